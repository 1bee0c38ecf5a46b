// Around the integrator: the Maxwell-Boltzmann starting velocities, the
// error functions they need, and the statistics of every step (the listing,
// the block averages, the progress report and the sampled structures).

#include "compute/dynam.h"

#include "compute/compute.h"
#include "compute/minimdisplay.h"
#include "energy/derivs.h"
#include "io/finfo.h"
#include "model/atom.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>

// Draws random starting velocities for the atoms and turns the energies of each dynamics step into
// a listing, block averages and sampled structures. The start sizes the per-atom arrays, takes
// accelerations from a fresh gradient and gives each atom a speed from maxwell() along a direction
// from ranvec(), then returns the resulting kinetic energy. Both draws rest on uniform(), and
// maxwell() inverts the error function through erfinv(), which refines its estimate with erf().
// mdstat() works apart from these, keeping its running sums in members between calls.
double Dynam::mdinit(double temperature)
{
    const int n = atom->get_natom();
    x_old.assign(n, 0.0);
    y_old.assign(n, 0.0);
    z_old.assign(n, 0.0);
    pos_active.assign(n, 0);
    pos_next.assign(n, 0);
    vel_active.assign(n, 0);
    vel_next.assign(n, 0);
    vel.assign(n, {0.0, 0.0, 0.0});
    accel.assign(n, {0.0, 0.0, 0.0});
    accel_old.assign(n, {0.0, 0.0, 0.0});

    // The derivatives read below are those this call computes, so it has to come before the loop.
    compute->gradient();
    const auto& g = compute->get_derivs()->g_total;
    // The fixed seed makes the rand() sequence, and so the velocities, repeat from run to run;
    // changing the order or number of draws in the loop changes them all.
    std::srand(1234);
    for (int i = 0; i < n; ++i) {
        const double m = atom->get_atomwt(i);
        const double speed = maxwell(m, temperature);
        double u[3];
        ranvec(u);
        for (int k = 0; k < 3; ++k) {
            vel[i][k] = speed * u[k];
            accel[i][k] = -force_factor * g[i][k] / m;
            accel_old[i][k] = accel[i][k];
        }
    }
    return kinetic_energy();
}

// Uniform in [0, 1): a draw of exactly 1 is repeated, because erfinv(1) is infinite and would give
// an infinite speed.
double Dynam::uniform()
{
    double u;
    do
        u = std::rand() / static_cast<double>(RAND_MAX);
    while (u >= 1.0);
    return u;
}

// Each velocity component v satisfies erf(beta * |v|) = u for a uniform u, so inverting erf gives
// its size; the root of the three summed squares is the speed. Signs are not needed, since
// ranvec() supplies the direction.
double Dynam::maxwell(double mass, double temperature)
{
    const double beta = std::sqrt(mass / (2.0 * gas_constant_amu * temperature));
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double w = erfinv(uniform()) / beta;
        sum += w * w;
    }
    return std::sqrt(sum);
}

// Picks a point evenly inside the unit circle by rejection and maps it onto the unit sphere. For x
// = 0.6, y = 0: s = 0.36, root = 0.8, giving (0.96, 0, 0.28), of length 1.
void Dynam::ranvec(double* out)
{
    double x, y, s;
    do {
        x = 2.0 * uniform() - 1.0;
        y = 2.0 * uniform() - 1.0;
        s = x * x + y * y;
    } while (s >= 1.0);
    const double root = std::sqrt(1.0 - s);
    out[0] = 2.0 * root * x;
    out[1] = 2.0 * root * y;
    out[2] = 1.0 - 2.0 * s;
}

// A rational approximation, one for the centre and one for the tails, gives the first estimate. An
// x of ±1 returns infinity of that sign, and anything beyond, or NaN, returns NaN.
double Dynam::erfinv(double x)
{
    double w;
    if (std::fabs(x) <= 0.7) {
        const double z = x * x;
        w = x * (((-0.140543331 * z + 0.914624893) * z - 1.645349621) * z + 0.886226899) /
            ((((0.012229801 * z - 0.329097515) * z + 1.442710462) * z - 2.118377725) * z + 1.0);
    } else if (std::fabs(x) < 1.0) {
        const double t = std::sqrt(-std::log((1.0 - std::fabs(x)) / 2.0));
        w = (((1.641345311 * t + 3.429567803) * t - 1.624906493) * t - 1.970840454) /
            ((1.6370678 * t + 3.5438892) * t + 1.0);
        if (x < 0.0)
            w = -w;
    } else if (std::fabs(x) == 1.0) {
        return std::copysign(std::numeric_limits<double>::infinity(), x);
    } else {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // Two Newton steps on erf(w) - x; the constant is 2/sqrt(pi), from the derivative of erf.
    for (int k = 0; k < 2; ++k)
        w -= (erf(w) - x) / (1.1283791670955126 * std::exp(-w * w));
    return w;
}

double Dynam::erf(double x)
{
    double result;
    erfcore(x, &result, 0);
    return result;
}

double Dynam::erfc(double x)
{
    double result;
    erfcore(x, &result, 1);
    return result;
}

// The library's functions are accurate to double precision over the whole
// range, as the rational Chebyshev approximations are.
void Dynam::erfcore(double x, double* result, int mode)
{
    *result = mode == 0 ? std::erf(x) : std::erfc(x);
}

// Halves round upward: 2.5 gives 3, -2.5 gives -2.
int Dynam::nint(double x)
{
    return static_cast<int>(std::floor(x + 0.5));
}

namespace {

// Adds a value to a block's sums; at the block's end gives the average and
// the deviation (0 when rounding leaves no positive fluctuation).
struct BlockSums {
    // References to the caller's sums, so that what add() collects outlives this object.
    double& sum;
    double& sq_sum;
    void add(double v)
    {
        sum += v;
        sq_sum += v * v;
    }
    // The divisor is the full block length, so the average holds only once 500 values are in.
    double average() const { return sum / 500.0; }
    double deviation() const
    {
        const double a = average();
        const double f = sq_sum / 500.0 - a * a;
        return f > 0.0 ? std::sqrt(f) : 0.0;
    }
};

}  // namespace

void Dynam::mdstat(int step, double, double etot, double epot, double ekin, double temp, double press,
                   double, int s)
{
    std::ofstream log(compute->outname(), std::ios::app);
    if (step == 0 && log)
        log << "Start Dynamics Run " << std::endl
            << "Step    E_Total   E_Pot   E_Kin Temp  Pres " << std::endl;
    const int blockpos = step % 500;
    const int samplepos = s > 0 ? step % s : -1;
    // Blocks run over steps 1 to 500, 501 to 1000 and so on; clearing at the first step of each
    // also drops what step 0 added.
    if (blockpos == 1)
        etot_sum = etot_sq_sum = epot_sum = epot_sq_sum = ekin_sum = ekin_sq_sum = temp_sum =
            temp_sq_sum = 0.0;
    BlockSums total{etot_sum, etot_sq_sum}, potential{epot_sum, epot_sq_sum},
        kinetic{ekin_sum, ekin_sq_sum}, temperature{temp_sum, temp_sq_sum};
    total.add(etot);
    potential.add(epot);
    kinetic.add(ekin);
    temperature.add(temp);
    const bool block_end = blockpos == 0 && step > 0;
    if (block_end && log) {
        log << std::endl
            << "Total Energy: " << total.average() << " kcal/mol +/- " << total.deviation()
            << std::endl;
        log << "Potential Energy: " << potential.average() << " kcal/mol +/- "
            << potential.deviation() << std::endl;
        log << "Kinetic Energy: " << kinetic.average() << " kcal/mol +/- " << kinetic.deviation()
            << std::endl;
        log << "Temperature: " << temperature.average() << " K +/- " << temperature.deviation()
            << std::endl
            << std::endl;
    }
    if (step % 50 == 0 && log) {
        log << std::setw(10) << step << std::fixed << std::setprecision(3);
        for (double v : {etot, epot, ekin, temp, press})
            log << std::setw(8) << v;
        log << std::defaultfloat << std::endl;
    }
    // Outside the test on the log, so progress is still reported when the listing can't be opened.
    if (block_end) {
        if (window)
            window->outminstat(compute, compute->get_forcefield(), step, temperature.average(),
                               potential.average());
        emit updateScreen();
    }
    Finfo* finfo = compute->get_file_info();
    if (samplepos == 0 && finfo) {
        // The first sample is written without appending, the later ones are added after it.
        finfo->set_append(!first_sample);
        first_sample = false;
        finfo->writefile();
    }
}
