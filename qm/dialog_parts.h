#ifndef QUARVEX_QM_DIALOG_PARTS_H
#define QUARVEX_QM_DIALOG_PARTS_H

// Pieces the job dialogs share: the centred row of their two buttons, the
// row of labelled boxes (multiplicity, charge, ...) and the lists of choices
// restored from the settings.

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QWidget;

QHBoxLayout* centred_buttons(QPushButton* ok, QPushButton* cancel);

// Each box after its label, left-aligned.
QHBoxLayout* labelled_row(std::initializer_list<std::pair<QString, QWidget*>> boxes);

QComboBox* list_of(const QStringList& items);

// A stored choice outside its list falls back to the first item.
int valid_choice(int index, const QStringList& items);

#endif
