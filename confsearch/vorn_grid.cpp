// The grid search: a systematic walk over a fixed set of angles of every
// driven torsion, one silent minimisation per grid point, with the search's
// conformer file, duplicate tests, stop test, sorting and report.

#include "confsearch/vorn.h"

#include "compute/compute.h"
#include "confsearch/work_names.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/messages.h"
#include "perception/atomtyper.h"

#include <QFileInfo>
#include <cmath>

namespace {

const char* const kTitle = "Grid Search";

// 180, 180 - r, ... : 360 / r angles in degrees.
std::vector<int> grid_angles(int resolution)
{
    std::vector<int> angles;
    for (int i = 0; i < 360 / resolution; ++i)
        angles.push_back(180 - i * resolution);
    return angles;
}

}  // namespace

void Vorn::grid_search(int resolution)
{
    if (resolution <= 0 || resolution > 360 || running)
        return;
    conf_moments.clear();
    const std::vector<int> angles = grid_angles(resolution);
    const int n = static_cast<int>(dihed_queries.size());
    std::vector<int> current(n, 180);
    std::vector<int> positions(n, 0);
    for (const QUAD& q : dihed_queries)
        atom->rotb(q.a, q.b, q.c, q.d, 180.0);

    tmp_file = with_ending(job_file, ".tmp");
    rms_file = with_ending(job_file, ".rms");
    pkm_file = with_ending(job_file, ".pkm");
    rst_file = with_ending(job_file, ".rst");

    vorn_abort = 90;
    report_progress(PROGRESS_START);
    running = true;
    write_failure.clear();

    load_field_parameters();
    if (!compute->setup_calculation()) {
        running = false;
        return;
    }

    nminim = nfound = nconf = nduplicate = max_ndup = last_dup = 0;
    nsf_low = nsf_low_saved = 1;
    conf_nfound.fill(0);

    const double e = minimise_current();
    emin = ecurrent = e;
    conf_energy[0] = e;
    bool walked = write_conformer(false);
    nminim = nfound = 1;
    if (walked && grid_is_new() < 0)
        walked = false;

    int level = 0;
    if (walked && n > 0)
        set_bonds(&level, angles, current, positions);
    compute->end_calculation();
    // Only the user's "Stop Job" or a work file that failed discards the
    // run; "Process Job" and the limits of the search keep what was found.
    if (vorn_abort == 99) {
        running = false;
        if (!write_failure.empty())
            message_box(MSG_WARNING, kTitle, "The search stopped: the file " + write_failure + " could not be written.",
                        MSG_OK);
        return;
    }
    finish_grid_search();
    running = false;
}

void Vorn::finish_grid_search()
{
    const std::string sorted = tmp_file + "1";
    nfound = 0;
    sort_file(tmp_file, sorted, out_file1);
    if (nfound == 0) {
        // Nothing was sorted into the result file: whatever it held before
        // must not replace the structure.
        message_box(MSG_INFORMATION, kTitle,
                    "Grid search is done, but no structure was kept below 1000 kcal/mol within the energy window; "
                    "the current structure is left as it is.",
                    MSG_OK);
        return;
    }
    bkboltz(sorted);
    message_box(MSG_INFORMATION, kTitle,
                "Grid search is done. Lowest energy structure will be displayed. Search queries were written to the "
                "logfile.",
                MSG_OK);
    if (!finfo)
        return;
    const QString path = QString::fromStdString(out_file1);
    finfo->set_read_file(QFileInfo(path).fileName(), path, 2);
    atom->init();
    finfo->readfile(1);
    if (atom->get_natom() > 0) {
        atom->atomtyper->type();
        atom->initialTransform();
        atom->generate_bonds();
    }
}

int Vorn::grid_is_new()
{
    if (vorn_comp >= 6)
        return compareMoments();
    int index = -1;
    const int fresh = rmsck(0, &index);
    if (fresh == 0 && index < 0 && nconf < MAX_CONF) {
        // The duplicate file failed: every later point would look known.
        write_failure = rms_file;
        vorn_abort = 99;
        return -1;
    }
    return fresh;
}

int Vorn::set_bonds(int* level, std::vector<int> angles, std::vector<int> current, std::vector<int> positions)
{
    const int n = static_cast<int>(dihed_queries.size());
    const int k = *level;
    if (k < 0 || k >= n)
        return 1;
    const QUAD q = dihed_queries[k];
    const int count = static_cast<int>(angles.size());
    if (k < n - 1) {
        for (int i = 0; i < count; ++i) {
            current[k] = angles[i];
            positions[k] = i;
            atom->rotb(q.a, q.b, q.c, q.d, angles[i]);
            // A clash prunes the subtree; the test stays silent, as it may
            // fail at many points of an unattended run.
            if (!atom->clash_free())
                continue;
            ++*level;
            if (!set_bonds(level, angles, current, positions))
                return 0;
        }
        --*level;
        return 1;
    }

    for (int i = 0; i < count; ++i) {
        atom->rotb(q.a, q.b, q.c, q.d, angles[i]);
        current[k] = angles[i];
        positions[k] = i;
        ecurrent = minimise_current();
        ++nminim;
        const int fresh = grid_is_new();
        if (fresh < 0)
            return 0;
        if (fresh == 1 && ecurrent < emin + ewindow) {
            if (!write_conformer(true))
                return 0;
            ++nfound;
            if (ecurrent < emin) {
                emin = ecurrent;
                nsf_low = nsf_low_saved = nconf;
            }
        }
        emit updateScreen();
        report_progress(PROGRESS_STEP);
        atom->centerMolecule();
    }
    --*level;
    return check_stop();
}

int Vorn::compareMoments()
{
    const int natom = atom->get_natom();
    work_z.resize(natom);
    work_first.resize(natom);
    for (int i = 0; i < natom; ++i) {
        work_z[i] = atom->get_atomnum(i);
        work_first[i] = {atom->get_x(i), atom->get_y(i), atom->get_z(i)};
    }
    double m1, m2, m3;
    local_mom1(natom, work_z, work_first, &m1, &m2, &m3);
    const int registered = std::min(nconf, static_cast<int>(conf_moments.size()));
    for (int k = 0; k < registered; ++k) {
        const CompData& c = conf_moments[k];
        const double dm = std::fabs(m1 - c.m1) + std::fabs(m2 - c.m2) + std::fabs(m3 - c.m3);
        if (std::fabs(ecurrent - conf_energy[k]) < 0.1 && dm < 0.3)
            return 0;
    }
    // The tables are full: nothing more can be registered.
    if (nconf < 0 || nconf >= MAX_CONF)
        return 0;
    conf_moments.resize(nconf);
    conf_moments.push_back({m1, m2, m3});
    conf_energy[nconf] = ecurrent;
    conf_nfound[nconf] = 1;
    // Near the end of the tables the search is asked to finish with what it found.
    if (nconf > 49995 && vorn_abort != 99)
        set_vorn_abort(97);
    ++nconf;
    return 1;
}
