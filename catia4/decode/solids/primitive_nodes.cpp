/*
 * Reads the records of history nodes from the Data block and turns them into PRIMSOL or PLANE
 * entries in the caller's slots. A walk over a node's sub-records and continuation entries finds
 * the wanted kind; the get_ routines unpack it into a plain struct, and the read_ routines place
 * that struct by `trasfc` and append the result at `count`. read_solide_node supplies a node's
 * type, colour and placements, but in file real form, so they must be made native before
 * place_point or place_vector uses them. Failures come back through `error` or a return code.
 */
#include "catia4/decode/solids/primitive_nodes.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catia4/file/block_store.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "catia4/file/references.h"
#include "catia4/file/visibility.h"
#include "gco/model/entity_header.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "runtime/core/progress.h"

namespace {

// `w` counts 4-byte words from the start of the Data block. The bytes are joined high byte first,
// so the result does not depend on the host's byte order.
bool data_word(int w, uint32_t* v) {
  unsigned char b[4];
  if (w < 0 || read_block(DATA_BLOCK, 4 * w, 4, b) != 0) return false;
  *v = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  return true;
}

// Sixteen digits keep short decimals short: 0.1 gives "0.1", where seventeen would give
// "0.10000000000000001".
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
  // On failure `record` is left alone, because its type is not known here: the caller still owns
  // it and frees it with the matching routine.
  if (psol == nullptr || header == nullptr || record == nullptr) {
    free_psol(&psol);
    free_entity_header(&header);
    error = 1998;
    return;
  }
  // From here the PRIMSOL holds the record, so the caller must no longer free it.
  psol->primitive = record;
  // Nothing here grows the array: the caller must have room at `count`.
  HEntity_definition& slot = slots[count];
  slot.header = header;
  slot.entity = psol;
  slot.he_id = solid;
  ++count;
  error = 0;
}

// The node record with at least `words` words: 0, or the walk's code
// (1992 for a record too short).
int node_of(int node, int words, std::vector<unsigned char>& rec) {
  int error = read_node_record(node, rec);
  // The get_ routines ignore the result of node_real and rely on this check. A cuboid asks for 34
  // words because its last real fills words 32 and 33.
  if (error == 0 && static_cast<int>(rec.size()) < 4 * words) error = 1992;
  return error;
}

// Reads three reals in a row, two words each: k = 14 takes words 14, 16 and 18. The record's
// length must have been checked before.
void triple(const std::vector<unsigned char>& rec, int k, double out[3]) {
  for (int i = 0; i < 3; ++i) node_real(rec, k + 2 * i, &out[i]);
}

double distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

void append_prot(int model, int solid, int node, int type, const double origin[3], const double end[3], double r1,
                 double r2, double height, bool has_height, HEntity_definition* slots, int& count, int& error) {
  FEATURE_INFO* info = create_feature_info(0);
  // An absent height is written "0.0", while a height that is present but zero comes out of
  // text_of as "0".
  const std::string t1 = text_of(r1), t2 = text_of(r2), t3 = has_height ? text_of(height) : "0.0";
  PROT* prot = create_prot(2600, info, origin, end, r1, t1.c_str(), r2, t2.c_str(), has_height ? height : 0.0,
                           t3.c_str());
  free_feature_info(&info);
  append(model, solid, node, type, prot, slots, count, error);
  // A record that was not attached is held by nothing else.
  if (error != 0) free_prot(&prot);
}

}  // namespace

namespace {

// Kept apart from the error codes because callers differ: read_node_record turns it into 1992,
// read_solide_node accepts it.
constexpr int kChainEnd = -1;

// Walks the records of the node element whose Data pointer is `node`: its
// own record, then the record of each continuation entry (Index word 11,
// an element of translator type below -1, whose word 5 gives the next
// record), at most bound - 1 records.  `visit` gets each sub-record's kind,
// first word and length (doublewords) with the entry in use, and returns
// true when the walk is done.  0 done; kChainEnd no further continuation;
// 1991 the bound reached; 1992 a broken record; 1999 a continuation
// without Data.
template <typename Visit>
int walk_node_records(int node, Visit visit) {
  // The bound also ends a chain of continuation entries that leads back to itself.
  const int bound = get_element_word_limit();
  if (node < 1) return 1992;
  // Data pointers count doublewords from 1: node 1 is word 0, node 5 is word 8. The owner pointer
  // below is converted in the same way.
  int w = 2 * node - 2;
  uint32_t owner = 0;
  if (!data_word(w, &owner) || owner < 1) return 1992;
  int entry = 2 * static_cast<int>(owner) - 2;
  for (int segment = 0; segment < bound - 1; ++segment) {
    uint32_t v = 0;
    if (!data_word(w + 2, &v)) return 1992;
    // The low half of the record's third word is the number of sub-records, which start after two
    // header doublewords, at w + 4.
    const int subs = static_cast<int>(v & 0xffff);
    if (subs < 1 || subs > 0x7fff) return 1992;
    int b = w + 4;
    for (int i = 0; i < subs; ++i) {
      uint32_t k = 0, l = 0;
      if (!data_word(b, &k) || !data_word(b + 1, &l)) return 1992;
      const int kind = static_cast<int>(k & 0xffff), length = static_cast<int>(l & 0xffff);
      // A zero length would leave `b` on the same sub-record for the next turn.
      if (length < 1) return 1992;
      if (visit(kind, b, length, entry)) return 0;
      // The length includes the sub-record's own header: a length of 13 moves on 26 words.
      b += 2 * length;
    }
    const int next = get_element_word(entry, 11);
    if (next < 0) return kChainEnd;
    const int type = get_element_type(next);
    if (type == -9999 || type >= -1) return kChainEnd;
    const int data = get_element_word(next, 5);
    if (data < 0) return 1999;
    entry = next;
    // Word 5 is already a word index from 0, so unlike `node` it needs no conversion.
    w = data;
  }
  return 1991;
}

// `length` is in doublewords. On failure `out` is emptied, so that no partly read record can pass
// a size check.
bool read_words(int b, int length, std::vector<unsigned char>& out) {
  out.resize(static_cast<size_t>(8 * length));
  if (read_block(DATA_BLOCK, 4 * b, 8 * length, out.data()) != 0) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace

// Takes the first sub-record of kind 14. Word 0 of `record` is the sub-record's kind word, so the
// field offsets used below include its header. `entry_out` is set only when the record was read.
int read_node_record(int node, std::vector<unsigned char>& record, int* entry_out) {
  record.clear();
  // The visitor can only say that it is done, which the walk reports as 0; a failed read therefore
  // needs its own flag.
  bool unreadable = false;
  const int rc = walk_node_records(node, [&](int kind, int b, int length, int entry) {
    if (kind != 14) return false;
    if (!read_words(b, length, record)) {
      unreadable = true;
    } else if (entry_out != nullptr) {
      *entry_out = entry;
    }
    return true;
  });
  if (unreadable) return 1992;
  return rc == kChainEnd ? 1992 : rc;
}

// `k` is a word index and the real takes 8 bytes: k = 32 needs a record of at least 136 bytes.
// When it does not fit, `value` is left as it was.
bool node_real(const std::vector<unsigned char>& record, int k, double* value) {
  if (k < 0 || 4L * k + 8 > static_cast<long>(record.size())) return false;
  *value = file_real_to_native(record.data() + 4 * k);
  return true;
}

// The matrix is held by columns: t[0..2], t[3..5] and t[6..8] are the images of the axes, t[9..11]
// the translation. The result is built in `r` because callers pass the same array as `in` and
// `out`.
void place_point(const double t[12], const double in[3], double out[3]) {
  double r[3];
  for (int j = 0; j < 3; ++j) r[j] = t[j] * in[0] + t[j + 3] * in[1] + t[j + 6] * in[2] + t[9 + j];
  for (int j = 0; j < 3; ++j) out[j] = r[j];
}

// As place_point but without the translation, as directions and differences of points need. The
// result is not brought back to unit length.
void place_vector(const double t[12], const double in[3], double out[3]) {
  double r[3];
  for (int j = 0; j < 3; ++j) r[j] = t[j] * in[0] + t[j + 3] * in[1] + t[j + 6] * in[2];
  for (int j = 0; j < 3; ++j) out[j] = r[j];
}

void get_cuboid_record(int, int, int node, Cuboid_record& out, int& error) {
  out = Cuboid_record{};
  std::vector<unsigned char> rec;
  error = node_of(node, 34, rec);
  if (error != 0) return;
  double centre[3], e[3][3];
  // The record holds the centre and three full edge vectors (words 14, 20 and 26), not a corner
  // and lengths.
  triple(rec, 8, centre);
  for (int i = 0; i < 3; ++i) triple(rec, 14 + 6 * i, e[i]);
  node_real(rec, 32, &out.further);
  for (int i = 0; i < 3; ++i) {
    out.lengths[i] = std::sqrt(e[i][0] * e[i][0] + e[i][1] * e[i][1] + e[i][2] * e[i][2]);
    // A zero edge has no direction: the box is not defined.
    if (!(out.lengths[i] > 0) || !std::isfinite(out.lengths[i])) {
      error = 1992;
      return;
    }
    for (int d = 0; d < 3; ++d) out.directions[i][d] = e[i][d] / out.lengths[i];
  }
  // Half of each edge is taken off the centre: centre (0,0,0) with edges (2,0,0), (0,4,0) and
  // (0,0,6) gives the corner (-1,-2,-3).
  for (int d = 0; d < 3; ++d) out.corner[d] = centre[d] - 0.5 * (e[0][d] + e[1][d] + e[2][d]);
}

void get_sphere_record(int, int, int node, Sphere_record& out, int& error) {
  out = Sphere_record{};
  std::vector<unsigned char> rec;
  error = node_of(node, 20, rec);
  if (error != 0) return;
  // `b` is stored ahead of `a`, though `a` is passed on as the first radius.
  node_real(rec, 10, &out.b);
  node_real(rec, 12, &out.a);
  triple(rec, 14, out.centre);
}

void get_cylinder_record(int, int, int node, Cylinder_record& out, int& error) {
  out = Cylinder_record{};
  std::vector<unsigned char> rec;
  error = node_of(node, 26, rec);
  if (error != 0) return;
  node_real(rec, 10, &out.b);
  node_real(rec, 12, &out.a);
  triple(rec, 14, out.p1);
  triple(rec, 20, out.p2);
}

void get_cone_record(int, int, int node, Cone_record& out, int& error) {
  out = Cone_record{};
  std::vector<unsigned char> rec;
  error = node_of(node, 24, rec);
  if (error != 0) return;
  // The `b` end comes first in the record, both for the radii and for the points; each radius must
  // stay with its own point.
  node_real(rec, 8, &out.rb);
  node_real(rec, 10, &out.ra);
  triple(rec, 12, out.pb);
  triple(rec, 18, out.pa);
}

void get_torus_record(int, int, int node, Torus_record& out, int& error) {
  out = Torus_record{};
  std::vector<unsigned char> rec;
  error = node_of(node, 24, rec);
  if (error != 0) return;
  node_real(rec, 8, &out.r1);
  node_real(rec, 10, &out.r2);
  triple(rec, 12, out.centre);
  // A vector from the centre, not a point: read_torus_primitive adds it to the centre before
  // placing.
  triple(rec, 18, out.axis);
}

void read_cuboid_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                           int& count, int& error) {
  Cuboid_record r;
  get_cuboid_record(model, solid, node, r, error);
  if (error != 0) {
    log_error("Error: reading cuboid data - solid %d\n", solid);
    return;
  }
  place_point(trasfc, r.corner, r.corner);
  for (int i = 0; i < 3; ++i) place_vector(trasfc, r.directions[i], r.directions[i]);
  // `exprs` points into these strings, so they must stay alive until create_ppipd has returned.
  const std::string texts[3] = {text_of(r.lengths[0]), text_of(r.lengths[1]), text_of(r.lengths[2])};
  const char* exprs[3] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str()};
  const std::string further_text = text_of(r.further);
  FEATURE_INFO* info = create_feature_info(0);
  PPIPD* box = create_ppipd(2600, info, r.corner, r.directions[0], r.directions[1], r.directions[2], r.lengths, exprs,
                            r.further, further_text.c_str());
  free_feature_info(&info);
  append(model, solid, node, 2, box, slots, count, error);
  // On success the PRIMSOL holds the box, so it is freed here only when it was not attached.
  if (error != 0) free_ppipd(&box);
}

void read_sphere_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                           int& count, int& error) {
  Sphere_record r;
  get_sphere_record(model, solid, node, r, error);
  if (error != 0) {
    log_error("Error: reading sphere data - solid %d\n", solid);
    return;
  }
  place_point(trasfc, r.centre, r.centre);
  // A sphere has no axis: its centre serves as both origin and end, and no height is given.
  append_prot(model, solid, node, 1, r.centre, r.centre, r.a, r.b, 0, false, slots, count, error);
}

void read_cylinder_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                             int& count, int& error) {
  Cylinder_record r;
  get_cylinder_record(model, solid, node, r, error);
  if (error != 0) {
    log_error("Error: reading cylinder data - solid %d\n", solid);
    return;
  }
  place_point(trasfc, r.p1, r.p1);
  place_point(trasfc, r.p2, r.p2);
  // The height is measured between the placed points, so it agrees with the origin and end handed
  // over with it.
  append_prot(model, solid, node, 3, r.p1, r.p2, r.a, r.b, distance(r.p1, r.p2), true, slots, count, error);
}

void read_cone_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                         int& count, int& error) {
  Cone_record r;
  get_cone_record(model, solid, node, r, error);
  if (error != 0) {
    log_error("Error: reading cone data - solid %d\n", solid);
    return;
  }
  // A cone whose first radius is practically zero is turned round, points along with radii: radii
  // 0 and 5 become 5 and 0, with the apex as the end point.
  if (r.ra < 0.001) {
    std::swap(r.ra, r.rb);
    for (int d = 0; d < 3; ++d) std::swap(r.pa[d], r.pb[d]);
  }
  place_point(trasfc, r.pa, r.pa);
  place_point(trasfc, r.pb, r.pb);
  append_prot(model, solid, node, 4, r.pa, r.pb, r.ra, r.rb, distance(r.pa, r.pb), true, slots, count, error);
}

void read_torus_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                          int& count, int& error) {
  Torus_record r;
  get_torus_record(model, solid, node, r, error);
  if (error != 0) {
    log_error("Error: reading torus data - solid %d\n", solid);
    return;
  }
  double end[3];
  // The axis becomes an end point before placing, so that place_point can treat both ends alike;
  // their difference is then the placed axis.
  for (int d = 0; d < 3; ++d) end[d] = r.centre[d] + r.axis[d];
  place_point(trasfc, r.centre, r.centre);
  place_point(trasfc, end, end);
  append_prot(model, solid, node, 5, r.centre, end, r.r1, r.r2, 0, false, slots, count, error);
}

namespace {
// Built in `r` first, so `out` may be one of the inputs.
void cross(const double a[3], const double b[3], double out[3]) {
  const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  for (int i = 0; i < 3; ++i) out[i] = r[i];
}
double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// Refuses a vector shorter than 1e-5 (1e-10 squared) and leaves it unchanged. The negated
// comparison also catches a NaN, which `l2 < 1e-10` would let through.
bool unit(double v[3]) {
  const double l2 = dot3(v, v);
  if (!(l2 >= 1e-10) || !std::isfinite(l2)) return false;
  const double l = std::sqrt(l2);
  for (int i = 0; i < 3; ++i) v[i] /= l;
  return true;
}
}  // namespace

// `values` is a 3x3 table with a row per coordinate: column 0 is the origin, columns 1 and 2 two
// vectors in the plane. The frame comes out as origin, first axis, second axis and normal, three
// numbers each.
int plane_from_vectors(const double values[9], double frame[12]) {
  double o[3], u[3], v[3];
  for (int r = 0; r < 3; ++r) {
    o[r] = values[3 * r];
    u[r] = values[3 * r + 1];
    v[r] = values[3 * r + 2];
  }
  double n[3];
  cross(u, v, n);
  // These are squared lengths, so `u` must be at least about 0.0032 long. Parallel vectors fail on
  // `n`, whose length is then zero.
  if (!(dot3(u, u) >= 1e-5) || !(dot3(n, n) >= 1e-5)) {
    log_info("Degenerate plane defined\n");
    return -1;
  }
  unit(u);
  unit(n);
  double w[3];
  // The second axis is rebuilt at right angles to the first: u = (2,0,0) and v = (1,3,0) give n =
  // (0,0,1) and w = (0,1,0).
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
  // The normal is rebuilt from the moved axes instead of being moved itself, so the frame stays
  // right-handed even under a mirroring matrix. The caller has to allow for that.
  cross(u, v, n);
  // Both axes have unit length, so this is the sine of the angle between them: axes that have
  // become parallel are refused.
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

void get_split_plane_record(int, int, int node, Split_plane_record& out, int& error) {
  out = Split_plane_record{};
  std::vector<unsigned char> rec;
  error = node_of(node, 22, rec);
  if (error != 0) return;
  // The side is the high half of word 3, read as a signed 16-bit number: bytes FF FF give -1.
  out.side = static_cast<int16_t>(static_cast<uint16_t>((rec[12] << 8) | rec[13]));
  // Nine reals from word 4 on; the last fills words 20 and 21, hence the 22 words asked for.
  for (int i = 0; i < 9; ++i) node_real(rec, 4 + 2 * i, &out.values[i]);
}

void read_split_plane_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                                HEntity_definition* slots, int& count, int& error) {
  Split_plane_record r;
  get_split_plane_record(model, solid, node, r, error);
  if (error != 0) {
    log_error("Error: reading split plane data - solid %d\n", solid);
    return;
  }
  int layer = 0, status = 0;
  cirlay(model, node, layer, status);
  double* values = r.values;
  // Turning the second in-plane vector round reverses the cross product, and so the plane's
  // normal, while the origin stays.
  if (r.side == -1)
    for (int row = 0; row < 3; ++row) values[3 * row + 2] = -values[3 * row + 2];
  double frame[12], placed[12];
  // The order matters: `traspa` is applied first and `trasfc` to its result. `frame` is reused for
  // the final frame.
  if (plane_from_vectors(values, frame) != 0 || transform_plane_frame(traspa, frame, placed) != 0 ||
      transform_plane_frame(trasfc, placed, frame) != 0) {
    error = -1;
    return;
  }
  const double det = trasfc[0] * (trasfc[4] * trasfc[8] - trasfc[7] * trasfc[5]) -
                     trasfc[3] * (trasfc[1] * trasfc[8] - trasfc[7] * trasfc[2]) +
                     trasfc[6] * (trasfc[1] * trasfc[5] - trasfc[4] * trasfc[2]);
  // A mirroring `trasfc` needs the normal turned. With z mirrored, axes x and y stay and the
  // rebuilt normal is +z, though the mirrored one is -z. Turning the first axis as well keeps the
  // frame right-handed.
  if (det < 0)
    for (int i = 0; i < 3; ++i) {
      frame[3 + i] = -frame[3 + i];
      frame[9 + i] = -frame[9 + i];
    }
  const double* n = frame + 9;
  // The fourth coefficient makes n.p + d zero on the plane: origin (0,0,5) with normal (0,0,1)
  // gives d = -5.
  PLANE* plane = create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], -dot3(frame, n), frame, frame + 3, frame + 6);
  ENTITY_HEADER* header = create_entity_header(600, GCO_PLANE, layer, 'm', 'y', 'y', 'n');
  if (plane == nullptr || header == nullptr) {
    free_plane(&plane);
    free_entity_header(&header);
    error = 1998;
    return;
  }
  // Unlike the other primitives the plane goes into the slot itself, without a PRIMSOL around it.
  slots[count].header = header;
  slots[count].entity = plane;
  slots[count].he_id = solid;
  ++count;
  error = 0;
}

namespace {

// Codes 0 and 100 both have type 0, so a type alone does not tell which code it came from.
struct Node_code {
  int code;
  int type;
};
// Node codes (the node element's subtype) and node types, searched in this
// order.
constexpr Node_code kNodeCodes[] = {
    {0, 0},   {100, 0}, {99, 1},  {3, 9},   {5, 16},  {7, 17},   {9, 18},  {11, 19}, {24, 23}, {4, 24},
    {6, 25},  {8, 32},  {10, 40}, {44, 35}, {36, 31}, {16, 48},  {102, 49}, {104, 50}, {12, 51}, {14, 52},
    {18, 53}, {20, 100}, {106, 3}, {26, 26}, {28, 27}, {30, 28}, {40, 33}, {32, 29}, {46, 36}, {48, 44},
};

// The inverse of a placement (3x3 part by columns, then the translation):
// false when the linear part is singular.
bool invert_placement(const double m[12], double out[12]) {
  // cKJ is the cofactor of row K, column J of the linear part; `m` is held by columns, so that
  // element is m[K + 3J].
  const double c00 = m[4] * m[8] - m[7] * m[5], c01 = m[7] * m[2] - m[1] * m[8], c02 = m[1] * m[5] - m[4] * m[2];
  const double c10 = m[6] * m[5] - m[3] * m[8], c11 = m[0] * m[8] - m[6] * m[2], c12 = m[3] * m[2] - m[0] * m[5];
  const double c20 = m[3] * m[7] - m[6] * m[4], c21 = m[6] * m[1] - m[0] * m[7], c22 = m[0] * m[4] - m[3] * m[1];
  const double det = m[0] * c00 + m[3] * c01 + m[6] * c02;
  // The product of the column lengths is the largest size the determinant can have, which makes
  // the test independent of units: a uniform scale of 0.001 gives 1e-9 for both and passes.
  double scale = 1;
  for (int k = 0; k < 3; ++k) scale *= std::sqrt(m[3 * k] * m[3 * k] + m[3 * k + 1] * m[3 * k + 1] + m[3 * k + 2] * m[3 * k + 2]);
  // A determinant that vanishes beside the product of the column lengths
  // leaves no inverse worth the name.
  if (!std::isfinite(det) || !std::isfinite(scale) || !(std::fabs(det) > 1e-12 * scale)) return false;
  // Inverse (row j, column k at j + 3k) = cofactor (k, j) / det.
  const double inv[9] = {c00 / det, c01 / det, c02 / det, c10 / det, c11 / det, c12 / det,
                         c20 / det, c21 / det, c22 / det};
  for (int i = 0; i < 9; ++i) out[i] = inv[i];
  // The inverse translation is the old one taken back through the inverted linear part: a pure
  // shift by (10,0,0) gives (-10,0,0).
  for (int j = 0; j < 3; ++j)
    out[9 + j] = -(inv[j] * m[9] + inv[j + 3] * m[10] + inv[j + 6] * m[11]);
  return true;
}

void identity_placement(double t[12]) {
  const double id[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 12; ++i) t[i] = id[i];
}

// Twelve model reals from the Data block words at b (two words each).
void read_placement(int b, double out[12]) {
  for (int i = 0; i < 12; ++i) {
    unsigned char bytes[8] = {};
    read_block(DATA_BLOCK, 4 * (b + 2 * i), 8, bytes);
    // The file's bytes are copied unchanged: the doubles merely carry them and are no use for
    // arithmetic until file_real_to_native has converted them.
    std::memcpy(&out[i], bytes, 8);
  }
}

// The way back from native reals to the byte form that read_placement delivers.
void to_model(const double in[12], double out[12]) {
  for (int i = 0; i < 12; ++i) {
    unsigned char bytes[8] = {};
    native_to_file_real(in[i], bytes);
    std::memcpy(&out[i], bytes, 8);
  }
}

}  // namespace

// Gives -1 for a code not in the table, which read_solide_node reports as 3032.
int history_node_type(int code) {
  for (const Node_code& c : kNodeCodes)
    if (c.code == code) return c.type;
  return -1;
}

// Finds the node's type through its owner entry, then its colour, then its placements: kind 2 goes
// to `trasfc`, and the inverse of kind 34 to `traspa`. Both are returned in file real form. `type`
// may already be set when a later step fails, so test `error` first.
void read_solide_node(int model, int solid, int node, int& type, int& colour, double trasfc[12], double traspa[12],
                      int& error) {
  error = 0;
  type = -1;
  colour = 0;
  for (int i = 0; i < 12; ++i) trasfc[i] = traspa[i] = 0;
  uint32_t owner = 0;
  if (node < 1 || !data_word(2 * node - 2, &owner) || owner < 1) {
    error = 1992;
    return;
  }
  const int code = get_element_subtype(2 * static_cast<int>(owner) - 2);
  type = history_node_type(code);
  // Polyhedral isolates only when they are asked for.
  if (type < 0 || (code == 100 && std::getenv("VX_ALLOW_CATIA_POL_ENT") == nullptr)) {
    error = 3032;
    return;
  }
  Catia4_visibility vis{};
  cirvis(model, node, vis, error);
  if (error != 0) return;
  colour = vis.colour;
  bool placement = false, parent = false, short_record = false;
  double kind34[12];
  // The two kinds may stand in different continuation records, so the walk goes on until both are
  // found; the first of each kind counts.
  const int rc = walk_node_records(node, [&](int kind, int b, int length, int) {
    if ((kind == 2 && !placement) || (kind == 34 && !parent)) {
      // Twelve reals after the header doubleword.
      if (length < 13) {
        // Ending the walk here makes it return 0, so this flag has to be tested before `rc`.
        short_record = true;
        return true;
      }
      if (kind == 2) {
        read_placement(b + 2, trasfc);
        placement = true;
      } else {
        read_placement(b + 2, kind34);
        parent = true;
      }
    }
    return placement && parent;
  });
  if (short_record) {
    error = 1992;
    return;
  }
  // Running off the end of the chain is normal here, since a node without kind 34 is never done
  // early.
  if (rc != 0 && rc != kChainEnd) {
    error = rc;
    return;
  }
  if (!placement) {
    error = 1992;
    return;
  }
  // Kind 34 may be missing, unlike kind 2; the identity then makes the step through `traspa`
  // change nothing.
  if (!parent) {
    double id[12];
    identity_placement(id);
    to_model(id, traspa);
    return;
  }
  double m[12], inverse[12];
  // The inversion needs native numbers; its result is turned back below, so that both placements
  // leave in the same form.
  for (int i = 0; i < 12; ++i) m[i] = file_real_to_native(&kind34[i]);
  if (!invert_placement(m, inverse)) {
    // The parent placement cannot be undone: the node is refused rather
    // than placed by a matrix of infinities.
    log_error("Error: singular parent placement of node %d - solid %d\n", node, solid);
    error = 1992;
    return;
  }
  to_model(inverse, traspa);
}

void read_isolated_solid_reference(int model, int solid, int node, int& element, int& error) {
  (void)model;
  (void)solid;
  element = 0;
  error = 0;
  uint32_t owner = 0;
  if (node < 1 || !data_word(2 * node - 2, &owner) || owner < 1) {
    error = 1992;
    return;
  }
  // Word 10 of the owner's entry leads to the referenced element. Without a reference the error is
  // 1992, and 1999 when that element has no Data.
  const int referenced = get_element_word(2 * static_cast<int>(owner) - 2, 10);
  if (referenced < 0) {
    error = 1992;
    return;
  }
  const int data = get_element_word(referenced, 5);
  if (data < 0) {
    error = 1999;
    return;
  }
  // Turns the word index back into a doubleword pointer counted from 1, the form in which nodes
  // are passed: word 8 gives 5, and 2 * 5 - 2 is 8 again.
  element = data / 2 + 1;
}
