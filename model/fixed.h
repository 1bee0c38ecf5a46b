#ifndef QUARVEX_FIXED_H
#define QUARVEX_FIXED_H

// Everything the user imposes on the geometry of the current structure, and
// the results of the restrained series of minimisations: fixed atoms,
// restrained distances, angles and torsions, the dihedral driver's torsions
// and points, and the definitions and points of distance and angle scans.
//
// Distances, angles and torsions are held twice: the committed list, which
// the calculations, the view and the writers read, and a working list that
// the restraint dialogs edit and then commit or throw away.
//
// Atom numbers are the model's 0-based indices, stored as given and never
// checked against the molecule. Reading an entry that does not exist answers
// -1 for every atom and 0 for every value.

#include "model/records.h"

#include <vector>

struct SCAN_DIST {
    int atom1;
    int atom2;
    double start;  // angstrom
    double stop;
    double step;
};

struct SCAN_DIST_DATA {
    double dist1;   // measured after the minimisation
    double dist2;   // second scanned pair, 0 when only one is scanned
    double energy;  // kcal/mol
};

struct SCAN_ANGLE {
    int atom1;
    int atom2;  // vertex
    int atom3;
    double start;  // degrees
    double stop;
    double step;
};

struct SCAN_ANGLE_DATA {
    double angle;   // measured after the minimisation, degrees
    double energy;  // kcal/mol
};

class Fixed {
public:
    // Empties the fixed atoms, the committed and working distances and the
    // committed angles and torsions. Working angles and torsions, driver
    // points and scans stay.
    void init_fixed();

    // Follows a renumbering of the model (new index of every old one, -1
    // for a vanished atom): fixed atoms and committed distances, angles and
    // torsions move to the new indices; those naming a vanished atom go.
    void renumber(const std::vector<int>& new_index);

    // Fixed (immobile) atoms, no duplicates, in the order added.
    void init_fixed_atoms();
    void set_fixed_atoms(int atom);
    void unset_fixed_atoms(int atom);
    int get_nfix_atoms() const;
    int get_fixed_atoms(int k) const;

    // Committed distances; setting a pair that is already there (either way
    // round) moves its value, so a scan can step one restraint along.
    void set_fixed_dist(int a, int b, double value, double fc);
    int get_nfix_dist() const;
    void get_fixed_distance(int k, int* a, int* b, double* value, double* fc) const;
    int find_fixed_bond(int a, int b) const;
    void init_fixed_dist();  // committed and working

    // Working distances of the distance dialog.
    void set_fixed_dist_atoms(int a, int b, double value, double fc);
    int get_nfix_dist_tmp() const;
    void get_fixed_dist_data(int k, int* a, int* b, double* value, double* fc) const;
    void get_fixed_dist_atoms(int k, int* a, int* b) const;
    void update_fixed_dist_data(int a, int b, double value, double fc);
    void delete_fixed_dist(int k);
    void erase_fixdist_data();
    // Commits the working list and empties it.
    void copy_temp_to_fixdist();

    // Committed angles a-b-c (vertex b); c-b-a is the same angle.
    void set_fixed_angle(int a, int b, int c, double value, double fc);
    int get_nfix_angle() const;
    void get_fixed_angle(int k, int* a, int* b, int* c, double* value, double* fc) const;
    void init_fixed_angle();       // committed and working
    void init_fixed_angle_data();  // working only

    // Working angles of the angle dialog.
    void set_fixed_angle_atoms(int a, int b, int c, double value, double fc);
    int get_nfix_angle_tmp() const;
    void get_fixed_angle_data(int k, int* a, int* b, int* c, double* value, double* fc) const;
    void get_fixed_angle_atoms(int k, int* a, int* b, int* c) const;
    void update_fixed_angle_data(int a, int b, int c, double value, double fc);
    void delete_fixed_angle(int k);
    // Commits the working list; the dialog empties it afterwards.
    void copy_temp_to_fixangle();

    // Committed torsions carry the driver range and the whole-degree target
    // angle to which the torsion term restrains them.
    int get_nfix_dihed() const;
    int get_nfix_dihed_tmp() const;
    void set_fixed_tor_data(int a, int b, int c, int d, int start, int stop, int step);
    void get_fixed_tor_data(int k, int* a, int* b, int* c, int* d, int* start, int* stop,
                            int* step) const;
    void get_fixed_tor(int k, int* a, int* b, int* c, int* d, double* angle) const;
    // Targets of the first and second committed torsion, as the driver turns
    // them; a torsion that is not there is left alone and reads as 0.
    void set_current_ang1(int angle);
    void set_current_ang2(int angle);
    int get_current_ang1() const;
    int get_current_ang2() const;
    void init_fixed_tor();       // committed
    void init_fixed_tor_data();  // working

    // Working torsions of the torsion dialog.
    void set_fixed_tor_atoms(int a, int b, int c, int d, double angle);
    void get_fixed_tor_atoms(int k, int* a, int* b, int* c, int* d) const;
    void get_fixed_tor_tmp_data(int k, int* a, int* b, int* c, int* d, double* angle) const;
    void update_fixed_tor_data(int a, int b, int c, int d, double angle);
    void delete_fixed_tor(int k);
    // Commits the working list with targets truncated to whole degrees and
    // no driver range; the dialog empties it afterwards.
    void copy_temp_to_fixtor();

    // Dihedral driver points.
    void clear_ddrive_data();
    void set_ddrive_data(int angle1, int angle2, double energy);
    int get_ddrive_npts() const;
    void get_ddrive_data(int k, int* angle1, int* angle2, double* energy) const;

    // Distance scans: definitions (one or two pairs) and one point per step.
    void scan_dist_init();  // definitions and points
    void set_scan_dist_info(int a, int b, double start, double stop, double step);
    int get_nscan_dist() const;
    SCAN_DIST get_scan_dist(int k) const;
    void set_scan_dist_data(double dist1, double dist2, double energy);
    int get_scan_dist_npts() const;
    SCAN_DIST_DATA get_scan_dist_data(int k) const;
    void clear_scan_dist_data();  // points only

    // Angle scans, likewise.
    void scan_angle_init();
    void set_scan_angle_info(int a, int b, int c, double start, double stop, double step);
    int get_nscan_angle() const;
    SCAN_ANGLE get_scan_angle(int k) const;
    void set_scan_angle_data(double angle, double energy);
    int get_scan_angle_npts() const;
    SCAN_ANGLE_DATA get_scan_angle_data(int k) const;
    void clear_scan_angle_data();

private:
    // One kind of distance or angle restraint: the atoms, and in parallel
    // the target values and force constants.
    template <class T>
    struct RestraintList {
        std::vector<T> atoms;
        std::vector<double> value;
        std::vector<double> fc;

        int size() const;
        bool has(int k) const;
        void clear();
        void append(const T& t, double v, double f);
        // Entry k, or the absent answer (atoms -1, values 0).
        void get(int k, T* t, double* v, double* f) const;
        // First entry on the same atoms in either direction, -1 when none.
        int find(const T& t) const;
        // Gives the first entry on the same atoms the new values; false
        // when there is none.
        bool update(const T& t, double v, double f);
        void erase(int k);
    };

    std::vector<int> fixed_atoms;

    RestraintList<PAIR> fixdist;
    RestraintList<PAIR> fixdist_tmp;
    std::vector<SCAN_DIST> scan_dist;
    std::vector<SCAN_DIST_DATA> scan_dist_data;

    RestraintList<TRIPLE> fixangle;
    RestraintList<TRIPLE> fixangle_tmp;
    std::vector<SCAN_ANGLE> scan_angle;
    std::vector<SCAN_ANGLE_DATA> scan_angle_data;

    std::vector<QUAD> fixtor;
    std::vector<QUAD> fixtor_tmp;
    std::vector<double> fixtor_tmp_angle;
    std::vector<int> tor_start;
    std::vector<int> tor_stop;
    std::vector<int> tor_step;
    std::vector<int> tor_target;

    std::vector<int> ddrive_angle1;
    std::vector<int> ddrive_angle2;
    std::vector<double> ddrive_energy;
};

#endif
