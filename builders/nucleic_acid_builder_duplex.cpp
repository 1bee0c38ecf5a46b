// The double strand: the second strand, built from the reverse complement,
// is docked onto the first by a rigid-body fit of base-pair restraints.

#include "builders/nucleic_acid_builder.h"
#include "builders/chain_contacts.h"
#include "builders/duplex_relaxation.h"

#include "compute/limited_memory.h"
#include "model/objective.h"
#include "energy/dihedral_geometry.h"
#include <Eigen/Dense>
#include <Eigen/Geometry>
#include "model/atom.h"
#include "model/eigensolvers.h"
#include "model/messages.h"
#include "perception/atomtyper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <tuple>
#include <sstream>
#include <string>
#include <utility>

namespace {

constexpr double PI_SHORT = 3.14159265;
// The rigid fit ends when the root-mean-square of its gradient, taken over
// the four triples of its parameters, falls below this.
constexpr double RIGID_FIT_TARGET = 0.1 / 1.4142135623730951;
constexpr int RIGID_FIT_RESTARTS = 8;
constexpr unsigned RIGID_FIT_SEED = 3;
// The restraints of the fit below this target are the pairs' hydrogen bonds,
// the others the phosphorus distances.
constexpr double PHOSPHORUS_TARGET_MIN = 5.0;
constexpr double HBOND_RESTRAINT_K = 10.0;
constexpr double STEP_RESTRAINT_K = 20.0;
constexpr double BOND_HOLD_K = 50.0;
// Angstrom: heavy atoms of the two strands closer than this after the
// relaxation are pushed to the second distance.
constexpr double CLASH_DISTANCE = 2.8;
constexpr double APART_DISTANCE = 3.1;
// Angstrom: the closest heavy atoms of the two strands as they are placed on
// one axis, and the weight of their overlap against the pairs' misfit.
constexpr double PLACEMENT_CONTACT = 3.0;
constexpr double CONTACT_WEIGHT = 10.0;
// Angstrom, between the nitrogen of a Watson-Crick bond and its acceptor,
// and the range the built duplex must keep.
constexpr double DONOR_ACCEPTOR_TARGET = 2.95;
constexpr double DONOR_ACCEPTOR_MIN = 2.8;
constexpr double DONOR_ACCEPTOR_MAX = 3.1;
// What else the built duplex must keep: heavy atoms of its two strands at
// least so far apart (angstrom), each step between base pairs within so
// many degrees and angstrom of the single strand's screw.
constexpr double CONTACT_MIN = 2.6;
constexpr double STEP_TURN_MISS = 1.0;
constexpr double STEP_RISE_MISS = 0.3;
// A torsion restraint fades out where its angle is undefined: below this
// sine squared of either bond angle (30 degrees from a straight line) and
// below this distance of its middle atoms (angstrom).
constexpr double TORSION_FULL_SIN2 = 0.25;
constexpr double TORSION_FULL_MIDDLE = 1.0;
// Hydrogens of a single strand closer than this (angstrom) are named in a
// message; heavy atoms are held as built, so only hydrogen pairs count.
constexpr Contact STRAND_LEAST = {1.5, 0.0, 0.0};

double clamp1(double v) { return std::max(-1.0, std::min(1.0, v)); }

char complement(char c)
{
    switch (c) {
    case 'A': return 'T';
    case 'T': return 'A';
    case 'C': return 'G';
    case 'G': return 'C';
    default: return 'A';  // U pairs with A
    }
}

int dna_code(char c)
{
    switch (c) {
    case 'A': return 5;
    case 'T': return 2;
    case 'C': return 7;
    case 'G': return 6;
    default: return 8;
    }
}

// One base pair's restraints, offsets from the P of either residue.
struct PairRule {
    int code;
    struct Bond { int a, b; double k; } bonds[3];
    int ta, tb;
    double target, k;
};

const PairRule PAIR_RULES[] = {
    {5, {{29, 26, 100}, {25, 25, 100}, {27, 24, 100}}, 28, 26, 5, 1.0},
    {2, {{26, 29, 100}, {25, 25, 100}, {24, 27, 100}}, 26, 28, 5, 1.0},
    {6, {{30, 26, 380}, {32, 20, 100}, {29, 24, 100}}, 27, 24, 1, 2.5},
    {7, {{24, 29, 100}, {20, 32, 100}, {26, 30, 100}}, 24, 27, 5, 1.0},
};

const PairRule* pair_rule(int code)
{
    for (const PairRule& r : PAIR_RULES)
        if (r.code == code)
            return &r;
    return nullptr;
}

bool purine(char c) { return c == 'A' || c == 'G'; }

// A factor that fades a term out smoothly, with its gradient by the
// coordinates it was made from.
struct Fade {
    double w;
    Eigen::Matrix<double, 12, 1> dw;
};

// The quintic 1 - 10 y^3 + 15 y^4 - 6 y^5 of y = 1 - x / full, clamped to
// [0, 1]: 1 from x = full upwards, 0 at x = 0, flat at both ends; dx is the
// gradient of x.
Fade fade(double x, double full, const Eigen::Matrix<double, 12, 1>& dx)
{
    const double y = std::min(1.0, std::max(0.0, 1.0 - x / full));
    const double w = 1.0 - y * y * y * (10.0 - 15.0 * y + 6.0 * y * y);
    const double dwdy = -30.0 * y * y * (1.0 - y) * (1.0 - y);
    return {w, dwdy * (-1.0 / full) * dx};
}

// The sine squared of the angle at the atom in slot `vertex` (of four
// positions) between the atoms in the slots beside it, with its gradient.
std::pair<double, Eigen::Matrix<double, 12, 1>> sine_squared(const Eigen::Vector3d p[4], int vertex)
{
    const Eigen::Vector3d ra = p[vertex - 1] - p[vertex], rc = p[vertex + 1] - p[vertex];
    const double la = ra.norm(), lc = rc.norm();
    const Eigen::Vector3d ua = ra / la, uc = rc / lc;
    const double cosine = ua.dot(uc);
    const Eigen::Vector3d da = (uc - cosine * ua) / la, dc = (ua - cosine * uc) / lc;
    Eigen::Matrix<double, 12, 1> g = Eigen::Matrix<double, 12, 1>::Zero();
    g.segment<3>(3 * (vertex - 1)) = -2.0 * cosine * da;
    g.segment<3>(3 * vertex) = 2.0 * cosine * (da + dc);
    g.segment<3>(3 * (vertex + 1)) = -2.0 * cosine * dc;
    return {1.0 - cosine * cosine, g};
}

// The torsion restraint's weight: 1 while the torsion angle is well
// defined, falling smoothly to 0 as either bond angle straightens or the
// middle atoms meet. Unweighted, the restraint would jump by up to
// k 180^2 across such a line, with a gradient growing without bound near
// it: a wall the rigid fit stops at wherever the strands, passing through
// each other, happen to meet it.
Fade torsion_weight(const Eigen::Vector3d p[4])
{
    const auto [s1, ds1] = sine_squared(p, 1);
    const auto [s2, ds2] = sine_squared(p, 2);
    const Eigen::Vector3d bc = p[2] - p[1];
    const double r = bc.norm();
    Eigen::Matrix<double, 12, 1> dr = Eigen::Matrix<double, 12, 1>::Zero();
    dr.segment<3>(3) = -bc / r;
    dr.segment<3>(6) = bc / r;
    const Fade f1 = fade(s1, TORSION_FULL_SIN2, ds1);
    const Fade f2 = fade(s2, TORSION_FULL_SIN2, ds2);
    const Fade f3 = fade(r, TORSION_FULL_MIDDLE, dr);
    return {f1.w * f2.w * f3.w, f1.dw * f2.w * f3.w + f1.w * f2.dw * f3.w + f1.w * f2.w * f3.dw};
}

// The backbone of a DNA residue, offsets from its P: P, O5', C5', C4', O4',
// C1', C3', C2', O3'.
const int BACKBONE[] = {0, 1, 2, 5, 7, 8, 10, 12, 15};

// A helix of residues: the screw that carries one repeat onto the next,
// its axis through `point` (the foot of the strand's centre) along `axis`.
struct Helix {
    Eigen::Vector3d axis, point;
};

// The screw that carries the backbone of residue `from` of a strand onto
// that of residue `to`.
Eigen::Isometry3d screw_of(const Atom& m, const std::vector<int>& p, int from, int to)
{
    Eigen::Matrix3Xd a(3, 9), b(3, 9);
    for (int k = 0; k < 9; ++k) {
        a.col(k) = m.get_coord(p[from] + BACKBONE[k]);
        b.col(k) = m.get_coord(p[to] + BACKBONE[k]);
    }
    Eigen::Isometry3d t;
    t.matrix() = Eigen::umeyama(a, b, false);
    return t;
}

// The helix of a strand from the screw of residue `from` onto `to`.
Helix helix_of(const Atom& m, const std::vector<int>& p, int from, int to, const Eigen::Vector3d& centre)
{
    const Eigen::Isometry3d t = screw_of(m, p, from, to);
    const Eigen::Matrix3d r = t.linear();
    const Eigen::Vector3d shift = t.translation();
    Helix h;
    h.axis = Eigen::AngleAxisd(r).axis();
    // The axis holds the points that the screw moves along it only.
    const Eigen::Vector3d across = shift - shift.dot(h.axis) * h.axis;
    h.point = (Eigen::Matrix3d::Identity() - r).jacobiSvd(Eigen::ComputeFullU | Eigen::ComputeFullV).solve(across);
    h.point += (centre - h.point).dot(h.axis) * h.axis;
    return h;
}

// The Watson-Crick bonds of the fit's restraints, the atom on the first
// strand first (the fit's C-H...O restraint of an A-T pair would press two
// atoms together that do not bind), each held straight by a second
// restraint from its donor to its acceptor.
std::vector<PairRestraint> watson_crick(const Atom& m, const NucleicAcidBuilder& d)
{
    std::vector<PairRestraint> bonds;
    for (int i = 0; i < d.nfixdis; ++i) {
        const int a = d.fixdis_atoms[i][0], b = d.fixdis_atoms[i][1];
        const int hydrogen = m.get_atomnum(a) == 1 ? a : b;
        const int donor = m.get_iat(hydrogen, 0);
        if (d.fixdis_target[i] >= PHOSPHORUS_TARGET_MIN || donor < 0 || m.get_atomnum(donor) != 7)
            continue;
        bonds.push_back({a, b, d.fixdis_target[i], HBOND_RESTRAINT_K});
        bonds.push_back(hydrogen == a ? PairRestraint{donor, b, DONOR_ACCEPTOR_TARGET, HBOND_RESTRAINT_K}
                                      : PairRestraint{a, donor, DONOR_ACCEPTOR_TARGET, HBOND_RESTRAINT_K});
    }
    return bonds;
}

// Base pair k by its C1' atoms and glycosidic nitrogens (N9 of a purine, N1
// of a pyrimidine), which the templates place alike on every residue; p1
// and p2 list the strands' phosphorus atoms.
std::array<int, 4> base_pair_atoms(const std::vector<int>& p1, const std::vector<int>& p2, std::size_t k)
{
    const std::size_t n = p1.size();
    return {p1[k] + 8, p1[k] + 18, p2[n - 1 - k] + 8, p2[n - 1 - k] + 18};
}

// The turn (degrees, positive for a right-handed screw) and the rise
// (angstrom) of a screw.
std::pair<double, double> turn_and_rise(const Eigen::Isometry3d& t)
{
    const Eigen::AngleAxisd turn(t.linear());
    const double rise = t.translation().dot(turn.axis());
    const double degrees = turn.angle() * 180.0 / M_PI;
    return rise < 0 ? std::pair{-degrees, -rise} : std::pair{degrees, rise};
}

// The restraints that hold every base pair one screw (one repeat of
// residues of the first strand) from the next two, as the pairs stand now
// on average; p1 and p2 list the strands' phosphorus atoms.
std::vector<PairRestraint> screw_steps(const Atom& m, const std::vector<int>& p1, const std::vector<int>& p2,
                                       int repeat, const Eigen::Isometry3d& screw)
{
    const std::size_t n = p1.size();
    auto pair_atoms = [&](std::size_t k) { return base_pair_atoms(p1, p2, k); };
    // Each place in the repeat: its pairs carried back onto the first repeat
    // and averaged, the end pairs left out where others remain, for they
    // fray; then carried forth again to every pair of that place.
    const std::size_t step = static_cast<std::size_t>(repeat);
    const bool inner_only = n > 2 * step + 2;
    std::vector<std::array<Eigen::Vector3d, 4>> ideal(n);
    for (std::size_t c = 0; c < step && c < n; ++c) {
        std::array<Eigen::Vector3d, 4> mean;
        mean.fill(Eigen::Vector3d::Zero());
        int count = 0;
        Eigen::Isometry3d back = Eigen::Isometry3d::Identity();
        for (std::size_t k = c; k < n; k += step, back = back * screw.inverse()) {
            if (inner_only && (k < step || k + step >= n))
                continue;
            const std::array<int, 4> atoms = pair_atoms(k);
            for (int j = 0; j < 4; ++j)
                mean[j] += back * m.get_coord(atoms[j]);
            ++count;
        }
        Eigen::Isometry3d forth = Eigen::Isometry3d::Identity();
        for (std::size_t k = c; k < n; k += step, forth = screw * forth)
            for (int j = 0; j < 4; ++j)
                ideal[k][j] = forth * (mean[j] / count);
    }
    // Each pair holds its place beside the next two.
    std::vector<PairRestraint> steps;
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t l = k + 1; l < n && l <= k + 2; ++l)
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    steps.push_back({pair_atoms(k)[i], pair_atoms(l)[j], (ideal[k][i] - ideal[l][j]).norm(),
                                     STEP_RESTRAINT_K});
    return steps;
}

// Points in cells of one contact distance, for the sum of the squared
// overlaps of other points with them.
class ContactGrid {
public:
    ContactGrid(const std::vector<Eigen::Vector3d>& points, double contact) : contact(contact)
    {
        if (points.empty())
            return;
        low = high = points[0];
        for (const Eigen::Vector3d& r : points) {
            low = low.cwiseMin(r);
            high = high.cwiseMax(r);
        }
        for (int k = 0; k < 3; ++k)
            size[k] = static_cast<int>((high[k] - low[k]) / contact) + 1;
        cells.resize(static_cast<std::size_t>(size[0]) * size[1] * size[2]);
        for (const Eigen::Vector3d& r : points)
            cells[index(cell_of(r))].push_back(r);
    }

    double overlap(const std::vector<Eigen::Vector3d>& others) const
    {
        double sum = 0;
        for (const Eigen::Vector3d& r : others) {
            const Eigen::Vector3i c = cell_of(r);
            for (int x = c[0] - 1; x <= c[0] + 1; ++x)
                for (int y = c[1] - 1; y <= c[1] + 1; ++y)
                    for (int z = c[2] - 1; z <= c[2] + 1; ++z) {
                        if (x < 0 || y < 0 || z < 0 || x >= size[0] || y >= size[1] || z >= size[2])
                            continue;
                        for (const Eigen::Vector3d& q : cells[index({x, y, z})]) {
                            const double d = (q - r).norm();
                            if (d < contact)
                                sum += (contact - d) * (contact - d);
                        }
                    }
        }
        return sum;
    }

private:
    Eigen::Vector3i cell_of(const Eigen::Vector3d& r) const
    {
        Eigen::Vector3i c;
        for (int k = 0; k < 3; ++k)
            c[k] = static_cast<int>(std::floor((r[k] - low[k]) / contact));
        return c;
    }
    std::size_t index(const Eigen::Vector3i& c) const
    {
        return (static_cast<std::size_t>(c[0]) * size[1] + c[1]) * size[2] + c[2];
    }

    double contact;
    Eigen::Vector3d low = Eigen::Vector3d::Zero(), high = Eigen::Vector3d::Zero();
    int size[3] = {0, 0, 0};
    std::vector<std::vector<Eigen::Vector3d>> cells;
};

// The rigid fit as the minimisers see it: the twelve rigid-body parameters
// of the two strands. It has no Hessian, so only a minimiser that needs
// none runs on it.
class StrandFit : public Objective {
public:
    explicit StrandFit(NucleicAcidBuilder& builder) : builder(builder) {}
    double minimiz1(std::vector<double>& x, std::vector<double>& g) override { return builder.watson1(x, g); }

private:
    NucleicAcidBuilder& builder;
};

}  // namespace

const char* const NucleicAcidBuilder::title = "Nucleosides";

namespace {

// Reports a stage of the double strand done; false when the answer is to stop.
bool stage_done(const std::string& stage)
{
    return progress_report(ProgressReport{PROGRESS_STEP, NucleicAcidBuilder::title, {{"Stage", stage}}}) ==
           PROGRESS_CONTINUE;
}

}  // namespace

bool NucleicAcidBuilder::build_double_strand(const std::string& sequence, int type, int form)
{
    if (type == 2) {
        message_box(MSG_INFORMATION, title, "Sorry, no rules for building double stranded RNA", MSG_YES);
        return false;
    }
    const int n = static_cast<int>(sequence.size());
    if (!sequence_to_build(sequence, "Build Double"))
        return false;
    if (!form_allows(sequence, form))
        return false;
    std::string second;
    std::vector<std::vector<int>> pairs(n);
    for (int i = 0; i < n; ++i) {
        second.insert(second.begin(), complement(sequence[i]));
        pairs[i] = {dna_code(sequence[i]), dna_code(complement(sequence[i]))};
    }
    progress_report(ProgressReport{PROGRESS_START, title, {{"Stage", "Building the strands"}}});
    const int before = atom->get_natom();
    atom->increment_molecule();
    strand_mol[0] = atom->get_nmolecule();
    build_one_strand(sequence, type, form);
    atom->increment_molecule();
    strand_mol[1] = atom->get_nmolecule();
    build_one_strand(second, type, form);
    for (int i = 0; i < atom->get_natom(); ++i)
        if (atom->get_molecule(i) == strand_mol[1])
            atom->translateAtom(i, 15.0, 15.0, 15.0);
    const int repeat = form == 3 ? 2 : 1;
    if (stage_done("Strands built")) {
        align_strands(n, pairs, form);
        if (stage_done("Strands fitted by their pairs")) {
            pair_on_one_axis(repeat);
            if (stage_done("Strands placed on one axis"))
                relax_duplex(repeat);
        }
    }
    finish(before, strand_mol[0]);
    progress_report(ProgressReport{PROGRESS_END, title, {{"Stage", "Done"}}});
    return true;
}

void NucleicAcidBuilder::finish(int before, int first)
{
    atom->atomtyper->type();
    if (before > 0)
        atom->substr_scale(first);
    atom->generate_bonds();
    atom->initialTransform();
}

void NucleicAcidBuilder::build_nucleotide(int code, int type, int form)
{
    const int before = atom->get_natom();
    atom->increment_molecule();
    build_one_residue(code, type, form);
    relax_hydrogens(before);
    finish(before, -1);
}

void NucleicAcidBuilder::relax_hydrogens(int first)
{
    std::vector<int> strand, heavy, alphas;
    for (int i = first; i < atom->get_natom(); ++i) {
        strand.push_back(i);
        if (atom->get_atomnum(i) > 1)
            heavy.push_back(i);
    }
    // The sugar hydrogens first stand tetrahedrally about the ring as built
    // (the pucker table's torsions put H1' 1.28 A from H2'' in the B form)
    // and the 2'-hydroxyl hydrogens of RNA turn off the next residue.
    for (const NUCLEO& r : residues)
        if (r.c1 > 0 && first + r.o3 - 1 < atom->get_natom()) {
            alphas.push_back(first + r.c1 - 1);
            place_ribose_hydroxyl(*atom, first + r.c2 - 1, first + r.c1 - 1, first + r.c3 - 1, first + r.o3 - 1);
        }
    place_tetrahedral_hydrogens(*atom, strand);
    turn_hydroxyls(*atom, strand);
    const bool relaxed = strand.size() > heavy.size() && relax_atoms(*atom, strand, {}, heavy);
    const std::set<std::pair<int, int>> close = close_units(*atom, strand, units_of(*atom, alphas), STRAND_LEAST);
    if (close.empty())
        return;
    message_box(MSG_WARNING, title,
                std::string(relaxed ? "Hydrogens of the strand stay closer than 1.5 A to each other after their "
                                      "relaxation in the current force field ("
                                    : "The current force field cannot be set up for the strand, so its hydrogens "
                                      "were not relaxed, and some stand closer than 1.5 A to each other (") +
                    name_units(close, "residue") + ", residues counted from the 5' end). The strand is kept as built.",
                MSG_YES);
}

bool NucleicAcidBuilder::form_allows(const std::string& sequence, int form)
{
    // The Z form is a helix of purine-pyrimidine steps; its two torsion
    // rows build nothing else (two purines in a row stand 1.6 A apart).
    if (form != 3)
        return true;
    for (std::size_t i = 1; i < sequence.size(); ++i)
        if (purine(sequence[i]) == purine(sequence[i - 1])) {
            message_box(MSG_INFORMATION, title,
                        "The Z form needs alternating purine and pyrimidine steps (such as GCGCGC or "
                        "CACGTG); " + sequence + " has two " +
                            (purine(sequence[i]) ? "purines" : "pyrimidines") + " in a row at " +
                            std::to_string(i) + " and " + std::to_string(i + 1) + ". Nothing was built.",
                        MSG_YES);
            return false;
        }
    return true;
}

bool NucleicAcidBuilder::sequence_to_build(const std::string& sequence, const std::string& command)
{
    if (sequence.size() >= 2)
        return true;
    message_box(MSG_INFORMATION, title,
                command + " needs a sequence of at least two letters, and the sequence " +
                    (sequence.empty() ? "is empty" : "holds only " + sequence) +
                    ": switch Connect on and click the bases in order from the 5' end. Nothing was built.",
                MSG_YES);
    return false;
}

void NucleicAcidBuilder::build_single_strand(const std::string& sequence, int type, int form)
{
    if (!sequence_to_build(sequence, "Build Single") || !form_allows(sequence, form))
        return;
    const int before = atom->get_natom();
    atom->increment_molecule();
    build_one_strand(sequence, type, form);
    relax_hydrogens(before);
    finish(before, -1);
}

void NucleicAcidBuilder::align_strands(int n, const std::vector<std::vector<int>>& pairs, int form)
{
    const int natom = atom->get_natom();
    int at = 0, gc = 0;
    for (int i = 0; i < n; ++i) {
        const int code = pairs[i][0];
        at += code == 5 || code == 2;
        gc += code == 6 || code == 7;
    }
    nfixdis = 3 * at + 3 * gc + n;
    nfixtor = n;
    fixdis_atoms.assign(nfixdis, std::vector<int>(2, 0));
    fixdis_target.assign(nfixdis, 0.0);
    fixdis_k.assign(nfixdis, 0.0);
    fixtor_atoms.assign(nfixtor, std::vector<int>());
    fixtor_target.assign(nfixtor, 0.0);
    fixtor_k.assign(nfixtor, 0.0);
    gradient.assign(natom, {0.0, 0.0, 0.0});

    std::vector<int> p1(n, 0), p2(n, 0);
    int np1 = 0, np2 = 0;
    for (int i = 0; i < natom; ++i) {
        if (atom->get_atomnum(i) != 15)
            continue;
        if (atom->get_molecule(i) == strand_mol[0]) {
            if (np1 < n)
                p1[np1] = i;
            ++np1;
        } else if (atom->get_molecule(i) == strand_mol[1]) {
            if (np2 < n)
                p2[np2] = i;
            ++np2;
        }
    }
    if (np1 != n || np2 != n) {
        // Restraints on missing atoms would pair nothing: the strands stay
        // where they were built.
        message_note("Error in finding P" + std::to_string(n) + " " + std::to_string(np1) + " " + std::to_string(np2));
        nfixdis = nfixtor = 0;
        fixdis_atoms.clear();
        fixdis_target.clear();
        fixdis_k.clear();
        fixtor_atoms.clear();
        fixtor_target.clear();
        fixtor_k.clear();
        return;
    }

    const double pp_target = form == 1 ? 17.78 : form == 2 ? 17.46 : 13.2;
    int dis = 0, tor = 0;
    for (int i = 0; i < n; ++i) {
        const int p = p1[i], q = p2[n - 1 - i];
        fixdis_atoms[dis] = {p, q};
        fixdis_target[dis] = pp_target;
        fixdis_k[dis] = 200;
        ++dis;
        const PairRule* rule = pair_rule(pairs[i][0]);
        if (!rule)
            continue;
        for (const PairRule::Bond& bond : rule->bonds) {
            fixdis_atoms[dis] = {p + bond.a, q + bond.b};
            fixdis_target[dis] = 1.9;
            fixdis_k[dis] = bond.k;
            ++dis;
        }
        const int a = p + rule->ta, b = q + rule->tb;
        fixtor_atoms[tor] = {atom->get_iat(a, 0), a, b, atom->get_iat(b, 0)};
        fixtor_target[tor] = rule->target;
        fixtor_k[tor] = rule->k;
        ++tor;
    }

    atom->save_coordinates(ref_x, ref_y, ref_z);
    orient_rigid();
    std::vector<double> parameters(12);
    for (int b = 0; b < 2; ++b)
        for (int q = 0; q < 6; ++q)
            parameters[6 * b + q] = rigid[q][b];
    const Eigen::Vector3d start(rigid[0][0], rigid[1][0], rigid[2][0]);
    // The fit's landscape is rough: starts 1e-5 rad apart can end in
    // pairings an order of magnitude apart in energy. The second strand is
    // also started from a few turns and shifts, always the same ones so that
    // a sequence builds the same duplex each time, and the lowest fit is kept.
    std::vector<double> best = parameters, g;
    fit_rigid(best, RIGID_FIT_TARGET);
    double lowest = watson1(best, g);
    std::mt19937 draw(RIGID_FIT_SEED);
    std::uniform_real_distribution<double> shift(-8, 8), turn(-M_PI, M_PI);
    for (int r = 0; r < RIGID_FIT_RESTARTS; ++r) {
        std::vector<double> x = parameters;
        for (int q = 0; q < 3; ++q)
            x[6 + q] += shift(draw);
        for (int q = 3; q < 6; ++q)
            x[6 + q] = turn(draw);
        fit_rigid(x, RIGID_FIT_TARGET);
        const double e = watson1(x, g);
        if (e < lowest) {
            lowest = e;
            best = x;
        }
    }
    for (int b = 0; b < 2; ++b)
        for (int q = 0; q < 6; ++q)
            rigid[q][b] = best[6 * b + q];
    // The restraints hold the strands to each other only, so the minimiser
    // may carry the pair far off (a Z duplex ended 300,000 A away, beyond
    // what the structure files hold): the first strand's centre goes back
    // to where it was built, the second keeps its place beside it.
    const Eigen::Vector3d back = start - Eigen::Vector3d(rigid[0][0], rigid[1][0], rigid[2][0]);
    for (int b = 0; b < 2; ++b)
        for (int q = 0; q < 3; ++q)
            rigid[q][b] += back[q];
    rigid_xyz();
}

void NucleicAcidBuilder::pair_on_one_axis(int repeat)
{
    // Both strands are helices of one screw. The rigid fit docks them by
    // their pairs alone, each helix leaning its own way; here the second
    // strand is turned onto the first's axis, running the other way, so
    // that every pair stands one screw from the next, and only its turn
    // about the axis and its place along it are fitted to the pairs.
    std::vector<int> p[2];
    Eigen::Vector3d centre[2] = {Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero()};
    int count[2] = {0, 0};
    for (int i = 0; i < atom->get_natom(); ++i)
        for (int s = 0; s < 2; ++s)
            if (atom->get_molecule(i) == strand_mol[s]) {
                centre[s] += atom->get_coord(i);
                ++count[s];
                if (atom->get_atomnum(i) == 15)
                    p[s].push_back(i);
            }
    const int n = static_cast<int>(p[0].size());
    if (nfixdis == 0 || n != static_cast<int>(p[1].size()) || n <= repeat)
        return;
    Helix h[2];
    for (int s = 0; s < 2; ++s)
        h[s] = helix_of(*atom, p[s], n > 2 * repeat ? 1 : 0, (n > 2 * repeat ? 1 : 0) + repeat,
                        centre[s] / count[s]);
    const std::vector<PairRestraint> bonds = watson_crick(*atom, *this);
    if (bonds.empty())
        return;
    const Eigen::Quaterniond onto = Eigen::Quaterniond::FromTwoVectors(h[1].axis, -h[0].axis);
    auto place = [&](double turn, double along, const Eigen::Vector3d& r) {
        const Eigen::Vector3d q = onto * (r - h[1].point);
        return Eigen::Vector3d(Eigen::AngleAxisd(turn, h[0].axis) * q + h[0].point + along * h[0].axis);
    };
    // The pairs' bonds alone can be met with the second strand's bases slid
    // between the first's (an A-T pair has two, which reach across the
    // stack): heavy atoms of the two strands may not come closer than a
    // contact.
    std::vector<Eigen::Vector3d> first, second;
    for (int i = 0; i < atom->get_natom(); ++i) {
        const int mol = atom->get_molecule(i);
        if (atom->get_atomnum(i) > 1 && (mol == strand_mol[0] || mol == strand_mol[1]))
            (mol == strand_mol[0] ? first : second).push_back(atom->get_coord(i));
    }
    const ContactGrid contacts(first, PLACEMENT_CONTACT);
    std::vector<Eigen::Vector3d> moved(second.size());
    auto misfit = [&](double turn, double along, double below) {
        double sum = 0;
        for (const PairRestraint& b : bonds) {
            const double d = (atom->get_coord(b.a) - place(turn, along, atom->get_coord(b.b))).norm() - b.target;
            sum += d * d;
        }
        if (sum >= below)
            return sum;
        for (std::size_t k = 0; k < second.size(); ++k)
            moved[k] = place(turn, along, second[k]);
        return sum + CONTACT_WEIGHT * contacts.overlap(moved);
    };
    double best_turn = 0, best_along = 0, best = misfit(0, 0, HUGE_VAL);
    for (int degree = 0; degree < 360; degree += 2)
        for (double along = -12; along <= 12; along += 0.25) {
            const double f = misfit(degree * M_PI / 180, along, best);
            if (f < best) {
                best = f;
                best_turn = degree * M_PI / 180;
                best_along = along;
            }
        }
    for (double step_turn = 0.02, step_along = 0.1; step_along > 1e-5; step_turn *= 0.5, step_along *= 0.5) {
        bool moved = true;
        while (moved) {
            moved = false;
            for (const auto& [dt, da] : {std::pair{1.0, 0.0}, {-1.0, 0.0}, {0.0, 1.0}, {0.0, -1.0}}) {
                const double f = misfit(best_turn + dt * step_turn, best_along + da * step_along, best);
                if (f < best) {
                    best = f;
                    best_turn += dt * step_turn;
                    best_along += da * step_along;
                    moved = true;
                }
            }
        }
    }
    for (int i = 0; i < atom->get_natom(); ++i)
        if (atom->get_molecule(i) == strand_mol[1])
            atom->set_coord(i, place(best_turn, best_along, atom->get_coord(i)));
}

void NucleicAcidBuilder::relax_duplex(int repeat)
{
    // The strands on one axis stand too far apart to pair in the B form
    // (the donors of each pair 1 to 2 A beyond their acceptors, the C1'
    // atoms 12.5 A apart where a Watson-Crick pair has 10.5), a little off
    // in the others. Only the phosphate groups stay where the helix put
    // them: the sugars turn and the bases close the pairs first, and then
    // every pair is set one screw from the next, as the closed pairs stand
    // on average. Holding more of the backbone, or the pairs' places from
    // before the closing, would leave the bases to stretch their own bonds
    // to reach each other.
    if (nfixdis == 0)
        return;
    std::vector<int> duplex, held, p[2];
    for (int i = 0; i < atom->get_natom(); ++i)
        for (int s = 0; s < 2; ++s)
            if (atom->get_molecule(i) == strand_mol[s]) {
                duplex.push_back(i);
                if (atom->get_atomnum(i) == 15) {
                    p[s].push_back(i);
                    held.push_back(i);
                    for (const Partner q : atom->partners(i))
                        held.push_back(q.atom);
                }
            }
    const std::size_t n = p[0].size();
    const bool paired = n == p[1].size() && n > static_cast<std::size_t>(repeat);
    // The screw of one repeat, taken while the strands are as built.
    const Eigen::Isometry3d screw =
        paired ? screw_of(*atom, p[0], n > 2u * repeat ? 1 : 0, (n > 2u * repeat ? 1 : 0) + repeat)
               : Eigen::Isometry3d::Identity();
    std::vector<PairRestraint> bonds = watson_crick(*atom, *this);
    // Every bond is held at its length as built too: the field's own
    // stretch gives way to the pull of the pairs and the steps at an end
    // of a strand (MMX's cubic one tore a guanine's N9-C4 to 2.0 A in a Z
    // form).
    for (const int i : duplex)
        for (const Partner q : atom->partners(i))
            if (q.atom > i)
                bonds.push_back({i, q.atom, (atom->get_coord(i) - atom->get_coord(q.atom)).norm(), BOND_HOLD_K});
    bool relaxed = relax_atoms(*atom, duplex, bonds, held);
    if (relaxed && !stage_done("Pairs closed"))
        return;
    if (relaxed && paired) {
        const std::vector<PairRestraint> steps = screw_steps(*atom, p[0], p[1], repeat, screw);
        bonds.insert(bonds.end(), steps.begin(), steps.end());
        relaxed = relax_atoms(*atom, duplex, bonds, held);
        if (relaxed && !stage_done("Pairs set one screw apart"))
            return;
    }
    // Heavy atoms of the two strands that the pairs and their steps still
    // press together are held apart, and the duplex relaxed once more.
    std::vector<PairRestraint> apart;
    for (const int a : duplex)
        for (const int b : duplex)
            if (a < b && atom->get_molecule(a) == strand_mol[0] && atom->get_molecule(b) == strand_mol[1] &&
                atom->get_atomnum(a) > 1 && atom->get_atomnum(b) > 1 &&
                (atom->get_coord(a) - atom->get_coord(b)).norm() < CLASH_DISTANCE)
                apart.push_back({a, b, APART_DISTANCE, HBOND_RESTRAINT_K});
    if (relaxed && !apart.empty()) {
        // A held phosphate group pressed against the other strand (across
        // the A form's groove) is let go to make way.
        std::vector<int> released;
        for (const PairRestraint& r : apart)
            for (const int a : {r.a, r.b}) {
                const int group = atom->get_atomnum(a) == 15 ? a : atom->get_iat(a, 0);
                released.push_back(a);
                if (group >= 0 && atom->get_atomnum(group) == 15) {
                    released.push_back(group);
                    for (const Partner q : atom->partners(group))
                        released.push_back(q.atom);
                }
            }
        held.erase(std::remove_if(held.begin(), held.end(),
                                  [&](int h) { return std::count(released.begin(), released.end(), h) > 0; }),
                   held.end());
        bonds.insert(bonds.end(), apart.begin(), apart.end());
        relaxed = relax_atoms(*atom, duplex, bonds, held);
    }
    if (!relaxed) {
        message_box(MSG_INFORMATION, title,
                    "The double strand could not be set up in the current force field, so it was not relaxed: "
                    "its strands stand as the rigid fit placed them, and may overlap.");
        return;
    }
    std::tie(helix_turn, helix_rise) = turn_and_rise(screw);
    const std::string faults = duplex_faults(repeat);
    if (!faults.empty())
        message_box(MSG_WARNING, title,
                    "The double strand does not keep the geometry of its helix everywhere: " +
                        faults.substr(0, faults.size() - 2) + ". It is kept as built.");
}

std::string NucleicAcidBuilder::duplex_faults(int repeat) const
{
    const Atom& m = *atom;
    std::vector<int> p[2];
    for (int i = 0; i < m.get_natom(); ++i)
        for (int s = 0; s < 2; ++s)
            if (m.get_molecule(i) == strand_mol[s] && m.get_atomnum(i) == 15)
                p[s].push_back(i);
    const std::size_t n = p[0].size();
    if (n != p[1].size() || n <= static_cast<std::size_t>(repeat))
        return std::string();
    // The base pair of an atom of strand s, from 1 along the first strand.
    auto pair_of = [&](int i, int s) {
        const std::size_t r = static_cast<std::size_t>(
            std::max<std::ptrdiff_t>(0, std::upper_bound(p[s].begin(), p[s].end(), i) - p[s].begin() - 1));
        return static_cast<int>(s == 0 ? r + 1 : n - r);
    };
    std::set<int> contacts, open;
    std::vector<std::string> steps;
    for (int a = 0; a < m.get_natom(); ++a)
        for (int b = 0; b < m.get_natom(); ++b)
            if (m.get_molecule(a) == strand_mol[0] && m.get_molecule(b) == strand_mol[1] && m.get_atomnum(a) > 1 &&
                m.get_atomnum(b) > 1 && (m.get_coord(a) - m.get_coord(b)).norm() < CONTACT_MIN) {
                contacts.insert(pair_of(a, 0));
                contacts.insert(pair_of(b, 1));
            }
    for (const PairRestraint& r : watson_crick(m, *this)) {
        const double d = (m.get_coord(r.a) - m.get_coord(r.b)).norm();
        if (r.target == DONOR_ACCEPTOR_TARGET && (d < DONOR_ACCEPTOR_MIN || d > DONOR_ACCEPTOR_MAX))
            open.insert(pair_of(r.a, 0));
    }
    for (std::size_t k = 0; k + repeat < n; ++k) {
        Eigen::Matrix3Xd a(3, 4), b(3, 4);
        for (int j = 0; j < 4; ++j) {
            a.col(j) = m.get_coord(base_pair_atoms(p[0], p[1], k)[j]);
            b.col(j) = m.get_coord(base_pair_atoms(p[0], p[1], k + repeat)[j]);
        }
        Eigen::Isometry3d t;
        t.matrix() = Eigen::umeyama(a, b, false);
        const auto [step_turn, step_rise] = turn_and_rise(t);
        if (std::fabs(step_turn - helix_turn) > STEP_TURN_MISS || std::fabs(step_rise - helix_rise) > STEP_RISE_MISS)
            steps.push_back(std::to_string(k + 1) + "-" + std::to_string(k + 1 + repeat));
    }
    auto list = [](const auto& items) {
        std::string text;
        for (const auto& item : items) {
            std::ostringstream one;
            one << item;
            text += (text.empty() ? "" : ", ") + one.str();
        }
        return text;
    };
    std::string faults;
    if (!contacts.empty())
        faults += "heavy atoms of the two strands closer than 2.6 A at base pairs " + list(contacts) + "; ";
    if (!open.empty())
        faults += "Watson-Crick bonds outside 2.8-3.1 A at base pairs " + list(open) + "; ";
    if (!steps.empty())
        faults += "steps off the helix by more than 1 degree or 0.3 A between base pairs " + list(steps) + "; ";
    return faults;
}

void NucleicAcidBuilder::fit_rigid(std::vector<double>& x, double target)
{
    StrandFit fit(*this);
    LimitedMemory(fit, MinimizerProgress(), {target, 1.0}).run(x, static_cast<int>(x.size()));
    // The last evaluation may have been a trial of the line search: set the best point.
    for (int b = 0; b < 2; ++b)
        for (int q = 0; q < 6; ++q)
            rigid[q][b] = x[6 * b + q];
    rigid_xyz();
}

void NucleicAcidBuilder::rotation(double phi, double theta, double psi, double m[3][3])
{
    const double cf = std::cos(phi), sf = std::sin(phi);
    const double ct = std::cos(theta), st = std::sin(theta);
    const double cp = std::cos(psi), sp = std::sin(psi);
    m[0][0] = ct * cf;
    m[0][1] = sp * st * cf - cp * sf;
    m[0][2] = cp * st * cf + sp * sf;
    m[1][0] = ct * sf;
    m[1][1] = sp * st * sf + cp * cf;
    m[1][2] = cp * st * sf - sp * cf;
    m[2][0] = -st;
    m[2][1] = ct * sp;
    m[2][2] = ct * cp;
}

void NucleicAcidBuilder::roteuler(const double m[3][3], double* phi, double* theta, double* psi)
{
    constexpr double TOL = 1e-8;
    *theta = std::asin(clamp1(-m[2][0]));
    const double ct = std::cos(*theta);
    if (std::fabs(ct) <= TOL) {
        *phi = 0;
        if (std::fabs(m[0][2]) < TOL)
            *psi = std::asin(clamp1(-m[0][1] / m[2][0]));
        else if (std::fabs(m[0][1]) < TOL)
            *psi = std::acos(clamp1(-m[0][2] / m[2][0]));
        else
            *psi = std::atan(m[0][1] / m[0][2]);
    } else {
        if (std::fabs(m[0][0]) < TOL)
            *phi = std::asin(clamp1(m[1][0] / ct));
        else if (std::fabs(m[1][0]) < TOL)
            *phi = std::acos(clamp1(m[0][0] / ct));
        else
            *phi = std::atan(m[1][0] / m[0][0]);
        if (std::fabs(m[2][2]) < TOL)
            *psi = std::asin(clamp1(m[2][1] / ct));
        else if (std::fabs(m[2][1]) < TOL)
            *psi = std::acos(clamp1(m[2][2] / ct));
        else
            *psi = std::atan(m[2][1] / m[2][2]);
    }
    // atan gives only two quadrants: compare the diagonal and turn the
    // angles that disagree.
    const double d[3] = {ct * std::cos(*phi),
                         std::sin(*psi) * (-m[2][0]) * std::sin(*phi) + std::cos(*psi) * std::cos(*phi),
                         ct * std::cos(*psi)};
    bool flag[3];
    for (int i = 0; i < 3; ++i)
        flag[i] = std::fabs(m[i][i] - d[i]) > TOL;
    if (flag[0] && flag[1])
        *phi -= SIGN(PI_SHORT, *phi);
    if (flag[0] && flag[2])
        *theta = -*theta + SIGN(PI_SHORT, *theta);
    if (flag[1] && flag[2])
        *psi -= SIGN(PI_SHORT, *psi);
}

void NucleicAcidBuilder::xyz_rigid()
{
    const int natom = atom->get_natom();
    for (int s = 0; s < 2; ++s) {
        const int mol = strand_mol[s];
        Eigen::Vector3d c = Eigen::Vector3d::Zero();
        double mass = 0;
        for (int i = 0; i < natom; ++i)
            if (atom->get_molecule(i) == mol) {
                c += atom->get_atomwt(i) * atom->get_coord(i);
                mass += atom->get_atomwt(i);
            }
        c = mass > 0 ? Eigen::Vector3d(c / mass) : Eigen::Vector3d::Zero();
        Eigen::Matrix3d sum = Eigen::Matrix3d::Zero();
        for (int i = 0; i < natom; ++i)
            if (atom->get_molecule(i) == mol) {
                const Eigen::Vector3d r = atom->get_coord(i) - c;
                sum += atom->get_atomwt(i) * r * r.transpose();
            }
        std::vector<std::vector<double>> a(3, std::vector<double>(3)), v;
        std::vector<double> d;
        const double trace = sum.trace();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                a[i][j] = (i == j ? trace : 0.0) - sum(i, j);
        jacobi(a, d, v);
        Eigen::Matrix3d axes;  // rows V0, V1, V2
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                axes(i, j) = v[i][j];
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < natom; ++i)
                if (atom->get_molecule(i) == mol && axes.row(k).dot(atom->get_coord(i) - c) < 0)
                    axes.row(k) = -axes.row(k);
        if (axes.determinant() < 0)
            axes.row(2) = -axes.row(2);
        double m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                m[i][k] = axes(k, i);
        roteuler(m, &rigid[3][s], &rigid[4][s], &rigid[5][s]);
        for (int q = 0; q < 3; ++q)
            rigid[q][s] = c[q];
    }
}

namespace {

Eigen::Matrix3d rotation_of(const double rigid[6][2], int s)
{
    double m[3][3];
    NucleicAcidBuilder::rotation(rigid[3][s], rigid[4][s], rigid[5][s], m);
    Eigen::Matrix3d r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r(i, j) = m[i][j];
    return r;
}

}  // namespace

void NucleicAcidBuilder::orient_rigid()
{
    xyz_rigid();
    const int natom = atom->get_natom();
    ref_x.resize(natom);
    ref_y.resize(natom);
    ref_z.resize(natom);
    for (int s = 0; s < 2; ++s) {
        const Eigen::Matrix3d r = rotation_of(rigid, s);
        const Eigen::Vector3d c(rigid[0][s], rigid[1][s], rigid[2][s]);
        for (int i = 0; i < natom; ++i)
            if (atom->get_molecule(i) == strand_mol[s]) {
                const Eigen::Vector3d ref = r * (atom->get_coord(i) - c) + c;
                ref_x[i] = ref.x();
                ref_y[i] = ref.y();
                ref_z[i] = ref.z();
            }
    }
}

void NucleicAcidBuilder::rigid_xyz()
{
    const int natom = atom->get_natom();
    for (int s = 0; s < 2; ++s) {
        const Eigen::Matrix3d r = rotation_of(rigid, s);
        const Eigen::Vector3d c(rigid[0][s], rigid[1][s], rigid[2][s]);
        for (int i = 0; i < natom; ++i)
            if (atom->get_molecule(i) == strand_mol[s])
                atom->set_coord(i, r * Eigen::Vector3d(ref_x[i], ref_y[i], ref_z[i]) + c);
    }
}

double NucleicAcidBuilder::watson1(const std::vector<double>& p, std::vector<double>& g)
{
    for (int s = 0; s < 2; ++s)
        for (int q = 0; q < 6; ++q)
            rigid[q][s] = p[6 * s + q];
    rigid_xyz();
    const double e = ocvm_grad();
    g.assign(12, 0.0);
    for (int s = 0; s < 2; ++s) {
        const Eigen::Vector3d c(rigid[0][s], rigid[1][s], rigid[2][s]);
        Eigen::Vector3d force = Eigen::Vector3d::Zero(), torque = Eigen::Vector3d::Zero();
        for (int i = 0; i < atom->get_natom(); ++i)
            if (atom->get_molecule(i) == strand_mol[s]) {
                const Eigen::Vector3d gi(gradient[i][0], gradient[i][1], gradient[i][2]);
                force += gi;
                torque += (atom->get_coord(i) - c).cross(gi);
            }
        const double phi = rigid[3][s], theta = rigid[4][s];
        for (int q = 0; q < 3; ++q)
            g[6 * s + q] = force[q];
        g[6 * s + 3] = torque.z();
        g[6 * s + 4] = -std::sin(phi) * torque.x() + std::cos(phi) * torque.y();
        g[6 * s + 5] = std::cos(theta) * std::cos(phi) * torque.x()
                       + std::cos(theta) * std::sin(phi) * torque.y() - std::sin(theta) * torque.z();
    }
    return e;
}

double NucleicAcidBuilder::ocvm_grad()
{
    restraint_energy = 0;
    gradient.assign(atom->get_natom(), {0.0, 0.0, 0.0});
    egeom1();
    return restraint_energy;
}

void NucleicAcidBuilder::egeom1()
{
    const int natom = atom->get_natom();
    auto add = [this](int i, const Eigen::Vector3d& v) {
        for (int k = 0; k < 3; ++k)
            gradient[i][k] += v[k];
    };
    for (int i = 0; i < nfixdis; ++i) {
        const int a = fixdis_atoms[i][0], b = fixdis_atoms[i][1];
        if (a < 0 || a >= natom) {
            return;
        }
        if (b < 0 || b >= natom) {
            return;
        }
        const Eigen::Vector3d dr = atom->get_coord(a) - atom->get_coord(b);
        const double d = dr.norm(), k = fixdis_k[i];
        restraint_energy += k * (d - fixdis_target[i]) * (d - fixdis_target[i]);
        // Atoms on top of each other have no direction to be pushed apart in.
        if (d < 0.1)
            continue;
        const double f = 2 * k * (d - fixdis_target[i]) / d;
        add(a, f * dr);
        add(b, -f * dr);
    }
    for (int i = 0; i < nfixtor; ++i) {
        const std::vector<int>& t = fixtor_atoms[i];
        if (t.size() != 4)
            continue;
        if (std::any_of(t.begin(), t.end(), [natom](int j) { return j < 0 || j >= natom; })) {
            message_note("error in egeom1 - bad torsion" + std::to_string(i) + " " + std::to_string(t[0]) + " " +
                         std::to_string(t[1]) + " " + std::to_string(t[2]) + " " + std::to_string(t[3]));
            continue;
        }
        const Eigen::Vector3d p[4] = {atom->get_coord(t[0]), atom->get_coord(t[1]), atom->get_coord(t[2]),
                                      atom->get_coord(t[3])};
        const Dihedral dih = dihedral(p[0], p[1], p[2], p[3]);
        if (dih.rtru == 0)
            continue;
        const Fade weight = torsion_weight(p);
        if (weight.w == 0)
            continue;
        double phi = 57.29577951308 * std::acos(clamp1(dih.cosine));
        if (dih.sine < 0)
            phi = -phi;
        double delta = phi - fixtor_target[i];
        if (delta > 180)
            delta -= 360;
        if (delta < -180)
            delta += 360;
        const double k = fixtor_k[i];
        restraint_energy += k * delta * delta * weight.w;
        const double dedphi = 114.59155902616 * k * delta * weight.w;
        const DihedralDerivatives der = dihedral_derivatives(p[0], p[1], p[2], p[3], false);
        const Eigen::Matrix<double, 12, 1> de = dedphi * der.first + k * delta * delta * weight.dw;
        for (int j = 0; j < 4; ++j)
            add(t[j], de.segment<3>(3 * j));
    }
}
