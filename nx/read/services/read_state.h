#pragma once
// Run-time state of one NX read, shared by the read driver, the entity read
// loop and the entity readers.  The driver fills it (reset_nx_read_state at
// the start of a read, then the fields as it learns them); the readers only
// read it.  The layer mask of the read is the entity masks' layer table
// (runtime/options/entity_masks.h): entries 1 to 256 hold 1 (read), 2
// (invisible in the part but visible in a 3D view) or 0 (not read).  The
// solid table of the read is filled by the driver too.

#include <vector>

#include "platform/nxopen/api/uf_types.h"

struct Nx_read_state {
  // Millimetres per model unit: the `units` option to start with, then 1.0
  // for a metric top part and 25.4 for any other (recorded on DESIGN).
  double model_units = 1.0;
  // Millimetres per unit of the part being read: 1.0 metric, 25.4 inch;
  // 0 or below while the part's units are not known.
  double part_units = 0.0;
  // The factor that brings the part's lengths into the model unit
  // (0.03937007874015748, 25.4 or 1); every length a curve, plane or datum
  // reader takes from NX is multiplied by it.  See update_part_scale.
  double part_scale = 1.0;
  // 1 when the session's PMI queries may be used, 0 for NX 9.0.0, -1 not
  // known yet.
  int release_flag = -1;
  // The customer default object colour and NX's default creation colour: a
  // component in either colour has no colour of its own.
  int default_colours[2] = {0, 0};
  // The part being read is the input part (not a component part).
  int input_part = 1;
  // The session runs inside a running NX (option `internal`).
  int internal = 0;
  // The environment variable VXL_DEBUG is set: the readers' extra debug
  // lines are written.
  int vxl_debug = 0;
};
extern Nx_read_state nx_read_state;

// Back to the values above.
void reset_nx_read_state();
// VXL_DEBUG is set now: the readers write their extra debug lines.
bool nx_read_debug();
// part_scale from part_units and model_units: 1/25.4 for a metric part in
// an inch model, 25.4 for an inch part in a millimetre model, else 1 (also
// while part_units is not positive).
void update_part_scale();

// One solid body of the top part, as the read driver surveys them: the
// body, its prototype when it is an occurrence (else NULL_TAG), and
// whether it is to be read.
struct Nx_solid_record {
  tag_t tag;
  tag_t sol_occ;
  int required;
};
// The solid table of the read (filled by the read driver).
std::vector<Nx_solid_record>& nx_solid_table();
