// Extents of the entities of one realm of a block, and the per-record
// extents of points, curves and surfaces.
#include "model_ops/extents.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/topology.h"
#include "model_ops/compound_extents.h"
#include "geometry/eval/conic_eval.h"
#include "gco/access/attribute_access.h"

// Computes axis-aligned boxes, held as three minima followed by three maxima, for single records
// and for all entities of a realm. The per-record functions only widen the box they are given, so
// a caller wanting a fresh result must start from an inverted one, minima above maxima.
// gco_entity_extents does this, filters the slots and sends each remaining one to entity_extents,
// which picks the function for its type. A null record leaves the box as it was. Curves are
// bounded by extreme points, samples or poles, depending on their kind.
void add_to_extents(double x, double y, double z, double box[6]) {
  const double p[3] = {x, y, z};
  add_point_to_extents(p, box);
}

// The two tests are independent because the first point put into an inverted box must set both
// sides: with 100000 and -100000, x = 5 makes both 5. An else would leave the maximum behind.
void add_point_to_extents(const double point[3], double box[6]) {
  for (int k = 0; k < 3; ++k) {
    if (point[k] < box[k]) box[k] = point[k];
    if (point[k] > box[k + 3]) box[k + 3] = point[k];
  }
}

// Merging an inverted box that received no point changes nothing, as long as its limits lie
// outside those of the target.
void merge_extents(double box[6], const double other[6]) {
  for (int k = 0; k < 3; ++k) {
    box[k] = std::min(box[k], other[k]);
    box[k + 3] = std::max(box[k + 3], other[k + 3]);
  }
}

void point_extents(const POINT* point, double box[6]) {
  if (point) add_to_extents(point->x, point->y, point->z, box);
}

namespace {

constexpr double pi = 3.141592653589793;

// Places an angle strictly inside (start, end): the angle itself, else the
// first of t - 6 pi + 2 pi m (m = 0 to 6) inside.  False when none is.
bool place_in_range(double t, double start, double end, double* placed) {
  // The bounds are strict because conic_extents has already entered both ends as parameters.
  if (start < t && t < end) {
    *placed = t;
    return true;
  }
  // The candidates run from three turns below t to three above. For t = -pi/2 and the range pi to
  // 2 pi, m = 4 gives 3 pi/2, the first one inside.
  for (int m = 0; m <= 6; ++m) {
    const double candidate = t - 6.0 * pi + 2.0 * pi * m;
    if (start < candidate && candidate < end) {
      *placed = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace

void conic_extents(const CONIC* conic, double box[6]) {
  if (!conic) return;
  // Room for the two ends and at most two extremes for each of the three axes, 2 + 3 * 2 = 8.
  double params[8];
  int n = 0;
  if (conic->type == 'a' || conic->type == 'e') {
    const double start = conic->start_angle, end = conic->end_angle;
    params[n++] = start;
    params[n++] = end;
    const bool ellipse = conic->type == 'e';
    // A zero major half axis would divide by zero, so the ratio falls back to 1, the value used
    // for an arc.
    const double ratio = ellipse && conic->hmajor != 0.0 ? conic->hminor / conic->hmajor : 1.0;
    // An ellipse's axes are turned by theta in its plane; an arc has none.
    const double turn = ellipse ? conic->theta : 0.0;
    const double c = std::cos(turn), s = std::sin(turn);
    for (int k = 0; k < 3; ++k) {
      const double r0 = conic->orient[k][0], r1 = conic->orient[k][1];
      // The parts of coordinate k along the curve's own two axes, after the turn by theta.
      const double w0 = r0 * c + r1 * s, w1 = -r0 * s + r1 * c;
      // Coordinate k varies as hmajor w0 cos t + hminor w1 sin t, which is stationary where tan t
      // = ratio w1 / w0. For an unturned circle in the xy plane, x gives t = 0 and y gives pi/2.
      // For z both parts are 0 and t is 0, which merely adds another point of the curve.
      const double t = std::atan2(ratio * w1, w0);
      double placed;
      if (place_in_range(t, start, end, &placed)) params[n++] = placed;
      // The other extreme lies half a turn away. It is taken upwards when t is below the start,
      // otherwise downwards, and place_in_range then tries whole turns.
      const double opposite = start > t ? t + pi : t - pi;
      if (place_in_range(opposite, start, end, &placed)) params[n++] = placed;
    }
    double points[3 * 8];
    // A failed evaluation leaves the box untouched, the two ends included.
    if (eval_conic(conic, n, params, 0, points) != 0) return;
    for (int i = 0; i < n; ++i) add_point_to_extents(points + 3 * i, box);
  } else if (conic->type == 'h' || conic->type == 'p') {
    double fractions[9], points[3 * 9];
    // These curves are sampled at nine even fractions from 0 to 1 instead of being solved for
    // extremes, so the box is that of the samples. The flag passed to eval_conic is 1 for
    // fractions and 0 for the angles above.
    for (int i = 0; i <= 8; ++i) fractions[i] = 0.125 * i;
    if (eval_conic(conic, 9, fractions, 1, points) != 0) return;
    for (int i = 0; i < 9; ++i) add_point_to_extents(points + 3 * i, box);
  }
}

void string_extents(const STRING* string, double box[6]) {
  if (!string || !string->sections) return;
  for (int s = 0; s < string->nsections; ++s) {
    const STRING_SECTION& section = string->sections[s];
    // A section without points is passed over and the following ones still count.
    if (!section.points) continue;
    for (int i = 0; i < section.npoints; ++i)
      add_to_extents(section.points[i].x, section.points[i].y, section.points[i].z, box);
  }
}

// ---- annotations ----------------------------------------------------------
void text_extents(const Gco_char_block* text, double box[6]) {
  // Only the origin counts; the length and height of the text do not enter the box.
  if (text) add_to_extents(text->origin.x, text->origin.y, text->origin.z, box);
}

namespace {

// Flat items are entered at z = 0, so a box that takes one always spans z = 0 as well.
void add_xy(double x, double y, double box[6]) { add_to_extents(x, y, 0.0, box); }

// 21 points from start to end on the circle about (cx, cy).
void add_arc_points(double cx, double cy, double radius, double start, double end, double box[6]) {
  // Both ends are included. A quarter circle is sampled every 4.5 degrees, and a full circle from
  // 0 every 18, which hits its four axis extremes at j = 0, 5, 10 and 15.
  for (int j = 0; j <= 20; ++j) {
    const double a = start + j * (end - start) / 20.0;
    add_xy(cx + radius * std::cos(a), cy + radius * std::sin(a), box);
  }
}

void add_text_origin(const Gco_char_block* text, double box[6]) {
  if (text) add_xy(text->origin.x, text->origin.y, box);
}

// Two opposite corners of a sub-text's rectangle.
void add_stxt_corners(const Gco_dim2_stxt* stxt, const Gco_dim2_text_params& params,
                      double box[6]) {
  const double O[2] = {stxt->origin.x, stxt->origin.y};
  // A missing string counts as no characters, which leaves a rectangle of zero length that still
  // has its height.
  const int nchars = stxt->string ? stxt->string->nchars : 0;
  const double L = nchars * stxt->params.width, H = stxt->params.height;
  const double a = params.base_angle;
  // B runs along the base line for the whole length and U is perpendicular to it for the height.
  // The angle and justifications come from the parent text, the character size from the sub-text
  // itself.
  const double B[2] = {L * std::cos(a), L * std::sin(a)};
  const double U[2] = {-H * std::sin(a), H * std::cos(a)};
  double p0[2], p1[2], near[2], far[2];
  bool known = true;
  // p0 and p1 are the two ends of the line through the origin: it starts there for 'l', is centred
  // there for 'c' and runs back from there for 'r'.
  switch (params.justification) {
    case 'l':
      p0[0] = O[0], p0[1] = O[1], p1[0] = O[0] + B[0], p1[1] = O[1] + B[1];
      break;
    case 'c':
      p0[0] = O[0] - B[0] / 2, p0[1] = O[1] - B[1] / 2, p1[0] = O[0] + B[0] / 2, p1[1] = O[1] + B[1] / 2;
      break;
    case 'r':
      p0[0] = O[0], p0[1] = O[1], p1[0] = O[0] - B[0], p1[1] = O[1] - B[1];
      break;
    default:
      known = false;
  }
  // near and far shift those ends across the line, so that the origin sits at the bottom, middle
  // or top of the rectangle.
  switch (params.vjustification) {
    case 'b':
      near[0] = near[1] = 0.0, far[0] = U[0], far[1] = U[1];
      break;
    case 'm':
      near[0] = -U[0] / 2, near[1] = -U[1] / 2, far[0] = U[0] / 2, far[1] = U[1] / 2;
      break;
    case 't':
      near[0] = near[1] = 0.0, far[0] = -U[0], far[1] = -U[1];
      break;
    default:
      known = false;
  }
  // With either letter unknown the rectangle cannot be placed, and only the origin counts.
  if (!known) {
    add_xy(O[0], O[1], box);
    add_xy(O[0], O[1], box);
    return;
  }
  // For 'l' and 'b' at angle 0, origin (5, 5), 10 characters of width 2 and height 3, the corners
  // are (5, 5) and (25, 8).
  add_xy(p0[0] + near[0], p0[1] + near[1], box);
  add_xy(p1[0] + far[0], p1[1] + far[1], box);
}

}  // namespace

void graphics_extents(const Gco_dim_graphics* item, double box[6]) {
  // Invisible items must not enlarge the box. Of the visible ones only lines (0) and arcs (1) add
  // points; another sub_type adds nothing.
  if (!item || item->visible != 'y') return;
  const Gco_dim_geometry& g = item->dim_graphics;
  if (item->sub_type == 0) {
    add_xy(g.dim_line.start.x, g.dim_line.start.y, box);
    add_xy(g.dim_line.end.x, g.dim_line.end.y, box);
  } else if (item->sub_type == 1) {
    add_arc_points(g.dim_arc.origin.x, g.dim_arc.origin.y, g.dim_arc.radius, g.dim_arc.start_angle,
                   g.dim_arc.end_angle, box);
  }
}

void dimension_extents(const DIMENSION* dim, double box[6]) {
  if (!dim) return;
  // The text lists run in parallel over nvals, and each may be missing as a whole or have null
  // entries.
  for (int i = 0; i < dim->nvals; ++i) {
    for (Gco_char_block* const* list :
         {dim->value_text, dim->upper_tol_text, dim->lower_tol_text, dim->prefix, dim->suffix})
      if (list) add_text_origin(list[i], box);
    // This list has its own limit, so a larger nvals must not index past DIMENSION_FURTHER_TEXTS.
    if (dim->text && i < DIMENSION_FURTHER_TEXTS) add_text_origin(dim->text[i], box);
  }
  for (Gco_dim_line* const* lines : {dim->dimline, dim->extline}) {
    // The count has to match the list in hand, which is recognised by its pointer. When both lists
    // are null the loop below ends at once through its test of lines.
    const int n = lines == dim->dimline ? dim->ndimline : dim->nextline;
    for (int i = 0; lines && i < n; ++i) {
      const Gco_dim_line* line = lines[i];
      if (!line || line->visible != 'y') continue;
      add_xy(line->start.x, line->start.y, box);
      add_xy(line->end.x, line->end.y, box);
    }
  }
  for (int i = 0; dim->dimarc && i < dim->ndimarc; ++i) {
    const Gco_dim_arc* arc = dim->dimarc[i];
    if (arc && arc->visible == 'y')
      add_arc_points(arc->origin.x, arc->origin.y, arc->radius, arc->start_angle, arc->end_angle, box);
  }
}

void dimension2_extents(const DIMENSION2* dim, double box[6]) {
  if (!dim) return;
  for (int i = 0; dim->text && i < dim->ntext; ++i) {
    const Gco_char_block2* text = dim->text[i];
    if (!text) continue;
    // The origin of the text counts even if none of its sub-texts has a position in use.
    add_xy(text->origin.x, text->origin.y, box);
    // Only sub-texts with origin_in_use equal to 1 have an origin that can be used to place their
    // rectangle.
    for (int s = 0; text->stxt && s < text->nstxt; ++s)
      if (text->stxt[s] && text->stxt[s]->origin_in_use == 1)
        add_stxt_corners(text->stxt[s], text->params, box);
  }
  for (int i = 0; dim->graphics && i < dim->ngraphics; ++i) graphics_extents(dim->graphics[i], box);
  for (int i = 0; dim->term_symbols && i < dim->nsymbols; ++i) {
    const Gco_dim2_term_symbol* symbol = dim->term_symbols[i];
    // A symbol counts by its position alone, not by its size.
    if (symbol && symbol->visible == 'y') add_xy(symbol->position.x, symbol->position.y, box);
  }
}

namespace {

// The corner factors (a, b, c, d) of a sub-text's rectangle by the text's
// justifications; false for a letter without a row.
bool corner_factors(char justification, char vjustification, double f[4]) {
  // -1 marks a letter without a column or row; it must be caught before the table is indexed.
  const int column = justification == 'l' ? 0 : justification == 'c' ? 1 : justification == 'r' ? 2 : -1;
  const int row = vjustification == 'b' ? 0 : vjustification == 'm' ? 1 : vjustification == 't' ? 2 : -1;
  if (column < 0 || row < 0) return false;
  // a and b are the multiples of the base line vector and the height vector that lead from the
  // sub-text's origin to one corner, c and d those to the opposite corner. For 'c' and 'm' they
  // are -0.5, -0.5 and 0.5, 0.5, which centres the rectangle on the origin.
  static constexpr double table[3][3][4] = {
      {{0, 0, 1, 1}, {0, -0.5, 1, 0.5}, {0, 0, 1, -1}},
      {{-0.5, 0, 0.5, 1}, {-0.5, -0.5, 0.5, 0.5}, {-0.5, 0, 0.5, -1}},
      {{0, 0, -1, 1}, {0, -0.5, -1, 0.5}, {0, 0, -1, -1}},
  };
  for (int i = 0; i < 4; ++i) f[i] = table[column][row][i];
  return true;
}

// The matrix multiplies the point as a column, so each row of m gives one coordinate of the
// result.
void add_turned(const double m[3][3], double x, double y, double z, double box[6]) {
  add_to_extents(m[0][0] * x + m[0][1] * y + m[0][2] * z, m[1][0] * x + m[1][1] * y + m[1][2] * z,
                 m[2][0] * x + m[2][1] * y + m[2][2] * z, box);
}

}  // namespace

// Works on the record without testing the slot's type, so the caller must pass a slot holding a
// DIMENSION2. Unlike dimension2_extents it keeps the z of the texts and turns the graphics by the
// first text's orientation.
void compute_pmi_text_box(const HEntity_definition* slot, double box[6]) {
  const DIMENSION2* dim = slot ? static_cast<const DIMENSION2*>(slot->entity) : nullptr;
  if (!dim) return;
  const Gco_char_block2* first = dim->text && dim->ntext > 0 ? dim->text[0] : nullptr;
  // Symbols and graphics give only x and y, so they take their z from the first text, or 0 without
  // one.
  const double oz = first ? first->origin.z : 0.0;
  // For sub_type 99 texts and symbols are left out and only the graphics below count.
  if (dim->sub_type != 99) {
    for (int t = 0; dim->text && t < dim->ntext; ++t) {
      const Gco_char_block2* text = dim->text[t];
      for (int i = 0; text && text->stxt && i < text->nstxt; ++i) {
        const Gco_dim2_stxt* s = text->stxt[i];
        if (!s || s->origin_in_use != 1) continue;
        const double w = (s->string ? s->string->nchars : 0) * s->params.width, h = s->params.height;
        const double angle = text->params.base_angle;
        const double u[2] = {w * std::cos(angle), w * std::sin(angle)}, v[2] = {-h * std::sin(angle), h * std::cos(angle)};
        // The zeros matter: corner_factors leaves them in place for an unknown letter, and both
        // corners then fall on the sub-text's origin.
        double f[4] = {0, 0, 0, 0};
        corner_factors(text->params.justification, text->params.vjustification, f);
        const double ax = s->origin.x, ay = s->origin.y;
        add_to_extents(ax + f[0] * u[0] + f[1] * v[0], ay + f[0] * u[1] + f[1] * v[1], text->origin.z, box);
        add_to_extents(ax + f[2] * u[0] + f[3] * v[0], ay + f[2] * u[1] + f[3] * v[1], text->origin.z, box);
      }
    }
    for (int i = 0; dim->term_symbols && i < dim->nsymbols; ++i) {
      const Gco_dim2_term_symbol* symbol = dim->term_symbols[i];
      if (symbol && symbol->visible == 'y') add_to_extents(symbol->position.x, symbol->position.y, oz, box);
    }
  }
  static constexpr double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Without a first text there is no orientation, and the identity leaves the graphics in the xy
  // plane.
  const double(&m)[3][3] = first ? first->orient : identity;
  for (int i = 0; dim->graphics && i < dim->ngraphics; ++i) {
    const Gco_dim_graphics* g = dim->graphics[i];
    if (!g || g->visible != 'y') continue;
    if (g->sub_type == 0) {
      add_turned(m, g->dim_graphics.dim_line.start.x, g->dim_graphics.dim_line.start.y, oz, box);
      add_turned(m, g->dim_graphics.dim_line.end.x, g->dim_graphics.dim_line.end.y, oz, box);
    } else if (g->sub_type == 1) {
      const Gco_arc2d& arc = g->dim_graphics.dim_arc;
      // The same 21 samples as add_arc_points, but each one is turned before it is entered.
      for (int j = 0; j <= 20; ++j) {
        const double t = arc.start_angle + j * (arc.end_angle - arc.start_angle) / 20;
        add_turned(m, arc.origin.x + arc.radius * std::cos(t), arc.origin.y + arc.radius * std::sin(t), oz, box);
      }
    }
  }
}

void xhatch_extents(const X_HATCH* hatch, double box[6]) {
  if (!hatch) return;
  for (int i = 0; hatch->graphics && i < hatch->ngraphics; ++i) graphics_extents(hatch->graphics[i], box);
  // Hatch lines count without a visibility test, unlike the graphics items above.
  for (int i = 0; hatch->lines && i < hatch->nlines; ++i) {
    const Gco_line2d* line = hatch->lines[i];
    if (!line) continue;
    add_xy(line->start.x, line->start.y, box);
    add_xy(line->end.x, line->end.y, box);
  }
}

namespace {
// Poles are offsets, so the origin is added first: origin (10, 0, 0) and pole (1, 2, 3) enter (11,
// 2, 3). The box is that of the poles, not of points evaluated on the curve or surface.
void add_poles(const GCO_POLE* poles, int count, const double origin[3], double box[6]) {
  if (!poles) return;
  for (int i = 0; i < count; ++i)
    add_to_extents(origin[0] + poles[i][0], origin[1] + poles[i][1], origin[2] + poles[i][2], box);
}
}  // namespace

void pcurve_extents(const PCURVE* curve, double box[6]) {
  if (curve) add_poles(curve->poles, curve->npoints, curve->origin, box);
}

void psurface_extents(const PSURFACE* surface, double box[6]) {
  if (!surface || !surface->rows) return;
  for (int r = 0; r < surface->nrows; ++r)
    add_poles(surface->rows[r], surface->ncols, surface->origin, box);
}

// A plane has no bounds of its own, so only its org point is entered.
void plane_extents(const PLANE* plane, double box[6]) {
  if (plane) add_point_to_extents(plane->org, box);
}

void fsol_extents(const FCETSOL* solid, double box[6], int cgr_flag) {
  if (!solid || !solid->points) return;
  // With the flag 1 the second half of the array holds normals. Entering them as points would
  // stretch the box towards the coordinate origin.
  const int n = cgr_flag == 1 ? solid->npts / 2 : solid->npts;
  for (int i = 0; i < n; ++i) add_point_to_extents(solid->points[i], box);
}

void fsol_extents(const FCETSOL2* solid, double box[6]) {
  if (!solid || !solid->points) return;
  for (int i = 0; i < solid->npts; ++i) add_point_to_extents(solid->points[i], box);
}

void curve_extents(GCO_block_struct* block, int id, double box[6]) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header) return;
  // Only these three curve types are handled. Another type, such as a composite curve named as a
  // member of another, leaves the box alone, so no recursion can arise here.
  switch (gco_dispatch_type(slot.header->entity_type)) {
    case GCO_CONIC:
      conic_extents(static_cast<const CONIC*>(slot.entity), box);
      break;
    case GCO_STRING:
      string_extents(static_cast<const STRING*>(slot.entity), box);
      break;
    case GCO_PCURVE:
      pcurve_extents(static_cast<const PCURVE*>(slot.entity), box);
      break;
    default:
      break;
  }
}

void comp_crv_extents(GCO_block_struct* block, int id, double box[6]) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return;
  // The type is not tested here; entity_extents calls this only for a COMP_CRV.
  const COMP_CRV* curve = static_cast<const COMP_CRV*>(block->gco_data[id].entity);
  if (!curve || !curve->curve_ids) return;
  for (int i = 0; i < curve->ncurves; ++i) {
    // Each member starts from its own inverted box. A member that is missing or no curve leaves it
    // so, and the merge then has no effect on a box within these limits.
    double member[6] = {1e7, 1e7, 1e7, -1e7, -1e7, -1e7};
    curve_extents(block, curve->curve_ids[i], member);
    merge_extents(box, member);
  }
}

void entity_extents(GCO_block_struct* block, int id, int skip_infinite, double box[6]) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header) return;
  const void* record = slot.entity;
  switch (gco_dispatch_type(slot.header->entity_type)) {
    case GCO_POINT:
      point_extents(static_cast<const POINT*>(record), box);
      break;
    case GCO_CONIC:
    case GCO_STRING:
    case GCO_PCURVE:
      curve_extents(block, id, box);
      break;
    case GCO_PSURFACE:
      psurface_extents(static_cast<const PSURFACE*>(record), box);
      break;
    case GCO_TEXT:
      text_extents(static_cast<const Gco_char_block*>(record), box);
      break;
    case GCO_DIMENSION:
      dimension_extents(static_cast<const DIMENSION*>(record), box);
      break;
    case GCO_DIMENSION2:
      dimension2_extents(static_cast<const DIMENSION2*>(record), box);
      break;
    case GCO_X_HATCH:
      xhatch_extents(static_cast<const X_HATCH*>(record), box);
      break;
    case GCO_FACE:
      face_extents(block, id, box);
      break;
    case GCO_BREPSOL:
    case GCO_OPENSOL:
      brep_extents(block, id, box);
      break;
    case GCO_FCETSOL:
      // The flag is read from the slot, not the record, and decides whether all points or only the
      // first half are used.
      fsol_extents(static_cast<const FCETSOL*>(record), box, has_cgr_flag(&slot));
      break;
    case GCO_FCETSOL2:
      fsol_extents(static_cast<const FCETSOL2*>(record), box);
      break;
    case GCO_DITTO:
      ditto_extents(block, id, box);
      break;
    case GCO_CST:
      cst_extents(static_cast<const CST*>(record), box);
      break;
    case GCO_COMP_CRV:
      comp_crv_extents(block, id, box);
      break;
    case GCO_GROUP:
      // Groups are the only type that receives skip_infinite; for the others the caller's own test
      // decides.
      group_extents(block, id, skip_infinite, box);
      break;
    default:
      break;
  }
}

void gco_entity_extents(GCO_block_struct* block, int first, int end, char realm, int realm_id,
                        int skip_infinite, double box[6]) {
  // Starts inverted so that the first point sets both sides, and so that an empty result can be
  // recognised at the end.
  for (int k = 0; k < 3; ++k) {
    box[k] = 100000.0;
    box[k + 3] = -100000.0;
  }
  if (block && block->gco_data) {
    // The range is cut to the slots that exist: with 10 entities, -2 to 50 becomes 0 to 9.
    const int stop = std::min(end, block->num_ents);
    for (int id = std::max(first, 0); id < stop; ++id) {
      HEntity_definition* slots = block->gco_data;
      const ENTITY_HEADER* header = slots[id].header;
      // Removed slots have a negative he_id. Slots with usage 'g' are group members and are passed
      // over, while their GROUP goes through group_extents.
      if (slots[id].he_id < 0 || !header || header->usage == 'g') continue;
      if (header->realm != realm) continue;
      if (skip_infinite && first_attribute_item(slots, id, INFINITE_ATTRIBUTE_CODE, 'i')) continue;
      // For realm 'm' the realm_id argument is ignored; any other realm must match in both letter
      // and number.
      if (realm != 'm' && header->realm_id != realm_id) continue;
      entity_extents(block, id, skip_infinite, box);
    }
  }
  // Testing x is enough because every point entered sets all three axes together. If nothing was
  // found, the caller gets the cube from -1 to 1 instead of an inverted box.
  if (box[0] > box[3]) {
    for (int k = 0; k < 3; ++k) {
      box[k] = -1.0;
      box[k + 3] = 1.0;
    }
  }
}

void gco_block_extents(GCO_block_struct* block, int count, char realm, int realm_id,
                       double box[6]) {
  // The 0 keeps entities carrying the infinite attribute in the result.
  gco_entity_extents(block, 0, count, realm, realm_id, 0, box);
}
