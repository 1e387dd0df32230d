// The listing of an extrude's section on the info channel: its rules,
// output objects, starting object and curves, the objects it hands back,
// the error report of a failed query, and the names of object types from
// the installation's header.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nx/read/features/section_dump.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_sketches.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

// A header of our own: three types, two with subtypes.
const char kHeader[] =
    "/* types */\n"
    "#define UF_line_type 3\n"
    "#define UF_circle_type 5\n"
    "#define UF_solid_type 70\n"
    "#define UF_solid_body_subtype 0\n"
    "#define UF_solid_edge_subtype 3\n"
    "#define UF_reference_set_type 11\n"
    "#define UF_reference_design_subtype 1\n"
    "#define UF_feature_type 205\n"
    "#define UF_sketch_type 134\n";

// Each test runs with UGII_BASE_DIR pointing at a temporary tree that holds kHeader, so the type
// names expected in the listings depend on that text and not on an NX installation.
class Section_dump_test : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    const std::string base = temp_path("nx");
    std::filesystem::create_directories(base + "/ugopen");
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before any test can read it. The directories have to exist first, as ofstream does not
    // create them.
    std::ofstream(base + "/ugopen/uf_object_types.h") << kHeader;
    env.set("UGII_BASE_DIR", base);
  }
  tag_t line(double x0, double y0, double x1, double y1) {
    UF_CURVE_line_t l{{x0, y0, 0}, {x1, y1, 0}};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
    return t;
  }
  // Sweeps the objects along +z with limits "0" and "10" and returns the first feature made. The
  // order of the objects matters to callers, because the expected rules and curves follow it. Both
  // lists are deleted here, so the caller owns only the returned tag.
  tag_t extrude(const std::vector<tag_t>& objects) {
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    for (tag_t t : objects) UF_MODL_put_list_item(list, t);
    char l0[] = "0", l1[] = "10", o0[] = "0", o1[] = "0";
    char* limits[2] = {l0, l1};
    char* offsets[2] = {o0, o1};
    const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    uf_list_p_t features = nullptr;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only return from void
    // functions. A failure is recorded and the helper runs on.
    EXPECT_EQ(UF_MODL_create_extrusion(list, nullptr, "0", limits, offsets, origin, false, true, z, UF_NULLSIGN,
                                       &features),
              0);
    UF_MODL_delete_list(&list);
    tag_t f = NULL_TAG;
    UF_MODL_ask_list_item(features, 0, &f);
    UF_MODL_delete_list(&features);
    return f;
  }
  // Callers take progress_text().size() before the call under test and pass it here. When nothing
  // was written, at equals the length and substr gives an empty string; a larger value would
  // throw.
  std::string since(std::size_t at) { return progress_text().substr(at); }
  // A member rather than a local of SetUp, so that it lives through the test body, where tests
  // change the variable again.
  Scoped_env env;
};

// The format may hold one or two %d and nothing else. With a single %d the spare b is ignored.
// Text beyond 255 characters would be cut.
std::string fmt(const char* format, int a, int b = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

TEST_F(Section_dump_test, TwoRulesListedAndTheirObjectsHandedBack) {
  // A rectangle: two sides in a sketch, two plain lines.
  const tag_t a = line(0, 0, 10, 0), b = line(10, 0, 10, 5), c = line(10, 5, 0, 5), d = line(0, 5, 0, 0);
  tag_t sketch = NULL_TAG;
  ASSERT_EQ(UF_SKET_initialize_sketch("SK", &sketch), 0);
  const double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
  ASSERT_EQ(UF_SKET_create_sketch("SK", 2, matrix, nullptr, nullptr, 0, &sketch), 0);
  const tag_t in_sketch[2] = {a, b};
  ASSERT_EQ(UF_SKET_add_objects(sketch, 2, in_sketch), 0);
  ASSERT_EQ(UF_SKET_terminate_sketch(), 0);
  // Three list items lead to two rules and four curves: the sketch becomes a feature-curves rule
  // that yields a and b, while the loose lines c and d share one dumb-curves rule.
  const tag_t feature = extrude({sketch, c, d});
  ASSERT_NE(feature, NULL_TAG);
  // The first rule is listed with the feature that owns the sketch, not with the sketch's own tag,
  // so that feature is looked up for the expected text.
  tag_t sketch_feature = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_object_feat(sketch, &sketch_feature), 0);

  const std::size_t at = progress_text().size();
  // Starts at -1 so that a call which never sets the count cannot pass.
  int count = -1;
  tag_t* tags = nullptr;
  char** texts = nullptr;
  ASSERT_EQ(get_section_data(feature, &count, &tags, &texts), 0);
  ASSERT_EQ(count, 4);
  const tag_t expected[4] = {a, b, c, d};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(tags[k], expected[k]) << k;
    EXPECT_STREQ(texts[k], "Extrude Section");
    if (k > 0) {
      // On char pointers EXPECT_NE compares addresses, not text. Shared strings would be freed
      // more than once by the loop below.
      EXPECT_NE(texts[k], texts[k - 1]) << "each its own copy";
    }
  }
  // The caller owns all three levels. The strings go first, since their addresses are read from
  // the texts array.
  for (int k = 0; k < count; ++k) UF_free(texts[k]);
  UF_free(texts);
  UF_free(tags);

  // The listing, line by line.
  auto object = [](const char* name, tag_t t, const char* type_name, int type) {
    char text[256];
    std::snprintf(text, sizeof text, "%s = eid %d:  %s (%d/%d)\n", name, static_cast<int>(t), type_name, type, 0);
    return std::string(text);
  };
  // The ii and jj in these labels are literal text, not indices filled in. The arguments before
  // and after are the neighbours round the closed loop: line a follows d and precedes b, and d is
  // joined to a again.
  auto output = [&](tag_t t, tag_t before, tag_t after, const std::string& start, const std::string& end) {
    return object("sec_rules[ii].output_objects[jj].output_object", t, "line", 3) +
           object("sec_rules[ii].output_objects[jj].start_connected_object", before, "line", 3) +
           "sec_rules[ii].output_objects[jj].start_point = " + start + "\n" +
           object("sec_rules[ii].output_objects[jj].end_connected_object", after, "line", 3) +
           "sec_rules[ii].output_objects[jj].end_point = " + end + "\n";
  };
  const std::string tolerances =
      "sec_rules[ii].chaining_tolerance = 0.009500\n"
      "sec_rules[ii].distance_tolerance = 0.010000\n"
      "sec_rules[ii].help_point = 0.000000, 0.000000, 0.000000\n"
      "sec_rules[ii].intersection_point_1 = 0.000000, 0.000000, 0.000000\n"
      "sec_rules[ii].intersection_point_2 = 0.000000, 0.000000, 0.000000\n";
  // The digits name the corner: p15 is x = 10, y = 5, and p05 is x = 0, y = 5.
  const std::string p00 = "0.000000, 0.000000, 0.000000", p10 = "10.000000, 0.000000, 0.000000",
                    p15 = "10.000000, 5.000000, 0.000000", p05 = "0.000000, 5.000000, 0.000000";
  auto curve = [](int jj, const std::string& from, const std::string& to) {
    return fmt("jj = %d\nindices[jj] = %d\nLine:\n", jj, jj) + " Start coordinates:   = " + from + "\n" +
           " End coordinates:   = " + to + "\n";
  };
  // The outer ii counts the section's rules, while the ii after n_rules restarts at 0 within each
  // one, so the second block reads "ii = 1" and then "ii = 0". The starting direction 1, 0, 0 is
  // that of line a, from p00 to p10.
  const std::string want =
      "ii = 0\nn_rules = 1\nii = 0\nrule_types[ii] = 31\nUF_SC_CURVE_FEATURE_CURVES = 31\n"
      "rules[ii].curve_feature_input.num_features = 1\njj = 0\n" +
      object("rules[ii].curve_feature_input.features[jj]", sketch_feature, "feature", 205) + tolerances +
      "sec_rules[ii].n_output_objects = 2\n" + output(a, d, b, p00, p10) + output(b, a, c, p10, p15) +
      "ii = 1\nn_rules = 1\nii = 0\nrule_types[ii] = 30\nUF_SC_CURVE_DUMB_CURVES = 30\n"
      "rules[ii].curve_dumb_input.num_curves = 2\njj = 0\n" +
      object("rules[ii].curve_dumb_input.curves[jj]", c, "line", 3) + "jj = 1\n" +
      object("rules[ii].curve_dumb_input.curves[jj]", d, "line", 3) + tolerances +
      "sec_rules[ii].n_output_objects = 2\n" + output(c, b, d, p15, p05) + output(d, c, a, p05, p00) +
      object("starting_object", a, "line", 3) + "starting_point = " + p00 + "\n" +
      "direction = 1.000000, 0.000000, 0.000000\n" + "n_curves = 4\n" + curve(0, p00, p10) + curve(1, p10, p15) +
      curve(2, p15, p05) + curve(3, p05, p00);
  // Compares the whole text, so an extra or reordered line fails as well as a missing one.
  EXPECT_EQ(since(at), want);
}

TEST_F(Section_dump_test, FailedSectionQueryReportsAndHandsBackNothing) {
  const tag_t feature = extrude({line(0, 0, 10, 0), line(10, 0, 10, 5), line(10, 5, 0, 5), line(0, 5, 0, 0)});
  // Set after the extrusion is built, so that only the dump meets the failing query.
  nx_fault_set("UF_MODL_ask_section", 1, UF_ERR_BAD_TAG);
  const std::size_t at = progress_text().size();
  int count = -1;
  // Both pointers start as non-null junk that is never dereferenced, so the null checks below
  // prove that the call resets them.
  tag_t* tags = reinterpret_cast<tag_t*>(&count);
  char** texts = reinterpret_cast<char**>(&count);
  // The return value is 0 even though the query fails; the failure shows only in the report and in
  // the empty results.
  ASSERT_EQ(get_section_data(feature, &count, &tags, &texts), 0);
  nx_faults_off();
  EXPECT_EQ(count, 0);
  EXPECT_EQ(tags, nullptr);
  EXPECT_EQ(texts, nullptr);
  char message[133] = "";
  UF_get_fail_message(UF_ERR_BAD_TAG, message);
  const std::string out = since(at);
  // The reported line number is not fixed, so the text is checked in three pieces: up to the
  // number, the number itself, and what follows. For a number such as 87, rest must begin at
  // head.size() + 2.
  const std::string head = fmt("*** ERROR code %d at line ", UF_ERR_BAD_TAG);
  ASSERT_EQ(out.compare(0, head.size(), head), 0) << out;
  int line = 0;
  ASSERT_EQ(std::sscanf(out.c_str() + head.size(), "%d", &line), 1);
  EXPECT_GT(line, 0);
  const std::string rest = std::string(" in get_section_data:\n+++  ") + message +
                           "\n UF_MODL_ask_section(section, &n_rules, &sec_rules, &starting_object, "
                           "starting_point, direction)\n";
  EXPECT_EQ(out.substr(head.size() + std::to_string(line).size(), rest.size()), rest) << out;
  // Nothing of the section itself, only its curves afterwards.
  EXPECT_EQ(out.find("sec_rules[ii]"), std::string::npos);
  EXPECT_NE(out.find("n_curves = 4\n"), std::string::npos);
}

TEST_F(Section_dump_test, SplineOfFourPolesListsItsKnotsAndPoles) {
  // Eight knots are four poles plus order four, and each pole is x, y, z and weight. The repeated
  // end knots make the curve run from (10, 0) to (0, 0), which closes the section with the line.
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  const double poles[16] = {10, 0, 0, 1, 10, 8, 0, 1, 0, 8, 0, 1, 0, 0, 0, 1};
  tag_t spline = NULL_TAG;
  int kf = 0, pf = 0;
  ASSERT_EQ(UF_MODL_create_spline(4, 4, knots, poles, &spline, &kf, &pf), 0);
  const tag_t feature = extrude({line(0, 0, 10, 0), spline});
  ASSERT_NE(feature, NULL_TAG);
  const std::size_t at = progress_text().size();
  int count = 0;
  tag_t* tags = nullptr;
  char** texts = nullptr;
  ASSERT_EQ(get_section_data(feature, &count, &tags, &texts), 0);
  for (int k = 0; k < count; ++k) UF_free(texts[k]);
  UF_free(texts);
  UF_free(tags);
  const std::string out = since(at);
  // Later poles are indented by the width of the label, 12 characters, so that their columns line
  // up. The label must be declared first, as the blanks take their length from it.
  const std::string prefix = " Poles:   = ", blanks(prefix.size(), ' ');
  const std::string want = std::string("Spline:\n Number of poles:   = 4.000000\n Order:   = 4.000000\n") +
                           " Knots:   = 0.000000, 0.000000, 0.000000, 0.000000, 1.000000, 1.000000, 1.000000, "
                           "1.000000\n" +
                           prefix + "10.000000, 0.000000, 0.000000, 1.000000\n" + blanks +
                           "10.000000, 8.000000, 0.000000, 1.000000\n" + blanks +
                           "0.000000, 8.000000, 0.000000, 1.000000\n" + blanks +
                           "0.000000, 0.000000, 0.000000, 1.000000\n";
  EXPECT_NE(out.find(want), std::string::npos) << out;
}

TEST_F(Section_dump_test, TypeNamesFromTheHeader) {
  struct Row {
    int type, subtype;
    const char* name;
  };
  // The values 65536 and 65537 are not in kHeader, so their names must come from elsewhere.
  const Row rows[] = {
      {3, 0, "line"},
      {5, 0, "arc"},  // fixed, not the header's circle
      {65536, 0, "expression"},
      {65537, 0, "part"},
      {70, 0, "solid body"},                 // the subtype's name replaces the type's
      {70, 3, "solid edge"},
      {70, 9, "solid"},                      // no such subtype
      {11, 1, "reference set/reference design"},  // appended after "/"
      {205, 3, "feature"},                   // the next type's value is not a subtype
      {999, 0, "Unknown type"},
  };
  for (const Row& r : rows) {
    std::string name;
    object_type_name(r.type, r.subtype, name);
    EXPECT_EQ(name, r.name) << r.type << "/" << r.subtype;
  }
  // The header the layer installs names the layer's own types.
  const std::string installed = temp_path("installed");
  ASSERT_EQ(nx_install_object_types_header(installed.c_str()), 0);
  // The directory changes within one test, so the lookup has to follow the variable: names kept
  // from kHeader would give "solid" here instead of "solid face".
  env.set("UGII_BASE_DIR", installed);
  const Row layer_rows[] = {{UF_solid_type, UF_solid_face_subtype, "solid face"},
                            {UF_datum_plane_type, 0, "datum plane"},
                            {UF_circle_type, 0, "arc"}};
  for (const Row& r : layer_rows) {
    std::string name;
    object_type_name(r.type, r.subtype, name);
    EXPECT_EQ(name, r.name) << r.type;
  }
  // Without the header only the fixed names are known.
  env.set("UGII_BASE_DIR", temp_path("nowhere"));
  // A missing header gives a text of its own, distinct from "Unknown type", which is for a header
  // that was found but lacks the type.
  const Row missing[] = {{5, 0, "arc"}, {65537, 0, "part"}, {3, 0, "(uf_object_types.h not found)"},
                         {70, 0, "(uf_object_types.h not found)"}};
  for (const Row& r : missing) {
    std::string name;
    object_type_name(r.type, r.subtype, name);
    EXPECT_EQ(name, r.name) << r.type;
  }
  env.unset("UGII_BASE_DIR");
  std::string name;
  object_type_name(3, 0, name);
  EXPECT_EQ(name, "(uf_object_types.h not found)");
}

TEST_F(Section_dump_test, WritersFormatTheirValues) {
  struct Row {
    // A plain function pointer, so the lambdas in the rows cannot capture. That is why the values
    // are reached through the static pointer v.
    void (*write)();
    const char* text;
  };
  const double values[6] = {1, 2.5, -3, 4, 5, 6};
  static const double* v = values;
  // With 2 rows of 3, the second row is indented by the four characters of "m = ". A null object
  // and a zero status must write nothing at all.
  const Row rows[] = {
      {[] { report_int("n", -7); }, "n = -7\n"},
      {[] { report_double("tol", 0.0095); }, "tol = 0.009500\n"},
      {[] { report_logical("flag", 1); }, "flag = TRUE\n"},
      {[] { report_logical("flag", 0); }, "flag = FALSE\n"},
      {[] { report_doubles("pt", 1, 3, v); }, "pt = 1.000000, 2.500000, -3.000000\n"},
      {[] { report_doubles("m", 2, 3, v); }, "m = 1.000000, 2.500000, -3.000000\n    4.000000, 5.000000, 6.000000\n"},
      {[] { report_object("none", NULL_TAG); }, ""},
      {[] { EXPECT_EQ(report_uf_status(0, 12, "call()"), 0); }, ""},
  };
  for (const Row& r : rows) {
    const std::size_t at = progress_text().size();
    r.write();
    EXPECT_EQ(since(at), r.text);
  }
}

}  // namespace
