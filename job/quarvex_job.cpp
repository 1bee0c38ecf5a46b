// Runs one calculation job on a structure file without the main window and
// prints the output log: quarvex_job FILE [--field MMX|MM3|MMFF94|OPLSAA|OPLSUA]
// [--job energy|minimize|vibrate] [--write OUT] [--threads N] (the energy
// loops' threads; every core by default) [--stop-after EVALUATIONS]
// [--log FILE] (a copy of the log, as printed). Exits
// with status 1 and the reason on standard error when the job cannot run,
// and with status 2 when a minimisation stopped short of its criterion (the
// structure is still written). --stop-after asks the minimisation to stop
// after that many energy evaluations, as the window's stop button does.

#include "builders/smiles_embedding.h"
#include "compute/compute.h"
#include "compute/watched_objective.h"
#include "crystal/unitcell.h"
#include "energy/derivs.h"
#include "energy/energy_threads.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/save_text.h"
#include "model/atom.h"
#include "model/c_numbers.h"
#include "model/datadir.h"
#include "model/fixed.h"
#include "model/freqdata.h"
#include "model/messages.h"
#include "perception/addhydrogen.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

namespace {

int fail(const std::string& text)
{
    std::cerr << "quarvex_job: " << text << std::endl;
    return 1;
}

// The atoms to which the hydrogen adder would give hydrogens (a SMILES
// string, or an SD or PDB file without its hydrogens), as a list for the
// user; empty when there are none. Atoms typed as radicals or ions have the
// bonds their types want.
std::string open_valences(const Atom& atom)
{
    constexpr int NAMED = 10;
    std::string list;
    int count = 0;
    for (int i = 0; i < atom.get_natom(); ++i) {
        const int missing = atom.addhydrogen->missing_hydrogens(i);
        if (missing <= 0)
            continue;
        if (++count <= NAMED)
            list += std::string(count > 1 ? ", " : "") + "atom " + std::to_string(i + 1) + " (" +
                    atom.get_atom_symbol(i) + ") lacks " + std::to_string(missing) +
                    (missing == 1 ? " hydrogen" : " hydrogens");
    }
    if (count > NAMED)
        list += " and " + std::to_string(count - NAMED) + " more atoms lack hydrogens";
    return list;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    keep_c_numbers();
    // A SMILES file gets its coordinates as in the window.
    install_smiles_embedder();
    const std::map<std::string, Field> fields = {
        {"MMX", Field::MMX}, {"MM3", Field::MM3}, {"MMFF94", Field::MMFF94},
        {"OPLSUA", Field::OPLSUA}, {"OPLSAA", Field::OPLSAA}};
    std::string file, field = "MMFF94", job = "energy", out, threads, stop_after, log_copy;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        std::string* value = arg == "--field" ? &field : arg == "--job" ? &job
                           : arg == "--write" ? &out : arg == "--threads" ? &threads
                           : arg == "--stop-after" ? &stop_after
                           : arg == "--log" ? &log_copy
                                                   : nullptr;
        if (value && k + 1 < argc)
            *value = argv[++k];
        else if (!value && file.empty() && arg.rfind("--", 0) != 0)
            file = arg;
        else
            return fail("usage: quarvex_job FILE [--field MMX|MM3|MMFF94|OPLSAA|OPLSUA] "
                        "[--job energy|minimize|vibrate] [--write OUT] [--threads N] "
                        "[--stop-after EVALUATIONS] [--log FILE]");
    }
    if (file.empty())
        return fail("no structure file given");
    if (!fields.count(field))
        return fail("unknown force field " + field);
    if (job != "energy" && job != "minimize" && job != "vibrate")
        return fail("unknown job " + job);
    if (!threads.empty()) {
        const QString text = QString::fromStdString(threads);
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok || n < 1)
            return fail("the thread count must be a whole number of at least 1");
        set_energy_threads(n);
    }
    long remaining = -1;  // evaluations before the stop request; negative: never
    if (!stop_after.empty()) {
        char* end = nullptr;
        remaining = std::strtol(stop_after.c_str(), &end, 10);
        if (*end != '\0' || end == stop_after.c_str() || remaining < 0)
            return fail("--stop-after takes a number of evaluations, not " + stop_after);
    }

    std::string last_message, last_warning;
    set_message_handler([&last_message, &last_warning](const MessageRequest& r) {
        last_message = r.title + ": " + r.text;
        if (r.kind == MSG_WARNING || r.kind == MSG_CRITICAL)
            last_warning = last_message;
        std::cerr << last_message << std::endl;
        return default_answer(r);
    });

    QTemporaryDir logdir;
    // A path is bytes, UTF-8 or not: one that the toolkit cannot name is
    // read through a link of a plain name to it.
    QString path = QFile::decodeName(file.c_str());
    if (QFile::encodeName(path).toStdString() != file) {
        char* real = realpath(file.c_str(), nullptr);
        const QString link = logdir.filePath("input." + QFileInfo(path).suffix());
        const bool linked = real && symlink(real, QFile::encodeName(link).constData()) == 0;
        std::free(real);
        if (!linked)
            return fail("cannot read " + file);
        path = link;
    }
    // A folder, a pipe or a device is refused before it is opened: a read
    // of it fails or waits for ever.
    if (const std::string why = input_file_problem(QFile::encodeName(path).toStdString()); !why.empty())
        return fail("cannot read " + file + ": " + why);
    if (!QFileInfo(path).isReadable())
        return fail("cannot read " + file);
    if (Finfo::extension_code(path) < 0)
        return fail("cannot read " + file + ": its extension names no file type");

    ForceField forcefield;
    Parameters parameters(&forcefield);
    Atom atom(&parameters, &forcefield);
    atom.init();
    Fixed fixed;
    FreqData freqdata(&atom);
    parameters.read_startup_files(data_directory());
    Compute compute(&atom, &forcefield, &parameters, &fixed, nullptr, &freqdata);
    // A CIF file gives the atoms of its unit cell.
    UnitCell cell;
    Finfo finfo(&atom, &forcefield, &parameters, &compute, nullptr, &fixed, nullptr, nullptr,
                nullptr, nullptr, &cell, nullptr);
    compute.set_file_info(&finfo);
    const std::string log = logdir.filePath("quarv.out").toStdString();
    finfo.set_qvxOutname(log);
    finfo.set_qvxBakname(logdir.filePath("quarv.bak").toStdString());

    const int code = finfo.read_code(path);
    finfo.set_read_file(QFileInfo(path).fileName(), QFileInfo(path).absoluteFilePath(), code);
    finfo.readfile(1);
    if (atom.get_natom() == 0)
        return fail("no structure read from " + file);
    if (!atom.clash_free())
        return fail("Atoms too Close: two atoms lie closer than 0.5 A to each other; the "
                    "structure cannot be processed");
    if (const std::string open = open_valences(atom); !open.empty())
        return fail("the structure has open valences, which no field computes: " + open +
                    ". Add its hydrogens (H-A/D in the window's Draw toolbar) and save it first.");

    const Field named = fields.at(field);
    parameters.get_parameters(named);
    forcefield.set_field(named);
    atom.follow_field();
    if (parameters.atom_k->get_natomtype() == 0)
        return fail("no parameters loaded for " + field);
    last_message.clear();
    bool ready = true;
    bool converged = true;
    if (job == "minimize") {
        WatchedObjective evaluations;
        evaluations.compute = &compute;
        evaluations.before = [&]() {
            if (remaining >= 0 && remaining-- == 0)
                compute.set_stopJob(1);
        };
        compute.set_objective(&evaluations);
        compute.set_output_level(true);
        compute.do_minimize();
        std::ifstream text(log);
        ready = std::string(std::istreambuf_iterator<char>(text), {}).find("Final Energy : ")
                != std::string::npos;
        converged = compute.get_min_converged();
    } else if (job == "vibrate") {
        compute.do_normalmode(logdir.filePath("modes.vib").toStdString());
        ready = freqdata.get_nvib() == 3 * atom.get_natom();
    } else {
        compute.check_lone_pairs(named);
        ready = compute.setup_calculation();
        if (ready) {
            atom.set_struct_energy(compute.energy());
            compute.write_energy_block("\nInitial Energy : ");
        }
        compute.end_calculation();
    }
    std::ifstream logfile(log, std::ios::binary);
    const std::string logtext(std::istreambuf_iterator<char>(logfile), {});
    std::cout << logtext << std::flush;
    if (!std::cout)
        return fail("cannot write the log to standard output");
    // The copy replaces an older log only once it is whole on disk.
    if (!log_copy.empty() && !save_text(log_copy, logtext, false))
        return fail("cannot copy the log to " + log_copy);
    if (!ready)
        return fail(last_message.empty() ? "missing parameters" : last_message);
    if (!out.empty()) {
        const QString target = QFile::decodeName(out.c_str());
        const int out_code = Finfo::extension_code(target);
        if (out_code < 0)
            return fail("cannot write " + out + ": its extension names no file type");
        // Inputs of the quantum-chemistry programs and LAMMPS data files take
        // the settings of their dialogs, which a job does not have.
        if (!Finfo::write_route(out_code))
            return fail("cannot write " + out + ": only structure files are written here, not " +
                        finfo.ftype_to_filter(out_code).toStdString());
        finfo.set_write_file(QFileInfo(target).fileName(), target, out_code);
        last_warning.clear();
        // The path as given, byte for byte: the name the toolkit would make of
        // one that is not UTF-8 is another file's.
        (finfo.*Finfo::write_route(out_code))(out);
        if (!last_warning.empty())
            return fail("cannot write " + out + ": " + last_warning);
    }
    if (!converged) {
        std::cerr << "quarvex_job: " << compute.min_shortfall() << std::endl;
        return 2;
    }
    return 0;
}
