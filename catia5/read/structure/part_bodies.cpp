#include "catia5/read/structure/part_bodies.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/annotations/fdt_captures.h"
#include "catia5/read/brep/axis_systems.h"
#include "catia5/read/features/body_reader.h"
#include "catia5/read/features/topo_bodies.h"
#include "catia5/read/state/group_list.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/utilities/list_files.h"
#include "catia5/utilities/reports.h"
#include "frame/reports/entity_account.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "gco/records/structure.h"
#include "geometry/brep/curves/edge_curve_ends.h"
#include "math/vectors.h"
#include "model_ops/extents.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_inertia.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/features/caa_parm_stored.h"
#include "runtime/core/progress.h"

namespace {

enum : int {
  arg_debug = 0,
  arg_verbose = 23,
  arg_time = 38,
  arg_read_cgr = 62,
  arg_read_views = 64,
  arg_read_axis_line = 79,
  arg_include_list = 82,
  arg_exclude_list = 83,
  arg_noshow_list = 84,
  arg_identical_point_tol = 167,
  arg_model_size = 170,
};

void time_step(std::FILE* progress, catia5_read_args& args, const char* step) {
  if (args.get_read_arg(arg_time) > 0) log_time_step(progress, 0, step, -1);
}

constexpr int inertia_attribute_code = 444448;

// The part's reading walks its bodies and geometrical sets alone: geometry
// that lies directly under the part, outside all of them, is named as not
// read (the origin planes, which stand for no geometry of the part, and
// the axis systems, which are read on their own, apart).
void name_geometry_outside_bodies(CATISpecObject* part) {
  CATVar<CATINavigateObject> navigate{CATBaseUnknown_var(part)};
  CATListValCATBaseUnknown_var* children = navigate ? navigate->GetChildren() : nullptr;
  if (!children) return;
  for (int i = 1; i <= children->Size(); ++i) {
    CATVar<CATISpecObject> child((*children)[i]);
    if (!child || !child->IsSubTypeOf("GeometricalElement") || child->IsSubTypeOf("MechanicalRoot") ||
        child->IsSubTypeOf("RefPlane") || child->IsSubTypeOf("AxisSystem"))
      continue;
    CATVar<CATIAlias> alias{CATBaseUnknown_var(child)};
    const std::string name = alias ? alias->GetAlias().utf8() : child->GetDisplayName().utf8();
    char reason[512];
    std::snprintf(reason, sizeof reason,
                  "Warn: %s of type %s lies directly under the part, outside every body and geometrical set: "
                  "it is not read",
                  name.c_str(), child->GetType().utf8().c_str());
    log_warning("%s\n", reason);
    account_not_read("Features", name.c_str(), reason);
  }
  delete children;
}

}  // namespace

double catia5_display_scale(CATBaseUnknown* container) {
  CATVar<CATICkeParmFactory> factory{CATBaseUnknown_var(container)};
  if (!factory) return 1.0;
  const CATICkeParm_var length = factory->CreateLength("lengthParam", 1000);
  if (!length) return 1.0;
  double displayed = 0;
  if (std::sscanf(length->Show().ConvertToChar(), "%le", &displayed) != 1) return 1.0;
  CATVar<CATIParmAsStored> stored{CATBaseUnknown_var(length)};
  const double value = stored ? stored->ValueStored() : 0;
  return value != 0 && displayed != 0 ? displayed / value : 1.0;
}

void trim_infinite_lines(GCO_block_struct* block, int first, double model_size) {
  struct Line {
    int edge, curve;
  };
  std::vector<Line> lines;
  for (int id = std::max(first, 0); id < block->num_ents; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    if (!slot.header || !slot.entity || slot.header->entity_type != GCO_EDGE || slot.header->usage != 'g') continue;
    if (VXC_get_integer_attribute(block->gco_data, id, "INFINITE") != 1) continue;
    lines.push_back({id, static_cast<const EDGE*>(slot.entity)->curvid});
  }
  if (lines.empty()) return;
  double box[6];
  gco_entity_extents(block, std::max(first, 0), block->num_ents, 'm', 0, 1, box);
  const double margin = model_size / 2000;
  for (int k = 0; k < 3; ++k) box[k] -= margin, box[3 + k] += margin;
  for (const Line& line : lines) {
    const HEntity_definition& curve = block->gco_data[line.curve];
    if (line.curve < 0 || line.curve >= block->num_ents || !curve.header || curve.header->entity_type != GCO_STRING)
      continue;
    EDGE* edge = static_cast<EDGE*>(block->gco_data[line.edge].entity);
    VERTEX* start = static_cast<VERTEX*>(block->gco_data[edge->vertid[0]].entity);
    VERTEX* end = static_cast<VERTEX*>(block->gco_data[edge->vertid[1]].entity);
    if (!start || !end) continue;
    const double s[3] = {start->org[0], start->org[1], start->org[2]};
    const double e[3] = {end->org[0], end->org[1], end->org[2]};
    const double d[3] = {e[0] - s[0], e[1] - s[1], e[2] - s[2]};
    // The planes of the box: minimum z, y, x, then maximum z, y, x.
    static const double normals[6][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}, {-1, 0, 0}};
    struct Hit {
      int plane;
      double t, point[3];
    };
    std::vector<Hit> hits;
    for (int p = 0; p < 6; ++p) {
      const double* through = p < 3 ? box : box + 3;
      Hit hit{p, 0, {0, 0, 0}};
      if (intersect_line_plane(s, d, through, normals[p], hit.point) != 0) continue;
      double foot[3], distance = 0;
      point_line_deviation(s, e, hit.point, 3, foot, &hit.t, &distance);
      hits.push_back(hit);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.t < b.t; });
    const int n = static_cast<int>(hits.size());
    if (n < 2) continue;
    const Hit& low = hits[static_cast<std::size_t>(n / 2 - 1)];
    const Hit& high = hits[static_cast<std::size_t>(n / 2)];
    std::printf("Lower param_loc %d %d %g %g,%g,%g\n", n / 2 - 1, low.plane, low.t, low.point[0], low.point[1],
                low.point[2]);
    std::printf("Higher param_loc %d %d %g %g,%g,%g\n", n / 2, high.plane, high.t, high.point[0], high.point[1],
                high.point[2]);
    std::copy(low.point, low.point + 3, start->org);
    std::copy(high.point, high.point + 3, end->org);
    if (update_edge_curve_ends(block, line.edge) != 0) log_warning("Warn: Trimming edge to vertices\n");
    std::printf("\n");
  }
}

int rd_existing_part_CATIA5(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                            CATDocument* document, CATISpecObject* part, VXC_Catia5_groups& groups, int captures,
                            int*) {
  time_step(progress, args, "START READ PART");
  int result = 0;
  CATVar<CATIPartRequest> request{CATBaseUnknown_var(part)};
  if (!request || !block) {
    std::printf("the part doesn't implement CATIPartRequest\n");
    log_error("Error: the part doesn't implement CATIPartRequest\n");
    result = 1;
  } else {
    int start = block->num_ents;
    if (start > 0 && block->gco_data[start - 1].header && block->gco_data[start - 1].header->entity_type == GCO_DESIGN)
      --start;
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
    CATGeoFactory_var factory(container ? container->GetGeometricContainer() : CATBaseUnknown_var());
    if (factory) {
      const double unit = factory->GetUnit(), model_size = factory->GetModelSize();
      if (args.get_read_arg(arg_verbose)) {
        log_info("Info: CATIA5 model size         %g\n", model_size);
        log_info("Info: CATIA5 units              %g m\n", unit);
        log_info("Info: CATIA5 infinity           %g mm\n", factory->GetInfinite());
        log_info("Info: CATIA5 length resolution  %g mm\n", factory->GetResolution());
        log_info("Info: CATIA5 angular resolution %g rad\n", factory->GetAngularResolution());
        log_info("Info: CATIA5 Identical point tol %g mm\n", factory->GetIdenticalPointTolerance());
      }
      args.set_read_arg(arg_model_size, model_size);
      if (args.get_read_arg_double(arg_identical_point_tol) < 0)
        args.set_read_arg(arg_identical_point_tol, factory->GetIdenticalPointTolerance());
      if (block->num_ents > 0 && block->gco_data[0].header && block->gco_data[0].header->entity_type == GCO_DESIGN &&
          block->gco_data[0].entity)
        static_cast<DESIGN*>(block->gco_data[0].entity)->units = unit * 1000;
    }
    int error = 0;
    // The caller's part (a product's reader reads parts in turn) is put
    // back however this one ends.
    struct Part_first_id {
      int outer = reader_state.part_first_id;
      ~Part_first_id() { reader_state.part_first_id = outer; }
    } part_first_id;
    reader_state.part_first_id = start;
    if (reader_state.entity_mask[CATIA5_MASK_AXIS])
      if (CATVar<CATIMf3DAxisSystemManager> manager{CATBaseUnknown_var(part)}; manager)
        RD_axis_system_CATIA5(progress, args, block, CATBaseUnknown_var(part), groups, CATUnicodeString(), &error);
    CATListValCATUnicodeString include, exclude, noshow;
    read_attribute_filter_list("Include List", args.get_read_arg_char(arg_include_list), include);
    read_attribute_filter_list("Exclude List", args.get_read_arg_char(arg_exclude_list), exclude);
    read_attribute_filter_list("Noshow List", args.get_read_arg_char(arg_noshow_list), noshow);
    path_element_list paths{nullptr, nullptr, nullptr};
    int error_count = 0;
    RD_topo_body_CATIA5(progress, args, &paths, nullptr, block, document, factory.get(), part,
                        Catia5_alias_lists{&include, &exclude, &noshow}, groups, &error_count);
    if (!(args.get_read_arg(arg_read_cgr) & 8)) name_geometry_outside_bodies(part);
    for (path_element_node* n = paths.head; n;) {
      path_element_node* next = n->next;
      delete n;
      n = next;
    }
    if (captures != 0 && ((args.get_read_arg(arg_read_views) & 1) || reader_state.entity_mask[CATIA5_MASK_TEXT])) {
      CATVar<CATIPrtPart> prt_part{CATBaseUnknown_var(part)};
      VXC_RD_CATIA5_FDT_captures_associated_geometry_wrapper(progress, args, 1, captures, start, nullptr, nullptr,
                                                             factory.get(), prt_part.get(), block, document, groups);
    }
    if (args.get_read_arg(arg_debug) & 4) print_gco_groups(block);
    if (args.get_read_arg(arg_read_axis_line) == 2)
      trim_infinite_lines(block, start, args.get_read_arg_double(arg_model_size));
  }
  time_step(progress, args, "END READ PART");
  return result;
}

void add_inertia_attributes(catia5_read_args& args, CATBaseUnknown* object, GCO_block_struct* block, int id) {
  if (!object || !block || id < 0) return;
  const int verbose = args.get_read_arg(arg_verbose);
  CATVar<CATIInertia> inertia{CATBaseUnknown_var(object)};
  if (!inertia) {
    if (verbose) log_warning("Warn: Failed to read Inertia\n");
    return;
  }
  double density = 0, mass = 0, cog[3], matrix[9], axes[9], moments[3], volume = 0, area = 0;
  if (FAILED(inertia->GetDensity(density)) || FAILED(inertia->GetMass(mass)) || FAILED(inertia->GetCOGPosition(cog)) ||
      FAILED(inertia->GetInertiaMatrix(matrix)) || FAILED(inertia->GetPrincipalAxes(axes)) ||
      FAILED(inertia->GetPrincipalMoments(moments)) || FAILED(inertia->GetVolume(volume)) ||
      FAILED(inertia->GetWetArea(area))) {
    if (verbose) log_warning("Warn: Failed to read Inertia\n");
    return;
  }
  if (density != 0) add_real_attribute(block, id, inertia_attribute_code, "DENSITY Kg/M^3", 1, &density);
  add_real_attribute(block, id, inertia_attribute_code, "MASS Kg", 1, &mass);
  add_real_attribute(block, id, inertia_attribute_code, "COG M", 3, cog);
  add_real_attribute(block, id, inertia_attribute_code, "INERTIA MATRIX KgM2", 9, matrix);
  add_real_attribute(block, id, inertia_attribute_code, "COMPONENTS PRINCIPAL AXES", 9, axes);
  add_real_attribute(block, id, inertia_attribute_code, "PRINCIPAL MOMENTS KgM^2", 3, moments);
  add_real_attribute(block, id, inertia_attribute_code, "INERTIA VOLUME M^3", 1, &volume);
  add_real_attribute(block, id, inertia_attribute_code, "INERTIA WET AREA M^2", 1, &area);
  if (!verbose) return;
  if (density != 0) log_info("Info: Density             : %-8g Kg/M^3\n", density);
  log_info("Info: Mass                : %-8g Kg\n", mass);
  log_info("Info: COG xyz             : %-8g, %-8g, %-8g M\n", cog[0], cog[1], cog[2]);
  log_info("Info: Inertia Matrix      : %-8g, %-8g, %-8g KgM^2\n", matrix[0], matrix[1], matrix[2]);
  log_info("Info:                     : %-8g, %-8g, %-8g KgM^2\n", matrix[3], matrix[4], matrix[5]);
  log_info("Info:                     : %-8g, %-8g, %-8g KgM^2\n", matrix[6], matrix[7], matrix[8]);
  log_info("Info: Principle Axes      : %-8g, %-8g, %-8g \n", axes[0], axes[1], axes[2]);
  log_info("Info:                     : %-8g, %-8g, %-8g \n", axes[3], axes[4], axes[5]);
  log_info("Info:                     : %-8g, %-8g, %-8g \n", axes[6], axes[7], axes[8]);
  log_info("Info: Principle Moments   : %-8g, %-8g, %-8g KgM^2\n", moments[0], moments[1], moments[2]);
  log_info("Info: Inertia Wetted Area : %-8g M^2\n", area);
  log_info("Info: Inertia Volume      : %-8g M^3\n", volume);
}
