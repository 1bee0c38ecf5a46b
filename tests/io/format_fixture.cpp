/*
 * Builds an in-memory model joined to a Finfo and moves small texts through files in a temporary
 * folder, so that format tests can read, write and compare. FormatModel takes over a built model,
 * such as the ethenol one, and passes Finfo pointers into it and into its own restraint store. The
 * file helpers open in binary mode, so line ends are not translated on the way.
 */
#include "tests/io/format_fixture.h"

#include "io/my_getline.h"
#include "model/atom.h"
#include "model/elements.h"

#include <algorithm>
#include <fstream>

FormatModel::FormatModel(std::unique_ptr<TestModel> built) : model(std::move(built))
{
    // Finfo receives raw pointers into model and fixed. Both are declared before finfo, so finfo
    // is destroyed first; a null model would be dereferenced here.
    finfo = std::make_unique<Finfo>(&model->atom, &model->forcefield, &model->parameters, nullptr,
                                    nullptr, &fixed, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr);
}

std::unique_ptr<TestModel> ethenol()
{
    auto m = build_model({{"C", 0, 0, 0},
                          {"C", 1.34, 0, 0},
                          {"O", 2.1, 1.1, 0},
                          {"LP", 2.5, 1.5, 0.3, 20},
                          {"H", -0.5, 0.9, 0},
                          {"H", -0.5, -0.9, 0},
                          {"H", 1.9, -0.9, 0},
                          {"H", 3.0, 0.9, 0}},
                         {{0, 1, 2}, {1, 2, 1}, {2, 3, 1}, {0, 4, 1}, {0, 5, 1}, {1, 6, 1}, {2, 7, 1}});
    m->atom.set_struct_title("ethenol");
    return m;
}

std::string temp_path(const QTemporaryDir& dir, const char* name)
{
    return dir.filePath(name).toStdString();
}

std::string temp_file(const QTemporaryDir& dir, const char* name, const std::string& text)
{
    const std::string path = temp_path(dir, name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::vector<std::string> elements_of(const Atom& atom)
{
    std::vector<std::string> symbols;
    for (int i = 0; i < atom.get_natom(); ++i)
        symbols.push_back(get_element_name(atom.get_atomnum(i)));
    return symbols;
}

std::vector<std::string> lines_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (my_getline(in, line))
        lines.push_back(line);
    return lines;
}
