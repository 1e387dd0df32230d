// Every shared object the suite ships (lib/ of the build) loads whole: each
// symbol it leaves undefined is defined by the objects it is loaded with
// (its own needed libraries, and its host program with the host's where it
// has one), the host loads it at its start and runs with every symbol
// bound at once (LD_BIND_NOW), and one without a host opens with
// dlopen(RTLD_NOW).
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/platform/test_files.h"

namespace fs = std::filesystem;

namespace {

const std::string build_dir = GCV_BUILD_DIR;

// What a shell command prints on standard output (and its exit status).
std::string output_of(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int code = pclose(pipe);
  if (status) *status = WIFEXITED(code) ? WEXITSTATUS(code) : 128 + WTERMSIG(code);
  return out;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// A dynamic symbol's name without its version ("name@GLIBC_2.2.5").
std::string bare(const std::string& name) { return name.substr(0, name.find('@')); }

// The strong undefined dynamic symbols of an object.
std::set<std::string> undefined_symbols(const std::string& object) {
  std::set<std::string> names;
  std::istringstream lines(output_of("nm -D --undefined-only " + quoted(object) + " 2>/dev/null"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string type, name;
    if (words >> type >> name && type == "U") names.insert(bare(name));
  }
  return names;
}

// The dynamic symbols an object defines (each object listed once a run).
void add_defined_symbols(const std::string& object, std::set<std::string>& names) {
  static std::map<std::string, std::vector<std::string>> listed;
  auto [at, fresh] = listed.try_emplace(object);
  if (fresh) {
    std::istringstream lines(output_of("nm -D --defined-only " + quoted(object) + " 2>/dev/null"));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string address, type, name;
      if (words >> address >> type >> name) at->second.push_back(bare(name));
    }
  }
  names.insert(at->second.begin(), at->second.end());
}

// The objects the loader maps with a program or library (what ldd lists),
// by their real paths.
std::vector<std::string> loaded_with(const std::string& object) {
  std::vector<std::string> paths;
  std::istringstream lines(output_of("ldd " + quoted(object) + " 2>&1"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    std::string path;
    if (w.size() >= 3 && w[1] == "=>") path = w[2];
    else if (!w.empty() && w[0].front() == '/') path = w[0];
    std::error_code error;
    if (!path.empty() && fs::exists(path, error)) paths.push_back(fs::canonical(path).string());
  }
  return paths;
}

struct Shipped {
  const char* library;
  const char* host;  // the program that loads it at its start; null: none here
  const char* why;
};

// Every object of lib/ has its row: a new one needs its host named here.
const Shipped shipped[] = {
    {"libcv5addin0.so", "cv5_gcv", "the CATIA V5 programs link it"},
    {"libcv5kolvane.so", "cv5_gcv", "the CATIA V5 programs link it"},
    {"libcv5addin1.so", "cv5_gcv", "every CATIA V5 program loads it through libcv5kolvane.so"},
    {"libcv5wrappers.so", "cv5_gcv", "every CATIA V5 program loads it through libcv5kolvane.so"},
    {"libcv5addin3.so", "cv5_gcv", "every CATIA V5 program loads it through libcv5kolvane.so"},
    {"libpmi_tess.so", "gcv_re100", "the services it calls come from the program that links it"},
    {"libA3DLIBS.so", nullptr, "gcv_3dpdf opens it by its path with RTLD_NOW"},
    {"libVXCExportCmd.so", nullptr, "cv5_session loads it by the path its command line names"},
    {"libVXCImportCmd.so", nullptr, "cv5_session loads it by the path its command line names"},
    {"libinstutil.so", nullptr, "a Java machine loads it"},
};

const Shipped* row_of(const std::string& name) {
  for (const Shipped& s : shipped)
    if (name == s.library) return &s;
  return nullptr;
}

TEST(SharedObjects, EveryShippedObjectHasItsRow) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(build_dir + "/lib")) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".so") continue;
    ++count;
    EXPECT_NE(row_of(name), nullptr) << name << " is shipped in lib/ but has no row in this test";
  }
  EXPECT_GE(count, 5);
  // The rows' objects are all built (libinstutil.so only with the JDK's
  // jni.h).
  for (const Shipped& s : shipped) {
    if (std::string(s.library) != "libinstutil.so") {
      EXPECT_TRUE(fs::exists(build_dir + "/lib/" + s.library)) << s.library;
    }
  }
}

// Each undefined symbol of the object is defined by what it is loaded
// with; its host maps it at the start and runs with every symbol bound.
TEST(SharedObjects, EveryUndefinedSymbolIsDefinedWhereTheObjectLoads) {
  for (const Shipped& s : shipped) {
    const std::string library = build_dir + "/lib/" + s.library;
    if (!fs::exists(library)) continue;
    SCOPED_TRACE(std::string(s.library) + " (" + s.why + ")");
    const std::string real = fs::canonical(library).string();
    std::vector<std::string> with;
    if (s.host) {
      const std::string host = build_dir + "/bin/" + s.host;
      ASSERT_TRUE(fs::exists(host)) << host;
      with = loaded_with(host);
      bool mapped = false;
      for (const std::string& path : with) mapped = mapped || path == real;
      EXPECT_TRUE(mapped) << s.host << " does not load " << s.library << " at its start";
      with.push_back(host);
    } else {
      with = loaded_with(library);
    }
    with.push_back(library);
    std::set<std::string> defined;
    for (const std::string& object : with) add_defined_symbols(object, defined);
    std::string missing;
    for (const std::string& name : undefined_symbols(library))
      if (!defined.count(name)) missing += " " + name;
    EXPECT_EQ(missing, "") << "left undefined by everything it loads with";
  }
}

// Every CATIA V5 program loads the five CATIA V5 libraries at its start.
TEST(SharedObjects, EveryCatiaV5ProgramLoadsTheAddInLibraries) {
  for (const char* program :
       {"cv5_gcv", "cv5_re100", "cv5_ze90", "cv5_di85", "gcv_cv5", "re100_cv5", "ze90_cv5", "di85_cv5"}) {
    SCOPED_TRACE(program);
    const std::vector<std::string> with = loaded_with(build_dir + "/bin/" + program);
    for (const char* library :
         {"libcv5kolvane.so", "libcv5addin0.so", "libcv5addin1.so", "libcv5wrappers.so", "libcv5addin3.so"}) {
      const std::string real = fs::canonical(build_dir + "/lib/" + library).string();
      EXPECT_NE(std::find(with.begin(), with.end(), real), with.end()) << library;
    }
  }
}

// The objects of lib/ an object names as needed (its dynamic section).
std::set<std::string> needed_of_lib(const std::string& object) {
  std::set<std::string> names;
  std::istringstream lines(output_of("readelf -d " + quoted(object) + " 2>/dev/null"));
  for (std::string line; std::getline(lines, line);) {
    const auto open = line.find("Shared library: ["), close = line.rfind(']');
    if (line.find("(NEEDED)") == std::string::npos || open == std::string::npos || close == std::string::npos) continue;
    const std::string name = line.substr(open + 17, close - open - 17);
    if (fs::exists(build_dir + "/lib/" + name)) names.insert(name);
  }
  return names;
}

// The annotation accessors need the helper add-in only, of the shipped
// objects; the CATIA V5 library needs them (the reader calls them).
TEST(SharedObjects, TheAnnotationWrappersNeedTheHelperAddInOnly) {
  EXPECT_EQ(needed_of_lib(build_dir + "/lib/libcv5wrappers.so"), std::set<std::string>({"libcv5addin0.so"}));
  EXPECT_EQ(needed_of_lib(build_dir + "/lib/libcv5kolvane.so").count("libcv5wrappers.so"), 1u);
  // Their exports: the accessors of every family.
  std::set<std::string> defined;
  add_defined_symbols(build_dir + "/lib/libcv5wrappers.so", defined);
  int accessors = 0;
  for (const std::string& name : defined)
    if (name.find("VXC_read_fdt_") != std::string::npos || name.find("VXC_RD_") != std::string::npos) ++accessors;
  EXPECT_GE(accessors, 70);
}

// The reservation builders need the helper add-in only; the CATIA V5
// library needs them (its reservation reader calls them).
TEST(SharedObjects, TheReservationBuildersNeedTheHelperAddInOnly) {
  EXPECT_EQ(needed_of_lib(build_dir + "/lib/libcv5addin3.so"), std::set<std::string>({"libcv5addin0.so"}));
  EXPECT_EQ(needed_of_lib(build_dir + "/lib/libcv5kolvane.so").count("libcv5addin3.so"), 1u);
  std::set<std::string> defined;
  add_defined_symbols(build_dir + "/lib/libcv5addin3.so", defined);
  for (const char* name : {"create_reservation_pipes", "create_reservation_sweeps", "withdraw_gco_entity"}) {
    bool found = false;
    for (const std::string& d : defined) found = found || d.find(name) != std::string::npos;
    EXPECT_TRUE(found) << name;
  }
}

TEST(SharedObjects, HostsRunWithEverySymbolBoundAtTheStart) {
  std::set<std::string> hosts;
  for (const Shipped& s : shipped)
    if (s.host && fs::exists(build_dir + "/lib/" + s.library)) hosts.insert(s.host);
  ASSERT_FALSE(hosts.empty());
  Temp_folder dir("gcv_hosts");
  for (const std::string& host : hosts) {
    SCOPED_TRACE(host);
    // Without arguments each prints its usage and ends; a symbol the loader
    // cannot bind would end it with 127 before main.
    int status = -1;
    const std::string out = output_of("cd " + quoted(dir.path()) + " && LD_BIND_NOW=1 " +
                                          quoted(build_dir + "/bin/" + host) + " 2>&1",
                                      &status);
    EXPECT_NE(status, 127) << out;
    EXPECT_EQ(out.find("symbol lookup error"), std::string::npos) << out;
    EXPECT_EQ(out.find("undefined symbol"), std::string::npos) << out;
    EXPECT_EQ(out.find("error while loading shared libraries"), std::string::npos) << out;
  }
}

// The CATIA V5 objects are also opened late, by a host that has started
// (the command modules bring them in through dlopen): none may need room in
// the static TLS block the loader keeps for such loads, which a few objects
// opened together use up ("cannot allocate memory in static TLS block").
TEST(SharedObjects, TheCatiaV5ObjectsNeedNoStaticTlsRoom) {
  int checked = 0;
  for (const Shipped& s : shipped) {
    const std::string name = s.library;
    if (name.rfind("libcv5", 0) != 0) continue;
    const std::string library = build_dir + "/lib/" + name;
    ASSERT_TRUE(fs::exists(library)) << library;
    ++checked;
    const std::string flags = output_of("readelf -d " + quoted(library) + " 2>&1");
    EXPECT_NE(flags.find("(NEEDED)"), std::string::npos) << name << ": " << flags;
    EXPECT_EQ(flags.find("STATIC_TLS"), std::string::npos) << name << " needs static TLS room";
  }
  EXPECT_EQ(checked, 5);
}

// Opened in a process of its own that defines nothing of the suite (this
// test program links the suite's libraries, whose symbols a dlopen here
// would take).
TEST(SharedObjects, ObjectsWithoutAHostOpenWithEverySymbolBound) {
  for (const Shipped& s : shipped) {
    if (s.host) continue;
    const std::string library = build_dir + "/lib/" + s.library;
    if (!fs::exists(library)) continue;
    SCOPED_TRACE(s.library);
    int status = -1;
    const std::string out = output_of(quoted(DLOPEN_PROBE) + " " + quoted(library) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
  }
}

}  // namespace
