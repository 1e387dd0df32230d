// The product structure of assembly files: details read once, dittos for
// every occurrence, empty details for what cannot be read, and every
// cyclic or escaping reference ending with its message.
#include "catia4/read/assembly_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "catia4/decode/structure_slots.h"
#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/catia4/catia4_assembly_builder.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

// Identity matrix with a shift of 100 along x.
const std::vector<double> kShift = {1, 0, 0, 0, 1, 0, 0, 0, 1, 100, 0, 0};
// Quarter turn about z scaled by 2, then a shift of 50 along y. The rows are the images of the
// axes, so (x, y) goes to (-2y, 2x + 50).
const std::vector<double> kTurn = {0, 2, 0, -2, 0, 0, 0, 0, 2, 0, 50, 0};

// A stand-in model file: its text is the x of one point.
int read_point_model(const std::string& path, GCO_block_struct& block, std::vector<int>& added) {
  std::ifstream in(path);
  double x = 0;
  if (!(in >> x)) return -1;
  // The block must grow before a slot is taken, since num_ents is the index of the next free slot
  // and may equal the number allocated.
  if (block.num_ents >= block.n_alloc && increase_gco_block(&block, 8) != 0) return -1;
  const int id = block.num_ents++;
  // Slots count from 0 while he_id counts from 1.
  block.gco_data[id].he_id = id + 1;
  block.gco_data[id].header = create_entity_header(600, GCO_POINT, 0, 'm', 'y', 'y', 'n');
  block.gco_data[id].entity = create_point(100, x, 1.0, 0.0);
  // Hands the new slot back to the caller, which learns from this list what the model added to the
  // shared block.
  added.push_back(id);
  return 0;
}

// Fixture that reads whole assemblies from a directory tree of its own. The directory lib is the
// search path, outside is a place references must not reach, and the working directory is the root
// of the tree. Model files are replaced by one-number texts read by read_point_model, so the x of
// a point tells which model was read.
class Assembly_read_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
    // The canonical form is needed because the tests compare it with resolved paths in messages. A
    // link in the temporary path would make the two differ.
    dir_ = fs::canonical(temp_path("")).string();
    fs::create_directories(dir_ + "/lib");
    fs::create_directories(dir_ + "/outside");
    options_.search_path = {dir_ + "/lib"};
    options_.read_model = read_point_model;
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The working directory belongs to the whole process, so it must be restored or later tests
    // would start in this tree.
    fs::current_path(old_);
    Gcv_test::TearDown();
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  static void model(const std::string& p, double x) { std::ofstream(p) << x << "\n"; }
  // Gives the slots in ascending order and passes over those without a header.
  std::vector<int> of_type(Test_block& b, int type) {
    std::vector<int> ids;
    for (int i = 0; i < b.count(); ++i)
      if (b[i].header && b[i].header->entity_type == type) ids.push_back(i);
    return ids;
  }
  // The tag text belongs to the caller, so it is copied and then freed. An entity without a tag
  // gives an empty string.
  std::string tag(Test_block& b, int id) {
    char* t = get_tag_attribute(b.slots(), id);
    const std::string text = t ? t : "";
    gco_free(t);
    return text;
  }

  std::string dir_;
  fs::path old_;
  Assembly_read_options options_;
};

// top: two occurrences of SUB (which holds one BOLT model) and one WASHER.
TEST_F(Assembly_read_test, ASubAssemblyUsedTwiceIsOneDetail) {
  model(path("lib/bolt.model"), 3);
  model(path("washer.model"), 7);
  Catia4_assembly_builder sub("SUBC");
  // The directory of this location is not part of the tree. The bolt is found by its file name
  // alone in lib.
  sub.add_part("BOLT", "bolt.1", kTurn, "/elsewhere/bolt.model");
  ASSERT_TRUE(sub.write(path("lib/sub.asm")));
  Catia4_assembly_builder top("TOPC");
  top.add_part("SUB", "sub.1", kShift, "sub.asm", "SUBC");
  top.add_part("SUB", "sub.2", kTurn, "sub.asm", "SUBC");
  top.add_part("WASHER", "washer.1", kShift, "washer.model");
  ASSERT_TRUE(top.write(path("top.asm")));

  Test_block b(4);
  ASSERT_EQ(read_catasm_assembly(path("top.asm"), *b.block(), options_), 0);
  const auto details = of_type(b, GCO_DETAIL);
  const auto dittos = of_type(b, GCO_DITTO);
  // Both occurrences of SUB share one detail, and with it the one bolt inside. Reading SUB anew
  // for each would give five details, five dittos and three points.
  ASSERT_EQ(details.size(), 3u);  // BOLT, SUB, WASHER
  ASSERT_EQ(dittos.size(), 4u);   // bolt.1 in SUB, sub.1, sub.2, washer.1
  EXPECT_EQ(of_type(b, GCO_POINT).size(), 2u);
  int top_dittos = 0;
  for (int id : dittos) {
    const auto* d = static_cast<const DITTO*>(b[id].entity);
    const std::string placed = tag(b, d->detail_id);
    if (tag(b, id) == "sub.2") {
      EXPECT_EQ(placed, "SUB");
      // kTurn is stored with its scale taken out: the 2 at index 1 becomes 1, and the shift along
      // y at index 10 stays 50.
      EXPECT_EQ(d->scale, 2);
      EXPECT_EQ(d->transform[1], 1);
      EXPECT_EQ(d->transform[10], 50);
    }
    if (tag(b, id) == "bolt.1") {
      EXPECT_EQ(placed, "BOLT");
      // A ditto inside a detail has usage 'g', and one placed at the top level has 'n'. The count
      // of 'n' is therefore sub.1, sub.2 and washer.1.
      EXPECT_EQ(b[id].header->usage, 'g');
    }
    if (b[id].header->usage == 'n') ++top_dittos;
  }
  EXPECT_EQ(top_dittos, 3);
  EXPECT_NE(progress_text().find("Add detail SUB"), std::string::npos);
}

TEST_F(Assembly_read_test, OffdittoPlacesTheCoordinates) {
  model(path("lib/bolt.model"), 3);
  Catia4_assembly_builder sub("SUBC");
  sub.add_part("BOLT", "bolt.1", kShift, "bolt.model");
  ASSERT_TRUE(sub.write(path("lib/sub.asm")));
  Catia4_assembly_builder top("TOPC");
  top.add_part("SUB", "sub.1", kShift, "sub.asm", "SUBC");
  top.add_part("SUB", "sub.2", kTurn, "sub.asm", "SUBC");
  ASSERT_TRUE(top.write(path("top.asm")));
  // With explode set no details or dittos remain. Each occurrence gets its own copy of the
  // geometry in final coordinates, so the one bolt file gives two points.
  options_.explode = true;
  Test_block b(4);
  ASSERT_EQ(read_catasm_assembly(path("top.asm"), *b.block(), options_), 0);
  EXPECT_TRUE(of_type(b, GCO_DETAIL).empty());
  EXPECT_TRUE(of_type(b, GCO_DITTO).empty());
  std::vector<std::pair<double, double>> xy;
  for (int id : of_type(b, GCO_POINT)) {
    const auto* p = static_cast<const POINT*>(b[id].entity);
    xy.emplace_back(p->x, p->y);
  }
  // Sorting by x makes the checks independent of the order in which the occurrences are placed.
  std::sort(xy.begin(), xy.end());
  // (3, 1) shifted by 100, then by 100 again or turned and scaled by 2.
  ASSERT_EQ(xy.size(), 2u);
  // The inner placement comes first: (3, 1) becomes (103, 1), and kTurn takes that to (-2 * 1, 2 *
  // 103 + 50) = (-2, 256). In the other order the result would be (98, 56).
  EXPECT_NEAR(xy[0].first, -2, 1e-9);
  EXPECT_NEAR(xy[0].second, 256, 1e-9);
  EXPECT_NEAR(xy[1].first, 203, 1e-9);
  EXPECT_NEAR(xy[1].second, 1, 1e-9);
}

TEST_F(Assembly_read_test, WhatCannotBeReadLeavesAnEmptyDetail) {
  Catia4_assembly_builder top("TOPC");
  top.add_part("GONE", "gone.1", kShift, "gone.asm", "GC");
  top.add_part("NOMODEL", "nomodel.1", kShift, "nomodel.model");
  ASSERT_TRUE(top.write(path("top.asm")));
  Test_block b(4);
  // References that cannot be found do not fail the read. Each still gets a detail with its name
  // and a ditto, so the product structure stays complete.
  ASSERT_EQ(read_catasm_assembly(path("top.asm"), *b.block(), options_), 0);
  const auto details = of_type(b, GCO_DETAIL);
  ASSERT_EQ(details.size(), 2u);
  // Relies on of_type giving slots in ascending order and on GONE being the first part of the
  // file.
  EXPECT_EQ(tag(b, details[0]), "GONE");
  EXPECT_EQ(static_cast<const DETAIL*>(b[details[0]].entity)->num_ents, 0);
  EXPECT_EQ(of_type(b, GCO_DITTO).size(), 2u);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error: Failed to locate assembly file gone.asm"), std::string::npos);
  EXPECT_NE(text.find("Error: Failed to locate catia model nomodel.model"), std::string::npos);
  EXPECT_NE(text.find("Add empty detail GONE"), std::string::npos);
}

// A location is tried against the directory of the file that names it
// right after the location as written: models and sub-assemblies beside
// their assembly are found from any working directory, and what lies
// outside the allowed directories stays refused.
TEST_F(Assembly_read_test, LocationsBesideTheirFileAreFoundFromAnyDirectory) {
  fs::create_directories(path("in/sub/deeper"));
  model(path("in/near.model"), 3);
  model(path("in/sub/bolt.model"), 5);
  model(path("in/sub/deeper/nut.model"), 7);
  model(path("outside/x.model"), 9);
  Catia4_assembly_builder sub("SUBC");
  sub.add_part("BOLT", "bolt.1", kShift, "bolt.model");
  sub.add_part("NUT", "nut.1", kShift, "deeper/nut.model");
  ASSERT_TRUE(sub.write(path("in/sub/sub.asm")));
  Catia4_assembly_builder top("TOPC");
  top.add_part("NEAR", "near.1", kShift, "near.model");
  top.add_part("SUB", "sub.1", kShift, "sub/sub.asm", "SUBC");
  top.add_part("X", "x.1", kShift, "../outside/x.model");
  ASSERT_TRUE(top.write(path("in/top.asm")));
  // Without a search path, only the location as written and the directory of the naming file are
  // left to find anything.
  options_.search_path.clear();

  // The top-level file named with an absolute path, and relative to the
  // working directory.
  const struct {
    const char* what;
    std::string cwd, top;
  } cases[] = {
      {"absolute", path("lib"), path("in/top.asm")},
      {"relative", dir_, "in/top.asm"},
  };
  // Neither working directory holds near.model or sub/sub.asm, so a hit must come from the
  // directory of the naming file. That directory changes with nesting: near.model is sought in in,
  // but bolt.model and deeper/nut.model in in/sub.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::current_path(c.cwd);
    const size_t before = progress_text().size();
    Test_block b(4);
    ASSERT_EQ(read_catasm_assembly(c.top, *b.block(), options_), 0);
    fs::current_path(dir_);
    std::vector<double> xs;
    for (int id : of_type(b, GCO_POINT)) xs.push_back(static_cast<const POINT*>(b[id].entity)->x);
    std::sort(xs.begin(), xs.end());
    // The points of near, bolt and nut. The 9 of x.model is absent although that file exists, so
    // it was refused for its place and not for being missing.
    EXPECT_EQ(xs, (std::vector<double>{3, 5, 7}));
    const std::string text = progress_text().substr(before);
    EXPECT_NE(text.find("../outside/x.model (" + path("outside/x.model") + ") lies outside"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Error: Failed to locate catia model ../outside/x.model"), std::string::npos) << text;
    EXPECT_EQ(text.find("Failed to locate catia model near.model"), std::string::npos) << text;
  }
}

// A model or sub-assembly that is missing or refused is a read error of the
// run; the read goes on with the other parts.
TEST_F(Assembly_read_test, AMissingOrRefusedReferenceIsAReadError) {
  fs::create_directories(path("in"));
  model(path("lib/bolt.model"), 3);
  model(path("outside/bolt.model"), 8);
  model(path("outside/x.model"), 9);
  struct Case {
    const char* what;
    std::string location, code;
    bool error;
    const char* message;
  } cases[] = {
      {"found", "bolt.model", "", false, nullptr},
      {"refused, then found in the search path", path("outside/bolt.model"), "", false, "lies outside"},
      {"missing model", "gone.model", "", true, "Error: Failed to locate catia model gone.model"},
      {"refused model", path("outside/x.model"), "", true, "Error: Failed to locate catia model"},
      {"missing sub-assembly", "gone.asm", "GC", true, "Error: Failed to locate assembly file gone.asm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The flag is global and stays set once an error is met, so each case must clear it.
    run_read_error_flag = 0;
    Catia4_assembly_builder top("TOPC");
    top.add_part("PART", "part.1", kShift, c.location, c.code);
    // This second part is readable in every case. Its point shows that the read went on after the
    // first part failed.
    top.add_part("BOLT2", "bolt.2", kShift, "bolt.model");
    ASSERT_TRUE(top.write(path("in/top.asm")));
    const size_t before = progress_text().size();
    Test_block b(4);
    ASSERT_EQ(read_catasm_assembly(path("in/top.asm"), *b.block(), options_), 0);
    // A refusal alone is no error. For outside/bolt.model the message is written, but the same
    // file name is then found in lib, so the flag stays 0 and both parts give a point.
    EXPECT_EQ(run_read_error_flag, c.error ? 1 : 0);
    EXPECT_EQ(of_type(b, GCO_POINT).size(), c.error ? 1u : 2u);
    // The first case has no message, and a null pointer must not be passed to find.
    if (c.message) {
      EXPECT_NE(progress_text().find(c.message, before), std::string::npos) << progress_text().substr(before);
    }
  }
}

// The read channel names each assembly file before its structure is
// parsed, so the progress bar's read marker is out while a large structure
// is parsed, even one that yields no part.
TEST_F(Assembly_read_test, TheReadMarkerComesBeforeTheParse) {
  model(path("lib/bolt.model"), 3);
  Catia4_assembly_builder sub("SUBC");
  sub.add_part("BOLT", "bolt.1", kShift, "bolt.model");
  ASSERT_TRUE(sub.write(path("lib/sub.asm")));
  Catia4_assembly_builder top("TOPC");
  top.add_part("SUB", "sub.1", kShift, "sub.asm", "SUBC");
  ASSERT_TRUE(top.write(path("top.asm")));
  Catia4_assembly_builder none("NONE");  // a record, but no occurrence at all
  none.record("product", Catia4_assembly_builder::text("LONE"));
  ASSERT_TRUE(none.write(path("none.asm")));
  for (const char* name : {"top.asm", "none.asm"}) {
    SCOPED_TRACE(name);
    progress_switches.progress_bar = 1;
    const size_t before = progress_text().size();
    testing::internal::CaptureStderr();
    Test_block b(4);
    read_catasm_assembly(path(name), *b.block(), options_);
    // The exact comparison also shows that the marker comes once per read, even though top.asm
    // leads to a second file.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "VX_Translation_Read\n");
    const std::string text = progress_text().substr(before);
    // Position 0 means that this is the first message of the read, ahead of everything the parse
    // reports.
    EXPECT_EQ(text.find("Reading assembly file " + path(name) + "\n"), 0u) << text;
  }
  // The nested file is named before its parts are read.
  const std::string text = progress_text();
  const size_t nested = text.find("Reading assembly file " + path("lib/sub.asm") + "\n");
  ASSERT_NE(nested, std::string::npos) << text;
  EXPECT_LT(nested, text.find(" Leaf node BOLT"));
}

// The DETAILs found by their TAG while the block grows are those a scan of
// the block finds: the first DETAIL of the name, slots of other types
// passed over, and names of DETAILs appended after an earlier lookup found.
TEST_F(Assembly_read_test, DetailsAreFoundByTagAsTheBlockGrows) {
  Test_block b(2);
  GCO_block_struct& block = *b.block();
  // This object is kept across all steps, as it would be during one read. It must pick up details
  // made after an earlier lookup, including a name that was looked up before and not found.
  Detail_tags tags;
  const std::vector<std::string> names = {"A", "B", "C"};
  // Compares the lookup through the tags with the plain scan of the block for every name. C is
  // never made, so a name without a detail is checked at each step.
  auto agree = [&](const char* step) {
    SCOPED_TRACE(step);
    for (const std::string& name : names)
      EXPECT_EQ(find_detail_by_tag(block, name, tags), find_detail_by_tag(block, name)) << name;
  };
  agree("empty");
  std::vector<int> none;
  const int a = make_detail(block, none, "A");
  agree("one detail");
  // A point tagged B is no detail.
  add_tag_attribute(block.gco_data, b.add(GCO_POINT, create_point(100, 1.0, 2.0, 3.0)), "B");
  agree("a tagged point");
  // -1 means that no detail has the name. An earlier miss must not be remembered, because B gets
  // its detail in the next step.
  EXPECT_EQ(find_detail_by_tag(block, "B", tags), -1);
  const int b1 = make_detail(block, none, "B");
  make_detail(block, none, "A");  // a second A: the first one stays the answer
  agree("more details");
  EXPECT_EQ(find_detail_by_tag(block, "A", tags), a);
  EXPECT_EQ(find_detail_by_tag(block, "B", tags), b1);
}

// Every cyclic or escaping reference ends with its message, in bounded time.
TEST_F(Assembly_read_test, HostileReferencesEndWithAMessage) {
  // Writes an assembly with a single part. An ASSERT needs a function returning void and leaves
  // only this lambda, not the test.
  auto asm_file = [&](const std::string& p, const std::string& code, const std::string& product,
                      const std::string& location, const std::string& ref_code) {
    Catia4_assembly_builder b(code);
    b.add_part(product, product + ".1", kShift, location, ref_code);
    ASSERT_TRUE(b.write(p));
  };
  // make is stored and run later, because the tree is emptied before each case and files written
  // here would be lost.
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string message;
  } cases[] = {
      {"A -> B -> A", [&] {
         asm_file(path("in/top.asm"), "A", "B", "b.asm", "B");
         asm_file(path("in/b.asm"), "B", "A", "top.asm", "A");
       },
       "top.asm is already being read, not read again: " + path("in/top.asm") + " -> " + path("in/b.asm")},
      {"self-reference", [&] { asm_file(path("in/top.asm"), "A", "A", "top.asm", "A"); }, "is already being read"},
      {"depth 40", [&] {
         // The limit counts the top file: top.asm and d1 to d31 are 32 files, so d32 is the first
         // one refused. The chain is written up to d40 so that d32 exists and is not merely
         // missing.
         asm_file(path("in/top.asm"), "D0", "P1", "d1.asm", "D1");
         for (int i = 1; i <= 40; ++i)
           asm_file(path("in/d" + std::to_string(i) + ".asm"), 'D' + std::to_string(i), 'P' + std::to_string(i + 1),
                    'd' + std::to_string(i + 1) + ".asm", 'D' + std::to_string(i + 1));
       },
       "d32.asm is nested deeper than 32 files"},
      {"absolute location", [&] {
         asm_file(path("in/top.asm"), "A", "X", path("outside/x.model"), "");
         model(path("outside/x.model"), 1);
       },
       path("outside/x.model") + " (" + path("outside/x.model") + ") lies outside"},
      {"../x.model", [&] {
         asm_file(path("in/top.asm"), "A", "X", "../x.model", "");
         model(path("x.model"), 1);
       },
       "lies outside"},
      {"a folder beside the search path whose name begins with its name", [&] {
         // As plain text the path of libx begins with that of lib, so the test for being inside
         // must compare whole directory names.
         fs::create_directories(path("libx"));
         asm_file(path("in/top.asm"), "A", "X", path("libx/x.model"), "");
         model(path("libx/x.model"), 1);
       },
       path("libx/x.model") + " (" + path("libx/x.model") + ") lies outside"},
      {"a folder beside the input's whose name begins with its name", [&] {
         fs::create_directories(path("inx"));
         asm_file(path("in/top.asm"), "A", "X", "../inx/x.model", "");
         model(path("inx/x.model"), 1);
       },
       "../inx/x.model (" + path("inx/x.model") + ") lies outside"},
      {"link out of the search path", [&] {
         // The link itself lies in lib, but its target does not. The place is judged after links
         // are resolved, which is why the message shows the target.
         asm_file(path("in/top.asm"), "A", "X", "part.model", "");
         model(path("outside/secret"), 1);
         fs::create_symlink(path("outside/secret"), path("lib/part.model"));
       },
       '(' + path("outside/secret") + ") lies outside"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files left by an earlier case could be found by the next one. The progress log is spared
    // because the messages are read from it.
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename() != "progress.log") fs::remove_all(e.path());
    fs::create_directories(path("lib"));
    fs::create_directories(path("outside"));
    fs::create_directories(path("in"));
    c.make();
    const std::string top = path("in/top.asm");
    fs::current_path(path("in"));
    const size_t before = progress_text().size();
    Test_block b(4);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(read_catasm_assembly(top, *b.block(), options_), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    // Leaves the directory in, which the next case removes.
    fs::current_path(dir_);
    // No model in these cases may be read, so any point would mean that a refused file was opened.
    EXPECT_TRUE(of_type(b, GCO_POINT).empty());
    // Bounds the growth. In the longest chain 32 files of one part each, with a detail and a ditto
    // per part, come to 64 entities.
    EXPECT_LT(b.count(), 100);
    const std::string text = progress_text().substr(before);
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
}

}  // namespace
