#include "model/atom.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<int> walked(const Atom& m, int i)
{
    std::vector<int> seen;
    for (const Partner p : m.partners(i)) {
        EXPECT_EQ(m.get_iat(i, p.slot), p.atom);
        EXPECT_EQ(m.get_bo(i, p.slot), p.order);
        seen.push_back(p.atom);
    }
    return seen;
}
}  // namespace

// Holes anywhere in the slots, the first and the last slot included, are
// skipped; the partners come in slot order with their orders.
TEST(Partners, SkipsEmptySlotsAnywhereInSlotOrder)
{
    auto model = build_model(carbon_atoms(MAXBOND + 1));
    Atom& m = model->atom;
    EXPECT_TRUE(walked(m, 0).empty());
    for (int k = 0; k < MAXBOND; ++k)
        m.make_bond(0, k + 1, 1 + k % 3);
    std::vector<int> all;
    for (int k = 0; k < MAXBOND; ++k)
        all.push_back(k + 1);
    EXPECT_EQ(walked(m, 0), all);

    for (int slot : {0, 7, MAXBOND - 1}) {
        m.set_iat(0, slot, -1);
        m.set_bo(0, slot, 0);
    }
    std::vector<int> holed;
    for (int k = 0; k < MAXBOND; ++k) {
        if (k != 0 && k != 7 && k != MAXBOND - 1)
            holed.push_back(k + 1);
    }
    EXPECT_EQ(walked(m, 0), holed);
}

// Emptying the slot being visited does not disturb the walk over the rest.
TEST(Partners, CurrentSlotMayBeEmptiedWhileWalking)
{
    auto model = build_model(carbon_atoms(4), {{0, 1}, {0, 2}, {0, 3}});
    Atom& m = model->atom;
    std::vector<int> seen;
    for (const Partner p : m.partners(0)) {
        seen.push_back(p.atom);
        m.set_iat(0, p.slot, -1);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m.count_attachments(0), 0);
}
