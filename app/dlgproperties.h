#ifndef QUARVEX_DLGPROPERTIES_H
#define QUARVEX_DLGPROPERTIES_H

// Page 12 of the tool dock: a read-only summary of the current structure.
// Formula, weight and XLogP are computed at each update; energies, heat of
// formation and dipole are stored by whoever computed or read them, and the
// six boxes tell which kinds of result data the last file or job supplied.
// Storing a value never refreshes the display; update does, and while the
// page is shown it follows every change of the model's atoms, types, title
// and force field. The stored values belong to the structure the first
// update after storing them found; once the model holds another structure,
// or the same one in another shape, they are cleared.

#include "model/structure_stamp.h"

#include <QWidget>

#include <cstddef>
#include <optional>

class QCheckBox;
class QLabel;
class Atom;
class Compute;

class dlgProperties : public QWidget {
public:
    dlgProperties(QWidget* parent, Atom* atom, Compute* compute);

    void init();
    void update();
    // Updates the shown page when the model changed since the last update.
    void follow_model();

    void setIR(bool on) { ir = on; }
    void setMO(bool on) { mo = on; }
    void setVCD(bool on) { vcd = on; }
    void setNMR(bool on) { nmr = on; }
    void setUV(bool on) { uv = on; }
    void setCUBE(bool on) { cube = on; }
    void setQMEnergy(double e) { stored(qm_energy, e); }
    void setMMEnergy(double e) { stored(mm_energy, e); }
    // complete: false when the value lacks a bond type's increment;
    // uncertain: true when it rests on features the increments hardly saw.
    void setHeatFormation(double h, bool complete = true, bool uncertain = false)
    {
        stored(heat_formation, h);
        heat_complete = complete;
        heat_uncertain = uncertain;
    }
    void setDipMom(double d) { stored(dip_mom, d); }
    void setDipX(double d) { stored(dip_x, d); }
    void setDipY(double d) { stored(dip_y, d); }
    void setDipZ(double d) { stored(dip_z, d); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Summarises what the page shows of the model.
    std::size_t model_key() const;
    void stored(double& value, double v)
    {
        value = v;
        resultsPending = true;
    }
    // Stored values that belong to a structure the model no longer holds.
    bool results_stale() const;
    void clear_results();

    std::size_t shown_key = 0;
    bool resultsPending = false;
    std::optional<StructureStamp> resultsFor;
    Atom* atom;
    Compute* compute;
    double heat_formation = 0;
    bool heat_complete = true;
    bool heat_uncertain = false;
    double mm_energy = 0;
    double qm_energy = 0;
    double dip_mom = 0;
    double dip_x = 0;
    double dip_y = 0;
    double dip_z = 0;
    bool ir = false;
    bool mo = false;
    bool nmr = false;
    bool vcd = false;
    bool uv = false;
    bool cube = false;
    QLabel* nameLabel;
    QLabel* heatLabel;
    QLabel* weightLabel;
    QLabel* formulaLabel;
    QLabel* xlogpLabel;
    QLabel* mmEnergyLabel;
    QLabel* qmEnergyLabel;
    QLabel* fieldLabel;
    QLabel* natomLabel;
    QLabel* dipMomLabel;
    QLabel* dipVectorLabel;
    QCheckBox* irBox;
    QCheckBox* moBox;
    QCheckBox* vcdBox;
    QCheckBox* nmrBox;
    QCheckBox* uvBox;
    QCheckBox* cubeBox;
};

#endif
