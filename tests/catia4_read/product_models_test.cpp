// Product structures with real part models: the models of an assembly read
// through the model reader of the program, their DETAILs carrying the
// model's file, name and modification time; a model whose read faults ends
// with a message and leaves the reader ready for the next one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>

#include "catia4/read/assembly_read.h"
#include "catia4/read/model_member.h"
#include "catia4/read/session_file.h"
#include "catia4/read/session_read.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/catia4/catia4_assembly_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_session_builder.h"
#include "tests/support/platform/test_files.h"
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

// Where a part is placed by the 12 values: the point's row times the
// matrix, plus the translation.
std::vector<double> placed(const std::vector<double>& p, const std::vector<double>& t) {
  std::vector<double> q(3);
  for (int c = 0; c < 3; ++c) q[c] = p[0] * t[c] + p[1] * t[3 + c] + p[2] * t[6 + c] + t[9 + c];
  return q;
}

// The component modes as the program sets them: the run's component mode
// names a part of the structure, and each model of the structure is read
// whole, whatever the mode.
TEST_F(Product_models_test, ComponentModesReadTheirModelsWhole) {
  point_model(path("lib/bolt.model"), 3);
  point_model(path("lib/nut.model"), 5);
  point_model(path("lib/washer.model"), 7);
  Catia4_assembly_builder sub("SUBC");
  sub.add_part("BOLT", "bolt.1", kTurn, "bolt.model");
  sub.add_part("NUT", "nut.1", kShift, "nut.model");
  ASSERT_TRUE(sub.write(path("lib/sub.asm")));
  Catia4_assembly_builder models("TOPC");
  models.add_part("WASHER", "washer.1", kShift, "washer.model");
  models.add_part("NUT", "nut.1", kTurn, "nut.model");
  ASSERT_TRUE(models.write(path("models.asm")));
  Catia4_assembly_builder subs("TOPC");
  subs.add_part("WASHER", "washer.1", kShift, "washer.model");
  subs.add_part("SUB", "sub.1", kShift, "sub.asm", "SUBC");
  ASSERT_TRUE(subs.write(path("subs.asm")));
  Catia4_session_builder session;
  const int washer = session.add_model("WASHER-ID", "washer");
  session.add_instance(washer, "washer.1", kShift);
  const int nut = session.add_model("NUT-ID", "nut");
  session.add_instance(nut, "nut.1", kTurn);
  ASSERT_TRUE(session.write(path("parts.session")));

  const std::vector<double> bolt_at = {3, 1, 0}, nut_at = {5, 1, 0};
  struct Case {
    const char* input;
    int mode;
    const char* component;
    std::vector<std::vector<double>> points;  // where the points end up
    size_t details, dittos;
  } cases[] = {
      // An assembly of models: the component's model, moved by its placement.
      {"models.asm", 1, "NUT", {placed(nut_at, kTurn)}, 0, 0},
      {"models.asm", 2, "NUT", {placed(nut_at, kTurn)}, 0, 0},
      // "subassy" reads the structure alone, and a model has none.
      {"models.asm", 3, "NUT", {}, 0, 0},
      // An assembly of sub-assemblies: a model inside one, or the whole
      // sub-assembly, its models moved by their placements and its own.
      {"subs.asm", 1, "NUT", {placed(nut_at, kShift)}, 0, 0},
      {"subs.asm", 2, "NUT", {placed(nut_at, kShift)}, 0, 0},
      {"subs.asm", 1, "SUB", {placed(placed(bolt_at, kTurn), kShift), placed(placed(nut_at, kShift), kShift)}, 0, 0},
      {"subs.asm", 2, "SUB", {placed(placed(bolt_at, kTurn), kShift), placed(placed(nut_at, kShift), kShift)}, 0, 0},
      {"subs.asm", 3, "SUB", {}, 2, 2},
      // A session: the component's model placed by its instance, or kept
      // as a DETAIL with its DITTO.
      {"parts.session", 1, "nut", {placed(nut_at, kTurn)}, 0, 0},
      {"parts.session", 3, "nut", {nut_at}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.input << " mode " << c.mode << " " << c.component);
    run_settings.component_mode = c.mode;
    run_settings.component_name = c.component;
    const Assembly_read_options options = assembly_options_of_run();
    Test_block b(4);
    const std::string input = path(c.input);
    if (detect_catia_file_type(input.c_str(), 1) == CATIA_INPUT_SESSION) {
      ASSERT_EQ(read_catses_session(input, *b.block(), options), 0);
    } else {
      ASSERT_EQ(read_catasm_assembly(input, *b.block(), options), 0);
    }
    EXPECT_EQ(run_settings.component_mode, c.mode);
    std::vector<std::vector<double>> points;
    for (int id : of_type(b, GCO_POINT)) {
      const auto* p = static_cast<const POINT*>(b[id].entity);
      points.push_back({p->x, p->y, p->z});
    }
    std::sort(points.begin(), points.end());
    std::vector<std::vector<double>> expected = c.points;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(points, expected);
    EXPECT_EQ(of_type(b, GCO_DETAIL).size(), c.details);
    EXPECT_EQ(of_type(b, GCO_DITTO).size(), c.dittos);
    finish_model_read(nullptr);
  }
  run_settings.component_mode = 0;
  run_settings.component_name.clear();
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

const std::vector<double> kTwice = {2, 0, 0, 0, 2, 0, 0, 0, 2, 10, 20, 30};

// A session of two models, one placed twice: one DETAIL per model, one
// DITTO per instance with its identifier and placement.
TEST_F(Product_models_test, TwoModelSession) {
  for (int kind : {5, 1, 3}) {
    for (bool positional : {false, true}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << (positional ? " positional" : ""));
      point_model(path("lib/bolt.model"), 3);
      point_model(path("lib/washer.model"), 7);
      Catia4_session_builder session(kind);
      session.set_positional(positional);
      const int bolt = session.add_model("BOLT-ID", "bolt", "/nowhere");
      session.add_instance(bolt, "bolt.1", kShift);
      session.add_instance(bolt, "bolt.2", kTwice);
      const int washer = session.add_model("WASHER-ID", "washer");
      session.add_instance(washer, "washer.1");
      ASSERT_TRUE(session.write(path("two.session")));
      ASSERT_EQ(detect_catia_file_type(path("two.session").c_str(), 1), CATIA_INPUT_SESSION);

      Test_block b(4);
      ASSERT_EQ(read_catses_session(path("two.session"), *b.block(), assembly_options_of_run()), 0);
      const auto details = of_type(b, GCO_DETAIL);
      ASSERT_EQ(details.size(), 2u);
      EXPECT_EQ(text(b, details[0], 1001), "bolt");
      EXPECT_EQ(text(b, details[0], 21001), "bolt");
      EXPECT_EQ(text(b, details[0], 21101), path("lib/bolt.model"));
      const auto dittos = of_type(b, GCO_DITTO);
      ASSERT_EQ(dittos.size(), 3u);
      EXPECT_EQ(text(b, dittos[0], 1001), "bolt.1");
      EXPECT_EQ(text(b, dittos[1], 1001), "bolt.2");
      EXPECT_EQ(text(b, dittos[2], 1001), "washer.1");
      const auto* twice = static_cast<const DITTO*>(b[dittos[1]].entity);
      EXPECT_EQ(twice->detail_id, details[0]);
      EXPECT_DOUBLE_EQ(twice->scale, 2);
      EXPECT_DOUBLE_EQ(twice->transform[0], 1);
      EXPECT_DOUBLE_EQ(twice->transform[11], 30);
      // Without a placement sub-record: identity.
      const auto* washer1 = static_cast<const DITTO*>(b[dittos[2]].entity);
      EXPECT_DOUBLE_EQ(washer1->scale, 1);
      EXPECT_DOUBLE_EQ(washer1->transform[9], 0);
      for (int id : dittos) EXPECT_EQ(b[id].header->usage, 'n');
      EXPECT_EQ(of_type(b, GCO_POINT).size(), 2u);
      EXPECT_EQ(progress_text().find("Error"), std::string::npos) << progress_text();
    }
  }
}

// How a session's model names become files.
TEST_F(Product_models_test, SessionModelNames) {
  struct Case {
    const char* what;
    std::string file, directory, nick;
    std::string on_disk;  // empty: none
    bool only_search_path;
    bool empty_search_path;
    bool found;
  } cases[] = {
      {"the nickname over the file field", "bolt", "", "nut", "lib/nut.model", false, false, true},
      {"blank and slash", "a b/c", "", "", "lib/a\xB1" "b\xB4" "c.model", false, false, true},
      {"the directory", "part", "DIR", "", "lib/sub/part.model", false, false, true},
      {"only the search path, which is empty", "bolt", "", "", "bolt.model", true, true, false},
      {"a directory outside", "bolt", "OUT", "", "", false, false, false},
      // Beside the session, read from another working directory.
      {"beside the session", "near", "", "", "in/near.model", false, false, true},
      {"beside the session, in a directory of its own", "part", "sub", "", "in/sub/part.model", false, false, true},
      {"beside the session, only the search path", "near", "", "", "in/near.model", true, false, false},
      {"a directory beside the search path whose name begins with its name", "bolt", "SIB", "", "",
       false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run_read_error_flag = 0;
    fs::remove_all(dir_ + "/lib");
    fs::remove_all(dir_ + "/in");
    fs::create_directories(dir_ + "/lib/sub");
    fs::create_directories(dir_ + "/in/sub");
    if (!c.on_disk.empty()) point_model(path(c.on_disk), 9);
    const std::string directory = c.directory == "DIR"   ? path("lib/sub")
                                  : c.directory == "OUT" ? path("outside")
                                  : c.directory == "SIB" ? path("libx")
                                                         : c.directory;
    Catia4_session_builder session;
    const int m = session.add_model("M", c.file, directory, c.nick);
    session.add_instance(m, "m.1");
    fs::create_directories(dir_ + "/in");
    fs::create_directories(dir_ + "/outside");
    ASSERT_TRUE(session.write(path("in/names.session")));
    Assembly_read_options options = assembly_options_of_run();
    options.only_search_path = c.only_search_path;
    if (c.empty_search_path) options.search_path.clear();
    if (c.directory == "OUT") point_model(path("outside/bolt.model"), 9);
    if (c.directory == "SIB") {
      fs::create_directories(dir_ + "/libx");
      point_model(path("libx/bolt.model"), 9);
    }
    Test_block b(4);
    ASSERT_EQ(read_catses_session(path("in/names.session"), *b.block(), options), 0);
    EXPECT_EQ(of_type(b, GCO_POINT).size(), c.found ? 1u : 0u) << progress_text();
    // A model that is not found is a read error of the run.
    EXPECT_EQ(run_read_error_flag, c.found ? 0 : 1);
    if (!c.found) {
      EXPECT_NE(progress_text().find("Error: Failed to locate catia model"), std::string::npos);
    }
    if (c.directory == "OUT") {
      EXPECT_NE(progress_text().find("lies outside"), std::string::npos);
    }
    if (c.directory == "SIB") {
      EXPECT_NE(progress_text().find("(" + path("libx/bolt.model") + ") lies outside"), std::string::npos)
          << progress_text();
    }
  }
}

// Chains that never return, steps of 0 and damaged files end with a message
// in bounded time.
TEST_F(Product_models_test, HostileSessions) {
  point_model(path("lib/bolt.model"), 3);
  auto make = [&](const std::function<void(Catia4_session_builder&, int)>& damage) {
    Catia4_session_builder s;
    const int m = s.add_model("B", "bolt");
    s.add_instance(m, "b.1");
    s.add_instance(m, "b.2");
    damage(s, m);
    return s;
  };
  struct Case {
    const char* what;
    std::function<void(Catia4_session_builder&, int)> damage;
    std::string message;
  } cases[] = {
      {"instances in a ring", [](Catia4_session_builder& s, int m) { s.loop_instances(m, 0); }, "refer back to record"},
      {"a chain in a ring", [](Catia4_session_builder& s, int m) { s.loop_chain(m); }, "met twice in the chain"},
      {"a step of 0", [](Catia4_session_builder& s, int) { s.set_step(0, 0); }, "has no length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(make(c.damage).write(path("bad.session")));
    Test_block b(4);
    read_catses_session(path("bad.session"), *b.block(), assembly_options_of_run());
    EXPECT_NE(progress_text().find(c.message), std::string::npos) << progress_text();
  }
  // Every cut and every damaged byte of a good session reads or fails
  // cleanly.
  const std::vector<unsigned char> good = make([](Catia4_session_builder&, int) {}).bytes();
  for (size_t cut = 0; cut < good.size(); cut += 7) {
    std::vector<unsigned char> bytes(good.begin(), good.begin() + static_cast<long>(cut));
    ASSERT_TRUE(c4test::write_file(path("cut.session"), bytes));
    Test_block b(4);
    read_catses_session(path("cut.session"), *b.block(), assembly_options_of_run());
  }
  for (size_t at = 1900; at < good.size(); ++at) {
    std::vector<unsigned char> bytes = good;
    bytes[at] = static_cast<unsigned char>(bytes[at] ^ 0xA5);
    ASSERT_TRUE(c4test::write_file(path("hit.session"), bytes));
    Test_block b(4);
    read_catses_session(path("hit.session"), *b.block(), assembly_options_of_run());
  }
}

// The lengths of a session's cards are held to the file: a small session
// whose index card claims a gigabyte or more is indexed within its own
// bytes, and its models are read.
TEST_F(Product_models_test, SessionLengthsAreHeldToTheFile) {
  point_model(path("lib/bolt.model"), 3);
  for (uint32_t claimed : {0x40000000u, 0x7ffffff0u}) {
    SCOPED_TRACE(claimed);
    Catia4_session_builder session;
    session.add_instance(session.add_model("B", "bolt"), "b.1");
    session.set_index_length(claimed);
    ASSERT_TRUE(session.write(path("long.session")));
    const long size = static_cast<long>(fs::file_size(path("long.session")));
    Session_file file;
    ASSERT_EQ(check_session_file(file, path("long.session")), 1);
    const Session_header& h = file.get_session_header();
    EXPECT_LE(h.index_start + h.index_length, size);
    EXPECT_LE(h.data_start + h.data_length, size);
    bool positional = true;
    const std::vector<long> index = index_session_records(file, positional);
    EXPECT_FALSE(positional);
    EXPECT_LE(static_cast<long>(index.size()), size / 8 + 100);
    file.close();
    Test_block b(4);
    ASSERT_EQ(read_catses_session(path("long.session"), *b.block(), assembly_options_of_run()), 0);
    EXPECT_EQ(of_type(b, GCO_POINT).size(), 1u);
    EXPECT_EQ(of_type(b, GCO_DITTO).size(), 1u);
  }
}

// The kind of a session's model part from its tags, and the expectation
// flipped for a session of the other form.
TEST(Session_file_test, BlockKindsAndTheKindFlip) {
  EXPECT_EQ(get_model_block_kind("CATIA   ", "SPOOL   ", "MODSES  "), BLOCK_SESSION_MODEL);
  EXPECT_EQ(get_model_block_kind("CATIA   ", "        ", "        "), BLOCK_MODEL);
  EXPECT_EQ(get_model_block_kind("        ", "PROJECT ", "        "), BLOCK_EXPORT);
  EXPECT_EQ(get_model_block_kind("        ", "SPOOL   ", "MODSES  "), BLOCK_SESSION_MODEL);
  EXPECT_EQ(get_model_block_kind("        ", "SPOOL   ", "        "), BLOCK_NOT_A_MODEL);
  const Temp_folder folder("gcv_session_kind");
  const std::string& dir = folder.path();
  ASSERT_FALSE(dir.empty());
  ASSERT_TRUE(Catia4_session_builder(3).write(dir + "/k3.session"));
  Session_file f;
  EXPECT_EQ(f.open_session_file(dir + "/k3.session", 1), 6);
  EXPECT_EQ(check_session_file(f, dir + "/k3.session"), 0);
  EXPECT_TRUE(f.expect_mvs);
  EXPECT_EQ(f.get_session_header().kind, 3);
  EXPECT_EQ(f.get_session_header().header_count, 25);
  {
    Scoped_env env;
    env.set("ZRM_CATIA_FILE_TYPE", "export");
    long offset = 0, length = 0;
    EXPECT_NE(f.find_model_block(1, offset, length), 0);
  }
}

}  // namespace
