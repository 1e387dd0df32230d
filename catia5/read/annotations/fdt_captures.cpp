// The captures of one annotation set as capture views: camera, clipping
// plane, states, current-capture marks and the visibility mask.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "catia5/helper_library/colours.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_captures.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/utilities/entity_attributes.h"
#include "gco/access/attribute_rows.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_captures.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/visualisation/caa_visu.h"
#include "runtime/core/progress.h"
#include "runtime/core/utilities.h"

namespace {

// Indices of the read arguments used below; they have to match the numbering the argument table
// uses.
enum : int {
  arg_debug = 0,
  arg_pmi_level = 27,
  arg_utf8 = 107,
  arg_capture_dist = 110,
};
constexpr int annotation_trace = 0x40 | 0x20000;
constexpr int real_code = 444445;

std::string text_of(const CATUnicodeString& s) { return s.utf8(); }

// The capture's name: its alias, else its spec object's display name,
// else empty.
CATUnicodeString capture_name(void* capture) {
  // Having the alias interface decides the choice, not the text: a capture with an empty alias
  // keeps it and does not fall back to the display name.
  if (CATVar<CATIAlias> alias = fdt_as<CATIAlias>(capture); alias) return alias->GetAlias();
  if (CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(capture); spec) return spec->GetDisplayName();
  return CATUnicodeString();
}

bool is_current(CATITPSCapture* capture) {
  CATBoolean current = 0;
  // A failed query counts as not current.
  return SUCCEEDED(capture->IsCurrent(current)) && current;
}

// The assembly-set filter: false when the capture's set is a part set.
bool kept_by_set_filter(CATITPSCapture* capture, int debug) {
  CATBaseUnknown_var set;
  // Whatever prevents the property from being read keeps the capture, so only a set that clearly
  // answers zero is filtered out.
  if (FAILED(capture->GetSet(set)) || !set) return true;
  CATVar<CATIProperty> property{set};
  if (!property) return true;
  CORBAAny value;
  if (FAILED(property->GetValue("AssemblySet", value))) return true;
  short assembly = 0;
  value >>= assembly;
  if (debug & 0x40) log_info(assembly ? "  AssemblySet:\n" : "  PartSet:\n");
  return assembly != 0;
}

void print_spec_detail(std::FILE* progress, int debug, void* view) {
  CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(view);
  if (!spec) return;
  log_info("Info: View Spec Detail name %s type %s super_type %s\n", text_of(spec->GetDisplayName()).c_str(),
           text_of(spec->GetType()).c_str(), text_of(spec->GetSuperType()).c_str());
  int colour = 0;
  VXC_RD_entity_colour_CATIA5(progress, debug, spec, colour);
}

// The trace of a view's states, kind and drafting view.
void print_view_states(CATITPSView* view) {
  // The view kind is used directly as the index, so the order of the strings is part of the code.
  // The same goes for the drafting texts below.
  static const char* const kinds[] = {
      "Info:       TPSFrontView : The front view is a front representation of a part.",
      "Info:       TPSSectionView : The section view is a view of a part which is first sectioned regarding to a "
      "user defined profile. The part geometry beside the section plane is visible.",
      "Info:       TPSSectionCutView : The section cut view is a view of a part which is first sectioned regarding "
      "to a user defined profile. Only the geometry in the section plane is visible."};
  static const char* const drafting[] = {
      "Info:       DftBackgroundView: The background view is the view in the background of the sheet This view "
      "contains in general the frames and title blocks. There is a background view per sheet. .",
      "Info:       DftFrontView: The front view is a front representation of a part. .",
      "Info:       DftLeftView: The left view is a left representation of a part regarding to the current "
      "standard.",
      "Info:       DftRightView:The right view is a right representation of a part regarding to the current "
      "standard.",
      "Info:       DftTopView: The top view is a top representation of a part regarding to the current standard.",
      "Info:       DftBottomView:The bottom view is a bottom representation of a part regarding to the current "
      "standard.",
      "Info:       DftRearView The rear view is a rear representation of a part regarding to the current "
      "standard.",
      "Info:       DftAuxiliaryView: The auxiliary view is a representation of a part regarding to an user defined "
      "projection plane .",
      "Info:       DftIsomView: The isom view is a isometric view of a part.",
      "Info:       DftSectionView: The section view is a view of a part which is first sectioned regarding to a user "
      "defined profile. The part geometry beside the section plane is visible.",
      "Info:       DftSectionCutView: The section cut view is a view of a part which is first sectioned regarding to "
      "a user defined profile. Only the geometry in the section plane is visible.",
      "Info:       DftDetailView: The detail view is a view of a local area of the part. The area boundarie may be a "
      "circle or a polyline.",
      "Info:       DftUntypedView: The untyped view is none of those typed views.",
      "Info:       DftMainView: The main view is the view suporting geometries and annotations for a sheet. In other "
      "words, the main view is the default view of a sheet. There is a main view per sheet.",
      "Info:       DftPureSketch: The pure sketch is for internal uses only.",
      "Info:       DftUnfoldedView: To specify an unfolded view of a part."};
  log_info("Info: Active View ...\n");
  CATBoolean associative = 0, active = 0;
  const CATBaseUnknown_var handle(static_cast<CATBaseUnknown*>(view));
  if (SUCCEEDED(caa_tps_view_states(handle, associative, active))) {
    log_info("Info: AssociativeState %s\n", associative ? "True : View updated" : "False : No updated");
    log_info("Info: View IsActive %s\n", active ? "True" : "False");
  }
  // Starts at -1 so that a value the call leaves unset falls outside the range test. The bounds
  // here and on the drafting type are the lengths of the two tables, 3 and 16, and must grow with
  // them.
  int kind = -1;
  if (SUCCEEDED(view->GetViewType(kind)) && kind >= 0 && kind <= 2) log_info("%s\n", kinds[kind]);
  int type = -1;
  if (SUCCEEDED(view->GetDrwViewType(type)) && type >= 0 && type < 16) log_info("%s\n", drafting[type]);
}

void coords(const CATMathPoint& p, double out[3]) { p.GetCoord(out); }
void coords(const CATMathVector& v, double out[3]) { v.GetCoord(out); }

// The output must not be one of the inputs, since out[0] is written before the other components
// are worked out.
void cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// The clip origin (scaled) and normal (unscaled) of a view's plane.
bool clip_of(CATITPSView* view, double scale, double origin[3], double normal[3]) {
  CATMathPlane plane;
  // On failure neither output is touched, so the caller's zeros stay in place.
  if (FAILED(view->GetPlane(plane))) return false;
  CATMathPoint p;
  CATMathVector u, w;
  plane.GetOrigin(p);
  plane.GetDirections(u, w);
  double pv[3], uv[3], wv[3];
  coords(p, pv);
  coords(u, uv);
  coords(w, wv);
  // Only the position takes the scale; with 0.001 an origin coordinate of 1500 becomes 1.5. The
  // normal is the product of the plane's two directions: (1,0,0) and (0,1,0) give (0,0,1).
  // Swapping the two would turn the clip side round.
  for (int i = 0; i < 3; ++i) origin[i] = scale * pv[i];
  cross(uv, wv, normal);
  return true;
}

// The trace of the first view of the capture's views list.
void print_first_view(std::FILE* progress, int debug, void* first) {
  // The spec detail is printed before the view test, so something in the list that isn't a view
  // still leaves a trace.
  print_spec_detail(progress, debug, first);
  CATVar<CATITPSView> view = fdt_as<CATITPSView>(first);
  if (!view) return;
  CATMathPlane plane;
  if (SUCCEEDED(view->GetPlane(plane))) {
    CATMathPoint p;
    CATMathVector u, w;
    plane.GetOrigin(p);
    plane.GetDirections(u, w);
    double o[3], x[3], y[3], n[3];
    coords(p, o);
    coords(u, x);
    coords(w, y);
    cross(x, y, n);
    // These are the plane's own values without the scale, so they differ from the clip attributes
    // written for the same plane.
    log_info("Info: View Orgin %g,%g,%g\n", o[0], o[1], o[2]);
    log_info("Info: View X Vec %g,%g,%g\n", x[0], x[1], x[2]);
    log_info("Info: View Y Vex %g,%g,%g\n", y[0], y[1], y[2]);
    log_info("Info: View Norm  %g,%g,%g\n", n[0], n[1], n[2]);
  }
  print_view_states(view.get());
}

// The camera of a capture made into its view; -1 when none was made.
struct Camera_view {
  // Origin and target are stored with the scale applied, whichever of the two functions below
  // fills the struct. The target is not passed on when the view is made; it is written afterwards
  // as the CAMERA_TARGET attribute.
  double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {1, 0, 0}, target[3] = {0, 0, 0};
  double zoom = 1, angle = 0;
  int type = 2;
};

void from_camera(CATITPSCamera* camera, double scale, Camera_view& v) {
  // The results of the camera calls are not tested. These starting values stand in for whatever a
  // call leaves unset.
  int type = 2;
  CATMathPoint eye, target;
  CATMathVector sight(1, 0, 0), up(1, 0, 0);
  double angle = 0, zoom = 1;
  camera->GetCameraType(type);
  camera->GetEye(eye);
  camera->GetSight(sight);
  camera->GetUp(up);
  camera->GetTarget(target);
  camera->GetAngle(angle);
  camera->GetZoom(zoom);
  double e[3], s[3], u[3], t[3];
  coords(eye, e);
  coords(sight, s);
  coords(up, u);
  coords(target, t);
  // The variable only has to exist, whatever its value. With it, x is the normalised sight
  // direction; without it, x is sight cross up. A sight of (0,0,-1) and an up of (0,1,0) give x =
  // (1,0,0) by the second way.
  if (std::getenv("VXC_OLD_CAPTURES")) {
    for (int i = 0; i < 3; ++i) v.x[i] = s[i];
    normalise_vector_or_zero(v.x);
  } else {
    cross(s, u, v.x);
  }
  for (int i = 0; i < 3; ++i) {
    v.origin[i] = scale * e[i];
    v.y[i] = u[i];
    v.target[i] = scale * t[i];
  }
  // The viewpoint is built from the unscaled eye and target, and its focus distance is the
  // distance between them. The zoom has to be set before the angle is read, because the angle
  // wanted is the one belonging to that zoom. It replaces the angle the camera gave.
  if (type == 1) {
    // A cylindric camera's angle is its viewpoint's at the camera's zoom.
    CAT3DViewpoint viewpoint(CATMathPointf(static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2])),
                             CATMathDirectionf(static_cast<float>(s[0]), static_cast<float>(s[1]), static_cast<float>(s[2])),
                             CATMathDirectionf(static_cast<float>(u[0]), static_cast<float>(u[1]), static_cast<float>(u[2])),
                             1.0f, 10000.0f, 0, static_cast<float>(eye.DistanceTo(target)));
    viewpoint.SetZoom(static_cast<float>(zoom));
    angle = static_cast<double>(viewpoint.GetAngle());
  }
  v.type = type;
  v.zoom = zoom;
  v.angle = angle;
}

// Fills the same struct from a viewpoint for captures that have no camera. The type is fixed at 2,
// so the angle correction for type 1 has no counterpart here.
void from_viewpoint(const CAT3DViewpoint& viewpoint, double scale, Camera_view& v) {
  CATMathPointf origin, target;
  CATMathDirectionf up, right;
  viewpoint.GetOrigin(origin);
  viewpoint.GetTarget(target);
  viewpoint.GetUpDirection(up);
  viewpoint.GetRightDirection(right);
  const float o[3] = {origin.x, origin.y, origin.z}, t[3] = {target.x, target.y, target.z};
  const float u[3] = {up.x, up.y, up.z}, r[3] = {right.x, right.y, right.z};
  for (int i = 0; i < 3; ++i) {
    v.origin[i] = scale * o[i];
    v.x[i] = scale * r[i];
    v.y[i] = scale * u[i];
    v.target[i] = scale * t[i];
  }
  v.type = 2;
  v.zoom = viewpoint.GetZoom();
  v.angle = viewpoint.GetAngle();
}

// The name a capture view is made under.
CATUnicodeString view_name(const CATUnicodeString& name, int utf8) {
  // Without the UTF-8 option the name goes through the platform's char conversion, so characters
  // outside that character set may not come through unchanged.
  return utf8 ? name : CATUnicodeString(name.ConvertToChar());
}

}  // namespace

std::string capture_thumbnail_path(const std::string& capture_name) {
  std::string file;
  for (const char c : capture_name) {
    // Plain char may be signed. Without the cast the bytes of a multi-byte UTF-8 character could
    // be negative, pass the test for control characters and be replaced by underscores.
    const unsigned char u = static_cast<unsigned char>(c);
    // Path separators, the drive colon and control characters become underscores, so the name
    // can't lead into another directory: "A/B:1" gives "A_B_1.jpg".
    file += (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f) ? '_' : c;
  }
  // The search finds nothing both for an empty name and for one made of dots alone, such as "..",
  // and both become "capture".
  if (file.find_first_not_of('.') == std::string::npos) file = "capture";
  return get_temp_dir() + file + ".jpg";
}

int VXC_RD_CATIA5_FDT_captures(std::FILE* progress, catia5_read_args*& args_ref, int part, int top,
                               path_element_list*& paths, int, int first, GCO_block_struct* block, int, int*& ids,
                               double scale, void* capture_list) {
  if (!block || !args_ref) return 0;
  catia5_read_args& args = *args_ref;
  const int debug = args.get_read_arg(arg_debug);
  const bool trace = (debug & annotation_trace) != 0;
  const int pmi_level = args.get_read_arg(arg_pmi_level);
  const int utf8 = args.get_read_arg(arg_utf8);
  double distance = 0.0;
  args.get_read_arg(arg_capture_dist, &distance);
  // Zero doubles as "not set", so a distance of exactly 0 can't be asked for. The value is used
  // for offset section views.
  if (distance == 0.0) distance = 1000.0;
  // Made once and shared by all captures without a camera.
  const CAT3DViewpoint default_viewpoint;

  auto* captures = static_cast<CATListValCATBaseUnknown_var*>(capture_list);
  const int count = captures ? captures->Size() : 0;
  if (trace)
    log_info("Info: %d Captures ................................................................................\n",
             count);
  // One slot for each capture is enough, since a capture adds at most one id. An empty or null
  // list still gets one element, so the request is not for zero bytes.
  int* made = static_cast<int*>(std::calloc(static_cast<std::size_t>(count > 0 ? count : 1), sizeof(int)));
  int views = 0;
  // Found in a pass of its own because the main loop makes each capture it handles current, after
  // which the document's own mark can no longer be read. If several report themselves current, the
  // last one wins; with none it stays -1 and matches no index.
  int current = -1;
  for (int i = 0; i < count; ++i) {
    CATVar<CATITPSCapture> capture = fdt_as<CATITPSCapture>((*captures)[i + 1].get());
    if (!capture || !is_current(capture.get())) continue;
    current = i;
    if (CATVar<CATIAlias> alias = fdt_as<CATIAlias>(capture.get()); alias)
      log_info("Info: Current Capture %s\n", text_of(alias->GetAlias()).c_str());
  }

  for (int i = 0; i < count; ++i) {
    void* handle = (*captures)[i + 1].get();
    CATVar<CATITPSCapture> capture = fdt_as<CATITPSCapture>(handle);
    if (!capture) continue;
    // Bit 4 of the PMI level turns the set filter on, with the same rule as in the
    // associated-geometry step.
    if ((pmi_level & 4) && !kept_by_set_filter(capture.get(), debug)) continue;
    // A view of -1 means none has been made yet. Clip mode 0 means no plane was found, and then no
    // clip attributes are written.
    int view = -1, clip_mode = 0;
    double clip_origin[3] = {0, 0, 0}, clip_normal[3] = {0, 0, 0};
    const CATUnicodeString name = capture_name(handle);
    if (trace) log_info("Info: Capture %s %s\n", text_of(name).c_str(), is_current(capture.get()) ? "(Current)" : "");

    CATBoolean has_active = 0;
    CATBaseUnknown_var active;
    if (SUCCEEDED(capture->HasActiveView(has_active)) && has_active && SUCCEEDED(capture->GetActiveView(active)) &&
        active) {
      if (trace) print_spec_detail(progress, debug, active.get());
      CATVar<CATISpecObject> spec{active};
      CATVar<CATITPSView> active_view{active};
      // An extraction view is made as an offset section view. When that succeeds, the camera part
      // below is skipped, so this view gets its visibility mask and states but is not among the
      // ids handed back. When it fails, view stays negative and the capture gets an ordinary
      // camera view.
      if (spec && text_of(spec->GetType()) == "CATTPSExtractionView") {
        log_info("Info: Active View is an CATTPSExtractionView\n");
        view = fdt_offset_section_view(progress, args, active.get(), CATUnicodeString(name.ConvertToChar()), scale,
                                       distance, block, -1, nullptr);
      } else if (trace && active_view) {
        print_view_states(active_view.get());
      }
      if (active_view && clip_of(active_view.get(), scale, clip_origin, clip_normal)) {
        clip_mode = 1;
      } else {
        log_error("Error: Failed to retrieve Plane for Active View\n");
        CATListValCATBaseUnknown_var listed;
        if (SUCCEEDED(capture->GetViews(listed)) && listed.Size() > 0) {
          log_info("Info:       \n");
          if (trace) {
            print_spec_detail(progress, debug, listed[1].get());
            if (CATVar<CATITPSView> first_view = fdt_as<CATITPSView>(listed[1].get()); first_view) {
              print_view_states(first_view.get());
              if (clip_of(first_view.get(), scale, clip_origin, clip_normal)) clip_mode = 2;
            }
          }
        }
      }
    }
    if (trace) {
      CATBoolean state = 0;
      if (SUCCEEDED(capture->GetActiveViewState(state)))
        log_info(state ? "Info: Active View State = TRUE ...\n" : "Info: Active View State = FALSE ...\n");
      CATListValCATBaseUnknown_var listed;
      if (SUCCEEDED(capture->GetViews(listed)) && listed.Size() > 0) {
        log_info("Info:       \n");
        print_first_view(progress, debug, listed[1].get());
      }
    }

    // The capture is made current with its active view on before it is updated, and the camera is
    // read after the update. This changes the state of the open document, not just of the block.
    capture->SetActiveViewState(1);
    capture->SetCurrent(1);
    if (CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(handle); spec) {
      try {
        spec->Update();
      } catch (CATError* error) {
        log_error("Error: In update piCaptureSpecObj %s\n", error->GetNLSMessage().ConvertToChar());
        error->Release();
      }
    }

    if (view < 0) {
      Camera_view camera;
      CATVar<CATITPSCamera> host_camera;
      // The call has to succeed and also deliver a camera; otherwise the default viewpoint is
      // used.
      const bool with_camera = SUCCEEDED(capture->GetCamera(host_camera)) && host_camera;
      if (with_camera)
        from_camera(host_camera.get(), scale, camera);
      else
        from_viewpoint(default_viewpoint, scale, camera);
      view = add_fdt_camera_view(view_name(name, utf8), "Capture", block->num_ents, camera.type, camera.origin,
                                 camera.x, camera.y, camera.zoom, camera.angle, block);
      // Leaves the loop before the id is stored, so failed views leave no gap in the list.
      if (view < 0) continue;
      // For the top document the current capture is recorded twice, on entity 0 and on the view
      // itself, each time with name and view id. This lets it be found from the block's first
      // entity without a search through the views.
      if (top && i == current) {
        VXC_add_text_attribute(progress, 0, utf8, 0, block->gco_data, 0, "CURRENT CAPTURE", name);
        VXC_add_integer_attribute(progress, 0, block->gco_data, 0, "CURRENT CAPTURE HEID", view);
        VXC_add_text_attribute(progress, 0, utf8, 0, block->gco_data, view, "CURRENT CAPTURE", name);
        VXC_add_integer_attribute(progress, 0, block->gco_data, view, "CURRENT CAPTURE HEID", view);
      }
      if (part) VXC_add_integer_attribute(progress, 0, block->gco_data, view, "PART CAPTURE VIEW", 1);
      // The index is the number of views made so far, not the capture's position. If the second of
      // three captures is skipped, the ids fill slots 0 and 1 and the result is 2.
      if (made) made[views] = view;
      ++views;
      if (with_camera && clip_mode == 2)
        for (int k = 0; k < 3; ++k) clip_origin[k] += camera.target[k], clip_normal[k] = -clip_normal[k];
      add_real_attribute(block, view, real_code, "CAMERA_TARGET", 3, camera.target);
      // Origin and normal are written together or not at all, so a reader of the attributes can
      // take the presence of one as a sign of the other.
      if (clip_mode != 0) {
        add_real_attribute(block, view, real_code, "CLIP_PLANE_ORG", 3, clip_origin);
        add_real_attribute(block, view, real_code, "CLIP_PLANE_NORM", 3, clip_normal);
      }
      // The thumbnail needs the part's representation drawn, which the
      // read does not set up: none is made.
    }
    if (view < 0) continue;

    Fdt_capture_mask mask;
    mask.progress = progress;
    mask.args = &args;
    mask.part = part;
    mask.first = first;
    mask.block = block;
    mask.paths = paths;
    mask.view = view;
    // One bit per entity. The size is taken after the view was made, so the view's own bit is
    // included: 15 entities need 2 bytes and 16 get 3. The array starts out all zero and belongs
    // to this pass of the loop.
    mask.mask = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(block->num_ents + 8) / 8, 1));
    capture_mask_annotations(mask, handle);
    capture_mask_constructed_list(mask, handle);
    // Starts at zero, so a capture that can't tell is handled as unmanaged. In that case
    // capture_mask_hide_show is run on the mask; a managed capture skips it. The attribute is
    // written either way and tells the two apart.
    CATBoolean managed = 0;
    capture->IsHideShowManaged(managed);
    if (managed) {
      if (trace) log_info("Info: Body hide / show mapped\n");
      VXC_add_integer_attribute(progress, 0, block->gco_data, view, "MANAGED_HIDESHOW", 1);
    } else {
      if (trace) log_info("Info: Body hide / show not mapped\n");
      VXC_add_integer_attribute(progress, 0, block->gco_data, view, "MANAGED_HIDESHOW", 0);
      capture_mask_hide_show(mask);
    }
    CATBoolean three_d = 0;
    capture->Get3DState(three_d);
    if (trace) log_info(three_d ? "Info: 3DState TRUE\n" : "Info: 3DState FALSE\n");
    VXC_add_integer_attribute(progress, 0, block->gco_data, view, "3DSTATE", three_d ? 1 : 0);
    // Without a mask the view is kept but gets no mask attribute. The attribute is made last,
    // after all the steps that were given the mask.
    if (mask.mask) {
      capture_mask_instances_and_bodies(mask, handle);
      capture_mask_attribute(mask);
      if (trace) print_entity_attributes(block->gco_data[view].attributes);
    }
    CATBoolean viewpoint_state = 0;
    // Written only when the query succeeds, so a missing attribute means unknown, whereas 3DSTATE
    // is written as 0 in that case.
    if (SUCCEEDED(capture->GetViewpointState(viewpoint_state))) {
      if (trace)
        log_info(viewpoint_state ? "Info: View Point State = TRUE ...\n" : "Info: View Point State = FALSE ...\n");
      VXC_add_integer_attribute(progress, 0, block->gco_data, view, "VIEW_POINTSTATE", viewpoint_state ? 1 : 0);
    }
    // Reached on every normal path from the allocation, since nothing between the two leaves the
    // loop. An early continue added there would have to free the mask first.
    std::free(mask.mask);
  }
  if (trace)
    log_info("Info: %d Captures ................................................................................\n",
             count);
  // The caller takes over the array and must release it with std::free. Whatever ids held before
  // is overwritten without being freed, so the wrapper frees it before each call. The return value
  // is the number of valid entries.
  ids = made;
  return views;
}
