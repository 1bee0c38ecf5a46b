/*
 * Builds the path afresh per call; Qt's application object must exist first.
 */
#include "model/datadir.h"

#include <QCoreApplication>

std::string data_directory()
{
    return QCoreApplication::applicationDirPath().toStdString() + "/doc";
}
