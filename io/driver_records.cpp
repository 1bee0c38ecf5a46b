/*
 * Formats the result lines of driver and scan runs and parses them back into the restraint store.
 * Writing goes through value_field(), which fixes the notation and the separating blank. Reading
 * branches on the keyword: "ddrive" lines are taken by tokens or, failing that, by columns, and
 * scan lines go through read_scan_values(), which uses split_fixed() to part joined numbers. The
 * store is touched only after every value needed has been parsed, so an unreadable line adds
 * nothing to it.
 */
#include "io/driver_records.h"

#include "io/token_numbers.h"
#include "model/tokenizer.h"

#include <initializer_list>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {
// The blank stands outside the width of 8, so a value that fills or exceeds its field still cannot
// touch the one before it. The width has to be set for each value, since a stream drops it after
// one output.
std::ostringstream& value_field(std::ostringstream& out, double value, int decimals)
{
    out << ' ' << std::fixed << std::setprecision(decimals) << std::setw(8) << value;
    return out;
}

std::string scan_record(const char* keyword, int index, std::initializer_list<double> values,
                        int decimals)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << keyword << index;
    for (double v : values)
        value_field(out, v, decimals);
    return out.str();
}

// The column layout of the driver line: "ddrive " and three integers of
// width 4, then the energy to the end of the line.
bool ddrive_columns(const std::string& line, int* a, int* b, double* energy)
{
    const std::size_t start = 7;
    // At least one character must follow the three integers, as the energy starts at column 19.
    // The test also keeps every substr() below from starting past the end of the line, which would
    // throw.
    if (line.size() <= start + 12)
        return false;
    auto field = [&](std::size_t from, std::size_t width) {
        Tokenizer t(line.substr(start + from, width), " ");
        return t.next();
    };
    // The index in the first four columns is skipped. In "ddrive    0-180 120   1.234" the fields
    // are "-180", "120" and "1.234", although splitting at blanks gives only four tokens.
    const std::string first = field(4, 4), second = field(8, 4), third = field(12, std::string::npos);
    return leading_int(first, *a) && leading_int(second, *b) && leading_double(third, *energy);
}

DriverRecord read_ddrive(const std::string& line, Fixed& fixed)
{
    Tokenizer tokenizer(line, STANDARD_DELIMITERS);
    const std::vector<std::string> tokens = tokenizer.split();
    int a = 0, b = 0;
    double energy = 0.0;
    // Fewer than five tokens means that some fields ran together, and then only the column
    // positions can tell them apart.
    const bool read = tokens.size() >= 5
                          ? leading_int(tokens[2], a) && leading_int(tokens[3], b) &&
                                leading_double(tokens[4], energy)
                          : ddrive_columns(line, &a, &b, &energy);
    if (!read)
        return RECORD_UNREADABLE;
    fixed.set_ddrive_data(a, b, energy);
    return RECORD_READ;
}
}  // namespace

std::string ddrive_record(int index, int angle1, int angle2, double energy)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "ddrive " << std::setw(4) << index << ' ' << std::setw(4) << angle1 << ' '
        << std::setw(4) << angle2;
    value_field(out, energy, QVX_DECIMALS);
    return out.str();
}

std::string scandist_record(int index, const SCAN_DIST_DATA& point, int decimals)
{
    return scan_record("scandist ", index, {point.dist1, point.dist2, point.energy}, decimals);
}

std::string scanangle_record(int index, const SCAN_ANGLE_DATA& point, int decimals)
{
    return scan_record("scanangle ", index, {point.angle, point.energy}, decimals);
}

DriverRecord read_driver_record(const std::string& line, Fixed& fixed, int decimals)
{
    Tokenizer tokenizer(line, STANDARD_DELIMITERS);
    const std::string keyword = tokenizer.next();
    std::vector<double> v;
    if (keyword == "ddrive")
        return read_ddrive(line, fixed);
    if (keyword == "scandist") {
        if (!read_scan_values(line, 3, decimals, &v))
            return RECORD_UNREADABLE;
        fixed.set_scan_dist_data(v[0], v[1], v[2]);
        return RECORD_READ;
    }
    if (keyword == "scanangle") {
        if (!read_scan_values(line, 2, decimals, &v))
            return RECORD_UNREADABLE;
        fixed.set_scan_angle_data(v[0], v[1]);
        return RECORD_READ;
    }
    return NOT_A_RECORD;
}

std::vector<std::string> split_fixed(const std::string& token, int decimals)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = token.find('.', start);
        const std::size_t next = dot == std::string::npos ? dot : token.find('.', dot + 1);
        // A cut is made only if another point follows beyond this number's decimals.
        // "0.000-12.500" with 3 has points at 1 and 8: the first number ends before position 5,
        // and the rest, having no second point, is kept whole. "1.2.3" is not cut, as its second
        // point comes too early.
        if (next == std::string::npos || dot + 1 + decimals >= next)
            break;
        const std::size_t end = dot + 1 + decimals;
        pieces.push_back(token.substr(start, end - start));
        start = end;
    }
    pieces.push_back(token.substr(start));
    return pieces;
}

bool read_scan_values(const std::string& line, int count, int decimals, std::vector<double>* values)
{
    values->clear();
    // The keyword, the index and the values, with runs of values taken apart.
    std::vector<std::string> pieces;
    for (const std::string& word : Tokenizer(line, STANDARD_DELIMITERS).split()) {
        for (std::string& piece : split_fixed(word, decimals))
            pieces.push_back(std::move(piece));
    }
    if (pieces.size() < 2)
        return false;
    std::size_t first = 2;
    // A point in the second piece shows that it holds a value, since the index is a whole number.
    if (pieces[1].find('.') != std::string::npos) {
        // The first value ran into the index; the index never has a sign.
        const std::size_t field = 8;
        const std::string& merged = pieces[1];
        const std::size_t sign = merged.find('-');
        // The sign is looked for first because a negative value can be wider than 8: in
        // "5-120.0000" the last 8 characters would lose the minus. Without a sign, "12120.0000"
        // gives "120.0000", and a piece of 8 characters or fewer is kept whole.
        const std::size_t start =
            sign != std::string::npos ? sign : merged.size() > field ? merged.size() - field : 0;
        pieces[1] = merged.substr(start);
        // The index has been cut off this piece, so the values start here and not one piece later.
        first = 1;
    }
    if (pieces.size() < first + static_cast<std::size_t>(count))
        return false;
    for (int k = 0; k < count; ++k) {
        double v = 0.0;
        if (!leading_double(pieces[first + k], v)) {
            // Values already stored are dropped, so that a failed read leaves an empty list and
            // not part of a record.
            values->clear();
            return false;
        }
        values->push_back(v);
    }
    return true;
}
