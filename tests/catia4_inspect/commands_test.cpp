// The program's start-up, its command reader and the commands of the main
// table, run in this process with the output in memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "catia4/inspect/commands.h"
#include "catia4/inspect/inspect_state.h"
#include "tests/catia4_inspect/inspect_fixtures.h"
#include "tests/catia4_inspect/inspect_run.h"
#include "tests/support/catia4/catia4_model_builder.h"

namespace {

namespace fs = std::filesystem;

class Inspector_commands : public Inspect_test {
 protected:
  // The base SetUp comes first because it clears the inspector's state. The folder is made before
  // write_fixtures runs, as that function puts its files straight into it.
  void SetUp() override {
    Inspect_test::SetUp();
    dir_ = temp_path("files");
    fs::create_directories(dir_);
    inspect_test::write_fixtures(dir_);
  }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

// A word may be cut short, and the table's order settles which entry it means: "s" begins save,
// sets and solids and gives save, "qui" gives quit, and only "quie" reaches quiet. Moving an entry
// of the table can therefore change what a short word does. The empty word begins them all and
// gives find.
TEST(Command_words, abbreviations_take_the_first_entry_in_table_order) {
  const std::pair<const char*, const char*> rows[] = {
      {"s", "save"},   {"se", "sets"},  {"so", "solids"}, {"t", "title"},  {"ty", "type"},   {"m", "mn"},
      {"mo", "models"}, {"q", "quit"},  {"qui", "quit"},  {"quie", "quiet"}, {"f", "find"},  {"fi", "find"},
      {"fil", "filters"}, {"", "find"}, {"l", "layers"},  {"c", "csg"},    {"r", "routed"}, {"o", "ofile"},
      {"d", "drafts"}, {"v", "volumes"}};
  for (const auto& r : rows) {
    const Command_entry* e = find_command(r.first);
    ASSERT_NE(e, nullptr) << r.first;
    EXPECT_STREQ(e->word, r.second) << r.first;
  }
  // A match needs the typed word to be the start of an entry, not the reverse: "quieter" runs past
  // quiet and "titles" past title.
  for (const char* w : {"x", "sav e", "quieter", "titles"}) EXPECT_EQ(find_command(w), nullptr) << w;
}

TEST(Command_words, integers_are_whole_words_that_fit_an_int) {
  const std::pair<const char*, int> good[] = {{"12", 12}, {"+5", 5}, {"-3", -3}, {"0", 0}, {"2147483647", 2147483647}};
  for (const auto& g : good) {
    int v = 0;
    EXPECT_TRUE(read_integer(g.first, v)) << g.first;
    EXPECT_EQ(v, g.second) << g.first;
  }
  // Refused words must leave the caller's variable alone, hence the 7 that has to survive.
  // 2147483648 is one more than the largest int.
  for (const char* bad : {"", "5x", "x5", "+", "-", "+-1", "2147483648", "99999999999", "1.5", " 1"}) {
    int v = 7;
    EXPECT_FALSE(read_integer(bad, v)) << bad;
    EXPECT_EQ(v, 7) << bad;
  }
}

TEST(Command_words, texts_from_the_file_show_no_control_characters) {
  const unsigned char bytes[] = {'A', 0x09, 0x85, 0xB1, 0x7F, 0x9F, 0xA0, 'B', 0, 'C'};
  // The bytes 0x09, 0x85, 0x7F and 0x9F become dots, 0xB1 and 0xA0 stay, and the zero byte ends
  // the text before 'C'. The literal is split before "B" because B is a hex digit and would be
  // read as part of the \xA0 escape.
  EXPECT_EQ(shown_text(bytes, sizeof bytes), std::string("A..\xB1..\xA0" "B"));
  EXPECT_EQ(trim_blanks("  A B  "), "A B");
  EXPECT_EQ(trim_blanks("   "), "");
}

// Status 2 stands for a name that can't be opened as a file, whether missing or a folder, and 3
// for a file that is there but holds no CATIA model.
TEST_F(Inspector_commands, exit_codes_of_the_start) {
  EXPECT_EQ(run_inspector({file("missing.model")}).status, 2);
  EXPECT_EQ(run_inspector({file("folder.model")}).status, 2);
  EXPECT_EQ(run_inspector({file("notes.txt"), "models"}).status, 3);
  EXPECT_EQ(run_inspector({file("inspect.model")}).status, 0);
  EXPECT_EQ(run_inspector({file("inspect_mvs.model")}).status, 0);
  EXPECT_EQ(run_inspector({file("session.session")}).status, 0);
  // A missing name read from standard input.
  const Inspect_output asked = run_inspector({}, file("missing.model") + "\n");
  EXPECT_EQ(asked.status, 2);
  // The name comes from the input stream and is not echoed, so the error follows the prompt on the
  // same line.
  EXPECT_EQ(asked.out, "Model name:  Error CATIA model " + file("missing.model") + " doesn't exist\n");
  // No argument at all, not even the program's name.
  char* none[] = {nullptr};
  // With a count of 0 even argv[0] is null, so the start must check the count before it reads a
  // name.
  EXPECT_EQ(inspector_main(0, none, Inspector_streams{}), 1);
}

TEST_F(Inspector_commands, the_same_run_gives_the_same_output) {
  const std::vector<std::string> args = {file("inspect.model"), "models", "find all", "quiet", "find each 1", "csg"};
  const Inspect_output a = run_inspector(args, "\n\n");
  const Inspect_output b = run_inspector(args, "\n\n");
  EXPECT_EQ(a.out, b.out);
  // Two empty outputs would be equal too, so the comparison counts only if something was printed.
  EXPECT_FALSE(a.out.empty());
}

TEST_F(Inspector_commands, numbers_beyond_an_int_do_nothing) {
  // 4294967298 is 2^32 + 2, which would turn into 2 if it were cut to 32 bits. Neither mn command
  // prints anything; the two lines come from type.
  const Inspect_output r = run_inspector({file("export.model"), "type", "mn 4294967298", "mn 2", "type"});
  EXPECT_EQ(r.out, "MODEL AIX\nEXPORT AIX\n");
}

TEST_F(Inspector_commands, outputs_never_replace_the_inspected_file) {
  const auto before = read_whole_file(file("inspect.model"));
  const Inspect_output r = run_inspector({file("inspect.model"), "save " + file("inspect.model"), "ofile " + file("inspect.model"),
                                          "models", "save " + file("copy.model")});
  const std::string refused = "ERROR: " + file("inspect.model") + " is the file being inspected: it is not written\n";
  // Both commands give the same refusal, and as ofile changed nothing, the models list still
  // arrives in the captured output.
  EXPECT_EQ(r.out, refused + refused + "INSPECT FIXTURE\n");
  EXPECT_EQ(read_whole_file(file("inspect.model")), before);
  // The copy is the model's bytes and the end card.
  EXPECT_EQ(read_whole_file(file("copy.model")), before.substr(0, read_whole_file(file("copy.model")).size()));
  // No temporary file may stay behind, neither from the refused save nor from the finished one.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(Inspector_commands, outputs_that_could_not_be_opened_for_writing_are_refused) {
  fs::create_directories(file("out.folder"));
  const std::string locked = file("locked.txt");
  c4test::write_file(locked, {'x'});
  fs::permissions(locked, fs::perms::owner_read);
  // Permission bits don't hold back root, so the checks on the locked file apply only where
  // access() says that writing is denied.
  const bool root = access(locked.c_str(), W_OK) == 0;
  const Inspect_output r = run_inspector({file("inspect.model"), "ofile " + file("out.folder"), "type",
                                          "save " + file("out.folder"), "save " + locked});
  // The text begins with the line of type: the failed ofile adds nothing to this stream and leaves
  // the output where it was. The folder's error comes from save.
  std::string expected = "MODEL AIX\nERROR: Unable to open new file " + file("out.folder") + "\n";
  if (!root) expected += "ERROR: Unable to open new file " + locked + "\n";
  EXPECT_EQ(r.out, expected);
  if (!root) {
    EXPECT_EQ(read_whole_file(locked), "x");
  }
  EXPECT_TRUE(fs::is_directory(file("out.folder")));
}

TEST_F(Inspector_commands, a_save_into_a_missing_folder_makes_nothing) {
  const Inspect_output r = run_inspector({file("inspect.model"), "save " + file("no/such/copy.model")});
  EXPECT_EQ(r.out, "ERROR: Unable to open new file " + file("no/such/copy.model") + "\n");
  // Looking for the topmost folder of the path shows that no part of it was created.
  EXPECT_FALSE(fs::exists(file("no")));
}

}  // namespace
