// The keyword help of the CATIA V5 read options, on the screen.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "catia5/options/read_args.h"
#include "runtime/core/progress.h"

namespace {

// Widest piece of description that goes on one screen row. The same 45 is written into the %-45s
// column of the row formats and bounds the search for a break, so a new width has to be changed in
// both places or the columns stop lining up with the wrapping.
constexpr int help_width = 45;

// A sub-row printed under a help row, with type and default mark left blank. Both pointers must be
// set, because the row printer drops a row when either one is null; an entry without a keyword of
// its own therefore carries a single blank.
struct Help_note {
  const char* keyword;
  const char* description;
};

// A help row: the keyword as printed, its level (1 user, 2 advanced, 3
// debug), type letter and default mark, the words it answers to (its own
// first word when none are given), its description and the rows printed
// under it.
struct Help_row {
  // Printed as it stands, including a placeholder such as <tol>. Only the part before the first
  // blank counts when the row is looked up by its own word.
  const char* keyword;
  // The lowest help level that lists the row. A listing at level 2 also takes in the level 1 rows,
  // and a query for one keyword ignores the level.
  int level;
  // Only printed, never used to select. It can differ from the level: sweep_end_face is type U at
  // level 2, so the plain listing leaves it out and -advanced shows it.
  char type;
  char default_mark;
  // Must not be null, or the row is not printed at all. An empty text is fine and is used for the
  // second half of on/off pairs, where the row above already carries the explanation.
  const char* description;
  // Filled from the front, with unused places left null. Once one word is given, the row's own
  // keyword is no longer tried by itself, so it has to be listed too. Both header and noheader
  // list the same two words, so asking for either prints the pair.
  const char* answers[4] = {};
  // Lets an alias appear under the name the user typed: a query for off_ditto prints the offditto
  // row with off_ditto in the keyword column. Full listings print the row's own keyword.
  bool shows_query = false;  // selected by a query, it prints the query
  // Points to a static array that outlives the table. It is read only up to note_count, so null is
  // fine as long as the count stays 0.
  const Help_note* notes = nullptr;
  int note_count = 0;
};

// Printed in this order beneath instance_naming. Entries with a lone blank as keyword act as
// headings, and the two leading blanks of the others indent them below the heading. The row takes
// its count from std::size, so a new entry needs no other change.
const Help_note instance_notes[] = {
    {" ", "where <> can be combination of :-"},
    {" ", "Product"},
    {"  #PN#", "Part Number"},
    {"  #NO#", "Nomenclature"},
    {"  #RE#", "Revision"},
    {"  #SO#", "Source"},
    {"  #DF#", "Definition"},
    {"  #DR#", "Description"},
    {" ", "Link to Reference"},
    {"  #SRP#", "Short Reference Path"},
    {" ", "Component"},
    {"  #IN#", "Instance Name"},
    {"  #DI#", "Description"},
    {" ", "Shape"},
    {"  #SN#", "Shape Name"},
    {"  #EN#", "Enviroment"},
    {"  #SD#", "Short Description"},
    {"  #SC#", "Source"},
};

// Printed beneath detail_naming, in the same layout of heading and indented entries. These rows
// are not searched by a query; they appear only together with the row that owns them.
const Help_note detail_notes[] = {
    {" ", "where <> can be one of :-"},
    {"  nomenclature", "name set to product nomenclature"},
    {"  nomenclature-definition", "name set to product nomenclature - definition"},
    {"  part_number-definition", "name set to part number - definition"},
    {"  $1,$2", "sets name to attributes $1_$2"},
};

// Rows print in table order, and every matching row prints, so related rows should stay next to
// each other. Words to be found by a query must be in lower case, since the query is lower-cased
// before the comparison. This table is separate from the keyword table that drives parsing, so a
// keyword added there gets no help row until one is added here.
const Help_row help_rows[] = {
    {"-help", 3, 'D', ' ', "Displays this table"},
    {"debug <int>", 3, 'D', ' ', "returns extra progress information to help determine problems", {"debug"}},
    {"time <int>", 3, 'D', ' ', "returns ellapsed time", {"time"}},
    {"noprogress", 2, 'A', ' ', "disables the progress file output"},
    {"summary", 2, 'A', ' ', "limits progress file output"},
    {"progress_xml", 2, 'A', ' ', "creates XML progress file output"},
    {"header", 2, 'A', ' ', "turns on / off progress file header", {"header", "noheader"}},
    {"noheader", 2, 'A', 'D', "", {"header", "noheader"}},
    {"footer", 2, 'A', ' ', "turns on / off progress file footer", {"footer", "nofooter"}},
    {"nofooter", 2, 'A', 'D', "", {"footer", "nofooter"}},
    {"listents", 2, 'A', ' ', "turns on / off progress file list of ents", {"listents", "nolistents"}},
    {"nolistents", 2, 'A', 'D', "", {"listents", "nolistents"}},
    {"readents", 2, 'A', ' ', "turns on / off progress file read entity messages", {"readents", "noreadents"}},
    {"noreadents", 2, 'A', 'D', "", {"readents", "noreadents"}},
    {"writeents", 2, 'A', ' ', "turns on / off progress file write entity messages", {"writeents", "nowriteents"}},
    {"nowriteents", 2, 'A', 'D', "", {"writeents", "nowriteents"}},
    {"errors", 2, 'A', ' ', "turns on / off progress file errors messages", {"errors", "noerrors"}},
    {"noerrors", 2, 'A', 'D', "", {"errors", "noerrors"}},
    {"warnings", 2, 'A', ' ', "turns on / off progress file warnings messages", {"warnings", "nowarnings"}},
    {"nowarnings", 2, 'A', 'D', "", {"warnings", "nowarnings"}},
    {"info", 2, 'A', ' ', "turns on / off progress file info messages", {"info", "noinfo"}},
    {"noinfo", 2, 'A', 'D', "", {"info", "noinfo"}},
    {"debug", 2, 'A', ' ', "turns on / off progress file debug messages", {"debug", "nodebug"}},
    {"nodebug", 2, 'A', 'D', "", {"debug", "nodebug"}},
    {"options", 2, 'A', ' ', "turns on / off progress file options message", {"options", "nooptions"}},
    {"nooptions", 2, 'A', 'D', "", {"options", "nooptions"}},
    {"classify", 2, 'A', ' ', "turns on / off progress file message classification", {"classify", "noclassify"}},
    {"noclassify", 2, 'A', 'D', "", {"classify", "noclassify"}},
    {"screenprint", 2, 'A', 'D', "turns on / off screen print message", {"screenprint", "noscreenprint"}},
    {"noscreenprint", 2, 'A', ' ', "", {"screenprint", "noscreenprint"}},
    {"convert_curves", 1, 'U', ' ', "converts every curve to NURBS"},
    {"dont_convert_curves", 1, 'U', 'D', "keeps curves as they are where possible"},
    {"convert_curve_tol <tol>", 1, 'U', ' ', "tolerance of the curve conversion to NURBS"},
    {"convert_surfaces", 1, 'U', 'D', "converts every surface to NURBS"},
    {"convert_non_nurbs_surface", 1, 'U', ' ', "converts the surfaces that are not NURBS"},
    {"dont_convert_surfaces", 1, 'U', ' ', "keeps surfaces as they are where possible"},
    {"convert_spheres", 1, 'U', ' ', "converts spheres to NURBS"},
    {"dont_convert_spheres", 1, 'U', 'D', "keeps spheres as spheres"},
    {"convert_torii", 1, 'U', ' ', "converts tori to NURBS"},
    {"dont_convert_torii", 1, 'U', 'D', "keeps tori as tori"},
    {"convert_fillets", 1, 'U', ' ', "converts fillets to NURBS"},
    {"dont_convert_fillets", 1, 'U', 'D', "keeps the support surfaces of fillets"},
    {"convert_surface_deg <deg>", 1, 'U', ' ', "degree of surfaces converted to NURBS"},
    {"convert_surface_tol <tol>", 1, 'U', ' ', "tolerance of the surface conversion to NURBS"},
    {"quasi_cyclic_tol <tol>", 1, 'U', ' ', "tolerance of the quasi-cyclic surface check"},
    {"dont_trim_surfaces", 1, 'U', ' ', "does not trim surfaces to the face limits"},
    {"limit_surfaces", 1, 'U', ' ', "trims surfaces to the surface limits"},
    {"dont_limit_surfaces", 1, 'U', ' ', "does not trim surfaces to the surface limits"},
    {"allow_large_faces", 1, 'U', ' ', "reads faces larger than 1 km"},
    {"dont_allow_large_faces", 1, 'U', ' ', "does not read faces larger than 1 km"},
    {"hide_large_faces", 1, 'U', ' ', "hides the surfaces of faces larger than 1 km"},
    {"offditto", 1, 'U', ' ', "explodes the assembly into a flat model", {"offditto", "off_ditto"}, true},
    {"np_pspline", 3, 'D', ' ', "fits pspline curves by the other method"},
    {"reduce_nurbs", 1, 'U', ' ', "reduces the degree of NURBS surfaces", {"reduce_nurbs", "reduce_nurbs_surfaces"}},
    {"dont_reduce_nurbs", 1, 'U', ' ', "keeps the degree of NURBS surfaces",
     {"dont_reduce_nurbs", "dont_reduce_nurbs_surfaces"}},
    {"mprops", 1, 'U', ' ', "reports validation properties"},
    {"extension", 1, 'U', ' ', "names leaf nodes with the .CATPart extension"},
    {"no_extension", 1, 'U', ' ', "names assemblies without the .CATProduct extension"},
    {"full_name", 1, 'U', ' ', "names nodes with the full directory and file name"},
    {"no_ref", 1, 'U', ' ', "does not read externally referenced structure"},
    {"instance_naming <>", 2, 'A', ' ', "instance name pattern", {"instance_naming", "ditto_naming"}, false,
     instance_notes, static_cast<int>(std::size(instance_notes))},
    {"detail_naming <>", 2, 'A', ' ', "detail name source", {}, false, detail_notes,
     static_cast<int>(std::size(detail_notes))},
    {"detail_namsep <char>", 2, 'A', ' ', "character used to separate created detail naming items (default _ )"},
    {"detail_argsep <>", 2, 'A', ' ', "character used to separate detail naming definition items (default , )"},
    {"offset_surfaces", 2, 'A', ' ', "keeps every kind of offset surface"},
    {"offset_pln_surfaces", 2, 'A', ' ', "keeps planar offset surfaces", {"offset_pln_surfaces", "offset_surfaces"}},
    {"offset_cyl_surfaces", 2, 'A', ' ', "keeps cylindrical offset surfaces", {"offset_cyl_surfaces", "offset_surfaces"}},
    {"offset_cone_surfaces", 2, 'A', ' ', "keeps conical offset surfaces", {"offset_cone_surfaces", "offset_surfaces"}},
    {"offset_torus_surfaces", 2, 'A', ' ', "keeps toroidal offset surfaces", {"offset_torus_surfaces", "offset_surfaces"}},
    {"offset_sphere_surfaces", 2, 'A', ' ', "keeps spherical offset surfaces",
     {"offset_sphere_surfaces", "offset_surfaces"}},
    {"print_info", 1, 'U', ' ', "prints entity information as read"},
    {"dont_print_info", 1, 'U', ' ', "does not print entity information"},
    {"verbose", 1, 'U', ' ', "writes every progress message"},
    {"noshow", 1, 'U', ' ', "reads all hidden data"},
    {"noshow_geom", 1, 'U', ' ', "reads hidden geometry"},
    {"noshow_struct", 1, 'U', ' ', "reads hidden structure"},
    {"noshow_pmi", 1, 'U', ' ', "reads hidden PMI"},
    {"noshow_axis", 1, 'U', ' ', "reads hidden axis systems"},
    {"read_part_pmi", 1, 'U', ' ', "reads the PMI of parts only"},
    {"read_assy_pmi", 1, 'U', ' ', "reads the PMI of assemblies only"},
    {"read_pmi", 1, 'U', ' ', "reads all PMI, stroked and semantic"},
    {"read_pmi_1", 2, 'A', ' ', "reads all PMI stroked"},
    {"read_pmi_2", 2, 'A', ' ', "reads all PMI semantic"},
    {"read_pmi_3", 2, 'A', ' ', "reads all PMI, stroked and semantic"},
    {"read_switched_pmi", 1, 'U', ' ', "reads PMI that is switched off", {"read_switched_pmi", "switched_pmi"}, true},
    {"dont_read_switched_pmi", 1, 'U', ' ', "does not read PMI that is switched off",
     {"dont_read_switched_pmi", "no_switched_pmi"}, true},
    {"read_welds", 1, 'U', ' ', "reads welds", {"read_weld", "read_welds"}},
    {"weld_reports", 1, 'U', ' ', "location of the weld reports"},
    {"weld_std", 1, 'U', ' ', "location of the weld standards"},
    {"read_axis_line", 1, 'U', ' ', "reads axis and reference lines"},
    {"read_esplice", 1, 'U', ' ', "reads electrical splice data as PMI", {"esplice", "read_esplice"}},
    {"read_electrical", 1, 'U', ' ', "reads electrical data", {"electrical", "read_electrical"}},
    {"hybrid_jt", 1, 'U', ' ', "processes hybrid JT references"},
    {"read_motion", 1, 'U', ' ', "reads motion data"},
    {"max_replay_count", 1, 'U', ' ', "highest replay count"},
    {"replay_name", 1, 'U', ' ', "name of the replay to read"},
    {"view_context", 1, 'U', ' ', "view context (Default3D or Unfolded)"},
    {"representation", 1, 'U', ' ', "name of the representation to read"},
    {"filter_list", 1, 'U', ' ', "file of CATProduct prefixes to read",
     {"filter_list", "selective_filter", "selective_filter_list"}, true},
    {"include_list <file>", 1, 'U', ' ', "file of geometric set names to read"},
    {"exclude_list <file>", 1, 'U', ' ', "file of geometric set names not to read"},
    {"noshow_list <file>", 1, 'U', ' ', "file of hidden geometric set names to read"},
    {"publish", 1, 'U', ' ', "reads publications"},
    {"decimal_separator", 1, 'U', ' ', "decimal separator of dimension values"},
    {"v4_options", 1, 'U', ' ', "options of CATIA V4 conversions"},
    {"jt_options", 1, 'U', ' ', "options of JT conversions"},
    {"drawing_path", 1, 'U', ' ', "output directory of drawings"},
    {"drg_output_type", 1, 'U', ' ', "drawing output type (DXF, CGM, TIF or PDF)"},
    {"pdf_merge", 1, 'U', ' ', "Drawing PDF merge sheets to single file"},
    {"pdf_dont_merge", 1, 'U', ' ', "Drawing PDF one file per sheet"},
    {"pdf_ignore_details", 1, 'U', ' ', "Drawing PDF leave out detail sheets"},
    {"pdf_details", 1, 'U', ' ', "Drawing PDF include detail sheets"},
    {"pdf_keep", 1, 'U', ' ', "Drawing PDF merge sheets to single file list of sheets to keep\n"},
    {"pdf_watermark", 1, 'U', ' ', "Drawing PDF watermark file"},
    {"product_path", 1, 'U', ' ', "output directory of products"},
    {"prd_output_type", 1, 'U', ' ', "product output type (CGR)"},
    {"wash_colour", 1, 'U', ' ', "washes part colour and opacity down to bodies", {"wash_colour", "wash_color"}},
    {"dont_wash_colour", 1, 'U', ' ', "does not wash part colour and opacity",
     {"dont_wash_colour", "dont_wash_color"}},
    {"face_colour", 1, 'U', ' ', "reads face colours", {"face_colour", "face_color"}},
    {"no_face_colour", 1, 'U', ' ', "dont read face colour", {"no_face_colour", "no_face_color"}},
    {"face_opacity", 1, 'U', ' ', "reads face opacity"},
    {"opacity_zero", 1, 'U', ' ', "opacity given to zero opacity"},
    {"sweep_end_face", 2, 'U', ' ', "uses the end face edges of sweeps as profile"},
    {"check_face_info", 3, 'U', ' ', "checks GCO face information"},
    {"check_face_tol", 3, 'U', ' ', "tolerance of the GCO face check"},
    {"check_face2_info", 3, 'U', ' ', "second check of GCO face information"},
    {"read_2d_edge", 1, 'U', ' ', "reads 2D edge curves from the CATPart", {"read_2d_edges"}},
    {"make_face_tol", 2, 'U', ' ', "tolerance of the face curve list"},
    {"top_group_per_body", 3, 'U', ' ', "creates a normal group per body"},
    {"use_parent_viz", 1, 'U', ' ', "uses the parent visualisation data"},
    {"simplify_curve", 1, 'U', ' ', "simplifies NURBS curves"},
    {"simplify_solid_tol", 2, 'U', ' ', "tolerance of solid simplification"},
    {"read_captures", 1, 'U', ' ', "reads captures", {"read_captures", "captures"}},
    {"dont_read_captures", 1, 'U', ' ', "does not read captures", {"dont_read_captures", "no_captures"}},
    {"read_views", 1, 'U', ' ', "reads annotation views", {"read_views", "views"}},
    {"dont_read_views", 1, 'U', ' ', "does not read annotation views", {"dont_read_views", "no_views"}},
    {"group_struct", 1, 'U', ' ', "reads geometric sets as structure"},
    {"move_pmi", 1, 'U', ' ', "moves PMI with the geometric set structure"},
    {"selection_sets", 1, 'U', ' ', "reads selection sets"},
    {"read_geometry", 1, 'U', ' ', "reads annotation construction geometry"},
    {"read_geometry_edges", 1, 'U', ' ', "reads annotation construction geometry edges"},
    {"material_props", 1, 'U', ' ', "reads material properties"},
    {"create_cadid", 1, 'U', ' ', "creates the CADID map file for JT"},
    {"cadid_attr", 1, 'U', ' ', "overrides the default CADID attribute"},
    {"cadid_fname", 1, 'U', ' ', "overrides the default CADID file name"},
    {"compare_curves", 1, 'U', ' ', "compares edge curves"},
    {"parameters", 1, 'U', ' ', "reads parameters"},
    {"group_scans", 1, 'U', ' ', "separates scans into groups"},
    {"dont_check_parents", 1, 'U', ' ', "does not check parents against the lists"},
    {"depth", 1, 'U', ' ', "structure depth to read"},
    {"reservations", 1, 'U', ' ', "reads space reservations as CGR"},
    {"reservations_primitives", 1, 'U', ' ', "reads space reservations as primitives", {"reservations_cgr"}},
    {"reservations", 1, 'U', ' ', "reads space reservations as B-reps", {"reservations_brep"}},
    {"reservations_brep_tol", 1, 'U', ' ', "tolerance of the space reservation B-reps"},
    {"reservations_pipe_tol", 1, 'U', ' ', "tolerance of the space reservation pipes"},
    {"reservations", 1, 'U', ' ', "reads space reservations"},
    {"no_reservations", 1, 'U', ' ', "does not read space reservations"},
    {"scandata", 1, 'U', ' ', "reads all scan data", {"scan_data", "scandata"}},
    {"scanpoint", 1, 'U', ' ', "reads point scan data", {"scan_point", "scanpoint"}},
    {"scanline", 1, 'U', ' ', "reads line scan data", {"scan_line", "scanline"}},
    {"scanmesh", 1, 'U', ' ', "reads mesh scan data", {"scan_mesh", "scanmesh"}},
    {"no_scan_data", 1, 'U', ' ', "does not read scan data", {"no_scan_data", "no_scandata"}},
    {"no_scan_point", 1, 'U', ' ', "does not read point scan data", {"no_scan_point", "no_scanpoint"}},
    {"no_scan_line", 1, 'U', ' ', "does not read line scan data", {"no_scan_line", "no_scanline"}},
    {"no_scan_mesh", 1, 'U', ' ', "does not read mesh scan data", {"no_scan_mesh", "no_scanmesh"}},
    {"noa", 1, 'U', ' ', "reads note object annotations"},
    {"noa", 1, 'U', ' ', "reads note object annotations with the PMI"},
    {"no_noa", 1, 'U', ' ', "does not read note object annotations"},
    {"output_mdb", 1, 'A', ' ', "Read Pralen Structure and Attributes"},
    {"output_mbd", 1, 'A', ' ', "Read Specification Tree Structure and Attributes"},
    {"output_mbd_leaf_nodes", 1, 'A', ' ', "Read Specification Tree Structure and Attributes and leaf nodes"},
    {"output_mbd_scan", 1, 'A', ' ', "Read Specification Tree Structure and Attributes separating scan data"},
    {"no_error_dialog", 1, 'U', ' ', "disables the Windows error dialogs"},
    {"no_plane_create", 1, 'U', ' ', "keeps 2x2 NURBS surfaces"},
    {"no_massage_surface", 1, 'U', ' ', "keeps NURBS surface data as it is"},
    {"plane_create", 1, 'U', ' ', "converts 2x2 NURBS surfaces to planes"},
    {"massage_surface", 1, 'U', ' ', "massages NURBS surface data"},
    {"read_utf8", 1, 'U', ' ', "reads texts as UTF-8"},
    {"def_capture_dist", 2, 'U', ' ', "capture distance without a camera"},
    {"def_view_dist", 2, 'U', ' ', "default view distance"},
    {"product_added_properties", 3, 'U', ' ', "file of product added properties to read"},
    {"axis_system_right_handed", 1, 'U', ' ', "reads axis systems as right-handed"},
    {"dont_create_thread", 1, 'U', ' ', "does not create thread graphics"},
    {"create_thread", 1, 'U', ' ', "creates the graphics of threads"},
    {"check_surface_degen_tol", 2, 'U', ' ', "tolerance of the surface degeneracy check"},
    {"identical_point_tol", 2, 'U', ' ', "identical point tolerance"},
    {"use_gdi", 2, 'U', ' ', "Retrieves GDI attributes on PMI used in positioning GDT text"},
    {"use_gdi", 2, 'U', ' ', "Dont etrieves GDI attributes on PMI used in positioning GDT text"},
    {"merge_gco_vertices", 1, 'U', ' ',
     "Tries to merges VERTICES in CGR definition if x,y,z are within 0.00001 reduced size increased conversion time"},
    {"dont_merge_gco_vertices", 1, 'U', ' ',
     "Dont try to merge VERTICES in CGR definition improved conversion time possible increase in size"},
};

// The first word of a printed keyword ("debug <int>" answers to debug).
std::string own_word(const char* keyword) {
  // Null when the keyword has no placeholder, in which case the whole text is the word.
  const char* blank = std::strchr(keyword, ' ');
  // The two-pointer form copies the characters from keyword up to but not including the blank, so
  // "convert_curve_tol <tol>" gives "convert_curve_tol".
  return blank ? std::string(keyword, blank) : std::string(keyword);
}

// Whole words are compared, with case significant, so part of a keyword finds nothing. The caller
// must pass the query already lower-cased.
bool answers_to(const Help_row& row, const std::string& query) {
  // Only the first place is tested to tell whether a list was given, which is why the answers must
  // start at index 0.
  if (!row.answers[0]) return own_word(row.keyword) == query;
  // The null test has to come first, because comparing a std::string with a null pointer is
  // undefined and most rows leave places unused.
  for (const char* word : row.answers)
    if (word && query == word) return true;
  return false;
}

// Formats one row and sends it to the screen. The format must take a string, two characters and a
// string, in that order, as the arguments are passed on without a check; the continuation rows
// pass blanks to keep to the same shape.
void screen_row(const char* format, const char* keyword, char type, char default_mark, const std::string& piece) {
  char row[512];
  // The call cuts the text at 511 characters plus the terminator instead of overrunning the
  // buffer. Normal rows stay far below that: with a keyword of up to 25 characters and a piece of
  // up to 45, a row takes 78 characters including the newline.
  std::snprintf(row, sizeof row, format, keyword, type, default_mark, piece.c_str());
  log_screen(own_text, row);
}

}  // namespace

// Prints one logical row and wraps a long description over several screen rows. The keyword, type
// and mark appear on the first of them only; the others leave those columns blank so that the text
// stays in its own column. Headings, help rows and notes all go through here, which keeps them
// aligned.
void catia5_read_args::print_help_read_args_table(const char* keyword, char type, char default_mark,
                                                  const char* description) {
  if (!keyword || !description) return;
  // A working copy, because the loop below eats the text from the front as pieces are printed.
  std::string rest = description;
  // A description of exactly 45 characters still fits on one row; wrapping starts at 46.
  if (rest.size() <= help_width) {
    screen_row("%-25s :%c:%c: %-45s\n", keyword, type, default_mark, rest);
    return;
  }
  bool first_piece = true;
  // Each pass removes at least one character from rest, so the loop ends. The condition also
  // guarantees that index 45 exists, which the search for a blank reads first.
  while (rest.size() > help_width) {
    std::string piece;
    // Zero stands for no blank found. That is unambiguous because the search stops at index 1 and
    // a blank at index 0 is handled on its own below.
    std::size_t blank = 0;
    // Searches backwards for the last blank that leaves a piece of at most 45 characters; a blank
    // at index 45 itself gives a full piece. In "returns extra progress information to help
    // determine problems" the blank at index 42 is found, so the first row ends with "help" and
    // "determine problems" is left over. The test p >= 1 ends the search before the unsigned index
    // could wrap below zero.
    for (std::size_t p = help_width; p >= 1 && !blank; --p)
      if (rest[p] == ' ') blank = p;
    if (blank) {
      piece = rest.substr(0, blank);
      // Removes the blank along with the piece, so the next row starts at the following word and
      // not one column to the right.
      rest.erase(0, blank + 1);
    } else if (rest[0] == ' ') {
      // The only blank is the leading one, before a word too long for the row. Dropping it leaves
      // the piece empty, so this pass prints a row without description text and the word is dealt
      // with on the next pass.
      rest.erase(0, 1);
    } else {
      // With no blank among the first 46 characters the word itself is cut. A word of 50
      // characters gives a row of 45 and leaves 5.
      piece = rest.substr(0, help_width);
      rest.erase(0, help_width);
    }
    if (first_piece)
      screen_row("%-25s :%c:%c: %-45s\n", keyword, type, default_mark, piece);
    else
      screen_row("%-25s  %c:%c: %-45s\n", " ", ' ', ' ', piece);
    // Must be cleared after the first row is printed, or the keyword would be repeated beside
    // every piece.
    first_piece = false;
  }
  // The remainder, now at most 45 characters, is always a continuation row, since the loop has run
  // at least once by this point. Its format has a blank where the first row has the colon before
  // the type, so the later columns stay in place.
  screen_row("%-25s  %c:%c: %-45s\n", " ", ' ', ' ', rest);
}

// Prints the legend and headings, then the chosen rows. A null query lists the user rows,
// -advanced adds the advanced ones, -debug lists all of them, and any other text is looked up as a
// keyword at any level. The legend and headings appear even when the keyword matches no row.
void catia5_read_args::print_help_read_args(const char* query) {
  // Set before the first line is written, so that an earlier noscreenprint does not leave the
  // channel off for the help. The old value is not put back, so the channel stays on after the
  // return.
  progress_switches.screen_print = 1;
  int level = 1;
  std::string asked;
  // The two listing words are compared as written, before any lower-casing.
  if (query && std::strcmp(query, "-advanced") == 0) {
    level = 2;
  } else if (query && std::strcmp(query, "-debug") == 0) {
    level = 3;
  } else if (query) {
    // Level 0 marks a keyword query. No row has that level, as the table uses 1 to 3, so it cannot
    // be confused with a listing.
    level = 0;
    // Values reach the options as typed, so "OffDitto" has to become "offditto" to match the
    // table. The cast to unsigned char is needed because std::tolower is undefined for negative
    // values other than EOF, which a plain char can hold for non-ASCII letters.
    for (const char* c = query; *c; ++c) asked += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  }

  log_screen(own_text, "\nType    (U) - User\n");
  log_screen(own_text, "        (A) - Advanced\n");
  log_screen(own_text, "        (D) - Debug\n");
  log_screen(own_text, "\nDefault (D) - Default State\n");
  log_screen(own_text, "\n");
  // The headings TYPE and DEFAULT run downwards, one letter per row, in the two single-character
  // columns. The three leading blanks push TYPE down so that both words end on the same row.
  const char types[] = "   TYP";
  const char defaults[] = "DEFAUL";
  // Both strings hold six letters, and the bound must follow if either changes. The blank keyword
  // and description keep the row from being dropped or filled.
  for (int k = 0; k < 6; ++k) print_help_read_args_table(" ", types[k], defaults[k], " ");
  // Supplies the last letters of the two vertical headings, E and T, on the row that names the
  // other columns.
  print_help_read_args_table("Command Line Option", 'E', 'T', "Usage");
  print_help_read_args_table("------------------------", '-', '-', "--------------------------------------------");

  // The loop does not stop at the first match, because one word may belong to several rows:
  // offset_surfaces prints its own row and the five for single surface kinds.
  for (const Help_row& row : help_rows) {
    // A listing is cumulative, while a query goes by name alone. np_pspline, at level 3, is
    // therefore found by name without -debug.
    const bool shown = level > 0 ? row.level <= level : answers_to(row, asked);
    if (!shown) continue;
    // The pointer into asked stays valid because asked is not changed after this loop begins. For
    // a query of selective_filter, the filter_list row is printed under the word asked for.
    const char* keyword = level == 0 && row.shows_query ? asked.c_str() : row.keyword;
    print_help_read_args_table(keyword, row.type, row.default_mark, row.description);
    // Notes follow their row in both listings and queries. Rows without notes have a count of 0,
    // so the null pointer is never read.
    for (int n = 0; n < row.note_count; ++n)
      print_help_read_args_table(row.notes[n].keyword, ' ', ' ', row.notes[n].description);
  }
}
