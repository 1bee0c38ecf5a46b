#!/usr/bin/python3
"""Writes the formatted-checkpoint and cube fixtures of the Gaussian result
readers with Debian's psi4 into tests/data/io/gaussian:

  water_rhf.fchk      water RHF/6-31G* with Cartesian d functions (puream false)
  water_rhf_props.fchk the same with "Mulliken Charges" and "Dipole Moment"
                      entries added by hand where psi4 leaves them out
                      (charges -0.8, 0.4, 0.4; dipole 0.1, -0.2, 0.7 au)
  water_rhf_indep.fchk the same with its last virtual orbital taken out, as
                      a file of 18 independent functions over 19 basis
                      functions has it
  oh_uhf.fchk         the OH radical, UHF/cc-pVDZ (pure d functions)
  methanol_homo.cube  the HOMO of methanol, 0.3 bohr spacing, 3 bohr overage
  methanol_density.cube  the total density of the same grid

and the orbital-evaluation fixtures into tests/data/model/psi4: for each
wavefunction its checkpoint file NAME.fchk and psi4's cubes (0.4 bohr
spacing, 2.5 bohr overage) of its HOMO (NAME_homo.cube), LUMO
(NAME_lumo.cube) and total density (NAME_density.cube); for the UHF
radical the second orbital cube is beta orbital HOMO + 1 (1-based), the
beta partner of the singly occupied orbital (NAME_beta_lumo.cube):

  water_ccpvdz   water RHF/cc-pVDZ (pure d)
  water_631gs    water RHF/6-31G* (Cartesian d)
  water_ccpvtz   water RHF/cc-pVTZ (pure f)
  h2_ccpvdz      H2 RHF/cc-pVDZ
  oh_uhf         the OH radical, UHF/cc-pVDZ

Before writing, each checkpoint file must hold "Total SCF Density" and the
density rebuilt from its own orbital coefficients (P = 2 C_occ C_occ^T, or
alpha plus beta) must match it, and its occupied orbitals, integrated over
its own basis with analytic overlaps, must hold the electron count
(sum n_k <psi_k|psi_k> = N within 1e-6). Run from the project root:
tools/make_psi4_fixtures.py
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "io", "gaussian")

WATER = """
molecule {
0 1
O   0.000000   0.000000   0.117300
H   0.000000   0.757200  -0.469200
H   0.000000  -0.757200  -0.469200
symmetry c1
no_reorient
no_com
}
set basis 6-31G*
set puream false
set scf_type pk
set reference rhf
set e_convergence 1e-10
set d_convergence 1e-10
e, wfn = energy('scf', return_wfn=True)
fchk(wfn, 'water_rhf.fchk')
"""

OH = """
molecule {
0 2
O   0.000000   0.000000   0.000000
H   0.000000   0.000000   0.970000
symmetry c1
no_reorient
no_com
}
set basis cc-pvdz
set scf_type pk
set reference uhf
set e_convergence 1e-10
set d_convergence 1e-10
e, wfn = energy('scf', return_wfn=True)
fchk(wfn, 'oh_uhf.fchk')
"""

METHANOL = """
molecule {
0 1
C  -0.046520   0.662568   0.000000
O  -0.046520  -0.757072   0.000000
H  -1.086758   0.976086   0.000000
H   0.437937   1.070840   0.889723
H   0.437937   1.070840  -0.889723
H   0.861257  -1.055836   0.000000
symmetry c1
no_reorient
no_com
}
set basis sto-3g
set scf_type pk
set cubeprop_tasks ['orbitals', 'density']
set cubeprop_orbitals [9]
set cubic_grid_spacing [0.3, 0.3, 0.3]
set cubic_grid_overage [3.0, 3.0, 3.0]
e, wfn = energy('scf', return_wfn=True)
cubeprop(wfn)
"""


ORBITALS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "model", "psi4")

WATER_GEOMETRY = """
O   0.000000   0.000000   0.117300
H   0.000000   0.757200  -0.469200
H   0.000000  -0.757200  -0.469200
"""

# name, charge and multiplicity, geometry, basis, puream, reference, HOMO
WAVEFUNCTIONS = [
    ("water_ccpvdz", "0 1", WATER_GEOMETRY, "cc-pvdz", "true", "rhf", 5),
    ("water_631gs", "0 1", WATER_GEOMETRY, "6-31G*", "false", "rhf", 5),
    ("water_ccpvtz", "0 1", WATER_GEOMETRY, "cc-pvtz", "true", "rhf", 5),
    ("h2_ccpvdz", "0 1", "H 0.0 0.0 -0.3705\nH 0.0 0.0 0.3705\n", "cc-pvdz", "true", "rhf", 1),
    ("oh_uhf", "0 2", "O 0.0 0.0 0.0\nH 0.0 0.0 0.97\n", "cc-pvdz", "true", "uhf", 5),
]

ORBITAL_JOB = """
molecule {
%s
%s
symmetry c1
no_reorient
no_com
}
set basis %s
set puream %s
set scf_type pk
set reference %s
set e_convergence 1e-10
set d_convergence 1e-10
set cubeprop_tasks ['orbitals', 'density']
set cubeprop_orbitals %s
set cubic_grid_spacing [0.4, 0.4, 0.4]
set cubic_grid_overage [2.5, 2.5, 2.5]
e, wfn = energy('scf', return_wfn=True)
fchk(wfn, '%s.fchk')
cubeprop(wfn)
"""


def orbital_fixtures():
    os.makedirs(ORBITALS, exist_ok=True)
    for name, state, geometry, basis, puream, reference, homo in WAVEFUNCTIONS:
        orbitals = [homo, -homo] if reference == "uhf" else [homo, homo + 1]
        with tempfile.TemporaryDirectory() as work:
            run(ORBITAL_JOB % (state, geometry, basis, puream, reference, orbitals, name), work)
            check_density(os.path.join(work, name + ".fchk"))
            shutil.copy(os.path.join(work, name + ".fchk"), ORBITALS)
            cubes = [os.path.basename(c) for c in glob.glob(os.path.join(work, "*.cube"))]
            wanted = {"Dt.cube": name + "_density.cube"}
            for c in cubes:
                if c.startswith("Psi_a_%d_" % homo):
                    wanted[c] = name + "_homo.cube"
                elif c.startswith("Psi_b_%d_" % homo):
                    wanted[c] = name + "_beta_lumo.cube"
                elif c.startswith("Psi_a_%d_" % (homo + 1)):
                    wanted[c] = name + "_lumo.cube"
            if len(wanted) != 3:
                sys.exit("%s: psi4 wrote %s" % (name, cubes))
            for source, target in wanted.items():
                shutil.copy(os.path.join(work, source), os.path.join(ORBITALS, target))


def run(text, work):
    with open(os.path.join(work, "input.dat"), "w") as f:
        f.write(text)
    subprocess.run(["psi4", "input.dat", "output.dat"], cwd=work, check=True, capture_output=True)


def arrays(path):
    """Every labelled entry of a formatted checkpoint file: label -> value or list."""
    lines = open(path).read().split("\n")[2:]
    entries, i = {}, 0
    while i < len(lines):
        m = re.match(r"^(\S.{0,40}?)\s+([IRC])\s+(N=\s*(\d+)|(\S+))\s*$", lines[i])
        i += 1
        if not m:
            continue
        label, kind = m.group(1).strip(), m.group(2)
        if m.group(4) is None:
            entries[label] = float(m.group(5)) if kind == "R" else m.group(5)
            continue
        n, values = int(m.group(4)), []
        while len(values) < n:
            values += lines[i].split()
            i += 1
        entries[label] = np.array([float(v) for v in values])
    return entries


def check_density(path):
    count, electrons = electron_count(path)
    if abs(count - electrons) > 1e-6:
        sys.exit("%s: the occupied orbitals hold %.8f electrons, not %d" % (path, count, electrons))
    e = arrays(path)
    if "Total SCF Density" not in e:
        sys.exit("%s holds no Total SCF Density" % path)
    nbasis = int(e["Number of basis functions"])
    norb = int(e.get("Number of independent functions", nbasis))
    def density(label, nocc):
        c = e[label].reshape(norb, nbasis)[:int(nocc)]
        return c.T @ c
    na, nb = int(e["Number of alpha electrons"]), int(e["Number of beta electrons"])
    if "Beta MO coefficients" in e:
        p = density("Alpha MO coefficients", na) + density("Beta MO coefficients", nb)
    else:
        p = 2 * density("Alpha MO coefficients", na)
    lower = p[np.tril_indices(nbasis)]
    err = np.max(np.abs(lower - e["Total SCF Density"]))
    if err > 1e-6:
        sys.exit("%s: density rebuilt from the coefficients differs by %g" % (path, err))
    return e


# Angular parts of the checkpoint's shell types in its function order, as
# (weight, (i, j, k)) terms of x^i y^j z^k; every primitive is normalised
# below, so overall factors do not matter.
CARTESIAN = {0: [[(1, (0, 0, 0))]],
             1: [[(1, (1, 0, 0))], [(1, (0, 1, 0))], [(1, (0, 0, 1))]],
             2: [[(1, p)] for p in ((2, 0, 0), (0, 2, 0), (0, 0, 2), (1, 1, 0), (1, 0, 1), (0, 1, 1))],
             3: [[(1, p)] for p in ((3, 0, 0), (0, 3, 0), (0, 0, 3), (1, 2, 0), (2, 1, 0), (2, 0, 1),
                                    (1, 0, 2), (0, 1, 2), (0, 2, 1), (1, 1, 1))]}
PURE = {-2: [[(1, (0, 0, 2)), (-0.5, (2, 0, 0)), (-0.5, (0, 2, 0))], [(1, (1, 0, 1))], [(1, (0, 1, 1))],
             [(1, (2, 0, 0)), (-1, (0, 2, 0))], [(1, (1, 1, 0))]],
        -3: [[(2, (0, 0, 3)), (-3, (2, 0, 1)), (-3, (0, 2, 1))],
             [(4, (1, 0, 2)), (-1, (3, 0, 0)), (-1, (1, 2, 0))],
             [(4, (0, 1, 2)), (-1, (2, 1, 0)), (-1, (0, 3, 0))],
             [(1, (2, 0, 1)), (-1, (0, 2, 1))], [(1, (1, 1, 1))],
             [(1, (3, 0, 0)), (-3, (1, 2, 0))], [(3, (2, 1, 0)), (-1, (0, 3, 0))]]}


def overlap_1d(a, A, i, b, B, j):
    """Integral of (x-A)^i (x-B)^j exp(-a (x-A)^2 - b (x-B)^2), by Gauss-Hermite quadrature (exact here)."""
    t, w = np.polynomial.hermite.hermgauss(8)
    p = a + b
    P = (a * A + b * B) / p
    x = P[..., None] + t / np.sqrt(p)[..., None]
    f = (x - A[..., None]) ** i[..., None] * (x - B[..., None]) ** j[..., None]
    return np.exp(-a * b / p * (A - B) ** 2) * (f * w).sum(-1) / np.sqrt(p)


def electron_count(path):
    """Sum over occupied orbitals of n_k <psi_k|psi_k> with the checkpoint's own basis, overlaps analytic."""
    e = arrays(path)
    xyz = e["Current cartesian coordinates"].reshape(-1, 3)
    types, prims = e["Shell types"].astype(int), e["Number of primitives per shell"].astype(int)
    centres = e["Shell to atom map"].astype(int) - 1
    alphas, coeffs = e["Primitive exponents"], e["Contraction coefficients"]
    pcoeffs = e.get("P(S=P) Contraction coefficients", coeffs)
    # One row per term of every primitive: function, contraction
    # coefficient, term weight, exponent, centre, powers, primitive.
    rows, function, offset = [], 0, 0
    for s, t in enumerate(types):
        if t == -1:
            shapes = [(CARTESIAN[0][0], False)] + [(c, True) for c in CARTESIAN[1]]
        else:
            shapes = [(c, False) for c in (PURE[t] if t < -1 else CARTESIAN[t])]
        for terms, p_part in shapes:
            for k in range(prims[s]):
                for weight, powers in terms:
                    rows.append((function, (pcoeffs if p_part else coeffs)[offset + k], weight,
                                 alphas[offset + k], xyz[centres[s]], powers, (function, k)))
            function += 1
        offset += prims[s]
    f = np.array([r[0] for r in rows])
    cc = np.array([r[1] for r in rows])
    w = np.array([float(r[2]) for r in rows])
    a = np.array([r[3] for r in rows])
    centre = np.array([r[4] for r in rows])
    powers = np.array([r[5] for r in rows])
    primitive = [r[6] for r in rows]
    ones = np.ones(len(rows))
    s = np.ones((len(rows), len(rows)))
    for d in range(3):
        s *= overlap_1d(np.outer(a, ones), np.outer(centre[:, d], ones), np.outer(powers[:, d], ones).astype(int),
                        np.outer(ones, a), np.outer(ones, centre[:, d]), np.outer(ones, powers[:, d]).astype(int))
    # Every primitive (its terms together) normalised, then contracted.
    groups = {}
    for q, key in enumerate(primitive):
        groups.setdefault(key, []).append(q)
    expansion = np.zeros(len(rows))
    for members in groups.values():
        m = np.array(members)
        norm = 1 / np.sqrt(w[m] @ s[np.ix_(m, m)] @ w[m])
        expansion[m] = cc[m] * w[m] * norm
    n = function
    transform = np.zeros((len(rows), n))
    transform[np.arange(len(rows)), f] = expansion
    S = transform.T @ s @ transform
    nbasis = int(e["Number of basis functions"])
    norb = int(e.get("Number of independent functions", nbasis))
    if n != nbasis:
        sys.exit("%s: %d functions built for %d" % (path, n, nbasis))
    na, nb = int(e["Number of alpha electrons"]), int(e["Number of beta electrons"])
    def count(label, nocc, occupation):
        C = e[label].reshape(norb, nbasis)[:nocc]
        return occupation * np.einsum("ki,ij,kj->", C, S, C)
    if "Beta MO coefficients" in e:
        return count("Alpha MO coefficients", na, 1) + count("Beta MO coefficients", nb, 1), na + nb
    return count("Alpha MO coefficients", na, 2), na + nb


def add_properties(source, target):
    """A copy with Mulliken charges and a dipole of known values where psi4 has none."""
    text = open(source).read()
    extra = ""
    if "Mulliken Charges" not in text:
        extra += "Mulliken Charges                           R   N=           3\n"
        extra += "".join("%16.8E" % v for v in (-0.8, 0.4, 0.4)) + "\n"
    if "Dipole Moment" not in text:
        extra += "Dipole Moment                              R   N=           3\n"
        extra += "".join("%16.8E" % v for v in (0.1, -0.2, 0.7)) + "\n"
    with open(target, "w") as f:
        f.write(text + extra)


def drop_last_orbital(source, target):
    """A copy whose independent count is one less than its basis count."""
    lines = open(source).read().split("\n")
    nbasis = int(arrays(source)["Number of basis functions"])
    out, i = [], 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("Number of independent functions"):
            line = "%-43sI%17d" % ("Number of independent functions", nbasis - 1)
        for label, drop in (("Alpha Orbital Energies", 1), ("Alpha MO coefficients", nbasis)):
            if line.startswith(label):
                n = int(line.split("N=")[1])
                values = []
                i += 1
                while len(values) < n:
                    values += lines[i].split()
                    i += 1
                values = values[:n - drop]
                out.append("%-43sR   N=%12d" % (label, len(values)))
                for k in range(0, len(values), 5):
                    out.append("".join("%16.8E" % float(v) for v in values[k:k + 5]))
                line = None
                break
        if line is not None:
            out.append(line)
            i += 1
    with open(target, "w") as f:
        f.write("\n".join(out))


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        run(WATER, work)
        check_density(os.path.join(work, "water_rhf.fchk"))
        shutil.copy(os.path.join(work, "water_rhf.fchk"), OUT)
        add_properties(os.path.join(OUT, "water_rhf.fchk"), os.path.join(OUT, "water_rhf_props.fchk"))
        drop_last_orbital(os.path.join(OUT, "water_rhf.fchk"), os.path.join(OUT, "water_rhf_indep.fchk"))
        check_density(os.path.join(OUT, "water_rhf_indep.fchk"))
    with tempfile.TemporaryDirectory() as work:
        run(OH, work)
        check_density(os.path.join(work, "oh_uhf.fchk"))
        shutil.copy(os.path.join(work, "oh_uhf.fchk"), OUT)
    with tempfile.TemporaryDirectory() as work:
        run(METHANOL, work)
        cubes = glob.glob(os.path.join(work, "*.cube"))
        homo = [c for c in cubes if re.search(r"Psi_a_9_", os.path.basename(c))]
        dens = [c for c in cubes if os.path.basename(c) == "Dt.cube"]
        if not homo or not dens:
            sys.exit("psi4 wrote no HOMO or density cube: %s" % cubes)
        for source, name in ((homo[0], "methanol_homo.cube"), (dens[0], "methanol_density.cube")):
            nz = int(open(source).read().split("\n")[5].split()[0])
            if nz % 6 == 0:
                sys.exit("nz = %d is a multiple of 6" % nz)
            if os.path.getsize(source) > 1000000:
                sys.exit("%s is larger than 1 MB" % source)
            shutil.copy(source, os.path.join(OUT, name))


if __name__ == "__main__":
    main()
    orbital_fixtures()
