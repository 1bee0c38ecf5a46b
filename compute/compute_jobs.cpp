// The user's calculation jobs on the structure in memory.

#include "compute/compute.h"

#include "compute/minimdisplay.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/messages.h"

#include <fstream>
#include <iomanip>

bool Compute::prepare_job(bool lone_pairs)
{
    // Atoms on top of one another give no meaningful energy, and a
    // minimisation could end at such a point with no gradient at all.
    if (!atom->clash_free()) {
        message_box(MSG_WARNING, "Atoms too Close",
                    "Two atoms lie closer than 0.5 A to each other: this structure cannot be "
                    "processed.",
                    MSG_OK);
        return false;
    }
    const Field code = forcefield->field();
    parameters->get_parameters(code);
    forcefield->set_field(code);
    if (added_param)
        parameters->added_par->update_parameters();
    if (lone_pairs)
        check_lone_pairs(code);
    else
        remove_lone_pairs();
    return setup_calculation();
}

namespace {

// The first pair of atoms that a minimisation brought closer than 0.5 A, by
// their numbers from 1; empty when none did.
std::string close_pair(const Atom& atom)
{
    for (int j = 0; j < atom.get_natom(); ++j)
        for (int k = j + 1; k < atom.get_natom(); ++k)
            if ((atom.get_coord(j) - atom.get_coord(k)).norm() < 0.5)
                return std::to_string(j + 1) + " and " + std::to_string(k + 1);
    return {};
}

}  // namespace

void Compute::do_minimize()
{
    write_backup();
    if (prepare_job()) {
        set_stopJob(0);
        total_energy = energy();
        // Without a log the structure is not minimised.
        std::ofstream log(outname(), std::ios::app);
        if (log) {
            write_energy_block("\nInitial Energy : ");
            if (minimwindow)
                minimwindow->writeEnergy(this, forcefield);
            std::vector<Eigen::Vector3d> start(atom->get_natom());
            for (int i = 0; i < atom->get_natom(); ++i)
                start[i] = atom->get_coord(i);
            minimize();
            // A minimum with two atoms on top of each other is no structure: the
            // field let them fall together. The start is given back and no final
            // energy is written, so nothing presents it as minimised.
            if (!atom->clash_free()) {
                const std::string text = "The minimisation brought atoms " + close_pair(*atom) +
                                         " closer than 0.5 A to each other: the field cannot "
                                         "give this structure a sound minimum, and the "
                                         "structure is left as it was.";
                for (int i = 0; i < atom->get_natom(); ++i)
                    atom->set_coord(i, start[i]);
                log << "\n" << text << std::endl;
                message_box(MSG_WARNING, "Atoms too Close", text, MSG_OK);
                end_calculation();
                return;
            }
            if (forcefield->field() == Field::MMX)
                eheat();
            else if (forcefield->field() == Field::MM3)
                eheatMM3();
            total_energy = energy();
            atom->set_struct_energy(total_energy);
            write_energy_block("\nFinal Energy : ");
            const std::string shortfall = min_shortfall();
            if (!shortfall.empty())
                log << "\n" << shortfall << std::endl;
            log.close();
            if (minimwindow) {
                minimwindow->writeEnergy(this, forcefield);
                if (!shortfall.empty())
                    minimwindow->writeOutcome(shortfall);
            }
        }
    }
    end_calculation();
}

// The energy stored with the structure and its block in the log; false
// when the log cannot be opened.
bool Compute::store_energy_block()
{
    total_energy = energy();
    atom->set_struct_energy(total_energy);
    if (!std::ofstream(outname(), std::ios::app))
        return false;
    write_energy_block("\nInitial Energy : ");
    return true;
}

void Compute::do_singlepoint()
{
    if (prepare_job() && store_energy_block() && minimwindow)
        minimwindow->writeEnergy(this, forcefield);
    end_calculation();
}

void Compute::do_printenergies()
{
    if (prepare_job()) {
        if (store_energy_block()) {
            std::ofstream out(outname(), std::ios::app);
            out << std::endl << std::left;
            for (int i = 0; i < atom->get_natom(); ++i)
                out << "Atom: " << std::setw(5) << i << " Type: " << std::setw(5)
                    << atom->get_type(i) << std::endl;
            out.close();
            if (minimwindow)
                minimwindow->writeEnergy(this, forcefield);
        }
        print_energy();
    }
    end_calculation();
}

void Compute::do_normalmode(std::string path)
{
    write_backup();
    // Lone pairs have no mass to vibrate with; the analysis takes the atoms
    // alone. The report adds the steric energy of the structure.
    if (prepare_job(false)) {
        total_energy = energy();
        vibrate(path);
    }
    end_calculation();
}
