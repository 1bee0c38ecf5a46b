/*
 * Builds a panel that overlays two molecules of the open model and lists how they differ. main_mol
 * and sub_mol name the pair: initDialog sets them, do_next_structure puts a newly read molecule
 * into one of them, and do_compare does nothing until both are set. Depending on compare_mode it
 * fits paired atoms or turns each molecule into its principal axes. Both ways write new
 * coordinates into the shared Atom model, and clean_up does not put those back; it restores the
 * label style and deletes the molecules read here that are still as they were read.
 */
#include "confsearch/dlgcompare.h"

#include "confsearch/dlgcompareshow.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/messages.h"
#include "view/glwidget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const char* const kTitle = "Compare";
constexpr int MOLECULE_COLOR_STYLE = 12;

// Six significant digits without trailing zeros: 3.5355339 is shown as 3.53553 and 1234567 as
// 1.23457e+06.
QString number(double v) { return QString::number(v, 'g', 6); }

}  // namespace

dlgCompare::dlgCompare(QWidget* parent, Atom* atom, GLWidget* glwidget)
    : QWidget(parent), atom(atom), glwidget(glwidget)
{
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel("Compare By:"));
    rbHeavy = new QRadioButton("Non-vol Atoms");
    rbSelect = new QRadioButton("Sel Atoms");
    rbInertia = new QRadioButton("Mom of Inertia");
    auto* modes = new QButtonGroup(this);
    for (QRadioButton* b : {rbHeavy, rbSelect, rbInertia}) {
        top->addWidget(b);
        modes->addButton(b);
    }
    // setChecked does not emit clicked, so compare_heavy does not run here; button and mode agree
    // because compare_mode also starts at 1.
    rbHeavy->setChecked(true);

    auto* row = new QHBoxLayout;
    auto* bCalculate = new QPushButton("Calculate");
    auto* bNext = new QPushButton("Next Str");
    auto* bShow = new QPushButton("Show/Hide");
    for (QPushButton* b : {bCalculate, bNext, bShow})
        row->addWidget(b);
    top->addLayout(row);

    auto* selBox = new QGroupBox("Setup Selected Atoms");
    auto* selLayout = new QVBoxLayout(selBox);
    auto* row1 = new QHBoxLayout;
    auto* bUpdate1 = new QPushButton("Update Sel Atoms 1");
    auto* bClear1 = new QPushButton("Clear Sel Atoms 1");
    row1->addWidget(bUpdate1);
    row1->addWidget(bClear1);
    selLayout->addLayout(row1);
    leSel1 = new QLineEdit;
    selLayout->addWidget(leSel1);
    auto* row2 = new QHBoxLayout;
    auto* bUpdate2 = new QPushButton("Update Sel Atoms 2");
    auto* bClear2 = new QPushButton("Clear Sel Atoms 2");
    row2->addWidget(bUpdate2);
    row2->addWidget(bClear2);
    selLayout->addLayout(row2);
    leSel2 = new QLineEdit;
    selLayout->addWidget(leSel2);
    top->addWidget(selBox);

    auto* resultBox = new QGroupBox("Comparison Results");
    auto* grid = new QGridLayout(resultBox);
    grid->addWidget(new QLabel("Ave Difference"), 0, 0);
    lAve = new QLabel("#");
    grid->addWidget(lAve, 0, 1);
    grid->addWidget(new QLabel("Rms Difference"), 1, 0);
    lRms = new QLabel("#");
    grid->addWidget(lRms, 1, 1);
    top->addWidget(resultBox);

    lvResults = new QListWidget;
    top->addWidget(lvResults, 0, Qt::AlignHCenter);
    auto* bDone = new QPushButton("Done");
    top->addWidget(bDone, 0, Qt::AlignHCenter);

    connect(rbHeavy, &QRadioButton::clicked, this, &dlgCompare::compare_heavy);
    connect(rbSelect, &QRadioButton::clicked, this, &dlgCompare::compare_select);
    connect(rbInertia, &QRadioButton::clicked, this, &dlgCompare::compare_inertia);
    connect(bCalculate, &QPushButton::clicked, this, &dlgCompare::do_compare);
    connect(bNext, &QPushButton::clicked, this, &dlgCompare::do_next_structure);
    connect(bShow, &QPushButton::clicked, this, &dlgCompare::do_show_structures);
    connect(bUpdate1, &QPushButton::clicked, this, &dlgCompare::update_sel1);
    connect(bUpdate2, &QPushButton::clicked, this, &dlgCompare::update_sel2);
    connect(bClear1, &QPushButton::clicked, this, &dlgCompare::clear_sel1);
    connect(bClear2, &QPushButton::clicked, this, &dlgCompare::clear_sel2);
    connect(bDone, &QPushButton::clicked, this, &dlgCompare::clean_up);
}

// Must run before the panel is used: it chooses the pair anew from the molecules present.
// get_nmolecule gives the highest molecule number, not a count, so 2 stands for molecules 0, 1 and
// 2 and the pair becomes 0 and 2; with 0 there is a main molecule but nothing yet to compare it
// with.
void dlgCompare::initDialog()
{
    // Opened again while colouring: the style to give back is still the first.
    if (!colouring)
        saved_label_style = glwidget->get_labelStyle();
    colouring = true;
    glwidget->set_labelStyle(MOLECULE_COLOR_STYLE);
    // The button group is exclusive, so unchecking its checked button has no effect. With mode 3
    // and the first button on, the first two calls change nothing and the third moves the mark.
    rbHeavy->setChecked(compare_mode == 1);
    rbSelect->setChecked(compare_mode == 2);
    rbInertia->setChecked(compare_mode == 3);
    const int m = atom->get_nmolecule();
    if (m < 0) {
        main_mol = sub_mol = -1;
    } else if (m == 0) {
        main_mol = atom->get_current_molecule();
        sub_mol = -1;
    } else {
        main_mol = 0;
        sub_mol = m;
    }
    glwidget->update();
}

void dlgCompare::compare_heavy() { compare_mode = 1; }
void dlgCompare::compare_select() { compare_mode = 2; }
void dlgCompare::compare_inertia() { compare_mode = 3; }

// Reads one more structure and makes it the comparison molecule, or the main one if there is none
// yet. A further read replaces sub_mol, while the earlier molecule stays in the model and in added
// until clean_up.
void dlgCompare::do_next_structure()
{
    if (!finfo)
        return;
    const int m = atom->get_nmolecule();
    // Starts at 1, so molecule 0 keeps its visibility; the second bound keeps k inside the
    // visibility entries.
    for (int k = 1; k <= m && k < atom->get_nvisible(); ++k)
        atom->set_molecule_visible(k, false);
    const int before = atom->get_natom();
    // The file name is asked for only after the first call succeeds. The molecule number must also
    // have risen, so a read that brings nothing leaves the pair and added alone.
    if (finfo->get_readfile_single() && finfo->get_readfile_name(1) && atom->get_nmolecule() > m) {
        const int fresh = atom->get_nmolecule();
        // New atoms follow the old ones: if the count goes from 20 to 45, the entry holds first
        // atom 20 and count 25, which still_read checks later.
        added.push_back({fresh, before, atom->get_natom() - before});
        if (main_mol == -1)
            main_mol = fresh;
        else
            sub_mol = fresh;
    }
    glwidget->update();
}

void dlgCompare::do_show_structures()
{
    dlgCompareShow dialog(this, atom, glwidget);
    dialog.exec();
}

// Copies the atoms picked in the view into list, in picking order. That order matters, because the
// fit pairs the k-th atom of one list with the k-th of the other. The comparison reads the list
// and not the field, so text typed there has no effect on it.
void dlgCompare::update_selection(std::vector<int>& list, int molecule, QLineEdit* field, const char* which)
{
    list.clear();
    QString text;
    for (int k = 0; k < atom->get_nselatom(); ++k) {
        const int i = atom->get_selatom(k);
        if (i < 0 || i >= atom->get_natom())
            continue;
        // A single atom of another molecule rejects the whole selection, since a partly filled
        // list would pair the wrong atoms.
        if (atom->get_molecule(i) != molecule) {
            message_box(MSG_INFORMATION, kTitle,
                        QString("This atom does not belong to the %1 structure. \nAtom Number: %2\nHas Molecule "
                                "Number: %3")
                            .arg(which)
                            .arg(i)
                            .arg(atom->get_molecule(i))
                            .toStdString(),
                        MSG_OK);
            list.clear();
            atom->clear_selatom();
            return;
        }
        list.push_back(i);
        text += QString::number(i) + " ";
    }
    field->setText(text);
    atom->clear_selatom();
    glwidget->update();
}

void dlgCompare::update_sel1() { update_selection(sel_atoms1, main_mol, leSel1, "main"); }
void dlgCompare::update_sel2() { update_selection(sel_atoms2, sub_mol, leSel2, "comparison"); }

void dlgCompare::clear_sel1()
{
    sel_atoms1.clear();
    leSel1->clear();
}

void dlgCompare::clear_sel2()
{
    sel_atoms2.clear();
    leSel2->clear();
}

void dlgCompare::do_compare()
{
    if (main_mol == -1 || sub_mol == -1)
        return;
    if (compare_mode == 1)
        compare_heavy_atoms();
    else if (compare_mode == 2)
        compare_atoms_of(sel_atoms1, sel_atoms2);
    else
        compare_moments();
}

// Pairs the heavy atoms by their order in the model, the k-th of the main molecule with the k-th
// of the other, so both must list their atoms in the same order for the distances to mean
// anything.
void dlgCompare::compare_heavy_atoms()
{
    std::vector<int> first, second;
    int count_main = 0, count_sub = 0;
    for (int i = 0; i < atom->get_natom(); ++i) {
        const int m = atom->get_molecule(i);
        count_main += m == main_mol ? 1 : 0;
        count_sub += m == sub_mol ? 1 : 0;
        // Lone pairs count: their atomic number is above 1.
        if (atom->get_atomnum(i) > 1 && m == main_mol)
            first.push_back(i);
        if (atom->get_atomnum(i) > 1 && m == sub_mol)
            second.push_back(i);
    }
    if (count_main != count_sub) {
        message_box(MSG_INFORMATION, kTitle,
                    QString("The two molecules to compare do not have tne same number of atoms.\nUse Select atoms to "
                            "compare these structures. \nMain: %1 \nSub: %2")
                        .arg(count_main)
                        .arg(count_sub)
                        .toStdString(),
                    MSG_OK);
        return;
    }
    // Equal totals do not ensure equal heavy atoms: 9 atoms with 3 heavy ones and 9 with 4 pass
    // the first test and stop here.
    if (first.size() != second.size()) {
        message_box(MSG_INFORMATION, kTitle, "Two structures have different number of comparison atoms", MSG_OK);
        return;
    }
    compare_atoms_of(first, second);
}

// Fits and lists the given atom pairs; empty lists or lists of unequal length end it without a
// message, which also protects the divisions by n further on.
void dlgCompare::compare_atoms_of(const std::vector<int>& first, const std::vector<int>& second)
{
    const int n = static_cast<int>(first.size());
    if (n == 0 || second.size() != first.size())
        return;
    // Atoms chosen before the model changed may be gone.
    for (int k = 0; k < n; ++k)
        if (first[k] >= atom->get_natom() || second[k] >= atom->get_natom())
            return;
    Vorn::Coords a(n), b(n);
    Vorn::PairList pairs(n);
    for (int k = 0; k < n; ++k) {
        a[k] = {atom->get_x(first[k]), atom->get_y(first[k]), atom->get_z(first[k])};
        b[k] = {atom->get_x(second[k]), atom->get_y(second[k]), atom->get_z(second[k])};
        // These pairs hold atom numbers of the model for the results list; compare makes its own
        // pairs of row numbers.
        pairs[k] = {first[k], second[k]};
    }
    // The fit has to come first, as the results are measured from the model's coordinates after
    // it.
    compare(main_mol, sub_mol, n, a, b);
    update_results_compare(n, pairs);
    glwidget->update();
}

void dlgCompare::compare(int, int sub, int n, Vorn::Coords& a, Vorn::Coords& b)
{
    auto centre_of = [n](const Vorn::Coords& rows) {
        std::array<double, 3> c = {0.0, 0.0, 0.0};
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k)
                c[k] += rows[i][k] / n;
        return c;
    };
    auto shift = [this](int i, const std::array<double, 3>& c) {
        atom->set_x(i, atom->get_x(i) - c[0]);
        atom->set_y(i, atom->get_y(i) - c[1]);
        atom->set_z(i, atom->get_z(i) - c[2]);
    };
    // Both centres are taken before any row moves. Rows with x of 1 and 3 give a centre of 2 and
    // become -1 and 1, and the molecule's atoms then shift by the same -2.
    const std::array<double, 3> c1 = centre_of(a);
    const std::array<double, 3> c2 = centre_of(b);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            a[i][k] -= c1[k];
            b[i][k] -= c2[k];
        }
    // Molecules other than sub shift together with the main one, so their places relative to it
    // are kept.
    for (int i = 0; i < atom->get_natom(); ++i)
        shift(i, atom->get_molecule(i) == sub ? c2 : c1);

    // Rows of a and b already correspond, so row i is paired with row i.
    Vorn::PairList pairs(n);
    for (int i = 0; i < n; ++i)
        pairs[i] = {i, i};
    // Every improving turn of the fitted rows moves the whole molecule with them.
    Vorn::axis_fit(n, pairs, a, b, 1.74532925, 0.5, 10000.0, [this, sub](int axis, double c, double s) {
        for (int i = 0; i < atom->get_natom(); ++i) {
            if (atom->get_molecule(i) != sub)
                continue;
            // All three coordinates are read before one is written; setting x first would feed a
            // turned value into the rest of the turn.
            const auto p = Vorn::axis_turn(axis, {atom->get_x(i), atom->get_y(i), atom->get_z(i)}, c, s);
            atom->set_x(i, p[0]);
            atom->set_y(i, p[1]);
            atom->set_z(i, p[2]);
        }
    });
}

void dlgCompare::update_results_compare(int n, const Vorn::PairList& pairs)
{
    lvResults->clear();
    lvResults->addItem("Compare Heavy Atoms");
    double sum = 0.0, squares = 0.0;
    for (int k = 0; k < n; ++k) {
        const int p = pairs[k][0], q = pairs[k][1];
        const double d = (atom->get_coord(p) - atom->get_coord(q)).norm();
        sum += d;
        squares += d * d;
        lvResults->addItem(QString("%1 - %2    %3").arg(p).arg(q).arg(number(d)));
    }
    lAve->setText(number(sum / n));
    lRms->setText(number(std::sqrt(squares / n)));
}

void dlgCompare::local_mom(int n, const std::vector<int>& atoms, Vorn::Coords& xyz, double* i1, double* i2,
                           double* i3)
{
    std::vector<double> masses(n);
    for (int i = 0; i < n; ++i)
        masses[i] = atom->get_atomwt(atoms[i]);
    double centre[3], moments[3], v[3][3];
    Vorn::principal_axes(n, masses, xyz, centre, moments, v);
    // The axes as found may form a left-handed frame, which would turn the
    // structure into its mirror image: the third axis is turned round then.
    const double det = v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
                       v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
                       v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
    // Reversing one axis changes the sign of the determinant but not the moment about that axis,
    // so the moments stay valid.
    if (det < 0.0)
        for (int j = 0; j < 3; ++j)
            v[2][j] = -v[2][j];
    // The centred position is held in x, y and z because the inner loop overwrites the row; the
    // new coordinate k is its projection on axis k, row k of v.
    for (int i = 0; i < n; ++i) {
        const double x = xyz[i][0] - centre[0], y = xyz[i][1] - centre[1], z = xyz[i][2] - centre[2];
        for (int k = 0; k < 3; ++k)
            xyz[i][k] = v[k][0] * x + v[k][1] * y + v[k][2] * z;
    }
    *i1 = moments[0] / 6.0228;
    *i2 = moments[1] / 6.0228;
    *i3 = moments[2] / 6.0228;
}

// Turns each molecule into its own axes independently, so both end up centred on the origin.
// Unlike compare, it pairs no atoms, accepts molecules of different size and leaves other
// molecules where they are.
void dlgCompare::compare_moments()
{
    double moments[2][3];
    const int molecules[2] = {main_mol, sub_mol};
    for (int s = 0; s < 2; ++s) {
        std::vector<int> atoms;
        for (int i = 0; i < atom->get_natom(); ++i)
            if (atom->get_molecule(i) == molecules[s])
                atoms.push_back(i);
        const int n = static_cast<int>(atoms.size());
        Vorn::Coords xyz(n);
        for (int k = 0; k < n; ++k)
            xyz[k] = {atom->get_x(atoms[k]), atom->get_y(atoms[k]), atom->get_z(atoms[k])};
        local_mom(n, atoms, xyz, &moments[s][0], &moments[s][1], &moments[s][2]);
        for (int k = 0; k < n; ++k) {
            atom->set_x(atoms[k], xyz[k][0]);
            atom->set_y(atoms[k], xyz[k][1]);
            atom->set_z(atoms[k], xyz[k][2]);
        }
    }
    update_results_inertia(moments[0][0], moments[0][1], moments[0][2], moments[1][0], moments[1][1],
                           moments[1][2]);
    glwidget->update();
}

void dlgCompare::update_results_inertia(double mx, double my, double mz, double sx, double sy, double sz)
{
    lvResults->clear();
    lvResults->addItem("Moments of Inertia");
    lvResults->addItem("   Main         Sub");
    lvResults->addItem("Ix " + number(mx) + "     " + number(sx));
    lvResults->addItem("Iy " + number(my) + "     " + number(sy));
    lvResults->addItem("Iz " + number(mz) + "     " + number(sz));
}

// The atoms read for a molecule are still those of that molecule and no other.
bool dlgCompare::still_read(const Added& a) const
{
    // The range test comes first so that the last loop cannot run past the atoms: first 20 with
    // count 25 needs at least 45 atoms.
    if (a.count <= 0 || a.first + a.count > atom->get_natom())
        return false;
    // The count over the whole model shows whether atoms were added to or taken from the molecule;
    // the loop after it shows whether they still sit at the recorded places.
    int count = 0;
    for (int i = 0; i < atom->get_natom(); ++i)
        count += atom->get_molecule(i) == a.molecule ? 1 : 0;
    if (count != a.count)
        return false;
    for (int i = a.first; i < a.first + a.count; ++i)
        if (atom->get_molecule(i) != a.molecule)
            return false;
    return true;
}

// Only the structures read with "Next Str" go: the user's own molecules stay.
void dlgCompare::restore_colours()
{
    // Without this test a second call would put an old saved style over one chosen since.
    if (!colouring)
        return;
    colouring = false;
    glwidget->set_labelStyle(saved_label_style);
    glwidget->update();
}

void dlgCompare::clean_up()
{
    restore_colours();
    std::vector<Added> reads = added;
    // Highest number first: later reads lie behind earlier ones, so deleting them leaves the
    // recorded first atoms of the remaining entries correct for still_read.
    std::sort(reads.begin(), reads.end(), [](const Added& x, const Added& y) { return x.molecule > y.molecule; });
    for (const Added& a : reads) {
        if (!still_read(a))
            continue;
        atom->delete_molecule(a.molecule);
        if (a.molecule == atom->get_nmolecule())
            atom->drop_last_molecule();
        // A deleted molecule must not stay in the pair; with -1 do_compare returns at once until a
        // structure is read or initDialog runs again.
        if (a.molecule == sub_mol)
            sub_mol = -1;
        if (a.molecule == main_mol)
            main_mol = -1;
    }
    // Entries that failed still_read are forgotten too, so their atoms stay in the model for good
    // as far as this panel is concerned.
    added.clear();
    glwidget->update();
}
