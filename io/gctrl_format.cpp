/*
 * Writes a gControl set as labelled text and reads such text back into one. The writer builds the
 * whole file in memory before saving it; the reader loads the lines, and a ControlReader walks
 * them from front to back while read_control fills a scratch set. Atoms, bonds and the conformer
 * count must come in that order, because the later checks need the atom count; after them, lines
 * are recognised by their labels. Bad input throws nothing here: the ControlReader keeps the first
 * failure, and callers test failed() before they index tokens.
 */
#include "io/coordinate_width.h"
#include "io/finfo.h"
#include "io/qm_tokens.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "model/gcontrol.h"
#include "model/messages.h"

#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

// The batch control file: the job data of a batch conformer set, the atoms
// and bonds of its molecule, and per conformer its checkpoint name,
// energies, coordinates, vibrations (3N - 6 modes, eight to a line) and NMR
// shieldings.

namespace {
const char* const BOX_TITLE = "Batch Control File";
// Shared by the writer, read_vibrations and the group count in read_control, so a change makes
// files written earlier unreadable. The "(8 per line)" text in the written header does not follow
// it.
constexpr int PER_LINE = 8;

// Four decimals, so 1.23456 gives 1.2346. A new stream takes the global locale; the classic one
// keeps the decimal point a period.
std::string fixed4(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(4) << value;
    return out.str();
}

std::string field(double value, int width) { return text_field(fixed4(value), width); }

// Default stream format, six significant digits: 12345.678 gives 12345.7.
std::string general(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// The text of a line after its label (up to the first colon), trimmed;
// strings keep their blanks.
std::string after_label(const std::string& line)
{
    // Only the first colon ends the label, so "Job_Name: a:b" yields "a:b". A line without a colon
    // yields an empty text.
    const std::size_t colon = line.find(':');
    const std::string rest = colon == std::string::npos ? "" : line.substr(colon + 1);
    // The carriage return is in the set so that lines ending in CR LF lose it too. When nothing
    // but blanks follows the label, first is npos and the result is empty.
    const std::size_t first = rest.find_first_not_of(" \t\r");
    const std::size_t last = rest.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : rest.substr(first, last - first + 1);
}

// A control file held in memory, read from the front; every read that the
// file cannot satisfy records why, and the first reason is kept.
class ControlReader {
public:
    // Inside the initialiser, the name in move() is the parameter, not the member, so the caller's
    // lines are taken over without a second copy.
    explicit ControlReader(std::vector<std::string> lines) : lines(std::move(lines)) {}

    bool failed() const { return !error.empty(); }
    const std::string& reason() const { return error; }
    bool at_end() const { return next >= lines.size(); }
    std::size_t left() const { return lines.size() - next; }
    std::size_t line_number() const { return next; }
    void fail(const std::string& why)
    {
        // next has already moved past the line just read, so it equals that line's number counted
        // from 1: after lines[4] it is 5. The "line " prefix also keeps error non-empty, which is
        // what failed() tests.
        if (error.empty())
            error = "line " + std::to_string(next) + ": " + why;
    }

    // The next line, or "" with a recorded failure at the end of the file.
    std::string line(const char* what)
    {
        if (at_end()) {
            fail(std::string("the file ends before ") + what);
            return "";
        }
        return lines[next++];
    }
    // The next line's tokens, at least `count` of them.
    std::vector<std::string> tokens(std::size_t count, const char* what)
    {
        // After a failure the result may be shorter than count, so callers check failed() before
        // indexing. Extra tokens are accepted.
        std::vector<std::string> t = qm_tokens(line(what));
        if (!failed() && t.size() < count)
            fail(std::string(what) + " has " + std::to_string(t.size()) + " items, not " + std::to_string(count));
        return t;
    }
    // The text after the next line's label, trimmed.
    std::string value(const char* what) { return after_label(line(what)); }
    // A count after its label: a whole number from 0 that leaves enough lines
    // for `lines_each` lines per item.
    int count(const char* what, int lines_each)
    {
        const std::vector<std::string> t = tokens(2, what);
        int n = 0;
        if (failed())
            return 0;
        // Token 0 is the label and token 1 the number. Every failure returns 0, so loops over the
        // count do not run.
        if (!token_int(t[1], n) || n < 0) {
            fail(std::string(what) + " \"" + t[1] + "\" is no count");
            return 0;
        }
        // Compared as doubles because n * lines_each could overflow an int. The check also bounds
        // what the caller sizes from the count: 500 atoms with 300 lines left are refused.
        if (static_cast<double>(n) * lines_each > static_cast<double>(left())) {
            fail(std::string(what) + " " + std::to_string(n) + " is more than the file holds");
            return 0;
        }
        return n;
    }
    // A bad token records a failure but still returns a value; the caller may go on, since the
    // next failed() test stops the reading.
    int integer(const std::string& token, const char* what)
    {
        int n = 0;
        if (!token_int(token, n))
            fail(std::string(what) + " \"" + token + "\" is no whole number");
        return n;
    }
    // Unlike integer(), this records no failure.
    double number(const std::string& token) { return token_double_or_zero(token); }

private:
    std::vector<std::string> lines;
    // Index of the next unread line, and so also the number of lines consumed.
    std::size_t next = 0;
    std::string error;
};

// The three lines of a group are told apart by position alone: frequencies, IR intensities,
// rotational strengths. Their labels are not checked, only counted as the extra token 0. Nine
// modes (five atoms) take a group of 8, needing 9 tokens a line, then a group of 1, needing 2;
// with two atoms or fewer, modes is not positive and nothing is read.
void read_vibrations(ControlReader& in, gControl& set, int c, int modes)
{
    for (int first = 0; first < modes && !in.failed(); first += PER_LINE) {
        const int n = std::min(PER_LINE, modes - first);
        for (int kind = 0; kind < 3; ++kind) {
            const std::vector<std::string> t = in.tokens(static_cast<std::size_t>(n) + 1, "a vibration line");
            if (in.failed())
                return;
            for (int j = 0; j < n; ++j) {
                const double v = in.number(t[static_cast<std::size_t>(j) + 1]);
                if (kind == 0)
                    set.set_conformer_frequency(c, first + j, v);
                else if (kind == 1)
                    set.set_conformer_ir_intensity(c, first + j, v);
                else
                    set.set_conformer_rot_strength(c, first + j, v);
            }
        }
    }
}

// The whole file into `set`; false with the reason in `in` when the file is
// not one the writer could have made.
bool read_control(ControlReader& in, gControl& set)
{
    // Failures in these first reads are left to the test after the header line; the later reads do
    // no harm, as the first reason is kept.
    set.set_job_name(in.value("the job name"));
    set.set_gauss_job_file(in.value("the job file"));
    const int natom = in.count("Number_Atoms", 1);
    in.line("the atom data header");
    if (in.failed())
        return false;
    set.set_natom(natom);
    for (int i = 0; i < natom; ++i) {
        const std::vector<std::string> t = in.tokens(6, "an atom line");
        if (in.failed())
            return false;
        set.set_atom_information(i, t[0], in.integer(t[1], "an atom type"), in.integer(t[2], "an atomic number"),
                                 in.number(t[3]), in.number(t[4]), in.number(t[5]));
    }
    const int nbond = in.count("Number_Bonds", 1);
    in.line("the bond data header");
    set.set_nbond(nbond);
    for (int b = 0; b < nbond && !in.failed(); ++b) {
        const std::vector<std::string> t = in.tokens(3, "a bond line");
        if (in.failed())
            return false;
        const int a1 = in.integer(t[0], "a bonded atom");
        const int a2 = in.integer(t[1], "a bonded atom");
        const int order = in.integer(t[2], "a bond order");
        // Atom numbers in the file count from 1. A failure here ends the loop through its
        // condition, and the function returns false at the test after the conformer count.
        if (a1 < 1 || a1 > natom || a2 < 1 || a2 > natom || a1 == a2)
            in.fail("the bond " + t[0] + "-" + t[1] + " names no two of the " + std::to_string(natom) + " atoms");
        else if (order != 1 && order != 2 && order != 3 && order != 9)
            in.fail("the bond order " + t[2] + " is not 1, 2, 3 or 9");
        else
            set.set_bond_information(a1, a2, order);
    }
    // The lines of one conformer block, its number line aside (files may
    // leave it out): four header lines, the coordinates, the vibration header
    // and three lines per group of eight modes, the shielding header and the
    // shieldings.
    const int modes = 3 * natom - 6;
    // Rounds up: 9 modes give (9 + 7) / 8 = 2 groups. For three atoms there are 3 modes and 1
    // group, so a conformer needs at least 6 + 6 + 3 = 15 lines.
    const int groups = modes > 0 ? (modes + PER_LINE - 1) / PER_LINE : 0;
    const int nconformer = in.count("Number_Conformers", 6 + 2 * natom + 3 * groups);
    if (in.failed())
        return false;
    // The writer leaves out the method and basis lines when there are no conformers, so they must
    // not be demanded here.
    if (nconformer == 0)
        return true;
    set.set_nconformer(nconformer);
    set.set_qm_method(in.value("the method"));
    set.set_qm_basis(in.value("the basis set"));
    // Data ahead of any number line goes to the first conformer. A number line moves c, which then
    // holds until the next one.
    int c = 0;
    while (!in.failed() && !in.at_end()) {
        const std::string line = in.line("a conformer line");
        const std::vector<std::string> t = qm_tokens(line);
        if (line.find("Conformer_Number:") != std::string::npos) {
            // A missing number becomes 0, which the range check below refuses.
            const int number = t.size() >= 2 ? in.integer(t[1], "a conformer number") : 0;
            if (number < 1 || number > nconformer) {
                in.fail("conformer number " + (t.size() >= 2 ? t[1] : std::string()) + " is not 1 to " +
                        std::to_string(nconformer));
                return false;
            }
            c = number - 1;
        }
        if (line.find("CheckPt:") != std::string::npos)
            set.set_conformer_checkpoint(c, after_label(line));
        // An energy label with no value reads as 0.0 and is not a failure.
        if (line.find("MM_energy:") != std::string::npos)
            set.set_mm_energy(c, t.size() >= 2 ? in.number(t[1]) : 0.0);
        if (line.find("QM_energy:") != std::string::npos)
            set.set_qm_energy(c, t.size() >= 2 ? in.number(t[1]) : 0.0);
        // Both spellings are accepted; write_gaussjob writes the first.
        if (line.find("Conformer_Coordinates") != std::string::npos ||
            line.find("Confomer_Coordinates") != std::string::npos)
            for (int i = 0; i < natom && !in.failed(); ++i) {
                const std::vector<std::string> xyz = in.tokens(3, "a coordinate line");
                if (!in.failed())
                    set.set_conformer_coordinates(c, i, in.number(xyz[0]), in.number(xyz[1]), in.number(xyz[2]));
            }
        // Matches within the longer header "Gaussian IR and VCD Data: (8 per line)". The call
        // consumes the group lines, so the loop resumes at the line after them.
        if (line.find("VCD Data:") != std::string::npos)
            read_vibrations(in, set, c, modes);
        if (line.find("NMR Data:") != std::string::npos)
            for (int i = 0; i < natom && !in.failed(); ++i) {
                const std::vector<std::string> s = in.tokens(1, "a shielding line");
                if (!in.failed())
                    set.set_conformer_nmrShift(c, i, in.number(s[0]));
            }
    }
    return !in.failed();
}
}  // namespace

void Finfo::write_gaussjob(std::string file, gControl* set)
{
    if (!set)
        return;
    const int natom = set->get_natom();
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "Job_Name: " << set->get_job_name() << "\n";
    out << "Gauss_Job: " << set->get_gauss_job_file() << "\n";
    out << "Number_Atoms: " << natom << "\n";
    out << "Atom_Data: atom_symbol type, atomic_number coords\n";
    for (int i = 0; i < natom; ++i)
        out << text_field(set->get_atom_name(i), 3) << text_field(std::to_string(set->get_atom_type(i)), 4)
            << text_field(std::to_string(set->get_atomnum(i)), 4) << field(set->get_atom_x(i), 10)
            << field(set->get_atom_y(i), 10) << field(set->get_atom_z(i), 10) << "\n";
    // The bond lines are gathered apart because their count must be written before them.
    std::string bonds;
    int nbond = 0;
    for (int i = 0; i < natom; ++i)
        for (int k = 0; k < gControl::SLOTS; ++k) {
            int first = 0, second = 0, order = 0;
            set->get_bond_information(i, k, &first, &second, &order);
            // A second of -1 marks a slot to pass over. Requiring second > first writes a bond
            // once even when both of its atoms report it.
            if (second != -1 && second > first) {
                ++nbond;
                bonds += text_field(std::to_string(first), 5) + text_field(std::to_string(second), 5) +
                         text_field(std::to_string(order), 5) + "\n";
            }
        }
    out << "Number_Bonds: " << nbond << "\n";
    out << "Bond_Data: first_atom  second_atom  bond_order\n" << bonds;
    const int nconformer = set->get_nconformer();
    out << "Number_Conformers: " << nconformer << "\n";
    if (nconformer > 0) {
        out << "Gaussian_Method: " << set->get_qm_method() << "\n";
        out << "Gaussian_BasisSet: " << set->get_qm_basis() << "\n";
    }
    // Energies keep four decimals, as the coordinates do, once there are atoms.
    auto energy = [natom](double e) { return natom > 0 ? fixed4(e) : general(e); };
    const int modes = 3 * natom - 6;
    for (int c = 0; c < nconformer; ++c) {
        out << "Conformer_Number: " << c + 1 << "\n";
        out << "CheckPt: " << set->get_conformer_checkpoint(c) << "\n";
        out << "MM_energy: " << energy(set->get_conformer_mm_energy(c)) << "\n";
        out << "QM_energy: " << energy(set->get_conformer_qm_energy(c)) << "\n";
        out << "Conformer_Coordinates\n";
        for (int i = 0; i < natom; ++i)
            out << field(set->get_conformer_xcoord(c, i), 10) << field(set->get_conformer_ycoord(c, i), 10)
                << field(set->get_conformer_zcoord(c, i), 10) << "\n";
        out << "Gaussian IR and VCD Data: (8 per line)\n";
        for (int first = 0; first < modes; first += PER_LINE) {
            const int last = std::min(first + PER_LINE, modes);
            // A last row of 5 to 7 values gets one blank less after its label: 9 atoms have 21
            // modes in rows of 8, 8 and 5. The reader splits lines into tokens and checks no label
            // width.
            const bool short_last = last - first >= 5 && last - first < PER_LINE;
            out << "Freq:     ";
            for (int k = first; k < last; ++k)
                out << field(set->get_conformer_frequency(c, k), 10);
            out << "\nIr_inten: ";
            for (int k = first; k < last; ++k)
                out << field(set->get_conformer_ir_intensity(c, k), 10);
            out << (short_last ? "\nRot_str: " : "\nRot_str:  ");
            for (int k = first; k < last; ++k)
                out << field(set->get_conformer_rot_strength(c, k), 10);
            out << "\n";
        }
        out << "NMR Data:\n";
        for (int i = 0; i < natom; ++i)
            out << field(set->get_conformer_nmrShift(c, i), 10) << "\n";
    }
    save_text(file, out.str(), false);
}

void Finfo::read_gaussjob(std::string file, gControl* set)
{
    // A null set or a file that cannot be loaded ends the call here with no message from this
    // function.
    std::vector<std::string> lines;
    if (!set || !read_all_lines(file, lines))
        return;
    ControlReader reader(std::move(lines));
    // The shared set and the molecule change only when the whole file reads.
    gControl fresh(*set);
    fresh.init();
    if (!read_control(reader, fresh)) {
        message_box(MSG_WARNING, BOX_TITLE,
                    "The batch control file " + file + " cannot be read (" + reader.reason() +
                        "). Nothing was changed.");
        return;
    }
    *set = fresh;
    // Must follow the assignment, so that it works on the newly read data.
    set->read_structure(0);
}
