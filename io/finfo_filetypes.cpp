#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/token_numbers.h"
#include "model/messages.h"

#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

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
    const QFileInfo info(path);
    const QString extension = info.suffix().toLower();
    for (const auto& e : extension_codes)
        if (extension == e.extension)
            return e.code;
    // The patterns of the open dialog that are no extension: Tinker's
    // numbered frames (mol.xyz_2) and TurboMole's files by name.
    if (extension.startsWith("xyz_"))
        return 25;
    const QString name = info.fileName();
    if (extension.isEmpty() && (name.startsWith("coord") || name.startsWith("grad")))
        return 21;
    return -1;
}

namespace {
// The formats that share an extension, one reader each; the content decides
// among them.
enum class Family { NONE, XYZ, INPUT, OUTPUT };

Family family_of(int code)
{
    switch (code) {
    case 3: case 25: return Family::XYZ;
    case 11: case 19: return Family::INPUT;
    case 15: case 20: case 30: case 38: case 44: return Family::OUTPUT;
    default: return Family::NONE;
    }
}

std::vector<std::string> first_lines(const QString& path, int count)
{
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (static_cast<int>(lines.size()) < count && my_getline(in, line))
        lines.push_back(line);
    return lines;
}

bool is_int(const std::string& word)
{
    int value = 0;
    return token_int(word, value);
}

bool is_number(const std::string& word)
{
    double value = 0.0;
    return token_double(word, value);
}

// A Tinker file's second line is its first atom: serial, name, x, y, z and
// type; a plain XYZ file's is a title.
int xyz_or_tinker(const QString& path)
{
    const std::vector<std::string> lines = first_lines(path, 2);
    if (lines.size() < 2)
        return 0;
    const std::vector<std::string> head = white_words(lines[0]);
    const std::vector<std::string> w = white_words(lines[1]);
    if (head.empty() || !is_int(head[0]))
        return 0;
    const bool atom = w.size() >= 6 && is_int(w[0]) && !is_number(w[1]) && is_number(w[2]) && is_number(w[3]) &&
                      is_number(w[4]) && is_int(w[5]);
    return atom ? 25 : 3;
}

// A GAMESS input is made of $-groups ($CONTRL, $DATA, ...); a MOPAC input
// starts with its keywords.
int mopac_or_gamess(const QString& path)
{
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    std::string line;
    bool any = false;
    while (my_getline(in, line)) {
        const std::vector<std::string> w = white_words(line);
        if (w.empty())
            continue;
        any = true;
        if (w[0].size() > 1 && w[0][0] == '$' && std::isalpha(static_cast<unsigned char>(w[0][1])))
            return 19;
    }
    return any ? 11 : 0;
}

// The program that the first line naming one wrote the file: 0 when no line names one.
int program_named(const QString& path)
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
        if (line.find("Northwest Computational Chemistry") != std::string::npos ||
            line.find("NWChem") != std::string::npos)
            return 44;
        if (line.find("MOPAC") != std::string::npos)
            return 30;
    }
    return 0;
}
}  // namespace

int Finfo::read_code(const QString& path, int chosen) const
{
    const int code = find_code(chosen) ? chosen : extension_code(path);
    // A file that is no regular file is not opened here: the read refuses it.
    if (!input_file_problem(QFile::encodeName(path).toStdString()).empty())
        return code;
    int found = 0;
    switch (family_of(code)) {
    case Family::XYZ: found = xyz_or_tinker(path); break;
    case Family::INPUT: found = mopac_or_gamess(path); break;
    case Family::OUTPUT: found = program_named(path); break;
    case Family::NONE: break;
    }
    return found != 0 ? found : code;
}

// A file chosen as Gaussian output may come from another program: the first
// line that names one decides.
int Finfo::checkFileFormat(const QString& path) const
{
    if (!input_file_problem(QFile::encodeName(path).toStdString()).empty())
        return 15;
    const int code = program_named(path);
    return code != 0 ? code : 15;
}
