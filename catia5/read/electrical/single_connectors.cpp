// The single connectors of a harness network (single_connectors.h).
#include "catia5/read/electrical/single_connectors.h"

#include <memory>

#include "catia5/read/electrical/product_geometry.h"
#include "catia5/read/electrical/segment_shapes.h"
#include "platform/caa/features/caa_electrical.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

void RD_elec_single_connector(std::FILE* log, catia5_read_args& args, GCO_block_struct* block, Catia5_product& tree,
                              const CATBaseUnknown_var& connector, const std::string& alias, Hmd_writer*,
                              Hmd_component_list*, Hmd_topology* topology) {
  CATVar<CATIElbSingleConnector> single{connector};
  CATListValCATBaseUnknown_var* held = nullptr;
  if (!single || FAILED(single->ListBundleCnctPts(held)) || !held) return;
  const std::unique_ptr<CATListValCATBaseUnknown_var> points(held);
  log_info("Single Connector has %d ListBundleCnctPts\n", points->Size());
  for (int i = 1; i <= points->Size(); ++i) {
    CATVar<CATIElbBundleCnctPt> point{(*points)[i]};
    CATListValCATBaseUnknown_var* ends = nullptr;
    if (!point || FAILED(point->ListBundleSegmentExtremities(ends)) || !ends) continue;
    const std::unique_ptr<CATListValCATBaseUnknown_var> extremities(ends);
    log_info("BundleCnctPt has %d BundleSegmentExtremities\n", extremities->Size());
    for (int k = 1; k <= extremities->Size(); ++k) {
      CATVar<CATIEhiBnlSegmentExtremity> extremity{(*extremities)[k]};
      CATBaseUnknown_var object;
      if (!extremity || FAILED(extremity->GetPointObject(object)) || !CATISpecObject_var(object)) continue;
      double at[3] = {0, 0, 0};
      if (!elec_point_coordinates(object, at)) continue;
      hmd_add_connector_geometry(topology, log, args, block, tree, connector, alias, CATMathPoint(at[0], at[1], at[2]));
    }
  }
}

void hmd_add_connector_geometry(Hmd_topology* topology, std::FILE*, catia5_read_args& args, GCO_block_struct*,
                                Catia5_product&, const CATBaseUnknown_var& connector, const std::string& alias,
                                const CATMathPoint& point) {
  Elec_product_geometry g;
  if (!topology || !elec_product_geometry(args, connector, g)) return;
  const char* geometry =
      g.file.empty() ? nullptr : hmd_find_geometry(&topology->geometries, g.file.c_str(), g.description.c_str());
  const char* node = topology->segment_count > 0 && geometry
                         ? hmd_link_geometry_at(&topology->nodes, &point, g.coefficients, geometry)
                         : nullptr;
  if (node)
    log_info("Elec: Added connector %s as geometry id %s to node %s for segment %s\n", alias.c_str(), geometry, node,
             topology->head->id);
  else
    log_info("Elec: Failed to add connector %s geometry id %s to segment node\n", alias.c_str(),
             geometry ? geometry : "");
}
