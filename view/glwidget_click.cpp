// Clicks and drags that edit the model: the click modes the main window
// sets, and the moving and turning of the selected molecule or atom.

#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/elements.h"
#include "model/fixed.h"
#include "perception/addhydrogen.h"
#include "view/camera.h"
#include "view/glwidget.h"

#include <algorithm>
#include <cmath>

namespace {
// A hydrogen turned into a carbon moves out from 1.10 to 1.53 angstrom.
constexpr double BUILD_FACTOR = 1.3909090909090909;

// These values are compared with the number from atom->get_clickmode(), so they must agree with
// what sets that mode. dispatchmouse ignores other numbers.
enum ClickMode {
    SELECT_ATOM = 0,
    SELECT_BOND = 1,
    DRAW = 2,
    BUILD = 3,
    ADD_BOND = 6,
    DELETE = 9,
    QUERY = 12,
    SET_TYPE = 13,
};
}  // namespace

// One click is handed to the action of the current mode. The pick functions return 1 for an atom
// and 2 for a bond, and hit is read only after the expected code came back.
void GLWidget::dispatchmouse(int x, int y)
{
    const int mode = atom->get_clickmode();
    // The selections and the measurements leave a running calculation alone.
    if (busy() && mode != SELECT_ATOM && mode != SELECT_BOND && mode != QUERY)
        return;
    int hit[2] = {-1, -1};
    switch (mode) {
    case SELECT_ATOM:
        if (pick_atoms(x, y, hit) == 1) {
            // An atom already in the selection is not added twice.
            for (int k = 0; k < atom->get_nselatom(); ++k)
                if (atom->get_selatom(k) == hit[0])
                    return;
            atom->add_selatom(hit[0]);
            update();
        }
        break;
    case SELECT_BOND:
        if (pick_bonds(x, y, hit) == 2) {
            atom->add_selbnd({hit[0], hit[1]});
            update();
        }
        break;
    case DRAW:
        click_draw(x, y);
        break;
    case BUILD:
        click_build(x, y);
        break;
    case ADD_BOND:
        // Each click asks for one more order, and a bond that has reached order 3 is left alone.
        // The bond list and the molecule numbers are made again afterwards.
        if (pick_bonds(x, y, hit) == 2 && atom->bond_order(hit[0], hit[1]) < 3) {
            atom->make_bond(hit[0], hit[1], 1);
            atom->generate_bonds();
            atom->number_molecules();
            update();
        }
        break;
    case DELETE:
        click_delete(x, y);
        break;
    case QUERY:
        click_query(x, y);
        break;
    case SET_TYPE:
        click_set_type(x, y);
        break;
    default:
        break;
    }
}

// Draws a chain click by click: a click on an atom continues from or to it, a click on empty space
// makes a carbon there. The atom becomes the new chain end either way.
void GLWidget::click_draw(int x, int y)
{
    int hit[2] = {-1, -1};
    int n = pick_atoms(x, y, hit) == 1 ? hit[0] : -1;
    // The previous chain end has to be read before set_last_atom replaces it with this click's
    // atom.
    const int end = atom->get_last_atom();
    if (n < 0) {
        // point_under works at the depth of the reference point, so that point is brought up to
        // date first.
        computeRefPoint();
        const Eigen::Vector3d p = point_under(QPoint(x, y));
        if (atom->get_natom() == 0)
            atom->increment_molecule();
        // make_atom's result is one above the index of the new atom.
        n = atom->make_atom("C", p.x(), p.y(), p.z()) - 1;
    }
    // The first click of a chain has end = -1 and makes no bond. Clicking the chain end again
    // would bond the atom to itself, and an index past the last atom would name nothing.
    if (end >= 0 && end != n && end < atom->get_natom())
        atom->make_bond(n, end, 1);
    atom->set_last_atom(n);
    atom->generate_bonds();
    // A new bond may join two molecules, so the numbering comes after it.
    atom->number_molecules();
    update();
}

// Grows the structure by replacing a clicked hydrogen with a carbon and letting hadd fill its
// valences. A click on another element only makes that atom the chain end.
void GLWidget::click_build(int x, int y)
{
    int hit[2] = {-1, -1};
    if (pick_atoms(x, y, hit) != 1)
        return;
    const int a = hit[0];
    atom->set_last_atom(a);
    if (atom->get_atomnum(a) != 1)
        return;
    atom->set_atomtype(a, 1, 1, 1, 1, 1);
    atom->set_atomnum(a, 6);
    atom->set_atom_symbol(a, "C");
    const int m = atom->get_iat(a, 0);
    if (m < 0)
        return;
    // The scaling works from the origin, so the neighbour is moved there first and back
    // afterwards; a hydrogen 1.10 away then ends at 1.53 in the same direction. The centre is a
    // copy, since the first shift moves the neighbour itself.
    const Eigen::Vector3d centre = atom->get_coord(m);
    atom->translateMolecule(-centre.x(), -centre.y(), -centre.z());
    atom->scaleAtom(a, BUILD_FACTOR, BUILD_FACTOR, BUILD_FACTOR);
    atom->translateMolecule(centre.x(), centre.y(), centre.z());
    atom->addhydrogen->hdelete(0);
    // The queries and restraints hold atom indices, so they follow the removal of the hydrogens
    // before hadd changes the atom list again.
    follow_renumbering();
    atom->hadd();
    atom->initialTransform();
    update();
}

void GLWidget::click_delete(int x, int y)
{
    int hit[2] = {-1, -1};
    const int kind = pick_all(x, y, hit);
    const int a = hit[0];
    const int b = hit[1];
    if (kind == 1) {
        atom->delete_atom(a);
        // reseq closes the gap that the deleted atom leaves, and follow_renumbering then carries
        // the new indices over. Deleting a bond moves no atom, so that branch needs neither.
        atom->reseq();
        follow_renumbering();
    } else if (kind == 2) {
        atom->delete_bond(a, b);
    } else {
        return;
    }
    atom->generate_bonds();
    update();
}

// Clicks on atoms fill places 0 to 3 in turn, and a click on empty space puts down the label and
// ends the measurement. Three atoms and then an empty spot thus give an angle.
void GLWidget::click_query(int x, int y)
{
    // A full table takes no more measurements.
    if (nquery >= MAXQUERY)
        return;
    int hit[2] = {-1, -1};
    if (pick_atoms(x, y, hit) == 1) {
        const int count = atom->get_hitcount();
        // A fifth atom is counted but not stored, so the first four picks stand until the label is
        // placed.
        if (count < 4) {
            set_query_atom(count, hit[0]);
            atom->set_last_atom(hit[0]);
        }
        atom->set_hitcount(count + 1);
        return;
    }
    computeRefPoint();
    place_query(point_under(QPoint(x, y)));
    atom->set_hitcount(0);
    update();
}

void GLWidget::click_set_type(int x, int y)
{
    int hit[2] = {-1, -1};
    if (pick_atoms(x, y, hit) != 1)
        return;
    const int t = atom->get_current_type();
    int number = 0;
    double mass = 0.0;
    std::string symbol;
    bool found = false;
    // Types from 300 up come from the metal data, lower ones from the force field's own table; the
    // two report a missing type differently, which found brings together.
    if (t >= 300) {
        found = get_metal_data(t, &number, &mass, &symbol) == 1;
    } else {
        const Atom_k& table = *parameters->atom_k;
        number = table.get_def_mmx_number(t);
        mass = table.get_def_mmx_weight(t);
        symbol = table.get_def_mmx_symbol(t);
        // A type the table lacks names no element: the atom stays as it is.
        found = number > 0;
    }
    if (found)
        atom->set_atomdata(hit[0], t, number, mass, symbol);
    update();
}

// Brings the indices kept outside the model up to date after atoms were removed. It has to run
// after each deletion and before the next renumbering replaces the map, which holds the new index
// by old index, with -1 for an atom that is gone.
void GLWidget::follow_renumbering()
{
    const std::vector<int>& map = atom->get_renumbering();
    auto moved = [&map](int a) {
        return a >= 0 && a < static_cast<int>(map.size()) ? map[a] : -1;
    };
    // Placed queries naming a deleted atom go; the later ones move up.
    std::vector<QueryAtoms> keptAtoms;
    std::vector<Eigen::Vector3d> keptPos;
    // The index of the query being picked, or the last placed one when the table is full.
    const int pending = std::min(nquery, MAXQUERY - 1);
    for (int k = 0; k <= pending; ++k) {
        QueryAtoms q = queryAtoms[k];
        bool whole = true;
        for (int& a : q) {
            // An empty place is not a lost atom. With the map {0,-1,1}, the query {0,2,-1,-1}
            // becomes {0,1,-1,-1} and stays whole, while {1,2,-1,-1} is dropped.
            if (a == -1)
                continue;
            a = moved(a);
            whole = whole && a >= 0;
        }
        if (k < nquery) {
            if (whole) {
                keptAtoms.push_back(q);
                keptPos.push_back(queryPos[k]);
            }
        } else {
            // The measurement being picked starts again.
            if (!whole) {
                q.fill(-1);
                atom->set_hitcount(0);
            }
            keptAtoms.push_back(q);
            keptPos.push_back(queryPos[k]);
        }
    }
    // Below the limit the last kept entry is the one being picked and does not count: 3 placed
    // queries with one dropped leave 3 entries, so placed is 2. From a full table all kept entries
    // are placed ones.
    const int placed = nquery < MAXQUERY ? static_cast<int>(keptAtoms.size()) - 1
                                         : static_cast<int>(keptAtoms.size());
    // The kept entries wait in their own vectors while the table is reset, and go back before
    // nquery gets its new value. There are at most MAXQUERY of them, so they fit.
    init_query();
    std::copy(keptAtoms.begin(), keptAtoms.end(), queryAtoms.begin());
    std::copy(keptPos.begin(), keptPos.end(), queryPos.begin());
    nquery = placed;
    if (fixed)
        fixed->renumber(map);
    // The chain end of drawing names the same atom, or none once it is gone.
    atom->set_last_atom(moved(atom->get_last_atom()));
}

// Sets the identity matrix; the nine numbers are stored row by row, with the diagonal at 0, 4 and
// 8.
void GLWidget::ResetTransform()
{
    molRotation[0] = molRotation[4] = molRotation[8] = 1.0;
    molRotation[1] = molRotation[2] = molRotation[3] = 0.0;
    molRotation[5] = molRotation[6] = molRotation[7] = 0.0;
}

// Builds in molRotation the turn since the last call. Each dial's change is used once, because
// lastDial takes the new value; a second call with unmoved dials leaves the identity.
void GLWidget::PrepareTransform()
{
    ResetTransform();
    auto turn = [this](const double r[9]) {
        // The product goes to a separate array because each of its elements still reads the old
        // molRotation. The new turn multiplies from the left, so the y turn acts after the x turn.
        double m[9];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[3 * i + j] = r[3 * i] * molRotation[j] + r[3 * i + 1] * molRotation[3 + j]
                               + r[3 * i + 2] * molRotation[6 + j];
        std::copy(m, m + 9, molRotation);
    };
    if ((dialFlags & 1) && dials[0] != lastDial[0]) {
        // One dial unit is half a turn: a change of 0.5 turns by 90 degrees.
        const double angle = 3.14159265 * (dials[0] - lastDial[0]);
        lastDial[0] = dials[0];
        const double c = std::cos(angle), s = std::sin(angle);
        const double rx[9] = {1, 0, 0, 0, c, s, 0, -s, c};
        turn(rx);
    }
    if ((dialFlags & 2) && dials[1] != lastDial[1]) {
        const double angle = 3.14159265 * (dials[1] - lastDial[1]);
        lastDial[1] = dials[1];
        const double c = std::cos(angle), s = std::sin(angle);
        const double ry[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
        turn(ry);
    }
}

// Scales first and shifts afterwards: x = 2 with sx = 1 and tx = -0.5 becomes 1.5. A selected
// molecule of -1 means that all atoms move.
void GLWidget::transform(double tx, double ty, double tz, double sx, double sy, double sz)
{
    const int selected = atom->get_selected_molecule();
    for (int i = 0; i < atom->get_natom(); ++i) {
        if (selected != -1 && atom->get_molecule(i) != selected)
            continue;
        atom->set_coord(i, {sx * atom->get_x(i) + tx, sy * atom->get_y(i) + ty,
                            sz * atom->get_z(i) + tz});
    }
}

// Turns the selected molecule about its own centre by the dial changes that PrepareTransform
// collects, moving it to the origin, rotating it and moving it back.
void GLWidget::update_str()
{
    PrepareTransform();
    if (!(dialFlags & 3))
        return;
    const int selected = atom->get_selected_molecule();
    Eigen::Vector3d c = Eigen::Vector3d::Zero();
    int n = 0;
    for (int i = 0; i < atom->get_natom(); ++i) {
        if (atom->get_molecule(i) == selected) {
            c += atom->get_coord(i);
            ++n;
        }
    }
    // No atom belongs to the selected molecule; going on would divide by zero.
    if (n == 0)
        return;
    c /= n;
    transform(-c.x(), -c.y(), -c.z(), 1, 1, 1);
    // This is a view of molRotation, not a copy, and its row-major order must match the way
    // PrepareTransform fills the array.
    const Eigen::Map<const Eigen::Matrix<double, 3, 3, Eigen::RowMajor>> R(molRotation);
    for (int i = 0; i < atom->get_natom(); ++i)
        if (atom->get_molecule(i) == selected)
            atom->set_coord(i, R * atom->get_coord(i));
    transform(c.x(), c.y(), c.z(), 1, 1, 1);
}

// Both pixels are taken to the same depth, so the difference of the two points is the model shift
// that keeps the molecule under the pointer. The reference point is used as it stands.
void GLWidget::translate_selected_molecule(QPoint now, QPoint before)
{
    const Eigen::Vector3d shift = point_under(now) - point_under(before);
    const int selected = atom->get_selected_molecule();
    for (int i = 0; i < atom->get_natom(); ++i)
        if (atom->get_molecule(i) == selected)
            atom->set_coord(i, atom->get_coord(i) + shift);
}

void GLWidget::translate_selected_atom(QPoint now, QPoint before)
{
    computeRefPoint();
    // The picked index may be unset or lie past the end of a model that has shrunk.
    if (pickedAtom < 0 || pickedAtom >= atom->get_natom())
        return;
    const Eigen::Vector3d shift = point_under(now) - point_under(before);
    atom->set_coord(pickedAtom, atom->get_coord(pickedAtom) + shift);
}
