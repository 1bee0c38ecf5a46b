/*
 * Checks the view's starting state, what it takes from and writes to QSettings, and which values
 * its two reset calls restore. Tests that need stored values write them through Store to an INI
 * file in a temporary directory and hand the same QSettings to the view. Reading is not a plain
 * copy: the stored label style is dropped, sticks come on when no other line style is set, and a
 * short colour list is filled up with defaults. Results are read through getters, a rendered frame
 * or a second QSettings on the file.
 */
#include "model/atom.h"
#include "tests/view/view_harness.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The order of the members matters: settings builds its path from dir, so dir must be constructed
// first. Destruction runs in reverse, so settings writes its pending changes while the directory
// still exists.
struct Store {
    QTemporaryDir dir;
    QSettings settings{dir.path() + "/view.ini", QSettings::IniFormat};
};
}  // namespace

TEST(ViewSettings, FreshViewStartsWithSticksOnBlack)
{
    ViewHarness h(formaldehyde_atoms());
    // A second view is built directly on the harness's model, so the values below come from the
    // constructor and not from anything done to h.view. Declared after h, it is destroyed while
    // the model is still alive.
    GLWidget view(nullptr, &h.model->atom, &h.model->parameters, nullptr, nullptr,
                  &h.model->forcefield);
    EXPECT_TRUE(view.get_stickStyle());
    EXPECT_FALSE(view.get_tubeStyle() || view.get_bsStyle() || view.get_cpkStyle());
    EXPECT_EQ(view.get_XRange(), 800);
    EXPECT_EQ(view.get_YRange(), 600);
    EXPECT_EQ(view.get_screenScale(), 1.0);
    // The window can be narrowed well below the size it first opens at.
    EXPECT_EQ(view.sizeHint(), QSize(800, 600));
    EXPECT_EQ(view.minimumSize(), QSize(200, 200));
    EXPECT_EQ(view.windowTitle(), "Quarvex Graphics");
    EXPECT_FALSE(view.autoFillBackground());
    const QGLFormat format = view.format();
    EXPECT_TRUE(format.doubleBuffer());
    EXPECT_TRUE(format.depth());
    // Multisampling would blend colours at edges.
    EXPECT_FALSE(format.sampleBuffers());
    double r, g, b;
    view.get_backColor(&r, &g, &b);
    EXPECT_EQ(r + g + b, 0.0);
}

TEST(ViewSettings, StartsWithoutLabelsAndWithALineStyle)
{
    struct Case {
        bool sticks, tubes, bs, cpk;
        bool wantSticks;
    };
    // The rows all store sticks as off. Space filling alone, or no style at all, still brings
    // sticks on; tubes or bs leave them off.
    const Case cases[] = {{false, false, false, true, true},
                          {false, true, false, false, false},
                          {false, false, true, false, false},
                          {false, false, false, false, true}};
    for (const Case& c : cases) {
        Store store;
        store.settings.setValue("labelStyle", 5);
        store.settings.setValue("stickStyle", c.sticks);
        store.settings.setValue("tubeStyle", c.tubes);
        store.settings.setValue("bsStyle", c.bs);
        store.settings.setValue("cpkStyle", c.cpk);
        ViewHarness h(formaldehyde_atoms());
        h.view->readSettings(store.settings);
        EXPECT_EQ(h.view->get_labelStyle(), 0);
        EXPECT_EQ(h.view->get_stickStyle(), c.wantSticks);
        EXPECT_EQ(h.view->get_tubeStyle(), c.tubes);
        EXPECT_EQ(h.view->get_bsStyle(), c.bs);
        EXPECT_EQ(h.view->get_cpkStyle(), c.cpk);
    }
}

TEST(ViewSettings, ShortColourArrayIsWrittenBackWhole)
{
    Store store;
    store.settings.beginWriteArray("atomColors");
    for (int i = 0; i < 10; ++i) {
        store.settings.setArrayIndex(i);
        store.settings.setValue("QColor", QColor(i, 2 * i, 3 * i));
    }
    // The array must be closed before "background" is stored, or that key would land inside the
    // atomColors group.
    store.settings.endArray();
    store.settings.setValue("background", QColor(40, 50, 60));
    ViewHarness h(formaldehyde_atoms());
    h.view->readSettings(store.settings);
    // Index 9 is the last stored entry, (9, 18, 27); index 10 is the first one missing and takes
    // the default.
    EXPECT_EQ(GLWidget::atom_qcolor(h.model->atom, 9), QColor(9, 18, 27));
    EXPECT_EQ(GLWidget::atom_qcolor(h.model->atom, 10), GLWidget::get_default_atom_color(10));
    EXPECT_EQ(h.view->get_background(), QColor(40, 50, 60));
    // The background shows in the next frame.
    EXPECT_EQ(h.frame().pixelColor(1, 1), QColor(40, 50, 60));

    h.view->set_tubeStyle(true);
    h.view->writeSettings(store.settings);
    // Flushes pending values to the file before a second object opens it by name.
    store.settings.sync();
    QSettings reread(store.settings.fileName(), QSettings::IniFormat);
    EXPECT_EQ(reread.beginReadArray("atomColors"), 104);
    reread.setArrayIndex(9);
    EXPECT_EQ(reread.value("QColor").value<QColor>(), QColor(9, 18, 27));
    // Entry 20 was not in the short array, so finding it here shows that defaults are written out
    // too.
    reread.setArrayIndex(20);
    EXPECT_EQ(reread.value("QColor").value<QColor>(), GLWidget::get_default_atom_color(20));
    reread.endArray();
    EXPECT_TRUE(reread.value("tubeStyle").toBool());
    EXPECT_EQ(reread.value("background").value<QColor>(), QColor(40, 50, 60));
}

TEST(ViewSettings, ResetsKeepWhatTheyDoNotOwn)
{
    ViewHarness h(formaldehyde_atoms());
    h.view->set_screenScale(0.6);
    h.view->set_tubeStyle(true);
    h.view->set_rg_stereo(1);
    h.view->glwidget_reset();
    EXPECT_EQ(h.view->get_screenScale(), 1.0);
    EXPECT_TRUE(h.view->get_tubeStyle());
    // The first reset put the scale back to 1.0, so it needs a different value again to show that
    // reset_flags() leaves it alone.
    h.view->set_screenScale(0.6);
    h.view->reset_flags();
    EXPECT_FALSE(h.view->get_tubeStyle());
    EXPECT_TRUE(h.view->get_stickStyle());
    EXPECT_EQ(h.view->get_rg_stereo(), 0);
    EXPECT_FLOAT_EQ(h.view->get_screenScale(), 0.6);
}
