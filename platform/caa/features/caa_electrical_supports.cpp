// The supports of the layer's bundle segments (caa_electrical.h).
#include <cmath>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_electrical.h"
#include "platform/caa/features/caa_electrical_store.h"
#include "platform/store/store_properties.h"

namespace {

// Keeps the supports of a bundle segment as one store row: links hold the segment's tag first and
// the supports' tags after it, and distances hold two reals per support in the same order.
// SetSegmentSupports checks all its input before it inserts the row, and the two readers find the
// row again through supports_of, among the users of the segment. The validator holds a stored row
// to the same size and range rules. A segment takes its supports once: a second call is refused
// while the row exists.
enum { su_links = 0, su_distances };

// The supports row of a segment product.
const Store_object* supports_of(const Store& store, int segment) {
  // A segment may itself support another segment and so be a later link of that one's row; only a
  // row whose first link is the segment counts.
  for (int user : store_users(store, segment)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_elec_supports && o->properties[su_links].ints[0] == segment) return o;
  }
  return nullptr;
}

}  // namespace

HRESULT CATIEleDocServices::SetSegmentSupports(const CATIProduct_var& segment,
                                               const CATListValCATBaseUnknown_var& supports,
                                               const std::vector<double>& distances) {
  static const char* const routine = "CATIEleDocServices::SetSegmentSupports";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_elec_live(this, routine, doc); FAILED(rc)) return rc;
  // The row stores bare tags, which have a meaning only within one document, so a handle must be
  // alive and share both session and document with this one.
  auto own = [&](const CATBaseUnknown* p) {
    return p && SUCCEEDED(p->check()) && p->ref().kind == caa_kind_product && p->ref().session == ref().session &&
           p->ref().document == ref().document;
  };
  CATVar<CATIEhiBundleSegment> is_segment{CATBaseUnknown_var(segment.get())};
  // Three supports need exactly six distances; an empty list is refused too.
  if (!own(segment.get()) || !is_segment || supports.Size() < 1 ||
      distances.size() != 2 * static_cast<std::size_t>(supports.Size()))
    return caa_fail(E_INVALIDARG, routine, "a bundle segment of this document, its supports and two distances each");
  std::vector<int> links{segment->ref().tag};
  for (int i = 1; i <= supports.Size(); ++i) {
    const CATBaseUnknown* s = supports[i].get();
    if (!own(s) || s->ref().tag == segment->ref().tag)
      return caa_fail(E_INVALIDARG, routine, "a support is no other product of this document");
    // The search starts at 1 because place 0 is the segment, already excluded above.
    for (std::size_t k = 1; k < links.size(); ++k)
      if (links[k] == s->ref().tag) return caa_fail(E_INVALIDARG, routine, "a support is given twice");
    links.push_back(s->ref().tag);
  }
  for (double d : distances)
    if (!std::isfinite(d) || d < 0) return caa_fail(E_INVALIDARG, routine, "a distance below 0");
  if (supports_of(doc->store, segment->ref().tag))
    return caa_fail(E_INVALIDARG, routine, "the segment has supports already");
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  Store_object row;
  row.type = caa_elec_supports;
  row.properties = {store_ints_property(links, Store_kind::links), store_reals_property(distances)};
  // A returned tag of 0 means that nothing was inserted.
  if (store_insert(doc->store, std::move(row)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  return S_OK;
}

HRESULT CATIEhiBundleSegment::ListSupports(CATListValCATBaseUnknown_var*& list) {
  static const char* const routine = "CATIEhiBundleSegment::ListSupports";
  list = nullptr;
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_elec_live(this, routine, doc); FAILED(rc)) return rc;
  const Store_object* row = supports_of(doc->store, ref().tag);
  // A segment without supports is no failure: the caller gets S_OK and a null list, and must test
  // the pointer.
  if (!row) return S_OK;
  list = new CATListValCATBaseUnknown_var;
  const std::vector<int>& l = row->properties[su_links].ints;
  // Place 0 is skipped, as it is the segment and not a support.
  for (std::size_t i = 1; i < l.size(); ++i) list->Append(caa_elec_product_handle(ref(), l[i]));
  return S_OK;
}

HRESULT CATIEhiBundleSegment::GetSupportDistances(const CATBaseUnknown_var& support, double& from_first,
                                                  double& from_second) {
  static const char* const routine = "CATIEhiBundleSegment::GetSupportDistances";
  from_first = from_second = 0;
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_elec_live(this, routine, doc); FAILED(rc)) return rc;
  const Store_object* row = supports_of(doc->store, ref().tag);
  if (row && support && support->ref().kind == caa_kind_product && support->ref().document == ref().document) {
    const std::vector<int>& l = row->properties[su_links].ints;
    const std::vector<double>& d = row->properties[su_distances].reals;
    // The link at place i has its pair at 2 * (i - 1): the second support, i = 2, reads d[2] and
    // d[3].
    for (std::size_t i = 1; i < l.size(); ++i)
      if (l[i] == support->ref().tag) {
        from_first = d[2 * (i - 1)];
        from_second = d[2 * (i - 1) + 1];
        return S_OK;
      }
  }
  return caa_fail(E_INVALIDARG, routine, "the product does not support the segment");
}

int caa_elec_supports_validate(const Store& store, const Store_object& o) {
  const std::vector<int>& l = o.properties[su_links].ints;
  const std::vector<double>& d = o.properties[su_distances].reals;
  // Two links at least, the segment and one support; three links go with four distances.
  if (l.size() < 2 || d.size() != 2 * (l.size() - 1)) return -1;
  for (int t : l)
    if (!caa_elec_is_product(store, t)) return -1;
  for (double v : d)
    if (!std::isfinite(v) || v < 0) return -1;
  return 0;
}
