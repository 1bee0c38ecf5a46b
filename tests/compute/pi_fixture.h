#ifndef QUARVEX_PI_FIXTURE_H
#define QUARVEX_PI_FIXTURE_H

// Molecules for the tests of the pi systems: atoms with their types in the
// MMX or MM3 field, the pi marks, the shipped parameter file of the field,
// and the bond and torsion lists of a calculation.

#include "energy/bonds.h"
#include "energy/derivs.h"
#include "energy/torsions.h"
#include "model/fixed.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct PiAtom {
    std::string symbol;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int type = 0;     // in the field of the job
    bool pi = false;  // carries the pi mark
};

struct PiMolecule {
    std::vector<PiAtom> atoms;
    std::vector<ModelBond> bonds;
};

class Finfo;

class PiJob {
public:
    // Field 1 (MMX) or 3 (MM3), with the shipped parameter file.
    explicit PiJob(Field field);

    // Makes the molecule with its types, type classes and marks, and the
    // bond and torsion lists (no parameters yet).
    void build(const PiMolecule& molecule);
    // Stretching and torsion parameters, as the set-up assigns them after
    // the pi object is made.
    void assign();

    // The pi object of class P; its listings go to finfo's log when given.
    template <class P>
    std::unique_ptr<P> make_pi(Finfo* finfo = nullptr)
    {
        return std::make_unique<P>(&model->atom, bonds.get(), torsions.get(), nullptr,
                                   &model->parameters, &model->forcefield, finfo);
    }

    Atom& atom() { return model->atom; }

    std::unique_ptr<TestModel> model;
    Fixed fixed;
    std::unique_ptr<Derivs> derivs;
    std::unique_ptr<Bonds> bonds;
    std::unique_ptr<Torsions> torsions;
};

// The same molecule with atom i renumbered to order[i]; bonds are made in
// the same order, so every atom keeps its partners' slot order.
PiMolecule renumbered(const PiMolecule& m, const std::vector<int>& order);

// Every bond of `renumbered` (the molecule of `original` with atom i
// renumbered to order[i]) has the constant and length of its twin within tol.
void expect_same_bond_constants(const Bonds& original, const Bonds& renumbered,
                                const std::vector<int>& order, double tol);

// A molecule with its pi system (class P of field FIELD) loaded, as the
// set-up leaves it; the listings go to finfo's log when given.
template <class P, Field FIELD>
struct LoadedPi {
    explicit LoadedPi(const PiMolecule& m, Finfo* finfo = nullptr)
    {
        job.build(m);
        pi = std::make_unique<P>(&job.atom(), job.bonds.get(), job.torsions.get(), nullptr,
                                 &job.model->parameters, &job.model->forcefield, finfo);
        job.assign();
        pi->korbit();
    }

    // Stretching constants, lengths, 2-fold constants and charges.
    std::vector<double> parameters()
    {
        std::vector<double> v;
        for (int b = 0; b < job.bonds->get_nbnd(); ++b) {
            v.push_back(job.bonds->get_bk(b));
            v.push_back(job.bonds->get_bl(b));
        }
        for (int t = 0; t < job.torsions->get_ntor(); ++t)
            v.push_back(job.torsions->get_v2(t));
        for (int i = 0; i < job.atom().get_natom(); ++i)
            v.push_back(job.atom().get_charge(i));
        return v;
    }

    PiJob job{FIELD};
    std::unique_ptr<P> pi;
};

// Runs the pi sequence of m (a fixture with `pi` and `parameters()`) twice
// and expects the second run to repeat the parameters and fragment
// energies of the first bit for bit.
template <class M>
void expect_repeat_unchanged(M& m)
{
    m.pi->piseq();
    const std::vector<double> first = m.parameters();
    const double tepi = m.pi->get_tepi(0);
    const double totsb = m.pi->get_totsb(0);
    m.pi->piseq();
    EXPECT_EQ(m.parameters(), first);
    EXPECT_EQ(m.pi->get_tepi(0), tepi);
    EXPECT_EQ(m.pi->get_totsb(0), totsb);
}

// Ethylene along x with the hydrogens of the second carbon turned by theta
// degrees about the C=C bond; carbons 0 and 1 of type 2.
PiMolecule twisted_ethylene(double theta);
// Planar s-trans buta-1,3-diene, carbons 0-3 of the given types, then hydrogens.
PiMolecule butadiene(int t0 = 2, int t1 = 2, int t2 = 2, int t3 = 2);
// Two phenyl rings joined through CH2, the ring atoms of the two rings
// numbered alternately and bonded out of index order (MMX aromatic type 40,
// MM3 type 2).
PiMolecule diphenylmethane(Field field);
// Planar benzene, carbons 0-5 of the given type, then hydrogens 6-11.
PiMolecule benzene(int type);
// Square cyclobutadiene, carbons 0-3 of type 2 with sides 1.42 A, then hydrogens.
PiMolecule square_cyclobutadiene();
// Allyl CH2=CH-CH2 with the given type on the end carbon 2.
PiMolecule allyl(int end_type);
// Acrolein CH2=CH-CH=O: carbons 0-2, oxygen 3, then hydrogens.
PiMolecule acrolein();
// Acrylonitrile CH2=CH-C#N: carbons 0-2, nitrogen 3, then hydrogens.
PiMolecule acrylonitrile();

#endif
