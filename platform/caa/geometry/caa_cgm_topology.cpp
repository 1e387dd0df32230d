// The topology of the CATIA V5 layer's bodies built cell by cell, read from
// their records (caa_cgm.h), and its measures from their geometry.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/geometry/caa_builder.h"
#include "platform/caa/geometry/caa_cgm.h"
#include "platform/caa/geometry/caa_geometry_records.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/caa/geometry/caa_topology.h"
#include "platform/parasolid/core/kernel_codes.h"

// ---------------------------------------------------------------- handles

std::shared_ptr<const Cgm_body> Caa_cgm::of(const Caa_ref& body) {
  // A null result means the body has no document or no cell-by-cell records; GetSurface and
  // GetCurve take it as their cue to use the kernel's geometry instead.
  Caa_doc* doc = caa_find_document(body);
  return doc ? caa_cgm_records(*doc, body.tag) : nullptr;
}

// Finds the cell by its persistent tag, and accepts it only when the dimension agrees too. The
// result indexes b.cells, or is -1, so callers must test it before indexing.
int Caa_cgm::cell_of(const Cgm_body& b, const CATCell& c) {
  const auto it = b.by_tag.find(static_cast<int>(c.GetPersistentTag()));
  return it == b.by_tag.end() || b.cells[static_cast<std::size_t>(it->second)].dim != c.GetDimension() ? -1
                                                                                                         : it->second;
}

CATCell Caa_cgm::cell_handle(const Caa_ref& body, const Cgm_body& b, int cell) {
  CATCell c;
  // An index out of range gives a default handle rather than an error.
  if (cell < 0 || static_cast<std::size_t>(cell) >= b.cells.size()) return c;
  const Cgm_cell& r = b.cells[static_cast<std::size_t>(cell)];
  c.body_ = body;
  // The reference passed in may name a cell of its own; it is cleared so that the handle's
  // reference stands for the body alone.
  c.body_.cell = -1;
  c.dimension_ = r.dim;
  c.persistent_ = static_cast<unsigned>(r.tag);
  // The place among the cells; a face's is its place among the faces,
  // which later cells do not move.
  if (!b.stale) c.index_ = b.place[static_cast<std::size_t>(cell)];
  else c.index_ = r.dim == 2 && static_cast<std::size_t>(cell) + 1 == b.cells.size() ? b.counts[0] - 1 : -1;
  return c;
}

const Caa_ref& Caa_cgm::body_of(const CATDomain& d) { return d.body_; }

namespace {

// Any kind other than a lump, shell or loop comes out as a wire.
CATDomain::Kind kind_of(int kind) {
  switch (kind) {
    case cgm_lump: return CATDomain::lump;
    case cgm_shell: return CATDomain::shell;
    case cgm_loop: return CATDomain::loop;
    default: return CATDomain::wire;
  }
}

// 1 when each edge of the faces has two uses among them.
bool shell_closed(const Cgm_body& b, const Cgm_domain& shell) {
  // Counts the uses of each edge over the loops of all the shell's faces. A cube's 12 edges each
  // count 2, so it is closed; without one face, four edges count 1 and it is open. A seam used
  // twice by one face also counts 2, while an edge shared by three faces leaves the shell open.
  std::map<int, int> uses;
  for (const Cgm_use& f : shell.uses)
    for (int loop : b.cells[static_cast<std::size_t>(f.cell)].domains)
      for (const Cgm_use& e : b.domains[static_cast<std::size_t>(loop)].uses)
        if (b.cells[static_cast<std::size_t>(e.cell)].dim == 1) ++uses[e.cell];
  bool closed = !shell.uses.empty();  // a whole closed surface has no edges
  for (const auto& [edge, n] : uses) closed = closed && n == 2;
  return closed;
}

bool wire_closed(const Cgm_body& b, const Cgm_domain& wire) {
  // Counts how many edge ends meet at each vertex. A single edge that starts and ends at the same
  // vertex counts 2 there and is closed.
  std::map<int, int> ends;
  for (const Cgm_use& u : wire.uses) {
    const Cgm_cell& e = b.cells[static_cast<std::size_t>(u.cell)];
    ++ends[e.start];
    ++ends[e.end];
  }
  bool closed = !wire.uses.empty();
  // A negative vertex index stands for an end without a vertex, which leaves the wire open however
  // often it occurs.
  for (const auto& [v, n] : ends) closed = closed && v >= 0 && n == 2;
  return closed;
}

}  // namespace

// The domain index must be valid, as it is not checked here.
CATDomain Caa_cgm::domain_handle(const Caa_ref& body, const Cgm_body& b, int domain) {
  CATDomain d;
  const Cgm_domain& r = b.domains[static_cast<std::size_t>(domain)];
  d.body_ = body;
  d.body_.cell = -1;
  d.kind_ = kind_of(r.kind);
  // The lowest dimension: a lump has its own on record, a shell's is 2, a loop's or wire's 1. A
  // loop that holds a vertex drops to 0 below.
  d.low_ = r.kind == cgm_lump ? r.low : r.kind == cgm_shell ? 2 : 1;
  d.persistent_ = static_cast<unsigned>(r.tag);
  d.location_ = static_cast<CATLocation>(r.location);
  d.built_ = domain;
  for (const Cgm_use& u : r.uses) {
    const int dim = b.cells[static_cast<std::size_t>(u.cell)].dim;
    if (dim == 3) continue;  // a lump's volumes: GetVolume
    if (r.kind == cgm_loop && dim == 0) d.low_ = 0;
    // cells_, senses_ and sides_ run in parallel, so a stale place is still pushed, as -1, to keep
    // the three aligned.
    d.cells_.push_back(b.stale ? -1 : b.place[static_cast<std::size_t>(u.cell)]);
    d.senses_.push_back(u.orientation);
    d.sides_.push_back(u.side);
  }
  if (r.kind == cgm_shell) d.closed_ = shell_closed(b, r);
  if (r.kind == cgm_wire) d.closed_ = wire_closed(b, r);
  if (r.kind == cgm_loop) d.closed_ = true;  // completed loops close round
  return d;
}

// Fills the three lists in the order they depend on each other: shells first, then volumes, which
// hold places among the shells, then the body's domains, which hold places among the volumes and
// read the shells' closed flags.
void Caa_cgm::layout(const Caa_ref& body, const Cgm_body& b, std::vector<CATDomain>& domains,
                     std::vector<CATDomain>& shells, std::vector<CATVolume>& volumes) {
  domains.clear();
  shells.clear();
  volumes.clear();
  std::map<int, int> shell_at, volume_at;  // domain -> place among the shells; cell -> among the volumes
  for (std::size_t i = 0; i < b.domains.size(); ++i)
    if (b.domains[i].kind == cgm_shell) {
      shell_at[static_cast<int>(i)] = static_cast<int>(shells.size());
      shells.push_back(domain_handle(body, b, static_cast<int>(i)));
    }
  for (std::size_t i = 0; i < b.cells.size(); ++i) {
    const Cgm_cell& c = b.cells[i];
    if (c.dim != 3) continue;
    CATVolume v;
    v.body_ = body;
    v.body_.cell = -1;
    v.persistent_ = static_cast<unsigned>(c.tag);
    // Relies on a volume's domains all being shells, since the map gives place 0 for an index it
    // does not hold.
    for (int d : c.domains) v.shells_.push_back(shell_at[d]);
    volume_at[static_cast<int>(i)] = static_cast<int>(volumes.size());
    volumes.push_back(v);
  }
  for (int d : b.body_domains) {
    CATDomain handle = domain_handle(body, b, d);
    const Cgm_domain& r = b.domains[static_cast<std::size_t>(d)];
    // A solid lump is closed only if every shell of every one of its volumes is closed.
    if (r.kind == cgm_lump && r.low == 3) {
      handle.closed_ = true;
      for (const Cgm_use& u : r.uses) {
        // Only the lump's first volume is kept in the handle.
        if (handle.volume_ < 0) handle.volume_ = volume_at[u.cell];
        for (int s : b.cells[static_cast<std::size_t>(u.cell)].domains)
          handle.closed_ = handle.closed_ && shells[static_cast<std::size_t>(shell_at[s])].closed_;
      }
    }
    // Replaces the location copied from the record: the body's own domains lie in space, not on a
    // cell.
    handle.location_ = CATLocation3DSpace;
    domains.push_back(handle);
  }
}

std::vector<CATDomain> Caa_cgm::loops(const Caa_ref& body, const Cgm_body& b, int face) {
  std::vector<CATDomain> out;
  for (int d : b.cells[static_cast<std::size_t>(face)].domains) out.push_back(domain_handle(body, b, d));
  return out;
}

// ---------------------------------------------------------------- measures

namespace {

Caa_doc* doc_of(const Caa_ref& body) { return caa_find_document(body); }

// The box is the three minima, then the three maxima. The first point sets both, so the caller
// need not initialise it: (1,2,3) then (0,5,3) gives 0,2,3,1,5,3.
void grow(double box[6], bool& empty, const double p[3]) {
  for (int k = 0; k < 3; ++k) {
    box[k] = empty ? p[k] : std::min(box[k], p[k]);
    box[k + 3] = empty ? p[k] : std::max(box[k + 3], p[k]);
  }
  empty = false;
}

void edge_box(Caa_doc& doc, const Cgm_cell& e, double box[6], bool& empty) {
  if (e.geometry <= 0) return;
  // 33 points at equal parameter steps, both ends included. A point that cannot be evaluated is
  // passed over and does not fail the box.
  for (int i = 0; i <= 32; ++i) {
    double p[4][3];
    if (SUCCEEDED(geo_eval_curve(doc, e.geometry, e.range[0] + (e.range[1] - e.range[0]) * i / 32.0, 0, p)))
      grow(box, empty, p[0]);
  }
}

// Works from the face's loops alone, edges by their samples and vertices by their points, so a
// face without loops adds nothing.
void face_box(Caa_doc& doc, const Cgm_body& b, const Cgm_cell& f, double box[6], bool& empty) {
  for (int loop : f.domains)
    for (const Cgm_use& u : b.domains[static_cast<std::size_t>(loop)].uses) {
      const Cgm_cell& c = b.cells[static_cast<std::size_t>(u.cell)];
      if (c.dim == 1) edge_box(doc, c, box, empty);
      else grow(box, empty, c.xyz);
    }
}

}  // namespace

// Integrates the curve's speed over the edge's range with five-point Gauss-Legendre quadrature on
// each of 64 equal spans. The length counts only on S_OK; a failure part way leaves a partial sum.
HRESULT caa_cgm_edge_length(const Caa_ref& body, const Cgm_body& b, int edge, double& length) {
  Caa_doc* doc = doc_of(body);
  const Cgm_cell& e = b.cells[static_cast<std::size_t>(edge)];
  if (!doc || e.geometry <= 0) return E_FAIL;
  static const double x[5] = {-0.9061798459386640, -0.5384693101056831, 0, 0.5384693101056831, 0.9061798459386640};
  static const double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                              0.2369268850561891};
  const int spans = 64;
  const double step = (e.range[1] - e.range[0]) / spans;
  length = 0;
  for (int s = 0; s < spans; ++s)
    for (int k = 0; k < 5; ++k) {
      double d[4][3];
      if (FAILED(geo_eval_curve(*doc, e.geometry, e.range[0] + step * (s + 0.5 + 0.5 * x[k]), 1, d))) return E_FAIL;
      // The weights add up to 2, hence the half. At speed 1 over a range of 6.4 the step is 0.1,
      // each span adds 0.5 * 0.1 * 2 = 0.1, and the total is 6.4. The absolute step keeps the
      // length positive for a range that runs backwards.
      length += 0.5 * std::fabs(step) * w[k] * norm(v3(d[1]));
    }
  return S_OK;
}

HRESULT caa_cgm_face_normal(const Caa_ref& body, const Cgm_body& b, int face, double u, double v, double normal[3]) {
  Caa_doc* doc = doc_of(body);
  const Cgm_cell& f = b.cells[static_cast<std::size_t>(face)];
  double s[4][4][3];
  if (!doc || f.geometry <= 0 || FAILED(geo_eval_surface(*doc, f.geometry, u, v, 1, s))) return E_FAIL;
  // The cross product of the u and v derivatives, in that order; swapping them would flip every
  // normal.
  const V3 n = cross(v3(s[1][0]), v3(s[0][1]));
  const double l = norm(n);
  // Where the derivatives vanish or are parallel, as at a cone's apex, there is no direction to
  // give, and normal is left untouched.
  if (l == 0) return E_FAIL;
  for (int k = 0; k < 3; ++k) normal[k] = n[static_cast<std::size_t>(k)] / l * f.orientation;
  return S_OK;
}

HRESULT caa_cgm_cell_box(const Caa_ref& body, const Cgm_body& b, int cell, double box[6]) {
  Caa_doc* doc = doc_of(body);
  if (!doc) return E_FAIL;
  const Cgm_cell& c = b.cells[static_cast<std::size_t>(cell)];
  bool empty = true;
  if (c.dim == 0) grow(box, empty, c.xyz);
  if (c.dim == 1) edge_box(*doc, c, box, empty);
  if (c.dim == 2) face_box(*doc, b, c, box, empty);
  if (c.dim == 3)
    for (int shell : c.domains)
      for (const Cgm_use& u : b.domains[static_cast<std::size_t>(shell)].uses)
        face_box(*doc, b, b.cells[static_cast<std::size_t>(u.cell)], box, empty);
  // Still empty means no point was found, and box then holds nothing usable.
  return empty ? E_FAIL : S_OK;
}

// The box is u min, v min, u max, v max, from 33 samples of each P-curve on the face's loops. A
// negative edge takes them all. A seam's two uses both count, so its box spans both sides.
HRESULT caa_cgm_uv_box(const Caa_ref& body, const Cgm_body& b, int edge, int face, double box[4]) {
  Caa_doc* doc = doc_of(body);
  if (!doc) return E_FAIL;
  bool first = true;
  for (int loop : b.cells[static_cast<std::size_t>(face)].domains)
    for (const Cgm_use& u : b.domains[static_cast<std::size_t>(loop)].uses) {
      if ((edge >= 0 && u.cell != edge) || u.geometry <= 0) continue;
      const Store_object* o = store_find(doc->store, u.geometry);
      if (!o) return E_FAIL;
      // The P-curve's own limits are used here, not the edge's range, which belongs to the edge's
      // curve.
      const double t0 = o->properties[ge_reals].reals[0], t1 = o->properties[ge_reals].reals[1];
      for (int i = 0; i <= 32; ++i) {
        double uv[4][2];
        if (FAILED(geo_eval_uv(*doc, u.geometry, t0 + (t1 - t0) * i / 32.0, 0, uv))) return E_FAIL;
        for (int k = 0; k < 2; ++k) {
          box[k] = first ? uv[0][k] : std::min(box[k], uv[0][k]);
          box[k + 2] = first ? uv[0][k] : std::max(box[k + 2], uv[0][k]);
        }
        first = false;
      }
    }
  return first ? E_FAIL : S_OK;
}

HRESULT caa_cgm_center_param(const Caa_ref& body, const Cgm_body& b, int face, double uv[2]) {
  double box[4];
  if (FAILED(caa_cgm_uv_box(body, b, -1, face, box))) return E_FAIL;
  uv[0] = (box[0] + box[2]) / 2;
  uv[1] = (box[1] + box[3]) / 2;
  // A face on a cone whose loops run round it without length along its
  // rules (one circle) is the cap up to the apex: its centre lies halfway
  // there, not on the circle.
  const Caa_doc* doc = doc_of(body);
  const Store_object* surface = doc ? store_find(doc->store, b.cells[static_cast<std::size_t>(face)].geometry) : nullptr;
  // A v extent of nearly nothing means that the loops stay at one height along the rules.
  if (surface && geo_kind(*surface) == gk_cone && box[3] - box[1] <= geo_resolution) {
    const std::vector<double>& r = surface->properties[ge_reals].reals;
    const double radius = r.size() > 17 ? r[16] : 0, c = r.size() > 17 ? std::cos(r[17]) : 0;
    const double scale = radius > 0 ? radius : 1;
    // u is measured as arc length at the cone's radius, so a full turn is radius times two pi. The
    // apex lies where radius + v * c is 0: with radius 10, c 0.5 and the circle at v = 0 it is at
    // -20, and the centre becomes -10. A cosine near 0 has no apex to reach.
    if (std::fabs(c) > 1e-15 && box[2] - box[0] >= scale * (geo_two_pi - 1e-4)) uv[1] = (uv[1] - radius / c) / 2;
  }
  return S_OK;
}

CATSurface* CATFace::GetSurface() {
  const auto built = Caa_cgm::of(body_ref());
  if (!built) {
    switch (surface_.kernel_surface_kind()) {
      // The pointers returned here are to members of this face, so they last no longer than it
      // does.
      case KERNEL_SURFACE_PLANE: return &plane_;
      case KERNEL_SURFACE_CYLINDER: return &cylinder_;
      case KERNEL_SURFACE_CONE: return &cone_;
      case KERNEL_SURFACE_SPHERE: return &sphere_;
      case KERNEL_SURFACE_TORUS: return &torus_;
      default: return &surface_;
    }
  }
  const int face = Caa_cgm::cell_of(*built, *this);
  const int tag = face < 0 ? 0 : built->cells[static_cast<std::size_t>(face)].geometry;
  // A cell that was not found, one without geometry, or a handle that is not a surface all give
  // null.
  return tag > 0 ? dynamic_cast<CATSurface*>(geo_handle(body_ref(), tag)) : nullptr;
}

CATCurve* CATEdge::GetCurve() const {
  if (GetDimension() != 1) return nullptr;
  const auto built = Caa_cgm::of(body_ref());
  if (!built) {
    // Each typed curve is built from the edge in turn and kept only if it reports its own type;
    // the plain curve comes last, for kinds none of them takes. They are members of the edge, so a
    // later call overwrites what an earlier pointer shows.
    line_ = CATLine(*this);
    if (line_.GetType() == CATLineType) return &line_;
    circle_ = CATCircle(*this);
    if (circle_.GetType() == CATCircleType) return &circle_;
    ellipse_ = CATEllipse(*this);
    if (ellipse_.GetType() == CATEllipseType) return &ellipse_;
    nurbs_ = CATNurbsCurve(*this);
    if (nurbs_.GetType() == CATNurbsCurveType) return &nurbs_;
    curve_ = CATCurve(*this);
    return curve_.kernel_curve() != 0 ? &curve_ : nullptr;
  }
  const int edge = Caa_cgm::cell_of(*built, *this);
  const int tag = edge < 0 ? 0 : built->cells[static_cast<std::size_t>(edge)].geometry;
  return tag > 0 ? dynamic_cast<CATCurve*>(geo_handle(body_ref(), tag)) : nullptr;
}
