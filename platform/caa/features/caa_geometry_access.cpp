// The B-rep of geometry features: body features' solids and the accesses
// to the cells of result bodies.
#include "platform/caa/features/caa_geometry_access.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_feature_reading.h"
#include "platform/caa/geometry/caa_geometry.h"

// The places of the faces of a key among a pad's or pocket's result's
// cells (caa_prism.cpp).
bool caa_prism_key_faces(Caa_doc& doc, int feature, int key, std::vector<int>& places);

namespace {

// An access to the cell at the place among a body object's cells.
CATBaseUnknown_var access_at(const Caa_ref& body, int place, unsigned int tag) {
  // The copy keeps the session, document and tag of the body object, so an access points at the
  // result body and not at the feature; body_object and GetFeature rely on that.
  Caa_ref access = body;
  access.kind = caa_kind_brep;
  access.cell = place;
  access.cell_tag = tag;
  return CATBaseUnknown_var::adopt(caa_make_handle(access, "CATIBRepAccess"));
}

// The faces of a rib's or slot's result at an end of its guide: the
// guide's free end farther from the profile's plane for the top, the
// nearer one for the bottom, and the faces planar, square to the guide
// there and through that end.  False for another feature.
bool sweep_key_faces(CATBaseUnknown* feature, MfKey key, std::vector<CATCell>& faces) {
  // The return value only tells whether the feature is a sweep. Once both interfaces answer, every
  // failure returns true with no faces, so GetBReps reports 0 instead of going on to the prism
  // lookup.
  const CATBaseUnknown_var as(feature);
  CATVar<CATISweep> sweep(as);
  CATVar<CATIPrtCenterCurve> centre(as);
  if (!sweep || !centre) return false;
  std::vector<CATEdge> edges;
  CATMathPlane profile;
  CATVar<CATIPrtProfile> sketch{CATBaseUnknown_var(sweep->GetSketch())};
  if (FAILED(centre->GetEdges(edges)) || edges.empty() || !sketch || FAILED(sketch->GetPlane(profile))) return true;
  // The vertices used once, with the guide's tangent there.
  struct End {
    unsigned tag;
    CATMathPoint point;
    CATMathVector tangent;
    int uses;
  };
  std::vector<End> ends;
  for (const CATEdge& edge : edges) {
    CATCell v[2];
    double t[2];
    CATCurve* curve = edge.GetCurve();
    if (!curve || FAILED(edge.GetVertices(v[0], v[1])) || FAILED(edge.GetVerticesParams(t[0], t[1]))) return true;
    for (int k = 0; k < 2; ++k) {
      // Vertices are matched by persistent tag, so a joint between two edges becomes one entry
      // with two uses. A closed edge that meets itself at one vertex counts twice there as well.
      auto same = std::find_if(ends.begin(), ends.end(), [&](const End& e) { return e.tag == v[k].GetPersistentTag(); });
      if (same != ends.end()) {
        ++same->uses;
        continue;
      }
      End e{v[k].GetPersistentTag(), CATMathPoint(), CATMathVector(), 1};
      // The tangent is taken from the edge that first brought the vertex, at that edge's own
      // parameter. It is not normalised, and its sign follows the curve, not the way out of the
      // guide.
      if (FAILED(v[k].GetPoint(e.point)) || FAILED(curve->EvalFirstDeriv(CATCrvParam(t[k]), e.tangent))) return true;
      ends.push_back(e);
    }
  }
  std::vector<End> free;
  for (const End& e : ends)
    if (e.uses == 1) free.push_back(e);
  // A closed guide has no free end and a branching one may have more than two; neither has a
  // definite top and bottom, so no face is given.
  if (free.size() != 2) return true;
  const CATMathVector n = profile.GetNormal();
  // The distance to the profile's plane without its side. The two ends are only compared with each
  // other, so the length of the normal does not matter.
  auto off = [&](const End& e) {
    const CATMathPoint o = profile.GetOrigin();
    return std::abs((e.point.GetX() - o.GetX()) * n.GetX() + (e.point.GetY() - o.GetY()) * n.GetY() +
                    (e.point.GetZ() - o.GetZ()) * n.GetZ());
  };
  const bool first_nearer = off(free[0]) <= off(free[1]);
  // Picks the farther end for the top and the nearer one for the bottom. With offsets 0 and 50,
  // first_nearer is true: the top gives true == true and takes free[1], the bottom gives false ==
  // true and takes free[0]. On a tie the first end counts as the nearer.
  const End& at = (key == MfKeyTop) == first_nearer ? free[1] : free[0];
  CATVar<CATIGeometricalElement> element(as);
  // GetBodyResult hands over a body the caller must delete; the unique_ptr does so on each of the
  // returns below.
  std::unique_ptr<CATBody> body(element ? element->GetBodyResult() : nullptr);
  std::vector<CATCell> cells;
  if (!body || FAILED(body->GetAllCells(cells, 2))) return true;
  double d[3];
  at.tangent.GetCoord(d);
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Written as a negation so that a NaN length is refused along with zero; a guide without a
  // tangent there has no square plane to look for.
  if (!(length > 0)) return true;
  for (const CATCell& cell : cells) {
    CATMathPlane plane;
    if (FAILED(cell.GetPlane(plane))) continue;
    double m[3], o[3], p[3];
    plane.GetNormal().GetCoord(m);
    plane.GetOrigin().GetCoord(o);
    at.point.GetCoord(p);
    const double ml = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    // The length of the cross product is ml * length * sin(angle), so the test below accepts an
    // angle whose sine is at most 1e-9, whichever way the normal points.
    const double cross = std::hypot(m[1] * d[2] - m[2] * d[1], m[2] * d[0] - m[0] * d[2], m[0] * d[1] - m[1] * d[0]);
    // The signed distance from the guide's end to the face's plane, held to 1e-6 below. The plane
    // is tested and not the face's outline, so several coplanar faces can all be returned. A zero
    // normal makes this division meaningless, and the ml > 0 test then drops the face.
    const double height = ((p[0] - o[0]) * m[0] + (p[1] - o[1]) * m[1] + (p[2] - o[2]) * m[2]) / ml;
    if (ml > 0 && cross <= 1e-9 * ml * length && std::abs(height) <= 1e-6) faces.push_back(cell);
  }
  return true;
}

// Null when the document is gone, the tag is not in its store, or the object there is not a
// feature; callers need just this one test.
const Store_object* feature_object(const Caa_ref& ref) {
  const Caa_doc* doc = caa_find_document(ref);
  const Store_object* o = doc ? store_find(doc->store, ref.tag) : nullptr;
  return o && o->type == caa_feature ? o : nullptr;
}

bool of_type(const Caa_ref& ref, const char* word) {
  // Looking in the store first avoids making a handle for a reference that no longer leads to a
  // feature.
  if (!feature_object(ref)) return false;
  CATISpecObject_var spec = CATISpecObject_var::adopt(
      static_cast<CATISpecObject*>(caa_make_handle(ref, "CATISpecObject")));
  return spec && spec->IsSubTypeOf(CATUnicodeString::from_utf8(word)) == 1;
}

// The body object of a B-rep access.
const Store_object* body_object(const Caa_ref& ref) {
  // The tag of an access is that of the body object, so the type test here is for caa_body where
  // feature_object asks for caa_feature.
  const Caa_doc* doc = caa_find_document(ref);
  const Store_object* o = doc ? store_find(doc->store, ref.tag) : nullptr;
  return o && o->type == caa_body ? o : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- layer hooks

bool caa_geometry_access_answers(const Caa_ref& ref, const std::string& n) {
  if (ref.kind == caa_kind_brep) return n == "CATIBRepAccess" || n == "CATIVisProperties";  // caa_brep_visu.h
  if (ref.kind != caa_kind_feature) return false;
  if (n == "CATIShapeFeatureBody") return of_type(ref, "MechanicalTool");
  // A boolean holds its target's solid after it, as a shape feature does.
  if (n == "CATIMfGeometryAccess") return of_type(ref, "GeometricalElement") || of_type(ref, "BooleanOperation");
  return false;
}

// Makes the handle by name alone, without looking at the kind or type of the reference;
// caa_geometry_access_answers holds those conditions. Any other name gives null, CATIVisProperties
// included.
CATBaseUnknown* caa_geometry_access_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATIShapeFeatureBody") return new CATIShapeFeatureBody(ref, "CATIShapeFeatureBody");
  if (n == "CATIMfGeometryAccess") return new CATIMfGeometryAccess(ref, "CATIMfGeometryAccess");
  if (n == "CATIBRepAccess") return new CATIBRepAccess(ref, "CATIBRepAccess");
  return nullptr;
}

HRESULT caa_brep_check(const Caa_ref& ref) {
  const Store_object* o = body_object(ref);
  if (!o) return CAA_E_DEAD;
  // A cell of a result since replaced is gone: its place holds another tag.
  const auto& t = o->properties[bo_tags].ints;
  // The first three integers are counts whose sum is the number of cells, and the cells' tags
  // start at index 4. With counts 8, 12 and 6, places 0 to 25 are valid and place 20 has its tag
  // in t[24]. The range test must come before that read.
  if (ref.cell < 0 || ref.cell >= t[0] + t[1] + t[2]) return CAA_E_DEAD;
  return static_cast<unsigned>(t[4 + static_cast<std::size_t>(ref.cell)]) == ref.cell_tag ? S_OK : CAA_E_DEAD;
}

// ---------------------------------------------------------------- interfaces

CATISpecObject_var CATIShapeFeatureBody::GetResultOUT() {
  if (const HRESULT rc = check(); FAILED(rc)) {
    caa_fail(rc, "CATIShapeFeatureBody::GetResultOUT", "the object is gone");
    return CATISpecObject_var();
  }
  CATVar<CATIDescendants> descendants = CATVar<CATIDescendants>::adopt(
      static_cast<CATIDescendants*>(caa_make_handle(ref(), "CATIDescendants")));
  CATListValCATBaseUnknown_var solids;
  // A body without solids gives null with no failure recorded, unlike a gone object, which goes
  // through caa_fail.
  if (!descendants || FAILED(descendants->GetDirectChildren("Solid", solids)) || solids.Size() == 0)
    return CATISpecObject_var();
  // The list counts from 1, so this index is its last entry: of several solids the last child is
  // the result.
  return CATISpecObject_var(solids[solids.Size()]);
}

// Returns the number of accesses added, 0 without a result and -1 for a gone object or a bad code.
// The accesses are appended, so what the caller's list already holds stays.
int CATIMfGeometryAccess::GetBReps(CATListValCATBaseUnknown_var& breps, int dimension) {
  static const char* const routine = "CATIMfGeometryAccess::GetBReps";
  if (const HRESULT rc = check(); FAILED(rc)) {
    caa_fail(rc, routine, "the object is gone");
    return -1;
  }
  if (dimension < 0 || dimension > 3) {
    caa_fail(E_INVALIDARG, routine, "a dimension code outside 0..3");
    return -1;
  }
  CATVar<CATIGeometricalElement> element = CATVar<CATIGeometricalElement>::adopt(
      static_cast<CATIGeometricalElement*>(caa_make_handle(ref(), "CATIGeometricalElement")));
  CATBody* body = element ? element->GetBodyResult() : nullptr;
  if (!body) return 0;
  std::vector<CATCell> cells;
  // The codes are one above the cell dimensions: 1 asks for vertices (0), 2 for edges (1) and 3
  // for faces (2). Code 0 passes -1, which names no single dimension.
  const HRESULT rc = body->GetAllCells(cells, dimension == 0 ? -1 : dimension - 1);
  // The cells carry their own reference to the body object, so they can still be read after this
  // body is deleted.
  delete body;
  if (FAILED(rc)) return 0;
  int added = 0;
  for (const CATCell& c : cells) {
    Caa_ref access = c.body_ref();
    access.kind = caa_kind_brep;
    access.cell = c.cell_index();
    access.cell_tag = c.GetPersistentTag();
    breps.Append(CATBaseUnknown_var::adopt(caa_make_handle(access, "CATIBRepAccess")));
    ++added;
  }
  return added;
}

int CATIMfGeometryAccess::GetBReps(MfKey key, CATListValCATBaseUnknown_var& breps) {
  static const char* const routine = "CATIMfGeometryAccess::GetBReps";
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the object is gone"), -1;
  if (key != MfKeyTop && key != MfKeyBottom) return caa_fail(E_INVALIDARG, routine, "an unknown key"), -1;
  // Sweeps are tried first, and their answer is final even when empty; only a feature that is not
  // a sweep reaches the prism lookup.
  if (std::vector<CATCell> faces; sweep_key_faces(this, key, faces)) {
    for (const CATCell& c : faces) {
      Caa_ref access = c.body_ref();
      access.kind = caa_kind_brep;
      access.cell = c.cell_index();
      access.cell_tag = c.GetPersistentTag();
      breps.Append(CATBaseUnknown_var::adopt(caa_make_handle(access, "CATIBRepAccess")));
    }
    return static_cast<int>(faces.size());
  }
  Caa_doc* doc = caa_find_document(ref());
  std::vector<int> places;
  // A feature whose key faces the lookup cannot give counts as having none: 0, not the -1 of a
  // failed call.
  if (!caa_prism_key_faces(*doc, ref().tag, key, places)) return 0;
  CATVar<CATIGeometricalElement> element = CATVar<CATIGeometricalElement>::adopt(
      static_cast<CATIGeometricalElement*>(caa_make_handle(ref(), "CATIGeometricalElement")));
  std::unique_ptr<CATBody> body(element ? element->GetBodyResult() : nullptr);
  if (!body) return 0;
  // The places index the cells of the result body, so the accesses must be built on the body's
  // reference and not on the feature's. Each tag is read from the same layout as in
  // caa_brep_check.
  const Caa_ref& b = Caa_body_access::ref(*body);
  const auto& tags = store_find(doc->store, b.tag)->properties[bo_tags].ints;
  for (int place : places) breps.Append(access_at(b, place, static_cast<unsigned>(tags[4 + static_cast<std::size_t>(place)])));
  return static_cast<int>(places.size());
}

// Finds this access's cell in the result of another feature and appends an access to it there. A
// feature without a result, or whose result lacks the tag, leaves the list as it was and still
// returns S_OK.
HRESULT CATIBRepAccess::GetFeatures(const CATISpecObject_var& feature, CATListValCATBaseUnknown_var& list, int option) {
  static const char* const routine = "CATIBRepAccess::GetFeatures";
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the cell is gone");
  if (option != 5 || !feature || FAILED(feature->check()) || feature->ref().document != ref().document ||
      feature->ref().session != ref().session)
    return caa_fail(E_INVALIDARG, routine, "a feature of the document, with option 5");
  CATVar<CATIGeometricalElement> element(feature);
  std::unique_ptr<CATBody> body(element ? element->GetBodyResult() : nullptr);
  if (!body) return S_OK;
  const Caa_ref& b = Caa_body_access::ref(*body);
  const Caa_doc* doc = caa_find_document(ref());
  const auto& tags = store_find(doc->store, b.tag)->properties[bo_tags].ints;
  const std::size_t n = static_cast<std::size_t>(tags[0]) + tags[1] + tags[2];
  // The search goes by tag because the same cell may sit at another place in the other body, say 3
  // here and 9 there. It stops at the first match, so at most one access is added.
  for (std::size_t place = 0; place < n; ++place)
    if (static_cast<unsigned>(tags[4 + place]) == ref().cell_tag) {
      list.Append(access_at(b, static_cast<int>(place), ref().cell_tag));
      break;
    }
  return S_OK;
}

HRESULT CATIBRepAccess::GetCell(CATCell& cell) {
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, "CATIBRepAccess::GetCell", "the cell is gone");
  Caa_ref body = ref();
  // Turns the access back into a plain body reference; the cell's place is passed separately. The
  // check above comes first because the place alone would not show that another cell now stands
  // there.
  body.kind = caa_kind_feature;
  body.cell = -1;
  cell = Caa_body_access::cell(body, ref().cell);
  return S_OK;
}

CATISpecObject_var CATIBRepAccess::GetFeature() {
  if (const HRESULT rc = check(); FAILED(rc)) {
    caa_fail(rc, "CATIBRepAccess::GetFeature", "the cell is gone");
    return CATISpecObject_var();
  }
  // The access leads to the body object, and the body names its feature. An owner of 0 means there
  // is none and gives null without a failure. The check must pass first, since the pointer is used
  // without a null test.
  const int owner = body_object(ref())->properties[bo_owner].ints[0];
  if (owner == 0) return CATISpecObject_var();
  Caa_ref feature = ref();
  feature.kind = caa_kind_feature;
  feature.tag = owner;
  feature.cell = -1;
  return CATISpecObject_var::adopt(static_cast<CATISpecObject*>(caa_make_handle(feature, "CATISpecObject")));
}

CATIBRepAccess* CATBRepDecode(const CATCell& cell, CATIGeometricalElement* element) {
  static const char* const routine = "CATBRepDecode";
  if (!element || FAILED(element->check())) {
    // A null element is a bad argument, while an element that fails its check is reported as gone.
    caa_fail(element ? CAA_E_DEAD : E_INVALIDARG, routine, "no feature, or one that is gone");
    return nullptr;
  }
  CATBody* result = element->GetBodyResult();
  const Caa_ref& of_cell = cell.body_ref();
  // Tags are looked up within one document's store, so the session and document must agree as well
  // before equal tags mean the same body.
  const bool same = result && of_cell.session == element->ref().session &&
                    of_cell.document == element->ref().document &&
                    of_cell.tag == Caa_body_access::ref(*result).tag;
  // The comparison above reads the result, so it is deleted only here, yet before the early return
  // below; deleting null is harmless.
  delete result;
  if (!same || cell.GetDimension() < 0) {
    caa_fail(E_INVALIDARG, routine, "the cell is not of the feature's result");
    return nullptr;
  }
  // The access names the cell by its place and tag, as GetBReps does.
  Caa_ref access = of_cell;
  access.kind = caa_kind_brep;
  access.cell = cell.cell_index();
  access.cell_tag = cell.GetPersistentTag();
  // The cell may come from an earlier state of the body, so its place and tag are compared with
  // the store before a handle is made.
  if (SUCCEEDED(caa_brep_check(access)))
    return static_cast<CATIBRepAccess*>(caa_make_handle(access, "CATIBRepAccess"));
  caa_fail(CAA_E_DEAD, routine, "the cell is gone");
  return nullptr;
}
