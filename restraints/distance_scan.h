#ifndef QUARVEX_DISTANCE_SCAN_H
#define QUARVEX_DISTANCE_SCAN_H

// The distance scan stored in the restraint store (one or two interatomic
// distances, independently or in sync): at every value of the grid a
// restraint of force constant 20 holds each distance while the structure is
// minimised; every point is recorded in the store and written to the save
// file. It needs no window; the scan dialog runs it and plots the points.

class Atom;
class Compute;
class Fixed;

class DistanceScan {
public:
    DistanceScan(Atom* atom, Compute* compute, Fixed* fixed) : atom(atom), compute(compute), fixed(fixed) {}
    // Runs the stored scan; two distances not in sync make a grid. False
    // when no point was recorded.
    bool run(bool sync);
    // Whether the last run scanned a grid of two distances.
    bool grid() const { return was_grid; }

private:
    Atom* atom;
    Compute* compute;
    Fixed* fixed;
    bool was_grid = false;
};

#endif
