// Facetted solids for the tests and benchmarks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>

#include "gco/model/entity_header.h"
#include "tests/support/facet_solid_fixtures.h"

// Copies the points and packs the loop lists of each facet into the flat array that FCETSOL uses.
// Point indices are not checked, so the caller must pass valid ones.
Fcetsol_slot::Fcetsol_slot(const std::vector<std::array<double, 3>>& points,
                           const std::vector<Fcetsol_facet>& facets) {
  FCETSOL* r = create_fsol(CREATE_FSOL_FULL, static_cast<int>(points.size()),
                           static_cast<int>(facets.size()));
  for (std::size_t p = 0; p < points.size(); ++p)
    for (int k = 0; k < 3; ++k) r->points[p][k] = points[p][k];
  for (std::size_t f = 0; f < facets.size(); ++f) {
    const Fcetsol_facet& in = facets[f];
    Facet& out = r->facets[f];
    std::size_t length = 0;
    // A loop takes one place for its count besides its indices: a facet with two loops of 4 needs
    // 10.
    for (const auto& loop : in.loops) length += loop.size() + 1;
    // Frees whatever create_fsol put there before the pointer is replaced.
    gco_free_and_null(out.loops);
    // A facet without loops still gets one zeroed element.
    out.loops = static_cast<int*>(gco_calloc(length ? length : 1, sizeof(int)));
    int* q = out.loops;
    for (const auto& loop : in.loops) {
      *q++ = static_cast<int>(loop.size());
      for (int i : loop) *q++ = i;
    }
    out.ndom = static_cast<int>(in.loops.size());
    out.colour = in.colour;
    double n[3] = {in.normal[0], in.normal[1], in.normal[2]};
    // A zero normal stands for one not given, and is worked out from the first three points of the
    // outer loop. They must turn the way the loop does: (0,0,0), (1,0,0), (1,1,0) give (0,0,1).
    if (n[0] == 0 && n[1] == 0 && n[2] == 0 && !in.loops.empty() && in.loops[0].size() >= 3) {
      const auto& a = points[in.loops[0][0]];
      const auto& b = points[in.loops[0][1]];
      const auto& c = points[in.loops[0][2]];
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      n[0] = u[1] * v[2] - u[2] * v[1];
      n[1] = u[2] * v[0] - u[0] * v[2];
      n[2] = u[0] * v[1] - u[1] * v[0];
      const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      // Three points on one line give length 0; the normal then stays zero instead of being
      // divided by it.
      if (len > 0)
        for (double& c2 : n) c2 /= len;
    }
    for (int k = 0; k < 3; ++k) out.normal[k] = n[k];
  }
  slot_.he_id = 7;
  slot_.tg_id = -1;
  slot_.header = create_entity_header(600, GCO_FCETSOL, 12, 'm', 'y', 'y', 'n');
  slot_.entity = r;
}

Fcetsol_slot::~Fcetsol_slot() {
  if (slot_.header) free_entity_header(&slot_.header);
  FCETSOL* r = record();
  if (r) free_fsol(&r);
}

// Needs at least 2 rings and 3 segments. The points are the two poles and rings - 1 circles
// between them: 4 rings of 6 segments give 20 points and 36 triangles.
std::unique_ptr<Fcetsol_slot> make_sphere_fcetsol(int rings, int segments, double radius,
                                                  const std::array<double, 3>& centre) {
  std::vector<std::array<double, 3>> points;
  auto at = [&](double theta, double phi) {
    points.push_back({centre[0] + radius * std::sin(theta) * std::cos(phi),
                      centre[1] + radius * std::sin(theta) * std::sin(phi),
                      centre[2] + radius * std::cos(theta)});
  };
  at(0, 0);  // north pole, point 0
  for (int r = 1; r < rings; ++r)
    for (int s = 0; s < segments; ++s)
      at(std::numbers::pi * r / rings, 2 * std::numbers::pi * s / segments);
  at(std::numbers::pi, 0);  // south pole, the last point
  const int south = static_cast<int>(points.size()) - 1;
  // Circles are numbered from 1, after the north pole. The remainder joins the last segment to the
  // first: with 6 segments, ring(2, 6) is 7, the same as ring(2, 0).
  auto ring = [&](int r, int s) { return 1 + (r - 1) * segments + (s % segments); };
  std::vector<Fcetsol_facet> facets;
  auto triangle = [&](int a, int b, int c) {
    Fcetsol_facet f;
    f.loops = {{a, b, c}};
    facets.push_back(f);
  };
  for (int s = 0; s < segments; ++s) triangle(0, ring(1, s), ring(1, s + 1));
  // Each four-sided patch between neighbouring circles is cut into two triangles along the same
  // diagonal. With 2 rings there is no such patch, and the two caps meet.
  for (int r = 1; r + 1 < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      triangle(ring(r, s), ring(r + 1, s), ring(r + 1, s + 1));
      triangle(ring(r, s), ring(r + 1, s + 1), ring(r, s + 1));
    }
  }
  // The circle's points are taken in the opposite order to the north cap, so that these normals
  // point outwards too.
  for (int s = 0; s < segments; ++s) triangle(south, ring(rings - 1, s + 1), ring(rings - 1, s));
  return std::make_unique<Fcetsol_slot>(points, facets);
}

std::unique_ptr<Fcetsol_slot> make_box_fcetsol(const std::array<double, 3>& low,
                                               const std::array<double, 3>& high, int colour) {
  std::vector<std::array<double, 3>> points;
  // The bits of the index choose the corner, 1 for x, 2 for y and 4 for z: point 5 is high x, low
  // y, high z.
  for (int i = 0; i < 8; ++i)
    points.push_back({i & 1 ? high[0] : low[0], i & 2 ? high[1] : low[1], i & 4 ? high[2] : low[2]});
  // Facets come as low z, high z, low y, high y, low x, high x. Each runs anticlockwise seen from
  // outside, because the constructor takes the normal from this order.
  const int loops[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<Fcetsol_facet> facets;
  for (int f = 0; f < 6; ++f) {
    Fcetsol_facet facet;
    facet.loops = {std::vector<int>(loops[f], loops[f] + 4)};
    // An ordinary colour counts up by facet, so 10 gives 10 to 15, while NEW_FACET_COLOUR is
    // passed on unchanged to all six.
    facet.colour = colour == NEW_FACET_COLOUR ? colour : colour + f;
    facets.push_back(facet);
  }
  return std::make_unique<Fcetsol_slot>(points, facets);
}

// Moves each listed point by exactly size in a random direction that the seed repeats. A point
// listed twice moves twice, and the stored facet normals are not updated.
void offset_fcetsol_points(FCETSOL* solid, const std::vector<int>& points, double size,
                           unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int p : points) {
    double d[3], length = 0;
    // Draws again outside the unit ball, which keeps the directions even instead of favouring the
    // cube's corners, and near its centre, where dividing by the length would be poor.
    do {
      for (double& c : d) c = unit(random);
      length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    } while (length < 0.1 || length > 1.0);
    for (int c = 0; c < 3; ++c) solid->points[p][c] += d[c] * size / length;
  }
}

namespace {

// The area of facet f, its outer loop less its inner loops whichever way
// they run, measured along its stored normal.
double facet_area(const FCETSOL& solid, int f) {
  const Facet& facet = solid.facets[f];
  const double* n = facet.normal;
  double area = 0;
  int at = 0;
  // Only the size of ndom is used as the loop count, so a negative value works as well.
  for (int l = 0; facet.loops && l < std::abs(facet.ndom); ++l) {
    const int count = facet.loops[at];
    // Summing the cross products of successive points gives twice the loop's area vector, wherever
    // the origin lies, because the loop is closed by the remainder below.
    double vector_area[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
      const double* a = solid.points[facet.loops[at + 1 + i]];
      const double* b = solid.points[facet.loops[at + 1 + (i + 1) % count]];
      vector_area[0] += a[1] * b[2] - a[2] * b[1];
      vector_area[1] += a[2] * b[0] - a[0] * b[2];
      vector_area[2] += a[0] * b[1] - a[1] * b[0];
    }
    const double along = std::fabs(vector_area[0] * n[0] + vector_area[1] * n[1] + vector_area[2] * n[2]) / 2;
    // The absolute value above hides the direction of a loop, so its position decides: the first
    // adds and the others subtract. A 4 by 4 square with a 2 by 2 hole gives 16 - 4 = 12.
    area += l == 0 ? along : -along;
    at += count + 1;
  }
  return area;
}

}  // namespace

// Sums area times plane distance from the origin and divides by 3, by the divergence theorem. It
// needs a closed solid with flat facets and outward unit normals. For a unit cube at the origin
// three facets give 1 and three give 0, so the volume is 1.
double fcetsol_volume(const FCETSOL& solid) {
  double volume = 0;
  for (int f = 0; f < solid.nfac; ++f) {
    const Facet& facet = solid.facets[f];
    const double* n = facet.normal;
    if (facet.loops && facet.loops[0] > 0) {
      // One point is enough, as all points of a flat facet have the same distance along its
      // normal.
      const double* p = solid.points[facet.loops[1]];
      volume += facet_area(solid, f) * (p[0] * n[0] + p[1] * n[1] + p[2] * n[2]);
    }
  }
  return volume / 3;
}

double fcetsol_area(const FCETSOL& solid) {
  double area = 0;
  for (int f = 0; f < solid.nfac; ++f) area += facet_area(solid, f);
  return area;
}

// Expects inner to lie between 0 and outer. For outer 4, inner 2 and height 1 the hole runs from 1
// to 3 and the volume is 12.
std::unique_ptr<Fcetsol_slot> make_frame_fcetsol(double outer, double inner, double height) {
  const double lo = (outer - inner) / 2, hi = lo + inner;
  const double square[4][2] = {{0, 0}, {outer, 0}, {outer, outer}, {0, outer}};
  const double hole[4][2] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
  std::vector<std::array<double, 3>> points;
  // Fixes the numbering used below: 0 to 3 outer bottom, 4 to 7 outer top, 8 to 11 hole bottom, 12
  // to 15 hole top.
  for (const auto* ring : {square, hole})
    for (double z : {0.0, height})
      for (int k = 0; k < 4; ++k) points.push_back({ring[k][0], ring[k][1], z});
  std::vector<Fcetsol_facet> facets(10);
  // The hole's loop runs against the outer one; the facet's normal comes from the outer loop
  // alone.
  facets[0].loops = {{4, 5, 6, 7}, {12, 15, 14, 13}};
  facets[1].loops = {{0, 3, 2, 1}, {8, 9, 10, 11}};
  for (int k = 0; k < 4; ++k) {
    const int next = (k + 1) % 4;
    facets[static_cast<std::size_t>(2 + k)].loops = {{k, next, 4 + next, 4 + k}};
    // Starts from the next corner, the reverse of the outer walls, so that the normal points into
    // the hole, away from the material.
    facets[static_cast<std::size_t>(6 + k)].loops = {{8 + next, 8 + k, 12 + k, 12 + next}};
  }
  return std::make_unique<Fcetsol_slot>(points, facets);
}

std::unique_ptr<Fcetsol_slot> make_prism_fcetsol(int sides, double radius, double height) {
  std::vector<std::array<double, 3>> points;
  for (double z : {0.0, height})
    for (int k = 0; k < sides; ++k) {
      const double a = 2 * std::numbers::pi * k / sides;
      points.push_back({radius * std::cos(a), radius * std::sin(a), z});
    }
  std::vector<Fcetsol_facet> facets(static_cast<std::size_t>(sides) + 2);
  // The bottom runs backwards so that its normal points down: 5 sides give 0, 4, 3, 2, 1, against
  // 5 to 9 for the top.
  std::vector<int> bottom = {0}, top;
  for (int k = sides - 1; k > 0; --k) bottom.push_back(k);
  for (int k = 0; k < sides; ++k) top.push_back(sides + k);
  facets[0].loops = {bottom};
  facets[1].loops = {top};
  for (int k = 0; k < sides; ++k) {
    const int next = (k + 1) % sides;
    facets[static_cast<std::size_t>(2 + k)].loops = {{k, next, sides + next, sides + k}};
  }
  return std::make_unique<Fcetsol_slot>(points, facets);
}

// The points always meet in one apex at (0, 0, 1); half_ridge changes only the stored normals of
// the short sides. At 0 these fit the points, while at 0.5 the apex lies about 0.28 off their
// planes.
std::unique_ptr<Fcetsol_slot> make_collapsed_hip_roof_fcetsol(bool open, double half_ridge) {
  const double third = 1.0 / 3;
  const std::vector<std::array<double, 3>> points = {
      {2, -1, 0},  {2, 1, 0},     {-2, 1, 0},     {-2, -1, 0},  {2, -third, 0}, {2, third, 0}, {1, 1, 0},
      {-1, 1, 0},  {-2, third, 0}, {-2, -third, 0}, {-1, -1, 0}, {1, -1, 0},     {0, 0, 1}};
  const int apex = 12;
  const double slope = 2 - half_ridge;  // of the short sides
  const double s = 1 / std::sqrt(1 + slope * slope), l = 1 / std::sqrt(2.0);
  std::vector<Fcetsol_facet> facets(5);
  // The first three points of each loop here lie on one line, so the constructor could not work
  // out a normal and each one is given.
  facets[0].loops = {{0, 4, 5, 1, apex}};
  facets[0].normal[0] = s, facets[0].normal[2] = slope * s;
  facets[1].loops = {{1, 6, 7, 2, apex}};
  facets[1].normal[1] = l, facets[1].normal[2] = l;
  facets[2].loops = {{2, 8, 9, 3, apex}};
  facets[2].normal[0] = -s, facets[2].normal[2] = slope * s;
  facets[3].loops = {{3, 10, 11, 0, apex}};
  facets[3].normal[1] = -l, facets[3].normal[2] = l;
  facets[4].loops = {{0, 11, 10, 3, 9, 8, 2, 7, 6, 1, 5, 4}};
  facets[4].normal[2] = -1;
  for (int f = 0; f < 5; ++f) facets[static_cast<std::size_t>(f)].colour = 40 + f;
  // Colours are set before the removal, so the open roof keeps 40, 41, 42 and 44.
  if (open) facets.erase(facets.begin() + 3);
  return std::make_unique<Fcetsol_slot>(points, facets);
}

// Returns the outer loop only, without its leading count; the facet must have loops.
std::vector<int> fcetsol_loop(const Facet& facet) {
  return std::vector<int>(facet.loops + 1, facet.loops + 1 + facet.loops[0]);
}

// Gives the largest distance of an outer-loop point from the plane through the loop's first point
// along the stored normal. Inner loops are not measured, and each facet must have a non-empty
// first loop.
double fcetsol_worst_plane_gap(const FCETSOL& solid) {
  double worst = 0;
  for (int f = 0; f < solid.nfac; ++f) {
    const Facet& facet = solid.facets[f];
    const double* ref = solid.points[facet.loops[1]];
    for (int i = 1; i <= facet.loops[0]; ++i) {
      const double* p = solid.points[facet.loops[i]];
      double d = 0;
      for (int c = 0; c < 3; ++c) d += (p[c] - ref[c]) * facet.normal[c];
      worst = std::max(worst, std::fabs(d));
    }
  }
  return worst;
}
