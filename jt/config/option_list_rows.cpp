// The source-system keys that stand for keywords of the command line, in
// the order they are tried: key, group, kind, keyword(s), choices.
#include <iterator>

#include "jt/config/gco_config_options.h"

namespace {
using K = Option_list_kind;
constexpr const char* jt = "jtwritelegoptions";
constexpr const char* v5 = "catiav5readlegoptions";
constexpr const char* v4 = "catiav4readlegoptions";
constexpr const char* inv = "inventorreadlegoptions";
constexpr const char* v5jt = "catiav5jtoptions";
constexpr const char* vt = "vantreloptions";
constexpr Option_list_row flag(const char* key, const char* group, const char* on, const char* off) {
  return {key, group, K::boolean, on, off, ""};
}
constexpr Option_list_row valued(const char* key, const char* group, K kind, const char* keyword) {
  return {key, group, kind, keyword, "", ""};
}
constexpr Option_list_row choice(const char* key, const char* group, const char* choices) {
  return {key, group, K::list, "", "", choices};
}
}  // namespace

namespace {
constexpr Option_list_row rows[] = {
    choice("structureoutputtype", jt, "JT=|PLMXML=plmxml_only|PLMXMLJT=write_plmxml"),
    valued("plmxmlpropertymappingfile", jt, K::text, "plmxml_prop_map_file"),
    choice("breptype", jt, "JT=jt_brep|XT=xt_brep no_fixup|XTJT=jt_xt_brep"),
    flag("parasolidtolerantmodelling", jt, "", "nopstolmodel"),
    valued("parasolidtolerantmodellingfactor", jt, K::integer, "pstolmodel"),
    flag("sewparasolidbodies", jt, "", "nosew"),
    valued("sewparasolidbodiestol", jt, K::real, "pssew"),
    flag("incrementalsewing", jt, "", "no_sew_increm"),
    valued("incrementalsewingnoofiterations", jt, K::integer, "sew_increm"),
    flag("explodesolidstofaces", jt, "split_brep", ""),
    flag("splitdiscontinuoussurfaces", jt, "brep_prep", "no_brep_prep"),
    flag("forcebodycreation", jt, "nocheck", "check"),
    flag("fixdegenerateedges", jt, "no_fix_degen", "fix_degen"),
    valued("faceedgetol", jt, K::real, "face_edge_tol"),
    flag("fixsmallfeaturessolids", jt, "ps_fix_small", "no_ps_fix_small"),
    flag("fixsmallfeaturesopensolids", jt, "ps_fix_osol", "no_ps_fix_osol"),
    flag("simplifygeometry", jt, "simplify_solids", ""),
    flag("brepwireframe", jt, "", "no_brep_wire"),
    flag("producetessellatedoutput", jt, "tess_output", ""),
    flag("expandpart", jt, "expand_part", ""),
    flag("reusesolids", jt, "reuse_solids", ""),
    valued("cadpropertymappingfile", jt, K::text, "cad_prop_map_file"),
    flag("addsemanticpmi", jt, "extended_pmi", ""),
    valued("savedviewsviewsetname", jt, K::text, "saved_views_name"),
    valued("annotationplanesviewsetname", jt, K::text, "annotation_planes_name"),
    flag("jtbrepfixup", jt, "fixup", "no_fixup"),
    flag("pmiattributemap", jt, "pmi_attr_map", ""),
    valued("pmiattributemapfilename", jt, K::text, "PMI_Attr_Map_Filename"),
    valued("externaldetailnaming", jt, K::text, "ext_detail_naming"),
    flag("layerfilter", jt, "layer_filter", ""),
    valued("defaultlayerfilter", jt, K::text, "default_layer_filter"),
    flag("subnode", jt, "subnode", ""),
    flag("useinstancenames", jt, "use_instance_names", ""),
    flag("namerootnode", jt, "name_root_node", ""),
    choice("processpmi", v5, "read_pmi_3=read_pmi_3"),
    flag("retainassemblystructure", v5, "", "offditto"),
    flag("readspacereservations", v5, "reservations", ""),
    flag("readscandata", v5, "", "no_scandata"),
    flag("readcachedcgr", v5, "read_cache_cgr", ""),
    flag("readleafnodecgr", v5, "", "dont_read_cgr"),
    choice("readhiddendata", v5, "None=|Geometry=noshow_geom|Structure=noshow_struct|All=noshow"),
    choice("viewcontext", v5, "Default3D=|Unfolded=view_context Unfolded"),
    flag("readfacecolours", v5, "face_colour", "no_face_colour"),
    flag("faceopacity", v5, "face_opacity", ""),
    valued("opacityzero", v5, K::real, "opacity_zero"),
    flag("simplifyprogressfile", v5, "dont_print_info", ""),
    flag("convertcurvestonurbs", v5, "convert_curves", ""),
    valued("convertcurvestonurbstol", v5, K::real, "convert_curve_tol"),
    flag("simplifycurves", v5, "simplify_curve", ""),
    choice("convertsurfacestonurbs", v5,
           "None=dont_convert_fillets|Fillets=|Spheres=dont_convert_fillets convert_spheres|"
           "Fillets+Spheres=convert_spheres|NonNurbsSurfaces=convert_non_nurbs_surface|All=convert_surfaces"),
    valued("maximumnurbsdegree", v5, K::integer, "convert_surface_deg"),
    valued("convertsurfacestonurbstol", v5, K::real, "convert_surface_tol"),
    flag("applytrimminglimits", v5, "", "dont_limit_surfaces"),
    flag("trimfacesurfaces", v5, "", "dont_trim_surfaces"),
    flag("processlargefaces", v5, "allow_large_faces", ""),
    flag("udfaxissystems", v5, "udf_axis", "dont_create_udf_axis"),
    flag("reducenurbssurfacedegree", v5, "reduce_nurbs", ""),
    flag("surfacechecking", v5, "surf_check", ""),
    valued("surfacecheckingtol", v5, K::real, "surf_check_tol"),
    flag("readinfiniteaxis", v5, "read_axis_line", ""),
    flag("nonmanifold", v5, "remove_adds", ""),
    flag("readnoa", v5, "", "dont_read_noa"),
    flag("retaintrailingzeros", v5, "trailing_zeros", ""),
    choice("decimalseparator", v5, "dot=decimal_separator .|comma=decimal_separator ,"),
    flag("readftareferencegeometry", v5, "read_geometry", "dont_read_geometry"),
    flag("readmotion", v5, "read_motion", ""),
    flag("readwelds", v5, "read_welds", ""),
    flag("selectionsets", v5, "selection_sets", ""),
    valued("assemblyreportfilename", v5, K::text, "assy_report_file"),
    flag("featurename", v5, "feature_name", ""),
    flag("outputmbd", v5, "output_mbd", ""),
    flag("outputmbdleafnodes", v5, "output_mbd_leaf_nodes", ""),
    flag("topgroupperbody", v5, "top_group_per_body", ""),
    choice("colourvisualizationmode", v4, "ASIS=|SET=cvm set|LAYER=cvm layer|ENTITYTYPE=cvm etype|VIEW=cvm view"),
    flag("facetcolour", v4, "facet_colour", ""),
    valued("projectfile", inv, K::text, "project"),
    flag("ignoremigration", inv, "ignore_migration", ""),
    flag("generateemptypart", v5jt, "-generate_empty_part", ""),
    valued("maskfilename", vt, K::text, "mask"),
    flag("progressfilewarnings", vt, "", "nowarnings"),
    flag("progressfileinformation", vt, "", "noinfo"),
    flag("massproperties", vt, "mprops", ""),
    {"advancedoptions", vt, K::words, "", "", ""},
};
static_assert(std::size(rows) == OPTION_LIST_ROWS);
}  // namespace

std::span<const Option_list_row> option_list_table() { return rows; }
