#ifndef QUARVEX_ANGLE_SCAN_H
#define QUARVEX_ANGLE_SCAN_H

// The angle scan stored in the restraint store: at every value of one bond
// angle a restraint of force constant 20 holds it while the structure is
// minimised; every point is recorded in the store and written to the save
// file. It needs no window; the scan dialog runs it and plots the points.

class Atom;
class Compute;
class Fixed;

class AngleScan {
public:
    AngleScan(Atom* atom, Compute* compute, Fixed* fixed) : atom(atom), compute(compute), fixed(fixed) {}
    // Runs the stored scan; false when no point was recorded.
    bool run();

private:
    Atom* atom;
    Compute* compute;
    Fixed* fixed;
};

#endif
