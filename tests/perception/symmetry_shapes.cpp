/*
 * Builds point sets whose symmetry is known in advance. Generator matrices are closed into a group
 * by group_of, orbit carries seed atoms through its elements, and disturbed turns, shifts,
 * reorders and jitters the result. Both group_of and orbit drop repeats with a tolerance, since
 * rounding keeps equal products from matching exactly.
 */
#include "tests/perception/symmetry_shapes.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

Eigen::Matrix3d turn(const Eigen::Vector3d& axis, double angle)
{
    return Eigen::AngleAxisd(angle, axis.normalized()).toRotationMatrix();
}

Eigen::Matrix3d mirror(const Eigen::Vector3d& normal)
{
    const Eigen::Vector3d n = normal.normalized();
    // The formula reflects only for a unit normal: with (0, 0, 2) the z factor would be 1 - 8 = -7
    // instead of -1.
    return Eigen::Matrix3d::Identity() - 2.0 * n * n.transpose();
}

Eigen::Matrix3d improper(const Eigen::Vector3d& axis, double angle)
{
    // Both factors share the axis, so their order does not matter; an angle of pi gives the
    // inversion.
    return mirror(axis) * turn(axis, angle);
}

Eigen::Matrix3d inversion()
{
    return -Eigen::Matrix3d::Identity();
}

namespace {

template <typename T>
bool holds(const std::vector<T>& list, const T& item)
{
    return std::any_of(list.begin(), list.end(),
                       [&item](const T& x) { return (x - item).norm() < 1e-6; });
}

}  // namespace

std::vector<Eigen::Matrix3d> group_of(const std::vector<Eigen::Matrix3d>& generators)
{
    std::vector<Eigen::Matrix3d> group = {Eigen::Matrix3d::Identity()};
    // The list grows while it is walked, and the loop ends once no product is new. A quarter turn
    // gives four elements, as the fifth product is the identity again. The generators must span a
    // finite group, or this never ends.
    for (size_t done = 0; done < group.size(); ++done) {
        for (const Eigen::Matrix3d& g : generators) {
            const Eigen::Matrix3d product = g * group[done];
            if (!holds(group, product))
                group.push_back(product);
        }
    }
    return group;
}

Structure orbit(const std::vector<Eigen::Matrix3d>& group, const std::vector<Seed>& seeds)
{
    Structure s;
    for (const Seed& seed : seeds) {
        // Repeats are dropped per seed: an atom at the origin gives one image under any group, but
        // two seeds on the same spot both stay.
        std::vector<Eigen::Vector3d> images;
        for (const Eigen::Matrix3d& g : group) {
            const Eigen::Vector3d p = g * seed.position;
            if (!holds(images, p))
                images.push_back(p);
        }
        for (const Eigen::Vector3d& p : images) {
            s.xyz.push_back(p);
            s.mass.push_back(seed.mass);
        }
    }
    return s;
}

Structure disturbed(const Structure& s, unsigned seed, double noise)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss;
    std::uniform_real_distribution<double> shift(-noise, noise);
    // Four normal deviates, normalized, make a unit quaternion spread evenly over all rotations.
    const Eigen::Matrix3d rotation =
        Eigen::Quaterniond(gauss(random), gauss(random), gauss(random), gauss(random))
            .normalized()
            .toRotationMatrix();
    std::vector<int> order(s.xyz.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    const Eigen::Vector3d offset(gauss(random), gauss(random), gauss(random));
    Structure out;
    for (int i : order) {
        out.xyz.push_back(rotation * s.xyz[i] + offset
                          + Eigen::Vector3d(shift(random), shift(random), shift(random)));
        // The mass is taken with the same index as the position, so it stays with its atom.
        out.mass.push_back(s.mass[i]);
    }
    return out;
}

Structure fullerene()
{
    // Vertices (0, +-1, +-3 phi) and their images under the icosahedral group:
    // edges of length 2, scaled to 1.4 A.
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    const std::vector<Eigen::Matrix3d> ih = group_of({turn({0, 1, phi}, 2.0 * M_PI / 5.0),
                                                      turn({1, 1, 1}, 2.0 * M_PI / 3.0),
                                                      inversion()});
    // The group has 120 elements, but the seed lies on the mirror plane x = 0, so two elements
    // share each image and 60 atoms remain.
    return orbit(ih, {{Eigen::Vector3d(0.0, 1.0, 3.0 * phi) * 0.7, 12.011}});
}
