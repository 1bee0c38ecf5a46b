/*
 * Turns atoms read from a file into model atoms and checks or completes their bonding beforehand.
 * Readers can call overbonded_atom() on the whole bond list before make_file_atom() adds anything,
 * so that a refused structure leaves the model untouched. assign_kekule() likewise works on the
 * file's atoms and bonds, not on the model.
 */
#include "io/file_atom.h"

#include "model/atom.h"
#include "model/elements.h"
#include "model/kekule.h"
#include "perception/atomtyper.h"

#include <algorithm>

bool make_file_atom(Atom& atom, const FileAtom& a)
{
    int mmx = -1, mmff = -1;
    bool typed = false;
    // The radical types are those of a carbon radical; other radicals are
    // typed from their bonds and keep the mark.
    if (a.radical && a.charge == 0 && a.symbol == "C") {
        mmx = 29;
        mmff = 108;
        typed = true;
    } else if (a.charge != 0) {
        typed = atom.atomtyper->get_charge_type(a.symbol, a.charge, &mmx, &mmff);
    }
    // The count before the call serves twice: it is the new atom's index, and a count that has not
    // grown shows that no atom was made. The charge, type and mark below may be set only after
    // that check, or they would go to an index with no atom.
    const int before = atom.get_natom();
    if (typed)
        atom.make_typed_atom(mmx, Field::MMX, a.x, a.y, a.z, a.symbol);
    else
        atom.make_atom(a.symbol, a.x, a.y, a.z);
    if (atom.get_natom() == before)
        return false;
    if (typed)
        atom.set_mmff_type(before, mmff);
    atom.set_formal_charge(before, a.charge);
    if (a.radical)
        atom.set_flags(before, RADICAL_MARK);
    return true;
}

void assign_kekule(std::vector<FileAtom>& atoms, std::vector<KekuleBond>& bonds, bool charges_given)
{
    // Both arrays run parallel to atoms, so bond indices stay valid. A symbol the element table
    // does not know keeps its place with atomic number 0.
    std::vector<int> z(atoms.size(), 0), charge(atoms.size(), 0);
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        int number = 0, type = 0;
        double mass = 0;
        if (get_element_data(atoms[i].symbol, &number, &mass, &type))
            z[i] = number;
        charge[i] = atoms[i].charge;
    }
    Kekule(z, charge, bonds).assign(charges_given);
    // The charges were handed over as a separate array, so whatever assign() leaves there has to
    // be copied back.
    for (std::size_t i = 0; i < atoms.size(); ++i)
        atoms[i].charge = charge[i];
}

int overbonded_atom(std::size_t atoms, const std::vector<std::pair<int, int>>& bonds)
{
    std::vector<std::vector<int>> partners(atoms);
    auto inside = [atoms](int i) { return i >= 0 && static_cast<std::size_t>(i) < atoms; };
    for (const auto& [a, b] : bonds) {
        if (a != b && inside(a) && inside(b)) {
            partners[a].push_back(b);
            partners[b].push_back(a);
        }
    }
    for (std::size_t i = 0; i < atoms; ++i) {
        std::vector<int>& list = partners[i];
        // Repeats only lengthen the list, so a short one needs no sorting. A longer one is judged
        // by its distinct partners: a bond given as both 1-2 and 2-1 counts once for each atom.
        if (list.size() <= static_cast<std::size_t>(MAXBOND))
            continue;
        std::sort(list.begin(), list.end());
        if (std::unique(list.begin(), list.end()) - list.begin() > MAXBOND)
            return static_cast<int>(i);
    }
    return -1;
}

std::string overbonded_reason(int atom)
{
    return "atom " + std::to_string(atom + 1) + " has more than " + std::to_string(MAXBOND) +
           " bonds, more than the model holds";
}
