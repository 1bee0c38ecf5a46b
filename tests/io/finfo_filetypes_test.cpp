/*
 * Checks how a format code is found for a file and turned into dialog text and extensions. Filters
 * and codes convert through exact texts, while read_code combines the file name, an optional code
 * chosen in the dialog and the first lines of the content. Content decides among formats that
 * share an extension, the chosen code settles what content leaves open, and the extension serves
 * when no format was chosen. Some tests pass the resulting code on to set_read_file and readfile,
 * so the choice is also proved by the atoms read. The tests write small files under telling names,
 * since both name and text matter.
 */
#include "tests/io/finfo_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/note_capture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {
// Each row is used in both directions, so neither a code nor a filter text may appear twice in the
// table.
struct CodeFilter {
    int code;
    const char* filter;
};

// Every code that the dialogs offer, with its filter text.
const CodeFilter two_way[] = {
    {1, "Quarvex (*.qvx)"},
    {2, "SDF (*.sdf *.mol)"},
    {3, "XYZ (*.xyz)"},
    {4, "PDB (*.pdb)"},
    {5, "Mol2 (*.mol2)"},
    {6, "Smiles (*.smi)"},
    {7, "CML (*.cml)"},
    {8, "MM3 (*.mm3)"},
    {11, "Mopac/Ampac Input (*.mop *.inp *.dat)"},
    {12, "Mopac/Ampac Archive (*.arc)"},
    {13, "Mopac Aux (*.aux)"},
    {14, "Gaussian Input (*.gjf *.com)"},
    {15, "Gaussian Output (*.out *.log)"},
    {16, "Gaussian IRC (*.out)"},
    {17, "Gaussian Fchk (*.fch *.fchk)"},
    {19, "Gamess Input (*.inp)"},
    {20, "Gamess Output (*.out *.log)"},
    {21, "TurboMole Coord/Gradient (grad* coord*)"},
    {25, "Tinker (*.xyz *.xyz_*)"},
    {28, "Lammps Dump File (dump*"},
    {29, "Lammps Input File (*.lammp)"},
    {30, "Mopac 6/7 Output (*.out)"},
    {33, "CIF (*.cif)"},
    {34, "Batch Submit Gaussian Control (*.gctrl)"},
    {35, "Quarvex Vibration File (*.vib)"},
    {36, "TurboMole Vibration File (*.test)"},
    {37, "ChemDrawCDX (*.cdx)"},
    {38, "ADF Output (*.out)"},
    {39, "ChemDrawCDXML (*.cdxml)"},
    {40, "Gaussian Cube (*.cube *.cub)"},
    {43, "NWChem Input (*.nw)"},
    {44, "NWChem Output (*.out)"},
};
}  // namespace

TEST(FileTypes, CodesAndFiltersConvertBothWays)
{
    FinfoModel m;
    for (const CodeFilter& row : two_way) {
        EXPECT_EQ(m.finfo.ftype_to_filter(row.code), row.filter) << row.code;
        EXPECT_EQ(m.finfo.filter_to_ftype(row.filter), row.code) << row.filter;
    }
}

// Codes 41 and 99 are found from their filter, but asking for their filter gives an empty string,
// the same answer as for a code that does not exist. An empty result therefore does not prove that
// a code is unknown.
TEST(FileTypes, ConfSearchAndLogFiltersAreKnownOneWayOnly)
{
    FinfoModel m;
    EXPECT_EQ(m.finfo.filter_to_ftype("Conf Search Input Files (*.vorn)"), 41);
    EXPECT_EQ(m.finfo.filter_to_ftype("Log File (*.out)"), 99);
    for (int code : {41, 99, 999, 0, 9, 10, 18, 22, 42, 45, -1})
        EXPECT_TRUE(m.finfo.ftype_to_filter(code).isEmpty()) << code;
}

TEST(FileTypes, UnknownFilterGives999AndSaysSo)
{
    FinfoModel m;
    // Filters are compared as whole texts: one extra space before the bracket or a small first
    // letter is enough to give 999.
    for (const char* filter : {"SDF (*.sdf *.mol )", "sdf (*.sdf *.mol)", "Lammps Dump File (dump*)", ""}) {
        // A new capture for each filter keeps the notes apart, so the text compared below holds
        // one line only.
        NoteCapture captured;
        EXPECT_EQ(m.finfo.filter_to_ftype(filter), 999) << filter;
        EXPECT_EQ(captured.text(),
                  std::string("No file type has the filter ") + filter + "\n");
    }
}

TEST(FileTypes, ExtensionIsAppendedOnlyForCodesThatHaveOne)
{
    FinfoModel m;
    struct Case {
        int code;
        const char* extension;
    };
    // An empty extension means that the name comes back unchanged. Code 2 turns /tmp/mol into
    // /tmp/mol.sdf, while code 15 leaves it as it is.
    const Case cases[] = {{1, ".qvx"}, {2, ".sdf"}, {3, ".xyz"},  {4, ".pdb"},   {5, ".mol2"},
                          {6, ".smi"}, {7, ".cml"}, {8, ".mm3"},  {11, ".mop"},  {14, ".gjf"},
                          {19, ".inp"}, {35, ".vib"}, {41, ".vorn"}, {43, ".nw"}, {12, ""},
                          {15, ""},    {25, ""},    {28, ""},     {99, ""},      {999, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(m.finfo.set_extension("/tmp/mol", c.code), QString("/tmp/mol") + c.extension) << c.code;
}

// Lines are taken in order, so a later program name does not count. Where one line names both
// Gaussian and GAMESS, Gaussian wins whatever the word order. If no line names a program, or the
// file is missing, the answer is 15.
TEST(FileTypes, GaussianOutputCheckTakesTheFirstLineNamingAProgram)
{
    struct Case {
        const char* text;
        int code;
    };
    const Case cases[] = {
        {" Entering Gaussian System\n GAMESS\n", 15},
        {"header\n GAMESS VERSION = 2020\n Gaussian\n", 20},
        {" Amsterdam Density Functional\n GAMESS\n", 38},
        {" GAMESS run by Gaussian users\n", 15},
        {" Amsterdam and GAMESS\n", 20},
        {"nothing here\n", 15},
        {"", 15},
    };
    QTemporaryDir dir;
    FinfoModel m;
    for (const Case& c : cases) {
        // The lone carriage return matters for the second case. If it did not end a line, the text
        // would be one line naming both GAMESS and Gaussian, and the result would be 15 instead of
        // 20.
        for (const char* end : {"\n", "\r\n", "\r"}) {
            QString path = write_with_line_ends(dir, "job.out", c.text, end);
            EXPECT_EQ(m.finfo.checkFileFormat(path), c.code) << c.text;
        }
    }
    EXPECT_EQ(m.finfo.checkFileFormat(dir.filePath("missing.out")), 15);
}

// A file named without a dialog's filter takes its extension's code, and a
// Gaussian-output extension is refined by content as the open dialog refines
// its filter: whole GAMESS logs and ADF outputs then read their atoms.
TEST(FileTypes, ReadCodeTakesTheExtensionThenTheContent)
{
    struct Case {
        const char* name;
        const char* text;
        int code;
    };
    // Capital letters in an extension make no difference, and coord is recognised by its name,
    // without any extension. An unknown extension gives -1.
    const Case cases[] = {
        {"a.sdf", "", 2},          {"a.MOL", "", 2},        {"a.mol2", "", 5},       {"a.xyz", "", 3},
        {"a.gjf", "", 14},         {"a.fchk", "", 17},      {"a.cub", "", 40},       {"a.inp", "", 11},
        {"a.txt", "", -1},         {"coord", "", 21},       {"a.log", " Gaussian\n", 15},
        {"a.log", " GAMESS VERSION\n", 20}, {"a.out", " Amsterdam Density Functional\n", 38},
        {"a.out", "no program named\n", 15},
    };
    QTemporaryDir dir;
    FinfoModel m;
    for (const Case& c : cases) {
        const QString path = write_with_line_ends(dir, c.name, c.text, "\n");
        // The extension alone cannot tell these outputs apart, so .log and .out give 15 at this
        // stage. Codes 20 and 38 appear only in read_code, once the content has been looked at.
        EXPECT_EQ(Finfo::extension_code(path), c.code == 20 || c.code == 38 ? 15 : c.code) << c.name;
        EXPECT_EQ(m.finfo.read_code(path), c.code) << c.name << " " << c.text;
    }
    // The open dialog's format goes through the same choice: it decides
    // where an extension is shared, the content still refines a Gaussian
    // output, and a filter that names no format leaves the extension to decide.
    struct Chosen {
        const char* name;
        const char* text;
        int chosen, code;
    };
    // The empty .xyz file has nothing to tell, so the chosen 25 stands. The .log file was chosen
    // as 15, but its GAMESS line turns that into 20. The values 999 and -1 name no format, and the
    // extension is used.
    const Chosen chosen[] = {
        {"a.out", " MOPAC output\n", 30, 30}, {"a.xyz", "", 25, 25},
        {"a.log", " GAMESS VERSION\n", 15, 20}, {"a.sdf", "", 999, 2},
        {"a.mol2", "", -1, 5},
    };
    for (const Chosen& c : chosen) {
        const QString path = write_with_line_ends(dir, c.name, c.text, "\n");
        EXPECT_EQ(m.finfo.read_code(path, c.chosen), c.code) << c.name << " " << c.chosen;
    }
    for (const auto& [fixture, atoms] : std::vector<std::pair<std::string, int>>{
             {"gamess/water_rhf_opt.log", 3}, {"gamess/formaldehyde_tddft.log", 4}, {"qm/adf_opt.out", 3},
             {"water.inp", 1}, {"gamess/obabel_ethanol.inp", 9},
             {"mopac/water_am1_mopac7.out", 3}}) {
        // A new model for each fixture is needed because reads add up: with a shared one, the
        // second count would be 7 instead of 4.
        FinfoModel r;
        const QString path = io_fixture(fixture);
        r.finfo.set_read_file("log", path, r.finfo.read_code(path));
        r.finfo.readfile(1);
        EXPECT_EQ(r.model.atom.get_natom(), atoms) << fixture;
    }
}

// One reader for every extension the open dialog and the job accept, chosen
// by what the first lines hold where formats share an extension: a GAMESS
// or a MOPAC input (.inp, .dat), a plain or a Tinker XYZ file (.xyz, the
// open dialog's Tinker pattern too), the output of Gaussian, GAMESS, ADF,
// MOPAC or NWChem (.out, .log), whatever format the dialog named among them.
TEST(FileTypes, ReadCodeTellsFormatsThatShareAnExtensionByTheirFirstLines)
{
    struct Case {
        const char* name;
        const char* text;
        int chosen, code;
    };
    // The two GAMESS texts differ in their opening group and in letter case, and each must be
    // enough for recognition by itself.
    const char* gamess = " $CONTRL SCFTYP=RHF RUNTYP=ENERGY $END\n $DATA\nwater\nC1\nO 8.0 0 0 0\n $END\n";
    const char* gamess_data = " $data\nwater\nC1\nO 8.0 0 0 0\n $end\n";
    const char* mopac = "PM7 1SCF\nwater\n\nO 0.0 1 0.0 1 0.0 1\n";
    // The title line is full of numbers on purpose: it must not be taken for a Tinker atom line.
    // In the Tinker text the title follows the count on the first line, and each atom line begins
    // with a serial number.
    const char* plain = "3\nwater 1 2 3 4 5\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n";
    const char* tinker = "     3  water\n     1  O   0.000000   0.000000   0.000000     1     2     3\n"
                         "     2  H   0.960000   0.000000   0.000000     2     1\n";
    const char* nwchem = " argument  1 = water.nw\n Northwest Computational Chemistry Package (NWChem) 7.0.2\n";
    const char* mopac22 = " ***\n **                              MOPAC v22.0.6              **\n";
    // Where the extension is shared, content overrules the dialog in both directions: a plain XYZ
    // file chosen as 25 gives 3, and a Tinker file chosen as 3 gives 25. The .sdf row holds Tinker
    // text but keeps 2, because that extension is not shared.
    const Case cases[] = {
        {"a.inp", gamess, -1, 19},     {"a.inp", gamess_data, -1, 19}, {"a.inp", mopac, -1, 11},
        {"a.inp", gamess, 11, 19},     {"a.inp", mopac, 19, 11},       {"a.dat", gamess, -1, 19},
        {"a.mop", mopac, -1, 11},      {"a.xyz", plain, -1, 3},        {"a.xyz", tinker, -1, 25},
        {"a.xyz", tinker, 3, 25},      {"a.xyz", plain, 25, 3},        {"a.xyz_2", tinker, -1, 25},
        {"a.out", nwchem, -1, 44},     {"a.out", mopac22, -1, 30},     {"a.out", " Entering Gaussian\n", 30, 15},
        {"a.log", " GAMESS VERSION\n", -1, 20}, {"a.out", " Amsterdam Density Functional\n", 44, 38},
        {"a.out", nwchem, 15, 44},     {"a.sdf", tinker, -1, 2},       {"gradient", "$grad\n", -1, 21},
    };
    QTemporaryDir dir;
    FinfoModel m;
    for (const Case& c : cases) {
        const QString path = write_with_line_ends(dir, c.name, c.text, "\n");
        EXPECT_EQ(m.finfo.read_code(path, c.chosen), c.code) << c.name << " chosen " << c.chosen << ": " << c.text;
    }
    // A folder is not opened to look: it keeps its extension's code.
    QDir(dir.path()).mkdir("d.out");
    // The folder's name ends in .out, which gives 15 by extension alone.
    EXPECT_EQ(m.finfo.read_code(dir.filePath("d.out")), 15);
}

// An NWChem output, told by its first lines, reads nothing and says so.
TEST(FileTypes, NwchemOutputSaysNothingIsRead)
{
    QTemporaryDir dir;
    const QString path = write_with_line_ends(
        dir, "water.out", " argument  1 = water.nw\n Northwest Computational Chemistry Package (NWChem) 7.0.2\n", "\n");
    // Has to be in place before the read, which raises the box. Code 44 does have a reader, and
    // the message is its only result, so exactly one box and no atoms are expected.
    MessageRecorder boxes;
    FinfoModel m;
    const int code = m.finfo.read_code(path);
    ASSERT_EQ(code, 44);
    m.finfo.set_read_file("water.out", path, code);
    m.finfo.readfile(1);
    EXPECT_EQ(m.model.atom.get_natom(), 0);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_TRUE(boxes.saw_text("NWChem output")) << boxes.messages[0].text;
}
