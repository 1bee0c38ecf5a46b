#ifndef QUARVEX_ORBDATA_H
#define QUARVEX_ORBDATA_H

// The orbital data of the last quantum-chemistry result that was read: the
// basis functions (contracted Gaussians, Slater functions or per-atom
// semi-empirical exponents), the orbital energies and coefficients, the
// electron counts, and one value grid laid over the molecule with its
// origin, steps and value range. The readers fill it; the orbital panel and
// the display lists read it.
//
// Coordinates, grid origin and steps are in angstrom; basis functions are
// evaluated in bohr with exponents per bohr^2. Indices are 0-based.

#include <string>
#include <vector>

class Atom;

class OrbData {
public:
    // One Cartesian term of a basis function: weight * x^xpow y^ypow z^zpow.
    struct TERM {
        int xpow = 0;
        int ypow = 0;
        int zpow = 0;
        double weight = 1.0;
    };

    // One contracted Gaussian basis function: a short list of Cartesian terms
    // (one for a Cartesian function, up to three for a pure d or f one) times
    // the sum over primitives of ncoeff * exp(-expon * r^2).
    struct SHELL {
        int atom = -1;  // -1: reset and not filled
        int nprim = 0;
        int xpow = 0;  // powers of the first term
        int ypow = 0;
        int zpow = 0;
        int index = -1;  // row of coef with its orbital coefficients
        std::vector<TERM> terms;
        std::vector<double> expon;
        std::vector<double> coeff;   // as read
        std::vector<double> ncoeff;  // times the primitive's normalisation
    };

    // One Slater basis function. xpow -2 marks 3z^2-r^2, ypow -2 x^2-y^2.
    struct SLATTER {
        int atom = 0;
        int xpow = 0;
        int ypow = 0;
        int zpow = 0;
        int rpow = 0;
        double zeta = 0.0;
        double index = 0.0;
    };

    explicit OrbData(Atom* atom);

    // Zeroes the counts and resets the flags; the lists keep their contents.
    void clear();

    // Grid.
    // Lays a grid of the given step over the molecule, 2.5 angstrom wider on
    // every side; no atoms or no positive step give no points. A grid of
    // more than MAX_GRID_POINTS points is refused with a message and the
    // grid stays as it was.
    static constexpr long long MAX_GRID_POINTS = 50000000;
    void set_limits(double step);
    void set_limits(int nx, int ny, int nz);
    void get_limits(int* nx, int* ny, int* nz) const;
    void set_xori(double v) { xori = v; }
    void set_yori(double v) { yori = v; }
    void set_zori(double v) { zori = v; }
    double get_xori() const { return xori; }
    double get_yori() const { return yori; }
    double get_zori() const { return zori; }
    void set_xinc(double v) { xinc = v; }
    void set_yinc(double v) { yinc = v; }
    void set_zinc(double v) { zinc = v; }
    double get_xinc() const { return xinc; }
    double get_yinc() const { return yinc; }
    double get_zinc() const { return zinc; }
    // Values at surviving positions stay, new ones are 0.
    void allocate_array();
    // 0 outside the grid.
    double get_array(int i, int j, int k) const;
    // The stored values in place, k fastest, and the counts they were
    // allocated for; get_array reads the part shared with get_limits.
    const double* get_array_values(int* ax, int* ay, int* az) const
    {
        *ax = array_nx;
        *ay = array_ny;
        *az = array_nz;
        return array.data();
    }
    // Outside the grid: a line on standard output, nothing stored.
    void set_array(int i, int j, int k, double v);
    void evaluate_array();
    double get_minval() const { return minval; }
    double get_maxval() const { return maxval; }

    // Selection and flags.
    void set_MO(int v) { MO = v; }
    int get_MO() const { return MO; }
    void set_Density(bool v) { Density = v; }
    bool get_Density() const { return Density; }
    void set_abinitio(bool v) { abinitio = v; }
    bool get_abinitio() const { return abinitio; }
    void set_completeMO(bool v) { completeMO = v; }
    bool get_completeMO() const { return completeMO; }
    void set_core(bool v) { core = v; }
    bool get_core() const { return core; }
    void set_aspin(bool v) { aspin = v; }
    bool get_aspin() const { return aspin; }
    void set_bspin(bool v) { bspin = v; }
    bool get_bspin() const { return bspin; }
    void set_spinden(bool v) { spinden = v; }
    bool get_spinden() const { return spinden; }
    void set_BspinData(bool v) { BspinData = v; }
    bool get_BspinData() const { return BspinData; }

    // Counts.
    void set_norb(int v) { norb = v; }
    int get_norb() const { return norb; }
    // Sets norb as well.
    void set_nbasis(int v);
    int get_nbasis() const { return nbasis; }
    // When nbasis is set and differs, norb becomes v.
    void set_nindependent(int v);
    int get_nindependent() const { return nindependent; }
    void set_nelec(int v) { nelec = v; }
    int get_nelec() const { return nelec; }
    void set_naelec(int v) { naelec = v; }
    int get_naelec() const { return naelec; }
    void set_nbelec(int v) { nbelec = v; }
    int get_nbelec() const { return nbelec; }
    void set_nshell(int v) { nshell = v; }
    int get_nshell() const { return nshell; }
    void set_nprim(int v) { nprim = v; }
    int get_nprim() const { return nprim; }

    // Orbital energies and coefficients; coef, acoef and bcoef have nbasis
    // rows of norb entries, indexed (basis function, orbital).
    void allocate_mo_energy();
    void allocate_mo_coef();
    void allocate_mo_acoef();
    void allocate_mo_bcoef();
    void set_energy(int mo, double v) { energy[mo] = v; }
    double get_energy(int mo) const { return energy[mo]; }
    void set_occup(int mo, double v);
    double get_occup(int mo) const;
    // Stores only inside the nbasis by norb matrix.
    void set_coef(int basis, int mo, double v);
    double get_coef(int basis, int mo) const { return coef[basis][mo]; }
    void set_acoef(int basis, int mo, double v) { acoef[basis][mo] = v; }
    double get_acoef(int basis, int mo) const { return acoef[basis][mo]; }
    void set_bcoef(int basis, int mo, double v) { bcoef[basis][mo] = v; }
    double get_bcoef(int basis, int mo) const { return bcoef[basis][mo]; }
    // Grows the natural-orbital table as needed.
    void set_nat_coef(int row, int col, double v);
    double get_nat_coef(int row, int col) const { return nat_coef[row][col]; }
    void copy_coef_to_acoef();

    // Semi-empirical exponents; the Slater records are dropped, so that the
    // minimal basis is the one evaluated.
    void allocate_mopac_data(int natom);
    void set_zeta_s(int atom, double v) { zeta_s[atom] = v; }
    double get_zs(int atom) const { return zeta_s[atom]; }
    void set_zeta_p(int atom, double v) { zeta_p[atom] = v; }
    double get_zp(int atom) const { return zeta_p[atom]; }
    // The published MNDO, AM1 and PM3 orbital exponents (method 1 AM1,
    // 2 MNDO, 3 PM3); 0 for any other method or an element not listed.
    static void get_mndodata(int method, int atomnum, double* zs, double* zp);
    // Valence functions (1, 4 or 9) and valence electrons of an element in
    // the semi-empirical basis of MOPAC listings; false for an element the
    // table does not list.
    static bool mndo_basis(int atomnum, int* functions, int* electrons);

    // Raw shell lists of the checkpoint reader.
    void allocate_tmptype();
    void allocate_tmpatom();
    void allocate_tmpprim();
    void allocate_tmpexpon();
    void allocate_tmpcoeff();
    void allocate_tmpcoeff_p();
    void set_tmptype(int shell, int v) { tmptype[shell] = v; }
    void set_tmpatom(int shell, int v) { tmpatom[shell] = v; }
    void set_tmpprim(int shell, int v) { tmpprim[shell] = v; }
    void set_tmpexpon(int prim, double v) { tmpexpon[prim] = v; }
    void set_tmpcoeff(int prim, double v) { tmpcoeff[prim] = v; }
    void set_tmpcoeff_p(int prim, double v) { tmpcoeff_p[prim] = v; }

    // Slater records: allocate_slater(n) makes room for n and restarts the
    // fill count; addSlater past the list adds nothing.
    void allocate_slater(int n);
    int get_nslater() const { return static_cast<int>(slater.size()); }
    void addSlater(int atom, int rpow, int type, double zeta, int index);
    const SLATTER& get_slater(int i) const { return slater[i]; }
    int get_slater_count() const { return nslater; }

    // Gaussian records.
    void allocate_gshell(int n);
    // Builds the Gaussian records from the raw shell lists.
    void process_gaussian_data();
    // Appends the records of one GAMESS shell ("S", "P", "L", "D", "F")
    // numbered from index.
    void add_gshell(int atom, const std::string& type, std::vector<double> exponents,
                    std::vector<double> coefficients, std::vector<double> p_coefficients,
                    int index);
    int get_ngshell() const { return ngshell; }
    int get_gshell_size() const { return static_cast<int>(gshell.size()); }
    const SHELL& get_gshell(int i) const { return gshell[i]; }

    // Fills the grid with orbital mo and scans it.
    void compute_gauss(int mo);
    // The selected orbital at one point (angstrom).
    double compute_gauss_value(double x, double y, double z);
    // exp(x) for x >= -19, else 0.
    static double gexp(double x);

    // Fills the grid for the current selection: the electron density when
    // Density is set, else orbital MO through the evaluator of the basis at
    // hand. Without orbital data (no orbitals, MO out of range, no basis)
    // the grid is zeroed and the range is 0 and 0.
    void calculate();
    // Fills the grid with the electron density; the range is not scanned.
    void compute_density();
    // The electron density sum n_k psi_k^2 of a Gaussian basis; scans the
    // range. An empty grid: a line on standard output, nothing changes.
    void compute_gauss_density();
    // The grid as the text of a cube file with the density or the orbital
    // mo header (io/cube_file.h writes it).
    std::string cube_text(int mo, bool density) const;

    // Slater basis (coefficients indexed (orbital, function)): orbital mo
    // on the grid, and the selected orbital at one point (angstrom).
    void compute_slater(int mo);
    double compute_slater_value(double x, double y, double z);

    // Semi-empirical minimal basis: orbital mo on the grid, and the
    // selected orbital at one point (angstrom). An element with d functions
    // or without a basis is refused with a message and the grid is zeroed.
    void mosemi(int mo);
    double mosemi_value(double x, double y, double z);

private:
    static constexpr double BOHR = 1.8897261635610907;  // bohr per angstrom
    // Points along one axis as offsets in bohr from a centre, and their squares.
    struct Axis {
        std::vector<double> d, d2;
        void set(double origin, double step, int n, double centre)
        {
            d.resize(n);
            d2.resize(n);
            for (int i = 0; i < n; ++i) {
                d[i] = (origin + i * step - centre) * BOHR;
                d2[i] = d[i] * d[i];
            }
        }
    };
    using Matrix = std::vector<std::vector<double>>;
    // Orbitals that make up the density: a coefficient set, its orbitals
    // and their occupation numbers.
    struct Occupied {
        const Matrix* set;
        std::vector<int> orbitals;
        std::vector<double> weights;
    };
    bool gauss_record_ok(int r);
    double coefficient(int basis, int mo) const;
    static double element(const Matrix& m, int row, int col);
    void gauss_record(const SHELL& record, int mo, const Axis& x, const Axis& y, const Axis& z,
                      int ny, int nz, double* values) const;
    void slater_record(const SLATTER& record, double c, const Axis& x, const Axis& y, const Axis& z,
                       int ny, int nz, double* values) const;
    // A box of points: the grid, or one point (one point per axis, step 0).
    struct Box {
        double origin[3];
        double step[3];
        int n[3];
        int stride_y, stride_z;  // layout of the values the box adds to
    };
    Box grid_box() const;
    static Box point_box(double x, double y, double z);
    void slater_box(const Matrix& c, int mo, const Box& box, double* values) const;
    bool semi_basis_ok(bool tell) const;
    void semi_box(const Matrix& c, int mo, const Box& box, double* values) const;
    bool has_orbital_data() const;
    std::vector<Occupied> occupied() const;
    void evaluate_orbital(int mo);
    void zero_grid();
    void write_gaussian_shell(int type, int atom, int first, int offset, int count);
    std::size_t position(int i, int j, int k) const;

    Atom* atom;  // not owned
    int nx = 0, ny = 0, nz = 0;
    bool abinitio = false;
    bool completeMO = true;
    int MO = 0;
    int norb = 0;
    int nelec = 0;
    int nshell = 0;
    int nprim = 0;
    int nbasis = 0;
    int nindependent = 0;
    std::vector<double> zeta_s;
    std::vector<double> zeta_p;
    bool BspinData = false;
    std::vector<double> energy;
    std::vector<double> occup;
    std::vector<std::vector<double>> coef;
    std::vector<std::vector<double>> acoef;
    std::vector<std::vector<double>> bcoef;
    std::vector<std::vector<double>> nat_coef;
    std::vector<double> tmpexpon;
    std::vector<double> tmpcoeff;
    std::vector<double> tmpcoeff_p;
    std::vector<int> tmpprim;
    std::vector<int> tmptype;
    std::vector<int> tmpatom;
    bool Density = false;
    bool core = true;
    bool aspin = false;
    bool bspin = false;
    bool spinden = false;
    int naelec = 0;
    int nbelec = 0;
    std::vector<SLATTER> slater;
    int nslater = 0;
    std::vector<SHELL> gshell;
    int ngshell = 0;
    std::vector<double> array;  // nx by ny by nz, k fastest
    int array_nx = 0, array_ny = 0, array_nz = 0;
    double maxval = 0.0, minval = 0.0;
    double xinc = 1.0, yinc = 1.0, zinc = 1.0;
    double xori = 0.0, yori = 0.0, zori = 0.0;
};

#endif
