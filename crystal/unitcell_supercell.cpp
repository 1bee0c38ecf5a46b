/*
 * Fills a model with the atoms of na by nb by nc copies of a crystal's unit cell. Sites go through
 * the symmetry matrices, are wrapped into the cell and lose coinciding images, which leaves the
 * fractional list cellAtoms. That list is turned to Cartesian coordinates and shifted for the
 * other cells. An ordered crystal is placed directly, a disordered one through superCellAtoms,
 * where seeded draws choose what stands at each position. The two hash grids are caches over
 * cellAtoms and the model's atoms, so a new build empties them first.
 */
#include "crystal/unitcell.h"

#include "model/atom.h"
#include "model/messages.h"
#include "perception/atomtyper.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A fixed seed makes a disordered build give the same atoms on each run with the same C library.
constexpr unsigned SUPERCELL_SEED = 5132467;

// Each call advances the C library's global generator, so the number and order of calls decide
// which positions get filled.
double draw()
{
    return static_cast<double>(std::rand()) / 2147483647.0;
}

// A placeholder name, "site0" for group 0, that stands in a record until a draw puts a member's
// name there.
std::string site_tag(std::size_t group)
{
    return "site" + std::to_string(group);
}

}  // namespace

// Wraps into [0, 1): the integer part goes (truncated towards zero), then a
// negative rest gains 1.
void UnitCell::checkFractionalCoordinates(double* x, double* y, double* z) const
{
    for (double* v : {x, y, z}) {
        // Written as a negated test so that NaN fails it too; the cast to int below is undefined
        // for NaN and for values beyond int's range. Then -1.25 becomes -0.25 and ends as 0.75.
        if (!(std::fabs(*v) < 2147483647.0))
            *v = 0.0;
        *v -= static_cast<int>(*v);
        if (*v < 0.0)
            *v += 1.0;
    }
}

// Whether cellAtoms holds the position within 0.001 in each fractional
// coordinate, taking the nearest periodic image: a site at 0.99995 and its
// image at 0.00005 are one atom. The records are hashed as the list grows.
bool UnitCell::checkDuplicates(double x, double y, double z) const
{
    constexpr double TOLERANCE = 0.001;
    if (cellGrid.size() > static_cast<int>(cellAtoms.size()))
        cellGrid.clear();
    // Only records added since the last call are hashed, which holds as long as cellAtoms just
    // grows between clearings of the grid.
    for (std::size_t k = cellGrid.size(); k < cellAtoms.size(); ++k)
        cellGrid.add(cellAtoms[k].x, cellAtoms[k].y, cellAtoms[k].z);
    // Near a face of the cell the image across it is looked at too.
    auto shifts = [](double v) {
        // At 0.0005 the shifts are 0 and 1, so 1.0005 is tried as well and meets a record at
        // 0.99995. At a corner of the cell this makes eight look-ups.
        std::vector<double> s{0.0};
        if (v < TOLERANCE)
            s.push_back(1.0);
        if (v > 1.0 - TOLERANCE)
            s.push_back(-1.0);
        return s;
    };
    for (double dx : shifts(x))
        for (double dy : shifts(y))
            for (double dz : shifts(z))
                if (cellGrid.near(x + dx, y + dy, z + dz, TOLERANCE))
                    return true;
    return false;
}

// Whether an atom of the model sits within 0.01 A in each coordinate. The
// atoms are hashed once as the model grows, so a build stays linear.
bool UnitCell::check_close_coordinates(Atom* atom, double x, double y, double z)
{
    // Another model, or one with fewer atoms than were hashed, makes the stored positions stale.
    if (gridAtom != atom || closeGrid.size() > atom->get_natom()) {
        closeGrid.clear();
        gridAtom = atom;
    }
    for (int i = closeGrid.size(); i < atom->get_natom(); ++i)
        closeGrid.add(atom->get_x(i), atom->get_y(i), atom->get_z(i));
    return closeGrid.near(x, y, z, 0.01);
}

// Applies the matrix's rotation part and then its fourth column as the shift, and wraps the
// result. A row (-1, 0, 0, 0.5) takes x = 0.7 to -0.2 and so to 0.8. The matrix elements are
// widened first, so the site's double precision is kept.
void UnitCell::image_of(const CIFAtom& site, const Eigen::Matrix4f& m, double* x, double* y,
                        double* z) const
{
    double out[3];
    for (int row = 0; row < 3; ++row)
        out[row] = ((static_cast<double>(m(row, 0)) * site.x +
                     static_cast<double>(m(row, 1)) * site.y) +
                    static_cast<double>(m(row, 2)) * site.z) +
                   static_cast<double>(m(row, 3));
    *x = out[0];
    *y = out[1];
    *z = out[2];
    checkFractionalCoordinates(x, y, z);
}

// The shift of cell (i, j, k), in single precision as the matrix holds it.
Eigen::Vector3d UnitCell::cell_translation(int i, int j, int k) const
{
    const float fi = static_cast<float>(i), fj = static_cast<float>(j), fk = static_cast<float>(k);
    Eigen::Vector3d t;
    for (int row = 0; row < 3; ++row)
        t[row] = static_cast<double>((f2cMatrix(row, 0) * fi + f2cMatrix(row, 1) * fj) +
                                     f2cMatrix(row, 2) * fk);
    return t;
}

// Returns 0 with a message, leaving the model as it was, when there is nothing to build from, and
// 1 after a build. A count of 0 still gives the first cell, since both paths place it outside
// their loops.
int UnitCell::buildSuperCell(Atom* atom, int na, int nb, int nc)
{
    // The disordered path uses group members as indexes into cifAtoms without a further check, so
    // one bad index stops the build here.
    bool groupsFit = true;
    for (const std::vector<int>& group : disorderGroups)
        for (int member : group)
            if (member < 0 || member >= static_cast<int>(cifAtoms.size()))
                groupsFit = false;
    if (!unitCellMade || !groupsFit || transformMatrices.empty()) {
        message_box(MSG_WARNING, "Build SuperCell",
                    "There is no unit cell to build from: open a CIF file whose symmetry "
                    "operators are known.");
        return 0;
    }
    // The grids' own staleness tests compare only sizes and the model pointer; an earlier build of
    // equal size would pass them with old positions.
    closeGrid.clear();
    gridAtom = nullptr;
    cellGrid.clear();
    if (fullOccupancy && disorderGroups.empty())
        build_ordered(atom, na, nb, nc);
    else
        build_disordered(atom, na, nb, nc);

    atom->mopaco(0, atom->get_natom());
    atom->atomtyper->type();
    atom->generate_bonds();
    atom->initialTransform();
    return 1;
}

// Builds the list of one cell, places it, then places shifted copies of it, leaving out atoms that
// land on one already in the model.
void UnitCell::build_ordered(Atom* atom, int na, int nb, int nc)
{
    cellAtoms.clear();
    for (const CIFAtom& site : cifAtoms)
        for (const Eigen::Matrix4f& m : transformMatrices) {
            double x, y, z;
            image_of(site, m, &x, &y, &z);
            // The test sees positions only, not names: a site on a symmetry element gives one
            // record, and of two sites at one place the first in cifAtoms stays.
            if (!checkDuplicates(x, y, z))
                cellAtoms.push_back(CIFAtom{site.name, x, y, z, 1.0});
        }

    atom->init();
    atom->increment_molecule();
    for (const CIFAtom& record : cellAtoms) {
        double x = record.x, y = record.y, z = record.z;
        f2c(&x, &y, &z);
        make_site_atom(atom, record.name, x, y, z);
    }
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
            for (int k = 0; k < nc; ++k) {
                // This cell was placed above, so counts of 2, 1, 1 add just one shifted copy.
                if (i == 0 && j == 0 && k == 0)
                    continue;
                const Eigen::Vector3d t = cell_translation(i, j, k);
                for (const CIFAtom& record : cellAtoms) {
                    double x = record.x, y = record.y, z = record.z;
                    f2c(&x, &y, &z);
                    x += t[0];
                    y += t[1];
                    z += t[2];
                    if (!check_close_coordinates(atom, x, y, z))
                        make_site_atom(atom, record.name, x, y, z);
                }
            }
}

// Each disordered position stands in the cell as its leading site's images,
// tagged with the group; seeded draws then fill every copy with one member
// or leave it empty, and place partially occupied sites.
void UnitCell::build_disordered(Atom* atom, int na, int nb, int nc)
{
    // A group's first member stands for the whole group and carries its number; the other members
    // are marked unused so that they give no records of their own.
    std::vector<int> leadingGroup(cifAtoms.size(), -1);
    std::vector<bool> used(cifAtoms.size(), true);
    for (std::size_t g = 0; g < disorderGroups.size(); ++g)
        for (std::size_t k = 0; k < disorderGroups[g].size(); ++k) {
            if (k == 0)
                leadingGroup[disorderGroups[g][0]] = static_cast<int>(g);
            else
                used[disorderGroups[g][k]] = false;
        }
    cellAtoms.clear();
    std::vector<int> recordGroup;
    for (std::size_t s = 0; s < cifAtoms.size(); ++s) {
        if (!used[s])
            continue;
        const CIFAtom& site = cifAtoms[s];
        const int group = leadingGroup[s];
        for (const Eigen::Matrix4f& m : transformMatrices) {
            double x, y, z;
            image_of(site, m, &x, &y, &z);
            if (checkDuplicates(x, y, z))
                continue;
            if (group >= 0)
                cellAtoms.push_back(CIFAtom{site_tag(group), x, y, z, groupOccupancy[group]});
            else
                cellAtoms.push_back(CIFAtom{site.name, x, y, z, site.occupancy});
            // Kept in step with cellAtoms, one entry a record and -1 for a site outside the
            // groups; a duplicate skips both.
            recordGroup.push_back(group);
        }
    }

    superCellAtoms.clear();
    std::vector<int> superGroup;
    // Appends one shifted copy of the cell and repeats the group numbers, so superGroup keeps
    // matching superCellAtoms index by index.
    auto append_cell = [&](const Eigen::Vector3d& t) {
        for (std::size_t r = 0; r < cellAtoms.size(); ++r) {
            const CIFAtom& record = cellAtoms[r];
            double x = record.x, y = record.y, z = record.z;
            f2c(&x, &y, &z);
            superCellAtoms.push_back(
                CIFAtom{record.name, x + t[0], y + t[1], z + t[2], record.occupancy});
            superGroup.push_back(recordGroup[r]);
        }
    };
    append_cell(Eigen::Vector3d::Zero());

    atom->init();
    atom->increment_molecule();
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
            for (int k = 0; k < nc; ++k)
                if (i != 0 || j != 0 || k != 0)
                    append_cell(cell_translation(i, j, k));

    // Seeding comes right before the draws. Group records draw first, in list order, then the
    // partly occupied sites, so changing either order changes the structure built.
    std::srand(SUPERCELL_SEED);
    for (std::size_t r = 0; r < superCellAtoms.size(); ++r) {
        const int group = superGroup[r];
        if (group < 0)
            continue;
        CIFAtom& record = superCellAtoms[r];
        // One draw settles both whether the position is filled and by which member. With a group
        // occupancy of 0.8 and cumulative values 0.5 and 0.8, 0.3 takes the first member, 0.6 the
        // second, and 0.9 leaves it empty.
        const double p = draw();
        if (!(groupOccupancy[group] > p)) {
            record.occupancy = 0.0;
            continue;
        }
        record.occupancy = 1.0;
        const std::vector<double>& cumulative = cumulativeOccupancy[group];
        const std::vector<int>& members = disorderGroups[group];
        if (cumulative[0] > p) {
            record.name = cifAtoms[members[0]].name;
            continue;
        }
        for (std::size_t t = 1; t < members.size(); ++t)
            if (cumulative[t] > p && p > cumulative[t - 1]) {
                record.name = cifAtoms[members[t]].name;
                break;
            }
    }

    for (const CIFAtom& record : superCellAtoms) {
        const double occupancy = record.occupancy;
        // Only partial occupancies use up a draw. Filled group positions, set to 1 above, go
        // straight to the second branch, and emptied ones, set to 0, fail both tests.
        if (occupancy > 0.001 && occupancy < 0.99) {
            if (occupancy > draw())
                make_site_atom(atom, record.name, record.x, record.y, record.z);
        } else if (!(std::fabs(occupancy) < 0.001)) {
            make_site_atom(atom, record.name, record.x, record.y, record.z);
        }
    }
}
