/*
 * Runs the model inspector: inspector_main resets the shared state, opens the first model of the
 * named file and runs the remaining arguments as command lines. A line passes through
 * run_command_line and dispatch_command to its handler in kCommands. The handlers share the
 * inspector state, the open model and the listing file, so the model is opened before they run.
 * "ofile" redirects st.out to a file, while st.std_out stays the caller's stream. The result of
 * the first open becomes the exit code.
 */
#include "catia4/inspect/commands.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catia4/file/block_store.h"
#include "catia4/file/ebcdic.h"
#include "catia4/file/model_layout.h"
#include "catia4/file/numbers.h"
#include "catia4/inspect/csg_report.h"
#include "catia4/inspect/inspect_state.h"
#include "catia4/inspect/listings.h"
#include "catia4/inspect/model_access.h"
#include "catia4/inspect/output_file.h"
#include "catia4/inspect/record_dump.h"
#include "runtime/core/utilities.h"

namespace {

// The file of "ofile" while it is being written.
Output_file g_listing_file;

const char* file_kind_name(int kind) {
  // Indexed by file kind, so the order is fixed; kind 0 and numbers outside the table give an
  // empty name.
  static const char* const names[] = {"",           "MODEL AIX",   "EXPORT AIX",  "MODEL MVS",
                                      "EXPORT MVS", "SESSION AIX", "SESSION MVS", "SESSION V5"};
  return kind >= 0 && kind <= 7 ? names[kind] : "";
}

// Ends the listing file of "ofile": listings go to standard output again.
void end_listing_file() {
  Inspector_state& st = inspector_state();
  // With no listing file open only st.out is reset, so this can run before each "ofile" and again
  // at exit.
  if (g_listing_file.file != nullptr) commit_output_file(g_listing_file);
  st.out = st.std_out;
}

struct Header_values {
  double units = 0;
  std::string title, user, date, version, release;
};

// The text of the user-release element's first sub-record 117, converted
// when the file's texts are EBCDIC; false when there is none.
bool user_release_text(Inspect_record& text) {
  if (!find_sub_record(slot_data_record(SLOT_USER_RELEASE), 117, text)) return false;
  if (model_form_is_mvs()) ebcdic_ascii_convert(text.data(), static_cast<int>(text.size()), EBCDIC_TO_ASCII);
  return true;
}

Header_values read_model_header_values() {
  Header_values v;
  const bool session = is_session_kind(get_model_block_layout().file_kind);
  if (const unsigned char* units = model_record(session ? 22 : 20)) v.units = file_real_to_native(units + 8);
  if (const unsigned char* title = model_record(1)) {
    // The conversion works in place, so it is done on a copy and the model's own bytes stay
    // unchanged. The title is converted whatever the model's form, unlike the user-release text.
    unsigned char t[80];
    std::memcpy(t, title, 80);
    ebcdic_ascii_convert(t, 80, EBCDIC_TO_ASCII);
    v.title = shown_text(t, 80);
  }
  Inspect_record text;
  if (user_release_text(text)) {
    // The range is cut to the text that is there: with 30 bytes, 24 to 48 gives the last six and
    // 48 to 68 gives an empty string.
    auto part = [&](size_t from, size_t to) {
      if (from >= text.size()) return std::string();
      return shown_text(text.data() + from, std::min(to, text.size()) - from);
    };
    v.user = part(0, 8);
    v.date = part(10, 24);
    v.version = part(24, 48);
    v.release = part(48, 68);
  }
  return v;
}

// The note on a model that the suite's own writer made: one model of kind
// 1 or 3 whose user release, at element and data record address 1, is
// "catia   "; without a start part its record holds only the sub-records
// 46, 47, 108 and 117, four of them.
void detect_translator_made_model(std::FILE* s) {
  const int kind = get_model_block_layout().file_kind;
  if (remembered_model_count() != 1 || (kind != FILE_KIND_MODEL_AIX && kind != FILE_KIND_MODEL_MVS)) return;
  // The cheap address tests come before the texts are read; a model that fails one of these tests
  // gets no note at all.
  if (element_address_slot(SLOT_USER_RELEASE) != 1) return;
  const Inspect_record index = read_index_record(1);
  if (index.empty() || data_record_address(index) != 1) return;
  Inspect_record text;
  if (!user_release_text(text) || text.size() < 8 || std::memcmp(text.data(), "catia   ", 8) != 0) return;
  const Inspect_record data = read_data_record(1);
  bool reached = false;
  for (const Sub_record_span& sub : sub_records(data)) {
    if (sub.type == 117) {
      reached = true;
      break;
    }
    // Before 117 only types 46, 47 and 108 may stand. A type 50, for instance, ends the search
    // with reached still false, which selects the start-part note.
    if (sub.type < 46 || (sub.type >= 48 && sub.type != 108)) break;
  }
  int count = 0;
  record_u16(data, 10, count);
  if (count == 4 && reached) std::fputs("\n  Model appears to have been created by this suite's CATIA V4 writer\n", s);
  else std::fputs("\n  Model appears to have been created by this suite's CATIA V4 writer with start part\n", s);
}

void com_models(std::string_view, int&) {
  Inspector_state& st = inspector_state();
  std::vector<std::string> names;
  list_models(names);
  // The quiet form prints bare names to st.out, so "ofile" can catch them; the numbered list goes
  // to standard output even while a listing file is open.
  if (st.quiet) {
    for (const std::string& n : names) std::fprintf(st.out, "%s\n", n.c_str());
    return;
  }
  std::fprintf(st.std_out, "  No. Models : %d\n", static_cast<int>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) std::fprintf(st.std_out, "  %d: %s\n", static_cast<int>(i + 1), names[i].c_str());
  std::fputc('\n', st.std_out);
}

void com_change_model(std::string_view args, int&) {
  int n = 0;
  // A missing, unreadable or non-positive number is ignored without a message.
  if (!read_integer(next_word(args), n) || n < 1) return;
  open_inspected_model(n, nullptr, inspector_state().quiet);
}

void com_type(std::string_view, int&) {
  Inspector_state& st = inspector_state();
  const char* name = file_kind_name(get_model_block_layout().file_kind);
  if (st.quiet) std::fprintf(st.out, "%s\n", name);
  else std::fprintf(st.std_out, "  File type : %s\n", name);
}

// A file that a command would write onto the file being inspected: said
// on standard output, and nothing is written.
bool refused_onto_inspected(const std::string& name) {
  Inspector_state& st = inspector_state();
  // Both "save" and "ofile" ask this before they open their output, so the inspected file is
  // turned down before it could be overwritten.
  if (!is_inspected_file(name, st.file_name)) return false;
  std::fprintf(st.std_out, "ERROR: %s is the file being inspected: it is not written\n", name.c_str());
  return true;
}

void com_save(std::string_view args, int&) {
  Inspector_state& st = inspector_state();
  std::string name = next_word(args);
  // A first word "export" is not the file name but selects the part before the model: "save export
  // front.bin" writes front.bin, and "save export" alone lacks a name.
  const bool whole_front = name == "export";
  if (whole_front) name = next_word(args);
  if (name.empty()) {
    std::fputs("ERROR: Enter file name\n", st.std_out);
    return;
  }
  if (refused_onto_inspected(name)) return;
  const Model_block_layout l = get_model_block_layout();
  // A plain save starts at the model block; the export part ends where that block starts. With the
  // block at 4096, "save export x" copies bytes 0 to 4095.
  const long offset = whole_front ? 0 : l.model_block_address;
  const long length = whole_front ? l.model_block_address : l.data_block_length + l.index_block_length + 2080;
  // "export" copies what stands before the model: a model file has nothing
  // there, and an empty file would pass for a copy.
  if (whole_front && length <= 0) {
    std::fprintf(st.std_out, "ERROR: Nothing stands before the model in %s: no export part to save\n",
                 st.file_name.c_str());
    return;
  }
  std::vector<unsigned char> bytes;
  // The range is held to the file before anything is sized from it.
  const bool fits = offset >= 0 && length >= 0 && length <= model_file_size() - offset;
  if (fits) bytes.resize(static_cast<size_t>(length));
  if (!fits || read_model_file_bytes(offset, length, bytes.data()) != 0) {
    std::fprintf(st.std_out, "ERROR: Unable to read data file address %ld length %ld\n", offset, length);
    return;
  }
  Output_file out;
  // The output is opened only once the bytes are in memory, so a failed read creates no file.
  if (!open_output_file(name, st.file_name, out)) {
    std::fprintf(st.std_out, "ERROR: Unable to open new file %s\n", name.c_str());
    return;
  }
  if ((!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.file) != bytes.size())) {
    abandon_output_file(out);
    std::fprintf(st.std_out, "ERROR: Unable to writeing file %s\n", name.c_str());
    return;
  }
  if (!commit_output_file(out)) std::fprintf(st.std_out, "ERROR: Unable to writeing file %s\n", name.c_str());
}

void com_ofile(std::string_view args, int&) {
  Inspector_state& st = inspector_state();
  // The earlier listing is ended first, so a name that is refused or cannot be opened leaves
  // listings on standard output.
  end_listing_file();
  const std::string name(args);
  if (refused_onto_inspected(name)) return;
  if (open_output_file(name, st.file_name, g_listing_file)) st.out = g_listing_file.file;
}

void com_quiet(std::string_view, int&) { inspector_state().quiet = !inspector_state().quiet; }
void com_quit(std::string_view, int&) { inspector_state().stop = true; }
void com_drafts(std::string_view, int& repeat) { com_find_all("drafts", repeat); }
void com_filters(std::string_view, int& repeat) { com_find_all("filters", repeat); }
void com_solids(std::string_view, int& repeat) { com_find_all("solids", repeat); }
void com_volumes(std::string_view, int& repeat) { com_find_all("volumes", repeat); }
void com_title(std::string_view, int& repeat) { show_model_record("1", repeat); }

// The order decides abbreviations, because find_command takes the first entry that begins with the
// typed word: "s" runs "save", "se" runs "sets", and "qui" runs "quit" while "quie" runs "quiet".
// A new entry placed early can change what a short form does.
const Command_entry kCommands[] = {
    {"find", com_find},       {"layers", com_layers},   {"csg", com_csg},          {"mn", com_change_model},
    {"models", com_models},   {"save", com_save},       {"quit", com_quit},        {"drafts", com_drafts},
    {"filters", com_filters}, {"routed", com_routed},   {"sets", com_sets},        {"solids", com_solids},
    {"title", com_title},     {"type", com_type},       {"volumes", com_volumes},  {"quiet", com_quiet},
    {"ofile", com_ofile},
};

// A file that exists is read when it is a regular file that opens.
bool readable(const std::string& name) {
  std::error_code ec;
  // The type is tested first because on some platforms fopen also succeeds on a directory. The
  // file is then opened only to learn whether it can be.
  if (!std::filesystem::is_regular_file(name, ec)) return false;
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

}  // namespace

const Command_entry* find_command(std::string_view word) {
  // An empty word would match the first entry; run_command_line drops blank lines before they get
  // here.
  for (const Command_entry& e : kCommands)
    if (std::string_view(e.word).substr(0, word.size()) == word) return &e;
  return nullptr;
}

void dispatch_command(std::string_view line) {
  std::string_view rest = line;
  // next_word takes the word off rest, and what remains becomes the handler's arguments.
  const std::string word = next_word(rest);
  const Command_entry* e = find_command(word);
  if (e == nullptr) {
    std::fprintf(inspector_state().std_err, "%s: No such command for Cv4inspect.\n", word.c_str());
    return;
  }
  // The counter starts at 0 for each line, and what the handler leaves in it is dropped.
  int repeat = 0;
  e->handler(strip_space(rest), repeat);
}

void run_command_line(std::string_view line) {
  const std::string_view t = strip_space(line, true);
  if (t.empty()) return;
  // The reader's history requests: each argument is read with an empty
  // history, so they run nothing.
  if (t == "h" || t == "hist" || t == "history" || t[0] == '!') return;
  dispatch_command(t);
}

int open_inspected_model(int n, const char* name, bool quiet) {
  Inspector_state& st = inspector_state();
  std::FILE* s = st.std_out;
  int r = open_session_file(name, n, quiet ? nullptr : s);
  // Result 6 is not treated as a failure: the model form is switched to the other one and the open
  // counts as successful, without a second try.
  if (r == 6) {
    set_model_form_mvs(!model_form_is_mvs());
    r = 0;
  }
  if (r != 0) {
    if (!quiet) {
      // The name is null when "mn" changes the model, and a null pointer must not reach %s.
      const char* file = name != nullptr ? name : "";
      switch (r) {
        case 1: std::fprintf(s, "\nError CATIA model %s not defined\n", file); break;
        case 2: std::fprintf(s, "\nError failed to open CATIA model %s\n", file); break;
        case 3: std::fprintf(s, "\nError failed to read CATIA model %s\n", file); break;
        case 7: std::fprintf(s, "\nError failed to read CATIA model %d from %s\n", n, file); break;
        case 8: std::fputs("\nError CATIA model not valid option\n", s); break;
        case 9: std::fprintf(s, "\nError CATIA model number %d not valid\n", n); break;
        default:
          if (name != nullptr) std::fprintf(s, "\nError reading CATIA model %s\n", name);
          else std::fprintf(s, "\nError reading CATIA model number %d\n", n);
          break;
      }
    }
    return r;
  }
  const Header_values v = read_model_header_values();
  if (!quiet) {
    std::fprintf(s, "  Units : %f\n", v.units);
    std::fprintf(s, "  Title : %s\n", v.title.c_str());
    std::fprintf(s, "  User  : %s\n", v.user.c_str());
    std::fprintf(s, "  Date  : %s\n", v.date.c_str());
    std::fprintf(s, "  Ver.  : %s\n", v.version.c_str());
    std::fprintf(s, "  Rel.  : %s\n\n", v.release.c_str());
    std::fprintf(s, "  File type : %s\n", file_kind_name(get_model_block_layout().file_kind));
    detect_translator_made_model(s);
  }
  return 0;
}

int inspector_main(int argc, char** argv, const Inspector_streams& streams) {
  // The state outlives a call, so a second run in the same process must not inherit the first
  // one's mode, model or listing file. The reset comes before the streams are stored, as it would
  // otherwise act on them.
  reset_inspector_state();
  Inspector_state& st = inspector_state();
  st.std_out = st.out = streams.out;
  st.std_err = streams.err;
  st.std_in = streams.in;
  set_model_form_mvs(0);
  close_model_file();
  g_listing_file = Output_file{};
  if (argc < 1) {
    std::fputs("\nUsage: cv4inspect <CATIA model name> [<model_number>]\n", st.std_out);
    return 1;
  }
  // A "quiet" directly after the file name is skipped, not run as the command that toggles the
  // flag: for "part.model quiet models" the first command is "models".
  const int first_command = argc > 2 && std::strcmp(argv[2], "quiet") == 0 ? 3 : 2;
  std::string name;
  if (argc > 1) {
    name = argv[1];
  } else {
    std::fputs("Model name:  ", st.std_out);
    std::fflush(st.std_out);
    read_answer(name);
  }
  std::error_code ec;
  // The overload with an error code reports a failed look-up as false instead of throwing.
  if (name.empty() || !std::filesystem::exists(name, ec)) {
    std::fprintf(st.std_out, "Error CATIA model %s doesn't exist\n", name.c_str());
    return 2;
  }
  if (!readable(name)) {
    std::fprintf(st.std_out, "Error User cannot read CATIA model %s\n", name.c_str());
    return 2;
  }
  // Set before the commands run, because "save" and "ofile" compare their target with it.
  st.file_name = name;
  st.file_length = get_file_size(name.c_str());
  // The commands below run even when this open fails; its result is kept for the exit code.
  const int result = open_inspected_model(1, name.c_str(), true);
  if (get_model_block_layout().file_kind == FILE_KIND_SESSION_AIX) build_session_ira_map();
  for (int i = first_command; i < argc; ++i) run_command_line(argv[i]);
  close_model_file();
  if (!st.quiet) std::fprintf(st.std_out, "Error code : %d\n", result);
  // Ends a listing file still open after the last command, so its output is committed without
  // another "ofile".
  end_listing_file();
  std::fflush(st.std_out);
  std::fflush(st.std_err);
  return result;
}
