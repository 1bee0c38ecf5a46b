#ifndef QUARVEX_MINIMDISPLAY_H
#define QUARVEX_MINIMDISPLAY_H

// What the calculations tell the minimisation window: a progress row of a
// running minimisation, dynamics or docking run, the energies of the open
// calculation and a minimisation that stopped short. The window lets pending events run in outminstat, so
// that its stop button can reach the driver.

#include <string>

class Compute;
class ForceField;

class MinimDisplay {
public:
    virtual void outminstat(Compute* compute, ForceField* forcefield, int iteration,
                            double gradient, double energy) = 0;
    virtual void writeEnergy(Compute* compute, ForceField* forcefield) = 0;
    // A calculation that stopped short of what it set out to reach says so.
    virtual void writeOutcome(const std::string& text) { (void)text; }

protected:
    ~MinimDisplay() = default;
};

#endif
