// The faces of NX bodies that stand for a primitive's reference faces.
#include "nx/writer/features/feature_faces_ug.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "gco/records/features.h"
#include "model_ops/compound_extents.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Picks, from a set of NX bodies, the faces that best match a primitive's GCO reference faces. The
// reference ids come from the primitive's record, their box centres are reduced to distinct
// points, and the NX faces are ranked by the distance from their own box centre to the nearest of
// those points. The leading faces of that ranking are then sorted into one list per body. Matching
// goes by position alone, so surface type and size play no part, and the outcome of the checks
// goes out through *status, apart from the return value.
bool feat_diags() { return run_settings.nx_writer.feat_diags != 0; }

// Converts millimetres to model units, with units as millimetres per model unit: at units 10,
// model_mm(10) is 1. Zero or a negative setting counts as 1, which also keeps the division
// defined.
double model_mm(double mm) { return mm / (run_settings.units > 0 ? run_settings.units : 1.0); }

double distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The reference faces of the primitive's feature information.
std::vector<int> reference_faces(GCO_block_struct* block, int primitive_id) {
  if (primitive_id <= 0 || primitive_id >= block->num_ents) return {};
  const HEntity_definition& slot = block->gco_data[primitive_id];
  if (!slot.header || slot.header->entity_type != GCO_PRIMSOL || !slot.entity) return {};
  const PRIMSOL* solid = static_cast<const PRIMSOL*>(slot.entity);
  // These two types leave here, before primitive is read as a record that starts with a
  // FEATURE_INFO pointer.
  if (solid->prim_type == PSOL_VOLUME || solid->prim_type == PSOL_ISOL || !solid->primitive) return {};
  // Every primitive record opens with its feature information.
  const FEATURE_INFO* finfo = *static_cast<FEATURE_INFO* const*>(solid->primitive);
  if (!finfo) return {};
  if (finfo->nfaces > 0 && finfo->face_ids) return {finfo->face_ids, finfo->face_ids + finfo->nfaces};
  // The second list serves only when the first is empty or null; the two are not merged.
  if (finfo->nextra2 > 0 && finfo->extra2) return {finfo->extra2, finfo->extra2 + finfo->nextra2};
  return {};
}

}  // namespace

int select_feature_faces(GCO_block_struct* block, int count, int primitive_id, int body_count, const tag_t* bodies,
                         int* status, std::vector<uf_list_p_t>& face_lists) {
  (void)count;
  *status = 0;
  face_lists.clear();
  uf_list_p_t all = nullptr;
  report_uf_error("Failure to create solids face list", UF_MODL_create_list(&all));
  std::vector<tag_t> faces;
  for (int b = 0; b < body_count; ++b) {
    uf_list_p_t list = nullptr;
    // A body whose faces cannot be asked adds none, and the search goes on with the next body.
    if (report_uf_error("Failure to ask body faces", UF_MODL_ask_body_faces(bodies[b], &list)) != 0) continue;
    int n = 0;
    report_uf_error("Failure to ask body face count", UF_MODL_ask_list_count(list, &n));
    if (feat_diags()) log_debug("<FEAT> : No. of faces in body %d = %d\n", static_cast<int>(bodies[b]), n);
    for (int k = 0; k < n; ++k) {
      tag_t face = NULL_TAG;
      if (report_uf_error("Failure to ask body face list sort item", UF_MODL_ask_list_item(list, k, &face)) != 0)
        continue;
      // A face enters the vector only if the NX list took it, so both hold the same faces in the
      // same order.
      if (report_uf_error("Failure to add to feature face list", UF_MODL_put_list_item(all, face)) == 0)
        faces.push_back(face);
    }
    UF_MODL_delete_list(&list);
  }
  if (feat_diags()) log_debug("<FEAT> : Total No. of faces in bodies = %d\n", static_cast<int>(faces.size()));

  const std::vector<int> references = reference_faces(block, primitive_id);
  std::vector<std::array<double, 3>> centres;
  int parents = 0;
  for (int id : references) {
    if (id <= 0 || id >= block->num_ents || !block->gco_data[id].header ||
        block->gco_data[id].header->entity_type != GCO_FACE)
      continue;
    ++parents;
    // The box starts inside out, low corner at 100000 and high corner at -100000, the usual start
    // for a box that is grown by minimum and maximum.
    double box[6] = {100000, 100000, 100000, -100000, -100000, -100000};
    face_extents(block, id, box);
    const std::array<double, 3> c = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
    bool duplicate = false;
    // Reference faces with centres less than 0.01 mm apart ask for one NX face, not two. With
    // units 1, centres (0,0,5) and (0,0,5.004) are 0.004 apart, so the second is dropped.
    for (const auto& e : centres) duplicate = duplicate || distance(c.data(), e.data()) < model_mm(0.01);
    if (duplicate) {
      if (feat_diags()) log_debug("<FEAT> : Duplicate face %d ignored\n", id);
      continue;
    }
    centres.push_back(c);
  }

  // Each NX face's distance: from its box centre to the nearest reference
  // centre.
  std::vector<double> distances(faces.size(), 1e300);
  // A face whose data cannot be read keeps the distance 1e300 and so ranks behind the measured
  // ones.
  for (std::size_t k = 0; k < faces.size(); ++k) {
    int type = 0, sense = 1;
    double point[3], dir[3], box[6], radius = 0, data = 0;
    if (report_uf_error("Failure to ask body face bounding box",
                        UF_MODL_ask_face_data(faces[k], &type, point, dir, box, &radius, &data, &sense)) != 0)
      continue;
    const double c[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
    for (const auto& e : centres) distances[k] = std::min(distances[k], distance(c, e.data()));
  }
  // Nearest first; equal distances keep their order.
  std::vector<std::size_t> order;
  std::vector<bool> taken(faces.size(), false);
  // Selects the smallest remaining distance on each pass; best equal to faces.size() means nothing
  // is chosen yet. Distances {4, 1, 1} give the order {1, 2, 0}, the strict comparison letting the
  // earlier of two equals win.
  for (std::size_t n = 0; n < faces.size(); ++n) {
    std::size_t best = faces.size();
    for (std::size_t k = 0; k < faces.size(); ++k)
      if (!taken[k] && (best == faces.size() || distances[k] < distances[best])) best = k;
    taken[best] = true;
    order.push_back(best);
  }

  // Each body gets a list, even if it stays empty, so that face_lists[b] belongs to bodies[b].
  face_lists.assign(static_cast<std::size_t>(body_count), nullptr);
  for (uf_list_p_t& list : face_lists) report_uf_error("Failure to create feature face list", UF_MODL_create_list(&list));
  if (feat_diags()) log_debug("<FEAT> : Closest Faces and distances\n");
  int selected = 0;
  // The number of distinct centres caps the selection: with 6 ranked faces and 2 centres, the
  // first 2 are taken. With no centres nothing is selected and the lists stay empty.
  for (std::size_t n = 0; n < order.size() && n < centres.size(); ++n) {
    const tag_t face = faces[order[n]];
    tag_t body = NULL_TAG;
    if (report_uf_error("Failure to ask face body", UF_MODL_ask_face_body(face, &body)) != 0) continue;
    for (int b = 0; b < body_count; ++b)
      if (bodies[b] == body &&
          report_uf_error("Failure to add to feature face list", UF_MODL_put_list_item(face_lists[b], face)) == 0)
        ++selected;
    if (feat_diags())
      log_debug("<FEAT> : Face %d, Body %d, Distance %f\n", static_cast<int>(face), static_cast<int>(body),
                distances[order[n]]);
    // Distance does not reject a face: it stays in its list and only the status tells the caller.
    if (distances[order[n]] > model_mm(10)) *status = 1;
  }
  int bodies_with_faces = 0;
  for (int b = 0; b < body_count; ++b) {
    int n = 0;
    report_uf_error("Failure to ask feature face count", UF_MODL_ask_list_count(face_lists[b], &n));
    if (feat_diags()) log_debug("<FEAT> : No. of faces selected for solid %d = %d\n", static_cast<int>(bodies[b]), n);
    if (n > 0) ++bodies_with_faces;
  }
  // Replaces a status of 1 set in the loop above, and by being non-zero also keeps the count check
  // below from running.
  if (bodies_with_faces > 1) {
    log_warning("WARNING : Trim faces belong to more than one body - not allowed in UG \n");
    *status = 3;
  }
  if (feat_diags()) {
    log_debug("<FEAT> : No. of parent faces in input part = %d\n", parents);
    log_debug("<FEAT> : No. of non-duplicate faces in input part = %d\n", static_cast<int>(centres.size()));
    log_debug("<FEAT> : No. of faces selected for feature = %d\n", selected);
  }
  // Reached with effect only when neither earlier check set a status. Three distinct centres but
  // two selected faces give 2 here.
  if (*status == 0 && selected < static_cast<int>(centres.size())) {
    log_warning("WARNING : Mismatch in the number of faces selected for feature \n");
    log_warning("WARNING : This may cause a modelling error - check output part \n");
    *status = 2;
  }
  return report_uf_error("Failure to delete to feat face list", UF_MODL_delete_list(&all));
}
