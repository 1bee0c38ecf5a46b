#include "bench/cluster_tiles.h"

#include "tests/checks/v2000_reader.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <utility>

namespace {

const std::string CLUSTER = QUARVEX_SOURCE_DIR "/tests/data/compute/cluster.sdf";
constexpr double SPACING = 45.0;  // between the copies of the cluster

// The cluster's record: its atom lines (coordinates apart) and bond lines.
struct Record {
    std::vector<std::string> atoms;  // the text after the coordinates
    std::vector<Eigen::Vector3d> xyz;
    std::vector<std::string> bonds;  // the text after the two atom numbers
    std::vector<std::pair<int, int>> ends;
};

Record read_cluster()
{
    Record r;
    std::ifstream in(CLUSTER);
    std::string line;
    for (int k = 0; k < 3; ++k)
        std::getline(in, line);
    std::getline(in, line);
    const int natom = std::stoi(line.substr(0, 3)), nbond = std::stoi(line.substr(3, 3));
    for (int i = 0; i < natom && std::getline(in, line); ++i) {
        r.xyz.emplace_back(std::stod(line.substr(0, 10)), std::stod(line.substr(10, 10)),
                           std::stod(line.substr(20, 10)));
        r.atoms.push_back(line.substr(30));
    }
    for (int b = 0; b < nbond && std::getline(in, line); ++b) {
        r.ends.emplace_back(std::stoi(line.substr(0, 3)), std::stoi(line.substr(3, 3)));
        r.bonds.push_back(line.substr(6));
    }
    return r;
}

// The offset of copy k on a cubic grid of side `side` copies.
Eigen::Vector3d offset(int k, int side)
{
    return SPACING * Eigen::Vector3d(k % side, (k / side) % side, k / (side * side));
}

}  // namespace

void write_cluster_tiles(const std::string& path, int copies, const std::vector<Eigen::Vector3d>& xyz)
{
    static const Record cluster = read_cluster();
    const int n = static_cast<int>(cluster.atoms.size());
    int side = 1;
    while (side * side * side < copies)
        ++side;
    std::ofstream out(path);
    int atom = 0;
    for (int first = 0; first < copies; first += CLUSTER_COPIES_PER_RECORD) {
        const int count = std::min(CLUSTER_COPIES_PER_RECORD, copies - first);
        char text[128];
        out << "tiles\n  bench\n\n";
        std::snprintf(text, sizeof text, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n", count * n,
                      count * static_cast<int>(cluster.bonds.size()));
        out << text;
        for (int c = first; c < first + count; ++c)
            for (int i = 0; i < n; ++i, ++atom) {
                const Eigen::Vector3d p = static_cast<int>(xyz.size()) > atom
                                              ? xyz[atom]
                                              : Eigen::Vector3d(cluster.xyz[i] + offset(c, side));
                std::snprintf(text, sizeof text, "%10.4f%10.4f%10.4f", p.x(), p.y(), p.z());
                out << text << cluster.atoms[i] << "\n";
            }
        for (int c = 0; c < count; ++c)
            for (size_t b = 0; b < cluster.bonds.size(); ++b) {
                std::snprintf(text, sizeof text, "%3d%3d", cluster.ends[b].first + c * n,
                              cluster.ends[b].second + c * n);
                out << text << cluster.bonds[b] << "\n";
            }
        out << "M  END\n$$$$\n";
    }
}

std::string tiles_temp_path(const std::string& name)
{
    return QDir::temp()
        .filePath(QString("quarvex_tiles_%1_%2")
                      .arg(QCoreApplication::applicationPid())
                      .arg(QString::fromStdString(name)))
        .toStdString();
}

TiledCluster::TiledCluster(const std::string& file)
{
    atom.init();
    parameters.read_startup_files(QUARVEX_SOURCE_DIR "/data");
    atom.nmolecule = 0;
    std::ifstream in(file);
    V2000Reader reader(in);
    std::string name;
    while (reader.read_record(atom, &name)) {
    }
    error = reader.error();
    compute.set_output_level(false);
}

void TiledCluster::use_field(int field)
{
    parameters.get_parameters(field);
    forcefield.set_field(field);
}
