// Program identity and the default progress-file path; the banner's
// layout rules (long values, the viewer form) and the system information
// line.
#include <cstring>
#include <ctime>
#include <string>

#include "runtime/core/banner.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/scoped_env.h"
#include "tests/support/platform/test_clock.h"
#include "tests/support/test_env.h"

class IdentityTest : public Gcv_test {
 protected:
  Scoped_env env;
  void SetUp() override {
    Gcv_test::SetUp();
    for (const char* name : {"VXC_PROG_FILE", "VXC_TEMP_DIR", "TEMP", "TMP"}) env.unset(name);
  }
};

TEST_F(IdentityTest, EachProgramSetsItsLabelIdentifierAndProgressFileName) {
  struct Case {
    Program_identity program;
    const char* label;
    const char* identifier;
    const char* path;
  };
  const Case cases[] = {
      {PROGRAM_CATIA4_TO_NX, "CATIA id", "vxcgcv15j3", "/tmp/vxcprogress15.log"},
      {PROGRAM_GCO_TO_NX, "Original System id", "vxcgcva5j3", "/tmp/vxcprogressa5.log"},
      {PROGRAM_NX_TO_CATIA4, "UG id", "vxcgcv51j3", "/tmp/vxcprogress51.log"},
      {PROGRAM_CATIA4_TO_GCO, "CATIA id", "vxcgcv1aj3", "/tmp/vxcprogress1a.log"},
      {PROGRAM_GCO_TO_CATIA4, "GCO id", "vxcgcva1j3", "/tmp/vxcprogressa1.log"},
      {PROGRAM_NX_TO_GCO, "UG id ", "vxcgcv5aj3", "/tmp/vxcprogress5a.log"},
      {PROGRAM_GCO_TO_PARASOLID, "", "vxcgcva6j3", "/tmp/vxcprogressa6.log"},
  };
  for (const Case& c : cases) {
    set_program_identity(c.program);
    EXPECT_STREQ(entity_id_label, c.label);
    EXPECT_STREQ(program_identifier, c.identifier);
    EXPECT_EQ(program_source_system(), c.identifier[6]);
    EXPECT_STREQ(progress_file_path, c.path);
  }
}

TEST_F(IdentityTest, ProgressFilePathFromTheEnvironment) {
  const std::string long_dir = "/" + std::string(2040, 'd');  // 2041 characters
  // "/" and "vxcprogress15.log" take 18 characters of the 2055.
  const std::string longest_dir = "/" + std::string(2036, 'e');  // 2037 characters
  const std::string no_room = "/" + std::string(2037, 'f');      // 2038 characters
  struct Case {
    const char* what;
    std::string prog_file, temp_dir, temp, tmp;
    std::string path;
  };
  const Case cases[] = {
      {"own file", "/runs/p.log", "/v", "/t", "", "/runs/p.log"},
      {"one-character file ignored", "x", "", "/t", "", "/t/vxcprogress15.log"},
      {"file of 2056 characters ignored", "/" + std::string(2055, 'p'), "", "/t", "", "/t/vxcprogress15.log"},
      {"VXC_TEMP_DIR first", "", "/v", "/t", "/m", "/v/vxcprogress15.log"},
      {"TEMP before TMP", "", "", "/t", "/m", "/t/vxcprogress15.log"},
      {"TMP last", "", "", "", "/m", "/m/vxcprogress15.log"},
      {"trailing separator kept single", "", "", "/t/", "", "/t/vxcprogress15.log"},
      {"one-character directory skipped", "", "v", "/t", "", "/t/vxcprogress15.log"},
      {"2041 characters skipped", "", long_dir, "/t", "", "/t/vxcprogress15.log"},
      {"longest directory that fits", "", longest_dir, "/t", "", longest_dir + "/vxcprogress15.log"},
      {"directory without room for the name skipped", "", no_room, "/t", "", "/t/vxcprogress15.log"},
      {"nothing set", "", "", "", "", "/tmp/vxcprogress15.log"},
  };
  std::strcpy(program_identifier, "vxcgcv15j3");
  for (const Case& c : cases) {
    const std::pair<const char*, const std::string*> vars[] = {
        {"VXC_PROG_FILE", &c.prog_file}, {"VXC_TEMP_DIR", &c.temp_dir}, {"TEMP", &c.temp}, {"TMP", &c.tmp}};
    for (const auto& [name, value] : vars) env.assign(name, value->empty() ? nullptr : value->c_str());
    set_progress_file_path();
    EXPECT_EQ(progress_file_path, c.path) << c.what;
    EXPECT_LE(std::strlen(progress_file_path), 2055u) << c.what;
  }
}

class BannerTest : public Gcv_test {
 protected:
  Fixed_clock clock{test_local_time(2023, 11, 17, 14, 30, 0, 5)};
  void SetUp() override {
    Gcv_test::SetUp();
    std::strcpy(progress_file_path, "/tmp/vxcprogressa5.log");
  }
};

TEST_F(BannerTest, ViewerFormShowsOneLegAndHidesTheGcoRows) {
  run_settings.viewer = 1;
  const char* labels[] = {"GCO File", "Unigraphics Part"};
  const char* values[] = {"in.gco", "out.prt"};
  open_progress();
  testing::internal::CaptureStdout();
  print_banner("GCO", "", "Unigraphics NX", "10.0", PROGRAM_VERSION, 2, labels, values);
  const std::string screen = testing::internal::GetCapturedStdout();
  const std::string expected =
      "\n"
      "  *******************************************************\n"
      "  * GCV translator suite - neutral CAD data translation *\n"
      "  * Unigraphics NX10.0 Write Version 19.3.001           *\n"
      "  *******************************************************\n"
      "\n"
      "  Fri Nov 17 14:30:00 2023\n"
      " \n"
      "  Input \n"
      "    Unigraphics Part : out.prt\n"
      " \n";
  EXPECT_EQ(screen, expected);
  EXPECT_EQ(progress_text(), expected);

  testing::internal::CaptureStdout();
  print_banner("Unigraphics NX", " 9.0", "GCO", "", PROGRAM_VERSION, 0, nullptr, nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("  * Unigraphics NX 9.0 Read Version 19.3.001            *\n"),
            std::string::npos);
}

TEST_F(BannerTest, ALongValueGoesOnALineOfItsOwn) {
  const std::string fits(80 - 16 - 5, 'f');  // value length + width + 5 == 80
  const std::string too_long(80 - 16 - 5 + 1, 'g');
  const char* labels[] = {"CATIA Model", "Unigraphics Part"};
  const char* values[] = {fits.c_str(), too_long.c_str()};
  testing::internal::CaptureStdout();
  print_banner("CATIA", "", "Unigraphics NX", "10.0", PROGRAM_VERSION, 2, labels, values);
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("    CATIA Model      : " + fits + "\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("    Unigraphics Part : \n  " + too_long + "\n"), std::string::npos) << screen;
  // The progress-file row takes its width from the first label.
  EXPECT_NE(screen.find("    Progress File : /tmp/vxcprogressa5.log\n"), std::string::npos) << screen;
}

TEST_F(BannerTest, ProgressRowWidthComesFromTheFirstLabel) {
  const char* labels[] = {"Unigraphics Part", "GCO File"};
  const char* values[] = {"in.prt", "out.gco"};
  testing::internal::CaptureStdout();
  print_banner("Unigraphics NX", "10.0", "GCO", "", PROGRAM_VERSION, 2, labels, values);
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("    Unigraphics Part : in.prt\n    GCO File         : out.gco\n"
                        "    Progress    File : /tmp/vxcprogressa5.log\n"),
            std::string::npos)
      << screen;
}

TEST_F(BannerTest, SystemInformationGoesToTheFileWhenItIsOpen) {
  testing::internal::CaptureStdout();
  print_system_info();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n  System Information   : " + running_system_name() + "\n");
  open_progress();
  testing::internal::CaptureStdout();
  print_system_info();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(progress_text(), "\n  System Information   : " + running_system_name() + "\n");
}
