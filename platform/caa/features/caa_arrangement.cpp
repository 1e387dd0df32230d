// The arrangement objects of the layer's products (caa_arrangement.h).
#include "platform/caa/features/caa_arrangement.h"

#include <cmath>
#include <string>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/store/store_properties.h"

namespace {

enum { ar_links = 0, ar_type, ar_ints, ar_reals };
enum { role_segment = 1, role_node, role_section };
constexpr int measure_count = 8;
constexpr int up_at = measure_count;
constexpr int nodes_at = measure_count + 3;

bool known_type(const std::string& t) { return t == "ArrRun" || t == "ArrPathway" || t == "ArrBox"; }

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(double s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(V3 a) { return std::sqrt(dot(a, a)); }
V3 unit(V3 a) {
  const double n = norm(a);
  return n > 0 ? (1.0 / n) * a : V3{};
}
void put(V3 a, double out[3]) { out[0] = a.x, out[1] = a.y, out[2] = a.z; }

// The run as the layer computes it from a row's nodes.
struct Run {
  std::vector<V3> points;
  std::vector<double> radii;    // bend radius per node
  std::vector<V3> directions;   // per segment
  std::vector<double> angles;   // turn angle (radians) per node, 0 at the ends
  std::vector<double> tangent;  // R tan(t / 2) per node (0 without a bend)
  V3 up;
  int segments() const { return static_cast<int>(directions.size()); }
};

Run run_of(const std::vector<double>& r) {
  Run run;
  run.up = {r[up_at], r[up_at + 1], r[up_at + 2]};
  for (std::size_t i = nodes_at; i + 4 <= r.size(); i += 4) {
    run.points.push_back({r[i], r[i + 1], r[i + 2]});
    run.radii.push_back(r[i + 3]);
  }
  for (std::size_t i = 1; i < run.points.size(); ++i) run.directions.push_back(unit(run.points[i] - run.points[i - 1]));
  run.angles.assign(run.points.size(), 0.0);
  run.tangent.assign(run.points.size(), 0.0);
  for (std::size_t j = 1; j + 1 < run.points.size(); ++j) {
    const double c = std::fmax(-1.0, std::fmin(1.0, dot(run.directions[j - 1], run.directions[j])));
    run.angles[j] = std::acos(c);
    if (run.radii[j] > 0) run.tangent[j] = run.radii[j] * std::tan(run.angles[j] / 2);
  }
  return run;
}

bool is_product(const Store& store, int tag) {
  const Store_object* o = tag > 0 ? store_find(store, tag) : nullptr;
  return o && (o->type == caa_product || o->type == caa_instance);
}

// The arrangement row of a product: its own, else its reference's.
const Store_object* row_of_product(const Store& store, int tag, int* row_tag = nullptr) {
  auto own = [&](int t) -> const Store_object* {
    for (int user : store_users(store, t)) {
      const Store_object* o = store_find(store, user);
      if (o && o->type == caa_arrangement && o->properties[ar_links].ints[0] == t) {
        if (row_tag) *row_tag = user;
        return o;
      }
    }
    return nullptr;
  };
  if (const Store_object* o = own(tag)) return o;
  const Store_object* p = store_find(store, tag);
  if (p && p->type == caa_instance) return own(p->properties[in_links].ints[1]);
  return nullptr;
}

bool has_segments(const Store_object& row) {
  return row.properties[ar_type].text != "ArrBox" && row.properties[ar_ints].ints[0] >= 0;
}

// The row a handle stands for: an arrangement product's, or the one a
// segment, node or section handle names.
HRESULT row_of(const CATBaseUnknown* h, const char* routine, const Store_object*& row, int* row_tag = nullptr) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(h, routine, doc); rc != S_OK) return rc;
  if (!doc) return caa_fail(CAA_E_DEAD, routine, "the object is gone");
  row = nullptr;
  if (h->ref().kind == caa_kind_product) row = row_of_product(doc->store, h->ref().tag, row_tag);
  if (h->ref().kind == caa_kind_arrangement) {
    row = store_find(doc->store, h->ref().tag);
    if (row_tag) *row_tag = h->ref().tag;
  }
  if (!row || row->type != caa_arrangement) return caa_fail(CAA_E_DEAD, routine, "no arrangement object");
  return S_OK;
}

CATBaseUnknown_var part_handle(const Caa_ref& like, int row_tag, int role, int index, const char* name) {
  Caa_ref r;
  r.kind = caa_kind_arrangement;
  r.session = like.session;
  r.document = like.document;
  r.tag = row_tag;
  r.cell = index;
  r.cell_tag = static_cast<unsigned int>(role);
  return CATBaseUnknown_var::adopt(caa_make_handle(r, name));
}

double measure(const Store_object& row, int k) { return row.properties[ar_reals].reals[static_cast<std::size_t>(k)]; }
int section_kind(const Store_object& row) { return row.properties[ar_ints].ints[0]; }

// The segment a handle names, checked against the run.
HRESULT segment_of(const CATBaseUnknown* h, const char* routine, const Store_object*& row, Run& run, int& i) {
  if (const HRESULT rc = row_of(h, routine, row); FAILED(rc)) return rc;
  run = run_of(row->properties[ar_reals].reals);
  i = h->ref().cell;
  if (i < 0 || i >= run.segments()) return caa_fail(CAA_E_DEAD, routine, "no such segment");
  return S_OK;
}
HRESULT node_of(const CATBaseUnknown* h, const char* routine, Run& run, int& j) {
  const Store_object* row = nullptr;
  if (const HRESULT rc = row_of(h, routine, row); FAILED(rc)) return rc;
  run = run_of(row->properties[ar_reals].reals);
  j = h->ref().cell;
  if (j < 0 || j >= static_cast<int>(run.points.size())) return caa_fail(CAA_E_DEAD, routine, "no such node");
  return S_OK;
}

// The tangent point of node j on segment i, and the arc centre there.
V3 tangent_point(const Run& run, int i, int j) {
  const V3 d = run.directions[static_cast<std::size_t>(i)];
  const double t = run.tangent[static_cast<std::size_t>(j)];
  return j == i ? run.points[static_cast<std::size_t>(j)] + t * d : run.points[static_cast<std::size_t>(j)] - t * d;
}
V3 arc_centre(const Run& run, int j) {
  const std::size_t jj = static_cast<std::size_t>(j);
  if (jj == 0 || jj + 1 >= run.points.size() || run.tangent[jj] <= 0) return run.points[jj];
  // Across the incoming direction towards the outgoing one.
  const V3 in = run.directions[jj - 1], out = run.directions[jj];
  const V3 across = unit(out - dot(out, in) * in);
  const V3 t_in = run.points[jj] - run.tangent[jj] * in;
  return t_in + run.radii[jj] * across;
}

}  // namespace

HRESULT CATIArrDocServices::MakeReservation(const CATIProduct_var& product, const Caa_reservation& data) {
  static const char* const routine = "CATIArrDocServices::MakeReservation";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); rc != S_OK) return rc;
  if (!doc) return caa_fail(CAA_E_DEAD, routine, "the object is gone");
  const CATBaseUnknown* p = product.get();
  if (!p || FAILED(p->check()) || p->ref().kind != caa_kind_product || p->ref().session != ref().session ||
      p->ref().document != ref().document)
    return caa_fail(E_INVALIDARG, routine, "the product is not of this document");
  Store_object row;
  row.type = caa_arrangement;
  std::vector<double> reals(data.measures, data.measures + measure_count);
  reals.insert(reals.end(), data.up, data.up + 3);
  reals.insert(reals.end(), data.nodes.begin(), data.nodes.end());
  row.properties = {store_ints_property({p->ref().tag}, Store_kind::links), store_text_property(data.type.utf8()),
                    store_ints_property({data.section_kind, data.section_position, data.colour}),
                    store_reals_property(reals)};
  if (row_of_product(doc->store, p->ref().tag)) return caa_fail(E_INVALIDARG, routine, "the product is one already");
  if (caa_arrangement_validate(doc->store, row) != 0) return caa_fail(E_INVALIDARG, routine, "the data is wrong");
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  if (store_insert(doc->store, std::move(row)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  return S_OK;
}

HRESULT CATIRouSection::GetSectionType(int& kind) {
  const Store_object* row = nullptr;
  if (const HRESULT rc = row_of(this, "CATIRouSection::GetSectionType", row); FAILED(rc)) return rc;
  kind = section_kind(*row);
  return S_OK;
}

#define CAA_ARR_MEASURE(cls, method, k)                                              \
  HRESULT cls::method(double& value) {                                               \
    const Store_object* row = nullptr;                                               \
    if (const HRESULT rc = row_of(this, #cls "::" #method, row); FAILED(rc)) return rc; \
    value = measure(*row, k);                                                        \
    return S_OK;                                                                     \
  }
CAA_ARR_MEASURE(CATIRouRoundSection, GetDiameter, 0)
CAA_ARR_MEASURE(CATIRouRoundSection, GetInsideDiameter, 1)
CAA_ARR_MEASURE(CATIRouRectSection, GetHeight, 2)
CAA_ARR_MEASURE(CATIRouRectSection, GetWidth, 3)
CAA_ARR_MEASURE(CATIRouRectSection, GetInsideHeight, 4)
CAA_ARR_MEASURE(CATIRouRectSection, GetInsideWidth, 5)
#undef CAA_ARR_MEASURE

HRESULT CATIRouRadiusCornerSection::GetRadiusCorner(double& first, double& second) {
  const Store_object* row = nullptr;
  if (const HRESULT rc = row_of(this, "CATIRouRadiusCornerSection::GetRadiusCorner", row); FAILED(rc)) return rc;
  first = measure(*row, 6);
  second = measure(*row, 7);
  return S_OK;
}

HRESULT CATIArrSegmentsString::ListSegments(CATListValCATBaseUnknown_var*& list) {
  list = nullptr;
  const Store_object* row = nullptr;
  int tag = 0;
  if (const HRESULT rc = row_of(this, "CATIArrSegmentsString::ListSegments", row, &tag); FAILED(rc)) return rc;
  list = new CATListValCATBaseUnknown_var;
  const Run run = run_of(row->properties[ar_reals].reals);
  for (int i = 0; i < run.segments(); ++i) list->Append(part_handle(ref(), tag, role_segment, i, "CATIArrSegment"));
  return S_OK;
}

HRESULT CATIArrSegmentsString::GetSection(CATBaseUnknown_var& section) {
  section = CATBaseUnknown_var();
  const Store_object* row = nullptr;
  int tag = 0;
  if (const HRESULT rc = row_of(this, "CATIArrSegmentsString::GetSection", row, &tag); FAILED(rc)) return rc;
  section = part_handle(ref(), tag, role_section, 0, "CATIRouSection");
  return S_OK;
}

HRESULT CATIArrSegmentsString::GetEndNodes(CATBaseUnknown_var& first, CATBaseUnknown_var& second) {
  const Store_object* row = nullptr;
  int tag = 0;
  if (const HRESULT rc = row_of(this, "CATIArrSegmentsString::GetEndNodes", row, &tag); FAILED(rc)) return rc;
  const Run run = run_of(row->properties[ar_reals].reals);
  first = part_handle(ref(), tag, role_node, 0, "CATIArrNode");
  second = part_handle(ref(), tag, role_node, static_cast<int>(run.points.size()) - 1, "CATIArrNode");
  return S_OK;
}

HRESULT CATIArrSegmentsString::GetMinimumLength(double& length) {
  const Store_object* row = nullptr;
  if (const HRESULT rc = row_of(this, "CATIArrSegmentsString::GetMinimumLength", row); FAILED(rc)) return rc;
  const Run run = run_of(row->properties[ar_reals].reals);
  length = 0;
  for (std::size_t i = 1; i < run.points.size(); ++i) {
    const double l = norm(run.points[i] - run.points[i - 1]);
    if (i == 1 || l < length) length = l;
  }
  return S_OK;
}

HRESULT CATIArrSegment::GetNodes(CATBaseUnknown_var& first, CATBaseUnknown_var& second) {
  const Store_object* row = nullptr;
  Run run;
  int i = 0;
  if (const HRESULT rc = segment_of(this, "CATIArrSegment::GetNodes", row, run, i); FAILED(rc)) return rc;
  first = part_handle(ref(), ref().tag, role_node, i, "CATIArrNode");
  second = part_handle(ref(), ref().tag, role_node, i + 1, "CATIArrNode");
  return S_OK;
}

HRESULT CATIArrSegment::GetPlane(CATMathPlane& plane, CATMathVector& normal) {
  const Store_object* row = nullptr;
  Run run;
  int i = 0;
  if (const HRESULT rc = segment_of(this, "CATIArrSegment::GetPlane", row, run, i); FAILED(rc)) return rc;
  const V3 d = run.directions[static_cast<std::size_t>(i)];
  const V3 n = unit(run.up - dot(run.up, d) * d);
  const V3 d2 = cross(n, d);
  const V3 o = run.points[static_cast<std::size_t>(i)];
  plane = CATMathPlane(CATMathPoint(o.x, o.y, o.z), CATMathVector(d.x, d.y, d.z), CATMathVector(d2.x, d2.y, d2.z));
  normal = CATMathVector(n.x, n.y, n.z);
  return S_OK;
}

HRESULT CATIArrSegment::GetCenterLine(double start[3], double end[3]) {
  double length = 0;
  return GetLimitedCenterLine(start, end, length);
}

HRESULT CATIArrSegment::GetLimitedCenterLine(double start[3], double end[3], double& length) {
  const Store_object* row = nullptr;
  Run run;
  int i = 0;
  if (const HRESULT rc = segment_of(this, "CATIArrSegment::GetLimitedCenterLine", row, run, i); FAILED(rc)) return rc;
  const V3 a = run.points[static_cast<std::size_t>(i)], b = run.points[static_cast<std::size_t>(i) + 1];
  put(a, start);
  put(b, end);
  length = norm(b - a);
  return S_OK;
}

HRESULT CATIArrSegment::GetTurnLimitedCenterLine(double start[3], double end[3], double& length, CATArrTurnData& turn) {
  const Store_object* row = nullptr;
  Run run;
  int i = 0;
  if (const HRESULT rc = segment_of(this, "CATIArrSegment::GetTurnLimitedCenterLine", row, run, i); FAILED(rc))
    return rc;
  turn = CATArrTurnData();
  const V3 a = tangent_point(run, i, i), b = tangent_point(run, i, i + 1);
  put(a, start);
  put(b, end);
  length = norm(b - a);
  for (int k = 0; k < 2; ++k) {
    const int j = i + k;
    const std::size_t jj = static_cast<std::size_t>(j);
    put(arc_centre(run, j), turn.arc_point[k]);
    turn.radius[k] = run.tangent[jj] > 0 ? run.radii[jj] : 0.0;
    turn.start_angle[k] = 0.0;
    turn.end_angle[k] = run.tangent[jj] > 0 ? run.angles[jj] : 0.0;
  }
  // The bend's axis at the segment's second node (else its first).
  const std::size_t j = static_cast<std::size_t>(i) + 1;
  V3 n;
  if (j + 1 < run.points.size()) n = unit(cross(run.directions[j - 1], run.directions[j]));
  else if (i > 0) n = unit(cross(run.directions[static_cast<std::size_t>(i) - 1], run.directions[static_cast<std::size_t>(i)]));
  put(n, turn.normal);
  put(n, turn.axis);
  return S_OK;
}

HRESULT CATIArrSegment::GetSectionPosition(int& position) {
  const Store_object* row = nullptr;
  if (const HRESULT rc = row_of(this, "CATIArrSegment::GetSectionPosition", row); FAILED(rc)) return rc;
  position = row->properties[ar_ints].ints[1];
  return S_OK;
}

int CATIArrSegment::IsEndNode(int which) {
  const Store_object* row = nullptr;
  Run run;
  int i = 0;
  if (which < 1 || which > 2 || FAILED(segment_of(this, "CATIArrSegment::IsEndNode", row, run, i))) return 0;
  const int j = i + which - 1;
  return j == 0 || j == static_cast<int>(run.points.size()) - 1 ? 1 : 0;
}

HRESULT CATIArrSegment::GetColour(unsigned int& colour) {
  static const char* const routine = "CATIArrSegment::GetColour";
  const Store_object* row = nullptr;
  if (const HRESULT rc = row_of(this, routine, row); FAILED(rc)) return rc;
  const int c = row->properties[ar_ints].ints[2];
  if (c < 0) return caa_fail(E_FAIL, routine, "no colour of its own");
  colour = static_cast<unsigned int>(c);
  return S_OK;
}

HRESULT CATIArrNode::GetPoint(double point[3]) {
  Run run;
  int j = 0;
  if (const HRESULT rc = node_of(this, "CATIArrNode::GetPoint", run, j); FAILED(rc)) return rc;
  put(run.points[static_cast<std::size_t>(j)], point);
  return S_OK;
}

HRESULT CATIArrNode::GetBendRadius(double& radius) {
  Run run;
  int j = 0;
  if (const HRESULT rc = node_of(this, "CATIArrNode::GetBendRadius", run, j); FAILED(rc)) return rc;
  radius = run.radii[static_cast<std::size_t>(j)];
  return S_OK;
}

HRESULT CATIArrNode::GetBendRule(int& rule, int& mitres, double& diameter_factor, CATUnicodeString& type) {
  Run run;
  int j = 0;
  if (const HRESULT rc = node_of(this, "CATIArrNode::GetBendRule", run, j); FAILED(rc)) return rc;
  const bool bend = run.radii[static_cast<std::size_t>(j)] > 0;
  rule = bend ? 1 : 0;
  mitres = 0;
  diameter_factor = 0;
  type = CATUnicodeString(bend ? "Bend" : "");
  return S_OK;
}

HRESULT CATIArrNode::CalcAngle(double& degrees, int& status) {
  static const char* const routine = "CATIArrNode::CalcAngle";
  Run run;
  int j = 0;
  if (const HRESULT rc = node_of(this, routine, run, j); FAILED(rc)) return rc;
  const std::size_t jj = static_cast<std::size_t>(j);
  if (jj == 0 || jj + 1 == run.points.size()) return caa_fail(E_FAIL, routine, "an end node turns nothing");
  degrees = run.angles[jj] * 45.0 / std::atan(1.0);
  status = run.tangent[jj] > 0 ? 8 : 1;
  return S_OK;
}

HRESULT CATIArrNode::GetCenterLinePoint(double first[3], double second[3], int& status) {
  Run run;
  int j = 0;
  if (const HRESULT rc = node_of(this, "CATIArrNode::GetCenterLinePoint", run, j); FAILED(rc)) return rc;
  const std::size_t jj = static_cast<std::size_t>(j);
  if (jj == 0 || jj + 1 == run.points.size()) {
    put(run.points[jj], first);
    put(run.points[jj], second);
    status = 6;
    return S_OK;
  }
  put(tangent_point(run, j - 1, j), first);
  put(tangent_point(run, j, j), second);
  status = run.tangent[jj] > 0 ? 8 : 1;
  return S_OK;
}

int CATIArrNode::IsExtremity() {
  Run run;
  int j = 0;
  if (FAILED(node_of(this, "CATIArrNode::IsExtremity", run, j))) return 0;
  return j == 0 || j + 1 == static_cast<int>(run.points.size()) ? 1 : 0;
}

// ---------------------------------------------------------------- layer hooks

bool caa_arrangement_answers(const Caa_ref& ref, const std::string& n) {
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return false;
  if (ref.kind == caa_kind_document) return n == "CATIArrDocServices" && doc->type == "CATProduct";
  if (ref.kind == caa_kind_product) {
    const Store_object* row = row_of_product(doc->store, ref.tag);
    if (!row) return false;
    return n == "CATISpecObject" || n == "CATI3DGeoVisu" || (n == "CATIArrSegmentsString" && has_segments(*row));
  }
  if (ref.kind != caa_kind_arrangement || caa_arrangement_check(ref) != S_OK) return false;
  const Store_object* row = store_find(doc->store, ref.tag);
  switch (ref.cell_tag) {
    case role_segment:
      return n == "CATIArrSegment";
    case role_node:
      return n == "CATIArrNode";
    case role_section: {
      const int kind = section_kind(*row);
      return n == "CATIRouSection" || (n == "CATIRouRoundSection" && kind == CATRouSectionRound) ||
             (n == "CATIRouRectSection" && (kind == CATRouSectionRectangle || kind == CATRouSectionFlatOval ||
                                            kind == CATRouSectionRadiusCorner)) ||
             (n == "CATIRouRadiusCornerSection" && kind == CATRouSectionRadiusCorner);
    }
    default:
      return false;
  }
}

CATBaseUnknown* caa_arrangement_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATIArrDocServices") return new CATIArrDocServices(ref, "CATIArrDocServices");
  if (n == "CATIArrSegmentsString") return new CATIArrSegmentsString(ref, "CATIArrSegmentsString");
  if (n == "CATIArrSegment") return new CATIArrSegment(ref, "CATIArrSegment");
  if (n == "CATIArrNode") return new CATIArrNode(ref, "CATIArrNode");
  if (n == "CATIRouSection") return new CATIRouSection(ref, "CATIRouSection");
  if (n == "CATIRouRoundSection") return new CATIRouRoundSection(ref, "CATIRouRoundSection");
  if (n == "CATIRouRectSection") return new CATIRouRectSection(ref, "CATIRouRectSection");
  if (n == "CATIRouRadiusCornerSection") return new CATIRouRadiusCornerSection(ref, "CATIRouRadiusCornerSection");
  return nullptr;
}

HRESULT caa_arrangement_check(const Caa_ref& ref) {
  const Caa_doc* doc = caa_find_document(ref);
  const Store_object* row = doc ? store_find(doc->store, ref.tag) : nullptr;
  if (!row || row->type != caa_arrangement) return CAA_E_DEAD;
  const Run run = run_of(row->properties[ar_reals].reals);
  const int limit = ref.cell_tag == role_segment ? run.segments() : ref.cell_tag == role_node ? static_cast<int>(run.points.size()) : 1;
  return ref.cell >= 0 && ref.cell < limit ? S_OK : CAA_E_DEAD;
}

bool caa_arrangement_node(const Caa_ref& ref, Caa_parameter_node& node) {
  if (ref.kind != caa_kind_product) return false;
  const Caa_doc* doc = caa_find_document(ref);
  const Store_object* row = doc ? row_of_product(doc->store, ref.tag) : nullptr;
  const Store_object* p = row ? store_find(doc->store, ref.tag) : nullptr;
  if (!p) return false;
  node.type = row->properties[ar_type].text;
  node.super_type = "ArrObject";
  node.name = p->type == caa_instance ? p->properties[in_name].text : p->properties[pr_part_number].text;
  node.father = 0;
  return true;
}

int caa_arrangement_validate(const Store& store, const Store_object& o) {
  const std::vector<int>& l = o.properties[ar_links].ints;
  const std::vector<int>& i = o.properties[ar_ints].ints;
  const std::vector<double>& r = o.properties[ar_reals].reals;
  if (l.size() != 1 || !is_product(store, l[0]) || !known_type(o.properties[ar_type].text) || i.size() != 3) return -1;
  if (i[0] < -1 || i[0] > 5 || i[1] < 0 || i[1] > 8 || i[2] < -1 || i[2] > 0xFFFFFF) return -1;
  if (r.size() < nodes_at || (r.size() - nodes_at) % 4 != 0) return -1;
  for (double v : r)
    if (!std::isfinite(v)) return -1;
  for (int k = 0; k < measure_count; ++k)
    if (r[static_cast<std::size_t>(k)] < 0) return -1;
  const Run run = run_of(r);
  if (i[0] >= 0 && run.points.size() < 2) return -1;
  for (double radius : run.radii)
    if (radius < 0) return -1;
  for (std::size_t s = 0; s < run.directions.size(); ++s) {
    const double length = norm(run.points[s + 1] - run.points[s]);
    if (length <= 0) return -1;
    if (norm(cross(unit(run.up), run.directions[s])) < 1e-9) return -1;
    // The bends at both ends fit on the segment.
    if (run.tangent[s] + run.tangent[s + 1] > length * (1 + 1e-12)) return -1;
  }
  return 0;
}
