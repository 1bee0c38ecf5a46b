/*
 * Reads the reals of a scan record by words when exactly a keyword, an index and count values
 * stand apart, otherwise by cutting the text after the keyword at fixed decimals. Either way
 * strtod must consume each piece whole.
 */
#include "io/scan_values.h"

#include "model/tokenizer.h"

#include <cstdlib>

namespace {
bool whole_number(const std::string& word, double* v)
{
    char* end = nullptr;
    *v = std::strtod(word.c_str(), &end);
    return !word.empty() && end == word.c_str() + word.size();
}

// Splits the text after the keyword by the decimals of its values.
bool split_by_decimals(const std::string& rest, int count, int decimals, std::vector<double>* values)
{
    std::vector<std::size_t> ends;  // one past each value's last decimal
    for (std::size_t p = rest.find('.'); p != std::string::npos && static_cast<int>(ends.size()) < count;
         p = rest.find('.', ends.back())) {
        // A value cut short of its decimals fails the record, as its end would lie past the text.
        if (p + 1 + decimals > rest.size())
            return false;
        ends.push_back(p + 1 + decimals);
    }
    if (static_cast<int>(ends.size()) != count)
        return false;
    const std::size_t field = 8;
    // With 4 decimals, "12105.0000-10.5000" has ends 10 and 18: the first value starts at 10 - 8 =
    // 2, which drops the index 12, and the second at 10.
    std::size_t start = ends[0] > field ? ends[0] - field : 0;
    for (int k = 0; k < count; ++k) {
        double v = 0.0;
        if (!whole_number(ftrim(rest.substr(start, ends[k] - start)), &v))
            return false;
        values->push_back(v);
        start = ends[k];
    }
    return true;
}
}  // namespace

bool read_scan_values(const std::string& line, int count, int decimals, std::vector<double>* values)
{
    values->clear();
    std::vector<std::string> words = Tokenizer(line, STANDARD_DELIMITERS).split();
    if (static_cast<int>(words.size()) == count + 2) {
        for (int k = 0; k < count; ++k) {
            double v = 0.0;
            // One unreadable word leaves the list short, which sends the record to the split by
            // decimals.
            if (!whole_number(words[k + 2], &v))
                break;
            values->push_back(v);
        }
        if (static_cast<int>(values->size()) == count)
            return true;
        values->clear();
    }
    if (words.empty())
        return false;
    const std::size_t keyword = line.find(words[0]);
    return split_by_decimals(line.substr(keyword + words[0].size()), count, decimals, values);
}
