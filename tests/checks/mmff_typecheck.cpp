// Types every molecule of the published MMFF94 validation suite and compares
// the MMFF94 types with the reference types.
//
// Usage: mmff_typecheck [suite folder] [--dative] [--twice] [--filled] [--published] [--drawings N]
//        [--min N]
// The folder (default ../shared/ref/mmff94-suite) holds the molecules and
// types.tsv. The molecules are read from MMFF94_hypervalent.sdf, with
// sulfonyl and like groups drawn with double bonds as this program draws
// them, or with --dative from MMFF94_dative.sdf, where they are drawn
// charge-separated. Prints every molecule whose types differ and, last,
// "typed exactly: N of M". Exits 1 when N is below the --min level, 77 when
// the suite is absent. With --twice every molecule is typed a second time and
// all five type columns must stay as the first typing left them; molecules
// that change are listed and make the exit 1. With --filled every atom must
// have a type other than 0 in the MMX, MM3, MMFF94 and OPLS-AA columns. With
// --published every atom's MMFF94 type must be one of the published table's;
// the atoms outside it are listed and make the exit 1. With --drawings N the
// molecules drawn outside MMFF94's typing rules are listed with the note a
// calculation gives them and counted apart; more than N make the exit 1.

#include "perception/atomtyper.h"
#include "perception/mmff_drawings.h"
#include "tests/checks/mmff_suite.h"
#include "tests/support/model_builder.h"

#include <array>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr int SKIPPED = 77;

// Prints the differences of one typed molecule; true when there are none.
bool compare(const std::string& name, const Atom& m, const std::map<int, int>& reference)
{
    std::ostringstream out;
    for (const auto& [serial, type] : reference) {
        const int i = serial - 1;
        if (i >= m.get_natom()) {
            out << "  atom " << serial << " of the reference was not read\n";
            continue;
        }
        if (m.get_mmff_type(i) != type)
            out << "  atom " << serial << " " << m.get_atom_symbol(i) << ": ours " << m.get_mmff_type(i)
                << ", reference " << type << "\n";
    }
    if (out.str().empty())
        return true;
    std::cout << name << "\n" << out.str();
    return false;
}

// The five type columns of every atom, MMX, MM3, MMFF94, OPLS-AA, OPLS-UA.
std::vector<std::array<int, 5>> type_columns(const Atom& m)
{
    std::vector<std::array<int, 5>> columns;
    for (int i = 0; i < m.get_natom(); ++i)
        columns.push_back({m.get_mmx_type(i), m.get_mm3_type(i), m.get_mmff_type(i), m.get_opls_type(i),
                           m.get_oplsua_type(i)});
    return columns;
}

// Prints the atoms with an empty MMX, MM3, MMFF94 or OPLS-AA column, and
// tells whether there are none.
bool columns_filled(const std::string& name, const Atom& m)
{
    std::ostringstream out;
    const auto columns = type_columns(m);
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto& c = columns[i];
        if (c[0] != 0 && c[1] != 0 && c[2] != 0 && c[3] != 0)
            continue;
        out << "  atom " << i + 1 << " " << m.get_atom_symbol(static_cast<int>(i)) << ":";
        for (int t : c)
            out << " " << t;
        out << "\n";
    }
    if (out.str().empty())
        return true;
    std::cout << name << " has empty type columns (MMX MM3 MMFF94 OPLS-AA OPLS-UA)\n" << out.str();
    return false;
}

// Prints the atoms whose MMFF94 type is not a published one, and tells
// whether there are none.
bool types_published(const std::string& name, const Atom& m)
{
    std::ostringstream out;
    for (int i = 0; i < m.get_natom(); ++i)
        if (!AtomTyper::mmff_type_published(m.get_mmff_type(i)))
            out << "  atom " << i + 1 << " " << m.get_atom_symbol(i) << ": " << m.get_mmff_type(i) << "\n";
    if (out.str().empty())
        return true;
    std::cout << name << " has MMFF94 types outside the published table\n" << out.str();
    return false;
}

// Types the molecule again; prints the atoms whose columns change, and tells
// whether none did.
bool stable_on_retyping(const std::string& name, Atom& m)
{
    const auto first = type_columns(m);
    m.atomtyper->type();
    const auto second = type_columns(m);
    std::ostringstream out;
    for (size_t i = 0; i < first.size(); ++i) {
        if (first[i] == second[i])
            continue;
        out << "  atom " << i + 1 << " " << m.get_atom_symbol(static_cast<int>(i)) << ":";
        for (int c = 0; c < 5; ++c) {
            out << " " << first[i][c];
            if (first[i][c] != second[i][c])
                out << "->" << second[i][c];
        }
        out << "\n";
    }
    if (out.str().empty())
        return true;
    std::cout << name << " changes when typed again (MMX MM3 MMFF94 OPLS-AA OPLS-UA)\n" << out.str();
    return false;
}
}  // namespace

int main(int argc, char** argv)
{
    std::string folder = "../shared/ref/mmff94-suite";
    std::string molecules = "MMFF94_hypervalent.sdf";
    int minimum = 0;
    bool twice = false;
    bool filled = false;
    bool published = false;
    bool drawings = false;
    int most_drawings = 0;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--dative")
            molecules = "MMFF94_dative.sdf";
        else if (arg == "--twice")
            twice = true;
        else if (arg == "--filled")
            filled = true;
        else if (arg == "--published")
            published = true;
        else if (arg == "--drawings" && a + 1 < argc) {
            drawings = true;
            most_drawings = std::atoi(argv[++a]);
        }
        else if (arg == "--min" && a + 1 < argc)
            minimum = std::atoi(argv[++a]);
        else
            folder = arg;
    }
    ReferenceTypes reference;
    std::ifstream sdf(folder + "/" + molecules);
    if (!sdf || !read_suite_types(folder + "/types.tsv", &reference)) {
        std::cout << "no MMFF94 suite in " << folder << ": skipped" << std::endl;
        return SKIPPED;
    }

    int exact = 0;
    int compared = 0;
    int changed = 0;
    int empty = 0;
    int unpublished = 0;
    int drawn_outside = 0;
    int exact_drawn_outside = 0;
    for_each_suite_molecule(
        sdf, [&](const std::string& name) { return reference.count(name) > 0; },
        [&](const std::string& name, TestModel& model) {
            Atom& m = model.atom;
            ++compared;
            const bool same = compare(name, m, reference.at(name));
            exact += same;
            if (drawings) {
                const std::string note = MmffDrawings(m).note();
                if (!note.empty()) {
                    std::cout << name << " is drawn outside the rules: " << note << "\n";
                    ++drawn_outside;
                    exact_drawn_outside += same;
                }
            }
            if (filled && !columns_filled(name, m))
                ++empty;
            if (published && !types_published(name, m))
                ++unpublished;
            if (twice && !stable_on_retyping(name, m))
                ++changed;
        });
    if (twice)
        std::cout << "changed when typed again: " << changed << " of " << compared << std::endl;
    if (filled)
        std::cout << "with empty type columns: " << empty << " of " << compared << std::endl;
    if (published)
        std::cout << "with MMFF94 types outside the published table: " << unpublished << " of " << compared
                  << std::endl;
    if (drawings)
        std::cout << "drawn outside the typing rules: " << drawn_outside << " (" << exact_drawn_outside
                  << " typed exactly); the others typed exactly: " << exact - exact_drawn_outside << " of "
                  << compared - drawn_outside << std::endl;
    std::cout << "typed exactly: " << exact << " of " << compared << std::endl;
    return exact < minimum || changed > 0 || empty > 0 || unpublished > 0 ||
                   (drawings && drawn_outside > most_drawings)
               ? 1
               : 0;
}
