// The analytic primitives, pads, pockets and prisms as sketched features.
#include "catia5/write/features/primitive_features.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <numbers>
#include <vector>

#include "catia5/options/write_args.h"
#include "catia5/write/features/feature_elements.h"
#include "catia5/write/features/feature_vectors.h"
#include "catia5/write/features/sketch_elements.h"
#include "gco/records/features.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/features/caa_cell_boundary.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_sketch.h"
#include "runtime/core/progress.h"

namespace {

constexpr double pi = std::numbers::pi;
using feature_elements::arc;
using feature_elements::line;
using feature_elements::make_sketch;
using feature_elements::unit_or_x;
using feature_vectors::cross;
using feature_vectors::dot;
using feature_vectors::copy3;

// A pad or pocket of the sketch along the direction, limits 0 and the
// offsets.
CATISpecObject_var extrusion(const Feature_factories& f, const CATISpecObject_var& sketch, bool removing,
                             const CATMathVector& direction, double end, double start) {
  if (!f.part || !sketch) return CATISpecObject_var();
  CATISpecObject_var feature = removing ? f.part->CreatePocket(sketch) : f.part->CreatePad(sketch);
  CATVar<CATIPrism> prism{CATBaseUnknown_var(feature.get())};
  if (!prism) return feature;
  prism->ModifyDirection(direction);
  prism->ModifyLimitType(1, 0);
  prism->ModifyLimitOffset(1, end);
  prism->ModifyLimitType(2, 0);
  prism->ModifyLimitOffset(2, start);
  return feature;
}

// A shaft or groove of the sketch, a full turn.
CATISpecObject_var revolution(const Feature_factories& f, const CATISpecObject_var& sketch, bool removing) {
  if (!f.part || !sketch) return CATISpecObject_var();
  CATISpecObject_var feature = removing ? f.part->CreateGroove(sketch) : f.part->CreateShaft(sketch);
  feature_elements::set_turn_angles(feature, 360, 0);
  return feature;
}

const PROT* prot_of(const PRIMSOL& p) { return static_cast<const PROT*>(p.primitive); }

// The height of a cylinder or cone in model units: its third value, or,
// where a source stores none (0), the distance of its two axis points.
double prot_height(const PROT& r) {
  if (r.value3 > 0) return r.value3;
  const double d[3] = {r.axis[0] - r.origin[0], r.axis[1] - r.origin[1], r.axis[2] - r.origin[2]};
  return std::sqrt(dot(d, d));
}

// The sketch of a cylinder, cone or torus: origin the base point, the
// first axis square to the primitive's axis; the second the other square
// direction (cylinder) or the axis itself (cone, torus: the sketch holds
// the axis).
void axis_frame(const PROT& r, bool holds_axis, sketch_def& s, double axis[3]) {
  double first[3], second[3];
  axis_sketch_frame(r.origin, r.axis, s.origin, first, second, axis);
  copy3(first, s.first_axis);
  copy3(holds_axis ? axis : second, s.second_axis);
}

// The writer's common end: update, free the elements.
CATISpecObject_var finish(const CATISpecObject_var& feature, const Update_lines& lines, sketch_def& s) {
  update_feature_guarded(feature, lines);
  free_sketch_elements(s);
  return feature;
}

}  // namespace

bool primitive_sketch(const PRIMSOL& p, sketch_def& s) {
  const double k = feature_unit_factor();
  if (!p.primitive) return false;
  switch (p.prim_type) {
    case PSOL_SPHERE: {
      const PROT& r = *prot_of(p);
      for (int i = 0; i < 3; ++i) s.origin[i] = r.origin[i] * k;
      s.first_axis[0] = 1, s.first_axis[1] = 0, s.first_axis[2] = 0;
      s.second_axis[0] = 0, s.second_axis[1] = 1, s.second_axis[2] = 0;
      const double outer = r.value2 * k;
      s.axis_line = sketch_axis_line{{0, -outer}, {0, outer}};
      s.elements.push_back(arc(0, 0, outer, -pi / 2, pi / 2));
      if (r.value1 > 0) s.elements.push_back(arc(0, 0, r.value1 * k, -pi / 2, pi / 2, 2));
      return true;
    }
    case PSOL_PPIPED: {
      const auto& r = *static_cast<const PPIPD*>(p.primitive);
      for (int i = 0; i < 3; ++i) s.origin[i] = r.origin[i] * k;
      copy3(r.x_axis, s.first_axis);
      copy3(r.y_axis, s.second_axis);
      const double l1 = r.lengths[0] * k, l2 = r.lengths[1] * k;
      // The sketch's frame is square: a second edge direction at an angle
      // to the first makes the contour a parallelogram of that angle.
      const double lx = feature_vectors::length(r.x_axis), ly = feature_vectors::length(r.y_axis);
      const double c = lx > 0 && ly > 0 ? dot(r.x_axis, r.y_axis) / (lx * ly) : 0;
      if (std::fabs(c) < 1e-12) {
        s.elements = {line(0, 0, l1, 0, 1), line(l1, 0, l1, l2, 2), line(l1, l2, 0, l2, 1), line(0, l2, 0, 0, 2)};
      } else {
        const double u = l2 * c, v = l2 * std::sqrt(std::max(0.0, 1 - c * c));
        s.elements = {line(0, 0, l1, 0, 1), line(l1, 0, l1 + u, v, 0), line(l1 + u, v, u, v, 1), line(u, v, 0, 0, 0)};
      }
      return true;
    }
    case PSOL_CYLINDER: {
      const PROT& r = *prot_of(p);
      double axis[3];
      axis_frame(r, false, s, axis);
      s.elements.push_back(arc(0, 0, r.value2 * k, 0, 2 * pi));
      if (r.value1 > 0) s.elements.push_back(arc(0, 0, r.value1 * k, 0, 2 * pi, 2));
      return true;
    }
    case PSOL_CONE: {
      const PROT& r = *prot_of(p);
      double axis[3];
      axis_frame(r, true, s, axis);
      const double r1 = r.value1 * k, r2 = r.value2 * k, h = prot_height(r) * k;
      s.axis_line = sketch_axis_line{{0, -h}, {0, h}};
      // A pointed end (a radius of 0) has no line across it.
      if (r1 > 0) s.elements.push_back(line(0, 0, r1, 0, 1));
      s.elements.push_back(line(r1, 0, r2, h, 0));
      if (r2 > 0) s.elements.push_back(line(r2, h, 0, h, 1));
      return true;
    }
    case PSOL_TORUS: {
      const PROT& r = *prot_of(p);
      double axis[3];
      axis_frame(r, true, s, axis);
      const double major = r.value1 * k;
      s.axis_line = sketch_axis_line{{0, -major}, {0, major}};
      s.elements.push_back(arc(major, 0, r.value2 * k, 0, 2 * pi));
      return true;
    }
    default:
      return false;
  }
}

namespace {

// An analytic primitive: its sketch, then a pad along `direction` by
// `length` or a turn.
CATISpecObject_var analytic(std::FILE* progress, const catia5_write_args& options, int operation, const PRIMSOL& p,
                            const Feature_factories& f, int& status, const Update_lines& lines) {
  status = 0;
  sketch_def s;
  if (!primitive_sketch(p, s)) return CATISpecObject_var();
  const CATISpecObject_var sketch = make_sketch(progress, options, s, f);
  if (!sketch) {
    if (p.prim_type == PSOL_PPIPED) status = 1;
    free_sketch_elements(s);
    return sketch;
  }
  const bool removing = csg_removes(operation);
  const double k = feature_unit_factor();
  CATISpecObject_var feature;
  if (p.prim_type == PSOL_PPIPED) {
    const auto& r = *static_cast<const PPIPD*>(p.primitive);
    feature = extrusion(f, sketch, removing, unit_or_x(r.z_axis), r.lengths[2] * k, 0);
  } else if (p.prim_type == PSOL_CYLINDER) {
    const PROT& r = *prot_of(p);
    const double d[3] = {r.axis[0] - r.origin[0], r.axis[1] - r.origin[1], r.axis[2] - r.origin[2]};
    feature = extrusion(f, sketch, removing, unit_or_x(d), prot_height(r) * k, 0);
  } else {
    feature = revolution(f, sketch, removing);
  }
  return finish(feature, lines, s);
}

}  // namespace

CATISpecObject_var wr_sphere_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                    const PRIMSOL& primitive, GCO_block_struct*, const Feature_factories& factories,
                                    int& status) {
  return analytic(progress, options, operation, primitive, factories, status,
                  {"Error: While updating sphere instance : %s\n", "Info: Created sphere primitive %s\n", false});
}

CATISpecObject_var wr_cuboid_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                    const PRIMSOL& primitive, GCO_block_struct*, const Feature_factories& factories,
                                    int& status) {
  return analytic(progress, options, operation, primitive, factories, status,
                  {"Error: While updating cuboid instance : %s\n", "Info: Created cuboid primitive %s\n", false});
}

CATISpecObject_var wr_cylinder_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                      const PRIMSOL& primitive, GCO_block_struct*, const Feature_factories& factories,
                                      int& status) {
  return analytic(progress, options, operation, primitive, factories, status,
                  {"Error: While updating cylinder : %s\n", "Info: Created cylinder primitive %s\n", true});
}

CATISpecObject_var wr_cone_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                  const PRIMSOL& primitive, GCO_block_struct*, const Feature_factories& factories,
                                  int& status) {
  return analytic(progress, options, operation, primitive, factories, status,
                  {"Error: While updating cone : %s\n", "Info: Created cone primitive %s\n", true});
}

CATISpecObject_var wr_torus_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                   const PRIMSOL& primitive, GCO_block_struct*, const Feature_factories& factories,
                                   int& status) {
  return analytic(progress, options, operation, primitive, factories, status,
                  {"Error: While updating torus instance : %s\n", "Info: Created torus primitive %s\n", false});
}

// ---- pads, pockets and prisms ----------------------------------------------------

namespace {

// What the pocket writer takes from a pocket, boss or pad record.
struct Pocket_plan {
  sketch_def sketch;
  double axis[3] = {0, 0, 1};
  double depth = 0;
  double draft = 0;
  double floor_radius = 0;
};

// The cylindrical pocket's and boss's sketch axes: square to the axis
// from (1, 0, 0) or (0, 1, 0), the other one when the first lies along
// the axis.
void round_axes(const double a[3], double h[3], double v[3]) {
  double x[3] = {a[1] > 0 ? 1.0 : 0.0, a[1] > 0 ? 0.0 : 1.0, 0};
  cross(x, a, v);
  if (dot(v, v) < 1e-20) {
    std::swap(x[0], x[1]);
    cross(x, a, v);
  }
  cross(v, a, h);
}

bool plan_pocket(const PRIMSOL& p, Pocket_plan& plan) {
  if (!p.primitive) return false;
  const double k = feature_unit_factor();
  const FEATURE_INFO* info = *static_cast<FEATURE_INFO* const*>(p.primitive);
  if (!info) return false;
  sketch_def& s = plan.sketch;
  for (int i = 0; i < 3; ++i) s.origin[i] = info->location[i] * k;
  copy3(info->x_dir, plan.axis);
  const double* a = plan.axis;
  const double* r = info->y_dir;
  int kind = 0;
  double corner = 0, length = 0, width = 0, diameter = 0;
  auto rectangle_axes = [&] {
    copy3(r, s.first_axis);
    cross(r, a, s.second_axis);
  };
  switch (p.prim_type) {
    case PSOL_PAD: {
      const auto& d = *static_cast<const PPAD*>(p.primitive);
      kind = d.pad_type;
      rectangle_axes();
      corner = d.corner_radius * k;
      length = d.length * k;
      width = d.width * k;
      plan.depth = d.height * k;
      plan.draft = d.taper_angle;
      break;
    }
    case PSOL_POCKET: {
      const auto& d = *static_cast<const PPOCK*>(p.primitive);
      kind = d.pocket_type;
      if (kind == 1) {
        rectangle_axes();
        corner = d.corner_radius * k;
        length = d.length * k;
        width = d.width * k;
      } else {
        diameter = d.diameter * k;
        round_axes(a, s.first_axis, s.second_axis);
      }
      plan.depth = d.depth * k;
      plan.draft = -d.taper_angle;
      plan.floor_radius = d.floor_radius * k;
      break;
    }
    case PSOL_BOSS: {
      const auto& d = *static_cast<const PBOSS*>(p.primitive);
      kind = 2;
      diameter = d.diameter * k;
      round_axes(a, s.first_axis, s.second_axis);
      plan.depth = d.height * k;
      plan.draft = d.taper_angle;
      break;
    }
    default:
      return false;
  }
  if (kind == 1) {
    // Each element starts where the one before it ends.
    const double l = length - 2 * corner, w = width - 2 * corner;
    const bool rounded = corner > 0.00001;
    double at[2] = {-l / 2, -w / 2 - corner};
    auto to = [&](double du, double dv, int constraint) {
      s.elements.push_back(line(at[0], at[1], at[0] + du, at[1] + dv, constraint));
      at[0] += du, at[1] += dv;
    };
    auto corner_arc = [&](double cu, double cv, double from) {
      if (!rounded) return;
      s.elements.push_back(arc(cu, cv, corner, from, from + pi / 2));
      at[0] = cu + corner * std::cos(from + pi / 2), at[1] = cv + corner * std::sin(from + pi / 2);
    };
    to(l, 0, 1);
    corner_arc(l / 2, -w / 2, 3 * pi / 2);
    to(0, w, 2);
    corner_arc(l / 2, w / 2, 0);
    to(-l, 0, 1);
    corner_arc(-l / 2, w / 2, pi / 2);
    to(0, -w, 2);
    corner_arc(-l / 2, -w / 2, pi);
  } else if (kind == 2) {
    s.elements.push_back(arc(0, 0, diameter / 2, 0, 2 * pi));
  }
  return true;
}

// The faces of the feature's result of the key (0 for every face) as
// their B-rep accesses.
std::vector<CATVar<CATIBRepAccess>> faces_of(const CATISpecObject_var& feature, int key) {
  std::vector<CATVar<CATIBRepAccess>> out;
  CATVar<CATIMfGeometryAccess> access{CATBaseUnknown_var(feature.get())};
  if (!access) return out;
  CATListValCATBaseUnknown_var list;
  if (key == 0) {
    access->GetBReps(list, 3);
  } else {
    access->GetBReps(static_cast<MfKey>(key), list);
  }
  for (int i = 1; i <= list.Size(); ++i) {
    CATVar<CATIBRepAccess> face{list[i]};
    if (face) out.push_back(face);
  }
  return out;
}

unsigned int tag_of(const CATVar<CATIBRepAccess>& face) {
  CATCell cell;
  return SUCCEEDED(face->GetCell(cell)) ? cell.GetPersistentTag() : 0;
}

CATISpecObject_var selecting_object(const CATVar<CATIBRepAccess>& face) {
  CATVar<CATIFeaturize> featurize{CATBaseUnknown_var(face.get())};
  CATISpecObject_var spec;
  if (!featurize || FAILED(featurize->Featurize(spec))) return CATISpecObject_var();
  return spec;
}

// The persistent tags of the faces of the features before the feature
// under its father: the faces of the solid it is made on, which keep their
// tags where it leaves them.
std::vector<unsigned int> earlier_face_tags(const CATISpecObject_var& feature) {
  std::vector<unsigned int> tags;
  const CATISpecObject_var father = CATISpecObject_var::adopt(feature->GetFather());
  CATVar<CATIDescendants> descendants{CATBaseUnknown_var(father.get())};
  CATListValCATBaseUnknown_var children;
  if (!descendants || FAILED(descendants->GetDirectChildren(nullptr, children))) return tags;
  for (int i = 1; i <= children.Size(); ++i) {
    const CATISpecObject_var child(children[i]);
    if (!child) continue;
    if (child->ref().tag == feature->ref().tag) break;
    for (const auto& face : faces_of(child, 0)) tags.push_back(tag_of(face));
  }
  return tags;
}

// The draft of the side faces of a pad or pocket (neither its top nor its
// bottom, nor a face of the solid it was made on), neutral on its first
// bottom face or, when it keeps none (a pocket cut through from a profile
// outside the solid), on its sketch's plane; null when it has no side.
CATISpecObject_var side_draft(const Feature_factories& f, const CATISpecObject_var& feature,
                              const CATISpecObject_var& sketch, const CATMathVector& pulling, double angle) {
  if (!f.part) return CATISpecObject_var();
  const auto top = faces_of(feature, MfKeyTop), bottom = faces_of(feature, MfKeyBottom), all = faces_of(feature, 0);
  std::vector<unsigned int> ends = earlier_face_tags(feature);
  for (const auto& face : top) ends.push_back(tag_of(face));
  for (const auto& face : bottom) ends.push_back(tag_of(face));
  CATListValCATBaseUnknown_var sides;
  for (const auto& face : all) {
    const unsigned int tag = tag_of(face);
    if (std::find(ends.begin(), ends.end(), tag) != ends.end()) continue;
    if (CATISpecObject_var spec = selecting_object(face)) sides.Append(CATBaseUnknown_var(spec.get()));
  }
  // The sketch's plane is its result's: the sketch brought up to date.
  const CATISpecObject_var neutral = bottom.empty() ? sketch : selecting_object(bottom.front());
  if (!neutral || sides.Size() == 0 || (bottom.empty() && sketch->Update() != 0)) return CATISpecObject_var();
  const double direction[3] = {pulling.GetX(), pulling.GetY(), pulling.GetZ()};
  return f.part->CreateDraft(sides, 0, neutral, 0, CATISpecObject_var(), direction, neutral, 0, angle, 0);
}

// The fillet of the edges bounding the one top face of a pad or pocket
// (its floor), each edge a selecting object of the feature's result; null
// when there is not exactly one top face or no edge is found.
CATISpecObject_var floor_fillet(const Feature_factories& f, const CATISpecObject_var& feature, double radius) {
  if (!f.part) return CATISpecObject_var();
  const auto top = faces_of(feature, MfKeyTop);
  CATVar<CATIGeometricalElement> element{CATBaseUnknown_var(feature.get())};
  if (top.size() != 1 || !element) return CATISpecObject_var();
  CATCell face;
  if (FAILED(top.front()->GetCell(face))) return CATISpecObject_var();
  CATBody* body = element->GetBodyResult();
  if (!body) return CATISpecObject_var();
  std::vector<CATCell> edges;
  caa_bounding_cells(*body, face, edges);
  CATListValCATBaseUnknown_var specs;
  for (const CATCell& edge : edges) {
    CATIBRepAccess* decoded = CATBRepDecode(edge, element.get());
    if (!decoded) continue;
    CATListValCATBaseUnknown_var accesses;
    if (SUCCEEDED(decoded->GetFeatures(feature, accesses, 5)) && accesses.Size() > 0) {
      CATVar<CATIFeaturize> featurize{accesses[1]};
      CATISpecObject_var spec;
      if (featurize && SUCCEEDED(featurize->Featurize(spec)) && spec) specs.Append(CATBaseUnknown_var(spec.get()));
    }
    decoded->Release();
  }
  delete body;
  if (specs.Size() == 0) return CATISpecObject_var();
  return f.part->CreateEdgeFillet(specs, 0, radius, CATISpecObject_var(), -1);
}

}  // namespace

bool pocket_sketch(const PRIMSOL& primitive, sketch_def& sketch) {
  Pocket_plan plan;
  if (!plan_pocket(primitive, plan)) return false;
  sketch = plan.sketch;
  return true;
}

CATISpecObject_var wr_pocket_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                    const PRIMSOL& primitive, GCO_block_struct*, const Feature_factories& factories,
                                    int& status) {
  status = 0;
  Pocket_plan plan;
  if (!plan_pocket(primitive, plan)) return CATISpecObject_var();
  const CATISpecObject_var sketch = make_sketch(progress, options, plan.sketch, factories);
  if (!sketch) {
    status = 1;
    free_sketch_elements(plan.sketch);
    return sketch;
  }
  const bool removing = operation == 3 || operation == 103;
  const char* word = removing ? "pocket" : "pad";
  const CATMathVector direction = unit_or_x(plan.axis);
  CATISpecObject_var result = extrusion(factories, sketch, removing, direction, plan.depth, 0);
  const std::string failed = std::string("Error: While updating ") + word + " instance : %s\n";
  const std::string created = std::string("Info: Created ") + word + " primitive %s\n";
  if (update_feature_guarded(result, {failed.c_str(), created.c_str(), false}) >= 0 && result) {
    if (std::fabs(plan.draft) > 0.00001) {
      if (CATISpecObject_var draft = side_draft(factories, result, sketch, direction, plan.draft)) {
        result = draft;
        const std::string draft_failed = std::string("Error: While updating ") + word + " draft instance : %s\n";
        const std::string draft_created = std::string("Info: Created ") + word + " draft primitive %s\n";
        // A refused draft is deactivated; the solid without it is not the
        // record's, so the writer makes nothing it would keep.
        if (update_feature_guarded(draft, {draft_failed.c_str(), draft_created.c_str(), true}) < 0) {
          status = 1;
          result = CATISpecObject_var();
        }
      }
    } else if (plan.floor_radius > 0) {
      if (CATISpecObject_var fillet = floor_fillet(factories, result, plan.floor_radius)) {
        result = fillet;
        const std::string fillet_failed = std::string("Error: While updating ") + word + " fillet instance : %s\n";
        const std::string fillet_created = std::string("Info: Created ") + word + " fillet primitive %s\n";
        update_feature_guarded(fillet, {fillet_failed.c_str(), fillet_created.c_str(), false});
      }
    }
  }
  free_sketch_elements(plan.sketch);
  return result;
}

void prism_thin_wall(double offset1, double offset2, double& first, double& second) {
  const double k = feature_unit_factor();
  first = -(k * offset1);
  second = k * offset2;
  if (first + second < 0) {
    const double t = first;
    first = -second;
    second = -t;
  }
}

CATISpecObject_var wr_prism_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                   const PRIMSOL& primitive, GCO_block_struct* block,
                                   const Feature_factories& factories, int& status) {
  status = 0;
  const auto* r = static_cast<const PLSWP*>(primitive.primitive);
  if (!r || !r->contour || !block) return CATISpecObject_var();
  const double k = feature_unit_factor();
  sketch_def s;
  copy3(r->contour->plane_axes, s.origin);
  copy3(r->contour->plane_axes + 3, s.first_axis);
  copy3(r->contour->plane_axes + 6, s.second_axis);
  // The contour is read against the plane in model units; the sketch
  // stands at its origin in millimetres.
  if (const int converted = contour_to_sketch_elements(progress, options, *r->contour, block->gco_data,
                                                       block->num_ents, s);
      converted != 0) {
    status = converted;
    free_sketch_elements(s);
    return CATISpecObject_var();
  }
  for (double& o : s.origin) o *= k;
  const CATISpecObject_var sketch = make_sketch(progress, options, s, factories);
  if (!sketch) {
    status = 1;
    free_sketch_elements(s);
    return sketch;
  }
  const CATMathVector direction = unit_or_x(r->direction);
  const double end = k * r->limit2, start = -(k * r->limit1);
  double t1 = 0, t2 = 0;
  prism_thin_wall(r->offset1, r->offset2, t1, t2);
  const bool removing = csg_removes(operation);
  const char* word = removing ? "pocket" : "pad";
  CATISpecObject_var result = extrusion(factories, sketch, removing, direction, end, start);
  if (CATVar<CATIPrism> prism{CATBaseUnknown_var(result.get())}) {
    if (std::fabs(t1) > 0) prism->ModifyThinWallValue(1, t1);
    if (std::fabs(t2) > 0) prism->ModifyThinWallValue(2, t2);
    if (t1 != 0 || t2 != 0) prism->SetThinWallMode(1);
  }
  if (update_feature_guarded(result, {"Error: While updating prism instance : %s\n",
                                      "Info: Created prism primitive %s\n", false}) >= 0 &&
      result && std::fabs(r->taper_angle) > 0.00001) {
    // A taper narrows the prism along its sweep; cut away, its walls face
    // the other way, so the pocket's draft takes the angle negated, as the
    // pocket writer's does.
    const double angle = removing ? -r->taper_angle : r->taper_angle;
    if (CATISpecObject_var draft = side_draft(factories, result, sketch, direction, angle)) {
      result = draft;
      const std::string failed = std::string("Error: While updating ") + word + " draft instance : %s\n";
      const std::string created = std::string("Info: Created ") + word + " draft primitive %s\n";
      update_feature_guarded(draft, {failed.c_str(), created.c_str(), false});
    }
  }
  free_sketch_elements(s);
  return result;
}
