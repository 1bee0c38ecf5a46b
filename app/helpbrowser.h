#ifndef QUARVEX_HELPBROWSER_H
#define QUARVEX_HELPBROWSER_H

// A window of its own showing the HTML help pages of the data directory.
// It deletes itself when closed; every "Help" command opens another.

#include <QWidget>

class QPushButton;
class QTextBrowser;

class HelpBrowser : public QWidget {
    Q_OBJECT

public:
    HelpBrowser(const QString& path, const QString& page, QWidget* parent = nullptr);
    static void showPage(const QString& page);

private slots:
    void updateWindowTitle();

private:
    QTextBrowser* textBrowser;
    QPushButton* homeButton;
    QPushButton* backButton;
    QPushButton* closeButton;
};

#endif
