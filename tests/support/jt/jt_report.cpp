#include "tests/support/jt/jt_report.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace {

std::string shown(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

void real(std::string& out, float v) {
  char b[32];
  const auto r = std::to_chars(b, b + sizeof b, v);
  out += ' ';
  out.append(b, r.ptr);
}

void properties(std::string& out, const std::vector<Jt_read_property>& list) {
  for (const Jt_read_property& p : list)
    out += "property " + std::string(p.hidden ? "hidden " : "") + shown(p.key) + " = " + shown(p.value) + "\n";
}

const char* binding(int b) {
  static const char* const words[] = {"none", "vertex", "facet", "prim"};
  return b >= 0 && b <= 3 ? words[b] : "?";
}

void shape(std::string& out, const Jt_read_shape& s, bool vertices) {
  const std::size_t prims = s.kind == "primitive" ? s.cylinders.size() / 7 : s.prims.size();
  char area[40];
  std::snprintf(area, sizeof area, "%.9g", jt_read_shape_area(s));
  out += "shape " + s.kind + " lod " + std::to_string(s.lod) + " prims " + std::to_string(prims) + " vertices " +
         std::to_string(s.vertices.size() / 3) + " normals " + binding(s.normal_binding) + " colours " +
         binding(s.colour_binding) + " area " + area + "\n";
  if (!vertices) return;
  for (std::size_t i = 0; i + 3 <= s.vertices.size(); i += 3) {
    out += "vertex";
    for (int k = 0; k < 3; ++k) real(out, s.vertices[i + k]);
    out += "\n";
  }
}

void node(std::string& out, const Jt_read_node& n, int depth, bool files, bool vertices) {
  if (files && !n.partition.empty()) out += "partition " + std::to_string(depth) + " " + shown(n.partition) + "\n";
  out += "node " + std::to_string(depth) + " " + n.kind + " " + std::to_string(n.id) + " " + shown(n.name) + "\n";
  if (n.has_transform) {
    out += "transform";
    for (float v : n.transform) real(out, v);
    out += "\n";
  }
  for (const Jt_read_material& m : n.materials) {
    out += "material";
    for (float v : m.colours) real(out, v);
    out += " shininess";
    real(out, m.shininess);
    out += "\n";
    properties(out, m.properties);
  }
  properties(out, n.properties);
  for (const Jt_read_shape& s : n.shapes) shape(out, s, vertices);
  for (const Jt_read_node& c : n.children) node(out, c, depth + 1, files, vertices);
}

}  // namespace

std::string jt_report_text(const Jt_read_result& result, bool files, bool vertices) {
  std::string out = "file " + shown(result.path) + " version " + result.version + " segments " +
                    std::to_string(result.segments.size()) + "\n";
  node(out, result.root, 0, files, vertices);
  return out;
}

std::string jt_report_file(const std::string& path, bool files, bool vertices) {
  Jt_read_result result;
  std::string reason;
  if (jt_read_file(path, true, &result, &reason) != 0) return "error " + shown(reason) + "\n";
  return jt_report_text(result, files, vertices);
}
