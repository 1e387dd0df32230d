// The JT layer's motion exporter and the reader of its motion files.
#include "platform/jt/jtk_motion.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/jt/jtk_state.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"
#include "platform/store/store_properties.h"

namespace {

int fail(int code) { return jtk_fail(code); }

const Store_object* motion_of(const JtkEntity* e, int* rc) { return jtk_object(e, jt_motion, rc); }

// The position of the node in the exporter's list, or -1.
int node_index(const Store_object& o, int node) {
  const auto& v = o.properties[mo_nodes].ints;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] == node) return static_cast<int>(i);
  return -1;
}

// The first element of the node's frames among all elements.
std::size_t first_element(const Store_object& o, int index) {
  std::size_t at = 0;
  for (int i = 0; i < index; ++i) at += 16 * static_cast<std::size_t>(o.properties[mo_counts].ints[static_cast<std::size_t>(i)]);
  return at;
}

// Appends the node to the list when it is not there: its index.
int ensure_node(int tag, int node) {
  const int at = node_index(*store_find(jtk_state().store, tag), node);
  if (at >= 0) return at;
  Store_object& o = jtk_mutable(tag);
  o.properties[mo_nodes].ints.push_back(node);
  o.properties[mo_counts].ints.push_back(0);
  jtk_link_added(tag, node);
  return static_cast<int>(o.properties[mo_nodes].ints.size() - 1);
}

std::string exact(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

bool one_line(const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; }

}  // namespace

JtkMotionExporter* JtkEntityFactory::createMotionExporter() {
  if (!jtk_may_create("JtkEntityFactory::createMotionExporter")) return nullptr;
  Store_object o;
  o.type = jt_motion;
  o.properties = {store_ints_property({0}, Store_kind::links),
                  store_text_property(""),
                  store_text_property(""),
                  store_ints_property({}, Store_kind::links),
                  store_ints_property({}),
                  store_reals_property({})};
  return static_cast<JtkMotionExporter*>(jtk_insert(std::move(o)));
}

int JtkMotionExporter::setCurrentAssembly(JtkUnitHierarchy* root) {
  int rc;
  if (!motion_of(this, &rc)) return rc;
  const Store_object* r = jtk_object(root, jt_node, &rc);
  if (!r) return rc;
  if (r->properties[nd_ints].ints[ni_kind] == JtkINSTANCE) return fail(JTK_E_WRONG_TYPE);
  jtk_set_link(tag(), mo_root, root->tag());
  return Jtk_OK;
}

int JtkMotionExporter::setExportPath(const JtkString& path) {
  int rc;
  if (!motion_of(this, &rc)) return rc;
  jtk_mutable(tag()).properties[mo_path].text = path.str();
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int JtkMotionExporter::initAnimation(const JtkString& name) {
  int rc;
  const Store_object* o = motion_of(this, &rc);
  if (!o) return rc;
  if (name.str().empty()) return fail(JTK_E_NULL);
  if (!one_line(name.str())) return fail(JTK_E_BAD_VALUE);
  const std::vector<int> nodes = o->properties[mo_nodes].ints;
  Store_object& m = jtk_mutable(tag());
  m.properties[mo_animation].text = name.str();
  m.properties[mo_nodes].ints.clear();
  m.properties[mo_counts].ints.clear();
  m.properties[mo_elements].reals.clear();
  for (int n : nodes) jtk_link_removed(tag(), n);
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int JtkMotionExporter::resetMotionList(JtkHierarchy* node) {
  int rc;
  const Store_object* o = motion_of(this, &rc);
  if (!o || !jtk_object(node, jt_node, &rc)) return rc;
  if (o->properties[mo_animation].text.empty()) return fail(JTK_E_NOT_FOUND);
  const int at = ensure_node(tag(), node->tag());
  Store_object& m = jtk_mutable(tag());
  const std::size_t first = first_element(m, at);
  auto& count = m.properties[mo_counts].ints[static_cast<std::size_t>(at)];
  auto& e = m.properties[mo_elements].reals;
  e.erase(e.begin() + static_cast<std::ptrdiff_t>(first),
          e.begin() + static_cast<std::ptrdiff_t>(first + 16 * static_cast<std::size_t>(count)));
  count = 0;
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int JtkMotionExporter::addFrames(JtkHierarchy* node, JtkTransform* const* frames, int count) {
  int rc;
  const Store_object* o = motion_of(this, &rc);
  if (!o || !jtk_object(node, jt_node, &rc)) return rc;
  if (o->properties[mo_animation].text.empty()) return fail(JTK_E_NOT_FOUND);
  if (!frames) return fail(JTK_E_NULL);
  if (count <= 0) return fail(JTK_E_BAD_VALUE);
  std::vector<double> values;
  for (int i = 0; i < count; ++i) {
    const Store_object* t = jtk_object(frames[i], jt_transform, &rc);
    if (!t) return rc;
    const auto& r = t->properties[tr_elements].reals;
    values.insert(values.end(), r.begin(), r.end());
  }
  const int at = ensure_node(tag(), node->tag());
  Store_object& m = jtk_mutable(tag());
  auto& n = m.properties[mo_counts].ints[static_cast<std::size_t>(at)];
  const std::size_t end = first_element(m, at) + 16 * static_cast<std::size_t>(n);
  auto& e = m.properties[mo_elements].reals;
  e.insert(e.begin() + static_cast<std::ptrdiff_t>(end), values.begin(), values.end());
  n += count;
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int JtkMotionExporter::exportMotion(int option, const JtkString& name) {
  int rc;
  const Store_object* o = motion_of(this, &rc);
  if (!o) return rc;
  if (option != 0) return fail(JTK_E_UNSUPPORTED);
  if (!one_line(name.str())) return fail(JTK_E_BAD_VALUE);
  if (int f = jtk_fault("JtkMotionExporter::exportMotion")) return fail(f);
  const Store& s = jtk_state().store;
  const Store_object* root = store_find(s, jtk_link(*o, mo_root));
  const std::string& animation = o->properties[mo_animation].text;
  if (!root || animation.empty()) return fail(JTK_E_NOT_FOUND);
  std::ostringstream text;
  text << "jt_motion 1\n";
  text << "root " << root->properties[nd_ints].ints[ni_id] << ' ' << root->properties[nd_name].text << '\n';
  text << "animation " << animation << '\n';
  const auto& nodes = o->properties[mo_nodes].ints;
  const auto& e = o->properties[mo_elements].reals;
  std::size_t at = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Store_object* n = store_find(s, nodes[i]);
    const int frames = o->properties[mo_counts].ints[i];
    text << "node " << n->properties[nd_ints].ints[ni_id] << ' ' << frames << ' ' << n->properties[nd_name].text << '\n';
    for (int f = 0; f < frames; ++f) {
      text << "frame";
      for (int k = 0; k < 16; ++k) text << ' ' << exact(e[at++]);
      text << '\n';
    }
  }
  const std::string dir = o->properties[mo_path].text.empty() ? "." : o->properties[mo_path].text;
  const std::string file = dir + "/" + jtk_sanitize(root->properties[nd_name].text) + "." +
                           jtk_sanitize(name.str().empty() ? animation : name.str()) + ".motion";
  const std::string bytes = text.str();
  // The export folder is made as the CAD export makes it.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail(JTK_E_WRITE);
  if (os_output_write_whole(file.c_str(), bytes.data(), bytes.size()) != OS_OK) return fail(JTK_E_WRITE);
  return Jtk_OK;
}

int jtk_read_motion(const std::string& text, Jtk_motion& motion, std::string* reason) {
  Jtk_motion m;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto bad = [&](const char* what) {
    if (reason) *reason = "line " + std::to_string(number) + ": " + what;
    return JTK_E_BAD_FILE;
  };
  // The rest of a line after a word and its integers.
  auto rest = [](std::istringstream& ls) {
    std::string r;
    std::getline(ls, r);
    return r.empty() ? r : r.substr(1);
  };
  int expected = 0;  // frames still owed to the last node
  while (std::getline(in, line)) {
    ++number;
    std::istringstream ls(line);
    std::string word;
    ls >> word;
    if (number == 1) {
      if (line != "jt_motion 1") return bad("not a motion text of version 1");
      continue;
    }
    if (word == "root" && number == 2) {
      if (!(ls >> m.root_id)) return bad("no root id");
      m.root_name = rest(ls);
    } else if (word == "animation" && number == 3) {
      m.animation = rest(ls);
      if (m.animation.empty()) return bad("no animation name");
    } else if (word == "node" && number > 3 && expected == 0) {
      Jtk_motion_node n;
      if (!(ls >> n.id >> expected) || expected < 0) return bad("no node id and frame count");
      n.name = rest(ls);
      m.nodes.push_back(std::move(n));
    } else if (word == "frame" && expected > 0) {
      std::vector<float> f(16);
      for (float& v : f) {
        double d;
        if (!(ls >> d) || !std::isfinite(d)) return bad("a frame without 16 finite elements");
        v = static_cast<float>(d);
      }
      std::string more;
      if (ls >> more) return bad("a frame with more than 16 elements");
      m.nodes.back().frames.push_back(std::move(f));
      --expected;
    } else {
      return bad("an item out of place");
    }
  }
  if (number < 3 || expected != 0) {
    ++number;
    return bad("the text ends early");
  }
  motion = std::move(m);
  return Jtk_OK;
}
