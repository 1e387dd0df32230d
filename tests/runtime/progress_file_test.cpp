// The progress file: opening, appending (also in XML form, where the file
// must stay one document), and one scripted run written in text,
// classified and XML form with a fixed clock and compared with golden
// files; the XML form is also parsed by Xerces-C.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/core/banner.h"
#include "runtime/core/confirm.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/recovery.h"
#include "runtime/core/run_state.h"
#include "tests/runtime/xml_check.h"
#include "tests/support/scoped_env.h"
#include "tests/support/platform/test_clock.h"
#include "tests/support/test_env.h"

class ProgressFileTest : public Gcv_test {
 protected:
  Fixed_clock clock{test_local_time(2024, 3, 5, 9, 7, 3, 2)};

  void set_path(const std::string& path) {
    ASSERT_LT(path.size(), sizeof progress_file_path);
    std::strcpy(progress_file_path, path.c_str());
  }

  // Compares a text with a golden file of tests/data/runtime, in which
  // "@PROGRESS@" stands for the progress-file path of the run.  A mismatch
  // leaves the text in the test program's build folder as <name>.actual.
  void expect_golden(const std::string& name, const std::string& text) {
    std::string golden = read_whole_file(std::string(GCV_TEST_DATA_DIR) + "/runtime/" + name);
    ASSERT_FALSE(golden.empty()) << name;
    for (std::size_t at; (at = golden.find("@PROGRESS@")) != std::string::npos;)
      golden.replace(at, 10, progress_file_path);
    EXPECT_EQ(golden_system_line(text), golden) << name;
    if (golden_system_line(text) != golden) std::ofstream(std::string(GCV_TEST_OUTPUT_DIR) + "/" + name + ".actual", std::ios::binary) << text;
  }
};

namespace {
// A read step protected by a recovery point, faulting on its entity: the
// signal that ended it, or 0.
int protected_read_step() {
  push_recovery_context();
  if (recovery_stack) {
    if (sigsetjmp(recovery_stack->context, 1) != 0) return last_trapped_signal;
  }
  std::raise(SIGSEGV);
  pop_recovery_context();
  return 0;
}

// One run as a translator main writes it: banner, option table, read leg
// with messages on every channel, entity listing, write leg, completion
// line, footer and closing.
void scripted_run() {
  const char* labels[] = {"CATIA Model", "Unigraphics Part"};
  const char* values[] = {"/data/bracket.model", "/out/bracket.prt"};
  print_banner("CATIA", "", "Unigraphics NX", "10.0", PROGRAM_VERSION, 2, labels, values);

  const bool xml = progress_switches.xml != 0;
  if (xml) {
    std::fputs("<vx_options Description=\"Print of Selected and Default Options\">\n", progress_stream());
    xml_section_state = XML_SECTION_OPTIONS;
    print_system_info();
  } else {
    print_system_info();
    log_option("\n");
    log_option("+-----------------------------------------------------------------------+\n");
    log_option("| Option        | Value              | Description                      |\n");
    log_option("+---------------+--------------------+----------------------------------+\n");
  }
  log_option("| quiet         | ON                 | Suppress selective screen output |\n");
  log_option("| from          | %-7d            | GCO id to start output from      |\n", 12);
  if (xml) {
    std::fputs("</vx_options>\n", progress_stream());
    xml_section_state = XML_SECTION_NONE;
  } else {
    log_option("+---------------+--------------------+----------------------------------+\n\n");
  }

  begin_read_leg_xml("CATIA V4", PROGRAM_VERSION);
  log_read("INFO : Processing Gco id %d %s %d type %d realm %c id %d layer %d\n", 1, entity_id_label, 101,
           26, 'm', 0, 3);
  log_info("INFO : Model units %s\n", "mm");
  log_warning("Warning - Surface %d of \"%s\" & <face> not closed\n", 4, "Pad.1");
  log_continue("  ...continuing with open surface\n");
  log_error("Error - Invalid surface entity eid %d %s %d\n", 17, entity_id_label, 204);
  log_debug("<FEAT> : not written, debug is off\n");
  log_continue("  not written either\n");
  log_info("<INFO> - Part name caf\xC3\xA9, byte \xE9 replaced\n");
  if (const int signal_number = protected_read_step())
    log_error("Error - Signal %d trapped reading entity %d - entity skipped\n", signal_number, 18);
  end_read_leg_xml();

  if (xml) {
    std::fputs("<vx_entities Description=\"List of gco entities\">\n", progress_stream());
  } else {
    log_list(" \n");
    log_list("  List of gco entities :-\n");
    log_list("  Type         Total    Standalone  Subordinate\n");
  }
  log_list("  Points        %-8d %-8d    %-8d\n", 12, 10, 2);
  log_list("  Bsolids       %-8d %-8d\n", 1, 1);
  if (xml) std::fputs("</vx_entities>\n", progress_stream());

  begin_write_leg_xml("GCO", PROGRAM_VERSION);
  log_write("INFO : Writing solid %d\n", 1);
  log_write("Solid %d written\n", 1);
  end_write_leg_xml();
  write_confirm_file("/out/bracket.prt");
  log_info("CATIA->UG returning completion code %d\n", 0);
  log_footer("End of translation\n");
  close_progress_xml();
  close_progress_file();
}
}  // namespace

TEST_F(ProgressFileTest, OneRunInEachFormMatchesItsGoldenFile) {
  struct Form {
    const char* golden;
    int classify;
    int xml;
  };
  const Form forms[] = {
      {"progress_text.log", 0, 0},
      {"progress_classified.log", 1, 0},
      {"progress_xml.log", 0, 1},
  };
  for (const Form& form : forms) {
    reset_run_state();
    Scoped_env env;
    env.set("VXC_PROG_FILE", temp_path(form.golden));
    env.set("TEMP", temp_path(""));
    confirm_number = 3;
    set_program_identity(PROGRAM_CATIA4_TO_NX);
    progress_switches.classify = form.classify;
    progress_switches.xml = form.xml;
    ASSERT_EQ(open_progress_file(), 0);
    testing::internal::CaptureStdout();
    scripted_run();
    const std::string screen = testing::internal::GetCapturedStdout();
    expect_golden(form.golden, read_whole_file(progress_file_path));
    EXPECT_EQ(read_whole_file(temp_path("vx_confirm3")), "0,/out/bracket.prt\n");
    std::remove(temp_path("vx_confirm3").c_str());
    expect_golden(form.xml ? "progress_xml_screen.txt" : "progress_text_screen.txt", screen);
    if (form.xml) {
      const Xml_check parsed = check_xml_file(progress_file_path);
      EXPECT_EQ(parsed.errors, "");
      EXPECT_EQ(parsed.root, "vx_progress");
      const std::vector<std::string> sections = {"vx_header", "vx_options", "vx_read_leg", "vx_entities",
                                                 "vx_write_leg", "vx_footer"};
      EXPECT_EQ(parsed.children, sections);
    }
  }
}

TEST_F(ProgressFileTest, OpenFailuresAreReportedOnTheScreen) {
  set_path(temp_path("missing-dir/progress.log"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(open_progress_file(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Failed To Open New Progress File\nCheck permissions on file [" + temp_path("missing-dir/progress.log") +
                "]\n");
  EXPECT_EQ(progress_stream(), nullptr);
  EXPECT_EQ(log_error("Error - nowhere\n"), 1);

  // Appending to a file that does not exist fails and creates nothing.
  progress_append = 1;
  set_path(temp_path("absent.log"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(open_progress_file(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Failed To Append Progress File [" + temp_path("absent.log") + "] (dosnt exists)\n");
  std::ifstream absent(temp_path("absent.log"));
  EXPECT_FALSE(absent.good());
}

TEST_F(ProgressFileTest, AnExistingPathThatCannotBeOpenedIsReportedByItsOpenMode) {
  // A directory exists but opens neither for writing nor for appending.
  const std::string dir = temp_path("progress-dir");
  std::filesystem::create_directory(dir);
  struct Case {
    int append;
    int xml;
    std::string screen;
  };
  const Case cases[] = {
      {0, 0, "Failed To Open Existing Progress File\nCheck permissions on file [" + dir + "]\n"},
      {1, 0, "Failed To Append Progress File [" + dir + "] (permissions ?)\n"},
      {1, 1, "Failed To Append Progress File [" + dir + "] (permissions ?)\n"},
  };
  for (const Case& c : cases) {
    set_path(dir);
    progress_append = c.append;
    progress_switches.xml = c.xml;
    testing::internal::CaptureStdout();
    EXPECT_EQ(open_progress_file(), -1) << c.append << c.xml;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.screen) << c.append << c.xml;
    EXPECT_EQ(progress_stream(), nullptr);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST_F(ProgressFileTest, AnExistingFileIsReplacedOrExtended) {
  set_path(temp_path("p.log"));
  std::ofstream(progress_file_path) << "old run\n";
  ASSERT_EQ(open_progress_file(), 0);
  log_info("new run\n");
  close_progress_file();
  EXPECT_EQ(read_whole_file(progress_file_path), "new run\n");
  progress_append = 1;
  ASSERT_EQ(open_progress_file(), 0);
  log_info("appended\n");
  close_progress_file();
  EXPECT_EQ(read_whole_file(progress_file_path), "new run\nappended\n");
}

// The default progress file has a fixed name in the shared temporary
// folder: whatever another account put there first is refused, and nothing
// it points at is touched.  A progress file the user names may be a link.
TEST_F(ProgressFileTest, TheDefaultPathIsNeverFollowedOrTakenFromAnotherAccount) {
  Scoped_env env;
  env.unset("VXC_PROG_FILE");
  env.unset("VXC_TEMP_DIR");
  env.set("TEMP", temp_path(""));
  const std::string victim = temp_path("victim.txt");
  struct Case {
    const char* name;
    void (*plant)(const std::string& path, const std::string& victim);
    bool root_only;
    bool opens;
  };
  const Case cases[] = {
      {"nothing there", [](const std::string&, const std::string&) {}, false, true},
      {"a file of this user", [](const std::string& p, const std::string&) { std::ofstream(p) << "old run\n"; },
       false, true},
      {"a link", [](const std::string& p, const std::string& v) { std::filesystem::create_symlink(v, p); },
       false, false},
      {"a dangling link",
       [](const std::string& p, const std::string& v) { std::filesystem::create_symlink(v + ".new", p); }, false,
       false},
      {"a second name", [](const std::string& p, const std::string& v) { std::filesystem::create_hard_link(v, p); },
       false, false},
      {"a folder", [](const std::string& p, const std::string&) { std::filesystem::create_directory(p); }, false,
       false},
      {"a pipe", [](const std::string& p, const std::string&) { ::mkfifo(p.c_str(), 0666); }, false, false},
      {"a file of another account",
       [](const std::string& p, const std::string&) {
         std::ofstream(p) << "theirs\n";
         ::chmod(p.c_str(), 0666);
         EXPECT_EQ(::chown(p.c_str(), 65534, 65534), 0);
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.root_only && ::geteuid() != 0) continue;  // only root can give a file away
    set_program_identity(PROGRAM_CATIA4_TO_GCO);
    const std::string path = progress_file_path;
    ASSERT_EQ(path, temp_path("vxcprogress1a.log"));
    std::filesystem::remove_all(path);
    std::ofstream(victim) << "keep me\n";
    c.plant(path, victim);
    const std::string before = std::filesystem::is_regular_file(path) ? read_whole_file(path) : "";
    // A reader at the far end of a pipe, so that an open for writing would
    // not wait for one.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    testing::internal::CaptureStdout();
    const int opened = open_progress_file();
    const std::string screen = testing::internal::GetCapturedStdout();
    log_info("this run\n");
    close_progress_file();
    if (reader >= 0) ::close(reader);
    EXPECT_EQ(read_whole_file(victim), "keep me\n");
    EXPECT_FALSE(std::filesystem::exists(victim + ".new"));
    if (c.opens) {
      EXPECT_EQ(opened, 0);
      EXPECT_EQ(read_whole_file(path), "this run\n");
      continue;
    }
    EXPECT_EQ(opened, -1);
    EXPECT_NE(screen.find("Failed To Open "), std::string::npos) << screen;
    EXPECT_NE(screen.find("Check permissions on file [" + path + "]\n"), std::string::npos) << screen;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) {
      EXPECT_EQ(read_whole_file(path), before);
    }
  }

  // A progress file the user names is opened as named, through a link too.
  std::filesystem::remove_all(temp_path("vxcprogress1a.log"));
  std::filesystem::create_symlink(victim, temp_path("mine.log"));
  set_path(temp_path("mine.log"));
  progress_path_fixed = 0;
  ASSERT_EQ(open_progress_file(), 0);
  log_info("through my link\n");
  close_progress_file();
  EXPECT_EQ(read_whole_file(victim), "through my link\n");
}

TEST_F(ProgressFileTest, AppendingInXmlFormKeepsOneDocument) {
  struct Append_case {
    const char* before;  // the file as an earlier run left it
    const char* after;   // after this run appended one error and closed
  };
  const Append_case cases[] = {
      // A complete document: the new elements go inside its root.
      {"<?xml version=\"1.0\" ?>\n<vx_progress>\n<vx_error> first </vx_error>\n</vx_progress>\n",
       "<?xml version=\"1.0\" ?>\n<vx_progress>\n<vx_error> first </vx_error>\n<vx_error> second </vx_error>\n"
       "</vx_progress>\n"},
      {"<?xml version=\"1.0\" ?>\n<vx_progress>\n</vx_progress>\n  \n",
       "<?xml version=\"1.0\" ?>\n<vx_progress>\n<vx_error> second </vx_error>\n</vx_progress>\n"},
      // A run that ended without closing its root: this run closes it.
      {"<?xml version=\"1.0\" ?>\n<vx_progress>\n<vx_error> first </vx_error>\n",
       "<?xml version=\"1.0\" ?>\n<vx_progress>\n<vx_error> first </vx_error>\n<vx_error> second </vx_error>\n"
       "</vx_progress>\n"},
      // An empty file gets the declaration and the root.
      {"", "<?xml version=\"1.0\" ?>\n<vx_progress>\n<vx_error> second </vx_error>\n</vx_progress>\n"},
  };
  for (const Append_case& c : cases) {
    reset_run_state();
    set_path(temp_path("a.log"));
    std::ofstream(progress_file_path, std::ios::binary | std::ios::trunc) << c.before;
    progress_switches.xml = 1;
    progress_append = 1;
    ASSERT_EQ(open_progress_file(), 0);
    log_error("Error - second\n");
    close_progress_xml();
    close_progress_file();
    EXPECT_EQ(read_whole_file(progress_file_path), c.after) << c.before;
    EXPECT_EQ(check_xml_file(progress_file_path).errors, "") << c.before;
  }
}
