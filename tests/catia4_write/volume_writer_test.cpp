// B-rep solids written as CATIA V4 volumes and solides: models made by the
// volume builder are read, written by the writer and read again, in both
// model forms, and the solids that come back have the shells, faces,
// loops, edges, vertices, face senses, colours and volume they were
// written with.  The volume value's layout, the solide's links and the
// solide set that closes a pass are checked on the written model.
#include "catia4/write/solids/volume_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catia4/decode/masks.h"
#include "catia4/file/ebcdic.h"
#include "catia4/file/input_kind.h"
#include "catia4/write/elements/element_layer.h"
#include "catia4/write/solids/solide_writer.h"
#include "catia4/write/leg/write_leg.h"
#include "catia4/write/records/writer_state.h"
#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/structure.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/catia4_write/model_file.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/brep/primitive_harness.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"
#include "tests/support/catia4/catia4_volume_builder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

// The builder's model read as the round trip reads, hidden elements too.
bool read_built(const Model_builder& m, const std::string& path, GCO_block_struct& block) {
  if (!c4test::write_file(path, c4test::File_builder().add(m).build())) return false;
  block = GCO_block_struct{nullptr, 0, 0, 1};
  return c4rt::read_back(path, block) == 0;
}

// What a solid is made of, as compared between two reads.
struct Face_summary {
  std::vector<int> loops;  // uses per loop
  int sense = 0;
  int colour = -1;  // packed RGB of the COLOUR attribute, -1 none
  bool operator==(const Face_summary&) const = default;
};
struct Solid_summary {
  int slot = -1;
  int he_id = 0;
  int type = 0;
  std::vector<std::vector<Face_summary>> shells;
  int edges = 0, vertices = 0;
  double volume = 0;
  bool shown = true;
};

int colour_of(const GCO_block_struct& b, int slot) {
  int system = 0, value = 0;
  if (get_colour_attribute(b.gco_data, slot, &system, &value) != 0) return -1;
  return value;
}

Solid_summary summary(GCO_block_struct& b, int slot) {
  Solid_summary s;
  s.slot = slot;
  s.he_id = b.gco_data[slot].he_id;
  s.type = b.gco_data[slot].header->entity_type;
  s.shown = c4rt::shown_as_read(b.gco_data[slot]);
  const auto* solid = static_cast<const BREPSOL*>(b.gco_data[slot].entity);
  std::set<int> edges, vertices;
  int at = 0;
  for (int k = 0; k < solid->nshells; ++k) {
    std::vector<Face_summary> shell;
    for (int i = 0; i < solid->nfaces[k]; ++i, ++at) {
      const int id = solid->faceid[at];
      const auto* f = static_cast<const FACE*>(b.gco_data[id].entity);
      Face_summary face;
      face.sense = f->dirn;
      face.colour = colour_of(b, id);
      int use = 0;
      for (int l = 0; l < f->ndom; ++l) {
        face.loops.push_back(f->nedges[l]);
        for (int u = 0; u < f->nedges[l]; ++u, ++use) {
          const int e = f->edgeptr[use];
          if (e <= 0) continue;
          edges.insert(e);
          const auto* edge = static_cast<const EDGE*>(b.gco_data[e].entity);
          for (int v : edge->vertid)
            if (v > 0) vertices.insert(v);
        }
      }
      shell.push_back(face);
    }
    s.shells.push_back(shell);
  }
  s.edges = static_cast<int>(edges.size());
  s.vertices = static_cast<int>(vertices.size());
  double area = 0;
  divergence_volume(&b, slot, &s.volume, &area);
  return s;
}

std::vector<Solid_summary> solids_of(GCO_block_struct& b) {
  std::vector<Solid_summary> out;
  for (int i = 0; i < b.num_ents; ++i) {
    const HEntity_definition& s = b.gco_data[i];
    if (s.header && s.entity && s.header->entity_type == GCO_BREPSOL && s.he_id >= 0) out.push_back(summary(b, i));
  }
  return out;
}

// The differences between a solid written and the one read from its
// element; empty when alike.
std::string differences(const Solid_summary& a, const Solid_summary& b, bool colours) {
  std::string out;
  if (a.shells.size() != b.shells.size()) {
    out += "shells " + std::to_string(a.shells.size()) + " / " + std::to_string(b.shells.size()) + "\n";
    return out;
  }
  for (std::size_t k = 0; k < a.shells.size(); ++k) {
    if (a.shells[k].size() != b.shells[k].size()) {
      out += "shell " + std::to_string(k) + " faces " + std::to_string(a.shells[k].size()) + " / " +
             std::to_string(b.shells[k].size()) + "\n";
      continue;
    }
    for (std::size_t f = 0; f < a.shells[k].size(); ++f) {
      const Face_summary& x = a.shells[k][f];
      const Face_summary& y = b.shells[k][f];
      if (x.loops != y.loops) out += "shell " + std::to_string(k) + " face " + std::to_string(f) + " loops\n";
      if (x.sense != y.sense)
        out += "shell " + std::to_string(k) + " face " + std::to_string(f) + " sense " + std::to_string(x.sense) +
               " / " + std::to_string(y.sense) + "\n";
      if (colours && x.colour != y.colour)
        out += "shell " + std::to_string(k) + " face " + std::to_string(f) + " colour " +
               std::to_string(x.colour) + " / " + std::to_string(y.colour) + "\n";
    }
  }
  if (a.edges != b.edges) out += "edges " + std::to_string(a.edges) + " / " + std::to_string(b.edges) + "\n";
  if (a.vertices != b.vertices)
    out += "vertices " + std::to_string(a.vertices) + " / " + std::to_string(b.vertices) + "\n";
  if (std::fabs(a.volume - b.volume) > 1e-6 * (1 + std::fabs(a.volume)))
    out += "volume " + std::to_string(a.volume) + " / " + std::to_string(b.volume) + "\n";
  return out;
}

// The solid of the second read that came from the element of a solid of
// the first: -1 when none.
int paired(const std::vector<Solid_summary>& read, int element) {
  for (std::size_t k = 0; k < read.size(); ++k)
    if (read[k].he_id == element) return static_cast<int>(k);
  return -1;
}

// The entries of a written model: type, subtype and the entry's bytes.
struct Entry {
  int position;
  int type, subtype;
  std::vector<unsigned char> bytes;
  uint32_t word(int at) const { return c4w::be32(bytes.data() + at); }
  int links() const { return static_cast<int>(c4w::be16(bytes.data() + 32)); }
};
std::vector<Entry> entries_of(const std::string& path) {
  std::vector<Entry> out;
  c4w::Model_file m;
  if (!m.load(path)) return out;
  for (long at = 0; at + 8 <= m.entry_bytes;) {
    const unsigned char* e = m.bytes.data() + m.entry_start + at;
    const unsigned units = c4w::be16(e);
    if (units == 0) break;
    if (c4w::be16(e + 2) == 191)
      out.push_back(Entry{static_cast<int>(at / 8 + 1), e[4], e[5], std::vector<unsigned char>(e, e + 8L * units)});
    at += 8L * units;
  }
  return out;
}
int count_of(const std::vector<Entry>& entries, int type, int subtype = -1) {
  int n = 0;
  for (const Entry& e : entries) n += e.type == type && (subtype < 0 || e.subtype == subtype) ? 1 : 0;
  return n;
}

class Volume_writer_test : public Catia4_write_test, public ::testing::WithParamInterface<Form> {
 protected:
  void TearDown() override {
    run_settings.catia4_writer.solide = 0;
    run_settings.catia4_writer.split_brep = 0;
    run_settings.catia4_writer.gvp = 0;
    run_settings.surf_check = 0;
    Catia4_write_test::TearDown();
  }
  c4rt::Options options() const {
    c4rt::Options o;
    o.mvs = GetParam() == Form::mvs;
    return o;
  }
};

// A row of cubes of side 2, each volume of so many cubes as shells; every
// second shell of a volume turned inside out (its faces reversed), so that
// a face byte read from the wrong place shows, and the volume is 8 times
// the outward shells less the inward ones.
Model_builder cubes_model(Form form, const std::vector<int>& volumes) {
  Model_builder b(form, "VOLUMES");
  c4test::Volume_builder v(b);
  int cube = 0;
  for (int shells : volumes) {
    std::vector<int> faces;
    c4test::Volume_spec spec;
    for (int k = 0; k < shells; ++k, ++cube) {
      const c4test::Cube_faces c = v.add_cube({4.0 * cube, 0, 0}, 2);
      faces.insert(faces.end(), c.faces.begin(), c.faces.end());
      spec.shells.push_back(6);
      for (int f = 0; f < 6; ++f) spec.orientation.push_back(k % 2 == 0 ? 1 : 0);
    }
    spec.id = "*VOL" + std::to_string(cube);
    v.add_volume(faces, spec);
  }
  return b;
}

TEST_P(Volume_writer_test, VolumesReadBackWithTheirShellsFacesAndSenses) {
  struct Case {
    const char* name;
    std::vector<int> volumes;  // shells of each volume
    int solide;                // the setting: 0, 2 "solidv", 3 "solide"
  };
  const Case cases[] = {
      {"a cube volume", {1}, 0},
      {"volumes of 3 and 7 shells", {3, 7}, 0},
      {"a cube and 3 shells as solidv", {1, 3}, 2},
      {"7 shells as solide", {7}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GCO_block_struct first{nullptr, 0, 0, 1};
    ASSERT_TRUE(read_built(cubes_model(GetParam(), c.volumes), temp_path("built.model"), first));
    std::vector<Solid_summary> written = solids_of(first);
    ASSERT_EQ(written.size(), c.volumes.size());
    // The faces of a solid coloured in turn with five colours of the table,
    // the solid with another.
    std::map<int, int> colour_of_face;  // read face slot of the first read -> colour number
    for (const Solid_summary& w : written) {
      const auto* solid = static_cast<const BREPSOL*>(first.gco_data[w.slot].entity);
      const int total = static_cast<int>(6 * w.shells.size());
      for (int k = 0; k < total; ++k) {
        const int colour = 2 + k % 5;
        set_colour_attribute(first.gco_data, solid->faceid[k], 1, colour);
        colour_of_face[solid->faceid[k]] = colour;
      }
      set_colour_attribute(first.gco_data, w.slot, 1, 9);
    }
    run_settings.catia4_writer.solide = c.solide;
    GCO_block_struct second{nullptr, 0, 0, 1};
    ASSERT_EQ(c4rt::write_and_read(first, temp_path("again.model"), options(), second), 0) << progress_text();
    const std::vector<Solid_summary> read = solids_of(second);
    // Under "solidv" the hidden plain volume reads back too, as a hidden
    // solid of the same shells, after the solides.
    ASSERT_EQ(read.size(), written.size() * (c.solide == 2 ? 2 : 1));
    for (std::size_t k = 0; k < written.size(); ++k) {
      const Solid_summary& w = written[k];
      const int element = first.gco_data[w.slot].tg_id;
      const int r = paired(read, element);
      ASSERT_GE(r, 0) << "solid " << w.slot << " element " << element;
      const Solid_summary& back = read[static_cast<std::size_t>(r)];
      EXPECT_EQ(differences(w, back, false), "") << "solid " << w.slot;
      EXPECT_TRUE(back.shown);
      const double shells = static_cast<double>(w.shells.size());
      EXPECT_NEAR(back.volume, 8 * (std::ceil(shells / 2) - std::floor(shells / 2)), 1e-9);
      if (c.solide == 2) {
        const Solid_summary& hidden = read[written.size() + k];
        EXPECT_FALSE(hidden.shown);
        EXPECT_EQ(differences(w, hidden, false), "") << "hidden volume of solid " << w.slot;
      }
      // The faces keep their own colours (a solide's from its face table).
      const auto* solid = static_cast<const BREPSOL*>(first.gco_data[w.slot].entity);
      std::map<int, int> rgb_of;  // colour number -> colour read
      int at = 0;
      for (const auto& shell : back.shells)
        for (const Face_summary& f : shell) {
          const int number = colour_of_face[solid->faceid[at]];
          ++at;
          EXPECT_NE(f.colour, -1);
          const auto it = rgb_of.emplace(number, f.colour).first;
          EXPECT_EQ(it->second, f.colour) << "face " << at << " colour " << number;
        }
      std::set<int> distinct;
      for (const auto& [number, rgb] : rgb_of) distinct.insert(rgb);
      EXPECT_EQ(distinct.size(), rgb_of.size());
      EXPECT_EQ(rgb_of.size(), 5u);
    }
    free_gco_block(&second);
    free_gco_block(&first);
  }
}

TEST_P(Volume_writer_test, EachSolidModeWritesItsElementsAndLinks) {
  struct Case {
    const char* name;
    int solide;
    int model_faces, solide_faces, volumes, solide_volumes, second_links, descriptions;
    int description_subtype;
    int sets;  // solide sets (type 0, subtype 153)
  };
  // One cube: under "solidv" one solide volume, so no solide set; under
  // "solide" two solide volumes and one set.
  const Case cases[] = {
      {"plain", 0, 6, 0, 1, 0, 0, 0, 0, 0},
      {"solidv", 2, 6, 6, 1, 1, 0, 1, 16, 0},
      {"solide", 3, 0, 6, 0, 2, 1, 1, 46, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GCO_block_struct first{nullptr, 0, 0, 1};
    ASSERT_TRUE(read_built(cubes_model(GetParam(), {1}), temp_path("built.model"), first));
    run_settings.catia4_writer.solide = c.solide;
    open_progress();
    GCO_block_struct second{nullptr, 0, 0, 1};
    const std::string path = temp_path("modes.model");
    ASSERT_EQ(c4rt::write_and_read(first, path, options(), second), 0) << progress_text();
    const std::vector<Entry> entries = entries_of(path);
    EXPECT_EQ(count_of(entries, 6, 1), c.model_faces);
    EXPECT_EQ(count_of(entries, 6, 0), c.solide_faces);
    EXPECT_EQ(count_of(entries, 7), c.volumes);
    EXPECT_EQ(count_of(entries, 254, 0), c.solide_volumes);
    EXPECT_EQ(count_of(entries, 254, 1), c.solide > 0 ? 1 : 0);
    EXPECT_EQ(count_of(entries, 254, 2), c.second_links);
    EXPECT_EQ(count_of(entries, 255, c.description_subtype), c.descriptions);
    EXPECT_EQ(count_of(entries, 17), c.solide > 0 ? 1 : 0);
    EXPECT_EQ(count_of(entries, 0, 153), c.sets);
    std::map<int, const Entry*> at;
    for (const Entry& e : entries) at[e.position] = &e;
    auto target = [&](uint32_t link) -> const Entry* {
      const auto it = at.find(static_cast<int>(link & 0xFFFFFF));
      return it == at.end() ? nullptr : it->second;
    };
    for (const Entry& e : entries) {
      if (e.type == 7) {
        // The plain volume of a solide is hidden.
        EXPECT_EQ((e.bytes[12] & 0x40) != 0, c.solide == 0);
        EXPECT_EQ(e.links(), 6);
      }
      if (e.type != 17) continue;
      // The solid leads back to its (second) link and its link, which lead
      // back to it, and to its description.
      ASSERT_EQ(e.links(), 3);
      const Entry* first_link = target(e.word(40));
      const Entry* link = target(e.word(44));
      const Entry* description = target(e.word(48));
      ASSERT_TRUE(first_link && link && description);
      EXPECT_EQ(e.word(40) >> 24, 0x7Au);
      EXPECT_EQ(e.word(48) >> 24, 0x06u);
      EXPECT_EQ(first_link->type, 254);
      EXPECT_EQ(first_link->subtype, c.solide == 3 ? 2 : 1);
      EXPECT_EQ(link->subtype, 1);
      EXPECT_EQ(link->word(40), 0x7A000000u | static_cast<uint32_t>(e.position));
      EXPECT_EQ(first_link->word(c.solide == 3 ? 44 : 44), 0x7A000000u | static_cast<uint32_t>(e.position));
      EXPECT_EQ(description->type, 255);
      // The link's solide link names a solide volume.
      const Entry* volume = target(link->word(48));
      ASSERT_TRUE(volume);
      EXPECT_EQ(link->word(48) >> 24, 0x16u);
      EXPECT_EQ(volume->type, 254);
      EXPECT_EQ(volume->subtype, 0);
      EXPECT_EQ(volume->links(), 8);
      if (c.solide == 2) {
        const Entry* plain = target(description->word(40));
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->type, 7);
      }
    }
    free_gco_block(&second);
    free_gco_block(&first);
  }
}

// The first solid of a block.
int first_solid(const GCO_block_struct& b) {
  for (int i = 0; i < b.num_ents; ++i)
    if (b.gco_data[i].header && b.gco_data[i].entity && b.gco_data[i].header->entity_type == GCO_BREPSOL) return i;
  return -1;
}

// Counts of the kinds of a read block.
int read_count(const GCO_block_struct& b, int type) {
  int n = 0;
  for (int i = 0; i < b.num_ents; ++i)
    n += b.gco_data[i].header && b.gco_data[i].he_id >= 0 && b.gco_data[i].header->entity_type == type ? 1 : 0;
  return n;
}

// A block of two cube solids read, the first with its third face on the
// solid itself (no surface it can be written on).
int read_with_failing_face(Form form, const std::string& path, GCO_block_struct& first) {
  if (!read_built(cubes_model(form, {1, 1}), path, first)) return -1;
  const int solid = first_solid(first);
  if (solid <= 0) return -1;
  const auto* brep = static_cast<const BREPSOL*>(first.gco_data[solid].entity);
  static_cast<FACE*>(first.gco_data[brep->faceid[2]].entity)->surfid = solid;
  return solid;
}

TEST_P(Volume_writer_test, ASolidWithAFailingFaceBecomesASkinOrLooseFaces) {
  struct Case {
    const char* name;
    bool split;
    int solide;  // under "solidv" the faces written are hidden until shown here
  };
  for (const Case& c : {Case{"skin", false, 0}, Case{"split_brep", true, 0}, Case{"skin under solidv", false, 2}}) {
    SCOPED_TRACE(c.name);
    const bool split = c.split;
    GCO_block_struct first{nullptr, 0, 0, 1};
    const int solid = read_with_failing_face(GetParam(), temp_path("built.model"), first);
    ASSERT_GT(solid, 0);
    run_settings.catia4_writer.split_brep = split ? 1 : 0;
    run_settings.catia4_writer.solide = c.solide;
    ASSERT_TRUE(c4w::open_empty_model(temp_path("direct.model"), "DIRECT", GetParam() == Form::mvs));
    open_progress();
    int element = -1;
    EXPECT_EQ(WR_solide_CATIA(first, solid, element), split ? 0 : -5);
    EXPECT_EQ(element, 0);
    EXPECT_NE(progress_text().find("Error creating volume due to earlier problems with 1 subordinate faces\n"),
              std::string::npos)
        << progress_text();
    // The skin (type 13) of the five faces written, and they are shown.
    const std::vector<unsigned char>& stream = writer_state().streams[STREAM_ENTRY];
    int faces = 0, skins = 0, volumes = 0;
    for (std::size_t at = 0; at + 8 <= stream.size();) {
      const unsigned units = c4w::be16(stream.data() + at);
      if (units == 0) break;
      const int type = stream[at + 4];
      if (type == 6 && stream[at + 5] == 1) {
        ++faces;
        EXPECT_NE(stream[at + 12] & 0x40, 0) << "a face left hidden";
      }
      if (type == 13) {
        ++skins;
        EXPECT_EQ(c4w::be16(stream.data() + at + 32), 5u);
      }
      volumes += type == 7 ? 1 : 0;
      at += 8 * units;
    }
    EXPECT_EQ(faces, 5);
    EXPECT_EQ(skins, split ? 0 : 1);
    EXPECT_EQ(volumes, 0);
    reset_writer_state();
    free_gco_block(&first);
  }
}

TEST_P(Volume_writer_test, ASkinForASolidWithAFailingFaceReadsBackAsAnOpenSolid) {
  GCO_block_struct first{nullptr, 0, 0, 1};
  ASSERT_GT(read_with_failing_face(GetParam(), temp_path("built.model"), first), 0);
  GCO_block_struct second{nullptr, 0, 0, 1};
  // The face left as it is: the preparation would take the solid out.
  c4rt::Options unprepared = options();
  unprepared.prepared = false;
  ASSERT_EQ(c4rt::write_and_read(first, temp_path("skin.model"), unprepared, second), 0) << progress_text();
  // Five faces as a skin beside the whole cube.
  EXPECT_EQ(read_count(second, GCO_BREPSOL), 1);
  EXPECT_EQ(read_count(second, GCO_OPENSOL), 1);
  EXPECT_EQ(read_count(second, GCO_FACE), 11);
  free_gco_block(&second);
  free_gco_block(&first);
}

TEST_P(Volume_writer_test, AFailedVolumeMakesNoSolideAndLeavesTheModeInactive) {
  GCO_block_struct first{nullptr, 0, 0, 1};
  ASSERT_TRUE(read_built(cubes_model(GetParam(), {1}), temp_path("built.model"), first));
  const int solid = first_solid(first);
  ASSERT_GT(solid, 0);
  // More shells than the volume value counts: 65,536, the last one the cube.
  auto* brep = static_cast<BREPSOL*>(first.gco_data[solid].entity);
  constexpr int kShells = 65536;
  int* counts = static_cast<int*>(gco_calloc(kShells, sizeof(int)));
  counts[kShells - 1] = brep->nfaces[0];
  gco_free(brep->nfaces);
  brep->nfaces = counts;
  brep->nshells = kShells;
  run_settings.catia4_writer.solide = 2;
  ASSERT_TRUE(c4w::open_empty_model(temp_path("direct.model"), "DIRECT", GetParam() == Form::mvs));
  open_progress();
  const int before = writer_state().entry_position;
  int element = -1;
  EXPECT_EQ(WR_solide_CATIA(first, solid, element), -99);
  EXPECT_EQ(element, 0);
  EXPECT_EQ(writer_state().solid_mode, 0);
  EXPECT_NE(progress_text().find("Error 1004 creating volume from faces\n"), std::string::npos) << progress_text();
  // The faces of both copies are written, no volume, solide or link.
  const std::vector<unsigned char>& entries = writer_state().streams[STREAM_ENTRY];
  int faces = 0;
  for (std::size_t at = 8 * static_cast<std::size_t>(before - 1); at + 8 <= entries.size();) {
    const unsigned units = c4w::be16(entries.data() + at);
    if (units == 0) break;
    const int type = entries[at + 4];
    faces += type == 6 ? 1 : 0;
    EXPECT_NE(type, 7);
    EXPECT_NE(type, 254);
    EXPECT_NE(type, 255);
    EXPECT_NE(type, 17);
    at += 8 * units;
  }
  EXPECT_EQ(faces, 12);
  // The next solid is written without a solid mode active in its faces.
  free_gco_block(&first);
}

// A volume of three cubes whose face list runs across its shells (the first
// face of each cube, then the second, ...), the shell counts untouched.
// Written as listed the shells come back mixed; with ZRM_VX_SORT_VOLUME the
// list is put back into shell order first and the shells read back as built.
TEST_P(Volume_writer_test, TheVolumeSortPutsTheFacesBackIntoTheirShells) {
  for (const bool sorted : {false, true}) {
    SCOPED_TRACE(sorted ? "sorted" : "as listed");
    Scoped_env env;
    if (sorted)
      env.set("ZRM_VX_SORT_VOLUME", "1");
    else
      env.unset("ZRM_VX_SORT_VOLUME");
    GCO_block_struct first{nullptr, 0, 0, 1};
    ASSERT_TRUE(read_built(cubes_model(GetParam(), {3}), temp_path("built.model"), first));
    const int solid = first_solid(first);
    ASSERT_GT(solid, 0);
    const Solid_summary built = summary(first, solid);
    auto* brep = static_cast<BREPSOL*>(first.gco_data[solid].entity);
    ASSERT_EQ(brep->nshells, 3);
    const std::vector<int> listed(brep->faceid, brep->faceid + 18);
    for (int f = 0; f < 6; ++f)
      for (int k = 0; k < 3; ++k) brep->faceid[3 * f + k] = listed[static_cast<std::size_t>(6 * k + f)];
    GCO_block_struct second{nullptr, 0, 0, 1};
    ASSERT_EQ(c4rt::write_and_read(first, temp_path("sorted.model"), options(), second), 0) << progress_text();
    const std::vector<Solid_summary> read = solids_of(second);
    const int element = first.gco_data[solid].tg_id;
    ASSERT_GT(element, 0);
    const int r = paired(read, element);
    if (sorted) {
      ASSERT_GE(r, 0);
      EXPECT_EQ(differences(built, read[static_cast<std::size_t>(r)], false), "");
      EXPECT_NEAR(read[static_cast<std::size_t>(r)].volume, 8, 1e-9);
      EXPECT_EQ(std::vector<int>(brep->faceid, brep->faceid + 18), listed);
    } else {
      EXPECT_TRUE(r < 0 || differences(built, read[static_cast<std::size_t>(r)], false) != "");
    }
    free_gco_block(&second);
    free_gco_block(&first);
  }
}

// A BREPSOL made the one member of a DETAIL of the block.
int put_in_detail(GCO_block_struct& b, int solid) {
  if (b.num_ents >= b.n_alloc && increase_gco_block(&b, 1) != 0) return -1;
  const int id = b.num_ents++;
  HEntity_definition& d = b.gco_data[id];
  d.he_id = id;
  d.tg_id = 0;
  d.header = create_entity_header(600, GCO_DETAIL, 0, 'm', 'y', 'y', 'g');
  d.entity = create_detail(2700, 1, &solid);
  b.gco_data[solid].header->usage = 'g';
  return id;
}

TEST_P(Volume_writer_test, ASolideInADetailClosesTheDetailPassWithItsSet) {
  GCO_block_struct first{nullptr, 0, 0, 1};
  ASSERT_TRUE(read_built(cubes_model(GetParam(), {1}), temp_path("built.model"), first));
  const int solid = first_solid(first);
  ASSERT_GT(solid, 0);
  ASSERT_GT(put_in_detail(first, solid), 0);
  run_settings.catia4_writer.solide = 3;
  GCO_block_struct second{nullptr, 0, 0, 1};
  const std::string path = temp_path("detail.model");
  ASSERT_EQ(c4rt::write_and_read(first, path, options(), second), 0) << progress_text();
  free_gco_block(&second);
  const std::vector<Entry> entries = entries_of(path);
  EXPECT_EQ(count_of(entries, 17), 1);
  EXPECT_EQ(count_of(entries, 0, 153), 0);
  ASSERT_EQ(count_of(entries, 0, 25), 1);
  std::map<int, const Entry*> at;
  for (const Entry& e : entries) at[e.position] = &e;
  for (const Entry& e : entries) {
    if (e.type != 0 || e.subtype != 25) continue;
    ASSERT_EQ(e.links(), 3);
    EXPECT_EQ(e.bytes[13], 0);
    EXPECT_EQ(e.bytes[12] & 0x40, 0) << "the set is never shown";
    EXPECT_EQ(e.word(40) >> 24, 0x7Au);
    EXPECT_EQ(e.word(44) >> 24, 0x7Au);
    EXPECT_EQ(e.word(48), e.word(40) & 0xFFFFFFu);
    const auto set = at.find(static_cast<int>(e.word(40) & 0xFFFFFF));
    const auto detail = at.find(static_cast<int>(e.word(44) & 0xFFFFFF));
    ASSERT_TRUE(set != at.end() && detail != at.end());
    // The detail's set and its detail element, each linking the set back.
    EXPECT_EQ(set->second->type, 0);
    EXPECT_EQ(set->second->subtype, 128);
    EXPECT_EQ(detail->second->type, 0);
    EXPECT_EQ(detail->second->subtype, 37);
    EXPECT_EQ(set->second->word(44), 0x7A000000u | static_cast<uint32_t>(e.position));
    EXPECT_EQ(detail->second->word(40), 0x7A000000u | static_cast<uint32_t>(e.position));
  }
  free_gco_block(&first);
}

// Two solids in one DETAIL and one in the model under "solidv": the
// detail's pass closes with a solide set of its own, and the model header
// names none, the model pass (of one solide) having written none.
TEST_P(Volume_writer_test, TheModelHeaderNamesNoDetailsSolideSet) {
  GCO_block_struct first{nullptr, 0, 0, 1};
  ASSERT_TRUE(read_built(cubes_model(GetParam(), {1, 1, 1}), temp_path("built.model"), first));
  std::vector<int> solids;
  for (int i = 0; i < first.num_ents; ++i)
    if (first.gco_data[i].header && first.gco_data[i].header->entity_type == GCO_BREPSOL) solids.push_back(i);
  ASSERT_EQ(solids.size(), 3u);
  const int detail = put_in_detail(first, solids[0]);
  ASSERT_GT(detail, 0);
  DETAIL* d = static_cast<DETAIL*>(first.gco_data[detail].entity);
  free_detail(&d);
  first.gco_data[detail].entity = create_detail(2700, 2, solids.data());
  first.gco_data[solids[1]].header->usage = 'g';
  run_settings.catia4_writer.solide = 2;
  GCO_block_struct second{nullptr, 0, 0, 1};
  const std::string path = temp_path("detail_set.model");
  ASSERT_EQ(c4rt::write_and_read(first, path, options(), second), 0) << progress_text();
  free_gco_block(&second);
  ASSERT_EQ(count_of(entries_of(path), 0, 25), 1);
  c4w::Model_file m;
  ASSERT_TRUE(m.load(path));
  EXPECT_EQ(c4w::be32(m.card(15) + 40), 0u);
  free_gco_block(&first);
}

// With tag names the solid's TAG names its volume; the solide keeps its
// counted name, so no two elements share an identifier.
TEST_P(Volume_writer_test, TheSolideKeepsItsCountedNameBesideItsVolumesTag) {
  GCO_block_struct first{nullptr, 0, 0, 1};
  ASSERT_TRUE(read_built(cubes_model(GetParam(), {1}), temp_path("built.model"), first));
  const int solid = first_solid(first);
  ASSERT_GT(solid, 0);
  run_settings.catia4_writer.solide = 3;
  GCO_block_struct second{nullptr, 0, 0, 1};
  ASSERT_EQ(c4rt::write_and_read(first, temp_path("tagged.model"), options(), second), 0) << progress_text();
  // The solide's identifier: the first sub-record of its data record.
  c4w::Model_file m;
  ASSERT_TRUE(m.load(temp_path("tagged.model")));
  const std::vector<unsigned char> record = m.record(first.gco_data[solid].tg_id);
  ASSERT_GE(record.size(), 32u);
  ASSERT_EQ(c4w::be16(record.data() + 18), 1u);
  std::string identifier(reinterpret_cast<const char*>(record.data() + 24), 8);
  if (GetParam() == Form::mvs)
    for (char& c : identifier) c = static_cast<char>(ebcdic_ascii_code(static_cast<unsigned char>(c), EBCDIC_TO_ASCII));
  EXPECT_EQ(identifier, "*SOL1   ");
  // The TAG the solid was written with (the volume's identifier).
  char tag[64] = {};
  ASSERT_EQ(copy_tag_attribute_text(first.gco_data, solid, tag, sizeof tag), 0);
  EXPECT_EQ(std::string(tag), "*VOL1");
  free_gco_block(&second);
  free_gco_block(&first);
}

// A model of split_brep solids alone is written: each solid as its faces.
TEST_P(Volume_writer_test, SplitSolidsCountAsWritten) {
  GCO_block_struct first{nullptr, 0, 0, 1};
  ASSERT_TRUE(read_built(cubes_model(GetParam(), {1, 1}), temp_path("built.model"), first));
  run_settings.catia4_writer.split_brep = 1;
  GCO_block_struct second{nullptr, 0, 0, 1};
  EXPECT_EQ(c4rt::write_and_read(first, temp_path("split.model"), options(), second), 0) << progress_text();
  EXPECT_EQ(last_write_counts().elements, 2);
  int faces = 0;
  for (int i = 0; i < second.num_ents; ++i)
    if (second.gco_data[i].header && second.gco_data[i].header->entity_type == GCO_FACE) ++faces;
  EXPECT_EQ(faces, 12);
  free_gco_block(&second);
  free_gco_block(&first);
}

TEST_P(Volume_writer_test, ACatiaV3ModelGetsTheVolumeWithoutASolide) {
  GCO_block_struct first{nullptr, 0, 0, 1};
  ASSERT_TRUE(read_built(cubes_model(GetParam(), {1}), temp_path("built.model"), first));
  const int solid = first_solid(first);
  ASSERT_GT(solid, 0);
  for (const int mode : {2, 3}) {
    SCOPED_TRACE(mode);
    run_settings.catia4_writer.solide = mode;
    ASSERT_TRUE(c4w::open_empty_model(temp_path("v3.model"), "V3", GetParam() == Form::mvs));
    writer_state().catia_v3 = 1;
    open_progress();
    const int before = writer_state().entry_position;
    int element = -1;
    EXPECT_EQ(WR_solide_CATIA(first, solid, element), 0);
    EXPECT_NE(progress_text().find("Warning - no solide created for sol " + std::to_string(solid) +
                                   " as incompatible with V3.2.1 model\n"),
              std::string::npos)
        << progress_text();
    EXPECT_EQ(writer_state().solid_mode, 0);
    const std::vector<unsigned char>& stream = writer_state().streams[STREAM_ENTRY];
    int faces = 0, volumes = 0, solide_parts = 0;
    for (std::size_t a = 8 * static_cast<std::size_t>(before - 1); a + 8 <= stream.size();) {
      const unsigned units = c4w::be16(stream.data() + a);
      if (units == 0) break;
      const int type = stream[a + 4];
      faces += type == 6 && stream[a + 5] == 1 ? 1 : 0;
      if (type == 7) {
        ++volumes;
        EXPECT_NE(stream[a + 12] & 0x40, 0) << "the volume is shown";
      }
      solide_parts += type == 254 || type == 255 || type == 17 || (type == 6 && stream[a + 5] == 0) ? 1 : 0;
      a += 8 * units;
    }
    EXPECT_EQ(faces, 6);
    EXPECT_EQ(volumes, 1);
    EXPECT_EQ(solide_parts, 0);
    std::string identifier;
    ASSERT_EQ(get_element_identifier(element, identifier), 0);
    EXPECT_EQ(identifier.substr(0, 4), GetParam() == Form::mvs ? std::string("\x5C\xE5\xD6\xD3", 4) : "*VOL");
    reset_writer_state();
  }
  free_gco_block(&first);
}

TEST_P(Volume_writer_test, TheSurfaceCheckFileNamesEachSolide) {
  struct Case {
    int solide;
    std::string text;
  };
  const char* const faces = "F\nF\nF\nF\nF\nF\n";
  const std::string solides = std::string(faces) + "*SOL1\n" + faces + "*SOL2\n";
  // Without a solid mode the faces have no check points: no line at all.
  const Case cases[] = {{0, ""}, {2, solides}, {3, solides}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.solide);
    GCO_block_struct first{nullptr, 0, 0, 1};
    ASSERT_TRUE(read_built(cubes_model(GetParam(), {1, 1}), temp_path("built.model"), first));
    run_settings.catia4_writer.solide = c.solide;
    run_settings.surf_check = 1;
    GCO_block_struct second{nullptr, 0, 0, 1};
    c4rt::Options o = options();
    o.tag_names = false;
    ASSERT_EQ(c4rt::write_and_read(first, temp_path("checked.model"), o, second), 0) << progress_text();
    // Each face's block of check points ("FACE" to its blank line) stands
    // as "F": the solide's line follows the blocks of its faces.
    const std::string text = read_whole_file(temp_path("checked.fcp"));
    std::string outline;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end == std::string::npos ? text.size() : end + 1;
      if (line == "FACE") {
        const std::size_t blank = text.find("\n\n", at - 1);
        at = blank == std::string::npos ? text.size() : blank + 2;
        outline += "F\n";
      } else {
        outline += line + "\n";
      }
    }
    EXPECT_EQ(outline, c.text) << text;
    free_gco_block(&second);
    free_gco_block(&first);
  }
}

TEST_P(Volume_writer_test, EachWrittenSolidGetsItsPropertiesLine) {
  struct Case {
    int solide;
    const char* identifier;
  };
  for (const Case& c : {Case{0, "*VOL1   "}, Case{3, "*SOL1   "}}) {
    SCOPED_TRACE(c.solide);
    GCO_block_struct first{nullptr, 0, 0, 1};
    ASSERT_TRUE(read_built(cubes_model(GetParam(), {1, 1}), temp_path("built.model"), first));
    // The first solid with mass properties, the second without: no line.
    const int solid = first_solid(first);
    ASSERT_GT(solid, 0);
    const double props[5] = {8, 24, 1, 1.5, -0.25};
    ASSERT_EQ(set_mprops_attribute(first.gco_data, solid, props, 5), 0);
    run_settings.catia4_writer.solide = c.solide;
    run_settings.catia4_writer.gvp = 1;
    open_progress();
    GCO_block_struct second{nullptr, 0, 0, 1};
    // The counted identifiers, not the TAGs the first read gave the solids.
    c4rt::Options o = options();
    o.tag_names = false;
    ASSERT_EQ(c4rt::write_and_read(first, temp_path("props.model"), o, second), 0) << progress_text();
    EXPECT_EQ(read_whole_file(temp_path("props.props")), std::string("1 Units\n8 24 1 1.5 -0.25 ") + c.identifier + "\n");
    EXPECT_NE(progress_text().find(std::string("Info: VALIDATION PROPERTIES PRINT ") + c.identifier +
                                   "\n"
                                   "Info: Total volume      : 8               mm**3\n"
                                   "Info: Wetted Area       : 24              mm**2\n"
                                   "Info: Centre of gravity : 1               1.5             -0.25           mm\n"),
              std::string::npos)
        << progress_text();
    free_gco_block(&second);
    free_gco_block(&first);
  }
}

TEST(Volume_value, FaceBytesFollowTheShellCountsAfterAtLeastOneZeroHalf) {
  struct Case {
    std::vector<int> shells;
    std::size_t first;  // byte of the first face byte
  };
  // The 8-byte boundary after the counts, one unit further when the counts
  // fill their last unit (3 and 7 shells).
  const Case cases[] = {{{6}, 8}, {{2, 2}, 8}, {{1, 1, 1}, 16}, {{1, 1, 1, 1}, 16},
                        {{1, 1, 1, 1, 1, 1, 1}, 24}, {{1, 1, 1, 1, 1, 1, 1, 1}, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shells.size());
    std::vector<int> orientations;
    for (int n : c.shells)
      for (int f = 0; f < n; ++f) orientations.push_back(orientations.size() % 3 == 1 ? -1 : 1);
    std::vector<unsigned char> value;
    ASSERT_EQ(build_volume_value(c.shells, orientations, value), 0);
    EXPECT_EQ(static_cast<std::size_t>(volume_face_bytes_offset(static_cast<int>(c.shells.size()))), c.first);
    ASSERT_EQ(value.size(), (c.first + orientations.size() + 7) / 8 * 8);
    EXPECT_EQ(c4w::be16(value.data()), c.shells.size());
    for (std::size_t k = 0; k < c.shells.size(); ++k)
      EXPECT_EQ(c4w::be16(value.data() + 2 + 2 * k), static_cast<unsigned>(c.shells[k]));
    for (std::size_t b = 2 + 2 * c.shells.size(); b < c.first; ++b) EXPECT_EQ(value[b], 0) << b;
    for (std::size_t f = 0; f < orientations.size(); ++f)
      EXPECT_EQ(value[c.first + f], orientations[f] > 0 ? 1 : 0) << f;
    for (std::size_t b = c.first + orientations.size(); b < value.size(); ++b) EXPECT_EQ(value[b], 0);
  }
  std::vector<unsigned char> value;
  EXPECT_EQ(build_volume_value(std::vector<int>(65536, 0), {}, value), 1004);
  EXPECT_EQ(build_volume_value({65536}, {}, value), 1004);
}

INSTANTIATE_TEST_SUITE_P(Forms, Volume_writer_test, ::testing::Values(Form::aix, Form::mvs),
                         [](const ::testing::TestParamInfo<Form>& p) { return p.param == Form::mvs ? "Mvs" : "Aix"; });

}  // namespace
