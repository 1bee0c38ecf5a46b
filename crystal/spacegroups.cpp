#include "crystal/spacegroups.h"

#include <cctype>

namespace {

int leading_number(const char* text)
{
    int value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        value = value * 10 + (*text - '0');
    return value;
}

}  // namespace

// A linear scan over the records; the record of group 230 ends it, so a key
// that matches nothing never reads past the table.
int append_symops(const std::string& hall, std::vector<std::string>& operators)
{
    int k = 0;
    for (;;) {
        const char* number = symops[k++];
        if (*number == '\0')
            return 0;
        const int group = leading_number(number);
        if (hall == symops[k++]) {
            ++k;  // the H-M names
            int appended = 0;
            for (; *symops[k] != '\0'; ++k, ++appended)
                operators.push_back(symops[k]);
            return appended;
        }
        while (*symops[k++] != '\0') {
        }
        if (group >= 230)
            return 0;
    }
}
