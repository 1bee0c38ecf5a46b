#ifndef QUARVEX_QM_DIALOG_PARTS_H
#define QUARVEX_QM_DIALOG_PARTS_H

// Pieces the job dialogs share: the centred row of their two buttons and
// the lists of choices restored from the settings.

#include <QStringList>

class QComboBox;
class QHBoxLayout;
class QPushButton;

QHBoxLayout* centred_buttons(QPushButton* ok, QPushButton* cancel);

QComboBox* list_of(const QStringList& items);

// A stored choice outside its list falls back to the first item.
int valid_choice(int index, const QStringList& items);

#endif
