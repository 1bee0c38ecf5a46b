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

void EnergyListing::line(const std::string& tag, std::initializer_list<int> atoms,
                         std::initializer_list<double> values, double energy)
{
    out << tag;
    size_t n = 0;
    for (int i : atoms) {
        out << std::setw(2) << atom->get_atom_symbol(i) << "(" << std::setw(3) << i + 1
            << (++n == atoms.size() ? ") : " : ") - ");
    }
    out << std::fixed << std::setprecision(3);
    for (double v : values)
        out << std::setw(8) << v;
    out << " = " << std::setw(8) << energy << std::defaultfloat << std::endl;
}
