#include "catia5/options/read_keywords.h"

#include <cstring>
#include <initializer_list>

namespace {

using M = Read_match;
using T = Read_test;
using V = Read_value;
using A = Read_action;
using S = Read_switch;

constexpr Read_effect eq(int slot, int n) { return {static_cast<short>(slot), '=', n}; }
constexpr Read_effect bits(int slot, int n) { return {static_cast<short>(slot), '|', n}; }
constexpr Read_effect add(int slot, int n) { return {static_cast<short>(slot), '+', n}; }
constexpr Read_effect flip(int slot, int n) { return {static_cast<short>(slot), '^', n}; }

// A keyword with its test answer and slot changes.
constexpr Read_keyword kw(const char* word, T test, std::initializer_list<Read_effect> effects = {}) {
  Read_keyword k{word};
  k.test = test;
  int n = 0;
  for (const Read_effect& e : effects) k.effects[n++] = e;
  return k;
}
// The same keyword taking a value into a slot.
constexpr Read_keyword value(Read_keyword k, V kind, int slot) {
  k.value = kind;
  k.value_slot = static_cast<short>(slot);
  return k;
}
constexpr Read_keyword prefix(Read_keyword k) {
  k.match = M::prefix;
  return k;
}
constexpr Read_keyword act(Read_keyword k, A action, S progress_switch = S::none) {
  k.action = action;
  k.progress_switch = progress_switch;
  return k;
}
constexpr Read_keyword first(Read_keyword k) {
  k.first = true;
  return k;
}
// A word the keyword test knows and the parser does not.
constexpr Read_keyword test_only(Read_keyword k) {
  k.parsed = false;
  return k;
}
// A model-based keyword: slot 97 and the GROUP entity kind as well.
constexpr Read_keyword model_based(const char* word, T test, std::initializer_list<Read_effect> effects) {
  Read_keyword k = act(kw(word, test, effects), A::group_on);
  int n = 0;
  while (k.effects[n].op) ++n;
  k.effects[n] = eq(97, 1);
  return k;
}

// The PMI keywords set slots 27, 63, 103, 107, 108, 122, 141 and 142
// together; -1 leaves a slot as it is.
constexpr Read_keyword pmi(const char* word, T test, std::initializer_list<int> values) {
  constexpr int slots[] = {27, 63, 103, 107, 108, 122, 141, 142};
  Read_keyword k = kw(word, test);
  int n = 0, s = 0;
  for (const int v : values) {
    if (v >= 0) k.effects[n++] = eq(slots[s], v);
    ++s;
  }
  return k;
}

constexpr Read_keyword on(const char* word, S which) { return first(act(kw(word, T::absent), A::switch_on, which)); }
constexpr Read_keyword off(const char* word, S which) { return first(act(kw(word, T::absent), A::switch_off, which)); }

constexpr T one = T::one;
constexpr T no = T::absent;

const Read_keyword table[] = {
    // Tried first for every word.
    first(act(value(kw("debug", T::integer_or_0, {eq(0, 1)}), V::integer_above_0, 0), A::debug_on)),
    first(act(kw("nodebug", no, {eq(0, 0)}), A::debug_off)),
    first(value(kw("time", T::integer_or_1, {eq(38, 1)}), V::integer_above_0, 38)),
    first(act(value(kw("-help", T::value_or_1), V::help_query, -1), A::help)),
    first(act(kw("noprogress", no, {eq(23, 0)}), A::noprogress)),
    first(act(kw("summary", no), A::summary)),
    first(act(kw("progress_xml", no), A::progress_xml)),
    on("header", S::header), off("noheader", S::header),
    on("footer", S::footer), off("nofooter", S::footer),
    on("listents", S::list), off("nolistents", S::list),
    on("readents", S::read_ents), off("noreadents", S::read_ents),
    on("writeents", S::write_ents), off("nowriteents", S::write_ents),
    on("errors", S::errors), off("noerrors", S::errors),
    on("warnings", S::warnings), off("nowarnings", S::warnings),
    on("info", S::info), off("noinfo", S::info),
    on("classify", S::classify), off("noclassify", S::classify),
    on("screenprint", S::screen_print), off("noscreenprint", S::screen_print),
    on("options", S::options), off("nooptions", S::options),

    kw("convert_curves", one, {eq(1, 0)}),
    kw("dont_convert_curves", one, {eq(1, 1)}),
    kw("convert_surfaces", one, {eq(2, 0)}),
    kw("dont_convert_surfaces", one, {eq(2, 1)}),
    prefix(kw("convert_non_nurbs_surface", one, {eq(2, 3)})),
    kw("offditto", one, {eq(3, 1)}),
    kw("off_ditto", one, {eq(3, 1)}),
    kw("np_pspline", one, {eq(4, 0)}),
    kw("reduce_nurbs", one, {eq(5, 1)}),
    kw("reduce_nurbs_surfaces", one, {eq(5, 1)}),
    kw("dont_reduce_nurbs", one, {eq(5, 0)}),
    kw("dont_reduce_nurbs_surfaces", one, {eq(5, 0)}),
    kw("mprops", T::both_legs, {eq(6, 1)}),
    kw("no_extension", one, {eq(7, 0)}),
    kw("extension", no, {eq(7, -1)}),
    kw("full_name", one, {eq(7, 2)}),
    kw("no_ref", one, {eq(8, 0)}),
    value(kw("instance_naming", T::value_or_0), V::text, 9),
    value(kw("ditto_naming", T::value_or_0), V::text, 9),
    value(kw("detail_naming", T::value_or_0), V::text, 10),
    value(kw("detail_namsep", T::value_or_0), V::text, 11),
    value(kw("detail_argsep", T::value_or_0), V::text, 12),
    kw("offset_surfaces", one, {eq(13, 31)}),
    kw("offset_pln_surfaces", one, {add(13, 1)}),
    kw("offset_cyl_surfaces", one, {add(13, 2)}),
    kw("offset_cone_surfaces", one, {add(13, 4)}),
    kw("offset_torus_surfaces", one, {add(13, 8)}),
    kw("offset_sphere_surfaces", one, {add(13, 16)}),
    value(kw("drawing_path", T::value_or_1), V::text, 14),
    value(kw("drawing_type", T::value_or_1), V::text, 15),
    test_only(kw("keep_sheets", T::value_or_1)),
    test_only(kw("merge_sheets", one)),
    test_only(kw("dont_merge_sheets", one)),
    test_only(kw("ignore_detail_sheets", one)),
    test_only(kw("include_detail_sheets", one)),
    kw("pdf_merge", no, {eq(16, 1)}),
    kw("pdf_details", no, {eq(16, 1), eq(17, 1)}),
    kw("pdf_ignore_details", no, {eq(16, 1), eq(17, 0)}),
    value(kw("pdf_keep", no, {eq(16, 1)}), V::text, 18),
    value(kw("pdf_ignore", no, {eq(16, 1)}), V::text, 19),
    kw("pdf_dont_merge", no, {eq(16, 0)}),
    value(kw("pdf_watermark", no), V::text, 20),
    value(kw("product_path", no), V::text, 21),
    value(kw("product_type", no), V::text, 22),
    act(kw("verbose", T::both_legs, {eq(23, 1)}), A::verbose),
    act(kw("dont_print_info", one, {eq(23, 0)}), A::summary),
    kw("smart", T::both_legs, {eq(24, 1)}),
    kw("dont_trim_surfaces", one, {eq(25, 0)}),
    kw("dont_trim_face_surfaces", no, {eq(25, 0)}),
    kw("no_trim_face_surfs", one, {eq(25, 0)}),
    kw("noshow", one, {eq(26, 15)}),
    kw("noshow_geom", one, {bits(26, 1)}),
    kw("noshow_struct", one, {bits(26, 2), eq(139, 1)}),
    kw("noshow_pmi", one, {bits(26, 4)}),
    kw("noshow_axis", one, {bits(26, 8)}),
    //       PMI slots:       27  63 103 107 108 122 141 142
    pmi("part_pmi", no, {1, -1, 1, 1, 1, -1, 1, 1}),
    pmi("read_part_pmi", one, {1, -1, 1, 1, 1, -1, 1, 1}),
    pmi("assy_pmi", no, {2, -1, 1, 1, 1, -1, 1, 1}),
    pmi("read_assy_pmi", one, {2, -1, 1, 1, 1, -1, 1, 1}),
    pmi("part_assy_pmi", no, {5, -1, 1, 1, 1, -1, 1, 1}),
    pmi("read_part_assy_pmi", no, {5, -1, 1, 1, 1, -1, 1, 1}),
    pmi("all_assy_pmi", no, {7, -1, 1, 1, 1, -1, 1, 1}),
    pmi("read_all_assy_pmi", no, {7, -1, 1, 1, 1, -1, 1, 1}),
    pmi("pmi", no, {3, 1, 1, 1, 2, 1, 1, 1}),
    pmi("read_pmi", one, {3, 1, 1, 1, 2, 1, 1, 1}),
    pmi("pmi_3", no, {3, 1, 1, 1, 2, 1, 1, 1}),
    pmi("read_pmi_3", no, {3, 1, 1, 1, 2, 1, 1, 1}),
    pmi("pmi_1", no, {3, 1, 1, 1, 1, 1, 1, 1}),
    pmi("read_pmi_1", no, {3, 1, 1, 1, 1, 1, 1, 1}),
    pmi("pmi_2", no, {3, 1, 1, 1, 0, 1, -1, -1}),
    pmi("read_pmi_2", no, {3, 1, 1, 1, 0, 1, -1, -1}),
    pmi("old_pmi", no, {3, -1, 0, 0, 0, -1, -1, -1}),
    pmi("read_old_pmi", no, {3, -1, 0, 0, 0, -1, -1, -1}),
    pmi("no_pmi", no, {0, 0, 0, 0, 0, 0, 0, 0}),
    pmi("no_pmi_3", no, {0, 0, 0, 0, 0, 0, 0, 0}),
    pmi("dont_read_pmi", no, {0, 0, 0, 0, 0, 0, 0, 0}),
    pmi("dont_read_pmi_3", no, {0, 0, 0, 0, 0, 0, 0, 0}),
    kw("switched_pmi", one, {eq(28, 1)}),
    kw("read_switched_pmi", one, {eq(28, 1)}),
    kw("no_switched_pmi", one, {eq(28, 0)}),
    kw("dont_read_switched_pmi", one, {eq(28, 0)}),
    kw("publish", one, {eq(29, 1)}),
    kw("dont_publish", one, {eq(29, 0)}),
    kw("reorder_internal_domain", one, {eq(30, 1)}),
    kw("dont_reorder_internal_domain", one, {eq(30, 0)}),
    kw("2d_edges", no, {eq(31, 1)}),
    kw("read_2d_edges", one, {eq(31, 1)}),
    kw("force_2d_edges", no, {eq(31, 2)}),
    value(kw("make_face_tol", T::value_or_1), V::real, 32),
    kw("validate_solid", one, {eq(33, 1)}),
    value(kw("v4_options", T::value_or_1), V::text, 34),
    value(kw("jt_options", T::value_or_1), V::text, 35),
    kw("face_colour", one, {eq(36, 1)}),
    kw("face_color", one, {eq(36, 1)}),
    kw("old_face_colour", no, {eq(36, 2)}),
    kw("old_face_color", no, {eq(36, 2)}),
    kw("new_face_colour_only", no, {eq(36, 3)}),
    kw("new_face_color_only", no, {eq(36, 3)}),
    kw("no_face_colour", one, {eq(36, 0)}),
    kw("no_face_color", one, {eq(36, 0)}),
    kw("solid_colour", no, {eq(36, 0)}),
    kw("solid_color", no, {eq(36, 0)}),
    kw("face_opacity", one, {eq(37, 1)}),
    kw("old_face_opacity", no, {eq(37, 2)}),
    prefix(kw("gumid_xml_file", no, {eq(37, 1), eq(67, 2)})),
    value(kw("convert_curve_tol", T::value_or_0), V::real, 39),
    value(kw("con_curve_tol", no), V::real, 39),
    value(kw("convert_surface_tol", T::value_or_0), V::real, 40),
    value(kw("con_surf_tol", no), V::real, 40),
    value(kw("convert_surface_deg", T::value_or_0), V::integer, 41),
    kw("sweep_end_face", one, {eq(42, 1)}),
    value(kw("check_face_info", T::value_or_1, {eq(43, 0)}), V::integer, 43),
    value(kw("check_face_tol", T::value_or_1), V::real, 44),
    value(kw("check_face2_info", T::value_or_1), V::integer, 45),
    kw("top_group_per_body", one, {eq(46, 0)}),
    kw("broken_links", no, {eq(47, 1)}),
    kw("use_parent_viz", one, {eq(48, 1)}),
    value(kw("fac_to_fac", T::three_values_or_1), V::three_integers, 50),
    prefix(kw("simplify_curve", one, {eq(53, 1)})),
    prefix(kw("simplify_to_srev", no, {eq(54, 1)})),
    kw("simplify_solid", one, {eq(54, 2)}),
    prefix(kw("simplify_cylinder", no, {eq(54, 3)})),
    value(kw("simplify_solid_tol", T::value_or_1), V::real, 55),
    kw("no_prod_props", no, {eq(56, 0)}),
    kw("no_extra_checks", no, {eq(57, 0)}),
    kw("sets", no, {eq(58, 1)}),
    kw("read_sets", no, {eq(58, 1)}),
    kw("dont_read_sets", no, {eq(58, 0)}),
    kw("surf_check", no, {eq(59, 1)}),
    kw("surf_chck", no, {eq(59, 1)}),
    value(kw("surf_check_tol", no), V::real, 60),
    value(kw("surf_chck_tol", no), V::real, 60),
    value(kw("facet_tol", no), V::real, 60),
    kw("check_body", no, {eq(61, 1)}),
    kw("dont_read_cgr", one, {eq(62, 0)}),
    kw("cache_cgr", no, {add(62, 2)}),
    kw("read_cache_cgr", one, {add(62, 2)}),
    kw("catpart_cgr", no, {add(62, 4)}),
    kw("read_catpart_cgr", no, {add(62, 4)}),
    kw("catpart_all_cgr", no, {add(62, 8)}),
    kw("read_catpart_all_cgr", no, {add(62, 8)}),
    kw("captures", one, {eq(63, 1)}),
    kw("read_captures", one, {eq(63, 1)}),
    kw("no_captures", one, {eq(63, 0)}),
    kw("dont_read_captures", one, {eq(63, 0)}),
    kw("views", one, {eq(64, 1)}),
    kw("read_views", one, {eq(64, 1)}),
    kw("no_views", one, {eq(64, 0)}),
    kw("dont_read_views", one, {eq(64, 0)}),
    kw("geometry", no, {eq(65, 1)}),
    kw("read_geometry", one, {eq(65, 1)}),
    kw("pmi_geometry", no, {eq(65, 1)}),
    kw("read_pmi_geometry", no, {eq(65, 1)}),
    kw("no_geometry", no, {eq(65, 0)}),
    kw("no_pmi_geometry", no, {eq(65, 0)}),
    kw("dont_read_geometry", no, {eq(65, 0)}),
    kw("dont_read_pmi_geometry", no, {eq(65, 0)}),
    prefix(kw("material_prop", one, {eq(67, 1)})),
    prefix(kw("read_material", one, {eq(67, 1)})),
    value(kw("scale_units", T::value_or_0), V::real, 68),
    act(value(prefix(kw("weld", no, {eq(69, 1)})), V::integer_above_0, 69), A::weld),
    act(value(prefix(kw("read_weld", no, {eq(69, 1)})), V::integer_above_0, 69), A::weld),
    test_only(kw("read_welds", T::integer_or_1)),
    value(kw("weld_reports", T::weld_value), V::text, 70),
    value(kw("weld_std", T::weld_value), V::text, 71),
    kw("esplice", one, {eq(73, 1)}),
    kw("read_esplice", one, {eq(73, 1)}),
    act(value(kw("electrical", T::path_or_1, {eq(74, 1)}), V::existing_path, 128), A::electrical),
    act(value(kw("read_electrical", T::path_or_1, {eq(74, 1)}), V::existing_path, 128), A::electrical),
    kw("motion", no, {eq(75, 1)}),
    kw("read_motion", one, {eq(75, 1)}),
    kw("read_motion_rel", one, {eq(75, 2)}),
    value(kw("replay_name", T::value_or_0), V::text, 76),
    value(kw("max_replay_count", T::value_or_0), V::integer_above_0, 77),
    kw("hybrid_jt", no, {eq(78, 1)}),
    prefix(kw("reference_line", one, {eq(79, 1)})),
    prefix(kw("read_reference_line", one, {eq(79, 1)})),
    prefix(kw("axis_line", one, {eq(79, 1)})),
    prefix(kw("read_axis_line", one, {eq(79, 1)})),
    prefix(kw("trim_reference_line", no, {eq(79, 2)})),
    prefix(kw("dont_read_reference_line", one, {eq(79, 0)})),
    prefix(kw("dont_read_axis_line", one, {eq(79, 0)})),
    prefix(kw("dont_trim_reference_line", no, {eq(79, 0)})),
    value(kw("view_context", T::value_or_0), V::text, 80),
    value(kw("filter_list", T::value_or_0), V::text, 81),
    value(kw("selective_filter", T::value_or_0), V::text, 81),
    value(kw("selective_filter_list", T::value_or_0), V::text, 81),
    value(kw("include_list", T::value_or_0), V::text, 82),
    value(kw("exclude_list", T::value_or_0), V::text, 83),
    value(kw("noshow_list", T::value_or_0), V::text, 84),
    kw("fix_face", one, {eq(85, 1)}),
    kw("fix_face_area", no, {eq(85, 2)}),
    kw("fix_face_torus", no, {eq(85, 3)}),
    kw("dont_fix_face", one, {eq(85, 0)}),
    kw("repair_face", one, {eq(86, 1)}),
    kw("dont_repair_face", one, {eq(86, 0)}),
    prefix(kw("feature_name", one, {eq(87, 1)})),
    kw("auto_name", one, {eq(88, 1)}),
    kw("create_cadid", no, {eq(89, 1)}),
    value(kw("cadid_attr", no), V::text, 90),
    value(kw("cadid_fname", no), V::text, 91),
    value(kw("assy_report_file", T::value_or_0), V::text, 92),
    kw("limit_surfaces", one, {eq(93, 1)}),
    kw("dont_limit_surfaces", one, {eq(93, 0)}),
    kw("allow_large_faces", one, {eq(94, 1)}),
    value(kw("datum_faces", no, {eq(94, 2)}), V::integer_above_0, 165),
    kw("hide_large_faces", one, {eq(94, -1)}),
    kw("dont_allow_large_faces", one, {eq(94, 0)}),
    kw("selection_sets_post", no, {eq(95, 1)}),
    kw("selection_sets", one, {eq(95, 2)}),
    kw("dont_compare_curves", no, {eq(96, 0)}),
    kw("parameters", no, {eq(97, 1)}),
    kw("group_scans", no, {eq(98, 1), eq(102, 1)}),
    kw("dont_check_parents", no, {eq(99, 0)}),
    value(kw("depth", no), V::integer, 100),
    kw("reservations", one, {eq(101, 1)}),
    kw("reservations_cgr", no, {eq(101, 1)}),
    kw("reservations_primitive", no, {eq(101, 2)}),
    kw("reservations_brep", no, {eq(101, 3)}),
    kw("no_reservations", one, {eq(101, 0)}),
    kw("scan_data", one, {bits(102, 7)}),
    kw("scandata", one, {bits(102, 7)}),
    kw("scan_point", one, {bits(102, 4)}),
    kw("scanpoint", one, {bits(102, 4)}),
    kw("scan_line", one, {bits(102, 2)}),
    kw("scanline", one, {bits(102, 2)}),
    kw("scan_mesh", one, {bits(102, 1)}),
    kw("scanmesh", one, {bits(102, 1)}),
    kw("no_scan_data", one, {eq(102, 0)}),
    kw("no_scandata", one, {eq(102, 0)}),
    kw("no_scan_point", one, {flip(102, 4)}),
    kw("no_scanpoint", one, {flip(102, 4)}),
    kw("no_scan_line", one, {flip(102, 2)}),
    kw("no_scanline", one, {flip(102, 2)}),
    kw("no_scan_mesh", one, {flip(102, 1)}),
    kw("no_scanmesh", one, {flip(102, 1)}),
    kw("noa", one, {eq(103, 1)}),
    kw("read_noa", one, {eq(103, 1)}),
    kw("no_noa", one, {eq(103, 0)}),
    kw("dont_read_noa", one, {eq(103, 0)}),
    kw("no_error_dialog", one, {eq(104, 1)}),
    kw("plane_create", one, {eq(105, 1)}),
    kw("no_plane_create", one, {eq(105, 0)}),
    kw("massage_surface", one, {eq(106, 1)}),
    kw("no_massage_surface", one, {eq(106, 0)}),
    kw("utf8", no, {eq(107, 1)}),
    kw("read_utf8", no, {eq(107, 1)}),
    kw("no_utf8", no, {eq(107, 0)}),
    kw("dont_read_utf8", no, {eq(107, 0)}),
    value(kw("read_stroked", no, {eq(108, 1)}), V::stroke_mode, 108),
    kw("dont_read_stroked", no, {eq(108, 0)}),
    kw("udf_axis", no, {eq(109, 1)}),
    kw("dont_create_udf_axis", no, {eq(109, 0)}),
    value(kw("def_capture_dist", T::value_or_0), V::real, 110),
    value(kw("def_view_dist", T::value_or_0), V::real, 111),
    kw("trailing_zeros", one, {eq(112, 1)}),
    value(kw("decimal_separator", T::value_or_0), V::text, 113),
    kw("tidy_bad_face", one, {eq(114, 1)}),
    kw("dont_tidy_bad_face", one, {eq(114, 0)}),
    prefix(kw("read_manikin", one, {eq(115, 1)})),
    kw("manikin", one, {eq(115, 1)}),
    prefix(kw("dont_read_manikin", one, {eq(115, 0)})),
    value(kw("pmi_attr_map_file", no), V::text, 116),
    act(value(kw("pmi_attr_map", no), V::none, 116), A::empty_text),
    kw("body_structure", no, {eq(117, 1)}),
    kw("postprocess_body_structure", no, {eq(117, 2)}),
    kw("convert_spheres", no, {eq(118, 1)}),
    kw("dont_convert_spheres", no, {eq(118, 0)}),
    kw("convert_fillets", no, {eq(119, 1)}),
    kw("dont_convert_fillets", no, {eq(119, 0)}),
    value(kw("opacity_zero", T::value_or_0), V::real, 120),
    kw("remove_adds", one, {eq(121, 1)}),
    kw("dont_remove_adds", one, {eq(121, 0)}),
    kw("capture_geometry", one, {eq(122, 1)}),
    kw("read_capture_geometry", one, {eq(122, 1)}),
    kw("no_capture_geometry", one, {eq(122, 0)}),
    kw("dont_read_capture_geometry", one, {eq(122, 0)}),
    kw("group_struct", one, {eq(123, 1)}),
    kw("kolvane_extension", no, {eq(124, 1)}),
    kw("no_kolvane_extension", no, {eq(124, 0)}),
    value(kw("product_added_properties", no), V::text, 125),
    kw("axis_system_right_handed", one, {eq(126, 1)}),
    value(kw("jt_outchars", no), V::text, 133),
    value(kw("jt_repchar", no), V::text, 134),
    value(kw("check_surface_degen_tol", T::value_or_0), V::real, 135),
    kw("electrical_initial_shape", one, {eq(136, 1)}),
    kw("electrical_no_initial_shape", one, {eq(136, 0)}),
    kw("all_refs", one, {eq(137, 1)}),
    value(kw("ref_level", T::value_or_1), V::integer, 138),
    kw("read_hidden", one, {eq(139, 1)}),
    kw("mask_v4_csg", one, {eq(140, 1)}),
    kw("fill_pmi_arrows", one, {eq(141, 1)}),
    kw("dont_fill_pmi_arrows", one, {eq(141, 0)}),
    kw("fill_pmi_text", no, {eq(142, 1)}),
    kw("dont_fill_pmi_text", no, {eq(142, 0)}),
    kw("move_pmi", one, {eq(143, 1)}),
    kw("dont_move_pmi", no, {eq(143, 0)}),
    value(kw("reservations_brep_tol", T::always_2), V::real, 144),
    value(kw("reservations_pipe_tol", T::always_2), V::real, 145),
    value(kw("saveas", no), V::text, 146),
    value(kw("saveas_name", no), V::text, 147),
    kw("fixup_gco_block", no, {eq(148, 1)}),
    value(kw("representation", T::value_or_0), V::text, 149),
    kw("representations", no, {eq(150, 1)}),
    kw("eval_brep", one, {eq(151, 1)}),
    kw("dont_eval_brep", one, {eq(151, 0)}),
    model_based("read_fastjoint", one, {add(152, 1)}),
    model_based("read_fastjoint_label", no, {add(152, 2)}),
    model_based("read_fastjoint_notext", no, {add(152, 4)}),
    kw("dont_read_fastjoint", one, {eq(152, 0)}),
    prefix(model_based("read_composite", no, {eq(153, 1)})),
    test_only(kw("read_composites", one)),
    kw("dont_read_composites", one, {eq(153, 0)}),
    model_based("read_sheetmetal", one, {eq(154, 1)}),
    model_based("read_sheetmetal_unfolded", no, {eq(154, 3)}),
    kw("dont_read_sheetmetal", one, {eq(154, 0)}),
    model_based("read_tubing", one, {eq(155, 1)}),
    kw("dont_read_tubing", one, {eq(155, 0)}),
    model_based("read_harness", one, {eq(156, 1)}),
    kw("dont_read_harness", one, {eq(156, 0)}),
    model_based("output_mbd_extensions", one,
                {eq(157, 1), eq(152, 1), eq(153, 1), eq(154, 1), eq(155, 1), eq(156, 1)}),
    value(kw("cad_prop_map_file", no), V::text, 158),
    kw("wash_colour", one, {eq(159, 1)}),
    kw("wash_color", one, {eq(159, 1)}),
    kw("dont_wash_colour", one, {eq(159, 0)}),
    kw("dont_wash_color", one, {eq(159, 0)}),
    model_based("output_mbd", one, {eq(160, 1)}),
    model_based("output_mdb", one, {eq(160, 1)}),
    model_based("output_mbd_leaf_nodes", no, {eq(160, 1), eq(166, 1)}),
    test_only(kw("output_mdb_leaf_nodes", one)),
    prefix(model_based("output_mbd_scan", one, {eq(160, 1), eq(98, 1), eq(102, 1)})),
    kw("convert_torii", no, {eq(161, 1)}),
    kw("dont_convert_torii", no, {eq(161, 0)}),
    kw("create_thread", one, {eq(162, 1)}),
    kw("dont_create_thread", one, {eq(162, 0)}),
    value(kw("quasi_cyclic_tol", T::value_or_0), V::real, 163),
    kw("geometry_edges", no, {eq(164, 1)}),
    kw("read_geometry_edges", one, {eq(164, 1)}),
    kw("pmi_geometry_edges", no, {eq(164, 1)}),
    kw("read_pmi_geometry_edges", no, {eq(164, 1)}),
    kw("dont_read_geometry_edges", no, {eq(164, 0)}),
    kw("dont_read_pmi_geometry_edges", no, {eq(164, 0)}),
    value(kw("identical_point_tol", T::value_or_0), V::real, 167),
    kw("use_gdi", one, {eq(168, 1)}),
    kw("dont_use_gdi", one, {eq(168, 0)}),
    kw("merge_cgr_vertices", no, {eq(169, 1)}),
    kw("dont_merge_cgr_vertices", no, {eq(169, 0)}),
    act(kw("mfclt_check", no), A::mfclt_check),
};

}  // namespace

std::span<const Read_keyword> read_keywords() { return table; }

bool read_keyword_matches(const Read_keyword& row, const char* word) {
  if (row.match == Read_match::prefix) return std::strncmp(word, row.word, std::strlen(row.word)) == 0;
  return std::strcmp(word, row.word) == 0;
}

namespace {

const char* value_text(Read_value value) {
  switch (value) {
    case Read_value::none: return "none";
    case Read_value::integer: return "the next word, a whole number";
    case Read_value::real: return "the next word, a number";
    case Read_value::text: return "the next word, a text";
    case Read_value::integer_above_0: return "the next word when it is a whole number of at least 1";
    case Read_value::stroke_mode: return "the next word unless it is a piece of `0123456789`";
    case Read_value::existing_path: return "the next word when it names a file or folder";
    case Read_value::three_integers: return "the next three words, whole numbers, when all three follow";
    case Read_value::help_query: return "the next word, the help query";
  }
  return "";
}

const char* test_text(Read_test test) {
  switch (test) {
    case Read_test::absent: return "handed on";
    case Read_test::both_legs: return "kept and handed on";
    case Read_test::one: return "withheld";
    case Read_test::value_or_0: return "withheld with the next word; handed on when it is the last";
    case Read_test::value_or_1: return "withheld, with the next word when there is one";
    case Read_test::always_2: return "withheld with the next word";
    case Read_test::integer_or_0: return "withheld with a next word of at least 1, else handed on";
    case Read_test::integer_or_1: return "withheld, with a next word of at least 1";
    case Read_test::path_or_1: return "withheld, with a next word that names a file or folder";
    case Read_test::weld_value: return "withheld with the next word, and the one after a whole number of at least 1";
    case Read_test::three_values_or_1: return "withheld, with the next three words when there is a next";
  }
  return "";
}

const char* action_text(const Read_keyword& row) {
  switch (row.action) {
    case Read_action::none: return "";
    case Read_action::debug_on: return "the debug channel on";
    case Read_action::debug_off: return "the debug channel off";
    case Read_action::help: return "prints the keyword help";
    case Read_action::noprogress: return "every progress channel off";
    case Read_action::summary: return "header, footer, list, errors and options channels only";
    case Read_action::verbose: return "every progress channel on but debug";
    case Read_action::progress_xml: return "the XML progress file";
    case Read_action::switch_on: return "its progress channel on";
    case Read_action::switch_off: return "its progress channel off";
    case Read_action::mfclt_check: return "the face-closure check on";
    case Read_action::electrical: return "slot 127 the harness file name (slot 74 = 2 without one)";
    case Read_action::weld: return "then `weld_reports` or `weld_std` of the same word";
    case Read_action::group_on: return "the GROUP entity kind on";
    case Read_action::empty_text: return "";
  }
  return "";
}

std::string effects_text(const Read_keyword& row) {
  std::string text;
  auto add_piece = [&text](const std::string& piece) {
    if (piece.empty()) return;
    if (!text.empty()) text += "; ";
    text += piece;
  };
  for (const Read_effect& e : row.effects) {
    if (!e.op) break;
    // A bar would end the table's cell.
    const std::string op = e.op == '=' ? "=" : e.op == '|' ? "\\|=" : std::string(1, e.op) + "=";
    add_piece("slot " + std::to_string(e.slot) + " " + op + " " + std::to_string(e.n));
  }
  if (row.action == Read_action::empty_text)
    add_piece("slot " + std::to_string(row.value_slot) + " an empty text");
  else if (row.value == Read_value::three_integers)
    add_piece("slots 50, 51, 52 the values");
  else if (row.value != Read_value::none && row.value != Read_value::help_query)
    add_piece("slot " + std::to_string(row.value_slot) + " the value");
  add_piece(action_text(row));
  return text.empty() ? "nothing" : text;
}

}  // namespace

std::string read_keyword_reference_page() {
  std::string page =
      "# Keywords of the CATIA V5 read options\n"
      "\n"
      "Made from the keyword table of the read options; do not edit by hand (see\n"
      "tests/catia5/read_args_keywords_test.cpp).\n"
      "\n"
      "Every word is lower-cased before it is compared; values are taken as written.\n"
      "The rows are tried in order and the first that matches decides. The progress\n"
      "keywords (marked first) are tried for every word; otherwise a word beginning\n"
      "with `dont_`, `reservations` or `scan`/`no_scan` is compared only with the\n"
      "keywords of that family. A word beginning with `weld` is also the weld report\n"
      "keyword of the same name. A value keyword at the end of the words does nothing\n"
      "beyond its fixed settings. Words that match no row are ignored.\n"
      "\n"
      "The last column is what the companion command line does with the word (the\n"
      "keyword test); rows marked test only are known to the test and not parsed.\n"
      "\n"
      "| Keyword | Compared | Value | Sets | Companion |\n"
      "|---|---|---|---|---|\n";
  for (const Read_keyword& row : read_keywords()) {
    std::string compared = row.match == Read_match::prefix ? "any word beginning with it" : "exactly";
    if (row.first) compared += ", first";
    if (!row.parsed) compared += ", test only";
    page += "| `";
    page += row.word;
    page += "` | " + compared + " | " + (row.parsed ? value_text(row.value) : "-") + " | " +
            (row.parsed ? effects_text(row) : "-") + " | " + test_text(row.test) + " |\n";
  }
  return page;
}
