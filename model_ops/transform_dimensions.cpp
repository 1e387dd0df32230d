// Transformation of the annotation entities: TEXT, DIMENSION, DIMENSION2 and
// X_HATCH, with the drawing-graphics building blocks they share.
//
// Drawing graphics have two coordinates: a point (x, y) is moved as (x, y,
// 0) and only the new x and y are kept.  Annotation angles follow their
// points: a turn by a about z adds a (radians for arcs, texts and hatches,
// degrees for dim_angle, proj_angle and terminator symbols); a mirror of the
// drawing plane maps an angle t to a - t, and an arc's ends change places.
// Every value these operations need is derived from the transform they are
// given, so no state outlives a call.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "model_ops/transform.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/topology.h"
#include "math/vectors.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double pi = 3.141592653589793;
constexpr double two_pi = 6.283185307179586;
constexpr int linked_semantic_code = 30311;

double column0_length(const Gco_transform t) {
  return std::sqrt(t[0][0] * t[0][0] + t[1][0] * t[1][0] + t[2][0] * t[2][0]);
}

double to_degrees(double radians) { return radians * 180.0 / pi; }

// An angle brought into [0, full), then a line direction kept below half a
// turn: above half a turn less half a turn, and within a degree of half a
// turn 0 (the same line).
double reduce_line_angle(double angle, double full, double almost_half) {
  angle = std::fmod(angle, full);
  if (angle < 0.0) angle += full;
  if (angle > full / 2.0) angle -= full / 2.0;
  if (angle > almost_half) angle = 0.0;
  return angle;
}

// The turned frame of a text: the transposed linear part times orient, the
// scale included.
void turn_frame(const Gco_transform t, double orient[3][3]) {
  double turned[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      turned[i][j] = t[0][i] * orient[0][j] + t[1][i] * orient[1][j] + t[2][i] * orient[2][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) orient[i][j] = turned[i][j];
}

bool debug_above(int level) { return run_settings.debug_level > level; }

}  // namespace

// ---- building blocks --------------------------------------------------------
int transform_point_value(const Gco_transform transform, Gco_xy* point) {
  if (!point) return 0;
  double p[3] = {point->x, point->y, 0.0};
  transform_point3(transform, p);
  point->x = p[0];
  point->y = p[1];
  return 0;
}

int transform_line_points(const Gco_transform transform, Gco_xy* start, Gco_xy* end) {
  transform_point_value(transform, start);
  transform_point_value(transform, end);
  return 0;
}

int transform_dim_arc(const Gco_transform transform, Gco_xy* centre, double* start_angle,
                      double* end_angle, double* radius) {
  transform_point_value(transform, centre);
  double start = follow_xy_angle(transform, *start_angle);
  double end = follow_xy_angle(transform, *end_angle);
  if (xy_mirrored(transform)) std::swap(start, end);  // the arc runs the other way round
  // Both ends by whole turns, so that the arc starts within [0, 2 pi).
  const double turns = std::floor(start / two_pi);
  *start_angle = start - turns * two_pi;
  *end_angle = end - turns * two_pi;
  *radius *= column0_length(transform);
  return 0;
}

int transform_text_origin(const Gco_transform transform, double rotation, Gco_xyz* origin,
                          double* angle) {
  Gco_xy xy = {origin->x, origin->y};
  transform_point_value(transform, &xy);
  origin->x = xy.x;
  origin->y = xy.y;
  double a = xy_mirrored(transform) ? rotation - *angle : *angle + rotation;
  if (a > two_pi) a -= two_pi;
  if (a < 0.0) a += two_pi;
  *angle = a;
  return 0;
}

int normalise_dim_angle(const Gco_transform transform, double* angle) {
  const double rotation = to_degrees(xy_rotation_angle(transform));
  const double a = xy_mirrored(transform) ? rotation - *angle : *angle + rotation;
  *angle = reduce_line_angle(a, 360.0, 179.0);
  return 0;
}

int normalise_hatch_angle(const Gco_transform transform, double* angle) {
  *angle = reduce_line_angle(follow_xy_angle(transform, *angle), two_pi, 179.0 * pi / 180.0);
  return 0;
}

int transform_dim_angle(const Gco_transform transform, double* angle) {
  const double a = *angle * pi / 180.0;
  double direction[3] = {std::cos(a), std::sin(a), 0.0};
  double origin[3] = {0.0, 0.0, 0.0};
  transform_point3(transform, direction);
  transform_point3(transform, origin);
  double v[3] = {direction[0] - origin[0], direction[1] - origin[1], direction[2] - origin[2]};
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length > 0.0)
    for (double& c : v) c /= length;
  const double x_axis[3] = {1.0, 0.0, 0.0};
  double degrees = to_degrees(vector_angle(v, x_axis));
  if (v[1] < 0.0) degrees = 360.0 - degrees;
  if (degrees >= 360.0) degrees -= 360.0;
  *angle = degrees;
  return 0;
}

int transform_text_frame(const Gco_transform transform, Gco_xyz* origin, double orient[3][3]) {
  const double local[3] = {origin->x, origin->y, origin->z};
  double w[3];
  mat3_mul_point(&orient[0][0], local, w);
  transform_point3(transform, w);
  turn_frame(transform, orient);
  double moved[3];
  frame_local_offset(orient, w, moved);
  *origin = {moved[0], moved[1], moved[2]};
  return 0;
}

int transform_dim2_text_frame(const Gco_transform transform, Gco_xyz* origin,
                              double orient[3][3], double scale) {
  const double local[3] = {origin->x, origin->y, origin->z};
  double w[3];
  mat3_mul_point(&orient[0][0], local, w);
  transform_point3(transform, w);
  turn_frame(transform, orient);
  if (scale > 0.0)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) orient[i][j] /= scale;
  double moved[3];
  frame_local_offset(orient, w, moved);
  *origin = {moved[0], moved[1], moved[2]};
  return 0;
}

// ---- entities that DIMENSION2 graphics refer to ---------------------------------
namespace {

HEntity_definition* typed_slot(GCO_block_struct* block, int id, int type) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || gco_dispatch_type(slot.header->entity_type) != type || !slot.entity)
    return nullptr;
  return &slot;
}

}  // namespace

int transform_dim_conic(const Gco_transform transform, GCO_block_struct* block, int id) {
  HEntity_definition* slot = typed_slot(block, id, GCO_CONIC);
  if (!slot) return 0;
  transform_curve(transform, slot);
  return 0;
}

int transform_dim_pcurve(const Gco_transform transform, GCO_block_struct* block, int id) {
  HEntity_definition* slot = typed_slot(block, id, GCO_PCURVE);
  if (!slot) return 0;
  PCURVE* curve = static_cast<PCURVE*>(slot->entity);
  free_pcurve_cache(&curve->cache);
  // The poles are offsets from origin: the poles take the move, the origin
  // only the turn, so the curve moves once.
  for (int p = 0; curve->poles && p < curve->npoints; ++p) {
    Gco_xy xy = {curve->poles[p][0], curve->poles[p][1]};
    transform_point_value(transform, &xy);
    curve->poles[p][0] = xy.x;
    curve->poles[p][1] = xy.y;
  }
  const double x = curve->origin[0], y = curve->origin[1];
  curve->origin[0] = x * transform[0][0] + y * transform[1][0];
  curve->origin[1] = x * transform[0][1] + y * transform[1][1];
  return 0;
}

int transform_dim_fsol(const Gco_transform transform, GCO_block_struct* block, int id) {
  HEntity_definition* slot = typed_slot(block, id, GCO_FCETSOL);
  if (!slot) return 0;
  FCETSOL* solid = static_cast<FCETSOL*>(slot->entity);
  for (int i = 0; solid->points && i < solid->npts; ++i) {
    Gco_xy xy = {solid->points[i][0], solid->points[i][1]};
    transform_point_value(transform, &xy);
    solid->points[i][0] = xy.x;
    solid->points[i][1] = xy.y;
  }
  return 0;
}

// ---- TEXT -----------------------------------------------------------------
int transform_text(const Gco_transform transform, Gco_char_block** text) {
  if (!text || !*text) return -1;
  Gco_char_block* t = *text;
  turn_frame(transform, t->orient);
  double shift[3];
  frame_local_offset(t->orient, transform[3], shift);
  t->origin.x += shift[0];
  t->origin.y += shift[1];
  t->origin.z += shift[2];
  return 0;
}

// ---- DIMENSION and DIMENSION2 -------------------------------------------------
namespace {

void move_dimension_text(const Gco_transform transform, double rotation, Gco_char_block* text) {
  if (text) transform_text_origin(transform, rotation, &text->origin, &text->params.base_angle);
}

void transform_dimension_record(const Gco_transform transform, DIMENSION* dim) {
  const double rotation = xy_rotation_angle(transform);
  for (int i = 0; i < DIMENSION_TEXTS_PER_VALUE * dim->nvals; ++i) {
    for (Gco_char_block** list :
         {dim->value_text, dim->upper_tol_text, dim->lower_tol_text, dim->prefix, dim->suffix})
      if (list) move_dimension_text(transform, rotation, list[i]);
  }
  for (int i = 0; dim->text && i < DIMENSION_FURTHER_TEXTS; ++i)
    move_dimension_text(transform, rotation, dim->text[i]);
  normalise_dim_angle(transform, &dim->dim_angle);
  normalise_dim_angle(transform, &dim->proj_angle);
  for (int i = 0; dim->dimline && i < dim->ndimline; ++i)
    if (Gco_dim_line* line = dim->dimline[i]) transform_line_points(transform, &line->start, &line->end);
  for (int i = 0; dim->extline && i < dim->nextline; ++i)
    if (Gco_dim_line* line = dim->extline[i]) transform_line_points(transform, &line->start, &line->end);
  for (int i = 0; dim->dimarc && i < dim->ndimarc; ++i)
    if (Gco_dim_arc* arc = dim->dimarc[i])
      transform_dim_arc(transform, &arc->origin, &arc->start_angle, &arc->end_angle, &arc->radius);
}

// The texts of a DIMENSION2; with `unit_frames` their frames stay
// orthonormal (the DIMENSION2 rule), otherwise they take on the scale.
void transform_dim2_texts(const Gco_transform transform, DIMENSION2* dim, bool unit_frames) {
  const double scale = column0_length(transform);
  const double rotation = xy_rotation_angle(transform);
  const bool text_only = dim->dim_type == 9 && dim->sub_type == 0;
  for (int i = 0; dim->text && i < dim->ntext; ++i) {
    Gco_char_block2* text = dim->text[i];
    if (!text) continue;
    const double old_x = text->origin.x, old_y = text->origin.y;
    if (text_only)
      transform_text_origin(transform, rotation, &text->origin, &text->params.base_angle);
    else if (unit_frames)
      transform_dim2_text_frame(transform, &text->origin, text->orient, scale);
    else
      transform_text_frame(transform, &text->origin, text->orient);
    text->orientation_relative_to = 2;
    for (int s = 0; text->stxt && s < text->nstxt; ++s) {
      Gco_dim2_stxt* stxt = text->stxt[s];
      if (!stxt) continue;
      stxt->params.height *= scale;
      stxt->params.width *= scale;
      if (stxt->origin_in_use == 1) {
        stxt->origin.x += text->origin.x - old_x;
        stxt->origin.y += text->origin.y - old_y;
      }
    }
  }
}

void transform_term_symbols(const Gco_transform transform, DIMENSION2* dim) {
  const double scale = column0_length(transform);
  for (int i = 0; dim->term_symbols && i < dim->nsymbols; ++i) {
    Gco_dim2_term_symbol* symbol = dim->term_symbols[i];
    if (!symbol) continue;
    transform_point_value(transform, &symbol->position);
    transform_dim_angle(transform, &symbol->angle);
    log_debug("Transformed Dim angle = %f\n", symbol->angle);
    symbol->length *= scale;
    symbol->diam *= scale;
  }
}

// The line and arc graphics; conic and pcurve references are only reported
// (referenced entities are moved by the caller that can reach them).
void transform_line_arc_graphics(const Gco_transform transform, Gco_dim_graphics** graphics,
                                 int count) {
  for (int i = 0; graphics && i < count; ++i) {
    Gco_dim_graphics* item = graphics[i];
    if (!item) continue;
    Gco_dim_geometry& g = item->dim_graphics;
    switch (item->sub_type) {
      case 0:
        transform_line_points(transform, &g.dim_line.start, &g.dim_line.end);
        break;
      case 1:
        transform_dim_arc(transform, &g.dim_arc.origin, &g.dim_arc.start_angle,
                          &g.dim_arc.end_angle, &g.dim_arc.radius);
        break;
      case 2:
        if (debug_above(4)) log_debug("DEBUG Warning conic not moved to drawing\n");
        break;
      case 3:
        if (debug_above(4)) log_debug("DEBUG Warning pcurve not moved to drawing\n");
        break;
      default:
        break;
    }
  }
}

// The DIMENSION2 slots whose linked dimensions are being followed: a chain
// of links that comes back to one of them is reported and stops there.
std::vector<int> dimensions_in_progress;

}  // namespace

int transform_dimension(const Gco_transform transform, HEntity_definition* slot) {
  if (!slot || !slot->header || !slot->entity) return 0;
  const int type = gco_dispatch_type(slot->header->entity_type);
  if (type == GCO_DIMENSION) {
    DIMENSION* dim = static_cast<DIMENSION*>(slot->entity);
    transform_dimension_record(transform, dim);
    if (debug_above(20)) print_dimension(dim);
  } else if (type == GCO_DIMENSION2) {
    DIMENSION2* dim = static_cast<DIMENSION2*>(slot->entity);
    transform_dim2_texts(transform, dim, false);
    normalise_dim_angle(transform, &dim->dim_angle);
    normalise_dim_angle(transform, &dim->proj_angle);
    transform_line_arc_graphics(transform, dim->graphics, dim->ngraphics);
    transform_term_symbols(transform, dim);
    if (debug_above(20)) print_dimension2(dim);
  }
  return 0;
}

int transform_dimension2(const Gco_transform transform, GCO_block_struct* block, int id) {
  HEntity_definition* slot = typed_slot(block, id, GCO_DIMENSION2);
  if (!slot) return 0;
  DIMENSION2* dim = static_cast<DIMENSION2*>(slot->entity);
  transform_dim2_texts(transform, dim, true);
  normalise_dim_angle(transform, &dim->dim_angle);
  normalise_dim_angle(transform, &dim->proj_angle);
  for (int i = 0; dim->graphics && i < dim->ngraphics; ++i) {
    Gco_dim_graphics* item = dim->graphics[i];
    if (!item) continue;
    switch (item->sub_type) {
      case 2:
        transform_dim_conic(transform, block, item->dim_graphics.dim_conic);
        break;
      case 3:
        transform_dim_pcurve(transform, block, item->dim_graphics.dim_pcurve);
        break;
      case 4:
        transform_dim_fsol(transform, block, item->dim_graphics.dim_fsol);
        break;
      default:
        transform_line_arc_graphics(transform, &dim->graphics[i], 1);
        break;
    }
  }
  transform_term_symbols(transform, dim);
  if (const ATTRIBUTE_ITEM* link = first_attribute_item(block->gco_data, id, linked_semantic_code, 'i')) {
    if (link->nvalues >= 1 && link->values) {
      const int linked = link->values[0].i;
      log_debug("DIM2 [%d] - has linked semantic data id =%d\n", id, linked);
      dimensions_in_progress.push_back(id);
      if (std::find(dimensions_in_progress.begin(), dimensions_in_progress.end(), linked) !=
          dimensions_in_progress.end())
        log_warning("Warning - DIM2 [%d] - linked semantic data id %d leads back to a dimension "
                    "being transformed - link not followed\n",
                    id, linked);
      else
        transform_dimension2(transform, block, linked);
      dimensions_in_progress.pop_back();
    }
  }
  if (debug_above(20)) print_dimension2(dim);
  return 0;
}

// ---- X_HATCH --------------------------------------------------------------
int transform_xhatch(const Gco_transform transform, HEntity_definition* slot) {
  if (!slot || !slot->entity || !slot->header ||
      gco_dispatch_type(slot->header->entity_type) != GCO_X_HATCH)
    return 0;
  X_HATCH* hatch = static_cast<X_HATCH*>(slot->entity);
  normalise_hatch_angle(transform, &hatch->angle);
  transform_line_arc_graphics(transform, hatch->graphics, hatch->ngraphics);
  for (int i = 0; hatch->lines && i < hatch->nlines; ++i)
    if (Gco_line2d* line = hatch->lines[i]) transform_line_points(transform, &line->start, &line->end);
  if (debug_above(20)) print_xhatch(hatch);
  return 0;
}
