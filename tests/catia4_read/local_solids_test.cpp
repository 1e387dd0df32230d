// Relimited edges, the faces of local solids and the resolution of face
// designations, read from hand-built model files of both forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catia4/decode/solids/contour_support.h"
#include "catia4/decode/solids/history_tree.h"
#include "catia4/decode/solids/local_solids.h"
#include "catia4/file/element_record.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "catia4/read/model_read.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_history_builder.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Element;
using c4test::Face_group;
using c4test::Form;
using c4test::Link;
using c4test::Model_builder;
using c4test::op_half;
using c4test::Sub_record;

// Runs each test body once per form in the suite at the end of the file. Tests describe elements
// by builder handle, and the reader answers in two other numberings, so the helpers below
// translate between them.
class Local_solid_test : public Gcv_test, public ::testing::WithParamInterface<Form> {
 protected:
  // Reader state and the current history step are global, so they are cleared before the test as
  // well as after it. Step -1 stands for no step being read.
  void SetUp() override {
    Gcv_test::SetUp();
    finish_model_read(nullptr);
    set_history_step(-1, 0);
  }
  // Undoes what a test may leave in global state: the step, the solid tree, the open model and the
  // form flag. The base class goes last, mirroring SetUp, where it goes first.
  void TearDown() override {
    set_history_step(-1, 0);
    free_solide_tree();
    finish_model_read(nullptr);
    set_model_form_mvs(0);
    Gcv_test::TearDown();
  }
  // Call this once the model is complete: id() and entry() look handles up in the copy taken here,
  // not in the builder of the test. The ASSERT returns from this function only, so the calling
  // test carries on after a failed open.
  void open_model(const Model_builder& b) {
    m_ = b;
    const std::string path = temp_path("local.model");
    ASSERT_TRUE(c4test::open_model_file(b, path, GetParam() == Form::mvs));
  }
  // The data pointer, used where the tests name an element directly and for the faces that a
  // designation resolves to.
  int id(int handle) const { return m_.data_pointer(handle); }
  // Turns the one-based entry pointer into a zero-based offset with a stride of 8, so entry
  // pointer 3 gives 16. Primitives are passed in this form to get_designated_faces, and
  // get_local_solid_faces lists its faces in it. Mixing it up with id() makes a comparison fail
  // although the right element was found.
  int entry(int handle) const { return (m_.entry_pointer(handle) - 1) * 8; }
  std::vector<int> ids(const std::vector<int>& handles) const {
    std::vector<int> v;
    for (int h : handles) v.push_back(id(h));
    return v;
  }
  // A placeholder until open_model replaces it, so handles cannot be translated before that call.
  Model_builder m_{Form::aix};
};

TEST_P(Local_solid_test, RelimitedEdgeLayouts) {
  Model_builder m(GetParam());
  c4test::Laid_payload r;
  r.size(64);
  const int prim = c4test::add_history_node(m, 3, r.payload());
  const int small = c4test::add_relimited_edge(m, 40, 14, 3, prim);
  // Position 70000 is above 65535, so this layout passes only if the position is read from more
  // than 16 bits.
  const int large = c4test::add_relimited_edge(m, 56, 72, 70000, prim);
  // Differs from the small edge in the last argument alone, and that is enough to turn the result
  // into error 3.
  const int lying = c4test::add_relimited_edge(m, 40, 14, 3, prim, 6);
  const int bare = c4test::add_relimited_edge(m, 40, 14, 3, prim);
  // Renames the record's kind, so the edge still has a subrecord but not the one that is looked
  // for. That gives error 2, distinct from error 3 for a record that is found but not recognized.
  m.element(bare).subs[0].kind = 191;
  const int plane = c4test::add_plane_surface(m);
  open_model(m);
  open_progress();

  struct Case {
    int element;
    int error, type, position, primitive;
  };
  // A failing read must set type, position and primitive to 0. The outputs start at -1 in the
  // loop, so a value left untouched would show up as a mismatch.
  const Case cases[] = {
      {small, 0, 14, 3, entry(prim)}, {large, 0, 72, 70000, entry(prim)}, {lying, 3, 0, 0, 0},
      {bare, 2, 0, 0, 0},             {plane, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int type = -1, position = -1, primitive = -1, error = -1;
    get_relimited_edge(id(c.element), type, position, primitive, error);
    EXPECT_EQ(error, c.error) << c.element;
    EXPECT_EQ(type, c.type) << c.element;
    EXPECT_EQ(position, c.position) << c.element;
    EXPECT_EQ(primitive, c.primitive) << c.element;
  }
  const std::string text = progress_text();
  EXPECT_NE(text.find("Unrecognized subrecord for relimited edge " + std::to_string(id(lying)) + " type 36 0"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Failed to get subrecord for relimited edge " + std::to_string(id(bare))), std::string::npos);
  EXPECT_NE(text.find("Failed to get relimited edge from entity " + std::to_string(id(plane)) + " type 4 0"),
            std::string::npos);
}

TEST_P(Local_solid_test, LocalSolidPartsListTheirFacesWithPositions) {
  Model_builder m(GetParam());
  const int s = c4test::add_plane_surface(m);
  std::vector<int> f;
  for (int i = 0; i < 5; ++i) f.push_back(c4test::add_face(m, s));
  // Part A: ordinal 1 at position 5, ordinal 2 at 1, ordinal 3 in no group.
  const int a = c4test::add_local_solid_part(m, {f[0], f[1], f[2]}, {Face_group{5, {1}}, Face_group{1, {2}}});
  // Part B has only two pointers; part C is a plane, not a part.
  Element two;
  // This element is refused for its pointer count, and its faces must not be listed from it. They
  // are the same two faces as in part D, so the total shows it: three from A and two from D make
  // 5, while counting B too would make 7.
  two.type = 254;
  two.chain = c4test::Chain::none;
  two.links = {Link{0, f[3]}, Link{0, f[4]}};
  two.subs = {Sub_record{2, c4test::Payload().zeros(48)}};
  const int b = m.add_element(two);
  // Part D: both faces in one group at position 3.
  const int d = c4test::add_local_solid_part(m, {f[3], f[4]}, {Face_group{3, {2, 1}}});
  Element local;
  local.type = 254;
  local.subtype = 2;
  local.chain = c4test::Chain::none;
  // The parts follow two leading pointers that are not parts. The bad ones, B and the plane, stand
  // between A and D, so D is reached only if the walk goes on after an error.
  local.links = {c4test::filler_link(), c4test::filler_link(), Link{0, a}, Link{0, b}, Link{0, s}, Link{0, d}};
  local.subs = {Sub_record{11, c4test::history_list({1})}};
  const int ls = m.add_element(local);
  open_model(m);
  open_progress();

  int count = 0, error = 0;
  std::vector<int> positions;
  std::vector<int> faces = get_local_solid_faces(id(ls), 0, count, positions, error);
  // With the sort argument 0 the faces come in part order and, within a part, in pointer order.
  std::vector<int> expected = {entry(f[0]), entry(f[1]), entry(f[2]), entry(f[3]), entry(f[4])};
  EXPECT_EQ(faces, expected);
  EXPECT_EQ(count, 5);
  // Stops before the indexing below if the list is short. Index 2 is the face in no group; its
  // position is not pinned down here, and the sorted read below just requires it to be greater
  // than the one before it.
  ASSERT_EQ(positions.size(), 5u);
  EXPECT_EQ(positions[0], 5);
  EXPECT_EQ(positions[1], 1);
  EXPECT_EQ(positions[3], 3);
  EXPECT_EQ(positions[4], 3);
  // An error does not mean an empty result: the faces of the good parts are returned along with
  // it.
  EXPECT_NE(error, 0) << "the bad parts are reported";
  const std::string text = progress_text();
  EXPECT_NE(text.find("ERROR  : Invalid number of xtra pointers for local solid " + std::to_string(id(b))),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("ERROR  : Invalid local solid " + std::to_string(id(s)) + " type 4 0"), std::string::npos);

  // Sorted: by position, the first of equal positions first, the unlisted
  // face last.
  faces = get_local_solid_faces(id(ls), 1, count, positions, error);
  // The positions 5, 1, none, 3, 3 sort to 1, 3, 3, 5, none. That puts f[1] first, then f[3]
  // before f[4] as in the unsorted list, then f[0], and f[2] at the end.
  expected = {entry(f[1]), entry(f[3]), entry(f[4]), entry(f[0]), entry(f[2])};
  EXPECT_EQ(faces, expected);
  ASSERT_EQ(positions.size(), 5u);
  EXPECT_EQ(positions[0], 1);
  EXPECT_GT(positions[4], positions[3]);

  // Element 0 yields an empty list, and count, still 5 from the call before, must be reset.
  EXPECT_TRUE(get_local_solid_faces(0, 1, count, positions, error).empty());
  EXPECT_EQ(count, 0);
}

// A primitive whose first pointer is a volume: its faces by place.
TEST_P(Local_solid_test, DesignationsOnAVolume) {
  Model_builder m(GetParam());
  const int s1 = c4test::add_plane_surface(m);
  const int s2 = c4test::add_plane_surface(m);
  const int f1 = c4test::add_face(m, s1), f2 = c4test::add_face(m, s1), f3 = c4test::add_face(m, s2);
  Element volume;
  volume.type = 13;
  volume.chain = c4test::Chain::none;
  // The first two faces share a surface. On a volume this has no effect, and place 2 gives f2
  // alone, whereas a local solid answers with the whole run of faces on one surface.
  volume.links = {Link{0, f1}, Link{0, f2}, Link{0, f3}};
  volume.subs = {Sub_record{2, c4test::Payload().zeros(8)}};
  const int v = m.add_element(volume);
  c4test::Laid_payload r;
  r.size(96);
  const int prim = c4test::add_history_node(m, 3, r.payload());
  // The volume has to be the first pointer, because that is the one the lookup goes by. Inserting
  // at the front moves the node's existing pointers one place on.
  m.element(prim).links.insert(m.element(prim).links.begin(), Link{0, v});
  const int solid = c4test::add_history_solid(m, {1}, {prim});
  open_model(m);
  open_progress();

  int other = -1, step = -1, kind = -1;
  EXPECT_EQ(find_local_solid(id(prim), other, step, kind), 0) << "no history tree for the current solid";
  int* links = nullptr;
  int current = 0, error = 0;
  // The store entry of the workspace is made for any solid read, smart or
  // not.
  read_solide_tree(1, id(solid), links, current, error);
  ASSERT_NE(find_solide_tree(get_current_element_address()), nullptr);
  // The same call gave 0 before the tree was read. Now it returns the volume itself, with the
  // volume's element type 13 as the kind.
  EXPECT_EQ(find_local_solid(id(prim), other, step, kind), id(v));
  EXPECT_EQ(kind, 13);

  struct Case {
    int type, position;
    std::vector<int> faces;
    int error;
  };
  // With three faces, type 2 at position 1 lands on place 1 + 2 = 3, which is f3. Type 1 at
  // position 4 runs past the end and gives error 5 with no faces.
  const Case cases[] = {
      {30, 1, {id(v)}, 0},   // the element of the first pointer
      {1, 2, {id(f2)}, 0},   // a volume gives single faces by place
      {2, 1, {id(f3)}, 0},   // type 2 counts two places on
      {1, 4, {}, 5},         // beyond the faces
  };
  for (const Case& c : cases) {
    int count = -1, e = -1;
    const std::vector<int> faces = get_designated_faces(c.type, c.position, entry(prim), count, e);
    EXPECT_EQ(faces, c.faces) << c.type << " " << c.position;
    EXPECT_EQ(count, static_cast<int>(c.faces.size()));
    EXPECT_EQ(e, c.error) << c.type << " " << c.position;
  }
  EXPECT_NE(progress_text().find("ERROR  : Local solid " + std::to_string(id(v)) + " has 3 faces wanted face 4"),
            std::string::npos)
      << progress_text();
}

// A smart solid whose local solid B holds the faces of primitive P4 (its
// second operand of step 0): four faces in one part, f1 and f2 on one
// surface, f3 and f4 on surfaces of their own.
struct Smart_model {
  // The members are builder handles, so they must go through id() or entry() before being compared
  // with what the reader returns.
  int prim;
  int local;
  std::vector<int> faces;
};
Smart_model smart_model(Model_builder& m, const std::vector<Sub_record>& prim_subs) {
  Smart_model s;
  c4test::Laid_payload r;
  r.size(96);
  std::vector<int> nodes;
  for (int code : {3, 7, 4, 9}) nodes.push_back(c4test::add_history_node(m, code, r.payload()));
  s.prim = nodes[3];
  // A given record takes the place of one of the same kind that the history node already carries,
  // and is appended otherwise. The primitive therefore never ends up with a second record of that
  // kind, which would leave it open which one the reader finds.
  for (const Sub_record& sub : prim_subs) {
    std::vector<Sub_record>& subs = m.element(s.prim).subs;
    bool replaced = false;
    for (Sub_record& have : subs)
      if (have.kind == sub.kind) {
        have = sub;
        replaced = true;
      }
    if (!replaced) subs.push_back(sub);
  }
  const int s1 = c4test::add_plane_surface(m), s2 = c4test::add_plane_surface(m), s3 = c4test::add_plane_surface(m);
  // Neighbouring faces on one surface form a run, which gives three runs from four faces: indices
  // 0 and 1, then 2, then 3. The expected results of the tests below are built on this split.
  for (int base : {s1, s1, s2, s3}) s.faces.push_back(c4test::add_face(m, base));
  // Each face gets its own ordinal as position, so sorting by position leaves the order as it is.
  const int part = c4test::add_local_solid_part(
      m, s.faces, {Face_group{1, {1}}, Face_group{2, {2}}, Face_group{3, {3}}, Face_group{4, {4}}});
  const std::vector<int> history = {op_half(3), op_half(2), 3, 4, op_half(5), op_half(1), 1, 2, 4};
  const int solid = c4test::add_history_solid(m, history, nodes, {{op_half(5), op_half(1), 1, 2, 4}, {4}});
  // Relies on the order in which add_history_solid adds its elements: local solid B comes three
  // handles after the solid. The tests go back with s.local - 3, so both places must change
  // together.
  s.local = solid + 3;
  m.element(s.local).links.push_back(Link{0, part});
  return s;
}

// Two doubles side by side at bytes 72 and 80, ending at byte 88 of the 96.
c4test::Payload angles(double a0, double a1) {
  c4test::Laid_payload r;
  r.size(96).f64(72, a0).f64(80, a1);
  return r.payload();
}

TEST_P(Local_solid_test, DesignationTypesThroughTheLocalSolidOfAPrimitive) {
  struct Case {
    const char* name;
    std::vector<Sub_record> subs;
    int type, position;
    std::vector<int> faces;  // indices into the model's faces
  };
  // Without a remap, positions count runs. Type 5 with a half turn and type 2 both go from 1 to
  // run 3, which is face 3. The matching remap sends type 2, position 1 to place 2 and gives face
  // 1 alone, not run 2, which would be face 2. A remap without a match also drops the step of two,
  // so position 1 stays at run 1, faces 0 and 1.
  const Case cases[] = {
      {"type 5, full turn keeps the place", {Sub_record{14, angles(0, 2 * M_PI)}}, 5, 1, {0, 1}},
      {"type 5, half turn two on", {Sub_record{14, angles(0, M_PI)}}, 5, 1, {3}},
      {"type 2 without remap, two on", {}, 2, 1, {3}},
      {"type 2 remapped exactly", {Sub_record{206, c4test::position_remap({{2, 1, 2}})}}, 2, 1, {1}},
      {"type 2, remap without a match", {Sub_record{206, c4test::position_remap({{2, 9, 1}})}}, 2, 1, {0, 1}},
      {"type 1, the second run", {}, 1, 2, {2}},
      // Pick kind 2 entries: type 14 takes the entry whose number matches.
      {"type 14", {Sub_record{224, c4test::pick_record({{2, 5}, {2, 7}, {3, 1}})}}, 14, 7, {1}},
      {"type 15", {Sub_record{224, c4test::pick_record({{3, 1}, {2, 7}, {3, 1}})}}, 15, 2, {2}},
      // Four entries: position 1 takes the fourth candidate.
      {"type 16", {Sub_record{224, c4test::pick_record({{2, 1}, {2, 2}, {2, 3}, {2, 4}})}}, 16, 1, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model_builder m(GetParam());
    const Smart_model s = smart_model(m, c.subs);
    open_model(m);
    int* links = nullptr;
    int current = 0, error = 0;
    read_solide_tree(1, id(s.local - 3), links, current, error);
    ASSERT_EQ(error, 0);
    int other = -1, step = -1, kind = -1;
    // Confirms that the primitive leads to local solid B before its faces are asked for, so a
    // broken lookup is not mistaken for a wrong designation.
    ASSERT_EQ(find_local_solid(id(s.prim), other, step, kind), id(s.local));
    int count = -1, e = -1;
    const std::vector<int> faces = get_designated_faces(c.type, c.position, entry(s.prim), count, e);
    std::vector<int> expected;
    for (int i : c.faces) expected.push_back(id(s.faces[static_cast<size_t>(i)]));
    EXPECT_EQ(e, 0);
    EXPECT_EQ(faces, expected);
    EXPECT_EQ(count, static_cast<int>(expected.size()));
    // The next case opens another model with the same handles, so the tree and the read must be
    // finished first.
    free_solide_tree();
    finish_model_read(nullptr);
  }
}

TEST_P(Local_solid_test, APickBeyondTheCandidatesGivesNoFace) {
  Model_builder m(GetParam());
  const Smart_model s = smart_model(m, {Sub_record{224, c4test::pick_record({{2, 1}, {2, 2}, {2, 3}, {2, 4}})}});
  open_model(m);
  open_progress();
  int* links = nullptr;
  int current = 0, error = 0;
  read_solide_tree(1, id(s.local - 3), links, current, error);
  int count = -1, e = 0;
  // Type 16 at position 1 already takes the fourth and last candidate, so position 2 has nothing
  // left to take.
  EXPECT_TRUE(get_designated_faces(16, 2, entry(s.prim), count, e).empty());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(e, 6);
  // Type 14 looks for the number 9 among the entries 1 to 4. No match ends in the same error 6 as
  // a place past the end.
  EXPECT_TRUE(get_designated_faces(14, 9, entry(s.prim), count, e).empty());
  EXPECT_EQ(e, 6);
  EXPECT_NE(progress_text().find("beyond the 4 faces"), std::string::npos) << progress_text();
}

TEST_P(Local_solid_test, ARelimitedEdgeNamingItselfEndsWithAnError) {
  Model_builder m(GetParam());
  c4test::Laid_payload r;
  r.size(64);
  const int prim = c4test::add_history_node(m, 3, r.payload());
  const int edge = c4test::add_relimited_edge(m, 40, 61, 1, prim);
  // The loop needs both elements to exist: the edge is made with the primitive's handle, and then
  // the primitive is pointed back at the edge. Resolving type 61 goes from primitive to edge to
  // the same primitive, and must stop with error 7 instead of recursing without end.
  m.element(prim).links.insert(m.element(prim).links.begin(), Link{0, edge});
  open_model(m);
  open_progress();
  int count = -1, e = 0;
  EXPECT_TRUE(get_designated_faces(61, 1, entry(prim), count, e).empty());
  EXPECT_EQ(e, 7);
  EXPECT_EQ(count, 0);
  EXPECT_NE(progress_text().find("designates itself"), std::string::npos) << progress_text();
}

// Type-61 chains: primitive P0 names edge 0, which designates through P1,
// which names edge 1, and so on; the last edge designates the face that the
// last primitive's first pointer names (type 30), or the chain turns back.
TEST_P(Local_solid_test, RelimitedEdgeChainsResolveOrEndWithAnError) {
  struct Case {
    const char* what;
    int edges;
    int back_to;  // >= 0: the last edge's primitive names edge `back_to` first (a cycle)
    int error;
  };
  // The third case closes the loop on edge 1, so the walk never returns to the edge it started
  // from, and comparing with the start alone would miss it. The last case has no loop at all but
  // is cut off by the depth bound, with the same error and message.
  const Case cases[] = {
      {"three edges to a face", 3, -1, 0},
      {"two edges naming each other", 2, 0, 7},
      {"the third edge back to the second", 3, 1, 7},
      {"a chain of 40 edges, past the depth bound", 40, -1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model_builder m(GetParam());
    c4test::Laid_payload r;
    r.size(64);
    std::vector<int> prims;
    // One primitive more than edges: edge i designates through primitive i + 1, so the last edge
    // needs one behind it.
    for (int i = 0; i <= c.edges; ++i) prims.push_back(c4test::add_history_node(m, 3, r.payload()));
    std::vector<int> edges;
    for (int i = 0; i < c.edges; ++i) {
      const bool last = i + 1 == c.edges;
      // An open chain ends in type 30, which takes the element of the first pointer. In a cycle
      // the last edge must be type 61 too, or the walk would stop there.
      const int type = last && c.back_to < 0 ? 30 : 61;
      edges.push_back(c4test::add_relimited_edge(m, 40, type, 1, prims[static_cast<size_t>(i + 1)]));
      m.element(prims[static_cast<size_t>(i)]).links.insert(m.element(prims[static_cast<size_t>(i)]).links.begin(),
                                                             Link{0, edges.back()});
    }
    const int face = c4test::add_face(m, c4test::add_plane_surface(m));
    Element& end = m.element(prims.back());
    // With three edges and back_to 1 the walk is P0, edge 0, P1, edge 1, P2, edge 2, P3, and then
    // edge 1 again.
    end.links.insert(end.links.begin(), Link{0, c.back_to >= 0 ? edges[static_cast<size_t>(c.back_to)] : face});
    open_model(m);
    open_progress();
    int count = -1, e = -1;
    const std::vector<int> faces = get_designated_faces(61, 1, entry(prims[0]), count, e);
    EXPECT_EQ(e, c.error);
    if (c.error == 0) {
      EXPECT_EQ(faces, std::vector<int>{id(face)});
      EXPECT_EQ(count, 1);
      // A chain that resolves must not write any message.
      EXPECT_EQ(progress_text(), "");
    } else {
      EXPECT_TRUE(faces.empty());
      EXPECT_EQ(count, 0);
      EXPECT_NE(progress_text().find("designates itself"), std::string::npos) << progress_text();
    }
    finish_model_read(nullptr);
  }
}

TEST_P(Local_solid_test, TrimmingEdgeForms) {
  Model_builder m(GetParam());
  const Smart_model s = smart_model(m, {});
  c4test::Laid_payload none;
  // The 16-bit value at byte 6 selects the form: 251 here, 7 and 9 in the records below.
  none.size(48).u16(6, 251);
  Element e251;
  e251.type = 36;
  e251.chain = c4test::Chain::none;
  e251.links = {c4test::filler_link(), Link{0, s.prim}};
  e251.subs = {Sub_record{190, none.payload()}};
  const int no_pick = m.add_element(e251);
  // Form 7: one group of four words (first word 1) from word 4, so w = 8;
  // the first side's block at word 16 and the second's at word 24.
  c4test::Laid_payload seven;
  // Words are two bytes, so the side blocks at words 16 and 24 start at bytes 32 and 48. In each
  // block the type is written at byte 4 and the position at byte 12.
  seven.size(80).u16(6, 7).u16(8, 1);
  c4test::lay_s32(seven, 32 + 4, 1);
  c4test::lay_s32(seven, 32 + 12, 1);
  c4test::lay_s32(seven, 48 + 4, 1);
  c4test::lay_s32(seven, 48 + 12, 3);
  // A third block of 16 bytes from byte 64 ends at 80, exactly the record's size, and so still
  // counts as a trim. Its type 1, position 2 is the second run, face 2.
  c4test::lay_s32(seven, 64 + 4, 1);
  c4test::lay_s32(seven, 64 + 12, 2);
  Element e7 = e251;
  e7.links = {c4test::filler_link(), Link{0, s.prim}, Link{0, s.prim}, Link{0, s.prim}};
  e7.subs = {Sub_record{190, seven.payload()}};
  const int form7 = m.add_element(e7);
  Element e9 = e251;
  c4test::Laid_payload nine;
  nine.size(48).u16(6, 9);
  e9.subs = {Sub_record{190, nine.payload()}};
  const int unknown = m.add_element(e9);
  open_model(m);
  open_progress();
  int* links = nullptr;
  int current = 0, error = 0;
  // The sides of form 7 are resolved through the local solid of the primitive, so the tree has to
  // be read first.
  read_solide_tree(1, id(s.local - 3), links, current, error);

  feature_pick* pick = get_trimming_edge(0, entry(no_pick), error);
  EXPECT_EQ(pick, nullptr);
  EXPECT_EQ(error, 4);
  pick = get_trimming_edge(0, entry(unknown), error);
  EXPECT_EQ(pick, nullptr);
  EXPECT_EQ(error, 3);
  pick = get_trimming_edge(0, entry(s.faces[0]), error);
  EXPECT_EQ(pick, nullptr);
  EXPECT_EQ(error, 1);

  pick = get_trimming_edge(0, entry(form7), error);
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->pick_kind, 2);
  // Type 1, position 1 gives the first run with both of its faces, and position 3 on the other
  // side gives face 3. Faces come as data pointers, but the primitive of the side is an entry
  // offset.
  EXPECT_EQ(pick->first_side.faces, (std::vector<int>{id(s.faces[0]), id(s.faces[1])}));
  EXPECT_EQ(pick->second_side.faces, (std::vector<int>{id(s.faces[3])}));
  EXPECT_EQ(pick->first_side.primitive, entry(s.prim));
  EXPECT_EQ(error, 0);
  ASSERT_EQ(pick->trim_count, 1) << "one block after the sides ends within the record";
  EXPECT_EQ(pick->trims[0].faces, (std::vector<int>{id(s.faces[2])}));
  // The caller owns the pick. Freeing it also sets the caller's pointer to null, as the next line
  // checks.
  free_feature_pick(pick);
  EXPECT_EQ(pick, nullptr);
}

TEST_P(Local_solid_test, TheStepBeingReadNamesTheLocalSolidOfItsOtherOperand) {
  Model_builder m(GetParam());
  const Smart_model s = smart_model(m, {});
  open_model(m);
  open_progress();
  int count = -1;
  // No tree has been read and no step is set, so the result is an empty list with a message.
  EXPECT_TRUE(get_current_local_solid_faces(11, count).empty());
  EXPECT_NE(progress_text().find("ERROR  : Verify that solid is smart and updated\n"), std::string::npos);
  int* links = nullptr;
  int current = 0, error = 0;
  read_solide_tree(1, id(s.local - 3), links, current, error);
  // Step 0, first operand: the other operand (P4 at place 2) has local
  // solid B.
  set_history_step(0, 1);
  int other = -1, step = -1, kind = -1;
  // Element 0 asks for the step being read instead of a named primitive.
  EXPECT_EQ(find_local_solid(0, other, step, kind), id(s.local));
  EXPECT_EQ(step, 0);
  const std::vector<int> faces = get_current_local_solid_faces(11, count);
  EXPECT_EQ(faces, ids(s.faces));
  EXPECT_EQ(count, 4);
  // Now P4 itself is the operand being read. Its partner has no local solid, so the result is 0,
  // and local solid B comes back through the other argument.
  set_history_step(0, 2);
  EXPECT_EQ(find_local_solid(0, other, step, kind), 0);
  EXPECT_EQ(other, id(s.local));
}

// A sweep contour lies on a face of the solid: its frame is the origin and
// axes of that face's base surface.
TEST_P(Local_solid_test, TheSweepContourFrameComesFromTheFaceItLiesOn) {
  Model_builder m(GetParam());
  Element plane;
  plane.type = 4;
  plane.chain = c4test::Chain::none;
  // The values are the origin (1, 2, 3), then the axes (0, 1, 0) and (0, 0, 1). The frame is
  // stored by coordinate, so its second row is 2, 1, 0: the y of the origin and of both axes.
  plane.subs = {Sub_record{2, c4test::Payload().f64s({1, 2, 3, 0, 1, 0, 0, 0, 1})}};
  const int base = m.add_element(plane);
  const int face = c4test::add_face(m, base);
  Element volume;
  volume.type = 13;
  volume.chain = c4test::Chain::none;
  volume.links = {Link{0, face}};
  volume.subs = {Sub_record{2, c4test::Payload().zeros(8)}};
  const int v = m.add_element(volume);
  c4test::Laid_payload r;
  const double unused[4] = {0, 0, 1, 0};
  // One loop of three edges, which the read must return as loops 1 and edges 3.
  c4test::add_contour_support(r, 24, unused, {3});
  const int sweep = c4test::add_history_node(m, 24, r.payload());
  m.element(sweep).links.insert(m.element(sweep).links.begin(), Link{0, v});
  // Has the same record as the sweep node but no volume in front, so the missing face is what
  // makes its read fail.
  const int lone = c4test::add_history_node(m, 24, r.payload());
  const int solid = c4test::add_history_solid(m, {1}, {sweep});
  open_model(m);
  int* links = nullptr;
  int current = 0, error = 0;
  read_solide_tree(1, id(solid), links, current, error);

  Contour_support out;
  read_element_record(1, id(solid), id(sweep), out, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(out.flag, 1);
  EXPECT_EQ(out.loops, 1);
  EXPECT_EQ(out.edges, 3);
  // Rows (origin i, first axis i, second axis i).
  EXPECT_EQ(std::vector<double>(out.frame, out.frame + 9), (std::vector<double>{1, 0, 0, 2, 1, 0, 3, 0, 1}));
  // A node that designates no face has no frame.
  read_element_record(1, id(solid), id(lone), out, error);
  EXPECT_EQ(error, 1994);
}

// The TEST_P bodies above run only through this line, once for each form listed; a further form
// has to be added here to be covered.
INSTANTIATE_TEST_SUITE_P(Forms, Local_solid_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
