#include "catia4/write/session/subpart_models.h"

#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catia4/write/session/model_session.h"
#include "catia4/write/records/writer_state.h"
#include "frame/reports/entity_account.h"
#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/block_copy.h"
#include "gco/records/structure.h"
#include "model_ops/entity_transforms.h"
#include "platform/os/os_env.h"
#include "platform/os/os_file.h"
#include "platform/os/os_output.h"
#include "runtime/core/progress.h"
#include "runtime/core/recovery.h"
#include "runtime/core/run_output.h"
#include "runtime/core/run_state.h"

namespace {

bool g_exists_notice_shown = false;
// The sub-part models the run made where no file stood.
std::vector<std::string> g_made_subparts;
// A sub-part name was a file of the run.
bool g_subpart_refused = false;

std::string format_scale(double s) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", s);
  return text;
}

// The index where the last component of a path begins.
std::size_t name_part_start(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

int name_part_length(const std::string& path) { return static_cast<int>(path.size() - name_part_start(path)); }

// A name of another entry, or the main model's own.
bool file_name_taken(const Subpart_list& list, const std::string& name, std::size_t except, const char* main_path) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (i != except && list[i].file_name == name) return true;
  return main_path && os_same_file((name + ".model").c_str(), main_path);
}

// The numbered form of a sub-part name: the prefix and the detail's gco id
// (and the scale), its name part brought to the limit by dropping the
// characters that end where the main model's path ends.  False when that
// cut would reach before the name part.
bool numbered_form(std::string& out, const std::string& prefix, const char* main_path, int detail_id, bool scaled,
                   double s, int limit) {
  out = prefix;
  out += std::to_string(detail_id);
  if (scaled) {
    out += '_';
    out += format_scale(s);
  }
  const int excess = name_part_length(out) - limit;
  if (excess <= 0) return true;
  const long end = static_cast<long>(std::strlen(main_path));
  const long start = end - excess;
  if (start < static_cast<long>(name_part_start(out)) || end > static_cast<long>(out.size())) return false;
  out.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(excess));
  return true;
}

void no_unique_name() { log_warning(own_text, "Warning: Unable to generate unique named file\n"); }

// Rounds of a name that clashes in its last form: the form followed by
// "_1", "_2", ... (a mirroring ditto of a detail at the size of another
// ditto of it has the same name forms).
constexpr int kNameRounds = 99;

// The round form of `base`, or false when it is beyond the rounds or too
// long for the name part.
bool round_form(std::string& out, const std::string& base, int round, int limit) {
  if (round > kNameRounds) return false;
  out = base + '_' + std::to_string(round);
  return name_part_length(out) <= limit;
}

void refuse_numbered_form(int detail_id) {
  log_error("Error: the numbered sub-part name of detail %d cannot be cut to %d characters\n", detail_id,
            SUBPART_NAME_PART_MAX);
}

// The work of one sub-part that a trapped signal abandons: the detail's
// copy, released whichever way the call ends.
struct Subpart_work {
  GCO_block_struct block{nullptr, 0, 0, 1};
  bool copied = false;
  // The slot of the run's block each slot of the copy stands for.
  std::vector<int> sources;
  ~Subpart_work() {
    if (copied) free_gco_block(&block);
  }
};

// The copy's slots are the account's while its model is written, so that
// what the model leaves out is named as the entity of the run's block.
struct Account_of_copy {
  Account_of_copy(const GCO_block_struct& copy, std::vector<int> sources) {
    account_copy_open(copy.gco_data, std::move(sources));
  }
  ~Account_of_copy() { account_copy_close(); }
  Account_of_copy(const Account_of_copy&) = delete;
  Account_of_copy& operator=(const Account_of_copy&) = delete;
};

// A detail whose sub-part model is not written: the detail and each of its
// live members are named as not written, one by one (a member the account
// does not hold on its own counts under its kind).
void name_detail_not_written(const GCO_block_struct& block, int detail_id, const char* reason) {
  if (detail_id < 0 || detail_id >= block.num_ents) return;
  const HEntity_definition& slot = block.gco_data[detail_id];
  if (slot.he_id < 0 || slot.header == nullptr || slot.entity == nullptr || slot.header->entity_type != GCO_DETAIL)
    return;
  account_not_written(detail_id, reason);
  const DETAIL* detail = static_cast<const DETAIL*>(slot.entity);
  for (int k = 0; detail->member_ids && k < detail->num_ents; ++k) {
    const int m = detail->member_ids[k];
    if (m >= 0 && m < block.num_ents && block.gco_data[m].he_id >= 0 && block.gco_data[m].header)
      account_not_written(m, reason);
  }
}

}  // namespace

const char* trapped_signal_text(int signal) {
  switch (signal) {
    case 2: return "*** interrupt, generated from terminal special char \n";
    case 4: return "*** (*) illegal instruction (not reset when caught)\n";
    case 8: return "*** (*) floating point exception \n";
    case 11: return "*** (*) segmentation violation \n";
    case 15: return "*** software termination signal \n";
    case 21: return "*** Ctrl-break sequence \n";
    case 22: return "*** (*) abort process \n";
    default: return "*** unknown signal error\n";
  }
}

int is_meaningful_text(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  if (*text != '#') return 1;
  for (const char* p = text + 1; *p; ++p)
    if (*p < '0' || *p > '9') return 1;
  return 0;
}

void filter_catia_name(std::string& text, bool ps_assy) {
  const char* rep_value = os_getenv("VX_CATIA_REPCHAR");
  const char r = rep_value && *rep_value ? *rep_value : '_';
  const char* allowed = os_getenv("VX_CATIA_OUTCHARS");
  const char* extra = ps_assy ? "%_.-+#@" : "!#$%+,-.:=@^_~";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (char& c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == r) continue;
    if (c != '\0' && std::strchr(extra, c) && (allowed == nullptr || std::strchr(allowed, c))) continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else c = r;
  }
}

int make_submodel_file_name(std::string& out, const std::string& stem, const std::string& detail_name,
                            const std::string& prefix, const char* main_path, int detail_id, int name_status,
                            double scale, int name_part_limit, Subpart_list& list) {
  const double s = std::fabs(scale);
  const bool scaled = std::fabs(scale - 1) > 1e-7;
  out.clear();
  if (name_status != 0) {
    // A detail without a name: the numbered form alone.
    std::string name;
    if (!numbered_form(name, prefix, main_path, detail_id, scaled, s, name_part_limit)) {
      refuse_numbered_form(detail_id);
      return -1;
    }
    // An entry of this name at this scale is reused; a clash with the
    // main model or with an entry at another scale (a mirroring ditto)
    // takes the next round form.
    const std::string base = name;
    for (int round = 1;; ++round) {
      bool clash = main_path && os_same_file((name + ".model").c_str(), main_path);
      for (const subpart_entry& e : list) {
        if (clash || e.file_name != name) continue;
        if (e.detail_name.empty() && std::fabs(e.scale - scale) <= 1e-5) {
          out = name;
          return 0;
        }
        clash = true;
      }
      if (!clash) break;
      if (!round_form(name, base, round, name_part_limit)) {
        no_unique_name();
        return 0;
      }
    }
    list.push_back({"", name, scale});
    out = name;
    return 1;
  }
  if (detail_name.size() > SUBPART_DETAIL_NAME_MAX) {
    log_error("Error: the name of detail %d is longer than %zu characters\n       %s\n", detail_id,
              SUBPART_DETAIL_NAME_MAX, detail_name.c_str());
    return -1;
  }
  for (const subpart_entry& e : list)
    if (e.detail_name == detail_name && std::fabs(e.scale - scale) <= 1e-5) {
      out = e.file_name;
      return 0;
    }
  std::string filtered = stem;
  filter_catia_name(filtered, run_settings.catia4_writer.file_type == 5);
  // Forms tried in turn: plain, numbered with the name, numbered.
  enum Form { plain, with_name, numbered };
  std::string name = prefix + filtered;
  if (scaled) {
    name += '_';
    name += format_scale(s);
  }
  Form form = plain;
  auto to_numbered = [&]() {
    form = numbered;
    return numbered_form(name, prefix, main_path, detail_id, scaled, s, name_part_limit);
  };
  // A name of nothing the model name can hold is numbered as well.
  if ((filtered.empty() || name_part_length(name) > name_part_limit) && !to_numbered()) {
    refuse_numbered_form(detail_id);
    return -1;
  }
  const std::size_t entry = list.size();
  list.push_back({detail_name, "", scale});
  std::string last_form;
  int round = 0;
  while (file_name_taken(list, name, entry, main_path)) {
    if (form != plain) {
      if (round == 0) last_form = name;
      if (!round_form(name, last_form, ++round, name_part_limit)) {
        no_unique_name();
        return 1;
      }
      continue;
    }
    form = with_name;
    name = prefix + filtered;
    if (scaled) {
      name += '_';
      name += format_scale(s);
    }
    name += '_';
    name += std::to_string(detail_id);
    if (name_part_length(name) > name_part_limit && !to_numbered()) {
      refuse_numbered_form(detail_id);
      list.pop_back();
      return -1;
    }
  }
  list[entry].file_name = name;
  out = name;
  return 1;
}

int ditto_mirror_sign(const double transform[12]) {
  double det = 0;
  transform_determinant(transform, &det);
  return det < 0 ? -1 : 1;
}

void reset_subpart_notice() {
  g_exists_notice_shown = false;
  g_made_subparts.clear();
  g_subpart_refused = false;
}

bool subpart_model_refused() { return g_subpart_refused; }

void remove_written_subparts() {
  for (const std::string& path : g_made_subparts) {
    if (std::remove(path.c_str()) == 0) log_info("Info: sub-part model %s removed\n", path.c_str());
  }
  g_made_subparts.clear();
}

int build_submodel_name(const char* main_path, GCO_block_struct& block, int detail_id, int mirror, double scale,
                        std::string& path, Subpart_list& list) {
  path.clear();
  const bool ps_assy = run_settings.catia4_writer.file_type == 5;
  const char* mirror_text = mirror == 1 ? "no" : "yes";
  std::string prefix;
  if (run_settings.concat_assy) {
    prefix = main_path;
    prefix += '_';
  } else {
    const std::string main = main_path;
    prefix = main.substr(0, name_part_start(main));
  }
  if (const char* p = os_getenv("VX_CATIA_PREFIX")) {
    prefix += p;
    prefix += '.';
  }
  if (prefix.size() > SUBPART_PREFIX_MAX) {
    log_error("Error: the sub-part name prefix of detail %d is longer than %zu characters\n       %s\n", detail_id,
              SUBPART_PREFIX_MAX, prefix.c_str());
    return -1;
  }
  std::vector<char> buffer(4096, '\0');
  HEntity_definition* slots = block.gco_data;
  std::string detail_name;
  if (detail_id >= 0 && detail_id < block.num_ents &&
      copy_tag_attribute_text(slots, detail_id, buffer.data(), buffer.size()) == 0)
    detail_name = buffer.data();
  const int name_status = detail_name.empty() ? -1 : 0;
  std::string stem = detail_name;
  if (ps_assy && detail_id >= 0 && detail_id < block.num_ents) {
    std::fill(buffer.begin(), buffer.end(), '\0');
    if (get_attribute_21001_text(slots, detail_id, buffer.data(), buffer.size()) == 0 &&
        is_meaningful_text(buffer.data()))
      stem = buffer.data();
  }
  std::string name;
  const int rc = make_submodel_file_name(name, stem, detail_name, prefix, main_path, detail_id, name_status, scale,
                                         SUBPART_NAME_PART_MAX, list);
  if (rc < 0) return rc;
  if (name.empty()) return 0;
  path = name + ".model";
  if (rc == 1) {
    log_info(own_text, "\nINFO >>>\n");
    log_info("INFO ASSY:%s\n", main_path);
    log_info("INFO ASSY: DETAIL    :%s\n", detail_name.c_str());
    log_info("INFO ASSY: GEOM FILE :%s\n", path.c_str());
    log_info("INFO ASSY: VXLREF    : %d :SCALE : %f :MIRROR : %s\n", detail_id, scale, mirror_text);
    log_info(own_text, "INFO <<<\n\n");
  }
  return rc;
}

int wr_detail_submodel_catia(const char* main_path, const char* title, double model_dimension,
                             GCO_block_struct& block, int detail_id, const double transform[12], double scale,
                             Subpart_counts& counts, Subpart_list& list) {
  const int mirror = ditto_mirror_sign(transform);
  const std::string main = main_path ? main_path : "";
  // Held by pointer so that a return through the recovery point sees it.
  const std::unique_ptr<Subpart_work> work = std::make_unique<Subpart_work>();
  struct Recovery {
    bool pushed = false;
    ~Recovery() {
      if (pushed) pop_recovery_context();
    }
  } recovery;
  if (!run_settings.catia4_writer.no_sigtrp) {
    push_recovery_context();
    recovery.pushed = recovery_stack != nullptr;
    if (recovery_stack && sigsetjmp(recovery_stack->context, 1) != 0) {
      // Resumed by the signal handler, which popped the record.
      recovery.pushed = false;
      const int signal = last_trapped_signal;
      end_run_on_interrupt(signal);
      const char* description = trapped_signal_text(signal);
      std::fputs(description, stdout);
      log_info(own_text, description);
      log_screen(own_text, " ******************************************* \n");
      log_screen("***  Signal %5d Error Occured - %s  ***\n", signal, main.c_str());
      log_screen(own_text, " ******************************************* \n");
      log_error(own_text, " ******************************************* \n");
      log_error("***  Signal %5d Error Occured - %s  ***\n", signal, main.c_str());
      log_error(own_text, " ******************************************* \n");
      os_output_discard(&writer_state().model_file);
      free_session_memory();
      account_copy_close();
      return 0;
    }
  }
  std::string path;
  const int named = build_submodel_name(main.c_str(), block, detail_id, mirror, mirror * scale, path, list);
  if (named < 0) {
    ++counts.errors;
    char reason[120];
    std::snprintf(reason, sizeof reason, "the name of the sub-part model of detail %d is refused: it is not written",
                  detail_id);
    name_detail_not_written(block, detail_id, reason);
    return 0;
  }
  if (named == 0 || path.empty()) return 0;
  if (run_settings.catia4_writer.file_type == 5 && run_settings.struct_read) return 0;
  // A name that is a file of the run (its progress file, its input, a
  // file it reads) is neither used nor replaced: the sub-part fails.
  if (run_output_refused(path.c_str())) {
    g_subpart_refused = true;
    ++counts.errors;
    return -1;
  }
  if (os_file_exists(path.c_str()) && !run_settings.delete_parts) {
    if (!g_exists_notice_shown) {
      log_screen(own_text, "Warn: Sub-parts found which already exists these will be used in the assembly\n");
      g_exists_notice_shown = true;
    }
    log_screen("%s\n", path.c_str());
    log_warning("Warn: Sub-part already exists this will be used in the assemby\n%s\n", path.c_str());
    ++counts.subparts;
    return 0;
  }
  int rc = copy_detail_block(&block, detail_id, &work->block, work->sources);
  work->copied = true;
  if (rc != 0) {
    log_error(own_text, "Error copying detail to gco block\n");
    return rc;
  }
  const double f = mirror * scale;
  if (std::fabs(f - 1) > 1e-7) {
    const Gco_transform scaling = {{f, 0, 0}, {0, f, 0}, {0, 0, f}, {0, 0, 0}};
    rc = transform_entities(&work->block, 0, work->block.num_ents, scaling);
    if (rc != 0) {
      log_error(own_text, "Error scaling detail \n");
      return rc;
    }
  }
  int elements = 0, errors = 0, failed = 0, close_result = -1;
  const bool existed = os_file_exists(path.c_str()) != 0;
  {
    const Account_of_copy account(work->block, work->sources);
    rc = write_model_session(path.c_str(), title, model_dimension, 1, 0, work->block, elements, errors, failed,
                             close_result);
  }
  if (!existed && os_file_exists(path.c_str())) g_made_subparts.push_back(path);
  counts.elements = elements;
  counts.failed = failed;
  counts.errors += errors;
  ++counts.subparts;
  return rc;
}
