/*
 * Checks a newly made dimension by reading it back through an installed reader into a one-slot
 * block, measuring its graphics and logging the result beside the recorded length and centre.
 * pmi_check_ug drives this: it fetches the recorded values, has them validated, then copies the
 * recorded attributes onto the object. The reader is shared file state and must be installed
 * before validation can succeed. Differences are only logged and never remove the dimension.
 * Environment variables add debug points at the centre and the extents.
 */
#include "nx/writer/drafting/objects/pmi_attributes_ug.h"

#include <cmath>
#include <string>

#include "gco/access/attribute_access.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "math/vectors.h"
#include "model_ops/dimension_queries.h"
#include "nx/writer/drafting/objects/pmi_3d_dimensions_ug.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Null until set_pmi_readback_ug is called; validation then takes its failure path with -1.
Pmi_readback readback = nullptr;
constexpr int kAssortedPartsKind = 7;

const std::string rule(68, '#');

// A debug point; its tag or NULL_TAG.
tag_t debug_point(const double p[3], const char* call) {
  tag_t point = NULL_TAG;
  if (report_uf_error(call, UF_CURVE_create_point(p, &point)) != 0) return NULL_TAG;
  set_ent_name(point);
  return point;
}

// A plane point (x, y) of the first text into model space.
bool to_model(const DIMENSION2* dim, double x, double y, double out[3]) {
  // The first text supplies both the plane and the rotation, so a dimension without one has no
  // model position and out stays unset.
  if (!dim || dim->ntext < 1 || !dim->text || !dim->text[0]) return false;
  const Gco_char_block2* t = dim->text[0];
  double m[9];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[3 * r + c] = t->orient[r][c];
  // x and y are in the text's own rotated axes; taking z from the text origin keeps the point in
  // the text plane before the rotation.
  const double p[3] = {x, y, t->origin.z};
  mat3_mul_point(m, p, out);
  return true;
}

void extent_points(HEntity_definition* slots, int index) {
  const DIMENSION2* dim = static_cast<const DIMENSION2*>(slots[index].entity);
  double corners[8];
  if (scaled_gdt_extent_values(slots, index, corners) == 1) {
    log_debug("INFO : Dim extent points\n");
    // Four x, y pairs: corner 2, for example, is corners[4] and corners[5].
    for (int k = 0; k < 4; ++k) {
      double p[3];
      if (!to_model(dim, corners[2 * k], corners[2 * k + 1], p)) break;
      const tag_t t = debug_point(p, "UF_CURVE_create_point for dim2 extents debug\n");
      if (t != NULL_TAG) log_debug("     :   ENT%d\n", static_cast<int>(t));
    }
  }
  double a[3], b[3];
  if (frame_extent_values(slots, index, a, b) == 1) {
    double pa[3], pb[3];
    // Both points are converted before anything is logged, so a missing text leaves no
    // half-written line.
    if (!to_model(dim, a[0], a[1], pa) || !to_model(dim, b[0], b[1], pb)) return;
    log_debug("INFO : Frame extent points ");
    const tag_t ta = debug_point(pa, "UF_CURVE_create_point for frame extents debug\n");
    log_debug(" ENT%d,", static_cast<int>(ta));
    const tag_t tb = debug_point(pb, "UF_CURVE_create_point for frame extents debug\n");
    log_debug(" ENT%d created\n", static_cast<int>(tb));
  }
}

}  // namespace

void set_pmi_readback_ug(Pmi_readback reader) { readback = reader; }

bool pmi_length_differs(double recorded, double fresh) {
  // The tolerance scales with the recorded length: for 250 it is 0.25, so 250.2 passes and 250.3
  // differs. A recorded 0 accepts only 0.
  return std::fabs(fresh - recorded) > std::fabs(recorded) / 1000.0;
}

int validate_pmi_graphics_ug(tag_t tag, double length, const double cog[3]) {
  HEntity_definition slot{};
  slot.he_id = static_cast<int>(tag);
  slot.tg_id = -1;
  slot.header = create_entity_header(600, GCO_DIMENSION2, 0, 'm', 'y', 'y', 'n');
  // The block borrows the slot on the stack, so the entity read into it must be freed on each
  // exit.
  GCO_block_struct block{&slot, 1, 1, 0};
  int at = 0;
  const int read = readback ? readback(tag, kAssortedPartsKind, &block, &at) : -1;
  // A reader that returns 0 without setting a record also counts as failed and gives -1.
  if (read != 0 || !slot.entity) {
    log_error("ERROR: reading created PMI ent (%d)\n", static_cast<int>(tag));
    log_error("     : Unable to compare PMI graphics\n");
    free_gco_entity(&slot, 0);
    return read != 0 ? read : -1;
  }
  double fresh = 0, centre[3] = {0, 0, 0};
  // The return value tells whether measuring worked, not whether the lengths agree.
  const int measured = get_dim2_total_graphics_length(&block, 0, &fresh, centre);
  log_info("\n");
  log_info("%s\n", rule.c_str());
  log_info("\n");
  log_info("PMI Validation Properties\n");
  if (measured != 0) {
    log_error("Error - getting PMI graphics data\n");
  } else {
    if (pmi_length_differs(length, fresh)) {
      log_error("ERROR: Original PMI graphics length differs from newly created\n");
      log_info("     : PMI graphics length, Original (%f), New (%f)\n", length, fresh);
    } else {
      log_info("INFO : PMI total graphics length\n");
      log_info("INFO : Original (%f)\n", length);
      log_info("INFO :      New (%f)\n", fresh);
    }
    // The centres are printed side by side for the reader of the log; no tolerance is applied to
    // them.
    log_info("INFO : PMI graphics CofG\n");
    log_info("INFO : Original (%f %f %f)\n", cog[0], cog[1], cog[2]);
    log_info("INFO :      New (%f %f %f)\n", centre[0], centre[1], centre[2]);
  }
  log_info("\n");
  log_info("%s\n", rule.c_str());
  log_info("\n");
  free_gco_entity(&slot, 0);
  return measured;
}

void pmi_check_ug(HEntity_definition* slots, int count, int index, tag_t tag) {
  if (!slots || index < 0 || index >= count || tag == NULL_TAG) return;
  if (run_settings.pmi_attr) {
    double length = 0, cog[3] = {0, 0, 0};
    // The two queries signal success differently: 1 here, 0 for the unicode text below.
    const bool recorded = get_pmi_polyline_attributes(slots, index, &length, cog) == 1;
    if (recorded) {
      log_debug("INFO : Original PMI graphics len = %f, C of G = (%f %f %f)\n", length, cog[0], cog[1], cog[2]);
      if (os_getenv("VX_PLOT_DIM_COG_PT")) {
        const tag_t p = debug_point(cog, "UF_CURVE_create_point for dim2 pmi CoG debug\n");
        if (p != NULL_TAG) log_debug("     :   ENT%d\n", static_cast<int>(p));
      }
      validate_pmi_graphics_ug(tag, length, cog);
    }
    char* unicode = nullptr;
    const bool has_unicode = get_attribute_201002023_text(slots, index, &unicode) == 0;
    if (has_unicode) log_debug("INFO : PMI unicode str = '%s'\n", unicode ? unicode : "");
    else log_info("INFO : No PMI unicode attr for dim %d\n", index);
    // The text is owned here once fetched, and is released whatever the status was.
    if (unicode) gco_free(unicode);
    // Either kind of recorded data is enough to copy the attributes, and this comes after the
    // read-back, which therefore sees the object without them.
    if (recorded || has_unicode) assign_pmi_attributes_ug(slots, count, index, tag);
  }
  if (os_getenv("VX_PLOT_DIM_EXTENT_PTS")) extent_points(slots, index);
}
