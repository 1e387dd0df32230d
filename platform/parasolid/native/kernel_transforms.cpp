// Transforms and APPTRA.  A transform record holds its 3 x 3 part (a factor
// times a rotation or reflection) and its translation.  Applying one moves
// the records in three steps: through the origin when it reflects (every
// reflection is a point inversion followed by a rotation), scaled by its
// factor about the origin, then rotated and translated.  Each step keeps a
// curve's parameter where it was, and a surface's where its record allows
// it (inverted circles, ellipses and surfaces of revolution run the other
// way round their axis, and the edges along them turn); the faces of an inverted body turn so that they face
// out of the material again.
#include "platform/parasolid/api/kernel_transforms.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/store/store_checks.h"

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A transform split into its steps: inversion, factor, rotation r (proper)
// and translation t.
struct Motion {
  bool invert = false;
  double factor = 1;
  double r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double t[3] = {0, 0, 0};
  bool rigid() const { return !invert && factor == 1; }
};

double determinant(const double* m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
         m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// Whether the 3 x 3 part is a factor above 0 times a rotation or a
// reflection; the factor.
bool similarity(const double* m, double* factor) {
  const double squared = (dot(m, m) + dot(m + 3, m + 3) + dot(m + 6, m + 6)) / 3;
  if (!(squared > 0) || !std::isfinite(squared)) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(dot(m + 3 * i, m + 3 * j) / squared - (i == j ? 1.0 : 0.0)) > KERNEL_UNIT_TOLERANCE)
        return false;
  *factor = std::sqrt(squared);
  return *factor > KERNEL_UNIT_TOLERANCE;
}

Motion motion_of(const std::vector<double>& values) {
  Motion m;
  similarity(values.data(), &m.factor);
  m.invert = determinant(values.data()) < 0;
  const double sign = m.invert ? -1 : 1;
  for (int i = 0; i < 9; ++i) m.r[i] = sign * values[i] / m.factor;
  for (int i = 0; i < 3; ++i) m.t[i] = values[9 + i];
  if (std::fabs(m.factor - 1) <= KERNEL_UNIT_TOLERANCE) m.factor = 1;
  return m;
}

void negate(double* v) {
  for (int i = 0; i < 3; ++i) v[i] = -v[i];
}
void scale(double* v, double s) {
  for (int i = 0; i < 3; ++i) v[i] *= s;
}
void rotate(const Motion& m, double* d) {
  const double x = d[0], y = d[1], z = d[2];
  for (int i = 0; i < 3; ++i) d[i] = m.r[i * 3] * x + m.r[i * 3 + 1] * y + m.r[i * 3 + 2] * z;
  const double length = store_length3(d);
  for (int i = 0; i < 3; ++i) d[i] /= length;
}
void place(const Motion& m, double* p) {
  const double x = p[0], y = p[1], z = p[2];
  for (int i = 0; i < 3; ++i) p[i] = m.r[i * 3] * x + m.r[i * 3 + 1] * y + m.r[i * 3 + 2] * z + m.t[i];
}
// A frame's axis and reference, the reference kept square to the axis.
void place_frame(const Motion& m, double* f) {
  place(m, f);
  rotate(m, f + 3);
  rotate(m, f + 6);
  const double along = dot(f + 3, f + 6);
  for (int i = 0; i < 3; ++i) f[6 + i] -= along * f[3 + i];
  const double length = store_length3(f + 6);
  for (int i = 0; i < 3; ++i) f[6 + i] /= length;
}

// Records whose inversion runs the other way round their axis: circles,
// ellipses and the pieces of them, the surfaces of revolution, and swept
// and spun surfaces of such generators.
bool turns_round(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  if (!o) return false;
  switch (o->type) {
    case KT_CIRCLE:
    case KT_ELLIPSE:
    case KT_CYLINDER:
    case KT_CONE:
    case KT_SPHERE:
    case KT_TORUS: return true;
    case KT_TRIMMED:
    case KT_SWEPT:
    case KT_SPUN: return turns_round(store, o->properties[0].ints[0]);
    default: return false;
  }
}

// Whether an SP curve on the surface keeps its parameters through the
// motion (the layer maps them for planes and B-surfaces only).
bool spcurve_follows(const Store& store, const Store_object& spcurve, const Motion& m) {
  const Store_object* surface = store_find(store, spcurve.properties[0].ints[0]);
  if (!surface) return false;
  if (surface->type == KT_BSURFACE) return true;
  return surface->type == KT_PLANE || m.rigid();
}

// The record moved by the motion.
void move_record(const Store& store, Store_object& o, const Motion& m) {
  std::vector<double>& r = o.properties[0].reals;
  const double s = m.factor;
  auto poles = [&](std::vector<double>& values, int dimension, bool invert) {
    for (std::size_t i = 0; i + 3 <= values.size(); i += dimension) {
      if (invert) negate(values.data() + i);
      scale(values.data() + i, s);
      place(m, values.data() + i);
    }
  };
  switch (o.type) {
    case KT_POINT:
      if (m.invert) negate(r.data());
      scale(r.data(), s);
      place(m, r.data());
      break;
    case KT_LINE:
      if (m.invert) {
        negate(r.data());
        negate(r.data() + 3);
      }
      scale(r.data(), s);
      place(m, r.data());
      rotate(m, r.data() + 3);
      break;
    case KT_CIRCLE:
    case KT_ELLIPSE:
    case KT_PLANE:
    case KT_CYLINDER:
    case KT_CONE:
    case KT_SPHERE:
    case KT_TORUS:
      if (m.invert) {
        negate(r.data());
        negate(r.data() + 6);
        if (o.type != KT_PLANE) negate(r.data() + 3);
      }
      scale(r.data(), s);
      for (std::size_t i = 9; i < r.size(); ++i)
        if (!(o.type == KT_CONE && i == 10)) r[i] *= s;  // radii; a cone's angle stays
      place_frame(m, r.data());
      break;
    case KT_BCURVE:
    case KT_BSURFACE: poles(o.properties[1].reals, o.properties[0].ints[0], m.invert); break;
    case KT_SWEPT: {
      double* d = o.properties[1].reals.data();
      if (m.invert) negate(d);
      d[3] *= s;
      rotate(m, d);
      break;
    }
    case KT_SPUN: {
      double* a = o.properties[1].reals.data();
      if (m.invert) negate(a);
      scale(a, s);
      place(m, a);
      rotate(m, a + 3);
      break;
    }
    case KT_TRIMMED: {
      const Store_object* basis = store_find(store, o.properties[0].ints[0]);
      std::vector<double>& piece = o.properties[1].reals;
      if (basis && basis->type == KT_LINE)
        for (double& t : piece) t *= s;  // a line's parameter is its length
      if (m.invert && turns_round(store, o.properties[0].ints[0])) {
        // The piece runs the other way along its inverted basis.
        double start = -piece[1], end = -piece[0];
        while (start < 0) {
          start += KERNEL_TWO_PI;
          end += KERNEL_TWO_PI;
        }
        piece = {start, end};
      }
      break;
    }
    case KT_SPCURVE: {
      const Store_object* surface = store_find(store, o.properties[0].ints[0]);
      if (surface && surface->type == KT_PLANE && s != 1) {
        const int dimension = o.properties[1].ints[0];
        std::vector<double>& uv = o.properties[2].reals;
        for (std::size_t i = 0; i + 2 <= uv.size(); i += dimension) {
          uv[i] *= s;
          uv[i + 1] *= s;
        }
      }
      break;
    }
    case KT_EDGE:
      o.properties[KE_TOLERANCE].reals[0] *= s;
      if (m.invert && turns_round(store, o.properties[KE_CURVE].ints[0]))
        o.properties[KE_SENSE].ints[0] = 1 - o.properties[KE_SENSE].ints[0];
      break;
    case KT_VERTEX:
      o.properties[KV_TOLERANCE].reals[0] *= s;
      break;
    default: break;
  }
}

// The entity and every entity it is made of (through its links).
void constituents(const Store& store, int tag, std::set<int>& set) {
  if (!set.insert(tag).second) return;
  const Store_object* o = store_find(store, tag);
  if (!o) return;
  for (const Store_property& p : o->properties)
    if (p.kind == Store_kind::links)
      for (int linked : p.ints)
        if (linked != 0) constituents(store, linked, set);
}

// The entities to move for APPTRA's entity: 0, or the failure code.
int entities_to_move(const Store& store, int entity, const Store_object& o, std::set<int>& moved) {
  const int entity_class = kernel_type_class(o.type);
  if (entity_class == KERNEL_CLASS_POINT || entity_class == KERNEL_CLASS_CURVE ||
      entity_class == KERNEL_CLASS_SURFACE || o.type == KT_BODY) {
    constituents(store, entity, moved);
    return 0;
  }
  if (o.type != KT_TAG_LIST) return KERNEL_WRONG_CLASS;
  for (int item : o.properties[0].ints) {
    const Store_object* body = store_find(store, item);
    if (!body) return KERNEL_UNKNOWN_TAG;
    if (body->type != KT_BODY) return KERNEL_WRONG_CLASS;
    constituents(store, item, moved);
  }
  return 0;
}

}  // namespace

void CRETFM(const double matrix[16], int* transform, int* ifail) {
  if (kernel_enter("CRETFM", ifail)) return;
  if (!matrix || !transform) return kernel_report("CRETFM", ifail, KERNEL_NULL_ARGUMENT);
  if (!store_finite(matrix, 16)) return kernel_report("CRETFM", ifail, KERNEL_BAD_VALUE);
  std::vector<double> values(12);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) values[i * 3 + j] = matrix[i * 4 + j];
    values[9 + i] = matrix[i * 4 + 3];
  }
  double factor = 0;
  const bool last_row = std::fabs(matrix[12]) <= KERNEL_UNIT_TOLERANCE && std::fabs(matrix[13]) <= KERNEL_UNIT_TOLERANCE &&
                        std::fabs(matrix[14]) <= KERNEL_UNIT_TOLERANCE &&
                        std::fabs(matrix[15] - 1) <= KERNEL_UNIT_TOLERANCE;
  if (!last_row || !similarity(values.data(), &factor))
    return kernel_report("CRETFM", ifail, KERNEL_BAD_TRANSFORM);
  int code = kernel_add(kernel_record(KT_TRANSFORM, {kernel_reals(std::move(values))}), transform);
  kernel_report("CRETFM", ifail, code);
}

void CREQSC(const double point[3], const double* factor, int* transform, int* ifail) {
  if (kernel_enter("CREQSC", ifail)) return;
  if (!point || !factor || !transform) return kernel_report("CREQSC", ifail, KERNEL_NULL_ARGUMENT);
  if (!store_finite(point, 3) || !std::isfinite(*factor) || *factor <= KERNEL_UNIT_TOLERANCE)
    return kernel_report("CREQSC", ifail, KERNEL_BAD_VALUE);
  const double s = *factor;
  std::vector<double> values = {s, 0, 0, 0, s, 0, 0, 0, s};
  for (int i = 0; i < 3; ++i) values.push_back(point[i] - s * point[i]);
  int code = kernel_add(kernel_record(KT_TRANSFORM, {kernel_reals(std::move(values))}), transform);
  kernel_report("CREQSC", ifail, code);
}

void APPTRA(const int* entity, const int* transform, int* ifail) {
  if (kernel_enter("APPTRA", ifail)) return;
  const Store_object* o = nullptr;
  const Store_object* t = nullptr;
  int code = kernel_lookup(entity, &o);
  if (code == 0) code = kernel_lookup_class(transform, KERNEL_CLASS_TRANSFORM, &t);
  if (code != 0) return kernel_report("APPTRA", ifail, code);
  Store& store = kernel_session().store;
  std::set<int> moved;
  code = entities_to_move(store, *entity, *o, moved);
  if (code != 0) return kernel_report("APPTRA", ifail, code);
  // Nothing moved may be part of an entity that is not moved with it
  // (attributes ride along with their owners).
  for (int member : moved)
    for (int user : store_users(store, member)) {
      const Store_object* u = store_find(store, user);
      if (!moved.count(user) && !(u && u->type == KT_ATTRIBUTE)) return kernel_report("APPTRA", ifail, KERNEL_IN_USE);
    }
  const Motion motion = motion_of(t->properties[0].reals);
  for (int member : moved) {
    const Store_object* m = store_find(store, member);
    if (m->type == KT_SPCURVE && !spcurve_follows(store, *m, motion))
      return kernel_report("APPTRA", ifail, KERNEL_NOT_OFFERED);
  }
  // Every record moved (from the records as they were: an SP curve or a
  // trimmed curve looks at its surface or basis), the faces of an inverted
  // body turned, then each record checked where it now lies; any failure
  // undoes the move.
  if (store_mark(store, KERNEL_MARK_INTERNAL) == 0) return kernel_report("APPTRA", ifail, KERNEL_NO_TAGS_LEFT);
  std::vector<std::pair<int, Store_object>> copies;
  for (int member : moved) {
    Store_object copy = *store_find(store, member);
    move_record(store, copy, motion);
    copies.emplace_back(member, std::move(copy));
  }
  for (auto& [member, copy] : copies) store_replace(store, member, std::move(copy));
  if (motion.invert)
    for (int member : moved) {
      const Store_object* face = store_find(store, member);
      if (face->type != KT_FACE) continue;
      const int surface = face->properties[KF_SURFACE].ints[0];
      kernel_turn_face(store, member);
      if (surface != 0 && turns_round(store, surface)) {
        // Its surface's normal turned with the inversion already.
        Store_object f = *store_find(store, member);
        f.properties[KF_SENSE].ints[0] = 1 - f.properties[KF_SENSE].ints[0];
        store_replace(store, member, std::move(f));
      }
    }
  for (int member : moved) {
    code = kernel_validate(store, member, *store_find(store, member));
    if (code != 0) break;
  }
  if (code != 0) store_roll_back(store, static_cast<int>(store.marks.size()) - 1);
  store_drop_last_mark(store);
  kernel_report("APPTRA", ifail, code);
}
