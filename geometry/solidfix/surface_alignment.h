#pragma once
// Alignment of the planes and directions that define the surfaces of one
// solid: nearly parallel directions made parallel, nearly perpendicular
// ones perpendicular, nearly coincident planes one plane, before the
// vertices and edges are fitted to the surfaces.

#include "gco/model/gco_block.h"

struct PCURVE;
struct PLANE;
struct SREVOLUTION;
struct TCYLINDER;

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

// The first of a face's five alignment flags tells the form of its
// profile (generator) curve.
constexpr int ALIGNMENT_FLAG_COUNT = 5;
constexpr int PROFILE_OTHER = 0;
constexpr int PROFILE_PCURVE_IN_PLANE = 1;
constexpr int PROFILE_PCURVE_ON_LINE = 2;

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

// The axis direction and the profile plane of a surface of revolution:
// the axis a STRING of one section of two points; the plane of a pcurve
// profile whose poles lie in one (flag 1, point its first pole), the plane
// holding the axis and a pcurve profile on a line (flag 2) or the first
// segment of a string profile (point the segment's middle), or a conic's
// plane (point its centre).  0; 0 with nothing collected for a pcurve
// profile that is neither in a plane nor on a line; -1 (the record left
// empty) for another axis or profile or when a plane cannot be formed.
int collect_srev_alignment(const SREVOLUTION* srevolution, double e, SURFACE_ALIGNMENT_REC* record,
                           int flags[ALIGNMENT_FLAG_COUNT]);

// The planes and sweep direction of a tabulated cylinder (its directrix a
// STRING of one section of two points): a pcurve generator in a plane or a
// conic gives the generator's plane and the planes through its start and
// end that hold the sweep direction and the generator's tangent there
// (each left out when the two are parallel), with the sweep direction; a
// pcurve generator on a line (flag 2) or a string one plane holding it and
// the sweep direction, without a direction.  0; 0 with nothing collected
// for a pcurve generator in neither form; -1 (the record left empty) for
// another directrix or generator or when a plane cannot be formed.
int collect_tcyl_alignment(const TCYLINDER* tcylinder, double e, SURFACE_ALIGNMENT_REC* record,
                           int flags[ALIGNMENT_FLAG_COUNT]);

// Fills the record and flags of the FACE in slot `face` from its surface:
// a surface of revolution, a tabulated cylinder or a plane by the
// collectors above; any other surface leaves them zero (0).  0, or -1 when
// the surface's data is not of a supported form.
int collect_face_alignment_by_type(GCO_block_struct* block, int face, double e,
                                   SURFACE_ALIGNMENT_REC* record, int flags[ALIGNMENT_FLAG_COUNT]);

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

// Writes a solved record back into a surface of revolution: a pcurve
// profile in a plane or on a line has its poles moved onto the record's
// plane; a conic profile takes the plane's normal, or has its plane turned
// to hold the axis exactly when the two are square within 1e-7, and an
// axis within 10 e of the conic's plane is moved onto it; the axis takes
// the record's direction from its start (not for a pcurve profile in
// neither form).  The degeneracy data are made again at 10 e.  0, or -1
// when the axis is not a two-point STRING or the record has no plane and
// direction.
int modify_srev(SREVOLUTION* srevolution, int surface_id, double e, const SURFACE_ALIGNMENT_REC* record,
                const int flags[ALIGNMENT_FLAG_COUNT]);

// Writes a solved record back into a tabulated cylinder: the directrix (an
// offset added to the generator's points) laid along the record's
// direction (when it has one) from its start, keeping its length; the
// generator moved onto the record's first plane (the poles of a pcurve in
// a plane or on a line, the points of a string; for these two the
// directrix turned parallel to the plane from its start) or, a conic,
// turned to its normal.  0, or -1 when the
// directrix is not a two-point STRING or the generator of another type.
int modify_tcyl(TCYLINDER* tcylinder, int surface_id, const SURFACE_ALIGNMENT_REC* record,
                const int flags[ALIGNMENT_FLAG_COUNT]);

// Writes the record back into the surface in slot `surface` by its type
// (modify_srev, modify_tcyl, and modify_plane for a record of one plane);
// a record that collected nothing and a surface of another type are left
// alone (0).  0 or -1.
int modify_surface_by_type(GCO_block_struct* block, int surface, double e,
                           const SURFACE_ALIGNMENT_REC* record, const int flags[ALIGNMENT_FLAG_COUNT]);

// A conic generator whose rim lies within `tolerance` of a plane square to
// the sweep direction is turned so that its normal is exactly that
// direction.  Always 0.
int align_tcyl_conic(GCO_block_struct* block, int surface, double tolerance, double e);

// Clean-up of a surface of revolution after the write-back, t = 0.1 e:
// axis coordinates below t become 0 and end coordinates within t of the
// start's equal to them; a conic profile drops orientation components
// below t / radius and is made to hold an axis that lies within t of its
// plane (or the axis end within t is moved onto it); a string or pcurve
// profile that lies within t of one plane through the axis is moved into
// it, its points within t of the axis onto the axis and distances from
// the axis within t of the previous point's made equal.  0, or -1 when the
// plane through the axis cannot be formed.
int align_srev_profile(GCO_block_struct* block, int surface, double tolerance, double e);
