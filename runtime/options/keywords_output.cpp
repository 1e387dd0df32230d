// The keywords of the GCO file writer, the source-system switches, the 3D
// PDF side output and the JT writer, with their option-table rows.
#include <cstdio>

#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/keyword_table.h"
#include "runtime/options/option_frame.h"
#include "runtime/options/option_services.h"
#include "runtime/options/option_table.h"

namespace {
// Turns output and source-system keywords into values in run_settings and lists the chosen values
// again as option rows. Many keywords are plain table rows that store a number or the next
// argument; "publish", "jtver" and the JT help have functions of their own, since they try
// alternatives, check a range or end the scan. Option rows test the same fields that the keywords
// fill, so a listing is only complete once the whole command line has been processed. The
// source-system and 3D PDF groups supply keywords without option rows.
constexpr Run_settings& S = run_settings;
constexpr Pdf_side_settings& D = run_settings.pdf;
// D and J are parts of the same run_settings object as S, so a JT keyword may change a general
// setting too: "-v" turns J.verbose on and S.quiet off.
constexpr Jt_writer_settings& J = run_settings.jt;

// ---------------------------------------------------------------------------
// GCO file writer

constexpr Keyword_row gco_writer[] = {
    flag("ascii", set(&S.gco_form, 0)).spelled(Spelling::exact),
    flag("binary", set(&S.gco_form, 1)).spelled(Spelling::exact),
    real_keyword("gcv_prep GCV_prep dxn_prep DXN_PREP", &S.gcv_prep_tol)
        .spelled(Spelling::exact)
        .with(set(&S.gcv_prep, 1))
        .with(set(&S.gcv_prep_tol, -1.0))
        .checked(above(0)),
};

// The two gcv_prep rows split the tolerance at 0.0, so at most one of them prints. The keyword row
// presets -1.0, which selects the "default tol" line; a given value such as 0.01 is above 0 and
// selects the line with the number. Both depend on S.gcv_prep, so the tolerance is not listed when
// preparation is off.
constexpr Option_row gco_writer_table[] = {
    fixed_row(is(&S.gco_form, 0),
              "| ascii         | ON                 | Produce ASCII GCO file           |\n"),
    fixed_row(is(&S.gco_form, 1),
              "| binary        | ON                 | Produce BINARY GCO file          |\n"),
    real_row(above(&S.gcv_prep_tol, 0.0),
             "| gcv_prep tol  | %-7g            | Prepare rendering data           |\n",
             &S.gcv_prep_tol)
        .under(on(&S.gcv_prep)),
    fixed_row(not_above(&S.gcv_prep_tol, 0.0),
              "| gcv_prep      | ON (default tol)   | Prepare rendering data           |\n")
        .under(on(&S.gcv_prep)),
};

// ---------------------------------------------------------------------------
// Source system: the system number of the program that made the GCO data.

constexpr Keyword_row source_system[] = {
    flag("from_cadds", set(&S.source_system, 0)),
    flag("from_catia", set(&S.source_system, 1)),
    flag("from_catia5", set(&S.source_system, 34)),
    flag("from_dgn", set(&S.source_system, 39)),
    flag("from_ideas", set(&S.source_system, 12)),
    flag("from_inv", set(&S.source_system, 32)),
    flag("from_proe", set(&S.source_system, 22)),
    flag("from_ps", set(&S.source_system, 6)),
    flag("from_ug", set(&S.source_system, 5)).spelled(Spelling::prefix),
};

// JT data is known to the GCO to CATIA V5 program only.
constexpr Keyword_row jt_source[] = {
    flag("from_jt", set(&S.source_system, 18)),
};

// ---------------------------------------------------------------------------
// 3D PDF side output

constexpr Word_value publish_kinds[] = {
    {"std", 0}, {"off", 1}, {"prc", 2}, {"u3d", 3}, {nullptr, 0}};
// Lies outside the values 0 to 3 in publish_kinds, so none of the words there can select it; in
// take_publish only a readable file leads to it. A new kind in the word table must not reuse 4.
constexpr int publish_template = 4;

// "publish": publication with the kind that follows, or with the readable
// template file that follows; another argument is not taken.
void take_publish(const Keyword_row&, Keyword_scan& scan) {
  // Set before the next argument is looked at, so "publish" on its own already selects
  // publication. The kind then stays whatever it was, for example 0 after an earlier
  // "3dpdf_publish_std".
  D.mode = 3;
  const char* value = scan.next();
  // With "publish" as the last argument there is nothing to examine, and that is not an error.
  if (!value) return;
  // A temporary row lets take_word do the matching as it would for a word keyword from a table. It
  // needs only the target field and the word list, and is used for this one call.
  Keyword_row kind_row;
  // A recognised word goes straight into D.publish_kind: "prc" stores 2 and "u3d" stores 3.
  kind_row.int_value = &D.publish_kind;
  // The list ends with an entry whose word is nullptr; keep that entry last when adding kinds.
  kind_row.data = publish_kinds;
  // Has to be read before take_word, since the comparison after it is the only sign of whether the
  // word was consumed.
  int before = scan.position();
  take_word(kind_row, scan);
  // A changed position means that the argument was a publishing kind, so it must not be tried as a
  // file name as well. Kinds therefore go before files: an argument that take_word accepts is a
  // kind even if a file of that name exists.
  if (scan.position() != before) return;
  // The argument is optional, so one that is neither a kind nor a readable file gets no message
  // and stays in place. In "publish ascii" with no such file, "ascii" is still there for the scan,
  // and the mode remains 3.
  if (readable_file(value)) {
    // Both fields are set together, because the template kind has a use only with a file name. The
    // keyword "3dpdf_template_file" fills the same name without changing the kind.
    D.publish_kind = publish_template;
    D.template_file = value;
    scan.accept_value();
    // Consumes the file name; otherwise it would be looked at again as a keyword.
    scan.take();
  }
}

constexpr Keyword_row pdf_side[] = {
    flag("3dpdf_file 3dpdf_saveas", set(&D.mode, 0)),
    flag("3dpdf_template", set(&D.mode, 1)),
    flag("3dpdf_report", set(&D.mode, 2)),
    flag("3dpdf_publish_std", set(&D.mode, 3), set(&D.publish_kind, 0)),
    custom_keyword("publish 3dpdf_publish", take_publish, "optionally a publishing kind or the name of a readable template file"),
    text_keyword("3dpdf_template_dir", &D.template_dir),
    text_keyword("3dpdf_template_file", &D.template_file),
    text_keyword("3dpdf_saveas_args", &D.saveas_args),
};

// ---------------------------------------------------------------------------
// JT writer

void take_jt_help(const Keyword_row&, Keyword_scan& scan) {
  // Printing the usage is a service that a program may leave unset, so the pointer is tested
  // before the call. It gets the full argument count and list, not just the part after the help
  // keyword.
  if (option_services.print_jt_usage)
    option_services.print_jt_usage(scan.count(), scan.arguments());
  // Outside the if, so the scan stops even when no usage text can be printed.
  scan.stop();
}

// "jtver": a value below 50 counts by its whole part times ten, a larger
// one by its whole part; 60 to 990 is taken.  The argument is taken either
// way.
void take_jtver(const Keyword_row&, Keyword_scan& scan) {
  // The pointer stays usable for the conversion because the argument is consumed only at the end
  // of the function.
  const char* value = scan.next();
  // A trailing "jtver" is passed over without a message, and J.jtver keeps its value.
  if (!value) return;
  // The number may be written in either style, "10" or "105", so it is read as a real and its size
  // decides the meaning below.
  double v = read_real(value);
  // Only a value that can be a version is converted to one.
  const bool plausible = v > 0 && v < 1000;
  // "9.5" counts as 9 * 10 = 90 because the fraction is cut off before multiplying; "10" gives 100
  // and "105" stays 105. To ask for 10.5, 105 has to be given. Converting a real that does not fit
  // into an int is undefined in C++, so values of 1000 and more, negative ones and a NaN become 0
  // without a cast.
  const int version = !plausible ? 0 : v < 50 ? static_cast<int>(v) * 10 : static_cast<int>(v);
  // The limits apply to the converted number: "6" becomes 60 and passes, "5" becomes 50 and fails,
  // and "50" is not multiplied and fails too. "990.9" is cut to 990 and passes.
  if (plausible && version >= 60 && version <= 990) {
    // Stored as ten times the version, the form that print_jtver takes apart again.
    J.jtver = version;
  } else {
    std::fputs(" INVALID JT version supplied - ignored", stdout);
    std::fflush(stdout);
    // J.jtver keeps an earlier valid version, so "jtver 105 jtver 5" still ends with 105.
    scan.refuse_value(true);
  }
  // Reached by good and bad values alike. Unlike take_publish, which leaves an unknown argument in
  // place, a bad version is consumed here and is not tried as a keyword.
  scan.take();
}

// Several rows change more than their own field, so order matters. "-solidworks2013" and "-catia5"
// turn both fixups off, and a later "fixup" turns them on again. J.fixup_row remembers which of
// the four fixup keywords came last: "no_fixup" followed by "fixup_face" leaves solid 0, face 1
// and row 3. "plmxml_only" also sets write_plmxml, "fdn" also turns expand_node_names on, and
// "pmi_attr_map_file" also turns pmi_attr_map on. "-config", "-z" and "opts" fill one field, so
// the last name given is used.
constexpr Keyword_row jt_writer[] = {
    custom_keyword("-h -help", take_jt_help, "none (prints the usage and refuses the command line)").spelled(Spelling::exact),
    text_keyword("-config -z", &J.config_file)
        .spelled(Spelling::exact)
        .if_missing("config options file specified with no value\n"),
    text_keyword("opts", &J.config_file)
        .if_missing("config options file specified with no value\n"),
    text_keyword("-o -output_file", &J.output_file)
        .spelled(Spelling::exact)
        .if_missing("-o option specified with no value\n"),
    flag("-v", set(&J.verbose, 1), set(&S.quiet, 0)).spelled(Spelling::exact),
    text_keyword("-AddReadLegProgressFile", &J.read_leg_progress).spelled(Spelling::exact),
    text_keyword("-append_progress", &J.append_progress).spelled(Spelling::exact),
    flag("-solidworks2013", set(&J.solidworks2013, 1), set(&J.fixup_solid, 0),
         set(&J.fixup_face, 0))
        .spelled(Spelling::exact),
    flag("-catia5", set(&J.catia5, 1), set(&J.fixup_solid, 0), set(&J.fixup_face, 0))
        .spelled(Spelling::exact),
    flag("explodepart", set(&J.explodepart, 1)),
    flag("wireframe_off", set(&J.wireframe_off, 1)),
    flag("expand_node_names", set(&J.expand_node_names, 1)),
    flag("split_face", set(&J.split_face, 1)),
    flag("jt_brep", set(&J.brep_mode, 0)),
    flag("jt_xt_brep", set(&J.brep_mode, 1)),
    flag("xt_brep xt_brep2", set(&J.brep_mode, 2)),
    real_keyword("set_face_closure_tol", &J.face_closure_tol)
        .if_missing("face_closure_tol option specified with no value\n"),
    int_keyword("split_master_geom", &J.split_master_geom)
        .if_missing("split_master_geom specified with no value\n"),
    flag("use_instance_names", set(&J.use_instance_names, 1)),
    flag("hybrid_jt", set(&J.hybrid_jt, 1)),
    flag("fixup", set(&J.fixup_solid, 1), set(&J.fixup_face, 1), set(&J.fixup_row, 1)),
    flag("no_fixup", set(&J.fixup_solid, 0), set(&J.fixup_face, 0), set(&J.fixup_row, 2)),
    flag("fixup_face", set(&J.fixup_face, 1), set(&J.fixup_row, 3)),
    flag("no_fixup_face", set(&J.fixup_face, 0), set(&J.fixup_row, 4)),
    flag("expand_part", set(&J.expand_part, 1)),
    int_keyword("auto_expand_part", &J.auto_expand_part),
    flag("reuse_solids", set(&J.reuse_solids, 1)),
    flag("is_sub_part", set(&J.is_sub_part, 1)),
    flag("disable_scale_mirror", set(&J.disable_scale_mirror, 1)),
    text_keyword("ext_detail_naming", &J.ext_detail_naming)
        .if_missing("Error - ext_detail_name <value> missing - STOP TRANSLATION\n")
        .missing_sets(set(&J.ext_detail_missing, 1)),
    flag("create_cadid", set(&J.create_cadid, 1)),
    text_keyword("cadid_attr", &J.cadid_attr).if_missing("Error - cadid_attr <value> missing\n"),
    text_keyword("cadid_fname", &J.cadid_fname).if_missing("Error - cadid_fname <value> missing\n"),
    flag("brep_wire", set(&J.brep_wire, 1)),
    flag("no_brep_wire", set(&J.brep_wire, 0)),
    flag("pmi_attr_map", set(&J.pmi_attr_map, 1)),
    text_keyword("pmi_attr_map_file", &J.pmi_attr_map_file).when_taken(set(&J.pmi_attr_map, 1)),
    flag("create_point_sphere", set(&J.create_point_sphere, 1)),
    real_keyword("point_sphere_radius", &J.point_sphere_radius)
        .checked(above(0))
        .if_invalid("Error - point_sphere_radius value invalid - %s\n")
        .if_missing("Error - point_sphere_radius option specified but no value supplied\n",
                    Run_mark::run_status),
    flag("create_point_as_ref_point", set(&J.create_point_as_ref, 1)),
    flag("libra", set(&J.libra, 1)),
    flag("acis_input", set(&J.acis_input, 1)),
    flag("instance_output", set(&J.instance_output, 666)),
    flag("vx_rwc_5626_instance_output", set(&J.instance_output, 1)),
    flag("extended_pmi", set(&J.extended_pmi, 1)),
    flag("primitives", set(&J.primitives, 1)),
    flag("modelviews", set(&J.modelviews, 1)),
    flag("disable_capture_zoom", set(&J.capture_zoom, 0)),
    flag("enable_capture_zoom", set(&J.capture_zoom, 1)),
    text_keyword("gumid_xml_file", &J.gumid_xml_file),
    text_keyword("plmxml_prop_map_file", &J.plmxml_prop_map_file),
    flag("pmi_polygons_off", set(&J.pmi_polygons, 0)),
    flag("override_colour_off", set(&J.override_colour, 0)),
    flag("layer_filter", set(&J.layer_filter, 1)),
    text_keyword("default_layer_filter", &J.default_layer_filter),
    flag("subnode", set(&J.subnode, 1)),
    flag("write_plmxml", set(&J.write_plmxml, 1)),
    flag("plmxml_only", set(&J.plmxml_only, 1), set(&J.write_plmxml, 1)),
    flag("write_stepbom", set(&J.write_stepbom, 1)),
    custom_keyword("jtver jtversion", take_jtver, "a JT version (below 50 times ten, else as given; 60 to 990)"),
    text_keyword("saved_views_name", &J.saved_views_name),
    text_keyword("annotation_planes_name", &J.annotation_planes_name),
    text_keyword("general_views_name", &J.general_views_name),
    int_keyword("max_shape_size", &J.max_shape_size).checked(at_least(0)),
    flag("name_root_node", set(&J.name_root_node, 1)),
    int_keyword("shine_setting", &J.shine_setting)
        .if_missing("shine_control specified with no value\n"),
    flag("enhance_colour", set(&J.enhance_colour, 1)),
    flag("enhance_colour_off ENHANCE_COLOUR_off", set(&J.enhance_colour, 0)),
    text_keyword("fdn", &J.fdn).when_taken(set(&J.expand_node_names, 1)),
    flag("reduce_face_knots", set(&J.reduce_face_knots, 1)),
    flag("no_reduce_face_knots", set(&J.reduce_face_knots, 0)),
    flag("remove_fsol", set(&J.remove_fsol, 1)),
    flag("keep_fsol", set(&J.remove_fsol, 0)),
    flag("min_memory_off", set(&J.min_memory, 0)),
    flag("speed_ups", set(&J.speed_ups, 1)),
    text_keyword("data_source", &J.data_source)
        .at_most(19)
        .if_missing("data_source specified with no value\n")
        .if_invalid("data_source specified ls too long\n"),
    flag("disable_multi_line_attribs", set(&J.multi_line_attribs, 0)),
    flag("assy_only", set(&J.assy_only, 1)),
    flag("no_empty_parts", set(&J.empty_parts, 0)),
    int_keyword("start_brep_range", &J.start_brep_range),
    int_keyword("end_brep_range", &J.end_brep_range),
    flag("enable_standalone_psurf_omit", set(&J.standalone_psurf_omit, 2)),
    flag("disable_standalone_psurf_omit", set(&J.standalone_psurf_omit, 0)),
    flag("disable_part_mapping_table", set(&J.disable_part_mapping_table, 1)),
    flag("disable_cad_extension", set(&J.disable_cad_extension, 1)),
};

// Needs a function because one stored number supplies two printed ones, whereas the other value
// rows of the table print a single field as it is.
void print_jtver() {
  // take_jtver stores nothing below 60, so zero or less means that no version was accepted, and
  // the line is left out.
  if (J.jtver <= 0) return;
  // Division and remainder by ten restore the usual form: 105 prints as "10.5" and 90 as " 9.0",
  // where the width of 2 keeps the decimal points in line.
  log_option("| jtFileVersion | %2d.%1d               | JT file version                  |\n",
             J.jtver / 10, J.jtver % 10);
}

// The rows follow the fields and not the keywords typed. brep_mode has one line for each of 0, 1
// and 2, so a new mode needs a line too. Only the last fixup keyword is reported, through
// J.fixup_row. The PLMXML line is held back when plmxml_only is on, since that keyword sets both
// fields and would otherwise give two lines. Limits differ by field: a max_shape_size of 0 is
// listed, as its keyword accepts 0, while auto_expand_part is listed only above 0. Lines with a
// plain %s are not padded, so their closing bar moves with the text.
constexpr Option_row jt_writer_table[] = {
    fixed_row(on(&J.verbose),
              "| verbose (-v)  | ON                 | Verbose Reporting                |\n"),
    fixed_row(on(&J.explodepart),
              "| explodepart   | ON                 | Explode Parts                    |\n"),
    fixed_row(on(&J.wireframe_off),
              "| wireframe_off | ON                 | Do not process wireframe         |\n"),
    fixed_row(on(&J.expand_node_names),
              "| expand_node_names | ON               | Expand node names                |\n"),
    fixed_row(on(&J.split_face),
              "| split_face    | ON                 | Ensure G1 Continues surfaces     |\n"),
    fixed_row(is(&J.brep_mode, 0),
              "| jt_brep       | ON                 | Output JT brep data.             |\n"),
    fixed_row(is(&J.brep_mode, 1),
              "| jt_xt_brep    | ON                 | Parasolid brep data(from JT Brep)|\n"),
    fixed_row(is(&J.brep_mode, 2),
              "| xt_brep       | ON                 | Parasolid brep data (direct).    |\n"),
    fixed_row(above(&J.face_closure_tol, 0.0),
              "| set_face_closure_tol | <value>       | omit faces that exceed the tol   |\n"),
    fixed_row(at_least(&J.split_master_geom, 0),
              "| split_master_geom | ON               | split _geom node into many nodes |\n"),
    fixed_row(on(&J.use_instance_names),
              "| use_instance_names | ON              | Instance names used for JT Nodes |\n"),
    fixed_row(on(&J.hybrid_jt),
              "| hybrid        | ON                 | Process assemblies with JT Refs  |\n"),
    fixed_row(is(&J.fixup_row, 1),
              "| fixup         | ON                 | All JT fixup phases enabled      |\n"),
    fixed_row(is(&J.fixup_row, 2),
              "| no_fixup      | ON                 | All JT fixup phases disabled     |\n"),
    fixed_row(is(&J.fixup_row, 3),
              "| fixup_face    | ON                 | face fixup phase on              |\n"),
    fixed_row(is(&J.fixup_row, 4),
              "| no_fixup_face | ON                 | face fixup phase off             |\n"),
    fixed_row(on(&J.expand_part),
              "| expand_part   | ON                 | Create an assembly from part     |\n"),
    int_row(above(&J.auto_expand_part, 0),
            "| auto_expand_part | %6d         | Solid count to trigger expand part|\n",
            &J.auto_expand_part),
    fixed_row(on(&J.reuse_solids),
              "| reuse_solids  | ON                 | 'expand_part' - reuse sub parts  |\n"),
    fixed_row(on(&J.is_sub_part),
              "| is_sub_part   | ON                 | 'expand_part' - this is sub part |\n"),
    fixed_row(on(&J.disable_scale_mirror),
              "| disable_scale_mirror |              | Do not duplicate mirrored data   |\n"),
    fixed_row(named(&J.ext_detail_naming),
              "| ext_detail_naming |                 | JT node names set by input file  |\n"),
    fixed_row(on(&J.create_cadid),
              "| create cadid  | ON                 | ******************************** |\n"),
    text_row(named(&J.cadid_attr), "| cadid attr    | %s |\n", &J.cadid_attr),
    text_row(named(&J.cadid_fname), "| cadid fname   | %s |\n", &J.cadid_fname),
    fixed_row(on(&J.brep_wire),
              "| brep_wire     | ON                 | Create Brep Wireframe            |\n"),
    fixed_row(off(&J.brep_wire),
              "| brep_wire     | OFF                | Create Line Segment Wireframe    |\n"),
    fixed_row(on(&J.pmi_attr_map),
              "| pmi_attr_map  | ON                 | Map PMI Notes to User Attributes |\n"),
    fixed_row(off(&J.pmi_attr_map),
              "| pmi_attr_map  | OFF                | Map PMI Notes to User Attributes |\n"),
    fixed_row(on(&J.create_point_sphere),
              "| create_point_sphere  | ON          | Create Sphere's at every Point   |\n"),
    fixed_row(on(&J.create_point_as_ref),
              "| create_point_as_ref  | ON          | Create Ref Points for each Point |\n"),
    fixed_row(on(&J.libra),
              "| Libra         | ON                 | Create Libra Data                |\n"),
    fixed_row(on(&J.acis_input),
              "| ACIS Input    | ON                 | Input data is from ACIS          |\n"),
    fixed_row(is(&J.instance_output, 1),
              "|instance_output| ON                 | Duplicate Instances->unique parts|\n"),
    fixed_row(is(&J.instance_output, 666),
              "|instance_output| NOT YET SUPPORTED  | Duplicate Instances->unique parts|\n"),
    fixed_row(on(&J.extended_pmi),
              "| extended_PMI  | ON                 | JT Semantic (extended) PMI output|\n"),
    fixed_row(on(&J.primitives),
              "| Primitives    | ON                 | Create JT primitive cones/cyls   |\n"),
    fixed_row(on(&J.modelviews),
              "| ModelViews    | ON                 | Add model views to group geom    |\n"),
    fixed_row(off(&J.capture_zoom),
              "|dsbl_cptre_zoom| ON                 |Zoom factor not applied to captres|\n"),
    text_row(named(&J.gumid_xml_file), "| GUMID XML file| %s |\n", &J.gumid_xml_file),
    text_row(named(&J.plmxml_prop_map_file), "| PLMXML Prp Map| %-53s |\n",
             &J.plmxml_prop_map_file),
    fixed_row(off(&J.pmi_polygons),
              "| PMI Polygons  | OFF                | Switch off PMI Polygons          |\n"),
    fixed_row(off(&J.override_colour),
              "|Override Colour| OFF                | Do not create overriding colours |\n"),
    fixed_row(on(&J.layer_filter),
              "| Layer Filter  | ON                 | Write Layers and Filters to JT   |\n"),
    text_row(named(&J.default_layer_filter), "| Def Layer Fltr| %s |\n", &J.default_layer_filter),
    fixed_row(on(&J.subnode),
              "| Subnode       | ON                 | Apply SUBNODE attribute to nodes |\n"),
    fixed_row(on(&J.write_plmxml),
              "| Write PLMXML  | ON                 | Also write PLMXML assembly file  |\n")
        .under(off(&J.plmxml_only)),
    fixed_row(on(&J.plmxml_only),
              "| PLMXML Only   | ON                 | Write PLMXML assy file (no JT)   |\n"),
    fixed_row(on(&J.write_stepbom),
              "| STEP BOM      | ON                 | Write STEP AP 242 BOM (no JT)    |\n"),
    custom_row(print_jtver),
    text_row(named(&J.saved_views_name), "|SavedViews Name| %-53s |\n", &J.saved_views_name),
    text_row(named(&J.annotation_planes_name), "|AnnotPlnes Name| %-53s |\n",
             &J.annotation_planes_name),
    text_row(named(&J.general_views_name), "| GenViews Name | %-53s |\n", &J.general_views_name),
    int_row(at_least(&J.max_shape_size, 0),
            "| Max Shape Size| %-8d           | Max JT Shape size (in triangles) |\n",
            &J.max_shape_size),
    fixed_row(on(&J.name_root_node),
              "| name root node| ON                 | Name the root node from input    |\n"),
    fixed_row(off(&J.name_root_node),
              "| name root node| OFF                | Name root node from output file  |\n"),
};
}  // namespace

// As in the other accessors below, the rows live for the whole run, so what is returned may be
// kept.
Keyword_table gco_writer_keywords() { return gco_writer; }
// All of these rows write S.source_system, so the last one given decides: "from_catia" followed by
// "from_ug" leaves 5.
Keyword_table source_system_keywords() { return source_system; }
// Writes the same field as source_system_keywords, so a program that accepts both groups still
// ends up with a single source system.
Keyword_table jt_source_keywords() { return jt_source; }
// Has no matching option rows here, so the chosen PDF mode and template do not appear through
// gco_writer_rows or jt_writer_rows.
Keyword_table pdf_side_keywords() { return pdf_side; }
// Includes the help keywords, so a program that accepts this group can have its scan stopped by
// "-h" or "-help".
Keyword_table jt_writer_keywords() { return jt_writer; }
Option_rows gco_writer_rows() { return gco_writer_table; }
// Evaluates J at the time of printing, so list these rows only after the JT keywords have been
// taken. Names such as J.output_file and J.config_file have keywords but no line here.
Option_rows jt_writer_rows() { return jt_writer_table; }
