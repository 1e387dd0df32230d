// The seeds of the cv4inspect fuzz target: each fixture with a script of
// commands and answers.  GCV_INSPECT_SEED_DIR names a folder to write them
// to; the seeds kept in fuzz/corpus/catia4_inspect/ must be what the
// fixtures give now.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/catia4_inspect/inspect_fixtures.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/platform/test_files.h"

namespace {

// The fixture is looked up by its file name among fixture_files(), so a renamed fixture must be
// renamed here too.
struct Seed {
  std::string name;
  std::string fixture;
  std::string script;
};

// A change to a script, or to a fixture it uses, changes the seed's bytes, and the kept file must
// then be written again.
const Seed kSeeds[] = {
    {"seed_listings", "inspect.model",
     "models\ntype\nfind all\nfind each 1\nlayers\nsets all\nrouted all\nfind sub all 117\n--\n\ne\n"},
    {"seed_search", "inspect.model", "find string POINT\nquiet\nfind all\nfind sub 117\nfind each layer 5\n--\ne\n"},
    {"seed_dumps", "inspect.model",
     "find each 29 0 5 c8%18i 6 4b 7 3i2 8 H8 9 z\nfind index 110\nfind index d 55\nfind data 282\ntitle\nfind each 2 0 z\n--\n\n\n"},
    {"seed_mvs", "inspect_mvs.model", "type\nfind all\nfind each 29 0 5 z 9 Z\nfind string POINT\ntitle\n--\n\n"},
    {"seed_export", "export.model", "models\nmn 2\ntype\nfind all\nmn 5\nmn 1\n"},
    {"seed_session", "session.session", "type\nmodels\nfind all\nfind index 1\ncsg\nsets\n"},
    {"seed_history", "history.model", "csg\nquiet\ncsg\ncsg 146\n"},
    {"seed_writer", "writer_start.model", "quiet\nmn 1\nmodels\n"},
};

// A seed is the fixture's bytes, a marker line and the script, in that order. A fixture name that
// matches nothing leaves the first part empty, so the seed would be just the marker and the
// script.
std::vector<unsigned char> seed_bytes(const Seed& s) {
  std::vector<unsigned char> bytes;
  for (const inspect_test::Fixture_file& f : inspect_test::fixture_files())
    if (f.name == s.fixture) bytes = f.bytes;
  const std::string tail = "\n#cv4inspect#\n" + s.script;
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

TEST(Inspect_fuzz_seeds, kept_seeds_are_the_fixtures_of_now) {
  const std::string corpus = std::string(GCV_TEST_DATA_DIR) + "/../../fuzz/corpus/catia4_inspect/";
  if (const char* dir = std::getenv("GCV_INSPECT_SEED_DIR")) {
    // Writing comes before comparing, so with the variable set to the corpus folder one run renews
    // the seeds and then checks them.
    for (const Seed& s : kSeeds) ASSERT_TRUE(c4test::write_file(std::string(dir) + "/" + s.name, seed_bytes(s)));
  }
  for (const Seed& s : kSeeds) {
    const std::vector<unsigned char> built = seed_bytes(s);
    const std::string kept = read_whole_file(corpus + s.name);
    // The string is built from the whole range of bytes, so zero bytes inside the model take part
    // in the comparison.
    EXPECT_EQ(kept, std::string(built.begin(), built.end())) << s.name << " differs from the fixture's seed";
  }
}

}  // namespace
