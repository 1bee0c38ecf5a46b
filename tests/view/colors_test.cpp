/*
 * Checks the palette and element colours, the choice of a background, and the dialog that changes
 * element colours. ScriptedChooser stands in for the colour question, so that no real dialog opens
 * and the colour offered at first can be examined. A chosen colour is then followed to where it
 * ends up: the view's getters, a drawn pixel, the stored settings or the swatch button.
 */
#include "model/atom.h"
#include "tests/support/modal.h"
#include "tests/view/view_harness.h"
#include "view/atomcolordlg.h"
#include "view/colorchooser.h"

#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Answers every colour question with one colour while it lives.
struct ScriptedChooser {
    explicit ScriptedChooser(QColor answer)
    {
        // The installed function holds a pointer to this object, so the object must stay where it
        // is while it is in use. The destructor takes the function out again before the pointer
        // becomes stale.
        set_color_chooser([this, answer](const QColor& initial, QWidget*) {
            asked.push_back(initial);
            return answer;
        });
    }
    ~ScriptedChooser() { set_color_chooser(nullptr); }
    std::vector<QColor> asked;
};
}  // namespace

TEST(Colors, PaletteOutsideTheTableIsWhite)
{
    struct Case {
        int index;
        double r, g, b;
    };
    // -1 and 12 lie just beyond the two ends of the palette; both must give white without reading
    // outside the table.
    const Case cases[] = {{-1, 1, 1, 1}, {12, 1, 1, 1}, {0, 0, 0, 0}, {4, 1, 0, 0}, {9, 0.63, 0.13, 0.94}};
    for (const Case& c : cases) {
        double r, g, b;
        GLWidget::get_icolor(c.index, &r, &g, &b);
        EXPECT_EQ(r, c.r) << c.index;
        EXPECT_EQ(g, c.g) << c.index;
        EXPECT_EQ(b, c.b) << c.index;
    }
    EXPECT_EQ(GLWidget::get_default_atom_color(0), QColor::fromRgbF(0.9, 0.9, 0.9));
    EXPECT_EQ(GLWidget::get_default_atom_color(25), QColor::fromRgbF(0.5, 0.2, 0.5));
    EXPECT_EQ(GLWidget::get_default_atom_color(51), QColor::fromRgbF(0.5, 0.5, 0.5));
    EXPECT_EQ(GLWidget::get_default_atom_color(104), QColor(255, 255, 255));
}

TEST(Colors, ChosenBackgroundIsKeptAndSaved)
{
    ViewHarness h(formaldehyde_atoms());
    {
        ScriptedChooser chooser(QColor(255, 128, 0));
        h.view->chooseBackgroundColor();
        ASSERT_EQ(chooser.asked.size(), 1u);
        EXPECT_EQ(chooser.asked[0], QColor(0, 0, 0));
    }
    double r, g, b;
    h.view->get_backColor(&r, &g, &b);
    EXPECT_EQ(r, 1.0);
    EXPECT_EQ(g, 128 / 255.0);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(h.frame().pixelColor(3, 3), QColor(255, 128, 0));
    {
        // An invalid QColor is what a cancelled question returns. The background chosen before
        // must survive it.
        ScriptedChooser cancelled{QColor()};
        h.view->chooseBackgroundColor();
    }
    EXPECT_EQ(h.view->get_background(), QColor(255, 128, 0));
    QTemporaryDir dir;
    // An ini file in a temporary folder keeps the test away from the user's own settings.
    QSettings store(dir.path() + "/view.ini", QSettings::IniFormat);
    h.view->writeSettings(store);
    EXPECT_EQ(store.value("background").value<QColor>(), QColor(255, 128, 0));
}

TEST(AtomColors, SwatchNewColourAndDefaults)
{
    ViewHarness h(formaldehyde_atoms());
    AtomColorDlg dialog(h.view.get(), &h.model->atom);
    // Nothing chosen yet: nothing happens.
    dialog.update_color();
    EXPECT_TRUE(dialog.current_color_button()->styleSheet().isEmpty());

    // Rows count from 0 and elements from 1, so row 7 is oxygen, element 8, and row 5 further down
    // is carbon, element 6.
    dialog.element_list()->setCurrentIndex(dialog.element_list()->model()->index(7, 0));
    EXPECT_EQ(dialog.element_list()->currentIndex().data().toString(), "O");
    dialog.update_color();
    EXPECT_EQ(dialog.current_color_button()->styleSheet(), "background-color: rgb(255,0,0)");

    dialog.element_list()->setCurrentIndex(dialog.element_list()->model()->index(5, 0));
    {
        ScriptedChooser chooser(QColor(0, 255, 0));
        dialog.get_new_color();
        ASSERT_EQ(chooser.asked.size(), 1u);
        // The question must start from carbon's present colour, here still its default grey.
        EXPECT_EQ(chooser.asked[0], QColor::fromRgbF(0.4, 0.4, 0.4));
    }
    EXPECT_EQ(GLWidget::atom_qcolor(h.model->atom, 5), QColor(0, 255, 0));
    dialog.update_color();
    EXPECT_EQ(dialog.current_color_button()->styleSheet(), "background-color: rgb(0,255,0)");

    dialog.set_defaults();
    double r, g, b;
    h.model->atom.get_atom_colorF(5, &r, &g, &b);
    EXPECT_NEAR(r, 0.4, 1e-6);
    EXPECT_NEAR(g, 0.4, 1e-6);
}

TEST(AtomColors, DialogRunsModallyAndCloses)
{
    ViewHarness h(formaldehyde_atoms());
    QStringList buttons;
    // Set up before the dialog opens, because choose_atom_colors returns only after it has closed.
    // The texts are gathered in a first pass, before the click that ends the dialog.
    when_modal([&buttons](QWidget* modal) {
        for (QPushButton* b : modal->findChildren<QPushButton*>())
            buttons << b->text();
        for (QPushButton* b : modal->findChildren<QPushButton*>())
            if (b->text() == "CLose")
                b->click();
    });
    EXPECT_EQ(h.view->choose_atom_colors(), 0);
    EXPECT_TRUE(buttons.contains("CLose"));
    EXPECT_TRUE(buttons.contains("Set Default Colors"));
    // The dialog must not stay behind as a child of the view, or they would pile up with each
    // call.
    EXPECT_TRUE(h.view->findChildren<AtomColorDlg*>().isEmpty());
}
