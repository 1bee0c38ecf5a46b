#include "io/token_numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {
// from_chars takes no leading plus; a stream does.
const char* after_plus(const std::string& token)
{
    const char* p = token.data();
    return !token.empty() && token[0] == '+' ? p + 1 : p;
}
}  // namespace

bool leading_int(const std::string& token, int& value)
{
    int v = 0;
    const std::from_chars_result r = std::from_chars(after_plus(token), token.data() + token.size(), v);
    if (r.ec != std::errc())
        return false;
    value = v;
    return true;
}

bool leading_double(const std::string& token, double& value)
{
    const char* begin = after_plus(token);
    const char* end = token.data() + token.size();
    const char* first = begin != end && *begin == '-' ? begin + 1 : begin;
    if (first == end || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.'))
        return false;
    double v = 0.0;
    const std::from_chars_result r = std::from_chars(begin, end, v);
    if (r.ec != std::errc() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}
