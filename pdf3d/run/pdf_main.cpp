// The run of gcv_3dpdf from the command line to the exit code.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "jt/structure/jt_file_helpers.h"
#include "pdf3d/base/a3d_calls.h"
#include "pdf3d/base/pdf_issues.h"
#include "pdf3d/base/pdf_strings.h"
#include "frame/reports/entity_listing.h"
#include "pdf3d/document/pdf_document.h"
#include "pdf3d/document/template_document.h"
#include "pdf3d/document/template_lists.h"
#include "pdf3d/document/report_page.h"
#include "pdf3d/prc/prc_model.h"
#include "pdf3d/prep/gco_model.h"
#include "pdf3d/prep/model_preparation.h"
#include "pdf3d/run/pdf_run.h"
#include "platform/os/os_env.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"
#include "platform/os/os_spawn.h"
#include "runtime/core/confirm.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/recovery.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/run_state.h"

namespace {

A3d_library& library = run_a3d_library();

constexpr const char* not_dirty_script =
    "function notDirty()\n"
    "{\n"
    "   console.println(\"dirty = false\");\n"
    "\tthis.dirty = false;\n"
    "}\n";

// The account of the model read (in a GCO mode or for a template's 3D
// field), printed once the output is written or not.
void account_of_output(bool written) { print_account_of_output(written, pdf_run_settings.output_file); }

// Ends the run from inside: issue 299, the banners, the exit code, the
// summary and the confirm line.
[[noreturn]] void terminate_early(int argc, char** argv, bool close_write_leg) {
  // Nothing is written: a model's account that waits for the output
  // names every entity.
  account_of_output(false);
  if (close_write_leg && pdf_run_settings.options.sub_process == 0) end_write_leg_xml();
  record_issue(299, "");
  const std::string wide(77, '*'), narrow(75, '*');
  const char* texts[] = {"Vantrel Solutions Limited.", "GCV_3DPDF - early termination due to serious issue"};
  for (int width : {77, 75}) {
    const std::string& rule = width == 77 ? wide : narrow;
    std::string blank(static_cast<std::size_t>(width), ' ');
    blank.front() = blank.back() = '*';
    auto framed = [&blank](const char* t) {
      std::string line = blank;
      line.replace(2, std::strlen(t), t);
      return line;
    };
    const std::string lines[] = {rule, blank, framed(texts[0]), blank, framed(texts[1]), blank, rule};
    for (const std::string& l : lines) {
      if (width == 77) log_header("%s\n", l.c_str());
      else log_screen("%s\n", l.c_str());
    }
  }
  log_screen("\nprogress file %s\n", progress_file_path);
  remove_startup_scripts();
  // Nothing is being completed: the temporaries of the run's outputs (the
  // staged entity report among them) go.
  os_output_remove_pending();
  const int code = compute_exit_code(pdf_run_settings.options.read_error);
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!output && ends_nocase(argv[i], ".pdf")) output = argv[i];
    if (equal_nocase(argv[i], "confirm") && i + 1 < argc) confirm_number = std::atoi(argv[i + 1]);
  }
  write_progress_output_type(pdf_run_settings.run_mode, output ? output : "");
  write_confirm_file(output ? output : "Unknown_Output_File");
  close_progress_file();
  std::fflush(stdout);
  std::exit(code);
}

// A status of the library: recorded, and true when it is a failure.
bool failed(A3DStatus status) { return a3d_failed(status); }

// The document closed and the library shut down and unloaded (each
// failing status recorded).
void shut_down_library(void* document) {
  const A3d_entries& e = library.entries;
  if (document) failed(A3D_CALL(e, A3DPDFDocumentClose, document));
  failed(A3D_CALL(e, A3DPDFTerminatePDFLib));
  failed(A3D_CALL(e, A3DDllTerminate));
  a3d_unload_library(&library);
}

bool manifest_mode(int mode) { return mode >= PDF_MODE_MANIFEST_ALL && mode <= PDF_MODE_MANIFEST_TBL; }
bool template_mode(int mode) { return mode == PDF_MODE_TEMPLATE_DIR || mode == PDF_MODE_PUBLISH; }

// The template modes' work on the document: the template filled, or its
// fields listed.  A GCO file of a 3D field that does not read, or a
// failure while publishing, ends the run early, the library shut down
// first (a process that ends with its documents open would leave them to
// the library's destruction at exit, after QPDF's own).
void template_document(PdfDocContext& context, Pdf_document_run& run, int argc, char** argv) {
  const Pdf_run_settings& s = pdf_run_settings;
  Template_run t;
  t.run_mode = s.run_mode;
  t.template_file = s.template_file;
  t.template_dir = s.template_dir;
  t.master_file = s.master_file;
  t.gco_input = s.gco_input;
  void* first_page = nullptr;
  if (manifest_mode(s.run_mode)) {
    write_template_manifest(t, context, &first_page);
    return;
  }
  try {
    GcoModel& model = get_gco_model();
    fill_template_document(model, run, t, context, &first_page);
  } catch (...) {
    if (s.run_mode != PDF_MODE_PUBLISH) throw;
    log_error("System Error - Unable To Write Data\n");
    record_issue(104, "System Error - Unable To Write Data");
    shut_down_library(context.document);
    terminate_early(argc, argv, true);
  }
  if (t.gco_read_failed) {
    shut_down_library(context.document);
    terminate_early(argc, argv, true);
  }
}

void launch_viewer() {
  const Pdf_run_settings& s = pdf_run_settings;
  if (!s.options.launch_viewer) return;
  if (s.output_file.empty() || !file_exists(s.output_file.c_str())) {
    std::printf("Output file [%s] NOT found cannot lauch Adobe !\n",
                s.output_file.empty() ? "NULL" : s.output_file.c_str());
    return;
  }
  std::printf("Output file [%s] Passed to Adobe ...\n", s.output_file.c_str());
  std::string viewer = "xdg-open";
  if (const char* cmd = os_getenv("VX_CMD_PATH_AND_EXE")) {
    viewer = cmd;
    std::printf("Cmd Exe [%s]\n", cmd);
  }
  // A name without a folder is looked for along PATH, never in the
  // working folder.
  if (viewer.find('/') == std::string::npos) {
    const std::string found = os_find_on_path(viewer.c_str());
    if (found.empty()) {
      std::printf("Viewer [%s] not found on PATH: cannot launch it\n", viewer.c_str());
      std::fflush(stdout);
      return;
    }
    viewer = found;
  }
  std::fflush(stdout);
  int child = 0;
  os_spawn_start({viewer, s.output_file}, &child);
}

// The model file as the PRC output file: 0 for no model file, else the
// library's status (recorded).
A3DStatus export_prc(void* model_file) {
  if (!model_file) return 0;
  const A3DRWParamsExportPrcData p = prc_export_settings(pdf_run_settings.options);
  const A3DStatus status = A3D_CALL(library.entries, A3DAsmModelFileExportToPrcFile, model_file, &p,
                                    pdf_run_settings.output_file.c_str(), nullptr);
  failed(status);
  return status;
}

// The model file as the U3D output file: 0 for no model file, else the
// library's status (recorded).  The compression from compress_tess: off
// at 0 (value 100), on at the medium value for 1, else on at its value.
A3DStatus export_u3d(void* model_file) {
  if (!model_file) return 0;
  A3DRWParamsExportU3DData p;
  a3d_clear(p);
  p.version = 1;
  const int tess = pdf_run_settings.options.compress_tess;
  if (tess == 0) {
    p.compress = false;
    p.compression_value = 100;
  } else if (tess == 1) {
    log_debug("Using 'compress_tess_med' value\n");
    p.compress = true;
    p.compression_value = 50;
  } else {
    p.compress = true;
    p.compression_value = static_cast<A3DUns8>(tess);
  }
  const A3DStatus status =
      A3D_CALL(library.entries, A3DAsmModelFileExportToU3DFile, model_file, &p, pdf_run_settings.output_file.c_str());
  failed(status);
  return status;
}

// The library's life around the document of the run.
void write_document(const char* lib_dir, const char* res_dir, int argc, char** argv) {
  Pdf_run_settings& s = pdf_run_settings;
  const A3d_entries& e = library.entries;
  A3DInt32 major = 0, minor = 0;
  bool broken = failed(A3D_CALL(e, A3DDllGetVersion, &major, &minor));
  log_debug("Check 3D PDF Initialise API VERSION %d.%d...\n", static_cast<int>(major), static_cast<int>(minor));
  broken = broken || failed(A3D_CALL(e, A3DDllInitialize, 9, 1));
  std::string resources;
  if (res_dir) {
    log_debug("Loading resources from VX_3DPDF_RES = [%s]\n", res_dir);
    resources = res_dir;
  } else {
    resources = std::string(lib_dir) + "/../resource";
    log_debug("Loading resources from VX_3DPDF_LIB = [%s]\n", resources.c_str());
  }
  if (!broken && A3D_CALL(e, A3DPDFInitializePDFLibAndResourceDirectory, resources.c_str()) != 0) {
    record_issue(401, "check VX_3DPDF_RES value");
    terminate_early(argc, argv, true);
  }
  if (!broken) log_debug("Resources loaded okay ...\n");
  A3DPDFDocument* document = nullptr;
  broken = broken || failed(A3D_CALL(e, A3DPDFDocumentCreateEmpty, &document));
  if (!broken && document) {
    log_debug("Set Doc information ...\n");
    A3DPDFDocumentInformationData info;
    a3d_clear(info);
    info.title = s.options.have_title ? s.options.title.c_str() : "Vantrel Solutions Limited 3DPDF Importer results";
    info.author = s.options.have_author ? s.options.author.c_str() : "Vantrel Solutions Limited.";
    info.subject = s.options.have_subject ? s.options.subject.c_str() : "CAD Import from another system";
    info.creator = "Vantrel Solutions Limited.";
    broken = failed(A3D_CALL(e, A3DPDFDocumentSetInformation, document, &info));
    PdfDocContext context;
    context.document = document;
    Pdf_document_run run;
    run.options = &s.options;
    run.gco_input = !s.gco_input.empty();
    run.input_file = s.input_file;
    run.output_file = s.output_file;
    run.node_names_needed = s.run_mode == PDF_MODE_TEST || template_mode(s.run_mode);
    const int mode = s.run_mode;
    const bool report = mode == PDF_MODE_GCV_3DPDF_REPORT;
    const bool gco_mode = mode == PDF_MODE_GCV_3DPDF || mode == PDF_MODE_GCV_PRC || mode == PDF_MODE_GCV_U3D || report;
    std::string staged_report;  // the temporary of the entity report
    // The model, by mode.
    if (!broken && gco_mode) {
      s.options.no_movies = 1;
      log_debug("Load gcv file ...\n");
      GcoModel& model = get_gco_model();
      model.options = &s.options;
      model.gco_path = s.gco_input;
      model.output_mode = mode;
      // The report's entity table is the listing's HTML data report,
      // written under a unique temporary beside its fixed name: what stands
      // under "<output>.html" is neither replaced nor removed.
      if (report && os_output_stage(s.report_file.c_str()) == OS_OK && os_output_staged_as(s.report_file.c_str())) {
        staged_report = os_output_staged_as(s.report_file.c_str());
        html_data_report_file = s.report_file;
      } else if (report) {
        log_screen("  Error - cannot write the entity report %s\n", s.report_file.c_str());
        log_error("Cannot write the entity report %s\n", s.report_file.c_str());
      }
      const int read = translate_gco_to_pdf(model, true);
      if (report) html_data_report_file.clear();
      if (!read) {
        log_error("GCO Read issue\n");
        record_issue(104, "Failed to read GCV data");
        terminate_early(argc, argv, true);
      }
      log_debug("GCO Data Read Okay ...\n");
      broken = build_model_data(model, run, context, &context.annot_3d, &context.model_file) != 0;
      if (!broken) add_view_images_as_attachments(run);
    } else if (!broken && (mode == PDF_MODE_PRC_3DPDF || mode == PDF_MODE_U3D_3DPDF || mode == PDF_MODE_STEP_3DPDF)) {
      broken = build_model_data(get_gco_model(), run, context, &context.annot_3d, &context.model_file) != 0;
    }
    // The mode's output.
    bool save = true;
    if (!broken && mode == PDF_MODE_GCV_PRC) {
      log_debug("Save PRC file ...\n");
      export_prc(context.model_file);
      save = false;
    } else if (!broken && mode == PDF_MODE_GCV_U3D) {
      log_debug("Save U3D file ...\n");
      export_u3d(context.model_file);
      save = false;
    } else if (!broken && (template_mode(mode) || manifest_mode(mode))) {
      template_document(context, run, argc, argv);
    } else if (!broken && report) {
      Report_page_run page_run;
      page_run.options = &s.options;
      page_run.model = &get_gco_model();
      page_run.report_file = staged_report;
      page_run.gco_input = s.gco_input;
      broken = create_report_page(page_run, context, context.annot_3d) != 0;
      // Kept under its fixed name with diagnostics on, as a whole output.
      if (!staged_report.empty() && s.options.diagnostics && file_exists(staged_report.c_str()))
        os_output_settle(s.report_file.c_str());
      else if (!staged_report.empty())
        os_output_unstage(s.report_file.c_str());
    } else if (!broken && mode != PDF_MODE_TEST) {
      if (s.options.no_poster && context.model_file) {
        broken = failed(A3D_CALL(e, A3DAsmModelFileDelete, context.model_file));
        context.model_file = nullptr;
      }
      void* page = nullptr;
      if (!broken) broken = create_model_page(run, context, &page, context.annot_3d) != 0;
    }
    if (context.model_file) {
      if (failed(A3D_CALL(e, A3DAsmModelFileDelete, context.model_file))) broken = true;
      context.model_file = nullptr;
    }
    if (!broken && save) broken = add_file_attachments(run, context) != 0;
    // GCV_PRC and GCV_U3D make no document: nothing more of it until the shutdown.
    broken = broken || !save ||
             failed(A3D_CALL(e, A3DPDFDocumentAddJavascriptFromString, document, "NotDirty", not_dirty_script));
    // An edit password alone still protects the document: it is the owner
    // password, the access password empty (the document opens without
    // one).  With permissions the owner password is the one given.
    if (!broken && (s.options.have_password || s.options.have_permission_password)) {
      const char* first = s.options.have_password ? s.options.password.c_str() : "";
      const char* second = "";
      if (s.options.have_permission_password) {
        if (s.options.have_password && s.options.password == s.options.permission_password) {
          log_screen("\n  Access and Edit Passwords should not be the same\n\n");
          log_warning("Access and Edit Passwords should not be the same\n");
        }
        log_info(s.options.have_password ? "Add Dual Password ...\n" : "Add Edit Password ...\n");
        second = s.options.permission_password.c_str();
      } else {
        log_info("Add Single Password ...\n");
      }
      broken = failed(A3D_CALL(e, A3DPDFDocumentSetPassword, document, first, second));
    }
    if (!broken && s.options.permissions != 0) {
      log_info("Add File Permissions %d\n", static_cast<int>(s.options.permissions));
      broken = failed(A3D_CALL(e, A3DPDFDocumentSetDocumentPermissions, document, s.options.permissions));
    }
    if (!broken) append_pdf_files(run, context);
    if (!broken && !s.output_file.empty() &&
        A3D_CALL(e, A3DPDFDocumentSave, document, s.output_file.c_str()) != 0)
      record_issue(600, "Failed to write PDF file");
  }
  // The library is shut down also after a failed call.
  shut_down_library(document);
}

// The output, or in the manifest modes the manifest file, must exist:
// false when it does not.
bool check_output_written() {
  const Pdf_run_settings& s = pdf_run_settings;
  if (manifest_mode(s.run_mode)) {
    const std::string manifest = template_manifest_path(s.template_dir, s.template_file);
    if (!file_exists(manifest.c_str())) record_issue(606, manifest.c_str());
    return true;
  }
  const std::string& out = s.output_file;
  // The earlier document stays under the name until a new one replaces
  // it: a name that still holds it was not written.
  if (out.empty()) record_issue(600, "NULL output file string");
  else if (!pdf_output_replaced()) record_issue(606, out.c_str());
  return !out.empty() && pdf_output_replaced();
}


}  // namespace

int run_gcv_3dpdf(int argc, char** argv) {
  const char* lib_dir = os_getenv("VX_3DPDF_LIB");
  const char* res_dir = os_getenv("VX_3DPDF_RES");
  gcv_3dpdf::reset_run_state();
  reset_pdf_run_state();
  run_status = 0;
  run_error_flag = 0;
  confirm_number = 0;
  if (!parse_command_line(argc, argv)) {
    record_issue(104, "Please check args");
    terminate_early(argc, argv, false);
  }
  // Before anything is written: no output may be a file the run reads.
  if (pdf_output_refused()) terminate_early(argc, argv, false);
  // A fault or a request to stop outside any recovery point ends the run
  // with its outputs' temporaries removed; one while a child runs stops it.
  if (!run_settings.catia4_writer.no_sigtrp) install_signal_handlers(2, 100, 100, 100);
  print_option_table();
  Pdf_run_settings& s = pdf_run_settings;
  if (s.run_mode == PDF_MODE_PUBLISH && s.master_is_list) {
    // Each listed manifest is a child run; this one loads no library and
    // writes no confirm line of its own.
    check_master_manifest_list();
    end_write_leg_xml();
    const int code = compute_exit_code(s.options.read_error);
    write_progress_output_type(s.run_mode, s.output_file);
    close_progress_file();
    return code;
  }
  const bool available = s.run_mode == PDF_MODE_TEST || s.run_mode == PDF_MODE_GCV_3DPDF ||
                         s.run_mode == PDF_MODE_GCV_PRC || s.run_mode == PDF_MODE_PRC_3DPDF ||
                         s.run_mode == PDF_MODE_STEP_3DPDF || s.run_mode == PDF_MODE_GCV_U3D ||
                         s.run_mode == PDF_MODE_U3D_3DPDF || template_mode(s.run_mode) || manifest_mode(s.run_mode) ||
                         s.run_mode == PDF_MODE_GCV_3DPDF_REPORT;
  if (!available) {
    // The other modes' work is not in this program yet.
    const std::string text = "mode " + s.mode_keyword + " not available";
    record_issue(600, text.c_str());
  } else {
    if (!lib_dir) {
      record_issue(400, "check VX_INST\\win64");
      terminate_early(argc, argv, true);
    }
    std::string why;
    if (!a3d_load_library(lib_dir, &library, &why)) {
      log_debug("%s\n", why.c_str());
      record_issue(400, "check VX_3DPDF_LIB value");
      terminate_early(argc, argv, true);
    }
    log_debug("loaded library - okay \n");
    write_document(lib_dir, res_dir, argc, argv);
    account_of_output(check_output_written());
  }
  const int code = compute_exit_code(s.options.read_error);
  if (s.options.sub_process == 0) end_write_leg_xml();
  write_progress_output_type(s.run_mode, s.output_file);
  if (!s.output_file.empty()) write_confirm_file(s.output_file.c_str());
  // The run's temporary notice script goes with the run.
  const std::string& notice = get_gco_model().notice_path;
  if (!notice.empty() && file_exists(notice.c_str())) std::remove(notice.c_str());
  remove_startup_scripts();
  capture_library_stderr(true);
  close_progress_file();
  launch_viewer();
  return code;
}
