/*
 * Hands the molecules of an SD file to a callback, using a new MMFF94 model for each read.
 */
#include "tests/perception/sd_molecules.h"

#include "tests/checks/v2000_reader.h"
#include "tests/support/model_builder.h"

#include <fstream>

int for_each_molecule(const std::string& file,
                      const std::function<void(const std::string& name, Atom& m)>& visit)
{
    std::ifstream sdf(file);
    V2000Reader reader(sdf);
    int count = 0;
    while (true) {
        TestModel model(Field::MMFF94);
        model.atom.nmolecule = 0;
        std::string name;
        if (!reader.read_record(model.atom, &name)) {
            // An empty error means the end of the file; otherwise the bad record is skipped and
            // not counted.
            if (reader.error().empty())
                break;
            continue;
        }
        visit(name, model.atom);
        ++count;
    }
    return count;
}
