#include "catia5/write/leg/write_entry.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "catia5/helper_library/lookups.h"
#include "catia5/read/state/read_log.h"
#include "catia5/utilities/gco_structure.h"
#include "catia5/utilities/reports.h"
#include "catia5/write/geometry/applied_materials.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/leg/assembly_commands.h"
#include "catia5/write/leg/cgr_output.h"
#include "catia5/write/leg/block_preparation.h"
#include "catia5/write/leg/part_names.h"
#include "catia5/write/leg/part_writer.h"
#include "catia5/write/leg/read_structure.h"
#include "catia5/write/leg/product_writer.h"
#include "catia5/write/leg/write_run.h"
#include "frame/reports/entity_account.h"
#include "frame/reports/entity_listing.h"
#include "model_ops/detail_explosion.h"
#include "model_repair/scaled_details.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/run_state.h"

namespace {

constexpr const char* session_name = "SampleSession";

enum : int {
  arg_debug = 0,
  arg_off_ditto = 10,
  arg_remove_groups = 105,
  arg_part_per_solid = 132,
  arg_assy_product = 21,
  arg_output_product_type = 32,
  arg_time = 69,
  arg_surf_check = 78,
  arg_surf_check_tol = 79,
  arg_create_cgr = 83,
  arg_close_session = 99,
};

// The result of a block this leg has no writer for.
constexpr int result_not_written = 4;
// The result of a session that could not be created.
constexpr int result_no_session = 5;

void timing(bool on, std::FILE* progress, const char* label, int start = 0) {
  if (on) log_time_step(progress, start, label, -1);
}

// Whether the block holds only DESIGN, FCETSOL and GROUP entities, with at
// least one FCETSOL.
bool facetted_only(const GCO_block_struct* block) {
  int facetted = 0;
  for (int id = 1; id < block->num_ents; ++id) {
    const int type = gco_slot_type(block, id);
    if (type == GCO_FCETSOL)
      ++facetted;
    else if (type != GCO_DESIGN && type != GCO_GROUP && type != 0)
      return false;
  }
  return facetted > 0;
}

// The first face checks, before the block is tested; always true.
bool first_face_checks(const catia5_write_args& options, GCO_block_struct* block) {
  check_face_info_CATIA5(options, block, true);
  return true;
}

void refuse(const char* what) {
  log_screen("Error: %s\n", what);
  log_error("Error: %s\n", what);
}

// Takes the fifteen switches over from the helper library, resets the run
// state, and hands the same switches back with the write leg's section.
void take_progress_switches(std::FILE* progress, double solid_tolerance, double edge_tolerance) {
  int s[15];
  VXC_get_gco_progress_globals(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12],
                               s[13], s[14]);
  reset_catia5_write_run();
  VXC_take_gco_progress_globals();
  catia5_write_run.progress = progress;
  catia5_write_run.solid_tolerance = solid_tolerance;
  catia5_write_run.edge_tolerance = edge_tolerance;
  xml_section_state = XML_SECTION_WRITE_LEG;
  VXC_set_gco_progress_globals(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], 0, s[13],
                               XML_SECTION_WRITE_LEG);
}

}  // namespace

int VXC_put_CATIA5_gco_block(std::FILE*& progress, long long start_time, catia5_write_args& options,
                             const char* release, double units, double solid_tolerance, double edge_tolerance,
                             const char* id_label, const char* output_name, int concat_assy, int smart,
                             GCO_block_struct* block, int& errors, int new_session,
                             const std::function<void(int result)>& before_end) {
  const int debug = options.get_write_arg(arg_debug);
  const bool time_on = options.get_write_arg(arg_time) >= 1;
  const bool close_session = options.get_write_arg(arg_close_session) != 0;
  const bool create_cgr = options.get_write_arg(arg_create_cgr) != 0;
  wr_entity_flags solids_flags, open_solids, faces;
  CATListValCATUnicodeString cgr_names;
  take_progress_switches(progress, solid_tolerance, edge_tolerance);
  // The read errors stay in the count the front end gets back; the writers
  // count their own from 0.
  const int read_errors = errors;
  if (read_errors != 0) set_read_error_flag();
  errors = 0;
  if (!output_name) {
    errors = read_errors;
    return 0;
  }
  int result = 0;
  // A block of facetted solids goes to the CGR file at once and its run
  // ends without the end of the timing trace.
  bool facetted = false;
  const auto write_cgr = [&] {
    timing(time_on, progress, "BEFORE CREATE CGR");
    write_catia5_cgr_output(progress, options, release, cgr_name_of_output(output_name).c_str(), block, errors);
    timing(time_on, progress, "AFTER CREATE CGR");
  };
  timing(time_on, progress, "BEGIN WRITE", 1);
  set_catia5_write_unit_scale(units);
  catia5_write_run.concat_assy = concat_assy;
  catia5_write_run.smart = smart;
  if (id_label) set_catia5_entity_id_label(id_label);
  catia5_write_run.surf_check = options.get_write_arg(arg_surf_check);
  catia5_write_run.surf_check_tol = options.get_write_arg_double(arg_surf_check_tol);
  if (!block) {
    refuse("No GCO block to write");
    result = result_not_written;
  } else if (first_face_checks(options, block) && facetted_only(block) &&
             !make_facetted_product_CATIA5(options, block, output_name)) {
    facetted = true;
    write_cgr();
  } else {
    errors += prepare_block_CATIA5(options, block, units);
    // A CATIA V5 read's dittos of its part, main body and open body go
    // back into the part they stand for, not into parts placed in a
    // product.
    dissolve_read_part_structure(block);
    log_write_units(units);
    // Scaled and mirrored placements get scaled copies of their details
    // before anything is counted or named, so that the command file's
    // sub-runs (which do the same on the same file) and this run name and
    // number the details alike.
    // What befalls a detail's scaled copy befalls the input's entity.
    std::vector<std::pair<int, int>> copies;
    if (resolve_scaled_dittos(block, &copies) != 0) log_error("Error: During removal of mirror and scaled details\n");
    account_copies(block->gco_data, copies);
    int solids = 0;
    int n = count_sub_products(options, block, &solids);
    if (options.get_write_arg(arg_part_per_solid) != 0 && solids > 1 &&
        !(options.get_write_arg(arg_assy_product) > 0 && gco_slot_type(block, options.get_write_arg(arg_assy_product)) == GCO_DETAIL))
      n += make_part_per_solid(block, output_name);
    const bool off_ditto = options.get_write_arg(arg_off_ditto) != 0;
    bool exploded = false;
    if (n > 0 && off_ditto) {
      if (options.get_write_arg(arg_remove_groups) != 0) remove_groups(block);
      // The account stays on the input's entities: the explosion renumbers
      // every slot.
      account_renumber_begin(block->gco_data);
      std::vector<int> sources;
      const int exploding = explode_details(block, &sources);
      account_renumber_end(std::move(sources));
      if (exploding == 0) {
        int count = block->num_ents;
        log_info("\nInfo:Following explosion of structure:-\n");
        log_screen("  Following explosion of structure:-\n");
        list_gco_entities(*block, count);
        if (debug & 8) dump_gco_block(debug, block, 0, block->num_ents);
        n = 0;
        exploded = true;
      } else {
        std::printf("Error: exploding structure\n");
        log_error("Error: exploding structure\n");
        result = result_not_written;
      }
    }
    // The sub-products are written by runs of their own first (a CGR of
    // the part needs none).
    if (result == 0 && options.get_write_arg(arg_assy_product) == 0 && (n > 0 || !create_cgr) && !exploded)
      if (write_assembly_command_file(progress, nullptr, options, block, -1, output_name, nullptr, 1.0, nullptr) != 0) {
        // The top product is still written; the run ends as a failed write.
        catia5_write_run.write_failed = 1;
        ++errors;
      }
    if (result != 0) {
      // The explosion failed: nothing is written.
    } else if (n == 0 && create_cgr) {
      write_cgr();
    } else if (n == 0 && is_3dxml_type(catia5_output_type(options))) {
      // The layer saves a part as 3DXML from the triangles of its bodies,
      // and this leg writes no B-rep solid into a part yet: the archive
      // would hold the structure without the solids' representation.
      refuse("3DXML output is not supported by this write leg");
      result = result_not_written;
    } else {
      timing(time_on, progress, "BEFORE CREATE SESSION");
      HRESULT created = S_OK;
      if (new_session != 0 || !catia5_write_session || caa_current_session() != catia5_write_session) {
        CATSession* made = nullptr;
        created = Create_Session(session_name, made);
        if (created == S_OK) catia5_write_session = made;
        if (FAILED(created)) catia5_write_session = nullptr;
      }
      if (created == S_OK && catia5_write_session) {
        timing(time_on, progress, "AFTER CREATE SESSION");
        CATISysCacheSettingAtt* cache = nullptr;
        if (SUCCEEDED(CATInstantiateComponent("CATSysCacheSettingCtrl", IID_CATISysCacheSettingAtt,
                                              reinterpret_cast<void**>(&cache))) &&
            cache) {
          CATBoolean on = FALSE_CAA;
          cache->GetActivationMode(on);
          log_session_line("  CATIA V5 Cache Mode   : %s\n", on ? "Enabled" : "Disabled");
          cache->Release();
        }
        int written = 0;
        GCO_block_struct* part_block = block;
        Catia5_part_step step;
        step.progress = progress;
        step.release = release ? release : "";
        step.options = &options;
        step.block = &part_block;
        step.output_name = output_name;
        step.solids = &solids_flags;
        step.open_solids = &open_solids;
        step.faces = &faces;
        step.file_counter = &written;
        step.cgr_names = &cgr_names;
        step.errors = &errors;
        if (n > 0) {
          Catia5_product_write product;
          product.progress = progress;
          product.release = step.release;
          product.options = &options;
          product.block = block;
          product.output_name = output_name;
          product.solids = &solids_flags;
          product.open_solids = &open_solids;
          product.faces = &faces;
          product.file_counter = &written;
          product.cgr_names = &cgr_names;
          product.errors = &errors;
          if (CATDocument* root = wr_product_CATIA5(product)) root->Release();
          free_reference_list(&product.references);
        } else if (CATDocument* document = wr_3dxml_and_cgr_output(step)) {
          document->Release();
        }
        print_write_result_tables(solids_flags, open_solids, faces, catia5_entity_id_label(), debug);
        if (progress) std::fflush(progress);
        result = catia5_write_run.write_failed ? -1 : 0;
        if (close_session) {
          close_material_document();
          Delete_Session(session_name, 0, 0);
          catia5_write_session = nullptr;
        }
      } else if (created == S_FALSE) {
        timing(time_on, progress, "AFTER CREATE SESSION S_FALSE");
        std::printf("Error: Can't create the CATIA5 session because it already exists\n");
        log_error("Error: Can't create the session because it already exists\n");
        result = 4;
      } else {
        // E_FAIL leaves its own trace; any other failure gets a line.
        if (created == E_FAIL)
          timing(time_on, progress, "AFTER CREATE SESSION E_FAIL");
        else
          refuse("Can't create the CATIA5 session");
        result = result_no_session;
      }
    }
  }
  if (!facetted) timing(time_on, progress, "END WRITE");
  if (catia5_write_run.feature_audit) {
    std::fclose(catia5_write_run.feature_audit);
    catia5_write_run.feature_audit = nullptr;
  }
  if (std::getenv("VXC_DEBUG_TIME")) {
    const int seconds = static_cast<int>(static_cast<long long>(std::time(nullptr)) - start_time);
    std::printf("ELAPSED RUN TIME: %5d seconds\n", seconds);
    log_info("ELAPSED RUN TIME: %5d seconds\n", seconds);
  }
  const char* product_type = options.get_write_arg_char(arg_output_product_type);
  if (product_type && std::string(product_type) == "3dxml" && create_cgr && cgr_names.Size() > 0) {
    log_info("Info: Deleting CGR files as not required for 3DXMl\n");
    for (int i = 1; i <= cgr_names.Size(); ++i) {
      const char* name = cgr_names[i].ConvertToChar();
      if (os_file_is_regular(name) && access(name, R_OK) == 0 && unlink(name) == 0) log_info("Info: Deleted %s\n", name);
    }
  }
  // What the account names of its own goes into the file before its end,
  // also for a caller that prints the account after this.
  account_settle_expressions();
  if (before_end) before_end(result);
  end_write_leg_xml();
  close_progress_xml();
  if (progress) {
    std::fputs("--- The End ---\n", progress);
    if (progress == progress_stream())
      close_progress_file();
    else
      std::fclose(progress);
    progress = nullptr;
  }
  errors += read_errors;
  return result;
}
