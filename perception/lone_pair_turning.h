#ifndef QUARVEX_LONE_PAIR_TURNING_H
#define QUARVEX_LONE_PAIR_TURNING_H

// The bending energy of the angles at one atom that hold its new lone
// pairs, as a function of their directions from the atom: the sum over the
// angles of k (theta - theta0)^2. The variables are the lone pairs' unit
// vectors, three each, normalised at every point taken, so that a
// minimiser turns the lone pairs about the atom and never changes their
// lengths.

#include "model/objective.h"

#include <Eigen/Core>
#include <utility>
#include <vector>

class LonePairTurning : public Objective {
public:
    struct Bend {
        int lone_pair;          // the moving lone pair, by its place among them
        int other;              // the angle's other moving lone pair, or -1
        Eigen::Vector3d fixed;  // with other -1: the unit vector to the other end
        double k;
        double theta0;  // radians
    };

    explicit LonePairTurning(std::vector<Bend> bends) : bends(std::move(bends)) {}

    double minimiz1(std::vector<double>& x, std::vector<double>& g) override;

private:
    std::vector<Bend> bends;
};

#endif
