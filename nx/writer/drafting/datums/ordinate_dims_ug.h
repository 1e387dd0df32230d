#pragma once
// Ordinate dimensions: each hangs on an ordinate origin and a margin that
// the run shares.  The first ordinate dimension on an origin object, view,
// quadrant and direction makes the origin ("ORD_<n>", n counting the run's
// origins from 1) and its margin; later ones with the same reuse them for
// the rest of the run (unless VXL_CREATE_NEW_ORD is set).  An origin whose
// margin NX refuses stays in the part but is not listed, so the next
// ordinate dimension that would match it tries again.
//
// Settings: VXL_ORD_OFFSET_FAC (1.0) divides the margin offset;
// VXL_TEXT_ORIGIN set gives text placement 2 (else 1); VXL_ORD_NODISP_ORIGIN
// set makes origins with display 2 (else 1).

#include <vector>

#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_drafting_dims.h"

// Makes the ordinate dimension of dim (type 8, sub_type 0 horizontal or 1
// vertical, three datums): objects[0] the origin's record, objects[1] the
// point measured.  0 with *tag set, or -1 (nothing made but, perhaps, an
// origin).  value_index is not read.
int create_ordinate_dimension2_ug(const DIMENSION2* dim, int value_index, const double origin[3],
                                  const UF_DRF_text_t* text, const UF_DRF_object_t objects[2], tag_t* tag);

// One origin of the run's list.
struct Ordinate_origin {
  tag_t origin = NULL_TAG;
  int quadrant = 0;
  UF_DRF_object_t object{};  // the origin's record (its association type as initialised)
  tag_t margin = NULL_TAG;
  int margin_type = 0;       // 1 horizontal, 2 vertical
};
// The run's origins, newest first, and the number of origins made.
const std::vector<Ordinate_origin>& ordinate_origins();
int ordinate_origin_count();
// A new run: the list and the count emptied (program start, tests).
void reset_ordinate_origins();
