// The keywords of the CATIA V4 reader and of the CATIA V4 writer, with
// their option-table rows.  Both families report through the screen
// channel.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "runtime/options/keyword_table.h"
#include "runtime/options/option_frame.h"
#include "runtime/options/option_table.h"

namespace {
// Short names for the shared settings. The keyword rows and take_ functions below write through
// these references, and the option-table rows read the same fields back to print them, so a
// field's number must mean the same in both places. A constexpr reference needs an object with
// static storage, and that is what lets &R.model or &W.mvs stand inside the constexpr arrays.
constexpr Run_settings& S = run_settings;
constexpr Catia4_reader_settings& R = run_settings.catia4_reader;
// Several words, such as catia_fonts, mvs, gvp and face_colours, are keywords of both families but
// store into R for the reader and W for the writer. Adding a keyword to one family therefore does
// nothing for the other. debug_level differs further: the reader's goes to S.debug_level and the
// writer's to W.debug_level.
constexpr Catia4_writer_settings& W = run_settings.catia4_writer;
// Used by the reader's debug_level, which sets P.debug together with the level number.
constexpr Progress_switches& P = progress_switches;

// ---------------------------------------------------------------------------
// CATIA V4 reader

// "cvm": a mode number 1 to 4 (above 4 gives 0) or a mode word; another
// word gives 0 and is left for the next round.
constexpr Word_value cvm_words[] = {
    {"set", 1}, {"layer", 2}, {"etype", 3}, {"view", 4}, {nullptr, 0}};

// scan.next() looks at the following argument without consuming it, and gives null when there is
// none; scan.take() consumes it. The handlers below rely on this split: an argument they look at
// but do not take can still be read as the next keyword.
void take_cvm(const Keyword_row&, Keyword_scan& scan) {
  const char* value = scan.next();
  if (!value) {
    log_screen("  CVM option specified with no argument\n");
    log_screen("  Default level 0 - assumed\n");
    return;
  }
  // The number test comes first, so a numeric argument is consumed here even when it is out of
  // range and never reaches the word search.
  if (begins_with_integer(value)) {
    int n = read_integer(value);
    // 3 gives 3, while 0, 5 and -2 all give 0. Level 0 has no row in reader_table, so such a value
    // leaves no cvm line in the printed table.
    R.cvm = n >= 1 && n <= 4 ? n : 0;
    scan.take();
    return;
  }
  // A blank row serves only to carry the spelling to keyword_matches, so the mode words are
  // compared by the same matcher as keywords. "layer" gives level 2 and "etype" level 3.
  Keyword_row word_row;
  // The list has no stored length; the entry with null words ends it and has to stay last.
  for (const Word_value* w = cvm_words; w->words; ++w) {
    word_row.words = w->words;
    if (keyword_matches(word_row, value)) {
      R.cvm = w->value;
      scan.take();
      return;
    }
  }
  // Reached only when no word matched. There is no take() here on purpose of the scan: in "cvm
  // merge_edges" the level becomes 0 and merge_edges is still there to be read as a keyword.
  R.cvm = 0;
}

// Opposite flags write one field instead of two, so whichever is handled later decides:
// face_colours sets R.face_colours to 1 and solid_colours sets it back to 0, while the pipeline
// words choose 2, 1 or 0. Each gvp_ word also sets R.gvp, so none needs a separate gvp. cont and
// pdegen put -1.0 in their tolerance along with the switch, which marks that no number was given.
// surf_check_file turns on S.surf_check through when_taken, tying the check to an accepted file
// name.
constexpr Keyword_row reader[] = {
    int_keyword("model", &R.model)
        .checked(at_least(1))
        .invalid_sets(set(&R.model, 1))
        .if_missing("  MODEL option specified with no model number\n  Default model 1 assumed\n")
        .on_screen(),
    real_keyword("cont", &R.cont_tol)
        .with(set(&R.cont, 1))
        .with(set(&R.cont_tol, -1.0))
        .checked(not_zero()),
    int_keyword("debug_level", &S.debug_level)
        .with(set(&P.debug, 1))
        .checked(at_least(1))
        .invalid_sets(set(&S.debug_level, 10))
        .if_missing("  DEBUG_LEVEL option specified with no number\n  Default level 10 assumed\n")
        .missing_sets(set(&S.debug_level, 10))
        .on_screen(),
    flag("prim_surf primsurf", set(&R.prim_surf, 230597)),
    flag("offditto off_ditto", set(&S.ditto, 0)),
    custom_keyword("cvm", take_cvm, "a level 1 to 4 or one of its words; missing or other: level 0"),
    flag("set_read keep_sets", set(&R.set_read, 1)),
    real_keyword("heal_degen_surf", &R.heal_degen_tol)
        .with(set(&R.heal_degen_surf, 1))
        .checked(not_zero()),
    real_keyword("pdegen", &R.pdegen_tol)
        .spelled(Spelling::prefix)
        .with(set(&R.pdegen, 1))
        .with(set(&R.pdegen_tol, -1.0))
        .checked(Value_range{0, 1, true, false, false}),
    flag("show_info", set(&R.show_info, 1)),
    flag("merge_edges", set(&R.merge_edges, 1)),
    flag("face_colours face_colour", set(&R.face_colours, 1)),
    flag("solid_colours solid_colour", set(&R.face_colours, 0)),
    flag("keep_cntr_form", set(&R.keep_cntr_form, 1)),
    flag("convert_cntr_form", set(&R.keep_cntr_form, 0)),
    flag("fea_analysis", set(&R.fea_analysis, 1)),
    text_keyword("surf_check_file", &R.surf_check_file)
        .when_taken(set(&S.surf_check, 1))
        .if_missing("  No surf check file given\n")
        .on_screen(),
    text_keyword("catia_fonts", &R.catia_fonts).if_missing("  No font file given\n").on_screen(),
    flag("only_use_search_path", set(&R.only_use_search_path, 1)),
    flag("group_pipes", set(&R.pipelines, 2)).spelled(Spelling::prefix),
    flag("group_pipelines", set(&R.pipelines, 1)).spelled(Spelling::prefix),
    flag("ungroup_pipelines", set(&R.pipelines, 0)).spelled(Spelling::prefix),
    flag("use_axs_txt_name", set(&R.axis_text_name, 1)).spelled(Spelling::prefix),
    flag("use_axs_name", set(&R.axis_text_name, 0)).spelled(Spelling::prefix),
    flag("pipeline_layer", set(&R.pipeline_layer, 1)).spelled(Spelling::prefix),
    text_keyword("read_attr props", &R.props_file).with(set(&R.read_attr, 1)).existing_file(),
    flag("facet_colour", set(&R.facet_colour, 1)),
    flag("no_facet_colour", set(&R.facet_colour, 0)),
    flag("mvs", set(&R.mvs, 1)),
    flag("cnode", set(&R.node_mode, 51095)).spelled(Spelling::prefix),
    flag("ppoint", set(&R.node_mode, 61095)).spelled(Spelling::prefix),
    int_keyword("prop", &R.prop).spelled(Spelling::prefix).checked(not_zero()),
    flag("dim_view_realm", set(&R.dim_view_realm, 231097)),
    flag("dim_draw_realm", set(&R.dim_view_realm, 0)),
    list_keyword("read_set", &R.read_sets).if_missing("  No set name given\n").on_screen(),
    list_keyword("read_tag", &R.read_tags).if_missing("  No tag name given\n").on_screen(),
    int_keyword("csg_entity", &R.csg_entity).checked(not_zero()),
    flag("gvp", set(&R.gvp, 1)),
    flag("gvp_dont_subtract", set(&R.gvp, 1), set(&R.gvp_dont_subtract, 1)),
    flag("gvp_absolute", set(&R.gvp, 1), set(&R.gvp_absolute, 1)),
    flag("gvp_noshow", set(&R.gvp, 1), set(&R.gvp_noshow, 1)),
    text_keyword("gvp_repfile", &R.gvp_repfile)
        .with(set(&R.gvp, 1))
        .if_missing("  No gvp report file given\n")
        .on_screen(),
    text_keyword("gvp_outfile", &R.gvp_outfile)
        .with(set(&R.gvp, 1))
        .if_missing("  No output model file given\n")
        .on_screen(),
    flag("noshow", set(&entity_masks.noshow, 1)),
    flag("add_refassyname", set(&R.add_refassyname, 1)),
};

// A file name in a column of a given width, or on the line below when it
// does not fit.
void print_surf_check_file() {
  const std::string& f = R.surf_check_file;
  // An empty name means the keyword was not used, and the row is left out altogether.
  if (f.empty()) return;
  // %-50s pads a short name but does not cut a long one, which would push the closing bar out of
  // line. The test is strict: 49 characters stay in the column, and 50 or more go on a line of
  // their own below an empty cell.
  if (f.size() < 50)
    log_option("| surf check file | %-50s |\n", f.c_str());
  else
    log_option("| surf check file |                                                     |\n%s\n",
               f.c_str());
}

void print_reader_fonts() {
  // This is the reader's font file; the writer keeps its own in W.catia_fonts and prints it with a
  // plain text_row.
  const std::string& f = R.catia_fonts;
  if (f.empty()) return;
  // Same layout rule with a narrower column: a name of 31 characters is printed in the row, one of
  // 32 goes below it.
  if (f.size() < 32)
    log_option("| font file     | Use font file      | %-32s |\n", f.c_str());
  else
    log_option("| font file     | Use font file      |                                  |\n%s\n",
               f.c_str());
}

// Indexed by R.pipelines, so the order must stay 0 for ungrouped and 1 for grouped. GROUP carries
// two blanks to match the seven letters of UNGROUP, because the row prints it with a plain %s.
// Value 2 has a fixed row of its own and must not reach this array, hence the below(2) condition
// on the row that uses it.
constexpr const char* pipeline_words[] = {"UNGROUP", "GROUP  "};
// Indexed by a 0 or 1 switch and padded to three characters for the same reason. The facet_colour
// rows of both tables use it.
constexpr const char* on_off_words[] = {"OFF", "ON "};

// Each row pairs a condition on a setting with the line to print when it holds; under() adds a
// second condition, so the properties file shows only while R.read_attr is on. A setting with
// several values has one row per value: R.cvm equal to 3 prints the element line alone. Axis Txt
// name has a row for on and one for off and so appears either way. The two file-name rows are
// custom because a long name needs a second line.
constexpr Option_row reader_table[] = {
    int_row(always(), "| model         | %-7d            | CATIA model number to process    |\n",
            &R.model),
    real_row(on(&R.cont),
             "| cont          | %-7g            | Tolerance for Continuity Checks  |\n",
             &R.cont_tol),
    int_row(above(&S.debug_level, 0),
            "| debug_level   | %-7d            | Level of Debugging Messages      |\n",
            &S.debug_level),
    fixed_row(on(&R.prim_surf),
              "| prim_surf     | ON                 | Redefine Primitive Surfaces      |\n"),
    fixed_row(off(&S.ditto),
              "| offditto      | ON                 | Explode ditto/detail Structure   |\n"),
    fixed_row(is(&R.cvm, 1),
              "| cvm           | 1                  | Set Colour Visualization Mode    |\n"),
    fixed_row(is(&R.cvm, 2),
              "| cvm           | 2                  | Layer Colour Visualization Mode  |\n"),
    fixed_row(is(&R.cvm, 3),
              "| cvm           | 3                  | Element Colour Visualization Mode|\n"),
    fixed_row(is(&R.cvm, 4),
              "| cvm           | 4                  | View Colour Visualization Mode   |\n"),
    fixed_row(on(&R.set_read),
              "| set_read      | ON                 | Process Catia SETS               |\n"),
    real_row(on(&R.heal_degen_surf),
             "| heal_degen_surf | %-7g          | Heal degenerate surfaces         |\n",
             &R.heal_degen_tol),
    fixed_row(on(&R.pdegen),
              "| pdegen        | ON                 | Fix partially degenerate surfaces|\n"),
    fixed_row(on(&R.show_info),
              "| show info     | ON                 | Display Comment page for model   |\n"),
    fixed_row(on(&R.merge_edges),
              "| merge edges   | ON                 | Merge ill defined edges in volume|\n"),
    fixed_row(on(&R.face_colours),
              "| read face col | ON                 | Use solide face colours          |\n"),
    fixed_row(on(&R.keep_cntr_form),
              "| keep cntr form| ON                 | Keep contours in original form   |\n"),
    fixed_row(on(&R.fea_analysis),
              "| FEA_ANALYSIS  | ON                 | Read FEA Data contained in model |\n"),
    custom_row(print_surf_check_file),
    custom_row(print_reader_fonts),
    fixed_row(on(&R.only_use_search_path),
              "| Search path   | Only use           | Use only search path directories |\n"),
    fixed_row(is(&R.pipelines, 2),
              "| Pipelines     | group_pipes        | Maintain pipe groups             |\n"),
    word_row(below(&R.pipelines, 2),
             "| Pipelines     | %s            | Group pipeline segments in detail|\n", &R.pipelines,
             pipeline_words, 2),
    fixed_row(on(&R.axis_text_name),
              "| Axis Txt name | ON                 | Use name from Text ent not Axis  |\n"),
    fixed_row(off(&R.axis_text_name),
              "| Axis Txt name | OFF                | Use name from Axis not Text ent  |\n"),
    fixed_row(on(&R.pipeline_layer),
              "| pipeline_layer| ON                 | Use pipeline layer for pipe segs |\n"),
    fixed_row(on(&R.read_attr),
              "| Props         | ON                 | Read user properties / attributes|\n"),
    text_row(named(&R.props_file), "| %70s |\n", &R.props_file).under(on(&R.read_attr)),
    word_row(always(), "| facet_colour  | %s                | Read facet colour on SOLIDM's    |\n",
             &R.facet_colour, on_off_words, 2),
};

// ---------------------------------------------------------------------------
// CATIA V4 writer

// "version": a three-character version above 1.5 is refused.
void take_version(const Keyword_row&, Keyword_scan& scan) {
  const char* value = scan.next();
  // With no argument nothing is reported and W.version keeps what it had.
  if (!value) return;
  // The length is tested first, so the number is read only for three-character texts. "4.1" is
  // refused, since it has three characters and 4.1 is above 1.5; "1.4" and "1.5" are accepted;
  // "4.1.9" is accepted because it has five characters, whatever its number.
  if (std::strlen(value) == 3 && read_real(value) > 1.5) {
    log_screen("Error - Version value invalid - %s\n", value);
    // The refusal is reported to the scan and the function leaves before the assignment below, so
    // an earlier accepted version survives.
    scan.refuse_value(true);
    return;
  }
  W.version = value;
  scan.take();
}

// "mdim" value [unit]: millimetres when the next argument is "mm" or the
// value holds "mm", inches for "inch", otherwise part units.
void take_model_dimension(const Keyword_row&, Keyword_scan& scan) {
  const char* value = scan.next();
  if (!value) {
    log_screen("MODEL_DIMENSION option specified with no dimension value\n");
    return;
  }
  // The number is read from the whole argument, unit letters included, because the unit may be
  // written onto it as in "500mm".
  double v = read_real(value);
  // Written as a negated comparison so that a NaN is rejected as well as zero and negative
  // numbers; v <= 0 would let a NaN through. Nothing in W has been touched yet, so a bad value
  // leaves an earlier dimension complete.
  if (!(v > 0)) {
    log_screen("Invalid MODEL_DIMENSION value supplied\n");
    scan.refuse_value(true);
    return;
  }
  // The mdim rows of writer_table test this field with on() and do not compare it with this
  // number.
  W.mdim = 210797;
  // Besides the mdim rows, the Sew Checking row reads this value: when W.sew_check is 1 it shows
  // the dimension times 0.00001, so a dimension of 1000 is shown as a tolerance of 0.01.
  W.mdim_value = v;
  // Part units are the starting point, so a unit from an earlier mdim does not carry over to this
  // one. The codes are 0 for part units, 1 for millimetres and 2 for inches, and writer_table has
  // one row for each.
  W.mdim_unit = 0;
  // The number has to be consumed before the unit is looked for; otherwise scan.next() below would
  // return the number again.
  scan.take();
  Keyword_row unit;
  unit.words = "mm";
  // A unit written onto the number settles the matter, and the next argument is not examined.
  // "mdim 500mm tidy" stores 500 with unit 1 and leaves tidy in place.
  if (std::strstr(value, "mm")) {
    W.mdim_unit = 1;
  } else if (const char* next = scan.next()) {
    // "mdim 20 mm" arrives here, gives unit 1 and uses up two arguments after the keyword.
    if (keyword_matches(unit, next)) {
      W.mdim_unit = 1;
      scan.take();
    } else if (unit.words = "inch"; keyword_matches(unit, next)) {
      // The same row is given the second spelling only after "mm" has failed. "mdim 20 inch" gives
      // unit 2, while in "mdim 20 nurbs" neither matches: the unit stays 0 and nurbs is left for
      // the scan.
      W.mdim_unit = 2;
      scan.take();
    }
  }
}

// "session": a session file; the next argument, when it names a folder or
// a path in one, is the session's DSNAME.
void take_session(const Keyword_row&, Keyword_scan& scan) {
  // Set before the argument is looked at, because the folder is optional and the bare keyword must
  // already select a session file. export, export_header and ps_assy write the same field with 4
  // and 5, so the one handled last decides the kind of file; 0 is the plain model in the table.
  W.file_type = 2;
  const char* value = scan.next();
  // The null test must come first, as the keyword may be the last argument. A value that fails the
  // directory check is not an error: it is left in place, and the DSNAME stays as it was.
  if (value && check_session_directory(value)) {
    W.session_dsname = value;
    scan.take();
  }
}

// "startpart": the start part file must exist and be readable.
void take_start_part(const Keyword_row&, Keyword_scan& scan) {
  const char* value = scan.next();
  if (!value) {
    log_screen("STARTPART option specified with no filename\n");
    return;
  }
  // Only the result of stat() matters, as a test that the path exists; the contents of the
  // structure are not used.
  struct stat st;
  // Stays null while the file is acceptable. Otherwise it points to the message, a format with one
  // %s for the name. The tests run from the most basic to the most specific, so an empty name is
  // reported as not defined rather than not existing, and a missing file is not reported as
  // unreadable.
  const char* refused = nullptr;
  if (!*value)
    refused = "\nError STARTPART %s not defined\n";
  else if (::stat(value, &st) != 0)
    refused = "Error STARTPART %s doesn't exist\n";
  else if (!readable_file(value))
    refused = "Error User cannot read STARTPART %s\n";
  // A refusal leaves W.startpart alone, so a start part accepted earlier is still the one in
  // force.
  if (refused) {
    log_screen(refused, value);
    // Storing the pointer is enough, because the messages are string literals and live for the
    // whole run. Together with the name kept beside it, it holds all that is needed to print the
    // message again.
    W.startpart_refused = refused;
    W.startpart_refused_name = value;
    scan.refuse_value(true);
    // Unlike version and mdim, a refused name is consumed too, so it is not read afterwards as a
    // keyword.
    scan.take();
    return;
  }
  W.startpart = value;
  // A good file wipes out the record of an earlier refusal. Both refusal fields are set together
  // and cleared together, so they have to be changed as a pair.
  W.startpart_refused = nullptr;
  W.startpart_refused_name.clear();
  log_screen("\nUsing start part %s\n", value);
  scan.take();
}

// "kyv_options": a preset of drafting settings; a readable file named next
// becomes the CATIA font file.
void take_kyv_options(const Keyword_row&, Keyword_scan& scan) {
  // The preset writes the very fields that single keywords write: draw_lines becomes 2 as with
  // draw_2d_lines, draw_wr becomes 3 as with draw_wr_geo, and colour_table becomes 1 as with
  // override_colour. The order of handling therefore matters. A draw_layer 5 handled first is
  // replaced by 9, while one handled after the preset keeps its 5.
  W.kyv_options = 1;
  W.draw_symbols = 1;
  W.draw_lines = 2;
  W.draw_nfigs = 1;
  W.draw_model_text = 1;
  W.draw_wr = 3;
  W.draw_layer = 9;
  W.colour_table = 1;
  // This one goes to the shared settings and not to W, and no keyword row here sets it on its own.
  S.draft_selection = 2;
  const char* value = scan.next();
  // Only a file that can be read is taken as the font file. Anything else is left in place without
  // a message, so the preset can be followed directly by another keyword.
  if (value && readable_file(value)) {
    W.catia_fonts = value;
    scan.take();
  }
}

// The line types of boundaries, edges and isoparametric curves; "off" makes
// a boundary or an edge invisible.
constexpr int invisible = -1;
// The codes 0 to 3 are stored as the line type and later index boundary_type_names. The code for
// "off" lies outside that range so that take_boundary can tell it apart; it is not stored as a
// type.
constexpr Word_value boundary_words[] = {{"solid", 0},    {"dotted", 1},      {"dashed", 2},
                                         {"dot-dash", 3}, {"off", invisible}, {nullptr, 0}};
// The same four types without "off". After an isoparm keyword the word "off" matches nothing and
// is not consumed.
constexpr Word_value isoparm_words[] = {
    {"solid", 0}, {"dotted", 1}, {"dashed", 2}, {"dot-dash", 3}, {nullptr, 0}};
// For the line and curve keywords, which have phantom as a fifth type. The codes index
// line_type_names, so a new type needs an entry at the same position there.
constexpr Word_value line_words[] = {{"solid", 0},    {"dotted", 1},  {"dashed", 2},
                                     {"dot-dash", 3}, {"phantom", 4}, {nullptr, 0}};
// The codes index point_type_names. A blank separates alternative spellings, as in the keyword
// rows, so both "x" and "cross" stand for 2.
constexpr Word_value point_words[] = {
    {".", 0}, {"plus", 1}, {"x cross", 2}, {"star", 3}, {nullptr, 0}};

// Names the two settings that one display keyword changes, which lets a single handler serve all
// the boundaries and edges and another all the isoparametric curves. The pointers lead into W, so
// writing through them changes the live settings.
struct Display_line {
  int* shown;
  int* type;
};
// These objects are at namespace scope because the writer rows keep their addresses: a constexpr
// row can hold only a pointer to an object with static storage. The boundary and edge objects go
// with take_boundary, and the isoparms objects with take_isoparms.
constexpr Display_line plane_boundary{&W.plane.boundary, &W.plane.boundary_type};
constexpr Display_line surface_boundary{&W.surface.boundary, &W.surface.boundary_type};
constexpr Display_line face_boundary{&W.face.boundary, &W.face.boundary_type};
constexpr Display_line volume_edge{&W.volume.edge, &W.volume.edge_type};
constexpr Display_line skin_boundary{&W.skin.boundary, &W.skin.boundary_type};
constexpr Display_line skin_edge{&W.skin.edge, &W.skin.edge_type};
constexpr Display_line surface_isoparms{&W.surface.isoparms, &W.surface.isoparm_type};
constexpr Display_line face_isoparms{&W.face.isoparms, &W.face.isoparm_type};
constexpr Display_line volume_isoparms{&W.volume.isoparms, &W.volume.isoparm_type};
constexpr Display_line skin_isoparms{&W.skin.isoparms, &W.skin.isoparm_type};

// Looks for the next argument in a word list. On true, found holds the code and the argument has
// been consumed. On false, found is untouched and the argument stays for the scan, so callers must
// test the result before reading found.
bool take_line_word(const Word_value* words, Keyword_scan& scan, int& found) {
  const char* value = scan.next();
  if (!value) return false;
  // As in take_cvm, the row is only a carrier for the spelling, and the null entry ends the list.
  Keyword_row word_row;
  for (const Word_value* w = words; w->words; ++w) {
    word_row.words = w->words;
    if (keyword_matches(word_row, value)) {
      found = w->value;
      scan.take();
      return true;
    }
  }
  return false;
}

// A boundary or edge keyword: shown with solid lines, or with the line type
// that follows, or invisible for "off".
void take_boundary(const Keyword_row& row, Keyword_scan& scan) {
  // The cast is valid only for rows built by boundary_keyword, which binds this handler and a
  // Display_line together. The two stores that follow come before the word is looked for, so a
  // bare keyword means visible and solid, and a repeated keyword drops an earlier line type.
  auto* line = static_cast<const Display_line*>(row.data);
  *line->shown = 1;
  *line->type = 0;
  // Left without a value, since it is read only after take_line_word has returned true.
  int word;
  if (!take_line_word(boundary_words, scan, word)) return;
  // "vol_edge dashed" ends with shown 1 and type 2. "vol_edge off" ends with shown 0 and type 0,
  // the type coming from the reset above. "vol_edge tidy" has already returned, leaving shown 1,
  // type 0 and tidy unread.
  if (word == invisible)
    *line->shown = 0;
  else
    *line->type = word;
}

// An isoparametric-curve keyword: shown, with the line type that follows.
void take_isoparms(const Keyword_row& row, Keyword_scan& scan) {
  // Valid only for rows built by isoparm_keyword, for the same reason as in take_boundary.
  auto* line = static_cast<const Display_line*>(row.data);
  // Here an argument must follow. At the end of the arguments the row's own message is logged and
  // neither setting changes, so the curves are not switched on.
  if (!scan.next()) {
    log_screen(own_text, row.missing);
    return;
  }
  *line->shown = 1;
  int word;
  // Unlike a boundary, the type is not reset first. "face_isoparms dotted" gives shown 1 and type
  // 1, but when the argument is no line type the curves are shown with the type they already had,
  // and the argument remains for the scan.
  if (take_line_word(isoparm_words, scan, word)) *line->type = word;
}

// Being consteval, it runs while the program is compiled and the finished row goes into the
// constexpr array. The line travels as the row's data pointer, which take_boundary casts back to
// Display_line.
consteval Keyword_row boundary_keyword(const char* words, const Display_line* line) {
  return custom_keyword(words, take_boundary, "optionally a line type, or `off` for invisible").with_data(line);
}
// The missing text is a parameter here because take_isoparms logs row.missing itself; a boundary
// row needs none, as its argument is optional.
consteval Keyword_row isoparm_keyword(const char* words, const Display_line* line,
                                      const char* missing) {
  return custom_keyword(words, take_isoparms, "a line type").with_data(line).if_missing(missing);
}
// One rule for the eight curve counts: the value must be below 100, and one that is not sets the
// count to 1. So 40 is stored as 40 and 120 becomes 1. The surface and face rows of writer_table
// are hidden when the count is 1.
consteval Keyword_row isoparm_count(const char* words, int* field, const char* missing) {
  return int_keyword(words, field)
      .checked(below(100))
      .invalid_sets(set(field, 1))
      .if_missing(missing)
      .on_screen();
}

// The moment at which a switch is set matters. surfopt sets W.surfopt through with(), along with
// the keyword, but maxtol sets W.maxtol through when_taken(), only with an accepted tolerance.
// sew_check uses both: 1 for the keyword alone, then 2 once a tolerance is accepted, and the table
// prints a different row for each. conic_centers starts its layer at 254, used unless a number
// from 0 to 254 follows. thickness takes 1 to 60, so 75 becomes 2. Related flags, such as the
// three routed ones, share one field.
constexpr Keyword_row writer[] = {
    custom_keyword("session", take_session, "optionally a folder, or a path in one, for the session's models"),
    flag("export", set(&W.file_type, 4)),
    text_keyword("export_header", &W.export_header).when_taken(set(&W.file_type, 4)),
    flag("ps_assy", set(&W.file_type, 5)),
    custom_keyword("version", take_version, "a CATIA version text (three characters above 1.5 refused)"),
    flag("mvs", set(&W.mvs, 1)),
    flag("catia_v3 catiav3 v3", set(&W.catia_v3, 3697)),
    real_keyword("surfopt", &W.surfopt_tol)
        .with(set(&W.surfopt, 1))
        .checked(above(0))
        .invalid_sets(set(&W.surfopt_tol, -1.0))
        .if_invalid("Invalid SURFOPT tolerance supplied\n")
        .if_missing("SURFOPT option specified with no tolerance "
                    "************************\nA tolerance must be given with this option "
                    "************************\n")
        .on_screen(),
    real_keyword("maxtol max_tol", &W.maxtol_value)
        .checked(above(0))
        .when_taken(set(&W.maxtol, 30696))
        .if_missing("MAXTOL option specified with no tolerance value\n")
        .if_invalid("Invalid MAXTOL tolerance value supplied\n")
        .on_screen(),
    custom_keyword("mdim model_dimension modeldimension", take_model_dimension, "a number above 0, optionally followed by `mm` or `inch`"),
    custom_keyword("startpart start_part start-part", take_start_part, "the name of a readable start model file"),
    text_keyword("startpartprefix start_part_prefix start-part-prefix", &W.startpartprefix),
    real_keyword("tuvrik_min", &W.tuvrik_min)
        .checked(above(0))
        .invalid_sets(set(&W.tuvrik_min, 0.0)),
    flag("solide", set(&W.solide, 3)),
    flag("solidv", set(&W.solide, 2)),
    flag("solidm", set(&W.solidm, 1)),
    flag("override_colour override_colours overide_colour overide_colours",
         set(&W.colour_table, 1)),
    flag("use_default_colour use_default_colours", set(&W.default_colour, 1)),
    flag("use_default_ditto_colour use_default_ditto_colours", set(&W.default_colour, 2)),
    flag("nurbs", set(&W.nurbs, 1)),
    flag("tmp_files", set(&W.tmp_files, 1)),
    flag("no_sigtrp", set(&W.no_sigtrp, 1)),
    flag("create_edge_curves", set(&W.create_edge_curves, 1)),
    real_keyword("simplify", &W.simplify_tol).with(set(&W.simplify, 1)).checked(above(0)),
    text_keyword("catia_fonts", &W.catia_fonts).if_missing("  No font file given\n").on_screen(),
    flag("skin skins", set(&W.skins, 1)),
    flag("no_skin no_skins noskin noskins", set(&W.skins, 0)),
    flag("mask_face_surfaces", set(&W.mask_face_surfaces, 1)),
    flag("dont_mask_face_surfaces", set(&W.mask_face_surfaces, 0)),
    flag("shade_faces shadefaces", set(&W.shade_faces, 1)),
    toggle_keyword("shade_vol shadevol", &W.volume.shading_toggles),
    toggle_keyword("shade_skin shadeskin", &W.skin.shading_toggles),
    toggle_keyword("shade_surf shadesurf", &W.surface.shading_toggles),
    flag("no_plane_create", set(&W.plane_create, 0)),
    real_keyword("pcurve_to_arc", &W.pcurve_to_arc)
        .checked(above(0))
        .if_missing("PCURVE_TO_ARC option specified with no tolerance "
                    "************************\nA tolerance must be given with this option "
                    "************************\n")
        .if_invalid("Invalid PCURVE_TO_ARC tolerance supplied\n")
        .on_screen(),
    real_keyword("ident_curve_tol", &W.ident_curve_tol)
        .checked(above(0))
        .if_missing("IDENT_CURVE_TOL option specified with no tolerance ")
        .if_invalid("Invalid IDENT_CURVE_TOL tolerance supplied\n")
        .on_screen(),
    real_keyword("catia_fillet cat_fillet", &W.catia_fillet_tol)
        .with(set(&W.catia_fillet, 1))
        .checked(above(0))
        .if_invalid("Invalid CATIA_FILLET tolerance supplied\n")
        .on_screen(),
    flag("trim_face_surfs", set(&S.trim_face_surfs, 1)),
    flag("no_trim_face_surfs", set(&S.trim_face_surfs, 0)),
    flag("split_brep", set(&W.split_brep, 1)),
    real_keyword("sew_check", &W.sew_check_tol)
        .with(set(&W.sew_check, 1))
        .checked(above(0))
        .when_taken(set(&W.sew_check, 2)),
    flag("use_tag", set(&W.use_tag, 1)),
    flag("no_use_tag", set(&W.use_tag, 0)),
    flag("nsmooth", set(&W.nsmooth, 1)),
    flag("no_nsmooth", set(&W.nsmooth, 0)),
    flag("routed", set(&W.routed, 2)),
    flag("no_routed_inner_radius", set(&W.routed, 1)),
    flag("no_routed", set(&W.routed, 0)),
    int_keyword("conic_centers", &W.conic_layer)
        .with(set(&W.conic_centers, 1))
        .with(set(&W.conic_layer, 254))
        .checked(from_to(0, 254)),
    flag("no_conic_edges", set(&W.no_conic_edges, 1)),
    flag("no_facet_colour", set(&W.facet_colour, 0)),
    flag("draw_symbols", set(&W.draw_symbols, 1)),
    flag("draw_symbol_texts", set(&W.draw_symbols, 2)),
    flag("no_draw_symbols", set(&W.draw_symbols, 0)),
    int_keyword("draw_layer", &W.draw_layer)
        .checked(at_least(0))
        .invalid_sets(set(&W.draw_layer, 9)),
    flag("draw_lines", set(&W.draw_lines, 1)),
    flag("draw_2d_lines", set(&W.draw_lines, 2)),
    flag("draw_nfigs", set(&W.draw_nfigs, 1)),
    flag("draw_wr_0_360", set(&W.draw_wr, 1)),
    flag("draw_wr_90_90", set(&W.draw_wr, 2)),
    flag("draw_wr_geo DRAW_WR_geo", set(&W.draw_wr, 3)).spelled(Spelling::exact),
    flag("draw_model_text", set(&W.draw_model_text, 1)),
    flag("dont_draw_model_text", set(&W.draw_model_text, 0)),
    flag("ignore_model_text", set(&W.ignore_model_text, 1)),
    custom_keyword("kyv_options", take_kyv_options, "optionally the name of a readable fonts file"),
    text_keyword("noshow_ents", &W.noshow_ents),
    flag("plane_ids", set(&W.plane.ids, 1)),
    flag("vol_ids", set(&W.volume.ids, 1)),
    flag("face_ids fac_ids", set(&W.face.ids, 1)),
    flag("point_ids", set(&W.point_ids, 1)),
    toggle_keyword("skin_ids", &W.skin.ids),
    boundary_keyword("plane_boundary", &plane_boundary),
    boundary_keyword("surface_boundary", &surface_boundary),
    boundary_keyword("face_boundary", &face_boundary),
    boundary_keyword("vol_edge", &volume_edge),
    boundary_keyword("skin_boundary", &skin_boundary),
    boundary_keyword("skin_edge", &skin_edge),
    flag("surface_boundary_pick", set(&W.surface.boundary_pick, 1)),
    flag("face_boundary_pick", set(&W.face.boundary_pick, 1)),
    flag("skin_boundary_pick", set(&W.skin.boundary_pick, 1)),
    flag("skin_edge_pick", set(&W.skin.edge_pick, 1)),
    flag("vol_edge_nopick", set(&W.volume.edge_pick, 0)),
    isoparm_keyword("surface_isoparms", &surface_isoparms,
                    "SURFACE ISOPARM DISPLAY TYPE option specified with no value\n"),
    isoparm_keyword("face_isoparms", &face_isoparms,
                    "FACE ISOPARM DISPLAY TYPE option specified with no value\n"),
    isoparm_keyword("vol_isoparms", &volume_isoparms,
                    "VOL ISOPARM DISPLAY TYPE option specified with no value\n"),
    isoparm_keyword("skin_isoparms", &skin_isoparms,
                    "SKIN ISOPARM DISPLAY TYPE option specified with no value\n"),
    flag("surface_isoparms_nopick", set(&W.surface.isoparm_pick, 0)),
    flag("face_isoparms_nopick", set(&W.face.isoparm_pick, 0)),
    flag("skin_isoparms_nopick", set(&W.skin.isoparm_pick, 0)),
    flag("vol_isoparms_pick", set(&W.volume.isoparm_pick, 1)),
    isoparm_count("surface_isoparms_nu", &W.surface.isoparms_nu,
                  "SURFACE ISOPARM NU option specified with no value\n"),
    isoparm_count("surface_isoparms_nv", &W.surface.isoparms_nv,
                  "SURFACE ISOPARM NV option specified with no value\n"),
    isoparm_count("face_isoparms_nu", &W.face.isoparms_nu,
                  "FACE ISOPARM NU option specified with no value\n"),
    isoparm_count("face_isoparms_nv", &W.face.isoparms_nv,
                  "FACE ISOPARM NV option specified with no value\n"),
    isoparm_count("vol_isoparms_nu", &W.volume.isoparms_nu,
                  "VOL ISOPARM NU option specified with no value\n"),
    isoparm_count("vol_isoparms_nv", &W.volume.isoparms_nv,
                  "VOL ISOPARM NV option specified with no value\n"),
    isoparm_count("skin_isoparms_nu", &W.skin.isoparms_nu,
                  "SKIN ISOPARM NU option specified with no value\n"),
    isoparm_count("skin_isoparms_nv", &W.skin.isoparms_nv,
                  "SKIN ISOPARM NV option specified with no value\n"),
    word_keyword("point_type", &W.point_type, point_words),
    word_keyword("draw_point_type", &W.draw_point_type, point_words),
    word_keyword("line_type", &W.line_type, line_words)
        .if_missing("LINE DISPLAY TYPE option specified with no value\n")
        .on_screen(),
    word_keyword("curve_type", &W.curve_type, line_words)
        .if_missing("CURVE DISPLAY TYPE option specified with no value\n")
        .on_screen(),
    word_keyword("draw_line_type", &W.draw_line_type, line_words)
        .if_missing("DRAW LINE DISPLAY TYPE option specified with no value\n")
        .on_screen(),
    word_keyword("draw_curve_type", &W.draw_curve_type, line_words)
        .if_missing("DRAW CURVE DISPLAY TYPE option specified with no value\n")
        .on_screen(),
    int_keyword("thickness", &W.thickness)
        .checked(from_to(1, 60))
        .invalid_sets(set(&W.thickness, 2)),
    int_keyword("draw_thickness", &W.draw_thickness)
        .checked(from_to(1, 32))
        .invalid_sets(set(&W.draw_thickness, 2)),
    flag("face_colours", set(&W.face_colours, 1)),
    flag("solid_colours solid_colour", set(&W.face_colours, 0)),
    flag("leaf_nodes", set(&W.leaf_nodes, 1)),
    flag("tidy", set(&W.tidy, 1)),
    int_keyword("debug_level", &W.debug_level)
        .always()
        .if_missing("DEBUG_LEVEL option specified with no value\n")
        .on_screen(),
    flag("gvp", set(&W.gvp, 1)),
};

// Indexed by the codes of line_words, 0 solid to 4 phantom. The names are padded to equal width
// because the rows print them with a plain %s right before the closing bar.
constexpr const char* line_type_names[] = {"Solid              ", "Dotted             ",
                                           "Dashed             ", "Dot Dashed         ",
                                           "Phantom            ", "Unknown            "};
// Goes to word_row with the array and counts the "Unknown" entry as well, so it must grow whenever
// a name is added.
constexpr int line_type_count = 6;
// For boundaries and isoparametric curves alike, whose word lists both stop at 3. Position 4 is
// "Unknown" here but "Phantom" in line_type_names, so the two arrays cannot be exchanged.
constexpr const char* boundary_type_names[] = {"Solid              ", "Dotted             ",
                                               "Dashed             ", "Dot Dashed         ",
                                               "Unknown            "};
// The four types and "Unknown"; keep it in step with the array.
constexpr int boundary_type_count = 5;
// Indexed by the codes of point_words. It has no "Unknown" entry, and its length is written as a
// plain 4 in the two point rows of writer_table, which must change with it.
constexpr const char* point_type_names[] = {". Dot              ", "+ Plus             ",
                                            "x Cross            ", "* Star             "};

// Some settings need a pair of conditions. The three mdim rows differ by unit and all stand under
// W.mdim, so one at most is printed. The fillet rows split on the tolerance: above 0 shows the
// number, otherwise plain ON, both only while W.catia_fillet is on. The boundary type rows stand
// under a shown boundary, so an invisible one prints just its Invisible row. Thickness is kept as
// a whole number and scaled by 0.1 for display: 5 prints 0.5, and 2 prints no row.
constexpr Option_row writer_table[] = {
    fixed_row(is(&W.file_type, 2),
              "| file type     | session            | Produce a CATIA sessions file    |\n"),
    text_row(named(&W.session_dsname), "| session DSNAME| %-53s |\n", &W.session_dsname)
        .under(is(&W.file_type, 2)),
    fixed_row(is(&W.file_type, 4),
              "| file type     | export             | Produce a CATIA export file      |\n"),
    text_row(named(&W.export_header), "| export_header | %-53s |\n", &W.export_header)
        .under(is(&W.file_type, 4)),
    fixed_row(is(&W.file_type, 5),
              "| file type     | ps_assy            | Produce an _ps CADDS Structure   |\n"),
    fixed_row(is(&W.file_type, 0),
              "| file type     | model              | Produce a CATIA model            |\n"),
    text_row(named(&W.version),
             "| version       | %3s                 | Produce a specific   CATIA model |\n",
             &W.version),
    fixed_row(on(&W.mvs),
              "| mvs           | ON                 | Produce a Mainframe (MVS) model  |\n"),
    fixed_row(off(&W.mvs),
              "| mvs           | OFF                | Produce a UNIX (AIX) CATIA model |\n"),
    fixed_row(on(&W.catia_v3),
              "| catiav3       | ON                 | Produce a CATIA V3 model         |\n"),
    fixed_row(off(&W.catia_v3),
              "| catiav3       | OFF                | Produce a CATIA V4 model         |\n"),
    real_row(on(&W.surfopt),
             "| surfopt       | %-7g            | Tolerance - Surface Optimisation |\n",
             &W.surfopt_tol),
    real_row(on(&W.maxtol),
             "| maxtol        | %-7g            | Maximum Tolerance-Solid Facetting|\n",
             &W.maxtol_value),
    real_row(is(&W.mdim_unit, 1),
             "| mdim          | %-7g mm         | Model Dimension Value            |\n",
             &W.mdim_value)
        .under(on(&W.mdim)),
    real_row(is(&W.mdim_unit, 2),
             "| mdim          | %-7g inches     | Model Dimension Value            |\n",
             &W.mdim_value)
        .under(on(&W.mdim)),
    real_row(is(&W.mdim_unit, 0),
             "| mdim          | %-7g part units | Model Dimension Value            |\n",
             &W.mdim_value)
        .under(on(&W.mdim)),
    text_row(named(&W.startpart), "| startpart     | %-18s | Start Part File name             |\n",
             &W.startpart),
    text_row(named(&W.startpartprefix),
             "| startpartprefix| %-17s | Start Part Prefix File name    |\n", &W.startpartprefix),
    real_row(above(&W.tuvrik_min, 0.0),
             "| tuvrik_opt    | MIN-PATCH %6.4f   | Refit with minimum patch width   |\n",
             &W.tuvrik_min),
    fixed_row(on(&W.solide),
              "| solide        | ON                 | Create solide's                  |\n"),
    fixed_row(on(&W.solidm),
              "| solidm        | ON                 | Create solidm's                  |\n"),
    fixed_row(on(&W.colour_table),
              "| colour table  | Stored             | Stores RGB values                |\n"),
    fixed_row(is(&W.default_colour, 1),
              "| Entity colour | Set to default     | Make entities use default colour |\n"),
    fixed_row(on(&W.nurbs),
              "| create nurbs  | True               | Creates nurbs                    |\n"),
    fixed_row(on(&W.tmp_files),
              "| Keep tmp/files| True               | Keeps temporary files            |\n"),
    fixed_row(on(&W.no_sigtrp),
              "| No Signal Trap| True               | Signal trapping not invoked      |\n"),
    fixed_row(on(&W.create_edge_curves),
              "| Edge curves   | Created            | Create geometric edge curves     |\n"),
    real_row(on(&W.simplify),
             "| simplify      | %-7g            | Tol. for simplify (Vantrel)      |\n",
             &W.simplify_tol),
    text_row(named(&W.catia_fonts), "| Font file     | %53s !\n", &W.catia_fonts),
    fixed_row(on(&W.skins),
              "| Skin Create   | On                 | Create *SKI for open solids      |\n"),
    fixed_row(off(&W.skins),
              "| Skin Create   | Off                | Create *FAC for open solids      |\n"),
    fixed_row(off(&W.mask_face_surfaces),
              "| Face surface  | Mask Off             | Don't Mask face surfaces        |\n"),
    fixed_row(on(&W.shade_faces),
              "| Shade Faces   | On                 | Shade faces for open solids      |\n"),
    fixed_row(off(&W.plane_create),
              "| Plane Surfs   | Off                | Don't conv 2x2 psurfs to planes  |\n"),
    real_row(near(&W.pcurve_to_arc, 0.0001, 0.000001),
             "| pcurve_to_arc | %-7g            | Tolerance - Pcurve to Arc conv   |\n",
             &W.pcurve_to_arc),
    real_row(above(&W.ident_curve_tol, 0.0),
             "| Ident crve tol| %-7g            | Tolerance - Identical Curves     |\n",
             &W.ident_curve_tol),
    real_row(above(&W.catia_fillet_tol, 0.0),
             "| Catia fillet  | ON Tol %-7g     | Recognize and replace fillets    |\n",
             &W.catia_fillet_tol)
        .under(on(&W.catia_fillet)),
    fixed_row(not_above(&W.catia_fillet_tol, 0.0),
              "| Catia fillet  | ON                 | Recognize and replace fillets    |\n")
        .under(on(&W.catia_fillet)),
    fixed_row(on(&S.trim_face_surfs),
              "| Surf trimming | ON                 | Trim surfs to face extents       |\n"),
    fixed_row(on(&W.split_brep),
              "| Split Brep    | ON                 | Split volume to faces            |\n"),
    scaled_row(is(&W.sew_check, 1),
               "| Sew Checking  | ON Tol %-11g | Check edge sewing to model dim   |\n",
               &W.mdim_value, 0.00001),
    real_row(is(&W.sew_check, 2),
             "| Sew Checking  | ON Tol %-7g     | Check edge sewing to tolerance   |\n",
             &W.sew_check_tol),
    fixed_row(on(&W.use_tag),
              "| Tag names     | ON                 | Tag names will be written        |\n"),
    fixed_row(on(&W.nsmooth),
              "| Nsmooth       | ON                 | Use new edge nsmooth algorythm   |\n"),
    fixed_row(is(&W.routed, 1),
              "| routed        | NO INNER RADIUS    | Ignore routed inner radius       |\n"),
    fixed_row(is(&W.routed, 0),
              "| routed        | OFF                | Dont write routed geometry BREP  |\n"),
    int_row(on(&W.conic_centers),
            "| conic_centers | ON Layer %-5d     | Create conic edge centers    |\n",
            &W.conic_layer),
    fixed_row(on(&W.no_conic_edges),
              "| no_edge_conics| ON                 | Write solid edge conic as Pcrv |\n"),
    word_row(always(), "| facet_colour  | %s                | Write separate facet colours     |\n",
             &W.facet_colour, on_off_words, 2),
    fixed_row(on(&W.draw_symbols),
              "| draw_symdols  | ON                 | Create dimensions draw syms      |\n"),
    int_row(at_least(&W.draw_layer, 0),
            "| draw_layer    | %-5d              | Create dimensions on layer       |\n",
            &W.draw_layer),
    fixed_row(on(&W.draw_lines),
              "| draw_lines    | ON                 | Create draw symbols on layer     |\n"),
    fixed_row(on(&W.draw_nfigs),
              "| draw_nfigs    | ON                 | Create draw symbols for NFIGS    |\n"),
    fixed_row(is(&W.draw_wr, 1),
              "| draw_wr_0_360 | ON                 | Text writing rule 0 - 360        |\n"),
    fixed_row(is(&W.draw_wr, 3),
              "| draw_wr_geo   | ON                 | Text writing rule geometric      |\n"),
    fixed_row(on(&W.draw_model_text),
              "| draw_model_text| ON                | Create model text on drawing     |\n"),
    fixed_row(off(&W.draw_model_text),
              "| draw_model_text| OFF               | Dont Create model text on drawing|\n"),
    fixed_row(on(&W.ignore_model_text),
              "| ignore_model_text| ON              | Ignore model text on drawing     |\n"),
    fixed_row(off(&W.ignore_model_text),
              "| ignore_model_text| OFF             | Dont Ignore model text on drawing|\n"),
    text_row(named(&W.noshow_ents), "| Noshow file   | %53s !\n", &W.noshow_ents),
    fixed_row(on(&W.plane.ids),
              "| Plane ids     | Displayed          | Display plane ids                |\n"),
    fixed_row(on(&W.volume.ids),
              "| Volume ids    | Displayed          | Display volume ids               |\n"),
    fixed_row(on(&W.face.ids),
              "| Face ids      | Displayed          | Display face ids                 |\n"),
    fixed_row(on(&W.point_ids),
              "| Point ids     | Displayed          | Display point ids                |\n"),
    fixed_row(is(&W.plane.boundary, 0),
              "| Plane boundary| Invisible          | Display plane boundary           |\n"),
    fixed_row(is(&W.surface.boundary, 0),
              "| Surf boundary | Invisible          | Display surface boundary         |\n"),
    fixed_row(is(&W.face.boundary, 0),
              "| Face boundary | Invisible          | Display face boundary         |\n"),
    word_row(at_least(&W.plane.boundary_type, 0), "| Plane type    | %s|\n", &W.plane.boundary_type,
             boundary_type_names, boundary_type_count)
        .under(is(&W.plane.boundary, 1)),
    word_row(at_least(&W.surface.boundary_type, 0), "| Surf b type   | %s|\n",
             &W.surface.boundary_type, boundary_type_names, boundary_type_count)
        .under(is(&W.surface.boundary, 1)),
    word_row(at_least(&W.face.boundary_type, 0), "| Face b type   | %s|\n", &W.face.boundary_type,
             boundary_type_names, boundary_type_count)
        .under(is(&W.face.boundary, 1)),
    fixed_row(on(&W.surface.boundary_pick),
              "| Surf b pick   | Pick               | No pick surface boundary         |\n"),
    fixed_row(on(&W.face.boundary_pick),
              "| Face b pick   | Pick                 | No pick face boundary              |\n"),
    word_row(at_least(&W.surface.isoparm_type, 0), "| Surf i type   | %s|\n",
             &W.surface.isoparm_type, boundary_type_names, boundary_type_count)
        .under(on(&W.surface.isoparms)),
    word_row(at_least(&W.face.isoparm_type, 0), "| Face i type   | %s|\n", &W.face.isoparm_type,
             boundary_type_names, boundary_type_count)
        .under(on(&W.face.isoparms)),
    fixed_row(is(&W.surface.isoparm_pick, 0),
              "| Surf i pick   | Pick off           | Pick surface isoparms            |\n"),
    fixed_row(is(&W.face.isoparm_pick, 0),
              "| Face i pick   | No Pick              | Pick face isoparms              |\n"),
    int_row(is_not(&W.surface.isoparms_nu, 1),
            "| Surf nu parms | %-5d            | Surface isoparms along u      |\n",
            &W.surface.isoparms_nu),
    int_row(is_not(&W.surface.isoparms_nv, 1),
            "| Surf nv parms | %-5d            | Surface isoparms along v      |\n",
            &W.surface.isoparms_nv),
    int_row(is_not(&W.face.isoparms_nu, 1),
            "| Face nu parms | %-5d            | Face isoparms along u      |\n",
            &W.face.isoparms_nu),
    int_row(is_not(&W.face.isoparms_nv, 1),
            "| Face nv parms | %-5d            | Face isoparms along v      |\n",
            &W.face.isoparms_nv),
    word_row(at_least(&W.point_type, 0), "| Point type    | %s|\n", &W.point_type, point_type_names,
             4),
    word_row(at_least(&W.draw_point_type, 0), "| Draw Point type | %s|\n", &W.draw_point_type,
             point_type_names, 4),
    word_row(at_least(&W.line_type, 0), "| Line type     | %s|\n", &W.line_type, line_type_names,
             line_type_count),
    word_row(at_least(&W.curve_type, 0), "| Curve type    | %s|\n", &W.curve_type, line_type_names,
             line_type_count),
    word_row(at_least(&W.draw_line_type, 0), "| Draw Line type | %s|\n", &W.draw_line_type,
             line_type_names, line_type_count),
    word_row(at_least(&W.draw_curve_type, 0), "| Draw Curve type | %s|\n", &W.draw_curve_type,
             line_type_names, line_type_count),
    scaled_row(is_not(&W.thickness, 2),
               "| Thickness     | %-7g            | Thickness                        |\n",
               &W.thickness, 0.1),
    scaled_row(is_not(&W.draw_thickness, 2),
               "| Draw Thickness | %-7g            | Draw Thickness 0.2mm                |\n",
               &W.draw_thickness, 0.1),
    fixed_row(on(&W.face_colours),
              "| Face colours  | Used               | Display face colours             |\n"),
};
}  // namespace

// The arrays sit in the unnamed namespace and cannot be named from other source files, so these
// four functions are the way to them. The arrays have static storage and constant contents, so
// what is returned can refer to them for the whole run and the functions can be called in any
// order.
Keyword_table catia4_reader_keywords() { return reader; }
Keyword_table catia4_writer_keywords() { return writer; }
// The rows hold addresses of settings and not their values, so a table shows the settings as they
// stand when it is printed, which should be after the keywords have been handled.
Option_rows catia4_reader_rows() { return reader_table; }
Option_rows catia4_writer_rows() { return writer_table; }
