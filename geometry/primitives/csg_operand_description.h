#pragma once
// The description of one CSG operand's geometry: its planes, points, axes,
// radii and vectors, recorded before the operands are built so that values
// meant to agree across operands can be made to agree exactly, and written
// back afterwards.  The caller zero-initialises a description and frees
// every array whose count is positive (free_csg_operand_description).

struct Csg_operand_description {
  int nplanes;
  double* planes;   // 7 per plane: unit normal, d = -(normal . point), a point
  int npoints;
  double* points;   // 3 per point
  int naxes;
  double* axes;     // 6 per axis: a point, then the unit direction
  int nradii;
  double* radii;    // 1 per radius
  int nvectors;
  double* vectors;  // 3 per vector
};

// Frees the arrays (gco_free) and zeroes the counts.
void free_csg_operand_description(Csg_operand_description* description);
