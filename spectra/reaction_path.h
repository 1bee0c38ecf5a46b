#ifndef QUARVEX_REACTION_PATH_H
#define QUARVEX_REACTION_PATH_H

// A reaction path read whole from a Gaussian IRC output, a MOPAC IRC or DRC
// auxiliary file or the IRC data of a Gaussian formatted checkpoint file:
// per point the internal or Cartesian coordinates, the energy and the
// reaction coordinate. A reader checks everything it reads first; only a
// path read completely replaces the stored one and the model's atoms, so a
// refused file leaves both as they were.

#include <string>
#include <vector>

class Atom;

class ReactionPath {
public:
    explicit ReactionPath(Atom* atom);

    // 1 for an IRC run, 2 for a DRC run, 0 for any other file.
    static int check_mopac_file(const std::string& path);

    // Each reader tells the user why it refuses a file ("Read IRC"); the
    // MOPAC readers stay silent for a file that does not open.
    bool read_irc(const std::string& path);
    bool read_mopac_irc(const std::string& path);
    bool read_mopac_drc(const std::string& path);
    bool read_fchk_irc(const std::string& path);

    // Frames of the path last read, shown from 1.
    int frames() const { return nframes; }
    // The atoms of the path, which the model must still hold.
    int path_atoms() const;
    // Puts frame f of a Gaussian or MOPAC path into the model and perceives
    // its bonds; false when f is no frame or the model no longer holds the
    // path's atoms.
    bool gauss_frame(int f);
    bool mopac_frame(int f);

    // Gaussian paths: values per point, stated point count (the store holds
    // one more), rows of the input geometry with their 1-based references.
    int n_values = 0;
    int n_points = 0;
    int n_zatoms = 0;
    int zmatrix_mode = 1;
    std::vector<int> bond_ref, angle_ref, torsion_ref;
    std::vector<bool> dummy;  // z-matrix rows of dummy atoms, dropped after conversion
    std::vector<std::vector<double>> path_values;
    std::vector<double> path_coord;
    std::vector<double> path_energy;
    // MOPAC paths, point-major: entry point * mopac_atoms + atom.
    std::vector<double> path_x, path_y, path_z;
    int mopac_points = 0;
    int mopac_atoms = 0;

    // What a reader may make of counts stated in a file.
    static constexpr int MAX_ATOMS = 100000;
    static constexpr long long MAX_VALUES = 20000000;

private:
    struct PathAtom {
        std::string symbol;
        double x, y, z;
    };
    bool read_mopac(const std::string& path, bool irc);
    // Cartesian positions of every z-matrix row of point p; z2xyz_2's result.
    int to_cartesian(int p, std::vector<double>& x, std::vector<double>& y, std::vector<double>& z) const;
    // Replaces the model's atoms by the path's and takes over the store.
    void take(ReactionPath&& read, const std::vector<PathAtom>& atoms);

    Atom* atom;  // not owned
    int nframes = 0;
};

#endif
