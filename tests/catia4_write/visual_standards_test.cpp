// The display standards of a start model read into the writer's
// visualisation table: standards and sub-options by name, the tables their
// values come from, shading turned off by the standards record, unknown
// names reported and passed over, IBM reals, and records that hold no or
// too little of the standards.
#include <string>
#include <vector>

#include "catia4/file/ebcdic.h"
#include "catia4/file/numbers.h"
#include "catia4/write/records/visual_standards.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "runtime/core/progress.h"
#include "tests/catia4_write/write_fixture.h"

namespace {

using c4w::standards_record;

class Visual_standards_test : public Catia4_write_test {};

TEST_F(Visual_standards_test, TwoStandardsSetTheirRowsInBothForms) {
  for (bool mvs : {false, true}) {
    SCOPED_TRACE(mvs ? "mvs" : "aix");
    reset_writer_state();
    writer_state().mvs_output = mvs ? 1 : 0;
    const auto record = standards_record(
        {{"STDVOL", {{"EDGESHO", 'b', 0}, {"EDGETYP", 'w', 3}, {"NSAG", 'r', 12.5}, {"STEP", 'r', 30.0}}},
         {"STDFACE", {{"DISPMODE", 'b', 1}, {"ISOSHO", 'b', 1}, {"HSAG", 'r', 0.125}}}},
        mvs);
    EXPECT_EQ(read_visualisation_standards(record), 0);
    const Visualisation_table& t = visualisation_table();
    EXPECT_EQ(t.values[VISU_VOL][VISU_EDGESHO], 0);
    EXPECT_EQ(t.values[VISU_VOL][VISU_EDGETYP], 3);
    EXPECT_EQ(t.values[VISU_VOL][VISU_EDGEPK], 1);  // kept
    EXPECT_EQ(t.reals[VISU_VOL][VISU_SAG], 12.5);
    EXPECT_EQ(t.reals[VISU_VOL][VISU_STEP], 30.0);
    EXPECT_EQ(t.reals[VISU_VOL][VISU_HSTEP], 100000);
    // Shading off where no standard turns it back on.
    EXPECT_EQ(t.values[VISU_VOL][VISU_DISPMODE], 0);
    EXPECT_EQ(t.values[VISU_SKIN][VISU_DISPMODE], 0);
    EXPECT_EQ(t.values[VISU_FACE][VISU_DISPMODE], 1);
    EXPECT_EQ(t.values[VISU_FACE][VISU_ISOSHO], 1);
    EXPECT_EQ(t.reals[VISU_FACE][VISU_HSAG], 0.125);
  }
}

TEST_F(Visual_standards_test, UnknownNamesAreReportedAndChangeNothing) {
  reset_writer_state();
  const Visualisation_table before = visualisation_table();
  const auto record =
      standards_record({{"STDOTHER", {{"EDGESHO", 'b', 0}, {"MASK", 'b', 0}}}, {"STDVOL", {{"COLOURS", 'b', 9}}}}, false);
  progress_switches.screen_print = 1;
  testing::internal::CaptureStdout();
  read_visualisation_standards(record);
  const std::string log = testing::internal::GetCapturedStdout();
  progress_switches.screen_print = 0;
  EXPECT_NE(log.find("Unrecognised visu option STDOTHER"), std::string::npos) << log;
  EXPECT_EQ(log.find("Unrecognised visu option STDOTHER", log.find("STDOTHER") + 1), std::string::npos) << log;
  EXPECT_NE(log.find("Unrecognised visu sub_option COLOURS  for option STDVOL"), std::string::npos) << log;
  const Visualisation_table& t = visualisation_table();
  for (int row = 0; row < VISU_ROWS; ++row)
    for (int c = 0; c < VISU_INT_COLUMNS; ++c) {
      if (c == VISU_DISPMODE) continue;
      EXPECT_EQ(t.values[row][c], before.values[row][c]) << row << " " << c;
    }
}

TEST_F(Visual_standards_test, RecordsWithoutOrWithTooLittleOfTheStandardsChangeNothingMore) {
  reset_writer_state();
  const Visualisation_table before = visualisation_table();
  // No standards sub-record: the table as it was.
  auto record = standards_record({{"STDVOL", {{"EDGESHO", 'b', 0}}}}, false);
  auto other = record;
  put_be16(other.data() + 16 + 16 + 2, 10385);
  read_visualisation_standards(other);
  EXPECT_EQ(visualisation_table().values[VISU_VOL][VISU_DISPMODE], 1);
  // Cut short anywhere, or with an index beyond its table: no value is
  // taken from beyond the record.
  // (The record's last 4 bytes are padding.)
  for (std::size_t n = 0; n + 4 < record.size(); ++n) {
    std::vector<unsigned char> cut(record.begin(), record.begin() + static_cast<long>(n));
    reset_visualisation_table();
    read_visualisation_standards(cut);
    EXPECT_EQ(visualisation_table().values[VISU_VOL][VISU_EDGESHO], 1) << n;
  }
  auto beyond = record;
  put_be32(beyond.data() + beyond.size() - 12, 200);
  reset_visualisation_table();
  read_visualisation_standards(beyond);
  EXPECT_EQ(visualisation_table().values[VISU_VOL][VISU_EDGESHO], before.values[VISU_VOL][VISU_EDGESHO]);
}

}  // namespace
