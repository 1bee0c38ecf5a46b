#ifndef QUARVEX_MARCHING_TABLES_H
#define QUARVEX_MARCHING_TABLES_H

// The configuration tables of the marching cubes. A configuration index has
// bit x + 2y + 4z set for each cube corner at offset (x, y, z) whose value
// lies below the level; corners are numbered 0 (0,0,0), 1 (1,0,0),
// 2 (1,1,0), 3 (0,1,0), 4 (0,0,1), 5 (1,0,1), 6 (1,1,1), 7 (0,1,1).
//
// The entries of configuration m (1 to 254) are case_strips[case_start[m]]
// up to case_strips[case_start[m + 1]]: triangle strips of corner pairs
// (a, b), two ints per vertex naming the cube edge a-b, with -1 between two
// strips. Taken in OpenGL's strip order, the triangles turn counter-clockwise
// seen from the corners at or above the level.
//
// edge_offset[a][b] is the place of edge a-b in the cube: +-0.5 along the
// edge's axis (towards b), the shared 0 or 1 on the other two; (0, 0, 0) for
// corners that share no edge.

extern const int case_start[256];
extern const int case_strips_size;
extern const int case_strips[];
extern const double edge_offset[8][8][3];

#endif
