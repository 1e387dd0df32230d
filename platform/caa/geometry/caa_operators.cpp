// The geometry factory of a part document and the operators that measure
// points against faces, over the kernel layer.
#include "platform/caa/geometry/caa_operators.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/geometry/caa_cgm.h"
#include "platform/caa/geometry/caa_geometry_records.h"
#include "platform/caa/geometry/caa_kernel_lists.h"
#include "platform/caa/geometry/caa_kernel_units.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_face_box.h"
#include "platform/parasolid/api/kernel_face_surfaces.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_session.h"
#include "platform/store/store_properties.h"

namespace {

constexpr double factory_unit = 0.001;
constexpr double factory_model_size = geo_model_size;
constexpr double factory_resolution = geo_resolution;

// The bodies the factories handed out, until removed (points are handed
// out as the other geometric objects are, caa_geometry_records.h).
std::vector<std::unique_ptr<CATBody>>& bodies_out() {
  static std::vector<std::unique_ptr<CATBody>> made;
  return made;
}

HRESULT raise(HRESULT code, const char* routine, const std::string& message) {
  caa_raise(code, routine, message);
  return code;
}

bool same_document(const Caa_ref& a, const Caa_ref& b) { return a.session == b.session && a.document == b.document; }

// The part document of a live factory handle, or null with the failure
// raised.
Caa_doc* factory_doc(CATGeoFactory* factory, const char* routine, HRESULT* rc) {
  HRESULT code = factory ? factory->check() : E_INVALIDARG;
  Caa_doc* doc = SUCCEEDED(code) ? caa_find_document(factory->ref()) : nullptr;
  if (SUCCEEDED(code) && (!doc || factory->ref().kind != caa_kind_document)) code = CAA_E_DEAD;
  if (SUCCEEDED(code)) code = caa_fault_check(routine);
  if (FAILED(code)) {
    *rc = raise(code, routine, factory ? "the factory is gone" : "no factory");
    return nullptr;
  }
  return doc;
}

// The document of a live factory that may change, or null with the
// failure raised.
Caa_doc* writable_doc(CATGeoFactory* factory, const char* routine) {
  HRESULT rc = S_OK;
  Caa_doc* doc = factory_doc(factory, routine, &rc);
  if (doc && doc->read_only) {
    raise(CAA_E_LOCKED, routine, "the document is read only");
    return nullptr;
  }
  return doc;
}

bool finite3(const double xyz[3]) { return std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]); }

bool inside_model(const double xyz[3], double size) {
  return finite3(xyz) && std::fabs(xyz[0]) <= size && std::fabs(xyz[1]) <= size && std::fabs(xyz[2]) <= size;
}

// The largest model size a part takes (mm): the kernel's modelling box.
constexpr double largest_model_size = KERNEL_BOX_HALF_SIZE * caa_mm_per_kernel_unit;

// The model size object of the document, or null.
const Store_object* scale_object(const Caa_doc* doc) {
  const Store_object* o = doc && doc->scale ? store_find(doc->store, doc->scale) : nullptr;
  return o && o->type == caa_scale ? o : nullptr;
}

std::vector<int> constituents(int entity, int entity_class) {
  std::vector<int> found;
  if (!caa_kernel_constituents(entity, entity_class, found)) found.clear();
  return found;
}

// The point of the entities nearest the position (the layer's lengths;
// the parameters the kernel's): 0, or the kernel's code.
int closest_of(const double position[3], const std::vector<int>& entities, double* distance, double closest[3],
               double parameters[2]) {
  const int list = caa_kernel_tag_list(entities);
  int nearest = 0, ifail = 0;
  double uv[2] = {0, 0};
  const std::array<double, 3> at = caa_to_kernel(position);
  CLPTEN(at.data(), &list, distance, &nearest, closest, parameters ? parameters : uv, &ifail);
  caa_delete_kernel(list);
  caa_delete_kernel(nearest);
  if (ifail == 0) {
    *distance = caa_from_kernel(*distance);
    caa_from_kernel_values(closest, 3);
  }
  return ifail;
}

// Parameters of a kernel surface made the layer's.
void surface_parameters(int surface, double uv[2]) {
  const std::array<double, 2> scale = caa_surface_parameter_scale(surface);
  uv[0] *= scale[0];
  uv[1] *= scale[1];
}

// The position of a live point of the factory's document.
HRESULT position_of(const Caa_doc* doc, const CATGeoFactory* factory, const CATPoint* point, double xyz[3]) {
  if (!point || !same_document(point->ref(), factory->ref())) return E_INVALIDARG;
  const Store_object* o = store_find(doc->store, point->ref().tag);
  if (!o || o->type != caa_point) return CAA_E_DEAD;
  for (std::size_t k = 0; k < 3; ++k) xyz[k] = o->properties[po_coords].reals[k];
  return inside_model(xyz, caa_model_size(factory->ref())) ? S_OK : CAA_E_OUTSIDE;
}

// A live face of a body of the factory's document.
HRESULT face_check(const CATGeoFactory* factory, const CATCell& face) {
  if (face.GetDimension() != 2) return face.GetDimension() < 0 ? CAA_E_DEAD : E_INVALIDARG;
  if (!same_document(face.body_ref(), factory->ref())) return E_INVALIDARG;
  return face.kernel_entity() != 0 ? S_OK : CAA_E_DEAD;
}

// The kernel body of a body of the factory's document.
HRESULT kernel_body_of(Caa_doc* doc, const CATGeoFactory* factory, const CATBody* body, int* kernel) {
  if (!body || !same_document(Caa_body_access::ref(*body), factory->ref())) return E_INVALIDARG;
  *kernel = caa_kernel_body(*doc, Caa_body_access::ref(*body).tag);
  return *kernel != 0 ? S_OK : CAA_E_DEAD;
}

}  // namespace

// ---------------------------------------------------------------- layer hooks

bool caa_operators_answers(const Caa_ref& ref, const std::string& n) {
  if (ref.kind != caa_kind_document || n != "CATGeoFactory") return false;
  const Caa_doc* doc = caa_find_document(ref);
  return doc && doc->type == "CATPart";
}

CATBaseUnknown* caa_operators_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATGeoFactory") return new CATGeoFactory(ref, "CATGeoFactory");
  return nullptr;
}

int caa_point_validate(const Store& store, const Store_object& o) {
  const auto& xyz = o.properties[po_coords].reals;
  const auto& tag = o.properties[po_tag].ints;
  if (xyz.size() != 3 || !inside_model(xyz.data(), largest_model_size)) return -1;
  if (tag.size() != 1 || tag[0] < 1001) return -1;
  // Made of an edge curve and a curve, or of points.
  const std::vector<int>& links = o.properties.size() > po_made ? o.properties[po_made].ints : std::vector<int>();
  if (links.empty()) return 0;
  const Store_object* first = store_find(store, links[0]);
  if (first && first->type == caa_curve) {
    const Store_object* member = links.size() == 2 ? store_find(store, links[1]) : nullptr;
    return geo_is_edge_curve(geo_kind(*first)) && member && member->type == caa_curve ? 0 : -1;
  }
  for (int link : links) {
    const Store_object* point = store_find(store, link);
    if (!point || point->type != caa_point) return -1;
  }
  return 0;
}

// ---------------------------------------------------------------- points and surfaces

HRESULT CATPoint::GetCoord(double& x, double& y, double& z) const {
  const Caa_doc* doc = caa_find_document(ref_);
  const Store_object* o = doc ? store_find(doc->store, ref_.tag) : nullptr;
  if (!o || o->type != caa_point) return CAA_E_DEAD;
  x = o->properties[po_coords].reals[0];
  y = o->properties[po_coords].reals[1];
  z = o->properties[po_coords].reals[2];
  return S_OK;
}

CATMathPoint CATPoint::GetMathPoint() const {
  double x = 0, y = 0, z = 0;
  GetCoord(x, y, z);
  return {x, y, z};
}

// ---------------------------------------------------------------- the factory

int caa_scale_validate(const Store_object& o) {
  const auto& v = o.properties[sc_values].reals;
  if (v.size() != 2 || !std::isfinite(v[0]) || !std::isfinite(v[1])) return -1;
  return v[0] >= 1 && v[0] <= largest_model_size && v[1] > 0 && v[1] <= v[0] / 1000 ? 0 : -1;
}

int caa_scale_of(const Store& store) {
  int found = 0;
  for (const auto& [tag, o] : store.objects)
    if (o.type == caa_scale && (found == 0 || tag < found)) found = tag;
  return found;
}

double caa_model_size(const Caa_ref& ref) {
  const Store_object* o = scale_object(caa_find_document(ref));
  return o ? o->properties[sc_values].reals[0] : factory_model_size;
}

double caa_resolution(const Caa_ref& ref) {
  const Store_object* o = scale_object(caa_find_document(ref));
  return o ? o->properties[sc_values].reals[1] : factory_resolution;
}

double CATGeoFactory::GetUnit() { return SUCCEEDED(check()) ? factory_unit : 0; }
double CATGeoFactory::GetModelSize() { return SUCCEEDED(check()) ? caa_model_size(ref()) : 0; }
double CATGeoFactory::GetResolution() { return SUCCEEDED(check()) ? caa_resolution(ref()) : 0; }
double CATGeoFactory::GetInfinite() { return SUCCEEDED(check()) ? geo_infinite : 0; }
double CATGeoFactory::GetAngularResolution() {
  return SUCCEEDED(check()) ? caa_resolution(ref()) / caa_model_size(ref()) : 0;
}
double CATGeoFactory::GetIdenticalPointTolerance() { return SUCCEEDED(check()) ? caa_resolution(ref()) : 0; }
double CATGeoFactory::GetScale() { return SUCCEEDED(check()) ? 1.0 : 0; }
bool CATGeoFactory::within_model(const double xyz[3]) { return inside_model(xyz, caa_model_size(ref())); }

HRESULT CATGeoFactory::SetModelSize(double size, double resolution) {
  static const char* const routine = "CATGeoFactory::SetModelSize";
  HRESULT rc = S_OK;
  Caa_doc* doc = factory_doc(this, routine, &rc);
  if (!doc) return rc;
  if (doc->read_only) return raise(CAA_E_LOCKED, routine, "the document is read only");
  if (resolution == 0) resolution = size / 1e8;
  Store_object o;
  o.type = caa_scale;
  o.properties = {store_reals_property({size, resolution})};
  if (caa_scale_validate(o) != 0)
    return raise(E_INVALIDARG, routine, "a model size outside [1, 500000] mm or a resolution it does not take");
  if (scale_object(doc)) {
    store_replace(doc->store, doc->scale, std::move(o));
  } else if (const int tag = store_insert(doc->store, std::move(o)); tag != 0) {
    doc->scale = tag;
  } else {
    return raise(E_OUTOFMEMORY, routine, "no tags left");
  }
  return S_OK;
}

CATCartesianPoint* CATGeoFactory::CreateCartesianPoint(double x, double y, double z) {
  static const char* const routine = "CATGeoFactory::CreateCartesianPoint";
  Caa_doc* doc = writable_doc(this, routine);
  if (!doc) return nullptr;
  const double xyz[3] = {x, y, z};
  if (!inside_model(xyz, caa_model_size(ref()))) {
    raise(CAA_E_OUTSIDE, routine, "the position lies beyond the model size");
    return nullptr;
  }
  Store_object o;
  o.type = caa_point;
  const int tag = caa_next_persistent_tag(doc->store);
  o.properties = {store_reals_property({x, y, z}), store_ints_property({tag}),
                  store_ints_property({}, Store_kind::links)};
  const long long before = doc->store.watched_stamp;
  const int made = store_insert(doc->store, std::move(o));
  if (made == 0) {
    raise(E_OUTOFMEMORY, routine, "no tags left");
    return nullptr;
  }
  caa_note_persistent_tag(doc->store, tag, before);
  return static_cast<CATCartesianPoint*>(geo_handle(ref(), made));
}

namespace {

// A point of the factory's document at the position, made of the linked
// objects: its handle, or null with the failure raised.
CATICGMObject* insert_point(CATGeoFactory* factory, Caa_doc* doc, const double xyz[3], std::vector<int> made_of,
                            const char* routine) {
  if (!inside_model(xyz, caa_model_size(factory->ref()))) {
    raise(CAA_E_OUTSIDE, routine, "the position lies beyond the model size");
    return nullptr;
  }
  Store_object o;
  o.type = caa_point;
  const int tag = caa_next_persistent_tag(doc->store);
  o.properties = {store_reals_property({xyz[0], xyz[1], xyz[2]}), store_ints_property({tag}),
                  store_ints_property(std::move(made_of), Store_kind::links)};
  const long long before = doc->store.watched_stamp;
  const int made = store_insert(doc->store, std::move(o));
  if (made == 0) {
    raise(E_OUTOFMEMORY, routine, "no tags left");
    return nullptr;
  }
  caa_note_persistent_tag(doc->store, tag, before);
  return geo_handle(factory->ref(), made);
}

}  // namespace

CATPointOnEdgeCurve* CATGeoFactory::CreatePointOnEdgeCurve(CATCurve* member, const CATCrvParam& param,
                                                           CATEdgeCurve* edge) {
  static const char* const routine = "CATGeoFactory::CreatePointOnEdgeCurve";
  Caa_doc* doc = writable_doc(this, routine);
  if (!doc) return nullptr;
  if (!member || !edge || !same_document(member->ref(), ref()) || !same_document(edge->ref(), ref()) ||
      edge->GetRelativeOrientation(member) == 0) {
    raise(E_INVALIDARG, routine, "not a member of an edge curve of this factory");
    return nullptr;
  }
  CATCrvLimits limits;
  member->GetLimits(limits);
  const double t = param.GetParam(), span = std::fabs(limits.GetHigh() - limits.GetLow());
  if (t < limits.GetLow() - 1e-9 * (1 + span) || t > limits.GetHigh() + 1e-9 * (1 + span)) {
    raise(E_INVALIDARG, routine, "the parameter lies outside the member's limits");
    return nullptr;
  }
  CATMathPoint p;
  if (FAILED(member->EvalPoint(param, p))) return nullptr;
  const double xyz[3] = {p.GetX(), p.GetY(), p.GetZ()};
  return static_cast<CATPointOnEdgeCurve*>(insert_point(this, doc, xyz, {edge->ref().tag, member->ref().tag}, routine));
}

CATMacroPoint* CATGeoFactory::CreateMacroPoint(const std::vector<CATPoint*>& points) {
  static const char* const routine = "CATGeoFactory::CreateMacroPoint";
  Caa_doc* doc = writable_doc(this, routine);
  if (!doc) return nullptr;
  if (points.empty()) {
    raise(E_INVALIDARG, routine, "a macro point needs a point");
    return nullptr;
  }
  double mean[3] = {0, 0, 0};
  std::vector<int> tags;
  for (const CATPoint* point : points) {
    double xyz[3];
    const HRESULT rc = point ? position_of(doc, this, point, xyz) : E_INVALIDARG;
    if (FAILED(rc)) {
      raise(rc, routine, "a null point, or one of another factory");
      return nullptr;
    }
    for (int k = 0; k < 3; ++k) mean[k] += xyz[k] / static_cast<double>(points.size());
    tags.push_back(point->ref().tag);
  }
  return static_cast<CATMacroPoint*>(insert_point(this, doc, mean, std::move(tags), routine));
}

namespace {

// What a point of the factory is made of (empty for none), or null once
// gone.
const std::vector<int>* made_of(const CATPoint* point) {
  const Caa_doc* doc = caa_find_document(point->ref());
  const Store_object* o = doc ? store_find(doc->store, point->ref().tag) : nullptr;
  if (!o || o->type != caa_point) return nullptr;
  static const std::vector<int> none;
  return o->properties.size() > po_made ? &o->properties[po_made].ints : &none;
}

}  // namespace

CATEdgeCurve* CATPointOnEdgeCurve::GetEdgeCurve() const {
  const std::vector<int>* links = made_of(this);
  return links && links->size() == 2 ? dynamic_cast<CATEdgeCurve*>(geo_handle(ref(), (*links)[0])) : nullptr;
}
CATCurve* CATPointOnEdgeCurve::GetCurve() const {
  const std::vector<int>* links = made_of(this);
  return links && links->size() == 2 ? dynamic_cast<CATCurve*>(geo_handle(ref(), (*links)[1])) : nullptr;
}
int CATMacroPoint::GetNumberOfPoints() const {
  const std::vector<int>* links = made_of(this);
  return links ? static_cast<int>(links->size()) : 0;
}
CATPoint* CATMacroPoint::GetOnePoint(int index) const {
  const std::vector<int>* links = made_of(this);
  if (!links || index < 1 || index > static_cast<int>(links->size())) return nullptr;
  return dynamic_cast<CATPoint*>(geo_handle(ref(), (*links)[static_cast<std::size_t>(index) - 1]));
}

HRESULT CATGeoFactory::Remove(CATPoint* point) {
  static const char* const routine = "CATGeoFactory::Remove";
  HRESULT rc = S_OK;
  Caa_doc* doc = factory_doc(this, routine, &rc);
  if (!doc) return rc;
  if (!point || !same_document(point->ref(), ref())) return raise(E_INVALIDARG, routine, "not a point of this factory");
  const Store_object* o = store_find(doc->store, point->ref().tag);
  if (!o || o->type != caa_point) return raise(CAA_E_DEAD, routine, "the point is gone");
  if (doc->read_only) return raise(CAA_E_LOCKED, routine, "the document is read only");
  const int tag = point->ref().tag;
  store_erase(doc->store, tag);
  geo_drop_handle(ref(), tag);
  return S_OK;
}

HRESULT CATGeoFactory::Remove(CATBody* body) {
  static const char* const routine = "CATGeoFactory::Remove";
  HRESULT rc = S_OK;
  Caa_doc* doc = factory_doc(this, routine, &rc);
  if (!doc) return rc;
  if (!body || !same_document(Caa_body_access::ref(*body), ref()))
    return raise(E_INVALIDARG, routine, "not a body of this factory");
  const int object = Caa_body_access::ref(*body).tag;
  const Store_object* o = store_find(doc->store, object);
  if (!o || o->type != caa_body) return raise(CAA_E_DEAD, routine, "the body is gone");
  if (o->properties[bo_owner].ints[0] != 0) return raise(E_INVALIDARG, routine, "the body is a feature's result");
  if (doc->read_only) return raise(CAA_E_LOCKED, routine, "the document is read only");
  std::map<int, int>& bodies = caa_kernel_bodies(*doc);
  if (auto it = bodies.find(object); it != bodies.end()) {
    caa_delete_kernel(it->second);
    bodies.erase(it);
  }
  store_erase(doc->store, object);
  caa_cgm_forget(*doc, object);
  auto& made = bodies_out();
  made.erase(std::remove_if(made.begin(), made.end(), [&](const auto& b) { return b.get() == body; }), made.end());
  return S_OK;
}

int CATGeoFactory::point_count() {
  const Caa_doc* doc = SUCCEEDED(check()) ? caa_find_document(ref()) : nullptr;
  if (!doc) return -1;
  return static_cast<int>(std::count_if(doc->store.objects.begin(), doc->store.objects.end(),
                                        [](const auto& entry) { return entry.second.type == caa_point; }));
}

int CATGeoFactory::body_count() {
  const Caa_doc* doc = SUCCEEDED(check()) ? caa_find_document(ref()) : nullptr;
  if (!doc) return -1;
  return static_cast<int>(std::count_if(doc->store.objects.begin(), doc->store.objects.end(), [](const auto& entry) {
    return entry.second.type == caa_body && entry.second.properties[bo_owner].ints[0] == 0;
  }));
}

CATBody* CATGeoFactory::CreateBody() {
  static const char* const routine = "CATGeoFactory::CreateBody";
  HRESULT rc = S_OK;
  Caa_doc* doc = writable_doc(this, routine);
  if (!doc) return nullptr;
  const int object = caa_cgm_insert_body(*doc, routine, &rc);
  if (object == 0) return nullptr;
  bodies_out().push_back(std::make_unique<CATBody>(Caa_body_access::body(ref(), object)));
  return bodies_out().back().get();
}

CATBody* CATGeoFactory::keep_kernel_body(int kernel_body, HRESULT* rc, bool hold) {
  static const char* const routine = "CATGeoFactory::keep_kernel_body";
  Caa_doc* doc = factory_doc(this, routine, rc);
  if (!doc) return nullptr;
  if (doc->read_only) {
    *rc = raise(CAA_E_LOCKED, routine, "the document is read only");
    return nullptr;
  }
  // The body as its text gives it back, so that its cells keep their
  // order when the document is opened again.  The text is written in the
  // time its size takes however many entities the session holds (the
  // writer's tables span the tags of the body's own entities).
  std::string text, why;
  int copy = 0;
  if (kernel_transmit_text(kernel_body, &text) != 0 ||
      (hold && kernel_receive_own_text(text, &copy, &why) != 0)) {
    *rc = raise(E_FAIL, routine, "the kernel cannot copy the body " + why);
    return nullptr;
  }
  const int object = caa_insert_body(*doc, 0, hold ? copy : kernel_body, &text, 0, routine, rc, hold);
  if (object == 0) {
    if (hold) caa_delete_kernel(copy);
    if (caa_in_frame()) throw CATError::CATGetLastError(*rc);
    return nullptr;
  }
  bodies_out().push_back(std::make_unique<CATBody>(Caa_body_access::body(ref(), object)));
  return bodies_out().back().get();
}

// The checks of an operator between a point and a surface: the point a live
// point of the factory within the model (its position in xyz), the surface
// a live face's; false with the error raised otherwise.
namespace {
bool point_and_surface(CATGeoFactory* factory, CATPoint* point, CATSurface* surface, const char* routine,
                       double xyz[3]) {
  HRESULT rc = S_OK;
  Caa_doc* doc = factory_doc(factory, routine, &rc);
  if (!doc) return false;
  if (rc = position_of(doc, factory, point, xyz); FAILED(rc)) {
    raise(rc, routine, "the point is not a live point of the factory within the model");
    return false;
  }
  if (!surface || FAILED(rc = face_check(factory, surface->face()))) {
    raise(surface ? rc : E_INVALIDARG, routine, "the surface is not a live face's");
    return false;
  }
  return true;
}
}  // namespace

// ---------------------------------------------------------------- distance within the limits

CATDistanceMinPtSur* CATCreateDistanceMinLim(CATGeoFactory* factory, CATPoint* point, CATSurface* surface) {
  static const char* const routine = "CATCreateDistanceMinLim";
  double xyz[3];
  if (!point_and_surface(factory, point, surface, routine, xyz)) return nullptr;
  auto* op = new CATDistanceMinPtSur;
  op->position_ = CATMathPoint(xyz);
  op->surface_ = *surface;
  return op;
}

HRESULT CATDistanceMinPtSur::Run() {
  static const char* const routine = "CATDistanceMinPtSur::Run";
  done_ = false;
  distance_ = -1;
  double limits[4];
  if (const HRESULT rc = surface_.GetLimits(limits); FAILED(rc)) return raise(rc, routine, "the face is gone");
  const int surface = surface_.kernel_surface();
  double p[3], foot[3], uv[2], d = 0;
  position_.GetCoord(p);
  if (surface == 0 || closest_of(p, {surface}, &d, foot, uv) != 0)
    return raise(E_FAIL, routine, "the kernel cannot find the nearest point");
  surface_parameters(surface, uv);
  const double su = 1e-12 * std::max(1.0, limits[2] - limits[0]), sv = 1e-12 * std::max(1.0, limits[3] - limits[1]);
  if (uv[0] >= limits[0] - su && uv[0] <= limits[2] + su && uv[1] >= limits[1] - sv && uv[1] <= limits[3] + sv) {
    distance_ = d;
    nearest_ = CATMathPoint(foot);
    param_ = CATSurParam(uv[0], uv[1]);
    done_ = true;
    return S_OK;
  }
  // The nearest point lies on the boundary of the limits: each side
  // sampled, then narrowed about its best sample.
  auto at = [&](int side, double t, CATSurParam& param) {
    const double u = side < 2 ? limits[0] + t * (limits[2] - limits[0]) : limits[side == 2 ? 0 : 2];
    const double v = side < 2 ? limits[side == 0 ? 1 : 3] : limits[1] + t * (limits[3] - limits[1]);
    param = CATSurParam(u, v);
    CATMathPoint q;
    if (FAILED(surface_.EvalPoint(param, q))) return std::numeric_limits<double>::infinity();
    return q.SquareDistanceTo(position_);
  };
  double best = std::numeric_limits<double>::infinity();
  CATSurParam best_param;
  constexpr int samples = 64;
  for (int side = 0; side < 4; ++side) {
    int best_i = 0;
    double side_best = std::numeric_limits<double>::infinity();
    CATSurParam param;
    for (int i = 0; i <= samples; ++i)
      if (const double f = at(side, static_cast<double>(i) / samples, param); f < side_best) side_best = f, best_i = i;
    double a = std::max(0, best_i - 1) / static_cast<double>(samples);
    double b = std::min(samples, best_i + 1) / static_cast<double>(samples);
    const double g = (std::sqrt(5.0) - 1) / 2;
    double c = b - g * (b - a), e = a + g * (b - a);
    double fc = at(side, c, param), fe = at(side, e, param);
    for (int k = 0; k < 200 && b - a > 1e-15; ++k) {
      if (fc < fe) {
        b = e, e = c, fe = fc, c = b - g * (b - a), fc = at(side, c, param);
      } else {
        a = c, c = e, fc = fe, e = a + g * (b - a), fe = at(side, e, param);
      }
    }
    for (const double t : {static_cast<double>(best_i) / samples, (a + b) / 2})
      if (const double f = at(side, t, param); f < best) best = f, best_param = param;
  }
  if (!std::isfinite(best)) return raise(E_FAIL, routine, "the surface cannot be evaluated on its limits");
  param_ = best_param;
  surface_.EvalPoint(param_, nearest_);
  distance_ = std::sqrt(best);
  done_ = true;
  return S_OK;
}

HRESULT CATDistanceMinPtSur::GetPoint(CATMathPoint& point) const {
  if (!done_) return E_FAIL;
  point = nearest_;
  return S_OK;
}

HRESULT CATDistanceMinPtSur::GetParam(CATSurParam& param) const {
  if (!done_) return E_FAIL;
  param = param_;
  return S_OK;
}

// ---------------------------------------------------------------- projection

CATProjectionPtSur* CATCreateProjection(CATGeoFactory* factory, CATPoint* point, CATSurface* surface) {
  static const char* const routine = "CATCreateProjection";
  double xyz[3];
  if (!point_and_surface(factory, point, surface, routine, xyz)) return nullptr;
  auto* op = new CATProjectionPtSur;
  op->position_ = CATMathPoint(xyz);
  op->surface_ = *surface;
  return op;
}

HRESULT CATProjectionPtSur::Run() {
  static const char* const routine = "CATProjectionPtSur::Run";
  params_.clear();
  points_.clear();
  at_ = -1;
  const int surface = surface_.kernel_surface();
  if (surface == 0) return raise(CAA_E_DEAD, routine, "the face is gone");
  double p[3], foot[3], uv[2], d = 0;
  position_.GetCoord(p);
  if (closest_of(p, {surface}, &d, foot, uv) != 0) return raise(E_FAIL, routine, "the kernel cannot project the point");
  surface_parameters(surface, uv);
  params_.emplace_back(uv[0], uv[1]);
  points_.emplace_back(foot);
  // A cylinder and a sphere have a second foot, across the axis or the
  // centre from the first (none for a point on the axis or at the centre).
  int kind = 0, n = 0, ifail = 0;
  double data[11];
  OUTSUR(&surface, &kind, &n, data, &ifail);
  if (ifail != 0 || (kind != KERNEL_SURFACE_CYLINDER && kind != KERNEL_SURFACE_SPHERE)) return S_OK;
  const CATMathPoint centre(caa_from_kernel(data[0]), caa_from_kernel(data[1]), caa_from_kernel(data[2]));
  CATMathVector axis(data[3], data[4], data[5]), radial = position_ - centre;
  const double radius = caa_from_kernel(data[9]);
  if (kind == KERNEL_SURFACE_CYLINDER && axis.Normalize()) radial = radial + (-(radial * axis)) * axis;
  const double off = radial.Norm();
  if (off <= factory_resolution || !radial.Normalize()) return S_OK;
  const CATMathPoint far = points_[0] + (-2 * radius) * radial;
  double xyz[3], far_uv[2];
  far.GetCoord(xyz);
  caa_to_kernel_values(xyz, 3);
  ENPAPS(&surface, xyz, far_uv, &ifail);
  if (ifail != 0) return S_OK;
  surface_parameters(surface, far_uv);
  params_.emplace_back(far_uv[0], far_uv[1]);
  points_.push_back(far);
  return S_OK;
}

HRESULT CATProjectionPtSur::GetParam(CATSurParam& param) const {
  if (at_ < 0 || at_ >= GetNumberOfPoints()) return E_FAIL;
  param = params_[static_cast<std::size_t>(at_)];
  return S_OK;
}

HRESULT CATProjectionPtSur::GetPoint(CATMathPoint& point) const {
  if (at_ < 0 || at_ >= GetNumberOfPoints()) return E_FAIL;
  point = points_[static_cast<std::size_t>(at_)];
  return S_OK;
}

// ---------------------------------------------------------------- position on a face

CATPositionPtFaceOperator* CATCreatePositionPtFaceOperator(CATGeoFactory* factory, const CATSurParam& param,
                                                           CATFace* face) {
  static const char* const routine = "CATCreatePositionPtFaceOperator";
  HRESULT rc = S_OK;
  if (!factory_doc(factory, routine, &rc)) return nullptr;
  if (!face || FAILED(rc = face_check(factory, *face))) {
    raise(face ? rc : E_INVALIDARG, routine, "not a live face of the factory's part");
    return nullptr;
  }
  auto* op = new CATPositionPtFaceOperator;
  op->face_ = *face;
  op->param_ = param;
  op->resolution_ = factory_resolution;
  return op;
}

HRESULT CATPositionPtFaceOperator::Run() {
  static const char* const routine = "CATPositionPtFaceOperator::Run";
  location_ = CATLocationOuter;
  int face = face_.kernel_entity();
  if (face == 0) return raise(CAA_E_DEAD, routine, "the face is gone");
  CATMathPoint q;
  if (FAILED(face_.GetSurface()->EvalPoint(param_, q))) return raise(E_FAIL, routine, "the parameters lie off the surface");
  double xyz[3], closest[3], uv[2], d = 0;
  q.GetCoord(xyz);
  int ifail = 0;
  const std::array<double, 3> at = caa_to_kernel(xyz);
  CLPTFA(at.data(), &face, &d, closest, uv, &ifail);
  if (ifail != 0) return raise(E_FAIL, routine, "the kernel cannot place the point on the face");
  if (caa_from_kernel(d) > resolution_) return S_OK;
  std::vector<int> boundary = constituents(face, KERNEL_CLASS_EDGE);
  const std::vector<int> vertices = constituents(face, KERNEL_CLASS_VERTEX);
  boundary.insert(boundary.end(), vertices.begin(), vertices.end());
  double to_boundary = std::numeric_limits<double>::infinity();
  if (!boundary.empty() && closest_of(xyz, boundary, &to_boundary, closest, nullptr) != 0)
    return raise(E_FAIL, routine, "the kernel cannot measure the face's boundary");
  location_ = to_boundary <= resolution_ ? CATLocationBoundary : CATLocationInner;
  return S_OK;
}

// ---------------------------------------------------------------- clones

HRESULT CATCloneManager::Add(CATCell* face) {
  static const char* const routine = "CATCloneManager::Add";
  HRESULT rc = S_OK;
  if (!factory_doc(factory_, routine, &rc)) return rc;
  if (!face || added_) return raise(E_INVALIDARG, routine, added_ ? "a face is added already" : "no face");
  if (rc = face_check(factory_, *face); FAILED(rc)) return raise(rc, routine, "not a live face of the factory's part");
  face_ = *face;
  added_ = true;
  return S_OK;
}

HRESULT CATCloneManager::Run() {
  static const char* const routine = "CATCloneManager::Run";
  HRESULT rc = S_OK;
  made_ = nullptr;
  Caa_doc* doc = factory_doc(factory_, routine, &rc);
  if (!doc) return rc;
  if (!added_) return raise(E_INVALIDARG, routine, "no face to clone");
  if (rc = face_check(factory_, face_); FAILED(rc)) return raise(rc, routine, "the face is gone");
  int body = caa_kernel_body(*doc, face_.body_ref().tag), copy = 0, ifail = 0;
  const int face = face_.kernel_entity();
  COPYEN(&body, &copy, &ifail);
  if (ifail != 0) return raise(E_FAIL, routine, "the kernel cannot copy the face's body");
  // The copy's face at the same place, found again by its box.
  const std::vector<int> originals = constituents(body, KERNEL_CLASS_FACE);
  const std::vector<int> faces = constituents(copy, KERNEL_CLASS_FACE);
  double want[6], box[6];
  ENBXFA(&face, want, &ifail);
  int kept = 0;
  const auto place = std::find(originals.begin(), originals.end(), face) - originals.begin();
  for (std::size_t i = 0; i < faces.size() && ifail == 0; ++i) {
    const std::size_t k = (static_cast<std::size_t>(place) + i) % faces.size();
    int candidate = faces[k], box_fail = 0;
    ENBXFA(&candidate, box, &box_fail);
    bool same = box_fail == 0;
    for (int c = 0; c < 6 && same; ++c) same = std::fabs(box[c] - want[c]) <= 1e-9 * std::max(1.0, std::fabs(want[c]));
    if (same) {
      kept = candidate;
      break;
    }
  }
  for (int f : faces)
    if (f != kept && kept != 0) PIERCE(&f, &ifail);
  if (kept == 0 || ifail != 0) {
    caa_delete_kernel(copy);
    return raise(E_FAIL, routine, "the kernel cannot cut the face from its body");
  }
  made_ = factory_->keep_kernel_body(copy, &rc);
  caa_delete_kernel(copy);
  return made_ ? S_OK : rc;
}

// ---------------------------------------------------------------- point bodies

CATTopPointOperator* CATCreateTopPointXYZ(CATGeoFactory* factory, double x, double y, double z) {
  static const char* const routine = "CATCreateTopPointXYZ";
  HRESULT rc = S_OK;
  if (!factory_doc(factory, routine, &rc)) return nullptr;
  const double xyz[3] = {x, y, z};
  if (!inside_model(xyz, caa_model_size(factory->ref()))) {
    raise(CAA_E_OUTSIDE, routine, "the position lies beyond the model size");
    return nullptr;
  }
  auto* op = new CATTopPointOperator;
  op->factory_ = factory;
  std::copy(xyz, xyz + 3, op->xyz_);
  return op;
}

HRESULT CATTopPointOperator::Run() {
  static const char* const routine = "CATTopPointOperator::Run";
  HRESULT rc = S_OK;
  made_ = nullptr;
  if (!factory_doc(factory_, routine, &rc)) return rc;
  int point = 0, body = 0;
  if (PK_POINT_create(caa_to_kernel(xyz_).data(), &point) != 0 || PK_POINT_make_minimum_body(point, &body) != 0) {
    caa_delete_kernel(point);
    return raise(E_FAIL, routine, "the kernel cannot make the point body");
  }
  // A point body's one face and one vertex keep their places in any text:
  // the factory keeps the text alone.
  made_ = factory_->keep_kernel_body(body, &rc, false);
  caa_delete_kernel(body);
  return made_ ? S_OK : rc;
}

// ---------------------------------------------------------------- distance between bodies

CATDistanceMinBodyBody* CATCreateDistanceMinTopo(CATGeoFactory* factory, CATBody* first, CATBody* second) {
  static const char* const routine = "CATCreateDistanceMinTopo";
  HRESULT rc = S_OK;
  Caa_doc* doc = factory_doc(factory, routine, &rc);
  if (!doc) return nullptr;
  int a = 0, b = 0;
  if (FAILED(rc = kernel_body_of(doc, factory, first, &a)) || FAILED(rc = kernel_body_of(doc, factory, second, &b))) {
    raise(rc, routine, "not a live body of the factory's part");
    return nullptr;
  }
  auto* op = new CATDistanceMinBodyBody;
  op->first_ = *first;
  op->second_ = *second;
  return op;
}

HRESULT CATDistanceMinBodyBody::Run() {
  static const char* const routine = "CATDistanceMinBodyBody::Run";
  done_ = false;
  distance_ = -1;
  int bodies[2] = {first_.kernel_body(), second_.kernel_body()};
  if (bodies[0] == 0 || bodies[1] == 0) return raise(CAA_E_DEAD, routine, "a body is gone");
  // A body of one vertex is measured from its point.
  auto point_of = [](int body, double xyz[3]) {
    int type = 0, ifail = 0;
    ENBYTY(&body, &type, &ifail);
    if (ifail != 0 || type != KERNEL_BODY_MINIMUM) return false;
    const std::vector<int> vertices = constituents(body, KERNEL_CLASS_VERTEX);
    int point = 0;
    if (vertices.size() != 1) return false;
    IDPOFV(&vertices[0], &point, &ifail);
    if (ifail != 0) return false;
    OUTPOI(&point, xyz, &ifail);
    caa_from_kernel_values(xyz, 3);
    return ifail == 0;
  };
  double xyz[3], on[2][3], d = 0;
  int ifail = 0;
  if (point_of(bodies[1], xyz)) {
    ifail = closest_of(xyz, {bodies[0]}, &d, on[0], nullptr);
    std::copy(xyz, xyz + 3, on[1]);
  } else if (point_of(bodies[0], xyz)) {
    ifail = closest_of(xyz, {bodies[1]}, &d, on[1], nullptr);
    std::copy(xyz, xyz + 3, on[0]);
  } else {
    CLENEN(&bodies[0], &bodies[1], &d, on[0], on[1], &ifail);
    d = caa_from_kernel(d);
    caa_from_kernel_values(&on[0][0], 6);
  }
  if (ifail != 0) return raise(E_FAIL, routine, "the kernel cannot measure the bodies");
  distance_ = d;
  nearest_[0] = CATMathPoint(on[0]);
  nearest_[1] = CATMathPoint(on[1]);
  done_ = true;
  return S_OK;
}

HRESULT CATDistanceMinBodyBody::GetPoints(CATMathPoint& on_first, CATMathPoint& on_second) const {
  if (!done_ || !points_on_) return E_FAIL;
  on_first = nearest_[0];
  on_second = nearest_[1];
  return S_OK;
}
