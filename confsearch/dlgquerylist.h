#ifndef QUARVEX_DLGQUERYLIST_H
#define QUARVEX_DLGQUERYLIST_H

// What the four search-query dialogs share: a label over the list view, an
// update and a delete button beside it and "Close" below; the update takes
// the first selected atoms, the delete removes the current row. A query is
// listed once: the same atoms in reverse order count as the same query.

#include "confsearch/query_atoms.h"

#include <QDialog>
#include <QListWidget>
#include <vector>

class Atom;
class Vorn;
class QPushButton;

class dlgQueryList : public QDialog {
    Q_OBJECT

public:
    QListWidget* query_view() const { return lvQueries; }

signals:
    void updateValue();

protected:
    // The two buttons are made here; the dialog connects them to its slots.
    dlgQueryList(QWidget* parent, Atom* atom, Vorn* vorn, const char* label, const char* update, const char* remove);

    // The first n selected atoms, the selection cleared; empty, with the
    // selection left, when fewer are selected or a search runs.
    std::vector<int> take_selection(int n);

    // The query of the first selected atoms, as many as it needs, appended
    // to the list unless it is listed already.
    template <class Query>
    void take_query(std::vector<Query>& list)
    {
        const std::vector<int> atoms = take_selection(static_cast<int>(query_atoms(Query{}).size()));
        if (!atoms.empty())
            add_query(list, query_of<Query>(atoms));
    }

    // Appends the query unless it is listed already, then shows the list.
    template <class Query>
    void add_query(std::vector<Query>& list, const Query& query)
    {
        for (const Query& q : list)
            if (same_query(query_atoms(q), query_atoms(query)))
                return;
        list.push_back(query);
        show_list(list);
    }

    // Removes the entry of the current row, if any, then shows the list.
    template <class Query>
    void delete_current(std::vector<Query>& list)
    {
        const int row = lvQueries->currentRow();
        if (searching() || row < 0 || row >= static_cast<int>(list.size()))
            return;
        list.erase(list.begin() + row);
        show_list(list);
    }

    Atom* atom;
    Vorn* vorn;
    QPushButton* bUpdate;
    QPushButton* bDelete;

private:
    static bool same_query(const std::vector<int>& a, const std::vector<int>& b);
    bool searching() const;

    // One row per entry, its atoms separated by a blank; then the counts follow.
    template <class Query>
    void show_list(const std::vector<Query>& list)
    {
        std::vector<std::vector<int>> rows;
        for (const Query& q : list)
            rows.push_back(query_atoms(q));
        show_rows(rows);
    }
    void show_rows(const std::vector<std::vector<int>>& rows);

    QListWidget* lvQueries;
};

#endif
