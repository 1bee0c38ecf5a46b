// Symmetry species of a normal mode from the point group of the structure and
// that of the structure displaced along the mode: the displaced structure
// keeps exactly the operations that leave the mode unchanged.

#include "compute/compute.h"
#include "compute/symname.h"

#include "model/atom.h"
#include "perception/ptgrp.h"

#include <cstring>
#include <map>
#include <sstream>
#include <vector>

const char* const symname[NSYMNAME] = {
    "A",    "A'",   "A''",  "Ag",   "Au",   "A1",   "A2",   "A1'",  "A2'",  "A1''",
    "A2''", "A1g",  "A1u",  "A2g",  "A2u",  "B",    "B1",   "B2",   "B3",   "Bg",
    "Bu",   "B1g",  "B1u",  "B2g",  "B2u",  "B3g",  "B3u",  "E",    "E1",   "E2",
    "E3",   "E'",   "E''",  "Eg",   "Eu",   "E1'",  "E1''", "E2'",  "E2''", "E1g",
    "E1u",  "E2g",  "E2u",  "T",    "Tg",   "Tu"};

namespace {

// Displaced groups (one or more names separated by blanks) and their label.
struct Rule {
    const char* displaced;
    const char* label;
};

// Rules tried in order, then the label when none matches.
struct Branch {
    std::vector<Rule> rules;
    const char* otherwise;
};

// The test on the displaced structure that splits a group's last rules.
enum Test { NO_TEST, MIRROR, INVERSION };

// A group's own rules come first; then the branch the test chooses (the
// first one when there is no test).
struct Species {
    const char* group;
    std::vector<Rule> rules;
    Test test;
    Branch yes;
    Branch no;
};

const std::vector<Species>& species_table()
{
    static const std::vector<Species> table = {
        {"Cs", {{"Cs", "A'"}}, NO_TEST, {{}, "A''"}, {}},
        {"Ci", {{"Ci", "Ag"}}, NO_TEST, {{}, "Au"}, {}},
        {"C1", {}, NO_TEST, {{}, "A"}, {}},
        {"C2", {{"C2", "A"}}, NO_TEST, {{}, "B"}, {}},
        {"C3", {{"C3", "A"}}, NO_TEST, {{}, "E"}, {}},
        {"C4", {{"C4", "A"}, {"C2", "B"}}, NO_TEST, {{}, "E"}, {}},
        {"C5", {{"C5", "A"}}, NO_TEST, {{}, "E1"}, {}},
        {"C6", {{"C6", "A"}, {"C3", "B"}}, NO_TEST, {{}, "E"}, {}},
        {"C2v", {{"C2v", "A1"}, {"C2", "A2"}}, MIRROR, {{}, "B1"}, {{}, "B2"}},
        {"C3v", {{"C3v", "A1"}, {"C3", "A2"}}, NO_TEST, {{}, "E"}, {}},
        {"C4v", {{"C4v", "A1"}, {"C4", "A2"}, {"C2v", "B1"}}, NO_TEST, {{}, "E"}, {}},
        {"C5v", {{"C5v", "A1"}, {"C5", "A2"}}, NO_TEST, {{}, "E1"}, {}},
        {"C6v", {{"C6v", "A1"}, {"C6", "A2"}, {"C3v", "B1"}}, NO_TEST, {{}, "E1"}, {}},
        {"C2h", {{"C2h", "Ag"}, {"C2", "Au"}, {"Ci", "Bg"}}, NO_TEST, {{}, "Bu"}, {}},
        {"C3h", {{"C3h", "A'"}, {"C3", "A''"}, {"Cs", "E'"}}, NO_TEST, {{}, "E''"}, {}},
        {"C4h", {{"C4h", "Ag"}, {"C2h", "Bg"}, {"C4", "Au"}, {"S4", "Bu"}}, INVERSION,
         {{}, "Eg"}, {{}, "Eu"}},
        {"C5h", {{"C5h", "A'"}, {"C5", "A''"}, {"Cs", "E1'"}}, NO_TEST, {{}, "E1''"}, {}},
        {"C6h", {{"C6h", "Ag"}, {"C6", "Au"}, {"S6", "Bg"}, {"C3h", "Bu"}}, INVERSION,
         {{{"C2", "E2g"}}, "E1g"}, {{{"C2", "E2u"}}, "E1u"}},
        {"D2", {{"D2", "A"}, {"C2", "B1"}}, NO_TEST, {{}, "A"}, {}},
        {"D3", {{"D3", "A1"}, {"C3", "A2"}}, NO_TEST, {{}, "E"}, {}},
        {"D4", {{"D4", "A1"}, {"C4", "A2"}, {"C1", "E"}, {"D2", "B1"}}, NO_TEST, {{}, "B2"}, {}},
        {"D5", {{"D5", "A1"}, {"C5", "A2"}}, NO_TEST, {{}, "E1"}, {}},
        {"D6", {{"D6", "A1"}, {"C6", "A2"}, {"D3", "B1"}, {"C3", "B2"}, {"C2", "E2"}}, NO_TEST,
         {{}, "E1"}, {}},
        {"D2h", {{"D2h", "Ag"}, {"D2", "Au"}}, INVERSION, {{}, "B1g"}, {{}, "B1u"}},
        {"D3h", {{"D3h", "A1'"}, {"C3h", "A2'"}, {"Cs", "E'"}, {"D3", "A1''"}, {"C3v", "A2''"}},
         NO_TEST, {{}, "E''"}, {}},
        {"D4h", {{"D4h", "A1g"}, {"C4h", "A2g"}, {"D4", "A1u"}, {"C4v", "A2u"}}, INVERSION,
         {{{"D2h", "B1g"}}, "Eg"}, {{{"D2d", "B1u"}}, "Eu"}},
        {"D5h", {{"D5h", "A1'"}, {"C5h", "A2'"}, {"D5", "A1''"}, {"C5v", "A2''"}}, NO_TEST,
         {{}, "E1''"}, {}},
        {"D6h",
         {{"D6h", "A1g"}, {"C6h", "A2g"}, {"D3d", "B1g"}, {"D6", "A1u"}, {"C6v", "A2u"},
          {"D3h", "B1u"}},
         INVERSION, {{{"C2 D2 C2h", "E2g"}}, "E1g"}, {{{"C2 D2 C2h", "E2u"}}, "E1u"}},
        {"D2d", {{"D2d", "A1"}, {"S4", "A2"}, {"D2", "B1"}, {"C2v", "B2"}}, NO_TEST, {{}, "E"}, {}},
        {"D3d", {}, INVERSION, {{{"D3d", "A1g"}, {"S6", "A2g"}}, "Eg"},
         {{{"D3", "A1u"}, {"C3v", "A2u"}}, "Eu"}},
        {"D4d", {{"D4d", "A1"}, {"S8", "A2"}, {"D4", "B1"}, {"C4v", "B2"}}, NO_TEST, {{}, "E"}, {}},
        {"D5d", {}, INVERSION, {{{"D5d", "A1g"}, {"S10", "A2g"}}, "Eg"},
         {{{"D5", "A1u"}, {"C5v", "A2u"}}, "Eu"}},
        {"D6d", {{"D6d", "A1"}, {"S12", "A2"}, {"D6", "B1"}, {"C6v", "B2"}}, NO_TEST, {{}, "E"},
         {}},
        {"S4", {{"S4", "A"}, {"C2", "B"}}, NO_TEST, {{}, "E"}, {}},
        {"S6", {}, INVERSION, {{{"S6", "Ag"}}, "Eg"}, {{{"C3", "Au"}}, "Eu"}},
        {"S8", {{"S8", "A"}, {"C4", "B"}}, NO_TEST, {{}, "E"}, {}},
        {"T", {{"T", "A"}, {"C3", "A"}, {"D2", "E"}, {"C2", "E"}}, NO_TEST, {{}, "T"}, {}},
        {"Th", {{"Th", "Ag"}, {"T", "Au"}}, INVERSION, {{{"D2h D2", "Eg"}}, "Tg"},
         {{{"D2 C2", "Eu"}}, "Tu"}},
        {"Td", {{"Td", "A1"}, {"T", "A2"}, {"D2 D2d", "E"}}, NO_TEST, {{}, "T"}, {}},
        {"O", {{"O", "A1"}, {"T", "A2"}, {"D2", "E"}}, NO_TEST, {{}, "T"}, {}},
    };
    return table;
}

// The finder names a group found without a proper axis by the rule of the
// others (a planar molecule with only its own plane is "C1h"); the table
// knows these groups by their usual names.
std::string usual_name(const std::string& group)
{
    static const std::map<std::string, std::string> usual = {
        {"C1h", "Cs"}, {"C1v", "Cs"}, {"S2", "Ci"}, {"D1", "C2"}, {"D1h", "C2v"}, {"D1d", "C2h"}};
    const auto it = usual.find(group);
    return it == usual.end() ? group : it->second;
}

int label_index(const char* label)
{
    for (int k = 0; k < NSYMNAME; ++k)
        if (std::strcmp(symname[k], label) == 0)
            return k;
    return 0;
}

// The label of the first rule that names the displaced group, or null.
const char* first_match(const std::vector<Rule>& rules, const std::string& displaced)
{
    for (const Rule& rule : rules) {
        std::istringstream names(rule.displaced);
        std::string name;
        while (names >> name)
            if (name == displaced)
                return rule.label;
    }
    return nullptr;
}

}  // namespace

void Compute::assign_vibsym(std::string group, std::string displaced_group, int* species,
                            std::vector<Eigen::Vector3d> displaced, Ptgrp* finder)
{
    *species = 0;
    group = usual_name(group);
    displaced_group = usual_name(displaced_group);
    for (const Species& row : species_table()) {
        if (group != row.group)
            continue;
        const char* label = first_match(row.rules, displaced_group);
        if (!label) {
            bool passes = true;
            if (row.test != NO_TEST) {
                // A finder for other atoms than the model's cannot test these
                // coordinates: the mode stays totally unassigned ("A").
                if (!finder || finder->get_natom() != atom->get_natom() ||
                    static_cast<int>(displaced.size()) < atom->get_natom())
                    return;
                Ptgrp::Coords scratch(atom->get_natom(), Eigen::Vector3d::Zero());
                passes = row.test == MIRROR ? finder->findh(displaced, scratch, 3)
                                            : finder->findi(displaced, scratch);
            }
            const Branch& branch = passes ? row.yes : row.no;
            label = first_match(branch.rules, displaced_group);
            if (!label)
                label = branch.otherwise;
        }
        *species = label_index(label);
        return;
    }
}
