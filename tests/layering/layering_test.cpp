// The floors of the suite hold: no folder includes or links code of a floor
// above its own (layers.txt names the floors from the bottom up), no
// floor's code includes the tests, benchmarks or fuzz targets, and only
// the platform layers include Open CASCADE.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Folders outside the floors: they may use every floor, no floor uses them.
const std::set<std::string> outside_floors = {"tests", "bench", "fuzz"};
// Top-level folders without code of the suite.
const std::set<std::string> not_code = {"build", "cmake", "scripts", ".ci", ".git"};

struct Floors {
  std::map<std::string, int> rank;  // top-level folder -> floor, 0 at the bottom
};

Floors read_floors(const fs::path& file) {
  Floors floors;
  std::ifstream in(file);
  std::string line;
  int floor = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string folder;
    bool any = false;
    while (words >> folder) {
      floors.rank[folder] = floor;
      any = true;
    }
    if (any) ++floor;
  }
  return floors;
}

std::string top_folder(const std::string& path) {
  const auto slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// One offence of the floors: which file, which line, what it names.
struct Offence {
  std::string where;
  std::string what;
};

// Whether code of floor folder `from` may use code of top-level folder `to`.
bool may_use(const Floors& floors, const std::string& from, const std::string& to) {
  if (from == to) return true;
  const auto f = floors.rank.find(from);
  const auto t = floors.rank.find(to);
  if (t == floors.rank.end()) return outside_floors.count(to) == 0;
  return f != floors.rank.end() && t->second < f->second;
}

// The header an #include line names, and whether it is quoted ("...")
// or angled (<...>); false for any other line.
bool included_header(const std::string& line, std::string& header, bool& quoted) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return false;
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return false;
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return false;
  quoted = line[i] == '"';
  const std::size_t end = line.find(quoted ? '"' : '>', i + 1);
  if (end == std::string::npos) return false;
  header = line.substr(i + 1, end - i - 1);
  return true;
}

// The includes against the floors of the folders under top/prefix (the
// top-level folders when prefix is empty, else the sub-folders of the
// folder `prefix`, whose own layers.txt names their floors).  Inside a
// folder only its own quoted includes count; Open CASCADE is checked once,
// at the top.
std::vector<Offence> include_offences(const fs::path& top, const Floors& floors, const std::string& prefix = "") {
  std::vector<Offence> found;
  for (const auto& [folder, rank] : floors.rank) {
    (void)rank;
    const fs::path root = prefix.empty() ? top / folder : top / prefix / folder;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(entry.path());
      std::string line;
      int number = 0;
      const std::string name = fs::relative(entry.path(), top).generic_string();
      while (std::getline(in, line)) {
        ++number;
        std::string header;
        bool quoted = false;
        if (!included_header(line, header, quoted)) continue;
        const std::string where = name + ":" + std::to_string(number);
        if (quoted) {
          if (!prefix.empty() && header.compare(0, prefix.size() + 1, prefix + "/") != 0) continue;
          const std::string target = top_folder(prefix.empty() ? header : header.substr(prefix.size() + 1));
          if (!target.empty() && !may_use(floors, folder, target)) found.push_back({where, header});
        } else if (prefix.empty()) {
          const bool occt = header.size() > 4 && header.compare(header.size() - 4, 4, ".hxx") == 0;
          if (occt && folder != "platform") found.push_back({where, "<" + header + ">"});
        }
      }
    }
  }
  return found;
}

// A library row of library_layers.txt: name, folders, dependencies.
struct Library {
  std::string name;
  std::vector<std::string> folders;
  std::vector<std::string> deps;
};

std::vector<std::string> split_commas(const std::string& text) {
  std::vector<std::string> parts;
  if (text == "-") return parts;
  std::istringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) if (!part.empty()) parts.push_back(part);
  return parts;
}

std::vector<Library> read_libraries(const fs::path& file) {
  std::vector<Library> libraries;
  std::ifstream in(file);
  std::string name, folders, deps;
  while (in >> name >> folders >> deps) libraries.push_back({name, split_commas(folders), split_commas(deps)});
  return libraries;
}

// The one top-level folder of a library's sources; empty when they span
// several (itself an offence for a floor library).
std::string library_folder(const Library& library) {
  std::set<std::string> tops;
  for (const std::string& f : library.folders) tops.insert(top_folder(f + "/"));
  return tops.size() == 1 ? *tops.begin() : std::string();
}

std::vector<Offence> link_offences(const std::vector<Library>& libraries, const Floors& floors) {
  std::map<std::string, std::string> folder_of;
  for (const Library& l : libraries) folder_of[l.name] = library_folder(l);
  std::vector<Offence> found;
  for (const Library& l : libraries) {
    const std::string& folder = folder_of[l.name];
    if (folder.empty()) {
      found.push_back({l.name, "sources in more than one top-level folder"});
      continue;
    }
    if (!floors.rank.count(folder)) continue;  // test and benchmark support
    for (const std::string& dep : l.deps) {
      const auto it = folder_of.find(dep);
      if (it == folder_of.end()) continue;  // outside libraries (the C++ ones the suite links)
      if (!may_use(floors, folder, it->second)) found.push_back({l.name, dep + " (" + it->second + ")"});
    }
  }
  return found;
}

// The folders with floors of their own inside: a layers.txt in the folder
// names the floors of its sub-folders as the top one names the top-level
// folders.  A sub-folder on such a floor may have floors inside it in
// turn (named by its path, as "catia4/write").
std::vector<std::string> folders_with_inner_floors(const fs::path& top, const Floors& floors,
                                                   const std::string& prefix = "") {
  std::vector<std::string> folders;
  for (const auto& [folder, rank] : floors.rank) {
    (void)rank;
    const std::string path = prefix.empty() ? folder : prefix + "/" + folder;
    if (!fs::exists(top / path / "layers.txt")) continue;
    folders.push_back(path);
    for (const std::string& inner : folders_with_inner_floors(top, read_floors(top / path / "layers.txt"), path))
      folders.push_back(inner);
  }
  return folders;
}

// The libraries whose sources lie inside `folder`, their folders taken
// from inside it, so that the link check applies to its inner floors.
std::vector<Library> libraries_inside(const std::vector<Library>& libraries, const std::string& folder) {
  std::vector<Library> inside;
  for (const Library& l : libraries) {
    if (library_folder(l) != folder) continue;
    Library inner{l.name, {}, l.deps};
    for (const std::string& f : l.folders) {
      if (f.size() <= folder.size() + 1) inner.folders.push_back(".");
      else inner.folders.push_back(f.substr(folder.size() + 1));
    }
    inside.push_back(inner);
  }
  return inside;
}

// The folders of code directly under `dir` that `floors` does not place.
std::vector<std::string> unplaced_folders(const fs::path& dir, const Floors& floors, const std::set<std::string>& skip) {
  std::vector<std::string> unplaced;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_directory()) continue;
    const std::string name = entry.path().filename().string();
    if (floors.rank.count(name) || skip.count(name)) continue;
    bool code = false;
    for (const auto& f : fs::recursive_directory_iterator(entry.path()))
      if (f.path().extension() == ".cpp" || f.path().extension() == ".h") code = true;
    if (code) unplaced.push_back(name);
  }
  std::sort(unplaced.begin(), unplaced.end());
  return unplaced;
}

// The libraries a library links, itself excluded, through every library
// of the rows (outside libraries end the walk).
std::set<std::string> linked_closure(const std::map<std::string, const Library*>& by_name, const Library& library) {
  std::set<std::string> seen;
  std::vector<std::string> next(library.deps.begin(), library.deps.end());
  while (!next.empty()) {
    const std::string name = next.back();
    next.pop_back();
    const auto it = by_name.find(name);
    if (it == by_name.end() || !seen.insert(name).second) continue;
    next.insert(next.end(), it->second->deps.begin(), it->second->deps.end());
  }
  return seen;
}

// Test support libraries (sources under tests/) stand on the floor of what
// they link: the highest floor among the floor libraries they link, directly
// or through each other.  Their sources include headers of that floor and
// below only, and test support headers only of themselves and of the test
// support libraries they link, so that whatever uses one links all it needs.
std::vector<Offence> support_offences(const fs::path& top, const std::vector<Library>& libraries, const Floors& floors) {
  std::map<std::string, const Library*> by_name;
  std::map<std::string, std::string> library_of_folder;
  for (const Library& l : libraries) {
    by_name[l.name] = &l;
    for (const std::string& f : l.folders) library_of_folder[f] = l.name;
  }
  std::vector<Offence> found;
  for (const Library& l : libraries) {
    if (library_folder(l) != "tests") continue;
    const std::set<std::string> linked = linked_closure(by_name, l);
    int floor = -1;
    std::string highest = "nothing of a floor";
    for (const std::string& dep : linked) {
      const std::string folder = library_folder(*by_name[dep]);
      const auto rank = floors.rank.find(folder);
      if (rank != floors.rank.end() && rank->second > floor) {
        floor = rank->second;
        highest = folder;
      }
    }
    for (const std::string& folder : l.folders) {
      if (!fs::is_directory(top / folder)) continue;
      std::vector<fs::path> files;
      for (const auto& entry : fs::directory_iterator(top / folder)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
      for (const fs::path& file : files) {
        std::ifstream in(file);
        std::string line;
        int number = 0;
        const std::string name = fs::relative(file, top).generic_string();
        while (std::getline(in, line)) {
          ++number;
          std::string header;
          bool quoted = false;
          if (!included_header(line, header, quoted) || !quoted) continue;
          const std::string where = name + ":" + std::to_string(number);
          const std::string target = top_folder(header);
          const auto rank = floors.rank.find(target);
          if (rank != floors.rank.end()) {
            if (rank->second > floor) found.push_back({where, header + " (" + l.name + " links up to " + highest + ")"});
            continue;
          }
          if (target != "tests") continue;
          const std::string dir = fs::path(header).parent_path().generic_string();
          const auto owner = library_of_folder.find(dir);
          if (owner == library_of_folder.end() || owner->second == l.name || linked.count(owner->second)) continue;
          found.push_back({where, header + " (" + l.name + " does not link " + owner->second + ")"});
        }
      }
    }
  }
  return found;
}

std::string describe(const std::vector<Offence>& offences) {
  std::string text;
  for (const Offence& o : offences) text += "  " + o.where + ": " + o.what + "\n";
  return text;
}

const fs::path source_dir = GCV_SOURCE_DIR;
const fs::path library_rows = GCV_LIBRARY_LAYERS;

}  // namespace

TEST(LayeringTest, FloorsFileNamesEveryFolderOfCode) {
  const Floors floors = read_floors(source_dir / "layers.txt");
  ASSERT_GE(floors.rank.size(), 5u);
  std::set<std::string> skip = outside_floors;
  skip.insert(not_code.begin(), not_code.end());
  const std::vector<std::string> unplaced = unplaced_folders(source_dir, floors, skip);
  EXPECT_TRUE(unplaced.empty()) << "folders of code on no floor of layers.txt: " << unplaced.front();
  for (const std::string& folder : folders_with_inner_floors(source_dir, floors)) {
    const Floors inner = read_floors(source_dir / folder / "layers.txt");
    const std::vector<std::string> inner_unplaced = unplaced_folders(source_dir / folder, inner, {});
    EXPECT_TRUE(inner_unplaced.empty()) << "folders of code on no floor of " << folder
                                        << "/layers.txt: " << inner_unplaced.front();
  }
}

// The folders with floors inside keep them: no sub-folder includes or
// links one of a higher or the same inner floor.
TEST(LayeringTest, InnerFloorsHold) {
  const Floors floors = read_floors(source_dir / "layers.txt");
  const std::vector<std::string> folders = folders_with_inner_floors(source_dir, floors);
  ASSERT_FALSE(folders.empty());
  const std::vector<Library> libraries = read_libraries(library_rows);
  for (const std::string& folder : folders) {
    const Floors inner = read_floors(source_dir / folder / "layers.txt");
    ASSERT_FALSE(inner.rank.empty()) << folder;
    const std::vector<Offence> includes = include_offences(source_dir, inner, folder);
    EXPECT_TRUE(includes.empty()) << "includes against the floors of " << folder << ":\n" << describe(includes);
    const std::vector<Offence> links = link_offences(libraries_inside(libraries, folder), inner);
    EXPECT_TRUE(links.empty()) << "link dependencies against the floors of " << folder << ":\n" << describe(links);
  }
}

TEST(LayeringTest, NoFolderIncludesAHigherFloor) {
  const Floors floors = read_floors(source_dir / "layers.txt");
  const std::vector<Offence> offences = include_offences(source_dir, floors);
  EXPECT_TRUE(offences.empty()) << "includes against the floors:\n" << describe(offences);
}

TEST(LayeringTest, NoLibraryLinksAHigherFloor) {
  const Floors floors = read_floors(source_dir / "layers.txt");
  const std::vector<Library> libraries = read_libraries(library_rows);
  ASSERT_FALSE(libraries.empty());
  const std::vector<Offence> offences = link_offences(libraries, floors);
  EXPECT_TRUE(offences.empty()) << "link dependencies against the floors:\n" << describe(offences);
}

TEST(LayeringTest, TestSupportIncludesOnlyWhatItLinks) {
  const Floors floors = read_floors(source_dir / "layers.txt");
  const std::vector<Library> libraries = read_libraries(library_rows);
  ASSERT_FALSE(libraries.empty());
  const std::vector<Offence> offences = support_offences(source_dir, libraries, floors);
  EXPECT_TRUE(offences.empty()) << "test support includes beyond what it links:\n" << describe(offences);
}

// The check itself: a planted include of a higher floor, a same-floor
// neighbour, a test header and Open CASCADE are each found, and a lower
// floor is not.
TEST(LayeringTest, CheckFindsPlantedOffences) {
  const fs::path top = fs::temp_directory_path() / ("gcv_layering_" + std::to_string(::getpid()));
  fs::create_directories(top / "low");
  fs::create_directories(top / "mid" / "part");
  fs::create_directories(top / "peer");
  fs::create_directories(top / "high");
  {
    std::ofstream(top / "layers.txt") << "# floors\nlow\nmid peer\nhigh\n";
    std::ofstream(top / "low" / "a.h") << "#pragma once\n";
    std::ofstream(top / "mid" / "part" / "b.cpp")
        << "#include \"low/a.h\"\n#include \"mid/part/b.h\"\n#include <vector>\n";
    std::ofstream(top / "peer" / "c.cpp")
        << "#include \"low/a.h\"\n#include \"mid/part/b.h\"\n#include \"high/d.h\"\n"
           "#include \"tests/support/x.h\"\n  #  include <gp_Pnt.hxx>\n";
    std::ofstream(top / "high" / "d.h") << "#include \"peer/c.h\"\n#include \"mid/part/b.h\"\n";
  }
  const Floors floors = read_floors(top / "layers.txt");
  const std::vector<Offence> offences = include_offences(top, floors);
  std::vector<std::string> seen;
  for (const Offence& o : offences) seen.push_back(o.where + " " + o.what);
  std::sort(seen.begin(), seen.end());
  const std::vector<std::string> expected = {"peer/c.cpp:2 mid/part/b.h", "peer/c.cpp:3 high/d.h",
                                             "peer/c.cpp:4 tests/support/x.h", "peer/c.cpp:5 <gp_Pnt.hxx>"};
  EXPECT_EQ(seen, expected);

  const std::vector<Library> libraries = {
      {"low_lib", {"low"}, {}},
      {"mid_lib", {"mid/part"}, {"low_lib", "GTest::gtest"}},
      {"peer_lib", {"peer"}, {"mid_lib", "high_lib"}},
      {"high_lib", {"high"}, {"peer_lib", "test_lib"}},
      {"test_lib", {"tests/support"}, {"high_lib"}},
      {"split_lib", {"low", "high"}, {}},
  };
  std::vector<std::string> links;
  for (const Offence& o : link_offences(libraries, floors)) links.push_back(o.where + " " + o.what);
  std::sort(links.begin(), links.end());
  const std::vector<std::string> expected_links = {"high_lib test_lib (tests)", "peer_lib high_lib (high)",
                                                   "peer_lib mid_lib (mid)",
                                                   "split_lib sources in more than one top-level folder"};
  EXPECT_EQ(links, expected_links);
  fs::remove_all(top);
}

// The inner floors of a folder: a sub-folder including or linking a higher
// or a neighbouring sub-folder is found, one below is not, and a
// sub-folder on no inner floor is named.
TEST(LayeringTest, CheckFindsPlantedInnerOffences) {
  const fs::path top = fs::temp_directory_path() / ("gcv_inner_layering_" + std::to_string(::getpid()));
  for (const char* dir : {"outer/file", "outer/decode/sub", "outer/read", "outer/write", "outer/stray", "other"})
    fs::create_directories(top / dir);
  {
    std::ofstream(top / "layers.txt") << "other\nouter\n";
    std::ofstream(top / "outer" / "layers.txt") << "# inner\nfile\ndecode\nread write\n";
    std::ofstream(top / "outer/decode/sub/x.cpp")
        << "#include \"outer/file/a.h\"\n#include \"outer/read/r.h\"\n#include \"other/o.h\"\n"
           "#include \"outer/decode/x.h\"\n";
    std::ofstream(top / "outer/write/w.cpp") << "#include \"outer/decode/x.h\"\n#include \"outer/read/r.h\"\n";
    std::ofstream(top / "outer/read/r.cpp") << "#include \"outer/write/w.h\"\n#include <gp_Pnt.hxx>\n";
    std::ofstream(top / "outer/stray/s.h") << "#pragma once\n";
  }
  const Floors inner = read_floors(top / "outer" / "layers.txt");
  std::vector<std::string> seen;
  for (const Offence& o : include_offences(top, inner, "outer")) seen.push_back(o.where + " " + o.what);
  std::sort(seen.begin(), seen.end());
  const std::vector<std::string> expected = {"outer/decode/sub/x.cpp:2 outer/read/r.h",
                                             "outer/read/r.cpp:1 outer/write/w.h",
                                             "outer/write/w.cpp:2 outer/read/r.h"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(unplaced_folders(top / "outer", inner, {}), std::vector<std::string>{"stray"});

  const std::vector<Library> libraries = {
      {"other_lib", {"other"}, {}},
      {"file_lib", {"outer/file"}, {"other_lib"}},
      {"decode_lib", {"outer/decode", "outer/decode/sub"}, {"file_lib", "read_lib"}},
      {"read_lib", {"outer/read"}, {"decode_lib", "file_lib", "write_lib"}},
      {"write_lib", {"outer/write"}, {"decode_lib"}},
  };
  std::vector<std::string> links;
  for (const Offence& o : link_offences(libraries_inside(libraries, "outer"), inner))
    links.push_back(o.where + " " + o.what);
  std::sort(links.begin(), links.end());
  const std::vector<std::string> expected_links = {"decode_lib read_lib (read)", "read_lib write_lib (write)"};
  EXPECT_EQ(links, expected_links);

  // Floors inside a sub-folder that has floors itself: found through the
  // outer ones and held in the same way.
  fs::create_directories(top / "outer/write/low");
  fs::create_directories(top / "outer/write/high");
  std::ofstream(top / "outer/write/layers.txt") << "low\nhigh\n";
  std::ofstream(top / "outer/write/low/l.cpp") << "#include \"outer/write/high/h.h\"\n#include \"outer/file/a.h\"\n";
  std::ofstream(top / "outer/write/high/h.cpp") << "#include \"outer/write/low/l.h\"\n";
  const std::vector<std::string> nested = folders_with_inner_floors(top, read_floors(top / "layers.txt"));
  EXPECT_EQ(nested, (std::vector<std::string>{"outer", "outer/write"}));
  std::vector<std::string> nested_seen;
  for (const Offence& o : include_offences(top, read_floors(top / "outer/write/layers.txt"), "outer/write"))
    nested_seen.push_back(o.where + " " + o.what);
  EXPECT_EQ(nested_seen, std::vector<std::string>{"outer/write/low/l.cpp:1 outer/write/high/h.h"});
  fs::remove_all(top);
}

// The check of the test support: a library that includes a floor above
// what it links, or a test support header of a library it does not link,
// is found; a floor reached through another test support library is not.
TEST(LayeringTest, CheckFindsPlantedSupportOffences) {
  const fs::path top = fs::temp_directory_path() / ("gcv_support_layering_" + std::to_string(::getpid()));
  for (const char* dir : {"low", "mid", "high", "tests/support/mid", "tests/support/top", "tests/support/none"})
    fs::create_directories(top / dir);
  {
    std::ofstream(top / "layers.txt") << "low\nmid\nhigh\n";
    std::ofstream(top / "tests/support/a.cpp")
        << "#include \"low/a.h\"\n#include \"mid/b.h\"\n#include \"tests/support/mid/m.h\"\n"
           "#include \"tests/support/a.h\"\n#include \"tests/other/x.h\"\n#include <vector>\n";
    std::ofstream(top / "tests/support/mid/m.h")
        << "#include \"mid/b.h\"\n#include \"low/a.h\"\n#include \"tests/support/a.h\"\n#include \"high/c.h\"\n";
    std::ofstream(top / "tests/support/top/t.cpp") << "#include \"mid/b.h\"\n#include \"high/c.h\"\n";
    std::ofstream(top / "tests/support/none/n.cpp") << "#include \"low/a.h\"\n";
  }
  const Floors floors = read_floors(top / "layers.txt");
  const std::vector<Library> libraries = {
      {"low_lib", {"low"}, {}},
      {"mid_lib", {"mid"}, {"low_lib"}},
      {"high_lib", {"high"}, {"mid_lib"}},
      {"sup_low", {"tests/support"}, {"low_lib", "GTest::gtest"}},
      {"sup_mid", {"tests/support/mid"}, {"sup_low", "mid_lib"}},
      {"sup_top", {"tests/support/top"}, {"sup_mid"}},
      {"sup_none", {"tests/support/none"}, {}},
  };
  std::vector<std::string> seen;
  for (const Offence& o : support_offences(top, libraries, floors)) seen.push_back(o.where + " " + o.what);
  std::sort(seen.begin(), seen.end());
  const std::vector<std::string> expected = {
      "tests/support/a.cpp:2 mid/b.h (sup_low links up to low)",
      "tests/support/a.cpp:3 tests/support/mid/m.h (sup_low does not link sup_mid)",
      "tests/support/mid/m.h:4 high/c.h (sup_mid links up to mid)",
      "tests/support/none/n.cpp:1 low/a.h (sup_none links up to nothing of a floor)",
      "tests/support/top/t.cpp:2 high/c.h (sup_top links up to mid)",
  };
  EXPECT_EQ(seen, expected);
  fs::remove_all(top);
}
