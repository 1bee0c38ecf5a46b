/*
 * Reads one SD record at a time from a stream into a model. The whole record is parsed into local
 * lists first, and only then are atoms and bonds made, so a malformed record leaves the model as
 * it was. Failures store a message and read on to the record's end mark, which lets the next call
 * continue with later records. Charges are settled before any atom is made, because they decide
 * which types it gets.
 */
#include "tests/checks/v2000_reader.h"

#include "model/atom.h"
#include "perception/atomtyper.h"

#include <sstream>
#include <vector>

namespace {
// Integer of a fixed-width field; false when it holds no number.
bool field_int(const std::string& line, size_t pos, size_t width, int* value)
{
    if (line.size() < pos + 1)
        return false;
    // Cutting by columns keeps full fields apart: "100101" reads as 100 and 101, which reading by
    // blanks would take as one number.
    std::istringstream s(line.substr(pos, width));
    return static_cast<bool>(s >> *value);
}

struct RecordAtom {
    std::string symbol;
    double x, y, z;
    int charge;
};
}  // namespace

// Its constant false lets read_record() store the message, skip the record and return in one
// statement.
bool V2000Reader::fail(const std::string& text)
{
    message = text;
    skip_to_end_of_record();
    return false;
}

void V2000Reader::skip_to_end_of_record()
{
    std::string line;
    while (std::getline(in, line) && line.rfind("$$$$", 0) != 0) {
    }
}

bool V2000Reader::read_record(Atom& m, std::string* name)
{
    // Cleared on each call, so false with an empty error() means the end of the input.
    message.clear();
    std::string line;
    if (!std::getline(in, line))
        return false;
    *name = line.substr(0, line.find_last_not_of(" \r\t") + 1);
    std::string counts;
    if (!std::getline(in, line) || !std::getline(in, line) || !std::getline(in, counts))
        return fail("record " + *name + ": truncated header");
    int natoms = 0;
    int nbonds = 0;
    if (!field_int(counts, 0, 3, &natoms) || !field_int(counts, 3, 3, &nbonds) || natoms < 0 || nbonds < 0
        || natoms > 999 || nbonds > 999)
        return fail("record " + *name + ": bad counts line");

    std::vector<RecordAtom> atoms;
    for (int a = 0; a < natoms; ++a) {
        if (!std::getline(in, line))
            return fail("record " + *name + ": truncated atom block");
        std::istringstream s(line);
        RecordAtom atom{};
        int mass_difference = 0;
        int code = 0;
        if (!(s >> atom.x >> atom.y >> atom.z >> atom.symbol))
            return fail("record " + *name + ": bad atom line " + std::to_string(a + 1));
        // Codes 1 to 3 give +3 to +1 and 5 to 7 give -1 to -3; code 3, for example, gives 4 - 3 =
        // +1. Any other code, or a line without one, leaves the charge at 0.
        if (s >> mass_difference >> code && code >= 1 && code <= 7 && code != 4)
            atom.charge = 4 - code;
        atoms.push_back(atom);
    }
    struct Bond {
        int i, j, order;
    };
    std::vector<Bond> bonds;
    for (int b = 0; b < nbonds; ++b) {
        Bond bond{};
        if (!std::getline(in, line) || !field_int(line, 0, 3, &bond.i) || !field_int(line, 3, 3, &bond.j)
            || !field_int(line, 6, 3, &bond.order))
            return fail("record " + *name + ": bad bond line " + std::to_string(b + 1));
        if (bond.i < 1 || bond.i > natoms || bond.j < 1 || bond.j > natoms || bond.i == bond.j
            || bond.order < 1 || bond.order > 3)
            return fail("record " + *name + ": bond line " + std::to_string(b + 1) + " out of range");
        bonds.push_back(bond);
    }
    // This loop also consumes the end mark. An "M  CHG" entry replaces the atom line's charge for
    // the atom it names.
    while (std::getline(in, line) && line.rfind("$$$$", 0) != 0) {
        if (line.rfind("M  CHG", 0) != 0)
            continue;
        std::istringstream s(line.substr(6));
        int entries = 0;
        s >> entries;
        for (int e = 0; e < entries; ++e) {
            int serial = 0;
            int charge = 0;
            if (!(s >> serial >> charge))
                break;
            if (serial >= 1 && serial <= natoms)
                atoms[serial - 1].charge = charge;
        }
    }

    // Record numbers start at 1 and are shifted past the atoms already present: with 10 in the
    // model, record atom 1 gets index 10.
    const int base = m.get_natom();
    for (const RecordAtom& a : atoms) {
        const int before = m.get_natom();
        int mmx = -1;
        int mmff = -1;
        if (a.charge != 0 && m.atomtyper->get_charge_type(a.symbol, a.charge, &mmx, &mmff)) {
            m.make_typed_atom(mmx, Field::MMX, a.x, a.y, a.z, a.symbol);
            m.set_mmff_type(before, mmff);
        } else {
            m.make_atom(a.symbol, a.x, a.y, a.z);
        }
        // An unchanged count means no atom was made. The result is still true, with the message
        // set, the earlier atoms kept and no bonds added.
        if (m.get_natom() == before) {
            message = "record " + *name + ": unknown element " + a.symbol;
            return true;
        }
        m.set_formal_charge(before, a.charge);
    }
    for (const Bond& b : bonds) {
        if (base + b.i <= m.get_natom() && base + b.j <= m.get_natom())
            m.make_bond(base + b.i - 1, base + b.j - 1, b.order);
    }
    return true;
}
