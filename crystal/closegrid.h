#ifndef QUARVEX_CLOSEGRID_H
#define QUARVEX_CLOSEGRID_H

// Points hashed into cubes, so that the test for a point already within a
// tolerance (each coordinate apart by less than it) looks at a few cubes
// instead of every point.

#include <array>
#include <unordered_map>
#include <vector>

class CloseGrid {
public:
    explicit CloseGrid(double cube) : cube(cube) {}
    void clear();
    void add(double x, double y, double z);
    // True when a stored point differs from (x, y, z) by less than tolerance
    // (at most the cube size) in each coordinate.
    bool near(double x, double y, double z, double tolerance) const;
    int size() const { return count; }

private:
    struct KeyHash {
        std::size_t operator()(const std::array<long long, 3>& k) const;
    };
    double cube;
    std::unordered_map<std::array<long long, 3>, std::vector<std::array<double, 3>>, KeyHash> cubes;
    int count = 0;
};

#endif
