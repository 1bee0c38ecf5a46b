/*
 * Drives the real message box and list window through message_choice and list_choice and checks
 * the number each call returns. A test first creates the guard that installs the widget handlers,
 * then registers a when_modal callback, and only then makes the call that opens the dialog. The
 * callback must come first because the answer is given from inside it, while the call has yet to
 * return.
 */
#include "app/widgetdialogs.h"
#include "io/selectstrdialog.h"
#include "model/messages.h"
#include "tests/support/modal.h"

#include <QAbstractButton>
#include <QListView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QApplication>
#include <gtest/gtest.h>

namespace {
// Shows the real widgets while it lives, then brings back what was there.
class WidgetDialogs {
public:
    // Each setter returns the handler it replaces, so passing nullptr both clears the slot and
    // yields the value to restore. This must happen before the install in the body, or the widget
    // handlers themselves would be saved.
    WidgetDialogs()
        : message(set_message_handler(nullptr)), files(set_file_dialog_handler(nullptr)),
          lists(set_list_choice_handler(nullptr))
    {
        install_widget_dialogs();
    }
    ~WidgetDialogs()
    {
        set_message_handler(message);
        set_file_dialog_handler(files);
        set_list_choice_handler(lists);
    }

private:
    MessageHandler message;
    FileDialogHandler files;
    ListChoiceHandler lists;
};

void press(const QString& text)
{
    // Captures the text by value, since the callback runs after press has returned.
    when_modal([text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == text)
                b->click();
        }
    });
}
}  // namespace

TEST(WidgetDialogs, OwnButtonsAnswerWithTheIndexOfTheButtonPressed)
{
    WidgetDialogs widgets;
    const std::vector<std::string> choices{"Cancel", "Overwrite", "Append"};
    const char* text = "The file exists. Do you want to overwrite or append?";
    for (int k = 0; k < 3; ++k) {
        press(QString::fromStdString(choices[k]));
        EXPECT_EQ(message_choice(MSG_QUESTION, "", text, choices), k);
    }
}

TEST(WidgetDialogs, EscapePressesTheFirstOwnButton)
{
    WidgetDialogs widgets;
    when_modal([](QWidget* modal) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(modal, &escape);
    });
    EXPECT_EQ(message_choice(MSG_QUESTION, "", "Which?", {"Cancel", "Overwrite", "Append"}), 0);
}

// The window offers the structures of a file in its list.
TEST(WidgetDialogs, ListChoiceShowsTheStructureList)
{
    WidgetDialogs widgets;
    when_modal([](QWidget* modal) {
        auto* dialog = qobject_cast<SelectStrDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Select Structure");
        QListView* view = dialog->list();
        ASSERT_EQ(view->model()->rowCount(), 3);
        EXPECT_EQ(view->model()->index(2, 0).data().toString(), "ethanol");
        view->setCurrentIndex(view->model()->index(1, 0));
        dialog->accept();
    });
    // Rows count from 0 but the answer counts from 1: benzene, row 1, gives 2.
    EXPECT_EQ(list_choice({"Select Structure", {"water", "benzene", "ethanol"}}), 2);
}
