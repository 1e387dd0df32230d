// The reading side of the part's shape features (caa_feature_reading.h).
#include "platform/caa/features/caa_feature_reading.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_holes.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/store/store_properties.h"

namespace {

// Reads the arguments of sketches, 2D elements, sweeps, fillets, patterns and holes from the store
// rows that name the feature as their first link, and computes contours, edges, axes and planes
// from result bodies. Each call first passes reading_doc, then finds its row and picks values by
// fixed places. The few setters go through change_operation, which replaces the row and marks the
// feature for update. caa_feature_reading_answers decides which interfaces a feature has, and
// caa_feature_reading_make_handle builds them; many readers rely on that decision for the layout
// of their row.
enum { op_links = 0, op_kind, op_ints, op_reals };

// An object of another type under the tag gives null just as a missing one does.
const Store_object* feature_object(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  return o && o->type == caa_feature ? o : nullptr;
}

// The row of a type that names the feature first, or null.
const Store_object* row_naming(const Store& store, int type, int feature) {
  // A feature is also used by rows that name it in a later place, such as a mirror's element, so
  // the first link has to be compared. The first match wins.
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == type && !o->properties[0].ints.empty() && o->properties[0].ints[0] == feature) return o;
  }
  return nullptr;
}

// The operation row of the feature when it is of that kind, or null.
const Store_object* operation_of(const Store& store, int feature, const char* kind) {
  // The kind is compared on the one operation row that row_naming finds, so a feature with a row
  // of another kind gives null.
  const Store_object* o = row_naming(store, caa_operation, feature);
  return o && o->properties[op_kind].text == kind ? o : nullptr;
}

// An empty string stands for no such feature; caa_feature_reading_answers tests for it.
std::string type_of(const Store& store, int tag) {
  const Store_object* f = feature_object(store, tag);
  return f ? f->properties[fe_type].text : std::string();
}

CATISpecObject_var spec_of(const Caa_ref& like, int tag) {
  // A link of 0 or less stands for no element and becomes a null handle.
  if (tag <= 0) return CATISpecObject_var();
  Caa_ref r = like;
  r.kind = caa_kind_feature;
  r.tag = tag;
  // The cell is reset because a number of 0 or more would make the new handle read as a prism's
  // limit; the rest of `like` keeps the session and document.
  r.cell = -1;
  r.extra = nullptr;
  return CATISpecObject_var::adopt(static_cast<CATISpecObject*>(caa_make_handle(r, "CATISpecObject")));
}

// The document of a live handle with the routine's fault passed, or null
// with rc the failure.
const Caa_doc* reading_doc(const CATBaseUnknown* h, const char* routine, HRESULT& rc) {
  // Callers test the returned pointer and use rc only when it is null.
  Caa_doc* doc = nullptr;
  rc = caa_open_call(h, routine, doc);
  return doc;
}

// The operation row's link at a place (0: the feature itself), as a spec
// object; null when missing.
CATISpecObject_var linked(const CATBaseUnknown* h, const char* routine, const char* kind, std::size_t place) {
  HRESULT rc = S_OK;
  const Caa_doc* doc = reading_doc(h, routine, rc);
  if (!doc) return CATISpecObject_var();
  const Store_object* o = operation_of(doc->store, h->ref().tag, kind);
  // With links {10, 11, 12} on feature 10, place 2 gives 12 and place 3 gives null, so an optional
  // last link may simply be left out of the row.
  if (!o || o->properties[op_links].ints.size() <= place) return CATISpecObject_var();
  return spec_of(h->ref(), o->properties[op_links].ints[place]);
}

// The operation row's integers or reals, or the failure.
HRESULT numbers(const CATBaseUnknown* h, const char* routine, const char* kind, std::vector<int>* ints,
                std::vector<double>* reals) {
  HRESULT rc = S_OK;
  const Caa_doc* doc = reading_doc(h, routine, rc);
  if (!doc) return rc;
  const Store_object* o = operation_of(doc->store, h->ref().tag, kind);
  if (!o) return caa_fail(E_FAIL, routine, std::string("no ") + kind + " arguments");
  // Either output may be null when the caller has no use for it. The values are copied out, so the
  // caller holds nothing that points into the store.
  if (ints) *ints = o->properties[op_ints].ints;
  if (reals) *reals = o->properties[op_reals].reals;
  return S_OK;
}

using Ints = std::vector<int>;
using Reals = std::vector<double>;

// Calls `read` with the operation row's integers and reals: the failure,
// or S_OK.
template <class Read>
HRESULT read_numbers(const CATBaseUnknown* h, const char* routine, const char* kind, Read read) {
  std::vector<int> ints;
  std::vector<double> reals;
  const HRESULT rc = numbers(h, routine, kind, &ints, &reals);
  // On failure `read` does not run, and the caller's outputs keep the values they had.
  if (SUCCEEDED(rc)) read(ints, reals);
  return rc;
}

// The result body of a feature (null when it has none).
std::unique_ptr<CATBody> result_of(const Caa_ref& feature) {
  // The body is asked of a temporary handle on the same feature; the unique_ptr then deletes it
  // when the reader is done.
  CATVar<CATIGeometricalElement> element = CATVar<CATIGeometricalElement>::adopt(
      static_cast<CATIGeometricalElement*>(caa_make_handle(feature, "CATIGeometricalElement")));
  return std::unique_ptr<CATBody>(element ? element->GetBodyResult() : nullptr);
}

// The contours of a sketch's result: each planar face's loops, else each
// wire.
std::vector<CATDomain> contours_of(const Caa_ref& sketch) {
  // Faces take precedence: as soon as the result has one face, its wires are not looked at, even
  // when no loop could be read.
  std::vector<CATDomain> out;
  const std::unique_ptr<CATBody> body = result_of(sketch);
  if (!body) return out;
  std::vector<CATCell> faces;
  // The second argument is the dimension of the cells: 2 for faces, 1 for edges.
  body->GetAllCells(faces, 2);
  if (!faces.empty()) {
    for (const CATCell& face : faces) {
      std::vector<CATDomain> loops;
      // A face that gives no loops is passed over without failing the whole reading.
      if (SUCCEEDED(CATFaceTopo(face).GetLoops(loops)))
        for (const CATDomain& loop : loops) out.push_back(loop);
    }
    return out;
  }
  std::vector<CATDomain> domains;
  if (SUCCEEDED(CATGetBodyDomains(*body, domains)))
    for (const CATDomain& d : domains)
      if (d.kind() == CATDomain::wire) out.push_back(d);
  return out;
}

const Store_object* element2d(const CATBaseUnknown* h, const char* routine, HRESULT& rc) {
  const Caa_doc* doc = reading_doc(h, routine, rc);
  if (!doc) return nullptr;
  // In this row property 0 holds the links, property 1 the kind as text and property 2 the reals,
  // whose layout depends on the kind.
  const Store_object* o = row_naming(doc->store, caa_element2d, h->ref().tag);
  if (!o) rc = caa_fail(E_FAIL, routine, "not a 2D element");
  return o;
}

// The test goes by the feature's type and not by its result, so a true answer does not promise
// that a body exists.
bool is_geometry(const Caa_ref& ref) {
  CATISpecObject_var spec = spec_of(ref, ref.tag);
  return spec && spec->IsSubTypeOf(CATUnicodeString("GeometricalElement")) == 1;
}

}  // namespace

// ---------------------------------------------------------------- profiles

int CATIPrtProfile::GetElementCount() {
  HRESULT rc = S_OK;
  const Caa_doc* doc = reading_doc(this, "CATIPrtProfile::GetElementCount", rc);
  if (!doc) return 0;
  int count = 0;
  // An element's row names the element first and its sketch second, so row_naming cannot find it
  // from the sketch; the second link is compared here instead.
  for (int user : store_users(doc->store, ref().tag)) {
    const Store_object* o = store_find(doc->store, user);
    if (o && o->type == caa_element2d && o->properties[0].ints.size() == 2 && o->properties[0].ints[1] == ref().tag)
      ++count;
  }
  return count;
}

// The contours are computed anew at each call. A result of 0 stands both for a sketch without
// contours and for a handle that failed its check.
int CATIPrtProfile::GetContourCount() {
  HRESULT rc = S_OK;
  if (!reading_doc(this, "CATIPrtProfile::GetContourCount", rc)) return 0;
  return static_cast<int>(contours_of(ref()).size());
}

// The index counts from 1, so 2 reads all[1]. On failure the caller's contour is left as it was.
HRESULT CATIPrtProfile::GetContour(int index, CATDomain& contour) {
  static const char* const routine = "CATIPrtProfile::GetContour";
  HRESULT rc = S_OK;
  if (!reading_doc(this, routine, rc)) return rc;
  const std::vector<CATDomain> all = contours_of(ref());
  if (index < 1 || index > static_cast<int>(all.size())) return caa_fail(E_INVALIDARG, routine, "no such contour");
  contour = all[index - 1];
  return S_OK;
}

// The support is the second link of the inputs row, after the sketch itself. Any other number of
// links gives a null handle.
CATISpecObject_var CATIPrtProfile::GetSupport() {
  HRESULT rc = S_OK;
  const Caa_doc* doc = reading_doc(this, "CATIPrtProfile::GetSupport", rc);
  const Store_object* o = doc ? row_naming(doc->store, caa_inputs, ref().tag) : nullptr;
  return o && o->properties[0].ints.size() == 2 ? spec_of(ref(), o->properties[0].ints[1]) : CATISpecObject_var();
}

// The plane is taken from the sketch's absolute position, through a second handle on the same
// reference.
HRESULT CATIPrtProfile::GetPlane(CATMathPlane& plane) {
  HRESULT rc = S_OK;
  if (!reading_doc(this, "CATIPrtProfile::GetPlane", rc)) return rc;
  CATVar<CATISketch> sketch =
      CATVar<CATISketch>::adopt(static_cast<CATISketch*>(caa_make_handle(ref(), "CATISketch")));
  double o[3], h[3], v[3];
  // A missing handle leaves rc at success, so E_FAIL has to be put in its place.
  if (!sketch || FAILED(rc = sketch->GetAbsolutePosition(o, h, v))) return FAILED(rc) ? rc : E_FAIL;
  plane = CATMathPlane(CATMathPoint(o), CATMathVector(h[0], h[1], h[2]), CATMathVector(v[0], v[1], v[2]));
  return S_OK;
}

// ---------------------------------------------------------------- 2D elements

HRESULT CATI2DCurve::GetStartPoint(double point[2]) {
  HRESULT rc = S_OK;
  const Store_object* o = element2d(this, "CATI2DCurve::GetStartPoint", rc);
  if (!o) return rc;
  const auto& x = o->properties[2].reals;
  const std::string& kind = o->properties[1].text;
  // A line stores two points and an axis a point and a direction; both begin with the start point.
  if (kind == "line" || kind == "axis") {
    point[0] = x[0], point[1] = x[1];
  } else if (kind == "spline") {
    // The first real of a spline is its degree, so the poles begin at x[1]. The first pole is
    // taken as the start point.
    point[0] = x[1], point[1] = x[2];
  } else if (kind == "circle") {
    // A circle stores centre, radius, start and end angle in radians: centre (10, 0), radius 5 and
    // start 0 give (15, 0).
    point[0] = x[0] + x[2] * std::cos(x[3]), point[1] = x[1] + x[2] * std::sin(x[3]);
  } else {
    // Other kinds are read as an ellipse: centre, direction (x[2], x[3]), half-lengths x[4] along
    // it and x[5] across it, then the start and end parameters. Centre (0, 0), direction (0, 1),
    // half-lengths 4 and 2 and a start of a quarter turn give (-2, 0).
    const double c = std::cos(x[6]), s = std::sin(x[6]);
    point[0] = x[0] + x[4] * c * x[2] - x[5] * s * x[3];
    point[1] = x[1] + x[4] * c * x[3] + x[5] * s * x[2];
  }
  return S_OK;
}

// The layouts are those of GetStartPoint, but line and axis part ways here: the one stores its
// end, the other a direction.
HRESULT CATI2DCurve::GetEndPoint(double point[2]) {
  HRESULT rc = S_OK;
  const Store_object* o = element2d(this, "CATI2DCurve::GetEndPoint", rc);
  if (!o) return rc;
  const auto& x = o->properties[2].reals;
  const std::string& kind = o->properties[1].text;
  if (kind == "line") {
    point[0] = x[2], point[1] = x[3];
  } else if (kind == "axis") {
    // An axis ends at its origin plus its direction: (1, 2) with (0, 1) gives (1, 3).
    point[0] = x[0] + x[2], point[1] = x[1] + x[3];
  } else if (kind == "spline") {
    // The last pole is counted from the end, since the number of poles varies.
    point[0] = x[x.size() - 2], point[1] = x[x.size() - 1];
  } else if (kind == "circle") {
    point[0] = x[0] + x[2] * std::cos(x[4]), point[1] = x[1] + x[2] * std::sin(x[4]);
  } else {
    // This is the start point's formula with the end parameter x[7] in place of x[6].
    const double c = std::cos(x[7]), s = std::sin(x[7]);
    point[0] = x[0] + x[4] * c * x[2] - x[5] * s * x[3];
    point[1] = x[1] + x[4] * c * x[3] + x[5] * s * x[2];
  }
  return S_OK;
}

// The direction is not scaled to length 1: a line from (1, 1) to (4, 5) gives (3, 4), and an axis
// gives its direction as stored.
HRESULT CATI2DLine::GetLineData(double origin[2], double direction[2]) {
  HRESULT rc = S_OK;
  const Store_object* o = element2d(this, "CATI2DLine::GetLineData", rc);
  if (!o) return rc;
  const auto& x = o->properties[2].reals;
  origin[0] = x[0], origin[1] = x[1];
  if (o->properties[1].text == "line") direction[0] = x[2] - x[0], direction[1] = x[3] - x[1];
  else direction[0] = x[2], direction[1] = x[3];
  return S_OK;
}

// The kind is not tested here: the places fit because caa_feature_reading_answers offers this
// interface on circle rows only. The angles stay in radians, as GetStartPoint uses them.
HRESULT CATI2DCircle::GetCircleData(double centre[2], double& radius, double& start, double& end) {
  HRESULT rc = S_OK;
  const Store_object* o = element2d(this, "CATI2DCircle::GetCircleData", rc);
  if (!o) return rc;
  const auto& x = o->properties[2].reals;
  centre[0] = x[0], centre[1] = x[1];
  radius = x[2], start = x[3], end = x[4];
  return S_OK;
}

// The degree shares the list of reals with the poles, hence the cast.
HRESULT CATI2DSplineCurve::GetDegree(int& degree) {
  HRESULT rc = S_OK;
  const Store_object* o = element2d(this, "CATI2DSplineCurve::GetDegree", rc);
  if (!o) return rc;
  degree = static_cast<int>(o->properties[2].reals[0]);
  return S_OK;
}

HRESULT CATI2DSplineCurve::GetClosure(int& closed) {
  HRESULT rc = S_OK;
  const Store_object* o = element2d(this, "CATI2DSplineCurve::GetClosure", rc);
  if (!o) return rc;
  const auto& x = o->properties[2].reals;
  // The curve counts as closed when its first and last pole lie no further than 1e-6 apart; only
  // positions are compared, not tangents.
  closed = std::hypot(x[1] - x[x.size() - 2], x[2] - x[x.size() - 1]) <= 1e-6 ? 1 : 0;
  return S_OK;
}

HRESULT CATI2DSplineCurve::GetPoles(std::vector<double>& poles) {
  HRESULT rc = S_OK;
  const Store_object* o = element2d(this, "CATI2DSplineCurve::GetPoles", rc);
  if (!o) return rc;
  // The degree is dropped and the poles stay flat pairs: {3, 0, 0, 1, 2} gives {0, 0, 1, 2}.
  poles.assign(o->properties[2].reals.begin() + 1, o->properties[2].reals.end());
  return S_OK;
}

// ---------------------------------------------------------------- sweeps

CATISpecObject_var CATIRevol::GetSketch() {
  HRESULT rc = S_OK;
  const Caa_doc* doc = reading_doc(this, "CATIRevol::GetSketch", rc);
  const Store_object* o = doc ? row_naming(doc->store, caa_revolution, ref().tag) : nullptr;
  // The revolution row names the feature first and its sketch second.
  return o ? spec_of(ref(), o->properties[0].ints[1]) : CATISpecObject_var();
}

// The axis is kept in the inputs row and not in the revolution row, so a revolution can have its
// sketch and angles and still give a null axis here.
CATISpecObject_var CATIRevol::GetRevolutionAxis() {
  HRESULT rc = S_OK;
  const Caa_doc* doc = reading_doc(this, "CATIRevol::GetRevolutionAxis", rc);
  const Store_object* o = doc ? row_naming(doc->store, caa_inputs, ref().tag) : nullptr;
  return o && o->properties[0].ints.size() == 2 ? spec_of(ref(), o->properties[0].ints[1]) : CATISpecObject_var();
}

// Both angles are handed out as stored, with no change of unit. They are set together or not at
// all.
HRESULT CATIRevol::GetAngles(double& first, double& second) {
  static const char* const routine = "CATIRevol::GetAngles";
  HRESULT rc = S_OK;
  const Caa_doc* doc = reading_doc(this, routine, rc);
  if (!doc) return rc;
  const Store_object* o = row_naming(doc->store, caa_revolution, ref().tag);
  if (!o) return caa_fail(E_FAIL, routine, "no angles");
  first = o->properties[1].reals[0];
  second = o->properties[1].reals[1];
  return S_OK;
}

namespace {
// Ribs and slots share the interfaces but have operation rows of different kinds. Whatever is not
// a "Slot", even a handle whose document is not found, is taken as a rib; the reader called next
// checks the handle itself.
const char* sweep_kind(const CATBaseUnknown* h) {
  const Caa_doc* doc = caa_find_document(h->ref());
  return doc && type_of(doc->store, h->ref().tag) == "Slot" ? "slot" : "rib";
}
}  // namespace

// Place 1 of the row is the swept sketch and place 2 the centre curve.
CATISpecObject_var CATISweep::GetSketch() { return linked(this, "CATISweep::GetSketch", sweep_kind(this), 1); }
CATISpecObject_var CATISweep::GetCenterCurve() {
  return linked(this, "CATISweep::GetCenterCurve", sweep_kind(this), 2);
}

HRESULT CATIPrtCenterCurve::GetEdges(std::vector<CATEdge>& edges) {
  static const char* const routine = "CATIPrtCenterCurve::GetEdges";
  // Clearing first means that a failed call leaves an empty list and not the edges of an earlier
  // one.
  edges.clear();
  // This is the same link that CATISweep::GetCenterCurve gives.
  CATISpecObject_var guide = linked(this, routine, sweep_kind(this), 2);
  if (!guide) return caa_fail(E_FAIL, routine, "no guide");
  const std::unique_ptr<CATBody> body = result_of(guide->ref());
  if (!body) return caa_fail(E_FAIL, routine, "the guide has no result");
  std::vector<CATCell> cells;
  body->GetAllCells(cells, 1);
  // The edges keep the order in which the body lists its cells; they are not sorted along the
  // curve.
  for (const CATCell& c : cells) edges.emplace_back(c);
  return S_OK;
}

// ---------------------------------------------------------------- fillets and cells

int CATIEdgeFillet::GetRadiusType() {
  std::vector<double> r;
  // The first real is the constant radius and further ones are the variable radii: {5} gives 0 and
  // {5, 2, 8} gives 1. A failed read gives 0 as well.
  return SUCCEEDED(numbers(this, "CATIEdgeFillet::GetRadiusType", "fillet", nullptr, &r)) && r.size() > 1 ? 1 : 0;
}

HRESULT CATIEdgeFillet::GetRadii(std::vector<double>& radii, int& law) {
  std::vector<double> r;
  const HRESULT rc = numbers(this, "CATIEdgeFillet::GetRadii", "fillet", nullptr, &r);
  if (FAILED(rc)) return rc;
  // Only the variable radii are given: {5, 2, 8} yields 2 and 8, and {5} yields none. The test for
  // an empty list keeps begin() + 1 from passing the end.
  radii.assign(r.begin() + (r.empty() ? 0 : 1), r.end());
  // The law is not stored in the row; this value is given for every fillet.
  law = 1;
  return S_OK;
}

// This is the constant radius, which stays in the row also when variable radii follow it.
HRESULT CATIEdgeFillet::GetRadius(double& radius) {
  return read_numbers(this, "CATIEdgeFillet::GetRadius", "fillet",
                      [&](const Ints&, const Reals& r) { radius = r.at(0); });
}

HRESULT CATIEdgeFillet::GetPropagation(int& propagation) {
  return read_numbers(this, "CATIEdgeFillet::GetPropagation", "fillet",
                      [&](const Ints& i, const Reals&) { propagation = i.at(0); });
}

// The filleted objects are appended to the caller's list, which is not cleared first.
HRESULT CATIEdgeFillet::GetObjects(CATListValCATBaseUnknown_var& objects) {
  static const char* const routine = "CATIEdgeFillet::GetObjects";
  HRESULT rc = S_OK;
  const Caa_doc* doc = reading_doc(this, routine, rc);
  if (!doc) return rc;
  const Store_object* o = operation_of(doc->store, ref().tag, "fillet");
  if (!o) return caa_fail(E_FAIL, routine, "no fillet arguments");
  const auto& l = o->properties[op_links].ints;
  // Place 0 is the fillet itself, so the objects begin at 1.
  for (std::size_t k = 1; k < l.size(); ++k) objects.Append(CATBaseUnknown_var(spec_of(ref(), l[k])));
  return S_OK;
}

// The holder is the feature whose result contains the cell; GetCell follows the same link.
CATISpecObject_var CATIMfBRep::GetHolder() { return linked(this, "CATIMfBRep::GetHolder", "brep", 1); }

// The row's integers are the cell's persistent tag and its dimension: {42, 1} looks among the
// edges of the holder's result for the one tagged 42.
HRESULT CATIMfBRep::GetCell(CATCell& cell) {
  static const char* const routine = "CATIMfBRep::GetCell";
  std::vector<int> i;
  if (const HRESULT rc = numbers(this, routine, "brep", &i, nullptr); FAILED(rc)) return rc;
  CATISpecObject_var holder = linked(this, routine, "brep", 1);
  // A missing holder and a holder without a result both end in the one failure below.
  const std::unique_ptr<CATBody> body = holder ? result_of(holder->ref()) : nullptr;
  if (!body) return caa_fail(E_FAIL, routine, "the holder has no result");
  std::vector<CATCell> cells;
  body->GetAllCells(cells, i[1]);
  // The cell is found by its tag and not by its position in the list.
  for (const CATCell& c : cells)
    if (c.GetPersistentTag() == static_cast<unsigned>(i[0])) {
      cell = c;
      return S_OK;
    }
  return caa_fail(E_FAIL, routine, "the holder's result has no cell " + std::to_string(i[0]));
}

// The search is left to CATIMfBRep::GetCell on the same reference. The list ends up with one edge
// on success and empty on failure.
HRESULT CATIMfRedge::GetEdges(std::vector<CATEdge>& edges) {
  edges.clear();
  CATVar<CATIMfBRep> brep =
      CATVar<CATIMfBRep>::adopt(static_cast<CATIMfBRep*>(caa_make_handle(ref(), "CATIMfBRep")));
  CATCell cell;
  const HRESULT rc = brep ? brep->GetCell(cell) : E_FAIL;
  if (SUCCEEDED(rc)) edges.emplace_back(cell);
  return rc;
}

// ---------------------------------------------------------------- lines and planes

HRESULT CATIPrtAxis1::GetAxis(CATMathPoint& origin, CATMathVector& direction) {
  static const char* const routine = "CATIPrtAxis1::GetAxis";
  HRESULT rc = S_OK;
  if (!reading_doc(this, routine, rc)) return rc;
  const std::unique_ptr<CATBody> body = result_of(ref());
  std::vector<CATCell> edges;
  // Without a body the list stays empty, so the next test covers a missing result and a result
  // without edges alike.
  if (body) body->GetAllCells(edges, 1);
  if (edges.empty()) return caa_fail(E_FAIL, routine, "no edge in the result");
  const CATEdge edge(edges[0]);
  CATCell v0, v1;
  CATMathPoint a, b;
  // The terms run from left to right, so the points are read only once the vertices are known. The
  // cast then turns away curves that are not lines, for which the two ends would give a chord.
  if (FAILED(edge.GetVertices(v0, v1)) || FAILED(v0.GetPoint(a)) || FAILED(v1.GetPoint(b)) ||
      dynamic_cast<CATLine*>(edge.GetCurve()) == nullptr)
    return caa_fail(E_FAIL, routine, "the first edge is not straight");
  const double d[3] = {b.GetX() - a.GetX(), b.GetY() - a.GetY(), b.GetZ() - a.GetZ()};
  const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // This keeps the division below from dividing by zero.
  if (l <= 0) return caa_fail(E_FAIL, routine, "an edge of no length");
  // The axis starts at the first vertex and points to the second: (1, 0, 0) and (1, 0, 4) give the
  // direction (0, 0, 1).
  origin = a;
  direction = CATMathVector(d[0] / l, d[1] / l, d[2] / l);
  return S_OK;
}

HRESULT CATIPrtPlane1::GetPlane(CATMathPlane& plane) {
  static const char* const routine = "CATIPrtPlane1::GetPlane";
  HRESULT rc = S_OK;
  const Caa_doc* doc = reading_doc(this, routine, rc);
  if (!doc) return rc;
  const Store_object* f = feature_object(doc->store, ref().tag);
  // A reference plane is recognised by its name, and its result is not asked for. A renamed one
  // therefore fails here.
  if (f && f->properties[fe_type].text == "RefPlane") {
    const std::string& name = f->properties[fe_name].text;
    const CATMathPoint o(0, 0, 0);
    const CATMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // The order of the two axes sets the normal: x and y give z, y and z give x, z and x give y.
    // Swapping a pair would turn the plane over.
    if (name == "xy plane") plane = CATMathPlane(o, x, y);
    else if (name == "yz plane") plane = CATMathPlane(o, y, z);
    else if (name == "zx plane") plane = CATMathPlane(o, z, x);
    else return caa_fail(E_FAIL, routine, "an unknown reference plane");
    return S_OK;
  }
  const std::unique_ptr<CATBody> body = result_of(ref());
  std::vector<CATCell> faces;
  // Other planes are read from the first face of the result; further faces are ignored.
  if (body) body->GetAllCells(faces, 2);
  if (faces.empty() || FAILED(faces[0].GetPlane(plane))) return caa_fail(E_FAIL, routine, "no planar first face");
  return S_OK;
}

// ---------------------------------------------------------------- patterns, mirrors, splits

CATISpecObject_var CATICircPatt::GetPatternedFeature() {
  return linked(this, "CATICircPatt::GetPatternedFeature", "circpattern", 1);
}
// The links of a circular pattern are, after the pattern itself, the patterned feature, the axis
// and the point.
CATISpecObject_var CATICircPatt::GetAxis() { return linked(this, "CATICircPatt::GetAxis", "circpattern", 2); }
CATISpecObject_var CATICircPatt::GetPoint() { return linked(this, "CATICircPatt::GetPoint", "circpattern", 3); }

// The integers are the flag, the radial count and the angular count: {1, 2, 6} gives 2 and 6 here,
// and 1 from GetFlag.
HRESULT CATICircPatt::GetCounts(int& radial, int& angular) {
  return read_numbers(this, "CATICircPatt::GetCounts", "circpattern",
                      [&](const Ints& i, const Reals&) { radial = i.at(1), angular = i.at(2); });
}

// Radial comes first in the reals as well, but at place 0, as no flag precedes it there.
HRESULT CATICircPatt::GetSpacings(double& radial, double& angular) {
  return read_numbers(this, "CATICircPatt::GetSpacings", "circpattern",
                      [&](const Ints&, const Reals& r) { radial = r.at(0), angular = r.at(1); });
}

HRESULT CATICircPatt::GetFlag(int& flag) {
  return read_numbers(this, "CATICircPatt::GetFlag", "circpattern",
                      [&](const Ints& i, const Reals&) { flag = i.at(0); });
}

CATISpecObject_var CATIRectPatt::GetPatternedFeature() {
  return linked(this, "CATIRectPatt::GetPatternedFeature", "rectpattern", 1);
}
CATISpecObject_var CATIRectPatt::GetDirection(int which) {
  // A null handle alone would look like a direction that is not set, so the wrong number is raised
  // as a failure too.
  if (which != 1 && which != 2) {
    caa_fail(E_INVALIDARG, "CATIRectPatt::GetDirection", "no such direction");
    return CATISpecObject_var();
  }
  // Place 1 is taken by the patterned feature: direction 1 is at place 2 and direction 2 at place
  // 3.
  return linked(this, "CATIRectPatt::GetDirection", "rectpattern", 1 + which);
}

// The integers hold both flags and then both counts: {1, 0, 3, 4} gives the flags 1 and 0, and
// GetCounts gives 3 and 4.
HRESULT CATIRectPatt::GetDirectionFlags(int& first, int& second) {
  return read_numbers(this, "CATIRectPatt::GetDirectionFlags", "rectpattern",
                      [&](const Ints& i, const Reals&) { first = i.at(0), second = i.at(1); });
}

HRESULT CATIRectPatt::GetCounts(int& first, int& second) {
  return read_numbers(this, "CATIRectPatt::GetCounts", "rectpattern",
                      [&](const Ints& i, const Reals&) { first = i.at(2), second = i.at(3); });
}

HRESULT CATIRectPatt::GetSpacings(double& first, double& second) {
  return read_numbers(this, "CATIRectPatt::GetSpacings", "rectpattern",
                      [&](const Ints&, const Reals& r) { first = r.at(0), second = r.at(1); });
}

// The mirror's own feature is at place 0, so the element it mirrors about is at place 1; a split
// keeps its splitting element in the same way.
CATISpecObject_var CATIMirror::GetMirroringElement() {
  return linked(this, "CATIMirror::GetMirroringElement", "mirror", 1);
}

CATISpecObject_var CATISuSplit::GetSplittingElement() {
  return linked(this, "CATISuSplit::GetSplittingElement", "split", 1);
}

// The side is handed out as the stored integer, without a check of its range.
HRESULT CATISuSplit::GetSide(int& side) {
  return read_numbers(this, "CATISuSplit::GetSide", "split", [&](const Ints& i, const Reals&) { side = i.at(0); });
}

// ---------------------------------------------------------------- holes

namespace {

// Places in the integers of a hole's operation row.
enum { hole_type = 0, hole_anchor, hole_bottom, hole_threaded };
// Places in the reals of the same row. Origin, direction, kind and thread take three places each,
// which is why the numbers jump: depth is 7, angle 8, kind 9 to 11 and thread 12 to 14.
enum { hole_origin = 0, hole_direction = 3, hole_diameter = 6, hole_depth, hole_angle, hole_kind, hole_thread = 12 };


// Changes the feature's operation row of the kind through `change`
// (false: E_INVALIDARG) and leaves the feature to be updated.
template <class Change>
HRESULT change_operation(const CATBaseUnknown* h, const char* routine, const char* kind, Change change) {
  HRESULT rc = S_OK;
  if (!reading_doc(h, routine, rc)) return rc;
  // reading_doc gives a const document, so it is looked up again for writing once the handle has
  // passed.
  Caa_doc* doc = caa_find_document(h->ref());
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  const Store_object* o = operation_of(doc->store, h->ref().tag, kind);
  if (!o) return caa_fail(E_FAIL, routine, std::string("no ") + kind + " arguments");
  // The change is made on a copy: when it is refused halfway, the stored row is still whole.
  Store_object changed = *o;
  if (!change(changed.properties[op_ints].ints, changed.properties[op_reals].reals))
    return caa_fail(E_INVALIDARG, routine, "a value out of range");
  // The row found above comes without its tag, which store_replace needs, so the users are
  // searched for the one that is this very object.
  for (int user : store_users(doc->store, h->ref().tag))
    if (store_find(doc->store, user) == o) {
      store_replace(doc->store, user, std::move(changed));
      // The search must end here: the copy has been moved away and the store has just changed
      // under the list being walked.
      break;
    }
  Store_object f = *store_find(doc->store, h->ref().tag);
  // The second flag at 0 marks the feature as not up to date. It is cleared only after the row was
  // replaced, so a refused change leaves the feature as it was.
  f.properties[fe_flags].ints[1] = 0;
  store_replace(doc->store, h->ref().tag, std::move(f));
  return S_OK;
}

template <class Change>
HRESULT change_hole(const CATBaseUnknown* h, const char* routine, Change change) {
  return change_operation(h, routine, "hole", change);
}

// Not-a-number has to be caught on its own, because a test such as v < 0 is false for it and would
// let it through.
bool finite_all(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

HRESULT CATIEdgeFillet::SetVariableRadii(const Reals& radii) {
  return change_operation(this, "CATIEdgeFillet::SetVariableRadii", "fillet",
                          [&](std::vector<int>&, std::vector<double>& r) {
                            // One variable radius is refused, while none at all is accepted and
                            // takes the fillet back to its constant radius.
                            if (radii.size() == 1) return false;
                            for (double v : radii)
                              if (!std::isfinite(v) || v <= 0) return false;
                            // The constant radius at place 0 stays and the old variable ones go:
                            // {5, 2, 8} with new radii 3 and 4 becomes {5, 3, 4}.
                            r.resize(1);
                            r.insert(r.end(), radii.begin(), radii.end());
                            return true;
                          });
}

// The hole readers index the row directly, so they count on a hole row with all the places listed
// above.
HRESULT CATINewHole::GetHoleType(int& type) {
  return read_numbers(this, "CATINewHole::GetHoleType", "hole",
                      [&](const Ints& i, const Reals&) { type = i[hole_type]; });
}

HRESULT CATINewHole::GetAnchorType(int& anchor) {
  return read_numbers(this, "CATINewHole::GetAnchorType", "hole",
                      [&](const Ints& i, const Reals&) { anchor = i[hole_anchor]; });
}

HRESULT CATINewHole::GetBottomType(int& bottom) {
  return read_numbers(this, "CATINewHole::GetBottomType", "hole",
                      [&](const Ints& i, const Reals&) { bottom = i[hole_bottom]; });
}

HRESULT CATINewHole::GetDiameter(double& diameter) {
  return read_numbers(this, "CATINewHole::GetDiameter", "hole",
                      [&](const Ints&, const Reals& r) { diameter = r[hole_diameter]; });
}

// The point is built from three neighbouring reals, places 0 to 2.
HRESULT CATINewHole::GetOrigin(CATMathPoint& origin) {
  return read_numbers(this, "CATINewHole::GetOrigin", "hole",
                      [&](const Ints&, const Reals& r) {
                        origin = CATMathPoint(r[hole_origin], r[hole_origin + 1], r[hole_origin + 2]);
                      });
}

// The direction is given as stored, from places 3 to 5, and is not scaled here.
HRESULT CATINewHole::GetDirection(CATMathVector& direction) {
  return read_numbers(this, "CATINewHole::GetDirection", "hole",
                      [&](const Ints&, const Reals& r) {
                        direction = CATMathVector(r[hole_direction], r[hole_direction + 1], r[hole_direction + 2]);
                      });
}

// The three thread values are given also when threaded is 0, so the caller has to look at threaded
// first.
HRESULT CATINewHole::GetThread(int& threaded, double& depth, double& diameter, double& pitch) {
  return read_numbers(this, "CATINewHole::GetThread", "hole",
                      [&](const Ints& i, const Reals& r) {
                        threaded = i[hole_threaded], depth = r[hole_thread];
                        diameter = r[hole_thread + 1], pitch = r[hole_thread + 2];
                      });
}

CATISpecObject_var CATINewHole::GetBottomLimit() {
  HRESULT rc = S_OK;
  if (!reading_doc(this, "CATINewHole::GetBottomLimit", rc)) return CATISpecObject_var();
  // The hole serves as its own limit: spec_of sets the cell to -1, and limit_values reads such a
  // handle as a hole's depth.
  return spec_of(ref(), ref().tag);
}

HRESULT CATINewHole::SetAnchorType(int anchor) {
  return change_hole(this, "CATINewHole::SetAnchorType", [&](std::vector<int>& i, std::vector<double>&) {
    if (anchor != 0 && anchor != 1) return false;
    i[hole_anchor] = anchor;
    return true;
  });
}

HRESULT CATINewHole::SetBottom(int bottom, double angle) {
  return change_hole(this, "CATINewHole::SetBottom", [&](std::vector<int>& i, std::vector<double>& r) {
    // The angle must be finite for both bottoms, but its range counts only for bottom 1: 120
    // passes there, and 0 or 180 is refused.
    if (!std::isfinite(angle) || (bottom != 0 && bottom != 1) || (bottom == 1 && !(angle > 0 && angle < 180)))
      return false;
    i[hole_bottom] = bottom;
    // Bottom 0 stores 0 whatever angle was given, so GetBottomAngle does not return a leftover
    // value.
    r[hole_angle] = bottom == 1 ? angle : 0;
    return true;
  });
}

HRESULT CATINewHole::SetKindValues(double first, double second, double third) {
  return change_hole(this, "CATINewHole::SetKindValues", [&](std::vector<int>& i, std::vector<double>& r) {
    if (!finite_all({first, second, third})) return false;
    const int type = i[hole_type];
    // The same three places mean different things by hole type: for 1, 3 and 4 the first is an
    // angle and must stay below 180, for 2 it is a diameter. So (200, 5, 0) is accepted for type 2
    // and refused for type 3.
    const bool angle_first = type == 1 || type == 3 || type == 4;
    if (type >= 1 && type <= 4 && !(first > 0 && (!angle_first || first < 180))) return false;
    if ((type == 2 || type == 3 || type == 4) && !(second > 0)) return false;
    if (type == 4 && !(third > 0)) return false;
    // All three are stored, including those the type does not use; they need only be finite.
    r[hole_kind] = first, r[hole_kind + 1] = second, r[hole_kind + 2] = third;
    return true;
  });
}

HRESULT CATINewHole::SetThread(int threaded, double depth, double diameter, double pitch) {
  return change_hole(this, "CATINewHole::SetThread", [&](std::vector<int>& i, std::vector<double>& r) {
    // Zero is accepted for each value; only negative and non-finite ones are refused.
    if (!finite_all({depth, diameter, pitch}) || (threaded != 0 && threaded != 1) || depth < 0 || diameter < 0 ||
        pitch < 0)
      return false;
    i[hole_threaded] = threaded;
    r[hole_thread] = depth, r[hole_thread + 1] = diameter, r[hole_thread + 2] = pitch;
    return true;
  });
}

namespace {

// A limit's type and offset: a prism limit's (its handle's cell the
// limit's number), or the hole's (an offset of its depth).
HRESULT limit_values(const CATBaseUnknown* h, const char* routine, int& type, double& offset) {
  // A cell below 0 means that the handle is on a whole feature and not on a prism's limit. A hole
  // has one limit, of type 0, with its depth as the offset.
  if (h->ref().cell < 0)
    return read_numbers(h, routine, "hole", [&](const Ints&, const Reals& r) { type = 0, offset = r[hole_depth]; });
  HRESULT rc = S_OK;
  const Caa_doc* doc = reading_doc(h, routine, rc);
  if (!doc) return rc;
  const Store_object* o = row_naming(doc->store, caa_prism, h->ref().tag);
  const int limit = h->ref().cell;
  if (!o || (limit != 1 && limit != 2)) return caa_fail(E_FAIL, routine, "no prism limit");
  // The limits count from 1 and the types from 0: limit 2 reads its type from ints[1].
  type = o->properties[1].ints[static_cast<std::size_t>(limit - 1)];
  // The two offsets follow three other reals: limit 1 is at place 3 and limit 2 at place 4.
  offset = o->properties[2].reals[static_cast<std::size_t>(2 + limit)];
  return S_OK;
}

}  // namespace

// The offset is read along with the type and dropped.
HRESULT CATIPrtSimpleLimit::GetExtentType(int& type) {
  double offset = 0;
  return limit_values(this, "CATIPrtSimpleLimit::GetExtentType", type, offset);
}

CATISpecObject_var CATIPrtSimpleLimit::GetInit() {
  // The layer's limits reach an offset or the next face: none has an
  // element.
  int type = 0;
  double offset = 0;
  // The call is made for its checks alone, so that a dead handle or an armed fault is still
  // raised; the values are not used.
  limit_values(this, "CATIPrtSimpleLimit::GetInit", type, offset);
  return CATISpecObject_var();
}

HRESULT CATIPrtSimpleLimit::GetLimitType(int& type) {
  int extent = 0;
  double offset = 0;
  const HRESULT rc = limit_values(this, "CATIPrtSimpleLimit::GetLimitType", extent, offset);
  if (FAILED(rc)) return rc;
  static const int kernel_type[] = {0, 2, 3, 1, 1, 4};  // by extent type
  // Extent 1 gives 2, and extents 3 and 4 both give 1, so the extent cannot be told back from the
  // result. An extent outside 0 to 5 gives -1, still with S_OK.
  type = extent >= 0 && extent <= 5 ? kernel_type[extent] : -1;
  return S_OK;
}

// For a hole the value is its depth, for a prism the offset of the limit that the handle names.
HRESULT CATIPrtLimit::GetValue(double& value) {
  int type = 0;
  return limit_values(this, "CATIPrtLimit::GetValue", type, value);
}

// This is 0 when SetBottom last stored bottom 0.
HRESULT CATIHoleLimit::GetBottomAngle(double& angle) {
  return read_numbers(this, "CATIHoleLimit::GetBottomAngle", "hole",
                      [&](const Ints&, const Reals& r) { angle = r[hole_angle]; });
}

// The readers of the special holes share the kind places and do not test the hole's type;
// caa_feature_reading_answers offers each only on its own type.
HRESULT CATITaperedHole::GetTaperAngle(double& angle) {
  return read_numbers(this, "CATITaperedHole::GetTaperAngle", "hole",
                      [&](const Ints&, const Reals& r) { angle = r[hole_kind]; });
}

// For type 2 the kind places are diameter and depth.
HRESULT CATICounterBoredHole::GetCounterbore(double& diameter, double& depth) {
  return read_numbers(this, "CATICounterBoredHole::GetCounterbore", "hole",
                      [&](const Ints&, const Reals& r) { diameter = r[hole_kind], depth = r[hole_kind + 1]; });
}

// For type 3 the first place is an angle and no longer a diameter; the depth stays second.
HRESULT CATICounterSunkHole::GetCountersink(double& angle, double& depth) {
  return read_numbers(this, "CATICounterSunkHole::GetCountersink", "hole",
                      [&](const Ints&, const Reals& r) { angle = r[hole_kind], depth = r[hole_kind + 1]; });
}

// Type 4 uses all three places, with the diameter between angle and depth: {90, 12, 4} gives angle
// 90, diameter 12 and depth 4.
HRESULT CATICounterDrilledHole::GetCounterdrill(double& angle, double& diameter, double& depth) {
  return read_numbers(this, "CATICounterDrilledHole::GetCounterdrill", "hole",
                      [&](const Ints&, const Reals& r) {
                        angle = r[hole_kind], diameter = r[hole_kind + 1], depth = r[hole_kind + 2];
                      });
}

// ---------------------------------------------------------------- the layer's share

bool caa_feature_reading_answers(const Caa_ref& ref, const std::string& n) {
  // The test goes by the rows in the store and raises no failure, so asking about an interface
  // that a feature lacks leaves no error behind.
  if (ref.kind != caa_kind_feature) return false;
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return false;
  const Store& store = doc->store;
  // A prism's limit: the prism's handle with the limit's number.
  if (ref.cell >= 0)
    return (ref.cell == 1 || ref.cell == 2) && (n == "CATIPrtSimpleLimit" || n == "CATIPrtLimit") &&
           row_naming(store, caa_prism, ref.tag) != nullptr;
  // From here on the handle is on a whole feature, whose object must exist.
  const std::string type = type_of(store, ref.tag);
  if (type.empty()) return false;
  if (n == "CATIPrtProfile") return row_naming(store, caa_sketch, ref.tag) != nullptr;
  if (n == "CATI2DCurve") return row_naming(store, caa_element2d, ref.tag) != nullptr;
  // An axis counts as a line too, which is why GetLineData tells the two layouts apart.
  if (n == "CATI2DLine") {
    const Store_object* o = row_naming(store, caa_element2d, ref.tag);
    return o && (o->properties[1].text == "line" || o->properties[1].text == "axis");
  }
  if (n == "CATI2DCircle" || n == "CATI2DSplineCurve") {
    const Store_object* o = row_naming(store, caa_element2d, ref.tag);
    return o && o->properties[1].text == (n == "CATI2DCircle" ? "circle" : "spline");
  }
  if (n == "CATIRevol") return row_naming(store, caa_revolution, ref.tag) != nullptr;
  // Either kind will do here; sweep_kind picks the right one when the row is read.
  if (n == "CATISweep" || n == "CATIPrtCenterCurve")
    return operation_of(store, ref.tag, "rib") || operation_of(store, ref.tag, "slot");
  if (n == "CATIEdgeFillet") return operation_of(store, ref.tag, "fillet") != nullptr;
  if (n == "CATIMfBRep") return operation_of(store, ref.tag, "brep") != nullptr;
  // The row alone does not tell an edge from another cell, so the feature's type is tested too:
  // GetEdges wraps the cell as an edge.
  if (n == "CATIMfRedge") return operation_of(store, ref.tag, "brep") != nullptr && type == "BRepEdge";
  if (n == "CATICircPatt") return operation_of(store, ref.tag, "circpattern") != nullptr;
  if (n == "CATIRectPatt") return operation_of(store, ref.tag, "rectpattern") != nullptr;
  if (n == "CATIMirror") return operation_of(store, ref.tag, "mirror") != nullptr;
  if (n == "CATISuSplit") return operation_of(store, ref.tag, "split") != nullptr;
  // Any geometrical element answers to both; whether its result has a straight edge or a planar
  // face shows only when it is read.
  if (n == "CATIPrtAxis1" || n == "CATIPrtPlane1") return is_geometry(ref);
  if (n == "CATINewHole" || n == "CATIPrtSimpleLimit" || n == "CATIPrtLimit" || n == "CATIHoleLimit")
    return operation_of(store, ref.tag, "hole");
  if (n == "CATITaperedHole" || n == "CATICounterBoredHole" || n == "CATICounterSunkHole" ||
      n == "CATICounterDrilledHole") {
    const Store_object* o = operation_of(store, ref.tag, "hole");
    // The -1 of a feature without a hole row matches none of the types below.
    const int type = o ? o->properties[op_ints].ints[0] : -1;
    return (n == "CATITaperedHole" && type == 1) || (n == "CATICounterBoredHole" && type == 2) ||
           (n == "CATICounterSunkHole" && type == 3) || (n == "CATICounterDrilledHole" && type == 4);
  }
  return false;
}

// The reference is not tested here: whether the interface fits the feature is settled by
// caa_feature_reading_answers. The two lists of names must be kept in step, since a name missing
// here gives null even where the other function said yes. The handle is made with new and handed
// to the caller.
CATBaseUnknown* caa_feature_reading_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATIPrtProfile") return new CATIPrtProfile(ref, "CATIPrtProfile");
  if (n == "CATI2DCurve") return new CATI2DCurve(ref, "CATI2DCurve");
  if (n == "CATI2DLine") return new CATI2DLine(ref, "CATI2DLine");
  if (n == "CATI2DCircle") return new CATI2DCircle(ref, "CATI2DCircle");
  if (n == "CATI2DSplineCurve") return new CATI2DSplineCurve(ref, "CATI2DSplineCurve");
  if (n == "CATIRevol") return new CATIRevol(ref, "CATIRevol");
  if (n == "CATISweep") return new CATISweep(ref, "CATISweep");
  if (n == "CATIPrtCenterCurve") return new CATIPrtCenterCurve(ref, "CATIPrtCenterCurve");
  if (n == "CATIEdgeFillet") return new CATIEdgeFillet(ref, "CATIEdgeFillet");
  if (n == "CATIMfBRep") return new CATIMfBRep(ref, "CATIMfBRep");
  if (n == "CATIMfRedge") return new CATIMfRedge(ref, "CATIMfRedge");
  if (n == "CATIPrtAxis1") return new CATIPrtAxis1(ref, "CATIPrtAxis1");
  if (n == "CATIPrtPlane1") return new CATIPrtPlane1(ref, "CATIPrtPlane1");
  if (n == "CATICircPatt") return new CATICircPatt(ref, "CATICircPatt");
  if (n == "CATIRectPatt") return new CATIRectPatt(ref, "CATIRectPatt");
  if (n == "CATIMirror") return new CATIMirror(ref, "CATIMirror");
  if (n == "CATISuSplit") return new CATISuSplit(ref, "CATISuSplit");
  if (n == "CATINewHole") return new CATINewHole(ref, "CATINewHole");
  if (n == "CATIPrtSimpleLimit") return new CATIPrtSimpleLimit(ref, "CATIPrtSimpleLimit");
  if (n == "CATIPrtLimit") return new CATIPrtLimit(ref, "CATIPrtLimit");
  if (n == "CATIHoleLimit") return new CATIHoleLimit(ref, "CATIHoleLimit");
  if (n == "CATITaperedHole") return new CATITaperedHole(ref, "CATITaperedHole");
  if (n == "CATICounterBoredHole") return new CATICounterBoredHole(ref, "CATICounterBoredHole");
  if (n == "CATICounterSunkHole") return new CATICounterSunkHole(ref, "CATICounterSunkHole");
  if (n == "CATICounterDrilledHole") return new CATICounterDrilledHole(ref, "CATICounterDrilledHole");
  return nullptr;
}
