// OPLS-AA charges over the corpus of common molecules typed as a calculation
// types them: every neutral molecule carries no net charge, whatever rows its
// atoms find.

#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "model/atom.h"
#include "tests/forcefield/opls_corpus.h"

#include <gtest/gtest.h>

TEST(OplsCorpusCharges, NeutralMoleculesCarryNoNetCharge)
{
    int checked = 0;
    for (TypedMolecule& mol : opls_corpus(OPLSAA)) {
        Atom& m = mol.model->atom;
        Derivs derivs(m.get_natom());
        Nonbond nonbond(&m, &mol.model->parameters, &mol.model->forcefield, &derivs, nullptr, "");
        nonbond.kcharge();
        double sum = 0.0;
        for (int i = 0; i < m.get_natom(); ++i)
            sum += m.get_charge(i);
        EXPECT_NEAR(sum, 0.0, 1e-9) << mol.name;
        ++checked;
    }
    EXPECT_GE(checked, 50);
}
