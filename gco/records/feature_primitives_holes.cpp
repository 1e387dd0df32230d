// Create, copy and free of the feature primitive records of PRIMSOL types 16
// to 25: hole, slot, groove, pocket, boss, pad, user-defined feature,
// fillet, draft and chamfer.  Each opens with its feature information block
// and holds its parameters as values with their expression texts.

#include "gco/records/primitive_layout.h"

// Gathers loose arguments into a temporary record of the right type and hands it to a shared
// builder, which makes the record the caller receives. Copies and frees go through shared helpers
// too, and the descriptor of a type, such as phole_desc here, is the same in its create, copy and
// free, so the three work from one layout. Nothing is kept between calls. A record starts in a
// create or copy, belongs to the caller and ends in the free of its own type.
PHOLE* create_phole(int mode, const FEATURE_INFO* finfo, int drill_type, double diameter,
                    const char* diameter_expr, double depth, const char* depth_expr,
                    double tip_angle, const char* tip_angle_expr, int through_flag,
                    double csink_diameter, const char* csink_diameter_expr,
                    double cbore_diameter, const char* cbore_diameter_expr,
                    double cbore_depth, const char* cbore_depth_expr, double csink_angle,
                    const char* csink_angle_expr) {
  // The empty braces zero the whole record, so a field added to PHOLE but not assigned below would
  // reach build_typed as 0 or null. The struct has no destructor, so leaving the function releases
  // none of the caller's pointers held in it.
  PHOLE given{};
  // The fields are non-const because a finished record owns what they point to, while given only
  // borrows; unconst bridges the two. The borrowed pointers must stay valid until build_typed
  // returns.
  given.finfo = unconst(finfo);
  given.drill_type = drill_type;
  given.diameter = diameter;
  given.diameter_expr = unconst(diameter_expr);
  given.depth = depth;
  given.depth_expr = unconst(depth_expr);
  given.tip_angle = tip_angle;
  given.tip_angle_expr = unconst(tip_angle_expr);
  given.through_flag = through_flag;
  given.csink_diameter = csink_diameter;
  given.csink_diameter_expr = unconst(csink_diameter_expr);
  given.cbore_diameter = cbore_diameter;
  given.cbore_diameter_expr = unconst(cbore_diameter_expr);
  given.cbore_depth = cbore_depth;
  given.cbore_depth_expr = unconst(cbore_depth_expr);
  // The countersink angle comes last, after the counterbore values, and not beside csink_diameter.
  // Value and text pairs all have the same types, so two swapped pairs in a call still compile.
  given.csink_angle = csink_angle;
  given.csink_angle_expr = unconst(csink_angle_expr);
  // The mode decides whether the gathered values count: 2600 copies them, while 0 and -1 give the
  // defaults. A null finfo is therefore fine for an empty record but gives error 7 and a null
  // result in mode 2600.
  return build_typed(phole_desc, mode, given);
}

// Stores every dimension whatever slot_type says; no value is checked against the type here. The
// flag through_flag stands between the distance and bottom_width pairs, so the run of value and
// text pairs is broken there.
PSLOT* create_pslot(int mode, const FEATURE_INFO* finfo, int slot_type, double width,
                    const char* width_expr, double depth, const char* depth_expr,
                    double distance, const char* distance_expr, int through_flag,
                    double bottom_width, const char* bottom_width_expr,
                    double bottom_depth, const char* bottom_depth_expr, double radius,
                    const char* radius_expr, double angle, const char* angle_expr) {
  PSLOT given{};
  given.finfo = unconst(finfo);
  given.slot_type = slot_type;
  given.width = width;
  given.width_expr = unconst(width_expr);
  given.depth = depth;
  given.depth_expr = unconst(depth_expr);
  given.distance = distance;
  given.distance_expr = unconst(distance_expr);
  given.through_flag = through_flag;
  given.bottom_width = bottom_width;
  given.bottom_width_expr = unconst(bottom_width_expr);
  given.bottom_depth = bottom_depth;
  given.bottom_depth_expr = unconst(bottom_depth_expr);
  given.radius = radius;
  given.radius_expr = unconst(radius_expr);
  given.angle = angle;
  given.angle_expr = unconst(angle_expr);
  return build_typed(pslot_desc, mode, given);
}

// Has the plain create pattern with three value and text pairs. The type code comes before the
// diameter, and a double passed in its place would be converted to int, 2.5 becoming 2.
PGRVE* create_pgrve(int mode, const FEATURE_INFO* finfo, int groove_type, double diameter,
                    const char* diameter_expr, double width, const char* width_expr,
                    double radius, const char* radius_expr) {
  PGRVE given{};
  given.finfo = unconst(finfo);
  given.groove_type = groove_type;
  given.diameter = diameter;
  given.diameter_expr = unconst(diameter_expr);
  given.width = width;
  given.width_expr = unconst(width_expr);
  given.radius = radius;
  given.radius_expr = unconst(radius_expr);
  return build_typed(pgrve_desc, mode, given);
}

// Keeps diameter as well as length and width for both pocket types, so a reader of the record must
// look at pocket_type to know which of them apply.
PPOCK* create_ppock(int mode, const FEATURE_INFO* finfo, int pocket_type, double diameter,
                    const char* diameter_expr, double length, const char* length_expr,
                    double width, const char* width_expr, double depth,
                    const char* depth_expr, double floor_radius,
                    const char* floor_radius_expr, double corner_radius,
                    const char* corner_radius_expr, double taper_angle,
                    const char* taper_angle_expr) {
  PPOCK given{};
  given.finfo = unconst(finfo);
  given.pocket_type = pocket_type;
  given.diameter = diameter;
  given.diameter_expr = unconst(diameter_expr);
  given.length = length;
  given.length_expr = unconst(length_expr);
  given.width = width;
  given.width_expr = unconst(width_expr);
  given.depth = depth;
  given.depth_expr = unconst(depth_expr);
  given.floor_radius = floor_radius;
  given.floor_radius_expr = unconst(floor_radius_expr);
  given.corner_radius = corner_radius;
  given.corner_radius_expr = unconst(corner_radius_expr);
  given.taper_angle = taper_angle;
  given.taper_angle_expr = unconst(taper_angle_expr);
  return build_typed(ppock_desc, mode, given);
}

// Takes no type code, unlike the pocket and pad creates, so the first dimension follows finfo
// directly.
PBOSS* create_pboss(int mode, const FEATURE_INFO* finfo, double diameter,
                    const char* diameter_expr, double height, const char* height_expr,
                    double taper_angle, const char* taper_angle_expr) {
  PBOSS given{};
  given.finfo = unconst(finfo);
  given.diameter = diameter;
  given.diameter_expr = unconst(diameter_expr);
  given.height = height;
  given.height_expr = unconst(height_expr);
  given.taper_angle = taper_angle;
  given.taper_angle_expr = unconst(taper_angle_expr);
  return build_typed(pboss_desc, mode, given);
}

// Sets pad_type from the caller without checking it. The corner radius and taper angle are stored
// as given, zero included.
PPAD* create_ppad(int mode, const FEATURE_INFO* finfo, int pad_type, double length,
                  const char* length_expr, double width, const char* width_expr,
                  double height, const char* height_expr, double corner_radius,
                  const char* corner_radius_expr, double taper_angle,
                  const char* taper_angle_expr) {
  PPAD given{};
  given.finfo = unconst(finfo);
  given.pad_type = pad_type;
  given.length = length;
  given.length_expr = unconst(length_expr);
  given.width = width;
  given.width_expr = unconst(width_expr);
  given.height = height;
  given.height_expr = unconst(height_expr);
  given.corner_radius = corner_radius;
  given.corner_radius_expr = unconst(corner_radius_expr);
  given.taper_angle = taper_angle;
  given.taper_angle_expr = unconst(taper_angle_expr);
  return build_typed(ppad_desc, mode, given);
}

// Holds a bare integer with no expression text, so finfo is the only pointer to be copied in mode
// 2600.
PUSER* create_puser(int mode, const FEATURE_INFO* finfo, int user_value) {
  PUSER given{};
  given.finfo = unconst(finfo);
  given.user_value = user_value;
  return build_typed(puser_desc, mode, given);
}

// Takes no edge list of its own: the edges to round are those in finfo, which must be filled in
// before the call because mode 2600 copies the block at that moment.
PFILL* create_pfill(int mode, const FEATURE_INFO* finfo, double radius,
                    const char* radius_expr) {
  PFILL given{};
  given.finfo = unconst(finfo);
  given.radius = radius;
  given.radius_expr = unconst(radius_expr);
  return build_typed(pfill_desc, mode, given);
}

// Has the same parameter types as create_pfill, so only the returned record type tells a mixed-up
// call apart.
PDRFT* create_pdrft(int mode, const FEATURE_INFO* finfo, double angle,
                    const char* angle_expr) {
  PDRFT given{};
  given.finfo = unconst(finfo);
  given.angle = angle;
  given.angle_expr = unconst(angle_expr);
  return build_typed(pdrft_desc, mode, given);
}

PCHMF* create_pchmf(int mode, const FEATURE_INFO* finfo, int chamfer_type, double offset1,
                    const char* offset1_expr, double offset2, const char* offset2_expr,
                    double angle, const char* angle_expr) {
  PCHMF given{};
  given.finfo = unconst(finfo);
  given.chamfer_type = chamfer_type;
  given.offset1 = offset1;
  given.offset1_expr = unconst(offset1_expr);
  given.offset2 = offset2;
  given.offset2_expr = unconst(offset2_expr);
  given.angle = angle;
  given.angle_expr = unconst(angle_expr);
  return build_typed(pchmf_desc, mode, given);
}

// Each copy names the descriptor of its own type and takes the address of the pointer, as the
// frees do. The result is a separate record that needs its own free.
PHOLE* copy_phole(PHOLE** source) { return copy_typed(phole_desc, source); }
PSLOT* copy_pslot(PSLOT** source) { return copy_typed(pslot_desc, source); }
PGRVE* copy_pgrve(PGRVE** source) { return copy_typed(pgrve_desc, source); }
PPOCK* copy_ppock(PPOCK** source) { return copy_typed(ppock_desc, source); }
PBOSS* copy_pboss(PBOSS** source) { return copy_typed(pboss_desc, source); }
PPAD* copy_ppad(PPAD** source) { return copy_typed(ppad_desc, source); }
// The feature block decides whether there is anything to copy: a source with user_value 7 but a
// null finfo gives an empty record, and the 7 is not carried over.
PUSER* copy_puser(PUSER** source) { return copy_typed(puser_desc, source); }
PFILL* copy_pfill(PFILL** source) { return copy_typed(pfill_desc, source); }
PDRFT* copy_pdrft(PDRFT** source) { return copy_typed(pdrft_desc, source); }
PCHMF* copy_pchmf(PCHMF** source) { return copy_typed(pchmf_desc, source); }

// The address is taken so that the caller's pointer can be nulled. Other pointers to the same
// record are not changed and must not be used afterwards.
void free_phole(PHOLE** record) { free_typed(phole_desc, record); }
void free_pslot(PSLOT** record) { free_typed(pslot_desc, record); }
void free_pgrve(PGRVE** record) { free_typed(pgrve_desc, record); }
void free_ppock(PPOCK** record) { free_typed(ppock_desc, record); }
void free_pboss(PBOSS** record) { free_typed(pboss_desc, record); }
void free_ppad(PPAD** record) { free_typed(ppad_desc, record); }
void free_puser(PUSER** record) { free_typed(puser_desc, record); }
void free_pfill(PFILL** record) { free_typed(pfill_desc, record); }
void free_pdrft(PDRFT** record) { free_typed(pdrft_desc, record); }
// Releases the record's own block and texts, not the ones passed to create_pchmf, which stay with
// the caller.
void free_pchmf(PCHMF** record) { free_typed(pchmf_desc, record); }
