#include "tests/support/test_environment.h"

#include "tests/support/message_recorder.h"

#include <QCoreApplication>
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

int run_all_tests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // No test may ever block on a box: unless a test installs its own
    // recorder, boxes are answered with their default button.
    MessageRecorder fallback;
    return RUN_ALL_TESTS();
}
