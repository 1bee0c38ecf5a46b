/*
 * Turns the first molecule of an SD file into a large structure of shifted copies. A source file
 * is parsed once and kept for the life of the process, and both the record size and the written
 * text come from that kept copy. Callers write the tiled file first, read it back through
 * TiledCluster into one model, and then choose a field with use_field.
 */
#include "bench/cluster_tiles.h"

#include "tests/checks/v2000_reader.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <utility>

namespace {

// A record's atom lines (coordinates apart) and bond lines.
struct Record {
    std::vector<std::string> atoms;  // the text after the coordinates
    std::vector<Eigen::Vector3d> xyz;
    std::vector<std::string> bonds;  // the text after the two atom numbers
    std::vector<std::pair<int, int>> ends;
};

Record read_first_record(const std::string& file)
{
    Record r;
    std::ifstream in(file);
    std::string line;
    for (int k = 0; k < 3; ++k)
        std::getline(in, line);
    std::getline(in, line);
    // The counts sit in fixed columns of three characters and may touch, so "306312" has to be cut
    // by position into 306 and 312.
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

const Record& record_of(const TileSource& source)
{
    // Keyed by file name alone; std::map never moves its entries, so the references handed out
    // stay valid as more files are added.
    static std::map<std::string, Record> read;
    auto found = read.find(source.file);
    if (found == read.end())
        found = read.emplace(source.file, read_first_record(source.file)).first;
    return found->second;
}

}  // namespace

const TileSource CLUSTER_TILES{QUARVEX_SOURCE_DIR "/tests/data/compute/cluster.sdf", 45.0};
const TileSource PEPTIDE_TILES{QUARVEX_SOURCE_DIR "/tests/data/compute/peptide.sdf", 25.0};

int copies_per_record(const TileSource& source)
{
    const Record& r = record_of(source);
    // The V2000 counts and atom numbers have three digits, so neither atoms nor bonds may pass
    // 999: if the larger count is 306, three copies fit.
    return static_cast<int>(999 / std::max(r.atoms.size(), r.bonds.size()));
}

void write_tiles(const std::string& path, const TileSource& source, int copies,
                 const std::vector<Eigen::Vector3d>& xyz)
{
    const Record& tile = record_of(source);
    const int n = static_cast<int>(tile.atoms.size());
    const int per_record = copies_per_record(source);
    // The smallest cube that holds all copies: 16 copies need a side of 3, 65 need 5.
    int side = 1;
    while (side * side * side < copies)
        ++side;
    std::ofstream out(path);
    // Runs on across the records, because xyz lists the atoms of the whole file.
    int atom = 0;
    for (int first = 0; first < copies; first += per_record) {
        const int count = std::min(per_record, copies - first);
        char text[128];
        out << "tiles\n  bench\n\n";
        std::snprintf(text, sizeof text, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n", count * n,
                      count * static_cast<int>(tile.bonds.size()));
        out << text;
        for (int c = first; c < first + count; ++c) {
            // Copy c sits at its place on a cubic grid of side `side` copies.
            const Eigen::Vector3d offset =
                source.spacing * Eigen::Vector3d(c % side, (c / side) % side, c / (side * side));
            for (int i = 0; i < n; ++i, ++atom) {
                const Eigen::Vector3d p = static_cast<int>(xyz.size()) > atom
                                              ? xyz[atom]
                                              : Eigen::Vector3d(tile.xyz[i] + offset);
                std::snprintf(text, sizeof text, "%10.4f%10.4f%10.4f", p.x(), p.y(), p.z());
                out << text << tile.atoms[i] << "\n";
            }
        }
        // Bond numbers restart with each record, so c counts from 0 here: in the second copy of a
        // 306-atom tile, atom 5 becomes 311.
        for (int c = 0; c < count; ++c)
            for (size_t b = 0; b < tile.bonds.size(); ++b) {
                std::snprintf(text, sizeof text, "%3d%3d", tile.ends[b].first + c * n,
                              tile.ends[b].second + c * n);
                out << text << tile.bonds[b] << "\n";
            }
        out << "M  END\n$$$$\n";
    }
}

std::string tiles_temp_path(const std::string& name)
{
    // The process id keeps benchmarks running at the same time from overwriting each other's
    // files.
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
    // The condition does the reading and adds each record to the same model, so the body is empty.
    while (reader.read_record(atom, &name)) {
    }
    error = reader.error();
    compute.set_output_level(false);
}

void TiledCluster::use_field(Field field)
{
    parameters.get_parameters(field);
    forcefield.set_field(field);
}
