#include "model/atom.h"

#include "model/elements.h"
#include "model/messages.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {
constexpr int LAST_LISTED_ELEMENT = 102;

// "Cl3": the symbol, and the count when it is not 1 (or always, when asked).
std::string formula_term(int number, int count, bool always_count)
{
    std::string term = get_element_name(number);
    if (always_count || count != 1)
        term += std::to_string(count);
    return term;
}
}  // namespace

void Atom::increment_molecule()
{
    molecule_visible.push_back(true);
    struct_title.push_back("molecule " + std::to_string(nmolecule));
    ++nmolecule;
}

void Atom::molecule_reset()
{
    molecule_visible.clear();
    struct_title.clear();
    mol_wt.clear();
    mol_formula.clear();
    nmolecule = -1;
}

// The view asks for every atom it draws, also for atoms that belong to no
// registered molecule yet (number -1): those are drawn.
bool Atom::get_molecule_visible(int m)
{
    if (m > static_cast<int>(molecule_visible.size())) {
        message_note("Molecule " + std::to_string(m) + " is not registered; it is drawn");
        return true;
    }
    if (molecule_visible.empty())
        increment_molecule();
    if (m < 0 || m >= static_cast<int>(molecule_visible.size()))
        return true;
    return molecule_visible[m];
}

void Atom::find_all_molecules()
{
    molecule_reset();
    for (int i = 0; i < natom; ++i) {
        molecule[i] = -1;
        use[i] = false;
    }
    std::vector<int> queue;
    for (int j = 0; j < natom; ++j) {
        if (molecule[j] != -1 || use[j])
            continue;
        increment_molecule();
        use[j] = true;
        molecule[j] = nmolecule;
        queue.assign(1, j);
        spread_molecule(queue, nmolecule);
    }
    if (nmolecule < 0) {
        // No atoms: the title of the empty structure, as a fresh model has.
        struct_title.assign(1, "untitled");
        current_molecule = 0;
    }
    for (int k = 0; k <= nmolecule; ++k) {
        mol_formula.push_back(molecule_formula(k));
        mol_wt.push_back(static_cast<int>(molecule_weight(k)));
    }
}

// Pieces come in the order of their lowest former number, then of their
// lowest atom: molecules that were whole keep their order, two joined pieces
// take the lower number, and the parts of a split one follow each other.
// Each piece keeps the visibility of its former number.
void Atom::number_molecules()
{
    struct Piece {
        int former;
        int first;
    };
    std::vector<Piece> list;
    std::vector<int> piece(static_cast<std::size_t>(natom), -1);
    std::vector<int> queue;
    for (int j = 0; j < natom; ++j) {
        if (piece[j] >= 0)
            continue;
        const int k = static_cast<int>(list.size());
        int former = std::numeric_limits<int>::max();
        piece[j] = k;
        queue.assign(1, j);
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const int i = queue[q];
            if (molecule[i] >= 0)
                former = std::min(former, molecule[i]);
            for (const Partner p : partners(i)) {
                if (p.atom < natom && piece[p.atom] < 0) {
                    piece[p.atom] = k;
                    queue.push_back(p.atom);
                }
            }
        }
        list.push_back({former, j});
    }
    std::vector<int> order(list.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<int>(k);
    std::sort(order.begin(), order.end(), [&list](int a, int b) {
        return std::make_pair(list[a].former, list[a].first) < std::make_pair(list[b].former, list[b].first);
    });
    std::vector<int> number(list.size());
    std::vector<bool> visible;
    for (std::size_t n = 0; n < order.size(); ++n) {
        number[order[n]] = static_cast<int>(n);
        const int former = list[order[n]].former;
        visible.push_back(former >= static_cast<int>(molecule_visible.size()) || molecule_visible[former]);
    }
    for (int i = 0; i < natom; ++i)
        molecule[i] = number[piece[i]];
    molecule_visible = visible;
    nmolecule = static_cast<int>(list.size()) - 1;
}

// Everything bonded to an atom that already carries m, or to start, gets m;
// start itself is numbered by the caller.
void Atom::find_molecules(int start, int m)
{
    std::vector<int> queue;
    for (int j = 0; j < natom; ++j) {
        if (molecule[j] == m)
            queue.push_back(j);
    }
    for (const Partner p : partners(start)) {
        molecule[p.atom] = m;
        use[p.atom] = true;
        queue.push_back(p.atom);
    }
    spread_molecule(queue, m);
}

// Walks the bond slots outward from the atoms in queue (which carry m),
// numbering and marking every atom reached.
void Atom::spread_molecule(std::vector<int>& queue, int m)
{
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const int j = queue[q];
        if (j >= natom)
            continue;
        for (const Partner p : partners(j)) {
            if (molecule[p.atom] == m)
                continue;
            molecule[p.atom] = m;
            use[p.atom] = true;
            queue.push_back(p.atom);
        }
    }
}

std::string Atom::molecule_formula(int m) const
{
    std::array<int, LAST_LISTED_ELEMENT + 1> count{};
    for (int i = 0; i < natom; ++i) {
        if (molecule[i] == m && atomnum[i] >= 1 && atomnum[i] <= LAST_LISTED_ELEMENT)
            ++count[atomnum[i]];
    }
    const bool organic = count[6] > 0;
    std::vector<std::pair<std::string, int>> others;
    for (int n = 1; n <= LAST_LISTED_ELEMENT; ++n) {
        if (count[n] > 0 && !(organic && (n == 1 || n == 6)))
            others.emplace_back(get_element_name(n), n);
    }
    std::sort(others.begin(), others.end());

    std::string formula;
    if (organic) {
        formula = formula_term(6, count[6], false);
        if (count[1] > 0)
            formula += formula_term(1, count[1], true);
    }
    for (const auto& [symbol, n] : others)
        formula += formula_term(n, count[n], false);
    return formula;
}

double Atom::molecule_weight(int m) const
{
    double weight = 0.0;
    for (int i = 0; i < natom; ++i) {
        if (molecule[i] == m)
            weight += atomwt[i];
    }
    return weight;
}

void Atom::rebuild_molecule_lists()
{
    if (natom <= 1)
        return;
    find_all_molecules();
    struct_title.clear();
    molecule_visible.clear();
    for (int k = 0; k <= nmolecule; ++k) {
        molecule_visible.push_back(true);
        struct_title.push_back("molecule " + std::to_string(k));
    }
}

// Molecules with the same integer weight and the same formula form a group;
// groups come in the order of their lowest member.
void Atom::rebuild_group_lists()
{
    if (nmolecule == 0)
        return;
    mol_group.clear();
    ngroup = 0;
    if (mol_wt.size() != mol_formula.size()) {
        message_note("Molecule lists differ in length: " + std::to_string(mol_wt.size()) + " weights, " +
                     std::to_string(mol_formula.size()) + " formulas; no groups made");
        return;
    }
    const int n = static_cast<int>(mol_wt.size());
    std::vector<bool> taken(static_cast<std::size_t>(n), false);
    for (int j = 0; j < n; ++j) {
        if (taken[j])
            continue;
        molGroup group{mol_wt[j], mol_formula[j], {j}};
        for (int k = j + 1; k < n; ++k) {
            if (!taken[k] && mol_wt[k] == group.weight && mol_formula[k] == group.formula) {
                group.molecules.push_back(k);
                taken[k] = true;
            }
        }
        mol_group.push_back(std::move(group));
        if (j > 0)
            ++ngroup;
    }
}

// The other molecules keep their numbers; callers renumber afterwards.
void Atom::delete_molecule(int m)
{
    const std::vector<std::vector<int>> named_by = slot_namers();
    for (int i = 0; i < natom; ++i) {
        if (molecule[i] == m)
            delete_atom(i, named_by);
    }
    reseq();
    generate_bonds();
}

void Atom::drop_last_molecule()
{
    if (nmolecule < 0)
        return;
    if (static_cast<int>(molecule_visible.size()) > nmolecule)
        molecule_visible.resize(nmolecule);
    if (static_cast<int>(mol_wt.size()) > nmolecule)
        mol_wt.resize(nmolecule);
    if (static_cast<int>(mol_formula.size()) > nmolecule)
        mol_formula.resize(nmolecule);
    // The title list keeps one entry more than the molecules read into it.
    if (struct_title.size() > 1)
        struct_title.pop_back();
    if (selected_molecule == nmolecule)
        selected_molecule = -1;
    --nmolecule;
    if (current_molecule > std::max(nmolecule, 0))
        current_molecule = 0;
}
