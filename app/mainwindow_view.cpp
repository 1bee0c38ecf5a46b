/*
 * Turns the commands for drawing, display and force field into state held by the atom store, the
 * view and the force field object, and keeps buttons and check marks in step with it. A drawing
 * command first leaves drawing mode and then stores its own click mode, since leaving depends on
 * the old mode still being set. Display commands change flags of the view and redraw it; CPK also
 * remembers the styles it replaces. The force field commands share one path that ends by setting
 * the check mark from the field in force.
 */
#include "app/mainwindow.h"


#include <QAction>

#include "app/dlgproperties.h"
#include "orbitals/dlgsurface.h"
#include "builders/rotbonddialog.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"
#include "model/messages.h"
#include "perception/addhydrogen.h"
#include "perception/atomtyper.h"
#include "view/dialoglabels.h"
#include "view/glwidget.h"

// The View menu, the Draw toolbar and the ForceField menu.

namespace {

// These values are stored with set_clickmode() and compared with get_clickmode(), so they must
// agree with any other user of the click mode.
const int CLICK_SELECT_ATOM = 0;
const int CLICK_SELECT_BOND = 1;
const int CLICK_DRAW = 2;
const int CLICK_BUILD = 3;
const int CLICK_VIEW = 4;
const int CLICK_HYDROGENS = 5;
const int CLICK_ADD_BOND = 6;
const int CLICK_DELETE = 9;
const int CLICK_MOVE = 10;
const int CLICK_ROTATE_BOND = 11;
const int CLICK_QUERY = 12;

const int OPLS_UNITED_ATOM = 8;

}  // namespace

// Resets only the look of the Draw button; the click mode is left to the caller.
void MainWindow::end_drawing_mode()
{
    QAction* draw = drawActions.front();
    QFont font = draw->font();
    font.setPointSize(drawFontSize);
    draw->setFont(font);
    draw->setText("Draw");
}

// Does nothing outside drawing mode, so it has to run before set_clickmode(); called afterwards,
// it would leave the button in its larger font. With average set, the bond lengths of the sketch
// are evened out, while commands that pass false keep the coordinates as drawn.
void MainWindow::leave_drawing_mode(bool average)
{
    if (atom->get_clickmode() != CLICK_DRAW)
        return;
    if (average)
        atom->average_bondlengths();
    end_drawing_mode();
}

void MainWindow::draw_draw()
{
    atom->set_clickmode(CLICK_DRAW);
    QAction* draw = drawActions.front();
    QFont font = draw->font();
    // The marked size must differ from the normal one: a normal size of 9 becomes 14, and a normal
    // size of 14 becomes 18.
    font.setPointSize(drawFontSize == 14 ? 18 : 14);
    draw->setFont(font);
    draw->setText("Draw");
    // Atom indices start at 0, so -1 names no atom and the new drawing does not continue from an
    // earlier one.
    atom->set_last_atom(-1);
}

void MainWindow::draw_build()
{
    if (refuse_while_busy())
        return;
    leave_drawing_mode(true);
    atom->set_clickmode(CLICK_BUILD);
    if (atom->get_natom() > 0) {
        bool hydrogens = false;
        // Stops at the first hydrogen. One is enough to keep hadd() from being called, even if
        // other atoms still lack theirs.
        for (int i = 0; i < atom->get_natom() && !hydrogens; ++i)
            hydrogens = atom->get_atomnum(i) == 1;
        if (!hydrogens)
            atom->hadd();
    } else {
        // An empty model gets ethane to build on: two carbons 1.52 apart along x, centred on the
        // origin. The bond can name atoms 0 and 1 because nothing was there before.
        atom->increment_molecule();
        atom->make_atom("C", -0.76, 0.0, 0.0);
        atom->make_atom("C", 0.76, 0.0, 0.0);
        atom->make_bond(0, 1, 1);
        atom->hadd();
    }
    atom->initialTransform();
    glwidget->update();
}

void MainWindow::draw_selectA()
{
    leave_drawing_mode(true);
    atom->set_clickmode(CLICK_SELECT_ATOM);
    atom->clear_selatom();
    update();
    glwidget->update();
}

void MainWindow::draw_selectB()
{
    leave_drawing_mode(true);
    atom->set_clickmode(CLICK_SELECT_BOND);
    atom->clear_selbnd();
    update();
    glwidget->update();
}

void MainWindow::draw_addb()
{
    leave_drawing_mode(false);
    atom->set_clickmode(CLICK_ADD_BOND);
}

void MainWindow::draw_hadd()
{
    if (refuse_while_busy())
        return;
    leave_drawing_mode(true);
    atom->set_clickmode(CLICK_HYDROGENS);
    // Deleting packs the atoms: queries and restraints must follow.
    if (atom->add_or_delete_hydrogens())
        glwidget->follow_renumbering();
    atom->initialTransform();
    glwidget->update();
}

void MainWindow::draw_delete()
{
    leave_drawing_mode(false);
    atom->set_clickmode(CLICK_DELETE);
}

void MainWindow::draw_move()
{
    leave_drawing_mode(true);
    atom->set_clickmode(CLICK_MOVE);
    atom->set_hitcount(0);
}

void MainWindow::draw_rotb()
{
    leave_drawing_mode(false);
    atom->set_clickmode(CLICK_ROTATE_BOND);
    // The mode has already changed, so after this message the click mode stays at bond rotation
    // although no dialog opens.
    if (atom->get_nselatom() < 4) {
        message_box(MSG_INFORMATION, "RotBond", "You must select four atoms making up the dihedral angle!", MSG_OK);
        return;
    }
    // The atoms go in by order of selection, which therefore decides how the dihedral angle runs.
    auto* dialog = new RotBondDialog(this, atom, glwidget, atom->get_selatom(0), atom->get_selatom(1),
                                     atom->get_selatom(2), atom->get_selatom(3));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void MainWindow::draw_query()
{
    leave_drawing_mode(true);
    atom->set_clickmode(CLICK_QUERY);
    atom->set_hitcount(0);
}

// Averages the bond lengths when it ends drawing mode and keeps the view's own settings;
// draw_restore() does the opposite on both counts.
void MainWindow::draw_update()
{
    if (refuse_while_busy())
        return;
    leave_drawing_mode(true);
    atom->set_clickmode(CLICK_VIEW);
    atom->centerMolecule();
    glwidget->init_query();
    atom->set_hitcount(0);
    atom->initialTransform();
    update();
    glwidget->update();
}

void MainWindow::draw_restore()
{
    if (refuse_while_busy())
        return;
    leave_drawing_mode(false);
    atom->set_clickmode(CLICK_VIEW);
    atom->centerMolecule();
    glwidget->init_query();
    atom->set_hitcount(0);
    atom->initialTransform();
    // This reset of the view is the step that draw_update() lacks.
    glwidget->glwidget_reset();
    update();
    glwidget->update();
}

// The metal dialog's signal arrives here, so picking from it also takes the highlight off the Draw
// button.
void MainWindow::updateToolbar()
{
    if (atom->get_clickmode() == CLICK_DRAW)
        end_drawing_mode();
}

void MainWindow::viewLabels()
{
    auto* dialog = new DialogLabels(this, glwidget);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    show_dialog(dialog);
}

void MainWindow::set_style(QAction* chosen)
{
    // Choosing the style in force keeps it: the view never draws without one.
    chosen->setChecked(true);
    // chosen matches at most one of the three actions, so at most one of these flags ends up true.
    glwidget->set_stickStyle(chosen == stickAct);
    glwidget->set_tubeStyle(chosen == tubesAct);
    glwidget->set_bsStyle(chosen == ballStickAct);
    // Meant for the three line styles only: CPK is always switched off here, and drawCPK() sets
    // its own flags.
    glwidget->set_cpkStyle(false);
    for (QAction* other : {stickAct, tubesAct, ballStickAct, cpkAct}) {
        if (other != chosen)
            other->setChecked(false);
    }
    glwidget->update();
}

// Copies the state of the view onto the check marks, never the other way round, so it can be
// called whenever the flags may have changed elsewhere.
void MainWindow::show_view_ticks()
{
    const std::pair<QAction*, bool> ticks[] = {
        {stickAct, glwidget->get_stickStyle()},   {tubesAct, glwidget->get_tubeStyle()},
        {ballStickAct, glwidget->get_bsStyle()},  {cpkAct, glwidget->get_cpkStyle()},
        {vdwSurfaceAct, glwidget->get_drawVdwSurf()}, {hbondsAct, glwidget->get_drawHBond()},
        {backboneAct, glwidget->get_drawBbone()}, {ribbonAct, glwidget->get_drawRibbon()},
        {ssStereoAct, glwidget->get_ss_stereo() != 0}, {rgStereoAct, glwidget->get_rg_stereo() != 0},
        {dipoleAct, glwidget->get_drawDipole()}};
    for (const auto& [action, on] : ticks)
        action->setChecked(on);
}

void MainWindow::drawStick()
{
    set_style(stickAct);
}

void MainWindow::drawTubes()
{
    set_style(tubesAct);
}

void MainWindow::drawBallStick()
{
    set_style(ballStickAct);
}

// Switches CPK on or off around a record of the former styles and scale. With sticks on at scale
// 1.0, the first call saves both and draws CPK at 0.6; the second brings back sticks and 1.0.
void MainWindow::drawCPK()
{
    auto record = [this] {
        cpkRecord.filled = true;
        cpkRecord.stick = glwidget->get_stickStyle();
        cpkRecord.tubes = glwidget->get_tubeStyle();
        cpkRecord.ballStick = glwidget->get_bsStyle();
        cpkRecord.scale = glwidget->get_screenScale();
    };
    // Covers a view that is already in CPK at the first call: the branch that leaves CPK would
    // otherwise restore an unfilled record.
    if (!cpkRecord.filled)
        record();
    if (glwidget->get_cpkStyle()) {
        glwidget->set_cpkStyle(false);
        glwidget->set_screenScale(cpkRecord.scale);
        glwidget->set_stickStyle(cpkRecord.stick);
        glwidget->set_tubeStyle(cpkRecord.tubes);
        glwidget->set_bsStyle(cpkRecord.ballStick);
        // Entering CPK cleared these marks, so only those that were on need setting again.
        if (cpkRecord.stick)
            stickAct->setChecked(true);
        if (cpkRecord.tubes)
            tubesAct->setChecked(true);
        if (cpkRecord.ballStick)
            ballStickAct->setChecked(true);
    } else {
        glwidget->set_cpkStyle(true);
        // Must come before the flags are cleared and the scale is changed, or the record would
        // hold the CPK state and leaving would bring back no style.
        record();
        glwidget->set_stickStyle(false);
        glwidget->set_tubeStyle(false);
        glwidget->set_bsStyle(false);
        for (QAction* a : {stickAct, tubesAct, ballStickAct})
            a->setChecked(false);
        glwidget->set_screenScale(0.6);
    }
    glwidget->update();
}

void MainWindow::drawVdwSurface()
{
    const bool on = !glwidget->get_drawVdwSurf();
    glwidget->set_drawVdwSurf(on);
    vdwSurfaceAct->setChecked(on);
    // Only switching on brings the surface panel forward; switching off leaves the tool page as it
    // is.
    if (on) {
        set_active_tool(13);
        dlgsurface->init();
    }
    glwidget->update();
}

void MainWindow::drawHBonds()
{
    const bool on = !glwidget->get_drawHBond();
    glwidget->set_drawHBond(on);
    hbondsAct->setChecked(on);
    glwidget->update();
}

void MainWindow::drawBbone()
{
    // Switches off if on, and switches on if residues are known. Otherwise the alpha carbons are
    // searched for once, and the backbone shows only if that yields residues. With alpha carbons
    // known but no residues, nothing changes.
    if (glwidget->get_drawBbone()) {
        glwidget->set_drawBbone(false);
    } else if (atom->get_nresidue() > 0) {
        glwidget->set_drawBbone(true);
    } else if (atom->get_ncalpha() == 0) {
        atom->find_calpha();
        glwidget->set_drawBbone(atom->get_nresidue() > 0);
    }
    glwidget->update();
}

void MainWindow::drawRibbon()
{
    if (glwidget->get_drawRibbon()) {
        glwidget->set_drawRibbon(false);
        glwidget->update();
        return;
    }
    if (atom->get_nresidue() == 0 && atom->get_ncalpha() == 0)
        atom->find_calpha();
    // The strands are made anew at each switch-on, after the search that may supply the residues.
    // Without residues the flag stays off.
    atom->make_strands();
    glwidget->set_drawRibbon(atom->get_nresidue() > 0);
    glwidget->update();
}

void MainWindow::ss_Stereo()
{
    const bool on = !glwidget->get_ss_stereo();
    glwidget->set_ss_stereo(on);
    ssStereoAct->setChecked(on);
    glwidget->update();
}

void MainWindow::rg_Stereo()
{
    const bool on = !glwidget->get_rg_stereo();
    glwidget->set_rg_stereo(on);
    rgStereoAct->setChecked(on);
    glwidget->update();
}

void MainWindow::drawDipVect()
{
    glwidget->set_drawDipole(!glwidget->get_drawDipole());
    glwidget->update();
}

void MainWindow::showProperty()
{
    // Refreshes the panel before it comes to the front, so it does not show old values.
    dlgproperties->update();
    set_active_tool(12);
}

void MainWindow::set_force_field(Field field)
{
    // The busy test comes first, so it also applies when the current field is chosen again. An
    // unchanged field skips the work on the atoms.
    if (!refuse_while_busy() && field != forcefield->field()) {
        forcefield->set_field(field);
        // Takes no field as argument, so the new one has to be set first.
        atom->follow_field();
        glwidget->update();
    }
    // A refused switch puts the check mark back on the current field.
    updateFFMenu();
}

void MainWindow::set_MMX_Force()
{
    set_force_field(Field::MMX);
}

void MainWindow::set_MM3_Force()
{
    set_force_field(Field::MM3);
}

void MainWindow::set_MMFF_Force()
{
    set_force_field(Field::MMFF94);
}

void MainWindow::set_OPLSUA_Force()
{
    set_force_field(Field::OPLSUA);
}

void MainWindow::set_OPLSAA_Force()
{
    set_force_field(Field::OPLSAA);
}

// Sets the mark of the current field and clears none itself, so it relies on the five actions
// excluding one another. Any other field leaves the marks untouched.
void MainWindow::updateFFMenu()
{
    switch (forcefield->field()) {
    case Field::MMX:
        mmxAct->setChecked(true);
        break;
    case Field::MM3:
        mm3Act->setChecked(true);
        break;
    case Field::MMFF94:
        mmffAct->setChecked(true);
        break;
    case Field::OPLSUA:
        oplsuaAct->setChecked(true);
        break;
    case Field::OPLSAA:
        oplsaaAct->setChecked(true);
        break;
    default:
        break;
    }
}
