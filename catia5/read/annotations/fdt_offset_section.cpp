// Offset section views: the sketches of an extraction view as a camera
// view and its line profile, for a capture's active view and for a set's
// annotation view alike.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_captures.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/features/feature_trace.h"
#include "gco/access/attribute_rows.h"
#include "platform/caa/features/caa_feature_reading.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

namespace {

constexpr int arg_debug = 0;
constexpr int annotation_debug = 0x40;
// Tested with a plain &, so either of the two bits alone turns the child listing on.
constexpr int annotation_trace = 0x40 | 0x20000;
constexpr int real_code = 444445;

// `out` must be a different array from `a` and `b`, since its first elements are written while the
// inputs are still being read.
void cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

std::string text_of(const CATUnicodeString& s) { return s.utf8(); }

// The sketch's line profile: false when a curve of it is not a line.
bool line_profile(CATISketch* sketch, std::vector<double>& points) {
  // Cleared first because the caller hands in the same vector for sketch after sketch. Failing to
  // list the components also leaves it empty but answers true; false is kept for a curve that is
  // not a line.
  points.clear();
  CATListValCATBaseUnknown_var components;
  if (FAILED(sketch->GetComponents(CATI2DCurve::ClassName(), components))) return true;
  // These lists count from 1, here and in the loop over the view's children.
  for (int c = 1; c <= components.Size(); ++c) {
    CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(components[c].get());
    if (!spec) continue;
    // The host calls a sketch line "2DLine"; the layer "Line2D".
    const std::string type = text_of(spec->GetType());
    if (type != "2DLine" && type != "Line2D") {
      // One curve of another type drops the points already gathered, so a profile is never a part
      // of the sketch.
      points.clear();
      return false;
    }
    CATVar<CATI2DLine> line = fdt_as<CATI2DLine>(components[c].get());
    CATVar<CATI2DCurve> curve = fdt_as<CATI2DCurve>(components[c].get());
    if (!line || !curve) continue;
    double p[2];
    // Only the first line gives its start point; each line then adds its end. Three lines give
    // four points, that is eight numbers as h, v pairs. This takes the lines to be listed in order
    // and joined end to end, as nothing here sorts them or looks for gaps.
    if (points.empty() && SUCCEEDED(curve->GetStartPoint(p))) points.insert(points.end(), {p[0], p[1]});
    if (SUCCEEDED(curve->GetEndPoint(p))) points.insert(points.end(), {p[0], p[1]});
  }
  return true;
}

void unit(const double v[3], double out[3]) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A vector of no length becomes the X axis, which avoids a division by zero.
  if (length == 0) {
    out[0] = 1, out[1] = 0, out[2] = 0;
    return;
  }
  for (int i = 0; i < 3; ++i) out[i] = v[i] / length;
}

}  // namespace

// Walks the view's children for sketches that are not empty and have a position. With a negative
// view_id the first of them becomes a new camera view; with a view already made, only the section
// attributes are added to it. The answer is the id of the view, still negative when none was made,
// and view_id itself when the view cannot be read.
int fdt_offset_section_view(std::FILE* progress, catia5_read_args& args, void* view, const CATUnicodeString& name,
                            double scale, double distance, GCO_block_struct* block, int view_id,
                            Fdt_section_frame* frame) {
  const int debug = args.get_read_arg(arg_debug);
  CATVar<CATINavigateObject> navigate = fdt_as<CATINavigateObject>(view);
  if (!navigate || !block) return view_id;
  CATListValCATBaseUnknown_var* children = navigate->GetChildren();
  if (!children) return view_id;
  int id = view_id;
  bool made_here = false;
  std::vector<double> profile;
  double origin[3] = {0, 0, 0}, h[3] = {1, 0, 0}, w[3] = {0, 1, 0};
  for (int c = 1; c <= children->Size(); ++c) {
    void* child = (*children)[c].get();
    CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(child);
    if (!spec) continue;
    const std::string type = text_of(spec->GetType());
    if (debug & annotation_trace) {
      CATVar<CATIAlias> alias = fdt_as<CATIAlias>(child);
      log_info("Info: View Spec Child %d alias %s display name %s name %s type %s super_type %s\n", c,
               alias ? text_of(alias->GetAlias()).c_str() : "", text_of(spec->GetDisplayName()).c_str(),
               text_of(spec->GetName()).c_str(), type.c_str(), text_of(spec->GetSuperType()).c_str());
    }
    if (type != "PRTSketch") continue;
    CATVar<CATISketch> sketch = fdt_as<CATISketch>(child);
    if (!sketch) continue;
    if (debug & annotation_debug) print_sketch_support_status(progress, sketch.get());
    CATBoolean empty = 0;
    if (SUCCEEDED(sketch->IsEmpty(empty)) && empty) continue;
    double o[3], hh[3], ww[3];
    if (FAILED(sketch->GetAbsolutePosition(o, hh, ww))) continue;
    // Overwritten by each placed sketch, as the profile is further down, so the section attributes
    // take frame and profile from the same, last sketch. The caller's `frame` and the camera come
    // from the first one instead.
    for (int i = 0; i < 3; ++i) origin[i] = o[i], h[i] = hh[i], w[i] = ww[i];
    if (frame && !frame->placed) {
      for (int i = 0; i < 3; ++i) frame->origin[i] = o[i], frame->h_axis[i] = hh[i], frame->v_axis[i] = ww[i];
      frame->placed = true;
    }
    if (id < 0 && !made_here) {
      // Set before the attempt, so a camera that could not be added is not tried again with the
      // next sketch.
      made_here = true;
      double n[3];
      // This is W × H, and the minus sign in y below turns it into H × W. The eye lies `distance`
      // back along H from the sketch origin. With o = (10,0,0), H = X, W = Y, scale 2 and distance
      // 100, the eye is (-180,0,0), x is (0,2,0), y is (0,0,2) and the target is (20,0,0).
      cross(w, h, n);
      double eye[3], x[3], y[3];
      for (int i = 0; i < 3; ++i) {
        eye[i] = scale * o[i] - distance * scale * hh[i];
        x[i] = scale * ww[i];
        y[i] = -scale * n[i];
      }
      id = add_fdt_camera_view(name, "Offset Section View", 1, 1, eye, x, y, 1.0, 15.0, block);
      if (id >= 0) {
        const double target[3] = {scale * o[0], scale * o[1], scale * o[2]};
        add_real_attribute(block, id, real_code, "CAMERA_TARGET", 3, target);
        add_real_attribute(block, id, real_code, "CLIP_PLANE_ORG", 3, o);
        add_real_attribute(block, id, real_code, "CLIP_PLANE_NORM", 3, hh);
      }
    }
    // The answer can be ignored because a profile that is not made of lines comes back empty,
    // which the test after the loop checks.
    line_profile(sketch.get(), profile);
  }
  // The list belongs to this function. The loop has no return in it, and one added there would
  // have to free the list first.
  delete children;
  if (!profile.empty() && id >= 0) {
    // The count is of numbers, two for each point.
    add_real_attribute(block, id, 444450, "SECTION PROFILE", static_cast<int>(profile.size()), profile.data());
    add_real_attribute(block, id, 444451, "SECTION ORIGIN", 3, origin);
    add_real_attribute(block, id, 444452, "SECTION HAXIS", 3, h);
    add_real_attribute(block, id, 444453, "SECTION VAXIS", 3, w);
  }
  return id;
}

int fdt_set_extraction_view(std::FILE* progress, catia5_read_args& args, void* view, const CATUnicodeString& alias,
                            double scale, double distance, GCO_block_struct* block, int view_id,
                            annotation_placement_list& registry) {
  Fdt_section_frame frame;
  const int id = fdt_offset_section_view(progress, args, view, alias, scale, distance, block, view_id, &frame);
  // Only a view made by this call is registered; one the caller passed in is left alone. The frame
  // is filled before the camera is made, so it belongs to the sketch the camera came from.
  if (id >= 0 && view_id < 0 && frame.placed) {
    // The view's frame as its camera has it: x the vertical axis, y H × W,
    // the normal their cross product.
    double hw[3], x[3], y[3], n[3];
    cross(frame.h_axis, frame.v_axis, hw);
    unit(frame.v_axis, x);
    unit(hw, y);
    // Crossing W with H × W leads back to H for a square frame: with H = X and W = Y, y is Z and Y
    // × Z = X. Unlike the camera's axes these have length 1, and the origin goes in without the
    // scale.
    cross(x, y, n);
    add_fdt_view(&registry, alias, frame.origin, x, y, n, id);
  }
  return id;
}
