/*
 * Builds the export dialog and keeps its settings in members, where the scene writer picks them
 * up. The constructor sets the defaults, shows them and fills a list with one entry per element
 * and, in molecule colouring, another per molecule. Buttons, check boxes and pickers change the
 * members at once, while the three numeric texts are read only in write_file. List rows map to
 * entries by position, so update_pov_list and entry_of_row must keep the same order and the same
 * label style test.
 */
#include "view/dlgpovray.h"

#include "model/atom.h"
#include "model/elements.h"
#include "model/messages.h"
#include "view/dlglistcolors.h"
#include "view/dlglistfinish.h"
#include "view/glwidget.h"
#include "view/povtables.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The label style that colours every molecule of its own.
constexpr int MOLECULE_COLOR_STYLE = 12;
constexpr int DEFAULT_ROWS = 103;
constexpr int PLASTIC = 11;
// "YellowGreen", the last colour, is never offered.
constexpr int OFFERED_COLORS = 128;

// The names are the first rows of Colors in unchanged order, so a picked row is directly a row of
// Colors. Sorting or filtering here would make the pickers store the wrong colour.
std::vector<std::string> offered_colors()
{
    std::vector<std::string> names;
    for (int k = 0; k < OFFERED_COLORS; ++k)
        names.push_back(Colors[k].name);
    return names;
}

}  // namespace

dlgPovRay::dlgPovRay(QWidget* parent, Atom* atom, GLWidget* glwidget, QString fileName)
    : QDialog(parent), atom(atom), glwidget(glwidget), file_name(fileName),
      cancel_button(new QPushButton(tr("Cancel"))), defaults_button(new QPushButton(tr("Defaults"))),
      accept_button(new QPushButton(tr("Accept"))),
      background_button(new QPushButton(tr("BackGround Color"))),
      color_button(new QPushButton(tr("Change Color"))),
      finish_button(new QPushButton(tr("Change Finish"))), blob_radio(new QRadioButton(tr("Blob"))),
      cpk_radio(new QRadioButton(tr("CPK"))), ball_radio(new QRadioButton(tr("Ball and Stick"))),
      stick_radio(new QRadioButton(tr("Stick"))), floor_check(new QCheckBox(tr("Floor"))),
      stereo_check(new QCheckBox(tr("Stereo"))), atom_factor_edit(new QLineEdit),
      bond_factor_edit(new QLineEdit), transmit_edit(new QLineEdit), list_view(new QListView),
      background_label(new QLabel)
{
    auto* grid = new QGridLayout;
    grid->addWidget(cpk_radio, 0, 0);
    grid->addWidget(blob_radio, 0, 1);
    grid->addWidget(ball_radio, 1, 0);
    grid->addWidget(stick_radio, 1, 1);
    grid->addWidget(floor_check, 2, 0);
    grid->addWidget(stereo_check, 2, 1);
    grid->addWidget(new QLabel(tr("Atom Factor")), 3, 0);
    grid->addWidget(atom_factor_edit, 3, 1);
    grid->addWidget(new QLabel(tr("Bond Factor")), 4, 0);
    grid->addWidget(bond_factor_edit, 4, 1);
    grid->addWidget(new QLabel(tr("Transmitance")), 5, 0);
    grid->addWidget(transmit_edit, 5, 1);
    grid->addWidget(background_button, 6, 0);
    grid->addWidget(background_label, 6, 1);
    auto* changes = new QVBoxLayout;
    changes->addWidget(color_button);
    changes->addWidget(finish_button);
    auto* lists = new QHBoxLayout;
    lists->addWidget(list_view);
    lists->addLayout(changes);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(accept_button);
    buttons->addWidget(cancel_button);
    buttons->addWidget(defaults_button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(lists);
    layout->addLayout(buttons);

    connect(cancel_button, &QPushButton::clicked, this, &QDialog::close);
    connect(accept_button, &QPushButton::clicked, this, &dlgPovRay::write_file);
    connect(defaults_button, &QPushButton::clicked, this, &dlgPovRay::set_default_options);
    connect(background_button, &QPushButton::clicked, this, &dlgPovRay::change_background_color);
    connect(color_button, &QPushButton::clicked, this, &dlgPovRay::change_atom_colors);
    connect(finish_button, &QPushButton::clicked, this, &dlgPovRay::change_atom_finish);
    connect(blob_radio, &QRadioButton::clicked, this, &dlgPovRay::set_blob);
    connect(cpk_radio, &QRadioButton::clicked, this, &dlgPovRay::set_cpk);
    connect(ball_radio, &QRadioButton::clicked, this, &dlgPovRay::set_ball);
    connect(stick_radio, &QRadioButton::clicked, this, &dlgPovRay::set_stick);
    connect(floor_check, &QCheckBox::clicked, this, &dlgPovRay::set_floor);
    connect(stereo_check, &QCheckBox::clicked, this, &dlgPovRay::set_stereo);

    // The order matters: show_settings reads what init_pov sets, complete_lists copies from its
    // default tables, and colors_by_molecule, which complete_lists asks, reads built_by_molecule.
    init_pov();
    show_settings();

    element_list.clear();
    molecule_list.clear();
    built_by_molecule = glwidget->get_labelStyle() == MOLECULE_COLOR_STYLE;
    complete_lists();
    update_pov_list();
}

dlgPovRay::~dlgPovRay() = default;

// Entries already in the two lists are left as they are, since the default tables are read only
// when default_entry makes a new one.
void dlgPovRay::init_pov()
{
    blob = cpk = stick = false;
    ball = true;
    floor = stereo = false;
    atom_factor = 1.0;
    bond_factor = 0.08;
    transmit = 0.5;
    background = 3;

    default_colors.assign(DEFAULT_ROWS, 0);
    default_finishes.assign(DEFAULT_ROWS, PLASTIC);
    if (glwidget->get_labelStyle() == MOLECULE_COLOR_STYLE) {
        // Molecule 0 is blue, molecule 1 green, molecule 2 red, and so on.
        const int rows[] = {3,   3,   58, 102, 50, 127, 16, 77, 121, 118, 99, 127,
                            35,  9,   21, 55,  65, 66,  69, 72, 77,  89,  95, 103,
                            105, 110, 113, 40, 42, 44,  46, 48, 52};
        // The index is the molecule number plus 1, so slot 0 is a filler: molecule 2 reads
        // rows[3], which is 102. Molecules past the table get colour 38.
        std::fill(default_colors.begin(), default_colors.end(), 38);
        std::copy(std::begin(rows), std::end(rows), default_colors.begin());
        return;
    }
    struct Span {
        int first, last, color, finish;
    };
    // Later spans overwrite earlier ones, so exceptions must follow the wide span: 35 first gets
    // colour 109 and finish 7, then colour 9 and PLASTIC.
    const Span spans[] = {{0, 2, 50, PLASTIC},   {3, 4, 109, PLASTIC},   {5, 5, 58, PLASTIC},
                          {6, 6, 16, PLASTIC},   {7, 7, 77, PLASTIC},    {8, 8, 102, PLASTIC},
                          {9, 9, 118, PLASTIC},  {10, 13, 109, PLASTIC}, {14, 15, 99, PLASTIC},
                          {16, 16, 127, PLASTIC}, {17, 17, 35, PLASTIC}, {18, 102, 109, 7},
                          {35, 35, 9, PLASTIC},  {53, 53, 21, PLASTIC}};
    for (const Span& s : spans) {
        for (int k = s.first; k <= s.last; ++k) {
            default_colors[k] = s.color;
            default_finishes[k] = s.finish;
        }
    }
}

dlgPovRay::MyTriplet dlgPovRay::default_entry(int key, int index) const
{
    // Lone pairs (104), the heaviest elements and molecules from 102 on have
    // no row of their own.
    const int k = std::clamp(index, 0, DEFAULT_ROWS - 1);
    // Key 104 takes row 102, in element colouring colour 109 and finish 7, but the entry keeps 104
    // for its name and radius.
    return {key, default_colors[k], default_finishes[k]};
}

bool dlgPovRay::colors_by_molecule() const
{
    return built_by_molecule && glwidget->get_labelStyle() == MOLECULE_COLOR_STYLE;
}

// Adds only what is missing, so it can run again before writing without losing colours the user
// chose. New entries go to the end of their list.
void dlgPovRay::complete_lists()
{
    const auto has = [](const std::vector<MyTriplet>& list, int key) {
        return std::any_of(list.begin(), list.end(), [key](const MyTriplet& t) { return t.key == key; });
    };
    if (colors_by_molecule()) {
        for (int m = 0; m <= atom->get_nmolecule(); ++m) {
            if (!has(molecule_list, m))
                molecule_list.push_back(default_entry(m, m + 1));
        }
    }
    for (int i = 0; i < atom->get_natom(); ++i) {
        const int z = atom->get_atomnum(i);
        if (!has(element_list, z))
            element_list.push_back(default_entry(z, z));
    }
}

void dlgPovRay::update_pov_list()
{
    QStringList rows;
    // Tests the label style alone, as entry_of_row does; if the two differed, a click on one row
    // would change another entry.
    if (glwidget->get_labelStyle() == MOLECULE_COLOR_STYLE) {
        for (const MyTriplet& t : molecule_list)
            rows << QString("Molecule %1 %2  %3")
                        .arg(t.key + 1)
                        .arg(QString::fromStdString(Colors[t.color].name))
                        .arg(QString::fromStdString(Finish[t.finish]));
    }
    for (const MyTriplet& t : element_list)
        rows << QString::fromStdString(get_element_name(t.key) + "  " + Colors[t.color].name + "  "
                                       + Finish[t.finish]);
    // The view does not own its model, so the old one is freed by hand once it is replaced; the
    // first time it is null. A new model also clears the current row, so the user has to select
    // again before the next change.
    QAbstractItemModel* old = list_view->model();
    list_view->setModel(new QStringListModel(rows, this));
    delete old;
}

dlgPovRay::MyTriplet* dlgPovRay::entry_of_row(int row)
{
    if (row < 0)
        return nullptr;
    // With 3 molecule entries shown, row 4 becomes 1, the second element.
    if (glwidget->get_labelStyle() == MOLECULE_COLOR_STYLE) {
        if (row < static_cast<int>(molecule_list.size()))
            return &molecule_list[row];
        row -= static_cast<int>(molecule_list.size());
    }
    return row < static_cast<int>(element_list.size()) ? &element_list[row] : nullptr;
}

// The pointer goes into one of the vectors, so it must not be kept across complete_lists, which
// may make them grow.
dlgPovRay::MyTriplet* dlgPovRay::selected_entry()
{
    MyTriplet* entry = entry_of_row(list_view->currentIndex().row());
    if (!entry)
        message_box(MSG_INFORMATION, "POV_Ray", tr("You must select an item in the list.").toStdString(),
                    MSG_OK);
    return entry;
}

// The reference names one of the four members, so it has to be set after the clearing or it would
// be wiped too.
void dlgPovRay::choose_style(bool& style)
{
    blob = cpk = ball = stick = false;
    style = true;
}

void dlgPovRay::set_blob()
{
    choose_style(blob);
}

void dlgPovRay::set_cpk()
{
    choose_style(cpk);
}

void dlgPovRay::set_ball()
{
    choose_style(ball);
}

void dlgPovRay::set_stick()
{
    choose_style(stick);
}

// Flips the flag instead of reading the box, so both must start out equal; init_pov and
// show_settings turn both off.
void dlgPovRay::set_floor()
{
    floor = !floor;
}

void dlgPovRay::set_stereo()
{
    stereo = !stereo;
}

void dlgPovRay::change_atom_colors()
{
    MyTriplet* entry = selected_entry();
    if (!entry)
        return;
    dlgListColors picker(this, offered_colors());
    // Row 0 is a valid colour, hence >= 0. Accepting without a selection gives -1 and, like
    // Cancel, changes nothing.
    if (picker.exec() && picker.get_selected_color() >= 0) {
        entry->color = picker.get_selected_color();
        update_pov_list();
    }
}

void dlgPovRay::change_atom_finish()
{
    MyTriplet* entry = selected_entry();
    if (!entry)
        return;
    dlgListFinish picker(this, Finish);
    if (picker.exec() && picker.get_selected_finish() >= 0) {
        entry->finish = picker.get_selected_finish();
        update_pov_list();
    }
}

void dlgPovRay::change_background_color()
{
    dlgListColors picker(this, offered_colors());
    if (picker.exec() && picker.get_selected_color() >= 0) {
        background = picker.get_selected_color();
        background_label->setText(QString::fromStdString(Colors[background].name));
    }
}

// setChecked does not emit clicked, so the slots do not run here and the flags keep their values.
// The button states are fixed to the defaults of init_pov, so call this right after it.
void dlgPovRay::show_settings()
{
    ball_radio->setChecked(true);
    floor_check->setChecked(false);
    stereo_check->setChecked(false);
    atom_factor_edit->setText(QString::number(atom_factor, 'g', 6));
    bond_factor_edit->setText(QString::number(bond_factor, 'g', 6));
    transmit_edit->setText(QString::number(transmit, 'g', 6));
    background_label->setText(QString::fromStdString(Colors[background].name));
}

void dlgPovRay::set_default_options()
{
    init_pov();
    show_settings();
}

void dlgPovRay::write_file()
{
    // A text that is no number reads as 0, which every range refuses.
    const double a = atom_factor_edit->text().toDouble();
    const double b = bond_factor_edit->text().toDouble();
    const double t = transmit_edit->text().toDouble();
    if (a > 0 && a < 10)
        atom_factor = a;
    if (b > 0 && b < 4)
        bond_factor = b;
    if (t > 0 && t < 1)
        transmit = t;
    accept();
}
