/*
 * Reads Gaussian reaction paths from the text output of an IRC run and from a formatted checkpoint
 * file. Both readers fill a local ReactionPath and call take only after the last check; a refusal
 * shows a message and returns false. read_irc goes through the file three times, because the row
 * count and coordinate mode found first decide how the later passes read. read_fchk_irc goes
 * through it twice, first for the counts and the current geometry, then for the path arrays sized
 * by those counts, and finally sorts the points.
 */
#include "spectra/reaction_path.h"

#include "io/my_getline.h"
#include "io/token_numbers.h"
#include "model/elements.h"
#include "model/messages.h"
#include "model/zmatrix.h"

#include <QCoreApplication>
#include <algorithm>
#include <fstream>
#include <locale>
#include <numeric>
#include <sstream>

namespace {
bool refuse(const char* text)
{
    message_box(MSG_INFORMATION, "Read IRC", QCoreApplication::translate("ReactionPath", text).toStdString(), MSG_OK);
    return false;
}

// Takes a text that already has its numbers filled in and shows it as it stands, without the
// translation lookup that refuse does.
bool refuse_with(const QString& text)
{
    message_box(MSG_INFORMATION, "Read IRC", text.toStdString(), MSG_OK);
    return false;
}

bool starts(const std::vector<std::string>& w, const char* a, const char* b)
{
    return w.size() >= 2 && w[0] == a && w[1] == b;
}

// Stops quietly when the input ends, so a caller notices a short file only through its own next
// read.
void skip(std::istream& in, int lines)
{
    std::string line;
    for (int i = 0; i < lines && my_getline(in, line); ++i) {
    }
}

// A dummy atom of a z-matrix: "X", perhaps numbered ("X1").
bool is_dummy(const std::string& label)
{
    // Cutting at the first digit turns "X1" into "X", while "Xe" stays whole and is therefore not
    // taken for a dummy. A label without digits is compared in full.
    std::size_t end = label.find_first_of("0123456789");
    const std::string letters = label.substr(0, end);
    return letters == "X" || letters == "x";
}

// A z-matrix row read as word, integer, word, integer, ... the way a stream
// reads them: the number of items read before the first that does not read.
int zmatrix_items(const std::string& line, int refs[3])
{
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    int items = 0;
    // "C 1 B1 2 A1" gives 5 items and the references 1 and 2; a full row such as "H 1 B1 2 A1 3 D1
    // 0" gives 8. The fourth integer is counted but not stored, as refs has room for three.
    for (int k = 0; k < 4; ++k) {
        std::string word;
        if (!(in >> word))
            return items;
        ++items;
        int ref = 0;
        if (!(in >> ref))
            return items;
        ++items;
        if (k < 3)
            refs[k] = ref;
    }
    return items;
}

bool numbers(const std::vector<std::string>& w, std::size_t first, std::size_t count, double* out)
{
    // Testing the length first keeps short rows from being indexed past their end. On failure, out
    // may already be partly written.
    if (w.size() < first + count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!leading_double(w[first + i], out[i]))
            return false;
    }
    return true;
}
}  // namespace

bool ReactionPath::read_irc(const std::string& path)
{
    ReactionPath read(atom);
    std::ifstream in(path);
    if (!in)
        return refuse("Error opening Gaussian IRC File.");
    std::string line;
    std::vector<std::string> w;

    // Pass 1: the rows of the input geometry.
    read.zmatrix_mode = 1;
    int heading = 0;
    while (heading == 0 && my_getline(in, line)) {
        w = white_words(line);
        if (starts(w, "Symbolic", "Z-matrix:")) {
            heading = 1;
            skip(in, 1);
        } else if (starts(w, "Z-Matrix", "taken")) {
            heading = 2;
            skip(in, 2);
        } else if (starts(w, "Standard", "orientation")) {
            heading = 3;
            read.zmatrix_mode = 0;
        }
    }
    if (heading == 0)
        return refuse("Could not find number of points in IRC file.");
    int rows = 0;
    if (heading == 3) {
        skip(in, 4);
        while (my_getline(in, line)) {
            const std::size_t n = white_words(line).size();
            if (n != 5 && n != 6)
                break;
            ++rows;
        }
    } else {
        while (my_getline(in, line)) {
            w = white_words(line);
            if ((!w.empty() && w[0] == "Variables:") || (read.zmatrix_mode == 0 && w.size() == 1))
                break;
            // The word count tells the kind of row: 1, 3, 5 and 8 or more words are z-matrix rows
            // with none, one, two and three references. A row of 4 words is a symbol with x, y and
            // z and switches the whole geometry to Cartesian mode; from then on a line of one word
            // ends the list.
            const std::size_t n = std::min<std::size_t>(w.size(), 8);
            if (n == 1 || n == 3 || n == 5 || n == 8) {
                ++rows;
            } else if (n == 4) {
                ++rows;
                read.zmatrix_mode = 0;
            }
        }
    }
    if (rows > MAX_ATOMS)
        return refuse_with(QString("The IRC file's input geometry has %1 rows; at most %2 can be read.")
                               .arg(rows)
                               .arg(MAX_ATOMS));
    // N rows have N - 1 bonds, N - 2 angles and N - 3 torsions, together 3N - 6 values; a
    // Cartesian point has 3N + 3 slots. Four rows thus give 6 or 15.
    read.n_values = read.zmatrix_mode == 1 ? 3 * rows - 6 : 3 * rows + 3;
    read.n_zatoms = rows;
    read.bond_ref.assign(rows, 0);
    read.angle_ref.assign(rows, 0);
    read.torsion_ref.assign(rows, 0);
    read.dummy.assign(rows, false);

    // Pass 2: the references of the z-matrix rows, then the atoms.
    in.clear();
    // The state has to be cleared before this seek: if an earlier read ran into the end of the
    // file and set the fail bit, seekg would do nothing.
    in.seekg(0);
    if (read.zmatrix_mode == 1) {
        while (my_getline(in, line) && !starts(white_words(line), "Symbolic", "Z-matrix:")) {
        }
        skip(in, 1);
        int row = 0;
        while (row < rows && my_getline(in, line)) {
            w = white_words(line);
            if (!w.empty() && w[0] == "Variables:")
                break;
            int refs[3] = {0, 0, 0};
            const int items = zmatrix_items(line, refs);
            // Lines of any other shape are passed over without using up a row, so the references
            // stay aligned with the rows counted in pass 1.
            if (items != 1 && items != 3 && items != 5 && items != 8)
                continue;
            read.bond_ref[row] = items >= 3 ? refs[0] : 0;
            read.angle_ref[row] = items >= 5 ? refs[1] : 0;
            read.torsion_ref[row] = items == 8 ? refs[2] : 0;
            read.dummy[row] = is_dummy(w[0]);
            ++row;
        }
    }
    std::vector<PathAtom> atoms;
    // The search goes on from where the z-matrix rows ended, or from the top of the file in
    // Cartesian mode, and the first such heading found supplies the model's atoms.
    while (my_getline(in, line) && !starts(white_words(line), "Standard", "orientation:")) {
    }
    skip(in, 4);
    while (my_getline(in, line)) {
        w = white_words(line);
        if (w.size() != 5 && w.size() != 6)
            break;
        int number = 0;
        double xyz[3];
        // The block may have 5 or 6 columns. The atomic number is the second in both, and counting
        // the coordinates from the end finds x, y and z in either form.
        if (!leading_int(w[1], number) || !numbers(w, w.size() - 3, 3, xyz))
            return refuse("An atom of the orientation block of the IRC file cannot be read.");
        const std::string symbol = get_element_name(number);
        if (symbol.empty())
            return refuse_with(QString("The IRC file names the unknown atomic number %1.").arg(number));
        atoms.push_back({symbol, xyz[0], xyz[1], xyz[2]});
    }
    // A z-matrix of one or two rows has no positive value count (two rows give 0) and is refused
    // here, before anything is sized by it.
    if (read.n_values <= 0)
        return refuse("Could not find number of variables in IRC file.");
    read.n_points = 0;
    // This continues behind the orientation block. A line that states 0 points does not end the
    // search.
    while (read.n_points == 0 && my_getline(in, line)) {
        w = white_words(line);
        if (w.size() >= 5 && w[0] == "TOTAL" && w[1] == "NUMBER" && w[3] == "POINTS:")
            leading_int(w[4], read.n_points);
    }
    if (read.n_points == 0)
        return refuse("Could not find number of points in IRC file.");
    if (read.n_points < 0 || static_cast<long long>(read.n_points + 1) * read.n_values > MAX_VALUES)
        return refuse_with(QString("The IRC file states %1 points of %2 values; that many cannot be read.")
                               .arg(read.n_points)
                               .arg(read.n_values));
    // path_atoms leaves out dummy rows, so a z-matrix of 5 rows with one dummy needs 4 atoms here.
    // gauss_frame depends on this match, since it writes the remaining rows to the model's atoms
    // one after the other.
    if (static_cast<int>(atoms.size()) != read.path_atoms())
        return refuse_with(QString("The IRC file's orientation block holds %1 atoms, its input geometry %2.")
                               .arg(atoms.size())
                               .arg(read.path_atoms()));

    // Pass 3: the summary table, in blocks of the point's values.
    in.clear();
    in.seekg(0);
    const int points = read.n_points + 1;
    read.path_values.assign(points, std::vector<double>(read.n_values, 0.0));
    // Block 0 holds three values per point and each later block up to five, so 12 internal values
    // take blocks 0, 1 and 2 with 3, 5 and 4 values. The rounding can give one block too many, as
    // with 3 values; the loop then leaves when needed is 0.
    const int blocks = read.zmatrix_mode == 1 ? (read.n_values + 2) / 5 : (3 * read.n_zatoms + 2) / 5;
    // Only these values are ever shown: the Cartesian slots after 3N are not.
    const int used = read.zmatrix_mode == 1 ? read.n_values : 3 * read.n_zatoms;
    while (my_getline(in, line)) {
        w = white_words(line);
        if (!w.empty() && w[0] == "SUMMARY")
            break;
    }
    skip(in, 3);
    for (int block = 0; block <= blocks; ++block) {
        const int first = block == 0 ? 0 : 5 * (block - 1) + 3;
        const int count = std::max(0, std::min(block == 0 ? 3 : 5, read.n_values - first));
        // count is what the block may hold and needed what it must hold. For 3 Cartesian atoms,
        // n_values is 12 and used is 9, so block 2 starts at value 8 with count 4 but needed 1.
        const int needed = std::max(0, std::min(count, used - first));
        if (needed == 0)
            break;
        if (block > 0)
            skip(in, 1);
        // Rows of block 0 begin with three leading numbers, the second being the energy and the
        // third the reaction coordinate. Later rows begin with one, which is not stored.
        const int lead = block == 0 ? 3 : 1;
        for (int p = 0; p < points; ++p) {
            std::vector<double> v;
            if (my_getline(in, line)) {
                for (const std::string& word : white_words(line)) {
                    double value = 0.0;
                    if (!leading_double(word, value))
                        break;
                    v.push_back(value);
                }
            }
            // Parsing stopped at the first word that is no number, so a row passes if the needed
            // values stand before that word. A missing line leaves v empty and is refused too.
            if (static_cast<int>(v.size()) < lead + needed)
                return refuse("The summary of the IRC file ends early or holds a row that cannot be read.");
            if (block == 0) {
                read.path_energy.push_back(v[1]);
                read.path_coord.push_back(v[2]);
            }
            // Slots beyond the needed ones are filled when the row has them and otherwise keep the
            // 0.0 they were created with.
            for (int k = 0; k < count && lead + k < static_cast<int>(v.size()); ++k)
                read.path_values[p][first + k] = v[lead + k];
        }
    }
    if (read.zmatrix_mode == 1) {
        std::vector<double> x, y, z;
        // A trial conversion of the first point refuses an unusable z-matrix while the model is
        // still untouched. The result is 0 on success, otherwise the row named in the message.
        const int bad = read.to_cartesian(0, x, y, z);
        if (bad != 0)
            return refuse_with(QString("Row %1 of the IRC file's z-matrix cannot be converted.").arg(bad));
    }
    read.nframes = read.n_points;
    take(std::move(read), atoms);
    return true;
}

bool ReactionPath::read_fchk_irc(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return refuse("Error opening Gaussian IRC File.");
    ReactionPath read(atom);
    read.zmatrix_mode = 0;
    std::string line;
    std::vector<std::string> w;
    int natoms = 0;
    std::vector<int> numbers_of;
    std::vector<double> current;
    // The next count numbers of the lines that follow.
    auto values = [&](long long count, std::vector<double>& out) {
        // Whole lines are consumed, so out can end up longer than count; callers use only the
        // first count entries. The shared line is overwritten, but w keeps the words of the
        // heading.
        out.clear();
        while (static_cast<long long>(out.size()) < count && my_getline(in, line)) {
            for (const std::string& word : white_words(line)) {
                double v = 0.0;
                if (!leading_double(word, v))
                    return false;
                out.push_back(v);
            }
        }
        return static_cast<long long>(out.size()) >= count;
    };
    auto count_after = [&](std::size_t word, int& out) {
        // The index differs between headings: the count is the fifth word for atoms and geometries
        // but the sixth for variables.
        return w.size() > word && leading_int(w[word], out) && out >= 0;
    };

    while (my_getline(in, line)) {
        w = white_words(line);
        if (w.size() >= 4 && w[0] == "Number" && w[2] == "atoms") {
            if (!count_after(4, natoms) || natoms > MAX_ATOMS)
                return refuse("The atom count of the checkpoint file cannot be read.");
        } else if (starts(w, "Atomic", "numbers")) {
            std::vector<double> v;
            // The atom count must already have been read. While natoms is 0, nothing is collected,
            // and the size checks after the loop refuse a list left empty.
            if (!values(natoms, v))
                return refuse("The atomic numbers of the checkpoint file end early.");
            numbers_of.clear();
            // Anything outside 1 to 200, NaN included, becomes 0, so the cast never meets a value
            // that int cannot hold.
            for (int i = 0; i < natoms; ++i)
                numbers_of.push_back(v[i] >= 1.0 && v[i] <= 200.0 ? static_cast<int>(v[i]) : 0);
        } else if (starts(w, "Current", "cartesian")) {
            if (!values(3LL * natoms, current))
                return refuse("The coordinates of the checkpoint file end early.");
        } else if (w.size() >= 4 && w[0] == "IRC" && w[1] == "Number" && w[3] == "geometries") {
            if (!count_after(4, read.n_points))
                return refuse("The IRC point count of the checkpoint file cannot be read.");
        } else if (w.size() >= 4 && w[0] == "IRC" && w[1] == "Number" && w[3] == "variables") {
            if (!count_after(5, read.n_values))
                return refuse("The IRC variable count of the checkpoint file cannot be read.");
        }
    }
    // Each point needs at least three values per atom, because gauss_frame reads entries 3i to 3i
    // + 2. The current coordinates may be longer than needed, since values keeps the surplus of
    // the last line.
    if (read.n_points <= 0 || read.n_values <= 0 || natoms <= 0 || read.n_values < 3 * natoms ||
        static_cast<int>(numbers_of.size()) != natoms || static_cast<int>(current.size()) < 3 * natoms ||
        static_cast<long long>(read.n_points) * read.n_values > MAX_VALUES)
        return refuse("The checkpoint file holds no IRC path that can be read.");
    read.n_zatoms = natoms;
    read.path_values.assign(read.n_points, std::vector<double>(read.n_values, 0.0));

    in.clear();
    in.seekg(0);
    // Converts lengths from bohr to angstrom, for the path and the current geometry alike: 2.0
    // becomes about 1.058.
    constexpr double BOHR = 0.5291772484779358;
    bool results = false, geometries = false;
    while (my_getline(in, line)) {
        w = white_words(line);
        if (w.size() < 4 || w[0] != "IRC" || w[1] != "point")
            continue;
        std::vector<double> v;
        if (w[3] == "Results") {
            if (!values(2LL * read.n_points, v))
                return refuse("The IRC results of the checkpoint file end early.");
            for (int p = 0; p < read.n_points; ++p) {
                // Energy and coordinate alternate: point 0 takes v[0] and v[1], point 1 takes v[2]
                // and v[3].
                read.path_energy.push_back(v[2 * p]);
                read.path_coord.push_back(v[2 * p + 1]);
            }
            results = true;
        } else if (w[3] == "Geometries") {
            if (!values(static_cast<long long>(read.n_points) * read.n_values, v))
                return refuse("The IRC geometries of the checkpoint file end early.");
            for (int p = 0; p < read.n_points; ++p) {
                for (int k = 0; k < read.n_values; ++k)
                    read.path_values[p][k] = v[static_cast<std::size_t>(p) * read.n_values + k] * BOHR;
            }
            geometries = true;
        }
    }
    if (!results || !geometries)
        return refuse("The checkpoint file holds no IRC path that can be read.");

    // Ascending reaction coordinate; points of equal coordinate keep their order.
    std::vector<int> order(read.n_points);
    // order lists old positions in their new sequence: coordinates 0.0, 0.5 and -0.5 give 2, 0, 1.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return read.path_coord[a] < read.path_coord[b]; });
    // The sorted path is written to a copy, because filling the arrays in place would overwrite
    // points still to be moved. Energy, coordinate and values must move together.
    ReactionPath sorted = read;
    for (int p = 0; p < read.n_points; ++p) {
        sorted.path_energy[p] = read.path_energy[order[p]];
        sorted.path_coord[p] = read.path_coord[order[p]];
        sorted.path_values[p] = read.path_values[order[p]];
    }
    // The model is built from the file's current geometry, not from a point of the path;
    // gauss_frame later replaces the positions.
    std::vector<PathAtom> atoms;
    for (int i = 0; i < natoms; ++i) {
        const std::string symbol = get_element_name(numbers_of[i]);
        if (symbol.empty())
            return refuse_with(QString("The checkpoint file names the unknown atomic number %1.").arg(numbers_of[i]));
        atoms.push_back({symbol, current[3 * i] * BOHR, current[3 * i + 1] * BOHR, current[3 * i + 2] * BOHR});
    }
    sorted.nframes = sorted.n_points;
    take(std::move(sorted), atoms);
    return true;
}
