#ifndef QUARVEX_RECORD_INDEX_H
#define QUARVEX_RECORD_INDEX_H

// Where the records of a file of many structures start (SD records, SMILES
// lines). The starts found are kept for the file while it stays unchanged
// (same size and time of change), so that reading record n after record
// n - 1 scans only the record between them, and a file of many records is
// read in time proportional to its length.

#include <istream>
#include <string>

namespace RecordIndex {

// Whether the line [first, last) ends a record; the next line starts the
// next one. Lines end at a line feed, a carriage return, or both together.
using EndTest = bool (*)(const char* first, const char* last);

// The offset of record n (from 1) of the file at path, which in reads; -1
// when the file has fewer records. in is left in a state to seek in.
long offset(const std::string& path, std::istream& in, int n, EndTest ends_record);

}  // namespace RecordIndex

#endif
