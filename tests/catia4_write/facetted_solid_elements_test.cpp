// Facetted solids of the writer: the record packed into a mesh buffer with
// its shell marks and colour bytes, the edges derived from the loops, the
// polyhedral value's layout, its box, the header block and the byte-order
// reversal.
#include "catia4/write/elements/facetted_solid_elements.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "catia4/write/records/write_numbers.h"
#include "gco/records/facet_solids.h"

namespace {

// A facetted solid held by vectors: points and facets with 0-based loops.
struct Mesh_solid {
  // fcetsol() reinterprets this storage as an Avector array, so the three doubles of a point must
  // stay contiguous and in x, y, z order.
  std::vector<std::array<double, 3>> points;
  std::vector<std::vector<int>> loops;  // per facet: count, indices ...
  std::vector<Facet> facets;
  FCETSOL record{};

  // Flattens the loops into one list, so {0, 1, 2} and {3, 4, 5, 6} become 3, 0, 1, 2, 4, 3, 4, 5,
  // 6. A facet that starts a shell is marked by the sign of its loop count: two loops with `start`
  // set are stored as -2. The facet's loop pointer stays null until fcetsol() fills it.
  void add_facet(std::vector<std::vector<int>> facet_loops, int colour = NEW_FACET_COLOUR, bool start = false) {
    std::vector<int> list;
    for (const auto& loop : facet_loops) {
      list.push_back(static_cast<int>(loop.size()));
      list.insert(list.end(), loop.begin(), loop.end());
    }
    loops.push_back(list);
    const int n = static_cast<int>(facet_loops.size());
    facets.push_back(Facet{{0.0, 0.0, 1.0}, start ? -n : n, nullptr, colour});
  }
  // Call this after the last add_facet() or change of points. The record only borrows the vectors'
  // storage, so a later push_back can move the arrays it points to, and the returned reference
  // lasts no longer than this object. Because no pointers are set before this call, cube() and
  // grid() can return a solid by value.
  const FCETSOL& fcetsol() {
    for (std::size_t i = 0; i < facets.size(); ++i) facets[i].loops = loops[i].data();
    record.record_type = 28;
    record.npts = static_cast<int>(points.size());
    record.nfac = static_cast<int>(facets.size());
    record.points = reinterpret_cast<Avector*>(points.data());
    record.facets = facets.data();
    return record;
  }
};

// A unit cube of one shell, its faces turned outwards.
Mesh_solid cube() {
  Mesh_solid m;
  // Bits 0, 1 and 2 of the vertex number give x, y and z, so vertex 5 (binary 101) lies at (1, 0,
  // 1).
  for (int i = 0; i < 8; ++i) m.points.push_back({double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)});
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  // Neighbouring faces run their common edge in opposite directions: the first face goes from 0 to
  // 2, the fifth from 2 to 0. No facet is marked as a shell start here.
  for (const auto& f : faces) m.add_facet({{f[0], f[1], f[2], f[3]}});
  return m;
}

// Joins two bytes, low byte first, and passes them through int16_t so that a negative count keeps
// its sign: FF FF reads as -1, not 65535.
int mesh_half(const std::vector<unsigned char>& mesh, std::size_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>(mesh[at] | (mesh[at + 1] << 8)));
}

template <typename T>
T native(const std::vector<unsigned char>& v, std::size_t at) {
  // Copying the bytes avoids any alignment demand on `at`. The bounds are not checked, so the
  // caller must keep at + sizeof(T) within the vector.
  T out;
  std::memcpy(&out, v.data() + at, sizeof out);
  return out;
}

// The value's units 1 and 2 and the faces' headers, read natively.
struct Value_face {
  // The first four halves of a face's 32-byte header. `units` is the size of the whole face in
  // 8-byte units, header included.
  int units, loops, colour, one;
  // Each loop as its count followed by edge numbers, with the zero halves that pad the face to a
  // whole unit kept at the end.
  std::vector<int> loop_data;
};
struct Value_shell {
  // `units` covers the shell's own two header units as well as its faces.
  int units, faces, colour, mark;
  std::vector<Value_face> face_list;
};
// Walks the value in native byte order, so it must be given the value before
// swap_polyhedral_value(). The shells follow a 40-byte header and 24 bytes per vertex, which puts
// the cube's first shell at byte 40 + 24 * 8 = 232.
std::vector<Value_shell> value_shells(const std::vector<unsigned char>& v) {
  const int nv = native<int16_t>(v, 0);
  const int shells = native<int16_t>(v, 2);
  std::size_t at = 40 + 24 * static_cast<std::size_t>(nv);
  std::vector<Value_shell> out;
  for (int s = 0; s < shells; ++s) {
    // Read unsigned because colour halves such as 32895 would turn negative as int16_t.
    Value_shell shell{native<uint16_t>(v, at), native<uint16_t>(v, at + 2), native<uint16_t>(v, at + 4),
                      native<uint16_t>(v, at + 6), {}};
    // Also guards the walk itself: if a preceding face gave a wrong size, this half is read from
    // the wrong place and the mismatch shows here.
    EXPECT_EQ(native<uint16_t>(v, at + 14), 34817);
    at += 16;
    for (int f = 0; f < shell.faces; ++f) {
      Value_face face{native<uint16_t>(v, at), native<uint16_t>(v, at + 2), native<uint16_t>(v, at + 4),
                      native<uint16_t>(v, at + 6), {}};
      // Everything between the 32-byte header and the end of the face is taken. A cube face has 6
      // units, so bytes 32 to 47 give eight halves: the count 4, four edge numbers and three
      // zeros.
      for (std::size_t h = at + 32; h < at + 8 * static_cast<std::size_t>(face.units); h += 2)
        face.loop_data.push_back(native<int16_t>(v, h));
      at += 8 * static_cast<std::size_t>(face.units);
      shell.face_list.push_back(face);
    }
    out.push_back(shell);
  }
  return out;
}

// Length in units of the mesh buffer.
std::size_t mesh_units(const std::vector<unsigned char>& mesh) { return mesh.size() / 8; }

TEST(Facetted_solid_elements, packed_size_is_the_buffer_the_packing_fills) {
  Mesh_solid m = cube();
  m.add_facet({{0, 1, 2}, {3, 4, 5, 6, 7}});  // 11 halves of loops: 3 units
  const FCETSOL& r = m.fcetsol();
  const std::vector<unsigned char> mesh = pack_fsolid_record(r, true, nullptr);
  // An 8-byte head, 24 bytes per point, then the facets, each a 32-byte header and its loops
  // rounded up to 8 bytes. A square's five halves take 10 bytes, stored as 16; the last facet's
  // two counts and eight vertex numbers take 20, stored as 24. The total is 544.
  EXPECT_EQ(fsolid_record_size(r), 8u + 24u * 8u + 6u * (32u + 16u) + (32u + 24u));
  EXPECT_EQ(mesh.size(), fsolid_record_size(r));
  // The last facet: two loops, counts and vertex numbers from 1.
  const std::size_t last = 8 + 24 * 8 + 6 * 48;
  EXPECT_EQ(mesh_half(mesh, last), 2);
  const int loops[] = {3, 1, 2, 3, 5, 4, 5, 6, 7, 8};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(mesh_half(mesh, last + 32 + 2 * static_cast<std::size_t>(i)), loops[i]) << i;
}

TEST(Facetted_solid_elements, a_cube_has_twelve_edges_each_used_twice_in_its_shell) {
  Mesh_solid m = cube();
  std::vector<unsigned char> mesh = pack_fsolid_record(m.fcetsol(), true, nullptr);
  EXPECT_EQ(count_mesh_shells(mesh), 1);
  const std::size_t b = mesh_units(mesh);
  std::vector<unsigned char> value;
  ASSERT_EQ(build_polyhedral_value(mesh, {}, 1.0, value), 0);
  EXPECT_EQ(native<int16_t>(value, 0), 8);
  EXPECT_EQ(native<int16_t>(value, 2), 1);
  EXPECT_EQ(native<int16_t>(value, 4), 12);
  // A 1-based unit position of the edge table. The cube's mesh has 488 bytes, so b is 61 and the
  // table starts at unit 68, which is byte 8 * 67 = 536.
  EXPECT_EQ(native<int32_t>(value, 8), static_cast<int32_t>(2 + b + 5));
  // Twelve edges of three halves fill 9 units, so the value has 61 + 9 + 2 + 6 = 78 units, or 624
  // bytes. The table ends at byte 608, leaving two more units behind it.
  EXPECT_EQ(value.size(), 8 * (b + (3 * 12 + 3) / 4 + 2 + 6));
  const auto shells = value_shells(value);
  ASSERT_EQ(shells.size(), 1u);
  EXPECT_EQ(shells[0].faces, 6);
  EXPECT_EQ(shells[0].units, 2 + 6 * 6);
  std::map<int, int> uses;
  for (const auto& f : shells[0].face_list) {
    EXPECT_EQ(f.loops, 1);
    EXPECT_EQ(f.loop_data[0], 4);
    // The loops of the value name edges, not vertices as the mesh does. Six faces of four edges
    // make 24 uses, two for each of the 12 edges.
    for (int i = 1; i <= 4; ++i) ++uses[f.loop_data[static_cast<std::size_t>(i)]];
  }
  ASSERT_EQ(uses.size(), 12u);
  for (const auto& [edge, count] : uses) {
    EXPECT_GE(edge, 1);
    EXPECT_LE(edge, 12);
    EXPECT_EQ(count, 2) << edge;
  }
  // The edge table: the flags are all 1, the vertices are the cube's.
  const std::size_t table = 8 * (2 + b + 5 - 1);
  // An entry takes 6 bytes: start vertex, end vertex and flag, with vertices numbered from 1.
  for (std::size_t e = 0; e < 12; ++e) {
    EXPECT_GE(native<uint16_t>(value, table + 6 * e), 1);
    EXPECT_LE(native<uint16_t>(value, table + 6 * e + 2), 8);
    EXPECT_EQ(native<uint16_t>(value, table + 6 * e + 4), 1) << e;
  }
  // The mesh's shell mark is made positive.
  EXPECT_GT(mesh_half(mesh, 8 + 24 * 8), 0);
}

TEST(Facetted_solid_elements, an_edge_shared_across_shells_is_not_same_shell) {
  // Two squares along the edge of points 2 and 3, in one shell or in two.
  for (bool two_shells : {false, true}) {
    Mesh_solid m;
    // Integer division puts points 0 to 2 at y = 0 and points 3 to 5 at y = 1. The squares meet
    // along indices 1 and 4, which are vertices 2 and 5 in the mesh.
    for (int i = 0; i < 6; ++i) m.points.push_back({double(i % 3), double(i / 3), 0.0});
    m.add_facet({{0, 1, 4, 3}});
    m.add_facet({{1, 2, 5, 4}}, NEW_FACET_COLOUR, two_shells);
    std::vector<unsigned char> mesh = pack_fsolid_record(m.fcetsol(), true, nullptr);
    EXPECT_EQ(count_mesh_shells(mesh), two_shells ? 2 : 1);
    const std::vector<Mesh_edge> edges = build_mesh_edges(mesh);
    // Two squares have eight sides, and the common one is stored once.
    ASSERT_EQ(edges.size(), 7u);
    int shared = 0;
    for (const Mesh_edge& e : edges) {
      // Either direction is accepted, since the two squares run the common edge opposite ways.
      if ((e.start == 5 && e.end == 2) || (e.start == 2 && e.end == 5)) {
        ++shared;
        EXPECT_EQ(e.same_shell, two_shells ? 0 : 1);
      } else {
        // An edge used by a single facet has no partner in its shell, so its flag is 0 with one
        // shell or two.
        EXPECT_EQ(e.same_shell, 0);
      }
    }
    EXPECT_EQ(shared, 1);
  }
}

TEST(Facetted_solid_elements, a_mesh_without_shell_marks_is_one_shell) {
  Mesh_solid m = cube();
  std::vector<unsigned char> mesh = pack_fsolid_record(m.fcetsol(), true, nullptr);
  // The first facet's loop count lies behind the 8-byte head and eight points, at byte 200.
  // Writing a plain 1 there leaves no negative count in the mesh.
  std::size_t at = 8 + 24 * 8;
  put_mesh_half(mesh, at, 1);
  EXPECT_EQ(count_mesh_shells(mesh), 1);
  std::vector<unsigned char> value;
  ASSERT_EQ(build_polyhedral_value(mesh, {}, 1.0, value), 0);
  EXPECT_EQ(value_shells(value).size(), 1u);
}

TEST(Facetted_solid_elements, a_facet_with_a_hole_keeps_both_loops) {
  Mesh_solid m;
  // The points lie on one line, which is enough here because the checks concern only counts and
  // numbering, not the shape.
  for (int i = 0; i < 8; ++i) m.points.push_back({double(i), 0.0, 0.0});
  m.add_facet({{0, 1, 2, 3}, {7, 6, 5, 4}});
  std::vector<unsigned char> mesh = pack_fsolid_record(m.fcetsol(), true, nullptr);
  std::vector<unsigned char> value;
  ASSERT_EQ(build_polyhedral_value(mesh, {}, 1.0, value), 0);
  EXPECT_EQ(native<int16_t>(value, 4), 8);
  const auto shells = value_shells(value);
  ASSERT_EQ(shells.size(), 1u);
  ASSERT_EQ(shells[0].face_list.size(), 1u);
  const Value_face& f = shells[0].face_list[0];
  EXPECT_EQ(f.loops, 2);
  EXPECT_EQ(f.one, 1);
  EXPECT_EQ(f.units, 4 + 3);  // 10 halves of loops
  // These are edge numbers: edges 1 to 4 belong to the first loop and 5 to 8 to the second. The
  // two zeros fill the 20 bytes of loops up to 24.
  const std::vector<int> loops = {4, 1, 2, 3, 4, 4, 5, 6, 7, 8, 0, 0};
  EXPECT_EQ(f.loop_data, loops);
}

TEST(Facetted_solid_elements, facet_colours_start_shells_and_fill_the_colour_halves) {
  struct Case {
    bool facet_colour;
    std::vector<int> colours;      // per facet
    std::vector<bool> marked;      // per facet, a face start of the record
    std::vector<int> shell_faces;  // faces per shell
    std::vector<int> face_colour;  // colour half per face
  };
  const int none = NEW_FACET_COLOUR;
  // Colour 0x123410 counts by its low byte 0x10, giving 32783, and starts a shell that the
  // uncoloured facet after it joins. Colour 200 gives 32767 + (256 - 200) = 32823 but starts none.
  // With facet_colour off, the colour halves are 0 and only the record's marks split the body.
  const Case cases[] = {
      {true, {none, none, none}, {false, false, false}, {3}, {32895, 32895, 32895}},
      {true, {none, 0x123410, none}, {false, false, false}, {1, 2}, {32895, 32767 + 0x10, 32895}},
      {true, {none, 200, none}, {false, false, false}, {3}, {32895, 32767 + 56, 32895}},
      // A face start of the record stays one whatever its colour.
      {true, {none, none, 0x05}, {false, true, true}, {1, 1, 1}, {32895, 32895, 32767 + 5}},
      {false, {none, 0x10, none}, {false, false, true}, {2, 1}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Mesh_solid m;
    // No three points of a parabola are in line, so each triangle has a real area.
    for (int i = 0; i < 9; ++i) m.points.push_back({double(i), double(i * i), 0.0});
    for (int f = 0; f < 3; ++f) m.add_facet({{3 * f, 3 * f + 1, 3 * f + 2}}, c.colours[static_cast<std::size_t>(f)], c.marked[static_cast<std::size_t>(f)]);
    std::vector<unsigned char> colours;
    std::vector<unsigned char> mesh = pack_fsolid_record(m.fcetsol(), c.facet_colour, &colours);
    // One colour byte per facet, or none at all when facet colours are off.
    EXPECT_EQ(colours.size(), c.facet_colour ? 3u : 0u);
    std::vector<unsigned char> value;
    ASSERT_EQ(build_polyhedral_value(mesh, colours, 1.0, value), 0);
    const auto shells = value_shells(value);
    ASSERT_EQ(shells.size(), c.shell_faces.size());
    std::vector<int> face_colours;
    for (std::size_t s = 0; s < shells.size(); ++s) {
      EXPECT_EQ(shells[s].faces, c.shell_faces[s]) << s;
      EXPECT_EQ(shells[s].mark, 64);
      // The number of faces gathered so far is the index of this shell's first face. If the shell
      // had no faces, the index would equal the new size, which the assertion below catches before
      // it is used.
      const std::size_t first = face_colours.size();
      for (const auto& f : shells[s].face_list) face_colours.push_back(f.colour);
      // The shell carries the colour of the face that starts it (the model
      // read gives it to all the shell's faces): a coloured facet followed
      // by uncoloured ones keeps its colour.
      ASSERT_LT(first, face_colours.size());
      EXPECT_EQ(shells[s].colour, face_colours[first]) << s;
    }
    EXPECT_EQ(face_colours, c.face_colour);
  }
  // 128 yields the same half as an uncoloured facet, 32767 + 128. Above it the offset falls again:
  // 129 gives 256 - 129 = 127.
  EXPECT_EQ(facet_colour_value(128), 32895);
  EXPECT_EQ(facet_colour_value(129), 32767 + 127);
}

// A grid of n x n square facets in one shell: (n + 1)^2 vertices, 2 n (n + 1)
// edges.
Mesh_solid grid(int n) {
  Mesh_solid m;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) m.points.push_back({double(i), double(j), 0.0});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // The lower left corner of the square, with vertices numbered row by row. For n = 2 and i =
      // j = 1 it is 4, and the loop is 4, 5, 8, 7.
      const int a = j * (n + 1) + i;
      m.add_facet({{a, a + 1, a + n + 2, a + n + 1}});
    }
  return m;
}

TEST(Facetted_solid_elements, more_edges_than_the_halves_hold_are_refused) {
  // The grid's 32512 edges and a polygon of 255 or 256 more.
  for (int extra : {255, 256}) {
    Mesh_solid m = grid(127);
    std::vector<int> polygon;
    for (int i = 0; i < extra; ++i) {
      // The size before the push is the index of the point about to be added. The polygon
      // therefore shares no vertex with the grid, and each of its sides is a new edge.
      polygon.push_back(static_cast<int>(m.points.size()));
      m.points.push_back({double(i), -1.0, 0.0});
    }
    m.add_facet({polygon});
    std::vector<unsigned char> mesh = pack_fsolid_record(m.fcetsol(), false, nullptr);
    std::vector<unsigned char> value;
    // 32512 + 255 = 32767 is the largest count a signed half can hold. One more edge must return
    // the limit code and leave the value empty.
    if (extra == 255) {
      ASSERT_EQ(build_polyhedral_value(mesh, {}, 1.0, value), 0);
      EXPECT_EQ(native<int16_t>(value, 4), 32767);
    } else {
      EXPECT_EQ(build_polyhedral_value(mesh, {}, 1.0, value), POLYHEDRAL_EDGE_LIMIT);
      EXPECT_TRUE(value.empty());
    }
  }
}

TEST(Facetted_solid_elements, a_facet_of_25000_vertices_is_whole) {
  Mesh_solid m;
  std::vector<int> loop;
  for (int i = 0; i < 25000; ++i) {
    m.points.push_back({double(i), double(i % 7), 0.0});
    loop.push_back(i);
  }
  m.add_facet({loop});
  std::vector<unsigned char> mesh = pack_fsolid_record(m.fcetsol(), true, nullptr);
  const std::size_t b = mesh_units(mesh);
  std::vector<unsigned char> value;
  ASSERT_EQ(build_polyhedral_value(mesh, {}, 1.0, value), 0);
  EXPECT_EQ(native<int16_t>(value, 0), 25000);
  EXPECT_EQ(native<int16_t>(value, 4), 25000);
  EXPECT_EQ(value.size(), 8 * (b + (3 * 25000 + 3) / 4 + 2 + 6));
  // The position needs its 32 bits here: the mesh has 81256 units, so the table starts at unit
  // 81263, past what a 16-bit half can hold.
  const std::size_t table = 8 * static_cast<std::size_t>(native<int32_t>(value, 8) - 1);
  // Edge 1 closes the loop, from the last vertex to the first.
  EXPECT_EQ(native<uint16_t>(value, table), 25000);
  EXPECT_EQ(native<uint16_t>(value, table + 2), 1);
  // The last entry, edge 25000. Apart from the closing edge, edge k runs from vertex k - 1 to
  // vertex k.
  EXPECT_EQ(native<uint16_t>(value, table + 6 * 24999), 24999);
  EXPECT_EQ(native<uint16_t>(value, table + 6 * 24999 + 2), 25000);
  EXPECT_EQ(native<double>(value, 40 + 24 * 24999), 24999.0);
  const auto shells = value_shells(value);
  ASSERT_EQ(shells.size(), 1u);
  // The count and 25000 edge numbers are 25001 halves, rounded up to 6251 units. With its header
  // the face has 6255 units, and the shell 6257.
  EXPECT_EQ(shells[0].face_list[0].units, 4 + (25001 + 3) / 4);
  EXPECT_EQ(shells[0].units, 2 + 4 + (25001 + 3) / 4);
}

TEST(Facetted_solid_elements, the_box_is_widened_and_narrowed_to_singles) {
  // Two points, (0, -2e6, 1e-40) and (2e6, 5, 1e-40). The box lists the minimum and maximum of x,
  // then of y, then of z.
  const double points[] = {0.0, -2e6, 1e-40, 2e6, 5.0, 1e-40};
  float box[6] = {};
  mesh_extents(points, 2, 1.0, box);
  EXPECT_FLOAT_EQ(box[0], -0.001f);
  // Singles near 2e6 are 0.125 apart, so a margin of 0.001 would vanish. The expected margin there
  // is 2, a millionth of the value.
  EXPECT_FLOAT_EQ(box[1], static_cast<float>(2e6 + 2.0));
  EXPECT_FLOAT_EQ(box[2], static_cast<float>(-2e6 - 2.0));
  EXPECT_FLOAT_EQ(box[3], static_cast<float>(5.001));
  EXPECT_FLOAT_EQ(box[4], -0.001f);
  mesh_extents(points, 2, 25.4, box);
  // The margin is divided by the third argument: 0.001 / 25.4 is about 3.94e-5, and the expected
  // result is that figure rounded to 4e-5.
  EXPECT_FLOAT_EQ(box[0], -4e-5f);
  mesh_extents(points, 2, 10.0, box);
  EXPECT_FLOAT_EQ(box[0], -1e-4f);
  const double tiny[] = {1e-39, 0.0, 0.0};
  mesh_extents(tiny, 1, 1e38, box);  // tolerance 1e-41, below a normal single
  // Both bounds must be exactly zero: values too small for a normal single are not kept as
  // subnormals.
  EXPECT_EQ(box[0], 0.0f);
  EXPECT_EQ(box[1], 0.0f);
}

TEST(Facetted_solid_elements, the_header_block_holds_the_shells_and_the_stamp) {
  Mesh_solid m = cube();
  m.add_facet({{0, 1, 2}}, NEW_FACET_COLOUR, true);
  const std::vector<unsigned char> mesh = pack_fsolid_record(m.fcetsol(), true, nullptr);
  const std::vector<unsigned char> block = build_solid_header(mesh, 2025, 34, 9, 5, 7);
  ASSERT_EQ(block.size(), 24u);
  // The block is already big-endian when built, unlike the polyhedral value, which needs a
  // separate reversal. This first half is 2 for the cube and the marked extra facet.
  EXPECT_EQ(get_be16(block.data()), 2u);
  EXPECT_EQ(get_be16(block.data() + 2), 4u);
  EXPECT_EQ(get_be16(block.data() + 4), 1u);
  EXPECT_EQ(get_be16(block.data() + 6), 20480u);
  // The stamp fills exactly 16 characters: 34 is padded to three digits and 9, 5 and 7 to two,
  // with no separator between 034 and 09.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 8), 16), "2025.03409.05.07");
}

TEST(Facetted_solid_elements, the_reversal_makes_every_field_big_endian) {
  Mesh_solid m;
  for (int i = 0; i < 8; ++i) m.points.push_back({double(i) + 0.5, 0.0, -1.0});
  m.add_facet({{0, 1, 2, 3}, {7, 6, 5, 4}}, 0x21);
  std::vector<unsigned char> colours;
  std::vector<unsigned char> mesh = pack_fsolid_record(m.fcetsol(), true, &colours);
  std::vector<unsigned char> value;
  ASSERT_EQ(build_polyhedral_value(mesh, colours, 1.0, value), 0);
  // The reversal works in place, so the native form is copied first to compare against.
  const std::vector<unsigned char> before = value;
  swap_polyhedral_value(value);
  ASSERT_EQ(value.size(), before.size());
  // Assembles the bytes with the most significant first, so the result does not depend on the
  // host's byte order. It captures `value` by reference and must be called after the reversal.
  auto be_double = [&](std::size_t at) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | value[at + static_cast<std::size_t>(i)];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  };
  EXPECT_EQ(get_be16(value.data()), 8u);
  EXPECT_EQ(get_be16(value.data() + 4), 8u);
  EXPECT_EQ(get_be32(value.data() + 8), static_cast<uint32_t>(native<int32_t>(before, 8)));
  EXPECT_EQ(get_be16(value.data() + 12), 4u);
  uint32_t bits = get_be32(value.data() + 16);
  float lo;
  std::memcpy(&lo, &bits, sizeof lo);
  EXPECT_FLOAT_EQ(lo, 0.5f - 0.001f);
  EXPECT_EQ(be_double(40 + 24 * 7), 7.5);
  const std::size_t shell = 40 + 24 * 8;
  EXPECT_EQ(get_be16(value.data() + shell + 2), 1u);
  EXPECT_EQ(get_be16(value.data() + shell + 4), 32767u + 0x21);
  EXPECT_EQ(get_be16(value.data() + shell + 14), 34817u);
  const std::size_t face = shell + 16;
  EXPECT_EQ(get_be16(value.data() + face), 7u);
  EXPECT_EQ(get_be16(value.data() + face + 2), 2u);
  // The z component of the facet's normal, the last double of the 32-byte face header.
  EXPECT_EQ(be_double(face + 24), 1.0);
  EXPECT_EQ(get_be16(value.data() + face + 32), 4u);
  // The second loop's count, five halves past the first one.
  EXPECT_EQ(get_be16(value.data() + face + 32 + 10), 4u);
  // The only face has 7 units, so the edge table follows 56 bytes after its start.
  const std::size_t table = face + 56;
  // Edge 1 closes the first loop, from vertex 4 back to vertex 1.
  EXPECT_EQ(get_be16(value.data() + table), 4u);
  EXPECT_EQ(get_be16(value.data() + table + 2), 1u);
  // Edge 8 ends the second loop's run 8, 7, 6, 5, going from vertex 6 to vertex 5.
  EXPECT_EQ(get_be16(value.data() + table + 6 * 7 + 2), 5u);
}

}  // namespace
