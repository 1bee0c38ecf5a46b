#ifndef QUARVEX_DLGSOLVATION_H
#define QUARVEX_DLGSOLVATION_H

// The solvation dialog: the user picks solvents of the data directory's
// solvents file and numbers of copies (and of copies of the structure in the
// model); Accept reads a few molecules in beside the structure, or packs all
// of them into one box with the embedder, keeping the stereo of every atom
// with four attachments and of every double bond.

#include "model/records.h"

#include <QDialog>
#include <QString>

#include <array>
#include <optional>
#include <string>
#include <vector>

class Atom;
class Parameters;
class QListView;
class QPushButton;
class QStringListModel;
class QTableWidget;
class QTableWidgetItem;
class ViewUpdater;
struct SolventRecord;

class dlgSolvation : public QDialog {
    Q_OBJECT
public:
    static constexpr int MAX_ENTRIES = 10;
    static constexpr int TABLE_ROWS = 5;
    // A total of this many copies or more is packed into a box.
    static constexpr int PACKING_TOTAL = 10;

    dlgSolvation(QWidget* parent, Atom* atom, ViewUpdater* view, QString dataDirectory, Parameters* parameters);

    // Appends n - 1 copies of every atom and bond of the model, lying on
    // the atoms they copy.
    void make_copies(int n);
    // Reads record n (from 1) of the solvents file into the current
    // molecule; false, after its message, when the record adds nothing.
    bool read_solvent(int n);
    // Collects the stereo of the model as it stands: every atom with four
    // attachments with the sign of the torsion of its four neighbours, and
    // every double bond with a neighbour on each end as cis or trans.
    void check_chirality();
    // The embedder's draws start from this seed.
    void set_seed(unsigned s) { seed = s; }

    int get_entry_count() const { return entryCount; }
    std::string get_entry_name(int k) const { return entryNames[k]; }
    int get_entry_record(int k) const { return entryRecords[k]; }
    int get_entry_copies(int k) const { return entryCopies[k]; }
    int get_centre_count() const { return centreCount; }
    const std::vector<int>& get_centres() const { return centres; }
    const std::vector<int>& get_senses() const { return senses; }
    const std::vector<QUAD>& get_neighbours() const { return neighbours; }
    const std::vector<STEREO>& get_double_bonds() const { return doubleBonds; }

    QListView* listView;
    QStringListModel* listModel;
    QPushButton* addButton;
    QTableWidget* table;
    QPushButton* acceptButton;
    QPushButton* cancelButton;

public slots:
    void add_solvent();
    void something_changed(QTableWidgetItem* item);
    void accept_solvent();

private:
    std::string solvents_path() const;
    void show_row(int k);
    void read_table_copies();
    bool has_current_structure() const;
    // Reads and checks record n whole; false, after its message, when it
    // would add no atom.
    bool read_record(int n, SolventRecord& record);
    // Adds the copies of every solvent entry as new molecules and returns
    // the atoms made; with `beside` each is typed and, with `place`, set
    // beside the others as it comes.
    int add_solvents(bool beside, bool place);
    // Types the model and embeds it anew with its stereo.
    void pack();

    Atom* atom;
    ViewUpdater* view;
    Parameters* parameters;
    QString dataDirectory;
    std::vector<std::string> solventNames;
    int entryCount = 0;
    std::array<std::string, MAX_ENTRIES> entryNames;
    std::array<int, MAX_ENTRIES> entryRecords;
    std::array<int, MAX_ENTRIES> entryCopies;
    int centreCount = 0;
    std::vector<int> centres;
    std::vector<int> senses;
    std::vector<QUAD> neighbours;
    std::vector<STEREO> doubleBonds;
    std::optional<unsigned> seed;
};

#endif
