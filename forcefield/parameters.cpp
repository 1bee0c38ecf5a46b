/*
 * Owns the table objects and switches whole force fields in and out of them. There is one set of
 * live tables, so start-up passes each file through it in turn: readfile clears and fills the
 * tables, save_parameters stores them under a field, and the next readfile clears them again.
 * get_parameters later makes a stored field live.
 */
#include "forcefield/parameters.h"

#include "model/messages.h"

#include <vector>

Parameters::Parameters(ForceField* ff)
    : forcefield(ff),
      atom_k(new Atom_k),
      bond_k(new Bond_k),
      angle_k(new Angle_k),
      charge_k(new Charge_k),
      vdw_k(new Vdw_k),
      torsion_k(new Torsion_k),
      crossterm_k(new Crossterm_k),
      eheat_k(new Eheat_k),
      added_par(nullptr),
      eps_in(1.0),
      eps_solv(78.3)
{
    // Built in the body, when all other members are initialised, because Added_Par is handed this
    // object.
    added_par = new Added_Par(this);
}

Parameters::~Parameters()
{
    delete added_par;
    delete eheat_k;
    delete crossterm_k;
    delete torsion_k;
    delete vdw_k;
    delete charge_k;
    delete angle_k;
    delete bond_k;
    delete atom_k;
}

void Parameters::zero_data()
{
    atom_k->clear();
    bond_k->clear();
    angle_k->clear();
    charge_k->clear();
    vdw_k->clear();
    torsion_k->clear();
    crossterm_k->clear();
    eheat_k->clear();
    estimated_rows.clear();
}

int Parameters::readfile(const std::string& path)
{
    // Clearing comes before the file is opened, so a failed read leaves empty tables, not the
    // previous file's rows.
    zero_data();
    return read_datafile(path);
}

void Parameters::save_parameters(Field field)
{
    forcefield->save_field_units(field);
    atom_k->save_parameters(field);
    bond_k->save_parameters(field);
    angle_k->save_parameters(field);
    charge_k->save_parameters(field);
    vdw_k->save_parameters(field);
    torsion_k->save_parameters(field);
    crossterm_k->save_parameters(field);
    eheat_k->save_parameters(field);
    estimated_rows.save(field);
}

void Parameters::get_parameters(Field field)
{
    forcefield->get_field_units(field);
    atom_k->get_parameters(field);
    bond_k->get_parameters(field);
    angle_k->get_parameters(field);
    charge_k->get_parameters(field);
    vdw_k->get_parameters(field);
    torsion_k->get_parameters(field);
    crossterm_k->get_parameters(field);
    eheat_k->get_parameters(field);
    estimated_rows.get(field);
}

void Parameters::read_startup_files(const std::string& directory)
{
    struct FieldFile {
        const char* name;
        Field field;
    };
    // The field paired with a name here decides which copy receives the rows, whatever the file's
    // own forcefield record says.
    static const FieldFile files[] = {{"mmxconst.prm", Field::MMX},
                                      {"mm3.prm", Field::MM3},
                                      {"mmff94.prm", Field::MMFF94},
                                      {"oplsaa.prm", Field::OPLSAA},
                                      {"oplsua.prm", Field::OPLSUA}};
    for (const FieldFile& file : files) {
        if (readfile(directory + "/" + file.name) == 0)
            message_box(MSG_INFORMATION, "ReadPRM", std::string("Unable to read ") + file.name + "!");
        // Stored even when unread, so that the field holds empty tables.
        save_parameters(file.field);
    }
    // After the loop the live tables still hold the last file's rows, so MMFF94 has to be fetched
    // back.
    forcefield->set_field(Field::MMFF94);
    get_parameters(Field::MMFF94);
}

void Parameters::torphase(int n, double* barriers, int* periodicities)
{
    struct Pair {
        double barrier;
        long long fold;  // wide enough for the magnitude of any int
        int sign;
    };
    // All pairs are copied out first, since writing slots in place could overwrite a pair not yet
    // read. With n = 3, barriers {5, 2, 0} and periodicities {3, -1, 0} become {2, 0, 5} and {-1,
    // 0, 1}.
    std::vector<Pair> pairs(n > 0 ? n : 0);
    for (int i = 0; i < n; ++i) {
        const long long p = periodicities[i];
        pairs[i] = {barriers[i], p < 0 ? -p : p, p > 0 ? 1 : -1};
        barriers[i] = 0.0;
        periodicities[i] = 0;
    }
    for (const Pair& pair : pairs) {
        // Keeps the index pair.fold - 1 within 0 to n - 1.
        if (pair.fold != 0 && pair.fold <= n) {
            barriers[pair.fold - 1] = pair.barrier;
            periodicities[pair.fold - 1] = pair.sign;
        }
    }
}
