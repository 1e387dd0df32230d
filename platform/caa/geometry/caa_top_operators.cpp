// The topological operators of the CATIA V5 layer that build bodies cell by
// cell: wires of curves, skins of surfaces, assemblies of bodies.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/geometry/caa_builder.h"
#include "platform/caa/geometry/caa_cgm.h"
#include "platform/caa/geometry/caa_geometry_records.h"

namespace {

HRESULT raise(HRESULT code, const char* routine, const std::string& message) {
  caa_raise(code, routine, message);
  return code;
}

bool same_doc(const Caa_ref& a, const Caa_ref& b) { return a.session == b.session && a.document == b.document; }

// A live factory: S_OK, or the failure raised.
HRESULT factory_check(CATGeoFactory* factory, const char* routine) {
  const HRESULT rc = factory ? factory->check() : E_INVALIDARG;
  if (FAILED(rc)) return raise(rc, routine, factory ? "the factory is gone" : "no factory");
  return caa_fault_check(routine);
}

double distance(const CATMathPoint& a, const CATMathPoint& b) {
  const double dx = a.GetX() - b.GetX(), dy = a.GetY() - b.GetY(), dz = a.GetZ() - b.GetZ();
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// One edge of a chain: its curve over limits with an orientation, and the
// points where it starts and ends in that orientation.
struct Link {
  CATCurve* curve = nullptr;
  double low = 0, high = 0;
  int orientation = 1;
  CATMathPoint start, end;
  CATICGMObject* on_face = nullptr;  // the P-curve a face's use takes
};

HRESULT link_of(CATCurve* curve, const CATCrvLimits& limits, int orientation, Link& l, const char* routine) {
  CATCrvLimits max;
  if (!curve || FAILED(curve->GetMaxLimits(max))) return raise(E_INVALIDARG, routine, "a curve that is gone or none");
  if (orientation != 1 && orientation != -1) return raise(E_INVALIDARG, routine, "an orientation other than +1 or -1");
  l.curve = curve;
  l.low = limits.GetLow();
  l.high = limits.GetHigh();
  l.orientation = orientation;
  const double slack = geo_resolution * 1e-3;
  if (!(l.low < l.high) || l.low < max.GetLow() - slack || l.high > max.GetHigh() + slack)
    return raise(E_INVALIDARG, routine, "limits that do not rise or lie beyond the curve's");
  CATMathPoint a, b;
  if (FAILED(curve->EvalPoint(CATCrvParam(l.low), a)) || FAILED(curve->EvalPoint(CATCrvParam(l.high), b)))
    return raise(E_FAIL, routine, "a curve that does not evaluate");
  l.start = orientation > 0 ? a : b;
  l.end = orientation > 0 ? b : a;
  return S_OK;
}

// A chain of links as edges of the body, each bounded by vertices shared
// where consecutive links meet within the resolution (the last and the
// first when `closed`): the edges, or empty with the failure raised.
std::vector<CATCell> chain(CATBody& body, const std::vector<Link>& links, bool must_close, const char* routine,
                           HRESULT* rc) {
  std::vector<CATCell> edges;
  CATCell first, previous;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const Link& l = links[i];
    CATCell start;
    if (i > 0 && distance(links[i - 1].end, l.start) <= geo_resolution) {
      start = previous;
    } else if (i > 0) {
      *rc = raise(CAA_E_TOPOLOGY, routine, "curve " + std::to_string(i + 1) + " does not start where curve " +
                                               std::to_string(i) + " ends");
      return {};
    } else {
      start = body.CreateVertex();
      const double xyz[3] = {l.start.GetX(), l.start.GetY(), l.start.GetZ()};
      if (FAILED(*rc = caa_cgm_place_vertex(start, xyz))) return {};
      first = start;
    }
    CATCell end;
    const bool last = i + 1 == links.size();
    if (last && distance(l.end, links[0].start) <= geo_resolution) {
      end = first;
    } else if (last && must_close) {
      *rc = raise(CAA_E_TOPOLOGY, routine, "the curves do not close round");
      return {};
    } else {
      end = body.CreateVertex();
      const double xyz[3] = {l.end.GetX(), l.end.GetY(), l.end.GetZ()};
      if (FAILED(*rc = caa_cgm_place_vertex(end, xyz))) return {};
    }
    CATCell edge = body.CreateEdge();
    if (FAILED(*rc = edge.SetCurve(l.curve, l.orientation > 0 ? CATOrientationPositive : CATOrientationNegative)) ||
        FAILED(*rc = caa_cgm_edge_range(edge, l.low, l.high)) ||
        FAILED(*rc = edge.AddBoundingCell(start, CATSideLeft)) || FAILED(*rc = edge.AddBoundingCell(end, CATSideRight)))
      return {};
    edges.push_back(edge);
    previous = end;
  }
  return edges;
}

// Completes the body or removes it: S_OK, or the failure.
HRESULT finish(CATGeoFactory* factory, CATBody*& body, HRESULT rc) {
  if (SUCCEEDED(rc)) rc = body->Completed();
  if (FAILED(rc)) {
    factory->Remove(body);
    body = nullptr;
  }
  return rc;
}

}  // namespace

// ---------------------------------------------------------------- wires

CATTopWire* CATCreateTopWire(CATGeoFactory* factory, CATTopData* data, int n_curves, CATCurve* const* curves,
                             const CATCrvLimits* limits, const int* orientations) {
  static const char* const routine = "CATCreateTopWire";
  (void)data;
  if (FAILED(factory_check(factory, routine))) return nullptr;
  if (n_curves < 1 || !curves || !limits || !orientations) {
    raise(E_INVALIDARG, routine, "no curves, or no limits or orientations for them");
    return nullptr;
  }
  auto* op = new CATTopWire;
  op->factory_ = factory;
  op->curves_.assign(curves, curves + n_curves);
  op->limits_.assign(limits, limits + n_curves);
  op->orientations_.assign(orientations, orientations + n_curves);
  return op;
}

HRESULT CATTopWire::Run() {
  static const char* const routine = "CATTopWire::Run";
  made_ = nullptr;
  if (const HRESULT rc = factory_check(factory_, routine); FAILED(rc)) return rc;
  std::vector<Link> links(curves_.size());
  for (std::size_t i = 0; i < curves_.size(); ++i) {
    if (curves_[i] && !same_doc(curves_[i]->ref(), factory_->ref()))
      return raise(E_INVALIDARG, routine, "a curve of another document");
    if (const HRESULT rc = link_of(curves_[i], limits_[i], orientations_[i], links[i], routine); FAILED(rc)) return rc;
  }
  CATBody* body = factory_->CreateBody();
  if (!body) return caa_fail(E_FAIL, routine, "no body");
  HRESULT rc = S_OK;
  const std::vector<CATCell> edges = chain(*body, links, false, routine, &rc);
  CATDomain wire = edges.empty() ? CATDomain() : body->CreateWire();
  for (const CATCell& e : edges)
    if (SUCCEEDED(rc)) rc = wire.AddCell(e, CATOrientationPositive);
  if (SUCCEEDED(rc) && !edges.empty()) rc = body->AddDomain(wire);
  rc = finish(factory_, body, rc);
  made_ = body;
  return rc;
}

// ---------------------------------------------------------------- skins

namespace {

bool pcurves_valid(CATSurface* surface, int n, CATPCurve* const* curves, const CATCrvLimits* limits,
                   const int* orientations) {
  if (n < 1 || !curves || !limits || !orientations) return false;
  for (int i = 0; i < n; ++i)
    if (!curves[i] || curves[i]->GetSurface() != surface) return false;
  return true;
}

}  // namespace

CATTopSkin* CATCreateTopSkin(CATGeoFactory* factory, CATTopData* data, CATSurface* surface, int n_curves,
                             CATPCurve* const* curves, const CATCrvLimits* limits, const int* orientations) {
  static const char* const routine = "CATCreateTopSkin";
  (void)data;
  if (FAILED(factory_check(factory, routine))) return nullptr;
  if (!surface || !same_doc(surface->ref(), factory->ref()) || surface->ref().tag == 0 ||
      !pcurves_valid(surface, n_curves, curves, limits, orientations)) {
    raise(E_INVALIDARG, routine, "no surface of the factory, or P-curves not on it");
    return nullptr;
  }
  auto* op = new CATTopSkin;
  op->factory_ = factory;
  op->surface_ = surface;
  op->loops_.push_back({std::vector<CATPCurve*>(curves, curves + n_curves),
                        std::vector<CATCrvLimits>(limits, limits + n_curves),
                        std::vector<int>(orientations, orientations + n_curves)});
  return op;
}

CATTopSkin* CATCreateTopSkin(CATGeoFactory* factory, CATTopData* data, CATSurface* surface,
                             const CATSurLimits* limits) {
  static const char* const routine = "CATCreateTopSkin";
  (void)data;
  if (FAILED(factory_check(factory, routine))) return nullptr;
  if (!surface || !same_doc(surface->ref(), factory->ref()) || surface->ref().tag == 0 || !limits) {
    raise(E_INVALIDARG, routine, "no surface of the factory, or no limits");
    return nullptr;
  }
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  limits->GetExtremities(u0, v0, u1, v1);
  if (!(u0 < u1) || !(v0 < v1)) {
    raise(E_INVALIDARG, routine, "limits that do not rise");
    return nullptr;
  }
  auto* op = new CATTopSkin;
  op->factory_ = factory;
  op->surface_ = surface;
  op->box_ = *limits;
  op->from_limits_ = true;
  return op;
}

HRESULT CATTopSkin::AddInternalDomain(int n_curves, CATPCurve* const* curves, const CATCrvLimits* limits,
                                      const int* orientations) {
  if (!pcurves_valid(surface_, n_curves, curves, limits, orientations))
    return raise(E_INVALIDARG, "CATTopSkin::AddInternalDomain", "P-curves not on the skin's surface");
  loops_.push_back({std::vector<CATPCurve*>(curves, curves + n_curves),
                    std::vector<CATCrvLimits>(limits, limits + n_curves),
                    std::vector<int>(orientations, orientations + n_curves)});
  return S_OK;
}

namespace {

// The period of the surface in u (`v` false) or v: the span of its largest
// limits when its two sides there meet (three points within the
// resolution), else 0.
double closing_period(const CATSurface* surface, bool v) {
  CATSurLimits box;
  if (!surface || FAILED(surface->GetMaxLimits(box))) return 0;
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  box.GetExtremities(u0, v0, u1, v1);
  const double span = v ? v1 - v0 : u1 - u0;
  if (!(span > 0)) return 0;
  for (const double s : {0.1, 0.5, 0.9}) {
    const double across = v ? u0 + (u1 - u0) * s : v0 + (v1 - v0) * s;
    CATMathPoint low, high;
    if (FAILED(surface->EvalPoint(v ? CATSurParam(across, v0) : CATSurParam(u0, across), low)) ||
        FAILED(surface->EvalPoint(v ? CATSurParam(across, v1) : CATSurParam(u1, across), high)) ||
        low.DistanceTo(high) > geo_resolution)
      return 0;
  }
  return span;
}

}  // namespace

double caa_pcurve_loop_area(int n_curves, CATPCurve* const* curves, const CATCrvLimits* limits,
                            const int* orientations) {
  // On a surface closed in u or v a loop may cross where the parameter
  // starts again: each curve is moved by whole periods to start where the
  // one before it ended.
  const CATSurface* surface = n_curves > 0 && curves[0] ? curves[0]->GetSurface() : nullptr;
  const double period[2] = {closing_period(surface, false), closing_period(surface, true)};
  std::vector<CATSurParam> points;
  for (int i = 0; i < n_curves; ++i) {
    const double low = limits[i].GetLow(), high = limits[i].GetHigh();
    double shift[2] = {0, 0};
    for (int k = 0; k < 16; ++k) {
      const double s = k / 16.0;
      CATSurParam uv;
      if (FAILED(curves[i]->EvalUV(CATCrvParam(orientations[i] > 0 ? low + (high - low) * s : high - (high - low) * s),
                                   uv)))
        return 0;
      if (k == 0 && !points.empty()) {
        const double gap[2] = {points.back().GetParamU() - uv.GetParamU(), points.back().GetParamV() - uv.GetParamV()};
        for (int d = 0; d < 2; ++d)
          if (period[d] > 0) shift[d] = period[d] * std::round(gap[d] / period[d]);
      }
      points.emplace_back(uv.GetParamU() + shift[0], uv.GetParamV() + shift[1]);
    }
  }
  double area = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const CATSurParam& p = points[i];
    const CATSurParam& q = points[(i + 1) % points.size()];
    area += (p.GetParamU() * q.GetParamV() - q.GetParamU() * p.GetParamV()) / 2;
  }
  return area;
}

HRESULT CATTopSkin::Run() {
  static const char* const routine = "CATTopSkin::Run";
  made_ = nullptr;
  if (const HRESULT rc = factory_check(factory_, routine); FAILED(rc)) return rc;
  if (from_limits_ && (loops_.empty() || loops_[0].curves.size() != 4)) {
    // The outer loop: four P-lines round the box, anticlockwise in (u, v).
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    box_.GetExtremities(u0, v0, u1, v1);
    const CATSurParam corner[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    Loop outer;
    for (int i = 0; i < 4; ++i) {
      CATPLine* line = factory_->CreatePLine(corner[i], corner[(i + 1) % 4], surface_);
      CATCrvLimits l;
      if (!line || FAILED(line->GetLimits(l))) return caa_fail(E_FAIL, routine, "the box's sides cannot be made");
      outer.curves.push_back(line);
      outer.limits.push_back(l);
      outer.orientations.push_back(1);
    }
    loops_.insert(loops_.begin(), outer);
  }
  std::vector<std::vector<Link>> chains;
  for (const Loop& loop : loops_) {
    std::vector<Link> links(loop.curves.size());
    for (std::size_t i = 0; i < loop.curves.size(); ++i) {
      if (const HRESULT rc = link_of(loop.curves[i], loop.limits[i], loop.orientations[i], links[i], routine); FAILED(rc))
        return rc;
      links[i].on_face = loop.curves[i];
    }
    chains.push_back(std::move(links));
  }
  CATBody* body = factory_->CreateBody();
  if (!body) return caa_fail(E_FAIL, routine, "no body");
  CATCell face = body->CreateFace();
  // The face lies to the left of its outer loop: against its surface when
  // the loop runs clockwise in the surface's parameters.
  const Loop& outer = loops_[0];
  const double area = caa_pcurve_loop_area(static_cast<int>(outer.curves.size()), outer.curves.data(),
                                           outer.limits.data(), outer.orientations.data());
  const CATOrientation side = area < 0 ? CATOrientationNegative : CATOrientationPositive;
  HRESULT rc = face.SetSurface(surface_, side);
  for (std::size_t k = 0; k < chains.size() && SUCCEEDED(rc); ++k) {
    CATDomain loop = body->CreateLoop(k == 0 ? CATOrientationPositive : CATOrientationNegative);
    rc = face.AddDomain(loop, k == 0 ? CATLocationOuter : CATLocationInner);
    const std::vector<CATCell> edges = SUCCEEDED(rc) ? chain(*body, chains[k], true, routine, &rc) : std::vector<CATCell>();
    // Each edge runs along its loop: the face lies to its left.
    for (std::size_t i = 0; i < edges.size() && SUCCEEDED(rc); ++i)
      rc = face.AddBoundingCell(edges[i], CATSideLeft, &loop, chains[k][i].on_face);
  }
  CATDomain shell = SUCCEEDED(rc) ? body->CreateShell() : CATDomain();
  if (SUCCEEDED(rc)) rc = shell.AddCell(face, CATOrientationPositive, CATSideRight);
  if (SUCCEEDED(rc)) rc = body->AddDomain(shell);
  rc = finish(factory_, body, rc);
  made_ = body;
  return rc;
}

// ---------------------------------------------------------------- assembling

CATTopAssemble* CATCreateTopAssemble(CATGeoFactory* factory, CATTopData* data, const std::vector<CATBody*>& bodies) {
  static const char* const routine = "CATCreateTopAssemble";
  (void)data;
  if (FAILED(factory_check(factory, routine))) return nullptr;
  if (bodies.empty()) {
    raise(E_INVALIDARG, routine, "no bodies");
    return nullptr;
  }
  auto* op = new CATTopAssemble;
  op->factory_ = factory;
  op->bodies_ = bodies;
  return op;
}

namespace {

// The point of an edge's curve at the middle of its range.
bool edge_middle(Caa_doc& doc, const Cgm_cell& e, double xyz[3]) {
  double p[4][3];
  if (e.geometry <= 0 || FAILED(geo_eval_curve(doc, e.geometry, (e.range[0] + e.range[1]) / 2, 0, p))) return false;
  std::copy(p[0], p[0] + 3, xyz);
  return true;
}

double gap(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

HRESULT CATTopAssemble::Run() {
  static const char* const routine = "CATTopAssemble::Run";
  made_ = nullptr;
  if (const HRESULT rc = factory_check(factory_, routine); FAILED(rc)) return rc;
  Caa_doc* doc = caa_find_document(factory_->ref());
  std::vector<std::shared_ptr<const Cgm_body>> sources;
  for (CATBody* b : bodies_) {
    const auto r = b && same_doc(Caa_body_access::ref(*b), factory_->ref()) ? Caa_cgm::of(Caa_body_access::ref(*b))
                                                                             : nullptr;
    if (!r || !r->completed) return raise(E_INVALIDARG, routine, "a body not built cell by cell or not completed");
    sources.push_back(r);
  }
  CATBody* body = factory_->CreateBody();
  if (!body) return caa_fail(E_FAIL, routine, "no body");
  Cgm_body out;
  const auto tag = [&] { return caa_cgm_next_tag(*body); };
  // The common shell, wire and lump of points, made when first needed.
  int shell = -1, wire = -1, points = -1;
  const auto common = [&](int& at, int kind, int low) {
    if (at < 0) {
      Cgm_domain d;
      d.kind = kind;
      d.low = low;
      d.tag = tag();
      d.location = CATLocation3DSpace;
      at = static_cast<int>(out.domains.size());
      out.domains.push_back(d);
      out.body_domains.push_back(at);
    }
    return at;
  };
  for (const auto& src : sources) {
    // Cells, vertices first: a vertex within the resolution of one copied
    // already is that one; an edge between the same vertices through the
    // same middle point is that one (turned when it runs the other way).
    std::vector<int> cell_to(src->cells.size(), -1), turned(src->cells.size(), 1);
    const auto copy_cell = [&](std::size_t i) {
      Cgm_cell c = src->cells[i];
      c.tag = tag();
      c.domains.clear();
      if (c.dim == 1) {
        c.start = cell_to[static_cast<std::size_t>(c.start)];
        c.end = cell_to[static_cast<std::size_t>(c.end)];
      }
      cell_to[i] = static_cast<int>(out.cells.size());
      out.cells.push_back(c);
    };
    for (int dim = 0; dim <= 3; ++dim)
      for (std::size_t i = 0; i < src->cells.size(); ++i) {
        const Cgm_cell& c = src->cells[i];
        if (c.dim != dim) continue;
        for (std::size_t j = 0; dim == 0 && j < out.cells.size() && cell_to[i] < 0; ++j)
          if (out.cells[j].dim == 0 && gap(out.cells[j].xyz, c.xyz) <= geo_resolution) cell_to[i] = static_cast<int>(j);
        double mid[3], other[3];
        if (dim == 1 && edge_middle(*doc, c, mid)) {
          const int s = cell_to[static_cast<std::size_t>(c.start)], e = cell_to[static_cast<std::size_t>(c.end)];
          for (std::size_t j = 0; j < out.cells.size() && cell_to[i] < 0; ++j) {
            const Cgm_cell& o = out.cells[j];
            const bool same = o.dim == 1 && ((o.start == s && o.end == e) || (o.start == e && o.end == s));
            if (same && edge_middle(*doc, o, other) && gap(mid, other) <= geo_resolution) {
              cell_to[i] = static_cast<int>(j);
              turned[i] = o.start == s ? 1 : -1;
            }
          }
        }
        if (cell_to[i] < 0) copy_cell(i);
      }
    // Domains: those of cells copied with them; the body's into the
    // common ones, lumps of volumes as they are.
    std::vector<int> domain_to(src->domains.size(), -1);
    for (std::size_t d = 0; d < src->domains.size(); ++d) {
      const Cgm_domain& r = src->domains[d];
      if (r.owner < 0 && r.kind != cgm_lump) continue;
      if (r.kind == cgm_lump && r.low == 0) continue;
      Cgm_domain copy = r;
      copy.tag = tag();
      copy.owner = r.owner >= 0 ? cell_to[static_cast<std::size_t>(r.owner)] : -1;
      for (Cgm_use& u : copy.uses) {
        u.orientation *= turned[static_cast<std::size_t>(u.cell)];
        if (r.kind == cgm_loop) u.side *= turned[static_cast<std::size_t>(u.cell)];
        u.cell = cell_to[static_cast<std::size_t>(u.cell)];
      }
      domain_to[d] = static_cast<int>(out.domains.size());
      if (copy.owner >= 0) out.cells[static_cast<std::size_t>(copy.owner)].domains.push_back(domain_to[d]);
      out.domains.push_back(copy);
      if (r.kind == cgm_lump) out.body_domains.push_back(domain_to[d]);
    }
    for (int d : src->body_domains) {
      const Cgm_domain& r = src->domains[static_cast<std::size_t>(d)];
      if (r.kind == cgm_lump && r.low == 3) continue;
      int into = r.kind == cgm_shell ? common(shell, cgm_shell, 2) : r.kind == cgm_wire ? common(wire, cgm_wire, 1)
                                                                                        : common(points, cgm_lump, 0);
      for (Cgm_use u : r.uses) {
        u.orientation *= turned[static_cast<std::size_t>(u.cell)];
        u.cell = cell_to[static_cast<std::size_t>(u.cell)];
        auto& uses = out.domains[static_cast<std::size_t>(into)].uses;
        const bool again = std::any_of(uses.begin(), uses.end(), [&](const Cgm_use& x) { return x.cell == u.cell; });
        if (!again) uses.push_back(u);
      }
    }
  }
  HRESULT rc = caa_cgm_replace(*body, out);
  rc = finish(factory_, body, rc);
  made_ = body;
  return rc;
}
