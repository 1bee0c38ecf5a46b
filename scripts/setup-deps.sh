#!/usr/bin/env bash
# Installs what building, running and testing Quarvex need on Debian 12.
# Does nothing when every package is already present.
set -euo pipefail

PACKAGES=(
  g++ cmake make ccache
  qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev
  libeigen3-dev
  # The normal modes diagonalise the dense Hessian with LAPACK on OpenBLAS.
  libopenblas-dev liblapacke-dev
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libgtest-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  python3
  # Joins the frames of vibration and structure movies into AVI files.
  ffmpeg
  # Saves the view as a TIFF picture (JPEG and PNG come with Qt).
  qt5-image-formats-plugins
  # The published MMFF94 tables, which tools/mmff94_prm.py converts and its
  # reproduction test reads.
  libopenbabel7
)

for arg in "$@"; do
  case "$arg" in
    # The fuzz targets build with clang and libFuzzer.
    --fuzz) PACKAGES+=(clang libclang-rt-14-dev) ;;
    # The test oracles that the fixture tools in tools/ and some tests run on.
    # POV-Ray renders the exported scenes; without povray-includes (only
    # recommended by povray) it has no "colors.inc". Ghostscript renders the
    # printed plots.
    --oracles) PACKAGES+=(python3-rdkit python3-numpy openbabel python3-scipy povray povray-includes lammps mopac psi4 python3-gemmi python3-ase nwchem ghostscript freesasa python3-freesasa) ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
