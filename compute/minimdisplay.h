#ifndef QUARVEX_MINIMDISPLAY_H
#define QUARVEX_MINIMDISPLAY_H

// What the calculations tell the minimisation window: a progress row of a
// running minimisation, dynamics or docking run, and the energies of the
// open calculation. The window lets pending events run in outminstat, so
// that its stop button can reach the driver.

class Compute;
class ForceField;

class MinimDisplay {
public:
    virtual void outminstat(Compute* compute, ForceField* forcefield, int iteration,
                            double gradient, double energy) = 0;
    virtual void writeEnergy(Compute* compute, ForceField* forcefield) = 0;

protected:
    ~MinimDisplay() = default;
};

#endif
