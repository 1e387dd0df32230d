#pragma once
// The solution order of a constraint cluster: the before/after relation
// between its faces (kept acyclic), the deletion of face constraints that
// cannot be ordered, the placement of the faces in an order every face
// follows its before list in, and the surface queries the ordering rules
// share.

#include "gco/model/gco_block.h"
#include "geometry/constraints/constraint_records.h"
#include "geometry/solidfix/fix_records.h"

struct CONIC;
struct SREVOLUTION;
struct STRING;
struct TCYLINDER;

// True when x equals y or precedes it through the before lists.  Each face
// is visited once per question.
bool order_precedes(const SURF_CONSTRAINT_LIST* lists, int x, int y);

// Records `later` after `earlier` (earlier into later's before list, later
// into earlier's after list).  -1 with nothing changed when later precedes
// (or is) earlier, or when either list is full ("Order list of surface %d
// is full\n" on the error channel); 0 when recorded.
int append_order_relation(SURF_CONSTRAINT_LIST* lists, int earlier, int later);
// As append_order_relation, refusing also a relation already recorded
// (earlier already in later's before list).
int record_order_relation(SURF_CONSTRAINT_LIST* lists, int earlier, int later);

// True when `face` stands among the first `count` entries of `list`.
bool in_face_list(const int* list, int count, int face);
// The number of times `face` stands in the list.
int face_list_count(const int* list, int count, int face);
// True when the face is in one of the record's two order lists.
bool in_order_lists(const SURF_CONSTRAINT_LIST& record, int face);

// Deletes, in every face of the cluster, each face constraint that is no
// vertex constraint and whose partner is in neither order list, moving the
// later constraints down (debug lines on the info channel).
void delete_unordered_constraints(SURF_CONSTRAINT_LIST* lists, const int* cluster, int n);

// 0 when every face of the face's before list is among the first `placed`
// entries of the order, else -1.
int predecessors_placed(const SURF_CONSTRAINT_LIST* lists, int face, const int* order, int placed);

// After `face` was placed: its type 1 to 3 partners in the cluster, not yet
// placed and with their predecessors placed, follow it in the order.
void place_coupled_faces(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int face, const int* cluster,
                         char* placed_flags, int n, int* order, int* placed);

// Moves the faces on psurfaces behind the others, each group keeping its
// order.
void place_psurfaces_last(GCO_block_struct* block, const SURF_CONSTRAINT_LIST* lists, int* order, int n);

// "Solution order -\n" and the order, ten entries a line, on the debug
// channel.
void print_solution_order(const int* order, int n);

// Surface queries of the ordering rules: the surface type of a face's
// record, a swept surface's generator type (0 for none) and its conic (null
// when it is no conic), a conic that is a circular arc.
int record_surface_type(GCO_block_struct* block, const SURF_CONSTRAINT_LIST* lists, int face);
int srev_generator_kind(const SREVOLUTION* s);
int tcyl_generator_kind(const TCYLINDER* t);
CONIC* srev_conic(SREVOLUTION* s);
CONIC* tcyl_conic(TCYLINDER* t);
bool is_arc(const CONIC* c);
// The generator kind of the surface of a gco id: GCO_CONIC, GCO_STRING ...
// for a surface of revolution (srev) or a tabulated cylinder (tcyl), 0
// when the surface is not of that type.
int srev_kind_of(GCO_block_struct* block, int surface);
int tcyl_kind_of(GCO_block_struct* block, int surface);
// The arc generator of a surface of revolution or tabulated cylinder, null
// when it has none.
CONIC* srev_arc_of(GCO_block_struct* block, int surface);
CONIC* tcyl_arc_of(GCO_block_struct* block, int surface);
