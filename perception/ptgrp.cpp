// Principal moments, rotor shape and the decision tree that names the point group.

#include "perception/ptgrp.h"

#include <utility>

Ptgrp::Ptgrp(std::vector<double> masses)
    : natom(static_cast<int>(masses.size())), mass(std::move(masses))
{
}
