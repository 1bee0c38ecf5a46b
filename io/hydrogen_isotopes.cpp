/*
 * Replaces the symbols D and T by H while counting each replacement, and reports the total in one
 * message box, so note() belongs after the last symbol has passed through plain().
 */
#include "io/hydrogen_isotopes.h"

#include "model/messages.h"

std::string HydrogenIsotopes::plain(const std::string& symbol)
{
    if (symbol == "D" || symbol == "d" || symbol == "T" || symbol == "t") {
        ++isotopes;
        return "H";
    }
    return symbol;
}

void HydrogenIsotopes::note(const std::string& box, const std::string& filename) const
{
    if (isotopes == 0)
        return;
    message_box(MSG_INFORMATION, box,
                filename + ": " + std::to_string(isotopes) +
                    (isotopes == 1 ? " atom of deuterium or tritium was" : " atoms of deuterium or tritium were") +
                    " read as hydrogen: the model keeps no isotopes.");
}
