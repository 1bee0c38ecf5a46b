#include "model/atom.h"

#include <algorithm>

namespace {

// The last partner of i, in slot order, that carries the flag bit; -1 when none.
int last_flagged(const Atom& m, int i, int bit)
{
    int found = -1;
    for (const Partner p : m.partners(i)) {
        if (p.atom < m.natom && (m.get_flags(p.atom) & bit))
            found = p.atom;
    }
    return found;
}

// The partners of i of the element that are bonded to it with order 2.
std::vector<int> double_bonded(const Atom& m, int i, int element)
{
    std::vector<int> out;
    for (const Partner p : m.partners(i)) {
        if (p.atom < m.natom && m.get_atomnum(p.atom) == element && p.order == 2)
            out.push_back(p.atom);
    }
    return out;
}

int count_flagged_calpha(const Atom& m)
{
    int n = 0;
    for (int i = 0; i < m.natom; ++i) {
        if (m.get_flags(i) & BACKBONE_CA)
            ++n;
    }
    return n;
}

}  // namespace

int Atom::get_calpha(int k) const
{
    return k >= 0 && k < get_ncalpha() ? calpha[k] : -1;
}

int Atom::get_chain_start(int k) const
{
    return k >= 0 && k < static_cast<int>(chain_start.size()) ? chain_start[k] : -1;
}

int Atom::get_chain_end(int k) const
{
    return k >= 0 && k < static_cast<int>(chain_end.size()) ? chain_end[k] : -1;
}

void Atom::initialize_chain()
{
    chain_start.assign(1, 0);
    chain_end.clear();
}

// A chain closes at the number of C-alpha atoms read so far; the next one
// starts one past it.
void Atom::increment_chain()
{
    const int n = count_flagged_calpha(*this);
    chain_end.push_back(n);
    chain_start.push_back(n + 1);
}

void Atom::finalize_chain()
{
    chain_end.push_back(count_flagged_calpha(*this));
}

bool Atom::is_ccarb(int i) const
{
    return !double_bonded(*this, i, 8).empty();
}

bool Atom::is_ocarb(int i) const
{
    return !double_bonded(*this, i, 6).empty();
}

bool Atom::is_calpha(int i) const
{
    bool nitrogen = false;
    bool carbonyl = false;
    for (const Partner p : partners(i)) {
        if (p.atom >= natom)
            continue;
        if (atomnum[p.atom] == 7)
            nitrogen = true;
        else if (atomnum[p.atom] == 6 && is_ccarb(p.atom))
            carbonyl = true;
    }
    return nitrogen && carbonyl;
}

bool Atom::is_namide(int i) const
{
    bool alpha = false;
    bool carbonyl = false;
    for (const Partner p : partners(i)) {
        if (p.atom >= natom || atomnum[p.atom] != 6)
            continue;
        alpha = alpha || is_calpha(p.atom);
        carbonyl = carbonyl || is_ccarb(p.atom);
    }
    return alpha && carbonyl;
}

namespace {

// Without chains read from a file, all residues form one chain, followed by
// an empty one.
void define_single_chain(Atom& m)
{
    if (!m.chain_start.empty())
        return;
    const int n = static_cast<int>(m.calpha.size());
    m.chain_start = {0, n + 1};
    m.chain_end = {n, n + 1};
}

void clear_backbone(Atom& m)
{
    m.namide.clear();
    m.ccarb.clear();
    m.ocarb.clear();
    m.calpha.clear();
}

}  // namespace

void Atom::make_calpha()
{
    clear_backbone(*this);
    for (int i = 0; i < natom; ++i) {
        const int f = flags[i];
        if (f & BACKBONE_CA)
            calpha.push_back(i);
        else if (f & BACKBONE_N)
            namide.push_back(i);
        else if (f & BACKBONE_C)
            ccarb.push_back(i);
        else if (f & BACKBONE_O)
            ocarb.push_back(i);
    }
    nresidue = get_ncalpha();
    define_single_chain(*this);
}

// Marks the backbone from the bond graph and walks it from the lowest-numbered
// C-alpha towards the C-terminus, one residue per amide link.
void Atom::find_calpha()
{
    clear_backbone(*this);
    for (int i = 0; i < natom; ++i) {
        switch (atomnum[i]) {
        case 6:
            if (is_calpha(i))
                flags[i] |= BACKBONE_CA;
            if (is_ccarb(i))
                flags[i] |= BACKBONE_C;
            break;
        case 7:
            if (is_namide(i))
                flags[i] |= BACKBONE_N;
            break;
        case 8:
            if (is_ocarb(i))
                flags[i] |= BACKBONE_O;
            break;
        default:
            break;
        }
    }

    int first = -1;
    for (int i = 0; i < natom && first < 0; ++i) {
        if (flags[i] & BACKBONE_CA)
            first = i;
    }
    if (first >= 0) {
        calpha.push_back(first);
        int carbonyl = -1;
        for (const Partner p : partners(first)) {
            if (p.atom < natom && (flags[p.atom] & BACKBONE_C)) {
                ccarb.push_back(p.atom);
                carbonyl = p.atom;
            }
        }
        const int n0 = last_flagged(*this, first, BACKBONE_N);
        if (n0 >= 0)
            namide.push_back(n0);

        // A C-alpha met a second time ends the walk as well: a ring of
        // residues that does not close on the first nitrogen would
        // otherwise be walked for ever.
        while (carbonyl >= 0) {
            const int n = last_flagged(*this, carbonyl, BACKBONE_N);
            if (n < 0 || (!namide.empty() && n == namide.front()))
                break;
            const int ca = last_flagged(*this, n, BACKBONE_CA);
            if (ca < 0 || std::find(calpha.begin(), calpha.end(), ca) != calpha.end())
                break;
            carbonyl = last_flagged(*this, ca, BACKBONE_C);
            namide.push_back(n);
            calpha.push_back(ca);
            ccarb.push_back(carbonyl);
        }

        for (int c : ccarb) {
            if (c < 0)
                continue;
            for (int o : double_bonded(*this, c, 8))
                ocarb.push_back(o);
        }
    }
    nresidue = get_ncalpha();
    define_single_chain(*this);
}

bool Atom::backbone_fits() const
{
    const std::pair<const std::vector<int>*, int> lists[] = {{&calpha, 6}, {&namide, 7}, {&ccarb, 6}, {&ocarb, 8}};
    for (const auto& [list, element] : lists) {
        for (int a : *list) {
            if (a < 0 || a >= natom || atomnum[a] != element)
                return false;
        }
    }
    return true;
}
