#ifndef QUARVEX_DLGVORNABORT_H
#define QUARVEX_DLGVORNABORT_H

// The progress panel of a running conformer search: the values of the
// search's progress reports and the two ways of ending it early. Showing a
// report is also where the window handles its events while a search runs.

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
    // Shows a report of the search (others are answered with continue) and
    // answers once with a button pressed since the search started.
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
