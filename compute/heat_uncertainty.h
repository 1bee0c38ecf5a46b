#ifndef QUARVEX_HEAT_UNCERTAINTY_H
#define QUARVEX_HEAT_UNCERTAINTY_H

// Features of a structure that the heat-of-formation increments were fitted
// to too few molecules of, or none, so that a value holding them may be off
// by far more than the fit's cross-validated error: a heteroaromatic ring
// fused to another pi ring; two or more halogens on a carbon beside a pi
// system, a heteroatom or another halogenated carbon; two or more fluorines
// on a carbon bonded to an sp3 carbon without halogens; halogens on two
// neighbouring pi carbons; two nitro groups on one carbon; two or more cyano
// groups; bridged, spiro or cage ring junctions and rings of three
// or four atoms fused to another ring; acetal carbons; an open-chain oxygen
// between two pi carbons not both carbonyl carbons; a double bond in or on a
// three-membered ring; two heteroatoms in one aromatic ring (a cycle of five
// or six pi atoms); a substituent on the carbon beside the heteroatom of a
// five-membered aromatic ring; a carbonyl on an aromatic ring; a triple bond
// in a pi system; a three- or four-membered ring holding a heteroatom other
// than oxygen, or a carbonyl carbon; two carbonyl carbons on one sp3 carbon; a
// conjugated ring of four or eight atoms; a single heavy atom; an N-H in a
// five-membered aromatic ring.
// tools/heat_of_formation_fit.py applies the same rules.

#include <string>
#include <vector>

class Atom;

// The names of the features the structure has, in a fixed order; empty when none.
std::vector<std::string> heat_uncertainty(const Atom& atom);

#endif
