/*
 * Turns lines into tokens, atomic numbers or labels into element symbols, and UTF-8 paths into
 * open streams or lists of lines. Labels that start with a digit go through the atomic number
 * lookup, others through the element table by their letters. No state is kept between calls.
 */
#include "io/qm_tokens.h"

#include "io/my_getline.h"
#include "model/elements.h"
#include "model/messages.h"
#include "model/tokenizer.h"

#include <QFile>
#include <cctype>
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

bool read_all_lines(const std::string& path, std::vector<std::string>& lines, bool ended_only)
{
    std::ifstream in(QFile::encodeName(QString::fromStdString(path)).toStdString(), std::ios::binary);
    if (!in)
        return false;
    std::string line;
    bool ended = true;
    while (my_getline(in, line)) {
        lines.push_back(line);
        ended = line_ended(in);
    }
    // When no line was read, ended is still true, so a line the caller already had in the list is
    // not dropped.
    if (ended_only && !ended)
        lines.pop_back();
    return !in.bad();
}

std::string lower_case(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string label_element(const std::string& label)
{
    if (!label.empty() && std::isdigit(static_cast<unsigned char>(label[0]))) {
        int z = 0;
        // The bound on z stops a long run of digits before it overflows: "1234567" ends at 1234,
        // which gives "" below.
        for (std::size_t k = 0; k < label.size() && std::isdigit(static_cast<unsigned char>(label[k])) && z < 1000; ++k)
            z = 10 * z + (label[k] - '0');
        return z < 104 ? qm_element(z) : "";
    }
    std::string letters;
    for (char c : label) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            break;
        letters += c;
    }
    if (letters.empty())
        return "";
    std::string two = lower_case(letters.substr(0, 2));
    two[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(two[0])));
    int number = 0, type = 0;
    double mass = 0.0;
    // "CL2" is found here as "Cl"; "C_a" has one letter before the underscore and goes on to the
    // last lookup.
    if (two.size() == 2 && get_element_data(two, &number, &mass, &type) == 1 && number < 104)
        return two;
    // Tested after the two-letter lookup, which has already taken "Xe", and before the one-letter
    // one, which would read "Bq" as boron.
    if (two[0] == 'X' || two == "Bq")
        return "";
    const std::string one = two.substr(0, 1);
    return get_element_data(one, &number, &mass, &type) == 1 ? one : "";
}

bool open_fch(const std::string& path, std::ifstream& in, long long& size)
{
    in.open(QFile::encodeName(QString::fromStdString(path)).toStdString(), std::ios::binary);
    if (!in) {
        message_note("Error opening FCH file");
        return false;
    }
    in.seekg(0, std::ios::end);
    size = static_cast<long long>(in.tellg());
    in.seekg(0);
    return true;
}
