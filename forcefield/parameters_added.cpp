// The added-parameter file: one record per line, its fields separated by
// blanks, colons or commas, the first field naming the record. Lines with
// any other first field are notes and are skipped. A record that lacks one
// of its required fields is skipped too, so no row ever takes a value that
// the line did not give.

#include "forcefield/parameters.h"

#include "forcefield/paramrecord.h"
#include "model/messages.h"
#include "model/tokenizer.h"

#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {
// The fields of one line; field 0 is the keyword.
class AddedRecord {
public:
    explicit AddedRecord(std::vector<std::string> words) : fields(std::move(words)) {}

    int size() const { return static_cast<int>(fields.size()); }
    const std::string& text(int i) const { return fields[i]; }

    // A number as the stream reads it; a field that holds none gives 0.
    int integer(int i) const { return extract<int>(i); }
    double real(int i) const { return extract<double>(i); }
    // An optional field: 0 when the line stops before it.
    double real_or_zero(int i) const { return i < size() ? real(i) : 0.0; }
    int integer_or_zero(int i) const { return i < size() ? integer(i) : 0; }

    // `count` type fields from field `first`, each "0"-filled to three characters.
    std::string key(int first, int count) const
    {
        std::string joined;
        for (int i = first; i < first + count; ++i)
            joined += key_piece(fields[i]);
        return joined;
    }

private:
    template <class T>
    T extract(int i) const
    {
        std::istringstream in(fields[i]);
        in.imbue(std::locale::classic());
        T value{};
        in >> value;
        return value;
    }

    std::vector<std::string> fields;
};

using Reader = void (*)(const AddedRecord&, Added_Par&);

struct RecordKind {
    int fields;  // required fields, the keyword included
    Reader read;
};

// Bond records: two types, the force constant and the natural length.
template <void (Added_Par::*add)(const std::string&, double, double)>
void read_bond(const AddedRecord& r, Added_Par& a)
{
    (a.*add)(r.key(1, 2), r.real(3), r.real(4));
}
void read_pibond(const AddedRecord& r, Added_Par& a)
{
    a.add_pibond(r.key(1, 2), r.real(3), r.real(4), r.real(5), r.real(6), r.real(7));
}
// Bond dipole records: two types and the moment.
template <void (Added_Par::*add)(const std::string&, double)>
void read_dipole(const AddedRecord& r, Added_Par& a)
{
    (a.*add)(r.key(1, 2), r.real(3));
}

// Angle records: three types, the force constant, the first natural angle,
// and up to two more angles.
template <void (Added_Par::*add)(const std::string&, double, double, double, double)>
void read_angle(const AddedRecord& r, Added_Par& a)
{
    (a.*add)(r.key(1, 3), r.real(4), r.real(5), r.real_or_zero(6), r.real_or_zero(7));
}

void read_charge(const AddedRecord& r, Added_Par& a)
{
    a.add_charge(r.integer(1), r.real(2));
}
void read_oplschrg(const AddedRecord& r, Added_Par& a)
{
    a.add_oplschrg(r.integer(1), r.real(2), r.text(3));
}
void read_mmffchrg(const AddedRecord& r, Added_Par& a)
{
    a.add_mmffchrg(r.integer(1), r.real(2), r.real(3), r.real(4));
}

// Bond charge increments, keyed first type × 1000 + second type; a pair
// whose code does not fit an int is skipped.
template <void (Added_Par::*add)(int, double)>
void read_increment(const AddedRecord& r, Added_Par& a)
{
    int pair = 0;
    if (pair_key(r.integer(1), r.integer(2), pair))
        (a.*add)(pair, r.real(3));
}

void read_vdw(const AddedRecord& r, Added_Par& a)
{
    a.add_vdw(r.integer(1), r.real(2), r.real(3), r.integer_or_zero(4), r.integer_or_zero(5),
              r.integer_or_zero(6));
}
void read_vdwmmff(const AddedRecord& r, Added_Par& a)
{
    a.add_mmffvdw(r.integer(1), r.real(2), r.real(3), r.real(4), r.real(5), r.text(6));
}
void read_vdwpr(const AddedRecord& r, Added_Par& a)
{
    a.add_vdwpr(r.key(1, 2), r.integer(1), r.integer(2), r.real(3), r.real(4));
}

// Torsion-like records: four types, then three barrier-and-integer pairs.
template <void (Added_Par::*add)(const std::string&, double, int, double, int, double, int)>
void read_torsion(const AddedRecord& r, Added_Par& a)
{
    (a.*add)(r.key(1, 4), r.real(5), r.integer(6), r.real(7), r.integer(8), r.real(9),
             r.integer(10));
}
// "torsiondel": the index comes first and is stored last.
void read_torsiondel(const AddedRecord& r, Added_Par& a)
{
    a.add_tordel(r.key(2, 4), r.real(6), r.integer(7), r.real(8), r.integer(9), r.real(10),
                 r.integer(11), r.integer(1));
}

void read_angang(const AddedRecord& r, Added_Par& a)
{
    a.add_angang(r.integer(1), r.real(2), r.real(3), r.real(4));
}
void read_strbnd(const AddedRecord& r, Added_Par& a)
{
    a.add_strbnd(r.key(1, 3), r.real(4), r.real(5), r.real(6), r.integer_or_zero(7));
}
void read_strtors(const AddedRecord& r, Added_Par& a)
{
    a.add_strtor(r.key(1, 2), r.real(3));
}
void read_opbend(const AddedRecord& r, Added_Par& a)
{
    a.add_opbend(r.key(1, 4), r.real(5));
}

const std::unordered_map<std::string, RecordKind>& record_kinds()
{
    static const std::unordered_map<std::string, RecordKind> kinds = {
        {"bond", {5, read_bond<&Added_Par::add_bond>}},
        {"bond3", {5, read_bond<&Added_Par::add_bond3>}},
        {"bond4", {5, read_bond<&Added_Par::add_bond4>}},
        {"bond5", {5, read_bond<&Added_Par::add_bond5>}},
        {"bonddel", {5, read_bond<&Added_Par::add_bonddel>}},
        {"pibond", {8, read_pibond}},
        {"dipole", {4, read_dipole<&Added_Par::add_dipole>}},
        {"dipole3", {4, read_dipole<&Added_Par::add_dipole3>}},
        {"dipole4", {4, read_dipole<&Added_Par::add_dipole4>}},
        {"dipole5", {4, read_dipole<&Added_Par::add_dipole5>}},
        {"angle", {6, read_angle<&Added_Par::add_angle>}},
        {"angle3", {6, read_angle<&Added_Par::add_angle3>}},
        {"angle4", {6, read_angle<&Added_Par::add_angle4>}},
        {"angle5", {6, read_angle<&Added_Par::add_angle5>}},
        {"angledel", {6, read_angle<&Added_Par::add_angledel>}},
        {"angledel31", {6, read_angle<&Added_Par::add_angledel31>}},
        {"angledel41", {6, read_angle<&Added_Par::add_angledel41>}},
        {"piangle", {6, read_angle<&Added_Par::add_piangle>}},
        {"charge", {3, read_charge}},
        {"oplschrg", {4, read_oplschrg}},
        {"mmffchrg", {5, read_mmffchrg}},
        {"bndchrgdel", {4, read_increment<&Added_Par::add_bndchrgdel>}},
        {"bndchrg", {4, read_increment<&Added_Par::add_bndchrg>}},
        {"vdw", {4, read_vdw}},
        {"vdwmmff", {7, read_vdwmmff}},
        {"vdwpr", {5, read_vdwpr}},
        {"torsion", {11, read_torsion<&Added_Par::add_tor>}},
        {"torsion4", {11, read_torsion<&Added_Par::add_tor4>}},
        {"torsion5", {11, read_torsion<&Added_Par::add_tor5>}},
        {"torsiondel", {12, read_torsiondel}},
        {"pitorsion", {11, read_torsion<&Added_Par::add_pitor>}},
        {"angang", {5, read_angang}},
        {"strbnd", {7, read_strbnd}},
        {"strtors", {4, read_strtors}},
        {"opbend", {6, read_opbend}},
        {"imptors", {11, read_torsion<&Added_Par::add_imptor>}},
    };
    return kinds;
}
}  // namespace

void Parameters::get_added_const(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return;
    const std::unordered_map<std::string, RecordKind>& kinds = record_kinds();
    Tokenizer tokenizer;
    std::string line;
    while (std::getline(file, line)) {
        tokenizer.set(line, STANDARD_DELIMITERS);
        const AddedRecord record(tokenizer.split());
        if (record.size() == 0)
            continue;
        const auto kind = kinds.find(record.text(0));
        if (kind == kinds.end())
            continue;
        if (record.size() < kind->second.fields) {
            if (record.text(0) == "pibond")
                message_note("A pibond line of the added constants has too few values; not used");
            continue;
        }
        kind->second.read(record, *added_par);
    }
}
