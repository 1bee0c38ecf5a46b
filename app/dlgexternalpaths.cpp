/*
 * Shows the Mopac and Gaussian paths of a shared extPaths object and replaces them through a file
 * dialog. Each Edit button runs a slot that asks for a file, then updates the line edit and
 * extPaths together, so Close has nothing left to apply. The object is borrowed and must outlive
 * the dialog.
 */
#include "app/dlgexternalpaths.h"

#include "app/extpaths.h"
#include "model/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// The file dialog starts from the path saved at the last exit.
QString choose_path(const char* key, const char* title, const char* filter)
{
    // These names must match the ones MainWindow saves its settings under; with others the lookup
    // would open a different store and find no path.
    QSettings settings("TalvenWorks", "Quarvex10");
    // A key that was never saved gives an empty string, so the request then carries no starting
    // path.
    FileDialogRequest request{FILE_OPEN, title, settings.value(key).toString().toStdString(), filter, ""};
    return QString::fromStdString(file_dialog(request).fileName);
}

}  // namespace

dlgExternalPaths::dlgExternalPaths(QWidget* parent, extPaths* paths)
    : QDialog(parent),
      paths(paths),
      closeButton(new QPushButton(tr("Close"))),
      mopacEdit(new QLineEdit),
      gaussianEdit(new QLineEdit),
      mopacButton(new QPushButton(tr("Edit Mopac"))),
      gaussianButton(new QPushButton(tr("Edit Gaussian")))
{
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Mopac Path")), 0, 0);
    grid->addWidget(mopacEdit, 0, 1);
    grid->addWidget(mopacButton, 0, 2);
    grid->addWidget(new QLabel(tr("Gaussian Path")), 1, 0);
    grid->addWidget(gaussianEdit, 1, 1);
    grid->addWidget(gaussianButton, 1, 2);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(closeButton);
    row->addStretch();
    auto* layout = new QVBoxLayout;
    layout->addLayout(grid);
    layout->addLayout(row);
    setLayout(layout);

    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(mopacButton, &QPushButton::clicked, this, &dlgExternalPaths::update_mopac_path);
    connect(gaussianButton, &QPushButton::clicked, this, &dlgExternalPaths::update_gaussian_path);

    mopacEdit->setText(paths->get_mopacPath());
    gaussianEdit->setText(paths->get_gaussianPath());
}

void dlgExternalPaths::update_mopac_path()
{
    const QString file = choose_path("mopacPath", "Mopac Executable File", "Mopac Executable (*.exe)");
    // An empty name means there is nothing to store; returning here keeps the former path shown
    // and held.
    if (file.isEmpty())
        return;
    mopacEdit->setText(file);
    paths->set_mopacPath(file);
}

void dlgExternalPaths::update_gaussian_path()
{
    const QString file = choose_path("gaussianPath", "Gaussian Executable File", "Gaussian Folder (g09)");
    if (file.isEmpty())
        return;
    gaussianEdit->setText(file);
    paths->set_gaussianPath(file);
}
