/*
 * Checks two record types, COMP_CRV and CST, through the same life: create by mode, copy, free and
 * dump. Both are built from the caller's arrays and must own what they keep, so the tests change
 * or free one record and then read the other. A COMP_CRV has three parallel arrays, while a CST is
 * cut out of one flat array of doubles whose layout depends on the constraint code of each point.
 * The two differ in how they fail: an unknown mode still gives a COMP_CRV but no CST. Error
 * reports are read from standard output and dumps from the progress output, which has to be opened
 * first.
 */
#include "gco/records/comp_crv_cst.h"

#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"


class CompCrvCstTest : public Gcv_test {};

// ---- COMP_CRV ------------------------------------------------------------
TEST_F(CompCrvCstTest, CompositeModes) {
  const int ids[3] = {4, 7, 9}, dirs[3] = {1, -1, 1}, cont[3] = {0, 1, 2};
  COMP_CRV* chain = create_comp_crv(COMP_CRV_MODE_VALUES, 3, ids, dirs, cont, 1, 0.01);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->record_type, GCO_COMP_CRV);
  EXPECT_EQ(chain->ncurves, 3);
  // The record must hold its own ids, since the caller's array lives only as long as this test
  // function.
  EXPECT_NE(chain->curve_ids, ids);
  EXPECT_EQ(chain->curve_ids[2], 9);
  EXPECT_EQ(chain->directions[1], -1);
  EXPECT_EQ(chain->continuity[2], 2);
  EXPECT_EQ(chain->closed, 1);
  EXPECT_EQ(chain->tolerance, 0.01);

  // A negative count is taken as 0 and not refused. The array is still allocated, unlike in the
  // default record below.
  COMP_CRV* none = create_comp_crv(COMP_CRV_MODE_VALUES, -4, ids, dirs, cont, 0, 0.5);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->ncurves, 0);
  EXPECT_NE(none->curve_ids, nullptr);  // room for one value

  COMP_CRV* def = create_comp_crv(-1);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->ncurves, 0);
  EXPECT_EQ(def->curve_ids, nullptr);
  // The default tolerance is -1.0, not 0, which also tells this record from the one that an
  // unknown mode gives.
  EXPECT_EQ(def->tolerance, -1.0);

  testing::internal::CaptureStdout();
  // An unknown mode is reported with code 2 but still returns a record, so the caller has
  // something to free.
  COMP_CRV* bad = create_comp_crv(3701);
  COMP_CRV* null_ids = create_comp_crv(COMP_CRV_MODE_VALUES, 3, static_cast<const int*>(nullptr),
                                       dirs, cont, 0, 0.5);
  // Two allocations succeed and the third fails, so the record is already partly built. It must be
  // given up with one report and a null result.
  gco_alloc_fail_after(2);
  COMP_CRV* no_memory = create_comp_crv(COMP_CRV_MODE_VALUES, 3, ids, dirs, cont, 0, 0.5);
  gco_alloc_faults_off();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(2, "create_comp_crv") +
                                                        gco_error_report(7, "create_comp_crv") +
                                                        gco_error_report(6, "create_comp_crv"));
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->record_type, GCO_COMP_CRV);
  EXPECT_EQ(bad->tolerance, 0.0);  // only its type set
  EXPECT_EQ(null_ids, nullptr);
  EXPECT_EQ(no_memory, nullptr);

  COMP_CRV* copy = copy_comp_crv(&chain);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->directions, chain->directions);
  // The source is changed after copying; the copy still reads -1, so the two don't share the
  // array.
  chain->directions[1] = 5;
  EXPECT_EQ(copy->directions[1], -1);
  EXPECT_EQ(copy->tolerance, 0.01);
  // The loop includes records whose arrays are null, the default one and the one from the unknown
  // mode, so freeing has to cope with both.
  for (COMP_CRV** c : {&chain, &none, &def, &bad, &copy}) {
    free_comp_crv(c);
    EXPECT_EQ(*c, nullptr);
  }
  free_comp_crv(&copy);  // a missing record: nothing
}

TEST_F(CompCrvCstTest, CompositeDumps) {
  const int ids[2] = {4, 7}, dirs[2] = {1, -1}, cont[2] = {0, 1};
  COMP_CRV* chain = create_comp_crv(COMP_CRV_MODE_VALUES, 2, ids, dirs, cont, 1, 0.25);
  // With no curves the dump leaves out the three arrays and goes straight from the count to closed
  // and tolerance.
  COMP_CRV* empty = create_comp_crv(COMP_CRV_MODE_VALUES, 0, ids, dirs, cont, 0, -1.0);
  open_progress();
  print_comp_crv(chain);
  print_comp_crv(empty);
  // A null record writes nothing, not even the heading.
  print_comp_crv(nullptr);
  EXPECT_EQ(progress_text(),
            "--------- GCO COMP_CRV OBJECT STRUCTURE ---------\n"
            "<int>    comp_crv->ncurves = 2\n"
            "<int>    comp_crv->curve_ids[0] = 4\n"
            "<int>    comp_crv->curve_ids[1] = 7\n"
            "<int>    comp_crv->directions[0] = 1\n"
            "<int>    comp_crv->directions[1] = -1\n"
            "<int>    comp_crv->continuity[0] = 0\n"
            "<int>    comp_crv->continuity[1] = 1\n"
            "<int>    comp_crv->closed = 1\n"
            "<double> comp_crv->tolerance = 0.250000\n"
            "-------------------------------------------------\n"
            "--------- GCO COMP_CRV OBJECT STRUCTURE ---------\n"
            "<int>    comp_crv->ncurves = 0\n"
            "<int>    comp_crv->closed = 0\n"
            "<double> comp_crv->tolerance = -1.000000\n"
            "-------------------------------------------------\n");
  free_comp_crv(&chain);
  free_comp_crv(&empty);
}

// ---- CST -----------------------------------------------------------------
TEST_F(CompCrvCstTest, CstConsumesTheFlatArrayByConstraintCode) {
  struct Case {
    int code;
    int vectors, scalars;
  };
  // The code is read by its decimal digits: the hundreds and the tens each stand for one vector
  // and the units for one scalar. So 101 gives one vector and one scalar, and 110 gives two
  // vectors and no scalar.
  const Case codes[] = {{111, 2, 1}, {1, 0, 1}, {0, 0, 0}, {10, 1, 0}, {110, 2, 0}, {101, 1, 1}};
  for (const Case& c : codes) {
    // Starting from -1 shows that both outputs are written even when the answer is 0.
    int vectors = -1, scalars = -1;
    cst_constraint_counts(c.code, &vectors, &scalars);
    EXPECT_EQ(vectors, c.vectors) << c.code;
    EXPECT_EQ(scalars, c.scalars) << c.code;
  }
  // Point 0 code 111: 3 + 3 + 3 + 1 values; point 1 code 1: 3 + 1; point 2
  // code 0: 3.
  const CST_CODE_PAIR pairs[3] = {{5, 111}, {6, 1}, {7, 0}};
  std::vector<double> flat;
  // Each value equals its own index, so a field directly shows which place it was read from. The
  // total is 10 + 4 + 3 = 17.
  for (int i = 0; i < 17; ++i) flat.push_back(i);
  CST* cst = create_cst(CST_MODE_VALUES, 3, 1, pairs, flat.data());
  ASSERT_NE(cst, nullptr);
  EXPECT_EQ(cst->record_type, GCO_CST);
  ASSERT_EQ(cst->num_points, 3);
  EXPECT_EQ(cst->inv_dir, 1);
  const CST_PT_BLK* b = cst->cst_pt_blk;
  EXPECT_EQ(b[0].pt_lock_con, 5);
  EXPECT_EQ(b[0].constraints, 111);
  EXPECT_EQ(b[0].cst_pt[2], 2.0);
  EXPECT_EQ(b[0].cst_vec[0].i, 3.0);
  // Point 0 takes places 0 to 2, its first vector 3 to 5 and its second 6 to 8, so the last
  // component is 8. The scalar follows at 9.
  EXPECT_EQ(b[0].cst_vec[1].k, 8.0);
  EXPECT_EQ(*b[0].cst_crv, 9.0);
  EXPECT_EQ(b[1].cst_pt[0], 10.0);
  // A kind of constraint that the code leaves out gets a null pointer, not an empty array. Readers
  // must check the code or the pointer before they follow it.
  EXPECT_EQ(b[1].cst_vec, nullptr);
  EXPECT_EQ(*b[1].cst_crv, 13.0);
  EXPECT_EQ(b[2].cst_pt[2], 16.0);
  EXPECT_EQ(b[2].cst_vec, nullptr);
  EXPECT_EQ(b[2].cst_crv, nullptr);

  CST* copy = copy_cst(&cst);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->cst_pt_blk[0].cst_vec, b[0].cst_vec);
  // The blocks are const through b, but the vectors and scalars they point to are not, so the
  // source can be changed here to test the copy.
  b[0].cst_vec[1].k = -1;
  *b[1].cst_crv = -1;
  EXPECT_EQ(copy->cst_pt_blk[0].cst_vec[1].k, 8.0);
  EXPECT_EQ(*copy->cst_pt_blk[1].cst_crv, 13.0);
  EXPECT_EQ(copy->cst_pt_blk[2].cst_pt[1], 15.0);
  // From here on b points into released memory and must not be used.
  free_cst(&cst);
  free_cst(&copy);
  EXPECT_EQ(cst, nullptr);
}

// Unlike COMP_CRV, an unknown mode gives null here, as do missing values and a code that is out of
// range.
TEST_F(CompCrvCstTest, CstModesAndFailures) {
  CST* empty = create_cst(-1);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->num_points, 0);
  EXPECT_EQ(empty->cst_pt_blk, nullptr);
  // Copying a record without points is valid and gives another one without a block array.
  CST* empty_copy = copy_cst(&empty);
  ASSERT_NE(empty_copy, nullptr);
  EXPECT_EQ(empty_copy->cst_pt_blk, nullptr);

  // Codes 111 and 1 need 10 + 4 = 14 values, exactly the size of flat.
  const CST_CODE_PAIR pairs[2] = {{0, 111}, {0, 1}};
  const double flat[14] = {};
  const CST_CODE_PAIR wide[1] = {{0, 70000}};
  testing::internal::CaptureStdout();
  EXPECT_EQ(create_cst(-2), nullptr);
  EXPECT_EQ(create_cst(1), nullptr);
  EXPECT_EQ(create_cst(CST_MODE_VALUES, 2, 0, pairs, static_cast<const double*>(nullptr)), nullptr);
  EXPECT_EQ(create_cst(CST_MODE_VALUES, 1, 0, wide, flat), nullptr);
  // With the first allocation failing there is no record at all, and this is the case that does
  // report code 6.
  gco_alloc_fail_after(0);
  EXPECT_EQ(create_cst(0), nullptr);
  gco_alloc_faults_off();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(2, "create_cst") + gco_error_report(2, "create_cst") +
                gco_error_report(7, "create_cst") + gco_error_report(2, "create_cst") +
                gco_error_report(6, "create_cst"));

  // A failed array allocation drops the record without a message; each
  // allocation after the record's in turn.
  expect_record_failures_reported(
      "create_cst", [&] { return create_cst(CST_MODE_VALUES, 2, 0, pairs, flat); }, free_cst,
      [](const std::string& out) {
        // The record's own allocation reports error 6; an array's is silent.
        return out.empty() || out == gco_error_report(6, "create_cst") ? std::string()
                                                                       : std::string("a report");
      });
  CST* full = create_cst(CST_MODE_VALUES, 2, 0, pairs, flat);
  ASSERT_NE(full, nullptr);
  // When the copy can't get its own record, the report carries the name copy_cst and not
  // create_cst.
  gco_alloc_fail_after(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_cst(&full), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(6, "copy_cst"));
  // Calling this again starts a new countdown: three allocations succeed and the fourth fails. The
  // copy has to be dropped as a whole, and full stays intact to be freed below.
  gco_alloc_fail_after(3);
  EXPECT_EQ(copy_cst(&full), nullptr);
  gco_alloc_faults_off();
  for (CST** c : {&empty, &empty_copy, &full}) free_cst(c);
}

// The two points cover both extremes: code 111 shows all kinds of lines, and code 0 shows only the
// point, its codes and two zero counts.
TEST_F(CompCrvCstTest, CstDump) {
  const CST_CODE_PAIR pairs[2] = {{3, 111}, {4, 0}};
  // The values split as 3 + 6 + 1 for the first point and 3 for the second. So 0.5 to 0.125 is the
  // first vector, 4 to 6 the second, 7 the scalar, and 8 to 10 the second point.
  const double flat[13] = {1, 2, 3, 0.5, 0.25, 0.125, 4, 5, 6, 7, 8, 9, 10};
  CST* cst = create_cst(CST_MODE_VALUES, 2, -1, pairs, flat);
  ASSERT_NE(cst, nullptr);
  open_progress();
  print_cst(cst);
  EXPECT_EQ(progress_text(),
            "------------ GCO CST OBJECT STRUCTURE ------------\n"
            "<int>\tcst->num_points\t\t= 2\n"
            "<int>\tcst->inv_dir\t\t= -1\n"
            "<dbl>\tcst->cst_pt_blk[0].cst_pt[0]\t\t= 1.000000\n"
            "<dbl>\tcst->cst_pt_blk[0].cst_pt[1]\t\t= 2.000000\n"
            "<dbl>\tcst->cst_pt_blk[0].cst_pt[2]\t\t= 3.000000\n"
            "<int>\tcst->cst_pt_blk[0].pt_lock_con\t\t= 3\n"
            "<int>\tcst->cst_pt_blk[0].constraints\t\t= 111\n"
            "<int>\t            num_vec_constraints\t\t= 2\n"
            "<int>\t            num_crv_constraints\t\t= 1\n"
            "<dbl>\tcst->cst_pt_blk[0].cst_vec[0].i\t\t= 0.500000\n"
            "<dbl>\tcst->cst_pt_blk[0].cst_vec[0].j\t\t= 0.250000\n"
            "<dbl>\tcst->cst_pt_blk[0].cst_vec[0].k\t\t= 0.125000\n"
            "<dbl>\tcst->cst_pt_blk[0].cst_vec[1].i\t\t= 4.000000\n"
            "<dbl>\tcst->cst_pt_blk[0].cst_vec[1].j\t\t= 5.000000\n"
            "<dbl>\tcst->cst_pt_blk[0].cst_vec[1].k\t\t= 6.000000\n"
            "<dbl>\tcst->cst_pt_blk[0].cst_crv\t\t= 7.000000\n"
            "<dbl>\tcst->cst_pt_blk[1].cst_pt[0]\t\t= 8.000000\n"
            "<dbl>\tcst->cst_pt_blk[1].cst_pt[1]\t\t= 9.000000\n"
            "<dbl>\tcst->cst_pt_blk[1].cst_pt[2]\t\t= 10.000000\n"
            "<int>\tcst->cst_pt_blk[1].pt_lock_con\t\t= 4\n"
            "<int>\tcst->cst_pt_blk[1].constraints\t\t= 0\n"
            "<int>\t            num_vec_constraints\t\t= 0\n"
            "<int>\t            num_crv_constraints\t\t= 0\n"
            "---------------------------------------------------\n");
  free_cst(&cst);
}
