// Rotation of dimensions and the extents attributes of the PMI preparation.
#include "pmi/prep/dim2_rotation.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "runtime/core/progress.h"

namespace {

// Turns a dimension's texts, graphics and terminator symbols about the z axis and keeps its
// extents as attribute rows on its slot. rotate_dim2 checks the requested angle against the first
// text, turns the texts itself and hands the rest to the graphics and symbol steps, each of which
// builds its own matrix from the same angle. The extents writers find or create the slot's record,
// then refill, extend or append a row; get_extent_boxes reads the frame boxes back. Arc and
// rotation angles are in radians, symbol angles in degrees.
constexpr double PI = 3.141592653589793;
constexpr int FRAME_EXTENTS_CODE = 30409;
constexpr int DIM_EXTENTS_ROT_CODE = 444446;

double to_degrees(double radians) { return radians * 180.0 / PI; }
double to_radians(double degrees) { return degrees * PI / 180.0; }

void rotate_xy(const double m[9], double& x, double& y) {
  double p[3] = {x, y, 0.0};
  rotate_point(p, m);
  x = p[0];
  y = p[1];
}

// The slot's attributes record, made empty when it has none; null when it
// cannot be made.
ATTRIBUTES* slot_attributes(HEntity_definition* slots, int gco_id) {
  if (!slots || gco_id < 0) return nullptr;
  // The reference binds to the slot's own pointer, so a record created here stays attached to the
  // slot after the return.
  ATTRIBUTES*& record = slots[gco_id].attributes;
  if (!record) record = create_attributes(0);
  return record;
}

// reals_only decides what happens to a row with the right code but another value type: it is
// skipped when true, and returned when false so that the caller can refuse it. The first match
// wins, and a null record counts as empty.
ATTRIBUTE_ITEM* find_row(ATTRIBUTES* record, int code, bool reals_only) {
  for (int i = 0; record && record->items && i < record->count; ++i) {
    ATTRIBUTE_ITEM& item = record->items[i];
    if (item.code == code && (!reals_only || item.value_type == 'd')) return &item;
  }
  return nullptr;
}

// Appends a class 'k' row of `n` reals: true when it was added.
bool append_real_row(ATTRIBUTES** record, int code, const char* name, const double* values,
                     int n) {
  // n may be at most 9, the size of cells, and *record must not be null, since its count is read
  // before the append.
  GCO_VALUE cells[9];
  for (int i = 0; i < n; ++i) cells[i].d = values[i];
  ATTRIBUTE_ITEM item{};
  item.class_ = 'k';
  item.code = code;
  std::strncpy(item.name, name, sizeof item.name - 1);
  item.value_type = 'd';
  item.nvalues = static_cast<int16_t>(n);
  item.values = cells;
  const int before = (*record)->count;
  modify_attributes(record, 'e', &item);
  // Success is judged by the count having grown by exactly one. *record is read again because the
  // call is given the pointer's address and may replace it.
  return *record && (*record)->count == before + 1;
}

// Gives the row room for n values (the first ones kept): false when memory
// runs out.
bool resize_values(ATTRIBUTE_ITEM& item, int n) {
  // nvalues is left as it was, so the caller sets it after filling the new cells. On failure the
  // row keeps its old pointer and count.
  if (item.nvalues == n && item.values) return true;
  void* grown = gco_realloc(item.values, sizeof(GCO_VALUE) * static_cast<std::size_t>(n));
  if (!grown) return false;
  item.values = static_cast<GCO_VALUE*>(grown);
  return true;
}

}  // namespace

double rotation_matrix_z(double angle, double m[9]) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // 0.0 - s: no negative zero in the matrix of angle 0.
  const double values[9] = {c, s, 0.0, 0.0 - s, c, 0.0, 0.0, 0.0, 1.0};
  std::memcpy(m, values, sizeof values);
  return c;
}

int apply_rotation(const double m[9], Gco_xy* p) {
  if (!p) return -1;
  rotate_xy(m, p->x, p->y);
  return 0;
}

double rotate_direction_angle(const double m[9], double degrees) {
  double direction[3] = {std::cos(to_radians(degrees)), std::sin(to_radians(degrees)), 0.0};
  double origin[3] = {0.0, 0.0, 0.0};
  rotate_point(direction, m);
  // The turned origin is subtracted below, so that only a direction remains whatever the matrix
  // step does to the zero point.
  rotate_point(origin, m);
  double d[3] = {direction[0] - origin[0], direction[1] - origin[1], direction[2] - origin[2]};
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (length > 0.0)
    for (double& v : d) v /= length;
  // Rounding can push the cosine slightly past 1 or -1, where acos gives NaN, hence the clamp.
  const double between = to_degrees(std::acos(std::fmax(-1.0, std::fmin(1.0, d[0]))));
  // acos covers only 0 to 180, so the sign of y picks the half. For 30 degrees turned by 180, d is
  // (-0.866, -0.5), acos gives 150 and the result is 360 - 150 = 210.
  double result = d[1] >= 0.0 ? between : 360.0 - between;
  if (result >= 360.0) result -= 360.0;
  return result;
}

int rotate_dim2(DIMENSION2* dim, double angle) {
  if (!dim || dim->ntext < 1 || !dim->text || !dim->text[0]) return 0;
  const double base = dim->text[0]->params.base_angle;
  // Only magnitudes are compared, so a base angle of -0.5 accepts a rotation by 0.5. Nothing has
  // been changed yet when this returns 0.
  if (std::fabs(std::fabs(base) - std::fabs(angle)) > 0.001) {
    log_error("INFO : dim2->base_angle (%f) differs in magnitude from rotate_angle supplied (%f)\n",
              base, angle);
    return 0;
  }
  double m[9];
  rotation_matrix_z(angle, m);
  for (int t = 0; t < dim->ntext; ++t) {
    Gco_char_block2* text = dim->text[t];
    if (!text) continue;
    for (int j = 0; text->stxt && j < text->nstxt; ++j) {
      Gco_dim2_stxt* s = text->stxt[j];
      if (!s || s->origin_in_use != 1) continue;
      if (std::fabs(s->origin.x) > 0.001 || std::fabs(s->origin.y) > 0.001)
        apply_rotation(m, &s->origin);
    }
    rotate_xy(m, text->origin.x, text->origin.y);
    // The angle now lies in the coordinates. A second call with the same angle, say 0.5, finds 0
    // in the first text and is refused, so the dimension is not turned twice.
    text->params.base_angle = 0.0;
  }
  rotate_dim2_graphics(dim, 0, angle);
  rotate_dim2_symbols(dim, 0, angle);
  return 1;
}

int rotate_dim2_graphics(DIMENSION2* dim, int first, double angle) {
  double m[9];
  rotation_matrix_z(angle, m);
  for (int i = first < 0 ? 0 : first; dim && dim->graphics && i < dim->ngraphics; ++i) {
    Gco_dim_graphics* g = dim->graphics[i];
    if (!g) continue;
    if (g->sub_type == 0) {
      apply_rotation(m, &g->dim_graphics.dim_line.start);
      apply_rotation(m, &g->dim_graphics.dim_line.end);
    } else if (g->sub_type == 1) {
      Gco_arc2d& a = g->dim_graphics.dim_arc;
      apply_rotation(m, &a.origin);
      const double sweep = a.end_angle - a.start_angle;
      a.start_angle = to_radians(rotate_direction_angle(m, to_degrees(a.start_angle)));
      // The end follows from the start, not from a reduction of its own: 300 to 390 degrees turned
      // by 90 becomes 30 to 120. The end may therefore exceed a full turn.
      a.end_angle = a.start_angle + sweep;
    } else {
      log_error("INFO : Unsupported dim2 graphics sub_type (%d) for rotation\n", g->sub_type);
    }
  }
  return 0;
}

int rotate_dim2_symbols(DIMENSION2* dim, int first, double angle) {
  double m[9];
  rotation_matrix_z(angle, m);
  for (int i = first < 0 ? 0 : first; dim && dim->term_symbols && i < dim->nsymbols; ++i) {
    Gco_dim2_term_symbol* s = dim->term_symbols[i];
    if (!s) continue;
    apply_rotation(m, &s->position);
    s->angle = rotate_direction_angle(m, s->angle);
  }
  return 0;
}

int rotate_dim_extents(HEntity_definition* slots, int gco_id, double angle, double values[9]) {
  double m[9];
  rotation_matrix_z(angle, m);
  log_debug("INFO : Rot matrix for angle %f\n", angle);
  for (int r = 0; r < 3; ++r) log_debug("     : %f %f %f\n", m[r], m[r + 3], m[r + 6]);
  // The corners are turned in the caller's array, so calling again with the same array turns them
  // further.
  for (int k = 0; k < 4; ++k) rotate_xy(m, values[2 * k], values[2 * k + 1]);
  values[8] = angle;
  return put_dim_extent_rot_attr(slots, gco_id, values);
}

int put_dim_extent_rot_attr(HEntity_definition* slots, int gco_id, const double values[9]) {
  ATTRIBUTES* record = slot_attributes(slots, gco_id);
  bool done = false;
  if (record) {
    if (ATTRIBUTE_ITEM* row = find_row(record, DIM_EXTENTS_ROT_CODE, true)) {
      // A row that already holds nine values is overwritten without a reallocation.
      if (resize_values(*row, 9)) {
        for (int i = 0; i < 9; ++i) row->values[i].d = values[i];
        row->nvalues = 9;
        done = true;
      }
    } else {
      done = append_real_row(&slots[gco_id].attributes, DIM_EXTENTS_ROT_CODE,
                             "VX_ATTR_DIM_EXTENTS_ROT", values, 9);
    }
  }
  if (done) return 0;
  log_error(own_text, "Error: in malloc/realloc for VX_ATTR_DIM_EXTENTS_ROT attr\n");
  return -1;
}

int put_frame_extent_attr(HEntity_definition* slots, int gco_id, const Gco_xyz* min,
                          const Gco_xyz* max) {
  const double box[6] = {min->x, min->y, min->z, max->x, max->y, max->z};
  ATTRIBUTES* record = slot_attributes(slots, gco_id);
  bool done = false;
  if (record) {
    // A row of this code with a type other than 'd' is found too and leads to -1, so no second row
    // is appended beside it.
    if (ATTRIBUTE_ITEM* row = find_row(record, FRAME_EXTENTS_CODE, false)) {
      const int n = row->nvalues > 0 ? row->nvalues : 0;
      // nvalues is a 16-bit count, so a row ends at 32766 values, which is 5461 boxes; the next
      // box is refused before the count could overflow.
      if (row->value_type == 'd' && n + 6 <= INT16_MAX && resize_values(*row, n + 6)) {
        for (int i = 0; i < 6; ++i) row->values[n + i].d = box[i];
        row->nvalues = static_cast<int16_t>(n + 6);
        done = true;
      }
    } else {
      done = append_real_row(&slots[gco_id].attributes, FRAME_EXTENTS_CODE,
                             "VX_ATTR_FRAME_EXTENTS", box, 6);
    }
  }
  if (done) return 0;
  log_error(own_text, "Error: in malloc/realloc for VX_ATTR_FRAME_EXTENTS attr\n");
  return -1;
}

int get_extent_boxes(HEntity_definition* slots, int gco_id, int* nboxes, double** values) {
  *nboxes = 0;
  *values = nullptr;
  if (!slots || gco_id < 0) return 0;
  // Reading does not create a record for a slot that has none, unlike the writers.
  const ATTRIBUTE_ITEM* row = find_row(slots[gco_id].attributes, FRAME_EXTENTS_CODE, true);
  if (!row || !row->values || row->nvalues < 1) return 0;
  // Every value is copied, but only whole groups are counted: 14 values give a copy of 14 and two
  // boxes.
  double* copy = static_cast<double*>(gco_malloc(sizeof(double) * row->nvalues));
  if (!copy) return 0;
  for (int i = 0; i < row->nvalues; ++i) copy[i] = row->values[i].d;
  *values = copy;
  *nboxes = row->nvalues / 6;
  return 1;
}
