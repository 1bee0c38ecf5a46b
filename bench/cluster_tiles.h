#ifndef QUARVEX_BENCH_CLUSTER_TILES_H
#define QUARVEX_BENCH_CLUSTER_TILES_H

// Structures of many molecules for the benchmarks: copies of one record
// tiled on a cubic grid, written as an SD file of records of at most 999
// atoms and bonds.

#include "compute/compute.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/fixed.h"

#include <Eigen/Core>
#include <string>
#include <vector>

// The record tiled (its first one) and the distance between the copies.
struct TileSource {
    const char* file;
    double spacing;  // angstrom
};

// The 306-atom cluster of tests/data/compute/cluster.sdf (22 small molecules
// on a 15 angstrom grid) on a 45 angstrom grid: a loose gas of molecules
// that draw together as they are minimised.
extern const TileSource CLUSTER_TILES;
// The 304-atom peptide of tests/data/compute/peptide.sdf (22 to 24 angstrom
// across) on a 25 angstrom grid: neighbouring copies in contact.
extern const TileSource PEPTIDE_TILES;

// How many copies one record of the file holds.
int copies_per_record(const TileSource& source);

// Writes `copies` copies of the source to path, with the coordinates of
// `xyz` when it holds every atom.
void write_tiles(const std::string& path, const TileSource& source, int copies,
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
    void use_field(Field field);
};

#endif
