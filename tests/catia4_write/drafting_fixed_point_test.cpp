// The drafting sample through the programs as a user runs them, twice over:
// cvfil_gcv with its drafts, gcv_cvdat with "draft", cvfil_gcv again, and
// the same once more.  The first trip turns the model into what a written
// draft holds (each drawing with its own and its background view, loose
// dimensions as arrows, texts and lines); the second trip changes nothing:
// its read equals the first read entity for entity.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"

namespace {

class Drafting_fixed_point_test : public Gcv_test {
 protected:
  int run(const char* program, const std::string& arguments) {
    const std::string command =
        "cd '" + temp_path("") + "' && '" + program + "' " + arguments + " >>out.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string file(const std::string& name) const {
    std::ifstream in(temp_path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // One trip: the .gco file written as a model with "draft" and the
  // keywords, and read back with the drafts; both programs' exit codes.
  void trip(const std::string& from, const std::string& to, const std::string& keywords, int& write_code,
            int& read_code) {
    write_code = run(GCV_CVDAT_PATH, from + " " + to + ".model TRIP draft " + keywords + " progress_file " + to +
                                         "_write.log");
    read_code = run(CVFIL_GCV_PATH, to + ".model " + to + ".gco ascii mask drafts.mask progress_file " + to +
                                        "_read.log");
  }
};

// The differences of two reads that a trip may change without changing the
// model: the element ids (entry positions of the written file) and the
// source file's own name and attributes on the DESIGN (size and times).
bool of_the_file(const std::string& difference) {
  if (difference.rfind("slot 0 attributes", 0) == 0 || difference.rfind("slot 0 design.name", 0) == 0) return true;
  for (const char* field : {" he_id", " tg_id"})
    if (difference.find(field) != std::string::npos) return true;
  return false;
}

std::vector<std::string> model_differences(const std::string& a, const std::string& b) {
  GCO_block_struct x{nullptr, 0, 0, 0};
  GCO_block_struct y{nullptr, 0, 0, 0};
  std::vector<std::string> out;
  if (load_gco_file(a.c_str(), &x) < 0 || load_gco_file(b.c_str(), &y) < 0) {
    out.push_back("a read could not be loaded");
  } else {
    Differences d;
    d.set_tolerance(1e-9);
    compare_blocks(x, y, d);
    for (const std::string& s : d.list())
      if (!of_the_file(s)) out.push_back(s);
  }
  free_gco_block(&x);
  free_gco_block(&y);
  return out;
}

std::string joined(const std::vector<std::string>& list) {
  std::string text;
  for (std::size_t k = 0; k < list.size() && k < 40; ++k) text += list[k] + "\n";
  return text;
}

TEST_F(Drafting_fixed_point_test, TheSecondTripChangesNothing) {
  std::ofstream(temp_path("drafts.mask")) << "ON DRA\n";
  const std::string sample = std::string(GCV_TEST_DATA_DIR) + "/catia4/drafting.model";
  ASSERT_EQ(run(CVFIL_GCV_PATH, "'" + sample + "' start.gco ascii mask drafts.mask progress_file start.log"), 0)
      << file("out.txt");
  int write = 0, read = 0;
  // The first trip leaves the hatch out (it is written only as a symbol)
  // and names it: exit 1.
  trip("start.gco", "first", "", write, read);
  ASSERT_EQ(write, 1) << file("first_write.log");
  ASSERT_EQ(read, 0) << file("first_read.log");
  trip("first.gco", "second", "", write, read);
  ASSERT_EQ(write, 0) << file("second_write.log");
  ASSERT_EQ(read, 0) << file("second_read.log");
  const std::vector<std::string> changed = model_differences(temp_path("first.gco"), temp_path("second.gco"));
  EXPECT_TRUE(changed.empty()) << changed.size() << " differences:\n" << joined(changed);
  // The sample's one dimension line that is a point (a note whose anchors
  // meet) draws nothing and is no short line.
  for (const char* log : {"first_write.log", "second_write.log"})
    EXPECT_EQ(file(log).find("Warning dimension line length"), std::string::npos) << log << "\n" << file(log);
}

}  // namespace
