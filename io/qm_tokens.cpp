#include "io/qm_tokens.h"

#include "io/my_getline.h"
#include "model/elements.h"
#include "model/tokenizer.h"

#include <QFile>
#include <QString>
#include <fstream>

std::vector<std::string> qm_tokens(const std::string& line)
{
    return Tokenizer(line, STANDARD_DELIMITERS).split();
}

std::string qm_element(int atomic_number)
{
    if (atomic_number < 1 || atomic_number > 104)
        return "";
    return get_element_name(atomic_number);
}

bool read_all_lines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream in(QFile::encodeName(QString::fromStdString(path)).toStdString(), std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (my_getline(in, line))
        lines.push_back(line);
    return true;
}
