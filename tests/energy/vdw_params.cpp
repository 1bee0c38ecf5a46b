/*
 * Writes small parameter texts for the van der Waals tests and sets up a molecule whose Nonbond
 * terms can be driven one at a time. One function writes the common rows for a field and its
 * combination rules, and the MMX and MM3 texts add their constants through its last argument;
 * MMFF94 has its own row format and is written separately. The fixture loads such a text, builds
 * the molecule, its bond list and its Nonbond, and then wraps a chosen term in a driver.
 */
#include "tests/energy/vdw_params.h"

#include <sstream>

std::string rule_params(const std::string& field, const std::string& radiustype,
                        const std::string& radiussize, const std::string& radiusrule,
                        const std::string& epsrule, const std::string& extra)
{
    std::ostringstream text;
    text << "forcefield " << field << "\n"
         << "radiustype " << radiustype << "\nradiussize " << radiussize << "\nradiusrule "
         << radiusrule << "\nepsilonrule " << epsrule << "\n"
         << "vdw-14-scale 2.0\ndielectric 1.5\n"
         << atom_record(1, "C", 6, 12.0, 4, 4, 1) << atom_record(2, "C", 6, 12.0, 3, 4, 2)
         << atom_record(5, "H", 1, 1.008, 1, 1, 5) << atom_record(9, "C", 6, 12.0, 4, 4, 9)
         << atom_record(21, "H", 1, 1.008, 1, 1, 21) << atom_record(22, "H", 1, 1.008, 1, 1, 22)
         << atom_record(40, "C", 6, 12.0, 3, 4, 40)
         << "vdw 1 1.90 0.044 0 0 0\n"
         << "vdw 2 1.94 0.056 0 0 0\n"
         << "vdw 5 1.50 0.047 0 0 0\n"
         << "vdw 21 1.10 0.036 0 0 0\n"
         << "vdw 22 1.60 0.030 0 0 0\n"
         << "vdw 40 1.96 0.060 0 0 0\n"
         << extra;
    return text.str();
}

std::string buck_mmx_params()
{
    return rule_params("MMX", "R-MIN", "RADIUS", "ARITHMETIC", "GEOMETRIC",
                       "a-expterm 290000.0\nb-expterm 12.5\nc-expterm 2.25\n");
}

std::string buck_mm3_params()
{
    // The extra text brings its own atom record for oxygen, because the common rows have no type 6
    // for the vdw, vdwpr and bond lines to refer to.
    return rule_params("MM3-1996", "R-MIN", "RADIUS", "ARITHMETIC", "GEOMETRIC",
                       "a-expterm 184000.0\nb-expterm 12.0\nc-expterm 2.25\n" +
                           atom_record(6, "O", 8, 15.9994, 2, 4, 6) +
                           "vdw 6 1.82 0.059 0 0 0\n"
                           "vdwpr 6 21 2.11 3.00\nvdwpr 1 5 3.56 0.023\n"
                           "bond 6 21 7.63 0.947\n");
}

std::string mmff_vdw_params(double vdw14_scale)
{
    std::ostringstream text;
    // The scale is streamed with the default six significant digits, so 1.0 is written as 1 and
    // finer digits of an argument are lost.
    text << "forcefield MMFF94\nvdw-14-scale " << vdw14_scale << "\n"
         << atom_record(1, "C", 6, 12.0, 4, 4, 1) << atom_record(5, "H", 1, 1.008, 1, 1, 5)
         << atom_record(6, "O", 8, 16.0, 2, 2, 6) << atom_record(8, "N", 7, 14.0, 3, 3, 8)
         << atom_record(21, "H", 1, 1.008, 1, 1, 21)
         << "vdwmmff 1 1.050 2.490 3.890 1.282 -\n"
         << "vdwmmff 5 0.250 0.800 4.200 1.209 -\n"
         << "vdwmmff 6 0.700 3.150 3.890 1.282 A\n"
         << "vdwmmff 21 0.150 0.800 4.200 1.209 D\n";
    return text.str();
}

VdwFixture::VdwFixture(const std::string& params, const std::vector<KitAtom>& atoms,
                       const std::vector<ModelBond>& bond_pairs, bool assign)
    : kit(params)
{
    kit.build(atoms, bond_pairs);
    // The list is made directly because make_bonds of the kit also assigns bond constants and
    // expects that to succeed, while the common rows include no bond lines. It follows build,
    // which creates the Derivs store passed here.
    bonds = std::make_unique<Bonds>(&kit.atom(), &kit.parameters(), &kit.forcefield(),
                                    kit.derivs.get(), &kit.fixed, kit.logname);
    bonds->get_bonds();
    nonbond = std::make_unique<Nonbond>(&kit.atom(), &kit.parameters(), &kit.forcefield(),
                                        kit.derivs.get(), bonds.get(), kit.logname);
    nonbond->get_attached();
    // Without this step the attachment lists exist but the tables are left unassigned, for tests
    // that look at the lists or call kvdw themselves.
    if (assign)
        nonbond->kvdw();
}

MiniDriver& VdwFixture::driver(TermFunctions functions)
{
    // Each call replaces the previous driver, so a reference returned earlier by hal, lj, buck or
    // buckmm3 is no longer valid; finish with one driver before asking for the next.
    mini = std::make_unique<MiniDriver>(kit.atom(), *kit.derivs,
                                        std::vector<TermFunctions>{std::move(functions)});
    return *mini;
}

MiniDriver& VdwFixture::hal()
{
    // The callables copy this pointer, so they stay usable after the function returns, for as long
    // as the fixture keeps its Nonbond.
    Nonbond* n = nonbond.get();
    return driver({[n] { n->ehal(); }, [n] { n->ehal1(); }, [n](int a) { n->ehal2(a); },
                   [n] { n->ehal3(); }});
}

MiniDriver& VdwFixture::lj()
{
    Nonbond* n = nonbond.get();
    return driver({[n] { n->elj(); }, [n] { n->elj1(); }, [n](int a) { n->elj2(a); },
                   [n] { n->elj3(); }});
}

MiniDriver& VdwFixture::buck()
{
    Nonbond* n = nonbond.get();
    return driver({[n] { n->ebuck(); }, [n] { n->ebuck1(); }, [n](int a) { n->ebuck2(a); },
                   [n] { n->ebuck3(); }});
}

MiniDriver& VdwFixture::buckmm3()
{
    Nonbond* n = nonbond.get();
    // The last digit marks the pass: ebuckmm31, ebuckmm32 and ebuckmm33 are the gradient, Hessian
    // and listing forms of ebuckmm3.
    return driver({[n] { n->ebuckmm3(); }, [n] { n->ebuckmm31(); },
                   [n](int a) { n->ebuckmm32(a); }, [n] { n->ebuckmm33(); }});
}
