// The JT layer's B-rep topology and NURBS geometry (jtk_topology.h).
#include "platform/jt/jtk_topology.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/jt/jtk_state.h"
#include "platform/store/store_properties.h"

namespace {

Store_property links(std::vector<int> v = {}) { return store_ints_property(std::move(v), Store_kind::links); }

int fail(int code) { return jtk_fail(code); }

template <class T>
T* made(Store_object o) {
  return static_cast<T*>(jtk_insert(std::move(o)));
}

// The object of a handle of the store type and, for NURBS geometry, of the
// entity type; null with *rc.
const Store_object* object_of(const JtkEntity* e, int type, int* rc, int entity_type = 0) {
  const Store_object* o = jtk_object(e, type, rc);
  if (o && entity_type != 0 && o->properties[nu_ints].ints[nb_type] != entity_type) {
    *rc = fail(JTK_E_WRONG_TYPE);
    return nullptr;
  }
  return o;
}

void set_int(int tag, int property, int at, int value) {
  jtk_mutable(tag).properties[property].ints[static_cast<std::size_t>(at)] = value;
  store_touch(jtk_state().store);
}

// Sets a one-link property to a live entity of the store type (and entity
// type): null refused.
int set_target(const JtkEntity* owner, int owner_type, int property, const JtkEntity* target, int type,
               int entity_type = 0) {
  int rc;
  if (!jtk_object(owner, owner_type, &rc)) return rc;
  if (!target) return fail(JTK_E_NULL);
  if (!object_of(target, type, &rc, entity_type)) return rc;
  jtk_set_link(owner->tag(), property, target->tag());
  return Jtk_OK;
}

// Appends a child that has no parent yet.
int add_child(const JtkEntity* owner, int owner_type, int property, const JtkEntity* child, int child_type) {
  int rc;
  if (!jtk_object(owner, owner_type, &rc)) return rc;
  if (!child) return fail(JTK_E_NULL);
  if (!jtk_object(child, child_type, &rc)) return rc;
  if (!store_users(jtk_state().store, child->tag()).empty()) return fail(JTK_E_DUPLICATE);
  jtk_mutable(owner->tag()).properties[property].ints.push_back(child->tag());
  jtk_link_added(owner->tag(), child->tag());
  store_touch(jtk_state().store);
  return Jtk_OK;
}

template <class T>
int get_link(const JtkEntity* owner, int owner_type, int property, T*& out) {
  out = nullptr;
  int rc;
  const Store_object* o = jtk_object(owner, owner_type, &rc);
  if (!o) return rc;
  if (const int t = jtk_link(*o, property)) out = static_cast<T*>(jtk_handle(t));
  return Jtk_OK;
}

template <class T>
int child_at(const JtkEntity* owner, int owner_type, int property, int index, T*& out) {
  out = nullptr;
  int rc;
  const Store_object* o = jtk_object(owner, owner_type, &rc);
  if (!o) return rc;
  const auto& v = o->properties[property].ints;
  if (index < 0 || index >= static_cast<int>(v.size())) return fail(JTK_E_NOT_FOUND);
  out = static_cast<T*>(jtk_handle(v[static_cast<std::size_t>(index)]));
  return Jtk_OK;
}

int int_of(const JtkEntity* e, int type, int property, int at) {
  int rc;
  const Store_object* o = jtk_object(e, type, &rc);
  return o ? o->properties[property].ints[static_cast<std::size_t>(at)] : rc;
}

Store_object nurbs(int kind, int du, int dv, int nu, int nv) {
  Store_object o;
  o.type = jt_nurbs;
  o.properties = {store_ints_property({kind, du, dv, nu, nv, 0, 0}), store_reals_property({}), store_reals_property({}),
                  store_reals_property({})};
  return o;
}

// The factories' check of a degree and a count.
bool degree_taken(int degree, int count) {
  if (degree > 15) {
    jtk_fail(JTK_E_UNSUPPORTED);
    return false;
  }
  if (degree < 1 || count < degree + 1) {
    jtk_fail(JTK_E_BAD_VALUE);
    return false;
  }
  return true;
}

}  // namespace

bool jtk_knots_sound(const double* knots, std::size_t count, int degree, int points) {
  if (count != static_cast<std::size_t>(points + degree + 1)) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return false;
  return knots[count - 1] > knots[0];
}

bool jtk_points_sound(const double* points, std::size_t n, int dimension) {
  for (std::size_t i = 0; i < n * static_cast<std::size_t>(dimension); ++i)
    if (!std::isfinite(points[i])) return false;
  if (dimension == 3) return true;
  for (std::size_t i = 0; i < n; ++i)
    if (!(points[4 * i + 3] > 0)) return false;
  return true;
}

// ---------------------------------------------------------------- curves

int JtkCurve::setKnots(const double* knots, int count) {
  int rc;
  const Store_object* o = jtk_object(this, jt_nurbs, &rc);
  if (!o) return rc;
  if (!knots) return fail(JTK_E_NULL);
  const auto& n = o->properties[nu_ints].ints;
  if (count < 0 || !jtk_knots_sound(knots, static_cast<std::size_t>(count), n[nb_u_degree], n[nb_u_count]))
    return fail(JTK_E_BAD_VALUE);
  jtk_mutable(tag()).properties[nu_u_knots].reals.assign(knots, knots + count);
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int JtkCurve::setControlPoints(const double* points, int dimension) {
  int rc;
  const Store_object* o = jtk_object(this, jt_nurbs, &rc);
  if (!o) return rc;
  if (!points) return fail(JTK_E_NULL);
  const auto& n = o->properties[nu_ints].ints;
  const bool uv = n[nb_type] == JtkUVCURVE;
  if ((uv && dimension != 3) || (!uv && dimension != 3 && dimension != 4)) return fail(JTK_E_BAD_VALUE);
  const std::size_t count = static_cast<std::size_t>(n[nb_u_count]);
  if (!jtk_points_sound(points, count, dimension)) return fail(JTK_E_BAD_VALUE);
  // A UV curve's weight is its third value.
  if (uv)
    for (std::size_t i = 0; i < count; ++i)
      if (!(points[3 * i + 2] > 0)) return fail(JTK_E_BAD_VALUE);
  Store_object& m = jtk_mutable(tag());
  m.properties[nu_points].reals.assign(points, points + count * static_cast<std::size_t>(dimension));
  m.properties[nu_ints].ints[nb_dimension] = dimension;
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int JtkCurve::setType(int type) {
  int rc;
  if (!jtk_object(this, jt_nurbs, &rc)) return rc;
  if (!((type >= SPLINE && type <= HYPERBOLIC_ARC) || type == DEGENERATE_CURVE)) return fail(JTK_E_BAD_VALUE);
  set_int(tag(), nu_ints, nb_curve_type, type);
  return Jtk_OK;
}

int JtkCurve::degree() const { return int_of(this, jt_nurbs, nu_ints, nb_u_degree); }
int JtkCurve::numControlPoints() const { return int_of(this, jt_nurbs, nu_ints, nb_u_count); }
int JtkCurve::getType() const { return int_of(this, jt_nurbs, nu_ints, nb_curve_type); }

int JtkCurve::getKnots(std::vector<double>& knots) const {
  int rc;
  const Store_object* o = jtk_object(this, jt_nurbs, &rc);
  if (!o) return rc;
  knots = o->properties[nu_u_knots].reals;
  return Jtk_OK;
}

int JtkCurve::getControlPoints(std::vector<double>& points, int& dimension) const {
  int rc;
  const Store_object* o = jtk_object(this, jt_nurbs, &rc);
  if (!o) return rc;
  points = o->properties[nu_points].reals;
  dimension = o->properties[nu_ints].ints[nb_dimension];
  return Jtk_OK;
}

// ---------------------------------------------------------------- surfaces

int JtkNURBSSurface::setKnots(const double* u_knots, int u_count, const double* v_knots, int v_count) {
  int rc;
  const Store_object* o = object_of(this, jt_nurbs, &rc, JtkNURBSSURFACE);
  if (!o) return rc;
  if (!u_knots || !v_knots) return fail(JTK_E_NULL);
  const auto& n = o->properties[nu_ints].ints;
  if (u_count < 0 || v_count < 0 ||
      !jtk_knots_sound(u_knots, static_cast<std::size_t>(u_count), n[nb_u_degree], n[nb_u_count]) ||
      !jtk_knots_sound(v_knots, static_cast<std::size_t>(v_count), n[nb_v_degree], n[nb_v_count]))
    return fail(JTK_E_BAD_VALUE);
  Store_object& m = jtk_mutable(tag());
  m.properties[nu_u_knots].reals.assign(u_knots, u_knots + u_count);
  m.properties[nu_v_knots].reals.assign(v_knots, v_knots + v_count);
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int JtkNURBSSurface::setControlPoints(const double* points, int dimension) {
  int rc;
  const Store_object* o = object_of(this, jt_nurbs, &rc, JtkNURBSSURFACE);
  if (!o) return rc;
  if (!points) return fail(JTK_E_NULL);
  if (dimension != 3 && dimension != 4) return fail(JTK_E_BAD_VALUE);
  const auto& n = o->properties[nu_ints].ints;
  const std::size_t count = static_cast<std::size_t>(n[nb_u_count]) * static_cast<std::size_t>(n[nb_v_count]);
  if (!jtk_points_sound(points, count, dimension)) return fail(JTK_E_BAD_VALUE);
  Store_object& m = jtk_mutable(tag());
  m.properties[nu_points].reals.assign(points, points + count * static_cast<std::size_t>(dimension));
  m.properties[nu_ints].ints[nb_dimension] = dimension;
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int JtkNURBSSurface::getDegrees(int& u, int& v) const {
  int rc;
  const Store_object* o = object_of(this, jt_nurbs, &rc, JtkNURBSSURFACE);
  if (!o) return rc;
  u = o->properties[nu_ints].ints[nb_u_degree], v = o->properties[nu_ints].ints[nb_v_degree];
  return Jtk_OK;
}

int JtkNURBSSurface::getCounts(int& u, int& v) const {
  int rc;
  const Store_object* o = object_of(this, jt_nurbs, &rc, JtkNURBSSURFACE);
  if (!o) return rc;
  u = o->properties[nu_ints].ints[nb_u_count], v = o->properties[nu_ints].ints[nb_v_count];
  return Jtk_OK;
}

int JtkNURBSSurface::getKnots(std::vector<double>& u, std::vector<double>& v) const {
  int rc;
  const Store_object* o = object_of(this, jt_nurbs, &rc, JtkNURBSSURFACE);
  if (!o) return rc;
  u = o->properties[nu_u_knots].reals, v = o->properties[nu_v_knots].reals;
  return Jtk_OK;
}

int JtkNURBSSurface::getControlPoints(std::vector<double>& points, int& dimension) const {
  int rc;
  const Store_object* o = object_of(this, jt_nurbs, &rc, JtkNURBSSURFACE);
  if (!o) return rc;
  points = o->properties[nu_points].reals;
  dimension = o->properties[nu_ints].ints[nb_dimension];
  return Jtk_OK;
}

// ---------------------------------------------------------------- topology

int JtkEdge::setCurve(JtkXYZCurve* curve) { return set_target(this, jt_edge, ed_curve, curve, jt_nurbs, JtkXYZCURVE); }
int JtkEdge::getCurve(JtkXYZCurve*& curve) const { return get_link(this, jt_edge, ed_curve, curve); }
int JtkEdge::getId() const { return int_of(this, jt_edge, ed_ints, 0); }

int JtkCoedge::setEdge(JtkEdge* edge) { return set_target(this, jt_coedge, ce_edge, edge, jt_edge); }
int JtkCoedge::setCurve(JtkUVCurve* curve) {
  return set_target(this, jt_coedge, ce_curve, curve, jt_nurbs, JtkUVCURVE);
}
int JtkCoedge::setEdgeDirection(int sense) {
  int rc;
  if (!jtk_object(this, jt_coedge, &rc)) return rc;
  if (sense == 0) return fail(JTK_E_BAD_VALUE);
  set_int(tag(), ce_ints, cg_direction, sense > 0 ? 1 : -1);
  return Jtk_OK;
}
int JtkCoedge::getEdge(JtkEdge*& edge) const { return get_link(this, jt_coedge, ce_edge, edge); }
int JtkCoedge::getCurve(JtkUVCurve*& curve) const { return get_link(this, jt_coedge, ce_curve, curve); }
int JtkCoedge::getEdgeDirection() const { return int_of(this, jt_coedge, ce_ints, cg_direction); }

int JtkLoop::setHoleType(int type) {
  int rc;
  if (!jtk_object(this, jt_loop, &rc)) return rc;
  if (type != Jtk_ANTIHOLE && type != Jtk_HOLE) return fail(JTK_E_BAD_VALUE);
  set_int(tag(), lo_ints, lp_hole, type);
  return Jtk_OK;
}
int JtkLoop::getHoleType() const { return int_of(this, jt_loop, lo_ints, lp_hole); }
int JtkLoop::addChild(JtkCoedge* coedge) { return add_child(this, jt_loop, lo_coedges, coedge, jt_coedge); }
int JtkLoop::numChildren() const {
  int rc;
  const Store_object* o = jtk_object(this, jt_loop, &rc);
  return o ? static_cast<int>(o->properties[lo_coedges].ints.size()) : rc;
}
int JtkLoop::child(int index, JtkCoedge*& coedge) const { return child_at(this, jt_loop, lo_coedges, index, coedge); }

int JtkFace::setSurface(JtkNURBSSurface* surface) {
  return set_target(this, jt_face, fa_surface, surface, jt_nurbs, JtkNURBSSURFACE);
}
int JtkFace::getSurface(JtkNURBSSurface*& surface) const { return get_link(this, jt_face, fa_surface, surface); }
int JtkFace::reverseNormals() {
  int rc;
  if (!jtk_object(this, jt_face, &rc)) return rc;
  set_int(tag(), fa_ints, fi_reversed, 1);
  return Jtk_OK;
}
bool JtkFace::normalsReversed() const { return int_of(this, jt_face, fa_ints, fi_reversed) == 1; }
int JtkFace::setMaterial(JtkMaterial* material) { return set_target(this, jt_face, fa_material, material, jt_material); }
int JtkFace::addChild(JtkLoop* loop) { return add_child(this, jt_face, fa_loops, loop, jt_loop); }
int JtkFace::numChildren() const {
  int rc;
  const Store_object* o = jtk_object(this, jt_face, &rc);
  return o ? static_cast<int>(o->properties[fa_loops].ints.size()) : rc;
}
int JtkFace::child(int index, JtkLoop*& loop) const { return child_at(this, jt_face, fa_loops, index, loop); }
int JtkFace::getId() const { return int_of(this, jt_face, fa_ints, fi_id); }

int JtkWire::setCurve(JtkXYZCurve* curve) { return set_target(this, jt_wire, wi_curve, curve, jt_nurbs, JtkXYZCURVE); }
int JtkWire::getCurve(JtkXYZCurve*& curve) const { return get_link(this, jt_wire, wi_curve, curve); }
int JtkWire::setMaterial(JtkMaterial* material) { return set_target(this, jt_wire, wi_material, material, jt_material); }
int JtkWire::setDrawStyle(int line_type, int width_style, float custom_width) {
  int rc;
  if (!jtk_object(this, jt_wire, &rc)) return rc;
  if (line_type < JtkSOLID || line_type > JtkCENTER_DASHED_DASHED) return fail(JTK_E_BAD_VALUE);
  if (width_style != JtkNORMAL && width_style != JtkTHICK && width_style != JtkTHIN && width_style != JtkCUSTOM)
    return fail(JTK_E_BAD_VALUE);
  if (!std::isfinite(custom_width) || custom_width <= 0) return fail(JTK_E_BAD_VALUE);
  Store_object& m = jtk_mutable(tag());
  m.properties[wi_ints].ints[wj_line_type] = line_type;
  m.properties[wi_ints].ints[wj_width_style] = width_style;
  m.properties[wi_width].reals = {custom_width};
  store_touch(jtk_state().store);
  return Jtk_OK;
}
int JtkWire::getDrawStyle(int& line_type, int& width_style, float& custom_width) const {
  int rc;
  const Store_object* o = jtk_object(this, jt_wire, &rc);
  if (!o) return rc;
  line_type = o->properties[wi_ints].ints[wj_line_type];
  width_style = o->properties[wi_ints].ints[wj_width_style];
  custom_width = static_cast<float>(o->properties[wi_width].reals[0]);
  return Jtk_OK;
}
int JtkWire::getId() const { return int_of(this, jt_wire, wi_ints, wj_id); }

int JtkShell::addChild(JtkFace* face) { return add_child(this, jt_shell, br_children, face, jt_face); }
int JtkShell::numChildren(int type) const {
  int rc;
  const Store_object* o = jtk_object(this, jt_shell, &rc);
  if (!o) return rc;
  return type == JtkFACE ? static_cast<int>(o->properties[br_children].ints.size()) : fail(JTK_E_BAD_VALUE);
}

// ---------------------------------------------------------------- factory

JtkFace* JtkEntityFactory::createFace(int id) {
  if (!jtk_may_create("JtkEntityFactory::createFace")) return nullptr;
  Store_object o;
  o.type = jt_face;
  o.properties = {store_ints_property({id, 0}), links({0}), links(), links({0})};
  return made<JtkFace>(std::move(o));
}

JtkLoop* JtkEntityFactory::createLoop(int id) {
  if (!jtk_may_create("JtkEntityFactory::createLoop")) return nullptr;
  Store_object o;
  o.type = jt_loop;
  o.properties = {store_ints_property({id, 0}), links()};
  return made<JtkLoop>(std::move(o));
}

JtkCoedge* JtkEntityFactory::createCoedge(int id) {
  if (!jtk_may_create("JtkEntityFactory::createCoedge")) return nullptr;
  Store_object o;
  o.type = jt_coedge;
  o.properties = {store_ints_property({id, 1}), links({0}), links({0})};
  return made<JtkCoedge>(std::move(o));
}

JtkEdge* JtkEntityFactory::createEdge(int id) {
  if (!jtk_may_create("JtkEntityFactory::createEdge")) return nullptr;
  Store_object o;
  o.type = jt_edge;
  o.properties = {store_ints_property({id}), links({0})};
  return made<JtkEdge>(std::move(o));
}

JtkXYZCurve* JtkEntityFactory::createXYZCurve(int degree, int count) {
  if (!jtk_may_create("JtkEntityFactory::createXYZCurve") || !degree_taken(degree, count)) return nullptr;
  return made<JtkXYZCurve>(nurbs(JtkXYZCURVE, degree, 0, count, 1));
}

JtkUVCurve* JtkEntityFactory::createUVCurve(int degree, int count) {
  if (!jtk_may_create("JtkEntityFactory::createUVCurve") || !degree_taken(degree, count)) return nullptr;
  return made<JtkUVCurve>(nurbs(JtkUVCURVE, degree, 0, count, 1));
}

JtkNURBSSurface* JtkEntityFactory::createNURBSSurface(int u_degree, int v_degree, int u_count, int v_count) {
  if (!jtk_may_create("JtkEntityFactory::createNURBSSurface") || !degree_taken(u_degree, u_count) ||
      !degree_taken(v_degree, v_count))
    return nullptr;
  return made<JtkNURBSSurface>(nurbs(JtkNURBSSURFACE, u_degree, v_degree, u_count, v_count));
}

JtkWire* JtkEntityFactory::createWire(int id) {
  if (!jtk_may_create("JtkEntityFactory::createWire")) return nullptr;
  Store_object o;
  o.type = jt_wire;
  o.properties = {store_ints_property({id, 0, 0}), store_reals_property({2.0}), links({0}), links({0})};
  return made<JtkWire>(std::move(o));
}
