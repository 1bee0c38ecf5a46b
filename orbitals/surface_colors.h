#ifndef QUARVEX_SURFACE_COLORS_H
#define QUARVEX_SURFACE_COLORS_H

// Colour maps of computed surfaces: one value per vertex spread over a
// scale from red (lowest) through yellow, green and cyan to blue (highest).

#include "model/surfacepolygons.h"

#include <vector>

class Atom;

// The colour at t from 0 to 1; r0 is the red of the two upper bands.
void band_color(double t, double r0, double* r, double* g, double* b);

// Recolours every vertex by its value; values that spread by less than 1e-4
// leave the colours as they were.
void map_band_colors(const std::vector<double>& values, double r0, SurfacePolygons* s);

// -sum q/r over the atoms farther than 0.001 angstrom from the point.
double charge_potential(const Atom& atom, double x, double y, double z);

// The charge potential of every vertex into values, then the scale with r0 0.
void map_charge_colors(const Atom& atom, SurfacePolygons* s, std::vector<double>* values);

#endif
