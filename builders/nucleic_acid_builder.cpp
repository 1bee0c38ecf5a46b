/*
 * Builds a nucleic acid strand from a letter sequence, or a single residue from its code, by
 * listing every atom as distance, angle and torsion to earlier atoms. The build calls fill
 * `residues` with codes and torsions; add_residue then walks the row tables for one residue after
 * another, and zatom appends each row to the shared z_ arrays. Residues must be built in order,
 * since each one hangs on the O3', C3' and C4' entries stored for the one before. At the end the
 * list becomes Cartesian coordinates, bonds are found in a scratch model, and the result is
 * appended to the real one.
 */
#include "builders/nucleic_acid_builder.h"

#include "builders/chain_contacts.h"
#include "model/atom.h"
#include "model/messages.h"
#include "model/zmatrix.h"

#include <array>

// The strand geometry: internal-coordinate templates of the backbone, the
// sugar puckers and the five bases, walked by one builder. A row names its
// own atom and its references by labels; the residue's label map turns them
// into entry numbers.

namespace {

// These are not atomic numbers: zatom turns them into symbols, while the passes over a finished
// model compare get_atomnum with 8 for oxygen and 15 for phosphorus.
enum Element { C = 1, H = 5, O = 6, N = 8, P = 25 };

// Backbone labels, then the previous residue's, then base atoms by row.
enum Label {
    // The labels index LabelMap::entry directly, so the backbone and PREV_ labels must stay below
    // BASE, where the base rows begin.
    NOLABEL = -1, L_OP3, L_P, L_O5, L_C5, L_C4, L_O4, L_C1, L_C3, L_C2, L_O3, L_O2,
    PREV_O3, PREV_C3, PREV_C4, NLABEL, BASE = 32
};

// The torsion of a row: a residue's torsion (or none) plus a constant.
enum Torsion { T_NONE, T_ALPHA, T_BETA, T_GAMMA, T_DELTA, T_PREV_EPSILON, T_PREV_ZETA, T_CHI,
               T_TAU1, T_TAU2, T_TAU3, T_TAU4, T_TAU5, T_DELTA_TAU3 };

// Type 1 takes the DNA_ONLY rows; any other type takes the RNA_ONLY rows.
enum Sugar { ALL, DNA_ONLY, RNA_ONLY };

// One atom: r is its distance to na, theta the angle atom-na-nb, and the torsion runs
// atom-na-nb-nc, in degrees. A reference must have been placed by an earlier row, because a label
// not yet set reads as entry 0, the same as no reference.
struct Row {
    int element;
    int label;
    int na, nb, nc;
    double r, theta;
    Torsion torsion;
    double phi;
    Sugar sugar = ALL;
};

// The first residue has no O3' before it, so an extra oxygen takes that place. The first three
// rows have none, one and two references, as there is nothing yet to measure an angle or torsion
// against.
const Row first_head[] = {
    {O, L_OP3, NOLABEL, NOLABEL, NOLABEL, 0, 0, T_NONE, 0},
    {P, L_P, L_OP3, NOLABEL, NOLABEL, 1.61, 0, T_NONE, 0},
    {O, L_O5, L_P, L_OP3, NOLABEL, 1.61, 104, T_NONE, 0},
    {C, L_C5, L_O5, L_P, L_OP3, 1.42, 116, T_ALPHA, 0},
};

// Joins the residue to the one before. The torsions about C3'-O3' and O3'-P are the previous
// residue's epsilon and zeta, not this residue's own.
const Row further_head[] = {
    {P, L_P, PREV_O3, PREV_C3, PREV_C4, 1.61, 116, T_PREV_EPSILON, 0},
    {O, L_O5, L_P, PREV_O3, PREV_C3, 1.61, 104, T_PREV_ZETA, 0},
    {C, L_C5, L_O5, L_P, PREV_O3, 1.42, 116, T_ALPHA, 0},
};

// Atoms on the same centre share their references and differ in phi: with beta -146.5, C4' goes to
// -146.5 and the two hydrogens of C5' to -26.5 and -266.5. The last two rows give the free
// phosphate oxygens different lengths, 1.42 and 1.62, by which phosphate_pass tells the double
// bond from the single one.
const Row backbone[] = {
    {H, NOLABEL, L_C5, L_O5, L_P, 1.09, 109.5, T_BETA, 120},
    {H, NOLABEL, L_C5, L_O5, L_P, 1.09, 109.5, T_BETA, -120},
    {C, L_C4, L_C5, L_O5, L_P, 1.532, 108, T_BETA, 0},
    {H, NOLABEL, L_C4, L_C5, L_O5, 1.09, 109.5, T_GAMMA, 120},
    {O, L_O4, L_C4, L_C5, L_O5, 1.46, 108.9, T_GAMMA, -120},
    {C, L_C1, L_O4, L_C4, L_C5, 1.42, 109.8, T_TAU1, 0},
    {H, NOLABEL, L_C1, L_O4, L_C4, 1.09, 109.8, T_TAU2, 0},
    {C, L_C3, L_C4, L_C5, L_O5, 1.53, 115.9, T_GAMMA, 0},
    {H, NOLABEL, L_C3, L_C4, L_C5, 1.09, 109.5, T_DELTA, -120},
    {C, L_C2, L_C3, L_C4, L_C5, 1.53, 102.9, T_DELTA_TAU3, 0},
    {H, NOLABEL, L_C2, L_C3, L_C4, 1.09, 109.5, T_TAU4, 0},
    {H, NOLABEL, L_C2, L_C3, L_C4, 1.09, 109.5, T_TAU5, 0, DNA_ONLY},
    {O, L_O2, L_C2, L_C3, L_C4, 1.42, 112.5, T_NONE, -153, RNA_ONLY},
    {H, NOLABEL, L_O2, L_C2, L_C3, 0.98, 109.5, T_NONE, 180, RNA_ONLY},
    {O, L_O3, L_C3, L_C4, L_C5, 1.42, 112.5, T_DELTA, 0},
    {O, NOLABEL, L_P, L_O5, L_C5, 1.42, 106.5, T_ALPHA, 120},
    {O, NOLABEL, L_P, L_O5, L_C5, 1.62, 106.5, T_ALPHA, -120},
};

// Base rows refer to earlier base rows as BASE + row.
constexpr int B0 = BASE, B1 = BASE + 1, B2 = BASE + 2, B3 = BASE + 3, B4 = BASE + 4,
              B5 = BASE + 5, B6 = BASE + 6, B7 = BASE + 7, B8 = BASE + 8, B9 = BASE + 9,
              B10 = BASE + 10;

// Every base: the glycosidic N, then the atom that sets chi.
#define GLYCOSIDIC {N, B0, L_C1, L_O4, L_C2, 1.48, 108.1, T_NONE, -113}

// Chi enters through the second row alone and later rows build on it, so changing chi turns the
// whole base about the glycosidic bond. Torsions of 0 and 180 keep the rest flat. Ring closures
// are not listed; they come from the bond search in the scratch model.
const Row adenine[] = {
    GLYCOSIDIC,
    {C, B1, B0, L_C1, L_O4, 1.37, 126, T_CHI, 0},
    {C, B2, B1, B0, L_C1, 1.37, 106.1, T_NONE, 180},
    {N, B3, B2, B1, B0, 1.39, 110.1, T_NONE, 0},
    {C, B4, B3, B2, B1, 1.30, 104.1, T_NONE, 0},
    {N, B5, B1, B2, B3, 1.35, 126.7, T_NONE, 180},
    {C, B6, B5, B1, B2, 1.32, 110.1, T_NONE, 0},
    {N, B7, B6, B5, B1, 1.33, 129.7, T_NONE, 0},
    {C, B8, B7, B6, B5, 1.35, 118.1, T_NONE, 0},
    {H, B9, B6, B7, B8, 1.08, 115.1, T_NONE, 180},
    {N, B10, B8, B2, B3, 1.34, 123.7, T_NONE, 0},
    {H, NOLABEL, B10, B8, B7, 1.00, 120.1, T_NONE, 0},
    {H, NOLABEL, B10, B8, B7, 1.00, 120.1, T_NONE, 180},
    {H, NOLABEL, B4, B0, L_C1, 1.08, 123.1, T_NONE, 0},
};

// In this and the other base tables a row is known by its position, so a row inserted in the
// middle shifts every BASE + row reference after it. Atoms that nothing refers to can be appended
// at the end.
const Row guanine[] = {
    GLYCOSIDIC,
    {C, B1, B0, L_C1, L_O4, 1.38, 125.6, T_CHI, 0},
    {C, B2, B1, B0, L_C1, 1.38, 106.1, T_NONE, 180},
    {N, B3, B2, B1, B0, 1.39, 110.1, T_NONE, 0},
    {C, B4, B3, B2, B1, 1.31, 104.1, T_NONE, 0},
    {N, B5, B1, B2, B3, 1.36, 128.5, T_NONE, 180},
    {C, B6, B5, B1, B2, 1.33, 110.1, T_NONE, 0},
    {N, B7, B6, B5, B1, 1.38, 123.7, T_NONE, 0},
    {C, B8, B7, B6, B5, 1.37, 125.1, T_NONE, 0},
    {N, B9, B6, B7, B8, 1.34, 120.7, T_NONE, 180},
    {H, NOLABEL, B9, B6, B7, 1.00, 117.1, T_NONE, 180},
    {H, NOLABEL, B9, B6, B7, 1.00, 120.1, T_NONE, 0},
    {O, NOLABEL, B8, B7, B6, 1.23, 128.1, T_NONE, 180},
    {H, NOLABEL, B4, B0, L_C1, 1.07, 123.1, T_NONE, 0},
    {H, NOLABEL, B7, B6, B5, 1.07, 117.1, T_NONE, 180},
};

// The oxygen row has NOLABEL yet still occupies place 6, which is why the amino nitrogen after it
// is B7.
const Row cytosine[] = {
    GLYCOSIDIC,
    {C, B1, B0, L_C1, L_O4, 1.37, 117, T_CHI, 0},
    {N, B2, B1, B0, L_C1, 1.38, 118.1, T_NONE, 180},
    {C, B3, B2, B1, B0, 1.34, 120.1, T_NONE, 0},
    {C, B4, B3, B2, B1, 1.43, 121.1, T_NONE, 0},
    {C, B5, B4, B3, B2, 1.36, 116.7, T_NONE, 0},
    {O, NOLABEL, B1, B0, L_C1, 1.24, 118.1, T_NONE, 0},
    {N, B7, B3, B2, B1, 1.32, 118.7, T_NONE, 180},
    {H, NOLABEL, B7, B3, B2, 1.00, 120.1, T_NONE, 0},
    {H, NOLABEL, B7, B3, B2, 1.00, 120.1, T_NONE, 180},
    {H, NOLABEL, B4, B3, B2, 1.08, 121.7, T_NONE, 180},
    {H, NOLABEL, B5, B4, B3, 1.08, 119.1, T_NONE, 180},
};

// B9 is the methyl carbon. Its first hydrogen, B10, is the torsion reference for the other two,
// set at 109 and -109 from it.
const Row thymine[] = {
    GLYCOSIDIC,
    {C, B1, B0, L_C1, L_O4, 1.37, 117, T_CHI, 0},
    {N, B2, B1, B0, L_C1, 1.38, 115.1, T_NONE, 180},
    {C, B3, B2, B1, B0, 1.38, 126.1, T_NONE, 0},
    {C, B4, B3, B2, B1, 1.44, 114.1, T_NONE, 0},
    {C, B5, B4, B3, B2, 1.34, 120.7, T_NONE, 0},
    {O, NOLABEL, B1, B0, L_C1, 1.22, 122.1, T_NONE, 0},
    {H, NOLABEL, B2, B1, B0, 1.00, 116.7, T_NONE, 180},
    {O, NOLABEL, B3, B2, L_C1, 1.23, 120.1, T_NONE, 180},
    {C, B9, B4, B3, B2, 1.50, 117.1, T_NONE, 180},
    {H, B10, B9, B4, B3, 1.09, 109.7, T_NONE, 0},
    {H, NOLABEL, B9, B4, B10, 1.09, 109.1, T_NONE, 109},
    {H, NOLABEL, B9, B4, B10, 1.09, 109.1, T_NONE, -109},
    {H, NOLABEL, B5, B4, B3, 1.08, 119.1, T_NONE, 180},
};

const Row uracil[] = {
    GLYCOSIDIC,
    {C, B1, B0, L_C1, L_O4, 1.38, 117, T_CHI, 0},
    {N, B2, B1, B0, L_C1, 1.37, 114.8, T_NONE, 180},
    {C, B3, B2, B1, B0, 1.38, 127, T_NONE, 0},
    {C, B4, B3, B2, B1, 1.44, 114.1, T_NONE, 0},
    {C, B5, B4, B3, B2, 1.34, 119.2, T_NONE, 0},
    {O, NOLABEL, B1, B0, L_C1, 1.22, 122.1, T_NONE, 0},
    {O, NOLABEL, B3, B2, B1, 1.23, 120.1, T_NONE, 180},
    {H, NOLABEL, B2, B1, B0, 1.00, 116.7, T_NONE, 180},
    {H, NOLABEL, B4, B3, B2, 1.08, 119.1, T_NONE, 180},
    {H, NOLABEL, B5, B4, B3, 1.08, 119.1, T_NONE, 180},
};

#undef GLYCOSIDIC

struct Table {
    const Row* rows;
    int count;
};

// Takes the row count from the array type, so adding a row to a table needs no change elsewhere.
template <std::size_t n>
constexpr Table table(const Row (&rows)[n])
{
    return {rows, static_cast<int>(n)};
}

// Two codes share a table where the DNA and RNA residues differ in the sugar alone. Null rows mark
// an unknown code, and callers test for that.
Table base_table(int code)
{
    switch (code) {
    case 1: case 5: return table(adenine);
    case 3: case 7: return table(cytosine);
    case 4: case 6: return table(guanine);
    case 2: return table(thymine);
    case 8: return table(uracil);
    default: return {nullptr, 0};
    }
}

// Residue code of a letter: DNA column, RNA column; 0 for any other letter.
int letter_code(char letter, int type)
{
    // Only capital letters match. T and U have one code whatever the type, so the type still
    // decides which sugar carries them.
    const bool dna = type == 1;
    switch (letter) {
    case 'A': return dna ? 5 : 1;
    case 'T': return 2;
    case 'C': return dna ? 7 : 3;
    case 'G': return dna ? 6 : 4;
    case 'U': return 8;
    default: return 0;
    }
}

// Torsions in degrees; pucker is a code from 1 to 3 that picks a row of pucker_table.
struct FormTorsions {
    double alpha, beta, gamma, delta, epsilon, zeta, chi, pucker;
};

const FormTorsions form_a = {-51.8, 174.8, 41.7, 79.1, -148, -75, -157.2, 3};
const FormTorsions form_b = {-46.1, -146.5, 36.4, 156.5, 154.7, -95.6, -97.8, 2};
const FormTorsions form_z_purine = {48, 179, -170, 100, -114, -69, 67, 3};
const FormTorsions form_z_pyrimidine = {-137, -139, 55, 138, -94, 80, -159, 1};

// The pucker's ring torsions tau1 .. tau5, by pucker code 1 .. 3.
const double pucker_table[3][5] = {
    {140, 90, 110, 93, -147},
    {107, 115, 110, 120, -90},
    {145, 120, 130, 120, -90},
};

bool is_purine(int code)
{
    return code == 1 || code == 4 || code == 5 || code == 6;
}

void set_torsions(NucleicAcidBuilder::NUCLEO& r, int form)
{
    // Form 1 is A and 3 is Z, where purines and pyrimidines take different torsions; any other
    // number falls back to B.
    const FormTorsions& t = form == 1   ? form_a
                            : form == 3 ? (is_purine(r.code) ? form_z_purine : form_z_pyrimidine)
                                        : form_b;
    r.alpha = t.alpha;
    r.beta = t.beta;
    r.gamma = t.gamma;
    r.delta = t.delta;
    r.epsilon = t.epsilon;
    r.zeta = t.zeta;
    r.chi = t.chi;
    r.pucker = t.pucker;
}

double torsion_value(Torsion kind, const NucleicAcidBuilder::NUCLEO& r, const NucleicAcidBuilder::NUCLEO* prev)
{
    const int p = static_cast<int>(r.pucker);
    // A pucker code outside 1 to 3 uses the row of code 2. Form A has code 3, so its tau1 is 145.
    const double* tau = pucker_table[(p >= 1 && p <= 3 ? p : 2) - 1];
    switch (kind) {
    case T_ALPHA: return r.alpha;
    case T_BETA: return r.beta;
    case T_GAMMA: return r.gamma;
    case T_DELTA: return r.delta;
    // The 0.0 does not reach the first residue's atoms, as first_head has no row that asks for
    // epsilon or zeta.
    case T_PREV_EPSILON: return prev ? prev->epsilon : 0.0;
    case T_PREV_ZETA: return prev ? prev->zeta : 0.0;
    case T_CHI: return r.chi;
    case T_TAU1: return tau[0];
    case T_TAU2: return tau[1];
    case T_TAU3: return tau[2];
    case T_TAU4: return tau[3];
    case T_TAU5: return tau[4];
    // C2' is placed from the same three atoms as O3', which sits at delta, so tau3 is the offset
    // between them: form B gives 156.5 + 110 = 266.5.
    case T_DELTA_TAU3: return r.delta + tau[2];
    case T_NONE: break;
    }
    return 0.0;
}

// Entry numbers (from 1) of the labelled atoms of the residue being built.
struct LabelMap {
    // Starts at 0, meaning not placed. The 16 places from BASE on bound the length of a base
    // table; the longest, guanine, has 15 rows.
    std::array<int, BASE + 16> entry{};

    int operator[](int label) const { return label == NOLABEL ? 0 : entry[label]; }
};

// Must run before the next residue is added, whose head rows start from o3, c3 and c4.
void store_sugar(NucleicAcidBuilder::NUCLEO& r, const LabelMap& m)
{
    r.c1 = m[L_C1];
    r.c2 = m[L_C2];
    r.c3 = m[L_C3];
    r.c4 = m[L_C4];
    r.c5 = m[L_C5];
    r.o3 = m[L_O3];
    r.o4 = m[L_O4];
    r.o5 = m[L_O5];
}

// The phosphate pass: short P-O bonds become double, and the terminal
// oxygens on the long ones are marked as phosphate oxygens (MMX 42).
void phosphate_pass(Atom& m)
{
    for (int i = 0; i < m.get_natom(); ++i) {
        if (m.get_atomnum(i) != 15)
            continue;
        for (int k = 0; k < 4; ++k) {
            const int partner = m.get_iat(i, k);
            if (partner < 0)
                continue;
            // The cut lies between the template lengths 1.42 and 1.62. Longer bonds to O5' or O3'
            // inside the strand are left alone because those oxygens also hold a carbon; the extra
            // oxygen of the first residue, at 1.61, is terminal and gets marked.
            if (m.distjm(i, partner) <= 1.45) {
                // Bond perception may have made it double already; raise it
                // only once.
                if (m.get_bo(i, k) == 1)
                    m.make_bond(i, partner, 1);
            } else if (m.count_attachments(partner) == 1) {
                m.set_mmx_type(partner, 42);
            }
        }
    }
}

}  // namespace

// The 2'-hydroxyl of a ribose set tetrahedrally beside the ring bonds of
// C2', on the face of O3' (its fixed torsion leaves O2' almost in the plane
// of C1', C2' and C3' in the A form, where only the hydrogen on C2' gave the
// carbon its configuration); H2' takes the other place, and the hydroxyl's
// hydrogen goes along with its oxygen.
void NucleicAcidBuilder::place_ribose_hydroxyl(Atom& m, int c2, int c1, int c3, int o3)
{
    int o2 = -1, h2 = -1;
    for (const Partner p : m.partners(c2)) {
        if (m.get_atomnum(p.atom) == 8)
            o2 = p.atom;
        if (m.get_atomnum(p.atom) == 1)
            h2 = p.atom;
    }
    // A deoxyribose has no oxygen on C2', so it leaves here unchanged, as does a sugar with an
    // index missing.
    if (o2 < 0 || h2 < 0 || c1 < 0 || c3 < 0 || o3 < 0)
        return;
    const Eigen::Vector3d at = m.get_coord(c2);
    const auto [up, down] = tetrahedral_pair((m.get_coord(c1) - at).normalized(), (m.get_coord(c3) - at).normalized());
    const Eigen::Vector3d toward_o3 = m.get_coord(o3) - at;
    // Of the two free directions, the one with the larger component toward O3' lies on its face.
    const bool up_o = up.dot(toward_o3) > down.dot(toward_o3);
    // Only the direction changes; the present C-O length is kept, and the C-H length likewise
    // below.
    const Eigen::Vector3d o2_at = at + (m.get_coord(o2) - at).norm() * (up_o ? up : down);
    const Eigen::Vector3d shift = o2_at - m.get_coord(o2);
    // Moving the hydrogen by the same shift as its oxygen keeps the O-H bond as it was.
    for (const Partner p : m.partners(o2))
        if (m.get_atomnum(p.atom) == 1)
            m.set_coord(p.atom, m.get_coord(p.atom) + shift);
    m.set_coord(o2, o2_at);
    m.set_coord(h2, at + (m.get_coord(h2) - at).norm() * (up_o ? down : up));
}

namespace {

// The rows of one table for the residue being built; base rows label
// themselves by their row.
template <typename Add>
void walk(const Table& t, int type, bool base, LabelMap& map, Add add)
{
    for (int k = 0; k < t.count; ++k) {
        const Row& row = t.rows[k];
        if ((row.sugar == DNA_ONLY && type != 1) || (row.sugar == RNA_ONLY && type == 1))
            continue;
        // The entry number goes into the map before the next row is read, so a row can refer to
        // the one just above it.
        const int entry = add(row);
        // For a base the label column of the row is ignored and its position counts.
        const int label = base ? BASE + k : row.label;
        if (label != NOLABEL)
            map.entry[label] = entry;
    }
}

}  // namespace

void NucleicAcidBuilder::zatom(int element, double r, double angle, double torsion, int na, int nb, int nc)
{
    // The arrays grow but never shrink here, so after a shorter build they may hold old entries;
    // z_count, not size(), is the number in use.
    const auto grow = [this](auto& v) {
        if (static_cast<int>(v.size()) <= z_count)
            v.resize(z_count + 1);
    };
    grow(z_type);
    grow(z_symbol);
    grow(z_bond);
    grow(z_angle);
    grow(z_torsion);
    grow(z_na);
    grow(z_nb);
    grow(z_nc);
    const char* symbol = element == C ? "C" : element == H ? "H" : element == O ? "O"
                         : element == N ? "N" : element == P ? "P" : "";
    z_type[z_count] = element;
    z_symbol[z_count] = symbol;
    z_bond[z_count] = r;
    z_angle[z_count] = angle;
    z_torsion[z_count] = torsion;
    z_na[z_count] = na;
    z_nb[z_count] = nb;
    z_nc[z_count] = nc;
    ++z_count;
}

void NucleicAcidBuilder::add_base(int code, int c1, int o4, int c2)
{
    const Table t = base_table(code);
    // Chi is read from the residue that `building` points at, so that index must be valid before
    // the call.
    if (!t.rows || building < 0 || building >= static_cast<int>(residues.size()))
        return;
    LabelMap map;
    map.entry[L_C1] = c1;
    map.entry[L_O4] = o4;
    map.entry[L_C2] = c2;
    const NUCLEO& r = residues[building];
    // Type 1 has no effect here, as no base row is limited to one sugar; nor does any ask for a
    // torsion of the previous residue, hence the null pointer.
    walk(t, 1, true, map, [&](const Row& row) {
        zatom(row.element, row.r, row.theta, torsion_value(row.torsion, r, nullptr) + row.phi,
              map[row.na], map[row.nb], map[row.nc]);
        // zatom has already counted the new atom, so z_count is its entry number from 1.
        return z_count;
    });
}

void NucleicAcidBuilder::add_residue(int i, bool first, int type)
{
    NUCLEO& r = residues[i];
    // Its entry numbers are those store_sugar left there, so residue i - 1 must have been added in
    // the same build.
    const NUCLEO* prev = first ? nullptr : &residues[i - 1];
    LabelMap map;
    if (prev) {
        map.entry[PREV_O3] = prev->o3;
        map.entry[PREV_C3] = prev->c3;
        map.entry[PREV_C4] = prev->c4;
    }
    const auto add = [&](const Row& row) {
        zatom(row.element, row.r, row.theta, torsion_value(row.torsion, r, prev) + row.phi,
              map[row.na], map[row.nb], map[row.nc]);
        return z_count;
    };
    walk(first ? table(first_head) : table(further_head), type, false, map, add);
    walk(table(backbone), type, false, map, add);
    store_sugar(r, map);
    // Set before add_base, which finds the residue and its chi through it.
    building = i;
    add_base(r.code, map[L_C1], map[L_O4], map[L_C2]);
}

// Converts the residue records to atoms: the strand is built in a scratch
// model of its own, so that bond perception and the phosphate pass see only
// the new atoms, then its atoms and bonds are appended to the model.
void NucleicAcidBuilder::build_residues(int type)
{
    z_count = 0;
    for (int i = 0; i < static_cast<int>(residues.size()); ++i)
        add_residue(i, i == 0, type);

    std::vector<double> x, y, z;
    // A nonzero result ends the build before the model is touched.
    if (z2xyz_2(z_count, z_bond, z_angle, z_torsion, z_na, z_nb, z_nc, x, y, z) != 0)
        return;

    Atom scratch(atom->parameters, atom->forcefield);
    // Scratch atoms are made in entry order, so index k means the same atom in the scratch model,
    // the z_ arrays and x, y, z.
    for (int k = 0; k < z_count; ++k)
        scratch.make_atom(z_symbol[k], x[k], y[k], z[k]);
    scratch.mopaco(0, scratch.get_natom());
    phosphate_pass(scratch);

    // Offset from scratch to model indices; it must be read before the first atom is appended.
    const int first = atom->get_natom();
    for (int k = 0; k < scratch.get_natom(); ++k) {
        atom->make_atom(z_symbol[k], x[k], y[k], z[k]);
        if (scratch.get_mmx_type(k) == 42)
            atom->set_mmx_type(first + k, 42);
    }
    // A separate loop, since a bond may lead to a later atom, which must exist by then. The test
    // p.atom > k copies each bond once.
    for (int k = 0; k < scratch.get_natom(); ++k) {
        for (const Partner p : scratch.partners(k)) {
            if (p.atom > k)
                atom->make_bond(first + k, first + p.atom, p.order);
        }
    }
}

void NucleicAcidBuilder::build_one_strand(const std::string& sequence, int type, int form)
{
    residues.assign(sequence.size(), NUCLEO{});
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        residues[i].code = letter_code(sequence[i], type);
        // One bad letter drops the whole strand: "ACGN" stops at N with the model untouched, since
        // atoms are made after every letter has passed.
        if (residues[i].code == 0) {
            message_note("Nucleic acid sequence " + sequence +
                         " holds a letter other than A, C, G, T, U: nothing built");
            residues.clear();
            z_count = 0;
            return;
        }
        set_torsions(residues[i], form);
    }
    if (!residues.empty())
        build_residues(type);
}

void NucleicAcidBuilder::build_one_residue(int code, int type, int form)
{
    // The code picks the base and the type picks the sugar, independently: code 5 with a type
    // other than 1 gives adenine on a ribose.
    if (!base_table(code).rows) {
        message_note("Nucleic acid residue code " + std::to_string(code) + " is unknown: nothing built");
        return;
    }
    // As the only residue it is also the first, so it starts from first_head with the extra oxygen
    // on its phosphate.
    residues.assign(1, NUCLEO{});
    residues[0].code = code;
    set_torsions(residues[0], form);
    build_residues(type);
}
