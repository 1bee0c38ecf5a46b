#ifndef QUARVEX_TEMPLATE_GEOMETRY_H
#define QUARVEX_TEMPLATE_GEOMETRY_H

// Helpers of the template tests: a template read into a fresh model, its
// text's own numbers, formulas, rings and ring torsions.

#include "builders/template_text.h"
#include "tests/support/model_builder.h"

#include <Eigen/Core>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A fresh MMFF94 model holding nothing, with the parameter files of data/.
std::unique_ptr<TestModel> empty_model();

// The screw of the best superposition of the points a onto the points b:
// turn (degrees, positive for a right-handed helix) and rise (angstrom)
// along its axis; the residual of the superposition in `residual`.
std::pair<double, double> screw_between(const Eigen::Matrix3Xd& a, const Eigen::Matrix3Xd& b, double* residual = nullptr);

// The coordinates of the text's atom lines, read with the classic locale.
std::vector<Eigen::Vector3d> text_coordinates(const TemplateText& text);

// Hill formula of the model's atoms ("C6H12", "C8H7N").
std::string formula_of(const Atom& m);

// Atom i and the atoms within two bonds of it (coordination bonds count).
std::set<int> within_two_bonds(const Atom& m, int i);

// Every bond once as (lower, higher, order), from the model's bond slots.
int count_bonds_of_order(const Atom& m, int order);

// The simple cycles of at most `max_size` heavy atoms, each as an atom path.
std::vector<std::vector<int>> heavy_rings(const Atom& m, int max_size);

// The torsions along a ring path, one per ring bond.
std::vector<double> ring_torsions(const Atom& m, const std::vector<int>& ring);

bool is_chair(const std::vector<double>& torsions);

// The substituent of fusion atom a (bonded to b) that lies in no ring.
int exocyclic_substituent(const Atom& m, int a, int b);

// The MMFF94 types that RDKit gives the templates of one kind ("ring",
// "amino"), from tests/data/builders/template_mmff_types.tsv: number -> types.
std::vector<std::pair<int, std::vector<int>>> rdkit_mmff_types(const std::string& kind);

// Appends the model as one record of an SD file.
void write_sd_record(TestModel& model, const std::string& path, bool append);

// tools/check_templates.py with the arguments: its exit status (77: RDKit or
// Open Babel missing) and its output.
struct Oracle {
    int status;
    std::string output;
};
Oracle run_template_check(const std::vector<std::string>& arguments);

// The "cip" answer: record (from 1) -> atom (from 0) -> label.
using CipLabels = std::map<int, std::map<int, std::string>>;
CipLabels parse_cip_labels(const std::string& output);

#endif
