// The elliptic arcs of a sketch (caa_sketch_ellipse.h).
#include "platform/caa/features/caa_sketch_ellipse.h"

#include <cmath>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/store/store_properties.h"

namespace {

// The ellipse's row: centre u v, major direction u v, major and minor
// radius, start and end angles.
const Store_object* ellipse_row(const CATBaseUnknown* h, const char* routine, HRESULT& rc) {
  Caa_doc* doc = nullptr;
  // The result goes out through rc because the return value is the row; callers return rc when the
  // row is null.
  if ((rc = caa_open_call(h, routine, doc)) != S_OK) return nullptr;
  if (!doc) {
    rc = caa_fail(E_FAIL, routine, "no document");
    return nullptr;
  }
  for (int user : store_users(doc->store, h->ref().tag)) {
    const Store_object* o = store_find(doc->store, user);
    // The order of the tests matters: the link list must be known non-empty before its first entry
    // is read. The size test lets the callers index reals 0 to 7 without checking again.
    if (o && o->type == caa_element2d && !o->properties[0].ints.empty() &&
        o->properties[0].ints[0] == h->ref().tag && o->properties[1].text == "ellipse" &&
        o->properties[2].reals.size() >= 8)
      return o;
  }
  rc = caa_fail(E_FAIL, routine, "not an ellipse");
  return nullptr;
}

}  // namespace

HRESULT CATI2DEllipse::GetCenter(double centre[3]) {
  HRESULT rc = S_OK;
  const Store_object* o = ellipse_row(this, "CATI2DEllipse::GetCenter", rc);
  if (!o) return rc;
  const auto& x = o->properties[2].reals;
  centre[0] = x[0], centre[1] = x[1], centre[2] = 0.0;
  return S_OK;
}

HRESULT CATI2DEllipse::GetMajorAxis(double axis[3]) {
  HRESULT rc = S_OK;
  const Store_object* o = ellipse_row(this, "CATI2DEllipse::GetMajorAxis", rc);
  if (!o) return rc;
  const auto& x = o->properties[2].reals;
  const double length = std::hypot(x[2], x[3]);
  // The stored direction may have any length, so it is scaled to the major radius. Direction (3,
  // 4) with radius 10 has length 5 and scale 2, which gives the axis (6, 8, 0). A zero direction
  // gives a zero vector instead of a division by zero.
  const double scale = length > 0.0 ? x[4] / length : 0.0;
  axis[0] = x[2] * scale, axis[1] = x[3] * scale, axis[2] = 0.0;
  return S_OK;
}

HRESULT CATI2DEllipse::GetRatio(double& ratio) {
  HRESULT rc = S_OK;
  const Store_object* o = ellipse_row(this, "CATI2DEllipse::GetRatio", rc);
  if (!o) return rc;
  const auto& x = o->properties[2].reals;
  // Radii 10 and 4 give 0.4. A major radius that is not positive gives 0 with S_OK, so the
  // division never meets a zero.
  ratio = x[4] > 0.0 ? x[5] / x[4] : 0.0;
  return S_OK;
}

HRESULT CATI2DEllipse::GetAngles(double& start, double& end) {
  HRESULT rc = S_OK;
  const Store_object* o = ellipse_row(this, "CATI2DEllipse::GetAngles", rc);
  if (!o) return rc;
  start = o->properties[2].reals[6], end = o->properties[2].reals[7];
  return S_OK;
}

bool caa_sketch_ellipse_answers(const Caa_ref& ref, const std::string& name) {
  // A reference with a cell of 0 or more is refused, as is one that is no feature.
  if (name != "CATI2DEllipse" || ref.kind != caa_kind_feature || ref.cell >= 0) return false;
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return false;
  for (int user : store_users(doc->store, ref.tag)) {
    const Store_object* o = store_find(doc->store, user);
    // The first element row found for the feature decides: its shape word gives the answer and
    // later users are not read.
    if (o && o->type == caa_element2d && !o->properties[0].ints.empty() && o->properties[0].ints[0] == ref.tag)
      return o->properties[1].text == "ellipse";
  }
  return false;
}

CATBaseUnknown* caa_sketch_ellipse_make_handle(const Caa_ref& ref, const std::string& name) {
  // Another name gives null. The reference itself is not checked here; caa_sketch_ellipse_answers
  // does that.
  return name == "CATI2DEllipse" ? new CATI2DEllipse(ref, "CATI2DEllipse") : nullptr;
}
