// The texts NX composes for a display instance of a feature control frame
// or a size tolerance (uf_gdt.h): made with the instance, composed again
// whenever what it shows changes, and kept as the instance's first texts
// (their count in the instance's integers, nx_pmi_objects.cpp).  Each is a
// GD&T symbol at the instance's origin whose lines are NX's own text
// codes:
//   a frame, one line per frame:
//     <&70><+>symbol<+>zone value material<+>datum modifier<+>...<+><&90>
//     symbol <&1> .. <&13>, <&15> by the tolerance type (0 .. 12, 13);
//     zone <O> for shape 1, S<O> for shape 2; material <M> (0), <E> (1),
//     <S> (2), none for any other; each datum its label, then its first
//     modifier's sign by the same rule
//   a size tolerance, one line: <O> (kind 3) or R (kind 2), the nominal,
//     then <$t>upper when the limits are opposite, else <T+upper!lower>
//     (no limits when both are 0)
// Values are written with their records' decimals (0 to 9).
#include "platform/nxopen/drafting/nx_gdt_composed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_labels.h"

namespace {

enum { p_links = nx_p_first, p_ints, p_reals, p_text };

std::string number(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 9), value);
  return text;
}

const char* characteristic(int type) {
  static const char* const symbols[] = {"<&1>", "<&2>", "<&3>", "<&4>",  "<&5>",  "<&6>",  "<&7>",
                                        "<&8>", "<&9>", "<&10>", "<&11>", "<&12>", "<&13>", "<&15>"};
  return type >= 0 && type < 14 ? symbols[type] : "";
}

const char* material(int condition) {
  switch (condition) {
    case 0: return "<M>";
    case 1: return "<E>";
    case 2: return "<S>";
    default: return "";
  }
}

std::vector<std::string> frame_lines(const Nx_part& part, int local) {
  UF_GDT_fcf_t fcf{};
  if (!nx_gdt_fcf_record(part, local, fcf)) return {};
  std::vector<std::string> lines;
  for (int k = 0; k < fcf.num_frames; ++k) {
    const UF_GDT_frame_t& f = fcf.frames[k];
    std::string line = "<&70><+>";
    line += characteristic(fcf.tolerance_type);
    line += "<+>";
    if (f.tolerance.zone_shape == 1) line += "<O>";
    if (f.tolerance.zone_shape == 2) line += "S<O>";
    line += number(f.tolerance.value, f.tolerance.decimals);
    line += material(f.tolerance.material_condition);
    for (const UF_GDT_datum_ref_t* d : {&f.primary, &f.secondary, &f.tertiary}) {
      // The datum is its store tag here.
      std::string label;
      if (!d->datum || !nx_gdt_datum_label(part, static_cast<int>(d->datum), label) || label.empty()) continue;
      line += "<+>" + label;
      if (d->num_modifiers > 0) line += material(d->modifiers[0]);
    }
    line += "<+><&90>";
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> size_lines(const Nx_part& part, int local) {
  UF_GDT_size_t s{};
  if (!nx_gdt_size_record(part, local, s)) return {};
  std::string line = s.kind == 3 ? "<O>" : s.kind == 2 ? "R" : "";
  line += number(s.nominal, s.nominal_decimals);
  const bool none = s.upper == 0 && s.lower == 0;
  if (!none && std::fabs(s.upper + s.lower) <= 1e-12 && s.upper > 0) {
    line += "<$t>" + number(s.upper, s.upper_decimals);
  } else if (!none) {
    const std::string upper = number(s.upper, s.upper_decimals), lower = number(s.lower, s.lower_decimals);
    line += "<T" + std::string(s.upper >= 0 ? "+" : "") + upper + "!" + (s.lower >= 0 ? "+" : "") + lower + ">";
  }
  return {line};
}

}  // namespace

std::vector<std::string> nx_gdt_composed_lines(const Nx_part& part, int shown) {
  const Store_object* o = store_find(part.store, shown);
  if (!o) return {};
  if (o->type == nx_gdt_fcf) return frame_lines(part, shown);
  if (o->type == nx_gdt_size_tolerance) return size_lines(part, shown);
  return {};
}

int nx_compose_instance(Nx_part& part, int instance) {
  const Store_object* o = store_find(part.store, instance);
  if (!o || o->type != nx_gdt_instance) return UF_ERR_WRONG_CLASS;
  const std::vector<int>& links = o->properties[p_links].ints;
  const std::vector<std::string> lines = nx_gdt_composed_lines(part, links.empty() ? 0 : links[0]);
  if (lines.empty()) return 0;
  Nx_instance_graphics g = nx_instance_graphics(*o);
  if (!g.valid || g.inherited) return 0;
  if (g.composed > 0) return nx_set_gdt_symbol_lines(part, g.texts.front(), lines);
  const std::vector<double>& reals = o->properties[p_reals].reals;
  int symbol = 0;
  if (int s = nx_compose_gdt_symbol(part, lines, reals.data(), symbol)) return s;
  g.texts.insert(g.texts.begin(), symbol);
  g.composed = 1;
  nx_rewrite_instance_graphics(part, instance, g);
  return 0;
}

int nx_compose_instances_of(Nx_part& part, int shown) {
  std::vector<int> users = store_users(part.store, shown);
  std::sort(users.begin(), users.end());
  users.erase(std::unique(users.begin(), users.end()), users.end());
  int status = 0;
  for (int user : users) {
    const Store_object* o = store_find(part.store, user);
    if (!o || o->type != nx_gdt_instance || o->properties[p_links].ints[0] != shown) continue;
    if (int s = nx_compose_instance(part, user); s && !status) status = s;
  }
  return status;
}
