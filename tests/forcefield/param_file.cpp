/*
 * Writes parameter text to temporary files and locates the stored parameter fixtures.
 */
#include "tests/forcefield/param_file.h"

#include "tests/support/refdata.h"

#include <QDir>
#include <fstream>

std::string write_param_file(const std::string& text)
{
    static int count = 0;
    const std::string path =
        QDir::tempPath().toStdString() + "/params-" + std::to_string(++count) + ".prm";
    // The unnamed stream closes here, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string param_fixture(const std::string& name)
{
    return test_data_dir() + "/params/" + name;
}
