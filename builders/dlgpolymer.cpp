/*
 * Tags a monomer's linking atoms, saves it as a file, and grows a polymer from such files. The tag
 * slots record selected atoms, and set_monomer_file checks and writes them. The build slots run
 * build_poly, which calls add_unit for each copy; add_unit finds the linking atoms by their flags
 * and connect_poly moves the copy into place, bonds it and turns the new bond. The flags on the
 * atoms are the only record of where the chain ends, so each join must leave one usable end mark
 * for the next.
 */
#include "builders/dlgpolymer.h"

#include "builders/monomer_file.h"
#include "builders/template_text.h"
#include "io/finfo.h"
#include "io/save_text.h"
#include "model/atom.h"
#include "model/matrix.h"
#include "model/messages.h"
#include "perception/addhydrogen.h"
#include "perception/atomtyper.h"
#include "view/glwidget.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char* const MONOMER_FILTER = "Monomer Files (*.mono)";

void polymer_message(const std::string& text)
{
    message_box(MSG_INFORMATION, "Polymer Builder", text, MSG_YES);
}

// The last atom carrying the bit, -1 when none does.
int last_marked(const Atom& model, int bit)
{
    // New units are appended to the atom list, so going backwards finds the newest mark first.
    for (int i = model.get_natom() - 1; i >= 0; --i)
        if (model.get_flags(i) & bit)
            return i;
    return -1;
}

// Atomic numbers 2 to 103 count as heavy; hydrogen and anything from 104 up do not.
bool heavy(const Atom& model, int i)
{
    return model.get_atomnum(i) > 1 && model.get_atomnum(i) < 104;
}

// The first partner of i that carries the bit; failing that, when
// `heavy_fallback`, the first heavy partner other than `skip`.
int marked_partner(const Atom& model, int i, int bit, int skip, bool heavy_fallback)
{
    // With the fallback on, a marked partner must be heavy as well, so a marked hydrogen is passed
    // over in favour of a heavy neighbour.
    for (Partner p : model.partners(i))
        if ((model.get_flags(p.atom) & bit) && p.atom != skip && (!heavy_fallback || heavy(model, p.atom)))
            return p.atom;
    if (heavy_fallback)
        for (Partner p : model.partners(i))
            if (p.atom != skip && heavy(model, p.atom))
                return p.atom;
    return -1;
}

int first_hydrogen(const Atom& model, int i)
{
    for (Partner p : model.partners(i))
        if (model.get_atomnum(p.atom) == 1)
            return p.atom;
    return -1;
}

// Sine and cosine of the turn about z that lays (vx, vy) onto +x.
void z_turn(double vx, double vy, double limit, double& s, double& c)
{
    // For (3, 4) r is 5, s is -0.8 and c is 0.6, so x becomes 0.6*3 + 0.8*4 = 5 and y becomes
    // -0.8*3 + 0.6*4 = 0. A vector shorter than `limit` gets no turn, which avoids a division by
    // zero.
    double r = std::sqrt(vx * vx + vy * vy);
    s = r < limit ? 0.0 : -vy / r;
    c = r < limit ? 1.0 : vx / r;
}

// Appends `step` to the transform `total`, to be applied after it.
void then(Matrix<double>& total, const Matrix<double>& step)
{
    matriply(total, step, total);
}

}  // namespace

dlgPolymer::dlgPolymer(QWidget* parent, Atom* atom, GLWidget* glwidget)
    : QWidget(parent), atom(atom), glwidget(glwidget)
{
    button_e = new QPushButton(tr("E"));
    button_ea = new QPushButton(tr("EA"));
    button_er = new QPushButton(tr("ER"));
    button_s = new QPushButton(tr("S"));
    button_sa = new QPushButton(tr("SA"));
    button_sr = new QPushButton(tr("SR"));
    button_save = new QPushButton(tr("Save Monomer"));
    label_e = new QLabel("-1");
    label_ea = new QLabel("-1");
    label_er = new QLabel("-1");
    label_s = new QLabel("-1");
    label_sa = new QLabel("-1");
    label_sr = new QLabel("-1");
    for (int k = 0; k < 3; ++k) {
        button_file[k] = new QPushButton(tr("Get Monomer%1 Filename").arg(k + 1));
        label_file[k] = new QLabel;
        edit_angle[k] = new QLineEdit;
        // The object names angle1 to angle3, and copies below, let the fields be looked up with
        // findChild.
        edit_angle[k]->setObjectName(QString("angle%1").arg(k + 1));
        button_add[k] = new QPushButton(tr("Add Monomer%1").arg(k + 1));
    }
    edit_copies = new QLineEdit;
    edit_copies->setObjectName("copies");

    auto* setup = new QGroupBox(tr("Monomer Setup"));
    auto* tag_grid = new QGridLayout(setup);
    // Start tags fill the left pair of columns and end tags the right: a button at column 2c, its
    // label at 2c + 1.
    QPushButton* tag_buttons[3][2] = {{button_s, button_e}, {button_sr, button_er}, {button_sa, button_ea}};
    QLabel* tag_labels[3][2] = {{label_s, label_e}, {label_sr, label_er}, {label_sa, label_ea}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            tag_grid->addWidget(tag_buttons[r][c], r, 2 * c);
            tag_grid->addWidget(tag_labels[r][c], r, 2 * c + 1);
        }
    auto* save_row = new QHBoxLayout;
    save_row->addWidget(button_save);
    save_row->addStretch();
    auto* upper = new QVBoxLayout;
    upper->addWidget(setup);
    upper->addLayout(save_row);

    auto* builder = new QGroupBox(tr("Polymer Builder"));
    auto* file_grid = new QGridLayout(builder);
    auto* angle_grid = new QGridLayout;
    const char* angle_names[3] = {"Diheral Angle 1-2", "Diheral Angle 1-3", "Diheral Angle 2-3"};
    auto* add_row = new QHBoxLayout;
    for (int k = 0; k < 3; ++k) {
        file_grid->addWidget(button_file[k], k, 0);
        file_grid->addWidget(label_file[k], k, 1);
        angle_grid->addWidget(new QLabel(tr(angle_names[k])), k, 0);
        angle_grid->addWidget(edit_angle[k], k, 1);
        add_row->addWidget(button_add[k]);
    }
    auto* copies_row = new QHBoxLayout;
    copies_row->addWidget(new QLabel(tr("Number of Copies")));
    copies_row->addWidget(edit_copies);
    copies_row->addStretch();
    auto* lower = new QVBoxLayout;
    lower->addWidget(builder);
    lower->addLayout(angle_grid);
    lower->addLayout(copies_row);
    lower->addLayout(add_row);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper);
    layout->addLayout(lower);
    layout->addStretch();

    connect(button_e, &QPushButton::clicked, this, &dlgPolymer::set_E1);
    connect(button_ea, &QPushButton::clicked, this, &dlgPolymer::set_E1A);
    connect(button_er, &QPushButton::clicked, this, &dlgPolymer::set_E1R);
    connect(button_s, &QPushButton::clicked, this, &dlgPolymer::set_S1);
    connect(button_sa, &QPushButton::clicked, this, &dlgPolymer::set_S1A);
    connect(button_sr, &QPushButton::clicked, this, &dlgPolymer::set_S1R);
    connect(button_save, &QPushButton::clicked, this, &dlgPolymer::set_monomer_file);
    connect(button_file[0], &QPushButton::clicked, this, &dlgPolymer::get_polymer_file1);
    connect(button_file[1], &QPushButton::clicked, this, &dlgPolymer::get_polymer_file2);
    connect(button_file[2], &QPushButton::clicked, this, &dlgPolymer::get_polymer_file3);
    connect(button_add[0], &QPushButton::clicked, this, &dlgPolymer::build_poly1);
    connect(button_add[1], &QPushButton::clicked, this, &dlgPolymer::build_poly2);
    connect(button_add[2], &QPushButton::clicked, this, &dlgPolymer::build_poly3);
}

// Forgets the tags and monomer paths and writes the default values into the fields. The
// constructor leaves the copies and angle fields empty, and an empty angle reads as 0, not 180, so
// this has to run before the first build.
void dlgPolymer::init()
{
    E1 = S1 = E1R = E1A = S1R = S1A = -1;
    numcopies = 1;
    dihedral = {180.0, 180.0, 180.0};
    edit_copies->setText("1");
    for (int k = 0; k < 3; ++k) {
        monomer[k].clear();
        edit_angle[k]->setText("180");
        label_file[k]->clear();
    }
    for (QLabel* label : {label_e, label_ea, label_er, label_s, label_sa, label_sr})
        label->clear();
}

// Takes the first selected atom. Tags count from 1, with -1 for unset, so atom 0 is stored and
// shown as 1. With no selection, or an index outside the model, the former tag stays.
void dlgPolymer::set_tag(int& tag, QLabel* label)
{
    if (atom->get_nselatom() < 1)
        return;
    int i = atom->get_selatom(0);
    if (i < 0 || i >= atom->get_natom())
        return;
    tag = i + 1;
    label->setNum(tag);
}

void dlgPolymer::set_E1() { set_tag(E1, label_e); }
void dlgPolymer::set_S1() { set_tag(S1, label_s); }
void dlgPolymer::set_E1R() { set_tag(E1R, label_er); }
void dlgPolymer::set_S1R() { set_tag(S1R, label_sr); }
void dlgPolymer::set_E1A() { set_tag(E1A, label_ea); }
void dlgPolymer::set_S1A() { set_tag(S1A, label_sa); }

// Answers in the order S, SR, SA, E, ER, EA, with the atom counted from 1. The result is -1 both
// for a tag not set and for an index out of range.
int dlgPolymer::get_tag(int tag) const
{
    const int tags[MONOMER_TAGS] = {S1, S1R, S1A, E1, E1R, E1A};
    return tag >= 0 && tag < MONOMER_TAGS ? tags[tag] : -1;
}

// Here n counts from 1, unlike get_polymer_file and build_poly, which count from 0. Other values
// are ignored, and the file label is not changed.
void dlgPolymer::set_monomer_path(int n, const std::string& path)
{
    if (n >= 1 && n <= 3)
        monomer[n - 1] = path;
}

void dlgPolymer::set_monomer_file()
{
    auto setup_message = [](const std::string& text) {
        message_box(MSG_INFORMATION, "Monomer Setup", text, MSG_YES);
    };
    // All six tags are needed. The start and end atoms must differ, and so must the two atoms to
    // be removed, since a join at one end would otherwise use up the atom needed at the other.
    if (S1 < 0 || S1R < 0 || S1A < 0 || E1 < 0 || E1R < 0 || E1A < 0) {
        setup_message("One of the monomer tags is not set");
        return;
    }
    if (S1 == E1) {
        setup_message("Start and End atoms can not be identical");
        return;
    }
    if (S1R == E1R) {
        setup_message("Atoms to be removed can not be identical");
        return;
    }
    if (!finfo)
        return;
    int code = -1;
    QString path = finfo->get_writefileName("Write Monomer File", QStringList() << MONOMER_FILTER, &code);
    if (path.isEmpty())
        return;
    // Converted to indices from 0. The order has to be that of monomer_tag_bits, because the loop
    // at the end pairs the two arrays by position.
    std::array<int, MONOMER_TAGS> tags = {S1 - 1, S1R - 1, S1A - 1, E1 - 1, E1R - 1, E1A - 1};
    std::string text, error;
    if (!monomer_text(*atom, tags, text, error)) {
        setup_message(error);
        return;
    }
    // A monomer file holds one unit, so Append rewrites it as Overwrite does.
    if (!save_text(path.toStdString(), text, false)) {
        setup_message("The monomer file " + path.toStdString() + " could not be written");
        return;
    }
    // The model is marked only once the file is written, so a cancelled dialog or a failed save
    // leaves its flags alone.
    for (int k = 0; k < MONOMER_TAGS; ++k)
        atom->set_flags(tags[k], monomer_tag_bits[k]);
}

bool dlgPolymer::get_polymer_file1() { return get_polymer_file(0); }
bool dlgPolymer::get_polymer_file2() { return get_polymer_file(1); }
bool dlgPolymer::get_polymer_file3() { return get_polymer_file(2); }

// On cancel the old path, label and settings all stay. The remembered folder and filter are shared
// by the three monomers, so each dialog opens where the last choice was made.
bool dlgPolymer::get_polymer_file(int n)
{
    QSettings settings("TalvenWorks", "Quarvex10");
    FileDialogRequest request{FILE_OPEN, "Read Monomer File", settings.value("Polymer Path").toString().toStdString(),
                              MONOMER_FILTER, settings.value("Polymer Filter").toString().toStdString()};
    FileDialogAnswer answer = file_dialog(request);
    if (answer.fileName.empty())
        return false;
    QFileInfo info(QString::fromStdString(answer.fileName));
    monomer[n] = answer.fileName;
    settings.setValue("Polymer Path", info.absolutePath());
    settings.setValue("Polymer Filter", QString::fromStdString(answer.selectedFilter));
    label_file[n]->setText(QString::fromStdString(answer.fileName));
    return true;
}

// Text that is no number, zero or a negative count keeps the last good value: after 5, an entry of
// "abc" still gives 5. The field itself is not corrected.
int dlgPolymer::read_numcopies()
{
    bool ok = false;
    int n = edit_copies->text().trimmed().toInt(&ok);
    if (ok && n > 0)
        numcopies = n;
    return numcopies;
}

// Unlike the copies, an angle has no fallback: text that is not a number reads as 0 and is stored.
double dlgPolymer::read_angle1() { return dihedral[0] = edit_angle[0]->text().trimmed().toDouble(); }
double dlgPolymer::read_angle2() { return dihedral[1] = edit_angle[1]->text().trimmed().toDouble(); }
double dlgPolymer::read_angle3() { return dihedral[2] = edit_angle[2]->text().trimmed().toDouble(); }

bool dlgPolymer::read_monomer(std::string path)
{
    return read_monomer_file(atom, path);
}

// Each button pairs a monomer with the angle field of the same index, read afresh at the click.
void dlgPolymer::build_poly1() { build_poly(0, read_angle1()); }
void dlgPolymer::build_poly2() { build_poly(1, read_angle2()); }
void dlgPolymer::build_poly3() { build_poly(2, read_angle3()); }

// `place` is true only for a unit that starts a new chain beside atoms already present; joined
// units have their position from connect_poly.
void dlgPolymer::finish(bool place)
{
    finish_template(atom, place);
    if (glwidget)
        glwidget->update();
}

void dlgPolymer::build_poly(int n, double angle)
{
    if (monomer[n].empty()) {
        polymer_message("Filename for monomer " + std::to_string(n + 1) + " is not set");
        return;
    }
    const int copies = read_numcopies();
    // A chain can be extended only if the model carries both a start and an end mark. Monomer 1
    // may start a chain without them; monomers 2 and 3 may not, unless the model is empty.
    const bool chain = last_marked(*atom, LINK_START2) >= 0 && last_marked(*atom, LINK_END2) >= 0;
    if (n > 0 && atom->get_natom() > 0 && !chain) {
        polymer_message("Polymer tags not found");
        return;
    }
    // Monomers 2 and 3 start no chain of their own: one unit for an empty model.
    const int passes = n > 0 && atom->get_natom() == 0 ? 1 : copies;
    // With monomer 1, an empty model and 5 copies, the first pass lays down the starting unit and
    // the other four are joined to it. A failing unit ends the loop, but the units added before it
    // stay and the steps below still run.
    for (int pass = 0; pass < passes; ++pass)
        if (!add_unit(n, angle))
            break;
    if (n > 0) {
        for (int i = 0; i < atom->get_natom(); ++i)
            for (int k = 0; k < MAXBOND; ++k)
                if (atom->get_bo(i, k) == 0)
                    atom->set_iat(i, k, -1);
    }
    finish(false);
}

// Without a marked chain the unit is read in as a new start; otherwise it is read in and joined to
// the chain's end. False tells build_poly to stop.
bool dlgPolymer::add_unit(int n, double angle)
{
    const std::string unusable = "The monomer file " + monomer[n] +
                                 " cannot be used: it cannot be read, holds no sound unit or lacks an S, SR, E "
                                 "or ER tag";
    const int e = last_marked(*atom, LINK_END2);
    if (last_marked(*atom, LINK_START2) < 0 || e < 0) {
        // Noted before reading, because afterwards the model is no longer empty.
        const bool place = atom->get_natom() > 0;
        atom->increment_molecule();
        if (!read_monomer(monomer[n])) {
            polymer_message(unusable);
            return false;
        }
        finish(place);
        return true;
    }
    // The atom to give up at the chain end is the marked neighbour of E or, failing that, any
    // hydrogen on it.
    int er = marked_partner(*atom, e, LINK_END, -1, false);
    if (er < 0)
        er = first_hydrogen(*atom, e);
    if (er < 0) {
        message_note("error can't find atom to remove at the chain end");
        return false;
    }
    // ER is excluded because it is about to be deleted and could not serve as a torsion reference.
    const int ea = marked_partner(*atom, e, LINK_END3, er, true);
    // The atom count before reading is the index at which the copy begins.
    const int m = atom->get_natom();
    atom->increment_molecule();
    if (!read_monomer(monomer[n])) {
        polymer_message(unusable);
        return false;
    }
    int s = -1;
    // Starts at m because the chain keeps the start mark of its first unit, which must not be
    // taken for that of the copy.
    for (int i = m; i < atom->get_natom() && s < 0; ++i)
        if (atom->get_flags(i) & LINK_START2)
            s = i;
    // No hydrogen stands in here: a unit whose start has no marked SR neighbour is refused.
    const int sr = s < 0 ? -1 : marked_partner(*atom, s, LINK_START, -1, false);
    if (sr < 0) {
        message_note("error can't find atom to remove in second monomer");
        return false;
    }
    connect_poly(e, s, er, sr, ea, marked_partner(*atom, s, LINK_START3, sr, true), angle);
    return true;
}

// Expects e, er and ea in the chain and s, sr and sa in the copy just read. The order matters: the
// copy is moved while ER and SR still exist to give the directions, then bonded, stripped of the
// spare atoms and turned.
void dlgPolymer::connect_poly(int e, int s, int er, int sr, int ea, int sa, double angle)
{
    const int copy_molecule = atom->get_molecule(s);
    const Eigen::Vector3d u = atom->get_coord(er) - atom->get_coord(e);
    const Eigen::Vector3d w = atom->get_coord(s) - atom->get_coord(sr);

    // Lay SR'->S' along E->ER with SR' 0.5 A beyond E.
    double s1, c1, s3, c3;
    // Each direction is resolved into a turn about z and one about y. For w = (3, 4, 12) the first
    // leaves (5, 0, 12), so wx is 5 and len_w 13, and the second uses s2 = 12/13 and c2 = 5/13.
    z_turn(w.x(), w.y(), 1e-5, s1, c1);
    z_turn(u.x(), u.y(), 1e-5, s3, c3);
    const double wx = c1 * w.x() - s1 * w.y();
    const double len_w = std::sqrt(wx * wx + w.z() * w.z());
    const double ux = c3 * u.x() - s3 * u.y();
    const double len_u = std::sqrt(ux * ux + u.z() * u.z());
    const double s2 = len_w < 1e-5 ? 0.0 : w.z() / len_w, c2 = len_w < 1e-5 ? 1.0 : wx / len_w;
    const double s4 = len_u < 1e-4 ? 0.0 : u.z() / len_u, c4 = len_u < 1e-4 ? 1.0 : ux / len_u;
    Matrix<double> total(4, 4, 0.0), step(4, 4, 0.0);
    const Eigen::Vector3d from = atom->get_coord(sr), to = atom->get_coord(e);
    mattrans(total, -from.x(), -from.y(), -from.z());
    matrotsc(step, 3, s1, c1);
    then(total, step);
    matrotsc(step, 2, s2, c2);
    then(total, step);
    // S ends up |w| + 0.5 from E: if SR and S are 1.1 A apart, the new bond starts at 1.6 A.
    mattrans(step, 0.5, 0.0, 0.0);
    then(total, step);
    // Negated sines undo the turns that would lay u onto +x, so they are applied in reverse order,
    // y before z.
    matrotsc(step, 2, -s4, c4);
    then(total, step);
    matrotsc(step, 3, -s3, c3);
    then(total, step);
    mattrans(step, to.x(), to.y(), to.z());
    then(total, step);
    // Only the copy's molecule is moved; the chain stays where it is. This relies on the copy
    // having been read under a molecule number of its own.
    matxform(total, copy_molecule, atom);

    atom->make_bond(e, s, 1);
    for (auto [end, removed] : {std::pair<int, int>{e, er}, std::pair<int, int>{s, sr}})
        for (Partner p : atom->partners(end))
            if (atom->get_atomnum(p.atom) == 1 || p.atom == removed)
                atom->delete_atom(p.atom);
    // Sets the torsion EA-E-S-SA about the new bond; at 180 degrees EA and SA lie on opposite
    // sides. The atom indices from before the deletions are still used here.
    atom->rotb(ea, e, s, sa, angle);
    // The joined atoms lose their marks, so the chain is left with the start of its first unit and
    // the end of its newest, which the next add_unit looks for.
    atom->clear_flags(e, LINK_END2 | LINK_END | LINK_END3);
    atom->clear_flags(s, LINK_START2 | LINK_START | LINK_START3);

    // The hydrogens are made anew; a hydrogen marked as the new end's ER
    // keeps its place and mark, so the next unit takes the unit's own torsion.
    for (int i = 0; i < atom->get_natom(); ++i)
        if ((atom->get_flags(i) & LINK_END) && atom->get_atomnum(i) == 1 && atom->get_mmx_type(i) == 5)
            atom->set_mmx_type(i, 0);
    atom->addhydrogen->hdelete(0);
    atom->hadd();
    // The bond has merged the copy with the chain while its atoms were still numbered as a
    // separate molecule, so the numbering is renewed last.
    atom->number_molecules();
}
