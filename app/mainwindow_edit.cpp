/*
 * Edits the model through its current selection and holds copied atoms in a buffer that does not
 * depend on the originals. copy stores each atom by value with its bonds under the old indices;
 * paste makes new atoms and translates those bonds to the new indices, so it still works after the
 * originals are gone. In cut and copy, selected atoms take precedence over a selected molecule.
 * Commands that change the model first check that no job is running.
 */
#include "app/mainwindow.h"

#include "app/dlgproperties.h"
#include "orbitals/dlgsurface.h"
#include "builders/dlgenantiomer.h"
#include "compute/compute.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/freqdata.h"
#include "model/messages.h"
#include "model/orbdata.h"
#include "view/glwidget.h"

#include <QAction>
#include <algorithm>

// The Edit commands: erase, cut, copy and paste through the window's own
// paste buffer, select all, and the three geometry changes.

void MainWindow::erase()
{
    if (refuse_while_busy())
        return;
    atom->init();
    atom->clear_data();
    // Restraints, orbitals, vibrations and queries describe the atoms just removed, so they are
    // emptied too; left behind, they would refer to a structure that is gone.
    fixed->init_fixed();
    orbdata->clear();
    freqdata->initFreqData();
    compute->init();
    addedParAct->setChecked(false);
    backboneAct->setChecked(false);
    ribbonAct->setChecked(false);
    glwidget->glwidget_reset();
    glwidget->reset_flags();
    glwidget->set_drawOrbitals(false);
    glwidget->init_query();
    glwidget->update();
    glwidget->set_labelStyle(0);
    dlgproperties->init();
    dlgsurface->init();
    set_active_tool(2);
}

void MainWindow::cut()
{
    if (refuse_while_busy())
        return;
    if (atom->get_nselatom() > 0) {
        // Who names whom is found once: a large selection stays linear.
        const std::vector<std::vector<int>> named_by = atom->slot_namers();
        // Relies on delete_atom leaving both the slots and the selection list in place: the
        // indices must stay valid, and the loop bound is read again on each pass. That is why
        // reseq packs the atoms only after the loop.
        for (int i = 0; i < atom->get_nselatom(); ++i)
            atom->delete_atom(atom->get_selatom(i), named_by);
        atom->reseq();
        // The packing moves atoms: queries and restraints must follow.
        glwidget->follow_renumbering();
        atom->generate_bonds();
        // The list still holds indices from before the packing, which may now name other atoms.
        atom->clear_selatom();
        glwidget->update();
    } else if (atom->get_selected_molecule() != -1) {
        atom->delete_molecule(atom->get_selected_molecule());
        glwidget->follow_renumbering();
        atom->set_selected_molecule(-1);
        glwidget->update();
    } else {
        message_box(MSG_INFORMATION, "Edit->Cut", "No atoms selected.", MSG_YES);
    }
}

void MainWindow::copy_atom(int a)
{
    PasteAtom record;
    record.index = a;
    record.symbol = atom->get_atom_symbol(a);
    record.x = atom->get_x(a);
    record.y = atom->get_y(a);
    record.z = atom->get_z(a);
    record.type = atom->get_type(a);
    record.mmx_type = atom->get_mmx_type(a);
    record.mm3_type = atom->get_mm3_type(a);
    record.mmff_type = atom->get_mmff_type(a);
    record.opls_type = atom->get_opls_type(a);
    record.oplsua_type = atom->get_oplsua_type(a);
    // All slots are scanned, since -1 marks an empty one. A bond between two copied atoms is
    // recorded from both ends, and one to an atom outside the copy is recorded too; paste sorts
    // out both cases.
    for (int k = 0; k < MAXBOND; ++k) {
        if (atom->get_iat(a, k) != -1)
            record.bonds.push_back({a, atom->get_iat(a, k), atom->get_bo(a, k)});
    }
    paste_buffer.push_back(std::move(record));
}

void MainWindow::copy()
{
    // The old contents go first, so a copy with nothing selected leaves an empty buffer.
    paste_buffer.clear();
    if (atom->get_nselatom() > 0) {
        for (int i = 0; i < atom->get_nselatom(); ++i)
            copy_atom(atom->get_selatom(i));
        atom->clear_selatom();
        glwidget->update();
    } else if (atom->get_selected_molecule() != -1) {
        const int m = atom->get_selected_molecule();
        for (int a = 0; a < atom->get_natom(); ++a) {
            if (atom->get_molecule(a) == m)
                copy_atom(a);
        }
    } else {
        message_box(MSG_INFORMATION, "Edit->Copy", "No atoms selected.", MSG_YES);
    }
}

void MainWindow::paste()
{
    if (refuse_while_busy())
        return;
    if (paste_buffer.empty()) {
        message_box(MSG_INFORMATION, "Edit->Paste", "No atoms in paste buffer.", MSG_YES);
        return;
    }
    atom->increment_molecule();
    double ymax = -10000.0;
    double ymin = 10000.0;
    for (const PasteAtom& r : paste_buffer) {
        ymax = std::max(ymax, r.y);
        ymin = std::min(ymin, r.y);
    }
    // Puts the lowest copy at y = 2 * ymax. For atoms between y = 1 and y = 4 the shift is 7, and
    // the copies span 8 to 11.
    const double shift = 2.0 * ymax - ymin;
    for (PasteAtom& r : paste_buffer) {
        // A record the model refuses makes no atom; its bonds are dropped
        // below instead of landing on whatever atom was made before it.
        const int before = atom->get_natom();
        const int count = atom->make_atom(r.symbol, r.x, r.y + shift, r.z);
        // make_atom returns a count, and the new atom is the last one: with 10 atoms before and 11
        // returned, the index is 10. Each paste overwrites new_index, so one buffer can be pasted
        // repeatedly.
        r.new_index = count > before ? count - 1 : -1;
        if (r.new_index < 0)
            continue;
        atom->set_type(r.new_index, r.type);
        atom->set_atomtype(r.new_index, r.mmx_type, r.mm3_type, r.mmff_type, r.opls_type, r.oplsua_type);
    }
    // Translates an old index to the new one, giving -1 for an atom that was not copied or was
    // refused.
    auto made_from = [this](int index) {
        for (const PasteAtom& r : paste_buffer) {
            if (r.index == index)
                return r.new_index;
        }
        return -1;
    };
    for (const PasteAtom& r : paste_buffer) {
        for (const PasteBond& b : r.bonds) {
            const int first = made_from(b.atom);
            const int second = made_from(b.partner);
            // Keeps one of the two records of a bond and drops those with a missing end. If old
            // atoms 5 and 7 became 12 and 13, the record from 5 makes the bond and the one from 7
            // fails 13 < 12.
            if (first >= 0 && first < second)
                atom->make_bond(first, second, b.order);
        }
    }
    atom->generate_bonds();
}

void MainWindow::selectAll()
{
    atom->clear_selatom();
    for (int i = 0; i < atom->get_natom(); ++i)
        atom->add_selatom(i);
    glwidget->update();
}

void MainWindow::epimer()
{
    if (refuse_while_busy())
        return;
    if (atom->get_nselatom() < 3) {
        message_box(MSG_INFORMATION, "Epimer", "You must select the atom to epimerize and the two atoms to interchange!",
                    MSG_YES);
        return;
    }
    // The order of selection matters, because the first three entries are passed by position;
    // further ones are ignored.
    atom->epimer(atom->get_selatom(0), atom->get_selatom(1), atom->get_selatom(2));
    glwidget->update();
}

void MainWindow::orientxy()
{
    if (refuse_while_busy())
        return;
    if (atom->get_nselatom() < 3) {
        message_box(MSG_INFORMATION, "OrientXY", "You must select three atoms to lie in the XY plane!", MSG_YES);
        return;
    }
    atom->orientxy(atom->get_selatom(0), atom->get_selatom(1), atom->get_selatom(2));
    glwidget->update();
}

void MainWindow::enantiomer()
{
    if (refuse_while_busy())
        return;
    dlgEnantiomer dialog(this, atom);
    if (dialog.exec() == QDialog::Accepted)
        glwidget->update();
}
