#pragma once
// A sub-record of a CATIA V4 element copied out by byte, every access
// checked against its length: the relimited-edge, local-solid, pick and box
// readers of the feature primitives take their fields from it.
#include <cstddef>
#include <vector>

#include "catia4/file/numbers.h"

struct Subrecord_bytes {
  std::vector<unsigned char> bytes;
  int size() const { return static_cast<int>(bytes.size()); }
  bool u8(int at, int& v) const {
    if (at < 0 || at + 1 > size()) return false;
    v = bytes[static_cast<std::size_t>(at)];
    return true;
  }
  bool u16(int at, int& v) const {
    if (at < 0 || at + 2 > size()) return false;
    v = (bytes[static_cast<std::size_t>(at)] << 8) | bytes[static_cast<std::size_t>(at) + 1];
    return true;
  }
  bool s16(int at, int& v) const {
    if (!u16(at, v)) return false;
    if (v >= 0x8000) v -= 0x10000;
    return true;
  }
  bool s32(int at, int& v) const {
    if (at < 0 || at + 4 > size()) return false;
    const std::size_t a = static_cast<std::size_t>(at);
    v = static_cast<int>((static_cast<unsigned>(bytes[a]) << 24) | (bytes[a + 1] << 16) | (bytes[a + 2] << 8) |
                         bytes[a + 3]);
    return true;
  }
  bool real(int at, double& v) const;
  bool single(int at, double& v) const;
};

inline bool Subrecord_bytes::real(int at, double& v) const {
  if (at < 0 || at + 8 > size()) return false;
  v = file_real_to_native(bytes.data() + at);
  return v == v && v - v == 0;
}
inline bool Subrecord_bytes::single(int at, double& v) const {
  if (at < 0 || at + 4 > size()) return false;
  v = read_model_float(bytes.data() + at);
  return v == v && v - v == 0;
}

// The first sub-record of the kind of an element (element id): 0, or the
// read's code (1992 when the element has no record).
int read_subrecord_bytes(int element, int kind, Subrecord_bytes& r);
