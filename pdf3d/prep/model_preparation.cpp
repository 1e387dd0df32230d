// The model preparation pipeline.
#include "pdf3d/prep/model_preparation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frame/reports/entity_account.h"
#include "frame/reports/entity_listing.h"
#include "gco/access/report_data.h"
#include "gco/file/gco_file.h"
#include "model_repair/scaled_details.h"
#include "pdf3d/base/pdf_issues.h"
#include "pdf3d/base/pdf_option_values.h"
#include "pdf3d/prep/csg_facets.h"
#include "pdf3d/prep/detail_expansion.h"
#include "pdf3d/prep/entity_selection.h"
#include "pdf3d/prep/geometry_nodes.h"
#include "pdf3d/prep/model_access.h"
#include "pdf3d/prep/node_attributes.h"
#include "pdf3d/prep/occurrence_tree.h"
#include "pdf3d/prep/pmi_queries.h"
#include "pdf3d/prep/pmi_table.h"
#include "pdf3d/prep/preparation_steps.h"
#include "pdf3d/prep/solid_repairs.h"
#include "pdf3d/prep/surface_conversion.h"
#include "pdf3d/prep/view_queries.h"
#include "platform/os/os_file.h"
#include "pmi/prep/pmi_entry.h"
#include "pmi/stroke/tess/pmi_tess.h"
#include "pmi/stroke/tess/stroke_fonts.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The progress file swapped for a scratch file while the preparation runs.
class Scratch_progress {
 public:
  // The swap is skipped, and the object stays inactive, when it is not wanted, when no progress
  // stream is open, or when the longer path would not fit in the fixed path buffer. The path and
  // append mode are saved before the globals change, because restore() has nothing else to rebuild
  // them from.
  explicit Scratch_progress(bool use) {
    if (!use || !progress_stream()) return;
    const std::string scratch = std::string(progress_file_path) + "X";
    if (scratch.size() >= PROGRESS_PATH_SIZE) return;
    real_ = progress_file_path;
    append_ = progress_append;
    close_progress_file();
    std::snprintf(progress_file_path, PROGRESS_PATH_SIZE, "%s", scratch.c_str());
    // The scratch file starts empty, so nothing left in a file of that name is mixed in.
    progress_append = 0;
    // When the scratch file cannot be opened, the real one is put back and active_ stays false, so
    // end() later does nothing.
    if (open_progress_file() != 0) {
      restore();
      return;
    }
    active_ = true;
    begin_report_keeping();
  }
  Scratch_progress(const Scratch_progress&) = delete;
  Scratch_progress& operator=(const Scratch_progress&) = delete;
  ~Scratch_progress() { end(); }

  // The scratch file closed and deleted, the progress file reopened for
  // appending and given the scratch file's error and warning lines.
  void end() {
    // The flag is cleared first, so the explicit call in translate_gco_to_pdf and the later one
    // from the destructor do the work once.
    if (!active_) return;
    active_ = false;
    // The kept reports are fetched before the files change hands and logged after restore(), so
    // they land in the real progress file and not in the one being deleted.
    const std::vector<Kept_report> kept = end_report_keeping();
    close_progress_file();
    std::remove(progress_file_path);
    restore();
    for (const Kept_report& report : kept) {
      if (report.error) log_error(own_text, report.text.c_str());
      else log_warning(own_text, report.text.c_str());
    }
  }

 private:
  void restore() {
    std::snprintf(progress_file_path, PROGRESS_PATH_SIZE, "%s", real_.c_str());
    // Append mode is forced for this one reopening, otherwise the lines written before the swap
    // could be lost. The mode saved by the constructor is then put back.
    progress_append = 1;
    open_progress_file();
    progress_append = append_;
  }
  bool active_ = false;
  std::string real_;
  int append_ = 0;
};

// 0 adds nothing, 3 calls the 3rd builder, and 1 calls it just for a CATIA V5 source. Other
// settings call the 1st builder, so 1 with another source ends there too.
void add_standard_views(GcoModel& model, int setting) {
  if (setting == 0) return;
  const bool third = setting == 3 || (setting == 1 && is_catia5_source(model));
  if (third) build_standard_views_3rd(model);
  else build_standard_views_1st(model);
  log_debug("addStandardViews - done\n");
}

// A sub_process of 1 turns the list switch on around the call. Otherwise the listing is made when
// the switch is already on or output_mode is 9. The switch is off after either listing.
void list_entities(GcoModel& model) {
  const Pdf_options& o = model_options(model);
  int count = model.block->num_ents;
  if (o.sub_process == 1) {
    progress_switches.list = 1;
    list_gco_entities(*model.block, count);
    progress_switches.list = 0;
  } else if (progress_switches.list || model.output_mode == 9) {
    list_gco_entities(*model.block, count);
    progress_switches.list = 0;
  }
}

}  // namespace

namespace {

// A model read whose account waits for the output.
bool account_waits = false;

}  // namespace

void print_account_of_output(bool written, const std::string& output) {
  // The reason is built even for a written output, but it is handed on as text for the unwritten
  // case. An empty output name gives "the output not written".
  const std::string reason = (output.empty() ? std::string("the output") : output) + " not written";
  // The models of the fields read before, then the last.
  account_print_set_aside(written, reason.c_str());
  if (!account_waits) return;
  account_waits = false;
  // The entities must be marked as not kept before the account is printed, as the printed account
  // is where this shows.
  if (!written) account_output_not_kept(reason.c_str());
  print_entity_account();
}

int translate_gco_to_pdf(GcoModel& model, bool account_later) {
  const Pdf_options& o = model_options(model);
  // Both error flags are remembered here and put back after the preparation, so errors counted in
  // between do not reach the caller.
  const int read_errors = run_read_error_flag, write_errors = run_error_flag;
  const double units = run_settings.units;
  // The tolerance is 0.001 divided by the units: units of 25.4 give about 0.0000394. With units of
  // 0 the model keeps the tolerance it came with.
  if (units != 0) model.repair_tolerance = 0.001 / units;
  Scratch_progress scratch(!o.diagnostics);
  const bool loaded = load_gco_file(model.gco_path.c_str(), model.block) >= 0;
  // A local copy, since apply_groups_mode gets its address and may change it while the options are
  // const. lift_subassembly_pmi uses the result much later.
  int move_subassy_pmi = o.move_subassy_pmi;
  // The model read before (another 3D field's) waits for the document
  // with its account.
  if (account_waits || account_has_set_aside()) account_set_aside();
  else account_reset();
  account_waits = false;
  if (loaded) {
    account_open(*model.block);
    apply_read_leg_defaults(model);
    // A failed read leg is recorded as an issue, but the preparation goes on with what was loaded.
    if (o.read_error) {
      char text[160];
      std::snprintf(text, sizeof text, "Errors In Read Leg [%s]\n", source_system_name(model));
      record_issue(600, text);
    }
    write_notice_script(model);
    apply_groups_mode(model, &move_subassy_pmi);
    name_unnamed_instances(model);
    copy_part_attributes_to_instances(model);
    apply_views_filter(model);
    dump_attributes_file(model);
    log_debug("Units %f\n", units);
    model.units = units;
    if (o.expand_part) {
      expand_gco_detail_entities(model, o.use_gcv.empty() ? model.gco_path : o.use_gcv);
      log_debug("expanded part \n");
    }
    if (!o.source_file.empty()) {
      const int design = find_design_entity(model);
      if (design >= 0) addReportData(o.source_file.c_str(), model.block->gco_data, design);
    }
    log_debug("addReportData - done\n");
    // The option is copied into the model, and the test further down reads the model's member, not
    // the option.
    model.instance_removal = o.remove_scale_mirrored;
    create2dCurvesAndCheckMultUnits(model);
    log_debug("create2dCurvesAndCheckMultUnits - done\n");
    if (model.instance_removal == 1) {
      // The removal fills this list of id pairs, and account_copies needs it straight afterwards
      // to relate the copies to their entities.
      std::vector<std::pair<int, int>> copies;
      remove_mirror_and_scale_details(model.block, &copies);
      account_copies(model.block->gco_data, copies);
      log_debug("remove_mirror_and_scale_details - done\n");
    }
    if (model.output_mode == 9) {
      extract_pmi_info_table(model);
      log_debug("extract_pmi_info_table - done\n");
    }
    convert_prim_to_brep(model);
    log_debug("convert_prim_to_brep - done\n");
    // CSG solids as facets: a chord of 0.05 mm, 15 degrees.
    convert_csg_to_facets(model, 0.05 / (model.units > 0 ? model.units : 1), 15 * 3.14159265358979323846 / 180);
    log_debug("convert_csg_to_facets - done\n");
    if (o.fixup == 2) {
      FixGcoData(model);
      log_debug("FixGcoData - done\n");
    } else if (o.fixup == 1) {
      FixGcoDataLite(model);
      log_debug("FixGcoDataLite - done\n");
    }
    if (o.group_solids) {
      merge_detail_open_solids(model);
      merge_top_level_open_solids(model);
      log_debug("groupOpenSolids - done\n");
    }
    convert_curves_to_pcurves(model);
    ConvertSurfaces(model);
    if (o.stroked_pmi && !model.source_stroke_off) {
      // Both settings are run-wide, so they are saved, forced to 1 for this call and put back
      // below.
      const int stroke = run_settings.stroke_pmi, pp = run_settings.pp_pmi;
      run_settings.stroke_pmi = run_settings.pp_pmi = 1;
      // Texts the built-in stroke fonts draw lose nothing: a missing font
      // file source is a warning of this run (its account names what is
      // not written).
      const bool fallback = font_fallback_warnings();
      set_font_fallback_warnings(true);
      // The fault counter runs on across calls, so the difference from this reading is what
      // counts: 3 before and 5 after reports 2.
      const long faults = stroke_glyph_faults();
      pp_and_stroke_gco_block(model.block, nullptr);
      set_font_fallback_warnings(fallback);
      // A character no font holds is drawn as a square or not at all: the
      // markup is not the text, so the document is incomplete whatever the
      // preparation's own error count says.
      if (stroke_glyph_faults() > faults) {
        char text[120];
        std::snprintf(text, sizeof text, "PMI text characters not in the stroke fonts (%ld)",
                      stroke_glyph_faults() - faults);
        record_issue(600, text);
      }
      run_settings.stroke_pmi = stroke, run_settings.pp_pmi = pp;
      log_debug("pp_and_stroke_gco_block - done\n");
    } else {
      log_debug("pp_and_stroke_gco_block - not needed\n");
    }
    add_standard_views(model, o.add_standard_views);
    // Counting comes after the standard views are added, so no_views is set when neither the
    // source nor that step gave a view.
    if (count_views(model) == 0) {
      log_info("No Views\n");
      model.no_views = true;
    }
    lift_subassembly_pmi(model, move_subassy_pmi != 0);
    createAnyAssyGeomNodes(model);
    log_debug("createAnyAssyGeomNodes - done\n");
    if (o.occur_tree != 0) {
      // The tree is printed before and after the occurrence tree is built, so the two can be
      // compared in the log. The environment variable affects the second print alone.
      print_instance_tree(model, "INSTANCE TREE", false);
      build_occurrence_tree(model, o.occur_tree);
      print_instance_tree(model, "OCCURRENCE TREE", std::getenv("VX_3DPDF_TEST_OCC_COLOURS") != nullptr);
    }
    if (!o.omit_block_resize) {
      resizeBlock(model);
      log_debug("resizeBlock - done\n");
    }
    if (!o.attr_filter_file.empty() && !o.no_attrs) {
      if (os_file_exists(o.attr_filter_file.c_str())) {
        create_gco_attribute_filter(model, o.attr_filter_file.c_str(), o.attr_filter_mode == 2);
        log_debug("create_gco_attribute_filter - done\n");
      } else {
        // A filter file that is named but missing turns attributes off altogether, instead of
        // letting them all through unfiltered.
        model.attributes_off = true;
        log_debug("Specfied attribute filter [%s] not found - disable attributes\n", o.attr_filter_file.c_str());
      }
    }
  }
  // The real progress file must be back before the listing and the account below are printed, or
  // their lines would go to the scratch file and be deleted with it. A failed load passes here as
  // well.
  scratch.end();
  if (!loaded) account_release_block();
  if (run_read_error_flag > read_errors) {
    log_debug("Ingore these RD errors !\n");
    run_read_error_flag = read_errors;
  }
  if (run_error_flag > write_errors) {
    log_debug("Ingore these WR errors !\n");
    run_error_flag = write_errors;
  }
  if (!loaded) return 0;
  list_entities(model);
  account_dimensions_without_markup(model);
  account_kinds_without_model_form(model);
  // The account of the model: an entity the document leaves out makes
  // the output incomplete and the run a failed write (compute_exit_code).
  if (!account_later) print_entity_account();
  // Remembered for print_account_of_output, or for the next model read, which sets this account
  // aside.
  account_waits = account_later;
  // The block is released last, after the steps that enter its dimensions and kinds in the
  // account.
  account_release_block();
  return 1;
}
