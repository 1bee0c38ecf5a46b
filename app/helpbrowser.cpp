/*
 * Shows help pages in a window that lives on its own. showPage makes one on the data directory,
 * and the buttons drive the text browser directly.
 */
#include "app/helpbrowser.h"

#include "model/datadir.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpBrowser::HelpBrowser(const QString& path, const QString& page, QWidget* parent) : QWidget(parent)
{
    // showPage keeps no pointer, so closing must free the window, which therefore has to come from
    // new.
    setAttribute(Qt::WA_DeleteOnClose);
    textBrowser = new QTextBrowser;
    homeButton = new QPushButton(tr("Home"));
    backButton = new QPushButton(tr("Back"));
    closeButton = new QPushButton(tr("Close"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(homeButton);
    buttons->addWidget(backButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(textBrowser);

    connect(homeButton, &QPushButton::clicked, textBrowser, &QTextBrowser::home);
    connect(backButton, &QPushButton::clicked, textBrowser, &QTextBrowser::backward);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Connected before the first setSource, so that the opening page sets the title too.
    connect(textBrowser, &QTextBrowser::sourceChanged, this, &HelpBrowser::updateWindowTitle);

    // A relative page name is looked up in these folders, so they must be set before the source.
    textBrowser->setSearchPaths({path, ":/images"});
    textBrowser->setSource(QUrl(page));
}

void HelpBrowser::updateWindowTitle()
{
    setWindowTitle(tr("Help: %1").arg(textBrowser->documentTitle()));
}

void HelpBrowser::showPage(const QString& page)
{
    auto* browser = new HelpBrowser(QString::fromStdString(data_directory()), page);
    browser->resize(500, 400);
    browser->show();
}
