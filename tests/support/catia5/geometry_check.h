#pragma once
// The independent check of the CATIA V5 curve and surface readers: every
// GCO record evaluated by the geometry library against the layer's own
// evaluation of the CGM object it was read from.  Curves at nine points
// from end to end of their limits, surfaces at 7 x 7 points of their
// parameter box (limits beyond 1e5 clipped to it), each CATIA V5
// parameter mapped to the GCO one: through convert_surface_params_CATIA5
// for surfaces kept as their kind, unchanged for fitted surfaces (which
// keep the layer's parameters); for curves by their kind (a line's STRING
// over its limits, a conic's angle), and, for a fitted curve, the distance
// of the layer's point to the GCO curve.
#include <cstdint>
#include <string>
#include <vector>

#include "catia5/options/read_args.h"
#include "catia5/utilities/leg_lists.h"
#include "gco/model/gco_block.h"
#include "platform/caa/geometry/caa_geometry.h"

struct Geometry_check_row {
  std::uint32_t tag = 0;
  std::string kind;  // the layer's word for its kind
  int id = -1;       // the GCO entity, -1 when nothing was read
  int gco_type = 0;
  bool fitted = false;   // fitted to NURBS by the layer
  double distance = -1;  // the largest gap; -1 when it could not be measured
};

// Whether the curve's GCO entity was fitted (a PCURVE of a curve that is
// no NURBS curve).
bool curve_fitted(CATCurve* curve, GCO_block_struct* block, int id);
// The largest gap of the curve's GCO entity from the curve, or -1.
double curve_gap(CATCurve* curve, GCO_block_struct* block, int id);
// The same for a surface.
double surface_gap(CATSurface* surface, GCO_block_struct* block, int id);

// Reads one curve as the edge reader asks (keep analytic, usage 'n') or one
// surface as the face reader asks (the "convert_surfaces" mode, usage 'n')
// into the block and measures it.
Geometry_check_row check_curve(catia5_read_args& args, CATGeoFactory* factory, CATCurve* curve,
                               id_bucket_lists* tags, surface_list* cache, GCO_block_struct* block);
Geometry_check_row check_surface(catia5_read_args& args, CATGeoFactory* factory, CATSurface* surface,
                                 id_bucket_lists* tags, surface_list* cache, GCO_block_struct* block);

// Every curve and surface of the factory, in the order of making.
std::vector<Geometry_check_row> check_factory_geometry(catia5_read_args& args, CATGeoFactory* factory,
                                                       GCO_block_struct* block);

// A new block of one DESIGN slot (the caller frees it).
void start_geometry_block(GCO_block_struct* block, const char* name);

// catia5_probe geometry <part> <gco file>: one line "kind <kind> gco <type>
// distance <d>" per curve and surface, "max distance <d>", the block written
// to the file.  0, 1 when the part cannot be read or written.
int probe_geometry(int argc, char** argv);
