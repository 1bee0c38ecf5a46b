#include "builders/amino_templates.h"

#include "builders/chain_contacts.h"
#include "builders/duplex_relaxation.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "model/messages.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::vector<TemplateMark> AMINO_MARKS = {
    {"NT", LINK_START}, {"CT", LINK_END},    {"NA", BACKBONE_N}, {"CA", BACKBONE_CA},
    {"CC", BACKBONE_C}, {"OC", BACKBONE_O}, {"FG", FG_MARK},
};

// A ring nitrogen (proline, hydroxyproline) holds two heavy atoms besides
// the joining one; turning phi about its ring bond would tear the ring.
int ring_nitrogen_flag(const Atom& m, int link_hydrogen)
{
    const int n = m.get_iat(link_hydrogen, 0);
    if (n < 0)
        return 0;
    int heavy = 0;
    for (const Partner p : m.partners(n))
        heavy += m.get_atomnum(p.atom) > 1;
    return heavy >= 2 ? 1 : 0;
}

struct Join {
    int stays = -1;  // connector whose molecule stays
    int moves = -1;  // connector whose molecule moves onto it
    int flag = 0;
};

Join find_join(const Atom& m, int number, int connect)
{
    Join join;
    if (number >= 25) {
        join.stays = first_marked_atom(m, number <= 26 ? LINK_START : LINK_END);
        join.moves = first_marked_atom(m, FG_MARK);
        if (number <= 26 && join.stays >= 0)
            join.flag = ring_nitrogen_flag(m, join.stays);
    } else if (connect == 1) {
        join.moves = first_marked_atom(m, LINK_END);
        if (join.moves >= 0)
            join.stays = first_marked_atom(m, LINK_START, join.moves + 1);
        if (join.stays >= 0)
            join.flag = ring_nitrogen_flag(m, join.stays);
    }
    if (join.stays < 0 || join.moves < 0)
        join = Join{};
    return join;
}

// Atoms of one molecule that touch, and what a built peptide must not hold
// (a hydrogen bond brings a hydrogen closer to a heavy atom).
constexpr Contact TOUCH = {1.85, 1.55, 2.45};
constexpr Contact LEAST = {1.8, 1.5, 2.5};
// Holds every bond at its length while the clashes relax: with the backbone
// held, a clash that only the backbone could ease otherwise stretches a
// proline's ring (1.77 A in a helix of prolines).
constexpr double BOND_HOLD_K = 1000.0;
// Holds each backbone torsion of a peptide at its set value while the
// clashes relax, through the distance of its two end atoms.
constexpr double TORSION_HOLD_K = 100.0;
// Holds each peptide bond at its length.
constexpr double PEPTIDE_BOND = 1.33;
constexpr double PEPTIDE_HOLD_K = 1000.0;

// The restraints that hold phi, psi and omega of every residue of the
// atoms: the distances C(i-1)-C(i), N(i)-N(i+1) and CA(i-1)-CA(i) as built,
// and its peptide bonds at their length.
std::vector<PairRestraint> backbone_holds(const Atom& m, const std::vector<int>& atoms)
{
    auto flagged = [&m](int i, int flag) {
        for (const Partner p : m.partners(i))
            if (m.get_flags(p.atom) & flag)
                return p.atom;
        return -1;
    };
    auto carbonyl = [&m](int c) {
        for (const Partner p : m.partners(c))
            if (m.get_atomnum(p.atom) == 8 && p.order == 2)
                return true;
        return false;
    };
    std::vector<PairRestraint> holds;
    auto hold = [&](int a, int b) {
        if (a >= 0 && b >= 0)
            holds.push_back({a, b, (m.get_coord(a) - m.get_coord(b)).norm(), TORSION_HOLD_K});
    };
    for (const int ca : atoms) {
        if (!(m.get_flags(ca) & BACKBONE_CA))
            continue;
        const int n = flagged(ca, BACKBONE_N), c = flagged(ca, BACKBONE_C);
        if (n < 0 || c < 0)
            continue;
        int before = -1, after = -1;
        for (const Partner p : m.partners(n))
            if (p.atom != ca && m.get_atomnum(p.atom) == 6 && carbonyl(p.atom))
                before = p.atom;
        for (const Partner p : m.partners(c))
            if (m.get_atomnum(p.atom) == 7)
                after = p.atom;
        hold(before, c);
        hold(n, after);
        if (before >= 0)
            holds.push_back({before, n, PEPTIDE_BOND, PEPTIDE_HOLD_K});
        if (after >= 0)
            holds.push_back({c, after, PEPTIDE_BOND, PEPTIDE_HOLD_K});
        if (before >= 0)
            for (const Partner p : m.partners(before))
                if (p.atom != n && m.get_atomnum(p.atom) == 6)
                    hold(p.atom, ca);
    }
    return holds;
}

// The heavy atoms of the backbone and the caps: all but those of the side
// chains, which hang on a C-alpha.
std::vector<int> backbone_and_caps(const Atom& m, const std::vector<int>& atoms)
{
    constexpr int BACKBONE = BACKBONE_N | BACKBONE_CA | BACKBONE_C | BACKBONE_O;
    std::vector<char> side(m.get_natom(), 0);
    for (const int ca : atoms) {
        if (!(m.get_flags(ca) & BACKBONE_CA))
            continue;
        std::vector<int> open;
        for (const Partner p : m.partners(ca))
            if (!(m.get_flags(p.atom) & BACKBONE) && m.get_atomnum(p.atom) > 1 && !side[p.atom]) {
                side[p.atom] = 1;
                open.push_back(p.atom);
            }
        for (std::size_t k = 0; k < open.size(); ++k)
            for (const Partner p : m.partners(open[k]))
                if (!(m.get_flags(p.atom) & BACKBONE) && !side[p.atom]) {
                    side[p.atom] = 1;
                    open.push_back(p.atom);
                }
    }
    // A ring closed on the backbone nitrogen (proline) keeps that bond as
    // the join made it, planar.
    std::vector<int> held;
    for (const int i : atoms) {
        bool on_nitrogen = false;
        for (const Partner p : m.partners(i))
            on_nitrogen = on_nitrogen || (m.get_flags(p.atom) & BACKBONE_N);
        if (m.get_atomnum(i) > 1 && (!side[i] || on_nitrogen))
            held.push_back(i);
    }
    return held;
}

// Each open side chain, in chain order, takes the staggered turns about its
// first two bonds (C-alpha to C-beta, C-beta to C-gamma) that press least
// into the rest of the peptide.
void turn_side_chains(Atom& m, const std::vector<int>& atoms)
{
    constexpr int BACKBONE = BACKBONE_N | BACKBONE_CA | BACKBONE_C | BACKBONE_O;
    std::vector<char> open_atoms(m.get_natom(), 0);
    for (const int i : atoms)
        open_atoms[i] = !(m.get_flags(i) & BACKBONE);
    for (const int ca : atoms) {
        if (!(m.get_flags(ca) & BACKBONE_CA))
            continue;
        int cb = -1;
        for (const Partner p : m.partners(ca))
            if (open_atoms[p.atom] && m.get_atomnum(p.atom) > 1)
                cb = p.atom;
        if (cb < 0)
            continue;
        const std::vector<int> side = reached(m, cb, ca, open_atoms);
        std::vector<char> in_side(m.get_natom(), 0);
        bool ring = false;
        for (const int i : side) {
            in_side[i] = 1;
            for (const Partner p : m.partners(i))
                ring = ring || (p.atom != ca && (m.get_flags(p.atom) & BACKBONE));
        }
        if (ring)
            continue;
        int cg = -1;
        for (const Partner p : m.partners(cb))
            if (p.atom != ca && in_side[p.atom] && m.get_atomnum(p.atom) > 1)
                cg = p.atom;
        const std::vector<int> beyond = cg >= 0 ? reached(m, cg, cb, in_side) : std::vector<int>();
        double best = overlap(m, side, in_side, atoms);
        int best_first = 0, best_second = 0;
        for (int first = 0; first < 3; ++first) {
            for (int second = 0; second < 3; ++second) {
                const double score = overlap(m, side, in_side, atoms);
                if (score < best - 1e-9) {
                    best = score;
                    best_first = first;
                    best_second = second;
                }
                if (!beyond.empty())
                    turn_about(m, beyond, cb, cg, 120.0);
            }
            turn_about(m, side, ca, cb, 120.0);
        }
        // Three turns of each bond brought the atoms back: take the best.
        turn_about(m, side, ca, cb, 120.0 * best_first);
        if (!beyond.empty())
            turn_about(m, beyond, cb, cg, 120.0 * best_second);
    }
}

// The residues (counted from 1 in the order of their C-alpha atoms) of the
// atoms three or more bonds apart that stand closer than `least`; each atom
// belongs to its nearest C-alpha along the bonds.
std::set<std::pair<int, int>> close_residues(const Atom& m, const std::vector<int>& atoms, const Contact& least)
{
    std::vector<int> alphas;
    for (const int i : atoms)
        if (m.get_flags(i) & BACKBONE_CA)
            alphas.push_back(i);
    return close_units(m, atoms, units_of(m, alphas), least);
}

// A peptide whose chosen torsions bring atoms together (turns, large side
// chains) is relaxed in the current force field with the heavy atoms of its
// backbone and caps held and every bond kept at its length, so that it
// comes out without clashes and with the torsions of its code; where the
// torsions themselves press atoms together, a message names the residues.
void relieve_clashes(Atom& m)
{
    for (int mol = 0; mol <= m.get_nmolecule(); ++mol) {
        std::vector<int> atoms;
        bool peptide = false;
        for (int i = 0; i < m.get_natom(); ++i)
            if (m.get_molecule(i) == mol) {
                atoms.push_back(i);
                peptide = peptide || (m.get_flags(i) & BACKBONE_CA);
            }
        if (!peptide)
            continue;
        if (!close_residues(m, atoms, TOUCH).empty())
            turn_side_chains(m, atoms);
        if (!close_residues(m, atoms, TOUCH).empty()) {
            std::vector<PairRestraint> holds = backbone_holds(m, atoms);
            for (const int i : atoms)
                for (const Partner p : m.partners(i))
                    if (p.atom > i)
                        holds.push_back({i, p.atom, (m.get_coord(i) - m.get_coord(p.atom)).norm(), BOND_HOLD_K});
            relax_atoms(m, atoms, holds, backbone_and_caps(m, atoms));
        }
        const std::set<std::pair<int, int>> close = close_residues(m, atoms, LEAST);
        if (close.empty())
            continue;
        const std::string pairs = name_units(close, "residue");
        message_box(MSG_WARNING, "Amino Acids",
                    "The torsions of this secondary structure press atoms of the peptide together (" + pairs +
                        ", residues counted from the first built): closer than 2.5 A for two heavy atoms, 1.8 A "
                        "for two hydrogens or 1.5 A for a hydrogen and a heavy atom. The peptide is kept as built.");
    }
}

}  // namespace

void read_amino_data(int number, Atom* model, int connect, int code)
{
    if (number < 1 || number > static_cast<int>(amino_texts.size()))
        return;
    const TemplateText& text = amino_texts[number - 1];
    const int first = model->get_natom();
    const std::size_t end = read_template_block(text, model);
    if (end == 0)
        return;
    read_template_marks(text, end, model, first, AMINO_MARKS);

    const int added = model->get_nmolecule();
    const Join join = find_join(*model, number, connect);
    const bool joined = join.stays >= 0 &&
        (model->get_molecule(join.stays) == added || model->get_molecule(join.moves) == added);
    finish_template(model, false, [&]() {
        if (join.stays >= 0)
            model->molecule_connect(join.stays, join.moves, model->get_molecule(join.stays),
                                    model->get_molecule(join.moves), code, join.flag);
        // A residue or cap left out of the join goes beside the others, not
        // onto whatever lies at its template coordinates.
        if (first > 0 && !joined)
            model->substr_scale();
        if (joined)
            relieve_clashes(*model);
    });
}
