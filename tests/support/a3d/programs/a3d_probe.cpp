// a3d_probe [SCRIPT]: loads libA3DLIBS.so from the folder VX_3DPDF_LIB
// names, binds its entry points by name (pdf3d/base/a3d_bindings.h)
// and runs the commands of the script (standard input without one), one a
// line, printing "<entry point> <status>" for every call it makes
// ("<entry point> unbound" for one the library lacks):
//
//   init                          A3DDllGetVersion, A3DDllInitialize 9.1
//   resources D                   A3DPDFInitializePDFLibAndResourceDirectory
//   new                           A3DPDFDocumentCreateEmpty
//   info T|A|S|C                  A3DPDFDocumentSetInformation (title, author, subject,
//                                 creator; an empty one is left out)
//   page SIZE ORIENT              A3DPDFDocumentAppendNewPage
//   append PDF INDEX              A3DPDFDocumentAppendPageFromPDFFileEx
//   text FONT SIZE X Y TEXT       A3DPDFTextCreate, A3DPDFPageInsertText
//   image FILE FORMAT X Y W H     A3DPDFImageCreate, A3DPDFPageInsertImage
//   js NAME FILE                  A3DPDFDocumentAddJavascriptFromString (the file's text)
//   attach FILE TEXT              A3DPDFDocumentAddFileAttachment
//   password USER OWNER           A3DPDFDocumentSetPassword (OWNER may be left off; "-" is an
//                                 empty password)
//   permissions MASK              A3DPDFDocumentSetDocumentPermissions
//   fault ENTRY CALL STATUS       a3d_layer_fault (test-only)
//   save PDF                      A3DPDFDocumentSave
//   close                         A3DPDFDocumentClose, A3DPDFTerminatePDFLib, A3DDllTerminate
//
// Texts and images go on the last page made (by page or append).  Blank
// lines and lines starting with '#' are skipped.  Exit status 0 once the
// script ran, whatever the statuses; 1 when the library does not load; 2
// at a line that is no command or whose arguments are wrong (named on the
// error output), after which nothing more runs.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "pdf3d/base/a3d_bindings.h"

namespace {

struct Probe {
  A3d_entries e;
  A3DPDFDocument* document = nullptr;
  A3DPDFPage* page = nullptr;
};

// Calls an entry point of the table and prints its status: the status,
// or A3D_ERROR for an entry the library lacks.
template <class Entry, class... Args>
A3DStatus call(const char* name, Entry entry, Args... args) {
  if (!entry) {
    std::printf("%s unbound\n", name);
    return A3D_ERROR;
  }
  const A3DStatus status = entry(args...);
  std::printf("%s %d\n", name, static_cast<int>(status));
  return status;
}

#define PROBE(probe, entry, ...) call(#entry, (probe).e.entry __VA_OPT__(, ) __VA_ARGS__)

bool int_of(const std::string& word, long long low, long long high, long long* value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), *value);
  return error == std::errc() && end == word.data() + word.size() && *value >= low && *value <= high;
}

bool real_of(const std::string& word, double* value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), *value);
  return error == std::errc() && end == word.data() + word.size();
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// The first `count` words of the line after the command, and what follows
// them (its leading blank dropped) in *rest.
bool words_of(const std::string& line, std::size_t count, std::vector<std::string>* words, std::string* rest) {
  std::size_t at = line.find(' ');
  words->clear();
  while (words->size() < count) {
    if (at == std::string::npos) return false;
    const std::size_t start = at + 1;
    at = line.find(' ', start);
    words->push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (words->back().empty()) return false;
  }
  *rest = at == std::string::npos ? std::string() : line.substr(at + 1);
  return true;
}

std::string password_of(const std::string& word) { return word == "-" ? std::string() : word; }

// Runs one command: false when it is no command or its arguments are wrong.
bool run(Probe& p, const std::string& line) {
  const std::string command = line.substr(0, line.find(' '));
  std::vector<std::string> w;
  std::string rest;
  long long n[4] = {0, 0, 0, 0};
  if (command == "init" && line == command) {
    A3DInt32 major = 0, minor = 0;
    PROBE(p, A3DDllGetVersion, &major, &minor);
    PROBE(p, A3DDllInitialize, 9, 1);
  } else if (command == "resources" && words_of(line, 1, &w, &rest) && rest.empty()) {
    PROBE(p, A3DPDFInitializePDFLibAndResourceDirectory, w[0].c_str());
  } else if (command == "new" && line == command) {
    PROBE(p, A3DPDFDocumentCreateEmpty, &p.document);
  } else if (command == "info" && words_of(line, 1, &w, &rest)) {
    std::vector<std::string> fields = split(line.substr(5), '|');
    if (fields.size() != 4) return false;
    A3DPDFDocumentInformationData info;
    a3d_clear(info);
    const auto text = [&](int i) { return fields[i].empty() ? nullptr : fields[i].c_str(); };
    info.title = text(0);
    info.author = text(1);
    info.subject = text(2);
    info.creator = text(3);
    PROBE(p, A3DPDFDocumentSetInformation, p.document, &info);
  } else if (command == "page" && words_of(line, 2, &w, &rest) && rest.empty() && int_of(w[0], -1000, 1000, &n[0]) &&
             int_of(w[1], -1000, 1000, &n[1])) {
    A3DPDFPageData data;
    a3d_clear(data);
    data.page_size = static_cast<A3DInt32>(n[0]);
    data.page_orientation = static_cast<A3DInt32>(n[1]);
    A3DPDFPage* made = nullptr;
    if (PROBE(p, A3DPDFDocumentAppendNewPage, p.document, &data, &made) == 0) p.page = made;
  } else if (command == "append" && words_of(line, 2, &w, &rest) && rest.empty() &&
             int_of(w[1], -1000000, 1000000, &n[0])) {
    A3DPDFPage* made = nullptr;
    if (PROBE(p, A3DPDFDocumentAppendPageFromPDFFileEx, p.document, w[0].c_str(), static_cast<A3DInt32>(n[0]),
                     &made) == 0)
      p.page = made;
  } else if (command == "text" && words_of(line, 4, &w, &rest) && int_of(w[0], -1000, 1000, &n[0]) &&
             int_of(w[2], -100000, 100000, &n[1]) && int_of(w[3], -100000, 100000, &n[2])) {
    A3DPDFTextData data;
    a3d_clear(data);
    data.text = rest.c_str();
    data.font = static_cast<A3DInt32>(n[0]);
    if (!real_of(w[1], &data.font_size)) return false;
    A3DPDFText* text = nullptr;
    if (PROBE(p, A3DPDFTextCreate, p.document, &data, &text) == 0)
      PROBE(p, A3DPDFPageInsertText, p.page, text, static_cast<A3DInt32>(n[1]), static_cast<A3DInt32>(n[2]));
  } else if (command == "image" && words_of(line, 6, &w, &rest) && rest.empty() && int_of(w[1], -1000, 1000, &n[0]) &&
             int_of(w[2], -100000, 100000, &n[1]) && int_of(w[3], -100000, 100000, &n[2])) {
    A3DPDFImageData data;
    a3d_clear(data);
    data.file_name = w[0].c_str();
    data.format = static_cast<A3DInt32>(n[0]);
    long long width = 0, height = 0;
    if (!int_of(w[4], -100000, 100000, &width) || !int_of(w[5], -100000, 100000, &height)) return false;
    data.width = static_cast<A3DInt32>(width);
    data.height = static_cast<A3DInt32>(height);
    A3DPDFImage* image = nullptr;
    if (PROBE(p, A3DPDFImageCreate, p.document, &data, &image) == 0)
      PROBE(p, A3DPDFPageInsertImage, p.page, image, static_cast<A3DInt32>(n[1]), static_cast<A3DInt32>(n[2]));
  } else if (command == "js" && words_of(line, 2, &w, &rest) && rest.empty()) {
    std::ifstream in(w[1], std::ios::binary);
    if (!in) return false;
    std::ostringstream script;
    script << in.rdbuf();
    PROBE(p, A3DPDFDocumentAddJavascriptFromString, p.document, w[0].c_str(), script.str().c_str());
  } else if (command == "attach" && words_of(line, 1, &w, &rest)) {
    PROBE(p, A3DPDFDocumentAddFileAttachment, p.document, w[0].c_str(), rest.c_str());
  } else if (command == "password" && (words_of(line, 2, &w, &rest) || words_of(line, 1, &w, &rest)) &&
             rest.empty()) {
    const std::string user = password_of(w[0]);
    const std::string owner = w.size() > 1 ? password_of(w[1]) : std::string();
    PROBE(p, A3DPDFDocumentSetPassword, p.document, user.c_str(), owner.c_str());
  } else if (command == "permissions" && words_of(line, 1, &w, &rest) && rest.empty() &&
             int_of(w[0], 0, 0xffffffffLL, &n[0])) {
    PROBE(p, A3DPDFDocumentSetDocumentPermissions, p.document, static_cast<A3DUns32>(n[0]));
  } else if (command == "fault" && words_of(line, 3, &w, &rest) && rest.empty() && int_of(w[1], 0, 1000000, &n[0]) &&
             int_of(w[2], -100000000, 100000000, &n[1])) {
    PROBE(p, a3d_layer_fault, w[0].c_str(), static_cast<A3DInt32>(n[0]), static_cast<A3DStatus>(n[1]));
  } else if (command == "save" && words_of(line, 1, &w, &rest) && rest.empty()) {
    PROBE(p, A3DPDFDocumentSave, p.document, w[0].c_str());
  } else if (command == "close" && line == command) {
    PROBE(p, A3DPDFDocumentClose, p.document);
    PROBE(p, A3DPDFTerminatePDFLib);
    PROBE(p, A3DDllTerminate);
    p.document = nullptr;
    p.page = nullptr;
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: a3d_probe [SCRIPT]\n");
    return 2;
  }
  const char* folder = std::getenv("VX_3DPDF_LIB");
  if (!folder) {
    std::fprintf(stderr, "a3d_probe: VX_3DPDF_LIB is not set\n");
    return 1;
  }
  A3d_library library;
  std::string error;
  if (!a3d_load_library(folder, &library, &error)) {
    std::fprintf(stderr, "a3d_probe: %s\n", error.c_str());
    return 1;
  }
  std::ifstream file;
  if (argc == 2) {
    file.open(argv[1]);
    if (!file) {
      std::fprintf(stderr, "a3d_probe: cannot read the script %s\n", argv[1]);
      a3d_unload_library(&library);
      return 2;
    }
  }
  std::istream& script = argc == 2 ? static_cast<std::istream&>(file) : std::cin;
  Probe probe;
  probe.e = library.entries;
  std::string line;
  int number = 0;
  int status = 0;
  while (std::getline(script, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!run(probe, line)) {
      std::fprintf(stderr, "a3d_probe: line %d is no command or has wrong arguments: %s\n", number, line.c_str());
      status = 2;
      break;
    }
  }
  std::fflush(stdout);
  a3d_unload_library(&library);
  return status;
}
