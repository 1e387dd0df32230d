#include "tests/support/catia4_csg_builder.h"

namespace c4test {

Element history_node(int code, const std::string& id, const std::vector<double>& values,
                     const std::vector<double>& placement) {
  Element e;
  e.type = 255;
  e.subtype = code;
  e.attributes = 0xE7;
  e.colour = 2;
  e.chain = Chain::none;
  Payload place;
  for (double v : placement) place.f64(v);
  Payload record;
  record.zeros(24);
  for (double v : values) record.f64(v);
  e.subs = {Sub_record{1, Payload().text(id)}, Sub_record{2, place}, Sub_record{14, record}};
  return e;
}

std::vector<double> cuboid_values(const std::vector<double>& centre, const std::vector<double>& edges9) {
  std::vector<double> v;
  // Words 8 (centre), 14, 20, 26 (edges), 32 (the further real).
  v.insert(v.end(), centre.begin(), centre.end());
  v.insert(v.end(), edges9.begin(), edges9.end());
  v.push_back(0.0);
  return v;
}

std::vector<double> cylinder_values(double radius, const std::vector<double>& p1, const std::vector<double>& p2) {
  // Words 8 (not used), 10 (second radius), 12 (radius), 14 and 20 (ends).
  std::vector<double> v = {0.0, radius, radius};
  v.insert(v.end(), p1.begin(), p1.end());
  v.insert(v.end(), p2.begin(), p2.end());
  return v;
}

Element csg_solid(const std::string& id, const std::vector<int>& halves, const std::vector<int>& nodes, int layer,
                  int colour) {
  Element e;
  e.type = 17;
  e.layer = layer;
  e.attributes = 0xE7;
  e.colour = colour;
  Payload history;
  history.u16(static_cast<int>(halves.size()) + 1);
  for (int h : halves) history.u16(h & 0xFFFF);
  e.subs = {Sub_record{1, Payload().text(id)}, Sub_record{11, history}};
  // Operand k designates link k + 1.
  const int first = nodes.empty() ? 0 : nodes[0];
  e.links = {Link{0, first}, Link{0, first}};
  for (int n : nodes) e.links.push_back(Link{0, n});
  return e;
}

}  // namespace c4test
