// The solvation dialog: its entries and table, the four ways Accept adds
// molecules, the solvents file and its reader, water boxes, and the stereo
// that packing keeps.

#include "builders/dlgsolvation.h"
#include "builders/lpe.h"
#include "builders/solvent_file.h"
#include "io/finfo.h"
#include "model/fixed.h"
#include "model/viewupdater.h"
#include "perception/atomtyper.h"
#include "tests/builders/template_geometry.h"
#include "tests/support/message_recorder.h"
#include "tests/support/stereo_models.h"

#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>

namespace {

const QString DATA = QUARVEX_SOURCE_DIR "/data";
const char* const BAD_ATOM = "Error !! Found a metal atom in the solvents file - solvents.qvx .";
constexpr int WATER = 0;  // row of water in the solvents file

struct CountingView : ViewUpdater {
    int updates = 0;
    void update_view() override { ++updates; }
};

// A model with the parameter files of data/ in force field `field`.
std::unique_ptr<TestModel> with_parameters(std::unique_ptr<TestModel> model, Field field = Field::MMFF94)
{
    MessageRecorder quiet;
    model->parameters.read_startup_files(QUARVEX_SOURCE_DIR "/data");
    model->parameters.get_parameters(field);
    model->forcefield.set_field(field);
    return model;
}

double cube_side(int atoms)
{
    return std::max(5.0, std::pow(15.0 * atoms / 1.07, 0.33));
}

// The connected pieces of the model, each as its atom list.
std::vector<std::vector<int>> pieces(const Atom& m)
{
    std::vector<int> root(m.get_natom());
    std::iota(root.begin(), root.end(), 0);
    auto find = [&root](int i) {
        while (root[i] != i)
            i = root[i] = root[root[i]];
        return i;
    };
    for (int i = 0; i < m.get_natom(); ++i) {
        for (const Partner p : m.partners(i))
            root[find(i)] = find(p.atom);
    }
    std::map<int, std::vector<int>> by_root;
    for (int i = 0; i < m.get_natom(); ++i)
        by_root[find(i)].push_back(i);
    std::vector<std::vector<int>> out;
    for (auto& [r, atoms] : by_root)
        out.push_back(atoms);
    return out;
}

std::vector<std::string> piece_formulas(const Atom& m)
{
    std::vector<std::string> out;
    for (const std::vector<int>& atoms : pieces(m)) {
        std::map<std::string, int> count;
        for (int i : atoms)
            ++count[m.get_atom_symbol(i)];
        std::string f;
        for (const auto& [symbol, n] : count)
            f += symbol + std::to_string(n);
        out.push_back(f);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Whether every distance among the atoms is what it was.
bool rigid(const Atom& m, const std::vector<Eigen::Vector3d>& before, const std::vector<int>& atoms)
{
    for (int a : atoms) {
        for (int b : atoms) {
            if (std::fabs((m.get_coord(a) - m.get_coord(b)).norm() - (before[a] - before[b]).norm()) > 1e-6)
                return false;
        }
    }
    return true;
}

std::vector<Eigen::Vector3d> positions(const Atom& m)
{
    std::vector<Eigen::Vector3d> p;
    for (int i = 0; i < m.get_natom(); ++i)
        p.push_back(m.get_coord(i));
    return p;
}

void set_copies(dlgSolvation& d, int row, const QString& text)
{
    d.table->item(row, 1)->setText(text);
}

void add_solvent(dlgSolvation& d, int row, int copies)
{
    d.listView->setCurrentIndex(d.listModel->index(row));
    d.addButton->click();
    set_copies(d, d.get_entry_count() - 1, QString::number(copies));
}

// The water molecules of the file as read: O then its two hydrogens.
std::vector<Eigen::Vector3d> file_water()
{
    return {{0.0075, 0.3977, 0.0}, {-0.7671, -0.1844, 0.0}, {0.7596, -0.2134, 0.0}};
}

bool is_file_water(const Atom& m, const std::vector<int>& atoms)
{
    if (atoms.size() != 3)
        return false;
    const std::vector<Eigen::Vector3d> w = file_water();
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            if (std::fabs((m.get_coord(atoms[a]) - m.get_coord(atoms[b])).norm() - (w[a] - w[b]).norm()) > 1e-6)
                return false;
        }
    }
    return true;
}

std::string water_formulas(int n, const std::string& structure = "", int copies = 0)
{
    std::vector<std::string> out(n, "H2O1");
    for (int k = 0; k < copies; ++k)
        out.push_back(structure);
    std::sort(out.begin(), out.end());
    std::string joined;
    for (const std::string& f : out)
        joined += f + " ";
    return joined;
}

std::string joined(const std::vector<std::string>& v)
{
    std::string out;
    for (const std::string& f : v)
        out += f + " ";
    return out;
}

}  // namespace

TEST(SolventBox, OpeningListsTheSolventsAndTheCurrentStructure)
{
    auto filled = with_parameters(butan_2_ol());
    dlgSolvation d(nullptr, &filled->atom, nullptr, DATA, &filled->parameters);
    ASSERT_EQ(d.listModel->rowCount(), 19);
    EXPECT_EQ(d.listModel->stringList().first(), " water");
    EXPECT_EQ(d.get_entry_count(), 1);
    EXPECT_EQ(d.get_entry_name(0), "current structure");
    EXPECT_EQ(d.table->item(0, 1)->text(), "1");
    EXPECT_EQ(d.table->rowCount(), 5);

    auto empty = with_parameters(std::make_unique<TestModel>());
    dlgSolvation e(nullptr, &empty->atom, nullptr, DATA, &empty->parameters);
    EXPECT_EQ(e.get_entry_count(), 0);

    MessageRecorder boxes;
    dlgSolvation missing(nullptr, &filled->atom, nullptr, DATA + "/nowhere", &filled->parameters);
    EXPECT_EQ(missing.listModel->rowCount(), 0);
    EXPECT_EQ(missing.get_entry_count(), 0);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].title, "Read Solvents");
    EXPECT_EQ(boxes.messages[0].text, "Unable to read solvents file - solvents.qvx .");
}

// Five rows show the first five entries; the sixth to tenth take one copy,
// and an eleventh is refused.
TEST(SolventBox, TenEntriesAtMostAndOnlyFiveRows)
{
    auto model = with_parameters(std::make_unique<TestModel>());
    dlgSolvation d(nullptr, &model->atom, nullptr, DATA, &model->parameters);
    MessageRecorder boxes;
    for (int k = 0; k < 11; ++k) {
        d.listView->setCurrentIndex(d.listModel->index(k));
        d.addButton->click();
    }
    EXPECT_EQ(d.get_entry_count(), 10);
    EXPECT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(d.get_entry_name(9), " DMF");
    EXPECT_EQ(d.get_entry_record(9), 9);
    EXPECT_EQ(d.get_entry_copies(7), 1);
    EXPECT_EQ(d.table->item(4, 0)->text(), " acetone");
    EXPECT_EQ(d.table->item(4, 1)->text(), "1");
    EXPECT_EQ(d.table->rowCount(), 5);
}

// A copies cell counts its leading integer; text that is no number and a
// negative count count nothing.
TEST(SolventBox, CopiesCellsReadAsWholeNumbers)
{
    auto model = with_parameters(std::make_unique<TestModel>());
    dlgSolvation d(nullptr, &model->atom, nullptr, DATA, &model->parameters);
    add_solvent(d, WATER, 1);
    const struct {
        const char* text;
        int copies;
    } cases[] = {{"7", 7}, {" 12 ", 12}, {"3x", 3}, {"many", 0}, {"-4", 0}, {"", 0}};
    for (const auto& c : cases) {
        set_copies(d, 0, c.text);
        EXPECT_EQ(d.get_entry_copies(0), c.copies) << c.text;
    }
}

// The ways Accept adds molecules: what the model holds afterwards and which
// atoms were embedded anew.
TEST(SolventBox, AcceptPaths)
{
    const struct {
        const char* name;
        bool structure;      // start from butan-2-ol, else an empty model
        int structureCopies;
        int waters;
        std::string formulas;
        bool structureKept;  // its geometry unchanged (read in beside)
        bool watersAsFile;   // every water with the file's geometry
    } cases[] = {
        {"empty model, one water", false, 0, 1, water_formulas(1), false, false},
        {"current x4", true, 4, 0, water_formulas(0, "C4H10O1", 4), false, false},
        {"current + 3 beside", true, 1, 3, water_formulas(3, "C4H10O1", 1), true, true},
        {"current + 20 packed", true, 1, 20, water_formulas(20, "C4H10O1", 1), false, false},
        {"total of 10 packed", true, 1, 9, water_formulas(9, "C4H10O1", 1), false, false},
    };
    for (const auto& c : cases) {
        auto model = with_parameters(c.structure ? butan_2_ol() : std::make_unique<TestModel>());
        Atom& m = model->atom;
        if (c.structure)
            m.atomtyper->type();
        const int start = m.get_natom();
        const auto before = positions(m);
        CountingView view;
        dlgSolvation d(nullptr, &m, &view, DATA, &model->parameters);
        if (c.structure)
            set_copies(d, 0, QString::number(c.structureCopies));
        if (c.waters > 0)
            add_solvent(d, WATER, c.waters);
        d.acceptButton->click();

        EXPECT_EQ(d.result(), QDialog::Accepted) << c.name;
        EXPECT_EQ(joined(piece_formulas(m)), c.formulas) << c.name;
        EXPECT_EQ(view.updates, 1) << c.name;
        if (c.structure) {
            EXPECT_EQ(rigid(m, before, atom_range(0, start)), c.structureKept) << c.name;
        }
        int fileWaters = 0, waters = 0;
        for (const std::vector<int>& piece : pieces(m)) {
            if (piece.size() == 3) {
                ++waters;
                fileWaters += is_file_water(m, piece);
            }
        }
        if (waters > 0) {
            EXPECT_EQ(fileWaters == waters, c.watersAsFile) << c.name;
        }
        // Every atom carries the type the typer gives it.
        std::vector<int> types;
        for (int i = 0; i < m.get_natom(); ++i)
            types.push_back(m.get_type(i));
        m.atomtyper->type();
        for (int i = 0; i < m.get_natom(); ++i)
            EXPECT_EQ(m.get_type(i), types[i]) << c.name << " atom " << i;
    }
}

// Accept with nothing to add leaves the structure where it is; so do
// copies cells of rows without an entry and negative counts.
TEST(SolventBox, AcceptWithNothingToAddChangesNothing)
{
    const struct {
        const char* name;
        const char* structureCopies;
        int waterCopies;          // -1: no water entry
        const char* unusedRow;   // text typed into row 3, which has no entry
    } cases[] = {
        {"dialog as opened", "1", -1, ""},
        {"no copies", "0", -1, ""},
        {"negative copies", "-6", -1, ""},
        {"water with negative copies", "1", -5, "50"},
        {"water with no copies, an unused row", "1", 0, "50"},
    };
    for (const auto& c : cases) {
        auto model = with_parameters(butan_2_ol());
        Atom& m = model->atom;
        m.atomtyper->type();
        const auto before = positions(m);
        CountingView view;
        dlgSolvation d(nullptr, &m, &view, DATA, &model->parameters);
        set_copies(d, 0, c.structureCopies);
        if (c.waterCopies != -1) {
            add_solvent(d, WATER, 1);
            set_copies(d, 1, QString::number(c.waterCopies));
        }
        d.table->setItem(3, 1, new QTableWidgetItem(c.unusedRow));
        d.acceptButton->click();
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.name;
        ASSERT_EQ(m.get_natom(), static_cast<int>(before.size())) << c.name;
        for (int i = 0; i < m.get_natom(); ++i)
            EXPECT_EQ(m.get_coord(i), before[i]) << c.name << " atom " << i;
        EXPECT_EQ(view.updates, 0) << c.name;
    }
}

TEST(SolventBox, CancelChangesNothing)
{
    auto model = with_parameters(butan_2_ol());
    const auto before = positions(model->atom);
    dlgSolvation d(nullptr, &model->atom, nullptr, DATA, &model->parameters);
    add_solvent(d, WATER, 20);
    d.cancelButton->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(positions(model->atom), before);
}

// Copies of the structure lie on it, with the same types and bonds shifted.
TEST(SolventBox, CopiesLieOnTheStructure)
{
    auto model = with_parameters(butan_2_ol());
    Atom& m = model->atom;
    m.atomtyper->type();
    const int n = m.get_natom();
    const auto bonds = bonds_of(m);
    dlgSolvation d(nullptr, &m, nullptr, DATA, &model->parameters);
    d.make_copies(3);
    ASSERT_EQ(m.get_natom(), 3 * n);
    for (int i = n; i < 3 * n; ++i) {
        EXPECT_EQ(m.get_coord(i), m.get_coord(i % n));
        EXPECT_EQ(m.get_mmff_type(i), m.get_mmff_type(i % n));
        EXPECT_EQ(m.get_mmx_type(i), m.get_mmx_type(i % n));
        EXPECT_EQ(m.get_atom_symbol(i), m.get_atom_symbol(i % n));
    }
    const auto all = bonds_of(m);
    ASSERT_EQ(all.size(), 3 * bonds.size());
    for (std::size_t k = 0; k < all.size(); ++k) {
        const int shift = static_cast<int>(k / bonds.size()) * n;
        const auto [i, j, order] = bonds[k % bonds.size()];
        EXPECT_EQ(all[k], std::make_tuple(i + shift, j + shift, order));
    }
    d.make_copies(1);
    d.make_copies(0);
    EXPECT_EQ(m.get_natom(), 3 * n);
}

namespace {

// A data directory holding only the given solvents file.
struct SolventDir {
    explicit SolventDir(const std::string& text)
    {
        std::ofstream(dir.path().toStdString() + "/solvents.qvx") << text;
    }
    QString path() const { return dir.path(); }
    QTemporaryDir dir;
};

const std::string WATER_RECORD = "{QVX water\n"
                                 "NA 3\n"
                                 "ATOMTYPES 1\n"
                                 "AT 1 6 0.0075 0.3977 0.0 B 2 1 3 1\n"
                                 "AT 2 21 -0.7671 -0.1844 0.0 B 1 1\n"
                                 "AT 3 21 0.7596 -0.2134 0.0 B 1 1\n"
                                 "}\n";

int count_text(const MessageRecorder& boxes, const std::string& text)
{
    return static_cast<int>(std::count_if(boxes.messages.begin(), boxes.messages.end(),
                                          [&text](const MessageRequest& r) { return r.text == text; }));
}

}  // namespace

// A record that fails anywhere adds nothing, however many copies are asked
// for, and says so once; the molecules after it are whole.
TEST(SolventBox, BadRecordAddsNothingAndShowsItsBoxOnce)
{
    const struct {
        const char* name;
        const char* lines;
    } cases[] = {
        {"metal after the bonds to it", "AT 1 6 0 0 0 B 2 1 3 1 4 1\nAT 2 21 0.9 0 0 B 1 1\nAT 3 21 -0.3 0.9 0 B 1 1\n"
                                        "AT 4 Fe 0 0 2 B 1 1\n"},
        {"partner beyond the record", "AT 1 6 0 0 0 B 2 1 3 1 9 1\nAT 2 21 0.9 0 0 B 1 1\nAT 3 21 -0.3 0.9 0 B 1 1\n"},
        {"partner before the first atom", "AT 1 6 0 0 0 B 2 1 3 1\nAT 2 21 0.9 0 0 B 1 1 0 1\nAT 3 21 -0.3 0.9 0\n"},
        {"bond to itself", "AT 1 6 0 0 0 B 1 1 2 1\nAT 2 21 0.9 0 0 B 1 1\n"},
        {"bond order 4", "AT 1 6 0 0 0 B 2 4\nAT 2 21 0.9 0 0 B 1 4\n"},
        {"bond without an order", "AT 1 6 0 0 0 B 2\nAT 2 21 0.9 0 0\n"},
        {"coordinate missing", "AT 1 6 0 0 0 B 2 1\nAT 2 21 0.9 0\n"},
        {"metal type", "AT 1 6 0 0 0 B 2 1\nAT 2 301 0.9 0 0 B 1 1\n"},
        {"type of no element", "AT 1 6 0 0 0 B 2 1\nAT 2 299 0.9 0 0 B 1 1\n"},
    };
    for (const auto& c : cases) {
        const SolventDir dir("{QVX broken\n" + std::string(c.lines) + "}\n" + WATER_RECORD);
        for (bool structure : {false, true}) {
            auto model = with_parameters(structure ? butan_2_ol() : std::make_unique<TestModel>());
            Atom& m = model->atom;
            dlgSolvation d(nullptr, &m, nullptr, dir.path(), &model->parameters);
            add_solvent(d, 0, 3);
            add_solvent(d, 1, 2);
            MessageRecorder boxes;
            d.acceptButton->click();
            EXPECT_EQ(joined(piece_formulas(m)), structure ? water_formulas(2, "C4H10O1", 1) : water_formulas(2))
                << c.name;
            EXPECT_EQ(count_text(boxes, BAD_ATOM), 1) << c.name;
            EXPECT_EQ(boxes.messages.size(), 1u) << c.name;
        }
    }
}

// A line of type 0 makes no atom and no bond; for record 1 the first line is
// its head whatever it holds.
TEST(SolventBox, RecordReaderEdgeCases)
{
    auto model = with_parameters(std::make_unique<TestModel>(Field::MMX), Field::MMX);
    const struct {
        const char* name;
        std::string text;
        int record;
        std::string formulas;
    } cases[] = {
        {"type 0", "{QVX odd\nAT 1 6 0 0 0 B 2 1 3 1 4 1\nAT 2 0 5 5 5 B 1 1\nAT 3 21 0.9 0 0 B 1 1\n"
                   "AT 4 21 -0.3 0.9 0 B 1 1\n}\n", 1, "H2O1 "},
        {"no head line", "made by hand\nAT 1 6 0 0 0 B 2 1\nAT 2 21 0.9 0 0 B 1 1\n}\n" + WATER_RECORD, 1, "H1O1 "},
        {"second record", "{QVX a\nAT 1 6 0 0 0\n}\n" + WATER_RECORD, 2, "H2O1 "},
        {"bonds given at the higher atom only", "{QVX w\nAT 1 6 0 0 0\nAT 2 21 0.9 0 0 B 1 1\n}\n", 1, "H1 O1 "},
        {"last word ends the record", "{QVX w\nAT 1 6 0 0 0 }\nAT 2 21 0.9 0 0\n}\n", 1, "O1 "},
        {"no such record", WATER_RECORD, 5, ""},
    };
    for (const auto& c : cases) {
        const SolventDir dir(c.text);
        Atom& m = model->atom;
        m.init();
        dlgSolvation d(nullptr, &m, nullptr, dir.path(), &model->parameters);
        m.increment_molecule();
        EXPECT_EQ(d.read_solvent(c.record), !c.formulas.empty()) << c.name;
        EXPECT_EQ(joined(piece_formulas(m)), c.formulas) << c.name;
    }
}

// Every record of the solvents file reads through the native reader to the
// same atoms and bonds, and carries the MMX types the typer gives.
TEST(SolventBox, SolventsFileAgreesWithTheNativeReaderAndTheTyper)
{
    const std::string path = QUARVEX_SOURCE_DIR "/data/solvents.qvx";
    for (int n = 1; n <= 19; ++n) {
        auto ours = with_parameters(std::make_unique<TestModel>(Field::MMX), Field::MMX);
        auto native = with_parameters(std::make_unique<TestModel>(Field::MMX), Field::MMX);
        Atom& m = ours->atom;
        dlgSolvation d(nullptr, &m, nullptr, DATA, &ours->parameters);
        m.increment_molecule();
        ASSERT_TRUE(d.read_solvent(n)) << n;
        Fixed fixed;
        Finfo finfo(&native->atom, &native->forcefield, &native->parameters, nullptr, nullptr, &fixed, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr);
        {
            finfo.read_qvx(path, n);
        }
        const Atom& r = native->atom;
        ASSERT_EQ(m.get_natom(), r.get_natom()) << n;
        for (int i = 0; i < m.get_natom(); ++i) {
            EXPECT_EQ(m.get_atom_symbol(i), r.get_atom_symbol(i)) << n << " atom " << i;
            EXPECT_LT((m.get_coord(i) - r.get_coord(i)).norm(), 1e-9) << n << " atom " << i;
            EXPECT_NE(m.get_atomnum(i), 104) << n << " atom " << i;
        }
        EXPECT_EQ(bonds_of(m), bonds_of(r)) << n;
        std::vector<int> file;
        for (int i = 0; i < m.get_natom(); ++i)
            file.push_back(m.get_mmx_type(i));
        m.atomtyper->type();
        for (int i = 0; i < m.get_natom(); ++i)
            EXPECT_EQ(m.get_mmx_type(i), file[i]) << n << " atom " << i << " " << m.get_atom_symbol(i);
    }
}

namespace {

// n waters packed from an empty model with the given seed, in force field `field`.
std::unique_ptr<TestModel> water_box(int n, unsigned seed, Field field = Field::MMFF94)
{
    auto model = with_parameters(std::make_unique<TestModel>(field), field);
    dlgSolvation d(nullptr, &model->atom, nullptr, DATA, &model->parameters);
    add_solvent(d, WATER, n);
    d.set_seed(seed);
    d.acceptButton->click();
    return model;
}

struct BoxFigures {
    double side;          // the cube side of the atom count
    double closest;       // shortest distance between atoms of two molecules
    double farthest;      // longest
    double outside;       // share of such pairs outside [2.45, side + 0.05]
    double extent;        // largest extent of the atoms along an axis
    double worstBond;     // largest miss of a bond target
    double density;       // g/cm3 in the cube of the side
};

BoxFigures figures(TestModel& model)
{
    Atom& m = model.atom;
    BoxFigures f{cube_side(m.get_natom()), 1e9, 0.0, 0.0, 0.0, 0.0, 0.0};
    const lpe targets(&m, &model.parameters);
    std::vector<int> piece(m.get_natom());
    const auto all = pieces(m);
    for (std::size_t k = 0; k < all.size(); ++k) {
        for (int i : all[k])
            piece[i] = static_cast<int>(k);
    }
    long pairs = 0, out = 0;
    double mass = 0.0;
    for (int a = 0; a < m.get_natom(); ++a) {
        mass += m.get_atomwt(a);
        for (int b = a + 1; b < m.get_natom(); ++b) {
            const double d = m.distjm(a, b);
            if (m.is_bond(a, b))
                f.worstBond = std::max(f.worstBond, std::fabs(d - targets.get_bondlength(a, b)));
            if (piece[a] == piece[b])
                continue;
            ++pairs;
            f.closest = std::min(f.closest, d);
            f.farthest = std::max(f.farthest, d);
            out += d < 2.45 || d > f.side + 0.05;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        double lo = 1e9, hi = -1e9;
        for (int i = 0; i < m.get_natom(); ++i) {
            lo = std::min(lo, m.get_coord(i)[axis]);
            hi = std::max(hi, m.get_coord(i)[axis]);
        }
        f.extent = std::max(f.extent, hi - lo);
    }
    f.outside = pairs > 0 ? static_cast<double>(out) / pairs : 0.0;
    f.density = mass / 6.02214076e23 / std::pow(f.side * 1e-8, 3);
    return f;
}

}  // namespace

TEST(SolventBox, SmallWaterBoxesKeepTheirBounds)
{
    for (int n = 2; n <= 5; ++n) {
        auto model = water_box(n, 11u * n);
        const BoxFigures f = figures(*model);
        ASSERT_EQ(model->atom.get_natom(), 3 * n);
        EXPECT_GE(f.closest, 2.45) << n;
        EXPECT_LE(f.farthest, f.side + 0.05) << n;
        EXPECT_LE(f.extent, f.side) << n;
        EXPECT_LE(f.worstBond, 0.01) << n;
    }
}

// One water added to an empty model lies in the middle of the view.
TEST(SolventBox, OneWaterInAnEmptyModelIsCentred)
{
    for (const unsigned seed : {1u, 7u, 99u}) {
        auto model = water_box(1, seed);
        const Atom& m = model->atom;
        ASSERT_EQ(m.get_natom(), 3);
        Eigen::Vector3d sum = Eigen::Vector3d::Zero();
        for (int i = 0; i < 3; ++i)
            sum += m.get_coord(i);
        EXPECT_LT((sum / 3).norm(), 1e-9) << seed;
    }
}

// A hundred waters only about fit: the figures of the note, and the bonds
// kept whatever the packing.
TEST(SolventBox, HundredWatersFigures)
{
    auto model = water_box(100, 5u);
    const BoxFigures f = figures(*model);
    std::cout << "100 waters: side " << f.side << " closest " << f.closest << " farthest " << f.farthest
              << " outside " << f.outside << " extent " << f.extent << " worst O-H " << f.worstBond
              << " density " << f.density << std::endl;
    EXPECT_NEAR(f.side, 15.70, 0.01);
    EXPECT_LE(f.worstBond, 0.01);
    EXPECT_GT(f.closest, 1.5);
}

// Packing types the model first, in every force field: the bonds take the
// lengths of their types, not of the raw MMX numbers the file gives.
TEST(SolventBox, PackedAtomsAreTypedInEveryField)
{
    for (Field field : {Field::MMX, Field::MM3, Field::MMFF94, Field::OPLSUA, Field::OPLSAA}) {
        auto model = water_box(3, 3u, field);
        Atom& m = model->atom;
        std::vector<int> types;
        for (int i = 0; i < m.get_natom(); ++i)
            types.push_back(m.get_type(i));
        m.atomtyper->type();
        for (int i = 0; i < m.get_natom(); ++i)
            EXPECT_EQ(m.get_type(i), types[i]) << "field " << field << " atom " << i;
        EXPECT_LE(figures(*model).worstBond, 0.01) << "field " << field;
    }
}

namespace {

// L-alanine with the hydrogen of its centre in the first slot: 0 C-alpha,
// 1 its H, 2 N, 3 carboxyl C, 4 methyl C, 5 =O, 6 OH, 7 its H, 8-9 on N,
// 10-12 on the methyl.
std::unique_ptr<TestModel> alanine(bool mirror)
{
    return build_centre(atoms_of({"C", "H", "N", "C", "C", "O", "O", "H", "H", "H", "H", "H", "H"}),
                        {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {3, 5, 2}, {3, 6}, {6, 7}, {2, 8}, {2, 9}, {4, 10},
                         {4, 11}, {4, 12}},
                        mirror);
}

// (E)-but-2-ene: 0 C1, 1 C2, 2 C3, 3 C4, 4 H on C2, 5 H on C3 (the first
// slot of C3), 6-8 on C1, 9-11 on C4.
std::unique_ptr<TestModel> e_butene()
{
    return build_model({{"C", -0.75, 1.30, 0.0},
                        {"C", 0.0, 0.0, 0.0},
                        {"C", 1.34, 0.0, 0.0},
                        {"C", 2.09, -1.30, 0.0},
                        {"H", -0.55, -0.95, 0.0},
                        {"H", 1.89, 0.95, 0.0},
                        {"H", -1.8, 1.0, 0.0},
                        {"H", -0.5, 1.9, 0.9},
                        {"H", -0.5, 1.9, -0.9},
                        {"H", 3.14, -1.0, 0.0},
                        {"H", 1.84, -1.9, 0.9},
                        {"H", 1.84, -1.9, -0.9}},
                       {{2, 5}, {0, 1}, {1, 2, 2}, {2, 3}, {1, 4}, {0, 6}, {0, 7}, {0, 8}, {3, 9}, {3, 10},
                        {3, 11}});
}

// The rule that packing used to follow: carbons with four attachments and no
// hydrogen in their first three slots, and no double bonds.
void pack_by_carbon_rule(TestModel& model, int waters, unsigned seed)
{
    Atom& m = model.atom;
    dlgSolvation d(nullptr, &m, nullptr, DATA, &model.parameters);
    for (int k = 0; k < waters; ++k) {
        m.increment_molecule();
        d.read_solvent(1);
    }
    m.generate_bonds();
    m.atomtyper->type();
    std::vector<int> centres, senses;
    std::vector<QUAD> records;
    for (int i = 0; i < m.get_natom(); ++i) {
        bool hydrogen = false;
        for (int k = 0; k < 3; ++k)
            hydrogen = hydrogen || (m.get_iat(i, k) >= 0 && m.get_atomnum(m.get_iat(i, k)) == 1);
        if (m.get_atomnum(i) != 6 || m.count_attachments(i) != 4 || hydrogen)
            continue;
        const QUAD q{m.get_iat(i, 0), m.get_iat(i, 1), m.get_iat(i, 2), m.get_iat(i, 3)};
        centres.push_back(i);
        senses.push_back(m.dihdrl(q.a, q.b, q.c, q.d) > 0.0 ? 1 : -1);
        records.push_back(q);
    }
    lpe embedder(&m, &model.parameters);
    embedder.set_seed(seed);
    if (!centres.empty())
        embedder.set_chirality(static_cast<int>(centres.size()), centres, senses, records);
    embedder.do_lpe();
}

void pack_by_dialog(TestModel& model, int waters, unsigned seed)
{
    dlgSolvation d(nullptr, &model.atom, nullptr, DATA, &model.parameters);
    add_solvent(d, WATER, waters);
    d.set_seed(seed);
    d.acceptButton->click();
}

// The label of each record's atom (or of the double bond at that atom).
std::vector<std::string> oracle_labels(const std::string& mode, const std::string& path, int atom)
{
    const Oracle answer = run_template_check({mode, path});
    if (answer.status == 77)
        return {};
    EXPECT_EQ(answer.status, 0) << answer.output;
    const CipLabels labels = parse_cip_labels(answer.output);
    std::vector<std::string> out;
    for (const auto& [record, atoms] : labels)
        out.push_back(atoms.count(atom) ? atoms.at(atom) : "?");
    return out;
}

}  // namespace

// Packed with twenty waters, L-alanine (its hydrogen in the first slot)
// stays S and (E)-but-2-ene stays E for every seed; the former rule, which
// passed neither, loses them.
TEST(SolventBox, PackingKeepsStereoOfCentresAndDoubleBonds)
{
    const QTemporaryDir dir;
    const struct {
        const char* name;
        std::function<std::unique_ptr<TestModel>()> make;
        const char* mode;
        int atom;
        const char* label;
    } cases[] = {
        {"L-alanine", [] { return alanine(false); }, "cip", 0, "S"},
        {"(E)-but-2-ene", e_butene, "ez", 1, "E"},
    };
    for (const auto& c : cases) {
        const std::string kept = dir.path().toStdString() + "/kept.sdf";
        const std::string former = dir.path().toStdString() + "/former.sdf";
        auto start = with_parameters(c.make());
        start->atom.atomtyper->type();
        write_sd_record(*start, kept, false);
        write_sd_record(*start, former, false);
        for (unsigned seed = 1; seed <= 10; ++seed) {
            auto mended = with_parameters(c.make());
            mended->atom.atomtyper->type();
            pack_by_dialog(*mended, 20, seed);
            ASSERT_EQ(mended->atom.get_natom(), start->atom.get_natom() + 60);
            write_sd_record(*mended, kept, true);
            auto old = with_parameters(c.make());
            old->atom.atomtyper->type();
            pack_by_carbon_rule(*old, 20, seed);
            write_sd_record(*old, former, true);
        }
        const std::vector<std::string> keptLabels = oracle_labels(c.mode, kept, c.atom);
        if (keptLabels.empty())
            GTEST_SKIP() << "RDKit is not installed";
        EXPECT_EQ(keptLabels, std::vector<std::string>(11, c.label)) << c.name;
        const std::vector<std::string> formerLabels = oracle_labels(c.mode, former, c.atom);
        ASSERT_EQ(formerLabels.size(), 11u) << c.name;
        EXPECT_EQ(formerLabels[0], c.label) << c.name;
        EXPECT_NE(std::count(formerLabels.begin(), formerLabels.end(), c.label), 11) << c.name;
    }
}
