#ifndef QUARVEX_MATRIX_H
#define QUARVEX_MATRIX_H

// A small dense matrix whose rows point into one contiguous block, and the
// 4 x 4 homogeneous transforms built from it. A transform acts on the column
// vector (x, y, z, 1); row 3 is never read when a transform is applied.

#include <cstddef>
#include <vector>

class Atom;

template <typename T>
class Matrix {
public:
    Matrix(int rows, int cols, const T& fill)
        : rows_(rows), cols_(cols)
    {
        if (rows_ > 0 && cols_ > 0) {
            block.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_), fill);
            table.resize(static_cast<std::size_t>(rows_));
            for (int i = 0; i < rows_; ++i)
                table[static_cast<std::size_t>(i)] = block.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(cols_);
        }
    }
    Matrix(const Matrix&) = delete;
    Matrix& operator=(const Matrix&) = delete;

    int nrows() const { return rows_; }
    int ncols() const { return cols_; }
    // Row i without a range check.
    T* operator[](int i) { return table[static_cast<std::size_t>(i)]; }
    const T* operator[](int i) const { return table[static_cast<std::size_t>(i)]; }

private:
    int rows_;
    int cols_;
    std::vector<T> block;
    std::vector<T*> table;
};

void matident(Matrix<double>& m);
// Identity with a rotation from sine and cosine about axis 1 (x), 2 (y) or 3 (z);
// any other axis leaves the identity.
void matrotsc(Matrix<double>& m, int axis, double s, double c);
// Rotation by minus `degrees` about the axis.
void matrotat(Matrix<double>& m, int axis, double degrees);
void mattrans(Matrix<double>& m, double dx, double dy, double dz);
// c = b x a: the transform that applies a first and b after it. c may be a or b.
void matriply(const Matrix<double>& a, const Matrix<double>& b, Matrix<double>& c);
// Applies m to the atoms of one molecule, or to every atom when molecule < 0.
void matxform(const Matrix<double>& m, int molecule, Atom* atom);
// Applies m to the atoms whose flag bit `bit` is set.
void matxbondrot(const Matrix<double>& m, int bit, Atom* atom);

// Turns the points 0 .. count-1 in the plane (u, v) by the angle whose cosine
// and sine are c and s: u' = c u + s v, v' = c v - s u. Points skip1 and skip2
// stay where they are.
void turn_plane(std::vector<double>& u, std::vector<double>& v, int count, double c, double s,
                int skip1 = -1, int skip2 = -1);

#endif
