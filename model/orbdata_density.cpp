// The evaluation dispatch, the electron density and the cube writer.

#include "model/orbdata.h"

#include "model/atom.h"
#include "model/messages.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cstdio>

namespace {
constexpr double CUTOFF = 20.0;  // as the orbital evaluators: exp(-20) is about 2e-9

// An exponent of 0 gives 1 even for d = 0, so a factor without a power of that coordinate keeps
// its value at the atom's own position.
double power(double d, int n)
{
    double v = 1.0;
    for (int i = 0; i < n; ++i)
        v *= d;
    return v;
}

using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// One primitive term of a Gaussian record, factorised per axis: its
// x, y and z tables (zero where a d^2 >= 20) and the index ranges where
// they are not.
struct Piece {
    // The exponent is kept beside the tables because the spherical test a r^2 < 20 needs all three
    // axes together; the tables only cut each axis on its own.
    double a;
    std::vector<double> t[3];
    int lo[3], hi[3];
};
}  // namespace

OrbData::Box OrbData::grid_box() const
{
    // The extent is the smaller of the requested and the allocated size, but the strides stay
    // those of the allocation, so a grid of 40 points in an array allocated for 60 still steps by
    // 60.
    return {{xori, yori, zori},
            {xinc, yinc, zinc},
            {std::min(nx, array_nx), std::min(ny, array_ny), std::min(nz, array_nz)},
            array_ny,
            array_nz};
}

OrbData::Box OrbData::point_box(double x, double y, double z)
{
    // One point per axis with zero step and unit strides, so an evaluator given this box writes a
    // single double at offset 0.
    return {{x, y, z}, {0.0, 0.0, 0.0}, {1, 1, 1}, 1, 1};
}

void OrbData::zero_grid() { std::fill(array.begin(), array.end(), 0.0); }

// Orbitals, a selected orbital inside them (unless the density is asked
// for) and a basis to evaluate them over.
bool OrbData::has_orbital_data() const
{
    // A density sums over occupied orbitals and never reads MO, so only a single-orbital request
    // needs MO within 0 to norb - 1.
    if (norb <= 0 || (!Density && (MO < 0 || MO >= norb)))
        return false;
    if (abinitio)
        return std::min(nbasis, static_cast<int>(gshell.size())) > 0;
    if (nslater >= 1)
        return true;
    return atom->get_natom() > 0 && static_cast<int>(zeta_s.size()) >= atom->get_natom();
}

void OrbData::evaluate_orbital(int mo)
{
    // The order matters: Gaussian data win whatever nslater holds, and the minimal-basis evaluator
    // is the fallback when there are no Slater functions.
    if (abinitio)
        compute_gauss(mo);
    else if (nslater < 1)
        mosemi(mo);
    else
        compute_slater(mo);
}

void OrbData::calculate()
{
    if (!has_orbital_data()) {
        zero_grid();
        minval = maxval = 0.0;
        return;
    }
    if (Density) {
        // The finished sum reaches array only in the closing swap of compute_density, so
        // evaluate_array has to follow it; a call made during the sum sees one orbital alone.
        compute_density();
        evaluate_array();
    } else {
        evaluate_orbital(MO);
    }
}

// The occupied orbitals: with alpha and beta counts, orbitals below nbelec
// hold two electrons and those up to naelec one (one per set when beta
// coefficients exist); else nelec / 2 doubly occupied orbitals and, for an
// odd count, one singly occupied.
std::vector<OrbData::Occupied> OrbData::occupied() const
{
    auto orbitals = [this](const Matrix* set, int from, int to, double weight, Occupied* o) {
        // The set is a pointer to one of this object's own matrices, not a copy, so a result of
        // occupied() must not outlive a change to them.
        o->set = set;
        // The range is clamped to the orbitals that exist, so an electron count above norb adds
        // nothing past the last one and an empty range adds nothing at all.
        for (int k = std::max(0, from); k < std::min(to, norb); ++k) {
            o->orbitals.push_back(k);
            o->weights.push_back(weight);
        }
    };
    std::vector<Occupied> sets;
    if (naelec > 0 || nbelec > 0) {
        const bool beta = (BspinData || bspin) && !bcoef.empty();
        if (beta) {
            Occupied alpha, b;
            orbitals(acoef.empty() ? &coef : &acoef, 0, naelec, 1.0, &alpha);
            orbitals(&bcoef, 0, nbelec, 1.0, &b);
            sets.push_back(alpha);
            sets.push_back(b);
        } else {
            Occupied o;
            // With 5 and 4 electrons, orbitals 0 to 3 get weight 2 and orbital 4 gets weight 1, 9
            // electrons in total; taking min and max makes the order of the two counts irrelevant.
            const int doubly = std::min(naelec, nbelec), singly = std::max(naelec, nbelec);
            orbitals(&coef, 0, doubly, 2.0, &o);
            orbitals(&coef, doubly, singly, 1.0, &o);
            sets.push_back(o);
        }
    } else {
        Occupied o;
        // For nelec = 7 this gives orbitals 0 to 2 weight 2, and the next line gives orbital 3
        // weight 1.
        orbitals(&coef, 0, nelec / 2, 2.0, &o);
        orbitals(&coef, nelec / 2, nelec / 2 + nelec % 2, 1.0, &o);
        sets.push_back(o);
    }
    return sets;
}

void OrbData::compute_density()
{
    // The sum needs its own buffer because every evaluation overwrites array with the amplitude of
    // one orbital.
    std::vector<double> work(array.size(), 0.0);
    auto add_squares = [&](int mo, double sign) {
        evaluate_orbital(mo);
        // Both sizes bound the loop because the Gaussian evaluator may call clear() on a bad atom
        // number while the sum is under way.
        for (std::size_t p = 0; p < work.size() && p < array.size(); ++p)
            work[p] += sign * array[p] * array[p];
    };
    // Copies a spin set into coef over the basis functions and orbitals.
    auto use = [this](const Matrix& set) {
        // compute_gauss reads its coefficients from coef, so a spin set has to be copied there
        // before add_squares runs; coef then keeps the last set copied.
        for (int i = 0; i < nbasis; ++i)
            for (int j = 0; j < norb; ++j)
                set_coef(i, j, element(set, i, j));
    };
    if (core) {
        if (abinitio) {
            compute_gauss_density();
            return;
        }
        // Slater and minimal-basis data: the same sum, orbital by orbital
        // through their evaluators.
        if (nslater < 1 && !semi_basis_ok(true)) {
            zero_grid();
            return;
        }
        const Box box = grid_box();
        for (const Occupied& o : occupied()) {
            for (std::size_t n = 0; n < o.orbitals.size(); ++n) {
                // Each orbital starts from a cleared grid, since the amplitude is squared on its
                // own: leftovers of the previous orbital would add cross terms to the density.
                zero_grid();
                if (nslater < 1)
                    semi_box(*o.set, o.orbitals[n], box, array.data());
                else
                    slater_box(*o.set, o.orbitals[n], box, array.data());
                for (std::size_t p = 0; p < work.size(); ++p)
                    work[p] += o.weights[n] * array[p] * array[p];
            }
        }
    } else if (aspin) {
        use(acoef);
        for (int k = 0; k < naelec; ++k)
            add_squares(k, 1.0);
    } else if (bspin) {
        use(bcoef);
        for (int k = 0; k < nbelec; ++k)
            add_squares(k, 1.0);
    } else if (spinden) {
        use(acoef);
        for (int k = 0; k < naelec; ++k)
            add_squares(k, 1.0);
        // Beta may replace alpha in coef only after all alpha squares are summed. The result is
        // alpha minus beta, so it can be negative.
        use(bcoef);
        for (int k = 0; k < nbelec; ++k)
            add_squares(k, -1.0);
    }
    array.swap(work);
}

// Per grid line the values of every basis function near it, then the
// occupied orbitals on the line as one matrix product.
void OrbData::compute_gauss_density()
{
    if (nx == 0 || ny == 0 || nz == 0) {
        message_note("No grid to compute the orbital density on");
        return;
    }
    zero_grid();
    const Box box = grid_box();
    // Both the basis size and the stored records limit the loop, so a short gshell is never read
    // past its end.
    const int records = std::min(nbasis, static_cast<int>(gshell.size()));
    // All records are checked before any is used, because their atom numbers index the coordinates
    // and the d2 tables below without further tests.
    for (int r = 0; r < records; ++r)
        if (!gauss_record_ok(r))
            return;

    // The separable pieces of every record.
    std::vector<std::vector<Piece>> pieces(records);
    Axis axes[3];
    int last = -1;
    for (int r = 0; r < records; ++r) {
        const SHELL& record = gshell[r];
        // Consecutive records on the same atom share the axis tables; -1 matches no checked atom,
        // so the first record always fills them.
        if (record.atom != last) {
            last = record.atom;
            const double c[3] = {atom->get_x(last), atom->get_y(last), atom->get_z(last)};
            for (int d = 0; d < 3; ++d)
                axes[d].set(box.origin[d], box.step[d], box.n[d], c[d]);
        }
        for (int p = 0; p < record.nprim; ++p) {
            const double a = record.expon[p];
            for (const TERM& t : record.terms) {
                Piece piece;
                piece.a = a;
                const int pow[3] = {t.xpow, t.ypow, t.zpow};
                for (int d = 0; d < 3; ++d) {
                    // The coefficient and term weight go into the x table only, so the product of
                    // the three tables contains them exactly once.
                    const double scale = d == 0 ? record.ncoeff[p] * t.weight : 1.0;
                    const int n = box.n[d];
                    piece.t[d].assign(n, 0.0);
                    // lo = n and hi = -1 describe an empty range, which makes the later range
                    // tests and loops skip a piece that has no point near enough on this axis.
                    piece.lo[d] = n;
                    piece.hi[d] = -1;
                    for (int i = 0; i < n; ++i) {
                        // For a = 2, a squared distance of 9 gives 18 and is kept, while 12 gives
                        // 24 and stays zero.
                        const double e = a * axes[d].d2[i];
                        if (e >= CUTOFF)
                            continue;
                        piece.t[d][i] = scale * power(axes[d].d[i], pow[d]) * std::exp(-e);
                        piece.lo[d] = std::min(piece.lo[d], i);
                        piece.hi[d] = i;
                    }
                }
                pieces[r].push_back(std::move(piece));
            }
        }
    }
    // Squared distances per axis for the per-point cut-off, by atom.
    const int natom = atom->get_natom();
    std::vector<std::vector<double>> d2[3];
    for (int d = 0; d < 3; ++d)
        d2[d].resize(natom);
    for (int r = 0; r < records; ++r) {
        const int a = gshell[r].atom;
        // An empty table marks an atom not yet handled, so its distances are computed once however
        // many records it carries.
        if (!d2[0][a].empty())
            continue;
        const double c[3] = {atom->get_x(a), atom->get_y(a), atom->get_z(a)};
        for (int d = 0; d < 3; ++d) {
            axes[d].set(box.origin[d], box.step[d], box.n[d], c[d]);
            d2[d][a] = axes[d].d2;
        }
    }

    // The coefficients of the occupied orbitals by record.
    const std::vector<Occupied> sets = occupied();
    std::vector<RowMatrix> coefficients;
    for (const Occupied& o : sets) {
        // Rows follow the record order used by pieces, while the coefficient itself is looked up
        // through the record's index.
        RowMatrix m(records, o.orbitals.size());
        for (int r = 0; r < records; ++r)
            for (std::size_t k = 0; k < o.orbitals.size(); ++k)
                m(r, k) = element(*o.set, gshell[r].index, o.orbitals[k]);
        coefficients.push_back(std::move(m));
    }

    const int nk = box.n[2];
    // One buffer serves every grid line. Row-major storage makes each row a contiguous run of nk
    // doubles, which the raw pointer v relies on.
    RowMatrix values(records, nk);
    std::vector<int> active;
    for (int i = 0; i < box.n[0]; ++i) {
        for (int j = 0; j < box.n[1]; ++j) {
            active.clear();
            // row advances only when a record contributes, so the filled rows stay packed at the
            // top and row q belongs to record active[q]. If records 0, 3 and 7 contribute, they
            // occupy rows 0, 1 and 2.
            int row = 0;
            for (int r = 0; r < records; ++r) {
                const int a = gshell[r].atom;
                bool any = false;
                double* v = values.row(row).data();
                for (const Piece& piece : pieces[r]) {
                    if (i < piece.lo[0] || i > piece.hi[0] || j < piece.lo[1] || j > piece.hi[1])
                        continue;
                    // s2 is the smallest r^2 possible on this line, as z can only add to it; if it
                    // already fails the cut-off, the whole line is skipped.
                    const double s2 = d2[0][a][i] + d2[1][a][j];
                    if (piece.a * s2 >= CUTOFF)
                        continue;
                    if (!any) {
                        // The row still holds values from an earlier line or a skipped record, so
                        // it is cleared just before its first contribution.
                        std::fill(v, v + nk, 0.0);
                        any = true;
                    }
                    const double xy = piece.t[0][i] * piece.t[1][j];
                    for (int k = piece.lo[2]; k <= piece.hi[2]; ++k)
                        if (piece.a * (s2 + d2[2][a][k]) < CUTOFF)
                            v[k] += xy * piece.t[2][k];
                }
                if (any) {
                    active.push_back(r);
                    ++row;
                }
            }
            if (active.empty())
                continue;
            // The offset uses the allocated strides: with stride_y = 10 and stride_z = 20, line i
            // = 1, j = 2 starts at (10 + 2) * 20 = 240.
            double* out = array.data() + (static_cast<std::size_t>(i) * box.stride_y + j) * box.stride_z;
            for (std::size_t s = 0; s < sets.size(); ++s) {
                const int nocc = static_cast<int>(sets[s].orbitals.size());
                if (nocc == 0)
                    continue;
                // Picks the coefficient rows of the active records in the packed order of values,
                // so that both factors of the product agree row by row.
                RowMatrix c(active.size(), nocc);
                for (std::size_t q = 0; q < active.size(); ++q)
                    c.row(q) = coefficients[s].row(active[q]);
                // The product has one row per occupied orbital and one column per z point, each
                // entry being that orbital's amplitude there.
                const Eigen::MatrixXd psi = c.transpose() * values.topRows(active.size());
                for (int o = 0; o < nocc; ++o) {
                    const double w = sets[s].weights[o];
                    for (int k = 0; k < nk; ++k)
                        out[k] += w * psi(o, k) * psi(o, k);
                }
            }
        }
    }
    evaluate_array();
}

std::string OrbData::cube_text(int mo, bool density) const
{
    std::string out;
    char line[128];
    const int natom = atom->get_natom();
    out += " comment 1\n comment 2\n";
    // In the cube format a negative atom count announces an orbital file, whose atom lines are
    // followed by the number of orbitals and their indices; a density has neither.
    if (density)
        std::snprintf(line, sizeof line, "%5d%13.5f%13.5f%13.5f\n", natom, xori * BOHR, yori * BOHR, zori * BOHR);
    else
        std::snprintf(line, sizeof line, "%5d%13.5f%13.5f%13.5f%5d\n", -natom, xori * BOHR, yori * BOHR,
                      zori * BOHR, 1);
    out += line;
    // Each axis line gives the point count and a step vector with one non-zero component, as the
    // grid is aligned with the axes.
    std::snprintf(line, sizeof line, "%5d%13.5f%13.5f%13.5f\n", nx, xinc * BOHR, 0.0, 0.0);
    out += line;
    std::snprintf(line, sizeof line, "%5d%13.5f%13.5f%13.5f\n", ny, 0.0, yinc * BOHR, 0.0);
    out += line;
    std::snprintf(line, sizeof line, "%5d%13.5f%13.5f%13.5f\n", nz, 0.0, 0.0, zinc * BOHR);
    out += line;
    // The second column of an atom line is its nuclear charge.
    for (int a = 0; a < natom; ++a) {
        const int z = atom->get_atomnum(a);
        std::snprintf(line, sizeof line, "%5d%13.5f%13.5f%13.5f%13.5f\n", z, static_cast<double>(z),
                      atom->get_x(a) * BOHR, atom->get_y(a) * BOHR, atom->get_z(a) * BOHR);
        out += line;
    }
    if (!density) {
        std::snprintf(line, sizeof line, "%5d%5d\n", 1, mo);
        out += line;
    }
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            // z runs fastest, with six values to a line and a break after each z run: nz = 8 gives
            // lines of 6 and 2 values.
            for (int k = 0; k < nz; ++k) {
                std::snprintf(line, sizeof line, "%13.5e", get_array(i, j, k));
                out += line;
                if (k % 6 == 5 || k == nz - 1)
                    out += '\n';
            }
        }
    }
    return out;
}
