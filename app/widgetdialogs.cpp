/*
 * Turns requests for messages, files and printing into modal Qt dialogs and converts the answers
 * back. install_widget_dialogs() registers the functions defined here, and choose_in_list_dialog,
 * as handlers. Those defined here open over the active window and block until the user closes the
 * dialog, so they need a running QApplication and the GUI thread.
 */
#include "app/widgetdialogs.h"

#include "io/selectstrdialog.h"
#include "model/messages.h"

#include <QPushButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <vector>

namespace {
// The result has two meanings: with choices it is an index into r.choices, otherwise the value of
// the standard button pressed.
int show_message(const MessageRequest& r)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (r.kind) {
    case MSG_INFORMATION: icon = QMessageBox::Information; break;
    case MSG_WARNING: icon = QMessageBox::Warning; break;
    case MSG_QUESTION: icon = QMessageBox::Question; break;
    case MSG_CRITICAL: icon = QMessageBox::Critical; break;
    }
    // Button values are cast, not mapped, so the request's button constants must have the same
    // numbers as Qt's.
    QMessageBox box(icon, QString::fromStdString(r.title), QString::fromStdString(r.text),
                    QMessageBox::StandardButtons(r.buttons), QApplication::activeWindow());
    if (!r.choices.empty()) {
        std::vector<QAbstractButton*> own;
        // own is still empty only for the first choice, which therefore gets the reject role.
        for (const std::string& text : r.choices)
            own.push_back(box.addButton(QString::fromStdString(text),
                                        own.empty() ? QMessageBox::RejectRole : QMessageBox::ActionRole));
        box.exec();
        auto pressed = std::find(own.begin(), own.end(), box.clickedButton());
        // Of three choices, pressing the last gives 2. A button outside the list, or none, counts
        // as choice 0.
        return pressed == own.end() ? 0 : static_cast<int>(pressed - own.begin());
    }
    if (r.defaultButton != MSG_NOBUTTON)
        box.setDefaultButton(QMessageBox::StandardButton(r.defaultButton));
    return box.exec();
}

FileDialogAnswer show_file_dialog(const FileDialogRequest& r)
{
    QWidget* parent = QApplication::activeWindow();
    QString title = QString::fromStdString(r.title);
    QString dir = QString::fromStdString(r.directory);
    QString filter = QString::fromStdString(r.filter);
    // Goes in as the preselected filter and comes back as the user's pick; a directory request
    // returns it unchanged.
    QString selected = QString::fromStdString(r.selectedFilter);
    // The toolkit's own dialogs, the same on every platform.
    const QFileDialog::Options own = QFileDialog::DontUseNativeDialog;
    QString name;
    switch (r.kind) {
    case FILE_OPEN: name = QFileDialog::getOpenFileName(parent, title, dir, filter, &selected, own); break;
    case FILE_SAVE: name = QFileDialog::getSaveFileName(parent, title, dir, filter, &selected, own); break;
    case FILE_DIRECTORY:
        name = QFileDialog::getExistingDirectory(parent, title, dir, own | QFileDialog::ShowDirsOnly);
        break;
    // Qt does not ask about an existing file here, so that question is left to the caller.
    case FILE_SAVE_UNCONFIRMED:
        name = QFileDialog::getSaveFileName(parent, title, dir, filter, &selected,
                                            own | QFileDialog::DontConfirmOverwrite);
        break;
    }
    // Qt returns an empty name when the user cancels.
    return FileDialogAnswer{name.toStdString(), selected.toStdString()};
}
bool show_print_dialog(QPrinter* printer)
{
    QPrintDialog dialog(printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}
}  // namespace

void install_widget_dialogs()
{
    set_message_handler(show_message);
    set_file_dialog_handler(show_file_dialog);
    set_list_choice_handler(choose_in_list_dialog);
    set_print_dialog_handler(show_print_dialog);
}
