// Atom labels: which atoms the label selection picks, the text of one label
// and where it goes, and the marker sphere that several overlays put on an
// atom.

#include "model/atom.h"
#include "view/glwidget.h"

#include <QFont>
#include <algorithm>

namespace {
// Counting starts at 1, so a style of 0 draws nothing. label_atom accepts the range from SYMBOL to
// MOLECULE, so a new kind belongs between these two and needs its own case in label_text.
enum LabelKind {
    SYMBOL = 1,
    INDEX,
    NUMBER,
    TYPE,
    MMX_TYPE,
    MM3_TYPE,
    MMFF_TYPE,
    OPLS_TYPE,
    UA_TYPE,
    CHARGE,
    MOLECULE
};

// labelSelect is compared with these values, so their order matters: 0 takes every atom and 4 goes
// by index.
enum SelectionCode { ALL, BY_SYMBOL, BY_TYPE, BY_ATOMIC_NUMBER, BY_INDEX, EVERY_10TH, EVERY_100TH };

template <class T>
bool among(const std::vector<T>& list, const T& v)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}
}  // namespace

// Atoms are visited in index order, so the result is ascending and free of duplicates even when a
// selection list repeats an entry. An empty list or an unknown code picks nothing.
std::vector<int> GLWidget::labelled_atoms() const
{
    std::vector<int> chosen;
    for (int i = 0; i < atom->get_natom(); ++i) {
        bool take = false;
        switch (labelSelect) {
        case ALL:
            take = true;
            break;
        case BY_SYMBOL:
            take = among(selStrings, atom->get_atom_symbol(i));
            break;
        case BY_TYPE:
            take = among(selItems, atom->get_type(i));
            break;
        case BY_ATOMIC_NUMBER:
            take = among(selItems, atom->get_atomnum(i));
            break;
        // Here selItems is matched against indices counted from 0, one less than the NUMBER label
        // shows.
        case BY_INDEX:
            take = among(selItems, i);
            break;
        // With 25 atoms this takes 0, 10 and 20, which the NUMBER style labels 1, 11 and 21.
        case EVERY_10TH:
            take = i % 10 == 0;
            break;
        case EVERY_100TH:
            take = i % 100 == 0;
            break;
        default:
            break;
        }
        if (take)
            chosen.push_back(i);
    }
    return chosen;
}

void GLWidget::label_atoms()
{
    for (int i : labelled_atoms())
        label_atom(i, labelStyle);
}

QString GLWidget::label_text(int i, int kind) const
{
    switch (kind) {
    case SYMBOL:
        return QString::fromStdString(atom->get_atom_symbol(i));
    case INDEX:
        return QString::number(i);
    case NUMBER:
        return QString::number(i + 1);
    case TYPE:
        return QString::number(atom->get_type(i));
    case MMX_TYPE:
        return QString::number(atom->get_mmx_type(i));
    case MM3_TYPE:
        return QString::number(atom->get_mm3_type(i));
    case MMFF_TYPE:
        return QString::number(atom->get_mmff_type(i));
    case OPLS_TYPE:
        return QString::number(atom->get_opls_type(i));
    case UA_TYPE:
        return QString::number(atom->get_oplsua_type(i));
    case CHARGE:
        return QString::number(atom->get_charge(i));
    case MOLECULE:
        return QString::number(atom->get_molecule(i));
    default:
        return {};
    }
}

void GLWidget::label_atom(int i, int kind)
{
    // Kind and index are checked before the coordinates are read, so callers may pass either
    // unchecked.
    if (kind < SYMBOL || kind > MOLECULE || !atom_exists(i))
        return;
    set_inverse_color();
    // Symbols stand on the atom, everything else a little beside it.
    const double d = kind == SYMBOL ? 0.0 : atom->get_natom() < 100 ? 0.1 : 0.05;
    // The offset is added along all three model axes, so the side on which the text appears
    // changes as the view turns.
    renderText(atom->get_x(i) + d, atom->get_y(i) + d, atom->get_z(i) + d, label_text(i, kind),
               QFont());
}

// The colour set here stays current after the call.
void GLWidget::mark_atom(int i)
{
    if (!atom_exists(i))
        return;
    set_inverse_color();
    sphere_mark(i, 25, 20);
}
