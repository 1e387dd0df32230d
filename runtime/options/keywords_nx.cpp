// The keywords of the NX writer and of the NX reader, with their
// option-table rows.
#include <cstdio>
#include <string>
#include <string_view>

#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "runtime/options/keyword_table.h"
#include "runtime/options/option_table.h"

namespace {
// Carries NX writer and reader options from the command line into run_settings and describes how
// the resulting values are listed. Keyword rows pair a keyword with the field it sets; option rows
// pair a condition on such a field with the line to print. Where a plain store is not enough, a
// custom keyword runs a function that looks at the next argument through Keyword_scan and reports
// refusals on stdout. The two halves meet only in the shared settings, so keywords have to be
// processed before the rows are evaluated.
constexpr Run_settings& S = run_settings;
// Being constexpr references, S, X and N make an address such as &X.poly_sol a constant
// expression, which the constexpr tables below require. Only the address is constant; the settings
// themselves stay writable.
constexpr Nx_writer_settings& X = run_settings.nx_writer;
constexpr Nx_reader_settings& N = run_settings.nx_reader;

// ---------------------------------------------------------------------------
// NX writer

constexpr Keyword_row writer_first[] = {
    flag("poly_sol", set(&X.poly_sol, 6297)),
    flag("no_poly_sol", set(&X.poly_sol, 0)),
    flag("poly_diags", set(&X.poly_diags, 6297)),
    flag("dim_diags", set(&X.dim_diags, 16497)),
    flag("ug_plane_create", set(&X.plane_create, 1)),
    flag("no_plane_create", set(&X.plane_create, 0)),
    flag("all_views", set(&X.all_views, 1)),
    text_keyword("tfont_file", &X.tfont_file)
        .field(255)
        .when_taken(set(&X.tfont_mode, 1))
        .if_missing("Error - Text font mapping option specified but no file supplied\n",
                    Run_mark::run_status),
    flag("leaf_geom", set(&X.leaf_geom, 1)),
    flag("feat_diags", set(&X.feat_diags, 1)),
    flag("no_convert_untils", set(&X.convert_untils, 0)),
    text_keyword("seed", &X.seed_part)
        .if_missing("Error - Seed part file option specified but no file supplied\n",
                    Run_mark::write_status),
    text_keyword("seed_assy", &X.seed_assy)
        .if_missing("Error - Seed assembly file option specified but no file supplied\n",
                    Run_mark::write_status),
    flag("assy_close", set(&X.assy_close, 1)),
    flag("no_assy_close", set(&X.assy_close, 0)),
};

// Rows that name the same field override each other, so the later keyword decides:
// "write_attrs_all" followed by "write_attrs" leaves X.write_attrs at 1, not 2. "heal_ug" carries
// both the switch and a tolerance that must be above 0, while "no_heal_ug" clears the switch only
// and leaves X.heal_ug_tol as it was. The reference set name may have up to 30 characters; one of
// 31 gets the invalid message.
constexpr Keyword_row writer_other[] = {
    flag("write_attrs", set(&X.write_attrs, 1)),
    flag("write_attrs_all", set(&X.write_attrs, 2)),
    flag("no_write_attrs", set(&X.write_attrs, 0)),
    text_keyword("assy_ref_set", &X.assy_ref_set)
        .at_most(30)
        .always()
        .if_invalid("Error - Assembly reference set name more than 30 characters\n")
        .if_missing("Error - Assembly reference set option specified but no ref set supplied\n",
                    Run_mark::write_status),
    text_keyword("cmm_xml_reportbasename", &X.cmm_xml_reportbasename)
        .if_missing("Error - 'cmm_xml_reportbasename' option specified but no filename supplied\n",
                    Run_mark::run_status),
    int_keyword("cmm_port_id", &X.cmm_port_id)
        .if_missing("Error - 'cmm_port_id' option specified but no id supplied\n",
                    Run_mark::run_status),
    real_keyword("heal_ug", &X.heal_ug_tol).with(set(&X.heal_ug, 1)).checked(above(0)),
    flag("no_heal_ug", set(&X.heal_ug, 0)),
    flag("keep_all_bodies", set(&X.keep_all_bodies, 1)),
    flag("no_keep_all_bodies", set(&X.keep_all_bodies, 0)),
    flag("write_pmi", set(&X.write_pmi, 1)),
};

// Kept apart from the writer rows and stored in S instead of X, so the keyword does not depend on
// the NX writer settings.
constexpr Keyword_row prop_map[] = {
    text_keyword("cad_prop_map_file", &S.cad_prop_map_file).spelled(Spelling::exact),
};

// A full line is 73 characters wide. A text row such as the seed part uses %-53s to span the
// second and third columns: 20 + 1 + 34 = 55 characters, which is one blank, 53 for the name and
// one blank. These widths are minimums, so a longer name is printed whole and pushes the closing
// bar to the right. The plane_create rows test for 1 and for 0 separately, so another value prints
// neither line.
constexpr Option_row writer_table[] = {
    fixed_row(on(&X.poly_sol),
              "| poly_sol      | ON                 | Produce UG facetted solids       |\n"),
    fixed_row(on(&X.poly_diags),
              "| poly_diags    | ON                 | UG facetted solids diagnostics   |\n"),
    fixed_row(on(&X.dim_diags),
              "| dim_diags     | ON                 | UG 2D drafting diagnostics       |\n"),
    fixed_row(is(&X.plane_create, 1),
              "| Plane Surfs   | ON                 | Convert 2x2 psurfs to planes     |\n"),
    fixed_row(is(&X.plane_create, 0),
              "| Plane Surfs   | OFF                | Don't conv 2x2 psurfs to planes  |\n"),
    fixed_row(on(&X.all_views),
              "| all_views     | ON                 | Process all views (incl. empty)  |\n"),
    fixed_row(above(&X.tfont_mode, 0),
              "| Font Mapping  | ON                 | Using user text font mapping file|\n"),
    fixed_row(on(&X.leaf_geom),
              "| leaf_geom     | ON                 | Geometry at leaf nodes only      |\n"),
    fixed_row(on(&X.feat_diags),
              "| feat_diags    | ON                 | UG feature write diagnostics     |\n"),
    fixed_row(off(&X.convert_untils),
              "| convert_untils| OFF                | UNTILs NOT converted to features |\n"),
    text_row(named(&X.seed_part), "| seed part     | %-53s |\n", &X.seed_part),
    text_row(named(&X.seed_assy), "| seed assembly | %-53s |\n", &X.seed_assy),
    fixed_row(on(&X.assy_close),
              "| assy_close    | ON                 | UG assy subparts closed asap     |\n"),
    fixed_row(is(&X.write_attrs, 1),
              "| wr_attrs      | ON                 | Write attributes to UG           |\n"),
    fixed_row(is(&X.write_attrs, 2),
              "| wr_attrs      | ON                 | Write all attributes to UG       |\n"),
    text_row(named(&X.assy_ref_set),
             "| assy_ref_set  | %-19s| Reference Set used for assemblies|\n", &X.assy_ref_set),
    text_row(named(&X.cmm_xml_reportbasename), "| cmm_file      | %-53s |\n",
             &X.cmm_xml_reportbasename),
    int_row(above(&X.cmm_port_id, 0),
            "| CMM port id   | %-18d | CMM port id number               |\n", &X.cmm_port_id),
    real_row(on(&X.heal_ug),
             "| Heal UG bodies| %-7g            | Tolerance for healing            |\n",
             &X.heal_ug_tol),
    fixed_row(off(&X.heal_ug),
              "| Heal UG bodies| OFF                | Don't try and heal UG bodies     |\n"),
    fixed_row(on(&X.keep_all_bodies),
              "| keep bodies   | ON                 | Keep all extra sewn bodies       |\n"),
    fixed_row(off(&X.keep_all_bodies),
              "| keep bodies   | OFF                | Remove any extra sewn bodies     |\n"),
    fixed_row(on(&X.write_pmi),
              "| Write PMI     | ON                 | Write proper PMI                 |\n"),
};

// Tests and prints the same field that the keyword in prop_map fills, so without a file name there
// is no line.
constexpr Option_row prop_map_table[] = {
    text_row(named(&S.cad_prop_map_file), "| Prop Map file | %-53s |\n", &S.cad_prop_map_file),
};

// ---------------------------------------------------------------------------
// NX reader

// "read_pmi", "read_gdt", "read_linked_pmi": the PMI read mode; the reading
// of 3D views is turned on when it was not set.  "read_pmi" also turns the
// Text class of the entity masks on.
void take_pmi_mode(const Keyword_row& row, Keyword_scan&) {
  // The three PMI keywords share this function and differ only in the int their row points to. A
  // row that uses it must therefore attach an int with with_data: a null pointer would be
  // dereferenced here, and another type would be misread.
  N.pmi_read = *static_cast<const int*>(row.data);
  // Tests for -1 and not for "off", so an explicit choice survives: "no_read_views" stores 0, and
  // a following "read_pmi" leaves it at 0. Without that choice the value goes from -1 to 1. A
  // later "no_read_pmi" resets the PMI mode but does not undo the views.
  if (N.read_views == -1) N.read_views = 1;
  // Applies to mode 1 alone; modes 2 and 3 leave the mask as they find it. With "read_pmi"
  // followed by "read_gdt" the mode ends as 2 and the Text class is still on, because nothing here
  // clears it.
  if (N.pmi_read == 1) entity_masks.classes[MASK_TEXT] = 1;
}
// The keyword rows hold the addresses of these constants, so they need static storage; a local
// variable could not be used in a constexpr table. The values must agree with the tests for 1, 2
// and 3 in reader_table and with the test for 1 in take_pmi_mode.
constexpr int pmi_rendered = 1, pmi_semantic = 2, pmi_linked = 3;

// Second line of the message for both refusals, printed after the line that says which argument
// was ignored. It does not flush; take_ref_set and take_ref_sets do that once their text is
// complete.
void say_exclusive() {
  std::fputs("'ref_sets' & 'ref_set' args are mutually exclusive - first arg assumed\n", stdout);
}

// "ref_set" and "ref_sets" exclude each other: the first one given stays.
void take_ref_set(const Keyword_row&, Keyword_scan&) {
  // The list itself serves as the record that "ref_sets" was accepted. A repeated "ref_set" is not
  // a conflict and just stores 1 again.
  if (!N.ref_sets.empty()) {
    std::fputs("REF_SETS command line argument already set - 'ref_set' arg ignored\n", stdout);
    say_exclusive();
    std::fflush(stdout);
    // Leaves N.ref_set unchanged, so the named sets given first stay in force.
    return;
  }
  // From here on take_ref_sets refuses its names, until "no_ref_set" puts the field back to 0.
  N.ref_set = 1;
}

// "ref_sets" names separated by "|": refused while reference set processing
// is on, so it takes effect after "no_ref_set".
void take_ref_sets(const Keyword_row&, Keyword_scan& scan) {
  // Only looks at the following argument; it is consumed by scan.take() in the branch that accepts
  // it.
  const char* value = scan.next();
  if (!value) {
    // A missing list is a warning only: neither the settings nor run_status change.
    std::fputs("REF_SETS command line argument specified with no names - ignored\n", stdout);
  } else if (N.ref_set) {
    // The test is on the current value of N.ref_set and not on whether the keyword was seen, so
    // "no_ref_set" has to come before "ref_sets" whenever the field is on.
    std::fputs("REF_SET command line argument already set - 'ref_sets' arg ignored\n", stdout);
    say_exclusive();
    // The names are refused without scan.take(), unlike the accepting branch, and N.ref_sets keeps
    // its earlier content.
    scan.refuse_value(true);
  } else {
    // A view is enough for the splitting because the argument text is only read here; each name is
    // stored as an element of its own.
    std::string_view names(value);
    // A second accepted "ref_sets" replaces the first list instead of adding to it: "A|B" followed
    // by "C" leaves only C.
    N.ref_sets.clear();
    // Splits at each bar and drops empty pieces. For "A||B|" the pieces are A, empty, B and empty,
    // so the list becomes A, B. A value made of bars alone leaves the list empty, yet the argument
    // is still taken.
    while (true) {
      // Gives npos when no bar is left, and substr(0, npos) then yields the whole remainder, so
      // the last name needs no separate handling.
      size_t bar = names.find('|');
      if (!names.substr(0, bar).empty()) N.ref_sets.emplace_back(names.substr(0, bar));
      // Must come before remove_prefix: npos + 1 wraps round to 0, nothing would be removed and
      // the loop would not end.
      if (bar == std::string_view::npos) break;
      // Drops the name together with its bar. When the bar is the last character, the view becomes
      // empty and the next pass finds no bar and stops.
      names.remove_prefix(bar + 1);
    }
    // With the field at 0, reader_table can show "ref_set OFF" and "ref_sets ON" together; the
    // first line refers to general reference set processing, the second to the named list.
    N.ref_set = 0;
    // Consumes the list, so that the scan does not go on to treat the names as a keyword.
    scan.take();
  }
  // Shared by the three branches, so that a warning reaches the output at once even when stdout is
  // buffered.
  std::fflush(stdout);
}

// "surf_tol": the tolerance for blend and offset surfaces, above 0.
void take_surf_tol(const Keyword_row&, Keyword_scan& scan) {
  // The row has two spellings, "surf_tol" and "surftol"; fetching the argument lets the messages
  // name the one in use.
  const char* keyword = scan.argument();
  const char* value = scan.next();
  if (!value) {
    std::printf("Error - %s option specified but no value supplied\n", keyword);
    // Only the missing value marks the run here. An invalid number is printed and refused below
    // without this function touching run_status.
    run_status = 1;
  } else if (double v = read_real(value); v > 0) {
    // The "surftol" line in reader_table appears only above 0.0, so each value accepted here is
    // listed there as well.
    N.surf_tol = v;
    // Prints six decimals whatever the size, so 0.0000001 shows as 0.000000 although the setting
    // holds the number that was read.
    std::printf("surf_tol %f\n", v);
    scan.take();
  } else {
    std::printf("Error - %s value invalid - %s\n", keyword, value);
    // As in take_ref_sets, a refused value is not followed by scan.take(), and N.surf_tol keeps
    // its earlier value.
    scan.refuse_value(true);
  }
  std::fflush(stdout);
}

// Serves both "checksol" and "nochecksol". The choice rests on whether the row carries a data
// pointer: the "nochecksol" row attaches one and stores 0, the "checksol" row attaches none and
// stores 1. Whichever keyword comes last decides.
void take_checksol(const Keyword_row& row, Keyword_scan&) {
  N.checksol = row.data ? 0 : 1;
  // Reads the setting just stored and not the row, so the message agrees with the value the run
  // will use.
  std::fputs(N.checksol ? "checksol selected\n" : "nochecksol selected\n", stdout);
  std::fflush(stdout);
}
// Only its address matters, since take_checksol tests the pointer and does not read the 1.
// Changing the value to 0 would not change the result.
constexpr int negated = 1;

// A row may list several spellings separated by blanks, as with "use_instance_colour
// use_instance_color". Keywords for one field cancel each other: "fit_view", "no_fit_view" and
// "fit_view_as_saved" store 1, 0 and 2 in N.fit_view, and the later one counts. "xsec_org_adjust"
// turns its switch on and reads a number; when the number is missing, missing_sets puts the switch
// back to 0. "no_ref_set" clears N.ref_set but does not empty N.ref_sets. The ditto and
// trim_face_surfs rows write to S, outside the reader's own settings.
constexpr Keyword_row reader[] = {
    flag("read_name", set(&N.read_name, 1)),
    flag("no_read_name", set(&N.read_name, 0)),
    flag("use_instance_colour use_instance_color", set(&N.instance_colour, 1)),
    flag("no_use_instance_colour no_use_instance_color", set(&N.instance_colour, 0)),
    flag("read_blank", set(&N.read_blank, 1)),
    flag("no_read_blank", set(&N.read_blank, 0)),
    custom_keyword("read_pmi", take_pmi_mode, "none (rendered PMI)").with_data(&pmi_rendered),
    custom_keyword("read_gdt", take_pmi_mode, "none (semantic PMI)").with_data(&pmi_semantic),
    custom_keyword("read_linked_pmi", take_pmi_mode, "none (linked PMI)").with_data(&pmi_linked),
    flag("no_read_pmi", set(&N.pmi_read, 0)),
    flag("read_assy_pmi", set(&N.read_assy_pmi, 1)),
    flag("no_read_assy_pmi", set(&N.read_assy_pmi, 0)),
    flag("pmi_pcurves", set(&N.pmi_pcurves, 1)),
    flag("no_pmi_pcurves", set(&N.pmi_pcurves, 0)),
    flag("trim_section_bodies", set(&N.trim_section_bodies, 1)),
    flag("no_trim_section_bodies", set(&N.trim_section_bodies, 0)),
    real_keyword("xsec_org_adjust", &N.xsec_org_value)
        .with(set(&N.xsec_org_adjust, 1))
        .if_missing("XSEC origin adjust command line argument specified with no value - ignored\n")
        .missing_sets(set(&N.xsec_org_adjust, 0)),
    flag("no_xsec_org_adjust", set(&N.xsec_org_adjust, 0)),
    flag("keep_trim_bodies", set(&N.keep_trim_bodies, 1)),
    flag("no_keep_trim_bodies", set(&N.keep_trim_bodies, 0)),
    flag("create_datum_plane_border", set(&N.datum_plane_border, 1)),
    flag("no_create_datum_plane_border", set(&N.datum_plane_border, 0)),
    flag("read_views", set(&N.read_views, 1)),
    flag("no_read_views", set(&N.read_views, 0)),
    flag("read_exploded_views", set(&N.read_exploded_views, 1)),
    flag("no_read_exploded_views", set(&N.read_exploded_views, 0)),
    flag("fit_view", set(&N.fit_view, 1)),
    flag("no_fit_view", set(&N.fit_view, 0)),
    flag("fit_view_as_saved", set(&N.fit_view, 2)),
    flag("ignore_std_views", set(&N.ignore_std_views, 1)),
    flag("no_ignore_std_views", set(&N.ignore_std_views, 0)),
    flag("read_empty_parts", set(&N.read_empty_parts, 1)),
    flag("no_read_empty_parts", set(&N.read_empty_parts, 0)),
    flag("unique_occ", set(&N.unique_occ, 1)),
    flag("no_unique_occ", set(&N.unique_occ, 0)),
    flag("read_attrs", set(&N.read_attrs, 1)),
    flag("no_read_attrs", set(&N.read_attrs, 0)),
    flag("internal", set(&N.internal, 1)),
    custom_keyword("ref_set", take_ref_set, "none (not together with `ref_sets`)"),
    flag("no_ref_set", set(&N.ref_set, 0)),
    custom_keyword("ref_sets", take_ref_sets, "reference set names separated by `|` (not together with `ref_set`)"),
    flag("part_layer part_layers vis_layer", set(&N.part_layers, 1)),
    flag("all_layer all_layers", set(&N.part_layers, 0)),
    int_keyword("port_no", &N.port_no)
        .if_missing("PORT_NO command line argument specified with no value - ignored\n"),
    flag("read_lay_cat", set(&N.read_lay_cat, 1)),
    flag("no_read_lay_cat noread_lay_cat", set(&N.read_lay_cat, 0)),
    flag("ref_set_part_name", set(&N.ref_set_part_name, 1)),
    flag("no_ref_set_part_name noref_set_part_name", set(&N.ref_set_part_name, 0)),
    text_keyword("single_ref_set", &N.single_ref_set)
        .at_most(30)
        .if_missing("Error - Single reference set option specified but no ref set supplied\n")
        .if_invalid("Error - Single reference set name more than 30 characters\n"),
    text_keyword("facet_ref_set", &N.facet_ref_set)
        .at_most(30)
        .if_missing("Error - FACET replacement reference set option specified but no ref set "
                    "supplied\n")
        .if_invalid("Error - FACET replacement reference set name more than 30 characters\n"),
    text_keyword("force_ref_set", &N.force_ref_set)
        .at_most(30)
        .if_missing("Error - FORCE reference set option specified but no ref set supplied\n")
        .if_invalid("Error - FORCE reference set name more than 30 characters\n"),
    flag("read_facet", set(&N.read_facet, 1)),
    flag("no_read_facet", set(&N.read_facet, 0)),
    flag("create_facet", set(&N.create_facet, 1)),
    flag("no_create_facet", set(&N.create_facet, 0)),
    flag("fsol2", set(&N.fsol2, 1)),
    flag("fsol", set(&N.fsol2, 0)),
    flag("fsol_cgr", set(&N.fsol_cgr, 1)),
    flag("no_fsol_cgr", set(&N.fsol_cgr, 0)),
    flag("facet_solid_read", set(&N.facet_solid_read, 1)),
    flag("no_facet_solid_read", set(&N.facet_solid_read, 0)),
    flag("regen_brep", set(&N.regen_brep, 1)),
    flag("no_regen_brep", set(&N.regen_brep, 0)),
    flag("heal_ug_read", set(&N.heal_ug_read, 1)),
    flag("no_heal_ug_read", set(&N.heal_ug_read, 0)),
    flag("ugdiags", set(&N.ugdiags, 1)),
    flag("ditto", set(&S.ditto, 1)),
    flag("noditto", set(&S.ditto, 0)),
    flag("trim_face_surfs", set(&S.trim_face_surfs, 1)),
    flag("no_trim_face_surfs", set(&S.trim_face_surfs, 0)),
    flag("no_mergen", set(&N.mergen, 0)),
    flag("prepsol", set(&N.prepsol, 1)),
    flag("noprep", set(&N.prepsol, 0)),
    flag("rd_native_edge", set(&N.rd_native_edge, 1)),
    flag("no_rd_native_edge", set(&N.rd_native_edge, 0)),
    custom_keyword("checksol", take_checksol, "none"),
    custom_keyword("nochecksol", take_checksol, "none").with_data(&negated),
    custom_keyword("surf_tol surftol", take_surf_tol, "a number above 0"),
    flag("read_diags", set(&N.read_diags, 1)),
    flag("jt_read_diags", set(&N.jt_read_diags, 1)),
    flag("rddim_diags", set(&N.rddim_diags, 271197)),
    flag("old_dims", set(&N.old_dims, 30298)),
    flag("read_3d_ann", set(&N.read_3d_ann, 1)),
    flag("no_read_3d_ann noread_3d_ann", set(&N.read_3d_ann, 0)),
    flag("pmi_assoc", set(&N.pmi_assoc, 1)),
    flag("no_pmi_assoc", set(&N.pmi_assoc, 0)),
    flag("orient_pmi_in_view", set(&N.orient_pmi_in_view, 1)),
    flag("no_orient_pmi_in_view", set(&N.orient_pmi_in_view, 0)),
    flag("check_leaders", set(&N.check_leaders, 1)),
    flag("no_check_leaders", set(&N.check_leaders, 0)),
    flag("check_stub CHECK_stub", set(&N.check_stub, 1)).spelled(Spelling::exact),
    flag("no_check_stub NO_CHECK_stub", set(&N.check_stub, 0)).spelled(Spelling::exact),
    flag("basic_leaders", set(&N.basic_leaders, 1)),
    flag("no_basic_leaders", set(&N.basic_leaders, 0)),
};

// Shared by the section, pcurve and assembly PMI rows, so those lines stay out of the listing
// after "no_read_pmi", even if their own settings are on.
constexpr Row_condition pmi_read = on(&N.pmi_read);
// Compares with 1 exactly, the opposite of the "Read Views OFF" row. The starting value -1 is
// therefore listed as OFF, the same as 0, and the exploded, fit and standard view rows tied to
// this condition are left out.
constexpr Row_condition views_read = is(&N.read_views, 1);

// Some settings have a line for either state, others only for the state worth reporting, such as
// N.mergen when it is off. The section origin is listed only outside -0.000001 to 0.000001: an
// adjustment of 0.5 is shown, one of 0 is not, even with the switch on. The "Fsol CGR" line
// depends on fsol2 being off, and the lines on keeping section bodies depend on both PMI reading
// and trimming. A new value for N.pmi_read or N.fit_view needs a row of its own, or it goes
// unreported.
constexpr Option_row reader_table[] = {
    fixed_row(on(&N.read_name),
              "| read_name     | ON                 | Read (+ store) UG entity names   |\n"),
    fixed_row(is(&N.instance_colour, 1),
              "| Body Colour   | OFF                | Use instance colours if set      |\n"),
    fixed_row(is(&N.instance_colour, 0),
              "| Body Colour   | ON                 | Use Body (not instance) colours  |\n"),
    fixed_row(on(&N.read_blank),
              "| read_blank    | ON                 | Read blanked entities            |\n"),
    fixed_row(off(&N.read_blank),
              "| read_blank    | OFF                | NO Reading of blanked entities   |\n"),
    fixed_row(is(&N.pmi_read, 1),
              "| PMI Read      | Rendered           | Read PMI as rendered             |\n"),
    fixed_row(is(&N.pmi_read, 2),
              "| PMI Read      | Semantic           | Read PMI as semantic             |\n"),
    fixed_row(is(&N.pmi_read, 3),
              "| PMI Read      | Linked             | Read PMI as rendered + semantic  |\n"),
    fixed_row(on(&N.read_assy_pmi),
              "| Assy PMI      | ON                 | Read Assembly level PMI          |\n")
        .under(pmi_read),
    fixed_row(is(&N.pmi_pcurves, 1),
              "| PMI pcurves   | ON                 | Store PMI graphics as Pcurves    |\n")
        .under(pmi_read),
    fixed_row(is(&N.pmi_pcurves, 0),
              "| PMI curves    | OFF                | Store PMI graphics as lines/arcs |\n")
        .under(pmi_read),
    fixed_row(on(&N.trim_section_bodies),
              "| Xsec body trim| ON                 | Sectioned bodies trimmed         |\n")
        .under(pmi_read),
    real_row(outside(&N.xsec_org_value, -0.000001, 0.000001),
             "| Xsec org adj  | %-7g            | Section origin adjust            |\n",
             &N.xsec_org_value)
        .under(pmi_read)
        .under(on(&N.xsec_org_adjust)),
    fixed_row(on(&N.keep_trim_bodies),
              "| Xsec body keep| ON                 | All Sectioned bodies kept        |\n")
        .under(pmi_read)
        .under(on(&N.trim_section_bodies)),
    fixed_row(off(&N.keep_trim_bodies),
              "| Xsec body keep| OFF                | Sectioned bodies removed         |\n")
        .under(pmi_read)
        .under(on(&N.trim_section_bodies)),
    fixed_row(on(&N.datum_plane_border),
              "| dplane lines  | ON                 | Create datum plane boundary lines|\n")
        .under(pmi_read),
    fixed_row(is_not(&N.read_views, 1),
              "| Read Views    | OFF                | No reading of 3D views           |\n"),
    fixed_row(views_read,
              "| Read Views    | ON                 | Read 3D views                    |\n"),
    fixed_row(on(&N.read_exploded_views),
              "| Exploded Views| ON                 | Read of 3D exploded view data    |\n")
        .under(views_read),
    fixed_row(off(&N.read_exploded_views),
              "| Exploded Views| OFF                | NO read of 3D exploded view data |\n")
        .under(views_read),
    fixed_row(is(&N.fit_view, 1),
              "| Fit View      | ON                 | Fit the View before read         |\n")
        .under(views_read),
    fixed_row(is(&N.fit_view, 0),
              "| Fit View      | OFF                | Don't Fit the View before read   |\n")
        .under(views_read),
    fixed_row(is(&N.fit_view, 2),
              "| Fit View Saved| ON                 | Fit the View As Saved before read|\n")
        .under(views_read),
    fixed_row(on(&N.ignore_std_views),
              "| Std view Read | OFF                | NO Reading of 3D standard views  |\n")
        .under(views_read),
    fixed_row(off(&N.ignore_std_views),
              "| Std view Read | ON                 | Reading of 3D standard views     |\n")
        .under(views_read),
    fixed_row(is(&N.read_empty_parts, 1),
              "| Empty comps   | ON                 | Read empty assy component parts  |\n"),
    fixed_row(is(&N.unique_occ, 1),
              "| Occurrences   | ON                 | Assembly retains occurences      |\n"),
    fixed_row(on(&N.read_attrs),
              "| read_attrs    | ON                 | Read UG part/entity attributes   |\n"),
    fixed_row(on(&N.internal),
              "| internal      | ON                 | Invocation from within UG        |\n"),
    fixed_row(off(&N.ref_set),
              "| ref_set       | OFF                | Reference set processing OFF     |\n"),
    fixed_row(listed(&N.ref_sets),
              "| ref_sets      | ON                 | Named reference set processing   |\n"),
    fixed_row(on(&N.part_layers),
              "| Part Layers   | ON                 | Read only ents on visible layers |\n"),
    fixed_row(off(&N.part_layers),
              "| Part Layers   | OFF                | Read entities on ALL layers      |\n"),
    int_row(is_not(&N.port_no, 0),
            "| port_no       | %-7d            | Socket port number specified     |\n", &N.port_no),
    fixed_row(on(&N.read_lay_cat),
              "| Layer cat     | ON                 | Read layer category settings     |\n"),
    fixed_row(off(&N.ref_set_part_name),
              "| ref_set_pname | OFF                | Dont use ref_set name in partname|\n"),
    text_row(named(&N.single_ref_set),
             "| single_ref_set| %-18s | Use a single ref set name        |\n", &N.single_ref_set),
    text_row(named(&N.facet_ref_set),
             "| facet_ref_set | %-18s | Replacement for FACET ref set    |\n", &N.facet_ref_set),
    text_row(named(&N.force_ref_set),
             "| force_ref_set | %-18s | Force use of reference set       |\n", &N.force_ref_set),
    fixed_row(on(&N.read_facet),
              "| read_facet    | ON                 | Read facetted bodies             |\n"),
    fixed_row(on(&N.create_facet),
              "| create_facet  | ON                 | Create facetted bodies           |\n"),
    fixed_row(on(&N.fsol2),
              "| Fsol2         | ON                 | Using (new) Fsol2 entity         |\n"),
    fixed_row(off(&N.fsol_cgr),
              "| Fsol CGR      | OFF                | Fsol entity no CGR attribute     |\n")
        .under(off(&N.fsol2)),
    fixed_row(off(&N.facet_solid_read),
              "| Facet sol read| OFF                | Dont read solids - just facets   |\n"),
    fixed_row(on(&N.regen_brep),
              "| Regen brep    | ON                 | Regenerate brep from topology    |\n"),
    fixed_row(on(&N.heal_ug_read),
              "| Heal UG       | ON                 | Try UG body healing              |\n"),
    fixed_row(on(&N.ugdiags),
              "| ugdiags       | ON                 | Print UG diagnostics             |\n"),
    fixed_row(on(&S.ditto),
              "| ditto         | ON                 | Read Assembly Structure          |\n"),
    fixed_row(off(&S.ditto),
              "| ditto         | OFF                | Explode Assembly Structure       |\n"),
    fixed_row(off(&S.trim_face_surfs),
              "| Surf trimming | OFF                | No Trim surfs to face extents    |\n"),
    fixed_row(off(&N.mergen),
              "| set_mergen    | OFF                | Do NOT run MERGEN on PS bodies   |\n"),
    fixed_row(on(&N.rd_native_edge),
              "| native edges  | ON                 | Read native edge curve types     |\n"),
    fixed_row(on(&N.checksol),
              "| checksol      | ON                 | Check PS solids before read      |\n"),
    real_row(above(&N.surf_tol, 0.0),
             "| surftol       | %-7g            | Tol for Blend and Offset Surfaces|\n",
             &N.surf_tol),
    fixed_row(on(&N.read_diags),
              "| read_diags    | ON                 | Print read diagnostics           |\n"),
    fixed_row(on(&N.jt_read_diags),
              "| jt_read_diags | ON                 | Print read diagnostics (JT)      |\n"),
    fixed_row(on(&N.rddim_diags),
              "| rddim_diags   | ON                 | Print 2D read diagnostics        |\n"),
    fixed_row(on(&N.old_dims),
              "| old_dims      | ON                 | Create GCO old dimensions (obsol)|\n"),
};
}  // namespace

// The arrays are constexpr objects at namespace scope, so they exist for the whole run and a
// pointer to a row stays valid after the call.
Keyword_table nx_writer_first_keywords() { return writer_first; }
// The two writer groups set no field in common, while nx_writer_rows reports on both of them.
Keyword_table nx_writer_other_keywords() { return writer_other; }
Keyword_table prop_map_keywords() { return prop_map; }
// A program that accepts these keywords also lets the user change S.ditto and S.trim_face_surfs,
// which are general settings.
Keyword_table nx_reader_keywords() { return reader; }
Option_rows nx_writer_rows() { return writer_table; }
// Has to be listed in addition to nx_writer_rows or nx_reader_rows where the map file is to be
// shown, because neither of those tables mentions it.
Option_rows prop_map_rows() { return prop_map_table; }
Option_rows nx_reader_rows() { return reader_table; }
