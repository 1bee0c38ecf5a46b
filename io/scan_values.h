#ifndef QUARVEX_SCAN_VALUES_H
#define QUARVEX_SCAN_VALUES_H

#include <string>
#include <vector>

// The values of a "scandist" or "scanangle" record: the `count` reals after
// the keyword and the point's index. Files of this version put a blank before
// every value. Older ones wrote each value right-aligned in width 8 with a
// fixed number of decimals and nothing between, so an angle of 100 or more
// ran into the index and an energy of -10 or less into the value before;
// such records are split after each value's decimals, the first value taking
// the width-8 field before its decimals' end. False when the record holds
// fewer values.
bool read_scan_values(const std::string& line, int count, int decimals, std::vector<double>* values);

#endif
