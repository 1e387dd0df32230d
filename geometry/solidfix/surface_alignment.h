#pragma once
// Alignment of the planes and directions that define the surfaces of one
// solid: nearly parallel directions made parallel, nearly perpendicular
// ones perpendicular, nearly coincident planes one plane, before the
// vertices and edges are fitted to the surfaces.

struct PCURVE;
struct PLANE;

constexpr int ALIGNMENT_MAX_PLANES = 3;
constexpr int ALIGNMENT_MAX_DIRECTIONS = 1;

// The defining planes and directions of one face's surface; all zero for a
// surface of a type that is not aligned.  A plane entry holds its unit
// normal (3), its offset d (n . p + d = 0) and a point of the plane (3).
struct SURFACE_ALIGNMENT_REC {
  int nplanes;
  int ndirections;
  double planes[ALIGNMENT_MAX_PLANES][7];
  double directions[ALIGNMENT_MAX_DIRECTIONS][3];
};

// The poles of the pcurve (origin added) on one line or in one plane
// within `tolerance`: 2 with the unit line direction in out[0..2]; 1 with
// the unit plane normal in out[0..2] and d = -(n . first pole) in out[3];
// 0 when neither; -1 when the pcurve has fewer than two poles or its first
// and middle poles coincide.
int pcurve_line_or_plane(const PCURVE* pcurve, double tolerance, double out[4]);

// The one plane entry of a plane: normal the unit uvec x vvec (tolerance
// e), point its origin.  0, or -1 (the record left empty) when the in-plane
// vectors are parallel.
int collect_plane_alignment(const PLANE* plane, double e, SURFACE_ALIGNMENT_REC* record);

// Aligns the directions and plane offsets of all `count` records together
// in place: normals and directions within 10 e^2 of parallel (either sense)
// share one group direction (a member along a coordinate axis fixes it to
// that axis exactly, else their mean), groups within e of square are made
// square, every plane's offset is taken through its point again, and the
// offsets of one group's planes within e of each other become their mean,
// or its 0.01 grid value when one of them lies on it.  `zero` is the size
// below which a group direction's component becomes 0.  Always 0.
int solve_surface_alignment(SURFACE_ALIGNMENT_REC* records, int count, double e, double zero);

// Writes a record of exactly one plane back into the plane `surface_id`:
// its coefficients, its origin moved along the normal onto the plane and
// its in-plane vectors squared up to the normal.  0; -1 for a record of
// another plane count or when the vectors cannot be squared up (the plane
// then keeps what was written before).
int modify_plane(PLANE* plane, int surface_id, const SURFACE_ALIGNMENT_REC* record);
