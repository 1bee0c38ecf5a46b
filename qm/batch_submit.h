#ifndef QUARVEX_BATCH_SUBMIT_H
#define QUARVEX_BATCH_SUBMIT_H

// Writes the inputs of a batch of conformers: the chosen structures of the
// file hub's current read file, each read into the emptied molecule, go to
// one file for all or to one file each, for MOPAC, Gaussian, GAMESS or
// TurboMole (XYZ). A Gaussian batch also fills the batch conformer set and
// writes its control file beside the inputs. The molecule is empty after.

#include <QString>
#include <deque>
#include <string>

class Atom;
class Finfo;
class gControl;

struct BatchJob {
    enum Program { MOPAC = 1, GAUSSIAN = 2, GAMESS = 3, TURBOMOLE = 4 };
    int program = MOPAC;
    bool one_file = true;     // else one file per conformer
    std::deque<bool> use;     // per structure of the conformer file
    std::string output;       // the path chosen in the save dialog
    // MOPAC: the two keyword lines and the layout.
    std::string key1, key2;
    bool cartesian = false;
    // Gaussian: the checkpoint switch and text, and the route line; the rest
    // of the job is the file hub's Gaussian job.
    bool chkpt = false;
    std::string checkpoint;
    std::string keywords;
    // GAMESS: the six group texts.
    QString control, system, basis, guess, solvent, other;
};

// The force-field energy in a conformer file's structure title
// ("conformer 3  Energy: 12.5"), 0 when it gives none.
double title_energy(const std::string& title);

// Writes the batch; the hub's append flag is the caller's. False when a file
// could not be written: the user has been told and the batch stopped there.
bool write_batch(const BatchJob& job, Finfo& hub, Atom& molecule, gControl& set);

#endif
