/*
 * Runs the second cycle of the search: stored structures are minimised again, and those that are
 * new and low enough in energy are collected in a temporary file, which is then sorted and its
 * first structure loaded. One driver reads the conformers of the search, the other structures
 * supplied through finfo. Both reset the counters first, record the check references after the
 * calculation is set up and before the first structure is judged, and share the steps for keeping
 * a conformer and finishing. The counters, emin and the append mode of finfo carry the state from
 * one structure to the next.
 */
#include "confsearch/vorn.h"

#include "compute/compute.h"
#include "forcefield/forcefield.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "model/messages.h"
#include "perception/rings.h"

#include <cmath>
#include <cstdio>

namespace {

const char* const kTitle = "Vorn Search";

}  // namespace

// The limits grow with the number of atoms other than hydrogen and helium. Seven such atoms give
// min_minim 35 and dup_found 17, as the division drops the half; from 20 atoms on dup_found stays
// at 50.
void Vorn::set_stop_criteria()
{
    int heavy = 0;
    for (int i = 0; i < atom->get_natom(); ++i) {
        const int z = atom->get_atomnum(i);
        if (z != 1 && z != 2)
            ++heavy;
    }
    emin_found = 5;
    min_minim = 5 * heavy;
    dup_found = std::min(5 * heavy / 2, 50);
}

// Must run before the first structure is judged. With nconf at 0, rmsck compares with no earlier
// conformer and starts its duplicate file afresh.
void Vorn::reset_second_cycle()
{
    min_minim = 10000;
    dup_found = 10000;
    nfound = 0;
    nminim = 0;
    // A high starting value that the first conformer of lower energy replaces; until then the
    // energy window is measured from it.
    emin = 1000.0;
    nconf = 0;
    nsf_low = 1;
    max_ndup = 0;
}

// The equivalent pairs belong to the molecule loaded at the time, so the external run calls this
// again for each structure it sets up.
void Vorn::record_check_references()
{
    if (check_chirality)
        lepimer(0);
    if (check_double_bond)
        bstereo(0);
    check_bad15(0);
    find_equivalent_pairs();
}

void Vorn::keep_second_cycle_conformer()
{
    const int r = check_id();
    // With emin at -10 and a window of 3, an energy of -8 is kept and -7 is not. The negated form
    // also rejects an energy that is NaN. The window follows the lowest energy so far, so a
    // conformer kept early may lie outside the final one.
    if (r != 1 || !(ecurrent < emin + ewindow2))
        return;
    // Must come before nfound is raised: the first conformer then starts the file afresh and later
    // ones are added to it.
    if (finfo)
        finfo->set_append(nfound > 0);
    ++nfound;
    orient_molecule();
    write_vorn(tmp_file);
    if (ecurrent < emin) {
        emin = ecurrent;
        nsf_low = nconf;
    }
}

// The order matters: tmp_file may go once it is sorted, but the sorted file must last until
// bkboltz and read_vorn have used it.
void Vorn::finish_second_cycle(const std::string& sorted)
{
    sort_file(tmp_file, sorted, out_file2);
    std::remove(tmp_file.c_str());
    if (output_format == 1)
        copy_sdf_to_qvx(out_file2);
    if (finfo)
        finfo->set_append(false);
    bkboltz(sorted);
    // Record 0 is the first of the sorted file, the structure the closing message announces as the
    // one of lowest energy.
    read_vorn(sorted, 0);
    std::remove(sorted.c_str());
    atom->initialTransform();
    atom->generate_bonds();
    if (finfo)
        finfo->set_append(false);
}

void Vorn::run_vorn2_internal(std::string file)
{
    second_cycle = true;
    report_progress(PROGRESS_START);
    vorn_abort = 90;
    reset_second_cycle();
    // Makes superpose take slow_compare instead of fndumt.
    compare_again = 1;
    report_progress(PROGRESS_START);

    load_field_parameters();
    if (!compute->setup_calculation()) {
        // Nothing was minimised: the conformers of the first cycle are gone
        // with the temporary file, so there is nothing to show.
        message_box(MSG_WARNING, kTitle,
                    "The second cycle could not be prepared (the calculation set-up failed); its results were not "
                    "written. The sorted conformers of the search are in " + out_file1 + ".",
                    MSG_OK);
        return;
    }
    // Recorded once for the whole loop, which relies on the records in the file all being
    // conformers of the molecule now loaded.
    record_check_references();
    const int n = num_struct(file);
    for (int i = 0; i < n; ++i) {
        read_vorn(file, i);
        ecurrent = minimise_current();
        ++nminim;
        keep_second_cycle_conformer();
        report_progress(PROGRESS_STEP);
        // Stopping early only leaves the loop; the conformers kept so far are still sorted and
        // written.
        if (check_stop() == 0)
            break;
    }
    compute->end_calculation();
    report_progress(PROGRESS_END);

    finish_second_cycle(tmp_file + "2");
    message_box(MSG_INFORMATION, kTitle,
                "Vorn job is done. Lowest energy structure will be displayed. Search results were written to the "
                "log file. You should save the log file upon exit!",
                MSG_OK);
}

// Takes its structures from finfo, which must be set, numbered from 1. They need not be the same
// molecule, so bonds, set-up and references are redone for each.
void Vorn::run_vorn2_external(std::string)
{
    report_progress(PROGRESS_START);
    vorn_abort = 90;
    running = true;
    reset_second_cycle();

    atom->init();
    finfo->check_numstr();
    const int n = finfo->get_numstr();
    // The first structure is loaded ahead of the loop because set_stop_criteria counts its atoms.
    finfo->readfile(1);
    atom->initialTransform();
    atom->generate_bonds();

    // Replaces the limits of 10000 that reset_second_cycle has just set.
    set_stop_criteria();
    load_field_parameters();

    const Field field = compute->get_forcefield()->field();
    for (int i = 1; i <= n; ++i) {
        atom->init();
        finfo->readfile(i);
        atom->generate_bonds();
        if (field == Field::MMX || field == Field::MM3)
            atom->bbchk(false);
        for (int k = 0; k < atom->get_natom(); ++k)
            atom->set_use(k, true);
        // A structure that cannot be set up is passed over without being counted in nminim, and
        // the run continues with the next.
        if (compute->setup_calculation()) {
            record_check_references();
            compute->minimize();
            emit updateScreen();
            ecurrent = compute->energy();
            atom->set_struct_energy(ecurrent);
            ++nminim;
            keep_second_cycle_conformer();
            report_progress(PROGRESS_STEP);
            compute->end_calculation();
        }
        report_progress(PROGRESS_END);
    }
    finish_second_cycle(tmp_file + "2");
    running = false;
    message_box(MSG_INFORMATION, kTitle,
                "Vorn job is done. Lowest energy structure will be displayed. Search results were written to the "
                "log file which needs to be saved upon exit.",
                MSG_OK);
}

// Finds the atoms that change places when an aromatic six-ring turns over by half a turn, for use
// by compute_rmse. Only rings with one or two substituted positions give an entry.
void Vorn::find_equivalent_pairs()
{
    equiv_pairs.clear();
    if (!atom->rings)
        return;
    const int nring = atom->rings->get_nring6();
    for (int r = 0; r < nring; ++r) {
        int ring[6];
        atom->rings->get_ring6(r, ring);
        bool aromatic = true;
        for (int a : ring)
            aromatic = aromatic && (atom->get_flags(a) & AROMATIC_ATOM);
        if (!aromatic)
            continue;
        std::vector<int> substituted;
        for (int a : ring) {
            bool hydrogen = false;
            for (const Partner p : atom->partners(a))
                hydrogen = hydrogen || atom->get_atomnum(p.atom) == 1;
            // Substituted means no hydrogen attached, so a bare ring nitrogen counts as well.
            if (!hydrogen)
                substituted.push_back(a);
        }
        if (substituted.size() == 1) {
            const int s = substituted[0];
            std::vector<int> ortho;
            for (int a : ring)
                if (a != s && atom->is_bond(s, a))
                    ortho.push_back(a);
            if (ortho.size() != 2) {
                message_note("wrong count of ortho positions");
                continue;
            }
            std::vector<int> meta;
            for (int a : ring) {
                if (a == s)
                    continue;
                if (atom->is_bond(a, ortho[0]) || atom->is_bond(a, ortho[1]))
                    meta.push_back(a);
            }
            if (meta.size() != 2) {
                message_note("wrong count of meta positions");
                continue;
            }
            // In a ring numbered 0 to 5 and substituted at 0, the ortho atoms are 1 and 5 and the
            // meta atoms 2 and 4, giving 1, 5, 2, 4. Which atom of a pair comes first makes no
            // difference to the exchange.
            equiv_pairs.push_back({ortho[0], ortho[1], meta[0], meta[1]});
        } else if (substituted.size() == 2) {
            // The neighbours of each substituted atom form a pair: positions 0 and 3 give 1, 5 and
            // 2, 4.
            std::vector<int> first, second;
            for (int a : ring) {
                if (a != substituted[0] && atom->is_bond(substituted[0], a))
                    first.push_back(a);
                if (a != substituted[1] && atom->is_bond(substituted[1], a))
                    second.push_back(a);
            }
            if (first.size() != 2 || second.size() != 2) {
                message_note("wrong count of sub positions in di sub aromatic");
                continue;
            }
            equiv_pairs.push_back({first[0], first[1], second[0], second[1]});
        }
    }
}

// Puts atom 0 at the origin, atom a on the x axis and atom b in the xy plane, so that conformers
// are written in a common frame. Only a shift and rotations are used, which keep distances and
// handedness.
void Vorn::orient_molecule()
{
    const int natom = atom->get_natom();
    if (natom < 4)
        return;
    auto other_neighbour = [this](int of, int besides) {
        for (const Partner p : atom->partners(of))
            if (p.atom != besides)
                return p.atom;
        return -1;
    };
    int a = -1, b = -1;
    if (atom->is_bond(0, 1)) {
        a = 1;
        b = other_neighbour(1, 0);
    } else {
        for (const Partner p : atom->partners(0)) {
            const int c = other_neighbour(p.atom, 0);
            if (c >= 0) {
                a = p.atom;
                b = c;
                break;
            }
        }
        // No neighbour of atom 0 leads further. Any neighbour will do for a, or atom 1 if there is
        // none; b stays -1 and the last rotation is left out.
        if (a < 0) {
            a = 1;
            for (const Partner p : atom->partners(0)) {
                a = p.atom;
                break;
            }
        }
    }
    std::vector<double> x(natom), y(natom), z(natom);
    atom->save_coordinates(x, y, z);
    for (int i = 1; i < natom; ++i) {
        x[i] -= x[0];
        y[i] -= y[0];
        z[i] -= z[0];
    }
    // Cleared only after the loop, which subtracts these values from the other atoms.
    x[0] = y[0] = z[0] = 0.0;
    // Turns about z until y of atom a vanishes: with a at (3, 4), m is 5 and a moves to (5, 0).
    // The threshold also keeps m from being zero.
    if (std::fabs(y[a]) > 0.0001) {
        const double e = x[a], d = y[a], m = std::sqrt(d * d + e * e);
        for (int i = 1; i < natom; ++i) {
            const double xi = x[i], yi = y[i];
            x[i] = (e * xi + d * yi) / m;
            y[i] = (e * yi - d * xi) / m;
        }
    }
    // Uses the x of atom a left by the first rotation; its y is already about zero and is not
    // affected by turning about y.
    if (std::fabs(z[a]) > 0.0001) {
        const double f = x[a], e = z[a], o = std::sqrt(e * e + f * f);
        for (int i = 1; i < natom; ++i) {
            const double xi = x[i], zi = z[i];
            x[i] = (f * xi + e * zi) / o;
            z[i] = (f * zi - e * xi) / o;
        }
    }
    if (b >= 0 && std::fabs(z[b]) > 0.0001) {
        const double g = y[b], f = z[b], r = std::sqrt(f * f + g * g);
        for (int i = 1; i < natom; ++i) {
            // Atom a lies on the axis of this rotation, so it needs no turning.
            if (i == a)
                continue;
            const double yi = y[i], zi = z[i];
            y[i] = (g * yi + f * zi) / r;
            z[i] = (g * zi - f * yi) / r;
        }
    }
    atom->restore_coordinates(x, y, z);
}
