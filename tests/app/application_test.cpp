/*
 * Checks that an exception thrown by an event's receiver is logged and goes no further, that
 * printf and strtod keep the decimal point under a comma locale, and that the data directory sits
 * beside the executable. The tests reach the application through qApp, so it must exist before
 * they run.
 */
#include "app/myapplication.h"
#include "model/datadir.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QObject>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <stdexcept>
#include <string>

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
    // The handler is swapped in just around the notify call and put back before the checks, so
    // logged holds critical messages of that call alone.
    QtMessageHandler previous = qInstallMessageHandler(capture);
    bool handled = qApp->notify(&thrower, &event);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(handled);
    EXPECT_EQ(logged, "Execption boom");
}

// Run by app.numbers_under_a_comma_locale with a German locale: the cube, CSV
// and job files written with printf keep their decimal points.
TEST(Application, NumbersKeepThePointUnderACommaLocale)
{
    // newlocale builds a separate object from the environment, or returns null when that locale is
    // not installed, and leaves the process's own locale as it was.
    locale_t user = newlocale(LC_NUMERIC_MASK, "", nullptr);
    const bool comma = user && std::string(nl_langinfo_l(RADIXCHAR, user)) == ",";
    if (user)
        freelocale(user);
    if (!comma)
        GTEST_SKIP() << "the environment names no installed locale with a decimal comma";
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 1.5);
    EXPECT_STREQ(text, "1.50");
    EXPECT_EQ(std::strtod("2.25", nullptr), 2.25);
}

TEST(Application, DataDirectorySitsBesideExecutable)
{
    QString dir = QString::fromStdString(data_directory());
    EXPECT_EQ(dir, QCoreApplication::applicationDirPath() + "/doc");
    EXPECT_TRUE(QFileInfo(dir + "/README.md").exists()) << dir.toStdString();
}
