#!/usr/bin/python3
"""The comparison of fixtures that outside programs write: numbers within tolerances, all else
exactly."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from fixture_compare import first_difference  # noqa: E402


def by_unit(label):
    return 1e-3 if "DEBYE" in label else 1e-6


class FixtureCompare(unittest.TestCase):
    def agree(self, a, b, tolerance=1e-3):
        self.assertIsNone(first_difference(a, b, tolerance))

    def differ(self, a, b, tolerance=1e-3):
        self.assertIsNotNone(first_difference(a, b, tolerance))

    def test_numbers_agree_within_the_tolerance_and_not_beyond(self):
        self.agree("AT 1 C     1.2345    -0.5000\n", "AT 1 C     1.2349    -0.5004\n")
        self.differ("AT 1 C     1.2345    -0.5000\n", "AT 1 C     1.2365    -0.5000\n")

    def test_noise_of_fortran_exponents_is_none(self):
        committed = " DIP_VEC:DEBYE[3]= +0.25745D-04 -0.35269D-04 -0.14197D-14\n"
        self.agree(committed, " DIP_VEC:DEBYE[3]= +0.25745D-04 -0.35269D-04 -0.20398D-14\n", by_unit)
        self.agree(" X=+0.1D-14\n", " X=-0.1D-13\n", 0.0)
        self.differ(committed, " DIP_VEC:DEBYE[3]= +0.25745D-01 -0.35269D-04 -0.14197D-14\n", by_unit)

    def test_rows_take_the_tolerance_of_the_label_above_them(self):
        self.agree(" ATOM_X:DEBYE[3]=\n  0.1000 0.2000\n", " ATOM_X:DEBYE[3]=\n  0.1005 0.2000\n", by_unit)
        self.differ(" CHARGES[3]=\n  0.1000 0.2000\n", " CHARGES[3]=\n  0.1005 0.2000\n", by_unit)

    def test_integers_words_and_lines_are_compared_exactly(self):
        self.differ("AT 1 C 1.0 B 2 1\n", "AT 1 C 1.0 B 3 1\n")
        self.differ("AT 1 C 1.0\n", "AT 1 N 1.0\n")
        self.differ("MOPAC_VERSION=22.0.6\n", "MOPAC_VERSION=22.0.7\n")
        self.differ("a 1.0\nb 2.0\n", "a 1.0\n")
        self.differ("a 1.0 2.0\n", "a 1.0\n")

    def test_a_line_more_or_less_is_named_where_it_starts(self):
        found = first_difference("a 1.0\nb 2.0\nc\n", "a 1.0\nextra\nb 2.0\nc\n", 1e-3)
        self.assertIn("from line 2", found)
        self.assertIn("written:   extra", found)
        self.assertIn("written:   (end)", first_difference("a\nb\n", "a\n", 1e-3))

    def test_a_sign_that_comes_or_goes_shifts_nothing_else(self):
        self.agree("    0.0000   -0.0000 C\n", "   -0.0000    0.0000 C\n")

    def test_full_columns_are_two_numbers(self):
        self.agree("  -10.1234-12.3456 C\n", "  -10.1238-12.3452 C\n")
        self.differ("  -10.1234-12.3456 C\n", "  -10.1234-12.3556 C\n")

    def test_numbers_inside_quotes_and_words_are_found_or_left(self):
        self.agree('    "AT 1 12   -0.121    0.190",\n', '    "AT 1 12   -0.1214    0.1898",\n')
        self.differ("c1ccncc1 C5H5N\n", "c1ccncc1 C5H6N\n")


if __name__ == "__main__":
    unittest.main()
