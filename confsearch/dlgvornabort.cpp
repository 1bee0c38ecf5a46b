#include "confsearch/dlgvornabort.h"

#include "confsearch/vorn.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kCaptions[13] = {"Jobname",        "Num Minim",   "Num Found",          "Energy Current",
                                   "Result",         "Energy Minim", "Nsf Low",           "Nsf Found",
                                   "Method",         "Num Duplicates", "Max Num Duplicates", "Last Found",
                                   "Rate"};

QString result_text(int code)
{
    static const char* const texts[] = {"Kept",
                                        "Ident",
                                        "Rej Energy",
                                        "R; Epimer",
                                        "R; Constrained Dist",
                                        "R; Constrained Tor",
                                        "R; Double Bond Isomer",
                                        "R; Numerical Isomer",
                                        "R; Enantiomer",
                                        "R; Hybridization",
                                        "R; Energy too High"};
    return code >= 0 && code <= 10 ? QString(texts[code]) : QString();
}

}  // namespace

dlgVornAbort::dlgVornAbort(QWidget* parent, Vorn* vorn_) : QWidget(parent), vorn(vorn_)
{
    setWindowTitle("Conformational Search Progress");
    auto* grid = new QGridLayout;
    for (int row = 0; row < 13; ++row) {
        grid->addWidget(new QLabel(kCaptions[row], this), row, 0);
        values[row] = new QLabel(kCaptions[row], this);
        grid->addWidget(values[row], row, 1);
    }
    if (vorn)
        values[0]->setText(QString::fromStdString(vorn->job_name));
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
    return row >= 1 && row <= 13 ? values[row - 1]->text() : QString();
}

void dlgVornAbort::update_abort()
{
    if (!vorn)
        return;
    const Vorn& v = *vorn;
    values[0]->setText(QString::fromStdString(v.job_name));
    values[1]->setText(QString::number(v.nminim));
    values[2]->setText(QString::number(v.nfound));
    values[3]->setText(QString::number(v.ecurrent, 'g', 6));
    values[4]->setText(result_text(v.conf_status));
    values[5]->setText(QString::number(v.emin, 'g', 6));
    values[6]->setText(QString::number(v.nsf_low));
    const int low = v.nsf_low - 1;
    values[7]->setText(QString::number(low >= 0 && low < Vorn::MAX_CONF ? v.conf_nfound[low] : 0));
    values[8]->setText(v.move_type == 1 ? "Bonds" : "Cart");
    values[9]->setText(QString::number(v.nduplicate));
    if (vorn->nduplicate > vorn->max_ndup)
        vorn->max_ndup = vorn->nduplicate;
    values[10]->setText(QString::number(v.max_ndup) + "/" + QString::number(v.dup_found));
    values[11]->setText(QString::number(v.last_found));
    const double rate = v.nminim <= 0 ? 0.0 : static_cast<double>(v.nfound) / v.nminim;
    values[12]->setText(QString::number(rate * 100.0, 'g', 6));
    QApplication::processEvents();
}

void dlgVornAbort::stop_job()
{
    if (vorn)
        vorn->set_vorn_abort(99);
}

void dlgVornAbort::process_job()
{
    if (vorn)
        vorn->set_vorn_abort(97);
}
