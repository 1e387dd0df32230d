// UNTIL operations of CSG solids rewritten as holes, extrusions or plain
// booleans.
#include "geometry/primitives/csg_untils.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "geometry/convert/cylinder_prism.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/utilities.h"

namespace {

// Walks the operation list of a CSG solid and replaces operations that limit a cylinder or prism
// by simpler ones. An operation is a code with two operands: a positive operand is a slot id, and
// a negative one, -(n + 1), is the result of operation n counted from 0. convert_csg_untils finds
// the consumer of an UNTIL, studies the primitive's limits, changes the primitive in place, points
// the consumer at it and closes the gap in the list. The consumer has to be rewritten before
// remove_operation runs, because its index is stale afterwards. search_csg_untils applies this to
// the solids of a block.
constexpr int kSubtract = 3;
constexpr int kUntil = 20;
constexpr int kHoleFeature = 100;

// Null for an id out of range, an empty slot or another entity type. The casts of slot entities in
// the functions below rely on this type check.
const HEntity_definition* slot_of(const GCO_block_struct* block, int id, int type) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || slot.header->entity_type != type || !slot.entity) return nullptr;
  return &slot;
}

// The plane a limit stands for: a PLANE, or the PLANE a FACE lies on.
const PLANE* limit_plane(const GCO_block_struct* block, int id) {
  if (const HEntity_definition* s = slot_of(block, id, GCO_PLANE)) return static_cast<const PLANE*>(s->entity);
  if (const HEntity_definition* s = slot_of(block, id, GCO_FACE)) {
    // A FACE on a surface of another type gives null here, although it still counts as a limit.
    const HEntity_definition* surface = slot_of(block, static_cast<const FACE*>(s->entity)->surfid, GCO_PLANE);
    if (surface) return static_cast<const PLANE*>(surface->entity);
  }
  return nullptr;
}

// The feature information of a cylinder or prism.
FEATURE_INFO* limits_of(PRIMSOL* psol) {
  if (!psol->primitive) return nullptr;
  // prim_type alone decides the cast, so it must change together with the primitive pointer, as it
  // does in make_hole.
  if (psol->prim_type == PSOL_CYLINDER) return static_cast<PROT*>(psol->primitive)->finfo;
  if (psol->prim_type == PSOL_PRISM) return static_cast<PLSWP*>(psol->primitive)->finfo;
  return nullptr;
}

// A summary of a primitive's limits. count takes in ids that resolve to nothing, and face is set
// by a FACE on a curved surface too. A PLANE, a FACE on a plane and a FACE on a cylinder give
// count 3, planes 2 and face true.
struct Limit_kinds {
  int count = 0;
  int planes = 0;
  bool face = false;
};

Limit_kinds limit_kinds(const GCO_block_struct* block, const FEATURE_INFO* info) {
  Limit_kinds k;
  if (!info || !info->face_ids) return k;
  k.count = info->nfaces;
  for (int l = 0; l < info->nfaces; ++l) {
    const int id = info->face_ids[l];
    if (limit_plane(block, id)) ++k.planes;
    if (slot_of(block, id, GCO_FACE)) k.face = true;
  }
  return k;
}

// 0, or the end of the cylinder's axis nearer the plane (1 the first
// point, 2 the second; 1 when both are as near) when the plane is square
// to the axis.
int square_plane_note(const PROT* cylinder, const PLANE* plane) {
  double n[3], axis[3];
  vec_sub(cylinder->axis, cylinder->origin, axis);
  if (cross_product_tol(plane->uvec, plane->vvec, n, 1e-12) != 0 || normalise_vector(axis) != 0) return 0;
  // The absolute value accepts a normal pointing either way along the axis. The band around 1
  // allows a tilt of about 0.08 degrees.
  const double c = std::fabs(vector_dot(n, axis));
  if (c < 0.999999 || c > 1.000001) return 0;
  double a[3], b[3];
  vec_sub(cylinder->origin, plane->org, a);
  vec_sub(cylinder->axis, plane->org, b);
  // Compares the distances of the two axis ends from the plane. With ends at z = 0 and z = 10 and
  // a plane at z = 8 the distances are 8 and 2, so the note is 2.
  return std::fabs(vector_dot(a, n)) <= std::fabs(vector_dot(b, n)) ? 1 : 2;
}

// Removes operation k: its result read as `replacement` wherever a later
// operation uses it, later references to later operations one lower.
void remove_operation(CSGSOL* csg, int k, int replacement) {
  // References are negative and count from 1, so a later operation has a lower number. Removing k
  // = 1 gives ref -2: -2 becomes the replacement, -3 becomes -2, and -1 and positive slot ids
  // stay.
  const int ref = -(k + 1);
  for (int m = k + 1; m < csg->noper; ++m)
    for (int o = 1; o <= 2; ++o) {
      int& v = csg->oper[m][o];
      if (v == ref)
        v = replacement;
      else if (v < ref)
        ++v;
    }
  // Operands are renumbered before the rows move up, while the row indices still match the old
  // numbering. The status array is optional and moves in step.
  for (int m = k; m + 1 < csg->noper; ++m) {
    for (int o = 0; o < 3; ++o) csg->oper[m][o] = csg->oper[m + 1][o];
    if (csg->oper_status) csg->oper_status[m] = csg->oper_status[m + 1];
  }
  --csg->noper;
}

// The cylinder g as a HOLE from the axis end `note` names towards the
// other: false (g unchanged) when the record cannot be made.
bool make_hole(PRIMSOL* psol, int note, int through) {
  PROT* cylinder = static_cast<PROT*>(psol->primitive);
  const double* from = note == 1 ? cylinder->origin : cylinder->axis;
  const double* to = note == 1 ? cylinder->axis : cylinder->origin;
  double direction[3];
  vec_sub(to, from, direction);
  normalise_vector(direction);
  const double zero[3] = {0, 0, 0};
  // Stands in for a missing limit record so that the fields can be read through f in either case.
  const FEATURE_INFO empty{};
  const FEATURE_INFO* f = cylinder->finfo ? cylinder->finfo : &empty;
  FEATURE_INFO* info = create_feature_info(GCO_PSOL_MODE, f->flag, f->nedges, f->edge_ids, f->nfaces, f->face_ids,
                                           f->face_data, from, direction, zero, f->nextra1, f->extra1, f->nextra2,
                                           f->extra2);
  if (!info) return false;
  char diameter[64], depth[64];
  // value2 is a radius, so 2.5 gives the diameter 5. The text keeps six significant digits, while
  // the number passed beside it keeps full precision.
  std::snprintf(diameter, sizeof diameter, "%g", 2 * cylinder->value2);
  std::snprintf(depth, sizeof depth, "%g", cylinder->value3);
  PHOLE* hole = create_phole(GCO_PSOL_MODE, info, 1, 2 * cylinder->value2, diameter, cylinder->value3, depth, 0.0,
                             "0", through, 0.0, "0", 0.0, "0", 0.0, "0", 0.0, "0");
  free_feature_info(&info);
  if (!hole) return false;
  // The cylinder is replaced only once both records exist, so an earlier return leaves it intact.
  // It is freed last because f, from and to point into it.
  psol->prim_type = PSOL_HOLE;
  psol->primitive = hole;
  free_prot(&cylinder);
  return true;
}

}  // namespace

int convert_csg_untils(GCO_block_struct* block, int csg_id, int debug) {
  const bool trace = debug == 1;
  if (trace) {
    log_debug("<FEAT> : Begin CSG search for UNTILs\n");
    log_time_stamp();
  }
  const HEntity_definition* csg_slot = slot_of(block, csg_id, GCO_CSGSOL);
  if (!csg_slot) return 0;
  CSGSOL* csg = static_cast<CSGSOL*>(csg_slot->entity);
  if (csg->noper < 1 || !csg->oper) return 0;

  const int wanted = 2 * csg->noper;
  // Storage is made before the walk changes anything, so a failure here leaves the operations as
  // they were. With 3 operations, 10 slots allocated and 8 used, 6 are wanted, 2 are free and the
  // block grows by 4.
  if (block->n_alloc - block->num_ents < wanted) {
    const int rc = increase_gco_block(block, wanted - (block->n_alloc - block->num_ents));
    if (rc != 0 || block->n_alloc - block->num_ents < wanted) {
      log_error(own_text, "ERROR : unable to extend storage - no memory\n");
      return rc != 0 ? rc : -1;
    }
  }

  const int count_before = csg->noper;
  int result = 0;
  int i = 0;
  // Each pass either advances i or shortens the list, so the walk ends. The last operation is left
  // out because nothing after it could use its result.
  while (i < csg->noper - 1) {
    const int* op = csg->oper[i];
    // A first operand of 0 or less is no primitive's slot id, so such an UNTIL stays as it is.
    if (op[0] != kUntil || op[1] <= 0) {
      ++i;
      continue;
    }
    const int g = op[1];
    const int ref = -(i + 1);
    int consumer = -1, which = 0;
    for (int k = i + 1; k < csg->noper && consumer < 0; ++k) {
      // Operand 2 is tested first, so an operation that uses the result twice counts as using it
      // as operand 2.
      if (csg->oper[k][2] == ref)
        consumer = k, which = 2;
      else if (csg->oper[k][1] == ref)
        consumer = k, which = 1;
    }
    if (consumer < 0 || csg->oper[consumer][0] == -1) break;
    const HEntity_definition* g_slot = slot_of(block, g, GCO_PRIMSOL);
    PRIMSOL* psol = g_slot ? static_cast<PRIMSOL*>(g_slot->entity) : nullptr;
    if (!psol) {
      ++i;
      continue;
    }

    FEATURE_INFO* info = limits_of(psol);
    Limit_kinds kinds = limit_kinds(block, info);
    if (psol->prim_type == PSOL_CYLINDER && kinds.count > 0) {
      if (trace) log_debug("<FEAT> : Until Cylinder found\n");
      const PROT* cylinder = static_cast<const PROT*>(psol->primitive);
      int notes[2] = {0, 0}, positions[2] = {-1, -1}, noted = 0;
      // The axis test needs at least one FACE among the limits and one or two planes. Otherwise
      // the notes stay 0 and the cylinder goes on to the prism conversion.
      if (kinds.planes >= 1 && kinds.planes <= 2 && kinds.face) {
        for (int l = 0; l < info->nfaces && noted < 2; ++l) {
          const PLANE* plane = limit_plane(block, info->face_ids[l]);
          if (!plane) continue;
          notes[noted] = square_plane_note(cylinder, plane);
          positions[noted++] = l;
        }
        // The hole starts from the first noted plane, so a square plane in second place is moved
        // to the front. Its face_data entry moves with it to keep the pairs together.
        if (noted == 2 && notes[0] == 0 && notes[1] > 0) {
          swap_ints(info->face_ids[positions[0]], info->face_ids[positions[1]]);
          if (info->face_data) swap_ints(info->face_data[positions[0]], info->face_data[positions[1]]);
          notes[0] = notes[1];
          notes[1] = 0;
        }
      }
      // Only a subtraction of the UNTIL's result is a hole.
      const bool subtracted = csg->oper[consumer][0] == kSubtract && which == 2;
      if (notes[0] > 0 && subtracted) {
        // Two square planes make a through hole, one a hole that is not through. On failure the
        // UNTIL keeps its cylinder and the walk goes on, with only the first failure kept as the
        // result.
        if (!make_hole(psol, notes[0], notes[1] > 0 ? 1 : 0)) {
          if (result == 0) result = -1;
          ++i;
          continue;
        }
        if (trace) log_debug("<FEAT> : Until changed - new HOLE %d \n", g);
        // Operations (20, 5, 7) and (3, 4, -1) end as the single operation (100, 4, 5): the
        // consumer takes the new code and slot 5, then the UNTIL is removed.
        csg->oper[consumer][0] = kHoleFeature;
        csg->oper[consumer][2] = g;
        remove_operation(csg, i, g);
        // i stays, because the next operation has moved into this place.
        continue;
      }
      if (trace) log_debug("<FEAT> : Changing CYLINDER to EXTRUDE to allow trimming\n");
      const int rc = cylinder_to_prism(block, g);
      if (rc != 0 && result == 0) result = rc;
      // The conversion replaces the primitive behind psol, so the limits are read again before the
      // prism test below. After a failed conversion that test does not match and the UNTIL stays.
      info = limits_of(psol);
      kinds = limit_kinds(block, info);
    }
    // Takes in prisms just made from cylinders as well as those that were prisms already. A prism
    // limited by PLANE entities alone keeps its UNTIL.
    if (psol->prim_type == PSOL_PRISM && kinds.face) {
      if (trace) log_debug("<FEAT> : Until Prism found - changing \n");
      csg->oper[consumer][which] = g;
      const int other = csg->oper[consumer][which == 1 ? 2 : 1];
      if (trace) {
        log_debug("<FEAT> : Until changed - operation %d removed\n", i + 1);
        log_debug("<FEAT> : Operation %d changed to boolean %d and %d\n", consumer + 1, other, g);
      }
      remove_operation(csg, i, g);
      continue;
    }
    ++i;
  }
  if (trace && csg->noper != count_before) log_debug("<FEAT> : CSG change completed\n");
  return result;
}

int search_csg_untils(GCO_block_struct* block, int debug) {
  const bool trace = debug == 1;
  int result = 0;
  for (int id = 0; block && block->gco_data && id < block->num_ents; ++id) {
    // The slot is looked up afresh on each pass and not used after the conversion, which may grow
    // the block.
    const HEntity_definition& slot = block->gco_data[id];
    if (slot.he_id < 0 || !slot_of(block, id, GCO_CSGSOL)) continue;
    if (trace) log_debug("<FEAT> : CSG found - checking for untils\n");
    const int rc = convert_csg_untils(block, id, debug);
    if (rc != 0 && result == 0) result = rc;
  }
  if (trace) {
    log_debug("<FEAT> : After CSG search for UNTILS\n");
    log_time_stamp();
  }
  return result;
}
