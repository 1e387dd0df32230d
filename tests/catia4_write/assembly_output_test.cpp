// Session and product-structure output: one sub-part model per detail and
// scale, the session construction file with its procedures and the `_ps`
// product-structure file; the naming rules of the sub-part models and of
// the structure's names.
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "catia4/write/session/ps_structure.h"
#include "catia4/write/session/session_files.h"
#include "catia4/write/session/subpart_models.h"
#include "catia4/write/leg/write_leg.h"
#include "frame/reports/entity_account.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "math/rotation_angles.h"
#include "runtime/core/recovery.h"
#include "runtime/core/run_state.h"
#include "runtime/options/keyword_table.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"
#include "tests/support/scoped_env.h"

namespace {

using c4w::Vec3;

// The usage of an entity that belongs to a detail. placed_leaves starts from the entities of usage
// 'n', so a ditto marked this way is reached through its detail and not a second time as a
// placement of the model's own.
const Slot_spec kMember{.usage = 'g'};

// The members are slot ids, so they have to be in the block before their detail. A null tag leaves
// the detail without a name.
int add_detail(Test_block& b, std::vector<int> members, const char* tag) {
  const int id = b.add(GCO_DETAIL, create_detail(2700, static_cast<int>(members.size()), members.data()));
  if (tag) add_tag_attribute(b.slots(), id, tag);
  return id;
}

// Packs the nine rotation values and then the translation into the twelve numbers of a DITTO. The
// scale stays a field of its own: a point goes to scale * (point * rows) + t, so the translation
// is not scaled (see placed_by). Returns the slot id of the ditto.
int add_ditto(Test_block& b, int detail, double scale, const std::array<double, 9>& rows, const Vec3& t,
              const Slot_spec& spec = {}) {
  double transform[12];
  for (int i = 0; i < 9; ++i) transform[i] = rows[static_cast<std::size_t>(i)];
  for (int i = 0; i < 3; ++i) transform[9 + i] = t[static_cast<std::size_t>(i)];
  return b.add(GCO_DITTO, create_ditto(2710, detail, scale, transform), spec);
}

constexpr std::array<double, 9> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Points are row vectors, so each row is the image of an axis: x goes to y and y to -x, a quarter
// turn about z.
constexpr std::array<double, 9> kTurnedZ = {0, 1, 0, -1, 0, 0, 0, 0, 1};
// The determinant is -1. The writer takes such a placement as mirrored and gives it a sub-part of
// negative scale, apart from the unmirrored one of the same size.
constexpr std::array<double, 9> kMirrorX = {-1, 0, 0, 0, 1, 0, 0, 0, 1};

// The assembly of the tests: a point of the model's own; the detail
// "Bracket Left" (a point and a line) placed at scales 1, 1.0000001 and 2,
// once mirrored, and once inside the detail "Frame", which holds nothing
// but that ditto and is placed once; a deleted ditto of scale 3.
struct Assembly {
  // Slot ids in the block, -1 until build_assembly has set them. The deleted ditto is not among
  // them.
  int bracket = -1;
  int frame = -1;
  int nested = -1;
  std::vector<int> dittos;
};

// The order of the calls fixes the slot ids that tests and expected log lines quote as numbers:
// design 0, own point 1, members 2 and 3, bracket 4, its dittos 5 to 8, nested ditto 9, frame 10,
// its ditto 11, deleted ditto 12. An entity put in between shifts all that follow.
Assembly build_assembly(Test_block& b) {
  Assembly a;
  c4w::add_design(b);
  c4w::add_point(b, {5, 5, 5});
  const int p = c4w::add_point(b, {1, 2, 3});
  const int l = c4w::add_line(b, {0, 0, 0}, {4, 5, 6});
  // Without this mark the two members would also count as geometry of the model itself, and the
  // master, expected to hold the point (5, 5, 5) alone, would get them too.
  b[p].header->usage = 'g';
  b[l].header->usage = 'g';
  a.bracket = add_detail(b, {p, l}, "Bracket Left");
  a.dittos.push_back(add_ditto(b, a.bracket, 1, kIdentity, {100, 0, 0}));
  // The scale differs from 1 by 1e-7, within the 1e-5 under which two scales count as the same, so
  // this placement shares BRACKET_LEFT.model with the one before.
  a.dittos.push_back(add_ditto(b, a.bracket, 1.0000001, kTurnedZ, {0, 100, 0}));
  a.dittos.push_back(add_ditto(b, a.bracket, 2, kIdentity, {0, 0, 100}));
  a.dittos.push_back(add_ditto(b, a.bracket, 1, kMirrorX, {-100, 0, 0}));
  a.nested = add_ditto(b, a.bracket, 1, kTurnedZ, {10, 0, 0}, kMember);
  a.frame = add_detail(b, {a.nested}, "Frame");
  a.dittos.push_back(add_ditto(b, a.frame, 1, kIdentity, {0, 0, -100}));
  // A deleted slot keeps its header and entity; only the he_id of -1 tells it apart. Scale 3 is
  // used nowhere else, so a BRACKET_LEFT_3.model could come from this ditto alone.
  const int deleted = add_ditto(b, a.bracket, 3, kIdentity, {0, 0, 0});
  b[deleted].he_id = -1;
  return a;
}

// True for a folder as well as for a file, since stat succeeds on both.
bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The points of a model's points and curves, each entity's points sorted,
// the entities sorted: what a sub-part model holds, in any order.
using Shape = std::vector<std::array<double, 3>>;
// Curves are taken as GCO_STRING or GCO_PCURVE, so the comparison does not depend on which of the
// two a line comes back as. Sorting also removes the direction of a curve and the order of the
// entities. Slots without header or entity are passed over.
std::vector<Shape> shapes_of(const GCO_block_struct& read) {
  std::vector<Shape> out;
  for (int i = 0; i < read.num_ents; ++i) {
    const HEntity_definition& s = read.gco_data[i];
    if (!s.header || !s.entity) continue;
    const int type = s.header->entity_type;
    if (type != GCO_POINT && type != GCO_STRING && type != GCO_PCURVE) continue;
    const std::vector<double> v = c4rt::entity_samples(s);
    Shape shape;
    for (std::size_t k = 0; k + 2 < v.size(); k += 3) shape.push_back({v[k], v[k + 1], v[k + 2]});
    std::sort(shape.begin(), shape.end());
    // unique drops neighbours only, hence the sort before it. The points must be exactly equal to
    // be merged.
    shape.erase(std::unique(shape.begin(), shape.end()), shape.end());
    out.push_back(shape);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The detail's point and line at the factor.
std::vector<Shape> bracket_at(double f) {
  // Sorting comes after scaling because the factor can turn the order round: at -1 the line's end
  // (-4, -5, -6) comes before its start at the origin. The line then also comes before the point
  // (-1, -2, -3), although the point is listed first here.
  std::vector<Shape> out = {{{1 * f, 2 * f, 3 * f}}, {{0, 0, 0}, {4 * f, 5 * f, 6 * f}}};
  for (Shape& s : out) std::sort(s.begin(), s.end());
  std::sort(out.begin(), out.end());
  return out;
}

// Compares by position, so both sides must have been sorted by the same rule. The size checks are
// ASSERTs because the loops index want by the sizes of got; a failure leaves this helper, and the
// calling test goes on.
void expect_same_shapes(const std::vector<Shape>& got, const std::vector<Shape>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].size(), want[i].size()) << what << " entity " << i;
    for (std::size_t k = 0; k < got[i].size(); ++k)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[i][k][static_cast<std::size_t>(c)], want[i][k][static_cast<std::size_t>(c)], 1e-9)
            << what << " entity " << i << " point " << k;
  }
}

std::string golden(const std::string& name) { return std::string(GCV_TEST_DATA_DIR) + "/catia4/assembly/" + name; }

// The names of sub-parts and structure nodes depend on environment variables and on a replacement
// character that is kept between calls. SetUp clears both, so that expected names and golden files
// do not depend on the shell that runs the tests.
class Assembly_output_test : public Catia4_write_test {
 protected:
  void SetUp() override {
    Catia4_write_test::SetUp();
    env_.unset("VX_CATIA_PREFIX");
    env_.unset("VX_CATIA_REPCHAR");
    env_.unset("VX_CATIA_OUTCHARS");
    env_.unset("CADDS_REP_CHAR");
    // Comes after CADDS_REP_CHAR is unset, so that the character is next determined without it.
    reset_ps_replacement_character();
    open_progress();
  }
  void TearDown() override {
    // A test that has set its own character, such as the X of the test with CADDS_REP_CHAR, would
    // otherwise hand it on to the next test in the process.
    reset_ps_replacement_character();
    Catia4_write_test::TearDown();
  }
  Scoped_env env_;
};

// ---------------------------------------------------------------------------
// Names.

TEST_F(Assembly_output_test, CatiaNameFilterKeepsTheOutputsOwnCharacters) {
  struct Row {
    const char* text;
    bool ps_assy;
    const char* repchar;   // VX_CATIA_REPCHAR, null unset
    const char* outchars;  // VX_CATIA_OUTCHARS, null unset
    const char* want;
  };
  // Letters become capitals and trailing blanks are dropped, not replaced. In the long row ps_assy
  // replaces ! $ , : = ^ and ~ but keeps # % + - . and @, while the other mode keeps them all. A
  // set VX_CATIA_OUTCHARS stands in place of the built-in list and does not add to it: with "-"
  // the point in "x.y-z" is replaced, although it is kept by default.
  const Row rows[] = {
      {"Bracket 1", false, nullptr, nullptr, "BRACKET_1"},
      {"Bracket 1", false, "-", nullptr, "BRACKET-1"},
      {"Bracket Left   ", false, nullptr, nullptr, "BRACKET_LEFT"},
      {"a!b#c$d%e+f,g-h.i:j=k@l^m_n~o", false, nullptr, nullptr, "A!B#C$D%E+F,G-H.I:J=K@L^M_N~O"},
      {"a!b#c$d%e+f,g-h.i:j=k@l^m_n~o", true, nullptr, nullptr, "A_B#C_D%E+F_G-H.I_J_K@L_M_N_O"},
      {"/part=1", false, nullptr, nullptr, "_PART=1"},
      {"/part=1", true, nullptr, nullptr, "_PART_1"},
      {"x.y-z", false, nullptr, "-", "X_Y-Z"},
      {"x.y-z", false, nullptr, "", "X_Y_Z"},
      {"tab\there", true, "*", nullptr, "TAB*HERE"},
  };
  for (const Row& r : rows) {
    // Made anew for each row, so that the variables of one row do not reach the next; a null
    // pointer in the row leaves the variable unset.
    Scoped_env env;
    env.assign("VX_CATIA_REPCHAR", r.repchar);
    env.assign("VX_CATIA_OUTCHARS", r.outchars);
    std::string text = r.text;
    filter_catia_name(text, r.ps_assy);
    EXPECT_EQ(text, r.want) << r.text << (r.ps_assy ? " (ps_assy)" : "");
  }
}

TEST_F(Assembly_output_test, StructureNamesInBothModes) {
  struct Row {
    const char* text;
    int mode;
    const char* want;
  };
  // Mode 1 gives capitals and mode 0 small letters, and they exchange some characters in opposite
  // directions: mode 1 turns _ into & and . into @, mode 0 turns them back. The first character
  // has a rule of its own: in mode 1 the slashes of "/top/sub" become = in front and a point
  // further on; in mode 0 the first = of "=x=y" becomes a slash and the second the replacement +.
  // Blanks at both ends are dropped.
  const Row rows[] = {
      {"Bracket Left", 0, "bracket+left"},
      {"Bracket Left", 1, "BRACKET+LEFT"},
      {"  a_b.c&d@e  ", 1, "A&B@C&D@E"},
      {"  a_b.c&d@e  ", 0, "a_b.c_d.e"},
      {"/top/sub", 1, "=TOP.SUB"},
      {"/top/sub", 0, "+top+sub"},
      {"=x=y", 1, "+X+Y"},
      {"=x=y", 0, "/x+y"},
      {"#$%+-", 1, "#$%+-"},
      {"#$%+-", 0, "#$%+-"},
      {"a*b", 0, "a+b"},
  };
  for (const Row& r : rows) {
    std::string out;
    normalise_ps_name(r.text, out, r.mode);
    EXPECT_EQ(out, r.want) << r.text << " mode " << r.mode;
  }
}

TEST_F(Assembly_output_test, StructureReplacementCharacterTooLongIsCutOnce) {
  // Two characters where one is wanted: the first, X, is used. The reset after it matters because
  // the character is kept once it has been determined, and a kept one would hide the new value.
  env_.set("CADDS_REP_CHAR", "XY");
  reset_ps_replacement_character();
  std::string a, b;
  normalise_ps_name("Bracket Left", a, 0);
  // In mode 1 a slash that is not in front becomes a point, so the X does not appear in this name.
  normalise_ps_name("one/two", b, 1);
  EXPECT_EQ(a, "bracketXleft");
  EXPECT_EQ(b, "ONE.TWO");
  const std::string p = progress_text();
  EXPECT_NE(p.find("Warning - replacement character provided too long\n          Truncated to \" X \"\n"),
            std::string::npos)
      << p;
  // The first and the last place of the text are the same only if it occurs once. Both would also
  // agree if it were missing, which the check before has ruled out.
  EXPECT_EQ(p.find("Truncated to"), p.rfind("Truncated to")) << "said once";
}

// A # followed by nothing or by digits alone does not count as a name. One letter among the digits
// is enough to make it one, and digits without the # are a name too.
TEST(Assembly_names, MeaningfulTexts) {
  EXPECT_EQ(is_meaningful_text(""), 0);
  EXPECT_EQ(is_meaningful_text(nullptr), 0);
  EXPECT_EQ(is_meaningful_text("#"), 0);
  EXPECT_EQ(is_meaningful_text("#0123"), 0);
  EXPECT_EQ(is_meaningful_text("#12a"), 1);
  EXPECT_EQ(is_meaningful_text("part.model"), 1);
  EXPECT_EQ(is_meaningful_text("12"), 1);
}

TEST_F(Assembly_output_test, SubpartNamesByDetailAndScale) {
  // One list serves all the steps: it remembers which detail and scale got which name, so each
  // result depends on the steps before it and the rows cannot be reordered.
  Subpart_list list;
  std::string out;
  const char* main = "out/asm.model";
  const std::string long_stem(70, 'L');
  struct Step {
    const char* stem;
    const char* name;  // detail name; null for a detail without one
    int id;
    double scale;
    // 1 for a name newly made and entered in the list, 0 when the detail at this scale already has
    // one and gets it again.
    int want_result;
    const char* want;
  };
  // A scale other than 1 adds its size without the sign, so scale -1 becomes _1. If a name is
  // taken by another detail, the detail's id is added: bracket_1 gives BRACKET_1 in capitals,
  // which exists, hence BRACKET_1_9. A detail without a usable name is called by its id, followed
  // by the scale where that is not 1, as in 12_0.5.
  const Step steps[] = {
      {"Bracket 1", "Bracket 1", 4, 1.0, 1, "out/BRACKET_1"},
      {"Bracket 1", "Bracket 1", 4, 1.0000001, 0, "out/BRACKET_1"},  // within 1e-5: the same sub-part
      {"Bracket 1", "Bracket 1", 4, 2.0, 1, "out/BRACKET_1_2"},
      {"Bracket 1", "Bracket 1", 4, -1.0, 1, "out/BRACKET_1_1"},  // mirrored
      {"bracket_1", "bracket_1", 9, 1.0, 1, "out/BRACKET_1_9"},   // its plain name is taken
      {nullptr, nullptr, 12, 1.0, 1, "out/12"},
      {nullptr, nullptr, 12, 1.0, 0, "out/12"},
      {nullptr, nullptr, 12, 0.5, 1, "out/12_0.5"},
      {long_stem.c_str(), "long", 13, 1.0, 1, "out/13"},  // name part beyond 68: numbered
      {"   ", "   ", 14, 2.0, 1, "out/14_2"},                // nothing left of the name: numbered
  };
  for (const Step& s : steps) {
    const std::string stem = s.stem ? s.stem : "";
    const std::string name = s.name ? s.name : "";
    // The argument after the id is -1 for a detail without a name and 0 for one that has a name.
    const int rc = make_submodel_file_name(out, stem, name, "out/", main, s.id, s.name ? 0 : -1, s.scale,
                                           SUBPART_NAME_PART_MAX, list);
    EXPECT_EQ(rc, s.want_result) << stem << " at " << s.scale;
    EXPECT_EQ(out, s.want) << stem << " at " << s.scale;
  }
  // Ten steps, two of which found an earlier entry (the second and the seventh), leave eight.
  EXPECT_EQ(list.size(), 8u);
  EXPECT_EQ(progress_text().find("Unable to generate unique named file"), std::string::npos);
}

TEST_F(Assembly_output_test, SubpartNamesThatCannotBeMade) {
  Subpart_list list;
  std::string out;
  // A detail name beyond 85 characters is refused, naming the detail.
  EXPECT_EQ(make_submodel_file_name(out, "x", std::string(86, 'n'), "", "asm.model", 7, 0, 1, 68, list), -1);
  // A refused name must leave no entry, or a later placement of the detail would find it and take
  // it for a model that exists.
  EXPECT_TRUE(list.empty());
  EXPECT_NE(progress_text().find("name of detail 7 is longer than 85"), std::string::npos);
  // A numbered form that would have to be cut before its name part, or
  // before the start of the path.
  const std::string prefix = "dd/" + std::string(70, 'v') + ".";
  EXPECT_EQ(make_submodel_file_name(out, "", "", prefix, "dd/ab", 8, -1, 1, 68, list), -1);
  EXPECT_EQ(make_submodel_file_name(out, "", "", prefix, "a", 8, -1, 1, 68, list), -1);
  EXPECT_TRUE(list.empty());
  EXPECT_NE(progress_text().find("numbered sub-part name of detail 8"), std::string::npos);
  // The cut of a long numbered form ends where the main model's path ends.
  const std::string main = "d/" + std::string(70, 'm');
  EXPECT_EQ(make_submodel_file_name(out, "", "", main + "_", main.c_str(), 9, -1, 1, 68, list), 1);
  EXPECT_EQ(out, "d/" + std::string(66, 'm') + "_9");
  // Two forms taken: the round form after the second.
  list.push_back({"other", "e/A_5", 1});
  list.push_back({"other2", "e/A", 1});
  EXPECT_EQ(make_submodel_file_name(out, "a", "A", "e/", "e/asm", 5, 0, 1, 68, list), 1);
  EXPECT_EQ(out, "e/A_5_1");
  EXPECT_EQ(progress_text().find("Unable to generate unique named file"), std::string::npos);
  // Both forms taken and no room for a round form in the name part: the
  // warning, and no name.
  const std::string full(66, 'F');
  // The 66 letters and "_5" fill the 68 characters exactly, so a further "_1" does not fit.
  list.push_back({"other3", "e/" + full + "_5", 1});
  list.push_back({"other4", "e/" + full, 1});
  // The result is 1 here as for a name that was made; the empty string is what tells the caller
  // that there is none.
  EXPECT_EQ(make_submodel_file_name(out, full, "B", "e/", "e/asm", 5, 0, 1, 68, list), 1);
  EXPECT_EQ(out, "");
  EXPECT_NE(progress_text().find("Warning: Unable to generate unique named file\n"), std::string::npos);
}

TEST_F(Assembly_output_test, MirroredDittosOfADetailNamedLikeTheMainModelGetNamesOfTheirOwn) {
  // The main model takes the plain name of the detail at scale 2, and a
  // mirroring ditto at that size has the same name forms as the other.
  const struct {
    const char* name;
    const char* detail;  // null: a detail without a name
    int id;
    const char* main;
    // The scales, the wanted names and the results run in parallel: entry k of each belongs to the
    // k-th call.
    std::vector<double> scales;
    std::vector<std::string> want;
    std::vector<int> results;
  } cases[] = {
      {"named, main model first", "Bracket", 8, "out/BRACKET_2.model", {2, -2, 2, -2},
       {"out/BRACKET_2_8", "out/BRACKET_2_8_1", "out/BRACKET_2_8", "out/BRACKET_2_8_1"}, {1, 1, 0, 0}},
      {"named, other main model", "Bracket", 8, "out/top.model", {2, -2},
       {"out/BRACKET_2", "out/BRACKET_2_8"}, {1, 1}},
      {"unnamed", nullptr, 8, "out/8_2.model", {2, -2, -2}, {"out/8_2_1", "out/8_2_2", "out/8_2_2"}, {1, 1, 0}},
  };
  // In the first case BRACKET_2 belongs to the main model, so scale 2 gets BRACKET_2_8; scale -2
  // finds both forms taken and gets BRACKET_2_8_1. The unnamed detail has its id in the name
  // already, so its forms go straight on to a counter: 8_2 is the main model, then come 8_2_1 and
  // 8_2_2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new list for each case. Within a case it is kept, so that a scale asked for again gives
    // the same name with result 0.
    Subpart_list list;
    for (std::size_t k = 0; k < c.scales.size(); ++k) {
      std::string out;
      const std::string name = c.detail ? c.detail : "";
      EXPECT_EQ(make_submodel_file_name(out, name, name, "out/", c.main, c.id, c.detail ? 0 : -1, c.scales[k],
                                        SUBPART_NAME_PART_MAX, list),
                c.results[k])
          << k;
      EXPECT_EQ(out, c.want[k]) << k;
    }
  }
  EXPECT_EQ(progress_text().find("Unable to generate unique named file"), std::string::npos);
}

TEST_F(Assembly_output_test, SubpartPrefixesAndInfoLines) {
  Test_block b;
  const Assembly a = build_assembly(b);
  Subpart_list list;
  std::string path;
  // The main model's path gives only its folder to the name here. The mirrored placement comes as
  // scale -1: the file name shows the size 1, while the log keeps the sign and says that it is
  // mirrored.
  EXPECT_EQ(build_submodel_name("out/asm.model", *b.block(), a.bracket, -1, -1, path, list), 1);
  EXPECT_EQ(path, "out/BRACKET_LEFT_1.model");
  EXPECT_NE(progress_text().find("\nINFO >>>\nINFO ASSY:out/asm.model\nINFO ASSY: DETAIL    :Bracket Left\n"
                                 "INFO ASSY: GEOM FILE :out/BRACKET_LEFT_1.model\n"
                                 "INFO ASSY: VXLREF    : 4 :SCALE : -1.000000 :MIRROR : yes\nINFO <<<\n\n"),
            std::string::npos)
      << progress_text();
  // With concat_assy the whole name of the main model, extension included, goes in front of the
  // sub-part's: "out/asm.model", "_", the prefix "v4", a point and FRAME_2.
  run_settings.concat_assy = 1;
  env_.set("VX_CATIA_PREFIX", "v4");
  list.clear();
  EXPECT_EQ(build_submodel_name("out/asm.model", *b.block(), a.frame, 1, 2, path, list), 1);
  EXPECT_EQ(path, "out/asm.model_v4.FRAME_2.model");
  env_.set("VX_CATIA_PREFIX", std::string(260, 'v'));
  // The list still holds the frame at scale 2 under its earlier name. Without clearing it that
  // name could be found again and the long prefix would not be tried.
  list.clear();
  EXPECT_EQ(build_submodel_name("out/asm.model", *b.block(), a.frame, 1, 2, path, list), -1);
  // The path still held the name of the call before; a refusal has to empty it so that the old
  // name is not used by mistake.
  EXPECT_TRUE(path.empty());
  // For product structures a meaningful MPARTNAME names the model.
  env_.unset("VX_CATIA_PREFIX");
  run_settings.concat_assy = 0;
  run_settings.catia4_writer.file_type = 5;
  // The text attribute goes before the tag "Frame", and is turned into capitals with its blank
  // replaced like any other name.
  b.add_text(a.frame, 21001, "MPARTNAME", "frame part");
  list.clear();
  EXPECT_EQ(build_submodel_name("out/asm", *b.block(), a.frame, 1, 1, path, list), 1);
  EXPECT_EQ(path, "out/FRAME_PART.model");
}

// ---------------------------------------------------------------------------
// The session.

TEST(Assembly_session, FixedProceduresHoldTheirVariablesAndCalls) {
  struct Row {
    const char* name;
    const char* text;
    // Pieces that have to occur somewhere in the text. Each is looked for on its own, so neither
    // their order nor how often they occur is checked.
    std::vector<const char*> parts;
  };
  const Row rows[] = {
      {"VXCSAD",
       vxcsad_procedure_text(),
       {"* RADD MODEL TO SESSION FILE", " INTEGER MNUM    INIT 1", " INTEGER SIZE(3)", " LOGICAL LOCC    INIT TRUE",
        " LOGICAL DRAW    INIT FALSE", " LOGICAL LIMAGE  INIT TRUE", " CHAR*8  METHOD  INIT 'FILE'",
        " CHAR*8  MEMBER  INIT 'MODEL'", " PARAMETER XMAT(12)", " PARAMETER SOLID   INIT 0", " PARAMETER NSOLF",
        " IF (IMODE EQ 1) LOAD GIBNBL", " LET LORG = 88", "READING (      ):-", " LOAD G7MREA METHOD, LORG, DDNAME,",
        " IF (IMODE EQ 3) LET JMMDLO = JMDLO", " LOAD GILERR", " LOAD G7MSWA", "'-READ FAILED'", " LOAD GIBADD",
        " LET NMODF = NMODF + 1", " EXEC SOLIDE", " EXEC UPDATE", "'-READ'", "'CREATED'", "'UPDATED'",
        " LET NMODS = NMODS + 1"}},
      {"VXCOUT", vxcout_panel_text(), {" ATTRIBUTE", " BODY", "$NMODEL", "$NMODS", "$NMODF", "$NSOLC", "$NSOLF"}},
      {"SOLIDE",
       solide_procedure_text(),
       {"* CREATE SOLIDE's FROM VOLUMES", " LOAD GICBRP MNUM, 2", " LOAD GISWSP", " LOAD GICMAS", " LOAD GICDET",
        " LOAD GISETL MNUM, 7,", " INTEGER NBEDG   INIT 9", " INTEGER NBCUT(9) INIT 1,1,1,1,1,1,1,1,1",
        " LOAD GCWSVO", "'CREATED SOLIDE        SUCCESSFUL        FAILED'", " LOAD GIRVIS", " LOAD GICSHO JSOL",
        " LOAD GICPIC", " LOAD GICCOL", " LOAD GICBLI", " LOAD GICTHK", " LOAD GICTXT", " LOAD GISLIM",
        " LOAD GIRMNP", " LOAD GICSHO JELE, 0", "'YES:CONT NO:END'"}},
      {"UPDATE",
       update_procedure_text(),
       {"* UPDATE SOLIDE's", "'INTERACTIVE'", " LOAD GISWSP", " LOAD GICDET", " LOAD GISETL MNUM, 17,",
        " LOAD GIRAIB", " LOAD GICINB", " LOAD GBUEXE", "'UPDATED SOLIDE        SUCCESSFUL        FAILED'",
        " LOAD GICMAS MNUM"}},
  };
  for (const Row& r : rows)
    for (const char* part : r.parts) EXPECT_NE(std::string(r.text).find(part), std::string::npos) << r.name << ": " << part;
}

TEST(Assembly_session, SessionFileNames) {
  Temp_folder folder;
  const std::string dir = folder.path();
  // Without a second argument, stem and folder come from the model's path, less its extension. A
  // path without a folder gives an empty directory, not "./".
  Session_names n = session_file_names("out/part.model", "");
  EXPECT_EQ(n.stem, "out/part");
  EXPECT_EQ(n.directory, "out/");
  n = session_file_names("PART", "");
  EXPECT_EQ(n.stem, "PART");
  EXPECT_EQ(n.directory, "");
  // The second argument is an existing folder, so it replaces the model's folder while the name
  // still comes from the model. The nine characters of ASSEMBLY1 come out as eight.
  n = session_file_names("out/ASSEMBLY1.model", dir);
  EXPECT_EQ(n.stem, dir + "/ASSEMBLY");
  EXPECT_EQ(n.directory, dir + "/");
  // The last part of this path is not a folder, so it is the name of the session itself and the
  // model's name is not used.
  n = session_file_names("out/ASM.model", dir + "/newname");
  EXPECT_EQ(n.stem, dir + "/newname");
  EXPECT_EQ(n.directory, dir + "/");
  // Accepted are an existing folder and a new name within one; a path whose parent is missing is
  // not. The bare word "tidy" is refused although the current folder would be its parent.
  EXPECT_TRUE(check_session_directory(dir.c_str()));
  EXPECT_TRUE(check_session_directory((dir + "/newname").c_str()));
  EXPECT_FALSE(check_session_directory((dir + "/no/newname").c_str()));
  EXPECT_FALSE(check_session_directory("tidy"));
  // The point in the folder name "a.b" is not an extension, so the search must not go back beyond
  // the last slash. In the second path the point at index 5 follows it.
  EXPECT_EQ(find_extension_dot("a.b/c"), -1);
  EXPECT_EQ(find_extension_dot("a.b/c.model"), 5);
}

TEST_F(Assembly_output_test, ReadBlocksOfLongNames) {
  std::string out;
  int status = 0;
  const double xmat[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // A title of 60 characters does not go on the line of its LET: the statement is continued on the
  // next line, which begins with %.
  write_session_model_read(out, false, ("d/" + std::string(60, 'T') + ".model").c_str(), xmat, status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find(" LET IMODE = 1\n LET TITLE = \n% '" + std::string(60, 'T') + "'\n"), std::string::npos) << out;
  out.clear();
  // A name that is too long is reported through the status, and no part of the block is written,
  // so a session text would not be left with half a statement.
  write_session_model_read(out, true, std::string(122, 'n').c_str(), xmat, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(out.empty());
  EXPECT_NE(progress_text().find("Error: Model name is to long\n"), std::string::npos);
}

TEST(Assembly_session, NestedPlacementsHaveUnitRows) {
  // The parent's rows have length 2: it turns and also scales by 2. The rows wanted below are of
  // length 1, because the scale is already in the coordinates of the sub-part model and would
  // otherwise act twice.
  const double parent[12] = {0, 2, 0, -2, 0, 0, 0, 0, 2, 10, 20, 30};
  const double ditto[12] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 1, 2, 3};
  double out[12];
  compose_ditto_transform(parent, ditto, out);
  // The ditto's first row (1, 0, 0) times the parent is (0, 2, 0), shortened to (0, 1, 0). Its
  // translation keeps the parent's scale: (1, 2, 3) times the parent's rows is (-4, 2, 6), to
  // which (10, 20, 30) is added.
  const double want[12] = {0, 1, 0, 0, 0, 1, 1, 0, 0, 10 - 4, 20 + 2, 30 + 6};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(out[i], want[i], 1e-12) << i;
}

// Runs the whole writer into a folder of the test. File type 2 writes a session, 5 a product
// structure.
class Assembly_write_test : public Assembly_output_test {
 protected:
  // Writes the assembly with the file type and returns the write's result.
  int write(Test_block& b, int file_type, const std::string& name) {
    run_settings.catia4_writer.file_type = file_type;
    // The same folder for every call within a test, so a second write meets the files of the
    // first; some tests rely on this. The mkdir after it then fails, which does no harm.
    dir_ = temp_path("asm");
    ::mkdir(dir_.c_str(), 0777);
    return write_catia_model((dir_ + "/" + name).c_str(), "ASSEMBLY", *b.block());
  }
  // Reads one model of the folder back into a block of its own and frees it. A failed read is
  // noted by an EXPECT, and the shapes of whatever was read are still returned.
  std::vector<Shape> read_shapes(const std::string& name) {
    GCO_block_struct read{};
    EXPECT_EQ(c4rt::read_back(dir_ + "/" + name, read), 0) << name;
    std::vector<Shape> s = shapes_of(read);
    free_gco_block(&read);
    return s;
  }
  std::string dir_;
};

TEST_F(Assembly_write_test, SessionWritesSubpartsMasterAndProcedures) {
  Test_block b;
  build_assembly(b);
  ASSERT_EQ(write(b, 2, "asm.model"), 0) << progress_text();
  // The models: the master in capitals, one sub-part per detail and scale.
  for (const char* name : {"ASM.model", "BRACKET_LEFT.model", "BRACKET_LEFT_2.model", "BRACKET_LEFT_1.model"})
    EXPECT_TRUE(exists(dir_ + "/" + name)) << name;
  EXPECT_FALSE(exists(dir_ + "/BRACKET_LEFT_3.model")) << "the deleted ditto";
  EXPECT_FALSE(exists(dir_ + "/FRAME.model")) << "a detail of dittos alone";
  // The dittos leave no geometry in the master: the sub-parts are placed into it by the session
  // procedures, so only the model's own point is there.
  expect_same_shapes(read_shapes("ASM.model"), {{{5, 5, 5}}}, "master");
  expect_same_shapes(read_shapes("BRACKET_LEFT.model"), bracket_at(1), "scale 1");
  expect_same_shapes(read_shapes("BRACKET_LEFT_2.model"), bracket_at(2), "scale 2");
  expect_same_shapes(read_shapes("BRACKET_LEFT_1.model"), bracket_at(-1), "mirrored");
  expect_same_shapes(read_shapes("ASM.model"), {{{5, 5, 5}}}, "master");
  // The procedures.
  for (const char* name : {"VXCSAD.iuaproc", "VXCOUT.iuapanel", "SOLIDE.iuaproc"})
    EXPECT_TRUE(exists(dir_ + "/" + name)) << name;
  EXPECT_FALSE(exists(dir_ + "/UPDATE.iuaproc"));
  EXPECT_EQ(read_whole_file(dir_ + "/VXCSAD.iuaproc"), vxcsad_procedure_text());
  expect_golden_file(golden("ASM.iuaproc"), read_whole_file(dir_ + "/ASM.iuaproc"));
  // The progress file: the walk, the names and the table of the dittos.
  const std::string p = progress_text();
  // The ids follow from the order in build_assembly. Ditto 9 lies inside the frame and is in the
  // table too, with the bracket's model of scale 1; the frame gets a name there even though no
  // model is written for it.
  for (const char* line :
       {"DITTO found GCO id 5, detail 4, scale 1\n", "DITTO found GCO id 7, detail 4, scale 2\n",
        "DITTO found GCO id 11, detail 10, scale 1\n",
        "INFO ASSY: VXLREF    : 4 :SCALE : 2.000000 :MIRROR : no\n",
        "INFO ASSY: VXLREF    : 4 :SCALE : -1.000000 :MIRROR : yes\n",
        "| Ditto | Detail | Scale | Model name                                          |\n",
        "|     7 |      4 |     2 | BRACKET_LEFT_2.model                                |\n",
        "|    11 |     10 |     1 | FRAME.model                                         |\n",
        "|     9 |      4 |     1 | BRACKET_LEFT.model                                  |\n",
        "Info: FRAME.model doesn't contain any entities so not added\n"})
    EXPECT_NE(p.find(line), std::string::npos) << line << "\n" << p;
  // Slot 12 is the deleted ditto, which the walk must pass over without a word.
  EXPECT_EQ(p.find("DITTO found GCO id 12"), std::string::npos);
  EXPECT_EQ(p.find("Error"), std::string::npos) << p;
}

// A master of dittos alone is still a model, holding no element: the
// procedures place the sub-parts into it.
TEST_F(Assembly_write_test, AMasterOfDittosAloneIsAModelWithoutElements) {
  Test_block b;
  build_assembly(b);
  // Slot 1, as the design entity takes slot 0.
  b[1].he_id = -1;  // the master's own point
  ASSERT_EQ(write(b, 2, "asm.model"), 0) << progress_text();
  EXPECT_TRUE(exists(dir_ + "/BRACKET_LEFT.model"));
  EXPECT_TRUE(read_shapes("ASM.model").empty());
  EXPECT_NE(progress_text().find("No data written to CATIA file"), std::string::npos) << progress_text();
}

TEST_F(Assembly_write_test, SolideSessionWritesTheUpdateVariant) {
  Test_block b;
  build_assembly(b);
  // The value 3 chooses updating in place of creating: another procedure file is written and the
  // questions in the session file change with it.
  run_settings.catia4_writer.solide = 3;
  ASSERT_EQ(write(b, 2, "asm.model"), 0);
  EXPECT_TRUE(exists(dir_ + "/UPDATE.iuaproc"));
  EXPECT_FALSE(exists(dir_ + "/SOLIDE.iuaproc"));
  const std::string s = read_whole_file(dir_ + "/ASM.iuaproc");
  for (const char* line : {"* o   Select if you wish to update the created soliides\n",
                           " CHAR*8  SOLACT INIT 'updated ' FORMAT 8\n", " LET TITLE = 'UPDATE SOLIDEs YES,NO ?'\n",
                           " IF (KODE EQ YES) LET SOLID = 2\n"})
    EXPECT_NE(s.find(line), std::string::npos) << line;
  // The wording of the other variant must be gone altogether, not merely joined by the new one.
  EXPECT_EQ(s.find("'created '"), std::string::npos);
  EXPECT_EQ(s.find("CREATE SOLIDEs"), std::string::npos);
}

TEST_F(Assembly_write_test, TidyLeavesOutDetailsOfDittosAlone) {
  Test_block b;
  const Assembly a = build_assembly(b);
  // A detail of its own entity placed by a ditto, and an empty detail.
  const int p = c4w::add_point(b, {7, 7, 7});
  b[p].header->usage = 'g';
  // A detail with geometry of its own shows that tidy leaves out the frame and not every detail.
  const int own = add_detail(b, {p}, "Own");
  add_ditto(b, own, 1, kIdentity, {0, 0, 0});
  (void)a;
  // The frame's model is there from an earlier run: read unless tidy.
  ASSERT_EQ(write(b, 2, "asm.model"), 0);
  {
    std::FILE* f = std::fopen((dir_ + "/FRAME.model").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  ASSERT_EQ(write(b, 2, "asm.model"), 0);
  // The file's presence alone decides here: it is empty, yet the session reads it.
  EXPECT_NE(read_whole_file(dir_ + "/ASM.iuaproc").find(" LET TITLE = 'FRAME'\n"), std::string::npos);
  run_settings.catia4_writer.tidy = 1;
  ASSERT_EQ(write(b, 2, "asm.model"), 0);
  const std::string s = read_whole_file(dir_ + "/ASM.iuaproc");
  EXPECT_NE(s.find(" LET TITLE = 'OWN'\n"), std::string::npos);
  EXPECT_EQ(s.find("'FRAME'"), std::string::npos);
  EXPECT_NE(progress_text().find("Info: FRAME.model doesn't contain any entities so not added\n"), std::string::npos);
  // The nested placement within the frame is still read.
  std::size_t brackets = 0;
  for (std::size_t at = s.find("'BRACKET_LEFT'"); at != std::string::npos; at = s.find("'BRACKET_LEFT'", at + 1))
    ++brackets;
  // Counted are the dittos of scale 1 and 1.0000001 and the one inside the frame. The quotes in
  // the text searched for keep out BRACKET_LEFT_2 and BRACKET_LEFT_1, which are the titles of the
  // scaled and the mirrored model.
  EXPECT_EQ(brackets, 3u);
}

// A detail "Plate" (a point of its own and a ditto of the detail "Bolt"
// at scale 1.5, turned) placed at scale 2 and once mirrored.
struct Nested_assembly {
  // Slot ids, -1 until build_nested_assembly has set them.
  int bolt = -1;
  int plate = -1;
  int nested = -1;
};

// A quarter turn about x: y goes to z and z to -y. Together with the turn about z of the nested
// ditto it makes the order of the two matter, so a composition the wrong way round is noticed.
constexpr std::array<double, 9> kTurnedX = {1, 0, 0, 0, 0, 1, 0, -1, 0};

// The bolt's size is the product along the chain: 2 * 1.5 = 3 under the first plate and, mirrored,
// -1 * 1.5 = -1.5 under the second. This gives BOLT_3.model and BOLT_1.5.model. The nested ditto
// is marked as a member, so it is not placed on its own as well.
Nested_assembly build_nested_assembly(Test_block& b) {
  Nested_assembly a;
  c4w::add_design(b);
  c4w::add_point(b, {5, 5, 5});
  const int p = c4w::add_point(b, {1, 2, 3});
  const int l = c4w::add_line(b, {0, 0, 0}, {4, 5, 6});
  b[p].header->usage = 'g';
  b[l].header->usage = 'g';
  a.bolt = add_detail(b, {p, l}, "Bolt");
  const int own = c4w::add_point(b, {7, 8, 9});
  b[own].header->usage = 'g';
  a.nested = add_ditto(b, a.bolt, 1.5, kTurnedZ, {10, 20, 30}, kMember);
  a.plate = add_detail(b, {own, a.nested}, "Plate");
  add_ditto(b, a.plate, 2, kTurnedX, {100, 0, 0});
  add_ditto(b, a.plate, 1, kMirrorX, {0, 100, 0});
  return a;
}

// A point placed by a DITTO record: scale times its rows, plus its
// translation.
std::array<double, 3> placed_by(const DITTO& d, const std::array<double, 3>& p) {
  // The point is a row vector, hence the index k * 3 + j. For the nested ditto of the bolt (scale
  // 1.5, turned about z, moved by 10, 20, 30) the point (1, 2, 3) turns to (-2, 1, 3), scales to
  // (-3, 1.5, 4.5) and ends at (7, 21.5, 34.5).
  std::array<double, 3> out{};
  for (int j = 0; j < 3; ++j) {
    double sum = 0;
    for (int k = 0; k < 3; ++k) sum += p[static_cast<std::size_t>(k)] * d.transform[k * 3 + j];
    out[static_cast<std::size_t>(j)] = d.scale * sum + d.transform[9 + j];
  }
  return out;
}

// Where the block's dittos place every entity of the assembly: the
// top-level geometry where it is, each detail's own entities through the
// chain of dittos above them.
std::vector<Shape> placed_leaves(const GCO_block_struct& block) {
  // Works from the block alone, without the writer's names, scales or matrices, so it can serve as
  // an independent answer for the files written. It does not look at he_id and therefore expects a
  // block without deleted entities.
  std::vector<Shape> out;
  std::vector<Shape> mine;
  auto shape_of = [&](int id) {
    const std::vector<double> v = c4rt::entity_samples(block.gco_data[id]);
    Shape shape;
    for (std::size_t k = 0; k + 2 < v.size(); k += 3) shape.push_back({v[k], v[k + 1], v[k + 2]});
    return shape;
  };
  // The dittos above the detail in hand, the outermost first. Each is pushed before its detail is
  // entered and popped after, so siblings do not see each other's placement.
  std::vector<const DITTO*> chain;
  // A std::function, because the lambda calls itself for nested dittos. The recursion ends only if
  // no detail contains itself.
  std::function<void(int)> place = [&](int detail_id) {
    const DETAIL* detail = static_cast<const DETAIL*>(block.gco_data[detail_id].entity);
    for (int k = 0; k < detail->num_ents; ++k) {
      const int m = detail->member_ids[k];
      if (block.gco_data[m].header->entity_type == GCO_DITTO) {
        const DITTO* d = static_cast<const DITTO*>(block.gco_data[m].entity);
        chain.push_back(d);
        place(d->detail_id);
        chain.pop_back();
        continue;
      }
      Shape shape = shape_of(m);
      // From the back of the chain, the innermost ditto first: a point of the bolt goes into the
      // plate's coordinates by the nested ditto, and only then into the model's by the plate's
      // own.
      for (auto& q : shape)
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) q = placed_by(**it, q);
      out.push_back(shape);
    }
  };
  for (int i = 0; i < block.num_ents; ++i) {
    const HEntity_definition& s = block.gco_data[i];
    // Members of details have another usage and are skipped here; they are reached through the
    // dittos that place their detail, once for each placement.
    if (!s.header || !s.entity || s.header->usage != 'n') continue;
    const int type = s.header->entity_type;
    if (type == GCO_POINT || type == GCO_STRING) out.push_back(shape_of(i));
    if (type != GCO_DITTO) continue;
    const DITTO* d = static_cast<const DITTO*>(s.entity);
    chain.push_back(d);
    place(d->detail_id);
    chain.pop_back();
  }
  return out;
}

// Brings two lists into a form that can be compared with ==, without regard to the order of
// entities and points.
std::vector<Shape> normalised(std::vector<Shape> shapes) {
  for (Shape& s : shapes) {
    // Rounds to six decimals, as the two sides reach the same point by different arithmetic and
    // would differ in the last digits. Adding 0.0 turns a negative zero into a plain one. The
    // rounding has to come before the sort and the unique, which compare exactly.
    for (auto& q : s)
      for (double& c : q) c = std::round(c * 1e6) / 1e6 + 0.0;
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
  }
  std::sort(shapes.begin(), shapes.end());
  return shapes;
}

// The read blocks of a session construction file: the model's title and
// its XMAT.
struct Read_block {
  std::string title;
  // Counted from 0 here and from 1 in the file: the rows are in 0 to 8 and the translation in 9 to
  // 11.
  std::array<double, 12> xmat{};
};
// Picks the blocks out by their text and not by parsing the procedure. A title that is continued
// on a second line does not match, so the model names must be short enough to stand on the line of
// the LET.
std::vector<Read_block> read_blocks(const std::string& text) {
  std::vector<Read_block> out;
  std::size_t at = 0;
  while ((at = text.find(" LET TITLE = '", at)) != std::string::npos) {
    // The text searched for has 14 characters, so this is the first character of the title. It
    // also moves the search on, which the continue below needs in order not to find the same place
    // for ever.
    at += 14;
    const std::size_t end = text.find('\'', at);
    Read_block r;
    r.title = text.substr(at, end - at);
    if (r.title.find(' ') != std::string::npos) continue;  // the questions
    for (int i = 0; i < 12; ++i) {
      const std::string key = " LET XMAT(" + std::to_string(i + 1) + ") = ";
      // Searches from the end of the title, so it finds the value of this block and not of an
      // earlier one. All twelve values have to be there: a missing one is not checked for and
      // would be taken from a later block.
      const std::size_t x = text.find(key, end);
      r.xmat[static_cast<std::size_t>(i)] = std::strtod(text.c_str() + x + key.size(), nullptr);
    }
    out.push_back(r);
  }
  return out;
}

TEST_F(Assembly_write_test, NestedPlacementsUnderScaledAndMirroredParents) {
  Test_block b;
  const Nested_assembly a = build_nested_assembly(b);
  ASSERT_EQ(write(b, 2, "nest.model"), 0) << progress_text();
  const std::string text = read_whole_file(dir_ + "/NEST.iuaproc");
  // The golden file fixes the text; the geometry check further down shows that the placements in
  // it are right, and would notice a wrong golden file.
  expect_golden_file(golden("NEST.iuaproc"), text);
  const std::string p = progress_text();
  EXPECT_EQ(p.find("Failed to build name"), std::string::npos) << p;
  EXPECT_EQ(p.find("Error"), std::string::npos) << p;
  // Every model the session file reads, read back and placed by its XMAT,
  // lies where the block's dittos place the entities.
  std::vector<Shape> assembled;
  const std::vector<Read_block> blocks = read_blocks(text);
  ASSERT_EQ(blocks.size(), 5u) << text;  // the master, two plates, two bolts
  for (const Read_block& r : blocks) {
    const std::string model = r.title + ".model";
    ASSERT_TRUE(exists(dir_ + "/" + model)) << model;
    const std::vector<Shape> shapes = read_shapes(model);
    EXPECT_FALSE(shapes.empty()) << model;
    // A copy, as the points are overwritten with their placed positions.
    for (Shape s : shapes) {
      for (auto& q : s) {
        std::array<double, 3> w{};
        // The rows and the translation of the XMAT without any scale, because the sub-part model
        // was written at its cumulative scale already.
        for (int j = 0; j < 3; ++j) {
          double sum = r.xmat[static_cast<std::size_t>(9 + j)];
          for (int k = 0; k < 3; ++k)
            sum += q[static_cast<std::size_t>(k)] * r.xmat[static_cast<std::size_t>(k * 3 + j)];
          w[static_cast<std::size_t>(j)] = sum;
        }
        q = w;
      }
      assembled.push_back(s);
    }
  }
  EXPECT_EQ(normalised(assembled), normalised(placed_leaves(*b.block())));
  (void)a;
}

TEST_F(Assembly_write_test, NestedNodesUnderScaledAndMirroredParents) {
  Test_block b;
  const Nested_assembly a = build_nested_assembly(b);
  ASSERT_EQ(write(b, 5, "nest"), 0) << progress_text();
  // The structure file lies in a folder named after the output, next to the sub-part models.
  const std::string text = read_whole_file(dir_ + "/nest/_ps");
  expect_golden_file(golden("nest_ps"), text);
  EXPECT_EQ(progress_text().find("Error"), std::string::npos) << progress_text();
  // The nodes, each placed within its parent's: the placement of a node
  // through its parents, applied to its detail at its cumulative scale,
  // puts the detail's own entities where the dittos do.
  struct Node {
    std::string name, parent;
    // All zero until the node's ORIENTATION line is read.
    double rows[9] = {};
    double t[3] = {};
  };
  std::vector<Node> nodes;
  std::istringstream in(text);
  std::string line;
  // Each line is a node number, a key and its values; the lines of one node need not stand
  // together. Every line must begin with a number of at least 1, since it is used as an index
  // without a check.
  while (std::getline(in, line)) {
    std::istringstream f(line);
    int n = 0;
    std::string key;
    f >> n >> key;
    if (static_cast<std::size_t>(n) > nodes.size()) nodes.resize(static_cast<std::size_t>(n));
    // Taken after the resize, which can move the nodes and would leave an earlier reference
    // pointing at nothing.
    Node& node = nodes[static_cast<std::size_t>(n - 1)];
    if (key == "COMPONENT-NAME") f >> node.name;
    if (key == "PARENT-NAME") f >> node.parent;
    if (key == "ORIENTATION") {
      double angles[3];
      f >> node.t[0] >> node.t[1] >> node.t[2] >> angles[0] >> angles[1] >> angles[2];
      for (double& c : node.t) c *= 10;  // centimetres, units of 1 mm
      rotation_matrix_from_angles(angles, node.rows);
    }
  }
  // Gives null for a name that no node has. The walk up the parents ends that way, so a root
  // without a parent among the nodes needs no special case.
  auto find = [&](const std::string& name) -> const Node* {
    for (const Node& n : nodes)
      if (n.name == name) return &n;
    return nullptr;
  };
  // The nested nodes: the bolt's model under each plate, at the plate's
  // scale times its own, mirrored under the mirrored plate.
  const DETAIL* bolt = static_cast<const DETAIL*>(b[a.bolt].entity);
  const DITTO* nested = static_cast<const DITTO*>(b[a.nested].entity);
  std::vector<Shape> want, got;
  int checked = 0;
  for (int i = 0; i < b.count(); ++i) {
    // Leaves the two dittos of the plate; the nested one has the usage of a member.
    if (!b[i].header || b[i].header->entity_type != GCO_DITTO || b[i].header->usage != 'n') continue;
    const DITTO* top = static_cast<const DITTO*>(b[i].entity);
    double det = 0;
    transform_determinant(top->transform, &det);
    // The scale of the bolt's model: 1 * 2 * 1.5 = 3 under the first plate, -1 * 1 * 1.5 = -1.5
    // under the mirrored one.
    const double signed_scale = (det < 0 ? -1 : 1) * top->scale * nested->scale;
    // The number at the end of a node's name counts placements and is not the scale: the plate
    // placed at scale 2 is plate_1. Mirrored nodes have a prefix and a count of their own, so both
    // plates end in _1 and the bolt's number is left open.
    const std::string bolt_class = det < 0 ? "psmirror-bolt_" : "bolt_";
    const std::string plate_class = det < 0 ? "psmirror-plate_1" : "plate_1";
    const Node* node = nullptr;
    for (const Node& n : nodes)
      if (n.parent == plate_class && n.name.rfind(bolt_class, 0) == 0) node = &n;
    ASSERT_NE(node, nullptr) << plate_class << "\n" << text;
    for (int k = 0; k < bolt->num_ents; ++k) {
      const std::vector<double> v = c4rt::entity_samples(b[bolt->member_ids[k]]);
      Shape placed, read;
      for (std::size_t c = 0; c + 2 < v.size(); c += 3) {
        const std::array<double, 3> q = {v[c], v[c + 1], v[c + 2]};
        placed.push_back(placed_by(*top, placed_by(*nested, q)));
        // The coordinates as they are in the sub-part model. A negative scale negates all three,
        // so the model holds the mirrored shape and the orientations of the nodes can remain pure
        // rotations.
        std::array<double, 3> m = {q[0] * signed_scale, q[1] * signed_scale, q[2] * signed_scale};
        // From the bolt's node upwards: each orientation is relative to the parent, so the
        // innermost is applied first, as with the chain in placed_leaves.
        for (const Node* at = node; at != nullptr; at = find(at->parent)) {
          std::array<double, 3> w{};
          for (int j = 0; j < 3; ++j) {
            double sum = at->t[j];
            for (int r = 0; r < 3; ++r) sum += m[static_cast<std::size_t>(r)] * at->rows[r * 3 + j];
            w[static_cast<std::size_t>(j)] = sum;
          }
          m = w;
        }
        read.push_back(m);
      }
      want.push_back(placed);
      got.push_back(read);
    }
    ++checked;
  }
  // Makes sure that both plates were met; with none found the comparison below would pass on two
  // empty lists.
  EXPECT_EQ(checked, 2);
  EXPECT_EQ(normalised(got), normalised(want));
  // The bolt's models at the cumulative scales read back.
  for (const char* name : {"BOLT_3.model", "BOLT_1.5.model"}) EXPECT_FALSE(read_shapes(name).empty()) << name;
}

TEST_F(Assembly_write_test, ExistingSubpartsAreUsedUnlessDeleted) {
  Test_block b;
  build_assembly(b);
  // Set here and not left to write(), because the file has to be in the folder before the first
  // write; write() then comes to the same folder.
  dir_ = temp_path("asm");
  ::mkdir(dir_.c_str(), 0777);
  const std::string old = dir_ + "/BRACKET_LEFT_2.model";
  {
    std::FILE* f = std::fopen(old.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Not a model at all, so unchanged contents prove that the writer left the file alone.
    std::fputs("kept", f);
    std::fclose(f);
  }
  const Recovery_context* const before = recovery_stack;
  ASSERT_EQ(write(b, 2, "asm.model"), 0);
  EXPECT_EQ(recovery_stack, before) << "every recovery point removed again";
  EXPECT_EQ(read_whole_file(old), "kept");
  const std::string p = progress_text();
  EXPECT_NE(p.find("Warn: Sub-part already exists this will be used in the assemby\n" + old + "\n"),
            std::string::npos)
      << p;
  // Now the file in the way is replaced, and reading it back gives the bracket at scale 2.
  run_settings.delete_parts = 1;
  ASSERT_EQ(write(b, 2, "asm.model"), 0);
  expect_same_shapes(read_shapes("BRACKET_LEFT_2.model"), bracket_at(2), "rewritten");
}

TEST_F(Assembly_write_test, ErrorCapStopsTheWalk) {
  Test_block b;
  c4w::add_design(b);
  std::vector<int> details;
  for (const char* tag : {"One", "Two"}) {
    const int good = c4w::add_point(b, {1, 1, 1});
    // A coordinate that is not a number makes this point fail, one error in each detail. The good
    // point beside it gives the model something to hold.
    const int bad = c4w::add_point(b, {std::nan(""), 0, 0});
    b[good].header->usage = 'g';
    b[bad].header->usage = 'g';
    details.push_back(add_detail(b, {good, bad}, tag));
  }
  for (int d : details) add_ditto(b, d, 1, kIdentity, {0, 0, 0});
  // The error in detail One reaches the limit, so the walk stops before the second ditto. That
  // ditto is slot 8: design 0, points 1 and 2, detail 3, points 4 and 5, detail 6, dittos 7 and 8.
  run_settings.max_nerr = 1;
  // The result is left unchecked; the test is about which files and log lines there are.
  write(b, 2, "asm.model");
  EXPECT_TRUE(exists(dir_ + "/ONE.model"));
  EXPECT_FALSE(exists(dir_ + "/TWO.model"));
  EXPECT_EQ(progress_text().find("DITTO found GCO id 8"), std::string::npos);
}

// A detail whose sub-part name is refused (a name beyond 85 characters) has
// no model: the detail and each of its members are named as not written,
// the other detail's are not.
TEST_F(Assembly_write_test, TheEntitiesOfASubpartWhoseNameIsRefusedAreNamed) {
  Test_block b;
  c4w::add_design(b);
  const int kept = c4w::add_point(b, {1, 1, 1});
  const int point = c4w::add_point(b, {2, 2, 2});
  const int line = c4w::add_line(b, {0, 0, 0}, {4, 5, 6});
  for (int m : {kept, point, line}) b[m].header->usage = 'g';
  const int good = add_detail(b, {kept}, "Good");
  // One character beyond the longest name accepted, 85.
  const std::string long_name(86, 'n');
  const int refused = add_detail(b, {point, line}, long_name.c_str());
  const int d1 = add_ditto(b, good, 1, kIdentity, {0, 0, 0});
  const int d2 = add_ditto(b, refused, 1, kIdentity, {0, 0, 0});
  // Before the write, so that the entities are on the account when the writer marks some as not
  // written.
  account_open(*b.block());
  write(b, 2, "asm.model");
  EXPECT_TRUE(exists(dir_ + "/GOOD.model"));
  const std::string p = progress_text();
  for (int id : {refused, point, line}) {
    EXPECT_TRUE(account_slot_not_written(id)) << id << p;
    const std::string named = "Error: gco id " + std::to_string(id) + " (";
    EXPECT_NE(p.find(named), std::string::npos) << id << p;
  }
  EXPECT_NE(p.find("not written : the name of the sub-part model of detail " + std::to_string(refused) +
                   " is refused: it is not written\n"),
            std::string::npos)
      << p;
  for (int id : {good, kept, d1, d2}) EXPECT_FALSE(account_slot_not_written(id)) << id;
  // The refused detail and its two members. Its ditto is not counted among them, as the loop
  // before shows.
  EXPECT_EQ(account_not_written_count(), 3);
  // The account is shared by the whole process and would otherwise carry these entities into the
  // next test.
  account_reset();
}

TEST_F(Assembly_write_test, SessionNameChecks) {
  Test_block b;
  build_assembly(b);
  run_settings.catia4_writer.file_type = 2;
  // The slash and 44 letters make a directory of 45 characters, one more than allowed. It need not
  // exist: the length alone leads to the refusal.
  const std::string deep = "/" + std::string(44, 'd') + "/asm.model";
  EXPECT_EQ(write_catia_model(deep.c_str(), "", *b.block()), -1);
  EXPECT_NE(progress_text().find("Error: Unable to create session file because directory\n        /" +
                                 std::string(44, 'd') + "\n       exceeds CATIA limit (44 chars)\n"),
            std::string::npos);
  // The product structure changes the case of its base name alone.
  ::mkdir(temp_path("Out").c_str(), 0777);
  run_settings.catia4_writer.file_type = 5;
  // Names only, so that the case of the output path can be checked without writing the sub-part
  // models. The folder "Out" keeps its capital while "MyAsm" becomes "myasm".
  run_settings.struct_read = 1;
  EXPECT_EQ(write_catia_model((temp_path("Out") + "/MyAsm").c_str(), "", *b.block()), 0);
  EXPECT_TRUE(exists(temp_path("Out") + "/myasm/_ps"));
}

// ---------------------------------------------------------------------------
// The product structure.

// A session or product structure whose sub-part model cannot be made keeps
// none of its files: the sub-parts made before it go again, and every
// entity is named.
TEST_F(Assembly_write_test, AStructureWhoseSubpartFailsKeepsNoneOfItsFiles) {
  for (int file_type : {2, 5}) {
    SCOPED_TRACE(file_type == 2 ? "session" : "product structure");
    Test_block b;
    build_assembly(b);
    // The folder that write() will use, made beforehand so that the obstacle can be put into it.
    const std::string dir = temp_path("asm");
    ::mkdir(dir.c_str(), 0777);
    // The second sub-part's name holds a folder (not a model the write
    // could use: it writes every sub-part anew).
    ASSERT_EQ(::mkdir((dir + "/BRACKET_LEFT_2.model").c_str(), 0777), 0);
    // Without this the writer would take the existing name for a finished sub-part, use it, and
    // not fail.
    run_settings.delete_parts = 1;
    account_open(*b.block());
    EXPECT_NE(write(b, file_type, "asm.model"), 0);
    // This sub-part belongs to the first ditto and is made before the one that fails, so its
    // absence shows that it was removed again.
    EXPECT_FALSE(exists(dir + "/BRACKET_LEFT.model"));
    EXPECT_FALSE(exists(dir + "/ASM.model"));
    EXPECT_FALSE(exists(dir + "/asm/_ps"));
    const std::string p = progress_text();
    // (The session's master in capitals, the structure's name in small
    // letters.)
    EXPECT_NE(p.find(std::string("Error: ") + (file_type == 2 ? "session " : "product structure ") + dir +
                     (file_type == 2 ? "/ASM.model" : "/asm.model") + " not written - none of its files is kept\n"),
              std::string::npos)
        << p;
    // The total of entities read over all rows of the account. It must be above zero, or the
    // equality below would hold for an account that was never filled.
    int read = 0;
    for (const Account_row& r : account_rows()) read += r.read;
    EXPECT_GT(read, 0);
    EXPECT_EQ(account_not_written_count(), read);
    // Account and folder are cleared at the end of each round, because the second file type uses
    // the same path and makes the obstacle again.
    account_reset();
    ::rmdir((dir + "/BRACKET_LEFT_2.model").c_str());
  }
}

TEST_F(Assembly_write_test, ProductStructureFile) {
  Test_block b;
  build_assembly(b);
  ASSERT_EQ(write(b, 5, "asm"), 0);
  for (const char* name : {"BRACKET_LEFT.model", "BRACKET_LEFT_2.model", "BRACKET_LEFT_1.model"})
    EXPECT_TRUE(exists(dir_ + "/" + name)) << name;
  EXPECT_FALSE(exists(dir_ + "/ASM.model")) << "no master model";
  expect_same_shapes(read_shapes("BRACKET_LEFT_1.model"), bracket_at(-1), "mirrored");
  expect_golden_file(golden("asm_ps"), read_whole_file(dir_ + "/asm/_ps"));
  const std::string p = progress_text();
  // A product structure has no master model, so the model's own point needs a node of its own
  // beneath the root. Ditto 6 shares the model of ditto 5 and is its second placement, hence _2;
  // the mirrored one starts a count of its own.
  EXPECT_NE(p.find("Root node output as asm_1\n"), std::string::npos);
  EXPECT_NE(p.find("Root Node Geometry Present... Added Node geom-asm_1 to contain it\n"), std::string::npos);
  EXPECT_NE(p.find("GCO ditto id 6 output as node bracket+left_2\n"), std::string::npos) << p;
  EXPECT_NE(p.find("GCO ditto id 8 output as node psmirror-bracket+left_1\n"), std::string::npos);
}

TEST_F(Assembly_write_test, StructureReadWritesNamesOnly) {
  Test_block b;
  build_assembly(b);
  run_settings.struct_read = 1;
  ASSERT_EQ(write(b, 5, "asm"), 0);
  EXPECT_FALSE(exists(dir_ + "/BRACKET_LEFT.model"));
  // Compared with the same golden file as the full write: leaving out the models must not change a
  // single name or placement.
  EXPECT_EQ(read_whole_file(dir_ + "/asm/_ps"), read_whole_file(golden("asm_ps")));
  // The name is still worked out and reported although no file is written under it.
  EXPECT_NE(progress_text().find("INFO ASSY: GEOM FILE :" + dir_ + "/BRACKET_LEFT.model\n"), std::string::npos);
}

TEST_F(Assembly_output_test, StructureTranslationInCentimetres) {
  Test_block b;
  c4w::add_design(b, 25.4);
  const int p = c4w::add_point(b, {1, 1, 1});
  b[p].header->usage = 'g';
  const int d = add_detail(b, {p}, "Pin");
  add_ditto(b, d, 1, kIdentity, {10, 0, 0});
  // A unit of 25.4 mm: the translation of 10 units is 254 mm, which the structure file gives as
  // 25.4 centimetres.
  run_settings.units = 25.4;
  Ps_detail_table table;
  ASSERT_EQ(build_ps_detail_table(*b.block(), table, {}), 0);
  std::string out;
  // The number the node gets, which begins each of its lines.
  int node = 2;
  // The ditto is slot 3, after the design, the point and the detail. The table of the details has
  // to be built first, as the node's names are taken from it.
  ASSERT_EQ(write_ps_ditto_node(*b.block(), 3, table, "asm_1", node, out), 0);
  EXPECT_NE(out.find("2 ORIENTATION 25.40000000 0.00000000 0.00000000 0.0000000000 0.0000000000 0.0000000000\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("2 TYPE P CATMODEL N\n"), std::string::npos);
  EXPECT_NE(out.find("2 ITEM-NAME pin\n"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The programs.

class Assembly_program_test : public Gcv_test {
 protected:
  // Runs the program inside the test's folder, so the arguments can use relative paths. They reach
  // the shell as they are, so a path that may contain blanks needs its own quotes. Output is
  // appended to out.txt; -1 means that the shell did not end normally.
  int run(const char* program, const std::string& arguments) {
    const std::string command =
        "cd '" + temp_path("") + "' && '" + program + "' " + arguments + " >>out.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string file(const std::string& name) const { return read_whole_file(temp_path(name)); }
  // The points of the model read by cvfil_gcv.
  int points_read(const std::string& model) {
    // Converts the model with the reader program and counts the points in the file it leaves. Any
    // failure gives -1, which differs from a model without points.
    const std::string gco = model + ".gco";
    if (run(CVFIL_GCV_PATH, model + " " + gco + " progress_file read.log") != 0) return -1;
    GCO_block_struct b{nullptr, 0, 0, 0};
    if (load_gco_file(temp_path(gco).c_str(), &b) < 0) return -1;
    int n = 0;
    for (int i = 0; i < b.num_ents; ++i)
      if (b.gco_data[i].header && b.gco_data[i].header->entity_type == GCO_POINT) ++n;
    free_gco_block(&b);
    return n;
  }
};

TEST_F(Assembly_program_test, SessionAndStructureModelsReadBackThroughTheReader) {
  {
    // The block ends with this scope; from here on the programs have only the file to work from.
    Test_block b;
    build_assembly(b);
    ASSERT_EQ(put_gco(temp_path("asm.gco").c_str(), 0, b.slots(), b.count()), 0);
  }
  ::mkdir(temp_path("out").c_str(), 0777);
  ASSERT_EQ(run(GCV_CVDAT_PATH, "asm.gco out/asm.model TITLE session progress_file session.log"), 0)
      << file("session.log");
  for (const char* name : {"out/ASM.iuaproc", "out/VXCSAD.iuaproc", "out/VXCOUT.iuapanel", "out/SOLIDE.iuaproc"})
    EXPECT_FALSE(file(name).empty()) << name;
  // The master has its own point, and each sub-part below the bracket's one point; the line is not
  // counted.
  EXPECT_EQ(points_read("out/ASM.model"), 1) << file("read.log");
  for (const char* name : {"out/BRACKET_LEFT.model", "out/BRACKET_LEFT_2.model", "out/BRACKET_LEFT_1.model"})
    EXPECT_EQ(points_read(name), 1) << name << file("read.log");
  ::mkdir(temp_path("ps").c_str(), 0777);
  // The name is given with a capital, yet the folder is "asm" and the text equals the golden file
  // of the test that calls the writer directly.
  ASSERT_EQ(run(GCV_CVDAT_PATH, "asm.gco ps/Asm TITLE ps_assy progress_file ps.log"), 0) << file("ps.log");
  EXPECT_EQ(file("ps/asm/_ps"), read_whole_file(golden("asm_ps")));
  for (const char* name : {"ps/BRACKET_LEFT.model", "ps/BRACKET_LEFT_2.model", "ps/BRACKET_LEFT_1.model"})
    EXPECT_EQ(points_read(name), 1) << name << file("read.log");
}

// The structure sample read by cvfil_gcv and written as a session and as a
// product structure: the procedures and the `_ps` file, and every model
// written reads back through cvfil_gcv.
TEST_F(Assembly_program_test, TheStructureSampleAsASessionAndAProductStructure) {
  const std::string sample = std::string(GCV_TEST_DATA_DIR) + "/catia4/structure.model";
  // Quoted because the path of the test data comes from outside and goes through the shell.
  ASSERT_EQ(run(CVFIL_GCV_PATH, "'" + sample + "' s.gco progress_file read.log"), 0) << file("read.log");
  ::mkdir(temp_path("out").c_str(), 0777);
  ASSERT_EQ(run(GCV_CVDAT_PATH, "s.gco out/struct.model TITLE session progress_file session.log"), 0)
      << file("session.log");
  expect_golden_file(golden("STRUCT.iuaproc"), file("out/STRUCT.iuaproc"));
  for (const char* name : {"out/VXCSAD.iuaproc", "out/VXCOUT.iuapanel", "out/SOLIDE.iuaproc"})
    EXPECT_FALSE(file(name).empty()) << name;
  // The detail at scale 2, and mirrored at scale 2 under its numbered name.
  for (const char* name : {"out/STRUCT.model", "out/BRACKET_2.model", "out/BRACKET_2_8.model"})
    EXPECT_GE(points_read(name), 0) << name << file("read.log");
  // The loop before only asks that each model can be read; here the detail's point has to be there
  // as well, once.
  EXPECT_EQ(points_read("out/BRACKET_2.model"), 1);
  ::mkdir(temp_path("ps").c_str(), 0777);
  ASSERT_EQ(run(GCV_CVDAT_PATH, "s.gco ps/struct TITLE ps_assy progress_file ps.log"), 0) << file("ps.log");
  expect_golden_file(golden("structure_ps"), file("ps/struct/_ps"));
  for (const char* name : {"ps/BRACKET_2.model", "ps/BRACKET_2_8.model"})
    EXPECT_EQ(points_read(name), 1) << name << file("read.log");
}

}  // namespace
