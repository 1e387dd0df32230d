// Entity header and relations: create modes, copies, frees and the dump.
#include <functional>
#include <string>

#include "gco/model/entity_header.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
// Error reports are read from captured stdout, while the header dump is read from the progress
// text, which is why the dump test alone opens progress.
class EntityHeaderTest : public Gcv_test {};

// Expected field values in the order the cases list them. realm_id sits between realm and status
// although create_entity_header takes no argument for it, so the braces do not line up with the
// create call.
struct Header_fields {
  int entity_type;
  int layer_number;
  char realm;
  int realm_id;
  char status;
  char visible;
  char usage;
};

// The null check ends this helper alone and not the calling test, so a caller still runs its next
// lines after a failure here. The text in what tells which case failed.
void expect_header(const ENTITY_HEADER* h, const Header_fields& f, const std::string& what) {
  ASSERT_NE(h, nullptr) << what;
  EXPECT_EQ(h->entity_type, f.entity_type) << what;
  EXPECT_EQ(h->layer_number, f.layer_number) << what;
  EXPECT_EQ(h->realm, f.realm) << what;
  EXPECT_EQ(h->realm_id, f.realm_id) << what;
  EXPECT_EQ(h->status, f.status) << what;
  EXPECT_EQ(h->visible, f.visible) << what;
  EXPECT_EQ(h->usage, f.usage) << what;
}
}  // namespace

TEST_F(EntityHeaderTest, CreateModes) {
  struct Case {
    int mode;
    Header_fields expected;
    std::string report;
  };
  // Mode 600 takes every argument, 601 keeps just the type and fills in defaults, -1 gives type 1
  // with the same defaults, and 0 leaves all fields zero. An unknown mode still returns a header,
  // of type 17, along with a report. 600 + 65536 is 66136, whose low 16 bits are 600 again.
  const Case cases[] = {
      {600, {25, 7, 'd', 0, 's', 'n', 'g'}, ""},
      {600 + 65536, {25, 7, 'd', 0, 's', 'n', 'g'}, ""},  // compared as 16 bits
      {601, {25, 0, 'm', 0, 'y', 'y', 'n'}, ""},
      {-1, {1, 0, 'm', 0, 'y', 'y', 'n'}, ""},
      {0, {0, 0, 0, 0, 0, 0, 0}, ""},
      {602, {17, 0, 0, 0, 0, 0, 0}, gco_error_report(2, "create_entity_header")},
      {5, {17, 0, 0, 0, 0, 0, 0}, gco_error_report(2, "create_entity_header")},
  };
  for (const Case& c : cases) {
    // Capturing anew in each round ties a report to its own mode and shows that the accepted modes
    // print nothing.
    testing::internal::CaptureStdout();
    ENTITY_HEADER* h = create_entity_header(c.mode, 25, 7, 'd', 's', 'n', 'g');
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report) << c.mode;
    expect_header(h, c.expected, "mode " + std::to_string(c.mode));
    // The free takes the address of the pointer so that it can clear the caller's variable, which
    // the next line checks.
    free_entity_header(&h);
    EXPECT_EQ(h, nullptr);
  }
}

TEST_F(EntityHeaderTest, FailedAllocationReportsAndGivesNull) {
  // The argument is the number of allocations that still succeed, so 0 makes the very next one
  // fail.
  gco_alloc_fail_after(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(create_entity_header(600, 25, 0, 'm', 'y', 'y', 'n'), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(6, "create_entity_header"));
}

TEST_F(EntityHeaderTest, CopyKeepsEveryFieldAndRealmIdAndIsIndependent) {
  ENTITY_HEADER* source = create_entity_header(600, 15, 12, 'v', 'y', 'n', 'g');
  // Set by hand because creation leaves realm_id at 0, and a copy that lost it would look the same
  // as one that kept 0.
  source->realm_id = 4;
  ENTITY_HEADER* copy = copy_entity_header(&source);
  expect_header(copy, {15, 12, 'v', 4, 'y', 'n', 'g'}, "copy");
  EXPECT_NE(copy, source);
  // The source is changed and then freed before the copy is read, so a copy sharing its storage
  // would not still show layer 12.
  source->layer_number = 99;
  free_entity_header(&source);
  EXPECT_EQ(copy->layer_number, 12);
  free_entity_header(&copy);

  // A type-0 header copies as an empty one that keeps the realm_id.
  ENTITY_HEADER* empty = create_entity_header(600, 0, 12, 'v', 'y', 'n', 'g');
  // The type-0 source was given layer 12 and realm 'v', yet its copy is expected to hold zeros
  // apart from this 9.
  empty->realm_id = 9;
  ENTITY_HEADER* empty_copy = copy_entity_header(&empty);
  expect_header(empty_copy, {0, 0, 0, 9, 0, 0, 0}, "empty copy");
  free_entity_header(&empty);
  free_entity_header(&empty_copy);
}

TEST_F(EntityHeaderTest, MissingHeadersReportBadObjectType) {
  // Both calls get a valid address that holds a null pointer, and each reports code 1 under its
  // own name, in call order.
  ENTITY_HEADER* none = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_entity_header(&none), nullptr);
  free_entity_header(&none);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(1, "copy_entity_header") + gco_error_report(1, "free_entity_header"));
}

TEST_F(EntityHeaderTest, DumpWritesEveryFieldOnTheInfoChannel) {
  open_progress();
  ENTITY_HEADER* h = create_entity_header(600, 25, 3, 'd', 'y', 'n', 'g');
  h->realm_id = 2;
  EXPECT_EQ(print_entity_header(h), 0);
  // The comparison is exact, including the tabs and which values stand in quotes: realm_id, status
  // and visible do, the others do not.
  EXPECT_EQ(progress_text(),
            "----------- GCO HEADER OBJECT STRUCTURE -----------\n"
            "<int>\t hd->entity_type = 25\n"
            "<long>\t hd->layer_number = 3\n"
            "<char>\t hd->realm = d\n"
            "<int>\t hd->realm_id = '2'\n"
            "<char>\t hd->status = 'y'\n"
            "<char>\t hd->visible = 'n'\n"
            "<char>\t hd->usage = g\n"
            "---------------------- END ---------------------------\n");
  free_entity_header(&h);
}

TEST_F(EntityHeaderTest, RelationsCreateModes) {
  const RELATION_ITEM given[] = {{'k', 1022, 5}, {'d', 1026, -3}};
  const int ids[] = {4, 8, 15};

  // Mode 1700 takes each item as code, kind, id, whereas a RELATION_ITEM starts with the kind. The
  // two calls are written differently but must give equal items.
  RELATIONS* by_values = create_relations(1700, 2, 1022, 'k', 5, 1026, 'd', -3);
  RELATIONS* by_items = create_relations(1701, 2, given);
  // Mode 1703 takes one code and one kind for the whole record and gives each item its own id from
  // the array.
  RELATIONS* by_code = create_relations(1703, 3, 1023, 'k', ids);
  for (RELATIONS* r : {by_values, by_items}) {
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->count, 2);
    EXPECT_EQ(r->items[0].kind, 'k');
    EXPECT_EQ(r->items[0].code, 1022);
    EXPECT_EQ(r->items[0].id, 5);
    EXPECT_EQ(r->items[1].kind, 'd');
    EXPECT_EQ(r->items[1].code, 1026);
    EXPECT_EQ(r->items[1].id, -3);
  }
  // The record must hold its own item array, since the given one is a local array that the
  // record's free could not release.
  EXPECT_NE(by_items->items, given);
  ASSERT_NE(by_code, nullptr);
  ASSERT_EQ(by_code->count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(by_code->items[i].code, 1023);
    EXPECT_EQ(by_code->items[i].kind, 'k');
    EXPECT_EQ(by_code->items[i].id, ids[i]);
  }
  free_relations(&by_values);
  free_relations(&by_items);
  free_relations(&by_code);
  EXPECT_EQ(by_code, nullptr);
}

TEST_F(EntityHeaderTest, RelationsEmptyAndRefusedCreates) {
  const int ids[] = {1};
  struct Case {
    const char* what;
    // Held as a function so that the create call runs inside the capture of its own case rather
    // than while the table is built.
    std::function<RELATIONS*()> make;
    std::string report;
  };
  testing::internal::CaptureStdout();
  RELATIONS* empty0 = create_relations(0);
  RELATIONS* empty1 = create_relations(-1);
  RELATIONS* none_of_code = create_relations(1703, 0, 1023, 'k', ids);
  // The count of mode 1703 is a 16-bit value: 65536 is 0.
  RELATIONS* wrapped = create_relations(1703, 65536, 1023, 'k', ids);
  // All four creates count as valid requests for an empty record: they return a record with null
  // items and report nothing.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  for (RELATIONS* r : {empty0, empty1, none_of_code, wrapped}) {
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->count, 0);
    EXPECT_EQ(r->items, nullptr);
    // This clears the loop variable alone. The four named pointers keep their old values and are
    // not used after this loop.
    free_relations(&r);
  }

  // Unlike an unknown header mode, a refused relations create returns null. 40000 lies past 32767,
  // the largest signed 16-bit value, and is refused with code 2 instead of wrapping to -25536.
  // Null arrays with a count of 2 give code 7.
  const Case refused[] = {
      {"bad mode", [] { return create_relations(5); }, gco_error_report(2, "create_relations")},
      {"count above 16 bits", [&] { return create_relations(1701, 40000, ids); },
       gco_error_report(2, "create_relations")},
      {"null items",
       [] { return create_relations(1701, 2, static_cast<const RELATION_ITEM*>(nullptr)); },
       gco_error_report(7, "create_relations")},
      {"null ids",
       [] { return create_relations(1703, 2, 1023, 'k', static_cast<const int*>(nullptr)); },
       gco_error_report(7, "create_relations")},
  };
  for (const Case& c : refused) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.make(), nullptr) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report) << c.what;
  }
}

TEST_F(EntityHeaderTest, RelationsFailedAllocations) {
  const int ids[] = {4, 8};
  // The record itself: null.
  gco_alloc_fail_after(0);
  testing::internal::CaptureStdout();
  // The record is the first allocation, so nothing exists yet that could be returned.
  EXPECT_EQ(create_relations(1703, 2, 1023, 'k', ids), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(6, "create_relations"));
  // Its items: the record comes back empty.
  gco_alloc_fail_after(1);
  testing::internal::CaptureStdout();
  // With one allocation allowed the record succeeds and its items fail. The count must then drop
  // to 0, or a reader would walk a null array, and the caller still has a record to free.
  RELATIONS* r = create_relations(1703, 2, 1023, 'k', ids);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(6, "create_relations"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->count, 0);
  EXPECT_EQ(r->items, nullptr);
  free_relations(&r);
}

TEST_F(EntityHeaderTest, RelationsCopyIsDeepAndFreeNulls) {
  const int ids[] = {4, 8};
  RELATIONS* source = create_relations(1703, 2, 1023, 'k', ids);
  RELATIONS* copy = copy_relations(&source);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->items, source->items);
  // Changing and then freeing the source shows that the copy's id 4 lives in its own array.
  source->items[0].id = 99;
  free_relations(&source);
  ASSERT_EQ(copy->count, 2);
  EXPECT_EQ(copy->items[0].id, 4);
  EXPECT_EQ(copy->items[1].id, 8);
  free_relations(&copy);

  RELATIONS* empty = create_relations(0);
  // An empty record has no items to duplicate, yet its copy must be a real record, because null is
  // what a failed copy returns.
  RELATIONS* empty_copy = copy_relations(&empty);
  ASSERT_NE(empty_copy, nullptr);
  EXPECT_EQ(empty_copy->count, 0);
  free_relations(&empty);
  free_relations(&empty_copy);

  RELATIONS* none = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_relations(&none), nullptr);
  free_relations(&none);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(1, "copy_relations") + gco_error_report(1, "free_relations"));
}
