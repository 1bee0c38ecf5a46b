/*
 * Swaps the buffer of std::cout for one in memory and puts the old one back on destruction, so
 * nested captures must end in reverse order.
 */
#ifndef QUARVEX_COUT_CAPTURE_H
#define QUARVEX_COUT_CAPTURE_H

// Captures standard output while it lives.

#include <iostream>
#include <sstream>
#include <string>

class CoutCapture {
public:
    CoutCapture() : old(std::cout.rdbuf(buffer.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(old); }
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;
    std::string text() const { return buffer.str(); }

private:
    // Declared before old, whose initializer already needs this buffer constructed.
    std::ostringstream buffer;
    std::streambuf* old;
};

#endif
