#ifndef QUARVEX_MYAPPLICATION_H
#define QUARVEX_MYAPPLICATION_H

#include <QApplication>

// The application object. An exception that escapes an event handler is
// logged and the event dropped, so one failing command does not end the
// program and lose the user's work. Numbers keep the C library's decimal
// point whatever the user's locale.
class MyApplication : public QApplication {
    Q_OBJECT
public:
    MyApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

#endif
