/*
 * Moves a path that has been read into the model and shows its frames there. take stores the path
 * and builds the atoms once; gauss_frame and mopac_frame then only overwrite the coordinates of
 * those atoms, so both refuse when the model's atom count no longer matches the path's.
 */
#include "spectra/reaction_path.h"

#include "model/atom.h"
#include "model/zmatrix.h"

ReactionPath::ReactionPath(Atom* atom) : atom(atom) {}

void ReactionPath::take(ReactionPath&& read, const std::vector<PathAtom>& atoms)
{
    // The move also overwrites the atom pointer, so this object's own model is put back
    // afterwards.
    Atom* model = atom;
    *this = std::move(read);
    atom = model;
    atom->init();
    atom->increment_molecule();
    for (const PathAtom& a : atoms)
        atom->make_atom(a.symbol, a.x, a.y, a.z);
    atom->mopaco(0, atom->get_natom());
    atom->generate_bonds();
    atom->initialTransform();
}

int ReactionPath::path_atoms() const
{
    if (mopac_atoms > 0)
        return mopac_atoms;
    if (zmatrix_mode == 0)
        return n_zatoms;
    int real = 0;
    for (bool d : dummy)
        real += !d;
    return real;
}

int ReactionPath::to_cartesian(int p, std::vector<double>& x, std::vector<double>& y, std::vector<double>& z) const
{
    // All bond lengths, then all angles, then all torsions; dummy rows take
    // part in the conversion like atoms.
    const int N = n_zatoms;
    // With N = 4, a point's six values are bonds at 0 to 2, angles at 3 and 4 and one torsion at
    // 5.
    const std::vector<double>& v = path_values[p];
    std::vector<double> bond(N, 0.0), angle(N, 0.0), torsion(N, 0.0);
    for (int i = 1; i < N; ++i)
        bond[i] = v[i - 1];
    for (int i = 2; i < N; ++i)
        angle[i] = v[N - 1 + i - 2];
    for (int i = 3; i < N; ++i)
        torsion[i] = v[2 * N - 3 + i - 3];
    return z2xyz_2(N, bond, angle, torsion, bond_ref, angle_ref, torsion_ref, x, y, z);
}

bool ReactionPath::gauss_frame(int f)
{
    const int N = n_zatoms;
    if (f < 1 || f > static_cast<int>(path_values.size()) || atom->get_natom() != path_atoms())
        return false;
    const std::vector<double>& v = path_values[f - 1];
    std::vector<double> x, y, z;
    if (zmatrix_mode == 1) {
        to_cartesian(f - 1, x, y, z);
        x.resize(N);
        y.resize(N);
        z.resize(N);
    } else {
        for (int i = 0; i < N; ++i) {
            x.push_back(v[3 * i]);
            y.push_back(v[3 * i + 1]);
            z.push_back(v[3 * i + 2]);
        }
    }
    // k counts model atoms and r counts rows; after each dummy row k falls one further behind.
    int k = 0;
    for (int r = 0; r < N; ++r) {
        if (zmatrix_mode == 1 && dummy[r])
            continue;
        atom->set_x(k, x[r]);
        atom->set_y(k, y[r]);
        atom->set_z(k, z[r]);
        ++k;
    }
    atom->mopaco(0, k);
    return true;
}

bool ReactionPath::mopac_frame(int f)
{
    const int N = mopac_atoms;
    if (f < 1 || f > mopac_points || N < 1 || atom->get_natom() != N)
        return false;
    // Frame 3 of a path with 4 atoms starts at entry 8.
    const std::size_t first = static_cast<std::size_t>(f - 1) * N;
    for (int i = 0; i < N; ++i) {
        atom->set_x(i, path_x[first + i]);
        atom->set_y(i, path_y[first + i]);
        atom->set_z(i, path_z[first + i]);
    }
    atom->mopaco(0, N);
    return true;
}
