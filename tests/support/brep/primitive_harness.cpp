/*
 * Measures a B-rep solid in two independent ways and compares both with an exact volume. One way
 * sums signed tetrahedra over the facets of the faces; the other turns the surface integral of
 * each face into an integral round its (u, v) loops, cut at the knots of curves and surface so
 * that Gauss quadrature meets smooth pieces only. The check function gathers both results with the
 * validity and consistency reports, and the expecting function turns them into test assertions.
 * The integral way needs the (u, v) curves to be there already, while the facets depend on a
 * tolerance in the global run settings.
 */
#include "tests/support/brep/primitive_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/facets/face_facet_drivers.h"
#include "geometry/facets/facet_records.h"
#include "runtime/core/run_state.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/primitives/brep_validity.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/brep/brep_check.h"

namespace {

// Six-point Gauss-Legendre nodes and weights on [-1, 1].
const double gauss_x[6] = {-0.9324695142031521, -0.6612093864662645, -0.2386191860831969,
                           0.2386191860831969,  0.6612093864662645,  0.9324695142031521};
// The weights pair with the nodes by index and sum to 2, the length of [-1, 1]. Hence the factor
// 0.5 * h wherever they are applied to a piece of length h.
const double gauss_w[6] = {0.1713244923791704, 0.3607615730481386, 0.4679139345726910,
                           0.4679139345726910, 0.3607615730481386, 0.1713244923791704};

// The field S / 3 has divergence 1, so its flux through a closed surface is the enclosed volume.
struct Integrands {
  double flux;  // S . (Su x Sv) / 3
  double area;  // |Su x Sv|
};

// The evaluation fills nine values: the point, then the derivatives along u and v. Where a
// derivative vanishes the normal is zero and adds nothing; a value that is not finite makes the
// call fail.
bool integrands(GCO_block_struct* block, int surface, double u, double v, Integrands* out) {
  const double uv[2] = {u, v};
  double e[9];
  if (eval_surface_points(block, surface, 1, uv, e) != 0) return false;
  const double* s = e;
  const double* su = e + 3;
  const double* sv = e + 6;
  const double n[3] = {su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2],
                       su[0] * sv[1] - su[1] * sv[0]};
  out->flux = (s[0] * n[0] + s[1] * n[1] + s[2] * n[2]) / 3;
  out->area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  return std::isfinite(out->flux) && std::isfinite(out->area);
}

// The distinct knots of a psurface along u (direction 0) or v (1); none
// for other surfaces, whose integrands are smooth throughout.
std::vector<double> surface_knots(const GCO_block_struct* block, int surface, int direction) {
  const HEntity_definition& slot = block->gco_data[surface];
  if (!slot.header || slot.header->entity_type != GCO_PSURFACE || !slot.entity) return {};
  const auto* p = static_cast<const PSURFACE*>(slot.entity);
  const int degree = direction == 0 ? p->degree_u : p->degree_v;
  const int poles = direction == 0 ? p->ncols : p->nrows;
  const double* k = direction == 0 ? p->uknots : p->vknots;
  std::vector<double> knots;
  if (p->form == 'n' && k) {
    // Repeated knots are merged, so 0 0 0 1 1 1 2 2 2 gives 0, 1, 2.
    for (int i = 0; i < poles + degree - 1; ++i)
      if (knots.empty() || k[i] > knots.back() + 1e-12) knots.push_back(k[i]);
  } else {
    // Without stored knots the breaks are the whole numbers from 0 to poles - degree: 7 poles of
    // degree 3 give 0 to 4.
    for (int i = 0; i <= poles - degree; ++i) knots.push_back(i);
  }
  return knots;
}

// The knots strictly between a and b, in the order from a to b.
std::vector<double> knots_between(double a, double b, const std::vector<double>& knots) {
  // The small margin drops knots that coincide with an end, which would otherwise leave pieces of
  // almost no length.
  const double lo = std::min(a, b), hi = std::max(a, b), e = 1e-12 * std::max(1.0, hi - lo);
  std::vector<double> inside;
  for (double k : knots)
    if (k > lo + e && k < hi - e) inside.push_back(k);
  // The caller walks from a to b, so going from 2.5 to 0.5 over the knots 0 to 4 must give 2, then
  // 1.
  if (b < a) std::reverse(inside.begin(), inside.end());
  return inside;
}

// The integrals of both integrands along u from u_ref to u at fixed v,
// piece by piece between the surface's knots (the integrands are smooth
// only within a knot span).
bool inner(GCO_block_struct* block, int surface, const std::vector<double>& uknots, double u_ref, double u,
           double v, Integrands* out) {
  out->flux = out->area = 0;
  if (u == u_ref) return true;
  std::vector<double> cuts = {u_ref};
  for (double k : knots_between(u_ref, u, uknots)) cuts.push_back(k);
  cuts.push_back(u);
  // A stretch without knots is divided into eight pieces, since it may still curve strongly;
  // between knots two pieces per span are used.
  const int pieces = cuts.size() == 2 ? 8 : 2;
  for (size_t c = 0; c + 1 < cuts.size(); ++c) {
    // `h` carries the sign of the direction, so integrating backwards gives a negative result. On
    // failure `out` is left with a partial sum.
    const double h = (cuts[c + 1] - cuts[c]) / pieces;
    for (int p = 0; p < pieces; ++p) {
      const double mid = cuts[c] + (p + 0.5) * h;
      for (int g = 0; g < 6; ++g) {
        Integrands i{};
        if (!integrands(block, surface, mid + 0.5 * h * gauss_x[g], v, &i)) return false;
        out->flux += 0.5 * h * gauss_w[g] * i.flux;
        out->area += 0.5 * h * gauss_w[g] * i.area;
      }
    }
  }
  return true;
}

// The distinct knots of a (u, v) curve within its range, as the breaks of
// its pieces.
std::vector<double> breaks(const PCURVE* c) {
  double t0 = 0, t1 = 1;
  get_pcurve_extents(c, &t0, &t1);
  std::vector<double> b = {t0};
  if (c->form == 'n' && c->knots)
    for (int k = 0; k < c->npoints + c->degree - 1; ++k) {
      const double t = c->knots[k];
      // Comparing with the last break merges repeated knots, and the test against t1 leaves the
      // end to be added once below.
      if (t > b.back() + 1e-12 && t < t1 - 1e-12) b.push_back(t);
    }
  b.push_back(t1);
  return b;
}

// Samples of a (u, v) curve at Gauss points over [a, b] in `pieces` equal
// pieces: (u, v, dv/dt times weight).
bool gauss_samples(PCURVE* c, double a, double b, int pieces, std::vector<double>& out) {
  const double h = (b - a) / pieces;
  for (int p = 0; p < pieces; ++p) {
    const double mid = a + (p + 0.5) * h;
    for (int g = 0; g < 6; ++g) {
      const double t = mid + 0.5 * h * gauss_x[g];
      double e[6];
      if (eval_pcurve_points(c, 1, &t, 0, e) != 0) return false;
      // e[3] onwards is the derivative, so e[4] is dv/dt. It is stored already multiplied by the
      // weight, and the consumer reads the list in steps of three.
      out.insert(out.end(), {e[0], e[1], e[4] * 0.5 * h * gauss_w[g]});
    }
  }
  return true;
}

// The parameters in [a, b] of a (u, v) curve where it crosses a knot of
// the surface in u or v, each found between samples by bisection.
bool knot_crossings(PCURVE* c, double a, double b, const std::vector<double> knots[2], std::vector<double>& out) {
  // A crossing is found where two neighbouring samples lie on opposite sides of a knot, so the
  // number of steps sets how fine a wiggle is noticed.
  constexpr int steps = 32;
  auto at = [&](double t, double uv[2]) {
    double e[6];
    if (eval_pcurve_points(c, 1, &t, 0, e) != 0) return false;
    uv[0] = e[0];
    uv[1] = e[1];
    return true;
  };
  double t0 = a, p0[2];
  if (!at(t0, p0)) return false;
  for (int k = 1; k <= steps; ++k) {
    const double t1 = a + (b - a) * k / steps;
    double p1[2];
    if (!at(t1, p1)) return false;
    for (int d = 0; d < 2; ++d)
      for (double knot : knots_between(p0[d], p1[d], knots[d])) {
        double lo = t0, hi = t1;
        const bool rising = p1[d] > p0[d];
        // Sixty halvings narrow the bracket to the limit of double precision. `rising` tells which
        // half still holds the crossing, so curves running either way are handled.
        for (int i = 0; i < 60; ++i) {
          const double mid = 0.5 * (lo + hi);
          double pm[2];
          if (!at(mid, pm)) return false;
          ((pm[d] < knot) == rising ? lo : hi) = mid;
        }
        // Crossings in u and v are added step by step, not by parameter; the caller sorts them.
        out.push_back(0.5 * (lo + hi));
      }
    t0 = t1;
    p0[0] = p1[0];
    p0[1] = p1[1];
  }
  return true;
}

// Samples of a (u, v) curve at Gauss points: (u, v, dv/dt times weight),
// piece by piece between its own knots and where it crosses the surface's.
bool samples(PCURVE* c, const std::vector<double> knots[2], std::vector<double>& out) {
  const std::vector<double> b = breaks(c);
  for (size_t s = 0; s + 1 < b.size(); ++s) {
    std::vector<double> cuts;
    // Both directions matter: the inner integral changes its form as its upper limit passes a u
    // knot and also as v passes a v knot.
    if (!knot_crossings(c, b[s], b[s + 1], knots, cuts)) return false;
    std::sort(cuts.begin(), cuts.end());
    cuts.insert(cuts.begin(), b[s]);
    cuts.push_back(b[s + 1]);
    const int pieces = cuts.size() == 2 ? 4 : 2;
    // A curve that crosses a u knot and a v knot at the same parameter yields two equal cuts; the
    // empty piece between them is skipped.
    for (size_t k = 0; k + 1 < cuts.size(); ++k)
      if (cuts[k + 1] > cuts[k] && !gauss_samples(c, cuts[k], cuts[k + 1], pieces, out)) return false;
  }
  return true;
}

}  // namespace

// Returns false for a bad slot or a face without facets, and the outputs may then hold the sum of
// the earlier faces.
bool facet_volume(GCO_block_struct* block, int solid, double* volume, double* area) {
  *volume = *area = 0;
  if (solid < 0 || solid >= block->num_ents || !block->gco_data[solid].entity) return false;
  const BREPSOL* s = static_cast<const BREPSOL*>(block->gco_data[solid].entity);
  const int faces = sum_counts(s->nfaces, s->nshells);
  for (int i = 0; i < faces; ++i) {
    ogl_fsurf facets{};
    // Initialised before the attempt because the facets are freed below whether or not it
    // succeeded.
    init_ogl_facets(&facets);
    const bool made = create_ogl_face_facets(block, s->faceid[i], &facets) == 0 && facets.nfacets > 0;
    for (int k = 0; made && k < facets.nfacets; ++k) {
      const ogl_facet& f = facets.facets[k];
      // A loop starts with its corner count, followed by that many point indices. Facets that are
      // not triangles are left out of both sums.
      if (f.nloops < 1 || !f.loops || f.loops[0] != 3) continue;
      const double* a = &facets.points[3 * f.loops[1]];
      const double* b = &facets.points[3 * f.loops[2]];
      const double* c = &facets.points[3 * f.loops[3]];
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      // `n` is twice the area vector of the triangle. a . n / 6 is the signed volume of its
      // tetrahedron with the origin; over a closed surface the parts outside the solid cancel, so
      // the place of the origin does not matter.
      const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                           u[0] * v[1] - u[1] * v[0]};
      *volume += (a[0] * n[0] + a[1] * n[1] + a[2] * n[2]) / 6;
      *area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
    free_ogl_facets(&facets);
    if (!made) return false;
  }
  return true;
}

// By Green's theorem the integral of f over a face equals the loop integral of F dv, with F the
// integral of f along u from u_ref. For f = 1 on the unit square and u_ref = 0, the right side
// gives 1, the left side has F = 0, and bottom and top have dv = 0.
bool divergence_volume(GCO_block_struct* block, int solid, double* volume, double* area) {
  *volume = *area = 0;
  if (solid < 0 || solid >= block->num_ents || !block->gco_data[solid].entity) return false;
  const BREPSOL* s = static_cast<const BREPSOL*>(block->gco_data[solid].entity);
  const int faces = sum_counts(s->nfaces, s->nshells);
  for (int i = 0; i < faces; ++i) {
    const int id = s->faceid[i];
    if (id < 0 || id >= block->num_ents || !block->gco_data[id].entity) return false;
    const FACE* f = static_cast<const FACE*>(block->gco_data[id].entity);
    const int uses = sum_counts(f->nedges, f->ndom);
    const std::vector<double> knots[2] = {surface_knots(block, f->surfid, 0), surface_knots(block, f->surfid, 1)};
    std::vector<double> points;
    for (int k = 0; k < uses; ++k) {
      // A missing (u, v) curve ends the measurement with false; none is made here.
      if (!f->edgecurve[k]) return false;
      if (!samples(f->edgecurve[k], knots, points)) return false;
    }
    if (points.empty()) continue;
    // Since dv sums to zero round a closed loop, the starting value does not alter the result. The
    // smallest sampled u is taken so that the inner integral stays within the u extent of the
    // face.
    double u_ref = points[0];
    for (size_t p = 0; p < points.size(); p += 3) u_ref = std::min(u_ref, points[p]);
    // The two sums are kept per face because they are signed differently: the flux is turned by
    // the face's direction, while the area drops the sign that comes from the sense of the loop.
    double flux = 0, face_area = 0;
    for (size_t p = 0; p < points.size(); p += 3) {
      Integrands in{};
      if (!inner(block, f->surfid, knots[0], u_ref, points[p], points[p + 1], &in)) return false;
      flux += in.flux * points[p + 2];
      face_area += in.area * points[p + 2];
    }
    *volume += (f->dirn < 0 ? -1 : 1) * flux;
    *area += std::fabs(face_area);
  }
  return true;
}

Primitive_solid_check check_primitive_solid(GCO_block_struct* block, int solid,
                                            const std::function<std::string()>& progress) {
  Primitive_solid_check c;
  // The new lines are found by cutting off the text present before the check, so `progress` must
  // return a log that only grows. Without it, the validity lines stay empty.
  const std::string before = progress ? progress() : std::string();
  c.validity = check_brep_validity_default(block, solid);
  if (progress) c.validity_lines = progress().substr(before.size());
  Brep_check_options options;
  options.closed = true;
  c.faults = check_brep_consistency(block, solid, options);
  c.integrated = divergence_volume(block, solid, &c.volume, &c.area);
  c.facetted = facet_volume(block, solid, &c.facet_volume, &c.facet_area);
  return c;
}

void expect_primitive_solid(GCO_block_struct* block, int solid, double exact_volume,
                            double tolerance, const std::function<std::string()>& progress,
                            const std::string& what) {
  // The tolerance is global state, so it is put back before any assertion: a failing ASSERT leaves
  // the function at once and would carry the changed value into later tests.
  const double kept = run_settings.facet.soltol;
  run_settings.facet.soltol = tolerance;
  const Primitive_solid_check c = check_primitive_solid(block, solid, progress);
  run_settings.facet.soltol = kept;
  EXPECT_EQ(c.validity, 0) << what << ": " << c.validity_lines;
  EXPECT_EQ(c.validity_lines, "") << what;
  EXPECT_TRUE(c.faults.empty()) << what << ":\n" << join_faults(c.faults);
  ASSERT_TRUE(c.facetted) << what;
  EXPECT_GT(c.facet_area, 0) << what;
  // Facets that stay within `tolerance` of the surface can shift the volume by about area times
  // tolerance. An area of 600 and a tolerance of 0.01 allow a difference of 6.
  EXPECT_NEAR(c.facet_volume, exact_volume, c.facet_area * tolerance)
      << what << " (facet area " << c.facet_area << ")";
  ASSERT_TRUE(c.integrated) << what;
  // The integral does not depend on the facet tolerance, so its margin is a fixed 1e-6 times the
  // area.
  EXPECT_NEAR(c.volume, exact_volume, c.area * 1e-6) << what << " (area " << c.area << ")";
}

std::vector<int> brep_solid_slots(const GCO_block_struct* block) {
  std::vector<int> ids;
  for (int id = 0; id < block->num_ents; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    // The type is compared after gco_dispatch_type, so a solid whose own type code differs but is
    // dispatched as GCO_BREPSOL is listed too. The slots come in ascending order.
    if (slot.header && gco_dispatch_type(slot.header->entity_type) == GCO_BREPSOL) ids.push_back(id);
  }
  return ids;
}
