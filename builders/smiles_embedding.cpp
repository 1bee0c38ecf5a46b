/*
 * Runs the embedder on newly read atoms and reports stereo it could not keep.
 * install_smiles_embedder registers this as a callback with ReadSmiles, so it must run before a
 * SMILES is read that needs coordinates.
 */
#include "builders/smiles_embedding.h"

#include "builders/lpe.h"
#include "model/messages.h"

#include <string>
#include <vector>

void embed_smiles(Atom* atom, Parameters* parameters, int first, const ReadSmiles::Stereo& s, unsigned seed)
{
    lpe embedder(atom, parameters, first);
    embedder.set_seed(seed);
    // Centres and double bonds must be handed over before do_lpe, and the mismatches can be read
    // only after it.
    if (!s.centres.empty())
        embedder.set_chirality(static_cast<int>(s.centres.size()), s.centres, s.senses, s.neighbours);
    if (!s.db_stereo.empty())
        embedder.set_db_stereochemistry(s.db_stereo);
    embedder.do_lpe();
    // The structure is kept, but never passed off as what was written.
    const std::vector<int>& wrong = embedder.stereo_mismatches();
    if (!wrong.empty()) {
        std::string atoms;
        // Indices count from 0 but the message counts from 1: 0 and 4 appear as "1, 5".
        for (int i : wrong)
            atoms += (atoms.empty() ? "" : ", ") + std::to_string(i + 1);
        message_box(MSG_WARNING, "SMILES",
                    "The 3D structure does not keep the stereo written in the SMILES at atoms " + atoms +
                        ": a stereocentre or double bond there has the opposite or no configuration.");
    }
}

void install_smiles_embedder()
{
    ReadSmiles::set_embedder([](Atom* atom, Parameters* parameters, int first, const ReadSmiles::Stereo& s) {
        embed_smiles(atom, parameters, first, s, lpe::DEFAULT_SEED);
    });
}
