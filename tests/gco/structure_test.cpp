// Product structure records: create modes, copies, frees, dumps, error
// reports, and their .gco bodies in both directions.

#include "gco/records/structure.h"

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "gco/file/gco_body_dispatch.h"
#include "gco/file/structure_bodies.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/access/attribute_access.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/gco_stream_support.h"
#include "tests/support/test_env.h"

namespace {

const char* const bad_create = "BAD ARGUMENT SENT TO CREATELIB";

}  // namespace

class StructureTest : public Gcv_test {};

// ---- DESIGN --------------------------------------------------------------------

TEST_F(StructureTest, DesignModes) {
  const int before = static_cast<int>(std::time(nullptr));
  DESIGN* d = create_design(-1);
  const int after = static_cast<int>(std::time(nullptr));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->record_type, 13);
  EXPECT_STREQ(d->name, "GCODESIGN");
  EXPECT_EQ(d->design_code, 0);
  EXPECT_EQ(d->creation_time, d->modification_time);
  EXPECT_GE(d->creation_time, before);
  EXPECT_LE(d->creation_time, after);
  EXPECT_EQ(d->units, 1.0);
  free_design(&d);
  EXPECT_EQ(d, nullptr);

  d = create_design(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->name, nullptr);
  EXPECT_EQ(d->creation_time, 0);
  EXPECT_EQ(d->units, 0.0);
  free_design(&d);

  const char name[] = "PART1";
  d = create_design(900, name, '6', 100, 200, 25.4);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->name, "PART1");
  EXPECT_NE(d->name, name);
  EXPECT_EQ(d->design_code, '6');
  EXPECT_EQ(d->creation_time, 100);
  EXPECT_EQ(d->modification_time, 200);
  EXPECT_EQ(d->units, 25.4);
  free_design(&d);

  testing::internal::CaptureStdout();
  d = create_design(901, "x", 1, 2, 3, 4.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(2, "create_design"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->record_type, 13);
  EXPECT_EQ(d->name, nullptr);
  EXPECT_EQ(d->units, 0.0);
  free_design(&d);
}

TEST_F(StructureTest, DesignAllocationFailures) {
  for (int mode : {-1, 900}) {  // the record, then the name
    EXPECT_EQ(expect_record_failures_reported(
                  "create_design " + std::to_string(mode),
                  [&] { return create_design(mode, "N", 0, 0, 0, 1.0); }, free_design,
                  report_is(gco_error_report(6, "create_design"))),
              2);
  }
}

TEST_F(StructureTest, DesignCopyAndFree) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_design(nullptr), nullptr);
  DESIGN* none = nullptr;
  EXPECT_EQ(copy_design(&none), nullptr);
  free_design(&none);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(1, "copy_design") +
                gco_error_report(1, "copy_design") +
                gco_error_report(1, "free_design"));

  DESIGN* src = create_design(900, "MODEL", '5', 7, 8, 1000.0);
  DESIGN* copy = copy_design(&src);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->name, src->name);
  EXPECT_STREQ(copy->name, "MODEL");
  EXPECT_EQ(copy->design_code, '5');
  EXPECT_EQ(copy->creation_time, 7);
  EXPECT_EQ(copy->modification_time, 8);
  EXPECT_EQ(copy->units, 1000.0);
  free_design(&copy);

  // A record without a name is copied as an empty record.
  DESIGN* empty = create_design(900, nullptr, '5', 7, 8, 3.0);
  copy = copy_design(&empty);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, nullptr);
  EXPECT_EQ(copy->units, 0.0);
  free_design(&copy);
  free_design(&empty);

  gco_alloc_fail_after(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_design(&src), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(6, "create_design") +
                gco_error_report(1, "copy_design"));
  gco_alloc_faults_off();
  free_design(&src);
}

TEST_F(StructureTest, DesignHoldsDataWhenItHasAName) {
  DESIGN named{};
  named.record_type = GCO_DESIGN;
  char name[] = "MODEL";
  named.name = name;
  DESIGN nameless = named;
  nameless.name = nullptr;
  nameless.units = 25.4;  // values without a name are no data
  DESIGN* with_name = &named;
  DESIGN* without_name = &nameless;
  DESIGN* missing = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(check_null_structure(GCO_DESIGN, &with_name), -1);
  EXPECT_EQ(check_null_structure(GCO_DESIGN, &without_name), 0);
  EXPECT_EQ(check_null_structure(GCO_DESIGN, &missing), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // a kind with a test of its own
}

// ---- DETAIL and GROUP ----------------------------------------------------------

TEST_F(StructureTest, DetailModes) {
  const int ids[] = {5, 7, 9};
  struct Case {
    int mode;
    int count;
    int type;
    int num_ents;
    bool has_array;
  };
  const std::vector<Case> cases = {
      {0, 3, 35, 0, false},   {-1, 3, 35, 0, false}, {2, 3, 45, 0, false},
      {-2, 3, 45, 0, false},  {2700, 3, 35, 3, true}, {2701, 3, 45, 3, true},
      {2701, 0, 45, 0, true}, {2700, -4, 35, -4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " count " + std::to_string(c.count));
    DETAIL* d = create_detail(c.mode, c.count, ids);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->record_type, c.type);
    EXPECT_EQ(d->num_ents, c.num_ents);
    EXPECT_EQ(d->member_ids != nullptr, c.has_array);
    for (int k = 0; k < c.num_ents; ++k) EXPECT_EQ(d->member_ids[k], ids[k]);
    if (c.num_ents > 0) {
      EXPECT_NE(d->member_ids, ids);
    }
    free_detail(&d);
    EXPECT_EQ(d, nullptr);
  }
  testing::internal::CaptureStdout();
  DETAIL* d = create_detail(2702, 3, ids);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(2, "create_detail"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->record_type, 35);
  EXPECT_EQ(d->num_ents, 0);
  free_detail(&d);
}

TEST_F(StructureTest, DetailFailuresGiveNoRecord) {
  const int ids[] = {1, 2};
  // The record, then the member array.
  EXPECT_EQ(expect_record_failures_reported(
                "create_detail", [&] { return create_detail(2700, 2, ids); }, free_detail,
                report_is(gco_error_report(6, "create_detail"))),
            2);
  testing::internal::CaptureStdout();
  EXPECT_EQ(create_detail(2701, 2, nullptr), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(7, "create_detail"));
}

TEST_F(StructureTest, DetailDumpPutsEveryMemberOnItsOwnLine) {
  open_progress();
  const int ids[] = {5, 7, 9};
  DETAIL* d = create_detail(2700, 3, ids);
  print_detail(d);
  print_detail(nullptr);
  EXPECT_EQ(progress_text(),
            "----------- GCO DETAIL OBJECT STRUCTURE -----------\n"
            "Info: num_ents 3\n"
            "\nInfo: 5 \nInfo: 7 \nInfo: 9 \n");
  free_detail(&d);
}

// ---- DITTO ---------------------------------------------------------------------

TEST_F(StructureTest, DittoModes) {
  for (int mode : {0, -1}) {
    DITTO* d = create_ditto(mode, 4, 2.0, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->record_type, 36);
    EXPECT_EQ(d->detail_id, 0);
    EXPECT_EQ(d->scale, 0.0);
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(d->transform, identity, sizeof identity), 0);
    free_ditto(&d);
    EXPECT_EQ(d, nullptr);
  }
  double t[12];
  for (int k = 0; k < 12; ++k) t[k] = k * 1.5;
  DITTO* d = create_ditto(2710, 12, 0.5, t);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->detail_id, 12);
  EXPECT_EQ(d->scale, 0.5);
  EXPECT_EQ(std::memcmp(d->transform, t, sizeof t), 0);
  free_ditto(&d);

  testing::internal::CaptureStdout();
  d = create_ditto(2711, 12, 0.5, t);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(2, "create_ditto"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->record_type, 36);
  EXPECT_EQ(d->detail_id, 0);
  free_ditto(&d);

  gco_alloc_fail_after(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(create_ditto(-1), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(6, "create_ditto"));
}

TEST_F(StructureTest, DittoDumpShowsEveryRow) {
  open_progress();
  const double t[12] = {1, 0, 0, 0, 0.5, 0, 0, 0, 1, 10, -20, 30.25};
  DITTO* d = create_ditto(2710, 35, 2.0, t);
  print_ditto(d);
  print_ditto(nullptr);
  EXPECT_EQ(progress_text(),
            "----------- GCO DITTO OBJECT STRUCTURE -----------\n"
            "Info: Detail id 35\n"
            "Info: Scale 2\n"
            "Info: 1, 0, 0\n"
            "Info: 0, 0.5, 0\n"
            "Info: 0, 0, 1\n"
            "Info: 10, -20, 30.25\n");
  free_ditto(&d);
}

// ---- dispatch ------------------------------------------------------------------

TEST_F(StructureTest, GroupCopyRebuildsTheRecordAndItsAllocationCount) {
  const int ids[] = {3, 4};
  Test_block block;
  const int group = block.add(GCO_GROUP, create_detail(2701, 2, ids));
  block.add_ints(group, 50704, "NUM_ALLOC", {8}, 'k');
  const int plain = block.add(GCO_GROUP, create_detail(2701, 2, ids));
  block.add_empty();
  block.add_empty();
  for (const auto& [from, to] : {std::pair{group, 2}, std::pair{plain, 3}}) {
    SCOPED_TRACE(from);
    ASSERT_EQ(copy_gco_data_entity(block.slots(), from, block.slots(), to), 0);
    const DETAIL* copy = static_cast<DETAIL*>(block[to].entity);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, block[from].entity);
    EXPECT_EQ(copy->record_type, 45);
    EXPECT_EQ(copy->num_ents, 2);
    EXPECT_EQ(copy->member_ids[1], 4);
    const ATTRIBUTE_ITEM* num_alloc = first_attribute_item(block.slots(), to, 50704);
    ASSERT_NE(num_alloc, nullptr);  // set also where the source had none
    EXPECT_EQ(num_alloc->values[0].i, 2);
  }
  // The source keeps its own count.
  EXPECT_EQ(first_attribute_item(block.slots(), group, 50704)->values[0].i, 8);

  DETAIL* none = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_detail(block.slots(), 2, &none), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(1, "copy_detail"));
}

TEST_F(StructureTest, DispatchFreesCopiesAndDumpsByType) {
  const int ids[] = {3, 4};
  void* group = create_detail(2701, 2, ids);
  void* copy = nullptr;
  // Details and dittos are copied with their blocks, not one by one.
  EXPECT_EQ(copy_record_by_type(GCO_DETAIL, group, &copy), -1);
  EXPECT_EQ(copy_record_by_type(GCO_DITTO, group, &copy), -1);
  free_record_by_type(GCO_GROUP, &group);
  EXPECT_EQ(group, nullptr);

  void* design = create_design(900, "D", 0, 1, 2, 3.0);
  ASSERT_EQ(copy_record_by_type(GCO_DESIGN, design, &copy), 0);
  EXPECT_STREQ(static_cast<DESIGN*>(copy)->name, "D");
  free_record_by_type(GCO_DESIGN, &copy);
  free_record_by_type(GCO_DESIGN, &design);
  EXPECT_EQ(design, nullptr);

  void* ditto = create_ditto(-1);
  open_progress();
  HEntity_definition slot{};
  slot.entity = ditto;
  print_record_by_type(GCO_DITTO, &slot);
  EXPECT_EQ(progress_text().rfind("----------- GCO DITTO OBJECT STRUCTURE", 0), 0u);
  free_record_by_type(GCO_DITTO, &ditto);
  EXPECT_EQ(ditto, nullptr);
}

// ---- .gco bodies ---------------------------------------------------------------

class StructureBodyTest : public StructureTest {
 protected:
  std::string body(int form, int type, void* record) {
    return after_magic(write_gco_values(temp_path("body.gco"), form, [&](gco_stream* s) {
      int status = 0;
      return put_record_body(s, type, record, &status);
    }));
  }
};

TEST_F(StructureBodyTest, BodiesInBothForms) {
  const int ids[] = {5, -7};
  const double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0, -2};
  DESIGN* design = create_design(900, "AB", '6', 1, 2, 25.4);
  DESIGN* unnamed = create_design(0);
  DETAIL* detail = create_detail(2700, 2, ids);
  DETAIL* missing_members = create_detail(2700, 2, ids);
  gco_free_and_null(missing_members->member_ids);
  DITTO* ditto = create_ditto(2710, 4, 2.0, t);
  DITTO* no_detail = create_ditto(2710, -1, 2.0, t);
  struct Case {
    const char* name;
    int type;
    void* record;
    const char* ascii;
    const char* binary;
  };
  const std::vector<Case> cases = {
      {"design", 13, design, ",1,2,AB,54,1,2,25.4\n",
       "00 00 00 01 00 00 00 02 41 42 36 00 00 00 01 00 00 00 02 40 39 66 66 66 66 66 66"},
      {"design without a name", 13, unnamed, ",1,0,,0,0,0,0\n",
       "00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"detail", 35, detail, ",3,2,5,-7\n", "00 00 00 03 00 00 00 02 00 00 00 05 FF FF FF F9"},
      {"group", 45, detail, ",3,2,5,-7\n", "00 00 00 03 00 00 00 02 00 00 00 05 FF FF FF F9"},
      {"detail slot without a record", 35, nullptr, ",3,0\n", "00 00 00 03 00 00 00 00"},
      {"detail whose members are missing", 35, missing_members, ",3,0\n",
       "00 00 00 03 00 00 00 00"},
      {"ditto", 36, ditto, ",3,4,2,1,0,0,0,1,0,0,0,1,0.5,0,-2\n", nullptr},
      {"ditto without a detail", 36, no_detail, ",3,-1\n", "00 00 00 03 FF FF FF FF"},
      {"ditto slot without a record", 36, nullptr, ",3,-1\n", "00 00 00 03 FF FF FF FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(body(GCO_FORM_ASCII, c.type, c.record), c.ascii);
    if (c.binary) {
      EXPECT_EQ(hex_bytes(body(GCO_FORM_BINARY, c.type, c.record)), c.binary);
    }
  }
  EXPECT_EQ(body(GCO_FORM_BINARY, 36, ditto).size(), 4u + 4 + 8 + 12 * 8);
  free_design(&design);
  free_design(&unnamed);
  free_detail(&detail);
  free_detail(&missing_members);
  free_ditto(&ditto);
  free_ditto(&no_detail);
}

TEST_F(StructureBodyTest, WritersWriteNothingOnceTheStatusHoldsAnError) {
  DESIGN* design = create_design(-1);
  DITTO* ditto = create_ditto(-1);
  DETAIL* detail = create_detail(-1);
  const std::string bytes = write_gco_values(temp_path("s.gco"), GCO_FORM_BINARY, [&](gco_stream* s) {
    int status = -1;
    EXPECT_EQ(put_design(s, design, &status), -1);
    EXPECT_EQ(put_detail(s, detail, &status), -1);
    EXPECT_EQ(put_ditto(s, ditto, &status), -1);
    return 0;
  });
  EXPECT_EQ(bytes, "vxc gco ");
  free_design(&design);
  free_ditto(&ditto);
  free_detail(&detail);
}

TEST_F(StructureBodyTest, ReadersRebuildOrLeaveNoRecord) {
  struct Case {
    const char* name;
    int type;
    Gco_value_writer body;
    bool has_record;
    int num_ents;  // DETAIL and GROUP
  };
  const std::vector<Case> cases = {
      {"detail without members", 35, [](gco_stream* s) { return put_int(s, 3) | put_int(s, 0); },
       true, 0},
      {"detail with a negative count", 35,
       [](gco_stream* s) { return put_int(s, 3) | put_int(s, -2); }, false, 0},
      {"group of two", 45,
       [](gco_stream* s) { return put_int(s, 3) | put_int(s, 2) | put_int(s, 8) | put_int(s, 9); },
       true, 2},
      {"ditto without a detail", 36, [](gco_stream* s) { return put_int(s, 3) | put_int(s, -1); },
       false, 0},
      {"design of another version", 13,
       [](gco_stream* s) {
         return put_int(s, 77) | put_chars(s, "X") | put_char(s, 5) | put_int(s, 1) |
                put_int(s, 2) | put_double(s, 3.0);
       },
       true, 0},
  };
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (form ? " ascii" : " binary"));
      const std::string path = temp_path("r.gco");
      write_gco_values(path, form, [&](gco_stream* s) { return c.body(s) | put_int(s, 4242); });
      gco_stream s;
      ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
      void* record = reinterpret_cast<void*>(&s);  // must be replaced
      EXPECT_EQ(get_record_body(&s, c.type, &record), 0);
      EXPECT_EQ(record != nullptr, c.has_record);
      if (record && (c.type == 35 || c.type == 45)) {
        const DETAIL* d = static_cast<DETAIL*>(record);
        EXPECT_EQ(d->record_type, c.type);
        EXPECT_EQ(d->num_ents, c.num_ents);
        EXPECT_NE(d->member_ids, nullptr);
      }
      if (record && c.type == 13) {
        EXPECT_STREQ(static_cast<DESIGN*>(record)->name, "X");
      }
      int next = 0;
      EXPECT_EQ(get_int(&s, &next), 0);  // the stream stands at the next value
      EXPECT_EQ(next, 4242);
      free_record_by_type(c.type, &record);
      close_gco_read(&s);
    }
  }
}

TEST_F(StructureBodyTest, TruncatedBodiesFailWithTheirStatus) {
  const int ids[] = {1, 2, 3};
  const double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5, 6};
  DESIGN* design = create_design(900, "NAME", 6, 1, 2, 3.0);
  DETAIL* detail = create_detail(2700, 3, ids);
  DITTO* ditto = create_ditto(2710, 2, 1.0, t);
  const std::vector<std::pair<int, void*>> records = {{13, design}, {35, detail}, {36, ditto}};
  for (const auto& [type, record] : records) {
    const std::string full = write_gco_values(temp_path("full.gco"), GCO_FORM_BINARY,
                                              [&](gco_stream* s) {
                                                int status = 0;
                                                return put_record_body(s, type, record, &status);
                                              });
    for (std::size_t cut = 8; cut < full.size(); ++cut) {
      SCOPED_TRACE(std::to_string(type) + " cut at " + std::to_string(cut));
      open_progress();
      const std::string path = write_bytes_file(temp_path("cut.gco"), full.substr(0, cut));
      gco_stream s;
      ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
      void* back = nullptr;
      EXPECT_NE(get_record_body(&s, type, &back), 0);
      free_record_by_type(type, &back);
      close_gco_read(&s);
    }
  }
  free_design(&design);
  free_detail(&detail);
  free_ditto(&ditto);
}
