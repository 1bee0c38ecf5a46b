// The GAMESS set-up dialog offscreen: the texts it composes from every
// choice, the exclusive run types, and the inputs the writer makes of them.

#include "qm/dlggamesssetup.h"

#include "io/finfo.h"
#include "tests/support/model_builder.h"
#include "tests/support/modal.h"
#include "tests/support/refdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The oxygen comes first and the hydrogens follow, and the atom order here must match the golden
// inputs. The title set here comes back from get_title() in the defaults test, where nobody edits
// it.
std::unique_ptr<TestModel> water()
{
    auto m = build_model({{"O", 0, 0, 0.1173}, {"H", 0, 0.7572, -0.4692}, {"H", 0, -0.7572, -0.4692}});
    m->atom.set_struct_title("water");
    return m;
}

// The lists in the order of the layout: wave function, method, basis,
// diffuse, heavy-atom and hydrogen polarisation, solvent.
enum List { WAVE, METHOD, BASIS, DIFFUSE, HEAVY, HYDROGEN, SOLVENT };

// Member order matters: the dialog is built from a pointer into the model, so the model must be
// declared first. Destruction runs backwards, so the dialog goes while the model still exists.
struct GamessDialog {
    std::unique_ptr<TestModel> model = water();
    dlgGamessSetup dialog{nullptr, "/tmp/job.inp", &model->atom};
    // The enum value is used as a position among the dialog's combo boxes, so a list added or
    // moved in the layout shifts the later values and the enum must follow. A position past the
    // end gives a null pointer.
    QComboBox* list(List k) { return dialog.findChildren<QComboBox*>().value(k); }
    QCheckBox* box(const QString& text) { return check_box(&dialog, text); }
    QLineEdit* edit(const char* name) { return dialog.findChild<QLineEdit*>(name); }
    // Qt emits currentIndexChanged only when the index really differs, so choosing the entry that
    // is already current is no change at all.
    void choose(List k, int index) { list(k)->setCurrentIndex(index); }
    void accept() { EXPECT_TRUE(click_button(&dialog, "OK")); }

    // Writes the accepted job as the save command does.
    std::string write(const QTemporaryDir& dir)
    {
        TestModel& m = *model;
        // The writer is given only the model's atoms, force field and parameters; the remaining
        // collaborators stay null.
        Finfo finfo(&m.atom, &m.forcefield, &m.parameters, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr);
        // The path lies inside the caller's temporary directory, which Qt deletes with the
        // QTemporaryDir object. The file must therefore be read while that object is alive.
        const std::string path = dir.filePath("job.inp").toStdString();
        // Takes the dialog's getters rather than the text boxes, so accept() has to come first for
        // the job to be the accepted one.
        finfo.write_gamess(path, &m.atom, dialog.get_control(), dialog.get_system(), dialog.get_basis(),
                           dialog.get_guess(), dialog.get_solvent(), dialog.get_other(), dialog.get_title());
        return path;
    }
};

// Reads the whole file unchanged, line ends included, so comparisons are exact. A path that cannot
// be opened gives an empty string, not an error.
std::string text_of(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(DlgGamessSetup, DefaultsMakeTheGoldenInput)
{
    GamessDialog d;
    EXPECT_EQ(d.dialog.windowTitle(), "Gamess Setup");
    // The dielectric box shows 1 from the start, yet the solvent text stays empty as long as no
    // solvent is chosen.
    EXPECT_EQ(d.edit("Dielectric")->text(), "1");
    d.accept();
    EXPECT_EQ(d.dialog.result(), 1);
    // Spaces are part of the expected text. With a neutral molecule no ICHARG entry appears, and
    // two spaces remain before MULT.
    EXPECT_EQ(d.dialog.get_control(), "SCFTYP=RHF  MULT=1");
    EXPECT_EQ(d.dialog.get_system(), " mwords=125 ");
    EXPECT_EQ(d.dialog.get_basis(), "GBASIS=STO NGAUSS=3 ");
    EXPECT_EQ(d.dialog.get_guess(), "");
    EXPECT_EQ(d.dialog.get_solvent(), "");
    EXPECT_EQ(d.dialog.get_other(), "");
    EXPECT_EQ(d.dialog.get_title(), "water");
    QTemporaryDir dir;
    EXPECT_EQ(text_of(d.write(dir)), text_of(test_data_dir() + "/qm/gamess_default.inp"));
}

// Water has 10 electrons, so the cation has 9 with one unpaired, which makes multiplicity 2 the
// matching value for charge 1.
TEST(DlgGamessSetup, OpenShellB3lypCationOptimisationMakesTheGoldenInput)
{
    GamessDialog d;
    d.choose(WAVE, 1);
    d.choose(METHOD, 2);
    d.edit("Charge")->setText("1");
    d.edit("Mult")->setText("2");
    d.box("Opt")->click();
    d.accept();
    EXPECT_EQ(d.dialog.get_control(), "SCFTYP=UHF  DFTTYP=B3LYP  ICHARG=1 MULT=2 RUNTYP=OPTIMIZE ");
    // Choosing a density functional also fills the Other text with the grid keyword, which is
    // empty for the Hartree-Fock default.
    EXPECT_EQ(d.dialog.get_other(), "DFT METHOD=GRID ");
    QTemporaryDir dir;
    EXPECT_EQ(text_of(d.write(dir)), text_of(test_data_dir() + "/qm/gamess_uhf_b3lyp_opt.inp"));
}

namespace {
// One list selection. A case applies its choices in the order written, so the same list may appear
// twice, as in WaterThenNone.
struct Choice {
    List list;
    int index;
};

struct KeywordCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    std::vector<Choice> choices;
    const char* charge;  // nullptr: leave the box as it is
    // Null leaves the box alone, while an empty string clears it; EmptyMultiplicityIsOne depends
    // on that difference.
    const char* mult;
    // These four are filled by position and share one type, so expected texts in the wrong order
    // would still compile.
    QString control, basis, other, solvent;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const KeywordCase& c, std::ostream* os) { *os << c.name; }

class GamessKeywords : public testing::TestWithParam<KeywordCase> {};

// Expected basis text for cases that leave the basis and its added functions at their defaults.
const QString STO = "GBASIS=STO NGAUSS=3 ";
}  // namespace

TEST_P(GamessKeywords, UpdatekwComposesTheTexts)
{
    const KeywordCase& c = GetParam();
    GamessDialog d;
    for (const Choice& choice : c.choices)
        d.choose(choice.list, choice.index);
    // Typed values go in after the list choices. setText() emits textChanged but not textEdited,
    // and the composed boxes are expected to be up to date straight afterwards.
    if (c.charge)
        d.edit("Charge")->setText(c.charge);
    if (c.mult)
        d.edit("Mult")->setText(c.mult);
    EXPECT_EQ(d.edit("Control")->text(), c.control);
    EXPECT_EQ(d.edit("Basis")->text(), c.basis);
    EXPECT_EQ(d.edit("Other")->text(), c.other);
    EXPECT_EQ(d.edit("Solvent")->text(), c.solvent);
    d.accept();
    // The same texts are checked again through the getters, to show that OK passes on what the
    // boxes displayed.
    EXPECT_EQ(d.dialog.get_basis(), c.basis);
    EXPECT_EQ(d.dialog.get_other(), c.other);
    EXPECT_EQ(d.dialog.get_solvent(), c.solvent);
}

// Several rows pin rules rather than plain keywords. Methods 15 and 19 both write DFTTYP=B97-D and
// differ only in IDCVER, 2 against 3. Heavy-atom choice 5 gives NDFUNC=2 NFFUNC=1 with basis 2,
// but f functions are dropped for STO and N21: choice 4 with N21 leaves just NDFUNC=1. A charge or
// multiplicity that is not a number falls back to no ICHARG and MULT=1.
INSTANTIATE_TEST_SUITE_P(
    Tables, GamessKeywords,
    testing::Values(
        KeywordCase{"Rohf", {{WAVE, 2}}, nullptr, nullptr, "SCFTYP=ROHF  MULT=1", STO, "", ""},
        KeywordCase{"Gvb", {{WAVE, 3}}, nullptr, nullptr, "SCFTYP=GVB  MULT=1", STO, "", ""},
        KeywordCase{"Mcscf", {{WAVE, 4}}, nullptr, nullptr, "SCFTYP=MCSCF  MULT=1", STO, "", ""},
        KeywordCase{"Mp2ClosedShell", {{METHOD, 1}}, nullptr, nullptr, "SCFTYP=RHF MPLEVL=2  MULT=1", STO, "", ""},
        KeywordCase{"Mp2OpenShellKeepsScftyp", {{WAVE, 1}, {METHOD, 1}}, nullptr, "2", "SCFTYP=UHF MPLEVL=2  MULT=2",
                    STO, "", ""},
        KeywordCase{"Mp2RestrictedOpenShell", {{WAVE, 2}, {METHOD, 1}}, nullptr, "2",
                    "SCFTYP=ROHF MPLEVL=2  MULT=2", STO, "", ""},
        KeywordCase{"Bhhlyp", {{METHOD, 3}}, nullptr, nullptr, "SCFTYP=RHF  DFTTYP=BHHLYP  MULT=1", STO,
                    "DFT METHOD=GRID ", ""},
        KeywordCase{"Pbeop", {{METHOD, 14}}, nullptr, nullptr, "SCFTYP=RHF  DFTTYP=PBEOP  MULT=1", STO,
                    "DFT METHOD=GRID ", ""},
        KeywordCase{"B97D", {{METHOD, 15}}, nullptr, nullptr, "SCFTYP=RHF DFTTYP=B97-D  MULT=1", STO,
                    "DFT METHOD=GRID  IDCVER=2 ", ""},
        KeywordCase{"WPw2plyd", {{METHOD, 17}}, nullptr, nullptr, "SCFTYP=RHF DFTTYP=wPW2PLYD  MULT=1", STO,
                    "DFT METHOD=GRID  IDCVER=2 ", ""},
        KeywordCase{"B2plyd3WritesB2plypd3", {{METHOD, 18}}, nullptr, nullptr, "SCFTYP=RHF DFTTYP=B2PLYPD3  MULT=1",
                    STO, "DFT METHOD=GRID  IDCVER=3 ", ""},
        KeywordCase{"B97D3", {{METHOD, 19}}, nullptr, nullptr, "SCFTYP=RHF DFTTYP=B97-D  MULT=1", STO,
                    "DFT METHOD=GRID  IDCVER=3 ", ""},
        KeywordCase{"Pw6b95d3", {{METHOD, 20}}, nullptr, nullptr, "SCFTYP=RHF DFTTYP=PW6B95D3  MULT=1", STO,
                    "DFT METHOD=GRID  IDCVER=3 ", ""},
        KeywordCase{"NegativeCharge", {}, "-2", nullptr, "SCFTYP=RHF  ICHARG=-2 MULT=1", STO, "", ""},
        KeywordCase{"LettersInTheChargeAddNothing", {}, "ab", nullptr, "SCFTYP=RHF  MULT=1", STO, "", ""},
        KeywordCase{"EmptyMultiplicityIsOne", {}, nullptr, "", "SCFTYP=RHF  MULT=1", STO, "", ""},
        KeywordCase{"ZeroMultiplicityIsOne", {}, nullptr, "0", "SCFTYP=RHF  MULT=1", STO, "", ""},
        KeywordCase{"LettersInTheMultiplicity", {}, nullptr, "x", "SCFTYP=RHF  MULT=1", STO, "", ""},
        KeywordCase{"SplitValenceWithEverything",
                    {{BASIS, 2}, {DIFFUSE, 2}, {HEAVY, 5}, {HYDROGEN, 1}},
                    nullptr,
                    nullptr,
                    "SCFTYP=RHF  MULT=1",
                    "GBASIS=N31 NGAUSS=6 DIFFSP=.true. NDFUNC=2 NFFUNC=1 NPFUNC=1 ",
                    "",
                    ""},
        KeywordCase{"ThreeTwentyOneGHasNoF", {{BASIS, 1}, {HEAVY, 4}}, nullptr, nullptr, "SCFTYP=RHF  MULT=1",
                    "GBASIS=N21 NGAUSS=3 NDFUNC=1 ", "", ""},
        KeywordCase{"StoHasNoF", {{HEAVY, 6}, {DIFFUSE, 1}, {HYDROGEN, 3}}, nullptr, nullptr, "SCFTYP=RHF  MULT=1",
                    "GBASIS=STO NGAUSS=3 DIFFS=.true. NDFUNC=3 NPFUNC=3 ", "", ""},
        KeywordCase{"TripleZetaThreeD", {{BASIS, 3}, {HEAVY, 3}, {HYDROGEN, 2}}, nullptr, nullptr,
                    "SCFTYP=RHF  MULT=1", "GBASIS=N311 NGAUSS=6 NDFUNC=3 NPFUNC=2 ", "", ""},
        KeywordCase{"SemiEmpirical", {{BASIS, 12}}, nullptr, nullptr, "SCFTYP=RHF  MULT=1", "GBASIS=PM3 ", "", ""},
        KeywordCase{"Sbkjc", {{BASIS, 8}}, nullptr, nullptr, "SCFTYP=RHF  MULT=1", "GBASIS=SBKJC ", "", ""},
        KeywordCase{"Thf", {{SOLVENT, 16}}, nullptr, nullptr, "SCFTYP=RHF  MULT=1", STO, "", "SOLVNT=THF "},
        KeywordCase{"WaterThenNone", {{SOLVENT, 1}, {SOLVENT, 0}}, nullptr, nullptr, "SCFTYP=RHF  MULT=1", STO, "",
                    ""},
        KeywordCase{"Dmso", {{SOLVENT, 17}}, nullptr, nullptr, "SCFTYP=RHF  MULT=1", STO, "", "SOLVNT=DMSO "}),
    [](const testing::TestParamInfo<KeywordCase>& info) { return std::string(info.param.name); });

TEST(DlgGamessSetup, OptAndFrequenciesExcludeEachOther)
{
    GamessDialog d;
    d.box("Opt")->click();
    EXPECT_TRUE(d.box("Opt")->isChecked());
    EXPECT_EQ(d.edit("Control")->text(), "SCFTYP=RHF  MULT=1 RUNTYP=OPTIMIZE ");
    d.box("Frequencies")->click();
    EXPECT_FALSE(d.box("Opt")->isChecked());
    EXPECT_TRUE(d.box("Frequencies")->isChecked());
    EXPECT_EQ(d.edit("Control")->text(), "SCFTYP=RHF  MULT=1 RUNTYP=HESSIAN ");
    // A second click on the ticked box clears it without ticking the other, so the run type
    // disappears from the text altogether.
    d.box("Frequencies")->click();
    EXPECT_EQ(d.edit("Control")->text(), "SCFTYP=RHF  MULT=1");
    d.box("Frequencies")->click();
    d.box("Opt")->click();
    EXPECT_FALSE(d.box("Frequencies")->isChecked());
    EXPECT_EQ(d.edit("Control")->text(), "SCFTYP=RHF  MULT=1 RUNTYP=OPTIMIZE ");
}

TEST(DlgGamessSetup, TypedControlReachesTheFileUntilAChoiceChanges)
{
    GamessDialog typed;
    // Typed text survives here because no list, box or value is changed between typing and OK.
    typed.edit("Control")->setText("SCFTYP=RHF RUNTYP=GRADIENT");
    typed.edit("System")->setText("");
    typed.accept();
    EXPECT_EQ(typed.dialog.get_control(), "SCFTYP=RHF RUNTYP=GRADIENT");
    EXPECT_EQ(typed.dialog.get_system(), "");
    QTemporaryDir dir;
    // With the System text cleared, the writer supplies its own memory value of 200, not the 125
    // that the dialog offers by default.
    EXPECT_NE(text_of(typed.write(dir)).find(" $SYSTEM mwords=200  $END\n"), std::string::npos);

    GamessDialog lost;
    lost.edit("Control")->setText("SCFTYP=RHF RUNTYP=GRADIENT");
    // Any recomposition replaces the whole Control text. The basis does not even appear in it, but
    // changing the basis still discards the typed RUNTYP.
    lost.choose(BASIS, 1);
    lost.accept();
    EXPECT_EQ(lost.dialog.get_control(), "SCFTYP=RHF  MULT=1");
}

TEST(DlgGamessSetup, CancelKeepsNothingForTheNextRun)
{
    {
        // The inner scope destroys the cancelled dialog before the next one is made, so a
        // surviving choice could only come from state kept outside the dialog.
        GamessDialog d;
        d.choose(METHOD, 2);
        EXPECT_TRUE(click_button(&d.dialog, "Cancel"));
        EXPECT_EQ(d.dialog.result(), 0);
    }
    GamessDialog next;
    EXPECT_EQ(next.edit("Control")->text(), "SCFTYP=RHF  MULT=1");
    EXPECT_EQ(next.edit("Other")->text(), "");
}
