#pragma once
// The contours of swept primitives brought into NX: the GCO sketches a
// primitive uses, the contour curves written as NX curves on the contour
// plane, and an NX sketch made of NX curves.  With the sketch option the
// parallelepiped and cylinder are rebuilt as extrusions and the sphere and
// cone as revolutions of a sketched profile, with the profile builders
// they use.  The WCS is changed only inside these routines and is set back
// before they return.

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/features.h"
#include "platform/nxopen/api/uf_types.h"

// Every GCO sketch not yet written (tg_id 0 or less) whose list of
// primitives holds `primitive_id`, passed to update_ug_sketch with the
// other operand's bodies.  Always 0.
int write_primitive_sketches(GCO_block_struct* block, int count, int primitive_id, int body_count,
                             const tag_t* bodies);

// The curves written as NX curves on the contour plane (origin, X axis,
// Y axis): their tags in order in `tags` (a curve NX refuses as
// degenerate is left out with a warning), each curve's slot tg_id its
// last tag.  0, or -1.
int create_contour_curves_ug(int count, const int* ids, GCO_block_struct* block, const double plane[9],
                             std::vector<tag_t>& tags);

// An NX sketch "SKETCH_<n>" (n the run's count of sketches made here) on
// the contour plane holding the curves.  0 with its tag, or -1.
int create_sketch_from_curves(const std::vector<tag_t>& tags, const double plane[9], tag_t* sketch);

// The profile of a primitive: its curves, its plane (origin, X axis, Y
// axis), the sweep direction or the axis point and direction, and for an
// extrusion its taper, limit and offset texts.
struct Primitive_profile {
  std::vector<tag_t> curves;
  double plane[9] = {};
  double axis_point[3] = {};
  double direction[3] = {};
  const char* taper = "0.0";
  std::string limits[2] = {"0.0", "0.0"};
  std::string offsets[2] = {"0.0", "0.0"};
};
// 0 or -1 each.
int create_cylinder_profile(const PROT& cylinder, Primitive_profile& profile);
int create_parallelepiped_profile(const PPIPD& block, Primitive_profile& profile);
int create_cone_profile(const PROT& cone, Primitive_profile& profile);
int create_sphere_profile(const PROT& sphere, Primitive_profile& profile);

// The primitive (type 2 or 3, resp. 1 or 4) as an extrusion, resp.
// revolution, of its sketched profile: 0 with the feature, else non-zero
// (the regular creator is then used).
int create_extruded_primitive_ug(int type, const HEntity_definition& slot, tag_t* feature);
int create_revolved_primitive_ug(int type, const HEntity_definition& slot, tag_t* feature);

// The WCS remembered and set back.
struct Saved_wcs {
  tag_t wcs = NULL_TAG;
};
// 0, or NX's status.
int save_wcs(Saved_wcs& saved);
// Sets the remembered WCS back: 0, or NX's status.
int restore_wcs(Saved_wcs& saved);

// Deletes a sweep feature of its own body (the body with it): 0, or the
// status reported with the text.
int delete_sweep_feature(tag_t feature, const char* failure_text);
