#ifndef QUARVEX_TEST_VDW_PARAMS_H
#define QUARVEX_TEST_VDW_PARAMS_H

// Small parameter texts and a fixture for the van der Waals tests. Every
// type has values of its own, so a table entry shows which rows it came from.

#include "energy/bonds.h"
#include "energy/nonbond.h"
#include "tests/energy/term_kit.h"

#include <memory>
#include <string>
#include <vector>

// A field ("MMX", "MM3-1996", "OPLSAA", ...) with its rule words, the
// per-type rows of types 1, 2 and 40 (C), 5, 21 and 22 (H) and any further
// lines; type 9 (C) has an atom record but no "vdw" row.
std::string rule_params(const std::string& field, const std::string& radiustype,
                        const std::string& radiussize, const std::string& radiusrule,
                        const std::string& epsrule, const std::string& extra = "");

// MMFF94 with the "vdwmmff" rows of C (1), H (5), HO (21, donor) and O (6,
// acceptor); N (8) has an atom record and no row.
std::string mmff_vdw_params(double vdw14_scale = 1.0);

// MMX with its exp-6 constants; type 5 is the hydrogen the Buckingham
// term places, types 2 and 40 attract no other of them.
std::string buck_mmx_params();
// MM3 with its exp-6 constants; oxygen 6 and hydroxyl hydrogen 21 have a
// pair row (radius 2.11, well depth 3.0, O-H bond 0.947), so they make
// hydrogen bonds; carbon 1 and hydrogen 5 have one that does not count.
std::string buck_mm3_params();

// A built molecule with its Nonbond set up (lists and, when asked, tables)
// and a mini-driver over one term's four functions.
struct VdwFixture {
    VdwFixture(const std::string& params, const std::vector<KitAtom>& atoms,
               const std::vector<ModelBond>& bonds, bool assign = true);
    // The driver over ehal (buffered) or elj (Lennard-Jones).
    MiniDriver& hal();
    MiniDriver& lj();
    // The driver over ebuck (MMX Buckingham) or ebuckmm3 (MM3 exp-6).
    MiniDriver& buck();
    MiniDriver& buckmm3();

    TermFixture kit;
    std::unique_ptr<Bonds> bonds;  // the bond list, without constants
    std::unique_ptr<Nonbond> nonbond;
    std::unique_ptr<MiniDriver> mini;

private:
    MiniDriver& driver(TermFunctions functions);
};

#endif
