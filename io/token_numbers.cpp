/*
 * Two helpers wrap std::from_chars and return where the number stopped, or nullptr when there was
 * none. The strict readers compare that position with the token's end, the leading ones only with
 * nullptr, and the "or zero" forms turn either failure into 0. The output argument is written only
 * on success, so a caller's earlier value survives a failed read.
 */
#include "io/token_numbers.h"

#include "model/tokenizer.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <system_error>

namespace {
// from_chars takes no leading plus; a stream does.
const char* after_plus(const std::string& token)
{
    const char* p = token.data();
    return !token.empty() && token[0] == '+' ? p + 1 : p;
}

// The number that starts the token and where it ends; nullptr when none does.
const char* int_at(const std::string& token, int& value)
{
    int v = 0;
    const std::from_chars_result r = std::from_chars(after_plus(token), token.data() + token.size(), v);
    if (r.ec != std::errc())
        return nullptr;
    value = v;
    return r.ptr;
}

const char* double_at(const std::string& token, double& value)
{
    const char* begin = after_plus(token);
    const char* end = token.data() + token.size();
    const char* first = begin != end && *begin == '-' ? begin + 1 : begin;
    // from_chars would itself accept "inf" and "nan", so a digit or a point must come first, after
    // an optional minus.
    if (first == end || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.'))
        return nullptr;
    double v = 0.0;
    const std::from_chars_result r = std::from_chars(begin, end, v);
    // A value out of range, such as "1e999", sets ec and is refused here.
    if (r.ec != std::errc() || !std::isfinite(v))
        return nullptr;
    value = v;
    return r.ptr;
}

const char* end_of(const std::string& token)
{
    return token.data() + token.size();
}
}  // namespace

bool token_int(const std::string& token, int& value)
{
    int v = 0;
    // end_of is never null, so a failed parse cannot match it, not even for an empty token. For
    // "12ab" the parse stops at "a" and the token is refused.
    if (int_at(token, v) != end_of(token))
        return false;
    value = v;
    return true;
}

bool token_double(const std::string& token, double& value)
{
    double v = 0.0;
    if (double_at(token, v) != end_of(token))
        return false;
    value = v;
    return true;
}

bool leading_int(const std::string& token, int& value)
{
    return int_at(token, value) != nullptr;
}

bool leading_double(const std::string& token, double& value)
{
    return double_at(token, value) != nullptr;
}

int int_or_zero(const std::string& token)
{
    int value = 0;
    return leading_int(token, value) ? value : 0;
}

double double_or_zero(const std::string& token)
{
    double value = 0.0;
    return leading_double(token, value) ? value : 0.0;
}

int token_int_or_zero(const std::string& token)
{
    int value = 0;
    return token_int(token, value) ? value : 0;
}

double token_double_or_zero(const std::string& token)
{
    double value = 0.0;
    return token_double(token, value) ? value : 0.0;
}

std::vector<std::string> white_words(const std::string& line)
{
    return Tokenizer(line, " \t\v\n\r\f").split();
}

bool field_int(const std::string& line, std::size_t first, std::size_t width, int& value)
{
    // substr throws when the start lies beyond the line's end.
    if (first >= line.size())
        return false;
    const std::string field = line.substr(first, width);
    const std::size_t start = field.find_first_not_of(' ');
    if (start == std::string::npos)
        return false;
    // from_chars skips no blanks, hence the trim: "  42 " gives start 2, length 2 and "42", while
    // "4 2" keeps its inner blank and fails.
    return token_int(field.substr(start, field.find_last_not_of(' ') - start + 1), value);
}
