/*
 * Shows the progress of a running computation and carries the user's wish to end it back to that
 * computation. The computation calls show_progress with its reports; the button slots merely
 * record a press in pressed, and the return value of show_progress delivers it. The slots get
 * their chance to run when a step report processes the pending events.
 */
#include "confsearch/dlgvornabort.h"

#include "confsearch/vorn.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

dlgVornAbort::dlgVornAbort(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(Vorn::progress_title);
    grid = new QGridLayout;
    processButton = new QPushButton("Process Job", this);
    stopButton = new QPushButton("Stop Job", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(processButton);
    buttons->addWidget(stopButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(stopButton, &QPushButton::clicked, this, &dlgVornAbort::stop_job);
    connect(processButton, &QPushButton::clicked, this, &dlgVornAbort::process_job);
}

QString dlgVornAbort::value_text(int row) const
{
    // Rows count from 1 here, while values starts at 0.
    return row >= 1 && row <= static_cast<int>(values.size()) ? values[row - 1]->text() : QString();
}

int dlgVornAbort::show_progress(const ProgressReport& report)
{
    const QString title = QString::fromStdString(report.title);
    const bool begins = report.stage == PROGRESS_START || title != windowTitle();
    if (begins) {
        // Each computation has captions of its own.
        while (QLayoutItem* item = grid->takeAt(0)) {
            // Deleting a layout item does not delete its widget, so the label goes first.
            delete item->widget();
            delete item;
        }
        values.clear();
        setWindowTitle(title);
        processButton->setVisible(report.title == Vorn::progress_title);
        // A press before this computation began is not meant for it.
        pressed = PROGRESS_CONTINUE;
        show();
        raise();
        activateWindow();
    }
    // Captions are set when a row first appears; later reports of the same computation change just
    // the values.
    for (std::size_t row = values.size(); row < report.values.size(); ++row) {
        const int r = static_cast<int>(row);
        grid->addWidget(new QLabel(QString::fromStdString(report.values[row].first), this), r, 0);
        values.push_back(new QLabel(this));
        grid->addWidget(values.back(), r, 1);
    }
    for (std::size_t row = 0; row < report.values.size(); ++row)
        values[row]->setText(QString::fromStdString(report.values[row].second));
    // Comes before the return, so a click handled here is answered by this very call.
    if (report.stage == PROGRESS_STEP)
        QApplication::processEvents();
    // A press is answered once, as a click once set the search's state.
    return std::exchange(pressed, static_cast<int>(PROGRESS_CONTINUE));
}

void dlgVornAbort::stop_job()
{
    pressed = PROGRESS_STOP;
}

void dlgVornAbort::process_job()
{
    pressed = PROGRESS_FINISH;
}
