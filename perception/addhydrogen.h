#ifndef QUARVEX_ADDHYDROGEN_H
#define QUARVEX_ADDHYDROGEN_H

// Adds and removes the hydrogens and lone pairs of the molecule model, and
// moves the whole model between reference frames. The frame operations carry
// four reference points along in the coordinate slots natom .. natom+3.

class Atom;
class ForceField;

class AddHydrogen {
public:
    AddHydrogen(Atom* atom, ForceField* forcefield);
    ~AddHydrogen();

    void nhadd();
    void hdelete(int mode);

    void getvec();
    void revec();
    bool xaxis(double x, double y, double z);
    bool xyplan(double x, double y, double z);

private:
    Atom* atom;
    [[maybe_unused]] ForceField* forcefield;
};

#endif
