#pragma once
// Bodies of the kernel: topology made whole from lists, geometry attached
// entity by entity, faces pierced, bodies negated, assemblies, tolerances
// and the enquiries of topology.  Conventions as in kernel_session.h.
//
// A body holds shells, a shell faces, a face its loops, a loop its fins
// (the uses of edges, anticlockwise about the face's normal) or one vertex,
// an edge its vertices (start and end; one for a closed edge; none for a
// ring).  A face takes a surface with a sense (1: the face's normal is the
// surface's, 0: against it), an edge a curve (sense 1 along it, 0
// against), a vertex a point.  Edges and vertices are exact (tolerance
// 1e-7 m) until SETLEN gives them their own.
//
// Choices of this kernel:
// - The topology has no seam edges: a face on a closed surface is bounded
//   by its loops alone (a cylinder's side by its two circles), and a face
//   without loops on a sphere or torus is the whole surface.
// - Edge geometry is a 3D curve (an SP curve on an edge: KERNEL_NOT_OFFERED).
// - A wire body (CRTOBY 15203) keeps the face and loop of its description;
//   they take no geometry.
// - Instances are entities of class 5007.

#include <vector>

// Makes a body from the description: option 15201 (solid), 15202 (sheet)
// or 15203 (wire); an integer list of class codes (5001 to 5006), an
// integer list of the entities' ids (distinct, above 0) and a tag list of
// one integer list of child ids per entity (tag 0 for none): a body's
// shells, a shell's faces, a face's loops, a loop's edges (a negative id
// for a use against the edge) or its one vertex, an edge's vertices (one
// vertex listed twice: a closed edge of that vertex).  An edge of a
// solid or wire is used once each way; an edge of a sheet once each way or
// once (a laminar edge, on the sheet's boundary).  On success *state is 15101, *tags a new tag
// list of the created entities in id order and *failing 0; otherwise
// *state tells what is wrong (kernel_codes.h: a non-manifold vertex among
// the faults) and *failing the id of the entity at fault, and nothing is
// made: the description is refused whole.  Lists of another type or length:
// a failure code.
void CRTOBY(const int* option, const int* classes, const int* ids, const int* children, int* tags, int* state,
            int* failing, int* ifail);
// The same as a routine of the PK form, the description and the entities
// made (in id order) in the caller's vectors rather than in kernel lists:
// 0 with *state and *failing as CRTOBY gives them (*made empty unless
// *state is 15101), or the code of the fault (KERNEL_NULL_ARGUMENT,
// KERNEL_NOT_OFFERED, KERNEL_BAD_VALUE for vectors of other lengths,
// KERNEL_NO_TAGS_LEFT).  Faults set for CRTOBY fire here too.
int kernel_create_body(int option, const std::vector<int>& classes, const std::vector<int>& ids,
                       const std::vector<std::vector<int>>& children, std::vector<int>* made, int* state, int* failing);

// Attaches geometry: a surface to a face (sense 1 along its normal, 0
// against), a curve to an edge (1 along, 0 against), a point to a vertex
// (sense 0 or 1, not used).  KERNEL_HAS_GEOMETRY when the entity has
// geometry (which stays); KERNEL_GEOMETRY_CHECK (999) for a B-curve or
// B-surface that is not G1 at an interior knot (unless interface
// parameter 12 is 1), that is degenerate, or a curve that crosses itself
// (while parameter 10 is not 0).
void ATTGEO(const int* entity, const int* geometry, const int* sense, int* ifail);
// Detaches the geometry of a face, edge or vertex (it stays, free).
void DETGEO(const int* entity, int* ifail);

// Removes a face from its body with its loops and fins; its edges and
// vertices stay.  A solid becomes a sheet.  KERNEL_LAST_FACE for the last
// face of its shell.
void PIERCE(const int* face, int* ifail);

// A sheet body of one face on a bounded surface: a B-surface open in both
// directions gets one loop of its four boundary curves (B-curves) and four
// vertices, a sphere or torus no loop.  n_options must be 0 (options is
// not read); *state is 15101.  KERNEL_UNBOUNDED for a plane, cylinder or
// cone, KERNEL_NOT_OFFERED for other surfaces and B-surfaces closed or
// collapsed at a side.  Of a curve: a wire body of one edge on it, over its
// range or an interval (kernel_primitives.h, kernel_wire_from_curve).
void CRBYGE(const int* surface, const int* n_options, const int* options, int* state, int* body, int* ifail);

// Negates a body: every face turns (its sense flips, its loops run the
// other way).
void NEGENT(const int* body, int* ifail);

// An empty assembly of the class (5051 only).
void CREASS(const int* assembly_class, int* assembly, int* ifail);
// An instance of a body or assembly in an assembly, with a transform (0:
// none); instance type 5071 only.  KERNEL_CYCLE when the assembly would
// hold itself.
void CREINS(const int* assembly, const int* part, const int* transform, const int* instance_type, int* instance,
            int* ifail);

// Sets the tolerance of an edge or vertex; *replacing receives a new tag
// list of the entities that replace it (here the entity itself).  Refused,
// nothing changed: KERNEL_TOLERANCE_TOO_SMALL below the resolution (1e-8
// m); KERNEL_TOLERANCE_TOO_LARGE when an edge would be shorter than twice
// its tolerance or a vertex's sphere would hold another vertex of its
// edges.
void SETLEN(const int* entity, const double* tolerance, int* replacing, int* ifail);
// The tolerance of an edge or vertex (1e-7 m when exact).
void OUTLEN(const int* entity, double* tolerance, int* ifail);

// The types of an entity, at most max_types of them: its family
// (KERNEL_FAMILY_...), its class and, for a curve or surface, its kind.
void ENENTY(const int* entity, const int* max_types, int* n_types, int* types, int* ifail);
// The type of a body (KERNEL_BODY_...).
void ENBYTY(const int* body, int* body_type, int* ifail);
// The same as a routine of the PK form: 0 and the type (KERNEL_BODY_SOLID
// 5601, _SHEET 5602, _MINIMUM 5603, _WIRE 5604), or the code of the fault
// (KERNEL_NULL_ARGUMENT, a tag that is no body).
int PK_BODY_ask_type(int body, int* body_type);
// The constituents of an entity of the class (5001 to 5006, 5010 fins,
// 2001 points, 2002 curves, 2003 surfaces): a new tag list of them, each
// once, in the order of the topology (an edge's vertices start first, its
// fins the one along it first), and their count.  Classes above the
// entity give the entities it belongs to; an assembly gives the bodies of
// its instances, or with class 5007 its own instances; an instance gives
// with class 5006 the bodies of its part (the body itself, or the bodies
// of an assembly's instances) and with class 2004 its transform (none
// when it has none); a tag list with class 5006 the bodies it holds (in
// its order, each once).
void IDCOEN(const int* entity, const int* entity_class, int* list, int* count, int* ifail);
// The same constituents into `found` without a list to read and delete:
// 0, or IDCOEN's failure code (`found` empty).  The tag the list would
// have taken is used up, so that the tags given after are those IDCOEN,
// GTTGLI and DELENT of its list leave (lists change no stamp).
int kernel_constituents(int entity, int entity_class, std::vector<int>& found);
// The most fins any edge of a body has (0 for a body without edges), in
// one walk of its topology: what IDCOEN of the body's edges and then of
// each edge's fins would tell, no list made and no tag used.  0, or
// IDCOEN's failure code (KERNEL_WRONG_CLASS for an entity not a body).
int kernel_body_most_fins(int body, int* most);
// The numbers of faces, edges and vertices of a body, in one walk of its
// topology: the lengths of IDCOEN's lists of them, no list made and no tag
// used; with most_fins (when given), what kernel_body_most_fins tells, from
// the same walk.  0, or IDCOEN's failure code (KERNEL_WRONG_CLASS for an
// entity not a body).
int kernel_body_cell_counts(int body, int* faces, int* edges, int* vertices, int* most_fins = nullptr);
// The curve of an edge or fin (KERNEL_NO_GEOMETRY when none).
void IDCOFE(const int* entity, int* curve, int* ifail);
// The surface of a face and its sense (KERNEL_NO_GEOMETRY when none).
void IDSOFF(const int* face, int* surface, int* sense, int* ifail);
// The point of a vertex (KERNEL_NO_GEOMETRY when none).
void IDPOFV(const int* vertex, int* point, int* ifail);
// The piece of the curve an edge or fin runs along: which must be 1, curve
// the entity's curve; its kind, its ends in the curve's direction (points
// and parameters) and the sense (1 when the entity runs along the curve).
void OUGEEF(const int* entity, const int* which, const int* curve, int* kind, double start[3], double* t_start,
            double end[3], double* t_end, int* sense, int* ifail);
