#ifndef QUARVEX_MMFF_SUITE_H
#define QUARVEX_MMFF_SUITE_H

// The published MMFF94 validation suite for the checks: the reference types
// (types.tsv), the reference listing (MMFF94_reference.log) with its totals
// and every bonded interaction with its parameters, the shipped MMFF94 file
// made live in a model, and a run over every molecule that compares one
// value we compute with the listing's.

#include "tests/support/model_builder.h"

#include <functional>
#include <istream>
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

// The value after the label ("Net vdW", "Electrostatic", or else the total
// energy) of every molecule of the reference listing, by name; false when
// the file cannot be read.
bool read_suite_values(const std::string& file, const std::string& label,
                       std::map<std::string, double>* values);

// Reads the shipped MMFF94 file into the live tables, as a calculation makes
// them live (the formal-charge rows listed), and makes MMFF94 current.
void load_mmff94(TestModel& model);

// Makes the typed molecule's MMFF94 types its current types, every atom in use.
void use_mmff94_types(Atom& m);

// The MMFF94 partial charges of the typed molecule, from its bond list with
// the MMFF94 bond classes; false when bond constants are missing.
bool mmff94_charges(TestModel& model);

// Reads every molecule of the SD file into a model with the MMFF94 file
// live, and calls visit(name, model) with the molecule typed for those
// that wanted(name) accepts; prints the reader's messages (unreadable
// records, and what it passed over in a record it read).
void for_each_suite_molecule(std::istream& sdf, const std::function<bool(const std::string&)>& wanted,
                             const std::function<void(const std::string&, TestModel&)>& visit);

// Compares value(model) of every typed molecule of MMFF94_hypervalent.sdf
// with the listing's value under label, within 0.01 kcal/mol. Arguments: the
// suite folder (default ../shared/ref/mmff94-suite) and "--min N"; other
// options are left to the caller. Prints every miss (and calls on_miss) and
// last "<what> within 0.01: N of M"; returns 1 when N is below the --min
// level, 77 when the suite is absent, else 0.
int run_suite_check(int argc, char** argv, const std::string& label, const std::string& what,
                    const std::function<double(TestModel&)>& value,
                    const std::function<void(const std::string&, TestModel&)>& on_miss = {});

#endif
