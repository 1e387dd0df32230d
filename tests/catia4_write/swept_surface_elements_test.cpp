// Surfaces of revolution and tabulated cylinders in the writer: the checks
// of their generator, axis and directrix, and that nothing at all is
// written for them (not their generator either); the pass names them.
#include "catia4/write/elements/swept_surface_elements.h"

#include <cstdio>
#include <string>
#include <vector>

#include "catia4/write/elements/element_layer.h"
#include "catia4/write/session/model_session.h"
#include "catia4/write/session/start_elements.h"
#include "catia4/write/leg/write_leg.h"
#include "catia4/write/records/writer_state.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "runtime/core/progress.h"
#include "tests/catia4_write/write_fixture.h"

namespace {

class Swept_surface_elements_test : public Catia4_write_test {
 protected:
  void start_model() {
    reset_writer_state();
    settle_display_settings();
    ASSERT_EQ(open_model("TEST"), 0);
    // The checks speak on the screen.
    progress_switches.screen_print = 1;
  }
};

STRING* line_string(const std::vector<std::vector<double>>& sections) {
  if (sections.size() == 1)
    return create_string(STRING_ITEM_POINTS_ADDRESS, static_cast<int>(sections[0].size() / 3), sections[0].data(),
                         STRING_ITEM_END);
  return create_string(STRING_ITEM_POINTS_ADDRESS, static_cast<int>(sections[0].size() / 3), sections[0].data(),
                       STRING_ITEM_POINTS_ADDRESS, static_cast<int>(sections[1].size() / 3), sections[1].data(),
                       STRING_ITEM_END);
}

// A generator holding a copy of the record.
GENERATOR* generator_of(int type, void* record) {
  void* held = record;
  return create_generator(GENERATOR_MODE_COPY, type, &held);
}

// The generator records of the cases: a straight string, a cubic curve, a
// psurface (no generator this writer writes).
struct Generator_case {
  const char* name;
  int type;
  bool written;
};
void* make_generator_record(int type) {
  switch (type) {
    case GCO_STRING: return line_string({{0, 0, 0, 1, 0, 2}});
    case GCO_PCURVE: {
      const double poles[16] = {1, 0, 0, 1, 2, 0, 1, 1, 3, 0, 2, 1, 3, 0, 4, 1};
      return create_pcurve(PCURVE_MODE_BEZIER, static_cast<short>(3), static_cast<short>(4), poles);
    }
    default: return create_psurface(-1);
  }
}
void free_generator_record(int type, void* record) { free_generator_entity(type, &record); }

TEST_F(Swept_surface_elements_test, ASurfaceOfRevolutionWritesNothingAndNamesWhatItCannotTake) {
  struct Case {
    const char* name;
    int generator;
    std::vector<std::vector<double>> axis;
    int result;
    const char* said;
  };
  const Case cases[] = {
      {"a curve about a line", GCO_PCURVE, {{0, 0, 0, 0, 0, 1}}, WRITE_NOT_WRITTEN, ""},
      {"a string about a line", GCO_STRING, {{0, 0, 0, 0, 0, 1}}, WRITE_NOT_WRITTEN, ""},
      {"a psurface generator", GCO_PSURFACE, {{0, 0, 0, 0, 0, 1}}, 0, "Srev unsupported generator type 7\n"},
      {"an axis of three points", GCO_PCURVE, {{0, 0, 0, 0, 0, 1, 0, 1, 1}}, 0,
       "Srev unsupported axis definition nsegs 1 nlocs 3\n"},
      {"an axis of two sections", GCO_STRING, {{0, 0, 0, 0, 0, 1}, {0, 0, 1, 0, 0, 2}}, 0,
       "Srev unsupported axis definition nsegs 2 nlocs 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_model();
    void* record = make_generator_record(c.generator);
    GENERATOR* g = generator_of(c.generator, record);
    STRING* axis = line_string(c.axis);
    SREVOLUTION* s = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, 90.0, &axis, &g);
    ASSERT_NE(s, nullptr);
    const int entries = writer_state().entry_position, data = writer_state().data_position;
    int element = -1;
    testing::internal::CaptureStdout();
    const int rc = create_srev_element(*s, element);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said);
    EXPECT_EQ(rc, c.result);
    EXPECT_EQ(element, 0);
    EXPECT_EQ(writer_state().entry_position, entries);
    EXPECT_EQ(writer_state().data_position, data);
    free_srevolution(&s);
    free_generator(&g);
    free_string(&axis);
    free_generator_record(c.generator, record);
  }
}

TEST_F(Swept_surface_elements_test, ATabulatedCylinderWritesNothingAndRefusesAShortDirectrix) {
  struct Case {
    const char* name;
    int generator;
    std::vector<std::vector<double>> directrix;
    int result;
    const char* said;
  };
  const Case cases[] = {
      // Its straight generator is not written as a line either.
      {"a straight generator", GCO_STRING, {{0, 0, 0, 0, 5, 0}}, WRITE_NOT_WRITTEN, ""},
      {"a curve", GCO_PCURVE, {{0, 0, 0, 0, 5, 0}}, WRITE_NOT_WRITTEN, ""},
      {"a directrix shorter than 1e-4", GCO_PCURVE, {{0, 0, 0, 0, 5e-5, 0}}, -1, ""},
      {"a psurface generator", GCO_PSURFACE, {{0, 0, 0, 0, 5, 0}}, 0, "Tcyl unsupported generator type 7\n"},
      {"a directrix of three points", GCO_STRING, {{0, 0, 0, 0, 5, 0, 1, 5, 0}}, 0,
       "Tcyl unsupported directrix definition nsegs 1 nlocs 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_model();
    void* record = make_generator_record(c.generator);
    STRING* line = line_string(c.directrix);
    void* held = line;
    TCYLINDER* t = create_tcylinder(TCYLINDER_MODE_VALUES, 0.0, 1.0, static_cast<int>(GCO_STRING), &held,
                                    c.generator, &record);
    ASSERT_NE(t, nullptr);
    const int entries = writer_state().entry_position, data = writer_state().data_position;
    int element = -1;
    testing::internal::CaptureStdout();
    const int rc = create_tcyl_element(*t, element);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said);
    EXPECT_EQ(rc, c.result);
    EXPECT_EQ(element, 0);
    EXPECT_EQ(writer_state().entry_position, entries);
    EXPECT_EQ(writer_state().data_position, data);
    free_tcylinder(&t);
    free_string(&line);
    free_generator_record(c.generator, record);
  }
}

// In a block the surfaces are named once with their count at the end of
// the pass, and the model holds only the point.
TEST_F(Swept_surface_elements_test, ThePassNamesTheSurfacesNotWritten) {
  open_progress();
  Test_block b;
  c4w::add_design(b);
  c4w::add_point(b, {0, 0, 0});
  for (int i = 0; i < 2; ++i) {
    SREVOLUTION* s = create_srevolution(-1);
    b.add(GCO_SREVOLUTION, s);
  }
  b.add(GCO_TCYLINDER, create_tcylinder(-1));
  // The model session itself: the write leg's preparation makes psurfaces
  // of these before the dispatch sees them.
  int elements = 0, errors = 0, failed = 0, close_result = -1;
  EXPECT_EQ(write_model_session(temp_path("swept.model").c_str(), "SWEPT", 10000, 0, 1, *b.block(), elements, errors,
                                failed, close_result),
            0);
  EXPECT_EQ(close_result, 0);
  EXPECT_EQ(elements, 1) << progress_text();
  EXPECT_EQ(errors, 0);
  const std::string log = progress_text();
  for (const char* line : {"Warning: 2 GCO SREVOLUTION entities were not written: this version does not write them\n",
                           "Warning: 1 GCO TCYLINDER entities were not written: this version does not write them\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

}  // namespace
