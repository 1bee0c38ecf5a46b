/*
 * Fills the fixture's model and frequency store from short tables, and reads files back for
 * comparison. set_modes sizes the store to the table before writing into it, while coordinates()
 * takes its length from whatever atoms the model holds by then. read_file and lines_of chain: a
 * file becomes one string, then lines without their newlines.
 */
#include "tests/spectra/vib_fixture.h"

#include <fstream>
#include <sstream>

void VibModel::make_water()
{
    model.atom.make_atom("O", 0.0, 0.0, 0.1173);
    model.atom.make_atom("H", 0.0, 0.7572, -0.4692);
    model.atom.make_atom("H", 0.0, -0.7572, -0.4692);
    model.atom.set_struct_title("water");
}

void VibModel::set_modes(const std::vector<Mode>& modes)
{
    const int n = static_cast<int>(modes.size());
    freqdata.initFreqData();
    // The mode count and the allocations come first, because the loop below stores values by
    // index.
    freqdata.set_nvib(n);
    freqdata.allocate_frequency(n);
    freqdata.allocate_normal_modes(n);
    freqdata.allocate_intensity(n);
    for (int i = 0; i < n; ++i) {
        freqdata.set_frequency(i, modes[i].frequency);
        freqdata.set_intensity(i, modes[i].intensity);
        freqdata.set_rot_strength(i, modes[i].rot_strength);
        // A row holds n entries, so later components are dropped: with 3 modes, only the first 3
        // of 9 values are stored.
        for (int j = 0; j < static_cast<int>(modes[i].components.size()) && j < n; ++j)
            freqdata.set_normal_mode(i, j, modes[i].components[j]);
    }
}

std::vector<double> VibModel::coordinates() const
{
    std::vector<double> xyz;
    for (int i = 0; i < model.atom.get_natom(); ++i) {
        xyz.push_back(model.atom.get_x(i));
        xyz.push_back(model.atom.get_y(i));
        xyz.push_back(model.atom.get_z(i));
    }
    return xyz;
}

std::vector<double> water_bend()
{
    // Nine values, x, y, z per atom in the order make_water adds them: O, H, H.
    return {0.0, 0.0, 0.07, 0.0, 0.43, -0.56, 0.0, -0.43, -0.56};
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    // A file that cannot be opened yields an empty string, not an error.
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line, but inner ones count: "a\n\nb\n" gives "a", "" and "b".
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
