/*
 * Walks a tagged binary stream one item at a time, keeping a stack of open object ids whose size
 * is the nesting depth. A property's bytes stay in one buffer, which the typed accessors decode
 * until the next property replaces them. Once reading has stopped, ReadNext returns 0 from then
 * on, so callers tell a closed object from a finished stream by the depth and the damage flags.
 */
#include "io/cdxreader.h"

#include <cstring>

namespace {
const char HEADER[] = "VjCD0100";
constexpr std::size_t HEADER_SIZE = 8;
constexpr std::size_t HEADER_REST = 20;
constexpr int OBJECT_BIT = 0x8000;

// Starts at the last byte, the most significant: bytes 34 12 (hex) give 0x1234. The result holds
// at most 4 bytes.
std::uint32_t little_endian(const unsigned char* p, std::size_t size)
{
    std::uint32_t v = 0;
    for (std::size_t k = size; k-- > 0;)
        v = (v << 8) | p[k];
    return v;
}
}  // namespace

CDXReader::CDXReader(std::istream& input) : in(input)
{
    char head[HEADER_SIZE];
    char rest[HEADER_REST];
    goodHeader = read_bytes(head, HEADER_SIZE) && std::memcmp(head, HEADER, HEADER_SIZE) == 0 &&
                 read_bytes(rest, HEADER_REST);
    // A short header counts as a wrong header, not as damage, so the flag read_bytes may have set
    // is taken back.
    truncated = false;
    if (!goodHeader)
        stop();
}

bool CDXReader::read_bytes(char* to, std::size_t n)
{
    if (n == 0)
        return true;
    in.read(to, static_cast<std::streamsize>(n));
    if (static_cast<std::size_t>(in.gcount()) == n)
        return true;
    truncated = true;
    stop();
    return false;
}

int CDXReader::ReadNext(bool objectsOnly, int)
{
    unsigned char word[4];
    while (!ended) {
        if (!read_bytes(reinterpret_cast<char*>(word), 2)) {
            // A clean end of the stream between top-level items is no damage.
            if (ids.empty() && in.gcount() == 0)
                truncated = false;
            return 0;
        }
        const int tag = static_cast<int>(little_endian(word, 2));
        if (tag == 0) {
            if (ids.empty()) {
                stop();
                return 0;
            }
            lastClosed = ids.back();
            ids.pop_back();
            return 0;
        }
        if (tag & OBJECT_BIT) {
            if (!read_bytes(reinterpret_cast<char*>(word), 4))
                return 0;
            // Tested before the push, so 64 objects can be open at once and the 65th ends the
            // reading.
            if (Depth() >= MAX_DEPTH) {
                tooDeep = true;
                stop();
                return 0;
            }
            ids.push_back(static_cast<std::int32_t>(little_endian(word, 4)));
            return tag;
        }
        if (!read_bytes(reinterpret_cast<char*>(word), 2))
            return 0;
        // The 16-bit length bounds the buffer at 65535 bytes. The data is read even with
        // objectsOnly, because the stream has to move past it to reach the next tag.
        const std::size_t length = little_endian(word, 2);
        buffer.assign(length, '\0');
        if (!read_bytes(&buffer[0], length)) {
            buffer.clear();
            return 0;
        }
        if (!objectsOnly)
            return tag;
    }
    return 0;
}

void CDXReader::SkipObject(int depth)
{
    // A stopped reader no longer pops ids, so without the test of ended this loop would not finish
    // on a cut stream.
    while (Depth() >= depth && !ended)
        ReadNext(true);
}

std::istringstream& CDXReader::data()
{
    stream.clear();
    stream.str(buffer);
    return stream;
}

bool CDXReader::unsigned_at(std::size_t offset, std::size_t size, std::uint32_t* value) const
{
    // Comparing offset with the buffer size first keeps the unsigned subtraction from wrapping.
    if (size < 1 || size > 4 || offset > buffer.size() || buffer.size() - offset < size)
        return false;
    *value = little_endian(reinterpret_cast<const unsigned char*>(buffer.data()) + offset, size);
    return true;
}

bool CDXReader::signed_at(std::size_t offset, std::size_t size, std::int32_t* value) const
{
    std::uint32_t raw = 0;
    if (!unsigned_at(offset, size, &raw))
        return false;
    // One byte 0xFF has its sign bit 0x80 set and becomes 255 - 256 = -1. The arithmetic is 64-bit
    // because four bytes need 1 << 32.
    const std::uint32_t sign = 1u << (8 * size - 1);
    const std::int64_t wide = (raw & sign) ? static_cast<std::int64_t>(raw) - (std::int64_t{1} << (8 * size))
                                           : static_cast<std::int64_t>(raw);
    *value = static_cast<std::int32_t>(wide);
    return true;
}

std::string CDXReader::bytes_from(std::size_t offset) const
{
    return offset < buffer.size() ? buffer.substr(offset) : std::string();
}
