/*
 * Adds a small pipe to a model: a straight segment and a bend that share their middle point and
 * link to one group. All elements are added first and linked afterwards, because the links run in
 * circles and need handles that exist only once each element is added.
 */
#include "tests/support/catia4/catia4_pipe_builder.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace c4test {

namespace {

using P3 = std::array<double, 3>;

Sub_record text(const std::string& s) { return Sub_record{1, Payload().text(s)}; }

// A point of the centre line: its position and tangent, and the diameter
// (kind 41: the flag half at byte 22 is 0, so the value is at byte 24).
Element point(const P3& p, const P3& t, double diameter) {
  return element(21, 0,
                 {Sub_record{2, Payload().f64s({p[0], p[1], p[2], t[0], t[1], t[2]})},
                  Sub_record{41, Payload().zeros(16).f64(diameter)}},
                 {});
}

}  // namespace

Pipe_handles add_pipe_model(Model_builder& m, double diameter) {
  Pipe_handles h{};
  h.pipe = m.add_element(element(131, 0, {text("PIPE1"), Sub_record{2, Payload().f64(0)}}, {}));
  const int head = m.add_element(element(23, 0, {Sub_record{2, Payload().f64(0)}}, {}));
  h.s1 = m.add_element(element(24, 1, {text("SEG A"), Sub_record{2, Payload().f64(0)}}, {}));
  h.s2 = m.add_element(element(24, 2, {text("SEG B"), Sub_record{3, Payload().f64(0)}}, {}));
  // The segment from p0 to p1 is 5 long along y; p1 and p2 fit a quarter circle of radius 2 about
  // (1, 1, 0).
  const int p0 = m.add_element(point({3, -4, 0}, {0, -1, 0}, diameter));
  const int p1 = m.add_element(point({3, 1, 0}, {0, -1, 0}, diameter));
  const int p2 = m.add_element(point({1, 3, 0}, {-1, 0, 0}, diameter));
  h.group = m.add_element(element(24, 4, {text("MAIN"), Sub_record{2, Payload().f64(0)}}, {}));
  m.element(h.pipe).links = {Link{0, head}, Link{0, head}, Link{0, head}};
  m.element(head).links = {Link{0, h.pipe}, Link{0, h.s1}};
  // The second link carries the chain on: head to s1, s1 to s2, and s2 back to head, which closes
  // it. The third and fourth links are the segment's end points.
  m.element(h.s1).links = {Link{0, head}, Link{0, h.s2}, Link{0, p0}, Link{0, p1}, Link{0, h.group}};
  m.element(h.s2).links = {Link{0, head}, Link{0, head}, Link{0, p1}, Link{0, p2}, Link{0, h.group}};
  return h;
}

}  // namespace c4test
