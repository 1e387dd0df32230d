// Fillets, chamfers, drafts, shells and thicknesses on the body in work.
#include "catia5/write/features/dressup_features.h"

#include <cmath>
#include <string>

#include "catia5/options/write_args.h"
#include "catia5/write/features/feature_lookup.h"
#include "catia5/write/features/feature_writers.h"
#include "catia5/write/features/primitive_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_dressup.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_sketch.h"
#include "runtime/core/progress.h"

namespace {

// The record of the primitive at the gco id when it is of the type.
template <class Record>
const Record* record_of(GCO_block_struct* block, int gco_id, int type) {
  // Valid ids run from 1 to num_ents - 1, so id 0 and id num_ents are both refused. The range is
  // tested first because the slot type and the entity are looked up by that id.
  if (!block || gco_id < 1 || gco_id >= block->num_ents || gco_slot_type(block, gco_id) != GCO_PRIMSOL) return nullptr;
  const auto* p = static_cast<const PRIMSOL*>(block->gco_data[gco_id].entity);
  // The primitive is untyped, so prim_type has to agree before the cast below. A caller must
  // therefore pass the Record and the type constant that belong together.
  if (!p || p->prim_type != type || !p->primitive) return nullptr;
  const auto* r = static_cast<const Record*>(p->primitive);
  // A record without feature info counts as no record, which lets the writers dereference finfo
  // without a test of their own.
  return r->finfo ? r : nullptr;
}

// The feature made the handle's, updated in the guard: 0 when computed,
// else 1 (the failure's line written).
int made(const CATISpecObject_var& feature, CATISpecObject_var& current, const Update_lines& lines) {
  // The handle moves before the update runs, so after a failed update it still names the new
  // feature and only the return value tells the caller.
  current = feature;
  const int updated = update_feature_guarded(feature, lines);
  if (updated == 0) log_error(lines.failed, "the update failed");
  // Only a positive result is success. A result of 0 has its line written above, while a negative
  // one adds no line here, and both return 1.
  return updated > 0 ? 0 : 1;
}

// The faces of the GCO face ids found through their points.
int faces_at(std::FILE* progress, const catia5_write_args& options, GCO_block_struct* block, const int* ids, int count,
             const Primitive_solid_targets& t, const CATISpecObject_var& current, CATListValCATBaseUnknown_var& faces) {
  int found = 0, status = 0;
  // The objects found for all ids gather in one list. Each id is searched in every visible result
  // of the body, so the count returned is of objects appended, not of ids matched. The lookup's
  // status word is not passed on.
  for (int i = 0; i < count && ids; ++i) {
    double point[3];
    gco_face_point(block, ids[i], point);
    found += find_face_at_point_CATIA5(progress, options, point, t.geometry.get(), current, faces, status);
  }
  return found;
}

// Shared by both shell writers, so a thickness is reported in the shell's words too.
const Update_lines shell_lines{"Error: While updating shell instance : %s\n", "Info: Created shell primitive %s\n",
                               false};

}  // namespace

bool chamfer_values(int type, double first_length, double second_length, double angle, double units,
                    Chamfer_values& out) {
  // With units 25.4 and lengths 2 and 3, type 1 gives {0, 50.8, 50.8} and type 2 gives {0, 50.8,
  // 76.2}. Type 3 with length 2 and angle 45 gives {1, 50.8, 45}, the angle being left out of the
  // scaling. For another type `out` is not touched.
  switch (type) {
    case 1: out = {0, first_length * units, first_length * units}; return true;
    case 2: out = {0, first_length * units, second_length * units}; return true;
    case 3: out = {1, first_length * units, angle}; return true;
    default: return false;
  }
}

void draft_plane_axes(const double d[3], double first[3], double second[3]) {
  const double r[3] = {std::fabs(d[1]) < 0.1 ? 1.0 : 0.0, 0.0, std::fabs(d[1]) < 0.1 ? 0.0 : 1.0};
  const auto cross = [](const double a[3], const double b[3], double c[3]) {
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
    const double n = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    // A product of zero length stays zero instead of being divided by zero.
    if (n > 0)
      for (int q = 0; q < 3; ++q) c[q] /= n;
  };
  // The order matters, as the second axis is built from the first. For d = (0, 0, 1), r is (1, 0,
  // 0), which gives first = (0, 1, 0) and second = (-1, 0, 0), both square to d.
  cross(d, r, first);
  cross(d, first, second);
}

void wr_fillet_CATIA5(std::FILE* progress, catia5_write_args& options, int, int gco_id, GCO_block_struct* block,
                      const Primitive_solid_targets& t, CATISpecObject_var& current, int& status) {
  // Failure is set first, so every early return below reports it without further code.
  status = 1;
  const PFILL* r = record_of<PFILL>(block, gco_id, PSOL_FILLET);
  if (!r || !t.part_factory) return;
  CATListValCATBaseUnknown_var edges;
  int word = 0;
  // The lookup takes `current` by reference and moves it to the body it searches, so from here on
  // the handle is changed even when no edge is found.
  if (find_feature_edges_CATIA5(progress, options, *r->finfo, block, current, edges, word) == 0) {
    log_error("Error: Failed to find fillet edge\n");
    return;
  }
  // All edges found go into one fillet with one radius, scaled here because the record holds it in
  // model units.
  const CATISpecObject_var fillet =
      t.part_factory->CreateEdgeFillet(edges, 1, r->radius * feature_unit_factor(), CATISpecObject_var(), -1);
  if (!fillet) {
    log_error("Error: Failed to create fillet gco id %d\n", gco_id);
    return;
  }
  status = made(fillet, current, {"Error: While updating fillet : %s\n", "Info: Created fillet primitive %s\n", true});
}

void wr_chamfer_CATIA5(std::FILE* progress, catia5_write_args& options, int, int gco_id, GCO_block_struct* block,
                       const Primitive_solid_targets& t, CATISpecObject_var& current, int& status) {
  status = 1;
  const PCHMF* r = record_of<PCHMF>(block, gco_id, PSOL_CHAMFER);
  if (!r || !t.part_factory) return;
  Chamfer_values values;
  // The type is settled before the search, so an unsupported chamfer returns with `current` as it
  // came in.
  if (!chamfer_values(r->chamfer_type, r->offset1, r->offset2, r->angle, feature_unit_factor(), values)) {
    log_error("Error: Unsupported chamfer type %d\n", r->chamfer_type);
    return;
  }
  CATListValCATBaseUnknown_var edges;
  int word = 0;
  if (find_feature_edges_CATIA5(progress, options, *r->finfo, block, current, edges, word) == 0) {
    log_error("Error: Failed to find chamfer edge\n");
    return;
  }
  const CATISpecObject_var chamfer = t.part_factory->CreateChamfer(edges, 0, values.mode, values.first, values.second,
                                                                   0, CATISpecObject_var(), -1);
  if (!chamfer) {
    log_error("Error: Failed to create chamfer gco id %d\n", gco_id);
    return;
  }
  // Set before the update, so a failure below leaves the handle on the chamfer with status 1.
  current = chamfer;
  int updated = -1;
  try {
    CATXHContext frame;
    updated = chamfer->Update();
  } catch (CATError* error) {
    // The error arrives by pointer and is released here, since it goes no further than this
    // handler.
    if (error) error->Release();
    // Once more the other way round, unguarded.
    if (CATVar<CATIChamfer> setting{CATBaseUnknown_var(chamfer.get())}) setting->SetOrientation(1);
    updated = chamfer->Update();
  }
  // Update's own result is tested by its sign, so 0 is success here. This differs from made(),
  // where 0 from the guarded update means failure.
  if (updated < 0) {
    log_error("Error: While updating chamfer : %s\n", "the update failed");
    return;
  }
  if (CATVar<CATIAlias> alias{CATBaseUnknown_var(chamfer.get())})
    log_info("Info: Created chamfer %s\n", alias->GetAlias().ConvertToChar());
  status = 0;
}

void wr_draft_CATIA5(std::FILE* progress, catia5_write_args& options, int, int gco_id, GCO_block_struct* block,
                     const Primitive_solid_targets& t, CATISpecObject_var& current, int& status) {
  status = 1;
  const PDRFT* r = record_of<PDRFT>(block, gco_id, PSOL_DRAFT);
  if (!r || !t.part_factory) return;
  const FEATURE_INFO& info = *r->finfo;
  // The stored location is the neutral point unless the edge route below replaces it.
  double origin[3] = {info.location[0], info.location[1], info.location[2]};
  CATListValCATBaseUnknown_var faces;
  int word = 0;
  // A record that names edges but no faces has its faces worked out from those edges. The test on
  // nfaces further down excludes this case, so only one of the two routes fills the list.
  if (info.nfaces == 0 && info.nedges > 0 && info.edge_ids) {
    find_draft_faces_CATIA5(progress, options, info, block, current, faces, word);
    // The neutral point: the start of the first edge.
    const int e = info.edge_ids[0];
    // Each link from edge to vertex is checked for range, type and presence. If one does not hold,
    // the origin stays at the stored location.
    if (e > 0 && e < block->num_ents && gco_slot_type(block, e) == GCO_EDGE && block->gco_data[e].entity) {
      const int v = static_cast<const EDGE*>(block->gco_data[e].entity)->vertid[0];
      if (v > 0 && v < block->num_ents && gco_slot_type(block, v) == GCO_VERTEX && block->gco_data[v].entity)
        for (int q = 0; q < 3; ++q) origin[q] = static_cast<const VERTEX*>(block->gco_data[v].entity)->org[q];
    }
  }
  if (info.nfaces > 0) faces_at(progress, options, block, info.face_ids, info.nfaces, t, current, faces);
  if (faces.Size() == 0) {
    log_error("Error: Failed to find draft faces\n");
    // From here to the creation of the draft, failure hands back an empty handle, unlike the
    // fillet and chamfer writers.
    current = CATISpecObject_var();
    return;
  }
  double direction[3] = {info.x_dir[0], info.x_dir[1], info.x_dir[2]}, first[3], second[3];
  draft_plane_axes(direction, first, second);
  const double units = feature_unit_factor();
  // Scaled once, after the vertex may have replaced the location, because both are in model units.
  for (double& c : origin) c *= units;
  const CATISpecObject_var plane = t.gsm ? t.gsm->CreatePlane(origin, second, first) : CATISpecObject_var();
  if (!plane) {
    log_error("Error: Failed to create draft plane gco id %d\n", gco_id);
    current = CATISpecObject_var();
    return;
  }
  // The plane is recorded before the draft is tried, so it stays in the list even when the draft
  // then fails.
  if (t.descendants) t.descendants->Append(plane);
  // The pulling direction is passed to CreateDraft at unit length: (0, 0, 2) becomes (0, 0, 1).
  const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
  if (length > 0) {
    for (double& c : direction) c /= length;
  } else {
    direction[0] = 1;
  }
  const CATISpecObject_var draft =
      t.part_factory->CreateDraft(faces, 0, plane, 0, CATISpecObject_var(), direction, plane, 0, r->angle, 0);
  current = draft;
  if (!draft) {
    log_error("Error: Failed to create draft gco id %d\n", gco_id);
    return;
  }
  // Unguarded: an update error passes to the caller.
  if (draft->Update() < 0) {
    log_error("Error: While updating draft : %s\n", "the update failed");
    return;
  }
  if (CATVar<CATIAlias> alias{CATBaseUnknown_var(draft.get())})
    log_info("Info: Created draft primitive %s\n", alias->GetAlias().ConvertToChar());
  status = 0;
}

void wr_shell_CATIA5(std::FILE* progress, catia5_write_args& options, int operation, int gco_id,
                     GCO_block_struct* block, const Primitive_solid_targets& t, CATISpecObject_var& current,
                     int& status) {
  status = 1;
  const PSHLL* r = record_of<PSHLL>(block, gco_id, PSOL_SHELL);
  if (!r || !t.part_factory) return;
  CATListValCATBaseUnknown_var faces;
  faces_at(progress, options, block, r->finfo->face_ids, r->finfo->nfaces, t, current, faces);
  const double units = feature_unit_factor();
  // The sign is dropped before scaling: a stored -2 with factor 25.4 is passed as 50.8.
  const double inner = std::fabs(r->thickness1) * units, outer = std::fabs(r->thickness2) * units;
  CATISpecObject_var feature;
  // Operation 14 goes on with whatever faces were found, even none, while 28 needs at least one.
  if (operation == 14) {
    feature = t.part_factory->CreateShell(faces, inner, outer);
  } else if (operation == 28) {
    if (faces.Size() == 0) {
      log_error("Error: Failed to find shell faces\n");
      return;
    }
    feature = t.part_factory->CreateThickness(faces, inner);
  } else {
    log_error("Error: Shell gco id %d under operation %d is not written\n", gco_id, operation);
    return;
  }
  if (!feature) {
    log_error("Error: Failed to create shell gco id %d\n", gco_id);
    return;
  }
  status = made(feature, current, shell_lines);
}

void wr_shell2_CATIA5(std::FILE* progress, catia5_write_args& options, int, int gco_id, GCO_block_struct* block,
                      const Primitive_solid_targets& t, CATISpecObject_var& current, int& status) {
  status = 1;
  const PTHCK* r = record_of<PTHCK>(block, gco_id, PSOL_THICKNESS);
  if (!r || !t.part_factory || !r->offsets) return;
  // Success is assumed here and taken back by any face that fails, while the remaining faces are
  // still tried. With three faces and the second not found, the first and third are thickened and
  // the status is 1. A record of no faces makes nothing and reports 0.
  status = 0;
  for (int i = 0; i < r->finfo->nfaces && r->finfo->face_ids; ++i) {
    // A fresh list for each turn keeps face i paired with offsets[i]; a list kept across turns
    // would thicken the earlier faces again.
    CATListValCATBaseUnknown_var faces;
    if (faces_at(progress, options, block, r->finfo->face_ids + i, 1, t, current, faces) == 0) {
      log_error("Error: Failed to find shell faces\n");
      status = 1;
      continue;
    }
    const CATISpecObject_var thickness =
        t.part_factory->CreateThickness(faces, std::fabs(r->offsets[i]) * feature_unit_factor());
    if (!thickness) {
      log_error("Error: Failed to create shell gco id %d\n", gco_id);
      status = 1;
      continue;
    }
    // made() moves `current` to this thickness, and the next turn's search starts from there.
    if (made(thickness, current, shell_lines) != 0) status = 1;
  }
}
