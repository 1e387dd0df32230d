// Trimmed faces of the NX writer (see faces_ug.h).
#include "nx/writer/geometry/faces_ug.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/convert/swept_to_psurface.h"
#include "model_ops/face_reversal.h"
#include "nx/writer/geometry/curves.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/geometry/surfaces_ug.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_objects.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The trimming curves of one attempt: per loop its count and type, per
// curve its tag and direction.
struct Trim_loops {
  // counts splits the flat curves list into loops: counts {4, 1} means curves 0 to 3 form the
  // first loop and curve 4 the second. curves and directions run in parallel and have to grow
  // together, because uf5409 receives the bare arrays without their lengths.
  std::vector<int> counts, types;
  std::vector<tag_t> curves;
  std::vector<int> directions;
};

HEntity_definition* slot_of(GCO_block_struct* block, int id, int type) {
  // Slot 0 is refused, so ids start at 1 here. The dispatch type is compared rather than the raw
  // header type, and a non-null result always has both a header and an entity that callers may
  // cast.
  if (id < 1 || id >= block->num_ents) return nullptr;
  HEntity_definition* slot = &block->gco_data[id];
  if (!slot->header || !slot->entity || gco_dispatch_type(slot->header->entity_type) != type) return nullptr;
  return slot;
}

HEntity_definition* any_slot(GCO_block_struct* block, int id) {
  // A header is enough here; callers that need the record have to test entity themselves, as
  // create_ug_face does for the base surface.
  if (id < 1 || id >= block->num_ents || !block->gco_data[id].header) return nullptr;
  return &block->gco_data[id];
}

int he_id_of(GCO_block_struct* block, int id) {
  // Used for messages, so an id out of range gives -1 instead of failing.
  return id >= 0 && id < block->num_ents ? block->gco_data[id].he_id : -1;
}

// The logged deletion for a trim that held; drop_objects is the silent one for failed attempts.
void delete_curves(const std::vector<tag_t>& curves) {
  for (tag_t curve : curves) {
    if (curve == NULL_TAG) continue;
    log_write("Delete curve UG id %d ident ENT%d\n", static_cast<int>(curve), static_cast<int>(curve));
    UF_OBJ_delete_object(curve);
  }
}

// NULL_TAG entries are expected: a curve that could not be written leaves one in the list, and the
// sheet is passed as NULL_TAG when the caller keeps its ownership.
void drop_objects(const std::vector<tag_t>& curves, tag_t sheet) {
  for (tag_t curve : curves)
    if (curve != NULL_TAG) UF_OBJ_delete_object(curve);
  if (sheet != NULL_TAG) UF_OBJ_delete_object(sheet);
}

// uf5409 on the sheet with the loops: the trim status (a failing call's
// own status when it sets none).
int trim_sheet(tag_t* sheet, const Trim_loops& loops, int n_loops) {
  // The tolerance is scaled to model units: with units 25.4 it is about 0.0000394.
  // log_trim_refusal prints the same expression, so the two have to change together.
  const double tolerance = 0.001 / run_settings.units;
  const int trim_flag = 1;
  int status = 0;
  const int called = uf5409(sheet, &tolerance, &trim_flag, &n_loops, loops.counts.data(), loops.types.data(),
                            loops.curves.data(), loops.directions.data(), &status);
  // The trim's own status wins. The call's return value counts only when status stayed 0, so a
  // result of 0 means that both were 0.
  return status != 0 ? status : called;
}

// The messages of the trim statuses 1 to 8 (error channel): true when the
// status was one of them.
bool log_trim_refusal(int status, tag_t sheet, int surface_he_id) {
  // Statuses outside 1 to 8 are left to the callers, which treat 9 as the cue for the second
  // attempt or as a plain failure.
  switch (status) {
    case 1:
      log_error("Invalid surface entity eid %d %s %d\n", static_cast<int>(sheet), entity_id_label, surface_he_id);
      return true;
    case 2: log_error("Invalid tolerance %f\n", 0.001 / run_settings.units); return true;
    case 3: log_error("Invalid trim flag\n"); return true;
    case 4: log_error("Invalid count of loops\n"); return true;
    case 5: log_error("Invalid count of edges in a loop\n"); return true;
    case 6: log_error("Invalid loop type\n"); return true;
    case 7: log_error("Invalid edge curve entity\n"); return true;
    case 8: log_error("Invalid edge curve direction\n"); return true;
    default: return false;
  }
}

// A trim that holds (status 0 or 13), its curves deleted: status 0 with
// its lines (the sheet's line `with_sheet`), status 13 with the warning
// lines and the run's error status set.
void accept_trim(int status, tag_t sheet, const std::vector<tag_t>& curves, bool with_sheet) {
  // The callers admit just 0 and 13, so the else branch stands for 13. There the sheet's line is
  // written whatever with_sheet says.
  if (status == 0) {
    if (with_sheet) log_write("trimmed surface %d\n", static_cast<int>(sheet));
    log_write("Successful trim - delete curves used to trim the surface\n");
  } else {
    log_warning("trimmed surface %d\n", static_cast<int>(sheet));
    log_warning("Successful trim but not all curves lay on the surface - warning only\n");
    log_warning("                   delete curves used to trim the surface\n");
    run_error_flag = 1;
  }
  // The sheet no longer needs its trimming curves in either case, so they go even after the
  // warning.
  delete_curves(curves);
}

// Converts an SREVOLUTION or TCYLINDER base surface to a PSURFACE in its
// slot; a failure marks the slot with he_id -1 and keeps the record.
void convert_base_surface(GCO_block_struct* block, int surface_id) {
  HEntity_definition& slot = block->gco_data[surface_id];
  const int type = gco_dispatch_type(slot.header->entity_type);
  // Scaled to model units like the trim tolerance, but ten times tighter.
  const double tolerance = 1e-4 / run_settings.units;
  PSURFACE* psurface = nullptr;
  if (type == GCO_SREVOLUTION) {
    // Both a zero result and a record are required before the old surface is freed, so a failed
    // conversion leaves the slot's entity intact.
    if (srevolution_to_psurface_tol(static_cast<SREVOLUTION*>(slot.entity), tolerance, &psurface) == 0 && psurface) {
      SREVOLUTION* old = static_cast<SREVOLUTION*>(slot.entity);
      free_srevolution(&old);
      slot.entity = psurface;
      // The header type has to change together with the entity, because later code casts the
      // entity by that type.
      slot.header->entity_type = GCO_PSURFACE;
      log_write("*** srevolution converted to psurface\n");
    } else {
      log_error("srev conversion error - %s %d\n", entity_id_label, slot.he_id);
      // Messages written after this point print -1 for the surface, since they read he_id from the
      // slot again.
      slot.he_id = -1;
    }
  } else if (type == GCO_TCYLINDER) {
    if (tcylinder_to_psurface_tol(static_cast<TCYLINDER*>(slot.entity), tolerance, &psurface) == 0 && psurface) {
      TCYLINDER* old = static_cast<TCYLINDER*>(slot.entity);
      free_tcylinder(&old);
      slot.entity = psurface;
      slot.header->entity_type = GCO_PSURFACE;
      log_write("*** tcylinder converted to psurface\n");
    } else {
      log_error("tcyl conversion error - %s %d\n", entity_id_label, slot.he_id);
      slot.he_id = -1;
    }
  }
}

// The length of the face's flat per-use arrays: loops of 4 and 2 edges give 6 uses, with the
// second loop starting at index 4.
int total_uses(const FACE* face) {
  int uses = 0;
  for (int d = 0; d < face->ndom; ++d) uses += face->nedges[d];
  return uses;
}

}  // namespace

int create_ug_planar_patch(const PLANE* plane, const FACE* face, tag_t* tag) {
  *tag = NULL_TAG;
  if (!plane || !face) return -1;
  // The box starts inverted, so that the first pole sets both ends and a box that no pole touched
  // can be recognised below.
  double lo[2] = {DBL_MAX, DBL_MAX}, hi[2] = {-DBL_MAX, -DBL_MAX};
  const int uses = total_uses(face);
  for (int u = 0; face->edgecurve && u < uses; ++u) {
    const PCURVE* c = face->edgecurve[u];
    for (int k = 0; c && k < c->npoints; ++k)
      for (int q = 0; q < 2; ++q) {
        // Poles are stored relative to the curve's origin, so the origin is added to get plane (u,
        // v) values.
        lo[q] = std::min(lo[q], c->poles[k][q] + c->origin[q]);
        hi[q] = std::max(hi[q], c->poles[k][q] + c->origin[q]);
      }
  }
  // Still inverted means that no curve supplied a pole, and there is nothing to size the patch by.
  if (lo[0] > hi[0] || lo[1] > hi[1]) return -1;
  const double side = std::max(hi[0] - lo[0], hi[1] - lo[1]), margin = 0.1 * side;
  double range[2][2];
  for (int q = 0; q < 2; ++q) {
    // Spans of 10 by 4 give side 10 and margin 1: u widens by 1 at each end and v by 3 + 1 = 4, so
    // both ranges become 12 long and stay centred on the curves.
    const double widen = (side - (hi[q] - lo[q])) / 2 + margin;
    range[q][0] = lo[q] - widen;
    range[q][1] = hi[q] + widen;
  }
  auto corner = [&](double u, double v, double out[3]) {
    for (int q = 0; q < 3; ++q) out[q] = plane->org[q] + u * plane->uvec[q] + v * plane->vvec[q];
  };
  double origin[3];
  // The low corner becomes the patch's origin and the poles are stored as offsets from it, which
  // makes the first pole (0, 0, 0).
  corner(range[0][0], range[1][0], origin);
  double poles[16];
  // u varies fastest in the pole order, and the patch's orientation follows from it.
  const double corners[4][2] = {{range[0][0], range[1][0]}, {range[0][1], range[1][0]},
                                {range[0][0], range[1][1]}, {range[0][1], range[1][1]}};
  for (int k = 0; k < 4; ++k) {
    double p[3];
    corner(corners[k][0], corners[k][1], p);
    for (int q = 0; q < 3; ++q) poles[4 * k + q] = p[q] - origin[q];
    // Each pole takes four values; the weight 1 in the last keeps the patch non-rational.
    poles[4 * k + 3] = 1;
  }
  // Two knots for two poles of degree 1 (poles + degree - 1), the stored form without the repeated
  // ends. The parameter then runs with the plane's u, shifted to start at 0.
  const double uknots[2] = {0, range[0][1] - range[0][0]};
  const double vknots[2] = {0, range[1][1] - range[1][0]};
  const short none = 0;
  PSURFACE* patch = create_psurface(PSURFACE_MODE_NURBS, short{1}, short{1}, short{2}, short{2}, poles, 0.0, uknots,
                                    vknots, origin, none, none, none, none, none, none, none);
  if (!patch) return -1;
  const int result = create_ug_bsurface(patch, tag);
  // The record was needed just for the writing and is freed whether or not the sheet was made.
  free_psurface(&patch);
  return result;
}

// Called by create_ug_face after the base surface may have been converted, so the slot's present
// record is what the curves are mapped onto. The sheet passed in stays the caller's to delete on
// failure.
int create_ug_face_from_uv(GCO_block_struct* block, int face_id, tag_t surface, int* tag) {
  *tag = UG_FACE_NO_TRIM;
  HEntity_definition* face_slot = slot_of(block, face_id, GCO_FACE);
  if (!face_slot) return -1;
  const FACE* face = static_cast<const FACE*>(face_slot->entity);
  const HEntity_definition* surface_slot = any_slot(block, face->surfid);
  if (!surface_slot) return -1;
  const double tolerance = 1e-4 / run_settings.units;
  Trim_loops loops;
  bool failed = false;
  int use = 0;
  for (int d = 0; d < face->ndom; ++d) {
    loops.counts.push_back(face->nedges[d]);
    // The first loop gets type 1 and later ones type 2, as in create_ug_face, so the order of the
    // face's loops matters.
    loops.types.push_back(d == 0 ? 1 : 2);
    for (int e = 0; e < face->nedges[d]; ++e, ++use) {
      // Every use needs its (u, v) curve here; one without is a failed
      // mapping.
      PCURVE* uv = face->edgecurve ? face->edgecurve[use] : nullptr;
      PCURVE* mapped = nullptr;
      if (!uv || uv_curve_to_model_pcurve(uv, surface_slot, tolerance, &mapped) != 0 || !mapped) {
        if (mapped) free_pcurve(&mapped);
        // An unmapped use ends the attempt at once, and the curves already written for earlier
        // uses have to be removed.
        drop_objects(loops.curves, NULL_TAG);
        return -1;
      }
      tag_t curve = NULL_TAG;
      const int written = create_ug_spline(mapped, curve);
      free_pcurve(&mapped);
      if (written != 0) {
        log_error("  Face opt 2 creation - curve write error\n");
        failed = true;
        // A write error lets the loop go on, so that further failures are logged too. The loop
        // counts no longer match the curves then, which is why the trim is not reached.
        continue;
      }
      loops.curves.push_back(curve);
      // The mapped curves all go in with direction 1, whereas create_ug_face passes the face's
      // stored directions.
      loops.directions.push_back(1);
      report_entity_written(face_id, curve, 0, "created edge curve");
    }
  }
  if (failed) {
    drop_objects(loops.curves, NULL_TAG);
    return -1;
  }
  *tag = 0;
  // uf5409 may write to the tag it is given, so a copy is passed and surface still names the
  // caller's sheet for the messages.
  tag_t sheet = surface;
  const int status = trim_sheet(&sheet, loops, face->ndom);
  if (status == 0 || status == 13) {
    *tag = static_cast<int>(sheet);
    accept_trim(status, sheet, loops.curves, false);
    return 0;
  }
  if (!log_trim_refusal(status, surface, he_id_of(block, face->surfid))) {
    if (status == 9)
      log_error("Unsuccessful surface trim.\n");
    else
      log_error("Surface trim failed - code %d\n", status);
  }
  drop_objects(loops.curves, NULL_TAG);
  // Codes outside 1 to 9 are folded into -1, so a status of 20 is seen in the log but not by the
  // caller.
  return status >= 1 && status <= 9 ? status : -1;
}

int create_ug_face(GCO_block_struct* block, int face_id, tag_t* tag) {
  *tag = NULL_TAG;
  HEntity_definition* face_slot = block ? slot_of(block, face_id, GCO_FACE) : nullptr;
  if (!face_slot) return -1;
  FACE* face = static_cast<FACE*>(face_slot->entity);
  if (!any_slot(block, face->surfid) || !block->gco_data[face->surfid].entity) return -1;
  // The reversal has to come before the edges are gathered, since the directions and the order of
  // uses are read from the face afterwards. The record is fetched again in case the slot holds a
  // new one.
  if (face->dirn < 0) {
    reverse_face(block, face_id);
    face = static_cast<FACE*>(face_slot->entity);
    log_write("*** face %d and surface %d reversed\n", face_id, face->surfid);
  }

  // The edge curves, loop by loop; uses without an edge take no place.
  Trim_loops loops;
  bool failed = false;
  // use indexes the face's flat arrays across loops and edge_number is its 1-based form for
  // messages: with loops of 4 and 2, the second loop starts at use 4 and edge number 5.
  int edge_number = 0, use = 0;
  for (int d = 0; d < face->ndom; ++d) {
    int count = 0;
    for (int e = 0; e < face->nedges[d]; ++e, ++use) {
      ++edge_number;
      const int edge_id = face->edgeptr[use];
      // Both counters have already moved or will move on, so the arrays stay in step; count does
      // not, and the loop is handed to NX with fewer curves.
      if (edge_id < 1) continue;
      ++count;
      const HEntity_definition* edge_slot = slot_of(block, edge_id, GCO_EDGE);
      const int curve_id = edge_slot ? static_cast<const EDGE*>(edge_slot->entity)->curvid : -1;
      HEntity_definition* curve_slot = any_slot(block, curve_id);
      tag_t curve = NULL_TAG;
      if (!curve_slot || create_ug_curve(*curve_slot, curve) != 0) {
        log_error("  Face creation - curve write error\n");
        log_error("  Face %s %d, edge number %d curve %s %d\n", entity_id_label, face_slot->he_id, edge_number,
                  entity_id_label, he_id_of(block, curve_id));
        failed = true;
        // A curve may have been made before the failure was reported. It is deleted here and
        // replaced by NULL_TAG, so that the later clean-up does not delete it twice.
        if (curve != NULL_TAG) UF_OBJ_delete_object(curve);
        curve = NULL_TAG;
      } else {
        report_entity_written(curve_id, curve, 0, "edge curve");
      }
      loops.curves.push_back(curve);
      loops.directions.push_back(face->direction[use]);
    }
    loops.counts.push_back(count);
    loops.types.push_back(d == 0 ? 1 : 2);
  }

  // The base surface, a sheet of its own for this face.
  HEntity_definition& surface_slot = block->gco_data[face->surfid];
  const int surface_he_id = surface_slot.he_id;
  tag_t sheet = NULL_TAG;
  if (gco_dispatch_type(surface_slot.header->entity_type) == GCO_PLANE) {
    if (create_ug_planar_patch(static_cast<const PLANE*>(surface_slot.entity), face, &sheet) != 0) {
      log_error("  Face creation - planar surface write error\n");
      log_error("  Face %s %d, plane %s %d\n", entity_id_label, face_slot->he_id, entity_id_label, surface_he_id);
      drop_objects(loops.curves, sheet);
      return -1;
    }
    log_write("*** plane converted to psurface\n");
    report_entity_written(face->surfid, sheet, 0, "planar surface");
  } else {
    // The conversion has to precede the writing, because create_ug_surface works from the slot's
    // current type and record.
    convert_base_surface(block, face->surfid);
    char name[8];
    if (create_ug_surface(&surface_slot, &sheet, name, sizeof name) != 0) {
      log_error("  Face creation - surface write error\n");
      log_error("  Face %s %d, surface %s %d\n", entity_id_label, face_slot->he_id, entity_id_label,
                surface_slot.he_id);
      failed = true;
    } else {
      report_entity_written(face->surfid, sheet, 0, name);
    }
  }
  // Edge failures are acted on only now, after the surface was tried, so that one run logs the
  // problems of both.
  if (failed) {
    drop_objects(loops.curves, sheet);
    return -1;
  }

  // The trim.
  tag_t trimmed = sheet;
  const int status = trim_sheet(&trimmed, loops, face->ndom);
  if (status == 0 || status == 13) {
    accept_trim(status, trimmed, loops.curves, true);
    *tag = trimmed;
    return 0;
  }
  if (status == 9) {
    int second = UG_FACE_NO_TRIM;
    const int result = create_ug_face_from_uv(block, face_id, sheet, &second);
    if (result == 0) {
      // The second attempt removed its own curves; those of the first are still in the part and go
      // here.
      delete_curves(loops.curves);
      *tag = static_cast<tag_t>(second);
      return 0;
    }
    // A changed second means that a trim was tried and has logged its own reason, so this line is
    // for an attempt that stopped before it.
    if (second == UG_FACE_NO_TRIM) log_error("Unsuccessful surface trim\n");
    drop_objects(loops.curves, sheet);
    return result;
  }
  if (!log_trim_refusal(status, sheet, surface_slot.he_id)) log_error("Surface trim failed code %d\n", status);
  drop_objects(loops.curves, sheet);
  // 9 was dealt with above, so the range ends at 8 here.
  return status >= 1 && status <= 8 ? status : -1;
}
