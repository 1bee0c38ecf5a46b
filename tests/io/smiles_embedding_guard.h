#ifndef QUARVEX_SMILES_EMBEDDING_GUARD_H
#define QUARVEX_SMILES_EMBEDDING_GUARD_H

// Installs the builders' embedder for the SMILES reader while it lives; the
// other tests read SMILES without embedding.

#include "builders/smiles_embedding.h"
#include "io/readsmiles.h"

struct SmilesEmbeddingGuard {
    SmilesEmbeddingGuard() { install_smiles_embedder(); }
    ~SmilesEmbeddingGuard() { ReadSmiles::set_embedder({}); }
    SmilesEmbeddingGuard(const SmilesEmbeddingGuard&) = delete;
    SmilesEmbeddingGuard& operator=(const SmilesEmbeddingGuard&) = delete;
};

#endif
