#include "io/my_getline.h"

std::istream& my_getline(std::istream& in, std::string& line)
{
    line.clear();
    std::istream::sentry guard(in, true);
    if (!guard)
        return in;
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(line.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
            return in;
        }
        if (c == '\n')
            return in;
        if (c == '\r') {
            if (buffer->sgetc() == '\n')
                buffer->sbumpc();
            return in;
        }
        line += static_cast<char>(c);
    }
}
