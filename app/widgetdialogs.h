#ifndef QUARVEX_WIDGETDIALOGS_H
#define QUARVEX_WIDGETDIALOGS_H

// Installs the real message boxes and file dialogs behind the program's
// message calls.
void install_widget_dialogs();

#endif
