#include "perception/mmff_drawings.h"

#include "model/atom.h"
#include "model/atomflags.h"
#include "perception/atomtyper_slots.h"

#include <algorithm>
#include <vector>

namespace {
// Findings named in one note; the rest are counted.
constexpr int NOTE_ATOMS = 8;

struct Valences {
    int z;
    int charge;
    std::vector<int> valences;
};

// The sums of bond orders (hydrogens counted) of closed-shell atoms, by
// element and formal charge; N and O of the hypervalent nitro and N-oxide
// drawings included.
const Valences VALENCES[] = {
    {1, 0, {1}},
    {6, 0, {4}},
    {7, 0, {3, 5}}, {7, 1, {4}}, {7, -1, {2}},
    {8, 0, {2}}, {8, 1, {3}}, {8, -1, {1}},
    {9, 0, {1}}, {9, -1, {0}},
    {14, 0, {4}},
    {15, 0, {3, 5}}, {15, 1, {4}}, {15, -1, {2, 4, 6}},
    {16, 0, {2, 4, 6}}, {16, 1, {3, 5}}, {16, -1, {1, 3, 5}},
    {17, 0, {1, 3, 5, 7}}, {17, -1, {0}},
    {35, 0, {1, 3, 5}}, {35, -1, {0}},
    {53, 0, {1, 3, 5, 7}}, {53, -1, {0}},
};

bool checked_element(int z)
{
    return std::any_of(std::begin(VALENCES), std::end(VALENCES), [z](const Valences& v) { return v.z == z; });
}

constexpr int RING_FLAGS = RING3 | RING4 | RING5 | RING6;
}  // namespace

MmffDrawings::MmffDrawings(const Atom& atom) : m(atom), told(atom.get_natom(), false)
{
    // The groups first, which also name their oxygens, then the single atoms,
    // so that the findings do not depend on the numbering.
    for (int i = 0; i < m.get_natom(); ++i)
        if (judged(i))
            check_group(i);
    for (int i = 0; i < m.get_natom(); ++i)
        if (judged(i) && !told[i])
            check_atom(i);
    std::sort(found.begin(), found.end(), [](const Finding& a, const Finding& b) { return a.atom < b.atom; });
}

std::string MmffDrawings::note() const
{
    if (found.empty())
        return {};
    std::string text = "MMFF94: ";
    const int shown = std::min<int>(NOTE_ATOMS, static_cast<int>(found.size()));
    for (int k = 0; k < shown; ++k) {
        const Finding& f = found[k];
        text += "atom " + std::to_string(f.atom + 1) + " (" + m.get_atom_symbol(f.atom) +
                ") is drawn outside the typing rules (" + f.why + "); ";
    }
    if (static_cast<int>(found.size()) > shown)
        text += std::to_string(found.size() - shown) + " more atoms are; ";
    return text + "typed by the bonds drawn";
}

void MmffDrawings::add(int i, const std::string& why)
{
    found.push_back({i, why});
    told[i] = true;
}

int MmffDrawings::valence(int i) const
{
    int v = 0;
    for (Partner p : m.partners(i))
        if (p.order != 9 && !typing::is_lone_pair(m, p.atom))
            v += p.order;
    return v;
}

int MmffDrawings::hydrogens(int i) const
{
    int n = 0;
    for (Partner p : m.partners(i))
        n += m.get_atomnum(p.atom) == 1;
    return n;
}

bool MmffDrawings::valence_allowed(int i) const
{
    const int z = m.get_atomnum(i), q = m.get_formal_charge(i), v = valence(i);
    auto allowed = [z, v](int charge, int bonds) {
        for (const Valences& row : VALENCES)
            if (row.z == z && row.charge == charge)
                return std::find(row.valences.begin(), row.valences.end(), bonds) != row.valences.end();
        return false;
    };
    // A sulfone drawn [S+2]([O-])[O-], a perchlorate's Cl+3: the charge
    // stands for the double bonds of the neutral drawing.
    return allowed(q, v) || (z > 10 && q > 0 && allowed(0, v + q));
}

// A phosphate's or phosphonate's terminal oxygen is typed by its phosphorus
// however its anion is drawn: a backbone drawn neutral is still within the rules.
bool MmffDrawings::oxygen_on_phosphorus(int i) const
{
    if (m.get_atomnum(i) != 8 || m.get_formal_charge(i) != 0 || valence(i) != 1)
        return false;
    for (Partner p : m.partners(i))
        if (!typing::is_lone_pair(m, p.atom))
            return m.get_atomnum(p.atom) == 15;
    return false;
}

bool MmffDrawings::judged(int i) const
{
    if (!checked_element(m.get_atomnum(i)))
        return false;
    // Metal complexes are drawn in many ways; their ligands are not judged.
    for (Partner p : m.partners(i))
        if (p.order == 9 || typing::is_metal(m, p.atom))
            return false;
    return true;
}

void MmffDrawings::check_group(int i)
{
    if (nitro_with_neutral_oxygen(i))
        return;
    if (cumulated_cation(i))
        add(i, "a cation drawn with two double bonds and no anion beside it, as in N=[N+]=C");
    else if (ring_sulfur_diimide(i))
        add(i, "a ring sulfur drawn with two double bonds to nitrogen, N=S=N");
}

void MmffDrawings::check_atom(int i)
{
    if (m.get_flags(i) & RADICAL_MARK) {
        add(i, "a radical: MMFF94 has no radical types");
    } else if (m.get_atomnum(i) == 6 && m.get_formal_charge(i) != 0) {
        const std::string why = charged_carbon(i);
        if (!why.empty())
            add(i, why);
    } else if (!valence_allowed(i) && !oxygen_on_phosphorus(i)) {
        add(i, "bond orders summing to " + std::to_string(valence(i)) + " with a charge of " +
                   std::to_string(m.get_formal_charge(i)) + ": an unpaired electron or a charge not drawn");
    }
}

// N+ bound double to a terminal O and singly to an O that carries no charge
// and nothing but hydrogens: a nitro group whose anion is not drawn.
bool MmffDrawings::nitro_with_neutral_oxygen(int i)
{
    if (m.get_atomnum(i) != 7 || m.get_formal_charge(i) != 1)
        return false;
    int oxo = -1, neutral = -1;
    for (Partner p : m.partners(i)) {
        if (m.get_atomnum(p.atom) != 8)
            continue;
        if (p.order == 2 && typing::is_terminal(m, p.atom, 8))
            oxo = p.atom;
        else if (p.order == 1 && m.get_formal_charge(p.atom) == 0 &&
                 m.count_attachments_nolp(p.atom) - hydrogens(p.atom) == 1)
            neutral = p.atom;
    }
    if (oxo < 0 || neutral < 0)
        return false;
    add(i, "a nitro group drawn with a single N-O and no charge on O");
    told[neutral] = true;
    return true;
}

// A cation bound double to two atoms, neither an anion: a diazo group or an
// azide drawn without its N-.
bool MmffDrawings::cumulated_cation(int i) const
{
    if (m.get_formal_charge(i) != 1 || typing::count_slots_of_order(m, i, 2) != 2)
        return false;
    for (Partner p : m.partners(i))
        if (p.order == 2 && m.get_formal_charge(p.atom) < 0)
            return false;
    return true;
}

// A ring sulfur of two neighbours, both bound double to nitrogen: a
// 2,1,3-benzothiadiazole drawn with a sulfur(IV).
bool MmffDrawings::ring_sulfur_diimide(int i) const
{
    if (m.get_atomnum(i) != 16 || m.get_formal_charge(i) != 0 || !(m.get_flags(i) & RING_FLAGS))
        return false;
    int imino = 0, bound = 0;
    for (Partner p : m.partners(i)) {
        ++bound;
        imino += p.order == 2 && m.get_atomnum(p.atom) == 7;
    }
    return bound == 2 && imino == 2;
}

// MMFF94 has no carbocation or carbanion type; an isonitrile's or a
// fulminate's C- triple bound to N+ has one.
std::string MmffDrawings::charged_carbon(int i) const
{
    const int q = m.get_formal_charge(i);
    for (Partner p : m.partners(i))
        if (q == -1 && p.order == 3 && m.get_atomnum(p.atom) == 7 && m.get_formal_charge(p.atom) == 1)
            return {};
    if (valence(i) != 3 || (q != 1 && q != -1))
        return "a carbon with bond orders summing to " + std::to_string(valence(i)) + " and a charge of " +
               std::to_string(q);
    const std::string ion = q > 0 ? "a carbocation" : "a carbanion";
    if (m.get_flags(i) & AROMATIC_ATOM)
        return ion + " in a ring typed aromatic";
    return ion + ": MMFF94 has no type for it";
}
