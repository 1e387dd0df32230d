#pragma once
// The single connectors of a harness network: each connector's ".jt" file
// linked as the geometry of the node where a bundle segment it connects
// ends.
#include <cstdio>
#include <string>

#include "catia5/electrical/hmd_model.h"
#include "catia5/electrical/hmd_writer.h"
#include "catia5/helper_library/catia5_product.h"
#include "catia5/options/read_args.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_math.h"

// For every segment extremity of every bundle connection point of the
// connector whose point object has coordinates, the connector's geometry
// linked at that point (hmd_add_connector_geometry); the counts are traced.
void RD_elec_single_connector(std::FILE* log, catia5_read_args& args, GCO_block_struct* block, Catia5_product& tree,
                              const CATBaseUnknown_var& connector, const std::string& alias, Hmd_writer* writer,
                              Hmd_component_list* components, Hmd_topology* topology);

// Links the connector product's geometry (its part number's ".jt" file,
// found or added among the topology's geometries) to the node at the point
// when the topology has a segment and that node has no geometry yet; the
// outcome is traced with the connector's alias.  A connector of an empty
// part number names no file and links nothing.
void hmd_add_connector_geometry(Hmd_topology* topology, std::FILE* log, catia5_read_args& args,
                                GCO_block_struct* block, Catia5_product& tree, const CATBaseUnknown_var& connector,
                                const std::string& alias, const CATMathPoint& point);
