/*
 * Loads the whole log into memory and scans it from the top once for each kind of data, so the
 * sections may stand in any order in the file. The order of the scans matters instead: the basis
 * count sizes the shell and orbital stores, the spin flag picks the orbital layout, and the atoms
 * made from the geometry fix how many vibration modes there is room for. Rows are found by fixed
 * line distances from a heading and split into tokens, whose positions give their meaning. A
 * refused geometry ends the read before orbitals, vibrations and spectra.
 */
#include "io/atom_lines.h"
#include "io/finfo.h"
#include "io/qm_tokens.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/freqdata.h"
#include "model/messages.h"
#include "model/orbdata.h"

#include <algorithm>
#include <string>
#include <vector>

// GAMESS output (log) files: the run's counts and options, its basis set,
// the last geometry in angstrom (or the first in bohr), the first orbital
// set, the first vibration section and every TDDFT section.

namespace {
using Lines = std::vector<std::string>;

// The number after the first "=" of a line (the whole line without one).
std::string after_equals(const std::string& line)
{
    const std::size_t e = line.find('=');
    const std::vector<std::string> t = qm_tokens(e == std::string::npos ? line : line.substr(e + 1));
    return t.empty() ? "" : t[0];
}

// Counts Cartesian components, so D has 6 and F has 10. L is a combined S and P shell, hence 1 + 3
// = 4. An unlisted type gives 0.
int functions_of(const std::string& type)
{
    if (type == "S")
        return 1;
    if (type == "P")
        return 3;
    if (type == "L")
        return 4;
    if (type == "D")
        return 6;
    if (type == "F")
        return 10;
    return 0;
}

// Reads one orbital set starting at line i, in blocks of five orbitals:
// numbers, energies, symmetries, one line per basis function, a blank line.
// A short energy line ends the set. Returns the line after the set.
template <typename Energy, typename Coefficient>
std::size_t read_set(const Lines& lines, std::size_t i, int nbasis, Energy energy, Coefficient coefficient)
{
    // Rounds up: 12 functions give (12 + 4) / 5 = 2 in a plain division only for 6 to 10, and 3
    // here, the last block being partly filled.
    const int blocks = (nbasis + 4) / 5;
    for (int b = 0; b < blocks && i < lines.size(); ++b) {
        ++i;
        // The energy line also tells how many orbitals the block holds; past the end of the file
        // it is empty, which ends the set below.
        const std::vector<std::string> e = qm_tokens(i < lines.size() ? lines[i++] : "");
        for (std::size_t j = 0; j < e.size(); ++j)
            energy(5 * b + static_cast<int>(j), token_double_or_zero(e[j]));
        ++i;
        for (int f = 0; f < nbasis && i < lines.size(); ++f, ++i) {
            const std::vector<std::string> c = qm_tokens(lines[i]);
            // The first four tokens label the basis function. Token 6 in the second block (b = 1)
            // is therefore orbital 5 + 2 = 7, counted from 0.
            for (std::size_t j = 4; j < c.size(); ++j)
                coefficient(f, 5 * b + static_cast<int>(j - 4), token_double_or_zero(c[j]));
        }
        ++i;
        if (e.size() < 5)
            break;
    }
    return i;
}
}  // namespace

void Finfo::read_gamess(std::string file, int)
{
    // Atoms already in the model stay; this count marks where the new ones begin for the final
    // mopaco call.
    const int natom0 = atom->get_natom();
    Lines lines;
    if (!read_all_lines(file, lines, true)) {
        message_box(MSG_INFORMATION, tr("Read Gamess").toStdString(), tr("Error opening Gamess Log File.").toStdString(),
                    MSG_OK);
        return;
    }
    // The length of the text, with one byte per line for its end, serves below as a ceiling on how
    // many coefficients the log could contain.
    long long size = 0;
    for (const std::string& l : lines)
        size += static_cast<long long>(l.size()) + 1;

    // 1. Counts and options.
    int nbasis = 0, natoms = 0, multiplicity = 0;
    bool hessian = false;
    // A line that appears again overwrites the earlier value, so the last energy and the last
    // counts win.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (holds(line, "TOTAL ENERGY ="))
            to_panel(PANEL_QM_ENERGY, token_double_or_zero(after_equals(line)));
        if (holds(line, "NUMBER OF CARTESIAN GAUSSIAN BASIS FUNCTIONS")) {
            nbasis = std::max(0, token_int_or_zero(after_equals(line)));
            if (orbdata)
                orbdata->set_nbasis(nbasis);
        }
        if (holds(line, "NUMBER OF ELECTRONS") && orbdata)
            orbdata->set_nelec(token_int_or_zero(after_equals(line)));
        if (holds(line, "SPIN MULTIPLICITY"))
            multiplicity = token_int_or_zero(after_equals(line));
        if (holds(line, "NUMBER OF ATOMS"))
            natoms = std::max(0, token_int_or_zero(after_equals(line)));
        if (holds(line, "$CONTRL OPTIONS") && i + 2 < lines.size()) {
            // The options are read from the second line below the heading, by position: SCFTYP
            // must be the first token and RUNTYP the second. The loop then goes on after that
            // line.
            i += 2;
            const std::vector<std::string> t = qm_tokens(lines[i]);
            if (token_at(t, 0) == "SCFTYP=UHF" && orbdata)
                orbdata->set_bspin(true);
            if (token_at(t, 1) == "RUNTYP=HESSIAN")
                hessian = true;
        }
    }
    // A spin-unrestricted run: the alpha and beta counts follow from the
    // electron count and the multiplicity.
    if (orbdata && orbdata->get_bspin() && multiplicity >= 1) {
        const int nelec = orbdata->get_nelec(), unpaired = multiplicity - 1;
        // Nine electrons with multiplicity 2 have one unpaired, giving 5 alpha and 4 beta. Counts
        // that do not fit together, such as 9 with multiplicity 1, would not divide evenly and set
        // nothing.
        if (nelec >= unpaired && (nelec - unpaired) % 2 == 0) {
            orbdata->set_naelec((nelec + unpaired) / 2);
            orbdata->set_nbelec((nelec - unpaired) / 2);
        }
    }
    // The orbital store holds nbasis squared coefficients: a count that the
    // file could not print keeps no orbital data.
    const bool orbitals = orbdata && static_cast<long long>(nbasis) * nbasis <= size;

    // 2. The first basis section.
    if (orbitals) {
        orbdata->allocate_gshell(nbasis);
        std::size_t i = 0;
        while (i < lines.size() && !holds(lines[i], "ATOMIC BASIS SET"))
            ++i;
        int a = -1, k = 0;
        std::string type;
        std::vector<double> exponents, coefficients, p_coefficients;
        bool open = false;
        // Without a basis section i already stands at the end, so the jump over the heading lines
        // leaves this loop nothing to do.
        for (i += 7; i < lines.size(); ++i) {
            const std::vector<std::string> t = qm_tokens(lines[i]);
            if (t.empty()) {
                if (open) {
                    // A blank line completes a shell. Here k is the index of its first basis
                    // function: shells S, L, D start at 0, 1 and 5. Further blank lines do
                    // nothing, since open is false by then.
                    orbdata->add_gshell(a, type, exponents, coefficients, p_coefficients, k);
                    k += functions_of(type);
                    exponents.clear();
                    coefficients.clear();
                    p_coefficients.clear();
                    open = false;
                }
            } else if (t.size() == 1) {
                // A line with a single token starts the next atom; a begins at -1 so that the
                // first atom is 0.
                ++a;
            } else if (t.size() > 7 || t[0] == "TOTAL") {
                break;
            } else {
                open = true;
                type = t[1];
                exponents.push_back(token_double_or_zero(token_at(t, 3)));
                coefficients.push_back(token_double_or_zero(token_at(t, 4)));
                // An L shell has one set of exponents but two coefficient columns, the S part in
                // token 4 and the P part in token 5.
                if (type == "L")
                    p_coefficients.push_back(token_double_or_zero(token_at(t, 5)));
            }
        }
    }

    // 3. The geometry: the last block in angstrom, else the first in bohr.
    // A block cut short, or a log without its atom count, is refused whole.
    const char* angs = "COORDINATES OF ALL ATOMS ARE (ANGS)";
    const char* bohr = "COORDINATES (BOHR)";
    std::size_t marker = lines.size();
    // Runs through the whole file without stopping, so that a run with several geometries yields
    // its last one. A marker still equal to lines.size() means that none was found.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (holds(lines[i], angs))
            marker = i;
    const bool in_bohr = marker == lines.size();
    if (in_bohr)
        for (std::size_t i = 0; i < lines.size() && marker == lines.size(); ++i)
            if (holds(lines[i], bohr))
                marker = i;
    std::string missing;
    if (marker == lines.size())
        missing = std::string("the file holds no coordinate block (\"") + angs + "\" or \"" + bohr + "\").";
    else if (natoms == 0)
        missing = "the file holds no atom count (\"TOTAL NUMBER OF ATOMS\").";
    const double factor = in_bohr ? 0.529 : 1.0;
    std::vector<FileAtom> block;
    // The first atom row is three lines below the angstrom heading but two below the bohr one. A
    // row with fewer than five tokens, or the end of the file, sets missing and so ends the loop.
    for (std::size_t i = marker + (in_bohr ? 2 : 3); missing.empty() && block.size() < static_cast<std::size_t>(natoms);
         ++i) {
        const std::vector<std::string> t = i < lines.size() ? qm_tokens(lines[i]) : std::vector<std::string>();
        if (t.size() < 5)
            missing = "the file ends inside its coordinate block (\"" + std::string(in_bohr ? bohr : angs) +
                      "\"), after " + std::to_string(block.size()) + " of its " + std::to_string(natoms) + " atoms.";
        else
            block.push_back({t[0], token_double_or_zero(t[2]) * factor, token_double_or_zero(t[3]) * factor,
                             token_double_or_zero(t[4]) * factor});
    }
    if (!missing.empty()) {
        refuse_structure(tr("Read Gamess").toStdString(), file, 1, missing);
        return;
    }
    // Atoms are made only once the whole block has been read, so a refused file adds none to the
    // model.
    for (const FileAtom& a : block)
        atom->make_atom(a.symbol, a.x, a.y, a.z);

    // 4. The first orbital set (alpha and beta for unrestricted runs).
    if (orbitals) {
        OrbData* o = orbdata;
        o->allocate_mo_energy();
        o->allocate_mo_coef();
        const int norb = o->get_norb();
        auto energy = [o, norb](int m, double v) {
            if (m < norb)
                o->set_energy(m, v);
        };
        auto no_energy = [](int, double) {};
        auto coef = [o](int f, int m, double v) { o->set_coef(f, m, v); };
        // The alpha set fills both the general coefficient table and the alpha table, while beta
        // goes to its own table only. Beta energies are dropped through no_energy, because they
        // would overwrite the alpha ones.
        auto alpha = [o, norb, nbasis](int f, int m, double v) {
            o->set_coef(f, m, v);
            if (f < nbasis && m < norb)
                o->set_acoef(f, m, v);
        };
        auto beta = [o, norb, nbasis](int f, int m, double v) {
            if (f < nbasis && m < norb)
                o->set_bcoef(f, m, v);
        };
        const bool unrestricted = o->get_bspin();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const bool mo = holds(lines[i], "MOLECULAR ORBITALS");
            // A Hessian run may also list its orbitals under EIGENVECTORS; in other runs that
            // heading is passed over.
            if (!mo && !(hessian && holds(lines[i], "EIGENVECTORS")))
                continue;
            to_panel(PANEL_MO);
            if (!unrestricted) {
                read_set(lines, i + 3, nbasis, energy, coef);
            } else {
                o->allocate_mo_acoef();
                o->allocate_mo_bcoef();
                // The line returned after the alpha set is the base from which the beta set is
                // located, so alpha has to be read first.
                i = read_set(lines, i + (mo ? 5 : 3), nbasis, energy, alpha);
                read_set(lines, i + (mo ? 2 : 6), nbasis, no_energy, beta);
            }
            // Only the first set counts, however it ends.
            break;
        }
    }

    // 5. The first vibration section, in blocks of five modes; values go
    // only where the tables have room (a block may come before any
    // frequency line).
    const int n3 = 3 * atom->get_natom();
    // The index of the first mode in the current block. It moves on only after the block's
    // displacements, so the frequencies, intensities and displacements of a block share it.
    int offset = 0;
    // Drops modes outside the range 0 to n3 - 1; each setter passed in then checks the size of its
    // own table.
    auto store = [&](int mode, auto set) {
        if (freqdata && mode >= 0 && mode < n3)
            set(mode);
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (holds(line, "FREQUENCY:")) {
            to_panel(PANEL_IR);
            if (offset == 0 && freqdata) {
                freqdata->set_nvib(n3);
                freqdata->allocate_frequency(n3);
                freqdata->allocate_intensity(n3);
                freqdata->allocate_normal_modes(n3);
            }
            // An imaginary frequency is printed as its value and a lone "I".
            std::vector<double> values;
            const std::vector<std::string> t = qm_tokens(line);
            for (std::size_t j = 1; j < t.size(); ++j) {
                // The sign goes to the value before it, and "I" takes no place of its own: "120.5
                // I 45.2" gives -120.5 and 45.2 as two consecutive modes.
                if (t[j] == "I" && !values.empty())
                    values.back() = -values.back();
                else
                    values.push_back(token_double_or_zero(t[j]));
            }
            for (std::size_t j = 0; j < values.size(); ++j)
                store(offset + static_cast<int>(j), [&](int m) {
                    if (m < freqdata->get_nvib())
                        freqdata->set_frequency(m, values[j]);
                });
        }
        if (holds(line, "IR INTENSITY:")) {
            const std::vector<std::string> t = qm_tokens(line);
            for (std::size_t j = 2; j < t.size(); ++j)
                store(offset + static_cast<int>(j) - 2, [&](int m) {
                    if (m < freqdata->get_num_intensity())
                        freqdata->set_intensity(m, token_double_or_zero(t[j]));
                });
            ++i;
            // One row per atom and axis, r = 3 * atom + axis, beginning two lines below the
            // intensities.
            for (int r = 0; r < n3 && i + 1 < lines.size(); ++r) {
                const std::vector<std::string> d = qm_tokens(lines[++i]);
                // The x row of each atom carries two more leading tokens than its y and z rows, so
                // its values start at token 3 instead of 1.
                const std::size_t first = r % 3 == 0 ? 3 : 1;
                for (std::size_t j = first; j < d.size(); ++j)
                    store(offset + static_cast<int>(j - first),
                          [&](int m) {
                              if (freqdata->get_mode_size(m) > r)
                                  freqdata->set_normal_mode(m, r, token_double_or_zero(d[j]));
                          });
            }
            // With three atoms n3 is 9, and two blocks bring offset to 10; store then ignores the
            // modes of any later section.
            offset += 5;
        }
    }

    // 6. Every TDDFT section: wavelength 1240 / E(eV) and strength.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!holds(lines[i], "TDDFT RESULTS"))
            continue;
        to_panel(PANEL_UV);
        // Rows start five lines below the heading and go on until one has fewer than eight tokens.
        for (i += 5; i < lines.size(); ++i) {
            const std::vector<std::string> t = qm_tokens(lines[i]);
            if (t.size() < 8)
                break;
            const double e = token_double_or_zero(t[3]);
            // An energy of 4 eV becomes 310 nm. The test keeps zero, which would divide by zero,
            // and negative energies out of the spectrum.
            if (e > 0.0 && freqdata)
                freqdata->set_uvFreq(1240.0 / e, token_double_or_zero(t[7]));
        }
        // Steps back so that the outer loop looks again at the line that ended the table, in case
        // it is itself a heading.
        --i;
    }

    atom->mopaco(natom0, atom->get_natom());
    atom->initialTransform();
    if (orbdata)
        orbdata->set_abinitio(true);
}
