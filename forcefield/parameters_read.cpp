// The parameter-file reader: one line is one record, chosen by its first word.
// A record whose required fields are missing or are not numbers is skipped
// whole, so no table ever holds a value that the file did not give.

#include "forcefield/parameters.h"

#include "forcefield/paramrecord.h"
#include "model/messages.h"
#include "model/tokenizer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

namespace {
void end_process()
{
    std::exit(EXIT_FAILURE);
}

InputErrorHandler input_error_handler = end_process;

// A record's handler gets the fields after its keyword.
using Handler = std::function<void(Parameters&, ParamRecord&)>;

// Reads `count` reals; false unless all of them are there.
bool reals(ParamRecord& fields, double* out, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!fields.real(out[i]))
            return false;
    }
    return true;
}

// Optional trailing reals: from the first that cannot be read on, 0.
void optional_reals(ParamRecord& fields, double* out, int count)
{
    int i = 0;
    while (i < count && fields.real(out[i]))
        ++i;
    for (; i < count; ++i)
        out[i] = 0.0;
}

// The three barrier-and-periodicity pairs of a torsion record, in file
// order; from the first number that cannot be read on, every one is 0.
// Returns how many numbers were read.
int torsion_pairs(ParamRecord& fields, double* barriers, int* periodicities)
{
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        barriers[i] = 0.0;
        periodicities[i] = 0;
    }
    for (int i = 0; i < 3; ++i) {
        if (!fields.real(barriers[i]))
            return count;
        ++count;
        if (!fields.integer(periodicities[i]))
            return count;
        ++count;
    }
    return count;
}

// ---- header and settings

Field field_named(const std::string& name)
{
    if (name == "MMX")
        return Field::MMX;
    if (name == "MM3-1992" || name == "MM3-1996")
        return Field::MM3;
    if (name == "MMFF94")
        return Field::MMFF94;
    if (name == "OPLSAA")
        return Field::OPLSAA;
    if (name == "OPLSUA")
        return Field::OPLSUA;
    return Field::UNKNOWN;
}

void read_forcefield(Parameters& p, ParamRecord& fields)
{
    std::string name;
    fields.word(name);
    const Field field = field_named(name);
    p.forcefield->set_field_name(field == Field::UNKNOWN ? "UNKOWN" : name);
    p.forcefield->set_field_type(field);
}

Handler real_setting(void (ForceField::*set)(double))
{
    return [set](Parameters& p, ParamRecord& fields) {
        double value = 0.0;
        if (fields.real(value))
            (p.forcefield->*set)(value);
    };
}

// A word setting without its word stores the empty word.
Handler word_setting(void (ForceField::*set)(const std::string&))
{
    return [set](Parameters& p, ParamRecord& fields) {
        std::string word;
        fields.word(word);
        (p.forcefield->*set)(word);
    };
}

// ---- atom types

// "atom": columns 1-20 hold the keyword, type and symbol, 22-44 the
// description as it stands, 45 on the numbers.
void read_atom(Parameters& p, ParamRecord& fields)
{
    ParamRecord head(fields.columns(0, 20));
    std::string keyword, symbol;
    int type = 0;
    if (!head.word(keyword) || !head.integer(type) || !head.word(symbol))
        return;
    const std::string description = fields.columns(21, 23);
    fields.seek(44);
    int number = 0;
    if (!fields.integer(number))
        return;
    if (number == 0 && type > 0) {
        message_note("error in input " + std::to_string(number) + " " + std::to_string(type) + " " + symbol + " " +
                     description);
        input_error_handler();
        return;
    }
    double mass = 0.0;
    int ligands = 0, valency = 0, tclass = 0, tclass1 = 0;
    if (!fields.real(mass) || !fields.integer(ligands) || !fields.integer(valency) ||
        !fields.integer(tclass))
        return;
    if (!fields.integer(tclass1))
        tclass1 = 0;
    p.atom_k->make_atom_constant(type, symbol, description, number, mass, ligands, tclass, valency,
                                 tclass1);
}

void read_piatom(Parameters& p, ParamRecord& fields)
{
    int type = 0, qp = 0;
    double v[8];
    if (!fields.integer(type) || !reals(fields, v, 8) || !fields.integer(qp))
        return;
    p.atom_k->make_piatom_constant(type, qp, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

// "mmffprop": type and seven integer properties.
void read_mmffprop(Parameters& p, ParamRecord& fields)
{
    Atom_k::MmffProps row{};
    for (int* v : {&row.key, &row.crd, &row.val, &row.pilp, &row.mltb, &row.arom, &row.lin,
                   &row.sbmb})
        if (!fields.integer(*v))
            return;
    p.atom_k->make_mmffprop_constant(row);
}

// "bndk": two atomic numbers, reference length and force constant.
void read_bndk(Parameters& p, ParamRecord& fields)
{
    int z1 = 0, z2 = 0;
    double v[2];
    if (fields.integer(z1) && fields.integer(z2) && reals(fields, v, 2))
        p.bond_k->make_bndk_constant(z1, z2, v[0], v[1]);
}

// ---- parameter records

template <class Table, class Key, class... Values, std::size_t... I>
void call_with_reals(Table* table, void (Table::*make)(Key, Values...), Key key, const double* v,
                     std::index_sequence<I...>)
{
    (table->*make)(std::move(key), v[I]...);
}

// `ntypes` type words, then one real for each value argument of `make`.
template <class Table, class... Values>
Handler keyed_reals(Table* Parameters::*table, int ntypes,
                    void (Table::*make)(std::string, Values...))
{
    return [table, ntypes, make](Parameters& p, ParamRecord& fields) {
        std::string key;
        double v[sizeof...(Values)];
        if (!fields.type_key(ntypes, key) || !reals(fields, v, sizeof...(Values)))
            return;
        call_with_reals(p.*table, make, std::move(key), v, std::index_sequence_for<Values...>{});
    };
}

// An atom type, then one real for each value argument of `make`.
template <class Table, class... Values>
Handler typed_reals(Table* Parameters::*table, void (Table::*make)(int, Values...))
{
    return [table, make](Parameters& p, ParamRecord& fields) {
        int type = 0;
        double v[sizeof...(Values)];
        if (!fields.integer(type) || !reals(fields, v, sizeof...(Values)))
            return;
        call_with_reals(p.*table, make, type, v, std::index_sequence_for<Values...>{});
    };
}

// "electroi", "electroj": key number, bond class, attached class, correction.
Handler electronegativity(void (Bond_k::*make)(int, int, int, double))
{
    return [make](Parameters& p, ParamRecord& fields) {
        int key = 0, bond = 0, attached = 0;
        double correction = 0.0;
        if (fields.integer(key) && fields.integer(bond) && fields.integer(attached) &&
            fields.real(correction))
            (p.bond_k->*make)(key, bond, attached, correction);
    };
}

// Three type words, the force constant and the first natural angle; the
// second and third angles are optional.
Handler angle_record(void (Angle_k::*make)(std::string, double, double, double, double))
{
    return [make](Parameters& p, ParamRecord& fields) {
        std::string key;
        double v[4];
        if (!fields.type_key(3, key) || !reals(fields, v, 2))
            return;
        optional_reals(fields, v + 2, 2);
        (p.angle_k->*make)(std::move(key), v[0], v[1], v[2], v[3]);
    };
}

// "oplschrg": type, charge, and an optional environment word.
void read_oplschrg(Parameters& p, ParamRecord& fields)
{
    int type = 0;
    double charge = 0.0;
    std::string environment;
    if (!fields.integer(type) || !fields.real(charge))
        return;
    fields.word(environment);
    p.charge_k->make_charge_opls_constant(type, charge, environment);
}

// "oplstype": our type, the published type, its formal charge and the
// environment word.
void read_oplstype(Parameters& p, ParamRecord& fields)
{
    int type = 0, published = 0;
    double formal = 0.0;
    std::string environment;
    if (!fields.integer(type) || !fields.integer(published) || !fields.real(formal) ||
        !fields.word(environment))
        return;
    p.charge_k->make_opls_type_constant(type, published, formal, environment);
}

// Two atom types keyed as first × 1000 + second, and one real.
Handler pair_keyed(void (Charge_k::*make)(int, double))
{
    return [make](Parameters& p, ParamRecord& fields) {
        int first = 0, second = 0, key = 0;
        double value = 0.0;
        if (fields.integer(first) && fields.integer(second) && fields.real(value) &&
            pair_key(first, second, key))
            (p.charge_k->*make)(key, value);
    };
}

template <class Table>
using TorsionMake = void (Table::*)(std::string, double, int, double, int, double, int);

// Four type words and all three barrier-and-periodicity pairs.
template <class Table>
Handler full_torsion(Table* Parameters::*table, TorsionMake<Table> make)
{
    return [table, make](Parameters& p, ParamRecord& fields) {
        std::string key;
        double v[3];
        int n[3];
        if (!fields.type_key(4, key) || torsion_pairs(fields, v, n) < 6)
            return;
        Parameters::torphase(3, v, n);
        ((p.*table)->*make)(std::move(key), v[0], n[0], v[1], n[1], v[2], n[2]);
    };
}

// "torsion": the pairs that can be read count, the rest are 0.
void read_torsion(Parameters& p, ParamRecord& fields)
{
    std::string key;
    double v[3];
    int n[3];
    if (!fields.type_key(4, key))
        return;
    torsion_pairs(fields, v, n);
    Parameters::torphase(3, v, n);
    p.torsion_k->make_torsion_constant(std::move(key), v[0], n[0], v[1], n[1], v[2], n[2]);
}

// "torsiondel": the torsion-type index comes first and goes last.
void read_torsiondel(Parameters& p, ParamRecord& fields)
{
    int index = 0;
    std::string key;
    double v[3];
    int n[3];
    if (!fields.integer(index) || !fields.type_key(4, key) || torsion_pairs(fields, v, n) < 6)
        return;
    Parameters::torphase(3, v, n);
    p.torsion_k->make_torsiondel_constant(std::move(key), v[0], n[0], v[1], n[1], v[2], n[2], index);
}

// "strbnd": three type words, three reals and an optional index.
void read_strbnd(Parameters& p, ParamRecord& fields)
{
    std::string key;
    double v[3];
    int index = 0;
    if (!fields.type_key(3, key) || !reals(fields, v, 3))
        return;
    if (!fields.integer(index))
        index = 0;
    p.crossterm_k->make_strbnd_constant(std::move(key), v[0], v[1], v[2], index);
}

// "vdwmmff": type, alpha, N, A, G, and an optional donor/acceptor word.
void read_vdwmmff(Parameters& p, ParamRecord& fields)
{
    int type = 0;
    double v[4];
    std::string da;
    if (!fields.integer(type) || !reals(fields, v, 4))
        return;
    fields.word(da);
    p.vdw_k->make_vdw_mmff_constant(type, v[0], v[1], v[2], v[3], da);
}

// "vdwpr": two atom types, keyed like type words, radius and well depth.
void read_vdwpr(Parameters& p, ParamRecord& fields)
{
    int first = 0, second = 0;
    double radius = 0.0, eps = 0.0;
    if (!fields.integer(first) || !fields.integer(second) || !fields.real(radius) ||
        !fields.real(eps))
        return;
    const std::string key = key_piece(std::to_string(first)) + key_piece(std::to_string(second));
    p.vdw_k->make_vdw_pair_constant(key, first, second, radius, eps);
}

// The name text of a heat-of-formation record: `length` characters from
// index `start`, without their leading blanks; reading goes on after them.
std::string name_field(ParamRecord& fields, std::string::size_type start,
                       std::string::size_type length)
{
    fields.seek(start + length);
    return ftrim(fields.columns(start, length));
}

// "BDHF", "BDPI": two atom types, the name in columns 27-48 (or right after
// the second type when that runs past column 26), two reals and an optional one.
Handler bond_increment(void (Eheat_k::*make)(int, std::string, double, double, double))
{
    return [make](Parameters& p, ParamRecord& fields) {
        int first = 0, second = 0, key = 0;
        if (!fields.integer(first) || !fields.integer(second) || !pair_key(first, second, key))
            return;
        std::string name = name_field(fields, std::max<std::string::size_type>(fields.position(), 26), 22);
        double v[3];
        if (!reals(fields, v, 2))
            return;
        optional_reals(fields, v + 2, 1);
        (p.eheat_k->*make)(key, std::move(name), v[0], v[1], v[2]);
    };
}

// "EVHF", "EVPI": the centre, four type words, the 25-character name right
// after them, and two optional reals.
Handler structural_increment(void (Eheat_k::*make)(std::string, int, std::string, double, double))
{
    return [make](Parameters& p, ParamRecord& fields) {
        int center = 0;
        std::string key;
        if (!fields.integer(center) || !fields.type_key(4, key))
            return;
        std::string name = name_field(fields, fields.position(), 25);
        double v[2];
        optional_reals(fields, v, 2);
        (p.eheat_k->*make)(std::move(key), center, std::move(name), v[0], v[1]);
    };
}

// "PIHF": two atom types, the 23-character name right after them, four reals.
void read_pihf(Parameters& p, ParamRecord& fields)
{
    int first = 0, second = 0, key = 0;
    if (!fields.integer(first) || !fields.integer(second) || !pair_key(first, second, key))
        return;
    std::string name = name_field(fields, fields.position(), 23);
    double v[4];
    if (reals(fields, v, 4))
        p.eheat_k->make_pihf_constant(key, std::move(name), v[0], v[1], v[2], v[3]);
}

const std::unordered_map<std::string, Handler>& handlers()
{
    static const std::unordered_map<std::string, Handler> table = {
        {"forcefield", read_forcefield},
        {"bondunit", real_setting(&ForceField::set_field_bondunit)},
        {"bond-cubic", real_setting(&ForceField::set_field_bondcubic)},
        {"bond-quartic", real_setting(&ForceField::set_field_bondquartic)},
        {"angleunit", real_setting(&ForceField::set_field_angleunit)},
        {"angle-cubic", real_setting(&ForceField::set_field_anglecubic)},
        {"angle-quartic", real_setting(&ForceField::set_field_anglequartic)},
        {"angle-pentic", real_setting(&ForceField::set_field_anglepentic)},
        {"angle-sextic", real_setting(&ForceField::set_field_anglesextic)},
        {"str-bndunit", real_setting(&ForceField::set_field_strbndunit)},
        {"ang-angunit", real_setting(&ForceField::set_field_angangunit)},
        {"str-torunit", real_setting(&ForceField::set_field_strtorunit)},
        {"torsionunit", real_setting(&ForceField::set_field_torsionunit)},
        {"vdwtype", word_setting(&ForceField::set_field_vdwtype)},
        {"radiustype", word_setting(&ForceField::set_field_radiustype)},
        {"radiussize", word_setting(&ForceField::set_field_radiussize)},
        {"radiusrule", word_setting(&ForceField::set_field_radiusrule)},
        {"epsilonrule", word_setting(&ForceField::set_field_epsrule)},
        {"a-expterm", real_setting(&ForceField::set_field_aterm)},
        {"b-expterm", real_setting(&ForceField::set_field_bterm)},
        {"c-expterm", real_setting(&ForceField::set_field_cterm)},
        {"vdw-14-scale", real_setting(&ForceField::set_field_vdwscale)},
        {"dielectric", real_setting(&ForceField::set_field_dielectric)},
        {"chg-14-scale", real_setting(&ForceField::set_field_chrg14scale)},
        {"chg-13-scale", real_setting(&ForceField::set_field_chrg13scale)},
        {"pos-12-scale", real_setting(&ForceField::set_field_pos12scale)},
        {"pos-13-scale", real_setting(&ForceField::set_field_pos13scale)},
        {"atom", read_atom},
        {"piatom", read_piatom},
        {"mmffprop", read_mmffprop},
        {"bndk", read_bndk},
        {"bond", keyed_reals(&Parameters::bond_k, 2, &Bond_k::make_bond_constant)},
        {"bond3", keyed_reals(&Parameters::bond_k, 2, &Bond_k::make_bond3_constant)},
        {"bond4", keyed_reals(&Parameters::bond_k, 2, &Bond_k::make_bond4_constant)},
        {"bond5", keyed_reals(&Parameters::bond_k, 2, &Bond_k::make_bond5_constant)},
        {"bonddel", keyed_reals(&Parameters::bond_k, 2, &Bond_k::make_bonddel_constant)},
        {"electroi", electronegativity(&Bond_k::make_electroi)},
        {"electroj", electronegativity(&Bond_k::make_electroj)},
        {"pibond", keyed_reals(&Parameters::bond_k, 2, &Bond_k::make_pibond_constant)},
        {"dipole", keyed_reals(&Parameters::bond_k, 2, &Bond_k::make_dipole_constant)},
        {"dipole3", keyed_reals(&Parameters::bond_k, 2, &Bond_k::make_dipole3_constant)},
        {"dipole4", keyed_reals(&Parameters::bond_k, 2, &Bond_k::make_dipole4_constant)},
        {"dipole5", keyed_reals(&Parameters::bond_k, 2, &Bond_k::make_dipole5_constant)},
        {"angle", angle_record(&Angle_k::make_angle_constant)},
        {"angle3", angle_record(&Angle_k::make_angle3_constant)},
        {"angle4", angle_record(&Angle_k::make_angle4_constant)},
        {"angle5", angle_record(&Angle_k::make_angle5_constant)},
        {"angledel", angle_record(&Angle_k::make_angledel_constant)},
        {"angledel1", angle_record(&Angle_k::make_angledel1_constant)},
        {"angledel2", angle_record(&Angle_k::make_angledel2_constant)},
        {"angle3del1", angle_record(&Angle_k::make_angledel31_constant)},
        {"angle3del2", angle_record(&Angle_k::make_angledel32_constant)},
        {"angle4del1", angle_record(&Angle_k::make_angledel41_constant)},
        {"angle4del2", angle_record(&Angle_k::make_angledel42_constant)},
        {"piangle", angle_record(&Angle_k::make_piangle_constant)},
        {"charge", typed_reals(&Parameters::charge_k, &Charge_k::make_charge_constant)},
        {"oplschrg", read_oplschrg},
        {"oplstype", read_oplstype},
        {"mmffchrg", typed_reals(&Parameters::charge_k, &Charge_k::make_charge_mmff_constant)},
        {"bndchrgdel", pair_keyed(&Charge_k::make_charge_deloc_constant)},
        {"bndchrg", pair_keyed(&Charge_k::make_bndchrg_constant)},
        {"vdw", typed_reals(&Parameters::vdw_k, &Vdw_k::make_vdw_constant)},
        {"vdwmmff", read_vdwmmff},
        {"vdwpr", read_vdwpr},
        {"torsion4", full_torsion(&Parameters::torsion_k, &Torsion_k::make_torsion4_constant)},
        {"torsion5", full_torsion(&Parameters::torsion_k, &Torsion_k::make_torsion5_constant)},
        {"torsiondel", read_torsiondel},
        {"torsion", read_torsion},
        {"pitorsion", full_torsion(&Parameters::torsion_k, &Torsion_k::make_torsionpi_constant)},
        {"angang", typed_reals(&Parameters::crossterm_k, &Crossterm_k::make_angang_constant)},
        {"strbnd", read_strbnd},
        {"strtors", keyed_reals(&Parameters::crossterm_k, 2, &Crossterm_k::make_strtor_constant)},
        {"opbend", keyed_reals(&Parameters::crossterm_k, 4, &Crossterm_k::make_ooplane_constant)},
        {"imptors", full_torsion(&Parameters::crossterm_k, &Crossterm_k::make_imptor_constant)},
        {"BDHF", bond_increment(&Eheat_k::make_bdhf_constant)},
        {"BDPI", bond_increment(&Eheat_k::make_bdhfpi_constant)},
        {"EVHF", structural_increment(&Eheat_k::make_evhf_constant)},
        {"EVPI", structural_increment(&Eheat_k::make_evhfpi_constant)},
        {"PIHF", read_pihf},
    };
    return table;
}
}  // namespace

namespace {

// A row whose last word is the estimate mark is recorded under its keyword
// and key; the row itself was read above as any other.
void mark_estimated_row(Parameters& p, const std::string& keyword, const std::string& line)
{
    static const std::unordered_map<std::string, int> key_types = {
        {"bond", 2}, {"bonddel", 2}, {"angle", 3}, {"torsion", 4}};
    const auto types = key_types.find(keyword);
    const std::string::size_type last = line.find_last_not_of(" \t");
    const std::string::size_type length = std::char_traits<char>::length(ESTIMATED_ROW_MARK);
    if (types == key_types.end() || last == std::string::npos || last + 1 < length ||
        line.compare(last + 1 - length, length, ESTIMATED_ROW_MARK) != 0)
        return;
    ParamRecord fields(line);
    std::string word, key;
    if (fields.word(word) && fields.type_key(types->second, key))
        p.estimated_rows.mark(keyword, key);
}

}  // namespace

InputErrorHandler set_input_error_handler(InputErrorHandler handler)
{
    InputErrorHandler previous = input_error_handler;
    input_error_handler = handler;
    return previous;
}

int Parameters::read_datafile(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return 0;
    const std::unordered_map<std::string, Handler>& table = handlers();
    std::string line;
    while (std::getline(file, line)) {
        // A file written on Windows keeps no carriage return in its texts.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ParamRecord fields(line);
        std::string keyword;
        if (!fields.word(keyword))
            continue;
        const auto found = table.find(keyword);
        if (found != table.end())
            found->second(*this, fields);
        mark_estimated_row(*this, keyword, line);
    }
    return 1;
}
