/*
 * Supplies colours to the view: palette entries and free colours go straight to OpenGL, while the
 * element table fills the atom model's colour entries and answers queries for a default. Those
 * entries count from 0, so entry k stands for atomic number k + 1. The background is held twice,
 * as the three doubles in backColor that drawing reads and as the QColor in background, and
 * restore_background sets both. The background dialog starts from backColor and hands its answer
 * to restore_background.
 */
#include "model/atom.h"
#include "view/atomcolordlg.h"
#include "view/colorchooser.h"
#include "view/glwidget.h"

namespace {
constexpr int NCOLORS = 104;

// Callers name these colours by position, so reordering the rows recolours what they draw: index 5
// is yellow, (1, 1, 0).
const double paletteColors[12][3] = {
    {0, 0, 0},       {0, 0, 1},         {0, 1, 0},    {0, 1, 1},
    {1, 0, 0},       {1, 1, 0},         {1, 0, 1},    {0.5, 0.5, 0.5},
    {0.65, 0.16, 0.16}, {0.63, 0.13, 0.94}, {1, 0.63, 0.65}, {1, 1, 1},
};

// Both ends belong to the range; a single element has first equal to last.
struct ElementColor {
    int first;  // atomic numbers first to last share the colour
    int last;
    double r, g, b;
};

// Every element not listed is grey (0.5, 0.5, 0.5).
const ElementColor def_colors[] = {
    {1, 1, 0.9, 0.9, 0.9},      {3, 3, 0.8, 0.8, 0.9},     {5, 5, 0, 1, 0},
    {6, 6, 0.4, 0.4, 0.4},      {7, 7, 0, 0, 1},           {8, 8, 1, 0, 0},
    {9, 9, 1, 0, 1},            {11, 11, 0.8, 0.7, 0.7},   {13, 13, 0, 0.5, 0},
    {14, 14, 0.8, 0.8, 0},      {15, 15, 1, 0.63, 0.65},   {16, 16, 1, 1, 0},
    {17, 17, 0, 1, 0},          {19, 19, 0.9, 0.9, 0},     {21, 30, 0.5, 0.2, 0.5},
    {31, 33, 0.5, 0.8, 0.5},    {34, 34, 1, 0.8, 0},       {35, 35, 0.65, 0.16, 0.16},
    {36, 40, 0.5, 0.8, 0.5},    {41, 41, 0.9, 0.5, 0.5},   {42, 48, 0.8, 0.5, 0.5},
    {49, 49, 0.9, 0.6, 0.6},    {50, 50, 0, 0.9, 0.9},     {53, 53, 0.63, 0.13, 0.94},
};

// Entry k belongs to atomic number k + 1.
void default_color(int k, double* r, double* g, double* b)
{
    *r = *g = *b = 0.5;
    // The ranges do not overlap, so the search can run on after a match: k = 25 is atomic number
    // 26, which falls in 21 to 30 and gives (0.5, 0.2, 0.5).
    for (const ElementColor& e : def_colors) {
        if (k + 1 >= e.first && k + 1 <= e.last) {
            *r = e.r;
            *g = e.g;
            *b = e.b;
        }
    }
}
}  // namespace

void GLWidget::get_icolor(int index, double* r, double* g, double* b)
{
    // An index outside the 12 rows gives white instead of reading past the table.
    if (index < 0 || index > 11) {
        *r = *g = *b = 1.0;
        return;
    }
    *r = paletteColors[index][0];
    *g = paletteColors[index][1];
    *b = paletteColors[index][2];
}

void GLWidget::set_color(int index)
{
    double r, g, b;
    get_icolor(index, &r, &g, &b);
    glColor3f(static_cast<GLfloat>(r), static_cast<GLfloat>(g), static_cast<GLfloat>(b));
}

void GLWidget::set_colorF(double r, double g, double b)
{
    glColor3f(static_cast<GLfloat>(r), static_cast<GLfloat>(g), static_cast<GLfloat>(b));
}

void GLWidget::set_default_atom_colors()
{
    for (int k = 0; k < NCOLORS; ++k) {
        double r, g, b;
        default_color(k, &r, &g, &b);
        atom->set_atom_color(k, r, g, b);
    }
}

QColor GLWidget::get_default_atom_color(int k)
{
    if (k < 0 || k >= NCOLORS)
        return QColor(255, 255, 255);
    double r, g, b;
    default_color(k, &r, &g, &b);
    return QColor::fromRgbF(r, g, b, 1.0);
}

QColor GLWidget::atom_qcolor(const Atom& atom, int k)
{
    // The three values are read only when a colour was chosen; otherwise the result is an invalid
    // QColor, which a caller can tell from black with isValid().
    double r, g, b;
    return atom.get_atom_color_chosen(k, &r, &g, &b) ? QColor::fromRgbF(r, g, b, 1.0) : QColor();
}

void GLWidget::get_backColor(double* r, double* g, double* b) const
{
    *r = backColor[0];
    *g = backColor[1];
    *b = backColor[2];
}

void GLWidget::restore_background(QColor c)
{
    // Channels from 0 to 255 become fractions: 51 is stored as 0.2.
    backColor[0] = c.red() / 255.0;
    backColor[1] = c.green() / 255.0;
    backColor[2] = c.blue() / 255.0;
    // Without a context the frame sets the clear colour when it can draw.
    if (context() && context()->isValid()) {
        // glClearColor acts on the current context, so this view's has to be made current first.
        makeCurrent();
        glClearColor(static_cast<GLfloat>(backColor[0]), static_cast<GLfloat>(backColor[1]),
                     static_cast<GLfloat>(backColor[2]), 1.0f);
    }
    background = c;
}

void GLWidget::chooseBackgroundColor()
{
    const QColor chosen =
        choose_color(QColor::fromRgbF(backColor[0], backColor[1], backColor[2], 1.0), this);
    // An invalid colour leaves the background as it was.
    if (chosen.isValid())
        restore_background(chosen);
}

int GLWidget::choose_atom_colors()
{
    auto* dialog = new AtomColorDlg(this, atom);
    // The dialog frees itself once closed, so the pointer must not be used after exec() returns.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog->exec();
}
