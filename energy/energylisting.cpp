/*
 * Appends tables of interaction energies to a log, a heading first and then one row per
 * interaction. A row goes straight to the stream in order: tag and atoms, values, energy. The
 * energy ends and flushes the line, so a row built in pieces must close with it.
 */
#include "energy/energylisting.h"

#include "model/atom.h"

#include <iomanip>

EnergyListing::EnergyListing(const std::string& logname, const Atom* a)
    : out(logname, std::ios::out | std::ios::app), atom(a)
{
}

void EnergyListing::begin(const std::string& title, const std::string& header)
{
    out << "\n" << title << "\n" << header << std::endl;
}

void EnergyListing::line(const std::string& tag, std::initializer_list<int> list,
                         std::initializer_list<double> numbers, double e)
{
    atoms(tag, list);
    values(numbers);
    energy(e);
}

void EnergyListing::atoms(const std::string& tag, std::initializer_list<int> list)
{
    out << tag;
    size_t n = 0;
    for (int i : list) {
        label(i);
        out << (++n == list.size() ? ") : " : ") - ");
    }
}

void EnergyListing::atoms(const std::string& tag, std::initializer_list<int> list,
                          std::initializer_list<const char*> after)
{
    out << tag;
    const char* const* text = after.begin();
    for (int i : list) {
        label(i);
        // The label leaves its bracket open, so these texts must supply the ")". If there are
        // fewer texts than atoms, the remaining atoms get none.
        if (text != after.end())
            out << *text++;
    }
}

void EnergyListing::label(int i)
{
    out << std::setw(2) << atom->get_atom_symbol(i) << "(" << std::setw(3) << i + 1;
}

void EnergyListing::values(std::initializer_list<double> numbers)
{
    out << std::fixed << std::setprecision(3);
    for (double v : numbers)
        out << std::setw(8) << v;
    // This ends fixed notation but not the precision of 3, which stays on the stream.
    out << std::defaultfloat;
}

void EnergyListing::energy(double e, int decimals)
{
    out << " = " << std::fixed << std::setprecision(decimals) << std::setw(8) << e
        << std::defaultfloat << std::endl;
}
