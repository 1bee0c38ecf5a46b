// The batch job with MMX over a three-structure SD file whose second
// structure (dimethyl diselenide) lacks bond parameters: the output file,
// the summary lines, the stop request, and the options dialog.

#include "compute/dlgbatchoptions.h"
#include "compute/minimdisplay.h"
#include "tests/compute/compute_job.h"

#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> records_of(const std::string& sdf)
{
    std::vector<std::string> records;
    std::size_t start = 0;
    for (std::size_t end; (end = sdf.find("$$$$\n", start)) != std::string::npos; start = end + 5)
        records.push_back(sdf.substr(start, end + 5 - start));
    return records;
}

bool named(const std::string& record, const std::string& title)
{
    return record.find(">  <NAME>\n" + title + "\n") != std::string::npos;
}

// The first field of the counts line.
int atom_count(const std::string& record)
{
    return std::stoi(lines_of(record).at(3).substr(0, 3));
}

// A display that asks the driver to stop at its first report.
struct StopAtOnce : MinimDisplay {
    void outminstat(Compute* compute, ForceField*, int, double, double) override
    {
        ++reports;
        compute->set_stopJob(1);
    }
    void writeEnergy(Compute*, ForceField*) override {}
    int reports = 0;
};

struct Batch {
    explicit Batch(MinimDisplay* display = nullptr) : job(display)
    {
        out = job.dir.filePath("out.sdf").toStdString();
        sum = job.dir.filePath("batch.sum").toStdString();
        use_input(test_data_dir() + "/compute/batch3.sdf");
        job.finfo.set_write_file("out.sdf", QString::fromStdString(out), 2);
        job.forcefield.set_field(Field::MMX);
    }
    void use_input(const std::string& path)
    {
        job.finfo.set_read_file("in.sdf", QString::fromStdString(path), 2);
        job.finfo.check_numstr();
    }
    void options(bool min, bool format, bool surf)
    {
        job.compute.set_batch_min(min);
        job.compute.set_batch_format(format);
        job.compute.set_batch_surf(surf);
    }
    int run()
    {
        boxes.answer_file(sum);
        return job.compute.do_batch();
    }
    std::vector<std::string> summary() const { return lines_of(read_text(sum)); }
    std::vector<std::string> written() const { return records_of(read_text(out)); }

    MessageRecorder boxes;
    Job job;
    std::string out;
    std::string sum;
};

const char* const ETHANOL = "             ethanol";
const char* const AMIDE = "N-methylacetamide, trans amide";
// Energy in 10 places with 4 decimals, heat of formation in 8 with 3.
const char* const ENERGY_FIELDS = " *-?[0-9]+\\.[0-9]{4} *-?[0-9]+\\.[0-9]{3}";

}  // namespace

TEST(Batch, FailedSetUpGivesANameOnlyLineAndIsNotWritten)
{
    Batch b;
    b.options(true, false, false);
    EXPECT_EQ(b.run(), 0) << "every minimisation reached its criterion";
    EXPECT_TRUE(b.boxes.saw_text("Missing bond parameters for atoms: "));
    ASSERT_EQ(b.boxes.fileDialogs.size(), 1u);
    EXPECT_EQ(b.boxes.fileDialogs[0].title, "Write Batch Summary File");
    EXPECT_EQ(b.boxes.fileDialogs[0].filter, "Summary File (*.sum)");

    const auto lines = b.summary();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(ETHANOL + std::string(ENERGY_FIELDS))))
        << lines[0];
    EXPECT_EQ(lines[0].size(), 38u);
    EXPECT_EQ(lines[1], " dimethyl diselenide");
    // The long title is written whole and pushes the fields to the right.
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(AMIDE + std::string(ENERGY_FIELDS) +
                                                      "( \\(incomplete\\))?")))
        << lines[2];
    // The heat of formation of the minimised ethanol, with the shipped
    // increments: near the experimental -56.06 kcal/mol.
    std::istringstream fields(lines[0].substr(std::string(ETHANOL).size()));
    double energy = 0.0;
    double heat = 0.0;
    fields >> energy >> heat;
    EXPECT_NEAR(heat, -56.06, 3.0) << lines[0];

    const auto records = b.written();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(named(records[0], "ethanol"));
    EXPECT_TRUE(named(records[1], AMIDE));
    // The model holds the last structure; the driver is free again.
    EXPECT_EQ(b.job.atom.get_struct_title(), AMIDE);
    EXPECT_FALSE(b.job.compute.is_busy());
}

// A heat of formation short of an increment says so after its number, as
// the window and the listing do; a field without heats of formation writes
// none rather than the value an earlier MMX or MM3 structure left. The test
// increments have rows for ethanol's bonds and none for the amide's C-N.
TEST(Batch, HeatOfFormationSaysWhenItIsIncompleteOrNotAvailable)
{
    Batch b;
    b.job.parameters.get_parameters(Field::MMX);
    b.job.parameters.eheat_k->clear();
    ASSERT_EQ(b.job.parameters.read_datafile(test_data_dir() + "/compute/heat_increments.prm"), 1);
    b.job.parameters.save_parameters(Field::MMX);
    b.options(true, false, false);
    b.run();
    const auto lines = b.summary();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(ETHANOL + std::string(ENERGY_FIELDS))))
        << lines[0];
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(AMIDE + std::string(ENERGY_FIELDS) +
                                                      " \\(incomplete\\)")))
        << lines[2];

    // The same driver under MMFF94, after the MMX batch left the amide's value.
    b.job.forcefield.set_field(Field::MMFF94);
    b.run();
    const auto other = b.summary();
    ASSERT_EQ(other.size(), 3u);
    EXPECT_TRUE(std::regex_match(other[0], std::regex(ETHANOL + std::string(" *-?[0-9]+\\.[0-9]{4} +n/a"))))
        << other[0];
}

// The energy in the summary is that of the structure written, at a minimum.
TEST(Batch, SummaryEnergyIsThatOfTheMinimisedStructureWritten)
{
    Batch b;
    b.options(true, false, false);
    b.run();
    const double listed = std::stod(b.summary()[2].substr(30, 10));

    Job check;
    check.finfo.set_read_file("out.sdf", QString::fromStdString(b.out), 2);
    {
        check.finfo.readfile(2);
    }
    // As in the batch: no lone pairs are added.
    check.parameters.get_parameters(Field::MMX);
    check.forcefield.set_field(Field::MMX);
    {
        ASSERT_TRUE(check.compute.setup_calculation());
    }
    EXPECT_NEAR(check.compute.energy(), listed, 2e-4);
    check.compute.gradient();
    EXPECT_LT(check.gradient().norm() / std::sqrt(3.0 * check.n()), 0.1);
    check.compute.end_calculation();
}

// Minimise, convert, surface: structures written and the fields after the name.
TEST(Batch, OptionsDecideWhatIsWrittenAndListed)
{
    struct Case {
        bool min, format, surf;
        std::size_t records;
        const char* second_line;
    };
    const Case cases[] = {
        {true, true, false, 2, " dimethyl diselenide"},
        {false, true, false, 3, " dimethyl diselenide"},
        {false, false, false, 0, " dimethyl diselenide"},
        // Area and volume before any energy field: general notation.
        {false, false, true, 0, " dimethyl diselenide      0      0"},
        // After the first energy field the notation stays fixed.
        {true, false, true, 2, " dimethyl diselenide 0.0000 0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << c.format << c.surf);
        Batch b;
        b.options(c.min, c.format, c.surf);
        b.run();
        EXPECT_EQ(b.written().size(), c.records);
        const auto lines = b.summary();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1], c.second_line);
        if (!c.min) {
            EXPECT_EQ(lines[0].substr(0, 20), ETHANOL);
        }
        if (!c.min && !c.surf) {
            EXPECT_EQ(lines[0], ETHANOL);
        }
    }
}

// The output file the user chose is replaced even when the first structure
// fails its set-up: the first structure written overwrites it.
TEST(Batch, FirstWrittenStructureReplacesTheOutputFile)
{
    Batch b;
    const auto in = records_of(read_text(test_data_dir() + "/compute/batch3.sdf"));
    ASSERT_EQ(in.size(), 3u);
    const std::string reordered = b.job.dir.filePath("reordered.sdf").toStdString();
    std::ofstream(reordered) << in[1] << in[0] << in[2];
    std::ofstream(b.out) << "old structure\n\n\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n$$$$\n";
    b.use_input(reordered);
    b.options(true, false, false);
    b.run();
    const auto records = b.written();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(named(records[0], "ethanol"));
    EXPECT_FALSE(b.job.finfo.get_append());
}

// A stop ends the batch: the stopped structure is neither written nor
// listed with an energy, and no later structure is touched.
TEST(Batch, StopEndsTheBatchAndTheSummarySaysWhere)
{
    StopAtOnce display;
    Batch b(&display);
    b.options(true, false, false);
    b.run();
    EXPECT_GE(display.reports, 1);
    EXPECT_EQ(b.summary(), std::vector<std::string>{std::string(ETHANOL) + "  Batch stopped"});
    EXPECT_TRUE(b.written().empty());
    EXPECT_EQ(b.job.atom.get_struct_title(), "ethanol");
    EXPECT_FALSE(b.job.compute.is_busy());

    // The next batch starts afresh and minimises every structure fully.
    Batch again;
    again.options(true, false, false);
    again.run();
    EXPECT_EQ(again.written().size(), 2u);
}

// Without a summary name the batch runs and the option stays off.
TEST(Batch, CancelledSummaryDialogSwitchesTheSummaryOff)
{
    Batch b;
    b.options(false, true, false);
    {
        b.job.compute.do_batch();
    }
    EXPECT_FALSE(b.job.compute.get_batch_file());
    EXPECT_EQ(b.written().size(), 3u);
    EXPECT_TRUE(read_text(b.sum).empty());
}

TEST(DlgBatchOptions, BoxesShowAndFlipTheOptionsAndCancelKeepsThem)
{
    Job job;
    job.compute.set_batch_surf(true);
    dlgBatchOptions dialog(nullptr, &job.compute);
    const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 5);
    const QStringList texts = {"Minimize", "HAD Sequence", "Compute Surface Area and Volume",
                               "Convert File Format", "Write Summary File"};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(boxes[k]->text(), texts[k]);
    EXPECT_EQ(boxes[0]->isChecked(), false);
    EXPECT_EQ(boxes[2]->isChecked(), true);
    EXPECT_EQ(boxes[4]->isChecked(), true);
    for (QCheckBox* box : boxes)
        box->click();
    EXPECT_TRUE(job.compute.get_batch_min());
    EXPECT_TRUE(job.compute.get_batch_had());
    EXPECT_FALSE(job.compute.get_batch_surf());
    EXPECT_TRUE(job.compute.get_batch_format());
    EXPECT_FALSE(job.compute.get_batch_file());
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == "Cancel")
            b->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(job.compute.get_batch_min());
    // The options outlive a new file.
    job.compute.init();
    EXPECT_TRUE(job.compute.get_batch_had());
}

// A structure without a title is listed by its number.
TEST(Batch, UntitledStructureIsListedByItsNumber)
{
    Batch b;
    const auto in = records_of(read_text(test_data_dir() + "/compute/batch3.sdf"));
    ASSERT_EQ(in.size(), 3u);
    std::string untitled = in[2].substr(in[2].find('\n'));
    untitled.insert(untitled.size() - 5, ">  <NAME>\n\n");
    const std::string path = b.job.dir.filePath("untitled.sdf").toStdString();
    std::ofstream(path) << in[0] << untitled;
    b.use_input(path);
    b.options(false, false, false);
    b.run();
    EXPECT_EQ(b.summary(), (std::vector<std::string>{ETHANOL, "Str:     2"}));
}

// A record that cannot be read is named by its number in the summary and written nowhere;
// the batch goes on.
TEST(Batch, UnreadableRecordIsSkipped)
{
    Batch b;
    const auto in = records_of(read_text(test_data_dir() + "/compute/batch3.sdf"));
    ASSERT_EQ(in.size(), 3u);
    const std::string path = b.job.dir.filePath("broken.sdf").toStdString();
    std::ofstream(path) << in[0] << "broken\n\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\nM  END\n$$$$\n" << in[2];
    b.use_input(path);
    b.options(false, true, false);
    b.run();
    EXPECT_TRUE(b.boxes.saw_text("cannot be read"));
    const auto records = b.written();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(named(records[1], AMIDE));
    ASSERT_EQ(b.summary().size(), 3u);
    EXPECT_EQ(b.summary()[1].rfind("Str:     2", 0), 0u) << b.summary()[1];
}

// Hydrogens deleted and added again: every structure keeps its atoms.
TEST(Batch, HadSequenceRebuildsTheSameHydrogens)
{
    Batch b;
    b.job.forcefield.set_field(Field::MMFF94);
    b.options(false, true, false);
    b.job.compute.set_batch_had(true);
    b.run();
    const auto records = b.written();
    ASSERT_EQ(records.size(), 3u);
    const auto in = records_of(read_text(test_data_dir() + "/compute/batch3.sdf"));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(atom_count(records[k]), atom_count(in[k]));
}

// An energy that is not a number at every point stops each minimisation
// short of its criterion: each such structure is still reported and
// written, says so at the end of its summary line and in the output log,
// and the batch gives their number.
TEST(Batch, StructuresThatStopShortSaySo)
{
    struct NotANumber : Objective {
        Compute* compute = nullptr;
        double minimiz1(std::vector<double>& x, std::vector<double>& g) override
        {
            compute->minimiz1(x, g);
            std::fill(g.begin(), g.end(), std::nan(""));
            return std::nan("");
        }
        void newton2(std::vector<double>& x, double cutoff, SparseHessian& hessian) override
        {
            compute->newton2(x, cutoff, hessian);
        }
    } energy;
    Batch b;
    energy.compute = &b.job.compute;
    b.job.compute.set_objective(&energy);
    b.job.compute.set_output_level(true);
    b.options(true, false, true);
    EXPECT_EQ(b.run(), 2);
    b.job.compute.set_objective(nullptr);

    const auto lines = b.summary();
    ASSERT_EQ(lines.size(), 3u);
    const std::string shortfall = "  Not converged: minimization stopped at RMS gradient 1e+07, "
                                  "above its criterion of 0.0001";
    for (int k : {0, 2}) {
        ASSERT_GT(lines[k].size(), shortfall.size());
        EXPECT_EQ(lines[k].substr(lines[k].size() - shortfall.size()), shortfall) << lines[k];
        EXPECT_TRUE(std::regex_search(lines[k], std::regex(ENERGY_FIELDS))) << lines[k];
    }
    EXPECT_EQ(lines[1].find(" dimethyl diselenide"), 0u) << "no minimisation, no shortfall";
    EXPECT_EQ(lines[1].find("Not converged"), std::string::npos) << lines[1];
    EXPECT_EQ(b.written().size(), 2u);
    const std::string log = read_text(b.job.compute.outname());
    EXPECT_NE(log.find("Structure 1: Not converged: "), std::string::npos);
    EXPECT_NE(log.find("Structure 3: Not converged: "), std::string::npos);
    EXPECT_EQ(log.find("Structure 2: "), std::string::npos);
}
