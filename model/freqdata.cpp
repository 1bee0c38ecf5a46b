/*
 * Resets, sizes and guards the result lists behind the accessors. The count given to set_nvib
 * fixes the shape of the mode table, so it has to be stored before allocate_normal_modes runs.
 * Counts that do not fit together are reported in a message box.
 */
#include "model/freqdata.h"

#include "model/atom.h"
#include "model/messages.h"

#include <QCoreApplication>

namespace {
void tell(const char* text)
{
    message_box(MSG_INFORMATION,
                QCoreApplication::translate("FreqData", "Processing Frequency Data").toStdString(),
                QCoreApplication::translate("FreqData", text).toStdString(), MSG_OK);
}
}  // namespace

FreqData::FreqData(Atom* atom) : atom(atom) {}

void FreqData::initFreqData()
{
    nvib = 0;
    frequency.clear();
    intensity.clear();
    rot_strength.clear();
    nmr_shift.clear();
    uvFreq.clear();
    osc_strength.clear();
}

void FreqData::set_nvib(int n)
{
    // Stored before the check, so a mismatch only warns and the count still holds; 4 atoms expect
    // 12.
    nvib = n;
    if (n != 3 * atom->get_natom())
        tell("Nvibrations is not equal to 3*number of atoms. The data may be corrupted.");
}

void FreqData::allocate_normal_modes(int n)
{
    // With nvib 12, both 12 and 144 give a 12 by 12 table. The product is formed in long long
    // because nvib squared can overflow an int.
    if (n != nvib && n != static_cast<long long>(nvib) * nvib) {
        tell("Error allocating space for normal modes. Nvib and requested space are not "
             "consistent . The data may be corrupted.");
        return;
    }
    normal_mode.assign(count(nvib), std::vector<double>(count(nvib), 0.0));
}

void FreqData::allocate_intensity(int n)
{
    intensity.assign(count(n), 0.0);
    rot_strength.assign(count(n), 0.0);
}

void FreqData::set_uvFreq(double wavelength, double strength)
{
    uvFreq.push_back(wavelength);
    osc_strength.push_back(strength);
}

std::string FreqData::get_job_name() const
{
    return atom->get_struct_title();
}

double FreqData::entry(const std::vector<double>& list, int i)
{
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : 0.0;
}
