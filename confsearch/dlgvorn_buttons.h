#ifndef QUARVEX_DLGVORN_BUTTONS_H
#define QUARVEX_DLGVORN_BUTTONS_H

// The "Ok" and "Cancel" row of the search's list dialogs, centred.

#include <QBoxLayout>
#include <QPushButton>
#include <utility>

inline std::pair<QPushButton*, QPushButton*> add_ok_cancel_row(QBoxLayout* top)
{
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton("Ok");
    auto* cancel = new QPushButton("Cancel");
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch();
    top->addLayout(row);
    return {ok, cancel};
}

#endif
