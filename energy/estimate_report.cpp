/*
 * Gathers estimated parameters as rows and turns them into text for the log. A new place is looked
 * up against the stored rows by term, types and values text; a match only raises that row's count,
 * so the atoms shown are those of the first place. Merging another report replays its places
 * through the same lookup, which keeps rows distinct. Rows stay in the order they were first
 * added, and the text follows that order.
 */
#include "energy/estimate_report.h"

#include "model/atom.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

const char* const ESTIMATE_REPORT_TITLE =
    "Estimated parameters (no row of the force field's tables covers them):";

namespace {

const char* term_name(EstimateReport::Term term)
{
    switch (term) {
    case EstimateReport::Term::BOND: return "bond";
    case EstimateReport::Term::ANGLE: return "angle";
    case EstimateReport::Term::TORSION: return "torsion";
    case EstimateReport::Term::OUT_OF_PLANE: return "out-of-plane";
    }
    return "";
}

const char* place_name(EstimateReport::Term term, bool plural)
{
    switch (term) {
    case EstimateReport::Term::BOND: return plural ? "bonds" : "bond";
    case EstimateReport::Term::ANGLE: return plural ? "angles" : "angle";
    case EstimateReport::Term::TORSION: return plural ? "torsions" : "torsion";
    case EstimateReport::Term::OUT_OF_PLANE: return plural ? "angles" : "angle";
    }
    return "";
}

}  // namespace

void EstimateReport::clear_term(Term term)
{
    // remove_if keeps the other terms' rows in their order, so clearing one term does not
    // reshuffle the log.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [term](const Row& r) { return r.term == term; }),
               rows.end());
}

void EstimateReport::add(Term term, const std::vector<int>& atoms, const std::vector<int>& types,
                         const std::string& values)
{
    // A chain read from its other end is the same row: it is kept in the
    // direction of the smaller types first, whatever the atoms' numbering.
    const std::vector<int> reversed(types.rbegin(), types.rend());
    // Types 7-2-3 read backwards are 3-2-7, which is smaller, so types and atoms are both
    // reversed. An out-of-plane row is never reversed, so its types match only in the order given.
    const bool flip = term != Term::OUT_OF_PLANE && reversed < types;
    const std::vector<int>& key = flip ? reversed : types;
    for (Row& r : rows)
        if (r.term == term && r.values == values && r.types == key) {
            ++r.places;
            return;
        }
    rows.push_back({term, flip ? std::vector<int>(atoms.rbegin(), atoms.rend()) : atoms, key, values, 1});
}

void EstimateReport::add(const EstimateReport& other)
{
    // Stored rows already have their final direction, so replaying them does not flip them again.
    // A row with 3 places makes three calls, and its first atoms stand for all of them.
    for (const Row& r : other.rows)
        for (int k = 0; k < r.places; ++k)
            add(r.term, r.atoms, r.types, r.values);
}

int EstimateReport::count(Term term) const
{
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [term](const Row& r) { return r.term == term; }));
}

std::string EstimateReport::lines(const Atom& atom) const
{
    if (rows.empty())
        return "";
    std::ostringstream out;
    out << ESTIMATE_REPORT_TITLE << "\n";
    for (const Row& r : rows) {
        std::ostringstream at, types;
        for (size_t k = 0; k < r.atoms.size(); ++k) {
            at << (k ? "-" : "") << std::setw(2) << atom.get_atom_symbol(r.atoms[k]) << "("
               << std::setw(3) << r.atoms[k] + 1 << ")";
            types << (k ? "-" : "") << r.types[k];
        }
        // The longest term name has 12 characters, so width 13 leaves at least one space before
        // the atoms.
        out << "  " << std::left << std::setw(13) << term_name(r.term) << std::right << at.str()
            << "  types " << types.str() << ": " << r.values << " (" << r.places << " "
            << place_name(r.term, r.places != 1) << ")\n";
    }
    return out.str();
}
