// Construction geometry of part documents (caa_gsm.h).
#include "platform/caa/features/caa_gsm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_cgm.h"
#include "platform/caa/geometry/caa_kernel_units.h"
#include "platform/caa/geometry/caa_topology.h"
#include "platform/store/store_properties.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_evaluation.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_sewing.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"

namespace {


// Zero stands for no entity, so error paths can pass handles that were never filled. The failure
// code of the deletion is dropped: a caller already reporting an error keeps its own message.
void delete_kernel(int entity) {
  int ifail = 0;
  if (entity != 0) DELENT(&entity, &ifail);
}

// The shared gate of the calls that make features: it asks caa_construction_part for a part that
// may be changed, and a null return means the caller leaves at once with nothing made. Calls that
// return an HRESULT pass rc on, while those that return a feature give back a null handle.
Caa_doc* changeable_part(const CATBaseUnknown* h, const char* routine, HRESULT& rc) {
  return caa_construction_part(h, routine, true, rc);
}


// A new feature of the type with the kernel body (deleted here) as its
// result, or null with the failure recorded.
CATISpecObject_var feature_with(CATBaseUnknown* factory, const char* type, const std::string& name, int body,
                                const char* routine) {
  CATVar<CATIPrtContainer> container = caa_construction_container(factory);
  CATISpecObject_var made = container->CreateFeature(type, CATUnicodeString::from_utf8(name));
  CATVar<CATIGeometricalElement> element(made);
  const HRESULT rc = element ? element->SetResultFromKernel(body) : E_NOINTERFACE;
  // The body ends here whether or not the feature kept it, so callers hand it over for good and
  // must not delete it themselves, not even when null comes back.
  delete_kernel(body);
  if (FAILED(rc)) {
    caa_fail(rc, routine, "the result cannot be kept");
    return CATISpecObject_var();
  }
  return made;
}

// Within the model size of the factory's part.
bool inside(const CATBaseUnknown* factory, const double xyz[3]) {
  const double model_size = caa_model_size(factory->ref());
  // The test for finite values is needed on its own: a NaN compares false with the model size and
  // would otherwise pass. A coordinate exactly at the limit is accepted, on either side of zero.
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(xyz[i]) || std::fabs(xyz[i]) > model_size) return false;
  return true;
}

// The position of a point feature of the document (the middle of its
// result's box): true, or false when it is none.
bool point_of(const CATISpecObject_var& f, const Caa_ref& factory, double xyz[3]) {
  // The handle is checked for null, then for being alive, and only then are its fields compared,
  // so the order of these conditions matters. Session and document must both match the factory's,
  // since a tag means something only within its own document.
  if (!f || FAILED(f->check()) || f->ref().kind != caa_kind_feature || f->ref().session != factory.session ||
      f->ref().document != factory.document || f->GetType().utf8() != "GSMPoint")
    return false;
  CATVar<CATIGeometricalElement> element(f);
  std::unique_ptr<CATBody> body(element ? element->GetBodyResult() : nullptr);
  double box[6];
  if (!body || FAILED(body->GetBox(box))) return false;
  // The first three box values are one corner and the last three the opposite one, so a box from 9
  // to 11 along x gives 10. The middle holds even when the box has some thickness around the
  // point.
  for (int i = 0; i < 3; ++i) xyz[i] = (box[i] + box[i + 3]) / 2;
  return true;
}

// The value (mm) of a length parameter of the document.
bool length_of(const CATICkeParm_var& p, const Caa_ref& factory, double& value) {
  // Unlike numeric_parameter this takes a typed handle and reads the value as well. Real, Integer
  // and Angle parameters are refused, so a coordinate cannot come from a number without a length
  // unit. On false the value is left untouched.
  if (!p || FAILED(p->check()) || p->ref().kind != caa_kind_knowledge || p->ref().session != factory.session ||
      p->ref().document != factory.document || p->Type().Name().utf8() != "Length")
    return false;
  value = p->Value();
  return true;
}

// The inputs row of a feature, or null.
const Store_object* inputs_of(const Store& store, int feature) {
  // A feature can be linked by rows that are not its own: the row of a line is {line, start, end},
  // so that row is also a user of both points. Comparing the first link with the feature picks its
  // own row and passes over those in which it is merely an input.
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_inputs && o->properties[0].ints[0] == feature) return o;
  }
  return nullptr;
}

// The feature made, with its inputs kept; null (the feature left) when the
// row cannot be kept.
CATISpecObject_var with_inputs(Caa_doc& doc, const CATISpecObject_var& made, const std::vector<int>& inputs,
                               const char* routine) {
  if (!made) return made;
  // The feature itself comes first and its inputs follow in call order. inputs_of finds the row by
  // that first link, caa_gsm_validate counts the rest against the feature's type, and GetPoints
  // and GetCoordinates read them by position, so the order must not change.
  std::vector<int> links{made->ref().tag};
  links.insert(links.end(), inputs.begin(), inputs.end());
  Store_object row;
  row.type = caa_inputs;
  row.properties = {store_ints_property(links, Store_kind::links)};
  if (store_insert(doc.store, std::move(row)) == 0)
    return caa_fail(E_OUTOFMEMORY, routine, "no tags left"), CATISpecObject_var();
  return made;
}

// Makes the point feature without an inputs row; point_made adds that. The position is in the
// layer's lengths and is tested against the model size before the conversion to kernel lengths.
CATISpecObject_var point_at(CATIGSMFactory* factory, const double xyz[3], const char* routine) {
  HRESULT rc = S_OK;
  const Caa_doc* doc = changeable_part(factory, routine, rc);
  if (!doc) return CATISpecObject_var();
  if (!inside(factory, xyz))
    return caa_fail(CAA_E_OUTSIDE, routine, "a position beyond the model size"), CATISpecObject_var();
  int point = 0, body = 0;
  if (PK_POINT_create(caa_to_kernel(xyz).data(), &point) != 0 || PK_POINT_make_minimum_body(point, &body) != 0) {
    // If the first call failed, the point is still 0 and nothing is deleted; if the second failed,
    // the loose point must go. After success the body is the one thing to dispose of, and
    // feature_with does that.
    delete_kernel(point);
    return caa_fail(E_FAIL, routine, "the kernel cannot make the point"), CATISpecObject_var();
  }
  return feature_with(factory, "GSMPoint", caa_next_feature_name(doc->store, "GSMPoint", "Point"), body, routine);
}

// A point feature's coordinates: its three parameters, or none.
CATISpecObject_var point_made(CATIGSMFactory* factory, const double xyz[3], const std::vector<int>& parameters,
                              const char* routine) {
  CATISpecObject_var made = point_at(factory, xyz, routine);
  // A point made from plain numbers gets a row too, holding just its own tag. That row is what
  // lets it answer CATIGSMPoint, while CATIGSMPointCoord needs a row of four links, the point and
  // its three parameters.
  Caa_doc* doc = made ? caa_find_document(factory->ref()) : nullptr;
  return doc ? with_inputs(*doc, made, parameters, routine) : made;
}

// A kernel sheet of one square face of the side on the plane through the
// origin with the normal first x second, its sides along the first
// direction and the normal x first (the layer's lengths): the body, or 0.
int square_sheet(const double origin_mm[3], const double first[3], const double second[3], double side_mm) {
  // The origin and the side are turned into kernel lengths here, before any corner is worked out.
  // The two directions need no conversion, because they are scaled to length one below.
  const std::array<double, 3> at = caa_to_kernel(origin_mm);
  const double* origin = at.data();
  const double side = caa_to_kernel(side_mm);
  auto cross = [](const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
  };
  auto unit = [](double v[3]) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Written as a negated comparison so that a NaN length fails too. A false return leaves the
    // vector unscaled.
    if (!(l > 1e-12) || !std::isfinite(l)) return false;
    for (int i = 0; i < 3; ++i) v[i] /= l;
    return true;
  };
  double u[3] = {first[0], first[1], first[2]}, n[3], v[3];
  cross(first, second, n);
  // Parallel or zero directions end here with 0, before anything is made in the kernel, so there
  // is nothing to delete. The cross product is taken from the directions as given, so the test
  // also turns down very short ones.
  if (!unit(u) || !unit(n)) return 0;
  // With n and u of length one and square to each other, v needs no scaling. The second direction
  // therefore settles just the plane and the side its normal points to; it need not be square to
  // the first. First (1,0,0) and second (1,1,0) give n (0,0,1) and v (0,1,0).
  cross(n, u, v);
  // Ids: body 1, shell 2, faces 3 (the square) and 4 (its back, pierced
  // afterwards), loops 5 and 6, edges 7 to 10, vertices 11 to 14.
  const std::vector<int> classes = {KERNEL_CLASS_BODY, KERNEL_CLASS_SHELL, KERNEL_CLASS_FACE, KERNEL_CLASS_FACE,
                                    KERNEL_CLASS_LOOP, KERNEL_CLASS_LOOP, KERNEL_CLASS_EDGE, KERNEL_CLASS_EDGE,
                                    KERNEL_CLASS_EDGE, KERNEL_CLASS_EDGE, KERNEL_CLASS_VERTEX, KERNEL_CLASS_VERTEX,
                                    KERNEL_CLASS_VERTEX, KERNEL_CLASS_VERTEX};
  // One entry for each id, in id order, so the entry at index i belongs to id i + 1. A negative id
  // is an edge taken backwards: the front loop passes the vertices 11, 12, 13, 14, and the back
  // loop starts with edge 10 reversed, from 11 to 14, and goes round the other way.
  const std::vector<std::vector<int>> children = {{2}, {3, 4}, {5}, {6}, {7, 8, 9, 10}, {-10, -9, -8, -7},
                                                  {11, 12}, {12, 13}, {13, 14}, {14, 11}, {}, {}, {}, {}};
  std::vector<int> ids(classes.size()), child_lists;
  std::vector<int> made_lists;
  int ifail = 0;
  // Makes a kernel list and fills it, with kernel positions counted from 1. Each tag is remembered
  // in made_lists so that all the lists can be deleted together once the topology call has read
  // them.
  auto list = [&](int type, const std::vector<int>& values) {
    int tag = 0;
    const int position = 1, count = static_cast<int>(values.size());
    CRLIST(&type, &tag, &ifail);
    if (ifail == 0 && count > 0) {
      if (type == KERNEL_LIST_TAGS) PTTGLI(&tag, &position, &count, values.data(), &ifail);
      else PTINLI(&tag, &position, &count, values.data(), &ifail);
    }
    made_lists.push_back(tag);
    return tag;
  };
  for (std::size_t i = 0; i < ids.size(); ++i) {
    ids[i] = static_cast<int>(i) + 1;
    // An id without children, here a vertex, has 0 in place of a list. The outer list holds the
    // tags of the inner ones, which is why it is of the tags type while the others hold integers.
    child_lists.push_back(children[i].empty() ? 0 : list(KERNEL_LIST_INTEGERS, children[i]));
  }
  const int class_list = list(KERNEL_LIST_INTEGERS, classes), id_list = list(KERNEL_LIST_INTEGERS, ids);
  const int child_list = list(KERNEL_LIST_TAGS, child_lists);
  const int option = KERNEL_CREATE_SHEET;
  int tags = 0, state = 0, failing = 0;
  if (ifail == 0) CRTOBY(&option, &class_list, &id_list, &child_list, &tags, &state, &failing, &ifail);
  // The lists served as input alone, so they go before the result is looked at, and the early
  // return below leaks none of them.
  for (int l : made_lists) delete_kernel(l);
  if (ifail != 0 || state != KERNEL_STATE_OK) return 0;
  // The tags come back in the order of the ids, so the entity with id i is made[i - 1]: made[2] is
  // the front face, made[3] the back one, made[6 + k] an edge and made[10 + k] a vertex. The
  // indexes below depend on this and on the order of the class table.
  std::vector<int> made(classes.size());
  const int position = 1, count = static_cast<int>(made.size());
  GTTGLI(&tags, &position, &count, made.data(), &ifail);
  delete_kernel(tags);
  const int body = made[0];
  // The corners anticlockwise about the normal, each edge from one to the next.
  double corner[4][3];
  // With a side of 200 the corners lie at (-100,-100), (100,-100), (100,100) and (-100,100) along
  // u and v, so the given origin is the middle of the square and not one of its corners.
  const double h = side / 2, su[4] = {-h, h, h, -h}, sv[4] = {-h, -h, h, h};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) corner[k][i] = origin[i] + su[k] * u[i] + sv[k] * v[i];
  const int along = 1, none = 0;
  int plane = 0;
  if (ifail == 0) CRPLSU(origin, n, &plane, &ifail);
  if (ifail == 0) ATTGEO(&made[2], &plane, &along, &ifail);
  // Edge k was declared from vertex k to vertex k + 1, the last one back to the first. Its line
  // must start at corner k and point to the next corner, or geometry and topology would run in
  // opposite directions. The remainder by 4 closes the square, and each turn also places the
  // vertex at the edge's start.
  for (int k = 0; k < 4 && ifail == 0; ++k) {
    const double* a = corner[k];
    const double* b = corner[(k + 1) % 4];
    double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    unit(d);
    int line = 0, point = 0;
    CRLICU(a, d, &line, &ifail);
    if (ifail == 0) ATTGEO(&made[static_cast<std::size_t>(6 + k)], &line, &along, &ifail);
    if (ifail == 0) CRCAPO(a, &point, &ifail);
    if (ifail == 0) ATTGEO(&made[static_cast<std::size_t>(10 + k)], &point, &none, &ifail);
  }
  if (ifail == 0) PIERCE(&made[3], &ifail);
  // Any failure since the topology was made ends up here, as each step runs only while ifail is 0.
  // Deleting the body takes the half-dressed topology with it.
  if (ifail != 0) {
    delete_kernel(body);
    return 0;
  }
  return body;
}

// The join object of a GSMAssemble feature, or 0.
int join_of(const Store& store, int feature) {
  // A join can itself be an element of another join, so its tag may also stand further on in a row
  // that is not its own. The first link tells the two apart. The tag is returned rather than the
  // object, because change_join needs it to replace the row.
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_assemble && o->properties[0].ints[0] == feature) return user;
  }
  return 0;
}

// The test for an element of a join: a live feature of the factory's own session and document
// whose type descends from GeometricalElement. It does not ask for a result; caa_gsm_update finds
// out whether there is one.
bool geometry_feature(const CATBaseUnknown* f, const Caa_ref& factory) {
  if (!f || FAILED(f->check()) || f->ref().kind != caa_kind_feature || f->ref().session != factory.session ||
      f->ref().document != factory.document)
    return false;
  CATVar<CATISpecObject> as{CATBaseUnknown_var(const_cast<CATBaseUnknown*>(f))};
  return as && as->IsSubTypeOf("GeometricalElement");
}

// With length_only a merging distance must be of the type Length. Without it Length, Real, Integer
// and Angle all pass, which is what SetAngularTolerance accepts.
bool numeric_parameter(const CATBaseUnknown* p, const Caa_ref& factory, bool length_only) {
  if (!p || FAILED(p->check()) || p->ref().kind != caa_kind_knowledge || p->ref().session != factory.session ||
      p->ref().document != factory.document)
    return false;
  CATVar<CATICkeParm> parm{CATBaseUnknown_var(const_cast<CATBaseUnknown*>(p))};
  if (!parm) return false;
  const std::string t = parm->Type().Name().utf8();
  return length_only ? t == "Length" : t == "Length" || t == "Real" || t == "Integer" || t == "Angle";
}

// The value of a parameter object of the store (mm for a length, radians
// for an angle, which is kept in degrees).
double parameter_value(const Store& store, int tag, double fallback) {
  // Tag 0 in a row means that no parameter was linked, and it gives the fallback, as does a tag
  // that no longer leads to a parameter. The fallback is returned as it stands, without the
  // conversion from degrees, so callers give it in the unit they expect back. An Angle kept as 90
  // comes out as about 1.5708.
  const Store_object* o = tag ? store_find(store, tag) : nullptr;
  if (!o || o->type != caa_parameter) return fallback;
  const double v = o->properties[pa_value].reals[0];
  return o->properties[pa_type].text == "Angle" ? v * 3.14159265358979323846 / 180 : v;
}

constexpr double default_merging_distance = 0.001;  // mm, as CATIA's join
constexpr double tangency_angle = 0.5 * 3.14159265358979323846 / 180;  // radians (ours)

// The constituents of a kernel entity of the class, or none.
std::vector<int> kernel_constituents(int entity, int entity_class) {
  std::vector<int> found;
  if (!caa_kernel_constituents(entity, entity_class, found)) found.clear();
  return found;
}

// The unit normal of a kernel face at its point nearest the position:
// true, or false when the kernel cannot tell.
bool face_normal(int face, const double position[3], double normal[3]) {
  int surface = 0, sense = 1, ifail = 0;
  IDSOFF(&face, &surface, &sense, &ifail);
  double distance = 0, closest[3], uv[2];
  if (ifail == 0) CLPTFA(position, &face, &distance, closest, uv, &ifail);
  double p[9];
  if (ifail != 0 || PK_SURF_eval(surface, uv, 1, 0, 0, p) != 0) return false;
  // The point, then d/du, then d/dv (one v derivative after the u ones).
  double q[9];
  if (PK_SURF_eval(surface, uv, 0, 1, 0, q) != 0) return false;
  const double* du = p + 3;
  const double* dv = q + 3;
  double n[3] = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(length > 0)) return false;
  // A face can look the opposite way from its surface, so the sense of the face decides the sign.
  // Without it two faces lying smoothly side by side could seem to meet at 180 degrees.
  const double turn = sense ? 1 : -1;
  for (int i = 0; i < 3; ++i) normal[i] = turn * n[i] / length;
  return true;
}

// The largest angle (radians) between the faces that meet at an edge of
// the body, measured at the middle of its vertices; -1 when one cannot be
// measured.
double largest_angle(int body) {
  double largest = 0;
  for (int edge : kernel_constituents(body, KERNEL_CLASS_EDGE)) {
    const std::vector<int> faces = kernel_constituents(edge, KERNEL_CLASS_FACE);
    const std::vector<int> vertices = kernel_constituents(edge, KERNEL_CLASS_VERTEX);
    // Border edges have one face and make no angle, and an edge where more than two faces meet is
    // passed over as well. An edge without vertices gives no position to measure at.
    if (faces.size() != 2 || vertices.empty()) continue;
    double middle[3] = {0, 0, 0};
    for (int v : vertices) {
      int point = 0, ifail = 0;
      double xyz[3];
      IDPOFV(&v, &point, &ifail);
      if (ifail == 0) OUTPOI(&point, xyz, &ifail);
      if (ifail != 0) return -1;
      // Adds each vertex's share of the mean. On a curved edge this mean lies off the edge, which
      // is acceptable because face_normal looks for the nearest point on each of the two faces.
      for (int i = 0; i < 3; ++i) middle[i] += xyz[i] / static_cast<double>(vertices.size());
    }
    double a[3], b[3];
    if (!face_normal(faces[0], middle, a) || !face_normal(faces[1], middle, b)) return -1;
    // Rounding can push the product of two unit normals slightly beyond 1, for which acos has no
    // value, hence the clamp. Coplanar faces looking the same way give 0, and faces square to each
    // other give about 1.5708.
    const double cosine = std::clamp(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], -1.0, 1.0);
    largest = std::max(largest, std::acos(cosine));
  }
  return largest;
}

// The axis object of an axis system feature, or 0.
int axis_of(const Store& store, int feature) {
  // The same search by first link as in inputs_of and join_of, here for the row that
  // CreateAxisSystem writes. A feature of the type AxisSystem counts as an axis system for the
  // handles below only when this row is found.
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_axis && o->properties[0].ints[0] == feature) return user;
  }
  return 0;
}

// The features that answer the axis-system manager: the part and the
// axis systems themselves.
bool axis_manager_feature(const Store& store, int feature) {
  const Store_object* o = store_find(store, feature);
  if (!o || o->type != caa_feature) return false;
  return o->properties[fe_type].text == "Part" || axis_of(store, feature) != 0;
}

}  // namespace

// ---------------------------------------------------------------- layer hooks

int caa_gsm_validate(const Store& store, const Store_object& o) {
  // A tag that leads to no object gives -1, which equals no wanted type, so dangling links fail
  // the same comparisons as links to the wrong kind of object.
  auto type_of = [&](int tag) {
    const Store_object* t = store_find(store, tag);
    return t ? t->type : -1;
  };
  if (o.type == caa_inputs) {
    // A line's two points, a point's three length parameters, a shaft's or
    // groove's axis element.
    const std::vector<int>& l = o.properties[0].ints;
    if (l.empty() || type_of(l[0]) != caa_feature) return -1;
    const std::string& type = store_find(store, l[0])->properties[fe_type].text;
    // True when exactly count links follow the feature's own, each of the wanted kind and, if
    // asked, of the wanted feature type. A feature may not be its own input. The same input twice
    // is not refused here; for a line, CreateLine turns coinciding points down by their distance.
    auto all = [&](std::size_t count, int kind, const char* feature_type) {
      if (l.size() != count + 1) return false;
      for (std::size_t i = 1; i < l.size(); ++i) {
        if (l[i] == l[0] || type_of(l[i]) != kind) return false;
        if (feature_type && store_find(store, l[i])->properties[fe_type].text != feature_type) return false;
      }
      return true;
    };
    if (type == "GSMLine") return all(2, caa_feature, "GSMPoint") ? 0 : -1;
    // One link is a point made from plain coordinates, four a point with its x, y and z
    // parameters. Nothing in between is valid.
    if (type == "GSMPoint") return l.size() == 1 || all(3, caa_parameter, nullptr) ? 0 : -1;
    if (type == "Shaft" || type == "Groove" || type == "Sketch") return all(1, caa_feature, nullptr) ? 0 : -1;
    return -1;
  }
  if (o.type == caa_axis) {
    const std::vector<int>& f = o.properties[0].ints;
    if (f.size() != 1 || type_of(f[0]) != caa_feature || store_find(store, f[0])->properties[fe_type].text != "AxisSystem")
      return -1;
    // The origin's three coordinates and then three for each of the three directions, which
    // kept_axis reads back by index without testing the size again.
    if (o.properties[1].reals.size() != 12) return -1;
    for (double v : o.properties[1].reals)
      if (!std::isfinite(v)) return -1;
    return 0;
  }
  const std::vector<int>& l = o.properties[0].ints;
  const std::vector<int>& f = o.properties[1].ints;
  // What remains is the join row: the join, the merging distance, the angle and then the elements.
  // Four links are the least because a join has at least one element.
  if (l.size() < 4 || type_of(l[0]) != caa_feature || store_find(store, l[0])->properties[fe_type].text != "GSMAssemble")
    return -1;
  // The two parameter places are kept even when unused, with 0 for none, so the elements begin at
  // index 3 in every join row. Closing the gap would shift them all.
  for (std::size_t i = 1; i < 3; ++i)
    if (l[i] != 0 && type_of(l[i]) != caa_parameter) return -1;
  for (std::size_t i = 3; i < l.size(); ++i)
    if (type_of(l[i]) != caa_feature || l[i] == l[0]) return -1;
  // The three switches that set_join_flag writes, in this order: angular tolerance mode, tangency
  // continuity and connexity. Just 0 and 1 are valid.
  if (f.size() != 3) return -1;
  for (int v : f)
    if (v != 0 && v != 1) return -1;
  return 0;
}

// Works out a join's result anew from its row. Each element's body is copied, the copies are
// joined as wires or sewn as sheets, the angles are checked if asked for, and the body is kept as
// the feature's result. A failure before that last step leaves the previous result alone.
HRESULT caa_gsm_update(Caa_doc& doc, int feature, const char* routine) {
  const int j = join_of(doc.store, feature);
  // Features that are not joins have nothing to do here, so this can be called for any feature.
  if (j == 0) return S_OK;
  if (const HRESULT rc = caa_fault_check("CATIGSMAssemble::Update"); rc != 0) {
    caa_raise(rc, routine, "fault");
    return rc;
  }
  const std::vector<int> links = store_find(doc.store, j)->properties[0].ints;
  const std::vector<int> flags = store_find(doc.store, j)->properties[1].ints;
  // Zero in the row, or a parameter that is gone, gives the default distance. The value stays in
  // mm and is converted only where the kernel takes it.
  const double distance = parameter_value(doc.store, links[1], default_merging_distance);
  Caa_ref ref;
  ref.kind = caa_kind_feature;
  ref.session = caa_state().session ? caa_state().session->generation : 0;
  ref.document = doc.id;
  std::vector<int> copies;
  bool wires = false;
  // Deletes the copies collected so far, for the paths that still own them. Once sewing has
  // succeeded the copies are no longer the bodies to delete, so that path uses its own list.
  auto drop = [&] {
    for (int c : copies) delete_kernel(c);
  };
  for (std::size_t i = 3; i < links.size(); ++i) {
    ref.tag = links[i];
    CATVar<CATIGeometricalElement> element =
        CATVar<CATIGeometricalElement>::adopt(static_cast<CATIGeometricalElement*>(caa_make_handle(ref, "CATIGeometricalElement")));
    std::unique_ptr<CATBody> body(element ? element->GetBodyResult() : nullptr);
    // A nonzero copy means a kernel body this function owns; while it is 0, the kernel body still
    // belongs to the element's result and must not be deleted or sewn.
    int copy = 0, ifail = 0, type = 0;
    int kernel = body ? body->kernel_body() : 0;
    // A built result without a twin (a skin cut by P-curves on a curved
    // surface) joins as a kernel body of its own whose edges trace them.
    if (kernel == 0 && body && body->is_built())
      copy = kernel = caa_cgm_traced_twin(doc, Caa_body_access::ref(*body).tag);
    if (kernel != 0) ENBYTY(&kernel, &type, &ifail);
    // The first element decides whether this is a join of wires or of sheets, and the others must
    // match it. A sheet followed by a wire is refused at the wire. A solid as first element fails
    // at once, being neither.
    if (i == 3) wires = type == KERNEL_BODY_WIRE;
    if (kernel == 0 || ifail != 0 || type != (wires ? KERNEL_BODY_WIRE : KERNEL_BODY_SHEET)) {
      drop();
      if (copy != 0) delete_kernel(copy);
      caa_raise(CAA_E_JOIN, routine, "the element " + store_find(doc.store, links[i])->properties[fe_name].text +
                                         (kernel == 0 ? " has no result" : " is neither a sheet nor a wire like the first"));
      return CAA_E_JOIN;
    }
    // Sewing uses up the bodies it is given, so it gets copies and the elements keep their own
    // results. A traced twin is already a body of its own and is not copied again.
    if (copy == 0) COPYEN(&kernel, &copy, &ifail);
    if (ifail != 0) {
      drop();
      caa_raise(E_FAIL, routine, "the kernel cannot copy an element");
      return E_FAIL;
    }
    copies.push_back(copy);
  }
  // A single sheet needs no sewing and its copy is the result. A single wire still goes through
  // caa_join_wires, so it is put to the same checks as several.
  int result = copies.size() == 1 && !wires ? copies[0] : 0;
  if (wires) {
    std::string finding;
    // A threshold of -1 stands for none: the mode is off, or it is on with no angle linked.
    // Tangency is passed as a switch of its own.
    const double threshold = flags[0] ? parameter_value(doc.store, links[2], -1) : -1;
    result = caa_join_wires(copies, distance, threshold, flags[1] != 0, finding);
    // The joined wire is a body apart from the copies, so these end here on success and failure
    // alike.
    drop();
    if (result == 0) {
      caa_raise(CAA_E_JOIN, routine, finding);
      return CAA_E_JOIN;
    }
  } else if (copies.size() > 1) {
    Kernel_sew_options options;
    options.closed_to_solids = false;
    int n_sewn = 0, n_unsewn = 0, n_problems = 0;
    int *sewn = nullptr, *unsewn = nullptr;
    Kernel_sew_problem* problems = nullptr;
    const int rc = PK_BODY_sew_bodies(static_cast<int>(copies.size()), copies.data(), caa_to_kernel(distance), &options, &n_sewn,
                                      &sewn, &n_unsewn, &unsewn, &n_problems, &problems);
    // After a successful sew the bodies that exist are the ones in the two result arrays, so their
    // tags are saved before the arrays are freed. Freeing the arrays does not delete the bodies
    // they name.
    std::vector<int> left;
    for (int i = 0; i < n_sewn; ++i) left.push_back(sewn[i]);
    for (int i = 0; i < n_unsewn; ++i) left.push_back(unsewn[i]);
    PK_MEMORY_free(sewn);
    PK_MEMORY_free(unsewn);
    PK_MEMORY_free(problems);
    // Success means one sewn body, nothing left over and no problem reported. Two sheets further
    // apart than the merging distance fail here. If the call itself failed, the copies are
    // deleted; otherwise the bodies it produced are.
    if (rc != 0 || n_sewn != 1 || n_unsewn != 0 || n_problems != 0) {
      for (int b : (rc != 0 ? copies : left)) delete_kernel(b);
      char text[160];
      std::snprintf(text, sizeof text, "the elements do not join into one within the merging distance of %g mm", distance);
      caa_raise(CAA_E_JOIN, routine, text);
      return CAA_E_JOIN;
    }
    result = left[0];
  }
  // The angles where the faces meet, when a check asks for them.
  if (!wires && (flags[0] || flags[1])) {
    const double largest = largest_angle(result);
    const double threshold = flags[0] ? parameter_value(doc.store, links[2], 0) : tangency_angle;
    // With both checks on, the stricter angle holds: a threshold of 10 degrees with tangency gives
    // 0.5, and a threshold of 0.2 stays 0.2. The threshold is 0 when its mode is on but no angle
    // is linked.
    const double limit = flags[1] ? std::min(threshold, tangency_angle) : threshold;
    // A negative angle means that some edge could not be measured, and the join is refused rather
    // than accepted unchecked. The tiny margin keeps an angle equal to the limit from failing by
    // rounding. Both angles are in radians here and turned into degrees for the message.
    if (largest < 0 || largest > limit + 1e-12) {
      delete_kernel(result);
      char text[200];
      if (largest < 0)
        std::snprintf(text, sizeof text, "the angles between the joined faces cannot be measured");
      else
        std::snprintf(text, sizeof text, "the joined faces meet at %g degrees, beyond the %s of %g degrees",
                      largest * 180 / 3.14159265358979323846, flags[1] && limit == tangency_angle ? "tangency" : "angular threshold",
                      limit * 180 / 3.14159265358979323846);
      caa_raise(CAA_E_JOIN, routine, text);
      return CAA_E_JOIN;
    }
  }
  // The same reference now names the join itself. The kernel body is deleted after it was handed
  // over, kept or not, as in feature_with.
  ref.tag = feature;
  CATVar<CATIGeometricalElement> join =
      CATVar<CATIGeometricalElement>::adopt(static_cast<CATIGeometricalElement*>(caa_make_handle(ref, "CATIGeometricalElement")));
  const HRESULT rc = join->SetResultFromKernel(result);
  delete_kernel(result);
  if (FAILED(rc)) caa_raise(rc, routine, "the join's result cannot be kept");
  return rc;
}

// Tells whether an object supports an interface, from its kind and the rows kept for it. It makes
// no handle; caa_gsm_make_handle does that and does not repeat these tests, so a new interface
// here needs an entry in both.
bool caa_gsm_answers(const Caa_ref& ref, const std::string& n) {
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return false;
  if (ref.kind == caa_kind_feature) {
    if (n == "CATIGSMAssemble") return join_of(doc->store, ref.tag) != 0;
    if (n == "CATIGSMLine" || n == "CATIGSMLinePtPt" || n == "CATIGSMPoint" || n == "CATIGSMPointCoord") {
      // A handle to a cell does not answer the point and line interfaces, and neither does a
      // feature without an inputs row. So a point or line made as a datum or by
      // CreateTransformation does not answer them, although its type is the same.
      const Store_object* inputs = ref.cell < 0 ? inputs_of(doc->store, ref.tag) : nullptr;
      const Store_object* f = inputs ? store_find(doc->store, ref.tag) : nullptr;
      const std::string type = f ? f->properties[fe_type].text : "";
      const std::size_t count = inputs ? inputs->properties[0].ints.size() : 0;
      if (n == "CATIGSMLine" || n == "CATIGSMLinePtPt") return type == "GSMLine" && count == 3;
      if (n == "CATIGSMPoint") return type == "GSMPoint";
      // Four links are the point and its three parameters. A point made from plain coordinates has
      // one link and answers CATIGSMPoint alone.
      return type == "GSMPoint" && count == 4;
    }
    if (n == "CATIMf3DAxisSystem" || n == "CATISpecUpdate") return ref.cell < 0 && axis_of(doc->store, ref.tag) != 0;
    // A plane of an axis system: the handle's cell is the plane's number.
    if (n == "CATIFeaturize") return ref.cell >= 1 && ref.cell <= 3 && axis_of(doc->store, ref.tag) != 0;
    if (n == "CATIMf3DAxisSystemManager") return ref.cell < 0 && axis_manager_feature(doc->store, ref.tag);
    return false;
  }
  // The factories belong to the document as a whole and are offered for parts only. The axis
  // system manager answers here as well as on the part feature and on each axis system.
  return ref.kind == caa_kind_document &&
         (n == "CATIGSMFactory" || n == "CATIDatumFactory" || n == "CATIMf3DAxisSystemFactory" ||
          n == "CATIMf3DAxisSystemManager") &&
         doc->type == "CATPart";
}

// The handle is new and goes to the caller, who adopts it, as done throughout this code. A name
// that is not listed gives null.
CATBaseUnknown* caa_gsm_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATIGSMFactory") return new CATIGSMFactory(ref, "CATIGSMFactory");
  if (n == "CATIDatumFactory") return new CATIDatumFactory(ref, "CATIDatumFactory");
  if (n == "CATIGSMAssemble") return new CATIGSMAssemble(ref, "CATIGSMAssemble");
  if (n == "CATIGSMLine") return new CATIGSMLine(ref, "CATIGSMLine");
  if (n == "CATIGSMLinePtPt") return new CATIGSMLinePtPt(ref, "CATIGSMLinePtPt");
  if (n == "CATIGSMPoint") return new CATIGSMPoint(ref, "CATIGSMPoint");
  if (n == "CATIGSMPointCoord") return new CATIGSMPointCoord(ref, "CATIGSMPointCoord");
  if (n == "CATIMf3DAxisSystemFactory") return new CATIMf3DAxisSystemFactory(ref, "CATIMf3DAxisSystemFactory");
  if (n == "CATIMf3DAxisSystem") return new CATIMf3DAxisSystem(ref, "CATIMf3DAxisSystem");
  if (n == "CATIFeaturize") return new CATIFeaturize(ref, "CATIFeaturize");
  if (n == "CATISpecUpdate") return new CATISpecUpdate(ref, "CATISpecUpdate");
  if (n == "CATIMf3DAxisSystemManager") return new CATIMf3DAxisSystemManager(ref, "CATIMf3DAxisSystemManager");
  return nullptr;
}

// ---------------------------------------------------------------- points and lines

CATISpecObject_var CATIGSMFactory::CreatePoint(const double xyz[3]) {
  static const char* const routine = "CATIGSMFactory::CreatePoint";
  if (!xyz) return caa_fail(E_INVALIDARG, routine, "null coordinates"), CATISpecObject_var();
  return point_made(this, xyz, {}, routine);
}

// Each value is read once, for the position, while the tags go into the inputs row so that
// GetCoordinates can hand the parameters back. Their order is that of x, y and z. The same
// parameter may serve for more than one coordinate.
CATISpecObject_var CATIGSMFactory::CreatePoint(const CATICkeParm_var& x, const CATICkeParm_var& y,
                                               const CATICkeParm_var& z) {
  static const char* const routine = "CATIGSMFactory::CreatePoint";
  double xyz[3];
  if (!length_of(x, ref(), xyz[0]) || !length_of(y, ref(), xyz[1]) || !length_of(z, ref(), xyz[2]))
    return caa_fail(E_INVALIDARG, routine, "the coordinates must be length parameters of this part"),
           CATISpecObject_var();
  return point_made(this, xyz, {x->ref().tag, y->ref().tag, z->ref().tag}, routine);
}

CATISpecObject_var CATIGSMFactory::CreateLine(const CATISpecObject_var& start, const CATISpecObject_var& end) {
  static const char* const routine = "CATIGSMFactory::CreateLine";
  HRESULT rc = S_OK;
  Caa_doc* doc = changeable_part(this, routine, rc);
  if (!doc) return CATISpecObject_var();
  double a[3], b[3];
  if (!point_of(start, ref(), a) || !point_of(end, ref(), b))
    return caa_fail(E_INVALIDARG, routine, "a line needs two points of this part"), CATISpecObject_var();
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // The distance is in mm and must be above 1e-6. Below that the division for the unit direction
  // would mean nothing; the negated form also refuses a NaN.
  if (!(length > 1e-6)) return caa_fail(E_INVALIDARG, routine, "the points coincide"), CATISpecObject_var();
  const double unit[3] = {d[0] / length, d[1] / length, d[2] / length};
  int line = 0, ifail = 0;
  CRLICU(caa_to_kernel(a).data(), unit, &line, &ifail);
  int interval = 0, body = 0;
  const int type = KERNEL_LIST_REALS, position = 1, count = 2;
  // The line starts at the first point with a unit direction, so its parameter is the distance
  // from there. From (0,0,0) to (3,4,0) the direction is (0.6, 0.8, 0) and the interval runs from
  // 0 to 5 mm, put in kernel lengths.
  const double range[2] = {0, caa_to_kernel(length)};
  if (ifail == 0) CRLIST(&type, &interval, &ifail);
  if (ifail == 0) PTRLLI(&interval, &position, &count, range, &ifail);
  const int options[2] = {KERNEL_CURVE_INTERVAL, interval};
  if (ifail == 0) ifail = kernel_wire_from_curve(line, 1, options, &body);
  // Interval list and line are deleted on every path, before the result is looked at. Handles that
  // were never made are 0 and are passed over.
  delete_kernel(interval);
  delete_kernel(line);
  if (ifail != 0 || body == 0) return caa_fail(E_FAIL, routine, "the kernel cannot make the line"), CATISpecObject_var();
  // feature_with runs first and may give null, which with_inputs hands on without writing a row.
  // Start stands before end in the links, as GetPoints expects.
  return with_inputs(*doc,
                     feature_with(this, "GSMLine", caa_next_feature_name(doc->store, "GSMLine", "Line"), body, routine),
                     {start->ref().tag, end->ref().tag}, routine);
}

// Makes a moved copy as a feature of its own, of the element's type. The element keeps its result,
// and no link to it is kept, so the copy has no inputs row.
CATISpecObject_var CATIGSMFactory::CreateTransformation(const CATISpecObject_var& element,
                                                        const CATMathTransformation& transformation) {
  static const char* const routine = "CATIGSMFactory::CreateTransformation";
  HRESULT rc = S_OK;
  Caa_doc* doc = changeable_part(this, routine, rc);
  if (!doc) return CATISpecObject_var();
  if (!element || FAILED(element->check()) || element->ref().kind != caa_kind_feature ||
      element->ref().session != ref().session || element->ref().document != ref().document)
    return caa_fail(E_INVALIDARG, routine, "an element of this part"), CATISpecObject_var();
  CATVar<CATIGeometricalElement> geometry(element);
  std::unique_ptr<CATBody> body(geometry ? geometry->GetBodyResult() : nullptr);
  const int source = body ? body->kernel_body() : 0;
  if (source == 0) return caa_fail(E_INVALIDARG, routine, "the element has no result"), CATISpecObject_var();
  double coef[12];
  transformation.GetCoef(coef);
  // The twelve coefficients become a 4 by 4 matrix written row by row: the first nine fill the
  // upper left part and the last three the right-hand column. A shift by 5 along x gives the first
  // row 1, 0, 0, 5.
  const double matrix[16] = {coef[0], coef[1], coef[2], coef[9], coef[3], coef[4], coef[5], coef[10],
                             coef[6], coef[7], coef[8], coef[11], 0,       0,       0,       1};
  int transform = 0, copy = 0;
  int ifail = caa_kernel_transform(matrix, &transform);
  if (ifail != 0) {
    delete_kernel(transform);
    return caa_fail(E_INVALIDARG, routine, "not a rotation or reflection with a factor and a translation"),
           CATISpecObject_var();
  }
  // The transform is applied to a copy, because applying it to the source would move the body of
  // the element's own result.
  COPYEN(&source, &copy, &ifail);
  if (ifail == 0) APPTRA(&copy, &transform, &ifail);
  delete_kernel(transform);
  if (ifail != 0) {
    delete_kernel(copy);
    return caa_fail(E_FAIL, routine, "the kernel cannot move the copy"), CATISpecObject_var();
  }
  const std::string type = element->GetType().utf8();
  // Names leave out the GSM prefix: a GSMPoint gets a name built on Point, and a type without the
  // prefix is used whole.
  const std::string stem = type.rfind("GSM", 0) == 0 ? type.substr(3) : type;
  return feature_with(this, type.c_str(), caa_next_feature_name(doc->store, type.c_str(), stem), copy, routine);
}

// The plane is shown by a finite square sheet around the origin, with the side caa_plane_side. Its
// normal is first x second, so exchanging the two directions turns the plane over.
CATISpecObject_var CATIGSMFactory::CreatePlane(const double origin[3], const double first[3], const double second[3]) {
  static const char* const routine = "CATIGSMFactory::CreatePlane";
  HRESULT rc = S_OK;
  if (!origin || !first || !second) return caa_fail(E_INVALIDARG, routine, "null values"), CATISpecObject_var();
  if (!inside(this, origin))
    return caa_fail(CAA_E_OUTSIDE, routine, "an origin beyond the model size"), CATISpecObject_var();
  const Caa_doc* doc = changeable_part(this, routine, rc);
  if (!doc) return CATISpecObject_var();
  const int body = square_sheet(origin, first, second, caa_plane_side);
  if (body == 0) return caa_fail(E_INVALIDARG, routine, "the directions span no plane"), CATISpecObject_var();
  return feature_with(this, "GSMPlane", caa_next_feature_name(doc->store, "GSMPlane", "Plane"), body, routine);
}

CATISpecObject_var CATIGSMFactory::CreateAssemble(const CATListValCATBaseUnknown_var& elements,
                                                  const CATICkeParm_var& merging_distance) {
  static const char* const routine = "CATIGSMFactory::CreateAssemble";
  HRESULT rc = S_OK;
  Caa_doc* doc = changeable_part(this, routine, rc);
  if (!doc) return CATISpecObject_var();
  if (elements.Size() == 0) return caa_fail(E_INVALIDARG, routine, "a join of no element"), CATISpecObject_var();
  std::vector<int> tags;
  // The list counts from 1. All elements, and the distance below, are tested before the feature is
  // created, so a refused call leaves no join behind. The same element may be given twice.
  for (int i = 1; i <= elements.Size(); ++i) {
    if (!geometry_feature(elements[i].get(), ref()))
      return caa_fail(E_INVALIDARG, routine, "an element that is no geometry feature of this part"), CATISpecObject_var();
    tags.push_back(elements[i]->ref().tag);
  }
  if (merging_distance && !numeric_parameter(merging_distance.get(), ref(), true))
    return caa_fail(E_INVALIDARG, routine, "a merging distance that is no length of this part"), CATISpecObject_var();
  CATVar<CATIPrtContainer> container = caa_construction_container(this);
  CATISpecObject_var join =
      container->CreateFeature("GSMAssemble", CATUnicodeString::from_utf8(
          caa_next_feature_name(doc->store, "GSMAssemble", "Join")));
  if (!join) return CATISpecObject_var();
  // The third link is the place for the angle, empty until SetAngularTolerance fills it. The
  // switches start with both angle checks off and connexity on. No result is set here:
  // caa_gsm_update works it out from this row.
  std::vector<int> links = {join->ref().tag, merging_distance ? merging_distance->ref().tag : 0, 0};
  links.insert(links.end(), tags.begin(), tags.end());
  Store_object o;
  o.type = caa_assemble;
  o.properties = {store_ints_property(links, Store_kind::links), store_ints_property({0, 0, 1})};
  if (store_insert(doc->store, std::move(o)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left"), CATISpecObject_var();
  return join;
}

// ---------------------------------------------------------------- joins

namespace {

// The join object of a handle, changed by the function (which returns
// false to refuse the change, with the failure recorded).
template <class F>
HRESULT change_join(CATIGSMAssemble* h, const char* routine, F change) {
  if (const HRESULT rc = h->check(); FAILED(rc)) return caa_fail(rc, routine, "the join is gone");
  Caa_doc* doc = caa_find_document(h->ref());
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  const int j = join_of(doc->store, h->ref().tag);
  if (j == 0) return caa_fail(CAA_E_DEAD, routine, "not a join");
  // The change is made to a copy and written back only if the function accepts it, so a refusal
  // halfway through leaves the stored row as it was. The setters below go through here and so
  // share the tests for a live join and a writable document.
  Store_object o = *store_find(doc->store, j);
  if (const HRESULT rc = change(o); FAILED(rc)) return rc;
  store_replace(doc->store, j, std::move(o));
  return S_OK;
}

}  // namespace

HRESULT CATIGSMAssemble::GetElements(CATListValCATBaseUnknown_var& elements) {
  static const char* const routine = "CATIGSMAssemble::GetElements";
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the join is gone");
  const Caa_doc* doc = caa_find_document(ref());
  const int j = join_of(doc->store, ref().tag);
  if (j == 0) return caa_fail(CAA_E_DEAD, routine, "not a join");
  const std::vector<int>& links = store_find(doc->store, j)->properties[0].ints;
  Caa_ref r = ref();
  // Elements are appended in join order to whatever the list already holds. The handles differ
  // from the join's own just in their tag, so session and document carry over.
  for (std::size_t i = 3; i < links.size(); ++i) {
    r.tag = links[i];
    elements.Append(CATBaseUnknown_var::adopt(caa_make_handle(r, "CATISpecObject")));
  }
  return S_OK;
}

HRESULT CATIGSMAssemble::ReplaceElement(int position, const CATISpecObject_var& element) {
  static const char* const routine = "CATIGSMAssemble::ReplaceElement";
  // The null test inside geometry_feature must come first, as the second condition uses the
  // element. A join cannot be its own element, which caa_gsm_validate refuses as well.
  if (!geometry_feature(element.get(), ref()) || element->ref().tag == ref().tag)
    return caa_fail(E_INVALIDARG, routine, "an element that is no geometry feature of this part");
  return change_join(this, routine, [&](Store_object& o) {
    std::vector<int>& links = o.properties[0].ints;
    // Positions count from 1 and the elements start at index 3, hence the 2 added. In a row of
    // five links, with two elements, position 2 is index 4 and is accepted, and position 3 is
    // refused.
    if (position < 1 || static_cast<std::size_t>(position) + 2 >= links.size())
      return caa_fail(E_INVALIDARG, routine, "a position outside the elements");
    links[static_cast<std::size_t>(position) + 2] = element->ref().tag;
    return S_OK;
  });
}

HRESULT CATIGSMAssemble::SetAngularTolerance(const CATICkeParm_var& angle) {
  static const char* const routine = "CATIGSMAssemble::SetAngularTolerance";
  if (!numeric_parameter(angle.get(), ref(), false))
    return caa_fail(E_INVALIDARG, routine, "an angle that is no number parameter of this part");
  return change_join(this, routine, [&](Store_object& o) {
    // Sets the angle alone; the check takes effect once SetAngularToleranceMode is on as well, so
    // the two can be called in either order.
    o.properties[0].ints[2] = angle->ref().tag;
    return S_OK;
  });
}

namespace {

HRESULT set_join_flag(CATIGSMAssemble* h, const char* routine, std::size_t flag, CATBoolean on) {
  return change_join(h, routine, [&](Store_object& o) {
    o.properties[1].ints[flag] = on ? 1 : 0;
    return S_OK;
  });
}

}  // namespace

HRESULT CATIGSMAssemble::SetAngularToleranceMode(CATBoolean on) {
  return set_join_flag(this, "CATIGSMAssemble::SetAngularToleranceMode", 0, on);
}
HRESULT CATIGSMAssemble::SetTangencyContinuity(CATBoolean on) {
  return set_join_flag(this, "CATIGSMAssemble::SetTangencyContinuity", 1, on);
}
HRESULT CATIGSMAssemble::SetConnex(CATBoolean on) { return set_join_flag(this, "CATIGSMAssemble::SetConnex", 2, on); }

double CATIGSMAssemble::GetMergingDistance() {
  if (FAILED(check())) return 0;
  const Caa_doc* doc = caa_find_document(ref());
  const int j = join_of(doc->store, ref().tag);
  // In mm: the linked parameter, or the default when none is linked. A dead handle or a feature
  // that is no join gives 0, which therefore does not mean the default.
  return j == 0 ? 0 : parameter_value(doc->store, store_find(doc->store, j)->properties[0].ints[1], default_merging_distance);
}

HRESULT CATIGSMAssemble::GetAngularThreshold(CATBoolean& active, double& degrees) {
  active = FALSE_CAA;
  // The outputs are set before any test, so they are defined on every return. A threshold of -1
  // means that no angle is linked.
  degrees = -1.0;
  if (FAILED(check())) return E_FAIL;
  const Caa_doc* doc = caa_find_document(ref());
  const int j = join_of(doc->store, ref().tag);
  if (j == 0) return S_FALSE;
  const Store_object* o = store_find(doc->store, j);
  active = o->properties[1].ints[0] ? TRUE_CAA : FALSE_CAA;
  const double radians = parameter_value(doc->store, o->properties[0].ints[2], -1.0);
  // The switch has already been reported by now, so S_FALSE can come with active true: the mode is
  // on but there is no angle. Otherwise the radians are turned back, and an angle kept as 30 comes
  // out as 30.
  if (radians < 0) return S_FALSE;
  degrees = radians * 180 / 3.14159265358979323846;
  return S_OK;
}

// ---------------------------------------------------------------- datums

namespace {

// Whether the feature's result holds a lump of a volume.
bool holds_volume(CATIGeometricalElement& element) {
  const std::unique_ptr<CATBody> result(element.GetBodyResult());
  std::vector<CATDomain> domains;
  if (!result || FAILED(CATGetBodyDomains(*result, domains))) return false;
  return std::any_of(domains.begin(), domains.end(), [](const CATDomain& d) {
    return d.kind() == CATDomain::lump && d.GetLowDimension() == 3;
  });
}

}  // namespace

HRESULT CATIDatumFactory::InstanciateDatum(CATBody* body, const char* kind, CATISpecObject_var& datum) {
  static const char* const routine = "CATIDatumFactory::InstanciateDatum";
  datum = CATISpecObject_var();
  HRESULT rc = S_OK;
  Caa_doc* doc = changeable_part(this, routine, rc);
  if (!doc) return rc;
  if (const HRESULT fault = caa_fault_check(routine); fault != 0) return caa_fail(fault, routine, "fault");
  std::string k = kind ? kind : "";
  // The short names of the four construction kinds are accepted and given their prefix, so Plane
  // and GSMPlane mean the same. Solid has no prefixed form. A null kind becomes an empty text and
  // is refused below.
  if (k == "Point" || k == "Curve" || k == "Surface" || k == "Plane") k = "GSM" + k;
  const bool solid = k == "Solid";
  if (!body || (k != "GSMPoint" && k != "GSMCurve" && k != "GSMSurface" && k != "GSMPlane" && !solid))
    return caa_fail(E_INVALIDARG, routine,
                    "a datum needs a body and the kind GSMPoint, GSMCurve, GSMSurface, GSMPlane or Solid");
  const Caa_ref& b = Caa_body_access::ref(*body);
  if (b.session != ref().session || b.document != ref().document)
    return caa_fail(CAA_E_FOREIGN, routine, "a body of another document");
  // A built body the kernel has no twin of (a lump of points, a skin
  // beyond the kernel's size box) becomes the datum's result itself; a
  // body whose text stands for its kernel body gives that text.
  const bool built = body->is_built() != 0;
  // The text path is closed to solids, which go through a kernel body or a built one, and their
  // result is then checked for a volume.
  const bool as_text = !built && !solid && body->kept_as_text() != 0;
  // The kernel body is asked for only when the text cannot be used. For a built body 0 means that
  // it has no twin, which is no error; for any other body outside the text path it means that the
  // body is gone.
  const int kernel = as_text ? 0 : body->kernel_body();
  if (kernel == 0 && !built && !as_text) return caa_fail(CAA_E_DEAD, routine, "the body is gone");
  CATVar<CATIPrtContainer> container = caa_construction_container(this);
  CATVar<CATIPrtPart> part(container->GetPart());
  CATISpecObject_var in_work = part ? part->GetCurrentFeature() : CATISpecObject_var();
  if (!in_work) return caa_fail(E_FAIL, routine, "the part has no feature in work");
  if (solid) {
    // A cheap look at the first domain turns away sheets and wires before any feature is made.
    // holds_volume looks again at the result actually kept.
    if (body->GetNbDomains() < 1 || body->GetDomainDimension(1) != 3)
      return caa_fail(E_INVALIDARG, routine, "a solid datum needs a body of a volume");
    // A solid stands in a body: the one in work, else the main body.
    if (!in_work->IsSubTypeOf("MechanicalTool")) in_work = part->GetMainTool();
    if (!in_work) return caa_fail(E_FAIL, routine, "the part has no body for the solid");
  }
  // The name drops the prefix for construction kinds, so GSMCurve gives a name built on Curve.
  // Solid is kept whole.
  CATISpecObject_var made = container->CreateFeature(k.c_str(), CATUnicodeString::from_utf8(
      caa_next_feature_name(doc->store, k.c_str(), solid ? k : k.substr(3))));
  CATVar<CATIGeometricalElement> element(made);
  if (!element) return caa_fail(E_FAIL, routine, "the datum cannot be made");
  // The datum keeps the body's text alone: nothing here asks for its
  // kernel body, so none is read back from that text.
  if (const HRESULT r = as_text       ? element->set_result_text_of(*body)
                       : kernel != 0 ? element->set_result_text_from_kernel(kernel)
                                     : element->SetResult(body);
      FAILED(r))
    return r;
  // A solid datum keeps a volume: a result in which the layer finds none
  // (the kernel works out no solid region of it) makes no datum.
  const bool kept = !solid || holds_volume(*element.get());
  // The kernel bodies made on the way end now: the body's (a built body's
  // twin, a kernel body's copy) and the one the volume check read back from
  // the result's text.
  if (kernel != 0) {
    body->end_kernel();
    element->end_kernel_result();
  }
  if (!kept) {
    // The feature was made before its result could be examined, so it is erased again here. It has
    // not been appended to a parent yet.
    caa_erase_feature(*doc, made->ref().tag);
    return caa_fail(CAA_E_TOPOLOGY, routine, "the kernel finds no volume in the body");
  }
  // The datum goes under the feature in work, or for a solid under the body chosen above. The
  // output handle is set only after this has worked, so it stays null on every failure.
  if (const HRESULT r = CATVar<CATIDescendants>(in_work)->Append(made); FAILED(r)) return r;
  datum = made;
  return S_OK;
}

// ---------------------------------------------------------------- axis systems

HRESULT CATIMf3DAxisSystemFactory::CreateAxisSystem(const CATMathAxis& axis, CATISpecObject_var& system) {
  static const char* const routine = "CATIMf3DAxisSystemFactory::CreateAxisSystem";
  system = CATISpecObject_var();
  HRESULT rc = S_OK;
  Caa_doc* doc = changeable_part(this, routine, rc);
  if (!doc) return rc;
  CATMathVector d[3];
  axis.GetDirections(d[0], d[1], d[2]);
  const CATMathPoint o = axis.GetOrigin();
  const double origin[3] = {o.GetX(), o.GetY(), o.GetZ()};
  // The triple product is 0 when the directions lie in one plane, and it is measured against their
  // lengths so that their scale does not matter. A zero direction makes both sides 0 and passes
  // that comparison, hence the separate test of the lengths. Skewed and left-handed systems are
  // accepted; GetType tells them apart.
  const double volume = (d[0] ^ d[1]) * d[2];
  if (!std::isfinite(volume) || std::fabs(volume) < 1e-12 * d[0].Norm() * d[1].Norm() * d[2].Norm() ||
      !(d[0].Norm() > 0 && d[1].Norm() > 0 && d[2].Norm() > 0))
    return caa_fail(E_INVALIDARG, routine, "directions that span no space");
  if (!inside(this, origin)) return caa_fail(CAA_E_OUTSIDE, routine, "an origin beyond the model size");
  int point = 0, body = 0;
  if (PK_POINT_create(origin, &point) != 0 || PK_POINT_make_minimum_body(point, &body) != 0) {
    delete_kernel(point);
    return caa_fail(E_FAIL, routine, "the kernel cannot make the origin");
  }
  CATISpecObject_var made = feature_with(this, "AxisSystem",
      caa_next_feature_name(doc->store, "AxisSystem", "Axis System"), body, routine);
  if (!made) return E_FAIL;
  std::vector<double> values = {origin[0], origin[1], origin[2]};
  // The directions are kept as given, neither scaled to length one nor made square, after the
  // origin's three values. That makes the twelve numbers that kept_axis reads.
  for (const CATMathVector& v : d) values.insert(values.end(), {v.GetX(), v.GetY(), v.GetZ()});
  Store_object a;
  a.type = caa_axis;
  a.properties = {store_ints_property({made->ref().tag}, Store_kind::links), store_reals_property(values)};
  if (store_insert(doc->store, std::move(a)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  CATVar<CATIPrtContainer> container = caa_construction_container(this);
  // An axis system goes directly under the part, not under the body in work as a datum does. The
  // output stays null if this fails.
  if (const HRESULT r = CATVar<CATIDescendants>(container->GetPart())->Append(made); FAILED(r)) return r;
  system = made;
  return S_OK;
}

namespace {

// The axis kept for an axis system handle: S_OK, or the failure.
HRESULT kept_axis(const CATBaseUnknown* h, const char* routine, CATMathAxis& axis) {
  if (const HRESULT rc = h->check(); FAILED(rc)) return caa_fail(rc, routine, "the axis system is gone");
  const Caa_doc* doc = caa_find_document(h->ref());
  const int a = axis_of(doc->store, h->ref().tag);
  if (a == 0) return caa_fail(CAA_E_DEAD, routine, "not an axis system");
  const std::vector<double>& v = store_find(doc->store, a)->properties[1].reals;
  axis = CATMathAxis(CATMathPoint(v[0], v[1], v[2]), CATMathVector(v[3], v[4], v[5]), CATMathVector(v[6], v[7], v[8]),
                     CATMathVector(v[9], v[10], v[11]));
  return S_OK;
}

}  // namespace

HRESULT CATIMf3DAxisSystem::GetMathAxis(CATMathAxis& axis) { return kept_axis(this, "CATIMf3DAxisSystem::GetMathAxis", axis); }

HRESULT CATIMf3DAxisSystem::GetPlaneComponent(int which, CATBaseUnknown_var& plane) {
  static const char* const routine = "CATIMf3DAxisSystem::GetPlaneComponent";
  plane = CATBaseUnknown_var();
  CATMathAxis axis;
  if (const HRESULT rc = kept_axis(this, routine, axis); FAILED(rc)) return rc;
  if (which < 1 || which > 3) return caa_fail(E_INVALIDARG, routine, "a plane number outside 1 to 3");
  Caa_ref r = ref();
  // No plane is made here. The handle names the axis system with the plane's number as its cell,
  // and Featurize turns it into a feature when asked.
  r.cell = which;
  plane = CATBaseUnknown_var::adopt(caa_make_handle(r, "CATIFeaturize"));
  return S_OK;
}

HRESULT CATIFeaturize::Featurize(CATISpecObject_var& feature) {
  static const char* const routine = "CATIFeaturize::Featurize";
  feature = CATISpecObject_var();
  // The same interface serves two kinds of handle: B-rep cells go their own way here, and the rest
  // of this method deals with the planes of an axis system.
  if (ref().kind == caa_kind_brep) return caa_brep_featurize(ref(), feature);  // a cell: caa_dressup.h
  CATMathAxis axis;
  if (const HRESULT rc = kept_axis(this, routine, axis); FAILED(rc)) return rc;
  CATMathVector d[3];
  axis.GetDirections(d[0], d[1], d[2]);
  // The plane normal to axis n is spanned by the next two, in turn.
  const int n = ref().cell - 1;
  // For cell 1 these are the second and third directions, for cell 3 the first and second. Taking
  // them in turn makes the plane's normal follow the axis in a right-handed system: y x z is x,
  // and x x y is z.
  const CATMathVector& a = d[(n + 1) % 3];
  const CATMathVector& b = d[(n + 2) % 3];
  const CATMathPoint o = axis.GetOrigin();
  const double origin[3] = {o.GetX(), o.GetY(), o.GetZ()}, first[3] = {a.GetX(), a.GetY(), a.GetZ()},
               second[3] = {b.GetX(), b.GetY(), b.GetZ()};
  // The factory belongs to the document, so the reference is stripped of feature and cell, keeping
  // session and document. Each call makes another plane feature; earlier ones are not looked for.
  Caa_ref r = ref();
  r.kind = caa_kind_document;
  r.tag = 0;
  r.cell = -1;
  CATVar<CATIGSMFactory> gsm = CATVar<CATIGSMFactory>::adopt(static_cast<CATIGSMFactory*>(caa_make_handle(r, "CATIGSMFactory")));
  feature = gsm->CreatePlane(origin, first, second);
  return feature ? S_OK : E_FAIL;
}

int CATISpecUpdate::Update(CATBaseUnknown*) {
  // The argument is not used: the feature updated is the handle's own. If it does not give a
  // CATISpecObject, the answer is -1.
  CATVar<CATISpecObject> spec{CATBaseUnknown_var(this)};
  return spec ? spec->Update() : -1;
}

// ---------------------------------------------------------------- axis systems, reading side

HRESULT CATIMf3DAxisSystem::GetType(int& kind) {
  CATMathAxis axis;
  if (const HRESULT rc = kept_axis(this, "CATIMf3DAxisSystem::GetType", axis); FAILED(rc)) return rc;
  CATMathVector d[3];
  axis.GetDirections(d[0], d[1], d[2]);
  for (int i = 0; i < 3; ++i) {
    const CATMathVector& a = d[i];
    const CATMathVector& b = d[(i + 1) % 3];
    // The scalar product is measured against both lengths, so directions of any length are judged
    // by their angle alone. The remainder in the index makes the three pairs first-second,
    // second-third and third-first.
    if (std::fabs(a * b) > 1e-9 * a.Norm() * b.Norm()) {
      kind = 2;
      return S_OK;
    }
  }
  kind = (d[0] ^ d[1]) * d[2] > 0 ? 1 : 3;
  return S_OK;
}

HRESULT CATIMf3DAxisSystem::GetOrigin(CATMathPoint& origin) {
  CATMathAxis axis;
  if (const HRESULT rc = kept_axis(this, "CATIMf3DAxisSystem::GetOrigin", axis); FAILED(rc)) return rc;
  origin = axis.GetOrigin();
  return S_OK;
}

HRESULT CATIMf3DAxisSystem::GetVectors(CATMathVector& first, CATMathVector& second) {
  CATMathAxis axis;
  if (const HRESULT rc = kept_axis(this, "CATIMf3DAxisSystem::GetVectors", axis); FAILED(rc)) return rc;
  CATMathVector third;
  // All three directions must be taken from the axis, and the third is dropped. A caller cannot
  // rebuild it by a cross product unless GetType has told that the system is square and which hand
  // it has.
  axis.GetDirections(first, second, third);
  return S_OK;
}

HRESULT CATIMf3DAxisSystemManager::GetAxisSystems(CATListValCATBaseUnknown_var& systems) {
  static const char* const routine = "CATIMf3DAxisSystemManager::GetAxisSystems";
  systems = CATListValCATBaseUnknown_var();
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the part is gone");
  const Caa_doc* doc = caa_find_document(ref());
  std::vector<int> features;
  // Asked of an axis system, the manager gives that system alone. Asked of the part or the
  // document, it gives all those of the document, found by their axis rows and sorted by feature
  // tag, so the order does not hang on that of the rows.
  if (ref().kind == caa_kind_feature && axis_of(doc->store, ref().tag) != 0) {
    features.push_back(ref().tag);
  } else {
    for (const auto& [tag, o] : doc->store.objects)
      if (o.type == caa_axis) features.push_back(o.properties[0].ints[0]);
    std::sort(features.begin(), features.end());
  }
  for (int feature : features) {
    Caa_ref r = ref();
    r.kind = caa_kind_feature;
    r.tag = feature;
    r.cell = -1;
    systems.Append(CATBaseUnknown_var::adopt(caa_make_handle(r, "CATIMf3DAxisSystem")));
  }
  return S_OK;
}

// ---------------------------------------------------------------- what points and lines are made of

namespace {

// The inputs of the handle's feature, or null with the failure recorded.
const Store_object* inputs_read(const CATBaseUnknown* h, const char* routine, HRESULT& rc) {
  Caa_doc* doc = nullptr;
  if ((rc = caa_open_call(h, routine, doc)) != S_OK) return nullptr;
  const Store_object* o = doc ? inputs_of(doc->store, h->ref().tag) : nullptr;
  if (!o) rc = caa_fail(E_FAIL, routine, "no inputs kept");
  return o;
}

}  // namespace

HRESULT CATIGSMLine::GetLineType(int& type) {
  HRESULT rc = S_OK;
  if (!inputs_read(this, "CATIGSMLine::GetLineType", rc)) return rc;
  // The inputs row is read just to make sure that the feature keeps one; the type is 0 for each
  // line that does.
  type = 0;
  return S_OK;
}

HRESULT CATIGSMLinePtPt::GetPoints(CATISpecObject_var& start, CATISpecObject_var& end) {
  HRESULT rc = S_OK;
  const Store_object* o = inputs_read(this, "CATIGSMLinePtPt::GetPoints", rc);
  if (!o) return rc;
  Caa_ref r = ref();
  // Link 0 is the line itself, 1 its start and 2 its end, as CreateLine wrote them. The caller
  // gets new handles to the existing point features.
  r.tag = o->properties[0].ints[1];
  start = CATISpecObject_var::adopt(static_cast<CATISpecObject*>(caa_make_handle(r, "CATISpecObject")));
  r.tag = o->properties[0].ints[2];
  end = CATISpecObject_var::adopt(static_cast<CATISpecObject*>(caa_make_handle(r, "CATISpecObject")));
  return S_OK;
}

HRESULT CATIGSMPoint::GetPointType(int& type) {
  HRESULT rc = S_OK;
  if (!inputs_read(this, "CATIGSMPoint::GetPointType", rc)) return rc;
  // Points made from numbers and points made from parameters both give 0, so the type does not
  // tell whether GetCoordinates can be used.
  type = 0;
  return S_OK;
}

HRESULT CATIGSMPointCoord::GetCoordinates(CATICkeParm_var& x, CATICkeParm_var& y, CATICkeParm_var& z) {
  HRESULT rc = S_OK;
  const Store_object* o = inputs_read(this, "CATIGSMPointCoord::GetCoordinates", rc);
  if (!o) return rc;
  Caa_ref r = ref();
  // The links lead to parameters and not to features, so the kind must change along with the tag.
  // Three inputs are expected to be present, which holds for a handle that passed caa_gsm_answers
  // with its count of four links.
  r.kind = caa_kind_knowledge;
  CATICkeParm_var* out[3] = {&x, &y, &z};
  for (int k = 0; k < 3; ++k) {
    r.tag = o->properties[0].ints[1 + k];
    *out[k] = CATICkeParm_var::adopt(static_cast<CATICkeParm*>(caa_make_handle(r, "CATICkeParm")));
  }
  return S_OK;
}
