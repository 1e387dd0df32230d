// The link check of B-rep solids: the report lines of each kind of broken
// link on the cube, its summary box and result, and silence on sound
// solids.
#include "geometry/brep/topology/link_check.h"

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class LinkCheckTest : public Gcv_test {};

// Formats like printf into a fixed buffer of 256 bytes. Longer text would be cut at 255
// characters, so an expected line must stay shorter than that.
std::string line(const char* format, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  return buf;
}

// The "#TMSG" lines of a progress text, each without its line end.
std::vector<std::string> tmsg_lines(const std::string& text) {
  // Keeps the lines in the order written, because the tests compare whole vectors and so check the
  // order of the reports too.
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    const size_t at = l.find("#TMSG");
    // Cuts off whatever stands before the marker and drops lines without it, so other progress
    // output does not disturb the comparison.
    if (at != std::string::npos) out.push_back(l.substr(at));
  }
  return out;
}

const std::string stars =
    "#TMSG0 *******************************************************************";

// Builds the frame that closes every report with faults. The count lines go between the title and
// the closing blank line, and they bring their own "#TMSG0" spacer lines. With empty counts the
// box is five lines: blank, stars, title, blank, stars.
std::vector<std::string> box(int solid, const std::vector<std::string>& counts) {
  std::vector<std::string> out = {"#TMSG0", stars,
                                  line("#TMSG0 Topology exceptions for solid id %d ...", solid)};
  out.insert(out.end(), counts.begin(), counts.end());
  out.push_back("#TMSG0");
  out.push_back(stars);
  return out;
}

// These three helpers hand out pointers to the records of the block, so an edit through them is
// what the check later reads.
FACE* face_of(Test_block& b, int id) { return brep_record<FACE>(b.block(), id, GCO_FACE); }
EDGE* edge_of(Test_block& b, int id) { return brep_record<EDGE>(b.block(), id, GCO_EDGE); }
BREPSOL* solid_of(Test_block& b, int id) { return brep_solid_record(b.block(), id); }

// The vertex a use starts or ends at.
int use_vertex(Test_block& b, const FACE* f, int i, bool end) {
  const EDGE* e = edge_of(b, f->edgeptr[i]);
  const bool forward = f->direction[i] >= 1;
  // A forward use runs from vertid[0] to vertid[1], a reversed one the other way. Forward with end
  // true gives index 1 and forward with end false gives 0; reversed with end true gives 0 and
  // reversed with end false gives 1.
  return e->vertid[(forward == end) ? 1 : 0];
}

// One way to break the cube. The function both edits the block and returns the expected lines,
// which it mostly works out from the records after the edit, so the expectations follow whatever
// ids the fixture assigned.
struct Mutation {
  const char* name;
  // Breaks the cube and gives the lines the check must write.
  std::function<std::vector<std::string>(Test_block&, const Brep_fixture_ids&)> apply;
  // In this list it is -2 for each case whose summary counts entity type errors, also when back
  // pointer errors come with them, and -1 for the others.
  int result;
};

// The list is built once, on the first call. Its functions capture nothing and work only on the
// block they are given, so no case depends on another.
const std::vector<Mutation>& mutations() {
  static const std::vector<Mutation> list = {
      {"reversed face",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         // Every edge of the first face is then used in the same sense by
         // both its faces; the first face's uses come first, then each
         // neighbour's in the order of the solid's faces.
         FACE* f0 = face_of(b, ids.faces[0]);
         // Must come before the codes are worked out, since they use the flipped sign.
         f0->dirn = -f0->dirn;
         std::vector<std::string> out;
         for (int i = 0; i < 4; ++i) {
           // Two uses in one sense add up instead of cancelling: direction 1 on a face whose dirn
           // is now -1 gives 2 * 1 * -1 = -2.
           const int code = 2 * f0->direction[i] * f0->dirn;
           out.push_back(line("#TMSG3 Error - solid %d face id %d edge id %d - usage incorrect %d",
                              ids.solid, ids.faces[0], f0->edgeptr[i], code));
         }
         // Starts at 1 because the lines of face 0 are already in the list.
         for (size_t k = 1; k < ids.faces.size(); ++k) {
           const FACE* f = face_of(b, ids.faces[k]);
           // Finds the edge this neighbour shares with the first face. The code comes from the
           // first face's use, as both uses now have the same sense and so the same sum.
           for (int i = 0; i < 4; ++i)
             for (int j = 0; j < 4; ++j)
               if (f->edgeptr[i] == f0->edgeptr[j])
                 out.push_back(
                     line("#TMSG3 Error - solid %d face id %d edge id %d - usage incorrect %d",
                          ids.solid, ids.faces[k], f->edgeptr[i], 2 * f0->direction[j] * f0->dirn));
         }
         // Four edges, each reported by two faces, make 8 errors.
         const auto summary = box(ids.solid, {"#TMSG0", "#TMSG0     8 Orientation errors"});
         out.insert(out.end(), summary.begin(), summary.end());
         return out;
       },
       -1},
      {"face not naming its solid",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         // The id put here belongs to an existing entity that is not the solid. That makes it a
         // wrong link and not a corrupt record, hence the result -1 and the resew hint.
         face_of(b, ids.faces[3])->solid = ids.faces[0];
         std::vector<std::string> out = {line("#TMSG2 Error - solid %d face id %d does not link to solid",
                                              ids.solid, ids.faces[3])};
         const auto summary = box(ids.solid, {"#TMSG0", "#TMSG0     1 Back pointer errors",
                                              "#TMSG0 It may be possible to extract and resew the faces"});
         out.insert(out.end(), summary.begin(), summary.end());
         return out;
       },
       -1},
      {"edge listed as a face",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         // An existing entity of the wrong kind. The face that loses its place in the list is
         // still named by its edges, so its neighbours add no lines and one error is all that is
         // expected.
         solid_of(b, ids.solid)->faceid[2] = ids.edges[0];
         std::vector<std::string> out = {line("#TMSG1 Error - solid %d face 2 (id %d) is not a face",
                                              ids.solid, ids.edges[0])};
         const auto summary =
             box(ids.solid, {"#TMSG0", "#TMSG0     1 Entity type errors - corrupt body"});
         out.insert(out.end(), summary.begin(), summary.end());
         return out;
       },
       -2},
      {"face id beyond the block",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         // An id past the allocated slots must be reported just like an entity of the wrong kind,
         // with the id printed as it stands.
         const int beyond = b.block()->n_alloc + 7;
         solid_of(b, ids.solid)->faceid[5] = beyond;
         std::vector<std::string> out = {
             line("#TMSG1 Error - solid %d face 5 (id %d) is not a face", ids.solid, beyond)};
         const auto summary =
             box(ids.solid, {"#TMSG0", "#TMSG0     1 Entity type errors - corrupt body"});
         out.insert(out.end(), summary.begin(), summary.end());
         return out;
       },
       -2},
      {"edge naming a face beyond the block",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         // Both faces of the edge find the usage broken; the face id is a
         // corrupt record, so no resew hint.
         const int edge = ids.edges[6];
         EDGE* e = edge_of(b, edge);
         // Saved before the overwrite, because the face that loses its link must still be
         // recognised below.
         const int dropped = e->faceid[1];
         e->faceid[1] = b.block()->n_alloc + 9;
         std::vector<std::string> out;
         // Follows the order of the solid's faces, which is the order in which the check reports
         // them.
         for (int face : ids.faces) {
           // The dropped face gets two lines, first the missing link and then the linkage. The
           // face still named in faceid[0] gets only the second.
           if (face == dropped)
             out.push_back(line("#TMSG2 Error - solid %d face id %d edge id %d does not link to face",
                                ids.solid, face, edge));
           if (face == e->faceid[0] || face == dropped)
             out.push_back(line("#TMSG3 Error - solid %d face id %d edge id %d - linkage incorrect",
                                ids.solid, face, edge));
         }
         // The two linkage lines count as entity type errors and the single missing link as a back
         // pointer error, three lines in all.
         const auto summary = box(ids.solid, {"#TMSG0", "#TMSG0     2 Entity type errors - corrupt body",
                                              "#TMSG0", "#TMSG0     1 Back pointer errors"});
         out.insert(out.end(), summary.begin(), summary.end());
         return out;
       },
       -2},
      {"end vertex beyond the block",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         // Also breaks the loops of both faces of the edge: the loop count
         // keeps the entity type count, never the back pointer count.
         const int edge = ids.edges[0];
         EDGE* e = edge_of(b, edge);
         const int beyond = b.block()->n_alloc + 3;
         e->vertid[1] = beyond;
         std::vector<std::string> out;
         for (size_t k = 0; k < ids.faces.size(); ++k) {
           const FACE* f = face_of(b, ids.faces[k]);
           for (int i = 0; i < 4; ++i) {
             const int id = f->edgeptr[i];
             // Only two joints of a loop touch the edge: the one after it and the one before it.
             // The remainder wraps, so use 3 is followed by use 0.
             if (id != edge && f->edgeptr[(i + 1) % 4] != edge) continue;
             // The vertex line comes before the loop lines of the same use.
             if (id == edge)
               out.push_back(line(
                   "#TMSG4 Error - solid %d face id %d edge id %d vertex 1 (id %d) is not a vertex",
                   ids.solid, ids.faces[k], edge, beyond));
             const int end = use_vertex(b, f, i, true);
             const int next_start = use_vertex(b, f, (i + 1) % 4, false);
             // One end of the edge is wrong, so one of the two joints breaks in each face. A
             // forward use ends at vertid[1] and fails at the joint after it; a reversed use
             // starts there and fails at the joint before it.
             if (end != next_start) {
               out.push_back(line("#TMSG2 Error - solid %d face id %d edge id %d vert %d does not link to",
                                  ids.solid, ids.faces[k], id, end));
               // The blank after the last number belongs to the expected text, as lines are
               // compared whole.
               out.push_back(line("#TMSG2                        next edge id %d vert %d ",
                                  f->edgeptr[(i + 1) % 4], next_start));
             }
           }
         }
         // One error for each of the two faces that use the edge.
         const auto summary =
             box(ids.solid, {"#TMSG0", "#TMSG0     2 Entity type errors - corrupt body"});
         out.insert(out.end(), summary.begin(), summary.end());
         return out;
       },
       -2},
      {"free edge of a closed solid",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         const int edge = ids.edges[4];
         EDGE* e = edge_of(b, edge);
         // Both ids are read before the edge is cut down to one face; afterwards the second one is
         // gone.
         const int kept = e->faceid[0], dropped = e->faceid[1];
         e->nface = 1;
         e->faceid[1] = -1;
         std::vector<std::string> out;
         for (int face : ids.faces) {
           if (face == dropped)
             out.push_back(line("#TMSG2 Error - solid %d face id %d edge id %d does not link to face",
                                ids.solid, face, edge));
           // Both faces still list the edge, so both report its face count. The 1 at the end of
           // the line is the nface set above.
           if (face == kept || face == dropped)
             out.push_back(line("#TMSG3 Error - solid %d face id %d edge id %d - nfaces incorrect 1",
                                ids.solid, face, edge));
         }
         // One missing link and two wrong face counts make 3. Here the face count lines are back
         // pointer errors, unlike the linkage lines of the edge that names a face beyond the
         // block.
         const auto summary = box(ids.solid, {"#TMSG0", "#TMSG0     3 Back pointer errors",
                                              "#TMSG0 It may be possible to extract and resew the faces"});
         out.insert(out.end(), summary.begin(), summary.end());
         return out;
       },
       -1},
      {"wrong end vertex",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         // Vertex 7 does not list edge 0 (vertices 0 and 1): both faces of
         // the edge report it, and their loops break at its start.
         const int edge = ids.edges[0];
         // The new id is a real vertex, so the kind is right and only the link back to the edge
         // fails. That gives -1, where a vertex beyond the block gives -2.
         edge_of(b, edge)->vertid[0] = ids.vertices[7];
         std::vector<std::string> out;
         for (size_t k = 0; k < ids.faces.size(); ++k) {
           const FACE* f = face_of(b, ids.faces[k]);
           for (int i = 0; i < 4; ++i) {
             const int id = f->edgeptr[i];
             // Takes the edge's own use and the use before it, since no other joint can be
             // touched.
             if (id != edge && f->edgeptr[(i + 1) % 4] != edge) continue;
             if (id == edge)
               out.push_back(line(
                   "#TMSG4 Error - solid %d face id %d edge id %d vertex 0 (id %d) does not link to edge",
                   ids.solid, ids.faces[k], edge, ids.vertices[7]));
             const int end = use_vertex(b, f, i, true);
             const int next_start = use_vertex(b, f, (i + 1) % 4, false);
             if (end != next_start) {
               out.push_back(line("#TMSG2 Error - solid %d face id %d edge id %d vert %d does not link to",
                                  ids.solid, ids.faces[k], id, end));
               out.push_back(line("#TMSG2                        next edge id %d vert %d ",
                                  f->edgeptr[(i + 1) % 4], next_start));
             }
           }
         }
         // Back pointer faults with loop faults: no back pointer count.
         const auto summary = box(ids.solid, {});
         out.insert(out.end(), summary.begin(), summary.end());
         return out;
       },
       -1},
      {"loop broken only",
       [](Test_block& b, const Brep_fixture_ids& ids) {
         // The first two uses of the top face swap places: every link
         // holds, three steps of the loop do not join.
         FACE* f = face_of(b, ids.faces[1]);
         // The three arrays run in parallel. Swapping them together keeps each edge with its own
         // direction and curve, so that only the order of the loop is wrong.
         std::swap(f->edgeptr[0], f->edgeptr[1]);
         std::swap(f->direction[0], f->direction[1]);
         std::swap(f->edgecurve[0], f->edgecurve[1]);
         std::vector<std::string> out;
         for (int i = 0; i < 4; ++i) {
           const int end = use_vertex(b, f, i, true);
           const int next_start = use_vertex(b, f, (i + 1) % 4, false);
           // With uses a, b, c, d now in the order b, a, c, d, the joints b to a, a to c and d to
           // b fail, while c to d still holds.
           if (end == next_start) continue;
           out.push_back(line("#TMSG2 Error - solid %d face id %d edge id %d vert %d does not link to",
                              ids.solid, ids.faces[1], f->edgeptr[i], end));
           out.push_back(line("#TMSG2                        next edge id %d vert %d ",
                              f->edgeptr[(i + 1) % 4], next_start));
         }
         // Three broken joints of two lines each. This pins the computed list itself, which would
         // otherwise pass unnoticed if the swap broke fewer joints.
         EXPECT_EQ(out.size(), 6u);
         // Loop faults alone add no count line, yet the box is written and the result is -1.
         const auto summary = box(ids.solid, {});
         out.insert(out.end(), summary.begin(), summary.end());
         return out;
       },
       -1},
  };
  return list;
}

TEST_F(LinkCheckTest, EachBrokenLinkOfTheCubeWritesItsLinesAndSummary) {
  for (const Mutation& m : mutations()) {
    SCOPED_TRACE(m.name);
    // Called for each case because the whole text is compared below; lines left from an earlier
    // case would fail it.
    open_progress();
    Test_block b;
    const Brep_fixture_ids ids = add_cube_brep(b);
    // Must run before the check, as this call is what breaks the cube.
    const std::vector<std::string> expected = m.apply(b, ids);
    EXPECT_EQ(check_brep_validity(b.block(), ids.solid), m.result);
    EXPECT_EQ(tmsg_lines(progress_text()), expected);
  }
}

struct Sound {
  const char* name;
  std::function<Brep_fixture_ids(Test_block&)> build;
};

TEST_F(LinkCheckTest, SoundSolidsPassSilently) {
  const std::vector<Sound> sound = {
      {"cube", [](Test_block& b) { return add_cube_brep(b); }},
      {"square sheet", [](Test_block& b) { return add_square_sheet(b); }},
      {"capped cylinder", [](Test_block& b) { return add_capped_cylinder_brep(b); }},
      {"seamed sphere", [](Test_block& b) { return add_seamed_sphere_brep(b); }},
      {"capped cone", [](Test_block& b) { return add_capped_cone_brep(b); }},
      {"torus", [](Test_block& b) { return add_torus_brep(b); }},
      {"collapsed psurface sheet", [](Test_block& b) { return add_collapsed_psurface_sheet(b); }},
  };
  // Opened once, so the text gathers the output of all the solids and the single test after the
  // loop covers them together.
  open_progress();
  for (const Sound& s : sound) {
    SCOPED_TRACE(s.name);
    Test_block b;
    const Brep_fixture_ids ids = s.build(b);
    EXPECT_EQ(check_brep_validity(b.block(), ids.solid), 0);
  }
  EXPECT_TRUE(tmsg_lines(progress_text()).empty()) << progress_text();
}

TEST_F(LinkCheckTest, SolidWithoutShellsAndNonSolids) {
  open_progress();
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  // An existing entity that is not a solid and an id beyond the block are refused with the same
  // line and result.
  EXPECT_EQ(check_brep_validity(b.block(), ids.faces[0]), -1);
  EXPECT_EQ(check_brep_validity(b.block(), b.block()->n_alloc + 2), -1);
  // A solid without shells has nothing to check and gives 0. The exact comparison below also shows
  // that it writes no line.
  solid_of(b, ids.solid)->nshells = 0;
  EXPECT_EQ(check_brep_validity(b.block(), ids.solid), 0);
  const std::vector<std::string> expected = {
      line("#TMSG0 Error - entity %d is not a brep solid or open solid", ids.faces[0]),
      line("#TMSG0 Error - entity %d is not a brep solid or open solid", b.block()->n_alloc + 2)};
  EXPECT_EQ(tmsg_lines(progress_text()), expected);
}

TEST_F(LinkCheckTest, SeamUsedTwiceInTheSameSense) {
  open_progress();
  Test_block b;
  const Brep_fixture_ids ids = add_capped_cylinder_brep(b);
  const int seam = ids.edges[0];
  // The baseline: on the sound cylinder the two uses of the seam run in opposite senses and cancel
  // to 0.
  EXPECT_EQ(check_edge_usage(b.block(), seam), 0);
  FACE* side = face_of(b, ids.faces[0]);
  // Covers the uses of all the face's domains and gives each use of the seam direction 1, so that
  // both run the same way.
  for (int i = 0; i < sum_counts(side->nedges, side->ndom); ++i)
    if (side->edgeptr[i] == seam) side->direction[i] = 1;
  // The sum is now 2 * dirn, for example 2 when dirn is 1. The sign follows the face.
  EXPECT_EQ(check_edge_usage(b.block(), seam), 2 * side->dirn);
  EXPECT_EQ(check_brep_validity(b.block(), ids.solid), -1);
  const std::string text = progress_text();
  // Searches for the tail of the line only, which leaves open how often it is written and what the
  // summary says.
  EXPECT_NE(text.find(line("edge id %d - usage incorrect %d", seam, 2 * side->dirn)),
            std::string::npos)
      << text;
}

TEST_F(LinkCheckTest, OpenSolidEdgeOfNoFaceEndsItsLine) {
  open_progress();
  Test_block b;
  const Brep_fixture_ids ids = add_square_sheet(b);
  EDGE* e = edge_of(b, ids.edges[1]);
  // The count and the face id are cleared together, so the edge agrees with itself in naming no
  // face.
  e->nface = 0;
  e->faceid[0] = -1;
  EXPECT_EQ(check_brep_validity(b.block(), ids.solid), -1);
  const std::vector<std::string> lines = tmsg_lines(progress_text());
  // Stops the test here if lines are missing, because the next checks index the first two. The
  // summary after them is not compared.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], line("#TMSG2 Error - solid %d face id %d edge id %d does not link to face",
                           ids.solid, ids.faces[0], ids.edges[1]));
  EXPECT_EQ(lines[1], line("#TMSG3 Error - solid %d face id %d edge id %d - nfaces incorrect 0",
                           ids.solid, ids.faces[0], ids.edges[1]));
}

struct Next_case {
  const char* name;
  // The edge ids of one domain. Zero marks a use without an edge and a negative value a vertex
  // loop; both are stepped over. The ids need not exist, as the function gets the face and no
  // block.
  std::vector<int> edgeptr;
  int cur;
  int next;  // -1 none
};

TEST(NextEdgeUse, StepsOverOneUseWithoutEdge) {
  // At most one use may be skipped. In {5, 0, 0, 8} the second zero ends the search. In {0, 6, 7}
  // the step from 2 wraps to 0, skips it and gives 1. In {0, 6} the same skip leads back to the
  // starting use, so there is none.
  const std::vector<Next_case> cases = {
      {"plain step", {5, 6, 7}, 0, 1},
      {"wrap to the first", {5, 6, 7}, 2, 0},
      {"over a use without edge", {5, 0, 7, 8}, 0, 2},
      {"over a vertex loop", {5, -9, 7, 8}, 0, 2},
      {"two without edge", {5, 0, 0, 8}, 0, -1},
      {"wrap over the first", {0, 6, 7}, 2, 1},
      {"wrap in a domain of two", {0, 6}, 1, -1},
      {"before the last, wrap", {5, 6, 0}, 1, 0},
  };
  for (const Next_case& c : cases) {
    SCOPED_TRACE(c.name);
    FACE* f = create_face(CREATE_FACE_FULL, 0, 0, 1, static_cast<int>(c.edgeptr.size()));
    f->nedges[0] = static_cast<int>(c.edgeptr.size());
    for (size_t i = 0; i < c.edgeptr.size(); ++i) f->edgeptr[i] = c.edgeptr[i];
    // No case expects this value, so a call that reports success without setting the index fails
    // the comparison.
    int next = -7;
    // The last index is inclusive, hence the size less one.
    const int rc = next_edge_use(f, c.cur, 0, 0, static_cast<int>(c.edgeptr.size()) - 1, &next);
    EXPECT_EQ(rc, c.next < 0 ? -1 : 0);
    // Without a next use only the return value is checked; what the index then holds is left open.
    if (c.next >= 0) {
      EXPECT_EQ(next, c.next);
    }
    // The face belongs to the test and not to a block. The checks above do not leave the loop when
    // they fail, so it is freed for each case.
    free_face(&f);
  }
}

}  // namespace
