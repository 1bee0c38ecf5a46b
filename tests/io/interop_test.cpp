// Files written by RDKit and Open Babel (tools/make_interop_fixtures.py) read
// with the atoms and bonds those programs meant, and our SD file of the same
// molecules, which RDKit reads back to the same InChI
// (tools/check_rdkit_readback.py), stays as the writer makes it.

#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"

#include "model/atom.h"
#include "perception/atomtyper.h"

#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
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
        if (field.size() < 4)
            continue;
        Molecule m{field[0], words(field[1]), {}, {}};
        for (const std::string& q : words(field[2]))
            m.charges.push_back(std::stoi(q));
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

Bonds without_orders(Bonds bonds)
{
    for (auto& b : bonds)
        std::get<2>(b) = 0;
    return bonds;
}

TEST(Interop, ReadSdf_RdkitAndOpenBabelRecordsKeepAtomsBondsAndIons)
{
    const std::vector<Molecule> list = molecules();
    ASSERT_EQ(list.size(), 13u);
    for (const char* fixture : {"rdkit_mols.sdf", "obabel_mols.sdf"}) {
        for (std::size_t k = 0; k < list.size(); ++k) {
            const Molecule& mol = list[k];
            SCOPED_TRACE(std::string(fixture) + " " + mol.name);
            FormatModel m;
            m.finfo->read_sdf(io_fixture(fixture).toStdString(), static_cast<int>(k + 1));
            const Atom& a = m.atom();
            EXPECT_EQ(elements_of(a), mol.elements);
            EXPECT_EQ(bonds_of(a), mol.bonds);
            EXPECT_EQ(a.get_struct_title(), mol.name);
            for (int i = 0; i < a.get_natom(); ++i) {
                if (mol.charges[i] == 0)
                    continue;
                int mmx = -1, mmff = -1;
                ASSERT_TRUE(m.atom().atomtyper->get_charge_type(mol.elements[i], mol.charges[i], &mmx, &mmff));
                EXPECT_EQ(a.get_mmx_type(i), mmx) << "atom " << i;
                EXPECT_EQ(a.get_mmff_type(i), mmff) << "atom " << i;
            }
        }
    }
}

TEST(Interop, ReadMol2_OpenBabelStructuresKeepAtomsBondsAndValences)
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
}  // namespace
