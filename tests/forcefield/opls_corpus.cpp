/*
 * Turns each record of an SD file into a typed model that the caller owns. Every record gets a
 * fresh model, whose parameter tables are loaded before the atoms are read and typed.
 */
#include "tests/forcefield/opls_corpus.h"

#include "tests/checks/v2000_reader.h"

#include "model/datadir.h"
#include "perception/addhydrogen.h"
#include "perception/atomtyper.h"
#include "perception/rings.h"

#include <fstream>

void load_opls(TestModel& t, Field field)
{
    // For OPLSUA this reads OPLSAA first and OPLSUA second.
    for (Field code : {field == OPLSAA ? OPLSUA : OPLSAA, field}) {
        t.parameters.readfile(data_directory() + (code == OPLSAA ? "/oplsaa.prm" : "/oplsua.prm"));
        t.parameters.save_parameters(code);
    }
    t.parameters.get_parameters(field);
    t.forcefield.set_field(field);
}

std::vector<TypedMolecule> opls_corpus(Field field)
{
    std::ifstream sdf(std::string(QUARVEX_SOURCE_DIR) + "/tests/data/params/opls_corpus.sdf");
    V2000Reader reader(sdf);
    std::vector<TypedMolecule> out;
    while (true) {
        auto model = std::make_unique<TestModel>(field);
        load_opls(*model, field);
        Atom& m = model->atom;
        m.nmolecule = 0;
        std::string name;
        // When no record is left, the model made for this pass is dropped.
        if (!reader.read_record(m, &name))
            break;
        m.atomtyper->type();
        if (field == OPLSUA) {
            m.addhydrogen->hdelete(0);
            // The ring search runs again on the reduced structure before the quick typer does.
            m.rings->find_small_rings();
            m.atomtyper->quick_type();
            // The quick typer copies the united-atom column into the working type only
            // through this call.
            m.atomtyper->set_atomtypes();
        }
        out.push_back({name, std::move(model)});
    }
    return out;
}
