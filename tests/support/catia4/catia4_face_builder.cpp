/*
 * Adds planes, lines, edges and faces to a model and links them by element number, up to a
 * complete prism. Surfaces and curves have to exist before the edges that refer to them, and edges
 * before ring() or add_face() can use them. An edge keeps three links in fixed places, previous
 * ring member, next ring member and surface, and ring() depends on that order. Model_builder holds
 * the elements; Face_builder only keeps a reference, so the model must outlive it.
 */
#include "tests/support/catia4/catia4_face_builder.h"

#include <algorithm>
#include <cmath>

namespace c4test {

Uv_segment uv_line(double u0, double v0, double u1, double v1, bool patches) {
  Uv_segment s;
  // With patches, u0 = 1.25 and u1 = 1.75 give patch 2 and coefficients {0.25, 0.5}: local start,
  // then the change over the segment. A start at exactly 2.0 counts as patch 3 with local value 0.
  s.pu = patches ? static_cast<int>(std::floor(u0)) + 1 : 1;
  s.pv = patches ? static_cast<int>(std::floor(v0)) + 1 : 1;
  s.u = {u0 - (s.pu - 1), u1 - u0};
  s.v = {v0 - (s.pv - 1), v1 - v0};
  return s;
}

int Face_builder::add_plane(const std::vector<double>& o, const std::vector<double>& u,
                            const std::vector<double>& v) {
  Element p;
  p.type = 4;
  p.subtype = 24;
  Payload pp;
  // Interleaves the vectors by coordinate: the x of o, u and v, then their y, then their z.
  for (int i = 0; i < 3; ++i) pp.f64(o[i]).f64(u[i]).f64(v[i]);
  p.subs = {Sub_record{2, pp}};
  return m_.add_element(p);
}

int Face_builder::add_line_curve(const std::vector<double>& a, const std::vector<double>& b) {
  // Start + t direction for t from 0 to 1.
  return m_.add_line({0, 1, b[0] - a[0], b[1] - a[1], b[2] - a[2], a[0], a[1], a[2]});
}

int Face_builder::add_edge(int surface, const std::vector<Uv_segment>& segments, int curve, const Uv_range& range) {
  Element e;
  e.type = 249;
  e.subtype = 0;
  Payload p3;
  const int n = static_cast<int>(segments.size());
  // A negative last stands for the final segment, so the default range covers the whole chain.
  p3.u16(static_cast<unsigned>(range.first)).u16(static_cast<unsigned>(range.last < 0 ? n : range.last)).u32(0);
  p3.f64(range.s).f64(range.e);
  Payload p2;
  p2.u16(static_cast<unsigned>(n)).zeros(6);
  for (const Uv_segment& s : segments) {
    const int g = static_cast<int>(s.u.size());
    // The length is two header doublewords plus g coefficients each for u and v, 6 for a straight
    // segment. As g comes from u alone, v must have the same number.
    p2.u16(static_cast<unsigned>(2 * g + 2)).u16(static_cast<unsigned>(g)).u16(20).u16(0);
    p2.u16(static_cast<unsigned>(s.pu)).u16(static_cast<unsigned>(s.pv)).u16(0).u16(0);
    for (double c : s.u) p2.f64(c);
    for (double c : s.v) p2.f64(c);
  }
  e.subs = {Sub_record{3, p3}, Sub_record{2, p2}};
  const int self = m_.add_element(e);
  // The ring: the geometric curve's geometry element (or the line), else
  // the edge itself.
  int ring = self;
  // A container of type 3 is not itself a ring member; its geometry element, numbered one higher,
  // is. Any other curve element joins directly.
  if (curve >= 0) ring = m_.element(curve).type == 3 ? curve + 1 : curve;
  Element& made = m_.element(self);
  // Set only now because an edge without a curve links to itself, and its number is known only
  // once it has been added.
  made.links = {Link{0x7C, ring}, Link{0x7C, ring}, Link{0, surface}};
  // Closes the ring from the curve's side too. These are single slots, so a later edge on the same
  // curve takes them over from an earlier one.
  if (curve >= 0 && m_.element(curve).type == 3) {
    Element& g = m_.element(curve + 1);
    if (g.links.size() >= 4) {
      g.links[2] = Link{0x7C, self};
      g.links[3] = Link{0x7C, self};
    }
  }
  return self;
}

void Face_builder::ring(const std::vector<int>& edges) {
  const size_t n = edges.size();
  for (size_t k = 0; k < n; ++k) {
    Element& e = m_.element(edges[k]);
    // Adding n before subtracting 1 keeps the unsigned index from wrapping at k = 0. For edges A,
    // B, C, A gets C and B; a single edge gets itself. Each edge needs its links already in place,
    // as add_edge leaves them.
    e.links[0] = Link{0x7C, edges[(k + n - 1) % n]};
    e.links[1] = Link{0x7C, edges[(k + 1) % n]};
  }
}

int Face_builder::add_face(const std::vector<std::vector<int>>& loops, const std::string& id,
                           const std::vector<int>& declared) {
  Element f;
  f.type = 6;
  f.subtype = 1;
  std::string text = id;
  text.resize(std::max<size_t>(8, (text.size() + 7) / 8 * 8), ' ');
  Payload p1;
  p1.text(text);
  Payload p2;
  // Declared counts replace only the stored loop list, while the links below still follow the real
  // loops. One loop of 4 edges with declared {5} stores 1 and 5 but has 4 links.
  const size_t nloops = declared.empty() ? loops.size() : declared.size();
  p2.u16(static_cast<unsigned>(nloops));
  for (size_t k = 0; k < nloops; ++k)
    p2.u16(static_cast<unsigned>(declared.empty() ? loops[k].size() : static_cast<size_t>(declared[k])));
  f.subs = {Sub_record{1, p1}, Sub_record{2, p2}};
  for (const auto& loop : loops)
    for (int e : loop) f.links.push_back(Link{0, e});
  return m_.add_element(f);
}

namespace {

using P = std::array<double, 3>;

P minus(const P& a, const P& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const P& a, const P& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
P cross(const P& a, const P& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
// The vector must not be zero, so neighbouring polygon corners must differ and h must not be 0.
P unit(const P& a) {
  const double l = std::sqrt(dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}
std::vector<double> vec(const P& a) { return {a[0], a[1], a[2]}; }


}  // namespace

std::vector<int> add_prism(Face_builder& f, const std::vector<std::array<double, 2>>& polygon, double h,
                           double top_lift) {
  const int n = static_cast<int>(polygon.size());
  std::vector<P> low, high;
  for (const auto& p : polygon) {
    low.push_back({p[0], p[1], 0});
    high.push_back({p[0], p[1], h});
  }
  // Each line is created once and used by the two faces that meet there. Index i is the side from
  // corner i to i + 1, or the vertical at corner i.
  std::vector<int> bottom_lines, top_lines, vertical_lines;
  for (int i = 0; i < n; ++i) {
    bottom_lines.push_back(f.add_line_curve(vec(low[i]), vec(low[(i + 1) % n])));
    top_lines.push_back(f.add_line_curve(vec(high[i]), vec(high[(i + 1) % n])));
    vertical_lines.push_back(f.add_line_curve(vec(low[i]), vec(high[i])));
  }
  // One face of the corners in order (counter-clockwise seen from outside)
  // with the line of each side.
  auto face = [&](const std::vector<P>& corners, const std::vector<int>& lines, const P& normal, int k,
                  double lift = 0) {
    const P o = corners[0];
    const P u = unit(minus(corners[1], o));
    // Makes u, v and the normal a right-handed frame, so corners that run counter-clockwise seen
    // from outside also do so in (u, v).
    const P v = cross(normal, u);
    const P lifted = {o[0] + lift * normal[0], o[1] + lift * normal[1], o[2] + lift * normal[2]};
    const int plane = f.add_plane(vec(lifted), vec(u), vec(v));
    std::vector<int> loop;
    const int m = static_cast<int>(corners.size());
    for (int i = 0; i < m; ++i) {
      // Measured from the unlifted corner, so a lift moves the plane along its normal and leaves
      // the (u, v) values of the edges unchanged.
      const P a = minus(corners[i], o), b = minus(corners[(i + 1) % m], o);
      loop.push_back(f.add_edge(plane, {uv_line(dot(a, u), dot(a, v), dot(b, u), dot(b, v))},
                                lines[static_cast<size_t>(i)]));
    }
    return f.add_face({loop}, "*FAC" + std::to_string(k));
  };
  std::vector<int> faces;
  // Bottom, seen from below: the polygon backwards.
  std::vector<P> corners;
  std::vector<int> lines;
  for (int i = 0; i < n; ++i) {
    corners.push_back(low[(n - i) % n]);
    lines.push_back(bottom_lines[static_cast<size_t>((2 * n - i - 1) % n)]);
  }
  faces.push_back(face(corners, lines, {0, 0, -1}, 1));
  faces.push_back(face(high, top_lines, {0, 0, 1}, 2, top_lift));
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const P side = minus(low[j], low[i]);
    // Side direction times +z points away from a counter-clockwise polygon: a side along +x gives
    // (0, -1, 0).
    const P normal = unit(cross(side, {0, 0, 1}));
    faces.push_back(face({low[i], low[j], high[j], high[i]},
                         {bottom_lines[i], vertical_lines[j], top_lines[i], vertical_lines[i]}, normal, 3 + i));
  }
  return faces;
}

}  // namespace c4test
