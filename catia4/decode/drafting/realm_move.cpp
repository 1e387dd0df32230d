/*
 * Moves a dimension from the coordinates of its view into those of the drawing. move_dim_to_draw
 * finds the drawing number and the view, reads the view's scale, angle and origin, and passes them
 * as one placement to the mover for the dimension's type. The movers send every point through
 * rotate_view_point. Text and arc angles are handled in radians, while dimension and projection
 * angles are in degrees, each with its own helper. The slot becomes a drawing entity only after
 * the geometry has been moved.
 */
#include "catia4/decode/drafting/realm_move.h"

#include <cmath>

#include "catia4/decode/drafting/background_planes.h"
#include "catia4/file/planes_views.h"
#include "gco/records/dimension.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/text_hatch.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// True at level 4 exactly, so a higher debug level does not print these messages.
bool debug4() { return run_settings.debug_level == 4; }

// The origin goes through a plain array because move_dim_text_origin takes one; it is copied back
// together with the turned base angle. Empty entries are skipped.
void move_text_block(const View_placement& v, const char* label, int j, Gco_char_block* t) {
  if (t == nullptr) return;
  double o[2] = {t->origin.x, t->origin.y};
  move_dim_text_origin(v, label, j, o, t->params.base_angle);
  t->origin.x = o[0];
  t->origin.y = o[1];
}

void move_dimension(const View_placement& v, DIMENSION* d) {
  Gco_char_block** lists[5] = {d->value_text, d->upper_tol_text, d->lower_tol_text, d->prefix, d->suffix};
  const char* labels[5] = {"value", "upper_tol", "lower_tol", "prefix", "suffix"};
  // Each list is walked over four entries per dimension value, so 2 values give the indexes 0 to
  // 7. A list may be missing as a whole, or hold null entries.
  for (int j = 0; j < 4 * d->nvals; ++j)
    for (int k = 0; k < 5; ++k)
      if (lists[k]) move_text_block(v, labels[k], j, lists[k][j]);
  if (d->text)
    for (int j = 0; j < 10; ++j) move_text_block(v, "", j, d->text[j]);
  add_view_angle_deg(v, d->dim_angle);
  add_view_angle_deg(v, d->proj_angle);
  for (int k = 0; k < d->ndimline; ++k)
    if (d->dimline && d->dimline[k]) move_dim_line(v, d->dimline[k]->start, d->dimline[k]->end);
  for (int k = 0; k < d->nextline; ++k)
    if (d->extline && d->extline[k]) move_dim_line(v, d->extline[k]->start, d->extline[k]->end);
  for (int k = 0; k < d->ndimarc; ++k)
    if (d->dimarc && d->dimarc[k])
      move_dim_arc(v, d->dimarc[k]->origin, d->dimarc[k]->radius, d->dimarc[k]->start_angle, d->dimarc[k]->end_angle);
}

void move_dimension2(const View_placement& v, DIMENSION2* d) {
  for (int j = 0; j < d->ntext; ++j) {
    Gco_char_block2* t = d->text ? d->text[j] : nullptr;
    if (t == nullptr) continue;
    double o[2] = {t->origin.x, t->origin.y};
    move_dim_text_origin(v, "Dim2", j, o, t->params.base_angle);
    t->origin.x = o[0];
    t->origin.y = o[1];
    // Set for each moved text, whose angle now includes that of the view.
    t->orientation_relative_to = 2;
    // Sub-text origins relative to their text move with the text.
    for (int k = 0; k < t->nstxt; ++k)
      if (t->stxt && t->stxt[k] && t->stxt[k]->origin_in_use != 0) move_dim_point(v, t->stxt[k]->origin);
  }
  add_view_angle_deg(v, d->dim_angle);
  add_view_angle_deg(v, d->proj_angle);
  for (int k = 0; k < d->ngraphics; ++k) {
    Gco_dim_graphics* g = d->graphics ? d->graphics[k] : nullptr;
    if (g == nullptr) continue;
    // Only lines and arcs are moved. Conics and pcurves keep their view coordinates, which is
    // noted at debug level 4 alone.
    switch (g->sub_type) {
      case 0: move_dim_line(v, g->dim_graphics.dim_line.start, g->dim_graphics.dim_line.end); break;
      case 1:
        move_dim_arc(v, g->dim_graphics.dim_arc.origin, g->dim_graphics.dim_arc.radius, g->dim_graphics.dim_arc.start_angle,
                 g->dim_graphics.dim_arc.end_angle);
        break;
      case 2:
        if (debug4()) log_debug("Debug: Warning conic not moved to drawing\n");
        break;
      case 3:
        if (debug4()) log_debug("Debug: Warning pcurve not moved to drawing\n");
        break;
      default: break;
    }
  }
  for (int k = 0; k < d->nsymbols; ++k)
    if (d->term_symbols && d->term_symbols[k]) move_dim_point(v, d->term_symbols[k]->position);
}

}  // namespace

void move_dim_point(const View_placement& v, Gco_xy& p) {
  double q[2] = {p.x, p.y};
  rotate_view_point(v, q);
  p.x = q[0];
  p.y = q[1];
}

void move_dim_line(const View_placement& v, Gco_xy& start, Gco_xy& end) {
  move_dim_point(v, start);
  move_dim_point(v, end);
}

// The radius is scaled with the view as the origin is, so the arc keeps
// running through its mapped end points.
void move_dim_arc(const View_placement& v, Gco_xy& origin, double& radius, double& start, double& end) {
  move_dim_point(v, origin);
  radius *= v.scale;
  // Both ends turn by the same amount and are not wrapped, so the sweep from start to end is
  // unchanged. The view angle is in degrees, the arc angles in radians.
  start += v.angle * kPi / 180;
  end += v.angle * kPi / 180;
}

// Scales, then turns, then shifts; in another order the shift would be scaled or turned as well.
// With scale 2, angle 90 and a shift of (10,5), the point (1,0) goes to (2,0), then (0,2), then
// (10,7).
void rotate_view_point(const View_placement& v, double p[2]) {
  const double a = v.angle * kPi / 180;
  const double x = v.scale * p[0], y = v.scale * p[1];
  const double rx = std::cos(a) * x - std::sin(a) * y, ry = std::sin(a) * x + std::cos(a) * y;
  if (debug4()) {
    log_debug("\n");
    log_debug("Debug: rotate point %f, %f, %f ", x, y, 0.0);
    log_continue("Debug: now  %f,%f,%f\n", rx, ry, 0.0);
  }
  p[0] = rx + v.tx;
  p[1] = ry + v.ty;
}

// Treats the angle as the direction of a line, where a half turn changes nothing: 170 + 30 = 200
// becomes 20. Values above 179 and up to 180 become 0, so a nearly level line counts as level.
// Each wrap is applied once.
void add_view_angle_deg(const View_placement& v, double& angle) {
  double a = angle + v.angle;
  if (a > 360) a -= 360;
  if (a > 180) a -= 180;
  if (a > 179) a = 0;
  angle = a;
}

void move_dim_text_origin(const View_placement& v, const char* label, int index, double origin[2], double& angle) {
  if (debug4()) log_debug("Debug: %s_text[%d]->origin %f, %f ", label, index, origin[0], origin[1]);
  rotate_view_point(v, origin);
  // The text angle is in radians and the view angle in degrees, hence the conversion.
  double h = angle + v.angle * kPi / 180;
  if (h > 2 * kPi) h -= 2 * kPi;
  // Text that would stand upside down is set upright, and text at 270 degrees is turned to 90. The
  // tolerance of 0.01 radians is a little over half a degree; other angles stay as they are.
  if (std::fabs(h - kPi) < 0.01) h = 0;
  if (std::fabs(h - 3 * kPi / 2) < 0.01) h = kPi / 2;
  angle = h;
  if (debug4()) log_debug("Debug: => %f, %f \n", origin[0], origin[1]);
}

// Only slots before `i` are searched, so the drawing and the view must come before the dimension
// in the block. All checks are done before the first change, so a result of -1 leaves the
// dimension as it was. A dimension already on a drawing plane returns 0 at once.
int move_dim_to_draw(int model, HEntity_definition* slots, int i, int plane) {
  if (is_drawing_plane(slots, i, plane)) return 0;
  if (debug4()) log_debug("Debug: in move_dim_to_draw\n");
  // Stays 0 when no drawing comes before slot `i`.
  int N = 0;
  for (int s = 0; s < i; ++s)
    if (slots[s].header && slots[s].header->entity_type == GCO_DRAWING && slots[s].entity) {
      N = static_cast<const DRAWING*>(slots[s].entity)->number;
      break;
    }
  // A slot without a header or record gets type 0, finds no view and ends in the error below.
  const int type = i >= 1 && slots[i].header && slots[i].entity ? slots[i].header->entity_type : 0;
  int picture = 0;
  if (type == GCO_DIMENSION) picture = static_cast<DIMENSION*>(slots[i].entity)->picture_number;
  else if (type == GCO_DIMENSION2) picture = static_cast<DIMENSION2*>(slots[i].entity)->picture_number;
  int view = -1;
  // The dimension names its view by picture number, which is matched with the view's number and
  // not with its he_id.
  if (type == GCO_DIMENSION || type == GCO_DIMENSION2)
    for (int s = 0; s < i && view < 0; ++s)
      if (slots[s].header && slots[s].header->entity_type == GCO_VIEW && slots[s].entity &&
          static_cast<const VIEW*>(slots[s].entity)->number == picture)
        view = s;
  if (view < 0) {
    log_error("Error: locating dimension view \n");
    return -1;
  }
  Catia4_view data{};
  int error = 0;
  girvie(model, slots[view].he_id, data, error);
  if (error != 0) {
    log_error("Error: extracting view data for dimension \n");
    return -1;
  }
  // The placement lives for this call only: the run's scale setting stays.
  const View_placement v{data.scale, data.angle, data.origin[0], data.origin[1]};
  if (debug4()) log_debug("Debug: tr[] = %f,%f ang = %f\n", v.tx, v.ty, v.angle);
  if (type == GCO_DIMENSION) {
    DIMENSION* d = static_cast<DIMENSION*>(slots[i].entity);
    // The old picture number was needed to find the view, so it is replaced only now, by the
    // drawing's number.
    d->picture_number = N;
    move_dimension(v, d);
  } else {
    DIMENSION2* d = static_cast<DIMENSION2*>(slots[i].entity);
    d->picture_number = N;
    move_dimension2(v, d);
  }
  if (debug4()) log_debug("Debug: dim moved to DRAW\n");
  // The header has to follow the geometry: the coordinates are now those of the drawing, so the
  // realm and its id name the drawing too.
  slots[i].header->realm = 'd';
  slots[i].header->realm_id = N;
  return 0;
}
