/*
 * Decides whether a datum point or string is touched by a distance dimension, and at which end.
 * The datum is found by its id among the slots, and its end points are moved into the coordinates
 * of the dimension's plane where its realm calls for it. There they are compared with the ends of
 * the dimension and extension lines, measured at right angles to the projection angle. A touch is
 * a distance equal to the line's offset within 0.1.
 */
#include "catia4/decode/drafting/datum_check.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "catia4/decode/drafting/annotation_parameters.h"
#include "catia4/decode/drafting/background_planes.h"
#include "gco/records/point_conic_string.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {
// An end of a drawn line in plane coordinates, with the distance at which a datum counts as
// touching it.
struct Location {
  double x, y, offset;
};
}  // namespace

namespace {
// The offset of the element's extension lines from their datums (its
// SPELRB), 0.0 when not answered.
double extension_line_offset(int model, int element) {
  unsigned char answer[16] = {};
  int aux = 0;
  double offset = 0.0;
  if (get_annotation_parameter(model, element, "SPELRB  ", ANN_PARAM_DOUBLE, 1, answer, aux) == 0)
    std::memcpy(&offset, answer, sizeof offset);
  return offset;
}
}  // namespace

int check_datum_dim_catia(int model, int element, int count, const HEntity_definition* slots, int datum, int plane,
                          const DIMENSION2* d) {
  if (debug_at(20)) log_debug("Debug: in check_datum_dim_catia jpar %d\n", datum);
  int found = -1;
  // A slot with the right id but no header is passed over, so the header can be read below without
  // another test.
  for (int s = 0; s < count && found < 0; ++s)
    if (slots[s].he_id == datum && slots[s].header != nullptr) found = s;
  if (found < 0 || d == nullptr) {
    if (debug_at(20)) log_debug("Debug: found = %d\n", found);
    return -1;
  }
  const HEntity_definition& slot = slots[found];
  const int type = slot.header->entity_type;
  if (debug_at(4)) log_debug("Debug: type %d realm %c realm_id %d\n", type, slot.header->realm, slot.header->realm_id);
  double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
  if (type == GCO_POINT && slot.entity) {
    const POINT* p = static_cast<const POINT*>(slot.entity);
    start[0] = p->x, start[1] = p->y, start[2] = p->z;
  } else if (type == GCO_STRING && slot.entity) {
    const STRING* s = static_cast<const STRING*>(slot.entity);
    // Both ends of the string are needed, so an empty first or last section makes the datum
    // unusable.
    if (s->nsections < 1 || s->sections[0].npoints < 1 || s->sections[s->nsections - 1].npoints < 1) return -1;
    const GCO_XYZ& a = s->sections[0].points[0];
    const STRING_SECTION& last = s->sections[s->nsections - 1];
    const GCO_XYZ& b = last.points[last.npoints - 1];
    start[0] = a.x, start[1] = a.y, start[2] = a.z;
    end[0] = b.x, end[1] = b.y, end[2] = b.z;
  } else {
    return -1;
  }
  // The ends of the dimension lines (offset 0.0) and of the extension
  // lines (the element's extension line offset).
  const double extension_offset = extension_line_offset(model, element);
  std::vector<Location> lines;
  for (int g = 0; g < d->ngraphics; ++g) {
    const Gco_dim_graphics* item = d->graphics ? d->graphics[g] : nullptr;
    if (item == nullptr || item->sub_type != 0 || (item->type != 0 && item->type != 1)) continue;
    const double offset = item->type == 1 ? extension_offset : 0.0;
    lines.push_back({item->dim_graphics.dim_line.start.x, item->dim_graphics.dim_line.start.y, offset});
    lines.push_back({item->dim_graphics.dim_line.end.x, item->dim_graphics.dim_line.end.y, offset});
  }
  // Off a drawing plane, only model geometry or geometry of this very view can be compared. On a
  // drawing plane view geometry is refused, and a realm other than m and v keeps the identity, its
  // coordinates being taken as they stand.
  const bool drawing = is_drawing_plane(slots, count, plane) == 1;
  const char realm = slot.header->realm;
  double t[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  if (!drawing) {
    if (realm == 'm' || (realm == 'v' && slot.header->realm_id == plane)) get_bpln_transform(model, plane, t);
    else return -1;
  } else {
    if (realm == 'm') get_bpln_transform(model, plane, t);
    else if (realm == 'v') return -1;
  }
  const double R[9] = {t[0][0], t[0][1], t[0][2], t[1][0], t[1][1], t[1][2], t[2][0], t[2][1], t[2][2]};
  double s0[3] = {start[0] - t[3][0], start[1] - t[3][1], start[2] - t[3][2]};
  double e0[3] = {end[0] - t[3][0], end[1] - t[3][1], end[2] - t[3][2]};
  mat3_mul_point(R, s0, s0);
  mat3_mul_point(R, e0, e0);
  if (lines.size() < 2) return -1;
  const double theta = d->proj_angle * 3.14159265358979323846 / 180;
  const double ux = std::cos(theta), uy = std::sin(theta);
  bool start_valid = false, end_valid = false;
  for (const Location& q : lines) {
    // The cross product with the unit direction (ux, uy) is the distance from the line through q
    // along the projection angle. At 90 degrees, a datum at x = 10 and a line end at x = 13 are 3
    // apart, which is a touch when the offset is 3.
    const double ds = std::fabs((s0[0] - q.x) * uy - (s0[1] - q.y) * ux);
    if (std::fabs(ds - q.offset) < 0.1) start_valid = true;
    if (debug_at(4)) log_debug("Debug: dist %f start_valid %d\n", ds, start_valid ? 1 : 0);
    if (type == GCO_STRING) {
      const double de = std::fabs((e0[0] - q.x) * uy - (e0[1] - q.y) * ux);
      if (std::fabs(de - q.offset) < 0.1) end_valid = true;
      if (debug_at(4)) log_debug("Debug: dist %f end_valid %d\n", de, end_valid ? 1 : 0);
    }
  }
  int result = -1;
  // The flags gather over all lines, so one line may touch the start of a string and another its
  // end.
  if (type == GCO_POINT) result = start_valid ? 0 : -1;
  else result = start_valid && end_valid ? 0 : start_valid ? 1 : end_valid ? 2 : -1;
  if (debug_at(4)) log_debug("Debug: in check_datum_dim_catia dim_point found %d\n", result);
  return result;
}
