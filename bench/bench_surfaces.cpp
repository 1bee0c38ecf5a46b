// Surfaces of the orbital and van der Waals panels: the van der Waals
// surface of 2,000 protein atoms at "Medium (0.5A)", and the two surfaces
// of an orbital on a "Very High" (0.08 A) grid over a 20-carbon chain.

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/orbdata.h"
#include "orbitals/displst.h"
#include "orbitals/marching_cubes.h"
#include "orbitals/vdwgrid.h"
#include "tests/support/pdb_atoms.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The first 2,000 ATOM records of the test structure 6c83.
bool load_protein(Atom& m)
{
    m.init();
    load_pdb_atoms(m, QUARVEX_SOURCE_DIR "/tests/data/io/6c83.pdb", 2000);
    return m.get_natom() == 2000;
}

void BM_VdwSurfaceOfAProteinAtMedium(benchmark::State& state)
{
    ForceField forcefield;
    Parameters parameters(&forcefield);
    Atom m(&parameters, &forcefield);
    if (!load_protein(m)) {
        state.SkipWithError("6c83.pdb not found");
        return;
    }
    std::size_t vertices = 0;
    for (auto _ : state) {
        VdwGrid grid;
        grid.build(m, 0.5, 0.0);
        SurfacePolygons s;
        march_surface(grid.view(), 0.0, 1, 1, &s);
        vertices = s.x.size();
        benchmark::DoNotOptimize(s.x.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_VdwSurfaceOfAProteinAtMedium)->Unit(benchmark::kMillisecond);

void BM_OrbitalSurfaceAtVeryHigh(benchmark::State& state)
{
    ForceField forcefield;
    Parameters parameters(&forcefield);
    Atom m(&parameters, &forcefield);
    m.init();
    for (int a = 0; a < 20; ++a)
        m.make_atom("C", 1.25 * a, 0.8 * (a % 2), 0.1 * std::sin(a));
    OrbData o(&m);
    o.set_limits(0.08);
    o.allocate_array();
    int nx, ny, nz;
    o.get_limits(&nx, &ny, &nz);
    // A p lobe pair on every carbon, alternating in sign along the chain.
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                const double x = o.get_xori() + i * 0.08, y = o.get_yori() + j * 0.08, z = o.get_zori() + k * 0.08;
                double v = 0.0;
                for (int a = 0; a < 20; ++a) {
                    const double dx = x - m.get_x(a), dy = y - m.get_y(a), dz = z - m.get_z(a);
                    v += (a % 2 ? -0.4 : 0.4) * dz * std::exp(-(dx * dx + dy * dy + dz * dz));
                }
                o.set_array(i, j, k, v);
            }
    DispLst lists(&m, &o);
    std::size_t vertices = 0;
    for (auto _ : state) {
        lists.init_dispLst(nx, ny, nz);
        lists.do_draw(0.05);
        vertices = lists.surface_polygons().x.size();
    }
    state.counters["points"] = static_cast<double>(nx) * ny * nz;
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_OrbitalSurfaceAtVeryHigh)->Unit(benchmark::kMillisecond);

}  // namespace
