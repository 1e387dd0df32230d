#pragma once
// The fillet groups of the ordering: around a surface of revolution with a
// circular-arc generator, the faces it blends and the fillets of its
// radius; their radii made equal, their order relations, and type 12 and
// 13 constraints joining parallel and perpendicular side faces.

#include <vector>

#include "gco/model/gco_block.h"
#include "geometry/constraints/constraint_records.h"

// The geometry a fillet group changed, kept so that it can be put back:
// each changed radius or profile point with its old value, and the
// surface whose derived data is dropped when it is put back.
struct SREVOLUTION;
struct TCYLINDER;
struct Fillet_changes {
  struct Change {
    double* value;
    double old;
    SREVOLUTION* srev;
    TCYLINDER* tcyl;
  };
  std::vector<Change> changes;
};
// Puts every recorded value back (the latest first) and empties the log.
void restore_fillet_changes(Fillet_changes* changes);

// Runs order_fillet_group for each face of the cluster on a surface of
// revolution with a type 10 or 11 constraint, once per such constraint,
// while the face has nothing before it.  0, or -1 when a run failed.
// `changes` (may be null) collects what the runs changed.
int check_fillet_blocks(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, const int* cluster, int n, double x,
                        Fillet_changes* changes = nullptr);

// The group of the start face: -1 when its surface is no surface of
// revolution, 0 otherwise (nothing done for a generator that is no
// circular arc).
int order_fillet_group(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int face, int n, double x,
                       Fillet_changes* changes = nullptr);

// Parallel side faces of the group touched twice by one group face: the
// later after the earlier, joined by type 12 constraints; then the
// perpendicular pairs.  0, or -1 when a side face's normal cannot be
// formed.
int order_parallel_sides(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, const int* sides, int nsides,
                         const int* group, int ngroup);
// Perpendicular pairs (E, R) reached through a group face: R after E,
// joined by type 13 constraints.  0.
int order_perpendicular_sides(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, const int* group, int ngroup,
                              const int* pairs, int npairs);

// Inserts a face constraint of `type` naming the partner face as the last
// face constraint (the vertex constraints move up), growing the arrays
// when full.  0, or -1 when the room cannot be had.
int insert_face_constraint(SURF_CONSTRAINT_LIST* lists, int face, int partner, int type);
