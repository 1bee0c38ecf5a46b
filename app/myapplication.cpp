#include "app/myapplication.h"

#include <QtGlobal>

#include <exception>

MyApplication::MyApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool MyApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        qCritical("Execption %s", e.what());
    }
    return false;
}
