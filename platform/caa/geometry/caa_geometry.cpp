// The curves and surfaces of the CATIA V5 layer's geometric factory: their
// kinds and types, records, checks, handles, queries and creation.
#include "platform/caa/geometry/caa_geometry.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/geometry/caa_geometry_records.h"
#include "platform/caa/geometry/caa_kernel_units.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_evaluation.h"
#include "platform/parasolid/api/kernel_face_surfaces.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/store/store_properties.h"

// ---------------------------------------------------------------- kinds and types

namespace {

const Geo_kind_info kinds[gk_count] = {
    {"line", CATLineType, false},
    {"Circle", CATCircleType, false},
    {"Ellipse", CATEllipseType, false},
    {"Parabola", CATParabolaType, false},
    {"Hyperbola", CATHyperbolaType, false},
    {"Nurbs_Curve", CATNurbsCurveType, false},
    {"PLine", CATPLineType, false},
    {"PCircle", CATPCircleType, false},
    {"PEllipse", CATPEllipseType, false},
    {"PParabola", CATPParabolaType, false},
    {"PHyperbola", CATPHyperbolaType, false},
    {"PNurbs", CATPNurbsType, false},
    {"PSpline", CATPSplineType, false},
    {"Merged", CATMergedCurveType, false},
    {"Sim", CATSimCurveType, false},
    {"Plane", CATPlaneType, true},
    {"Cylinder", CATCylinderType, true},
    {"Cone", CATConeType, true},
    {"Sphere", CATSphereType, true},
    {"Torus", CATTorusType, true},
    {"Nurbs", CATNurbsSurfaceType, true},
    {"Fillet", CATFilletSurfaceType, true},
    {"Draft", CATDraftSurfaceType, true},
    {"Chamfer", CATChamferSurfaceType, true},
    {"Sweep", CATSweepSurfaceType, true},
    {"Ruled", CATRuledSurfaceType, true},
    {"Generic_Fillet", CATGenericFilletType, true},
    {"Generic_Ruled", CATGenericRuledSurfaceType, true},
    {"Proc_Offset", CATProcOffsetSurfaceType, true},
    {"Linear_Transform", CATLinearTransfoSurfaceType, true},
    {"Non_Linear_Transform", CATNonLinearTransfoSurfaceType, true},
    {"Spec", CATSpecSurfaceType, true},
    {"Directional", CATDirectionalSurfaceType, true},
    {"Revolution", CATRevolutionSurfaceType, true},
    {"Tabulated_Cylinder", CATTabulatedCylinderType, true},
    {"Offset", CATOffsetSurfaceType, true},
};

// Every type with its parent (0 for the root).
const CATGeometricType parents[][2] = {
    {CATGeometryType, 0},
    {CATPointType, CATGeometryType},
    {CATCartesianPointType, CATPointType},
    {CATMacroPointType, CATPointType},
    {CATPointOnCurveType, CATPointType},
    {CATPointOnSurfaceType, CATPointType},
    {CATPointOnEdgeCurveType, CATPointType},
    {CATCurveType, CATGeometryType},
    {CATConicType, CATCurveType},
    {CATCircleType, CATConicType},
    {CATEllipseType, CATConicType},
    {CATParabolaType, CATConicType},
    {CATHyperbolaType, CATConicType},
    {CATLineType, CATCurveType},
    {CATBoundedCurveType, CATCurveType},
    {CATBSplineCurveType, CATBoundedCurveType},
    {CATNurbsCurveType, CATBoundedCurveType},
    {CATEdgeCurveType, CATCurveType},
    {CATMergedCurveType, CATEdgeCurveType},
    {CATSimCurveType, CATEdgeCurveType},
    {CATIntCurveType, CATCurveType},
    {CATContactCurveType, CATIntCurveType},
    {CATSplineCurveType, CATCurveType},
    {CATPCurveType, CATCurveType},
    {CATPLineType, CATPCurveType},
    {CATPCircleType, CATPCurveType},
    {CATPEllipseType, CATPCurveType},
    {CATPParabolaType, CATPCurveType},
    {CATPHyperbolaType, CATPCurveType},
    {CATPNurbsType, CATPCurveType},
    {CATPSplineType, CATPCurveType},
    {CATPCurveEquationType, CATPCurveType},
    {CATForeignPCurveType, CATPCurveType},
    {CATNonLinearTransfoPCurveType, CATPCurveType},
    {CATHelixType, CATCurveType},
    {CATForeignCurveType, CATCurveType},
    {CATProcCurveType, CATCurveType},
    {CATSurfaceType, CATGeometryType},
    {CATChamferSurfaceType, CATSurfaceType},
    {CATBoundedSurfaceType, CATSurfaceType},
    {CATBSplineSurfaceType, CATBoundedSurfaceType},
    {CATCircularSweepType, CATSurfaceType},
    {CATDraftSurfaceType, CATSurfaceType},
    {CATElementarySurfaceType, CATSurfaceType},
    {CATCylinderType, CATElementarySurfaceType},
    {CATSphereType, CATElementarySurfaceType},
    {CATConeType, CATElementarySurfaceType},
    {CATTorusType, CATElementarySurfaceType},
    {CATFilletSurfaceType, CATSurfaceType},
    {CATNurbsSurfaceType, CATSurfaceType},
    {CATOffsetSurfaceType, CATSurfaceType},
    {CATPlaneType, CATSurfaceType},
    {CATRevolutionSurfaceType, CATSurfaceType},
    {CATRuledSurfaceType, CATSurfaceType},
    {CATSweepSurfaceType, CATSurfaceType},
    {CATTabulatedCylinderType, CATSurfaceType},
    {CATProcOffsetSurfaceType, CATSurfaceType},
    {CATGenericFilletType, CATSurfaceType},
    {CATGenericRuledSurfaceType, CATSurfaceType},
    {CATNonLinearTransfoSurfaceType, CATSurfaceType},
    {CATLinearTransfoSurfaceType, CATSurfaceType},
    {CATDirectionalSurfaceType, CATSurfaceType},
    {CATForeignSurfaceType, CATSurfaceType},
    {CATSweepSegmentSurfaceType, CATSurfaceType},
    {CATSpecSurfaceType, CATSurfaceType},
};

CATGeometricType parent_of(CATGeometricType type) {
  for (const auto& p : parents)
    if (p[0] == type) return p[1];
  return 0;
}

bool type_within(CATGeometricType type, CATGeometricType ancestor) {
  for (int depth = 0; type != 0 && depth < 16; ++depth, type = parent_of(type))
    if (type == ancestor) return true;
  return false;
}

HRESULT raise(HRESULT code, const char* routine, const std::string& message) {
  caa_raise(code, routine, message);
  return code;
}

bool finite_all(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool unit(const double* d) { return std::fabs(norm(v3(d)) - 1) < 1e-12; }
bool square(const double* a, const double* b) { return std::fabs(dot(v3(a), v3(b))) < 1e-12; }
bool unit2(const double* d) { return std::fabs(std::hypot(d[0], d[1]) - 1) < 1e-12; }

}  // namespace

const Geo_kind_info& geo_info(Geo_kind kind) { return kinds[kind]; }

Geo_kind geo_kind_of_word(const std::string& word) {
  // Asked for every object an evaluation meets (many times a point): the
  // words by their length, the few of one length compared in table order.
  constexpr std::size_t longest = 64;
  static const std::vector<std::vector<int>> by_length = [] {
    std::vector<std::vector<int>> table(longest);
    for (int k = 0; k < gk_count; ++k) {
      const std::size_t n = std::strlen(kinds[k].word);
      if (n < longest) table[n].push_back(k);
    }
    return table;
  }();
  if (word.size() >= longest) return gk_none;
  for (int k : by_length[word.size()])
    if (std::memcmp(word.data(), kinds[k].word, word.size()) == 0) return static_cast<Geo_kind>(k);
  return gk_none;
}

Geo_kind geo_kind(const Store_object& o) {
  if (o.type != caa_curve && o.type != caa_surface) return gk_none;
  const Geo_kind k = geo_kind_of_word(o.properties[ge_kind].text);
  if (k == gk_none || kinds[k].surface != (o.type == caa_surface)) return gk_none;
  return k;
}

// ---------------------------------------------------------------- knot vectors

HRESULT CATKnotVector::SetUniformKnotVector(int degree, int periodic, int n_arcs, double start, double step, int) {
  if (degree < 1 || degree > 25 || n_arcs < 1 || !std::isfinite(start) || !(step > 0) || !std::isfinite(step))
    return E_INVALIDARG;
  std::vector<double> knots(static_cast<std::size_t>(n_arcs) + 1);
  std::vector<int> mults(knots.size(), 1);
  for (int i = 0; i <= n_arcs; ++i) knots[static_cast<std::size_t>(i)] = start + i * step;
  if (!periodic) mults.front() = mults.back() = degree + 1;
  return SetNonUniformKnotVector(degree, periodic, n_arcs + 1, knots.data(), mults.data());
}

HRESULT CATKnotVector::SetNonUniformKnotVector(int degree, int periodic, int n_knots, const double* knots,
                                               const int* multiplicities, int) {
  if (n_knots < 2 || !knots || !multiplicities) return E_INVALIDARG;
  CATKnotVector made;
  made.degree_ = degree;
  made.periodic_ = periodic != 0;
  made.knots_.assign(knots, knots + n_knots);
  made.mults_.assign(multiplicities, multiplicities + n_knots);
  if (!made.valid()) return E_INVALIDARG;
  *this = made;
  return S_OK;
}

bool CATKnotVector::valid() const {
  const int m = GetNumberOfKnots();
  if (degree_ < 1 || degree_ > 25 || m < 2 || static_cast<int>(mults_.size()) != m) return false;
  for (int i = 0; i < m; ++i) {
    if (!std::isfinite(knots_[static_cast<std::size_t>(i)])) return false;
    if (i > 0 && !(knots_[static_cast<std::size_t>(i)] > knots_[static_cast<std::size_t>(i) - 1])) return false;
    const int k = mults_[static_cast<std::size_t>(i)];
    const bool end = i == 0 || i == m - 1;
    if (k < 1 || k > (end && !periodic_ ? degree_ + 1 : degree_)) return false;
  }
  if (periodic_ && mults_.front() != mults_.back()) return false;
  return GetNumberOfControlPoints() > degree_;
}

int CATKnotVector::IsUniform() const {
  const int m = GetNumberOfKnots();
  if (m < 2) return 0;
  const double step = knots_[1] - knots_[0];
  for (int i = 1; i < m; ++i) {
    if (std::fabs(knots_[static_cast<std::size_t>(i)] - knots_[static_cast<std::size_t>(i) - 1] - step) >
        1e-12 * std::max(1.0, std::fabs(step)))
      return 0;
    if (i < m - 1 && mults_[static_cast<std::size_t>(i)] != 1) return 0;
  }
  return 1;
}

double CATKnotVector::GetKnotValue(int index) const {
  return index >= 1 && index <= GetNumberOfKnots() ? knots_[static_cast<std::size_t>(index) - 1] : 0;
}

int CATKnotVector::GetKnotMultiplicity(int index) const {
  return index >= 1 && index <= GetNumberOfKnots() ? mults_[static_cast<std::size_t>(index) - 1] : 0;
}

int CATKnotVector::IsContinuousOnDomain(int order, int first_arc, int last_arc) const {
  const int arcs = GetNumberOfKnots() - 1;
  if (order < 0 || first_arc < 1 || last_arc > arcs || first_arc > last_arc) return 0;
  for (int knot = first_arc + 1; knot <= last_arc; ++knot)
    if (degree_ - GetKnotMultiplicity(knot) < order) return 0;
  return 1;
}

int CATKnotVector::GetNumberOfControlPoints() const {
  if (knots_.empty()) return 0;
  int sum = 0;
  for (int k : mults_) sum += k;
  return periodic_ ? sum - mults_.back() : sum - degree_ - 1;
}

std::vector<double> CATKnotVector::flat() const {
  std::vector<double> out;
  for (std::size_t i = 0; i < knots_.size(); ++i) out.insert(out.end(), static_cast<std::size_t>(mults_[i]), knots_[i]);
  return out;
}

void geo_knot_domain(const CATKnotVector& k, double& low, double& high) {
  const std::vector<double> f = k.flat();
  const std::size_t p = static_cast<std::size_t>(k.GetDegree());
  if (k.IsPeriodic() || f.size() < 2 * p + 2) {
    low = k.GetKnotValue(1), high = k.GetKnotValue(k.GetNumberOfKnots());
  } else {
    const std::size_t n = static_cast<std::size_t>(k.GetNumberOfControlPoints());
    low = f[p], high = f[n];
  }
}

// ---------------------------------------------------------------- NURBS forms in records

namespace {

// Reads one knot vector from ints (degree, periodic at i0, m and mults at
// im) and reals (m knots at r0).
bool read_knots(const std::vector<int>& ints, std::size_t degree_at, int m, std::size_t mults_at,
                const std::vector<double>& reals, std::size_t knots_at, CATKnotVector& out) {
  if (m < 2 || mults_at + static_cast<std::size_t>(m) > ints.size() ||
      knots_at + static_cast<std::size_t>(m) > reals.size())
    return false;
  return SUCCEEDED(out.SetNonUniformKnotVector(ints[degree_at], ints[degree_at + 1], m, reals.data() + knots_at,
                                               ints.data() + mults_at));
}

}  // namespace

bool geo_read_nurbs(const Store_object& o, Geo_nurbs& out) {
  const Geo_kind k = geo_kind(o);
  const std::vector<int>& ints = o.properties[ge_ints].ints;
  const std::vector<double>& reals = o.properties[ge_reals].reals;
  out = Geo_nurbs();
  const bool surface = geo_is_nurbs_surface(k);
  if (!surface && k != gk_nurbs_curve && k != gk_pnurbs) return false;
  const std::size_t limits = surface ? 4 : 2;
  std::size_t at = limits;
  if (surface) {
    // i: tag degree_u periodic_u degree_v periodic_v rational m_u m_v mults...
    if (ints.size() < 8) return false;
    const int mu = ints[6], mv = ints[7];
    if (mu < 2 || mv < 2 || mu > 100000 || mv > 100000) return false;
    if (!read_knots(ints, 1, mu, 8, reals, at, out.u)) return false;
    at += static_cast<std::size_t>(mu);
    if (!read_knots(ints, 3, mv, 8 + static_cast<std::size_t>(mu), reals, at, out.v)) return false;
    at += static_cast<std::size_t>(mv);
    if (ints.size() != 8 + static_cast<std::size_t>(mu + mv)) return false;
    out.rational = ints[5] != 0;
    out.n_u = out.u.GetNumberOfControlPoints(), out.n_v = out.v.GetNumberOfControlPoints();
    out.dimension = 3;
  } else {
    // i: tag degree periodic rational m mults...
    if (ints.size() < 5) return false;
    const int m = ints[4];
    if (m < 2 || m > 100000 || ints.size() != 5 + static_cast<std::size_t>(m)) return false;
    if (!read_knots(ints, 1, m, 5, reals, at, out.u)) return false;
    at += static_cast<std::size_t>(m);
    out.rational = ints[3] != 0;
    out.n_u = out.u.GetNumberOfControlPoints();
    out.dimension = k == gk_pnurbs ? 2 : 3;
  }
  const std::size_t n = static_cast<std::size_t>(out.n_u) * static_cast<std::size_t>(out.n_v);
  const std::size_t tail = k == gk_nurbs_curve ? 2 : 0;  // ratio and offset
  if (reals.size() != at + n * static_cast<std::size_t>(out.dimension) + n + tail) return false;
  out.poles.assign(reals.begin() + static_cast<long>(at), reals.begin() + static_cast<long>(at + n * out.dimension));
  at += n * static_cast<std::size_t>(out.dimension);
  out.weights.assign(reals.begin() + static_cast<long>(at), reals.begin() + static_cast<long>(at + n));
  for (double w : out.weights)
    if (!(w > 0) || !std::isfinite(w) || (!out.rational && w != 1)) return false;
  return true;
}

void geo_write_nurbs(const Geo_nurbs& n, std::vector<int>& ints, std::vector<double>& reals) {
  const bool surface = n.dimension == 3 && n.v.GetNumberOfKnots() > 0;
  if (surface) {
    ints.insert(ints.end(), {n.u.GetDegree(), n.u.IsPeriodic(), n.v.GetDegree(), n.v.IsPeriodic(), n.rational ? 1 : 0,
                             n.u.GetNumberOfKnots(), n.v.GetNumberOfKnots()});
    ints.insert(ints.end(), n.u.multiplicities().begin(), n.u.multiplicities().end());
    ints.insert(ints.end(), n.v.multiplicities().begin(), n.v.multiplicities().end());
  } else {
    ints.insert(ints.end(), {n.u.GetDegree(), n.u.IsPeriodic(), n.rational ? 1 : 0, n.u.GetNumberOfKnots()});
    ints.insert(ints.end(), n.u.multiplicities().begin(), n.u.multiplicities().end());
  }
  std::vector<double> k;
  n.u.GetKnots(k);
  reals.insert(reals.end(), k.begin(), k.end());
  if (surface) {
    n.v.GetKnots(k);
    reals.insert(reals.end(), k.begin(), k.end());
  }
  reals.insert(reals.end(), n.poles.begin(), n.poles.end());
  reals.insert(reals.end(), n.weights.begin(), n.weights.end());
}

// ---------------------------------------------------------------- record checks

namespace {

// The kind of the linked object (gk_none when it is no curve or surface).
Geo_kind linked_kind(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  return o ? geo_kind(*o) : gk_none;
}

bool is_curve(Geo_kind k) { return k != gk_none && !kinds[k].surface; }
bool is_surface(Geo_kind k) { return k != gk_none && kinds[k].surface; }

// The count of reals a kind holds after its limits (-1 for the NURBS forms
// and lists, checked apart).
int fixed_reals(Geo_kind k) {
  switch (k) {
    case gk_line: return 6;
    case gk_circle: return 11;
    case gk_ellipse: return 12;
    case gk_parabola: return 10;
    case gk_hyperbola: return 11;
    case gk_pline: return 4;
    case gk_pcircle: return 6;
    case gk_pellipse: return 7;
    case gk_pparabola: return 5;
    case gk_phyperbola: return 6;
    case gk_plane: return 9;
    case gk_cylinder: return 14;
    case gk_cone: return 15;
    case gk_sphere: return 14;
    case gk_torus: return 16;
    case gk_revolution: return 16;
    case gk_tabulated: return 5;
    case gk_offset: return 1;
    default: return -1;
  }
}

// The links a kind takes: their number (-1: two or more) and whether they
// are surfaces.
int link_count(Geo_kind k, bool* surfaces) {
  *surfaces = true;
  if (geo_is_pcurve(k) || geo_is_derived(k) || k == gk_offset) return 1;
  *surfaces = false;
  if (k == gk_revolution || k == gk_tabulated) return 1;
  if (geo_is_edge_curve(k)) return -1;
  return 0;
}

// Whether the chain of objects a record is built on ends within a bound
// (a loaded file could hold a loop).
bool chain_bounded(const Store& store, const Store_object& o, int depth) {
  if (depth > 32) return false;
  for (int l : o.properties[ge_links].ints) {
    const Store_object* next = store_find(store, l);
    if (next && geo_kind(*next) != gk_none && !chain_bounded(store, *next, depth + 1)) return false;
  }
  return true;
}

bool frame_ok(const double* r, int n) {
  for (int i = 0; i < n; ++i)
    if (!unit(r + 3 * i)) return false;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (!square(r + 3 * i, r + 3 * j)) return false;
  return true;
}

}  // namespace

bool geo_valid(const Store& store, const Store_object& o) {
  const Geo_kind k = geo_kind(o);
  if (k == gk_none) return false;
  const std::vector<int>& ints = o.properties[ge_ints].ints;
  const std::vector<int>& links = o.properties[ge_links].ints;
  const std::vector<double>& reals = o.properties[ge_reals].reals;
  if (ints.empty() || ints[0] < 1001 || !finite_all(reals)) return false;
  bool surfaces = false;
  const int wanted = link_count(k, &surfaces);
  if (wanted >= 0 ? static_cast<int>(links.size()) != wanted : links.size() < 2) return false;
  for (int l : links) {
    const Geo_kind lk = linked_kind(store, l);
    if (surfaces ? !is_surface(lk) : !is_curve(lk)) return false;
  }
  if (!chain_bounded(store, o, 0)) return false;
  const std::size_t limits = kinds[k].surface ? 4 : 2;
  if (reals.size() < limits) return false;
  if (!(reals[0] < reals[limits / 2])) return false;
  if (limits == 4 && !(reals[1] < reals[3])) return false;
  if (geo_is_nurbs_surface(k) || k == gk_nurbs_curve || k == gk_pnurbs) {
    Geo_nurbs n;
    return geo_read_nurbs(o, n);
  }
  const double* r = reals.data() + limits;
  const std::size_t nr = reals.size() - limits;
  if (k == gk_pspline) {
    if (ints.size() != 2 || ints[1] < 2 || nr != 3 * static_cast<std::size_t>(ints[1])) return false;
    for (int i = 1; i < ints[1]; ++i)
      if (!(r[i] > r[i - 1])) return false;
    return true;
  }
  if (geo_is_edge_curve(k)) {
    const std::size_t n = links.size();
    if (ints.size() != 2 || ints[1] < 0 || static_cast<std::size_t>(ints[1]) >= n || nr != 2 * n + 1) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (r[2 * i] == 0) return false;
    return r[2 * n] >= 0;
  }
  if (static_cast<int>(nr) != fixed_reals(k)) return false;
  if (ints.size() != (k == gk_torus ? 2u : 1u)) return false;
  switch (k) {
    case gk_line: return unit(r + 3);
    case gk_circle: return frame_ok(r + 3, 2) && r[9] > 0;
    case gk_ellipse: return frame_ok(r + 3, 2) && r[9] >= r[10] && r[10] > 0;
    case gk_parabola: return frame_ok(r + 3, 2) && r[9] > 0;
    case gk_hyperbola: return frame_ok(r + 3, 2) && r[9] > 0 && r[10] > 0;
    case gk_pline: return unit2(r + 2);
    case gk_pcircle: return unit2(r + 2) && r[4] > 0;
    case gk_pellipse: return unit2(r + 2) && r[4] >= r[5] && r[5] > 0;
    case gk_pparabola: return unit2(r + 2) && r[4] > 0;
    case gk_phyperbola: return unit2(r + 2) && r[4] > 0 && r[5] > 0;
    case gk_plane: return frame_ok(r + 3, 2);
    case gk_cylinder:
    case gk_sphere: return frame_ok(r + 3, 3) && r[12] > 0;
    case gk_cone: return frame_ok(r + 3, 3) && r[12] >= 0 && r[13] > 0 && r[13] < geo_two_pi / 2;
    case gk_torus: return frame_ok(r + 3, 3) && r[12] > 0 && r[13] > 0 && (ints[1] == 1) == (r[13] >= r[12]);
    case gk_revolution: return r[0] < r[1] && frame_ok(r + 5, 3) && r[14] < r[15] && r[15] - r[14] <= geo_two_pi + 1e-12;
    case gk_tabulated: return r[0] < r[1] && unit(r + 2);
    case gk_offset: return true;
    default: return false;
  }
}

// ---------------------------------------------------------------- largest limits

bool geo_max_limits(const Store& store, int tag, double out[4]) {
  const Store_object* o = store_find(store, tag);
  const Geo_kind k = o ? geo_kind(*o) : gk_none;
  if (k == gk_none) return false;
  const std::vector<double>& reals = o->properties[ge_reals].reals;
  const bool surface = kinds[k].surface;
  const double* r = reals.data() + (surface ? 4 : 2);
  const double inf = geo_infinite;
  auto curve = [&](double low, double high) {
    out[0] = low, out[1] = high;
    return true;
  };
  auto surf = [&](double u0, double v0, double u1, double v1) {
    out[0] = u0, out[1] = v0, out[2] = u1, out[3] = v1;
    return true;
  };
  switch (k) {
    case gk_circle: return curve(r[10], r[10] + geo_two_pi * r[9]);
    case gk_ellipse: {
      const double c = std::hypot(r[9], r[10]);
      return curve(r[11], r[11] + geo_two_pi * c);
    }
    case gk_pcircle: return curve(r[5], r[5] + geo_two_pi * r[4]);
    case gk_pellipse: {
      const double c = std::hypot(r[4], r[5]);
      return curve(r[6], r[6] + geo_two_pi * c);
    }
    case gk_hyperbola:
    case gk_phyperbola: {
      const double b = k == gk_hyperbola ? std::max(r[9], r[10]) : std::max(r[4], r[5]);
      const double t = std::asinh(inf / b);
      return curve(-t, t);
    }
    case gk_nurbs_curve:
    case gk_pnurbs: {
      Geo_nurbs n;
      if (!geo_read_nurbs(*o, n)) return false;
      geo_knot_domain(n.u, out[0], out[1]);
      return true;
    }
    case gk_pspline: return curve(r[0], r[o->properties[ge_ints].ints[1] - 1]);
    case gk_merged:
    case gk_sim: return curve(reals[0], reals[1]);
    case gk_plane: return surf(-inf, -inf, inf, inf);
    case gk_cylinder: return surf(r[13], -inf, r[13] + geo_two_pi * r[12], inf);
    case gk_cone: {
      const double scale = r[12] > 0 ? r[12] : 1, c = std::cos(r[13]);
      const double apex = std::fabs(c) > 1e-15 ? -r[12] / c : 0;
      const double v0 = c > 1e-15 ? apex : -inf, v1 = c < -1e-15 ? apex : inf;
      return surf(r[14], v0, r[14] + geo_two_pi * scale, v1);
    }
    case gk_sphere: return surf(r[13], -r[12] * geo_two_pi / 4, r[13] + geo_two_pi * r[12], r[12] * geo_two_pi / 4);
    case gk_torus: return surf(r[14], r[15], r[14] + geo_two_pi * r[12], r[15] + geo_two_pi * r[13]);
    case gk_revolution: return surf(r[0], r[14], r[1], r[15]);
    case gk_tabulated: return surf(r[0], -inf, r[1], inf);
    case gk_offset: return geo_max_limits(store, o->properties[ge_links].ints[0], out);
    default:
      if (geo_is_nurbs_surface(k)) {
        Geo_nurbs n;
        if (!geo_read_nurbs(*o, n)) return false;
        geo_knot_domain(n.u, out[0], out[2]);
        geo_knot_domain(n.v, out[1], out[3]);
        return true;
      }
      return surface ? surf(-inf, -inf, inf, inf) : curve(-inf, inf);
  }
}

// ---------------------------------------------------------------- handles

CATGeometricType geo_point_kind(const Store& store, const Store_object& o) {
  if (o.properties.size() <= po_made || o.properties[po_made].ints.empty()) return CATCartesianPointType;
  const Store_object* first = store_find(store, o.properties[po_made].ints[0]);
  return first && first->type == caa_curve ? CATPointOnEdgeCurveType : CATMacroPointType;
}

namespace {

using Handle_key = std::tuple<long long, int, int>;

std::map<Handle_key, std::unique_ptr<CATICGMObject>>& handles() {
  static std::map<Handle_key, std::unique_ptr<CATICGMObject>> made;
  return made;
}

std::unique_ptr<CATICGMObject> new_handle(const Store& store, const Store_object& o) {
  if (o.type == caa_point) {
    switch (geo_point_kind(store, o)) {
      case CATPointOnEdgeCurveType: return std::make_unique<CATPointOnEdgeCurve>();
      case CATMacroPointType: return std::make_unique<CATMacroPoint>();
      default: return std::make_unique<CATCartesianPoint>();
    }
  }
  switch (geo_kind(o)) {
    case gk_line: return std::make_unique<CATLine>();
    case gk_circle: return std::make_unique<CATCircle>();
    case gk_ellipse: return std::make_unique<CATEllipse>();
    case gk_parabola: return std::make_unique<CATParabola>();
    case gk_hyperbola: return std::make_unique<CATHyperbola>();
    case gk_nurbs_curve: return std::make_unique<CATNurbsCurve>();
    case gk_pline: return std::make_unique<CATPLine>();
    case gk_pcircle: return std::make_unique<CATPCircle>();
    case gk_pellipse: return std::make_unique<CATPEllipse>();
    case gk_pparabola: return std::make_unique<CATPParabola>();
    case gk_phyperbola: return std::make_unique<CATPHyperbola>();
    case gk_pnurbs: return std::make_unique<CATPNurbs>();
    case gk_pspline: return std::make_unique<CATPSpline>();
    case gk_merged: return std::make_unique<CATMergedCurve>();
    case gk_sim: return std::make_unique<CATSimCurve>();
    case gk_plane: return std::make_unique<CATPlane>();
    case gk_cylinder: return std::make_unique<CATCylinder>();
    case gk_cone: return std::make_unique<CATCone>();
    case gk_sphere: return std::make_unique<CATSphere>();
    case gk_torus: return std::make_unique<CATTorus>();
    case gk_nurbs_surface: return std::make_unique<CATNurbsSurface>();
    case gk_fillet:
    case gk_generic_fillet: return std::make_unique<CATFilletSurface>();
    case gk_draft: return std::make_unique<CATDraftSurface>();
    case gk_chamfer: return std::make_unique<CATChamferSurface>();
    case gk_sweep: return std::make_unique<CATSweepSurface>();
    case gk_ruled:
    case gk_generic_ruled: return std::make_unique<CATRuledSurface>();
    case gk_proc_offset: return std::make_unique<CATProcOffsetSurface>();
    case gk_linear_transfo:
    case gk_nonlinear_transfo:
    case gk_spec:
    case gk_directional: return std::make_unique<CATDerivedSurface>();
    case gk_revolution: return std::make_unique<CATRevolutionSurface>();
    case gk_tabulated: return std::make_unique<CATTabulatedCylinder>();
    case gk_offset: return std::make_unique<CATOffsetSurface>();
    default: return nullptr;
  }
}

}  // namespace

struct Caa_geometry_access {
  static void set(CATICGMObject& object, const Caa_ref& ref) { object.ref_ = ref; }
};

CATICGMObject* geo_handle(const Caa_ref& doc_ref, int tag) {
  const Handle_key key{doc_ref.session, doc_ref.document, tag};
  auto& made = handles();
  if (auto it = made.find(key); it != made.end()) return it->second.get();
  const Caa_doc* doc = caa_find_document(doc_ref);
  const Store_object* o = doc ? store_find(doc->store, tag) : nullptr;
  std::unique_ptr<CATICGMObject> h = o ? new_handle(doc->store, *o) : nullptr;
  if (!h) return nullptr;
  Caa_ref ref = doc_ref;
  ref.kind = caa_kind_document;
  ref.tag = tag;
  Caa_geometry_access::set(*h, ref);
  return made.emplace(key, std::move(h)).first->second.get();
}

void geo_drop_handle(const Caa_ref& doc_ref, int tag) { handles().erase(Handle_key{doc_ref.session, doc_ref.document, tag}); }

Caa_doc* geo_doc_of(const CATICGMObject* object, const Store_object** o, HRESULT* rc) {
  *o = nullptr;
  Caa_doc* doc = object ? caa_find_document(object->ref()) : nullptr;
  const Store_object* found = doc && object->ref().tag != 0 ? store_find(doc->store, object->ref().tag) : nullptr;
  if (!found || (found->type != caa_curve && found->type != caa_surface && found->type != caa_point)) {
    *rc = object ? CAA_E_DEAD : E_INVALIDARG;
    return nullptr;
  }
  *o = found;
  *rc = S_OK;
  return doc;
}

// ---------------------------------------------------------------- CATICGMObject

namespace {

// The record of a live object, or null with CAA_E_DEAD raised.
const Store_object* record_of(const CATICGMObject* object, const char* routine, Caa_doc** doc_out = nullptr) {
  HRESULT rc = S_OK;
  const Store_object* o = nullptr;
  Caa_doc* doc = geo_doc_of(object, &o, &rc);
  if (!doc) {
    raise(rc, routine, "the object is gone");
    return nullptr;
  }
  if (doc_out) *doc_out = doc;
  return o;
}

const double* reals_of(const CATICGMObject* object, const char* routine) {
  const Store_object* o = record_of(object, routine);
  return o ? o->properties[ge_reals].reals.data() : nullptr;
}

// The kind (KERNEL_CURVE_...) and data of an edge's kernel curve as the
// kernel gives them: 0 for a factory's curve or a gone edge.
int kernel_curve_of(const CATICGMObject* object, double a[3], double b[3], double c[3], double* radius,
                    double* other = nullptr) {
  const auto* curve = dynamic_cast<const CATCurve*>(object);
  const int kernel = curve && curve->ref().tag == 0 ? curve->kernel_curve() : 0;
  if (kernel == 0) return 0;
  int kind = 0, ifail = 0;
  double second = 0;
  if (!other) other = &second;
  OUTCUR(&kernel, &kind, a, b, c, radius, other, &ifail);
  if (ifail != 0) return 0;
  // A root or centre, and a radius (an ellipse's two radii; or, for other
  // kinds, the ends).
  caa_from_kernel_values(a, 3);
  *radius = caa_from_kernel(*radius);
  if (kind == KERNEL_CURVE_ELLIPSE) *other = caa_from_kernel(*other);
  if (kind != KERNEL_CURVE_LINE && kind != KERNEL_CURVE_CIRCLE && kind != KERNEL_CURVE_ELLIPSE)
    caa_from_kernel_values(b, 3);
  return kind;
}

// The kind (KERNEL_SURFACE_...) and data of a face's kernel surface as
// the kernel gives them (OUTSUR): false for a factory's surface or a gone
// face.
bool kernel_surface_data(const CATICGMObject* object, int* kind, double data[11]) {
  const auto* surface = dynamic_cast<const CATSurface*>(object);
  const int kernel = surface && surface->ref().tag == 0 ? surface->kernel_surface() : 0;
  if (kernel == 0) return false;
  int n = 0, ifail = 0;
  OUTSUR(&kernel, kind, &n, data, &ifail);
  return ifail == 0;
}

}  // namespace

unsigned int CATICGMObject::GetPersistentTag() const {
  HRESULT rc = S_OK;
  const Store_object* o = nullptr;
  if (!geo_doc_of(this, &o, &rc)) {
    if (const auto* curve = dynamic_cast<const CATCurve*>(this))
      return curve->kernel_curve() != 0 ? curve->edge().GetPersistentTag() : 0;
    const auto* surface = dynamic_cast<const CATSurface*>(this);
    return surface && surface->kernel_surface() != 0 ? surface->face().GetPersistentTag() : 0;
  }
  return static_cast<unsigned>(o->type == caa_point ? o->properties[po_tag].ints[0] : o->properties[ge_ints].ints[0]);
}

CATGeometricType CATICGMObject::GetType() const {
  HRESULT rc = S_OK;
  const Store_object* o = nullptr;
  if (!geo_doc_of(this, &o, &rc)) {
    if (dynamic_cast<const CATCurve*>(this)) {
      double a[3], b[3], c[3], radius = 0;
      const int kind = kernel_curve_of(this, a, b, c, &radius);
      if (kind == 0) return 0;
      if (kind == KERNEL_CURVE_LINE && dynamic_cast<const CATLine*>(this)) return CATLineType;
      if (kind == KERNEL_CURVE_CIRCLE && dynamic_cast<const CATCircle*>(this)) return CATCircleType;
      if (kind == KERNEL_CURVE_ELLIPSE && dynamic_cast<const CATEllipse*>(this)) return CATEllipseType;
      if (kind == KERNEL_CURVE_BCURVE && dynamic_cast<const CATNurbsCurve*>(this)) return CATNurbsCurveType;
      return CATCurveType;
    }
    const auto* surface = dynamic_cast<const CATSurface*>(this);
    if (!surface || surface->face().GetDimension() != 2) return 0;
    switch (surface->kernel_surface_kind()) {
      case KERNEL_SURFACE_PLANE: return dynamic_cast<const CATPlane*>(this) ? CATPlaneType : CATSurfaceType;
      case KERNEL_SURFACE_CYLINDER: return dynamic_cast<const CATCylinder*>(this) ? CATCylinderType : CATSurfaceType;
      case KERNEL_SURFACE_CONE: return dynamic_cast<const CATCone*>(this) ? CATConeType : CATSurfaceType;
      case KERNEL_SURFACE_SPHERE: return dynamic_cast<const CATSphere*>(this) ? CATSphereType : CATSurfaceType;
      case KERNEL_SURFACE_TORUS: return dynamic_cast<const CATTorus*>(this) ? CATTorusType : CATSurfaceType;
      case 0: return 0;  // the face is gone
      default: return CATSurfaceType;
    }
  }
  if (o->type == caa_point) return geo_point_kind(caa_find_document(ref())->store, *o);
  const Geo_kind k = geo_kind(*o);
  return k == gk_none ? 0 : kinds[k].type;
}

int CATICGMObject::IsATypeOf(CATGeometricType type) const {
  // An edge's curve or a face's surface answers as one of a few types, the
  // kernel's kind choosing which: a type above none of them is answered
  // without asking the kernel.
  if (ref_.tag == 0) {
    static constexpr CATGeometricType curve_types[] = {CATCurveType, CATLineType, CATCircleType, CATEllipseType,
                                                       CATNurbsCurveType};
    static constexpr CATGeometricType surface_types[] = {CATSurfaceType, CATPlaneType, CATCylinderType, CATConeType,
                                                         CATSphereType,  CATTorusType};
    const auto above_one = [type](const auto& types) {
      return std::any_of(std::begin(types), std::end(types), [type](CATGeometricType t) { return type_within(t, type); });
    };
    if (dynamic_cast<const CATCurve*>(this) ? !above_one(curve_types)
                                            : !dynamic_cast<const CATSurface*>(this) || !above_one(surface_types))
      return 0;
  }
  const CATGeometricType mine = GetType();
  return mine != 0 && type_within(mine, type) ? 1 : 0;
}

const char* CATICGMObject::kind_word() const {
  HRESULT rc = S_OK;
  const Store_object* o = nullptr;
  if (!geo_doc_of(this, &o, &rc)) {
    // An edge's or a face's: the word of the kind it answers as.
    const CATGeometricType type = GetType();
    for (const Geo_kind_info& k : kinds)
      if (type != 0 && k.type == type) return k.word;
    return "";
  }
  if (o->type == caa_point) {
    switch (geo_point_kind(caa_find_document(ref())->store, *o)) {
      case CATPointOnEdgeCurveType: return "Point_On_Edge_Curve";
      case CATMacroPointType: return "Macro_Point";
      default: return "Cartesian_Point";
    }
  }
  const Geo_kind k = geo_kind(*o);
  return k == gk_none ? "" : kinds[k].word;
}

// ---------------------------------------------------------------- curves

namespace {

HRESULT eval_curve_of(const CATCurve* curve, double t, int order, double out[4][3], const char* routine) {
  if (curve->ref().tag == 0) {
    // An edge's curve: the kernel's, in its own parameters (lengths in
    // millimetres).
    const int kernel = curve->kernel_curve();
    if (kernel == 0) return raise(CAA_E_DEAD, routine, "the edge is gone");
    if (!std::isfinite(t)) return raise(E_INVALIDARG, routine, "the parameter is not finite");
    const double scale = caa_curve_parameter_scale(kernel);
    double p[12];
    if (PK_CURVE_eval(kernel, t / scale, order, p) != 0) return raise(E_FAIL, routine, "the curve cannot be evaluated");
    double factor = caa_mm_per_kernel_unit;
    for (int i = 0; i <= order; ++i, factor /= scale)
      for (int c = 0; c < 3; ++c) out[i][c] = p[3 * i + c] * factor;
    return S_OK;
  }
  Caa_doc* doc = nullptr;
  if (!record_of(curve, routine, &doc)) return CAA_E_DEAD;
  if (!std::isfinite(t)) return raise(E_INVALIDARG, routine, "the parameter is not finite");
  const HRESULT rc = geo_eval_curve(*doc, curve->ref().tag, t, order, out);
  return FAILED(rc) ? raise(rc, routine, "the curve cannot be evaluated") : rc;
}

CATMathPoint point_of(const double* p) { return CATMathPoint(p[0], p[1], p[2]); }
CATMathVector vector_of(const double* p) { return CATMathVector(p[0], p[1], p[2]); }

}  // namespace

int CATCurve::kernel_curve() const {
  int edge = edge_.GetDimension() == 1 ? edge_.kernel_entity() : 0, curve = 0;
  bool against = false;
  if (edge == 0) return 0;
  caa_edge_curve_carrier(edge, &against, &curve);
  return curve;
}

namespace {

// An edge's range on its kernel curve (low, high).
bool edge_range(const CATCurve& curve, double range[2]) {
  int edge = curve.edge().GetDimension() == 1 ? curve.edge().kernel_entity() : 0, kernel = curve.kernel_curve();
  int kind = 0, sense = 0, ifail = 0;
  if (edge == 0 || kernel == 0) return false;
  bool against = false;
  const int carrier = caa_edge_curve_carrier(edge, &against);
  const int which = 1;
  double start[3], end[3];
  OUGEEF(&carrier, &which, &kernel, &kind, start, &range[0], end, &range[1], &sense, &ifail);
  if (ifail != 0) return false;
  const double scale = caa_curve_parameter_scale(kernel);
  range[0] *= scale;
  range[1] *= scale;
  if (range[0] > range[1]) std::swap(range[0], range[1]);
  return true;
}

}  // namespace

HRESULT CATCurve::GetLimits(CATCrvLimits& limits) const {
  if (ref().tag == 0) {
    double range[2];
    if (!edge_range(*this, range)) return CAA_E_DEAD;
    limits = CATCrvLimits(CATCrvParam(range[0]), CATCrvParam(range[1]));
    return S_OK;
  }
  const double* r = reals_of(this, "CATCurve::GetLimits");
  if (!r) return CAA_E_DEAD;
  limits = CATCrvLimits(CATCrvParam(r[0]), CATCrvParam(r[1]));
  return S_OK;
}

HRESULT CATCurve::GetMaxLimits(CATCrvLimits& limits) const {
  if (ref().tag == 0) return GetLimits(limits);
  Caa_doc* doc = nullptr;
  if (!record_of(this, "CATCurve::GetMaxLimits", &doc)) return CAA_E_DEAD;
  double m[4];
  if (!geo_max_limits(doc->store, ref().tag, m)) return raise(E_FAIL, "CATCurve::GetMaxLimits", "no limits");
  limits = CATCrvLimits(CATCrvParam(m[0]), CATCrvParam(m[1]));
  return S_OK;
}

CATCrvParam CATCurve::GetStartLimit() const {
  CATCrvLimits l;
  GetLimits(l);
  return CATCrvParam(l.GetLow());
}

CATCrvParam CATCurve::GetEndLimit() const {
  CATCrvLimits l;
  GetLimits(l);
  return CATCrvParam(l.GetHigh());
}

namespace {

// Replaces the limits (the first `count` reals) of a live object within
// its largest limits.
HRESULT set_limits(const CATICGMObject* object, const double* wanted, int count, const char* routine) {
  Caa_doc* doc = nullptr;
  const Store_object* o = record_of(object, routine, &doc);
  if (!o) return CAA_E_DEAD;
  if (doc->read_only) return raise(CAA_E_LOCKED, routine, "the document is read only");
  double m[4];
  if (!geo_max_limits(doc->store, object->ref().tag, m)) return raise(E_FAIL, routine, "no limits");
  const int half = count / 2;
  for (int i = 0; i < half; ++i) {
    const double low = wanted[i], high = wanted[i + half];
    const double slack = 1e-12 * std::max(1.0, std::fabs(m[i + half] - m[i]));
    if (!std::isfinite(low) || !std::isfinite(high) || !(low < high) || low < m[i] - slack ||
        high > m[i + half] + slack)
      return raise(E_INVALIDARG, routine, "the limits lie outside the largest limits");
  }
  Store_object changed = *o;
  std::copy(wanted, wanted + count, changed.properties[ge_reals].reals.begin());
  store_replace(doc->store, object->ref().tag, std::move(changed));
  return S_OK;
}

}  // namespace

HRESULT CATCurve::SetLimits(const CATCrvLimits& limits) {
  if (ref().tag == 0) return raise(E_INVALIDARG, "CATCurve::SetLimits", "an edge's curve keeps the edge's limits");
  const double wanted[2] = {limits.GetLow(), limits.GetHigh()};
  return set_limits(this, wanted, 2, "CATCurve::SetLimits");
}

HRESULT CATCurve::EvalPoint(const CATCrvParam& param, CATMathPoint& point) const {
  double out[4][3];
  const HRESULT rc = eval_curve_of(this, param.GetParam(), 0, out, "CATCurve::EvalPoint");
  if (SUCCEEDED(rc)) point = point_of(out[0]);
  return rc;
}

HRESULT CATCurve::Eval(const CATCrvParam& param, CATCrvEvalLocal& local) const {
  double out[4][3];
  const HRESULT rc = eval_curve_of(this, param.GetParam(), 2, out, "CATCurve::Eval");
  if (SUCCEEDED(rc)) local = {point_of(out[0]), vector_of(out[1]), vector_of(out[2])};
  return rc;
}

HRESULT CATCurve::EvalFirstDeriv(const CATCrvParam& param, CATMathVector& first) const {
  double out[4][3];
  const HRESULT rc = eval_curve_of(this, param.GetParam(), 1, out, "CATCurve::EvalFirstDeriv");
  if (SUCCEEDED(rc)) first = vector_of(out[1]);
  return rc;
}

HRESULT CATCurve::EvalSecondDeriv(const CATCrvParam& param, CATMathVector& second) const {
  double out[4][3];
  const HRESULT rc = eval_curve_of(this, param.GetParam(), 2, out, "CATCurve::EvalSecondDeriv");
  if (SUCCEEDED(rc)) second = vector_of(out[2]);
  return rc;
}

// The values of the kinds, read from their reals after the limits.  A dead
// object gives 0 (and CAA_E_DEAD recorded).
namespace {

double value_at(const CATICGMObject* object, int limits, int index, const char* routine) {
  const double* r = reals_of(object, routine);
  return r ? r[limits + index] : 0;
}

CATMathPlane plane_at(const CATICGMObject* object, int limits, const char* routine) {
  const double* r = reals_of(object, routine);
  if (!r) return CATMathPlane();
  r += limits;
  return CATMathPlane(point_of(r), vector_of(r + 3), vector_of(r + 6));
}

CATMathAxis axis_at(const CATICGMObject* object, int at, const char* routine) {
  const double* r = reals_of(object, routine);
  if (!r) return CATMathAxis();
  r += at;
  return CATMathAxis(point_of(r), vector_of(r + 3), vector_of(r + 6), vector_of(r + 9));
}

CATICGMObject* link_at(const CATICGMObject* object, std::size_t index, const char* routine) {
  const Store_object* o = record_of(object, routine);
  if (!o || o->properties[ge_links].ints.size() <= index) return nullptr;
  return geo_handle(object->ref(), o->properties[ge_links].ints[index]);
}

}  // namespace

namespace {

// An edge's kernel line, circle or ellipse (root, direction; centre,
// axis, reference and radius; centre, major and minor direction and
// radii), or false with CAA_E_DEAD raised once the edge is gone.
struct Kernel_curve {
  double a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, c[3] = {0, 0, 0}, radius = 0, minor = 0;
};
bool kernel_data(const CATICGMObject* curve, int kind, Kernel_curve& k, const char* routine) {
  if (kernel_curve_of(curve, k.a, k.b, k.c, &k.radius, &k.minor) == kind) return true;
  raise(CAA_E_DEAD, routine, "the edge is gone");
  return false;
}

}  // namespace

CATMathPoint CATLine::GetOrigin() const {
  if (ref().tag == 0) {
    Kernel_curve k;
    return kernel_data(this, KERNEL_CURVE_LINE, k, "CATLine::GetOrigin") ? point_of(k.a) : CATMathPoint();
  }
  const double* r = reals_of(this, "CATLine::GetOrigin");
  return r ? point_of(r + 2) : CATMathPoint();
}
CATMathDirection CATLine::GetDirection() const {
  if (ref().tag == 0) {
    Kernel_curve k;
    return kernel_data(this, KERNEL_CURVE_LINE, k, "CATLine::GetDirection") ? CATMathDirection(vector_of(k.b))
                                                                             : CATMathDirection();
  }
  const double* r = reals_of(this, "CATLine::GetDirection");
  return r ? CATMathDirection(vector_of(r + 5)) : CATMathDirection();
}

CATMathPlane CATConic::GetAxis() const {
  if (ref().tag == 0) {
    // The kernel ellipse runs from its major direction towards its minor
    // one, the kernel circle from its reference towards axis x reference.
    Kernel_curve k;
    if (dynamic_cast<const CATEllipse*>(this)) {
      if (!kernel_data(this, KERNEL_CURVE_ELLIPSE, k, "CATConic::GetAxis")) return CATMathPlane();
      return CATMathPlane(point_of(k.a), vector_of(k.b), vector_of(k.c));
    }
    if (!kernel_data(this, KERNEL_CURVE_CIRCLE, k, "CATConic::GetAxis")) return CATMathPlane();
    const double* n = k.b;
    const double* u = k.c;
    const double v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    return CATMathPlane(point_of(k.a), vector_of(u), vector_of(v));
  }
  return plane_at(this, 2, "CATConic::GetAxis");
}
CATMathPoint CATConic::GetCenter() const { return GetAxis().GetOrigin(); }
double CATCircle::GetRadius() const {
  if (ref().tag == 0) {
    Kernel_curve k;
    return kernel_data(this, KERNEL_CURVE_CIRCLE, k, "CATCircle::GetRadius") ? k.radius : 0;
  }
  return value_at(this, 2, 9, "CATCircle::GetRadius");
}
double CATCircle::GetStartAngle() const {
  if (ref().tag == 0) return GetStartLimit().GetParam();
  return value_at(this, 0, 0, "CATCircle::GetStartAngle") / value_at(this, 2, 9, "CATCircle::GetStartAngle");
}
double CATCircle::GetEndAngle() const {
  if (ref().tag == 0) return GetEndLimit().GetParam();
  return value_at(this, 0, 1, "CATCircle::GetEndAngle") / value_at(this, 2, 9, "CATCircle::GetEndAngle");
}
// A factory's ellipse runs at sqrt(major^2 + minor^2) per radian; an
// edge's runs in the kernel's parameters, its angles.
double CATEllipse::GetMajorRadius() const {
  if (ref().tag == 0) {
    Kernel_curve k;
    return kernel_data(this, KERNEL_CURVE_ELLIPSE, k, "CATEllipse::GetMajorRadius") ? k.radius : 0;
  }
  return value_at(this, 2, 9, "CATEllipse::GetMajorRadius");
}
double CATEllipse::GetMinorRadius() const {
  if (ref().tag == 0) {
    Kernel_curve k;
    return kernel_data(this, KERNEL_CURVE_ELLIPSE, k, "CATEllipse::GetMinorRadius") ? k.minor : 0;
  }
  return value_at(this, 2, 10, "CATEllipse::GetMinorRadius");
}
double CATEllipse::GetStartAngle() const {
  if (ref().tag == 0) return GetStartLimit().GetParam();
  return value_at(this, 0, 0, "CATEllipse::GetStartAngle") / std::hypot(GetMajorRadius(), GetMinorRadius());
}
double CATEllipse::GetEndAngle() const {
  if (ref().tag == 0) return GetEndLimit().GetParam();
  return value_at(this, 0, 1, "CATEllipse::GetEndAngle") / std::hypot(GetMajorRadius(), GetMinorRadius());
}
double CATParabola::GetFocalDistance() const { return value_at(this, 2, 9, "CATParabola::GetFocalDistance"); }
double CATHyperbola::GetMajorRadius() const { return value_at(this, 2, 9, "CATHyperbola::GetMajorRadius"); }
double CATHyperbola::GetMinorRadius() const { return value_at(this, 2, 10, "CATHyperbola::GetMinorRadius"); }

namespace {

// The NURBS form of the kernel B-curve asked last, kept while the kernel's
// records stay as they were: a reader asks a curve's control points and
// weights one by one, each question the whole curve's.
struct Kept_kernel_nurbs {
  const Store* store = nullptr;
  long long stamp = 0;
  int kernel = 0;
  Geo_nurbs n;
};

Kept_kernel_nurbs kept_kernel_nurbs;

// An edge's kernel B-curve as a NURBS form: false with CAA_E_DEAD raised
// once the edge is gone.
bool kernel_nurbs(const CATCurve& curve, Geo_nurbs& n, const char* routine) {
  const int kernel = curve.kernel_curve();
  const Store& store = kernel_session().store;
  Kept_kernel_nurbs& kept = kept_kernel_nurbs;
  if (kernel != 0 && store.edit_stamp != 0 && kept.kernel == kernel && kept.store == &store &&
      kept.stamp == store.edit_stamp) {
    n = kept.n;
    return true;
  }
  Kernel_bcurve_sf sf;
  if (kernel == 0 || PK_BCURVE_ask(kernel, &sf) != 0 ||
      FAILED(n.u.SetNonUniformKnotVector(sf.degree, 0, static_cast<int>(sf.knot.size()), sf.knot.data(),
                                         sf.knot_mult.data()))) {
    raise(CAA_E_DEAD, routine, "the edge is gone");
    return false;
  }
  n.dimension = 3;
  n.rational = sf.is_rational;
  n.n_u = sf.n_vertices;
  n.poles.clear();
  n.weights.clear();
  for (int i = 0; i < sf.n_vertices; ++i) {
    const double* v = sf.vertex.data() + static_cast<std::size_t>(i) * sf.vertex_dim;
    const double w = sf.is_rational ? v[3] : 1.0;
    for (int c = 0; c < 3; ++c) n.poles.push_back(caa_from_kernel(v[c] / w));
    n.weights.push_back(w);
  }
  kept.store = &store;
  kept.stamp = store.edit_stamp;
  kept.kernel = kernel;
  kept.n = n;
  return true;
}

bool nurbs_of(const CATICGMObject* object, Geo_nurbs& n, const char* routine) {
  if (const auto* curve = dynamic_cast<const CATCurve*>(object); curve && curve->ref().tag == 0)
    return kernel_nurbs(*curve, n, routine);
  const Store_object* o = record_of(object, routine);
  return o && geo_read_nurbs(*o, n);
}

}  // namespace

CATKnotVector* CATNurbsCurve::GetKnotVector() const {
  Geo_nurbs n;
  return nurbs_of(this, n, "CATNurbsCurve::GetKnotVector") ? new CATKnotVector(n.u) : nullptr;
}
int CATNurbsCurve::IsRational() const {
  Geo_nurbs n;
  return nurbs_of(this, n, "CATNurbsCurve::IsRational") && n.rational ? 1 : 0;
}
int CATNurbsCurve::GetNumberOfControlPoints() const {
  Geo_nurbs n;
  return nurbs_of(this, n, "CATNurbsCurve::GetNumberOfControlPoints") ? n.n_u : 0;
}
CATMathPoint CATNurbsCurve::GetOneControlPoint(int index) const {
  Geo_nurbs n;
  if (!nurbs_of(this, n, "CATNurbsCurve::GetOneControlPoint") || index < 1 || index > n.n_u) return CATMathPoint();
  return point_of(n.poles.data() + 3 * (index - 1));
}
double CATNurbsCurve::GetOneWeight(int index) const {
  Geo_nurbs n;
  if (!nurbs_of(this, n, "CATNurbsCurve::GetOneWeight") || index < 1 || index > n.n_u) return 0;
  return n.weights[static_cast<std::size_t>(index) - 1];
}
void CATNurbsCurve::GetLinearReparameterization(double& ratio, double& offset) const {
  ratio = 1, offset = 0;
  if (ref().tag == 0) return;  // an edge's keeps the kernel's parameters
  const Store_object* o = record_of(this, "CATNurbsCurve::GetLinearReparameterization");
  if (!o) return;
  const std::vector<double>& r = o->properties[ge_reals].reals;
  ratio = r[r.size() - 2], offset = r.back();
}

CATSurface* CATPCurve::GetSurface() const {
  return dynamic_cast<CATSurface*>(link_at(this, 0, "CATPCurve::GetSurface"));
}

HRESULT CATPCurve::EvalUV(const CATCrvParam& param, CATSurParam& uv) const {
  double first[2], second[2];
  return EvalUV(param, uv, first, second);
}

HRESULT CATPCurve::EvalUV(const CATCrvParam& param, CATSurParam& uv, double first[2], double second[2]) const {
  static const char* const routine = "CATPCurve::EvalUV";
  Caa_doc* doc = nullptr;
  if (!record_of(this, routine, &doc)) return CAA_E_DEAD;
  double out[4][2];
  const HRESULT rc = geo_eval_uv(*doc, ref().tag, param.GetParam(), 2, out);
  if (FAILED(rc)) return raise(rc, routine, "the curve cannot be evaluated");
  uv = CATSurParam(out[0][0], out[0][1]);
  if (first) first[0] = out[1][0], first[1] = out[1][1];
  if (second) second[0] = out[2][0], second[1] = out[2][1];
  return S_OK;
}

CATSurParam CATPLine::GetOrigin() const {
  const double* r = reals_of(this, "CATPLine::GetOrigin");
  return r ? CATSurParam(r[2], r[3]) : CATSurParam();
}
void CATPLine::GetDirection(double& du, double& dv) const {
  du = value_at(this, 2, 2, "CATPLine::GetDirection"), dv = value_at(this, 2, 3, "CATPLine::GetDirection");
}
CATSurParam CATPConic::GetOrigin() const {
  const double* r = reals_of(this, "CATPConic::GetOrigin");
  return r ? CATSurParam(r[2], r[3]) : CATSurParam();
}
void CATPConic::GetFirstDirection(double& du, double& dv) const {
  du = value_at(this, 2, 2, "CATPConic::GetFirstDirection"), dv = value_at(this, 2, 3, "CATPConic::GetFirstDirection");
}
double CATPCircle::GetRadius() const { return value_at(this, 2, 4, "CATPCircle::GetRadius"); }
double CATPCircle::GetStartAngle() const { return value_at(this, 0, 0, "CATPCircle::GetStartAngle") / GetRadius(); }
double CATPCircle::GetEndAngle() const { return value_at(this, 0, 1, "CATPCircle::GetEndAngle") / GetRadius(); }
double CATPEllipse::GetMajorRadius() const { return value_at(this, 2, 4, "CATPEllipse::GetMajorRadius"); }
double CATPEllipse::GetMinorRadius() const { return value_at(this, 2, 5, "CATPEllipse::GetMinorRadius"); }
double CATPEllipse::GetAxisAngle() const {
  double du = 1, dv = 0;
  GetFirstDirection(du, dv);
  return std::atan2(dv, du);
}
double CATPParabola::GetFocalDistance() const { return value_at(this, 2, 4, "CATPParabola::GetFocalDistance"); }
double CATPHyperbola::GetMajorRadius() const { return value_at(this, 2, 4, "CATPHyperbola::GetMajorRadius"); }
double CATPHyperbola::GetMinorRadius() const { return value_at(this, 2, 5, "CATPHyperbola::GetMinorRadius"); }

CATKnotVector* CATPNurbs::GetKnotVector() const {
  Geo_nurbs n;
  return nurbs_of(this, n, "CATPNurbs::GetKnotVector") ? new CATKnotVector(n.u) : nullptr;
}
int CATPNurbs::IsRational() const {
  Geo_nurbs n;
  return nurbs_of(this, n, "CATPNurbs::IsRational") && n.rational ? 1 : 0;
}
int CATPNurbs::GetNumberOfControlPoints() const {
  Geo_nurbs n;
  return nurbs_of(this, n, "CATPNurbs::GetNumberOfControlPoints") ? n.n_u : 0;
}
CATMathPoint2D CATPNurbs::GetOneControlPoint(int index) const {
  Geo_nurbs n;
  if (!nurbs_of(this, n, "CATPNurbs::GetOneControlPoint") || index < 1 || index > n.n_u) return CATMathPoint2D();
  return CATMathPoint2D(n.poles[2 * (static_cast<std::size_t>(index) - 1)],
                        n.poles[2 * (static_cast<std::size_t>(index) - 1) + 1]);
}
double CATPNurbs::GetOneWeight(int index) const {
  Geo_nurbs n;
  if (!nurbs_of(this, n, "CATPNurbs::GetOneWeight") || index < 1 || index > n.n_u) return 0;
  return n.weights[static_cast<std::size_t>(index) - 1];
}

int CATPSpline::GetNumberOfPoints() const {
  const Store_object* o = record_of(this, "CATPSpline::GetNumberOfPoints");
  return o ? o->properties[ge_ints].ints[1] : 0;
}
CATMathPoint2D CATPSpline::GetOnePoint(int index) const {
  const int n = GetNumberOfPoints();
  const double* r = reals_of(this, "CATPSpline::GetOnePoint");
  if (!r || index < 1 || index > n) return CATMathPoint2D();
  return CATMathPoint2D(r[2 + n + 2 * (index - 1)], r[2 + n + 2 * (index - 1) + 1]);
}
double CATPSpline::GetOneParam(int index) const {
  const int n = GetNumberOfPoints();
  return index >= 1 && index <= n ? value_at(this, 2, index - 1, "CATPSpline::GetOneParam") : 0;
}

namespace {

// The place of a member among an edge curve's links, or -1.
int member_index(const CATEdgeCurve* edge, const CATCurve* member, const Store_object** o) {
  *o = record_of(edge, "CATEdgeCurve");
  if (!*o || !member || member->ref().session != edge->ref().session ||
      member->ref().document != edge->ref().document)
    return -1;
  const std::vector<int>& links = (*o)->properties[ge_links].ints;
  const auto it = std::find(links.begin(), links.end(), member->ref().tag);
  return it == links.end() ? -1 : static_cast<int>(it - links.begin());
}

}  // namespace

CATCurve* CATEdgeCurve::GetReferenceCurve() const {
  const Store_object* o = record_of(this, "CATEdgeCurve::GetReferenceCurve");
  if (!o) return nullptr;
  return dynamic_cast<CATCurve*>(
      geo_handle(ref(), o->properties[ge_links].ints[static_cast<std::size_t>(o->properties[ge_ints].ints[1])]));
}
int CATEdgeCurve::GetNumberOfCurves() const {
  const Store_object* o = record_of(this, "CATEdgeCurve::GetNumberOfCurves");
  return o ? static_cast<int>(o->properties[ge_links].ints.size()) : 0;
}
CATCurve* CATEdgeCurve::GetOneCurve(int index) const {
  if (index < 1) return nullptr;
  return dynamic_cast<CATCurve*>(link_at(this, static_cast<std::size_t>(index) - 1, "CATEdgeCurve::GetOneCurve"));
}
int CATEdgeCurve::GetRelativeOrientation(const CATCurve* member) const {
  const Store_object* o = nullptr;
  const int i = member_index(this, member, &o);
  if (i < 0) return 0;
  return o->properties[ge_reals].reals[2 + 2 * static_cast<std::size_t>(i)] > 0 ? 1 : -1;
}
HRESULT CATEdgeCurve::GetMemberParam(const CATCrvParam& on_edge, const CATCurve* member,
                                     CATCrvParam& on_member) const {
  const Store_object* o = nullptr;
  const int i = member_index(this, member, &o);
  if (i < 0) return raise(o ? E_INVALIDARG : CAA_E_DEAD, "CATEdgeCurve::GetMemberParam", "not a member");
  const double* r = o->properties[ge_reals].reals.data() + 2 + 2 * i;
  on_member = CATCrvParam(r[0] * on_edge.GetParam() + r[1]);
  return S_OK;
}
double CATEdgeCurve::GetMaxGap() const {
  const Store_object* o = record_of(this, "CATEdgeCurve::GetMaxGap");
  return o ? o->properties[ge_reals].reals.back() : 0;
}

// ---------------------------------------------------------------- surfaces

int CATSurface::kernel_surface() const {
  int face = face_.GetDimension() == 2 ? face_.kernel_entity() : 0, surface = 0, sense = 0, ifail = 0;
  if (face == 0) return 0;
  IDSOFF(&face, &surface, &sense, &ifail);
  return ifail == 0 ? surface : 0;
}

HRESULT CATSurface::GetLimits(double limits[4]) const {
  if (ref().tag == 0) {
    const int face = face_.GetDimension() == 2 ? face_.kernel_entity() : 0;
    if (face == 0) return CAA_E_DEAD;
    if (PK_FACE_find_uvbox(face, limits) != 0) return E_FAIL;
    const std::array<double, 2> scale = caa_surface_parameter_scale(kernel_surface());
    for (int k = 0; k < 4; ++k) limits[k] *= scale[static_cast<std::size_t>(k % 2)];
    return S_OK;
  }
  const double* r = reals_of(this, "CATSurface::GetLimits");
  if (!r) return CAA_E_DEAD;
  std::copy(r, r + 4, limits);
  return S_OK;
}

HRESULT CATSurface::GetLimits(CATSurLimits& limits) const {
  double l[4];
  const HRESULT rc = GetLimits(l);
  if (SUCCEEDED(rc)) limits = CATSurLimits(CATSurParam(l[0], l[1]), CATSurParam(l[2], l[3]));
  return rc;
}

HRESULT CATSurface::GetMaxLimits(CATSurLimits& limits) const {
  if (ref().tag == 0) return GetLimits(limits);
  Caa_doc* doc = nullptr;
  if (!record_of(this, "CATSurface::GetMaxLimits", &doc)) return CAA_E_DEAD;
  double m[4];
  if (!geo_max_limits(doc->store, ref().tag, m)) return raise(E_FAIL, "CATSurface::GetMaxLimits", "no limits");
  limits = CATSurLimits(CATSurParam(m[0], m[1]), CATSurParam(m[2], m[3]));
  return S_OK;
}

HRESULT CATSurface::SetLimits(const CATSurLimits& limits) {
  if (ref().tag == 0) return raise(E_INVALIDARG, "CATSurface::SetLimits", "a face's surface keeps the face's limits");
  double wanted[4];
  limits.GetExtremities(wanted[0], wanted[1], wanted[2], wanted[3]);
  return set_limits(this, wanted, 4, "CATSurface::SetLimits");
}

namespace {

HRESULT eval_surface_of(const CATSurface* surface, const CATSurParam& param, int order, double out[4][4][3],
                        const char* routine) {
  if (surface->ref().tag == 0) {
    // A face's surface: the kernel's, in its own parameters (lengths in
    // millimetres).
    const int kernel = surface->kernel_surface();
    if (kernel == 0) return raise(CAA_E_DEAD, routine, "the face is gone");
    if (!std::isfinite(param.GetParamU()) || !std::isfinite(param.GetParamV()))
      return raise(E_INVALIDARG, routine, "the parameters are not finite");
    const std::array<double, 2> scale = caa_surface_parameter_scale(kernel);
    const double uv[2] = {param.GetParamU() / scale[0], param.GetParamV() / scale[1]};
    double p[48];
    if (PK_SURF_eval(kernel, uv, order, order, 1, p) != 0)
      return raise(E_FAIL, routine, "the surface cannot be evaluated");
    for (int i = 0; i <= order; ++i)
      for (int j = 0; j <= order; ++j) {
        const double factor = caa_mm_per_kernel_unit / (std::pow(scale[0], i) * std::pow(scale[1], j));
        for (int c = 0; c < 3; ++c) out[i][j][c] = p[3 * (i * (order + 1) + j) + c] * factor;
      }
    return S_OK;
  }
  Caa_doc* doc = nullptr;
  if (!record_of(surface, routine, &doc)) return CAA_E_DEAD;
  if (!std::isfinite(param.GetParamU()) || !std::isfinite(param.GetParamV()))
    return raise(E_INVALIDARG, routine, "the parameters are not finite");
  const HRESULT rc = geo_eval_surface(*doc, surface->ref().tag, param.GetParamU(), param.GetParamV(), order, out);
  return FAILED(rc) ? raise(rc, routine, "the surface cannot be evaluated") : rc;
}

CATMathVector unit_normal(const double du[3], const double dv[3]) {
  V3 n = cross(v3(du), v3(dv));
  const double l = norm(n);
  return l > 0 ? vector_of((1 / l * n).data()) : CATMathVector();
}

}  // namespace

HRESULT CATSurface::EvalPoint(const CATSurParam& param, CATMathPoint& point) const {
  double out[4][4][3];
  const HRESULT rc = eval_surface_of(this, param, 0, out, "CATSurface::EvalPoint");
  if (SUCCEEDED(rc)) point = point_of(out[0][0]);
  return rc;
}

HRESULT CATSurface::Eval(const CATSurParam& param, CATSurEvalLocal& local) const {
  double out[4][4][3];
  const HRESULT rc = eval_surface_of(this, param, 2, out, "CATSurface::Eval");
  if (FAILED(rc)) return rc;
  local.point = point_of(out[0][0]);
  local.du = vector_of(out[1][0]);
  local.dv = vector_of(out[0][1]);
  local.duu = vector_of(out[2][0]);
  local.duv = vector_of(out[1][1]);
  local.dvv = vector_of(out[0][2]);
  local.normal = unit_normal(out[1][0], out[0][1]);
  return S_OK;
}

HRESULT CATSurface::EvalNormal(const CATSurParam& param, CATMathVector& normal) const {
  double out[4][4][3];
  const HRESULT rc = eval_surface_of(this, param, 1, out, "CATSurface::EvalNormal");
  if (SUCCEEDED(rc)) normal = unit_normal(out[1][0], out[0][1]);
  return rc;
}

CATMathPlane CATPlane::GetAxis() const {
  if (ref().tag != 0) return plane_at(this, 4, "CATPlane::GetAxis");
  CATMathPlane plane;
  if (face().GetPlane(plane) != S_OK) raise(CAA_E_DEAD, "CATPlane::GetAxis", "the face is gone");
  return plane;
}

namespace {

// An elementary surface as its getters see it: its axis system, its two
// values (radius, or major radius; a cone's angle or a torus's minor
// radius), its box of parameters and the units of its parameters per
// radian or per unit of length (CATElementarySurface::GetUScale).  From
// the record for the factory's, from the kernel surface and the face's
// box for a face's; false with CAA_E_DEAD raised once either is gone.
struct Elementary {
  double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};  // origin d1 d2 d3
  double a = 0, b = 0;
  double box[4] = {0, 0, 0, 0};
  double u_scale = 1, v_scale = 1;
  int apple = 0;
};

bool elementary_of(const CATElementarySurface* surface, Elementary& e, const char* routine) {
  if (surface->ref().tag != 0) {
    const Store_object* o = record_of(surface, routine);
    if (!o) return false;
    const double* r = o->properties[ge_reals].reals.data();
    std::copy(r, r + 4, e.box);
    std::copy(r + 4, r + 16, e.frame);
    e.a = r[16], e.b = r[17];
    switch (geo_kind(*o)) {
      case gk_cylinder: e.u_scale = e.a; break;
      case gk_cone: e.u_scale = e.a > 0 ? e.a : 1; break;
      case gk_sphere: e.u_scale = e.v_scale = e.a; break;
      case gk_torus:
        e.u_scale = e.a, e.v_scale = e.b;
        e.apple = o->properties[ge_ints].ints[1];
        break;
      default: break;
    }
    return true;
  }
  // The kernel's data: point, axis, reference, then the radius (major) and
  // a cone's angle (its radius shrinks by the angle's tangent along the
  // axis) or a torus's minor radius; the point and radii in millimetres,
  // the box in the layer's parameters (CATSurface::GetLimits).
  int kind = 0;
  double d[11];
  if (!kernel_surface_data(surface, &kind, d) || FAILED(surface->GetLimits(e.box))) {
    raise(CAA_E_DEAD, routine, "the face is gone");
    return false;
  }
  caa_from_kernel_values(d, 3);
  d[9] = caa_from_kernel(d[9]);
  if (kind == KERNEL_SURFACE_TORUS) d[10] = caa_from_kernel(d[10]);
  const V3 axis = v3(d + 3), reference = v3(d + 6), second = cross(axis, reference);
  std::copy(d, d + 3, e.frame);
  std::copy(d + 6, d + 9, e.frame + 3);
  std::copy(second.begin(), second.end(), e.frame + 6);
  std::copy(d + 3, d + 6, e.frame + 9);
  e.a = d[9];
  e.b = kind == KERNEL_SURFACE_TORUS ? d[10] : 0;
  if (kind == KERNEL_SURFACE_CONE) {
    e.b = geo_two_pi / 4 + d[10];
    e.v_scale = std::sin(e.b);
  }
  e.apple = kind == KERNEL_SURFACE_TORUS && e.b >= e.a ? 1 : 0;
  return true;
}

}  // namespace

int CATSurface::kernel_surface_kind() const {
  int kind = 0;
  double data[11];
  return kernel_surface_data(this, &kind, data) ? kind : 0;
}

CATMathAxis CATElementarySurface::GetAxis() const {
  Elementary e;
  if (!elementary_of(this, e, "CATElementarySurface::GetAxis")) return CATMathAxis();
  const double* r = e.frame;
  return CATMathAxis(point_of(r), vector_of(r + 3), vector_of(r + 6), vector_of(r + 9));
}
int CATElementarySurface::handedness() const {
  Elementary e;
  if (!elementary_of(this, e, "CATElementarySurface::handedness")) return 0;
  const double* r = e.frame;
  return dot(cross(v3(r + 3), v3(r + 6)), v3(r + 9)) >= 0 ? 1 : -1;
}
double CATElementarySurface::GetUScale() const {
  Elementary e;
  return elementary_of(this, e, "CATElementarySurface::GetUScale") ? e.u_scale : 0;
}
double CATElementarySurface::GetVScale() const {
  Elementary e;
  return elementary_of(this, e, "CATElementarySurface::GetVScale") ? e.v_scale : 0;
}

namespace {

// A value of the elementary surface: one of its two (0 or 1), or a limit of
// its box (2 + index) over the scale of that parameter; 0 once gone.
double elementary_value(const CATElementarySurface* surface, int which, const char* routine) {
  Elementary e;
  if (!elementary_of(surface, e, routine)) return 0;
  if (which == 0) return e.a;
  if (which == 1) return e.b;
  const int limit = which - 2;
  return e.box[limit] / (limit % 2 == 0 ? e.u_scale : e.v_scale);
}

}  // namespace

double CATCylinder::GetRadius() const { return elementary_value(this, 0, "CATCylinder::GetRadius"); }
double CATCylinder::GetLengthStart() const { return elementary_value(this, 3, "CATCylinder::GetLengthStart"); }
double CATCylinder::GetLengthEnd() const { return elementary_value(this, 5, "CATCylinder::GetLengthEnd"); }
double CATCylinder::GetAngleStart() const { return elementary_value(this, 2, "CATCylinder::GetAngleStart"); }
double CATCylinder::GetAngleEnd() const { return elementary_value(this, 4, "CATCylinder::GetAngleEnd"); }

double CATCone::GetConeAngle() const { return elementary_value(this, 1, "CATCone::GetConeAngle"); }
double CATCone::GetSemiAngle() const { return geo_two_pi / 4 - GetConeAngle(); }
double CATCone::GetStartRadius() const { return elementary_value(this, 0, "CATCone::GetStartRadius"); }
double CATCone::GetAngleStart() const { return elementary_value(this, 2, "CATCone::GetAngleStart"); }
double CATCone::GetAngleEnd() const { return elementary_value(this, 4, "CATCone::GetAngleEnd"); }
double CATCone::GetRuleLengthStart() const { return elementary_value(this, 3, "CATCone::GetRuleLengthStart"); }
double CATCone::GetRuleLengthEnd() const { return elementary_value(this, 5, "CATCone::GetRuleLengthEnd"); }
double CATCone::GetVShift() const {
  const double c = std::cos(GetConeAngle());
  return std::fabs(c) > 1e-15 ? -GetStartRadius() / c : 0;
}
CATMathPoint CATCone::GetApex() const {
  const CATMathAxis a = GetAxis();
  const double v = GetVShift(), w = GetConeAngle();
  return a.GetOrigin() + (v * std::sin(w)) * a.GetThirdDirection();
}

double CATSphere::GetRadius() const { return elementary_value(this, 0, "CATSphere::GetRadius"); }
double CATSphere::GetParallelStart() const { return elementary_value(this, 2, "CATSphere::GetParallelStart"); }
double CATSphere::GetParallelEnd() const { return elementary_value(this, 4, "CATSphere::GetParallelEnd"); }
double CATSphere::GetMeridianStart() const { return elementary_value(this, 3, "CATSphere::GetMeridianStart"); }
double CATSphere::GetMeridianEnd() const { return elementary_value(this, 5, "CATSphere::GetMeridianEnd"); }

double CATTorus::GetMajorRadius() const { return elementary_value(this, 0, "CATTorus::GetMajorRadius"); }
double CATTorus::GetMinorRadius() const { return elementary_value(this, 1, "CATTorus::GetMinorRadius"); }
double CATTorus::GetMajorStart() const { return elementary_value(this, 2, "CATTorus::GetMajorStart"); }
double CATTorus::GetMajorEnd() const { return elementary_value(this, 4, "CATTorus::GetMajorEnd"); }
double CATTorus::GetMinorStart() const { return elementary_value(this, 3, "CATTorus::GetMinorStart"); }
double CATTorus::GetMinorEnd() const { return elementary_value(this, 5, "CATTorus::GetMinorEnd"); }
double CATTorus::GetPhiShift() const { return 0; }
int CATTorus::IsApple() const {
  Elementary e;
  return elementary_of(this, e, "CATTorus::IsApple") ? e.apple : 0;
}

CATKnotVector* CATNurbsSurface::GetKnotVectorU() const {
  Geo_nurbs n;
  return nurbs_of(this, n, "CATNurbsSurface::GetKnotVectorU") ? new CATKnotVector(n.u) : nullptr;
}
CATKnotVector* CATNurbsSurface::GetKnotVectorV() const {
  Geo_nurbs n;
  return nurbs_of(this, n, "CATNurbsSurface::GetKnotVectorV") ? new CATKnotVector(n.v) : nullptr;
}
int CATNurbsSurface::IsRational() const {
  Geo_nurbs n;
  return nurbs_of(this, n, "CATNurbsSurface::IsRational") && n.rational ? 1 : 0;
}
void CATNurbsSurface::GetNbControlPoints(int& n_u, int& n_v) const {
  Geo_nurbs n;
  const bool ok = nurbs_of(this, n, "CATNurbsSurface::GetNbControlPoints");
  n_u = ok ? n.n_u : 0, n_v = ok ? n.n_v : 0;
}
CATMathPoint CATNurbsSurface::GetOneControlPoint(int i, int j) const {
  Geo_nurbs n;
  if (!nurbs_of(this, n, "CATNurbsSurface::GetOneControlPoint") || i < 1 || j < 1 || i > n.n_u || j > n.n_v)
    return CATMathPoint();
  return point_of(n.poles.data() + 3 * (static_cast<std::size_t>(j - 1) * n.n_u + (i - 1)));
}
double CATNurbsSurface::GetOneWeight(int i, int j) const {
  Geo_nurbs n;
  if (!nurbs_of(this, n, "CATNurbsSurface::GetOneWeight") || i < 1 || j < 1 || i > n.n_u || j > n.n_v) return 0;
  return n.weights[static_cast<std::size_t>(j - 1) * n.n_u + (i - 1)];
}

namespace {

// Closed along u (along_u) or v: periodic, or the first and last poles of
// every row (column) alike within the resolution.
int closed_along(const Geo_nurbs& n, bool along_u) {
  if ((along_u ? n.u : n.v).IsPeriodic()) return 1;
  const int rows = along_u ? n.n_v : n.n_u, last = (along_u ? n.n_u : n.n_v) - 1;
  for (int r = 0; r < rows; ++r) {
    const std::size_t a = along_u ? static_cast<std::size_t>(r) * n.n_u : static_cast<std::size_t>(r);
    const std::size_t b = along_u ? a + last : static_cast<std::size_t>(last) * n.n_u + r;
    if (norm(v3(n.poles.data() + 3 * a) - v3(n.poles.data() + 3 * b)) > geo_resolution) return 0;
  }
  return 1;
}

}  // namespace

int CATNurbsSurface::IsClosedU() const {
  Geo_nurbs n;
  return nurbs_of(this, n, "CATNurbsSurface::IsClosedU") ? closed_along(n, true) : 0;
}
int CATNurbsSurface::IsClosedV() const {
  Geo_nurbs n;
  return nurbs_of(this, n, "CATNurbsSurface::IsClosedV") ? closed_along(n, false) : 0;
}

CATSurface* CATDerivedSurface::GetSupport() const {
  return dynamic_cast<CATSurface*>(link_at(this, 0, "CATDerivedSurface::GetSupport"));
}

CATCurve* CATRevolutionSurface::GetProfile() const {
  return dynamic_cast<CATCurve*>(link_at(this, 0, "CATRevolutionSurface::GetProfile"));
}
void CATRevolutionSurface::GetProfileLimits(CATCrvLimits& limits) const {
  limits = CATCrvLimits(CATCrvParam(value_at(this, 4, 0, "CATRevolutionSurface::GetProfileLimits")),
                        CATCrvParam(value_at(this, 4, 1, "CATRevolutionSurface::GetProfileLimits")));
}
CATMathAxis CATRevolutionSurface::GetAxis() const { return axis_at(this, 6, "CATRevolutionSurface::GetAxis"); }
double CATRevolutionSurface::GetStartAngle() const { return value_at(this, 4, 14, "CATRevolutionSurface::GetStartAngle"); }
double CATRevolutionSurface::GetEndAngle() const { return value_at(this, 4, 15, "CATRevolutionSurface::GetEndAngle"); }

CATCurve* CATTabulatedCylinder::GetProfile() const {
  return dynamic_cast<CATCurve*>(link_at(this, 0, "CATTabulatedCylinder::GetProfile"));
}
void CATTabulatedCylinder::GetProfileLimits(CATCrvLimits& limits) const {
  limits = CATCrvLimits(CATCrvParam(value_at(this, 4, 0, "CATTabulatedCylinder::GetProfileLimits")),
                        CATCrvParam(value_at(this, 4, 1, "CATTabulatedCylinder::GetProfileLimits")));
}
CATMathDirection CATTabulatedCylinder::GetDirection() const {
  const double* r = reals_of(this, "CATTabulatedCylinder::GetDirection");
  return r ? CATMathDirection(vector_of(r + 6)) : CATMathDirection();
}
double CATTabulatedCylinder::GetStart() const { return value_at(this, 0, 1, "CATTabulatedCylinder::GetStart"); }
double CATTabulatedCylinder::GetEnd() const { return value_at(this, 0, 3, "CATTabulatedCylinder::GetEnd"); }

CATSurface* CATOffsetSurface::GetReferenceSurface() const {
  return dynamic_cast<CATSurface*>(link_at(this, 0, "CATOffsetSurface::GetReferenceSurface"));
}
double CATOffsetSurface::GetOffset() const { return value_at(this, 4, 0, "CATOffsetSurface::GetOffset"); }

// ---------------------------------------------------------------- layer hook

int caa_geometry_validate(const Store& store, const Store_object& o) { return geo_valid(store, o) ? 0 : -1; }
