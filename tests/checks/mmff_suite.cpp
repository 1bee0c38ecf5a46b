/*
 * Parses the MMFF94 suite's reference listings and drives the computed side of each comparison.
 * The log parser fills a map of molecules by name, and a run reduces that map to one value per
 * name. The run loop then reads the SD file into a single reused model, types each accepted
 * molecule and hands it to a callback, which computes its own value. The parameter tables must be
 * loaded and saved once before the loop, because each pass only brings the saved rows back.
 */
#include "tests/checks/mmff_suite.h"

#include "energy/bonds.h"
#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "model/fixed.h"
#include "perception/atomtyper.h"
#include "tests/checks/v2000_reader.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {
constexpr int SKIPPED = 77;
constexpr double TOLERANCE = 0.01;
}  // namespace

bool read_suite_types(const std::string& file, ReferenceTypes* types)
{
    std::ifstream in(file);
    if (!in)
        return false;
    std::string line;
    // The first line is column headings, so it is read and dropped.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string name;
        int count = 0;
        // The count is only checked for range; it isn't compared with the number of entries that
        // follow.
        if (!(s >> name >> count) || count < 0 || count > 999)
            continue;
        std::map<int, int> serial_types;
        std::string entry;
        while (s >> entry) {
            // An entry "3:37" gives atom 3 type 37. Tokens without a colon are passed over, and a
            // repeated serial keeps its last type.
            const size_t colon = entry.find(':');
            if (colon == std::string::npos)
                continue;
            const int serial = std::atoi(entry.substr(0, colon).c_str());
            if (serial >= 1 && serial <= 999)
                serial_types[serial] = std::atoi(entry.substr(colon + 1).c_str());
        }
        (*types)[name] = serial_types;
    }
    return true;
}

namespace {

// The heading that opens each interaction table and the line of its total.
struct TermSection {
    const char* heading;
    const char* total;
};
// Indexed by SuiteTerm, so the rows must stay in the order of that enum.
const TermSection SECTIONS[SUITE_NTERMS] = {
    {"B O N D   S T R E T C H I N G", "TOTAL BOND STRAIN ENERGY"},
    {"A N G L E   B E N D I N G", "TOTAL ANGLE STRAIN ENERGY"},
    {"S T R E T C H   B E N D I N G", "TOTAL STRETCH-BEND STRAIN ENERGY"},
    {"O U T - O F - P L A N E", "TOTAL OUT-OF-PLANE STRAIN ENERGY"},
    {"T O R S I O N A L", "TOTAL TORSION STRAIN ENERGY"},
};

// The number after the keyword (and an "=" when there is one).
bool value_after(const std::string& line, const std::string& keyword, double* value)
{
    // The keyword must start in the first column; an indented line doesn't match.
    if (line.rfind(keyword, 0) != 0)
        return false;
    std::string rest = line.substr(keyword.size());
    const size_t equals = rest.find('=');
    if (equals != std::string::npos)
        rest = rest.substr(equals + 1);
    std::istringstream s(rest);
    return static_cast<bool>(s >> *value);
}

// Serials ("#12"), numbers and names (skipped) of one table line.
SuiteRow parse_row(const std::string& line)
{
    SuiteRow row;
    std::istringstream s(line);
    std::string token;
    while (s >> token) {
        // "#12" becomes serial 12, without the mark.
        if (token[0] == '#') {
            row.serials.push_back(std::atoi(token.c_str() + 1));
            continue;
        }
        char* end = nullptr;
        const double v = std::strtod(token.c_str(), &end);
        // A token counts as a number only when strtod uses all of it: "1.45" is kept, while "C1"
        // and "1A" are names and dropped.
        if (end != token.c_str() && *end == '\0')
            row.numbers.push_back(v);
    }
    return row;
}

}  // namespace

// The name stands alone on the line before the total energy; a table's
// lines lie between the dashed line under its header and its total.
bool read_suite_log(const std::string& file, std::map<std::string, SuiteMolecule>* molecules)
{
    std::ifstream in(file);
    if (!in)
        return false;
    std::string line, word;
    // Points into the map. std::map never moves its elements, so it stays valid as further
    // molecules are added.
    SuiteMolecule* m = nullptr;
    int section = -1;
    bool in_rows = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line without blanks is a candidate name, unless it is made only of dashes and stars.
        // The latest candidate wins, so other one-word lines do no harm as long as the name comes
        // last before the total.
        if (!line.empty() && line.find_first_of(" \t") == std::string::npos &&
            line.find_first_not_of("-*") != std::string::npos) {
            word = line;
            continue;
        }
        double value = 0.0;
        // The total energy opens a molecule, so everything after it up to the next total belongs
        // to that name. A repeated name starts again from an empty record.
        if (value_after(line, "Total ENERGY (Kcal)", &value)) {
            m = &(*molecules)[word];
            *m = SuiteMolecule();
            m->total = value;
            section = -1;
            continue;
        }
        if (!m)
            continue;
        if (value_after(line, "Net vdW", &m->vdw) ||
            value_after(line, "Electrostatic", &m->electrostatic))
            continue;
        bool handled = false;
        for (int t = 0; t < SUITE_NTERMS && !handled; ++t) {
            if (line.find(SECTIONS[t].heading) != std::string::npos) {
                section = t;
                // Column headers follow the heading, so rows wait for the dashed line.
                in_rows = false;
                handled = true;
            } else if (value_after(line, SECTIONS[t].total, &m->terms[t])) {
                section = -1;
                handled = true;
            }
        }
        // Outside a table, between its total and the next heading, lines are ignored.
        if (handled || section < 0)
            continue;
        if (line.rfind("-----", 0) == 0) {
            in_rows = true;
            continue;
        }
        if (in_rows && !line.empty())
            m->rows[section].push_back(parse_row(line));
    }
    return true;
}

bool read_suite_values(const std::string& file, const std::string& label,
                       std::map<std::string, double>* values)
{
    std::map<std::string, SuiteMolecule> molecules;
    if (!read_suite_log(file, &molecules))
        return false;
    // Any label other than the two named ones selects the total energy.
    for (const auto& [name, m] : molecules)
        (*values)[name] = label == "Net vdW"         ? m.vdw
                          : label == "Electrostatic" ? m.electrostatic
                                                     : m.total;
    return true;
}

void load_mmff94(TestModel& model)
{
    model.parameters.readfile(QUARVEX_SOURCE_DIR "/data/mmff94.prm");
    // Saving must come before get_parameters, here and in the molecule loop, which calls
    // get_parameters again without rereading the file.
    model.parameters.save_parameters(Field::MMFF94);
    model.parameters.get_parameters(Field::MMFF94);
    model.forcefield.set_field(Field::MMFF94);
}

void use_mmff94_types(Atom& m)
{
    for (int i = 0; i < m.get_natom(); ++i) {
        m.set_type(i, m.get_mmff_type(i));
        m.set_use(i, true);
    }
}

bool mmff94_charges(TestModel& model)
{
    Atom& m = model.atom;
    use_mmff94_types(m);
    Derivs derivs(m.get_natom());
    Fixed fixed;
    Bonds bonds(&m, &model.parameters, &model.forcefield, &derivs, &fixed, "");
    bonds.get_bonds();
    // The result is kept for the return value only; the charges are worked out even when bond
    // constants are missing.
    const int assigned = bonds.kbond();
    Nonbond nonbond(&m, &model.parameters, &model.forcefield, &derivs, &bonds, "");
    nonbond.get_attached();
    nonbond.kcharge();
    return assigned == 1;
}

void for_each_suite_molecule(std::istream& sdf, const std::function<bool(const std::string&)>& wanted,
                             const std::function<void(const std::string&, TestModel&)>& visit)
{
    V2000Reader reader(sdf);
    // The file is read once; each molecule starts from an emptied model with
    // the stored rows made live again, as every calculation starts.
    TestModel model(Field::MMFF94);
    load_mmff94(model);
    while (true) {
        Atom& m = model.atom;
        m.init();
        model.parameters.get_parameters(Field::MMFF94);
        model.forcefield.set_field(Field::MMFF94);
        m.nmolecule = 0;
        std::string name;
        // A failed read with no message is the end of the file; with a message it is one bad
        // record, and reading goes on.
        if (!reader.read_record(m, &name)) {
            if (reader.error().empty())
                break;
            std::cout << reader.error() << "\n";
            continue;
        }
        if (!reader.error().empty())
            std::cout << reader.error() << "\n";
        // Tested before typing, so unwanted molecules cost only the read.
        if (!wanted(name))
            continue;
        m.atomtyper->type();
        visit(name, model);
    }
}

int run_suite_check(int argc, char** argv, const std::string& label, const std::string& what,
                    const std::function<double(TestModel&)>& value,
                    const std::function<void(const std::string&, TestModel&)>& on_miss)
{
    std::string folder = "../shared/ref/mmff94-suite";
    int minimum = 0;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        // A "--min" with no value after it falls through to the next test and is ignored like any
        // other option.
        if (arg == "--min" && a + 1 < argc)
            minimum = std::atoi(argv[++a]);
        else if (arg.rfind("--", 0) != 0)
            folder = arg;
    }
    std::map<std::string, double> reference;
    std::ifstream sdf(folder + "/MMFF94_hypervalent.sdf");
    if (!sdf || !read_suite_values(folder + "/MMFF94_reference.log", label, &reference)) {
        std::cout << "no MMFF94 suite in " << folder << ": skipped" << std::endl;
        return SKIPPED;
    }

    int matched = 0;
    int compared = 0;
    // Only names in the listing are accepted, so the lookup with at() below always succeeds.
    for_each_suite_molecule(
        sdf, [&](const std::string& name) { return reference.count(name) > 0; },
        [&](const std::string& name, TestModel& model) {
            const double want = reference.at(name);
            ++compared;
            const double e = value(model);
            // The bound is strict: 12.345 against 12.350 matches, 12.365 doesn't. A NaN fails the
            // comparison and so counts as a miss.
            if (std::fabs(e - want) < TOLERANCE) {
                ++matched;
                return;
            }
            std::cout << name << ": ours " << e << ", reference " << want << "\n";
            if (on_miss)
                on_miss(name, model);
        });
    std::cout << what << " within 0.01: " << matched << " of " << compared << std::endl;
    // With the default minimum of 0, misses are printed but never fail the run.
    return matched < minimum ? 1 : 0;
}
