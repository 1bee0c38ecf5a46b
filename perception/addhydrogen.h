#ifndef QUARVEX_ADDHYDROGEN_H
#define QUARVEX_ADDHYDROGEN_H

// Adds and removes the hydrogens and lone pairs of the molecule model, places
// new substituents by the local geometry of their parent, and moves the whole
// model between reference frames. The frame operations carry four reference
// points along in the coordinate slots natom .. natom+3.

#include <Eigen/Core>
#include <vector>

class Atom;
class ForceField;

class AddHydrogen {
public:
    AddHydrogen(Atom* atom, ForceField* forcefield);
    ~AddHydrogen();

    void nhadd();
    // The hydrogens nhadd gives atom i: its open valences, by the ligand
    // count of its MMX type (0 for an atom typed as a radical or an ion
    // whose bonds it has, for a metal and for an untyped atom).
    int missing_hydrogens(int i) const;
    // The lone pairs alone, to the atoms as they are typed; no hydrogens.
    void add_lone_pairs();
    void hdelete(int mode);

    // Position of a new substituent of `atom` at distance `length`; (0, 0, 0)
    // when the neighbours and valency give no direction. Changes nothing.
    Eigen::Vector3d get_bond(int atom, int valency, double length) const;

    void getvec();
    void revec();
    bool xaxis(double x, double y, double z);
    bool xyplan(double x, double y, double z);
    void move_to_origin(int atom);

private:
    std::vector<int> neighbours(int i) const;
    // The unnormalised direction of a new substituent of atom i, which has
    // at least one neighbour; false when no rule gives a usable direction.
    bool bond_direction(int i, int valency, Eigen::Vector3d* d) const;
    // Away from the neighbours of atom i, for the cases bond_direction leaves open.
    Eigen::Vector3d fallback_direction(int i) const;
    // The unit direction across the line of atom i's neighbours a and c
    // that new substituents of i take, from the ends' other substituents.
    Eigen::Vector3d straight_bend(int i, int a, int c) const;
    // The first new substituents' directions where i's two neighbours stand
    // in line and its valency is 3 or 4; empty otherwise.
    std::vector<Eigen::Vector3d> straight_directions(int i, int valency) const;
    int lone_pair_count(int i) const;
    int hydrogen_room(int i) const;
    // The live tables are the MMX ones, which hold the lone pair's rows.
    bool lone_pair_rows() const;
    // The live bond row of a lone pair on atom i, -1 when there is none.
    int lone_pair_row(int i) const;
    // Natural length of a lone pair's bond to atom i.
    double lone_pair_length(int i) const;
    // Turns atom i's lone pairs of index `first` and up to the natural angles at i.
    void turn_lone_pairs(int i, int first);
    // Appends `count` hydrogens or lone pairs to atom i, one after another.
    void add_substituents(int i, int count, double length, bool lone_pair);

    Atom* atom;
    ForceField* forcefield;
};

#endif
