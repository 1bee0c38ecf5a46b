// Writing a batch of conformer inputs: the names made from the file name
// alone, the Gaussian batch set and its control file, the structure titles
// and energies, conformers whose atom count does not fit, files that cannot
// be written, and a one-file MOPAC batch run by MOPAC itself.

#include "qm/batch_names.h"
#include "qm/batch_submit.h"
#include "qm/run_program.h"

#include "io/finfo.h"
#include "model/gcontrol.h"
#include "tests/support/file_text.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"
#include "tests/support/refdata.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::string conformers_sdf() { return test_data_dir() + "/qm/butane5.sdf"; }

// The file hub over a test model and the batch set, reading a conformer file.
struct BatchHub {
    TestModel model;
    gControl set{&model.atom};
    Finfo finfo{&model.atom, &model.forcefield, &model.parameters, nullptr, nullptr, nullptr,
                nullptr,     nullptr,           nullptr,           nullptr, nullptr, &set};
    QTemporaryDir dir;

    explicit BatchHub(const std::string& conformers = conformers_sdf())
    {
        // The parameter tables as the program loads them: the MMX ligand
        // counts tell how many hydrogens each atom takes.
        for (auto [file, code] : {std::pair{"mmxconst.prm", Field::MMX}, {"mmff94.prm", Field::MMFF94}}) {
            model.parameters.readfile(std::string(QUARVEX_SOURCE_DIR "/data/") + file);
            model.parameters.save_parameters(code);
        }
        finfo.set_read_file(QFileInfo(QString::fromStdString(conformers)).fileName(),
                            QString::fromStdString(conformers), 2);
    }
    std::string path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    // The names of the files in the folder (or a folder below it), sorted.
    std::vector<std::string> files(const std::string& folder = "") const
    {
        std::vector<std::string> names;
        for (const QString& n : QDir(dir.filePath(QString::fromStdString(folder))).entryList(QDir::Files, QDir::Name))
            names.push_back(n.toStdString());
        return names;
    }
};

// Structures 1 and 3 of the five (from 0).
BatchJob second_and_fourth(int program, bool one_file, const std::string& output)
{
    BatchJob job;
    job.program = program;
    job.one_file = one_file;
    job.use = {false, true, false, true, false};
    job.output = output;
    job.keywords = "# B3LYP/6-31G(d) Opt Freq";
    job.key1 = "PM7";
    job.control = " $CONTRL RUNTYP=ENERGY $END";
    return job;
}

const double ENERGY_1 = -4.2936;  // from the titles of butane5.sdf
const double ENERGY_3 = -5.0104;
}  // namespace

TEST(BatchNames, MadeFromTheFileNameAlone)
{
    EXPECT_EQ(file_extension("/d/job.gjf"), ".gjf");
    EXPECT_EQ(file_extension("/d/run.2/job.v1.gjf"), ".v1.gjf");
    EXPECT_EQ(file_extension("/d/run.2/job"), "");
    EXPECT_EQ(file_extension("job.com"), ".com");
    EXPECT_EQ(conformer_name("/d/job.gjf", ".gjf", 1), "/d/job_c1.gjf");
    EXPECT_EQ(conformer_name("/d/run.2/job.gms", ".gms", 12), "/d/run.2/job_c12.gms");
    EXPECT_EQ(with_extension("/d/run.2/job.gjf", ".gctrl"), "/d/run.2/job.gctrl");
    EXPECT_EQ(batch_log_path("/d/", "job_c1.chk", ".out"), "/d/job_c1.out");
    EXPECT_EQ(batch_log_path("", "job_c1.chk.old", ".log"), "job_c1.log");
    EXPECT_EQ(batch_log_path("/d/", "job_c1", ".out"), "/d/job_c1.out");
}

// The checkpoint of a batch: the Link0 keyword is never part of the file.
TEST(BatchNames, CheckpointBaseAndExtension)
{
    struct Case {
        bool on;
        const char* text;
        const char* link;
        const char* base;
        const char* extension;
    };
    const Case cases[] = {
        {false, "", "%Chk=", "job.chk", ".chk"},
        {true, "", "%Chk=", "job.chk", ".chk"},
        {true, "%Chk=/d/job.chk", "%Chk=", "/d/job.chk", ".chk"},
        {true, "%chk=/d/run.2/job.chk", "%chk=", "/d/run.2/job.chk", ".chk"},
        {true, "%Chk=/d/scratch", "%Chk=", "/d/scratch.chk", ".chk"},
        {true, "%Chk=/d/job.gjf", "%Chk=", "/d/job.chk", ".chk"},
        {true, "%Chk=/d/job.ckp", "%Chk=", "/d/job.ckp", ".ckp"},
        {false, "%Chk=/d/job.ckp", "%Chk=", "/d/job.chk", ".chk"},
        {true, "  %Chk= /d/job.chk ", "%Chk=", "/d/job.chk", ".chk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.on ? " on" : " off"));
        const BatchCheckpoint k = batch_checkpoint(c.on, c.text, "job.gjf");
        EXPECT_EQ(k.link, c.link);
        EXPECT_EQ(k.base, c.base);
        EXPECT_EQ(k.extension, c.extension);
    }
}

TEST(BatchSubmit, EnergyFromTheStructureTitle)
{
    EXPECT_DOUBLE_EQ(title_energy("conformer 3  Energy: 12.5"), 12.5);
    EXPECT_DOUBLE_EQ(title_energy("conformer 3  Energy: -0.75 kcal"), -0.75);
    EXPECT_DOUBLE_EQ(title_energy("conformer 3  energy: 12.5"), 0.0);
    EXPECT_DOUBLE_EQ(title_energy("Energy: 12.5"), 0.0);
    EXPECT_DOUBLE_EQ(title_energy("a b Energy: x"), 0.0);
    EXPECT_DOUBLE_EQ(title_energy("butane"), 0.0);
}

// One Gaussian input per chosen conformer, named by its position in the
// conformer file; the batch set and the control file hold the two chosen.
TEST(BatchSubmit, GaussianFilePerConformerFillsTheSetAndWritesTheControlFile)
{
    struct Case {
        bool on;
        std::string text;  // the dialog's checkpoint text; %D stands for the folder
        const char* first_line;
    };
    const Case cases[] = {{false, "", "# B3LYP/6-31G(d) Opt Freq"},
                          {true, "", "%Chk=job_c1.chk"},
                          {true, "%Chk=%D/job.chk", "%Chk=%D/job_c1.chk"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + (c.on ? " on" : " off"));
        BatchHub hub;
        MessageRecorder boxes;
        const QString folder = hub.dir.path();
        BatchJob job = second_and_fourth(BatchJob::GAUSSIAN, false, hub.path("job.gjf"));
        job.chkpt = c.on;
        job.checkpoint = QString::fromStdString(c.text).replace("%D", folder).toStdString();
        hub.finfo.set_chkpt(c.on);
        hub.finfo.set_keywords(job.keywords);
        ASSERT_TRUE(write_batch(job, hub.finfo, hub.model.atom, hub.set));
        EXPECT_TRUE(boxes.messages.empty());
        EXPECT_EQ(hub.files(), (std::vector<std::string>{"job.gctrl", "job_c1.gjf", "job_c3.gjf"}));
        EXPECT_EQ(hub.model.atom.get_natom(), 0);

        const std::string input = file_text(hub.path("job_c1.gjf"));
        EXPECT_EQ(input.substr(0, input.find('\n')), QString(c.first_line).replace("%D", folder).toStdString());

        ASSERT_EQ(hub.set.get_nconformer(), 2);
        EXPECT_EQ(hub.set.get_natom(), 14);
        EXPECT_EQ(hub.set.get_conformer_checkpoint(0), "job_c1.chk");
        EXPECT_EQ(hub.set.get_conformer_checkpoint(1), "job_c3.chk");
        EXPECT_DOUBLE_EQ(hub.set.get_mm_energy(0), ENERGY_1);
        EXPECT_DOUBLE_EQ(hub.set.get_mm_energy(1), ENERGY_3);
        EXPECT_EQ(hub.set.get_gauss_job_file(), "job.gjf");
        EXPECT_EQ(hub.set.get_qm_method(), "B3LYP");
        EXPECT_EQ(hub.set.get_qm_basis(), "6-31G(d)");

        // The control file holds the set.
        gControl back(&hub.model.atom);
        hub.finfo.read_gaussjob(hub.path("job.gctrl"), &back);
        ASSERT_EQ(back.get_nconformer(), 2);
        EXPECT_EQ(back.get_conformer_checkpoint(1), "job_c3.chk");
        EXPECT_NEAR(back.get_mm_energy(1), ENERGY_3, 1e-4);
        EXPECT_NEAR(back.get_conformer_xcoord(1, 0), hub.set.get_conformer_xcoord(1, 0), 1e-4);
    }
}

// The inputs and their geometries: the regenerated hydrogens of each conformer
// go into its input and into the set, so both agree atom by atom.
TEST(BatchSubmit, GaussianInputsCarryTheSetsCoordinates)
{
    BatchHub hub;
    BatchJob job = second_and_fourth(BatchJob::GAUSSIAN, false, hub.path("job.gjf"));
    ASSERT_TRUE(write_batch(job, hub.finfo, hub.model.atom, hub.set));
    for (int k = 0; k < 2; ++k) {
        std::istringstream in(file_text(hub.path(k == 0 ? "job_c1.gjf" : "job_c3.gjf")));
        std::string line;
        while (std::getline(in, line) && line.find("0  1") == std::string::npos) {
        }
        for (int i = 0; i < 14; ++i) {
            std::string symbol;
            double x = 0, y = 0, z = 0;
            ASSERT_TRUE(in >> symbol >> x >> y >> z) << i;
            EXPECT_EQ(symbol, i < 4 ? "C" : "H");
            EXPECT_NEAR(x, hub.set.get_conformer_xcoord(k, i), 1e-5);
            EXPECT_NEAR(z, hub.set.get_conformer_zcoord(k, i), 1e-5);
        }
    }
}

// One Gaussian file for all: each conformer with its own title, appended;
// every conformer of the set has the checkpoint base as its name.
TEST(BatchSubmit, GaussianOneFileAppendsEachTitle)
{
    BatchHub hub;
    BatchJob job = second_and_fourth(BatchJob::GAUSSIAN, true, hub.path("job"));
    hub.finfo.set_keywords(job.keywords);
    ASSERT_TRUE(write_batch(job, hub.finfo, hub.model.atom, hub.set));
    EXPECT_EQ(hub.files(), (std::vector<std::string>{"job.gctrl", "job.gjf"}));
    const std::string text = file_text(hub.path("job.gjf"));
    EXPECT_EQ(count_of(text, "conformer 2  Energy: -4.2936"), 1);
    EXPECT_EQ(count_of(text, "conformer 4  Energy: -5.0104"), 1);
    EXPECT_LT(text.find("conformer 2"), text.find("conformer 4"));
    EXPECT_TRUE(hub.finfo.get_append());
    ASSERT_EQ(hub.set.get_nconformer(), 2);
    EXPECT_EQ(hub.set.get_conformer_checkpoint(0), "job.chk");
    EXPECT_EQ(hub.set.get_conformer_checkpoint(1), "job.chk");
}

// Inputs in a folder with a dot in its name go into that folder, for every
// program; MOPAC keeps the extension that was chosen.
TEST(BatchSubmit, FolderWithADotKeepsEveryInput)
{
    struct Case {
        int program;
        const char* output;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {BatchJob::GAUSSIAN, "job.gjf", {"job.gctrl", "job_c1.gjf", "job_c3.gjf"}},
        {BatchJob::GAMESS, "job", {"job_c1.gms", "job_c3.gms"}},
        {BatchJob::GAMESS, "job.inp", {"job_c1.inp", "job_c3.inp"}},
        {BatchJob::TURBOMOLE, "job", {"job_c1.xyz", "job_c3.xyz"}},
        {BatchJob::MOPAC, "job.mop", {"job_c1.mop", "job_c3.mop"}},
        {BatchJob::MOPAC, "job.inp", {"job_c1.inp", "job_c3.inp"}},
        {BatchJob::MOPAC, "job.dat", {"job_c1.dat", "job_c3.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.output) + " " + std::to_string(c.program));
        BatchHub hub;
        MessageRecorder boxes;
        ASSERT_TRUE(QDir(hub.dir.path()).mkdir("run.2"));
        const BatchJob job = second_and_fourth(c.program, false, hub.path("run.2/" + std::string(c.output)));
        ASSERT_TRUE(write_batch(job, hub.finfo, hub.model.atom, hub.set));
        EXPECT_TRUE(boxes.messages.empty());
        EXPECT_EQ(hub.files("run.2"), c.files);
        EXPECT_TRUE(hub.files().empty());
        // Each input is its own conformer's, with its structure title.
        const std::string second = file_text(hub.path("run.2/" + c.files[c.files.size() - 1]));
        if (c.program != BatchJob::GAUSSIAN) {
            EXPECT_EQ(count_of(second, "conformer 4  Energy"), 1);
        }
    }
}

// A chosen structure that does not have the batch's atom count once its
// hydrogens are rebuilt is left out with a message naming it; the others
// make the batch.
TEST(BatchSubmit, ConformerWithAnotherAtomCountIsLeftOut)
{
    // Structure 2 of the file becomes 2-butene, which takes two hydrogens fewer.
    std::string sdf = file_text(conformers_sdf());
    const std::size_t bond = sdf.find("\n  2  3  1  0", sdf.find("$$$$\n"));
    sdf.replace(bond + 9, 1, "2");
    BatchHub probe;
    const std::string file = probe.path("mixed.sdf");
    std::ofstream(file) << sdf;

    BatchHub hub(file);
    MessageRecorder boxes;
    BatchJob job = second_and_fourth(BatchJob::GAUSSIAN, false, hub.path("job.gjf"));
    job.use = {true, true, true, false, false};
    ASSERT_TRUE(write_batch(job, hub.finfo, hub.model.atom, hub.set));
    ASSERT_EQ(boxes.messages.size(), 1u) << boxes.messages.front().text;
    EXPECT_NE(boxes.messages[0].text.find("Structure 2 (conformer 2  Energy: -4.2936) has 12 atoms with its hydrogens rebuilt, the batch 14"),
              std::string::npos)
        << boxes.messages[0].text;
    EXPECT_EQ(hub.files(), (std::vector<std::string>{"job.gctrl", "job_c0.gjf", "job_c2.gjf"}));
    ASSERT_EQ(hub.set.get_nconformer(), 2);
    EXPECT_EQ(hub.set.get_conformer_checkpoint(1), "job_c2.chk");
    EXPECT_EQ(hub.set.get_nir_intensity(1), 42);
    gControl back(&hub.model.atom);
    hub.finfo.read_gaussjob(hub.path("job.gctrl"), &back);
    EXPECT_EQ(back.get_nconformer(), 2);
}

// A folder that does not exist: one message, nothing written, no control file.
TEST(BatchSubmit, UnwritableInputStopsTheBatchWithOneMessage)
{
    for (int program : {BatchJob::MOPAC, BatchJob::GAUSSIAN, BatchJob::GAMESS, BatchJob::TURBOMOLE}) {
        SCOPED_TRACE(program);
        BatchHub hub;
        MessageRecorder boxes;
        const BatchJob job = second_and_fourth(program, false, hub.path("missing/job.in"));
        EXPECT_FALSE(write_batch(job, hub.finfo, hub.model.atom, hub.set));
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text,
                  "The file " + hub.path("missing/job_c1.in") + " cannot be written. The batch stops here.");
        EXPECT_TRUE(hub.files().empty());
        EXPECT_EQ(hub.model.atom.get_natom(), 0);
    }
}

// All five conformers in one MOPAC file with a FORCE job after each: MOPAC
// runs every job of the file.
TEST(BatchSubmitRuns, OneMopacFileRunsEveryConformersJobs)
{
    const QString mopac = QStandardPaths::findExecutable("mopac");
    if (mopac.isEmpty())
        GTEST_SKIP() << "mopac not installed";
    BatchHub hub;
    MessageRecorder boxes;
    BatchJob job = second_and_fourth(BatchJob::MOPAC, true, hub.path("conformers.mop"));
    job.use = {true, true, true, true, true};
    job.key1 = "PM7";
    job.key2 = "PM7 oldgeo FORCE";
    ASSERT_TRUE(write_batch(job, hub.finfo, hub.model.atom, hub.set));
    EXPECT_TRUE(hub.finfo.get_append());
    QString error;
    ASSERT_TRUE(run_and_wait(mopac, {QString::fromStdString(job.output)}, QString::fromStdString(job.output), &error))
        << error.toStdString();
    const std::string out = file_text(hub.path("conformers.out"));
    EXPECT_EQ(count_of(out, "FINAL HEAT OF FORMATION"), 5);
    EXPECT_EQ(count_of(out, "NORMAL COORDINATE ANALYSIS"), 5);
    EXPECT_EQ(count_of(out, "JOB ENDED NORMALLY"), 1);
    EXPECT_EQ(count_of(out, "UNRECOGNIZED"), 0);
    for (int n = 1; n <= 5; ++n)
        EXPECT_GE(count_of(out, "conformer " + std::to_string(n) + "  Energy"), 1) << n;
    EXPECT_TRUE(boxes.messages.empty());
}
