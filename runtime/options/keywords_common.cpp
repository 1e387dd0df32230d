// The keywords that every program accepts, the progress switches, and the
// option-table rows of the common family.
#include <cstdio>
#include <cstring>

#include "runtime/core/confirm.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/command_line.h"
#include "runtime/options/keyword_table.h"
#include "runtime/options/option_frame.h"
#include "runtime/options/option_table.h"

namespace {
constexpr Run_settings& S = run_settings;
constexpr Progress_switches& P = progress_switches;

// "units": a unit word or a factor above 0, in millimetres per unit.
struct Unit_word {
  const char* word;
  double factor;
};
constexpr Unit_word unit_words[] = {
    {"mm", 1},        {"m", 1000},     {"metre", 1000},  {"metres", 1000},
    {"inches", 25.4}, {"feet", 304.8}, {"yards", 914.4},
};

// A unit word of the list, or a factor above 0, into the field.
template <std::size_t N>
void take_unit_factor(const Keyword_row& row, Keyword_scan& scan, const Unit_word (&words)[N], double& field) {
  const char* value = scan.next();
  if (!value) {
    say(row.channel, "Error - Units option specified but no value supplied\n", nullptr, nullptr);
    run_status = 1;
    return;
  }
  Keyword_row word_row;
  for (const Unit_word& w : words) {
    word_row.words = w.word;
    if (keyword_matches(word_row, value)) {
      field = w.factor;
      scan.take();
      return;
    }
  }
  double factor = read_real(value);
  if (factor > 0) {
    field = factor;
    scan.take();
    return;
  }
  say(row.channel, "Error - Units value invalid - %s\n", nullptr, value);
  scan.refuse_value(true);
}

void take_units(const Keyword_row& row, Keyword_scan& scan) { take_unit_factor(row, scan, unit_words, S.units); }

// "confirm": the next argument is always the number; below 1, no number or
// none at all gives 1.  A next argument that is not a whole number of at
// least 1 is still taken, and named as a refused value.
void take_confirm(const Keyword_row&, Keyword_scan& scan) {
  const char* value = scan.next();
  confirm_number = 1;
  if (!value) return;
  int n = read_integer(value);
  if (n >= 1) confirm_number = n;
  bool whole = *value != '\0';
  for (const char* p = value; *p; ++p)
    if (*p < '0' || *p > '9') whole = false;
  if (!whole || n < 1) scan.refuse_value(false);
  scan.take();
}

// "entity_colour": three integers, red, green and blue; with fewer than
// three values after it nothing is taken.
void take_entity_colour(const Keyword_row&, Keyword_scan& scan) {
  if (!scan.next(3)) {
    std::fputs(
        "ENTITY_COLOUR command line argument specified requires 3 integer args [0-255] "
        "- ignored",
        stdout);
    std::fflush(stdout);
    return;
  }
  for (int k = 0; k < 3; ++k) S.entity_colour[k] = read_integer(scan.next(k + 1));
  scan.take(3);
}

void raise_surf_check_level(const Keyword_row& row, Keyword_scan&) {
  S.surf_check_diags += row.data ? 2 : 1;
}

// "simplify_solids": face simplification mode 1 and edge simplification;
// the value is the faces tolerance and a tenth of it the edges tolerance.
void take_simplify_solids(const Keyword_row&, Keyword_scan& scan) {
  S.simplify_faces = 1;
  S.simplify_edges = 1;
  const char* value = scan.next();
  if (!value) return;
  double tol = read_real(value);
  if (!(tol > 0 && tol < 10)) return;
  S.simplify_faces_tol = tol;
  S.simplify_edges_tol = tol / 10;
  scan.take();
}

// "progress_file" and "append_progress_file": the progress-file path, a
// field of 2055 characters.
void take_progress_file(const Keyword_row& row, Keyword_scan& scan) {
  const bool append = row.data != nullptr;
  const char* value = scan.next();
  if (!value) {
    std::printf(append ? "Error - 'append_progress_file' option specified but no filename "
                         "supplied\n"
                       : "Error - 'progress_file' option specified but no filename supplied\n");
    std::fflush(stdout);
    run_status = 1;
    return;
  }
  if (value_fits(scan, scan.argument(), value, PROGRESS_PATH_SIZE - 1)) {
    std::memcpy(progress_file_path, value, std::strlen(value) + 1);
    progress_path_fixed = 0;
    if (append) progress_append = 1;
  }
  scan.take();
}

// "equip_id": the input file name becomes the equipment identifier (a field
// of 255 characters); nothing is taken.
void take_equip_id(const Keyword_row&, Keyword_scan& scan) {
  const char* input = scan.input();
  if (!input) return;
  if (value_fits(scan, scan.argument(), input, 255)) S.equip_id = input;
}

constexpr int any_text = 1;  // marks the second spelling family of a handler

constexpr Keyword_row common[] = {
    text_keyword("mask -mF", &S.mask_file)
        .if_missing("MASK option specified with no file defined\n"),
    int_keyword("from", &S.from_id)
        .checked(at_least(0))
        .if_missing("Error - FROM option specified but no value supplied\n", Run_mark::run_status)
        .if_invalid("Error - FROM parameter invalid - %s\n"),
    int_keyword("to", &S.to_id)
        .checked(at_least(0))
        .if_missing("Error - TO option specified but no value supplied\n", Run_mark::run_status)
        .if_invalid("Error - TO parameter invalid - %s\n"),
    custom_keyword("units unit", take_units, "one of `mm`, `m`, `metre`, `metres`, `inches`, `feet`, `yards`"),
    real_keyword("scale", &S.scale)
        .checked(above(0))
        .if_missing("Error - Scale option specified but no value supplied\n", Run_mark::run_status)
        .if_invalid("Error - Scale value invalid - %s\n"),
    flag("assoc", set(&S.non_assoc, 0)),
    flag("non_assoc", set(&S.non_assoc, 25497)),
    flag("pt_assoc", set(&S.pt_assoc, 1)),
    flag("no_pt_assoc", set(&S.pt_assoc, 0)),
    flag("smart", set(&S.smart, 1)),
    flag("csg_brep", set(&S.csg_brep, 1)),
    flag("smart_sketch", set(&S.smart_sketch, 1), set(&S.smart, 1)),
    flag("quiet", set(&S.quiet, 1)),
    flag("verbose", set(&S.quiet, 0)),
    flag("mprops", set(&S.mprops, 11295)),
    flag("stroke_pmi", set(&S.stroke_pmi, 1)),
    flag("pp_pmi", set(&S.pp_pmi, 1)),
    flag("write_stroked_pmi", set(&S.stroke_pmi, 1), set(&S.pp_pmi, 1),
         set(&S.write_stroked_pmi, 1)),
    flag("write_non_stroked_pmi", set(&S.stroke_pmi, 0), set(&S.pp_pmi, 0),
         set(&S.write_stroked_pmi, 0)),
    flag("pmi_attr", set(&S.pmi_attr, 1)),
    flag("density", set(&S.density, 1)),
    custom_keyword("confirm", take_confirm, "optionally a whole number of at least 1 (default 1)"),
    flag("draft", set(&S.draft_selection, 2)),
    text_keyword("component", &S.component_name)
        .when_taken(set(&S.component_mode, 1))
        .if_missing("COMPONENT command line argument specified with no name - ignored"),
    text_keyword("components", &S.component_name)
        .when_taken(set(&S.component_mode, 2))
        .if_missing("COMPONENTS command line argument specified with no name - ignored"),
    text_keyword("subassy", &S.component_name)
        .when_taken(set(&S.component_mode, 3))
        .if_missing("SUBASSY command line argument specified with no name - ignored"),
    text_keyword("entity_list", &S.component_name)
        .when_taken(set(&S.component_mode, 4))
        .if_missing("ENTITY_LIST command line argument specified with no name - ignored"),
    flag("struct_read", set(&S.struct_read, 1)),
    flag("viewer", set(&S.viewer, 1)),
    int_keyword("max_nerr", &S.max_nerr).always().missing_sets(set(&S.max_nerr, 50)),
    flag("concat_assy contained", set(&S.concat_assy, 1)),
    flag("no_concat_assy uncontained", set(&S.concat_assy, 0)),
    flag("delete_parts overwrite", set(&S.delete_parts, 1)),
    flag("use_parts no_overwrite", set(&S.delete_parts, 0)),
    text_keyword("search_path", &S.search_path).if_missing("  No search path given\n"),
    text_keyword("map_font_stroked", &S.map_font_stroked)
        .if_missing("  No 'map_font_stroked' filename given\n"),
    text_keyword("env_file", &S.env_file)
        .field(255)
        .if_missing("Error - 'env_file' option specified but no filename supplied\n",
                    Run_mark::run_status),
    real_keyword("analyse", &S.analyse_tol)
        .with(set(&S.analyse, 1))
        .with(set(&S.analyse_tol, -1.0))
        .checked(above(0)),
    flag("ent_messages", set(&S.ent_messages, 1), set(&P.read_ents, 1), set(&P.write_ents, 1)),
    flag("no_ent_messages", set(&S.ent_messages, 0), set(&P.read_ents, 0), set(&P.write_ents, 0)),
    flag("qzd", set(&S.qzd, 1)),
    flag("map_fig mapfig", set(&S.map_fig, 1)).spelled(Spelling::prefix),
    flag("map_font mapfont", set(&S.map_font, 1)).spelled(Spelling::prefix),
    flag("merge_sewn_edges", set(&S.merge_sewn_edges, 1)),
    flag("surf_check surf_chck", set(&S.surf_check, 1)),
    custom_keyword("surf_check_diags surf_chck_diags", raise_surf_check_level, "none (raises the surface-check level by 1)"),
    custom_keyword("surf_check_diags_all surf_chck_diags_all", raise_surf_check_level, "none (raises the surface-check level by 2)")
        .with_data(&any_text),
    real_keyword("surf_check_tol surf_chck_tol", &S.surf_check_tol)
        .if_missing("Error - surf_check_tol option specified but no value supplied\n",
                    Run_mark::run_status),
    flag("plot_surf_check_error_pts plot_surf_chck_error_pts", set(&S.plot_surf_check_pts, 1)),
    flag("face_feat_attr", set(&S.face_feat_attr, 1)),
    flag("groups_on", set(&S.groups_on, 1)),
    flag("groups_off", set(&S.groups_on, 0)),
    flag("cycle_layer", set(&S.cycle_layer, 1)),
    int_keyword("base_layer", &S.base_layer)
        .checked(at_least(0))
        .if_missing("Error - base_layer option specified but no value supplied\n",
                    Run_mark::run_status)
        .if_invalid("Error - base_layer invalid - %s\n"),
    flag("progress_bar", set(&P.progress_bar, 1)),
    flag("progress_bar_rd", set(&P.progress_bar, 11)),
    flag("progress_bar_wr", set(&P.progress_bar, 21)),
    text_keyword("cops_data", &S.cops_data),
    flag("make_face_force", set(&S.make_face_force, 1)),
    real_keyword("simplify_faces", &S.simplify_faces_tol)
        .with(set(&S.simplify_faces, 1))
        .checked(inside(0, 10)),
    real_keyword("simplify_faces_cadds", &S.simplify_faces_tol)
        .with(set(&S.simplify_faces, 2))
        .checked(inside(0, 10)),
    real_keyword("simplify_faces_srev", &S.simplify_faces_tol)
        .with(set(&S.simplify_faces, 3))
        .checked(inside(0, 10)),
    custom_keyword("simplify_solids", take_simplify_solids, "optionally a tolerance above 0 and below 10"),
    real_keyword("simplify_edges", &S.simplify_edges_tol)
        .with(set(&S.simplify_edges, 1))
        .checked(inside(0, 10)),
    flag("simplify_diags", set(&S.simplify_diags, 1)),
    flag("validate", set(&S.validate, 1)),
    real_keyword("check_tol", &S.check_tol).checked(inside(0, 10)),
    flag("assy_script", set(&S.assy_script, 1)),
    text_keyword("as_command", &S.as_command),
    text_keyword("as_out_dir", &S.as_out_dir),
    text_keyword("as_out_type", &S.as_out_type),
    text_keyword("as_leaf_node_args", &S.as_leaf_node_args),
    text_keyword("as_top_level_args", &S.as_top_level_args),
    text_keyword("as_update_file", &S.as_update_file),
    text_keyword("as_top_level_name", &S.as_top_level_name),
    flag("tess_output", set(&S.tess_output, 1)),
    real_keyword("line_tol", &S.line_tol).checked(inside(0, 10)),
    real_keyword("strip_val", &S.strip_val).checked(above(0)),
    flag("strip_voids", set(&S.strip_voids, 1)),
    custom_keyword("append_progress_file", take_progress_file, "the name of an existing progress file, at most 2055 characters").with_data(&any_text),
    flag("mfclt_check", set(&S.mfclt_check, 1)),
    custom_keyword("entity_colour entity_color", take_entity_colour, "three whole numbers: red, green and blue (0 to 255)"),
    real_keyword("mprops_tol", &S.mprops_tol).checked(above(0)),
    text_keyword("assembly_info_file", &S.assembly_info_file).spelled(Spelling::exact),
    custom_keyword("progress_file", take_progress_file, "a file name of at most 2055 characters"),
    custom_keyword("equip_id", take_equip_id, "none (the input file name becomes the equipment id)"),
    flag("print_mask", set(&S.print_mask, 1)),
    flag("print_mask_layer", set(&S.print_mask, 2)),
    flag("alt_messages_off", set(&S.alt_messages, 0)),
    text_keyword("alt_messages_dir", &S.alt_messages_dir)
        .if_missing("ALT_MESSAGES_DIR argument specified with no name - ignored\n"),
    flag("no_level0_msg", set(&S.level0_msg, 0)),
    flag("order_domain orderdomain", set(&S.order_domain, 1)).spelled(Spelling::prefix),
};

// The JT writer's output units, apart from the "units" of its inputs: a
// unit word or a factor above 0; the model's own units unless given.
constexpr Unit_word output_unit_words[] = {
    {"mm", 1}, {"metres", 1000}, {"metre", 1000}, {"inches", 25.4}, {"feet", 304.8}, {"yards", 914.4},
};
void take_output_units(const Keyword_row& row, Keyword_scan& scan) {
  take_unit_factor(row, scan, output_unit_words, S.jt.output_units);
}

constexpr Keyword_row jt_units[] = {
    custom_keyword("output_units output_unit", take_output_units, "one of `mm`, `metre`, `metres`, `inches`, `feet`, `yards`, or a factor above 0"),
};

void preset_progress(const Keyword_row& row, Keyword_scan&) {
  apply_progress_preset(*static_cast<const Progress_preset*>(row.data));
}
constexpr Progress_preset preset_none = Progress_preset::none;
constexpr Progress_preset preset_summary = Progress_preset::summary;

constexpr Keyword_row progress[] = {
    custom_keyword("noprogress", preset_progress, "none (every progress message off)").with_data(&preset_none),
    custom_keyword("summary", preset_progress, "none (the summary progress preset)").with_data(&preset_summary),
    flag("header", set(&P.header, 1)),
    flag("noheader", set(&P.header, 0)),
    flag("footer", set(&P.footer, 1)),
    flag("nofooter", set(&P.footer, 0)),
    flag("listents", set(&P.list, 1)),
    flag("nolistents", set(&P.list, 0)),
    flag("readents", set(&P.read_ents, 1)),
    flag("noreadents", set(&P.read_ents, 0)),
    flag("writeents", set(&P.write_ents, 1)),
    flag("nowriteents", set(&P.write_ents, 0)),
    flag("errors", set(&P.errors, 1)),
    flag("noerrors", set(&P.errors, 0)),
    flag("warnings", set(&P.warnings, 1)),
    flag("nowarnings", set(&P.warnings, 0)),
    flag("info", set(&P.info, 1)),
    flag("noinfo", set(&P.info, 0)),
    flag("debug", set(&P.debug, 1)),
    flag("nodebug", set(&P.debug, 0)),
    flag("classify", set(&P.classify, 1)),
    flag("noclassify", set(&P.classify, 0)),
    flag("screenprint", set(&P.screen_print, 1)),
    flag("noscreenprint", set(&P.screen_print, 0)),
    flag("options", set(&P.options, 1)),
    flag("nooptions", set(&P.options, 0)),
    flag("progress_xml", set(&P.xml, 1)),
    flag("noprogress_xml", set(&P.xml, 0)),
};

// The common rows.  The mask row stands in the frame of the table.
void print_entity_colour() {
  if (S.entity_colour[0] < 0) return;
  log_option("| entity colour | %-3d %-3d %-3d        | Colour all entities              |\n",
             S.entity_colour[0], S.entity_colour[1], S.entity_colour[2]);
}

void print_append_progress() {
  if (!progress_append) return;
  option_line("| append_       | ON                 | Open existing progress file and  |\n");
  option_line("| progress_file |                    | append to it.                    |\n");
}

constexpr Option_row common_table[] = {
    int_row(at_least(&S.from_id, 0),
            "| from          | %-7d            | GCO id to start output from      |\n", &S.from_id),
    int_row(at_least(&S.to_id, 0),
            "| to            | %-7d            | GCO id to end output at          |\n", &S.to_id),
    real_row(is_not(&S.units, 1.0),
             "| units         | %-7g            | Units Factor (1.0 = mm.)         |\n", &S.units),
    real_row(is_not(&S.scale, 1000.0),
             "| scale         | %-7g            | Scale Factor (Default 1000)      |\n", &S.scale),
    fixed_row(off(&S.non_assoc),
              "| assoc         | ON                 | Produce Associative Dimensions   |\n"),
    fixed_row(on(&S.pt_assoc),
              "| pt assoc dim  | ON                 | Allow point associative dims     |\n"),
    fixed_row(on(&S.smart),
              "| smart solids  | ON                 | Feature processing enabled       |\n"),
    fixed_row(on(&S.csg_brep),
              "| Brep back-up  | ON                 | Breps created as back-up for CSG |\n")
        .under(on(&S.smart)),
    fixed_row(on(&S.smart_sketch),
              "| smart sketch  | ON                 | Use sketches for feature creation|\n"),
    fixed_row(on(&S.quiet),
              "| quiet         | ON                 | Suppress selective screen output |\n"),
    fixed_row(on(&S.mprops),
              "| mprops        | ON                 | Print Mass Properties            |\n"),
    fixed_row(on(&S.stroke_pmi),
              "| Stroke PMI    | ON                 | Stroke PMI data                  |\n"),
    fixed_row(on(&S.pp_pmi),
              "| PreProc PMI   | ON                 | Pre-process PMI data             |\n"),
    fixed_row(on(&S.pmi_attr),
              "| PMI attr      | ON                 | PMI polyline attr processing     |\n"),
    fixed_row(on(&S.density),
              "| Density       | ON                 | Exchange Solid Density           |\n"),
    fixed_row(above(&confirm_number, 0),
              "| confirm       | ON                 | Create file containing exit code |\n"),
    fixed_row(is(&S.draft_selection, 2),
              "| draft         | ON                 | Process ALL drafts               |\n"),
    text_row(is(&S.draft_selection, 1),
             "| draft         | %-18s | Name of draft to process         |\n", &S.draft_name),
    text_row(is(&S.component_mode, 1),
             "| component     | %-18s | Geometry from component only     |\n", &S.component_name),
    text_row(is(&S.component_mode, 2),
             "| components    | %-18s | Exploded geom from comp and below|\n", &S.component_name),
    text_row(is(&S.component_mode, 3),
             "| subassy       | %-18s | Assembly/geom from comp and below|\n", &S.component_name),
    text_row(is(&S.component_mode, 4),
             "| entity_list   | %-18s | Entities specified in file only  |\n", &S.component_name),
    fixed_row(on(&S.struct_read),
              "| struct_read   | ON                 | Read structure only (no geometry)|\n"),
    fixed_row(on(&S.viewer),
              "| viewer        | ON                 | Processing for Vistrolex         |\n"),
    int_row(is_not(&S.max_nerr, 50),
            "| max no. err's | %-18d | Maximnum number of err's         |\n", &S.max_nerr),
    fixed_row(off(&S.concat_assy),
              "| concat_assy   | OFF                | Assy toplevel name NOT prefixed  |\n"),
    fixed_row(on(&S.concat_assy),
              "| concat_assy   | ON                 | Assy toplevel name prefixed      |\n"),
    fixed_row(off(&S.delete_parts),
              "| delete_parts  | OFF                | Use pre-existing assembly parts  |\n"),
    fixed_row(on(&S.delete_parts),
              "| delete_parts  | ON                 | Delete existing assembly parts   |\n"),
    text_row(named(&S.search_path), "| search_path   | %-53s |\n", &S.search_path),
    text_row(named(&S.map_font_stroked), "| Stroked map   | %-53s |\n", &S.map_font_stroked),
    text_row(named(&S.env_file), "| env_file      | %-53s |\n", &S.env_file),
    fixed_row(on(&S.analyse),
              "| analyse option| ON                 | Perform quality checks on solids |\n"),
    real_row(above(&S.analyse_tol, 0.0),
             "| analyse tol   | %-7g            | Upper limit for gaps             |\n",
             &S.analyse_tol)
        .under(on(&S.analyse)),
    fixed_row(above(&S.analyse_tol, 0.0),
              "|               |                    | Lower limit for entity magnitude |\n")
        .under(on(&S.analyse)),
    fixed_row(off(&S.ent_messages),
              "| ent_messages  | OFF                | No entity conversion messages    |\n"),
    fixed_row(on(&S.qzd),
              "| QZD option    | ON                 | Q/Z/D special processing required|\n"),
    fixed_row(on(&S.map_fig),
              "| Figure mapping| ON                 | Sub Figures will be mapped to    |\n"),
    fixed_row(on(&S.map_fig),
              "|               |                    | target system according to       |\n"),
    fixed_row(on(&S.map_fig),
              "|               |                    | mapping file defined by env      |\n"),
    fixed_row(on(&S.map_fig),
              "|               |                    | VX_PATTERN_MAP_FILE  or          |\n"),
    fixed_row(on(&S.map_fig),
              "|               |                    | VX_EXTREF_MAP_FILE (Plant Design)|\n"),
    fixed_row(on(&S.map_font),
              "| Font mapping  | ON                 | Curve fonts will be mapped to    |\n"),
    fixed_row(on(&S.map_font),
              "|               |                    | target system according to       |\n"),
    fixed_row(on(&S.map_font),
              "|               |                    | mapping file defined by env      |\n"),
    fixed_row(on(&S.map_font),
              "|               |                    | VX_FONT_MAP_FILE                 |\n"),
    fixed_row(off(&S.merge_sewn_edges),
              "| Merge edges   | OFF                | No merging of sewn edges         |\n"),
    fixed_row(on(&S.surf_check),
              "| Surf_Check    | ON                 | Check accuracy of points stored  |\n"),
    fixed_row(on(&S.surf_check),
              "|               |                    | on original surfaces against new |\n"),
    fixed_row(is(&S.surf_check_diags, 1),
              "|Surf_Check Info| ON                 | Summary Surf Check Report        |\n")
        .under(on(&S.surf_check)),
    fixed_row(at_least(&S.surf_check_diags, 2),
              "|Surf_Check Info| ON                 | Full Surf Check Report           |\n")
        .under(on(&S.surf_check)),
    real_row(above(&S.surf_check_tol, 0.0),
             "| Surf_Check_Tol| %-15.10g    | Surf Checking tolerance          |\n",
             &S.surf_check_tol)
        .under(on(&S.surf_check)),
    fixed_row(on(&S.plot_surf_check_pts),
              "| Surf Check Pts| ON                 | Plot any points outside of the   |\n")
        .under(on(&S.surf_check)),
    fixed_row(on(&S.plot_surf_check_pts),
              "|               |                    | Surf Checking tolerance          |\n")
        .under(on(&S.surf_check)),
    fixed_row(on(&S.face_feat_attr),
              "| Face Feat Attr| ON                 | Add feature attributes to faces  |\n"),
    fixed_row(on(&S.groups_on),
              "| Hierarchy     | ON                 | Create Group hierarchy           |\n"),
    fixed_row(on(&S.cycle_layer),
              "| Cycle Layers  | ON                 | Cycle out of range layers        |\n"),
    int_row(at_least(&S.base_layer, 0),
            "| Base Layer    | %-18d | Out of range layers to base lay  |\n", &S.base_layer),
    fixed_row(above(&P.progress_bar, 0),
              "| Progress Bar  | ON                 | Output progress bar data         |\n"),
    fixed_row(named(&S.cops_data),
              "| COPS data file| Required           | Create COPS data in defined file |\n"),
    text_row(named(&S.cops_data), "|               | %-54s|\n", &S.cops_data),
    fixed_row(on(&S.make_face_force),
              "|make_face_force| ON                 | Force edge calcs to converge     |\n"),
    fixed_row(is(&S.simplify_faces, 1),
              "| simplify_faces| ON                 | Simplify Psurf->Srev->Analytic   |\n"),
    fixed_row(is(&S.simplify_faces, 2),
              "| simplify_faces| ON                 | Simplify Psurf->Srev & Tcyl      |\n"),
    fixed_row(is(&S.simplify_faces, 3),
              "| simplify_faces| ON                 | Simplify Psurf->Srev             |\n"),
    real_row(on(&S.simplify_faces),
             "| simp_faces_tol| %-7g            | Simplify Faces Tolerance         |\n",
             &S.simplify_faces_tol),
    fixed_row(on(&S.simplify_edges),
              "| simplify_edges| ON                 | Simplify Pcurve->Arc & Lines     |\n"),
    real_row(on(&S.simplify_edges),
             "| simp_edges_tol| %-7g            | Simplify Edges Tolerance         |\n",
             &S.simplify_edges_tol),
    fixed_row(on(&S.simplify_diags),
              "| simplify_diags| ON                 | Output simplify statistics       |\n"),
    fixed_row(on(&S.validate),
              "| validate      | ON                 | Translation verify/validate      |\n"),
    real_row(above(&S.check_tol, 0.0),
             "| check_tol     | %-7g            | Validation checking tolerance    |\n",
             &S.check_tol)
        .under(on(&S.validate)),
    fixed_row(on(&S.assy_script),
              "| assy_script   | ON                 | Produce assy script list and end |\n"),
    text_row(named(&S.as_command), "| as_command    | %-53s |\n", &S.as_command),
    text_row(named(&S.as_out_dir), "| as_out_dir    | %-53s |\n", &S.as_out_dir),
    text_row(named(&S.as_out_type), "| as_out_type   | %-53s |\n", &S.as_out_type),
    text_row(named(&S.as_leaf_node_args), "| leaf_node_args| %-53s |\n", &S.as_leaf_node_args),
    text_row(named(&S.as_top_level_args), "| top_level_args| %-53s |\n", &S.as_top_level_args),
    text_row(named(&S.as_update_file), "| as_update_file| %-53s |\n", &S.as_update_file),
    text_row(named(&S.as_top_level_name), "| top_level_name| %-53s |\n", &S.as_top_level_name),
    fixed_row(on(&S.tess_output),
              "| tess_output   | ON                 | Tessellate Brep data             |\n"),
    real_row(above(&S.line_tol, 0.0),
             "| line_tol      | %-7g            | Line checking tolerance          |\n",
             &S.line_tol),
    real_row(above(&S.strip_val, 0.0),
             "| strip value   | %-7g            | Solid stripping comparison value |\n",
             &S.strip_val),
    fixed_row(on(&S.strip_voids),
              "| strip_voids   | ON                 | Strip out voids in solids        |\n"),
    custom_row(print_append_progress),
    fixed_row(on(&S.mfclt_check),
              "| mfclt_check   | ON                 | Special check on faces |\n"),
    custom_row(print_entity_colour),
    real_row(above(&S.mprops_tol, 0.0),
             "| Mprops tol    | %-7g            | Mprops calculation tolerance     |\n",
             &S.mprops_tol),
    text_row(named(&S.assembly_info_file), "| assy info file| %-53s |\n", &S.assembly_info_file),
};
}  // namespace

Keyword_table common_keywords() { return common; }
Keyword_table jt_units_keywords() { return jt_units; }
Keyword_table progress_keywords() { return progress; }
Option_rows common_rows() { return common_table; }
