// The rows of the write options in the option table of the progress file.
#include <cstring>
#include <string>

#include "catia5/options/option_rows.h"
#include "catia5/options/write_args.h"
#include "runtime/core/progress.h"

namespace {

// A text slot written by the shared text row when it holds a text.
void text_row(const char* name, const char* value) {
  if (value) print_multiline_opts(name, value);
}

// A description of several lines: the first beside the name, every further
// line on a continuation row (the text itself is not changed).
void description_rows(const char* xml_format, const char* first_format, const char* text) {
  if (progress_switches.xml) {
    log_option(xml_format, text);
    return;
  }
  const std::string all = text;
  std::size_t start = 0;
  bool first = true;
  for (;;) {
    const std::size_t end = all.find('\n', start);
    const std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (first)
      log_option(first_format, line.c_str());
    else
      log_option("|               | %-53s |\n", line.c_str());
    first = false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

}  // namespace

void catia5_write_args::print_multiline_opts(const char* name, const char* value) { ::print_multiline_opts(name, value); }

void catia5_write_args::print_write_args(std::FILE* progress) {
  if (progress) replace_progress_stream(progress);
  const bool xml = progress_switches.xml != 0;
  auto i = [this](int slot) { return get_write_arg(slot); };
  auto d = [this](int slot) { return get_write_arg_double(slot); };
  auto f = [this](int slot) { return static_cast<double>(get_write_arg_float(slot)); };
  auto t = [this](int slot) { return get_write_arg_char(slot); };

  log_option("| empty_file    | %s        | Action if no entities read       |\n", i(97) ? "Create     " : "Dont create");

  if (i(1) == 1) log_option("| simplify      | ON                 | Simplify solid psurfs to srevs   |\n");
  if (i(1) > 1) {
    if (xml && i(1) == 3) {
      log_option("| simplify      | %d                  | Simplify solid psurfs to conics and srevs to conics |\n", i(1));
    } else {
      log_option("| simplify      | %d                  | Simplify solid psurfs to conics  |\n", i(1));
      if (!xml && i(1) == 3) log_option("|               |                    | and srevs to conics              |\n");
    }
    log_option("| simplify tol  | %15.10g    | simplify tolerance               |\n", f(2));
  }

  if (i(3) == 0) log_option("| simplify_crvs | OFF                | Dont simplify curves             |\n");
  if (i(3) == 1) log_option("| simplify_crvs | ON                 | Simplify curves to canical form  |\n");
  if (i(3) == 2) log_option("| convert_crvs  | ON                 | Convert conic curves to NURBS    |\n");
  if (i(4) == 0) log_option("| convert_surfs | OFF                | Maintian surface data as read    |\n");
  if (i(4) == 1) log_option("| convert_surfs | ON                 | Converts surfaces to NURBS form  |\n");
  if (i(74) == 0) log_option("| d.c.s.t.f     | OFF                | Converts surfaces to faces       |\n");

  const int extend = i(6);
  if (extend == 1) {
    if (xml) {
      log_option("| extend_nurbs  | ON                 | Extends NURBS surfaces beyond face limits for curve projection |\n");
    } else {
      log_option("| extend_nurbs  | ON                 | Extends NURBS surfaces beyond    |\n");
      log_option("|               |                    | face limits for curve projection |\n");
    }
  } else if (extend == -1) {
    if (xml) {
      log_option("| extend_nurbs  | OFF                | Dont extend NURBS surfaces to face limits                   |\n");
    } else {
      log_option("| extend_nurbs  | OFF                | Dont extend NURBS surfaces       |\n");
      log_option("|               |                    | to face limits                   |\n");
    }
  } else if (extend > 1) {
    if (xml) {
      log_option("| extend_nurbs  | ON %5d           | Extends NUBRS surfaces beyond face limits for curve projection  |\n", extend);
    } else {
      log_option("| extend_nurbs  | ON %5d           | Extends NUBRS surfaces beyond    |\n", extend);
      log_option("|               |                    | face limits for curve projection |\n");
    }
  } else if (extend == 0) {
    if (xml) {
      log_option("| extend_nurbs  | ON                 | Extend NURBS surfaces to face limits |\n");
    } else {
      log_option("| extend_nurbs  | ON                 | Extend NURBS surfaces to face    |\n");
      log_option("|               |                    | limits                           |\n");
    }
  }

  if (i(5) == 1) {
    if (xml) {
      log_option("| extend_conics | ON                 | Extends Conic surfaces to full revolution for curve projection  |\n");
    } else {
      log_option("| extend_conics | ON                 | Extends Conic surfaces to full   |\n");
      log_option("|               |                    | revolution for curve projection  |\n");
    }
  }
  if (i(7) == 1) log_option("| extend_gensur | ON                 | Extends Srevs and Tcyls          |\n");
  if (i(8) == 0) log_option("| extend_genstr | OFF                | Don't extends generator string   |\n");
  if (i(9) == 1) log_option("| extend_gencon | ON                 | Extends Srev and Tcyl gen conic  |\n");
  if (i(10))
    log_option("| off_ditto     | ON                 | Explode assembly structure       |\n");
  else
    log_option("| off_ditto     | OFF                | Maintain assembly structure      |\n");
  if (i(11) == 1) {
    log_option("| vol_tol       | %-12.8g       | Allowed %% deviation in Volume    |\n", f(12));
    log_option("| area_tol      | %-12.8g       | Allowed %% deviation in Area      |\n", f(13));
    log_option("| cog_tol       | %-12.8g       | Allowed deviation in COG         |\n", f(14));
  }
  if (i(16) == 0) log_option("| prepare_brep  | OFF                | Dont prepare BREP entity         |\n");
  if (i(16) == -1) log_option("| prepare_brep  | ONLY               | ONLY prepare BREP entity         |\n");
  if (i(17) == 1) log_option("| blank_planes  | ON                 | Hide reference planes            |\n");
  if (i(17) == 0) log_option("| blank_planes  | OFF                | Leaves reference planes in show  |\n");
  if (i(18) == 1) {
    if (xml) {
      log_option("| blank_construction_planes | ON                 | Hide planer based faces          |\n");
    } else {
      log_option("| blank_construc| ON                 | Hide planer based faces          |\n");
      log_option("| tion_planes   |                    |                                  |\n");
    }
  } else if (i(18) == 0) {
    if (xml) {
      log_option("| blank_construction_planes | OFF                | Leaves planer based faces in show|\n");
    } else {
      log_option("| blank_construc| OFF                | Leaves planer based faces in show|\n");
      log_option("| tion_planes   |                    |                                  |\n");
    }
  }
  if (xml && i(19))
    log_option("| blank_axis_systems | ON                 | Hide axis systems                |\n");
  else if (xml)
    log_option("| blank_axis_systems | OFF                | Leaves axis systems in show      |\n");
  else if (i(19))
    log_option("| blank_axis_sys| ON                 | Hide axis systems                |\n");
  else
    log_option("| blank_axis_sys| OFF                | Leaves axis systems in show      |\n");
  if (!xml) log_option("| tems          |                    |                                  |\n");
  if (i(23) == 0) log_option("| use_catpart   | ON                 | Use existing CATParts            |\n");
  if (i(23) == -1) log_option("| modify_parts  | ON                 | Modify existing part maintain UID|\n");
  if (i(23) == -2) log_option("| update_parts  | ON                 | Update part to maintain UID      |\n");
  if (i(20) == 0) log_option("| use_products  | ON                 | Use existing subassembly product |\n");
  if (i(21)) {
    log_option("| assy_product  | ON                 | Create products by sub process   |\n");
    text_row("        file ", t(22));
  }
  text_row("revision      ", t(25));
  text_row("definition    ", t(26));
  text_row("nomenclature  ", t(27));
  text_row("source        ", t(30));
  if (t(29)) description_rows("| descript ref  | %s |\n", "| descript ref  | %-53s |\n", t(29));
  if (t(28)) description_rows("| descript inst | %s |\n", "| descript inst | %-53s |\n", t(28));
  if (const char* output = t(31)) {
    if (std::strlen(output) > 18)
      print_multiline_opts("output_type   ", output);
    else
      log_option("| output_type   | %-18s |                                 |\n", output);
  }
  if (const char* output = t(32)) {
    if (std::strlen(output) > 18)
      print_multiline_opts("output_product_type   ", output);
    else
      log_option("| output_product_type | %-10s |                                 |\n", output);
  }
  if (i(51) == 1) log_option("| cascade       | ON                 | Put properties on all nodes     |\n");
  if (i(33) == 0) log_option("| catproduct    | Multiple           | Produce all .CATProduct files    |\n");
  if (i(33) == 1) log_option("| catproduct    | Single             | Produce single .CATProduct file  |\n");
  if (i(33) == 2) log_option("| catproduct    | Maintain           | Produce some .CATProduct files   |\n");
  if (i(36) == 0) log_option("| edge curves   | Dont create        |                                  |\n");
  if (i(36) == 2) log_option("| edge curves   | create 2D curves   | Use 2D edge curves               |\n");
  if (i(38))
    log_option("| print_info    | ON                 | Print progress file info         |\n");
  else
    log_option("| print_info    | OFF                | Dont print progress file info    |\n");
  if (i(40) == 1) log_option("| makeface_curvelist| ON             | Re make face curve list          |\n");
  if (i(39))
    log_option("| trim_face_surf| ON                 | Trim surfaces to face limits     |\n");
  else
    log_option("| trim_face_surf| OFF                | Dont trim surfaces to face limits|\n");
  if (i(41))
    log_option("| fix_3d_edges  | ON                 | Fixup 3d edge vertices           |\n");
  else
    log_option("| fix_3d_edges  | OFF                | Dont fix 3d edge vertices        |\n");
  if (i(42))
    log_option("| double_edges  | ON                 | Remove double edges              |\n");
  else
    log_option("| double_edges  | OFF                | Dont remove double edges         |\n");
  if (i(43) == 0) log_option("| multiple_pipes| ON                 | Pipes as multiple segments       |\n");
  if (i(44) == 1) log_option("| open body     | Single             | All faces in one open body       |\n");
  if (i(45) == 1) log_option("| group_wire    | On                 | Group wireframe in geometric set |\n");
  if (i(45) == 2) log_option("| group_layer   | On                 | Group wireframe by layer geo set |\n");
  if (i(53) == 1) log_option("| publish       | ON                 | publish joins open body          |\n");
  if (d(46) - 100000.0 > 0.01 || 100000.0 - d(46) > 0.01)
    log_option("| model_size   | %12.1g         | Set model size                   |\n", d(46));
  if (d(47) > 1e-8) log_option("| resolution   | %12.1g         | Set resolution                   |\n", d(47));
  if (i(48) == 1) log_option("| heal solids   | ON %12.1g   | Heal solids                      |\n", d(49));
  text_row("pmi mod log   ", t(52));
  text_row("attribute file", t(54));
  text_row("attribute filter file", t(127));
  text_row("cad prop map file", t(128));
  if (i(55) == 1) log_option("| use_ref_name  | ON                 | name files from input file names |\n");
  if (i(56) == 1) log_option("| leaf_nodes    | Products           | make leaf nodes CATProducts      |\n");
  if (i(57))
    log_option("| sew_skins     | %-12.1g       | Sew open bodies to %stolerance%s|\n", d(58), i(57) == 1 ? "def. " : "",
               i(57) == 1 ? "" : "     ");
  auto angle_shown = [](double a) { return a > 1e-8 && (a - 0.5 > 1e-8 || 0.5 - a > 1e-8); };
  if (angle_shown(d(61))) log_option("| skins_angle   | %-12.1g       | Sew open bodies to tangency tol   |\n", d(61));
  if (i(59)) log_option("| skins_tangency| ON                 | Check G1 tangency for skin sew   |\n");
  if (i(60)) log_option("| skins_connex  | ON                 | Check connexity for skin sew     |\n");
  if (i(62))
    log_option("| sew_ccrvs     | %-12.1g       | Sew curves to %stolerance  %s|\n", d(63), i(62) == 1 ? "default " : "",
               i(62) == 1 ? "" : "        ");
  if (angle_shown(d(66))) log_option("| ccrvs_angle   | %-12.1g       | Sew ccrvs to tangency tol        |\n", d(66));
  if (i(64)) log_option("| ccrvs_tangency| ON                 | Check G1 tangency for ccrvs sew   |\n");
  if (i(65)) log_option("| ccrvs_connex  | ON                 | Check connexity for ccrvs sew     |\n");
  if (i(67) >= 0) log_option("| from          | %8d           | Process from gco id              |\n", i(67));
  if (i(68) >= 0) log_option("| to            | %8d           | Process to gco id                |\n", i(68));
  if (i(70) == 1) log_option("| face_colour   | ON                 | Set colours on faces             |\n");
  if (i(70) == 0) log_option("| solid_colour  | ON                 | Set colours on solid             |\n");
  if (i(70) == -1) log_option("| no_colour     | ON                 | Dont set colour                  |\n");
  if (i(71) == 0) log_option("| wash_colour   | OFF                | Dont wash face colours onto solid|\n");
  if (i(72) == 1) log_option("| single_skins  | ON                 | Create skin as a single surface  |\n");
  if (i(82) == 1) log_option("| merge_skins   | ON                 | Merge openbodies in group        |\n");
  if (i(73) == 0) log_option("| mech_body     | ON                 | Create only mechanical bodies    |\n");
  if (d(85) != 1e-8) log_option("| knot_tol      | ON %15.10g | Identical Knot tolerance         |\n", d(85));
  if (d(88) > 0) log_option("| pmax_distance | ON %15.10g | Projection maximal distance      |\n", d(88));
  if (d(89) > 0) log_option("| laydown       | ON %15.10g | Projection laydown distance      |\n", d(89));
  if (i(80) == 1) log_option("| plot_surf_ckck_error_pts ON        | Plots errors points on surfaces  |\n");
  if (i(80) == 2) log_option("| plot_surf_ckck_error_pts ON        | Plots all chck pnts on surfaces  |\n");
  if (i(86) == 1) log_option("| hide_pmi      | ON                 | Create PMI in hidden bodies      |\n");
  if (i(87) == 0) log_option("| dont_map_layers| ON                | Dont convert layers              |\n");
  if (i(92) == 1) log_option("| assemble      | ON                 | Assemble Faces to single surface |\n");
  if (i(92) == 2) log_option("| assemble_faces| ON                 | Assemble Faces                   |\n");
  if (i(92) == 4) log_option("| assemble_booleanON                 | Assemble Faces using boolean     |\n");
  if (i(93) == 1) log_option("| create_faces  | ON                 | Create Faces only                |\n");
  if (i(94) == 1) log_option("| write_assembly_script ON           | Write a script to process parts  |\n");
  if (i(95) == 1) log_option("| create_supporting_geometry ON      | Create supporting face geometry  |\n");
  if (i(96) == 1) log_option("| auto_cache_name ON                 | Construct cache file name        |\n");
  if (i(99) == 1) log_option("| close_session | ON                 | Closes V5 session                |\n");
  if (i(100) == 1) log_option("| large_memory  | ON                 | Invokes memory clearance code    |\n");
  if (i(106) == 1) log_option("| hybrid_parts  | ON                 | Hybrid parts reference exists    |\n");
  if (d(107) > 0) log_option("| facet_cull    | ON %15.10g | Facet Cull tolerance for CGR    |\n", d(107));

  switch (i(108)) {
    case 0: log_option("| reparameterize| Keep               | Don't reparameterize NURBS data  |\n"); break;
    case 1: log_option("| reparameterize| Curves             | Reparameterize NURBS Curves      |\n"); break;
    case 2: log_option("| reparameterize| Surfaces           | Reparameterize NURBS Surfaces    |\n"); break;
    case 3: log_option("| reparameterize| Curves and Surfaces| Reparameterize NURBS Entities    |\n"); break;
    default: break;
  }
  log_option("|               |                    | to better fit internal criteria  |\n");
  if (i(108) != 0 && i(36) == 2) {
    log_option("|               |                    | But ignored as not comparable    |\n");
    log_option("|               |                    | with use 2D edge curves option   |\n");
  }
  if (i(113) == 1) log_option("| Name Solids   | On                 | Name solid body container        |\n");
  if (i(114) == 1) log_option("| relative_dir  | On                 | Check for relative common dir    |\n");
  if (i(109) == 1) log_option("| Popup dialog  | Off                | Disabled Windows Popup Dialogs   |\n");
  text_row("detail_prefix ", t(110));
  text_row("detail_postfix", t(111));
  if (i(115) == 0) log_option("| Ditto name    | Default            | Default ditto name               |\n");
  if (i(115) == 1) log_option("| Ditto name    | Input              | Input system ditto name          |\n");
  if (i(112) == 1) {
    log_option("| parameters    | ON                 | Write Parameters                 |\n");
    text_row("       filter ", t(116));
  }
  if (i(117) == 1) log_option("| hide_entities | ON                 | Hide hidden entities             |\n");
  if (i(118) == 1) log_option("| small_curves  | ON                 | Generate error for small curves  |\n");
  if (i(120) == 1)
    log_option("| material      | LINK               | Link applied material            |\n");
  else
    log_option("| material      | EMBED              | Embed applied material           |\n");
  text_row("Material GUMID", t(121));
  text_row("Mat.   Catalog", t(122));
  if (i(119) == 2)
    log_option("| failed_faces  | Processed          | Try fixing faces on failed BREP  |\n");
  else if (i(119) == 1)
    log_option("| failed_faces  | Processed          | Try writeing faces on failed BREP|\n");
  else
    log_option("| failed_faces  | Ignored            | Ignore faces on failed BREP      |\n");
  if (i(123) == 1)
    log_option("| edg_psrf_degen| ON                 | Check edges if degen PSURF       |\n");
  else
    log_option("| edg_psrf_degen| OFF                | Don't check edges if degen PSURF |\n");
  if (i(124) == 1) log_option("| no_tag        | ON                 | Dont display tags                |\n");

  if (const int bits = i(125)) {
    const auto on_off = [bits](int bit, bool inverted, bool blank_on, bool blank_off) {
      const bool on = ((bits & bit) != 0) != inverted;
      return on ? (blank_on ? "ON " : "ON") : (blank_off ? "OFF " : "OFF");
    };
    if (xml) {
      log_option("| old_nurbs  1  | %s                | Depreciated Routines             |\n", on_off(1, true, false, true));
      log_option("| old_nurbs  2  | %s                | C1 and C2 Solid Face Splitting   |\n", on_off(2, false, false, true));
      log_option("| old_nurbs  4  | %s                | Adding Internal Loops            |\n", on_off(4, false, false, true));
      log_option("| old_nurbs  8  | %s                | Edge Continuity Checking         |\n", on_off(8, false, true, false));
      log_option("| old_nurbs 16  | %s                | Solid Face Continuity            |\n", on_off(16, false, true, false));
      log_option("| old_nurbs 32  | %s                | Edge Spliting on Knots           |\n", on_off(32, false, true, false));
    } else {
      log_option("| old_nurbs     | %s                | Depreciated Routines             |\n", on_off(1, true, false, false));
      log_option("|               | %s                | C1 & C2 Solid Face Splitting     |\n", on_off(2, false, false, false));
      log_option("|               | %s                | Adding Internal Loops            |\n", on_off(4, false, false, false));
      log_option("|               | %s                | Edge Continuity Checking         |\n", on_off(8, false, true, false));
      log_option("|               | %s                | Solid Face Continuity            |\n", on_off(16, false, true, false));
      log_option("|               | %s                | Edge Spliting on Knots           |\n", on_off(32, false, true, false));
    }
  }
  if (i(126) == 1) log_option("| hide_wireframe| ON                 | Hides all wireframe entities     |\n");
  if (i(132) == 1) log_option("| part_per_solid| ON                 | Body per part                    |\n");
  if (i(134) == 0) log_option("| mfcl_checks   | OFF                | Don't use MFCL Checks            |\n");
  log_option("|failed_geometry| %s               | %s all failed geometry         |\n", i(131) ? "HIDE" : "SHOW",
             i(131) ? "Hide" : "show");
  if (d(129) > 0) log_option("| surf_tol      | ON %15.10g | Surface tolerance used by Parasolid      |\n", d(129));
}
