#ifndef QUARVEX_DLGVORN_BUTTONS_H
#define QUARVEX_DLGVORN_BUTTONS_H

// The button rows of the search's dialogs: two centred ("Ok" and "Cancel"
// for the list dialogs), or "Close" at the right.

#include <QBoxLayout>
#include <QPushButton>
#include <utility>

inline std::pair<QPushButton*, QPushButton*> add_centred_pair(QBoxLayout* top, const QString& first,
                                                              const QString& second)
{
    auto* row = new QHBoxLayout;
    auto* a = new QPushButton(first);
    auto* b = new QPushButton(second);
    row->addStretch();
    row->addWidget(a);
    row->addWidget(b);
    row->addStretch();
    top->addLayout(row);
    return {a, b};
}

inline std::pair<QPushButton*, QPushButton*> add_ok_cancel_row(QBoxLayout* top)
{
    return add_centred_pair(top, "Ok", "Cancel");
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
