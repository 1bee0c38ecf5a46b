// Bond dipoles: every bond's moment from the first of the dipole tables that
// holds its type pair, lessened for halogens sharing a carbon, and its atoms
// in dipole order (lower type first).
// Bond dipoles replace partial charges, so the charges start from zero.

#include "energy/bonds.h"

#include "energy/geminal_halogens.h"
#include "energy/typekey.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/atomflags.h"

namespace {

// One dipole table of the bond parameters, by its accessors.
struct DipoleRows {
    int (Bond_k::*count)() const;
    std::string (Bond_k::*key)(int) const;
    double (Bond_k::*moment)(int) const;
};

const DipoleRows PIBOND_DIPOLES{&Bond_k::get_npibond, &Bond_k::get_kbpi, &Bond_k::get_bmompi};
// Looked up in this order after the pi-bond rows; the ring tables are
// taken by key alone, whether the bond lies in a ring or not.
const DipoleRows DIPOLE_TABLES[] = {
    {&Bond_k::get_ndipole5, &Bond_k::get_kb5dip, &Bond_k::get_bmom5},
    {&Bond_k::get_ndipole4, &Bond_k::get_kb4dip, &Bond_k::get_bmom4},
    {&Bond_k::get_ndipole3, &Bond_k::get_kb3dip, &Bond_k::get_bmom3},
    {&Bond_k::get_ndipole, &Bond_k::get_kbdip, &Bond_k::get_bmom},
};

// The moment of the first row whose key is `key`.
bool first_moment(const Bond_k& table, const DipoleRows& rows, const std::string& key,
                  double* moment)
{
    const int n = (table.*rows.count)();
    for (int r = 0; r < n; ++r)
        if ((table.*rows.key)(r) == key) {
            *moment = (table.*rows.moment)(r);
            return true;
        }
    return false;
}

}  // namespace

void Bonds::kdipole()
{
    for (int i = 0; i < atom->get_natom(); ++i)
        atom->set_charge(i, 0.0);
    const Bond_k& table = *parameters->bond_k;
    for (int n = 0; n < get_nbnd(); ++n) {
        bmom[n] = 0.0;
        idpl[n] = {-1, -1};
        const int i = i12[n].a, j = i12[n].b;
        const int ti = atom->get_type(i), tj = atom->get_type(j);
        const std::string key = bond_key(ti, tj);
        const bool pi = (atom->get_flags(i) & PI_ATOM) && (atom->get_flags(j) & PI_ATOM);
        double moment = 0.0;
        bool found = pi && first_moment(table, PIBOND_DIPOLES, key, &moment);
        for (const DipoleRows& rows : DIPOLE_TABLES)
            found = found || first_moment(table, rows, key, &moment);
        if (!found)
            continue;
        bmom[n] = moment * geminal_halogen_factor(*atom, i, j);
        idpl[n] = ti <= tj ? PAIR{i, j} : PAIR{j, i};
    }
}

bool Bonds::has_dipole(int n) const
{
    const PAIR d = idpl[n];
    return bmom[n] != 0.0 && d.a >= 0 && d.b >= 0 && d.a != d.b;
}
