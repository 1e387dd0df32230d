// VERTEX, EDGE and BREPSOL records: create modes, copies, frees and dumps.
#include "gco/records/topology.h"

#include <functional>
#include <string>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "runtime/core/gco_error.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/scoped_env.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {
class BrepRecordTest : public Gcv_test {};

// The coordinates have exact binary forms, so the tests can compare doubles with plain equality.
// The integer lists serve more than one purpose: EDGES is also passed as shell counts or face ids
// where only a non-null array is needed.
const double ORG[3] = {1.5, -2.0, 3.25};
const int EDGES[3] = {7, 9, 11};
const int FACES[2] = {12, 13};
const int VERTS[2] = {3, 4};
}  // namespace

// Full mode takes the caller's values and gives a record with its own edge list, which the caller
// then has to release with free_vertex.
TEST_F(BrepRecordTest, VertexFullModeCopiesEveryValue) {
  VERTEX* v = create_vertex(CREATE_VERTEX_FULL, ORG, 40, 3, EDGES);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->record_type, GCO_VERTEX);
  EXPECT_EQ(v->org[0], 1.5);
  EXPECT_EQ(v->org[1], -2.0);
  EXPECT_EQ(v->org[2], 3.25);
  EXPECT_EQ(v->solid, 40);
  ASSERT_EQ(v->ncurves, 3);
  // A different address shows that the list was copied. Sharing the pointer would let free_vertex
  // release the constant array.
  EXPECT_NE(v->edgelist, EDGES);
  EXPECT_EQ(v->edgelist[2], 11);
  free_vertex(&v);
  EXPECT_EQ(v, nullptr);
}

// Outside full mode the arguments are ignored and an initialised record comes back, even for an
// unknown mode. Callers therefore can't use a null check to detect a bad mode here; only the
// printed report tells the cases apart.
TEST_F(BrepRecordTest, EmptyAndBadModesGiveTheInitialisedRecord) {
  struct Case {
    int mode;
    bool reported;
  };
  // Modes 0 and -1 are the quiet ones. The other three report code 2 in all three create functions
  // and still return a record.
  const Case cases[] = {{0, false}, {-1, false}, {-2, true}, {2301, true}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // A new capture in each pass keeps the reports of one mode from mixing with those of the next.
    Stdout_capture out;
    VERTEX* v = create_vertex(c.mode, ORG, 4, 3, EDGES);
    EDGE* e = create_edge(c.mode, 7, 1, FACES, VERTS);
    BREPSOL* b = create_bsolid(c.mode, 1, 1, EDGES, EDGES);
    // The reports are joined in the order of the calls above: vertex, edge, then solid. Reordering
    // those calls means reordering this text too.
    const std::string expected =
        c.reported ? gco_error_report(2, "create_vertex") + gco_error_report(2, "create_edge") +
                         gco_error_report(2, "create_bsolid")
                   : "";
    EXPECT_EQ(out.text(), expected);
    ASSERT_TRUE(v && e && b);
    EXPECT_EQ(v->record_type, GCO_VERTEX);
    EXPECT_EQ(v->ncurves, 0);
    EXPECT_EQ(v->edgelist, nullptr);
    // ORG was passed with 1.5 in this place, so 0.0 shows that the argument was not used.
    EXPECT_EQ(v->org[0], 0.0);
    EXPECT_EQ(e->record_type, GCO_EDGE);
    EXPECT_EQ(e->curvid, 0);
    EXPECT_EQ(e->nface, 0);
    EXPECT_EQ(b->record_type, GCO_BREPSOL);
    EXPECT_EQ(b->nshells, 0);
    EXPECT_EQ(b->nfaces, nullptr);
    EXPECT_EQ(b->faceid, nullptr);
    free_vertex(&v);
    gco_free_and_null(e);  // an edge owns no array
    free_brep(&b);
  }
}

// Full mode is strict where the other modes are lenient: it reports and returns null. Code 7
// stands for a missing array and code 2 for a count out of range.
TEST_F(BrepRecordTest, FullModesRejectMissingOrImpossibleArguments) {
  // The sum of these counts is 2 + -1 = 1, which looks valid, so the check has to look at the
  // single entries and not just at the total.
  const int bad_shells[2] = {2, -1};
  struct Case {
    const char* what;
    // Returning void* lets one table hold calls that create three different record types, since
    // each record pointer converts to it implicitly.
    std::function<void*()> make;
    int code;
    const char* name;
  };
  // An edge takes at most two faces, so a count of 3 is refused; FACES has only two entries to
  // read. The vertex without org asks for zero edges, which leaves the missing point as the only
  // thing wrong in that row.
  const Case cases[] = {
      {"vertex without org", [] { return create_vertex(CREATE_VERTEX_FULL, nullptr, 1, 0); }, 7,
       "create_vertex"},
      {"vertex without edges",
       [] { return create_vertex(CREATE_VERTEX_FULL, ORG, 1, 2, nullptr); }, 7, "create_vertex"},
      {"vertex with negative count",
       [] { return create_vertex(CREATE_VERTEX_FULL, ORG, 1, -1, EDGES); }, 2, "create_vertex"},
      {"edge with three faces",
       [] { return create_edge(CREATE_EDGE_FULL, 7, 3, FACES, VERTS); }, 2, "create_edge"},
      {"edge with negative faces",
       [] { return create_edge(CREATE_EDGE_FULL, 7, -1, FACES, VERTS); }, 2, "create_edge"},
      {"edge without face ids",
       [] { return create_edge(CREATE_EDGE_FULL, 7, 1, nullptr, VERTS); }, 7, "create_edge"},
      {"edge without vertices",
       [] { return create_edge(CREATE_EDGE_FULL, 7, 1, FACES, nullptr); }, 7, "create_edge"},
      {"solid with a negative shell",
       [&] { return create_bsolid(CREATE_BSOLID_FULL, 0, 2, bad_shells, FACES); }, 2,
       "create_bsolid"},
      {"solid without counts",
       [] { return create_bsolid(CREATE_BSOLID_FULL, 0, 1, nullptr, FACES); }, 7,
       "create_bsolid"},
      {"solid without face ids",
       [] { return create_bsolid(CREATE_BSOLID_FULL, 0, 1, EDGES, nullptr); }, 7,
       "create_bsolid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stdout_capture out;
    // The result is not kept, because a refused call hands nothing over that would need freeing.
    EXPECT_EQ(c.make(), nullptr);
    EXPECT_EQ(out.text(), gco_error_report(c.code, c.name));
  }
}

// An edge has two fixed face slots. This follows them with one face and with none, and checks that
// the reserved fields start at zero and stay zero in a copy.
TEST_F(BrepRecordTest, EdgeFillsUnusedFaceSlotsAndClearsReserved) {
  const int one_face[1] = {12};
  EDGE* e = create_edge(CREATE_EDGE_FULL, 7, 1, one_face, VERTS);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->curvid, 7);
  EXPECT_EQ(e->nface, 1);
  EXPECT_EQ(e->faceid[0], 12);
  // With nface 1 the second slot is not left at zero but set to -1, so an unused slot differs from
  // face id 0.
  EXPECT_EQ(e->faceid[1], -1);
  EXPECT_EQ(e->vertid[0], 3);
  EXPECT_EQ(e->vertid[1], 4);
  for (int r : e->reserved) EXPECT_EQ(r, 0);

  // A value is planted in the source so that the copy can be told from a byte-for-byte duplicate:
  // 99 here must come out as 0 there, while the face slots are carried over.
  e->reserved[2] = 99;
  EDGE* copy = copy_edge(&e);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->faceid[0], 12);
  EXPECT_EQ(copy->faceid[1], -1);
  EXPECT_EQ(copy->reserved[2], 0);
  gco_free_and_null(copy);

  // A null face list is accepted when the count is 0. The same null with a count of 1 is refused
  // with code 7.
  EDGE* bare = create_edge(CREATE_EDGE_FULL, 7, 0, nullptr, VERTS);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->faceid[0], -1);
  EXPECT_EQ(bare->faceid[1], -1);
  gco_free_and_null(bare);
  gco_free_and_null(e);
}

// The copy functions take the address of a record pointer and check both levels and the stored
// record type before they copy.
TEST_F(BrepRecordTest, CopiesCheckTheRecordType) {
  VERTEX* v = create_vertex(CREATE_VERTEX_FULL, ORG, 40, 3, EDGES);
  VERTEX* copy = copy_vertex(&v);
  ASSERT_NE(copy, nullptr);
  // Each vertex needs its own edge list, because the copy is freed below while the original is
  // still in use.
  EXPECT_NE(copy->edgelist, v->edgelist);
  EXPECT_EQ(copy->edgelist[1], 9);
  EXPECT_EQ(copy->solid, 40);
  free_vertex(&copy);

  // The capture starts after the successful copy, so the text compared below holds only the
  // reports of the three refused calls.
  Stdout_capture out;
  VERTEX* none = nullptr;
  EXPECT_EQ(copy_vertex(&none), nullptr);
  EXPECT_EQ(copy_vertex(nullptr), nullptr);
  // Only the pointer's type changes; the record still carries GCO_VERTEX. copy_edge has to notice
  // this from record_type, since the compiler can no longer help.
  auto* as_edge = reinterpret_cast<EDGE*>(v);  // a record of another type
  EXPECT_EQ(copy_edge(&as_edge), nullptr);
  // A null record, a null address and a wrong type all give code 1, under the name of the copy
  // function that was called.
  EXPECT_EQ(out.text(), gco_error_report(1, "copy_vertex") + gco_error_report(1, "copy_vertex") +
                            gco_error_report(1, "copy_edge"));
  // A refused copy leaves its source alone, so the vertex is still there to be freed once.
  free_vertex(&v);
}

// Creation is tried with allocations failing at different points. Each failure has to give the
// out-of-memory report, code 6, and the free function is handed over to release a record that does
// get built.
TEST_F(BrepRecordTest, FailedAllocationsReportAndLeaveNothing) {
  const int shells[2] = {1, 1};
  // The expected 2 fits one allocation for the vertex and one for its edge list. An added array in
  // the record would change this number.
  EXPECT_EQ(expect_record_failures_reported(
                "create_vertex", [] { return create_vertex(CREATE_VERTEX_FULL, ORG, 1, 3, EDGES); },
                free_vertex, report_is(gco_error_report(6, "create_vertex"))),
            2);
  // A solid has two arrays, nfaces and faceid, so with the record itself the number is 3.
  EXPECT_EQ(expect_record_failures_reported(
                "create_bsolid",
                [&] { return create_bsolid(CREATE_BSOLID_FULL, 0, 2, shells, FACES); }, free_brep,
                report_is(gco_error_report(6, "create_bsolid"))),
            3);
}

// Face ids lie in one flat array, shell after shell. With counts 2 and 1, ids 5 and 6 belong to
// the first shell and 9 to the second.
TEST_F(BrepRecordTest, BrepFullModeCopiesEveryShell) {
  const int shells[2] = {2, 1};
  const int faces[3] = {5, 6, 9};
  BREPSOL* b = create_bsolid(CREATE_BSOLID_FULL, 1, 2, shells, faces);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->record_type, GCO_BREPSOL);
  EXPECT_EQ(b->complet, 1);
  ASSERT_EQ(b->nshells, 2);
  EXPECT_EQ(b->nfaces[1], 1);
  // Index 2 is the first face of the second shell, since the first shell takes places 0 and 1. A
  // copy sized by nshells instead of by the sum of the counts would not reach it.
  EXPECT_EQ(b->faceid[2], 9);
  EXPECT_EQ(sum_counts(b->nfaces, b->nshells), 3);
  free_brep(&b);
  EXPECT_EQ(b, nullptr);
  free_brep(&b);  // a null record is left alone
}

// The dumps are compared character by character, so tabs, spaces, padding and decimals are all
// part of what is tested.
TEST_F(BrepRecordTest, DumpsWriteTheirExactLines) {
  // The progress output has to be open before the first print call, since progress_text reads back
  // what the dumps wrote to it.
  open_progress();
  // Only two of the three entries in EDGES are asked for, so id 11 must not appear in the dump.
  VERTEX* v = create_vertex(CREATE_VERTEX_FULL, ORG, 40, 2, EDGES);
  EDGE* e = create_edge(CREATE_EDGE_FULL, 7, 2, FACES, VERTS);
  const int shells[1] = {2};
  BREPSOL* b = create_bsolid(CREATE_BSOLID_FULL, 0, 1, shells, FACES);
  print_vertex(v);
  print_edge(e);
  print_brep(b);
  // Null records add nothing to the output: the expected text ends with the closing rule of the
  // solid.
  print_vertex(nullptr);
  print_edge(nullptr);
  print_brep(nullptr);
  EXPECT_EQ(progress_text(),
            "----------- GCO VERTEX OBJECT STRUCTURE -----------\n"
            "<int>\tvertex->org[0]\t\t= 1.500000000\n"
            "<int>\tvertex->org[1]\t\t= -2.000000000\n"
            "<int>\tvertex->org[2]\t\t= 3.250000000\n"
            "<int>\tvertex->solid\t\t= 40\n"
            "<int>\tvertex->ncurves\t\t= 2\n"
            "<int>\tvertex->edgelist[0]\t= 7\n"
            "<int>\tvertex->edgelist[1]\t= 9\n"
            "---------------------------------------------------\n"
            "----------- GCO EDGE OBJECT STRUCTURE -----------\n"
            "<int>\tedge->curvid\t= 7\n"
            "<int>\tedge->nface\t= 2\n"
            "<int>\tedge->faceid[0]\t= 12\n"
            "<int>\tedge->faceid[1]\t= 13\n"
            "<int>\tedge->vertid[0]\t= 3\n"
            "<int>\tedge->vertid[1]\t= 4\n"
            "-------------------------------------------------\n"
            "----------- GCO BREP OBJECT STRUCTURE -----------\n"
            "<int>   brep->complet  = 0\n"
            "<int>   brep->nshells  = 1\n"
            "<int>   brep->nfaces[0]  = 2\n"
            "<int>   brep->faceid[  0]  = 12\n"
            "<int>   brep->faceid[  1]  = 13\n"
            "-------------------------------------------------\n");
  free_vertex(&v);
  gco_free_and_null(e);
  free_brep(&b);
}

// ------------------------------------------------------------------ FACE

namespace {
// A straight (u, v) edge curve of degree 1 from (u0, v0) to (u1, v1).
PCURVE* uv_line(double u0, double v0, double u1, double v1, short trim = 0) {
  // The poles are written as x, y, z and weight, with both weights 1. The three zeros are the
  // origin, and the last pair is the trim range, which the face dump shows only for a curve with a
  // nonzero trim.
  return curve_fixtures::nurbs_pcurve(1, {{u0, v0, 0, 1}, {u1, v1, 0, 1}}, {0, 1}, {0, 0, 0}, trim,
                                      {0.25, 0.75});
}
}  // namespace

// Creating a face makes room for its edge uses but does not fill them. The arguments after the
// mode are the solid, the surface, the number of domains, the total of edge uses over all domains,
// and the direction.
TEST_F(BrepRecordTest, FaceFullModeAllocatesEdgeUses) {
  FACE* f = create_face(CREATE_FACE_FULL, 30, 12, 2, 5, -1);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->record_type, GCO_FACE);
  EXPECT_EQ(f->solid, 30);
  EXPECT_EQ(f->surfid, 12);
  EXPECT_EQ(f->ndom, 2);
  EXPECT_EQ(f->dirn, -1);
  ASSERT_NE(f->nedges, nullptr);
  // Edge uses start with pointer 0, direction 1 and no curve. A caller who sets only some of them,
  // as the tests below do, relies on these values.
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(f->edgeptr[k], 0);
    EXPECT_EQ(f->direction[k], 1);
    EXPECT_EQ(f->edgecurve[k], nullptr);
  }
  free_face(&f);
  EXPECT_EQ(f, nullptr);

  // Zero domains and zero uses are valid in full mode, and entry 0 can still be read and holds the
  // usual starting values.
  FACE* bare = create_face(CREATE_FACE_FULL, 30, 12, 0, 0, 1);
  ASSERT_NE(bare, nullptr);
  ASSERT_NE(bare->nedges, nullptr);  // one entry of each array all the same
  ASSERT_NE(bare->edgeptr, nullptr);
  EXPECT_EQ(bare->direction[0], 1);
  EXPECT_EQ(bare->edgecurve[0], nullptr);
  free_face(&bare);
}

// Faces follow the same pattern as the other records: quiet modes, unknown modes that report but
// still return a record, and full mode that refuses bad input with null.
TEST_F(BrepRecordTest, FaceModesAndFailures) {
  struct Case {
    int mode;
    int ndom;
    int code;  // 0: no report
    bool is_null;
  };
  // Only the last row gives null: a negative domain count is refused. The rows for 2101 and -3
  // report the same code 2 yet still yield a record, so the code alone does not say whether there
  // is one.
  const Case cases[] = {{0, 1, 0, false},   {-1, 1, 0, false},  {2101, 1, 2, false},
                        {-3, 1, 2, false},  {2100, -1, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Stdout_capture out;
    // Domain count 1 and direction -1 are passed so that the checks below can show they were
    // ignored: the record has 0 and 1 instead.
    FACE* f = create_face(c.mode, 1, 2, c.ndom, 3, -1);
    EXPECT_EQ(out.text(), c.code ? gco_error_report(c.code, "create_face") : "");
    EXPECT_EQ(f == nullptr, c.is_null);
    if (f) {
      EXPECT_EQ(f->ndom, 0);
      EXPECT_EQ(f->dirn, 1);
      EXPECT_EQ(f->nedges, nullptr);
    }
    // In the last case f is null here, so free_face must accept a null record.
    free_face(&f);
  }
  expect_record_failures_reported(
      "create_face", [] { return create_face(CREATE_FACE_FULL, 1, 2, 1, 4, 1); }, free_face,
      report_is(gco_error_report(6, "create_face")));
}

// A copied face must stay usable after its source is gone, including the curves its edge uses
// point to.
TEST_F(BrepRecordTest, FaceCopyOwnsItsEdgeCurves) {
  FACE* f = create_face(CREATE_FACE_FULL, 30, 12, 2, 3, -1);
  // The counts per domain add up to 2 + 1 = 3, the number of uses asked for above. They have to be
  // filled in by hand, and they tell which uses belong to which domain.
  f->nedges[0] = 2;
  f->nedges[1] = 1;
  const int edges[3] = {4, 0, 6};
  const int dirs[3] = {1, -1, -1};
  for (int k = 0; k < 3; ++k) {
    f->edgeptr[k] = edges[k];
    f->direction[k] = dirs[k];
  }
  // Use 1 is left without a curve on purpose: the copy has to carry the null over and still go on
  // to the curve after it.
  f->edgecurve[0] = uv_line(0, 0, 1, 0);
  f->edgecurve[2] = uv_line(1, 1, 0, 1);
  FACE* copy = copy_face(&f);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->edgecurve[0], f->edgecurve[0]);
  // The source is freed before the copy is read, so an array or curve that both shared would show
  // up as released memory.
  free_face(&f);
  EXPECT_EQ(copy->ndom, 2);
  EXPECT_EQ(copy->dirn, -1);
  EXPECT_EQ(copy->nedges[1], 1);
  EXPECT_EQ(copy->edgeptr[2], 6);
  EXPECT_EQ(copy->direction[1], -1);
  EXPECT_EQ(copy->edgecurve[1], nullptr);
  ASSERT_NE(copy->edgecurve[2], nullptr);
  // The line runs from (1, 1) to (0, 1), so its second pole has u 0 and v 1.
  EXPECT_EQ(copy->edgecurve[2]->poles[1][0], 0.0);
  EXPECT_EQ(copy->edgecurve[2]->poles[1][1], 1.0);
  free_face(&copy);

  Stdout_capture out;
  FACE* none = nullptr;
  EXPECT_EQ(copy_face(&none), nullptr);
  EXPECT_EQ(out.text(), gco_error_report(1, "copy_face"));
}

// A curve that cannot be copied makes the whole face copy fail; a face with a missing curve is not
// returned.
TEST_F(BrepRecordTest, FaceCopyFailsWhenACurveCannotBeCopied) {
  FACE* f = create_face(CREATE_FACE_FULL, 30, 12, 1, 2, 1);
  f->nedges[0] = 2;
  // Use 0 has no curve and so needs no allocation, which makes this curve the first one to ask for
  // memory after the face itself.
  f->edgecurve[1] = uv_line(0, 0, 1, 0);
  Stdout_capture out;
  gco_alloc_fail_after(5);  // the face's five allocations, then the curve's first
  EXPECT_EQ(copy_face(&f), nullptr);
  // Failures are switched off before the remaining calls, so that the cleanup and later tests run
  // with normal allocation.
  gco_alloc_faults_off();
  // The reports come from the inside out: creating the curve fails with code 6, then copying it
  // with code 1. copy_face adds no report of its own.
  EXPECT_EQ(out.text(), gco_error_report(6, "create_pcurve") + gco_error_report(1, "copy_pcurve"));
  free_face(&f);
}

// The dump walks the domains and, inside each, its share of the flat arrays of edge uses. Edge
// numbers restart in each domain, so use 2 of this face appears as edge 0 of domain 1 with edgeptr
// 6.
TEST_F(BrepRecordTest, FaceDumpShowsDomainsUsesAndCurves) {
  open_progress();
  FACE* f = create_face(CREATE_FACE_FULL, 30, 12, 2, 3, -1);
  f->nedges[0] = 2;
  f->nedges[1] = 1;
  f->edgeptr[0] = 4;
  f->direction[1] = -1;
  f->edgeptr[2] = 6;
  // The nonzero trim argument brings out the line with 0.25 and 0.75. The second curve has trim 0
  // and shows no such line.
  f->edgecurve[0] = uv_line(0.5, 0, 1, 0, 1);
  // The final 1 makes the dump add a column with the weights, here 1 and 0.5. The origin is
  // printed on its own line and is not added to the poles: pole (1, 1) stays 1 and 1 beside the
  // origin (0.5, 0.25).
  f->edgecurve[2] = curve_fixtures::nurbs_pcurve(1, {{1, 1, 0, 1}, {0, 1, 0, 0.5}}, {0, 2},
                                                 {0.5, 0.25, 0}, 0, {0, 0}, 1);
  print_face(f);
  print_face(nullptr);
  EXPECT_EQ(progress_text(),
            "----------- GCO FACE OBJECT STRUCTURE -----------\n"
            "face->solid  30\n"
            "face->surfid 12\n"
            "face->dirn   -1\n"
            "face->ndom   2\n"
            "domain 0\n"
            "   face->nedges[0] 2\n"
            "   edge   0\n"
            "     edgeptr 4, direction 1\n"
            "     edgecurve degree 1\n"
            "     edgecurve npts 2\n"
            "      origin 0.000000 0.000000 0.000000\n"
            "      0   0.500000 0.000000\n"
            "      1   1.000000 0.000000\n"
            "      knot 0  0.000000 \n"
            "      knot 1  1.000000 \n"
            "      trim params 0.250000 0.750000\n"
            "   edge   1\n"
            "     edgeptr 0, direction -1\n"
            "   null geometry edge\n"
            "domain 1\n"
            "   face->nedges[1] 1\n"
            "   edge   0\n"
            "     edgeptr 6, direction 1\n"
            "     edgecurve degree 1\n"
            "     edgecurve npts 2\n"
            "      origin 0.500000 0.250000 0.000000\n"
            "      0   1.000000 1.000000 1.000000\n"
            "      1   0.000000 1.000000 0.500000\n"
            "      knot 0  0.000000 \n"
            "      knot 1  2.000000 \n"
            "---------------------- END ---------------------------\n");
  free_face(&f);
}

// ------------------------------------------------------ face split list

TEST_F(BrepRecordTest, FaceSplitListCollectsTagsInCallOrder) {
  open_progress();
  Test_block block;
  // The design record takes index 0, which puts the face at index 1, the number seen in the
  // progress line.
  block.add(GCO_DESIGN);
  const int face = block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 1, 2, 0, 0, 1));
  // A face without this attribute would be turned down with result 1, as the next test shows.
  block.add_ints(face, 241103, "FACET_POINT", {7});
  Scoped_env env;
  // With the variable unset the first tag is stored without a message. Setting it before the
  // second call gives a message for 502 alone, so the setting has to be looked up again after the
  // first call.
  env.unset("VXL_DEBUG");
  EXPECT_EQ(add_face_split_list(block.block(), face, 501), 0);
  env.set("VXL_DEBUG", "1");
  EXPECT_EQ(add_face_split_list(block.block(), face, 502), 0);
  const ATTRIBUTES* attributes = block[face].attributes;
  // Two items, not three: the facet point attribute at index 0 and one split list at index 1 that
  // holds both tags.
  ASSERT_EQ(attributes->count, 2);
  const ATTRIBUTE_ITEM& item = attributes->items[1];
  EXPECT_EQ(item.class_, 'k');
  EXPECT_EQ(item.code, 121203);
  EXPECT_STREQ(item.name, "FACE_SPLIT_LIST");
  EXPECT_EQ(item.value_type, 'i');
  ASSERT_EQ(item.nvalues, 2);
  EXPECT_EQ(item.values[0].i, 501);
  EXPECT_EQ(item.values[1].i, 502);
  EXPECT_EQ(progress_text(), "<ATTR> - Face tag (502) added as attr to gco face 1 (he_id 1, tg_id -1)\n");
}

// Result 1 means that the face does not qualify, and -1 means that storing failed. Neither may
// damage attributes that are already there.
TEST_F(BrepRecordTest, FaceSplitListFailures) {
  open_progress();
  Test_block block;
  const int bare = block.add(GCO_FACE, create_face(0));
  EXPECT_EQ(add_face_split_list(block.block(), bare, 5), 1);
  // Turning the face down must not leave an empty attribute list behind.
  EXPECT_EQ(block[bare].attributes, nullptr);

  const int face = block.add(GCO_FACE, create_face(0));
  block.add_ints(face, 241103, "FACET_POINT", {7});
  // With 0, the very next allocation fails, so the attempt stops before a split list exists.
  gco_alloc_fail_after(0);
  EXPECT_EQ(add_face_split_list(block.block(), face, 5), -1);
  gco_alloc_faults_off();
  EXPECT_EQ(block[face].attributes->count, 1);  // left as it was
  // This call succeeds so that the next failure hits the growth of an existing list and not its
  // creation.
  ASSERT_EQ(add_face_split_list(block.block(), face, 5), 0);
  gco_alloc_fail_after(0);
  EXPECT_EQ(add_face_split_list(block.block(), face, 6), -1);
  gco_alloc_faults_off();
  // The list still counts only tag 5. A failed growth must leave the old values and their count as
  // they were.
  EXPECT_EQ(block[face].attributes->items[1].nvalues, 1);

  const int empty = block.add(GCO_FACE, create_face(0));
  // A split list with no values is treated as an error, not as a list to start filling, and has
  // its own message.
  block.add_ints(empty, 121203, "FACE_SPLIT_LIST", {});
  EXPECT_EQ(add_face_split_list(block.block(), empty, 5), -1);
  EXPECT_EQ(progress_text(),
            "<ATTR> - Face tag not stored - no facet points\n"
            "Error: in malloc/realloc for face_tag_list attr\n"
            "Error: in malloc/realloc for face_tag_list attr\n"
            "<ATTR> - Error - malloc problem - Zero items in FACE_SPLIT_LIST attr\n");
}
