#ifndef QUARVEX_LPE_H
#define QUARVEX_LPE_H

// Gives atoms 3D coordinates from the connection table alone: bonds, angles
// and torsions become distance bounds between atom pairs, and stochastic
// proximity embedding pulls and pushes the pairs of a random start into
// their bounds, while exchanging two neighbours of a stereocentre inverts it
// and double bonds keep a planar cis or trans geometry.

#include "model/records.h"

#include <Eigen/Core>

#include <random>
#include <vector>

class Atom;
class Parameters;

class lpe {
public:
    struct PAIR {
        int a;
        int b;
    };
    // A double bond b=c whose c side can turn: a on b and d on c are cis
    // (kind 2) or trans (3).
    struct DoubleBond {
        int a, b, c, d, kind;
        std::vector<int> side;
    };

    // Embeds the atoms from `first` (a model index) to the last one; atoms
    // before it keep their coordinates.
    lpe(Atom* atom, Parameters* parameters, int first = 0);

    // Double-bond records in model indices; kind 2 cis, 3 trans.
    void set_db_stereochemistry(std::vector<STEREO> records);
    // Per centre: its four neighbours and the sign (+1, -1, 0 for none) that
    // the torsion of the four must take.
    void set_chirality(int n, std::vector<int> centres, std::vector<int> senses, std::vector<QUAD> neighbours);
    // Seeds the uniform draws; the default seed makes every run alike.
    static constexpr unsigned DEFAULT_SEED = 20261213u;
    void set_seed(unsigned seed) { random.seed(seed); }
    // Embeds and writes the coordinates into the model.
    void do_lpe();

    int find_bond(int a, int b, int c, int d) const;
    double get_bondlength(int i, int j) const;
    double get_angle(int i, int j, int k) const;

    // The bounds of a pair of model atoms (0 when none), for the tests.
    double lower(int i, int j) const;
    double upper(int i, int j) const;
    // Whether the torsion of every set-up centre has its sign.
    bool chirality_ok() const { return first_wrong_centre() < 0; }
    // After do_lpe: the model atoms whose stereo differs from what was asked,
    // each centre and the first atom b of each double bond b=c once; empty
    // when every centre and double-bond record came out as asked.
    const std::vector<int>& stereo_mismatches() const { return mismatches; }

private:
    int n_local() const { return static_cast<int>(neighbours.size()); }
    double& up(int a, int b) { return bounds[a < b ? a * N + b : b * N + a]; }
    double& low(int a, int b) { return bounds[a < b ? b * N + a : a * N + b]; }
    void set_target(int a, int b, double d);
    void set_range(int a, int b, double lo, double hi);
    void bond_targets();
    void angle_targets();
    void torsion_bounds();
    void floor_bounds(double side);
    void find_flat_systems();
    void flatten(double lambda);
    void find_turnable_double_bonds();
    bool turned_wrong(const DoubleBond& t) const;
    bool record_wrong(const STEREO& s) const;
    bool twist_ring_double_bonds();
    std::vector<int> find_mismatches() const;
    void turn_double_bonds();
    int path_length(int from, int to, int skip, int skip2, int longest,
                    const std::vector<char>* allowed = nullptr) const;
    bool small_ring_pair(int x, int y, int b, int c) const;
    int relation(int a, int b, int c, int d) const;
    int ring_size(int i, int j, int k) const;
    double uniform();
    void pack_bounds();
    void sweep(double lambda);
    void exchange_try(double u);
    Eigen::Vector3d at(int i) const;
    double torsion(const QUAD& q) const;
    double centre_torsion(int k) const;
    bool surrounded(int k) const;
    void place_centre_hydrogens();
    bool wrong(int k) const;
    bool inverted(int k) const;
    int first_wrong_centre() const;
    int wrong_count() const;
    double target_violation() const;
    void embed_once(double side);
    void mirror_if_mostly_wrong();

    Atom* atom;
    Parameters* parameters;
    int first;
    int N;
    std::vector<double> bounds;
    std::vector<double> sweep_bounds;  // (lower, upper) of the pairs a < b in sweep order
    std::vector<char> targeted;  // pairs with a bond or angle target
    std::vector<std::vector<int>> neighbours;  // local indices
    std::vector<std::vector<int>> orders;
    std::vector<int> system;                 // flat system of each atom, -1 none
    std::vector<std::vector<int>> systems;
    std::vector<std::vector<int>> flat_sets;  // atoms that lie in one plane
    int centre_count = 0;
    std::vector<int> centres;
    std::vector<int> senses;
    std::vector<PAIR> exchange;
    std::vector<QUAD> records;  // local indices
    std::vector<bool> set_up;
    std::vector<STEREO> db;     // local indices
    std::vector<DoubleBond> turnable;
    std::vector<double> x, y, z;
    std::vector<int> mismatches;  // model atoms
    std::mt19937 random{DEFAULT_SEED};
};

#endif
