// The mouse in the view: the press chooses what a drag does, a drag turns,
// zooms or moves the view (or the selected molecule), the release selects a
// region or hands the click on, and idle moves keep the hover highlight.

#include "model/atom.h"
#include "view/camera.h"
#include "view/glwidget.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

void GLWidget::mousePressEvent(QMouseEvent* event)
{
    // pressPos stays at the press for the rubber band and the region, while lastPos follows the
    // pointer so that each move yields a small step.
    lastPos = pressPos = event->pos();
    mouseX = pressX = event->x();
    mouseY = pressY = event->y();
    buttonDown = 1;
    rubberBand = false;

    // Modifiers are compared exactly: Shift with another key is not Shift.
    const Qt::MouseButtons buttons = event->buttons();
    // The tests below only switch modes on; the release clears them. When a second button joins
    // the first, both zooming and translating can be set, and MouseMove then zooms.
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool left = buttons & Qt::LeftButton;
    const bool right = buttons & Qt::RightButton;
    if (buttons & Qt::MiddleButton)
        zooming = true;
    if (left && mods == Qt::MetaModifier)
        zooming = true;
    if (right)
        translating = true;
    if (left && mods == Qt::ShiftModifier)
        translating = true;
    if ((left || right) && mods == Qt::ControlModifier)
        rubberBand = true;

    // pick_all also reports bonds, with 2, but only an atom hit, 1, is remembered for the drag.
    int hit[2] = {-1, -1};
    pickedAtom = pick_all(event->x(), event->y(), hit) == 1 ? hit[0] : -1;
}

void GLWidget::mouseMoveEvent(QMouseEvent* event)
{
    mouseX = event->x();
    mouseY = event->y();
    // The step is measured from lastPos, which may move on only at the end: MouseMove still reads
    // it as the previous position.
    const int dx = event->x() - lastPos.x();
    const int dy = event->y() - lastPos.y();
    if (buttonDown) {
        if (!rubberBand)
            MouseMove(dx, dy, event);
    } else {
        int hit[2] = {-1, -1};
        const int kind = pick_all(mouseX, mouseY, hit);
        if (kind == 1) {
            if (hit[0] != hoverAtom) {
                hoverAtom = hit[0];
                hoverBond = 0;
            }
        } else if (kind == 2) {
            // The flag is compared along with the pair, because passing over an atom clears
            // hoverBond but keeps the pair. Coming back to the same bond must light it up again.
            if (!(hoverBond == 1 && hoverBondAtoms[0] == hit[0] && hoverBondAtoms[1] == hit[1])) {
                hoverAtom = -1;
                hoverBond = 1;
                hoverBondAtoms[0] = hit[0];
                hoverBondAtoms[1] = hit[1];
            }
        } else if (hoverAtom != -1) {
            hoverAtom = -1;
            hoverBond = 0;
        } else if (hoverBondAtoms[0] != -1 || hoverBondAtoms[1] != -1) {
            hoverBondAtoms[0] = hoverBondAtoms[1] = -1;
            hoverBond = 0;
        }
    }
    lastPos = event->pos();
    update();
}

void GLWidget::mouseReleaseEvent(QMouseEvent* event)
{
    mouseX = event->x();
    mouseY = event->y();
    zooming = translating = false;
    // Cleared before computeRefPoint, so the reference point returns to the mean of all atoms.
    pickedAtom = -1;
    computeRefPoint();
    // Control has to be held at the release for the region to count. The old selection is dropped
    // even if the region turns out empty. After a double click buttonDown is 0, so that release is
    // handed on as a click.
    if (buttonDown == 1 && event->modifiers() == Qt::ControlModifier) {
        std::vector<int> found;
        select_region(pressX, pressY, mouseX, mouseY, found);
        atom->clear_selatom();
        for (int a : found)
            atom->add_selatom(a);
    } else {
        dispatchmouse(mouseX, mouseY);
    }
    buttonDown = 0;
    rubberBand = false;
}

void GLWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    mouseX = event->x();
    mouseY = event->y();
    int hit[2] = {-1, -1};
    // Only an atom hit changes the selection; a bond or empty space leaves the selected molecule
    // as it is.
    if (atom->get_nmolecule() > 0 && pick_all(mouseX, mouseY, hit) == 1) {
        atom->set_selected_molecule(atom->get_molecule(hit[0]));
        update();
    }
    // The release that follows is dispatched as a click of its own.
    buttonDown = 0;
}

void GLWidget::wheelEvent(QWheelEvent* event)
{
    const QPoint turn = event->angleDelta();
    // The horizontal turn is used only when there is no vertical one. Just the sign counts, so a
    // wheel event is one zoom step however large its delta.
    const int delta = turn.y() != 0 ? turn.y() : turn.x();
    zoom_by(delta > 0 ? 1 : (delta < 0 ? -1 : 0));
    update();
}

void GLWidget::zoom_by(int step)
{
    // Steps are added, not multiplied, and the floor keeps the scale positive: one step down from
    // 0.1 gives 0.01, and one step up from there 0.11.
    const double s = static_cast<double>(screenScale) + 0.1 * step;
    screenScale = static_cast<float>(s < 0.01 ? 0.01 : s);
}

void GLWidget::MouseMove(int dx, int dy, QMouseEvent* event)
{
    // While a calculation runs the drags move the camera only.
    const bool edits = !busy();
    const int selected = atom->get_selected_molecule();
    if (zooming) {
        // Movement right or down wins over the other direction: dx = 5 with dy = -8 still zooms
        // in.
        zoom_by(dx > 0 || dy > 0 ? 1 : (dx < 0 || dy < 0 ? -1 : 0));
    } else if (translating) {
        if (edits && selected != -1)
            translate_selected_molecule(event->pos(), lastPos);
        else if (edits && atom->get_clickmode() == 10)
            translate_selected_atom(event->pos(), lastPos);
        else
            translate_modelView(event->pos(), lastPos);
    } else {
        // A view without width or height has no dial travel.
        if (dx != 0 && xRange != 0) {
            // Travel is a fraction of the view, so a drag across the full width adds 1, half of
            // the dial's range. Bit 2 of dialFlags reports dial 1 and bit 1 reports dial 0.
            WrapDial(1, static_cast<double>(dx) / xRange);
            dialFlags |= 2;
        }
        if (dy != 0 && yRange != 0) {
            WrapDial(0, static_cast<double>(dy) / yRange);
            dialFlags |= 1;
        }
        if (edits && selected != -1)
            update_str();
        else
            rotate_modelView(dy, dx, 0);
    }
}

// A dial at 0.9 turned by 0.3 reaches 1.2 and wraps to -0.8; one at -0.9 turned by -0.2 wraps to
// 0.9. Exactly -1 becomes 1. A sum that is not finite leaves the dial unchanged.
void GLWidget::WrapDial(int index, double delta)
{
    const double v = dials[index] + delta;
    if (!std::isfinite(v))
        return;
    // Into the range above -1 and up to 1, in one step whatever the travel.
    double w = std::fmod(v + 1.0, 2.0);
    if (w <= 0)
        w += 2.0;
    dials[index] = w - 1.0;
}

// The point is the picked atom if there is one, otherwise the unweighted mean of the coordinates,
// or the origin for an empty model.
void GLWidget::computeRefPoint()
{
    const int n = atom->get_natom();
    if (pickedAtom >= 0 && pickedAtom < n) {
        refPoint = atom->get_coord(pickedAtom);
        return;
    }
    refPoint.setZero();
    for (int i = 0; i < n; ++i)
        refPoint += atom->get_coord(i);
    if (n > 0)
        refPoint /= n;
}

void GLWidget::rotate_modelView(int ax, int ay, int az)
{
    // All three axes are fetched before the first rotation, since rotating the camera would change
    // what the later calls return.
    const Eigen::Vector3d xAxis = camera->backTransformedXAxis();
    const Eigen::Vector3d yAxis = camera->backTransformedYAxis();
    const Eigen::Vector3d zAxis = camera->backTransformedZAxis();
    // The translations around the rotations keep refPoint fixed, so the model turns about it and
    // not about the origin. A drag of 100 pixels passes an angle of 0.5.
    camera->translate(refPoint);
    camera->rotate(ax * 0.005, xAxis);
    camera->rotate(ay * 0.005, yAxis);
    camera->rotate(az * 0.005, zAxis);
    camera->translate(-refPoint);
}

Eigen::Vector3d GLWidget::point_under(QPoint pixel) const
{
    return camera->unProject(pixel, refPoint);
}

void GLWidget::translate_modelView(QPoint now, QPoint before)
{
    // Both pixels are converted before the camera moves, so the two points belong to the same view
    // and their difference is the drag alone.
    const Eigen::Vector3d a = point_under(before);
    const Eigen::Vector3d b = point_under(now);
    camera->translate(6 * (b - a));
}
