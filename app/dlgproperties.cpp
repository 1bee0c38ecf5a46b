/*
 * Keeps computed and read results beside the model's own data and shows both in one page. The
 * setters store a number and mark it as pending; the next update ties the stored numbers to the
 * structure then in the model, and a later update clears them once its shape differs. follow_model
 * decides whether an update is due by comparing a hash of the model with the one last shown, so it
 * can be called often.
 */
#include "app/dlgproperties.h"

#include "compute/compute.h"
#include "compute/compute_window.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <functional>
#include <string>

dlgProperties::dlgProperties(QWidget* parent, Atom* atom, Compute* compute)
    : QWidget(parent), atom(atom), compute(compute)
{
    // The list holds the addresses of the members, so each new label lands in the member itself.
    // This must come before rows is built, which copies the pointers.
    for (QLabel** value : {&nameLabel, &heatLabel, &weightLabel, &formulaLabel, &xlogpLabel, &mmEnergyLabel,
                           &qmEnergyLabel, &fieldLabel, &natomLabel, &dipMomLabel, &dipVectorLabel})
        *value = new QLabel;
    irBox = new QCheckBox(tr("IR Data"));
    moBox = new QCheckBox(tr("MO Data"));
    vcdBox = new QCheckBox(tr("VCD Data"));
    nmrBox = new QCheckBox(tr("NMR Data"));
    uvBox = new QCheckBox(tr("UV Data"));
    cubeBox = new QCheckBox(tr("Cube Data"));

    auto* grid = new QGridLayout;
    const std::pair<const char*, QLabel*> rows[] = {
        {"Name", nameLabel},          {"Mol Formula", formulaLabel},   {"Mol Wt", weightLabel},
        {"Number Atoms", natomLabel}, {"QM Energy", qmEnergyLabel},    {"MM Energy", mmEnergyLabel},
        {"MM Field", fieldLabel},     {"Heat Formation", heatLabel},   {"Dipole Moment", dipMomLabel},
        {"Dipole Vector", dipVectorLabel}, {"XLogP", xlogpLabel}};
    int row = 0;
    for (const auto& [caption, value] : rows) {
        grid->addWidget(new QLabel(tr(caption)), row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    for (QCheckBox* box : {moBox, irBox, vcdBox, nmrBox, uvBox, cubeBox})
        layout->addWidget(box);
    layout->addStretch();
}

void dlgProperties::init()
{
    clear_results();
    // clear_results leaves the six flags alone, so a changed structure loses its numbers but keeps
    // its ticks; init drops both.
    ir = mo = nmr = vcd = uv = cube = false;
}

void dlgProperties::clear_results()
{
    heat_formation = mm_energy = qm_energy = dip_mom = dip_x = dip_y = dip_z = 0;
    heat_complete = true;
    heat_uncertain = false;
    resultsPending = false;
    resultsFor.reset();
}

bool dlgProperties::results_stale() const
{
    // Pending values are not yet tied to a structure, so the older stamp says nothing about them;
    // with no stamp there is nothing to outdate.
    return !resultsPending && resultsFor && !resultsFor->same_shape(*atom);
}

std::size_t dlgProperties::model_key() const
{
    std::size_t key = std::hash<std::string>()(atom->get_struct_title());
    // Shifting the running key makes the order count, so two atoms that swap types normally give a
    // new key. Coordinates are not mixed in: moving atoms alone leaves the key as it was.
    const auto mix = [&key](std::size_t v) { key ^= v + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2); };
    mix(static_cast<std::size_t>(atom->get_natom()));
    mix(static_cast<std::size_t>(atom->get_nbond()));
    mix(static_cast<std::size_t>(field_code(compute->get_forcefield()->field())));
    for (int i = 0; i < atom->get_natom(); ++i) {
        mix(static_cast<std::size_t>(atom->get_atomnum(i)));
        mix(static_cast<std::size_t>(atom->get_type(i)));
    }
    return key;
}

void dlgProperties::follow_model()
{
    // Visibility is tested first, so a hidden page costs no hash; showEvent catches up on what it
    // missed.
    if (isVisible() && (model_key() != shown_key || resultsPending || results_stale()))
        update();
}

void dlgProperties::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    follow_model();
}

void dlgProperties::update()
{
    if (resultsPending) {
        resultsFor = StructureStamp(*atom);
        resultsPending = false;
    } else if (results_stale()) {
        clear_results();
    }
    shown_key = model_key();
    // digits counts significant figures, not decimals: 180.1574 with 6 becomes 180.157.
    auto g = [](double v, int digits) { return QString::number(v, 'g', digits); };
    nameLabel->setText(QString::fromStdString(atom->get_struct_title()));
    formulaLabel->setText(QString::fromStdString(compute->molecular_formula()));
    weightLabel->setText(g(compute->molecular_weight(), 6));
    natomLabel->setText(QString::number(atom->get_natom()));
    qmEnergyLabel->setText(g(qm_energy, 6));
    mmEnergyLabel->setText(g(mm_energy, 6));
    switch (compute->get_forcefield()->field()) {
    case Field::MMX: fieldLabel->setText("MMX"); break;
    case Field::MM3: fieldLabel->setText("MM3"); break;
    case Field::MMFF94: fieldLabel->setText("MMFF94"); break;
    case Field::OPLSAA: fieldLabel->setText("OPLSAA"); break;
    case Field::OPLSUA: fieldLabel->setText("OPLSUA"); break;
    default: break;
    }
    heatLabel->setText(heat_of_formation_text(heat_formation, 6, heat_complete, heat_uncertain));
    dipMomLabel->setText(g(dip_mom, 6));
    dipVectorLabel->setText("X: " + g(dip_x, 3) + " Y: " + g(dip_y, 3) + " Z: " + g(dip_z, 3));
    xlogpLabel->setText(g(atom->xlogp(), 4));
    irBox->setChecked(ir);
    moBox->setChecked(mo);
    vcdBox->setChecked(vcd);
    nmrBox->setChecked(nmr);
    uvBox->setChecked(uv);
    cubeBox->setChecked(cube);
}
