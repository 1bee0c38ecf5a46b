#ifndef QUARVEX_CHEMDRAWCDX_H
#define QUARVEX_CHEMDRAWCDX_H

// Reads the drawings of a binary ChemDraw file into the model: every node
// of every fragment becomes an atom at its drawing position in angstrom,
// every bond a bond, and wedges lift or lower their end atom a little.

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

class Atom;
class CDXReader;

class ChemdrawCDX {
public:
    struct CDATOM {
        int element = 6;
        int charge = 0;
        std::string symbol;
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
    };
    struct CDBOND {
        std::int32_t begin = 0;
        std::int32_t end = 0;
        int order = 1;
        int display = 0;
    };

    // Reads every item of the stream; *status is 0 when the whole stream was
    // read, 1 for a wrong header, 2 for a damaged stream (what was read
    // before the damage stays in the model) and 3 when a node has more bonds
    // than the model holds (the reader then takes the drawing out again).
    ChemdrawCDX(std::istream& in, Atom* atom, int* status);

    int TopLevelParser(CDXReader& reader, int id);
    int DoFragment(CDXReader& reader);
    std::string DoText(CDXReader& reader);

    const std::vector<CDATOM>& atoms() const { return atomList; }
    const std::vector<CDBOND>& bonds() const { return bondList; }

private:
    void DoNode(CDXReader& reader);
    int DoBond(CDXReader& reader, const std::map<std::int32_t, int>& nodes);
    void DoGraphic(CDXReader& reader);

    Atom* atom;
    std::vector<CDATOM> atomList;
    std::vector<CDBOND> bondList;
    // The model index of each node record, in the order of atomList.
    std::vector<int> modelIndex;
    bool overbonded = false;
};

#endif
