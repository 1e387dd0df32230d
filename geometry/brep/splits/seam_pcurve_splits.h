#pragma once
// The (u, v) boundary curves of a face on a surface closed in u or v cut
// where they cross the seam, so that no boundary curve runs across it.
#include "gco/model/gco_block.h"

// On a surface of closure 1 in u or v (check_surface_closed), every use of
// the face whose (u, v) curve crosses the seam line, the middle line or the
// high line of a closed direction of the surface's box is cut there with
// its edge, 3D curve and partner use (split_face_edges_at_iso_lines); the
// new entities take slots from num_ents on.  A face on an open surface, a
// face with a use that has no (u, v) curve yet, or one whose surface's
// closure cannot be asked, is left alone with 0.  A cut that fails leaves
// the face half cut: it is marked deleted (he_id -1) after "Error - face %d
// edge curves cannot be split at the surface seam\n" on the error channel,
// and the result is -1.
int split_closed_face_pcurves(GCO_block_struct* block, int face);
