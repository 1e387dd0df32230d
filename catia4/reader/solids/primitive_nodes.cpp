/*
 * Finds the kind-14 record of a history node in DATA_BLOCK and turns it into a placed cuboid,
 * sphere, cylinder, cone, torus or split plane at slots[count]. Each reader checks the record's
 * length, takes doubles from fixed word positions, places the geometry by the transforms it is
 * given and then builds the entity. The solids leave through append as PRIMSOL entities, the round
 * ones by way of append_prot, while the split plane becomes a bare PLANE. count advances only on
 * success, and no state is kept between calls.
 */
#include "catia4/reader/solids/primitive_nodes.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "catia4/file/block_store.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "catia4/file/references.h"
#include "gco/model/entity_header.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "runtime/core/progress.h"

namespace {

// Word w counts from 0 and is stored highest byte first: 00 00 01 02 gives 258. *v is written only
// on success.
bool data_word(int w, uint32_t* v) {
  unsigned char b[4];
  if (w < 0 || read_block(DATA_BLOCK, 4 * w, 4, b) != 0) return false;
  *v = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  return true;
}

// Sixteen significant digits keep short decimals short: 0.1 prints as 0.1, where seventeen would
// give 0.10000000000000001.
std::string text_of(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.16g", v);
  return buf;
}

// Appends the PRIMSOL of the given type holding `record`.
void append(int model, int solid, int node, int type, void* record, HEntity_definition* slots, int& count,
            int& error) {
  int layer = 0, status = 0;
  cirlay(model, node, layer, status);
  PRIMSOL* psol = create_psol(2600, type);
  ENTITY_HEADER* header = create_entity_header(600, GCO_PRIMSOL, layer, 'm', 'y', 'y', 'n');
  // A missing piece ends in 1998 with slots and count untouched. The record is not freed here,
  // since its type is hidden behind the void pointer; the caller frees it when error is not 0.
  if (psol == nullptr || header == nullptr || record == nullptr) {
    free_psol(&psol);
    free_entity_header(&header);
    error = 1998;
    return;
  }
  psol->primitive = record;
  // The caller must provide room at slots[count]; the array is not grown here.
  HEntity_definition& slot = slots[count];
  slot.header = header;
  slot.entity = psol;
  slot.he_id = solid;
  ++count;
  error = 0;
}

// The node record with at least `words` words, or the reader's message.
bool node_of(int node, int solid, int words, const char* what, std::vector<unsigned char>& rec, int& error) {
  error = read_node_record(node, rec);
  // This check lets the readers ignore node_real's result: with 26 words present, a double at word
  // 24 is the last that fits.
  if (error == 0 && static_cast<int>(rec.size()) < 4 * words) error = 1992;
  if (error != 0) {
    log_error("Error: reading %s data - solid %d\n", what, solid);
    return false;
  }
  return true;
}

// The doubles lie two words apart, so k = 14 covers words 14 to 19. An entry outside the record
// would stay unset, hence the length check beforehand.
void triple(const std::vector<unsigned char>& rec, int k, double out[3]) {
  for (int i = 0; i < 3; ++i) node_real(rec, k + 2 * i, &out[i]);
}

double distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Shared by the sphere, cylinder, cone and torus. Without has_height the record gets 0.0 as value
// and as text, whatever height holds.
void append_prot(int model, int solid, int node, int type, const double origin[3], const double end[3], double r1,
                 double r2, double height, bool has_height, HEntity_definition* slots, int& count, int& error) {
  FEATURE_INFO* info = create_feature_info(0);
  const std::string t1 = text_of(r1), t2 = text_of(r2), t3 = has_height ? text_of(height) : "0.0";
  PROT* prot = create_prot(2600, info, origin, end, r1, t1.c_str(), r2, t2.c_str(), has_height ? height : 0.0,
                           t3.c_str());
  free_feature_info(&info);
  append(model, solid, node, type, prot, slots, count, error);
  // A record that was not attached is held by nothing else.
  if (error != 0) free_prot(&prot);
}

}  // namespace

// Walks segment by segment, and inside a segment sub-record by sub-record, until one of kind 14
// turns up. record is empty after every error return, so old bytes cannot pass for new data.
int read_node_record(int node, std::vector<unsigned char>& record, int* entry_out) {
  record.clear();
  const int bound = get_element_count_bound();
  if (node < 1) return 1992;
  // Node pointers count pairs of words from 1, data_word counts words from 0: node 5 starts at
  // word 8, which is byte 32. The owner pointer found there is converted the same way.
  int w = 2 * node - 2;
  uint32_t owner = 0;
  if (!data_word(w, &owner) || owner < 1) return 1992;
  int entry = 2 * static_cast<int>(owner) - 2;
  // The bound ends a continuation chain that loops back on itself; such a walk returns 1991.
  for (int segment = 0; segment < bound - 1; ++segment) {
    uint32_t v = 0;
    if (!data_word(w + 2, &v)) return 1992;
    const int subs = static_cast<int>(v & 0xffff);
    if (subs < 1) return 1992;
    // Four header words precede the sub-records; the low half of the third gives their number.
    int b = w + 4;
    for (int i = 0; i < subs; ++i) {
      uint32_t k = 0, l = 0;
      if (!data_word(b, &k) || !data_word(b + 1, &l)) return 1992;
      const int kind = static_cast<int>(k & 0xffff), length = static_cast<int>(l & 0xffff);
      // A zero length would leave b standing on the same sub-record, so it counts as broken.
      if (length < 1) return 1992;
      if (kind == 14) {
        // Lengths count units of 8 bytes: 13 gives 104 bytes, or 26 words, which is also how far b
        // moves past a sub-record of another kind.
        record.resize(static_cast<size_t>(8 * length));
        if (read_block(DATA_BLOCK, 4 * b, 8 * length, record.data()) != 0) {
          record.clear();
          return 1992;
        }
        if (entry_out != nullptr) *entry_out = entry;
        return 0;
      }
      b += 2 * length;
    }
    const int next = get_element_word(entry, 11);
    if (next < 0) return 1992;
    // A continuation has a type below -1. The value -9999 would pass that test, so it is excluded
    // separately.
    const int type = get_element_type(next);
    if (type == -9999 || type >= -1) return 1992;
    const int data = get_element_word(next, 5);
    if (data < 0) return 1999;
    // entry moves together with w, so entry_out names the entry whose segment held the record.
    // data serves as a word position as it stands, without the conversion made for node.
    entry = next;
    w = data;
  }
  return 1991;
}

// The double takes words k and k + 1. On false *value keeps its previous content.
bool node_real(const std::vector<unsigned char>& record, int k, double* value) {
  if (k < 0 || 4L * k + 8 > static_cast<long>(record.size())) return false;
  *value = read_model_double(record.data() + 4 * k);
  return true;
}

void place_point(const double t[12], const double in[3], double out[3]) {
  // Building the result in r first allows in and out to be the same array, as the primitive
  // readers pass them.
  double r[3];
  for (int j = 0; j < 3; ++j) r[j] = t[j] * in[0] + t[j + 3] * in[1] + t[j + 6] * in[2] + t[9 + j];
  for (int j = 0; j < 3; ++j) out[j] = r[j];
}

void place_vector(const double t[12], const double in[3], double out[3]) {
  double r[3];
  for (int j = 0; j < 3; ++j) r[j] = t[j] * in[0] + t[j + 3] * in[1] + t[j + 6] * in[2];
  for (int j = 0; j < 3; ++j) out[j] = r[j];
}

void read_cuboid_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                           int& count, int& error) {
  std::vector<unsigned char> rec;
  if (!node_of(node, solid, 34, "cuboid", rec, error)) return;
  double centre[3], e[3][3], lengths[3], dirs[3][3], further = 0;
  triple(rec, 8, centre);
  for (int i = 0; i < 3; ++i) triple(rec, 14 + 6 * i, e[i]);
  node_real(rec, 32, &further);
  for (int i = 0; i < 3; ++i) {
    // The negated comparison below also catches NaN, which fails every ordered comparison.
    lengths[i] = std::sqrt(e[i][0] * e[i][0] + e[i][1] * e[i][1] + e[i][2] * e[i][2]);
    // A zero edge has no direction: the box is not defined.
    if (!(lengths[i] > 0) || !std::isfinite(lengths[i])) {
      log_error("Error: reading cuboid data - solid %d\n", solid);
      error = 1992;
      return;
    }
    for (int d = 0; d < 3; ++d) dirs[i][d] = e[i][d] / lengths[i];
  }
  double corner[3];
  // The record holds the centre but the box is built from a corner: centre (10,10,10) with edges
  // of 4, 6 and 8 along x, y and z gives (8,7,6).
  for (int d = 0; d < 3; ++d) corner[d] = centre[d] - 0.5 * (e[0][d] + e[1][d] + e[2][d]);
  place_point(trasfc, corner, corner);
  for (int i = 0; i < 3; ++i) place_vector(trasfc, dirs[i], dirs[i]);
  const std::string texts[3] = {text_of(lengths[0]), text_of(lengths[1]), text_of(lengths[2])};
  const char* exprs[3] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str()};
  const std::string further_text = text_of(further);
  FEATURE_INFO* info = create_feature_info(0);
  PPIPD* box = create_ppipd(2600, info, corner, dirs[0], dirs[1], dirs[2], lengths, exprs, further,
                            further_text.c_str());
  free_feature_info(&info);
  append(model, solid, node, 2, box, slots, count, error);
  if (error != 0) free_ppipd(&box);
}

void read_sphere_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                           int& count, int& error) {
  std::vector<unsigned char> rec;
  if (!node_of(node, solid, 20, "sphere", rec, error)) return;
  double b = 0, a = 0, c[3];
  node_real(rec, 10, &b);
  node_real(rec, 12, &a);
  triple(rec, 14, c);
  place_point(trasfc, c, c);
  // The centre goes in as both origin and end, since a sphere has no axis.
  append_prot(model, solid, node, 1, c, c, a, b, 0, false, slots, count, error);
}

void read_cylinder_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                             int& count, int& error) {
  std::vector<unsigned char> rec;
  if (!node_of(node, solid, 26, "cylinder", rec, error)) return;
  double b = 0, a = 0, p1[3], p2[3];
  node_real(rec, 10, &b);
  node_real(rec, 12, &a);
  triple(rec, 14, p1);
  triple(rec, 20, p2);
  place_point(trasfc, p1, p1);
  place_point(trasfc, p2, p2);
  // Measured between the placed ends, so the height agrees with the origin and end stored beside
  // it.
  append_prot(model, solid, node, 3, p1, p2, a, b, distance(p1, p2), true, slots, count, error);
}

void read_cone_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                         int& count, int& error) {
  std::vector<unsigned char> rec;
  if (!node_of(node, solid, 24, "cone", rec, error)) return;
  double rb = 0, ra = 0, pb[3], pa[3];
  node_real(rec, 8, &rb);
  node_real(rec, 10, &ra);
  triple(rec, 12, pb);
  triple(rec, 18, pa);
  // An end with almost no radius must not be the origin, so the ends change places, radius and
  // point together: ra = 0, rb = 5 starts at pb with radius 5 and ends at pa with 0.
  if (ra < 0.001) {
    std::swap(ra, rb);
    for (int d = 0; d < 3; ++d) std::swap(pa[d], pb[d]);
  }
  place_point(trasfc, pa, pa);
  place_point(trasfc, pb, pb);
  append_prot(model, solid, node, 4, pa, pb, ra, rb, distance(pa, pb), true, slots, count, error);
}

void read_torus_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                          int& count, int& error) {
  std::vector<unsigned char> rec;
  if (!node_of(node, solid, 24, "torus", rec, error)) return;
  double r1 = 0, r2 = 0, c[3], a[3], end[3];
  node_real(rec, 8, &r1);
  node_real(rec, 10, &r2);
  triple(rec, 12, c);
  triple(rec, 18, a);
  // The axis vector becomes a second point before placing, so both go through place_point: centre
  // (0,0,10) and axis (0,0,1) give the end (0,0,11).
  for (int d = 0; d < 3; ++d) end[d] = c[d] + a[d];
  place_point(trasfc, c, c);
  place_point(trasfc, end, end);
  append_prot(model, solid, node, 5, c, end, r1, r2, 0, false, slots, count, error);
}

namespace {
void cross(const double a[3], const double b[3], double out[3]) {
  const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  for (int i = 0; i < 3; ++i) out[i] = r[i];
}
double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// The limit applies to the squared length, so a vector shorter than 0.00001 is refused, as is NaN;
// v is then unchanged.
bool unit(double v[3]) {
  const double l2 = dot3(v, v);
  if (!(l2 >= 1e-10) || !std::isfinite(l2)) return false;
  const double l = std::sqrt(l2);
  for (int i = 0; i < 3; ++i) v[i] /= l;
  return true;
}
}  // namespace

// values is a 3x3 table by rows whose columns are origin, u and v. frame receives origin, u, w and
// n, three values each. With u = (2,0,0) and v = (1,3,0), n becomes (0,0,1) and w (0,1,0): v only
// fixes the side, it need not be perpendicular to u.
int plane_from_vectors(const double values[9], double frame[12]) {
  double o[3], u[3], v[3];
  for (int r = 0; r < 3; ++r) {
    o[r] = values[3 * r];
    u[r] = values[3 * r + 1];
    v[r] = values[3 * r + 2];
  }
  double n[3];
  cross(u, v, n);
  // Both limits are on squared lengths; n comes out short when u and v are nearly parallel, even
  // if neither is short.
  if (!(dot3(u, u) >= 1e-5) || !(dot3(n, n) >= 1e-5)) {
    log_info("Degenerate plane defined\n");
    return -1;
  }
  unit(u);
  unit(n);
  double w[3];
  cross(n, u, w);
  for (int i = 0; i < 3; ++i) {
    frame[i] = o[i];
    frame[3 + i] = u[i];
    frame[6 + i] = w[i];
    frame[9 + i] = n[i];
  }
  return 0;
}

int transform_plane_frame(const double t[12], const double in[12], double out[12]) {
  double o[3], u[3], v[3], n[3];
  place_point(t, in, o);
  place_vector(t, in + 3, u);
  place_vector(t, in + 6, v);
  if (!unit(u) || !unit(v)) {
    log_error("Error: in evaluation of transformed plane normal vector\n");
    return -1;
  }
  // The normal is rebuilt from the moved axes and in + 9 is never read. Under a mirroring
  // transform it therefore points opposite to the moved old normal, which
  // read_split_plane_primitive compensates for trasfc.
  cross(u, v, n);
  if (!(std::sqrt(dot3(n, n)) > 1e-6)) {
    log_error("Error: in evaluation of transformed plane normal vector\n");
    return -1;
  }
  unit(n);
  for (int i = 0; i < 3; ++i) {
    out[i] = o[i];
    out[3 + i] = u[i];
    out[6 + i] = v[i];
    out[9 + i] = n[i];
  }
  return 0;
}

void read_split_plane_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                                HEntity_definition* slots, int& count, int& error) {
  std::vector<unsigned char> rec;
  error = read_node_record(node, rec);
  if (error == 0 && rec.size() < 4 * 22) error = 1992;
  if (error != 0) {
    log_error("Error: reading split plane data - solid %d\n", solid);
    return;
  }
  int layer = 0, status = 0;
  cirlay(model, node, layer, status);
  // The upper half of word 3 as a signed number: bytes FF FF give -1. That value negates the
  // second vector, which reverses the plane's normal.
  const int side = static_cast<int16_t>(static_cast<uint16_t>((rec[12] << 8) | rec[13]));
  double values[9];
  for (int i = 0; i < 9; ++i) node_real(rec, 4 + 2 * i, &values[i]);
  if (side == -1)
    for (int r = 0; r < 3; ++r) values[3 * r + 2] = -values[3 * r + 2];
  double frame[12], placed[12];
  // The order matters: the parent's transform traspa comes first, then trasfc, whose result lands
  // back in frame.
  if (plane_from_vectors(values, frame) != 0 || transform_plane_frame(traspa, frame, placed) != 0 ||
      transform_plane_frame(trasfc, placed, frame) != 0) {
    error = -1;
    return;
  }
  const double det = trasfc[0] * (trasfc[4] * trasfc[8] - trasfc[7] * trasfc[5]) -
                     trasfc[3] * (trasfc[1] * trasfc[8] - trasfc[7] * trasfc[2]) +
                     trasfc[6] * (trasfc[1] * trasfc[5] - trasfc[4] * trasfc[2]);
  // Mirroring x turns u = (1,0,0), v = (0,1,0) into a frame with normal (0,0,-1). Negating u and n
  // together restores (0,0,1) and keeps the frame right-handed; negating n alone would not.
  if (det < 0)
    for (int i = 0; i < 3; ++i) {
      frame[3 + i] = -frame[3 + i];
      frame[9 + i] = -frame[9 + i];
    }
  const double* n = frame + 9;
  // The fourth coefficient makes the origin satisfy the plane equation: origin (0,0,5) with normal
  // (0,0,1) gives -5.
  PLANE* plane = create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], -dot3(frame, n), frame, frame + 3, frame + 6);
  ENTITY_HEADER* header = create_entity_header(600, GCO_PLANE, layer, 'm', 'y', 'y', 'n');
  if (plane == nullptr || header == nullptr) {
    free_plane(&plane);
    free_entity_header(&header);
    error = 1998;
    return;
  }
  slots[count].header = header;
  slots[count].entity = plane;
  slots[count].he_id = solid;
  ++count;
  error = 0;
}
