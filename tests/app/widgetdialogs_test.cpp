#include "app/widgetdialogs.h"
#include "model/messages.h"
#include "tests/support/modal.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QApplication>
#include <gtest/gtest.h>

namespace {
// Shows the real widgets while it lives, then brings back what was there.
class WidgetDialogs {
public:
    WidgetDialogs()
        : message(set_message_handler(nullptr)), files(set_file_dialog_handler(nullptr))
    {
        install_widget_dialogs();
    }
    ~WidgetDialogs()
    {
        set_message_handler(message);
        set_file_dialog_handler(files);
    }

private:
    MessageHandler message;
    FileDialogHandler files;
};

void press(const QString& text)
{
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
