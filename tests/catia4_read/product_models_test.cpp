// Product structures with real part models: the models of an assembly read
// through the model reader of the program, their DETAILs carrying the
// model's file, name and modification time; a model whose read faults ends
// with a message and leaves the reader ready for the next one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "catia4/read/assembly_read.h"
#include "catia4/read/model_member.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "runtime/access/attribute_access.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/catia4_assembly_builder.h"
#include "tests/support/catia4_read_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using c4test::Form;
using c4test::Model_builder;

const std::vector<double> kShift = {1, 0, 0, 0, 1, 0, 0, 0, 1, 100, 0, 0};
const std::vector<double> kTurn = {0, 2, 0, -2, 0, 0, 0, 0, 2, 0, 50, 0};

class Product_models_test : public Catia4_model_read_test {
 protected:
  void SetUp() override {
    Catia4_model_read_test::SetUp();
    open_progress();
    dir_ = fs::canonical(temp_path("")).string();
    fs::create_directories(dir_ + "/lib");
    env_.set("VX_CATIA_SEARCH_PATH", dir_ + "/lib");
    env_.unset("VX_SEARCH_PATH");
    env_.unset("PDN_PATH");
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    Catia4_model_read_test::TearDown();
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // A model of one point.
  void point_model(const std::string& p, double x, Form form = Form::aix) const {
    Model_builder m(form);
    m.add_point(x, 1, 0, "*PT" + std::to_string(static_cast<int>(x)));
    ASSERT_TRUE(c4test::write_file(p, c4test::File_builder().add(m).build()));
  }
  static std::vector<int> of_type(Test_block& b, int type) {
    std::vector<int> ids;
    for (int i = 0; i < b.count(); ++i)
      if (b[i].header && b[i].header->entity_type == type) ids.push_back(i);
    return ids;
  }
  static std::string text(Test_block& b, int id, int code) {
    char* t = code == 1001 ? get_tag_attribute(b.slots(), id) : get_text_attribute(b.slots(), id, code);
    const std::string s = t ? t : "";
    gco_free(t);
    return s;
  }

  std::string dir_;
  fs::path old_;
  Scoped_env env_;
};

// A nested assembly of real models, in both number forms of the models.
TEST_F(Product_models_test, NestedAssemblyOfRealModels) {
  for (Form form : {Form::aix, Form::mvs}) {
    SCOPED_TRACE(form == Form::aix ? "aix" : "mvs");
    point_model(path("lib/bolt.model"), 3, form);
    point_model(path("washer.model"), 7, form);
    Catia4_assembly_builder sub("SUBC");
    sub.add_part("BOLT", "bolt.1", kTurn, "bolt.model");
    ASSERT_TRUE(sub.write(path("lib/sub.asm")));
    Catia4_assembly_builder top("TOPC");
    top.add_part("SUB", "sub.1", kShift, "sub.asm", "SUBC");
    top.add_part("SUB", "sub.2", kTurn, "sub.asm", "SUBC");
    top.add_part("WASHER", "washer.1", kShift, "washer.model");
    ASSERT_TRUE(top.write(path("top.asm")));

    Test_block b(4);
    const Assembly_read_options options = assembly_options_of_run();
    ASSERT_EQ(options.search_path, std::vector<std::string>{dir_ + "/lib"});
    ASSERT_EQ(read_catasm_assembly(path("top.asm"), *b.block(), options), 0);
    const auto details = of_type(b, GCO_DETAIL);
    ASSERT_EQ(details.size(), 3u);
    ASSERT_EQ(of_type(b, GCO_DITTO).size(), 4u);
    const auto points = of_type(b, GCO_POINT);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_TRUE(of_type(b, GCO_DESIGN).empty());
    for (int id : points) EXPECT_EQ(b[id].header->usage, 'g');
    int bolt = -1;
    for (int d : details)
      if (text(b, d, 1001) == "BOLT") bolt = d;
    ASSERT_GE(bolt, 0);
    EXPECT_EQ(text(b, bolt, 21101), path("lib/bolt.model"));
    EXPECT_EQ(text(b, bolt, 21001), "bolt");
    struct stat st;
    ASSERT_EQ(::stat(path("lib/bolt.model").c_str(), &st), 0);
    EXPECT_EQ(text(b, bolt, 20010904), std::to_string(static_cast<long long>(st.st_mtime)));
    const auto* detail = static_cast<const DETAIL*>(b[bolt].entity);
    ASSERT_EQ(detail->num_ents, 1);
    const auto* p = static_cast<const POINT*>(b[detail->member_ids[0]].entity);
    EXPECT_DOUBLE_EQ(p->x, 3);
    EXPECT_EQ(progress_text().find("Error"), std::string::npos) << progress_text();
    finish_model_read(nullptr);
  }
}

// "component" keeps one part, placed where it is read; "subassy" keeps
// the named sub-assembly's structure.
TEST_F(Product_models_test, ComponentModes) {
  point_model(path("lib/bolt.model"), 3);
  point_model(path("lib/nut.model"), 5);
  Catia4_assembly_builder sub("SUBC");
  sub.add_part("BOLT", "bolt.1", kTurn, "bolt.model");
  sub.add_part("NUT", "nut.1", kShift, "nut.model");
  ASSERT_TRUE(sub.write(path("lib/sub.asm")));
  Catia4_assembly_builder top("TOPC");
  top.add_part("WASHER", "washer.1", kShift, "washer.model");
  top.add_part("SUB", "sub.1", kShift, "sub.asm", "SUBC");
  ASSERT_TRUE(top.write(path("top.asm")));

  Assembly_read_options options = assembly_options_of_run();
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    options.component_mode = mode;
    options.component = "NUT";
    Test_block b(4);
    ASSERT_EQ(read_catasm_assembly(path("top.asm"), *b.block(), options), 0);
    EXPECT_TRUE(of_type(b, GCO_DETAIL).empty());
    EXPECT_TRUE(of_type(b, GCO_DITTO).empty());
    const auto points = of_type(b, GCO_POINT);
    ASSERT_EQ(points.size(), 1u);  // the nut alone, moved by its own placement
    const auto* p = static_cast<const POINT*>(b[points[0]].entity);
    EXPECT_DOUBLE_EQ(p->x, 105);
    EXPECT_EQ(b[points[0]].header->usage, 'n');
    // The washer outside the component is not looked for.
    EXPECT_EQ(progress_text().find("washer.model"), std::string::npos);
  }
  // "subassy": the structure alone (models located, not read) of the named
  // sub-assembly, its own dittos standalone and moved where it is placed.
  options.component_mode = 3;
  options.component = "SUB";
  Test_block b(4);
  ASSERT_EQ(read_catasm_assembly(path("top.asm"), *b.block(), options), 0);
  EXPECT_TRUE(of_type(b, GCO_POINT).empty());
  const auto dittos = of_type(b, GCO_DITTO);
  ASSERT_EQ(dittos.size(), 2u);
  for (int id : dittos) {
    EXPECT_EQ(b[id].header->usage, 'n');
    const auto* d = static_cast<const DITTO*>(b[id].entity);
    if (text(b, id, 1001) == "bolt.1") {
      EXPECT_NEAR(d->transform[9], 100, 1e-9);
      EXPECT_NEAR(d->transform[10], 50, 1e-9);
    }
  }
  EXPECT_EQ(of_type(b, GCO_DETAIL).size(), 2u);  // the two empty model details
}

// "add_refassyname": the models are located and named, their geometry not
// read.
TEST_F(Product_models_test, AddRefassynameLocatesWithoutReading) {
  point_model(path("lib/bolt.model"), 3);
  Catia4_assembly_builder top("TOPC");
  top.add_part("BOLT", "bolt.1", kShift, "bolt.model");
  ASSERT_TRUE(top.write(path("top.asm")));
  Assembly_read_options options = assembly_options_of_run();
  options.add_refassyname = true;
  run_settings.catia4_reader.add_refassyname = 1;
  Test_block b(4);
  ASSERT_EQ(read_catasm_assembly(path("top.asm"), *b.block(), options), 0);
  run_settings.catia4_reader.add_refassyname = 0;
  const auto details = of_type(b, GCO_DETAIL);
  ASSERT_EQ(details.size(), 1u);
  EXPECT_TRUE(of_type(b, GCO_POINT).empty());
  EXPECT_EQ(text(b, details[0], 21101), path("lib/bolt.model"));
}

// A read that faults: -9 with the signal's message; the reader is finished,
// so the next model reads.
TEST_F(Product_models_test, ASignalInAModelReadLeavesTheReaderReady) {
  point_model(path("lib/a.model"), 3);
  point_model(path("lib/b.model"), 4);
  Test_block b(4);
  std::vector<int> members;
  struct sigaction before;
  sigaction(SIGSEGV, nullptr, &before);
  const int r = read_model_member_with(path("lib/a.model"), *b.block(), members, [](GCO_block_struct& scratch) {
    read_open_model(scratch);
    std::raise(SIGSEGV);
    return 0;
  });
  EXPECT_EQ(r, MODEL_MEMBER_SIGNAL);
  EXPECT_TRUE(members.empty());
  EXPECT_EQ(b.count(), 0);
  EXPECT_NE(progress_text().find("***  Signal 11 Error Occured - EXITING"), std::string::npos);
  ASSERT_EQ(read_model_member(path("lib/b.model"), *b.block(), members), 0);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_DOUBLE_EQ(static_cast<const POINT*>(b[members[0]].entity)->x, 4);
  // The handlers of the program are back after the read.
  struct sigaction now;
  sigaction(SIGSEGV, nullptr, &now);
  EXPECT_EQ(now.sa_handler, before.sa_handler);
}

}  // namespace
