#include "tests/support/test_environment.h"

#include "tests/support/message_recorder.h"
#include "tests/support/modal.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

void prepare_test_environment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives for the whole process; removed at exit.
    static QTemporaryDir scratch(QDir::tempPath() + "/quarvex-test-XXXXXX");
    qputenv("TMPDIR", scratch.path().toLocal8Bit());
    qputenv("HOME", scratch.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (scratch.path() + "/config").toLocal8Bit());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.path() + "/settings");
    QCoreApplication::setOrganizationName("TalvenWorks");
    QCoreApplication::setApplicationName("Quarvex10");
}

namespace {
// A main window closed outside the application's loop (as tests close it)
// asks the application to quit, and from then on every modal loop would end
// at once, so that later tests see their dialogs cancelled. Running the
// application's loop once clears that request.
void clear_pending_quit()
{
    if (!QCoreApplication::instance())
        return;
    bool ran = false;
    {
        QEventLoop probe;
        QTimer::singleShot(0, &probe, [&] {
            ran = true;
            probe.quit();
        });
        probe.exec();
    }
    if (ran)
        return;
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Each test starts from empty settings, whatever the tests before it stored,
// and no wait for a modal window nor a request to quit outlives its test, so
// that the tests pass in any order and any number of times.
class FreshState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        QSettings settings("TalvenWorks", "Quarvex10");
        settings.clear();
        settings.sync();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        forget_modal_waits();
        clear_pending_quit();
    }
};
}  // namespace

int run_all_tests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
    // No test may ever block on a box: unless a test installs its own
    // recorder, boxes are answered with their default button.
    MessageRecorder fallback;
    return RUN_ALL_TESTS();
}
