// Kernel bodies in parts: transmit files imported, bodies with faces and
// edges under NX tags, their queries, and the part file that keeps them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/core/kernel_attribute_output.h"
#include "platform/parasolid/core/kernel_attributes.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/nxopen/nx_body_samples.h"
#include "tests/support/nxopen/nx_part_report.h"

namespace {

// Copies the tags out and leaves the list itself alone, so the caller still has to delete it.
// Items are numbered from zero. The checks here are EXPECT and not ASSERT because gtest's ASSERT
// can only return from a function whose result is void.
std::vector<tag_t> items(uf_list_p_t list) {
  int count = 0;
  EXPECT_EQ(UF_MODL_ask_list_count(list, &count), 0);
  std::vector<tag_t> found(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) UF_MODL_ask_list_item(list, k, &found[static_cast<std::size_t>(k)]);
  return found;
}

// The faces or edges of a body, by the routine that lists them.
std::vector<tag_t> topology_of(tag_t body, int (*ask)(tag_t, uf_list_p_t*)) {
  uf_list_p_t list = nullptr;
  EXPECT_EQ(ask(body, &list), 0);
  std::vector<tag_t> found = items(list);
  // The list goes only after its tags have been copied into the vector.
  UF_MODL_delete_list(&list);
  return found;
}
std::vector<tag_t> faces_of(tag_t body) { return topology_of(body, UF_MODL_ask_body_faces); }
std::vector<tag_t> edges_of(tag_t body) { return topology_of(body, UF_MODL_ask_body_edges); }

// Walks the part with the cycling call, which starts from NULL_TAG and hands back NULL_TAG at the
// end. Faces and edges share UF_solid_type with bodies, so the subtype decides what is kept.
std::vector<tag_t> bodies_of(tag_t part) {
  std::vector<tag_t> found;
  tag_t object = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(part, UF_solid_type, &object) == 0 && object != NULL_TAG) {
    int type = 0, subtype = -1;
    UF_OBJ_ask_type_and_subtype(object, &type, &subtype);
    if (subtype == UF_solid_body_subtype) found.push_back(object);
  }
  return found;
}

// Mass properties of one solid body in a unit code.
std::vector<double> mass_props(tag_t body, int units, double density = 1.0) {
  // Accuracy is asked for by value, with 1 in the first entry. In the result the tests read entry
  // 0 as area, 1 as volume, 2 as mass and 3 to 5 as the centre. The array starts at -1 so that an
  // entry the call never filled cannot pass for a measured one.
  const double accuracy[11] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<double> values(47, -1.0);
  double statistics[13];
  EXPECT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, 1, units, density, 1, accuracy, values.data(), statistics), 0);
  return values;
}

// Counts the states the consistency check reports; the tests take zero as a sound body. The count
// starts at -1 so that zero has to come from the call. Both arrays are the caller's to free with
// UF_free.
int state_count(tag_t body) {
  int n = -1;
  int* states = nullptr;
  tag_t* tags = nullptr;
  EXPECT_EQ(UF_MODL_ask_body_consistency(body, &n, &states, &tags), 0);
  UF_free(states);
  UF_free(tags);
  return n;
}

// Looks the definition up by name at every call instead of keeping its number. The kernel routine
// takes all arguments by address, the name as characters plus a length.
int colour_definition() {
  const std::string name = "SDL/TYSA_COLOUR";
  const int length = static_cast<int>(name.size());
  int definition = 0, ifail = -1;
  ENDFNM(&length, name.data(), &definition, &ifail);
  return definition;
}

// The kernel colour of a face, or empty.
std::vector<double> kernel_colour(tag_t face) {
  int ps = 0, attribute = 0, ifail = -1;
  EXPECT_EQ(UF_PS_ask_ps_tag_of_object(face, &ps), 0);
  const int definition = colour_definition();
  // A face without the attribute comes back as attribute 0, which the next line turns into an
  // empty vector, so a caller can tell "no colour" from black.
  IDATEN(&ps, &definition, &attribute, &ifail);
  if (ifail != 0 || attribute == 0) return {};
  int ints = 0, reals = 0, chars = 0;
  OUTATT(&attribute, &ints, &reals, &chars, &ifail);
  std::vector<double> rgb(3, -1.0);
  // Kernel lists count from 1, so the three reals of the colour are entries 1 to 3.
  const int first = 1, three = 3;
  GTRLLI(&reals, &first, &three, rgb.data(), &ifail);
  return ifail == 0 ? rgb : std::vector<double>{};
}

// Runs each test once per sample body. import_sample has to come first in a test, since it also
// fills kernel_volume and kernel_area, which the tests compare against after the original kernel
// body is gone.
class Nx_body_test : public Nx_test, public ::testing::WithParamInterface<Nx_sample_body> {
 protected:
  // Makes the sample in the kernel, writes its transmit file, deletes it
  // and imports the file into the work part: the one body.
  tag_t import_sample(const Nx_sample_body& sample) {
    const int kernel = nx_make_sample_body(sample.name);
    EXPECT_GT(kernel, 0);
    // Measured now, because the kernel body is deleted before the import.
    kernel_volume = nx_kernel_volume(kernel);
    kernel_area = nx_kernel_area(kernel);
    int ifail = -1;
    int first_face = 0, face_class = KERNEL_CLASS_FACE, count = 0, list = 0;
    IDCOEN(&kernel, &face_class, &list, &count, &ifail);
    // The face list is read from entry 1 for one entry, which gives the first face. That face gets
    // the colour the save test looks for.
    const int one = 1;
    GTTGLI(&list, &one, &one, &first_face, &ifail);
    const double rgb[3] = {0.25, 0.5, 1.0};
    const int definition = colour_definition(), none = 0, three = 3;
    // The colour is attached before the file is written, so it travels inside the transmit file.
    // The definition gets no integers, three reals and no characters; each empty group is a zero
    // count with a null pointer.
    CREATT(&first_face, &definition, &none, nullptr, &three, rgb, &none, nullptr, &none, nullptr, &ifail);
    EXPECT_EQ(ifail, 0);
    const std::string path = folder.path(std::string(sample.name) + ".xmt_txt");
    EXPECT_EQ(nx_write_transmit_file(kernel, path), 0);
    // With the original deleted, the body found afterwards can only come from the file. DELENT
    // gets a copy of the tag because kernel is const.
    int doomed = kernel;
    DELENT(&doomed, &ifail);
    uf_list_p_t bodies = nullptr;
    EXPECT_EQ(UF_MODL_create_list(&bodies), 0);
    EXPECT_EQ(UF_PS_import_data(path.c_str(), bodies), 0);
    const std::vector<tag_t> found = items(bodies);
    UF_MODL_delete_list(&bodies);
    // Anything but exactly one body gives NULL_TAG, which the tests stop on.
    return found.size() == 1 ? found[0] : NULL_TAG;
  }
  // In the kernel's own units, square and cubic metres.
  double kernel_volume = 0, kernel_area = 0;
};

// Checks the counts against the sample table, then that tags translate both ways and that the
// owner of each face and edge is the imported body.
TEST_P(Nx_body_test, AnImportedBodyHasTheFacesEdgesAndVolumeOfTheKernelBody) {
  const Nx_sample_body& sample = GetParam();
  const tag_t body = import_sample(sample);
  ASSERT_NE(body, NULL_TAG);
  int type = 0, subtype = -1, body_type = 0;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(body, &type, &subtype), 0);
  EXPECT_EQ(type, UF_solid_type);
  EXPECT_EQ(subtype, UF_solid_body_subtype);
  ASSERT_EQ(UF_MODL_ask_body_type(body, &body_type), 0);
  EXPECT_EQ(body_type, UF_MODL_SOLID_BODY);
  const std::vector<tag_t> faces = faces_of(body), edges = edges_of(body);
  EXPECT_EQ(static_cast<int>(faces.size()), sample.faces);
  EXPECT_EQ(static_cast<int>(edges.size()), sample.edges);
  // The loop goes over pointers so that comparing with &faces tells which owner query fits the
  // tag.
  for (const std::vector<tag_t>* list : {&faces, &edges})
    for (tag_t t : *list) {
      int ps = 0;
      tag_t back = NULL_TAG, owner = NULL_TAG;
      ASSERT_EQ(UF_PS_ask_ps_tag_of_object(t, &ps), 0);
      ASSERT_EQ(UF_PS_ask_object_of_ps_tag(ps, &back), 0);
      EXPECT_EQ(back, t);
      EXPECT_EQ(list == &faces ? UF_MODL_ask_face_body(t, &owner) : UF_MODL_ask_edge_body(t, &owner), 0);
      EXPECT_EQ(owner, body);
    }
  // Unit code 4 is metres, so the volume compares with the kernel's directly. The match with the
  // kernel body is held to 1e-9 and the one with the sample's tabulated volume to the looser 1e-6.
  const std::vector<double> props = mass_props(body, 4);
  EXPECT_NEAR(props[1], kernel_volume, 1e-9 * kernel_volume);
  EXPECT_NEAR(props[1], sample.volume, 1e-6 * sample.volume);
  EXPECT_EQ(state_count(body), 0);
}

// Puts marks of two kinds on the body, a kernel attribute on the first face and an NX colour and
// name on the last, and looks for them after closing and reopening. Faces are matched by position,
// so the test also needs their order to survive the file.
TEST_P(Nx_body_test, ASavedBodyOpensWithItsTagsAttributesAndVolumeAndSavesToTheSameText) {
  const Nx_sample_body& sample = GetParam();
  const tag_t body = import_sample(sample);
  ASSERT_NE(body, NULL_TAG);
  ASSERT_EQ(UF_OBJ_set_name(body, "BODY1"), 0);
  const std::vector<tag_t> faces = faces_of(body);
  ASSERT_FALSE(faces.empty());
  const std::vector<double> colour = kernel_colour(faces[0]);
  ASSERT_EQ(colour.size(), 3u);
  ASSERT_EQ(UF_OBJ_set_color(faces.back(), 186), 0);
  ASSERT_EQ(UF_OBJ_set_name(faces.back(), "LASTFACE"), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  // Taken before the part closes, because the body's tag is of no use afterwards.
  const double volume = mass_props(body, 4)[1];
  ASSERT_EQ(UF_PART_close_all(), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0) << nx_last_open_failure();
  UF_PART_free_load_status(&status);
  const std::vector<tag_t> bodies = bodies_of(opened);
  ASSERT_EQ(bodies.size(), 1u);
  // One character more than the longest name, for the terminating zero.
  char name[UF_OBJ_NAME_LEN + 1];
  ASSERT_EQ(UF_OBJ_ask_name(bodies[0], name), 0);
  EXPECT_STREQ(name, "BODY1");
  const std::vector<tag_t> again = faces_of(bodies[0]);
  ASSERT_EQ(again.size(), faces.size());
  EXPECT_EQ(kernel_colour(again[0]), colour);
  UF_OBJ_disp_props_t display;
  ASSERT_EQ(UF_OBJ_ask_display_properties(again.back(), &display), 0);
  EXPECT_EQ(display.color, 186);
  ASSERT_EQ(UF_OBJ_ask_name(again.back(), name), 0);
  EXPECT_STREQ(name, "LASTFACE");
  EXPECT_EQ(static_cast<int>(edges_of(bodies[0]).size()), sample.edges);
  EXPECT_NEAR(mass_props(bodies[0], 4)[1], volume, 1e-9 * volume);
  EXPECT_EQ(state_count(bodies[0]), 0);
  // Saving what was just read has to reproduce the file byte for byte, so nothing may be lost,
  // reordered or renumbered by a round trip. Comparing inside EXPECT_TRUE keeps a failure from
  // printing both whole files.
  ASSERT_EQ(UF_PART_save_as(file("again").c_str()), 0);
  EXPECT_TRUE(read_whole_file(file("again")) == read_whole_file(file("part"))) << "the text changed";
}

// Reads the report's line for the body back into numbers. The kernel measures in metres and the
// report in millimetres, hence the powers of ten: a cube of 10 mm has 1e-6 cubic metres and is
// reported as 1000, its 6e-4 square metres as 600.
TEST_P(Nx_body_test, TheReportGivesEachBodyInPartUnits) {
  const Nx_sample_body& sample = GetParam();
  const tag_t body = import_sample(sample);
  ASSERT_NE(body, NULL_TAG);
  ASSERT_EQ(UF_OBJ_set_name(body, "B1"), 0);
  ASSERT_EQ(UF_OBJ_set_color(body, 42), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  const std::string report = nx_part_report(file("part"));
  // The blank after the number keeps "body 10" from matching.
  const std::size_t at = report.find("body 1 ");
  ASSERT_NE(at, std::string::npos) << report;
  char kind[8] = "", check[8] = "", name[32] = "";
  int faces = -1, edges = -1, colour = -1;
  double volume = -1, area = -1;
  // All eight fields must convert, so a changed word or order in the line fails here. The widths 7
  // and 31 leave room for the terminating zero in the buffers of 8 and 32.
  ASSERT_EQ(std::sscanf(report.c_str() + at, "body 1 %7s faces %d edges %d check %7s volume %lf area %lf colour %d name %31s",
                        kind, &faces, &edges, check, &volume, &area, &colour, name),
            8)
      << report;
  EXPECT_STREQ(kind, "solid");
  EXPECT_EQ(faces, sample.faces);
  EXPECT_EQ(edges, sample.edges);
  EXPECT_STREQ(check, "ok");
  EXPECT_NEAR(volume, kernel_volume * 1e9, 1e-9 * kernel_volume * 1e9);
  EXPECT_NEAR(area, kernel_area * 1e6, 1e-9 * kernel_area * 1e6);
  EXPECT_EQ(colour, 42);
  EXPECT_STREQ(name, "B1");
  EXPECT_EQ(report.find("body 2 "), std::string::npos);
}

// Each test instance is named after its sample, so a sample's name must be unique and made of
// letters, digits and underscores, as gtest demands.
INSTANTIATE_TEST_SUITE_P(Samples, Nx_body_test, ::testing::ValuesIn(nx_sample_bodies()),
                         [](const ::testing::TestParamInfo<Nx_sample_body>& info) { return info.param.name; });

// Measures one cube in the four unit codes and compares with the kernel's metres converted by
// hand.
TEST_F(Nx_test, MassPropertiesFollowTheUnitCodeBesideTheKernels) {
  const int kernel = nx_make_sample_body("cube");
  ASSERT_GT(kernel, 0);
  const double volume = nx_kernel_volume(kernel), area = nx_kernel_area(kernel);
  tag_t body = NULL_TAG;
  ASSERT_EQ(UF_PS_create_obj_from_ps_tag(kernel, &body), 0);
  // The length of one unit in metres: inch, foot, centimetre, metre.
  struct Case {
    int units;
    double metres;
  } cases[] = {{1, 0.0254}, {2, 0.3048}, {3, 0.01}, {4, 1.0}};
  for (const Case& c : cases) {
    const std::vector<double> props = mass_props(body, c.units, 2.5);
    // Volume divides by the cube of the unit and area by its square. For centimetres the 10 mm
    // cube gives 1e-6 / 1e-6 = 1 and 6e-4 / 1e-4 = 6.
    const double v = volume / std::pow(c.metres, 3), a = area / (c.metres * c.metres);
    EXPECT_NEAR(props[1], v, 1e-9 * v) << c.units;
    EXPECT_NEAR(props[0], a, 1e-9 * a) << c.units;
    // Density counts per cubic unit of the code asked for, so the mass is 2.5 times the volume in
    // that same unit.
    EXPECT_NEAR(props[2], 2.5 * v, 1e-9 * v) << c.units;
    // The cube spans 0 to 10 mm on each axis, so its centre lies at 0.005 m, or 0.5 in
    // centimetres.
    for (int k = 3; k < 6; ++k) EXPECT_NEAR(props[k], 0.005 / c.metres, 1e-9 / c.metres) << c.units;
  }
  const double accuracy[11] = {1.5};
  double values[47], statistics[13];
  // Unit code 5 lies past the four above. The next call has a good unit code and is refused for
  // its accuracy of 1.5. The last one changes the body type argument to 2, which does not fit a
  // solid, and fails by class instead of by value.
  EXPECT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, 1, 5, 1, 1, accuracy, values, statistics), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, 1, 4, 1, 1, accuracy, values, statistics), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, 2, 4, 1, 2, accuracy, values, statistics), UF_ERR_WRONG_CLASS);
}

// The accuracy asked for never coarsens the answer: a torus (whose curved
// faces a coarse integration gets wrong) measures to its closed form at
// every accuracy, by value or by tolerances.
TEST_F(Nx_test, MassPropertiesAreExactAtEveryAccuracy) {
  const int kernel = nx_make_sample_body("torus");
  ASSERT_GT(kernel, 0);
  tag_t body = NULL_TAG;
  ASSERT_EQ(UF_PS_create_obj_from_ps_tag(kernel, &body), 0);
  // Ring radius 20 mm and tube radius 5 mm, in metres. The closed forms give a volume of about
  // 9.87e-6 and an area of about 3.95e-3.
  const double R = 0.02, r = 0.005;
  const double volume = 2 * M_PI * M_PI * R * r * r, area = 4 * M_PI * M_PI * R * r;
  struct Case {
    int type;
    double value;
  } cases[] = {{1, 1e-3}, {1, 0.5}, {1, 0.9}, {1, 0.99}, {1, 1}, {2, 0.1}};
  for (const Case& c : cases) {
    // Type 1 reads its accuracy from the first entry; type 2 takes the entries as tolerances,
    // which is why the rest hold 0.1 and not zero.
    const double accuracy[11] = {c.value, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
    double props[47], statistics[13];
    ASSERT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, 1, 4, 1, c.type, accuracy, props, statistics), 0) << c.value;
    EXPECT_NEAR(props[1], volume, 1e-9 * volume) << c.type << " " << c.value;
    EXPECT_NEAR(props[0], area, 1e-9 * area) << c.type << " " << c.value;
    // The torus is centred on the origin. With an expected value of zero there is nothing to scale
    // by, so the tolerance is absolute.
    for (int k = 3; k < 6; ++k) EXPECT_NEAR(props[k], 0.0, 1e-12) << c.value;
  }
}

// Holds the pairing of kernel body and NX tag to one to one: a second wrap is refused, and
// deleting the NX body ends the kernel body too.
TEST_F(Nx_test, AKernelBodyIsWrappedOnce) {
  const int kernel = nx_make_sample_body("cylinder");
  ASSERT_GT(kernel, 0);
  tag_t body = NULL_TAG, second = NULL_TAG;
  ASSERT_EQ(UF_PS_create_obj_from_ps_tag(kernel, &body), 0);
  EXPECT_EQ(UF_PS_create_obj_from_ps_tag(kernel, &second), UF_ERR_WRAPPED);
  EXPECT_EQ(second, NULL_TAG);
  EXPECT_EQ(bodies_of(part).size(), 1u);
  int ps = 0;
  tag_t object = NULL_TAG;
  EXPECT_EQ(UF_PS_ask_object_of_ps_tag(kernel + 100000, &object), UF_ERR_BAD_TAG);
  // Deleted, the body takes its faces and edges and its kernel body along.
  const std::vector<tag_t> faces = faces_of(body);
  ASSERT_EQ(UF_OBJ_delete_object(body), 0);
  for (tag_t f : faces) EXPECT_EQ(UF_OBJ_ask_status(f), UF_OBJ_DELETED);
  EXPECT_EQ(UF_PS_ask_object_of_ps_tag(kernel, &object), UF_ERR_BAD_TAG);
  // The refusal is now the kernel's and no longer UF_ERR_WRAPPED, because the pairing is gone
  // together with the kernel body.
  EXPECT_EQ(UF_PS_create_obj_from_ps_tag(kernel, &second), UF_ERR_KERNEL);
  // A part is a valid tag but has no kernel entity behind it.
  EXPECT_NE(UF_PS_ask_ps_tag_of_object(part, &ps), 0);
}

// Feeds the import a file cut to two thirds, one of foreign text and one that does not exist. The
// first two are the kernel's refusal, the last a file error, and in no case may a body reach the
// part.
TEST_F(Nx_test, ATransmitFileThatFailsToImportLeavesNoBody) {
  const int kernel = nx_make_sample_body("cube");
  ASSERT_GT(kernel, 0);
  const std::string path = folder.path("cube.xmt_txt");
  ASSERT_EQ(nx_write_transmit_file(kernel, path), 0);
  const std::string whole = read_whole_file(path);
  struct Case {
    const char* what;
    std::string text;
    int status;
  } cases[] = {{"truncated", whole.substr(0, whole.size() * 2 / 3), UF_ERR_KERNEL},
               {"not a transmit file", "hello\n", UF_ERR_KERNEL}};
  for (const Case& c : cases) {
    const std::string bad = folder.path("bad.xmt_txt");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the import reads the file. Opening it again empties what the previous case wrote.
    std::ofstream(bad, std::ios::binary) << c.text;
    uf_list_p_t list = nullptr;
    ASSERT_EQ(UF_MODL_create_list(&list), 0);
    EXPECT_EQ(UF_PS_import_data(bad.c_str(), list), c.status) << c.what;
    EXPECT_TRUE(items(list).empty()) << c.what;
    UF_MODL_delete_list(&list);
  }
  uf_list_p_t list = nullptr;
  ASSERT_EQ(UF_MODL_create_list(&list), 0);
  EXPECT_EQ(UF_PS_import_data(folder.path("missing.xmt_txt").c_str(), list), UF_ERR_FILE);
  UF_MODL_delete_list(&list);
  // The cube made above exists in the kernel but was never wrapped, so it does not count here.
  EXPECT_TRUE(bodies_of(part).empty());
}

TEST_F(Nx_test, EdgesEvaluateInPartUnits) {
  tag_t cylinder = NULL_TAG, cube = NULL_TAG;
  ASSERT_EQ(UF_PS_create_obj_from_ps_tag(nx_make_sample_body("cylinder"), &cylinder), 0);
  ASSERT_EQ(UF_PS_create_obj_from_ps_tag(nx_make_sample_body("cube"), &cube), 0);
  // The cylinder's two circles: radius 5 mm at z 0 and 20 mm.
  std::vector<double> heights;
  for (tag_t edge : edges_of(cylinder)) {
    int type = 0;
    ASSERT_EQ(UF_MODL_ask_edge_type(edge, &type), 0);
    EXPECT_EQ(type, UF_MODL_CIRCULAR_EDGE);
    UF_EVAL_p_t e = nullptr;
    ASSERT_EQ(UF_EVAL_initialize(edge, &e), 0);
    double limits[2], p[3], d[6];
    ASSERT_EQ(UF_EVAL_ask_limits(e, limits), 0);
    // One full turn, so the parameter is an angle in radians.
    EXPECT_NEAR(limits[1] - limits[0], 2 * M_PI, 1e-12);
    // The start and the middle of the range are opposite points of the circle. One derivative is
    // asked for, and with an angle as parameter its length equals the radius.
    for (double t : {limits[0], 0.5 * (limits[0] + limits[1])}) {
      ASSERT_EQ(UF_EVAL_evaluate(e, 1, t, p, d), 0);
      EXPECT_NEAR(std::hypot(p[0], p[1]), 5, 1e-9);
      EXPECT_NEAR(std::hypot(d[0], d[1]), 5, 1e-9) << "the speed of a circle of 5 mm";
    }
    // The circle lies flat in z, so the last point evaluated gives the height of the whole edge.
    heights.push_back(p[2]);
    // From (10, 0) in the circle's plane the nearest point of a 5 mm circle about the axis is (5,
    // 0).
    const double far[3] = {10, 0, p[2]};
    double t = 0, closest[3];
    ASSERT_EQ(UF_EVAL_evaluate_closest_point(e, far, &t, closest), 0);
    EXPECT_NEAR(closest[0], 5, 1e-6);
    EXPECT_NEAR(closest[1], 0, 1e-6);
    UF_EVAL_free(e);
  }
  // Sorted so that the test does not depend on the order in which edges are listed.
  std::sort(heights.begin(), heights.end());
  ASSERT_EQ(heights.size(), 2u);
  EXPECT_NEAR(heights[0], 0, 1e-9);
  EXPECT_NEAR(heights[1], 20, 1e-9);
  // The cube's edges run 10 mm between its corners.
  for (tag_t edge : edges_of(cube)) {
    UF_EVAL_p_t e = nullptr;
    ASSERT_EQ(UF_EVAL_initialize(edge, &e), 0);
    double limits[2], a[3], b[3], d[6];
    ASSERT_EQ(UF_EVAL_ask_limits(e, limits), 0);
    ASSERT_EQ(UF_EVAL_evaluate(e, 0, limits[0], a, d), 0);
    ASSERT_EQ(UF_EVAL_evaluate(e, 0, limits[1], b, d), 0);
    EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 10, 1e-9);
    // Each coordinate of an end must be 0 or 10, which together with the length above places both
    // ends on corners of the cube.
    for (double v : {a[0], a[1], a[2], b[0], b[1], b[2]}) EXPECT_TRUE(std::fabs(v) < 1e-9 || std::fabs(v - 10) < 1e-9) << v;
    UF_EVAL_free(e);
  }
}

TEST_F(Nx_test, ATransmittedAssemblyGivesItsBodiesPlaced) {
  // A cube placed twice: as it is, and moved 50 mm along x.
  const int cube = nx_make_sample_body("cube");
  ASSERT_GT(cube, 0);
  const double volume = nx_kernel_volume(cube);
  const int assembly_class = KERNEL_ASSEMBLY_CLASS, instance_type = KERNEL_INSTANCE_TYPE, none = 0;
  int assembly = 0, moved = 0, first = 0, second = 0, ifail = -1;
  CREASS(&assembly_class, &assembly, &ifail);
  ASSERT_EQ(ifail, 0);
  // Rows of four with the shift in the last column, in metres: 0.05 is 50 mm.
  const double shift[16] = {1, 0, 0, 0.05, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  CRETFM(shift, &moved, &ifail);
  ASSERT_EQ(ifail, 0);
  // A transform of 0 places the cube as it stands.
  CREINS(&assembly, &cube, &none, &instance_type, &first, &ifail);
  ASSERT_EQ(ifail, 0);
  CREINS(&assembly, &cube, &moved, &instance_type, &second, &ifail);
  ASSERT_EQ(ifail, 0);
  const std::string path = folder.path("assembly.xmt_txt");
  ASSERT_EQ(nx_write_transmit_file(assembly, path), 0);
  uf_list_p_t list = nullptr;
  ASSERT_EQ(UF_MODL_create_list(&list), 0);
  ASSERT_EQ(UF_PS_import_data(path.c_str(), list), 0);
  const std::vector<tag_t> bodies = items(list);
  UF_MODL_delete_list(&list);
  // One kernel body with two instances comes back as two separate bodies, each with the full
  // volume.
  ASSERT_EQ(bodies.size(), 2u);
  std::vector<double> centres;
  for (tag_t body : bodies) {
    const std::vector<double> props = mass_props(body, 4);
    EXPECT_NEAR(props[1], volume, 1e-9 * volume);
    centres.push_back(props[3]);
  }
  std::sort(centres.begin(), centres.end());
  // The cube's own centre is at 0.005 m, and the moved one at 0.005 + 0.05 = 0.055. Sorting makes
  // the order of import irrelevant.
  EXPECT_NEAR(centres[0], 0.005, 1e-9);
  EXPECT_NEAR(centres[1], 0.055, 1e-9);
}

// Partitions get distinct tags and can be made current in turn. A body created while the second is
// current still answers after the switch to the first.
TEST_F(Nx_test, PartitionsAreTheSessionsOwnTags) {
  tag_t first = NULL_TAG, second = NULL_TAG;
  ASSERT_EQ(UF_PS_create_partition(&first), 0);
  ASSERT_EQ(UF_PS_create_partition(&second), 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(UF_PS_set_current_partition(second), 0);
  EXPECT_EQ(UF_PS_set_current_partition(part), UF_ERR_BAD_TAG) << "a part is no partition";
  // Bodies live in the one kernel whatever the partition.
  tag_t body = NULL_TAG;
  ASSERT_EQ(UF_PS_create_obj_from_ps_tag(nx_make_sample_body("cube"), &body), 0);
  EXPECT_EQ(UF_PS_set_current_partition(first), 0);
  int type = 0;
  EXPECT_EQ(UF_MODL_ask_body_type(body, &type), 0);
}

// The number of bodies in the kernel's state.
int kernel_bodies_held() {
  std::istringstream lines(kernel_save_text());
  int n = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t blank = line.find(' ');
    // Only the word after the first blank counts: "7 body ..." adds one, while "7 face body ..."
    // adds nothing.
    n += blank != std::string::npos && line.compare(blank, 6, " body ") == 0;
  }
  return n;
}

// Breaks the second of two bodies in a saved part, so the first is already in the kernel when the
// open fails. The open must then take that first body back and leave no part loaded.
TEST_F(Nx_test, APartWhoseBodyTheKernelRefusesOpensNothingAndLeavesNoBody) {
  for (const char* name : {"cube", "cylinder"}) {
    tag_t body = NULL_TAG;
    ASSERT_EQ(UF_PS_create_obj_from_ps_tag(nx_make_sample_body(name), &body), 0);
  }
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  // The second body's text names a schema the kernel does not read.
  std::string text = read_whole_file(file("part"));
  // The inner search finds the first body and the outer one starts a character past it, so the
  // schema key found next belongs to the second body.
  const std::size_t second = text.find(" body ", text.find(" body ") + 1);
  ASSERT_NE(second, std::string::npos);
  const std::size_t key = text.find("SCH_1200000_12006", second);
  ASSERT_NE(key, std::string::npos);
  // Old and new key are both 17 characters long, so the rest of the text keeps its length and
  // position.
  text.replace(key, 17, "SCH_9900000_12006");
  std::ofstream(file("part"), std::ios::binary) << text;
  // Counted right before the open, so the comparison afterwards measures what the failed open
  // alone left behind.
  const int held = kernel_bodies_held();
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status;
  EXPECT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), UF_ERR_BAD_FILE);
  UF_PART_free_load_status(&status);
  EXPECT_EQ(opened, NULL_TAG);
  // Searching backwards from position 0 can only match at the start, so this asks whether the
  // message begins with a line number.
  EXPECT_EQ(nx_last_open_failure().rfind("line ", 0), 0u) << nx_last_open_failure();
  EXPECT_EQ(kernel_bodies_held(), held) << "the first body went back";
  EXPECT_EQ(UF_PART_is_loaded(file("part").c_str()), 0);
}

}  // namespace
