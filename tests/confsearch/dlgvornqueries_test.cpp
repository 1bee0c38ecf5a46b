/*
 * Exercises the queries dialog and the four list dialogs it opens for distances, angles, dihedrals
 * and couplings. An update turns the selected atoms into a query in the matching Vorn list, and
 * the dialog's change signal leads to new counts and flags for all four lists. Because the four
 * dialogs name their methods differently, a table of small functions lets the same steps run over
 * each kind. The last test drives a distance dialog from a timer while a search is running.
 */
#include "confsearch/dlgqueryang.h"
#include "confsearch/dlgquerydihed.h"
#include "confsearch/dlgquerydist.h"
#include "confsearch/dlgquerypmr.h"
#include "confsearch/dlgvornqueries.h"
#include "confsearch/dlgvornabort.h"
#include "tests/confsearch/vorn_job.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <functional>

namespace {

// Butane with its hydrogens (carbons 0 to 3, hydrogens 4 to 13) and the
// queries dialog over it.
struct QueryCase {
    // Members are built in the order of their declaration: vorn needs the model, and queries needs
    // both. The hydrogens follow in the body, before a test opens a query dialog.
    QueryCase() : model(carbon_chain(4)), vorn(&model->atom, nullptr, nullptr), queries(nullptr, &model->atom, &vorn)
    {
        fill_hydrogens(model->atom);
        model->atom.generate_bonds();
    }
    // Clears first, so the selection is exactly this list in this order. The order matters, as it
    // decides which atom is the middle of an angle.
    void select(const std::vector<int>& atoms)
    {
        model->atom.clear_selatom();
        for (int a : atoms)
            model->atom.add_selatom(a);
    }
    QStringList rows(const dlgQueryList* dialog) const
    {
        QStringList out;
        for (int r = 0; r < dialog->query_view()->count(); ++r)
            out << dialog->query_view()->item(r)->text();
        return out;
    }
    // Gives "#" until a first change, and a number from then on.
    QString count(int kind) const { return queries.count_label(kind)->text(); }
    std::unique_ptr<TestModel> model;
    Vorn vorn;
    dlgVornQueries queries;
};

// Counts the dialog's change signals.
struct Changes {
    // The connection captures this and has no receiver object that would end it, so a counter must
    // stay where it is and outlive the dialog's last signal.
    explicit Changes(dlgQueryList* dialog)
    {
        QObject::connect(dialog, &dlgQueryList::updateValue, [this] { ++count; });
    }
    int count = 0;
};

// One query kind: how its dialog is opened and updated, and its list as rows.
struct Kind {
    const char* name;
    // Index of the kind's count label, from 0 for distance to 3 for coupling.
    int label;
    // Goes through the queries dialog as a user would, then returns the dialog it made or showed
    // again.
    std::function<dlgQueryList*(QueryCase&)> open;
    // The cast is unchecked, so this may only be given a dialog that open of the same entry
    // returned.
    std::function<void(dlgQueryList*)> update;
    std::function<QStringList(const Vorn&)> stored;
    std::function<bool(const Vorn&)> flag;
};

// Writes the stored queries in the form the list view uses, atoms 3 and 7 as "3 7", so that one
// expected list serves for both the Vorn and the view.
template <class Query>
QStringList stored_rows(const std::vector<Query>& list)
{
    QStringList out;
    for (const Query& q : list) {
        QStringList numbers;
        for (int a : query_atoms(q))
            numbers << QString::number(a);
        out << numbers.join(' ');
    }
    return out;
}

// The table is static, so references to its entries stay valid after the call. The entries stand
// in the order of their label numbers.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        {"distance", 0,
         [](QueryCase& c) -> dlgQueryList* {
             c.queries.query_dist();
             return c.queries.dist_dialog();
         },
         [](dlgQueryList* d) { static_cast<dlgQueryDist*>(d)->update_dist(); },
         [](const Vorn& v) { return stored_rows(v.dist_queries); }, [](const Vorn& v) { return v.qdist; }},
        {"angle", 1,
         [](QueryCase& c) -> dlgQueryList* {
             c.queries.query_angle();
             return c.queries.angle_dialog();
         },
         [](dlgQueryList* d) { static_cast<dlgQueryAng*>(d)->update_ang(); },
         [](const Vorn& v) { return stored_rows(v.ang_queries); }, [](const Vorn& v) { return v.qang; }},
        {"dihedral", 2,
         [](QueryCase& c) -> dlgQueryList* {
             c.queries.query_dihed();
             return c.queries.dihed_dialog();
         },
         [](dlgQueryList* d) { static_cast<dlgQueryDihed*>(d)->update_dihed(); },
         [](const Vorn& v) { return stored_rows(v.dihed_queries); }, [](const Vorn& v) { return v.qdihed; }},
        {"coupling", 3,
         [](QueryCase& c) -> dlgQueryList* {
             c.queries.query_pmr();
             return c.queries.pmr_dialog();
         },
         [](dlgQueryList* d) { static_cast<dlgQueryPmr*>(d)->update_pmr(); },
         [](const Vorn& v) { return stored_rows(v.pmr_queries); }, [](const Vorn& v) { return v.qpmr; }},
    };
    return all;
}

// An unknown name gives the first entry, distance, so the names in the test tables must match
// those in kinds() exactly.
const Kind& kind(const std::string& name)
{
    for (const Kind& k : kinds())
        if (name == k.name)
            return k;
    return kinds().front();
}

}  // namespace

// Each selection in turn, with the rows listed after it: a query already
// listed in either direction adds nothing, and the selection is cleared
// whenever enough atoms were selected.
TEST(SearchQueries, UpdatesListEachQueryOnce)
{
    // The rows are the whole list after the step, not just what the step added.
    struct Step {
        std::vector<int> selected;
        QStringList rows;
    };
    // Distances and couplings are stored with the lower atom first, so 7 3 becomes "3 7". Angles
    // and dihedrals keep the direction picked first: 9 2 5 matches "5 2 9", but 2 5 9 has another
    // middle atom and is new. The first dihedral step selects five atoms and uses the first four,
    // and 2 1 0 4 is then the same query read backwards.
    const std::vector<std::pair<const char*, std::vector<Step>>> table = {
        {"distance", {{{7, 3}, {"3 7"}}, {{3, 7}, {"3 7"}}, {{7, 3}, {"3 7"}}, {{0, 9}, {"3 7", "0 9"}}}},
        {"angle",
         {{{5, 2, 9}, {"5 2 9"}}, {{9, 2, 5}, {"5 2 9"}}, {{2, 5, 9}, {"5 2 9", "2 5 9"}},
          {{5, 2, 9}, {"5 2 9", "2 5 9"}}}},
        {"dihedral",
         {{{4, 0, 1, 2, 3}, {"4 0 1 2"}}, {{2, 1, 0, 4}, {"4 0 1 2"}}, {{4, 1, 0, 2}, {"4 0 1 2", "4 1 0 2"}},
          {{2, 0, 1, 4}, {"4 0 1 2", "4 1 0 2"}}}},
        {"coupling", {{{10, 5}, {"5 10"}}, {{5, 10}, {"5 10"}}, {{12, 4}, {"5 10", "4 12"}}}},
    };
    for (const auto& [name, steps] : table) {
        QueryCase c;
        const Kind& k = kind(name);
        dlgQueryList* dialog = k.open(c);
        ASSERT_NE(dialog, nullptr) << name;
        MessageRecorder messages;
        for (const Step& step : steps) {
            c.select(step.selected);
            k.update(dialog);
            EXPECT_EQ(c.rows(dialog), step.rows) << name;
            EXPECT_EQ(k.stored(c.vorn), step.rows) << name;
            EXPECT_EQ(c.model->atom.get_nselatom(), 0) << name;
            // The label must agree with the list after duplicates too, where the size does not
            // change.
            EXPECT_EQ(c.count(k.label), QString::number(step.rows.size())) << name;
            EXPECT_TRUE(k.flag(c.vorn)) << name;
        }
        EXPECT_TRUE(messages.messages.empty()) << name;
    }
}

// Fewer atoms than the query needs: nothing stored, nothing signalled, the
// selection stays and the counts still show "#".
TEST(SearchQueries, TooFewAtomsDoNothing)
{
    // Each selection is one atom short of the two, three, four and two atoms needed.
    for (const auto& [name, selected] :
         std::vector<std::pair<const char*, std::vector<int>>>{
             {"distance", {3}}, {"angle", {3, 4}}, {"dihedral", {0, 1, 2}}, {"coupling", {4}}}) {
        QueryCase c;
        const Kind& k = kind(name);
        dlgQueryList* dialog = k.open(c);
        // Attached after opening, so only signals from the update are counted.
        Changes changed(dialog);
        c.select(selected);
        k.update(dialog);
        EXPECT_TRUE(k.stored(c.vorn).isEmpty()) << name;
        EXPECT_EQ(changed.count, 0) << name;
        EXPECT_EQ(c.model->atom.get_nselatom(), static_cast<int>(selected.size())) << name;
        EXPECT_EQ(c.count(k.label), "#") << name;
    }
}

// A coupling constant needs two hydrogens: anything else gets the box, is
// not stored, and the selection is gone.
TEST(SearchQueries, CouplingConstantsNeedTwoHydrogens)
{
    // Atoms 0 to 3 are carbons. The carbon is tried in first and in second place, and two carbons
    // together still give a single box.
    for (const std::vector<int>& selected : std::vector<std::vector<int>>{{0, 5}, {5, 0}, {1, 2}}) {
        QueryCase c;
        const Kind& k = kind("coupling");
        dlgQueryList* dialog = k.open(c);
        MessageRecorder messages;
        c.select(selected);
        k.update(dialog);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].title, "Coupling Constant Setup");
        EXPECT_EQ(messages.messages[0].text, "One of the selected atoms is not a hydrogen!");
        EXPECT_EQ(messages.messages[0].buttons, MSG_YES);
        EXPECT_TRUE(c.vorn.pmr_queries.empty());
        EXPECT_FALSE(c.vorn.qpmr);
        EXPECT_EQ(c.model->atom.get_nselatom(), 0);
        EXPECT_EQ(c.count(3), "#");
    }
}

// The current row of the view is also the index of the query removed from the Vorn list, so the
// two must stay in step. Removing the last query of a kind also lowers its flag.
TEST(SearchQueries, DeleteRemovesTheCurrentRow)
{
    QueryCase c;
    c.queries.query_dist();
    dlgQueryDist* dist = c.queries.dist_dialog();
    c.select({7, 3});
    dist->update_dist();
    dist->query_view()->setCurrentRow(0);
    dist->delete_dist();
    EXPECT_TRUE(c.vorn.dist_queries.empty());
    EXPECT_EQ(dist->query_view()->count(), 0);
    // An emptied list shows "0", not "#", because a change has taken place.
    EXPECT_EQ(c.count(0), "0");
    EXPECT_FALSE(c.vorn.qdist);

    c.queries.query_angle();
    dlgQueryAng* ang = c.queries.angle_dialog();
    for (const std::vector<int>& a : std::vector<std::vector<int>>{{0, 1, 2}, {1, 2, 3}, {4, 0, 1}}) {
        c.select(a);
        ang->update_ang();
    }
    // No current row: nothing happens.
    Changes changed(ang);
    ang->query_view()->setCurrentRow(-1);
    ang->delete_ang();
    EXPECT_EQ(c.vorn.ang_queries.size(), 3u);
    EXPECT_EQ(changed.count, 0);
    // Row 1 is "1 2 3", the middle of three. Its neighbours on both sides must survive, which a
    // wrong index would show, and the flag stays up for the two that are left.
    ang->query_view()->setCurrentRow(1);
    ang->delete_ang();
    EXPECT_EQ(c.rows(ang), (QStringList{"0 1 2", "4 0 1"}));
    EXPECT_EQ(stored_rows(c.vorn.ang_queries), (QStringList{"0 1 2", "4 0 1"}));
    EXPECT_EQ(c.count(1), "2");
    EXPECT_TRUE(c.vorn.qang);
}

// The counts show "#" until a query dialog changes something, even over
// lists filled elsewhere, and a dialog opened on such lists shows no rows
// until its own first change; then every count and flag follows its list.
TEST(SearchQueries, CountsAndViewsFollowOnlyTheirOwnChanges)
{
    QueryCase c;
    // Written straight into the Vorn, so no dialog signals a change.
    c.vorn.dist_queries = {{0, 3}, {1, 3}};
    c.vorn.dihed_queries = {{0, 1, 2, 3}};
    c.vorn.qdihed = false;
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(c.count(k), "#");
    c.queries.query_dist();
    dlgQueryDist* dist = c.queries.dist_dialog();
    EXPECT_EQ(dist->query_view()->count(), 0);
    // Opening a dialog does not count as a change.
    EXPECT_EQ(c.count(0), "#");

    // One new coupling between hydrogens 4 and 8 is enough to recount all four lists, giving 2, 0,
    // 1 and 1.
    c.queries.query_pmr();
    c.select({4, 8});
    c.queries.pmr_dialog()->update_pmr();
    EXPECT_EQ((QStringList{c.count(0), c.count(1), c.count(2), c.count(3)}), (QStringList{"2", "0", "1", "1"}));
    EXPECT_TRUE(c.vorn.qdist);
    EXPECT_FALSE(c.vorn.qang);
    // This flag was set to false above although its list held a query; the recount derives it from
    // the list again.
    EXPECT_TRUE(c.vorn.qdihed);
    EXPECT_TRUE(c.vorn.qpmr);
    // The distance view stays empty while its label says 2: a view is refilled by changes in its
    // own dialog only.
    EXPECT_EQ(dist->query_view()->count(), 0);
}

// Each kind's dialog is made once, with the queries dialog as parent.
TEST(SearchQueries, DialogsAreMadeOnceAndKept)
{
    QueryCase c;
    for (const Kind& k : kinds()) {
        dlgQueryList* first = k.open(c);
        // As a child of the queries dialog it is deleted along with it, so nothing here has to
        // delete it.
        EXPECT_EQ(first->parent(), &c.queries) << k.name;
        EXPECT_TRUE(first->isVisible()) << k.name;
        // Hidden by hand, so the last check shows that opening it again also makes it visible.
        first->hide();
        EXPECT_EQ(k.open(c), first) << k.name;
        EXPECT_TRUE(first->isVisible()) << k.name;
    }
}

// A search reports the queries at its end (and renumbers them first under a
// united-atom field), so while it runs the query dialogs change nothing.
TEST(SearchQueries, QueriesStayWhileASearchRuns)
{
    VornJob j;
    j.butane_search(3);
    dlgVornAbort panel(nullptr);
    // The old handler is kept so that it can be put back; the new one refers to the local panel.
    const ProgressHandler before =
        set_progress_handler([&panel](const ProgressReport& r) { return panel.show_progress(r); });
    dlgVornQueries queries(nullptr, &j.job.atom, &j.vorn);
    queries.query_dist();
    dlgQueryDist* dist = queries.dist_dialog();
    // This query is stored before the search starts, which shows that the dialog works and gives
    // the later attempts something to damage.
    j.job.atom.add_selatom(0);
    j.job.atom.add_selatom(3);
    dist->update_dist();

    // Acts once, at the first refresh of the panel inside the search.
    bool tried = false;
    QTimer during;
    // With an interval of 0 the timer fires whenever events are processed, and inside run_vorn()
    // the refresh of the panel is what does that.
    during.setInterval(0);
    QObject::connect(&during, &QTimer::timeout, [&] {
        // Ticks outside the search are ignored, and so are those after the first attempt.
        if (tried || !j.vorn.is_running())
            return;
        tried = true;
        j.job.atom.add_selatom(1);
        j.job.atom.add_selatom(2);
        dist->update_dist();
        // The two atoms are still selected, so the update returned without using them up. The
        // deletion that follows aims at the stored "0 3".
        EXPECT_EQ(j.job.atom.get_nselatom(), 2);
        dist->query_view()->setCurrentRow(0);
        dist->delete_dist();
    });
    during.start();
    {
        MessageRecorder messages;
        j.vorn.run_vorn();
    }
    during.stop();
    // Restored before the assertion below, which can leave the test early while the handler still
    // refers to the panel.
    set_progress_handler(before);
    // Without this, the test would also pass if the timer had never fired during the search.
    ASSERT_TRUE(tried);
    EXPECT_EQ(stored_rows(j.vorn.dist_queries), QStringList{"0 3"});
    EXPECT_EQ(dist->query_view()->count(), 1);
    EXPECT_EQ(queries.count_label(0)->text(), "1");
}
