// The fixture of the NX writer's geometry tests (see nx_geometry_fixture.h).
#include "tests/nx_write/nx_geometry_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "gco/records/curves.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/support/program_runs.h"

void Nx_geometry_test::SetUp() {
  Gcv_test::SetUp();
  open_progress();
  ASSERT_EQ(UF_initialize(), 0);
  // Kept as a member because save_and_reopen opens the same path again.
  part_file = temp_path("geometry.prt");
  ASSERT_EQ(UF_PART_new(part_file.c_str(), UF_PART_METRIC, &part), 0);
}

void Nx_geometry_test::TearDown() {
  // Comes before the closing calls so that faults a test switched on are not active during them.
  nx_faults_off();
  UF_PART_close_all();
  UF_terminate();
  Gcv_test::TearDown();
}

// A name is stored in the part and outlives a reopen, which a tag does not; key 12 gives "ENT12",
// and find_named builds the same string.
void Nx_geometry_test::name_object(tag_t object, int key) {
  const std::string name = "ENT" + std::to_string(key);
  ASSERT_EQ(UF_OBJ_set_name(object, name.c_str()), 0);
}

// Closing the parts makes the tags held by a test invalid. The member part is set anew; other
// objects have to be looked up again with find_named.
void Nx_geometry_test::save_and_reopen() {
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close_all(), 0);
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(part_file.c_str(), &part, &status), 0) << nx_last_open_failure();
  UF_PART_free_load_status(&status);
}

tag_t Nx_geometry_test::find_named(int key) {
  const std::string name = "ENT" + std::to_string(key);
  // Starting from NULL_TAG yields the first match, so keys should be unique within a part; without
  // a match the result stays NULL_TAG.
  tag_t object = NULL_TAG;
  UF_OBJ_cycle_by_name(name.c_str(), &object);
  return object;
}

tag_t Nx_geometry_test::reopened(tag_t object, int key) {
  name_object(object, key);
  save_and_reopen();
  return find_named(key);
}

int Nx_geometry_test::object_count() {
  int count = 0;
  tag_t object = NULL_TAG;
  while (UF_OBJ_cycle_all(part, &object) == 0 && object != NULL_TAG) {
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(object, &type, &subtype);
    // Matrices are left out of the count; the comparison adds 1 for any other type and 0 for a
    // matrix.
    count += type != UF_matrix_type;
  }
  return count;
}

STRING* gco_polyline(const std::vector<Point>& points) {
  // The coordinates are flattened point by point: two points give six doubles, passed by address
  // with the number of points, not of doubles.
  std::vector<double> values;
  for (const Point& p : points)
    for (double c : p) values.push_back(c);
  return create_string(STRING_ITEM_POINTS_ADDRESS, static_cast<int>(points.size()), values.data(), STRING_ITEM_END);
}

// Takes over the record: the generator is made in copy mode and the original is freed at once. The
// caller's pointer is a separate copy that is not reset, so it must not be used afterwards.
GENERATOR* gco_generator(int type, void* record) {
  GENERATOR* generator = create_generator(GENERATOR_MODE_COPY, type, &record);
  free_generator_entity(type, &record);
  return generator;
}

// Returns -1 when a call fails or the body does not have exactly one face, and 1000 when the query
// works but does not find exactly one intersection. A test for a small distance must therefore
// rule out the negative result as well.
double distance_to_sheet(tag_t sheet, const Point& point, double reach) {
  uf_list_p_t faces = nullptr;
  int count = 0;
  if (UF_MODL_ask_body_faces(sheet, &faces) != 0) return -1;
  tag_t face = NULL_TAG;
  UF_MODL_ask_list_count(faces, &count);
  if (count == 1) UF_MODL_ask_list_item(faces, 0, &face);
  // The list is released before the early return, so that path does not leak it.
  UF_MODL_delete_list(&faces);
  if (face == NULL_TAG) return -1;
  tag_t probe = NULL_TAG;
  if (UF_CURVE_create_point(point.data(), &probe) != 0) return -1;
  int n = 0;
  UF_MODL_intersect_info_t* found = nullptr;
  const int status = UF_MODL_intersect_objects(probe, face, reach, &n, &found);
  // The probe is a real object of the part; it is deleted whatever the status, so object_count is
  // not changed by measuring.
  UF_OBJ_delete_object(probe);
  double distance = 1e3;
  if (status == 0 && n == 1)
    distance = std::hypot(found[0].point[0] - point[0], found[0].point[1] - point[1], found[0].point[2] - point[2]);
  UF_free(found);
  return status == 0 ? distance : -1;
}

double sheet_area(tag_t sheet) {
  double accuracy[11] = {0.99};
  double props[47] = {}, statistics[13] = {};
  if (UF_MODL_ask_mass_props_3d(&sheet, 1, 2, 3, 1.0, 1, accuracy, props, statistics) != 0) return -1;
  // One square centimetre is 100 square millimetres: 2.5 becomes 250.
  return props[0] * 100;  // square centimetres
}

namespace {

// Shared by the face and edge queries, which have the same signature and differ only in the
// function passed. A failed query gives an empty vector, the same as a body without such items.
std::vector<tag_t> body_list(tag_t body, int (*ask)(tag_t, uf_list_p_t*)) {
  uf_list_p_t list = nullptr;
  std::vector<tag_t> items;
  if (ask(body, &list) != 0) return items;
  int n = 0;
  UF_MODL_ask_list_count(list, &n);
  for (int k = 0; k < n; ++k) {
    tag_t f = NULL_TAG;
    if (UF_MODL_ask_list_item(list, k, &f) == 0) items.push_back(f);
  }
  UF_MODL_delete_list(&list);
  return items;
}

}  // namespace

std::vector<tag_t> body_faces(tag_t body) { return body_list(body, UF_MODL_ask_body_faces); }
std::vector<tag_t> body_edges(tag_t body) { return body_list(body, UF_MODL_ask_body_edges); }

int Nx_geometry_test::run_smart_sample(const std::string& sample, std::string& progress, std::string& part_path) {
  // The session is closed before the program runs and initialized again afterwards with no part
  // open; the member part and all earlier tags are stale after this call.
  UF_PART_close_all();
  UF_terminate();
  const std::string dir = temp_path("run");
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(sample, dir + "/csg.gco");
  const Folder_run run = run_in_folder(GCV_RE100_PATH, dir, temp_path("screen.txt"),
                                       {"csg.gco", "csg.prt", "smart", "mprops", "progress_file", "p.log"}, dir);
  // Handed out even if the run failed, so that the caller can print the log along with the
  // returned status.
  progress = read_whole_file(dir + "/p.log");
  part_path = dir + "/csg.prt";
  EXPECT_EQ(UF_initialize(), 0);
  return run.status;
}

std::vector<double> volume_deviations(const std::string& log) {
  std::vector<double> found;
  const std::string key = "INFO : Total volume (input) : ";
  for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
    const std::size_t d = log.find("Deviation ", at);
    if (d == std::string::npos) break;
    // Skips the 10 characters of "Deviation " including its blank; atof then reads the number and
    // stops at the first character that does not belong to it.
    found.push_back(std::atof(log.c_str() + d + 10));
  }
  return found;
}

void expect_every_csg_solid_done(const std::string& log, int done, int compared) {
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  char row[80];
  // The row must match the log character for character, widths included: for done = 3, both first
  // columns hold a 3 padded to seven places and the last one a 0.
  std::snprintf(row, sizeof row, "|%7d      |%7d           |%7d        |\n", done, done, 0);
  EXPECT_NE(log.find(row), std::string::npos) << log;
  const std::vector<double> deviations = volume_deviations(log);
  // Checked before the limits, because an empty list would pass the loop below without comparing
  // anything.
  EXPECT_EQ(deviations.size(), static_cast<std::size_t>(compared)) << log;
  for (double d : deviations) EXPECT_LE(d, 0.0001) << log;
}
