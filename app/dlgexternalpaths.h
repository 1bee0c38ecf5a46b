#ifndef QUARVEX_DLGEXTERNALPATHS_H
#define QUARVEX_DLGEXTERNALPATHS_H

// Shows the paths of the external programs and changes them through file
// dialogs; the line edits only show, typed text is never read back.

#include <QDialog>

class QLineEdit;
class QPushButton;
class extPaths;

class dlgExternalPaths : public QDialog {
    Q_OBJECT

public:
    dlgExternalPaths(QWidget* parent, extPaths* paths);

public slots:
    void update_mopac_path();
    void update_gaussian_path();

private:
    extPaths* paths;
    QPushButton* closeButton;
    QLineEdit* mopacEdit;
    QLineEdit* gaussianEdit;
    QPushButton* mopacButton;
    QPushButton* gaussianButton;
};

#endif
