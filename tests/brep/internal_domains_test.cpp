// Holes of a face split along an iso line: the loop goes to the first face
// of its part that winds round it, its edges follow it, and a hole that no
// face takes fails the split.
#include <array>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/splits/face_split.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

// Builds by hand the state just after a face has been split in two parts and checks how
// assemble_internal_domain places a closed hole loop in it. Split_setup puts one face of part 1
// and the given faces of part 2 into a block, then adds the hole's edges, its loop and the linked
// pieces that describe it. The tests run the assembly on that state and read the block back
// through face() and edge(), which look the records up by their position in the setup. Success
// shows as a second domain on one face, and failure as -1, a progress message and faces that still
// have one domain.
class InternalDomainsTest : public Gcv_test {};

using UV = std::array<double, 2>;

PCURVE* segment(const UV& a, const UV& b) {
  return curve_fixtures::nurbs_pcurve(1, {{a[0], a[1], 0, 1}, {b[0], b[1], 0, 1}}, {0, 1});
}

// A face of one domain through the corners (closed), edges `edge0` on.
FACE* loop_face(const std::vector<UV>& corners, int edge0 = 0) {
  // The corners are given without repeating the first: the index (i + 1) % n closes the loop, so
  // four corners give four segments, the last from corner 3 back to corner 0.
  const int n = static_cast<int>(corners.size());
  FACE* f = create_face(CREATE_FACE_FULL, 9, 3, 1, n);
  f->nedges[0] = n;
  for (int i = 0; i < n; ++i) {
    f->edgecurve[i] = segment(corners[static_cast<size_t>(i)], corners[static_cast<size_t>((i + 1) % n)]);
    // With edge0 at 0 the uses name no edge; otherwise use i names block slot edge0 + i, so the
    // edges must sit in consecutive slots.
    f->edgeptr[i] = edge0 > 0 ? edge0 + i : 0;
  }
  return f;
}

std::vector<UV> square(double u0, double v0, bool clockwise = false) {
  std::vector<UV> s = {{u0, v0}, {u0 + 1, v0}, {u0 + 1, v0 + 1}, {u0, v0 + 1}};
  // Swapping the second and fourth corners keeps the same square and start corner but reverses the
  // winding.
  if (clockwise) std::swap(s[1], s[3]);
  return s;
}

// The block: made faces (part 1 at u 0..1, then the part-2 faces given),
// the hole's three edges naming the split face (the first made face), and
// the split face's record holding the hole's pieces 0 to 2.
struct Split_setup {
  Test_block block{16};
  std::vector<int> made;
  std::vector<unsigned> parts;
  std::vector<int> edges;
  FACE* split = nullptr;
  std::vector<Split_piece> pieces;

  Split_setup(const std::vector<std::vector<UV>>& part2_faces, const std::vector<UV>& hole) {
    made.push_back(block.add(GCO_FACE, loop_face(square(0, 0))));
    parts.push_back(1);
    for (const auto& f : part2_faces) {
      made.push_back(block.add(GCO_FACE, loop_face(f)));
      parts.push_back(2);
    }
    for (int i = 0; i < 3; ++i) {
      const int faces[2] = {made[0], -1}, verts[2] = {0, 0};
      edges.push_back(block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, 0, 1, faces, verts)));
    }
    // The edges were added one after another, so the slot of the first is enough to number all
    // three uses.
    split = loop_face(hole, edges[0]);
    pieces.resize(3);
    // A link of zero or less names piece -link, so piece 0 is {2, -2, -1}, piece 1 {2, 0, -2} and
    // piece 2 {2, -1, 0}: following the ends goes 0, 1, 2 and back to 0. The leading 2 puts the
    // hole in part 2.
    for (int i = 0; i < 3; ++i) pieces[static_cast<size_t>(i)] = {2, -((i + 2) % 3), -((i + 1) % 3), -10000, -10000, 0};
  }
  // The split face is never added to the block, so the setup frees it itself.
  ~Split_setup() { free_face(&split); }
  FACE* face(int k) { return static_cast<FACE*>(block[made[static_cast<size_t>(k)]].entity); }
  EDGE* edge(int k) { return static_cast<EDGE*>(block[edges[static_cast<size_t>(k)]].entity); }
};

// This triangle runs clockwise, against the default square, and lies inside square(1, 0) but
// outside the part 1 face.
const std::vector<UV> hole_at_1_5 = {{1.4, 0.4}, {1.5, 0.6}, {1.6, 0.4}};

TEST_F(InternalDomainsTest, HoleBecomesTheNextDomainOfTheFaceOfItsPart) {
  Split_setup s({square(1, 0)}, hole_at_1_5);
  ASSERT_EQ(assemble_internal_domain(s.block.block(), s.made, s.parts, s.split, s.pieces, 0), 0);
  FACE* f = s.face(1);
  ASSERT_EQ(f->ndom, 2);
  EXPECT_EQ(f->nedges[0], 4);
  EXPECT_EQ(f->nedges[1], 3);
  for (int i = 0; i < 3; ++i) {
    // The outer square keeps uses 0 to 3, so the hole's three uses follow at 4 to 6.
    EXPECT_EQ(f->edgeptr[4 + i], s.edges[static_cast<size_t>(i)]);
    ASSERT_NE(f->edgecurve[4 + i], nullptr);
    EXPECT_NE(f->edgecurve[4 + i], s.split->edgecurve[i]) << "the face holds its own copy";
    EXPECT_DOUBLE_EQ(f->edgecurve[4 + i]->poles[0][0], s.split->edgecurve[i]->poles[0][0]);
    EXPECT_EQ(s.edge(i)->faceid[0], s.made[1]) << "the hole's edge names its new face";
    EXPECT_EQ(s.pieces[static_cast<size_t>(i)].use_count, 1);
  }
  EXPECT_EQ(s.face(0)->ndom, 1) << "the face of the other part is left alone";
}

TEST_F(InternalDomainsTest, OnlyTheFirstSurroundingFaceTakesTheHole) {
  // Both part 2 faces are the same square, so winding cannot tell them apart and only their order
  // in made decides.
  Split_setup s({square(1, 0), square(1, 0)}, hole_at_1_5);
  ASSERT_EQ(assemble_internal_domain(s.block.block(), s.made, s.parts, s.split, s.pieces, 0), 0);
  EXPECT_EQ(s.face(1)->ndom, 2);
  EXPECT_EQ(s.face(2)->ndom, 1);
  EXPECT_EQ(s.edge(0)->faceid[0], s.made[1]);
}

struct Failure_case {
  const char* name;
  std::vector<std::vector<UV>> part2_faces;
  std::vector<UV> hole;
  void (*spoil)(std::vector<Split_piece>&);
  const char* message;
};

TEST_F(InternalDomainsTest, HolesThatCannotBePlacedFailTheSplit) {
  // The last two cases break the links: a positive end_link means the piece ends on the line, and
  // piece 2 ending at -1 leads 0, 1, 2, 1, 2 without reaching piece 0 again.
  const std::vector<Failure_case> cases = {
      {"no face winds round the hole", {square(1, 0)}, {{3.4, 3.4}, {3.5, 3.6}, {3.6, 3.4}}, nullptr,
       "Error in locating split face external domain for internal domain\n"},
      {"the face of its part runs clockwise round it", {square(1, 0, true)}, hole_at_1_5, nullptr,
       "Error in locating split face external domain for internal domain\n"},
      {"only a face of the other part winds round it", {square(1, 0)}, {{0.4, 0.4}, {0.5, 0.6}, {0.6, 0.4}},
       nullptr, "Error in locating split face external domain for internal domain\n"},
      {"a piece of the loop ends on the line", {square(1, 0)}, hole_at_1_5,
       [](std::vector<Split_piece>& p) { p[1].end_link = 1; }, "Error tracing internal domain - split edge found\n"},
      {"the loop never comes back", {square(1, 0)}, hole_at_1_5,
       [](std::vector<Split_piece>& p) { p[2].end_link = -1; }, "Error in close of internal domain for split face\n"},
  };
  for (const Failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Three cases expect the same message, so progress is opened again for each case.
    open_progress();
    Split_setup s(c.part2_faces, c.hole);
    if (c.spoil != nullptr) c.spoil(s.pieces);
    EXPECT_EQ(assemble_internal_domain(s.block.block(), s.made, s.parts, s.split, s.pieces, 0), -1);
    EXPECT_NE(progress_text().find(c.message), std::string::npos) << progress_text();
    // A failed assembly must leave no hole half placed: no face gains a domain, and the hole's
    // first edge still names the face it started with.
    for (size_t k = 0; k < s.made.size(); ++k) EXPECT_EQ(s.face(static_cast<int>(k))->ndom, 1);
    EXPECT_EQ(s.edge(0)->faceid[0], s.made[0]);
  }
}

}  // namespace
