/*
 * Checks the added-parameter store on its own, constructed with a null pointer and never merged.
 * Each add call appends one row across parallel vectors, and the tests read those vectors back
 * directly. The six torsion-like kinds share one set of checks through a table of small functions
 * that add a row and return its last barriers and phases. The remaining tests cover the separation
 * of the two charge kinds, repeated keys and clearing.
 */
#include "forcefield/added_par.h"

#include <gtest/gtest.h>

namespace {
using TorsionAdd = void (Added_Par::*)(const std::string&, double, int, double, int, double, int);

// The six torsion-like kinds: append one row, then read its barriers and phases back.
struct TorsionKind {
    // Shown in the trace, so that a failure inside the shared loop tells which kind it came from.
    const char* name;
    // The arguments are three pairs of barrier and phase; the key is fixed inside each function.
    void (*add)(Added_Par&, double, int, double, int, double, int);
    std::vector<double> (*barriers)(const Added_Par&);
    std::vector<int> (*phases)(const Added_Par&);
};

// The call argument is pasted after the dot and refers to v1 to p3, the parameter names of the
// lambda, so renaming those breaks every use. The prefix is joined to _v1, _phase1 and so on to
// pick the vectors. The lambdas capture nothing and therefore convert to the plain function
// pointers of TorsionKind.
#define TORSION_KIND(name, call, prefix)                                                        \
    TorsionKind                                                                                 \
    {                                                                                           \
        name, [](Added_Par& a, double v1, int p1, double v2, int p2, double v3, int p3) {       \
            a.call;                                                                             \
        },                                                                                      \
            [](const Added_Par& a) {                                                            \
                return std::vector<double>{a.prefix##_v1.back(), a.prefix##_v2.back(),          \
                                           a.prefix##_v3.back()};                               \
            },                                                                                  \
            [](const Added_Par& a) {                                                            \
                return std::vector<int>{a.prefix##_phase1.back(), a.prefix##_phase2.back(),     \
                                        a.prefix##_phase3.back()};                              \
            }                                                                                   \
    }

// Passing the complete call lets torsiondel supply its extra last argument, 4, while the other
// kinds take none.
const TorsionKind TORSION_KINDS[] = {
    TORSION_KIND("torsion", add_tor("001001001001", v1, p1, v2, p2, v3, p3), tor),
    TORSION_KIND("torsion4", add_tor4("001001001001", v1, p1, v2, p2, v3, p3), tor4),
    TORSION_KIND("torsion5", add_tor5("001001001001", v1, p1, v2, p2, v3, p3), tor5),
    TORSION_KIND("torsiondel", add_tordel("001001001001", v1, p1, v2, p2, v3, p3, 4), tordel),
    TORSION_KIND("pitorsion", add_pitor("001001001001", v1, p1, v2, p2, v3, p3), pitor),
    TORSION_KIND("imptors", add_imptor("001001001001", v1, p1, v2, p2, v3, p3), imptor),
};
#undef TORSION_KIND

// Every key list of the store, so that a test can count all rows.
std::vector<size_t> row_counts(const Added_Par& a)
{
    // Charge and MMFF charge rows are counted by type and by value, so 38 lists stand for 36
    // kinds. A value left behind without its type would therefore show up.
    return {a.bond_key.size(),      a.bond3_key.size(),      a.bond4_key.size(),
            a.bond5_key.size(),     a.bonddel_key.size(),    a.pibond_key.size(),
            a.dipole_key.size(),    a.dipole3_key.size(),    a.dipole4_key.size(),
            a.dipole5_key.size(),   a.angle_key.size(),      a.angle3_key.size(),
            a.angle4_key.size(),    a.angle5_key.size(),     a.angledel_key.size(),
            a.angledel31_key.size(), a.angledel41_key.size(), a.piangle_key.size(),
            a.charge_type.size(),   a.charge_value.size(),   a.oplschrg_type.size(),
            a.mmffchrg_type.size(), a.mmffchrg_charge.size(), a.bndchrgdel_pair.size(),
            a.bndchrg_pair.size(),  a.vdw_type.size(),       a.mmffvdw_type.size(),
            a.vdwpr_key.size(),     a.tor_key.size(),        a.tor4_key.size(),
            a.tor5_key.size(),      a.tordel_key.size(),     a.pitor_key.size(),
            a.angang_type.size(),   a.strbnd_key.size(),     a.strtor_key.size(),
            a.opbend_key.size(),    a.imptor_key.size()};
}
}  // namespace

TEST(AddedPar, TorsionPhasesKeepOnlyTheSignAndZeroCountsAsNegative)
{
    for (const TorsionKind& kind : TORSION_KINDS) {
        SCOPED_TRACE(kind.name);
        Added_Par store(nullptr);
        kind.add(store, 0.5, 1, 1.5, -2, 2.5, 3);
        // The phases 1, -2 and 3 are reduced to 1, -1 and 1: the size is dropped and only the sign
        // is kept.
        EXPECT_EQ(kind.phases(store), (std::vector<int>{1, -1, 1}));
        // The readers look at the last row, so this second row is what the next check sees. Its
        // phases 0, 7 and -1 become -1, 1 and -1.
        kind.add(store, 0.5, 0, 1.5, 7, 2.5, -1);
        EXPECT_EQ(kind.phases(store), (std::vector<int>{-1, 1, -1}));
    }
}

TEST(AddedPar, TorsionBarriersKeepTheirPositionsWhateverThePeriodicity)
{
    for (const TorsionKind& kind : TORSION_KINDS) {
        SCOPED_TRACE(kind.name);
        Added_Par store(nullptr);
        // The periodicities 3, 1, 2 are deliberately out of order. A store that sorted barriers by
        // periodicity would return 1.1, 2.2, 3.3 instead of the order given.
        kind.add(store, 3.3, 3, 1.1, 1, 2.2, 2);
        EXPECT_EQ(kind.barriers(store), (std::vector<double>{3.3, 1.1, 2.2}));
    }
}

TEST(AddedPar, ChargeAndMmffChargeRowsKeepTheirOwnValues)
{
    Added_Par store(nullptr);
    store.add_charge(5, 0.25);
    store.add_mmffchrg(7, -0.5, 0.1, 1.0);
    ASSERT_EQ(store.charge_type, std::vector<int>{5});
    EXPECT_EQ(store.charge_value, std::vector<double>{0.25});
    ASSERT_EQ(store.mmffchrg_type, std::vector<int>{7});
    // The charge of an MMFF row has its own vector. Had it gone into charge_value, that list would
    // hold two values for a single type.
    EXPECT_EQ(store.mmffchrg_charge, std::vector<double>{-0.5});
    EXPECT_EQ(store.mmffchrg_formchrg, std::vector<double>{0.1});
    EXPECT_EQ(store.mmffchrg_typechrg, std::vector<double>{1.0});
}

TEST(AddedPar, SameKeyTwiceKeepsBothRowsInOrder)
{
    Added_Par store(nullptr);
    store.add_bond("001005", 4.4, 1.5);
    store.add_bond("001005", 5.0, 1.4);
    // Nothing is overwritten or dropped on a repeated key. The order matters because
    // update_parameters applies the rows in turn, so the later one, 5.0 and 1.4, ends up in the
    // live table.
    EXPECT_EQ(store.bond_key, (std::vector<std::string>{"001005", "001005"}));
    EXPECT_EQ(store.bond_force, (std::vector<double>{4.4, 5.0}));
    EXPECT_EQ(store.bond_length, (std::vector<double>{1.5, 1.4}));
}

TEST(AddedPar, NewStoreAndClearedStoreHoldNoRows)
{
    Added_Par store(nullptr);
    for (size_t n : row_counts(store))
        EXPECT_EQ(n, 0u);
    // These rows cover different shapes: text keys, integer types, triples and a trailing index.
    store.add_bond("001005", 4.4, 1.5);
    store.add_angle("001001001", 0.5, 109.5, 0, 0);
    store.add_charge(1, 0.1);
    store.add_mmffchrg(1, 0.1, 0, 0);
    store.add_tordel("001001001001", 1, 1, 2, 2, 3, 3, 1);
    store.add_strbnd("001001001", 0.1, 0.2, 0.3, 1);
    store.clear_data();
    for (size_t n : row_counts(store))
        EXPECT_EQ(n, 0u);
    // These two columns are not among the counted lists. If one survived clearing, rows added
    // later would be read beside old values, since a row is found by the same position in every
    // column.
    EXPECT_TRUE(store.tordel_index.empty());
    EXPECT_TRUE(store.angle_angles.empty());
}
