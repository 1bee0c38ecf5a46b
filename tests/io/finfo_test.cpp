/*
 * Checks what a Finfo does over its own life: its initial values, handing its address to linked
 * objects on construction, removing two files on destruction, and keeping the read file apart from
 * the write file. The hand-over goes through Finfo::links, static callbacks shared by the whole
 * test program, so the test that sets them also puts a default set back.
 */
#include "tests/io/finfo_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Stand-ins for the addresses of objects of higher layers; only compared.
int compute_place, vorn_place, orbital_place;
Compute* const some_compute = reinterpret_cast<Compute*>(&compute_place);
Vorn* const some_vorn = reinterpret_cast<Vorn*>(&vorn_place);
dlgOrbControl* const some_panel = reinterpret_cast<dlgOrbControl*>(&orbital_place);
}  // namespace

TEST(Finfo, StartsWithTheInitialValues)
{
    FinfoModel m;
    EXPECT_EQ(m.finfo.get_numstr(), 0);
    EXPECT_FALSE(m.finfo.get_append());
    EXPECT_EQ(m.finfo.get_input_file_type(), 1);
    EXPECT_EQ(m.finfo.get_output_file_type(), 1);
    EXPECT_TRUE(m.finfo.get_input_file().isEmpty());
    EXPECT_TRUE(m.finfo.get_full_read_name().isEmpty());
    EXPECT_EQ(m.finfo.get_num_recent_files(), 0);
    EXPECT_TRUE(m.finfo.get_quarvexDir().isEmpty());
    EXPECT_EQ(m.finfo.get_qvxOutname(), "");
    EXPECT_EQ(m.finfo.atom, &m.model.atom);
}

TEST(Finfo, HandsItselfToTheObjectsTheApplicationLinked)
{
    std::vector<std::pair<void*, Finfo*>> handed;
    // The callbacks hold handed by reference, so links must be reset before this test returns;
    // otherwise a later Finfo could call into a vector that no longer exists.
    Finfo::links.compute = [&](Compute* c, Finfo* f) { handed.push_back({c, f}); };
    Finfo::links.vorn = [&](Vorn* v, Finfo* f) { handed.push_back({v, f}); };
    Finfo::links.orbcontrol = [&](dlgOrbControl* o, Finfo* f) { handed.push_back({o, f}); };
    {
        Finfo finfo(nullptr, nullptr, nullptr, some_compute, some_vorn, nullptr, nullptr, nullptr,
                    some_panel, nullptr, nullptr, nullptr);
        // Comparing whole vectors also fixes the order of the calls: compute, then vorn, then the
        // panel.
        std::vector<std::pair<void*, Finfo*>> expected{
            {some_compute, &finfo}, {some_vorn, &finfo}, {some_panel, &finfo}};
        EXPECT_EQ(handed, expected);
        EXPECT_EQ(finfo.compute, some_compute);
    }
    handed.clear();
    // The callbacks are still set here, so an empty list shows that null objects are skipped
    // rather than handed on.
    Finfo without(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr);
    EXPECT_TRUE(handed.empty());
    Finfo::links = Finfo::Links{};
}

TEST(Finfo, DestructionRemovesTheOutputLogAndTheBackup)
{
    QTemporaryDir dir;
    QString log = write_with_line_ends(dir, "quarv.out", "log\n", "\n");
    QString backup = write_with_line_ends(dir, "quarv.bak", "bak\n", "\n");
    {
        // The inner block ends m's life, so its destructor has run before the files are looked
        // for.
        FinfoModel m;
        m.finfo.set_qvxOutname(log.toStdString());
        m.finfo.set_qvxBakname(backup.toStdString());
    }
    EXPECT_FALSE(QFile::exists(log));
    EXPECT_FALSE(QFile::exists(backup));
    // Files that are already gone are no error.
    FinfoModel gone;
    gone.finfo.set_qvxOutname(log.toStdString());
    gone.finfo.set_qvxBakname(backup.toStdString());
}

TEST(Finfo, ReadAndWriteFilesAreKeptApart)
{
    FinfoModel m;
    m.finfo.set_read_file("in.sdf", "/d/in.sdf", 2);
    // Each value differs from its counterpart on the read side, so a setter that touched the other
    // side's fields would fail a check below.
    m.finfo.set_write_file("out.pdb", "/e/out.pdb", 4);
    EXPECT_EQ(m.finfo.get_input_file(), "in.sdf");
    EXPECT_EQ(m.finfo.get_full_read_name(), "/d/in.sdf");
    EXPECT_EQ(m.finfo.get_input_file_type(), 2);
    EXPECT_EQ(m.finfo.get_output_file(), "out.pdb");
    EXPECT_EQ(m.finfo.get_full_write_name(), "/e/out.pdb");
    EXPECT_EQ(m.finfo.get_output_file_type(), 4);
}
