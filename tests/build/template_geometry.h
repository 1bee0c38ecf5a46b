#ifndef QUARVEX_TEMPLATE_GEOMETRY_H
#define QUARVEX_TEMPLATE_GEOMETRY_H

// Helpers of the template tests: a template read into a fresh model, its
// text's own numbers, formulas, rings and ring torsions.

#include "build/template_text.h"
#include "tests/support/model_builder.h"

#include <Eigen/Core>
#include <memory>
#include <string>
#include <vector>

// A fresh MMFF94 model holding nothing.
std::unique_ptr<TestModel> empty_model();

// The coordinates of the text's atom lines, read with the classic locale.
std::vector<Eigen::Vector3d> text_coordinates(const TemplateText& text);

// Hill formula of the model's atoms ("C6H12", "C8H7N").
std::string formula_of(const Atom& m);

// Every bond once as (lower, higher, order), from the model's bond slots.
int count_bonds_of_order(const Atom& m, int order);

// The simple cycles of at most `max_size` heavy atoms, each as an atom path.
std::vector<std::vector<int>> heavy_rings(const Atom& m, int max_size);

// The torsions along a ring path, one per ring bond.
std::vector<double> ring_torsions(const Atom& m, const std::vector<int>& ring);

bool is_chair(const std::vector<double>& torsions);

// The substituent of fusion atom a (bonded to b) that lies in no ring.
int exocyclic_substituent(const Atom& m, int a, int b);

#endif
