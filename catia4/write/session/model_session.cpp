#include "catia4/write/session/model_session.h"

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "catia4/file/ebcdic.h"
#include "catia4/write/records/closing_records.h"
#include "catia4/write/records/colours.h"
#include "catia4/write/dispatch/detail_workspaces.h"
#include "catia4/write/drafting/draft_elements.h"
#include "catia4/write/drafting/draft_pass.h"
#include "catia4/write/records/element_records.h"
#include "catia4/write/drafting/draft_entities.h"
#include "catia4/write/drafting/elements_2d.h"
#include "catia4/write/solids/face_writer.h"
#include "catia4/write/records/header_cards.h"
#include "catia4/write/session/model_assembly.h"
#include "catia4/write/session/start_elements.h"
#include "catia4/write/dispatch/write_dispatch.h"
#include "catia4/write/session/write_summary.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "model_ops/extents.h"
#include "platform/os/os_clock.h"
#include "platform/os/os_env.h"
#include "platform/os/os_errors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_output.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {

void say_error(const char* format, const char* text, int code) {
  log_screen(format, text, code);
  log_error(format, text, code);
}

void say_both(const char* screen, const char* channel) {
  log_screen(own_text, screen);
  log_error(own_text, channel);
}

void set_text(unsigned char* out, const std::string& text, std::size_t width, bool ebcdic) {
  std::memset(out, ' ', width);
  std::memcpy(out, text.data(), std::min(width, text.size()));
  if (ebcdic) ebcdic_ascii_convert(out, static_cast<int>(width), ASCII_TO_EBCDIC);
}

// The release text of the model element and the header cards.
std::string release_text() {
  const Catia4_writer_state& s = writer_state();
  if (s.mvs_output) {
    return s.catia_v3 ? "CATIA/MVS VERSION 3     RELEASE 2.1          " : "CATIA SOLUTIONS V4      RELEASE 1.5 FR 4.1.5 ";
  }
  if (s.catia_v3) return "  CATIA VERSION 3           RELEASE 2.1         ";
  std::string version = run_settings.catia4_writer.version;
  if (version.empty()) version = "1.5";
  version.resize(3, ' ');
  std::string text = "CATIA SOLUTIONS V4      RELEASE ";
  text += version;
  text += " 4.";
  text += version;
  text += " ";
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string writer_temp_directory() {
  for (const char* name : {"VXC_TEMP_DIR", "TEMP"})
    if (const char* v = os_getenv(name))
      if (*v) return v;
  return os_default_temp_dir();
}

std::string creation_stamp() {
  std::tm now{};
  os_local_now(&now);
  int year = now.tm_year;
  if (year >= 100) year -= 100;
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%03d%02d.%02d.%02d", year % 100, now.tm_yday + 1, now.tm_hour % 100,
                now.tm_min % 100, now.tm_sec % 100);
  return text;
}

int allocate_model_file(const char* kind_name, const char* path) {
  Catia4_writer_state& s = writer_state();
  (void)kind_name;
  std::string name = path;
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  s.base_name = name;
  s.model_path = path;
  if (open_run_output(path, &s.model_file) != OS_OK) {
    log_screen("Failure to allocate model file %s\n", path);
    log_error("Failure to allocate model file %s\n", path);
    say_both("Check file and directory access permissions\n", "Check file and directory access permissions\n");
    return -1;
  }
  return 0;
}

void compute_model_extents(const GCO_block_struct& block, int count, double box[6]) {
  Catia4_writer_state& s = writer_state();
  for (int i = 0; i < 3; ++i) {
    box[i] = 100000;
    box[3 + i] = -100000;
  }
  int drawings = 0;
  GCO_block_struct& b = const_cast<GCO_block_struct&>(block);
  for (int i = 0; i < count && i < block.num_ents; ++i) {
    const HEntity_definition& slot = block.gco_data[i];
    if (slot.header == nullptr || slot.entity == nullptr || slot.he_id < 0) continue;
    const int type = slot.header->entity_type;
    if (type == GCO_DRAWING) ++drawings;
    if (slot.header->usage != 'n') continue;
    switch (type) {
      case GCO_POINT: case GCO_CONIC: case GCO_STRING: case GCO_PCURVE: case GCO_PSURFACE: case GCO_FCETSOL:
      case GCO_FACE: case GCO_BREPSOL: case GCO_OPENSOL: case GCO_DITTO:
        entity_extents(&b, i, 0, box);
        break;
      default:
        break;
    }
  }
  if (s.drafts > 0 && drawings == 0) s.drafts = 0;
  bool widened = false, outside = false;
  for (int i = 0; i < 3; ++i) {
    if (box[i] <= box[3 + i]) widened = true;
    for (double v : {box[i], box[3 + i]})
      if (!(v >= -100000 && v <= 100000)) outside = true;
  }
  if (!widened || outside)
    for (int i = 0; i < 3; ++i) {
      box[i] = -1000;
      box[3 + i] = 1000;
    }
  const double limit = 1000 / s.units;
  bool inside = true;
  for (int i = 0; i < 6; ++i)
    if (std::fabs(box[i]) > limit) inside = false;
  if (inside)
    for (int i = 0; i < 3; ++i) {
      box[i] = std::min(box[i], 0.0);
      box[3 + i] = std::max(box[3 + i], 0.0);
    }
  const double t = std::max(0.866 * ((box[3] - box[0]) + (box[4] - box[1])), 10.0);
  const double g = (box[5] - box[2]) + ((box[3] + box[4]) - (box[0] + box[1])) / 2;
  s.view_scale = 250 / (s.units * std::max(t, g));
  for (int i = 0; i < 3; ++i) s.view_centre[i] = (box[i] + box[3 + i]) / 2;
}

int start_output_streams() {
  Catia4_writer_state& s = writer_state();
  s.temp_directory = writer_temp_directory();
  if (run_settings.catia4_writer.tmp_files) log_info("Using temporary directory : %s\n", s.temp_directory.c_str());
  for (auto& stream : s.streams) stream.clear();
  for (std::size_t& c : s.card_cursor) c = 0;
  s.data_position = 1;
  s.entry_position = 1;
  s.record_sequence = 4;
  s.counters = Identifier_counters{};
  restart_chain_lists();
  reset_written_edge_curves();
  s.edge_curves_written = 0;
  s.header_counter = 34;
  s.element_layer = 0;
  s.element_show = 1;
  s.element_pick = 1;
  s.element_colour = 0;
  reset_draft_state();
  session_drawing_views().clear();
  set_text(s.format_marker, s.mvs_output ? "DATA" : "ASCI", 4, true);
  set_text(s.blank_field, "", 2, true);
  const std::string stamp = creation_stamp();
  set_text(s.stamp, stamp, 14, true);
  set_text(s.stamp_copy, stamp, 14, s.mvs_output != 0);
  set_text(s.release, release_text(), 48, s.mvs_output != 0);
  set_text(s.model_name, upper(s.base_name), 8, s.mvs_output != 0);
  return open_output_streams();
}

int open_output_streams() { return write_start_elements(); }

int open_model(const char* title) {
  Catia4_writer_state& s = writer_state();
  std::string t = title ? title : "";
  t.resize(80, ' ');
  s.title_text = t;
  if (debug_at(21)) log_debug("tolcv %f tolpt %f tolin %f sag %f dist %f\n", 0.0, 0.0, 0.0, 0.0, 0.0);
  return start_output_streams();
}

int remove_temporary_streams() {
  if (!run_settings.catia4_writer.tmp_files) return 0;
  const Catia4_writer_state& s = writer_state();
  int result = 0;
  for (int i = 0; i < STREAM_COUNT; ++i) {
    std::string name = s.temp_directory + "/T" + std::to_string(i + 1) + "XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
      result = 98;
      continue;
    }
    const std::vector<unsigned char>& bytes = s.streams[i];
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 || done != bytes.size()) result = 98;
  }
  return result;
}

void free_session_memory() {
  Catia4_writer_state& s = writer_state();
  for (auto& stream : s.streams) std::vector<unsigned char>().swap(stream);
  s.master_record.clear();
  s.views.clear();
  s.view_pairs.clear();
}

int finish_model(int element_count, bool keep_empty) {
  Catia4_writer_state& s = writer_state();
  set_text(s.title, s.title_text, 80, true);
  int rc = write_closing_records();
  if (rc == 0) rc = write_header_cards();
  if (rc == 0) rc = write_model_file(s.model_file.file);
  if (rc == 0) rc = remove_temporary_streams();
  if (rc == 0 && (element_count > 0 || keep_empty)) {
    if (os_output_commit(&s.model_file) != OS_OK) rc = 99;
  } else {
    os_output_discard(&s.model_file);
  }
  free_session_memory();
  return rc;
}

int close_model(const char* title, int element_count, bool keep_empty) {
  std::string t = upper(title ? title : "");
  t.resize(80, ' ');
  writer_state().title_text = t;
  return finish_model(element_count, keep_empty);
}

int write_model_session(const char* path, const char* title, double model_dimension, int kind, int details,
                        GCO_block_struct& block, int& element_count, int& error_count, int& failed_count,
                        int& close_result, bool keep_empty) {
  Catia4_writer_state& s = writer_state();
  element_count = 0;
  error_count = 0;
  failed_count = 0;
  close_result = -1;
  const char* kind_name = kind == 2 ? "SESSION " : "MODEL   ";
  const int drafts = s.drafts;
  if (kind == 1) s.drafts = 0;
  if (allocate_model_file(kind_name, path) != 0) {
    say_error("  Error opening the required CATIA file %s - error %d\n", path, -1);
    return -1;
  }
  const std::string model_title = title && *title ? title : s.base_name;
  s.model_dimension = model_dimension;
  double box[6];
  compute_model_extents(block, block.num_ents, box);
  reset_colour_table();
  const int opened = open_model(model_title.c_str());
  if (opened != 0) {
    log_screen("  Error opening the model - error %d\n", opened);
    log_error("  Error opening the model - error %d\n", opened);
    if (opened >= 411 && opened <= 494) say_both("  File system may be full\n", "File system may be full\n");
    if (opened >= 311 && opened <= 319)
      say_both("  Check file and directory access permissions\n", "Check file and directory access permissions\n");
    os_output_discard(&s.model_file);
    free_session_memory();
    return -2;
  }
  apply_face_colours(block, block.num_ents);
  apply_model_layer_filter(kind, 0);
  if (debug_at(4)) log_debug("ier = %d \n", 0);
  // Drafts and views first.  A drawing that fails leaves the model
  // entities written all the same; only the drawings' content is then left
  // out.
  int drafting_errors = 0;
  const bool drafting_ran = kind == 0 && s.drafts > 0 && entity_masks.classes[MASK_DRAW] != 0 && !s.catia_v3;
  if (drafting_ran)
    if (wr_drafting_catia(block, block.num_ents, session_drawing_views()) != 0) drafting_errors = 1;
  // The detail workspaces with their members, then the model's entities.
  const int result = wr_details_catia(1, details, block, element_count, error_count);
  const int last = last_pass_summary().last_result;
  error_count += drafting_errors;
  // The drawings' own content, once the model entities are written (a pass
  // that ended at a full model or a failed stream leaves it out).
  if (drafting_ran && drafting_errors == 0 && last != WRITE_PART_FULL && last != 4) {
    int left_out = 0;
    wr_draft_entities_catia(block, block.num_ents, session_drawing_views(), &left_out);
    error_count += left_out;
  }
  failed_count = error_count;
  if (debug_at(4)) log_debug("ier = %d, nct %d\n", result, element_count);
  if (result != 0 && element_count == 0) {
    // Nothing written: no model replaces what stands under the name.
    print_write_summary(model_title.c_str(), 0, 0, result, error_count, failed_count);
    os_output_discard(&s.model_file);
    free_session_memory();
    return 0;
  }
  close_result = close_model(model_title.c_str(), element_count, keep_empty);
  if (kind == 1) {
    s.drafts = drafts;
    if (close_result != 0 || element_count > 0)
      print_write_summary(model_title.c_str(), element_count, 0, close_result, error_count, failed_count);
  }
  return 0;
}
