// The drafting sample through the programs as a user runs them, twice over:
// cvfil_gcv with its drafts, gcv_cvdat with "draft", cvfil_gcv again, and
// the same once more.  The first trip turns the model into what a written
// draft holds (each drawing with its own and its background view, loose
// dimensions as arrows, texts and lines); the second trip changes nothing:
// its read equals the first read entity for entity.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_block.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"

namespace {

class Drafting_fixed_point_test : public Gcv_test {
 protected:
  int run(const char* program, const std::string& arguments) {
    const std::string command =
        "cd '" + temp_path("") + "' && '" + program + "' " + arguments + " >>out.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string file(const std::string& name) const {
    std::ifstream in(temp_path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // One trip: the .gco file written as a model with "draft" and the
  // keywords, and read back with the drafts; both programs' exit codes.
  void trip(const std::string& from, const std::string& to, const std::string& keywords, int& write_code,
            int& read_code) {
    write_code = run(GCV_CVDAT_PATH, from + " " + to + ".model TRIP draft " + keywords + " progress_file " + to +
                                         "_write.log");
    read_code = run(CVFIL_GCV_PATH, to + ".model " + to + ".gco ascii mask drafts.mask progress_file " + to +
                                        "_read.log");
  }
};

// The differences of one entity of each read, the ids (entry positions of
// the written file) aside: header, relations, record and attributes, these
// by code whatever their order.  A view's visibility mask (attribute code
// 1) holds a bit per slot of its block and is left out.
std::vector<std::string> entity_differences(const HEntity_definition& x, const HEntity_definition& y) {
  auto content = [](const HEntity_definition& s, std::vector<ATTRIBUTE_ITEM>& items, ATTRIBUTES& list) {
    HEntity_definition c = s;
    c.he_id = c.tg_id = 0;
    for (int k = 0; s.attributes && k < s.attributes->count; ++k)
      if (s.attributes->items[k].code != 1) items.push_back(s.attributes->items[k]);
    std::stable_sort(items.begin(), items.end(),
                     [](const ATTRIBUTE_ITEM& a, const ATTRIBUTE_ITEM& b) { return a.code < b.code; });
    list.count = static_cast<int16_t>(items.size());
    list.items = items.empty() ? nullptr : items.data();
    c.attributes = items.empty() ? nullptr : &list;
    return c;
  };
  std::vector<ATTRIBUTE_ITEM> xi, yi;
  ATTRIBUTES xl{0, nullptr}, yl{0, nullptr};
  HEntity_definition a = content(x, xi, xl), b = content(y, yi, yl);
  GCO_block_struct one{&a, 1, 1, 0}, other{&b, 1, 1, 0};
  Differences d;
  d.set_tolerance(1e-9);
  compare_blocks(one, other, d);
  return d.list();
}

// The entities of the first read that the second does not hold alike (and
// the count of each read's entities), matched whatever their order: the
// model's DESIGN (named after its file) aside.
std::vector<std::string> model_differences(const std::string& first, const std::string& second) {
  GCO_block_struct x{nullptr, 0, 0, 0};
  GCO_block_struct y{nullptr, 0, 0, 0};
  std::vector<std::string> out;
  if (load_gco_file(first.c_str(), &x) < 0 || load_gco_file(second.c_str(), &y) < 0) {
    out.push_back("a read could not be loaded");
  } else {
    if (x.num_ents != y.num_ents)
      out.push_back(std::to_string(x.num_ents) + " entities != " + std::to_string(y.num_ents));
    std::vector<bool> taken(static_cast<std::size_t>(y.num_ents), false);
    for (int i = 0; i < x.num_ents; ++i) {
      const HEntity_definition& s = x.gco_data[i];
      if (s.header == nullptr || s.header->entity_type == GCO_DESIGN) continue;
      std::vector<std::string> nearest;
      bool found = false;
      for (int j = 0; j < y.num_ents && !found; ++j) {
        const HEntity_definition& t = y.gco_data[j];
        if (taken[static_cast<std::size_t>(j)] || t.header == nullptr ||
            t.header->entity_type != s.header->entity_type)
          continue;
        const std::vector<std::string> d = entity_differences(s, t);
        if (d.empty()) {
          taken[static_cast<std::size_t>(j)] = true;
          found = true;
        } else if (nearest.empty() || d.size() < nearest.size()) {
          nearest = d;
        }
      }
      if (found) continue;
      out.push_back("slot " + std::to_string(i) + " of type " + std::to_string(s.header->entity_type) +
                    " has no equal" + (nearest.empty() ? "" : ", nearest differs in " + nearest.front()));
    }
  }
  free_gco_block(&x);
  free_gco_block(&y);
  return out;
}

// The number of entities of each type of a read.
std::map<int, int> type_counts(const std::string& path) {
  GCO_block_struct b{nullptr, 0, 0, 0};
  std::map<int, int> counts;
  if (load_gco_file(path.c_str(), &b) < 0) counts[-1] = 1;
  for (int i = 0; i < b.num_ents; ++i)
    if (b.gco_data[i].header != nullptr) ++counts[b.gco_data[i].header->entity_type];
  free_gco_block(&b);
  return counts;
}

std::string joined(const std::vector<std::string>& list) {
  std::string text;
  for (std::size_t k = 0; k < list.size() && k < 40; ++k) text += list[k] + "\n";
  return text;
}

TEST_F(Drafting_fixed_point_test, TheSecondTripChangesNothing) {
  std::ofstream(temp_path("drafts.mask")) << "ON DRA\n";
  const std::string sample = std::string(GCV_TEST_DATA_DIR) + "/catia4/drafting.model";
  ASSERT_EQ(run(CVFIL_GCV_PATH, "'" + sample + "' start.gco ascii mask drafts.mask progress_file start.log"), 0)
      << file("out.txt");
  // Without "draw_symbols" the first trip leaves the hatch out (it is
  // written only as a symbol) and names it: exit 1.  With it the
  // dimensions and the hatch go out as symbols, whose texts read back too
  // (without an error); their exploded entities come back with the same
  // kinds and counts, but as loose elements of the next trip, which names
  // the symbols it makes anew: only the counts are kept then.
  struct Case {
    const char* keywords;
    int first_write_code;
    bool entity_for_entity;
  };
  for (const Case& c : {Case{"", 1, true}, Case{"draw_symbols", 0, false}}) {
    SCOPED_TRACE(c.keywords);
    int write = 0, read = 0;
    trip("start.gco", "first", c.keywords, write, read);
    ASSERT_EQ(write, c.first_write_code) << file("first_write.log");
    ASSERT_EQ(read, 0) << file("first_read.log");
    trip("first.gco", "second", c.keywords, write, read);
    ASSERT_EQ(write, 0) << file("second_write.log");
    ASSERT_EQ(read, 0) << file("second_read.log");
    if (c.entity_for_entity) {
      const std::vector<std::string> changed = model_differences(temp_path("first.gco"), temp_path("second.gco"));
      EXPECT_TRUE(changed.empty()) << changed.size() << " differences:\n" << joined(changed);
    } else {
      EXPECT_EQ(type_counts(temp_path("first.gco")), type_counts(temp_path("second.gco")));
    }
    // The sample's one dimension line that is a point (a note whose
    // anchors meet) draws nothing and is no short line.
    for (const char* log : {"first_write.log", "second_write.log"})
      EXPECT_EQ(file(log).find("Warning dimension line length"), std::string::npos) << log << "\n" << file(log);
    for (const char* log : {"first_read.log", "second_read.log"})
      EXPECT_EQ(file(log).find("Error"), std::string::npos) << log << "\n" << file(log);
  }
}

}  // namespace
