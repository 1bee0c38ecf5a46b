#ifndef QUARVEX_CDXREADER_H
#define QUARVEX_CDXREADER_H

// The item stream of a binary ChemDraw file: a header, then objects (tags
// with the high bit set, each with a 32-bit id, closed by tag 0) holding
// properties (tag, 16-bit length, data). Every length is read whole before
// the data is used, and the nesting of objects is bounded.

#include <cstdint>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

class CDXReader {
public:
    // Objects nested deeper than this end the reading as a damaged file.
    static constexpr int MAX_DEPTH = 64;

    explicit CDXReader(std::istream& in);

    // The next tag: an object tag when an object opens, a property tag with
    // its data in the buffer, or 0 at the end of an object or of the stream.
    // With objectsOnly, properties are passed over. A depth of -2 filters
    // nothing.
    int ReadNext(bool objectsOnly = false, int depth = -2);
    // Reads on until the object open at this depth has ended.
    void SkipObject(int depth);

    std::int32_t CurrentID() const { return ids.empty() ? 0 : ids.back(); }
    std::istringstream& data();
    int GetLen() const { return static_cast<int>(buffer.size()); }
    int Depth() const { return static_cast<int>(ids.size()); }

    // A little-endian integer of `size` bytes (1, 2 or 4) at `offset` of the
    // last property; false when the property is too short for it.
    bool unsigned_at(std::size_t offset, std::size_t size, std::uint32_t* value) const;
    bool signed_at(std::size_t offset, std::size_t size, std::int32_t* value) const;
    // The bytes of the last property from `offset` on.
    std::string bytes_from(std::size_t offset) const;

    bool header_ok() const { return goodHeader; }
    // The stream ended inside an object or a property, or the nesting was too deep.
    bool damaged() const { return truncated || tooDeep; }
    bool too_deep() const { return tooDeep; }

private:
    bool read_bytes(char* to, std::size_t n);
    void stop() { ended = true; }

    std::istream& in;
    std::vector<std::int32_t> ids;
    std::int32_t lastClosed = 0;
    std::string buffer;
    std::istringstream stream;
    bool goodHeader = false;
    bool ended = false;
    bool truncated = false;
    bool tooDeep = false;
};

#endif
