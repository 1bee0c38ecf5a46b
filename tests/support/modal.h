#ifndef QUARVEX_MODAL_H
#define QUARVEX_MODAL_H

// Drives a modal window without blocking the test: act runs on the active
// modal widget once the window's own loop shows it. When none shows up within
// about ten seconds (a loaded test machine can take a while to open one), every
// window is closed, which ends that loop.

#include <functional>

class QCheckBox;
class QString;
class QWidget;

void when_modal(std::function<void(QWidget*)> act, int tries = 1000);

// Ends every wait begun so far, so that a wait whose window never came does
// not act on a window of a later test. Called after each test.
void forget_modal_waits();

// Clicks the push button of this text inside root; false when it has none.
bool click_button(QWidget* root, const QString& text);

// The check box of this text inside root; null when it has none.
QCheckBox* check_box(QWidget* root, const QString& text);

#endif
