// Fuzz target of the JT reader: arbitrary bytes read as a JT file (its
// partitions not followed), from a buffer of exactly their size, so that
// the address sanitizer sees any read past it.
//
// Whatever the bytes, jt_read_buffer refuses them with a reason or reads
// them; what it reads must hold up:
//   - read again, the same report;
//   - a tree of named assemblies and parts with finite values and the
//     shapes the layer takes, built again in the JT layer and exported as
//     one file, reads back to the same report lines (its file line aside).
// A broken property aborts, so libFuzzer and the replay both report it.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/scratch_file.h"
#include "platform/jt/jt_read.h"
#include "platform/jt/jtk_entities.h"
#include "platform/jt/jtk_export.h"
#include "platform/jt/jtk_shapes.h"
#include "tests/support/jt/jt_report.h"

namespace {

std::string tree_lines(const std::string& report) { return report.substr(report.find('\n') + 1); }

bool finite_in(const float* v, int n, float low, float high) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i]) || v[i] < low || v[i] > high) return false;
  return true;
}

// The property again, from its text; null when the text does not give it.
JtkProperty* property_of(const Jt_read_property& p) {
  JtkProperty* made = nullptr;
  const char* b = p.value.data();
  const char* e = b + p.value.size();
  switch (p.type) {
    case 1: {
      int v = 0;
      if (std::from_chars(b, e, v).ptr == e) made = JtkEntityFactory::createProperty(p.key.c_str(), v, 0, 1);
      break;
    }
    case 2: {
      float v = 0;
      if (std::from_chars(b, e, v).ptr == e) made = JtkEntityFactory::createProperty(p.key.c_str(), v, 0, 1);
      break;
    }
    case 3: {
      JtkDate d;
      if (std::sscanf(p.value.c_str(), "%d-%d-%d %d:%d:%d", &d.year, &d.month, &d.day, &d.hour, &d.minute,
                      &d.second) == 6)
        made = JtkEntityFactory::createProperty(p.key.c_str(), d, 0, 1);
      break;
    }
    default:
      made = JtkEntityFactory::createProperty(p.key.c_str(), JtkString(p.value), 0, 1);
  }
  if (made && p.hidden) made->setVisibility(JtkHIDDEN_SHARED);
  return made;
}

bool properties_again(JtkPropertied* on, const std::vector<Jt_read_property>& list) {
  for (const Jt_read_property& p : list) {
    JtkProperty* made = property_of(p);
    if (!made || on->addProp(made) != Jtk_OK) return false;
  }
  return true;
}

// The shape again on the part, or false when the layer does not take it.
bool shape_again(JtkPart* part, const Jt_read_shape& s) {
  if (s.kind == "primitive") {
    JtkCylinderSet* set = JtkEntityFactory::createCylinderSet(s.colour_binding, s.texture_binding);
    if (!set) return false;
    for (std::size_t i = 0; i + 7 <= s.cylinders.size(); i += 7) {
      const float* c = &s.cylinders[i];
      const float q[5] = {c[3], c[4], c[5], c[6], c[6]};
      const float* colour = s.colours.size() >= 3 * (i / 7 + 1) ? &s.colours[3 * (i / 7)] : nullptr;
      if (set->addSet(c, 3, q, 5, colour, colour ? 3 : 0) != Jtk_OK) return false;
    }
    return part->addPrimShape(set, s.lod) == Jtk_OK;
  }
  JtkShape* set = nullptr;
  if (s.kind == "tri_strip") set = JtkEntityFactory::createTriStripSet(s.normal_binding, s.colour_binding, s.texture_binding);
  else if (s.kind == "polygon") set = JtkEntityFactory::createPolygonSet(s.normal_binding, s.colour_binding, s.texture_binding);
  else if (s.kind == "polyline") set = JtkEntityFactory::createLineStripSet(s.normal_binding, s.colour_binding, s.texture_binding);
  else set = JtkEntityFactory::createPointSet(s.normal_binding, s.colour_binding, s.texture_binding);
  if (!set) return false;
  // The values of each primitive, in the order the bindings give them.
  const auto bound = [&](int binding, int vertices) {
    const int facets = s.kind == "tri_strip" ? vertices - 2 : s.kind == "polyline" ? vertices - 1 : s.kind == "polygon" ? 1 : vertices;
    return binding == 1 ? vertices : binding == 2 ? facets : binding == 3 ? 1 : 0;
  };
  std::size_t v = 0, n = 0, c = 0, t = 0;
  for (int count : s.prims) {
    const int nn = bound(s.normal_binding, count), nc = bound(s.colour_binding, count), nt = bound(s.texture_binding, count);
    if (set->addPrim(&s.vertices[3 * v], count, nn ? &s.normals[3 * n] : nullptr, nn, nc ? &s.colours[3 * c] : nullptr,
                     nc, nt ? &s.textures[2 * t] : nullptr, nt) != Jtk_OK)
      return false;
    v += count, n += nn, c += nc, t += nt;
  }
  if (s.line_type >= 0 && (s.kind != "polyline" || static_cast<JtkLineStripSet*>(set)->setDrawStyle(s.line_type, s.line_width) != Jtk_OK))
    return false;
  return part->addPolyShape(set, s.lod) == Jtk_OK;
}

// The node again, or null when it is not one the layer makes from the
// report's facts alone (a partition, a group, an instance, an empty name,
// a value out of range, a text the writer would change, precise B-rep,
// PMI, layers or layer filters).
JtkUnitHierarchy* build(const Jt_read_node& n) {
  if ((n.kind != "assembly" && n.kind != "part") || n.name.empty() || !jtk_is_utf8(n.name)) return nullptr;
  if (n.kind == "part" && !n.children.empty()) return nullptr;
  // Precise B-rep is not made again from the report's lines.
  if (!n.xt_brep.empty() || !n.jt_brep.empty() || !n.wireframe.empty()) return nullptr;
  if (!n.pmi.empty() || !n.layers.empty() || !n.filters.empty()) return nullptr;
  JtkUnitHierarchy* node = n.kind == "part" ? static_cast<JtkUnitHierarchy*>(JtkEntityFactory::createPart(
                                                  n.name.c_str(), n.version, n.id))
                                            : JtkEntityFactory::createAssembly(n.name.c_str(), n.version, n.id);
  if (!node) return nullptr;
  if (n.has_transform) {
    JtkTransform* t = JtkEntityFactory::createTransform(n.transform);
    if (!t || node->setTransform(t) != Jtk_OK) return nullptr;
  }
  for (const Jt_read_material& m : n.materials) {
    if (!finite_in(m.colours, 16, 0, 1) || !finite_in(&m.shininess, 1, 0, 128)) return nullptr;
    JtkMaterial* made = JtkEntityFactory::createMaterial(m.colours, m.colours + 4, m.colours + 8, m.colours + 12,
                                                         m.shininess);
    if (!made || !properties_again(made, m.properties) || node->addAttrib(made) != Jtk_OK) return nullptr;
  }
  if (!properties_again(node, n.properties)) return nullptr;
  for (const Jt_read_shape& s : n.shapes)
    if (n.kind != "part" || !shape_again(static_cast<JtkPart*>(node), s)) return nullptr;
  for (const Jt_read_node& c : n.children) {
    JtkUnitHierarchy* child = build(c);
    if (!child || static_cast<JtkAssembly*>(node)->addChild(child) != Jtk_OK) return nullptr;
  }
  return node;
}

bool texts_kept(const Jt_read_node& n) {
  for (const auto* list : {&n.properties})
    for (const Jt_read_property& p : *list)
      if (p.key.empty() || !jtk_is_utf8(p.key) || !jtk_is_utf8(p.value)) return false;
  for (const Jt_read_material& m : n.materials)
    for (const Jt_read_property& p : m.properties)
      if (p.key.empty() || !jtk_is_utf8(p.key) || !jtk_is_utf8(p.value)) return false;
  for (const Jt_read_node& c : n.children)
    if (!texts_kept(c)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> exact(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(exact.get(), data, size);
  Jt_read_result read;
  std::string reason;
  if (jt_read_buffer(exact.get(), size, &read, &reason) != 0) {
    if (reason.empty()) std::abort();
    return 0;
  }
  const std::string report = jt_report_text(read, true);
  Jt_read_result again;
  if (jt_read_buffer(exact.get(), size, &again, &reason) != 0 || jt_report_text(again, true) != report) std::abort();

  if (!texts_kept(read.root)) return 0;
  jtk_reset();
  JtkEntityFactory::init(1, 0, nullptr);
  JtkUnitHierarchy* root = build(read.root);
  if (root) {
    const std::string folder = fuzz_scratch_path("jt_reader", ".d");
    std::filesystem::create_directories(folder);
    JtkCADExporter* e = JtkEntityFactory::createCADExporter();
    e->setExportOption(JtkMONOLITHIC);
    e->setExportPath(folder.c_str());
    JtkString file;
    root->setJtFilename("again.jt");
    if (e->exportJt(root) != Jtk_OK) std::abort();
    Jt_read_result back;
    if (jt_read_file(folder + "/again.jt", false, &back, &reason) != 0) std::abort();
    if (tree_lines(jt_report_text(back, true)) != tree_lines(report)) std::abort();
    std::filesystem::remove_all(folder);
  }
  jtk_reset();
  return 0;
}
