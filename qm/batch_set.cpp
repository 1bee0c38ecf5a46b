/*
 * Filters a batch conformer set in two stages. The drop functions only clear flags in a deque that
 * runs parallel to the conformers, reading the set without changing it; compaction then rebuilds
 * the set from the flags that are left. Since compaction renumbers the conformers, flags made
 * before it no longer match the set afterwards.
 */
#include "qm/batch_set.h"

#include "model/gcontrol.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// `to` becomes the job data, atoms and bonds of `from` with the conformers
// listed in `kept`, in that order.
void copy_kept(const gControl& from, gControl& to, const std::vector<int>& kept)
{
    const int natom = from.get_natom();
    // This empties the target, so from and to must be different objects.
    to.init();
    to.set_natom(natom);
    to.set_gauss_job_file(from.get_gauss_job_file());
    to.set_job_name(from.get_job_name());
    to.set_qm_method(from.get_qm_method());
    to.set_qm_basis(from.get_qm_basis());
    to.set_qm_checkpoint(from.get_qm_checkpoint());
    for (int i = 0; i < natom; ++i)
        to.set_atom_information(i, from.get_atom_name(i), from.get_atom_type(i), from.get_atomnum(i),
                                from.get_atom_x(i), from.get_atom_y(i), from.get_atom_z(i));
    to.set_nbond(from.get_nbond());
    for (int i = 0; i < natom; ++i)
        for (int slot = 0; slot < gControl::SLOTS; ++slot) {
            int first = 0, second = 0, order = 0;
            from.get_bond_information(i, slot, &first, &second, &order);
            // A slot with a negative atom index at either end is passed over as holding no bond.
            if (first >= 0 && second >= 0)
                to.set_bond_information(first, second, order);
        }
    to.set_nconformer(static_cast<int>(kept.size()));
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const int c = kept[k];
        const int n = static_cast<int>(k);
        to.set_mm_energy(n, from.get_mm_energy(c));
        to.set_qm_energy(n, from.get_qm_energy(c));
        to.set_conformer_checkpoint(n, from.get_conformer_checkpoint(c));
        for (int i = 0; i < natom; ++i) {
            to.set_conformer_coordinates(n, i, from.get_conformer_xcoord(c, i), from.get_conformer_ycoord(c, i),
                                         from.get_conformer_zcoord(c, i));
            to.set_conformer_nmrShift(n, i, from.get_conformer_nmrShift(c, i));
        }
        // The smallest of the three counts keeps the mode index within both source and target.
        // Three atoms give at most 3 modes, 0 to 2; with one or two atoms the bound is not
        // positive and the loop does not run.
        const int modes = std::min({3 * natom - 6, from.get_nir_intensity(c), to.get_nir_intensity(n)});
        for (int m = 0; m < modes; ++m) {
            to.set_conformer_frequency(n, m, from.get_conformer_frequency(c, m));
            to.set_conformer_ir_intensity(n, m, from.get_conformer_ir_intensity(c, m));
            to.set_conformer_rot_strength(n, m, from.get_conformer_rot_strength(c, m));
        }
    }
}

ConformerCoords coordinates_of(const gControl& set, int c)
{
    // A negative atom count would turn into a huge size in the cast, hence the floor of zero.
    ConformerCoords xyz(static_cast<std::size_t>(std::max(set.get_natom(), 0)));
    for (std::size_t a = 0; a < xyz.size(); ++a) {
        const int i = static_cast<int>(a);
        xyz[a] = {set.get_conformer_xcoord(c, i), set.get_conformer_ycoord(c, i), set.get_conformer_zcoord(c, i)};
    }
    return xyz;
}

int flagged_count(const gControl& set, const std::deque<bool>& use)
{
    // Taking the smaller count keeps both the flag index and the conformer index in range when the
    // two lengths differ.
    return std::min(set.get_nconformer(), static_cast<int>(use.size()));
}
}  // namespace

void compact_batch_set(gControl& set, const std::deque<bool>& keep)
{
    const int n = set.get_nconformer();
    std::vector<int> kept;
    for (int c = 0; c < n; ++c)
        if (static_cast<std::size_t>(c) < keep.size() && keep[c])
            kept.push_back(c);
    if (static_cast<int>(kept.size()) == n)
        return;
    // The set cannot be its own source, because copy_kept empties its target first. Flags 1, 0, 1
    // give kept = {0, 2}; the copy then holds these as conformers 0 and 1, so the way back uses
    // the plain list {0, 1}.
    gControl copy(set);
    copy_kept(set, copy, kept);
    std::vector<int> all(kept.size());
    for (std::size_t k = 0; k < all.size(); ++k)
        all[k] = static_cast<int>(k);
    copy_kept(copy, set, all);
}

void drop_saddle_points(const gControl& set, std::deque<bool>& use)
{
    const int n = flagged_count(set, use);
    for (int c = 0; c < n; ++c) {
        // A conformer with no stored modes has nothing to test and keeps its flag.
        const int modes = std::min(3 * set.get_natom() - 6, set.get_nir_intensity(c));
        for (int k = 0; k < modes; ++k)
            if (set.get_conformer_frequency(c, k) < -1.0) {
                use[c] = false;
                break;
            }
    }
}

void drop_duplicates(const gControl& set, std::deque<bool>& use,
                     const std::function<int(ConformerCoords&, ConformerCoords&)>& same)
{
    const int n = flagged_count(set, use);
    for (int i = 0; i + 1 < n; ++i) {
        if (!use[i])
            continue;
        for (int j = i + 1; j < n; ++j) {
            // Only a conformer that still has its flag serves as a reference. If B repeats A, B is
            // dropped and C is compared with A alone, so C stays even if it would have matched B.
            if (!use[j] || std::fabs(set.get_qm_energy(i) - set.get_qm_energy(j)) >= 1e-4)
                continue;
            // Both arrays are built anew for each pair because same takes them by non-const
            // reference and may alter them.
            ConformerCoords first = coordinates_of(set, i);
            ConformerCoords second = coordinates_of(set, j);
            if (same(first, second) != 0)
                use[j] = false;
        }
    }
}
