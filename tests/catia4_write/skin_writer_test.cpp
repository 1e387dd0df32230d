// Open solids written as faces grouped into skins: the skin's data record
// and entry, the open solid writer's shells, skins and out element, the
// dispatch's count of a failed open solid, round trips through the model
// read in both model forms, and the validation properties lines.
#include "catia4/write/elements/skin_writer.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "catia4/decode/colours_axes.h"
#include "catia4/file/ebcdic.h"
#include "catia4/write/solids/face_writer.h"
#include "catia4/write/solids/opensol_writer.h"
#include "catia4/write/elements/validation_props.h"
#include "catia4/write/dispatch/write_dispatch.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/access/attribute_access.h"
#include "gco/access/solid_attributes.h"
#include "gco/model/attributes.h"
#include "gco/records/brep_topology.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/grid_faces.h"
#include "tests/catia4_write/model_file.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"

namespace {

class Skin_writer_test : public Catia4_write_test {};

using c4w::Uv;

// Three faces side by side along u, sharing two edges.
std::vector<std::vector<std::vector<Uv>>> strip(double v0, double v1) {
  std::vector<std::vector<std::vector<Uv>>> faces;
  for (int k = 0; k < 3; ++k) faces.push_back(c4w::box_face(0.5 + k, v0, 1.5 + k, v1));
  return faces;
}

std::vector<int> face_slots(const std::vector<c4w::Grid_face>& faces) {
  std::vector<int> out;
  for (const auto& f : faces) out.push_back(f.face);
  return out;
}

void set_dirn(Test_block& b, int face, int dirn) { static_cast<FACE*>(b[face].entity)->dirn = dirn; }

using c4w::entry_of;
using c4w::entry_word;
int type_of_element(int data_position) { return static_cast<int>(entry_word(entry_of(data_position), 4) >> 24); }

// The sub-records of a record: (kind, length in units, content).
struct Sub {
  int kind;
  uint32_t units;
  std::vector<unsigned char> content;
};
std::vector<Sub> subs_of(const std::vector<unsigned char>& r) {
  std::vector<Sub> out;
  for (std::size_t at = 16; at + 8 <= r.size();) {
    const uint32_t units = c4w::be32(r.data() + at + 4);
    if (units == 0) break;
    out.push_back({static_cast<int>(c4w::be16(r.data() + at + 2)), units,
                   std::vector<unsigned char>(r.begin() + static_cast<long>(at) + 8,
                                              r.begin() + static_cast<long>(at + 8 * units))});
    at += 8 * units;
  }
  return out;
}
std::vector<int> kinds_of(const std::vector<Sub>& subs) {
  std::vector<int> k;
  for (const Sub& s : subs) k.push_back(s.kind);
  return k;
}
const Sub* find_sub(const std::vector<Sub>& subs, int kind) {
  for (const Sub& s : subs)
    if (s.kind == kind) return &s;
  return nullptr;
}

using c4w::entries_of_type;

TEST_F(Skin_writer_test, SkinRecordSubRecordsFollowTheSettings) {
  struct Case {
    const char* name;
    bool mvs = false;
    int ids_toggles = 0, shade_toggles = 0;
    int boundary = -1, edge = -1, edge_type = -1, edge_pick = -1, boundary_pick = 0, iso_type = -1;
    int faces = 3;
    std::vector<int> kinds;
    unsigned char iso[4], boundary_group[4], edge_group[4];
  };
  const std::vector<Case> cases = {
      {"defaults", false, 0, 0, -1, -1, -1, -1, 0, -1, 3, {1, 4, 31, 177, 173}, {1, 0, 2, 0}, {69, 0, 2, 0}, {1, 0, 2, 0}},
      {"defaults, mainframe form", true, 0, 0, -1, -1, -1, -1, 0, -1, 3, {1, 4, 31, 177, 173}, {1, 0, 2, 0},
       {69, 0, 2, 0}, {1, 0, 2, 0}},
      {"skin_ids and shade_skin turn theirs off", false, 1, 1, -1, -1, -1, -1, 0, -1, 4, {1, 31, 177}, {1, 0, 2, 0},
       {69, 0, 2, 0}, {1, 0, 2, 0}},
      {"boundary off, no edges: no display", false, 0, 0, 0, -1, -1, -1, 0, -1, 1, {1, 4, 31, 173}, {}, {}, {}},
      {"dashed pickable edges, pickable boundary, dotted isoparms", false, 0, 0, -1, 1, 2, 1, 1, 1, 2,
       {1, 4, 31, 177, 173}, {1, 0, 2, 0x10}, {103, 0, 2, 0}, {103, 0, 2, 0x20}},
      {"edges alone", false, 0, 0, 0, 1, 3, -1, 0, -1, 3, {1, 4, 31, 177, 173}, {1, 0, 2, 0}, {1, 0, 2, 0},
       {69, 0, 2, 0x30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c4w::open_empty_model(temp_path("record.model"), "RECORD", c.mvs));
    Catia4_display& skin = run_settings.catia4_writer.skin;
    skin = Catia4_display{};
    skin.ids = c.ids_toggles;
    skin.shading_toggles = c.shade_toggles;
    skin.boundary = c.boundary;
    skin.boundary_pick = c.boundary_pick;
    skin.edge = c.edge;
    skin.edge_type = c.edge_type;
    skin.edge_pick = c.edge_pick;
    skin.isoparm_type = c.iso_type;
    Catia4_writer_state& s = writer_state();
    const double centre[3] = {20, 15.5, -3};
    for (int d = 0; d < 3; ++d) s.face_centre_sum[d] = centre[d];
    const std::vector<int> senses = {1, -1, 1, -1};
    const int counter = s.counters.skins;
    std::vector<unsigned char> record;
    ASSERT_EQ(build_skin_record(c.faces, senses.data(), record), 0);
    EXPECT_EQ(s.counters.skins, counter + 1);
    const std::vector<Sub> subs = subs_of(record);
    EXPECT_EQ(kinds_of(subs), c.kinds);
    EXPECT_EQ(c4w::be16(record.data() + 8), 1u);
    EXPECT_EQ(c4w::be16(record.data() + 10), c.kinds.size());
    EXPECT_EQ(c4w::be32(record.data() + 4) * 8, record.size());
    // Ordinals run 1, 2, ... over the sub-records present.
    for (std::size_t k = 0, at = 16; k < subs.size(); at += 8 * subs[k].units, ++k)
      EXPECT_EQ(c4w::be16(record.data() + at), k + 1);
    const Sub* id = find_sub(subs, 1);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->units, 2u);
    std::string text(id->content.begin(), id->content.end());
    if (c.mvs)
      for (char& ch : text) ch = static_cast<char>(ebcdic_ascii_code(static_cast<unsigned char>(ch), EBCDIC_TO_ASCII));
    EXPECT_EQ(text, "*SKI" + std::to_string(counter) + std::string(4 - std::to_string(counter).size(), ' '));
    const Sub* senses_sub = find_sub(subs, 31);
    ASSERT_NE(senses_sub, nullptr);
    EXPECT_EQ(senses_sub->units, static_cast<uint32_t>((c.faces + 1) / 2 + 2));
    for (int k = 0; k < 8; ++k) EXPECT_EQ(senses_sub->content[static_cast<std::size_t>(k)], 0);
    for (int k = 0; k < c.faces; ++k)
      EXPECT_EQ(c4w::model_float(senses_sub->content.data() + 8 + 4 * k, c.mvs), senses[static_cast<std::size_t>(k)]);
    if (const Sub* place = find_sub(subs, 4)) {
      EXPECT_EQ(place->units, 6u);
      EXPECT_EQ(c4w::be32(place->content.data()), (1u << 16) | 5u);
      EXPECT_EQ(c4w::be32(place->content.data() + 4), (0x6700u << 16) | 528u);
      for (int d = 0; d < 3; ++d) EXPECT_EQ(c4w::model_double(place->content.data() + 8 + 8 * d, c.mvs), centre[d]);
    }
    if (const Sub* display = find_sub(subs, 177)) {
      ASSERT_EQ(display->units, 5u);
      const unsigned char* d = display->content.data();
      EXPECT_EQ(c4w::be32(d), 1u);
      EXPECT_EQ(std::vector<unsigned char>(d + 4, d + 8), std::vector<unsigned char>(c.iso, c.iso + 4));
      EXPECT_EQ(c4w::model_double(d + 8, c.mvs), 30.0);
      EXPECT_EQ(c4w::model_double(d + 16, c.mvs), 1000.0);
      EXPECT_EQ(std::vector<unsigned char>(d + 24, d + 28),
                std::vector<unsigned char>(c.boundary_group, c.boundary_group + 4));
      EXPECT_EQ(std::vector<unsigned char>(d + 28, d + 32), std::vector<unsigned char>(c.edge_group, c.edge_group + 4));
    }
    if (const Sub* shading = find_sub(subs, 173)) {
      ASSERT_EQ(shading->units, 6u);
      const unsigned char* d = shading->content.data();
      EXPECT_EQ(c4w::be32(d), 1u);
      EXPECT_EQ(c4w::be32(d + 4), 1u);
      EXPECT_EQ(c4w::model_double(d + 8, c.mvs), 0.2);
      EXPECT_EQ(c4w::model_double(d + 16, c.mvs), 100000.0);
      EXPECT_EQ(c4w::be32(d + 24), 0xFFFFFFFFu);
      EXPECT_NEAR(c4w::model_float(d + 28, c.mvs), 0.7, 1e-6);
      EXPECT_EQ(c4w::be32(d + 32), 65u);
      EXPECT_EQ(c4w::be32(d + 36), 0u);
    }
  }
}

TEST_F(Skin_writer_test, TheTenThousandthSkinHasASixteenCharacterIdentifier) {
  ASSERT_TRUE(c4w::open_empty_model(temp_path("wide.model"), "WIDE", false));
  for (int counter : {9999, 10000}) {
    SCOPED_TRACE(counter);
    writer_state().counters.skins = counter;
    const int sense = 1;
    std::vector<unsigned char> record;
    ASSERT_EQ(build_skin_record(1, &sense, record), 0);
    const std::vector<Sub> subs = subs_of(record);
    ASSERT_FALSE(subs.empty());
    const std::string text(subs[0].content.begin(), subs[0].content.end());
    const std::string expected = "*SKI" + std::to_string(counter);
    EXPECT_EQ(text, expected + std::string((counter < 10000 ? 8 : 16) - expected.size(), ' '));
  }
}

TEST_F(Skin_writer_test, SkinEntryLinksItsFacesAndRaisesTheirCounts) {
  ASSERT_TRUE(c4w::open_empty_model(temp_path("entry.model"), "ENTRY", false));
  Test_block b;
  const int surface = c4w::add_grid_surface(b);
  const std::vector<c4w::Grid_face> faces = c4w::add_grid_faces(b, surface, strip(0.5, 1.5));
  std::vector<int> elements;
  for (const auto& f : faces) {
    int written[2] = {0, 0};
    ASSERT_EQ(wr_face_catia(*b.block(), f.face, 1, written), 0);
    elements.push_back(written[0]);
  }
  for (int n : {3, 2}) {
    SCOPED_TRACE(n);
    std::vector<uint32_t> counts;
    for (int k = 0; k < n; ++k) counts.push_back(entry_word(entry_of(elements[static_cast<std::size_t>(k)]), 32) & 0xFFFF);
    const int data = writer_state().data_position, own = writer_state().entry_position;
    writer_state().element_layer = 17;
    std::vector<unsigned char> entry;
    int element = 0;
    ASSERT_EQ(build_skin_entry(entry, 12, elements.data(), n, element), 0);
    EXPECT_EQ(element, data);
    ASSERT_EQ(entry.size(), 8u * static_cast<std::size_t>(5 + (n + 1) / 2));
    EXPECT_EQ(c4w::be16(entry.data()), static_cast<unsigned>(5 + (n + 1) / 2));
    EXPECT_EQ(entry[4], 13);
    EXPECT_EQ(entry[5], 0);
    EXPECT_EQ(entry[10], 17);
    EXPECT_EQ(entry[14], 2);
    EXPECT_EQ(c4w::be32(entry.data() + 16), 16777216u + 12u);
    EXPECT_EQ(c4w::be32(entry.data() + 32), static_cast<uint32_t>(n) << 16);
    EXPECT_EQ(c4w::be32(entry.data() + 36), static_cast<uint32_t>(own));
    for (int k = 0; k < n; ++k) {
      const uint32_t link = c4w::be32(entry.data() + 40 + 4 * k);
      EXPECT_EQ(link, entry_of(elements[static_cast<std::size_t>(k)]));
      EXPECT_EQ(entry_word(link, 32) & 0xFFFF, counts[static_cast<std::size_t>(k)] + 1);
    }
    if (n % 2 == 1) {
      EXPECT_EQ(c4w::be32(entry.data() + 40 + 4 * n), 0u);
    }
    const Chain_list& list = writer_state().lists[1];
    ASSERT_GE(list.end, 0);
    EXPECT_EQ(list.members[static_cast<std::size_t>(list.end)], own);
  }
  std::vector<unsigned char> entry;
  int element = 0;
  const int beyond = writer_state().data_position + 40;
  EXPECT_EQ(build_skin_entry(entry, 12, &beyond, 1, element), 951);
}

// What the open solid writer made of a block: its result, out element and
// the entries of each type.
struct Written {
  int result = 0;
  int element = 0;
  int skins = 0, faces = 0;
  std::string progress;
};

// The open solid shapes: a look, and its shells of strips on one surface.
struct Shape {
  std::vector<std::vector<int>> dirns;  // per shell, per face
  bool single_face_skin = false;
};

struct Built {
  int solid = 0;
  std::vector<std::vector<int>> shells;  // face slots
};

// The faces take the colours 4, 5, 6 ... in order over the shells; the
// open solid colour 9.
constexpr int kFirstFaceColour = 4;
constexpr int kSolidColour = 9;

Built build_open_solid(Test_block& b, const Shape& shape) {
  c4w::add_design(b);
  const int surface = c4w::add_grid_surface(b);
  Built built;
  double v = 0.5;
  int colour = kFirstFaceColour;
  for (const auto& dirns : shape.dirns) {
    std::vector<std::vector<std::vector<Uv>>> loops = strip(v, v + 1);
    loops.resize(dirns.size());
    const std::vector<c4w::Grid_face> faces = c4w::add_grid_faces(b, surface, loops);
    std::vector<int> slots = face_slots(faces);
    for (std::size_t k = 0; k < slots.size(); ++k) {
      set_dirn(b, slots[k], dirns[k]);
      add_colour_attribute(b.slots(), slots[k], 1, colour++);
    }
    built.shells.push_back(slots);
    v += 1.5;
  }
  built.solid = c4w::add_open_solid(b, built.shells, c4w::coloured(1, kSolidColour));
  if (shape.single_face_skin) add_single_face_skin_attribute(b.slots(), built.solid);
  return built;
}

// The open solids of a read block, each as its shells of faces.
struct Read_face {
  int loops = 0;
  std::vector<int> edges_per_loop;
  int dirn = 0;
  int colour_system = -1, colour_value = -1;
};
struct Read_solid {
  bool single_face_skin = false;
  int colour_system = -1, colour_value = -1;
  std::vector<std::vector<Read_face>> shells;
  int edges = 0, vertices = 0;
};
std::vector<Read_solid> read_solids(GCO_block_struct& read) {
  std::vector<Read_solid> out;
  for (int i = 0; i < read.num_ents; ++i) {
    const HEntity_definition& s = read.gco_data[i];
    if (s.header == nullptr || s.entity == nullptr || s.header->entity_type != GCO_OPENSOL) continue;
    const BREPSOL& r = *static_cast<const BREPSOL*>(s.entity);
    Read_solid solid;
    solid.single_face_skin = has_single_face_skin(read.gco_data, i) != 0;
    get_colour_attribute(read.gco_data, i, &solid.colour_system, &solid.colour_value);
    std::set<int> edges, vertices;
    int at = 0;
    for (int sh = 0; sh < r.nshells; ++sh) {
      std::vector<Read_face> faces;
      for (int k = 0; k < r.nfaces[sh]; ++k, ++at) {
        const int fid = r.faceid[at];
        const FACE& f = *static_cast<const FACE*>(read.gco_data[fid].entity);
        Read_face face;
        face.loops = f.ndom;
        face.dirn = f.dirn;
        get_colour_attribute(read.gco_data, fid, &face.colour_system, &face.colour_value);
        int use = 0;
        for (int l = 0; l < f.ndom; ++l) {
          face.edges_per_loop.push_back(f.nedges[l]);
          for (int e = 0; e < f.nedges[l]; ++e, ++use) {
            const int edge = f.edgeptr[use];
            edges.insert(edge);
            const EDGE& rec = *static_cast<const EDGE*>(read.gco_data[edge].entity);
            for (int v : rec.vertid) vertices.insert(v);
          }
        }
        faces.push_back(face);
      }
      solid.shells.push_back(faces);
    }
    solid.edges = static_cast<int>(edges.size());
    solid.vertices = static_cast<int>(vertices.size());
    out.push_back(solid);
  }
  return out;
}

// The packed RGB that the model read gives a colour number of the default
// table.
int default_rgb(int index) {
  double r = 0, g = 0, b = 0;
  default_colour_rgb(index, r, g, b);
  return (static_cast<int>(r * 255) * 256 + static_cast<int>(g * 255)) * 256 + static_cast<int>(b * 255);
}

TEST_F(Skin_writer_test, OpenSolidsReadBackAsTheirSkinsAndFaces) {
  // A face: its sense and colour (the colour number written, the RGB read).
  using Face = std::pair<int, int>;
  struct Solid {
    std::multiset<Face> faces;
    bool marked;
    int edges, vertices;
    int colour = -1;  // of the open solid read back; -1 not compared
  };
  struct Case {
    const char* name;
    Shape shape;
    bool skins = true;
    bool solid_colours = false;
    int skin_entries;
    std::vector<Solid> read;
  };
  const int s = kSolidColour;
  const std::vector<Case> cases = {
      {"a skin of three faces", {{{1, -1, 1}}}, true, false, 1, {{{{1, 4}, {-1, 5}, {1, 6}}, false, 10, 8}}},
      {"a skin in the solid's colour", {{{1, -1, 1}}}, true, true, 1,
       {{{{1, s}, {-1, s}, {1, s}}, false, 10, 8, s}}},
      {"one face marked SINGLE_FACE_SKIN", {{{-1}}, true}, true, false, 1, {{{{-1, 4}}, true, 4, 4}}},
      {"one face without the mark: the face alone", {{{-1}}}, true, false, 0, {{{{1, 4}}, false, 4, 4, 4}}},
      {"two shells of three faces: two skins", {{{1, 1, -1}, {-1, 1, 1}}}, true, false, 2,
       {{{{1, 4}, {1, 5}, {-1, 6}}, false, 10, 8}, {{{-1, 7}, {1, 8}, {1, 9}}, false, 10, 8}}},
      {"noskins: free faces", {{{1, -1, 1}}}, false, false, 0,
       {{{{1, 4}}, false, 4, 4, 4}, {{{1, 5}}, false, 4, 4, 5}, {{{1, 6}}, false, 4, 4, 6}}},
  };
  for (bool mvs : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mvs ? ", mainframe form" : ""));
      Test_block b;
      build_open_solid(b, c.shape);
      GCO_block_struct read{nullptr, 0, 0, 1};
      c4rt::Options options;
      options.mvs = mvs;
      run_settings.catia4_writer.skins = c.skins ? 1 : 0;
      run_settings.catia4_writer.face_colours = c.solid_colours ? 0 : 1;
      const std::string path = temp_path("skins.model");
      ASSERT_EQ(c4rt::write_and_read(*b.block(), path, options, read), 0);
      EXPECT_EQ(entries_of_type(path, 13), c.skin_entries);
      int face_count = 0;
      for (const auto& sh : c.shape.dirns) face_count += static_cast<int>(sh.size());
      EXPECT_EQ(entries_of_type(path, 6), face_count);
      const std::vector<Read_solid> solids = read_solids(read);
      ASSERT_EQ(solids.size(), c.read.size());
      for (std::size_t k = 0; k < solids.size(); ++k) {
        SCOPED_TRACE(k);
        const Read_solid& r = solids[k];
        const Solid& e = c.read[k];
        EXPECT_EQ(r.single_face_skin, e.marked);
        EXPECT_EQ(r.edges, e.edges);
        EXPECT_EQ(r.vertices, e.vertices);
        ASSERT_EQ(r.shells.size(), 1u);
        // Each face by its sense and the RGB of its colour.
        std::multiset<Face> faces, wanted;
        for (const Read_face& f : r.shells[0]) {
          EXPECT_EQ(f.loops, 1);
          EXPECT_EQ(f.edges_per_loop, std::vector<int>{4});
          EXPECT_EQ(f.colour_system, 100);
          faces.insert({f.dirn, f.colour_value});
        }
        for (const Face& f : e.faces) wanted.insert({f.first, default_rgb(f.second)});
        EXPECT_EQ(faces, wanted);
        if (e.colour >= 0) {
          EXPECT_EQ(r.colour_system, 100);
          EXPECT_EQ(r.colour_value, default_rgb(e.colour));
        }
      }
      run_settings.catia4_writer.skins = 1;
      run_settings.catia4_writer.face_colours = 1;
      free_gco_block(&read);
    }
}

TEST_F(Skin_writer_test, OutElementIsTheLastSkinElseTheLastFace) {
  struct Case {
    const char* name;
    Shape shape;
    int skins;      // skin elements written
    int out_type;   // entry type of the out element
  };
  const std::vector<Case> cases = {
      {"a skin of three faces", {{{1, 1, 1}}}, 1, 13},
      {"one face with SINGLE_FACE_SKIN", {{{1}}, true}, 1, 13},
      {"one face without it", {{{1}}}, 0, 6},
      {"two shells", {{{1, 1, 1}, {1, 1, 1}}}, 2, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c4w::open_empty_model(temp_path("out.model"), "OUT", false));
    Test_block b;
    const Built built = build_open_solid(b, c.shape);
    const int before = writer_state().counters.skins;
    int element = 0;
    ASSERT_EQ(wr_opensol_catia(*b.block(), built.solid, element), 0);
    EXPECT_EQ(writer_state().counters.skins - before, c.skins);
    ASSERT_GT(element, 0);
    EXPECT_EQ(type_of_element(element), c.out_type);
    // The last element written: nothing comes after the skin of the last
    // shell, or after the face's records.
    if (c.out_type == 13) {
      const uint32_t entry = entry_of(element);
      EXPECT_EQ(entry + (entry_word(entry, 0) >> 16), static_cast<uint32_t>(writer_state().entry_position));
      EXPECT_EQ(entry_word(entry, 32) >> 16, c.shape.dirns.back().size());
    }
  }
}

TEST_F(Skin_writer_test, AShellWithAnInvalidFaceSlotGetsNoSkin) {
  ASSERT_TRUE(c4w::open_empty_model(temp_path("invalid.model"), "INVALID", false));
  Test_block b;
  const Built built = build_open_solid(b, {{{1, 1, 1}}});
  b[built.shells[0][1]].he_id = -1;
  open_progress();
  const int before_skins = writer_state().counters.skins, before_faces = writer_state().counters.faces;
  int element = 0;
  EXPECT_EQ(wr_opensol_catia(*b.block(), built.solid, element), -1);
  EXPECT_EQ(writer_state().counters.skins, before_skins);
  EXPECT_EQ(writer_state().counters.faces - before_faces, 2);
  EXPECT_NE(progress_text().find("Error: failed to generate skin invalid face found\n"), std::string::npos);
}

TEST_F(Skin_writer_test, TheDispatchCountsAFailedOpenSolidAsAnError) {
  for (bool invalid : {false, true}) {
    SCOPED_TRACE(invalid);
    ASSERT_TRUE(c4w::open_empty_model(temp_path("dispatch.model"), "DISPATCH", false));
    Test_block b;
    const Built built = build_open_solid(b, {{{1, 1, 1}}});
    if (invalid) b[built.shells[0][1]].he_id = -1;
    int written = 0, errors = 0;
    wr_entities_catia(*b.block(), 1, 1, 0, written, errors, nullptr, nullptr);
    EXPECT_EQ(written, invalid ? 0 : 1);
    EXPECT_EQ(errors, invalid ? 1 : 0);
    EXPECT_EQ(b[built.solid].tg_id > 0, !invalid);
  }
}

TEST_F(Skin_writer_test, ValidationPropertiesLines) {
  const double props[5] = {1000, 600, 5, 5.25, -0.125};
  EXPECT_EQ(validation_props_line(props, "*SKI1   "), "1000 600 5 5.25 -0.125 *SKI1   \n");
  EXPECT_EQ(validation_props_line(props, std::string(90, 'A')), "1000 600 5 5.25 -0.125 " + std::string(79, 'A') + "\n");
  // No file for a model without an extension.
  open_validation_props(temp_path("plain"), 1);
  EXPECT_FALSE(validation_props_open());
  open_validation_props(temp_path("x.dir/plain"), 1);
  EXPECT_FALSE(validation_props_open());
  open_validation_props(temp_path("model.model"), 25.4);
  EXPECT_TRUE(validation_props_open());
  EXPECT_EQ(validation_props_text(), "25.4 Units\n");
}

TEST_F(Skin_writer_test, EveryWrittenOpenSolidGetsItsPropertiesLine) {
  Test_block b;
  const Built first = build_open_solid(b, {{{1, 1, 1}}});
  b.add_reals(first.solid, 80001, "MPROPS", {1000, 600, 5, 5.25, -0.125});
  // One without mass properties, and one whose writer fails: no line.
  const int surface = c4w::add_grid_surface(b);
  const std::vector<c4w::Grid_face> bare = c4w::add_grid_faces(b, surface, strip(2.5, 3.5));
  c4w::add_open_solid(b, {face_slots(bare)});
  const std::vector<c4w::Grid_face> bad = c4w::add_grid_faces(b, surface, {c4w::box_face(0.5, 2, 1, 2.4)});
  const int failing = c4w::add_open_solid(b, {{face_slots(bad)[0], face_slots(bad)[0]}});
  b[face_slots(bad)[0]].he_id = -1;
  b.add_reals(failing, 80001, "MPROPS", {1, 2, 3, 4, 5});
  run_settings.catia4_writer.gvp = 1;
  open_progress();
  GCO_block_struct read{nullptr, 0, 0, 1};
  const std::string path = temp_path("props.model");
  c4rt::write_and_read(*b.block(), path, c4rt::Options{}, read);
  free_gco_block(&read);
  run_settings.catia4_writer.gvp = 0;
  const std::string text = read_whole_file(temp_path("props.props"));
  EXPECT_EQ(text, "1 Units\n1000 600 5 5.25 -0.125 *SKI1   \n");
  EXPECT_NE(progress_text().find("Info: VALIDATION PROPERTIES PRINT *SKI1   \n"
                                 "Info: Total volume      : 1000            mm**3\n"
                                 "Info: Wetted Area       : 600             mm**2\n"
                                 "Info: Centre of gravity : 5               5.25            -0.125          mm\n"),
            std::string::npos)
      << progress_text();
}

}  // namespace
