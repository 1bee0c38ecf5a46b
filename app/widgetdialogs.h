#ifndef QUARVEX_WIDGETDIALOGS_H
#define QUARVEX_WIDGETDIALOGS_H

// Installs the real message boxes, file dialogs and structure list behind
// the program's message calls.
void install_widget_dialogs();

#endif
