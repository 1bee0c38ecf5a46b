/*
 * Finds the conjugated fragments of a molecule by spreading from pi atom to pi atom over the
 * bonds, then lists the bonds and torsions inside each fragment and chooses three atoms that give
 * each p orbital its direction. The constructor does this in a fixed order, since the bond search
 * reads the fragments and the torsion search reads the bonds. A derived calculation then fills in
 * constants and calls select_fragment, which copies one fragment into working lists. The pair
 * frames, distances and core terms all read those copies, not the lists of the whole molecule.
 */
#include "compute/pisystem.h"

#include "compute/pi_terms.h"
#include "compute/slater.h"
#include "energy/bonds.h"
#include "energy/torsions.h"
#include "energy/typekey.h"
#include "forcefield/atom_k.h"
#include "forcefield/bond_k.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "model/elements.h"
#include "model/messages.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int COORDINATION_BOND = 9;
constexpr int LONE_PAIR = 20;
// Angstrom per bohr for the distances of pair_frame. core_terms converts with ANGSTROM2_PER_BOHR2
// instead, so a change here leaves the Ohno integrals as they are.
constexpr double BOHR_OF_FRAMES = 0.5292;

// Bonded partners in slot order, coordination bonds left out.
std::vector<int> bonded(const Atom& m, int i)
{
    std::vector<int> list;
    for (const Partner p : m.partners(i))
        if (p.order != COORDINATION_BOND)
            list.push_back(p.atom);
    return list;
}

bool is_pi(const Atom& m, int i) { return (m.get_flags(i) & PI_ATOM) != 0; }

// A pi-marked partner of `of`, other than the excluded atoms, with exactly
// three partners: the atom that carries the plane of a one- or two-partner
// pi atom; -1 when none.
int three_partner_pi(const Atom& m, int of, int not1, int not2)
{
    for (int r : bonded(m, of))
        if (r != not1 && r != not2 && is_pi(m, r) && m.count_attachments(r) == 3)
            return r;
    return -1;
}

// The first partner of r, or its second when the first is excluded.
int first_other_partner(const Atom& m, int r, int not1, int not2)
{
    const std::vector<int> list = bonded(m, r);
    if (list.empty())
        return -1;
    if (list[0] != not1 && list[0] != not2)
        return list[0];
    // A sole partner that is excluded leaves nothing to return, hence -1.
    return list.size() > 1 ? list[1] : -1;
}

bool two_partner_carbon(const Atom& m, int i)
{
    return m.get_atomnum(i) == 6 && m.count_attachments(i) == 2;
}

bool one_partner_nitrogen(const Atom& m, int i)
{
    return m.get_atomnum(i) == 7 && m.count_attachments(i) == 1;
}

// The plane of pi atom p by the first rule that fits it; false when none
// gives three atoms. Lone pairs take no part: the one MMX leaves on the
// oxygen of a phenol or the sulfur of a thioanisole stands out of the plane
// of its atom's neighbours, and a plane through it turned the p orbital
// away from the ring's, so that the pi calculation held the lone pair in
// the plane and its angles opened C-O-H to 121 degrees.
bool plane_of(const Atom& m, int p, PiPlane& plane)
{
    std::vector<int> nb = bonded(m, p);
    nb.erase(std::remove_if(nb.begin(), nb.end(),
                            [&m](int a) { return m.get_mmx_type(a) == LONE_PAIR; }),
             nb.end());
    const int n = static_cast<int>(nb.size());
    const int z = m.get_atomnum(p);
    // Three partners define the plane by themselves. The atom is not one of the three points, so a
    // slightly pyramidal atom still gets the plane of its neighbours.
    if (n == 3) {
        plane = {nb[0], nb[1], nb[2]};
        return true;
    }
    // Carbon is kept out because its two partners lie in line with it and give no plane; it is
    // handled last. A phenol oxygen comes here once its lone pair is dropped, and gets itself, the
    // carbon and the hydrogen.
    if (n == 2 && z != 6) {
        plane = {p, nb[0], nb[1]};
        return true;
    }
    if (n == 4) {
        plane = {p, nb[0], nb[1]};
        return true;
    } else if (n == 1 && z == 8) {
        // A carbonyl oxygen borrows a further partner of its carbon as the third point. If the
        // neighbour has no other partner, as in carbon monoxide, no rule fits and the result is
        // false.
        const int d = first_other_partner(m, nb[0], p, p);
        if (d >= 0) {
            plane = {p, nb[0], d};
            return true;
        }
    } else if (n == 1 && z == 7) {
        // A nitrile nitrogen is in line with its carbon, so the plane is taken from beyond it: the
        // neighbour, a three-partner pi atom bonded to that neighbour, and a partner of that atom.
        const int a = nb[0];
        const int r = three_partner_pi(m, a, p, p);
        if (r < 0)
            return false;
        plane = {a, r, first_other_partner(m, r, a, a)};
        return true;
    } else if (n == 2 && z == 6) {
        // Picks the partner that leads away from the linear chain. In benzonitrile the nitrile
        // carbon takes the ring carbon, whichever slot the nitrogen has. The search for r then
        // fails on the nitrogen side and finds an ortho carbon through a, so the plane is the
        // nitrile carbon, the ring carbon and a partner of the ortho carbon.
        const int a = two_partner_carbon(m, nb[0]) || one_partner_nitrogen(m, nb[0]) ? nb[1] : nb[0];
        int r = three_partner_pi(m, p, p, a);
        if (r < 0)
            r = three_partner_pi(m, a, p, a);
        // A chain of sp atoms has no three-partner pi atom to give a plane.
        if (r >= 0) {
            plane = {p, a, first_other_partner(m, r, p, a)};
            return true;
        }
    }
    return false;
}

// The unit normal of the plane through three rotated points, or `fallback`.
Eigen::Vector3d normal(const Eigen::Vector3d& n, double shortest, const Eigen::Vector3d& fallback)
{
    // Points in one line, or coinciding, give a cross product near zero with no usable direction.
    // For two edges of 1 angstrom, a limit of 0.1 means an angle of about 5.7 degrees. The negated
    // comparison also sends a NaN length to the fallback.
    const bool vanishing = n.cwiseAbs().maxCoeff() < 0.001;
    return vanishing || !(n.norm() > shortest) ? fallback : Eigen::Vector3d(n / n.norm());
}

bool is_linear_type(int type) { return type == 4 || type == 10; }

// The scan stops at the first match, so a row for the class that stands above the row for the type
// wins. A tclass of -1 turns the class comparison off.
int first_piatom_row(const Atom_k& table, int type, int tclass)
{
    for (int r = 0; r < table.get_npiatom(); ++r)
        if (table.get_kat(r) == type || (tclass >= 0 && table.get_kat(r) == tclass))
            return r;
    return -1;
}

// Switches the pi calculation off and returns the atoms that may take part.
std::vector<int> accept_pi_atoms(ForceField& forcefield, const Atom& atom, const Atom_k& table)
{
    // Cleared first, so that the early return below and a count under two both leave it off; the
    // constructor sets it again.
    forcefield.set_use_picalc(0);
    const Field field = forcefield.field();
    std::vector<int> accepted;
    if (field == Field::MMFF94 || field == Field::OPLSUA || field == Field::OPLSAA)
        return accepted;
    std::string refused;
    for (int i = 0; i < atom.get_natom(); ++i) {
        if (!is_pi(atom, i))
            continue;
        // A marked atom without a table row is passed over silently; only a missing orbital
        // exponent is reported to the user.
        if (first_piatom_row(table, atom.get_type(i), -1) < 0)
            continue;
        const int z = atom.get_atomnum(i);
        if (has_slater_exponent(z))
            accepted.push_back(i);
        else
            refused += " " + std::to_string(i) + " (" + get_element_name(z) + ")";
    }
    if (!refused.empty())
        message_box(MSG_WARNING, "Pi Calculation",
                    "The pi calculation has no orbital exponents for atoms:" + refused
                        + "\nThese atoms are left out of the pi system.");
    return accepted;
}

// The fragment holding both pi-marked atoms i and j, -1 when none does.
int shared_fragment(const Atom& m, const std::vector<int>& fragment, int i, int j)
{
    if (!is_pi(m, i) || !is_pi(m, j) || fragment[i] != fragment[j])
        return -1;
    // Marked atoms that were not accepted both hold -1 and so compare equal; the -1 returned here
    // still tells the caller that there is no fragment.
    return fragment[i];
}

// Either order matches, because a torsion may run through its central bond opposite to the way the
// bond list stores it.
bool joins(const PIBOND& pb, int a, int b)
{
    return (pb.iatom == a && pb.jatom == b) || (pb.iatom == b && pb.jatom == a);
}

// The fragment of every atom, -1 outside them, and its position there.
void fragment_positions(int natom, const PiGroups& groups, std::vector<int>& fragment,
                        std::vector<int>& position)
{
    // Positions follow the order of the groups passed in. atom_lists keeps the order of each
    // fragment's atoms, so a position is also an index into that fragment's atom vector.
    fragment.assign(natom, -1);
    position.assign(natom, -1);
    for (std::size_t f = 0; f < groups.size(); ++f)
        for (std::size_t k = 0; k < groups[f].size(); ++k) {
            fragment[groups[f][k]] = static_cast<int>(f);
            position[groups[f][k]] = static_cast<int>(k);
        }
}

}  // namespace

template <class A>
PiSystem<A>::PiSystem(Atom* a, Bonds* b, Torsions* t, Nonbond* n, Parameters* p, ForceField* ff,
                      Finfo* fi, double offset)
    : atom(a), bonds(b), torsions(t), nonbond(n), parameters(p), forcefield(ff), finfo(fi),
      v2off(offset)
{
    const std::vector<int> accepted = accept_pi_atoms(*forcefield, *atom, *parameters->atom_k);
    // With fewer than two atoms every list stays empty, get_nfrag gives 0 and the pi calculation
    // stays off.
    if (accepted.size() < 2)
        return;
    forcefield->set_use_picalc(1);
    find_pigroups(accepted);
    find_pibonds();
    find_pitors();
    find_piplane();
}

template <class A>
PiGroups PiSystem<A>::atom_lists() const
{
    PiGroups groups;
    for (const PIFRAG& f : pifrag) {
        groups.emplace_back();
        for (const PIATOM& a : f.atoms)
            groups.back().push_back(a.iatom);
    }
    return groups;
}

template <class A>
void PiSystem<A>::find_pigroups(std::vector<int> list)
{
    std::vector<char> listed(atom->get_natom(), 0);
    for (int i : list)
        listed[i] = 1;
    std::vector<char> visited(atom->get_natom(), 0);
    pifrag.clear();
    // Seeds come in ascending order, which puts the fragments in order of their lowest atom. An
    // accepted atom with no accepted partner still becomes a fragment of one.
    for (int seed : list) {
        if (visited[seed])
            continue;
        visited[seed] = 1;
        std::vector<int> group{seed};
        // The group serves as its own queue: atoms added inside the loop are reached later by the
        // same index. An index is used because push_back may move the storage. Marking an atom
        // when it is added, not when it is reached, keeps ring atoms from entering twice.
        for (std::size_t k = 0; k < group.size(); ++k) {
            for (int x : bonded(*atom, group[k])) {
                if (listed[x] && !visited[x]) {
                    visited[x] = 1;
                    group.push_back(x);
                }
            }
        }
        // Sorting makes position order the same as atom order, which the positions in pi bonds and
        // matrices rest on.
        std::sort(group.begin(), group.end());
        PIFRAG fragment;
        fragment.atoms.resize(group.size());
        for (std::size_t k = 0; k < group.size(); ++k)
            fragment.atoms[k].iatom = group[k];
        pifrag.push_back(std::move(fragment));
    }
}

template <class A>
void PiSystem<A>::find_pibonds()
{
    std::vector<int> fragment, position;
    fragment_positions(atom->get_natom(), atom_lists(), fragment, position);
    pibond.clear();
    for (int b = 0; b < bonds->get_nbnd(); ++b) {
        const PAIR ij = bonds->get_i12(b);
        const int f = shared_fragment(*atom, fragment, ij.a, ij.b);
        if (f < 0)
            continue;
        PIBOND pb;
        pb.iatom = ij.a;
        pb.jatom = ij.b;
        pb.ibond = b;
        // With fragment atoms 3, 5 and 7, a bond stored as 7-3 keeps iatom 7 and jatom 3 but gets
        // ia 0 and ja 2, so [ia][ja] falls above the diagonal of a matrix. Do not pair iatom with
        // ia.
        pb.ia = std::min(position[ij.a], position[ij.b]);
        pb.ja = std::max(position[ij.a], position[ij.b]);
        pb.ifrag = f;
        pibond.push_back(pb);
    }
}

template <class A>
void PiSystem<A>::find_pitors()
{
    std::vector<int> fragment, position;
    fragment_positions(atom->get_natom(), atom_lists(), fragment, position);
    pitor.clear();
    for (int t = 0; t < torsions->get_ntor(); ++t) {
        const QUAD q = torsions->get_i14(t);
        const int f = shared_fragment(*atom, fragment, q.b, q.c);
        if (f < 0)
            continue;
        // Needs pibond complete. The index found counts over the whole molecule; select_fragment
        // replaces it in its copies.
        const auto bond = std::find_if(pibond.begin(), pibond.end(),
                                       [&](const PIBOND& pb) { return joins(pb, q.b, q.c); });
        if (bond == pibond.end())
            continue;
        PITOR pt;
        pt.jatom = q.b;
        pt.katom = q.c;
        pt.itor = t;
        pt.ipibond = static_cast<int>(bond - pibond.begin());
        pt.ifrag = f;
        const bool alkene = atom->get_type(q.a) == 2 && atom->get_type(q.b) == 2
                            && atom->get_type(q.c) == 2 && atom->get_type(q.d) == 2;
        pt.v2off = alkene ? v2off : 0.0;
        pitor.push_back(pt);
    }
}

template <class A>
void PiSystem<A>::find_piplane()
{
    // plane_of writes an entry only when it succeeds. Three zeros make all three points the same
    // atom, so the normal vanishes and pair_frame falls back to (0, 1, 0).
    piplane.assign(atom->get_natom(), PiPlane{0, 0, 0});
    std::string unplaced;
    for (const PIFRAG& f : pifrag)
        for (const PIATOM& p : f.atoms)
            if (!plane_of(*atom, p.iatom, piplane[p.iatom]))
                unplaced += " " + std::to_string(p.iatom);
    if (!unplaced.empty())
        open_log() << "\nNo plane for the p orbital of pi atoms" << unplaced << "\n";
}

template <class A>
int PiSystem<A>::piatom_row(const Atom_k& table, int type, int tclass)
{
    return first_piatom_row(table, type, tclass);
}

// Must run before select_fragment, which copies the bonds and torsions: constants loaded
// afterwards do not reach the working lists. A bond without a table row keeps the slopes it had,
// zero from the start.
template <class A>
void PiSystem<A>::load_bond_constants(bool report)
{
    const Bond_k& table = *parameters->bond_k;
    std::string unaltered;
    for (PIBOND& pb : pibond) {
        const int b = bonds->find_bond(pb.iatom, pb.jatom);
        if (b >= 0) {
            pb.bk = bonds->get_bk(b);
            pb.bl = bonds->get_bl(b);
        }
        const std::string key = bond_key(atom->get_type(pb.iatom), atom->get_type(pb.jatom));
        bool found = false;
        for (int r = 0; r < table.get_npibond() && !found; ++r) {
            if (table.get_kbpi(r) == key) {
                pb.sslop = table.get_sslop(r);
                pb.tslop = table.get_tslop(r);
                found = true;
            }
        }
        if (!found && report)
            unaltered += " " + std::to_string(pb.iatom) + "-" + std::to_string(pb.jatom);
    }
    if (!unaltered.empty())
        open_log() << "\nNo pi-bond row; these bonds keep their general stretching parameters:"
                   << unaltered << "\n";
    for (PITOR& pt : pitor)
        pt.v2tor = torsions->get_v2(pt.itor);
}

// An index out of range leaves the previous selection in place. The working lists are copies, so
// changes made to them do not reach the molecule's lists.
template <class A>
void PiSystem<A>::select_fragment(int f)
{
    if (f < 0 || f >= get_nfrag())
        return;
    fragatom = pifrag[f].atoms;
    npi = static_cast<int>(fragatom.size());
    fragbond.clear();
    for (const PIBOND& pb : pibond)
        if (pb.ifrag == f)
            fragbond.push_back(pb);
    fragtor.clear();
    for (const PITOR& pt : pitor)
        if (pt.ifrag == f)
            fragtor.push_back(pt);
    // Turns molecule-wide bond indices into fragment ones. If fragment 1 owns pi bonds 6 and 7, a
    // torsion about bond 7 gets ipibond 1.
    for (PITOR& pt : fragtor) {
        for (std::size_t b = 0; b < fragbond.size(); ++b) {
            if (joins(fragbond[b], pt.jatom, pt.katom)) {
                pt.ipibond = static_cast<int>(b);
                break;
            }
        }
    }
    pfactor.assign(npi, std::vector<double>(npi, 0.0));
}

template <class A>
void PiSystem<A>::rotate(const int ids[8], double x[8], double y[8], double z[8]) const
{
    for (int k = 0; k < 8; ++k) {
        x[k] = atom->get_x(ids[k]) - atom->get_x(ids[0]);
        y[k] = atom->get_y(ids[k]) - atom->get_y(ids[0]);
        z[k] = atom->get_z(ids[k]) - atom->get_z(ids[0]);
    }
    // Turns about z to bring the second atom to y = 0. From (3, 4, 0), g is 5 and the new x is
    // 0.6*3 + 0.8*4 = 5. The components are saved beforehand because the loop overwrites x[1] and
    // y[1]. An atom already on the z axis has no such angle and skips the turn.
    const double e = x[1];
    const double f = y[1];
    const double g = std::sqrt(e * e + f * f);
    if (g > 0.001) {
        for (int k = 0; k < 8; ++k) {
            const double xk = x[k];
            x[k] = (e / g) * xk + (f / g) * y[k];
            y[k] = (e / g) * y[k] - (f / g) * xk;
        }
    }
    // Turns about y to bring z to 0 in the same way: (5, 0, 12) becomes (13, 0, 0).
    const double h = x[1];
    const double l = z[1];
    const double m = std::sqrt(h * h + l * l);
    if (m > 0.001) {
        for (int k = 0; k < 8; ++k) {
            const double xk = x[k];
            x[k] = (h / m) * xk + (l / m) * z[k];
            z[k] = (h / m) * z[k] - (l / m) * xk;
        }
    }
    // Plane points near their centre are set 1 angstrom from it, so that the
    // size test of the normals does not depend on the bond lengths there.
    for (int k = 2; k < 8; ++k) {
        const int c = k < 5 ? 0 : 1;
        const double dx = x[k] - x[c];
        const double dy = y[k] - y[c];
        const double dz = z[k] - z[c];
        const double d2 = dx * dx + dy * dy + dz * dz;
        // The lower bound avoids a division by zero when a plane point is the centre itself, as
        // plane_of often chooses. A point at 1.2 angstrom (d2 1.44) is moved to 1; one at 1.45 (d2
        // 2.10) stays.
        if (d2 >= 0.001 && d2 <= 2.0) {
            const double d = std::sqrt(d2);
            x[k] = dx / d + x[c];
            y[k] = dy / d + y[c];
            z[k] = dz / d + z[c];
        }
    }
}

template <class A>
PairFrame PiSystem<A>::pair_frame(int a, int b, bool linear) const
{
    const Eigen::Vector3d up(0.0, 1.0, 0.0);
    const PiPlane& pa = piplane[a];
    const PiPlane& pb = piplane[b];
    const int ids[8] = {a, b, pa[0], pa[1], pa[2], pb[0], pb[1], pb[2]};
    double x[8], y[8], z[8];
    rotate(ids, x, y, z);
    PairFrame frame{std::fabs(x[1]) / BOHR_OF_FRAMES, up, up};
    // Equal directions across the pair axis give a sigma factor of 0 and a pi factor of 1,
    // whatever the planes are.
    if (linear && (is_linear_type(atom->get_type(a)) || is_linear_type(atom->get_type(b))))
        return frame;
    const auto point = [&](int k) { return Eigen::Vector3d(x[k], y[k], z[k]); };
    const Eigen::Vector3d n1 = (point(3) - point(2)).cross(point(4) - point(2));
    frame.d1 = normal(n1, 0.1, up);
    const Eigen::Vector3d n2 = (point(6) - point(5)).cross(point(7) - point(5));
    if (n2.cwiseAbs().maxCoeff() >= 0.001) {
        // The second centre's frame is the first's mirrored in x.
        frame.d2 = normal(Eigen::Vector3d(-n2.x(), n2.y(), n2.z()), 0.1, up);
        // The sign of a normal depends only on the order of the plane's three atoms, so it is
        // chosen to make the directions agree. Parallel orbitals with normals (0, 0, 1) and (0, 0,
        // -1) thus get a pi factor of 1, not -1.
        if (frame.d1.dot(frame.d2) < 0.0)
            frame.d2 = -frame.d2;
    }
    return frame;
}

template <class A>
std::vector<PairFrame> PiSystem<A>::pair_frames()
{
    const int n = static_cast<int>(fragatom.size());
    std::vector<PairFrame> frames;
    // Four atoms make 6 pairs, and pair (1, 3) is at index 4. Callers must walk the frames in this
    // same order.
    frames.reserve(n * (n - 1) / 2);
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const PairFrame frame = pair_frame(fragatom[i].iatom, fragatom[j].iatom, true);
            if (i < static_cast<int>(pfactor.size()) && j < static_cast<int>(pfactor.size())) {
                // The x axis joins the atoms, so the product of the x components is the sigma
                // share and the rest is the pi share.
                pfactor[i][j] = frame.d1.x() * frame.d2.x();
                pfactor[j][i] = frame.d1.y() * frame.d2.y() + frame.d1.z() * frame.d2.z();
            }
            frames.push_back(frame);
        }
    }
    return frames;
}

template <class A>
double PiSystem<A>::distance(int i, int j) const
{
    return (atom->get_coord(fragatom[i].iatom) - atom->get_coord(fragatom[j].iatom)).norm();
}

template <class A>
void PiSystem<A>::core_terms(PiMatrix& gamma, std::vector<double>& ucore) const
{
    for (int i = 0; i < npi; ++i) {
        gamma[i][i] = fragatom[i].emz;
        // An atom giving one electron keeps ion alone; one giving two gets ion less one emz. gamma
        // and ucore must already have room for npi atoms.
        ucore[i] = fragatom[i].ion + (1.0 - fragatom[i].q) * gamma[i][i];
    }
    // A second loop, because the mean gbar needs both diagonal entries in place.
    for (int i = 0; i < npi; ++i)
        for (int j = i + 1; j < npi; ++j) {
            const double r = distance(i, j);
            const double gbar = 0.5 * (gamma[i][i] + gamma[j][j]);
            gamma[i][j] = gamma[j][i] = ohno(r * r / ANGSTROM2_PER_BOHR2, gbar);
        }
}

// Takes gamma and ucore as core_terms filled them. Each other core counts by the electrons it
// gives, and only the diagonal of hcore is written.
template <class A>
void PiSystem<A>::core_diagonal(PiMatrix& hcore, const PiMatrix& gamma,
                                const std::vector<double>& ucore) const
{
    for (int i = 0; i < npi; ++i) {
        double d = ucore[i];
        for (int j = 0; j < npi; ++j)
            if (j != i)
                d -= fragatom[j].q * gamma[i][j];
        hcore[i][i] = d;
    }
}

template <class A>
std::ofstream PiSystem<A>::open_log() const
{
    // Without a Finfo the stream stays closed and text sent to it is dropped, so callers need no
    // test. When used as a temporary, it closes at the end of the statement.
    std::ofstream log;
    if (finfo)
        log.open(finfo->get_qvxOutname(), std::ios::app);
    return log;
}

template <class A>
void PiSystem<A>::write_bond_heading(std::ostream& log)
{
    log << "\nAltered Bond Stretching Parameters \n"
        << " Atom Numbers         Initial          Final \n";
}

// The members are defined in this source file, so a further atom record type needs its own line
// here to link.
template class PiSystem<PIATOM>;
template class PiSystem<PIATOM3>;
