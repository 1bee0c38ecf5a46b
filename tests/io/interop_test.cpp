// Files written by RDKit and Open Babel (tools/make_interop_fixtures.py) read
// with the atoms, bonds, charges and radicals those programs meant; our SD
// files of the same molecules read back by both programs as the molecules
// they wrote (tools/check_interop.py, skipped where they are not installed).

#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"

#include "model/atom.h"
#include "model/atomflags.h"
#include "model/datadir.h"
#include "perception/atomtyper.h"

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {
using Bonds = std::vector<std::tuple<int, int, int>>;

struct Molecule {
    std::string name;
    std::vector<std::string> elements;
    std::vector<int> charges;
    Bonds bonds;  // 0-based, lower atom first, Kekulé orders
    std::vector<int> unpaired;
};

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> w;
    for (std::string s; in >> s;)
        w.push_back(s);
    return w;
}

std::vector<Molecule> molecules()
{
    std::vector<Molecule> list;
    std::ifstream in(io_fixture("interop_mols.tsv").toStdString());
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> field;
        std::istringstream columns(line);
        for (std::string f; std::getline(columns, f, '\t');)
            field.push_back(f);
        if (field.size() < 7)
            continue;
        Molecule m{field[0], words(field[1]), {}, {}, {}};
        for (const std::string& q : words(field[2]))
            m.charges.push_back(std::stoi(q));
        for (const std::string& u : words(field[6]))
            m.unpaired.push_back(std::stoi(u));
        for (const std::string& b : words(field[3])) {
            int i = 0, j = 0, order = 0;
            std::sscanf(b.c_str(), "%d-%d-%d", &i, &j, &order);
            m.bonds.emplace_back(std::min(i, j) - 1, std::max(i, j) - 1, order);
        }
        std::sort(m.bonds.begin(), m.bonds.end());
        list.push_back(m);
    }
    return list;
}

// The sum of bond orders of every atom: the same for every Kekulé structure.
std::vector<int> valences(const Bonds& bonds, std::size_t n)
{
    std::vector<int> v(n, 0);
    for (const auto& [i, j, order] : bonds) {
        v[i] += order;
        v[j] += order;
    }
    return v;
}

// Every atom keeps the charge and the unpaired electron the file gave it;
// an ion the typer knows also gets its types.
void expect_charges_and_radicals(Atom& a, const Molecule& mol)
{
    for (int i = 0; i < a.get_natom(); ++i) {
        EXPECT_EQ(a.get_formal_charge(i), mol.charges[i]) << "atom " << i;
        EXPECT_EQ((a.get_flags(i) & RADICAL_MARK) != 0, mol.unpaired[i] == 1) << "atom " << i;
        int mmx = -1, mmff = -1;
        if (a.atomtyper->get_charge_type(mol.elements[i], mol.charges[i], &mmx, &mmff)) {
            EXPECT_EQ(a.get_mmx_type(i), mmx) << "atom " << i;
            EXPECT_EQ(a.get_mmff_type(i), mmff) << "atom " << i;
        }
    }
}

Bonds without_orders(Bonds bonds)
{
    for (auto& b : bonds)
        std::get<2>(b) = 0;
    return bonds;
}

TEST(Interop, ReadSdf_RdkitAndOpenBabelRecordsKeepAtomsBondsIonsAndRadicals)
{
    const std::vector<Molecule> list = molecules();
    ASSERT_GE(list.size(), 100u);
    for (const char* fixture : {"rdkit_mols.sdf", "obabel_mols.sdf"}) {
        for (std::size_t k = 0; k < list.size(); ++k) {
            const Molecule& mol = list[k];
            SCOPED_TRACE(std::string(fixture) + " " + mol.name);
            FormatModel m;
            m.finfo->read_sdf(io_fixture(fixture).toStdString(), static_cast<int>(k + 1));
            Atom& a = m.atom();
            EXPECT_EQ(elements_of(a), mol.elements);
            EXPECT_EQ(bonds_of(a), mol.bonds);
            EXPECT_EQ(a.get_struct_title(), mol.name);
            expect_charges_and_radicals(m.atom(), mol);
        }
    }
}

TEST(Interop, ReadMol2_OpenBabelStructuresKeepAtomsBondsValencesChargesAndRadicals)
{
    const std::vector<Molecule> list = molecules();
    for (std::size_t k = 0; k < list.size(); ++k) {
        const Molecule& mol = list[k];
        SCOPED_TRACE(mol.name);
        FormatModel m;
        m.finfo->read_mol2(io_fixture("obabel_mols.mol2").toStdString(), static_cast<int>(k + 1));
        EXPECT_EQ(elements_of(m.atom()), mol.elements);
        const Bonds bonds = bonds_of(m.atom());
        EXPECT_EQ(without_orders(bonds), without_orders(mol.bonds));
        EXPECT_EQ(valences(bonds, mol.elements.size()), valences(mol.bonds, mol.elements.size()));
        expect_charges_and_radicals(m.atom(), mol);
    }
}

TEST(Interop, WriteSdf_RdkitMoleculesGiveTheCommittedFile)
{
    QTemporaryDir dir;
    const std::string written = dir.filePath("written.sdf").toStdString();
    const std::size_t count = molecules().size();
    for (std::size_t k = 0; k < count; ++k) {
        FormatModel m;
        m.finfo->read_sdf(io_fixture("rdkit_mols.sdf").toStdString(), static_cast<int>(k + 1));
        m.finfo->set_append(k > 0);
        m.finfo->write_sdf(written);
    }
    EXPECT_EQ(read_text(QString::fromStdString(written)), read_text(io_fixture("quarvex_written.sdf")));
}

// Every molecule of a source file through our reader and our SD (or Mol2)
// writer; RDKit and Open Babel (Open Babel alone for Mol2) must read at least
// the given share back as the molecule they wrote.
TEST(Interop, WriteSdf_OtherProgramsReadBackTheSourceMolecules)
{
    struct Case {
        const char* source;
        bool mol2;
        double percent;
        const char* written;
    };
    const Case cases[] = {{"rdkit_mols.sdf", false, 98, ".sdf"},
                          {"obabel_mols.sdf", false, 98, ".sdf"},
                          {"obabel_mols.mol2", true, 95, ".sdf"},
                          {"rdkit_mols.sdf", false, 95, ".mol2"}};
    const std::size_t count = molecules().size();
    QTemporaryDir dir;
    bool skipped = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " written as " + c.written);
        const std::string written = dir.filePath(QString(c.source) + c.written).toStdString();
        const bool sdf = std::string(c.written) == ".sdf";
        for (std::size_t k = 0; k < count; ++k) {
            FormatModel m;
            const std::string source = io_fixture(c.source).toStdString();
            if (c.mol2)
                m.finfo->read_mol2(source, static_cast<int>(k + 1));
            else
                m.finfo->read_sdf(source, static_cast<int>(k + 1));
            m.finfo->set_append(k > 0);
            if (sdf)
                m.finfo->write_sdf(written);
            else
                m.finfo->write_mol2(written);
        }
        QProcess check;
        check.start(QString(QUARVEX_SOURCE_DIR) + "/tools/check_interop.py",
                    {QString::fromStdString(written), QString::number(c.percent)});
        ASSERT_TRUE(check.waitForFinished(300000));
        const std::string output = check.readAllStandardOutput().toStdString();
        std::cout << c.source << " written as " << c.written << ":\n" << output;
        skipped = check.exitCode() == 77;
        if (skipped)
            break;
        EXPECT_EQ(check.exitCode(), 0) << output;
    }
    if (skipped)
        GTEST_SKIP() << "RDKit or Open Babel is not installed";
}
}  // namespace

namespace {
// The MMFF94 tables live, as at start-up: the native reader names its atoms
// from them.
void load_mmff94(FormatModel& m)
{
    Parameters& p = m.model->parameters;
    ASSERT_EQ(p.readfile(data_directory() + "/mmff94.prm"), 1);
    p.save_parameters(Field::MMFF94);
    p.get_parameters(Field::MMFF94);
}

// An SD file without its metal-centre items. A native file of another field
// than MMX holds the metal centre's type of that field, which the typer turns
// back into a plain MMX type of the element, so the mark is not kept yet.
std::string without_metal_marks(const std::string& text)
{
    const std::size_t start = text.find("> <METALDATA>\n");
    if (start == std::string::npos)
        return text;
    const std::size_t end = text.find("\n\n", start);
    return text.substr(0, start) + (end == std::string::npos ? "" : text.substr(end + 2));
}

// An SD file with its "either" double bonds (bond stereo 3) drawn as plain
// ones: the native format has no way to keep them.
std::string without_either_marks(const std::string& text)
{
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.size() == 12 && line.find_first_not_of(" 0123456789") == std::string::npos &&
            line.compare(9, 3, "  3") == 0)
            line.replace(9, 3, "  0");
        out += line + "\n";
    }
    return out;
}

// Through a native file and back, every molecule of the set gives the SD file
// it gave before: charges and radicals survive even where the types of the
// native file's field do not express them.
TEST(Interop, WriteSdf_NativeRoundTripChangesNothingWritten)
{
    QTemporaryDir dir;
    const std::string direct = dir.filePath("direct.sdf").toStdString();
    const std::string native = dir.filePath("native.qvx").toStdString();
    const std::string again = dir.filePath("again.sdf").toStdString();
    const std::size_t count = molecules().size();
    for (std::size_t k = 0; k < count; ++k) {
        FormatModel first;
        load_mmff94(first);
        first.finfo->read_sdf(io_fixture("rdkit_mols.sdf").toStdString(), static_cast<int>(k + 1));
        first.finfo->write_sdf(direct);
        first.finfo->write_qvx(native);
        FormatModel second;
        load_mmff94(second);
        second.finfo->read_qvx(native, 1);
        // The native reader keeps the blank after "{QVX" in the title.
        second.atom().set_struct_title(first.atom().get_struct_title());
        second.finfo->write_sdf(again);
        EXPECT_EQ(without_metal_marks(read_text(QString::fromStdString(again))),
                  without_either_marks(without_metal_marks(read_text(QString::fromStdString(direct)))))
            << molecules()[k].name;
    }
}
}  // namespace

namespace {
// Open Babel's Mol2 file without its atom attributes, as files that give no
// formal charges come.
std::string mol2_without_charges(const QTemporaryDir& dir)
{
    const std::string path = dir.filePath("uncharged.mol2").toStdString();
    std::ofstream out(path, std::ios::binary);
    bool attributes = false;
    for (const std::string& line : lines_of(io_fixture("obabel_mols.mol2").toStdString())) {
        if (line.compare(0, 9, "@<TRIPOS>") == 0)
            attributes = line == "@<TRIPOS>UNITY_ATOM_ATTR";
        if (!attributes)
            out << line << "\n";
    }
    return path;
}

// Cationic aromatic rings leave one double bond over for a ring nitrogen or
// oxygen: without formal charges in the file it gets the double bond and the
// charge, and an N-oxide's oxygen the negative one.
TEST(Interop, ReadMol2_CationicRingsWithoutFormalChargesGetTheirCation)
{
    QTemporaryDir dir;
    const std::string file = mol2_without_charges(dir);
    const std::vector<Molecule> list = molecules();
    int checked = 0;
    for (const char* name : {"pyridinium", "n_methylpyridinium", "quinolinium", "imidazolium", "thiazolium",
                             "pyrylium", "pyridine_n_oxide"}) {
        SCOPED_TRACE(name);
        const auto found = std::find_if(list.begin(), list.end(), [&](const Molecule& m) { return m.name == name; });
        ASSERT_NE(found, list.end());
        const Molecule& mol = *found;
        FormatModel m;
        m.finfo->read_mol2(file, static_cast<int>(found - list.begin()) + 1);
        ASSERT_EQ(elements_of(m.atom()), mol.elements);
        EXPECT_EQ(valences(bonds_of(m.atom()), mol.elements.size()), valences(mol.bonds, mol.elements.size()));
        expect_charges_and_radicals(m.atom(), mol);
        ++checked;
    }
    EXPECT_EQ(checked, 7);
}
}  // namespace

namespace {
// The terminal oxygens of one atom (a carboxylate's, a nitro group's) may
// share its double bond and charge either way: each atom's such oxygens
// take their (bond order, charge) pairs in one order, by index.
Molecule with_terminal_oxygens_in_order(Molecule mol)
{
    const std::size_t n = mol.elements.size();
    std::vector<int> degree(n, 0);
    for (const auto& [i, j, order] : mol.bonds) {
        ++degree[i];
        ++degree[j];
    }
    for (std::size_t centre = 0; centre < n; ++centre) {
        std::vector<std::size_t> oxygens;  // positions in mol.bonds
        for (std::size_t b = 0; b < mol.bonds.size(); ++b) {
            const auto& [i, j, order] = mol.bonds[b];
            const int o = i == static_cast<int>(centre) ? j : j == static_cast<int>(centre) ? i : -1;
            if (o >= 0 && mol.elements[o] == "O" && degree[o] == 1)
                oxygens.push_back(b);
        }
        std::vector<std::pair<int, int>> states;
        auto oxygen_of = [&](std::size_t b) {
            const auto& [i, j, order] = mol.bonds[b];
            return i == static_cast<int>(centre) ? j : i;
        };
        for (const std::size_t b : oxygens)
            states.emplace_back(std::get<2>(mol.bonds[b]), mol.charges[oxygen_of(b)]);
        std::sort(states.begin(), states.end());
        for (std::size_t k = 0; k < oxygens.size(); ++k) {
            std::get<2>(mol.bonds[oxygens[k]]) = states[k].first;
            mol.charges[oxygen_of(oxygens[k])] = states[k].second;
        }
    }
    return mol;
}

// Our Mol2 file gives the formal charges by type or as atom attributes, and
// an unpaired electron shows as a missing bond: both come back through our
// reader, a carboxylate's or nitro group's charge on either oxygen.
TEST(Interop, WriteMol2_ChargesAndRadicalsReadBack)
{
    QTemporaryDir dir;
    const std::string written = dir.filePath("written.mol2").toStdString();
    const std::vector<Molecule> list = molecules();
    for (std::size_t k = 0; k < list.size(); ++k) {
        SCOPED_TRACE(list[k].name);
        FormatModel first;
        first.finfo->read_sdf(io_fixture("rdkit_mols.sdf").toStdString(), static_cast<int>(k + 1));
        first.finfo->write_mol2(written);
        FormatModel second;
        second.finfo->read_mol2(written, 1);
        ASSERT_EQ(elements_of(second.atom()), list[k].elements);
        Molecule read = list[k];
        read.bonds = bonds_of(second.atom());
        for (int i = 0; i < second.atom().get_natom(); ++i)
            read.charges[i] = second.atom().get_formal_charge(i);
        const Molecule expected = with_terminal_oxygens_in_order(list[k]);
        read = with_terminal_oxygens_in_order(read);
        EXPECT_EQ(read.bonds, expected.bonds);
        EXPECT_EQ(read.charges, expected.charges);
        for (int i = 0; i < second.atom().get_natom(); ++i) {
            EXPECT_EQ((second.atom().get_flags(i) & RADICAL_MARK) != 0, list[k].unpaired[i] == 1) << "atom " << i;
        }
    }
}
}  // namespace

namespace {
// The Sybyl types of our Mol2 file are Tripos's: O.co2 only in carboxylates,
// N.4 only for the sp3 cation, N.am for amides, N.pl3 for planar nitrogens,
// a nitro group with two double-bonded O.2 and no charge, carboxylate bonds
// "ar"; charge records only where the types leave a charge unsaid (RDKit
// reads no charge at all from a file that has them).
TEST(Interop, WriteMol2_SybylTypesAndChargeRecordsAsTriposDefinesThem)
{
    struct Case {
        const char* name;
        std::vector<std::string> types;  // of the heavy atoms, in file order
        bool records;                    // UNITY_ATOM_ATTR written
        std::vector<std::string> bonds;  // types of the bonds between heavy atoms in file order, or none
                                         // for aromatic rings, whose Kekule form may be either
    };
    const Case cases[] = {
        {"carbon_dioxide", {"O.2", "C.1", "O.2"}, false, {"2", "2"}},
        {"methylammonium", {"C.3", "N.4"}, false, {"1"}},
        {"tetramethylammonium", {"C.3", "N.4", "C.3", "C.3", "C.3"}, false, {"1", "1", "1", "1"}},
        {"acetate", {"C.3", "C.2", "O.co2", "O.co2"}, false, {"1", "ar", "ar"}},
        {"glycine_zwitterion", {"N.4", "C.3", "C.2", "O.co2", "O.co2"}, false, {"1", "1", "ar", "ar"}},
        {"nitromethane", {"C.3", "N.pl3", "O.2", "O.2"}, false, {"1", "2", "2"}},
        {"acetamide", {"C.3", "C.2", "N.am", "O.2"}, false, {"1", "1", "2"}},
        {"aniline", {"N.pl3", "C.ar", "C.ar", "C.ar", "C.ar", "C.ar", "C.ar"}, false, {}},
        {"dimethyl_sulfoxide", {"C.3", "S.O", "C.3", "O.2"}, false, {"1", "1", "2"}},
        {"dimethyl_sulfone", {"C.3", "S.O2", "C.3", "O.2", "O.2"}, false, {"1", "1", "2", "2"}},
        {"trimethyl_phosphate", {"C.3", "O.3", "P.3", "O.2", "O.3", "C.3", "O.3", "C.3"}, false,
         {"1", "1", "2", "1", "1", "1", "1"}},
        {"methoxide", {"C.3", "O.3"}, true, {"1"}},
        {"methyl_azide", {"C.3", "N.2", "N.1", "N.2"}, true, {"1", "2", "2"}},
        {"guanidinium", {"N.pl3", "C.cat", "N.pl3", "N.pl3"}, true, {"1", "1", "2"}},
        {"pyridine_n_oxide", {"O.3", "N.ar", "C.ar", "C.ar", "C.ar", "C.ar", "C.ar"}, true, {}},
    };
    const std::vector<Molecule> list = molecules();
    QTemporaryDir dir;
    const std::string written = dir.filePath("typed.mol2").toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = std::find_if(list.begin(), list.end(), [&](const Molecule& m) { return m.name == c.name; });
        ASSERT_NE(found, list.end());
        // Typed as reading a file types it: aromatic atoms are known then.
        FormatModel m;
        load_mmff94(m);
        m.finfo->read_sdf(io_fixture("rdkit_mols.sdf").toStdString(), static_cast<int>(found - list.begin()) + 1);
        m.atom().atomtyper->type();
        m.finfo->write_mol2(written);
        std::vector<std::string> types, bonds;
        std::vector<bool> heavy;
        bool records = false;
        std::string block;
        for (const std::string& line : lines_of(written)) {
            if (line.rfind("@<TRIPOS>", 0) == 0) {
                block = line;
                records = records || line == "@<TRIPOS>UNITY_ATOM_ATTR";
                continue;
            }
            const std::vector<std::string> f = words(line);
            if (block.rfind("@<TRIPOS>ATOM", 0) == 0 && f.size() >= 6) {
                heavy.push_back(f[5] != "H");
                if (f[5] != "H")
                    types.push_back(f[5]);
            } else if (block == "@<TRIPOS>BOND" && f.size() == 4 && heavy[std::stoi(f[1]) - 1] &&
                       heavy[std::stoi(f[2]) - 1]) {
                bonds.push_back(f[3]);
            }
        }
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(records, c.records);
        if (!c.bonds.empty()) {
            EXPECT_EQ(bonds, c.bonds);
        }
    }
}
}  // namespace

namespace {
// The varied set (tools/make_readback_set.py: NCI molecules and the
// interoperability set), each read as opening the file reads it and saved
// as SD and as Mol2: RDKit and Open Babel read our files as the molecules
// they read from the source, charges included (tools/check_readback.py,
// metals aside; skipped where they are not installed). Of a Mol2 file
// RDKit (2022.09) reads no charge when it holds charge records, and Open
// Babel (3.1) few without them: the records stand where the Sybyl types
// cannot say a charge, and RDKit misses those molecules; Open Babel keeps
// the nitro groups as Tripos writes them, with five bonds to the nitrogen.
TEST(Interop, WriteSdfAndMol2_VariedSetReadBackByRdkitAndOpenBabel)
{
    struct Case {
        const char* written;
        double rdkit, openbabel, openbabel_charges;  // percent at least
    };
    const Case cases[] = {{"readback.sdf", 99.0, 99.0, 99.0}, {"readback.mol2", 85.0, 99.0, 93.0}};
    std::size_t count = 0;
    for (const std::string& line : lines_of(io_fixture("readback_mols.tsv").toStdString()))
        count += line.empty() ? 0 : 1;
    ASSERT_GE(count, 300u);
    QTemporaryDir dir;
    FormatModel m;
    load_mmff94(m);
    m.finfo->set_read_file("readback_mols.sdf", io_fixture("readback_mols.sdf"), 2);
    for (std::size_t k = 0; k < count; ++k) {
        m.atom().init();
        m.finfo->readfile(static_cast<int>(k + 1));
        m.finfo->set_append(k > 0);
        m.finfo->write_sdf(dir.filePath("readback.sdf").toStdString());
        m.finfo->write_mol2(dir.filePath("readback.mol2").toStdString());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        QProcess check;
        check.start(QString(QUARVEX_SOURCE_DIR) + "/tools/check_readback.py",
                    {dir.filePath(c.written), QString::number(c.rdkit), QString::number(c.openbabel),
                     QString::number(c.openbabel_charges)});
        ASSERT_TRUE(check.waitForFinished(300000));
        const std::string output = check.readAllStandardOutput().toStdString();
        std::cout << c.written << ":\n" << output;
        if (check.exitCode() == 77)
            GTEST_SKIP() << "RDKit or Open Babel is not installed";
        EXPECT_EQ(check.exitCode(), 0) << output;
    }
}
}  // namespace
