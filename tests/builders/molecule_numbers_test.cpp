// The molecule count and the molecule numbers follow the connected pieces
// through the builders' joins, the templates added beside and deletions.

#include "builders/amino_templates.h"
#include "builders/dlgdeletesolvent.h"
#include "builders/ring_templates.h"
#include "model/atom.h"
#include "tests/builders/template_geometry.h"
#include "tests/support/model_builder.h"
#include "tests/support/molecule_pieces.h"

#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Passed as the last argument of every read_amino_data call, so the joins are tested in one
// conformation.
constexpr int HELIX = 0;
constexpr int ALANINE = 1, GLYCINE = 9, PROLINE = 16, ACETYL = 25, FORMYL = 26, AMIDE_CAP = 28;
constexpr int RING = 13;

}  // namespace

TEST(MoleculeNumbers, FollowThePiecesThroughResidueAndCapJoins)
{
    // One template read. The ring takes no connect value; a residue or cap hands it on to
    // read_amino_data. In these cases the caps carry 0 throughout, and a 1 appears only on a
    // residue.
    struct Step {
        int residue;  // 0: the ring template
        int connect;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int pieces;
    };
    const Case cases[] = {
        {"both caps join the residue", {{ALANINE, 0}, {ACETYL, 0}, {AMIDE_CAP, 0}}, 1},
        {"a residue joins the chain", {{GLYCINE, 0}, {PROLINE, 1}}, 1},
        {"a cap first waits beside the residue", {{ACETYL, 0}, {ALANINE, 1}}, 2},
        {"one cap joins, the formyl stays apart", {{AMIDE_CAP, 0}, {GLYCINE, 0}, {FORMYL, 0}}, 2},
        {"a ring, then a residue beside it", {{0, 0}, {ALANINE, 1}}, 2},
        {"a ring beside a capped residue", {{ALANINE, 0}, {ACETYL, 0}, {0, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model for each case, so pieces of one case cannot be counted in the next.
        auto model = empty_model();
        for (const Step& s : c.steps) {
            if (s.residue == 0)
                read_ring_data(RING, &model->atom);
            else
                read_amino_data(s.residue, &model->atom, s.connect, HELIX);
        }
        expect_numbered_as_pieces(model->atom, c.pieces);
    }
}

TEST(MoleculeNumbers, JoinAddBesideAndDeleteKeepTheCount)
{
    // The ring goes first or last: the count must not depend on atom order.
    for (bool ring_first : {true, false}) {
        SCOPED_TRACE(ring_first);
        auto model = empty_model();
        Atom& m = model->atom;
        if (ring_first)
            read_ring_data(RING, &m);
        read_amino_data(ALANINE, &m, 0, HELIX);
        read_amino_data(ACETYL, &m, 0, HELIX);
        read_amino_data(AMIDE_CAP, &m, 0, HELIX);
        if (!ring_first)
            read_ring_data(RING, &m);
        // Two pieces: the ring, and alanine with both caps joined. Glycine, read with connect 0,
        // then starts a third.
        expect_numbered_as_pieces(m, 2);
        read_amino_data(GLYCINE, &m, 0, HELIX);
        expect_numbered_as_pieces(m, 3);

        m.rebuild_molecule_lists();
        {
            // The inner block destroys the dialog before the count is checked.
            dlgDeleteSolvent dialog(nullptr, &m, nullptr);
            // The row is the ring's place in build order: 0 when it was read first, 1 when it was
            // read after the capped alanine, with glycine last both times. One molecule goes, so
            // three pieces become two.
            dialog.listView->setCurrentIndex(dialog.listModel->index(ring_first ? 0 : 1));
            dialog.deleteButton->click();
        }
        expect_numbered_as_pieces(m, 2);
    }
}

TEST(MoleculeNumbers, ConnectingTheLaterMoleculeToAnEarlierOneKeepsTheOthersInOrder)
{
    // Three methanes; the third is joined onto the first through a hydrogen
    // of each, the second keeps its place between them.
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    for (int k = 0; k < 3; ++k) {
        // The carbon's index, taken before the pushes: 0, 5 and 10, with its hydrogens in the next
        // four places.
        const int c = static_cast<int>(atoms.size());
        const double x = 6.0 * k;
        atoms.push_back({"C", x, 0, 0});
        atoms.push_back({"H", x + 1.09, 0, 0});
        atoms.push_back({"H", x - 0.36, 1.03, 0});
        atoms.push_back({"H", x - 0.36, -0.51, 0.89});
        atoms.push_back({"H", x - 0.36, -0.51, -0.89});
        for (int h = 1; h <= 4; ++h)
            bonds.push_back({c, c + h});
    }
    auto model = build_model(atoms, bonds);
    Atom& m = model->atom;
    m.find_all_molecules();
    // Three molecules give 2, so this is the last molecule's number counted from 0, not the count.
    ASSERT_EQ(m.get_nmolecule(), 2);
    // Atom 11 is the first hydrogen of the third methane (carbon 10) and atom 1 that of the first;
    // 2 and 0 are their molecule numbers.
    m.molecule_connect(11, 1, 2, 0, -1, 0);
    expect_numbered_as_pieces(m, 2);
    // The middle carbon is looked up by its x of 6.0, so the check does not depend on its index
    // after the join.
    int second = -1;
    for (int i = 0; i < m.get_natom(); ++i)
        if (m.get_atomnum(i) == 6 && std::abs(m.get_x(i) - 6.0) < 1e-9)
            second = i;
    ASSERT_GE(second, 0);
    EXPECT_EQ(m.get_molecule(second), 1);
}
