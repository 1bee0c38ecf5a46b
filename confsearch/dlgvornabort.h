#ifndef QUARVEX_DLGVORNABORT_H
#define QUARVEX_DLGVORNABORT_H

// The progress panel of a running conformer search: thirteen values of the
// search and the two ways of ending it early. Its refresh is also where the
// window handles its events while a search runs.

#include <QWidget>

class QLabel;
class QPushButton;
class Vorn;

class dlgVornAbort : public QWidget {
    Q_OBJECT

public:
    dlgVornAbort(QWidget* parent, Vorn* vorn);
    void update_abort();
    // Called when a search stops; nothing is left to do then.
    void end_abort() {}

    // The value label of row 1 to 13, for the tests.
    QString value_text(int row) const;

signals:
    void updateScreen();

public slots:
    void stop_job();
    void process_job();

private:
    Vorn* vorn;
    QLabel* values[13];
    QPushButton* stopButton;
    QPushButton* processButton;
};

#endif
