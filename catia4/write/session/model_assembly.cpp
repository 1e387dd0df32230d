#include "catia4/write/session/model_assembly.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "catia4/write/records/start_model.h"
#include "catia4/write/records/writer_state.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr const char* kDefaultExportHeader = "/opt/vantrel/data/catia/export_header";

bool export_requested() {
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  return w.file_type == 4 || !w.export_header.empty();
}

void say(const char* text) {
  log_screen(own_text, text);
  log_warning(own_text, text);
}

void export_refused(const char* reason_format, const char* path) {
  say("Warning: Unable to create export file because\n");
  log_screen(reason_format, path);
  log_warning(reason_format, path);
  say("         Created model file instead\n\n");
}

// The header file copied in front of the model: false when it cannot be
// (the reason is reported and the model is written plain).
bool copy_export_header_file(std::FILE* model) {
  const char* path = export_header_path();
  struct stat st {};
  if (::stat(path, &st) != 0) {
    export_refused("         CATIA export header %s doesn't exist\n\n", path);
    return false;
  }
  if (::access(path, R_OK) != 0) {
    export_refused("         User cannot read CATIA export header %s\n\n", path);
    return false;
  }
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) {
    export_refused("         Unable to open export file header %s\n\n", path);
    return false;
  }
  std::vector<unsigned char> bytes;
  unsigned char buffer[8192];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  const bool read = std::ferror(in) == 0;
  std::fclose(in);
  if (!read) {
    export_refused("         Unable to open export file header %s\n\n", path);
    return false;
  }
  // A header that is not made of whole cards would shift every card of the
  // model off the card grid its reader counts in.
  if (bytes.size() % 80 != 0) {
    export_refused("         CATIA export header %s is not made of whole 80-byte cards\n\n", path);
    return false;
  }
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), model) == bytes.size();
}

void export_header(std::FILE* model) {
  if (!catia_model_is_open()) {
    copy_export_header_file(model);
    return;
  }
  switch (copy_start_part_header(model)) {
    case 0: return;
    case 1:
      log_screen(own_text, "Error: Unable to create export file\n");
      log_error(own_text, "Error: Unable to create export file\n");
      return;
    case 2:
      say("Warning: Unable to create export file because\n");
      say("         start part isn't an export file\n\n");
      say("         Created model file instead\n\n");
      return;
    default:
      say("Warning: Unable to create export file\n");
      say("         Created model file instead\n\n");
      return;
  }
}

// Copies a whole stream in one write (its cards as they stand).
int copy_stream(std::FILE* model, int stream) {
  rewind_stream(stream);
  const std::vector<unsigned char>& bytes = writer_state().streams[stream];
  if (bytes.empty()) return 0;
  return std::fwrite(bytes.data(), 1, bytes.size(), model) == bytes.size() ? 0 : 801;
}

// The cards of the entry stream gathered per write.
constexpr int kCardsPerWrite = 512;

}  // namespace

const char* export_header_path() {
  static std::string path;
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  if (!w.export_header.empty()) return w.export_header.c_str();
  if (const char* v = os_getenv("VX_CATIA_EXPORT_HEADER")) return v;
  if (const char* v = os_getenv("VX_CATIA_EXPORT_HDR")) return v;
  if (const char* v = os_getenv("VX_INST")) {
    path = v;
    path += "/data/catia/export_header";
    return path.c_str();
  }
  return kDefaultExportHeader;
}

int write_model_file(std::FILE* model) {
  if (model == nullptr) return 801;
  if (export_requested()) export_header(model);
  int rc = copy_stream(model, STREAM_HEADER);
  if (rc == 0) rc = copy_stream(model, STREAM_DATA_LENGTH);
  if (rc == 0) rc = copy_stream(model, STREAM_DATA);
  if (rc == 0) rc = copy_stream(model, STREAM_ENTRY_LENGTH);
  if (rc != 0) return rc;
  Catia4_writer_state& s = writer_state();
  for (Chain_list& l : s.lists) l.cursor = 0;
  rewind_stream(STREAM_ENTRY);
  static constexpr int kOrder[8] = {1, 0, 2, 3, 4, 5, 6, 7};
  // Each card is linked in a copy (the stream keeps its entries as
  // written); the linked cards go out in runs.
  std::vector<unsigned char> cards(80 * static_cast<std::size_t>(kCardsPerWrite));
  std::size_t held = 0;
  for (int number = 1;; ++number) {
    int length = 80;
    unsigned char* card = cards.data() + held;
    const int read = read_stream_card(card, length, STREAM_ENTRY);
    if (read == -1) break;
    if (read != 0) return 806;
    if (length == 80)
      for (int list : kOrder)
        if (link_chains_in_card(card, number, list) != 0) return 806;
    held += static_cast<std::size_t>(length);
    if (held + 80 > cards.size()) {
      if (std::fwrite(cards.data(), 1, held, model) != held) return 801;
      held = 0;
    }
  }
  if (held > 0 && std::fwrite(cards.data(), 1, held, model) != held) return 801;
  return 0;
}
