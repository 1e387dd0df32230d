/*
 * Checks the defining curves of srev and tcyl surfaces and reports the outcome by code, without
 * producing an element. The `wr_` functions select the entity's layer and pass its record to the
 * matching `create_` function, which tests the generator first and then the axis or directrix. An
 * unsupported definition is logged and returns 0, while one that passes returns WRITE_NOT_WRITTEN;
 * the element is 0 either way.
 */
#include "catia4/write/swept_surface_elements.h"

#include <cmath>

#include "catia4/write/element_layer.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "runtime/core/progress.h"

namespace {

// The generator is one the writer could write (a conic, string or curve).
bool generator_written(const GENERATOR* g, const char* format) {
  // A missing generator is reported as type 0.
  const int type = g != nullptr ? g->gen_type : 0;
  if (g != nullptr && g->gen_entity != nullptr && (type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE))
    return true;
  log_screen(format, type);
  return false;
}

// A line of one section of two points; else its counts on the screen.
const STRING_SECTION* one_line(const STRING* s, const char* format) {
  const int sections = s != nullptr ? s->nsections : 0;
  // Each pointer is tested before it is followed, so a null string or one without sections is
  // reported with the counts 0 and 0.
  const int points = s != nullptr && s->nsections > 0 && s->sections != nullptr ? s->sections[0].npoints : 0;
  if (sections == 1 && points == 2 && s->sections[0].points != nullptr) return &s->sections[0];
  log_screen(format, sections, points);
  return nullptr;
}

// An entity without a header leaves the current layer as it was.
void select_layer(const HEntity_definition& slot) {
  if (slot.header != nullptr) set_current_layer(slot.header->layer_number);
}

}  // namespace

int create_srev_element(const SREVOLUTION& s, int& element) {
  element = 0;
  if (!generator_written(s.generator, "Srev unsupported generator type %d\n")) return 0;
  if (one_line(s.axis, "Srev unsupported axis definition nsegs %d nlocs %d\n") == nullptr) return 0;
  // No element for the surface itself: neither it nor its generator is
  // written.
  return WRITE_NOT_WRITTEN;
}

int create_tcyl_element(const TCYLINDER& t, int& element) {
  element = 0;
  if (!generator_written(t.generator, "Tcyl unsupported generator type %d\n")) return 0;
  // The cast is valid only for a string; another directrix type becomes null and is reported with
  // zero counts.
  const STRING* directrix = t.directrix != nullptr && t.directrix->gen_type == GCO_STRING
                                ? static_cast<const STRING*>(t.directrix->gen_entity)
                                : nullptr;
  const STRING_SECTION* line = one_line(directrix, "Tcyl unsupported directrix definition nsegs %d nlocs %d\n");
  if (line == nullptr) return 0;
  const GCO_XYZ& a = line->points[0];
  const GCO_XYZ& b = line->points[1];
  // A directrix shorter than 1e-4 gives no usable direction: end points 0.00005 apart return -1.
  if (std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z)) < 1e-4) return -1;
  return WRITE_NOT_WRITTEN;
}

int wr_srev_catia(GCO_block_struct& block, int id, int& element) {
  HEntity_definition& slot = block.gco_data[id];
  select_layer(slot);
  return create_srev_element(*static_cast<const SREVOLUTION*>(slot.entity), element);
}

int wr_tcyl_catia(GCO_block_struct& block, int id, int& element) {
  HEntity_definition& slot = block.gco_data[id];
  select_layer(slot);
  return create_tcyl_element(*static_cast<const TCYLINDER*>(slot.entity), element);
}
