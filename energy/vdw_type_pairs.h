#ifndef QUARVEX_VDW_TYPE_PAIRS_H
#define QUARVEX_VDW_TYPE_PAIRS_H

// The van der Waals parameters of every pair of atom types in a molecule,
// which the van der Waals terms of Nonbond read (kvdw.cpp): radius and well
// depth, those of 1-4 pairs, whether the pair attracts, and the type pairs
// of MM3's hydrogen bonds. The tables are [x * ntypes + y], both
// orientations always equal.

#include <vector>

class Atom;
class ForceField;
class Parameters;

class VdwTypePairs {
public:
    // The pointed-to objects are not owned; the tables cover the types of
    // the atoms present now, all 0.
    VdwTypePairs(Atom* atom, Parameters* parameters, ForceField* forcefield);

    // Van der Waals parameters of every type pair present, by the rules of
    // the current force field and its pair rows. 1 when every type had its
    // parameters; 0 when some had none (one message names them; their pairs
    // get radius and well depth 0 and add nothing).
    int kvdw();
    int get_ntypes() const { return ntypes; }
    // The cell of types x and y in the tables.
    int cell(int x, int y) const { return x * ntypes + y; }
    double get_vdw_rad(int x, int y) const { return vdw_rad[cell(x, y)]; }
    double get_vdw_eps(int x, int y) const { return vdw_eps[cell(x, y)]; }
    double get_vdw_rad14(int x, int y) const { return vdw_rad14[cell(x, y)]; }
    double get_vdw_eps14(int x, int y) const { return vdw_eps14[cell(x, y)]; }
    int get_vdw_attract(int x, int y) const { return vdw_attract[cell(x, y)]; }
    int get_vdw_done(int x, int y) const { return vdw_done[cell(x, y)]; }
    // The same by cell, for the pair loops.
    double rad(int c) const { return vdw_rad[c]; }
    double eps(int c) const { return vdw_eps[c]; }
    double rad14(int c) const { return vdw_rad14[c]; }
    double eps14(int c) const { return vdw_eps14[c]; }
    int attract(int c) const { return vdw_attract[c]; }
    // The radii and well depths of type x with every type, by the other's.
    const double* rads_of(int x) const { return &vdw_rad[cell(x, 0)]; }
    const double* epss_of(int x) const { return &vdw_eps[cell(x, 0)]; }
    const int* attracts_of(int x) const { return &vdw_attract[cell(x, 0)]; }
    const double* rad14s_of(int x) const { return &vdw_rad14[cell(x, 0)]; }
    const double* eps14s_of(int x) const { return &vdw_eps14[cell(x, 0)]; }

    // MM3 hydrogen-bond pairs: hydrogen type and partner type of each entry.
    int get_nhb_pairs() const { return static_cast<int>(hb_htype.size()); }
    int get_hb_htype(int k) const { return hb_htype[k]; }
    int get_hb_atype(int k) const { return hb_atype[k]; }
    // True when type t is the hydrogen of an MM3 hydrogen-bond pair.
    bool is_hbond_hydrogen_type(int t) const;
    // 1 when i and j are a hydrogen and a partner whose types make an MM3
    // hydrogen-bond pair (the key with i first when both are hydrogens),
    // unless the partner is an amine nitrogen whose lone pair a pi system
    // shares (conjugated_amine).
    int is_hbondmm3(int i, int j) const;
    // The radius and well depth of an MM3 pair of atoms i and j in cell c,
    // hydrogen bond or not: an amine hydrogen on a nitrogen beside a pi
    // system takes the amide hydrogen's hydrogen-bond rows, and a
    // conjugated amine nitrogen meets hydrogens with the combined values.
    void mm3_values(int i, int j, int c, double* radius, double* eps) const;
    // By the other's type, 1 where an atom of type x makes an MM3
    // hydrogen-bond pair with it: as the hydrogen when `hydrogen`, else as
    // the partner of a hydrogen.
    const char* hbonds_of(int x, bool hydrogen) const
    {
        return hydrogen ? &hb_pair[cell(x, 0)] : &hb_partner[cell(x, 0)];
    }

private:
    void set_pair(std::vector<double>& table, int x, int y, double v);
    bool is_polar_hydrogen(int i) const;
    void build_hbond_pairs();
    bool mmff_pair(int i, int j, double* r, double* eps) const;
    void rule_pair(int i, int j, double* r, double* eps) const;
    void override_pair(int i, int j);
    template <class Visit>
    void for_each_first_type_pair(Visit visit);
    void reduce_hbond_radius(int i, int j);
    void find_conjugated_amines();
    bool conjugated_nitrogen(int n) const;
    bool amide_like_acceptor(int a) const;

    Atom* atom;
    Parameters* parameters;
    ForceField* forcefield;
    int ntypes = 0;
    std::vector<int> vdw_done;
    std::vector<int> vdw_attract;
    std::vector<double> vdw_rad;
    std::vector<double> vdw_eps;
    std::vector<double> vdw_rad14;
    std::vector<double> vdw_eps14;
    std::vector<int> hb_htype;
    std::vector<int> hb_atype;
    // [hydrogen type * ntypes + partner type]: 1 for the pairs of the MM3
    // hydrogen-bond list.
    std::vector<char> hb_pair;
    // The same by [partner type * ntypes + hydrogen type].
    std::vector<char> hb_partner;
    // MM3, by atom: 1 for an amine hydrogen on a conjugated nitrogen, which
    // donates as the amide hydrogen does, and for an amine nitrogen on a pi
    // system, which accepts none.
    std::vector<char> amide_like_hydrogen;
    std::vector<char> conjugated_amine;
    // By acceptor type: the amide hydrogen's row with it (radius, well
    // depth), where there is one; and the combined values of every type
    // pair before the pair rows replaced them.
    std::vector<char> amide_row;
    std::vector<double> amide_rad, amide_eps;
    std::vector<double> plain_rad, plain_eps;
};

#endif
