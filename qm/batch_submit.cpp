/*
 * Writes the inputs of a batch, one chosen structure at a time, through a single molecule that is
 * emptied and refilled by each read. write_batch picks the program; each_chosen drives the reading
 * and passes the position to a callback that writes the file, and a false from that callback ends
 * the whole run. The Gaussian branch also fills the conformer set as it goes and writes a control
 * file from it at the end. Files written before a stop are left in place.
 */
#include "qm/batch_submit.h"

#include "io/finfo.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/gcontrol.h"
#include "model/messages.h"
#include "model/tokenizer.h"
#include "perception/addhydrogen.h"
#include "qm/batch_names.h"
#include "qm/batch_set.h"

#include <algorithm>
#include <functional>

namespace {
const char* const BOX_TITLE = "Batch Quantum Input Setup";

// False, after telling the user, when the file cannot be written now.
bool writable(const std::string& file)
{
    if (can_replace(file))
        return true;
    message_box(MSG_WARNING, BOX_TITLE, "The file " + file + " cannot be written. The batch stops here.");
    return false;
}

// Reads every chosen structure, in file order, into the emptied molecule and
// hands its position to visit; stops when visit gives false.
bool each_chosen(const BatchJob& job, Finfo& hub, Atom& molecule, const std::function<bool(int)>& visit)
{
    for (std::size_t i = 0; i < job.use.size(); ++i) {
        if (!job.use[i])
            continue;
        molecule.init();
        // readfile counts structures from 1, while the flags and the names made from i count from
        // 0.
        hub.readfile(static_cast<int>(i) + 1);
        if (!visit(static_cast<int>(i)))
            return false;
    }
    return true;
}

// The extension of output's file name; a name without one gets fallback.
std::string input_extension(std::string& output, const std::string& fallback)
{
    std::string extension = file_extension(output);
    // The caller's output is changed too, so that it ends with the returned extension, as
    // conformer_name requires.
    if (extension.empty()) {
        extension = fallback;
        output += extension;
    }
    return extension;
}

// MOPAC, GAMESS and XYZ inputs: the structure as it was read, under its own
// name or appended to the one file.
bool write_inputs(const BatchJob& job, Finfo& hub, Atom& molecule, const std::string& fallback,
                  const std::function<void(const std::string&)>& write)
{
    std::string output = job.output;
    const std::string extension = input_extension(output, fallback);
    return each_chosen(job, hub, molecule, [&](int i) {
        const std::string file = job.one_file ? output : conformer_name(output, extension, i);
        if (!writable(file))
            return false;
        write(file);
        // Appending is switched on only after a file has been written, so that the following
        // structures are added behind the first.
        if (job.one_file)
            hub.set_append(true);
        return true;
    });
}

// Gaussian inputs with regenerated hydrogens, the batch set and its control file.
bool write_gaussian(const BatchJob& job, Finfo& hub, Atom& molecule, gControl& set)
{
    std::string output = job.output;
    const std::string extension = input_extension(output, ".gjf");
    const std::size_t slash = output.rfind('/');
    const std::string input_name = slash == std::string::npos ? output : output.substr(slash + 1);
    const BatchCheckpoint checkpoint = batch_checkpoint(job.chkpt, job.checkpoint, input_name);

    set.init();
    const int count = static_cast<int>(std::count(job.use.begin(), job.use.end(), true));
    // k counts the conformers stored so far and i is the position in the structure file. With
    // structures 0 and 2 chosen from job.gjf, the files are job_c0.gjf and job_c2.gjf, but the set
    // uses slots 0 and 1.
    int k = 0;
    const bool written = each_chosen(job, hub, molecule, [&](int i) {
        // Hydrogens are removed and added again before the atom count is read below, so the count
        // compared between structures is the one with rebuilt hydrogens.
        molecule.addhydrogen->hdelete(0);
        molecule.hadd();
        const std::string title = molecule.get_struct_title();
        // The first structure fixes the atom count, atoms and job data for the whole set. The set
        // is sized for every chosen structure here and cut down at the end if some were left out.
        if (k == 0) {
            set.set_natom(molecule.get_natom());
            set.copyAtom();
            set.set_gauss_job_file(input_name);
            set.set_gaussian_data(job.keywords);
            set.set_qm_checkpoint(checkpoint.base);
            set.set_nconformer(count);
        } else if (molecule.get_natom() != set.get_natom()) {
            // The set holds one atom count for all its conformers.
            message_box(MSG_WARNING, BOX_TITLE,
                        "Structure " + std::to_string(i + 1) + " (" + title + ") has " +
                            std::to_string(molecule.get_natom()) + " atoms with its hydrogens rebuilt, the batch " +
                            std::to_string(set.get_natom()) + ". It is left out of the batch.");
            // True skips this structure without ending the batch; k stays, so the next structure
            // takes the slot.
            return true;
        }
        set.set_mm_energy(k, title_energy(title));
        set.set_conformer_structure(k, &molecule);
        std::string file = output;
        if (job.one_file) {
            hub.set_gaussTitle(title);
            // Structures in one file share the base checkpoint name, without a "_c" suffix.
            set.set_conformer_checkpoint(k, checkpoint.base);
        } else {
            file = conformer_name(output, extension, i);
            // Input and checkpoint get the same number i, so the two can be matched by name.
            const std::string name = conformer_name(checkpoint.base, checkpoint.extension, i);
            set.set_conformer_checkpoint(k, name);
            hub.set_chkfile(checkpoint.link + name);
        }
        if (!writable(file))
            return false;
        hub.write_gauss(file, &molecule);
        if (job.one_file)
            hub.set_append(true);
        // The slot counts as used only once its input has been written.
        ++k;
        return true;
    });
    // When the batch stops midway, the set is not compacted and no control file is written, so its
    // later slots may be unfilled.
    if (!written)
        return false;
    // Left-out structures leave unused slots at the end. With three chosen and one skipped, k is 2
    // and the flags 1, 1, 0 cut the set to its first two conformers.
    if (k < count) {
        std::deque<bool> keep(static_cast<std::size_t>(count), false);
        std::fill(keep.begin(), keep.begin() + k, true);
        compact_batch_set(set, keep);
    }
    // The control file comes last because it describes the set after compaction.
    const std::string control = with_extension(output, ".gctrl");
    if (!writable(control))
        return false;
    hub.write_gaussjob(control, &set);
    return true;
}
}  // namespace

double title_energy(const std::string& title)
{
    if (title.find("Energy:") == std::string::npos)
        return 0.0;
    const std::vector<std::string> tokens = Tokenizer(title, " :,\t\v\n\r\f").split();
    // The energy is taken by position, as the fourth token, not as the one after the word
    // "Energy". A title with fewer than four tokens gives 0.0.
    return tokens.size() > 3 ? double_or_zero(tokens[3]) : 0.0;
}

bool write_batch(const BatchJob& job, Finfo& hub, Atom& molecule, gControl& set)
{
    bool written = true;
    switch (job.program) {
    case BatchJob::MOPAC:
        written = write_inputs(job, hub, molecule, ".mop", [&](const std::string& file) {
            hub.write_mopac(file, &molecule, job.key1, job.key2, molecule.get_struct_title(), job.cartesian);
        });
        break;
    case BatchJob::GAUSSIAN:
        written = write_gaussian(job, hub, molecule, set);
        break;
    case BatchJob::GAMESS:
        written = write_inputs(job, hub, molecule, ".gms", [&](const std::string& file) {
            hub.write_gamess(file, &molecule, job.control, job.system, job.basis, job.guess, job.solvent, job.other,
                             QString::fromStdString(molecule.get_struct_title()));
        });
        break;
    case BatchJob::TURBOMOLE:
        written = write_inputs(job, hub, molecule, ".xyz", [&](const std::string& file) { hub.write_xyz(file); });
        break;
    // A program value without a case writes nothing and still returns true.
    default:
        break;
    }
    // The molecule is emptied after a stopped batch as well, so callers must not expect their
    // structure to survive the call.
    molecule.init();
    return written;
}
