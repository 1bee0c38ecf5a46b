#ifndef QUARVEX_FINFO_H
#define QUARVEX_FINFO_H

// The program's file information: the current read and write files with their
// file-type codes, the structure count of the read file, the append switch
// that every structure and input-file writer obeys, the recent files, the data
// directory and the names of the output log and the backup. It runs the open
// and save dialogs, counts and names the structures of multi-structure files,
// and its members read and write every file format.
//
// The file-type code comes from the name filter the user picks in a file
// dialog, never from the file's extension.

#include "io/gaussian_job.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

class QSettings;
class QTemporaryDir;
class Atom;
class ForceField;
class Parameters;
class Compute;
class Vorn;
class Fixed;
class OrbData;
class FreqData;
class dlgOrbControl;
class dlgProperties;
class UnitCell;
class gControl;

constexpr int MAX_RECENT_FILES = 5;

struct LammpsTopology;

class Finfo : public QObject {
    Q_OBJECT

public:
    // The calculation driver, the conformer search and the orbital panel live
    // in higher layers; the application sets these links before it makes the
    // file information, which then hands itself to those objects.
    // What the quantum-chemistry readers tell the properties panel.
    enum PanelItem { PANEL_IR, PANEL_VCD, PANEL_NMR, PANEL_UV, PANEL_MO, PANEL_CUBE, PANEL_QM_ENERGY,
                     PANEL_DIP_X, PANEL_DIP_Y, PANEL_DIP_Z, PANEL_HEAT_FORMATION, PANEL_DIPOLE };
    struct Links {
        std::function<void(Compute*, Finfo*)> compute;
        std::function<void(Vorn*, Finfo*)> vorn;
        std::function<void(dlgOrbControl*, Finfo*)> orbcontrol;
        // The conformer search's state for the native writer: the number of
        // conformers stored so far and the energy of the current structure.
        std::function<int(Vorn*)> conformers_found;
        std::function<double(Vorn*)> conformer_energy;
        // One calculation set-up of the current model with the current field
        // for the force-field LAMMPS data file; false when it failed.
        std::function<bool(Compute*, LammpsTopology*)> lammps_topology;
        // The properties panel: a reader raises an availability flag (the
        // value is then 1) or hands over a number.
        std::function<void(dlgProperties*, PanelItem, double)> properties;
    };
    static Links links;

    Finfo(Atom* atom, ForceField* forcefield, Parameters* parameters, Compute* compute, Vorn* vorn,
          Fixed* fixed, OrbData* orbdata, FreqData* freqdata, dlgOrbControl* dlgorbcontrol,
          dlgProperties* dlgproperties, UnitCell* unitcell, gControl* gcontrol);
    ~Finfo() override;
    Finfo(const Finfo&) = delete;
    Finfo& operator=(const Finfo&) = delete;

    virtual void readSettings(QSettings& settings);
    virtual void writeSettings(QSettings& settings);

    // Names set once by the main window.
    void set_quarvexDir(QString dir) { quarvexDir = dir; }
    QString get_quarvexDir() const { return quarvexDir; }
    void set_qvxOutname(std::string name) { qvxOutname = name; }
    std::string get_qvxOutname() const { return qvxOutname; }
    void set_qvxBakname(std::string name) { qvxBakname = name; }
    std::string get_qvxBakname() const { return qvxBakname; }
    // Puts the output log and the backup ("quarv.out", "quarv.bak") into a
    // directory of this process that only its owner may enter, so that no
    // other user can redirect them and two running programs keep apart.
    // False when no such directory can be made.
    bool set_private_names();

    // Current files and counters.
    void set_read_file(QString name, QString path, int code);
    void set_write_file(QString name, QString path, int code);
    QString get_input_file() const { return input_file; }
    QString get_full_read_name() const { return full_read_name; }
    int get_input_file_type() const { return input_file_type; }
    QString get_output_file() const { return output_file; }
    QString get_full_write_name() const { return full_write_name; }
    int get_output_file_type() const { return output_file_type; }
    void set_append(bool on) { append = on; }
    bool get_append() const { return append; }
    int get_numstr() const { return numstr; }
    void set_numstr(int n) { numstr = n; }

    // File-type codes and the filter texts of the file dialogs.
    QString ftype_to_filter(int code) const;
    int filter_to_ftype(QString filter) const;
    QString set_extension(QString name, int code) const;
    int checkFileFormat(const QString& path) const;
    // The code of a file named without a dialog's filter: its extension's,
    // -1 for none.
    static int extension_code(const QString& path);
    // The reader of a file, for the open command and for a file named on a
    // command line alike: the format chosen in the dialog, or without one
    // (-1, or a filter no format has) the extension's, then refined by what
    // the file holds: a file taken as Gaussian output may come from GAMESS
    // or ADF.
    int read_code(const QString& path, int chosen = -1) const;

    // Dialogs; a cancelled choice gives an empty name and code -1.
    QString get_readfileName(QString title, QStringList filters, int* code);
    // The save dialog starts at the filter last chosen under filterKey.
    QString get_writefileName(QString title, QStringList filters, int* code,
                              const char* filterKey = "Save Molecule Filter");
    bool get_readfile_single();

    // Recent files, most recent first.
    void set_recent_file(QString name, QString path, int code);
    // Records the current read file, once a structure was read from it: a
    // file that cannot be read does not join the list.
    void remember_read_file();
    void get_recent_file(int i, QString& name, QString& path, int& code) const;
    int get_recent_type(QString path) const;
    int get_num_recent_files() const { return num_recent_files; }

    // Structures of the current read file, counted from 1.
    void check_numstr();
    void list_strnames(QStringList& names);
    // Asks through the message seam which structure to read: its number, 0
    // when none was chosen, -1 when the user cancelled.
    int SelectStr();

    // Reads structure n of the current read file into the model, then places
    // it beside the atoms that were there, checks for clashes, types every
    // atom, rebuilds the bond list and fits the view box.
    void readfile(int n);
    // Writes the model to the current write file.
    void writefile();
    // The reading half of the open command: flag 0 reads nothing; otherwise
    // lets the user pick one of several structures, reads it and announces
    // it. False when the pick is cancelled.
    bool get_readfile_name(int flag);
    // The backup is one structure in the native format, always overwritten.
    void write_backup(std::string path);
    void read_backup(std::string path);
    // The same in memory, where a structure is kept aside while no disk need
    // take it: the model in the native format, and that text read back.
    std::string backup_text();
    void read_backup_text(const std::string& text);
    // Appends the dihedral-driver and scan points of the current read file
    // (native or SD) to the restraint store; false for other formats.
    bool get_ddrive_data();
    // Empties the model and the restrained distances, angles and torsions.
    void clear_atom_data();

    // How the read dispatch calls the reader of a file-type code: exactly one
    // member is set for a code with a reader, none for the others.
    struct ReadRoute {
        void (Finfo::*numbered)(std::string, int) = nullptr;    // with the structure number
        void (Finfo::*whole)(std::string) = nullptr;            // with the path only
        int (Finfo::*first)(std::string, int) = nullptr;        // with the constant 1
        void (Finfo::*batch)(std::string, gControl*) = nullptr; // with the batch control data
    };
    using Writer = void (Finfo::*)(std::string);
    static ReadRoute read_route(int code);
    // nullptr for a code without a structure writer.
    static Writer write_route(int code);

    // Structure formats.
    void read_qvx(std::string filename, int n);
    void write_qvx(std::string filename);
    void read_sdf(std::string filename, int n);
    void write_sdf(std::string filename);
    void read_mol2(std::string filename, int n);
    void write_mol2(std::string filename);
    void read_pdb(std::string filename, int n);
    void write_pdb(std::string filename);
    // One ATOM or HETATM record made into an atom: 1, or 0 for a record
    // that ends before its z coordinate.
    int process_pdbatom(std::string line);
    int process_hetatom(std::string line);
    // The element of a PDB atom name, written into name; code is the row of
    // the residue (31 for one not in the table), mmx and mark the MMX type
    // and backbone mark (-1 for none) that a known residue gives the name.
    bool get_atomtype(std::string& name, std::string residue, int& code, int& mmx, int& mark);
    // Cuts a name of two or more characters at its first digit and makes
    // the atom; the atom count afterwards.
    int make_pdbatom(std::string& name, double x, double y, double z);
    // Column fields from a 0-based start, cut at the line's end.
    static std::string ReadPDBChar(std::string line, int start, int length);
    void read_mm3(std::string filename, int n);
    void write_mm3(std::string filename);
    // Fixed-column fields of MM3 cards from a 0-based start, cut at the
    // line's end; 0 for a field that holds no number.
    static int ReadMMInt(std::string line, int start, int length);
    static double ReadMMFloat(std::string line, int start, int length);
    void read_xyz(std::string filename, int n);
    void write_xyz(std::string filename);
    void read_smiles(std::string file, int n);
    void write_smiles(std::string filename);
    void read_cml(std::string filename, int n);
    void write_cml(std::string filename);
    void read_tinker(std::string filename, int n);
    void write_tinker(std::string filename);
    int read_chemdrawcdx(std::string filename, int n);
    int read_chemdrawcdxml(std::string filename, int n);
    void read_lammp_dump(std::string file);
    int read_lammp_movie(std::string file, int mode);
    void write_lammps(std::string file, int mode);
    void write_lammps_forcefield(const std::string& file);

    // Quantum-chemistry results and inputs.
    void read_gausjob(std::string file, int n);
    void read_gauslog(std::string file, int n);
    void read_gausfchk(std::string file, int n);
    void read_gauss_cube(std::string file);
    void read_mopac(std::string file, int n);
    void read_arcfile(std::string file, int n);
    void read_auxfile(std::string file, int n);
    void read_mopac_log(std::string file, int n);
    void read_gamess_input(std::string file);
    void read_gamess(std::string file, int n);
    void read_nwchem_input(std::string file);
    void read_nwchem_output(std::string file, int n);
    void read_turbomole(std::string file, int n);
    void read_tm_vib(std::string file);
    void read_adf(std::string file, int n);
    void read_vib(std::string file);
    // Vibrations of n atoms in the vibration store: 3n modes, all zero, and
    // the properties panel told. False, with a message, when there is no
    // store or the mode table of so many atoms would not fit in memory.
    bool start_vibrations(int n, const std::string& box);
    // The Gaussian job that write_gauss writes; the set-up dialog resets it
    // when it is made and fills it when it is accepted.
    void initialize_gaussian_data() { gaussian = GaussianJob(); }
    void set_chkpt(bool on) { gaussian.chkpt = on; }
    void set_pmem(bool on) { gaussian.pmem = on; }
    void set_pproc(bool on) { gaussian.pproc = on; }
    void set_zmat(bool on) { gaussian.zmat = on; }
    void set_chkfile(std::string line) { gaussian.chkfile = line; }
    void set_memText(std::string line) { gaussian.memText = line; }
    void set_procText(std::string line) { gaussian.procText = line; }
    void set_keywords(std::string line) { gaussian.keywords = line; }
    void set_gaussTitle(std::string title) { gaussian.gaussTitle = title; }
    void set_Charge(int q) { gaussian.charge = q; }
    void set_Mult(int m) { gaussian.mult = m; }
    void set_useLink1(bool on) { gaussian.useLink[0] = on; }
    void set_useLink2(bool on) { gaussian.useLink[1] = on; }
    void set_useLink3(bool on) { gaussian.useLink[2] = on; }
    void set_use_dftb(bool on) { gaussian.use_dftb = on; }
    // Each call appends one line to its section.
    void set_link1_buffer(std::string line) { gaussian.link_buffer[0].push_back(line); }
    void set_link2_buffer(std::string line) { gaussian.link_buffer[1].push_back(line); }
    void set_link3_buffer(std::string line) { gaussian.link_buffer[2].push_back(line); }
    const GaussianJob& get_gaussian_job() const { return gaussian; }
    // Writes the job for `model`; the geometry is a Z-matrix when the job
    // asks for one and every atom can be reached, Cartesian otherwise.
    void write_gauss(std::string file, Atom* model);
    // Appends the geometry block of the job (Z-matrix and its variables, or
    // Cartesian lines) to file.
    void gaus_zmat(std::string file, Atom* model);
    void write_mopac(std::string file, Atom* model, std::string key1, std::string key2,
                     std::string title, bool cartesian);
    void write_gamess(std::string file, Atom* model, QString control, QString system, QString basis,
                      QString guess, QString solvent, QString other, QString title);
    void write_nwchem(std::string file, Atom* model, QString task, QString basis, int method,
                      int charge, int mult);

    // Batch runs of Gaussian jobs.
    void read_gaussjob(std::string file, gControl* set);
    void write_gaussjob(std::string file, gControl* set);
    void read_gausslog_batch(std::string file, gControl* set, int conformer);

    // Crystal structures.
    void read_cif(std::string path, int n);

    // The shared model and panel objects; never owned.
    Atom* atom;
    ForceField* forcefield;
    Parameters* parameters;
    Compute* compute;
    Vorn* vorn;
    Fixed* fixed;
    OrbData* orbdata;
    FreqData* freqdata;
    dlgOrbControl* dlgorbcontrol;
    dlgProperties* dlgproperties;
    UnitCell* unitcell;
    gControl* gcontrol;

signals:
    // A structure was read through the open command: the recent-files menu
    // needs rebuilding.
    void updateReadFile();
    // A reader found orbitals to show; no reader sends it yet.
    void hasOrbitalData();

private:
    void to_panel(PanelItem item, double value = 1.0);
    // Structure n of a native text; `filename` names it in the messages.
    void read_qvx_block(std::istream& in, const std::string& filename, int n);

    int numstr = 0;
    bool append = false;
    QString input_file;
    QString full_read_name;
    int input_file_type = 1;
    QString output_file;
    QString full_write_name;
    int output_file_type = 1;
    int num_recent_files = 0;
    std::array<QString, MAX_RECENT_FILES> recent_names;
    std::array<QString, MAX_RECENT_FILES> recent_paths;
    std::array<int, MAX_RECENT_FILES> recent_types{};
    QString quarvexDir;
    std::string qvxOutname;
    std::string qvxBakname;
    std::unique_ptr<QTemporaryDir> privateDir;
    // The trajectory being replayed, open from its first frame to its closing call.
    std::unique_ptr<std::ifstream> lammpMovie;
    GaussianJob gaussian;
};

#endif
