// Point groups of cages: the spherical-top axis search dominates, with 34,220
// triangles in the 60-atom shell of C60.

#include "perception/ptgrp.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <string>

namespace {

// The truncated icosahedron: cyclic permutations of (0, +-1, +-3 phi),
// (+-1, +-(2 + phi), +-2 phi) and (+-phi, +-2, +-(2 phi + 1)), edges of 2
// scaled to 1.4 A.
Ptgrp::Coords fullerene()
{
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    const Eigen::Vector3d patterns[3] = {{0.0, 1.0, 3.0 * phi},
                                         {1.0, 2.0 + phi, 2.0 * phi},
                                         {phi, 2.0, 2.0 * phi + 1.0}};
    Ptgrp::Coords xyz;
    for (const Eigen::Vector3d& p : patterns) {
        for (int signs = 0; signs < 8; ++signs) {
            const Eigen::Vector3d v(signs & 1 ? -p.x() : p.x(), signs & 2 ? -p.y() : p.y(),
                                    signs & 4 ? -p.z() : p.z());
            if (p.x() == 0.0 && (signs & 1))  // +0 and -0 are one point
                continue;
            for (int shift = 0; shift < 3; ++shift)
                xyz.push_back(0.7 * Eigen::Vector3d(v[shift], v[(shift + 1) % 3], v[(shift + 2) % 3]));
        }
    }
    return xyz;
}

// Five generic points of one radius and their images under the twelve
// rotations of T (cyclic permutations times even sign changes): one shell
// of 60 without fivefold or fourfold axes, so every triangle is tried.
Ptgrp::Coords tetrahedral_shell()
{
    const Eigen::Vector3d seeds[5] = {{0.31, 0.52, 0.79}, {0.83, -0.21, 0.44}, {-0.12, 0.91, 0.27},
                                      {0.66, 0.37, -0.58}, {0.45, -0.71, -0.36}};
    const int even_signs[4][3] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    Ptgrp::Coords xyz;
    for (const Eigen::Vector3d& seed : seeds) {
        const Eigen::Vector3d p = 3.5 * seed.normalized();
        for (const auto& s : even_signs) {
            const Eigen::Vector3d q(s[0] * p.x(), s[1] * p.y(), s[2] * p.z());
            for (int shift = 0; shift < 3; ++shift)
                xyz.push_back(Eigen::Vector3d(q[shift], q[(shift + 1) % 3], q[(shift + 2) % 3]));
        }
    }
    return xyz;
}

void run(benchmark::State& state, const Ptgrp::Coords& xyz, const std::string& expected)
{
    Ptgrp finder(std::vector<double>(xyz.size(), 12.011));
    std::string group;
    int shape = 0, symmetry_number = 0;
    bool chiral = false;
    for (auto _ : state) {
        finder.ptgrp(group, xyz, &shape, &symmetry_number, &chiral);
        benchmark::DoNotOptimize(symmetry_number);
    }
    if (group != expected)
        state.SkipWithError(("found " + group + " instead of " + expected).c_str());
}

void BM_PointGroupFullerene(benchmark::State& state)
{
    run(state, fullerene(), "Ih");
}

// The same cage turned and its atoms renumbered at random, so that the
// first pentagon comes up later in the triangle search.
void BM_PointGroupFullereneShuffled(benchmark::State& state)
{
    Ptgrp::Coords xyz = fullerene();
    std::mt19937 random(4711);
    std::shuffle(xyz.begin(), xyz.end(), random);
    const Eigen::Matrix3d turn =
        Eigen::AngleAxisd(0.7, Eigen::Vector3d(0.3, -0.5, 0.8).normalized()).toRotationMatrix();
    for (Eigen::Vector3d& p : xyz)
        p = turn * p;
    run(state, xyz, "Ih");
}

void BM_PointGroupTetrahedralShell(benchmark::State& state)
{
    run(state, tetrahedral_shell(), "T");
}

}  // namespace

BENCHMARK(BM_PointGroupFullerene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointGroupFullereneShuffled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointGroupTetrahedralShell)->Unit(benchmark::kMillisecond);
