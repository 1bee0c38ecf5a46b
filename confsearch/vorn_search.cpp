#include "confsearch/vorn.h"

#include "compute/compute.h"
#include "confsearch/work_names.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "io/save_text.h"
#include "model/atom.h"
#include "model/messages.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

const char* const kTitle = "Vorn Search";

// A trial whose coarse first minimisation stage ends this far above the
// search window is not refined and not compared: the refinement lowers the
// energy by far less (below 4 kcal/mol in the ring searches measured).
constexpr double HOPELESS_MARGIN = 5.0;

// Switches the minimiser's backup file off for the length of a search.
struct NoBackups {
    explicit NoBackups(Compute* c) : compute(c) { compute->set_backup_writes(false); }
    ~NoBackups() { compute->set_backup_writes(true); }
    NoBackups(const NoBackups&) = delete;
    NoBackups& operator=(const NoBackups&) = delete;
    Compute* compute;
};

// Moves an atom number through the renumbering of the last reseq; a vanished
// atom becomes -1.
int follow(const std::vector<int>& renumbering, int i)
{
    return i >= 0 && i < static_cast<int>(renumbering.size()) ? renumbering[i] : -1;
}

bool follow_all(const std::vector<int>& renumbering, const std::vector<int*>& atoms)
{
    bool kept = true;
    for (int* a : atoms) {
        *a = follow(renumbering, *a);
        kept = kept && *a >= 0;
    }
    return kept;
}

// Keeps the queries whose atoms all remain, renumbered; a line for each one dropped.
template <class Query, class Atoms>
void keep_followed(std::vector<Query>& queries, const std::vector<int>& renumbering, const std::string& kind,
                   Atoms atoms, std::string& dropped)
{
    std::vector<Query> kept;
    for (Query q : queries) {
        const std::vector<int*> list = atoms(q);
        std::string name = "Query " + kind;
        for (std::size_t k = 0; k < list.size(); ++k)
            name += (k == 0 ? " " : "-") + std::to_string(*list[k] + 1);
        if (follow_all(renumbering, list))
            kept.push_back(q);
        else
            dropped += name + " dropped: its atoms were removed by the united-atom field\n";
    }
    queries = kept;
}

}  // namespace

void Vorn::load_field_parameters()
{
    const Field code = compute->get_forcefield()->field();
    Parameters* parameters = compute->get_parameters();
    parameters->get_parameters(code);
    compute->get_forcefield()->set_field(code);
    if (compute->get_added_param())
        parameters->added_par->update_parameters();
}

bool Vorn::follow_renumbering()
{
    const std::vector<int> renumbering = atom->get_renumbering();
    bool kept = true;
    for (TRIPLE& t : search_bonds)
        kept = follow_all(renumbering, {&t.a, &t.b}) && kept;
    for (auto& ring : search_rings)
        for (int& a : ring)
            kept = follow_all(renumbering, {&a}) && kept;
    for (auto& list : ring_torsions)
        for (QUAD& q : list)
            kept = follow_all(renumbering, {&q.a, &q.b, &q.c, &q.d}) && kept;
    for (int k = 0; k < ncompare && k < MAX_COMPARE; ++k)
        kept = follow_all(renumbering, {&compare_atoms[k]}) && kept;

    // Queries on removed atoms (united-atom hydrogens) are dropped from the
    // report, with a line in the log saying which.
    std::string dropped;
    keep_followed(pmr_queries, renumbering, "J", [](PAIR& p) { return std::vector<int*>{&p.a, &p.b}; }, dropped);
    keep_followed(dist_queries, renumbering, "distance", [](PAIR& p) { return std::vector<int*>{&p.a, &p.b}; },
                  dropped);
    keep_followed(ang_queries, renumbering, "angle",
                  [](TRIPLE& t) { return std::vector<int*>{&t.a, &t.b, &t.c}; }, dropped);
    keep_followed(dihed_queries, renumbering, "dihedral",
                  [](QUAD& q) { return std::vector<int*>{&q.a, &q.b, &q.c, &q.d}; }, dropped);
    if (!dropped.empty() && finfo)
        save_text(finfo->get_qvxOutname(), dropped, true);
    return kept;
}

void Vorn::run_vorn()
{
    const NoBackups no_backups(compute);
    report_progress(PROGRESS_START);
    vorn_abort = 90;
    running = true;
    write_failure.clear();
    stop_reason.clear();

    load_field_parameters();
    // The preparation may delete atoms (lone pairs, united-atom hydrogens):
    // the starting coordinates are taken after it and the lists follow the
    // renumbering.
    const int reseqs = atom->get_reseq_count();
    compute->check_lone_pairs(compute->get_forcefield()->field());
    bool kept = true;
    if (atom->get_reseq_count() != reseqs)
        kept = follow_renumbering();
    const int reseqs2 = atom->get_reseq_count();
    const bool ready = compute->setup_calculation();
    if (atom->get_reseq_count() != reseqs2)
        kept = follow_renumbering() && kept;
    if (!ready) {
        running = false;
        return;
    }
    if (!kept) {
        compute->end_calculation();
        running = false;
        message_box(MSG_INFORMATION, kTitle,
                    "An atom of a searchable bond, ring or the comparison atoms was removed in the preparation of "
                    "the calculation (a lone pair or a united-atom hydrogen), so the search does not run.",
                    MSG_OK);
        return;
    }
    const int natom = atom->get_natom();
    save_x.assign(natom, 0.0);
    save_y.assign(natom, 0.0);
    save_z.assign(natom, 0.0);
    std::vector<double> start_x(natom), start_y(natom), start_z(natom);
    atom->save_coordinates(start_x, start_y, start_z);

    montc();
    compute->end_calculation();

    if (search_done == 0 || vorn_abort == 99) {
        running = false;
        if (!write_failure.empty())
            message_box(MSG_WARNING, kTitle,
                        "The search stopped: the file " + write_failure + " could not be written.", MSG_OK);
        else if (!stop_reason.empty())
            message_box(MSG_WARNING, kTitle, stop_reason, MSG_OK);
        return;
    }
    if (nfound > 1) {
        const std::string sorted = tmp_file + "1";
        sort_file(tmp_file, sorted, out_file1);
        std::remove(tmp_file.c_str());
        run_vorn2_internal(sorted);
        std::remove(sorted.c_str());
        std::remove(rms_file.c_str());
    } else {
        atom->restore_coordinates(start_x, start_y, start_z);
        message_box(MSG_INFORMATION, kTitle,
                    "Vorn job is stopped. No other conformations were found. Try again with a larger energy window",
                    MSG_OK);
    }
    running = false;
}

// After a minimised trial that is not walked on from, the walk goes back to
// the kept conformer within the window that has started the fewest steps,
// counted against its energy (the lowest of equals): going back to the same
// point every time lets a large ring's walk circle one well while whole
// families of conformers stay unvisited.
void Vorn::go_back()
{
    // A conformer START_SHARE_ENERGY higher starts e times fewer steps: the
    // low ones lie next to the lower minima still unfound, and a trial that
    // falls back into its own start does not count towards the stop.
    constexpr double START_SHARE_ENERGY = 1.0;
    const auto start_score = [this](const WalkStart& w) {
        return w.uses * std::exp((w.energy - emin) / START_SHARE_ENERGY);
    };
    int best = -1;
    double best_score = 0.0;
    for (int k = 0; k < static_cast<int>(walk_starts.size()); ++k) {
        const WalkStart& w = walk_starts[k];
        if (!(w.energy < emin + ewindow))
            continue;
        const double score = start_score(w);
        if (best < 0 || score < best_score
            || (score == best_score && w.energy < walk_starts[best].energy)) {
            best = k;
            best_score = score;
        }
    }
    if (best < 0) {
        atom->restore_coordinates(save_x, save_y, save_z);
        return;
    }
    atom->restore_coordinates(walk_starts[best].x, walk_starts[best].y, walk_starts[best].z);
    walk_from = best;
}

// The current structure, just kept as duplicate-list record nconf - 1,
// becomes a start of the walk and the walk's point.
void Vorn::keep_walk_start(double energy)
{
    WalkStart w;
    atom->save_coordinates(w.x, w.y, w.z);
    w.energy = energy;
    w.record = nconf - 1;
    walk_starts.push_back(std::move(w));
    walk_from = static_cast<int>(walk_starts.size()) - 1;
}

double Vorn::minimise_current()
{
    compute->minimize();
    const double e = compute->energy();
    atom->set_struct_energy(e);
    return e;
}

bool Vorn::write_conformer(bool append)
{
    if (finfo)
        finfo->set_append(append);
    if (write_vorn(tmp_file))
        return true;
    write_failure = tmp_file;
    vorn_abort = 99;
    return false;
}

void Vorn::montc()
{
    tmp_file = with_ending(job_file, ".tmp");
    rms_file = with_ending(job_file, ".rms");
    pkm_file = with_ending(job_file, ".pkm");
    rst_file = with_ending(job_file, ".rst");

    nminim = nfound = nconf = nduplicate = max_ndup = last_dup = 0;
    move_count = hybrid_changed = 0;
    nsf_low = nsf_low_saved = 1;
    energy_mark = 1000.1;
    conf_nfound.fill(0);
    int alternation = 0;

    record_check_references();
    nbonds_searched = static_cast<int>(search_bonds.size());

    double e = minimise_current();
    compute->compute_dipolemoment();
    emin = ecurrent = e;
    conf_energy[0] = e;
    if (!write_conformer(false)) {
        search_done = 1;
        return;
    }
    nminim = 1;
    nfound = 1;
    conf_status = 0;
    int index = -1;
    rmsck(0, &index);
    if (index < 0) {
        write_failure = rms_file;
        vorn_abort = 99;
        search_done = 1;
        return;
    }
    nrejected = 0;
    walk_starts.clear();
    keep_walk_start(e);

    for (;;) {
        atom->save_coordinates(save_x, save_y, save_z);
        if (walk_from >= 0)
            ++walk_starts[walk_from].uses;
        if (search_method == 1) {
            move_type = 1;
            mvbond();
        } else if (search_method == 2) {
            move_type = 2;
            mvatom();
        } else {
            if (alternation % 2 == 0) {
                move_type = 1;
                mvbond();
            } else {
                move_type = 2;
                mvatom();
            }
            ++alternation;
        }

        if (check_structure() == 0) {
            alternation = std::max(alternation - 1, 0);
            if (nrejected > 5000)
                ++alternation;
            ++nrejected;
            if (nrejected > 25000) {
                vorn_abort = 99;
                stop_reason = "The search stopped: more than 25000 trial structures in a row were rejected by the "
                              "structure checks.";
            } else {
                // Not minimised: the next move starts from the same point.
                atom->restore_coordinates(save_x, save_y, save_z);
            }
            if (check_stop() == 0)
                break;
            continue;
        }

        nrejected = 0;
        hybrid_changed = 0;
        const double hopeless = emin + ewindow + HOPELESS_MARGIN;
        compute->set_refine_ceiling(hopeless);
        // Trials start with the limited-memory stage: a third of the
        // evaluations of the memoryless one to the same criterion.
        compute->set_limited_memory_start(true);
        e = minimise_current();
        compute->set_limited_memory_start(false);
        compute->set_refine_ceiling(std::numeric_limits<double>::infinity());
        if (e < -1000.0) {
            vorn_abort = 99;
            stop_reason = "The search stopped: a minimised structure had an energy below -1000 kcal/mol (bad "
                          "energy in vorn).";
        }
        compute->compute_dipolemoment();
        ecurrent = e;
        ++nminim;

        if (ecurrent >= 1000.0 && emin < 5000.0) {
            go_back();
            conf_status = 10;
        } else if (ecurrent >= hopeless) {
            // Left unrefined, the trial is no minimum to walk on from.
            conf_status = 2;
            go_back();
        } else {
            nsf_low_saved = nsf_low;
            const int r = check_id();
            if (r == 1 && ecurrent < emin + ewindow) {
                if (ecurrent < -1600.0) {
                    go_back();
                    conf_status = 10;
                } else {
                    if (!write_conformer(true))
                        break;
                    last_found = nminim;
                    ++nfound;
                    keep_walk_start(ecurrent);
                    conf_status = 0;
                    if (ecurrent < emin) {
                        emin = ecurrent;
                        nsf_low = nsf_low_saved = nconf;
                        // The window only sinks: starts above it are never taken again.
                        for (WalkStart& w : walk_starts)
                            if (!(w.energy < emin + ewindow))
                                w.x = w.y = w.z = std::vector<double>();
                    }
                }
            } else if (r == 1) {
                conf_status = 2;
                if (ecurrent > emin + 20.0)
                    go_back();
                else
                    walk_from = -1;
            } else if (vorn_abort == 97) {
                break;
            } else {
                go_back();
            }
        }
        if (vorn_abort == 99 && !write_failure.empty())
            break;
        emit updateScreen();
        report_progress(PROGRESS_STEP);
        atom->centerMolecule();
        if (check_stop() == 0)
            break;
    }
    if (!write_failure.empty())
        search_done = 1;
    // The second cycle's duplicate test walks nowhere.
    walk_starts.clear();
    walk_from = -1;
}

int Vorn::check_id()
{
    const int d = nduplicate;
    int k = -1;
    const int fresh = rmsck(0, &k);
    if (fresh == 0 && vorn_abort == 97) {
        report_progress(PROGRESS_END);
        search_done = 1;
        return 0;
    }
    if (fresh == 0) {
        if (k < 0) {
            // The duplicate file failed: every later trial would look known.
            write_failure = rms_file;
            vorn_abort = 99;
            return 0;
        }
        // A trial that fell back into the conformer its step started from
        // has found nothing: counted, it would end the search by the
        // lowest conformer's hits while the walk never left it.
        if (walk_from >= 0 && walk_starts[walk_from].record == k)
            return 0;
        ++conf_nfound[k];
        if (k != last_dup) {
            if (ecurrent < emin + ewindow)
                ++nduplicate;
            last_dup = k;
        }
        return 0;
    }
    if (check_double_bond && bstereo(1) == 0) {
        nsf_low = nsf_low_saved;
        nduplicate = d;
        conf_status = 6;
        return 0;
    }
    if (check_chirality && lepimer(1) == 0) {
        nsf_low = nsf_low_saved;
        nduplicate = d;
        conf_status = 3;
        return 0;
    }
    return 1;
}

int Vorn::check_stop()
{
    if (vorn_abort == 99) {
        search_done = 1;
        return 0;
    }
    const bool past_minimum = nminim > min_minim;
    const int low = nsf_low - 1;
    if (nminim >= max_minim || (past_minimum && nduplicate > dup_found) ||
        (past_minimum && low >= 0 && low < MAX_CONF && conf_nfound[low] > emin_found)) {
        report_progress(PROGRESS_END);
        search_done = 1;
        return 0;
    }
    if (vorn_abort == 97) {
        search_done = 1;
        return 0;
    }
    return 1;
}
