/*
 * Waits for a modal window with a chain of single-shot timers, which fire inside the event loop
 * that the window itself runs. A wait therefore has to be started before the call that opens the
 * window. It carries the generation current at its start; forget_modal_waits raises that number,
 * and older waits stop at their next tick.
 */
#include "tests/support/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {
int& test_generation()
{
    static int generation = 0;
    return generation;
}

void poll_for_modal(const std::function<void(QWidget*)>& act, int tries, int generation)
{
    // tries counts the looks after the first one: tries = 2 looks three times, 10 ms apart, before
    // closing all windows.
    QTimer::singleShot(10, [act, tries, generation] {
        // A wait begun by an earlier test ends with that test.
        if (generation != test_generation())
            return;
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
        else if (tries > 0)
            poll_for_modal(act, tries - 1, generation);
        else
            QApplication::closeAllWindows();
    });
}
}  // namespace

void when_modal(std::function<void(QWidget*)> act, int tries)
{
    poll_for_modal(act, tries, test_generation());
}

void forget_modal_waits()
{
    ++test_generation();
}

bool click_button(QWidget* root, const QString& text)
{
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->text() == text) {
            // The click runs the connected slots, which may delete widgets, so the search ends
            // here without touching b or the list again.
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
