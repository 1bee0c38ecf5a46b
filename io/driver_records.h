#ifndef QUARVEX_DRIVER_RECORDS_H
#define QUARVEX_DRIVER_RECORDS_H

// The result lines of the dihedral driver and of the distance and angle scans
// that structure writers put after a structure written at one point of a run:
//   ddrive <index> <angle 1> <angle 2> <energy>
//   scandist <index> <distance 1> <distance 2> <energy>
//   scanangle <index> <angle> <energy>
// Every value is preceded by a blank, also when it fills its field. Files
// written before ran a full field into the one before it ("   0-180 120");
// the readers take those apart again.

#include "model/fixed.h"

#include <string>
#include <vector>

// The decimals of the scan values in native and in SD files.
constexpr int QVX_DECIMALS = 3;
constexpr int SDF_DECIMALS = 4;

std::string ddrive_record(int index, int angle1, int angle2, double energy);
std::string scandist_record(int index, const SCAN_DIST_DATA& point, int decimals);
std::string scanangle_record(int index, const SCAN_ANGLE_DATA& point, int decimals);

enum DriverRecord { NOT_A_RECORD, RECORD_READ, RECORD_UNREADABLE };

// Appends the point of a "ddrive", "scandist" or "scanangle" line, whose scan
// values have the given decimals, to the restraint store; any other line is
// not a record and adds nothing.
DriverRecord read_driver_record(const std::string& line, Fixed& fixed, int decimals);

// Numbers in fixed notation with the given decimals that ran together in one
// token ("0.000-12.500" with 3) apart again; a token of one number stays whole.
std::vector<std::string> split_fixed(const std::string& token, int decimals);

// The values of a "scandist" or "scanangle" record: the `count` reals after
// the keyword and the point's index. Older files wrote each value
// right-aligned in width 8 with nothing between, so an angle of 100 or more
// ran into the index and an energy of -10 or less into the value before;
// such records are split after each value's decimals, a value run into the
// index taking the width-8 field at its end (or from its sign on). False when
// the record holds fewer values.
bool read_scan_values(const std::string& line, int count, int decimals, std::vector<double>* values);

#endif
