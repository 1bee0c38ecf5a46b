#include "io/atom_lines.h"
#include "io/coordinate_width.h"
#include "io/file_atom.h"
#include "io/finfo.h"
#include "io/hydrogen_isotopes.h"
#include "io/my_getline.h"
#include "io/qm_tokens.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/elements.h"
#include "model/messages.h"
#include "model/tokenizer.h"

#include <QFile>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// NWChem input files: the model and the job chosen in the set-up dialog
// written as one input, and the first geometry block of an input read back.
// NWChem output files are offered in the open dialog but read nothing.

namespace {
constexpr double ANGSTROM_PER_BOHR = 0.5291772;

// NWChem 7 refuses "dftmp2 direct", so the MP2 part runs semi-direct.
const char* const DOUBLE_HYBRID[] = {" xc HFexch 0.53 becke88 0.47 lyp 0.73 mp2 0.27 ", " dftmp2 ", " direct ",
                                     " convergence energy 1e-8 ", " iterations 100 "};
const char* const D3 = " DISP vdw 3 ";

// The lines of the DFT block of a method of the dialog's list (1 to 10).
std::vector<std::string> dft_lines(int method)
{
    switch (method) {
    case 1: return {"  xc b3lyp "};
    case 2: return {" xc pbe0 "};
    case 3: return {" xc xperdew91 perdew91 "};
    case 4: return {" xc becke97-d "};
    case 5: return {std::begin(DOUBLE_HYBRID), std::end(DOUBLE_HYBRID)};
    // B97-D3 is the B97-D functional with the D3 dispersion.
    case 6: return {" xc becke97-d ", D3};
    case 7: return {" xc b3lyp ", D3};
    case 8: return {" xc pw6b95 ", D3};
    // NWChem has D3 parameters for B2PLYP only under its own name, not for
    // the same functional spelled out.
    case 9: {
        std::vector<std::string> lines(std::begin(DOUBLE_HYBRID), std::end(DOUBLE_HYBRID));
        lines.front() = " xc b2plyp ";
        lines.push_back(D3);
        return lines;
    }
    case 10:
        return {" xc xcamb88 1.00 lyp 0.81 vwn_5 0.19 hfexch 1.0 ", " cam 0.33 cam_alpha 0.19 cam_beta 0.46 ",
                " direct ", " iterations 100 "};
    default: return {};
    }
}

// The job name NWChem files its scratch data under: the file name cut
// before its first ".".
std::string job_name(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Whether a geometry line asks for bohr: the word after "units".
bool bohr_units(const std::string& line)
{
    const std::vector<std::string> t = qm_tokens(line);
    for (std::size_t k = 0; k + 1 < t.size(); ++k)
        if (lower_case(t[k]) == "units") {
            const std::string unit = lower_case(t[k + 1]);
            return unit == "au" || unit == "atomic" || unit == "bohr";
        }
    return false;
}
}  // namespace

void Finfo::write_nwchem(std::string file, Atom* model, QString task, QString basis, int method, int charge,
                         int mult)
{
    const WrittenAtoms written(*model);
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "start " << job_name(file) << "\n\n";
    out << "geometry \n";
    for (int k = 0; k < written.count(); ++k) {
        const int i = written.atom(k);
        const Eigen::Vector3d r = written_position(*model, i);
        out << text_field(get_element_name(model->get_atomnum(i)), 5) << coordinate_field(r.x(), 10, 6)
            << coordinate_field(r.y(), 10, 6) << coordinate_field(r.z(), 10, 6) << "\n";
    }
    out << "end \n\n";
    if (charge != 0)
        out << "charge " << charge << "\n";
    // Open shells: SCF and MP2 read the unpaired electrons here, DFT in its
    // own block below.
    if (mult != 1)
        out << "scf \n nopen " << mult - 1 << " \n uhf \nend \n";
    out << "basis \n";
    out << " *   library " << basis.toStdString() << "\n";
    out << " end \n\n";
    if (method > 0) {
        out << "DFT \n";
        for (const std::string& line : dft_lines(method))
            out << line << "\n";
        if (mult != 1)
            out << " mult " << mult << " \n";
        out << "end \n\n";
    }
    out << task.toStdString() << "\n";
    if (!save_text(file, out.str(), get_append()))
        message_note("Error opening nwchem file " + file);
}

void Finfo::read_nwchem_input(std::string file)
{
    std::ifstream in(QFile::encodeName(QString::fromStdString(file)).toStdString(), std::ios::binary);
    if (!in) {
        message_note("Cannot open the NWChem input file " + file);
        return;
    }
    std::string line;
    bool found = false;
    while (!found && my_getline(in, line))
        found = line.find("geometry") != std::string::npos;
    const std::string box = "NWChem Input";
    if (!found) {
        refuse_structure(box, file, 1, "it holds no geometry block");
        return;
    }
    const double scale = bohr_units(line) ? ANGSTROM_PER_BOHR : 1.0;
    // The block is checked whole before any atom enters the model.
    std::vector<FileAtom> atoms;
    HydrogenIsotopes isotopes;
    bool ended = false;
    while (!ended && my_getline(in, line)) {
        ended = Tokenizer(lower_case(line), " \t\r").split() == std::vector<std::string>{"end"};
        const std::vector<std::string> t = qm_tokens(line);
        if (ended || t.size() != 4)
            continue;
        FileAtom a;
        if (!token_double(t[1], a.x) || !token_double(t[2], a.y) || !token_double(t[3], a.z)) {
            refuse_structure(box, file, 1, "this line of its geometry holds a coordinate that is no number:\n" + line);
            return;
        }
        a.symbol = label_element(t[0]);
        if (a.symbol.empty())
            a.symbol = isotopes.plain(t[0]);
        atoms.push_back(a);
    }
    if (!ended) {
        refuse_structure(box, file, 1,
                         "it ends inside its geometry block, after " + std::to_string(atoms.size()) +
                             " atoms, without its end: it was cut short");
        return;
    }
    const int before = atom->get_natom();
    std::vector<std::string> left_out;
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        const FileAtom& a = atoms[k];
        const int made = atom->get_natom();
        if (atom->make_atom(a.symbol, scale * a.x, scale * a.y, scale * a.z) == made)
            left_out.push_back("atom " + std::to_string(k + 1) + ": " + a.symbol);
    }
    atom->mopaco(before, atom->get_natom());
    isotopes.note(box, file);
    report_left_out(box, file, left_out);
}

// An NWChem output is recognised but holds nothing this program reads: say
// so, rather than leave the window unchanged without a word.
void Finfo::read_nwchem_output(std::string file, int)
{
    message_box(MSG_INFORMATION, "Read File",
                file + " is an NWChem output, from which no structure is read. Nothing was read; open the "
                       "job's NWChem input (.nw) instead.");
}
