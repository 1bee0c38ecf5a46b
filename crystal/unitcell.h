#ifndef QUARVEX_UNITCELL_H
#define QUARVEX_UNITCELL_H

// The one crystal structure of the program: cell constants (angstrom, radians),
// space group, the atom sites of a CIF file in fractional coordinates, the
// orthogonalisation matrix, the symmetry operators as 4x4 matrices and the
// disorder groups of coinciding sites of a partially occupied crystal.

#include "crystal/closegrid.h"

#include <Eigen/Core>
#include <Eigen/StdVector>
#include <string>
#include <vector>

class Atom;

class UnitCell {
public:
    struct CIFAtom {
        std::string name;
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        double occupancy = 1.0;
    };

    UnitCell();
    ~UnitCell();

    void init();

    void setCellParameters(double a, double b, double c, double alpha, double beta, double gamma);
    void setA(double value) { a = value; }
    void setB(double value) { b = value; }
    void setC(double value) { c = value; }
    void setAlpha(double value) { alpha = value; }
    void setBeta(double value) { beta = value; }
    void setGamma(double value) { gamma = value; }
    void setSpaceGroupNum(int number);
    void setSpaceGroup(std::string text) { spaceGroup = std::move(text); }
    void setHMType(std::string symbol) { hmName = std::move(symbol); }
    void setHallType(std::string symbol) { hallName = std::move(symbol); }

    int getSpaceGroupNum() const { return spaceGroupNum; }
    int getLatticeType() const { return latticeType; }
    std::string getLatticeName() const;
    std::string getHallName() const { return hallName; }
    std::string getHMName() const { return hmName; }
    double getA() const { return a; }
    double getB() const { return b; }
    double getC() const { return c; }
    double getAlpha() const { return alpha; }
    double getBeta() const { return beta; }
    double getGamma() const { return gamma; }

    void make_cifAtom(std::string name, double x, double y, double z, double occupancy);
    void get_cifAtom(int index, std::string& name, double* x, double* y, double* z,
                     double* occupancy) const;
    unsigned get_number_cifatoms() const { return static_cast<unsigned>(cifAtoms.size()); }

    // Both return "" when they built their matrices, else a message saying what
    // is wrong; the matrices then stay as they were.
    std::string buildCifMatrices();
    std::string buildTransformMatrices(std::vector<std::string> operators);
    void f2c(double* x, double* y, double* z) const;

    void make_unit_cell(Atom* atom);
    void check_cif();

    // Replaces the model with the supercell of na x nb x nc cells. Returns 0,
    // with a message, when no unit cell was read to build from.
    int buildSuperCell(Atom* atom, int na, int nb, int nc);
    void checkFractionalCoordinates(double* x, double* y, double* z) const;
    bool checkDuplicates(double x, double y, double z) const;
    bool check_close_coordinates(Atom* atom, double x, double y, double z);
    // True once a CIF read has placed its sites with valid matrices and
    // operators; init() clears it.
    bool hasUnitCell() const { return unitCellMade; }

    std::string HM_to_Hall(std::string symbol);

    bool fullOccupancy = true;
    double a = 0.0, b = 0.0, c = 0.0;
    double alpha = 0.0, beta = 0.0, gamma = 0.0;
    std::string spaceGroup;
    std::string hmName;
    std::string hallName;
    int spaceGroupNum = 1;
    int latticeType = 0;
    std::vector<CIFAtom> cifAtoms;
    std::vector<CIFAtom> cellAtoms;
    std::vector<CIFAtom> superCellAtoms;
    Eigen::Matrix3f f2cMatrix = Eigen::Matrix3f::Identity();
    std::vector<Eigen::Matrix4f, Eigen::aligned_allocator<Eigen::Matrix4f>> transformMatrices;
    std::vector<int> disorderGroup;
    std::vector<double> groupOccupancy;
    std::vector<std::vector<double>> cumulativeOccupancy;
    std::vector<std::vector<int>> disorderGroups;

private:
    void image_of(const CIFAtom& site, const Eigen::Matrix4f& m, double* x, double* y,
                  double* z) const;
    Eigen::Vector3d cell_translation(int i, int j, int k) const;
    void build_ordered(Atom* atom, int na, int nb, int nc);
    void build_disordered(Atom* atom, int na, int nb, int nc);

    bool unitCellMade = false;
    // Atoms of the model already hashed for check_close_coordinates (cubes of
    // 0.5 A), and the records of cellAtoms for checkDuplicates (fractional).
    CloseGrid closeGrid{0.5};
    const Atom* gridAtom = nullptr;
    mutable CloseGrid cellGrid{0.01};
};

// Makes one atom of a site or cell record: "OH" is the oxygen of MMX type 42.
void make_site_atom(Atom* atom, const std::string& name, double x, double y, double z);

// Degrees to the radians the cell holds, and back; both with pi as 3.14159265.
constexpr double CELL_DEG_TO_RAD = 3.14159265 / 180.0;
constexpr double CELL_RAD_TO_DEG = 57.29577957855229;

// Parses one operator such as "1/2-x,y+1/2,-z" into a 4x4 matrix (rows 0-2:
// coefficients of x, y, z and the translation). Returns false when a component
// names no coordinate or holds a fraction without a denominator.
bool parse_symmetry_operator(const std::string& text, Eigen::Matrix4f& matrix);

#endif
