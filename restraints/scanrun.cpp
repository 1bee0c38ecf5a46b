/*
 * Brackets a series of minimisations in one calculation. prepare opens it, minimize and
 * write_point alternate for the points, and finish or the destructor closes it through end. The
 * open flag makes closing happen once, and the run title decides whether an end is reported.
 */
#include "restraints/scanrun.h"

#include "compute/compute.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/messages.h"


// The earlier output setting is read in the initialiser list, before the body switches output on.
ScanRun::ScanRun(Atom* atom_, Compute* compute_)
    : atom(atom_), compute(compute_), output_before(compute_->do_output()), open(false)
{
    compute->set_output_level(true);
    compute->set_stopJob(0);
}

// The calculation is closed while output is still on; the caller's setting comes back last.
ScanRun::~ScanRun()
{
    end();
    compute->set_output_level(output_before);
}

namespace {

// Moves the atom numbers through the renumbering of the last reseq;
// a vanished atom becomes -1.
void follow(const std::vector<int>& renumbering, const std::vector<int*>& atoms)
{
    // The pointers must be distinct, since a number listed twice would be renumbered twice.
    for (int* a : atoms) {
        if (*a >= 0)
            *a = *a < static_cast<int>(renumbering.size()) ? renumbering[*a] : -1;
    }
}

}  // namespace

bool ScanRun::prepare(const std::vector<int*>& atoms, const std::string& title)
{
    const Field code = compute->get_forcefield()->field();
    Parameters* parameters = compute->get_parameters();
    parameters->get_parameters(code);
    compute->get_forcefield()->set_field(code);
    if (compute->get_added_param())
        parameters->added_par->update_parameters();

    // Both steps may delete atoms: lone pairs under every field but MMX,
    // ordinary hydrogens under the united-atom field.
    int reseqs = atom->get_reseq_count();
    compute->check_lone_pairs(code);
    if (atom->get_reseq_count() != reseqs)
        follow(atom->get_renumbering(), atoms);
    // The count is read afresh so that a deletion of lone pairs is not followed a second time
    // after the set-up.
    reseqs = atom->get_reseq_count();
    // Set before the set-up, so end_calculation also runs when the set-up fails.
    open = true;
    const bool ready = compute->setup_calculation();
    if (atom->get_reseq_count() != reseqs)
        follow(atom->get_renumbering(), atoms);
    if (!ready)
        return false;
    for (const int* a : atoms) {
        if (*a < 0) {
            message_box(MSG_INFORMATION, title,
                        "An atom of the scanned coordinate was removed in the preparation of the calculation "
                        "(a lone pair or a united-atom hydrogen), so the run ends.",
                        MSG_OK);
            return false;
        }
    }
    // Stored only once nothing can fail, so end reports a finish only for a run that reported its
    // start.
    run_title = title;
    progress_report(ProgressReport{PROGRESS_START, run_title, {{"Point", ""}}});
    return true;
}

bool ScanRun::minimize(double* energy)
{
    // On a stop the caller's energy is left untouched.
    compute->minimize();
    if (compute->get_stopJob() != 0)
        return false;
    // The minimiser's store may hold a trial point of its last line search.
    *energy = compute->energy();
    return true;
}

bool ScanRun::write_point(const std::string& title, double energy, bool first)
{
    // Title and energy go onto the structure before writefile is called, and append is off only
    // for the first point.
    atom->set_struct_title(title);
    atom->set_struct_energy(energy);
    Finfo* finfo = compute->get_file_info();
    finfo->set_append(!first);
    finfo->writefile();
    last_point = title;
    return progress_report(ProgressReport{PROGRESS_STEP, run_title, {{"Point", title}}}) != PROGRESS_STOP;
}

void ScanRun::end()
{
    // finish calls this and the destructor calls it again; the second call returns here.
    if (!open)
        return;
    compute->end_calculation();
    open = false;
    if (!run_title.empty())
        progress_report(ProgressReport{PROGRESS_END, run_title, {{"Point", last_point}}});
}

bool ScanRun::finish(int points, bool say_empty)
{
    end();
    emit compute->updateScreen();
    if (points > 0)
        return true;
    if (say_empty)
        message_note("No scan data to plot");
    return false;
}
