#pragma once
// Regions, shell signs, mass properties of topology, ranges between
// topologies and temporary points and their minimum bodies.  Conventions as
// in kernel_session.h; arrays given back are handed out by the kernel, for
// PK_MEMORY_free.
//
// Regions are derived from a body's shells (the kernel keeps no regions of
// its own): PK_BODY_ask_regions gives the same tags again while the body's
// shells stay the same, new ones once they change (a tag of a region that
// went with such a change, or with its body, is KERNEL_UNKNOWN_TAG).  The
// regions of a body, in order:
//   the infinite void      not solid; for a solid body its outer shells,
//                          for other bodies every shell
//   per outer shell        solid; that shell and the void shells inside it
//                          (a solid body only)
//   per void shell         not solid; that shell (a solid body only)
// A shell of a solid body is outer when it encloses a positive volume
// (its faces point away from the material), void otherwise.

// The regions of a solid, sheet, wire or minimum body.
int PK_BODY_ask_regions(int body, int* n_regions, int** regions);
// Whether a region is solid.
int PK_REGION_is_solid(int region, bool* is_solid);
// The shells of a region, outer ones first.
int PK_REGION_ask_shells(int region, int* n_shells, int** shells);
// The sign of a shell: KERNEL_SHELL_OUTER or KERNEL_SHELL_VOID for the
// shells of a solid body, KERNEL_SHELL_OPEN for those of others.
int PK_SHELL_find_sign(int shell, int* sign);

// The options of PK_TOPOL_eval_mass_props, filled field by field by the
// caller (values as the kernel_codes.h tokens say).
struct Kernel_mass_options {
  int version = 0;     // KERNEL_MASS_OPTIONS_VERSION
  int mass = 0;        // KERNEL_MASS_AREA_VOLUME, _WITH_CENTRE or _WITH_INERTIA
  int periphery = 0;   // KERNEL_MASS_PERIPHERY_YES or _NO
  int together = 0;    // KERNEL_MASS_TOGETHER
  bool bounded = false;   // a bound on the error: not offered (false)
  double bound = 0;       // not read
  int warnings = 0;    // KERNEL_MASS_REPORT_NONE
  int errors = 0;      // KERNEL_MASS_REPORT_NONE
};
constexpr int KERNEL_MASS_OPTIONS_VERSION = 3;

// The mass properties of n_topols bodies or regions together (all of one
// kind: solid bodies and the solid regions of solid bodies, or sheet
// bodies; KERNEL_MIXED_KINDS otherwise; the infinite void and other void
// regions, wire and minimum bodies: KERNEL_NOT_OFFERED) at unit density,
// with the accuracy of MASSPR: *amount the volume of solids or the area of
// sheets, *mass the same, *periphery the area (with KERNEL_MASS_PERIPHERY_YES,
// else 0), centre the centre of the amount (with _WITH_CENTRE or
// _WITH_INERTIA, else zeros) and inertia the tensor about it as MASSPR gives
// it (with _WITH_INERTIA, else zeros).  A region's amount is that of its
// outer shell less its voids.  Options of another version or value:
// KERNEL_ARRAY_SIZE or KERNEL_NOT_OFFERED.
int PK_TOPOL_eval_mass_props(int n_topols, const int* topols, double accuracy, const Kernel_mass_options* options,
                             double* amount, double* mass, double centre[3], double inertia[9], double* periphery);

// The nearest points of two topologies (bodies, faces, edges or vertices
// of solid, sheet, wire or minimum bodies with their geometry): the
// distance and, for each end, the entity it lies on (the face, edge or
// vertex), the point and its parameters there (a face's (u, v) on its
// surface, an edge's t on its curve in parameters[0]; zeros on a vertex).
struct Kernel_range_end {
  int entity = 0;
  double point[3] = {0, 0, 0};
  double parameters[2] = {0, 0};
};
struct Kernel_range_result {
  double distance = 0;
  Kernel_range_end end[2];
};
int PK_TOPOL_range(int first, int second, Kernel_range_result* result);
// The range from a point (kernel units) to a body, face, edge or vertex:
// *distance and the end on the topology, as PK_TOPOL_range gives them for
// the point's minimum body, without making one; repeated ranges to the
// cells of one unchanged body share its conversion.
int kernel_point_range(int topology, const double point[3], double* distance, Kernel_range_end* on);

// A free point.
int PK_POINT_create(const double coords[3], int* point);
// A minimum body whose one vertex is at a free point (KERNEL_IN_USE for a
// point of a vertex or body already).
int PK_POINT_make_minimum_body(int point, int* body);
// Deletes the entities as DELENT does, in one call: bodies first, then the
// others; an entity that went with one deleted before it in the same call
// (the point of a minimum body) is passed over.  The first failure stops
// the call and is its code (the entities deleted before it stay deleted).
int PK_ENTITY_delete(int n_entities, const int* entities);
