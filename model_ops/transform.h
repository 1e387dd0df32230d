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
struct CONE;
struct CONIC;
struct CONSTRAINT;
struct CSGSOL;
struct CST;
struct CYLINDER;
struct DIMENSION2;
struct ESPACE;
struct FACE;
struct FCETSOL;
struct FCETSOL2;
struct Gco_char_block;
struct Gco_xy;
struct Gco_xyz;
struct PCURVE;
struct PLANE;
struct POINT;
struct PRIMSOL;
struct PSURFACE;
struct RSURFACE;
struct SKETCH;
struct SREVOLUTION;
struct STRING;
struct TCYLINDER;
struct TORUS;
struct VIEW_3D;
struct VERTEX;

using Gco_transform = double[4][3];

// ---------------------------------------------------------------------------
// Dispatcher and entry points.

// Transforms slot `id` of the block by its entity type.  -1 for an id
// outside the block, a slot without header and the types that have no rule
// (DRAWING, VIEW, DETAIL, GROUP, the sub-record kinds, codes never used);
// -1 for a slot without its record (a DIMENSION, DIMENSION2 or X_HATCH,
// whose rules always give 0, excepted), whose attributes then stay as they
// are.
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
int transform_group_members(GCO_block_struct* block, int id, const Gco_transform transform);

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
// The local offset d with frame d = t (frame holding local axes as its
// columns): the shift of a record's local point that moves it by t in the
// model.  For an orthonormal frame that is the transposed frame times t; a
// frame that carries a scale (a TEXT's orient) is inverted; a singular frame
// falls back to the transpose.
void frame_local_offset(const double frame[3][3], const double t[3], double out[3]);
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

// orient turned by the linear part of m (orient = m^T orient).  0, or -1
// for a missing record.
int rotate_conic_orientation(const Gco_transform m, CONIC* conic);
// rotate_conic_orientation, then vertex shifted by the new orient
// transposed times row 3 of m.  0, or -1 for a missing record.
int rotate_conic(const Gco_transform m, CONIC** conic);
// The CONIC rule: rotate_conic with unit_trans, a right-handed frame rebuilt
// under a mirror, vertex scaled and translated, hmajor and hminor scaled (and
// the parameters of a parabola).  -1 for a missing record or one whose type
// code is not 2.
int transform_conic(CONIC** conic, const Gco_transform transform, const Gco_transform unit_trans,
                    double scale, double det);

// Every point of every section moved; -1 for a missing record (the
// translations, translate_string and translate_pcurve, are in
// geometry/surface/iso_curves.h).
int transform_string(const Gco_transform transform, STRING** string);
int rotate_string(const Gco_transform m, STRING** string);

// The cache released, every pole moved (weights kept), origin rotated.
int transform_pcurve(const Gco_transform transform, PCURVE** curve);
int rotate_pcurve(const Gco_transform m, PCURVE** curve);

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

// ---------------------------------------------------------------------------
// Topology and solids.

// org moved (transform_vertex), turned (rotate_vertex) or shifted.
int transform_vertex(const Gco_transform transform, VERTEX** vertex);
int rotate_vertex(const Gco_transform m, VERTEX* vertex);
int translate_point_record(const double translation[3], VERTEX* vertex);

// flip_face_record: geometry/eval/reverse.h.
// The u of every edge curve's origin and poles times u_factor, the v times
// v_factor.
int scale_face_edge_curves(FACE* face, double u_factor, double v_factor);
// The FACE rule: under a mirror dirn negated and, by the surface, the face
// flipped (CYLINDER, CONE, SPHERE, TORUS) or reversed with its surface
// (SREVOLUTION); under a scale the edge curves of a face on a PLANE scaled
// in u and v, on a CYLINDER or CONE in u.  The surface, edges and vertices
// are separate entities.
int transform_face(GCO_block_struct* block, int id, const Gco_transform transform,
                   const Gco_transform unit_trans, double scale, double det);
// The BREPSOL and OPENSOL rule: the distinct surfaces, curves and vertices
// of its faces, then the faces, each through the dispatcher.  Under a
// mirror, the edge curves of faces on a CYLINDER, CONE, SPHERE or TORUS
// follow the surface's reversed angle.  -1 for another type or a solid
// without faces; otherwise the sum of the results (-1 for each face id that
// names no FACE).
int transform_brep(GCO_block_struct* block, int id, const Gco_transform transform,
                   const Gco_transform unit_trans, double scale, double det);
// The second half of that rule, for callers that have moved the solid's
// surfaces, curves and vertices themselves: every face of the solid through
// the dispatcher (the FACE rule), then under a mirror the edge curves of
// the faces on a CYLINDER, CONE, SPHERE or TORUS turned to the surface's
// reversed angle.  -1 for another type; otherwise the sum of the results
// (-1 for each face id that names no FACE; a solid without faces gives 0).
int transform_brep_faces(GCO_block_struct* block, int id, const Gco_transform transform,
                         const Gco_transform unit_trans, double scale, double det);
// The same without the turn of the edge curves: every face of the solid
// through the dispatcher only, for callers that make the mirrored faces'
// curves again themselves.
int turn_brep_faces(GCO_block_struct* block, int id, const Gco_transform transform,
                    const Gco_transform unit_trans, double scale, double det);

// An FCETSOL's points moved and its normals turned (without scale).  With
// the CGR flag 1 only the first half of the point array holds points, the
// second half normals.
int transform_fsol(int cgr_flag, const Gco_transform transform, FCETSOL** solid);
// The facets turned over under a mirror: a CGR solid's normals negated, any
// other's loops each put in reverse order.
int transform_fsol_facets(FCETSOL* solid, int cgr_flag);
// Every vector of the point array times scale.
int scale_fsol_points(double scale, FCETSOL* solid);
// An FCETSOL2's points moved and its normals turned; the normals stay unit
// vectors.
int transform_fsol2(const Gco_transform transform, FCETSOL2** solid);
// Every loop of every facet in reverse order.
int transform_fsol2_normals(FCETSOL2* solid);

// The analytic surfaces: centre_point, ref_axis and centre_vector turned by
// m, then m's translation row added to the centre; the scale companions
// scale the radii and the centre; the translate companions add a row.
int transform_cylinder_sphere(const Gco_transform m, CYLINDER* record);
int transform_cone_torus(const Gco_transform m, CONE* record);
int transform_cone_torus(const Gco_transform m, TORUS* record);
int rotate_cylinder_sphere(const Gco_transform m, CYLINDER* record);
int rotate_cone_torus(const Gco_transform m, CONE* record);
int rotate_cone_torus(const Gco_transform m, TORUS* record);
int scale_cylinder_sphere(double scale, CYLINDER* record);
int scale_cone(double scale, CONE* record);
int scale_torus(double scale, TORUS* record);
int translate_cylinder_sphere(const double translation[3], CYLINDER* record);
int translate_cone_torus(const double translation[3], CONE* record);
int translate_cone_torus(const double translation[3], TORUS* record);

// The primitives and cutting surfaces that the operations of a CSG solid
// reference, each once however many operations name it; the sum of their
// results (-1 for a split whose cutting surface is not in the block).
int transform_csol(const Gco_transform transform, const Gco_transform unit_trans, double scale,
                   CSGSOL* solid, GCO_block_struct* block);
// Operation codes 4 and 5 (the two split operations) exchanged, as a mirror
// turns the sides of each cutting surface.
void swap_split_operations(CSGSOL* solid);

// The origin of the sketch plane moved, its two directions turned by the
// linear part (taking on its scale).
int transform_sketch(const Gco_transform transform, SKETCH** sketch);
int rotate_sketch(const Gco_transform m, SKETCH* sketch);
int translate_point_record(const double translation[3], SKETCH* sketch);
// The help point of every geometry entry that has one (use_help 1) moved.
int transform_constraint(const Gco_transform transform, CONSTRAINT** constraint);
int rotate_constraint(const Gco_transform m, CONSTRAINT* constraint);
int translate_constraint(const double translation[3], CONSTRAINT* constraint);

// ---------------------------------------------------------------------------
// Primitive solids.

// A PRIMSOL's placement moved and, when the scale differs from 1 by more
// than 1e-4, its values scaled with their expression texts; under a mirror
// the pairs of values that change sides are exchanged.  Feature primitives
// (types 16 to 30) have only their feature information moved, with a
// warning; 0.  Unsupported types are reported on the error channel; -1.
// The entities the primitive references are not touched here.
int transform_psol(const Gco_transform transform, const Gco_transform unit_trans, double scale,
                   PRIMSOL* solid);
// The lengths of a feature primitive multiplied by the scale with their
// expression texts, as a whole model changes its unit: a hole's diameters
// and depths (not its tip or countersink angle); a slot's widths, depths,
// distance and radius (not its angle); a groove's diameter, width and
// radius; a pocket's diameter, length, width, depth and radii, a boss's
// diameter and height, a pad's length, width, height and radius (none of
// their taper angles); a fillet's radius, the radii of a variable fillet's
// points and its blend tolerance; a chamfer's two offsets (not its angle);
// a shell's two thicknesses and the offsets of its thickness records; a
// guided sweep's two offsets and the origin of its section plane (its third
// value is carried as it is, the plane's axes stay); a
// pattern's radius and two spacings (not its counts or angle).  A draft
// and a user feature have no length; a transform of features keeps its
// matrix, whose order of vectors its producer sets.
// transform_psol leaves every feature primitive's values as they are.
// Other types, and a scale within 1e-4 of 1, are left alone; 0, or -1 for
// a missing record or one of those types without its primitive.
int scale_feature_lengths(double scale, PRIMSOL* solid);
// A feature primitive (types 16 to 30) scaled about the origin without the
// warning of transform_psol: its feature information's location times the
// scale, then scale_feature_lengths.  Other types are left alone; 0, or -1
// as scale_feature_lengths.
int scale_feature_primitive(double scale, PRIMSOL* solid);
// A PRIMSOL that a CSG tree references, in slot `id`, with the curves and
// surfaces it names: values scaled alone, texts and feature information
// kept.  A referenced surface must be a PSURFACE (for an offset also the
// PSURFACE of a FACE) and a referenced solid an FCETSOL, else it is left
// alone and counts -1.  Unsupported types are reported on the error channel; -1.
int transform_csg_primitive(const Gco_transform transform, const Gco_transform unit_trans,
                            double scale, int id, GCO_block_struct* block);

// ---------------------------------------------------------------------------
// Annotations.  Drawing graphics have two coordinates: a point is moved as
// (x, y, 0) and its x and y kept.  Angles follow the points: a turn of the
// drawing plane adds its angle, a mirror of it maps an angle t to a - t.

// The TEXT rule: orient turned by the linear part (taking on the scale), the
// origin shifted so that the text moves by the translation.  -1 for a
// missing record.
int transform_text(const Gco_transform transform, Gco_char_block** text);
// A DIMENSION, or a DIMENSION2 reached by another subsystem's transform
// (its text frames take on the scale; referenced entities stay).
int transform_dimension(const Gco_transform transform, HEntity_definition* slot);
// The DIMENSION2 rule: its texts (frames kept orthonormal), angles,
// graphics, the CONIC, PCURVE and FCETSOL its graphics reference,
// terminator symbols, and the DIMENSION2 its linked semantic data attribute
// names (a chain of links is followed until it comes back, which is
// reported on the warning channel: "Warning - DIM2 [%d] - linked semantic
// data id %d leads back to a dimension being transformed - link not
// followed\n").
int transform_dimension2(const Gco_transform transform, GCO_block_struct* block, int id);
// The X_HATCH rule: its angle, graphics and hatch lines.
int transform_xhatch(const Gco_transform transform, HEntity_definition* slot);

int transform_point_value(const Gco_transform transform, Gco_xy* point);
int transform_line_points(const Gco_transform transform, Gco_xy* start, Gco_xy* end);
// Centre moved, both angles following the turn (exchanged under a mirror)
// and brought by whole turns to a start in [0, 2 pi), radius scaled.
int transform_dim_arc(const Gco_transform transform, Gco_xy* centre, double* start_angle,
                      double* end_angle, double* radius);
// Origin moved in x and y; the angle follows `rotation` (radians, counter-
// clockwise; a - angle under a mirror), less 2 pi when above 2 pi, plus
// 2 pi when below 0.
int transform_text_origin(const Gco_transform transform, double rotation, Gco_xyz* origin,
                          double* angle);
// An angle in degrees that follows the turn, as a line direction in [0,
// 180): reduced modulo 360, then less 180 above 180, and 0 above 179.
int normalise_dim_angle(const Gco_transform transform, double* angle);
// The same for a hatch angle in radians (2 pi, pi, and 179 degrees).
int normalise_hatch_angle(const Gco_transform transform, double* angle);
// An angle in degrees turned as a direction, in [0, 360).
int transform_dim_angle(const Gco_transform transform, double* angle);
// A text frame moved: the model point orient x origin moved, orient turned
// (transform_text_frame keeps the scale in it, transform_dim2_text_frame
// divides it out), the origin given back in the new frame.
int transform_text_frame(const Gco_transform transform, Gco_xyz* origin, double orient[3][3]);
int transform_dim2_text_frame(const Gco_transform transform, Gco_xyz* origin,
                              double orient[3][3], double scale);
// The entity a DIMENSION2 graphic references, when it is of the expected
// type (CONIC, PCURVE, FCETSOL): the conic moved as transform_curve moves
// it; the pcurve's poles and the facetted solid's points moved in x and y
// (the pcurve's origin turned).  Always 0.
int transform_dim_conic(const Gco_transform transform, GCO_block_struct* block, int id);
int transform_dim_pcurve(const Gco_transform transform, GCO_block_struct* block, int id);
int transform_dim_fsol(const Gco_transform transform, GCO_block_struct* block, int id);

// ---------------------------------------------------------------------------
// Named spaces and views.

// offset turned by m's linear part, each row of mapping turned.
int rotate_espace(const Gco_transform m, ESPACE** espace);
// The ESPACE rule: turned by unit_trans, a mirrored mapping made right-
// handed again from its first two rows (its axes), offset and scale scaled,
// offset translated.  -1 for a missing
// record or one whose type code is not 16.
int transform_espace(ESPACE** espace, const Gco_transform transform,
                     const Gco_transform unit_trans, double scale, double det);
// The view's origin turned by the linear part of `transform` and its x and
// y vectors by that of `vectors` (no translation).  0, or -1 for a missing
// record.
int transform_view_3d_points(const Gco_transform transform, const Gco_transform vectors, VIEW_3D* view);
// The VIEW_3D rule: its sizes scaled, origin moved, axes turned; its
// CAMERA_TARGET and CLIP_PLANE_ORG attributes moved, CLIP_PLANE_NORM turned.
int transform_view_3d(const Gco_transform transform, const Gco_transform unit_trans, double scale,
                      GCO_block_struct* block, int id);
