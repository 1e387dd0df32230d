/*
 * Lays out CATIA V4 curve, surface, edge, constraint, NURBS, B-spline block and polyhedral body
 * data byte by byte, in doublewords of four 16-bit halves. The polynomial and constraint records
 * are written by index through Record, the NURBS and range payloads are appended through Bytes,
 * and the block and body builders append to a Payload. The records travel as vectors of double
 * that merely carry raw bytes, which add_polynomial_curve and add_polynomial_surface copy into
 * sub-records. Sizes and coefficient counts are taken from the inputs without checking that
 * related vectors agree. power_value and patch_value evaluate coefficients in the order in which
 * the records store them.
 */
#include "tests/support/catia4/catia4_element_builder.h"

#include <cmath>
#include <algorithm>
#include <cstring>

namespace c4test {
namespace {

// A zero-filled buffer addressed by index: half(k) counts 16-bit units and real(k) counts
// doublewords, so half(4 * d) is the first half of doubleword d. Writes may come in any order, and
// whatever is not written stays zero.
struct Record {
  Form form;
  std::vector<unsigned char> bytes;
  // Only ever enlarges, and in whole doublewords, which is what lets words() divide the size by 8
  // without a remainder.
  void grow(size_t words) {
    if (bytes.size() < 8 * words) bytes.resize(8 * words, 0);
  }
  // Stores the low 16 bits, high byte first: 300 (0x012C) becomes 01 2C. Larger values lose their
  // upper bits.
  void half(size_t k, int v) {
    grow(k / 4 + 1);
    bytes[2 * k] = static_cast<unsigned char>((v >> 8) & 0xff);
    bytes[2 * k + 1] = static_cast<unsigned char>(v & 0xff);
  }
  void real(size_t k, double v) {
    grow(k + 1);
    // Only reals depend on the form: IBM long floating point for mvs, big-endian IEEE otherwise.
    // Halves are the same in both.
    const auto b = form == Form::mvs ? ibm_long_bytes(v) : ieee_be_bytes(v);
    std::memcpy(&bytes[8 * k], b.data(), 8);
  }
  // Copies the bytes unchanged into doubles. The results are containers, not numbers to compute
  // with, as their byte order and format are those of the model.
  std::vector<double> words() const {
    std::vector<double> out(bytes.size() / 8);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
  }
};

// The head of a curve or edge record: its first and last span, its
// parameter range and its count of segments.
void span_record_head(Record& r, int first, int last, double u0, double u1, int count) {
  r.grow(4);
  r.half(0, first);
  r.half(1, last);
  r.real(1, u0);
  r.real(2, u1);
  // Half 12 opens doubleword 3, after the span halves in doubleword 0 and the two parameters in 1
  // and 2. The segments therefore start at doubleword 4.
  r.half(12, count);
}

}  // namespace

std::vector<double> curve_record(Form form, int first, int last, double u0, double u1,
                                 const std::vector<Power_segment>& segments, int dims, int count) {
  Record r{form, {}};
  // An overriding count changes just this stored number; the segments written below are still all
  // those given.
  span_record_head(r, first, last, u0, u1, count >= 0 ? count : static_cast<int>(segments.size()));
  size_t at = 4;
  for (const Power_segment& s : segments) {
    const int c = static_cast<int>(s.x.size());
    // The length in doublewords includes the segment's own header. A cubic in three dimensions has
    // c = 4 and length 1 + 3 * 4 = 13, so a second segment starts at 4 + 13 = 17.
    const int length = 1 + dims * c;
    r.half(4 * at, length);
    r.half(4 * at + 1, c);
    // Coordinates are stored as whole blocks, all x, then all y, then all z. The size of x sets c
    // for the others, so y, and z when dims is 3, must hold at least as many coefficients.
    for (int i = 0; i < c; ++i) {
      r.real(at + 1 + i, s.x[i]);
      r.real(at + 1 + c + i, s.y[i]);
      if (dims == 3) r.real(at + 1 + 2 * c + i, s.z[i]);
    }
    at += length;
  }
  // Makes the buffer reach the end announced by the lengths even where no real was written last,
  // as with a segment without coefficients.
  r.grow(at);
  return r.words();
}

std::vector<double> surface_record(Form form, int np, int nq, const std::vector<Power_patch>& patches) {
  Record r{form, {}};
  r.grow(4);
  r.half(0, np);
  r.half(1, nq);
  size_t at = 4;
  for (const Power_patch& p : patches) {
    const int n = p.cu * p.cv;
    // Five header doublewords precede the coefficients, of which only the first three halves are
    // set here. A 4 x 4 patch has n = 16 and length 5 + 48 = 53, with y starting 21 doublewords
    // into the patch and z 37.
    const int length = 5 + 3 * n;
    r.half(4 * at, length);
    r.half(4 * at + 1, p.cu);
    r.half(4 * at + 2, p.cv);
    for (int i = 0; i < n; ++i) {
      r.real(at + 5 + i, p.x[i]);
      r.real(at + 5 + n + i, p.y[i]);
      r.real(at + 5 + 2 * n + i, p.z[i]);
    }
    at += length;
  }
  r.grow(at);
  return r.words();
}

std::vector<double> edge_record(Form form, int first, int last, double u0, double u1,
                                const std::vector<Edge_segment>& segments, int count) {
  Record r{form, {}};
  span_record_head(r, first, last, u0, u1, count >= 0 ? count : static_cast<int>(segments.size()));
  size_t at = 4;
  for (const Edge_segment& s : segments) {
    const int c = static_cast<int>(s.u.size());
    // Two header doublewords, the second holding the patch numbers, then c values of u and c of v.
    // A straight segment has c = 2 and length 6: u at offsets 2 and 3, v at 4 and 5.
    const int length = 2 + 2 * c;
    r.half(4 * at, length);
    r.half(4 * at + 1, c);
    r.half(4 * (at + 1), s.patch_u);
    r.half(4 * (at + 1) + 1, s.patch_v);
    for (int i = 0; i < c; ++i) {
      r.real(at + 2 + i, s.u[i]);
      r.real(at + 2 + c + i, s.v[i]);
    }
    at += length;
  }
  r.grow(at);
  return r.words();
}

std::vector<double> constraint_record(Form form, const std::vector<Constraint_point>& points) {
  Record r{form, {}};
  r.grow(1);
  r.half(1, static_cast<int>(points.size()));
  // The points follow directly after the single header doubleword, whose second half holds their
  // count.
  size_t at = 1;
  for (const Constraint_point& p : points) {
    // The mask keeps the item count in the low byte and the high byte zero, so the stored count
    // can represent at most 255 items.
    r.half(4 * at, static_cast<int>(p.items.size()) & 0xff);
    r.half(4 * at + 2, p.lock & 0xff);
    for (int d = 0; d < 3; ++d) r.real(at + 1 + d, p.xyz[d]);
    // A point takes four doublewords, its header and x, y, z; its items come next, before the
    // following point.
    at += 4;
    for (const Constraint_item& item : p.items) {
      r.half(4 * at, item.type);
      r.grow(at + 1);
      ++at;
      // An item stores its type but no length, so its values simply run on to the next item or
      // point. With three values it takes four doublewords.
      for (double v : item.values) r.real(at++, v);
    }
  }
  r.grow(at);
  return r.words();
}

// Horner's scheme from the highest coefficient down: {1, 2, 3} at s = 2 goes 3, 8, 17. An empty
// list gives 0.
double power_value(const std::vector<double>& c, double s) {
  double v = 0;
  for (size_t i = c.size(); i-- > 0;) v = v * s + c[i];
  return v;
}

// Sums c[l * cu + k] * s^k * t^l with running powers. For cu = cv = 2, c = {1, 2, 3, 4}, s = 2 and
// t = 3 this is 1 + 4 + 9 + 24 = 38.
double patch_value(const std::vector<double>& c, int cu, int cv, double s, double t) {
  double v = 0, tp = 1;
  for (int l = 0; l < cv; ++l, tp *= t) {
    double sp = 1;
    for (int k = 0; k < cu; ++k, sp *= s) v += c[static_cast<size_t>(l * cu + k)] * sp * tp;
  }
  return v;
}

}  // namespace c4test

namespace c4test {
int add_polynomial_curve(Model_builder& b, const std::vector<double>& record, const std::string& id) {
  const int container = b.add_spline_curve({0}, id);
  // The element keeps the range (doublewords 0 to 2) in its kind-3
  // sub-record and the segments (from doubleword 3) in its kind-2 one.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(record.data());
  const size_t size = record.size() * 8;
  // Both slices below need the first 24 bytes to exist, so a record shorter than three doublewords
  // gives -1.
  if (size < 24) return -1;
  // Relies on add_spline_curve placing the geometry element right after its container, with the
  // range sub-record first and the segment one second. The split at byte 24 leaves the segment
  // count at the head of the second payload.
  b.element(container + 1).subs[0].payload = Payload().raw(std::vector<unsigned char>(bytes, bytes + 24));
  b.element(container + 1).subs[1].payload = Payload().raw(std::vector<unsigned char>(bytes + 24, bytes + size));
  return container;
}

int add_polynomial_surface(Model_builder& b, const std::vector<double>& record, const std::string& id) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(record.data());
  Element e;
  e.type = 5;
  std::string text = id;
  // Pads the name with blanks to whole doublewords, at least one: 9 characters become 16, and an
  // empty name becomes 8 blanks.
  text.resize(std::max<size_t>(8, (text.size() + 7) / 8 * 8), ' ');
  e.subs = {Sub_record{1, Payload().text(text)},
            Sub_record{2, Payload().raw(std::vector<unsigned char>(bytes, bytes + record.size() * 8))}};
  return b.add_element(e);
}
}  // namespace c4test

namespace c4test {
namespace {
// The appending counterpart of Record: half and real write at the end, so the order of calls is
// the layout.
struct Bytes {
  Form form;
  std::vector<unsigned char> b;
  void half(int v) {
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
    b.push_back(static_cast<unsigned char>(v & 0xff));
  }
  void real(double v) {
    const auto r = form == Form::mvs ? ibm_long_bytes(v) : ieee_be_bytes(v);
    b.insert(b.end(), r.begin(), r.end());
  }
  void align() {
    while (b.size() % 8 != 0) b.push_back(0);
  }
  // Takes a byte offset, unlike Record::half, which takes a half index. It overwrites in place,
  // which is how header fields are set inside the zeroed start of the buffer.
  void halves_at(size_t byte, int v) {
    if (b.size() < byte + 2) b.resize(byte + 2, 0);
    b[byte] = static_cast<unsigned char>((v >> 8) & 0xff);
    b[byte + 1] = static_cast<unsigned char>(v & 0xff);
  }
};
}  // namespace

std::vector<unsigned char> nurbs_curve_payload(Form form, int degree, const std::vector<std::array<double, 3>>& poles,
                                               const std::vector<double>& knots, const std::vector<int>& mults,
                                               const std::vector<double>& weights, int rational) {
  Bytes out{form, std::vector<unsigned char>(16, 0)};
  out.halves_at(4, degree);
  // This counts distinct knots, and mults is written without a count of its own, so both lists
  // must have the same length.
  out.halves_at(6, static_cast<int>(knots.size()));
  out.halves_at(8, static_cast<int>(poles.size()));
  out.halves_at(14, rational);
  for (const auto& p : poles)
    for (double v : p) out.real(v);
  for (int m : mults) out.half(m);
  // The halves may end inside a doubleword, while the knots must start on one. Four poles and
  // mults {4, 4} end at 16 + 96 + 4 = 116, so the knots begin at 120.
  out.align();
  for (double k : knots) out.real(k);
  for (double w : weights) out.real(w);
  return out.b;
}

std::vector<unsigned char> nurbs_surface_payload(Form form, int pu, int pv, int nu, int nv,
                                                 const std::vector<std::array<double, 3>>& poles,
                                                 const std::vector<double>& uknots, const std::vector<int>& umults,
                                                 const std::vector<double>& vknots, const std::vector<int>& vmults,
                                                 const std::vector<double>& weights) {
  Bytes out{form, std::vector<unsigned char>(24, 0)};
  out.halves_at(4, pu);
  out.halves_at(6, pv);
  out.halves_at(8, static_cast<int>(uknots.size()));
  out.halves_at(10, static_cast<int>(vknots.size()));
  // nu and nv are stored as passed; their product has to match the number of poles, since no other
  // pole count is written.
  out.halves_at(12, nu);
  out.halves_at(14, nv);
  out.halves_at(20, 1);
  for (const auto& p : poles)
    for (double v : p) out.real(v);
  for (int m : umults) out.half(m);
  // Each multiplicity list is padded separately, so the u knots and then the v knots both start on
  // a doubleword.
  out.align();
  for (double k : uknots) out.real(k);
  for (int m : vmults) out.half(m);
  out.align();
  for (double k : vknots) out.real(k);
  for (double w : weights) out.real(w);
  return out.b;
}

std::vector<unsigned char> range_payload(Form form, const std::vector<double>& values) {
  Bytes out{form, std::vector<unsigned char>(8, 0)};
  for (double v : values) out.real(v);
  return out.b;
}
}  // namespace c4test

namespace c4test {
Payload bspline_block_payload(int npt, int ndeg, int irat, int itype, double vdeb, double vfin,
                              const std::vector<double>& knots, bool swapped) {
  // Three doublewords of halves and the two range values make 5, plus one per knot: 9 knots give
  // 14.
  const unsigned length = static_cast<unsigned>(5 + knots.size());
  // Exchanges the two bytes of a half, 0x000E becoming 0x0E00. It is applied to the nonzero fields
  // of the first eight halves; itype, in the ninth, and the reals keep their normal order.
  auto h = [swapped](unsigned v) { return swapped ? ((v & 0xff) << 8) | ((v >> 8) & 0xff) : v; };
  Payload p;
  p.u16(h(length)).u16(h(static_cast<unsigned>(npt))).u16(h(static_cast<unsigned>(ndeg))).u16(0);
  p.u16(0).u16(h(static_cast<unsigned>(irat))).u16(0).u16(0);
  p.u16(static_cast<unsigned>(itype)).u16(0).u16(0).u16(0);
  p.f64(vdeb).f64(vfin);
  for (double k : knots) p.f64(k);
  return p;
}
}  // namespace c4test

namespace c4test {
Payload polyhedral_body_payload(const std::vector<std::array<double, 3>>& points,
                                const std::vector<Poly_facet>& facets,
                                const std::vector<std::array<int, 2>>& edges) {
  // Each facet block: a header doubleword, the normal, the loop stream
  // padded to doublewords.
  std::vector<int> block_lengths;
  // Starts at 2 for the face's own header doublewords. The sum has to be known before the facets
  // are written, because it is stored ahead of them; hence the separate pass.
  int face_length = 2;
  for (const Poly_facet& f : facets) {
    int halves = 0;
    for (const auto& loop : f.loops) halves += 1 + static_cast<int>(loop.size());
    // One header and three normal doublewords, plus the loop stream rounded up. A single
    // triangular loop is 1 + 3 = 4 halves, so its block is 5 long; four such facets give a face
    // length of 22.
    const int length = 4 + (halves + 3) / 4;
    block_lengths.push_back(length);
    face_length += length;
  }
  Payload p;
  p.u16(static_cast<unsigned>(points.size())).u16(1).u16(static_cast<unsigned>(edges.size())).u16(0);
  p.zeros(32);
  for (const auto& pt : points) p.f64(pt[0]).f64(pt[1]).f64(pt[2]);
  p.u16(static_cast<unsigned>(face_length)).u16(static_cast<unsigned>(facets.size())).u16(0).u16(0).zeros(8);
  for (size_t i = 0; i < facets.size(); ++i) {
    const Poly_facet& f = facets[i];
    const unsigned loops = static_cast<unsigned>(f.loops.size());
    p.u16(static_cast<unsigned>(block_lengths[i])).u16(loops).u16(0).u16(loops);
    p.f64(f.normal[0]).f64(f.normal[1]).f64(f.normal[2]);
    int halves = 0;
    for (const auto& loop : f.loops) {
      p.u16(static_cast<unsigned>(loop.size()));
      for (int e : loop) p.u16(static_cast<unsigned>(e));
      halves += 1 + static_cast<int>(loop.size());
    }
    // Must pad exactly as the rounding in the first pass does, or the stored block lengths would
    // no longer lead to the next facet.
    for (; halves % 4 != 0; ++halves) p.u16(0);
  }
  int halves = 0;
  for (const auto& e : edges) {
    p.u16(static_cast<unsigned>(e[0])).u16(static_cast<unsigned>(e[1])).u16(0);
    halves += 3;
  }
  // Three halves per edge seldom fill doublewords: 6 edges make 18 halves, padded to 20.
  for (; halves % 4 != 0; ++halves) p.u16(0);
  return p;
}

Payload tetrahedron_payload(double s, const std::array<double, 3>& at) {
  const std::vector<std::array<double, 3>> points = {{{at[0], at[1], at[2]}},
                                                     {{at[0] + s, at[1], at[2]}},
                                                     {{at[0], at[1] + s, at[2]}},
                                                     {{at[0], at[1], at[2] + s}}};
  const double k = std::sqrt(1.0 / 3.0);
  // Loops name edges by their place in the table below, from 1: edge 2 joins points 2 and 3, edge
  // 5 points 2 and 4, edge 6 points 3 and 4, which bound the slanted facet. The normals point
  // outwards for positive s.
  const std::vector<Poly_facet> facets = {{{{0, 0, -1}}, {{1, 2, 3}}},
                                          {{{0, -1, 0}}, {{1, 5, 4}}},
                                          {{{k, k, k}}, {{2, 6, 5}}},
                                          {{{-1, 0, 0}}, {{3, 4, 6}}}};
  return polyhedral_body_payload(points, facets, {{{1, 2}}, {{2, 3}}, {{3, 1}}, {{1, 4}}, {{2, 4}}, {{3, 4}}});
}
Payload surface_bspline_block_payload(const Block_direction& u, const Block_direction& v) {
  Payload p;
  const Block_direction* d[2] = {&u, &v};
  // Covers both directions, 5 fixed doublewords each plus all knots, and is stored only in the U
  // header; the V header has 0 there.
  const unsigned length = static_cast<unsigned>(10 + u.knots.size() + v.knots.size());
  for (int k = 0; k < 2; ++k) {
    p.u16(k == 0 ? length : 0).u16(static_cast<unsigned>(d[k]->npt)).u16(static_cast<unsigned>(d[k]->ndeg)).u16(0);
    p.u16(0).u16(static_cast<unsigned>(d[k]->irat)).u16(0).u16(0);
    p.u16(static_cast<unsigned>(d[k]->itype)).u16(0).u16(0).u16(0);
    p.f64(d[k]->start).f64(d[k]->end);
    // Knots are written whenever given, whatever itype says, so the caller decides whether the two
    // agree.
    for (double t : d[k]->knots) p.f64(t);
  }
  return p;
}
}  // namespace c4test
