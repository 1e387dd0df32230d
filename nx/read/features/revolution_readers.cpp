/*
 * Turns revolved, guided and cable sweeps of an NX body into primitives in a GCO block, choosing
 * the reader by the feature's name. Each reader rolls the body back, reads profile and guide
 * curves into the block, asks NX for limits and their expression texts, builds a sweep record and
 * places it in the slot after the curves. The shared next-id counter moves on with each curve
 * read, so curves must be read before the primitive is placed. A result of 0 means a complete
 * primitive, -1 one made although some curves were not read, and -2 or -99 none.
 */
#include "nx/read/features/revolution_readers.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/contour_records.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/multiply_expression.h"
#include "gco/records/psurface_plane.h"
#include "geometry/convert/plane_recognition.h"
#include "geometry/eval/curve_eval.h"
#include "nx/read/features/extrusion_readers.h"
#include "nx/read/features/feature_references.h"
#include "nx/read/features/feature_suppression.h"
#include "nx/read/features/primitive_readers.h"
#include "nx/read/features/profile_contours.h"
#include "nx/read/services/feature_services.h"
#include "nx/read/services/handed_out.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {

// Six significant digits, so 12.3456789 becomes "12.3457". Texts made here stand in for missing NX
// expressions, while the full value is passed beside them.
std::string print_g(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Sixteen significant digits without padding: 0.0 gives "0", not "0.000000".
std::string print_16g(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.16g", v);
  return buf;
}

// Owns an id array allocated with gco_malloc by a curve reader and frees it on every way out of
// the scope. Copying one would free the array twice, so callers copy the ids into a vector
// instead.
struct Gco_ids {
  int* ids = nullptr;
  int count = 0;
  ~Gco_ids() { gco_free(ids); }
};

// The body rolled back to before the feature while the profile is read,
// and forward again when the reader ends.
struct Roll_back {
  // The feature, its position and the list filled by the suppression are kept together, because
  // undo needs the same three to bring the body forward.
  FEAT_STRUC* feat = nullptr;
  int pos = 0;
  uf_list_p_t list = nullptr;
  bool active = false;
  void take(FEAT_STRUC* f, int p) {
    // Nothing is rolled back in face feature mode or without a feature array; active then stays
    // false and undo does nothing.
    if (face_feature_mode || !f) return;
    feat = f, pos = p;
    suppress_current_feature(feat, pos, &list);
    active = true;
  }
  void undo() {
    // Clearing active at the end makes a second call harmless. The readers call undo themselves on
    // success and the destructor calls it again; on an early return only the destructor does the
    // work. A copy of this object would break that, so it is passed by reference.
    if (!active) return;
    unsuppress_up_to_feature(feat, pos, list);
    list = nullptr;
    active = false;
  }
  ~Roll_back() { undo(); }
};

// One value of a reader's expression table: its position in the feature's
// expressions and the labels of its report lines.
struct Exp_row {
  // Used in the lines for an expression that exists; missing_label takes its place when the
  // feature has fewer expressions than rows.
  const char* label;
  const char* missing_label;
  bool missing_zero;  // the missing line ends "value = 0"
};

// The text of each value: the feature's own expression text when it has
// one at that position (a mismatch of values reported), else the value.
std::vector<std::string> expression_texts(tag_t tag, const double* values, const Exp_row* rows, int n,
                                          const char* failure) {
  // One text per row, whatever NX answers, so callers may index texts[0] to texts[n - 1] without a
  // check.
  std::vector<std::string> texts(static_cast<std::size_t>(n));
  const bool dbg = nx_read_debug();
  Nx_tags exps;
  if (const int s = UF_MODL_ask_exps_of_feature(tag, &exps.count, &exps.tags); s != 0) {
    report_uf_error(failure, s);
    // With the count at 0 every row takes the fallback below, so a failed query still yields
    // usable texts made from the values.
    exps.count = 0;
  }
  for (int i = 0; i < n; ++i) {
    const Exp_row& r = rows[i];
    std::string& text = texts[static_cast<std::size_t>(i)];
    // Rows, values and expressions are matched by index alone, so the three must be in the same
    // order. With two expressions and four rows, rows 2 and 3 get printed values.
    if (i >= exps.count) {
      text = print_g(values[i]);
      if (dbg) {
        if (r.missing_zero)
          log_debug("<FEAT> -     NO exp[%d] (%s) ASSUME string = %s value = 0\n", i, r.missing_label, text.c_str());
        else
          log_debug("<FEAT> -     NO exp[%d] (%s) ASSUME string = %s value = %f\n", i, r.missing_label, text.c_str(),
                    values[i]);
      }
      continue;
    }
    Nx_text s;
    char what[48];
    if (const int st = UF_MODL_ask_exp_tag_string(exps.tags[i], &s.text); st != 0) {
      std::snprintf(what, sizeof what, "Failure to ask expression %d string", i);
      report_uf_error(what, st);
    }
    double value = values[i];
    if (const int st = UF_MODL_ask_exp_tag_value(exps.tags[i], &value); st != 0) {
      std::snprintf(what, sizeof what, "Failure to ask expression %d value", i);
      report_uf_error(what, st);
      // Restoring the caller's value after a failed query keeps the comparison below from
      // reporting a mismatch on top of the query error.
      value = values[i];
    }
    text = s.text ? s.text : print_g(values[i]);
    // A difference is only logged: the expression's text is kept, and so is the caller's value,
    // even when they disagree by more than 1e-5.
    if (std::fabs(value - values[i]) > 1e-5)
      log_error("<ERROR> -     exp[%d] (%s) string = %s value = %f != %f \n", i, r.label, text.c_str(), value,
                values[i]);
    else if (dbg)
      log_debug("<FEAT> -     exp[%d] (%s) string = %s value = %f\n", i, r.label, text.c_str(), value);
  }
  return texts;
}

// A failed query counts as no expressions and is not reported.
int expression_count(tag_t tag) {
  Nx_tags exps;
  if (UF_MODL_ask_exps_of_feature(tag, &exps.count, &exps.tags) != 0) return 0;
  return exps.count;
}

// Puts the primitive into the slot at *next_id with its header; the
// feature record takes its id.  0, or -1 (the primitive freed by the
// caller's record free).
int place_sweep(int prim_type, void* primitive, tag_t tag, int layer, int pos, FEAT_STRUC* feat,
                GCO_block_struct* block, int* next_id) {
  // Grows the block far enough to hold the slot plus some room: with 100 allocated and next id
  // 103, it asks for 3 + 16 = 19 more, giving 119. The check after it catches a block that still
  // has no such slot.
  if (*next_id >= block->n_alloc && increase_gco_block(block, *next_id - block->n_alloc + 16) != 0) return -1;
  if (*next_id >= block->n_alloc) return -1;
  PRIMSOL* psol = create_psol(GCO_PSOL_MODE, prim_type);
  if (!psol) return -1;
  // From here on the function cannot fail, so the primitive changes hands only on success. Every
  // -1 above leaves it with the caller, who must free it.
  psol->primitive = primitive;
  // The id is recorded before the slot is filled, because put_primitive_slot gets the counter by
  // pointer and may move it on.
  if (!face_feature_mode && feat) feat[pos].gco_id = *next_id;
  put_primitive_slot(block, next_id, psol, layer, tag);
  return 0;
}

// The profile of a sweep: its curves read into the block with the body
// rolled back, and the contour frame fitted through them.
struct Profile {
  // Ids in the block, later replaced by the region's trimmed curves when a region is picked.
  std::vector<int> ids;
  // Kept as tags, since the readers load the guides at a later point, after the profile's curves.
  std::vector<tag_t> guides;
  // Origin at zero with the x and y axes. This stays in use when no plane is found, so the contour
  // always gets a defined frame.
  double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  bool frame_found = false;
  int result = 0;  // -1 when some profile curves were not read
};

// 0 with the profile; -2 or -99 when the feature cannot be processed.
int read_profile(tag_t tag, int pos, FEAT_STRUC* feat, GCO_block_struct* block, int* next_id, Roll_back& roll,
                 Profile& p, bool profile_needed) {
  if (face_feature_mode) {
    // No curve is read in this mode: the profile is the single id 1, the frame keeps its default
    // and frame_found stays false.
    p.ids = {1};
    return 0;
  }
  // Must come before the curves are asked for, as they are to be read from the body as it was
  // before this feature. The caller owns roll, so the body stays rolled back after this function
  // returns, while guides and parameters are read.
  roll.take(feat, pos);
  Nx_tags profiles, guides;
  if (const int s = UF_MODL_ask_sweep_curves(tag, &profiles.count, &profiles.tags, &guides.count, &guides.tags);
      s != 0) {
    report_uf_error("Failure from UF_MODL_ask_sweep_curves", s);
    return -2;
  }
  p.guides.assign(guides.tags, guides.tags + guides.count);
  Gco_ids read;
  const int failures = rd_profile_curves(block, next_id, profiles.count, profiles.tags, &read.count, &read.ids);
  if (failures < 0) {
    log_debug("<FEAT> - Errors reading %d profile curves\n", -failures);
    // A partial failure does not stop the sweep: with 5 tags and 2 failures, the 3 curves read go
    // on and the reader finally returns -1.
    p.result = -1;
  }
  p.ids.assign(read.ids, read.ids + read.count);
  if (p.ids.empty()) {
    // Only the cable reader passes false here. It gets 0 with an empty profile and the default
    // frame.
    if (!profile_needed) return 0;
    log_debug("\n");
    log_debug("<FEAT> - Error - unable to get any profile curve details for sweep\n");
    log_debug("\n");
    log_debug("<FEAT> - Error - Sweep will NOT be processed\n\n");
    // -99 instead of -2 tells the caller that the feature which cannot be processed has children.
    return feat && feat[pos].num_childs >= 1 ? -99 : -2;
  }
  if (contour_plane_from_curves(block, p.ids.data(), static_cast<int>(p.ids.size()), p.frame) == 0) {
    p.frame_found = true;
  } else {
    // Not an error: frame_found stays false, and the revolution reader uses that to try a plane of
    // its own.
    log_warning("<WARNING> - Possible problem determining contour plane, check results\n");
  }
  return 0;
}

// Reads the guide curves: their ids, and the number that failed.
int read_guides(GCO_block_struct* block, int* next_id, std::vector<tag_t>& guides, std::vector<int>& ids) {
  // Matches the profile in this mode: one id, 1, and no failures.
  if (face_feature_mode) {
    ids = {1};
    return 0;
  }
  Gco_ids read;
  // The tags are passed as modifiable data because a dead edge's tag may be replaced in the
  // vector.
  const int failures =
      rd_profile_curves(block, next_id, static_cast<int>(guides.size()), guides.data(), &read.count, &read.ids);
  ids.assign(read.ids, read.ids + read.count);
  if (failures < 0) log_debug("<FEAT> - Errors reading %d guide curves\n", -failures);
  // Turns the reader's negative count into a positive one, so callers test for > 0.
  return -failures;
}

void report_domains(GCO_block_struct* block, const std::vector<int>& ids) {
  // The sizes are released straight away; the contour is built separately, with all curves in one
  // domain.
  int* sizes = nullptr;
  split_curve_domains(block, ids.data(), static_cast<int>(ids.size()), &sizes);
  gco_free(sizes);
}

// The contour of one domain holding every profile curve.
CONT_DEF* one_domain_contour(const std::vector<int>& ids, const double frame[9]) {
  // The address of n serves as the array of domain sizes, which has one entry: six ids go in as
  // one domain of six curves.
  const int n = static_cast<int>(ids.size());
  return create_contour_solid(1, &n, ids.data(), 1, frame);
}

}  // namespace

// Returns the index of the first datum axis among the tags, or -1. A tag whose type query fails
// keeps type 0, is reported, and the search goes on.
int find_datum_axis_curve(int count, const tag_t* tags) {
  const bool dbg = nx_read_debug();
  for (int i = 0; i < count; ++i) {
    int type = 0, subtype = 0;
    if (const int s = UF_OBJ_ask_type_and_subtype(tags[i], &type, &subtype); s != 0)
      report_uf_error("Failure from UF_OBJ_ask_type_and_subtype", s);
    if (dbg) {
      log_debug("<FEAT> - %d ", i);
      log_debug("<FEAT> -    Profile curve %d is of type %d, subtype %d\n", static_cast<int>(tags[i]), type, subtype);
    }
    if (type == UF_datum_axis_type) return i;
  }
  return -1;
}

int rd_swp104_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                      int capacity, int* next_id, int* processed) {
  char* name = nullptr;
  if (const int s = UF_MODL_ask_feat_name(tag, &name); s != 0 || !name) {
    report_uf_error("UF_MODL_ask_feat_name", s);
    UF_free(name);
    return -2;
  }
  // Stays -2 for a name that matches none of the branches.
  int result = -2;
  // Only the start of the name is compared, so anything that follows the keyword is ignored.
  if (std::strncmp(name, "REVOLVED", 8) == 0) {
    result = rd_revolved_sweep(tag, layer, pos, feat, block, capacity, next_id);
  } else if (std::strncmp(name, "SWEEP", 5) == 0) {
    result = rd_guided_sweep(tag, layer, pos, feat, block, capacity, next_id);
  } else if (std::strncmp(name, "CABLE", 5) == 0) {
    result = rd_cable_sweep(tag, layer, pos, feat, block, capacity, next_id);
  } else if (std::strncmp(name, "EXTRUDED", 8) == 0) {
    // The extrusion reader alone also gets the feature count and the processed array.
    result = rd_extruded_sweep(tag, layer, pos, feat, count, block, capacity, next_id, processed);
  } else {
    log_debug("<FEAT> -   feature (%s) type 'SWP104' not supported\n", name);
  }
  UF_free(name);
  return result;
}

int rd_revolved_sweep(tag_t tag, int layer, int pos, FEAT_STRUC* feat, GCO_block_struct* block, int capacity,
                      int* next_id) {
  (void)capacity;
  const bool dbg = nx_read_debug();
  Roll_back roll;
  Profile p;
  if (const int s = read_profile(tag, pos, feat, block, next_id, roll, p, true); s != 0) return s;

  int nobj = 0;
  tag_t* objects = nullptr;
  UF_MODL_SWEEP_TRIM_object_t* trim = nullptr;
  char* limits[2] = {nullptr, nullptr};
  char* offsets[2] = {nullptr, nullptr};
  double region_point[3] = {0, 0, 0}, axis_point[3] = {0, 0, 0}, axis[3] = {0, 0, 0};
  logical region = false, solid = true;
  // The status is kept rather than tested at once, so that whatever the call handed out is
  // released on failure too.
  const int asked = UF_MODL_ask_revolution(tag, &nobj, &objects, &trim, limits, offsets, region_point, &region, &solid,
                                           axis_point, axis);
  UF_free(objects);
  UF_MODL_free_sweep_trim(trim);
  // Holds the addresses of the four text pointers and frees them on every later return. The texts
  // must live until the expressions have been evaluated below.
  struct Texts {
    char** t[4];
    ~Texts() {
      for (char** p : t) UF_free(*p);
    }
  } owned{{&limits[0], &limits[1], &offsets[0], &offsets[1]}};
  if (asked != 0) {
    report_uf_error("Failure to ask revolution", asked);
    return -2;
  }
  // Angles first, then offsets: the same order as the row table, since expression_texts pairs them
  // by index.
  const double values[4] = {eval_feature_expression(limits[0]), eval_feature_expression(limits[1]),
                            eval_feature_expression(offsets[0]), eval_feature_expression(offsets[1])};
  // The rows follow the order of the values above; only the fourth prints the "value = 0" form
  // when its expression is missing.
  static const Exp_row rows[4] = {{"angle 1", "limit 1", false},
                                  {"angle 2", "limit 2", false},
                                  {"offset 1", "offset 1", false},
                                  {"offset 2", "offset 2", true}};
  const std::vector<std::string> texts =
      expression_texts(tag, values, rows, 4, "Failure to ask expressions of revolution");

  // The region's curves stand for the profile when a region was picked.
  if (!face_feature_mode && region && p.frame_found) {
    // The region loop is sought in the plane of the contour frame, so this needs a frame that was
    // really found. A failure or an empty loop keeps the whole profile.
    int nr = 0;
    int* region_ids = nullptr;
    if (select_region_curves(p.frame, region_point, block, next_id, static_cast<int>(p.ids.size()), p.ids.data(), &nr,
                             &region_ids) == 0 &&
        nr > 0) {
      // The ids are copied before the array is freed below. They name trimmed copies, so the
      // original curves remain in the block as well.
      p.ids.assign(region_ids, region_ids + nr);
    } else {
      log_error("ERROR - determining profile curves used in region\n");
      log_error("ERROR - All curves will be used\n");
    }
    gco_free(region_ids);
  }
  if (!face_feature_mode) report_domains(block, p.ids);

  // A datum axis among the guides gives the axis when NX has none.
  bool have_datum_axis = false;
  double datum_centre[3] = {0, 0, 0}, datum_normal[3] = {0, 0, 0};
  if (!face_feature_mode) {
    std::vector<int> guide_ids;
    // A datum axis is looked for only when some guide gave no curve.
    if (read_guides(block, next_id, p.guides, guide_ids) > 0) {
      const int k = find_datum_axis_curve(static_cast<int>(p.guides.size()), p.guides.data());
      if (k >= 0) {
        if (dbg) log_debug("<FEAT> -   Curve %d is a Datum axis\n", static_cast<int>(p.guides[static_cast<std::size_t>(k)]));
        // The axis data come from the parent features, not from the guide's tag. If several
        // parents are datum axes, the last one read successfully wins.
        if (feat)
          for (tag_t parent : feat[pos].parent_tags) {
            if (feature_type(parent).find("DATUM_AXIS") == std::string::npos) continue;
            const int s = UF_MODL_ask_datum_axis_parms(parent, datum_centre, datum_normal);
            if (s != 0) report_uf_error("Failure from UF_MODL_ask_datum_axis_parms", s);
            else have_datum_axis = true;
          }
      }
    }
  }
  // On success this overwrites the axis returned with the revolution data. The datum axis is used
  // only when this call fails, and without one the reader gives up with -2.
  if (const int s = UF_MODL_ask_sweep_direction(tag, axis_point, axis); s != 0) {
    if (!have_datum_axis) {
      // Without an axis there is no revolution to make.
      report_uf_error("Failure from UF_MODL_ask_sweep_direction", s);
      log_debug("<FEAT> - Error calling UF_MODL_ask_sweep_direction\n");
      return -2;
    }
    for (int k = 0; k < 3; ++k) axis_point[k] = datum_centre[k], axis[k] = datum_normal[k];
  }

  // Curves on one straight line define no plane, but two points of the first curve and a point on
  // the axis can. Sampled points (5,0,0) and (5,0,5) with axis point (0,0,0) give the plane y = 0.
  // This has to follow the axis query, which settles axis_point.
  if (!p.frame_found && !p.ids.empty()) {
    const double params[2] = {0.0, 0.5};
    double pts[6];
    PLANE* plane = nullptr;
    if (eval_gco_curve(block, p.ids[0], 2, params, 1, pts) == 0 &&
        plane_from_three_points(pts, pts + 3, axis_point, &plane) == 0 && plane) {
      for (int k = 0; k < 3; ++k) {
        // Same layout as a contour frame: origin in 0 to 2, first axis in 3 to 5, second axis in 6
        // to 8.
        p.frame[k] = plane->org[k];
        p.frame[3 + k] = plane->uvec[k];
        p.frame[6 + k] = plane->vvec[k];
      }
    } else {
      // The revolution is still made, with the default frame.
      log_debug("<FEAT> - Error creating profile plane\n");
    }
    free_plane(&plane);
  }
  if (dbg && feat)
    for (std::size_t k = 0; k < feat[pos].parent_tags.size(); ++k)
      log_debug("<FEAT> -   parent %d = %d (%s)\n", static_cast<int>(k), static_cast<int>(feat[pos].parent_tags[k]),
                feature_type(feat[pos].parent_tags[k]).c_str());
  // Only the two angles are scaled. An angle of 90 is passed as about 1.5708 while its text stays
  // "90"; the offsets go in unchanged.
  const double to_radians = 4.0 * std::atan(1.0) / 180.0;
  CONT_DEF* contour = one_domain_contour(p.ids, p.frame);
  FEATURE_INFO* info = create_feature_info(-1);
  PRSWP* record = contour && info ? create_prswp(GCO_PSOL_MODE, info, contour, axis_point, axis,
                                                 values[0] * to_radians, texts[0].c_str(), values[1] * to_radians,
                                                 texts[1].c_str(), values[2], texts[2].c_str(), values[3],
                                                 texts[3].c_str())
                                  : nullptr;
  free_feature_info(&info);
  free_cont_def(&contour);
  if (dbg) log_debug("<FEAT> -    creating rotational sweep prim at gco id %d\n", *next_id);
  if (!record) return -2;
  if (place_sweep(PSOL_VASE, record, tag, layer, pos, feat, block, next_id) != 0) {
    // place_sweep took nothing over, so the record is still owned here.
    free_prswp(&record);
    return -2;
  }
  // The body comes forward only now, after the last query that relies on the earlier state.
  roll.undo();
  // Returns -1 with the primitive in place when some profile curves could not be read.
  return p.result;
}

namespace {

// The two limit texts of a sweep's parameters with their values.
struct Sweep_limits {
  // Values and texts share their index, and the defaults describe two zero limits.
  double values[2] = {0, 0};
  std::vector<std::string> texts{"0", "0"};
};

// Fills both limits and returns 0, or the NX status with out untouched. The taper text is fetched
// because the call delivers it, but it is not passed on.
int ask_sweep_limits(tag_t tag, const Exp_row* rows, Sweep_limits& out) {
  Nx_text taper, limit1, limit2;
  if (const int s = UF_MODL_ask_sweep_parms(tag, 1, &taper.text, &limit1.text, &limit2.text); s != 0) {
    report_uf_error("Failure from UF_MODL_ask_sweep_parms", s);
    return s;
  }
  out.values[0] = eval_feature_expression(limit1.text);
  out.values[1] = eval_feature_expression(limit2.text);
  out.texts = expression_texts(tag, out.values, rows, 2, "Failure to ask expressions of feature");
  if (expression_count(tag) > 1) log_debug("<FEAT> -  Warning - Sweep offsets not yet supported\n");
  return 0;
}

}  // namespace

int rd_guided_sweep(tag_t tag, int layer, int pos, FEAT_STRUC* feat, GCO_block_struct* block, int capacity,
                    int* next_id) {
  (void)capacity;
  Roll_back roll;
  Profile p;
  if (const int s = read_profile(tag, pos, feat, block, next_id, roll, p, true); s != 0) return s;
  if (!face_feature_mode) report_domains(block, p.ids);
  std::vector<int> guide_ids;
  // Guides are read after the profile and before the primitive is placed, so new guide curves get
  // ids between the two.
  const int guide_failures = read_guides(block, next_id, p.guides, guide_ids);
  static const Exp_row rows[2] = {{"offset 1", "offset 1", false}, {"offset 2", "offset 2", false}};
  Sweep_limits limits;
  if (ask_sweep_limits(tag, rows, limits) != 0) return -2;
  // The value 0.0 in the record needs a matching text, here "0".
  const std::string zero = print_16g(0.0);
  CONT_DEF* contour = one_domain_contour(p.ids, p.frame);
  FEATURE_INFO* info = create_feature_info(-1);
  PSWGD* record = contour && info ? create_pswgd(GCO_PSOL_MODE, info, contour, limits.values[0],
                                                 limits.texts[0].c_str(), limits.values[1], limits.texts[1].c_str(),
                                                 0.0, zero.c_str(), static_cast<int>(guide_ids.size()),
                                                 guide_ids.empty() ? nullptr : guide_ids.data(), -1, -1)
                                  : nullptr;
  free_feature_info(&info);
  free_cont_def(&contour);
  if (nx_read_debug()) log_debug("<FEAT> -    creating guided sweep prim at gco id %d\n", *next_id);
  if (!record) return -2;
  if (place_sweep(PSOL_SWEEP_GUIDE, record, tag, layer, pos, feat, block, next_id) != 0) {
    free_pswgd(&record);
    return -2;
  }
  roll.undo();
  // Missing profile or guide curves both give -1, although the record has been placed with the
  // curves that were read.
  return p.result != 0 || guide_failures > 0 ? -1 : 0;
}

int rd_cable_sweep(tag_t tag, int layer, int pos, FEAT_STRUC* feat, GCO_block_struct* block, int capacity,
                   int* next_id) {
  (void)capacity;
  Roll_back roll;
  Profile p;
  // The pipe is made from its guides alone: a cable without profile curves
  // is still read.
  if (const int s = read_profile(tag, pos, feat, block, next_id, roll, p, false); s != 0) return s;
  if (!face_feature_mode && !p.ids.empty()) report_domains(block, p.ids);
  std::vector<int> guide_ids;
  const int guide_failures = read_guides(block, next_id, p.guides, guide_ids);
  // Unlike the guided sweep, which passes an empty guide list on, a pipe cannot be made without a
  // guide curve.
  if (guide_ids.empty()) {
    log_debug("<FEAT> - Error - no guide curve read for cable\n");
    return feat && !face_feature_mode && feat[pos].num_childs >= 1 ? -99 : -2;
  }
  static const Exp_row rows[2] = {{"outer diameter", "outer diameter", false}, {"inner radius", "inner diameter", false}};
  Sweep_limits limits;
  if (ask_sweep_limits(tag, rows, limits) != 0) return -2;
  // The two limits are diameters and the pipe record takes radii: limits of 10 and 6 give 5 and 3.
  // The texts are multiplied by the same 0.5 so that expression and value stay in step.
  const double outer = limits.values[0] * 0.5, inner = limits.values[1] * 0.5;
  char* outer_text = multiply_expression(limits.texts[0].c_str(), limits.values[0], 0.5);
  char* inner_text = multiply_expression(limits.texts[1].c_str(), limits.values[1], 0.5);
  log_debug("<FEAT> -     Tube outer rad = %f, Tube inner rad = %f\n", outer, inner);
  log_debug("<FEAT> -     Tube outer rad = %s, Tube inner rad = %s\n", outer_text ? outer_text : "",
            inner_text ? inner_text : "");
  FEATURE_INFO* info = create_feature_info(-1);
  // The record is attempted only when both radius texts exist; otherwise it is null and the reader
  // returns -2 after freeing what was made.
  PPIPE* record = info && outer_text && inner_text
                      ? create_ppipe(GCO_PSOL_MODE, info, static_cast<int>(guide_ids.size()), guide_ids.data(), outer,
                                     outer_text, inner, inner_text, 0.01)
                      : nullptr;
  free_feature_info(&info);
  gco_free(outer_text);
  gco_free(inner_text);
  if (nx_read_debug()) log_debug("<FEAT> -    creating pipe prim at gco id %d\n", *next_id);
  if (!record) return -2;
  if (place_sweep(PSOL_PIPE, record, tag, layer, pos, feat, block, next_id) != 0) {
    free_ppipe(&record);
    return -2;
  }
  roll.undo();
  // A cable with no profile curves at all can still return 0; only curves that failed to read make
  // it -1.
  return p.result != 0 || guide_failures > 0 ? -1 : 0;
}
