// The taper at the cut-offs: the switch itself, and every pair term that
// applies a cut-off scanned through its taper and past the cut-off, the
// gradient and the Hessian against central differences at every step, and
// no jump of the energy or the gradient where the pair crosses the cut-off.

#include "energy/cutoff_switch.h"
#include "energy/nonbond.h"
#include "model/atom.h"
#include "tests/energy/dipole_fixture.h"
#include "tests/energy/vdw_params.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

TEST(CutoffSwitch, TaperIsOneAndZeroAtItsEndsWithFlatSlopesAndCurvatures)
{
    const CutoffSwitch cut(10.0);
    EXPECT_DOUBLE_EQ(cut.on, 9.0);
    EXPECT_DOUBLE_EQ(cut.off, 10.0);
    for (double r : {8.0, 9.0, 9.0 + 1e-9}) {
        const PairValue s = cut.taper(r);
        EXPECT_NEAR(s.energy, 1.0, 1e-12) << r;
        EXPECT_NEAR(s.dedr, 0.0, 1e-12) << r;
        EXPECT_NEAR(s.d2edr2, 0.0, 1e-7) << r;
    }
    for (double r : {10.0 - 1e-9, 10.0, 11.0}) {
        const PairValue s = cut.taper(r);
        EXPECT_NEAR(s.energy, 0.0, 1e-12) << r;
        EXPECT_NEAR(s.dedr, 0.0, 1e-12) << r;
        EXPECT_NEAR(s.d2edr2, 0.0, 1e-7) << r;
    }
    EXPECT_DOUBLE_EQ(cut.taper(9.5).energy, 0.5);
    const double h = 1e-5;
    for (double r = 9.05; r < 10.0; r += 0.1) {
        const PairValue s = cut.taper(r);
        EXPECT_NEAR(s.dedr, (cut.taper(r + h).energy - cut.taper(r - h).energy) / (2 * h), 1e-8);
        EXPECT_NEAR(s.d2edr2, (cut.taper(r + h).dedr - cut.taper(r - h).dedr) / (2 * h), 1e-7);
    }
}

namespace {

KitAtom typed(const char* symbol, int type, double x, double y, double z)
{
    return {symbol, x, y, z, type, 0, type};
}

// One pair term set up on a small structure, with its cut-off shortened so
// that the taper falls where the energy is large; the scan moves one atom
// along a line from the point the term measures the pair's distance from.
using Check = std::function<void(MiniDriver&, Atom&, int moving, const Eigen::Vector3d& from)>;
struct Scan {
    std::string name;
    std::function<void(const Check&)> run;
};

MiniDriver& terms_of(VdwFixture& f, const TermFunctions& t)
{
    f.mini = std::make_unique<MiniDriver>(f.kit.atom(), *f.kit.derivs,
                                          std::vector<TermFunctions>{t});
    return *f.mini;
}

constexpr double CUT = 5.0;

Scan vdw_scan(const std::string& name, std::string params, MiniDriver& (VdwFixture::*driver)())
{
    return {name, [params, driver](const Check& check) {
                VdwFixture f(params, {typed("C", 1, 0, 0, 0), typed("C", 1, 4.0, 0.3, 0.2)}, {});
                f.nonbond->vdw_cutoff = CUT;
                check((f.*driver)(), f.kit.atom(), 1, Eigen::Vector3d::Zero());
            }};
}

Scan charge_scan(const std::string& name, bool buffered)
{
    return {name, [buffered](const Check& check) {
                VdwFixture f(rule_params("OPLSAA", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC"),
                             {typed("C", 1, 0, 0, 0), typed("C", 1, 4.0, 0.3, 0.2)}, {}, false);
                f.kit.atom().set_charge(0, 0.5);
                f.kit.atom().set_charge(1, -0.4);
                f.nonbond->chrg_cutoff = CUT;
                Nonbond* n = f.nonbond.get();
                const TermFunctions plain = {[n] { n->echarge(); }, [n] { n->echarge1(); },
                                             [n](int a) { n->echarge2(a); },
                                             [n] { n->echarge3(); }};
                const TermFunctions buffer = {[n] { n->ebufcharge(); }, [n] { n->ebufcharge1(); },
                                              [n](int a) { n->ebufcharge2(a); },
                                              [n] { n->ebufcharge3(); }};
                check(terms_of(f, buffered ? buffer : plain), f.kit.atom(), 1,
                      Eigen::Vector3d::Zero());
            }};
}

std::vector<Scan> scans()
{
    return {
        vdw_scan("ehal", mmff_vdw_params(), &VdwFixture::hal),
        vdw_scan("elj", rule_params("OPLSAA", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC"),
                 &VdwFixture::lj),
        vdw_scan("ebuck", buck_mmx_params(), &VdwFixture::buck),
        // A hydroxyl hydrogen on its oxygen donating to an oxygen that moves
        // away: the directional attraction is tapered with the pair.
        {"ebuckmm3 hydrogen bond",
         [](const Check& check) {
             VdwFixture f(buck_mm3_params(),
                          {typed("O", 6, 0, 0, 0), typed("H", 21, 0.95, 0.1, 0.05),
                           typed("O", 6, 4.0, 0.4, 0.2)},
                          {{0, 1}});
             f.nonbond->vdw_cutoff = CUT;
             // The term places the hydrogen 0.923 of the way from its parent.
             check(f.buckmm3(), f.kit.atom(), 2, 0.923 * Eigen::Vector3d(0.95, 0.1, 0.05));
         }},
        charge_scan("echarge", false),
        charge_scan("ebufcharge", true),
        {"echrg_dipole",
         [](const Check& check) {
             DipoleFixture f({kit_atom("C", 1, -0.7, 0, 0), kit_atom("O", 6, 0.7, 0.1, 0),
                              kit_atom("N", 8, 4.0, 0.5, 0.3)},
                             {{0, 1}}, {0.0, 0.0, 0.8});
             f.nonbond->chrg_cutoff = CUT;
             check(f.charges(), f.kit.atom(), 2, Eigen::Vector3d(0.0, 0.05, 0.0));
         }},
    };
}

}  // namespace

TEST(CutoffSwitch, EveryPairTermIsSmoothThroughItsTaperAndPastTheCutoff)
{
    for (const Scan& s : scans()) {
        SCOPED_TRACE(s.name);
        s.run([](MiniDriver& d, Atom& atom, int moving, const Eigen::Vector3d& from) {
            const Eigen::Vector3d u = (atom.get_coord(moving) - from).normalized();
            auto place = [&](double r) { atom.set_coord(moving, from + r * u); };
            // Steps beside the taper's ends, where the third derivative
            // jumps and differences of the Hessian lose their accuracy.
            for (double r = 0.853 * CUT; r < 1.03 * CUT; r += 0.0125 * CUT) {
                SCOPED_TRACE(r);
                place(r);
                expect_derivatives_match(d, 1e-7, 1e-6);
            }
            // Where the pair crosses the cut-off the energy and the gradient
            // arrive at 0 rather than jump to it.
            Eigen::VectorXd inside, outside;
            place(CUT - 1e-7);
            const double e_inside = d.gradient(&inside);
            place(CUT + 1e-7);
            const double e_outside = d.gradient(&outside);
            EXPECT_NEAR(e_inside, e_outside, 1e-12);
            EXPECT_LE((inside - outside).cwiseAbs().maxCoeff(), 1e-10);
            // Before the taper the pair has its full energy, so the taper
            // had something to bring down.
            place(0.85 * CUT);
            EXPECT_GT(std::fabs(d.energy()), 1e-3);
        });
    }
}
