#ifndef QUARVEX_GCONTROL_H
#define QUARVEX_GCONTROL_H

// One molecule's conformers sent to Gaussian as one batch: the job data of
// the batch, a copy of the molecule's atoms and bonds from which it can be
// rebuilt, and per conformer its energies, checkpoint name, coordinates,
// vibrations and NMR shieldings. Conformers, atoms and modes count from 0;
// the bond operations speak of atom numbers from 1. Indices are the
// caller's to keep within the counts.

#include <array>
#include <string>
#include <vector>

class Atom;

class gControl {
public:
    struct Conformer {
        double mm_energy = 0.0;  // kcal/mol
        double qm_energy = 0.0;  // hartree
        std::string checkpoint;
        std::vector<double> xcoord, ycoord, zcoord;
        std::vector<double> nmrShift;
        std::vector<double> frequency, ir_intensity, rot_strength;
    };
    static constexpr int SLOTS = 15;

    explicit gControl(Atom* molecule) : atom(molecule) {}
    void init();

    void set_natom(int n);
    int get_natom() const { return natom; }
    // The molecule's atoms and bonds, after set_natom with its atom count.
    void copyAtom();
    void set_atom_information(int i, std::string symbol, int type, int atomnum, double x, double y, double z);
    std::string get_atom_name(int i) const { return atom_name[i]; }
    int get_atom_type(int i) const { return atom_type[i]; }
    int get_atomnum(int i) const { return atomnum[i]; }
    double get_atom_x(int i) const { return atom_x[i]; }
    double get_atom_y(int i) const { return atom_y[i]; }
    double get_atom_z(int i) const { return atom_z[i]; }

    // Atom numbers from 1; a bond already present keeps its first order.
    void set_bond_information(int a, int b, int order);
    // Atom i (from 0), slot 0 to 14: first is i + 1, second the partner's
    // number or -1 for an empty slot, order 0 for an empty slot.
    void get_bond_information(int i, int slot, int* first, int* second, int* order) const;
    void set_nbond(int n) { nbond = n; }
    int get_nbond() const { return nbond; }

    void set_gauss_job_file(std::string s) { gauss_job_file = s; }
    std::string get_gauss_job_file() const { return gauss_job_file; }
    void set_job_name(std::string s) { job_name = s; }
    std::string get_job_name() const { return job_name; }
    void set_qm_method(std::string s) { qm_method = s; }
    std::string get_qm_method() const { return qm_method; }
    void set_qm_basis(std::string s) { qm_basis = s; }
    std::string get_qm_basis() const { return qm_basis; }
    void set_qm_checkpoint(std::string s) { qm_checkpoint = s; }
    std::string get_qm_checkpoint() const { return qm_checkpoint; }
    // Method and basis from the method/basis word of a route line.
    void set_gaussian_data(std::string route);

    // m conformers sized for the current atom count, all zero.
    void set_nconformer(int m);
    int get_nconformer() const { return nconformer; }
    void set_mm_energy(int c, double e) { conformer[c].mm_energy = e; }
    double get_mm_energy(int c) const { return conformer[c].mm_energy; }
    double get_conformer_mm_energy(int c) const { return conformer[c].mm_energy; }
    void set_qm_energy(int c, double e) { conformer[c].qm_energy = e; }
    double get_qm_energy(int c) const { return conformer[c].qm_energy; }
    double get_conformer_qm_energy(int c) const { return conformer[c].qm_energy; }
    // Keeps the file name only.
    void set_conformer_checkpoint(int c, std::string path);
    std::string get_conformer_checkpoint(int c) const { return conformer[c].checkpoint; }
    void set_conformer_structure(int c, Atom* molecule);
    void set_conformer_coordinates(int c, int i, double x, double y, double z);
    double get_conformer_xcoord(int c, int i) const { return conformer[c].xcoord[i]; }
    double get_conformer_ycoord(int c, int i) const { return conformer[c].ycoord[i]; }
    double get_conformer_zcoord(int c, int i) const { return conformer[c].zcoord[i]; }
    void set_conformer_frequency(int c, int k, double v) { conformer[c].frequency[k] = v; }
    double get_conformer_frequency(int c, int k) const { return conformer[c].frequency[k]; }
    void set_conformer_ir_intensity(int c, int k, double v) { conformer[c].ir_intensity[k] = v; }
    double get_conformer_ir_intensity(int c, int k) const { return conformer[c].ir_intensity[k]; }
    void set_conformer_rot_strength(int c, int k, double v) { conformer[c].rot_strength[k] = v; }
    double get_conformer_rot_strength(int c, int k) const { return conformer[c].rot_strength[k]; }
    void set_conformer_nmrShift(int c, int i, double v) { conformer[c].nmrShift[i] = v; }
    double get_conformer_nmrShift(int c, int i) const { return conformer[c].nmrShift[i]; }
    int get_nir_intensity(int c) const { return static_cast<int>(conformer[c].ir_intensity.size()); }
    int get_nvcd_intensity(int c) const { return static_cast<int>(conformer[c].rot_strength.size()); }

    // Conformer n into the molecule; an empty molecule is first built from
    // the set's atoms, base coordinates and bonds. n outside the conformers
    // changes nothing.
    void read_structure(int n);
    // The atom count of the molecule the conformers are put into.
    int get_molecule_natom() const;

private:
    void build_molecule();

    Atom* atom;
    std::string gauss_job_file;
    std::string job_name = "Unknown Gaussian Job";
    std::string qm_method;
    std::string qm_basis;
    std::string qm_checkpoint;
    int natom = 0;
    int nbond = 0;
    std::vector<std::string> atom_name;
    std::vector<int> atom_type;
    std::vector<int> atomnum;
    std::vector<std::array<int, SLOTS>> iat;
    std::vector<std::array<int, SLOTS>> bo;
    std::vector<double> atomwt;
    std::vector<double> atom_x, atom_y, atom_z;
    int nconformer = 0;
    std::vector<Conformer> conformer;
};

#endif
