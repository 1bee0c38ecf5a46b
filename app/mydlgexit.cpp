/*
 * Offers two saves and two ways out. The exit and cancel buttons end the dialog as accepted or
 * rejected, while the save buttons only run their slot and leave it open, so both saves can be
 * made before choosing. Both slots ask Finfo for a file name and write nothing if it comes back
 * empty.
 */
#include "app/mydlgexit.h"

#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/save_text.h"
#include "model/atom.h"
#include "model/messages.h"

#include <QFileInfo>
#include <QPushButton>
#include <QVBoxLayout>
#include <fstream>

MydlgExit::MydlgExit(QWidget* parent, Atom* atom, Finfo* finfo) : QDialog(parent), finfo(finfo), atom(atom)
{
    exitButton = new QPushButton(tr("Exit Program"));
    cancelButton = new QPushButton(tr("Cancel Exit"));
    saveLogButton = new QPushButton(tr("Save Log File"));
    saveStrButton = new QPushButton(tr("Save Structure"));
    auto* layout = new QVBoxLayout(this);
    for (QPushButton* b : {saveStrButton, saveLogButton, exitButton, cancelButton}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them.
        b->setAutoDefault(false);
        layout->addWidget(b);
    }
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveLogButton, &QPushButton::clicked, this, &MydlgExit::write_log);
    connect(saveStrButton, &QPushButton::clicked, this, &MydlgExit::write_str);
}

// The log's folder is removed when the program ends, so a copy that fails is
// reported: the user can still pick another file before leaving.
void MydlgExit::write_log()
{
    int code = -1;
    // The log's filter is kept apart, or the next structure save would offer the log's.
    QString name = finfo->get_writefileName(tr("Save Log File"), {"Log File (*.out)"}, &code, "Save Log Filter");
    if (name.isEmpty())
        return;
    std::ifstream log(finfo->get_qvxOutname(), std::ios::binary);
    // Tested before save_text(), so an unreadable log cannot replace the chosen file with empty
    // text.
    if (finfo->get_qvxOutname().empty() || !log) {
        message_box(MSG_INFORMATION, "Save Log File", "Unable to read the log file; nothing was saved.", MSG_YES);
        return;
    }
    std::string text;
    std::string line;
    while (my_getline(log, line))
        text += line + '\n';
    save_text(QFile::encodeName(name).toStdString(), text, finfo->get_append());
}

void MydlgExit::write_str()
{
    if (atom->get_natom() == 0)
        return;
    QStringList filters;
    // The filters are handed over in this order, which is not numeric.
    for (int type : {1, 2, 5, 3, 4, 8, 6, 7})
        filters << finfo->ftype_to_filter(type);
    int code = -1;
    QString path = finfo->get_writefileName(tr("Save Structure"), filters, &code);
    if (path.isEmpty())
        return;
    // writefile() takes no arguments, so the name, path and type code must be recorded first.
    finfo->set_write_file(QFileInfo(path).fileName(), path, code);
    finfo->writefile();
}
