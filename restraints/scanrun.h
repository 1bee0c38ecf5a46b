#ifndef QUARVEX_SCANRUN_H
#define QUARVEX_SCANRUN_H

// What the dihedral driver and the scans share around their grids: one
// calculation prepared for the current field, the atoms of the driven
// coordinates followed through the deletions of that preparation, one
// minimisation per point with the energy of the coordinates it leaves, and
// the point written to the save file.
//
// The run keeps the calculation's progress output on, so that the window
// stays alive and "Stop Calculation" can be pressed; a stop request from
// before the run is cleared. Both are put back when the run ends.

#include <string>
#include <vector>

class Atom;
class Compute;

class ScanRun {
public:
    ScanRun(Atom* atom, Compute* compute);
    ~ScanRun();
    ScanRun(const ScanRun&) = delete;
    ScanRun& operator=(const ScanRun&) = delete;

    // Prepares the field, its lone pairs and the calculation. The atom
    // numbers given are moved to the atoms' new numbers when the
    // preparation deletes lone pairs or united-atom hydrogens; false, after
    // a message under `title`, when one of them was deleted, and false when
    // the set-up failed (it gives its own message). A prepared run reports
    // its start through the progress seam under `title`, and its end when
    // the calculation ends.
    bool prepare(const std::vector<int*>& atoms, const std::string& title);
    // Minimises and gives the energy of the coordinates it left; false when
    // a stop request cut the minimisation short.
    bool minimize(double* energy);
    // Titles the structure, stores its energy and writes it to the save
    // file; the first point starts the file afresh. The point is then
    // reported through the progress seam; false when the report is answered
    // with stop, and the run ends there.
    bool write_point(const std::string& title, double energy, bool first);
    // Ends the calculation; the destructor does it when the run did not.
    void end();
    // Ends the calculation and redraws the structure; false when no point was
    // stored (`points` 0), which a scan says on the log when `say_empty`.
    bool finish(int points, bool say_empty);

private:
    Atom* atom;
    Compute* compute;
    bool output_before;
    bool open;
    std::string run_title;  // the title of the progress reports, empty before the start
    std::string last_point;
};

#endif
