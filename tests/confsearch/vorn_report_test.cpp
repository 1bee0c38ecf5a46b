/*
 * Compares, as text, the report that bkboltz appends to the output file for a file of conformers:
 * populations, average energy, entropy and the queried geometry. Conformers go to disk with a
 * number and an energy, and bkboltz gets just the path. Two tests expect literal numbers; the
 * third builds its expected report from values measured on the same model. Reading a conformer
 * replaces the model's coordinates, so each measurement must precede the next read or turn.
 */
#include "tests/confsearch/vorn_job.h"
#include "tests/support/stereo_models.h"

#include <gtest/gtest.h>

namespace {

struct Report : VornJob {
    // A conformer file of the current model with these energies; returns the report.
    std::string run(const std::vector<double>& energies)
    {
        const std::string file = path("job.tmp2");
        // The last argument is false for the first conformer and true for later ones: the first
        // write starts the file afresh, so a second run in one test does not count the conformers
        // of the first.
        for (size_t k = 0; k < energies.size(); ++k)
            write(file, static_cast<int>(k + 1), energies[k], k > 0);
        // The temporary stream closes at the end of the statement, so the line is on disk before
        // bkboltz opens the file; finding it above the report shows that bkboltz appends.
        std::ofstream(job.finfo.get_qvxOutname()) << "before\n";
        vorn.bkboltz(file);
        return read_text(job.finfo.get_qvxOutname());
    }
};

}  // namespace

TEST(Boltzmann, PopulationsAverageEnergyAndEntropyOfTwoConformers)
{
    Report r;
    r.take(build_model({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}}, {{0, 1}})->atom);
    // With 0.5964 kcal/mol as kT the second conformer weighs exp(-1 / 0.5964) = 0.18698 against 1,
    // a share of 0.18698 / 1.18698 = 15.7529 %; its energy of 1 makes the average 0.157529.
    EXPECT_EQ(r.run({0.0, 1.0}),
              "before\n"
              "VORN Search Results \n"
              "Temperature: 300\n"
              "Average Energy: 0.157529\n"
              "\n"
              "Pop Conf: 1 = 84.2471  E 0 DE  0\n"
              "Pop Conf: 2 = 15.7529  E 1 DE  1\n"
              "\n"
              "Entropy of mixing is: 0.865525 cal/mol-K\n"
              "At 300 deg K,   TdS = 0.259762 Kcal/mol\n");
    const std::string equal = r.run({0.0, 0.0});
    EXPECT_NE(equal.find("Pop Conf: 1 = 50  E 0 DE  0\nPop Conf: 2 = 50  E 0 DE  0\n"), std::string::npos);
    // Equal shares give 1.9872 * ln 2 = 1.37742. TdS is 0.5964 * ln 2 = 0.413393, not 300 times
    // the entropy, which would print 0.413226.
    EXPECT_NE(equal.find("Entropy of mixing is: 1.37742 cal/mol-K\nAt 300 deg K,   TdS = 0.413393 Kcal/mol\n"),
              std::string::npos);
}

TEST(Boltzmann, OneConformerHasAllThePopulationAndNegativeZeroEntropy)
{
    Report r;
    r.take(build_model({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}}, {{0, 1}})->atom);
    // A share of 1 gives 1 * ln 1 = 0, and negating that sum yields a negative zero, which streams
    // print as -0.
    EXPECT_EQ(r.run({-4.5}),
              "before\nVORN Search Results \nTemperature: 300\nAverage Energy: -4.5\n\n"
              "Pop Conf: 1 = 100  E -4.5 DE  0\n\n"
              "Entropy of mixing is: -0 cal/mol-K\nAt 300 deg K,   TdS = -0 Kcal/mol\n");
    // No file: no conformers, the rest of the report all the same.
    std::ofstream(r.job.finfo.get_qvxOutname()) << "";
    r.vorn.bkboltz(r.path("missing.tmp"));
    EXPECT_EQ(read_text(r.job.finfo.get_qvxOutname()),
              "VORN Search Results \nTemperature: 300\nAverage Energy: 0\n\n\n"
              "Entropy of mixing is: -0 cal/mol-K\nAt 300 deg K,   TdS = -0 Kcal/mol\n");
}

// 2-butanol in two conformers (the methyl turned): one query of each kind,
// and one of each naming an atom the model does not have.
TEST(Boltzmann, QueriesOfEachKindInTwoConformers)
{
    Report r;
    r.take(butan_2_ol()->atom);
    Atom& a = r.job.atom;
    // C2 is MMX type 1, as is C3, for the coupling constant.
    for (int i : {0, 2})
        a.set_mmx_type(i, 1);
    Vorn& v = r.vorn;
    v.qdist = v.qang = v.qpmr = v.qdihed = true;
    v.dist_queries = {{1, 5}, {1, 40}};
    v.ang_queries = {{1, 0, 2}, {1, 0, 30}};
    // A coupling query holds just the two outer atoms; the report finds the atoms they sit on,
    // here 0 and 2, and prints all four.
    v.pmr_queries = {{4, 7}, {4, 99}};
    v.dihed_queries = {{1, 0, 2, 5}, {-1, 0, 2, 5}};

    const std::string file = r.path("butanol.tmp2");
    r.write(file, 1, 0.0, false);
    struct Measured {
        double d, ang, j, jdihed, dihed;
    };
    auto measure = [&]() {
        return Measured{a.distjm(1, 5), a.angljm(1, 0, 2), a.couple(4, 0, 2, 7), a.dihdrl(4, 0, 2, 7),
                        a.dihdrl(1, 0, 2, 5)};
    };
    // Measured on the coordinates as the file keeps them.
    v.read_vorn(file, 0);
    const Measured m1 = measure();
    a.rotb(1, 0, 2, 5, 60.0);
    r.write(file, 2, 0.5, true);
    v.read_vorn(file, 1);
    const Measured m2 = measure();
    std::ofstream(r.job.finfo.get_qvxOutname()) << "";
    v.bkboltz(file);
    const std::string text = read_text(r.job.finfo.get_qvxOutname());

    // For 0.5 kcal/mol the weights are about 0.698 and 0.302, so the average energy is about
    // 0.151.
    const double w1 = 1.0 / (1.0 + std::exp(-0.5 / 0.5964)), w2 = 1.0 - w1;
    // A default stream prints six significant digits, as the report does; std::to_string would
    // print six decimals.
    auto num = [](double x) {
        std::ostringstream s;
        s << x;
        return s.str();
    };
    std::string expected = "VORN Search Results \nTemperature: 300\nAverage Energy: " + num(0.5 * w2) + "\n\n";
    int k = 1;
    for (const auto& [m, w, e] : {std::tuple{m1, w1, 0.0}, std::tuple{m2, w2, 0.5}}) {
        expected += "Pop Conf: " + std::to_string(k++) + " = " + num(100 * w) + "  E " + num(e) + " DE  " + num(e) + "\n";
        expected += " Distance (1 - 5 = " + num(m.d) + " Ang \n";
        expected += " Distance (1 - 40 = skipped: atom not in the model\n";
        expected += " Angle ( 1 - 0 - 2 ) = " + num(m.ang) + " Deg\n";
        expected += " Angle ( 1 - 0 - 30 ) = skipped: atom not in the model\n";
        expected += " Coupling Constant (4 - 0 - 2 - 7) = " + num(m.j) + " Hz (" + num(m.jdihed) + " Deg)\n";
        expected += " Coupling Constant (4 - 0 - -1 - 99) = skipped: atom not in the model\n";
        expected += " Dihedral ( 1 - 0 - 2 -  5) = " + num(m.dihed) + " Deg\n";
        expected += " Dihedral ( -1 - 0 - 2 -  5) = skipped: atom not in the model\n";
    }
    auto mean = [&](double Measured::*f) { return num(m1.*f * (100 * w1) * 0.01 + m2.*f * (100 * w2) * 0.01); };
    expected += "\nThe Boltzmann Averaged distances are:\n Distance (1 - 5 ) = " + mean(&Measured::d) +
                " << Ang\n Distance (1 - 40 ) = skipped: atom not in the model\n";
    expected += "\nThe Boltzmann Averaged Angles are:\n Angle (1 - 0 - 2) = " + mean(&Measured::ang) +
                " Deg\n Angle (1 - 0 - 30) = skipped: atom not in the model\n";
    expected += "\nThe Boltzmann Averaged Dihedrals are:\n Angle (1 - 0 - 2 - 5) = " + mean(&Measured::dihed) +
                "\n Angle (-1 - 0 - 2 - 5) = skipped: atom not in the model\n";
    expected += "\nThe Boltzmann Averaged Coupling Constants are:\nCoupling Constant {4 - 7) = " + mean(&Measured::j) +
                " Hz \nCoupling Constant {4 - 99) = skipped: atom not in the model\n";
    const double s = w1 * std::log(w1) + w2 * std::log(w2);
    expected += "\nEntropy of mixing is: " + num(-1.9872 * s) + " cal/mol-K\nAt 300 deg K,   TdS = " +
                num(-0.5964 * s) + " Kcal/mol\n";
    EXPECT_EQ(text, expected);
    // With a zero coupling or an unturned dihedral the comparison above would pass without showing
    // that the values are computed.
    EXPECT_GT(m1.j, 0.0);
    EXPECT_NE(m1.dihed, m2.dihed);
}
