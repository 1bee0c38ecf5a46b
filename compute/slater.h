#ifndef QUARVEX_SLATER_H
#define QUARVEX_SLATER_H

// Overlap integrals of Slater-type orbitals on two centres, by the auxiliary
// integrals A_k and B_k in prolate spheroidal coordinates xi and eta. The pi
// calculations of MMX and MM3 take the p-pi overlap of two pi atoms from here.

#include <array>

// Slater exponents are known for atomic numbers 1 to 18.
constexpr int SLATER_MAX_Z = 18;
bool has_slater_exponent(int z);

// The p-pi overlap of two Slater p orbitals of atoms with atomic numbers za
// and zb, r angstrom apart; also stored through s. An atomic number without
// an exponent gives 0.
double overlap(int za, int zb, double r, double* s);

// Sigma, pi and delta overlap of orbital (na, la, zeta_a) with orbital
// (nb, lb, zeta_b) at rr bohr, into out[0..2]; la and lb are 0 or 1, the
// principal quantum numbers at most 3.
void slater(int na, int la, double zeta_a, int nb, int lb, double zeta_b, double rr, double out[3]);

// A_0 .. A_n and B_0 .. B_n at x, into a[0..n] and b[0..n].
void aset(double x, int n, double* a);
void bset(double x, int n, double* b);
// B_n(x) from its power series.
double bmax(double x, int n);
// Coefficient of xi^j eta^(k+m-j) in (xi + eta)^k (xi - eta)^m.
double cjkm(int j, int k, int m);

// A polynomial in xi and eta: term i is coef[i] xi^xi[i] eta^eta[i].
// Only the first `count` terms are meaningful.
template <int N>
struct XiEtaPolynomial {
    std::array<double, N> coef;
    std::array<int, N> xi;
    std::array<int, N> eta;
    int count = 0;
};
constexpr int SLATER_TERMS = 200;
using SlaterPolynomial = XiEtaPolynomial<SLATER_TERMS>;
using SlaterFactor = XiEtaPolynomial<4>;

// Multiplies p in place by the factor, whose first term must have powers 0
// so that the first terms of p keep theirs; false, with p unchanged, when
// the product would not fit.
bool polyp(SlaterPolynomial& p, const SlaterFactor& factor);

#endif
