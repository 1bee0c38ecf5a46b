// MOPAC inputs written and read back, archives and auxiliary files, and
// Debian's MOPAC running our inputs: its results read through our readers
// agree with its own listing.

#include "tests/io/format_fixture.h"
#include "tests/io/qm_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/note_capture.h"
#include "tests/support/refdata.h"

#include "model/atom.h"
#include "model/freqdata.h"
#include "model/orbdata.h"

#include <Eigen/Dense>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Reads in binary so that line ends reach the golden comparisons byte for byte. A file that can't
// be opened gives an empty string and no error, so a missing output shows up as a failed
// comparison or count.
std::string text_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One test molecule. A nonzero charge doesn't go into the model itself: the run test turns it into
// a CHARGE= keyword and later checks the summed atomic charges against it.
struct Molecule {
    const char* name;
    std::vector<ModelAtom> atoms;
    int charge;
};

// Tests pick entries by position: 0 is the water of the golden file, 2 the formaldehyde of the
// internal layout, and 0 to 2 the conformer jobs. New molecules therefore belong at the end. The
// list is static, so the returned reference stays valid.
const std::vector<Molecule>& molecules()
{
    static const std::vector<Molecule> list = {
        {"water", {{"O", 0, 0, 0}, {"H", 0.957, 0, 0}, {"H", -0.239614, 0.926517, 0}}, 0},
        {"methane",
         {{"C", 0, 0, 0}, {"H", 0.629, 0.629, 0.629}, {"H", -0.629, -0.629, 0.629}, {"H", -0.629, 0.629, -0.629},
          {"H", 0.629, -0.629, -0.629}},
         0},
        {"formaldehyde", {{"C", 0, 0, 0}, {"O", 1.21, 0, 0}, {"H", -0.55, 0.94, 0}, {"H", -0.55, -0.94, 0}}, 0},
        {"benzene",
         {{"C", 1.39, 0, 0},        {"C", 0.695, 1.2038, 0},  {"C", -0.695, 1.2038, 0}, {"C", -1.39, 0, 0},
          {"C", -0.695, -1.2038, 0}, {"C", 0.695, -1.2038, 0}, {"H", 2.47, 0, 0},        {"H", 1.235, 2.139, 0},
          {"H", -1.235, 2.139, 0},   {"H", -2.47, 0, 0},       {"H", -1.235, -2.139, 0}, {"H", 1.235, -2.139, 0}},
         0},
        {"hydroxide", {{"O", 0, 0, 0}, {"H", 0.97, 0, 0}}, -1},
    };
    return list;
}

// Every model written here in the internal layout comes through this function and its mopaco call
// over all atoms. The one model built without it is written as Cartesian only.
std::unique_ptr<TestModel> built(const Molecule& m)
{
    auto model = build_model(m.atoms);
    model->atom.mopaco(0, model->atom.get_natom());
    return model;
}

// Interatomic distances: the same for two placements of one molecule.
std::vector<double> distances(const Atom& a)
{
    // Each pair is taken once, so n atoms give n(n-1)/2 values: 3 for water, 66 for benzene.
    std::vector<double> d;
    for (int i = 0; i < a.get_natom(); ++i)
        for (int j = i + 1; j < a.get_natom(); ++j)
            d.push_back(a.distjm(i, j));
    // Sorted, so that a file written in another atom order compares too.
    std::sort(d.begin(), d.end());
    return d;
}

// Equal atom counts are asserted first because they make both distance lists equally long, which
// the indexing below relies on. The assertion leaves only this helper; the calling test goes on.
// Sorted distances ignore position, rotation and mirror image, so they suit files that store
// internal coordinates.
void expect_same_shape(const Atom& a, const Atom& b, double tolerance)
{
    ASSERT_EQ(a.get_natom(), b.get_natom());
    const std::vector<double> da = distances(a), db = distances(b);
    for (std::size_t k = 0; k < da.size(); ++k)
        EXPECT_NEAR(da[k], db[k], tolerance) << k;
}
}  // namespace

TEST(MopacWriter, CartesianWaterGoldenWithForceJob)
{
    QTemporaryDir dir;
    FormatModel m(built(molecules()[0]));
    const std::string file = dir.filePath("w.mop").toStdString();
    m.finfo->write_mopac(file, &m.atom(), "PM7 AUX", "PM7 oldgeo FORCE  AUX", "water", true);
    // The whole text is compared, blanks included, because the blank lines separate the geometry
    // from the keyword line of the second job. In the Cartesian layout all three coordinates of
    // each atom carry the flag 1, the first atom's too.
    EXPECT_EQ(text_of(file), "PM7 AUX\nwater\n\n"
                             " O    0.000000  1    0.000000  1    0.000000  1  99  0  0 \n"
                             " H    0.957000  1    0.000000  1    0.000000  1   0  0  0 \n"
                             " H   -0.239614  1    0.926517  1    0.000000  1   0  0  0 \n"
                             "\n"
                             "PM7 oldgeo FORCE  AUX\n\n\n");
}

TEST(MopacWriter, InternalLayoutInModelOrderAndFullFields)
{
    QTemporaryDir dir;
    FormatModel m(built(molecules()[2]));
    const std::string file = dir.filePath("f.mop").toStdString();
    m.finfo->write_mopac(file, &m.atom(), "PM7", "", "f", false);
    // The last three columns name the atoms, counted from 1, that distance, angle and dihedral
    // refer to. Coordinates an atom can't have yet stay 0 with flag 0: the first atom has none,
    // the second a distance, the third also an angle. For the hydrogens the distance is sqrt(0.55²
    // + 0.94²) = 1.089082, and the second lies opposite the first, at a dihedral of 180.
    EXPECT_EQ(text_of(file), "PM7\nf\n\n"
                             " C    0.000000  0    0.000000  0    0.000000  0  0  0  0\n"
                             " O    1.210000  1    0.000000  0    0.000000  0  1  0  0\n"
                             " H    1.089082  1  120.332175  1    0.000000  0  1  2  0\n"
                             " H    1.089082  1  120.332175  1  180.000000  1  1  2  3\n\n");
    // A coordinate that fills its field keeps a blank before it.
    FormatModel far(build_model({{"C", -1000.5, 0, 0}, {"H", 0, 0, 0}}));
    // The number field is 12 characters wide and -1000.500000 takes all 12, so without an extra
    // blank it would run into the element symbol.
    far.finfo->write_mopac(file, &far.atom(), "PM7", "", "f", true);
    EXPECT_NE(text_of(file).find(" C -1000.500000  1"), std::string::npos);
}

TEST(MopacReaders, BothLayoutsReadBackAndTraversalFromSelection)
{
    QTemporaryDir dir;
    for (const Molecule& mol : molecules())
        for (bool cartesian : {true, false})
            for (bool selected : {false, true}) {
                // A fresh model on each pass keeps the selection of one pass out of the next.
                FormatModel m(built(mol));
                // Three atoms are selected below, so hydroxide with its two atoms is written
                // unselected in both passes.
                if (selected && m.atom().get_natom() >= 3) {
                    // The selection order differs from the model order on purpose: the internal
                    // layout may then list the atoms in another order, which the sorted distances
                    // allow for.
                    for (int i : {2, 0, 1})
                        m.atom().add_selatom(i);
                }
                const std::string file = dir.filePath("r.mop").toStdString();
                m.finfo->write_mopac(file, &m.atom(), "PM7", "", "t", cartesian);
                QmModel back;
                back.finfo.read_mopac(file, 1);
                expect_same_shape(m.atom(), back.atom(), 2e-5);
                // Only the Cartesian layout keeps position and atom order, so only there can x be
                // compared atom by atom, with or without a selection. Six printed decimals round
                // by at most 5e-7, inside the 1e-6 allowed.
                for (int i = 0; cartesian && i < back.atom().get_natom(); ++i)
                    EXPECT_NEAR(back.atom().get_x(i), m.atom().get_x(i), 1e-6);
            }
}

TEST(MopacReaders, ArchiveOfACartesianJobAndDummiesKeepCharges)
{
    QTemporaryDir dir;
    const std::string arc = dir.filePath("w.arc").toStdString();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the reader opens it.
    std::ofstream(arc) << "          FINAL GEOMETRY OBTAINED\n PM7\nwater\n\n"
                          "  O     0.00151965 +1   0.00179430 +1   0.00000000 +1\n"
                          "  H     0.95605110 +1  -0.00537769 +1   0.00000000 +1\n"
                          "  H    -0.24471973 +1   0.92474582 +1   0.00000000 +1\n\n";
    QmModel m;
    m.finfo.read_arcfile(arc, 1);
    ASSERT_EQ(m.atom().get_natom(), 3);
    EXPECT_NEAR(m.atom().get_x(1), 0.95605110, 1e-9);
    const std::string zmat = dir.filePath("z.arc").toStdString();
    // The XX line is a dummy atom: it takes part in the numbering of the reference columns but
    // must not become an atom of the model. The first hydrogen's reference 2 is thus the oxygen,
    // which ends up as model atom 0.
    std::ofstream(zmat) << " FINAL GEOMETRY OBTAINED\nk\nt\n\n"
                           " XX  0.0 0 0.0 0 0.0 0 0 0 0 0.0\n"
                           " O   1.0 1 0.0 0 0.0 0 1 0 0 -0.6\n"
                           " H   0.96 1 90.0 1 0.0 0 2 1 0 0.3\n"
                           " H   0.96 1 104.5 1 180.0 1 2 3 1 0.3\n\n";
    QmModel z;
    z.finfo.read_arcfile(zmat, 1);
    ASSERT_EQ(z.atom().get_natom(), 3);
    EXPECT_DOUBLE_EQ(z.atom().get_charge(0), -0.6);
    EXPECT_DOUBLE_EQ(z.atom().get_charge(2), 0.3);
    // The 0.96 bond to file atom 2 comes out between model atoms 0 and 1, which shows that the
    // references were resolved with the dummy still counted.
    EXPECT_NEAR(z.atom().distjm(0, 1), 0.96, 1e-6);
}

namespace {
// Gives an empty string when no such program is on the search path; the tests that run MOPAC then
// skip themselves.
QString mopac_program() { return QStandardPaths::findExecutable("mopac"); }

// Runs in the directory of the input, where the tests look for the results, and waits up to 120
// seconds. False means a failed start, a timeout or a crash. The exit code isn't looked at, so
// callers judge success by the files produced.
bool run_mopac(const std::string& input)
{
    QProcess p;
    p.setWorkingDirectory(QFileInfo(QString::fromStdString(input)).absolutePath());
    p.start(mopac_program(), {QString::fromStdString(input)});
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit;
}

// Collects the heats in the order they were printed, so front() belongs to the first job of the
// input. The number is taken after the equals sign, and the units behind it are ignored by stod.
std::vector<double> final_heats(const std::string& out)
{
    std::vector<double> h;
    std::istringstream in(text_of(out));
    std::string line;
    while (std::getline(in, line))
        if (line.find("FINAL HEAT OF FORMATION") != std::string::npos)
            h.push_back(std::stod(line.substr(line.find('=') + 1)));
    return h;
}

// The first overlap matrix of an aux file, from its lower triangle.
Eigen::MatrixXd overlap_of(const std::string& aux, int nao)
{
    std::istringstream in(text_of(aux));
    std::string line;
    while (std::getline(in, line) && line.find("OVERLAP_MATRIX") == std::string::npos) {
    }
    // Steps over the remark line that stands between the heading and the numbers; the extraction
    // below would stop at its first word.
    std::getline(in, line);
    Eigen::MatrixXd s(nao, nao);
    int r = 0, c = 0;
    double v = 0.0;
    // Values come row by row up to the diagonal, (0,0), (1,0), (1,1), (2,0) and so on, and each is
    // mirrored across it. Line breaks don't matter to the extraction, and nao = 3 takes 6 values.
    while (r < nao && in >> v) {
        s(r, c) = s(c, r) = v;
        // The column has passed the diagonal once it exceeds the row: after (1,1) it becomes 2, so
        // reading goes on at (2,0).
        if (++c > r) {
            ++r;
            c = 0;
        }
    }
    return s;
}

int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches would count too.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
}  // namespace

// The 119-atom fatty acid of tools/make_mopac_fixtures.py.
Molecule fatty_acid()
{
    Molecule m{"fatty_acid", {}, 0};
    std::ifstream in(test_data_dir() + "/io/mopac/fatty_acid.xyz");
    int n = 0;
    std::string line;
    in >> n;
    // The first call only finishes the line that held the atom count; the second drops the title
    // line, so that extraction starts at the first atom.
    std::getline(in, line);
    std::getline(in, line);
    for (int i = 0; i < n; ++i) {
        ModelAtom a;
        in >> a.symbol >> a.x >> a.y >> a.z;
        m.atoms.push_back(a);
    }
    return m;
}

TEST(MopacRuns, AuxResultsAgreeWithTheListing)
{
    if (mopac_program().isEmpty())
        GTEST_SKIP() << "mopac not installed";
    QTemporaryDir dir;
    // A copy, because the list is shared by all tests and the large molecule is wanted only here.
    std::vector<Molecule> all = molecules();
    all.push_back(fatty_acid());
    for (const Molecule& mol : all)
        for (bool cartesian : {true, false}) {
            SCOPED_TRACE(std::string(mol.name) + (cartesian ? " cartesian" : " internal"));
            FormatModel m(built(mol));
            // The suffix c or i gives each layout its own set of result files, so leftovers of one
            // run can't pass for results of the other.
            const std::string input = dir.filePath(QString(mol.name) + (cartesian ? "c" : "i") + ".mop").toStdString();
            // The large molecule is not optimised, so that MOPAC's echo of
            // our geometry can be compared with the model.
            const bool large = mol.atoms.size() > 100;
            std::string key1 = large ? "PM7 1SCF AUX LARGE VECTORS" : "PM7 AUX LARGE VECTORS PRECISE";
            if (mol.charge != 0)
                key1 += " CHARGE= " + std::to_string(mol.charge);
            m.finfo->write_mopac(input, &m.atom(), key1, large ? "" : "PM7 oldgeo FORCE  AUX", "mopac test",
                                 cartesian);
            ASSERT_TRUE(run_mopac(input));
            // Takes off the four characters of ".mop"; the .out, .aux and .arc files are found
            // under the same stem.
            const std::string stem = input.substr(0, input.size() - 4);
            const std::vector<double> heats = final_heats(stem + ".out");
            ASSERT_FALSE(heats.empty());

            // Recording starts before the first read, so the check at the end of the pass covers
            // the aux file, the archive and the force job together.
            MessageRecorder boxes;
            QmModel aux;
            aux.finfo.read_auxfile(stem + ".aux", 1);
            // The aux file prints six significant digits: half a unit of the last.
            EXPECT_NEAR(aux.panel[Finfo::PANEL_HEAT_FORMATION], heats.front(), 1e-4 + 2e-6 * std::fabs(heats.front()));
            EXPECT_EQ(aux.atom().get_struct_title(), "mopac test");
            const int n = aux.atom().get_natom();
            ASSERT_EQ(n, static_cast<int>(mol.atoms.size()));
            double q = 0.0;
            for (int i = 0; i < n; ++i)
                q += aux.atom().get_charge(i);
            // The printed charges are rounded one by one and the errors add up over the atoms,
            // hence the loose tolerance.
            EXPECT_NEAR(q, mol.charge, 1e-3);

            // The archive's geometry is the aux file's.
            QmModel arc;
            arc.finfo.read_arcfile(stem + ".arc", 1);
            expect_same_shape(aux.atom(), arc.atom(), 2e-4);
            if (large)
                expect_same_shape(m.atom(), arc.atom(), 1e-3);

            // Four functions on each heavy atom, one on each hydrogen, and
            // orbitals orthonormal over the overlapping functions.
            const OrbData& o = aux.orbdata;
            // Water gives 4 + 1 + 1 = 6, benzene 6 * 4 + 6 = 30. The same number is then expected
            // of the functions and of the orbitals, since the job asks for the full set.
            int nao = 0;
            for (const ModelAtom& a : mol.atoms)
                nao += std::string(a.symbol) == "H" ? 1 : 4;
            ASSERT_EQ(o.get_nslater(), nao);
            // The total alone would not notice functions put on the wrong atom, so they are also
            // counted atom by atom.
            std::vector<int> per_atom(n, 0);
            for (int g = 0; g < nao; ++g)
                ++per_atom[o.get_slater(g).atom];
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(per_atom[i], aux.atom().get_atomnum(i) == 1 ? 1 : 4) << i;
            ASSERT_EQ(o.get_norb(), nao);
            EXPECT_TRUE(aux.calls[Finfo::PANEL_MO] > 0);
            const Eigen::MatrixXd s = overlap_of(stem + ".aux", nao);
            Eigen::MatrixXd x(nao, nao);
            for (int r = 0; r < nao; ++r)
                for (int c = 0; c < nao; ++c)
                    x(r, c) = o.get_coef(r, c);
            EXPECT_LT((x * s * x.transpose() - Eigen::MatrixXd::Identity(nao, nao)).cwiseAbs().maxCoeff(), 1e-3);

            // The large input was written with an empty second keyword line, so there is no force
            // job to read as structure 2.
            if (large)
                continue;
            // The force job as structure 2: 3N frequencies.
            QmModel force;
            force.finfo.read_auxfile(stem + ".aux", 2);
            // All 3N modes are expected, translations and rotations included: 9 for water.
            EXPECT_EQ(force.freqdata.get_nvib(), 3 * n);
            EXPECT_TRUE(boxes.messages.empty());
        }
}

TEST(MopacRuns, ThreeConformersWithForceRunEveryJob)
{
    if (mopac_program().isEmpty())
        GTEST_SKIP() << "mopac not installed";
    QTemporaryDir dir;
    const std::string input = dir.filePath("conf.mop").toStdString();
    for (int k = 0; k < 3; ++k) {
        FormatModel m(built(molecules()[k]));
        // The first pass starts the file and the next two add to it, so one input holds three
        // molecules with two jobs each. Only the middle one is Cartesian, which also checks that
        // the layouts can follow each other.
        m.finfo->set_append(k > 0);
        m.finfo->write_mopac(input, &m.atom(), "PM7 AUX", "PM7 oldgeo FORCE  AUX", "c", k == 1);
    }
    ASSERT_TRUE(run_mopac(input));
    const std::string out = text_of(dir.filePath("conf.out").toStdString());
    // Six jobs ran but three heats are expected, one for each first job; the force jobs are
    // counted by their normal coordinate heading.
    EXPECT_EQ(count_of(out, "FINAL HEAT OF FORMATION"), 3);
    EXPECT_EQ(count_of(out, "NORMAL COORDINATE ANALYSIS"), 3);
    // A blank line too many or too few between jobs would make MOPAC take a title or an atom line
    // for keywords, which it reports with this word.
    EXPECT_EQ(count_of(out, "UNRECOGNIZED"), 0);
}

TEST(MopacLog, Mopac7ListingVibrationsChargesAndOrbitals)
{
    QmModel m;
    m.finfo.read_mopac_log(test_data_dir() + "/io/mopac/water_am1_mopac7.out", 1);
    ASSERT_EQ(m.atom().get_natom(), 3);
    EXPECT_NEAR(m.atom().distjm(0, 1), 0.97, 1e-9);
    EXPECT_DOUBLE_EQ(m.panel[Finfo::PANEL_HEAT_FORMATION], 150.12345);
    EXPECT_DOUBLE_EQ(m.panel[Finfo::PANEL_QM_ENERGY], -340.5);
    EXPECT_DOUBLE_EQ(m.atom().get_charge(0), -0.1);
    EXPECT_DOUBLE_EQ(m.atom().get_charge(2), 0.55);
    // Nine modes in a block of six and one of three.
    ASSERT_EQ(m.freqdata.get_nvib(), 9);
    EXPECT_DOUBLE_EQ(m.freqdata.get_frequency(0), -10.1);
    EXPECT_DOUBLE_EQ(m.freqdata.get_frequency(8), 3700.3);
    // The arguments are mode, then component. Mode 5 is the last of the first block and mode 6 the
    // first of the second, so a reader that loses its column at the block change fails here.
    EXPECT_DOUBLE_EQ(m.freqdata.get_normal_mode(5, 8), 0.68);
    EXPECT_DOUBLE_EQ(m.freqdata.get_normal_mode(6, 0), 0.70);
    EXPECT_DOUBLE_EQ(m.freqdata.get_normal_mode(8, 8), 0.98);
    EXPECT_DOUBLE_EQ(m.freqdata.get_intensity(1), 1.2609);
    // AM1 (code 1) exponents, and the cation has one electron fewer than 8.
    const OrbData& o = m.orbdata;
    EXPECT_EQ(o.get_norb(), 6);
    EXPECT_EQ(o.get_nelec(), 7);
    EXPECT_DOUBLE_EQ(o.get_energy(0), -40.1);
    EXPECT_DOUBLE_EQ(o.get_coef(1, 1), 0.7);
    EXPECT_DOUBLE_EQ(o.get_coef(5, 5), -0.58);
    double zs = 0.0, zp = 0.0;
    OrbData::get_mndodata(1, 8, &zs, &zp);
    EXPECT_DOUBLE_EQ(o.get_zs(0), zs);
    // Without this check, a table lookup that left zero would agree with an exponent that was
    // never set.
    EXPECT_GT(zs, 0.0);
}

namespace {
// A two-atom aux job with an identity overlap, orbitals 2 and 3 of 3 given
// (the first of them as the set says).
std::string small_aux(const std::string& overlap_line, const std::string& first_mo = "2")
{
    // The three functions sit one on the first atom and two on the second. The overlap line goes
    // in as given, so the caller supplies its line end. Changing first_mo alters only the number
    // in the SET_OF_MOS line: two eigenvectors of three coefficients and two energies follow in
    // any case.
    return " START OF MOPAC FILE\n #       Start of Input data        #\n TITLE=\"h test\"\n"
           " HEAT_OF_FORMATION:KCAL/MOL=-0.577999D+02\n"
           " ATOM_EL[02]=\n  H  H\n"
           " AO_ATOMINDEX[03]=\n 1\n 2 2\n ATOM_SYMTYPE[03]=\n S S PX\n AO_ZETA[03]=\n 1.2 1.3 1.4\n"
           " ATOM_PQN[03]=\n 1 2 2\n ATOM_X_OPT:ANGSTROMS[06]=\n 0 0 0\n 0.74 0 0\n"
           " ATOM_CHARGES[02]=\n 0.1 -0.1\n OVERLAP_MATRIX[06]=\n # Lower half triangle only\n" +
           overlap_line +
           " SET_OF_MOS=       " + first_mo + "       3\n EIGENVECTORS[06]=\n 0 1 0\n 0 0 1\n EIGENVALUES[02]=\n -1.5 2.5\n"
           " END OF MOPAC FILE\n";
}
}  // namespace

TEST(MopacAux, PartialSetIdentityOverlapAndBadOverlap)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("s.aux").toStdString();
    std::ofstream(path) << small_aux(" 1 0 1 0 0 1\n");
    MessageRecorder boxes;
    QmModel m;
    m.atom().make_atom("C", 5, 5, 5);  // a structure kept on screen
    m.finfo.read_auxfile(path, 1);
    // The file writes -0.577999D+02, with the Fortran exponent letter D, which has to be
    // understood as a power of ten.
    EXPECT_DOUBLE_EQ(m.panel[Finfo::PANEL_HEAT_FORMATION], -57.7999);
    EXPECT_EQ(m.atom().get_struct_title(), "h test");
    // The two atoms of the file are added behind the one already there, so their charges start at
    // index 1.
    ASSERT_EQ(m.atom().get_natom(), 3);
    EXPECT_DOUBLE_EQ(m.atom().get_charge(0), 0.0);
    EXPECT_DOUBLE_EQ(m.atom().get_charge(1), 0.1);
    const OrbData& o = m.orbdata;
    EXPECT_FALSE(o.get_completeMO());
    EXPECT_EQ(o.get_nslater(), 3);
    // Function 2 is on file atom 2, counted from 1 in the file and from 0 here. The atom kept on
    // screen doesn't shift this index.
    EXPECT_EQ(o.get_slater(2).atom, 1);
    // Orbital 1 isn't in the file. Its place is kept and filled with zeros, so that orbitals 2 and
    // 3 stay at indices 1 and 2 with energies -1.5 and 2.5.
    EXPECT_DOUBLE_EQ(o.get_energy(0), 0.0);
    EXPECT_DOUBLE_EQ(o.get_energy(1), -1.5);
    EXPECT_DOUBLE_EQ(o.get_coef(0, 1), 0.0);
    EXPECT_DOUBLE_EQ(o.get_coef(1, 1), 1.0);
    EXPECT_DOUBLE_EQ(o.get_coef(2, 2), 1.0);
    EXPECT_TRUE(boxes.messages.empty());

    // An overlap that is not positive definite, or cut short: a message and
    // no orbitals.
    for (const char* bad : {" 1 2 1 0 0 1\n", " 1 0 1\n"}) {
        // The first text has an off-diagonal 2 between unit diagonals, so its leading 2 by 2
        // determinant is 1 - 4 = -3. The second has three of the six values. Either way the
        // structure itself must still be read.
        std::ofstream(path) << small_aux(bad);
        MessageRecorder refused;
        QmModel r;
        r.finfo.read_auxfile(path, 1);
        EXPECT_EQ(r.atom().get_natom(), 2);
        EXPECT_EQ(r.orbdata.get_nslater(), 0) << bad;
        EXPECT_EQ(refused.messages.size(), 1u) << bad;
    }
}

// The number of the first orbital of a set comes from the file: one far past
// the orbitals there are gets the message, not memory for that many.
TEST(MopacAux, FirstOrbitalBeyondTheBasisIsRefused)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("s.aux").toStdString();
    // With three functions, 4 is the smallest number out of range, and 2147483647 is the largest
    // 32-bit int, where adding one more would overflow. The atoms are kept in each case; only the
    // orbitals are refused.
    for (const char* first : {"4", "2000000000", "2147483647"}) {
        std::ofstream(path) << small_aux(" 1 0 1 0 0 1\n", first);
        MessageRecorder boxes;
        QmModel m;
        m.finfo.read_auxfile(path, 1);
        EXPECT_EQ(m.atom().get_natom(), 2) << first;
        EXPECT_EQ(m.orbdata.get_nslater(), 0) << first;
        EXPECT_EQ(boxes.messages.size(), 1u) << first;
    }
}

// MOPAC 22 heads its blocks "Root No.", adds symmetry labels and prints the
// 3N - 6 vibrations only, eight a block (tools/make_mopac22_listing.sh).
TEST(MopacLog, Mopac22ListingVibrations)
{
    NoteCapture notes;
    QmModel m;
    m.finfo.read_mopac_log(test_data_dir() + "/io/mopac/methanol_am1_force.out", 1);
    // Its keyword line is found under the longer banner: the one note is
    // that the job printed no orbitals.
    EXPECT_EQ(notes.text(), "Keyword VECTORS not found\n");
    ASSERT_EQ(m.atom().get_natom(), 6);
    ASSERT_EQ(m.freqdata.get_nvib(), 18);
    // A component is three times the atom index plus the axis, so 15 is x of atom 5. Modes 7 and 8
    // lie on either side of the block change, and 11 is the last one printed.
    const struct {
        int mode;
        double frequency;
        int component;
        double value;
    } rows[] = {{0, -493.8, 2, 0.0107}, {7, 1485.1, 15, 0.5094}, {8, 3287.7, 7, 0.4449}, {11, 3568.6, 16, 0.8160}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode);
        EXPECT_DOUBLE_EQ(m.freqdata.get_frequency(r.mode), r.frequency);
        EXPECT_DOUBLE_EQ(m.freqdata.get_normal_mode(r.mode, r.component), r.value);
    }
    // Six atoms reserve 18 places, but 3N - 6 = 12 vibrations are printed; the last six stay zero.
    for (int k = 12; k < 18; ++k)
        EXPECT_EQ(m.freqdata.get_frequency(k), 0.0) << k;
    EXPECT_DOUBLE_EQ(m.freqdata.get_intensity(0), 0.6647);
}

// MOPAC 22 prints the orbitals eight a block with a line of symmetry labels
// between the orbital numbers and the energies (tools/make_mopac22_listing.sh).
TEST(MopacLog, Mopac22ListingOrbitals)
{
    NoteCapture notes;
    QmModel m;
    m.finfo.read_mopac_log(test_data_dir() + "/io/mopac/methanol_am1_vectors.out", 1);
    EXPECT_EQ(notes.text(), "");
    ASSERT_EQ(m.atom().get_natom(), 6);
    const OrbData& o = m.orbdata;
    // Methanol has 4 functions each on carbon and oxygen and one on each of 4 hydrogens, 12 in
    // all, and 4 + 6 + 4 = 14 valence electrons.
    ASSERT_EQ(o.get_norb(), 12);
    EXPECT_EQ(o.get_nelec(), 14);
    // Orbitals 7 and 8 are the last of the first block and the first of the second. The
    // coefficient is asked for by function first, then orbital.
    const struct {
        int orbital;
        double energy;
        int function;
        double coef;
    } rows[] = {{0, -37.805, 0, 0.3895}, {3, -15.466, 3, 0.6113}, {6, -11.138, 7, 0.7941},
                {7, 3.587, 11, 0.4817}, {8, 4.162, 0, -0.3667}, {11, 6.365, 11, 0.6023}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.orbital);
        EXPECT_DOUBLE_EQ(o.get_energy(r.orbital), r.energy);
        EXPECT_DOUBLE_EQ(o.get_coef(r.function, r.orbital), r.coef);
    }
}

namespace {
std::string uhf_fixture(const std::string& name)
{
    return test_data_dir() + "/io/mopac/" + name;
}

// The values of the array entry `key` (ALPHA_EIGENVALUES, ...) of an aux
// file and the first orbital of its set (1 without a SET_OF line).
std::vector<double> aux_array(const std::string& path, const std::string& key, const std::string& set, int* first)
{
    std::ifstream in(path);
    std::vector<double> values;
    *first = 1;
    bool taking = false;
    for (std::string line; std::getline(in, line);) {
        // Matching from the start of the line with the leading blank keeps SET_OF_MOS apart from
        // the alpha and beta sets. The line counts only when it comes before the array, as reading
        // ends with the array.
        if (line.find(" " + set + "=") == 0)
            *first = std::stoi(line.substr(line.find('=') + 1));
        // Any line with an equals sign begins the next entry. This test comes before the flag is
        // set at the bottom of the loop, so the array's own heading, which has an equals sign too,
        // doesn't end it.
        if (taking && line.find('=') != std::string::npos)
            break;
        if (taking) {
            std::istringstream words(line);
            for (double v; words >> v;)
                values.push_back(v);
        }
        taking = taking || line.find(" " + key + "[") == 0;
    }
    return values;
}
}  // namespace

// Closed-shell and spin-unrestricted (DOUBLET UHF) PM7 jobs of small
// molecules run through MOPAC, with every orbital and with a window of
// them (tools/make_mopac_uhf_fixtures.py): the orbitals are stored at the
// file's numbers with their energies; of an unrestricted job the alpha set
// is shown, its highest occupied orbital (the radical's SOMO, at a negative
// energy) the HOMO, and a box says so; the beta set enters the density only.
TEST(MopacAux, AlphaSetOfUnrestrictedJobsIsShownWithItsSomoAsHomo)
{
    // The first orbital is numbered from 1 as in the file. For a closed-shell job alpha is a
    // placeholder 0, because the loop moves on before using it.
    struct Case {
        const char* file;
        bool unrestricted;
        int electrons, alpha, first;
    };
    const Case cases[] = {
        {"methyl_full.aux", true, 7, 4, 1},    {"methyl_window.aux", true, 7, 4, 2},
        {"allyl_full.aux", true, 17, 9, 1},    {"allyl_window.aux", true, 17, 9, 7},
        {"benzyl_full.aux", true, 35, 18, 1},  {"benzyl_window.aux", true, 35, 18, 16},
        {"ethylene_full.aux", false, 12, 0, 1}, {"ethylene_window.aux", false, 12, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = uhf_fixture(c.file);
        MessageRecorder boxes;
        QmModel m;
        m.finfo.read_auxfile(path, 1);
        const OrbData& o = m.orbdata;
        ASSERT_GT(m.atom().get_natom(), 0);
        EXPECT_EQ(o.get_nelec(), c.electrons);
        EXPECT_EQ(o.get_bspin(), c.unrestricted);
        EXPECT_EQ(o.get_completeMO(), c.first == 1);
        // Unrestricted files hold one set for each spin under prefixed names, so the expected
        // energies must be taken from the alpha entries.
        const std::string prefix = c.unrestricted ? "ALPHA_" : "";
        int first = 0;
        const std::vector<double> energies =
            aux_array(path, prefix + "EIGENVALUES", c.unrestricted ? "SET_OF_ALPHA_MOS" : "SET_OF_MOS", &first);
        // A key that isn't found gives an empty list, and the comparison below would then pass
        // without checking anything.
        ASSERT_FALSE(energies.empty());
        EXPECT_EQ(first, c.first);
        for (std::size_t k = 0; k < energies.size(); ++k)
            EXPECT_NEAR(o.get_energy(first - 1 + static_cast<int>(k)), energies[k], 1e-9) << k;
        if (!c.unrestricted) {
            EXPECT_TRUE(boxes.messages.empty());
            continue;
        }
        // Alpha and beta electrons must add up to the total: methyl has 7 with 4 alpha, which
        // leaves 3 beta.
        EXPECT_EQ(o.get_naelec(), c.alpha);
        EXPECT_EQ(o.get_nbelec(), c.electrons - c.alpha);
        // Index alpha - 1 is the highest occupied alpha orbital: 3 for methyl, its fourth. This
        // holds for the windows too, since orbitals are stored under their file numbers.
        EXPECT_LT(o.get_energy(c.alpha - 1), 0.0) << "the SOMO is occupied";
        EXPECT_GT(o.get_energy(c.alpha), o.get_energy(c.alpha - 1));
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_TRUE(boxes.saw_text("alpha orbitals"));
        EXPECT_TRUE(boxes.saw_text(std::to_string(c.alpha) + ", is the HOMO"));
    }
}

// Archives and aux files cut at every 2 % of their length, inside a line
// and at the line end before it: each is refused with one box that names
// the file, the model kept as it was, or read whole.
TEST(MopacAux, CutArchivesAndAuxFilesAreRefusedOrReadWhole)
{
    // The member pointer lets one loop drive both readers, which share a signature.
    struct Reader {
        const char* fixture;
        void (Finfo::*read)(std::string, int);
    };
    const Reader readers[] = {{"benzyl.arc", &Finfo::read_arcfile},      {"allyl.arc", &Finfo::read_arcfile},
                              {"benzyl_full.aux", &Finfo::read_auxfile}, {"allyl_window.aux", &Finfo::read_auxfile},
                              {"ethylene_full.aux", &Finfo::read_auxfile}};
    QTemporaryDir dir;
    for (const Reader& r : readers) {
        std::ifstream in(uhf_fixture(r.fixture), std::ios::binary);
        const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        QmModel full;
        // Keeps the boxes of the reference read apart from those checked below; a whole
        // unrestricted file brings one up by itself.
        MessageRecorder quiet;
        (full.finfo.*r.read)(uhf_fixture(r.fixture), 1);
        const int atoms = full.atom().get_natom();
        ASSERT_GT(atoms, 0) << r.fixture;
        int refused = 0;
        for (int k = 1; k < 50; ++k) {
            const std::size_t mid_line = whole.size() * k / 50;
            // The second cut falls just behind the last newline at or before the first. When there
            // is none, rfind gives npos, adding 1 wraps to 0, and the file is empty.
            for (const std::size_t cut : {mid_line, whole.rfind('\n', mid_line) + 1}) {
                SCOPED_TRACE(std::string(r.fixture) + " cut at " + std::to_string(cut));
                const std::string path = temp_file(dir, r.fixture, whole.substr(0, cut));
                QmModel m;
                // One atom is there before the read: a count of 1 afterwards means the file was
                // refused, 1 + atoms that it was read whole. Any other count is a half-read
                // structure and fails.
                m.atom().make_atom("N", 5, 5, 5);
                MessageRecorder boxes;
                (m.finfo.*r.read)(path, 1);
                if (m.atom().get_natom() == 1) {
                    ++refused;
                    ASSERT_EQ(boxes.messages.size(), 1u);
                    EXPECT_TRUE(boxes.saw_text(path));
                } else {
                    EXPECT_EQ(m.atom().get_natom(), 1 + atoms);
                    EXPECT_FALSE(boxes.saw_text("cut short"));
                }
            }
        }
        // There are 49 positions with two cuts each, 98 in all, so at most 8 may be read whole.
        // This keeps a reader that accepts cut files from passing through the else branch.
        EXPECT_GE(refused, 90) << r.fixture;
    }
}
