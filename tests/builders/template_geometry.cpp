/*
 * Helpers that reduce a model to values a test can compare, such as a formula, bond counts, ring
 * paths, torsions and neighbour sets, and that fetch the expected values from a template's text, a
 * table file or an external script. The model queries take a const Atom and index atoms from 0.
 * Ring paths from heavy_rings can go to ring_torsions, whose result is_chair judges. Records
 * written by write_sd_record can be handed by path to run_template_check, and parse_cip_labels
 * turns label output into a map.
 */
#include "tests/builders/template_geometry.h"

#include "io/finfo.h"
#include "model/atomflags.h"
#include "model/fixed.h"
#include "tests/support/message_recorder.h"
#include "tests/support/refdata.h"

#include <Eigen/Geometry>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>

std::unique_ptr<TestModel> empty_model()
{
    auto model = std::make_unique<TestModel>(Field::MMFF94);
    // The hydrogen adder of the joins reads the MMX type table.
    MessageRecorder quiet;
    model->parameters.read_startup_files(QUARVEX_SOURCE_DIR "/data");
    return model;
}

std::pair<double, double> screw_between(const Eigen::Matrix3Xd& a, const Eigen::Matrix3Xd& b, double* residual)
{
    // The last argument turns scaling off, so the fit is a rigid motion and a change in size shows
    // up in the residual. That residual is the norm over all points together, not a mean per
    // point.
    const Eigen::Matrix4d t = Eigen::umeyama(a, b, false);
    const Eigen::Matrix3d r = t.topLeftCorner<3, 3>();
    if (residual)
        *residual = ((r * a).colwise() + t.topRightCorner<3, 1>() - b).norm();
    const Eigen::AngleAxisd turn(r);
    double angle = turn.angle() * 180.0 / M_PI;
    double rise = t.topRightCorner<3, 1>().dot(turn.axis());
    // The turn angle comes out non-negative, with its sense held by the axis direction. Reversing
    // the axis negates both numbers and describes the same motion: 100 degrees with rise -1.5
    // becomes -100 degrees with rise 1.5, a left-handed screw.
    if (rise < 0) {
        rise = -rise;
        angle = -angle;
    }
    return {angle, rise};
}

std::vector<Eigen::Vector3d> text_coordinates(const TemplateText& text)
{
    // The atom count is a fixed field of three columns. Cutting it out first keeps " 60120" from
    // being read as one number instead of 60.
    std::istringstream counts(std::string(text.lines[3]).substr(0, 3));
    int natom = 0;
    counts >> natom;
    std::vector<Eigen::Vector3d> out;
    for (int k = 0; k < natom; ++k) {
        std::istringstream line(text.lines[4 + k]);
        line.imbue(std::locale::classic());
        Eigen::Vector3d p;
        line >> p.x() >> p.y() >> p.z();
        out.push_back(p);
    }
    return out;
}

std::string formula_of(const Atom& m)
{
    std::map<std::string, int> count;
    for (int i = 0; i < m.get_natom(); ++i)
        ++count[m.get_atom_symbol(i)];
    std::string out;
    auto term = [&](const std::string& symbol) {
        const int n = count[symbol];
        if (n > 0)
            out += symbol + (n > 1 ? std::to_string(n) : "");
        // Erasing C and H keeps the loop below from printing them again; it takes the remaining
        // symbols in the map's alphabetical order. C8H7N comes from "C8", "H7" and a bare "N", as
        // a count of 1 is not written.
        count.erase(symbol);
    };
    term("C");
    term("H");
    for (const auto& [symbol, n] : count)
        if (n > 0)
            out += symbol + (n > 1 ? std::to_string(n) : "");
    return out;
}

int count_bonds_of_order(const Atom& m, int order)
{
    int n = 0;
    // A bond appears among the partners of both its atoms, so only the end with the lower index
    // counts it.
    for (int i = 0; i < m.get_natom(); ++i)
        for (const Partner p : m.partners(i))
            if (p.atom > i && p.order == order)
                ++n;
    return n;
}

namespace {

// Depth-first search that grows path by one atom per call and removes it again on return, so the
// caller gets its path back unchanged. Atoms below the start are skipped because their cycles are
// found from the lower start.
void extend(const Atom& m, int max_size, std::vector<int>& path, std::vector<std::vector<int>>& rings)
{
    const int start = path.front();
    for (const Partner p : m.partners(path.back())) {
        if (m.get_atomnum(p.atom) == 1 || p.atom < start)
            continue;
        // This test precedes the size limit, so a path of exactly max_size atoms can still close.
        // Fewer than three atoms would only be a step back along a bond. For a ring 0, 1, 2 the
        // path 0-1-2 is kept and 0-2-1 dropped.
        if (p.atom == start) {
            // Each cycle once: from its lowest atom, in the direction of the lower second atom.
            if (path.size() >= 3 && path[1] < path.back())
                rings.push_back(path);
            continue;
        }
        if (static_cast<int>(path.size()) >= max_size ||
            std::find(path.begin(), path.end(), p.atom) != path.end())
            continue;
        path.push_back(p.atom);
        extend(m, max_size, path, rings);
        path.pop_back();
    }
}

}  // namespace

// Finds every simple cycle within the limit, not just the smallest rings: naphthalene gives two
// rings for max_size 6 but three for 10, its outer perimeter included.
std::vector<std::vector<int>> heavy_rings(const Atom& m, int max_size)
{
    std::vector<std::vector<int>> rings;
    for (int i = 0; i < m.get_natom(); ++i) {
        if (m.get_atomnum(i) == 1)
            continue;
        std::vector<int> path{i};
        extend(m, max_size, path, rings);
    }
    return rings;
}

std::vector<double> ring_torsions(const Atom& m, const std::vector<int>& ring)
{
    const std::size_t n = ring.size();
    std::vector<double> out;
    // Entry k turns about the bond from ring[k + 1] to ring[k + 2]. The modulo wraps the path, so
    // in a six-membered ring k = 4 uses positions 4, 5, 0 and 1.
    for (std::size_t k = 0; k < n; ++k)
        out.push_back(m.dihdrl(ring[k], ring[(k + 1) % n], ring[(k + 2) % n], ring[(k + 3) % n]));
    return out;
}

bool is_chair(const std::vector<double>& t)
{
    if (t.size() != 6)
        return false;
    // Each torsion must measure 45 to 70 degrees and differ in sign from the next, the last being
    // compared with the first.
    for (std::size_t k = 0; k < 6; ++k) {
        if (std::fabs(t[k]) < 45 || std::fabs(t[k]) > 70 || t[k] * t[(k + 1) % 6] > 0)
            return false;
    }
    return true;
}

// The ring flags must be set beforehand, or a ring neighbour would pass as the substituent. The
// first match is returned, which may be a hydrogen, and -1 when there is none.
int exocyclic_substituent(const Atom& m, int a, int b)
{
    constexpr int RING_BITS = RING3 | RING4 | RING5 | RING6;
    for (const Partner p : m.partners(a))
        if (p.atom != b && !(m.get_flags(p.atom) & RING_BITS))
            return p.atom;
    return -1;
}

// Rows keep their file order, and a line of another kind or without a number is skipped. A line
// "ring 3 1 1 5" would give number 3 with types 1, 1, 5. A file that cannot be opened gives an
// empty list.
std::vector<std::pair<int, std::vector<int>>> rdkit_mmff_types(const std::string& kind)
{
    std::vector<std::pair<int, std::vector<int>>> out;
    std::ifstream in(test_data_dir() + "/builders/template_mmff_types.tsv");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string k;
        int number = 0;
        if (!(words >> k >> number) || k != kind)
            continue;
        std::vector<int> types;
        for (int t = 0; words >> t;)
            types.push_back(t);
        out.emplace_back(number, types);
    }
    return out;
}

void write_sd_record(TestModel& model, const std::string& path, bool append)
{
    Fixed fixed;
    Finfo finfo(&model.atom, &model.forcefield, &model.parameters, nullptr, nullptr, &fixed, nullptr,
                nullptr, nullptr, nullptr, nullptr, nullptr);
    finfo.set_append(append);
    finfo.write_sdf(path);
}

Oracle run_template_check(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& a : arguments)
        list << QString::fromStdString(a);
    QProcess check;
    // Error output joins standard output, so the script's complaints reach the returned text.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QString(QUARVEX_SOURCE_DIR) + "/tools/check_templates.py", list);
    // The limit is five minutes. A script that could not be started also ends here with status -1.
    if (!check.waitForFinished(300000))
        return {-1, "did not finish"};
    return {check.exitCode(), check.readAllStandardOutput().toStdString()};
}

CipLabels parse_cip_labels(const std::string& output)
{
    CipLabels found;
    std::istringstream lines(output);
    int record = 0, atom = 0;
    std::string label;
    // Reading stops at the first words that do not form a record, atom and label, and keeps what
    // came before. "1 4 R" stores R under record 1, atom 4.
    while (lines >> record >> atom >> label)
        found[record][atom] = label;
    return found;
}

// The set absorbs repeats, such as atom i met again as its partner's partner. For a hydrogen of
// ethene it holds that hydrogen, both carbons and the other hydrogen on the same carbon.
std::set<int> within_two_bonds(const Atom& m, int i)
{
    std::set<int> near{i};
    for (const Partner p : m.partners(i)) {
        near.insert(p.atom);
        for (const Partner q : m.partners(p.atom))
            near.insert(q.atom);
    }
    return near;
}
