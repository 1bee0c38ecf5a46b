#ifndef QUARVEX_BENCH_CLUSTER_TILES_H
#define QUARVEX_BENCH_CLUSTER_TILES_H

// Structures of many molecules for the benchmarks: copies of the 306-atom
// cluster of tests/data/compute/cluster.sdf (22 small molecules on a
// 15 angstrom grid) tiled on a 45 angstrom grid, written as an SD file of
// records of at most CLUSTER_COPIES_PER_RECORD copies (999 atoms).

#include "compute/compute.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/fixed.h"

#include <Eigen/Core>
#include <string>
#include <vector>

constexpr int CLUSTER_ATOMS = 306;
constexpr int CLUSTER_COPIES_PER_RECORD = 3;

// Writes `copies` copies of the cluster to path, with the coordinates of
// `xyz` when it holds every atom.
void write_cluster_tiles(const std::string& path, int copies,
                         const std::vector<Eigen::Vector3d>& xyz = {});

// A path in the temporary folder, of this process, ending in name.
std::string tiles_temp_path(const std::string& name);

// The program's objects with the shipped parameter files and a tiled
// structure read into one model, not yet typed; no minimisation output.
struct TiledCluster {
    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};
    Fixed fixed;
    Compute compute{&atom, &forcefield, &parameters, &fixed, nullptr, nullptr};
    std::string error;  // why the reading stopped early, if it did

    explicit TiledCluster(const std::string& file);
    // Puts the tables of the field in use.
    void use_field(int field);
};

#endif
