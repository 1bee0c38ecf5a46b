#ifndef QUARVEX_DLGBATCHOPTIONS_H
#define QUARVEX_DLGBATCHOPTIONS_H

// The five options of the batch job. Each check box flips its option in the
// driver at the click, so "Cancel" keeps what was clicked; "Accept" ends the
// dialog accepted and the caller then runs the batch.

#include <QDialog>

class Compute;

class dlgBatchOptions : public QDialog {
    Q_OBJECT

public:
    dlgBatchOptions(QWidget* parent, Compute* compute);

public slots:
    void set_min();
    void set_had();
    void set_surf();
    void set_format();
    void set_file();

private:
    Compute* compute;
};

#endif
