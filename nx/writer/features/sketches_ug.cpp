/*
 * Builds NX sketches from GCO SKETCH records in a first pass and completes them in a later one.
 * The first pass opens a sketch under a computed name, sets its plane and text preferences,
 * gathers or writes its geometry, adds that and closes the sketch. The second pass opens the
 * sketch again by the same name, moves its feature towards the end of the feature list, then adds
 * dimensions and constraints. The name is the link between the passes, so it must come out equal
 * in both. The slots' tg_id fields carry the NX tags from one call to the next.
 */
#include "nx/writer/features/sketches_ug.h"

#include <cstdio>

#include "gco/access/attribute_access.h"
#include "gco/records/dimension2.h"
#include "gco/records/sketch_records.h"
#include "math/vectors.h"
#include "model_ops/compound_extents.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/features/sketch_constraints_ug.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_sketches.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool feat_diags() { return run_settings.nx_writer.feat_diags != 0; }

// The header type is tested before the cast, so a wrong id gives nullptr instead of a misread
// record. A negative he_id also rules the slot out.
const SKETCH* sketch_of(GCO_block_struct* block, int gco_id) {
  if (!block || gco_id < 0 || gco_id >= block->num_ents) return nullptr;
  const HEntity_definition& s = block->gco_data[gco_id];
  if (s.he_id < 0 || !s.header || gco_dispatch_type(s.header->entity_type) != GCO_SKETCH) return nullptr;
  return static_cast<const SKETCH*>(s.entity);
}

// The text size of the sketch's first dimension: its first text's first
// sub-text height, or 0 when there is none.
double first_dimension_text_height(GCO_block_struct* block, const SKETCH& sketch) {
  if (sketch.no_of_dim2s < 1 || !sketch.dim2_ids) return 0;
  const int id = sketch.dim2_ids[0];
  if (id < 0 || id >= block->num_ents) return 0;
  const HEntity_definition& s = block->gco_data[id];
  if (s.he_id < 0 || !s.header || gco_dispatch_type(s.header->entity_type) != GCO_DIMENSION2 || !s.entity) return 0;
  const DIMENSION2* d = static_cast<const DIMENSION2*>(s.entity);
  // A dimension may come without texts or sub-texts, so each level is tested before the next is
  // followed. The 0 returned here makes create_ug_sketch fall back on the size taken from the
  // extents.
  if (d->ntext < 1 || !d->text || !d->text[0] || d->text[0]->nstxt < 1 || !d->text[0]->stxt || !d->text[0]->stxt[0])
    return 0;
  return d->text[0]->stxt[0]->params.height;
}

// The sketch's status logged with its text ("SKETCH %s STATUS (n)") and
// its per-entity line; the ask status.
int report_sketch_status(int gco_id, tag_t sketch, const std::string& name, int step) {
  int status = 0, dof = 0;
  const int asked = report_uf_error("Failure to ask sketch status", UF_SKET_ask_sketch_status(sketch, &status, &dof));
  if (asked == 0) {
    // The first pass reports at debug level, because the sketch still lacks its dimensions and
    // constraints then. The second pass reports the completed state at info level.
    if (step == 1)
      log_debug("SKETCH %s STATUS (1) : %s - %d constraints required\n", name.c_str(), sketch_status_text(status), dof);
    else
      log_info("SKETCH %s STATUS (2) : %s - %d constraints required\n", name.c_str(), sketch_status_text(status), dof);
  }
  report_entity_written(gco_id, sketch, asked, "Sketch");
  return asked;
}

}  // namespace

const char* sketch_status_text(int status) {
  switch (status) {
    case 1: return "Not evaluated";
    case 2: return "Under constrained";
    case 3: return "Well constrained";
    case 4: return "Over constrained";
    case 5: return "Inconsistently constrained";
    default: return "Unknown";
  }
}

// The name has to depend on nothing but the slot's data, since update_ug_sketch finds the sketch
// by calling this again. The attribute text belongs to the caller and is released with gco_free.
std::string sketch_name(HEntity_definition* slots, int gco_id) {
  std::string name;
  if (char* text = get_tag_attribute(slots, gco_id)) {
    name = text;
    gco_free(text);
    strip_trailing_blanks(name);
  }
  // Tested after the trailing blanks are gone, so a TAG of blanks alone also gets the numbered
  // name: id 42 gives SKETCH_42.
  if (name.empty()) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "SKETCH_%d", gco_id);
    name = buffer;
  }
  return name;
}

int wr_sketch_ug(HEntity_definition* slots, int count, int gco_id) {
  if (!slots || gco_id < 0 || gco_id >= count || !slots[gco_id].header) return -1;
  set_ug_work_layer(slots[gco_id].header->layer_number);
  // The view shares the caller's slots, so tags written during the sketch pass land in the
  // caller's table.
  GCO_block_struct view{slots, count, count, 0};
  return create_ug_sketch(&view, count, gco_id);
}

double get_sketch_char_size(GCO_block_struct* block, int gco_id) {
  // The box starts inside out, minimum above maximum, so that the first point measured replaces
  // both corners.
  double box[6] = {100000, 100000, 100000, -100000, -100000, -100000};
  sketch_extents(block, gco_id, box);
  if (feat_diags()) {
    log_debug("<FEAT> : Sketch min extents : %f, %f, %f\n", box[0], box[1], box[2]);
    log_debug("<FEAT> : Sketch max extents : %f, %f, %f\n", box[3], box[4], box[5]);
  }
  const double diagonal = point_distance(box, box + 3);
  // Extents of 30 by 40 by 0 have a diagonal of 50, which gives a size of about 0.893.
  const double size = diagonal / 56;
  if (feat_diags()) log_debug("<FEAT> : Sketch diagonal length %f, implies char size %f\n", diagonal, size);
  return size;
}

int get_sketch_geometry(GCO_block_struct* block, int count, int gco_id, std::vector<tag_t>& tags) {
  tags.clear();
  const SKETCH* sketch = sketch_of(block, gco_id);
  if (!sketch) return -1;
  int status = 0;
  for (int k = 0; k < sketch->no_of_geoms && sketch->geom_ids; ++k) {
    const int id = sketch->geom_ids[k];
    if (id < 0 || id >= count || id >= block->num_ents) continue;
    HEntity_definition& slot = block->gco_data[id];
    if (slot.he_id < 0 || !slot.header) continue;
    const int own = gco_dispatch_type(slot.header->entity_type);
    // An existing tag is reused only if NX still knows the object and its type maps to the
    // entity's own kind. Otherwise control falls through to the write below, which replaces the
    // tag.
    if (slot.tg_id > 0) {
      int type = 0, subtype = 0;
      const int asked = UF_OBJ_ask_type_and_subtype(static_cast<tag_t>(slot.tg_id), &type, &subtype);
      if (feat_diags()) report_uf_error("Failure to ask type of sketch geometry object", asked);
      if (asked == 0 && map_ug_object_type(type, subtype) == own) {
        tags.push_back(static_cast<tag_t>(slot.tg_id));
        continue;
      }
      if (feat_diags()) log_warning("WARNING Sketch Geometry curve %d UG tag %d being reprocessed\n", id, slot.tg_id);
    }
    const char usage = slot.header->usage;
    // The member is written with its usage set to 'n', and the old value goes back straight after,
    // whether or not the write succeeded, so that the record stays as read.
    slot.header->usage = 'n';
    status = write_member_entity(nx_write.top_part_name.c_str(), block->gco_data, count, id, 1.0, nullptr);
    slot.header->usage = usage;
    // A write that made no object gives nothing to add either.
    if (status != 0 || slot.tg_id <= 0) {
      log_warning("WARNING Sketch Geometry curve %d being ignored\n", id);
      continue;
    }
    tags.push_back(static_cast<tag_t>(slot.tg_id));
  }
  return status;
}

int create_ug_sketch(GCO_block_struct* block, int count, int gco_id) {
  const SKETCH* sketch = sketch_of(block, gco_id);
  if (!sketch) return -1;
  tag_t wcs = NULL_TAG;
  int status = report_uf_error("Failure to ask current CSYS", UF_CSYS_ask_wcs(&wcs));
  const std::string name = sketch_name(block->gco_data, gco_id);
  tag_t tag = NULL_TAG;
  // The loop runs once. It lets a failing step break out to the end, where the work coordinate
  // system is put back.
  do {
    status = report_uf_error("Failure to initialise sketch", UF_SKET_initialize_sketch(name.c_str(), &tag));
    if (status != 0) break;
    const double* p = sketch->cpln;
    // NX takes the x, y and z axes in that order, while cpln holds the third axis first. A cpln of
    // 0,0,1, 1,0,0, 0,1,0 becomes 1,0,0, 0,1,0, 0,0,1.
    const double matrix[9] = {p[3], p[4], p[5], p[6], p[7], p[8], p[0], p[1], p[2]};
    status = report_uf_error("Failure to create sketch",
                             UF_SKET_create_sketch(name.c_str(), 2, matrix, nullptr, nullptr, 0, &tag));
    if (status != 0) break;
    int options[9] = {};
    double values[3] = {};
    // The current preferences are read first so that the values not set here keep what the session
    // had. The options are all cleared afterwards except the one at index 7.
    status = report_uf_error("Failure to ask sketch preferences", UF_SKET_ask_preferences(options, values));
    if (status == 0) {
      const double height = first_dimension_text_height(block, *sketch);
      values[1] = height > 0 ? height : get_sketch_char_size(block, gco_id);
      for (int& o : options) o = 0;
      options[7] = 1;
      status = report_uf_error("Failure to set sketch preferences", UF_SKET_set_preferences(options, values));
    }
    std::vector<tag_t> geometry;
    get_sketch_geometry(block, count, gco_id, geometry);
    std::vector<std::string> before;
    // Adding an object to a sketch changes its name, so the names are kept beforehand to tell
    // afterwards which objects really went in.
    for (tag_t g : geometry) before.push_back(ask_ug_name(g));
    status = report_uf_error("Failure to add objects to sketch",
                             UF_SKET_add_objects(tag, static_cast<int>(geometry.size()), geometry.data()));
    int added = 0;
    for (std::size_t k = 0; k < geometry.size(); ++k) {
      const std::string now = ask_ug_name(geometry[k]);
      // An unchanged name means the object was left out. This finds the single objects that
      // failed, which the one status of the add call can't show.
      if (now == before[k]) {
        log_warning("WARNING : Geometry tag %d name %s not added to sketch %s \n", static_cast<int>(geometry[k]),
                    before[k].c_str(), name.c_str());
        continue;
      }
      ++added;
      if (feat_diags())
        log_debug("SKETCH : Geometry tag %d name %s added to sketch %s as %s \n", static_cast<int>(geometry[k]),
                  before[k].c_str(), name.c_str(), now.c_str());
    }
    log_info("INFO : %d Geometry entities out of %d successfully added to sketch %s\n", added,
             static_cast<int>(geometry.size()), name.c_str());
    status = report_uf_error("Failure to update sketch", UF_SKET_update_sketch(tag));
    if (status != 0) break;
    status = report_sketch_status(gco_id, tag, name, 1);
    status = report_uf_error("Failure to terminate sketch", UF_SKET_terminate_sketch());
  } while (false);
  if (wcs != NULL_TAG) status = report_uf_error("Failure to reset CSYS", UF_CSYS_set_wcs(wcs));
  return status;
}

// A sketch can refer only to what comes before it in the feature order. Moving it behind the other
// features lets its new dimensions and constraints use edges of bodies made after the sketch.
int reorder_sketch_feature(tag_t sketch) {
  tag_t feature = NULL_TAG;
  int status = report_uf_error("Failure to ask sketch feature tag", UF_MODL_ask_object_feat(sketch, &feature));
  if (status != 0 || feature == NULL_TAG) return status;
  tag_t last = feature;
  for (;;) {
    tag_t next = NULL_TAG;
    status = report_uf_error("Failure to ask next feature", UF_MODL_ask_next_feature(last, &next));
    // The test for next equal to last keeps the walk from running for ever if NX answers with the
    // same feature again.
    if (status != 0 || next == NULL_TAG || next == last) break;
    last = next;
  }
  if (last == feature) return status;
  int parent_count = 0, child_count = 0;
  tag_t* parents = nullptr;
  tag_t* children = nullptr;
  status = report_uf_error("Failure to ask children of feature",
                           UF_MODL_ask_feat_relatives(feature, &parent_count, &parents, &child_count, &children));
  if (status != 0) return status;
  // A feature that others depend on can't be placed after them, so a sketch with children stays
  // where it is and its child tags are logged.
  if (child_count < 1) {
    uf_list_p_t list = nullptr;
    status = report_uf_error("Failure to create feature list", UF_MODL_create_list(&list));
    if (status == 0) status = report_uf_error("Failure to add to feature list", UF_MODL_put_list_item(list, feature));
    if (status == 0)
      status = report_uf_error("Failure to reorder sketch feature", UF_MODL_reorder_feature(last, list, 2));
    if (list) UF_MODL_delete_list(&list);
  } else {
    if (feat_diags()) {
      log_debug("<FEAT> : Warning - cannot reorder feature\n");
      log_debug("<FEAT> : Child tags : %d ", static_cast<int>(children[0]));
      for (int k = 1; k < child_count; ++k) log_continue(", %d", static_cast<int>(children[k]));
      log_continue("\n");
    }
  }
  // NX allocated both arrays, so they are released with UF_free.
  if (children) UF_free(children);
  if (parents) UF_free(parents);
  return status;
}

int update_ug_sketch(GCO_block_struct* block, int count, int gco_id, int body_count, const tag_t* bodies,
                     tag_t* sketch_out) {
  // Cleared before any check, so the caller never reads an old tag after an early return.
  if (sketch_out) *sketch_out = NULL_TAG;
  if (!sketch_of(block, gco_id)) return -1;
  tag_t wcs = NULL_TAG;
  int status = report_uf_error("Failure to ask current CSYS", UF_CSYS_ask_wcs(&wcs));
  const std::string name = sketch_name(block->gco_data, gco_id);
  tag_t tag = NULL_TAG;
  status = report_uf_error("Failure to initialise sketch", UF_SKET_initialize_sketch(name.c_str(), &tag));
  if (status == 0 && tag != NULL_TAG) {
    // This must come before the dimensions and constraints, which may name edges of later bodies.
    // Its status is not used: a sketch that couldn't move is still completed in place.
    reorder_sketch_feature(tag);
    const double size = get_sketch_char_size(block, gco_id);
    create_sketch_dimensions(block, count, gco_id, tag, body_count, bodies, size);
    create_sketch_constraints(block, count, gco_id, tag, body_count, bodies);
    status = report_uf_error("Failure to update sketch", UF_SKET_update_sketch(tag));
    if (status == 0) {
      report_sketch_status(gco_id, tag, name, 2);
      status = report_uf_error("Failure to terminate sketch", UF_SKET_terminate_sketch());
    }
  }
  if (wcs != NULL_TAG) status = report_uf_error("Failure to reset CSYS", UF_CSYS_set_wcs(wcs));
  // Set even if the sketch did not open. The slot then holds 0, which get_sketch_geometry and
  // similar tests for a positive tag read as not written.
  block->gco_data[gco_id].tg_id = static_cast<int>(tag);
  if (sketch_out) *sketch_out = tag;
  return status;
}
