// Heats of formation against experiment: molecules of twenty classes, two
// anhydrides and ten that share rows with a well-held class or whose feature
// is fitted well enough to go unmarked, minimised under MMX and MM3 from an RDKit conformer
// (tools/heat_of_formation_fit.py writes them), come within 3 kcal/mol of the
// experimental gas-phase value at 298 K, with every increment they need and
// unmarked.

#include "tests/compute/compute_job.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Molecule {
    const char* file;
    double experiment;  // kcal/mol: ATcT, else the CRC Handbook, else NIST WebBook
};

const Molecule table[] = {
    {"3_4_dimethylhexane.sdf", -50.86},  {"methylcyclohexane.sdf", -36.97},
    {"trans_2_butene.sdf", -2.67},       {"toluene.sdf", 12.05},
    {"ethanol.sdf", -56.06},             {"acetonitrile.sdf", 17.69},
    {"3_methyl_2_butanone.sdf", -62.76}, {"acetic_acid.sdf", -103.30},
    {"trimethylamine.sdf", -5.74},       {"chloroethane.sdf", -26.59},
    {"phenol.sdf", -23.04},              {"propanamide.sdf", -61.90},
    {"ethyl_acetate.sdf", -106.02},      {"2_nitropropane.sdf", -33.20},
    {"1_propanethiol.sdf", -16.20},      {"pyridine.sdf", 33.56},
    {"3_methylthiophene.sdf", 19.72},    {"propylene_oxide.sdf", -22.79},
    {"n_butylamine.sdf", -21.96},        {"tetrahydrofurfuryl_alcohol.sdf", -88.22},
    {"acetic_anhydride.sdf", -136.83},   {"succinic_anhydride.sdf", -126.17},
    // A bridged bicycle, and rows shared with a class the table holds many of: an aryl
    // bromide's with the chlorides, an N-methyl on an aromatic amine's nitrogen with
    // aniline's, a =CCl2 with the haloalkenes.
    {"norbornane.sdf", -13.10},          {"bromobenzene.sdf", 25.07},
    {"n_methylaniline.sdf", 20.06},      {"1_1_dichloroethene.sdf", 0.67},
    {"anisole.sdf", -16.23},             {"n_methylacetamide.sdf", -59.27},
    // Features fitted well enough to go unmarked: two cyano groups far apart, two
    // chlorines on neighbouring ring carbons, a vinyl beside a furan's oxygen.
    {"hexanedinitrile.sdf", 35.73},      {"o_dichlorobenzene.sdf", 7.22},
    {"2_vinylfuran.sdf", 6.64},
    // Alkene carbons with two alkyl groups, whose branching a row of its own follows.
    {"isobutene.sdf", -4.21},            {"2_3_dimethyl_2_butene.sdf", -16.28},
    // Narrower than the features that miss: a fused ring's two-bonded nitrogen, carbonyls
    // in a ring of pi atoms, cyano groups on neighbouring carbons, one ring of four on a
    // larger one, a lone acetal carbon; and rows shared with their analogues: a halogen on an sp carbon, a
    // sulfide's bond to an alkene carbon.
    {"quinoline.sdf", 47.92},            {"p_benzoquinone.sdf", -29.37},
    {"succinonitrile.sdf", 50.12},       {"pinene.sdf", 6.76},
    {"chloroacetylene.sdf", 54.73},      {"2_3_dihydrothiophene.sdf", 21.68},
    {"1_3_dioxane.sdf", -81.41},
    // A triple bond conjugated at one end only.
    {"phenylacetylene.sdf", 73.28},
};

}  // namespace

// Molecules outside the fitted table, from the classes it saw rarely or never
// (tests/data/tools/heat_of_formation_extra.tsv): each value comes within
// 4 kcal/mol of experiment or is marked; the marked ones name the feature.
// Values not read from their source here check the marks only.
struct Unseen {
    const char* file;
    double experiment;  // kcal/mol
    bool checked;
    std::vector<std::string> features;  // what the program names, in its order
};

const char* const GEMINAL_HALOGENS = "geminal halogens beside a polar or pi group";
const char* const DOUBLY_CONJUGATED = "triple bond conjugated at both ends or with another triple bond";
const char* const CYANO_WITH_HETEROATOM = "conjugated cyano group with another heteroatom in its pi system";
const char* const STRAINED_RING_CARBONYL = "carbonyl in a four-membered ring with a heteroatom or another sp2 atom";

const Unseen unseen[] = {
    {"benzo_b_thiophene.sdf", 39.75, false, {"fused heteroaromatic rings"}},
    {"benzofuran.sdf", 3.25, false, {"fused heteroaromatic rings"}},
    {"malononitrile.sdf", 63.46, false, {"cyano groups on one carbon or on each other"}},
    {"chloroform.sdf", -24.7, true, {}},
    {"1_1_1_trichloroethane.sdf", -34.56, false, {}},
    {"tetrachloroethylene.sdf", -3.0, true, {GEMINAL_HALOGENS}},
    {"hexafluorobenzene.sdf", -228.35, false, {"fluorines or three halogens on neighbouring pi carbons"}},
    {"cubane.sdf", 148.71, false, {"strained polycycle"}},
    {"spiropentane.sdf", 44.3, true, {"strained polycycle"}},
    {"bicyclo_1_1_0_butane.sdf", 51.9, true, {"strained polycycle"}},
    {"dimethoxymethane.sdf", -83.22, false, {}},
    {"1_3_dioxolane.sdf", -72.11, false, {}},
    {"acetophenone.sdf", -20.72, false, {"carbonyl on an aromatic ring"}},
    {"2_methylpyridine.sdf", 23.71, false, {}},
    {"2_methylfuran.sdf", -18.26, false, {}},
    {"trifluoroacetonitrile.sdf", -118.4, true, {GEMINAL_HALOGENS}},
    {"methylenecyclopropane.sdf", 47.9, true, {"double bond on a three-membered ring"}},
    {"aziridine.sdf", 30.2, true, {"heteroatom other than oxygen in a three- or four-membered ring"}},
    {"thiophene.sdf", 27.5, true, {}},
    {"vinyl_fluoride.sdf", -33.2, true, {}},
    {"glycine.sdf", -93.71, false, {"nitrogen or hydroxyl beside a carbonyl carbon"}},
};

TEST(HeatOfFormationTable, UnseenMoleculesComeCloseOrAreMarked)
{
    for (Field field : {Field::MMX, Field::MM3})
        for (const Unseen& m : unseen) {
            Job job;
            job.minimise(std::string("heat/") + m.file, field);
            const Compute& c = job.compute;
            EXPECT_EQ(c.get_hof_uncertain(), m.features) << m.file << " field " << field;
            const bool marked = !c.get_hfo_complete() || c.get_hfo_uncertain();
            if (m.checked && !marked) {
                EXPECT_NEAR(c.get_hfo(), m.experiment, 4.0) << m.file << " field " << field;
            }
            const std::string log = job.log();
            EXPECT_EQ(log.find(" (uncertain)\nUncertain for: ") != std::string::npos,
                      c.get_hfo_complete() && c.get_hfo_uncertain())
                << m.file << " field " << field;
        }
}

// Molecules of the fitted table that rest on a feature it holds too few of
// (tools/heat_of_formation_fit.py MARKED_TEST): the value names it, under both
// fields and in either atom order, and only an incomplete value leaves the
// mark out.
TEST(HeatOfFormationTable, RarelyFittedFeaturesAreNamed)
{
    const std::pair<const char*, std::vector<std::string>> marked[] = {
        {"diphenylacetylene.sdf", {DOUBLY_CONJUGATED}},
        {"3_cyanopyridine.sdf", {CYANO_WITH_HETEROATOM}},
        {"trans_2_butenedinitrile.sdf", {CYANO_WITH_HETEROATOM}},
        {"cyanogen.sdf", {"cyano groups on one carbon or on each other", DOUBLY_CONJUGATED, CYANO_WITH_HETEROATOM}},
        {"2_oxetanone.sdf", {STRAINED_RING_CARBONYL}},
        {"acetoacetaldehyde.sdf", {"two carbonyl groups on one carbon"}},
        {"cyclooctatetraene.sdf", {"conjugated ring of four or eight atoms"}},
        {"ammonia.sdf", {"single heavy atom"}},
        {"pyrrole.sdf", {"three-bonded nitrogen in a five-membered aromatic ring"}},
        {"1_methylpyrrole.sdf", {"three-bonded nitrogen in a five-membered aromatic ring"}},
        {"triethylenediamine.sdf", {"heteroatom at or on a bridgehead"}},
        {"1_3_5_trioxane.sdf", {"orthoester or acetal carbons sharing an oxygen"}},
        {"2_aminobiphenyl.sdf", {"substituent beside a bond between two aromatic rings"}},
        {"thiirane.sdf", {"heteroatom other than oxygen in a three- or four-membered ring"}},
        {"cyclopropene.sdf", {"double bond on a three-membered ring"}},
    };
    for (Field field : {Field::MMX, Field::MM3})
        for (const auto& [file, features] : marked) {
            Job job;
            job.minimise(std::string("heat/") + file, field);
            const Compute& c = job.compute;
            EXPECT_EQ(c.get_hof_uncertain(), features) << file << " field " << field;
            EXPECT_EQ(c.get_hfo_mark(), c.get_hfo_complete() ? " (uncertain)" : " (incomplete)")
                << file << " field " << field;
            std::string reversed = file;
            reversed.replace(reversed.size() - 4, 4, "_reversed.sdf");
            Job back;
            back.minimise("heat/" + reversed, field);
            EXPECT_EQ(back.compute.get_hof_uncertain(), features) << reversed << " field " << field;
            EXPECT_NEAR(back.compute.get_hfo(), c.get_hfo(), 0.05) << reversed << " field " << field;
        }
}

// Molecules on either side of the marks' bounds (tools/heat_of_formation_fit.py
// MARKS_TEST): a two-bonded ring nitrogen of a fused system, one ring of four on a
// larger one, cyano groups three bonds apart, a triple bond or cyano group conjugated
// at one end only, a carbonyl in an otherwise saturated ring of four and an anisole go
// unmarked; a fused oxazole, two rings of four on one atom, a carbonyl beside a benzene
// ring, an orthoester, a C-methylpyrrole, a cage amine, conjugated triple bonds side by
// side, a cyano group on a pyridine or beside another, a cyclobutenone and two methoxy
// groups on one benzene ring stay marked.
TEST(HeatOfFormationTable, MarksEndWhereTheMissesEnd)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"isoquinoline.sdf", {}},
        {"benzoxazole.sdf", {"fused heteroaromatic rings", "two heteroatoms in one aromatic ring"}},
        {"beta_pinene.sdf", {}},
        {"bicyclo_1_1_1_pentane.sdf", {"strained polycycle"}},
        {"1_4_naphthoquinone.sdf", {"carbonyl on an aromatic ring"}},
        {"glutaronitrile.sdf", {}},
        {"trimethyl_orthoformate.sdf", {"orthoester or acetal carbons sharing an oxygen"}},
        {"2_methylpyrrole.sdf", {"three-bonded nitrogen in a five-membered aromatic ring"}},
        {"quinuclidine.sdf", {"heteroatom at or on a bridgehead"}},
        {"1_cyclohexenecarbonitrile.sdf", {}},
        {"1_phenylpropyne.sdf", {}},
        {"4_methylbenzonitrile.sdf", {}},
        {"3_methylcyclobutanone.sdf", {}},
        {"2_4_hexadiyne.sdf", {DOUBLY_CONJUGATED}},
        {"4_cyanopyridine.sdf", {CYANO_WITH_HETEROATOM}},
        {"phthalonitrile.sdf", {CYANO_WITH_HETEROATOM}},
        {"2_cyclobutenone.sdf", {STRAINED_RING_CARBONYL}},
        {"1_2_dimethoxybenzene.sdf", {"two oxygen or nitrogen donors on one six-membered aromatic ring"}},
        {"4_methylanisole.sdf", {}},
    };
    for (Field field : {Field::MMX, Field::MM3})
        for (const auto& [file, features] : cases) {
            Job job;
            job.minimise(std::string("heat/") + file, field);
            EXPECT_TRUE(job.compute.get_hfo_complete()) << file << " field " << field;
            EXPECT_EQ(job.compute.get_hof_uncertain(), features) << file << " field " << field;
        }
}

TEST(HeatOfFormationTable, WithinThreeKcalOfExperiment)
{
    for (Field field : {Field::MMX, Field::MM3})
        for (const Molecule& m : table) {
            Job job;
            job.minimise(std::string("heat/") + m.file, field);
            EXPECT_TRUE(job.compute.get_hfo_complete()) << m.file << " field " << field;
            EXPECT_FALSE(job.compute.get_hfo_uncertain()) << m.file << " field " << field;
            EXPECT_NEAR(job.compute.get_hfo(), m.experiment, 3.0) << m.file << " field " << field;
        }
}
