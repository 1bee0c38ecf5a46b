/*
 * Builds the constant tables from which the palettes take their buttons. Where cells simply fill
 * up row by row, two helpers work out row and column from a label's position: grid takes the id
 * given with each label, numbered makes the id from the position too. The metal table has gaps
 * between its cells, so it spells out every row and column. The tables are filled by dynamic
 * initialisation, so a global in another source file must not read them in its own initialiser.
 */
#include "builders/palette_buttons.h"

namespace {

// Pairs a label with an id that does not follow from its place in the list, as the atom types
// need.
struct LabelId {
    const char* label;
    int id;
};

// Lays the buttons out row by row, `columns` to a row.
std::vector<PaletteButton> grid(std::initializer_list<LabelId> cells, int columns)
{
    std::vector<PaletteButton> table;
    for (const LabelId& cell : cells) {
        // The size before the push is the index of the new button. With 4 columns, "N " at index 8
        // gets row 2, column 0 and keeps its own id 8, while "CA" at index 1 gets row 0, column 1
        // and id 40.
        const int i = static_cast<int>(table.size());
        table.push_back({cell.label, i / columns, i % columns, cell.id});
    }
    return table;
}

// Numbers the buttons 1, 2, ... in order.
std::vector<PaletteButton> numbered(std::initializer_list<const char*> labels, int columns)
{
    std::vector<PaletteButton> table;
    for (const char* label : labels) {
        // Ids run one ahead of the index: with 3 columns, "C7" at index 3 gets row 1, column 0 and
        // id 4.
        const int i = static_cast<int>(table.size());
        table.push_back({label, i / columns, i % columns, i + 1});
    }
    return table;
}

} // namespace

// Moving an entry here changes only its cell, since its id travels with it.
const std::vector<PaletteButton> aTypeButton = grid(
    {{"C ", 1},  {"CA", 40},  {"C+", 30},  {"C.", 29}, {"C-", 48}, {"H ", 5},  {"D ", 36},  {"S ", 15},
     {"N ", 8},  {"N+", 41},  {"N-", 77},  {"S+", 16}, {"O ", 6},  {"O+", 46}, {"O-", 42},  {"P ", 25},
     {"F ", 11}, {"Cl", 12},  {"Br", 13},  {"I ", 14}, {"F-", 81}, {"Cl-", 82}, {"Br-", 83}, {"I-", 84},
     {"B ", 26}, {"B-", 27},  {"Al", 44},  {"Al-", 58}, {"Si", 19}, {"Se", 34}, {"Sn", 32},  {"Te", 55},
     {"Pb", 33}, {"Ge", 31},  {"P5", 47},  {"Du", 60}},
    4);

// Main body: row = period - 2, column = group - 1 for groups 1 and 2 and the
// group itself from group 3 on; lanthanides in row 7, actinides in row 8.
const std::vector<PaletteButton> metalButton = {
    {"Li", 0, 0, 3}, {"Be", 0, 1, 4}, {"Na", 1, 0, 11}, {"Mg", 1, 1, 12}, {"K ", 2, 0, 19},
    {"Ca", 2, 1, 20}, {"Sc", 2, 3, 21}, {"Ti", 2, 4, 22}, {"V ", 2, 5, 23}, {"Cr", 2, 6, 24},
    {"Mn", 2, 7, 25}, {"Fe", 2, 8, 26}, {"Co", 2, 9, 27}, {"Ni", 2, 10, 28}, {"Cu", 2, 11, 29},
    {"Zn", 2, 12, 30}, {"Ga", 2, 13, 31}, {"Ge", 2, 14, 32}, {"As", 2, 15, 33}, {"Rb", 3, 0, 37},
    {"Sr", 3, 1, 38}, {"Y ", 3, 3, 39}, {"Zr", 3, 4, 40}, {"Nb", 3, 5, 41}, {"Mo", 3, 6, 42},
    {"Tc", 3, 7, 43}, {"Ru", 3, 8, 44}, {"Rh", 3, 9, 45}, {"Pd", 3, 10, 46}, {"Ag", 3, 11, 47},
    {"Cd", 3, 12, 48}, {"In", 3, 13, 49}, {"Sn", 3, 14, 50}, {"Sb", 3, 15, 51}, {"Cs", 4, 0, 55},
    {"Ba", 4, 1, 56}, {"Lu", 4, 3, 71}, {"Hf", 4, 4, 72}, {"Ta", 4, 5, 73}, {"W ", 4, 6, 74},
    {"Re", 4, 7, 75}, {"Os", 4, 8, 76}, {"Ir", 4, 9, 77}, {"Pt", 4, 10, 78}, {"Au", 4, 11, 79},
    {"Hg", 4, 12, 80}, {"Tl", 4, 13, 81}, {"Pb", 4, 14, 82}, {"Bi", 4, 15, 83}, {"Fr", 5, 0, 87},
    {"Ra", 5, 1, 88}, {"Lr", 5, 3, 103}, {"Rf", 5, 4, 104}, {"Db", 5, 5, 105}, {"Sg", 5, 6, 106},
    {"Bh", 5, 7, 107}, {"Hs", 5, 8, 108}, {"Mt", 5, 9, 109}, {"La", 7, 0, 57}, {"Ce", 7, 1, 58},
    {"Pr", 7, 2, 59}, {"Nd", 7, 3, 60}, {"Pm", 7, 4, 61}, {"Sm", 7, 5, 62}, {"Eu", 7, 6, 63},
    {"Gd", 7, 7, 64}, {"Tb", 7, 8, 65}, {"Dy", 7, 9, 66}, {"Ho", 7, 10, 67}, {"Er", 7, 11, 68},
    {"Tm", 7, 12, 69}, {"Yb", 7, 13, 70}, {"Ac", 8, 0, 89}, {"Th", 8, 1, 90}, {"Pa", 8, 2, 91},
    {"U ", 8, 3, 92}, {"Np", 8, 4, 93}, {"Pu", 8, 5, 94}, {"Am", 8, 6, 95}, {"Cm", 8, 7, 96},
    {"Bk", 8, 8, 97}, {"Cf", 8, 9, 98}, {"Es", 8, 10, 99}, {"Fm", 8, 11, 100}, {"Md", 8, 12, 101},
    {"No", 8, 13, 102},
};

// The order fixes the ids, and read_ring_data looks up ring_texts[id - 1], so labels and texts
// must be reordered together.
const std::vector<PaletteButton> ringButton = numbered(
    {"C5",   "C6",   "C6 boat", "C7",   "C8",   "C9",       "C10",      "C11",     "C12",      "C13",    "C14",
     "C16",  "Ph",   "Naph",    "Anth", "Phen", "Corr",     "C60",      "B210",    "B310",     "B220",   "B221",
     "B222", "B320", "B420",    "cDecalin", "tDecalin", "Steroid", "cSteroid", "Indole", "Adamantane", "Twistane"},
    3);

// A label put in the middle would renumber all the residues after it: "Pro", at index 15, has id
// 16.
const std::vector<PaletteButton> aButton = numbered(
    {"Ala", "Arg", "Asn", "Asp", "Cys", "sCys", "Gln", "Glu", "Gly", "His", "Ile", "Leu",
     "Lys", "Met", "Phe", "Pro", "Ser", "Thr", "Trp", "Tyr", "Val", "bAla", "Gaba", "HPro"},
    3);

// "Alo" to "Tal" must keep ids 9 to 16, the range in which sugar_text asks for an anomer of 11 or
// 12 and finds two texts to a sugar.
const std::vector<PaletteButton> sButton = numbered(
    {"Gly", "Ery", "Thr", "Tar", "Ara", "Lyx", "Rib", "Xyl", "Alo", "Alt", "Glc", "Man", "Gul",
     "Ido", "Gal", "Tal", "Fru", "Psi", "Sor", "Tag", "FruF", "PsiF", "SorF", "TagF", "GlcF"},
    4);

// "Ferrocene", at index 6, has id 7 and so stands for orgmet_texts[6].
const std::vector<PaletteButton> OrgMetTypeButton = numbered(
    {"NiCl4 tet", "NiCl4 sq_plane", "NiCl5", "NiCl6", "Fe(CO)5", "butadieneFe(CO)3", "Ferrocene",
     "(CpFe(CO)2)2", "Co2(CO)8MeCCMe", "18-Crown-6", "Ni(NH3)4 sq_plane", "Ni(NH3)4", "Ni(NH3)5",
     "Ni(NH3)6", "Fe-EDTA", "9-BBN"},
    2);
