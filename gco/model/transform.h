#pragma once
// Transformation of the entities of a GCO block in place: moving, turning,
// mirroring and scaling.  One dispatcher, transform_gco_entity, transforms a
// slot by its entity type; the per-type operations below do the work and
// several are called directly by the B-rep, facet and feature code.
//
// A transform is four rows of three doubles: rows 0 to 2 are the images of
// the x, y and z axes (its linear part), row 3 the translation.  Points are
// row vectors: p' = p.x T[0] + p.y T[1] + p.z T[2] + T[3].  With it travel
//   unit_trans  the linear part divided by scale, row 3 zero;
//   scale       the length of column 0 of the linear part;
//   det         the determinant of the linear part, negative for a mirror.
// The linear part is expected to be a rotation or a mirror times one uniform
// scale.  Words used below: a point is *moved* by the whole formula, a vector
// *rotated* by the linear part alone, *translated* by adding row 3, *scaled*
// by multiplying with scale.
//
// Records that carry an orientation matrix (CONIC orient) hold their local
// axes as its columns and their reference point in local coordinates; the
// model position is orient times the local point.
//
// Every operation returns 0 on success and -1 on failure (a missing record,
// a record of the wrong type code, a slot without header, an unsupported
// type); those that transform several entities return the sum of their
// results.  Nothing is reported on any channel.  A record argument given as
// a pointer to a pointer is the address of the slot's record pointer.

#include "gco/model/gco_block.h"

struct COMP_CRV;
struct CONIC;
struct CST;
struct PCURVE;
struct PLANE;
struct POINT;
struct PSURFACE;
struct RSURFACE;
struct SREVOLUTION;
struct STRING;
struct TCYLINDER;

using Gco_transform = double[4][3];

// ---------------------------------------------------------------------------
// Dispatcher and entry points.

// Transforms slot `id` of the block by its entity type.  -1 for an id
// outside the block, a slot without header and the types that have no rule
// (DRAWING, VIEW, DETAIL, GROUP, the sub-record kinds, codes never used).
// With the surface-check option on, the FACET_POINT attributes of surfaces
// and faces are moved too; solids and the DESIGN have their MPROPS
// attribute brought along, the update's result added.
int transform_gco_entity(GCO_block_struct* block, int id, const Gco_transform transform,
                         const Gco_transform unit_trans, double scale, double det);

// The rule of the slot's entity type alone, without the surface-check points
// and mass properties that transform_gco_entity adds.
int transform_entity_record(GCO_block_struct* block, int id, const Gco_transform transform,
                            const Gco_transform unit_trans, double scale, double det);

// Splits the linear part of `transform` into its scale (the length of column
// 0) and unit matrix and transforms the slot through transform_gco_entity.
// 0 when the entity was transformed; non-zero otherwise (also for a linear
// part whose column 0 has no length).
int transform_entity_scaled(GCO_block_struct* block, int id, const Gco_transform transform);

// Transforms each member of the GROUP in slot `id` whose usage is not 't'
// (a nested group recursively, any other through transform_gco_entity with
// the values derived from `transform`) and marks it 't', so an entity that
// belongs to several groups moves once.  -1 when the slot has no header or
// is not a GROUP; otherwise the sum of the member results.
int transform_group(GCO_block_struct* block, int id, const Gco_transform transform);

// The values that travel with a transform, derived from its linear part:
// unit_trans, scale (column 0's length) and det.  -1, with unit_trans left
// zero, when column 0 has no length.
int derive_transform_values(const Gco_transform transform, Gco_transform unit_trans,
                            double* scale, double* det);

// ---------------------------------------------------------------------------
// Points and point arrays.

// p moved by the transform.
void transform_point3(const Gco_transform transform, double p[3]);
// Each of `count` points rotated by the linear part of m; no translation.
void transform_points(double (*points)[3], int count, const Gco_transform m);
// The translation row added to each of `count` points.
void translate_points(double (*points)[3], int count, const double translation[3]);
// Volume times scale cubed, area times scale squared, the centre of gravity
// (values 2 to 4) moved.
int transform_mprops(double mprops[5], const Gco_transform transform, double scale);
// Moves the first three reals of every FACET_POINT attribute (code 241103)
// of the slot.
int transform_point_attributes(GCO_block_struct* block, int id, const Gco_transform transform);

// ---------------------------------------------------------------------------
// Curves.

int transform_point(const Gco_transform transform, POINT** point);
// Adds the row to a POINT's x, y, z.
int translate_point_record(const double translation[3], POINT* point);

// orient turned by the linear part of m (orient = m^T orient), then vertex
// shifted by the new orient transposed times row 3 of m.  0, or -1 for a
// missing record.
int rotate_conic(const Gco_transform m, CONIC** conic);
// The CONIC rule: rotate_conic with unit_trans, a right-handed frame rebuilt
// under a mirror, vertex scaled and translated, hmajor and hminor scaled (and
// the parameters of a parabola).  -1 for a missing record or one whose type
// code is not 2.
int transform_conic(CONIC** conic, const Gco_transform transform, const Gco_transform unit_trans,
                    double scale, double det);

// Every point of every section moved; -1 for a missing record.
int transform_string(const Gco_transform transform, STRING** string);
int rotate_string(const Gco_transform m, STRING** string);
int translate_string(const double translation[3], STRING** string);
// end 0: the first point of the first section; 1: the last point of the
// last section; any other end (or a string without points) -1.
int set_string_point(STRING* string, const double point[3], int end);

// The cache released, every pole moved (weights kept), origin rotated.
int transform_pcurve(const Gco_transform transform, PCURVE** curve);
int rotate_pcurve(const Gco_transform m, PCURVE** curve);
int translate_pcurve(const double translation[3], PCURVE** curve);

// Moves the curve of a slot by m: a CONIC by transform_conic with the values
// derived from m (its frame stays orthonormal, its radii take the scale), a
// STRING by transform_string, a PCURVE by transform_pcurve; -1 for any other
// type and for a conic under a matrix without length.
int transform_curve(const Gco_transform m, HEntity_definition* slot);

// Every constraint point moved; vectors and curvatures kept.
int transform_cst(const Gco_transform transform, CST** cst);

// The chaining tolerance scaled; the -1.0 of a chain without one is kept.
void scale_chain_tolerance(COMP_CRV* curve, double scale);
// The tolerance scaled, every member transformed through the dispatcher; a
// chain met again among its own members counts -1 and is not walked again.
int transform_comp_crv(GCO_block_struct* block, int id, const Gco_transform transform,
                       const Gco_transform unit_trans, double scale, double det);

// ---------------------------------------------------------------------------
// Surfaces.

// The cache released, every pole moved (weights kept), origin rotated.
int transform_psurface(const Gco_transform transform, PSURFACE** surface);

// (a, b, c), org, uvec, vvec rotated by m, then translate_plane_data with
// row 3 of m.
int transform_plane_data(const Gco_transform m, PLANE* plane);
// org plus the row, d less (a tx + b ty + c tz), so that org stays on the
// plane.
int translate_plane_data(const double translation[3], PLANE* plane);
// The PLANE rule: turned by unit_trans, the normal turned over under a
// mirror, org scaled and translated, d recomputed from org.
int transform_plane(PLANE** plane, const Gco_transform transform, const Gco_transform unit_trans,
                    double scale, double det);

// The one-matrix moves (m carries the translation in row 3): the axis or
// directrix, the generator and the curves of the surface; the cache is
// released.
int transform_tcylinder_data(const Gco_transform m, TCYLINDER* surface);
int transform_srevolution_data(const Gco_transform m, SREVOLUTION* surface);
int transform_curve_set(const Gco_transform m, RSURFACE* surface);
int rotate_curve_set(const Gco_transform m, RSURFACE* surface);
int translate_curve_set(const double translation[3], RSURFACE* surface);

// The TCYLINDER, SREVOLUTION and RSURFACE rules (-1 for a missing record or
// one of another type code).
int transform_tcylinder(TCYLINDER** surface, const Gco_transform transform,
                        const Gco_transform unit_trans, double scale, double det);
int transform_srevolution(SREVOLUTION** surface, const Gco_transform transform,
                          const Gco_transform unit_trans, double scale, double det);
int transform_rsurface(RSURFACE** surface, const Gco_transform transform,
                       const Gco_transform unit_trans, double scale, double det);

// ---------------------------------------------------------------------------
// Product structure and drafting dittos.

struct DITTO;

// Composes the ditto's placement with the transform: its scale times scale,
// its translation row moved, its axis rows turned by unit_trans.  The
// placed DETAIL is not touched.  -1 for a missing record or a type code
// other than 36.
int transform_object_ditto(DITTO* ditto, const Gco_transform transform,
                           const Gco_transform unit_trans, double scale);

// Places the run of slots first to end - 1 (the entities a drafting ditto
// has just made) by one transform, with the smaller rule set of a drafting
// ditto; the sum of the per-slot results.
int transform_dditto(GCO_block_struct* block, int first, int end, const Gco_transform transform);

// The angle of a matrix's leading 2 x 2 part read from its cosine m[0][0]
// and sine m[0][1]: asin(-s) when s > 0 and c >= 0, asin(s) when s > 0 and
// c < 0, acos(c) otherwise.  For a turn by t about z that is -t up to a
// multiple of pi.  Returns 0.
int angle_from_cos_sin(const Gco_transform m, double* angle);

// The counter-clockwise angle (radians) by which the transform turns the xy
// plane, atan2(T[0][1], T[0][0]): the angle that annotation angles gain as
// their points turn.
double xy_rotation_angle(const Gco_transform transform);
// True when the transform mirrors the xy plane (its leading 2 x 2 part has a
// negative determinant).
bool xy_mirrored(const Gco_transform transform);
// An annotation angle (radians) carried with its points: a + the rotation,
// or the rotation - a under a mirror of the xy plane.
double follow_xy_angle(const Gco_transform transform, double angle);
