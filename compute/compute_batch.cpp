// The batch job: every structure of a multi-structure file in turn.

#include "compute/compute.h"

#include "compute/minimdisplay.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "io/save_text.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/messages.h"
#include "perception/addhydrogen.h"
#include "perception/atomtyper.h"

#include <QSettings>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace {

SurfaceFunction& surface_function()
{
    static SurfaceFunction function;
    return function;
}

// Area and volume of the van der Waals surface of all atoms; both 0 when
// it could not be built.
void vdw_surface(Atom* atom, double& area, double& volume)
{
    area = 0.0;
    volume = 0.0;
    if (surface_function() && !surface_function()(atom, area, volume)) {
        area = 0.0;
        volume = 0.0;
    }
}

} // namespace

void set_surface_function(SurfaceFunction function) { surface_function() = std::move(function); }

namespace {

// The summary file: lines are formatted on one stream, whose notation and
// precision carry from line to line, and each finished line is appended
// to the file at once, so that a batch cut short keeps what it did.
class Summary {
public:
    // Asks for the file and empties it; false when there is none.
    bool open()
    {
        QSettings settings("TalvenWorks", "Quarvex10");
        const FileDialogAnswer answer = file_dialog(
            {FILE_SAVE, "Write Batch Summary File",
             settings.value("Save Molecule Path").toString().toStdString(),
             "Summary File (*.sum)", "Summary File (*.sum)"});
        path = answer.fileName;
        return !path.empty() && save_text(path, "", false);
    }
    std::ostringstream& line() { return text; }
    // False when the line could not be written; the summary then ends.
    bool end_line()
    {
        text << '\n';
        const bool written = save_text(path, text.str(), true);
        text.str("");
        return written;
    }

private:
    std::string path;
    std::ostringstream text;
};

void write_name(std::ostream& out, const std::string& title, int number)
{
    if (title.empty())
        out << "Str: " << std::setw(5) << number;
    else
        out << std::setw(20) << title;
}

}  // namespace

int Compute::do_batch()
{
    if (!finfo)
        return 0;
    int short_of_criterion = 0;
    Summary summary;
    if (batch_file && !summary.open())
        batch_file = false;
    set_stopJob(0);

    const Field code = forcefield->field();
    parameters->get_parameters(code);
    forcefield->set_field(code);
    if (added_param)
        parameters->added_par->update_parameters();

    const bool append_before = finfo->get_append();
    // The first structure written replaces the output file, whichever it is.
    bool written = false;
    auto write_structure = [&]() {
        finfo->set_append(written);
        finfo->writefile();
        written = true;
    };
    const int count = finfo->get_numstr();
    for (int i = 1; i <= count; ++i) {
        atom->init();
        fixed->init_fixed();
        finfo->readfile(i);
        atom->generate_bonds();
        // A structure that could not be read (the reader has said why) is
        // listed by its number only, since it has no title of its own, and
        // never written.
        const bool readable = atom->get_natom() > 0;
        if (batch_file)
            write_name(summary.line(), readable ? atom->get_struct_title() : std::string(), i);
        if (batch_had && readable) {
            atom->addhydrogen->hdelete(0);
            atom->hadd();
            atom->atomtyper->type();
            atom->bbchk(true);
            atom->generate_bonds();
        }
        for (int k = 0; k < atom->get_natom(); ++k)
            atom->set_use(k, true);

        bool stopped = false;
        std::string shortfall;
        if (batch_min && readable) {
            if (setup_calculation()) {
                total_energy = energy();
                if (minimwindow)
                    minimwindow->writeEnergy(this, forcefield);
                minimize();
                total_energy = energy();
                atom->set_struct_energy(total_energy);
                // A stopped minimisation is not a minimised structure: it
                // is neither reported nor written, and the batch ends.
                stopped = get_stopJob() != 0;
                if (stopped) {
                    if (batch_file)
                        summary.line() << "  Batch stopped";
                } else {
                    // A structure that stopped short is still reported and
                    // written, and says so on its line and in the log.
                    shortfall = min_shortfall();
                    if (!shortfall.empty()) {
                        ++short_of_criterion;
                        if (do_output())
                            std::ofstream(outname(), std::ios::app)
                                << "\nStructure " << i << ": " << shortfall << std::endl;
                    }
                    if (batch_file) {
                        if (forcefield->field() == Field::MMX)
                            eheat();
                        else if (forcefield->field() == Field::MM3)
                            eheatMM3();
                        summary.line() << std::fixed << std::setprecision(4) << std::setw(10)
                                       << total_energy << std::setprecision(3) << std::setw(8);
                        // Only MMX and MM3 have a heat of formation; another
                        // field would show the value of an earlier structure.
                        if (forcefield->field() != Field::MMX && forcefield->field() != Field::MM3)
                            summary.line() << "n/a";
                        else
                            summary.line() << hfo << get_hfo_mark();
                    }
                    if (minimwindow)
                        minimwindow->writeEnergy(this, forcefield);
                    emit updateScreen();
                    write_structure();
                }
            }
            end_calculation();
        }
        if (batch_surf && !stopped) {
            double area = 0.0, volume = 0.0;
            vdw_surface(atom, area, volume);
            if (batch_file)
                summary.line() << std::setprecision(4) << std::setw(7) << area << std::setw(7)
                               << volume;
        }
        if (batch_file && !shortfall.empty())
            summary.line() << "  " << shortfall;
        if (batch_file && !summary.end_line())
            batch_file = false;
        if (stopped)
            break;
        if (batch_format && !batch_min && readable)
            write_structure();
    }
    finfo->set_append(append_before);
    atom->generate_bonds();
    if (short_of_criterion > 0 && minimwindow)
        minimwindow->writeOutcome("Not converged: " + std::to_string(short_of_criterion)
                                  + " of the structures stopped short of the minimization "
                                    "criterion");
    return short_of_criterion;
}
