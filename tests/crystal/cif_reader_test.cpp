// The CIF reader's items, operator lists, atom-site loop, block choice, table
// fallback and refusals.

#include "tests/crystal/crystal_fixture.h"
#include "tests/support/note_capture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A right-angled cell of 5 x 6 x 7. The text ends with a line end so that further items can be
// appended directly.
const std::string CELL = "_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
                         "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
// One carbon in a loop of its own. Its leading loop_ also ends an operator list placed before it.
const std::string ONE_SITE = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                             "_atom_site_fract_z\nC1 0.1 0.2 0.3\n";

// Names in the order the reader stored them, so the comparisons below also check the order of the
// sites.
std::vector<std::string> site_names(const UnitCell& cell)
{
    std::vector<std::string> names;
    for (const auto& site : cell.cifAtoms)
        names.push_back(site.name);
    return names;
}

// The operators of the cell as their images of (0.1, 0.2, 0.3).
std::vector<std::array<double, 3>> images(const UnitCell& cell)
{
    std::vector<std::array<double, 3>> out;
    // The three coordinates differ, so swapped axes show up. Nothing is folded back into the cell:
    // -x,y+1/2,-z gives (-0.1, 0.7, -0.3).
    for (const Eigen::Matrix4f& m : cell.transformMatrices) {
        std::array<double, 3> p;
        for (int i = 0; i < 3; ++i)
            p[i] = m(i, 0) * 0.1 + m(i, 1) * 0.2 + m(i, 2) * 0.3 + m(i, 3);
        out.push_back(p);
    }
    return out;
}

}  // namespace

TEST(CifReader, SingleValuedItems)
{
    // An absent item leaves its default: length 1, angle 90, number 1. A length written as ? reads
    // as 0, while a group number of ? or 231, beyond the 230 space groups, leaves 1. An
    // uncertainty in brackets is dropped, so 5.43(2) is 5.43. Names from the file keep their
    // quotes; a Hall name found through the tables has none.
    const struct {
        const char* text;
        double a, beta;
        int number;
        const char* hm;
        const char* hall;
    } cases[] = {
        {"_cell_length_a 5.43(2)\n_cell_angle_beta 95.5(3)\n", 5.43, 95.5, 1, "", ""},
        {"_cell_length_a 10\n_cell_angle_beta 90(1)\n", 10, 90, 1, "", ""},
        {"_cell_length_a ?\n", 0, 90, 1, "", ""},
        {"_cell_length_a\n5.0\n", 0, 90, 1, "", ""},
        {"_space_group_IT_number 14\n", 1, 90, 14, "", ""},
        {"_space_group_IT_number 231\n", 1, 90, 1, "", ""},
        {"_space_group_IT_number ?\n", 1, 90, 1, "", ""},
        {"_symmetry_space_group_name_H-M 'P 21/c'\n", 1, 90, 1, "'P 21/c'", "-P 2ybc"},
        {"_symmetry_space_group_name_H-M P121/c1\n", 1, 90, 1, "P121/c1", "-P 2ybc"},
        {"_symmetry_space_group_name_Hall  -P 2ybc\n", 1, 90, 1, "", "-P 2ybc"},
        {"_space_group_name_H-M_alt 'P 1 21/c 1'\n_space_group_name_Hall '-P 2ybc'\n", 1, 90, 1,
         "'P 1 21/c 1'", "'-P 2ybc'"},
        {"_symmetry_space_group_name_H-M\n", 1, 90, 1, "", ""},
    };
    // With an operator list the operators of the tables are not used; an H-M
    // name without a Hall name of the file still names the group through them.
    // The site keeps the file from being refused as one without atoms.
    for (const auto& c : cases) {
        CrystalModel m;
        NoteCapture out;
        // None of these texts gives all three cell lengths, which the reader answers with a
        // message. The recorder takes it, and the items already read can still be checked on the
        // cell.
        MessageRecorder recorder;
        m.read_text(std::string("data_x\n") + c.text + "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n" + ONE_SITE);
        EXPECT_DOUBLE_EQ(m.cell.getA(), c.a) << c.text;
        // The short value of pi is deliberate in effect: it differs from the full one by about 1
        // part in 10^9, far more than EXPECT_DOUBLE_EQ allows, so the reader must convert with the
        // same digits.
        EXPECT_DOUBLE_EQ(m.cell.getBeta(), c.beta * 3.14159265 / 180.0) << c.text;
        EXPECT_EQ(m.cell.getSpaceGroupNum(), c.number) << c.text;
        EXPECT_EQ(m.cell.getHMName(), c.hm) << c.text;
        EXPECT_EQ(m.cell.getHallName(), c.hall) << c.text;
    }
}

TEST(CifReader, OperatorLists)
{
    // The cases vary the column order, quoting, letter case and number format of the list. Blank
    // lines inside an operator list do not end it, unlike in an atom-site loop. A second list
    // replaces the first instead of adding to it, so that case expects one image.
    const struct {
        const char* what;
        std::string text;
        std::vector<std::array<double, 3>> images;
    } cases[] = {
        {"quoted with blanks", "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n\n   \n'-x, -y, -z'\n",
         {{0.1, 0.2, 0.3}, {-0.1, -0.2, -0.3}}},
        {"later list replaces", "loop_\n_space_group_symop_operation_xyz\nx,y,z\n-x,-y,-z\n"
                                "loop_\n_symmetry_equiv_pos_as_xyz\n-x,y,z\n",
         {{-0.1, 0.2, 0.3}}},
        {"id column first", "loop_\n_symmetry_equiv_pos_site_id\n_symmetry_equiv_pos_as_xyz\n"
                            "1 x,y,z\n2 -x,y+1/2,-z\n",
         {{0.1, 0.2, 0.3}, {-0.1, 0.7, -0.3}}},
        {"id column, quoted with blanks", "loop_\n_space_group_symop_id\n"
                                          "_space_group_symop_operation_xyz\n1 'x, y, z'\n"
                                          "2 '-x+1/2, y, -z'\n",
         {{0.1, 0.2, 0.3}, {0.4, 0.2, -0.3}}},
        {"id column after", "loop_\n_space_group_symop_operation_xyz\n_space_group_symop_id\n"
                            "'x, y, z' 1\n'-x, -y, z' 2\n",
         {{0.1, 0.2, 0.3}, {-0.1, -0.2, 0.3}}},
        {"unquoted with blanks", "loop_\n_symmetry_equiv_pos_as_xyz\nx, y, z\n-x, y, -z\n",
         {{0.1, 0.2, 0.3}, {-0.1, 0.2, -0.3}}},
        {"upper case, decimal", "loop_\n_symmetry_equiv_pos_as_xyz\nX,Y,Z\nX+0.5,Y,Z\n",
         {{0.1, 0.2, 0.3}, {0.6, 0.2, 0.3}}},
    };
    for (const auto& c : cases) {
        CrystalModel m;
        MessageRecorder recorder;
        m.read_text("data_x\n" + CELL + c.text + ONE_SITE);
        EXPECT_TRUE(recorder.messages.empty()) << c.what;
        const auto got = images(m.cell);
        // The sizes must agree before the loop below uses the same index in both lists.
        ASSERT_EQ(got.size(), c.images.size()) << c.what;
        for (std::size_t k = 0; k < got.size(); ++k)
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(got[k][i], c.images[k][i], 1e-6) << c.what << " operator " << k;
        // Reading stores the site as written and puts one atom in the model, even where the list
        // has two operators.
        EXPECT_EQ(m.cell.get_number_cifatoms(), 1u) << c.what;
        EXPECT_EQ(m.model.atom.get_natom(), 1) << c.what;
    }
}

TEST(CifReader, AtomSiteLoops)
{
    // A type symbol takes precedence over the label, so X1 with Cl- becomes Cl, and charges are
    // stripped. From a label, the leading letters are kept in their own case: C12 and C1A give C,
    // CL1 gives CL. Rows are filled by counting values, so a row may run over a line end, but a
    // blank line between rows ends the loop.
    const struct {
        const char* what;
        std::string loop;
        std::vector<std::string> names;
        std::vector<double> occupancies;
        // The notice expected from the reader, or empty where the case expects none. A site whose
        // label names no element is dropped and the sites after it are still read.
        std::string output;
    } cases[] = {
        {"type symbol first",
         "loop_\n_atom_site_type_symbol\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\nCl- X1 0.1 0.2 0.3\nFe3+ X2 0.2 0.2 0.3\n",
         {"Cl", "Fe"}, {1, 1}, ""},
        {"label third",
         "loop_\n_atom_site_type_symbol\n_atom_site_occupancy\n_atom_site_label\n"
         "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nO-H 0.5 O1 0.1 0.2 0.3\n"
         "O-H 0.25(2) O2 0.7 0.2 0.3\n",
         {"OH", "OH"}, {0.5, 0.25}, ""},
        {"labels as written",
         "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
         "Cl1 0.1 0.1 0.1\nCL1 0.2 0.1 0.1\nO2- 0.3 0.1 0.1\nC12 0.4 0.1 0.1\nC1A 0.5 0.1 0.1\n"
         "1A 0.6 0.1 0.1\nN1 0.7 0.1 0.1\n",
         {"Cl", "CL", "O", "C", "C", "N"}, {1, 1, 1, 1, 1, 1},
         "The CIF atom label 1A names no element; the site is left out\n"},
        {"unknown occupancies are full",
         "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
         "_atom_site_occupancy\nC1 0.1 0.1 0.1 .\nC2 0.2 0.1 0.1 ?\nC3 0.3 0.1 0.1 0.5\n",
         {"C", "C", "C"}, {1, 1, 0.5}, ""},
        {"ends at a blank line",
         "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
         "C1 0.1 0.1 0.1\n\nC2 0.2 0.1 0.1\n",
         {"C"}, {1}, ""},
        {"ends at loop_, a later atom loop ignored",
         "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
         "C1 0.1 0.1 0.1\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\nN1 0.2 0.1 0.1\n",
         {"C"}, {1}, ""},
        {"a row over two lines",
         "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
         "C1 0.1 0.1 0.1\nC2 0.2\n 0.1 0.1\nC3 0.3 0.1 0.1\n",
         {"C", "C", "C"}, {1, 1, 1}, ""},
        {"geometry loops start no atom loop",
         "loop_\n_geom_bond_atom_site_label_1\n_geom_bond_atom_site_label_2\nC1 C2\n"
         "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
         "S1 0.1 0.1 0.1\n",
         {"S"}, {1}, ""},
    };
    for (const auto& c : cases) {
        CrystalModel m;
        NoteCapture out;
        m.read_text("data_x\n" + CELL + "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n" + c.loop);
        EXPECT_EQ(site_names(m.cell), c.names) << c.what;
        // The lists are indexed together below, so their sizes are settled first. An occupancy
        // that is absent, . or ? counts as 1, and 0.25(2) loses its uncertainty.
        ASSERT_EQ(m.cell.cifAtoms.size(), c.occupancies.size()) << c.what;
        for (std::size_t k = 0; k < c.occupancies.size(); ++k)
            EXPECT_DOUBLE_EQ(m.cell.cifAtoms[k].occupancy, c.occupancies[k]) << c.what;
        // Sites 0.5 A apart also make the clash check speak; only the reader's line counts here.
        const std::string reader = out.text().find("The CIF atom label") == std::string::npos
                                       ? ""
                                       : out.text().substr(out.text().find("The CIF atom label"),
                                                           c.output.size());
        EXPECT_EQ(reader, c.output) << c.what;
    }
}

TEST(CifReader, TablesSupplyOperatorsForTheUsualSpellings)
{
    // No case lists operators, so the group's name has to supply them. A Hall name goes before an
    // H-M name: the case naming both -P 2ybc and P 1 gets 4 operators, not 1. Fd-3m has 48
    // operations times 4 centring points, 192 in either origin setting; R -3 on hexagonal axes has
    // 6 times 3, 18.
    const struct {
        std::string items;
        const char* hall;
        std::size_t operators;
    } cases[] = {
        {"_symmetry_space_group_name_H-M P121/c1\n", "-P 2ybc", 4},
        {"_symmetry_space_group_name_H-M 'P 21/c'\n", "-P 2ybc", 4},
        {"_symmetry_space_group_name_H-M 'P 1 21/c 1'\n", "-P 2ybc", 4},
        {"_space_group_name_H-M_alt 'P 21/n'\n", "-P 2yn", 4},
        {"_symmetry_space_group_name_H-M 'F d -3 m'\n", "F 4d 2 3 -1d", 192},
        {"_symmetry_space_group_name_H-M 'F d -3 m :2'\n", "-F 4vw 2vw 3", 192},
        {"_symmetry_space_group_name_H-M 'R -3'\n", "-R 3", 18},
        {"_symmetry_space_group_name_Hall '-P 2ybc'\n", "-P 2ybc", 4},
        {"_space_group_name_Hall ' -P   2ybc '\n_space_group_name_H-M_alt 'P 1'\n", "-P 2ybc", 4},
        {"_symmetry_space_group_name_H-M 'Q 9'\n", "", 0},
    };
    for (const auto& c : cases) {
        CrystalModel m;
        NoteCapture out;
        m.read_text("data_x\n" + CELL + c.items + ONE_SITE);
        // Searching backwards from position 0 can match just at the start, so the notice must be
        // the first thing written. It appears even when the name turns out to be unknown.
        EXPECT_EQ(out.text().rfind("The CIF file lists no symmetry operations; they are taken from its space group\n", 0), 0u) << c.items;
        EXPECT_EQ(m.cell.transformMatrices.size(), c.operators) << c.items;
        // An unknown group leaves no operators, and the file then adds no atoms to the model.
        EXPECT_EQ(m.model.atom.get_natom(), c.operators ? 1 : 0) << c.items;
        // The Hall name is compared in the tables' spelling, without the quotes and extra blanks
        // that the file may have.
        if (c.operators) {
            EXPECT_EQ(m.cell.getHallName(), c.hall) << c.items;
        }
    }

    // A rhombohedral cell takes the rhombohedral setting.
    CrystalModel m;
    NoteCapture out;
    // With equal edges and equal angles of 80 degrees, the same H-M name selects the primitive
    // setting. It lacks the threefold centring, so 18 operators become 18 / 3 = 6.
    m.read_text("data_x\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n"
                "_cell_angle_alpha 80\n_cell_angle_beta 80\n_cell_angle_gamma 80\n"
                "_symmetry_space_group_name_H-M 'R -3'\n" + ONE_SITE);
    EXPECT_EQ(m.cell.getHallName(), "-P 3*");
    EXPECT_EQ(m.cell.transformMatrices.size(), 6u);
}

// The file's operators are used, and its H-M item names the group through
// the tables wherever it stands: before the cell items, after them, after
// the operators or after the sites. A Hall item of the file wins.
TEST(CifReader, HmItemNamesTheGroupOfAFileWithOperatorsWhereverItStands)
{
    // The file lists two operators where the tables hold four for P 21/c. A count of 2 therefore
    // shows that the name was looked up without taking the tables' operators.
    const std::string hm = "_symmetry_space_group_name_H-M 'P 21/c'\n";
    const std::string ops = "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, -y, -z'\n";
    const struct {
        const char* where;
        std::string text;
        const char* hall;
    } cases[] = {
        {"before the cell", hm + CELL + ops + ONE_SITE, "-P 2ybc"},
        {"after the cell", CELL + hm + ops + ONE_SITE, "-P 2ybc"},
        {"after the operators", CELL + ops + hm + ONE_SITE, "-P 2ybc"},
        {"after the sites", CELL + ops + ONE_SITE + hm, "-P 2ybc"},
        {"with a Hall item", CELL + hm + "_symmetry_space_group_name_Hall '-P 1'\n" + ops + ONE_SITE, "'-P 1'"},
    };
    for (const auto& c : cases) {
        CrystalModel m;
        NoteCapture out;
        m.read_text("data_x\n" + c.text);
        // No notice may appear, since the operators come from the file itself.
        EXPECT_EQ(out.text(), "") << c.where;
        EXPECT_EQ(m.cell.getHallName(), c.hall) << c.where;
        EXPECT_EQ(m.cell.transformMatrices.size(), 2u) << c.where;
        EXPECT_EQ(m.model.atom.get_natom(), 1) << c.where;
    }
}

TEST(CifReader, NamesOfAnEarlierFileAreNotUsedForTheTables)
{
    CrystalModel m;
    NoteCapture out;
    // Leaves an H-M name on the cell that the tables know. The next text has neither operators nor
    // a name, so using the old name would make the read succeed.
    m.read_fixture("nacl.cif");
    const int atoms = m.model.atom.get_natom();
    m.read_text("data_x\n" + CELL + ONE_SITE);
    // The refused read leaves the earlier atoms and the earlier name in place, but the cell no
    // longer counts as a unit cell. The name still being there means the reader cannot tell by an
    // empty name that the file gave none.
    EXPECT_EQ(m.model.atom.get_natom(), atoms);
    EXPECT_EQ(m.cell.getHMName(), "'F m -3 m'");
    EXPECT_FALSE(m.cell.hasUnitCell());
}

TEST(CifReader, BlocksAreChosenByNumber)
{
    // Block one has one operator and a carbon; block two has two operators, a nitrogen and an
    // oxygen. Reading past the end of the first block would replace its operator list and show up
    // in the count.
    const std::string text = "data_one\n" + CELL + "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n" +
                             ONE_SITE + "data_two\n" + CELL +
                             "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,-y,-z\n" +
                             "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                             "_atom_site_fract_z\nN1 0.1 0.2 0.3\nO1 0.3 0.2 0.1\n";
    for (int n : {1, 2}) {
        CrystalModel m;
        m.read_text(text, n);
        // The block number equals the number of operators in that block, so n serves as the
        // expected count.
        EXPECT_EQ(m.cell.transformMatrices.size(), static_cast<std::size_t>(n));
        const std::vector<std::string> expected =
            n == 1 ? std::vector<std::string>{"C"} : std::vector<std::string>{"N", "O"};
        EXPECT_EQ(site_names(m.cell), expected);
    }
    // Without any data-block line the file is read whole.
    CrystalModel whole;
    whole.read_text(CELL + "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n" + ONE_SITE);
    EXPECT_EQ(whole.model.atom.get_natom(), 1);
    // Line ends of other systems read the same.
    CrystalModel crlf;
    std::string windows = "data_x\n" + CELL + "_symmetry_space_group_name_H-M 'P 21/c'\n" + ONE_SITE;
    // Steps by 2 to pass both the inserted carriage return and the line feed. A step of 1 would
    // land on the same line feed again and never end.
    for (std::size_t p = 0; (p = windows.find('\n', p)) != std::string::npos; p += 2)
        windows.replace(p, 1, "\r\n");
    NoteCapture out;
    crlf.read_text(windows);
    // The quoted name stands at the end of its line, so a carriage return left attached to it
    // would spoil the table lookup.
    EXPECT_EQ(crlf.cell.getHallName(), "-P 2ybc");
    EXPECT_EQ(crlf.model.atom.get_natom(), 1);
}

TEST(CifReader, UnreadableFilesAndImpossibleCellsAreRefusedWithAMessage)
{
    CrystalModel m;
    // A good structure is loaded first so that the failed open below can be shown to leave the
    // sites and the atoms as they were.
    m.read_fixture("rutile.cif");
    const int atoms = m.model.atom.get_natom();
    const std::size_t sites = m.cell.get_number_cifatoms();
    {
        // The inner block ends this recorder before the loop below makes its own.
        MessageRecorder recorder;
        m.read("/nonexistent/crystal.cif");
        // Stops the test unless there is exactly one message, since the next lines index it.
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].title, "CIF File Reader");
        EXPECT_EQ(recorder.messages[0].text, "Could not open CIF file.");
        EXPECT_EQ(recorder.messages[0].buttons, MSG_YES);
        EXPECT_EQ(m.cell.get_number_cifatoms(), sites);
        EXPECT_EQ(m.model.atom.get_natom(), atoms);
    }
    // Each text has one fault, and the fragment must occur in the message about it. In the flat
    // cell, three angles of 120 degrees add up to 360, so the axes lie in one plane: with a cosine
    // of -0.5 the volume term is 1 - 0.75 - 0.25 = 0. The malformed operator has a constant where
    // x should vary, and the message quotes it.
    const struct {
        const char* what;
        std::string text;
        const char* fragment;
    } cases[] = {
        {"lengths unknown",
         "_cell_length_a ?\n_cell_length_b ?\n_cell_length_c ?\n"
         "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n",
         "lengths"},
        {"no cell", "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n", "no cell lengths"},
        {"one length missing",
         "_cell_length_a 5\n_cell_length_b 5\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n",
         "no cell lengths"},
        {"zero length", "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n_cell_length_a 0\n"
                        "_cell_length_b 5\n_cell_length_c 5\n", "lengths must be positive"},
        {"flat cell",
         "_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 120\n"
         "_cell_angle_beta 120\n_cell_angle_gamma 120\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n",
         "angles"},
        {"malformed operator", CELL + "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n1/2,y,z\n",
         "\"1/2,y,z\""},
    };
    for (const auto& c : cases) {
        CrystalModel fresh;
        MessageRecorder recorder;
        // A valid site is appended to every text, so the refusal cannot be due to a lack of atoms.
        fresh.read_text("data_x\n" + c.text + ONE_SITE);
        ASSERT_EQ(recorder.messages.size(), 1u) << c.what;
        EXPECT_TRUE(recorder.saw_text(c.fragment)) << c.what << ": " << recorder.messages[0].text;
        // A refused file leaves a new model empty: no atoms and no usable cell.
        EXPECT_EQ(fresh.model.atom.get_natom(), 0) << c.what;
        EXPECT_FALSE(fresh.cell.hasUnitCell()) << c.what;
    }
}

// A bromine written at x = 0.99995 on the inversion centre of P-1 has its
// image at 0.00005 across the face: one atom per cell, eight in a 2x2x2
// supercell, and the same density at every supercell size.
TEST(CifReader, SiteAtTheCellEdgeIsOneAtomInEveryCell)
{
    CrystalModel m;
    m.read_fixture("edge_inversion.cif");
    // The counts grow with n cubed: 1, 8 and 27 bromines, and twice as many carbons. A bromine
    // doubled across the face would give 2 in the single cell and raise the density from about
    // 0.63 to about 1.00.
    const struct {
        int n;
        int bromines, carbons;
    } sizes[] = {{1, 1, 2}, {2, 8, 16}, {3, 27, 54}};
    for (const auto& s : sizes) {
        // The same model is rebuilt for each size. The counts hold because a build replaces the
        // atoms of the one before instead of adding to them.
        ASSERT_EQ(m.cell.buildSuperCell(&m.model.atom, s.n, s.n, s.n), 1) << s.n;
        EXPECT_EQ(m.count("Br"), s.bromines) << s.n;
        EXPECT_EQ(m.count("C"), s.carbons) << s.n;
        EXPECT_EQ(m.count("O"), s.carbons) << s.n;
        // BrC2O2 in 358.79 A3.
        EXPECT_NEAR(m.density(s.n * s.n * s.n), 0.629, 0.001) << s.n;
    }
    // Even after the 3x3x3 build, cellAtoms describes a single cell: one bromine, two carbons and
    // two oxygens.
    ASSERT_EQ(m.cell.cellAtoms.size(), 5u);
    // Of the two coinciding positions, the one written in the file is kept, not its image at
    // 0.00005.
    EXPECT_NEAR(m.cell.cellAtoms[0].x, 0.99995, 1e-9);
}

// A CIF file cut at every 2 % of its length, inside a line and at the line
// end before it: a cut inside a line (the file's last, without its end) is
// refused with one box naming the file and what is cut; a file cut at a
// line end is a shorter file, refused when it holds no atom sites.
TEST(CifReader, CutFilesAreRefusedOrReadWhole)
{
    // Binary mode keeps the bytes as they are, so the cut positions refer to the real length of
    // the file.
    std::ifstream in(cif_fixture("quartz.cif"), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int refused = 0;
    for (int k = 1; k < 50; ++k) {
        // Multiplying before dividing keeps the steps even: for 1020 bytes and k = 3 this gives
        // 61, where 1020 / 50 * 3 would give 60.
        const std::size_t mid_line = whole.size() * k / 50;
        // The second cut falls just after the last line end at or before the first one. If there
        // is none, npos + 1 wraps to 0 and the text is empty.
        for (const std::size_t cut : {mid_line, whole.rfind('\n', mid_line) + 1}) {
            SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(whole.size()));
            const std::string text = whole.substr(0, cut);
            // What follows the last line end, or the whole text when it has no line end, again
            // through npos + 1 being 0.
            const std::string last = text.substr(text.rfind('\n') + 1);
            CrystalModel m;
            MessageRecorder recorder;
            NoteCapture notes;
            m.read_text(text);
            // A tail of blanks or a comment loses no data and does not count as cut. The search
            // for a non-blank runs first, so last[0] is read from a string that is not empty.
            const bool inside_line = last.find_first_not_of(" \t") != std::string::npos && last[0] != '#';
            if (inside_line) {
                EXPECT_EQ(m.model.atom.get_natom(), 0);
                ASSERT_EQ(recorder.messages.size(), 1u);
                EXPECT_TRUE(recorder.saw_text("cut short")) << recorder.messages[0].text;
            }
            // A model without atoms means the file was refused, wherever the cut fell, and a
            // refusal must come with exactly one box. Texts cut at a line end may also be read,
            // and then no message is demanded or ruled out here.
            if (m.model.atom.get_natom() == 0) {
                ++refused;
                ASSERT_EQ(recorder.messages.size(), 1u);
                EXPECT_EQ(recorder.messages[0].title, "CIF File Reader");
                EXPECT_TRUE(recorder.saw_text("case"));
            }
        }
    }
    // The loop makes 49 * 2 = 98 reads, at most 49 of them cut inside a line. Reaching 60
    // therefore needs at least 11 refusals among the cuts at a line end.
    EXPECT_GE(refused, 60);
    // A row cut short in the middle of the loop, and a coordinate cut inside
    // its number (z of 0.5953 read as "0."), refuse the file.
    for (const std::string& loop : {std::string("C1 0.1 0.1 0.1\nC2 0.2\n\n"), std::string("C1 0.1 0.1 0.5953\nC2 0.2 0.1 0.")}) {
        CrystalModel m;
        MessageRecorder recorder;
        m.read_text("data_x\n" + CELL + "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nloop_\n_atom_site_label\n"
                    "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n" + loop);
        // The complete first row is not kept either: one bad row refuses the whole file.
        EXPECT_EQ(m.model.atom.get_natom(), 0) << loop;
        ASSERT_EQ(recorder.messages.size(), 1u) << loop;
        EXPECT_TRUE(recorder.saw_text("cut short") || recorder.saw_text("holds 2 of the 4 values")) << loop;
    }
}
