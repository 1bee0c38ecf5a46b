/*
 * Scans a formatted checkpoint file once, line by line, matching labels and pulling the counts and
 * arrays that follow them. Counts size the arrays that come later, so the scan relies on the file
 * giving them first. Geometry and charges are gathered in local vectors, while basis and orbital
 * data go straight into orbdata, and only when the model had no atoms. ArrayReader and the scan
 * loop share one line buffer, so an array read leaves the loop just past that array. Atoms are
 * made after the loop, once the geometry proves whole, and the orbital data is processed last.
 */
#include "io/atom_lines.h"
#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/qm_tokens.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/messages.h"
#include "model/orbdata.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Gaussian formatted checkpoint files: the molecule, its Mulliken charges,
// energy and dipole, and, when the model was empty, the basis and the
// orbitals for the orbital display.

namespace {
// An integer entry as an int: values far outside any count, type or
// index (or not numbers) are held at +-1e6, which every use refuses.
int whole(double v)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is caught here
    // too and never reaches the cast, where it would be undefined.
    if (!(v >= -1e6))
        return -1000000;
    return v > 1e6 ? 1000000 : static_cast<int>(v);
}

// Coordinates stay in bohr in the coords vector and are scaled by this only when the atoms are
// made.
constexpr double BOHR_TO_ANGSTROM = 0.5291772484779358;

// The array entries: a label line, then six integers or five reals a line.
class ArrayReader {
public:
    // Both references must outlive the reader, and whatever the line held before is overwritten by
    // read().
    ArrayReader(std::istream& in, std::string& line) : in(in), line(line) {}

    // Reads count values and hands each to store; a short last line stores
    // nothing for its missing places. False when the file ends first.
    bool read(long long count, int per_line, const std::function<void(long long, double)>& store)
    {
        // Starting at -1 makes the first step land on 0, so each call begins on a fresh line and
        // drops tokens left from the previous array. With 7 integers at six a line, lines are
        // fetched at k = 0 and k = 6.
        int position = -1;
        for (long long k = 0; k < count; ++k) {
            position = (position + 1) % per_line;
            if (position == 0) {
                if (!my_getline(in, line))
                    return false;
                tokens = qm_tokens(line);
                next = 0;
            }
            // The slot index k advances even when the line has run out of tokens, so later lines
            // keep their places in the array.
            if (next < tokens.size())
                store(k, token_double_or_zero(tokens[next++]));
        }
        return true;
    }

private:
    std::istream& in;
    std::string& line;
    std::vector<std::string> tokens;
    std::size_t next = 0;
};

// A count line: the integer at token `at` of a line of `size` tokens, or the
// message and the line as a note and the old value.
void count_line(const std::string& line, std::size_t size, int& value, const char* message)
{
    // The exact token count guards against a label that merely resembles the wanted one. "Number
    // of atoms I 3" splits into five tokens and gives 3.
    const std::vector<std::string> t = qm_tokens(line);
    if (t.size() == size)
        value = token_int_or_zero(t[size - 1]);
    else
        message_note(std::string(message) + line);
}
}  // namespace

void Finfo::read_gausfchk(std::string file, int)
{
    std::ifstream in;
    long long file_size = 0;
    if (!open_fch(file, in, file_size))
        return;

    const int natom0 = atom->get_natom();
    // Decided once, before any atom is made. It gates each write to orbdata below, so reading into
    // a model that already has atoms leaves its orbital data alone.
    const bool empty = natom0 == 0 && orbdata;
    int natoms = 0, nbasis = 0, nshell = 0, nprim = 0;
    int nelec = 0, nalpha = 0, nbeta = 0;
    std::vector<int> numbers;
    std::vector<double> coords, charges;
    bool truncated = false;
    std::string line;
    my_getline(in, line);
    my_getline(in, line);
    ArrayReader arrays(in, line);
    // Stops the read at an array that the file cannot hold or that it ends in.
    auto stop = [&](long long count) {
        message_note("The file ends before the " + std::to_string(count) + " values of an array; no orbital data kept");
        truncated = true;
        return false;
    };
    // A value takes at least one byte, so a count above the file size cannot be genuine. Callers
    // that allocate test this first, which keeps a damaged count from requesting huge memory.
    auto fits = [&](long long count) { return count <= file_size || stop(count); };
    auto values = [&](long long count, int per_line, const std::function<void(long long, double)>& store) {
        if (!fits(count))
            return false;
        return arrays.read(count < 0 ? 0 : count, per_line, store) || stop(count);
    };
    auto ints = [&](long long count, const std::function<void(long long, double)>& store) {
        return values(count, 6, store);
    };
    auto reals = [&](long long count, const std::function<void(long long, double)>& store) {
        return values(count, 5, store);
    };

    // The tests are not exclusive, and after an array is read the later ones see its last data
    // line instead of the label. A break follows a failed array, by which time stop has set
    // truncated.
    while (!truncated && my_getline(in, line)) {
        if (holds(line, "Number of atoms"))
            count_line(line, 5, natoms, "error reading number of atoms line ");
        if (holds(line, "Number of electrons")) {
            count_line(line, 5, nelec, "error reading number of electrons line ");
            if (empty)
                orbdata->set_nelec(nelec);
        }
        if (holds(line, "Number of alpha")) {
            count_line(line, 6, nalpha, "error reading number of alpha electrons line ");
            if (empty)
                orbdata->set_naelec(nalpha);
        }
        if (holds(line, "Number of beta")) {
            count_line(line, 6, nbeta, "error reading number of beta electrons line ");
            if (empty)
                orbdata->set_nbelec(nbeta);
        }
        if (holds(line, "Number of basis")) {
            count_line(line, 6, nbasis, "error reading number of basis functions line ");
            if (empty)
                orbdata->set_nbasis(nbasis);
        }
        // This replaces the basis function count in nbasis, which afterwards serves only for the
        // zero test behind the loop. orbdata receives the two counts separately.
        if (holds(line, "Number of independent")) {
            count_line(line, 6, nbasis, "error reading number of basis functions line ");
            if (empty)
                orbdata->set_nindependent(nbasis);
        }
        if (holds(line, "Number of contracted")) {
            count_line(line, 6, nshell, "error reading number of contracted shells line ");
            if (empty)
                orbdata->set_nshell(nshell);
        }
        if (holds(line, "Number of primitive shells")) {
            count_line(line, 6, nprim, "error reading number of primitive shells line ");
            if (empty)
                orbdata->set_nprim(nprim);
        }
        if (empty && holds(line, "Shell types")) {
            if (!fits(nshell))
                break;
            orbdata->allocate_tmptype();
            if (!ints(nshell, [&](long long k, double v) { orbdata->set_tmptype(k, whole(v)); }))
                break;
        }
        if (empty && holds(line, "Shell to atom map")) {
            if (!fits(nshell))
                break;
            orbdata->allocate_tmpatom();
            if (!ints(nshell, [&](long long k, double v) { orbdata->set_tmpatom(k, whole(v)); }))
                break;
        }
        if (empty && holds(line, "Number of primitives")) {
            if (!fits(nshell))
                break;
            orbdata->allocate_tmpprim();
            if (!ints(nshell, [&](long long k, double v) { orbdata->set_tmpprim(k, whole(v)); }))
                break;
        }
        // The energy goes to the panel as soon as it is met, before the geometry has been checked.
        if (holds(line, "Total Energy")) {
            const std::vector<std::string> t = qm_tokens(line);
            if (t.size() == 4)
                to_panel(PANEL_QM_ENERGY, token_double_or_zero(t[3]));
        }
        // Clearing first lets a repeated block replace the earlier one instead of adding to it,
        // which would break the size checks after the loop.
        if (holds(line, "Atomic numbers")) {
            numbers.clear();
            if (!ints(natoms, [&](long long, double v) { numbers.push_back(whole(v)); }))
                break;
        }
        // The components stand on the line after the label, so the label is overwritten here.
        if (holds(line, "Dipole Moment") && my_getline(in, line)) {
            // Components too small to show are 0, whatever their sign.
            const std::vector<std::string> t = qm_tokens(line);
            const PanelItem items[3] = {PANEL_DIP_X, PANEL_DIP_Y, PANEL_DIP_Z};
            for (int c = 0; c < 3; ++c) {
                const double v = token_double_or_zero(token_at(t, c));
                to_panel(items[c], std::abs(v) < 1e-4 ? 0.0 : v);
            }
        }
        if (holds(line, "Current cartesian coordinates")) {
            coords.clear();
            // The 3LL keeps the product in 64 bits: a damaged count of 1,000,000,000 atoms gives
            // 3,000,000,000, which would overflow an int before fits could refuse it.
            if (!reals(3LL * natoms, [&](long long, double v) { coords.push_back(v); }))
                break;
        }
        if (empty && holds(line, "Primitive exponents")) {
            if (!fits(nprim))
                break;
            orbdata->allocate_tmpexpon();
            if (!reals(nprim, [&](long long k, double v) { orbdata->set_tmpexpon(k, v); }))
                break;
        }
        // The label "P(S=P) Contraction coefficients" contains the same words, so the first token
        // must tell the two arrays apart. Otherwise the P coefficients would overwrite these.
        if (empty && holds(line, "Contraction coefficients") && token_at(qm_tokens(line), 0) == "Contraction") {
            if (!fits(nprim))
                break;
            orbdata->allocate_tmpcoeff();
            if (!reals(nprim, [&](long long k, double v) { orbdata->set_tmpcoeff(k, v); }))
                break;
        }
        if (empty && holds(line, "P(S=P) Contraction")) {
            if (!fits(nprim))
                break;
            orbdata->allocate_tmpcoeff_p();
            if (!reals(nprim, [&](long long k, double v) { orbdata->set_tmpcoeff_p(k, v); }))
                break;
        }
        // Fetched anew for each line because the counts arrive during the scan. As long long they
        // also keep norb * nfun from overflowing: 50,000 times 50,000 is 2,500,000,000.
        const long long norb = empty ? orbdata->get_norb() : 0;
        const long long nfun = empty ? orbdata->get_nbasis() : 0;
        if (empty && holds(line, "Alpha Orbital Energies")) {
            if (!fits(norb))
                break;
            orbdata->allocate_mo_energy();
            if (!reals(norb, [&](long long k, double v) { orbdata->set_energy(k, v); }))
                break;
        }
        if (empty && holds(line, "Alpha MO coefficients")) {
            if (!fits(norb * nfun))
                break;
            orbdata->allocate_mo_coef();
            // Coefficients run through all functions of one orbital before the next. With nfun =
            // 7, k = 16 is function 2 of orbital 2, both from zero. If nfun is 0 the count is 0
            // too, so the division is never reached.
            if (!reals(norb * nfun, [&](long long k, double v) { orbdata->set_coef(k % nfun, k / nfun, v); }))
                break;
        }
        if (empty && holds(line, "Beta MO coefficients")) {
            if (!fits(norb * nfun))
                break;
            orbdata->allocate_mo_acoef();
            orbdata->allocate_mo_bcoef();
            orbdata->set_BspinData(true);
            if (!reals(norb * nfun, [&](long long k, double v) { orbdata->set_bcoef(k % nfun, k / nfun, v); }))
                break;
        }
        // Charges are optional: after the loop they are used only if there is one for each of the
        // natoms atoms.
        if (holds(line, "Mulliken Charges")) {
            charges.clear();
            if (!reals(natoms, [&](long long, double v) { charges.push_back(v); }))
                break;
        }
    }
    in.close();

    // Partly filled orbital arrays are dropped, but the read goes on: a file cut within its
    // orbital coefficients can still supply its atoms if the geometry came earlier.
    if (truncated && empty)
        orbdata->clear();
    // A file cut before its geometry is whole is refused, as one without it.
    std::string missing;
    // The atom count is tested first because the other two sizes are measured against it.
    if (natoms <= 0)
        missing = "its atom count (\"Number of atoms\")";
    else if (numbers.size() != static_cast<std::size_t>(natoms))
        missing = "its atomic numbers (\"Atomic numbers\")";
    else if (coords.size() != 3 * numbers.size())
        missing = "its coordinates (\"Current cartesian coordinates\")";
    if (!missing.empty()) {
        refuse_structure("Read Fchk", file, 1, "the file holds no whole geometry: " + missing + " is missing or cut short.");
        return;
    }
    if (nbasis == 0)
        return;
    to_panel(PANEL_MO);
    for (int i = 0; i < natoms; ++i) {
        // A number without an element symbol adds no atom, so the model can gain fewer than natoms
        // atoms.
        const std::string symbol = qm_element(numbers[i]);
        if (!symbol.empty())
            atom->make_atom(symbol, coords[3 * i] * BOHR_TO_ANGSTROM, coords[3 * i + 1] * BOHR_TO_ANGSTROM,
                            coords[3 * i + 2] * BOHR_TO_ANGSTROM);
    }
    // The range begins at the old atom count, so it covers what this read added.
    atom->mopaco(natom0, atom->get_natom());
    if (charges.size() == static_cast<std::size_t>(natoms))
        for (int i = 0; i < natoms && i < atom->get_natom(); ++i)
            atom->set_charge(i, charges[i]);
    // Runs after the atoms have been made, and only when no array was cut short.
    if (empty && !truncated) {
        orbdata->set_abinitio(true);
        orbdata->process_gaussian_data();
    }
}
