// Real NX curves as GCO curves, as dim2 graphics and as pattern dim2s.
#include "nx/read/pmi/graphics/curve_graphics.h"

#include <cmath>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/convert/plane_recognition.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/primitives/geometric_utilities.h"
#include "math/conic_axes.h"
#include "nx/read/geometry/curve_readers.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/pmi/text/annotation_text.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

const Gco_char_block2* first_text(const DIMENSION2* dim2) {
  return dim2 && dim2->ntext > 0 && dim2->text && dim2->text[0] ? dim2->text[0] : nullptr;
}

// The point's x and y in the plane of the text.
void to_plane(const Gco_char_block2* text, const double p[3], double out[2]) {
  out[0] = out[1] = 0;
  for (int i = 0; i < 3; ++i) {
    out[0] += text->orient[i][0] * p[i];
    out[1] += text->orient[i][1] * p[i];
  }
}

// The conic's local point (x, y, z) in the model: orient times it.
void by_orient(const CONIC* c, const double p[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = c->orient[i][0] * p[0] + c->orient[i][1] * p[1] + c->orient[i][2] * p[2];
}

int curve_colour(tag_t tag) {
  UF_OBJ_disp_props_t props{};
  if (report_uf_error("UF_OBJ_ask_display_properties", UF_OBJ_ask_display_properties(tag, &props)) != 0) return 0;
  return dr_ug_colour(props.color);
}

// Millimetres per output unit: the tolerances of the curve fits.
double output_unit() { return nx_read_state.model_units > 0 ? nx_read_state.model_units : 1.0; }

bool add_line_item(DIMENSION2* dim2, const double a[2], const double b[2], int colour, const char* caller) {
  Gco_dim_graphics* item = append_dim2_graphic(dim2, 0, 0, caller);
  if (!item) return false;
  item->dim_graphics.dim_line.start = {a[0], a[1]};
  item->dim_graphics.dim_line.end = {b[0], b[1]};
  item->colour = colour;
  return true;
}

bool add_arc_item(DIMENSION2* dim2, const double centre[2], double radius, double start, double end, int colour,
                  const char* caller) {
  Gco_dim_graphics* item = append_dim2_graphic(dim2, 0, 1, caller);
  if (!item) return false;
  item->dim_graphics.dim_arc = {{centre[0], centre[1]}, radius, start, end};
  item->colour = colour;
  return true;
}

int quadrant(double angle) {
  const bool c = std::cos(angle) >= 0, s = std::sin(angle) >= 0;
  return c ? (s ? 1 : 4) : (s ? 2 : 3);
}

// The angle in [0, 2 pi) of the plane direction (x, y), its quadrants
// named as NX's curve graphics name them.
double plane_angle(double x, double y, int* quad) {
  const double a = x == 0 && y == 0 ? 0 : std::fabs(std::atan(y / x));
  if (x >= 0) {
    *quad = y < 0 ? 4 : 1;
    return y < 0 ? 2 * M_PI - a : a;
  }
  if (std::fabs(a - M_PI) < 0.001 || a < 0.001) {
    *quad = 3;
    return M_PI;
  }
  const double i = std::fabs(a - M_PI / 2);
  if (y >= 0) {
    *quad = 2;
    return i < 0.001 ? M_PI / 2 : M_PI - a;
  }
  *quad = 3;
  return i < 0.001 ? 1.5 * M_PI : a + M_PI;
}

// The angle in the text's plane of the conic's local direction at angle t.
double mapped_angle(const CONIC* c, const Gco_char_block2* text, double t, int* quad, const char* which) {
  const double local[3] = {std::cos(t), std::sin(t), 0};
  double model[3], plane[2];
  by_orient(c, local, model);
  to_plane(text, model, plane);
  log_debug("INFO : %s angle pt (%f %f %f) transformed to (%f %f %f)\n", which, local[0], local[1], local[2],
            plane[0], plane[1], 0.0);
  return plane_angle(plane[0], plane[1], quad);
}

// The arc of a spline as one arc item in the text's plane.
bool add_fitted_arc(DIMENSION2* dim2, const Gco_char_block2* text, const CONIC* conic, int colour) {
  const double s = conic->start_angle, e = conic->end_angle, d = e - s;
  double centre3[3];
  const double vertex[3] = {conic->vertex.x, conic->vertex.y, conic->vertex.z};
  by_orient(conic, vertex, centre3);
  double centre[2];
  to_plane(text, centre3, centre);
  log_info("INFO : (igra=%d) Diff between end and start angles = %f - %f = %f\n", 3, e, s, d);
  const int qs = quadrant(s), qe = quadrant(e);
  log_debug("INFO :  Original start angle = %f (quad = %d)\n", s, qs);
  int new_qs = 0, new_qe = 0;
  const double start = mapped_angle(conic, text, s, &new_qs, "start");
  log_debug("INFO : old start angle (%f) - new start angle (%f)\n", s, start);
  log_debug("INFO :  final new start angle = %f (quad = %d)\n", start, new_qs);
  log_debug("INFO :  Original end angle = %f (quad = %d)\n", e, qe);
  const double end_mapped = mapped_angle(conic, text, e, &new_qe, "end");
  log_debug("INFO : old end angle (%f) - new end angle (%f)\n", e, end_mapped);
  // The sweep keeps its sense unless the plane sees the arc from behind
  // (the arc's normal against the plane's).
  const double z_local[3] = {0, 0, 1};
  double normal[3];
  by_orient(conic, z_local, normal);
  const double plane_normal = text->orient[0][2] * normal[0] + text->orient[1][2] * normal[1] +
                              text->orient[2][2] * normal[2];
  double end = start + d;
  if (plane_normal < 0) {
    log_debug("INFO : start - end quad reversed\n");
    end = start - d;
  }
  int calc_quad = quadrant(end);
  log_debug("INFO :  Calculated new end angle = %f (quad = %d)\n", end, calc_quad);
  // The mapped end wins unless both name the same point.
  const double diff = end - end_mapped;
  if (std::fabs(diff) >= 0.001 && std::fabs(std::fabs(diff) / (2 * M_PI) - 1) >= 0.001) {
    if (calc_quad != new_qe) log_debug("INFO : quad diff (calc = %d, derived = %d)\n", calc_quad, new_qe);
    end = end_mapped;
  }
  log_debug("INFO :  final new end angle = %f\n", end);
  double a = start, b = end;
  if (a > b) {
    log_debug("INFO : start and end angles flipped\n");
    a = end, b = start;
  }
  return add_arc_item(dim2, centre, conic->hmajor, a, b, colour, "add_spline_to_dim2");
}

}  // namespace

int dr_ug_curve_by_type(tag_t tag, HEntity_definition* slot, int* gco_type) {
  int type = 0, subtype = 0, layer = 0, shown = 0, colour = 0, font = 0, width = 0;
  check_entity_displayable(tag, &type, &subtype, &layer, &shown, &colour, &font, &width);
  switch (type) {
    case UF_line_type: *gco_type = GCO_STRING; return dr_ug_line(tag, slot);
    case UF_circle_type: *gco_type = GCO_CONIC; return dr_ug_arc(tag, slot);
    case UF_conic_type: *gco_type = GCO_CONIC; return dr_ug_conic(tag, slot);
    case UF_spline_type: *gco_type = GCO_PCURVE; return dr_ug_spline(tag, slot);
    default: log_error("Error - unsupported curve type %d\n", type); return -1;
  }
}

int dr_ug_curve_to_gco(tag_t tag, HEntity_definition* slots, int* count) {
  if (!slots || !count) return -1;
  int type = 0, subtype = 0;
  if (report_uf_error("UF_OBJ_ask_type_and_subtype", UF_OBJ_ask_type_and_subtype(tag, &type, &subtype)) != 0)
    return -1;
  log_debug("INFO : curve %d is of type %d, subtype %d\n", static_cast<int>(tag), type, subtype);
  UF_OBJ_disp_props_t props{};
  if (report_uf_error("UF_OBJ_ask_display_properties", UF_OBJ_ask_display_properties(tag, &props)) != 0) return -1;
  HEntity_definition& slot = slots[*count];
  int gco_type = 0;
  if (dr_ug_curve_by_type(tag, &slot, &gco_type) != 0 || !slot.entity) return -1;
  ENTITY_HEADER* header =
      create_entity_header(600, gco_type, props.layer, 'm', 'y', props.blank_status == 1 ? 'n' : 'y', 'n');
  if (!header) {
    free_entity_data(slots, *count);
    return -1;
  }
  slot.header = header;
  slot.he_id = static_cast<int>(tag);
  ++*count;
  return 0;
}

int add_curve_to_dim2(DIMENSION2* dim2, tag_t tag, int nx_type, int /*nx_subtype*/) {
  if (!first_text(dim2)) {
    log_error("ERROR: Can't add line to dim2 - no text (orient)\n");
    return -1;
  }
  switch (nx_type) {
    case UF_line_type: return add_line_to_dim2(tag, dim2);
    case UF_circle_type: return add_arc_to_dim2(tag, dim2);
    case UF_spline_type: return add_spline_to_dim2(tag, dim2);
    default: return 0;
  }
}

int add_line_to_dim2(tag_t tag, DIMENSION2* dim2) {
  const Gco_char_block2* text = first_text(dim2);
  if (!text) {
    log_error("ERROR: Can't add line to dim2 - no text (orient)\n");
    return -1;
  }
  const int colour = curve_colour(tag);
  UF_CURVE_line_t line{};
  if (report_uf_error("UF_CURVE_ask_line_data", UF_CURVE_ask_line_data(tag, &line)) != 0) return -1;
  const double s = nx_read_state.part_scale;
  double a[3], b[3], pa[2], pb[2];
  for (int k = 0; k < 3; ++k) a[k] = line.start_point[k] * s, b[k] = line.end_point[k] * s;
  to_plane(text, a, pa);
  to_plane(text, b, pb);
  return add_line_item(dim2, pa, pb, colour, "add_line_to_dim2") ? 0 : -1;
}

int add_arc_to_dim2(tag_t tag, DIMENSION2* dim2) {
  const Gco_char_block2* text = first_text(dim2);
  if (!text) {
    log_error("ERROR: Can't add arc to dim2 - no text (orient)\n");
    return -1;
  }
  const int colour = curve_colour(tag);
  UF_CURVE_arc_t arc{};
  if (report_uf_error("UF_CURVE_ask_arc_data", UF_CURVE_ask_arc_data(tag, &arc)) != 0) return -1;
  double m[9];
  if (report_uf_error("UF_CSYS_ask_matrix_values", UF_CSYS_ask_matrix_values(arc.matrix_tag, m)) != 0) return -1;
  const double s = nx_read_state.part_scale;
  double centre[3];
  for (int k = 0; k < 3; ++k) centre[k] = arc.arc_center[k] * s;
  CONIC* conic = nullptr;
  if (make_gco_arc(arc.start_angle, arc.end_angle, centre, arc.radius * s, m, &conic) != 0) return -1;
  const double vertex[3] = {conic->vertex.x, conic->vertex.y, conic->vertex.z};
  double model[3], plane[2];
  by_orient(conic, vertex, model);
  to_plane(text, model, plane);
  const double radius = conic->hmajor;
  free_conic(&conic);
  return add_arc_item(dim2, plane, radius, arc.start_angle, arc.end_angle, colour, "add_arc_to_dim2") ? 0 : -1;
}

int add_spline_to_dim2(tag_t tag, DIMENSION2* dim2) {
  const Gco_char_block2* text = first_text(dim2);
  if (!text) {
    log_error("ERROR: Can't add graphics to dim2 - no text (orient)\n");
    return -1;
  }
  const int colour = curve_colour(tag);
  const double t = 0.01 / output_unit();
  int poles = 0, order = 0;
  double* knots = nullptr;
  double* values = nullptr;
  double range[2] = {0, 0};
  if (UF_MODL_ask_spline(tag, &poles, &order, &knots, &values, range) != 0) {
    log_error("ERROR: asking UG spline data \n");
    return -1;
  }
  const double s = nx_read_state.part_scale;
  for (int i = 0; i < poles; ++i)
    for (int k = 0; k < 3; ++k) values[4 * i + k] *= s;
  PCURVE* curve = nullptr;
  const int made = dr_ug_bcurve(poles, order, range[0], range[1], knots, values, &curve);
  UF_free(knots);
  UF_free(values);
  if (made != 0 || !curve) {
    log_error("ERROR: calling dr_ug_bcurve for spline tag %d\n", static_cast<int>(tag));
    return -1;
  }
  STRING* straight = nullptr;
  CONIC* arc = nullptr;
  double used = t;
  if (pcurve_is_straight(curve, used, &straight) != 0 || !straight) {
    used = 10 * t;
    if (pcurve_is_straight(curve, used, &straight) != 0) straight = nullptr;
  }
  if (!straight && (pcurve_to_arc(curve, used, &arc) != 0 || !arc)) {
    arc = nullptr;
    log_info("INFO : pcurve can not be approxinmated to a line or arc - missing graphics\n");
    free_pcurve(&curve);
    return -1;
  }
  free_pcurve(&curve);
  bool ok = true;
  if (straight) {
    // Every two-point piece is a line.
    if (straight->nsections > 1) log_info("INFO : multiple line segments in converted pcurve\n");
    for (int k = 0; k < straight->nsections && ok; ++k) {
      const STRING_SECTION& section = straight->sections[k];
      if (section.npoints != 2) {
        log_info("INFO : numlocs in lineseg[%d] = %d !!\n", k, section.npoints);
        continue;
      }
      const double a[3] = {section.points[0].x, section.points[0].y, section.points[0].z};
      const double b[3] = {section.points[1].x, section.points[1].y, section.points[1].z};
      double pa[2], pb[2];
      to_plane(text, a, pa);
      to_plane(text, b, pb);
      ok = add_line_item(dim2, pa, pb, colour, "add_spline_to_dim2");
    }
    free_string(&straight);
    return ok ? 0 : -1;
  }
  ok = add_fitted_arc(dim2, text, arc, colour);
  free_conic(&arc);
  return ok ? 0 : -1;
}

int add_polyline_to_dim2(DIMENSION2* dim2, const double points[][3], int count) {
  if (!dim2 || !points || count <= 1) return 0;
  int colour = 0, font = 1, density = 1;
  double width = -1;
  if (dim2->ngraphics > 0 && dim2->graphics && dim2->graphics[0]) {
    const Gco_dim_graphics* g = dim2->graphics[0];
    colour = g->colour, font = g->line_font, density = g->line_density, width = g->line_width;
  } else if (const Gco_char_block2* text = first_text(dim2); text && text->nstxt > 0 && text->stxt[0]) {
    colour = text->stxt[0]->params.colour;
    density = text->stxt[0]->params.text_density;
  }
  for (int k = 0; k + 1 < count; ++k) {
    Gco_dim_graphics* item = append_dim2_graphic(dim2, 3, 0, "add_polyline_to_dim2");
    if (!item) return -1;
    item->dim_graphics.dim_line.start = {points[k][0], points[k][1]};
    item->dim_graphics.dim_line.end = {points[k + 1][0], points[k + 1][1]};
    item->colour = colour;
    item->line_font = font;
    item->line_density = density;
    item->line_width = width;
  }
  return 0;
}

int dr_ug_curves_to_dim2(tag_t region_tag, const HEntity_definition* curve_slots, int count, DIMENSION2** dim2_out,
                         GCO_block_struct* block, int* slot_count) {
  if (dim2_out) *dim2_out = nullptr;
  if (!curve_slots || count < 2 || !block || !slot_count) return 0;
  const double tol = 0.01 / output_unit();
  // Start, middle and end of each curve.
  std::vector<double> samples(9 * static_cast<std::size_t>(count));
  const double params[3] = {0, 0.5, 1};
  for (int i = 0; i < count; ++i) {
    const HEntity_definition& slot = curve_slots[i];
    double out[18];
    if (!slot.entity || !slot.header || eval_curve_points(slot.entity, slot.header->entity_type, 3, params, 1, out) != 0)
      return 0;
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) samples[9 * static_cast<std::size_t>(i) + 3 * k + c] = out[6 * k + c];
  }
  auto mid = [&](int i) { return &samples[9 * static_cast<std::size_t>(i) + 3]; };
  const double* p0 = &samples[0];
  PLANE* plane = nullptr;
  int found = -1;
  for (int i = 0; i + 1 < count && found < 0; ++i)
    if (plane_from_three_points(p0, mid(i), mid(i + 1), &plane) == 0 && plane) found = i + 1;
  if (found < 0) return 0;  // every sample in a line: no plane
  const PLANE region = *plane;
  free_plane(&plane);
  for (int i = found + 1; i < count; ++i) {
    PLANE* other = nullptr;
    if (plane_from_three_points(p0, mid(i), mid(i - 1), &other) != 0 || !other) continue;
    const int same = same_axis_tol(&region, other, tol);
    free_plane(&other);
    if (same == 0) return 0;  // not in the region's plane
  }
  DIMENSION2* dim2 = create_dimension2(-1);
  if (!dim2) return -1;
  dim2->dim_type = 17;
  const int mode = run_settings.nx_reader.pmi_read;
  dim2->sub_type = mode == 1 || mode == 3 ? 99 : 0;
  double origin[3], matrix[9];
  ask_dim2_placement(region_tag, origin, matrix);
  if (dr_ug_dim2_params_text(dim2, origin, region_tag) != 0 || !first_text(dim2)) {
    free_dimension2(&dim2);
    return -1;
  }
  Gco_char_block2* text = dim2->text[0];
  double axes[3][3];
  const double w[3] = {region.uvec[1] * region.vvec[2] - region.uvec[2] * region.vvec[1],
                       region.uvec[2] * region.vvec[0] - region.uvec[0] * region.vvec[2],
                       region.uvec[0] * region.vvec[1] - region.uvec[1] * region.vvec[0]};
  for (int i = 0; i < 3; ++i) {
    axes[i][0] = region.uvec[i];
    axes[i][1] = region.vvec[i];
    axes[i][2] = w[i];
  }
  orthonormalise_conic_axes(axes);
  log_debug("INFO : Orient\n");
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) text->orient[i][j] = axes[i][j];
    log_debug("%f %f %f\n", axes[i][0], axes[i][1], axes[i][2]);
  }
  log_debug("INFO : Abs Org (%f %f %f)\n", region.org[0], region.org[1], region.org[2]);
  double in_plane[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) in_plane[j] += axes[i][j] * region.org[i];
  log_debug("INFO : Org  inv_orient(%f %f %f)\n", in_plane[0], in_plane[1], in_plane[2]);
  text->origin = {in_plane[0], in_plane[1], in_plane[2]};
  double back[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) back[i] += axes[i][j] * in_plane[j];
  log_debug("INFO :  Org orient(%f %f %f)\n", back[0], back[1], back[2]);
  for (int i = 0; i < count; ++i) {
    const HEntity_definition& slot = curve_slots[i];
    if (slot.he_id <= 0) continue;
    const tag_t tag = static_cast<tag_t>(slot.he_id);
    int type = 0, subtype = 0;
    report_uf_error("UF_OBJ_ask_type_and_subtype", UF_OBJ_ask_type_and_subtype(tag, &type, &subtype));
    log_debug("INFO :  curve %d Tag %d (type %d, stype %d)\n", i, static_cast<int>(tag), type, subtype);
    add_curve_to_dim2(dim2, tag, type, subtype);
  }
  UF_OBJ_disp_props_t props{};
  const int status =
      report_uf_error("UF_OBJ_ask_display_properties", UF_OBJ_ask_display_properties(region_tag, &props));
  int layer = props.layer;
  if (status != 0)
    layer = *slot_count > 0 && block->gco_data[*slot_count - 1].header ? block->gco_data[*slot_count - 1].header->layer_number
                                                                       : 0;
  if (*slot_count >= block->n_alloc && increase_gco_block(block, 8) != 0) {
    free_dimension2(&dim2);
    return -1;
  }
  ENTITY_HEADER* header = create_entity_header(600, GCO_DIMENSION2, layer, 'm', 'y', 'y', 'n');
  if (!header) {
    free_dimension2(&dim2);
    return -1;
  }
  HEntity_definition& out = block->gco_data[*slot_count];
  out.entity = dim2;
  out.header = header;
  out.he_id = static_cast<int>(region_tag);
  ++*slot_count;
  if (block->num_ents < *slot_count) block->num_ents = *slot_count;
  if (dim2_out) *dim2_out = dim2;
  return status;
}
