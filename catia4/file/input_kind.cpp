#include "catia4/file/input_kind.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "catia4/file/colour_modes.h"
#include "catia4/file/block_store.h"
#include "catia4/file/ebcdic.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/model_section.h"
#include "catia4/file/numbers.h"
#include "catia4/file/planes_views.h"
#include "catia4/file/reader_state.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

int catia_read_warning_flag = 0;

namespace {

void report_short_file() {
  log_screen("  not a CATIA V4 model: shorter than its header\n");
  log_error("Error: not a CATIA V4 model: shorter than its header\n");
}

double g_units = 1.0;
// The units value of a model refused by its open.
double g_refused_units = 0.0;

// The code of an open refused for its units value: not a positive finite
// number of millimetres.
constexpr int kBadUnits = 81994;

std::string g_path;

bool read_at(std::FILE* f, long offset, void* buffer, size_t n) {
  if (offset < 0 || std::fseek(f, offset, SEEK_SET) != 0) return false;
  return std::fread(buffer, 1, n, f) == n;
}

// The steps behind open_catia_model: the model selected by the "model"
// option, with its title and units.
int open_with_title(char* title, const char* path) {
  catia_read_warning_flag = 0;
  char wanted[81];
  std::memset(wanted, ' ', 80);
  wanted[80] = '\0';
  const size_t given = title != nullptr ? std::min<size_t>(std::strlen(title), 80) : 0;
  if (given > 0) std::memcpy(wanted, title, given);
  if (run_settings.debug_level == 9) {
    log_screen("title  : \"%s\"\n", title != nullptr ? title : "");
    log_screen("titl   : \"%s\"\n", wanted);
  }
  set_model_form_mvs(run_settings.catia4_reader.mvs);
  int model = run_settings.catia4_reader.model;
  if (model == 0) model = 1;
  int error = 0;
  open_catia_file(path, error);
  if (error == 0) {
    // One read of the whole model: its blocks are loaded once and kept.
    select_catia_model(model, path, nullptr, error);
    if (error == 205) {
      log_warning("Warning: There is a conflict with the project file\n");
      catia_read_warning_flag = 1;
      error = 0;
    } else if (error != 0 && error != 217 && !(error >= 4001 && error <= 4004) && error != 203 && error != 204) {
      log_error("ERROR: Reading the model file\n");
      run_read_error_flag = 1;
    }
  } else {
    log_screen("  Cannot open specified model - check title\n");
    log_screen("  %s\n", wanted);
  }
  if (error == 0) {
    unsigned char unit[8];
    int err = 0;
    get_model_unit(model, unit, err);
    if (err == 0) {
      // Every length of the model is scaled by its units: a value that is
      // not a positive finite number (a damaged header) is refused.
      const double units = file_real_to_native(unit);
      if (std::isfinite(units) && units > 0) {
        g_units = units;
      } else {
        g_refused_units = units;
        error = kBadUnits;
      }
    }
  }
  if (title != nullptr) {
    std::memcpy(title, catia4_reader_state().title, 80);
    title[80] = '\0';
  }
  return error;
}

// The file ended before the model the "model" option asks for: how many
// models the search passed, the starts it found from model 1 on.
void report_missing_model() {
  const Catia4_reader_state& st = catia4_reader_state();
  int found = 0;
  while (found < MAX_CATIA_MODELS && st.start_known[found]) ++found;
  const int wanted = run_settings.catia4_reader.model > 0 ? run_settings.catia4_reader.model : 1;
  if (found == 1) {
    log_screen("  The file holds one model: there is no model %d\n", wanted);
    log_error("Error: the file holds one model: there is no model %d\n", wanted);
  } else {
    log_screen("  The file holds %d models: there is no model %d\n", found, wanted);
    log_error("Error: the file holds %d models: there is no model %d\n", found, wanted);
  }
}

// A file too short for what its header needs, when the open found one:
// one line on the screen and the error channel.
void report_shortfall() {
  const Model_file_shortfall& s = model_file_shortfall();
  if (s.needed <= 0) return;
  if (s.shorter_than_header) {
    report_short_file();
    return;
  }
  log_screen("  model truncated at byte %ld of %ld\n", s.file_size, s.needed);
  log_error("Error: model truncated at byte %ld of %ld\n", s.file_size, s.needed);
}

}  // namespace

int detect_catia_file_type(const char* path, int report) {
  if (path == nullptr) {
    log_error("Error NULL file name passed\n");
    return CATIA_INPUT_UNREADABLE;
  }
  // Only a regular file is read: a directory, a device or a FIFO (tested
  // without opening it, which could block) is no file to translate.
  if (access(path, F_OK) != 0 || !os_file_is_regular(path)) {
    if (report) {
      log_screen("  Error in accessing file - check file name %s\n", path);
      log_error("  Error in accessing file - check file name %s\n", path);
    }
    return CATIA_INPUT_UNREADABLE;
  }
  if (access(path, R_OK) != 0) {
    if (report) {
      log_screen("  Error in reading file - check permissions on file  %s\n", path);
      log_error("  Error in reading file - check permissions %s\n", path);
    }
    return CATIA_INPUT_UNREADABLE;
  }
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) {
    if (report) {
      log_screen("  Error in opening file - check file name %s\n", path);
      log_error("  Error in opening file - check file name %s\n", path);
    }
    return CATIA_INPUT_UNREADABLE;
  }
  unsigned char w[4];
  if (!read_at(f, 32, w, 4)) {
    log_screen("  Error failed to read\n");
    log_error("  Error failed to read\n");
    std::fclose(f);
    return CATIA_INPUT_UNREADABLE;
  }
  const auto v = static_cast<int32_t>((uint32_t{w[0]} << 24) | (uint32_t{w[1]} << 16) | (uint32_t{w[2]} << 8) | w[3]);
  // A negative word is not an assembly code (a model's title has EBCDIC
  // letters there): the assembly test is left out.  A code above 100 is
  // tested at 156 and at its own place.
  if (v >= 0) {
    char code[9];
    bool any_read = false;
    const long capped = 56L + (v > 100 ? 100 : v);
    if (read_at(f, capped, code, 9)) {
      any_read = true;
      if (std::memcmp(code, "CATMPMAss", 9) == 0) {
        std::fclose(f);
        return CATIA_INPUT_ASSEMBLY;
      }
    }
    if (v > 100 && read_at(f, 56L + v, code, 9)) {
      any_read = true;
      if (std::memcmp(code, "CATMPMAss", 9) == 0) {
        std::fclose(f);
        return CATIA_INPUT_ASSEMBLY;
      }
    }
    if (!any_read) {
      std::fclose(f);
      if (report) report_short_file();
      return CATIA_INPUT_UNREADABLE;
    }
  }
  char spool[5];
  if (!read_at(f, 136, spool, 5)) {
    std::fclose(f);
    return CATIA_INPUT_MODEL;
  }
  if (std::memcmp(spool, "SPOOL", 5) == 0) {
    std::fclose(f);
    return CATIA_INPUT_SESSION;
  }
  char modses[8];
  const bool got = read_at(f, 320, modses, 8);
  std::fclose(f);
  if (got && std::memcmp(modses, "MODSES  ", 8) == 0) return CATIA_INPUT_SESSION;
  return CATIA_INPUT_MODEL;
}

namespace {
unsigned g_openings = 0;
}  // namespace

unsigned catia_model_opening() { return g_openings; }

int open_catia_model(char* title, const char* path, const char*, int report) {
  ++g_openings;
  // The colour mode and its caches belong to the model read last.
  free_colour_cache();
  free_plane_views();
  if (path == nullptr || access(path, F_OK) != 0 || !os_file_is_regular(path)) {
    if (report) {
      log_screen("  Error in accessing file - check file name\n");
      log_error("Error: in accessing file - check file name\n%s\n", path != nullptr ? path : "");
    }
    return -1;
  }
  if (access(path, R_OK) != 0) {
    if (report) {
      log_screen("  Error in reading file - check permissions\n");
      log_error("Error: in reading file - check permissions\n%s\n", path);
    }
    return -1;
  }
  char area[81];
  std::memset(area, 0, sizeof area);
  if (title != nullptr) std::strncpy(area, title, 80);
  // The filter walk's steps count per model: a file opened anew, even as
  // model 1 again, starts them from 0.
  reset_layer_filter_steps();
  const int code = open_with_title(area, path);
  if (title != nullptr) std::memcpy(title, area, 81);
  if (code == 0) {
    g_path = path;
    return 0;
  }
  if (report) {
    log_screen("  Error opening the required CATIA model file\n   %s\n", path);
    log_error("Error: opening the required CATIA model file\n    %s\n", path);
    if (code >= 4001 && code <= 4004) {
      static const char* kScreen[4] = {"  Internal pointer not positive\n", "  Internal pointer not divisible by 4\n",
                                       "  Invalid character in pointer record\n", "  Unexpected end of file found\n"};
      static const char* kError[4] = {"Error: Internal pointer not positive\n",
                                      "Error: Internal pointer not divisible by 4\n",
                                      "Error: Invalid character in pointer record\n",
                                      "Error: Unexpected end of file found\n"};
      log_screen("  The binary file is not a valid CATIA file\n");
      log_screen(own_text, kScreen[code - 4001]);
      log_error(own_text, kError[code - 4001]);
      log_error("\n\nNote : This can be caused by ascii FTP to a PC\n");
    } else if (code == 203) {
      log_screen("  Model data too big\n");
      log_error("Error: Model data too big\n");
    } else if (code == 204) {
      log_screen("  Model index too big\n");
      log_error("Error: Model index too big\n");
    } else if (code == kBadUnits) {
      log_screen("  Model units %g are not a positive finite number\n", g_refused_units);
      log_error("Error: model units %g are not a positive finite number\n", g_refused_units);
    } else {
      char shown[81];
      std::memcpy(shown, area, 81);
      print_catia_title(shown);
      if (std::strlen(shown) >= 2) {
        log_screen("%s\n  Error code %d\n", shown, code);
        log_error("%s\nError: code %d\n", shown, code);
      } else {
        log_screen("  Error code %d\n", code);
        log_error("Error: code %d\n", code);
      }
      if (code == 217) report_missing_model();
    }
    report_shortfall();
  }
  return -1;
}

void print_catia_title(char* title) {
  if (title == nullptr) return;
  auto* t = reinterpret_cast<unsigned char*>(title);
  int n = 0;
  for (int i = 0; i < 80 && t[i] != '\0'; ++i) n = i + 1;
  while (n > 0 && (t[n - 1] == 32 || t[n - 1] == 64)) --n;
  t[n] = '\0';
  // An EBCDIC title has bytes above 0x7F (its letters and digits); an ASCII
  // title is printed as it stands.
  bool ebcdic = false;
  for (int i = 0; i < n; ++i)
    if (t[i] >= 0x80) ebcdic = true;
  if (ebcdic) {
    ebcdic_ascii_convert(t, n, EBCDIC_TO_ASCII);
    while (n > 0 && t[n - 1] == ' ') --n;
    t[n] = '\0';
  }
  if (n == 0) return;
  if (n <= 56) {
    log_screen("    CATIA title   : %s\n", title);
    log_info("    CATIA title   : %s\n", title);
  } else {
    log_screen("    CATIA title   : \n    %s\n", title);
    log_info("    CATIA title   : \n    %s\n", title);
  }
  log_info(" \n");
  log_screen(" \n");
}

void finish_model_read(const char*) {
  int code = 0;
  close_catia_reader(code);
  reset_catia4_reader_state();
  free_colour_cache();
  free_plane_views();
}

double catia_model_units() { return g_units; }
const char* catia_model_path() { return g_path.c_str(); }
