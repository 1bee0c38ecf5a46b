#include "io/token_numbers.h"
#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/support/message_recorder.h"

#include "model/atom.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <clocale>
#include <cmath>
#include <fstream>
#include <limits>
#include <locale>
#include <string>
#include <vector>

// What the SD and Mol2 readers refuse, what their writers refuse, files cut
// short, and numbers read the same in every locale.

namespace {
std::string sdf_with_bond(const std::string& bond_line)
{
    return "refused\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
           "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0\n"
           "    1.5000    0.0000    0.0000 C   0  0  0  0  0  0\n" +
           bond_line + "\nM  END\n>  <energy>\n-12.5000\n\n$$$$\n";
}

std::string mol2_with_bond_type(const std::string& type)
{
    return "@<TRIPOS>MOLECULE\nrefused\n2 1\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n"
           "1 C1 0.0000 0.0000 0.0000 C.3 1 UNL 0.0\n"
           "2 C2 1.5000 0.0000 0.0000 C.3 1 UNL 0.0\n"
           "@<TRIPOS>BOND\n1 1 2 " +
           type + "\n";
}

// Reads the text as structure 1 into a model holding one nitrogen and
// checks that the model is left alone with exactly one box that holds `says`.
void expect_refused(void (Finfo::*reader)(std::string, int), const std::string& text, const std::string& says)
{
    SCOPED_TRACE(text);
    QTemporaryDir dir;
    const QString file = write_with_line_ends(dir, "refused.txt", text, "\n");
    FormatModel m(build_model({{"N", 5, 5, 5}}));
    MessageRecorder recorder;
    (m.finfo.get()->*reader)(file.toStdString(), 1);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.saw_text(says)) << recorder.messages[0].text;
    EXPECT_EQ(m.atom().get_natom(), 1);
    EXPECT_EQ(m.atom().get_x(0), 5.0);
    EXPECT_TRUE(bonds_of(m.atom()).empty());
}

// A decimal comma and a point that groups thousands, in the C++ streams and,
// where the system has the locale, in the C library, while it lives.
class GermanNumbers {
public:
    GermanNumbers() : cpp(std::locale::global(std::locale(std::locale::classic(), new Punct)))
    {
        c = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name))
                break;
        }
    }
    ~GermanNumbers()
    {
        std::setlocale(LC_ALL, c.c_str());
        std::locale::global(cpp);
    }
    GermanNumbers(const GermanNumbers&) = delete;
    GermanNumbers& operator=(const GermanNumbers&) = delete;

private:
    struct Punct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    std::locale cpp;
    std::string c;
};
}  // namespace

TEST(ReadSdf, BondOrdersOutsideTheFormatRefuseTheRecord)
{
    for (const char* line : {"  1  2  0  0", "  1  2  5  0", "  1  2  8  0", "  1  2 -1  0", "  1  2 99  0"})
        expect_refused(&Finfo::read_sdf, sdf_with_bond(line), "order");
}

TEST(ReadSdf, BondOrdersOfTheFormatAreRead)
{
    for (int order : {1, 2, 3, 9}) {
        QTemporaryDir dir;
        const QString file =
            write_with_line_ends(dir, "b.sdf", sdf_with_bond("  1  2  " + std::to_string(order) + "  0"), "\n");
        FormatModel m;
        MessageRecorder recorder;
        m.finfo->read_sdf(file.toStdString(), 1);
        EXPECT_TRUE(recorder.messages.empty()) << order;
        EXPECT_EQ(bonds_of(m.atom()), (std::vector<std::tuple<int, int, int>>{{0, 1, order}}));
    }
}

TEST(ReadSdf, V3000RecordSaysItIsNotRead)
{
    const std::string v3000 = "v3000\n  program\n\n  0  0  0     0  0            999 V3000\n"
                              "M  V30 BEGIN CTAB\nM  V30 COUNTS 1 0 0 0 0\nM  V30 BEGIN ATOM\n"
                              "M  V30 1 C 0 0 0 0\nM  V30 END ATOM\nM  V30 END CTAB\nM  END\n$$$$\n";
    expect_refused(&Finfo::read_sdf, v3000, "V3000 is not read");
}

TEST(ReadSdf, CountsThatAreNotNumbersRefuseTheStructure)
{
    for (const char* counts : {"xx yy", "  1 zz", "   "}) {
        const std::string record = std::string("bad\n  program\n\n") + counts +
                                   "  0  0  0  0  0  0  0999 V2000\n"
                                   "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0\nM  END\n$$$$\n";
        expect_refused(&Finfo::read_sdf, record, "counts line is not valid");
    }
}

TEST(ReadMol2, BondTypesOutsideTheFormatRefuseTheStructure)
{
    for (const char* type : {"0", "5", "8", "-1", "99", "xx"})
        expect_refused(&Finfo::read_mol2, mol2_with_bond_type(type), type);
}

TEST(ReadMol2, CountsThatAreNotNumbersRefuseTheStructure)
{
    for (const char* counts : {"xx yy", "2 zz", "   "}) {
        std::string text = mol2_with_bond_type("1");
        const std::string good = "\n2 1\n";
        text.replace(text.find(good), good.size(), std::string("\n") + counts + "\n");
        expect_refused(&Finfo::read_mol2, text, "counts line is not valid");
    }
}

TEST(ReadMol2, DummyAndUnconnectedBondsJoinNothing)
{
    for (const char* type : {"du", "nc"}) {
        QTemporaryDir dir;
        const QString file = write_with_line_ends(dir, "b.mol2", mol2_with_bond_type(type), "\n");
        FormatModel m;
        MessageRecorder recorder;
        m.finfo->read_mol2(file.toStdString(), 1);
        EXPECT_TRUE(recorder.messages.empty()) << type;
        EXPECT_EQ(m.atom().get_natom(), 2);
        EXPECT_TRUE(bonds_of(m.atom()).empty()) << type;
    }
}

// A coordinate that fills its field runs into the next one; the writer
// refuses the structure and leaves an existing file as it was.
TEST(WriteFormats, CoordinatesWiderThanTheirFieldsAreRefused)
{
    struct Case {
        int code;
        const char* file;
        double fits_high, fits_low, too_high, too_low;
    };
    const Case cases[] = {
        {2, "wide.sdf", 99999.9999, -9999.9999, 100000.0, -10000.0},
        {5, "wide.mol2", 9999.9999, -999.9999, 10000.0, -1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir dir;
        const QString path = write_with_line_ends(dir, c.file, "old\n", "\n");
        for (double wide : {c.too_high, c.too_low, std::numeric_limits<double>::quiet_NaN()}) {
            FormatModel m(build_model({{"C", 0, 0, 0}, {"C", 1.5, wide, 0}}, {{0, 1, 1}}));
            MessageRecorder recorder;
            (m.finfo.get()->*Finfo::write_route(c.code))(path.toStdString());
            ASSERT_EQ(recorder.messages.size(), 1u) << wide;
            EXPECT_TRUE(recorder.saw_text("Atom 2 lies at")) << recorder.messages[0].text;
            EXPECT_EQ(read_text(path), "old\n");
        }
        FormatModel m(build_model({{"C", c.fits_low, c.fits_high, c.fits_low}, {"C", 0, 0, 0}}));
        MessageRecorder recorder;
        (m.finfo.get()->*Finfo::write_route(c.code))(path.toStdString());
        EXPECT_TRUE(recorder.messages.empty());
        FormatModel back;
        (back.finfo.get()->*Finfo::read_route(c.code).numbered)(path.toStdString(), 1);
        ASSERT_EQ(back.atom().get_natom(), 2);
        // The SD reader centres what it reads; differences stay.
        const Atom& a = back.atom();
        EXPECT_NEAR(a.get_x(0) - a.get_x(1), c.fits_low, 1e-6);
        EXPECT_NEAR(a.get_y(0) - a.get_y(1), c.fits_high, 1e-6);
        EXPECT_NEAR(a.get_z(0) - a.get_z(1), c.fits_low, 1e-6);
    }
}

TEST(TokenNumbers, ReadAsTheClassicLocaleReadsThem)
{
    GermanNumbers german;
    double d = 0.0;
    int i = 0;
    EXPECT_TRUE(leading_double("-12.5000", d));
    EXPECT_EQ(d, -12.5);
    EXPECT_TRUE(leading_double("+1.5e2x", d));
    EXPECT_EQ(d, 150.0);
    EXPECT_TRUE(leading_double("1,5", d));
    EXPECT_EQ(d, 1.0);
    EXPECT_FALSE(leading_double("nan", d));
    EXPECT_FALSE(leading_double("x1", d));
    EXPECT_TRUE(leading_int("1.000", i));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(field_int("  1  2 -1  0", 6, 3, i));
    EXPECT_EQ(i, -1);
    EXPECT_FALSE(field_int("  1  2", 6, 3, i));
    EXPECT_FALSE(field_int("  1  2   ", 6, 3, i));
    EXPECT_EQ(white_words(" a\tb  c\r"), (std::vector<std::string>{"a", "b", "c"}));
    // A token is a number only when the number is the whole of it.
    EXPECT_TRUE(token_double("-12.5000", d));
    EXPECT_EQ(d, -12.5);
    EXPECT_TRUE(token_double("+1.5e2", d));
    EXPECT_EQ(d, 150.0);
    for (const std::string& bad : std::vector<std::string>{"+1.5e2x", "0.9x572", std::string("0.9\0" "572", 7), "1,5",
                                                           "nan", "", "-"})
        EXPECT_FALSE(token_double(bad, d)) << bad;
    EXPECT_TRUE(token_int("-17", i));
    EXPECT_EQ(i, -17);
    EXPECT_FALSE(token_int("1.000", i));
    EXPECT_FALSE(token_int("12ab", i));
    EXPECT_EQ(token_double_or_zero("0.9x572"), 0.0);
}

// A number followed by anything but a separator ("0.9x572", or a NUL in
// place of the x) is no number in any reader that the native format's rule
// does not cover: the structure is refused with a box and the model kept,
// where the same file with "0.9572" is read.
TEST(TokenNumbers, ANumberRunIntoOtherCharactersIsRefusedInEveryReader)
{
    struct Case {
        const char* name;
        void (Finfo::*read)(std::string, int);
        std::string text;  // "#X#" stands for the coordinate
    };
    const Case cases[] = {
        {"xyz", &Finfo::read_xyz, "2\nwater\nO 0 0 0\nH #X# 0 0\n"},
        {"tinker", &Finfo::read_tinker, "2 water\n1 O 0 0 0 1 2\n2 H #X# 0 0 5 1\n"},
        {"mol2", &Finfo::read_mol2,
         "@<TRIPOS>MOLECULE\nw\n2 1\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n1 O 0 0 0 O.3 1 W 0\n"
         "2 H #X# 0 0 H 1 W 0\n@<TRIPOS>BOND\n1 1 2 1\n"},
        {"sdf", &Finfo::read_sdf,
         "w\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n    0.0000    0.0000    0.0000 O   0  0\n"
         "    #X#    0.0000    0.0000 H   0  0\n  1  2  1  0\nM  END\n$$$$\n"},
        {"cml", &Finfo::read_cml,
         "<?xml version=\"1.0\"?>\n<molecule>\n<atomArray>\n<atom id=\"a1\" elementType=\"O\" x3=\"0\" y3=\"0\" "
         "z3=\"0\"/>\n<atom id=\"a2\" elementType=\"H\" x3=\"#X#\" y3=\"0\" z3=\"0\"/>\n</atomArray>\n</molecule>\n"},
        {"mopac", &Finfo::read_mopac, "PM7\nwater\n\nO 0 1 0 1 0 1\nH #X# 1 0 1 0 1\n"},
        {"arc", &Finfo::read_arcfile,
         "          FINAL GEOMETRY OBTAINED\nPM7\nwater\n\nO 0 +1 0 +1 0 +1\nH #X# +1 0 +1 0 +1\n\n"},
        {"pdb", &Finfo::read_pdb,
         "HETATM    1  O   HOH A   1       0.000   0.000   0.000  1.00  0.00           O\n"
         "HETATM    2  H   HOH A   1    #X#   0.000   0.000  1.00  0.00           H\nEND\n"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        for (const std::string& value :
             std::vector<std::string>{"0.9572", "0.9x572", std::string("0.9\0" "572", 7)}) {
            std::string text = c.text;
            // Fixed columns keep their width: eight for PDB, ten for SDF.
            const std::size_t width = c.name == std::string("pdb") ? 8 : c.name == std::string("sdf") ? 10 : 0;
            text.replace(text.find("#X#"), 3, std::string(width > value.size() ? width - value.size() : 0, ' ') + value);
            SCOPED_TRACE(std::string(c.name) + " with " + (value[3] == '\0' ? "a NUL" : value));
            FormatModel m(build_model({{"N", 5, 5, 5}}));
            MessageRecorder recorder;
            (m.finfo.get()->*c.read)(temp_file(dir, "n.txt", text), 1);
            if (value == "0.9572") {
                EXPECT_EQ(m.atom().get_natom(), 3);
                EXPECT_TRUE(recorder.messages.empty()) << recorder.messages.front().text;
            } else {
                EXPECT_EQ(m.atom().get_natom(), 1);
                EXPECT_EQ(recorder.messages.size(), 1u);
            }
        }
    }
}

// Written and read back where the decimal point is a comma, numbers keep
// their values: the energy, every coordinate and the scan values.
TEST(TokenNumbers, SdfAndMol2RoundTripsUnderAGermanLocale)
{
    GermanNumbers german;
    QTemporaryDir dir;
    {
        const QString file = write_with_line_ends(dir, "e.sdf", sdf_with_bond("  1  2  1  0"), "\n");
        FormatModel m;
        m.finfo->read_sdf(file.toStdString(), 1);
        EXPECT_EQ(m.atom().get_struct_energy(), -12.5);
        ASSERT_EQ(m.atom().get_natom(), 2);
        EXPECT_NEAR(m.atom().get_x(1) - m.atom().get_x(0), 1.5, 1e-9);
    }
    for (int code : {2, 5}) {
        SCOPED_TRACE(code);
        FormatModel m(build_model({{"C", 1.25, -2.5, 1000.125}, {"O", 2.5, -2.5, 1000.125}}, {{0, 1, 2}}));
        m.atom().set_struct_energy(-1234.5);
        const std::string path = dir.filePath(code == 2 ? "r.sdf" : "r.mol2").toStdString();
        (m.finfo.get()->*Finfo::write_route(code))(path);
        FormatModel back;
        (back.finfo.get()->*Finfo::read_route(code).numbered)(path, 1);
        ASSERT_EQ(back.atom().get_natom(), 2);
        EXPECT_NEAR(back.atom().get_x(1) - back.atom().get_x(0), 1.25, 1e-9);
        if (code == 2) {
            EXPECT_EQ(back.atom().get_struct_energy(), -1234.5);
        } else {
            EXPECT_EQ(back.atom().get_z(0), 1000.125);
            EXPECT_EQ(back.atom().get_y(1), -2.5);
        }
    }
}

// Native and CML files of ibuprofen (33 atoms) cut at every 5 % of their
// length, mid-line and at the line end before: each is refused with a box
// that names the file, or read whole; the model keeps its nitrogen either way.
TEST(CutShortFiles, NativeAndCmlAreRefusedOrReadWhole)
{
    FormatModel source;
    source.finfo->read_sdf(io_fixture("rdkit_mols.sdf").toStdString(), 66);
    const int atoms = source.atom().get_natom();
    const std::size_t bonds = bonds_of(source.atom()).size();
    ASSERT_EQ(atoms, 33);
    struct Format {
        const char* name;
        void (Finfo::*write)(std::string);
        void (Finfo::*read)(std::string, int);
    };
    const Format formats[] = {{"cut.qvx", &Finfo::write_qvx, &Finfo::read_qvx},
                              {"cut.cml", &Finfo::write_cml, &Finfo::read_cml}};
    QTemporaryDir dir;
    for (const Format& f : formats) {
        const std::string whole_path = temp_path(dir, "whole");
        source.finfo->set_append(false);
        (source.finfo.get()->*f.write)(whole_path);
        const std::string whole = read_text(QString::fromStdString(whole_path));
        int refused = 0;
        for (int k = 1; k < 20; ++k) {
            const std::size_t mid_line = whole.size() * k / 20;
            for (const std::size_t cut : {mid_line, whole.rfind('\n', mid_line) + 1}) {
                const std::string text = whole.substr(0, cut);
                SCOPED_TRACE(std::string(f.name) + " cut at " + std::to_string(cut) + " of " +
                             std::to_string(whole.size()));
                FormatModel m(build_model({{"N", 5, 5, 5}}));
                MessageRecorder recorder;
                (m.finfo.get()->*f.read)(temp_file(dir, f.name, text), 1);
                if (m.atom().get_natom() == 1) {
                    ++refused;
                    ASSERT_EQ(recorder.messages.size(), 1u);
                    EXPECT_TRUE(recorder.saw_text(f.name));
                } else {
                    EXPECT_EQ(m.atom().get_natom(), 1 + atoms);
                    EXPECT_EQ(bonds_of(m.atom()).size(), bonds);
                }
            }
        }
        EXPECT_GE(refused, 36) << f.name;
    }
}

// SMILES of drugs cut at every 5 % of their length
// (tools/make_smiles_cut_fixture.py): a cut that RDKit does not read as a
// SMILES of its own (an open ring bond or branch, a bond symbol without its
// second atom, a bracket without its end) gets a box, whether the reader
// refuses it or reads it as far as it goes; one that RDKit reads is read
// without a word, with RDKit's heavy atoms.
TEST(CutShortFiles, SmilesCutShortAreToldOrReadWhole)
{
    std::ifstream table(io_fixture("smiles_cuts.tsv").toStdString());
    QTemporaryDir dir;
    int told = 0;
    for (std::string row; std::getline(table, row);) {
        const std::size_t tab = row.find('\t');
        ASSERT_NE(tab, std::string::npos) << row;
        const std::string smiles = row.substr(0, tab);
        const int rdkit_atoms = std::stoi(row.substr(tab + 1));
        SCOPED_TRACE(smiles);
        FormatModel m;
        MessageRecorder recorder;
        m.finfo->read_smiles(temp_file(dir, "cut.smi", smiles + "\n"), 1);
        int heavy = 0;
        for (int i = 0; i < m.atom().get_natom(); ++i)
            heavy += m.atom().get_atomnum(i) != 1;
        if (rdkit_atoms < 0) {
            ++told;
            EXPECT_EQ(recorder.messages.size(), 1u);
            EXPECT_TRUE(recorder.saw_text("cut.smi"));
        } else {
            EXPECT_TRUE(recorder.messages.empty()) << recorder.messages[0].text;
            EXPECT_EQ(heavy, rdkit_atoms);
        }
    }
    EXPECT_EQ(told, 121);
}

// A SMILES line left open, or whose reading stops at a ")" that closes no
// branch, is read as far as it goes, and the box says what it lacks.
TEST(CutShortFiles, SmilesLeftOpenIsReadAsFarAsItGoesWithABox)
{
    const struct {
        const char* line;
        int atoms;
        std::vector<const char*> says;
    } cases[] = {
        {"COC1=CC=C(", 6, {"ring bond 1 is never closed", "1 branch is never closed"}},
        {"CC(C)(", 3, {"1 branch is never closed"}},
        {"CC=", 2, {"ends with a bond symbol"}},
        {"CC)CC", 2, {"position 3 closes no branch"}},
        {"C1CC.CC%12", 5, {"\"C1CC\": ring bond 1", "\"CC%12\": ring bond %12"}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        FormatModel m;
        MessageRecorder recorder;
        m.finfo->read_smiles(temp_file(dir, "open.smi", std::string(c.line) + " title\n"), 1);
        EXPECT_EQ(m.atom().get_natom(), c.atoms);
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_TRUE(recorder.saw_text("open.smi is incomplete"));
        for (const char* fragment : c.says)
            EXPECT_TRUE(recorder.saw_text(fragment)) << recorder.messages[0].text;
    }
}
