// The search's conformer file (one plain-text record per conformer: counts,
// force field, atoms, bonds, conformer number and energy, "$$$$"), and the
// sorted result files made from it at the end of a cycle.

#include "confsearch/vorn.h"

#include "confsearch/work_names.h"
#include "compute/compute.h"
#include "forcefield/forcefield.h"
#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/messages.h"
#include "perception/atomtyper.h"

#include <fstream>
#include <locale>
#include <sstream>

namespace {

std::ostringstream classic_stream()
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

// Moves the reader to the start of record n (after the n-th "$$$$"); false
// when the file ends first.
bool skip_records(std::istream& in, int n)
{
    std::string line;
    for (int seen = 0; seen < n;) {
        if (!my_getline(in, line))
            return false;
        if (line == "$$$$")
            ++seen;
    }
    return true;
}

}  // namespace

int Vorn::write_vorn(std::string file)
{
    const int natom = atom->get_natom();
    const int nbond = atom->get_nbond();
    const int field = compute && compute->get_forcefield() ? field_code(compute->get_forcefield()->field()) : 0;
    std::ostringstream out = classic_stream();
    out << natom << ' ' << nbond << '\n' << field << '\n';
    for (int i = 0; i < natom; ++i)
        out << i << ' ' << atom->get_atom_symbol(i) << ' ' << atom->get_type(i) << ' ' << atom->get_x(i) << ' '
            << atom->get_y(i) << ' ' << atom->get_z(i) << '\n';
    for (int k = 0; k < nbond; ++k) {
        const BondList b = atom->get_bond(k);
        out << b.i << ' ' << b.j << ' ' << b.order << '\n';
    }
    out << nfound << ' ' << ecurrent << '\n' << "$$$$\n";
    return save_text(file, out.str(), finfo && finfo->get_append()) ? 1 : 0;
}

int Vorn::read_vorn(std::string file, int n)
{
    std::ifstream in(file, std::ios::binary);
    if (!in || n < 0 || !skip_records(in, n))
        return 0;
    // The whole record is read and checked before anything changes: it must
    // be complete, hold one line per atom of the model and a conformer
    // number within the tables.
    std::string line;
    int natom = 0, nbond = 0;
    if (!my_getline(in, line))
        return 0;
    const std::vector<std::string> counts = white_words(line);
    if (counts.size() < 2 || !leading_int(counts[0], natom) || !leading_int(counts[1], nbond)
        || natom != atom->get_natom() || nbond < 0 || !my_getline(in, line))
        return 0;
    rms_stored.resize(natom);
    for (int j = 0; j < natom; ++j) {
        if (!my_getline(in, line))
            return 0;
        const std::vector<std::string> w = white_words(line);
        if (w.size() < 6 || !leading_double(w[3], rms_stored[j][0]) || !leading_double(w[4], rms_stored[j][1])
            || !leading_double(w[5], rms_stored[j][2]))
            return 0;
    }
    for (int k = 0; k < nbond; ++k) {
        if (!my_getline(in, line))
            return 0;
    }
    int number = 0;
    double energy = 0.0;
    if (!my_getline(in, line))
        return 0;
    const std::vector<std::string> w = white_words(line);
    if (w.size() < 2 || !leading_int(w[0], number) || !leading_double(w[1], energy) || number < 0
        || number >= MAX_CONF)
        return 0;

    for (int j = 0; j < natom; ++j) {
        atom->set_x(j, rms_stored[j][0]);
        atom->set_y(j, rms_stored[j][1]);
        atom->set_z(j, rms_stored[j][2]);
    }
    conf_energy[number] = energy;
    ecurrent = energy;
    return 1;
}

std::vector<double> Vorn::record_energies(const std::string& file)
{
    std::vector<double> energies;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    // A separator where a record should begin ends the list.
    while (my_getline(in, line) && line != "$$$$") {
        const std::vector<std::string> counts = white_words(line);
        int natom = 0, nbond = 0;
        if (counts.size() < 2 || !leading_int(counts[0], natom) || !leading_int(counts[1], nbond) || natom < 0
            || nbond < 0)
            break;
        bool whole = true;
        for (long k = 0; k < 1L + natom + nbond && whole; ++k)
            whole = static_cast<bool>(my_getline(in, line));
        if (!whole || !my_getline(in, line))
            break;
        const std::vector<std::string> w = white_words(line);
        double e = 0.0;
        if (w.size() < 2 || !leading_double(w[1], e))
            break;
        energies.push_back(e);
        if (!my_getline(in, line))
            break;
    }
    return energies;
}

int Vorn::num_struct(std::string file)
{
    std::ifstream in(file, std::ios::binary);
    int n = 0;
    std::string line;
    while (my_getline(in, line))
        n += line == "$$$$" ? 1 : 0;
    return n;
}

void Vorn::sort_file(std::string input, std::string sorted, std::string sdf)
{
    std::vector<double> energies = record_energies(input);

    double lowest = 1000.0;
    int count = 0;
    for (;;) {
        int best = -1;
        for (int k = 0; k < static_cast<int>(energies.size()); ++k) {
            if (energies[k] < 1000.0 && (best < 0 || energies[k] < energies[best]))
                best = k;
        }
        if (best < 0)
            break;
        if (energies[best] < lowest)
            lowest = energies[best];
        if (energies[best] < lowest + ewindow && read_vorn(input, best)) {
            if (finfo)
                finfo->set_append(count > 0);
            ++count;
            nfound = count;
            write_vorn(sorted);
        }
        energies[best] = 10000.0;
    }

    const int kept = nfound;
    for (int r = 0; r < kept && r + 1 < MAX_CONF; ++r) {
        if (!read_vorn(sorted, r))
            continue;
        nfound = r + 1;
        ecurrent = conf_energy[r + 1];
        std::ostringstream title = classic_stream();
        title << "conformer " << r + 1 << "  Energy: " << ecurrent;
        atom->set_struct_title(title.str());
        atom->set_struct_energy(ecurrent);
        if (finfo) {
            finfo->set_append(r > 0);
            finfo->write_sdf(sdf);
        }
    }
}

void Vorn::copy_sdf_to_qvx(std::string sdf)
{
    const auto dot = name_dot(sdf);
    if (dot == std::string::npos) {
        message_note("error in foname2 " + sdf);
        return;
    }
    const std::string native = with_ending(sdf, ".qvx");
    const int n = num_struct(sdf);
    for (int j = 1; j <= n && finfo; ++j) {
        atom->init();
        atom->increment_molecule();
        finfo->read_sdf(sdf, j);
        finfo->set_append(j != 1);
        if (atom->atomtyper)
            atom->atomtyper->type();
        finfo->write_qvx(native);
    }
    atom->generate_bonds();
}
