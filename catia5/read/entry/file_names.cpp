#include "catia5/read/entry/file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"
#include "runtime/core/search_paths.h"

namespace {

char separator() { return CATGetOperatingSystem() == 1 ? '\\' : '/'; }

std::string working_directory() {
  char buffer[2057];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool is_directory(const std::string& path) {
  Os_file_info info{};
  return os_file_info(path.c_str(), &info) == 0 && info.is_directory;
}

bool readable(const char* path) { return access(path, R_OK) == 0; }

char* duplicate(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

struct Pieces {
  std::string directory, base, extension;
  bool has_directory = false, has_extension = false;
};

Pieces split(const std::string& path) {
  std::string copy = path;
  char *directory = nullptr, *base = nullptr, *extension = nullptr;
  Pieces p;
  if (split_file_path(copy.data(), &directory, &base, &extension) != 0) return p;
  if (directory) p.directory = directory, p.has_directory = true;
  if (base) p.base = base;
  if (extension) p.extension = extension, p.has_extension = true;
  return p;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

char replacement_character() {
  const char* value = std::getenv("VX_CATIA5_REPCHAR");
  return value && *value ? *value : '_';
}

// The first argument after `keyword` (one of two) from the third argument
// on; null without one.
const char* argument_after(int argc, char** argv, const char* keyword, const char* other = nullptr) {
  for (int i = 2; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], keyword) == 0 || (other && std::strcmp(argv[i], other) == 0)) return argv[i + 1];
  return nullptr;
}

// A path made absolute by changing into it; as it is when that fails.
std::string absolute_directory(const std::string& directory) {
  const std::string here = working_directory();
  if (chdir(directory.c_str()) != 0) return directory;
  const std::string there = working_directory();
  if (!here.empty() && chdir(here.c_str()) != 0) return there;
  return there.empty() ? directory : there;
}

std::string replace_high_characters(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) > 127) c = '_';
  return text;
}

}  // namespace

std::string catia5_clean_name(const std::string& name, int letter_case) {
  static const char kept[] = " !#$%+,-.:=@^_~&'();`{}";
  const char replacement = replacement_character();
  const char* extra = std::getenv("VX_CATIA5_OUTCHARS");
  std::string out;
  for (const char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    // VX_CATIA5_OUTCHARS, when set, is the kept set in place of the default.
    const char* set = extra ? extra : kept;
    const bool keep = (u < 128 && std::isalnum(u)) || c == replacement || std::strchr(set, c);
    out.push_back(keep && c != '\0' ? c : replacement);
  }
  if (letter_case == 1) return upper(out);
  if (letter_case == 2) return lower(out);
  return out;
}

int VXC_get_CATIA5_file_names(std::FILE*, int input_index, int argc, char** argv, const char* extension,
                              const char* output_kind, int max_length, int letter_case, char** output,
                              int* is_product, catia5_read_args& args) {
  if (output) *output = nullptr;
  const std::string kind = output_kind ? output_kind : "";
  if (input_index >= argc || std::strcmp(argv[input_index], "-help") == 0) {
    std::printf("\n\nUsage:\n\n%s CATIA5_CATPart_or_CATProduct [output %s] [options]\n\n", argv[0], kind.c_str());
    return 0;
  }
  const char* input = argv[input_index];
  if (!os_file_exists(input) || !readable(input)) {
    std::printf("Error: Input File %s doesn't exists or isn't readable\n", input);
    return 0;
  }
  const char sep = separator();
  const std::string cwd = working_directory();
  const Pieces in = split(input);
  if (in.has_directory) args.set_read_arg(130, in.directory.c_str());
  if (!in.has_extension) {
    std::printf("Error: Input File must have an extension\n");
    return 0;
  }
  if (is_product) *is_product = lower(in.extension) == "catproduct" ? 1 : 0;

  std::string name;
  bool generate = false;
  std::string output_directory;
  bool into_directory = false;
  if (argc == 2 && kind == "IDEAS part") {
    name = in.base;
  } else if (argc > 2 && kind == "IDEAS part") {
    const char* named = argument_after(argc, argv, "partname");
    if (named) name = named;
    else generate = true;
  } else if (argc > 2 && (kind == "JT file" || kind == "IPARTA file" || kind == "SURFDB file")) {
    const char* named = argument_after(argc, argv, "-o", "-output_file");
    if (named) name = named;
    else generate = true;
  } else if (argc > 2) {
    const std::string given = argv[2];
    if (given == input) {
      std::printf("Error: Catia5 part and %s have identical names\n       %s\n       %s\n", kind.c_str(), argv[1],
                  argv[2]);
      return 0;
    }
    if (is_directory(given)) {
      generate = true;
      into_directory = true;
      output_directory = given;
    } else if (kind == "3D Pdf part" && given.find(sep) == std::string::npos) {
      name = cwd + sep + given;
    } else {
      name = given;
    }
    if (!generate && kind == "Unigraphics part") {
      const Pieces out = split(name);
      std::string base = catia5_clean_name(out.base, letter_case);
      if (!base.empty() && base.back() == ' ') base.back() = replacement_character();
      name = (out.has_directory ? out.directory + sep : std::string()) + base +
             (out.has_extension ? "." + out.extension : std::string());
    }
  } else {
    generate = true;
  }
  if (generate) {
    std::string directory;
    if (into_directory) {
      directory = output_directory;
      if (directory.empty() || directory.back() != sep) directory.push_back(sep);
    } else if (in.has_directory) {
      directory = in.directory;
      if (kind != "JT file") directory.push_back(sep);
    }
    std::string base = catia5_clean_name(in.base, letter_case);
    if (max_length > 0 && static_cast<int>(base.size()) > max_length) base.resize(max_length);
    name = directory + base + (extension ? extension : "");
  }
  if (output) *output = duplicate(name);
  return 1;
}

int create_directory_levels(const char* path) {
  if (!path) return -1;
  const std::string text = path;
  int result = 0;
  for (std::size_t i = 3; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '/' && text[i] != '\\') continue;
    const std::string level = text.substr(0, i);
    if (level.empty() || is_directory(level)) continue;
    result = mkdir(level.c_str(), 0777) == 0 ? 0 : -1;
  }
  return result;
}

int VXC_get_CATIA5_part_name(catia5_write_args& args, const char* input, const char* output_argument, int product,
                             char** strip, char** output) {
  int result = 0;
  const std::string in = input ? input : "";
  if (!os_file_exists(in.c_str())) {
    log_screen("\nError: Input file doesn't exist %s\n\n", in.c_str());
    result = 1;
  } else if (!readable(in.c_str())) {
    log_screen("\nError: Input file cant read %s\n\n", in.c_str());
    result = 2;
  }
  const char sep = separator();
  const char* type_text = args.get_write_arg_char(31);
  std::string output_type = type_text ? type_text : "";
  const char* product_type = args.get_write_arg_char(32);
  const int auto_cache = args.get_write_arg(96);
  std::string argument = output_argument ? output_argument : "";
  if (argument.size() > 1 && (argument.back() == '/' || argument.back() == '\\')) argument.pop_back();
  const std::size_t last = in.find_last_of("/\\");
  const std::string file_name = last == std::string::npos ? in : in.substr(last + 1);
  const std::string input_directory = last == std::string::npos ? std::string() : in.substr(0, last);

  auto time_stamped = [&]() {
    std::string name;
    // The character '±' in Latin-1 and as UTF-8's second byte.
    for (const char c : file_name) name.push_back(static_cast<unsigned char>(c) == 0xB1 ? '_' : c);
    Os_file_info info{};
    if (os_file_info(in.c_str(), &info) == 0) {
      std::tm stamp{};
      localtime_r(&info.mtime, &stamp);
      if (std::getenv("VX_MURN_TIME_STAMP")) {
        const std::time_t now = std::time(nullptr);
        std::tm present{};
        localtime_r(&now, &present);
        stamp.tm_hour += (stamp.tm_isdst > 0 ? 1 : 0) - (present.tm_isdst > 0 ? 1 : 0);
      }
      char text[64];
      std::snprintf(text, sizeof text, ".%4d-%02d-%02d-%02d.%02d.%02d", stamp.tm_year + 1900, stamp.tm_mon + 1,
                    stamp.tm_mday, stamp.tm_hour, stamp.tm_min, stamp.tm_sec);
      name += text;
    }
    return name + "." + output_type;
  };
  auto document_extension = [&](bool explicit_file) {
    std::string extension = ".";
    if (product)
      extension += "CATProduct";
    else if (explicit_file && product_type && *product_type)
      extension += product_type;
    else if (!output_type.empty())
      extension += output_type;
    else
      extension += "CATPart";
    return extension;
  };
  auto finish = [&](const std::string& name) {
    if (output) {
      std::free(*output);
      *output = duplicate(name);
    }
    return result;
  };

  std::string name;
  bool use_argument = output_argument != nullptr && !argument.empty();
  if (use_argument && argument == "auto_cache_name") {
    use_argument = false;
    std::string cache;
    CATISysCacheSettingAtt* settings = nullptr;
    if (SUCCEEDED(CATInstantiateComponent("CATSysCacheSettingCtrl", IID_CATISysCacheSettingAtt,
                                          reinterpret_cast<void**>(&settings))) &&
        settings) {
      CATListValCATUnicodeString directories;
      if (SUCCEEDED(settings->GetPathList(directories)) && directories.Size() > 0)
        cache = directories[1].ConvertToChar();
      settings->Release();
    }
    if (cache.empty()) {
      log_screen("  Warning: No cache directory returned\n");
    } else if (!os_file_exists(cache.c_str())) {
      log_screen("  Warning: Cache directory %s doesn't exist", cache.c_str());
    } else if (!is_directory(cache)) {
      log_screen("  Warning: Unable to use cache directory %s not a directory\n", cache.c_str());
    } else {
      if (cache.size() > 1 && (cache.back() == '/' || cache.back() == '\\')) cache.pop_back();
      if (!output_type.empty()) cache += sep + output_type;
      std::string directory = input_directory;
      if (directory.size() >= 2 && directory[1] == ':' && std::isalpha(static_cast<unsigned char>(directory[0]))) {
        char drive[8];
        std::snprintf(drive, sizeof drive, "#%x", std::tolower(static_cast<unsigned char>(directory[0])) - 'a');
        directory = drive + directory.substr(2);
      }
      if (!directory.empty() && directory[0] != '/' && directory[0] != '\\') cache.push_back(sep);
      cache += directory;
      if (cache.back() != sep) cache.push_back(sep);
      create_directory_levels(cache.c_str());
      return finish(cache + time_stamped());
    }
  }
  if (use_argument && is_directory(argument)) {
    const std::string directory = absolute_directory(argument);
    name = directory + sep +
           (auto_cache && !output_type.empty() ? time_stamped() : replace_high_characters(file_name));
  } else if (use_argument) {
    Pieces out = split(argument);
    std::string directory = out.directory;
    if (out.has_directory) {
      if (directory.size() == 2 && directory[1] == ':') directory.push_back(sep);
      else directory = absolute_directory(directory);
    }
    std::string kept_extension;
    if (out.has_extension) {
      static const char* const known[] = {"CATPART", "CATPRODUCT", "CGR", "CATSHAPE", "MODEL", "IGS", "3DXML"};
      const std::string up = upper(out.extension);
      bool is_known = false;
      for (const char* k : known) is_known = is_known || up == k;
      if (is_known) {
        if (output_type.empty() && up != "CATPART" && up != "CATPRODUCT") {
          output_type = out.extension;
          args.set_write_arg(31, out.extension.c_str());
        }
        if (up == "CATPRODUCT") product = 1;
      } else {
        kept_extension = "." + out.extension;
      }
    }
    std::string joined = directory;
    if (!joined.empty() && joined.back() != sep && joined.back() != '/') joined.push_back(sep);
    return finish(joined + out.base + kept_extension + document_extension(true));
  }
  if (name.empty()) {
    name = input_directory.empty() ? replace_high_characters(file_name)
                                   : input_directory + in[last] + replace_high_characters(file_name);
  }
  if (auto_cache) return finish(name);
  bool replaced = false;
  for (int i = 0; strip && strip[i] && strip[i][0]; ++i) {
    const std::string ending = strip[i];
    if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
      name = name.substr(0, name.size() - ending.size()) + document_extension(false);
      replaced = true;
      break;
    }
  }
  if (!replaced) name += document_extension(false);
  return finish(name);
}
