// FCETSOL and FCETSOL2 records: create modes, deep copies, frees and dumps.
#include "gco/records/topology.h"

#include <string>

#include "gco/model/gco_alloc.h"
#include "tests/support/block_builder.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {
// Copies are checked after their source has been freed, so a pointer still shared between the two
// would not go unnoticed.
class FacetSolidTest : public Gcv_test {};

// A new loop list of n ints.
int* loop_list(std::initializer_list<int> values) {
  // Taken from gco_malloc because the list is handed to a record, whose free function then
  // releases it.
  int* list = static_cast<int*>(gco_malloc(values.size() * sizeof(int)));
  int i = 0;
  for (int v : values) list[i++] = v;
  return list;
}
}  // namespace

TEST_F(FacetSolidTest, FullModeGivesNewFacets) {
  // The point and facet counts differ so that swapping them would show.
  FCETSOL* f = create_fsol(CREATE_FSOL_FULL, 4, 3);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->record_type, GCO_FCETSOL);
  EXPECT_EQ(f->npts, 4);
  EXPECT_EQ(f->nfac, 3);
  ASSERT_NE(f->points, nullptr);
  ASSERT_NE(f->facets, nullptr);
  // Creation makes the facets but no loops: each loop pointer starts null and the caller attaches
  // a list later.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f->facets[i].ndom, 0);
    EXPECT_EQ(f->facets[i].loops, nullptr);
    EXPECT_EQ(f->facets[i].colour, 0x1000000);
  }
  free_fsol(&f);
  EXPECT_EQ(f, nullptr);

  FCETSOL2* f2 = create_fsol2(CREATE_FSOL2_FULL, 4, 2);
  ASSERT_NE(f2, nullptr);
  EXPECT_EQ(f2->record_type, GCO_FCETSOL2);
  ASSERT_NE(f2->normals, nullptr);
  for (int i = 0; i < 2; ++i) {
    const Facet2& facet = f2->facets[i];
    EXPECT_EQ(facet.type, -1);
    EXPECT_EQ(facet.ndom, 0);
    EXPECT_EQ(facet.face, -1);
    EXPECT_EQ(facet.spare, -1);
    EXPECT_EQ(facet.colour, 0x1000000);
  }
  // Full mode allocates no face groups. A caller that wants them sets nfaces and builds ffac
  // itself, as the group copy test does.
  EXPECT_EQ(f2->nfaces, 0);
  EXPECT_EQ(f2->ffac, nullptr);
  free_fsol2(&f2);
}

TEST_F(FacetSolidTest, ModesAreComparedAsSixteenBits) {
  struct Case {
    int mode;
    bool reported;
    bool full;
  };
  // 65535 has the same 16 bits as -1 and is just as silent, while 100 and 2852 are unknown and
  // reported. The last mode keeps the low 16 bits of the full one, so it creates a full record.
  const Case cases[] = {{0, false, false},          {-1, false, false},
                        {100, true, false},         {2852, true, false},
                        {65535, false, false},      {CREATE_FSOL_FULL + 65536, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Stdout_capture out;
    FCETSOL* f = create_fsol(c.mode, 3, 2);
    // The two records have different full modes, so the wrapped value is rebuilt for the second;
    // all other modes are shared.
    const int mode2 = c.full ? CREATE_FSOL2_FULL + 65536 : c.mode;
    FCETSOL2* f2 = create_fsol2(mode2, 3, 2);
    EXPECT_EQ(out.text(), c.reported ? gco_error_report(2, "create_fsol") +
                                           gco_error_report(2, "create_fsol2")
                                     : "");
    // Even an unknown mode returns an empty record and not null, so both always need freeing here.
    ASSERT_TRUE(f && f2);
    EXPECT_EQ(f->record_type, GCO_FCETSOL);
    EXPECT_EQ(f->nfac, c.full ? 2 : 0);
    EXPECT_EQ(f->facets == nullptr, !c.full);
    EXPECT_EQ(f2->npts, c.full ? 3 : 0);
    EXPECT_EQ(f2->points == nullptr, !c.full);
    free_fsol(&f);
    free_fsol2(&f2);
  }
}

TEST_F(FacetSolidTest, CopyKeepsLoopsWalkedOverTheirCount) {
  FCETSOL* f = create_fsol(CREATE_FSOL_FULL, 4, 3);
  for (int i = 0; i < 4; ++i) f->points[i][0] = i;
  f->facets[0].ndom = 2;
  // Two loops of three indices: 1 + 3 + 1 + 3 = 8 ints. The copy must walk both lengths to find
  // this size, since the list does not store it.
  f->facets[0].loops = loop_list({3, 0, 1, 2, 3, 2, 3, 0});
  f->facets[0].normal[2] = 1.0;
  f->facets[0].colour = 0xff00;
  f->facets[1].ndom = -1;  // a reader's negative count: one loop held
  f->facets[1].loops = loop_list({3, 1, 2, 3});
  FCETSOL* copy = copy_fsol(&f);
  ASSERT_NE(copy, nullptr);
  free_fsol(&f);
  EXPECT_EQ(copy->points[3][0], 3.0);
  ASSERT_NE(copy->facets[0].loops, nullptr);
  EXPECT_EQ(copy->facets[0].ndom, 2);
  // The last of the 8 ints, which would be missing if just the first loop had been copied.
  EXPECT_EQ(copy->facets[0].loops[7], 0);
  EXPECT_EQ(copy->facets[0].normal[2], 1.0);
  EXPECT_EQ(copy->facets[0].colour, 0xff00);
  ASSERT_NE(copy->facets[1].loops, nullptr);
  EXPECT_EQ(copy->facets[1].ndom, -1);
  // The count of -1 is kept as it is, yet one loop of 1 + 3 = 4 ints is copied with it.
  EXPECT_EQ(copy->facets[1].loops[3], 3);
  EXPECT_EQ(copy->facets[2].loops, nullptr);
  EXPECT_EQ(facet_loop_length(copy->facets[0].loops, 2), 8);
  free_fsol(&copy);
}

TEST_F(FacetSolidTest, Fsol2CopyHasItsOwnGroups) {
  FCETSOL2* f = create_fsol2(CREATE_FSOL2_FULL, 3, 2);
  f->normals[2][1] = 0.5;
  // The braces follow the field order: type 2, one loop, face 7, spare 9, the loop list, then the
  // colour.
  f->facets[0] = {2, 1, 7, 9, loop_list({3, 0, 1, 2}), 0x10203};
  f->facets[1].ndom = -1;  // no loops walked for a count below 1
  f->facets[1].loops = loop_list({3, 2, 1, 0});
  f->nfaces = 2;
  // The group array, each group and its id list are separate allocations that belong to the
  // record, so free_fsol2 releases them with it.
  f->ffac = static_cast<Face_facets**>(gco_calloc(2, sizeof(Face_facets*)));
  f->ffac[0] = static_cast<Face_facets*>(gco_calloc(1, sizeof(Face_facets)));
  *f->ffac[0] = {7, 2, loop_list({0, 1})};
  f->ffac[1] = static_cast<Face_facets*>(gco_calloc(1, sizeof(Face_facets)));
  f->ffac[1]->face = 8;

  FCETSOL2* copy = copy_fsol2(&f);
  ASSERT_NE(copy, nullptr);
  free_fsol2(&f);
  EXPECT_EQ(copy->normals[2][1], 0.5);
  const Facet2& facet = copy->facets[0];
  EXPECT_EQ(facet.type, 2);
  EXPECT_EQ(facet.face, 7);
  EXPECT_EQ(facet.spare, 9);
  EXPECT_EQ(facet.colour, 0x10203);
  ASSERT_NE(facet.loops, nullptr);
  EXPECT_EQ(facet.loops[3], 2);
  // This differs from copy_fsol, which treats a count of -1 as one loop and copies it.
  EXPECT_EQ(copy->facets[1].loops, nullptr);
  ASSERT_EQ(copy->nfaces, 2);
  EXPECT_EQ(copy->ffac[0]->face, 7);
  ASSERT_EQ(copy->ffac[0]->nfacets, 2);
  EXPECT_EQ(copy->ffac[0]->facet_ids[1], 1);
  EXPECT_EQ(copy->ffac[1]->face, 8);
  // The second group came zeroed, with no facets, so its copy has a null id list too.
  EXPECT_EQ(copy->ffac[1]->facet_ids, nullptr);
  free_fsol2(&copy);
}

TEST_F(FacetSolidTest, CopiesAndFreesOfMissingRecords) {
  FCETSOL* none = nullptr;
  FCETSOL2* none2 = nullptr;
  Stdout_capture out;
  EXPECT_EQ(copy_fsol(&none), nullptr);
  EXPECT_EQ(copy_fsol2(&none2), nullptr);
  free_fsol(&none);  // a null record: nothing to report
  free_fsol2(&none2);
  free_fsol(nullptr);
  free_fsol2(nullptr);
  // Each free function is called twice but reports once, so the order and number of reports are
  // both pinned.
  EXPECT_EQ(out.text(), gco_error_report(1, "copy_fsol") + gco_error_report(1, "copy_fsol2") +
                            gco_error_report(1, "free_fsol") + gco_error_report(1, "free_fsol2"));
}

TEST_F(FacetSolidTest, FailedLoopCopyDropsTheCopy) {
  FCETSOL* f = create_fsol(CREATE_FSOL_FULL, 3, 2);
  // Facet 0 is left without loops and needs no allocation, which makes this list the fourth one
  // the copy asks for.
  f->facets[1].ndom = 1;
  f->facets[1].loops = loop_list({3, 0, 1, 2});
  Stdout_capture out;
  gco_alloc_fail_after(3);  // record, points and facets succeed; the loop list fails
  // A copy with one loop list missing is not handed out: the caller gets null, and the report
  // carries code 1, not the 6 of a failed create.
  EXPECT_EQ(copy_fsol(&f), nullptr);
  gco_alloc_faults_off();
  EXPECT_EQ(out.text(), gco_error_report(1, "copy_fsol"));
  // The failed copy leaves the source alone, so it is still freed here.
  free_fsol(&f);
}

TEST_F(FacetSolidTest, Fsol2DumpNamesWhatIsAllocated) {
  open_progress();
  FCETSOL2* f = create_fsol2(CREATE_FSOL2_FULL, 3, 1);
  print_fsol2(f);
  // Mode 0 gives a record with zero counts and null arrays, so the two dumps cover both words the
  // dump uses for a pointer.
  FCETSOL2* empty = create_fsol2(0);
  print_fsol2(empty);
  // The dump tells whether each array exists but prints none of its contents. ffac is NULL in both
  // dumps because full mode creates no groups.
  EXPECT_EQ(progress_text(),
            "----------- GCO FSOL2 OBJECT STRUCTURE -----------\n"
            "<int>   fsol2->npts   = 3\n"
            "<int>   fsol2->nfac   = 1\n"
            "<Avector>   fsol2->points = Allocated\n"
            "<Avector>   fsol2->normals = Allocated\n"
            "<Facet2>   fsol->facets = Allocated\n"
            "<int>   fsol2->nfaces   = 0\n"
            "<Face_facets>   fsol->ffac = NULL\n"
            "\n"
            "-------------------------------------------------\n"
            "----------- GCO FSOL2 OBJECT STRUCTURE -----------\n"
            "<int>   fsol2->npts   = 0\n"
            "<int>   fsol2->nfac   = 0\n"
            "<Avector>   fsol2->points = NULL\n"
            "<Avector>   fsol2->normals = NULL\n"
            "<Facet2>   fsol->facets = NULL\n"
            "<int>   fsol2->nfaces   = 0\n"
            "<Face_facets>   fsol->ffac = NULL\n"
            "\n"
            "-------------------------------------------------\n");
  free_fsol2(&f);
  free_fsol2(&empty);
}
