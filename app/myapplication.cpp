/*
 * Sends events through one catch for std::exception; other thrown types still propagate.
 */
#include "app/myapplication.h"

#include "model/c_numbers.h"

#include <QtGlobal>

#include <exception>

MyApplication::MyApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Runs after the base constructor, which adopts the user's locale on Unix.
    keep_c_numbers();
}

bool MyApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        qCritical("Execption %s", e.what());
    }
    return false;
}
