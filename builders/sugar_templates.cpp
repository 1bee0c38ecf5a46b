#include "builders/sugar_templates.h"

#include "builders/chain_contacts.h"
#include "model/atom.h"
#include "model/messages.h"

#include <Eigen/Core>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a built glycoside chain must not hold. The hydrogens on the two
// carbons of a glycosidic link, eclipsed by the join's torsions, stand
// 1.6-1.7 A apart.
constexpr Contact LEAST = {1.5, 1.5, 2.5};
// Steps (degrees) of the turns tried for the two glycosidic torsions, and
// how far they may move from the values the join sets.
constexpr double GLYCOSIDIC_STEP = 10.0;
constexpr double GLYCOSIDIC_REACH = 60.0;

const std::vector<TemplateMark> SUGAR_MARKS = {{"OT", LINK_START}, {"CT", LINK_END}};

// The link hydrogen that a linkage names in the newest text, -1 without one.
int linkage_hydrogen(const TemplateText& text, std::size_t from, int first, int linkage)
{
    const char* key = linkage == 2 ? "OTWO" : linkage == 3 ? "OTHR" : linkage == 6 ? "OSIX" : nullptr;
    int atom = -1;
    for (const auto& [name, k] : template_properties(text, from))
        if (key && name == key)
            atom = first + k;
    return atom;
}

// The first atom of the model at `r`; -1 when none is.
int atom_at(const Atom& m, const Eigen::Vector3d& r)
{
    for (int i = 0; i < m.get_natom(); ++i)
        if ((m.get_coord(i) - r).squaredNorm() < 1e-12)
            return i;
    return -1;
}

// The ring oxygens of the atoms, one to a sugar unit, in atom order: an
// oxygen between two carbons that a path of at most five other bonds joins.
std::vector<int> ring_oxygens(const Atom& m, const std::vector<int>& atoms)
{
    std::vector<int> found;
    for (const int o : atoms) {
        std::vector<int> carbons;
        for (const Partner p : m.partners(o))
            if (m.get_atomnum(p.atom) == 6)
                carbons.push_back(p.atom);
        if (m.get_atomnum(o) != 8 || carbons.size() != 2)
            continue;
        std::vector<int> depth(m.get_natom(), -1), open{carbons[0]};
        depth[o] = 0;
        depth[carbons[0]] = 0;
        for (std::size_t k = 0; k < open.size() && depth[carbons[1]] < 0; ++k)
            for (const Partner p : m.partners(open[k]))
                if (depth[p.atom] < 0 && depth[open[k]] < 5) {
                    depth[p.atom] = depth[open[k]] + 1;
                    open.push_back(p.atom);
                }
        if (depth[carbons[1]] > 0)
            found.push_back(o);
    }
    return found;
}

// The glycosidic torsions of the new link, turned in steps of up to
// GLYCOSIDIC_REACH from the values the join set, to the nearest turns that
// take the earlier chain off the new unit; left as set when none does.
void turn_glycosidic_link(Atom& m, const std::vector<int>& atoms, const std::vector<int>& unit, int oxygen,
                          int far_carbon)
{
    int anomeric = -1;
    for (const Partner p : m.partners(oxygen))
        if (p.atom != far_carbon && m.get_atomnum(p.atom) == 6)
            anomeric = p.atom;
    if (anomeric < 0)
        return;
    std::vector<char> chain(m.get_natom(), 0);
    for (const int i : atoms)
        chain[i] = 1;
    const std::vector<int> earlier = reached(m, anomeric, oxygen, chain);
    std::vector<char> in_earlier(m.get_natom(), 0);
    for (const int i : earlier)
        in_earlier[i] = 1;
    std::vector<int> around = earlier;
    around.push_back(oxygen);
    const auto clear = [&] { return close_units(m, atoms, unit, LEAST).empty(); };
    const double least_overlap = overlap(m, earlier, in_earlier, atoms);
    const int reach = static_cast<int>(GLYCOSIDIC_REACH / GLYCOSIDIC_STEP);
    double best = least_overlap;
    std::pair<int, int> best_turn{0, 0};
    // Rings of growing size around the set torsions: the first that holds a
    // clear chain wins, the least pressed turn in it.
    for (int ring = 1; ring <= reach; ++ring) {
        for (int a = -ring; a <= ring; ++a)
            for (int b = -ring; b <= ring; ++b) {
                if (std::max(std::abs(a), std::abs(b)) != ring)
                    continue;
                turn_about(m, earlier, oxygen, anomeric, a * GLYCOSIDIC_STEP);
                turn_about(m, around, far_carbon, oxygen, b * GLYCOSIDIC_STEP);
                const double score = overlap(m, earlier, in_earlier, atoms);
                if (score < best - 1e-9 && clear()) {
                    best = score;
                    best_turn = {a, b};
                }
                turn_about(m, around, far_carbon, oxygen, -b * GLYCOSIDIC_STEP);
                turn_about(m, earlier, oxygen, anomeric, -a * GLYCOSIDIC_STEP);
            }
        if (best_turn != std::pair<int, int>{0, 0})
            break;
    }
    turn_about(m, earlier, oxygen, anomeric, best_turn.first * GLYCOSIDIC_STEP);
    turn_about(m, around, far_carbon, oxygen, best_turn.second * GLYCOSIDIC_STEP);
}

// A chain whose new link brings atoms together: the hydroxyl hydrogens are
// turned out of the way, then, where that is not enough, the glycosidic
// torsions of the new link; what still touches is named in a message.
void settle_chain(Atom& m, int oxygen, int far_carbon)
{
    std::vector<int> atoms;
    for (int i = 0; i < m.get_natom(); ++i)
        if (m.get_molecule(i) == m.get_molecule(oxygen))
            atoms.push_back(i);
    const std::vector<int> unit = units_of(m, ring_oxygens(m, atoms));
    if (close_units(m, atoms, unit, LEAST).empty())
        return;
    turn_hydroxyls(m, atoms);
    if (!close_units(m, atoms, unit, LEAST).empty()) {
        turn_glycosidic_link(m, atoms, unit, oxygen, far_carbon);
        turn_hydroxyls(m, atoms);
    }
    const std::set<std::pair<int, int>> close = close_units(m, atoms, unit, LEAST);
    if (close.empty())
        return;
    message_box(MSG_WARNING, "Sugars",
                "The glycosidic torsions press atoms of the chain together (" + name_units(close, "unit") +
                    ", units counted from the first in the model): closer than 2.5 A for two heavy atoms or 1.5 A "
                    "for a hydrogen and another atom. The chain is kept as built.",
                MSG_YES);
}

}  // namespace

const TemplateText* sugar_text(int number, int anomer)
{
    if (number < 1 || number > 25)
        return nullptr;
    if (number <= 8)
        return &sugar_texts[number - 1];
    if (number <= 16) {
        if (anomer != 11 && anomer != 12)
            return nullptr;
        return &sugar_texts[8 + 2 * (number - 9) + (anomer - 11)];
    }
    return &sugar_texts[number + 7];
}

void read_sugar_data(int number, Atom* model, int connect, int anomer, int linkage)
{
    const TemplateText* text = sugar_text(number, anomer);
    if (!text)
        return;
    const int first = model->get_natom();
    const std::size_t end = read_template_block(*text, model);
    if (end == 0)
        return;
    read_template_marks(*text, end, model, first, SUGAR_MARKS);

    int link = -1;
    int anomeric = -1;
    if (connect == 1) {
        anomeric = first_marked_atom(*model, LINK_END);
        const int start = anomeric < 0 ? -1 : first_marked_atom(*model, LINK_START, anomeric + 1);
        link = linkage == 2 || linkage == 3 || linkage == 6 ? linkage_hydrogen(*text, end, first, linkage)
                                                             : start;
        if (start < 0 || link >= model->get_natom())
            link = -1;
    }
    const int added = model->get_nmolecule();
    const bool joined = link >= 0 && (model->get_molecule(link) == added || model->get_molecule(anomeric) == added);
    // The linking oxygen and its carbon stay where they are in the join:
    // they find the chain afterwards, when atoms have gone and been added.
    const int oxygen = link >= 0 ? model->get_iat(link, 0) : -1;
    const int far_carbon = oxygen >= 0 ? model->get_iat(oxygen, 0) == link ? model->get_iat(oxygen, 1)
                                                                            : model->get_iat(oxygen, 0)
                                       : -1;
    const Eigen::Vector3d oxygen_at = oxygen >= 0 ? model->get_coord(oxygen) : Eigen::Vector3d::Zero();
    const Eigen::Vector3d far_carbon_at = far_carbon >= 0 ? model->get_coord(far_carbon) : Eigen::Vector3d::Zero();
    finish_template(model, false, [&]() {
        if (link >= 0) {
            model->molecule_connect(link, anomeric, model->get_molecule(link), model->get_molecule(anomeric),
                                    anomer, 0);
            const int o = atom_at(*model, oxygen_at), c = atom_at(*model, far_carbon_at);
            if (o >= 0 && c >= 0)
                settle_chain(*model, o, c);
        }
        // A unit left out of the join goes beside the others, not onto
        // whatever lies at its template coordinates.
        if (first > 0 && !joined)
            model->substr_scale();
    });
}
