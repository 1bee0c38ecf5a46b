#ifndef QUARVEX_FORMAT_FIXTURE_H
#define QUARVEX_FORMAT_FIXTURE_H

// A file information with a restraint store over a test model, for the
// readers and writers of structure formats, and small views of the model.

#include "io/finfo.h"
#include "model/fixed.h"
#include "tests/support/model_builder.h"

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

struct FormatModel {
    explicit FormatModel(std::unique_ptr<TestModel> built = std::make_unique<TestModel>());
    std::unique_ptr<TestModel> model;
    Fixed fixed;
    std::unique_ptr<Finfo> finfo;
    Atom& atom() { return model->atom; }
};


// Ethenol with its hydrogens and a lone pair on the oxygen, titled "ethenol".
std::unique_ptr<TestModel> ethenol();

// The path of a file in a temporary folder, and that file written with text.
std::string temp_path(const QTemporaryDir& dir, const char* name);
std::string temp_file(const QTemporaryDir& dir, const char* name, const std::string& text);

// Element symbols of the atoms in index order.
std::vector<std::string> elements_of(const Atom& atom);

// The lines of a text file, without their ends.
std::vector<std::string> lines_of(const std::string& path);

#endif
