#ifndef QUARVEX_SMILES_EMBEDDING_H
#define QUARVEX_SMILES_EMBEDDING_H

// Hands the SMILES reader the embedder `lpe`, which gives the atoms of every
// component read their 3D coordinates with the component's stereo.

#include "io/readsmiles.h"

class Atom;
class Parameters;

// Embeds the atoms from `first` on with the stereo read; a structure whose
// centres or double bonds still differ from it comes back with a warning.
// The seed picks the random starts; the reader always uses the default.
void embed_smiles(Atom* atom, Parameters* parameters, int first, const ReadSmiles::Stereo& stereo,
                  unsigned seed);

void install_smiles_embedder();

#endif
