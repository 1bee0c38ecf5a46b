// The duplicate test of the conformer search: the structure just minimised
// is compared with the stored conformers within 0.1 kcal/mol of its energy,
// read one record at a time from the binary duplicate file; a new conformer
// is appended to that file.

#include "confsearch/vorn.h"

#include "io/save_text.h"
#include "model/atom.h"

#include <cmath>
#include <fstream>
#include <string>

int Vorn::rmsck(int, int* index)
{
    int unused_index = -1;
    if (!index)
        index = &unused_index;
    // -1 names no stored conformer: every path that stores nothing and
    // matches nothing leaves it so.
    *index = -1;
    if (nconf < 0 || nconf >= MAX_CONF)
        return 0;
    const int natom = atom->get_natom();
    const std::streamoff record = (3 * static_cast<std::streamoff>(natom) + 1) * 8;

    if (nconf > 0) {
        std::ifstream in(rms_file, std::ios::binary);
        if (!in)
            return 0;
        rms_current.resize(natom);
        rms_stored.resize(natom);
        rms_record.resize(3 * natom + 1);
        for (int i = 0; i < natom; ++i)
            rms_current[i] = {atom->get_x(i), atom->get_y(i), atom->get_z(i)};
        int next = 0;
        for (int k = 0; k < nconf; ++k) {
            const double de = std::fabs(ecurrent - conf_energy[k]);
            if (!(de < 0.1))
                continue;
            if (k != next)
                in.seekg(record * (k - next), std::ios::cur);
            in.read(reinterpret_cast<char*>(rms_record.data()), record);
            // A short record is a damaged file: nothing is compared or stored.
            if (!in || in.gcount() != record)
                return 0;
            next = k + 1;
            for (int i = 0; i < natom; ++i)
                rms_stored[i] = {rms_record[1 + 3 * i], rms_record[2 + 3 * i], rms_record[3 + 3 * i]};
            if (fast_compare(rms_current, rms_stored)) {
                *index = k;
                return 0;
            }
            if (de < 0.05) {
                compare_again = 1;
                const int same = fast_compare(rms_current, rms_stored);
                compare_again = 0;
                if (same) {
                    *index = k;
                    return 0;
                }
            }
        }
    }

    rms_record.resize(3 * natom + 1);
    rms_record[0] = ecurrent;
    for (int i = 0; i < natom; ++i) {
        rms_record[1 + 3 * i] = atom->get_x(i);
        rms_record[2 + 3 * i] = atom->get_y(i);
        rms_record[3 + 3 * i] = atom->get_z(i);
    }
    // The first record starts the file afresh; a record that does not go in
    // whole is taken back, so that the file keeps whole records.
    const std::string bytes(reinterpret_cast<const char*>(rms_record.data()), static_cast<std::size_t>(record));
    if (!save_text(rms_file, bytes, nconf > 0))
        return 0;

    conf_energy[nconf] = ecurrent;
    if (nconf > 49995)
        set_vorn_abort(97);
    conf_nfound[nconf] = 1;
    if (ecurrent < emin + ewindow)
        nduplicate = 0;
    ++nconf;
    *index = nconf;
    return 1;
}
