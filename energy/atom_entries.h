#ifndef QUARVEX_ATOM_ENTRIES_H
#define QUARVEX_ATOM_ENTRIES_H

// For each atom, the entries of one term list that name it, ascending and
// each once, so that the Hessian rows of an atom visit its own entries
// instead of scanning the whole list. Made on first use for a list of a
// given length and atom count; its owner forgets it when the list is built
// again.

#include <cstddef>
#include <vector>

class AtomEntries {
public:
    // The entries of atom a, ascending.
    struct Range {
        const int* first;
        const int* last;
        const int* begin() const { return first; }
        const int* end() const { return last; }
    };

    // Makes the index for count entries over natom atoms unless it is made
    // for these already. atoms_of(n) gives entry n's atoms as an array;
    // atoms outside 0 .. natom - 1 are left out, and an atom named twice in
    // one entry gets the entry once.
    template <class AtomsOf>
    void make(int natom, int count, AtomsOf atoms_of)
    {
        if (made && natom == atoms && count == entries)
            return;
        start.assign(static_cast<std::size_t>(natom) + 1, 0);
        for (int n = 0; n < count; ++n)
            for_distinct(natom, atoms_of(n), [&](int x) { ++start[x + 1]; });
        for (int x = 0; x < natom; ++x)
            start[x + 1] += start[x];
        list.resize(static_cast<std::size_t>(start[natom]));
        std::vector<int> next(start.begin(), start.end() - 1);
        for (int n = 0; n < count; ++n)
            for_distinct(natom, atoms_of(n), [&](int x) { list[next[x]++] = n; });
        atoms = natom;
        entries = count;
        made = true;
    }
    void forget() { made = false; }

    // Atom a's entries, the index made first when it is not made for these.
    template <class AtomsOf>
    Range of(int a, int natom, int count, AtomsOf atoms_of)
    {
        make(natom, count, atoms_of);
        return of(a);
    }

    // Atom a's entries; none for an atom out of range.
    Range of(int a) const
    {
        if (a < 0 || a >= atoms)
            return {nullptr, nullptr};
        const int* base = list.data();
        return {base + start[a], base + start[a + 1]};
    }

private:
    template <class Array, class Visit>
    static void for_distinct(int natom, const Array& at, Visit visit)
    {
        for (std::size_t k = 0; k < at.size(); ++k) {
            const int x = at[k];
            if (x < 0 || x >= natom)
                continue;
            bool seen = false;
            for (std::size_t j = 0; j < k; ++j)
                seen = seen || at[j] == x;
            if (!seen)
                visit(x);
        }
    }

    bool made = false;
    int atoms = 0;
    int entries = 0;
    std::vector<int> start;  // atom a's entries are list[start[a] .. start[a + 1])
    std::vector<int> list;
};

#endif
