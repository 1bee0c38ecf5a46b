#ifndef QUARVEX_ELEMENTS_H
#define QUARVEX_ELEMENTS_H

// The built-in table of the elements: hydrogen (1) to "Lw" (103), and the
// lone pair "LP" (104) that the model can hold as an atom.

#include <string>

struct Element {
    const char* name;   // symbol
    int number;         // atomic number: row + 1
    double weight;      // atomic mass (amu)
    double radius;      // covalent radius (angstrom)
    double vdwradius;   // van der Waals radius (angstrom)
    double negativity;  // electronegativity
    int mmx_type;       // default MMX type of a new atom of this element
};

constexpr int NELEMENTS = 104;

// The row of atomic number n (1..104); nullptr outside that range.
const Element* element_row(int number);

// Looks a symbol up after normalising a two-character symbol ("CL" -> "Cl",
// "O-" -> "O"). Returns 1 and fills the outputs, or 0 leaving them untouched.
int get_element_data(std::string symbol, int* number, double* weight, int* mmx_type);

// The first element whose default MMX type is mmx_type. 1 found, 0 not.
int get_metal_data(int mmx_type, int* number, double* weight, std::string* symbol);

// Atomic number of an exactly matching symbol, -1 when none matches.
int get_element_number(std::string symbol);

// Look-ups by atomic number; outside 1..104 they answer "" or 0.
std::string get_element_name(int number);
double get_element_radius(int number);
double get_element_vdwradius(int number);
double get_element_negativity(int number);
double get_element_weight(int number);

// Symbol of the first element (in table order) within 0.1 amu; "" when none.
std::string get_element_name_from_mass(double mass);

#endif
