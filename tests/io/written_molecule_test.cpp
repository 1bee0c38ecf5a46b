// Files keep the molecule the model holds: SMILES read and written again,
// with or without hydrogens added ("Build") in between, are the same
// molecule; formal charges and unpaired electrons are written as the model
// holds them and never taken from partial charges.

#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/io/smiles_embedding_guard.h"

#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/datadir.h"
#include "perception/atomtyper.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {
// Each written atom as a file states it: element, heavy partners, the sum
// of their bond orders, hydrogens, formal charge and unpaired electron.
// Kekule structures of one ring system have the same signature.
using Signature = std::vector<std::tuple<int, int, int, int, int, bool>>;

Signature signature(const Atom& a)
{
    const WrittenAtoms written(a);
    Signature s;
    for (int k = 0; k < written.count(); ++k) {
        const int i = written.atom(k);
        if (a.get_atomnum(i) == 1)
            continue;
        int heavy = 0, orders = 0, hydrogens = 0;
        for (const Partner p : a.partners(i)) {
            if (written.position(p.atom) < 0)
                continue;
            if (a.get_atomnum(p.atom) == 1) {
                ++hydrogens;
            } else {
                ++heavy;
                orders += p.order;
            }
        }
        s.emplace_back(a.get_atomnum(i), heavy, orders, hydrogens, written.charge(k), written.radical(k));
    }
    std::sort(s.begin(), s.end());
    return s;
}

int hydrogens_of(const Atom& a)
{
    int n = 0;
    for (int i = 0; i < a.get_natom(); ++i)
        n += a.get_atomnum(i) == 1;
    return n;
}

// The parameter files as at start-up: "Build" takes the hydrogen counts of
// the types from them.
void read_line(FormatModel& m, const QTemporaryDir& dir, const std::string& smiles, bool build)
{
    m.model->parameters.read_startup_files(data_directory());
    const std::string path = temp_file(dir, "line.smi", smiles + " molecule\n");
    m.finfo->set_read_file("line.smi", QString::fromStdString(path), 6);
    m.finfo->readfile(1);
    if (build)
        m.atom().hadd();
}

std::string written_smiles(FormatModel& m, const QTemporaryDir& dir)
{
    const std::string path = temp_path(dir, "written.smi");
    m.finfo->set_append(false);
    m.finfo->write_smiles(path);
    const std::vector<std::string> lines = lines_of(path);
    return lines.empty() ? "" : lines[0].substr(0, lines[0].find(' '));
}

// The "M  CHG" and "M  RAD" entries of the model written as an SD file, as
// element and value.
std::vector<std::string> sdf_entries(FormatModel& m, const QTemporaryDir& dir, const char* kind)
{
    const std::string path = temp_path(dir, "written.sdf");
    m.finfo->set_append(false);
    m.finfo->write_sdf(path);
    const std::vector<std::string> lines = lines_of(path);
    std::vector<std::string> entries;
    for (const std::string& line : lines) {
        if (line.rfind(kind, 0) != 0)
            continue;
        for (std::size_t at = 10; at + 7 <= line.size(); at += 8) {
            const int number = std::stoi(line.substr(at, 4));
            const std::string symbol = lines[3 + number].substr(31, 3);
            entries.push_back(symbol.substr(0, symbol.find(' ')) + std::to_string(std::stoi(line.substr(at + 4, 4))));
        }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}
}  // namespace

TEST(WrittenMolecule, SmilesReadAndWrittenAgainIsTheSameMolecule)
{
    using Texts = std::vector<std::string>;
    const struct {
        const char* name;
        const char* smiles;
        bool build;
        const char* written;  // checked when not null
        int hydrogens;        // after Build; checked when not negative
        Texts charges;        // "M  CHG" entries
        Texts radicals;       // "M  RAD" entries
    } rows[] = {
        // The bracket hydrogen makes no other atom a radical.
        {"hexan-2-ol", "C[C@@H](O)CCC", false, "CCC[C@@H](C)O", -1, {}, {}},
        {"hexan-2-ol built", "C[C@@H](O)CCC", true, "CCC[C@@H](C)O", 12, {}, {}},
        {"ethyl radical", "[CH2]C", false, "[CH2]C", -1, {}, {"C2"}},
        // Each ring closure of the chelating cobalt is written once.
        {"cobalt chelate",
         "O=C1CN[Co]23(NCC(=O)O2)(NCC(=O)O3)OC(=O)CN[Co]45(NCC(=O)O4)(NCC(=O)O5)O1", false, nullptr, -1, {}, {}},
        // The ring oxygen of a ring N-oxide is neutral; an oxime and an acid
        // keep their OH.
        {"ring N-oxide", "c1ccc(cc1)C(=O)/C(=C/2\\C=[N+](ON2)[O-])/N=O", true, nullptr, 7, {"N1", "O-1"}, {}},
        {"oxime", "S1(N=C(C(=NO)C(=N1)N)N)(=O)=O", true, nullptr, 5, {}, {}},
        {"sulfuric acid", "OS(=O)(=O)O", false, nullptr, -1, {}, {}},
        {"sulfuric acid built", "OS(=O)(=O)O", true, nullptr, 2, {}, {}},
        // Build puts no hydrogen on a thiophosphoryl sulfur, a thiolate or an azide's N-.
        {"thiophosphoramide", "CCCNP(=S)(NCCC)NCCC", true, nullptr, 24, {}, {}},
        {"ethanethiolate", "CC[S-]", true, nullptr, 5, {"S-1"}, {}},
        {"methyl azide", "CN=[N+]=[N-]", true, nullptr, 3, {"N-1", "N1"}, {}},
        // A nitroxide's oxygen has an unpaired electron and no charge.
        {"di-tert-butyl nitroxide", "CC(C)(C)N([O])C(C)(C)C", true, nullptr, 18, {}, {"O2"}},
        {"dimethyl nitroxide", "C[N]([O])C", false, nullptr, -1, {}, {"O2"}},
        {"dimethyl nitroxide built", "C[N]([O])C", true, nullptr, 6, {}, {"O2"}},
    };
    const SmilesEmbeddingGuard embedding;
    QTemporaryDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FormatModel first;
        read_line(first, dir, row.smiles, row.build);
        ASSERT_GT(first.atom().get_natom(), 0);
        const std::string written = written_smiles(first, dir);
        if (row.written) {
            EXPECT_EQ(written, row.written);
        }
        if (row.hydrogens >= 0) {
            EXPECT_EQ(hydrogens_of(first.atom()), row.hydrogens);
        }
        EXPECT_EQ(sdf_entries(first, dir, "M  CHG"), row.charges);
        EXPECT_EQ(sdf_entries(first, dir, "M  RAD"), row.radicals);
        // Read again, the written line is the molecule read first.
        FormatModel again;
        read_line(again, dir, written, row.build);
        EXPECT_EQ(signature(again.atom()), signature(first.atom())) << written;
    }
}

// Partial charges of 1 or more in size, as a calculation leaves them, are
// no formal charges: neither the SD file nor the native file gets one.
TEST(WrittenMolecule, PartialChargesAreNeverWrittenAsFormalCharges)
{
    const struct {
        const char* name;
        std::vector<ModelAtom> atoms;
        std::vector<ModelBond> bonds;
        std::vector<double> charges;
    } rows[] = {
        {"ammonia",
         {{"N", 0, 0, 0}, {"H", 1.01, 0, 0}, {"H", -0.34, 0.95, 0}, {"H", -0.34, -0.48, 0.82}},
         {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}},
         {-1.08, 0.36, 0.36, 0.36}},
        {"carbon dioxide",
         {{"C", 0, 0, 0}, {"O", 1.16, 0, 0}, {"O", -1.16, 0, 0}},
         {{0, 1, 2}, {0, 2, 2}},
         {1.3, -0.65, -0.65}},
        {"water",
         {{"O", 0, 0, 0}, {"H", 0.96, 0, 0}, {"H", -0.24, 0.93, 0}},
         {{0, 1, 1}, {0, 2, 1}},
         {-2.0, 1.0, 1.0}},
    };
    QTemporaryDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FormatModel m(build_model(row.atoms, row.bonds));
        m.atom().atomtyper->type();
        for (std::size_t i = 0; i < row.charges.size(); ++i)
            m.atom().set_charge(static_cast<int>(i), row.charges[i]);
        EXPECT_EQ(sdf_entries(m, dir, "M  CHG"), std::vector<std::string>());
        const std::string native = temp_path(dir, "written.qvx");
        m.finfo->set_append(false);
        m.finfo->write_qvx(native);
        for (const std::string& line : lines_of(native))
            EXPECT_EQ(line.find(" Q "), std::string::npos) << line;
    }
}

// An ion's MMX type names its charge only for an atom bonded as that ion:
// an ester oxygen typed as an oxonium (two bonds, no hydrogen) is written
// without a charge in the SD, PDB and native files alike, while an
// ammonium nitrogen with four bonds and an alkoxide oxygen with one keep
// theirs.
TEST(WrittenMolecule, TypeChargesOnlyForAtomsBondedAsTheIon)
{
    const struct {
        const char* name;
        std::vector<ModelAtom> atoms;
        std::vector<ModelBond> bonds;
        int mmx;  // the type given to atom 0
        std::vector<std::string> charges;  // "M  CHG" entries
        const char* pdb;                   // columns 79-80 of its PDB record
    } rows[] = {
        {"ester oxygen typed oxonium",
         {{"O", 0, 0, 0}, {"C", 1.43, 0, 0}, {"C", -0.5, 1.3, 0}, {"O", -1.7, 1.4, 0}, {"C", 0.4, 2.5, 0}},
         {{0, 1, 1}, {0, 2, 1}, {2, 3, 2}, {2, 4, 1}},
         46,
         {},
         "  "},
        {"oxonium",
         {{"O", 0, 0, 0}, {"H", 0.97, 0, 0}, {"H", -0.32, 0.92, 0}, {"H", -0.32, -0.46, 0.8}},
         {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}},
         46,
         {"O1"},
         "1+"},
        {"ammonium",
         {{"N", 0, 0, 0},
          {"H", 1.03, 0, 0},
          {"H", -0.34, 0.97, 0},
          {"H", -0.34, -0.49, 0.84},
          {"H", -0.34, -0.49, -0.84}},
         {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}},
         41,
         {"N1"},
         "1+"},
        {"amine typed ammonium", {{"N", 0, 0, 0}, {"C", 1.47, 0, 0}}, {{0, 1, 1}}, 41, {}, "  "},
        {"methoxide", {{"O", 0, 0, 0}, {"C", 1.41, 0, 0}}, {{0, 1, 1}}, 42, {"O-1"}, "1-"},
        {"ether oxygen typed alkoxide",
         {{"O", 0, 0, 0}, {"C", 1.41, 0, 0}, {"C", -0.47, 1.33, 0}},
         {{0, 1, 1}, {0, 2, 1}},
         42,
         {},
         "  "},
    };
    QTemporaryDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FormatModel m(build_model(row.atoms, row.bonds));
        m.atom().set_mmx_type(0, row.mmx);
        EXPECT_EQ(sdf_entries(m, dir, "M  CHG"), row.charges);
        const std::string pdb = temp_path(dir, "written.pdb");
        m.finfo->set_append(false);
        m.finfo->write_pdb(pdb);
        EXPECT_EQ(lines_of(pdb)[3].substr(78, 2), row.pdb);
    }
}
