/*
 * Runs Finfo's Gaussian readers on fixture files and records what they report through the shared
 * properties callback, which listen() points at the model about to read.
 */
#include "tests/io/qm_fixture.h"

#include "tests/support/refdata.h"

QmModel::QmModel() { listen(); }

void QmModel::listen()
{
    Finfo::links.properties = [this](dlgProperties*, Finfo::PanelItem item, double value) {
        panel[item] = value;
        ++calls[item];
    };
}

// The callback captures this, so it must not outlive the model. Clearing it also silences another
// model that is still alive, until that one calls listen() again.
QmModel::~QmModel() { Finfo::links.properties = nullptr; }

std::string gaussian_fixture(const std::string& name) { return test_data_dir() + "/io/gaussian/" + name; }

void QmModel::read_log(const std::string& name, int n)
{
    const std::string path = gaussian_fixture(name);
    finfo.set_read_file(QString::fromStdString(name), QString::fromStdString(path), 15);
    listen();
    finfo.read_gauslog(path, n);
}

void QmModel::read_fchk(const std::string& name)
{
    const std::string path = gaussian_fixture(name);
    finfo.set_read_file(QString::fromStdString(name), QString::fromStdString(path), 17);
    listen();
    finfo.read_gausfchk(path, 1);
}

void QmModel::read_cube(const std::string& path)
{
    listen();
    finfo.read_gauss_cube(path);
}
