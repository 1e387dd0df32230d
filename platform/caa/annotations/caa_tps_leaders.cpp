// The leaders of 3D annotations (caa_tps_leaders.h): the standing leader of
// a text, leaders kept as features under the annotation or under another
// leader, and the anchor points of the annotation's text box.
#include "platform/caa/annotations/caa_tps_leaders.h"

#include <cmath>
#include <string>

#include "platform/caa/annotations/caa_tps_store.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/annotations/caa_tps_values.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_spec.h"

namespace caa_tps {

bool is_leader(const Store& store, int tag) {
  const Store_object* o = feature_at(store, tag);
  return o && o->properties[fe_type].text == leader_type;
}

}  // namespace caa_tps

namespace {

using namespace caa_tps;

constexpr const char* count_name = "TPSLeaders";
constexpr const char* start_name = "TPSLeaderStart";  // the standing leader's feature
constexpr const char* points_name = "TPSLeaderPoints";
constexpr const char* attach_name = "TPSLeaderAttach";
constexpr const char* symbol_name = "TPSLeaderSymbol";
constexpr const char* anchor_name = "TPSLeaderAnchor";
constexpr int no_symbol = -999;

// The annotation a leader belongs to (the feature itself for one that is
// no leader), or 0.
int annotation_of(const Store& store, int tag) {
  while (tag != 0 && is_leader(store, tag)) tag = father_of(store, tag);
  return tag;
}

// The leader features directly under the feature, in order.
std::vector<int> leader_tags(const Store& store, int tag) {
  std::vector<int> out;
  for (int child : children_of(store, tag))
    if (is_leader(store, child)) out.push_back(child);
  return out;
}

// A handle of the interface on another feature of the handle's document.
template <class I>
CATVar<I> on_feature(const CATBaseUnknown* h, int tag, const char* name) {
  return CATVar<I>::adopt(new I(ref_at(h->ref(), caa_kind_feature, tag), name));
}

// The annotation's position in its plane (0, 0 without one).
void position_of(const CATBaseUnknown* h, int annotation, double& x, double& y) {
  CATVar<CATIDrwAnnotation> a = on_feature<CATIDrwAnnotation>(h, annotation, "CATIDrwAnnotation");
  x = 0, y = 0;
  get_double(a.get(), "TPSPositionX", x);
  get_double(a.get(), "TPSPositionY", y);
}

// The number of leaders held: the annotation's count, or a leader's
// leaders.
HRESULT count_of(const CATBaseUnknown* h, const Store& store, int& count) {
  if (is_leader(store, h->ref().tag)) {
    count = static_cast<int>(leader_tags(store, h->ref().tag).size());
    return S_OK;
  }
  return get_integer(h, count_name, count);
}

// The number of the annotation's leaders held by no feature (the first
// ones): those its count holds beyond its leader features.
int absent_of(const CATBaseUnknown* h, const Store& store, int count) {
  const int tag = h->ref().tag;
  if (is_leader(store, tag)) return 0;
  const int held = static_cast<int>(leader_tags(store, tag).size());
  return count > held ? count - held : 0;
}

// The box's nine anchor points (host numbering, by columns) in the plane.
bool box_points(const CATBaseUnknown* h, int annotation, double points[9][2]) {
  CATVar<CATIDrwAnnotationComponent> box =
      on_feature<CATIDrwAnnotationComponent>(h, annotation, "CATIDrwAnnotationComponent");
  double c[8];
  if (FAILED(box->GetCorners(c))) return false;
  // Corners: bottom-left, bottom-right, top-left, top-right.
  const double left[3][2] = {{c[4], c[5]}, {(c[0] + c[4]) / 2, (c[1] + c[5]) / 2}, {c[0], c[1]}};
  const double right[3][2] = {{c[6], c[7]}, {(c[2] + c[6]) / 2, (c[3] + c[7]) / 2}, {c[2], c[3]}};
  for (int row = 0; row < 3; ++row) {
    points[row][0] = left[row][0], points[row][1] = left[row][1];
    points[6 + row][0] = right[row][0], points[6 + row][1] = right[row][1];
    points[3 + row][0] = (left[row][0] + right[row][0]) / 2;
    points[3 + row][1] = (left[row][1] + right[row][1]) / 2;
  }
  return true;
}

bool finite_all(const std::vector<double>& v) {
  for (double d : v)
    if (!std::isfinite(d)) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- the element with leaders

HRESULT CATIDrwEltWithLeader::GetNbLeader(int& count) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, "CATIDrwEltWithLeader::GetNbLeader", doc); FAILED(rc)) return rc;
  return count_of(this, doc->store, count);
}

HRESULT CATIDrwEltWithLeader::GetLeader(int number, CATVar<CATIDrwLeader>& leader) {
  static const char* const routine = "CATIDrwEltWithLeader::GetLeader";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  leader = CATVar<CATIDrwLeader>();
  int count = 0;
  if (FAILED(count_of(this, doc->store, count)) || number < 1 || number > count)
    return caa_fail(E_INVALIDARG, routine, "no such leader");
  const int absent = absent_of(this, doc->store, count);
  if (number <= absent) return E_FAIL;  // counted, but held by no feature
  const std::vector<int> tags = leader_tags(doc->store, ref().tag);
  const std::size_t at = static_cast<std::size_t>(number - absent - 1);
  if (at >= tags.size()) return E_FAIL;
  leader = on_feature<CATIDrwLeader>(this, tags[at], "CATIDrwLeader");
  return S_OK;
}

HRESULT CATIDrwEltWithLeader::RemoveLeader(int number) {
  static const char* const routine = "CATIDrwEltWithLeader::RemoveLeader";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  int count = 0;
  if (const HRESULT rc = count_of(this, doc->store, count); FAILED(rc)) return rc;
  if (number < 1 || number > count) return caa_fail(E_INVALIDARG, routine, "no such leader");
  const int absent = absent_of(this, doc->store, count);
  const std::vector<int> tags = leader_tags(doc->store, ref().tag);
  const std::size_t at = static_cast<std::size_t>(number - absent - 1);
  if (number > absent && at < tags.size()) {
    CATVar<CATIDescendants> descendants = CATVar<CATIDescendants>::adopt(
        static_cast<CATIDescendants*>(caa_make_handle(ref(), "CATIDescendants")));
    CATISpecObject_var child = CATISpecObject_var::adopt(static_cast<CATISpecObject*>(
        caa_make_handle(ref_at(ref(), caa_kind_feature, tags[at]), "CATISpecObject")));
    if (!descendants || !child) return caa_fail(E_FAIL, routine, "the leader's feature cannot be reached");
    if (const HRESULT rc = descendants->RemoveChild(child); FAILED(rc)) return rc;
  }
  if (is_leader(doc->store, ref().tag)) return S_OK;
  return set_integer(this, count_name, count - 1);
}

HRESULT CATIDrwEltWithLeader::AddLeader(const std::vector<double>& points, double x, double y,
                                        CATVar<CATIDrwLeader>& leader) {
  static const char* const routine = "CATIDrwEltWithLeader::AddLeader";
  if (points.empty() || points.size() % 2 != 0 || !finite_all(points) || !std::isfinite(x) || !std::isfinite(y))
    return caa_fail(E_INVALIDARG, routine, "no points, an odd count or a value not finite");
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  int count = 0;
  const bool on_leader = is_leader(doc->store, ref().tag);
  if (!on_leader && FAILED(get_integer(this, count_name, count))) count = 0;
  const int number = static_cast<int>(leader_tags(doc->store, ref().tag).size()) + 1;
  const std::string name = "Leader." + std::to_string(number);
  const int tag = make_feature_under(ref(), leader_type, CATUnicodeString(name.c_str()));
  if (tag == 0) return caa_fail(E_FAIL, routine, "the leader's feature was not made");
  CATVar<CATIDrwLeader> made = on_feature<CATIDrwLeader>(this, tag, "CATIDrwLeader");
  HRESULT rc = append_doubles(made.get(), points_name, points);
  if (SUCCEEDED(rc)) rc = append_doubles(made.get(), attach_name, {x, y});
  if (SUCCEEDED(rc) && !on_leader) rc = set_integer(this, count_name, count + 1);
  if (FAILED(rc)) return caa_fail(rc, routine, "the leader's values were not kept");
  leader = made;
  return S_OK;
}

HRESULT CATIDrwEltWithLeader::GetAnchorPoints(std::vector<double>& points) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, "CATIDrwEltWithLeader::GetAnchorPoints", doc); FAILED(rc)) return rc;
  points.clear();
  double box[9][2];
  if (is_leader(doc->store, ref().tag) || !box_points(this, ref().tag, box)) return S_OK;
  points = {box[2][0], box[2][1], box[8][0], box[8][1]};
  return S_OK;
}

HRESULT CATIDrwEltWithLeader::GetAnchorPoint(int number, double& x, double& y) {
  static const char* const routine = "CATIDrwEltWithLeader::GetAnchorPoint";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  if (number < 1 || number > 9) return caa_fail(E_INVALIDARG, routine, "an anchor number outside 1 .. 9");
  const int annotation = annotation_of(doc->store, ref().tag);
  double box[9][2];
  if (!box_points(this, annotation, box)) return E_FAIL;
  x = box[number - 1][0];
  y = box[number - 1][1];
  return S_OK;
}

// ---------------------------------------------------------------- one leader

namespace {

HRESULT points_of(const CATIDrwLeader* h, std::vector<double>& points) {
  return read_through(h, "CATIDrwLeader::GetPoints", [&] { return get_doubles(h, points_name, points); });
}

// The attachment point.
HRESULT attach_of(const CATIDrwLeader* h, double& x, double& y) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(h, "CATIDrwLeader::GetAttachPoint", doc); FAILED(rc)) return rc;
  std::vector<double> v;
  if (SUCCEEDED(get_doubles(h, attach_name, v, 2))) {
    x = v[0], y = v[1];
    return S_OK;
  }
  position_of(h, annotation_of(doc->store, h->ref().tag), x, y);
  return S_OK;
}

}  // namespace

HRESULT CATIDrwLeader::GetNbPoint(int& count) {
  std::vector<double> p;
  if (const HRESULT rc = points_of(this, p); FAILED(rc)) return rc;
  count = static_cast<int>(p.size() / 2);
  return S_OK;
}

HRESULT CATIDrwLeader::GetPoints(std::vector<double>& points) {
  return points_of(this, points);
}

HRESULT CATIDrwLeader::GetAttachPoint(double& x, double& y) {
  return attach_of(this, x, y);
}

HRESULT CATIDrwLeader::GetSymbol(int& symbol) {
  return read_through(this, "CATIDrwLeader::GetSymbol", [&] {
    symbol = get_integer_or(this, symbol_name, -1);
    return S_OK;
  });
}

HRESULT CATIDrwLeader::SetSymbol(int symbol) {
  if (symbol < no_symbol) return caa_fail(E_INVALIDARG, "CATIDrwLeader::SetSymbol", "a symbol below -999");
  return set_integer(this, symbol_name, symbol);
}

HRESULT CATIDrwLeader::GetAnchorPoint(int& number) {
  return read_through(this, "CATIDrwLeader::GetAnchorPoint", [&] {
    number = get_integer_or(this, anchor_name, 0);
    return S_OK;
  });
}

HRESULT CATIDrwLeader::GetAttachAnchorPoint(int& number) {
  double x = 0, y = 0;
  if (const HRESULT rc = GetAttachPoint(x, y); FAILED(rc)) return rc;
  const Caa_doc* doc = caa_find_document(ref());
  number = 0;
  if (!doc) return S_OK;
  CATVar<CATIDrwEltWithLeader> annotation =
      on_feature<CATIDrwEltWithLeader>(this, annotation_of(doc->store, ref().tag), "CATIDrwEltWithLeader");
  std::vector<double> anchors;
  annotation->GetAnchorPoints(anchors);
  for (std::size_t i = 0; i + 1 < anchors.size(); i += 2)
    if (std::fabs(anchors[i] - x) <= 1e-6 && std::fabs(anchors[i + 1] - y) <= 1e-6) {
      number = static_cast<int>(i / 2) + 1;
      break;
    }
  return S_OK;
}

HRESULT CATIDrwLeader::SetAnchorPoint(int number) {
  if (number < 0) return caa_fail(E_INVALIDARG, "CATIDrwLeader::SetAnchorPoint", "an anchor number below 0");
  return set_integer(this, anchor_name, number);
}

// ---------------------------------------------------------------- the standing leader

namespace caa_tps {

// The text's standing leader, counted but held by no feature until the
// text first moves, becomes a leader feature from the point the text
// stood on, attached wherever the text goes.
HRESULT keep_standing_start(const CATBaseUnknown* annotation) {
  static const char* const routine = "CATIDrwAnnotation::SetPosition";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(annotation, routine, doc); FAILED(rc)) return rc;
  const int tag = annotation->ref().tag;
  int count = 0;
  if (has_attribute(doc->store, tag, start_name) || FAILED(get_integer(annotation, count_name, count)) ||
      absent_of(annotation, doc->store, count) == 0 || !has_attribute(doc->store, tag, "TPSPositionX"))
    return S_OK;
  if (const HRESULT rc = changeable(annotation, routine); FAILED(rc)) return rc;
  double x = 0, y = 0;
  position_of(annotation, tag, x, y);
  const int made = make_feature_under(annotation->ref(), leader_type, CATUnicodeString("Leader.1"));
  if (made == 0) return caa_fail(E_FAIL, routine, "the standing leader's feature was not made");
  CATVar<CATIDrwLeader> leader = on_feature<CATIDrwLeader>(annotation, made, "CATIDrwLeader");
  HRESULT rc = append_doubles(leader.get(), points_name, {x, y});
  // Kept once: a text that moves again keeps the point it was made on.
  if (SUCCEEDED(rc)) rc = append_integers(annotation, start_name, {made});
  return rc;
}

}  // namespace caa_tps
