#include "io/finfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

Finfo::Links Finfo::links;

void Finfo::to_panel(PanelItem item, double value)
{
    if (links.properties)
        links.properties(dlgproperties, item, value);
}

Finfo::Finfo(Atom* atom, ForceField* forcefield, Parameters* parameters, Compute* compute, Vorn* vorn,
             Fixed* fixed, OrbData* orbdata, FreqData* freqdata, dlgOrbControl* dlgorbcontrol,
             dlgProperties* dlgproperties, UnitCell* unitcell, gControl* gcontrol)
    : atom(atom), forcefield(forcefield), parameters(parameters), compute(compute), vorn(vorn),
      fixed(fixed), orbdata(orbdata), freqdata(freqdata), dlgorbcontrol(dlgorbcontrol),
      dlgproperties(dlgproperties), unitcell(unitcell), gcontrol(gcontrol)
{
    if (links.compute && compute)
        links.compute(compute, this);
    if (links.vorn && vorn)
        links.vorn(vorn, this);
    if (links.orbcontrol && dlgorbcontrol)
        links.orbcontrol(dlgorbcontrol, this);
}

// The output log and the backup live only as long as the program runs.
Finfo::~Finfo()
{
    if (!qvxOutname.empty())
        std::remove(qvxOutname.c_str());
    if (!qvxBakname.empty())
        std::remove(qvxBakname.c_str());
}

// The directory is made with owner-only permissions and a name nobody can
// guess; it goes, with whatever is left in it, when this object goes.
bool Finfo::set_private_names()
{
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/quarvex-XXXXXX");
    if (!dir->isValid())
        return false;
    const std::string path = QFile::encodeName(dir->path()).toStdString();
    privateDir = std::move(dir);
    qvxOutname = path + "/quarv.out";
    qvxBakname = path + "/quarv.bak";
    return true;
}

void Finfo::set_read_file(QString name, QString path, int code)
{
    input_file = name;
    full_read_name = path;
    input_file_type = code;
}

void Finfo::set_write_file(QString name, QString path, int code)
{
    output_file = name;
    full_write_name = path;
    output_file_type = code;
}
