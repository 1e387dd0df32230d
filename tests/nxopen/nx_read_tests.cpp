// What the NX read leg asks of the layer: objects by NX type and subtype,
// the session's release and system log, customer defaults, search
// directories, memory and string arrays, displayability, layer
// categories, the GD&T standard, B-surfaces, datum planes and axes and
// tracelines.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/os/os_file.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nx_part_report.h"

namespace {

using Nx_read = Nx_test;

// Ordered by type first and subtype second, as a std::map key needs: {6, 2} sorts before {6, 3},
// and both before {9, 0}.
struct Pair {
  int type, subtype;
  bool operator<(const Pair& o) const { return type != o.type ? type < o.type : subtype < o.subtype; }
};

// A 3 x 2 B-surface of orders 3 and 2 (u running fastest), weighted.
struct Bsurface {
  // The array lengths follow from these numbers: nu + ou = 6 knots in u, nv + ov = 4 in v, and nu
  // * nv = 6 poles of four doubles each. Whoever changes one count or order has to resize the
  // arrays with it.
  int nu = 3, nv = 2, ou = 3, ov = 2;
  std::vector<double> ku{0, 0, 0, 1, 1, 1}, kv{0, 0, 2, 2};
  // Each pole is x, y, z and weight. The fifth one has weight 2, which is why the surface does not
  // count as polynomial when it is read back.
  std::vector<double> poles{0, 0, 0, 1,  1, 0, 0.5, 1,  2, 0, 0, 1,
                            0, 1, 0, 1,  2, 2, 1, 2,    2, 1, 0.25, 1};
};

// Hands over bare pointers, so nothing here compares the vector lengths with the counts. The
// status is returned unchecked because some callers expect a refusal.
int make_bsurface(const Bsurface& b, tag_t* surface) {
  return nx_create_bsurface(b.nu, b.nv, b.ou, b.ov, b.ku.data(), b.kv.data(), b.poles.data(), surface);
}

// Makes a cubic-free test curve: 4 poles of order 3 need 4 + 3 = 7 knots, with one interior knot
// at 0.5. The tag is both stored and returned, so the call can stand as an argument of another
// call. EXPECT is used because ASSERT cannot stand in a function that returns a value.
tag_t spline_of(tag_t* spline) {
  const double knots[7] = {0, 0, 0, 0.5, 1, 1, 1};
  const double poles[16] = {0, 0, 0, 1, 2, 2, 0, 1, 3, -1, 0, 1, 8, 0.5, 0.25, 1};
  int kf, pf;
  EXPECT_EQ(UF_MODL_create_spline(4, 3, knots, poles, spline, &kf, &pf), 0);
  return *spline;
}

// A file that cannot be opened gives an empty list, so a missing log shows up as a failed
// comparison later on.
std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Gives the second blank-separated word of the first line that contains the searched word
// anywhere. A line "X 9" gives "9" for "X"; no match, or a line of one word, gives an empty
// string. Pass the full name with its prefix: "MINOR_VERSION" alone would also match a SUBMINOR
// line.
std::string token_after(const std::vector<std::string>& lines, const std::string& word) {
  for (const std::string& line : lines)
    if (line.find(word) != std::string::npos) {
      std::istringstream words(line);
      std::string first, second;
      words >> first >> second;
      return second;
    }
  return "";
}

// Every (type, subtype) the layer makes, each made in this order, and the
// NX numbers the read leg tests.
TEST_F(Nx_read, EveryTypeAndSubtypeIsNxsAndTheWalksAgreeInCreationOrder) {
  // UF_MODL_ask_object takes no part, while the cycles below are given one. With all other parts
  // closed, both kinds of walk look at the same objects.
  ASSERT_EQ(UF_PART_close_all(), 0);
  tag_t every = NULL_TAG;
  ASSERT_EQ(nx_make_every_kind(file("every"), &every), 0);
  tag_t surface, feature, axis_feature, spline, traceline, category, sketch_feature = NULL_TAG;
  ASSERT_EQ(make_bsurface(Bsurface{}, &surface), 0);
  const double o[3] = {1, 2, 3}, n[3] = {0, 0, 1}, p2[3] = {1, 2, 13};
  ASSERT_EQ(UF_MODL_create_fixed_dplane(o, n, &feature), 0);
  ASSERT_EQ(UF_MODL_create_fixed_daxis(o, p2, &axis_feature), 0);
  // spline_of fills spline before the traceline is made from it, so the table below can use both
  // tags.
  ASSERT_EQ(nx_create_traceline(spline_of(&spline), &traceline), 0);
  UF_LAYER_category_info_t info = {};
  std::strcpy(info.name, "GEOMETRY");
  info.layer_mask[0] = true;
  ASSERT_EQ(UF_LAYER_create_category(&info, &category), 0);
  (void)sketch_feature;

  // The NX numbers of the kinds made here.
  struct Expect {
    const char* what;
    tag_t object;
    Pair pair;
  };
  // The numbers are written out instead of taken from the UF constants, so a constant with a wrong
  // value cannot make its own test pass.
  const Expect expected[] = {{"B-surface", surface, {43, 0}},      {"traceline", traceline, {164, 0}},
                             {"layer category", category, {12, 0}}, {"spline", spline, {9, 0}}};
  for (const Expect& e : expected) {
    Pair got{-1, -1};
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(e.object, &got.type, &got.subtype), 0) << e.what;
    EXPECT_EQ(got.type, e.pair.type) << e.what;
    EXPECT_EQ(got.subtype, e.pair.subtype) << e.what;
  }
  int count = 0;
  tag_t* objects = nullptr;
  // The feature and its datum are separate objects with separate tags. The type is asked of the
  // datum, which is the one object the feature hands out.
  ASSERT_EQ(UF_MODL_ask_feat_object(feature, &count, &objects), 0);
  ASSERT_EQ(count, 1);
  Pair datum{};
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(objects[0], &datum.type, &datum.subtype), 0);
  EXPECT_EQ(datum.type, 197);
  // The array belongs to the caller and is freed only after objects[0] has been read for the last
  // time.
  UF_free(objects);
  ASSERT_EQ(UF_MODL_ask_feat_object(axis_feature, &count, &objects), 0);
  ASSERT_EQ(count, 1);
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(objects[0], &datum.type, &datum.subtype), 0);
  EXPECT_EQ(datum.type, 196);
  UF_free(objects);
  EXPECT_EQ(UF_sketch_type, 134);
  EXPECT_EQ(UF_sketch_subtype, 1);

  // Every pair the part holds: UF_MODL_ask_object, the cycle of the type
  // and the cycle of all give the same objects, ascending.
  std::map<Pair, std::vector<tag_t>> by_all;
  // The tag is both the position and the answer: NULL_TAG starts the walk, each call replaces it
  // with the next object, and NULL_TAG again ends it. A failing call ends the loop too, and would
  // show as pairs missing from the checks below.
  for (tag_t t = NULL_TAG; UF_OBJ_cycle_all(every, &t) == 0 && t != NULL_TAG;) {
    Pair p{};
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(t, &p.type, &p.subtype), 0);
    by_all[p].push_back(t);
  }
  // A lower bound, so a new kind of object can be added to the part without breaking this test.
  EXPECT_GE(by_all.size(), 16u);
  for (const auto& [pair, tags] : by_all) {
    std::vector<tag_t> walked, cycled;
    for (tag_t t = NULL_TAG; UF_MODL_ask_object(pair.type, pair.subtype, &t) == 0 && t != NULL_TAG;)
      walked.push_back(t);
    // This cycle knows only the type, so it also returns the other subtypes. For {6, 2} it passes
    // over objects of {6, 3} and {6, 4}, which have to be filtered out before comparing.
    for (tag_t t = NULL_TAG; UF_OBJ_cycle_objs_in_part(every, pair.type, &t) == 0 && t != NULL_TAG;) {
      int type, subtype;
      UF_OBJ_ask_type_and_subtype(t, &type, &subtype);
      if (subtype == pair.subtype) cycled.push_back(t);
    }
    // Comparing the vectors checks order as well as content, so the sort check on tags below holds
    // for all three walks.
    EXPECT_EQ(walked, tags) << pair.type << ',' << pair.subtype;
    EXPECT_EQ(cycled, tags) << pair.type << ',' << pair.subtype;
    EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
    EXPECT_NE(pair.type, 158) << "no object of the layer is PMI's";
  }
  // A map holds a key at most once, so a count of 1 means that the pair occurs, however many
  // objects have it.
  for (Pair p : {Pair{43, 0}, Pair{197, 0}, Pair{196, 0}, Pair{164, 0}, Pair{12, 0}, Pair{6, 2}, Pair{6, 3},
                 Pair{6, 4}, Pair{2, 0}, Pair{3, 0}, Pair{5, 0}, Pair{9, 0}, Pair{46, 0}, Pair{45, 0}})
    EXPECT_EQ(by_all.count(p), 1u) << p.type << ',' << p.subtype;
  // Finding nothing is no error: the status is 0 and the tag stays null, which is how the walks
  // above come to their end.
  tag_t none = NULL_TAG;
  EXPECT_EQ(UF_MODL_ask_object(158, 0, &none), 0);
  EXPECT_EQ(none, NULL_TAG);
}

TEST_F(Nx_read, ALightweightSectionIsNoPmiObject) {
  NXOpen::Part* display = NXOpen::Session::GetSession()->Parts()->Display();
  ASSERT_NE(display, nullptr);
  ASSERT_EQ(uc6450("", "MV1", 1, 1), 0);
  // A null argument asks for a new section instead of the editing of an existing one.
  NXOpen::LightweightSectionBuilder* builder = display->PmiManager()->CreateLightweightSectionBuilder(nullptr);
  builder->SetViewName("SECTION");
  builder->Commit();
  // The builder is destroyed after the commit, and the section has to outlive it: it is looked up
  // by name next.
  builder->Destroy();
  NXOpen::LightweightSection* section = display->PmiManager()->LightweightSections()->FindObject("SECTION");
  ASSERT_NE(section, nullptr);
  int type = 0, subtype = 0;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(section->Tag(), &type, &subtype), 0);
  EXPECT_NE(type, 158);
  EXPECT_EQ(type, UF_lightweight_section_type);
  // Looks for type 158 under several subtypes. The tag is reset on each pass because it is also
  // the starting point of the search.
  for (int s = 0; s <= 2; ++s) {
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_MODL_ask_object(158, s, &t), 0);
    EXPECT_EQ(t, NULL_TAG);
  }
}

// The release can be set only between sessions, so each case runs through set, initialize, read
// and terminate. The test starts inside a running session, which the first call needs for its
// refusal, and it ends with a new session and a new part.
TEST_F(Nx_read, TheSystemLogCarriesTheReleaseSetBeforeTheSession) {
  EXPECT_EQ(nx_set_release(9, 0, 1), UF_ERR_SESSION_RUNNING);
  ASSERT_EQ(UF_terminate(), 0);
  struct Case {
    int v[3];
    const char* release;
  };
  // The release text leaves out the third number: 9.0.0 and 9.0.1 both read "V9.0", and only the
  // log tells them apart. The last case also sets the release that the refusals after the loop
  // must leave in force.
  const Case cases[] = {{{9, 0, 0}, "V9.0"}, {{9, 0, 1}, "V9.0"}, {{8, 5, 0}, "V8.5"}, {{10, 0, 0}, "V10.0"}};
  for (const Case& c : cases) {
    ASSERT_EQ(nx_set_release(c.v[0], c.v[1], c.v[2]), 0);
    ASSERT_EQ(UF_initialize(), 0);
    char* release = nullptr;
    ASSERT_EQ(UF_get_release(&release), 0);
    EXPECT_STREQ(release, c.release);
    UF_free(release);
    char* name = nullptr;
    ASSERT_EQ(UF_ask_syslog_filename(&name), 0);
    // Copied before the text is freed, because the path is needed once more after the session has
    // ended.
    const std::string log = name;
    UF_free(name);
    const std::vector<std::string> lines = lines_of(log);
    EXPECT_EQ(token_after(lines, "UGII_MAJOR_VERSION"), std::to_string(c.v[0])) << c.release;
    EXPECT_EQ(token_after(lines, "UGII_MINOR_VERSION"), std::to_string(c.v[1])) << c.release;
    EXPECT_EQ(token_after(lines, "UGII_SUBMINOR_VERSION"), std::to_string(c.v[2])) << c.release;
    // A new part records the release.
    tag_t p;
    // The three numbers in reverse order make a different file name for each case: 9.0.1 gives
    // "r109" and 10.0.0 gives "r0010".
    ASSERT_EQ(UF_PART_new(file(std::string("r") + std::to_string(c.v[2]) + std::to_string(c.v[1]) + std::to_string(c.v[0])).c_str(),
                          UF_PART_METRIC, &p),
              0);
    ASSERT_EQ(UF_PART_save(), 0);
    ASSERT_EQ(UF_PART_close_all(), 0);
    // Without this the next pass would be refused with UF_ERR_SESSION_RUNNING.
    ASSERT_EQ(UF_terminate(), 0);
    EXPECT_FALSE(os_file_exists(log.c_str())) << "the system log goes with the session";
  }
  // No session is running here, so these refusals are about the values themselves.
  EXPECT_EQ(nx_set_release(9, 0, 2), UF_ERR_BAD_VALUE);
  EXPECT_EQ(nx_set_release(11, 0, 0), UF_ERR_BAD_VALUE);
  ASSERT_EQ(UF_initialize(), 0);
  char* release = nullptr;
  ASSERT_EQ(UF_get_release(&release), 0);
  EXPECT_STREQ(release, "V10.0") << "a refused release changes nothing";
  UF_free(release);
  // Puts a new part into the fixture's member, since the one it held went with the first session.
  ASSERT_EQ(UF_PART_new(file("part").c_str(), UF_PART_METRIC, &part), 0);
}

TEST_F(Nx_read, CustomerDefaultsOfTheReadLeg) {
  char* value = nullptr;
  ASSERT_EQ(UF_get_customer_default("UG_objectColor", 0, &value), 0);
  ASSERT_NE(value, nullptr);
  EXPECT_GT(std::strlen(value), 0u);
  // The leading run of digits is as long as the text, so there is nothing but digits. An empty
  // text would pass this as well, hence the length check before it.
  EXPECT_EQ(std::strspn(value, "0123456789"), std::strlen(value));
  const int colour = std::atoi(value);
  EXPECT_GE(colour, 1);
  EXPECT_LE(colour, UF_DISP_MAX_COLOR);
  UF_free(value);
  ASSERT_EQ(UF_get_customer_default("UG_viewFittingOption", 0, &value), 0);
  const int fit = std::atoi(value);
  // The length is checked too, because atoi would read a text such as "02" as 2.
  EXPECT_TRUE(std::strlen(value) == 1 && fit >= 0 && fit <= 2) << value;
  UF_free(value);
  // value still holds the address freed just above, so finding it null proves that the failing
  // call wrote to it.
  EXPECT_EQ(UF_get_customer_default("UG_noSuchDefault", 0, &value), UF_ERR_BAD_VALUE);
  EXPECT_EQ(value, nullptr);
}

TEST_F(Nx_read, SearchDirectoriesComeFromTheLoadOptionsFile) {
  int count = -1;
  char** folders = nullptr;
  logical* below = nullptr;
  // Before any options are loaded the answer is a success with count 0 and no array. Starting
  // count at -1 shows that the 0 was really written.
  ASSERT_EQ(UF_ASSEM_ask_search_directories(&count, &folders, &below), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(folders, nullptr);
  const std::string good = folder.path("load_options.def"), bad = folder.path("bad.def");
  // Each directory line tries one rule: "/parts/a" gains a closing slash, the second loses its
  // outer blanks but keeps the one inside the name, and "/library/..." becomes "/library/" with
  // its below flag set.
  std::ofstream(good) << "# options\nload_fully 0\nsearch_directory /parts/a\nsearch_directory   /parts/with space/  \n"
                         "search_directory /library/...\n";
  // The first line is good and the second names no folder. The file is refused as a whole, so
  // "/elsewhere" must not turn up among the directories.
  std::ofstream(bad) << "search_directory /elsewhere\nsearch_directory\n";
  struct Case {
    std::string file;
    int result;
  };
  // The good file has to come first: the missing file and the bad one are then shown to leave its
  // three folders in place.
  for (const Case& c : {Case{good, 0}, Case{folder.path("none.def"), 1}, Case{bad, 2}}) {
    EXPECT_EQ(UF_ASSEM_restore_load_options(c.file.c_str()), c.result) << c.file;
    // The folders are those of the good file, whatever came after it.
    ASSERT_EQ(UF_ASSEM_ask_search_directories(&count, &folders, &below), 0);
    ASSERT_EQ(count, 3) << c.file;
    EXPECT_STREQ(folders[0], "/parts/a/");
    EXPECT_STREQ(folders[1], "/parts/with space/");
    EXPECT_STREQ(folders[2], "/library/");
    EXPECT_FALSE(below[0]);
    EXPECT_FALSE(below[1]);
    EXPECT_TRUE(below[2]);
    // Every ask hands out new arrays, so they are freed on each pass. The folder names go as a
    // string array, the flags as one plain block.
    EXPECT_EQ(UF_free_string_array(count, folders), 0);
    EXPECT_EQ(UF_free(below), 0);
  }
  UF_ASSEM_options_t options;
  ASSERT_EQ(UF_ASSEM_ask_assem_options(&options), 0);
  EXPECT_EQ(options.load_fully, 0);
}

TEST_F(Nx_read, MemoryAndStringArraysAreHandedOutAndFreedWhole) {
  int error = -1;
  // The pointer array and each text in it are allocated separately, as UF_free_string_array will
  // free them all.
  char** array = static_cast<char**>(UF_allocate_memory(2 * sizeof(char*), &error));
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(error, 0);
  array[0] = static_cast<char*>(UF_allocate_memory(4, &error));
  ASSERT_NE(array[0], nullptr);
  // Three characters and the terminator fill the four bytes exactly.
  std::strcpy(array[0], "0.0");
  char own[4] = "abc";
  // This text lies on the stack and never came from UF_allocate_memory, which is what the next
  // call has to notice.
  array[1] = own;
  EXPECT_EQ(UF_free_string_array(2, array), UF_ERR_NOT_HANDED_OUT) << "a text not handed out";
  // With the stack text replaced, the same array is accepted. Had the refused call already freed
  // array[0], this second call would meet a text that is no longer handed out.
  array[1] = static_cast<char*>(UF_allocate_memory(1, &error));
  EXPECT_EQ(UF_free_string_array(2, array), 0) << "nothing was freed by the refused call";
  // A size of 0 is an error and gives null, whereas freeing an empty array through a null pointer
  // succeeds.
  EXPECT_EQ(UF_allocate_memory(0, &error), nullptr);
  EXPECT_EQ(error, UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_free_string_array(0, nullptr), 0);
}

TEST_F(Nx_read, DisplayabilityAndPromotions) {
  tag_t line, expression;
  UF_CURVE_line_t l = {{0, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  // The line is blanked on purpose: displayable is a matter of the kind of object, not of whether
  // it is shown at the moment.
  ASSERT_EQ(UF_OBJ_set_blank_status(line, UF_OBJ_BLANKED), 0);
  ASSERT_EQ(UF_MODL_create_exp_tag("a=1", &expression), 0);
  UF_LAYER_category_info_t info = {};
  std::strcpy(info.name, "C");
  tag_t category;
  ASSERT_EQ(UF_LAYER_create_category(&info, &category), 0);
  struct Case {
    const char* what;
    tag_t tag;
    int displayable;
  };
  for (const Case& c : {Case{"a blanked line", line, 1}, Case{"an expression", expression, 0},
                        Case{"a layer category", category, 0}, Case{"the part", part, 0}}) {
    // Starts outside 0 and 1, so an answer that was never written cannot match.
    int d = -1;
    ASSERT_EQ(UF_OBJ_is_displayable(c.tag, &d), 0) << c.what;
    EXPECT_EQ(d, c.displayable) << c.what;
    EXPECT_FALSE(UF_OBJ_is_object_a_promotion(c.tag)) << c.what;
  }
  int d = 0;
  EXPECT_EQ(UF_OBJ_is_displayable(999999, &d), UF_ERR_BAD_TAG);
  EXPECT_EQ(UF_OBJ_is_displayable(line, nullptr), UF_ERR_NULL_ARGUMENT);
}

TEST_F(Nx_read, TimeTextsOfFormatThree) {
  // The first number is days since 1970-01-01, the second is seconds into the day, here 47109.
  const int when[2] = {19723, 13 * 3600 + 5 * 60 + 9};  // 2024-01-01 13:05:09
  char date[21], time[21];
  ASSERT_EQ(uc4582(when, 3, date, time), 0);
  EXPECT_STREQ(date, "01-Jan-2024");
  EXPECT_STREQ(time, "13:05:09");
  EXPECT_EQ(uc4582(when, 2, date, time), UF_ERR_BAD_VALUE);
}

TEST_F(Nx_read, LayerCategoriesKeepNameDescriptionAndLayersThroughTheFile) {
  UF_LAYER_category_info_t info = {};
  std::strcpy(info.name, "DATUMS");
  std::strcpy(info.descr, "datum planes and axes");
  // Two neighbouring elements and a far one, so a mask that is shifted or cut short in the file
  // would show.
  info.layer_mask[60] = info.layer_mask[61] = info.layer_mask[255] = true;
  tag_t category;
  ASSERT_EQ(UF_LAYER_create_category(&info, &category), 0);
  EXPECT_EQ(UF_LAYER_create_category(&info, &category), UF_ERR_NAME) << "a name in use";
  // Starts from the accepted category under a new name, so that the mask is the only thing left to
  // refuse.
  UF_LAYER_category_info_t odd = info;
  std::strcpy(odd.name, "ODD");
  // Mask elements are logicals, and 2 is neither true nor false.
  odd.layer_mask[3] = 2;
  EXPECT_EQ(UF_LAYER_create_category(&odd, &category), UF_ERR_BAD_VALUE);
  // Mends the mask again, so that the next refusal can only come from the empty name.
  odd.layer_mask[3] = 0;
  odd.name[0] = '\0';
  EXPECT_EQ(UF_LAYER_create_category(&odd, &category), UF_ERR_NAME);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close_all(), 0);
  tag_t again;
  UF_PART_load_status_t load;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &again, &load), 0);
  UF_PART_free_load_status(&load);
  tag_t found = NULL_TAG;
  // After closing and reopening, the category is found by its type; the tag from before the save
  // is not used again.
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(again, UF_layer_category_type, &found), 0);
  ASSERT_NE(found, NULL_TAG);
  UF_LAYER_category_info_t read;
  ASSERT_EQ(UF_LAYER_ask_category_info(found, &read), 0);
  EXPECT_STREQ(read.name, "DATUMS");
  EXPECT_STREQ(read.descr, "datum planes and axes");
  for (int k = 0; k < UF_LAYER_MAX_LAYER; ++k) EXPECT_EQ(read.layer_mask[k], info.layer_mask[k]) << k;
  char name[UF_OBJ_NAME_LEN + 1];
  ASSERT_EQ(UF_OBJ_ask_name(found, name), 0);
  EXPECT_STREQ(name, "DATUMS");
  // Going on from the category found reaches the end at once, so there is exactly one in the file
  // and the refused calls left none behind.
  tag_t next = found;
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(again, UF_layer_category_type, &next), 0);
  EXPECT_EQ(next, NULL_TAG);
  EXPECT_EQ(UF_LAYER_ask_category_info(again, &read), UF_ERR_BAD_TAG);
}

TEST_F(Nx_read, TheTolerancingStandardOfAPart) {
  int standard = -1;
  ASSERT_EQ(UF_GDT_ask_tolerancing_standard(part, &standard), 0);
  // The standard a new part has before anything is set.
  EXPECT_EQ(standard, UF_GDT_ANSI_Y14_5_1982);
  ASSERT_EQ(UF_GDT_set_tolerancing_standard(part, UF_GDT_ISO_1101), 0);
  ASSERT_EQ(UF_GDT_ask_tolerancing_standard(part, &standard), 0);
  EXPECT_EQ(standard, UF_GDT_ISO_1101);
  // Tries a value above and one below the accepted ones.
  EXPECT_EQ(UF_GDT_set_tolerancing_standard(part, 5), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_GDT_set_tolerancing_standard(part, -1), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_GDT_ask_tolerancing_standard(NULL_TAG, &standard), UF_ERR_BAD_TAG);
}

TEST_F(Nx_read, ABsurfaceReadsBackExactlyAsMadeAndThroughTheFile) {
  const Bsurface b;
  tag_t surface;
  ASSERT_EQ(make_bsurface(b, &surface), 0);
  // Run on the surface as made and again on the one read from the file. An ASSERT that fails in
  // here leaves only the lambda, not the test.
  auto check = [&](tag_t s) {
    // The sizes are the knots in u, the knots in v and the poles. They tell how large the buffers
    // of uc5452 must be: 6, 4 and 6 * 4 = 24 doubles.
    int sizes[3];
    ASSERT_EQ(uc5451(s, sizes), 0);
    EXPECT_EQ(sizes[0], 6);
    EXPECT_EQ(sizes[1], 4);
    EXPECT_EQ(sizes[2], 6);
    int orders[2], counts[2];
    std::vector<double> ku(6), kv(4), poles(24);
    ASSERT_EQ(uc5452(s, orders, counts, ku.data(), kv.data(), poles.data()), 0);
    EXPECT_EQ(orders[0], 3);
    EXPECT_EQ(orders[1], 2);
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[1], 2);
    // Compared without a tolerance: knots and poles must come back unchanged, also after a save
    // and a reopen.
    EXPECT_EQ(ku, b.ku);
    EXPECT_EQ(kv, b.kv);
    EXPECT_EQ(poles, b.poles);
    int polynomial = -1, patches[2];
    ASSERT_EQ(uc5453(s, &polynomial, patches), 0);
    EXPECT_EQ(polynomial, 0) << "a pole of weight 2";
    // Neither knot vector has an interior knot, so there is one patch each way.
    EXPECT_EQ(patches[0], 1);
    EXPECT_EQ(patches[1], 1);
  };
  check(surface);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close_all(), 0);
  tag_t again;
  UF_PART_load_status_t load;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &again, &load), 0);
  UF_PART_free_load_status(&load);
  tag_t found = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_object(UF_bsurface_type, 0, &found), 0);
  ASSERT_NE(found, NULL_TAG);
  check(found);
}

TEST_F(Nx_read, BsurfacePatchCountsAndRefusals) {
  Bsurface b;
  b.nu = 4;
  // Four poles of order 3 need 4 + 3 = 7 knots. The interior knot 0.5 splits u into two patches
  // while v keeps one, and with every weight 1 the surface is polynomial.
  b.ku = {0, 0, 0, 0.5, 1, 1, 1};
  b.poles = {0, 0, 0, 1, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 2, 1, 0, 1, 3, 1, 0, 1};
  tag_t s;
  ASSERT_EQ(make_bsurface(b, &s), 0);
  int polynomial = -1, patches[2];
  ASSERT_EQ(uc5453(s, &polynomial, patches), 0);
  EXPECT_EQ(polynomial, 1);
  EXPECT_EQ(patches[0], 2);
  EXPECT_EQ(patches[1], 1);
  tag_t plane;
  const double o[3] = {0, 0, 0}, n[3] = {0, 0, 1};
  ASSERT_EQ(UF_MODL_create_plane(o, n, &plane), 0);
  // uc5453 also answers for a plane, as a polynomial surface of one patch each way, while uc5451
  // below accepts no plane.
  ASSERT_EQ(uc5453(plane, &polynomial, patches), 0);
  EXPECT_EQ(polynomial, 1);
  EXPECT_EQ(patches[0] + patches[1], 2);
  int sizes[3];
  EXPECT_EQ(uc5451(plane, sizes), UF_ERR_WRONG_CLASS);

  struct Case {
    const char* what;
    Bsurface b;
    int status;
  };
  std::vector<Case> cases;
  // Every case starts from a fresh, valid Bsurface and spoils one thing, so the status can be
  // traced to that one cause.
  Case c{"falling knots", Bsurface{}, UF_ERR_KNOTS};
  c.b.ku = {0, 0, 1, 0.5, 1, 1};
  cases.push_back(c);
  c = {"a weight of 0", Bsurface{}, UF_ERR_WEIGHT};
  // Index 7 is the weight of the second pole.
  c.b.poles[7] = 0;
  cases.push_back(c);
  c = {"order 1", Bsurface{}, UF_ERR_BAD_VALUE};
  c.b.ov = 1;
  // Two poles of order 1 need three knots. The vector is changed to match, so that the order
  // itself is what gets refused.
  c.b.kv = {0, 1, 2};
  cases.push_back(c);
  c = {"a pole not finite", Bsurface{}, UF_ERR_BAD_VALUE};
  c.b.poles[1] = NAN;
  cases.push_back(c);
  for (const Case& k : cases) {
    // Starts as a value that is not null, which proves that a refused call sets the tag to
    // NULL_TAG.
    tag_t t = 7;
    EXPECT_EQ(make_bsurface(k.b, &t), k.status) << k.what;
    EXPECT_EQ(t, NULL_TAG) << k.what;
  }
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

TEST_F(Nx_read, DatumPlaneCornersLieInThePlaneSquareAboutTheOrigin) {
  const double origin[3] = {10, -5, 2.5};
  // The normals need not have unit length: {0, -3, 4} has length 5 and must come back as (0, -0.6,
  // 0.8).
  const double normals[][3] = {{0, 0, 1}, {1, 0, 0}, {0, -3, 4}, {1, 1, 1}};
  for (const auto& normal : normals) {
    tag_t feature;
    ASSERT_EQ(UF_MODL_create_fixed_dplane(origin, normal, &feature), 0);
    int count = 0;
    tag_t* objects = nullptr;
    ASSERT_EQ(UF_MODL_ask_feat_object(feature, &count, &objects), 0);
    ASSERT_EQ(count, 1);
    const tag_t plane = objects[0];
    UF_free(objects);
    tag_t owner = NULL_TAG;
    // The link is followed both ways: from the feature to its plane, and here from the plane back
    // to the feature.
    ASSERT_EQ(UF_MODL_ask_object_feat(plane, &owner), 0);
    EXPECT_EQ(owner, feature);
    double o[3], n[3], c[4][3];
    ASSERT_EQ(UF_MODL_ask_datum_plane_parms(plane, o, n), 0);
    const double length = std::sqrt(dot(normal, normal));
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(o[k], origin[k]);
      EXPECT_NEAR(n[k], normal[k] / length, 1e-15);
    }
    ASSERT_EQ(nx_ask_datum_plane_corners(plane, c), 0);
    double centre[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
      const double rel[3] = {c[i][0] - o[0], c[i][1] - o[1], c[i][2] - o[2]};
      EXPECT_NEAR(dot(rel, n), 0, 1e-12) << "corner " << i << " in the plane";
      // Adding a quarter of each corner gives their mean, which must be the origin of the plane.
      for (int k = 0; k < 3; ++k) centre[k] += c[i][k] / 4;
      const int j = (i + 1) % 4;
      const double side[3] = {c[j][0] - c[i][0], c[j][1] - c[i][1], c[j][2] - c[i][2]};
      EXPECT_NEAR(std::sqrt(dot(side, side)), 2 * nx_datum_plane_half_side, 1e-12);
      // The corner before i, wrapping round: for i = 0 it is 3. Equal sides and a right angle at
      // each corner together make a square.
      const int h = (i + 3) % 4;
      const double other[3] = {c[h][0] - c[i][0], c[h][1] - c[i][1], c[h][2] - c[i][2]};
      EXPECT_NEAR(dot(side, other), 0, 1e-9) << "a right angle at corner " << i;
    }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], o[k], 1e-12);
    // Counter-clockwise about the normal.
    const double a[3] = {c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2]};
    const double b[3] = {c[2][0] - c[1][0], c[2][1] - c[1][1], c[2][2] - c[1][2]};
    // The cross product of two successive sides points along the normal when the corners run
    // counter-clockwise. About (0, 0, 1), sides along x and then y give (0, 0, 1) and a positive
    // product; the reverse order gives a negative one.
    const double turn[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    EXPECT_GT(dot(turn, n), 0);
    // The feature answers as its plane does.
    double fo[3], fn[3];
    ASSERT_EQ(UF_MODL_ask_datum_plane_parms(feature, fo, fn), 0);
    EXPECT_EQ(fo[0], o[0]);
  }
  tag_t line;
  UF_CURVE_line_t l = {{0, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  double o[3], n[3];
  EXPECT_EQ(UF_MODL_ask_datum_plane_parms(line, o, n), UF_ERR_WRONG_CLASS);
}

TEST_F(Nx_read, DatumsAndTracelinesComeBackFromTheFile) {
  const double origin[3] = {1, 2, 3}, normal[3] = {0, 1, 0}, end[3] = {1, 2, 8};
  tag_t plane_feature, axis_feature, spline, traceline;
  ASSERT_EQ(UF_MODL_create_fixed_dplane(origin, normal, &plane_feature), 0);
  ASSERT_EQ(UF_MODL_create_fixed_daxis(origin, end, &axis_feature), 0);
  ASSERT_EQ(nx_create_traceline(spline_of(&spline), &traceline), 0);
  tag_t shape = NULL_TAG;
  ASSERT_EQ(nx_ask_traceline_shape(traceline, &shape), 0);
  // The traceline refers to the spline itself and not to a copy of it.
  EXPECT_EQ(shape, spline);
  tag_t refused = 5;
  EXPECT_EQ(nx_create_traceline(plane_feature, &refused), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(refused, NULL_TAG);
  EXPECT_EQ(nx_ask_traceline_shape(spline, &shape), UF_ERR_WRONG_CLASS);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close_all(), 0);
  tag_t again;
  UF_PART_load_status_t load;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &again, &load), 0);
  UF_PART_free_load_status(&load);
  tag_t plane = NULL_TAG, axis = NULL_TAG, line = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_object(UF_datum_plane_type, 0, &plane), 0);
  ASSERT_EQ(UF_MODL_ask_object(UF_datum_axis_type, 0, &axis), 0);
  ASSERT_EQ(UF_MODL_ask_object(UF_traceline_type, 0, &line), 0);
  ASSERT_NE(plane, NULL_TAG);
  ASSERT_NE(axis, NULL_TAG);
  ASSERT_NE(line, NULL_TAG);
  double o[3], n[3];
  ASSERT_EQ(UF_MODL_ask_datum_plane_parms(plane, o, n), 0);
  EXPECT_EQ(o[2], 3);
  EXPECT_EQ(n[1], 1);
  tag_t feature = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_object_feat(axis, &feature), 0);
  double ao[3], ad[3];
  ASSERT_EQ(UF_MODL_ask_datum_axis_parms(feature, ao, ad), 0);
  // The axis runs from (1, 2, 3) to (1, 2, 8). The difference (0, 0, 5) comes back as the unit
  // direction (0, 0, 1), asked through the feature rather than the axis.
  EXPECT_EQ(ad[2], 1);
  ASSERT_EQ(nx_ask_traceline_shape(line, &shape), 0);
  int type, subtype;
  // The spline's old tag belongs to the closed part, so the shape is recognised by its type here.
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(shape, &type, &subtype), 0);
  EXPECT_EQ(type, UF_spline_type);
}

TEST_F(Nx_read, ADatumGoesWithItsFeatureAndATracelineKeepsItsShape) {
  const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
  tag_t feature, spline, traceline;
  ASSERT_EQ(UF_MODL_create_fixed_dplane(origin, normal, &feature), 0);
  tag_t plane = NULL_TAG;
  // Taken before the deletion, because the plane's status is asked by this tag after its feature
  // has gone.
  ASSERT_EQ(UF_MODL_ask_object(UF_datum_plane_type, 0, &plane), 0);
  ASSERT_NE(plane, NULL_TAG);
  ASSERT_EQ(UF_OBJ_delete_object(feature), 0);
  EXPECT_EQ(UF_OBJ_ask_status(plane), UF_OBJ_DELETED);
  ASSERT_EQ(nx_create_traceline(spline_of(&spline), &traceline), 0);
  // A spline that a traceline uses cannot be deleted, and the refusal leaves the traceline alive.
  // Once the traceline is gone the same call succeeds, so the order of these deletions matters.
  EXPECT_EQ(UF_OBJ_delete_object(spline), UF_ERR_IN_USE);
  EXPECT_EQ(UF_OBJ_ask_status(traceline), UF_OBJ_ALIVE);
  ASSERT_EQ(UF_OBJ_delete_object(traceline), 0);
  EXPECT_EQ(UF_OBJ_delete_object(spline), 0);
}

}  // namespace
