/*
 * Checks Tripos mol2 output line by line and mol2 input by the elements, bond orders and formal
 * charges it leaves in the model. Input comes either from write_mol2 itself or from mol2_of, which
 * turns lists of atom types and bonds into a complete file. Much of the work lies in what the
 * format leaves open: aromatic bonds need single and double orders, and charges have to follow
 * from types and bonds. Bad records must give one message and leave the model as it was.
 */
#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/support/message_recorder.h"

#include "model/atom.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {
// Lone atoms get the type of their element as Tripos names it, whatever
// MMFF94 type they carry (other fields' types of other elements never
// change the element); the line keeps its columns.
TEST(Mol2Format, WriteMol2_LoneAtomTypesAndColumns)
{
    struct Case {
        const char* symbol;
        int mmff;
        const char* name;
    };
    // The number 32 appears with both O and Sn and gives O.3 and Sn, so the name follows the
    // element.
    const Case cases[] = {
        {"C", 1, "C.3  "}, {"O", 32, "O.3  "}, {"O", 70, "O.3  "}, {"Fe", 0, "Fe   "}, {"Cl", 99, "Cl   "},
        {"N", 62, "N.3  "}, {"H", 5, "H    "}, {"Sn", 32, "Sn   "}, {"S", 15, "S.3  "}, {"P", 25, "P.3  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + " " + std::to_string(c.mmff));
        QTemporaryDir dir;
        FormatModel m(build_model({{c.symbol, 1.2345, -0.1234, 0.0}}));
        m.atom().set_mmff_type(0, c.mmff);
        m.atom().set_charge(0, -0.12);
        const std::string file = temp_path(dir, "one.mol2");
        m.finfo->write_mol2(file);
        const std::vector<std::string> lines = lines_of(file);
        // Six lines come before the atom section's header, then follow one atom line and the bond
        // header, which is written even when there are no bonds.
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_EQ(lines[2], "1   0 0 0 0 ");
        // The symbol is right-aligned in three columns, so one letter takes two blanks and two
        // letters take one.
        const std::string symbol = std::string(c.symbol).size() == 1 ? std::string("  ") + c.symbol
                                                                      : std::string(" ") + c.symbol;
        EXPECT_EQ(lines[7], "     1" + symbol + "    1.2345   -0.1234    0.0000   " + c.name +
                                "   1  LIG   -0.120");
        EXPECT_EQ(lines[8], "@<TRIPOS>BOND");
    }
}

TEST(Mol2Format, WriteMol2_ReadsBackWithoutLonePairsAndModelUnchanged)
{
    QTemporaryDir dir;
    FormatModel source(ethenol());
    // Taken before the write, because the writer leaves out lone pairs and must not remove them
    // from the model to do so.
    const auto before = bonds_of(source.atom());
    const std::string file = temp_path(dir, "ethenol.mol2");
    source.finfo->write_mol2(file);
    EXPECT_EQ(source.atom().get_natom(), 8);
    EXPECT_EQ(bonds_of(source.atom()), before);

    FormatModel read;
    read.finfo->read_mol2(file, 1);
    EXPECT_EQ(read.atom().get_struct_title(), "ethenol");
    // Seven atoms come back from a model of eight; the one missing is the lone pair.
    EXPECT_EQ(elements_of(read.atom()), (std::vector<std::string>{"C", "C", "O", "H", "H", "H", "H"}));
    EXPECT_EQ(bonds_of(read.atom()), (std::vector<std::tuple<int, int, int>>{
                                         {0, 1, 2}, {0, 3, 1}, {0, 4, 1}, {1, 2, 1}, {1, 5, 1}, {2, 6, 1}}));
    EXPECT_DOUBLE_EQ(read.atom().get_x(2), 2.1);
}

TEST(Mol2Format, ReadMol2_StructureTwoOfThreeAndOffsetIntoModel)
{
    QTemporaryDir dir;
    FormatModel source(ethenol());
    const std::string file = temp_path(dir, "three.mol2");
    source.finfo->write_mol2(file);
    // Append is switched on after the first write, so that write starts the file and the next two
    // add to it. The order is ethenol, water, ethenol, and number 2 has a different structure on
    // either side.
    source.finfo->set_append(true);
    FormatModel water(build_model({{"O", 0, 0, 0}, {"H", 0.96, 0, 0}, {"H", -0.24, 0.93, 0}},
                                  {{0, 1, 1}, {0, 2, 1}}));
    water.atom().set_struct_title("water");
    water.finfo->set_append(true);
    water.finfo->write_mol2(file);
    source.finfo->write_mol2(file);

    FormatModel m(build_model(carbon_atoms(10)));
    m.finfo->read_mol2(file, 2);
    ASSERT_EQ(m.atom().get_natom(), 13);
    // A model that already has atoms keeps its own title; reading into an empty one, as in the
    // test above, takes the title from the file.
    EXPECT_EQ(m.atom().get_struct_title(), "untitled");
    // File numbers 1, 2 and 3 become 10, 11 and 12 behind the ten carbons.
    EXPECT_EQ(bonds_of(m.atom()), (std::vector<std::tuple<int, int, int>>{{10, 11, 1}, {10, 12, 1}}));
}

// A bond is given as "from to type" with atom numbers from 1. The counts come from the vectors, so
// a case with a bad bond is wrong in that bond alone. A substructure section follows the bonds, so
// the reader also has to notice where they end.
std::string mol2_of(const std::vector<std::string>& atoms, const std::vector<std::string>& bonds)
{
    std::ostringstream text;
    text << "@<TRIPOS>MOLECULE\nfixture\n" << atoms.size() << " " << bonds.size()
         << "\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n";
    for (std::size_t k = 0; k < atoms.size(); ++k)
        text << k + 1 << " A " << k * 1.4 << " 0 0 " << atoms[k] << " 1 UNL 0.0\n";
    text << "@<TRIPOS>BOND\n";
    for (std::size_t k = 0; k < bonds.size(); ++k)
        text << k + 1 << " " << bonds[k] << "\n";
    text << "@<TRIPOS>SUBSTRUCTURE\n1 UNL 1\n";
    return text.str();
}

// Double bonds per atom after reading aromatic bonds, and the number of them.
struct KekuleCase {
    const char* name;
    std::vector<std::string> atoms;
    std::vector<std::string> bonds;
    int doubles;
    // Indices from 0, unlike the atom numbers in the bond strings.
    std::vector<int> without_double;  // atoms that must keep only single bonds
};

TEST(Mol2Format, ReadMol2_AromaticBondsGetAlternatingOrders)
{
    // Benzene pairs its six atoms into three double bonds and naphthalene its ten into five. In
    // pyrrole the nitrogen, index 4, stays out and four carbons give two. In pyridone the C=O
    // counts as one of the three, which uses up carbon 0 and leaves two for the other four ring
    // carbons.
    const KekuleCase cases[] = {
        {"benzene", {"C.ar", "C.ar", "C.ar", "C.ar", "C.ar", "C.ar"},
         {"1 2 ar", "2 3 ar", "3 4 ar", "4 5 ar", "5 6 ar", "6 1 ar"}, 3, {}},
        {"pyrrole", {"C.ar", "C.ar", "C.ar", "C.ar", "N.ar", "H"},
         {"1 2 ar", "2 3 ar", "3 4 ar", "4 5 ar", "5 1 ar", "5 6 1"}, 2, {4}},
        {"naphthalene", std::vector<std::string>(10, "C.ar"),
         {"1 2 ar", "2 3 ar", "3 4 ar", "4 5 ar", "5 6 ar", "6 1 ar", "5 7 ar", "7 8 ar", "8 9 ar",
          "9 10 ar", "10 6 ar"},
         5, {}},
        {"acetate", {"C.3", "C.2", "O.co2", "O.co2"}, {"1 2 1", "2 3 ar", "2 4 ar"}, 1, {0}},
        {"pyridone", {"C.ar", "C.ar", "C.ar", "C.ar", "C.ar", "N.ar", "O.2"},
         {"1 2 ar", "2 3 ar", "3 4 ar", "4 5 ar", "5 6 ar", "6 1 ar", "1 7 2"}, 3, {5}},
    };
    for (const KekuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = write_with_line_ends(dir, "ring.mol2", mol2_of(c.atoms, c.bonds), "\n");
        FormatModel m;
        m.finfo->read_mol2(file.toStdString(), 1);
        ASSERT_EQ(m.atom().get_natom(), static_cast<int>(c.atoms.size()));
        int doubles = 0;
        std::map<int, int> per_atom;
        for (const auto& [i, j, order] : bonds_of(m.atom())) {
            if (order == 2) {
                ++doubles;
                // Both ends are counted, so an atom with two double bonds shows up as 2 and fails
                // below.
                ++per_atom[i];
                ++per_atom[j];
            }
        }
        EXPECT_EQ(doubles, c.doubles);
        for (const auto& [i, count] : per_atom)
            EXPECT_EQ(count, 1) << "atom " << i;
        // count() is used because per_atom[i] would insert the missing atom with a zero.
        for (int i : c.without_double)
            EXPECT_EQ(per_atom.count(i), 0u) << "atom " << i;
    }
}

TEST(Mol2Format, ReadMol2_AmideBondSingleAndDummyAtomSkipped)
{
    QTemporaryDir dir;
    // The dummy is atom 2 and its bond goes with it. The atoms behind it move up, so N, number 3
    // in the file, becomes index 1 and O, number 4, index 2. The line ends are CR LF, which must
    // not cling to the last field of a line.
    const QString file = write_with_line_ends(
        dir, "amide.mol2", mol2_of({"C.2", "Du", "N.am", "O.2"}, {"1 3 am", "1 2 1", "1 4 2"}), "\r\n");
    FormatModel m;
    m.finfo->read_mol2(file.toStdString(), 1);
    EXPECT_EQ(elements_of(m.atom()), (std::vector<std::string>{"C", "N", "O"}));
    EXPECT_EQ(bonds_of(m.atom()), (std::vector<std::tuple<int, int, int>>{{0, 1, 1}, {0, 2, 2}}));
    EXPECT_EQ(m.atom().get_struct_title(), "fixture");
}

TEST(Mol2Format, ReadMol2_BadRecordsGiveMessageAndKeepModel)
{
    // In turn: a bond to atom 3 of two, a bond to atom 0 where numbers start at 1, a bond from an
    // atom to itself, one atom where three are announced, a coordinate that is no number, and
    // bonds without an atom section.
    const std::vector<std::string> bad = {
        mol2_of({"C.3", "C.3"}, {"1 3 1"}),
        mol2_of({"C.3", "C.3"}, {"0 2 1"}),
        mol2_of({"C.3", "C.3"}, {"2 2 1"}),
        "@<TRIPOS>MOLECULE\nshort\n3 0\n@<TRIPOS>ATOM\n1 C 0 0 0 C.3\n@<TRIPOS>BOND\n",
        "@<TRIPOS>MOLECULE\nbroken\n1 0\n@<TRIPOS>ATOM\n1 C zero 0 0 C.3\n",
        "@<TRIPOS>MOLECULE\nno atoms\n2 1\n@<TRIPOS>BOND\n1 1 2 ar\n",
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        QTemporaryDir dir;
        const QString file = write_with_line_ends(dir, "bad.mol2", text, "\n");
        // The lone nitrogen shows whether anything from a refused file got in or replaced what was
        // there.
        FormatModel m(build_model({{"N", 5, 5, 5}}));
        MessageRecorder recorder;
        m.finfo->read_mol2(file.toStdString(), 1);
        EXPECT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(m.atom().get_natom(), 1);
        EXPECT_EQ(bonds_of(m.atom()).size(), 0u);
    }
}
}  // namespace

namespace {
// Mol2 has no coordination bonds; SD files keep them with order 9.
TEST(Mol2Format, WriteMol2_CoordinationBondsLeftOutThatSdfKeeps)
{
    QTemporaryDir dir;
    // Order 9 marks the Fe-N coordination bond; the C-N triple bond is an ordinary one.
    FormatModel m(build_model({{"Fe", 0, 0, 0}, {"N", 2.0, 0, 0}, {"C", 3.2, 0, 0}}, {{0, 1, 9}, {1, 2, 3}}));
    const std::string mol2 = temp_path(dir, "complex.mol2");
    const std::string sdf = temp_path(dir, "complex.sdf");
    m.finfo->write_mol2(mol2);
    m.finfo->write_sdf(sdf);
    const std::vector<std::string> lines = lines_of(mol2);
    // The count says one bond, and the remaining one is renumbered from 1, so header and records
    // agree.
    EXPECT_EQ(lines[2], "3   1 0 0 0 ");
    EXPECT_EQ(lines.back(), "     1     3     2     3");
    const std::vector<std::string> sd = lines_of(sdf);
    // Three header lines, the counts line and three atoms come first, which puts the bonds at
    // index 7 and 8.
    EXPECT_EQ(sd[7], "  1  2  9  0");
    EXPECT_EQ(sd[8], "  2  3  3  0");
}
}  // namespace

namespace {
// A file without charge records says its charges by type and bond: N.4 is
// a cation, a carboxylate joined by "ar" bonds an anion, and a nitrogen with
// five bonds (Tripos's nitro group, an N-oxide) is held charge-separated.
TEST(Mol2Format, ReadMol2_ChargesSaidByTypesWithoutRecords)
{
    struct Case {
        const char* name;
        std::vector<std::string> atoms;
        std::vector<std::string> bonds;
        std::vector<int> charges;
        std::vector<std::tuple<int, int, int>> orders;
    };
    // In acetate the first "ar" bond becomes the double one and the other oxygen takes -1.
    // Nitromethane's nitrogen has 1 + 2 + 2 = 5 bonds, so the first N=O turns single with +1 on N
    // and -1 on that O. The amine oxide has 1 + 1 + 1 + 2 = 5 and is split the same way, while
    // nitrosomethane with 1 + 2 = 3 is left alone.
    const Case cases[] = {
        {"methylammonium", {"C.3", "N.4", "H", "H", "H"}, {"1 2 1", "2 3 1", "2 4 1", "2 5 1"}, {0, 1, 0, 0, 0},
         {{0, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1}}},
        {"acetate", {"C.3", "C.2", "O.co2", "O.co2"}, {"1 2 1", "2 3 ar", "2 4 ar"}, {0, 0, 0, -1},
         {{0, 1, 1}, {1, 2, 2}, {1, 3, 1}}},
        {"nitromethane", {"C.3", "N.pl3", "O.2", "O.2"}, {"1 2 1", "2 3 2", "2 4 2"}, {0, 1, -1, 0},
         {{0, 1, 1}, {1, 2, 1}, {1, 3, 2}}},
        {"trimethylamine oxide", {"C.3", "N.3", "C.3", "C.3", "O.2"}, {"1 2 1", "2 3 1", "2 4 1", "2 5 2"},
         {0, 1, 0, 0, -1}, {{0, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1}}},
        {"nitrosomethane stays", {"C.3", "N.2", "O.2"}, {"1 2 1", "2 3 2"}, {0, 0, 0}, {{0, 1, 1}, {1, 2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = write_with_line_ends(dir, "typed.mol2", mol2_of(c.atoms, c.bonds), "\n");
        FormatModel m;
        m.finfo->read_mol2(file.toStdString(), 1);
        ASSERT_EQ(m.atom().get_natom(), static_cast<int>(c.atoms.size()));
        // The whole list is compared, so a charge on the wrong atom fails even when the total is
        // right.
        std::vector<int> charges;
        for (int i = 0; i < m.atom().get_natom(); ++i)
            charges.push_back(m.atom().get_formal_charge(i));
        EXPECT_EQ(charges, c.charges);
        EXPECT_EQ(bonds_of(m.atom()), c.orders);
    }
}
}  // namespace
