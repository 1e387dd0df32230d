// The display standards of a start model read into the writer's
// visualisation table: standards and sub-options by name, the tables their
// values come from, shading turned off by the standards record, unknown
// names reported and passed over, IBM reals, and records that hold no or
// too little of the standards.
#include <string>
#include <vector>

#include "catia4/file/ebcdic.h"
#include "catia4/file/numbers.h"
#include "catia4/write/visual_standards.h"
#include "catia4/write/write_numbers.h"
#include "catia4/write/writer_state.h"
#include "runtime/core/progress.h"
#include "tests/catia4_write/write_fixture.h"

namespace {

struct Sub_option {
  std::string name;
  char table;  // 'b', 'w' or 'r'
  double value;
};
struct Standard {
  std::string name;
  std::vector<Sub_option> subs;
};

void put_name(std::vector<unsigned char>& r, const std::string& name, bool mvs) {
  std::string t = name;
  t.resize(8, ' ');
  std::vector<unsigned char> b(t.begin(), t.end());
  if (mvs) ebcdic_ascii_convert(b.data(), 8, ASCII_TO_EBCDIC);
  r.insert(r.end(), b.begin(), b.end());
}
void put_word(std::vector<unsigned char>& r, uint32_t v) {
  r.resize(r.size() + 4);
  put_be32(r.data() + r.size() - 4, v);
}

// A data record of one sub-record before the standards (kind 1) and the
// standards sub-record, its values spread into the three tables.
std::vector<unsigned char> standards_record(const std::vector<Standard>& standards, bool mvs) {
  std::vector<unsigned char> bytes;
  std::vector<uint32_t> words;
  std::vector<double> reals;
  std::vector<unsigned char> list;
  for (const Standard& s : standards) {
    put_name(list, s.name, mvs);
    put_word(list, static_cast<uint32_t>(s.subs.size()));
    for (const Sub_option& o : s.subs) {
      put_name(list, o.name, mvs);
      uint32_t index = 0;
      if (o.table == 'b') {
        bytes.push_back(static_cast<unsigned char>(o.value));
        index = static_cast<uint32_t>(bytes.size());
      } else if (o.table == 'w') {
        words.push_back(static_cast<uint32_t>(o.value));
        index = static_cast<uint32_t>(words.size());
      } else {
        reals.push_back(o.value);
        index = static_cast<uint32_t>(reals.size());
      }
      put_word(list, index);
      put_word(list, 0);
    }
  }
  std::vector<unsigned char> sub(72, 0);
  put_be32(sub.data() + 36, static_cast<uint32_t>(standards.size()));
  put_be32(sub.data() + 40, static_cast<uint32_t>(words.size()));
  put_be32(sub.data() + 44, static_cast<uint32_t>(bytes.size()));
  put_be32(sub.data() + 60, static_cast<uint32_t>(reals.size()));
  sub.insert(sub.end(), bytes.begin(), bytes.end());
  sub.resize((sub.size() + 7) / 8 * 8, 0);
  for (double v : reals) {
    unsigned char b[8];
    put_output_double(b, v, mvs ? 1 : 0);
    sub.insert(sub.end(), b, b + 8);
  }
  for (uint32_t w : words) put_word(sub, w);
  sub.insert(sub.end(), list.begin(), list.end());
  sub.resize((sub.size() + 7) / 8 * 8, 0);
  std::vector<unsigned char> r(16, 0);
  put_be16(r.data() + 10, 2);
  std::vector<unsigned char> first(16, 0);
  put_be16(first.data(), 1);
  put_be16(first.data() + 2, 1);
  put_be32(first.data() + 4, 2);
  r.insert(r.end(), first.begin(), first.end());
  put_be16(sub.data(), 2);
  put_be16(sub.data() + 2, 10384);
  put_be32(sub.data() + 4, static_cast<uint32_t>(sub.size() / 8));
  r.insert(r.end(), sub.begin(), sub.end());
  put_be32(r.data() + 4, static_cast<uint32_t>(r.size() / 8));
  return r;
}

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
