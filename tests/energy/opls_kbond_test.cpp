// The bond parameter assignment under the two OPLS fields, over the corpus of common
// molecules typed as a calculation types them: every bond takes its constants from a row
// of its types, without the class fall-back or an estimate.

#include "energy/bonds.h"
#include "energy/derivs.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "tests/forcefield/opls_corpus.h"
#include "tests/support/note_capture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

TEST(OplsBondParameters, EveryCorpusBondFindsARowOfItsTypes)
{
    for (Field field : {OPLSAA, OPLSUA}) {
        int checked = 0;
        for (TypedMolecule& mol : opls_corpus(field)) {
            Atom& m = mol.model->atom;
            bool untyped = false;
            for (int i = 0; i < m.get_natom(); ++i)
                untyped = untyped || m.get_type(i) == 0;
            if (untyped)
                continue;
            ++checked;
            MessageRecorder boxes;
            Derivs derivs(m.get_natom());
            Fixed fixed;
            Bonds bonds(&m, &mol.model->parameters, &mol.model->forcefield, &derivs, &fixed, "");
            bonds.get_bonds();
            NoteCapture out;
            EXPECT_EQ(bonds.kbond(), 1) << "field " << field << " " << mol.name;
            EXPECT_EQ(out.text().find("kbond gen"), std::string::npos) << "field " << field << " " << mol.name;
            for (int n = 0; n < bonds.get_nbnd(); ++n)
                EXPECT_GT(bonds.get_bk(n), 0.0) << "field " << field << " " << mol.name << " bond " << n;
        }
        EXPECT_GE(checked, 50) << "field " << field;
    }
}
