#include "catia4/write/elements/facetted_solid_elements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "catia4/write/records/write_numbers.h"
#include "gco/records/facet_solids.h"

namespace {

int get_mesh_half(const std::vector<unsigned char>& mesh, std::size_t at) {
  if (at + 2 > mesh.size()) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(mesh[at] | (mesh[at + 1] << 8)));
}

void set_mesh_half(std::vector<unsigned char>& mesh, std::size_t at, int value) {
  std::size_t offset = at;
  put_mesh_half(mesh, offset, value);
}

// One face of a mesh buffer: its byte offset, the byte offset of its loop
// data and the end of the face (a whole unit).
struct Mesh_face {
  std::size_t at = 0;
  std::size_t loops_at = 0;
  std::size_t end = 0;
};

std::vector<Mesh_face> mesh_faces(const std::vector<unsigned char>& mesh) {
  std::vector<Mesh_face> faces;
  const int nv = get_mesh_half(mesh, 0);
  const int nf = get_mesh_half(mesh, 2);
  std::size_t at = 8 + 24 * static_cast<std::size_t>(std::max(nv, 0));
  for (int f = 0; f < nf && at + 32 <= mesh.size(); ++f) {
    Mesh_face face;
    face.at = at;
    face.loops_at = at + 32;
    const int loops = std::abs(get_mesh_half(mesh, at));
    std::size_t h = face.loops_at;
    for (int l = 0; l < loops && h + 2 <= mesh.size(); ++l) {
      const int k = std::max(get_mesh_half(mesh, h), 0);
      h += 2 + 2 * static_cast<std::size_t>(k);
    }
    face.end = face.loops_at + (h - face.loops_at + 7) / 8 * 8;
    faces.push_back(face);
    at = face.end;
  }
  return faces;
}

template <typename T>
void put_native(std::vector<unsigned char>& out, std::size_t at, T value) {
  std::memcpy(out.data() + at, &value, sizeof value);
}

template <typename T>
T get_native(const std::vector<unsigned char>& in, std::size_t at) {
  T value;
  std::memcpy(&value, in.data() + at, sizeof value);
  return value;
}

void reverse_fields(std::vector<unsigned char>& bytes, std::size_t at, std::size_t width, std::size_t count) {
  for (std::size_t i = 0; i < count && at + width <= bytes.size(); ++i, at += width)
    std::reverse(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + width));
}

}  // namespace

void put_mesh_half(std::vector<unsigned char>& mesh, std::size_t& offset, int value) {
  if (mesh.size() < offset + 2) mesh.resize(offset + 2);
  const auto v = static_cast<uint16_t>(value);
  mesh[offset] = static_cast<unsigned char>(v & 0xFF);
  mesh[offset + 1] = static_cast<unsigned char>(v >> 8);
  offset += 2;
}

void put_mesh_double(std::vector<unsigned char>& mesh, std::size_t& offset, double value) {
  if (mesh.size() < offset + 8) mesh.resize(offset + 8);
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) mesh[offset + static_cast<std::size_t>(i)] = static_cast<unsigned char>(bits >> (8 * i));
  offset += 8;
}

std::size_t fsolid_record_size(const FCETSOL& record) {
  std::size_t size = 8 + 24 * static_cast<std::size_t>(std::max(record.npts, 0));
  for (int f = 0; f < record.nfac; ++f) {
    const Facet& facet = record.facets[f];
    const auto halves = static_cast<std::size_t>(facet_loop_length(facet.loops, std::abs(facet.ndom)));
    size += 32 + 8 * ((halves + 3) / 4);
  }
  return size;
}

std::vector<unsigned char> pack_fsolid_record(const FCETSOL& record, bool facet_colour,
                                              std::vector<unsigned char>* colours) {
  std::vector<unsigned char> mesh(fsolid_record_size(record), 0);
  if (colours != nullptr) colours->clear();
  std::size_t at = 0;
  put_mesh_half(mesh, at, record.npts);
  put_mesh_half(mesh, at, record.nfac);
  put_mesh_half(mesh, at, 0);
  put_mesh_half(mesh, at, 0);
  for (int p = 0; p < record.npts; ++p)
    for (int c = 0; c < 3; ++c) put_mesh_double(mesh, at, record.points[p][c]);
  for (int f = 0; f < record.nfac; ++f) {
    const Facet& facet = record.facets[f];
    const int loops = std::abs(facet.ndom);
    const int byte = facet.colour == NEW_FACET_COLOUR ? 0x80 : (facet.colour & 0xFF);
    if (facet_colour && colours != nullptr) colours->push_back(static_cast<unsigned char>(byte));
    // A face start of the record stays one; a coloured facet starts its own
    // shell so that its colour is the shell's.
    const bool starts = f == 0 || facet.ndom < 0 || (facet_colour && byte < 0x80);
    const std::size_t face_at = at;
    put_mesh_half(mesh, at, starts ? -loops : loops);
    put_mesh_half(mesh, at, 1);
    put_mesh_half(mesh, at, 0);
    put_mesh_half(mesh, at, 0);
    for (int c = 0; c < 3; ++c) put_mesh_double(mesh, at, facet.normal[c]);
    const int* list = facet.loops;
    for (int l = 0; l < loops && list != nullptr; ++l) {
      const int k = *list++;
      put_mesh_half(mesh, at, k);
      for (int i = 0; i < k; ++i) put_mesh_half(mesh, at, *list++ + 1);
    }
    at = face_at + (at - face_at + 7) / 8 * 8;
  }
  return mesh;
}

int count_mesh_shells(const std::vector<unsigned char>& mesh) {
  int shells = 0;
  for (const Mesh_face& face : mesh_faces(mesh))
    if (get_mesh_half(mesh, face.at) < 0) ++shells;
  return shells == 0 ? 1 : shells;
}

std::vector<Mesh_edge> build_mesh_edges(std::vector<unsigned char>& mesh) {
  struct Pending {
    int64_t key;
    int edge;
    int shell;
  };
  std::vector<Mesh_edge> edges;
  std::vector<Pending> pending;
  int shell = 0;
  for (const Mesh_face& face : mesh_faces(mesh)) {
    const int loops_half = get_mesh_half(mesh, face.at);
    if (loops_half < 0) ++shell;
    std::size_t h = face.loops_at;
    for (int l = 0; l < std::abs(loops_half); ++l) {
      const int k = std::max(get_mesh_half(mesh, h), 0);
      const std::size_t first = h + 2;
      h = first + 2 * static_cast<std::size_t>(k);
      if (k == 0) continue;
      std::vector<int> q(static_cast<std::size_t>(k));
      for (int i = 0; i < k; ++i) q[static_cast<std::size_t>(i)] = get_mesh_half(mesh, first + 2 * static_cast<std::size_t>(i));
      for (int i = 0; i < k; ++i) {
        const int a = q[static_cast<std::size_t>((i + k - 1) % k)];
        const int b = q[static_cast<std::size_t>(i)];
        const int64_t key = static_cast<int64_t>(a) * 65536 + b;
        int number = 0;
        for (std::size_t p = 0; p < pending.size(); ++p) {
          if (pending[p].key != key) continue;
          number = pending[p].edge;
          if (pending[p].shell == shell) edges[static_cast<std::size_t>(number - 1)].same_shell = 1;
          pending[p] = pending.back();
          pending.pop_back();
          break;
        }
        if (number == 0) {
          edges.push_back(Mesh_edge{a, b, 0});
          number = static_cast<int>(edges.size());
          pending.push_back(Pending{static_cast<int64_t>(b) * 65536 + a, number, shell});
        }
        set_mesh_half(mesh, first + 2 * static_cast<std::size_t>(i), number);
      }
    }
  }
  return edges;
}

void mesh_extents(const double* points, int npts, double units, float box[6]) {
  const double tol = std::fabs(units - 25.4) < 0.1 ? 4e-5 : 0.001 / units;
  for (int c = 0; c < 3; ++c) {
    double lo = 0.0;
    double hi = 0.0;
    for (int p = 0; p < npts; ++p) {
      const double v = points[3 * p + c];
      if (p == 0 || v < lo) lo = v;
      if (p == 0 || v > hi) hi = v;
    }
    lo -= std::max(tol, 1e-6 * std::fabs(lo));
    hi += std::max(tol, 1e-6 * std::fabs(hi));
    float f = 0.0f;
    box[2 * c] = narrow_to_single(lo, f) ? f : 0.0f;
    f = 0.0f;
    box[2 * c + 1] = narrow_to_single(hi, f) ? f : 0.0f;
  }
}

std::vector<unsigned char> build_solid_header(const std::vector<unsigned char>& mesh, int year, int day_of_year,
                                              int hour, int minute, int second) {
  std::vector<unsigned char> block(24, 0);
  put_be16(block, 0, static_cast<unsigned>(count_mesh_shells(mesh)));
  put_be16(block, 2, 4);
  put_be16(block, 4, 1);
  put_be16(block, 6, 20480);
  char stamp[64] = {};
  std::snprintf(stamp, sizeof stamp, "%4d.%03d%02d.%02d.%02d", year, day_of_year, hour, minute, second);
  std::memcpy(block.data() + 8, stamp, 16);
  return block;
}

int facet_colour_value(int colour_byte) {
  const int c = colour_byte > 128 ? 256 - colour_byte : colour_byte;
  return 32767 + c;
}

int build_polyhedral_value(std::vector<unsigned char>& mesh, const std::vector<unsigned char>& colours,
                           double units, std::vector<unsigned char>& value) {
  value.clear();
  const int nv = std::max(get_mesh_half(mesh, 0), 0);
  const std::vector<Mesh_face> faces = mesh_faces(mesh);
  const std::size_t b = faces.empty() ? 1 + 3 * static_cast<std::size_t>(nv) : faces.back().end / 8;
  const int shells = count_mesh_shells(mesh);
  const std::vector<Mesh_edge> edges = build_mesh_edges(mesh);
  if (edges.size() > 32767) return POLYHEDRAL_EDGE_LIMIT;
  const std::size_t ne = edges.size();
  const std::size_t shell_count = static_cast<std::size_t>(shells);
  const std::size_t units_total = b + (3 * ne + 3) / 4 + 2 * shell_count + 6;
  value.assign(8 * units_total, 0);
  put_native<int16_t>(value, 0, static_cast<int16_t>(nv));
  put_native<int16_t>(value, 2, static_cast<int16_t>(shells));
  put_native<int16_t>(value, 4, static_cast<int16_t>(ne));
  put_native<int16_t>(value, 6, 1);
  put_native<int32_t>(value, 8, static_cast<int32_t>(2 * shell_count + b + 5));
  put_native<int16_t>(value, 12, 4);
  put_native<int16_t>(value, 14, 0);
  std::vector<double> points(3 * static_cast<std::size_t>(nv));
  if (nv > 0) std::memcpy(points.data(), mesh.data() + 8, 24 * static_cast<std::size_t>(nv));
  float box[6] = {};
  mesh_extents(points.data(), nv, units, box);
  for (int i = 0; i < 6; ++i) put_native<float>(value, 16 + 4 * static_cast<std::size_t>(i), box[i]);
  if (nv > 0) std::memcpy(value.data() + 40, points.data(), 24 * static_cast<std::size_t>(nv));
  std::size_t at = 40 + 24 * static_cast<std::size_t>(nv);
  std::size_t f = 0;
  if (!faces.empty()) set_mesh_half(mesh, faces[0].at, std::abs(get_mesh_half(mesh, faces[0].at)));
  while (f < faces.size()) {
    const std::size_t shell_at = at;
    at += 16;
    int count = 0;
    // The shell's colour is that of the facet that starts it (the model
    // read gives it to every facet of the shell, the later ones as its
    // second colour).
    const int shell_colour = f < colours.size() ? facet_colour_value(colours[f]) : 0;
    int colour = 0;
    do {
      const Mesh_face& face = faces[f];
      const std::size_t loop_bytes = face.end - face.loops_at;
      colour = f < colours.size() ? facet_colour_value(colours[f]) : 0;
      put_native<uint16_t>(value, at, static_cast<uint16_t>(4 + loop_bytes / 8));
      put_native<uint16_t>(value, at + 2, static_cast<uint16_t>(get_mesh_half(mesh, face.at)));
      put_native<uint16_t>(value, at + 4, static_cast<uint16_t>(colour));
      put_native<uint16_t>(value, at + 6, 1);
      std::memcpy(value.data() + at + 8, mesh.data() + face.at + 8, 24 + loop_bytes);
      at += 32 + loop_bytes;
      ++count;
      ++f;
    } while (f < faces.size() && get_mesh_half(mesh, faces[f].at) >= 0);
    put_native<uint16_t>(value, shell_at, static_cast<uint16_t>((at - shell_at) / 8));
    put_native<uint16_t>(value, shell_at + 2, static_cast<uint16_t>(count));
    put_native<uint16_t>(value, shell_at + 4, static_cast<uint16_t>(shell_colour));
    put_native<uint16_t>(value, shell_at + 6, 64);
    put_native<uint16_t>(value, shell_at + 8, 1);
    put_native<uint16_t>(value, shell_at + 10, 1);
    put_native<uint16_t>(value, shell_at + 12, 0);
    put_native<uint16_t>(value, shell_at + 14, 34817);
    if (f < faces.size()) set_mesh_half(mesh, faces[f].at, std::abs(get_mesh_half(mesh, faces[f].at)));
  }
  for (const Mesh_edge& e : edges) {
    put_native<uint16_t>(value, at, static_cast<uint16_t>(e.start));
    put_native<uint16_t>(value, at + 2, static_cast<uint16_t>(e.end));
    put_native<uint16_t>(value, at + 4, static_cast<uint16_t>(e.same_shell));
    at += 6;
  }
  return 0;
}

void swap_polyhedral_value(std::vector<unsigned char>& value) {
  if (value.size() < 40) return;
  const int nv = get_native<int16_t>(value, 0);
  const int shells = get_native<int16_t>(value, 2);
  reverse_fields(value, 0, 2, 4);
  reverse_fields(value, 8, 4, 1);
  reverse_fields(value, 12, 2, 2);
  reverse_fields(value, 16, 4, 6);
  reverse_fields(value, 40, 8, 3 * static_cast<std::size_t>(std::max(nv, 0)));
  std::size_t at = 40 + 24 * static_cast<std::size_t>(std::max(nv, 0));
  for (int s = 0; s < shells && at + 16 <= value.size(); ++s) {
    const std::size_t shell_end = at + 8 * static_cast<std::size_t>(get_native<uint16_t>(value, at));
    const int count = get_native<uint16_t>(value, at + 2);
    reverse_fields(value, at, 2, 8);
    at += 16;
    for (int i = 0; i < count && at + 32 <= value.size() && at < shell_end; ++i) {
      const std::size_t face_units = get_native<uint16_t>(value, at);
      reverse_fields(value, at, 2, 4);
      reverse_fields(value, at + 8, 8, 3);
      const std::size_t loop_bytes = face_units >= 4 ? 8 * (face_units - 4) : 0;
      reverse_fields(value, at + 32, 2, loop_bytes / 2);
      at += 32 + loop_bytes;
    }
  }
  reverse_fields(value, at, 2, (value.size() - std::min(at, value.size())) / 2);
}
