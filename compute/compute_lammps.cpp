/*
 * Copies bonds, angles, torsions and impropers out of the energy tables into the caller's
 * topology, between a set-up and its closing call. Each term becomes four atom slots and three
 * constants, with zeros in the slots its kind does not use. Terms are appended, so whatever the
 * topology already held stays in front of them.
 */
#include "compute/compute.h"
#include "energy/angles.h"
#include "energy/bonds.h"
#include "energy/torsions.h"
#include "io/lammps_topology.h"
#include "model/atom.h"

// The terms of one set-up of the current model, for the LAMMPS data file.
bool Compute::lammps_topology(LammpsTopology* top)
{
    const bool ok = setup_calculation();
    if (ok) {
        for (int n = 0; n < bonds->get_nbnd(); ++n) {
            const PAIR p = bonds->get_i12(n);
            top->bonds.push_back({{p.a, p.b, 0, 0}, {bonds->get_bk(n), bonds->get_bl(n), 0.0}});
        }
        for (int n = 0; n < angles->get_nang(); ++n) {
            int i = 0, j = 0, k = 0;
            angles->get_angle_atoms(n, &i, &j, &k);
            top->angles.push_back({{i, j, k, 0}, {angles->get_acon(n), angles->get_anat(n), 0.0}});
        }
        for (int n = 0; n < torsions->get_ntor(); ++n) {
            const QUAD q = torsions->get_i14(n);
            top->torsions.push_back({{q.a, q.b, q.c, q.d}, {torsions->get_v1(n), torsions->get_v2(n), torsions->get_v3(n)}});
        }
        for (int n = 0; n < angles->get_nimptors(); ++n) {
            const QUAD q = angles->get_iiprop(n);
            // Impropers have their constant looked up by the four atoms' types; the zero stands if
            // the lookup sets nothing.
            double v2 = 0.0;
            angles->get_imptor_constants(atom->get_type(q.a), atom->get_type(q.b), atom->get_type(q.c),
                                         atom->get_type(q.d), &v2);
            top->impropers.push_back({{q.a, q.b, q.c, q.d}, {v2, 0.0, 0.0}});
        }
    }
    // Runs after a failed set-up too.
    end_calculation();
    return ok;
}
