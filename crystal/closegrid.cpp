#include "crystal/closegrid.h"

#include <algorithm>
#include <cmath>

namespace {

// The cube index of a coordinate, held within a range where it cannot overflow.
long long cube_index(double v, double cube)
{
    return static_cast<long long>(std::floor(std::clamp(v / cube, -1e15, 1e15)));
}

}  // namespace

// Mixed in unsigned arithmetic: the indices of far points reach 1e15, whose
// products would overflow a signed integer.
std::size_t CloseGrid::KeyHash::operator()(const std::array<long long, 3>& k) const
{
    const auto u = [](long long v) { return static_cast<unsigned long long>(v); };
    return static_cast<std::size_t>(u(k[0]) * 73856093ULL ^ u(k[1]) * 19349663ULL ^ u(k[2]) * 83492791ULL);
}

void CloseGrid::clear()
{
    cubes.clear();
    count = 0;
}

void CloseGrid::add(double x, double y, double z)
{
    ++count;  // a point that is not a number is counted but never near
    if (!std::isfinite(x + y + z))
        return;
    const std::array<long long, 3> key = {cube_index(x, cube), cube_index(y, cube),
                                          cube_index(z, cube)};
    cubes[key].push_back({x, y, z});
}

bool CloseGrid::near(double x, double y, double z, double tolerance) const
{
    if (!std::isfinite(x + y + z))
        return false;
    const double p[3] = {x, y, z};
    long long low[3], high[3];
    for (int i = 0; i < 3; ++i) {
        low[i] = cube_index(p[i] - tolerance, cube);
        high[i] = cube_index(p[i] + tolerance, cube);
    }
    for (long long i = low[0]; i <= high[0]; ++i)
        for (long long j = low[1]; j <= high[1]; ++j)
            for (long long k = low[2]; k <= high[2]; ++k) {
                const auto found = cubes.find({i, j, k});
                if (found == cubes.end())
                    continue;
                for (const auto& q : found->second)
                    if (std::fabs(q[0] - x) < tolerance && std::fabs(q[1] - y) < tolerance &&
                        std::fabs(q[2] - z) < tolerance)
                        return true;
            }
    return false;
}
