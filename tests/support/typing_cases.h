#ifndef QUARVEX_TYPING_CASES_H
#define QUARVEX_TYPING_CASES_H

// Tables of small molecules for the atom typers: each case is built, its
// rings perceived and, when asked, its atoms prepared (types, flags), then one
// typer runs and the five type columns of one atom are compared.

#include "tests/support/model_builder.h"

#include <array>
#include <functional>
#include <vector>

class AtomTyper;

// MMX, MM3, MMFF94, OPLS-AA, OPLS-UA.
using Types = std::array<int, 5>;

// An atom made from its element (default types), or with an MMX type.
ModelAtom el(const char* symbol, int mmx = 0);

Types types_of(const Atom& m, int i);

struct TypingCase {
    const char* name;
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    int atom;  // the atom whose columns are compared
    Types expected;
    std::function<void(Atom&)> prepare = nullptr;
};

void check_typing(const std::vector<TypingCase>& cases, void (AtomTyper::*typer)());

// Preparations.
std::function<void(Atom&)> set_mmx(int i, int t);
std::function<void(Atom&)> set_mmff(int i, int t);
std::function<void(Atom&)> set_opls(int i, int aa, int ua);
std::function<void(Atom&)> set_aromatic(std::vector<int> atoms);
// Sets atom i's five columns, adds flag bits and sets its atomic number.
std::function<void(Atom&)> set_atom(int i, Types types, int flags, int atomnum);
// Runs the given preparations in order.
std::function<void(Atom&)> all_of(std::vector<std::function<void(Atom&)>> steps);

#endif
