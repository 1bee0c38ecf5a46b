#include "builders/smiles_embedding.h"

#include "builders/lpe.h"
#include "io/readsmiles.h"

void install_smiles_embedder()
{
    ReadSmiles::set_embedder([](Atom* atom, Parameters* parameters, int first, const ReadSmiles::Stereo& s) {
        lpe embedder(atom, parameters, first);
        if (!s.centres.empty())
            embedder.set_chirality(static_cast<int>(s.centres.size()), s.centres, s.senses, s.neighbours);
        if (!s.db_stereo.empty())
            embedder.set_db_stereochemistry(s.db_stereo);
        embedder.do_lpe();
    });
}
