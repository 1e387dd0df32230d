// Swept primitives of a CSG history as NX features (see swept_features_ug.h).
#include "nx/writer/features/swept_features_ug.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/model/entity_header.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/drawing_view.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/primitives/contour_end_poles.h"
#include "geometry/primitives/contour_fixing.h"
#include "model_ops/entity_transforms.h"
#include "nx/writer/features/contours_ug.h"
#include "nx/writer/services/csys_ug.h"
#include "nx/writer/geometry/curves.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/feature_expressions.h"
#include "nx/writer/solids/open_solids.h"
#include "nx/writer/solids/solids_ps.h"
#include "nx/writer/geometry/surfaces_ug.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_sketches.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool feat_diags() { return run_settings.nx_writer.feat_diags != 0; }

// The id must name a PRIMSOL record, as only its prim_type is checked before the primitive is
// cast. Ids start at 1 here, so 0 means no primitive, and any other primitive type gives nullptr.
template <class T>
T* primitive_of(HEntity_definition* slots, int count, int id, int type) {
  if (id <= 0 || id >= count || !slots[id].entity) return nullptr;
  PRIMSOL* solid = static_cast<PRIMSOL*>(slots[id].entity);
  return solid->prim_type == type ? static_cast<T*>(solid->primitive) : nullptr;
}

// The curve ids of each contour domain (a contour solid and its loops).
std::vector<std::vector<int>> domain_curves(const CONT_DEF* contour) {
  // The loops of a contour solid are run together: an outer loop of 4 curves and a hole of 1 give
  // one list of 5 ids. A null contour solid still adds an empty list, which keeps the indexes in
  // step with domain_loops.
  std::vector<std::vector<int>> domains;
  for (int s = 0; contour && s < contour->ncsols; ++s) {
    std::vector<int> ids;
    const CONT_SOL* sol = contour->csols[s];
    for (int d = 0; sol && d < sol->ndoms; ++d)
      for (int c = 0; sol->doms[d] && c < sol->doms[d]->ncurves; ++c) ids.push_back(sol->doms[d]->curve_ids[c]);
    domains.push_back(ids);
  }
  return domains;
}

// The PCURVE records of the contour, kept to be put back for a fall-back
// that must see the contour as read.
struct Kept_pcurves {
  std::vector<std::pair<int, PCURVE*>> records;
  // Copies are taken because closing and fixing the contour may change or replace the records in
  // the slots. Curves of other types are passed over. This has to run before close_loops.
  void keep(HEntity_definition* slots, int count, const std::vector<std::vector<int>>& domains) {
    for (const auto& d : domains)
      for (int id : d)
        if (id > 0 && id < count && slots[id].header && slots[id].header->entity_type == GCO_PCURVE && slots[id].entity) {
          PCURVE* p = static_cast<PCURVE*>(slots[id].entity);
          records.emplace_back(id, copy_pcurve(&p));
        }
  }
  // Ownership of each copy passes to its slot. The pointer is cleared and the list emptied, so the
  // destructor frees only copies that were never put back.
  void put_back(HEntity_definition* slots) {
    for (auto& [id, record] : records) {
      // (a fixed contour may hold a line or arc in the PCURVE's place)
      free_entity_data(slots, id);
      slots[id].header->entity_type = GCO_PCURVE;
      slots[id].entity = record;
      record = nullptr;
    }
    records.clear();
  }
  ~Kept_pcurves() {
    for (auto& r : records) free_pcurve(&r.second);
  }
};

// close_contour on every loop of the contour: 0 or -1.
int close_loops(GCO_block_struct* block, const CONT_DEF* contour) {
  // Stops at the first loop that can't be closed; loops before it may already have been changed.
  for (int s = 0; contour && s < contour->ncsols; ++s) {
    const CONT_SOL* sol = contour->csols[s];
    for (int d = 0; sol && d < sol->ndoms; ++d)
      if (sol->doms[d] && close_contour(sol->doms[d]->ncurves, sol->doms[d]->curve_ids, block) != 0) return -1;
  }
  return 0;
}

// The other operand's bodies (read as the contour routines with sketches
// take them).
std::vector<tag_t> other_operand_bodies(const Csg_operation_row& row, int operand, const char* count_text,
                                        const char* item_text) {
  std::vector<tag_t> bodies;
  // The operand is 0 or 1, so 1 - operand picks the other side. The list stays with the row and is
  // not deleted here. A failing query ends the reading and returns the bodies found so far.
  uf_list_p_t list = row.bodies[1 - operand];
  if (!list) return bodies;
  int n = 0;
  if (report_uf_error(count_text, UF_MODL_ask_list_count(list, &n)) != 0) return bodies;
  for (int k = 0; k < n; ++k) {
    tag_t body = NULL_TAG;
    if (report_uf_error(item_text, UF_MODL_ask_list_item(list, k, &body)) != 0) return bodies;
    bodies.push_back(body);
  }
  return bodies;
}

// The primitive's GCO sketches written with the other operand's bodies.
void primitive_sketches(GCO_block_struct* block, int id, const std::vector<tag_t>& bodies) {
  write_primitive_sketches(block, block->num_ents, id, static_cast<int>(bodies.size()), bodies.data());
}

// The sketch of the part that already holds every one of the curves (the
// primitive's own GCO sketch, written before it), or NULL_TAG.
tag_t sketch_holding(const std::vector<tag_t>& curves) {
  if (curves.empty()) return NULL_TAG;
  const tag_t part = UF_PART_ask_display_part();
  tag_t s = NULL_TAG;
  // The cycle starts from NULL_TAG and gives NULL_TAG again after the last sketch. A sketch whose
  // geometry can't be read is skipped, since s still holds the place to go on from.
  while (UF_OBJ_cycle_objs_in_part(part, UF_sketch_type, &s) == 0 && s != NULL_TAG) {
    int n = 0;
    tag_t* geometry = nullptr;
    if (UF_SKET_ask_geoms_of_sketch(s, &n, &geometry) != 0) continue;
    // The tags are copied into a set before NX's array is released, and each curve is then looked
    // up in it. One missing curve rules the sketch out, even if it holds all the others.
    const std::set<tag_t> held(geometry, geometry + n);
    UF_free(geometry);
    bool all = true;
    for (tag_t c : curves) all = all && held.count(c) != 0;
    if (all) return s;
  }
  return NULL_TAG;
}

// The objects a domain is swept from: the sketch that holds its curves
// already (not this writer's to delete), else its NX sketch when one can
// be made of its curves, else the curves.
std::vector<tag_t> sketch_or_curves(const std::vector<tag_t>& curves, const double plane[9], tag_t* sketch) {
  *sketch = NULL_TAG;
  // A curve belongs to one sketch: a new sketch of these would hold none.
  if (const tag_t held = sketch_holding(curves)) return {held};
  // The out parameter is set only for a sketch made here. That is how the caller knows which
  // sketches it may delete before a retry, while one found by sketch_holding stays untouched.
  if (curves.empty() || create_sketch_from_curves(curves, plane, sketch) != 0 || *sketch == NULL_TAG) {
    log_error("Error creating sketch from curves - using curves\n");
    *sketch = NULL_TAG;
    return curves;
  }
  return {*sketch};
}

// The caller owns the list and must delete it. Deleting the list does not delete the objects in
// it.
uf_list_p_t list_of(const std::vector<tag_t>& tags) {
  uf_list_p_t list = nullptr;
  UF_MODL_create_list(&list);
  for (tag_t t : tags) UF_MODL_put_list_item(list, t);
  return list;
}

void blank_all(const std::vector<std::vector<tag_t>>& tags) {
  // Hides the curves without deleting them. Entries of NULL_TAG are allowed and skipped.
  for (const auto& d : tags)
    for (tag_t t : d)
      if (t != NULL_TAG) UF_OBJ_set_blank_status(t, 1);
}

// The features of a new list appended up to the number of domains (the
// warning beyond it); the list deleted.
void append_features(uf_list_p_t* made, std::size_t domains, const char* warning, std::vector<tag_t>& features) {
  // The limit counts what the vector already holds from earlier domains. With 2 domains and 1
  // feature present, a list of 3 adds one feature and logs two warnings; the extra features stay
  // in the part.
  int n = 0;
  UF_MODL_ask_list_count(*made, &n);
  for (int k = 0; k < n; ++k) {
    tag_t feature = NULL_TAG;
    UF_MODL_ask_list_item(*made, k, &feature);
    if (features.size() < domains)
      features.push_back(feature);
    else
      log_warning("%s", warning);
  }
  UF_MODL_delete_list(made);
}

// A feature and its body deleted: 0 or the first failing status.
int delete_feature(tag_t feature, const char* text) {
  tag_t body = NULL_TAG;
  // The body is asked for first, because a deleted feature can no longer name it. The body is then
  // deleted too, even if deleting the feature failed.
  UF_MODL_ask_feat_body(feature, &body);
  int status = report_uf_error(text, UF_OBJ_delete_object(feature));
  if (body != NULL_TAG) {
    const int s = report_uf_error(text, UF_OBJ_delete_object(body));
    if (status == 0) status = s;
  }
  return status;
}

// The body and its type of a result (a feature's body, or the result
// itself): true for a solid.
bool solid_result(tag_t result, const char* body_text, const char* type_text, bool* failed) {
  // False has two meanings, told apart by the failed flag: set, the query went wrong; not set, the
  // body is a sheet. The flag is only ever raised here, so the caller must start it at false.
  int type = 0, subtype = 0;
  tag_t body = result;
  UF_OBJ_ask_type_and_subtype(result, &type, &subtype);
  // A feature is followed to its body, while any other object is taken to be the body itself. This
  // lets callers pass either kind of result.
  if (type == UF_feature_type && report_uf_error(body_text, UF_MODL_ask_feat_body(result, &body)) != 0) {
    *failed = true;
    return false;
  }
  int body_type = 0;
  if (report_uf_error(type_text, UF_MODL_ask_body_type(body, &body_type)) != 0) {
    *failed = true;
    return false;
  }
  return body_type == UF_MODL_SOLID_BODY;
}

// The second and later domains' texts: domain 1 derives them again from
// domain 0's texts and the values; the later domains reuse domain 1's.
struct Domain_texts {
  // The texts are owned here and released with std::free, so the pointers given out by at() are
  // good only as long as this object lives. Index k means the same quantity in both lists.
  std::vector<char*> first, second;
  const char* at(std::size_t k, int domain) const { return (domain == 0 ? first : second)[k]; }
  void derive(const std::vector<double>& values) {
    // Does nothing when the second set exists already, so the texts can't be added twice.
    if (!second.empty()) return;
    for (std::size_t k = 0; k < first.size(); ++k) second.push_back(get_feature_expression(first[k], values[k]));
  }
  ~Domain_texts() {
    for (char* t : first) std::free(t);
    for (char* t : second) std::free(t);
  }
};

// The vase's fall-back: the contour as read, the solid through the GCO to
// Parasolid program.
int vase_through_parasolid(HEntity_definition* slots, int count, int id, Kept_pcurves& kept,
                           std::vector<tag_t>* tags) {
  // The records go back before the write, because the Parasolid route must read the PCURVEs as
  // they came and not as the fixing left them.
  kept.put_back(slots);
  const char usage = slots[id].header->usage;
  // The solid is written with its usage set to 'n'; the old value is restored whatever the
  // outcome.
  slots[id].header->usage = 'n';
  tag_t body = NULL_TAG;
  const int status = write_solid_ps_ug(slots, count, id, body);
  slots[id].header->usage = usage;
  tags->clear();
  if (status == 0 && body != NULL_TAG) {
    tags->push_back(body);
    log_info("INFO : Rotational sweep solid successfully created via Parasolid\n");
  }
  return status;
}

}  // namespace

// Existing NX curves are used only if every id has one. If a single curve lacks its tag, the whole
// domain goes through create_contour_curves_ug, so a domain is never put together from both
// sources. An id out of range or without a record fails with -1.
int swept_contour_curves_ug(HEntity_definition* slots, int count, const std::vector<int>& ids, const double plane[9],
                            std::vector<tag_t>* tags) {
  tags->clear();
  bool written = true;
  for (int id : ids) {
    if (id <= 0 || id >= count || !slots[id].entity) return -1;
    written = written && slots[id].tg_id > 0;
  }
  if (written) {
    for (int id : ids) tags->push_back(static_cast<tag_t>(slots[id].tg_id));
    return 0;
  }
  GCO_block_struct view{slots, count, count, 0};
  return create_contour_curves_ug(static_cast<int>(ids.size()), ids.data(), &view, plane, *tags) != 0 || tags->empty()
             ? -1
             : 0;
}

namespace {

// The caller's slot array does not grow under it: the vase's contour is
// fixed in a roomier copy of the slot table (the records shared), whose
// first slots go back to the caller at the end and whose added closing
// lines are taken off the contour again and freed.
struct Roomy_block {
  GCO_block_struct block{};
  HEntity_definition* original = nullptr;
  int base = 0;
  std::vector<std::pair<CONT_DOM*, int>> counts;  // each loop's curve count as read
  // The constructor notes each loop's curve count before anything is added, as the destructor
  // needs it to tell added closing lines from curves that were read.
  Roomy_block(HEntity_definition* slots, int count, const CONT_DEF* contour) : original(slots), base(count) {
    int loops = 0;
    for (int s = 0; contour && s < contour->ncsols; ++s)
      for (int d = 0; contour->csols[s] && d < contour->csols[s]->ndoms; ++d) {
        counts.emplace_back(contour->csols[s]->doms[d], contour->csols[s]->doms[d]->ncurves);
        ++loops;
      }
    // Leaves three spare slots for each loop and one more: 100 slots and 2 loops give room for
    // 107. The spare slots are zeroed by gco_calloc, so they have no header or entity yet.
    const int room = count + 3 * loops + 1;
    block.gco_data = static_cast<HEntity_definition*>(gco_calloc(static_cast<std::size_t>(room), sizeof(HEntity_definition)));
    if (!block.gco_data) return;
    for (int k = 0; k < count; ++k) block.gco_data[k] = slots[k];
    block.num_ents = count;
    block.n_alloc = room;
  }
  // Runs on every way out of create_vase_ug. The order matters: the caller's slots take over their
  // records first, then the loops drop the added curves, and only then are the added slots freed,
  // so that no loop refers to a freed line.
  ~Roomy_block() {
    if (!block.gco_data) return;
    for (int k = 0; k < base; ++k) original[k] = block.gco_data[k];
    for (auto& [dom, n] : counts) {
      for (int c = n; c < dom->ncurves; ++c) gco_free_and_null(dom->value_exprs[c]);
      dom->ncurves = n;
    }
    // Starts at base, because the records below it belong to the caller again. The entity is freed
    // before its header, which is still needed to know the entity's type.
    for (int k = base; k < block.num_ents; ++k) {
      HEntity_definition& slot = block.gco_data[k];
      if (slot.header && slot.entity) free_entity_data(block.gco_data, k);
      if (slot.header) free_entity_header(&slot.header);
    }
    gco_free(block.gco_data);
  }
};

}  // namespace

// Revolves each contour domain about the vase axis and returns the features that have a solid
// body. If NX makes no usable solid, the whole primitive goes through Parasolid instead and the
// result is a body tag, so callers must accept either kind.
int create_vase_ug(HEntity_definition* caller_slots, int* count, int id, const Csg_operation_row& row, int operand,
                   std::vector<tag_t>* tags) {
  tags->clear();
  PRSWP* vase = primitive_of<PRSWP>(caller_slots, *count, id, PSOL_VASE);
  if (!vase || !vase->contour) return -1;
  const std::vector<tag_t> others =
      other_operand_bodies(row, operand, "Failure to ask body count for trim prism", "Failure to ask prism body list item");
  // Declared before the kept PCURVEs so that it is destroyed after them. From here on, work goes
  // through the copied table and the caller's count stays as it is.
  Roomy_block roomy(caller_slots, *count, vase->contour);
  if (!roomy.block.gco_data) return -1;
  GCO_block_struct& view = roomy.block;
  HEntity_definition* slots = view.gco_data;
  std::vector<std::vector<int>> domains = domain_curves(vase->contour);
  Kept_pcurves kept;
  kept.keep(slots, view.num_ents, domains);
  if (close_loops(&view, vase->contour) != 0) {
    log_error("ERROR : in contour curves for vase primitive\n");
    return -1;
  }
  // The contour is fixed only for a plain revolve. With a wall offset on either side it is used as
  // closed above.
  if (vase->offset1 == 0.0 && vase->offset2 == 0.0) {
    int next = view.num_ents;
    fix_primitive_contour(&view, &next, id, feat_diags() ? 1 : 0);
    // The call works on the view and may change both its table and the contour's curve ids, so the
    // slot pointer and the domains are read again.
    slots = view.gco_data;
    domains = domain_curves(vase->contour);
  }
  const int n_slots = view.num_ents;
  // The primitive's own sketches must be written before the curves are asked for. The curves then
  // have tags that can be reused, and sketch_or_curves can find the sketch that holds them.
  primitive_sketches(&view, id, others);
  // The curves of each domain.
  std::vector<std::vector<tag_t>> curves(domains.size()), objects(domains.size());
  for (std::size_t d = 0; d < domains.size(); ++d) {
    if (swept_contour_curves_ug(slots, n_slots, domains[d], vase->contour->plane_axes, &curves[d]) != 0) {
      log_error("ERROR : creating contour for Revolved Solid\n");
      run_error_flag = 1;
      // Hides the curves already made for earlier domains, so a failed contour leaves no loose
      // geometry on view.
      blank_all(curves);
      return -1;
    }
    tag_t sketch = NULL_TAG;
    objects[d] = sketch_or_curves(curves[d], vase->contour->plane_axes, &sketch);
  }
  // The angle limits in degrees, turned into [0, 360).
  const double start = vase->angle1 * 180 / 3.14159265358979323846, end = vase->angle2 * 180 / 3.14159265358979323846;
  // The smaller angle becomes the start, and both are shifted together by whole turns until it
  // lies in [0, 360). Limits of -30 and 90 become 330 and 450, the same 120 degrees of sweep; the
  // end may therefore lie above 360.
  double w = std::min(start, end), m = std::max(start, end);
  bool changed = start > end;
  while (w < 0) {
    w += 360;
    m += 360;
    changed = true;
  }
  while (w >= 360) {
    w -= 360;
    m -= 360;
    changed = true;
  }
  // The sweep is held to one turn. Limits of 10 and 400 span 390 degrees, so the end becomes 370,
  // and the test below then takes this as a full revolution.
  const double f = m - w > 360 ? w + 360 : m;
  Domain_texts texts;
  // The small margin lets a turn that rounding in the radian conversion left just short of 360
  // still count as full. A full revolution is written with the limits 0 and 360, wherever it
  // started.
  if (f - w >= 359.9999) {
    texts.first = {get_feature_expression(nullptr, 0), get_feature_expression(nullptr, 360)};
  } else if (changed) {
    // Swapped or shifted limits are written as plain numbers, because the expressions read with
    // the angles would give the old values. Only untouched limits keep their expressions.
    texts.first = {get_feature_expression(nullptr, w), get_feature_expression(nullptr, f)};
  } else {
    texts.first = {get_feature_expression(vase->angle1_expr, w), get_feature_expression(vase->angle2_expr, f)};
  }
  texts.first.push_back(get_feature_expression(vase->offset1_expr, vase->offset1));
  texts.first.push_back(get_feature_expression(vase->offset2_expr, vase->offset2));
  const std::vector<double> values = {w, f, vase->offset1, vase->offset2};
  std::vector<tag_t> features;
  bool failed = false, last_failed = false;
  for (std::size_t d = 0; d < domains.size(); ++d) {
    // The texts for later domains are derived once, when the second domain is reached, and before
    // its creation can fail, so that a third domain always finds them.
    if (d == 1) texts.derive(values);
    char* limits[2] = {const_cast<char*>(texts.at(0, d != 0)), const_cast<char*>(texts.at(1, d != 0))};
    char* offsets[2] = {const_cast<char*>(texts.at(2, d != 0)), const_cast<char*>(texts.at(3, d != 0))};
    uf_list_p_t profile = list_of(objects[d]);
    uf_list_p_t made = nullptr;
    const double region[3] = {0, 0, 0};
    const int s = report_uf_error("Creating Revolved Solid",
                                  UF_MODL_create_revolution(profile, nullptr, limits, offsets, region, false, true,
                                                            vase->axis_point, vase->axis_dir, UF_NULLSIGN, &made));
    UF_MODL_delete_list(&profile);
    last_failed = s != 0;
    if (s != 0) {
      failed = true;
      run_error_flag = 1;
      // A failed domain doesn't stop the others, but it keeps the whole result from being accepted
      // further down.
      continue;
    }
    append_features(&made, domains.size(), "WARNING : more solids than expected from extrude feature\n", features);
  }
  if (!failed && features.size() > 1) log_info("INFO : more than 1 Revolved solid created\n");
  // Tags are filled only if all domains succeeded. After one failure they stay empty, so features
  // made from the other domains are deleted below and the complete vase is built through
  // Parasolid.
  if (!failed)
    for (tag_t feature : features) {
      bool ask_failed = false;
      if (solid_result(feature, "Failure to ask feature body", "Failure to ask feature body type", &ask_failed))
        tags->push_back(feature);
      if (ask_failed) run_error_flag = 1;
    }
  int status = 0;
  if (!features.empty() && tags->empty()) {
    log_error("ERROR : Sheet body created as Revolved Feature\n");
    log_error("ERROR : Parasolid processing will be used for this feature\n");
    // The NX features have to go before the fall-back writes its body, or the part would hold
    // both.
    for (tag_t feature : features) delete_feature(feature, "Failure to delete sheet body extruded feature");
    run_error_flag = 1;
    status = vase_through_parasolid(slots, n_slots, id, kept, tags);
  } else if (features.empty() && last_failed) {
    status = vase_through_parasolid(slots, n_slots, id, kept, tags);
  }
  blank_all(curves);
  return status;
}

// Writes the sheet the offset refers to, then thickens it between the two offsets. The feature
// stays NULL_TAG on an early return, and a failure while writing the sheet is passed on as the
// status.
int create_thickened_sheet_ug(HEntity_definition* slots, int* count, int id, tag_t* feature) {
  *feature = NULL_TAG;
  const POFST* offset = primitive_of<POFST>(slots, *count, id, PSOL_OFFSET);
  if (!offset) return -1;
  const int sheet_id = offset->surface_id;
  tag_t sheet = NULL_TAG;
  if (sheet_id > 0 && sheet_id < *count && slots[sheet_id].header && slots[sheet_id].entity) {
    const int type = slots[sheet_id].header->entity_type;
    int status = 0;
    if (type == GCO_FACE) {
      // A FACE is written through the open solid it belongs to, so its record must give a valid
      // solid index. Without one the result is -1.
      const int solid = static_cast<const FACE*>(slots[sheet_id].entity)->solid;
      status = solid > 0 && solid < *count ? write_open_solid_ug(slots, *count, solid, sheet) : -1;
    } else if (type == GCO_OPENSOL) {
      status = write_open_solid_ug(slots, *count, sheet_id, sheet);
    } else if (type == GCO_PSURFACE) {
      status = create_ug_bsurface(static_cast<const PSURFACE*>(slots[sheet_id].entity), &sheet);
    }
    if (status != 0) return status;
  }
  char* first = get_feature_expression(offset->offset1_expr, offset->offset1);
  char* second = get_feature_expression(offset->offset2_expr, offset->offset2);
  const int status = report_uf_error("Failure to create thicken sheet feature",
                                     UF_MODL_create_thicken_sheet(sheet, first, second, UF_NULLSIGN, feature));
  // These texts come from get_feature_expression and are released with std::free, unlike the
  // diameter texts in create_tube_ug, which need UF_free.
  std::free(first);
  std::free(second);
  return status;
}

// Writes the guide curves, runs a tube along them and accepts the result only as a single solid
// feature. The guides are hidden once the creation call has been tried.
int create_tube_ug(HEntity_definition* slots, int* count, int id, tag_t* feature) {
  *feature = NULL_TAG;
  const PPIPE* pipe = primitive_of<PPIPE>(slots, *count, id, PSOL_PIPE);
  if (!pipe) return -1;
  uf_list_p_t guides = nullptr;
  UF_MODL_create_list(&guides);
  std::vector<tag_t> written;
  int failure = 0;
  for (int k = 0; k < pipe->ncurves; ++k) {
    const int cid = pipe->curve_ids[k];
    tag_t tag = NULL_TAG;
    int s = -1;
    if (cid > 0 && cid < *count && slots[cid].entity) {
      // The curve is made from a copy of the slot. Only the entity pointer is taken back, as the
      // call may have replaced it; anything else it changed in the copy, such as a tag, does not
      // reach the slot.
      HEntity_definition copy = slots[cid];
      s = create_ug_curve(copy, tag);
      slots[cid].entity = copy.entity;
    }
    if (s != 0 || tag == NULL_TAG) {
      // The loop goes on so that the remaining guides are tried as well, and the last failure is
      // the one returned. A curve that gave success without a tag counts as -1.
      failure = s != 0 ? s : -1;
      continue;
    }
    written.push_back(tag);
    if (os_getenv("VXL_DEBUG")) {
      log_debug("<FEAT> - Guide curve %d - tag id %d\n", k, static_cast<int>(tag));
      set_ent_name(tag);
    }
    report_uf_error("adding guide curve to list", UF_MODL_put_list_item(guides, tag));
  }
  // A tube is not made from part of its path: one guide that can't be written ends the whole
  // primitive.
  if (failure != 0) {
    UF_MODL_delete_list(&guides);
    return failure;
  }
  // The record holds radii and the tube call takes diameters, hence the factor 2: an outer radius
  // of 5 asks for a diameter of 10.
  char* outer = create_multiplied_expression(pipe->outer_radius_expr, pipe->outer_radius, 2);
  char* inner = create_multiplied_expression(pipe->inner_radius_expr, pipe->inner_radius, 2);
  delete_feature_expression(outer);
  delete_feature_expression(inner);
  char* diameters[2] = {outer, inner};
  uf_list_p_t features = nullptr;
  int status = report_uf_error("UF_MODL_create_tube", UF_MODL_create_tube(guides, diameters, UF_NULLSIGN, &features));
  if (status != 0) {
    report_uf_error("Creating Tube/Cable", status);
    run_error_flag = 1;
  } else {
    int n = 0;
    UF_MODL_ask_list_count(features, &n);
    if (n == 1) {
      tag_t made = NULL_TAG;
      status = report_uf_error("UF_MODL_ask_list_item", UF_MODL_ask_list_item(features, 0, &made));
      if (status != 0) {
        run_error_flag = 1;
      } else {
        bool failed = false;
        // Only a solid is handed to the caller. A sheet is deleted from the part first, and the
        // status of -1 tells the caller that this route gave nothing.
        if (solid_result(made, "Failure to ask feature body", "Failure to ask feature body type", &failed)) {
          *feature = made;
        } else if (!failed) {
          log_error("ERROR : Sheet body created as Tube/Cable Feature\n");
          log_error("ERROR : Tube/Cable primitive processing will be used for this feature\n");
          delete_feature(made, "Failure to delete sheet body Tube/Cable feature");
          run_error_flag = 1;
          status = -1;
        } else {
          run_error_flag = 1;
          status = -1;
        }
      }
    } else if (n > 1) {
      log_error("ERROR : more than 1 Extruded solid created\n");
      run_error_flag = 1;
    }
  }
  for (tag_t t : written) UF_OBJ_set_blank_status(t, 1);
  if (outer) UF_free(outer);
  if (inner) UF_free(inner);
  UF_MODL_delete_list(&guides);
  if (features) UF_MODL_delete_list(&features);
  return status;
}

namespace {

// The loops of each contour domain.
std::vector<int> domain_loops(const CONT_DEF* contour) {
  // Gives one number for each contour solid, in the order of domain_curves. The sweep uses it to
  // send domains with holes to the guide feature.
  std::vector<int> loops;
  for (int s = 0; contour && s < contour->ncsols; ++s) loops.push_back(contour->csols[s] ? contour->csols[s]->ndoms : 0);
  return loops;
}

// The guide's end nearest the reference axis origin (the first on equal
// distances, over the guides in order) less the origin.
bool guide_offset(GCO_block_struct* block, const PSWGD& sweep, const double origin[3], const double z[3],
                  double t[3]) {
  // The negative start marks that no end has been found yet, so the first one evaluated is always
  // taken. The result is false if no guide could be evaluated, and t is then left as it was.
  double best = -1;
  for (int g = 0; g < sweep.nguides; ++g) {
    const double params[2] = {0, 1};
    double out[12];
    // Each parameter gives six numbers, the point and then the derivative, so the end at parameter
    // 1 starts at out[6]. A guide that can't be evaluated is skipped.
    if (eval_curve_points(block, sweep.guide_ids[g], 2, params, 1, out) != 0) continue;
    for (int e = 0; e < 2; ++e) {
      const double* p = out + 6 * e;
      const double d = std::sqrt((p[0] - origin[0]) * (p[0] - origin[0]) + (p[1] - origin[1]) * (p[1] - origin[1]) +
                                 (p[2] - origin[2]) * (p[2] - origin[2]));
      // Only a strictly smaller distance replaces the best one. With ends at distances 5, 3 and 3,
      // the second is kept, which makes the choice depend on the guide order when ends tie.
      if (best >= 0 && d >= best) continue;
      best = d;
      for (int i = 0; i < 3; ++i) t[i] = p[i] - origin[i];
      if (feat_diags()) {
        const double* v = p + 3;
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const double dot = l > 0 ? (v[0] * z[0] + v[1] * z[1] + v[2] * z[2]) / l : 0;
        log_debug("<FEAT> : Guide Curve[0] Point : %f : %f : %f\n", p[0], p[1], p[2]);
        log_debug("<FEAT> : Guide Curve[0] Grad. : %f : %f : %f\n", v[0], v[1], v[2]);
        log_debug("<FEAT> : Reference Axis Point : %f : %f : %f\n", origin[0], origin[1], origin[2]);
        log_debug("<FEAT> : Reference Axis Z-vec : %f : %f : %f\n", z[0], z[1], z[2]);
        log_debug("<FEAT> : Translation vector   : %f : %f : %f\n", t[0], t[1], t[2]);
        log_debug("<FEAT> : Dot Product          : %f \n", dot);
      }
    }
  }
  return best >= 0;
}

// The NX guide curves of the sweep: 0 with their tags, else the status.
int sweep_guides(HEntity_definition* slots, int count, const PSWGD& sweep, std::vector<tag_t>* tags) {
  for (int g = 0; g < sweep.nguides; ++g) {
    const int id = sweep.guide_ids[g];
    if (id <= 0 || id >= count || !slots[id].entity) return -1;
    // A guide that already has an NX object is used as it is; the others are created now. Any
    // failure ends the function, and the tags vector then holds the guides before it.
    tag_t tag = slots[id].tg_id > 0 ? static_cast<tag_t>(slots[id].tg_id) : NULL_TAG;
    if (tag == NULL_TAG) {
      HEntity_definition copy = slots[id];
      if (int s = create_ug_curve(copy, tag)) return s;
      slots[id].entity = copy.entity;
      if (tag == NULL_TAG) return -1;
      char* text = get_tag_attribute(slots, id);
      std::string name = text ? text : "";
      if (text) gco_free(text);
      strip_trailing_blanks(name);
      // The name comes from the TAG attribute. If that is missing or blank, or NX refuses it,
      // set_ent_name supplies one instead.
      if (name.empty() || UF_OBJ_set_name(tag, name.c_str()) != 0) set_ent_name(tag);
    }
    if (feat_diags()) log_debug("<FEAT> : Guide curve %d - tag id %d\n", g, static_cast<int>(tag));
    tags->push_back(tag);
  }
  return 0;
}

// Puts all tags into one string with a direction of 1, so several curves are passed as a single
// path or section. If the list could not be allocated it is left empty. The caller frees it with
// UF_MODL_free_string_list.
void one_string(const std::vector<tag_t>& tags, UF_STRING_t* string) {
  UF_MODL_init_string_list(string);
  UF_MODL_create_string_list(1, static_cast<int>(tags.size()), string);
  if (!string->string) return;
  string->string[0] = static_cast<int>(tags.size());
  string->dir[0] = 1;
  for (std::size_t k = 0; k < tags.size(); ++k) string->id[k] = tags[k];
}

}  // namespace

// Sweeps each contour domain along the guides. The contour is fixed, closed and moved onto the
// guide first; the sweep is then tried with sketches as sections and, if that gives no solid, once
// more with the bare curves. Fixing works on the caller's slots, so the count may grow.
int create_guided_sweep_ug(HEntity_definition* slots, int* count, int id, const Csg_operation_row& row, int operand,
                           std::vector<tag_t>* tags) {
  tags->clear();
  PSWGD* sweep = primitive_of<PSWGD>(slots, *count, id, PSOL_SWEEP_GUIDE);
  if (!sweep || !sweep->contour) return -1;
  const std::vector<tag_t> others =
      other_operand_bodies(row, operand, "Failure to ask body count for trim sweep", "Failure to ask sweep body list item");
  GCO_block_struct view{slots, *count, *count, 0};
  int next = *count;
  fix_primitive_contour(&view, &next, id, feat_diags() ? 1 : 0);
  slots = view.gco_data;
  *count = view.num_ents;
  // The table may have changed during the fixing, so the primitive is looked up again before its
  // contour is used.
  sweep = primitive_of<PSWGD>(slots, *count, id, PSOL_SWEEP_GUIDE);
  const std::vector<std::vector<int>> domains = domain_curves(sweep->contour);
  const std::vector<int> loops = domain_loops(sweep->contour);
  if (close_loops(&view, sweep->contour) != 0) {
    log_error("ERROR : in contour curves for sweep primitive\n");
    return -1;
  }
  fix_guide_curves(&view, *count, id, feat_diags() ? 1 : 0);
  double ends[6] = {0, 0, 0, 0, 0, 0};
  // The first curve of the first domain supplies the start point, so a contour without curves
  // can't be swept.
  if (domains.empty() || domains[0].empty() || eval_gco_curve_ends(&view, domains[0][0], ends) != 0) {
    log_error("ERROR : in contour curves for sweep primitive\n");
    return -1;
  }
  const double p0[3] = {ends[0], ends[1], ends[2]};
  // The contour moved onto the guide's end nearest the reference axis
  // system's origin.
  if (sweep->axis_id > 0 && sweep->axis_id < *count && slots[sweep->axis_id].header &&
      slots[sweep->axis_id].header->entity_type == GCO_ESPACE && slots[sweep->axis_id].entity) {
    const ESPACE* axes = static_cast<const ESPACE*>(slots[sweep->axis_id].entity);
    if (feat_diags()) {
      const double orientation[9] = {axes->mapping[0][0], axes->mapping[1][0], axes->mapping[2][0],
                                     axes->mapping[0][1], axes->mapping[1][1], axes->mapping[2][1],
                                     axes->mapping[0][2], axes->mapping[1][2], axes->mapping[2][2]};
      tag_t csys = NULL_TAG;
      create_ug_csys(axes->offset, orientation, &csys);
    }
    double t[3] = {0, 0, 0};
    const double mm = run_settings.units > 0 ? run_settings.units : 1.0;
    // Shorter moves are left out. The limit is 0.001 divided by the unit setting when that is
    // positive: 1 keeps 0.001, and 25.4 gives about 0.000039.
    if (guide_offset(&view, *sweep, axes->offset, axes->mapping[2], t) &&
        std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]) > 0.001 / mm) {
      // An identity rotation with the offset as translation. The GCO records themselves are moved,
      // so this has to happen before the sketches and NX curves are written from them. A curve
      // that can't be moved is logged and the sweep goes on.
      Gco_transform move = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {t[0], t[1], t[2]}};
      for (const auto& d : domains)
        for (int cid : d)
          if (transform_entity(slots[cid], move) != 0) log_error("ERROR : applying transform to contour curves %d\n", cid);
    }
  }
  primitive_sketches(&view, id, others);
  const double start[3] = {p0[0], p0[1], p0[2]};
  std::vector<tag_t> guides;
  int status = sweep_guides(slots, *count, *sweep, &guides);
  // Returning here is possible without cleaning up the guide string, which is set up only on the
  // next lines.
  if (status != 0) return status;
  UF_STRING_t guide_string;
  one_string(guides, &guide_string);
  // The reference direction.
  double r[3] = {0, 0, 1};
  if (sweep->ref_plane_id >= 0 && sweep->ref_plane_id < *count && slots[sweep->ref_plane_id].header) {
    if (slots[sweep->ref_plane_id].header->entity_type == GCO_PLANE && slots[sweep->ref_plane_id].entity) {
      const PLANE* plane = static_cast<const PLANE*>(slots[sweep->ref_plane_id].entity);
      const double* u = plane->uvec;
      const double* v = plane->vvec;
      // The normal is the cross product of the plane's two directions, scaled to length 1. With u
      // = (2,0,0) and v = (0,3,0) it is (0,0,6), which becomes (0,0,1). Parallel directions give
      // length 0, and the default z direction stays.
      double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (l > 0)
        for (int i = 0; i < 3; ++i) r[i] = n[i] / l;
    } else {
      log_error("ERROR : Unrecognised reference type for Sweep Feature\n");
    }
  }
  // The second point lies one unit along the reference direction, which is enough to fix the axis.
  // A failure to create it raises the error flag but doesn't stop the sweep.
  const double tip[3] = {start[0] + r[0], start[1] + r[1], start[2] + r[2]};
  tag_t datum = NULL_TAG;
  if (report_uf_error("Failure creating Datum axis for Free Form Swept feature",
                      UF_MODL_create_fixed_daxis(start, tip, &datum)) != 0)
    run_error_flag = 1;
  const bool referenced = sweep->axis_id > 0 || sweep->ref_plane_id > 0;
  std::vector<std::vector<tag_t>> curves(domains.size());
  status = -1;
  // The first pass sweeps sketches where they can be had, the second the curves themselves. Texts,
  // sections and results are made afresh for each pass, as a failed pass deletes its features.
  for (int pass = 0; pass < 2; ++pass) {
    Domain_texts texts;
    texts.first = {get_feature_expression(sweep->offset1_expr, sweep->offset1),
                   get_feature_expression(sweep->offset2_expr, sweep->offset2)};
    const std::vector<double> values = {sweep->offset1, sweep->offset2};
    bool curves_failed = false;
    std::vector<std::vector<tag_t>> sections(domains.size());
    std::vector<tag_t> sketches;
    for (std::size_t d = 0; d < domains.size() && !curves_failed; ++d) {
      curves_failed = swept_contour_curves_ug(slots, *count, domains[d], sweep->contour->plane_axes, &curves[d]) != 0;
      sections[d] = curves[d];
      if (curves_failed || pass == 1) continue;
      tag_t sketch = NULL_TAG;
      sections[d] = sketch_or_curves(curves[d], sweep->contour->plane_axes, &sketch);
      // Remembers only sketches made here, so the retry can't remove the primitive's own sketch
      // found by sketch_holding.
      if (sketch != NULL_TAG) sketches.push_back(sketch);
    }
    if (curves_failed) {
      log_error("ERROR : creating contour for Sweep Solid\n");
      run_error_flag = 1;
      status = -1;
      break;
    }
    std::vector<tag_t> results;
    int failures = 0;
    for (std::size_t d = 0; d < domains.size(); ++d) {
      // Stays true until the free-form sweep has given a solid. An error, a sheet, a domain with
      // several loops or a missing reference all lead to the sweep along the guide below.
      bool along = true;
      if (referenced && loops[d] == 1) {
        log_debug("<FEAT> : Creating Sweep as Swept Free-Form Feature\n");
        UF_STRING_t section, spine;
        one_string(sections[d], &section);
        UF_MODL_init_string_list(&spine);
        // The reference direction found above goes in as the orientation vector, which fixes how
        // the section is held along the guides. The scaling method carries the factor 1.0.
        const UF_METHOD_t orientation{2, 0, {r[0], r[1], r[2]}, NULL_TAG};
        const UF_METHOD_t scaling{1, 0, {1.0, 0, 0}, NULL_TAG};
        const int alignment = 1, inter = 2, body_type = 1;
        const double tol[3] = {0.01, 0.01, 0.01};
        tag_t made = NULL_TAG;
        const int s = report_uf_error("Failure creating Free Form Swept feature",
                                      UF_MODL_create_sweep(&guide_string, &section, &spine, &orientation, &scaling,
                                                           &alignment, &inter, &body_type, UF_NULLSIGN, tol, &made));
        UF_MODL_free_string_list(&section);
        if (s == 0) {
          bool failed = false;
          if (solid_result(made, "Failure to ask swept feature body type", "Failure to ask swept feature body type",
                           &failed)) {
            along = false;
            if (results.size() < domains.size())
              results.push_back(made);
            else
              log_warning("WARNING : more solids than expected from sweep feature\n");
          } else {
            log_error("ERROR : Sheet body created as Swept Feature\n");
            // The sheet is removed before the same section is swept again, so the part doesn't
            // keep both.
            delete_feature(made, "Failure to delete sheet body sweep feature");
          }
        }
      } else if (loops[d] > 1) {
        log_warning("WARNING : Multiple Domains are not allowed in Free-Form Swept Feature\n");
      } else {
        log_debug("<FEAT> : NOT Creating Sweep as Swept Free-Form Feature\n");
        log_debug("<FEAT> : no reference or axis information available\n");
      }
      if (!along) continue;
      log_debug("<FEAT> : Retry as Sweep Along Guide Feature\n");
      if (d == 1) texts.derive(values);
      char* offsets[2] = {const_cast<char*>(texts.at(0, d != 0)), const_cast<char*>(texts.at(1, d != 0))};
      uf_list_p_t section = list_of(sections[d]);
      uf_list_p_t path = list_of(guides);
      uf_list_p_t made = nullptr;
      const double region[3] = {0, 0, 0};
      const int s = report_uf_error("Creating Sweep along a Guide Solid",
                                    UF_MODL_create_extrusion_path1(section, nullptr, offsets, region, false, true, path,
                                                                   0, UF_NULLSIGN, &made));
      UF_MODL_delete_list(&section);
      UF_MODL_delete_list(&path);
      if (s != 0) {
        // Counted instead of ending the loop, so the other domains are still tried; one failure is
        // enough to refuse the whole pass.
        ++failures;
        continue;
      }
      append_features(&made, domains.size(), "WARNING : more solids than expected from sweep feature\n", results);
    }
    if (failures > 0) run_error_flag = 1;
    if (results.size() > 1) log_info("INFO : more than 1 Sweep along a Guide solid created\n");
    // Tags are filled only in a pass without failures. A pass that ends with a bad status has
    // therefore added none, and the second pass starts from an empty vector.
    if (failures == 0)
      for (tag_t result : results) {
        bool failed = false;
        if (solid_result(result, "Failure to ask feature body", "Failure to ask feature body type", &failed))
          tags->push_back(result);
      }
    status = failures == 0 && !tags->empty() ? 0 : -1;
    if (status == 0) break;
    if (!results.empty()) {
      log_error("ERROR : Sheet body created as Sweep Feature\n");
      // Removes what this pass left behind, including solids from domains that worked when another
      // domain failed, so that the retry doesn't build them twice.
      for (tag_t result : results) delete_feature(result, "Failure to delete sheet body sweep feature");
      run_error_flag = 1;
    }
    if (pass == 1) {
      log_error("ERROR : Failed to create Sweep Feature\n");
      status = -1;
    } else {
      log_info("INFO : Removing sketch and retrying\n");
      // The sketches go before the second pass because that pass takes the curves directly as
      // sections.
      for (tag_t sketch : sketches) report_uf_error("Failure to delete sketch for sweep feature", UF_OBJ_delete_object(sketch));
    }
  }
  // Reached after success and after failure alike: the construction curves and guides are hidden,
  // and the guide string, which both passes shared, is freed last.
  blank_all(curves);
  blank_all({guides});
  UF_MODL_free_string_list(&guide_string);
  return status;
}
