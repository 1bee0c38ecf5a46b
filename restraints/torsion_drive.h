#ifndef QUARVEX_TORSION_DRIVE_H
#define QUARVEX_TORSION_DRIVE_H

// The dihedral driver: one or two torsions, as stored in the restraint
// store, are turned through their grids of whole degrees, the structure is
// minimised at every point under the torsion restraints, and every point is
// recorded in the store and written to the save file. It needs no window;
// the driver's dialog runs it and plots the points.

class Atom;
class Compute;
class Fixed;

struct DrivenTorsions {
    int atoms[2][4];
    int start[2];
    int stop[2];
    int step[2];
    // Every point starts from the structure before the drive rather than
    // from the previous point.
    bool from_original;
};

class TorsionDrive {
public:
    TorsionDrive(Atom* atom, Compute* compute, Fixed* fixed) : atom(atom), compute(compute), fixed(fixed) {}
    // Drives the torsions stored (the first one or two of `t`); false when
    // no point was recorded.
    bool run(const DrivenTorsions& t);

private:
    Atom* atom;
    Compute* compute;
    Fixed* fixed;
};

#endif
