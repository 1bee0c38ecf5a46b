#ifndef QUARVEX_DLGVORNABORT_H
#define QUARVEX_DLGVORNABORT_H

// The window's progress panel of a long computation (a conformer search, a
// double strand's build, a scan or the dihedral driver): the values of its
// progress reports and the ways of ending it early, Stop Job for every one
// and Process Job for a search. Showing a report is also where the window
// handles its events while the computation runs.

#include "model/messages.h"

#include <QWidget>
#include <vector>

class QGridLayout;
class QLabel;
class QPushButton;

class dlgVornAbort : public QWidget {
    Q_OBJECT

public:
    explicit dlgVornAbort(QWidget* parent);
    // Shows a report under its title and answers once with a button pressed
    // since the computation started: a start, or a report under another
    // title, begins a computation.
    int show_progress(const ProgressReport& report);

    // The value label of row 1 to 13, for the tests; empty before a report.
    QString value_text(int row) const;

public slots:
    void stop_job();
    void process_job();

private:
    QGridLayout* grid;
    std::vector<QLabel*> values;
    QPushButton* stopButton;
    QPushButton* processButton;
    int pressed = PROGRESS_CONTINUE;
};

#endif
