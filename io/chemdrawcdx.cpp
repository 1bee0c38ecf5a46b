/*
 * Turns the item stream of a CDXReader into atoms and bonds of the model, while keeping its own
 * records of both. TopLevelParser finds the fragments, DoFragment hands their nodes and bonds to
 * DoNode and DoBond, and modelIndex links each node record to its atom. The parsers share the
 * reader's position: each is called just after its object has opened and normally reads through
 * the closing tag. A bond can only join nodes that came before it in the same fragment.
 */
#include "io/chemdrawcdx.h"

#include "io/cdxreader.h"
#include "model/atom.h"
#include "model/elements.h"

#include <sstream>

namespace {
enum : int {
    OBJ_PAGE = 0x8002,
    OBJ_FRAGMENT = 0x8003,
    OBJ_NODE = 0x8004,
    OBJ_BOND = 0x8005,
    OBJ_TEXT = 0x8006,
    OBJ_GRAPHIC = 0x8007,
    PROP_POSITION = 0x0200,
    PROP_ELEMENT = 0x0402,
    PROP_CHARGE = 0x0421,
    PROP_BOND_ORDER = 0x0600,
    PROP_BOND_DISPLAY = 0x0601,
    PROP_BOND_BEGIN = 0x0604,
    PROP_BOND_END = 0x0605,
    PROP_TEXT = 0x0700,
    PROP_ARROW_TYPE = 0x0A02,
};
constexpr int OBJECT_BIT = 0x8000;
// Drawing coordinates are in 1/65536 point; this many make one angstrom.
constexpr double UNITS_PER_ANGSTROM = 1400000.0;
constexpr double WEDGE_SHIFT = 0.3;
constexpr int TEXT_STYLE_BYTES = 10;
constexpr int ARROW_EQUILIBRIUM = 8;

// Stored 4 becomes order 3 and 128 becomes 5; values not listed here become single bonds.
int model_order(std::uint32_t value)
{
    switch (value) {
    case 2: return 2;
    case 4: return 3;
    case 128: return 5;
    default: return 1;
    }
}

// A value stored in one byte when the property has one, else in `wide` bytes.
bool short_or_wide(const CDXReader& reader, std::size_t wide, std::int32_t* value)
{
    return reader.signed_at(0, reader.GetLen() == 1 ? 1 : wide, value);
}
}  // namespace

ChemdrawCDX::ChemdrawCDX(std::istream& in, Atom* model, int* status) : atom(model)
{
    CDXReader reader(in);
    while (true) {
        const int tag = reader.ReadNext(false);
        // At this level a 0 means the stream is over or unusable, since TopLevelParser consumes
        // the closing tag of each object it is given.
        if (tag == 0)
            break;
        if (tag & OBJECT_BIT)
            TopLevelParser(reader, reader.CurrentID());
    }
    *status = !reader.header_ok() ? 1 : reader.damaged() ? 2 : overbonded ? 3 : 0;
}

int ChemdrawCDX::TopLevelParser(CDXReader& reader, int)
{
    // Runs until the object it was called for has ended; pages and other
    // containers are walked into, so their fragments are read at any depth.
    const int depth = reader.Depth();
    bool ok = true;
    while (reader.Depth() >= depth) {
        const int tag = reader.ReadNext(true);
        // A 0 may only close a container that was walked into, so the loop goes on until the depth
        // falls below that of the starting object. Damage is tested as well, because a stopped
        // reader keeps its depth.
        if (tag == 0) {
            if (reader.Depth() < depth || reader.damaged() || !reader.header_ok())
                return 1;
            continue;
        }
        if (tag == OBJ_PAGE) {
            TopLevelParser(reader, reader.CurrentID());
        } else if (tag == OBJ_FRAGMENT) {
            // A refused bond makes DoFragment return with the fragment still open. The rest of it
            // is skipped from this level so that reading resumes after it; atoms and bonds already
            // made stay in the model for now.
            const int level = reader.Depth();
            ok = DoFragment(reader) != 0;
            if (!ok)
                reader.SkipObject(level);
        } else if (tag == OBJ_GRAPHIC && ok) {
            DoGraphic(reader);
        } else if (tag == OBJ_GRAPHIC) {
            reader.SkipObject(reader.Depth());
        }
        if (reader.damaged())
            return 1;
    }
    return 1;
}

void ChemdrawCDX::DoGraphic(CDXReader& reader)
{
    const int depth = reader.Depth();
    while (true) {
        const int tag = reader.ReadNext(false);
        if (tag == 0)
            return;
        // The child sits one level below the graphic. Skipping from depth itself would also
        // consume the graphic's own end, and the loop would run on into what follows.
        if (tag & OBJECT_BIT)
            reader.SkipObject(depth + 1);
    }
}

int ChemdrawCDX::DoFragment(CDXReader& reader)
{
    // Maps the file's node ids to positions in atomList. It is local, so ids are resolved within
    // one fragment; a repeated id refers to the latest node.
    std::map<std::int32_t, int> nodes;
    const int depth = reader.Depth();
    while (true) {
        const int tag = reader.ReadNext(true);
        if (tag == 0) {
            if (reader.Depth() < depth || reader.damaged())
                return 1;
            continue;
        }
        if (tag == OBJ_NODE) {
            // Has to come before DoNode, which appends the record at this position and closes the
            // node, after which CurrentID would no longer be the node's id.
            nodes[reader.CurrentID()] = static_cast<int>(atomList.size());
            DoNode(reader);
        } else if (tag == OBJ_BOND) {
            if (!DoBond(reader, nodes))
                return 0;
        } else {
            // Nested fragments (abbreviations) and other objects are no
            // part of this fragment's drawing.
            reader.SkipObject(reader.Depth());
        }
    }
}

void ChemdrawCDX::DoNode(CDXReader& reader)
{
    CDATOM node;
    const int depth = reader.Depth();
    while (true) {
        const int tag = reader.ReadNext(false);
        if (tag == 0)
            break;
        std::int32_t a = 0;
        std::int32_t b = 0;
        std::uint32_t u = 0;
        if (tag == OBJ_TEXT) {
            DoText(reader);
        } else if (tag & OBJECT_BIT) {
            reader.SkipObject(depth + 1);
        } else if (tag == PROP_POSITION && reader.signed_at(0, 4, &a) && reader.signed_at(4, 4, &b)) {
            // The first stored number goes to y and the second to x. A stored 2800000 becomes 2.0
            // angstrom.
            node.y = a / UNITS_PER_ANGSTROM;
            node.x = b / UNITS_PER_ANGSTROM;
        } else if (tag == PROP_ELEMENT && reader.unsigned_at(0, 2, &u)) {
            node.element = static_cast<int>(u);
        } else if (tag == PROP_CHARGE && short_or_wide(reader, 4, &a)) {
            node.charge = a;
        }
    }
    node.symbol = get_element_name(node.element);
    // An element number outside the table is drawn as the carbon a node
    // without one is.
    if (node.symbol.empty()) {
        node.element = 6;
        node.symbol = get_element_name(6);
    }
    atomList.push_back(node);
    // The atom count shows whether make_atom added an atom: going from 10 to 11 gives index 10, no
    // change gives -1. An entry is pushed either way, so modelIndex stays parallel to atomList.
    const int before = atom->get_natom();
    atom->make_atom(node.symbol, node.x, node.y, 0.0);
    modelIndex.push_back(atom->get_natom() > before ? atom->get_natom() - 1 : -1);
}

// Collects the bond's properties up to its end and only then touches the model, since they may
// come in any order. Returns 0, which makes the caller give up the fragment, when an end is
// missing or unknown, has no atom in the model, equals the other end, or has no free slot.
int ChemdrawCDX::DoBond(CDXReader& reader, const std::map<std::int32_t, int>& nodes)
{
    CDBOND bond;
    int begin = -1;
    int end = -1;
    const int depth = reader.Depth();
    while (true) {
        const int tag = reader.ReadNext(false);
        if (tag == 0)
            break;
        std::uint32_t u = 0;
        std::int32_t id = 0;
        if (tag & OBJECT_BIT) {
            reader.SkipObject(depth + 1);
        } else if (tag == PROP_BOND_ORDER && reader.unsigned_at(0, 2, &u)) {
            bond.order = static_cast<int>(u);
        } else if (tag == PROP_BOND_DISPLAY && reader.unsigned_at(0, 2, &u)) {
            bond.display = static_cast<int>(u);
        } else if ((tag == PROP_BOND_BEGIN || tag == PROP_BOND_END) && reader.signed_at(0, 4, &id)) {
            const auto found = nodes.find(id);
            // An id not met so far in this fragment gives -1 and is refused below.
            const int position = found == nodes.end() ? -1 : found->second;
            if (tag == PROP_BOND_BEGIN) {
                bond.begin = id;
                begin = position;
            } else {
                bond.end = id;
                end = position;
            }
        }
    }
    if (begin < 0 || end < 0)
        return 0;
    const int i = modelIndex[static_cast<std::size_t>(begin)];
    const int j = modelIndex[static_cast<std::size_t>(end)];
    if (i < 0 || j < 0 || i == j)
        return 0;
    // A node with every slot taken would lose this bond.
    auto full = [this](int k) {
        // Counts the slots in use; a negative partner index marks a free one.
        int filled = 0;
        for (const Partner p : atom->partners(k))
            filled += p.atom >= 0 ? 1 : 0;
        return filled >= MAXBOND;
    };
    // The slot test applies only to a pair not yet bonded, as only such a pair needs a new slot.
    // The flag outlives this fragment and becomes status 3 if the header is good and the stream
    // undamaged.
    if (atom->bond_order(i, j) == 0 && (full(i) || full(j))) {
        overbonded = true;
        return 0;
    }
    bondList.push_back(bond);
    atom->make_bond(i, j, model_order(static_cast<std::uint32_t>(bond.order)));
    // Only the end atom moves, and the shifts add up: two bonds of display 3 ending at the same
    // atom raise it from 0 to 0.6.
    if (bond.display == 3 || bond.display == 4)
        atom->set_z(j, atom->get_z(j) + WEDGE_SHIFT);
    else if (bond.display == 6 || bond.display == 7)
        atom->set_z(j, atom->get_z(j) - WEDGE_SHIFT);
    return 1;
}

// Returns the first word of the text, or an empty string if there is none. Reading through to the
// object's end also leaves the reader back in the enclosing node.
std::string ChemdrawCDX::DoText(CDXReader& reader)
{
    std::string word;
    const int depth = reader.Depth();
    while (true) {
        const int tag = reader.ReadNext(false);
        if (tag == 0)
            return word;
        std::uint32_t runs = 0;
        if (tag & OBJECT_BIT) {
            reader.SkipObject(depth + 1);
        } else if (tag == PROP_TEXT && reader.unsigned_at(0, 2, &runs)) {
            // The characters follow a 2-byte run count and 10 bytes for each run, so with 2 runs
            // they start at offset 22. A count that points past the data yields an empty string.
            std::istringstream text(reader.bytes_from(2 + TEXT_STYLE_BYTES * static_cast<std::size_t>(runs)));
            // Extraction from an empty text leaves word as it was, so an earlier property's word
            // is cleared first.
            word.clear();
            text >> word;
        }
    }
}
