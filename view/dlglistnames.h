#ifndef QUARVEX_DLGLISTNAMES_H
#define QUARVEX_DLGLISTNAMES_H

// A modal picker of one name from a list: "Accept" ends it accepted, "Cancel"
// closes it. The selected row is the choice, -1 while none is selected. The
// colour and finish pickers are this dialog under their own names.

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

class dlgListNames : public QDialog {
    Q_OBJECT

public:
    dlgListNames(QWidget* parent, const std::vector<std::string>& names);
    ~dlgListNames() override;

    QPushButton* accept_button;
    QPushButton* cancel_button;
    QListWidget* list_widget;

protected:
    int selected;
};

#endif
