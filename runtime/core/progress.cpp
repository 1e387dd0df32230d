// The progress file and its message channels in text, classified and XML
// form, the screen channel and the progress-bar markers.
//
// The channels that report (error, warning, info, debug, read, write)
// recognise a prefix that the caller wrote at the start of the format; in
// classified form they replace it by their tag, in XML form they drop it
// and write the rest as an element.  The channels that tag rows (list,
// option, header, footer) put their tag in front in classified form and
// strip nothing.  When both forms are on, the XML form wins for every
// channel, so that the file stays one well-formed document.
#include "runtime/core/progress.h"

#include <cctype>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/os_file.h"
#include "runtime/core/progress_xml.h"

namespace {
constexpr Progress_switches default_switches = {
    /*header=*/1, /*footer=*/1, /*list=*/1, /*errors=*/1, /*warnings=*/1,
    /*info=*/1, /*debug=*/0, /*read_ents=*/1, /*write_ents=*/1,
    /*options=*/1, /*classify=*/0, /*xml=*/0, /*screen_print=*/1,
    /*progress_bar=*/0,
};

std::FILE* stream = nullptr;
int last_write = 0;
}  // namespace

Progress_switches progress_switches = default_switches;
char progress_file_path[PROGRESS_PATH_SIZE];
int progress_append = 0;

namespace {
// ---------------------------------------------------------------------------
// Prefixes that each reporting channel recognises, in the order tried.
constexpr const char* error_prefixes[] = {
    "ERROR: ", "ERROR : ", "Error - ", "<INFO> - Error - ", "<INFO> - ",
    "<DIM_INFO> - Error - ", "<ERROR> - ",
};
constexpr const char* warning_prefixes[] = {
    "WARN : ", "WARN - ", "WARN: ", "WARN- ", "WARNING : ", "Warning - ",
    "WARNING: ", "WARNING- ", "<WARNING> - ", "<WARNING> : ", "WARNING FAIL",
    "INFO : Warning - ", "INFO [WARNING] ", "<ATTR> - ", "<INFO> - Warning - ",
};
constexpr const char* info_prefixes[] = {
    "INFO : ", "INFO - ", "INFO: ", "INFO- ", "INFO  : ", "Info  - ",
    "<INFO> - ", "<INFO> : ", "<DIM_INFO> - ", "<DIM_INFO> : ",
};
constexpr const char* debug_prefixes[] = {
    "DEBUG: ", "INFO : ", "DEBUG ", "<CHCK>", "<DIM> - ", "<DIAGS> : ",
    "<INFO> - ", "<FEAT> : ", "<FEAT> - ", "<FONT> - ", "<ATTR> - ",
    "SKETCH : ", "<DIM_INFO> - ", "<DIM_INFO> : ", "<FONT_INFO> - ",
    "<SURF_CHCK> : ", "<DATUM INFO> - ", "<PATTERN_INFO> - ",
};
constexpr const char* read_prefixes[] = {"INFO : ", "<FEAT> - "};
constexpr const char* write_prefixes[] = {"INFO : "};

struct Reporting_channel {
  const char* tag;      // classified form
  const char* element;  // XML form
  std::span<const char* const> prefixes;
  bool is_info;
};
const Reporting_channel error_channel{"ERROR: ", "error", error_prefixes, false};
const Reporting_channel warning_channel{"WARN : ", "warn", warning_prefixes, false};
const Reporting_channel info_channel{"INFO : ", "info", info_prefixes, true};
const Reporting_channel debug_channel{"DEBUG: ", "debug", debug_prefixes, false};
const Reporting_channel read_channel{"READ : ", "read", read_prefixes, false};
const Reporting_channel write_channel{"WRITE: ", "write", write_prefixes, false};

// Length of the first prefix of the list that starts the text, compared
// without regard to case; 0 when none does.
std::size_t prefix_length(std::span<const char* const> prefixes, const char* text) {
  for (const char* prefix : prefixes) {
    std::size_t i = 0;
    while (prefix[i] && text[i] &&
           std::tolower(static_cast<unsigned char>(prefix[i])) ==
               std::tolower(static_cast<unsigned char>(text[i])))
      ++i;
    if (!prefix[i]) return i;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Formatting of one message.  Messages of up to XML_WORK_BUFFER_SIZE - 1
// characters are formatted in the working buffer; a longer one in a buffer
// of its own size, so nothing is ever written past a buffer or cut.
char xml_work[XML_WORK_BUFFER_SIZE];

class Formatted {
 public:
  Formatted(const char* format, va_list args) {
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(xml_work, sizeof xml_work, format, args);
    if (n < 0) {
      xml_work[0] = '\0';
    } else if (static_cast<std::size_t>(n) >= sizeof xml_work) {
      try {
        large_.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(large_.data(), large_.size(), format, again);
        text_ = std::string_view(large_.data(), static_cast<std::size_t>(n));
      } catch (const std::bad_alloc&) {
        text_ = std::string_view(xml_work, sizeof xml_work - 1);
      }
    } else {
      text_ = std::string_view(xml_work, static_cast<std::size_t>(n));
    }
    va_end(again);
  }
  Formatted(const Formatted&) = delete;
  Formatted& operator=(const Formatted&) = delete;
  std::string_view text() const { return text_; }

 private:
  std::vector<char> large_;
  std::string_view text_;
};

void write_element(const char* element, std::string_view text) {
  if (text.empty()) return;
  log_xml_element(element, std::string(text).c_str());
}

// Runs one XML write; a message whose working copies cannot be allocated is
// left out rather than written half.
template <class Write>
void xml_write(Write write) {
  try {
    write();
  } catch (const std::bad_alloc&) {
  }
}

// Writes the tag and then the format from `rest` on with the arguments; the
// format unchanged when the working copy cannot be made.
void write_tagged(const char* tag, const char* format, const char* rest, va_list args) {
  try {
    std::string tagged = std::string(tag) + rest;
    std::vfprintf(stream, tagged.c_str(), args);
  } catch (const std::bad_alloc&) {
    std::vfprintf(stream, format, args);
  }
}

// Writes one message of a reporting channel that is on, to the open file.
void write_report(const Reporting_channel& channel, const char* format, va_list args) {
  const bool xml = progress_switches.xml != 0;
  if (!xml && !progress_switches.classify) {
    std::vfprintf(stream, format, args);
  } else if (!(channel.is_info && xml && xml_section_state == XML_SECTION_NONE)) {
    const std::size_t format_length = std::strlen(format);
    std::size_t skip = 0;
    if (channel.is_info && xml && format_length > 1 && format[0] == '\n') skip = 1;
    const std::size_t length = skip + prefix_length(channel.prefixes, format + skip);
    if (channel.is_info && format_length <= length) {
      // A message that is only its prefix: written as it is in the text
      // forms; in XML form it would be bare text between elements.
      if (!xml) std::vfprintf(stream, format, args);
    } else if (xml) {
      xml_write([&] {
        const Formatted message(format, args);
        if (message.text().size() > length) write_element(channel.element, message.text().substr(length));
      });
    } else if (format_length > length) {
      write_tagged(channel.tag, format, format + length, args);
    }
  }
  std::fflush(stream);
}

// ---------------------------------------------------------------------------
// Rows of the entity listing and the option table in XML form.

// The text of a listing row from column `from`, cut after its last
// non-blank character in columns from..to; empty when there is none.
std::string_view list_field(std::string_view row, std::size_t from, std::size_t to) {
  if (row.size() <= from) return {};
  std::size_t end = from;
  for (std::size_t i = from; i <= to && i < row.size(); ++i)
    if (!std::isspace(static_cast<unsigned char>(row[i]))) end = i + 1;
  return row.substr(from, end - from);
}

void write_list_row(const char* format, va_list args) {
  const Formatted message(format, args);
  const std::string_view row = message.text();
  std::string_view standalone = "0";
  std::string_view subordinate = "0";
  if (row.size() >= 26) {
    standalone = list_field(row, 25, 32);
    if (standalone.empty()) standalone = "0";
  }
  if (row.size() >= 38) subordinate = list_field(row, 37, 44);
  std::fprintf(stream, "<vx_list Type=\"%s\" Total=\"%s\" Standalone=\"%s\" Subordinate=\"%s\" />\n",
               xml_escape(list_field(row, 2, 15)).c_str(), xml_escape(list_field(row, 16, 23)).c_str(),
               xml_escape(standalone).c_str(), xml_escape(subordinate).c_str());
}

void write_option_row(const char* format, va_list args) {
  std::vector<std::string> tokens;
  std::string token;
  for (const char* p = format;; ++p) {
    if (*p == '|' || *p == '\0') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
      if (*p == '\0') break;
    } else {
      token += *p;
    }
  }
  if (std::strlen(format) > 1 && tokens.size() >= 2) {
    std::string line = "<vx_opt Name=\"" + xml_escape(tokens[0]) + "\" ";
    if (tokens.size() >= 4) line += " Description=\"" + xml_escape(tokens[2]) + "\"";
    const Formatted value(tokens[1].c_str(), args);
    line += '>';
    line += xml_escape(value.text());
    line += "</vx_opt>\n";
    std::fputs(line.c_str(), stream);
  } else {
    const Formatted message(format, args);
    write_element("info", message.text());
  }
}

// ---------------------------------------------------------------------------
// The tagging channels.
enum class Row_kind { list, option, header, footer };

int write_row(Row_kind kind, int on, const char* tag, const char* format, va_list args) {
  if (on && stream && format) {
    if (progress_switches.xml) {
      xml_write([&] {
        switch (kind) {
          case Row_kind::list:
            write_list_row(format, args);
            break;
          case Row_kind::option:
            if (xml_section_state != XML_SECTION_NONE) write_option_row(format, args);
            break;
          case Row_kind::header: {
            const Formatted message(format, args);
            write_element(xml_section_state == XML_SECTION_HEADER ? "head" : "info", message.text());
            break;
          }
          case Row_kind::footer: {
            const Formatted message(format, args);
            write_element("footer", message.text());
            break;
          }
        }
      });
    } else if (progress_switches.classify && *format) {
      write_tagged(tag, format, format, args);
    } else {
      std::vfprintf(stream, format, args);
    }
    std::fflush(stream);
  }
  last_write = on;
  return on;
}

// ---------------------------------------------------------------------------
// Progress-bar markers on standard error.
// Prints the marker once: mode `a` moves on to a_next, mode `b` to b_next.
void progress_marker(const char* text, int a, int a_next, int b, int b_next) {
  int& mode = progress_switches.progress_bar;
  if (mode != a && mode != b) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
  mode = mode == a ? a_next : b_next;
}

// "progress_bar" (1): the read marker, then (2) the write marker; the read
// leg only (11) or the write leg only (21).
void read_marker() { progress_marker("VX_Translation_Read\n", 1, 2, 11, 12); }
void write_marker() { progress_marker("VX_Translation_Write\n", 2, 3, 21, 22); }

// ---------------------------------------------------------------------------
// Appending to a progress file in XML form: the appended elements must go
// inside the existing root, so the closing root tag at the end of the file
// is taken off (close_progress_xml writes it again).  Returns true when the
// file is empty and needs the declaration and root.
bool prepare_xml_append(const char* path) {
  static constexpr std::string_view closing = "</vx_progress>";
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return false;
  if (size == 0) return true;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  const std::size_t tail = size < 256 ? static_cast<std::size_t>(size) : 256;
  std::string end(tail, '\0');
  const bool read = std::fseek(f, -static_cast<long>(tail), SEEK_END) == 0 &&
                    std::fread(end.data(), 1, tail, f) == tail;
  std::fclose(f);
  if (!read) return false;
  while (!end.empty() && std::isspace(static_cast<unsigned char>(end.back()))) end.pop_back();
  if (end.size() >= closing.size() && end.compare(end.size() - closing.size(), closing.size(), closing) == 0) {
    const auto keep = size - tail + (end.size() - closing.size());
    std::filesystem::resize_file(path, keep, ec);
  }
  return false;
}

void write_xml_prologue() {
  std::fputs("<?xml version=\"1.0\" ?>\n<vx_progress>\n", stream);
  std::fflush(stream);
}
}  // namespace

void reset_progress_switches() {
  progress_switches = default_switches;
  progress_append = 0;
}

void reset_progress_state() {
  close_progress_file();
  reset_progress_switches();
  progress_file_path[0] = '\0';
  last_write = 0;
  xml_section_state = XML_SECTION_NONE;
}

std::FILE* progress_stream() { return stream; }

int open_progress_file() {
  close_progress_file();
  const bool exists = os_file_exists(progress_file_path) != 0;
  if (progress_append) {
    if (!exists) {
      log_screen("Failed To Append Progress File [%s] (dosnt exists)\n", progress_file_path);
      return -1;
    }
    const bool empty = progress_switches.xml && prepare_xml_append(progress_file_path);
    stream = std::fopen(progress_file_path, "a");
    if (!stream) {
      log_screen("Failed To Append Progress File [%s] (permissions ?)\n", progress_file_path);
      return -1;
    }
    if (empty) write_xml_prologue();
    return 0;
  }
  stream = std::fopen(progress_file_path, "w");
  if (!stream) {
    log_screen("Failed To Open %s Progress File\n", exists ? "Existing" : "New");
    log_screen("Check permissions on file [%s]\n", progress_file_path);
    return -1;
  }
  if (progress_switches.xml) write_xml_prologue();
  return 0;
}

void close_progress_file() {
  if (stream) std::fclose(stream);
  stream = nullptr;
}

// A channel that is off, or has no file to write to, only notes that it
// wrote nothing, before its arguments are touched: the read and write logs
// are called for every entity, and most runs keep them off.
#define GCV_REPORTING_CHANNEL(name, channel, switch_field, marker) \
  int name(const char* format, ...) {                              \
    const int on = progress_switches.switch_field;                 \
    if (on && stream && format) {                                  \
      va_list args;                                                \
      va_start(args, format);                                      \
      write_report(channel, format, args);                         \
      va_end(args);                                                \
    }                                                              \
    last_write = on;                                               \
    marker;                                                        \
    return on;                                                     \
  }

GCV_REPORTING_CHANNEL(log_error, error_channel, errors, (void)0)
GCV_REPORTING_CHANNEL(log_warning, warning_channel, warnings, (void)0)
GCV_REPORTING_CHANNEL(log_info, info_channel, info, (void)0)
GCV_REPORTING_CHANNEL(log_debug, debug_channel, debug, (void)0)
GCV_REPORTING_CHANNEL(log_read, read_channel, read_ents, read_marker())
GCV_REPORTING_CHANNEL(log_write, write_channel, write_ents, write_marker())
#undef GCV_REPORTING_CHANNEL

#define GCV_ROW_CHANNEL(name, kind, switch_field, tag)                                \
  int name(const char* format, ...) {                                               \
    va_list args;                                                                   \
    va_start(args, format);                                                         \
    const int on = write_row(kind, progress_switches.switch_field, tag, format, args); \
    va_end(args);                                                                   \
    return on;                                                                      \
  }

GCV_ROW_CHANNEL(log_list, Row_kind::list, list, "LIST : ")
GCV_ROW_CHANNEL(log_option, Row_kind::option, options, "OPTS : ")
GCV_ROW_CHANNEL(log_header, Row_kind::header, header, "HDR : ")
GCV_ROW_CHANNEL(log_footer, Row_kind::footer, footer, "FTR  : ")
#undef GCV_ROW_CHANNEL

void log_continue(const char* format, ...) {
  if (!last_write || !stream || !format) return;
  va_list args;
  va_start(args, format);
  if (progress_switches.xml) {
    xml_write([&] {
      const Formatted message(format, args);
      write_element("blank", message.text());
    });
  } else {
    std::vfprintf(stream, format, args);
  }
  va_end(args);
  std::fflush(stream);
}

int log_screen(const char* format, ...) {
  const int on = progress_switches.screen_print;
  if (on && format) {
    std::fflush(stdout);
    va_list args;
    va_start(args, format);
    const int n = std::vprintf(format, args);
    va_end(args);
    if (n <= 0) std::printf("ERROR: using vprintf, return val %d\n", n);
    std::fflush(stdout);
  }
  last_write = on;
  return on;
}
