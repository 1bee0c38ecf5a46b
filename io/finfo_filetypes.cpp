#include "io/finfo.h"
#include "io/my_getline.h"
#include "model/messages.h"

#include <QFile>
#include <QFileInfo>
#include <fstream>

namespace {
struct FileType {
    int code;
    const char* filter;
    const char* extension;  // appended to a saved name without one; "" for none
    bool named;             // false: the filter is recognised but never offered by code
};

// In the order in which filter texts are matched. The dump filter lacks its
// closing parenthesis; both directions use that same text.
const FileType file_types[] = {
    {1, "Quarvex (*.qvx)", ".qvx", true},
    {2, "SDF (*.sdf *.mol)", ".sdf", true},
    {5, "Mol2 (*.mol2)", ".mol2", true},
    {3, "XYZ (*.xyz)", ".xyz", true},
    {25, "Tinker (*.xyz *.xyz_*)", "", true},
    {4, "PDB (*.pdb)", ".pdb", true},
    {8, "MM3 (*.mm3)", ".mm3", true},
    {6, "Smiles (*.smi)", ".smi", true},
    {7, "CML (*.cml)", ".cml", true},
    {14, "Gaussian Input (*.gjf *.com)", ".gjf", true},
    {38, "ADF Output (*.out)", "", true},
    {15, "Gaussian Output (*.out *.log)", "", true},
    {17, "Gaussian Fchk (*.fch *.fchk)", "", true},
    {16, "Gaussian IRC (*.out)", "", true},
    {40, "Gaussian Cube (*.cube *.cub)", "", true},
    {11, "Mopac/Ampac Input (*.mop *.inp *.dat)", ".mop", true},
    {12, "Mopac/Ampac Archive (*.arc)", "", true},
    {13, "Mopac Aux (*.aux)", "", true},
    {30, "Mopac 6/7 Output (*.out)", "", true},
    {19, "Gamess Input (*.inp)", ".inp", true},
    {20, "Gamess Output (*.out *.log)", "", true},
    {43, "NWChem Input (*.nw)", ".nw", true},
    {44, "NWChem Output (*.out)", "", true},
    {21, "TurboMole Coord/Gradient (grad* coord*)", "", true},
    {33, "CIF (*.cif)", "", true},
    {34, "Batch Submit Gaussian Control (*.gctrl)", "", true},
    {35, "Quarvex Vibration File (*.vib)", ".vib", true},
    {36, "TurboMole Vibration File (*.test)", "", true},
    {37, "ChemDrawCDX (*.cdx)", "", true},
    {39, "ChemDrawCDXML (*.cdxml)", "", true},
    {29, "Lammps Input File (*.lammp)", "", true},
    {28, "Lammps Dump File (dump*", "", true},
    {41, "Conf Search Input Files (*.vorn)", ".vorn", false},
    {99, "Log File (*.out)", "", false},
};

// The code of each extension of a file named without a filter, where the
// filters share an extension the first of them.
const struct {
    const char* extension;
    int code;
} extension_codes[] = {
    {"qvx", 1},   {"sdf", 2},   {"mol", 2},    {"mol2", 5},  {"xyz", 3},   {"pdb", 4},  {"mm3", 8},
    {"smi", 6},   {"cml", 7},   {"gjf", 14},   {"com", 14},  {"out", 15},  {"log", 15}, {"fch", 17},
    {"fchk", 17}, {"cube", 40}, {"cub", 40},   {"mop", 11},  {"inp", 11},  {"dat", 11}, {"arc", 12},
    {"aux", 13},  {"nw", 43},   {"cif", 33},   {"gctrl", 34}, {"vib", 35}, {"test", 36}, {"cdx", 37},
    {"cdxml", 39}, {"lammp", 29},
};

const FileType* find_code(int code)
{
    for (const FileType& t : file_types) {
        if (t.code == code)
            return &t;
    }
    return nullptr;
}
}  // namespace

QString Finfo::ftype_to_filter(int code) const
{
    const FileType* t = find_code(code);
    return t && t->named ? QString(t->filter) : QString();
}

int Finfo::filter_to_ftype(QString filter) const
{
    for (const FileType& t : file_types) {
        if (filter == t.filter)
            return t.code;
    }
    message_note("No file type has the filter " + filter.toStdString());
    return 999;
}

QString Finfo::set_extension(QString name, int code) const
{
    const FileType* t = find_code(code);
    return t ? name + t->extension : name;
}

int Finfo::extension_code(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    for (const auto& e : extension_codes)
        if (extension == e.extension)
            return e.code;
    return -1;
}

int Finfo::read_code(const QString& path, int chosen) const
{
    const int code = find_code(chosen) ? chosen : extension_code(path);
    return code == 15 ? checkFileFormat(path) : code;
}

// A file chosen as Gaussian output may come from GAMESS or ADF: the first line
// that names any of the three programs decides.
int Finfo::checkFileFormat(const QString& path) const
{
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    std::string line;
    while (my_getline(in, line)) {
        if (line.find("Gaussian") != std::string::npos)
            return 15;
        if (line.find("GAMESS") != std::string::npos)
            return 20;
        if (line.find("Amsterdam") != std::string::npos)
            return 38;
    }
    return 15;
}
