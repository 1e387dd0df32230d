// The run banner and the system information line.
#include "runtime/core/banner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <span>
#include <string>

#include "platform/os/os_clock.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/run_state.h"

namespace {
const char* text_or_empty(const char* text) { return text ? text : ""; }

int length_of(const char* text) { return static_cast<int>(std::strlen(text_or_empty(text))); }

// The channels a banner line goes to: standard output, the header channel,
// or both.
using Channel = int (*)(const char* format, ...);
constexpr Channel screen_only[] = {log_screen};
constexpr Channel header_only[] = {log_header};
constexpr Channel screen_and_header[] = {log_screen, log_header};
}  // namespace

void print_banner(const char* source, const char* source_suffix, const char* target,
                  const char* target_suffix, const char* version, int row_count,
                  const char* const* labels, const char* const* values) {
  source = text_or_empty(source);
  source_suffix = text_or_empty(source_suffix);
  target = text_or_empty(target);
  target_suffix = text_or_empty(target_suffix);
  version = text_or_empty(version);
  if (!labels || !values || row_count < 0) row_count = 0;
  const bool viewer = run_settings.viewer != 0;
  const bool xml = progress_switches.xml != 0;

  char translator[1024];
  if (viewer && std::strcmp(source, "GCO") == 0)
    std::snprintf(translator, sizeof translator, "%s%s Write Version %s", target, target_suffix, version);
  else if (viewer)
    std::snprintf(translator, sizeof translator, "%s%s Read Version %s", source, source_suffix, version);
  else
    std::snprintf(translator, sizeof translator, "%s%s - %s%s Kolvane Version %s", source,
                  source_suffix, target, target_suffix, version);
  const int notice_length = length_of(BANNER_NOTICE);
  const int translator_length = length_of(translator);
  const int width = std::max(notice_length, translator_length);
  const std::string rule(static_cast<std::size_t>(width) + 4, '*');

  const auto box = [&](std::span<const Channel> channels) {
    for (Channel write : channels) {
      write("\n");
      write("  %s\n", rule.c_str());
      write("  * %s%*c\n", BANNER_NOTICE, width - notice_length + 2, '*');
      write("  * %s%*c\n", translator, width - translator_length + 2, '*');
      write("  %s\n\n", rule.c_str());
    }
  };
  box(screen_only);

  std::tm now{};
  os_local_now(&now);
  const std::string time = os_asctime(now);
  const std::string time_without_newline = time.substr(0, time.size() - 1);

  if (xml) {
    if (std::FILE* f = progress_stream()) {
      end_xml_section();
      xml_section_state = XML_SECTION_HEADER;
      std::fprintf(f, "<vx_header Translator=\"%s\" Time=\"%s\">\n", xml_escape(translator).c_str(),
                   xml_escape(time_without_newline).c_str());
      std::fflush(f);
    }
  } else {
    box(header_only);
    log_header("  %s\n", time_without_newline.c_str());
    log_header(" \n");
  }
  log_screen("  %s\n", time_without_newline.c_str());
  log_screen(" \n");

  int label_width = 13;
  for (int i = 0; i < row_count; ++i) label_width = std::max(label_width, length_of(labels[i]));

  for (Channel write : screen_and_header) write("  Input \n");
  for (int i = 0; i < row_count; ++i) {
    const char* label = text_or_empty(labels[i]);
    const char* value = text_or_empty(values[i]);
    if (viewer && std::strstr(label, "GCO")) continue;
    const int pad = label_width - length_of(label) + 2;
    const bool own_line = length_of(value) + label_width + 5 > 80;
    for (Channel write : screen_and_header) {
      if (own_line)
        write("    %s%*c \n  %s\n", label, pad, ':', value);
      else
        write("    %s%*c %s\n", label, pad, ':', value);
    }
  }
  if (!viewer) {
    const int pad = std::max(row_count > 0 ? length_of(labels[0]) - 12 : 1, 1);
    for (Channel write : screen_and_header) write("    Progress%*cFile : %s\n", pad, ' ', progress_file_path);
  }
  for (Channel write : screen_and_header) write(" \n");

  if (xml) {
    if (std::FILE* f = progress_stream()) {
      std::fputs("</vx_header>\n", f);
      std::fflush(f);
      xml_section_state = XML_SECTION_NONE;
    }
  }
  std::fflush(stdout);
}

void print_system_info() {
  const char* system = os_system_name();
  if (progress_stream()) {
    log_info("\n");
    log_info("  System Information   : %s\n", system);
  } else {
    log_screen("\n");
    log_screen("  System Information   : %s\n", system);
  }
}
