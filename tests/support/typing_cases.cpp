/*
 * Runs one typing routine over a table of small molecules and compares the resulting types of one
 * atom per case. Each case gets a fresh model, which passes through ring search, the optional
 * prepare step and the typer, in that order. The set_ functions don't change a model themselves;
 * they return steps for prepare, which all_of joins into one.
 */
#include "tests/support/typing_cases.h"

#include "perception/atomtyper.h"
#include "perception/rings.h"

#include <gtest/gtest.h>

ModelAtom el(const char* symbol, int mmx)
{
    return ModelAtom{symbol, 0, 0, 0, mmx};
}

Types types_of(const Atom& m, int i)
{
    // The order is MMX, MM3, MMFF, OPLS, OPLS-UA; expected values and the types given to set_atom
    // follow it too.
    return {m.get_mmx_type(i), m.get_mm3_type(i), m.get_mmff_type(i), m.get_opls_type(i),
            m.get_oplsua_type(i)};
}

void check_typing(const std::vector<TypingCase>& cases, void (AtomTyper::*typer)())
{
    for (const TypingCase& c : cases) {
        auto model = build_model(c.atoms, c.bonds);
        Atom& m = model->atom;
        // Rings are searched before prepare runs, so flags and types set there are in place, on
        // top of the ring data, when the typer starts.
        m.rings->find_small_rings();
        if (c.prepare)
            c.prepare(m);
        (m.atomtyper->*typer)();
        // EXPECT_EQ doesn't stop the loop, so the remaining cases still run; the name tells which
        // one failed.
        EXPECT_EQ(types_of(m, c.atom), c.expected) << c.name;
    }
}

std::function<void(Atom&)> set_mmx(int i, int t)
{
    return [i, t](Atom& m) { m.set_mmx_type(i, t); };
}

std::function<void(Atom&)> set_mmff(int i, int t)
{
    return [i, t](Atom& m) { m.set_mmff_type(i, t); };
}

std::function<void(Atom&)> set_opls(int i, int aa, int ua)
{
    return [i, aa, ua](Atom& m) {
        m.set_opls_type(i, aa);
        m.set_oplsua_type(i, ua);
    };
}

std::function<void(Atom&)> set_aromatic(std::vector<int> atoms)
{
    // The list is captured by copy, as the step runs long after this call has returned.
    return [atoms](Atom& m) {
        for (int i : atoms)
            m.set_flags(i, AROMATIC_ATOM);
    };
}

std::function<void(Atom&)> set_atom(int i, Types types, int flags, int atomnum)
{
    return [=](Atom& m) {
        m.set_atomtype(i, types[0], types[1], types[2], types[3], types[4]);
        m.set_flags(i, flags);
        m.set_atomnum(i, atomnum);
    };
}

std::function<void(Atom&)> all_of(std::vector<std::function<void(Atom&)>> steps)
{
    return [steps](Atom& m) {
        // Steps run in the order given, so a later one overwrites what an earlier one set on the
        // same atom.
        for (const auto& step : steps)
            step(m);
    };
}
