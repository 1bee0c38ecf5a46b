#!/bin/sh
# Writes tests/data/io/mopac/methanol_am1_force.out and methanol_am1_vectors.out:
# MOPAC 22's printed output of an AM1 force calculation of methanol (the
# "Root No." blocks of its normal-coordinate analysis) and of one AM1 SCF that
# prints its orbitals (EIGENVECTORS, with symmetry labels), from the
# committed .mop inputs.
set -e
cd "$(dirname "$0")/../tests/data/io/mopac"
mopac methanol_am1_force.mop
mopac methanol_am1_vectors.mop
rm -f methanol_am1_vectors.arc
