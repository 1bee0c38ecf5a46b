#ifndef QUARVEX_VORN_H
#define QUARVEX_VORN_H

// The conformer search: every setting of a search, the lists that the search
// dialogs fill, the running state (counters, lowest energy, per-conformer
// tables) and the reference data of the structure checks. There is one Vorn,
// made by the main window; the search dialogs write its members directly.

#include "model/messages.h"
#include "model/records.h"

#include <QObject>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Atom;
class Compute;
class Finfo;
class minimWindow;

// A three-coordinate stereocentre (centre, three neighbours, side +1/-1) or a
// square-planar metal (metal, a, trans to a, c, trans to c).
struct PENTAD {
    int a;
    int b;
    int c;
    int d;
    int e;
};

class Vorn : public QObject {
    Q_OBJECT

public:
    // A stereo double bond: neighbour of the first atom, first atom, second
    // atom, neighbour of the second atom, 1 cis or 2 trans.
    struct PENT {
        int a;
        int b;
        int c;
        int d;
        int e;
    };
    // The principal moments of one structure.
    struct CompData {
        double m1;
        double m2;
        double m3;
    };

    // The per-conformer tables keep a fixed size: the duplicate test asks the
    // search to stop before they fill.
    static constexpr int MAX_CONF = 50000;
    static constexpr int MAX_COMPARE = 50;
    static constexpr int MAX_RINGS = 4;

    Vorn(Atom* atom, Compute* compute, minimWindow* minimwindow);
    ~Vorn() override;
    Vorn(const Vorn&) = delete;
    Vorn& operator=(const Vorn&) = delete;

    void set_file_info(Finfo* f) { finfo = f; }
    void initialize_vorn();
    int get_nfound() const { return nfound; }
    double get_ecurrent() const { return ecurrent; }
    void set_vorn_abort(int code) { vorn_abort = code; }
    int get_vorn_abort() const { return vorn_abort; }
    // Reports the search's values through the progress seam under
    // progress_title; a step answered with stop or finish ends the search at
    // its next check, as vorn_abort 99 or 97.
    void report_progress(ProgressStage stage);
    static const char* const progress_title;
    void set_vorn_comp(int mode) { vorn_comp = mode; }
    // Set while a search cycle runs; resets and list edits are refused then.
    bool is_running() const { return running; }

    // The search: run_vorn runs the Monte Carlo cycle montc on the model and
    // processes what it found. check_id gives 1 for a new conformer that
    // passes the stereo tests; check_stop gives 0 when the cycle must end.
    void run_vorn();
    void montc();
    int check_id();
    int check_stop();
    // The second cycle over a sorted conformer file, or over the structures
    // of the file that finfo reads.
    void run_vorn2_internal(std::string file);
    void run_vorn2_external(std::string unused);
    void find_equivalent_pairs();
    void orient_molecule();

    // The grid search: every torsion of dihed_queries is driven through the
    // angles 180 - i * resolution, each combination minimised; new conformers
    // within ewindow are kept, sorted, reported and the lowest is loaded.
    // set_bonds walks one level of the grid and gives 0 when the stop test
    // ended the walk, 1 otherwise. compareMoments gives 1 (and registers the
    // structure) when no registered one lies within 0.1 kcal/mol and 0.3 in
    // the sum of the moments' differences.
    void grid_search(int resolution);
    int set_bonds(int* level, std::vector<int> angles, std::vector<int> current, std::vector<int> positions);
    int compareMoments();

    // The job file: the model and the search settings. The writer leaves
    // lone pairs out and the model alone; the reader checks the whole file
    // before it changes the model or the search (false, after a box, when
    // the file is bad). set_job_names derives job_file and job_name.
    int write_version2_input(std::string file);
    bool read_version2_input(std::string file);
    void set_job_names(const std::string& path);

    // Random moves of the current structure.
    int mvbond();
    void mvatom();

    // Structure checks: mode 0 records the reference, mode 1 tests against it.
    int check_structure();
    int lepimer(int mode);
    int bstereo(int mode);
    int check_bad15(int mode);
    int close_contact(int unused = 0);
    int orientxy(int centre, int a, int b, int c) const;

    // Coordinate sets (row i: x, y, z of atom i) and pair lists (row i pairs
    // atom p of the first set with atom q of the second).
    using Coords = std::vector<std::array<double, 3>>;
    using PairList = std::vector<std::array<int, 2>>;

    // Duplicate test of the current structure with energy ecurrent: 1 when it
    // is new (stored; index = nconf), 0 when it repeats stored conformer
    // *index, or 0 with *index -1 when the duplicate file failed.
    int rmsck(int unused, int* index);

    // Conformer comparison by vorn_comp; 1 when the sets are the same
    // conformer. Both sets are centred, the second is superposed.
    int fast_compare(Coords& first, Coords& second);
    double compute_rms(int n, const PairList& pairs, const Coords& first, const Coords& second) const;
    double compute_rmsa(int n, const Coords& first, const Coords& second) const;
    double compute_rmsx(int n, const std::vector<int>& first_index, const std::vector<int>& second_index,
                        const Coords& first, const Coords& second) const;
    double compute_rmse(int n, const PairList& pairs, const Coords& first, const Coords& second) const;
    // Principal moments (smallest first) of n atoms, weighted by twice their atomic number.
    void local_mom1(int n, const std::vector<int>& atomic_numbers, const Coords& xyz, double* i1, double* i2,
                    double* i3) const;
    // The weighted centre of n atoms, their inertia moments (amu A^2,
    // smallest first) and the principal axes, axis k in row k with moment k.
    static void principal_axes(int n, const std::vector<double>& weights, const Coords& xyz, double centre[3],
                               double moments[3], double axes[3][3]);
    bool check_stereochemistry(const Coords& xyz) const;
    double dihdrl(int i, int j, int k, int l, const Coords& xyz) const;
    double sort_coord(int n, std::vector<int> keys, Coords& xyz) const;

    // Superposition of the second set onto the first over n pairs.
    int fndumt(int n, const PairList& pairs, const Coords& first, Coords& second) const;
    int slow_compare(int n, const PairList& pairs, const Coords& first, Coords& second) const;
    // The iterative fit about the y, x and z axes: levels of steps from
    // first_step * factor, each factor times the one before while the step
    // is 0.001 rad or more, the best score starting at start_best on each
    // level, up to five passes of 38 angles per axis. Every improving turn
    // moves the paired rows of second and is passed to on_turn(axis, cos, sin).
    static void axis_fit(int n, const PairList& pairs, const Coords& first, Coords& second, double first_step,
                         double factor, double start_best, const std::function<void(int, double, double)>& on_turn);
    // (x, y, z) turned about axis 0 (y), 1 (x) or 2 (z) as axis_fit turns it.
    static std::array<double, 3> axis_turn(int axis, const std::array<double, 3>& p, double c, double s);

    // The conformer file: one record per conformer, loaded back by position.
    // read_vorn gives 1 when record n was loaded, 0 (nothing changed) when it
    // is missing, incomplete, for another number of atoms or numbered beyond
    // the tables.
    int write_vorn(std::string file);
    int read_vorn(std::string file, int n);
    int num_struct(std::string file);
    // The conformers within ewindow of the lowest, in rising energy, as a
    // conformer file and an SD file; an SD file copied to the native format.
    void sort_file(std::string input, std::string sorted, std::string sdf);
    void copy_sdf_to_qvx(std::string sdf);
    // The settings and state as a positional text file; read_restart gives 1
    // when the file was read, 0 (nothing changed, after a message) otherwise.
    void write_restart(std::string file);
    int read_restart(std::string file);
    // Boltzmann populations, averaged queries and entropy of mixing of a
    // sorted conformer file, appended to the output log.
    void bkboltz(std::string file);

    // Links.
    Atom* atom;
    Compute* compute;
    minimWindow* minimwindow;
    Finfo* finfo = nullptr;

    // Names and files.
    int method = 0;
    std::string job_name = "Not Named";
    std::string job_file;
    std::string input_file;
    std::string out_file1;
    std::string out_file2;
    std::string extra_file;
    std::string tmp_file;
    std::string rms_file;
    std::string pkm_file;
    std::string rst_file;

    // Settings.
    int vorn_abort = 99;
    int search_method = 3;
    bool check_chirality = true;
    bool check_double_bond = true;
    int emin_found = 5;
    int dup_found = 0;
    int min_minim = 0;
    int max_minim = MAX_CONF;
    int vorn_comp = 0;
    int ncompare = 0;
    std::array<int, MAX_COMPARE> compare_atoms;
    int compare_again = 0;
    double ewindow = 3.5;
    double ewindow2 = 3.0;
    double boltzmann_temp = 300.0;
    double ecut = 0.1;
    double rms_cut = 0.25;
    double bad15_dist = 1.0;
    int output_format = 2;

    // Lists of the dialogs and the job file.
    std::vector<TRIPLE> search_bonds;
    std::vector<std::vector<int>> search_rings;
    std::array<std::vector<QUAD>, MAX_RINGS> ring_torsions;
    int closure_torsion[MAX_RINGS][4] = {};
    int ring_res[MAX_RINGS] = {};
    double closure_angle[MAX_RINGS] = {};
    double closure_angle2[MAX_RINGS] = {};
    double closure_dist[MAX_RINGS] = {};
    bool qpmr = false;
    bool qdist = false;
    bool qang = false;
    bool qdihed = false;
    std::vector<PAIR> pmr_queries;
    std::vector<PAIR> dist_queries;
    std::vector<TRIPLE> ang_queries;
    std::vector<QUAD> dihed_queries;

    // Search state.
    int nminim = 0;
    int nfound = 0;
    int nsf_low = 0;
    int nsf_low_saved = 0;
    int nduplicate = 0;
    int max_ndup = 0;
    int conf_status = 0;
    int nconf = 0;
    int last_dup = 0;
    int last_found = 0;
    std::array<int, MAX_CONF> conf_nfound;
    std::array<double, MAX_CONF> conf_energy;
    double emin = 0.0;
    double ecurrent = 0.0;
    int move_type = 0;
    int nrejected = 0;
    std::vector<double> save_x;
    std::vector<double> save_y;
    std::vector<double> save_z;
    int search_done = 0;
    bool second_cycle = false;
    // The conformers the walk has kept, each with the number of steps that
    // started from it and its record in the duplicate list. A step that is
    // not walked on from sends the walk to the least used one in the window.
    struct WalkStart {
        std::vector<double> x, y, z;
        double energy = 0.0;
        int uses = 0;
        int record = -1;
    };
    std::vector<WalkStart> walk_starts;
    // The kept conformer the walk stands on; -1 on a minimum that was not kept.
    int walk_from = -1;
    int nbonds_searched = 0;

    // Reference data of the checks.
    std::vector<int> chiral_sign;
    std::vector<PENTAD> pyramid_centres;
    std::vector<PENTAD> planar_metals;
    std::vector<PENT> double_bond_stereo;
    std::vector<std::pair<int, int>> bad15_pairs;
    int bad15_count = 0;
    std::vector<QUAD> equiv_pairs;
    std::vector<CompData> conf_moments;

    // Values carried by the restart file.
    int restart_opt1 = 0;
    int restart_opt2 = 1;
    int restart_opt3 = 0;
    int restart_opt4 = 0;
    int restart_opt5 = 1;
    int restart_opt6 = 71277;
    int restart_opt7 = 990;
    int restart_opt8 = 1;
    int restart_opt9 = 0;
    int restart_opt10 = 1;
    int restart_opt11 = 1;
    int restart_opt12 = 0;
    int restart_opt13 = 0;
    int restart_opt14 = 1;
    int restart_opt15 = 0;
    double restart_val1 = 0.0;
    double restart_val2 = 0.1;
    double restart_val3 = 0.0;
    std::array<double, MAX_CONF> restart_table1;
    std::array<double, MAX_CONF> restart_table2;
    int move_count = 0;
    int hybrid_changed = 0;
    double energy_mark = 1000.1;

signals:
    void updateScreen();
    void updateForceField();

private:
    bool non_volatile(int i) const;
    void centre(Coords& xyz) const;
    int superpose(int n, const PairList& pairs, const Coords& first, Coords& second) const;
    int compare_pairs(int n, Coords& first, Coords& second);
    int compare_isomers(Coords& first, Coords& second);
    int compare_moments(const Coords& first, const Coords& second);
    // A Vorn that leaves the random sequence alone: the restart reader's staging copy.
    Vorn(Atom* atom, Compute* compute, minimWindow* minimwindow, bool seed);
    static void copy_restart_state(Vorn& from, Vorn& to);
    // The energies on the conformer lines of a conformer file, in file order.
    static std::vector<double> record_energies(const std::string& file);

    // Work arrays of the comparison, kept so that no candidate allocates.
    PairList work_pairs;
    Coords work_first;
    Coords work_second;
    Coords work_saved;
    std::vector<int> work_atoms;
    std::vector<int> work_z;
    Coords rms_current;
    Coords rms_stored;
    std::vector<double> rms_record;

    // One draw of the search's random sequence, in [0, 1].
    static double draw();
    void flap_ring_corner(const QUAD& corner);
    bool running = false;

    // Parts of the search and its second cycle.
    void load_field_parameters();
    bool follow_renumbering();
    void go_back();
    void keep_walk_start(double energy);
    double minimise_current();
    bool write_conformer(bool append);
    void reset_second_cycle();
    void record_check_references();
    void keep_second_cycle_conformer();
    void finish_second_cycle(const std::string& sorted);
    void set_up_rings();
    // The stop criteria of the model: from its atoms heavier than helium.
    void set_stop_criteria();
    // The grid search's duplicate test by vorn_comp: 1 new, 0 known, -1 when
    // the duplicate file failed.
    int grid_is_new();
    void finish_grid_search();
    // Why a search ended by code 99 that the user did not set.
    std::string write_failure;
    std::string stop_reason;
};

#endif
