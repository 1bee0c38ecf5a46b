#ifndef QUARVEX_FREQDATA_H
#define QUARVEX_FREQDATA_H

// The vibrational and spectral results of the current structure, whoever
// produced them (the force-field normal-mode analysis or a reader of
// quantum-chemistry output): frequencies, normal modes, IR intensities and
// rotational strengths per vibration, NMR shieldings per atom, and UV
// excitations. It stores numbers and hands them out by index.
//
// A producer of vibrations calls set_nvib(n), then the three allocations,
// then sets the entries. The vibration count the readers go by is the length
// of the frequency list. The frequency, mode, intensity and rotational-
// strength accessors take indices within what was allocated; those of the
// NMR and UV lists answer 0 for any other index.

#include <cstddef>
#include <string>
#include <vector>

class Atom;

class FreqData {
public:
    explicit FreqData(Atom* atom);

    // Empties every list; the mode table keeps its shape and values until
    // the next allocate_normal_modes.
    void initFreqData();

    // Stores n; tells the user when n is not three times the atom count.
    void set_nvib(int n);
    int get_nvib() const { return static_cast<int>(frequency.size()); }

    // A negative count allocates nothing.
    void allocate_frequency(int n) { frequency.assign(count(n), 0.0); }
    // n is nvib or nvib * nvib; the table becomes nvib rows of nvib zeros.
    // Any other n is refused with a message and the table is kept.
    void allocate_normal_modes(int n);
    // Sizes the rotational strengths as well.
    void allocate_intensity(int n);
    void allocate_rot_strength(int n) { rot_strength.assign(count(n), 0.0); }

    void set_frequency(int i, double v) { frequency[i] = v; }
    double get_frequency(int i) const { return frequency[i]; }
    // Component j (3 * atom + axis) of vibration i.
    void set_normal_mode(int i, int j, double v) { normal_mode[i][j] = v; }
    double get_normal_mode(int i, int j) const { return normal_mode[i][j]; }
    void set_intensity(int i, double v) { intensity[i] = v; }
    double get_intensity(int i) const { return intensity[i]; }
    void set_rot_strength(int i, double v) { rot_strength[i] = v; }
    double get_rot_strength(int i) const { return rot_strength[i]; }

    void set_nmr_shift(double v) { nmr_shift.push_back(v); }
    double get_nmr_shift(int i) const { return entry(nmr_shift, i); }
    int get_num_nmr() const { return static_cast<int>(nmr_shift.size()); }

    // Appends one excitation: wavelength (nm) and oscillator strength.
    void set_uvFreq(double wavelength, double strength);
    double get_uvFreq(int i) const { return entry(uvFreq, i); }
    double get_osc_strength(int i) const { return entry(osc_strength, i); }
    int get_nuvFreq() const { return static_cast<int>(uvFreq.size()); }

    // Entries stored, for callers that must stay within them.
    int get_num_intensity() const { return static_cast<int>(intensity.size()); }
    int get_num_rot_strength() const { return static_cast<int>(rot_strength.size()); }
    // Components stored for vibration i; 0 for a vibration without a mode.
    int get_mode_size(int i) const
    {
        return i >= 0 && i < static_cast<int>(normal_mode.size()) ? static_cast<int>(normal_mode[i].size()) : 0;
    }

    bool ir_available() const { return !frequency.empty(); }
    bool vcd_available() const { return !rot_strength.empty(); }
    bool nmr_available() const { return !nmr_shift.empty(); }
    bool uv_available() const { return !uvFreq.empty(); }

    // The structure title of the model.
    std::string get_job_name() const;

private:
    static double entry(const std::vector<double>& list, int i);
    static std::size_t count(int n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

    Atom* atom;  // not owned
    int nvib = 0;
    std::vector<double> frequency;                 // cm-1
    std::vector<std::vector<double>> normal_mode;  // nvib rows of nvib components
    std::vector<double> intensity;
    std::vector<double> rot_strength;
    std::vector<double> nmr_shift;     // ppm, in the order appended
    std::vector<double> uvFreq;        // nm
    std::vector<double> osc_strength;  // parallel to uvFreq
};

#endif
