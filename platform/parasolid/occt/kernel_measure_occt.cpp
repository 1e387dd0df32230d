// Mass properties through BRepGProp on the bodies' converted shapes.
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <gp_Mat.hxx>
#include <gp_XYZ.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_occt_objects.h"

namespace {

int new_reals(std::vector<double> values, int* list) {
  return kernel_add(kernel_record(KT_REAL_LIST, {kernel_reals(std::move(values))}), list);
}

// Where an instanced body lies: p goes to factor * rotation * p + shift
// (the rotation may reflect).
struct Placement {
  double factor = 1;
  gp_Mat rotation = gp_Mat(1, 0, 0, 0, 1, 0, 0, 0, 1);
  gp_XYZ shift = gp_XYZ(0, 0, 0);
};

struct Placed {
  int body = 0;
  Placement where;
};

// The placement of a transform record's values.
Placement placement_of(const std::vector<double>& r) {
  gp_Mat m(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
  Placement p;
  p.factor = std::cbrt(std::fabs(m.Determinant()));
  p.rotation = m / p.factor;
  p.shift = gp_XYZ(r[9], r[10], r[11]);
  return p;
}

// outer after inner.
Placement compose(const Placement& outer, const Placement& inner) {
  Placement p;
  p.factor = outer.factor * inner.factor;
  p.rotation = outer.rotation * inner.rotation;
  p.shift = outer.rotation * inner.shift * outer.factor + outer.shift;
  return p;
}

// The bodies of a body or an assembly (through its instances, nested),
// each with where it lies.
void place_parts(int tag, const Placement& where, std::vector<Placed>& out) {
  const Store& store = kernel_session().store;
  const Store_object* o = store_find(store, tag);
  if (o->type == KT_BODY) {
    out.push_back({tag, where});
    return;
  }
  for (int instance : o->properties[1].ints) {
    const std::vector<int>& links = store_find(store, instance)->properties[KI_LINKS].ints;
    const Store_object* t = links[2] != 0 ? store_find(store, links[2]) : nullptr;
    place_parts(links[1], t ? compose(where, placement_of(t->properties[0].reals)) : where, out);
  }
}

// The mass, centre and central tensor of a body's properties where it lies
// (dimension 3 for volumes, 2 for areas).
struct Mass {
  double mass = 0;
  gp_XYZ centre;
  gp_Mat tensor;
};

Mass placed_mass(const GProp_GProps& props, const Placement& where, int dimension) {
  Mass m;
  const double s = where.factor;
  m.mass = props.Mass() * std::pow(s, dimension);
  m.centre = where.rotation * props.CentreOfMass().XYZ() * s + where.shift;
  gp_Mat turned = where.rotation.Transposed();
  m.tensor = where.rotation * props.MatrixOfInertia() * turned * std::pow(s, dimension + 2);
  return m;
}

}  // namespace

double occt_mass_bound(double accuracy) { return std::clamp(1.0 - accuracy, 1e-9, 1e-7); }

namespace {

// The body's shape to measure: a face whose loops run clockwise about its
// normal has no area to measure (the checker's 13826), and no negative
// measure comes out: KERNEL_EVALUATION_FAILED.
bool measurable(const Kernel_shape& shape) {
  for (const auto& [tag, face] : shape.faces)
    if (!shape.backs.count(tag) && occt_face_runs_clockwise(kernel_face_area(shape, tag))) return false;
  return true;
}

int measured_shape(int body, Kernel_shape& shape) {
  const int code = kernel_convert_body(body, shape);
  if (code != 0) return code;
  return measurable(shape) ? 0 : KERNEL_EVALUATION_FAILED;
}

}  // namespace

void MASSPR(const int* n_entities, const int* entities, const int* option, const double* accuracy, int* area,
            int* volume, int* centre, int* inertia, int* ifail) {
  if (kernel_enter("MASSPR", ifail)) return;
  if (!n_entities || !option || !accuracy || !area || !volume || !centre || !inertia)
    return kernel_report("MASSPR", ifail, KERNEL_NULL_ARGUMENT);
  int code = 0;
  if (*n_entities < 1 || !std::isfinite(*accuracy) || !(*accuracy > 0 && *accuracy <= 1)) code = KERNEL_BAD_VALUE;
  else if (!entities) code = KERNEL_NULL_ARGUMENT;
  else if (*option != KERNEL_MASS_AREA_VOLUME && *option != KERNEL_MASS_WITH_CENTRE &&
           *option != KERNEL_MASS_WITH_INERTIA)
    code = KERNEL_NOT_OFFERED;
  if (code != 0) return kernel_report("MASSPR", ifail, code);
  // Every entity a body or an assembly, each once; the bodies placed by
  // the assemblies' instances all of one kind.
  std::vector<Placed> placed;
  std::set<int> seen;
  for (int k = 0; k < *n_entities && code == 0; ++k) {
    const Store_object* o = nullptr;
    code = kernel_lookup(&entities[k], &o);
    if (code == 0 && o->type != KT_BODY && o->type != KT_ASSEMBLY) code = KERNEL_WRONG_CLASS;
    if (code == 0 && !seen.insert(entities[k]).second) code = KERNEL_BAD_VALUE;
    if (code == 0) place_parts(entities[k], Placement{}, placed);
  }
  int kind = 0;
  for (const Placed& p : placed) {
    if (code != 0) break;
    const int body_kind = store_find(kernel_session().store, p.body)->properties[KB_KIND].ints[0];
    if (body_kind != KERNEL_BODY_SOLID && body_kind != KERNEL_BODY_SHEET) code = KERNEL_NOT_OFFERED;
    else if (kind != 0 && body_kind != kind) code = KERNEL_MIXED_KINDS;
    kind = body_kind;
  }
  if (code == 0 && placed.empty()) code = KERNEL_BODY_INCOMPLETE;
  if (code != 0) return kernel_report("MASSPR", ifail, code);
  const double eps = occt_mass_bound(*accuracy);
  double total_area = 0, total_volume = 0;
  std::vector<Mass> masses;
  try {
    for (const Placed& p : placed) {
      Kernel_shape shape;
      code = measured_shape(p.body, shape);
      if (code != 0) break;
      GProp_GProps surface;
      BRepGProp::SurfaceProperties(shape.shape, surface, eps);
      const double s = p.where.factor;
      total_area += surface.Mass() * s * s;
      if (kind == KERNEL_BODY_SOLID) {
        GProp_GProps solid;
        BRepGProp::VolumePropertiesGK(shape.shape, solid, eps, false, true, true, true);
        total_volume += solid.Mass() * s * s * s;
        masses.push_back(placed_mass(solid, p.where, 3));
      } else {
        masses.push_back(placed_mass(surface, p.where, 2));
      }
    }
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code != 0) return kernel_report("MASSPR", ifail, code);
  const double mass = kind == KERNEL_BODY_SOLID ? total_volume : total_area;
  if (*option != KERNEL_MASS_AREA_VOLUME && !(std::fabs(mass) > 0))
    return kernel_report("MASSPR", ifail, KERNEL_DEGENERATE);
  // The centre, and the tensors moved to it (parallel axes).
  gp_XYZ moment(0, 0, 0);
  for (const Mass& m : masses) moment += m.centre * m.mass;
  const gp_XYZ c = moment / mass;
  gp_Mat tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (const Mass& m : masses) {
    const gp_XYZ d = m.centre - c;
    gp_Mat shift(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) shift(i, j) = ((i == j ? d.SquareModulus() : 0.0) - d.Coord(i) * d.Coord(j)) * m.mass;
    tensor += m.tensor + shift;
  }
  int lists[4] = {0, 0, 0, 0};
  code = new_reals({total_area}, &lists[0]);
  if (code == 0) code = new_reals({total_volume}, &lists[1]);
  if (code == 0 && *option != KERNEL_MASS_AREA_VOLUME) code = new_reals({c.X(), c.Y(), c.Z()}, &lists[2]);
  if (code == 0 && *option == KERNEL_MASS_WITH_INERTIA) {
    std::vector<double> values;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) values.push_back(tensor(i, j));
    code = new_reals(std::move(values), &lists[3]);
  }
  if (code != 0) {
    for (int list : lists)
      if (list != 0) store_erase(kernel_session().store, list);
    return kernel_report("MASSPR", ifail, code);
  }
  *area = lists[0];
  *volume = lists[1];
  *centre = lists[2];
  *inertia = lists[3];
  kernel_report("MASSPR", ifail, 0);
}

int kernel_solid_volume(int body, double accuracy, double* volume) {
  const char* routine = "kernel_solid_volume";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!volume) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  if (!std::isfinite(accuracy) || !(accuracy > 0 && accuracy <= 1)) return kernel_result(routine, KERNEL_BAD_VALUE);
  const Store_object* o = nullptr;
  int code = kernel_lookup_class(&body, KERNEL_CLASS_BODY, &o);
  if (code == 0 && o->properties[KB_KIND].ints[0] != KERNEL_BODY_SOLID) code = KERNEL_NOT_OFFERED;
  if (code != 0) return kernel_result(routine, code);
  double v = 0;
  try {
    // The body's kept conversion: the box and the check that follow the
    // volume of a body made take it too.  The volume alone is integrated:
    // each of the centre's and inertia's terms is an integration of its
    // own that leaves the volume's as it is (only a face whose share lies
    // below the last bit of its own error counts as nothing with them).
    const Kernel_shape* shape = nullptr;
    code = kernel_converted_body(body, &shape);
    if (code == 0 && !measurable(*shape)) code = KERNEL_EVALUATION_FAILED;
    if (code == 0) {
      GProp_GProps solid;
      BRepGProp::VolumePropertiesGK(shape->shape, solid, occt_mass_bound(accuracy), false, true, false, false);
      v = solid.Mass();
    }
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code != 0) return kernel_result(routine, code);
  // The tags of MASSPR's two lists are used up as MASSPR uses them, so
  // that the entities made next have the tags they have after a MASSPR.
  for (int k = 0; k < 2; ++k)
    if (store_new_tag(kernel_session().store) == 0) return kernel_result(routine, KERNEL_NO_TAGS_LEFT);
  *volume = v;
  return kernel_result(routine, 0);
}
