#include "tests/support/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

void when_modal(std::function<void(QWidget*)> act, int tries)
{
    QTimer::singleShot(10, [act, tries] {
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
        else if (tries > 0)
            when_modal(act, tries - 1);
        else
            QApplication::closeAllWindows();
    });
}

bool click_button(QWidget* root, const QString& text)
{
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->text() == text) {
            b->click();
            return true;
        }
    return false;
}

QCheckBox* check_box(QWidget* root, const QString& text)
{
    for (QCheckBox* c : root->findChildren<QCheckBox*>())
        if (c->text() == text)
            return c;
    return nullptr;
}
