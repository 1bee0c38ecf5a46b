#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/messages.h"

#include <QFile>
#include <algorithm>
#include <fstream>
#include <string_view>

// Each format marks its structures differently; the tables below follow the
// files written by the programs that make them. Words are runs of characters
// without white space, as a text stream reads them.

namespace {
using LineTest = bool (*)(const std::string&);

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Word n (from 0) of a line, "" when the line has fewer words. Files of
// quantum-chemistry runs are long, so this neither copies nor allocates.
std::string_view word(std::string_view line, int n)
{
    std::size_t p = 0;
    for (int k = 0;; ++k) {
        while (p < line.size() && is_blank(line[p]))
            ++p;
        std::size_t start = p;
        while (p < line.size() && !is_blank(line[p]))
            ++p;
        if (k == n || start == p)
            return line.substr(start, p - start);
    }
}

bool first_word_is(const std::string& line, const char* w)
{
    return word(line, 0) == w;
}

bool first_two_are(const std::string& line, const char* a, const char* b)
{
    return word(line, 0) == a && word(line, 1) == b;
}

bool contains(const std::string& line, const char* text)
{
    return line.find(text) != std::string::npos;
}

// A frame of an XYZ or Tinker file begins with a line whose first word reads
// as its atom count.
bool frame_count(const std::string& line, int& k)
{
    return token_int(std::string(word(line, 0)), k) && k > 0;
}

void skip_lines(std::istream& in, int k)
{
    std::string line;
    for (int i = 0; i < k && my_getline(in, line); ++i) {
    }
}

// Calls visit(count line, title) for every frame; an XYZ frame has a title
// line after its count line, a Tinker frame has none.
template <class Visit>
void each_frame(std::istream& in, bool titled, Visit visit)
{
    std::string line;
    std::string title;
    int k = 0;
    while (my_getline(in, line)) {
        if (!frame_count(line, k))
            continue;
        title.clear();
        if (titled)
            my_getline(in, title);
        visit(line, title);
        skip_lines(in, k);
    }
}

int count_lines(std::istream& in, LineTest test)
{
    int count = 0;
    std::string line;
    while (my_getline(in, line)) {
        if (test(line))
            ++count;
    }
    return count;
}

bool qvx_start(const std::string& l) { return first_word_is(l, "{QVX"); }
bool sdf_end(const std::string& l) { return first_word_is(l, "$$$$"); }
bool pdb_end(const std::string& l) { return first_word_is(l, "END") || first_word_is(l, "ENDMOL"); }
bool mol2_start(const std::string& l) { return first_word_is(l, "@<TRIPOS>MOLECULE"); }
bool any_line(const std::string&) { return true; }
bool aux_start(const std::string& l) { return contains(l, "Input data"); }
bool standard_orientation(const std::string& l) { return first_two_are(l, "Standard", "orientation:"); }
bool input_orientation(const std::string& l) { return first_two_are(l, "Input", "orientation:"); }
bool turbomole_cycle(const std::string& l) { return contains(l, "cycle"); }
bool dump_step(const std::string& l) { return word(l, 1) == "TIMESTEP"; }
bool mopac_geometry(const std::string& l) { return contains(l, "CARTESIAN COORDINATES"); }
bool mopac_geometry_words(const std::string& l) { return first_two_are(l, "CARTESIAN", "COORDINATES"); }
bool cif_block(const std::string& l) { return !l.empty() && l[0] == 'd' && !contains(l, "data_global"); }
bool adf_geometry(const std::string& l) { return first_two_are(l, "Coordinates", "(Cartesian)"); }

void rewind(std::istream& in)
{
    in.clear();
    in.seekg(0);
}

int count_structures(std::istream& in, int code)
{
    int count = 0;
    switch (code) {
    case 1: return count_lines(in, qvx_start);
    case 2: return count_lines(in, sdf_end);
    case 3:
    case 25:
        each_frame(in, code == 3, [&](const std::string&, const std::string&) { ++count; });
        return count;
    case 4: return count_lines(in, pdb_end);
    case 5: return count_lines(in, mol2_start);
    case 6: return count_lines(in, any_line);
    case 13: return count_lines(in, aux_start);
    case 15:
        count = count_lines(in, standard_orientation);
        if (count == 0) {
            rewind(in);
            count = count_lines(in, input_orientation);
        }
        return count;
    case 21: return count_lines(in, turbomole_cycle);
    case 28: return count_lines(in, dump_step);
    case 30: return count_lines(in, mopac_geometry);
    case 33: return count_lines(in, cif_block);
    case 38: return count_lines(in, adf_geometry);
    default: return 0;
    }
}

// Unnamed structures are called "Struct_" and a counter that grows only when
// it is used.
class Numbering {
public:
    explicit Numbering(int first) : next(first) {}
    QString name() { return "Struct_" + QString::number(next++); }

private:
    int next;
};

QString text_of(const std::string& s) { return QString::fromStdString(s); }

QString from_char(const std::string& line, std::size_t position)
{
    return line.size() > position ? text_of(line.substr(position)) : QString();
}

QString after_first(const std::string& line, const char* characters)
{
    std::size_t p = line.find_first_of(characters);
    return p == std::string::npos ? QString() : text_of(line.substr(p + 1));
}

// One "Struct_" name per line that passes the test.
void number_lines(std::istream& in, LineTest test, int first, QStringList& names)
{
    Numbering numbering(first);
    std::string line;
    while (my_getline(in, line)) {
        if (test(line))
            names << numbering.name();
    }
}

// The name of an SD record is its first line longer than one character, or
// the line after a "<NAME>" data item; "$$$$" ends the record.
void sdf_names(std::istream& in, const QString& modelTitle, QStringList& names)
{
    Numbering numbering(0);
    std::string line;
    QString name;
    bool hadLongLine = false;
    bool nameFollows = false;
    while (my_getline(in, line)) {
        if (contains(line, "$$$$")) {
            if (name.isEmpty())
                name = hadLongLine ? modelTitle : numbering.name();
            names << name;
            name.clear();
            hadLongLine = false;
            nameFollows = false;
            continue;
        }
        if (nameFollows)
            name = text_of(line);
        else if (!hadLongLine && line.size() > 1)
            name = text_of(line);
        nameFollows = contains(line, "<NAME>");
        if (line.size() > 1)
            hadLongLine = true;
    }
}

// A MOPAC auxiliary file names its jobs in TITLE lines; a title of two
// characters or fewer stands for one continued on the next line.
void aux_names(std::istream& in, QStringList& names)
{
    std::string line;
    while (my_getline(in, line)) {
        if (!contains(line, "TITLE"))
            continue;
        QString name = after_first(line, "=");
        if (name.size() <= 2) {
            name.clear();
            if (my_getline(in, line))
                name = after_first(line, "=");
        }
        names << name;
    }
}

// A Mol2 molecule is named by the line after its MOLECULE record.
void mol2_names(std::istream& in, QStringList& names)
{
    Numbering numbering(0);
    std::string line;
    while (my_getline(in, line)) {
        if (!mol2_start(line))
            continue;
        std::string title;
        my_getline(in, title);
        names << (title.size() > 1 ? text_of(title) : numbering.name());
    }
}

void list_names(std::istream& in, int code, const QString& modelTitle, QStringList& names)
{
    std::string line;
    Numbering numbering(0);
    switch (code) {
    case 1:
        while (my_getline(in, line)) {
            if (qvx_start(line))
                names << from_char(line, 4);
        }
        break;
    case 2: sdf_names(in, modelTitle, names); break;
    case 3:
        each_frame(in, true, [&](const std::string&, const std::string& title) {
            names << (title.size() >= 2 ? text_of(title) : numbering.name());
        });
        break;
    case 4:
        while (my_getline(in, line)) {
            if (first_word_is(line, "HEADER"))
                names << from_char(line, 9);
        }
        break;
    case 5: mol2_names(in, names); break;
    case 6:
        while (my_getline(in, line)) {
            if (line.find_first_of(" \t") != std::string::npos)
                names << after_first(line, " \t");
        }
        break;
    case 13: aux_names(in, names); break;
    case 15: {
        int before = names.size();
        number_lines(in, standard_orientation, 0, names);
        if (names.size() == before) {
            rewind(in);
            number_lines(in, input_orientation, 0, names);
        }
        break;
    }
    case 21: number_lines(in, turbomole_cycle, 1, names); break;
    case 25:
        each_frame(in, false, [&](const std::string& countLine, const std::string&) {
            std::string_view second = word(countLine, 1);
            names << (second.empty() ? numbering.name() : text_of(std::string(second)));
        });
        break;
    case 28: number_lines(in, dump_step, 0, names); break;
    case 30: number_lines(in, mopac_geometry_words, 0, names); break;
    case 33:
        while (my_getline(in, line)) {
            if (cif_block(line))
                names << text_of(line);
        }
        break;
    case 38: number_lines(in, adf_geometry, 0, names); break;
    default: break;
    }
}
}  // namespace

void Finfo::check_numstr()
{
    // A pipe or a device is not opened to count: the read refuses it.
    const std::string path = QFile::encodeName(full_read_name).toStdString();
    if (!input_file_problem(path).empty()) {
        numstr = 0;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    numstr = in ? std::max(count_structures(in, input_file_type), 0) : 0;
}

void Finfo::list_strnames(QStringList& names)
{
    if (!input_file_problem(QFile::encodeName(full_read_name).toStdString()).empty())
        return;
    std::ifstream in(QFile::encodeName(full_read_name).toStdString(), std::ios::binary);
    if (!in) {
        message_note("Cannot open " + full_read_name.toStdString() + " to list its structures");
        return;
    }
    QString modelTitle = atom ? QString::fromStdString(atom->get_struct_title()) : QString();
    list_names(in, input_file_type, modelTitle, names);
}

int Finfo::SelectStr()
{
    QStringList names;
    list_strnames(names);
    ListChoiceRequest request{"Select Structure", {}};
    for (const QString& name : names)
        request.names.push_back(name.toStdString());
    return list_choice(request);
}
