#ifndef QUARVEX_GETCONFORMERS_H
#define QUARVEX_GETCONFORMERS_H

// Which structures of a conformer file a batch uses: one row per structure,
// "Yes " or "No  " before its name; "Change Use" turns the selected rows
// over. By default every structure is used.

#include <QDialog>
#include <QStringList>
#include <deque>

class QListWidget;
class QPushButton;

class getConformers : public QDialog {
    Q_OBJECT

public:
    // A top-level window: the parent is not used.
    getConformers(QStringList names, QWidget* parent);
    ~getConformers() override;

    bool get_use(int i) const { return use[static_cast<std::size_t>(i)]; }

public slots:
    void remove();

private:
    void fill_list();

    QStringList names;
    QStringList shown;
    std::deque<bool> use;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QPushButton* changeButton;
    QListWidget* list;
};

#endif
