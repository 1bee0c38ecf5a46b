#include "app/myapplication.h"
#include "app/startwindow.h"
#include "app/widgetdialogs.h"

#include <memory>

int main(int argc, char** argv)
{
    MyApplication app(argc, argv);
    QCoreApplication::setOrganizationName("TalvenWorks");
    QCoreApplication::setApplicationName("Quarvex10");
    install_widget_dialogs();
    std::unique_ptr<QMainWindow> window(create_start_window());
    window->show();
    return app.exec();
}
