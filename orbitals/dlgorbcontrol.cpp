/*
 * Connects the panel's widgets to OrbData, which computes the grid, and to DispLst, which turns it
 * into surfaces. A change of display, resolution or orbital recalculates the grid and then calls
 * redraw, while a new isovalue only calls redraw on the grid already there. The slots that rebuild
 * a surface end by emitting updateScreen. Orbitals are counted from 1 in the labels and from 0 in
 * list rows and in calls to OrbData, so the code converts between the two in several places.
 */
#include "orbitals/dlgorbcontrol.h"

#include "io/finfo.h"
#include "model/atom.h"
#include "model/messages.h"
#include "model/orbdata.h"
#include "orbitals/displst.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Isovalue set by each display entry.
constexpr double DISPLAY_ISOVALUE[] = {0.1, 0.05, 0.1, 0.1};
// Grid steps in the order of the resolution entries; a smaller step gives a finer grid.
constexpr double RESOLUTION_STEP[] = {0.5, 0.3, 0.15, 0.08};

// Puts the widgets side by side. The layout has no parent yet: the caller must add it to the
// panel's layout, which then takes over the layout and parents its widgets.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* layout = new QHBoxLayout;
    for (QWidget* w : widgets)
        layout->addWidget(w);
    return layout;
}

}  // namespace

dlgOrbControl::dlgOrbControl(QWidget* parent, Atom* atom, OrbData* orbdata, DispLst* displst)
    : QWidget(parent), atom(atom), orbdata(orbdata), displst(displst)
{
    file_label = new QLabel;
    natom_label = new QLabel(QString::number(atom->get_natom()));
    norb_label = new QLabel(QString::number(orbdata->get_norb()));
    nelec_label = new QLabel(QString::number(orbdata->get_nelec()));
    display_box = new QComboBox;
    display_box->addItems({tr("Orbital"), tr("Density"), tr("Density + Orbital"), tr("Density + Charge")});
    selorb_label = new QLabel(tr("HOMO"));
    orbital_list = new QListWidget;
    resolution_box = new QComboBox;
    resolution_box->addItems({tr("Low"), tr("Medium"), tr("High"), tr("Very High")});
    contours_button = new QRadioButton(tr("Contours"));
    surface_button = new QRadioButton(tr("Surface"));
    cubemin_label = new QLabel;
    cubemax_label = new QLabel;
    isovalue_edit = new QLineEdit;
    render_button = new QPushButton(tr("Render"));

    auto* counts = new QGridLayout;
    const std::pair<QString, QLabel*> lines[] = {{tr("File: "), file_label},
                                                 {tr("Number of Atoms: "), natom_label},
                                                 {tr("Number of Orbitals: "), norb_label},
                                                 {tr("Number of Electrons: "), nelec_label}};
    for (int r = 0; r < 4; ++r) {
        counts->addWidget(new QLabel(lines[r].first), r, 0);
        counts->addWidget(lines[r].second, r, 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(counts);
    layout->addWidget(new QLabel(tr("Display")));
    layout->addWidget(display_box);
    layout->addLayout(row({new QLabel(tr("Orbital Selected:")), selorb_label}));
    layout->addWidget(orbital_list);
    layout->addWidget(new QLabel(tr("Resolution")));
    layout->addWidget(resolution_box);
    layout->addLayout(row({contours_button, surface_button}));
    layout->addLayout(row({new QLabel(tr("CubeMin")), cubemin_label, new QLabel(tr("CubeMax")), cubemax_label}));
    layout->addLayout(row({new QLabel(tr("IsoValue")), isovalue_edit}));
    layout->addWidget(render_button);
    layout->addStretch();

    // The signals are connected only after the boxes are filled, because adding the first item to
    // an empty combo box changes its current index and would start a calculation during
    // construction. The radio buttons use clicked, which setChecked does not emit, so setting them
    // from code leaves the display flags alone.
    connect(contours_button, &QRadioButton::clicked, this, &dlgOrbControl::set_contours);
    connect(surface_button, &QRadioButton::clicked, this, &dlgOrbControl::set_surface);
    connect(display_box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &dlgOrbControl::setDisplayOpt);
    connect(resolution_box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &dlgOrbControl::setResolution);
    connect(orbital_list, &QListWidget::currentRowChanged, this, &dlgOrbControl::getOrbital);
    connect(render_button, &QPushButton::clicked, this, &dlgOrbControl::changeThresh);
}

int dlgOrbControl::homo() const
{
    // A spin-unrestricted job shows its alpha orbitals: the highest occupied
    // one (a radical's singly occupied one) is the HOMO.
    if (orbdata->get_bspin() && orbdata->get_naelec() > 0)
        return orbdata->get_naelec();
    // Two electrons fill an orbital and an odd one takes the next: 10 electrons give 5, and 9 give
    // 4 + 1 = 5. With no electrons the result is 0, so no row is marked HOMO and the first is
    // marked LUMO.
    const int nelec = orbdata->get_nelec();
    return nelec % 2 == 0 ? nelec / 2 : nelec / 2 + 1;
}

void dlgOrbControl::show_range(int digits)
{
    cubemin_label->setText(QString::number(orbdata->get_minval(), 'g', digits));
    cubemax_label->setText(QString::number(orbdata->get_maxval(), 'g', digits));
}

void dlgOrbControl::update_orbControl()
{
    if (finfo)
        file_label->setText(finfo->get_input_file());
    natom_label->setText(QString::number(atom->get_natom()));
    norb_label->setText(QString::number(orbdata->get_norb()));
    nelec_label->setText(QString::number(orbdata->get_nelec()));
    // A box that was not at its first entry emits its signal here and so runs setDisplayOpt or
    // setResolution at once, with a full recalculation; a box already at 0 stays silent. The range
    // and isovalue are written at the end of this method so that they replace whatever those slots
    // put there.
    display_box->setCurrentIndex(0);
    resolution_box->setCurrentIndex(0);
    if (displst->get_contour_display())
        contours_button->setChecked(true);
    else
        surface_button->setChecked(true);

    orbital_list->clear();
    const int h = homo();
    for (int i = 1; i <= orbdata->get_norb(); ++i) {
        // i is the orbital's number from 1, while get_energy counts from 0.
        QString text = QString("%1: %2").arg(i).arg(QString::number(orbdata->get_energy(i - 1), 'g', 4));
        if (i == h)
            text += " HOMO ";
        else if (i == h + 1)
            text += " LUMO ";
        orbital_list->addItem(text);
    }
    show_range(6);
    isovalue_edit->setText("0.05");
}

void dlgOrbControl::update_selOrb(int row)
{
    // Rows count from 0 and orbitals from 1: with a HOMO of 5, row 4 reads HOMO, row 5 reads LUMO
    // and row 7 reads 8.
    const int n = row + 1;
    const int h = homo();
    selorb_label->setText(n == h ? tr("HOMO") : n == h + 1 ? tr("LUMO") : QString::number(n));
}

void dlgOrbControl::redraw(double isovalue)
{
    // The order matters: init_dispLst empties the store, do_draw fills it, and the colour maps
    // then overwrite the colours of the vertices just made. The grid must already hold the wanted
    // values, as nothing is recalculated here.
    int nx = 0, ny = 0, nz = 0;
    orbdata->get_limits(&nx, &ny, &nz);
    displst->init_dispLst(nx, ny, nz);
    displst->do_draw(isovalue);
    if (display_box->currentIndex() == 2)
        displst->map_orbital_colors();
    else if (display_box->currentIndex() == 3)
        displst->map_charge_colors();
}

void dlgOrbControl::setDisplayOpt(int index)
{
    // A combo box without a current entry reports -1; the check also keeps the index inside
    // DISPLAY_ISOVALUE.
    if (index < 0 || index > 3)
        return;
    // Stored before the check for a complete set of orbitals, so a refused density mode remains
    // the current one and getOrbital asks for it again. On refusal the grid and the surfaces stay
    // as they were.
    display_opt = index;
    setCursor(Qt::WaitCursor);
    if (index != 0 && !orbdata->get_completeMO()) {
        message_box(MSG_INFORMATION, tr("Compute Density").toStdString(),
                    tr("The inpute file did not contain a complete set of MOs. Repeat the calculation and generate "
                       "a full set of molecular orbitals")
                        .toStdString(),
                    MSG_OK);
        unsetCursor();
        return;
    }
    // The mode has to be set before calculate, and it also decides in do_draw whether one density
    // surface or two lobes are drawn. For a density the isovalue is squared there, so 0.05 means a
    // level of 0.0025.
    orbdata->set_Density(index != 0);
    orbdata->calculate();
    show_range(4);
    const double isovalue = DISPLAY_ISOVALUE[index];
    isovalue_edit->setText(QString::number(isovalue));
    redraw(isovalue);
    unsetCursor();
    emit updateScreen();
}

void dlgOrbControl::setResolution(int index)
{
    // Clamping maps an index of -1 to the coarsest step, 0.5. The limits come first, then the
    // array, then its values; redraw reads all three.
    const double step = RESOLUTION_STEP[std::clamp(index, 0, 3)];
    setCursor(Qt::WaitCursor);
    orbdata->set_limits(step);
    orbdata->allocate_array();
    orbdata->calculate();
    show_range(4);
    isovalue_edit->setText("0.05");
    redraw(0.05);
    unsetCursor();
    emit updateScreen();
}

void dlgOrbControl::getOrbital(int row)
{
    // An emptied list reports no current row: there is no orbital to show.
    if (row < 0 || row >= orbdata->get_norb())
        return;
    orbdata->set_MO(row);
    update_selOrb(row);
    // Called directly because the display box has not changed and so would send no signal. This
    // recalculates the grid for the new orbital and resets the isovalue to the display entry's
    // own.
    setDisplayOpt(display_opt);
}

// Redraws from the present grid without recalculating it. An isovalue of 0 leaves a density
// without a surface.
void dlgOrbControl::changeThresh()
{
    // A text that is no number reads as 0.
    redraw(isovalue_edit->text().trimmed().toDouble());
    emit updateScreen();
}

// The two flags are kept opposite here and in set_surface; the stored polygons are not touched.
void dlgOrbControl::set_contours()
{
    displst->set_contour_display(true);
    displst->set_surface_display(false);
}

void dlgOrbControl::set_surface()
{
    displst->set_contour_display(false);
    displst->set_surface_display(true);
}
