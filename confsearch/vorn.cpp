/*
 * Builds the search object and puts its settings, query lists, counters and tables to their
 * starting values. Both constructors end in initialize_vorn, which reads the model for the pi flag
 * and the stop limits, so the atom link has to be set before it runs. Seeding belongs to
 * construction and not to the reset, so a later reset lets the random sequence run on.
 */
#include "confsearch/vorn.h"

#include "model/atom.h"
#include "model/atomflags.h"

#include <algorithm>
#include <cstdlib>

Vorn::Vorn(Atom* atom, Compute* compute, minimWindow* minimwindow) : Vorn(atom, compute, minimwindow, true)
{
}

Vorn::Vorn(Atom* atom, Compute* compute, minimWindow* minimwindow, bool seed)
    : atom(atom), compute(compute), minimwindow(minimwindow)
{
    initialize_vorn();
    // One sequence for the whole session: a search's moves depend on the
    // number of draws taken before it.
    if (seed)
        std::srand(51723);
}

Vorn::~Vorn() = default;

double Vorn::draw()
{
    return std::rand() / 2147483647.0;
}

void Vorn::initialize_vorn()
{
    second_cycle = false;
    search_rings.clear();
    for (int r = 0; r < MAX_RINGS; ++r) {
        closure_dist[r] = 0.0;
        closure_angle[r] = 0.0;
        closure_angle2[r] = 0.0;
        ring_res[r] = 0;
        for (int k = 0; k < 4; ++k)
            closure_torsion[r][k] = 0;
    }

    job_name = "Not Named";
    vorn_abort = 99;
    output_format = 2;
    search_method = 3;
    check_chirality = true;
    check_double_bond = true;
    restart_opt1 = 0;
    restart_opt2 = 1;
    restart_opt3 = 0;
    restart_opt4 = 0;
    restart_opt5 = 1;
    restart_opt6 = 71277;
    restart_opt7 = 990;
    restart_opt8 = 1;
    restart_opt9 = 0;
    restart_opt10 = 1;
    restart_opt11 = 1;
    restart_opt12 = 0;
    restart_opt13 = 0;
    restart_opt14 = 1;
    restart_opt15 = 0;
    restart_val2 = 0.1;
    restart_val3 = 0.0;
    move_count = 0;
    hybrid_changed = 0;
    energy_mark = 1000.1;

    equiv_pairs.clear();
    vorn_comp = 0;
    ncompare = 0;
    // Atom indices start at 0, so -1 marks an empty slot.
    compare_atoms.fill(-1);
    compare_again = 0;
    qpmr = qdist = qang = qdihed = false;
    pmr_queries.clear();
    dist_queries.clear();
    ang_queries.clear();
    dihed_queries.clear();

    // A null atom counts as an empty model: the pi flag stays 0 and both limits taken from the
    // heavy atoms become 0.
    const int natom = atom ? atom->get_natom() : 0;
    for (int i = 0; i < natom; ++i) {
        if (atom->get_flags(i) & PI_ATOM)
            restart_opt1 = 1;
    }

    search_bonds.clear();
    ewindow = 3.5;
    ewindow2 = 3.0;
    boltzmann_temp = 300.0;
    ecut = 0.1;
    rms_cut = 0.25;
    bad15_dist = 1.0;

    int heavy = 0;
    for (int i = 0; i < natom; ++i) {
        const int z = atom->get_atomnum(i);
        if (z != 1 && z != 2)
            ++heavy;
    }

    nminim = nfound = nsf_low = nsf_low_saved = 0;
    nduplicate = max_ndup = conf_status = nconf = 0;
    last_dup = last_found = move_type = nbonds_searched = 0;
    emin = 0.0;
    ecurrent = 0.0;
    conf_nfound.fill(0);
    conf_energy.fill(0.0);
    restart_table1.fill(0.0);
    restart_table2.fill(0.0);

    // Integer arithmetic: 7 heavy atoms give min_minim 35 and dup_found 17, and from 20 heavy
    // atoms on dup_found stays at 50. The limits fit the model of this moment only.
    emin_found = 5;
    min_minim = 5 * heavy;
    dup_found = std::min(5 * heavy / 2, 50);
    max_minim = MAX_CONF;

    for (auto& list : ring_torsions)
        list.clear();
}
