#ifndef QUARVEX_MMFF_SUITE_H
#define QUARVEX_MMFF_SUITE_H

// Reading of the published MMFF94 validation suite for the check programs:
// the molecules (SD file), the reference types (types.tsv) and the reference
// listing (MMFF94_reference.log) with its totals and every bonded
// interaction and its parameters.

#include <map>
#include <string>
#include <vector>

// Reference MMFF94 type by atom serial (from 1), by molecule name. The
// reference leaves out atoms it does not type (the lone ions beside water).
using ReferenceTypes = std::map<std::string, std::map<int, int>>;
bool read_suite_types(const std::string& file, ReferenceTypes* types);

// The bonded terms of the listing, in its order.
enum SuiteTerm { SUITE_BOND, SUITE_ANGLE, SUITE_STRBND, SUITE_OPBEND, SUITE_TORSION, SUITE_NTERMS };

// One line of an interaction table: the serials written after "#" and the
// numbers (types first) in their order.
struct SuiteRow {
    std::vector<int> serials;
    std::vector<double> numbers;
};

struct SuiteMolecule {
    double total = 0.0;
    double vdw = 0.0;
    double electrostatic = 0.0;
    double terms[SUITE_NTERMS] = {};
    std::vector<SuiteRow> rows[SUITE_NTERMS];
};

// Every molecule of the listing by name; false when the file cannot be read.
bool read_suite_log(const std::string& file, std::map<std::string, SuiteMolecule>* molecules);

#endif
