#ifndef QUARVEX_SMILES_EMBEDDING_H
#define QUARVEX_SMILES_EMBEDDING_H

// Hands the SMILES reader the embedder `lpe`, which gives the atoms of every
// component read their 3D coordinates with the component's stereo.

void install_smiles_embedder();

#endif
