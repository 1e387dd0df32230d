/*
 * Lays out a detail workspace as two heads linked to each other, the group head starting the ring
 * of members, and a ditto as an element linked to the workspace's head. Members must be in the
 * builder before add_workspace rings them, and the workspace before add_ditto names it.
 */
#include "tests/support/catia4/catia4_ditto_builder.h"

namespace c4test {

int add_workspace(Model_builder& b, const std::string& name, const std::vector<int>& members) {
  Element head;
  head.type = 0;
  head.subtype = 35;
  head.chain = Chain::none;
  head.subs = {Sub_record{1, Payload().text(name)}};
  const int h = b.add_element(head);
  Element group;
  group.type = 0;
  group.subtype = 128;
  group.chain = Chain::none;
  group.subs = {Sub_record{1, Payload().text("*SET")}};
  const int g = b.add_element(group);
  b.element(h).next = h;
  b.element(h).links = {Link{0x7A, g}, Link{0x7A, g}};
  b.element(g).links = {Link{0x7A, h}, Link{0x7A, h}};
  // Members {5, 6} give group head, 5, 6, group head; with none the group head points to itself.
  b.element(g).next = members.empty() ? g : members.front();
  for (size_t i = 0; i < members.size(); ++i) {
    Element& e = b.element(members[i]);
    e.chain = Chain::none;
    e.next = i + 1 < members.size() ? members[i + 1] : g;
  }
  return h;
}

int add_ditto(Model_builder& b, int workspace, const Placement& placement, const std::string& id, bool shown,
              Chain chain) {
  Element d;
  d.type = 28;
  d.chain = chain;
  if (!shown) d.attributes = 0x23;
  Payload p;
  for (double v : placement) p.f64(v);
  d.subs = {Sub_record{1, Payload().text(id)}, Sub_record{2, p}};
  d.links = {Link{0, workspace}};
  return b.add_element(d);
}

}  // namespace c4test
