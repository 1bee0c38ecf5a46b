/*
 * Holds angle rows in one list per kind and gives each kind its own named methods, which pick the
 * list and pass the work on. Rows enter through make and update, which build a Row and hand it to
 * the live list of the kind; the finds, counts and reads by position look at that same live list.
 * Saving and restoring copy whole kinds between the live rows and the slot of a field, so what the
 * readers return depends on the field restored last and on the rows added since.
 */
#ifndef QUARVEX_ANGLE_K_H
#define QUARVEX_ANGLE_K_H

// Angle-bending parameters of a triple of atom types: a force constant and up
// to three natural angles (0.0 where the file gives fewer). Twelve kinds:
// general angles, angles in 3-, 4- and 5-membered rings, MMFF94's angles with
// delocalised bonds in and out of small rings, and the pi-system angles of
// MMX and MM3. Keys are stored as given, so 001002003 and 003002001 are
// different rows.

#include "forcefield/keyed_rows.h"
#include "forcefield/triplef.h"

#include <array>
#include <string>
#include <utility>

class Angle_k {
public:
    Angle_k() = default;

    // General angles.
    void make_angle_constant(std::string key, double con, double a1, double a2, double a3)
    {
        // No test for an existing key is made on this path, unlike the filling methods of Atom_k,
        // which return early when the type is already there.
        make(ANGLE, std::move(key), con, a1, a2, a3);
    }
    // The key is compared as given, with no reversal: a row made as 001002003 is not found by
    // asking for 003002001, so a caller that accepts either direction has to ask for both.
    bool find_angle(const std::string& key) const { return kinds[ANGLE].live.contains(key); }
    void update_angle(std::string key, double con, double a1, double a2, double a3)
    {
        update(ANGLE, std::move(key), con, a1, a2, a3);
    }
    // Valid positions for the three readers below run from 0 to this count less one. A clear or a
    // restore can change the count, so take it again afterwards rather than keep it.
    int get_nang() const { return kinds[ANGLE].live.size(); }
    std::string get_ktype(int i) const { return kinds[ANGLE].live[i].key; }
    double get_con(int i) const { return kinds[ANGLE].live[i].con; }
    // The three angles come back together in the order a1, a2, a3. A row made with 109.5, 0.0, 0.0
    // gives 109.5 first and two zeros, and those zeros mean "no further angle", not an angle of
    // zero degrees.
    tripleF get_ang(int i) const { return kinds[ANGLE].live[i].ang; }
    // Angles in 3-membered rings.
    void make_angle3_constant(std::string key, double con, double a1, double a2, double a3)
    {
        make(ANGLE3, std::move(key), con, a1, a2, a3);
    }
    // Looks in the 3-membered ring rows alone. A miss does not fall back to the general angles;
    // the caller has to ask find_angle itself if it wants that.
    bool find_angle3(const std::string& key) const { return kinds[ANGLE3].live.contains(key); }
    void update_angle3(std::string key, double con, double a1, double a2, double a3)
    {
        update(ANGLE3, std::move(key), con, a1, a2, a3);
    }
    int get_nang3() const { return kinds[ANGLE3].live.size(); }
    std::string get_ktype3(int i) const { return kinds[ANGLE3].live[i].key; }
    double get_con3(int i) const { return kinds[ANGLE3].live[i].con; }
    tripleF get_ang3(int i) const { return kinds[ANGLE3].live[i].ang; }
    // Angles in 4-membered rings.
    void make_angle4_constant(std::string key, double con, double a1, double a2, double a3)
    {
        // The same key may stand here and among the general angles at once: the lists are
        // separate, so neither row hides or changes the other.
        make(ANGLE4, std::move(key), con, a1, a2, a3);
    }
    bool find_angle4(const std::string& key) const { return kinds[ANGLE4].live.contains(key); }
    void update_angle4(std::string key, double con, double a1, double a2, double a3)
    {
        update(ANGLE4, std::move(key), con, a1, a2, a3);
    }
    int get_nang4() const { return kinds[ANGLE4].live.size(); }
    std::string get_ktype4(int i) const { return kinds[ANGLE4].live[i].key; }
    double get_con4(int i) const { return kinds[ANGLE4].live[i].con; }
    tripleF get_ang4(int i) const { return kinds[ANGLE4].live[i].ang; }
    // Angles in 5-membered rings.
    void make_angle5_constant(std::string key, double con, double a1, double a2, double a3)
    {
        make(ANGLE5, std::move(key), con, a1, a2, a3);
    }
    bool find_angle5(const std::string& key) const { return kinds[ANGLE5].live.contains(key); }
    void update_angle5(std::string key, double con, double a1, double a2, double a3)
    {
        update(ANGLE5, std::move(key), con, a1, a2, a3);
    }
    int get_nang5() const { return kinds[ANGLE5].live.size(); }
    std::string get_ktype5(int i) const { return kinds[ANGLE5].live[i].key; }
    double get_con5(int i) const { return kinds[ANGLE5].live[i].con; }
    tripleF get_ang5(int i) const { return kinds[ANGLE5].live[i].ang; }
    // MMFF94 "angledel" rows: kept, stored and merged, but no calculation reads them.
    void make_angledel_constant(std::string key, double con, double a1, double a2, double a3)
    {
        // This kind has no count and no readers by position, only make, find and update. Its rows
        // still travel with the MMFF94 copy, because it opens the range of kinds that
        // for_each_kind marks as MMFF94's.
        make(ANGLEDEL, std::move(key), con, a1, a2, a3);
    }
    bool find_angledel(const std::string& key) const { return kinds[ANGLEDEL].live.contains(key); }
    void update_angledel(std::string key, double con, double a1, double a2, double a3)
    {
        update(ANGLEDEL, std::move(key), con, a1, a2, a3);
    }
    // MMFF94 angles with one delocalised bond ("angledel1").
    void make_angledel1_constant(std::string key, double con, double a1, double a2, double a3)
    {
        make(ANGLEDEL1, std::move(key), con, a1, a2, a3);
    }
    bool find_angledel1(const std::string& key) const
    {
        return kinds[ANGLEDEL1].live.contains(key);
    }
    void update_angledel1(std::string key, double con, double a1, double a2, double a3)
    {
        update(ANGLEDEL1, std::move(key), con, a1, a2, a3);
    }
    // Positions belong to one kind: get_kdel1(i), get_condel1(i) and get_angledel1(i) describe the
    // same row, while get_con(i) with the same i reads an unrelated row of the general angles.
    int get_ndel1() const { return kinds[ANGLEDEL1].live.size(); }
    std::string get_kdel1(int i) const { return kinds[ANGLEDEL1].live[i].key; }
    double get_condel1(int i) const { return kinds[ANGLEDEL1].live[i].con; }
    tripleF get_angledel1(int i) const { return kinds[ANGLEDEL1].live[i].ang; }
    // MMFF94 angles with two delocalised bonds ("angledel2").
    void make_angledel2_constant(std::string key, double con, double a1, double a2, double a3)
    {
        make(ANGLEDEL2, std::move(key), con, a1, a2, a3);
    }
    bool find_angledel2(const std::string& key) const
    {
        return kinds[ANGLEDEL2].live.contains(key);
    }
    void update_angledel2(std::string key, double con, double a1, double a2, double a3)
    {
        update(ANGLEDEL2, std::move(key), con, a1, a2, a3);
    }
    int get_ndel2() const { return kinds[ANGLEDEL2].live.size(); }
    std::string get_kdel2(int i) const { return kinds[ANGLEDEL2].live[i].key; }
    double get_condel2(int i) const { return kinds[ANGLEDEL2].live[i].con; }
    tripleF get_angledel2(int i) const { return kinds[ANGLEDEL2].live[i].ang; }
    // The same in 3-membered rings ("angle3del1", "angle3del2").
    void make_angledel31_constant(std::string key, double con, double a1, double a2, double a3)
    {
        // In the two-digit names the first digit is the ring size and the second the number of
        // delocalised bonds: 31 is "angle3del1", 32 is "angle3del2".
        make(ANGLEDEL31, std::move(key), con, a1, a2, a3);
    }
    bool find_angledel31(const std::string& key) const
    {
        return kinds[ANGLEDEL31].live.contains(key);
    }
    void update_angledel31(std::string key, double con, double a1, double a2, double a3)
    {
        update(ANGLEDEL31, std::move(key), con, a1, a2, a3);
    }
    int get_ndel31() const { return kinds[ANGLEDEL31].live.size(); }
    std::string get_kdel31(int i) const { return kinds[ANGLEDEL31].live[i].key; }
    double get_condel31(int i) const { return kinds[ANGLEDEL31].live[i].con; }
    tripleF get_angledel31(int i) const { return kinds[ANGLEDEL31].live[i].ang; }
    void make_angledel32_constant(std::string key, double con, double a1, double a2, double a3)
    {
        make(ANGLEDEL32, std::move(key), con, a1, a2, a3);
    }
    bool find_angledel32(const std::string& key) const
    {
        return kinds[ANGLEDEL32].live.contains(key);
    }
    void update_angledel32(std::string key, double con, double a1, double a2, double a3)
    {
        update(ANGLEDEL32, std::move(key), con, a1, a2, a3);
    }
    int get_ndel32() const { return kinds[ANGLEDEL32].live.size(); }
    std::string get_kdel32(int i) const { return kinds[ANGLEDEL32].live[i].key; }
    double get_condel32(int i) const { return kinds[ANGLEDEL32].live[i].con; }
    tripleF get_angledel32(int i) const { return kinds[ANGLEDEL32].live[i].ang; }
    // The same in 4-membered rings ("angle4del1", "angle4del2").
    void make_angledel41_constant(std::string key, double con, double a1, double a2, double a3)
    {
        make(ANGLEDEL41, std::move(key), con, a1, a2, a3);
    }
    bool find_angledel41(const std::string& key) const
    {
        return kinds[ANGLEDEL41].live.contains(key);
    }
    void update_angledel41(std::string key, double con, double a1, double a2, double a3)
    {
        update(ANGLEDEL41, std::move(key), con, a1, a2, a3);
    }
    int get_ndel41() const { return kinds[ANGLEDEL41].live.size(); }
    std::string get_kdel41(int i) const { return kinds[ANGLEDEL41].live[i].key; }
    double get_condel41(int i) const { return kinds[ANGLEDEL41].live[i].con; }
    tripleF get_angledel41(int i) const { return kinds[ANGLEDEL41].live[i].ang; }
    void make_angledel42_constant(std::string key, double con, double a1, double a2, double a3)
    {
        // The last kind of the MMFF94 range. There is no 5-membered counterpart with delocalised
        // bonds; ANGLE5 is the only kind for rings of that size.
        make(ANGLEDEL42, std::move(key), con, a1, a2, a3);
    }
    bool find_angledel42(const std::string& key) const
    {
        return kinds[ANGLEDEL42].live.contains(key);
    }
    void update_angledel42(std::string key, double con, double a1, double a2, double a3)
    {
        update(ANGLEDEL42, std::move(key), con, a1, a2, a3);
    }
    int get_ndel42() const { return kinds[ANGLEDEL42].live.size(); }
    std::string get_kdel42(int i) const { return kinds[ANGLEDEL42].live[i].key; }
    double get_condel42(int i) const { return kinds[ANGLEDEL42].live[i].con; }
    tripleF get_angledel42(int i) const { return kinds[ANGLEDEL42].live[i].ang; }
    // Angles of the pi system while the MMX or MM3 pi-system calculation is on.
    void make_piangle_constant(std::string key, double con, double a1, double a2, double a3)
    {
        // Only the MMX and MM3 copies hold this kind. Restoring MMFF94 empties the live rows, but
        // restoring an OPLS field leaves them in place.
        make(PIANGLE, std::move(key), con, a1, a2, a3);
    }
    bool find_piangle(const std::string& key) const { return kinds[PIANGLE].live.contains(key); }
    void update_piangle(std::string key, double con, double a1, double a2, double a3)
    {
        update(PIANGLE, std::move(key), con, a1, a2, a3);
    }
    // A count above 0 does not show that the live field has a pi-system calculation: after MMX and
    // then an OPLS field are restored, the MMX rows are still counted here.
    int get_npiang() const { return kinds[PIANGLE].live.size(); }
    std::string get_kpa(int i) const { return kinds[PIANGLE].live[i].key; }
    double get_pacon(int i) const { return kinds[PIANGLE].live[i].con; }
    tripleF get_panat(int i) const { return kinds[PIANGLE].live[i].ang; }

    // Empties the live rows; the stored copies stay.
    void clear();
    // save_parameters(code), get_parameters(code) and the named copies.
    FIELD_COPY_OPERATIONS

private:
    // The values index kinds, and their order matters: for_each_kind gives everything from
    // ANGLEDEL (4) to ANGLEDEL42 (10) to MMFF94 alone. A kind inserted between those two becomes
    // MMFF94's without further change; one placed elsewhere goes to every field unless
    // for_each_kind names it, as it does PIANGLE. NKINDS must stay last, since it is the length of
    // the array.
    enum Kind {
        ANGLE,
        ANGLE3,
        ANGLE4,
        ANGLE5,
        ANGLEDEL,
        ANGLEDEL1,
        ANGLEDEL2,
        ANGLEDEL31,
        ANGLEDEL32,
        ANGLEDEL41,
        ANGLEDEL42,
        PIANGLE,
        NKINDS
    };
    // make and update fill this by position, so the order of the members has to match their
    // braces: key, force constant, then the angles. The search column is called key, as it is in
    // the row types of Atom_k.
    struct Row {
        std::string key;
        double con;
        tripleF ang;
    };

    // The one way in for new rows of every kind. The key is taken by value and moved on at each
    // step, so a temporary string reaches the row without being copied.
    void make(Kind kind, std::string key, double con, double a1, double a2, double a3)
    {
        kinds[kind].live.append({std::move(key), con, {a1, a2, a3}});
    }
    void update(Kind kind, std::string key, double con, double a1, double a2, double a3)
    {
        // A whole row is passed, never a single column: a caller that wants to change only the
        // force constant must also give the three angles it wants kept.
        kinds[kind].live.update({std::move(key), con, {a1, a2, a3}});
    }
    // Both take a slot index such as SLOT_MMFF, not a field code; copy_from compares it with that
    // constant to decide whether the pi angles go.
    void copy_to(int slot);
    void copy_from(int slot);
    // Calls visit once per kind with the kind's rows and a mask of the fields that keep it. The
    // body is in angle_k.cpp, so only code in that file can call it.
    template <class Visit>
    void for_each_kind(Visit visit);

    // Indexed by Kind. Each element carries both the live rows and the stored copies of its kind,
    // and the inline methods above touch the live part only.
    std::array<KeyedKind<Row>, NKINDS> kinds;
};

#endif
