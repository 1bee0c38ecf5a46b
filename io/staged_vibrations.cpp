/*
 * Copies the gathered values into the store one by one, so a mode given twice keeps its last
 * value.
 */
#include "io/staged_vibrations.h"

#include "model/freqdata.h"

void StagedVibrations::store_in(FreqData& freqdata) const
{
    for (const Value& f : frequencies)
        freqdata.set_frequency(f.mode, f.value);
    for (const Value& i : intensities)
        freqdata.set_intensity(i.mode, i.value);
    for (const Value& c : components)
        freqdata.set_normal_mode(c.mode, c.component, c.value);
}
