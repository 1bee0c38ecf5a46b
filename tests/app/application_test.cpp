#include "app/myapplication.h"
#include "model/datadir.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {
class Thrower : public QObject {
public:
    bool event(QEvent*) override { throw std::runtime_error("boom"); }
};

QString logged;
void capture(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtCriticalMsg)
        logged += msg;
}
}  // namespace

TEST(Application, NotifyLogsExceptionAndDropsEvent)
{
    Thrower thrower;
    QEvent event(QEvent::User);
    logged.clear();
    QtMessageHandler previous = qInstallMessageHandler(capture);
    bool handled = qApp->notify(&thrower, &event);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(handled);
    EXPECT_EQ(logged, "Execption boom");
}

TEST(Application, DataDirectorySitsBesideExecutable)
{
    QString dir = QString::fromStdString(data_directory());
    EXPECT_EQ(dir, QCoreApplication::applicationDirPath() + "/doc");
    EXPECT_TRUE(QFileInfo(dir + "/README.md").exists()) << dir.toStdString();
}
