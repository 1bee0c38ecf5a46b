/*
 * Checks read_scan_values on records with a blank before every value and on older ones that run
 * together, where width and decimals decide the split: 3120.0000-12.3456 with four decimals holds
 * the values 120.0 and -12.3456 after a leading 3.
 */
#include "io/scan_values.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
struct ScanCase {
    const char* line;
    int count;
    int decimals;
    std::vector<double> values;  // empty: not readable
};

TEST(ScanValues, ReadScanValues_NewAndOlderRecords)
{
    const ScanCase cases[] = {
        // Written with a blank before every value.
        {"scanangle 3 120.0000 -12.3456", 2, 4, {120.0, -12.3456}},
        {"scandist 0   1.5000 100.2500 -123.5000", 3, 4, {1.5, 100.25, -123.5}},
        // Older records: width 8 and nothing between.
        {"scanangle 3120.0000-12.3456", 2, 4, {120.0, -12.3456}},
        {"scanangle 12  95.0000  -3.5000", 2, 4, {95.0, -3.5}},
        {"scandist 5  1.5000  0.0000-12.5000", 3, 4, {1.5, 0.0, -12.5}},
        {"scandist 7100.2500  2.0000-123.5000", 3, 4, {100.25, 2.0, -123.5}},
        {"scanangle 2 120.000-12.345", 2, 3, {120.0, -12.345}},
        {"scanangle 2 120.000-150.000\r", 2, 3, {120.0, -150.0}},
        // Too few values.
        {"scanangle 3 120.0000", 2, 4, {}},
        {"scandist 5  1.5000  0.0000", 3, 4, {}},
        {"scanangle", 2, 4, {}},
        {"scanangle 3 12.0", 2, 4, {}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.line);
        // The 99.0 shows whether a successful read replaces what the vector held; if values were
        // only appended, the comparison below would fail. After a failed read the contents are not
        // checked.
        std::vector<double> values{99.0};
        EXPECT_EQ(read_scan_values(c.line, c.count, c.decimals, &values), !c.values.empty());
        if (!c.values.empty()) {
            EXPECT_EQ(values, c.values);
        }
    }
}
}  // namespace
