/*
 * Applies the code-2 attribute rows of an entity to its NX object, changing font or width along a
 * stretch of a curve or erasing the object in a view. wr_visattr_ug reads the rows, chooses the
 * view from the target and walks the rows twice: fonts 1 to 7 first, then the rest. In both passes
 * get_visattr_params turns a row's segment numbers and parameters into one pair along the curve,
 * and visattr_width turns its thickness into a width code. The view name is shared state in
 * nx_drafting, replaced while a DRAWING is the target and put back before returning.
 */
#include "nx/writer/drafting/views/view_edits_ug.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "gco/records/drawing_view.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/curve_eval.h"
#include "nx/writer/drafting/views/drawings_ug.h"
#include "nx/writer/drafting/views/view_visibility_ug.h"
#include "nx/writer/services/csys_ug.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// A slot without a header gives 0 rather than a null access.
int type_of(const HEntity_definition& s) { return s.header ? gco_dispatch_type(s.header->entity_type) : 0; }

// One ENT VIS ATTR row.
struct Vis_edit {
  // Aggregate initialisation in read_edits depends on this order, integers first and the two
  // parameters last.
  int view = 0, start_seg = 0, end_seg = 0, font = 0, thickness = 0;
  double start = 0, end = 0;
};

// The rows of code 2 of the entity in order: 0, or -1 when one cannot be
// read.
int read_edits(GCO_block_struct& block, int gco_id, std::vector<Vis_edit>& edits) {
  // The search position is kept in row between calls, starting before the first row; the loop ends
  // when no further row of code 2 is found.
  int row = -1;
  while (find_attribute_key(&block, gco_id, 2, &row) == 0) {
    const ATTRIBUTE_ITEM& item = block.gco_data[gco_id].attributes->items[row];
    // One short row fails the whole entity, and the caller then applies none of its edits.
    if (item.nvalues < 8 || !item.values) return -1;
    const GCO_VALUE* v = item.values;
    // The values alternate in the row (start segment, start parameter, end segment, end parameter)
    // but not in the struct, hence the order 0, 1, 3, 5, 6, 2, 4.
    edits.push_back(Vis_edit{v[0].i, v[1].i, v[3].i, v[5].i, v[6].i, v[2].d, v[4].d});
  }
  return 0;
}

// The pair compared with the extents: 0 (in ascending order, or as it
// was when it lies inside), -1 when it lies outside.
int fit_to_extents(double p[2], const double e[2]) {
  // count reaches 2 when the pair is to be ignored, while a single clamped end leaves it at 1.
  // With extents 0 to 3, the pair (-0.5, 2) becomes (0, 2) and is kept; (4, 5) gives -1. An
  // overshoot of up to 0.01 is tolerated and left unclamped. After -1 the pair may already be
  // altered, so it must not be used.
  int count = 0;
  bool applied = false;
  if (p[0] < e[0] - 0.01) {
    log_debug("INFO1 : param[0]-extents[0] < -0.01\n");
    p[0] = e[0];
    count = 1;
    applied = true;
  }
  if (p[1] < e[0] - 0.01) {
    log_debug("INFO2 : param[1]-extents[0] < -0.01\n");
    count = 2;
    applied = true;
  }
  if (e[1] < p[0] - 0.01) {
    log_debug("INFO3 : extents[1]-param[0] < -0.01\n");
    count = 2;
    applied = true;
  }
  if (e[1] < p[1] - 0.01) {
    log_debug("INFO4 : extents[1]-param[1] < -0.01\n");
    ++count;
    p[1] = e[1];
    applied = true;
  }
  if (!applied) return 0;
  if (count >= 2) {
    log_debug("INFO : Param pts outside extents, ignore\n");
    return -1;
  }
  if (p[0] > p[1]) std::swap(p[0], p[1]);
  return 0;
}

// Returns the line width, or -1 with font and colour untouched when the properties cannot be read.
// The callers use the results for debug messages only.
int line_width_now(tag_t tag, int& font, int& colour) {
  UF_OBJ_disp_props_t props{};
  if (UF_OBJ_ask_display_properties(tag, &props) != 0) return -1;
  font = props.font;
  colour = props.color;
  return props.line_width;
}

}  // namespace

// The thickness counts tenths: 2 is 0.2 and gives code 2, 6 is 0.6 and gives 0, and other positive
// values give 1. Values below 1 give -1. The comparisons use a tolerance because tenths are not
// exact in binary.
int visattr_width(int thickness) {
  if (thickness < 1) return -1;
  const double t = thickness / 10.0;
  if (nx_write.debug) log_debug("INFO : Line thickness = %f\n", t);
  if (std::fabs(t - 0.2) <= 1e-6) return 2;
  if (std::fabs(t - 0.6) <= 1e-6) return 0;
  return 1;
}

// Rewrites params in place. -1 means the edit is to be ignored; a failed UF_EVAL_initialize
// returns its own status, which the callers do not treat as a reason to skip. extents is written
// for pcurves and conics only, so the caller's starting values matter elsewhere.
int get_visattr_params(tag_t tag, int curve_type, GCO_block_struct& block, int curve_id, double params[2],
                       double extents[2], int start_seg, int end_seg, bool verbose) {
  const void* record = curve_id >= 0 && curve_id < block.num_ents ? block.gco_data[curve_id].entity : nullptr;
  // With no curve record there is nothing to convert by, and the parameters are used as they came.
  if (!record) return 0;
  if (curve_type == GCO_PCURVE) {
    const PCURVE* c = static_cast<const PCURVE*>(record);
    if (verbose) log_debug("INFO :   Pcurve trimflag = %d, Param pts = %f, %f\n", c->trim_flag, params[0], params[1]);
    if (c->trim_flag) {
      extents[0] = c->extents[0];
      extents[1] = c->extents[1];
    } else if (c->knots) {
      extents[0] = c->knots[0];
      const int last = c->degree + c->npoints - 2;
      extents[1] = last >= 0 ? c->knots[last] : c->knots[0];
    }
    if (nx_write.debug) log_debug("INFO : Pcurve extents = %f, %f\n", extents[0], extents[1]);
    // degree 4 with 7 points gives 6 / 3 = 2 segments. A degree below 2 would divide by zero or a
    // negative number, so it counts as one segment.
    const int segments = c->degree < 2 ? 1 : (c->npoints - 1) / (c->degree - 1);
    if (start_seg > extents[1] || end_seg > extents[1]) log_debug("INFO : Pcurve start_seg,end_seg outside extents - continue\n");
    bool adjusted = false;
    // For form 'n' segment numbers count from 0 and are added whole: 0.25 in segment 2 becomes
    // 2.25. In the other forms they count from 1, so the same pair of numbers gives 1.25, and
    // segments 0 and 1 change nothing.
    if (c->form == 'n') {
      params[0] += start_seg;
      params[1] += end_seg;
      adjusted = start_seg != 0 || end_seg != 0;
    } else if (segments > 1) {
      if (start_seg > 1) {
        params[0] += start_seg - 1;
        adjusted = true;
      }
      if (end_seg >= 2) {
        params[1] += end_seg - 1;
        adjusted = true;
      }
    }
    if (verbose) log_debug("INFO :   Adjusted Param pts = %f, %f\n", params[0], params[1]);
    // A pair covering 0 to 1 stands for the whole curve and is returned exactly, before the
    // extents could clamp or reject it.
    if (std::fabs(params[0]) <= 1e-4 && std::fabs(params[1] - 1) <= 1e-4) {
      params[0] = 0;
      params[1] = 1;
      return 0;
    }
    // Parameters that no segment number has shifted are not compared with the extents.
    if (!adjusted) return 0;
    return fit_to_extents(params, extents);
  }
  if (curve_type == GCO_CONIC) {
    const CONIC* c = static_cast<const CONIC*>(record);
    // Segment numbers are added without a condition here, and the result is compared with the
    // start and end angles unless it is already 0 to 1.
    params[0] += start_seg;
    params[1] += end_seg;
    extents[0] = c->start_angle;
    extents[1] = c->end_angle;
    if (nx_write.debug)
      log_debug("INFO : Conic extents = %f, %f (params (%f %f)\n", extents[0], extents[1], params[0], params[1]);
    if (std::fabs(params[0]) <= 0.001 && std::fabs(params[1] - 1) <= 0.001) {
      params[0] = 0;
      params[1] = 1;
      return 0;
    }
    return fit_to_extents(params, extents);
  }
  if (curve_type == GCO_STRING) {
    const STRING* s = static_cast<const STRING*>(record);
    // A single section of at most two points is a plain line, so the parameters need no conversion
    // through a spline.
    const bool two_points = s->nsections == 1 && s->sections && s->sections[0].npoints <= 2;
    if (two_points) {
      params[0] += start_seg;
      params[1] += end_seg;
      return 0;
    }
    int type = 0, subtype = 0;
    // The conversion below evaluates a spline; when NX holds the string as another kind of object
    // the parameters are returned unchanged.
    if (UF_OBJ_ask_type_and_subtype(tag, &type, &subtype) != 0 || type != UF_spline_type) return 0;
    if (start_seg > 1) params[0] += start_seg - 1;
    if (end_seg > 1) params[1] += end_seg - 1;
    double points[6] = {};
    // The string and the spline made from it need not share a parametrisation, so the way goes
    // through space: both parameters become points on the string, stored as two xyz triples, and
    // each point is then projected onto the spline to get its parameter there.
    eval_string_at_params(s, 2, params, 0, points);
    if (verbose)
      log_debug("INFO : gco string at params (%f %f) are points (%f %f %f). (%f %f %f)\n", params[0], params[1], points[0],
                points[1], points[2], points[3], points[4], points[5]);
    UF_EVAL_p_t evaluator = nullptr;
    int status = report_uf_error("UF_EVAL_initialize for spline (converted from string)", UF_EVAL_initialize(tag, &evaluator));
    // Nothing has to be freed on this exit; past it, the evaluator must reach UF_EVAL_free.
    if (status != 0) return status;
    double limits[2] = {};
    report_uf_error("UF_EVAL_ask_limits for spline (converted from string)", UF_EVAL_ask_limits(evaluator, limits));
    log_debug("INFO : Spline (from string) extents = %f, %f\n", limits[0], limits[1]);
    double closest[3];
    report_uf_error("UF_EVAL_evaluate_closest_point for spline1 (converted from string)",
                    UF_EVAL_evaluate_closest_point(evaluator, points, &params[0], closest));
    report_uf_error("UF_EVAL_evaluate_closest_point for spline2 (converted from string)",
                    UF_EVAL_evaluate_closest_point(evaluator, points + 3, &params[1], closest));
    log_debug("INFO : converted param points = %f, %f\n", params[0], params[1]);
    UF_EVAL_free(evaluator);
    return 0;
  }
  return 0;
}

// Returns 1 for an unusable tag or entity, -1 when a row cannot be read, else 0, even if single
// edits failed; those set run_error_flag. gco_id and a non-negative target index the slots
// directly, so they must be valid ids, and a DRAWING or VIEW target must have its record.
int wr_visattr_ug(tag_t tag, GCO_block_struct& block, int count, int gco_id, int target) {
  (void)count;
  HEntity_definition* slots = block.gco_data;
  if (tag == NULL_TAG || tag == static_cast<tag_t>(-1) || gco_id < 0 || slots[gco_id].he_id < 0) {
    if (nx_write.debug) log_warning("Warning - Object tag passed to 'wr_visattr_ug' is invalid (%d)\n", static_cast<int>(tag));
    return 1;
  }
  std::vector<Vis_edit> edits;
  const bool has_rows = slots[gco_id].attributes != nullptr;
  if (has_rows && read_edits(block, gco_id, edits) != 0) {
    log_error("Error retrieving ENT_VIS_ATTR for gco entity %d\n", gco_id);
    run_error_flag = 1;
    return -1;
  }
  // Leaving here, before the view name is touched, means nothing has to be restored.
  if (edits.empty()) return 0;
  const char* debug_value = os_getenv("VXL_DEBUG");
  const bool verbose = debug_value && std::atoi(debug_value) > 1;
  const int entity_type = type_of(slots[gco_id]);
  int curve_id = gco_id, curve_type = entity_type;
  // An edge has no parameters of its own, so its curve supplies type and record. A curve id out of
  // range gives type 0, for which get_visattr_params leaves the parameters alone.
  if (entity_type == GCO_EDGE && slots[gco_id].entity) {
    curve_id = static_cast<const EDGE*>(slots[gco_id].entity)->curvid;
    curve_type = curve_id >= 0 && curve_id < block.num_ents ? type_of(slots[curve_id]) : 0;
  }
  // Any return added after the name is replaced below has to put this copy back, as the two later
  // exits do.
  const std::string saved = nx_drafting.view_name;
  bool drawing_target = false;
  int view_number = -1;
  if (target >= 0 && type_of(slots[target]) == GCO_DRAWING) {
    drawing_target = true;
    nx_drafting.view_name = drawing_view_of(*static_cast<const DRAWING*>(slots[target].entity));
    if (nx_write.debug) {
      log_debug("INFO : Drawing id = %d, Draw view name = %s\n", target, nx_drafting.view_name.c_str());
      log_debug("INFO : Original viewname = %s\n", saved.c_str());
    }
  } else if (target >= 0 && type_of(slots[target]) == GCO_VIEW) {
    view_number = static_cast<const VIEW*>(slots[target].entity)->number;
  }
  // Taken only after the name has its final value, since assigning to the string could invalidate
  // the pointer. The lambdas and both passes rely on it.
  const char* view_name = nx_drafting.view_name.c_str();
  // A drawing takes every row, a VIEW only the rows with its number. Without either, view_number
  // is still -1 and only rows with view -1 pass.
  auto applies = [&](const Vis_edit& e) { return drawing_target || e.view == view_number; };
  int ug_type = 0, ug_subtype = 0;
  UF_OBJ_ask_type_and_subtype(tag, &ug_type, &ug_subtype);
  // A point has no line to show with another font or width in a view.
  if (ug_type == UF_point_type) {
    if (drawing_target) nx_drafting.view_name = saved;
    return 0;
  }
  // Removes rounding noise at the ends, so that (-0.0005, 1.0005) becomes (0, 1) and passes the
  // range tests that follow.
  auto snap = [](double p[2]) {
    if (std::fabs(p[0]) <= 0.001) p[0] = 0;
    if (std::fabs(p[1] - 1) <= 0.001) p[1] = 1;
  };
  // The format in done must take tag, gco id, object name, both parameters and view name, in that
  // order. A failure sets the run's error flag and the next row is still tried.
  auto modify = [&](const Vis_edit& e, const double p[2], int font, int width, const char* done) {
    const int status = uc6406(view_name, tag, p, -1, font, width);
    if (status != 0) {
      log_error("Error %d modifying Col/Font/Width of curve %d (type %d, stype %d) in view %s\n", status,
                static_cast<int>(tag), ug_type, ug_subtype, view_name);
      log_error("      - modifying Col = %d, Font = %d, Width  = %d, (params %f, %f)\n", -1, font, width, p[0], p[1]);
      run_error_flag = 1;
    } else if (nx_write.debug) {
      log_debug(done, static_cast<int>(tag), gco_id, ask_ug_name(tag).c_str(), p[0], p[1], view_name);
      log_debug("INFO :   Obj type %d, stype %d, Modified font (%d), colour (%d), width (%d)\n", ug_type, ug_subtype, font,
                -1, width);
    }
    (void)e;
  };
  // First pass: font changes.
  bool first = true;
  for (const Vis_edit& e : edits) {
    if (e.font < 1 || e.font > 7 || !applies(e)) continue;
    if (verbose) {
      if (first) log_debug("INFO :  in wr_visattr_ug for gco_id %d (maintype = %d, curvetype = %d)\n", gco_id, entity_type, curve_type);
      log_debug("INFO :    Font change to %d, attrs -> start/end seg = %d, %d, Param pts = %f, %f\n", e.font, e.start_seg,
                e.end_seg, e.start, e.end);
    }
    first = false;
    double p[2] = {e.start, e.end}, ext[2] = {0, 1};
    if (get_visattr_params(tag, curve_type, block, curve_id, p, ext, e.start_seg, e.end_seg, verbose) == -1) continue;
    snap(p);
    if (nx_write.debug) log_debug("INFO :   Normalised param points = %f, %f\n", p[0], p[1]);
    // In this pass a pair still out of range is dropped, whereas the second pass clamps it.
    if (p[0] < 0 || p[1] > 1) {
      log_info("INFO :   Normalised param points = %f, %f outside (0,1) range - ignoring vis edits\n", p[0], p[1]);
      continue;
    }
    const int width = visattr_width(e.thickness);
    // With no target the font is set on the object itself instead of in one view, so the
    // parameters play no part.
    if (e.view == -1 && view_number == -1 && target == -1) {
      logical displayable = 0;
      if (UF_OBJ_is_type_displayable(ug_type, &displayable) == 0 && displayable) {
        int font = 0, colour = 0;
        const int w = line_width_now(tag, font, colour);
        report_uf_error("UF_OBJ_set_font", UF_OBJ_set_font(tag, e.font));
        if (nx_write.debug) {
          log_debug("INFO :   current font (new) = %d (%d), colour (new) = %d (%d)\n", font, e.font, colour, colour);
          log_debug("INFO :   current width (new) = %d (%d)\n", w, w);
        }
      }
      continue;
    }
    modify(e, p, e.font, width, "INFO :   curve %d (gco id %d) name '%s' modified (parms %f to %f) in view %s\n");
  }
  // Second pass: hidden stretches and keep-font edits.
  first = true;
  for (const Vis_edit& e : edits) {
    if ((e.font >= 1 && e.font <= 7) || !applies(e)) continue;
    if (verbose && first)
      log_debug("INFO :  in wr_visattr_ug for gco_id %d (maintype = %d, curvetype = %d), font_id = %d\n", gco_id,
                entity_type, curve_type, e.font);
    first = false;
    if (verbose) log_debug("INFO :   attrs -> start/end seg = %d, %d, Param pts = %f, %f\n", e.start_seg, e.end_seg, e.start, e.end);
    double p[2] = {e.start, e.end}, ext[2] = {0, 1};
    if (get_visattr_params(tag, curve_type, block, curve_id, p, ext, e.start_seg, e.end_seg, verbose) == -1) continue;
    snap(p);
    // A pair wholly on one side of the range is taken as the whole curve: (1.2, 1.8) becomes (0,
    // 1). Otherwise it is sorted and clamped, so (0.6, -0.2) becomes (0, 0.6).
    if ((p[0] < 0 && p[1] < 0) || (p[0] > 1 && p[1] > 1)) {
      p[0] = 0;
      p[1] = 1;
    } else {
      if (p[0] > p[1]) std::swap(p[0], p[1]);
      if (p[0] < 0 || p[1] > 1 + 1e-4) {
        if (nx_write.debug) log_debug("INFO :   Warning - Adjusting inconsistent normalised param points = %f, %f\n", p[0], p[1]);
        if (p[0] < 0) p[0] = 0;
        if (p[1] > 1) p[1] = 1;
      }
    }
    // Gives an unnamed object a name in debug mode, where the messages below print it.
    if (nx_write.debug && ask_ug_name(tag).empty()) set_ent_name(tag);
    const int width = visattr_width(e.thickness);
    // Font 0 over the full range hides the object completely, so it is erased from the view
    // instead of being modified along its length.
    if (e.font == 0 && std::fabs(p[0]) <= 0.001 && std::fabs(p[1] - 1) <= 0.001) {
      if (entity_type == GCO_EDGE || entity_type == GCO_FACE) {
        // A nonzero answer means the edge or face gets no uc6400 of its own, and the next row
        // follows.
        if (is_parent_body_erased(block, gco_id, tag, view_name) != 0) continue;
      } else if (ug_type == UF_feature_type) {
        // A feature: its solid body is erased instead.
        tag_t body = NULL_TAG;
        int body_type = -1, body_subtype = -1;
        if (report_uf_error("calling UF_MODL_ask_feat_body", UF_MODL_ask_feat_body(tag, &body)) == 0 &&
            body != NULL_TAG && UF_OBJ_ask_type_and_subtype(body, &body_type, &body_subtype) == 0 &&
            body_type == UF_solid_type && body_subtype == 0) {
          if (nx_write.debug)
            log_debug("INFO :   Erasing body_tag %d for feature %d in view '%s'\n", static_cast<int>(body),
                      static_cast<int>(tag), view_name);
          erase_body_in_view(body, view_name);
          continue;
        }
      }
      const int status = uc6400(view_name, tag);
      if (status == 0) {
        if (nx_write.debug)
          log_debug("INFO :   curve %d name '%s' (gco id %d) erased in view %s\n", static_cast<int>(tag),
                    ask_ug_name(tag).c_str(), gco_id, view_name);
        // Once the object is gone from the view, the remaining rows of this pass have nothing to
        // act on. The break still leads to the restoring of the view name.
        break;
      }
      log_error("Error %d erasing curve %d (gco id %d), (type %d, stype %d) in view %s\n", status, static_cast<int>(tag),
                gco_id, ug_type, ug_subtype, view_name);
      run_error_flag = 1;
      continue;
    }
    // Only curves and edges can be changed along a stretch; other entities are finished after the
    // erasure test.
    if (entity_type != GCO_CONIC && entity_type != GCO_STRING && entity_type != GCO_PCURVE && entity_type != GCO_EDGE)
      continue;
    const bool whole = p[0] < 1e-5 && std::fabs(p[1] - 1) <= 1e-4;
    // When the NX curve runs the other way, the stretch is mirrored: (0.2, 0.5) becomes (0.5,
    // 0.8), still ascending. A full range is the same in both directions, so the check is skipped
    // for it.
    if (!whole && check_edge_direction(&block, gco_id, tag) == -1) {
      const double q[2] = {1 - p[1], 1 - p[0]};
      if (nx_write.debug)
        log_debug("INFO :   curve opposite dirn - param change (%f, %f) to (%f, %f)\n", p[0], p[1], q[0], q[1]);
      p[0] = q[0];
      p[1] = q[1];
    }
    if (e.view == -1 && view_number == -1 && target == -1) {
      int font = 0, colour = 0;
      const int w = line_width_now(tag, font, colour);
      if (nx_write.debug) {
        log_debug("INFO :   current font (new) = %d (%d), colour (new) = %d (%d)\n", font, font, colour, colour);
        log_debug("INFO :   current width (new) = %d (%d)\n", w, w);
      }
      continue;
    }
    // Font 0 is passed on for a hidden stretch; other values reaching this pass go as -1, so that
    // the row's own number is not used as a font.
    modify(e, p, e.font == 0 ? 0 : -1, width, "INFO :   Entity %d (gco id %d) name '%s' modified (parms %f to %f) in view %s\n");
  }
  if (drawing_target) nx_drafting.view_name = saved;
  return 0;
}
