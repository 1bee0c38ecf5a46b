/*
 * Starts the application, shows the main window and runs the event loop. The window is destroyed
 * by hand while the application object still exists.
 */
#include "app/mainwindow.h"
#include "app/myapplication.h"
#include "app/widgetdialogs.h"

#include <memory>

int main(int argc, char** argv)
{
    MyApplication app(argc, argv);
    QCoreApplication::setOrganizationName("TalvenWorks");
    QCoreApplication::setApplicationName("Quarvex10");
    install_widget_dialogs();
    auto window = std::make_unique<MainWindow>();
    window->show();
    int status = app.exec();
    window.reset();
    return status;
}
