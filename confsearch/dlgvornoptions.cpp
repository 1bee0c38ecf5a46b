/*
 * Shows the search's finer settings and writes them back to vorn. update_options copies vorn into
 * the widgets, and get_options parses the text fields back when the dialog is closed with its
 * button. The two check boxes and set_defaults write to vorn at once, so leaving with Escape does
 * not undo them.
 */
#include "confsearch/dlgvornoptions.h"

#include "confsearch/vorn.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

dlgVornOptions::dlgVornOptions(QWidget* parent, Vorn* vorn) : QDialog(parent), vorn(vorn)
{
    auto* top = new QVBoxLayout(this);
    cbChiral = new QCheckBox("Check Chirality");
    cbDouble = new QCheckBox("Check Double Bond Stereochemistry");
    top->addWidget(cbChiral);
    top->addWidget(cbDouble);
    const char* labels[NFIELDS] = {"Boltzmann Temperature",        "Min Cutoff Distance",  "Min Cutoff Energy",
                                   "Emin found x Times",           "Duplicate Conf found x Times",
                                   "Min # Conf Minimized",         "Max # Conf Minimized"};
    QGridLayout* grid = nullptr;
    for (int row = 0; row < NFIELDS; ++row) {
        // The rows are split over two grids: 0 to 2 are cut-offs and 3 to 6 are stop criteria,
        // with the heading placed between them. Row numbers run on in the second grid so that they
        // still match fields and labels.
        if (row == 0 || row == 3) {
            if (row == 3)
                top->addWidget(new QLabel("Stop Criteria"));
            grid = new QGridLayout;
            top->addLayout(grid);
        }
        fields[row] = new QLineEdit;
        grid->addWidget(new QLabel(labels[row]), row, 0);
        grid->addWidget(fields[row], row, 1);
    }
    auto* buttons = new QHBoxLayout;
    auto* bClose = new QPushButton("Close");
    auto* bDefaults = new QPushButton("Defaults");
    buttons->addStretch();
    buttons->addWidget(bClose);
    buttons->addWidget(bDefaults);
    top->addLayout(buttons);

    connect(bClose, &QPushButton::clicked, this, &dlgVornOptions::get_options);
    connect(bDefaults, &QPushButton::clicked, this, &dlgVornOptions::set_defaults);
    connect(cbChiral, &QCheckBox::clicked, this, &dlgVornOptions::check_chiral);
    connect(cbDouble, &QCheckBox::clicked, this, &dlgVornOptions::check_hbond);
    update_options();
}

// Needs all fields to exist, which is why the constructor calls it last. Reals are shown with six
// significant digits, and closing with the button stores the shown text, so 0.1234567 comes back
// as 0.123457.
void dlgVornOptions::update_options()
{
    cbChiral->setChecked(vorn->check_chirality);
    cbDouble->setChecked(vorn->check_double_bond);
    const double reals[] = {vorn->boltzmann_temp, vorn->rms_cut, vorn->ecut};
    for (int row = 0; row < 3; ++row)
        fields[row]->setText(QString::number(reals[row], 'g', 6));
    const int counts[] = {vorn->emin_found, vorn->dup_found, vorn->min_minim, vorn->max_minim};
    for (int row = 3; row < NFIELDS; ++row)
        fields[row]->setText(QString::number(counts[row - 3]));
}

// A plain flip stays in step with the box because update_options sets the box from the same flag
// and only a click leads here.
void dlgVornOptions::check_chiral() { vorn->check_chirality = !vorn->check_chirality; }
void dlgVornOptions::check_hbond() { vorn->check_double_bond = !vorn->check_double_bond; }

// These differ from the values a search starts with, on purpose.
void dlgVornOptions::set_defaults()
{
    vorn->check_chirality = true;
    vorn->check_double_bond = true;
    vorn->boltzmann_temp = 300.0;
    vorn->rms_cut = 0.25;
    vorn->ecut = 0.1;
    vorn->emin_found = 5;
    vorn->dup_found = 50;
    vorn->min_minim = 50;
    vorn->max_minim = 10000;
    update_options();
}

// Each field out of its open range keeps its member; the duplicate count is
// stored as typed.
void dlgVornOptions::get_options()
{
    // The C locale expects a decimal point whatever the user's language, matching what
    // QString::number writes. Text that is not a number gives 0, which fails the range tests below
    // and so keeps the old value.
    auto real = [this](int row) { return QLocale::c().toDouble(fields[row]->text().trimmed()); };
    auto count = [this](int row) { return fields[row]->text().trimmed().toInt(nullptr, 10); };
    if (const double t = real(0); t > 0.5)
        vorn->boltzmann_temp = t;
    // The limits themselves are excluded: 0.1 and 5.0 leave rms_cut unchanged, while 0.25 is
    // stored.
    if (const double d = real(1); d > 0.1 && d < 5.0)
        vorn->rms_cut = d;
    if (const double e = real(2); e > 0.001 && e < 5.0)
        vorn->ecut = e;
    if (const int n = count(3); n > 0)
        vorn->emin_found = n;
    vorn->dup_found = count(4);
    if (const int n = count(5); n > 0 && n < 10000)
        vorn->min_minim = n;
    if (const int n = count(6); n > 0)
        vorn->max_minim = n;
    accept();
}
