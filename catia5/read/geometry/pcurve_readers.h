#pragma once
// The readers of CATIA V5 curves on surfaces: P-circles, P-ellipses,
// P-hyperbolas and P-parabolas on a planar support into 3D CONIC entities,
// and a 2D line into a uv PCURVE in the GCO surface's parameters with the
// 3D edge curve it gives on that surface.
#include <cstdio>

#include "catia5/utilities/leg_lists.h"
#include "gco/model/gco_block.h"
#include "platform/caa/geometry/caa_geometry.h"

struct PCURVE;

// The conic of a P-curve on a plane (through offsets to their reference,
// and drafts and fillets to their support).  A support that is not a plane
// sets the error flag to 1 ("Warn: Surface for Pcircle is a <kind>\n" and
// the like under debug bit 1): the caller fits the curve instead.  The gco
// id of the CONIC, or -1.
int rd_pcircle_CATIA5(std::FILE* progress, int debug, int print_info, int unused, int usage, CATPCircle* curve,
                      double start, double end, GCO_block_struct* block, int* error);
int rd_pellipse_CATIA5(std::FILE* progress, int debug, int print_info, int unused, int usage, CATPEllipse* curve,
                       double start, double end, GCO_block_struct* block, int* error);
int rd_phyperbola_CATIA5(std::FILE* progress, int debug, int print_info, int unused, int usage,
                         CATPHyperbola* curve, double start, double end, GCO_block_struct* block, int* error);
int rd_pparabola_CATIA5(std::FILE* progress, int debug, int print_info, int unused, int usage,
                        CATPParabola* curve, double start, double end, GCO_block_struct* block, int* error);

// A 2D line between the edge's parameters: its ends in the parameters of
// the GCO surface `surface_id` (found for the line's support in bucket 1 of
// the tag map when -1), the uv PCURVE between them into *uv_curve (the
// caller's), and the 3D edge curve on the surface.  With the check flag a
// curve that is not a PCURVE must pass through the surface points of the
// line's ends within 0.001.  The gco id of the edge curve, or -1.
int rd_2d_line_CATIA5(std::FILE* progress, int debug, int edge_index, int check, int surface_id,
                      std::uint32_t edge_tag, int usage, CATPLine* line, double start, double end,
                      id_bucket_lists* tags, GCO_block_struct* block, PCURVE** uv_curve, int* error);
