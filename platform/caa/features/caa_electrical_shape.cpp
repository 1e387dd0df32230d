// The shape of the layer's bundle segments: their two extremities and the
// electrical curve of their reference parts (caa_electrical.h).
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_electrical.h"
#include "platform/caa/features/caa_electrical_store.h"
#include "platform/store/store_properties.h"

namespace {

// The links of an ends row hold the segment at place 0, its first extremity at 1 and its second at
// 2.
enum { ends_links = 0 };
// The links hold the curve feature and then its points; the directions hold one entry per point, 0
// for none. The direction of the point at links place i is therefore at i - 1: with links {40, 41,
// 42} and directions {0, 50}, point 42 has direction 50.
enum { curve_links = 0, curve_directions };

// A tag of 0 or below answers false without a lookup.
bool of_type(const Store& store, int tag, int type) {
  const Store_object* o = tag > 0 ? store_find(store, tag) : nullptr;
  return o && o->type == type;
}

// The first user of the tag of the type whose links hold it at the place.
const Store_object* user_at(const Store& store, int tag, int type, std::size_t place) {
  for (int user : store_users(store, tag)) {
    const Store_object* o = store_find(store, user);
    // The place tells the tag's role in the row: in ends {7, 20, 21}, tag 21 matches at place 2
    // only. The size is tested before the read because rows of other lengths may use the tag too.
    if (o && o->type == type && o->properties[0].ints.size() > place && o->properties[0].ints[place] == tag) return o;
  }
  return nullptr;
}

// The ends of a segment product: its own, else its reference's (an
// instance of this document's reference).
const Store_object* ends_of(const Store& store, int segment) {
  if (const Store_object* o = user_at(store, segment, caa_elec_ends, 0)) return o;
  const Store_object* p = store_find(store, segment);
  // Same fallback as row_of_product: the ends of a reference serve each of its instances that has
  // none of its own.
  if (p && p->type == caa_instance) return user_at(store, p->properties[in_links].ints[1], caa_elec_ends, 0);
  return nullptr;
}

// A curve belongs to the whole part document and not to one product, so all objects are scanned.
// Taking the lowest tag makes the answer independent of the order in which the store is walked.
const Store_object* curve_of(const Store& store) {
  const Store_object* first = nullptr;
  int first_tag = 0;
  for (const auto& [tag, o] : store.objects)
    if (o.type == caa_elec_curve && (!first || tag < first_tag)) first = &o, first_tag = tag;
  return first;
}

Caa_ref ref_in(const Caa_ref& like, int kind, int tag) {
  Caa_ref r;
  r.kind = kind;
  r.session = like.session;
  r.document = like.document;
  r.tag = tag;
  return r;
}

CATBaseUnknown_var handle(const Caa_ref& like, int kind, int tag, const char* interface_name) {
  return CATBaseUnknown_var::adopt(caa_make_handle(ref_in(like, kind, tag), interface_name));
}

// The electrical curve row of a segment's reference part, with a
// reference into that part's document.
const Store_object* segment_curve(const Caa_ref& segment, Caa_ref& part) {
  // Goes through the product interface because the reference of a segment may lie in another
  // document than the segment itself.
  CATIProduct_var product{handle(segment, caa_kind_product, segment.tag, "CATIProduct")};
  if (!product) return nullptr;
  const CATIProduct_var reference = product->GetReferenceProduct();
  if (!reference) return nullptr;
  // The search moves to the reference's document, which must be a part to hold an electrical
  // curve.
  Caa_doc* doc = caa_find_document(reference->ref());
  if (!doc || doc->type != "CATPart") return nullptr;
  // The tags in the returned row belong to this document, so handles must be built from part and
  // not from the segment's reference. It is set even when the part has no curve; only the returned
  // row tells success.
  part = reference->ref();
  return curve_of(doc->store);
}

}  // namespace

HRESULT CATIEleDocServices::SetSegmentEnds(const CATIProduct_var& segment, const CATIProduct_var& first,
                                           const CATIProduct_var& second) {
  static const char* const routine = "CATIEleDocServices::SetSegmentEnds";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_elec_live(this, routine, doc); FAILED(rc)) return rc;
  auto own = [&](const CATIProduct_var& p, const char* kind) {
    if (!p || FAILED(p->check()) || p->ref().kind != caa_kind_product || p->ref().session != ref().session ||
        p->ref().document != ref().document)
      return false;
    // A product without an electrical row does not answer this interface and so is refused. The
    // kind may come from the reference, so an instance of a segment reference passes as a segment.
    CATVar<CATIElecAttrAccess> access{CATBaseUnknown_var(p.get())};
    CATUnicodeString type;
    return access && SUCCEEDED(access->GetElecType(type)) && type.utf8() == kind;
  };
  // The handles are proved before the two tags are compared. One extremity may not serve as both
  // ends, since GetPointObject tells the ends apart by the extremity's place in the row.
  if (!own(segment, "BundleSegment") || !own(first, "BnlSegmentExtremity") || !own(second, "BnlSegmentExtremity") ||
      first->ref().tag == second->ref().tag)
    return caa_fail(E_INVALIDARG, routine, "not a bundle segment and two extremities of this document");
  // The fallback of ends_of applies here too: an instance whose reference has ends is refused.
  if (ends_of(doc->store, segment->ref().tag)) return caa_fail(E_INVALIDARG, routine, "the segment has ends already");
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  Store_object row;
  row.type = caa_elec_ends;
  // GetExtremities and GetPointObject read these by place, so the order must stay segment, first,
  // second.
  row.properties = {store_ints_property({segment->ref().tag, first->ref().tag, second->ref().tag}, Store_kind::links)};
  if (store_insert(doc->store, std::move(row)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  return S_OK;
}

HRESULT CATIEleCurveServices::SetElecCurve(const CATBaseUnknown_var& curve, const CATListValCATBaseUnknown_var& points,
                                           const CATListValCATBaseUnknown_var& directions) {
  static const char* const routine = "CATIEleCurveServices::SetElecCurve";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_elec_live(this, routine, doc); FAILED(rc)) return rc;
  // The curve, points and directions must be features of this very document, because only their
  // tags are stored.
  auto feature = [&](const CATBaseUnknown* f) {
    return f && SUCCEEDED(f->check()) && f->ref().kind == caa_kind_feature && f->ref().session == ref().session &&
           f->ref().document == ref().document;
  };
  // The curve and the list sizes are checked before the loop, which reads both lists with one
  // index.
  if (!feature(curve.get()) || points.Size() < 2 || directions.Size() != points.Size())
    return caa_fail(E_INVALIDARG, routine, "a curve of this part through two points or more, a direction each");
  // The links start with the curve and so end up one longer than the directions: three points give
  // four links and three directions, the relation caa_elec_shape_validate checks.
  std::vector<int> links{curve->ref().tag}, planes;
  for (int i = 1; i <= points.Size(); ++i) {
    if (!feature(points[i].get())) return caa_fail(E_INVALIDARG, routine, "a point is no feature of this part");
    links.push_back(points[i]->ref().tag);
    if (directions[i] && !feature(directions[i].get()))
      return caa_fail(E_INVALIDARG, routine, "a direction is no feature of this part");
    // A null direction is stored as 0 and not left out, so that the later directions stay in step
    // with their points.
    planes.push_back(directions[i] ? directions[i]->ref().tag : 0);
  }
  // One curve per part document is the rule, as curve_of has no way to choose by segment.
  if (curve_of(doc->store)) return caa_fail(E_INVALIDARG, routine, "the part has an electrical curve already");
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  Store_object row;
  row.type = caa_elec_curve;
  row.properties = {store_ints_property(links, Store_kind::links), store_ints_property(planes, Store_kind::links)};
  if (store_insert(doc->store, std::move(row)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  return S_OK;
}

HRESULT CATIEhiBundleSegment::GetExtremities(CATBaseUnknown_var& first, CATBaseUnknown_var& second) {
  static const char* const routine = "CATIEhiBundleSegment::GetExtremities";
  // Both are cleared first, so a failure does not leave one old handle behind.
  first = second = CATBaseUnknown_var();
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_elec_live(this, routine, doc); FAILED(rc)) return rc;
  // An instance that falls back to its reference's ends gets the products named in that row, not
  // copies of its own.
  const Store_object* ends = ends_of(doc->store, ref().tag);
  if (!ends) return caa_fail(E_FAIL, routine, "the segment has no extremities");
  const std::vector<int>& l = ends->properties[ends_links].ints;
  first = caa_elec_product_handle(ref(), l[1]);
  second = caa_elec_product_handle(ref(), l[2]);
  return S_OK;
}

HRESULT CATIEhiBundleSegment::GetElecCurve(CATBaseUnknown_var& curve) {
  static const char* const routine = "CATIEhiBundleSegment::GetElecCurve";
  curve = CATBaseUnknown_var();
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_elec_live(this, routine, doc); FAILED(rc)) return rc;
  Caa_ref part;
  const Store_object* row = segment_curve(ref(), part);
  if (!row) return caa_fail(E_FAIL, routine, "the segment has no electrical curve");
  // Place 0 of the links is the curve feature. Its handle is made in the part's document, where
  // the tag is valid.
  curve = handle(part, caa_kind_feature, row->properties[curve_links].ints[0], "CATISpecObject");
  return curve ? S_OK : caa_fail(E_FAIL, routine, "the segment has no electrical curve");
}

HRESULT CATIEhiBundleSegment::ListCurvePoints(CATListValCATBaseUnknown_var& points) {
  static const char* const routine = "CATIEhiBundleSegment::ListCurvePoints";
  points.RemoveAll();
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_elec_live(this, routine, doc); FAILED(rc)) return rc;
  Caa_ref part;
  const Store_object* row = segment_curve(ref(), part);
  if (!row) return caa_fail(E_FAIL, routine, "the segment has no electrical curve");
  const std::vector<int>& l = row->properties[curve_links].ints;
  // Starts at 1 to pass over the curve itself, so the points come out in the order SetElecCurve
  // received them.
  for (std::size_t i = 1; i < l.size(); ++i) points.Append(handle(part, caa_kind_feature, l[i], "CATISpecObject"));
  return S_OK;
}

HRESULT CATIEhiBundleSegment::GetCurveDirection(int index, CATBaseUnknown_var& element) {
  static const char* const routine = "CATIEhiBundleSegment::GetCurveDirection";
  element = CATBaseUnknown_var();
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_elec_live(this, routine, doc); FAILED(rc)) return rc;
  Caa_ref part;
  const Store_object* row = segment_curve(ref(), part);
  if (!row) return caa_fail(E_FAIL, routine, "the segment has no electrical curve");
  const std::vector<int>& d = row->properties[curve_directions].ints;
  // The index counts from 1 and the directions from 0; the range is tested before the read. With
  // directions {0, 50, 0}, index 2 gives feature 50, while 1 finds the 0 that marks no direction
  // and 4 is out of range.
  if (index < 1 || index > static_cast<int>(d.size()) || d[static_cast<std::size_t>(index - 1)] == 0)
    return caa_fail(E_FAIL, routine, "no direction at the point");
  element = handle(part, caa_kind_feature, d[static_cast<std::size_t>(index - 1)], "CATISpecObject");
  return element ? S_OK : caa_fail(E_FAIL, routine, "no direction at the point");
}

HRESULT CATIEhiBnlSegmentExtremity::GetPointObject(CATBaseUnknown_var& point) {
  static const char* const routine = "CATIEhiBnlSegmentExtremity::GetPointObject";
  point = CATBaseUnknown_var();
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_elec_live(this, routine, doc); FAILED(rc)) return rc;
  int end = 1;
  // The place at which an ends row holds this extremity tells which end it is: 1 is tried first,
  // then 2. The lookup uses the handle's own tag, with no fallback to a reference.
  const Store_object* ends = user_at(doc->store, ref().tag, caa_elec_ends, 1);
  if (!ends) ends = user_at(doc->store, ref().tag, caa_elec_ends, 2), end = 2;
  if (!ends) return caa_fail(E_FAIL, routine, "the extremity ends no segment");
  Caa_ref part;
  // The ends row names the segment at place 0; the segment's curve is then sought in its reference
  // part, which may be another document.
  const Store_object* row = segment_curve(ref_in(ref(), caa_kind_product, ends->properties[ends_links].ints[0]), part);
  if (!row) return caa_fail(E_FAIL, routine, "the segment has no electrical curve");
  const std::vector<int>& l = row->properties[curve_links].ints;
  // Place 0 is the curve, so the first point is at 1. With links {40, 41, 42, 43} the first
  // extremity gets 41 and the second 43.
  point = handle(part, caa_kind_feature, end == 1 ? l[1] : l.back(), "CATISpecObject");
  return point ? S_OK : caa_fail(E_FAIL, routine, "the segment has no electrical curve");
}

// Serves both row types of this shape data: an ends row is judged by the first branch, and
// anything else is read as a curve row. It returns 0 for a sound row and -1 otherwise.
int caa_elec_shape_validate(const Store& store, const Store_object& o) {
  const std::vector<int>& l = o.properties[0].ints;
  if (o.type == caa_elec_ends) {
    // Exactly three, since the readers take places 0 to 2 without a test of their own.
    if (l.size() != 3) return -1;
    for (int t : l)
      if (!caa_elec_is_product(store, t)) return -1;
    return 0;
  }
  const std::vector<int>& d = o.properties[curve_directions].ints;
  // Three links are the least: the curve and two points. One direction entry is needed per point,
  // so two points with a single direction fail.
  if (l.size() < 3 || d.size() + 1 != l.size()) return -1;
  for (int t : l)
    if (!of_type(store, t, caa_feature)) return -1;
  // Zero is allowed among the directions, where it means none, but not among the links above.
  for (int t : d)
    if (t != 0 && !of_type(store, t, caa_feature)) return -1;
  return 0;
}
