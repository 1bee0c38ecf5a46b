#!/bin/sh
# Writes tests/data/io/mopac/methanol_am1_force.out: MOPAC 22's printed
# output of an AM1 force calculation of methanol (the "Root No." blocks of
# its normal-coordinate analysis), from the committed .mop input.
set -e
cd "$(dirname "$0")/../tests/data/io/mopac"
mopac methanol_am1_force.mop
