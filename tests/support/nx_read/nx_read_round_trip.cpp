#include "tests/support/nx_read/nx_read_round_trip.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gco/access/attribute_access.h"
#include "gco/records/curves.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_eval.h"
#include "nx/read/leg/read_driver.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/run_state.h"

namespace nxrd {

namespace {

std::string line(const char* format, int id, const std::string& a = "", const std::string& b = "") {
  char text[512];
  std::snprintf(text, sizeof text, format, id, a.c_str(), b.c_str());
  return text;
}

std::string num(double v) {
  char s[64];
  std::snprintf(s, sizeof s, "%.12g", v);
  return s;
}

std::string xyz(const double p[3]) { return "(" + num(p[0]) + ", " + num(p[1]) + ", " + num(p[2]) + ")"; }

double distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

void compare_curve(Result& r, int id, const nxrt::Object& o, double tolerance, std::vector<std::string>& out) {
  UF_EVAL_p_t eval = nullptr;
  if (UF_EVAL_initialize(o.tag, &eval) != 0) {
    out.push_back(line("read gco id %d: no NX evaluator", id));
    return;
  }
  double limits[2] = {0, 0};
  UF_EVAL_ask_limits(eval, limits);
  constexpr int samples = 9;
  double params[samples], points[3 * samples];
  for (int k = 0; k < samples; ++k) params[k] = k / (samples - 1.0);
  if (eval_gco_curve(&r.read, id, samples, params, 1, points) != 0) {
    out.push_back(line("read gco id %d: GCO curve not evaluated", id));
    UF_EVAL_free(eval);
    return;
  }
  for (int k = 0; k < samples; ++k) {
    double t = 0, closest[3];
    UF_EVAL_evaluate_closest_point(eval, points + 3 * k, &t, closest);
    if (distance(points + 3 * k, closest) > tolerance)
      out.push_back(line("read gco id %d: sample %s off the NX curve (closest %s)", id, xyz(points + 3 * k),
                         xyz(closest)));
  }
  for (int e = 0; e < 2; ++e) {
    double end[3], derivative[3];
    UF_EVAL_evaluate(eval, 0, limits[e], end, derivative);
    const double* got = points + (e == 0 ? 0 : 3 * (samples - 1));
    if (distance(got, end) > tolerance)
      out.push_back(line(e == 0 ? "read gco id %d: start %s, NX start %s" : "read gco id %d: end %s, NX end %s", id,
                         xyz(got), xyz(end)));
  }
  UF_EVAL_free(eval);
}

void compare_geometry(Result& r, int id, const nxrt::Object& o, double tolerance, std::vector<std::string>& out) {
  const HEntity_definition& slot = r.read.gco_data[id];
  if (!slot.entity) {
    out.push_back(line("read gco id %d: no record", id));
    return;
  }
  switch (o.type) {
    case UF_point_type: {
      const POINT* p = static_cast<const POINT*>(slot.entity);
      const double got[3] = {p->x, p->y, p->z};
      double want[3];
      if (UF_CURVE_ask_point_data(o.tag, want) != 0 || distance(want, got) > tolerance)
        out.push_back(line("read gco id %d: point %s, NX %s", id, xyz(got), xyz(want)));
      return;
    }
    case UF_line_type:
    case UF_circle_type:
    case UF_conic_type:
    case UF_spline_type: compare_curve(r, id, o, tolerance, out); return;
    case UF_plane_type: {
      const PLANE* p = static_cast<const PLANE*>(slot.entity);
      double origin[3], normal[3];
      if (UF_MODL_ask_plane(o.tag, origin, normal) != 0) {
        out.push_back(line("read gco id %d: NX plane not asked", id));
        return;
      }
      const double n[3] = {p->a, p->b, p->c};
      const double on = p->a * origin[0] + p->b * origin[1] + p->c * origin[2] + p->d;
      if (distance(n, normal) > tolerance || std::fabs(on) > tolerance)
        out.push_back(line("read gco id %d: plane normal %s d %s", id, xyz(n), num(p->d)) + ", NX normal " +
                      xyz(normal) + " through " + xyz(origin));
      return;
    }
    default: return;
  }
}

}  // namespace

int read_kind(int nx_type) {
  switch (nx_type) {
    case UF_point_type: return GCO_POINT;
    case UF_line_type: return GCO_STRING;
    case UF_circle_type:
    case UF_conic_type: return GCO_CONIC;
    case UF_spline_type:
    case UF_traceline_type: return GCO_PCURVE;
    case UF_bsurface_type: return GCO_PSURFACE;
    case UF_plane_type:
    case UF_datum_plane_type: return GCO_PLANE;
    case UF_coordinate_system_type: return GCO_ESPACE;
    default: return 0;
  }
}

int palette_rgb(int colour) {
  char* name = nullptr;
  double rgb[3];
  if (UF_DISP_ask_color(colour, UF_DISP_rgb_model, &name, rgb) != 0) return -1;
  UF_free(name);
  return static_cast<int>(rgb[0] * 255) * 65536 + static_cast<int>(rgb[1] * 255) * 256 +
         static_cast<int>(rgb[2] * 255);
}

int write_and_read(GCO_block_struct& block, const std::string& part, Result& r) {
  close(r);
  r = Result{};
  if (nxrt::write_and_open(block, part, r.written) != 0 && r.written.part == NULL_TAG) return r.count = -100;
  if (r.written.part == NULL_TAG) return r.count = -100;
  const int internal = run_settings.nx_reader.internal;
  run_settings.nx_reader.internal = 1;
  r.count = get_ug_gco(r.written.file.c_str(), &r.read);
  run_settings.nx_reader.internal = internal;
  for (const auto& [id, object] : r.written.by_slot) {
    const int read = read_slot_of(r, object.tag);
    if (read >= 0) r.read_of[id] = read;
  }
  return r.count;
}

int read_slot_of(const Result& r, tag_t object) {
  for (int i = 1; i < r.read.num_ents; ++i)
    if (r.read.gco_data[i].he_id == static_cast<int>(object) && r.read.gco_data[i].header) return i;
  return -1;
}

std::vector<std::string> compare(GCO_block_struct& block, Result& r, double tolerance) {
  std::vector<std::string> out;
  for (int id = 0; id < block.num_ents; ++id) {
    const auto object = r.written.by_slot.find(id);
    if (object == r.written.by_slot.end()) continue;
    const nxrt::Object& o = object->second;
    const int kind = read_kind(o.type);
    if (kind == 0) continue;
    const auto at = r.read_of.find(id);
    if (at == r.read_of.end()) {
      out.push_back(line("gco id %d: nothing read from NX object %s", id, std::to_string(o.tag)));
      continue;
    }
    const int read = at->second;
    const HEntity_definition& slot = r.read.gco_data[read];
    const int got_kind = gco_dispatch_type(slot.header->entity_type);
    if (got_kind != kind)
      out.push_back(line("read gco id %d: kind %s, expected %s", read, gco_type_name(got_kind), gco_type_name(kind)));
    if (slot.header->layer_number != o.layer)
      out.push_back(line("read gco id %d: layer %s, expected %s", read, std::to_string(slot.header->layer_number),
                         std::to_string(o.layer)));
    int system = 0, value = -1;
    const int rgb = palette_rgb(o.colour);
    if (get_colour_attribute(r.read.gco_data, read, &system, &value) != 0) value = -1;
    if (value != rgb || (value >= 0 && system != 100))
      out.push_back(line("read gco id %d: colour %s, expected RGB %s", read,
                         std::to_string(system) + "/" + std::to_string(value), std::to_string(rgb)));
    std::string name;
    if (char* text = get_tag_attribute(r.read.gco_data, read)) {
      name = text;
      gco_free(text);
    }
    if (!o.name.empty() && name != o.name)
      out.push_back(line("read gco id %d: TAG '%s', expected '%s'", read, name, o.name));
    if (got_kind == kind) compare_geometry(r, read, o, tolerance, out);
    if (run_settings.nx_reader.read_attrs) {
      int index = 0;
      char title[UF_ATTR_MAX_TITLE_LEN + 1];
      UF_ATTR_value_t value_of{};
      while (UF_ATTR_cycle(o.tag, &index, UF_ATTR_any, title, &value_of) == 0 && index != 0) {
        if (value_of.type == UF_ATTR_string || value_of.type == UF_ATTR_reference) UF_free(value_of.value.string);
        bool found = false;
        const ATTRIBUTES* a = slot.attributes;
        for (int k = 0; a && k < a->count; ++k)
          if (std::strncmp(a->items[k].name, title, GCO_ATTRIBUTE_NAME_SIZE - 1) == 0) found = true;
        if (!found) out.push_back(line("read gco id %d: NX attribute '%s' not read", read, title));
      }
    }
  }
  return out;
}

void close(Result& r) {
  if (r.read.gco_data) free_gco_block(&r.read);
  r.read = GCO_block_struct{nullptr, 0, 0, 5};
  nxrt::close(r.written);
}

}  // namespace nxrd
