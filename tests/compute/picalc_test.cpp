/*
 * Tests how Picalc and PicalcMM3 sort marked atoms into fragments with their bonds, torsions and
 * orbital planes, and what they compute from them. The typed tests run once per class, each with
 * its own field, and the tests at the end cover one class alone. A job first builds the molecule,
 * then the pi object is made from its lists. From there dircos needs a selected fragment, while
 * korbit follows the assignment of the general parameters and comes before piseq.
 */
#include "compute/picalc.h"
#include "compute/picalcmm3.h"

#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atomflags.h"
#include "tests/compute/pi_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/note_capture.h"

#include <Eigen/Geometry>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace {

constexpr double EV_PER_HARTREE = 27.21138583;

// Ties each pi class to its field and to the torsion offset expected for plain alkene carbons, so
// that one test body serves both.
template <class P>
struct PiField;
template <>
struct PiField<Picalc> {
    static constexpr Field code = Field::MMX;
    static constexpr double v2off = -0.09;
};
template <>
struct PiField<PicalcMM3> {
    static constexpr Field code = Field::MM3;
    static constexpr double v2off = -0.06;
};

template <class P>
class PiSystems : public ::testing::Test {
protected:
    // The molecule must be built first, because the pi object receives raw pointers to the lists
    // of the job. For the same reason it must not be used after the fixture is gone.
    std::unique_ptr<P> make(const PiMolecule& m)
    {
        job.build(m);
        return job.template make_pi<P>();
    }
    bool switched_on() { return job.model->forcefield.get_use_picalc() != 0; }

    PiJob job{PiField<P>::code};
};

using PiClasses = ::testing::Types<Picalc, PicalcMM3>;
// The fixture is a template, so test bodies reach its members through this->.
TYPED_TEST_SUITE(PiSystems, PiClasses);

// Makes a key that ignores direction: (3, 2) and (2, 3) both become (2, 3).
std::pair<int, int> ordered(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

template <class P>
std::vector<std::vector<int>> atom_lists(const P& pi)
{
    return pi.atom_lists();
}

// Every pi bond joins two atoms of its fragment at its positions, the
// lower-numbered first; every pi torsion points at the pi bond of its
// central atoms.
template <class P>
void expect_consistent_records(const P& pi)
{
    const auto lists = atom_lists(pi);
    for (const PIBOND& b : pi.get_pibond()) {
        // at() throws on a fragment number out of range, and the two ASSERT lines leave this
        // helper before a bad position is used as an index.
        const std::vector<int>& atoms = lists.at(b.ifrag);
        ASSERT_LT(b.ia, b.ja);
        ASSERT_LT(b.ja, static_cast<int>(atoms.size()));
        EXPECT_EQ(atoms[b.ia], std::min(b.iatom, b.jatom));
        EXPECT_EQ(atoms[b.ja], std::max(b.iatom, b.jatom));
    }
    for (const PITOR& t : pi.get_pitor()) {
        // In the records of the whole molecule, ipibond counts through get_pibond(); the torsions
        // of a selected fragment count through get_fragbond() instead.
        const PIBOND& b = pi.get_pibond().at(t.ipibond);
        EXPECT_EQ(ordered(b.iatom, b.jatom), ordered(t.jatom, t.katom));
        EXPECT_EQ(t.ifrag, b.ifrag);
    }
}

std::set<std::pair<int, int>> pairs_of(const std::vector<PIBOND>& bonds)
{
    std::set<std::pair<int, int>> s;
    for (const PIBOND& b : bonds)
        s.insert(ordered(b.iatom, b.jatom));
    return s;
}

}  // namespace

TYPED_TEST(PiSystems, TwoPhenylsThroughCh2GiveTwoFragments)
{
    auto pi = this->make(diphenylmethane(PiField<TypeParam>::code));
    EXPECT_TRUE(this->switched_on());
    ASSERT_EQ(pi->get_nfrag(), 2);
    // Ring B holds atom 1, so it comes first.
    EXPECT_EQ(atom_lists(*pi), (std::vector<std::vector<int>>{{1, 3, 5, 7, 9, 11},
                                                              {2, 4, 6, 8, 10, 12}}));
    ASSERT_EQ(pi->get_pibond().size(), 12u);
    // Ring atoms are numbered alternately, so odd numbers belong to fragment 0 and even ones to
    // fragment 1.
    for (const PIBOND& b : pi->get_pibond())
        EXPECT_EQ(b.ifrag, b.iatom % 2 ? 0 : 1);
    // Every torsion about a ring bond, and no other, is a pi torsion.
    int about_ring_bonds = 0;
    for (int t = 0; t < this->job.torsions->get_ntor(); ++t) {
        // b and c are the central atoms. The rings meet only through the CH2 group, so two central
        // atoms within 1 to 12 always form a bond inside one ring.
        const QUAD q = this->job.torsions->get_i14(t);
        about_ring_bonds += q.b >= 1 && q.b <= 12 && q.c >= 1 && q.c <= 12;
    }
    EXPECT_EQ(static_cast<int>(pi->get_pitor().size()), about_ring_bonds);
    for (const PITOR& t : pi->get_pitor())
        EXPECT_EQ(t.ifrag, t.jatom % 2 ? 0 : 1);
    expect_consistent_records(*pi);
}

TYPED_TEST(PiSystems, RenumberingAndRepeatingGiveTheSameSystem)
{
    const PiMolecule m = diphenylmethane(PiField<TypeParam>::code);
    auto pi = this->make(m);
    // Stepping by 7 gives each atom a number of its own as long as the atom count is no multiple
    // of 7. Atom 0 becomes 3 and atom 1 becomes 10.
    std::vector<int> order(m.atoms.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>((i * 7 + 3) % order.size());
    PiJob other(PiField<TypeParam>::code);
    other.build(renumbered(m, order));
    auto moved = other.make_pi<TypeParam>();
    auto again = other.make_pi<TypeParam>();

    // Sets of sets are compared because renumbering may change both the order of the fragments and
    // the order of atoms within one.
    std::set<std::set<int>> want, got;
    for (const auto& list : atom_lists(*pi)) {
        std::set<int> mapped;
        for (int i : list)
            mapped.insert(order[i]);
        want.insert(mapped);
    }
    for (const auto& list : atom_lists(*moved))
        got.insert(std::set<int>(list.begin(), list.end()));
    EXPECT_EQ(got, want);

    std::set<std::pair<int, int>> bonds;
    for (const auto& [i, j] : pairs_of(pi->get_pibond()))
        bonds.insert(ordered(order[i], order[j]));
    EXPECT_EQ(pairs_of(moved->get_pibond()), bonds);
    EXPECT_EQ(moved->get_pitor().size(), pi->get_pitor().size());
    for (int i = 1; i <= 12; ++i) {
        // Plane entries are atom numbers and have to be mapped as well. They can be compared place
        // by place because the renumbered molecule keeps the slot order of each atom's partners.
        const PiPlane& p = pi->get_piplane()[i];
        EXPECT_EQ(moved->get_piplane()[order[i]], (PiPlane{order[p[0]], order[p[1]], order[p[2]]}));
    }
    expect_consistent_records(*moved);

    // A second object on the same molecule finds the same and leaves the marks.
    EXPECT_EQ(atom_lists(*again), atom_lists(*moved));
    EXPECT_EQ(pairs_of(again->get_pibond()), pairs_of(moved->get_pibond()));
    EXPECT_EQ(again->get_piplane(), moved->get_piplane());
    for (std::size_t i = 0; i < m.atoms.size(); ++i)
        EXPECT_EQ((other.atom().get_flags(order[i]) & PI_ATOM) != 0, m.atoms[i].pi) << i;
}

TYPED_TEST(PiSystems, FewerThanTwoPiAtomsOrAnotherFieldSwitchOff)
{
    PiMolecule one = twisted_ethylene(0.0);
    one.atoms[1].pi = false;
    // The switch is turned on beforehand, so finding it off shows that making the pi object
    // cleared it.
    this->job.model->forcefield.set_use_picalc(1);
    auto pi = this->make(one);
    EXPECT_FALSE(this->switched_on());
    EXPECT_EQ(pi->get_nfrag(), 0);
    EXPECT_TRUE(pi->get_pibond().empty());
    EXPECT_TRUE(pi->get_pitor().empty());

    PiJob mmff(PiField<TypeParam>::code);
    mmff.build(twisted_ethylene(0.0));
    // The field is changed after the build, so the molecule still has its two marked and typed
    // carbons, and the field alone is the reason for switching off.
    mmff.model->forcefield.set_field(Field::MMFF94);
    mmff.model->forcefield.set_use_picalc(1);
    auto none = mmff.make_pi<TypeParam>();
    EXPECT_EQ(mmff.model->forcefield.get_use_picalc(), 0);
    EXPECT_EQ(none->get_nfrag(), 0);
}

TYPED_TEST(PiSystems, MarkedAtomWithoutRowIsLeftOut)
{
    // Carbon 3 carries the mark but its sp3 type has no pi-atom row.
    auto pi = this->make(butadiene(2, 2, 2, 1));
    EXPECT_TRUE(this->switched_on());
    EXPECT_EQ(atom_lists(*pi), (std::vector<std::vector<int>>{{0, 1, 2}}));
    EXPECT_EQ(pairs_of(pi->get_pibond()), (std::set<std::pair<int, int>>{{0, 1}, {1, 2}}));
    EXPECT_FALSE(pi->get_pitor().empty());
    // Carbon 3 may still be an end atom of a torsion about 1-2; what must not occur is 2-3 as the
    // central pair.
    for (const PITOR& t : pi->get_pitor())
        EXPECT_NE(ordered(t.jatom, t.katom), std::make_pair(2, 3));
    expect_consistent_records(*pi);
}

TYPED_TEST(PiSystems, ElementsWithoutSlaterExponentAreRefusedWithAMessage)
{
    for (const char* heavy : {"Se", "Te"}) {
        PiJob job(PiField<TypeParam>::code);
        PiMolecule m = butadiene();
        // The type stays 2, which has a pi-atom row, so the element alone decides the refusal.
        m.atoms[3].symbol = heavy;
        job.build(m);
        // The recorder has to exist before the pi object is made, as the message appears during
        // construction.
        MessageRecorder boxes;
        auto pi = job.make_pi<TypeParam>();
        ASSERT_EQ(boxes.messages.size(), 1u) << heavy;
        EXPECT_TRUE(boxes.saw_text(std::string("3 (") + heavy + ")")) << boxes.messages[0].text;
        EXPECT_EQ(atom_lists(*pi), (std::vector<std::vector<int>>{{0, 1, 2}}));
        EXPECT_EQ(pairs_of(pi->get_pibond()), (std::set<std::pair<int, int>>{{0, 1}, {1, 2}}));
        // The fragment must remain usable after the refusal, with factors for its three remaining
        // atoms.
        pi->select_fragment(0);
        pi->dircos();
        EXPECT_EQ(pi->get_pfactor().size(), 3u);
    }
}

TYPED_TEST(PiSystems, PlanesOfCarbonylAndNitrile)
{
    auto carbonyl = this->make(acrolein());
    // The oxygen, its carbon and the carbon's other first partner.
    EXPECT_EQ(carbonyl->get_piplane()[3], (PiPlane{3, 2, 1}));
    // An atom with three partners takes those partners as its plane: here carbon 1, the oxygen and
    // hydrogen 7.
    EXPECT_EQ(carbonyl->get_piplane()[2], (PiPlane{1, 3, 7}));
    // Hydrogen 4 carries no pi mark, so its entry stays at zeros.
    EXPECT_EQ(carbonyl->get_piplane()[4], (PiPlane{0, 0, 0}));

    PiJob job(PiField<TypeParam>::code);
    job.build(acrylonitrile());
    auto nitrile = job.make_pi<TypeParam>();
    // The nitrogen: its carbon, the three-partner pi atom next to that
    // carbon, and that atom's first partner.
    EXPECT_EQ(nitrile->get_piplane()[3], (PiPlane{2, 1, 0}));
    // The nitrile carbon skips the nitrogen and takes the alkene carbon;
    // the plane atom r is found next to that carbon.
    EXPECT_EQ(nitrile->get_piplane()[2], (PiPlane{2, 1, 4}));
    EXPECT_EQ(nitrile->get_piplane()[1], (PiPlane{0, 2, 6}));
}

namespace {

// The output log of one pi object, in a directory of its own.
struct PiLog {
    // Finfo is given pointers into the job, so the job must outlive this log. The directory is
    // declared before finfo and is therefore removed after finfo is destroyed.
    explicit PiLog(PiJob& job)
        : finfo(&job.atom(), &job.model->forcefield, &job.model->parameters, nullptr, nullptr,
                &job.fixed, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
    {
        finfo.set_qvxOutname(dir.filePath("quarv.out").toStdString());
    }
    // Reads the whole file afresh at each call; a file that was not written gives an empty string.
    std::string text() const
    {
        std::ifstream in(finfo.get_qvxOutname());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    QTemporaryDir dir;
    Finfo finfo;
};

}  // namespace

TYPED_TEST(PiSystems, AtomsWithoutPlaneAreReportedAndKeepZeros)
{
    struct Case {
        const char* what;
        PiMolecule molecule;
        std::string lines;
    };
    // In these molecules each pi atom has at most two partners, and no neighbour with three
    // partners can lend it a plane as in acrylonitrile.
    const Case cases[] = {
        {"hydrogen cyanide",
         {{{"C", 0, 0, 0, 4, true}, {"N", 1.16, 0, 0, 10, true}, {"H", -1.06, 0, 0, 5}},
          {{0, 1, 3}, {0, 2}}},
         "\nNo plane for the p orbital of pi atoms 0 1\n"},
        {"diatomic C-O", {{{"C", 0, 0, 0, 4, true}, {"O", 1.13, 0, 0, 7, true}}, {{0, 1, 3}}},
         "\nNo plane for the p orbital of pi atoms 0 1\n"},
        {"chain of sp carbons",
         {{{"C", 0, 0, 0, 4, true},
           {"C", 1.2, 0, 0, 4, true},
           {"C", 2.6, 0, 0, 4, true},
           {"C", 3.8, 0, 0, 4, true},
           {"H", -1.06, 0, 0, 5},
           {"H", 4.86, 0, 0, 5}},
          {{0, 1, 3}, {1, 2}, {2, 3, 3}, {0, 4}, {3, 5}}},
         "\nNo plane for the p orbital of pi atoms 0 1 2 3\n"},
    };
    for (const Case& c : cases) {
        PiJob job(PiField<TypeParam>::code);
        job.build(c.molecule);
        PiLog log(job);
        // Captures notes, so the empty text below shows that the report goes to the log alone when
        // finfo is given.
        NoteCapture out;
        auto pi = job.make_pi<TypeParam>(&log.finfo);
        EXPECT_EQ(out.text(), "") << c.what;
        EXPECT_EQ(log.text(), c.lines) << c.what;
        for (const PiPlane& p : pi->get_piplane())
            EXPECT_EQ(p, (PiPlane{0, 0, 0})) << c.what;
        // An entry of zeros gives the default direction, never a bad index.
        pi->select_fragment(0);
        pi->dircos();
        // Both atoms get the same default direction, so their pi factor is exactly 1.
        EXPECT_EQ(pi->get_pfactor()[1][0], 1.0) << c.what;
    }
}

TYPED_TEST(PiSystems, TorsionOffsetOnlyForPlainAlkeneCarbons)
{
    auto pi = this->make(butadiene());
    int offsets = 0;
    for (const PITOR& t : pi->get_pitor()) {
        const QUAD q = this->job.torsions->get_i14(t.itor);
        // Numbers below 4 are the chain carbons. Torsion 0-1-2-3 is the one made of carbons alone;
        // the others end in a hydrogen and get no offset.
        const bool carbons = q.a < 4 && q.b < 4 && q.c < 4 && q.d < 4;
        EXPECT_EQ(t.v2off, carbons ? PiField<TypeParam>::v2off : 0.0);
        offsets += carbons;
    }
    // Without this count the loop would also pass if the carbon torsion were absent from the list.
    EXPECT_EQ(offsets, 1);

    PiJob job(PiField<TypeParam>::code);
    // A single carbon of type 3 in the chain is enough to take the offset away from 0-1-2-3 too.
    job.build(butadiene(2, 2, 3, 2));
    const auto plain = job.make_pi<TypeParam>();
    for (const PITOR& t : plain->get_pitor())
        EXPECT_EQ(t.v2off, 0.0);
}

// The molecule turned as a whole by r.
PiMolecule turned(PiMolecule m, const Eigen::Matrix3d& r)
{
    for (PiAtom& a : m.atoms) {
        // The turned point is complete before the coordinates are overwritten; each new coordinate
        // depends on all three old ones.
        const Eigen::Vector3d p = r * Eigen::Vector3d(a.x, a.y, a.z);
        a.x = p.x();
        a.y = p.y();
        a.z = p.z();
    }
    return m;
}

// Orbitals of one energy that the electrons fill only in part take equal
// shares: the four bonds of square cyclobutadiene, whose second pair of
// electrons falls on a pair of equal orbitals, have one order, and every
// carbon one electron, however the ring is numbered or turned. Filling one
// orbital of the pair would leave the bonds to the solver's choice of
// vectors within it.
TYPED_TEST(PiSystems, PartlyFilledLevelIsSharedAlike)
{
    const Eigen::Matrix3d r = Eigen::AngleAxisd(0.9, Eigen::Vector3d(0.3, -1.0, 2.0).normalized()).toRotationMatrix();
    // Carbons 0 to 3 become atoms 6, 2, 4 and 0, so their order within the fragment no longer
    // follows the ring.
    const std::vector<int> order = {6, 2, 4, 0, 3, 7, 1, 5};
    for (const PiMolecule& m : {square_cyclobutadiene(), renumbered(square_cyclobutadiene(), order),
                                turned(renumbered(square_cyclobutadiene(), order), r)}) {
        // Builds, assigns and runs korbit in its constructor, which leaves the object ready for
        // piseq.
        LoadedPi<TypeParam, PiField<TypeParam>::code> ring(m);
        ring.pi->piseq();
        const std::vector<double>& p = ring.pi->get_bondord();
        ASSERT_EQ(p.size(), 4u);
        // The lowest orbital has coefficients of 1/2 and two electrons, giving 2 * 1/4 = 0.5 per
        // bond. The equal pair, with one electron in each orbital, adds nothing between
        // neighbours.
        for (double order_k : p)
            EXPECT_NEAR(order_k, 0.5, 1e-6);
        // The indices of dens are positions in the fragment, not atom numbers. Each carbon has 2 *
        // 1/4 from the lowest orbital and 1/2 from the equal pair, together 1.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(ring.pi->get_dens()[i][i], 1.0, 1e-9) << i;
    }
}

TYPED_TEST(PiSystems, TwistedEthyleneGivesTheCosineOfTheTwist)
{
    for (double theta : {0.0, 30.0, 60.0, 90.0, 150.0}) {
        PiJob job(PiField<TypeParam>::code);
        job.build(twisted_ethylene(theta));
        auto pi = job.make_pi<TypeParam>();
        pi->select_fragment(0);
        pi->dircos();
        const PiMatrix& f = pi->get_pfactor();
        // The lower triangle holds the pi factor and the upper one the sigma factor. The direction
        // of a plane normal has no meaningful sign, hence the absolute value: 150 degrees has the
        // cosine -0.866 and must give 0.866.
        EXPECT_NEAR(f[1][0], std::fabs(std::cos(theta * M_PI / 180.0)), 1e-12) << theta;
        EXPECT_NEAR(f[0][1], 0.0, 1e-12) << theta;
    }
}

TYPED_TEST(PiSystems, PairFactorsFollowTheMoleculeNotTheFrame)
{
    // A planar fragment: pi factor 1 and sigma factor 0 for every pair.
    auto pi = this->make(butadiene());
    pi->select_fragment(0);
    pi->dircos();
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            EXPECT_NEAR(pi->get_pfactor()[j][i], 1.0, 1e-12) << i << j;
            EXPECT_NEAR(pi->get_pfactor()[i][j], 0.0, 1e-12) << i << j;
        }

    // A twisted one turned and moved as a whole keeps its factors.
    PiJob job(PiField<TypeParam>::code);
    PiMolecule m = twisted_ethylene(40.0);
    job.build(m);
    auto first = job.make_pi<TypeParam>();
    first->select_fragment(0);
    first->dircos();
    const Eigen::Matrix3d r =
        Eigen::AngleAxisd(0.7, Eigen::Vector3d(1.0, -2.0, 0.5).normalized()).toRotationMatrix();
    for (PiAtom& a : m.atoms) {
        // The turn is about the origin and the shift follows it; neither alters distances or
        // angles within the molecule.
        const Eigen::Vector3d p = r * Eigen::Vector3d(a.x, a.y, a.z) + Eigen::Vector3d(3, -1, 2);
        a.x = p.x();
        a.y = p.y();
        a.z = p.z();
    }
    PiJob turned(PiField<TypeParam>::code);
    turned.build(m);
    auto second = turned.make_pi<TypeParam>();
    second->select_fragment(0);
    second->dircos();
    EXPECT_NEAR(second->get_pfactor()[1][0], first->get_pfactor()[1][0], 1e-12);
    EXPECT_NEAR(second->get_pfactor()[0][1], first->get_pfactor()[0][1], 1e-12);
    // Ties the pair to a known value, cos 40 = 0.766, since two equally wrong factors would pass
    // the comparisons above.
    EXPECT_NEAR(first->get_pfactor()[1][0], std::cos(40.0 * M_PI / 180.0), 1e-12);
}

TYPED_TEST(PiSystems, LinearAtomsTakeTheFixedDirection)
{
    auto pi = this->make(acrylonitrile());
    pi->select_fragment(0);
    pi->dircos();
    const PiMatrix& f = pi->get_pfactor();
    // Starting j at 2 or above leaves out only pair 0-1. The five others contain nitrile carbon 2
    // or nitrogen 3, and their factors must be exact.
    for (int i = 0; i < 4; ++i)
        for (int j = std::max(i + 1, 2); j < 4; ++j) {
            EXPECT_EQ(f[i][j], 0.0) << i << j;
            EXPECT_EQ(f[j][i], 1.0) << i << j;
        }
}

TYPED_TEST(PiSystems, SelectedFragmentPointsTorsionsAtItsOwnBonds)
{
    auto pi = this->make(diphenylmethane(PiField<TypeParam>::code));
    pi->select_fragment(1);
    EXPECT_EQ(pi->get_fragatom().size(), 6u);
    EXPECT_EQ(pi->get_pfactor().size(), 6u);
    std::vector<PIBOND> want;
    // Collects the bonds of fragment 1 in the order of the molecule's list, which the selected
    // list must keep.
    for (const PIBOND& b : pi->get_pibond())
        if (b.ifrag == 1)
            want.push_back(b);
    ASSERT_EQ(pi->get_fragbond().size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k)
        EXPECT_EQ(pi->get_fragbond()[k].ibond, want[k].ibond);
    EXPECT_FALSE(pi->get_fragtor().empty());
    for (const PITOR& t : pi->get_fragtor()) {
        EXPECT_EQ(t.ifrag, 1);
        // ipibond is now a position among the six bonds of this ring. An index into the molecule's
        // twelve could point past the end, where at() throws.
        const PIBOND& b = pi->get_fragbond().at(t.ipibond);
        EXPECT_EQ(ordered(b.iatom, b.jatom), ordered(t.jatom, t.katom));
    }
    // The molecule's records keep their own indices.
    expect_consistent_records(*pi);
}

TYPED_TEST(PiSystems, BondsOfOneTypePairInEitherOrderGetTheSameSlopes)
{
    // Bond 0-1 has types 3, 2 and bond 2-3 types 2, 3: both key 002003.
    auto pi = this->make(butadiene(3, 2, 2, 3));
    // korbit has to come after this step, since the loops below expect the pi records to hold the
    // constants, lengths and 2-fold terms found in the general lists.
    this->job.assign();
    {
        pi->korbit();
    }
    const PIBOND* first = nullptr;
    const PIBOND* last = nullptr;
    for (const PIBOND& b : pi->get_pibond()) {
        if (b.iatom == 0)
            first = &b;
        if (b.jatom == 3)
            last = &b;
    }
    // Both pointers are followed below, so the test stops here if either end bond was not found.
    ASSERT_TRUE(first && last);
    // Two bonds without a row would both have slope zero and so agree; this check rules that out.
    EXPECT_NE(first->sslop, 0.0);
    EXPECT_EQ(first->sslop, last->sslop);
    EXPECT_EQ(first->tslop, last->tslop);
    for (const PIBOND& b : pi->get_pibond()) {
        EXPECT_EQ(b.bk, this->job.bonds->get_bk(b.ibond));
        EXPECT_EQ(b.bl, this->job.bonds->get_bl(b.ibond));
        EXPECT_GT(b.bk, 0.0);
    }
    for (const PITOR& t : pi->get_pitor())
        EXPECT_EQ(t.v2tor, this->job.torsions->get_v2(t.itor));
}

TEST(PicalcKorbit, LoadsTheMmxRows)
{
    PiJob job(Field::MMX);
    PiMolecule m = acrolein();
    job.build(m);
    auto pi = job.make_pi<Picalc>();
    job.assign();
    NoteCapture out;
    pi->korbit();
    EXPECT_EQ(out.text(), "");
    const PIATOM& c = pi->get_pifrag()[0].atoms[0];
    EXPECT_EQ(c.q, 1.0);
    // The row energies are expected in hartree after loading: -11.160 / 27.21138583 is about
    // -0.4101.
    EXPECT_DOUBLE_EQ(c.ion, -11.160 / EV_PER_HARTREE);
    EXPECT_DOUBLE_EQ(c.emz, 11.134 / EV_PER_HARTREE);
    EXPECT_EQ(c.zor, 1.625);
    EXPECT_EQ(c.zz, 1.0);
    const PIATOM& o = pi->get_pifrag()[0].atoms[3];
    EXPECT_DOUBLE_EQ(o.ion, -17.210 / EV_PER_HARTREE);
    EXPECT_EQ(o.zor, 2.275);
    // Slopes of the rows 002002, 002003 and 003007.
    const std::vector<std::pair<double, double>> slopes = {{4.6, 0.22}, {4.6, 0.166}, {4.6, 0.105}};
    ASSERT_EQ(pi->get_pibond().size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(pi->get_pibond()[k].sslop, slopes[k].first) << k;
        EXPECT_EQ(pi->get_pibond()[k].tslop, slopes[k].second) << k;
    }
}

TEST(PicalcKorbit, IonTypesCountOneElectronAndMissingRowsAreNamed)
{
    PiJob job(Field::MMX);
    PiMolecule m = acrolein();
    m.atoms[2].type = 2;   // key 002007 has no pi-bond row
    m.atoms[3].type = 42;  // its row gives two electrons
    job.build(m);
    PiLog log(job);
    auto pi = job.make_pi<Picalc>(&log.finfo);
    job.assign();
    NoteCapture out;
    pi->korbit();
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(log.text(),
              "\nNo pi-bond row; these bonds keep their general stretching parameters: 2-3\n");
    // The row of type 42 gives two electrons, yet the atom must enter with one.
    EXPECT_EQ(pi->get_pifrag()[0].atoms[3].q, 1.0);
    // Bond 2-3 is last in the list, and without a row both its slopes stay at zero.
    const PIBOND& missing = pi->get_pibond().back();
    EXPECT_EQ(missing.sslop, 0.0);
    EXPECT_EQ(missing.tslop, 0.0);
}

TEST(PicalcMM3Korbit, NamesNoMissingRowAndMatchesTypeClasses)
{
    PiJob job(Field::MM3);
    PiMolecule m = butadiene();
    m.atoms[0].type = 299;
    m.atoms[3].type = 299;
    // Adds a row for type 299 whose values differ from those of carbon type 2, so the checks below
    // can tell which row an atom took.
    job.model->parameters.atom_k->make_piatom_constant(299, 0, 2.0, -20.0, 15.0, 1.0, 3.0, 0, 0, 0);
    job.build(m);
    // The classes are set after the build, which would otherwise assign its own.
    job.atom().set_tclass(0, 2);   // its class has an earlier row
    job.atom().set_tclass(3, 1);   // its class has none
    auto pi = job.make_pi<PicalcMM3>();
    job.assign();
    NoteCapture out;
    pi->korbit();
    EXPECT_EQ(out.text(), "");  // key 002299 has no row
    const auto& atoms = pi->get_pifrag()[0].atoms;
    // Atom 0 takes the earlier row that matches its class 2, although its own type 299 has a row
    // as well.
    EXPECT_DOUBLE_EQ(atoms[0].ion, -11.160 / EV_PER_HARTREE);
    EXPECT_EQ(atoms[0].q, 1.0);
    // Nothing matches class 1 of atom 3, so the row of its type 299 applies, and its two electrons
    // are kept.
    EXPECT_DOUBLE_EQ(atoms[3].ion, -20.0 / EV_PER_HARTREE);
    EXPECT_DOUBLE_EQ(atoms[3].emz, 15.0 / EV_PER_HARTREE);
    EXPECT_EQ(atoms[3].q, 2.0);
    EXPECT_EQ(atoms[3].zz, 3.0);
    // Bond 0-1 has the key 002299, for which there is no row, so its slope is zero.
    EXPECT_EQ(pi->get_pibond()[0].sslop, 0.0);
}

TEST(PicalcDircos, PairListsHoldDistanceAndDirections)
{
    PiJob job(Field::MMX);
    job.build(twisted_ethylene(60.0));
    auto pi = job.make_pi<Picalc>();
    pi->select_fragment(0);
    pi->dircos();
    // Two pi atoms make one pair, so each list has a single entry.
    ASSERT_EQ(pi->get_rbohr().size(), 1u);
    // The C=C length of 1.34 A is stored in bohr: 1.34 / 0.5292 is about 2.532.
    EXPECT_NEAR(pi->get_rbohr()[0], 1.34 / 0.5292, 1e-12);
    const Eigen::Vector3d d1 = pi->get_dc1()[0];
    const Eigen::Vector3d d2 = pi->get_dc2()[0];
    EXPECT_NEAR(d1.norm(), 1.0, 1e-12);
    EXPECT_NEAR(d2.norm(), 1.0, 1e-12);
    // The double bond lies along x, and a p direction stands at right angles to it.
    EXPECT_NEAR(d1.x(), 0.0, 1e-12);
    // The directions differ by the twist, cos 60 = 0.5; the positive sign also requires both to
    // point to the same side.
    EXPECT_NEAR(d1.dot(d2), 0.5, 1e-12);
    // A second call replaces the lists.
    pi->dircos();
    EXPECT_EQ(pi->get_rbohr().size(), 1u);
}
