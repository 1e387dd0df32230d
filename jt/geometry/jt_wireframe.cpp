// Curves as JT wires or line strip sets, points as point sets.
#include "jt/geometry/jt_wireframe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/entity_header.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_length.h"
#include "geometry/facets/curve_segments.h"
#include "jt/geometry/jt_brep_writers.h"
#include "jt/structure/jt_units.h"
#include "jt/translate/jt_tree.h"
#include "model_repair/colour_systems.h"
#include "platform/jt/jtk_entities.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double two_pi = 6.28318530717958647692;

int type_of(const HEntity_definition& slot) { return slot.header ? gco_dispatch_type(slot.header->entity_type) : 0; }

bool is_curve(int type) { return type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE; }

bool valid(const GCO_block_struct* block, int id) {
  return block && id >= 0 && id < block->num_ents && block->gco_data[id].entity && block->gco_data[id].header;
}

// The first integer of the user attribute of that name, or false.
bool user_int(const HEntity_definition& slot, const char* name, int* value) {
  const ATTRIBUTES* a = slot.attributes;
  for (int i = 0; a && i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    if (item.code != 44444 || std::strcmp(item.name, name) != 0 || item.nvalues < 1 || !item.values) continue;
    switch (item.value_type) {
      case 'i': *value = item.values[0].i; return true;
      case 's': *value = item.values[0].s; return true;
      case 'd': *value = static_cast<int>(item.values[0].d); return true;
      case 'f': *value = static_cast<int>(item.values[0].f); return true;
      default: return false;
    }
  }
  return false;
}

// The entity's colour as RGB: black without a COLOUR attribute.
void colour_of(GCO_block_struct* block, int id, float rgb[3]) {
  double c[3] = {0, 0, 0};
  int first = 0, second = 0;
  if (get_colour_attribute(block->gco_data, id, &first, &second) == 0 && convert_colour_system(first, second, c) < 0)
    c[0] = c[1] = c[2] = 0;
  for (int k = 0; k < 3; ++k) rgb[k] = static_cast<float>(c[k]);
}

// A circular arc's angles in order: a span within 1e-4 of a turn, or off
// it by more than 1000, a whole turn; a negative span turned forward; more
// than a turn cut to one.
void order_arc(CONIC* c) {
  double span = c->end_angle - c->start_angle;
  if (std::fabs(span - two_pi) < 1e-4 || std::fabs(span - two_pi) > 1000) {
    c->start_angle = 0;
    c->end_angle = two_pi;
    return;
  }
  while (span < 0) {
    c->end_angle += two_pi;
    span = c->end_angle - c->start_angle;
  }
  if (span > two_pi) c->end_angle = c->start_angle + two_pi;
}

// The walk's eligible entities: the detail's members (of usage 'g' when
// `members_g`), or the block's first `count` slots of usage 'n'.
std::vector<int> walk(GCO_block_struct* block, int detail, int count, bool members_g, bool (*wanted)(int)) {
  std::vector<int> ids;
  if (!block) return ids;
  HEntity_definition* slots = block->gco_data;
  auto eligible = [&](int id) { return valid(block, id) && slots[id].he_id > 0 && wanted(type_of(slots[id])); };
  if (detail >= 0) {
    if (!valid(block, detail) || type_of(slots[detail]) != GCO_DETAIL) return ids;
    const DETAIL* d = static_cast<const DETAIL*>(slots[detail].entity);
    for (int m = 0; m < d->num_ents; ++m) {
      const int id = d->member_ids[m];
      if (eligible(id) && (!members_g || slots[id].header->usage == 'g')) ids.push_back(id);
    }
  } else {
    for (int i = 0; i < std::min(count, block->num_ents); ++i)
      if (eligible(i) && slots[i].header->usage == 'n') ids.push_back(i);
  }
  return ids;
}

bool is_point(int type) { return type == GCO_POINT; }

JtkPart* new_part(const char* name) {
  JtkPart* part = JtkEntityFactory::createPart(JtkString(name ? name : ""), 0, -1);
  if (!part) {
    log_error("JT part %s could not be made (JT layer code %d)\n", name ? name : "", jtk_last_error());
    raise_jt_error();
    return nullptr;
  }
  part->setUnits(jt_current_unit_code);
  return part;
}

// The curves of the walk into a new part: wires of one B-rep, or line
// strip sets; then the part's attributes.
JtkPart* wireframe_part(GCO_block_struct* block, int detail, int count, const char* name, int* status) {
  JtkPart* part = new_part(name);
  if (!part) return nullptr;
  if (run_settings.jt.brep_wire) {
    JtkBrep* brep = JtkEntityFactory::createBrep(-1);
    for (int id : walk(block, detail, count, false, is_curve))
      if (JtkWire* w = WR_Wireframe_Brep_to_JT(block, id)) brep->addChild(w);
    part->setBrep(brep);
  } else {
    for (int id : walk(block, detail, count, false, is_curve))
      if (JtkLineStripSet* s = write_line_strip(block, id)) part->addPolyShape(s, 0);
  }
  read_attribute_map_file(block, -1, part);
  if (status) *status = 0;
  return part;
}

JtkPointSet* point_set(GCO_block_struct* block, int detail, int count, bool log_each) {
  JtkPointSet* set = JtkEntityFactory::createPointSet(JtkShape::JtkNONE, JtkShape::JtkPRIM);
  if (!set) return nullptr;
  for (int id : walk(block, detail, count, false, is_point)) {
    if (log_each) {
      const POINT* p = static_cast<const POINT*>(block->gco_data[id].entity);
      log_debug("Point %d : %f : %f : %f\n", id, p->x, p->y, p->z);
    }
    add_point_to_set(block, id, set);
  }
  return set;
}

}  // namespace

Jt_line_style get_line_style(GCO_block_struct* block, int id) {
  Jt_line_style style;
  if (!valid(block, id)) return style;
  const HEntity_definition& slot = block->gco_data[id];
  int type = 0, width = 0;
  if (user_int(slot, "LINE_TYPE", &type)) {
    switch (type) {
      case 2: style.line_type = JtkWire::JtkDASHED; break;
      case 3: style.line_type = JtkWire::JtkDASHED_DOTTED_DOTTED; break;
      case 4: style.line_type = JtkWire::JtkCENTER_DASHED_DASHED; break;
      case 5: style.line_type = JtkWire::JtkDOTTED; break;
      case 6: style.line_type = JtkWire::JtkLONG_DASHED; break;
      case 7:
      case 8: style.line_type = JtkWire::JtkDASHED_DOTTED; break;
      default: style.line_type = JtkWire::JtkSOLID;
    }
  }
  if (user_int(slot, "LINE_WIDTH", &width)) {
    style.width = static_cast<float>(width);
    style.width_style = width < 2    ? JtkWire::JtkTHIN
                        : width == 2 ? JtkWire::JtkNORMAL
                        : width == 3 ? JtkWire::JtkTHICK
                                     : JtkWire::JtkCUSTOM;
  }
  return style;
}

JtkWire* WR_Wireframe_Brep_to_JT(GCO_block_struct* block, int id) {
  if (!valid(block, id)) return nullptr;
  HEntity_definition& slot = block->gco_data[id];
  const int type = type_of(slot);
  JtkXYZCurve* curve = nullptr;
  int curve_type = JtkCurve::SPLINE;
  if (type == GCO_CONIC) {
    CONIC* c = static_cast<CONIC*>(slot.entity);
    if (c->type == 'a') order_arc(c);
    double length = 0;
    conic_length(c, &length);
    const double mm = run_settings.units > 0 ? run_settings.units : 1;
    if (length <= 0.001 / mm) {
      log_info("Ignoring GCO_ID %d : Arc length %f\n", id, length);
      return nullptr;
    }
    PCURVE* p = nullptr;
    if (conic_to_pcurve(c, &p) != 0 || !p) return nullptr;
    curve = WR_Curve_to_JT(p);
    free_pcurve(&p);
    curve_type = c->type == 'a'   ? JtkCurve::CIRCULAR_ARC
                 : c->type == 'e' ? JtkCurve::ELLIPTIC_ARC
                 : c->type == 'h' ? JtkCurve::HYPERBOLIC_ARC
                                  : JtkCurve::PARABOLIC_ARC;
    log_debug("WR_Wireframe_Brep_to_JT (CAD ID) conic [%d] \n", id);
  } else if (type == GCO_STRING) {
    const STRING* s = static_cast<const STRING*>(slot.entity);
    PCURVE* p = nullptr;
    if (string_to_pcurve(s, &p) != 0 || !p) return nullptr;
    curve = WR_Curve_to_JT(p);
    free_pcurve(&p);
    if (s->nsections == 1 && s->sections[0].npoints == 2) curve_type = JtkCurve::STRAIGHT;
    log_debug("WR_Wireframe_Brep_to_JT string (CAD ID) [%d]\n", id);
  } else if (type == GCO_PCURVE) {
    PCURVE* p = static_cast<PCURVE*>(slot.entity);
    curve = WR_Curve_to_JT(p);
    log_debug("WR_Wireframe_Brep_to_JT pcurve (CAD ID) [%d]\n", id);
  } else {
    return nullptr;
  }
  if (!curve) return nullptr;
  curve->setType(curve_type);
  JtkWire* wire = JtkEntityFactory::createWire(id);
  if (!wire) return nullptr;
  wire->setCurve(curve);
  JtkMaterial* material = nullptr;
  if (create_jt_material(block->gco_data, id, material) == 0 && material) wire->setMaterial(material);
  const Jt_line_style style = get_line_style(block, id);
  wire->setDrawStyle(style.line_type, style.width_style, style.width);
  return wire;
}

JtkLineStripSet* write_line_strip(GCO_block_struct* block, int id) {
  if (!valid(block, id)) return nullptr;
  if (run_settings.facet.soltol == -1) run_settings.facet.soltol = 0.001;
  void* entity = block->gco_data[id].entity;
  const int type = type_of(block->gco_data[id]);
  // The strips: a string's sections point by point (its polylines as they
  // are), any other curve's points at the chord tolerance, an arc over the
  // span its wire would run.
  std::vector<std::vector<float>> strips;
  if (type == GCO_STRING) {
    const STRING* s = static_cast<const STRING*>(entity);
    for (int k = 0; k < s->nsections; ++k) {
      std::vector<float>& strip = strips.emplace_back();
      for (int i = 0; i < s->sections[k].npoints; ++i) {
        const GCO_XYZ& p = s->sections[k].points[i];
        strip.insert(strip.end(), {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
      }
      if (strip.size() < 6) strips.pop_back();
    }
  } else {
    if (type == GCO_CONIC && static_cast<CONIC*>(entity)->type == 'a') order_arc(static_cast<CONIC*>(entity));
    const int n = curve_facet_segments(entity, type, 0.001);
    std::vector<double> points(3 * static_cast<std::size_t>(std::max(n, 0) + 1)),
        params(static_cast<std::size_t>(std::max(n, 0) + 1));
    if (n > 0 && curve_distributed_points(entity, type, n, points.data(), params.data()) == 0)
      strips.emplace_back(points.begin(), points.end());
  }
  if (strips.empty()) {
    log_error("in determining segments for Wireframe GCO Id %d\n", id);
    return nullptr;
  }
  float colour[3];
  colour_of(block, id, colour);
  JtkLineStripSet* set = JtkEntityFactory::createLineStripSet(JtkShape::JtkNONE, JtkShape::JtkPRIM, JtkShape::JtkNONE);
  if (!set) return nullptr;
  for (const std::vector<float>& strip : strips)
    set->addPrim(strip.data(), static_cast<int>(strip.size() / 3), nullptr, 0, colour, 1, nullptr, 0);
  const Jt_line_style style = get_line_style(block, id);
  set->setDrawStyle(style.line_type, style.width);
  return set;
}

void add_point_to_set(GCO_block_struct* block, int id, JtkPointSet* set) {
  if (!set || !valid(block, id) || type_of(block->gco_data[id]) != GCO_POINT) return;
  const POINT* p = static_cast<const POINT*>(block->gco_data[id].entity);
  float colour[3];
  colour_of(block, id, colour);
  float vertex[3] = {static_cast<float>(p->x), static_cast<float>(p->y), static_cast<float>(p->z)};
  if (run_settings.jt.create_point_as_ref) vertex[0] = vertex[1] = vertex[2] = static_cast<float>(id);
  set->addPrim(vertex, 1, nullptr, 0, colour, 1, nullptr, 0);
}

int write_wires_to_brep(GCO_block_struct* block, int detail, int count, int* status, JtkBrep* brep) {
  if (status) *status = 0;
  if (!brep) return 0;
  int written = 0;
  for (int id : walk(block, detail, count, true, is_curve))
    if (JtkWire* w = WR_Wireframe_Brep_to_JT(block, id)) {
      brep->addChild(w);
      ++written;
    }
  return written;
}

int write_line_strips_to_part(GCO_block_struct* block, int detail, int count, int* status, JtkPart* part) {
  if (status) *status = 0;
  if (!part) return 0;
  int written = 0;
  for (int id : walk(block, detail, count, true, is_curve))
    if (JtkLineStripSet* s = write_line_strip(block, id)) {
      part->addPolyShape(s, 0);
      ++written;
    }
  return written;
}

JtkPart* write_wireframe_part(GCO_block_struct* block, int count, const char* name, int* status) {
  return wireframe_part(block, -1, count, name, status);
}

JtkPart* write_detail_wireframe_part(GCO_block_struct* block, int detail, const char* name, int* status) {
  return wireframe_part(block, detail, 0, name, status);
}

JtkPointSet* write_point_set(GCO_block_struct* block, int count, int* status) {
  if (status) *status = 0;
  return point_set(block, -1, count, false);
}

JtkPointSet* write_detail_point_set(GCO_block_struct* block, int detail) { return point_set(block, detail, 0, true); }

JtkPart* write_point_part(GCO_block_struct* block, int detail, const char* name, int* status) {
  if (status) *status = 0;
  JtkPart* part = new_part(name);
  if (!part) return nullptr;
  if (JtkPointSet* set = write_detail_point_set(block, detail)) part->addPolyShape(set, 0);
  read_attribute_map_file(block, -1, part);
  return part;
}
