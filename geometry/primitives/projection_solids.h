#pragma once
// The projection primitive (PRIMSOL type 13) as closed B-rep: the solid
// between a face of the model and its image, projected along the
// primitive's vector onto its plane, with one side face for every edge of
// the face that does not already lie in the plane.  The slot layout is that
// of projection_faces.h: 3 i + 3 e + 4 d + 5 slots for i face vertices, e of
// them off the plane, and d side faces.  Every slot has a header after the
// primitive's (layer, realm, status, visible), usage 'g', ids 0 and no
// relations or attributes; slot 0, the BREPSOL, has the primitive's he_id
// and usage 'n'.

struct GCO_block_struct;
struct HEntity_definition;
struct PCURVE;

// Components of the vector below the tolerance in magnitude become 0 (-1
// with the vector unchanged when all three are); a vector whose length then
// differs from 1 by less than the tolerance is made unit, one of another
// length keeps it.  0 or -1.
int snap_unit_vector(double vector[3], double tolerance);

// `flag` 1 when one point of the STRING or one pole of the PCURVE (origin
// added) in `curve` lies farther than the tolerance from the plane through
// `origin`, measured as (P - origin) . normal; else 0.  Another curve type
// leaves 0 after "Unsupported face edge curve for project" and "- type
// %d\n" on the error channel.
void edge_curve_off_plane(const HEntity_definition* curve, const double origin[3],
                          const double normal[3], double tolerance, int* flag);

// The B-rep of the projection PRIMSOL in `primitive`, its face read from
// `block`, into the empty `out`: the face projected by
// project_face_to_brep; a projected PSURFACE is refused with "Project
// primitive - surface not yet supported\n", any other entity with "Project
// primitive - unsupported projection entity type %d\n".  0, or -1 with
// `out` freed and empty.
int project_primitive_to_brep(const HEntity_definition* primitive, GCO_block_struct* block,
                              GCO_block_struct* out);

// The projection of the FACE of the primitive's record.  Before it the
// record's vector and plane axes are cleaned (snap_unit_vector at 1e-4 mm),
// re-entrant end poles of the face's psurface rows and columns and of its
// pcurve edges are mirrored back (within 0.05 mm; beyond, a warning names
// the pole), straight boundary pole rows and edge curves are put exactly on
// their lines and trimmed edge curves are cut to their range; these
// changes stay in `block`.  -1 after "Projection vector and plane are
// parallel\n" (|n . v| below 0.01), "Projection direction altered sides -
// invalid projection\n" (vertices on both sides of the plane) or the
// messages of the face builders.
int project_face_to_brep(const HEntity_definition* primitive, GCO_block_struct* block,
                         GCO_block_struct* out);
