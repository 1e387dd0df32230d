// Faces written as CATIA V4 elements: the edge curve element's ring and
// surface links, the face entry's links, and faces read back by the model
// read with the topology they were written with.
#include <array>
#include <cstdio>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catia4/write/elements/curve_elements.h"
#include "catia4/write/elements/face_edge_curves.h"
#include "catia4/write/elements/face_elements.h"
#include "catia4/write/solids/face_writer.h"
#include "catia4/write/elements/surface_elements.h"
#include "catia4/write/records/visual_standards.h"
#include "catia4/write/records/writer_state.h"
#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/grid_faces.h"
#include "tests/catia4_write/model_file.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"

namespace {

// Adds nothing to the base fixture. Its own type only gives these tests a suite name of their own,
// since TEST_F takes that name from the fixture class.
class Face_writer_test : public Catia4_write_test {};

using Uv = std::array<double, 2>;

using c4w::add_grid_surface;
using c4w::segment;
using Built_face = c4w::Grid_face;

// With the default scale of 10, one unit of (u, v) is 10 mm in the model, so the corner (0.5, 3.5)
// lies at (5, 35, 0). The plane case passes 1 instead, because its (u, v) are already in mm.
std::vector<Built_face> add_faces(Test_block& b, int surface, const std::vector<std::vector<std::vector<Uv>>>& faces,
                                  const c4w::Look& look = {}, double scale = 10) {
  return c4w::add_grid_faces(b, surface, faces, look, scale);
}

// The outer loop runs counter-clockwise in (u, v) and the hole clockwise, so the face lies to the
// left of both. Reversing one of them would change the orientation the faces are built with.
const std::vector<Uv> kSquare = {{0.5, 0.5}, {3.5, 0.5}, {3.5, 3.5}, {0.5, 3.5}};
const std::vector<Uv> kHole = {{1.5, 1.5}, {1.5, 2.5}, {2.5, 2.5}, {2.5, 1.5}};

using c4w::entry_of;
using c4w::entry_word;

// A one-segment edge curve record along u = 2 on a 4 x 4 surface.
Edge_curve_record edge_record() {
  // The curve is freed before the record is returned, so the callers rely on the record not
  // pointing into it. The two 4s are the patch counts that grid_surface_element checks for its
  // surface, and must stay in step with them.
  PCURVE* c = segment({2, 0.5, 0}, {2, 3.5, 0});
  Edge_curve_record r;
  build_edge_curve_record(*c, 4, 4, 20, r);
  free_pcurve(&c);
  return r;
}

// A surface element of the grid surface in the open model.
int grid_surface_element(Test_block& b) {
  const int id = add_grid_surface(b);
  int element = 0, nu = 0, nv = 0;
  // The checks here do not stop the caller: after a failure the test goes on with whatever element
  // number came back.
  EXPECT_EQ(create_surface_element(*static_cast<PSURFACE*>(b[id].entity), false, element, nu, nv), 0);
  EXPECT_EQ(nu, 4);
  EXPECT_EQ(nv, 4);
  return element;
}

TEST_F(Face_writer_test, EdgeCurvesOfOneEdgeFormOneRingLinkedToTheirSurface) {
  ASSERT_TRUE(c4w::open_empty_model(temp_path("ring.model"), "RING", false));
  Test_block b;
  const int surface = grid_surface_element(b);
  const uint32_t surface_entry = entry_of(surface);
  const Edge_curve_record r = edge_record();
  // Only the first slot of each pair is used in this test. The zeros in `none` mean that the edge
  // has no curve element whose ring could be joined.
  const int surfaces[2] = {surface, 0}, none[2] = {0, 0};
  // Alone: both ring links lead to itself.
  int twin[2] = {0, 0};
  ASSERT_EQ(write_edge_curve_element(r, surfaces, none, twin), 0);
  // `twin` goes in and comes out: it went in as zero, so a new ring was started, and it now holds
  // the element just written. Passing it on unchanged is what makes the second call below join
  // this ring.
  const uint32_t first = entry_of(twin[0]);
  // The high half of the first word is the entry's length in units of 8 bytes, so 7 stands for 56
  // bytes.
  EXPECT_EQ(entry_word(first, 0) >> 16, 7u);
  EXPECT_EQ(entry_word(first, 4) >> 16, (249u << 8) | 0);
  // The high half counts the links, here the three at bytes 40, 44 and 48. The low half counts the
  // uses by other entries; it is still 0 although both ring links lead to the entry itself, so
  // those are not counted.
  EXPECT_EQ(entry_word(first, 32), 3u << 16);
  // A ring link carries 0x7C in its top byte and the entry position in the lower 24 bits. The
  // surface link at byte 48 has no such mark, so the two kinds cannot be compared without masking.
  EXPECT_EQ(entry_word(first, 40), 0x7C000000u | first);
  EXPECT_EQ(entry_word(first, 44), 0x7C000000u | first);
  EXPECT_EQ(entry_word(first, 48), surface_entry);
  EXPECT_EQ(entry_word(surface_entry, 32) & 0xFFFF, 1u);
  // The other face's edge curve: the two lead to each other.
  ASSERT_EQ(write_edge_curve_element(r, surfaces, none, twin), 0);
  const uint32_t second = entry_of(twin[0]);
  EXPECT_NE(second, first);
  // In a ring of two, the neighbour is the same entry in both directions, so both links of each
  // member hold the same value.
  for (int at : {40, 44}) {
    EXPECT_EQ(entry_word(first, at), 0x7C000000u | second);
    EXPECT_EQ(entry_word(second, at), 0x7C000000u | first);
  }
  // Each edge curve written on the surface raises its use count by one, whether it starts a ring
  // or joins one.
  EXPECT_EQ(entry_word(surface_entry, 32) & 0xFFFF, 2u);
  EXPECT_EQ(writer_state().edge_curves_written, 2);
}

TEST_F(Face_writer_test, EdgeCurvesJoinTheRingOfTheEdgesCurve) {
  ASSERT_TRUE(c4w::open_empty_model(temp_path("curve_ring.model"), "RING", false));
  Test_block b;
  const int surface = grid_surface_element(b);
  // The same edge as in edge_record, in model coordinates: u = 2 becomes x = 20, and v from 0.5 to
  // 3.5 becomes y from 5 to 35.
  PCURVE* model_curve = segment({20, 5, 0}, {20, 35, 0});
  int container = 0;
  ASSERT_EQ(create_curve_element(*model_curve, false, container), 0);
  free_pcurve(&model_curve);
  // The created element is only the container. The curve's own entry, which takes part in the
  // ring, is found through the container's link at byte 44, with the mark in the top byte masked
  // off.
  const uint32_t geometry = entry_word(entry_of(container), 44) & 0xFFFFFF;
  const Edge_curve_record r = edge_record();
  const int surfaces[2] = {surface, 0}, curves[2] = {container, 0};
  int twin[2] = {0, 0};
  ASSERT_EQ(write_edge_curve_element(r, surfaces, curves, twin), 0);
  const uint32_t a = entry_of(twin[0]);
  // The geometry and the first edge curve lead to each other.
  EXPECT_EQ(entry_word(geometry, 48), 0x7C000000u | a);
  // The geometry keeps its ring links at bytes 48 and 52, while an edge curve keeps them at 40 and
  // 44.
  EXPECT_EQ(entry_word(geometry, 52), 0x7C000000u | a);
  EXPECT_EQ(entry_word(a, 40), 0x7C000000u | geometry);
  EXPECT_EQ(entry_word(a, 44), 0x7C000000u | geometry);
  // The second joins between them: geometry -> second -> first -> geometry.
  twin[0] = 0;
  // With `twin` cleared, the ring can only be found through the curve element, not through the
  // edge curve written before.
  ASSERT_EQ(write_edge_curve_element(r, surfaces, curves, twin), 0);
  const uint32_t c = entry_of(twin[0]);
  // Bytes 52 and 44 lead one way round: geometry to c, c to a, a to geometry. Bytes 48 and 40 lead
  // the other way: geometry to a, a to c, c to geometry. The new member goes in next to the
  // geometry, so of the geometry's links only the one at 52 changes.
  EXPECT_EQ(entry_word(geometry, 48), 0x7C000000u | a);
  EXPECT_EQ(entry_word(geometry, 52), 0x7C000000u | c);
  EXPECT_EQ(entry_word(c, 40), 0x7C000000u | geometry);
  EXPECT_EQ(entry_word(c, 44), 0x7C000000u | a);
  EXPECT_EQ(entry_word(a, 40), 0x7C000000u | c);
  EXPECT_EQ(entry_word(a, 44), 0x7C000000u | geometry);
  // A third use finds the geometry's links differing.
  twin[0] = 0;
  // Joining needs both links of the geometry to be equal, which holds while the ring has one edge
  // curve. Now they are a and c, so the call returns 980.
  EXPECT_EQ(write_edge_curve_element(r, surfaces, curves, twin), 980);
}

TEST_F(Face_writer_test, InconsistentRingsAreRefused) {
  ASSERT_TRUE(c4w::open_empty_model(temp_path("bad_ring.model"), "RING", false));
  Test_block b;
  const int surface = grid_surface_element(b);
  const Edge_curve_record r = edge_record();
  const int surfaces[2] = {surface, 0};
  struct Case {
    const char* name;
    int code;
    int at;  // entry byte of the geometry (-1: the ring member) overwritten
  };
  // Each case starts from a new curve with a valid ring of one edge curve, damages one entry in
  // the model, and then tries to join a second edge curve.
  for (const Case& k : {Case{"ring member is not an edge curve", 981, 0}, Case{"member leads elsewhere", 990, 1}}) {
    SCOPED_TRACE(k.name);
    PCURVE* model_curve = segment({20, 5, 0}, {20, 35, 0});
    int container = 0;
    ASSERT_EQ(create_curve_element(*model_curve, false, container), 0);
    free_pcurve(&model_curve);
    const uint32_t geometry = entry_word(entry_of(container), 44) & 0xFFFFFF;
    const int curves[2] = {container, 0};
    int twin[2] = {0, 0};
    // This first write must succeed: it makes the geometry and the member lead to each other,
    // which is the state the damage below departs from.
    ASSERT_EQ(write_edge_curve_element(r, surfaces, curves, twin), 0);
    const uint32_t member = entry_of(twin[0]);
    // `at` only selects which entry is damaged: 0 for the geometry, anything else for the ring
    // member. It is not used as an offset.
    if (k.at == 0) {
      // The geometry's ring links lead to the surface instead.
      const uint32_t surface_entry = entry_of(surface);
      const uint32_t links[2] = {0x7C000000u | surface_entry, 0x7C000000u | surface_entry};
      // Words are numbered from 1 and an entry position counts 8 bytes, so an entry starts at word
      // 2 * position - 1. For position 10 that is word 19, and 12 words on, word 31, is byte 48.
      // Both links get the same value, because differing ones would already end in 980 before the
      // type of the member is looked at.
      ASSERT_EQ(write_model_words(STREAM_ENTRY, 2 * static_cast<int>(geometry) - 1 + 12, 2, links), 0);
    } else {
      // Ten words into the entry is byte 40. The member now leads to itself there instead of back
      // to the geometry, while the geometry's own links are still equal and lead to an edge curve.
      ASSERT_EQ(write_model_word(STREAM_ENTRY, 2 * static_cast<int>(member) - 1 + 10, 0x7C000000u | member), 0);
    }
    twin[0] = 0;
    EXPECT_EQ(write_edge_curve_element(r, surfaces, curves, twin), k.code);
  }
}

TEST_F(Face_writer_test, FaceEntryLinksEveryEdgeCurveAndRaisesItsCount) {
  ASSERT_TRUE(c4w::open_empty_model(temp_path("entry.model"), "ENTRY", false));
  Test_block b;
  const int surface = grid_surface_element(b);
  const Edge_curve_record r = edge_record();
  const int surfaces[2] = {surface, 0}, none[2] = {0, 0};
  std::vector<int> curves;
  // `twin` starts at zero in each round, so the three edge curves stand in three separate rings
  // and their use counts start at 0.
  for (int k = 0; k < 3; ++k) {
    int twin[2] = {0, 0};
    ASSERT_EQ(write_edge_curve_element(r, surfaces, none, twin), 0);
    curves.push_back(twin[0]);
  }
  // The second pass builds an entry over the same three curves, which shows that the use counts
  // add up and that the pass selects both byte 5 and the chain list.
  for (int pass : {0, 2}) {
    SCOPED_TRACE(pass);
    std::vector<unsigned char> entry;
    int element = 0;
    // Read before the call, as these are the positions the new entry is expected to take: the data
    // position comes back as the element number, and the entry position is stored at bytes 36 to
    // 39.
    const int data = writer_state().data_position, own = writer_state().entry_position;
    ASSERT_EQ(build_face_entry(9, curves, pass, entry, element), 0);
    // Forty bytes of fixed fields and three links of 4 bytes make 52, filled up to 56 because
    // entries are measured in units of 8 bytes. The last 4 bytes are the zero padding checked
    // below.
    ASSERT_EQ(entry.size(), 56u);
    EXPECT_EQ(element, data);
    EXPECT_EQ(entry[4], 6);
    EXPECT_EQ(entry[5], pass == 0 ? 1 : 0);
    EXPECT_EQ(entry[14], 2);
    EXPECT_EQ((entry[32] << 8) | entry[33], 3);
    EXPECT_EQ(((entry[36] << 24) | (entry[37] << 16) | (entry[38] << 8) | entry[39]), own);
    for (int k = 0; k < 3; ++k) {
      const std::size_t at = 40 + 4 * static_cast<std::size_t>(k);
      const uint32_t link = (uint32_t{entry[at]} << 24) | (entry[at + 1] << 16) | (entry[at + 2] << 8) | entry[at + 3];
      EXPECT_EQ(link, entry_of(curves[static_cast<std::size_t>(k)]));
      // Building the entry already raises the count in each linked edge curve: 1 after the first
      // pass, 2 after the second.
      EXPECT_EQ(entry_word(link, 32) & 0xFFFF, pass == 0 ? 1u : 2u);
    }
    EXPECT_EQ(entry[52] | entry[53] | entry[54] | entry[55], 0);
    // The entry is counted in its chain list.
    const Chain_list& list = writer_state().lists[pass == 0 ? 1 : 4];
    // Must hold before `end` is used as an index; a negative value converted to size_t would read
    // far outside the members.
    ASSERT_GE(list.end, 0);
    EXPECT_EQ(list.members[static_cast<std::size_t>(list.end)], own);
  }
  std::vector<unsigned char> entry;
  int element = 0;
  // This element number lies 40 positions beyond the current data position, where no element has
  // been written, so its link cannot be made and the build returns 951.
  EXPECT_EQ(build_face_entry(9, {writer_state().data_position + 40}, 0, entry, element), 951);
}

// The B-rep entities of a read block: counts of the kinds and the faces.
struct Read_brep {
  int faces = 0, edges = 0, vertices = 0;
  std::set<int> curves;  // of the edges
  // Runs parallel to face_slots: the same index gives a face's record and its slot in the block.
  // The records belong to the block, so they must not be used after it is freed.
  std::vector<const FACE*> face_records;
  std::vector<int> face_slots;
};
Read_brep brep_of(const GCO_block_struct& read) {
  Read_brep r;
  for (int i = 0; i < read.num_ents; ++i) {
    const HEntity_definition& s = read.gco_data[i];
    // Slots without a header or an entity are passed over, as both are dereferenced below.
    if (s.header == nullptr || s.entity == nullptr) continue;
    switch (s.header->entity_type) {
      case GCO_FACE:
        ++r.faces;
        r.face_records.push_back(static_cast<const FACE*>(s.entity));
        r.face_slots.push_back(i);
        break;
      case GCO_EDGE:
        ++r.edges;
        // A set, so a curve used by two edges counts once; its size equals the number of edges
        // only if each edge has its own curve.
        r.curves.insert(static_cast<const EDGE*>(s.entity)->curvid);
        break;
      case GCO_VERTEX: ++r.vertices; break;
      default: break;
    }
  }
  return r;
}

using c4w::entries_of_type;

// The edge curves of a written model whose ring links lead to another
// edge curve whose links lead back.
int paired_edge_curves(const std::string& path) {
  c4w::Model_file m;
  // -1 cannot equal an expected count, so a file that does not load fails the comparison in the
  // caller.
  if (!m.load(path)) return -1;
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> rings;  // entry position -> links 40, 44
  for (long at = 0; at + 8 <= m.entry_bytes;) {
    const unsigned char* e = m.bytes.data() + m.entry_start + at;
    const unsigned units = c4w::be16(e);
    // A length of zero ends the walk; without this stop, `at` would not advance and the loop would
    // not end.
    if (units == 0) break;
    if (e[4] == 249 && c4w::be16(e + 2) == 191)
      rings[c4w::be32(e + 36) & 0xFFFFFF] = {c4w::be32(e + 40) & 0xFFFFFF, c4w::be32(e + 44) & 0xFFFFFF};
    at += 8L * units;
  }
  int paired = 0;
  // Counts members, not rings, so one shared edge gives 2. An edge curve that leads to itself is
  // left out, and so is one whose neighbour is the curve's geometry, since the map holds edge
  // curves only.
  for (const auto& [self, links] : rings) {
    const auto other = rings.find(links.first);
    if (links.first != self && links.first == links.second && other != rings.end() &&
        other->second.first == self && other->second.second == self)
      ++paired;
  }
  return paired;
}

TEST_F(Face_writer_test, FacesReadBackWithTheirTopology) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::vector<Uv>>> faces;
    int edges, vertices;  // read back
    int paired;           // edge curves written in a ring of two
    // One inner list per face, in the order the faces are read, with one number per loop: {{4, 4}}
    // is one face with two loops, {{4}, {4}} two faces with one loop each.
    std::vector<std::vector<int>> loops;  // edges per loop of each face read
    bool plane = false;   // on the plane z = 0, (u, v) at (u, v, 0)
  };
  // The two faces meet along u = 2 from v = 0.5 to 3.5. The left one runs it upwards and the right
  // one downwards, so both loops stay counter-clockwise.
  const std::vector<Uv> left = {{0.5, 0.5}, {2, 0.5}, {2, 3.5}, {0.5, 3.5}};
  const std::vector<Uv> right = {{2, 0.5}, {3.5, 0.5}, {3.5, 3.5}, {2, 3.5}};
  const std::vector<Case> cases = {
      {"a face over 4 x 4 patches with a hole", {{kSquare, kHole}}, 8, 8, 0, {{4, 4}}},
      // Free faces read back one by one, each with its own edges and
      // vertices; the shared edge is written once as a ring of two.
      {"two faces sharing an edge", {{left}, {right}}, 8, 8, 2, {{4}, {4}}},
      {"a plane face", {{{{0, 0}, {20, 0}, {20, 10}, {0, 10}}}}, 4, 4, 0, {{4}}, true},
  };
  for (const Case& c : cases)
    for (bool mvs : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (mvs ? " (MVS)" : " (AIX)"));
      Test_block b;
      c4w::add_design(b);
      int surface = 0;
      if (c.plane) {
        surface = c4w::add_plane(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        b[surface].header->usage = 's';
      } else {
        surface = add_grid_surface(b);
      }
      add_faces(b, surface, c.faces, c4w::coloured(1, 4), c.plane ? 1 : 10);
      GCO_block_struct read{nullptr, 0, 0, 1};
      c4rt::Options options;
      options.mvs = mvs;
      const std::string path = temp_path("faces.model");
      ASSERT_EQ(c4rt::write_and_read(*b.block(), path, options, read), 0);
      const int written_faces = static_cast<int>(c.faces.size());
      EXPECT_EQ(entries_of_type(path, 6), written_faces);
      // Each corner of a loop starts one edge, so the corners add up to the edge uses: 8, 8 and 4
      // for the three cases. A shared edge is counted twice, as each face writes its own edge
      // curve for it.
      int uses = 0;
      for (const auto& f : c.faces)
        for (const auto& l : f) uses += static_cast<int>(l.size());
      EXPECT_EQ(entries_of_type(path, 249), uses);
      const Read_brep r = brep_of(read);
      EXPECT_EQ(r.faces, written_faces);
      EXPECT_EQ(r.edges, c.edges);
      EXPECT_EQ(r.vertices, c.vertices);
      EXPECT_EQ(static_cast<int>(r.curves.size()), c.edges);
      EXPECT_EQ(paired_edge_curves(path), c.paired);
      // This and the check of `ndom` stop the test before a missing or extra face or loop would
      // index outside the expected lists.
      ASSERT_EQ(r.face_records.size(), c.loops.size());
      for (std::size_t k = 0; k < r.face_records.size(); ++k) {
        const FACE* f = r.face_records[k];
        ASSERT_EQ(f->ndom, static_cast<int>(c.loops[k].size()));
        for (int l = 0; l < f->ndom; ++l) EXPECT_EQ(f->nedges[l], c.loops[k][static_cast<std::size_t>(l)]);
        EXPECT_EQ(f->dirn, 1);
        int system = 0, value = 0;
        // The slot is needed here because attributes are looked up by the entity's place in the
        // block. Only the presence of a colour is checked, not its value.
        EXPECT_EQ(get_colour_attribute(read.gco_data, r.face_slots[k], &system, &value), 0);
      }
      // Freed only after the last check, since the face records in `r` point into this block.
      free_gco_block(&read);
    }
}

TEST_F(Face_writer_test, LoopGapsPassWithinATenthOfAMillimetre) {
  struct Case {
    double gap;  // mm between the last edge's end and the first edge's start
    int result;
  };
  for (const Case& c : {Case{0.05, 0}, Case{0.2, -1}}) {
    SCOPED_TRACE(c.gap);
    ASSERT_TRUE(c4w::open_empty_model(temp_path("gap.model"), "GAP", false));
    Test_block b;
    const int surface = add_grid_surface(b);
    const Built_face f = add_faces(b, surface, {{kSquare}}).front();
    // The last use ends 0.2 away in (u, v); its curve ends `gap` off the
    // first vertex.
    FACE* face = static_cast<FACE*>(b[f.face].entity);
    // The fourth use closes the loop from (0.5, 3.5) to (0.5, 0.5). Ending it at v = 0.7 leaves 2
    // mm on this surface in both cases, far over the limit, so the case that passes shows that the
    // distance is taken from the model curves.
    free_pcurve(&face->edgecurve[3]);
    face->edgecurve[3] = segment({0.5, 3.5, 0}, {0.5, 0.7, 0});
    EDGE* last = static_cast<EDGE*>(b[f.edges[3]].entity);
    PCURVE* old = static_cast<PCURVE*>(b[last->curvid].entity);
    // The first vertex is at (5, 5, 0), so the curve ends exactly `gap` short of it. The slot gets
    // its new curve before the old one is freed and so does not hold a freed pointer.
    b[last->curvid].entity = segment({5, 35, 0}, {5, 5 + c.gap, 0});
    free_pcurve(&old);
    open_progress();
    EXPECT_EQ(check_face_edge_continuity(*b.block(), f.face), c.result);
    EXPECT_EQ(progress_text().find("Error in face edge continuity at") != std::string::npos, c.result != 0);
  }
}

TEST_F(Face_writer_test, FaceWithoutEdgesIsRefused) {
  ASSERT_TRUE(c4w::open_empty_model(temp_path("empty.model"), "EMPTY", false));
  Test_block b;
  const int surface = add_grid_surface(b);
  const Built_face f = add_faces(b, surface, {{kSquare}}).front();
  FACE* face = static_cast<FACE*>(b[f.face].entity);
  // Only the references to the edges are cleared. The face, its loop and its (u, v) curves stay as
  // built, so the refusal comes from finding no edge to write.
  for (int k = 0; k < 4; ++k) face->edgeptr[k] = 0;
  open_progress();
  int elements[2] = {0, 0};
  EXPECT_EQ(wr_face_catia(*b.block(), f.face, 0, elements), 2000);
  EXPECT_NE(progress_text().find("Error: failed to create face as it had 0 edges"), std::string::npos);
  // A refused face leaves the caller's element number untouched at zero.
  EXPECT_EQ(elements[0], 0);
}

// The kinds of the sub-records of the data record at a data position, and
// the content of the first one of kind `kind` in `content`.
std::vector<int> sub_record_kinds(int data_position, int kind, std::vector<unsigned char>& content) {
  uint32_t units = 0;
  // The second word of a data record holds its length in units of 8 bytes. For position 5 the
  // record starts at word 9 and its length is in word 10.
  read_model_word(STREAM_DATA, 2 * data_position, units);
  std::vector<uint32_t> words(2 * units);
  read_model_words(STREAM_DATA, 2 * data_position - 1, static_cast<int>(words.size()), words.data());
  std::vector<unsigned char> bytes;
  for (uint32_t w : words)
    for (int k = 3; k >= 0; --k) bytes.push_back(static_cast<unsigned char>(w >> (8 * k)));
  std::vector<int> kinds;
  // After a header of 16 bytes, each sub-record has its kind at byte 2 and its length at byte 4,
  // in units of 8 bytes and including its own 8-byte head. A length of 6 therefore means 48 bytes
  // with 40 bytes of content.
  for (std::size_t at = 16; at + 8 <= bytes.size();) {
    const int k = (bytes[at + 2] << 8) | bytes[at + 3];
    const uint32_t length = c4w::be32(bytes.data() + at + 4);
    if (length == 0) break;
    // Only the first match is kept, and that is recognised by `content` being empty, so the caller
    // must pass in an empty vector.
    if (k == kind && content.empty()) content.assign(bytes.begin() + static_cast<long>(at) + 8,
                                                     bytes.begin() + static_cast<long>(at + 8 * length));
    kinds.push_back(k);
    at += 8 * length;
  }
  return kinds;
}

TEST_F(Face_writer_test, IdentifierDisplayAndShadingDisplayWhenAsked) {
  for (bool asked : {false, true}) {
    SCOPED_TRACE(asked);
    ASSERT_TRUE(c4w::open_empty_model(temp_path("shown.model"), "SHOWN", false));
    // Both settings are written in both rounds, so neither round depends on what was set before
    // it.
    visualisation_table().values[VISU_FACE][VISU_AUTOID] = asked ? 1 : 0;
    run_settings.catia4_writer.shade_faces = asked ? 1 : 0;
    Test_block b;
    const int surface = add_grid_surface(b);
    const Built_face f = add_faces(b, surface, {{kSquare}}).front();
    int elements[2] = {0, 0};
    ASSERT_EQ(wr_face_catia(*b.block(), f.face, 0, elements), 0);
    std::vector<unsigned char> block;
    const std::vector<int> kinds = sub_record_kinds(elements[0], 4, block);
    if (!asked) {
      EXPECT_EQ(kinds, (std::vector<int>{1, 2, 32, 173}));
      continue;
    }
    // Asking for both displays adds the kinds 4 and 177 between 32 and 173, and leaves the order
    // of the others as it was.
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 32, 4, 177, 173}));
    // Guards the reads below: two words of 4 bytes and three doubles of 8 reach up to byte 32.
    ASSERT_EQ(block.size(), 40u);
    EXPECT_EQ(c4w::be32(block.data()), (1u << 16) | 5u);
    EXPECT_EQ(c4w::be32(block.data() + 4), 0x67000210u);
    // At the surface point of the centre of the face's (u, v) box.
    const double expected[3] = {20, 20, 0};
    // The square spans 0.5 to 3.5 in u and v, so its centre is (2, 2), which the scale of 10 puts
    // at (20, 20, 0).
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(c4w::model_double(block.data() + 8 + 8 * d, false), expected[d], 1e-9);
  }
}

TEST_F(Face_writer_test, EdgeCurvesAreMeasuredOnTheirModelCurve) {
  struct Case {
    const char* name;
    int result;
    const char* message;  // continuing "ERROR calculating edge curve "
  };
  const std::vector<Case> cases = {
      {"a line of 30 mm", 0, nullptr},
      {"a point for its curve", -1, "- invalid geometric curve type"},
      {"a curve of no length", -3, "- curve too short"},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].name);
    Test_block b;
    int curve = 0;
    if (k == 0) curve = b.add(GCO_PCURVE, segment({0, 0, 0}, {30, 0, 0}));
    if (k == 1) curve = c4w::add_point(b, {1, 2, 3});
    if (k == 2) curve = b.add(GCO_PCURVE, segment({5, 5, 5}, {5, 5, 5}));
    EDGE edge{};
    edge.curvid = curve;
    open_progress();
    // Starts at -1 so that the check for a positive number shows that the call has set it.
    int points = -1;
    // The three failures and successes are told apart by the kind of entity first and its length
    // second: a point is refused as a curve type, while a line from (5, 5, 5) to itself is a valid
    // type without length.
    EXPECT_EQ(measure_edge_curve(*b.block(), edge, 1, points), cases[k].result);
    const std::string text = progress_text();
    if (cases[k].message == nullptr) {
      EXPECT_GT(points, 0);
      EXPECT_EQ(text.find("ERROR calculating edge curve"), std::string::npos);
    } else {
      EXPECT_NE(text.find(std::string("ERROR calculating edge curve ") + cases[k].message), std::string::npos) << text;
    }
  }
}

TEST_F(Face_writer_test, FaceCheckLines) {
  const double point[3] = {1.5, 2.25, 0};
  const double box[6] = {0, 0, 0, 40, 40, 0};
  const std::vector<double> points = {1, 2, 3, 12.5, 7.25, 0};
  // The third number of the second line is the count of check points, six reals being two points.
  // The box is widened by 0.02 on every side, so 0 to 40 becomes -0.02 to 40.02. Reals are
  // right-aligned in 15 columns, except the last on a line, which has no padding.
  EXPECT_EQ(face_check_lines(true, 2, 8, point, box, points, "*FAC1   "),
            "FACE\n"
            "2 8 2             1.5            2.25 0\n"
            "          -0.02           -0.02           -0.02           40.02           40.02 0.02\n"
            "              1               2 3\n"
            "           12.5            7.25 0\n"
            "\n");
  // Without the flag, the given name heads the lines with its trailing blanks removed, and the
  // counts, the point and the box are left out.
  EXPECT_EQ(face_check_lines(false, 2, 8, point, box, points, "*FAC1   "),
            "*FAC1\n"
            "              1               2 3\n"
            "           12.5            7.25 0\n"
            "\n");
  // Outside a solid a face without check points writes no line, not even
  // a blank one; a solide's face keeps its FACE lines.
  EXPECT_EQ(face_check_lines(false, 1, 4, point, box, {}, "*FAC1   "), "");
  // The point count drops to 0 and the point lines vanish, but the blank line that closes the
  // block stays.
  EXPECT_EQ(face_check_lines(true, 1, 4, point, box, {}, "*FAC1   "),
            "FACE\n"
            "1 4 0             1.5            2.25 0\n"
            "          -0.02           -0.02           -0.02           40.02           40.02 0.02\n"
            "\n");
}

TEST_F(Face_writer_test, SurfaceCheckFileHoldsTheFacesCheckPoints) {
  Test_block b;
  c4w::add_design(b);
  const int surface = add_grid_surface(b);
  const Built_face f = add_faces(b, surface, {{kSquare}}).front();
  // Two attributes of the same name on one face: both points must appear, in the order they were
  // added, under a single heading.
  b.add_reals(f.face, 241103, "FACET_POINT", {12.5, 7.25, 0}, 'u');
  b.add_reals(f.face, 241103, "FACET_POINT", {20, 20, 0}, 'u');
  run_settings.surf_check = 1;
  GCO_block_struct read{nullptr, 0, 0, 1};
  const std::string path = temp_path("checked.model");
  ASSERT_EQ(c4rt::write_and_read(*b.block(), path, c4rt::Options{}, read), 0);
  free_gco_block(&read);
  // The check file lies beside the model, with the extension .fcp in place of .model. It is opened
  // in binary so that line ends are compared exactly as written.
  std::FILE* file = std::fopen(temp_path("checked.fcp").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::string text;
  char buffer[256];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  EXPECT_EQ(text,
            "*FAC1\n"
            "           12.5            7.25 0\n"
            "             20              20 0\n"
            "\n");
}

}  // namespace
