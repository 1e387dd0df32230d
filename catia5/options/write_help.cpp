// The help of the write keywords on the screen: the rows of the three
// listings, and the rows that answer to a topic.
#include <cctype>
#include <cstring>
#include <string>

#include "catia5/options/write_args.h"
#include "runtime/core/progress.h"

namespace {

constexpr unsigned USER = 1, ADVANCED = 2, DEBUG = 4;
constexpr unsigned UAD = USER | ADVANCED | DEBUG, AD = ADVANCED | DEBUG;

struct Help_row {
  const char* keyword;      // the keyword column
  char type;                // 'U', 'A' or 'D'
  unsigned listings;        // the listings that show the row
  const char* answers;      // blank-separated words it answers to; null: the keyword column's first word
  bool prefix;              // the words answer to every topic that begins with them
  bool shows_topic;         // the keyword column shows the topic as given
  const char* description;
};

constexpr Help_row rows[] = {
    {"debug <int>", 'D', DEBUG, nullptr, false, false, "returns extra progress information to help determine problems"},
    {"time", 'D', DEBUG, nullptr, false, false, "returns ellapsed time"},
    {"create_empty_file", 'U', UAD, "create_empty_file", true, false, "Creates empty CATPart if no entities read"},
    {"dont_create_empty_catpart", 'U', UAD, nullptr, false, false, "Dont create empty CATPart if no entities read"},
    {"simplify_to_srevs", 'D', DEBUG, nullptr, false, false, "simplify NURBS surfaces of solids to SREVs and TCYLs"},
    {"simplify", 'D', DEBUG, nullptr, false, false, "simplify NURBS surfaces of solids to conics as well"},
    {"simplify_tol <tol>", 'D', DEBUG, nullptr, false, false, "set the tolerance of the surface simplification"},
    {"simplify_curves", 'D', DEBUG, "simplify_curves simplify_crvs", false, false, "simplify NURBS curves to conics"},
    {"convert_surfaces", 'U', UAD, "convert_surfaces convert_surfs", false, false, "SREV, TCLYS and CONIC surfaces to NURBS"},
    {"dont_convert_surfaces_to_faces", 'U', UAD, nullptr, false, false, "dont convert surfaces to faces"},
    {"extend_conics", 'D', DEBUG, nullptr, false, false, "extend conic surfaces to a full revolution for curve projection"},
    {"extend_nurbs <int>", 'U', UAD, nullptr, false, false, "trims NURBS surfaces to <int> * 0.0001 face extents in u and v"},
    {"no_extend_nurbs", 'U', UAD, nullptr, false, false, "don't trim out NURBS surfaces to face boundary"},
    {"dont_extend_nurbs", 'U', UAD, nullptr, false, false, "trims NURBS surfaces to extents in u and v but not beyond"},
    {"dont_trim_surfaces", 'U', UAD, "dont_trim_face_surf dont_trim_surf no_trim_face_surf", true, false,
     "dont trim surfaces to the face limits"},
    {"trim_surfaces", 'U', UAD, "trim_face_surf trim_surf", true, false, "trim surfaces to the face limits"},
    {"extend_gensur", 'D', DEBUG, nullptr, false, false, "extend SREVs and TCYLs"},
    {"extend_gen_conic", 'D', DEBUG, "extend_gen_conic extend_gencon", false, false,
     "extend the conic generator curve of SREVs and TCYLs"},
    {"dont_extend_gen_string", 'D', DEBUG, nullptr, false, false, "dont extend the generator line of SREVs and TCYLs"},
    {"off_ditto", 'U', UAD, "offditto off_ditto", false, false, "explode the assembly structure"},
    {"single_catproduct", 'U', UAD, nullptr, false, false, "produce a single .CATProduct file"},
    {"multiple_catproduct", 'U', UAD, nullptr, false, false, "produce a .CATProduct file for every assembly node"},
    {"map_catproduct", 'U', UAD, nullptr, false, false, "produce .CATProduct files as the input referenced them"},
    {"mprops", 'U', UAD, nullptr, false, false, "compute and compare validation properties"},
    {"vol_tol <tol>", 'U', UAD, nullptr, false, false, "set tolerance for volume % comparison to consider as success"},
    {"area_tol <tol>", 'U', UAD, nullptr, false, false, "set tolerance for area % comparison to consider as success"},
    {"cog_tol <tol>", 'U', UAD, nullptr, false, false, "set tolerance for offset in COG to consider as success"},
    {"he_id", 'U', UAD, nullptr, false, false, "not used"},
    {"dont_prepare_brep", 'U', DEBUG, "dont_prepare_brep dont_prep_brep", false, false, "dont prepare B-rep entities"},
    {"only_prepare_brep", 'D', DEBUG, "only_prepare_brep only_prep_brep prepare_brep prep_brep", false, false,
     "only prepare B-rep entities"},
    {"dont_blank_planes", 'U', UAD, "dont_blank_reference_plane dont_blank_plane dont_hide_reference_plane dont_hide_plane",
     true, false, "leave reference planes in show"},
    {"blank_construction_plane", 'U', UAD, "blank_construction_plane hide_construction_plane", true, false,
     "hide planar based faces"},
    {"blank_axis_systems", 'U', UAD, "blank_axis_system hide_axis_system", true, false, "hide axis systems"},
    {"use_existing_part", 'U', UAD,
     "dont_delete_part use_part use_existing_part dont_delete_catpart use_catpart use_existing_catpart", true, true,
     "use existing CATParts for an assembly"},
    {"use_existing_catproduct", 'U', UAD, "dont_delete_catproduct use_catproduct use_product use_existing_catproduct",
     true, true, "use existing subordinate .CATProducts"},
    {"delete_part", 'U', UAD,
     "delete_part dont_use_part dont_use_existing_part delete_catpart dont_use_catpart dont_use_existing_catpart", true,
     true, "always delete any existsing .CATParts in an assembly"},
    {"modify_existing_part", 'A', AD,
     "overwrite_part modify_part modify_existing_part overwrite_catpart modify_catpart modify_existing_catpart", true,
     true, "maintain .CATPart UID to preserve connection in an assembly"},
    {"update_part", 'A', AD, "update_part update_catpart", true, true,
     "maintain .CATPart UID to preserve connection in an assembly"},
    {"part_number <str>", 'A', AD, "set_part_number part_number", false, false, "set the product part number"},
    {"revision <str>", 'A', AD, nullptr, false, false, "set the product revsion"},
    {"definition <str>", 'A', AD, nullptr, false, false, "set the product definition"},
    {"nomenclature <str>", 'A', AD, nullptr, false, false, "set the product nomenclature"},
    {"source <str>", 'A', AD, nullptr, false, false, "set the product source"},
    {"description_ref <str>", 'A', AD, nullptr, false, false, "set the product reference description"},
    {"description_inst <str>", 'A', AD, nullptr, false, false, "set the product instance description"},
    {"output_type <str>", 'A', DEBUG, "output_type output", false, false, "set the part output type"},
    {"output_product_type <str>", 'A', DEBUG, nullptr, false, false, "set the product output type"},
    {"cascade", 'A', AD, nullptr, false, false, "put the product properties on all nodes"},
    {"project", 'D', DEBUG, nullptr, false, false, "dont project curves to create edges"},
    {"-murn", 'A', DEBUG, nullptr, false, false, ""},
    {"dont_create_multi_curve", 'D', DEBUG, "dont_create_multi_curve", true, false,
     "stops projection which creates > 1 edge curve"},
    {"create_2d_edge_curves", 'D', DEBUG, nullptr, false, false, "for nurbs surfaces creates 2d edges directly"},
    {"dont_create_2d_curves", 'D', DEBUG, "dont_create_2d_curve", true, false,
     "for nurbs surfaces dont create 2d edges directly"},
    {"edge_curves", 'D', DEBUG, nullptr, false, false, "for nurbs surfaces creates 2d edges directly"},
    {"create_gsm", 'D', DEBUG, nullptr, false, false, "create wireframe and surfaces as GSM entities"},
    {"dont_print_info", 'U', UAD, nullptr, false, false, "reduce the progress file information"},
    {"verbose", 'U', UAD, nullptr, false, false, "write all progress file information"},
    {"makeface_curvelist", 'D', DEBUG, nullptr, false, false, "evaluate the 2D edge curves of faces again"},
    {"dont_fix_3d_edges", 'D', DEBUG, nullptr, false, false, "dont fix 3D edge vertex positions"},
    {"dont_remove_double_edges", 'D', DEBUG, nullptr, false, false, "dont remove double edges"},
    {"single_pipe_segments", 'U', UAD, "single_pipe_segments single_pipes", false, false,
     "create one pipe per guide curve segment"},
    {"multiple_pipe_segments", 'U', UAD, "multiple_pipe_segments multiple_pipes", false, false,
     "create pipes of multiple segments"},
    {"single_open_body", 'U', UAD, nullptr, false, false, "put all faces in one open body"},
    {"part_per_solid", 'U', UAD, "body_per_part part_per_solid", false, false, "create one CATPart per solid"},
    {"ignore_mfcl_checks", 'A', AD, nullptr, false, false, "doen't invalidate faces failed by make_face_curvelist"},
    {"maintain_open_bodies", 'U', UAD, nullptr, false, false, "maintain the open bodies of the input"},
    {"publish", 'U', UAD, nullptr, false, false, "publish joins"},
    {"dont_publish", 'U', UAD, nullptr, false, false, "dont publish joins"},
    {"model_size <size mm>", 'D', DEBUG, nullptr, false, false, "set the model size in millimetres"},
    {"resolution <tol>", 'D', DEBUG, nullptr, false, false, "set the resolution"},
    {"use_ref_name", 'A', ADVANCED, nullptr, false, false, "uses file name from input system to name files"},
    {"use_full_ref_name", 'A', ADVANCED, nullptr, false, false, "uses full file name from input system to name files"},
    {"product_leaf_nodes", 'A', ADVANCED, nullptr, false, false, "create leaf nodes as products"},
    {"heal_solids <tol>", 'A', ADVANCED, nullptr, false, false, "heal solids <tol> max distance"},
    {"pmi_mod_log", 'A', ADVANCED, nullptr, false, false, "name list file of PMI modifications"},
    {"attribute_file <file>", 'U', ADVANCED, nullptr, false, false, "set the product attribute file"},
    {"attribute_filter_file <file>", 'U', ADVANCED, nullptr, false, false, "set the product attribute filter file"},
    {"assy_products_gco_file <file>", 'U', ADVANCED, nullptr, false, false, "gco file used for assy_products"},
    {"dont_sew_skins", 'U', UAD, nullptr, false, false, "dont sew open bodies"},
    {"dont_sew_ccrvs", 'U', UAD, nullptr, false, false, "dont sew combined curves"},
    {"sew_skins <tol>", 'U', UAD, nullptr, false, false, "sew open bodies to the tolerance"},
    {"skins_angle <tol>", 'U', UAD, nullptr, false, false, "set the angle tolerance of skin sewing"},
    {"skins_tangency", 'U', UAD, nullptr, false, false, "check G1 tangency for skin sewing"},
    {"skins_connexity", 'U', UAD, nullptr, false, false, "check connexity for skin sewing"},
    {"sew_ccrvs <tol>", 'U', UAD, nullptr, false, false, "sew combined curves to the tolerance"},
    {"ccrvs_angle <tol>", 'U', UAD, nullptr, false, false, "set the angle tolerance of combined curve sewing"},
    {"ccrvs_tangency", 'U', UAD, nullptr, false, false, "check G1 tangency for combined curve sewing"},
    {"ccrvs_connexity", 'U', UAD, nullptr, false, false, "check connexity for combined curve sewing"},
    {"from <gco_iud>", 'U', UAD, nullptr, false, false, "process entities from gco_id"},
    {"to <gco_iud>", 'U', UAD, nullptr, false, false, "process entities to gco_id"},
    {"single_skins", 'U', UAD, nullptr, false, false, "create skins as single surface B-rep"},
    {"mech_body", 'U', UAD, nullptr, false, false, "create only mechanical bodies"},
    {"geometric_set", 'U', UAD, nullptr, false, false, "allow geometrical sets"},
    {"no_wash_colour", 'U', UAD, nullptr, false, false, "dont wash face colours onto the solid"},
    {"face_colour", 'U', UAD, nullptr, false, false, "set colours on faces"},
    {"solid_colour", 'U', UAD, nullptr, false, false, "set colours on solids"},
    {"no_colour", 'U', UAD, nullptr, false, false, "dont set colours"},
    {"create_cgr", 'U', UAD, nullptr, false, false, "create a quick CGR file"},
    {"hide_pmi", 'U', UAD, nullptr, false, false, "create PMI in hidden bodies"},
    {"dont_map_layer", 'U', UAD, nullptr, false, false, "dont convert layers"},
    {"check_for_catparts", 'U', UAD, nullptr, false, false, "look for CATParts at intermediate assembly nodes"},
    {"check_for_models", 'U', UAD, nullptr, false, false, "look for models at intermediate assembly nodes"},
    {"create_empty_file", 'U', UAD, "create_empty_file", true, false, "create empty CATParts"},
    {"dont_create_empty_catpart", 'U', UAD, nullptr, false, false, "dont create empty catparts"},
    {"no_plane_create", 'U', UAD, nullptr, false, false, "dont create planes from 2x2 NURBS surfaces"},
    {"dont_remove_groups", 'U', UAD, nullptr, false, false, "keep groups"},
    {"remove_groups", 'U', UAD, nullptr, false, false, "remove groups"},
    {"hybrid_parts", 'U', UAD, nullptr, false, false, "Maintain JT nodes"},
    {"facet_cull", 'U', UAD, nullptr, false, false, "set the facet cull tolerance of CGR output"},
    {"keep_parameterization", 'U', UAD, nullptr, false, false, "keep the parameterization of NURBS"},
    {"reparameterize", 'U', UAD, nullptr, false, false, "Changes parameterization of NURBS to better fit internal criteria"},
    {"name_solids", 'U', UAD, nullptr, false, false, "name the solid body container from the input"},
    {"no_error_dialog", 'U', UAD, nullptr, false, false, "Disable Windows Popup Error Dialogs"},
    {"parameters", 'U', UAD, nullptr, false, false, "write user parameters"},
    {"blank_entities", 'U', UAD, "blank_entities hide_entities", false, false, "hide entities hidden in the input"},
    {"default_instance_name", 'U', UAD, "default_ditto_name default_instance_name", false, false,
     "use default instance names"},
    {"small_curves", 'U', UAD, nullptr, false, false, "raise an error for small curves"},
    {"ignore_marked_entities", 'U', UAD, nullptr, false, false, "Ignore entities which read leg has marked as invalid"},
    {"link_applied_material", 'U', UAD, nullptr, false, false, "link applied material"},
    {"embed_applied_material", 'U', UAD, nullptr, false, false, "embed applied material"},
    {"dont_check_edg_psrf_degen", 'U', UAD, nullptr, false, false, "dont check edges on degenerate surfaces"},
    {"ignore_failed_faces", 'U', UAD, nullptr, false, false, "ignore faces of failed B-rep"},
    {"process_failed_faces", 'U', UAD, nullptr, false, false, "try fixing faces of failed B-rep"},
    {"hide_wireframe", 'U', UAD, nullptr, false, false, "hide the wireframe container"},
    {"hide_failed_geometry", 'U', UAD, nullptr, false, false, "hide the failed geometry container"},
    {"show_failed_geometry", 'U', UAD, nullptr, false, false, "show the failed geometry container"},
};

// Whether a row answers to a lower-cased topic.
bool answers(const Help_row& row, const std::string& topic) {
  std::string words = row.answers ? row.answers : row.keyword;
  if (!row.answers) words = words.substr(0, words.find(' '));
  std::size_t start = 0;
  while (start < words.size()) {
    std::size_t end = words.find(' ', start);
    if (end == std::string::npos) end = words.size();
    const std::string word = words.substr(start, end - start);
    if (row.prefix ? topic.compare(0, word.size(), word) == 0 : topic == word) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

void catia5_write_args::print_help_read_args_table(const char* keyword, char type, const char* description) {
  const char* key = keyword ? keyword : "";
  std::string rest = description ? description : "";
  constexpr std::size_t width = 45;
  if (rest.size() <= width) {
    log_screen("%-25s : %c : %-45s\n", key, type, rest.c_str());
    return;
  }
  bool first = true;
  while (rest.size() > width) {
    std::string piece;
    const std::size_t blank = rest.rfind(' ', width);
    if (blank != std::string::npos) {
      piece = rest.substr(0, blank);
      rest.erase(0, blank + 1);
    } else {
      piece = rest.substr(0, width);
      rest.erase(0, width);
    }
    if (first)
      log_screen("%-25s : %c : %-45s\n", key, type, piece.c_str());
    else
      log_screen("%-25s   %c : %-45s\n", " ", ' ', piece.c_str());
    first = false;
  }
  log_screen("%-25s   %c : %-45s\n", " ", ' ', rest.c_str());
}

void catia5_write_args::print_help_write_args(const char* topic) {
  progress_switches.screen_print = 1;
  unsigned listing = 0;
  std::string lowered;
  if (!topic) {
    listing = USER;
  } else if (std::strcmp(topic, "-advanced") == 0) {
    listing = ADVANCED;
  } else if (std::strcmp(topic, "-debug") == 0) {
    listing = DEBUG;
  } else {
    lowered = topic;
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  print_help_read_args_table("Command Line Option", 'T', "Usage");
  print_help_read_args_table("------------------------", '-', "--------------------------------------------");
  for (const Help_row& row : rows) {
    if (listing) {
      if (row.listings & listing) print_help_read_args_table(row.keyword, row.type, row.description);
    } else if (answers(row, lowered)) {
      print_help_read_args_table(row.shows_topic ? topic : row.keyword, row.type, row.description);
    }
  }
}
