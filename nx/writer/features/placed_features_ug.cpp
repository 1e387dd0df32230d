// Placed features of a CSG history (see placed_features_ug.h).
#include "nx/writer/features/placed_features_ug.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "nx/writer/services/feature_expressions.h"
#include "nx/writer/features/placement_faces_ug.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Creates holes, slots, grooves, pockets, bosses and pads on one NX body from their primitive
// records. A creator fetches its typed record, takes the frame from the feature information, finds
// a placement and hands the dimensions to NX as expression strings. Where no placement face
// exists, a fixed datum plane takes its place, except for grooves, which need a real face. Holes
// and slots flagged as through also look for faces to end on. The strings belong to Text objects,
// which have to live until the NX call has returned.
constexpr int kNoFace = -9999;

bool feat_diags() { return run_settings.nx_writer.feat_diags != 0; }

// An expression string of a field, freed when it goes.
class Text {
 public:
  // Takes ownership of the string that get_feature_expression builds from the expression and the
  // value.
  Text(const char* expression, double value) : text_(get_feature_expression(expression, value)) {}
  ~Text() { std::free(text_); }
  // Copying is barred because two owners would free the same string twice.
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  // For arguments and arrays that need a plain char*. The pointer is borrowed and dies with the
  // object.
  char* get() const { return text_; }
  operator const char*() const { return text_; }

 private:
  char* text_;
};

// The primitive record of the feature, or null for another type.
template <typename Record>
const Record* record_of(GCO_block_struct* block, int id, int type) {
  if (id <= 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& s = block->gco_data[id];
  // The type is compared after gco_dispatch_type has mapped it, not as it stands in the header.
  if (!s.header || !s.entity || gco_dispatch_type(s.header->entity_type) != GCO_PRIMSOL) return nullptr;
  const PRIMSOL* p = static_cast<const PRIMSOL*>(s.entity);
  // The cast below is unchecked, so this comparison is what ties the data to Record. A caller has
  // to pass the PSOL type that belongs to its record type.
  if (p->prim_type != type || !p->primitive) return nullptr;
  const Record* r = static_cast<const Record*>(p->primitive);
  // A record without feature information counts as missing, which lets frame_of and its callers
  // use finfo without a test.
  return r->finfo ? r : nullptr;
}

// O, N, X of the feature information.
struct Frame {
  const double* origin;
  const double* normal;
  const double* x;
};
// The names shift here: the frame's normal is the information's x_dir, and its x is y_dir. The
// pointers lead into the record, so a Frame is valid only as long as the block's data.
Frame frame_of(const FEATURE_INFO* f) { return {f->location, f->x_dir, f->y_dir}; }

struct Kind_texts {
  const char* name;  // boss, hole, slot, pocket, pad
  const char* datum_failure;
};

// The placement face of the feature on the body, or a fixed datum plane
// at O square to N when there is none: 0 with *placement, else the status.
int place(GCO_block_struct* block, int id, tag_t body, const Frame& f, const Kind_texts& kind, tag_t* placement,
          bool* on_datum = nullptr) {
  *placement = NULL_TAG;
  tag_t face = NULL_TAG;
  int status = find_placement_face(block, id, body, &face);
  if (on_datum) *on_datum = false;
  // Only this status leads to the datum plane. Any other non-zero status from the search is an
  // error and ends the feature.
  if (status == kNoFace) {
    log_warning("WARNING : Face for %s feature %d not obtained - ", kind.name, id);
    log_warning("Creating datum plane instead\n");
    status = report_uf_error(kind.datum_failure, UF_MODL_create_fixed_dplane(f.origin, f.normal, placement));
    if (status != 0) return status;
    if (on_datum) *on_datum = true;
  } else if (status != 0) {
    log_error("ERROR : Face for %s feature %d not obtained\n", kind.name, id);
    return status;
  } else {
    *placement = face;
  }
  // A caller that passes on_datum logs the tag itself, with wording for a face or a plane, so it
  // is not logged here as well.
  if (feat_diags() && !on_datum) log_debug("<FEAT> : Placement face/datum plane tag = %d\n", static_cast<int>(*placement));
  return 0;
}

// The start of a placed feature: its record, its frame and its
// placement: 0, -1 for another record, or the placement's status.
template <typename Record>
int start_placed(GCO_block_struct* block, int id, int type, tag_t body, const Kind_texts& kind, tag_t* feature,
                 const Record*& r, Frame& f, tag_t* placement, bool* on_datum = nullptr) {
  *feature = NULL_TAG;
  // Record is deduced from the caller's pointer. The record is checked before the frame is read
  // and before any face is searched for, so a wrong id makes no datum plane.
  r = record_of<Record>(block, id, type);
  if (!r) return -1;
  f = frame_of(r->finfo);
  return place(block, id, body, f, kind, placement, on_datum);
}

// The name of an expression text: the part before its '=', or the whole.
std::string name_part(const char* text) {
  const std::string s = text ? text : "";
  // Without an '=' find gives npos and substr keeps the whole text: "p12=5" becomes "p12", while
  // "25" stays "25". Null text gives an empty name.
  return s.substr(0, s.find('='));
}

}  // namespace

int create_boss_ug(GCO_block_struct* block, int id, tag_t body, tag_t* feature) {
  const PBOSS* r = nullptr;
  Frame f{};
  tag_t placement = NULL_TAG;
  if (int s = start_placed(block, id, PSOL_BOSS, body, {"boss", "Failure to create boss datum plane"}, feature, r, f,
                           &placement))
    return s;
  // Named locals keep the strings alive through the call below.
  const Text diameter(r->diameter_expr, r->diameter), height(r->height_expr, r->height),
      taper(r->taper_angle_expr, r->taper_angle);
  return report_uf_error("Failure to add boss to body",
                         UF_MODL_create_boss(f.origin, f.normal, diameter, height, taper, placement, feature));
}

// Makes a simple, countersunk or counterbored hole, or a counterbored one with a countersink made
// as a second feature. A through hole ends on another face of the body if one is found, and
// otherwise gets a very large depth.
int create_hole_ug(GCO_block_struct* block, int id, tag_t body, tag_t* feature) {
  const PHOLE* r = nullptr;
  Frame f{};
  tag_t placement = NULL_TAG;
  bool on_datum = false;
  if (int s = start_placed(block, id, PSOL_HOLE, body, {"hole", "Failure to create hole datum plane"}, feature, r, f,
                           &placement, &on_datum))
    return s;
  if (feat_diags())
    log_debug(on_datum ? "<FEAT> : Placement datum plane tag = %d\n" : "<FEAT> : Placement face tag = %d\n",
              static_cast<int>(placement));
  const char* depth_text = r->depth_expr;
  double depth = r->depth;
  tag_t through = NULL_TAG;
  // Declared outside the through branch because depth_text may point into it until the last hole
  // call is done.
  char far_depth[64];
  if (r->through_flag == 1) {
    int mismatch = 0;
    uf_list_p_t faces = nullptr;
    int status = find_feature_faces(block, id, body, &mismatch, &faces);
    int count = 0;
    if (status == 0 && faces) status = report_uf_error("Failure to ask body face count", UF_MODL_ask_list_count(faces, &count));
    if (status == 0 && feat_diags()) log_debug("<FEAT> : No. of faces in body = %d\n", count);
    // The first listed face other than the placement becomes the through face. The loop also stops
    // at the first item that cannot be read.
    for (int k = 0; status == 0 && k < count && through == NULL_TAG; ++k) {
      tag_t t = NULL_TAG;
      status = report_uf_error("Failure to ask body face list item", UF_MODL_ask_list_item(faces, k, &t));
      if (status == 0 && t != placement) through = t;
    }
    if (faces) UF_MODL_delete_list(&faces);
    // The search status stays inside this block: a failed search is not an error for the hole, it
    // just leads to the large depth.
    if (through != NULL_TAG) {
      if (feat_diags()) log_debug("<FEAT> : Through face found tag = %d\n", static_cast<int>(through));
    } else {
      // 5000 mm in model units; with units 10 this is 500 and the text "500.000000". Value and
      // text are replaced together, so the record's own depth expression is no longer used.
      depth = 5000 / (run_settings.units > 0 ? run_settings.units : 1);
      std::snprintf(far_depth, sizeof far_depth, "%f", depth);
      depth_text = far_depth;
    }
  }
  // Built only now, since the through branch may have changed the depth and its text.
  const Text diameter(r->diameter_expr, r->diameter), depth_string(depth_text, depth),
      tip(r->tip_angle_expr, r->tip_angle);
  int status = 0;
  // Type 2 is countersunk, 3 counterbored, 4 counterbored with a countersink added; any other
  // value makes a simple hole.
  if (r->drill_type == 2) {
    const Text csink_diameter(r->csink_diameter_expr, r->csink_diameter), csink_angle(r->csink_angle_expr, r->csink_angle);
    status = UF_MODL_create_c_sunk_hole(f.origin, f.normal, diameter, depth_string, csink_diameter, csink_angle, tip,
                                        placement, through, feature);
  } else if (r->drill_type == 3 || r->drill_type == 4) {
    const Text cbore_diameter(r->cbore_diameter_expr, r->cbore_diameter), cbore_depth(r->cbore_depth_expr, r->cbore_depth);
    status = UF_MODL_create_c_bore_hole(f.origin, f.normal, diameter, depth_string, cbore_diameter, cbore_depth, tip,
                                        placement, through, feature);
    if (status == 0 && r->drill_type == 4) {
      // The countersink from the counterbore's floor, its depth referring
      // to the two depths' expressions.
      double floor[3];
      // The floor lies cbore_depth along the normal from the origin: origin (0,0,10), normal
      // (0,0,-1) and depth 4 give (0,0,6).
      for (int q = 0; q < 3; ++q) floor[q] = f.origin[q] + r->cbore_depth * f.normal[q];
      tag_t datum = NULL_TAG;
      status = report_uf_error("Failure to create hole datum plane", UF_MODL_create_fixed_dplane(floor, f.normal, &datum));
      if (status != 0) return status;
      if (feat_diags()) log_debug("<FEAT> : Counter_bore_sink placement datum plane tag = %d\n", static_cast<int>(datum));
      // With depth "p3=20" and counterbore depth "p4=4" the text becomes "(p3)-(p4)" and the value
      // passed with it is 16, so the second hole reaches the same bottom as the first.
      std::string rest = "(";
      rest += name_part(depth_text);
      rest += ")-(";
      rest += name_part(r->cbore_depth_expr);
      rest += ")";
      const Text diameter2(r->diameter_expr, r->diameter), tip2(r->tip_angle_expr, r->tip_angle),
          depth2(rest.c_str(), depth - r->cbore_depth), csink_diameter(r->csink_diameter_expr, r->csink_diameter),
          csink_angle(r->csink_angle_expr, r->csink_angle);
      // The same output tag is passed again, so the caller ends up with the countersunk hole's
      // feature.
      status = UF_MODL_create_c_sunk_hole(floor, f.normal, diameter2, depth2, csink_diameter, csink_angle, tip2, datum,
                                          through, feature);
    }
  } else {
    status = UF_MODL_create_simple_hole(f.origin, f.normal, diameter, depth_string, tip, placement, through, feature);
  }
  // The hole calls above leave their status unreported, and it is reported once here. A failed
  // datum plane has already returned with its own message.
  return report_uf_error("Failure to add hole to body", status);
}

// Has no datum plane to fall back on, so it skips start_placed and asks for a groove face
// directly.
int create_groove_ug(GCO_block_struct* block, int id, tag_t body, tag_t* feature) {
  *feature = NULL_TAG;
  const PGRVE* r = record_of<PGRVE>(block, id, PSOL_GROOVE);
  if (!r) return -1;
  const Frame f = frame_of(r->finfo);
  tag_t face = NULL_TAG;
  int status = find_groove_face(block, id, body, &face);
  // A search that succeeds without giving a face is turned into -1, so the caller does not take it
  // for a groove made.
  if (status != 0 || face == NULL_TAG) {
    log_error("Error - face for groove feature %d not obtained\n", id);
    return status != 0 ? status : -1;
  }
  const Text diameter(r->diameter_expr, r->diameter), width(r->width_expr, r->width);
  // Type 2 is a ball groove and 3 a U groove, which alone needs the corner radius; every other
  // value is made rectangular.
  if (r->groove_type == 2) {  // ball: the width is the ball's diameter
    status = UF_MODL_create_ball_groove(f.origin, f.normal, diameter, width, face, feature);
  } else if (r->groove_type == 3) {
    const Text corner(r->radius_expr, r->radius);
    status = UF_MODL_create_u_groove(f.origin, f.normal, diameter, width, corner, face, feature);
  } else
    status = UF_MODL_create_rect_groove(f.origin, f.normal, diameter, width, face, feature);
  return report_uf_error("Failure to add groove to body", status);
}

int create_slot_ug(GCO_block_struct* block, int id, tag_t body, tag_t* feature) {
  const PSLOT* r = nullptr;
  Frame f{};
  tag_t placement = NULL_TAG;
  if (int s = start_placed(block, id, PSOL_SLOT, body, {"slot", "Failure to create slot datum plane"}, feature, r, f,
                           &placement))
    return s;
  tag_t through1 = NULL_TAG, through2 = NULL_TAG;
  // Without the flag both tags stay NULL_TAG and are passed on like that. With it, a failed face
  // search ends the slot, unlike a through hole, which goes on with a large depth.
  if (r->through_flag == 1)
    if (int s = find_slot_faces(block, id, body, &through1, &through2)) return s;
  // The slot's length comes from the record's distance field.
  const Text width(r->width_expr, r->width), depth(r->depth_expr, r->depth), length(r->distance_expr, r->distance);
  int status = 0;
  switch (r->slot_type) {
    case 2:  // ball: the width is the ball's diameter
      status = UF_MODL_create_ball_slot(f.origin, f.normal, f.x, width, depth, length, placement, through1, through2,
                                        feature);
      break;
    // The braces give the corner text a scope of its own; without them a jump to a later case
    // would bypass its initialisation, which C++ rejects.
    case 3: {  // U
      const Text corner(r->radius_expr, r->radius);
      status = UF_MODL_create_u_slot(f.origin, f.normal, f.x, width, depth, corner, length, placement, through1,
                                     through2, feature);
      break;
    }
    case 4: {  // T
      const Text bottom_width(r->bottom_width_expr, r->bottom_width), bottom_depth(r->bottom_depth_expr, r->bottom_depth);
      status = UF_MODL_create_t_slot(f.origin, f.normal, f.x, width, depth, bottom_width, bottom_depth, length,
                                     placement, through1, through2, feature);
      break;
    }
    case 5: {  // dove-tail
      const Text angle(r->angle_expr, r->angle);
      status = UF_MODL_create_dove_tail_slot(f.origin, f.normal, f.x, width, depth, angle, length, placement, through1,
                                             through2, feature);
      break;
    }
    // Any type other than 2 to 5 is made as a rectangular slot.
    default:
      status = UF_MODL_create_rect_slot(f.origin, f.normal, f.x, width, depth, length, placement, through1, through2,
                                        feature);
  }
  return report_uf_error("Failure to add slot to body", status);
}

int create_pocket_ug(GCO_block_struct* block, int id, tag_t body, tag_t* feature) {
  const PPOCK* r = nullptr;
  Frame f{};
  tag_t placement = NULL_TAG;
  if (int s = start_placed(block, id, PSOL_POCKET, body, {"pocket", "Failure to create pocket datum plane"}, feature, r, f,
                           &placement))
    return s;
  const Text floor(r->floor_radius_expr, r->floor_radius), taper(r->taper_angle_expr, r->taper_angle),
      depth(r->depth_expr, r->depth);
  int status = 0;
  // Type 2 is cylindrical and needs no X direction; every other value is made as a rectangular
  // pocket oriented by f.x.
  if (r->pocket_type == 2) {
    const Text diameter(r->diameter_expr, r->diameter);
    status = UF_MODL_create_cyl_pocket(f.origin, f.normal, diameter, depth, floor, taper, placement, feature);
  } else {
    const Text length(r->length_expr, r->length), width(r->width_expr, r->width),
        corner(r->corner_radius_expr, r->corner_radius);
    // The order is fixed: length, width, then depth. The array only borrows the pointers, so the
    // three Text objects must outlive the call.
    char* lengths[3] = {length.get(), width.get(), depth.get()};
    status = UF_MODL_create_rect_pocket(f.origin, f.normal, f.x, lengths, corner, floor, taper, placement, feature);
  }
  return report_uf_error("Failure to add pocket to body", status);
}

// Follows the rectangular pocket, but has no floor radius and no second shape to choose.
int create_pad_ug(GCO_block_struct* block, int id, tag_t body, tag_t* feature) {
  const PPAD* r = nullptr;
  Frame f{};
  tag_t placement = NULL_TAG;
  if (int s = start_placed(block, id, PSOL_PAD, body, {"pad", "Failure to create pad datum plane"}, feature, r, f,
                           &placement))
    return s;
  const Text length(r->length_expr, r->length), width(r->width_expr, r->width), height(r->height_expr, r->height),
      corner(r->corner_radius_expr, r->corner_radius), taper(r->taper_angle_expr, r->taper_angle);
  // The height stands third, in the place where the pocket has its depth.
  char* lengths[3] = {length.get(), width.get(), height.get()};
  return report_uf_error("Failure to add pad to body",
                         UF_MODL_create_rect_pad(f.origin, f.normal, f.x, lengths, corner, taper, placement, feature));
}
