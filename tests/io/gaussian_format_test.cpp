// Gaussian input files: the job lines around the geometry exactly as the
// settings ask, Cartesian and Z-matrix geometry whose fields never run
// together and whose references Gaussian can use, the reader's forms and
// faults, round trips of real molecules, and Open Babel as a second reader
// and writer of the same files.

#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/support/note_capture.h"
#include "tests/support/message_recorder.h"

#include "model/atom.h"
#include "model/elements.h"

#include <Eigen/Dense>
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
// Radians per degree, for the trigonometric functions.
const double DEG = M_PI / 180.0;

// Water with its hydrogens 0.957 A from the oxygen at 104.5 degrees.
std::unique_ptr<TestModel> water()
{
    // The oxygen sits at the origin and the first hydrogen on the x axis, so the second lands at
    // (-0.239614, 0.926517, 0), the numbers the writer tests expect as text.
    auto m = build_model({{"O", 0, 0, 0},
                          {"H", 0.957, 0, 0},
                          {"H", 0.957 * std::cos(104.5 * DEG), 0.957 * std::sin(104.5 * DEG), 0}},
                         {{0, 1}, {0, 2}});
    m->atom.set_struct_title("water");
    return m;
}

// Binary mode keeps the line ends as they are on disk, so comparisons of whole files are byte for
// byte. A file that cannot be opened gives an empty string.
std::string text_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Switches on the checkpoint, memory and processor lines. The trailing "--Edit--" is part of the
// stored text, and the writer is expected to copy it unchanged.
void all_link0(Finfo& f)
{
    f.set_chkpt(true);
    f.set_chkfile("%Chk=/tmp/w.chk");
    f.set_pmem(true);
    f.set_memText("%Mem=4GB   --Edit--");
    f.set_pproc(true);
    f.set_procText("%NProcShared=6  --Edit--");
}

using Coordinates = std::vector<Eigen::Vector3d>;

// Keeps the atom order of the model, which rmsd relies on when it pairs points by index.
Coordinates coordinates_of(const Atom& atom)
{
    Coordinates c;
    for (int i = 0; i < atom.get_natom(); ++i)
        c.push_back(atom.get_coord(i));
    return c;
}

// The rotation and the two centroids that best lay a onto b.
struct Fit {
    Eigen::Matrix3d r;
    Eigen::Vector3d ca, cb;
    // Carries a point from the frame of a to the frame of b: shift by the centroid ca, rotate,
    // then shift to cb. It works for points that were not part of the fit as well.
    Eigen::Vector3d operator()(const Eigen::Vector3d& p) const { return r * (p - ca) + cb; }
};

// Finds the least-squares rotation from the singular value decomposition of the covariance of the
// two centred sets (the Kabsch method). Point i of a is matched with point i of b, so b needs at
// least as many points as a; callers check the sizes first.
Fit best_fit(const Coordinates& a, const Coordinates& b)
{
    Fit f{Eigen::Matrix3d::Identity(), Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero()};
    for (std::size_t i = 0; i < a.size(); ++i) {
        f.ca += a[i] / double(a.size());
        f.cb += b[i] / double(b.size());
    }
    Eigen::Matrix3d h = Eigen::Matrix3d::Zero();
    for (std::size_t i = 0; i < a.size(); ++i)
        h += (a[i] - f.ca) * (b[i] - f.cb).transpose();
    Eigen::JacobiSVD<Eigen::Matrix3d> svd(h, Eigen::ComputeFullU | Eigen::ComputeFullV);
    Eigen::Matrix3d d = Eigen::Matrix3d::Identity();
    // Without this sign the result could be a reflection, and a molecule would match its mirror
    // image. Eigen sorts the singular values in descending order, so the flip falls on the
    // direction that costs least; for three points or a planar molecule that value is zero and the
    // flip costs nothing.
    d(2, 2) = (svd.matrixV() * svd.matrixU().transpose()).determinant() < 0 ? -1.0 : 1.0;
    f.r = svd.matrixV() * d * svd.matrixU().transpose();
    return f;
}

// The RMS distance of two coordinate sets after the best superposition.
double rmsd(const Coordinates& a, const Coordinates& b)
{
    // Larger than any limit used in these tests, so sets that cannot be compared fail instead of
    // passing as a perfect fit.
    if (a.size() != b.size() || a.empty())
        return 1e9;
    const Fit f = best_fit(a, b);
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (f(a[i]) - b[i]).squaredNorm();
    return std::sqrt(sum / double(a.size()));
}

// The same for a model read in another atom order whose first three atoms are
// the original's atoms `anchors`: laid on them, each read atom is paired with
// the nearest original atom of its element.
double rmsd_reordered(const Atom& read, const Atom& original, const std::vector<int>& anchors)
{
    // Works in two stages: a rough fit on three known atoms is good enough to find each atom's
    // partner, then rmsd fits all the pairs again for the final figure.
    const Coordinates a = coordinates_of(read);
    const Coordinates b = coordinates_of(original);
    if (a.size() != b.size() || a.size() < 3)
        return 1e9;
    // Three atoms that are not in line fix the whole frame. With anchors {1, 0, 2} read atom 0 is
    // laid on original atom 1, read atom 1 on original atom 0.
    const Fit f = best_fit({a[0], a[1], a[2]}, {b[anchors[0]], b[anchors[1]], b[anchors[2]]});
    Coordinates paired;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int best = -1;
        for (std::size_t j = 0; j < b.size(); ++j)
            if (original.get_atomnum(int(j)) == read.get_atomnum(int(i)) &&
                (best < 0 || (f(a[i]) - b[j]).norm() < (f(a[i]) - b[best]).norm()))
                best = int(j);
        // The original has no atom of this element, so the two models cannot be the same molecule.
        if (best < 0)
            return 1e9;
        paired.push_back(b[best]);
    }
    return rmsd(a, paired);
}

// Record n of the round-trip molecules (water, ethanol, benzene, propyne,
// the 150-atom peptide).
std::unique_ptr<FormatModel> fixture_molecule(int n)
{
    // Records count from 1, which is why the loops over the molecules run from 1 to 5. A new model
    // is built on each call, so selections and settings do not carry over.
    auto m = std::make_unique<FormatModel>();
    m->finfo->read_sdf(io_fixture("gaussian_mols.sdf").toStdString(), n);
    return m;
}

// The numbers are 1-based line numbers of the Z-matrix: the line itself, then the atoms it refers
// to for distance, angle and dihedral. A reference the line does not have stays 0.
struct ZLine {
    int line, d, a, t;
};

// The reference columns of the Z-matrix lines of a written file.
std::vector<ZLine> zmatrix_lines(const std::string& path)
{
    std::vector<ZLine> rows;
    bool in = false;
    int n = 0;
    for (const std::string& line : lines_of(path)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        // Skips everything up to the charge and multiplicity line. Only "0 1" is recognised, so a
        // file written with another charge or multiplicity would give no rows.
        if (!in) {
            in = w.size() == 2 && w[0] == "0" && w[1] == "1";
            continue;
        }
        // The matrix ends at an empty line or at the heading of the variables.
        if (w.empty() || w[0] == "Variables")
            break;
        // References and variable names alternate after the symbol: "C 99 R100 98 A100 97 D100"
        // has seven words and gives d = 99, a = 98, t = 97. The first three lines are shorter and
        // leave the later fields at 0.
        ZLine z{++n, 0, 0, 0};
        if (w.size() >= 3)
            z.d = std::stoi(w[1]);
        if (w.size() >= 5)
            z.a = std::stoi(w[3]);
        if (w.size() >= 7)
            z.t = std::stoi(w[5]);
        rows.push_back(z);
    }
    return rows;
}
}  // namespace

TEST(GaussianWriter, AllSwitchesOnCartesianWithLink1Sections)
{
    QTemporaryDir dir;
    FormatModel m(water());
    Finfo& f = *m.finfo;
    all_link0(f);
    f.set_keywords("# HF/3-21G ");
    f.set_gaussTitle("water");
    f.set_use_dftb(true);
    f.set_useLink1(true);
    // Each call appends one line to the buffer, so the order here is the order in the file.
    for (const char* line : {"--Link1--", "%Chk=/tmp/w.chk", "%Mem=4GB   --Edit--",
                             "# Method/Basis Geom=allcheck Guess=tcheck more keywords"})
        f.set_link1_buffer(line);
    f.set_useLink3(true);  // on with an empty buffer
    const std::string file = temp_path(dir, "w.gjf");
    f.write_gauss(file, &m.atom());
    // The section with an empty buffer still gets its "--Link1--" and checkpoint line. An empty
    // line separates the geometry from the parameter file line, while the first section follows
    // that line directly.
    EXPECT_EQ(text_of(file), "%Chk=/tmp/w.chk\n"
                             "%Mem=4GB   --Edit--\n"
                             "%NProcShared=6  --Edit--\n"
                             "# HF/3-21G \n"
                             "\n"
                             "water\n"
                             "\n"
                             "  0  1\n"
                             "O    0.000000    0.000000    0.000000\n"
                             "H    0.957000    0.000000    0.000000\n"
                             "H   -0.239614    0.926517    0.000000\n"
                             "\n"
                             "@GAUSS_EXEDIR:dftba.prm\n"
                             "--Link1--\n"
                             "%Chk=/tmp/w.chk\n"
                             "%Mem=4GB   --Edit--\n"
                             "# Method/Basis Geom=allcheck Guess=tcheck more keywords\n"
                             "\n"
                             "--Link1--\n"
                             "%Chk=/tmp/w.chk\n"
                             "\n");
}

TEST(GaussianWriter, WithoutCheckpointEveryBufferLineFromTheSecondIsCopied)
{
    QTemporaryDir dir;
    FormatModel m(water());
    Finfo& f = *m.finfo;
    f.set_keywords("# PM3 ");
    f.set_Charge(-1);
    f.set_Mult(2);
    f.set_useLink2(true);
    // The last buffer line is empty. It is copied as well, and the section then gets its own
    // closing empty line, so two empty lines end the file.
    for (const char* line : {"--Link1--", "%Mem=1GB", "# Method/Basis Geom=allcheck", ""})
        f.set_link2_buffer(line);
    const std::string file = temp_path(dir, "w.gjf");
    f.write_gauss(file, &m.atom());
    const std::vector<std::string> lines = lines_of(file);
    // Nine lines come before the section: keywords, empty, title, empty, charge, three atoms,
    // empty. The remaining five are the four buffer lines and the closing one, so the section
    // starts at index 9.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "# PM3 ");
    EXPECT_EQ(lines[2], "untitled ");
    EXPECT_EQ(lines[4], " -1  2");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.end()),
              std::vector<std::string>({"--Link1--", "%Mem=1GB", "# Method/Basis Geom=allcheck", "", ""}));
}

TEST(GaussianWriter, AppendStartsAtTheTitle)
{
    QTemporaryDir dir;
    FormatModel m(water());
    Finfo& f = *m.finfo;
    all_link0(f);
    f.set_keywords("# HF/3-21G ");
    const std::string file = temp_path(dir, "w.gjf");
    f.write_gauss(file, &m.atom());
    // The text has to be taken before the second write, which adds to the same file.
    const std::string first = text_of(file);
    f.set_append(true);
    f.set_gaussTitle("second");
    f.write_gauss(file, &m.atom());
    // The lines before the title are not repeated although their switches are still on. "O " first
    // occurs at the oxygen's line, so the substring is the geometry and whatever closes it.
    EXPECT_EQ(text_of(file), first + "second\n\n  0  1\n" + first.substr(first.find("O ")));
}

TEST(GaussianWriter, ZmatrixWithDftbAndLonePairsLeftOut)
{
    QTemporaryDir dir;
    FormatModel m(water());
    // Atom type 20 marks a lone pair. It is bonded to the oxygen as a fourth atom, so the writer
    // meets it both in the atom list and among the oxygen's neighbours.
    m.atom().make_typed_atom(20, Field::MMX, -0.3, -0.3, 0.8, "LP");
    m.atom().make_bond(0, 3, 1);
    Finfo& f = *m.finfo;
    f.set_keywords("# DFTBA ");
    f.set_gaussTitle("water");
    f.set_zmat(true);
    f.set_use_dftb(true);
    const std::string file = temp_path(dir, "w.gjf");
    f.write_gauss(file, &m.atom());
    EXPECT_EQ(text_of(file), "# DFTBA \n\nwater\n\n  0  1\n"
                             "  O\n"
                             "  H  1   R2\n"
                             "  H  1   R3  2   A3\n"
                             "  Variables\n"
                             "R2 = 0.957\n"
                             "R3 = 0.957\n"
                             "A3 = 104.5\n"
                             "\n"
                             "@GAUSS_EXEDIR:dftba.prm\n");
    // Leaving the lone pair out of the file must not remove it from the model.
    EXPECT_EQ(m.atom().get_natom(), 4);
    EXPECT_EQ(m.atom().get_mmx_type(3), 20);
}

TEST(GaussianWriter, FullFieldsGetABlankAndReadBack)
{
    QTemporaryDir dir;
    // A long chain far from the origin: coordinates of -1234.5, lines from
    // 100 on and names from R1000 on fill their fields.
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    for (int k = 0; k < 1005; ++k) {
        // A zigzag that stays clear of straight angles: y alternates between 0 and 0.8, z changes
        // by 0.2 after each pair, and the bonds come out near 1.53 A. The last atom is at x =
        // -1234.5 + 1.3 * 1004 = 70.7.
        atoms.push_back({"C", -1234.5 + 1.3 * k, 0.8 * (k % 2), 0.2 * ((k / 2) % 2)});
        if (k > 0)
            bonds.push_back({k - 1, k});
    }
    FormatModel m(build_model(atoms, bonds));
    const std::string cart = temp_path(dir, "c.gjf");
    m.finfo->set_keywords("#");
    m.finfo->write_gauss(cart, &m.atom());
    // Keywords, empty, title, empty and charge take indices 0 to 4, so the first atom is at 5.
    // "-1234.500000" has twelve characters and fills its field, which leaves the blank after the
    // symbol as the only separator.
    EXPECT_EQ(lines_of(cart)[5], "C -1234.500000    0.000000    0.000000");
    FormatModel back;
    back.finfo->read_gausjob(cart, 1);
    EXPECT_LT(rmsd(coordinates_of(back.atom()), coordinates_of(m.atom())), 1e-5);

    const std::string zmat = temp_path(dir, "z.gjf");
    m.finfo->set_zmat(true);
    m.finfo->write_gauss(zmat, &m.atom());
    const std::vector<std::string> lines = lines_of(zmat);
    EXPECT_EQ(lines[5 + 99], "  C 99 R100 98 A100 97 D100");
    EXPECT_EQ(lines[5 + 100], "  C 100 R101 99 A101 98 D101");
    EXPECT_EQ(lines[5 + 999], "  C 999 R1000 998 A1000 997 D1000");
    FormatModel zback;
    zback.finfo->read_gausjob(zmat, 1);
    ASSERT_EQ(zback.atom().get_natom(), 1005);
    // The limit is a thousand times wider than for the Cartesian file: each atom is placed from
    // the ones before it, so the rounding of lengths and angles adds up along the chain.
    EXPECT_LT(rmsd(coordinates_of(zback.atom()), coordinates_of(m.atom())), 1e-2);
}

TEST(GaussianWriter, UnwritableFileIsReportedAndLonePairsStay)
{
    MessageRecorder recorder;
    FormatModel m(ethenol());
    m.finfo->write_gauss("/nonexistent/dir/x.gjf", &m.atom());
    EXPECT_TRUE(recorder.saw_text("error writing file: /nonexistent/dir/x.gjf"));
    // The lone pair at index 3 has to be in place after a failed write too, not just after a
    // successful one.
    EXPECT_EQ(m.atom().get_natom(), 8);
    EXPECT_EQ(m.atom().get_mmx_type(3), 20);
}

// The index order's own choices on small models: the usual references where they
// are sound, an earlier atom where they name a later one.
TEST(GaussianZmatrix, IndexOrderReferences)
{
    QTemporaryDir dir;
    // Atom 0 takes atom 4 into its first slot; atom 3 hangs on atom 2, whose
    // parent is atom 0, so the rules offer the later atom 4 as dihedral.
    auto m = build_model({{"C", 0, 0, 0},
                          {"C", 1.5, 0, 0},
                          {"C", -0.5, 1.4, 0},
                          {"H", -1.5, 1.6, 0.5},
                          {"C", -0.5, -0.7, 1.2},
                          {"H", 2.0, 0.9, 0.3}},
                         {{0, 4}, {0, 1}, {0, 2}, {2, 3}, {1, 5}});
    FormatModel f(std::move(m));
    const std::string file = temp_path(dir, "i.gjf");
    f.finfo->set_keywords("# HF/3-21G ");
    f.finfo->set_zmat(true);
    f.finfo->write_gauss(file, &f.atom());
    // The rows hold 1-based line numbers while the atoms above are 0-based: row 3 describes atom
    // 3, and its distance reference 3 is atom 2.
    const std::vector<ZLine> rows = zmatrix_lines(file);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[2].d, 1);  // bonded to the first atom
    EXPECT_EQ(rows[2].a, 2);
    EXPECT_EQ(rows[3].d, 3);
    EXPECT_EQ(rows[3].a, 1);
    EXPECT_EQ(rows[3].t, 2);  // atom 4 (line 5) replaced by the first earlier neighbour
    EXPECT_EQ(rows[4].d, 1);  // parent atom 0: references 1, 2, 3
    EXPECT_EQ(rows[4].a, 2);
    EXPECT_EQ(rows[4].t, 3);
    FormatModel back;
    back.finfo->read_gausjob(file, 1);
    EXPECT_LT(rmsd(coordinates_of(back.atom()), coordinates_of(f.atom())), 1e-4);
}

// Every line names earlier lines only, and no dihedral frame is straight
// where a bent one exists; the files read back as the molecules.
TEST(GaussianZmatrix, RoundTripsOfRealMolecules)
{
    QTemporaryDir dir;
    const char* names[] = {"water", "ethanol", "benzene", "propyne", "peptide"};
    for (int n = 1; n <= 5; ++n) {
        for (int walk = 0; walk <= 1; ++walk) {
            std::unique_ptr<FormatModel> m = fixture_molecule(n);
            Atom& atom = m->atom();
            ASSERT_GT(atom.get_natom(), 2) << names[n - 1];
            // The selection makes the Z-matrix start from atoms 1, 0 and 2 in that order and walk
            // the bonds from there. Starting with 1 instead of 0 ensures that the file order
            // differs from the index order.
            if (walk)
                for (int k : {1, 0, 2})
                    atom.add_selatom(k);
            for (bool zmat : {false, true}) {
                const std::string file = temp_path(dir, "rt.gjf");
                m->finfo->set_keywords("# HF/3-21G ");
                m->finfo->set_zmat(zmat);
                m->finfo->write_gauss(file, &atom);
                FormatModel back;
                back.finfo->read_gausjob(file, 1);
                ASSERT_EQ(back.atom().get_natom(), atom.get_natom()) << names[n - 1];
                for (const ZLine& z : zmat ? zmatrix_lines(file) : std::vector<ZLine>()) {
                    // References that a line does not have are 0 and pass, so the first three
                    // lines need no special case.
                    EXPECT_LT(z.d, z.line);
                    EXPECT_LT(z.a, z.line);
                    EXPECT_LT(z.t, z.line);
                }
                // Cartesian fields carry six decimals and lose almost nothing, while internal
                // coordinates pass their rounding on from atom to atom.
                const double limit = zmat ? 1e-3 : 1e-5;
                // A selection changes the atom order of the Z-matrix form only; the Cartesian file
                // keeps the index order. The anchors repeat the selection, because those atoms are
                // the first three of the file.
                const double d = zmat && walk ? rmsd_reordered(back.atom(), atom, {1, 0, 2})
                                              : rmsd(coordinates_of(back.atom()), coordinates_of(atom));
                EXPECT_LT(d, limit) << names[n - 1] << (zmat ? " zmat" : " cartesian") << (walk ? " walk" : "");
            }
        }
    }
}

// In index order line n holds atom n - 1: every dihedral frame of the file
// is bent by a degree or more unless all earlier atoms lie on one line.
TEST(GaussianZmatrix, NoStraightFrameWhereABentOneExists)
{
    QTemporaryDir dir;
    for (int n = 1; n <= 5; ++n) {
        std::unique_ptr<FormatModel> m = fixture_molecule(n);
        const Atom& atom = m->atom();
        const std::string file = temp_path(dir, "frame.gjf");
        m->finfo->set_keywords("# HF/3-21G ");
        m->finfo->set_zmat(true);
        m->finfo->write_gauss(file, &m->atom());
        for (const ZLine& z : zmatrix_lines(file)) {
            // The first three lines have no dihedral and so no frame to test.
            if (z.line < 4)
                continue;
            // The angle is taken at the middle atom q. Near 0 or 180 degrees the three atoms span
            // no plane and a dihedral measured against them has no meaning.
            auto straight = [&](int p, int q, int r) {
                const double angle = atom.angljm(p, q, r);
                return angle < 1.0 || angle > 179.0;
            };
            bool all_straight = true;
            for (int k = 2; k <= z.line - 2; ++k)
                all_straight = all_straight && straight(k, 0, 1);
            if (!all_straight) {
                // The references are 1-based lines and the atoms 0-based, hence the subtraction.
                // This holds only without a selection, when the file keeps the index order.
                EXPECT_FALSE(straight(z.d - 1, z.a - 1, z.t - 1)) << n << " line " << z.line;
            }
        }
    }
}

TEST(GaussianZmatrix, WalkPlacesHeavyAtomsBeforeHydrogens)
{
    QTemporaryDir dir;
    std::unique_ptr<FormatModel> m = fixture_molecule(5);
    for (int k : {1, 0, 2})
        m->atom().add_selatom(k);
    const std::string file = temp_path(dir, "walk.gjf");
    m->finfo->set_keywords("# HF/3-21G ");
    m->finfo->set_zmat(true);
    m->finfo->write_gauss(file, &m->atom());
    FormatModel back;
    back.finfo->read_gausjob(file, 1);
    const std::vector<std::string> elements = elements_of(back.atom());
    ASSERT_EQ(elements.size(), 150u);
    // The first three places belong to the selected atoms whatever their element, so the search
    // for the first hydrogen starts behind them.
    std::size_t first_h = 3;
    while (first_h < elements.size() && elements[first_h] != "H")
        ++first_h;
    for (std::size_t k = first_h; k < elements.size(); ++k)
        EXPECT_EQ(elements[k], "H") << k;
    // Makes sure that a long run of heavy atoms was really there; otherwise the loop above could
    // pass with few or none placed before the hydrogens.
    EXPECT_GT(first_h, 50u);
}

TEST(GaussianZmatrix, AtomsTheWalkCannotReachMakeTheFileCartesian)
{
    QTemporaryDir dir;
    MessageRecorder recorder;
    // Two water molecules 5 A apart with no bond between them. A walk along bonds from the first
    // molecule ends after its three atoms.
    auto two = build_model({{"O", 0, 0, 0}, {"H", 0.96, 0, 0}, {"H", -0.24, 0.93, 0},
                            {"O", 5, 0, 0}, {"H", 5.96, 0, 0}, {"H", 4.76, 0.93, 0}},
                           {{0, 1}, {0, 2}, {3, 4}, {3, 5}});
    FormatModel m(std::move(two));
    for (int k : {0, 1, 2})
        m.atom().add_selatom(k);
    const std::string file = temp_path(dir, "two.gjf");
    m.finfo->set_keywords("# HF/3-21G ");
    m.finfo->set_zmat(true);
    m.finfo->write_gauss(file, &m.atom());
    EXPECT_TRUE(recorder.saw_text("reaches 3 of the 6 atoms"));
    // The fallback writes all six atoms as coordinates instead of leaving out the second molecule;
    // the first atom line shows the change of form.
    EXPECT_EQ(lines_of(file)[5], "O    0.000000    0.000000    0.000000");
    // Without a selection the index order reaches every atom.
    m.atom().clear_selatom();
    // The Z-matrix setting is still on. Index order may refer to atoms that are not bonded, so the
    // gap between the molecules is no obstacle.
    m.finfo->write_gauss(file, &m.atom());
    FormatModel back;
    back.finfo->read_gausjob(file, 1);
    EXPECT_LT(rmsd(coordinates_of(back.atom()), coordinates_of(m.atom())), 1e-4);
}

namespace {
// Exercises the parts that come before a geometry: a link 0 line, a comment, a route over two
// lines and a title over two lines. A reader that expected one line for either would lose its
// place before the charge line.
const std::string HEAD = "%chk=a.chk\n! a comment\n# HF/3-21G\n Opt\n\ntitle\nmore title\n\n0 1\n";

// One input text and what reading it should give. An empty element list means that the file must
// leave no atoms in the model.
struct ReadCase {
    const char* name;
    std::string text;
    std::vector<std::string> elements;
    // Coordinates of atoms 1 and 2 (0-based), relative to atom 0, where they matter.
    double r01;      // distance 0-1, 0 to skip
    double a201;     // angle 2-0-1, 0 to skip
    int bonds;       // bonds perceived, -1 to skip
    const char* message;  // a fragment of the box shown, "" for none
};

double distance(const Atom& a, int i, int j) { return (a.get_coord(i) - a.get_coord(j)).norm(); }
}  // namespace

TEST(GaussianReader, FormsAndFaults)
{
    const std::string water_z = "O\nH 1 0.96\nH 1 0.96 2 104.5\n";
    // Several cases turn on small distinctions. A number before the coordinates or a second one
    // after a symbol is a freeze code, not x. Dummy atoms are dropped from the model but still
    // count as lines, so "H 2" after "X" and "O" refers to the oxygen. "-D" uses the variable with
    // its sign reversed. A "Variables" heading after "--Link1--" belongs to the next job and must
    // not turn the first geometry into a Z-matrix.
    const ReadCase cases[] = {
        {"cartesian", HEAD + "O 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n\n", {"O", "H", "H"}, 0.96, 0, 2, ""},
        {"crlf", "#\r\n\r\nt\r\n\r\n0 1\r\nO 0 0 0\r\nH 0.96 0 0\r\n\r\n", {"O", "H"}, 0.96, 0, 1, ""},
        {"freeze code", HEAD + "O 0 0 0 0\nH -1 0.96 0 0\n\n", {"O", "H"}, 0.96, 0, 1, ""},
        {"no empty line at the end", HEAD + "O 0 0 0\nH 0.96 0 0", {"O", "H"}, 0.96, 0, 1, ""},
        {"labels and numbers", HEAD + "O1 0 0 0\n1 0.96 0 0\nH(Iso=2) -0.24 0.93 0\nCL2 0 0 3\nXe 0 4 0\n\n",
         {"O", "H", "H", "Cl", "Xe"}, 0.96, 0, -1, ""},
        {"dummy and ghost", HEAD + "O 0 0 0\nX 5 5 5\nBq 6 6 6\nH 0.96 0 0\n\n", {"O", "H"}, 0.96, 0, 1, ""},
        {"unknown symbol", HEAD + "O 0 0 0\nQq 1 1 1\nH 0.96 0 0\n\n", {"O", "H"}, 0.96, 0, 1,
         "the first \"Qq\""},
        {"zmatrix inline", HEAD + water_z + "\n", {"O", "H", "H"}, 0.96, 104.5, 2, ""},
        {"variables forms", HEAD + "O\nH 1 R2\nH 1 R3 2 A3\nVariables:\nR2=0.96\nR3 = 0.96\nA3 104.5\n\n",
         {"O", "H", "H"}, 0.96, 104.5, 2, ""},
        {"variables after an empty line", HEAD + "O\nH 1 r2\nH 1 r2 2 a3\n\nr2 0.96\na3 104.5\n\n",
         {"O", "H", "H"}, 0.96, 104.5, 2, ""},
        {"exponent numbers", HEAD + "O\nH 1 9.6E-1\nH 1 0.96 2 1.045e2\n\n", {"O", "H", "H"}, 0.96, 104.5, 2, ""},
        {"label references",
         HEAD + "O1\nH2 O1 0.96\nH3 o1 0.96 H2 104.5\nC4 O1 1.43 H2 109.0 H3 -120.0\n\n",
         {"O", "H", "H", "C"}, 0.96, 104.5, -1, ""},
        {"negated dihedral", HEAD + "O\nH 1 0.96\nH 1 0.96 2 104.5\nC 1 1.4 2 109 3 -D\nVariables\nD 120\n",
         {"O", "H", "H", "C"}, 0.96, 104.5, -1, ""},
        {"dummy references",
         HEAD + "X\nO 1 1.0\nH 2 0.96 1 90.0\nH 2 0.96 3 104.5 1 180.0\n\n", {"O", "H", "H"}, 0, 0, 2, ""},
        {"single entry", HEAD + "Ne\n\n", {"Ne"}, 0, 0, 0, ""},
        {"missing variable", HEAD + "O\nH 1 R2\nH 1 R3 2 A3\nVariables\nR2 0.96\nA3 104.5\n", {}, 0, 0, -1,
         "The variable R3 of Z-matrix line 3 has no value"},
        {"later reference", HEAD + "O\nH 1 0.96\nH 4 0.96 2 104.5\nC 1 1.4 2 109 3 120\n\n", {}, 0, 0, -1,
         "Row 3 of the Z-matrix"},
        {"unresolved label", HEAD + "O\nH O 0.96\nH Q 0.96 2 104.5\n\n", {}, 0, 0, -1, "Row 3 of the Z-matrix"},
        {"variables in a later job", HEAD + "O 0 0 0\nH 0.96 0 0\n\n--Link1--\n# HF\n\nt\n\n0 1\nO\n"
                                            "H 1 R\nVariables\nR 1.0\n\n",
         {"O", "H"}, 0.96, 0, 1, ""},
        {"ends inside the title", "# HF\n\ntitle only", {}, 0, 0, -1, ""},
        {"no route line", "O 0 0 0\n", {}, 0, 0, -1, ""},
    };
    QTemporaryDir dir;
    for (const ReadCase& c : cases) {
        // Both are new for each case: the reader adds to the atoms already present, and a box from
        // one case must not count for the next.
        MessageRecorder recorder;
        FormatModel m;
        const std::string file = temp_file(dir, "case.gjf", c.text);
        m.finfo->read_gausjob(file, 1);
        const Atom& a = m.atom();
        EXPECT_EQ(elements_of(a), c.elements) << c.name;
        // A wrong atom count has already been reported above; the check on it here keeps the
        // distance from indexing atoms that do not exist.
        if (c.r01 > 0 && a.get_natom() >= 2) {
            EXPECT_NEAR(distance(a, 0, 1), c.r01, 1e-6) << c.name;
        }
        if (c.a201 > 0 && a.get_natom() >= 3) {
            EXPECT_NEAR(a.angljm(2, 0, 1), c.a201, 1e-4) << c.name;
        }
        // Each bond is counted from both of its ends. Water gives 2 + 1 + 1 = 4 attachments, which
        // is 2 bonds.
        if (c.bonds >= 0) {
            int count = 0;
            for (int i = 0; i < a.get_natom(); ++i)
                count += a.count_attachments(i);
            EXPECT_EQ(count / 2, c.bonds) << c.name;
        }
        if (std::string(c.message).empty()) {
            // The streamed text is evaluated only when the check fails, and then there is at least
            // one message to index.
            EXPECT_TRUE(recorder.messages.empty()) << c.name << ": " << recorder.messages[0].text;
        } else {
            EXPECT_TRUE(recorder.saw_text(c.message)) << c.name;
        }
    }
}

TEST(GaussianReader, BadVariableLineAndMissingFileOnStandardOutput)
{
    QTemporaryDir dir;
    const std::string file =
        temp_file(dir, "v.gjf", HEAD + "O\nH 1 R2\nH 1 R2 2 A3\nVariables\nR2=0.96\nA3 = 104.5 extra\n");
    FormatModel m;
    MessageRecorder recorder;
    NoteCapture out;
    m.finfo->read_gausjob(file, 1);
    // The reader turns "=" into a blank before it splits the line, so the reported text has three
    // blanks between "A3" and the value.
    EXPECT_NE(out.text().find("did not find two items on variable line A3   104.5 extra"), std::string::npos);
    EXPECT_EQ(m.atom().get_natom(), 0);  // A3 never got its value
    // The capture is still running and keeps the earlier note, so the last check searches the text
    // of both reads.
    m.finfo->read_gausjob(temp_path(dir, "absent.gjf"), 1);
    EXPECT_NE(out.text().find("Error Opening Gaussian Job file"), std::string::npos);
}

TEST(GaussianReader, OldAtomsKeepTheirBonds)
{
    QTemporaryDir dir;
    const std::string file = temp_file(dir, "z.gjf", HEAD + "O\nH 1 0.96\nH 1 0.96 2 104.5\n\n");
    // The carbons are 5 A apart, too far for a bond to be perceived from distance. If the reader
    // worked out the bonds of the whole model again, this double bond would be lost.
    FormatModel m(build_model({{"C", 0, 0, 0}, {"C", 5, 0, 0}}, {{0, 1, 2}}));
    m.finfo->read_gausjob(file, 1);
    ASSERT_EQ(m.atom().get_natom(), 5);
    EXPECT_EQ(m.atom().bond_order(0, 1), 2);
    // The new oxygen is atom 2, behind the two old ones. Its two hydrogens show that the
    // references of the file, which count from 1, were shifted past the atoms already there.
    EXPECT_EQ(m.atom().count_attachments(2), 2);
}

namespace {
// Runs Open Babel with the arguments; false when it is not installed or fails.
bool obabel(const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable("obabel");
    if (program.isEmpty())
        return false;
    QProcess run;
    // The arguments go to the program as a list without a shell, so paths with blanks need no
    // quoting.
    run.start(program, arguments);
    // Waits up to 60 seconds. A program that does not start, takes longer, crashes or ends with a
    // nonzero code counts as a failure.
    return run.waitForFinished(60000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

// Lets a test skip itself when the program is absent, which obabel alone could not tell from a
// failed run.
bool have_obabel() { return !QStandardPaths::findExecutable("obabel").isEmpty(); }

// The coordinates of an XYZ file that Open Babel wrote.
Coordinates xyz_coordinates(const std::string& path)
{
    const std::vector<std::string> lines = lines_of(path);
    Coordinates c;
    // An XYZ file starts with the atom count and a title line, so the atoms begin at index 2.
    // Lines without a symbol and three numbers, such as an empty last one, are passed over.
    for (std::size_t k = 2; k < lines.size(); ++k) {
        std::istringstream in(lines[k]);
        std::string symbol;
        Eigen::Vector3d p;
        if (in >> symbol >> p.x() >> p.y() >> p.z())
            c.push_back(p);
    }
    return c;
}
}  // namespace

// Open Babel reads our Z-matrix files (index order and walk) as the same
// geometry we read from them, and in index order as the molecule written.
TEST(GaussianOpenBabel, ReadsOurZmatrixFilesAsOurGeometry)
{
    if (!have_obabel())
        GTEST_SKIP() << "Open Babel is not installed";
    QTemporaryDir dir;
    for (int n = 1; n <= 5; ++n) {
        for (int walk = 0; walk <= 1; ++walk) {
            std::unique_ptr<FormatModel> m = fixture_molecule(n);
            if (walk)
                for (int k : {1, 0, 2})
                    m->atom().add_selatom(k);
            const std::string file = temp_path(dir, "ours.gjf");
            const std::string xyz = temp_path(dir, "theirs.xyz");
            m->finfo->set_keywords("# HF/3-21G ");
            m->finfo->set_zmat(true);
            m->finfo->write_gauss(file, &m->atom());
            // Fatal, because without a new output file the comparison below would use missing
            // coordinates or those of the previous molecule.
            ASSERT_TRUE(obabel({"-igzmat", QString::fromStdString(file), "-oxyz", "-O",
                                QString::fromStdString(xyz)}));
            FormatModel ours;
            ours.finfo->read_gausjob(file, 1);
            const Coordinates theirs = xyz_coordinates(xyz);
            // Both sides read the same file, so the atoms are in the same order even after a walk
            // and rmsd can pair them by index. The rounding is the same for both, which allows a
            // tighter limit than the comparison with the source.
            EXPECT_LT(rmsd(theirs, coordinates_of(ours.atom())), 1e-4) << n << " walk " << walk;
            if (!walk) {
                // After a walk the file order differs from the model's, so pairing by index would
                // compare different atoms.
                EXPECT_LT(rmsd(theirs, coordinates_of(m->atom())), 1e-3) << n;
            }
        }
    }
}

// Open Babel's Z-matrix files (lower-case names, "Variables:", values with
// four and two decimals) and Cartesian input files read as Open Babel reads them.
TEST(GaussianOpenBabel, WeReadItsZmatrixAndCartesianFiles)
{
    if (!have_obabel())
        GTEST_SKIP() << "Open Babel is not installed";
    QTemporaryDir dir;
    const QString sdf = io_fixture("gaussian_mols.sdf");
    for (int n = 1; n <= 5; ++n) {
        const QString record = QString::number(n);
        const std::string zmat = temp_path(dir, "theirs.gzmat");
        const std::string xyz = temp_path(dir, "theirs.xyz");
        const std::string gjf = temp_path(dir, "theirs.gjf");
        // The same number as first and last record picks out one molecule of the file.
        ASSERT_TRUE(obabel({"-isdf", sdf, "-f", record, "-l", record, "-ogzmat", "-O", QString::fromStdString(zmat)}));
        // Open Babel reads its own Z-matrix back, so the reference carries the same rounded values
        // as our reading. Measured against the source molecule, the few decimals of the file would
        // show up as an error of ours.
        ASSERT_TRUE(obabel({"-igzmat", QString::fromStdString(zmat), "-oxyz", "-O", QString::fromStdString(xyz)}));
        ASSERT_TRUE(obabel({"-isdf", sdf, "-f", record, "-l", record, "-ogjf", "-O", QString::fromStdString(gjf)}));
        FormatModel fromz, fromgjf;
        fromz.finfo->read_gausjob(zmat, 1);
        fromgjf.finfo->read_gausjob(gjf, 1);
        const Coordinates theirs = xyz_coordinates(xyz);
        // Has to come before the fit, which indexes both sets by the size of the first.
        ASSERT_EQ(fromz.atom().get_natom(), int(theirs.size())) << n;
        const Coordinates ours = coordinates_of(fromz.atom());
        const Fit fit = best_fit(ours, theirs);
        // The largest single deviation, stricter than an RMS value: one misplaced atom in a
        // molecule of 150 cannot hide in the average.
        double worst = 0.0;
        for (std::size_t i = 0; i < ours.size(); ++i)
            worst = std::max(worst, (fit(ours[i]) - theirs[i]).norm());
        EXPECT_LT(worst, 1e-4) << n;
        // The Cartesian file has no chain of references to build up errors, so it is compared with
        // the source molecule directly, elements as well as positions.
        std::unique_ptr<FormatModel> source = fixture_molecule(n);
        EXPECT_EQ(elements_of(fromgjf.atom()), elements_of(source->atom())) << n;
        EXPECT_LT(rmsd(coordinates_of(fromgjf.atom()), coordinates_of(source->atom())), 1e-4) << n;
    }
}
