/*
 * Decodes the sub-records that tie volumes, skins and SKDs to their faces and skins. Payload_copy
 * fetches one sub-record as raw bytes, and the readers pick big-endian numbers out of it after
 * comparing its length with what the counts call for. The face and skin ids themselves come from a
 * walk along the element's references, where each step starts from the one before. Results go into
 * the caller's vectors, which are cleared or refilled first, and the return value is 0 or a
 * status.
 */
#include "catia4/decode/brep/solid_records.h"

#include <cstdint>
#include <cstdlib>
#include <unordered_set>

#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/numbers.h"
#include "catia4/file/references.h"

namespace {

// A sub-record's payload, freed on leaving.
struct Payload_copy {
  unsigned char* bytes = nullptr;
  int length = 0;
  int error = 0;
  // Failure shows as null bytes with length 0, which is what ok() tests.
  Payload_copy(int element, int kind) {
    const int record = record_of_element(element);
    if (record < 0) {
      error = 1999;
      return;
    }
    bytes = read_element_words(record, kind, 1, length, error);
    if (!bytes) length = 0;
  }
  ~Payload_copy() { std::free(bytes); }
  // Two copies would free the same bytes.
  Payload_copy(const Payload_copy&) = delete;
  Payload_copy& operator=(const Payload_copy&) = delete;
  bool ok() const { return bytes != nullptr; }
  // There is no bounds check here, so callers compare the offset with length first. Bytes 1 and 2
  // give 258.
  int u16(int at) const { return (bytes[at] << 8) | bytes[at + 1]; }
  int u8(int at) const { return bytes[at]; }
  // Shifted as unsigned, since a first byte of 128 or more would run into the sign bit of an int.
  int32_t i32(int at) const {
    return static_cast<int32_t>((static_cast<uint32_t>(bytes[at]) << 24) | (static_cast<uint32_t>(bytes[at + 1]) << 16) |
                                (static_cast<uint32_t>(bytes[at + 2]) << 8) | bytes[at + 3]);
  }
};

constexpr int kMaxReferences = 50000;

}  // namespace

int element_face_references(int model, int element, std::vector<int>& faces) {
  faces.clear();
  std::unordered_set<int> met;
  int previous = 0;
  for (int step = 0; step < kMaxReferences; ++step) {
    int next = 0, end = 0, status = 0;
    next_element_reference(model, element, previous, next, end, status);
    if (status == 1997 && step == 0) return 0;  // no references at all
    if (status != 0) return status;
    // A walk that comes back to a reference met before has ended: each
    // face is read once.
    if (end != 0 || next <= 0 || !met.insert(next).second) return 0;
    faces.push_back(next);
    previous = next;
  }
  // The step limit was used up before the walk came to an end.
  return 1991;
}

int read_volume_shell_faces(int, int volume, std::vector<int>& shell_counts, std::vector<int>& orientation) {
  shell_counts.clear();
  orientation.clear();
  Payload_copy p(volume, 59);
  if (!p.ok()) {
    Payload_copy q(volume, 2);
    if (!q.ok()) return 1998;
    // p takes over the kind 2 bytes and frees them on leaving; q is left with null.
    std::swap(p.bytes, q.bytes);
    std::swap(p.length, q.length);
  }
  if (p.length < 2) return 1992;
  const int n = p.u16(0);
  if (2 + 2 * n > p.length) return 1992;
  long total = 0;
  for (int k = 0; k < n; ++k) {
    shell_counts.push_back(p.u16(2 + 2 * k));
    total += shell_counts.back();
  }
  // The flags start at the next multiple of 8 past the count and the n sizes, a full 8 further if
  // those end on one. With n = 2 they end at byte 6 and the flags start at 8; with n = 3 they end
  // at 8 and the flags start at 16.
  const long first = static_cast<long>((n + 1) / 4) * 8 + 8;
  if (first + total > p.length) {
    shell_counts.clear();
    return 1992;
  }
  for (long f = 0; f < total; ++f) orientation.push_back(p.u8(static_cast<int>(first + f)) != 0 ? 1 : 2);
  return 0;
}

int read_volume_face_colours(int, int volume, int nfaces, std::vector<int>& colours) {
  // One entry more than there are faces, so that a face number is its own index.
  colours.assign(static_cast<size_t>(nfaces > 0 ? nfaces : 0) + 1, 0);
  Payload_copy p(volume, 2);
  if (!p.ok()) return p.error != 0 ? p.error : 1992;
  if (p.length < 4) return 1992;
  const long groups = p.i32(0);
  long at = 42;
  for (long g = 0; g < groups; ++g) {
    if (at + 14 > p.length) return 1992;
    const int c = p.u16(static_cast<int>(at));
    const int flag = p.u8(static_cast<int>(at + 2));
    const int colour = p.u8(static_cast<int>(at + 3));
    if (at + 14 + 4L * c > p.length) return 1992;
    for (int k = 0; k < c; ++k) {
      const long face = p.i32(static_cast<int>(at + 14 + 4 * k));
      // Stored one higher, so that colour 0 differs from no colour: flag 128 with colour 4 gives
      // 5. Face numbers outside 1 to nfaces are passed over.
      if (face >= 1 && face <= nfaces) colours[static_cast<size_t>(face)] = flag == 128 ? colour + 1 : 0;
    }
    // Groups take up whole units of 8 bytes: 3 faces use 14 + 12 = 26 bytes and the next group
    // starts 32 further on.
    at += static_cast<long>((c + 1) / 2 + 2) * 8;
  }
  return 0;
}

int read_skin_face_lists(int model, int skin, std::vector<int>& faces, std::vector<int>& signs,
                         std::vector<double>& offsets) {
  signs.clear();
  offsets.clear();
  const int walk = element_face_references(model, skin, faces);
  if (walk != 0) return walk;
  const size_t n = faces.size();
  Payload_copy k31(skin, 31);
  if (k31.ok()) {
    if (k31.length < 8 + 4 * static_cast<long>(n)) return 1992;
    // Read as signed, so 0xFFFF is -1. It changes the offset but not the face's sign: a real of
    // -2.5 then gives offset 2.5 and sign -1.
    const int factor = static_cast<int16_t>(static_cast<uint16_t>(k31.u16(0)));
    for (size_t i = 0; i < n; ++i) {
      const double real = read_model_float(k31.bytes + 8 + 4 * i);
      offsets.push_back(real * factor);
      // A real of 0 has no sign of its own: the face keeps its sense.
      signs.push_back(real < 0 ? -1 : 1);
    }
    return 0;
  }
  Payload_copy k59(skin, 59);
  if (k59.ok()) {
    if (k59.length < 8 + static_cast<long>(n)) return 1992;
    for (size_t i = 0; i < n; ++i) {
      // A byte of 0 gives -1 and any other value gives 1.
      signs.push_back(k59.u8(static_cast<int>(8 + i)) * 2 - 1 > 0 ? 1 : -1);
      offsets.push_back(0);
    }
  }
  return 0;
}

int collect_skd_skins(int model, int skd, int show_mode, std::vector<int>& skins) {
  skins.clear();
  std::unordered_set<int> met;
  int previous = 0, seen = 0;
  for (int step = 0; step < kMaxReferences; ++step) {
    int next = 0, end = 0, status = 0;
    next_element_reference(model, skd, previous, next, end, status);
    if (status == 1997 && step == 0) break;
    if (status != 0) return status;
    if (end != 0 || next <= 0 || !met.insert(next).second) break;
    // Counted before the type and show tests, which is what separates 4351 from 4352 below.
    ++seen;
    previous = next;
    Catia4_entity_info info{};
    if (entity_info(model, next, info) != 0 || info.type != 13) continue;
    if (show_mode == 0 && info.show != 1) continue;
    skins.push_back(next);
  }
  if (seen == 0) return 4351;
  return skins.empty() ? 4352 : 0;
}
