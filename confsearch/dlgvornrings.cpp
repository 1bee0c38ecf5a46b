/*
 * Moves candidate rings into up to four editable rows and, on "Ok", from there into parallel
 * arrays of the search. selectRing fills the first free row with suggested closure values,
 * delete_row frees one, and finishDialog stores the filled rows and rebuilds the torsions. Nothing
 * reaches vorn before finishDialog, so cancelling needs no undo.
 */
#include "confsearch/dlgvornrings.h"

#include "confsearch/dlgvorn_buttons.h"
#include "confsearch/vorn.h"
#include "model/messages.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// "6- 0 1 2 3 4 5": the size, then the atoms in ring order.
QString ring_text(const std::vector<int>& ring)
{
    QString text = QString::number(ring.size()) + "-";
    for (int a : ring)
        text += " " + QString::number(a);
    return text;
}

}  // namespace

// The parent is not used: the dialog runs on its own.
dlgVornRings::dlgVornRings(std::vector<std::vector<int>> candidates, QWidget*, Atom* atom, Vorn* vorn)
    : atom(atom), vorn(vorn), rings(std::move(candidates))
{
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel("List of Rings - Size and Atom numbers"));
    auto* listRow = new QHBoxLayout;
    lvRings = new QListWidget;
    // The loop reads the member because candidates has been moved from. List rows follow the order
    // of rings, which lets selectRing use the current row as an index.
    for (const auto& ring : rings)
        lvRings->addItem(ring_text(ring));
    listRow->addWidget(lvRings);
    auto* bAdd = new QPushButton("Add");
    listRow->addWidget(bAdd);
    top->addLayout(listRow);
    top->addWidget(new QLabel("Rings to Search"));

    auto* grid = new QGridLayout;
    const char* names[NROWS] = {"First Ring ", "Second Ring", "Third Ring", "Fourth Ring"};
    void (dlgVornRings::*deletes[NROWS])() = {&dlgVornRings::deleteRing1, &dlgVornRings::deleteRing2,
                                               &dlgVornRings::deleteRing3, &dlgVornRings::deleteRing4};
    for (int row = 0; row < NROWS; ++row) {
        labels[row] = new QLabel(names[row]);
        grid->addWidget(labels[row], row, 0);
        for (int column = 0; column < 4; ++column) {
            fields[row][column] = new QLineEdit;
            grid->addWidget(fields[row][column], row, column + 1);
        }
        auto* bDelete = new QPushButton(QString("Del%1").arg(row + 1));
        grid->addWidget(bDelete, row, 5);
        connect(bDelete, &QPushButton::clicked, this, deletes[row]);
    }
    top->addLayout(grid);

    const auto [bOk, bCancel] = add_ok_cancel_row(top);

    connect(bAdd, &QPushButton::clicked, this, &dlgVornRings::selectRing);
    connect(bOk, &QPushButton::clicked, this, &dlgVornRings::finishDialog);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void dlgVornRings::selectRing()
{
    const int current = lvRings->currentRow();
    if (current < 0 || current >= static_cast<int>(rings.size()))
        return;
    // The first free row is taken, so a row emptied in the middle is filled again before later
    // ones.
    const auto free = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return !r.filled; });
    if (free == rows.end()) {
        qDebug() << " Too many rings - Must delete one first";
        return;
    }
    const int row = static_cast<int>(free - rows.begin());
    const std::vector<int>& ring = rings[current];
    const int n = static_cast<int>(ring.size());
    // The suggested closure distance grows with ring size within fixed limits: 6 atoms give 0.5,
    // raised to 1.5; 12 atoms give 2.0; from 44 atoms on it stays at 10. The resolution kept with
    // the row is 30 up to 8 atoms and 60 above. The first two ring atoms are the suggested closure
    // bond.
    const double dist = std::clamp(0.25 * (n - 4), 1.5, 10.0);
    labels[row]->setText(ring_text(ring));
    fields[row][0]->setText(QString::number(ring[0]));
    fields[row][1]->setText(QString::number(ring[1]));
    fields[row][2]->setText(QString::number(dist, 'g', 6));
    fields[row][3]->setText("120");
    *free = {true, ring, 120.0, dist, n <= 8 ? 30 : 60};
}

void dlgVornRings::delete_row(int row)
{
    labels[row]->setText("");
    for (QLineEdit* field : fields[row])
        field->clear();
    // A default Row has filled set to false, which makes the row available to selectRing again.
    // The other rows keep their places.
    rows[row] = Row();
}

// The search has room for four rings; more are refused before anything is stored.
void dlgVornRings::finishDialog()
{
    const auto chosen = std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.filled; });
    const auto held = vorn->search_rings.size();
    // Rings stored by an earlier "Ok" count too: 2 held and 3 chosen make 5, which is refused.
    // Returning without accept leaves the dialog open with its rows intact.
    if (held + chosen > static_cast<std::size_t>(Vorn::MAX_RINGS)) {
        message_box(MSG_INFORMATION, "Rings Dialog",
                    "A search holds at most four rings: " + std::to_string(held) + " are stored already and " +
                        std::to_string(chosen) + " are chosen here. Delete rows first.",
                    MSG_YES);
        return;
    }
    for (int row = 0; row < NROWS; ++row) {
        Row& r = rows[row];
        if (!r.filled)
            continue;
        vorn->search_rings.push_back(r.ring);
        // The new ring's index is also its slot in the closure and resolution arrays. Rings are
        // only appended here, so the slots of those already held stay valid.
        const int k = static_cast<int>(vorn->search_rings.size()) - 1;
        const int first = fields[row][0]->text().trimmed().toInt();
        const int second = fields[row][1]->text().trimmed().toInt();
        bool ok = false;
        const double dist = QLocale::c().toDouble(fields[row][2]->text().trimmed(), &ok);
        // A distance that cannot be read, or is 1.0 or less, leaves the value suggested by
        // selectRing.
        if (ok && dist > 1.0)
            r.dist = dist;
        vorn->closure_torsion[k][0] = -1;
        vorn->closure_torsion[k][1] = first;
        vorn->closure_torsion[k][2] = second;
        vorn->closure_torsion[k][3] = -1;
        vorn->closure_dist[k] = r.dist;
        vorn->closure_angle[k] = r.angle;
        vorn->ring_res[k] = r.res;
    }
    for (std::size_t k = 0; k < vorn->search_rings.size(); ++k) {
        const std::vector<int>& ring = vorn->search_rings[k];
        const int n = static_cast<int>(ring.size());
        std::vector<QUAD>& torsions = vorn->ring_torsions[k];
        // Rings held from before are rebuilt as well, and without the clear their torsions would
        // be added a second time.
        torsions.clear();
        // Each torsion turns about the bond from j to j+1, and the modulo lets the first one start
        // at the last atom. A ring of n atoms gives n-2 torsions: for 6 they start at positions 5,
        // 0, 1 and 2, and the bonds 4-5 and 5-0 get none.
        for (int j = 0; j + 2 < n; ++j)
            torsions.push_back({ring[(j + n - 1) % n], ring[j], ring[j + 1], ring[j + 2]});
    }
    accept();
}
