#ifndef QUARVEX_ATOMTYPER_H
#define QUARVEX_ATOMTYPER_H

// Atom typing of the molecule model in all five force fields, and the
// conversion of a type given in one field into the other four.

#include <string>

class Atom;
class Rings;
class ForceField;

class AtomTyper {
public:
    AtomTyper(Atom* atom, Rings* rings, ForceField* forcefield);
    ~AtomTyper();

    void type();
    void quick_type();
    void set_atomtypes();

    // The other types of a type given in one field. The MMX converter works
    // from its table; the others give each field's default type of the
    // element, taken from the stored atom-type tables.
    void mmx_to_other(int mmx, int* mm3, int* mmff, int* opls, int* oplsua);
    void mm3_to_other(std::string symbol, int* mmx, int* mmff, int* opls, int* oplsua);
    void mmff_to_other(std::string symbol, int mmff, int* mmx, int* mm3, int* opls, int* oplsua);
    void opls_to_other(std::string symbol, int* mmx, int* mm3, int* mmff, int* oplsua);
    void oplsua_to_other(std::string symbol, int* mmx, int* mm3, int* mmff, int* opls);

    int get_generic_mmx(std::string symbol);
    int get_generic_mm3(std::string symbol);
    int get_generic_mmff(std::string symbol);
    int get_generic_opls(std::string symbol);
    int get_generic_oplsua(std::string symbol);

    // MMX and MMFF94 types of a charged atom; false (and -1, -1) for ions
    // that the table does not know.
    bool get_charge_type(std::string symbol, int charge, int* mmx, int* mmff);

private:
    // Every field's default type of the element.
    void element_defaults(const std::string& symbol, int* mmx, int* mm3, int* mmff, int* opls,
                          int* oplsua);

    Atom* atom;
    Rings* rings;
    ForceField* forcefield;
};

#endif
