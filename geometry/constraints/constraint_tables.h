#pragma once
// The constraint codes of a face constraint, by this surface's type and
// the partner's, and the small lookups the matchers share.

#include "gco/model/gco_block.h"
#include "geometry/constraints/constraint_records.h"
#include "geometry/solidfix/fix_records.h"

// One qualifying edge of a face as the tables read it.
struct Constraint_edge {
  int position;                  // the edge's position among the face's edges
  const EDGE_CHECK_REC* record;  // its edge record
  int partner;                   // the partner surface
  int partner_type;              // its entity type
  int g;                         // the edge's iso form on this surface
  int f;                         // and on the partner
  double this_value;             // the iso values on the two sides
  double partner_value;
  int d;                         // the iso direction on this surface
};

// The entity type of a slot (dispatch form), -1 for an empty or bad slot.
int surface_entity_type(GCO_block_struct* block, int id);
// The surface of a FACE, -1 when the slot holds none.
int face_surface(GCO_block_struct* block, int face);
// The index of the first face of the list on `surface`, -1 when none is.
int first_face_of_surface(GCO_block_struct* block, const FACE_CHECK_REC* faces, int nfaces, int surface);
// 1 for forms 1, 2, 5 (a constant-u line), 2 for 3, 4, 6, else 0.
int iso_direction(int form);
// The partner's name in the matcher lines: "psurf", "tcyl", "srev",
// "plane", "cylinder", "cone", else "default".
const char* partner_type_name(int type);

// The rows of the four tables: fill the constraint (created with its
// partner, type 0) for a surface of revolution, a tabulated cylinder, a
// plane and a psurface.  The plane's fill returns the value its matcher
// line shows for the partner's form.
void fill_srev_constraint(GCO_block_struct* block, int face, double x, const Constraint_edge& edge,
                          const VERTEX_CHECK_REC* vertices, SURF_CONSTRAINT* c);
void fill_tcyl_constraint(GCO_block_struct* block, int face, double x, const Constraint_edge& edge,
                          const VERTEX_CHECK_REC* vertices, SURF_CONSTRAINT* c);
int fill_plane_constraint(GCO_block_struct* block, int face, double x, const Constraint_edge& edge,
                          const VERTEX_CHECK_REC* vertices, SURF_CONSTRAINT* c);
void fill_psurf_constraint(GCO_block_struct* block, int face, double x, const Constraint_edge& edge,
                           const VERTEX_CHECK_REC* vertices, SURF_CONSTRAINT* c);
