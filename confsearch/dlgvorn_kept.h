#ifndef QUARVEX_DLGVORN_KEPT_H
#define QUARVEX_DLGVORN_KEPT_H

// The modeless search dialogs made on first use and kept, so that they show
// their earlier state again: made with their opener as parent, then brought
// to the front. True when the dialog was made by this call.

#include <QWidget>

class Atom;
class Vorn;

template <class Dialog>
bool show_kept(Dialog*& dialog, QWidget* opener, Atom* atom, Vorn* vorn)
{
    const bool made = !dialog;
    if (made)
        dialog = new Dialog(opener, atom, vorn);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return made;
}

#endif
