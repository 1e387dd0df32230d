#pragma once
// The fixture of the NX writer's geometry tests: the run state reset, the
// progress file open, a session with a new millimetre part; objects are
// named "ENT<key>" before the part is saved and found by that name once it
// is opened again (the tags change).  Helpers make GCO lines and measure
// how far a point lies from the one face of a sheet.

#include <array>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_types.h"
#include "tests/support/test_env.h"

struct STRING;
struct GENERATOR;

class Nx_geometry_test : public Gcv_test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Names the object "ENT<key>".
  void name_object(tag_t object, int key);
  // Saves the part, closes every part and opens it again.
  void save_and_reopen();
  // The object named "ENT<key>" in the opened part (NULL_TAG when none).
  tag_t find_named(int key);
  // The object named, the part saved and opened again, and the object
  // found again.
  tag_t reopened(tag_t object, int key);
  // The objects of the work part but its matrices (which the curves and
  // systems made of them leave behind).
  int object_count();

  // The sample run through gcv_re100 with "smart" and "mprops" in a
  // folder of its own (the session ended first and started again after):
  // the exit status, the progress text and the written part's path.
  int run_smart_sample(const std::string& sample, std::string& progress, std::string& part_path);

  std::string part_file;
  tag_t part = NULL_TAG;
};

using Point = std::array<double, 3>;

// A STRING of one section through the points.
STRING* gco_polyline(const std::vector<Point>& points);
// A generator holding the record of the type (the record is taken: a copy
// goes into the generator and the record is freed).
GENERATOR* gco_generator(int type, void* record);
// The distance of the point from the one face of the sheet body (-1 when
// the sheet has not one face; 1e3 when the face is farther than the
// reach).
double distance_to_sheet(tag_t sheet, const Point& point, double reach = 1e-3);
// The faces (edges) of a body in the kernel's order (empty on a failure).
std::vector<tag_t> body_faces(tag_t body);
std::vector<tag_t> body_edges(tag_t body);
// The area of a sheet body in square millimetres (-1 on a failure).
double sheet_area(tag_t sheet);

// The volume deviations (per cent) of the log's mass-property
// comparisons, in order.
std::vector<double> volume_deviations(const std::string& log);

// A feature-mode run's log: no ERROR line, the CSG summary row of `done`
// solids all successful, and `compared` mass-property comparisons, none
// deviating by more than 0.0001 % in volume.
void expect_every_csg_solid_done(const std::string& log, int done, int compared);
