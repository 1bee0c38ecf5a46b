#include "tests/io/format_fixture.h"

#include "io/my_getline.h"
#include "model/atom.h"
#include "model/elements.h"

#include <algorithm>
#include <fstream>

FormatModel::FormatModel(std::unique_ptr<TestModel> built) : model(std::move(built))
{
    finfo = std::make_unique<Finfo>(&model->atom, &model->forcefield, &model->parameters, nullptr,
                                    nullptr, &fixed, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr);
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
