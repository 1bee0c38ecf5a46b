/*
 * Feeds CIF structures to a test's model and cell and measures the result by atom count and
 * density. A fixture name becomes a path in the source tree, CIF text a numbered temporary file,
 * and both routes end in read(). There the path has to be set before the structure is read.
 */
#include "tests/crystal/crystal_fixture.h"

#include <Eigen/LU>
#include <QFile>
#include <fstream>

std::string cif_fixture(const std::string& name)
{
    return std::string(QUARVEX_SOURCE_DIR) + "/tests/data/crystal/cif/" + name;
}

void CrystalModel::read(const std::string& path, int n)
{
    finfo.set_read_file(QString::fromStdString(path), QString::fromStdString(path), 33);
    finfo.readfile(n);
}

void CrystalModel::read_fixture(const std::string& name, int n)
{
    read(cif_fixture(name), n);
}

void CrystalModel::read_text(const std::string& text, int n)
{
    const std::string path =
        QFile::encodeName(dir.filePath(QString("case%1.cif").arg(++files))).toStdString();
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // read() opens it.
    std::ofstream(path, std::ios::binary) << text;
    read(path, n);
}

int CrystalModel::count(const std::string& symbol) const
{
    int n = 0;
    for (int i = 0; i < model.atom.get_natom(); ++i)
        n += model.atom.get_atom_symbol(i) == symbol;
    return n;
}

double CrystalModel::density(int cells) const
{
    double mass = 0.0;
    for (int i = 0; i < model.atom.get_natom(); ++i)
        mass += model.atom.get_atomwt(i);
    const double volume = cell.f2cMatrix.cast<double>().determinant() * cells;
    // 0.602214076 is Avogadro's number times the 1e-24 cm3 of a cubic angstrom: 233.8 g/mol in
    // 179.4 A3 gives 2.16 g/cm3.
    return mass / (volume * 0.602214076);
}
