// Drawing names mapped to drawing part prefixes, the prefixes taken into
// the drawing ids, and the stroked drafting-text record freed.
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "nx/writer/services/draft_text_record_ug.h"
#include "nx/writer/services/drawing_prefix_ug.h"
#include "nx/writer/services/part_files.h"
#include "tests/nx_write/nx_write_fixture.h"

namespace {

using Drawing_prefix = Nx_write_test;

// Each entry holds a prefix, the number of its patterns and the patterns. The order matters: "a1"
// stands before "a12", so "A12" gives "pt" and never reaches "cx".
const std::vector<Dwg_prefix_entry> map = {
    {"as", 2, {"assy", "as"}},
    {"pt", 1, {"a1"}},
    {"cx", 1, {"a12"}},
};

TEST_F(Drawing_prefix, NamesMapToTheFirstMatchingGroup) {
  struct Case {
    const char* name;
    const std::vector<Dwg_prefix_entry>* list;
    const char* prefix;
  } cases[] = {
      {"A12", &map, "pt"},        // the upper-case form of "a1" begins it, before "a12"
      {"a1_sheet", &map, "pt"},   // as written
      {"ASSY_3", &map, "as"},
      {"as", &map, "as"},
      {"B12", &map, "dr"},        // no match
      {"a", &map, "dr"},          // shorter than every pattern
      {"A12", nullptr, "dr"},     // no map
      {"", &map, "dr"},
  };
  for (const Case& c : cases) {
    // Starts from a value no case expects, so the result "dr" proves that the prefix is
    // overwritten even without a match or a map.
    std::string prefix = "old";
    EXPECT_EQ(map_drawing_prefix_ug(c.name, c.list, prefix), 0);
    EXPECT_EQ(prefix, c.prefix) << c.name;
  }
}

TEST_F(Drawing_prefix, TheMapGivesEachDrawingIdItsPrefix) {
  std::vector<Nx_drawing_id> table = {{NULL_TAG, "A12", -1, ""}, {NULL_TAG, "D3", -1, ""}, {NULL_TAG, "ASSY", -1, ""}};
  // The numbers follow the order of the names, A12, ASSY, D3, while the table keeps its own order,
  // hence 01, 03, 02. D3 matches no pattern and gets "dr", not the caller's "zz".
  assign_ids_by_name(table, "zz", &map);
  std::vector<std::string> texts;
  for (const Nx_drawing_id& e : table) texts.push_back(e.id_text);
  EXPECT_EQ(texts, (std::vector<std::string>{"pt01", "dr03", "as02"}));
  // Without a map the caller's prefix stays.
  for (Nx_drawing_id& e : table) e.id = -1, e.id_text.clear();
  assign_ids_by_name(table, "zz");
  texts.clear();
  for (const Nx_drawing_id& e : table) texts.push_back(e.id_text);
  EXPECT_EQ(texts, (std::vector<std::string>{"zz01", "zz03", "zz02"}));
}

TEST(Draft_aid_text_record, ArraysAndRecordFreed) {
  const long before = gco_alloc_live();
  auto* r = static_cast<Draft_aid_text_record*>(gco_calloc(1, sizeof(Draft_aid_text_record)));
  r->points = static_cast<double*>(gco_calloc(3, sizeof(double)));
  r->point_flags = static_cast<int*>(gco_calloc(1, sizeof(int)));
  r->table_a = static_cast<double*>(gco_calloc(100, sizeof(double)));
  r->table_c = static_cast<double*>(gco_calloc(100, sizeof(double)));
  // Five live blocks: the record and the four arrays set above. The zeroed allocation leaves the
  // record's other pointers null.
  EXPECT_EQ(gco_alloc_live(), before + 5);
  free_draft_aid_text_record(&r);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(gco_alloc_live(), before);
  // The first call set `r` to null, so freeing again does nothing, and neither does passing a null
  // address; the live count stays at `before`.
  free_draft_aid_text_record(&r);
  free_draft_aid_text_record(nullptr);
  EXPECT_EQ(gco_alloc_live(), before);
}

}  // namespace
