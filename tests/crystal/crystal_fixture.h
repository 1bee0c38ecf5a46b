#ifndef QUARVEX_CRYSTAL_FIXTURE_H
#define QUARVEX_CRYSTAL_FIXTURE_H

// A model, a unit cell and a file information that reads CIF files into them,
// as the main window wires them.

#include "crystal/unitcell.h"
#include "io/finfo.h"
#include "tests/support/model_builder.h"

#include <QTemporaryDir>
#include <string>

struct CrystalModel {
    TestModel model;
    UnitCell cell;
    Finfo finfo{&model.atom, &model.forcefield, &model.parameters, nullptr, nullptr, nullptr,
                nullptr,     nullptr,           nullptr,           nullptr, &cell,   nullptr};

    // Reads structure n of a CIF file as the open command does.
    void read(const std::string& path, int n = 1);
    // Reads structure n of a fixture of tests/data/crystal/cif.
    void read_fixture(const std::string& name, int n = 1);
    // Reads CIF text written to a temporary file.
    void read_text(const std::string& text, int n = 1);

    int count(const std::string& symbol) const;
    // Mass of the model over the cell volume, g/cm3, for na x nb x nc cells.
    double density(int cells = 1) const;

private:
    QTemporaryDir dir;
    int files = 0;
};

std::string cif_fixture(const std::string& name);

#endif
