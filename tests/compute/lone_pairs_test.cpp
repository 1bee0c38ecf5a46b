#include "tests/compute/compute_job.h"

#include "model/atom.h"

#include <gtest/gtest.h>

// Files hold no lone pairs: MMX places them anew on every structure it reads,
// where the rest of the structure holds them at their least energy. A
// minimised structure saved and read back has the energy of the minimum it
// was written from, in every format. So has a metal complex, whose
// coordination bonds every format that holds them brings back.

namespace {

struct Format {
    const char* name;
    const char* extension;
    int code;
};

const Format formats[] = {{"Native", "qvx", 1}, {"Sdf", "sdf", 2}, {"Mol2", "mol2", 5}};
// Mol2 has no coordination bond.
const Format coordination_formats[] = {{"Native", "qvx", 1}, {"Sdf", "sdf", 2}, {"Cml", "cml", 7}};

// The minimised energy of a fixture (record `record` of a file under
// tests/data, read in format `code`), with the minimum written to `out` in
// the given format.
double minimum_written(const std::string& file, int code, int record, const Format& f,
                       const std::string& out)
{
    Job job;
    const std::string path = test_data_dir() + "/" + file;
    job.finfo.set_read_file(QString::fromStdString(file), QString::fromStdString(path), code);
    {
        job.finfo.readfile(record);
        job.forcefield.set_field(Field::MMX);
        job.parameters.get_parameters(Field::MMX);
        job.compute.do_minimize();
    }
    const double e = job.atom.get_struct_energy();
    job.finfo.set_write_file(QString("out.") + f.extension, QString::fromStdString(out), f.code);
    job.finfo.writefile();
    return e;
}

struct Case {
    const char* name;
    const char* file;
    int code;
    int record;
};

const Case cases[] = {{"DimethylSulfide", "compute/dimethyl_sulfide.sdf", 2, 1},
                      {"DimethylEther", "compute/dimethyl_ether.sdf", 2, 1},
                      {"WaterDimer", "params/reference_dimers.sdf", 2, 1},
                      {"WaterToNMethylacetamide", "params/reference_dimers.sdf", 2, 7},
                      {"AceticAcid", "params/reference_molecules.sdf", 2, 20}};

// Two acetones on magnesium through their carbonyl oxygens' lone pairs.
const Case coordination_cases[] = {{"MagnesiumAcetones", "compute/mg_acetone2.qvx", 1, 1}};

class LonePairPlacement : public testing::TestWithParam<std::tuple<Case, Format>> {};

std::string case_name(const testing::TestParamInfo<std::tuple<Case, Format>>& info)
{
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

}  // namespace

TEST_P(LonePairPlacement, MinimisedStructureReadBackKeepsItsEnergy)
{
    const Case& c = std::get<0>(GetParam());
    const Format& f = std::get<1>(GetParam());
    QTemporaryDir dir;
    const std::string out = dir.filePath(QString("out.") + f.extension).toStdString();
    const double minimum = minimum_written(c.file, c.code, c.record, f, out);

    Job job;
    job.finfo.set_read_file(QString("out.") + f.extension, QString::fromStdString(out), f.code);
    {
        job.finfo.readfile(1);
    }
    ASSERT_TRUE(job.setup(Field::MMX));
    EXPECT_NEAR(job.compute.energy(), minimum, 1e-3);
    job.compute.end_calculation();
}

INSTANTIATE_TEST_SUITE_P(Mmx, LonePairPlacement,
                         testing::Combine(testing::ValuesIn(cases), testing::ValuesIn(formats)),
                         case_name);

INSTANTIATE_TEST_SUITE_P(MmxCoordination, LonePairPlacement,
                         testing::Combine(testing::ValuesIn(coordination_cases),
                                          testing::ValuesIn(coordination_formats)),
                         case_name);
