/*
 * Checks the building of nucleotides and strands, both by calling the builder directly and through
 * the panel's slots and buttons. The helpers describe the expected layout: one atom at index 0,
 * then the residues one after another, each starting at its P, so an atom is reached as P plus an
 * offset. Sugar type 1 is DNA and 2 is RNA; form 2 is B and 3 is Z. Tests that call
 * build_one_residue or build_one_strand call increment_molecule first, while the panel's own
 * commands are run without it. Some tests write the model to a temporary SD file and compare it
 * with what RDKit reads.
 */
#include "builders/dlgnucleosides.h"

#include "model/atom.h"
#include "perception/atomtyper.h"
#include "tests/builders/template_geometry.h"
#include "tests/support/note_capture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>
#include <sstream>
#include <tuple>

namespace {

// Offsets from a residue's P.
constexpr int C1 = 8, C3 = 10, C4 = 5, O4 = 7, C2 = 12, OP1 = 16, DNA_OP2 = 17;

// Ribose has its 2'-hydroxyl at offsets 14 and 15, which moves O3' from 15 to 16. OP1 and DNA_OP2
// above therefore hold for DNA only: in RNA offset 16 is O3'.
int o3_offset(int type) { return type == 1 ? 15 : 16; }
// The base nitrogen bonded to C1'. It follows O3' and the two phosphate oxygens, so it moves by
// one with the sugar as they do.
int base_offset(int type) { return type == 1 ? 18 : 19; }

// Atoms of a residue from its P on, by residue code and sugar.
int residue_size(int code, int type)
{
    // Indexed by residue code 1 to 8; entry 0 only fills the place. A, C and G have one code for
    // each sugar (5, 7, 6 in DNA and 1, 3, 4 in RNA), while T is 2 and U is 8 in both. RNA adds
    // one atom: A is 32 in DNA (code 5) and 33 in RNA (code 1).
    const int dna[9] = {0, 32, 32, 30, 33, 32, 33, 30, 29};
    return dna[code] + (type == 1 ? 0 : 1);
}

// The model must stay declared before the panel: members are initialised in this order, and the
// panel is given the address of the model's atom. Destruction runs in reverse, so the panel goes
// first.
struct Panel {
    std::unique_ptr<TestModel> model = empty_model();
    dlgNucleosides panel{nullptr, &model->atom, nullptr};
    Atom& atom() { return model->atom; }
};

// Signed torsion a-b-c-d in degrees, from -180 to 180. The sine term is b1.n2 times the length of
// b2 and the cosine term n1.n2; both carry the same scale, so atan2 needs no normalised vectors.
double torsion(const Atom& m, int a, int b, int c, int d)
{
    const Eigen::Vector3d b1 = m.get_coord(b) - m.get_coord(a);
    const Eigen::Vector3d b2 = m.get_coord(c) - m.get_coord(b);
    const Eigen::Vector3d b3 = m.get_coord(d) - m.get_coord(c);
    const Eigen::Vector3d n1 = b1.cross(b2), n2 = b2.cross(b3);
    return std::atan2(b2.norm() * b1.dot(n2), n1.dot(n2)) * 180.0 / M_PI;
}

double dist(const Atom& m, int a, int b) { return (m.get_coord(a) - m.get_coord(b)).norm(); }

// The P index of every residue of a strand built into an empty model.
std::vector<int> phosphorus_of(const QString& sequence, int type)
{
    std::vector<int> p;
    // Index 0 holds the atom before the first P, so the first residue starts at 1. For "CG" in DNA
    // the result is 1 and 31, since C takes 30 atoms.
    int at = 1;
    for (QChar c : sequence) {
        p.push_back(at);
        // Any letter other than A, C, G and T is taken as U here, so callers must pass a valid
        // sequence.
        const int code = c == 'A' ? (type == 1 ? 5 : 1) : c == 'C' ? (type == 1 ? 7 : 3)
                         : c == 'G' ? (type == 1 ? 6 : 4) : c == 'T' ? 2 : 8;
        at += residue_size(code, type);
    }
    return p;
}

// Every bond as (lower, higher, order) counted from `first`, among atoms
// first .. first + count - 1.
std::vector<std::tuple<int, int, int>> bonds_from(const Atom& m, int first, int count)
{
    // Each bond is listed once, from its lower atom. A bond from the range to a later atom outside
    // it is listed too, with an offset of count or more, so an unwanted bond between two strands
    // shows up in the earlier strand's list.
    std::vector<std::tuple<int, int, int>> out;
    for (int i = first; i < first + count; ++i)
        for (const Partner p : m.partners(i))
            if (p.atom > i)
                out.emplace_back(i - first, p.atom - first, p.order);
    // Sorted so that two lists compare equal whatever order the partners are stored in.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(NucleicStrand, EveryResidueCodeHasItsSizeAndOffsets)
{
    for (int code = 1; code <= 8; ++code) {
        for (int type : {1, 2}) {
            Panel p;
            p.atom().increment_molecule();
            p.panel.builder.build_one_residue(code, type, 2);
            const Atom& m = p.atom();
            SCOPED_TRACE(testing::Message() << "code " << code << " type " << type);
            // The extra atom is the one before P. A wrong size would shift every later residue, so
            // the test stops here instead of reading wrong indices.
            ASSERT_EQ(m.get_natom(), 1 + residue_size(code, type));
            const int P = 1;
            EXPECT_EQ(m.get_atomnum(P), 15);
            EXPECT_EQ(m.get_atomnum(P + o3_offset(type)), 8);
            EXPECT_NEAR(dist(m, P + o3_offset(type), P + C3), 1.42, 1e-6);
            // Nothing follows this residue, so O3' is bonded to C3' alone.
            EXPECT_EQ(m.count_attachments(P + o3_offset(type)), 1);
            EXPECT_EQ(m.get_atomnum(P + base_offset(type)), 7);
            EXPECT_NEAR(dist(m, P + base_offset(type), P + C1), 1.48, 1e-6);
            EXPECT_EQ(m.is_bond(P + base_offset(type), P + C1), 1);
        }
    }
}

TEST(NucleicStrand, DeoxyadenosineInFormBHasItsPhosphate)
{
    Panel p;
    p.atom().increment_molecule();
    p.panel.builder.build_one_residue(5, 1, 2);
    const Atom& m = p.atom();
    ASSERT_EQ(m.get_natom(), 33);
    // The double bond goes to OP1, at the shorter 1.42; atom 0 and the other phosphate oxygen are
    // singly bonded and carry type 42.
    EXPECT_EQ(m.bond_order(1, 1 + OP1), 2);
    EXPECT_EQ(m.get_mmx_type(1 + DNA_OP2), 42);
    EXPECT_EQ(m.get_mmx_type(0), 42);
    EXPECT_EQ(m.get_mmx_type(1 + OP1), 6);
    EXPECT_NEAR(dist(m, 1, 1 + OP1), 1.42, 1e-6);
    EXPECT_NEAR(dist(m, 1, 1 + DNA_OP2), 1.62, 1e-6);
}

// Every phosphate of a strand has one P=O and its other terminal oxygens
// charged, in each sugar and form: the builder's phosphate pass must not
// raise a bond that perception already made double.
TEST(NucleicStrand, EveryPhosphateHasOneDoubleBond)
{
    // The first P has the oxygen at index 0 as a further terminal oxygen, so the first phosphate
    // is checked along with those linked to a previous residue.
    for (const auto& [type, form] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 1}}) {
        SCOPED_TRACE("type " + std::to_string(type) + " form " + std::to_string(form));
        Panel p;
        p.atom().increment_molecule();
        p.panel.builder.build_one_strand(type == 1 ? "ACGT" : "ACGU", type, form);
        const Atom& m = p.atom();
        int phosphates = 0;
        for (int i = 0; i < m.get_natom(); ++i) {
            if (m.get_atomnum(i) != 15)
                continue;
            ++phosphates;
            int doubles = 0;
            for (const Partner q : m.partners(i)) {
                // The doubly bonded oxygen must not have the charged type 42. A singly bonded
                // oxygen must have it only when terminal; the bridging ones have two attachments
                // and are passed over.
                if (q.order == 2) {
                    ++doubles;
                    EXPECT_NE(m.get_mmx_type(q.atom), 42) << "oxygen " << q.atom;
                } else if (m.get_atomnum(q.atom) == 8 && m.count_attachments(q.atom) == 1) {
                    EXPECT_EQ(m.get_mmx_type(q.atom), 42) << "oxygen " << q.atom;
                }
            }
            EXPECT_EQ(doubles, 1) << "phosphorus " << i;
        }
        // Guards against a loop that found no phosphorus and so checked nothing.
        EXPECT_EQ(phosphates, 4);
    }
}

TEST(NucleicStrand, FormZTakesEachResiduesOwnTorsions)
{
    Panel p;
    p.atom().increment_molecule();
    p.panel.builder.build_one_strand("CG", 1, 3);
    const Atom& m = p.atom();
    const std::vector<int> P = phosphorus_of("CG", 1);
    // C takes 30 atoms and G 33; the torsions below index by these sizes.
    ASSERT_EQ(m.get_natom(), 1 + 30 + 33);
    // The torsion about the bond from sugar to base differs between the two residues, -159 for C
    // and 67 for G, so one value applied to the whole strand would fail.
    EXPECT_NEAR(torsion(m, P[0] + O4, P[0] + C1, P[0] + 18, P[0] + 19), -159, 1e-6);
    EXPECT_NEAR(torsion(m, P[1] + O4, P[1] + C1, P[1] + 18, P[1] + 19), 67, 1e-6);
    // These two torsions run through O3' of the first residue (offset 15 in DNA) into the P of the
    // second, so they check the link and not just the residues.
    EXPECT_NEAR(torsion(m, P[0] + C4, P[0] + C3, P[0] + 15, P[1]), -94, 1e-6);
    EXPECT_NEAR(torsion(m, P[0] + C3, P[0] + 15, P[1], P[1] + 1), 80, 1e-6);
    ASSERT_EQ(p.panel.builder.get_residues().size(), 2u);
    EXPECT_EQ(p.panel.builder.get_residues()[0].pucker, 1.0);
    EXPECT_EQ(p.panel.builder.get_residues()[1].pucker, 3.0);
}

TEST(NucleicStrand, RiboseCarriesItsHydroxyl)
{
    Panel p;
    p.atom().increment_molecule();
    p.panel.builder.build_one_residue(1, 2, 1);
    const Atom& m = p.atom();
    const int P = 1;
    EXPECT_EQ(m.get_atomnum(P + 14), 8);
    EXPECT_NEAR(dist(m, P + C2, P + 14), 1.42, 1e-6);
    EXPECT_EQ(m.get_atomnum(P + 15), 1);
    EXPECT_NEAR(dist(m, P + 14, P + 15), 0.98, 1e-6);
    // With the hydroxyl in place C2' keeps a single hydrogen; a second one would give the carbon
    // five bonds.
    int hydrogens_on_c2 = 0;
    for (const Partner q : m.partners(P + C2))
        hydrogens_on_c2 += m.get_atomnum(q.atom) == 1;
    EXPECT_EQ(hydrogens_on_c2, 1);
}

TEST(NucleicStrand, LettersCarryNoSugarChoice)
{
    Panel rna;
    rna.atom().increment_molecule();
    // T on ribose keeps code 2, and below U on deoxyribose keeps code 8. The sugar comes from the
    // type argument alone, which the atom counts confirm: 1 + 33 + 33 = 67 here and 1 + 32 + 29 =
    // 62 for the DNA strand.
    rna.panel.builder.build_one_strand("AT", 2, 2);
    EXPECT_EQ(rna.panel.builder.get_residues()[1].code, 2);
    EXPECT_EQ(rna.atom().get_natom(), 1 + residue_size(1, 2) + residue_size(2, 2));
    Panel dna;
    dna.atom().increment_molecule();
    dna.panel.builder.build_one_strand("AU", 1, 2);
    EXPECT_EQ(dna.panel.builder.get_residues()[1].code, 8);
    EXPECT_EQ(dna.atom().get_natom(), 1 + residue_size(5, 1) + residue_size(8, 1));
}

TEST(NucleicStrand, OtherLettersBuildNothingAndSayWhy)
{
    Panel p;
    p.atom().increment_molecule();
    NoteCapture out;
    // One bad letter refuses the whole sequence: the valid A and C in front of it must leave no
    // atoms behind. The note is a single line quoting the sequence.
    p.panel.builder.build_one_strand("ACX", 1, 2);
    EXPECT_EQ(p.atom().get_natom(), 0);
    const std::string said = out.text();
    EXPECT_NE(said.find("ACX"), std::string::npos);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    // Lower case is refused as well, not converted.
    p.panel.builder.build_one_strand("acgt", 1, 2);
    EXPECT_EQ(p.atom().get_natom(), 0);
}

// The screw that carries one residue's backbone onto a later one's: turn
// (degrees, positive for a right-handed helix) and rise (angstrom).
std::pair<double, double> screw(const Atom& m, int from, int to)
{
    // Nine offsets from P, ending with O3' at 15. That place is O3' in DNA only; in RNA it is a
    // hydroxyl hydrogen, so pass only DNA strands.
    const int backbone[] = {0, 1, 2, 5, 7, 8, 10, 12, 15};
    Eigen::Matrix3Xd a(3, 9), b(3, 9);
    for (int k = 0; k < 9; ++k) {
        a.col(k) = m.get_coord(from + backbone[k]);
        b.col(k) = m.get_coord(to + backbone[k]);
    }
    double residual = 0;
    const std::pair<double, double> s = screw_between(a, b, &residual);
    // A tiny residual means that one rigid screw carries all nine atoms, so the two backbones have
    // the same shape. Without this the turn and rise would be a mere best fit.
    EXPECT_LT(residual, 1e-6);
    return s;
}

TEST(NucleicStrand, TablesGiveTheHelixOfEachForm)
{
    struct Case {
        const char* sequence;
        int form;
        int step;
        double turn;
        double rise;
    };
    // Z repeats every two residues, so its screw is taken over a step of 2: in CGCGCG from the G
    // at atom 31 to the next G at 94. Its turn of -59.7 is negative, a left-handed helix. In B,
    // 34.4 degrees a residue make about 10.5 residues a turn.
    const Case cases[] = {{"AAAA", 2, 1, 34.4, 3.26}, {"AAAA", 1, 1, 33.9, 2.09}, {"CGCGCG", 3, 2, -59.7, 8.42}};
    for (const Case& c : cases) {
        Panel p;
        p.atom().increment_molecule();
        p.panel.builder.build_one_strand(c.sequence, 1, c.form);
        const std::vector<int> P = phosphorus_of(c.sequence, 1);
        const auto [turn, rise] = screw(p.atom(), P[1], P[1 + c.step]);
        SCOPED_TRACE(c.form);
        EXPECT_NEAR(turn, c.turn, 0.2);
        EXPECT_NEAR(rise, c.rise, 0.02);
    }
}

// Every nucleotide read back by RDKit: no base atom short of hydrogens, and
// the sugar of natural beta-D handedness.
TEST(NucleicStrand, RdkitReadsEveryNucleotideAsBetaD)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("nucleotides.sdf").toStdString();
    struct Record {
        int type;
        int size;
    };
    std::vector<Record> records;
    // The row is chosen by sugar: A, C, G, T, U with the codes that belong to it. Two sugars,
    // three forms and five bases give 30 records.
    const int codes[2][5] = {{5, 7, 6, 2, 8}, {1, 3, 4, 2, 8}};
    for (int type : {1, 2})
        for (int form : {1, 2, 3})
            for (int code : codes[type - 1]) {
                Panel p;
                p.atom().increment_molecule();
                p.panel.builder.build_one_residue(code, type, form);
                p.atom().atomtyper->type();
                // The last argument is false for the first record and true for the others, so that
                // all of them collect in one file. Their order must match the records vector,
                // since the results are matched by record number.
                write_sd_record(*p.model, path, !records.empty());
                records.push_back({type, p.atom().get_natom()});
            }

    const Oracle h = run_template_check({"hydrogens", path});
    // Status 77 stands for a missing RDKit and skips the test; any other nonzero status is a
    // failure. The later cip call needs no such check, as the test has already left by then.
    if (h.status == 77)
        GTEST_SKIP() << "RDKit is not installed";
    ASSERT_EQ(h.status, 0) << h.output;
    std::istringstream lines(h.output);
    int record = 0, atom = 0, count = 0;
    // Each line names an atom that lacks hydrogens, with records counted from 1 and atoms from 0.
    // The only ones allowed are the open oxygens: atom 0, O3' and the second phosphate oxygen two
    // places after it, which are 0, 16 and 18 in DNA.
    while (lines >> record >> atom >> count) {
        const Record& r = records[record - 1];
        const int P = 1;
        const bool terminal_oxygen = atom == 0 || atom == P + o3_offset(r.type) ||
                                     atom == P + o3_offset(r.type) + 2;
        EXPECT_TRUE(terminal_oxygen) << "record " << record << " atom " << atom;
    }

    const Oracle c = run_template_check({"cip", path});
    ASSERT_EQ(c.status, 0) << c.output;
    const CipLabels labels = parse_cip_labels(c.output);
    for (std::size_t k = 0; k < records.size(); ++k) {
        const int P = 1;
        SCOPED_TRACE(k);
        const auto found = labels.find(static_cast<int>(k) + 1);
        ASSERT_NE(found, labels.end());
        const auto& l = found->second;
        // A centre without a label is compared as an empty string and fails the check, where at()
        // alone would throw.
        EXPECT_EQ(l.count(P + C1) ? l.at(P + C1) : "", "R");
        EXPECT_EQ(l.count(P + C3) ? l.at(P + C3) : "", "S");
        EXPECT_EQ(l.count(P + C4) ? l.at(P + C4) : "", "R");
        // C2' is a stereocentre only in ribose; in DNA it carries two hydrogens and gets no label.
        if (records[k].type == 2) {
            EXPECT_EQ(l.count(P + C2) ? l.at(P + C2) : "", "R");
        }
    }
}

// Strands built where others lie keep the orders of an isolated build, and
// the earlier molecules are left alone.
TEST(NucleicStrand, SecondStrandInOnePlaceKeepsIsolatedOrders)
{
    Panel alone;
    alone.atom().increment_molecule();
    alone.panel.builder.build_one_strand("GT", 1, 2);
    // The reference count includes the atom before the first P, so n2 covers the whole second
    // strand when counted from n1.
    const int n2 = alone.atom().get_natom();

    Panel p;
    MessageRecorder messages;
    p.atom().increment_molecule();
    p.panel.builder.build_one_strand("AC", 1, 2);
    const int n1 = p.atom().get_natom();
    // Types and bonds of the first strand are saved before the second is built; afterwards they
    // must be unchanged.
    std::vector<int> types;
    for (int i = 0; i < n1; ++i)
        types.push_back(p.atom().get_mmx_type(i));
    const auto first_bonds = bonds_from(p.atom(), 0, n1);
    p.atom().increment_molecule();
    p.panel.builder.build_one_strand("GT", 1, 2);
    EXPECT_TRUE(messages.messages.empty());
    // Offsets are counted from each strand's own first atom, which makes the two lists comparable.
    // A bond between the strands would appear in the check on the first strand.
    EXPECT_EQ(bonds_from(p.atom(), n1, n2), bonds_from(alone.atom(), 0, n2));
    EXPECT_EQ(bonds_from(p.atom(), 0, n1), first_bonds);
    for (int i = 0; i < n1; ++i)
        EXPECT_EQ(p.atom().get_mmx_type(i), types[i]) << i;
    // The two phosphates account for two double bonds, so more than two shows that the bases have
    // theirs as well and that the comparison covers them.
    EXPECT_GT(std::count_if(first_bonds.begin(), first_bonds.end(),
                            [](const auto& b) { return std::get<2>(b) == 2; }), 2);
}

TEST(NucleicPanel, BuildSingleTwiceSetsTheCopyBeside)
{
    Panel p;
    MessageRecorder messages;
    // With connect on, the read slots only collect letters; no atoms appear until a build command.
    p.panel.setNuc_connect();
    p.panel.nucReadG();
    p.panel.nucReadC();
    EXPECT_EQ(p.atom().get_natom(), 0);
    p.panel.nucBuildSingle();
    const int n = p.atom().get_natom();
    ASSERT_GT(n, 0);
    std::vector<int> types;
    for (int i = 0; i < n; ++i)
        types.push_back(p.atom().get_mmx_type(i));
    p.panel.nucBuildSingle();
    ASSERT_EQ(p.atom().get_natom(), 2 * n);
    EXPECT_TRUE(messages.messages.empty());
    // The copy must repeat the first strand bond for bond, and a bond between the two would add an
    // entry to the left-hand list.
    EXPECT_EQ(bonds_from(p.atom(), 0, n), bonds_from(p.atom(), n, n));
    double old_max = -1e9, new_min = 1e9;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(p.atom().get_mmx_type(i), types[i]);
        EXPECT_EQ(p.atom().get_mmx_type(n + i), types[i]);
        old_max = std::max(old_max, p.atom().get_coord(i).x());
        new_min = std::min(new_min, p.atom().get_coord(n + i).x());
    }
    // The whole copy lies at least 2.5 beyond the first strand along x; 1e-9 allows for rounding.
    EXPECT_GE(new_min, old_max + 2.5 - 1e-9);
    // Building leaves the sequence in place, which is why the second build could repeat it.
    EXPECT_EQ(p.panel.get_sequence(), "GC");
}

TEST(NucleicPanel, StatesOfTheControls)
{
    Panel p;
    // The pointer argument serves only to name the widget class; its value is never read. The
    // search returns the first child of that class whose text matches exactly, or null.
    auto find = [&](auto* type, const QString& text) {
        for (auto* w : p.panel.findChildren<std::remove_pointer_t<decltype(type)>*>())
            if (w->text() == text)
                return w;
        return static_cast<decltype(type)>(nullptr);
    };
    QPushButton* t = find(static_cast<QPushButton*>(nullptr), "T");
    QPushButton* u = find(static_cast<QPushButton*>(nullptr), "U");
    QRadioButton* dna = find(static_cast<QRadioButton*>(nullptr), "DNA");
    QRadioButton* rna = find(static_cast<QRadioButton*>(nullptr), "RNA");
    QRadioButton* b = find(static_cast<QRadioButton*>(nullptr), "B");
    QRadioButton* z = find(static_cast<QRadioButton*>(nullptr), "Z");
    // Found by class alone, which returns the first match: a second check box or line edit in the
    // panel could be picked up here instead.
    QCheckBox* connect = p.panel.findChild<QCheckBox*>();
    QLineEdit* line = p.panel.findChild<QLineEdit*>();
    // Stops on a widget that was not found, before any of the pointers is used.
    ASSERT_TRUE(t && u && dna && rna && b && z && connect && line);
    EXPECT_TRUE(line->isReadOnly());

    // The sugar decides which base button is usable: U for RNA and T for DNA.
    rna->click();
    EXPECT_EQ(p.panel.get_nuc_type(), 2);
    EXPECT_FALSE(t->isEnabled());
    EXPECT_TRUE(u->isEnabled());
    z->click();
    EXPECT_EQ(p.panel.get_nuc_form(), 3);
    connect->click();
    EXPECT_EQ(p.panel.get_connect(), 1);
    p.panel.nucReadA();
    EXPECT_EQ(line->text(), "A");
    connect->click();
    EXPECT_EQ(p.panel.get_connect(), 0);

    // Called after the sugar, form, sequence and connect state have been used, so it must restore
    // the defaults and not merely keep them.
    p.panel.init();
    EXPECT_TRUE(dna->isChecked());
    EXPECT_TRUE(t->isEnabled());
    EXPECT_FALSE(u->isEnabled());
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(connect->isChecked());
    EXPECT_EQ(p.panel.get_nuc_type(), 1);
    EXPECT_EQ(p.panel.get_nuc_form(), 2);
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_TRUE(p.panel.get_sequence().isEmpty());
}

TEST(NucleicPanel, ConnectCollectsLettersBuiltWithTheTypeAtBuildTime)
{
    for (int type : {1, 2}) {
        Panel p;
        p.panel.setNuc_connect();
        p.panel.nucReadA();
        p.panel.nucReadG();
        p.panel.nucReadC();
        // A, G and C were read while the panel was still on DNA, and U after the switch to RNA.
        // For type 1 the panel then goes back to DNA, so letters stored with their sugar would
        // give a wrong size.
        p.panel.setNuc_rna();
        p.panel.nucReadU();
        EXPECT_EQ(p.panel.get_sequence(), "AGCU");
        if (type == 1)
            p.panel.setNuc_dna();
        p.panel.nucBuildSingle();
        int expected = 1;
        // Codes for A, G, C, U in reading order. The expected totals are 1 + 32 + 33 + 30 + 29 =
        // 125 for DNA and 1 + 33 + 34 + 31 + 30 = 129 for RNA.
        const int codes[2][4] = {{5, 6, 7, 8}, {1, 4, 3, 8}};
        for (int code : codes[type - 1])
            expected += residue_size(code, type);
        EXPECT_EQ(p.atom().get_natom(), expected);
    }
}

// A build given fewer than two letters builds nothing and says so, in a box
// naming the command and what the sequence holds.
TEST(NucleicPanel, OneLetterSequenceBuildsNothingAndSaysSo)
{
    struct Case {
        const char* letters;
        bool twice;
        const char* says;
    };
    const Case cases[] = {{"G", false, "Build Single needs a sequence of at least two letters, and the sequence holds only G"},
                          {"", false, "Build Single needs a sequence of at least two letters, and the sequence is empty"},
                          {"", true, "Build Double needs a sequence of at least two letters, and the sequence is empty"},
                          {"A", true, "Build Double needs a sequence of at least two letters, and the sequence holds only A"}};
    for (const Case& c : cases) {
        Panel p;
        MessageRecorder messages;
        p.panel.setNuc_connect();
        if (*c.letters == 'G')
            p.panel.nucReadG();
        if (*c.letters == 'A')
            p.panel.nucReadA();
        if (c.twice)
            p.panel.nucBuildDouble();
        else
            p.panel.nucBuildSingle();
        EXPECT_EQ(p.atom().get_natom(), 0) << c.says;
        // Exactly one box, checked with ASSERT because the next lines read the first entry.
        ASSERT_EQ(messages.messages.size(), 1u) << c.says;
        EXPECT_EQ(messages.messages[0].title, "Nucleosides");
        // rfind with position 0 can match only at the start, so this tests that the text begins
        // with the expected words.
        EXPECT_EQ(messages.messages[0].text.rfind(c.says, 0), 0u) << messages.messages[0].text;
        EXPECT_NE(messages.messages[0].text.find("Nothing was built."), std::string::npos);
    }
}

TEST(NucleicPanel, NucleotideGoesBesideAtomsPresent)
{
    Panel p;
    // With connect off, the state of a new panel, a read slot builds its nucleotide at once: 33
    // atoms for A in DNA, counting the one before P.
    p.panel.nucReadA();
    const int n = p.atom().get_natom();
    ASSERT_EQ(n, 33);
    p.panel.nucReadA();
    ASSERT_EQ(p.atom().get_natom(), 2 * n);
    double old_max = -1e9, new_min = 1e9;
    for (int i = 0; i < n; ++i) {
        old_max = std::max(old_max, p.atom().get_coord(i).x());
        new_min = std::min(new_min, p.atom().get_coord(n + i).x());
    }
    EXPECT_GE(new_min, old_max + 2.5 - 1e-9);
}

}  // namespace

namespace {

// After hydrogens are added, the MMFF94 types of a strand built beside
// another equal RDKit's.
TEST(NucleicStrand, MmffTypesAfterHaddEqualRdkits)
{
    for (int type : {1, 2}) {
        Panel p;
        p.panel.setNuc_connect();
        for (auto read : {&dlgNucleosides::nucReadA, &dlgNucleosides::nucReadC, &dlgNucleosides::nucReadG})
            (p.panel.*read)();
        // The fourth base follows the sugar. For RNA the panel is switched before U is read, and
        // it stays on RNA for the build.
        type == 1 ? p.panel.nucReadT() : (p.panel.setNuc_rna(), p.panel.nucReadU());
        if (type == 1)
            p.panel.setNuc_dna();
        p.panel.nucBuildSingle();
        // The second build sets a copy beside the first, so the types are compared with another
        // strand present.
        p.panel.nucBuildSingle();
        // Hydrogens come first and typing second, so that the added atoms are typed too and the
        // file is written from the finished model.
        p.atom().hadd();
        p.atom().atomtyper->type();
        QTemporaryDir dir;
        const std::string path = dir.filePath("strand.sdf").toStdString();
        write_sd_record(*p.model, path, false);
        const Oracle o = run_template_check({"mmff", path});
        if (o.status == 77)
            GTEST_SKIP() << "RDKit is not installed";
        ASSERT_EQ(o.status, 0) << o.output;
        std::istringstream lines(o.output);
        int record = 0, atom = 0, mmff = 0, compared = 0;
        while (lines >> record >> atom >> mmff) {
            // Atoms that RDKit lists beyond the model's own have no counterpart here. The count
            // after the loop makes sure that every atom of the model was compared.
            if (atom >= p.atom().get_natom())
                continue;
            EXPECT_EQ(p.atom().get_mmff_type(atom), mmff) << "type " << type << " atom " << atom;
            ++compared;
        }
        EXPECT_EQ(compared, p.atom().get_natom());
    }
}

}  // namespace

namespace {

// The closest two hydrogens of the model three or more bonds apart.
double closest_hydrogen_pair(const Atom& m)
{
    // Returned unchanged when there is no such pair, so a caller should first make sure that the
    // model has atoms.
    double closest = 1e9;
    for (int a = 0; a < m.get_natom(); ++a) {
        if (m.get_atomnum(a) != 1)
            continue;
        // Two hydrogens on one atom are two bonds apart and naturally close; leaving them out
        // keeps them from hiding a real contact.
        const std::set<int> near = within_two_bonds(m, a);
        for (int b = a + 1; b < m.get_natom(); ++b)
            if (m.get_atomnum(b) == 1 && !near.count(b))
                closest = std::min(closest, dist(m, a, b));
    }
    return closest;
}

}  // namespace

// Single strands in every form, DNA and RNA, hold no two hydrogens closer
// than 1.5 A and say nothing; a Z form of a sequence that does not alternate
// purines and pyrimidines is refused with a box, as for the double strand
// (two purines in a row put heavy atoms 1.6 A apart). The B-form templates
// once put H1' 1.28 A from H2'' and a 2'-hydroxyl hydrogen 1.34 A from the
// next residue.
TEST(NucleicStrand, SingleStrandsHoldNoHydrogensCloserThan15)
{
    const char* sequences[] = {"ACGTACGTAC", "AAAAAA", "TTTTTT", "GCGCGC", "CATGCA", "GGGCCC"};
    double worst = 1e9;
    for (int type : {1, 2})
        for (int form : {1, 2, 3})
            for (const char* letters : sequences) {
                std::string sequence = letters;
                // The same sequences serve for RNA with U in place of T, so TTTTTT becomes UUUUUU.
                if (type == 2)
                    std::replace(sequence.begin(), sequence.end(), 'T', 'U');
                SCOPED_TRACE(sequence + " type " + std::to_string(type) + " form " + std::to_string(form));
                MessageRecorder boxes;
                Panel p;
                p.panel.builder.build_single_strand(sequence, type, form);
                // True when each neighbouring pair has one purine (A or G) and one pyrimidine.
                // CATGCA alternates throughout; GGGCCC fails at its second letter.
                bool alternating = true;
                for (std::size_t i = 1; i < sequence.size(); ++i)
                    alternating = alternating && (std::string("AG").find(sequence[i]) == std::string::npos) !=
                                                     (std::string("AG").find(sequence[i - 1]) == std::string::npos);
                if (form == 3 && !alternating) {
                    EXPECT_EQ(p.atom().get_natom(), 0);
                    ASSERT_EQ(boxes.messages.size(), 1u);
                    EXPECT_NE(boxes.messages[0].text.find("alternating purine and pyrimidine"), std::string::npos);
                    // A refused strand has no atoms, so the distance checks below do not apply to
                    // it.
                    continue;
                }
                // The streamed text is evaluated only on failure, when there is at least one
                // message, so front() is never called on an empty list.
                EXPECT_TRUE(boxes.messages.empty()) << boxes.messages.front().text;
                ASSERT_GT(p.atom().get_natom(), 0);
                const double closest = closest_hydrogen_pair(p.atom());
                EXPECT_GE(closest, 1.5);
                worst = std::min(worst, closest);
            }
    // Printed for information; the limit itself is enforced for each strand above.
    std::cout << "[ closest  ] two hydrogens in a single strand: " << worst << " A\n";
}
