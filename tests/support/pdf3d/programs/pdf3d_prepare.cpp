// pdf3d_prepare <gco> [keywords] [-o <gco>] [-p <progress file>]: the 3D
// PDF options read from
// the keywords as gcv_3dpdf reads them, the model preparation run on the
// .gco file, then a line per view
//   view <id> name <n> capture <0|1> default <0|1> eye <x y z> target <x y z> up <x y z>
// per ditto
//   ditto <id> name <n> detail <id> members <n>
// per live detail
//   detail <id> name <n> members <ids>
// and per entity type the block holds, its live entities (he_id 0 or more)
//   count <type name> <n>
// on standard output; -o writes the prepared block.  The progress file is
// the one given with -p, else gcv_3dpdf's default one (VXC_PROG_FILE or
// the temporary folder's), named on standard output first as
//   progress <path>  The notice script of
// the design, made in the temporary folder, is removed at the end.  Exit 0, 1 when the
// file cannot be read or the block cannot be written, 2 for a bad command
// line.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/structure.h"
#include "pdf3d/base/pdf_issues.h"
#include "pdf3d/prep/geometry_nodes.h"
#include "pdf3d/prep/model_access.h"
#include "pdf3d/prep/model_preparation.h"
#include "pdf3d/prep/view_queries.h"
#include "pdf3d/run/pdf_options.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

void print_views(GcoModel& model) {
  std::vector<int> views;
  list_views(model, views);
  for (int view : views) {
    const char* name = get_view_name(model, view);
    double eye[3], target[3], up[3], scale = 0;
    get_view_camera_point(model, view, eye, &scale);
    get_view_target(model, view, target);
    get_view_up_vector(model, view, up);
    const int capture = isViewACapture(model, view);
    const int is_default = get_default_view(model, view);
    std::printf("view %d name %s capture %d default %d eye %g %g %g target %g %g %g up %g %g %g\n", view,
                name && *name ? name : "-", capture, is_default, eye[0], eye[1], eye[2], target[0], target[1],
                target[2], up[0], up[1], up[2]);
  }
}

void print_dittos(const GcoModel& model) {
  for (int id = 0; id < model.block->num_ents; ++id) {
    const DITTO* d = model_record<const DITTO>(model, id, GCO_DITTO);
    if (!d) continue;
    const DETAIL* part = model_record<const DETAIL>(model, d->detail_id, GCO_DETAIL);
    std::printf("ditto %d name %s detail %d members %d\n", id, node_display_name(model, id).c_str(), d->detail_id,
                part ? part->num_ents : 0);
  }
}

void print_details(const GcoModel& model) {
  for (int id = 0; id < model.block->num_ents; ++id) {
    const DETAIL* d = model_record<const DETAIL>(model, id, GCO_DETAIL);
    if (!d || model.block->gco_data[id].he_id < 0) continue;
    std::string members;
    for (int i = 0; i < d->num_ents; ++i) members += (i ? " " : "") + std::to_string(d->member_ids[i]);
    const std::string name = model_tag_text(model, id);
    std::printf("detail %d name %s members %s\n", id, name.empty() ? "-" : name.c_str(),
                members.empty() ? "-" : members.c_str());
  }
}

void print_counts(const GcoModel& model) {
  std::vector<int> counts(GCO_MAX_TYPE + 1, -1);
  for (int id = 0; id < model.block->num_ents; ++id) {
    const HEntity_definition& s = model.block->gco_data[id];
    const int type = model_type(model, id);
    if (type <= 0 || type > GCO_MAX_TYPE) continue;
    int& count = counts[static_cast<std::size_t>(type)];
    count = std::max(count, 0) + (s.he_id >= 0 ? 1 : 0);
  }
  for (int type = 1; type <= GCO_MAX_TYPE; ++type)
    if (counts[static_cast<std::size_t>(type)] >= 0)
      std::printf("count %s %d\n", gco_type_name(type), counts[static_cast<std::size_t>(type)]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pdf3d_prepare <gco> [keywords] [-o <gco>]\n");
    return 2;
  }
  reset_run_state();
  gcv_3dpdf::reset_run_state();
  std::vector<std::string> arguments;
  std::string output, progress;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "pdf3d_prepare: -o needs a file\n");
        return 2;
      }
      output = argv[++i];
    } else if (std::strcmp(argv[i], "-p") == 0) {
      if (i + 1 >= argc || std::strlen(argv[i + 1]) >= PROGRESS_PATH_SIZE) {
        std::fprintf(stderr, "pdf3d_prepare: -p needs a file\n");
        return 2;
      }
      progress = argv[++i];
    } else {
      arguments.emplace_back(argv[i]);
    }
  }
  Pdf_options options;
  std::vector<std::string> missing, invalid;
  read_3dpdf_options(arguments, options, missing, invalid);
  for (const std::string& m : missing) std::fprintf(stderr, "pdf3d_prepare: missing value for %s\n", m.c_str());
  for (const std::string& v : invalid) std::fprintf(stderr, "pdf3d_prepare: invalid value for %s\n", v.c_str());
  if (!missing.empty() || !invalid.empty()) return 2;
  set_program_identity(PROGRAM_GCO_TO_3DPDF);
  if (!progress.empty()) {
    std::snprintf(progress_file_path, PROGRESS_PATH_SIZE, "%s", progress.c_str());
    progress_path_fixed = 0;
  }
  if (open_progress_file() != 0) {
    std::fprintf(stderr, "pdf3d_prepare: progress file %s cannot be opened\n", progress_file_path);
    return 1;
  }
  std::printf("progress %s\n", progress_file_path);
  GcoModel& model = get_gco_model();
  model.options = &options;
  model.gco_path = argv[1];
  if (!translate_gco_to_pdf(model)) {
    record_issue(104, "Failed to read GCV data");
    std::fprintf(stderr, "pdf3d_prepare: Failed to read GCV data from %s\n", argv[1]);
    return 1;
  }
  print_views(model);
  print_dittos(model);
  print_details(model);
  print_counts(model);
  // The notice script is the document writer's; nothing here reads it.
  if (!model.notice_path.empty()) std::remove(model.notice_path.c_str());
  if (!output.empty() && put_gco(output.c_str(), 1, model.block->gco_data, model.block->num_ents) != 0) {
    std::fprintf(stderr, "pdf3d_prepare: %s not written\n", output.c_str());
    return 1;
  }
  return 0;
}
