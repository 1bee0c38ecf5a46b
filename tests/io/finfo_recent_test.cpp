/*
 * Checks the list of recent files that Finfo keeps: newest first, five at most, each with a name,
 * a path and a type code. The tests fill it through set_recent_file or readSettings and read it
 * back by index into plain entries, so whole lists can be compared at once. In the settings it is
 * stored as two parallel string lists, paths and codes, matched by position.
 */
#include "tests/io/finfo_fixture.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct Entry {
    QString name;
    QString path;
    int code;
    bool operator==(const Entry& o) const { return name == o.name && path == o.path && code == o.code; }
};

std::vector<Entry> entries(const Finfo& finfo)
{
    std::vector<Entry> out;
    for (int i = 0; i < finfo.get_num_recent_files(); ++i) {
        // A blank start makes an index that get_recent_file does not fill show up as an empty
        // entry.
        Entry e{"", "", 0};
        finfo.get_recent_file(i, e.name, e.path, e.code);
        out.push_back(e);
    }
    return out;
}

void add(Finfo& finfo, const QString& name, int code)
{
    finfo.set_recent_file(name, "/data/" + name, code);
}
}  // namespace

TEST(RecentFiles, NewestComesFirstAndASixthDropsTheOldest)
{
    FinfoModel m;
    EXPECT_EQ(m.finfo.get_num_recent_files(), 0);
    for (int i = 1; i <= 6; ++i)
        add(m.finfo, QString("f%1.sdf").arg(i), i);
    EXPECT_EQ(m.finfo.get_num_recent_files(), 5);
    std::vector<Entry> expected;
    for (int i = 6; i >= 2; --i)
        expected.push_back({QString("f%1.sdf").arg(i), QString("/data/f%1.sdf").arg(i), i});
    EXPECT_EQ(entries(m.finfo), expected);
    EXPECT_EQ(m.finfo.get_recent_type("/data/f1.sdf"), -1);
    EXPECT_EQ(m.finfo.get_recent_type("/data/f4.sdf"), 4);
}

TEST(RecentFiles, ReopeningWithAnotherFilterChangesOnlyTheCodeInPlace)
{
    FinfoModel m;
    add(m.finfo, "a.xyz", 3);
    add(m.finfo, "b.pdb", 4);
    add(m.finfo, "c.sdf", 2);
    // a.xyz is the oldest entry by now. Adding its path again replaces code 3 with 25 and leaves
    // it last, with no second entry and no move to the front.
    add(m.finfo, "a.xyz", 25);
    std::vector<Entry> expected{{"c.sdf", "/data/c.sdf", 2}, {"b.pdb", "/data/b.pdb", 4}, {"a.xyz", "/data/a.xyz", 25}};
    EXPECT_EQ(entries(m.finfo), expected);
}

TEST(RecentFiles, OutOfRangeIndexLeavesTheArgumentsAlone)
{
    FinfoModel m;
    add(m.finfo, "a.xyz", 3);
    // Only index 0 is filled; -1 lies below the range and 5 is one past the last index a full list
    // can have.
    for (int i : {-1, 5, 99}) {
        Entry e{"n", "p", 7};
        m.finfo.get_recent_file(i, e.name, e.path, e.code);
        EXPECT_EQ(e, (Entry{"n", "p", 7})) << i;
    }
    EXPECT_EQ(m.finfo.get_recent_type(""), -1);
}

TEST(RecentFiles, SurviveASettingsRoundTrip)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("round.ini"), QSettings::IniFormat);
    FinfoModel first;
    // The ini format separates list items with commas, so this name shows that a path holding one
    // comes back as a single item.
    add(first.finfo, "one, with comma.qvx", 1);
    add(first.finfo, "two.log", 15);
    first.finfo.writeSettings(settings);
    // Writes pending values out to round.ini before a second settings object opens it.
    settings.sync();
    EXPECT_EQ(settings.value("recentFiles").toStringList(),
              QStringList({"/data/two.log", "/data/one, with comma.qvx"}));
    EXPECT_EQ(settings.value("recentFileTypes").toStringList(), QStringList({"15", "1"}));

    QSettings again(dir.filePath("round.ini"), QSettings::IniFormat);
    FinfoModel second;
    second.finfo.readSettings(again);
    EXPECT_EQ(entries(second.finfo), entries(first.finfo));
}

TEST(RecentFiles, StoredListsGiveAtMostFiveEntriesAndAbsentKeysNone)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("long.ini"), QSettings::IniFormat);
    FinfoModel m;
    m.finfo.readSettings(settings);
    EXPECT_EQ(m.finfo.get_num_recent_files(), 0);

    settings.setValue("recentFiles", QStringList({"/a/1.sdf", "/a/2.sdf", "/a/3.sdf", "/a/4.sdf", "/a/5.sdf", "/a/6.sdf"}));
    settings.setValue("recentFileTypes", QStringList({"2", "2", "3", "4", "5", "6"}));
    m.finfo.readSettings(settings);
    ASSERT_EQ(m.finfo.get_num_recent_files(), 5);
    // The stored lists hold no names, so "5.sdf" has to come from the last part of the path.
    EXPECT_EQ(entries(m.finfo).back(), (Entry{"5.sdf", "/a/5.sdf", 5}));
    EXPECT_EQ(m.finfo.get_recent_type("/a/6.sdf"), -1);
}
