/*
 * Stores restraints, driver points and scan data as plain lists, with values held in parallel
 * vectors that share one index. Distances and angles go through RestraintList, which keeps its
 * three vectors in step; torsions do the same by hand over five vectors. A dialog appends to a
 * working list, edits it by atoms or position, and a copy_temp call then replaces the committed
 * list as a whole. Setters taking atoms match them in either direction, while getters take a
 * position and give an absent answer when it is out of range. Positions shift down after an erase,
 * so an index kept across a deletion may name another entry.
 */
#include "model/fixed.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// An entry matches when it names the same atoms, read either way round.
bool same_atoms(const PAIR& x, const PAIR& y)
{
    return (x.a == y.a && x.b == y.b) || (x.a == y.b && x.b == y.a);
}

bool same_atoms(const TRIPLE& x, const TRIPLE& y)
{
    // The vertex has to agree; only the two ends may swap, so 1-2-3 matches 3-2-1 but not 2-1-3.
    return x.b == y.b && ((x.a == y.a && x.c == y.c) || (x.a == y.c && x.c == y.a));
}

bool same_atoms(const QUAD& x, const QUAD& y)
{
    // A torsion reads the same only when all four atoms are reversed: 1-2-3-4 matches 4-3-2-1, but
    // not 1-3-2-4, which turns about the same middle pair with the ends exchanged.
    return (x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d)
           || (x.a == y.d && x.b == y.c && x.c == y.b && x.d == y.a);
}

// Moves one atom number to its new index; false when the atom vanished.
bool renumbered(int* a, const std::vector<int>& new_index)
{
    // An index outside the map counts as vanished too. With the map {0, -1, 1}, atom 2 becomes 1,
    // while atoms 1 and 3 both give false and stay unchanged.
    if (*a < 0 || *a >= static_cast<int>(new_index.size()) || new_index[*a] < 0)
        return false;
    *a = new_index[*a];
    return true;
}

bool renumbered(PAIR* t, const std::vector<int>& m)
{
    // The single & evaluates both sides, so one atom may already be moved when the other fails.
    // After false the entry mixes old and new indices, and the caller has to drop it.
    return renumbered(&t->a, m) & renumbered(&t->b, m);
}

bool renumbered(TRIPLE* t, const std::vector<int>& m)
{
    return renumbered(&t->a, m) & renumbered(&t->b, m) & renumbered(&t->c, m);
}

bool renumbered(QUAD* t, const std::vector<int>& m)
{
    return renumbered(&t->a, m) & renumbered(&t->b, m) & renumbered(&t->c, m)
           & renumbered(&t->d, m);
}

void set_absent(PAIR* t) { *t = {-1, -1}; }
void set_absent(TRIPLE* t) { *t = {-1, -1, -1}; }
void set_absent(QUAD* t) { *t = {-1, -1, -1, -1}; }

template <class T>
bool in_range(const std::vector<T>& list, int k)
{
    // Testing the size as an int keeps the comparison signed, so a negative k is refused and an
    // empty list has no valid k.
    return k >= 0 && k < static_cast<int>(list.size());
}

template <class T>
void erase_at(std::vector<T>& list, int k)
{
    // The caller checks k first, since erasing at or past the end is undefined. Later entries move
    // down by one.
    list.erase(list.begin() + k);
}

template <class List>
void read_pair(const List& list, int k, int* a, int* b, double* value, double* fc)
{
    PAIR p;
    list.get(k, &p, value, fc);
    *a = p.a;
    *b = p.b;
}

template <class List>
void read_triple(const List& list, int k, int* a, int* b, int* c, double* value, double* fc)
{
    TRIPLE t;
    list.get(k, &t, value, fc);
    *a = t.a;
    *b = t.b;
    *c = t.c;
}

void split(const QUAD& q, int* a, int* b, int* c, int* d)
{
    *a = q.a;
    *b = q.b;
    *c = q.c;
    *d = q.d;
}

// A dialog's angle as the whole degrees the torsion term restrains to,
// truncated toward zero; values no int can hold are pinned to its range.
int whole_degrees(double angle)
{
    // NaN fails both comparisons below and would reach the cast, where converting it to int is
    // undefined.
    if (std::isnan(angle))
        return 0;
    if (angle >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (angle <= static_cast<double>(INT_MIN))
        return INT_MIN;
    // The cast drops the fraction without rounding: 179.9 gives 179 and -179.9 gives -179.
    return static_cast<int>(angle);
}

}  // namespace

// These member templates can be defined here instead of in the header because RestraintList is
// private to Fixed and the methods that use it follow below.
template <class T>
int Fixed::RestraintList<T>::size() const
{
    return static_cast<int>(atoms.size());
}

template <class T>
bool Fixed::RestraintList<T>::has(int k) const
{
    return in_range(atoms, k);
}

template <class T>
void Fixed::RestraintList<T>::clear()
{
    atoms.clear();
    value.clear();
    fc.clear();
}

template <class T>
void Fixed::RestraintList<T>::append(const T& t, double v, double f)
{
    // No search for an existing entry is made here, so the same atoms can be listed twice; callers
    // wanting one entry per set of atoms try update first.
    atoms.push_back(t);
    value.push_back(v);
    fc.push_back(f);
}

template <class T>
void Fixed::RestraintList<T>::get(int k, T* t, double* v, double* f) const
{
    if (!has(k)) {
        set_absent(t);
        *v = 0.0;
        *f = 0.0;
        return;
    }
    *t = atoms[k];
    *v = value[k];
    *f = fc[k];
}

template <class T>
int Fixed::RestraintList<T>::find(const T& t) const
{
    for (int k = 0; k < size(); ++k)
        if (same_atoms(atoms[k], t))
            return k;
    return -1;
}

template <class T>
bool Fixed::RestraintList<T>::update(const T& t, double v, double f)
{
    const int k = find(t);
    if (k < 0)
        return false;
    // Only the numbers change; the atoms keep the direction in which they were first stored.
    value[k] = v;
    fc[k] = f;
    return true;
}

template <class T>
void Fixed::RestraintList<T>::erase(int k)
{
    if (!has(k))
        return;
    // All three vectors lose the same position, otherwise every later entry would be paired with
    // another one's value and force constant.
    erase_at(atoms, k);
    erase_at(value, k);
    erase_at(fc, k);
}

// ---- whole store

void Fixed::init_fixed()
{
    init_fixed_atoms();
    init_fixed_dist();
    // Cleared directly because init_fixed_angle would also empty the working angles, which have to
    // survive here.
    fixangle.clear();
    init_fixed_tor();
}

// ---- fixed atoms

void Fixed::renumber(const std::vector<int>& new_index)
{
    std::vector<int> kept;
    // The loop variable is a copy, so renumbered changes it without touching the old list, and
    // survivors keep their order.
    for (int a : fixed_atoms)
        if (renumbered(&a, new_index))
            kept.push_back(a);
    fixed_atoms = kept;
    // Running from the end means an erase shifts only entries already handled. Going forward, the
    // entry after an erased one would slip into its place and be skipped, keeping its old indices.
    for (int k = fixdist.size() - 1; k >= 0; --k)
        if (!renumbered(&fixdist.atoms[k], new_index))
            fixdist.erase(k);
    for (int k = fixangle.size() - 1; k >= 0; --k)
        if (!renumbered(&fixangle.atoms[k], new_index))
            fixangle.erase(k);
    for (int k = static_cast<int>(fixtor.size()) - 1; k >= 0; --k) {
        if (renumbered(&fixtor[k], new_index))
            continue;
        // The range and target vectors go with the atoms; the position of a later torsion drops by
        // one, so the second can become the first that the current angle calls address.
        erase_at(fixtor, k);
        erase_at(tor_start, k);
        erase_at(tor_stop, k);
        erase_at(tor_step, k);
        erase_at(tor_target, k);
    }
}

void Fixed::init_fixed_atoms()
{
    fixed_atoms.clear();
}

void Fixed::set_fixed_atoms(int atom)
{
    // The linear search keeps the list free of duplicates, which lets unset_fixed_atoms stop after
    // removing one match.
    if (std::find(fixed_atoms.begin(), fixed_atoms.end(), atom) == fixed_atoms.end())
        fixed_atoms.push_back(atom);
}

void Fixed::unset_fixed_atoms(int atom)
{
    auto it = std::find(fixed_atoms.begin(), fixed_atoms.end(), atom);
    if (it != fixed_atoms.end())
        fixed_atoms.erase(it);
}

int Fixed::get_nfix_atoms() const
{
    return static_cast<int>(fixed_atoms.size());
}

int Fixed::get_fixed_atoms(int k) const
{
    return in_range(fixed_atoms, k) ? fixed_atoms[k] : -1;
}

// ---- distances

void Fixed::set_fixed_dist(int a, int b, double value, double fc)
{
    // Setting 3-7 to 1.5 and then 7-3 to 1.6 leaves one entry, still stored as 3-7, with the value
    // 1.6.
    if (!fixdist.update({a, b}, value, fc))
        fixdist.append({a, b}, value, fc);
}

int Fixed::get_nfix_dist() const
{
    return fixdist.size();
}

void Fixed::get_fixed_distance(int k, int* a, int* b, double* value, double* fc) const
{
    read_pair(fixdist, k, a, b, value, fc);
}

int Fixed::find_fixed_bond(int a, int b) const
{
    return fixdist.find({a, b});
}

void Fixed::init_fixed_dist()
{
    fixdist.clear();
    fixdist_tmp.clear();
}

void Fixed::set_fixed_dist_atoms(int a, int b, double value, double fc)
{
    fixdist_tmp.append({a, b}, value, fc);
}

int Fixed::get_nfix_dist_tmp() const
{
    return fixdist_tmp.size();
}

void Fixed::get_fixed_dist_data(int k, int* a, int* b, double* value, double* fc) const
{
    read_pair(fixdist_tmp, k, a, b, value, fc);
}

void Fixed::get_fixed_dist_atoms(int k, int* a, int* b) const
{
    double value, fc;
    get_fixed_dist_data(k, a, b, &value, &fc);
}

void Fixed::update_fixed_dist_data(int a, int b, double value, double fc)
{
    // The result is dropped on purpose of the call: a pair that is not listed changes nothing, and
    // with repeated pairs only the first one takes the new values.
    fixdist_tmp.update({a, b}, value, fc);
}

void Fixed::delete_fixed_dist(int k)
{
    fixdist_tmp.erase(k);
}

void Fixed::erase_fixdist_data()
{
    fixdist_tmp.clear();
}

void Fixed::copy_temp_to_fixdist()
{
    // This replaces the committed list and does not merge into it, so a committed pair absent from
    // the working list is lost, and an empty working list clears them all.
    fixdist = fixdist_tmp;
    fixdist_tmp.clear();
}

// ---- angles

void Fixed::set_fixed_angle(int a, int b, int c, double value, double fc)
{
    if (!fixangle.update({a, b, c}, value, fc))
        fixangle.append({a, b, c}, value, fc);
}

int Fixed::get_nfix_angle() const
{
    return fixangle.size();
}

void Fixed::get_fixed_angle(int k, int* a, int* b, int* c, double* value, double* fc) const
{
    read_triple(fixangle, k, a, b, c, value, fc);
}

void Fixed::init_fixed_angle()
{
    fixangle.clear();
    fixangle_tmp.clear();
}

void Fixed::init_fixed_angle_data()
{
    fixangle_tmp.clear();
}

void Fixed::set_fixed_angle_atoms(int a, int b, int c, double value, double fc)
{
    fixangle_tmp.append({a, b, c}, value, fc);
}

int Fixed::get_nfix_angle_tmp() const
{
    return fixangle_tmp.size();
}

void Fixed::get_fixed_angle_data(int k, int* a, int* b, int* c, double* value, double* fc) const
{
    read_triple(fixangle_tmp, k, a, b, c, value, fc);
}

void Fixed::get_fixed_angle_atoms(int k, int* a, int* b, int* c) const
{
    double value, fc;
    get_fixed_angle_data(k, a, b, c, &value, &fc);
}

void Fixed::update_fixed_angle_data(int a, int b, int c, double value, double fc)
{
    fixangle_tmp.update({a, b, c}, value, fc);
}

void Fixed::delete_fixed_angle(int k)
{
    fixangle_tmp.erase(k);
}

void Fixed::copy_temp_to_fixangle()
{
    // The working list stays filled, unlike for distances, so the caller has to empty it with
    // init_fixed_angle_data before a new round of edits.
    fixangle = fixangle_tmp;
}

// ---- torsions

int Fixed::get_nfix_dihed() const
{
    return static_cast<int>(fixtor.size());
}

int Fixed::get_nfix_dihed_tmp() const
{
    return static_cast<int>(fixtor_tmp.size());
}

void Fixed::set_fixed_tor_data(int a, int b, int c, int d, int start, int stop, int step)
{
    fixtor.push_back({a, b, c, d});
    tor_start.push_back(start);
    tor_stop.push_back(stop);
    tor_step.push_back(step);
    // The target begins at the start of the range. All five vectors grow together here, which lets
    // one position index every one of them.
    tor_target.push_back(start);
}

void Fixed::get_fixed_tor_data(int k, int* a, int* b, int* c, int* d, int* start, int* stop,
                               int* step) const
{
    const bool present = in_range(fixtor, k);
    QUAD q;
    if (present)
        q = fixtor[k];
    else
        set_absent(&q);
    split(q, a, b, c, d);
    *start = present ? tor_start[k] : 0;
    *stop = present ? tor_stop[k] : 0;
    *step = present ? tor_step[k] : 0;
}

void Fixed::get_fixed_tor(int k, int* a, int* b, int* c, int* d, double* angle) const
{
    int start, stop, step;
    // The range is fetched only to reuse the absent answer for the atoms and is then discarded.
    get_fixed_tor_data(k, a, b, c, d, &start, &stop, &step);
    *angle = in_range(tor_target, k) ? tor_target[k] : 0.0;
}

void Fixed::set_current_ang1(int angle)
{
    // Without a first torsion the angle is dropped, not kept for one added later.
    if (in_range(tor_target, 0))
        tor_target[0] = angle;
}

void Fixed::set_current_ang2(int angle)
{
    if (in_range(tor_target, 1))
        tor_target[1] = angle;
}

int Fixed::get_current_ang1() const
{
    return in_range(tor_target, 0) ? tor_target[0] : 0;
}

int Fixed::get_current_ang2() const
{
    return in_range(tor_target, 1) ? tor_target[1] : 0;
}

void Fixed::init_fixed_tor()
{
    fixtor.clear();
    tor_start.clear();
    tor_stop.clear();
    tor_step.clear();
    tor_target.clear();
}

void Fixed::init_fixed_tor_data()
{
    fixtor_tmp.clear();
    fixtor_tmp_angle.clear();
}

void Fixed::set_fixed_tor_atoms(int a, int b, int c, int d, double angle)
{
    fixtor_tmp.push_back({a, b, c, d});
    fixtor_tmp_angle.push_back(angle);
}

void Fixed::get_fixed_tor_atoms(int k, int* a, int* b, int* c, int* d) const
{
    double angle;
    get_fixed_tor_tmp_data(k, a, b, c, d, &angle);
}

void Fixed::get_fixed_tor_tmp_data(int k, int* a, int* b, int* c, int* d, double* angle) const
{
    QUAD q;
    if (in_range(fixtor_tmp, k)) {
        q = fixtor_tmp[k];
        *angle = fixtor_tmp_angle[k];
    } else {
        set_absent(&q);
        *angle = 0.0;
    }
    split(q, a, b, c, d);
}

void Fixed::update_fixed_tor_data(int a, int b, int c, int d, double angle)
{
    const QUAD wanted{a, b, c, d};
    for (size_t k = 0; k < fixtor_tmp.size(); ++k) {
        // Stopping at the first match leaves any later duplicate with its old angle.
        if (same_atoms(fixtor_tmp[k], wanted)) {
            fixtor_tmp_angle[k] = angle;
            return;
        }
    }
}

void Fixed::delete_fixed_tor(int k)
{
    if (!in_range(fixtor_tmp, k))
        return;
    erase_at(fixtor_tmp, k);
    erase_at(fixtor_tmp_angle, k);
}

void Fixed::copy_temp_to_fixtor()
{
    // Only the committed vectors are emptied, so the working torsions are still there for the loop
    // to read.
    init_fixed_tor();
    for (size_t k = 0; k < fixtor_tmp.size(); ++k) {
        const QUAD& q = fixtor_tmp[k];
        // Passing 0 as start also sets the target to 0, so the next line overwrites it; a working
        // angle of 59.8 ends up as a target of 59.
        set_fixed_tor_data(q.a, q.b, q.c, q.d, 0, 0, 0);
        tor_target.back() = whole_degrees(fixtor_tmp_angle[k]);
    }
}

// ---- dihedral driver points

void Fixed::clear_ddrive_data()
{
    ddrive_angle1.clear();
    ddrive_angle2.clear();
    ddrive_energy.clear();
}

void Fixed::set_ddrive_data(int angle1, int angle2, double energy)
{
    ddrive_angle1.push_back(angle1);
    ddrive_angle2.push_back(angle2);
    ddrive_energy.push_back(energy);
}

int Fixed::get_ddrive_npts() const
{
    return static_cast<int>(ddrive_energy.size());
}

void Fixed::get_ddrive_data(int k, int* angle1, int* angle2, double* energy) const
{
    // The energy vector stands for all three, since points are added to and cleared from them
    // together.
    const bool present = in_range(ddrive_energy, k);
    *angle1 = present ? ddrive_angle1[k] : 0;
    *angle2 = present ? ddrive_angle2[k] : 0;
    *energy = present ? ddrive_energy[k] : 0.0;
}

// ---- scans

void Fixed::scan_dist_init()
{
    scan_dist.clear();
    scan_dist_data.clear();
}

void Fixed::set_scan_dist_info(int a, int b, double start, double stop, double step)
{
    scan_dist.push_back({a, b, start, stop, step});
}

int Fixed::get_nscan_dist() const
{
    return static_cast<int>(scan_dist.size());
}

SCAN_DIST Fixed::get_scan_dist(int k) const
{
    // Atom -1 marks an absent definition; the zero range alone could also belong to a stored one.
    return in_range(scan_dist, k) ? scan_dist[k] : SCAN_DIST{-1, -1, 0.0, 0.0, 0.0};
}

void Fixed::set_scan_dist_data(double dist1, double dist2, double energy)
{
    scan_dist_data.push_back({dist1, dist2, energy});
}

int Fixed::get_scan_dist_npts() const
{
    return static_cast<int>(scan_dist_data.size());
}

SCAN_DIST_DATA Fixed::get_scan_dist_data(int k) const
{
    // A missing point reads as three zeros, which a stored point could equal, so callers should
    // bound k by get_scan_dist_npts.
    return in_range(scan_dist_data, k) ? scan_dist_data[k] : SCAN_DIST_DATA{0.0, 0.0, 0.0};
}

void Fixed::clear_scan_dist_data()
{
    // The definitions stay, so the same pairs can be scanned again with fresh points.
    scan_dist_data.clear();
}

void Fixed::scan_angle_init()
{
    // Definitions and points are emptied together, so no points remain from angles that are no
    // longer defined.
    scan_angle.clear();
    scan_angle_data.clear();
}

void Fixed::set_scan_angle_info(int a, int b, int c, double start, double stop, double step)
{
    scan_angle.push_back({a, b, c, start, stop, step});
}

int Fixed::get_nscan_angle() const
{
    return static_cast<int>(scan_angle.size());
}

SCAN_ANGLE Fixed::get_scan_angle(int k) const
{
    return in_range(scan_angle, k) ? scan_angle[k] : SCAN_ANGLE{-1, -1, -1, 0.0, 0.0, 0.0};
}

void Fixed::set_scan_angle_data(double angle, double energy)
{
    // Points carry no link to a definition; their order of arrival is the only record of the step
    // they belong to.
    scan_angle_data.push_back({angle, energy});
}

int Fixed::get_scan_angle_npts() const
{
    return static_cast<int>(scan_angle_data.size());
}

SCAN_ANGLE_DATA Fixed::get_scan_angle_data(int k) const
{
    return in_range(scan_angle_data, k) ? scan_angle_data[k] : SCAN_ANGLE_DATA{0.0, 0.0};
}

void Fixed::clear_scan_angle_data()
{
    scan_angle_data.clear();
}
