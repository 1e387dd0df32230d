// The option report of the CATIA V5 read options: the rows of the options
// that matter, written through the options channel of the progress file.

#include <cstring>

#include "catia5/options/read_args.h"
#include "runtime/core/progress.h"
#include "runtime/options/entity_masks.h"

namespace {
const char* on_off(int value) { return value ? "ON " : "OFF"; }
}  // namespace

void catia5_read_args::print_read_args(std::FILE* progress_file) {
  replace_progress_stream(progress_file);
  auto i = [this](int slot) { return get_read_arg(slot); };
  auto d = [this](int slot) { return get_read_arg_double(slot); };
  auto t = [this](int slot) { return text_of(slot); };

  if (i(0) != 0) log_option("| debug         | %-5d              | Debug level                      |\n", i(0));
  if (i(2) == 1) log_option("| convert_surfaces| OFF              | Maintain surfaces if possiple    |\n");
  if (i(2) == 0) log_option("| convert_surfaces| ON               | Convert surfaces to NURBS        |\n");
  if (i(2) == 3) log_option("| convert_non_nurbs_surfaces | ON    | Convert non NURBS surfaces       |\n");
  if (i(118) != 0)
    log_option("| convert_spheres| ON                | Convert Spheres to NURBS surface |\n");
  else
    log_option("| convert_spheres| OFF               | Convert Spheres as Spheres       |\n");
  if (i(161) != 0)
    log_option("| convert_torii  | ON                | Convert Torii to NURBS surface   |\n");
  else
    log_option("| convert_torii  | OFF               | Convert Torii as Torii           |\n");
  if (i(119) != 0)
    log_option("| convert_fillets| ON                | Convert Fillets as NURBS surface |\n");
  else
    log_option("| convert_fillets| OFF               | Convert Fillets support surface  |\n");
  if (d(40) > 1e-05) log_option("| con_surf_tol  | %-11g        | Convert surfaces to NURBS tol    |\n", d(40));
  if (d(163) > 1e-05) log_option("| quasi_cyclic_tol| %-11g      | Tol used to check is Quasi Cyclic|\n", d(163));
  if (i(41) > 0) log_option("| converted deg | %5d              | Convert surfaces to NURBS degree |\n", i(41));
  if (i(1) != 0)
    log_option("| convert_curves| OFF                | Maintain curves if possible      |\n");
  else
    log_option("| convert_curves| ON                 | Convert curves to NURBS          |\n");
  if (d(39) > 1e-05) log_option("| con_curve_tol | %-11g        | Convert curve to NURBS tol       |\n", d(39));
  if (i(25) != 0)
    log_option("| trim_surfaces | ON                 | Trim surface to face limits      |\n");
  else
    log_option("| trim_surfaces | OFF                | Don't trim surface to face limits|\n");
  if (i(93) != 0)
    log_option("| limit_surfaces| ON                 | Trim surfaces to surface limits  |\n");
  else
    log_option("| limit_surfaces| OFF                | Dont trim surface to limits      |\n");
  if (i(94) == 1)
    log_option("| large_faces   | ON                 | Read large faces > 1KM           |\n");
  else if (i(94) == -1)
    log_option("| large_faces   | HIDDEN             | Hide supporting surfaces         |\n");
  else
    log_option("| large_faces   | OFF                | Don't read large faces > 1KM     |\n");
  if (i(3) != 0)
    log_option("| off_ditto     | ON                 | Explode Details                  |\n");
  else
    log_option("| off_ditto     | OFF                | Don't explode Details            |\n");
  if (i(5) != 0)
    log_option("| reduce_nurbs  | ON                 | Reduces NURBS surfaces degree 3  |\n");
  else
    log_option("| reduce_nurbs  | OFF                | Dont reduces NURBS surfaces degree 3  |\n");
  if (i(8) != 0)
    log_option("| external_ref  | ON                 | Read externally referenced files |\n");
  else
    log_option("| external_ref  | OFF                | Dont read externally ref'ed files|\n");
  if (t(9)) log_option("| Instance naming| %17s | Instance name source               |\n", t(9));
  if (t(10)) {
    log_option("| detail naming | %18s | Detail name source               |\n", t(10));
    if (t(11)) log_option("| detail namsep | %1s                  | Detail naming separator          |\n", t(11));
    if (t(12)) log_option("| detail argsep | %1s                  | Detail argument separator        |\n", t(12));
  }
  if (i(13) < 1)
    log_option("| offset_surface| OFF                | Dont maintain offset surfaces    |\n");
  else
    log_option("| offset_surface| ON                 | Try to maintain offset surfaces  |\n");
  if (i(23) != 0)
    log_option("| print_info    | ON                 | Print entity info as read        |\n");
  else
    log_option("| print_info    | OFF                | Don't print entity info          |\n");
  if (i(24) != 0) log_option("| smart         | ON                 | Features and History             |\n");
  if (i(26) == 0) log_option("| noshow        | OFF                | Dont read hidden data            |\n");
  if (i(26) & 1) log_option("| noshow_geom   | ON                 | Read hidden geometry             |\n");
  if (i(26) & 2) log_option("| noshow_struct | ON                 | Read hidden structure            |\n");
  if (i(26) & 4) log_option("| noshow_pmi    | ON                 | Read hidden pmi                  |\n");
  if (i(26) & 8) log_option("| noshow_axis   | ON                 | Read hidden axis                 |\n");
  if (i(79) != 0)
    log_option("| read_axis_line| ON                 | Read GSM Axis Lines              |\n");
  else
    log_option("| read_axis_line| OFF                | Dont read GSM Axis Lines         |\n");
  if (i(85) != 0)
    log_option("| fix_face      | ON                 | Fixup face                       |\n");
  else
    log_option("| fix_face      | OFF                | Fixup face off                   |\n");
  if (i(86) != 0)
    log_option("| repair_face   | ON                 | Repair face                      |\n");
  else
    log_option("| repair_face   | OFF                | Repair face off                  |\n");
  if (i(87) != 0)
    log_option("| feature_name  | ON                 | Use Feature Name for entity name |\n");
  else
    log_option("| feature_name  | OFF                | Dont use Feature Name for entity |\n");
  if (i(88) != 0) log_option("| auto_name     | ON                 | Use Part number for JT filename  |\n");
  if (i(69) == 1) {
    log_option("| read_welds    | ON                 | Read Welds                       |\n");
    if (t(70)) print_multiline_opts("weld_reports  ", t(70));
    if (t(71)) print_multiline_opts("weld_std      ", t(71));
  }
  if (i(73) == 1) log_option("| read_esplice  | ON                 | Read Electrical Splice data      |\n");
  if (i(74) == 1) {
    log_option("| electrical    | ON                 | Read Electrical data             |\n");
    if (i(136) == 1)
      log_option("| initial_shape | ON                 | Read Electrical initial shape    |\n");
    else
      log_option("| initial_shape | OFF                | Dont read electrical initial shape|\n");
  }
  if (i(78) == 1) log_option("| hybrid_jt     | ON                 | Process Hybrid JT References     |\n");
  if (i(75) != 0) {
    log_option("| read_motion   | ON                 | Read Motion %s             |\n", i(75) == 1 ? "        " : "Relative");
    if (i(77) > 0) log_option("| max_replay_count| %5d            | Max replay count                 |\n", i(77));
    if (t(76)) print_multiline_opts("replay_name   ", t(76));
  }
  if (t(80)) {
    const bool known = std::strcmp(t(80), "Unfolded") == 0 || std::strcmp(t(80), "Default3D") == 0;
    log_option("| view_context  | %-18s | View context %7s             |\n", t(80), known ? "       " : "Invalid");
  }
  if (t(149)) log_option("| representation| %-52s |\n", t(149));
  if (t(81)) print_multiline_opts("filter_list   ", t(81));
  if (t(82)) print_multiline_opts("include_list  ", t(82));
  if (t(83)) print_multiline_opts("exclude_list  ", t(83));
  if (t(84)) print_multiline_opts("noshow_list   ", t(84));
  if (t(92)) print_multiline_opts("assy_report   ", t(92));
  if (t(113)) log_option("| decimal_separator | %-49s |\n", t(113));

  // The PMI row: what is read (slot 27) and how (UTF-8 texts, stroked).
  const int pmi = i(27), utf8 = i(107), stroked = i(108);
  if (pmi == 1 && utf8 == 0 && stroked == 0)
    log_option("| read_part_pmi | ON                 | Read Only Part PMI data          |\n");
  else if (pmi == 1 && utf8 == 1 && stroked == 0)
    log_option("| read_part_pmi | Write Stroked      | Read Only Part PMI data          |\n");
  else if (pmi == 1 && stroked == 1)
    log_option("| read_part_pmi | Read Stroked       | Read Only Part PMI data          |\n");
  else if (pmi == 2 && utf8 == 0 && stroked == 0)
    log_option("| read_assy_pmi | ON                 | Read Only Assembly PMI data      |\n");
  else if (pmi == 2 && utf8 == 1 && stroked == 0)
    log_option("| read_assy_pmi | Write Stroked      | Read Only Assembly PMI data      |\n");
  else if (pmi == 2 && stroked == 1)
    log_option("| read_assy_pmi | Read Stroked       | Read Only Assembly PMI data      |\n");
  else if (pmi == 3 && utf8 == 0 && stroked == 0)
    log_option("| read_pmi      | Semantic           | Read All PMI data                 |\n");
  else if (pmi == 3 && utf8 == 1 && stroked == 0)
    log_option("| read_pmi      | Write Stroked      | Read semantic PMI write Stroked  |\n");
  else if (pmi == 3 && stroked == 1)
    log_option("| read_pmi      | Read Stroked       | Read All PMI stroked data        |\n");
  else if (pmi == 3 && stroked == 2)
    log_option("| read_pmi      | Read Stroked       | Read PMI as stroked and semantic |\n");

  if (pmi != 0) {
    if (i(64) == 1)
      log_option("| read_views    | ON                 | Read Annotation Views            |\n");
    else if (i(64) == 0)
      log_option("| read_views    | OFF                | Dont Read Annotation Views       |\n");
    if (i(63) == 1)
      log_option("| read_captures | ON                 | Read Captures                    |\n");
    else if (i(63) == 0)
      log_option("| read_captures | OFF                | Dont Read Captures               |\n");
    if (i(122) == 1)
      log_option("| capture_geometry | ON              | Read Captures geometry           |\n");
    else if (i(63) == 0)
      log_option("| capture_geometry | OFF             | Dont Read Captures geometry      |\n");
    if (i(123) == 1) {
      log_option("| group_struct  |  ON                | Read Geometric sets as structure |\n");
      if (i(143) == 1)
        log_option("| move_pmi      | ON                 | Read Geometric sets as structure |\n");
      else if (i(63) == 0)
        log_option("| move_pmi      | OFF                | Dont read Geom sets as structure |\n");
    } else if (i(63) == 0) {
      log_option("| group_struct     | OFF             | Dont read Geom sets as structure |\n");
    }
    if (i(0) != 0) {
      if (i(103) != 0)
        log_option("| read_noa      | ON                 | Read Note Object Annotation      |\n");
      else
        log_option("| read_noa      | OFF                | Dont Read Note Object Annotation |\n");
    }
    if (i(65) == 1) log_option("| read_geometry | ON                 | Read FTA construction geometry   |\n");
    if (i(164) == 1) log_option("| read_geometry_edges | ON           | Read FTA construction geometry edges |\n");
    if (i(28) == 1)
      log_option("| switched_pmi  | ON                 | Read switched off PMI data       |\n");
    else
      log_option("| switched_pmi  | OFF                | Dont read switched off PMI data  |\n");
    if (i(107) == 1 && i(108) == 0 && i(112) == 1)
      log_option("| Trailing zeros| ON                 | Reads trailing zeros in dim value|\n");
    log_option("|fill_pmi_arrows| %3s                | Read filled PMI Terminators      |\n", on_off(i(141)));
    log_option("|fill_pmi_text  | %3s                | Read filled PMI Text             |\n", on_off(i(142)));
    if (i(168) == 1)
      log_option("| use_gdi       | ON                 | Retrieves GDI attributes         |\n");
    else if (i(64) == 0)
      log_option("| use_gdi       | OFF                | Don't retrieves GDI attributes   |\n");
  }

  if (i(29) == 1) log_option("| publish       | ON                 | Publish Curve and Skin Joins     |\n");
  if (i(148) == 1) log_option("| fixup         | ON                 | Fixup GCO Data                   |\n");
  if (i(150) == 1) log_option("| representations| ON                | Read all representations         |\n");
  if (i(7) == 0)
    log_option("| extension     | OFF                | Dont include CATProduct extension|\n");
  else if (i(7) == 2)
    log_option("| extension     | full_name          | Absolute file name and path      |\n");
  if (i(31) != 0)
    log_option("| read_2d_edges | ON                 | Read 2D edge curves from CATPart |\n");
  else
    log_option("| read_2d_edges | OFF                | Compute 2D edge curves           |\n");
  if (d(32) != 1e-05) log_option("| make_face_tol | %11g        | Make face curvelist tol           |\n", d(32));
  if (t(34)) print_multiline_opts("v4_options    ", t(34));
  if (t(35)) print_multiline_opts("jt_options    ", t(35));
  if (t(14)) print_multiline_opts("drawing_path  ", t(14));
  if (t(15)) {
    log_option("| drawing_type  | %-18s | Drawing Output Type (DXF/CGM/TIF)|\n", t(15));
    if (std::strcmp(t(15), "pdf") == 0 || std::strcmp(t(15), "PDF") == 0) {
      log_option("| pdf_merge     | %3s                | Drawing PDF Merge sheets         |\n", on_off(i(16)));
      log_option("| pdf_details   | %3s                | Drawing PDF Include Detail sheets|\n", on_off(i(17)));
      if (t(18)) print_multiline_opts("pdf_keep      ", t(18));
      if (t(19)) print_multiline_opts("pdf_igmore    ", t(19));
      if (t(20)) print_multiline_opts("pdf_watermark ", t(20));
    }
  }
  if (t(21)) print_multiline_opts("product_path  ", t(21));
  if (t(22)) log_option("| product_type  | %-18s | Product Output Type (CGR)        |\n", t(22));
  static const char* const face_colour_modes[] = {"OFF ", "FACE", "ddd ", "DOM "};
  const int face_colour = i(36);
  // A mode no keyword gives is shown as its number.
  char other_mode[16];
  std::snprintf(other_mode, sizeof other_mode, "%-4d", face_colour);
  log_option("| face_colour   | %s               | Read face colours                |\n",
             face_colour >= 0 && face_colour <= 3 ? face_colour_modes[face_colour] : other_mode);
  if (i(37) != 0)
    log_option("| face_opacity  | ON                 | Read face opacity                |\n");
  else
    log_option("| face_opacity  | OFF                | Dont read face opacity           |\n");
  if (i(159) != 0)
    log_option("| wash_colour   | ON                 | Wash part colour and opacity     |\n");
  else
    log_option("| wash_colour   | OFF                | Dont wash part colour and opacity|\n");
  if (d(120) != 0) log_option("| opacity_zero  | %-11g        | Default Zero Opacity             |\n", d(120));
  if (i(42) == 1) log_option("| sweep_end_face| ON                 | Use sweep end face edges profile |\n");
  if (i(43) >= 0) {
    log_option("| check_face    | ON %-5d           | Check GCO face information       |\n", i(43));
    if (d(44) >= 0) log_option("| check_face_tol| %-11g        | Check GCO face information tol   |\n", d(44));
  }
  if (i(45) >= 0) log_option("| check_face2   | ON %5d           | Check GCO face information      |\n", i(45));
  if (i(46) == 0) log_option("| top_group_per_body| ON             | Create normal group per body    |\n");
  if (i(47) == 1) log_option("| broken_links  | ON                 | Process broken links            |\n");
  if (i(48) != 0) log_option("| use_parent_viz| ON                 | Use Parent Visualization Data    |\n");
  if (i(53) > 0) log_option("| simplify_curve| ON                 | Simplifies NURBS curves          |\n");
  if (i(54) > 0) log_option("| simplify_solid| ON                 | Simplifies Solids                |\n");
  if (d(55) != 1e-05) log_option("| simplify_solid_tol | %11g   | Simplify solid tol               |\n", d(55));
  if (i(56) == 0) log_option("| no_prod_props | OFF                | Dont read user product properties|\n");
  if (i(57) == 0) log_option("| no_extra_check| OFF                | Dont read user product properties|\n");
  if (i(58) == 1) log_option("| read sets attr| ON                 | Store sets names as attributes   |\n");
  if (i(59) == 1) log_option("| surface check | ON %-11g     | Store face points as attributes  |\n", d(60));
  if (i(62) == 0) log_option("| read_cgr      | OFF                | Dont read assembly CGR files     |\n");
  if (i(62) & 1) log_option("| read_cgr      | ON                 | Read assembly CGR files          |\n");
  if (i(62) & 2) log_option("| read_cache_cgr| ON                 | Read assembly cached CGR files   |\n");
  if (i(62) & 4) log_option("| read_catpart_cgr| ON               | Read CATParts as CGR files       |\n");
  if (i(61) == 1) log_option("| check body    | ON                 | Checks body                      |\n");
  if (i(95) == 1) log_option("| selection_sets| ON                 | Read Catia5 Selection Sets       |\n");
  if (i(67) == 1)
    log_option("| material_props| ON                 | Read Catia5 Material Properties  |\n");
  else if (i(67) == 2)
    log_option("| gumid_xml_file| ON                 | Read Catia5 Material Properties  |\n");
  if (i(89) == 1) log_option("| create_cadid  | ON                 | Create CADID.map file for JT     |\n");
  if (t(90)) log_option("| cadid_attr    | Override specified | Override Default CADID attribute |\n");
  if (t(91)) log_option("| cadid_fname   | Override specified | Override Default CADID file name |\n");
  if (i(96) == 1) log_option("| compare_curves| ON                 | Compares edge curves             |\n");
  if (i(97) == 1) log_option("| parameters    | ON                 | Read Parameters                  |\n");
  if (i(160) == 1) log_option("| output_mbd    | ON                 | Output Model Based Definition    |\n");
  if (i(166) == 1) log_option("| output_mbd_leaf_nodes | ON         | Output_MBD including leaf nodes  |\n");
  if (i(152) & 1) log_option("| fastjoint     | ON                 | Read Fastjoint                   |\n");
  if (i(152) & 2) log_option("|fastjoint_label| ON                 | Read Fastjoint Label             |\n");
  if (i(153) != 0) log_option("| composites    | ON                 | Read composites                  |\n");
  if (i(154) & 1) log_option("| sheetmetal    | ON                 | Read sheetmetal parameters       |\n");
  if (i(154) & 2) log_option("|               |                    | and Unfolded context             |\n");
  if (i(155) != 0) log_option("| tubing        | ON                 | Read tubing                      |\n");
  if (i(156) != 0) log_option("| harness       | ON                 | Read harness                     |\n");
  if (i(98) == 1) log_option("| group_scans   | ON                 | Separate Scans into groups       |\n");
  if (i(99) == 1 && (t(82) || t(83)))
    log_option("| check_parents | ON                 | Check parent include / exclude   |\n");
  if (i(100) >= 0) log_option("| depth         | %5d              | Structure Depth                  |\n", i(100));
  switch (i(101)) {
    case 0: log_option("| reservations  | OFF                | Dont read Space Reservations     |\n"); break;
    case 1: log_option("| reservations  | CGR                | Space Reservations as CGR        |\n"); break;
    case 2: log_option("| reservations  | PRIMITIVE          | Space Reservations Primitives    |\n"); break;
    case 3:
      log_option("| reservations  | BREP               | Space Reservations BREPS         |\n");
      log_option("| reservations  | BREP_TOL %10g| Space Reservations BREP Tolerance|\n", d(144));
      log_option("| reservations  | PIPE_TOL %10g| Space Reservations PIPE Tolerance|\n", d(145));
      break;
    default: break;
  }
  if (i(102) & 4)
    log_option("| scanpoint     | ON                 | Read Point Scan Data             |\n");
  else
    log_option("| scanpoint     | OFF                | Dont Read Point Scan Data        |\n");
  if (i(102) & 2)
    log_option("| scanline      | ON                 | Read Line Scan Data              |\n");
  else
    log_option("| scanline      | OFF                | Dont Read Line Scan Data         |\n");
  if (i(102) & 1)
    log_option("| scanmesh      | ON                 | Read Mesh Scan Data              |\n");
  else
    log_option("| scanmesh      | OFF                | Dont Read Mesh Scan Data         |\n");
  if (i(104) == 1) log_option("| Popup Dialog  | OFF                | Disabled Windows Popup Dialogs   |\n");
  if (i(105) != 0)
    log_option("| Plane Create  | ON                 | Converts 2x2 NURBS Surface       |\n");
  else
    log_option("| Plane Create  | OFF                | Dont converts 2x2 NURBS Surface  |\n");
  if (i(106) == 1) log_option("| Massage Surf  | ON                 | Massage NURBS surface data       |\n");
  if (i(109) == 1) log_option("| UDF Axis      | ON                 | Reads UDF Axis as Axis not planes|\n");
  if (i(114) == 1)
    log_option("| Tidy bad face | ON                 | Hide geometry for omitted face   |\n");
  else if (i(114) == 0)
    log_option("| Tidy bad face | OFF                | Show geometry for omitted face   |\n");
  if (i(115) == 1)
    log_option("| Read mankin  | ON                 | Reads tesselated manikin data    |\n");
  else if (i(115) == 0)
    log_option("| Read manikin  | OFF                | Dont read tesselated manikin data|\n");
  if (i(121) == 1)
    log_option("| Remove adds   | ON                 | Remove last add boolean operator |\n");
  else if (i(121) == 0)
    log_option("| Remove adds   | OFF                | Dont remove last boolean operator|\n");
  if (i(169) == 1)
    log_option("| MERGE_CGR_VERTICES | ON            | Merge vertices in CGR definition |\n");
  else if (i(169) == 0)
    log_option("| MERGE_CGR_VERTICES | OFF           | Dont merge vertices in CGR def   |\n");
  if (t(125)) {
    log_option("| Product_Added_| %-53s |\n", t(125));
    log_option("|   Properties  |                                                        |\n");
  }
  if (t(146)) log_option("| SAVEAS        | %-53s |\n", t(146));
  if (t(147)) log_option("| SAVEAS_NAME   | %-53s |\n", t(147));
  if (t(158)) print_multiline_opts("CAD_PROP_MAP_FILE", t(158));
  if (entity_masks.classes[MASK_AXIS] == 1) {
    if (i(126) != 0)
      log_option("| Axis_system   | Right Handed       |                                  |\n");
    else
      log_option("| Axis_system   | As defined         |                                  |\n");
  }
}

void catia5_read_args::print_catproduct_read_args(std::FILE* progress_file) {
  replace_progress_stream(progress_file);
  const int debug = get_read_arg(0);
  if (debug != 0) log_option("| debug         | %-5d              | Debug level                      |\n", debug);
  if (get_read_arg(100) > 0)
    log_option("| depth         | %5d              | Read up to the specified depth   |\n", get_read_arg(100));
  if (get_read_arg(137) > 0)
    log_option("| all_refs      | %5d              | Set references to missing files  |\n", get_read_arg(137));
  if (get_read_arg(138) > 0)
    log_option("| ref_level     | %5d              | External reference read depth    |\n", get_read_arg(138));
  if (get_read_arg(139) > 0)
    log_option("| noshow_struct | %5d              | Read hidden structure            |\n", get_read_arg(139));
  if (get_read_arg(140) > 0) log_option("| mask_v4_csg   | %3s               | Mask CSG solids from V4 read     |\n", "ON ");
  if (get_read_arg(151) > 0) log_option("| eval_brep     | %3s               | Evaluate BREP                    |\n", "ON ");
  log_option("| create_thread    | %3s               | Creates FTA Thread graphics      |\n",
             get_read_arg(162) != 0 ? "ON " : "OFF");
}
