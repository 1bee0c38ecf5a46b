#ifndef QUARVEX_ESTIMATE_REPORT_H
#define QUARVEX_ESTIMATE_REPORT_H

// The parameters a calculation's set-up had to estimate because no row of
// the field's tables covers them, so that none is used in silence: each
// distinct row (term, atom types and the values used) once, with the atoms
// of its first place and how many places take it. Any field's set-up adds
// to it; the calculation writes the lines to the output log.

#include <string>
#include <vector>

class Atom;

class EstimateReport {
public:
    enum class Term { BOND, ANGLE, TORSION, OUT_OF_PLANE };

    void clear() { rows.clear(); }
    void clear_term(Term term);
    // One place of an estimated row: its atoms, their types in the same
    // order, and the values used, as the log shall read them.
    void add(Term term, const std::vector<int>& atoms, const std::vector<int>& types,
             const std::string& values);
    void add(const EstimateReport& other);
    bool empty() const { return rows.empty(); }
    // Distinct rows, of all terms or of one.
    int count() const { return static_cast<int>(rows.size()); }
    int count(Term term) const;
    // The lines for the log: a title, then one line per row with each atom
    // as its element symbol (width 2) and 1-based number (width 3); empty
    // when nothing was estimated.
    std::string lines(const Atom& atom) const;

private:
    struct Row {
        Term term;
        std::vector<int> atoms, types;
        std::string values;
        int places;
    };
    std::vector<Row> rows;
};

// The title line that begins the report's lines in the log.
extern const char* const ESTIMATE_REPORT_TITLE;

#endif
