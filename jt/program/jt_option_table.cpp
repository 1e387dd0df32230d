// The JT option table of a two-stage run (the keyword "append_progress_file").
#include <cstdio>

#include "jt/program/jt_program.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/option_frame.h"
#include "runtime/options/option_table.h"

namespace {

constexpr Jt_writer_settings& J = run_settings.jt;

// The fixup phases as the table names them: 1 solid and face on, 2 solid
// on and face off, 3 both off, 4 solid off and face on.
int fixup_state;

void print_jt_version() {
  log_option("| jtFileVersion | %2d.%1d               | JT file version                  |\n", J.jtver / 10,
             J.jtver % 10);
}

constexpr Option_row jt_rows[] = {
    fixed_row(on(&J.explodepart), "| explodepart   | ON                 | Explode Parts                    |\n"),
    fixed_row(on(&J.wireframe_off), "| wireframe_off | ON                 | Do not process wireframe         |\n"),
    fixed_row(on(&J.expand_node_names), "| expand_node_names | ON               | Expand node names                |\n"),
    fixed_row(on(&J.verbose), "| verbose (-v)  | ON                 | Verbose Reporting                |\n"),
    fixed_row(on(&J.split_face), "| split_face    | ON                 | Ensure G1 Continues surfaces     |\n"),
    fixed_row(is(&J.brep_mode, 0), "| jt_brep       | ON                 | Output JT brep data.             |\n"),
    fixed_row(is(&J.brep_mode, 1), "| jt_xt_brep    | ON                 | Parasolid brep data(from JT Brep)|\n"),
    fixed_row(is(&J.brep_mode, 2), "| xt_brep       | ON                 | Parasolid brep data (direct).    |\n"),
    fixed_row(above(&J.face_closure_tol, 0.0),
              "| set_face_closure_tol | <value>       | omit faces that exceed the tol   |\n"),
    fixed_row(on(&J.expand_node_names), "| expand_node_names | ON               | Prefix node names with filenames |\n"),
    fixed_row(above(&J.split_master_geom, 0), "| split_master_geom | ON               | split _geom node into many nodes |\n"),
    fixed_row(on(&J.use_instance_names), "| use_instance_names | ON              | Instance names used for JT Nodes |\n"),
    fixed_row(on(&J.hybrid_jt), "| hybrid        | ON                 | Process assemblies with JT Refs  |\n"),
    fixed_row(is(&fixup_state, 1), "| fixup         | ON                 | All JT fixup phases enabled      |\n"),
    fixed_row(is(&fixup_state, 2), "| fixup         | ON                 | solid fixup phase on             |\n"),
    fixed_row(is(&fixup_state, 2), "| no_fixup_face | ON                 | face fixup phase off             |\n"),
    fixed_row(is(&fixup_state, 3), "| no_fixup      | ON                 | All JT fixup phases disabled     |\n"),
    fixed_row(is(&fixup_state, 4), "| no_fixup      | ON                 | solid fixup phase off            |\n"),
    fixed_row(is(&fixup_state, 4), "| fixup_face    | ON                 | face fixup phase on              |\n"),
    fixed_row(on(&J.expand_part), "| expand_part   | ON                 | Create an assembly from part     |\n"),
    int_row(above(&J.auto_expand_part, 0), "| auto_expand_part | %6d         | Solid count to trigger expand part|\n",
            &J.auto_expand_part)
        .under(off(&J.expand_part)),
    fixed_row(on(&J.reuse_solids), "| reuse_solids  | ON                 | 'expand_part' - reuse sub parts  |\n"),
    fixed_row(on(&J.is_sub_part), "| is_sub_part   | ON                 | 'expand_part' - this is sub part |\n"),
    fixed_row(on(&J.disable_scale_mirror), "| disable_scale_mirror |              | Do not duplicate mirrored data   |\n"),
    fixed_row(named(&J.ext_detail_naming), "| ext_detail_naming |                 | JT node names set by input file  |\n"),
    fixed_row(on(&J.create_cadid), "| create cadid  | ON                 | ******************************** |\n"),
    text_row(named(&J.cadid_attr), "| cadid attr    | %s |\n", &J.cadid_attr),
    text_row(named(&J.cadid_fname), "| cadid fname   | %s |\n", &J.cadid_fname),
    fixed_row(on(&J.brep_wire), "| brep_wire     | ON                 | Create Brep Wireframe            |\n"),
    fixed_row(off(&J.brep_wire), "| brep_wire     | OFF                | Create Line Segment Wireframe    |\n"),
    fixed_row(on(&J.pmi_attr_map), "| pmi_attr_map  | ON                 | Map PMI Notes to User Attributes |\n"),
    fixed_row(off(&J.pmi_attr_map), "| pmi_attr_map  | OFF                | Map PMI Notes to User Attributes |\n"),
    fixed_row(on(&J.create_point_sphere), "| create_point_sphere  | ON          | Create Sphere's at every Point   |\n"),
    fixed_row(on(&J.create_point_as_ref), "| create_point_as_ref  | ON          | Create Ref Points for each Point |\n"),
    fixed_row(on(&J.libra), "| Libra         | ON                 | Create Libra Data                |\n"),
    fixed_row(on(&J.acis_input), "| ACIS Input    | ON                 | Input data is from ACIS          |\n"),
    fixed_row(is(&J.instance_output, 1), "|instance_output| ON                 | Duplicate Instances->unique parts|\n"),
    fixed_row(is(&J.instance_output, 666), "|instance_output| NOT YET SUPPORTED  | Duplicate Instances->unique parts|\n"),
    fixed_row(on(&J.extended_pmi), "| extended_PMI  | ON                 | JT Semantic (extended) PMI output|\n"),
    fixed_row(on(&J.primitives), "| Primitives    | ON                 | Create JT primitive cones/cyls   |\n"),
    fixed_row(on(&J.modelviews), "| ModelViews    | ON                 | Add model views to group geom    |\n"),
    fixed_row(off(&J.capture_zoom), "|dsbl_cptre_zoom| ON                 |Zoom factor not applied to captres|\n"),
    text_row(named(&J.gumid_xml_file), "| GUMID XML file| %s |\n", &J.gumid_xml_file),
    text_row(named(&run_settings.cad_prop_map_file), "| Prop Map file | %-53s |\n", &run_settings.cad_prop_map_file),
    fixed_row(off(&J.pmi_polygons), "| PMI Polygons  | OFF                | Switch off PMI Polygons          |\n"),
    fixed_row(off(&J.override_colour), "|Override Colour| OFF                | Do not create overriding colours |\n"),
    fixed_row(on(&J.layer_filter), "| Layer Filter  | ON                 | Write Layers and Filters to JT   |\n"),
    text_row(named(&J.default_layer_filter), "| Def Layer Fltr| %s |\n", &J.default_layer_filter),
    fixed_row(on(&J.subnode), "| Subnode       | ON                 | Apply SUBNODE attribute to nodes |\n"),
    fixed_row(on(&J.write_plmxml), "| Write PLMXML  | ON                 | Also write PLMXML assembly file  |\n")
        .under(off(&J.plmxml_only)),
    fixed_row(on(&J.plmxml_only), "| PLMXML Only   | ON                 | Write PLMXML assy file (no JT)   |\n"),
    fixed_row(on(&J.write_stepbom), "| STEP BOM      | ON                 | Write STEP AP 242 BOM (no JT)    |\n"),
    text_row(named(&J.plmxml_prop_map_file), "| PLMXML Prp Map| %-53s |\n", &J.plmxml_prop_map_file),
    custom_row(print_jt_version).under(above(&J.jtver, 0)),
    text_row(named(&J.saved_views_name), "|SavedViews Name| %-53s |\n", &J.saved_views_name),
    text_row(named(&J.annotation_planes_name), "|AnnotPlnes Name| %-53s |\n", &J.annotation_planes_name),
    text_row(named(&J.general_views_name), "| GenViews Name | %-53s |\n", &J.general_views_name),
    int_row(above(&J.max_shape_size, 0), "| Max Shape Size| %-8d           | Max JT Shape size (in triangles) |\n",
            &J.max_shape_size),
    fixed_row(on(&J.name_root_node), "| name root node| ON                 | Name the root node from input    |\n"),
    fixed_row(off(&J.name_root_node), "| name root node| OFF                | Name root node from output file  |\n"),
};

}  // namespace

void print_jt_option_table() {
  fixup_state = J.fixup_solid ? (J.fixup_face ? 1 : 2) : (J.fixup_face ? 4 : 3);
  std::FILE* file = progress_stream();
  const bool xml = progress_switches.xml != 0;
  if (xml) {
    print_system_info();
    end_xml_section();
    if (file) {
      std::fputs("<vx_options Description=\"Print of Selected and Default Options\">\n", file);
      std::fflush(file);
    }
    xml_section_state = XML_SECTION_OPTIONS;
  } else {
    for (const char* line : {"\n", "+-----------------------------------------------------------------------+\n",
                             "|     Print of Selected and Default JT Write Options                    |\n",
                             "+-----------------------------------------------------------------------+\n",
                             "| Option        | Value              | Description                      |\n",
                             "+---------------+--------------------+----------------------------------+\n"})
      option_line(line);
  }
  print_option_rows(jt_rows);
  close_option_table();
}
