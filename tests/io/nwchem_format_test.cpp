// NWChem inputs: the file for every method, charge and multiplicity; the
// reader's units, tags and block end; and Debian's NWChem running our files
// to a normal end.

#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/note_capture.h"

#include "model/atom.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {
// O-H bonds of 0.957 and an angle of 104.5 degrees, given to the six decimals the writer prints,
// so the expected files can hold the numbers as literal text.
std::unique_ptr<TestModel> water()
{
    auto m = build_model({{"O", 0, 0, 0}, {"H", 0.957, 0, 0}, {"H", -0.239614, 0.926517, 0}}, {{0, 1}, {0, 2}});
    return m;
}

// Nine electrons, so one stays unpaired: the open-shell partner of water, to be run with
// multiplicity 2.
std::unique_ptr<TestModel> hydroxyl()
{
    return build_model({{"O", 0, 0, 0}, {"H", 0.97, 0, 0}}, {{0, 1}});
}

// Binary mode keeps line ends as they are on disk, so comparisons are byte for byte. A file that
// can't be opened gives an empty string.
std::string text_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The DFT block of each method of the dialog, typed from its published lines
// (the double hybrids run their MP2 part semi-direct, and B2PLYP-D3 names
// its functional so that NWChem finds its D3 parameters).
const std::vector<std::vector<std::string>> DFT_LINES = {
    {},
    {"  xc b3lyp "},
    {" xc pbe0 "},
    {" xc xperdew91 perdew91 "},
    {" xc becke97-d "},
    {" xc HFexch 0.53 becke88 0.47 lyp 0.73 mp2 0.27 ", " dftmp2 ", " direct ", " convergence energy 1e-8 ",
     " iterations 100 "},
    {" xc becke97-d ", " DISP vdw 3 "},
    {" xc b3lyp ", " DISP vdw 3 "},
    {" xc pw6b95 ", " DISP vdw 3 "},
    {" xc b2plyp ", " dftmp2 ", " direct ", " convergence energy 1e-8 ", " iterations 100 ", " DISP vdw 3 "},
    {" xc xcamb88 1.00 lyp 0.81 vwn_5 0.19 hfexch 1.0 ", " cam 0.33 cam_alpha 0.19 cam_beta 0.46 ", " direct ",
     " iterations 100 "},
};
}  // namespace

TEST(NWChemWriter, B3lypNeutralSingletGolden)
{
    QTemporaryDir dir;
    FormatModel m(water());
    // The two dots matter: the job name is the file name up to its first dot, "benzene", not
    // "benzene.opt".
    const std::string file = dir.filePath("benzene.opt.nw").toStdString();
    NoteCapture out;
    // The last three arguments are the method (an index into DFT_LINES), the charge and the
    // multiplicity. The task and basis strings go into the file unchanged, which is why their
    // trailing blanks show up in the expected text.
    m.finfo->write_nwchem(file, &m.atom(), "task dft optimize ", "6-31G(d,p) ", 1, 0, 1);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(text_of(file), "start benzene\n"
                             "\n"
                             "geometry \n"
                             "    O  0.000000  0.000000  0.000000\n"
                             "    H  0.957000  0.000000  0.000000\n"
                             "    H -0.239614  0.926517  0.000000\n"
                             "end \n"
                             "\n"
                             "basis \n"
                             " *   library 6-31G(d,p) \n"
                             " end \n"
                             "\n"
                             "DFT \n"
                             "  xc b3lyp \n"
                             "end \n"
                             "\n"
                             "task dft optimize \n");
}

// Every method, singlet and doublet, charge 0 and -1: the charge line, the
// open-shell lines and the DFT block, and the geometry read back.
TEST(NWChemWriter, EveryMethodChargeAndMultiplicity)
{
    QTemporaryDir dir;
    for (int method = 0; method <= 10; ++method) {
        // Ten electrons can't form a neutral doublet, nor eleven a singlet anion. That doesn't
        // matter here, because only the text of the 11 * 2 * 2 = 44 files is compared and nothing
        // is run.
        for (int mult : {1, 2}) {
            for (int charge : {0, -1}) {
                FormatModel m(water());
                const std::string file = dir.filePath("job.nw").toStdString();
                NoteCapture quiet;
                m.finfo->write_nwchem(file, &m.atom(), "task dft ", "STO-3G ", method, charge, mult);
                std::string expected = "start job\n\ngeometry \n"
                                       "    O  0.000000  0.000000  0.000000\n"
                                       "    H  0.957000  0.000000  0.000000\n"
                                       "    H -0.239614  0.926517  0.000000\n"
                                       "end \n\n";
                if (charge != 0)
                    expected += "charge -1\n";
                // The open-shell block stands before the basis and is written for the functionals
                // too, not only for method 0. Its nopen is the multiplicity less one, here 2 - 1 =
                // 1.
                if (mult != 1)
                    expected += "scf \n nopen 1 \n uhf \nend \n";
                expected += "basis \n *   library STO-3G \n end \n\n";
                // Method 0 is Hartree-Fock and has no DFT block; its entry in DFT_LINES is empty
                // only to keep the index equal to the method number.
                if (method > 0) {
                    expected += "DFT \n";
                    for (const std::string& line : DFT_LINES[method])
                        expected += line + "\n";
                    // The functional needs the multiplicity a second time, as the last line inside
                    // its own block; the scf block above doesn't replace it.
                    if (mult != 1)
                        expected += " mult 2 \n";
                    expected += "end \n\n";
                }
                expected += "task dft \n";
                EXPECT_EQ(text_of(file), expected) << method << " " << mult << " " << charge;
                // Reading into an empty model shows that the charge, scf and DFT lines around the
                // geometry add no atoms. The file has six decimals, hence the tolerance of 1e-6.
                FormatModel back;
                back.finfo->read_nwchem_input(file);
                EXPECT_EQ(elements_of(back.atom()), std::vector<std::string>({"O", "H", "H"}));
                for (int i = 0; i < 3; ++i)
                    EXPECT_LT((back.atom().get_coord(i) - m.atom().get_coord(i)).norm(), 1e-6);
            }
        }
    }
}

TEST(NWChemWriter, WideFieldsLonePairsAppendAndJobNames)
{
    QTemporaryDir dir;
    FormatModel m(ethenol());
    // Both numbers are wider than the nine characters the other coordinates fill. They must push
    // the line wider and keep a blank between them, or the reader would see one number.
    m.atom().set_coord(0, {-123.456, 1000.5, 0});
    // The dot belongs to the directory and the file has no extension. The job name must come from
    // the last path component alone, or it would be cut to "a".
    const std::string file = dir.filePath("a.b/noext").toStdString();
    QDir(dir.path()).mkdir("a.b");
    NoteCapture quiet;
    m.finfo->write_nwchem(file, &m.atom(), "task scf ", "STO-3G ", 0, 0, 1);
    std::vector<std::string> lines = lines_of(file);
    EXPECT_EQ(lines[0], "start noext");
    EXPECT_EQ(lines[3], "    C -123.456000 1000.500000  0.000000");
    // Three lines up to "geometry", seven atoms, "end" and a blank, four lines of basis and one
    // task line make 17. Method 0, charge 0 and multiplicity 1 add no blocks.
    EXPECT_EQ(lines.size(), 3u + 7 + 2 + 4 + 1);  // no lone pair line
    // The lone pair is left out of the file but stays in the model: eight atoms here, seven when
    // the file is read back.
    EXPECT_EQ(m.atom().get_natom(), 8);
    FormatModel back;
    back.finfo->read_nwchem_input(file);
    ASSERT_EQ(back.atom().get_natom(), 7);
    EXPECT_NEAR(back.atom().get_x(0), -123.456, 1e-9);
    EXPECT_NEAR(back.atom().get_y(0), 1000.5, 1e-9);
    m.finfo->set_append(true);
    m.finfo->write_nwchem(file, &m.atom(), "task scf ", "STO-3G ", 0, 0, 1);
    // Appending puts a complete second job behind the first, so 17 lines become 34.
    EXPECT_EQ(lines_of(file).size(), 2 * lines.size());
    MessageRecorder recorder;
    m.finfo->set_append(false);
    // The directory "none" doesn't exist and the writer doesn't create it, so opening fails. The
    // failure must reach the user twice, as a message box and as a note.
    m.finfo->write_nwchem(dir.filePath("none/x.nw").toStdString(), &m.atom(), "task scf ", "STO-3G ", 0, 0, 1);
    EXPECT_TRUE(recorder.saw_text("error writing file"));
    EXPECT_NE(quiet.text().find("Error opening nwchem file "), std::string::npos);
    // Atom 3 is the lone pair; its type must survive the writes, the failed one included.
    EXPECT_EQ(m.atom().get_mmx_type(3), 20);
}

TEST(NWChemReader, UnitsTagsAndBlockEnd)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> elements;
        double x1;  // x of the second atom, when there is one
    };
    const std::string atoms = "  O 0 0 0\n  H 1.0 0 0\n";
    // A length of 1.0 in atomic units must become 0.5291772. The tolerance of 1e-9 fixes the
    // reader's factor to these seven digits: 0.52917721 would already be off by 1e-8. Without
    // units, or with the short form "an", lengths stay in angstroms. A tag gives its element by
    // its leading letters in either case, so "O1" is O and "C_a" is C, while Bq and X centres are
    // dropped. Commas and a colon separate fields like blanks, but a line with a fifth field gives
    // no atom. Atoms after the first block's end don't count.
    const Case cases[] = {
        {"units au", "geometry units au\n" + atoms + "end\n", {"O", "H"}, 0.5291772},
        {"units atomic", "geometry units atomic\n" + atoms + "end\n", {"O", "H"}, 0.5291772},
        {"units bohr", "geometry units bohr\n" + atoms + "end\n", {"O", "H"}, 0.5291772},
        {"units angstroms noautoz noautosym", "geometry units angstroms noautoz noautosym\n" + atoms + "end\n",
         {"O", "H"}, 1.0},
        {"units an", "geometry units an\n" + atoms + "end\n", {"O", "H"}, 1.0},
        {"noautosym without units", "geometry noautosym\n" + atoms + "end\n", {"O", "H"}, 1.0},
        {"tags", "geometry\n O1 0 0 0\n h 1.0 0 0\n C_a 0 2 0\n Cl2 0 0 2\n Xe 3 3 3\nend\n",
         {"O", "H", "C", "Cl", "Xe"}, 1.0},
        {"ghosts and dummies", "geometry\n O 0 0 0\n Bq 5 5 5\n X 6 6 6\n X1 7 7 7\n H 1.0 0 0\nend\n", {"O", "H"},
         1.0},
        {"commas", "geometry\n O,0,0,0\n H:1.0,0 0\n C 0 0 0 extra\nend\n", {"O", "H"}, 1.0},
        {"our own end closes", "geometry \n" + atoms + "end \n\nH 9 9 9\n", {"O", "H"}, 1.0},
        {"indented END closes", "geometry\n" + atoms + "   END\r\nH 9 9 9\n", {"O", "H"}, 1.0},
        {"first block only", "geometry\n" + atoms + "end\ngeometry\n N 0 0 0\nend\n", {"O", "H"}, 1.0},
        {"no geometry", "start x\n" + atoms, {}, 0},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        FormatModel m;
        m.finfo->read_nwchem_input(temp_file(dir, "in.nw", c.text));
        EXPECT_EQ(elements_of(m.atom()), c.elements) << c.name;
        // The case without a geometry block has no second atom to look at.
        if (m.atom().get_natom() >= 2) {
            EXPECT_NEAR(m.atom().get_x(1), c.x1, 1e-9) << c.name;
        }
    }
    FormatModel m;
    NoteCapture out;
    m.finfo->read_nwchem_input(dir.filePath("absent.nw").toStdString());
    // An input's geometry block is not a result, so the output reader must take no atoms from it.
    // The single count below covers this call and the absent file before it.
    m.finfo->read_nwchem_output(temp_file(dir, "out.out", "geometry\n" + atoms + "end\n"), 1);
    EXPECT_EQ(m.atom().get_natom(), 0);
    EXPECT_NE(out.text().find("absent.nw"), std::string::npos);
}

// Debian's NWChem runs an STO-3G energy of water and of the hydroxyl radical
// with every method of the dialog to a normal end.
TEST(NWChemRuns, EnergyOfWaterAndHydroxylWithEveryMethod)
{
    const QString nwchem = QStandardPaths::findExecutable("nwchem");
    if (nwchem.isEmpty())
        GTEST_SKIP() << "NWChem is not installed";
    QTemporaryDir dir;
    struct Molecule {
        const char* name;
        // A function rather than a model, because every run needs a fresh one to hand over to its
        // FormatModel.
        std::unique_ptr<TestModel> (*build)();
        int mult;
    };
    const Molecule molecules[] = {{"water", water, 1}, {"hydroxyl", hydroxyl, 2}};
    for (const Molecule& mol : molecules) {
        for (int method = 0; method <= 10; ++method) {
            for (const char* task : {"task scf ", "task mp2 ", "task dft "}) {
                // Skips when both sides agree: method 0 with the DFT task, or a functional with
                // SCF or MP2. That leaves 2 + 10 = 12 runs for each molecule.
                if ((method == 0) == (std::string(task) == "task dft "))
                    continue;  // HF runs SCF and MP2, each functional its DFT task
                // NWChem keeps its database in the working directory under the job name, and every
                // job here is called "job". A directory per run stops one run from meeting the
                // files of another.
                QTemporaryDir run;
                FormatModel m(mol.build());
                const std::string file = run.filePath("job.nw").toStdString();
                NoteCapture quiet;
                m.finfo->write_nwchem(file, &m.atom(), task, "STO-3G ", method, 0, mol.mult);
                QProcess process;
                process.setWorkingDirectory(run.path());
                // Error output joins the normal output, so the failure text below shows both in
                // order.
                process.setProcessChannelMode(QProcess::MergedChannels);
                process.start(nwchem, {"job.nw"});
                ASSERT_TRUE(process.waitForFinished(120000)) << mol.name << " " << method;
                const std::string output = process.readAll().toStdString();
                // Prints only the last 3000 characters. The test of the size is needed because the
                // subtraction is unsigned and would wrap for a shorter output.
                EXPECT_EQ(process.exitCode(), 0) << mol.name << " " << method << " " << task << "\n"
                                                 << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
                // NWChem prints this line when it closes down normally, so it backs up the exit
                // code.
                EXPECT_NE(output.find("Total times"), std::string::npos) << mol.name << " " << method;
            }
        }
    }
}
