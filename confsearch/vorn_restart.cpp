// The restart file: the search's names, settings, lists, counters and
// per-conformer tables as positional text lines. Reading checks the whole
// file against the tables before any member changes.

#include "confsearch/vorn.h"

#include "confsearch/work_names.h"
#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "model/messages.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <locale>
#include <sstream>

namespace {

// Longest list a restart file may ask for; more is a damaged file.
constexpr int kMaxList = 100000;
// Shared by the writer and the reader of the compare rows; both step through the table by this
// number.
constexpr int kRowEntries = 20;

// A typed pointer to one member of a Vorn. The kind must match the member's real type, since the
// casts rely on it, and the pointer is good only while that Vorn lives.
struct Field {
    char kind;  // 'i' int, 'b' bool, 'd' double
    void* p;
};

// The lines of a file and a cursor over them; every read checks its values.
class LineReader {
public:
    // Takes in the whole stream at once, so later reads work on memory and can fail only by
    // running out of lines or by their content.
    explicit LineReader(std::istream& in)
    {
        std::string line;
        while (my_getline(in, line))
            lines.push_back(line);
    }
    // Returns false at the end of the file and then leaves the line as it was.
    bool next(std::string& line)
    {
        if (at >= lines.size())
            return false;
        line = lines[at++];
        return true;
    }
    bool words(std::vector<std::string>& w)
    {
        std::string line;
        if (!next(line))
            return false;
        w = white_words(line);
        return true;
    }
    // Exactly the leading `count` integers of the next line, each within [low, high].
    bool ints(std::vector<int>& values, size_t count, int low, int high)
    {
        std::vector<std::string> w;
        // Too few words refuse the line; words beyond the count are ignored.
        if (!words(w) || w.size() < count)
            return false;
        values.resize(count);
        for (size_t k = 0; k < count; ++k) {
            // The conversion is tested first, so the range check sees a value that was really
            // read.
            if (!leading_int(w[k], values[k]) || values[k] < low || values[k] > high)
                return false;
        }
        return true;
    }

private:
    std::vector<std::string> lines;
    size_t at = 0;
};

// Reads the values present on a line into the fields; missing values leave
// their fields as they are, a value that is no number refuses the line.
bool read_fields(LineReader& in, const std::vector<Field>& fields)
{
    std::vector<std::string> w;
    if (!in.words(w))
        return false;
    // Stops at the shorter of the two lists: four values on a line of six fields set the first
    // four. Fields set before a bad value keep their new contents, which is why read_restart works
    // on a copy.
    for (size_t k = 0; k < fields.size() && k < w.size(); ++k) {
        const Field& f = fields[k];
        if (f.kind == 'd') {
            if (!leading_double(w[k], *static_cast<double*>(f.p)))
                return false;
            continue;
        }
        int v = 0;
        if (!leading_int(w[k], v))
            return false;
        if (f.kind == 'b')
            *static_cast<bool*>(f.p) = v != 0;
        else
            *static_cast<int*>(f.p) = v;
    }
    return true;
}

// Counterpart of read_fields: the same field order, one blank between values, and bools as 1 or 0.
void write_fields(std::ostream& out, const std::vector<Field>& fields)
{
    for (size_t k = 0; k < fields.size(); ++k) {
        const Field& f = fields[k];
        out << (k ? " " : "");
        if (f.kind == 'd')
            out << *static_cast<double*>(f.p);
        else if (f.kind == 'b')
            out << (*static_cast<bool*>(f.p) ? 1 : 0);
        else
            out << *static_cast<int*>(f.p);
    }
    out << '\n';
}

}  // namespace

// The numeric lines of fixed layout, by their line number in the file.
static std::vector<Field> restart_line(Vorn& v, int line)
{
    switch (line) {
    case 6:
        return {{'i', &v.restart_opt3}, {'i', &v.restart_opt4}, {'i', &v.restart_opt5},
                {'i', &v.search_method}, {'i', &v.restart_opt6}, {'i', &v.restart_opt7}};
    case 7:
        return {{'i', &v.restart_opt8}, {'i', &v.restart_opt9}, {'i', &v.restart_opt1},
                {'b', &v.check_chirality}, {'i', &v.restart_opt10}, {'i', &v.restart_opt2}};
    case 8:
        return {{'i', &v.restart_opt11}, {'i', &v.emin_found}, {'i', &v.dup_found}, {'i', &v.min_minim},
                {'i', &v.max_minim}};
    case 9:
        return {{'i', &v.vorn_comp}, {'i', &v.ncompare}};
    case 11:
        return {{'i', &v.restart_opt12}, {'i', &v.restart_opt13}, {'i', &v.compare_again}, {'i', &v.restart_opt14}};
    case 12:
        return {{'b', &v.qpmr}, {'b', &v.qdist}, {'b', &v.qang}, {'b', &v.qdihed}};
    case 19:
        return {{'d', &v.ewindow}, {'d', &v.boltzmann_temp}, {'d', &v.restart_val1}, {'d', &v.restart_val2}};
    case 20:
        return {{'d', &v.bad15_dist}, {'d', &v.ewindow2}, {'d', &v.ecut}, {'d', &v.rms_cut}};
    case 25:
        return {{'i', &v.restart_opt15}, {'i', &v.move_count}, {'i', &v.nbonds_searched}, {'i', &v.move_type},
                {'i', &v.hybrid_changed}};
    case 26:
        return {{'i', &v.nminim}, {'i', &v.nfound}, {'i', &v.nsf_low_saved}, {'i', &v.nsf_low},
                {'i', &v.nduplicate}};
    case 27:
        return {{'i', &v.max_ndup}, {'i', &v.nconf}, {'i', &v.last_dup}, {'i', &v.last_found}, {'i', &v.search_done}};
    case 28:
        return {{'d', &v.energy_mark}, {'d', &v.emin}, {'d', &v.ecurrent}, {'d', &v.restart_val3}};
    // An unknown number gives no fields; written, that would be a blank line.
    default:
        return {};
    }
}

// Used for the copying alone. A line added to restart_line has to be listed here too, or its
// values would be parsed into the staged copy and not reach the search.
static const int kFixedLines[] = {6, 7, 8, 9, 11, 12, 19, 20, 25, 26, 27, 28};

// Used twice by read_restart: to fill the staged copy with the current state, and to bring the
// checked result back. A member that is stored in the file has to be copied here or reading it has
// no effect.
void Vorn::copy_restart_state(Vorn& from, Vorn& to)
{
    for (int line : kFixedLines) {
        // Both lists come from the same line number, so entry k has the same kind and meaning in
        // each.
        const std::vector<Field> a = restart_line(from, line), b = restart_line(to, line);
        for (size_t k = 0; k < a.size(); ++k) {
            if (a[k].kind == 'd')
                *static_cast<double*>(b[k].p) = *static_cast<double*>(a[k].p);
            else if (a[k].kind == 'b')
                *static_cast<bool*>(b[k].p) = *static_cast<bool*>(a[k].p);
            else
                *static_cast<int*>(b[k].p) = *static_cast<int*>(a[k].p);
        }
    }
    to.job_name = from.job_name;
    to.input_file = from.input_file;
    to.out_file1 = from.out_file1;
    to.out_file2 = from.out_file2;
    to.extra_file = from.extra_file;
    to.tmp_file = from.tmp_file;
    to.rms_file = from.rms_file;
    to.pkm_file = from.pkm_file;
    to.rst_file = from.rst_file;
    to.compare_atoms = from.compare_atoms;
    to.pmr_queries = from.pmr_queries;
    to.dist_queries = from.dist_queries;
    to.ang_queries = from.ang_queries;
    to.dihed_queries = from.dihed_queries;
    to.search_rings = from.search_rings;
    to.ring_torsions = from.ring_torsions;
    // The closure tables are copied for all ring slots, used or not.
    for (int r = 0; r < MAX_RINGS; ++r) {
        to.ring_res[r] = from.ring_res[r];
        to.closure_dist[r] = from.closure_dist[r];
        to.closure_angle[r] = from.closure_angle[r];
        to.closure_angle2[r] = from.closure_angle2[r];
        for (int k = 0; k < 4; ++k)
            to.closure_torsion[r][k] = from.closure_torsion[r][k];
    }
    to.search_bonds = from.search_bonds;
    to.conf_nfound = from.conf_nfound;
    to.conf_energy = from.conf_energy;
    to.restart_table1 = from.restart_table1;
    to.restart_table2 = from.restart_table2;
}

// The order of the output is the file format; parse in read_restart takes the lines in exactly
// this order. Names that are still empty are filled in on the way and stay set in the object.
void Vorn::write_restart(std::string file)
{
    // One missing name is enough to derive the whole set from the file name. Without an ending,
    // run1 gives run1.inp, run1.sdf, run11.sdf and run12.sdf.
    if (job_file.empty() || input_file.empty()) {
        const auto dot = name_dot(file);
        if (dot == std::string::npos) {
            job_file = file + ".inp";
            job_name = file;
            input_file = file + ".sdf";
            out_file1 = file + "1.sdf";
            out_file2 = file + "2.sdf";
        } else {
            job_file = file;
            job_name = file.substr(0, dot);
            // The same string is edited in place three times. For mol.inp the four characters .inp
            // become .sdf; then the tail from the dot's position on is replaced, giving mol1.sdf
            // and finally mol2.sdf. The later calls take five characters because the tail has
            // grown by the digit.
            std::string path = file;
            input_file = path.replace(dot, 4, ".sdf");
            out_file1 = path.replace(dot, 5, "1.sdf");
            out_file2 = path.replace(dot, 5, "2.sdf");
        }
    }
    std::ostringstream out;
    // Numbers must not depend on the user's locale, or a decimal comma could end up in the file.
    out.imbue(std::locale::classic());
    out << job_name << '\n' << input_file << '\n' << out_file1 << '\n' << out_file2 << '\n'
        << (extra_file.empty() ? "none" : extra_file) << '\n';
    for (int line : {6, 7, 8, 9})
        write_fields(out, restart_line(*this, line));
    // Rows of 20 entries; positions beyond the 50 of the table are written as -1.
    for (int i = 0; i < ncompare; i += kRowEntries) {
        // With 45 atoms the rows start at 0, 20 and 40; the last one covers positions 40 to 59, of
        // which 50 to 59 are filled with -1.
        for (int k = i; k < i + kRowEntries; ++k)
            out << (k > i ? " " : "") << (k < MAX_COMPARE ? compare_atoms[k] : -1);
        out << '\n';
    }
    for (int line : {11, 12})
        write_fields(out, restart_line(*this, line));
    // The four counts come ahead of the lists and in the order of the lists, since the reader
    // sizes its vectors from them.
    out << pmr_queries.size() << ' ' << dist_queries.size() << ' ' << ang_queries.size() << ' '
        << dihed_queries.size() << '\n';
    for (const PAIR& p : pmr_queries)
        out << p.a << ' ' << p.b << '\n';
    for (const PAIR& p : dist_queries)
        out << p.a << ' ' << p.b << '\n';
    for (const TRIPLE& t : ang_queries)
        out << t.a << ' ' << t.b << ' ' << t.c << '\n';
    for (const QUAD& q : dihed_queries)
        out << q.a << ' ' << q.b << ' ' << q.c << ' ' << q.d << '\n';
    const int nrings = std::min(static_cast<int>(search_rings.size()), MAX_RINGS);
    out << nrings;
    // The sizes of all ring slots are written, with 0 for unused ones, so the line has a fixed
    // length. The reader asks for five numbers here, so MAX_RINGS cannot be changed on its own.
    for (int r = 0; r < MAX_RINGS; ++r)
        out << ' ' << (r < nrings ? search_rings[r].size() : 0);
    out << '\n';
    for (int r = 0; r < nrings; ++r) {
        for (int a : search_rings[r])
            out << a << '\n';
        // One line of five integers, the ring_res entry and the four closure torsion atoms,
        // followed by one line of three decimals; the reader takes them as two separate field
        // lines.
        out << ring_res[r];
        for (int k = 0; k < 4; ++k)
            out << ' ' << closure_torsion[r][k];
        out << '\n' << closure_dist[r] << ' ' << closure_angle[r] << ' ' << closure_angle2[r] << '\n';
        out << ring_torsions[r].size() << '\n';
        for (const QUAD& q : ring_torsions[r])
            out << q.a << ' ' << q.b << ' ' << q.c << ' ' << q.d << '\n';
    }
    out << search_bonds.size() << '\n';
    for (const TRIPLE& b : search_bonds)
        out << b.a << ' ' << b.b << ' ' << b.c << '\n';
    for (int line : {19, 20})
        write_fields(out, restart_line(*this, line));

    // Must happen before the next output line, which stores these names. An empty tmp_file causes
    // all four names to be set anew from the same base.
    if (tmp_file.empty()) {
        const std::string base = input_file.empty() ? job_file : input_file;
        tmp_file = with_ending(base, ".tmp");
        rms_file = with_ending(base, ".rms");
        pkm_file = with_ending(base, ".pkm");
        rst_file = with_ending(base, ".rst");
    }
    out << tmp_file << '\n' << rms_file << '\n' << pkm_file << '\n' << rst_file << '\n';
    for (int line : {25, 26, 27, 28})
        write_fields(out, restart_line(*this, line));
    // The limit keeps the index inside the per-conformer tables.
    for (int i = 0; i < std::min(nfound, MAX_CONF); ++i)
        out << conf_nfound[i] << ' ' << conf_energy[i] << ' ' << restart_table1[i] << ' ' << restart_table2[i]
            << '\n';
    // When the restart text cannot be saved, no structure file is written either.
    if (!save_text(file, out.str(), false))
        return;

    // The structure goes beside the restart file; the job file and the
    // user's conformer file keep their contents.
    if (finfo) {
        std::string sdf = with_ending(file, ".sdf");
        // A restart file that itself ends in .sdf would be overwritten by the structure; run.sdf
        // therefore gets run.sdf.sdf beside it.
        if (sdf == file)
            sdf += ".sdf";
        // Turns appending off so that the structure replaces an older file of that name.
        finfo->set_append(false);
        finfo->write_sdf(sdf);
    }
}

// Returns 1 when the file was taken over and 0 after a message to the user; on 0 the search state
// is as it was before the call.
int Vorn::read_restart(std::string file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        message_box(MSG_INFORMATION, "Open Job File", "Unable to open Conformer Search Job File");
        return 0;
    }
    LineReader in(stream);
    // Everything goes into a copy first; the members change only when the
    // whole file was read and checked.
    std::unique_ptr<Vorn> staged(new Vorn(atom, compute, minimwindow, false));
    Vorn& s = *staged;
    // Starts from the current state because read_fields leaves values that are absent from a line
    // alone; those keep the present setting.
    copy_restart_state(*this, s);

    // Reads into the staged copy in the order used by write_restart and gives up at the first line
    // that does not fit.
    auto parse = [&]() {
        for (std::string* name : {&s.job_name, &s.input_file, &s.out_file1, &s.out_file2, &s.extra_file}) {
            if (!in.next(*name))
                return false;
        }
        for (int line : {6, 7, 8, 9}) {
            if (!read_fields(in, restart_line(s, line)))
                return false;
        }
        // Checked before the rows are read, since this value sets how many rows are expected.
        if (s.ncompare < 0 || s.ncompare > MAX_COMPARE)
            return false;
        for (int i = 0; i < s.ncompare; i += kRowEntries) {
            std::vector<std::string> w;
            if (!in.words(w))
                return false;
            for (size_t k = 0; k < w.size() && k < kRowEntries; ++k) {
                int atom_index = 0;
                // -1 is accepted because the writer uses it as filler; anything lower refuses the
                // file.
                if (!leading_int(w[k], atom_index) || atom_index < -1)
                    return false;
                // The last row can reach past the table: its entries from position 50 on are still
                // checked as numbers but not stored.
                if (i + static_cast<int>(k) < MAX_COMPARE)
                    s.compare_atoms[i + k] = atom_index;
            }
        }
        for (int line : {11, 12}) {
            if (!read_fields(in, restart_line(s, line)))
                return false;
        }
        std::vector<int> counts, v;
        // The range check comes before the resizing, so a damaged count cannot ask for a huge
        // list.
        if (!in.ints(counts, 4, 0, kMaxList))
            return false;
        s.pmr_queries.resize(counts[0]);
        s.dist_queries.resize(counts[1]);
        s.ang_queries.resize(counts[2]);
        s.dihed_queries.resize(counts[3]);
        for (PAIR& p : s.pmr_queries) {
            if (!in.ints(v, 2, 0, kMaxList))
                return false;
            p = {v[0], v[1]};
        }
        for (PAIR& p : s.dist_queries) {
            if (!in.ints(v, 2, 0, kMaxList))
                return false;
            p = {v[0], v[1]};
        }
        for (TRIPLE& t : s.ang_queries) {
            if (!in.ints(v, 3, 0, kMaxList))
                return false;
            t = {v[0], v[1], v[2]};
        }
        for (QUAD& q : s.dihed_queries) {
            if (!in.ints(v, 4, 0, kMaxList))
                return false;
            q = {v[0], v[1], v[2], v[3]};
        }
        std::vector<int> rings;
        // The first number is the ring count and the others are the ring sizes. The count is
        // looked at only after the line was read, and it limits the slots used below.
        if (!in.ints(rings, 5, 0, kMaxList) || rings[0] > MAX_RINGS)
            return false;
        s.search_rings.resize(rings[0]);
        for (int r = 0; r < MAX_RINGS; ++r) {
            // A slot beyond the ring count must have size 0; a line such as 1 6 5 0 0 contradicts
            // itself and is refused.
            if (r >= rings[0] && rings[r + 1] != 0)
                return false;
        }
        for (int r = 0; r < rings[0]; ++r) {
            s.search_rings[r].resize(rings[r + 1]);
            for (int& a : s.search_rings[r]) {
                if (!in.ints(v, 1, 0, kMaxList))
                    return false;
                a = v[0];
            }
            // Preset with the current values so that numbers absent from the line keep them, as
            // with the other field lines.
            int closure[5] = {s.ring_res[r], s.closure_torsion[r][0], s.closure_torsion[r][1],
                              s.closure_torsion[r][2], s.closure_torsion[r][3]};
            if (!read_fields(in, {{'i', &closure[0]}, {'i', &closure[1]}, {'i', &closure[2]}, {'i', &closure[3]},
                                  {'i', &closure[4]}})
                || !read_fields(in, {{'d', &s.closure_dist[r]}, {'d', &s.closure_angle[r]},
                                     {'d', &s.closure_angle2[r]}}))
                return false;
            s.ring_res[r] = closure[0];
            for (int k = 0; k < 4; ++k)
                s.closure_torsion[r][k] = closure[k + 1];
            if (!in.ints(v, 1, 0, kMaxList))
                return false;
            for (int t = v[0]; t > 0; --t) {
                if (!in.ints(v, 4, 0, kMaxList))
                    return false;
                s.ring_torsions[r].push_back({v[0], v[1], v[2], v[3]});
            }
        }
        if (!in.ints(v, 1, 0, kMaxList))
            return false;
        for (int b = v[0]; b > 0; --b) {
            // The third value is the turning step in degrees that mvbond divides into 360: 120
            // gives three positions, 0 gives no turn. The limit of ints covers all columns alike,
            // so the tighter one for the step is tested separately.
            if (!in.ints(v, 3, 0, kMaxList) || v[2] > 360)
                return false;
            s.search_bonds.push_back({v[0], v[1], v[2]});
        }
        for (int line : {19, 20}) {
            if (!read_fields(in, restart_line(s, line)))
                return false;
        }
        for (std::string* name : {&s.tmp_file, &s.rms_file, &s.pkm_file, &s.rst_file}) {
            if (!in.next(*name))
                return false;
        }
        for (int line : {25, 26, 27, 28}) {
            if (!read_fields(in, restart_line(s, line)))
                return false;
        }
        // Counters that index the per-conformer tables.
        for (int c : {s.nfound, s.nconf, s.nsf_low, s.nsf_low_saved}) {
            // Counts and one-based numbers may equal MAX_CONF, unlike a zero-based index.
            if (c < 0 || c > MAX_CONF)
                return false;
        }
        // last_dup is checked as a zero-based index that may also be -1, so it has to stay below
        // MAX_CONF.
        if (s.last_dup < -1 || s.last_dup >= MAX_CONF)
            return false;
        // nfound was limited above, so the index stays within the tables. Entries from nfound on
        // keep the values copied at the start.
        for (int i = 0; i < s.nfound; ++i) {
            if (!read_fields(in, {{'i', &s.conf_nfound[i]}, {'d', &s.conf_energy[i]}, {'d', &s.restart_table1[i]},
                                  {'d', &s.restart_table2[i]}}))
                return false;
        }
        return true;
    };
    // The staged copy is simply dropped on failure; nothing of it has reached the members.
    if (!parse()) {
        message_box(MSG_INFORMATION, "Open Job File",
                    "The Conformer Search restart file " + file + " is damaged or incomplete and was not read");
        return 0;
    }
    // The one place where the search takes over the file's contents, after the whole file has
    // passed the checks.
    copy_restart_state(s, *this);
    return 1;
}
