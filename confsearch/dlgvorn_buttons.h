#ifndef QUARVEX_DLGVORN_BUTTONS_H
#define QUARVEX_DLGVORN_BUTTONS_H

// The button rows of the search's dialogs: "Ok" and "Cancel" centred, or
// "Close" at the right.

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

inline QPushButton* add_close_row(QBoxLayout* top)
{
    auto* row = new QHBoxLayout;
    auto* close = new QPushButton("Close");
    row->addStretch();
    row->addWidget(close);
    top->addLayout(row);
    return close;
}

#endif
