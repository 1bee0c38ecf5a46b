#ifndef QUARVEX_HEAT_UNCERTAINTY_H
#define QUARVEX_HEAT_UNCERTAINTY_H

// Features of a structure that the heat-of-formation increments were fitted
// to too few molecules of, or none, so that a value holding them may be off
// by far more than the fit's cross-validated error: a heteroaromatic ring
// fused to another pi ring, with a heteroatom other than a two-bonded
// nitrogen; two or more halogens on a carbon beside a pi
// system, a heteroatom or another halogenated carbon (on an sp2 carbon, beside
// a heteroatom or a halogenated carbon); two or more fluorines on a carbon
// bonded to an sp3 carbon without halogens; fluorines on two neighbouring pi
// carbons or halogens on three; two nitro groups on one carbon; cyano groups
// on one carbon or on each other; spiro junctions, rings of three atoms fused
// to another ring and atoms in two rings of four; a heteroatom at or on a bridgehead;
// acetal carbons sharing an oxygen, and orthoesters; an open-chain oxygen between two pi carbons not both
// carbonyl carbons; a double bond in or on a three-membered ring; two
// heteroatoms in one aromatic ring (a cycle of five or six pi atoms); a polar
// substituent on the carbon beside the heteroatom of a five-membered aromatic
// ring, or a carbonyl on an aromatic ring, of such rings without a carbonyl
// carbon in them; a triple bond with pi atoms beyond both ends or beside
// another triple bond; a conjugated cyano group whose pi system holds another
// heteroatom; a three- or four-membered ring holding a heteroatom other than
// oxygen; a carbonyl carbon in a ring of four with a heteroatom or another sp2
// atom; two carbonyl carbons on one sp3 carbon; a conjugated ring of four or
// eight atoms; a single heavy atom; a three-bonded nitrogen in a five-membered
// aromatic ring; a heavy substituent beside a bond between two aromatic
// rings; a nitrogen or hydroxyl on an sp3 carbon beside a carbonyl carbon.
// tools/heat_of_formation_fit.py applies the same rules.

#include <string>
#include <vector>

class Atom;

// The names of the features the structure has, in a fixed order; empty when none.
std::vector<std::string> heat_uncertainty(const Atom& atom);

#endif
