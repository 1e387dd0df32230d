// The template document: a template PDF's pages appended to the run's
// document and its fields filled from the master manifest in three passes
// (the pages' fields scanned; 3D data placed and the page's tables drawn;
// images, texts, signature fields, HTML tables and the centre-of-rotation
// button).
#include "pdf3d/document/template_document.h"

#include <cstring>
#include <vector>

#include "gco/model/gco_block.h"
#include "jt/structure/jt_file_helpers.h"
#include "pdf3d/base/a3d_calls.h"
#include "pdf3d/base/pdf_issues.h"
#include "pdf3d/base/pdf_option_values.h"
#include "pdf3d/base/pdf_strings.h"
#include "pdf3d/document/html_tables.h"
#include "pdf3d/document/report_page.h"
#include "pdf3d/document/movies.h"
#include "pdf3d/document/template_lists.h"
#include "pdf3d/document/template_lookup.h"
#include "pdf3d/document/view_carousel.h"
#include "pdf3d/prc/prc_views.h"
#include "pdf3d/prep/gco_model.h"
#include "pdf3d/prep/model_preparation.h"
#include "frame/reports/entity_listing.h"
#include "runtime/core/progress.h"

namespace {

const A3d_entries& e() { return run_a3d(); }

bool contains(const std::string& name, const char* keyword) { return name.find(keyword) != std::string::npos; }

// The centre-of-rotation script: a selected node is shown alone, zoomed
// onto and made the camera's target, then every node is shown again.
constexpr const char* centre_of_rotation_script =
    "function show_all(scene)\n"
    "{\n"
    "  for (var i = 0; i < scene.nodes.count; i++) scene.nodes.getByIndex(i).visible = true;\n"
    "}\n"
    "function show_node_recursive(node)\n"
    "{\n"
    "  var child = node.firstChild;\n"
    "  if (child == null) node.visible = true;\n"
    "  while (child != null) {\n"
    "    show_node_recursive(child);\n"
    "    child = child.nextSibling;\n"
    "  }\n"
    "}\n"
    "function show_node(scene, name)\n"
    "{\n"
    "  for (var i = 0; i < scene.nodes.count; i++) scene.nodes.getByIndex(i).visible = false;\n"
    "  var node = scene.nodes.getByName(name);\n"
    "  if (node != null) show_node_recursive(node);\n"
    "}\n"
    "function displayPartZoom(scene, c3d, total_diagonal)\n"
    "{\n"
    "  var camera = scene.cameras.getByIndex(0);\n"
    "  var box = scene.computeBoundingBox();\n"
    "  var centre = box.min.add(box.max).scale(0.5);\n"
    "  var diagonal = box.max.subtract(box.min).length;\n"
    "  console.println(\"BBOX diag : \" + diagonal);\n"
    "  var part_distance = (diagonal / 2) / Math.tan(0.6 * camera.fov);\n"
    "  var total_distance = (total_diagonal / 2) / Math.tan(0.6 * camera.fov);\n"
    "  camera.targetPosition.set(centre);\n"
    "  console.println(\"Total : \" + total_distance);\n"
    "  console.println(\"Part : \" + part_distance);\n"
    "  camera.viewPlaneSize = part_distance;\n"
    "  scene.update();\n"
    "  c3d.runtime.refresh();\n"
    "}\n"
    "function SetCenterOfRot()\n"
    "{\n"
    "  var a3d = this.getAnnots3D(0)[0];\n"
    "  a3d.activated = true;\n"
    "  var c3d = a3d.context3D;\n"
    "  var scene = c3d.scene;\n"
    "  var box = scene.computeBoundingBox();\n"
    "  var total_diagonal = box.max.subtract(box.min).length;\n"
    "  var selected = c3d.runtime.selectedNode;\n"
    "  if (selected != null) {\n"
    "    show_node(scene, selected.name);\n"
    "    displayPartZoom(scene, c3d, total_diagonal);\n"
    "    show_all(scene);\n"
    "  }\n"
    "}\n";

const char* const movie_buttons[] = {"movie_reset_button", "movie_step_button", "movie_play_button",
                                     "movie_pause_button"};

// What the scans of the pages found for the run: the movie buttons and
// their settings, and the list fields of the page scanned last.
struct Template_scan {
  int movie_fields = 0;
  bool movies = false;  // all four movie buttons and the movie selection
  Movie_button_colours colours;
  bool display_views = false, scroll_list = false, selection_box = false;  // on the page scanned last
};

Template_scan& template_scan() {
  static Template_scan scan;
  return scan;
}

// A page of the document and its fields with their information.
struct Page_fields {
  A3DPDFPage* page = nullptr;
  std::vector<A3DPDFFieldData> fields;
  std::vector<std::string> names;  // the fields' names, kept
};

A3DStatus page_fields(PdfDocContext& context, A3DInt32 index, Page_fields* out) {
  *out = Page_fields{};
  A3DStatus status = A3D_CALL(e(), A3DPDFDocumentGetPage, context.document, index, &out->page);
  A3DInt32 count = 0;
  A3DPDFField** handed = nullptr;
  if (status == 0) status = A3D_CALL(e(), A3DPDFPageGetFields, out->page, &count, &handed);
  if (a3d_failed(status)) return status;
  const std::vector<A3DPDFField*> fields(handed, handed + count);
  for (A3DPDFField* field : fields) {
    A3DPDFFieldData info;
    a3d_clear(info);
    status = A3D_CALL(e(), A3DPDFFieldGetInformation, field, &info);
    if (a3d_failed(status)) return status;
    out->names.emplace_back(info.name ? info.name : "");
    out->fields.push_back(info);
  }
  return 0;
}

// The tables the pages' fields ask for, set when their fields are
// registered and cleared when drawn.
struct Page_flags {
  bool bom_table = false;
  bool instance_table = false;
};

// The table fields of a page registered for its widgets (a later field of
// a kind replaces an earlier one).
void register_page_tables(const Page_fields& page, Page_flags& flags) {
  for (std::size_t i = 0; i < page.names.size(); ++i) {
    const std::string& name = page.names[i];
    const A3DPDFFieldData& f = page.fields[i];
    if (contains(name, "table_bom")) {
      flags.bom_table = true;
      register_bom_table_field(page.page, f.left, f.bottom, f.right, f.top, name.c_str());
    }
    if (contains(name, "table_instance")) {
      flags.instance_table = true;
      reset_instance_table_field();
      Table_field_placement& p = table_field_placement(TABLE_INSTANCE);
      p.left = f.left;
      p.bottom = f.bottom;
      p.right = f.right;
      p.top = f.top;
      p.width = f.right - f.left;
      p.page = page.page;
      p.field_name = name;
      p.registered = 1;
    }
  }
}

// The page's registered tables, each from the model read last.
void display_page_tables(GcoModel& model, PdfDocContext& context, Page_flags& flags) {
  if (flags.bom_table) {
    log_debug("Display Bom Table\n");
    log_screen("  Display Bom Table ...\n");
    write_bom_table_field(model, context.document);
    flags.bom_table = false;
  }
  if (flags.instance_table) {
    log_debug("Display Instance Table\n");
    log_screen("  Display Instance Table ...\n");
    write_instance_table_field(model, context.document);
    flags.instance_table = false;
  }
}

// One page's scan: in the first pass every field named, the movie buttons
// counted and the fields this program leaves empty warned of; in the
// second the page's list fields registered for its widgets.
void scan_template_fields(const Page_fields& page, int index, const Pdf_options& options, bool first_pass) {
  Template_scan& scan = template_scan();
  for (std::size_t i = 0; i < page.names.size(); ++i) {
    const std::string& name = page.names[i];
    const A3DPDFFieldData& f = page.fields[i];
    if (first_pass) {
      log_debug("Field name %s\n", name.c_str());
      bool movie_field = contains(name, "selection_box_movie");
      for (const char* button : movie_buttons) movie_field = movie_field || name == button;
      if (movie_field && ++scan.movie_fields == 5) {
        log_debug("Movie Buttons reset,step,play,pause & selection ACTIVE\n");
        scan.movies = true;
      }
    } else if (contains(name, "display_views")) {
      // The layout of the page's last display-views field.
      scan.display_views = true;
      log_debug("Field For Page : name %s page %d\n", name.c_str(), index);
      carousel_layout() = CarouselLayout{};
      masterManifestXML(page.page, name.c_str(), f.left, f.bottom, f.right, f.top);
    } else if (contains(name, "scroll_list")) {
      scan.scroll_list = true;
      register_scroll_list_field(page.page, f.left, f.bottom, f.right, f.top, name.c_str());
    } else if (contains(name, "selection_box_views") || contains(name, "selection_box_parts") ||
               contains(name, "selection_box_movie")) {
      scan.selection_box = true;
      register_selection_box(page.page, name.c_str());
    } else if (contains(name, "selection_box_files")) {
      scan.selection_box = true;
      register_file_selection_box(page.page, name.c_str(), options);
    }
  }
}

// The first pass's note of the HTML table whose file the listing of the
// GCO model writes.
void note_entity_table(const Page_fields& page, Template_run& t) {
  for (const std::string& name : page.names) {
    HtmlTableSettings html;
    if (contains(name, "table_html") &&
        lookup_template_field(get_template_manifest({t.template_dir, t.master_file}), name, TABLE_HTML, html) &&
        !html.html_file.empty() && html.generate_entity_table) {
      log_info("create entity table enabled\n");
      t.entity_table_file = html.html_file;
    }
  }
}

// The movie definition of the play button, kept for the run: its frame
// step and play rate, its loop and the buttons' colours; and the view
// numbering and name trim of the display-views fields.
void keep_movie_settings(Template_run& t, Pdf_document_run& run, const Page_fields& page) {
  for (const std::string& name : page.names) {
    DisplayViewsSettings views;
    if (contains(name, "display_views") &&
        lookup_template_field(get_template_manifest({t.template_dir, t.master_file}), name, DISPLAY_VIEWS, views)) {
      if (views.add_view_count) {
        log_info("add view counts enabled\n");
        set_view_numbering(true);
      }
      if (views.trim_view_name_len) {
        log_info("trim view name length enabled %d\n", views.trim_view_name_len);
        set_view_name_trim(views.trim_view_name_len);
      }
    }
    MovieControlSettings movie;
    if (name != "movie_play_button" ||
        !lookup_template_field(get_template_manifest({t.template_dir, t.master_file}), name, MOVIE_CONTROL, movie))
      continue;
    log_info("movie play rate %g sample %g \n", static_cast<double>(movie.play_rate),
             static_cast<double>(movie.sample_rate));
    Pdf_model_run_state& state = pdf_model_run_state_to_set();
    state.frame_step = movie.sample_rate;
    state.playback_adjust = movie.play_rate;
    run.movie_loop = movie.loop != 0;
    Movie_button_colours& c = template_scan().colours;
    for (int k = 0; k < 3; ++k) {
      c.done[k] = movie.done_rgb[k];
      c.active[k] = movie.active_rgb[k];
      c.normal[k] = movie.default_rgb[k];
    }
  }
}

// The movie buttons' scripts: the document's movie functions, then each
// button's call with the run's time line.
A3DStatus set_movie_scripts(PdfDocContext& context, A3DPDFPage* page) {
  A3DStatus status = A3D_CALL(e(), A3DPDFDocumentAddJavascriptFromString, context.document, "MyMovieFns",
                              write_movie_javascript(template_scan().colours).c_str());
  const auto action = [&](const char* field, const std::string& script) {
    if (status == 0) status = A3D_CALL(e(), A3DPDFPageFieldSetActionJavascriptFromString, page, field, script.c_str());
  };
  action("movie_pause_button", "pauseButton()");
  action("movie_play_button", "playButton();");
  const std::string frames = script_literal(movie_frame_text());
  int total_steps = 0;
  for (const int steps : movie_timeline().steps) total_steps += steps;
  log_debug("Movie frames step:start:stop [%s]\n", frames.c_str());
  action("movie_step_button",
         format_script("stepButton(%g, %d, \"%s\")", movie_timeline().time_step, total_steps, frames.c_str()));
  action("movie_reset_button", "resetButton()");
  action("movie_play_button", format_script("playButton(\"%s\")", frames.c_str()));
  return status;
}

// The widgets registered for a page, drawn after its fields: the tables,
// the view carousel, the scroll list and the selection boxes.
void display_page_widgets(GcoModel& model, PdfDocContext& context, A3DInt32 index, Page_flags& tables) {
  display_page_tables(model, context, tables);
  Template_scan& scan = template_scan();
  if (scan.display_views) {
    log_debug("Display Views\n");
    log_screen("  Display Views ...\n");
    writeCarouselUsingParameters(model, context.document, context.annot_3d, index + 1);
  }
  if (scan.scroll_list) {
    log_debug("Display Scroll List\n");
    log_screen("  Display Scroll List ...\n");
    write_scroll_list(model, index + 1);
    scan.scroll_list = false;
  }
  if (scan.selection_box) {
    log_debug("Display Selection Box\n");
    log_screen("  Display Selection Box ...\n");
    write_selection_boxes(model, current_artwork(), index + 1);
    scan.selection_box = false;
  }
}

// The HTML table of a "table_html" field at the field's top left corner:
// its HTML file (a file that does not read leaves the field alone) and its
// style file or an empty style.  0 or the library's status.
A3DStatus place_html_table(Template_run& t, PdfDocContext& context, const Pdf_options& options, A3DPDFPage* page,
                           const std::string& name, const A3DPDFFieldData& field) {
  HtmlTableSettings settings;
  if (!lookup_template_field(get_template_manifest({t.template_dir, t.master_file}), name, TABLE_HTML, settings))
    return 0;
  const std::optional<std::string> html = read_html_table_file(settings.html_file.c_str());
  if (!html) return 0;
  std::optional<std::string> style;
  if (!settings.css_style_file.empty()) style = read_html_table_file(settings.css_style_file.c_str());
  if (!style) style = "<style type=\"text/css\">\n</style>\n";
  keep_diagnostic_copy(options, "template_table.html", *style + *html);
  A3DPDFTableData data;
  a3d_clear(data);
  data.html = html->c_str();
  data.html_style = style->c_str();
  A3DPDFTable* table = nullptr;
  A3DStatus status = A3D_CALL(e(), A3DPDFTableCreate, context.document, &data, &table);
  if (status == 0) status = A3D_CALL(e(), A3DPDFPageInsertTable, page, table, field.left, field.top);
  return status;
}

// The model of a 3D field's data: 1 when the model data was built.
int read_template_3d(GcoModel& model, Pdf_document_run& run, Template_run& t, PdfDocContext& context,
                     const std::string& path, bool gco_file) {
  run.input_file = path;
  run.gco_input = gco_file;
  if (gco_file) {
    // A fresh block and fresh per-run lists for this file.
    GcoModel fresh;
    fresh.block = model.block;
    fresh.options = run.options;
    fresh.gco_path = path;
    fresh.output_mode = t.run_mode;
    fresh.notice_path = model.notice_path;
    if (model.block->gco_data) free_gco_block(model.block);
    model = fresh;
    // The listing of the model writes the HTML table of its entities.
    html_data_report_file = t.entity_table_file;
    // Its account waits for the document.
    const int read = translate_gco_to_pdf(model, true);
    html_data_report_file.clear();
    if (!read) {
      log_error("GCO Read issue\n");
      record_issue(104, "Failed to read GCV data");
      t.gco_read_failed = true;
      return 0;
    }
    log_debug("GCO Data Read Okay ...\n");
  }
  return build_model_data(model, run, context, &context.annot_3d, &context.model_file) == 0 && context.model_file
             ? 1
             : 0;
}

// The second pass over one page: the 3D data of its "imported_3d" fields.
A3DStatus place_3d_fields(GcoModel& model, Pdf_document_run& run, Template_run& t, PdfDocContext& context,
                          const Page_fields& page, A3DInt32 index) {
  Template_manifest_reader* reader = get_template_manifest({t.template_dir, t.master_file});
  if (index == 0 && progress_switches.info) {
    std::vector<std::string> names;
    lookup_template_field(reader, "", FIELD_NAMES, names);
    for (const std::string& name : names) log_info("XML File Field name %s\n", name.c_str());
  }
  for (const std::string& name : page.names) {
    log_info("Page %d Template Field name %s\n", static_cast<int>(index), name.c_str());
    if (!contains(name, "imported_3d")) continue;
    Import3DSettings settings;
    // The command line's GCO file: the run's input, or in TEMPLATE_DIR
    // (whose entries name no GCO file) the use_gcv option's.
    const std::string& input = !t.gco_input.empty() ? t.gco_input : run.options->use_gcv;
    if (!reader || !template_3d_data_path(reader, name, settings, input)) {
      record_issue(600, "failed to find 3D data to process");
      continue;
    }
    std::string& use_gcv = run.options->use_gcv;
    if (!use_gcv.empty() && settings.is_gco_file) {
      // The option's file stands for the first GCO field's file.
      log_debug("using gcv file from use_gcv arg\n");
      settings.path = use_gcv;
      use_gcv.clear();
    }
    if (!file_exists(settings.path.c_str())) {
      record_issue(600, "template 3D file not found - check log");
      log_error("template gcv file not found [%s]\n", settings.path.c_str());
    }
    run.transparent_background = settings.transparent_bg != 0;
    const int read = read_template_3d(model, run, t, context, settings.path, settings.is_gco_file != 0);
    if (t.gco_read_failed) return 0;
    if (read) {
      const A3DStatus status = A3D_CALL(e(), A3DPDFPageFieldSet3DAnnot, page.page, name.c_str(), context.annot_3d);
      if (a3d_failed(status)) return status;
    }
    read_define_values(reader);
    if (template_scan().movies)
      if (const A3DStatus status = set_movie_scripts(context, page.page); a3d_failed(status)) return status;
  }
  return 0;
}

// The signature field made in the rectangle of a "vx_digital_signature"
// field from its common properties; the library's answers are not looked at.
void place_signature(PdfDocContext& context, A3DPDFPage* page, const A3DPDFFieldData& field,
                     const CommonPropsSettings& p) {
  log_screen("  Digital Signature ...\n");
  A3DPDFDigitalSignatureData d;
  a3d_clear(d);
  d.name = p.name.c_str();
  d.tool_tip = p.tool_tip.c_str();
  d.border_type = p.border_type;
  d.line_style = p.line_style;
  d.read_only = p.read_only != 0;
  d.locked = p.is_locked != 0;
  d.required = p.is_required != 0;
  d.text_angle = p.text_angle;
  for (int i = 0; i < 3; ++i) {
    d.border_rgb[i] = p.border_rgb[i];
    d.fill_rgb[i] = p.fill_rgb[i];
    d.text_rgb[i] = p.text_rgb[i];
  }
  d.font_name = p.font_name.c_str();
  d.font_size = p.font_size;
  d.left = field.left;
  d.bottom = field.bottom;
  d.right = field.right;
  d.top = field.top;
  A3DPDFDigitalSignature* signature = nullptr;
  if (A3D_CALL(e(), A3DPDFDigitalSignatureCreate, context.document, &d, &signature) == 0)
    A3D_CALL(e(), A3DPDFPageInsertDigitalSignature, page, signature);
}

// The third pass over one page: images, texts, signature fields, HTML
// tables, the centre-of-rotation button and application scripts.
A3DStatus fill_page_fields(Template_run& t, PdfDocContext& context, const Pdf_options& options,
                           const Page_fields& page, A3DInt32 index, bool& script_added) {
  Template_manifest_reader* reader = get_template_manifest({t.template_dir, t.master_file});
  for (std::size_t i = 0; i < page.names.size(); ++i) {
    const std::string& name = page.names[i];
    A3DStatus status = 0;
    if (contains(name, "image")) {
      std::string file;
      if (!lookup_template_field(reader, name, IMAGE, file)) continue;
      int format = 0;
      if (ends_nocase(file, "bmp")) format = kA3DPDFImageFormatBmp;
      else if (!image_format_of(file, &format)) continue;
      A3DPDFImageData data;
      a3d_clear(data);
      data.file_name = file.c_str();
      data.format = format;
      A3DPDFImage* image = nullptr;
      status = A3D_CALL(e(), A3DPDFImageCreate, context.document, &data, &image);
      if (status == 0) status = A3D_CALL(e(), A3DPDFPageFieldButtonSetIcon, page.page, name.c_str(), image);
    } else if (contains(name, "text")) {
      std::string value;
      if (!lookup_template_field(reader, name, TEXT_VALUE, value)) continue;
      status = A3D_CALL(e(), A3DPDFPageFieldTextSetValue, page.page, name.c_str(), value.c_str());
    } else if (contains(name, "vx_digital_signature")) {
      CommonPropsSettings props;
      if (lookup_template_field(reader, name, COMMON_PROPS, props)) place_signature(context, page.page, page.fields[i], props);
    } else if (contains(name, "table_html")) {
      status = place_html_table(t, context, options, page.page, name, page.fields[i]);
    } else if (contains(name, "button_c_of_r")) {
      log_debug("Center Of Rotation Button\n");
      log_screen("  Center Of Rotation Button ...\n");
      // One script serves every such button of the document.
      if (!script_added)
        status = A3D_CALL(e(), A3DPDFDocumentAddJavascriptFromString, context.document, "MyCofRFns",
                          centre_of_rotation_script);
      script_added = script_added || status == 0;
      if (status == 0)
        status = A3D_CALL(e(), A3DPDFPageFieldSetActionJavascriptFromString, page.page, name.c_str(), "SetCenterOfRot()");
    } else if (contains(name, "vx_app_")) {
      const int type = page.fields[i].type;
      if (type != kA3DPDFFieldText && type != kA3DPDFFieldButton) continue;
      const std::optional<std::string> script = app_script_for_field(name.c_str());
      const std::optional<std::string> call = app_script_call(name, index);
      if (!script || !call) continue;
      log_screen(type == kA3DPDFFieldButton ? "  Button %s ...\n" : "  Text   %s ...\n", call->c_str());
      status = A3D_CALL(e(), A3DPDFDocumentAddJavascriptFromString, context.document, name.c_str(), script->c_str());
      if (status == 0 && type == kA3DPDFFieldButton)
        status = A3D_CALL(e(), A3DPDFPageFieldSetActionJavascriptFromString, page.page, name.c_str(), call->c_str());
    }
    if (a3d_failed(status)) return status;
  }
  return 0;
}

}  // namespace

int image_format_of(const std::string& name, int* format) {
  static const std::pair<const char*, int> endings[] = {
      {"png", 2},    {"jpg", 3},  {"emf", 8},  {"url", 9},  {"gif", 10}, {"tif", 11}, {"pcx", 12},
      {"targa", 13}, {"ppm", 14}, {"ilbm", 15}, {"cel", 16}, {"rgb", 17}, {"psd", 18}, {"pic", 19}};
  for (const auto& [ending, code] : endings)
    if (ends_nocase(name, ending)) {
      *format = code;
      return 1;
    }
  record_issue(301, name.c_str());
  return 0;
}

int fill_template_document(GcoModel& model, Pdf_document_run& run, Template_run& t, PdfDocContext& context,
                           void** first_page) {
  A3DStatus status =
      A3D_CALL(e(), A3DPDFDocumentAppendPageFromPDFFileEx, context.document, t.template_file.c_str(), 0, first_page);
  if (a3d_failed(status)) return status;
  if (first_page) context.page = *first_page;
  A3DInt32 pages = 0;
  status = A3D_CALL(e(), A3DPDFDocumentGetNumberPages, context.document, &pages);
  if (a3d_failed(status)) return status;
  Page_fields page;
  template_scan() = Template_scan{};
  clear_list_fields();
  for (A3DInt32 p = 0; p < pages; ++p) {
    if ((status = page_fields(context, p, &page))) return status;
    scan_template_fields(page, p, *run.options, true);
    note_entity_table(page, t);
    keep_movie_settings(t, run, page);
  }
  // A table registered before any 3D data is drawn once there is some.
  Page_flags tables;
  for (A3DInt32 p = 0; p < pages; ++p) {
    if ((status = page_fields(context, p, &page))) return status;
    if ((status = place_3d_fields(model, run, t, context, page, p)) || t.gco_read_failed) return status;
    template_scan().display_views = template_scan().scroll_list = template_scan().selection_box = false;
    scan_template_fields(page, p, *run.options, false);
    register_page_tables(page, tables);
    if (context.annot_3d && context.model_file) {
      add_view_images_as_attachments(run);
      display_page_widgets(model, context, p, tables);
    }
  }
  bool script_added = false;
  for (A3DInt32 p = 0; p < pages; ++p) {
    if ((status = page_fields(context, p, &page))) return status;
    if ((status = fill_page_fields(t, context, *run.options, page, p, script_added))) return status;
  }
  return 0;
}
