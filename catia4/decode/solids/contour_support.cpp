/*
 * Turns the raw bytes of a history node's support record into loop and edge counts, a closed flag
 * and a plane frame. read_element_record fetches the bytes and the subtype, decode_history_record
 * picks the decoder, and the decoder checks the length before it reads. Three subtypes pass a
 * plane equation through contour_plane_frame, subtype 24 takes the frame of a face's base surface,
 * and subtype 8 leaves it zero. Each decoder clears its output first, so nothing of an earlier
 * node stays behind.
 */
#include "catia4/decode/solids/contour_support.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "catia4/decode/solids/local_solids.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"
#include "catia4/file/references.h"

namespace {

// High byte first, so the bytes 1 and 2 give 258; the result is never negative.
int be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }

bool fits(int bytes, long end) { return end <= static_cast<long>(bytes); }

// Four model reals from 8-byte word `word` on, made into the plane frame.
void plane_at(const unsigned char* record, int word, double frame[9]) {
  // The caller has checked the length: word 14 means bytes 112 to 143, which end just before the
  // loop count at 144.
  double v[4];
  for (int i = 0; i < 4; ++i) v[i] = file_real_to_native(record + 8 * (word + i));
  contour_plane_frame(v[0], v[1], v[2], v[3], frame);
}

}  // namespace

void contour_plane_frame(double a, double b, double c, double d, double frame[9]) {
  const double n[3] = {a, b, c};
  double u[3];
  const double fa = std::fabs(a), fb = std::fabs(b), fc = std::fabs(c);
  // The component of least size is dropped and the other two are swapped with one sign changed,
  // which keeps u perpendicular to n. For (0, 0, 1) and d = -5 the last branch of this half gives
  // u = (0, -1, 0), then w = (1, 0, 0) and the origin (0, 0, 5).
  if (fb >= fa) {
    if (fc < fa) {
      u[0] = -b, u[1] = a, u[2] = 0;
    } else if (fc < fb) {
      u[0] = 0, u[1] = c, u[2] = -b;
    } else {
      u[0] = 0, u[1] = -c, u[2] = b;
    }
  } else {
    if (fc < fb) {
      u[0] = b, u[1] = -a, u[2] = 0;
    } else if (fc < fa) {
      u[0] = c, u[1] = 0, u[2] = -a;
    } else {
      u[0] = -c, u[1] = 0, u[2] = a;
    }
  }
  const double l = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  // A zero normal gives a zero u, which is left alone instead of being divided by zero.
  if (l > 0)
    for (double& x : u) x /= l;
  const double w[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
  for (int i = 0; i < 3; ++i) {
    frame[3 * i] = -d * n[i];
    frame[3 * i + 1] = u[i];
    frame[3 * i + 2] = w[i];
  }
}

int decode_contour_plane(const unsigned char* record, int bytes, Contour_support& out) {
  out = Contour_support{};
  if (!fits(bytes, 146)) return 1992;
  const int n = be16(record + 144);
  // Checked again because n comes from the record: two loops of 4 and 3 edges need 150 bytes and
  // give 7 edges.
  if (!fits(bytes, 146 + 2L * n)) return 1992;
  plane_at(record, 14, out.frame);
  out.flag = 1;
  out.loops = n;
  for (int k = 0; k < n; ++k) out.edges += be16(record + 146 + 2 * k);
  return 0;
}

int decode_contour_plane_6(const unsigned char* record, int bytes, Contour_support& out) {
  out = Contour_support{};
  if (!fits(bytes, 84)) return 1992;
  plane_at(record, 6, out.frame);
  out.flag = 1;
  out.loops = 1;
  out.edges = be16(record + 82);
  return 0;
}

int decode_contour_plane_10(const unsigned char* record, int bytes, Contour_support& out) {
  out = Contour_support{};
  if (!fits(bytes, 124)) return 1992;
  plane_at(record, 11, out.frame);
  out.flag = be16(record + 120);
  out.loops = 1;
  out.edges = be16(record + 122);
  return 0;
}

int clear_contour_frame(const unsigned char* record, int bytes, Contour_support& out) {
  out = Contour_support{};
  if (!fits(bytes, 36)) return 1992;
  out.flag = be16(record + 32);
  out.loops = 0;
  out.edges = be16(record + 34);
  return 0;
}

int decode_contour_face_frame(int model, int element, const unsigned char* record, int bytes, Contour_support& out) {
  out = Contour_support{};
  if (!fits(bytes, 44)) return 1992;
  // Set before the frame is looked for, so a return of 1994 leaves these filled beside a zero
  // frame.
  out.flag = 1;
  out.loops = 1;
  out.edges = be16(record + 42);
  // The frame is that of the base surface of the face the contour lies on:
  // the first face of the node's designation 13 at position 1.  Without
  // that face, or without the surface's frame record, there is no frame to
  // give and none is made up.
  const int address = record_of_element(element);
  const int entry = address < 0 ? -1 : read_data_pointer(address);
  if (entry <= 0) return 1994;
  int count = 0, error = 0;
  const std::vector<int> faces = get_designated_faces(13, 1, entry, count, error);
  if (faces.empty()) return 1994;
  int base = 0, type = 0, status = 0;
  find_face_base_surface(model, faces[0], base, type, status);
  if (status != 0 || base <= 0) return 1994;
  int length = 0;
  unsigned char* frame = read_element_words(record_of_element(base), 2, 1, length, error);
  if (frame == nullptr) return 1994;
  // Nine reals of 8 bytes are read below.
  if (length < 72) {
    std::free(frame);
    return 1994;
  }
  double r[9];
  for (int i = 0; i < 9; ++i) r[i] = file_real_to_native(frame + 8 * i);
  std::free(frame);
  // The record holds the origin and the two axes one after the other, the frame holds them as
  // columns: r[3] goes to frame[1] and r[1] to frame[3].
  for (int i = 0; i < 3; ++i) {
    out.frame[3 * i] = r[i];
    out.frame[3 * i + 1] = r[3 + i];
    out.frame[3 * i + 2] = r[6 + i];
  }
  return 0;
}

void read_element_record(int model, int, int node, Contour_support& out, int& error) {
  out = Contour_support{};
  const int address = record_of_element(node);
  if (address < 0) {
    error = 1992;
    return;
  }
  int bytes = 0;
  error = 0;
  unsigned char* record = read_element_words(address, 14, 1, bytes, error);
  if (record == nullptr) {
    // A null buffer without a code must not pass for success.
    if (error == 0) error = 1992;
    return;
  }
  const int subtype = get_element_subtype_at(read_data_pointer(address));
  error = decode_history_record(model, node, subtype, record, bytes, out);
  std::free(record);
}

int decode_history_record(int model, int node, int subtype, const unsigned char* record, int bytes,
                          Contour_support& out) {
  switch (subtype) {
    case 4: return decode_contour_plane(record, bytes, out);
    case 6: return decode_contour_plane_6(record, bytes, out);
    case 8: return clear_contour_frame(record, bytes, out);
    case 10: return decode_contour_plane_10(record, bytes, out);
    case 24: return decode_contour_face_frame(model, node, record, bytes, out);
    default: return 3032;
  }
}
