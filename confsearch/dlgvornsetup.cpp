/*
 * Gathers the settings of a conformational search and starts its first or second cycle. Radio
 * buttons and the method box write to vorn at once, while the energy window is read only when a
 * job is written or started. Bonds, rings and options are edited in modal dialogs that are refused
 * during a run; the comparison and query dialogs are kept between openings. Both start slots
 * finish the file names and windows, close this dialog and only then hand control to vorn.
 */
#include "confsearch/dlgvornsetup.h"

#include "compute/compute.h"
#include "confsearch/dlgvorn_kept.h"
#include "confsearch/dlgvornbonds.h"
#include "confsearch/dlgvorncompareopt.h"
#include "confsearch/dlgvornoptions.h"
#include "confsearch/dlgvornqueries.h"
#include "confsearch/dlgvornrings.h"
#include "confsearch/vorn.h"
#include "confsearch/work_names.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/messages.h"
#include "perception/atomtyper.h"
#include "perception/rings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QPushButton* add_button(QGridLayout* grid, int row, int column, const QString& text)
{
    auto* button = new QPushButton(text);
    grid->addWidget(button, row, column);
    return button;
}

QString number_text(double value) { return QString::number(value, 'g', 6); }

}  // namespace

// Builds the widgets and connections but shows no search values yet; init_dialog or update_dialog
// has to be called for that.
dlgVornSetup::dlgVornSetup(QWidget* parent, Atom* atom, Vorn* vorn, Compute* compute)
    : QDialog(parent), atom(atom), compute(compute), vorn(vorn)
{
    setWindowTitle("Conformational Search Setup");
    auto* top = new QVBoxLayout(this);

    auto* names = new QGridLayout;
    QPushButton* bJobFiles = add_button(names, 0, 0, "Set Job Files");
    bJobFiles->setToolTip("Provide filename and path for all files associated with this job. No extension necessary.");
    lJobName = new QLabel("Need Name");
    names->addWidget(lJobName, 0, 1);
    names->addWidget(new QLabel("Comment"), 1, 0);
    names->addWidget(new QLineEdit, 1, 1);
    names->addWidget(new QLabel("Energy Window"), 2, 0);
    leEwindow = new QLineEdit;
    names->addWidget(leEwindow, 2, 1);
    names->addWidget(new QLabel("Energy Window 2nd Cycle"), 3, 0);
    leEwindow2 = new QLineEdit;
    names->addWidget(leEwindow2, 3, 1);
    names->addWidget(new QLabel("Calculation Method"), 4, 0);
    cbMethod = new QComboBox;
    // The item order defines the number stored in vorn->method, from 0 for the first to 3 for the
    // last, because cMethodChange stores the index as it is.
    cbMethod->addItems({"Vorn", "Grid", "Optimize", "Single Point"});
    names->addWidget(cbMethod, 4, 1);
    top->addLayout(names);

    // Creates one exclusive set of buttons in its own box. The callers pass the addresses of the
    // member pointers, so each new button is stored straight in its member. texts must have at
    // least as many entries as buttons.
    auto radio_group = [top](const QString& title, std::initializer_list<QRadioButton**> buttons,
                                   std::initializer_list<const char*> texts) {
        auto* box = new QGroupBox(title);
        auto* row = new QHBoxLayout(box);
        auto* group = new QButtonGroup(box);
        auto text = texts.begin();
        for (QRadioButton** button : buttons) {
            *button = new QRadioButton(*text++);
            row->addWidget(*button);
            group->addButton(*button);
        }
        top->addWidget(box);
    };
    radio_group("Search On:", {&rbBonds, &rbCartesian, &rbBoth}, {"Bonds", "Cartesian", "Both"});
    radio_group("Output File Format", {&rbSdf, &rbQvx}, {"SDF", "Qvx"});

    auto* lists = new QGridLayout;
    QPushButton* bRings = add_button(lists, 0, 0, "Setup Rings");
    lRings = new QLabel("0");
    lists->addWidget(lRings, 0, 1);
    QPushButton* bBonds = add_button(lists, 1, 0, "Setup Bonds");
    lBonds = new QLabel("0");
    lists->addWidget(lBonds, 1, 1);
    QPushButton* bCompare = add_button(lists, 2, 0, "Compare");
    QPushButton* bRun = add_button(lists, 2, 1, "Run Search");
    QPushButton* bQueries = add_button(lists, 3, 0, "Setup Queries");
    QPushButton* bSecond = add_button(lists, 3, 1, "Run 2nd Cycle");
    QPushButton* bOptions = add_button(lists, 4, 0, "Options");
    top->addLayout(lists);

    auto* files = new QGridLayout;
    QPushButton* bRead = add_button(files, 0, 0, "Read Job File");
    QPushButton* bWrite = add_button(files, 0, 1, "Write Job File");
    top->addLayout(files);

    auto* bottom = new QHBoxLayout;
    auto* bCancel = new QPushButton("Cancel");
    bottom->addStretch();
    bottom->addWidget(bCancel);
    bottom->addStretch();
    top->addLayout(bottom);

    connect(bJobFiles, &QPushButton::clicked, this, &dlgVornSetup::get_job_name);
    connect(bOptions, &QPushButton::clicked, this, &dlgVornSetup::setup_vorn_Options);
    connect(bCompare, &QPushButton::clicked, this, &dlgVornSetup::setup_vorn_Compare);
    connect(bQueries, &QPushButton::clicked, this, &dlgVornSetup::setup_vorn_Query);
    connect(bRings, &QPushButton::clicked, this, &dlgVornSetup::setup_vorn_Rings);
    connect(bBonds, &QPushButton::clicked, this, &dlgVornSetup::setup_vorn_Bonds);
    connect(bRead, &QPushButton::clicked, this, &dlgVornSetup::read_vorn_job);
    connect(bWrite, &QPushButton::clicked, this, &dlgVornSetup::write_vorn_job);
    connect(bRun, &QPushButton::clicked, this, &dlgVornSetup::start_job);
    connect(bSecond, &QPushButton::clicked, this, &dlgVornSetup::start_second_cycle);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the box has been filled, because adding the first item changes the current
    // index and would otherwise write to vorn->method.
    connect(cbMethod, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &dlgVornSetup::cMethodChange);
    connect(rbBonds, &QRadioButton::clicked, this, &dlgVornSetup::set_search_bonds);
    connect(rbCartesian, &QRadioButton::clicked, this, &dlgVornSetup::set_search_coord);
    connect(rbBoth, &QRadioButton::clicked, this, &dlgVornSetup::set_search_both);
    connect(rbQvx, &QRadioButton::clicked, this, &dlgVornSetup::set_quarvex);
    connect(rbSdf, &QRadioButton::clicked, this, &dlgVornSetup::set_sdf);
}

// Starts from a reset search, so earlier settings are replaced by those of initialize_vorn before
// anything is shown.
void dlgVornSetup::init_dialog()
{
    vorn->initialize_vorn();
    show_settings();
    rbSdf->setChecked(vorn->output_format == 2);
    rbQvx->setChecked(vorn->output_format == 1);
}

// Shows what vorn holds without resetting it, as is needed after a job file has been read.
void dlgVornSetup::update_dialog()
{
    lJobName->setText(QString::fromStdString(vorn->job_name));
    show_settings();
}

// The windows, the list counts and the search kind.
void dlgVornSetup::show_settings()
{
    leEwindow->clear();
    leEwindow->setText(number_text(vorn->ewindow));
    leEwindow2->clear();
    leEwindow2->setText(number_text(vorn->ewindow2));
    lRings->setText(QString::number(vorn->search_rings.size()));
    lBonds->setText(QString::number(vorn->search_bonds.size()));
    // Qt ignores unchecking the checked button of an exclusive group, so the order of these calls
    // does not matter. Going from 3 to 1, "Both" stays checked until the last call checks "Bonds"
    // and thereby releases it.
    rbBoth->setChecked(vorn->search_method == 3);
    rbCartesian->setChecked(vorn->search_method == 2);
    rbBonds->setChecked(vorn->search_method == 1);
}

// The second-cycle field is shown only; the first sets both windows.
void dlgVornSetup::apply_energy_window()
{
    bool ok = false;
    const double value = QLocale::c().toDouble(leEwindow->text().trimmed(), &ok);
    // Text that is not a number, or a value of 1.0 or less, keeps both windows. Otherwise the
    // second is 0.5 narrower: 3 gives 3 and 2.5.
    if (ok && value > 1.0) {
        vorn->ewindow = value;
        vorn->ewindow2 = value - 0.5;
    }
}

// The name of a job file to write; empty when cancelled or without file services.
std::string dlgVornSetup::ask_job_file() const
{
    if (!vorn->finfo)
        return {};
    int code = -1;
    return vorn->finfo->get_writefileName("Vorn Job File Name", {"Conf Search Input Files (*.vorn)"}, &code)
        .toStdString();
}

void dlgVornSetup::get_job_name()
{
    const std::string path = ask_job_file();
    if (path.empty())
        return;
    const std::string& chosen = path;
    // The extension is added only when the name has none, so a name typed with its own extension
    // is kept.
    vorn->job_file = name_dot(chosen) == std::string::npos ? chosen + ".vorn" : chosen;
    vorn->job_name = job_base(chosen);
    // The output names below are built from input_file, so it has to be set first.
    vorn->input_file = vorn->job_file;
    vorn->out_file1 = name_stem(vorn->input_file) + "1.sdf";
    vorn->out_file2 = name_stem(vorn->input_file) + "2.sdf";
    lJobName->setText(QString::fromStdString(vorn->job_name));
}

// The reader checks the whole file before it empties and fills the model,
// so a bad file leaves the structure and the settings as they were.
void dlgVornSetup::read_vorn_job()
{
    if (!vorn->finfo || vorn->is_running())
        return;
    int code = -1;
    const QString path =
        vorn->finfo->get_readfileName("Vorn Job File Name", {"Conf Search Input File (*.vorn)"}, &code);
    if (path.isEmpty())
        return;
    if (vorn->read_version2_input(path.toStdString())) {
        vorn->out_file1 = name_stem(vorn->job_file) + "1.sdf";
        vorn->out_file2 = name_stem(vorn->job_file) + "2.sdf";
        // The structure steps run only when the job file brought atoms with it.
        if (atom->get_natom() > 0) {
            if (atom->bump_check())
                atom->atomtyper->type();
            atom->generate_bonds();
            atom->initialTransform();
        }
    }
    // Runs after a failed read too. The fields then show the unchanged settings again, and an
    // energy window typed but not yet applied is replaced.
    update_dialog();
}

void dlgVornSetup::write_vorn_job()
{
    const std::string path = ask_job_file();
    if (path.empty())
        return;
    // Takes over the typed window first, so that the file is written with the value on screen.
    apply_energy_window();
    // The path is used exactly as returned, with no extension added. Setting job_file here also
    // meets the file-name condition of start_job.
    vorn->job_file = path;
    vorn->write_version2_input(vorn->job_file);
}

// Appends to found the rings worth offering. A ring needs at least 6 atoms and at most two
// junction atoms, and a ring of exactly 6 must also have fewer than three atoms with flag bit 4
// set. Larger rings pass whatever their flags. Atoms stay in the order get_ring_atoms gives, which
// dlgVornRings uses for its closure bond and torsions.
void dlgVornSetup::find_searchable_rings(std::vector<std::vector<int>>& found) const
{
    const Rings& rings = *atom->rings;
    std::vector<bool> junction(atom->get_natom(), false);
    for (int i = 0; i < atom->get_natom(); ++i) {
        if (!rings.isRing(i) || atom->count_heavy_attach(i) < 3)
            continue;
        int in_rings = 0;
        for (const Partner p : atom->partners(i))
            if (rings.isRing(p.atom))
                ++in_rings;
        // A junction is a ring atom with at least three ring neighbours. In two fused six-rings
        // the two shared atoms qualify, so each ring has two and passes; the middle ring of three
        // fused in a row has four and is dropped. An atom joined by a single bond to another ring
        // qualifies as well.
        junction[i] = in_rings >= 3;
    }
    for (int r = 0; r < rings.get_nrings(); ++r) {
        const int n = rings.get_ring_size(r);
        if (n < 6)
            continue;
        std::vector<int> ring;
        int junctions = 0;
        int aromatic = 0;
        for (int j = 0; j < n; ++j) {
            const int a = rings.get_ring_atoms(r, j);
            ring.push_back(a);
            junctions += junction[a] ? 1 : 0;
            aromatic += (atom->get_flags(a) & 4) ? 1 : 0;
        }
        if (junctions <= 2 && (n > 6 || aromatic < 3))
            found.push_back(ring);
    }
}

void dlgVornSetup::setup_vorn_Rings()
{
    if (vorn->is_running())
        return;
    // Both ring searches run before the rings are read, so the candidates come from the present
    // structure.
    atom->rings->find_small_rings();
    atom->rings->find_large_rings();
    std::vector<std::vector<int>> rings;
    find_searchable_rings(rings);
    if (rings.empty()) {
        message_box(MSG_INFORMATION, "Rings Dialog",
                    "No searchable rings were found. They were either too small, aromatic or fused. Use the "
                    "cartesian search method",
                    MSG_YES);
        return;
    }
    dlgVornRings dialog(rings, this, atom, vorn);
    if (dialog.exec() == QDialog::Accepted)
        lRings->setText(QString::number(vorn->search_rings.size()));
}

void dlgVornSetup::setup_vorn_Bonds()
{
    if (vorn->is_running())
        return;
    dlgVornBonds bonds(this, atom, vorn);
    // On cancel the label can stay as it is, because the bond dialog puts the old list back and
    // the count still fits.
    if (bonds.exec() == QDialog::Accepted)
        lBonds->setText(QString::number(vorn->search_bonds.size()));
}

// The member pointers keep these dialogs for the next opening. The result of show_kept is not
// needed, as there is no signal to connect.
void dlgVornSetup::setup_vorn_Compare() { show_kept(dlgcompare, this, atom, vorn); }
void dlgVornSetup::setup_vorn_Query() { show_kept(dlgqueries, this, atom, vorn); }

// A fresh dialog each time, filled from the search; it stores its values itself.
void dlgVornSetup::setup_vorn_Options()
{
    if (vorn->is_running())
        return;
    dlgVornOptions options(this, vorn);
    options.exec();
}

void dlgVornSetup::cMethodChange(int index) { vorn->method = index; }
void dlgVornSetup::set_search_bonds() { vorn->search_method = 1; }
void dlgVornSetup::set_search_coord() { vorn->search_method = 2; }
void dlgVornSetup::set_search_both() { vorn->search_method = 3; }
void dlgVornSetup::set_quarvex() { vorn->output_format = 1; }
void dlgVornSetup::set_sdf() { vorn->output_format = 2; }

void dlgVornSetup::start_job()
{
    if (vorn->is_running())
        return;
    if (vorn->job_file.empty()) {
        message_box(MSG_INFORMATION, "Search Dialog",
                    "You must set the job name and files before starting a conformational search!", MSG_YES);
        return;
    }
    // Only the Cartesian kind, 2, can run with both lists empty. "Both", 3, needs at least one
    // bond or ring just as "Bonds" does.
    if (vorn->search_bonds.empty() && vorn->search_rings.empty() && vorn->search_method != 2) {
        message_box(MSG_INFORMATION, "Search Dialog",
                    "You must select bonds or rings to search when not doing a Cartesian only search!", MSG_YES);
        return;
    }
    // The window must be stored before the run begins, and accept closes the dialog before control
    // passes to run_vorn.
    apply_energy_window();
    accept();
    vorn->run_vorn();
}

// Continues from a conformer file the user picks, so it needs neither a job name set beforehand
// nor any chosen bonds or rings.
void dlgVornSetup::start_second_cycle()
{
    if (!vorn->finfo || vorn->is_running())
        return;
    Finfo* finfo = vorn->finfo;
    int code = -1;
    const QString path =
        finfo->get_readfileName("Read Conformer File", {finfo->ftype_to_filter(1), finfo->ftype_to_filter(2)}, &code);
    if (path.isEmpty())
        return;
    // code was passed to the file chooser by address and goes on from there together with the
    // chosen file.
    finfo->set_read_file(QFileInfo(path).fileName(), path, code);
    const std::string full = path.toStdString();
    // The job and working files share the stem of the conformer file and differ only in their
    // endings, which replaces names set earlier by get_job_name or read_vorn_job.
    const std::string stem = name_stem(full);
    vorn->job_name = job_base(full);
    vorn->input_file = full;
    vorn->job_file = stem + ".inp";
    vorn->out_file1 = stem + "1.sdf";
    vorn->out_file2 = stem + "2.sdf";
    vorn->tmp_file = stem + ".tmp";
    vorn->rms_file = stem + ".rms";
    vorn->pkm_file = stem + ".pkm";
    vorn->rst_file = stem + ".rst";
    // The second window also follows the first field here: 3 typed there gives an ewindow2 of 2.5,
    // whatever the second field shows.
    apply_energy_window();
    accept();
    vorn->run_vorn2_external(vorn->input_file);
}
