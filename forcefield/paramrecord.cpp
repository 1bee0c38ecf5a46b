#include "forcefield/paramrecord.h"

#include <charconv>
#include <climits>

const char* const PARAM_WHITESPACE = " \t\r\v\f\n";

namespace {
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Index past a run of digits starting at i.
std::string::size_type skip_digits(const std::string& s, std::string::size_type i)
{
    while (i < s.size() && is_digit(s[i]))
        ++i;
    return i;
}

// Index past an optional sign.
std::string::size_type skip_sign(const std::string& s, std::string::size_type i)
{
    return (i < s.size() && (s[i] == '+' || s[i] == '-')) ? i + 1 : i;
}

// A decimal number with optional fraction and exponent, and nothing else.
bool is_decimal(const std::string& s)
{
    std::string::size_type i = skip_sign(s, 0);
    const std::string::size_type whole = skip_digits(s, i);
    bool digits = whole > i;
    i = whole;
    if (i < s.size() && s[i] == '.') {
        const std::string::size_type fraction = skip_digits(s, i + 1);
        digits = digits || fraction > i + 1;
        i = fraction;
    }
    if (!digits)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        const std::string::size_type start = skip_sign(s, i + 1);
        i = skip_digits(s, start);
        if (i == start)
            return false;
    }
    return i == s.size();
}

// Optional sign and decimal digits, and nothing else.
bool is_integer(const std::string& s)
{
    const std::string::size_type digits = skip_sign(s, 0);
    return digits < s.size() && skip_digits(s, digits) == s.size();
}

// True when a checked decimal token that is not zero lies below 1 in
// magnitude: the power of ten of its leading non-zero digit plus its exponent
// is negative.
bool below_one(const std::string& s)
{
    std::string::size_type i = skip_sign(s, 0);
    long long power = static_cast<long long>(skip_digits(s, i) - i) - 1;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (s[i] == '.')
            continue;
        if (s[i] != '0')
            break;
        --power;
    }
    const std::string::size_type e = s.find_first_of("eE");
    if (e == std::string::npos)
        return power < 0;
    const std::string::size_type start = skip_sign(s, e + 1);
    long long exponent = 0;
    for (std::string::size_type k = start; k < s.size() && exponent < 1000000; ++k)
        exponent = exponent * 10 + (s[k] - '0');
    return power + (s[e + 1] == '-' ? -exponent : exponent) < 0;
}

// A checked token as a number; false when it is out of the type's range.
template <class T>
bool convert(const std::string& token, T& out)
{
    // from_chars takes no leading plus.
    const char* begin = token.data() + (token[0] == '+' ? 1 : 0);
    const char* end = token.data() + token.size();
    T value{};
    const std::from_chars_result result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    out = value;
    return true;
}

// A real too small for a double reads as zero of its sign, as the nearest
// value there is; one too large stays out of range.
bool convert_real(const std::string& token, double& out)
{
    if (convert(token, out))
        return true;
    if (!below_one(token))
        return false;
    out = token[0] == '-' ? -0.0 : 0.0;
    return true;
}
}  // namespace

ParamRecord::ParamRecord(const std::string& line, std::string::size_type start)
    : text(line), pos(start)
{
}

bool ParamRecord::word(std::string& out)
{
    if (pos >= text.size())
        return false;
    const std::string::size_type first = text.find_first_not_of(PARAM_WHITESPACE, pos);
    if (first == std::string::npos) {
        pos = text.size();
        return false;
    }
    std::string::size_type last = text.find_first_of(PARAM_WHITESPACE, first);
    if (last == std::string::npos)
        last = text.size();
    out = text.substr(first, last - first);
    pos = last;
    return true;
}

bool ParamRecord::integer(int& out)
{
    std::string token;
    return word(token) && is_integer(token) && convert(token, out);
}

bool ParamRecord::real(double& out)
{
    std::string token;
    return word(token) && is_decimal(token) && convert_real(token, out);
}

bool ParamRecord::type_key(int count, std::string& key)
{
    std::string joined;
    for (int i = 0; i < count; ++i) {
        std::string type;
        if (!word(type))
            return false;
        joined += key_piece(type);
    }
    key = joined;
    return true;
}

std::string ParamRecord::columns(std::string::size_type start, std::string::size_type count) const
{
    if (start >= text.size())
        return "";
    return text.substr(start, count);
}

std::string key_piece(const std::string& type)
{
    if (type.size() >= 3)
        return type;
    return std::string(3 - type.size(), '0') + type;
}

bool pair_key(int first, int second, int& key)
{
    const long long value = static_cast<long long>(first) * 1000 + second;
    if (value < INT_MIN || value > INT_MAX)
        return false;
    key = static_cast<int>(value);
    return true;
}
