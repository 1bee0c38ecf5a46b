// The search job file: the molecule as a molfile followed by the search
// settings. The reader checks the whole file before it changes anything, so
// that a bad file leaves the model and the search as they were.

#include "confsearch/vorn.h"

#include "compute/compute.h"
#include "confsearch/query_atoms.h"
#include "confsearch/work_names.h"
#include "forcefield/forcefield.h"
#include "io/coordinate_width.h"
#include "io/my_getline.h"
#include "io/save_text.h"
#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/elements.h"
#include "model/messages.h"

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <locale>
#include <optional>
#include <sstream>

namespace {

constexpr int LONE_PAIR = 20;

std::string fmt(const char* format, int v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::string field_name(Field field)
{
    switch (field) {
    case Field::MMX: return "MMX";
    case Field::MM3: return "MM3";
    case Field::MMFF94: return "MMFF94";
    default: return "";
    }
}

// The charge code of an atom line and the charge entry of the "M  CHG" lines.
std::pair<int, int> charge_code(const Atom& atom, int i)
{
    const int t = atom.get_mmx_type(i);
    if (t == 30 || t == 41)
        return {3, 1};
    if (t == 42 || t == 48 || (t == 66 && atom.get_bo(i, 0) == 1))
        return {5, -1};
    return {0, static_cast<int>(atom.get_charge(i))};
}

// Everything a job file holds, read and checked before any of it is used.
struct JobFile {
    struct FileAtom {
        std::string symbol;
        double x, y, z;
        int type;  // 0: by element
    };
    std::string title;
    std::vector<FileAtom> atoms;
    std::vector<std::array<int, 3>> bonds;
    bool aromatic = false;
    std::optional<Field> field;
    bool gbsa = false;
    std::optional<double> ewindow;
    std::optional<int> max_minim;
    std::optional<int> vorn_comp;
    std::vector<int> compare;
    std::optional<int> search_method;
    std::vector<std::vector<int>> rings;
    std::vector<std::array<int, 2>> closures;
    std::vector<TRIPLE> search_bonds;
    std::optional<std::vector<PAIR>> pmr, dist;
    std::optional<std::vector<TRIPLE>> ang;
    std::optional<std::vector<QUAD>> dihed;
};

std::vector<std::string> split_words(const std::string& line)
{
    std::string s = line;
    for (char& c : s)
        if (c == ':' || c == ',' || c == '\t' || c == '\r')
            c = ' ';
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

bool whole_int(const std::string& s, int* v)
{
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    return static_cast<bool>(in >> *v) && (in >> std::ws).eof();
}

// The integer right-justified in columns [first, first + 3) of a line.
bool column_int(const std::string& line, std::size_t first, int* v)
{
    if (line.size() < first + 3)
        return false;
    std::string cell = line.substr(first, 3);
    const auto a = cell.find_first_not_of(' ');
    return a != std::string::npos && whole_int(cell.substr(a), v);
}

// The values after a keyword on a line, as numbers; false when fewer than n.
template <class T>
bool values_after(const std::string& line, const std::string& keyword, std::size_t n, std::vector<T>& out)
{
    std::istringstream in(line.substr(line.find(keyword) + keyword.size()));
    in.imbue(std::locale::classic());
    out.clear();
    for (T v; out.size() < n && in >> v;)
        out.push_back(v);
    return out.size() == n;
}

bool symbol_known(std::string symbol)
{
    if (symbol.size() == 2 && std::toupper(static_cast<unsigned char>(symbol[0])) == 'L' &&
        std::toupper(static_cast<unsigned char>(symbol[1])) == 'P')
        return true;
    if (symbol.size() == 2)
        symbol[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[1])));
    int number = 0, mmx = 0;
    double weight = 0.0;
    return get_element_data(symbol, &number, &weight, &mmx) == 1;
}

// Reads and checks the whole file; an empty result means success, otherwise the reason.
std::string parse_job_file(std::istream& in, JobFile& job)
{
    std::string line;
    if (!my_getline(in, job.title))
        return "The file is empty.";
    my_getline(in, line);
    my_getline(in, line);
    if (!my_getline(in, line))
        return "The file ends before its counts line.";
    int natom = 0, nbond = 0;
    if (!column_int(line, 0, &natom) || !column_int(line, 3, &nbond) || natom < 0 || nbond < 0)
        return "The counts line does not hold an atom count and a bond count.";
    if (natom == 0)
        return "The file holds no atoms.";
    for (int i = 0; i < natom; ++i) {
        if (!my_getline(in, line))
            return "The file ends inside its atom block.";
        std::istringstream words(line);
        words.imbue(std::locale::classic());
        JobFile::FileAtom a{};
        int mass = 0, code = 0;
        if (!(words >> a.x >> a.y >> a.z >> a.symbol >> mass >> code))
            return "Atom line " + std::to_string(i + 1) + " is incomplete.";
        if (!coordinate_in_range(a.x) || !coordinate_in_range(a.y) || !coordinate_in_range(a.z))
            return "Atom " + std::to_string(i + 1) + " lies farther than 1000000 angstrom from the origin.";
        if (!symbol_known(a.symbol))
            return "Atom " + std::to_string(i + 1) + " has the unknown element symbol \"" + a.symbol + "\".";
        a.type = a.symbol == "C" && code == 3 ? 30 : a.symbol == "N" && code == 3 ? 41 : a.symbol == "O" && code == 5 ? 42 : 0;
        job.atoms.push_back(a);
    }
    auto atom_ok = [natom](int n) { return n >= 1 && n <= natom; };
    for (int k = 0; k < nbond; ++k) {
        if (!my_getline(in, line))
            return "The file ends inside its bond block.";
        int a = 0, b = 0, order = 0;
        if (!column_int(line, 0, &a) || !column_int(line, 3, &b) || !column_int(line, 6, &order))
            return "Bond line " + std::to_string(k + 1) + " is too short for its columns.";
        if (!atom_ok(a) || !atom_ok(b) || a == b)
            return "Bond line " + std::to_string(k + 1) + " names an atom outside the molecule.";
        if (order == 4) {
            job.aromatic = true;
            order = 1;
        }
        job.bonds.push_back({a - 1, b - 1, order});
    }
    bool control = false;
    while (!control && my_getline(in, line))
        control = line.find("<VORN Control>") != std::string::npos;
    if (!control)
        return "The file has no \"<VORN Control>\" block.";

    auto index_ok = [natom](int n) { return n >= 0 && n < natom; };
    while (my_getline(in, line) && line.find("$$$$") == std::string::npos) {
        std::vector<std::string> w;
        std::vector<int> v;
        auto has = [&line](const char* k) { return line.find(k) != std::string::npos; };
        if (has("Version:")) {
            if (!values_after(line, "Version:", 1, v) || v[0] != 2)
                return "Error: this code is for version 2 of Vorn";
        }
        if (has("ForceField:")) {
            std::vector<std::string> name;
            values_after(line, "ForceField:", 1, name);
            const std::string n = name.empty() ? "" : name[0];
            if (n == "MMFF94")
                job.field = Field::MMFF94;
            else if (n == "MMX")
                job.field = Field::MMX;
            else if (n == "MM3")
                job.field = Field::MM3;
            else
                return "Force Field type not recognized: " + n;
        }
        if (has("EnergyWindow:")) {
            std::vector<double> e;
            if (!values_after(line, "EnergyWindow:", 1, e))
                return "The energy window is not a number.";
            job.ewindow = e[0];
        }
        if (has("MaxSearch:")) {
            if (!values_after(line, "MaxSearch:", 1, v))
                return "The search limit is not a number.";
            job.max_minim = v[0];
        }
        if (has("CompareBy:")) {
            std::vector<std::string> by;
            values_after(line, "CompareBy:", 1, by);
            if (!by.empty() && by[0] == "Inertia")
                job.vorn_comp = 6;
            if (!by.empty() && by[0] == "SelectedAtoms") {
                job.vorn_comp = 5;
                if (!my_getline(in, line) || (w = split_words(line)).empty() || w[0] != "CompareAtoms")
                    return "Missing CompareAtoms: for choice CompareBy: SelectedAtoms";
                job.compare.clear();
                for (std::size_t k = 1; k < w.size(); ++k) {
                    int n = 0;
                    if (!whole_int(w[k], &n) || !atom_ok(n))
                        return "A comparison atom lies outside the molecule.";
                    job.compare.push_back(n - 1);
                }
                if (job.compare.size() > static_cast<std::size_t>(Vorn::MAX_COMPARE))
                    return "The file names more than 50 comparison atoms.";
            }
        }
        if (has("SearchMethod:")) {
            std::vector<std::string> m;
            values_after(line, "SearchMethod:", 1, m);
            const std::string s = m.empty() ? "" : m[0];
            if (s == "Bonds" || s == "Cartesian" || s == "Both")
                job.search_method = s == "Bonds" ? 1 : s == "Cartesian" ? 2 : 3;
        }
        if (has("USE_GBSA:") && values_after(line, "USE_GBSA:", 1, v) && v[0] == 1)
            job.gbsa = true;
        if (has("NumRings:")) {
            if (!values_after(line, "NumRings:", 1, v) || v[0] < 0)
                return "The ring count is not a number.";
            const int n = v[0];
            if (n + static_cast<int>(job.rings.size()) > Vorn::MAX_RINGS)
                return "The file names more than 4 searchable rings.";
            for (int r = 0; r < n; ++r) {
                if (!my_getline(in, line) || !my_getline(in, line))
                    return "The file ends inside a ring.";
                std::vector<int> ring;
                for (const std::string& word : split_words(line)) {
                    int a = 0;
                    if (!whole_int(word, &a) || !atom_ok(a))
                        return "A ring atom lies outside the molecule.";
                    ring.push_back(a - 1);
                }
                if (!my_getline(in, line) || line.find("ClosureBond:") == std::string::npos ||
                    !values_after(line, "ClosureBond:", 2, v) || !atom_ok(v[0]) || !atom_ok(v[1]))
                    return "A ring closure names an atom outside the molecule.";
                job.rings.push_back(ring);
                job.closures.push_back({v[0] - 1, v[1] - 1});
            }
        }
        if (has("NumBonds:")) {
            if (!values_after(line, "NumBonds:", 1, v) || v[0] < 0)
                return "The bond count is not a number.";
            const int n = v[0];
            for (int k = 0; k < n; ++k) {
                if (!my_getline(in, line) || line.find("Bond:") == std::string::npos ||
                    !values_after(line, "Bond:", 3, v))
                    return "A searchable bond line is incomplete.";
                if (!atom_ok(v[0]) || !atom_ok(v[1]))
                    return "A searchable bond names an atom outside the molecule.";
                job.search_bonds.push_back({v[0] - 1, v[1] - 1, v[2]});
            }
        }
        // The four query kinds: count, then one line of atom indices from 0 each.
        auto queries = [&](const char* keyword, const char* item, std::size_t n, auto& list) -> std::string {
            std::vector<int> c;
            if (!values_after(line, keyword, 1, c) || c[0] < 0)
                return std::string("The count of ") + keyword + " is not a number.";
            using Query = typename std::decay_t<decltype(list)>::value_type::value_type;
            list.emplace();
            for (int k = 0; k < c[0]; ++k) {
                std::vector<int> q;
                if (!my_getline(in, line) || line.find(item) == std::string::npos || !values_after(line, item, n, q))
                    return std::string("A query line ") + item + " is incomplete.";
                for (int a : q)
                    if (!index_ok(a))
                        return std::string("A query ") + item + " names an atom outside the molecule.";
                Query r{};
                int* fields = &r.a;
                for (std::size_t f = 0; f < n; ++f)
                    fields[f] = q[f];
                list->push_back(r);
            }
            return "";
        };
        std::string why;
        if (why.empty() && has("QPmr:"))
            why = queries("QPmr:", "PmrAtoms:", 2, job.pmr);
        if (why.empty() && has("QDist:"))
            why = queries("QDist:", "DistAtoms:", 2, job.dist);
        if (why.empty() && has("QAng:"))
            why = queries("QAng:", "AngAtoms:", 3, job.ang);
        if (why.empty() && has("QDihed:"))
            why = queries("QDihed:", "DihedAtoms:", 4, job.dihed);
        if (!why.empty())
            return why;
    }
    return "";
}

}  // namespace

void Vorn::set_job_names(const std::string& path)
{
    const auto dot = name_dot(path);
    job_file = dot == std::string::npos ? path + ".vorn" : path;
    job_name = dot == std::string::npos ? path : path.substr(0, dot);
}

int Vorn::write_version2_input(std::string file)
{
    const Field field = compute->get_forcefield()->field();
    if (field_name(field).empty()) {
        message_box(MSG_INFORMATION, "Write Job File",
                    "Job files hold searches under MMX, MM3 or MMFF94 only: choose one of these force fields "
                    "first. Nothing was written.",
                    MSG_YES);
        return 0;
    }
    // Lone pairs are left out of the file, and the atom numbers of the file
    // and of its lists close up behind them; the model keeps them.
    const int natom = atom->get_natom();
    std::vector<int> number(natom, 0);
    int nwritten = 0;
    for (int i = 0; i < natom; ++i)
        number[i] = atom->get_mmx_type(i) == LONE_PAIR ? 0 : ++nwritten;
    auto num = [&number, natom](int i) { return i >= 0 && i < natom ? number[i] : 0; };
    auto held = [&num](const std::vector<int>& atoms) {
        return std::all_of(atoms.begin(), atoms.end(), [&num](int a) { return num(a) != 0; });
    };

    // Searchable and comparison atoms that the file cannot hold (lone pairs,
    // or atoms the model no longer has) would make a file its reader refuses.
    bool lists_held = true;
    for (const TRIPLE& b : search_bonds)
        lists_held = lists_held && held({b.a, b.b});
    for (std::size_t r = 0; r < search_rings.size(); ++r) {
        lists_held = lists_held && held(search_rings[r]);
        const std::size_t c = std::min<std::size_t>(r, MAX_RINGS - 1);
        lists_held = lists_held && held({closure_torsion[c][1], closure_torsion[c][2]});
    }
    for (int k = 0; vorn_comp == 5 && k < ncompare && k < MAX_COMPARE; ++k)
        lists_held = lists_held && held({compare_atoms[k]});
    if (!lists_held) {
        message_box(MSG_INFORMATION, "Write Job File",
                    "A searchable ring or bond or a comparison atom is not an atom of the molecule (a lone pair "
                    "or an atom no longer there): choose the rings, bonds and comparison atoms again. Nothing "
                    "was written.",
                    MSG_YES);
        return 0;
    }

    // Coordinates wider than their columns would run together, and the
    // reader would refuse the file.
    if (!coordinates_fit(*atom, WrittenAtoms(*atom), 10, "Write Job File", "a job file"))
        return 0;

    std::ostringstream out;
    out.imbue(std::locale::classic());
    std::ostringstream bonds;
    int nbond = 0;
    for (int i = 0; i < natom; ++i) {
        for (int k = 0; k < MAXBOND; ++k) {
            const int j = atom->get_iat(i, k);
            if (j > i && num(i) && num(j)) {
                bonds << fmt("%3d", num(i)) << fmt("%3d", num(j)) << fmt("%3d", atom->get_bo(i, k)) << "  0\n";
                ++nbond;
            }
        }
    }
    out << atom->get_struct_title() << "\n QUARVEX  v10.0   1.00000     0.00000\n\n"
        << fmt("%3d", nwritten) << fmt("%3d", nbond) << "  0  0  0  0               1 V2000\n";
    std::vector<std::pair<int, int>> charges;
    for (int i = 0; i < natom; ++i) {
        if (!num(i))
            continue;
        char coords[64];
        std::snprintf(coords, sizeof coords, "%10.4f%10.4f%10.4f ", atom->get_x(i), atom->get_y(i), atom->get_z(i));
        std::string symbol = get_element_name(atom->get_atomnum(i));
        symbol.resize(2, ' ');
        const auto [code, entry] = charge_code(*atom, i);
        if (entry != 0)
            charges.push_back({num(i), entry});
        out << coords << symbol << "  0" << fmt("%3d", code) << "  0  0  0  0 \n";
    }
    out << bonds.str();
    for (std::size_t s = 0; s < charges.size(); s += 8) {
        const std::size_t n = std::min<std::size_t>(8, charges.size() - s);
        out << "M  CHG" << fmt("%3d", static_cast<int>(n));
        for (std::size_t k = s; k < s + n; ++k)
            out << fmt("%3d", charges[k].first) << fmt("%3d", charges[k].second);
        out << '\n';
    }
    out << "M  END\n>  <name>\n" << atom->get_struct_title() << "\n\n<VORN Control>\nVersion: 2\n"
        << "ForceField: " << field_name(field) << '\n';
    static const char* const methods[] = {"Vorn", "Grid", "Opt", "SP"};
    if (method >= 0 && method <= 3)
        out << "Method: " << methods[method] << '\n';
    if (nwritten > 0)
        out << std::fixed << std::setprecision(4);
    out << "EnergyWindow: " << ewindow << '\n';
    out << std::defaultfloat << std::setprecision(6);
    out << "MaxSearch: " << max_minim << '\n';
    if (vorn_comp == 6)
        out << "CompareBy: Inertia \n";
    if (vorn_comp == 5) {
        out << "CompareBy: SelectedAtoms \nCompareAtoms: ";
        for (int k = 0; k < ncompare && k < MAX_COMPARE; ++k)
            out << num(compare_atoms[k]) << ' ';
        out << '\n';
    }
    if (search_method >= 1 && search_method <= 3)
        out << "SearchMethod: " << (search_method == 1 ? "Bonds" : search_method == 2 ? "Cartesian" : "Both") << '\n';
    if (compute->get_forcefield()->get_use_gbsa())
        out << "USE_GBSA: 1\n";
    out << "CheckEpimers:  " << (check_chirality ? 1 : 0) << '\n'
        << "CheckDoubleBond: " << (check_double_bond ? 1 : 0) << '\n';
    if (!search_rings.empty()) {
        out << "NumRings: " << search_rings.size() << '\n';
        for (std::size_t r = 0; r < search_rings.size(); ++r) {
            out << "RingSize: " << search_rings[r].size() << '\n';
            for (int a : search_rings[r])
                out << num(a) << ' ';
            const int c = static_cast<int>(std::min<std::size_t>(r, MAX_RINGS - 1));
            out << "\nClosureBond: " << num(closure_torsion[c][1]) << ' ' << num(closure_torsion[c][2]) << '\n';
        }
    }
    if (!search_bonds.empty()) {
        out << "NumBonds: " << search_bonds.size() << '\n';
        for (const TRIPLE& b : search_bonds)
            out << "Bond: " << num(b.a) << ' ' << num(b.b) << ' ' << b.c << '\n';
    }
    // Query atoms count from 0 in the file. Queries on atoms the file does
    // not hold are left out, and the user is told which.
    std::string left_out;
    auto write_queries = [&](bool on, const char* keyword, const char* item, const char* kind, const auto& list) {
        if (!on)
            return;
        std::vector<std::vector<int>> kept;
        for (const auto& q : list) {
            const std::vector<int> atoms = query_atoms(q);
            if (held(atoms)) {
                kept.push_back(atoms);
                continue;
            }
            left_out += std::string("\n") + kind;
            for (int a : atoms)
                left_out += ' ' + std::to_string(a);
        }
        out << keyword << ' ' << kept.size() << '\n';
        for (const std::vector<int>& atoms : kept) {
            out << item;
            for (int a : atoms)
                out << ' ' << num(a) - 1;
            out << '\n';
        }
    };
    write_queries(qpmr, "QPmr:", "PmrAtoms:", "coupling constant", pmr_queries);
    write_queries(qdist, "QDist:", "DistAtoms:", "distance", dist_queries);
    write_queries(qang, "QAng:", "AngAtoms:", "angle", ang_queries);
    write_queries(qdihed, "QDihed:", "DihedAtoms:", "dihedral", dihed_queries);
    out << "$$$$\n";
    if (!save_text(file, out.str(), false))
        return 0;
    if (!left_out.empty())
        message_box(MSG_INFORMATION, "Write Job File",
                    "These queries name a lone pair or an atom no longer in the molecule and were left out of "
                    "the job file:" + left_out,
                    MSG_YES);
    return 1;
}

bool Vorn::read_version2_input(std::string file)
{
    std::ifstream in(file, std::ios::binary);
    JobFile job;
    const std::string why = in ? parse_job_file(in, job) : "The file cannot be opened.";
    if (!why.empty()) {
        message_box(MSG_WARNING, "Read Job File", "The job file " + file + " was not read: " + why, MSG_OK);
        return false;
    }
    search_rings.clear();
    for (auto& list : ring_torsions)
        list.clear();
    for (int r = 0; r < MAX_RINGS; ++r) {
        for (int k = 0; k < 4; ++k)
            closure_torsion[r][k] = 0;
        closure_dist[r] = closure_angle[r] = closure_angle2[r] = 0.0;
        ring_res[r] = 0;
    }
    search_bonds.clear();

    atom->init();
    atom->increment_molecule();
    if (!job.title.empty())
        atom->set_struct_title(job.title);
    for (const JobFile::FileAtom& a : job.atoms) {
        if (a.type)
            atom->make_typed_atom(a.type, Field::MMX, a.x, a.y, a.z, a.symbol);
        else
            atom->make_atom(a.symbol, a.x, a.y, a.z);
    }
    for (const auto& b : job.bonds)
        atom->make_bond(b[0], b[1], b[2]);
    if (job.aromatic)
        atom->mopaco(0, atom->get_natom());
    atom->generate_bonds();
    set_job_names(file);

    if (job.field)
        compute->get_forcefield()->set_field(*job.field);
    if (job.gbsa)
        compute->get_forcefield()->set_use_gbsa(1);
    if (job.ewindow) {
        ewindow = *job.ewindow;
        ewindow2 = ewindow - 0.5;
    }
    if (job.max_minim)
        max_minim = *job.max_minim;
    if (job.vorn_comp)
        vorn_comp = *job.vorn_comp;
    if (job.vorn_comp == 5) {
        ncompare = static_cast<int>(job.compare.size());
        compare_atoms.fill(-1);
        std::copy(job.compare.begin(), job.compare.end(), compare_atoms.begin());
    }
    if (job.search_method)
        search_method = *job.search_method;
    search_rings = job.rings;
    for (std::size_t r = 0; r < job.closures.size(); ++r) {
        closure_torsion[r][1] = job.closures[r][0];
        closure_torsion[r][2] = job.closures[r][1];
    }
    search_bonds = job.search_bonds;
    if (job.pmr) {
        qpmr = true;
        pmr_queries = *job.pmr;
    }
    if (job.dist) {
        qdist = true;
        dist_queries = *job.dist;
    }
    if (job.ang) {
        qang = true;
        ang_queries = *job.ang;
    }
    if (job.dihed) {
        qdihed = true;
        dihed_queries = *job.dihed;
    }
    emit updateForceField();
    set_up_rings();
    return true;
}

void Vorn::set_up_rings()
{
    if (search_rings.empty())
        return;
    const int nrings = std::min(static_cast<int>(search_rings.size()), MAX_RINGS);
    for (int r = 0; r < nrings; ++r) {
        const std::vector<int>& ring = search_rings[r];
        closure_dist[r] = 1.5;
        closure_angle[r] = 120.0;
        closure_angle2[r] = 120.0;
        auto inner = [this, &ring](int a, int besides) {
            int found = -1;
            if (a < 0)
                return found;
            for (int k = 0; k < MAXBOND; ++k) {
                const int j = atom->get_iat(a, k);
                if (j >= 0 && j != besides && std::find(ring.begin(), ring.end(), j) != ring.end())
                    found = j;
            }
            return found;
        };
        const int a = closure_torsion[r][1], b = closure_torsion[r][2];
        const int p = inner(a, b), q = inner(b, a);
        if (p < 0 || a < 0 || b < 0 || q < 0) {
            std::cerr << " Error setting up closure bond " << p << " " << a << " " << b << " " << q << std::endl;
        } else {
            closure_torsion[r][0] = p;
            closure_torsion[r][3] = q;
        }
        const int s = static_cast<int>(ring.size());
        if (s >= 4) {
            ring_torsions[r].push_back({ring[s - 1], ring[0], ring[1], ring[2]});
            for (int n = 2; n <= s - 2; ++n)
                ring_torsions[r].push_back({ring[n - 2], ring[n - 1], ring[n], ring[n + 1]});
        }
    }
    set_stop_criteria();
}
