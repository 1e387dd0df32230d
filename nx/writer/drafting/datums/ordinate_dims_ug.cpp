/*
 * Makes NX ordinate dimensions in a fixed chain: an ordinate origin on the first object, a margin
 * on that origin, then the dimension from that margin to the second object. Origins and their
 * margins are kept in a list shared by all calls, so dimensions with the same first object, view,
 * modifier, quadrant and margin type use one pair. The list and the name counter last until
 * reset_ordinate_origins clears them, and the tags in the list name objects of the part they were
 * made in.
 */
#include "nx/writer/drafting/datums/ordinate_dims_ug.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "runtime/core/progress.h"

namespace {

std::vector<Ordinate_origin> origins;  // newest first
// Numbers the ORD_ names. It is raised before NX is asked for the origin, so after a failure it
// can be larger than the list.
int origin_count = 0;

enum { leader_graphic = 2, line_form = 0 };

// Puts the status in front of the routine's name for the message and hands back the result of
// report_uf_error, which the callers test against 0.
int report(const char* routine, int status) {
  char name[96];
  std::snprintf(name, sizeof name, "%d calling %s", status, routine);
  return report_uf_error(name, status);
}

void trace_object(const UF_DRF_object_t& o) {
  log_debug("<DIM_INFO> - object.object_tag = %d\n", static_cast<int>(o.object_tag));
  log_debug("<DIM_INFO> - object.object_view_tag = %d\n", static_cast<int>(o.object_view_tag));
  log_debug("<DIM_INFO> - object.object_assoc_type = %d\n", o.object_assoc_type);
}

// Traces where an origin lies (its dimension information).
void trace_origin(tag_t origin, int quadrant) {
  UF_DRF_dim_info_t* info = nullptr;
  if (report_uf_error("asking ord_info", UF_DRF_ask_dim_info(origin, &info)) != 0) return;
  log_debug("<DIM_INFO> -   Origin %f %f %f\n", info->dim_origin[0], info->dim_origin[1], info->dim_origin[2]);
  log_debug("<DIM_INFO> -   pos_quad_id %d\n", quadrant);
  // The information block comes from NX and has to be given back here; after a failed query the
  // function has already returned.
  UF_DRF_free_dimension(&info);
}

// Tag, modifier and view identify the object an origin sits on; the association type takes no part
// in the match.
bool same_object(const UF_DRF_object_t& a, const UF_DRF_object_t& b) {
  return a.object_tag == b.object_tag && a.object_assoc_modifier == b.object_assoc_modifier &&
         a.object_view_tag == b.object_view_tag;
}

}  // namespace

const std::vector<Ordinate_origin>& ordinate_origins() { return origins; }
int ordinate_origin_count() { return origin_count; }

// List and counter are cleared together, so the next origin is named ORD_1 again.
void reset_ordinate_origins() {
  origins.clear();
  origin_count = 0;
}

// objects[0] is what is measured from and objects[1] what is measured to. *tag is cleared at once,
// so each return of -1 leaves it at NULL_TAG.
int create_ordinate_dimension2_ug(const DIMENSION2* dim, int, const double origin[3], const UF_DRF_text_t* text,
                                  const UF_DRF_object_t objects[2], tag_t* tag) {
  *tag = NULL_TAG;
  const bool debug = nx_write_debug();
  if (dim->sub_type != 0 && dim->sub_type != 1) return -1;
  if (debug) print_dimension2(dim);
  if (dim->ndatum != 3) {
    log_error("Error - Cannot create associative UG dimension ");
    log_error("- type %d - DIM2_ORDINATE \n", dim->dim_type);
    return -1;
  }
  const bool horizontal = dim->sub_type == 0;
  if (debug) {
    log_debug("<DIM_INFO> - DIM2_ORDINATE type %d\n", dim->sub_type);
    for (int k = 0; k < 2; ++k)
      log_debug("<DIM_INFO> - obj %d, tag = %d, type = %d, mod = %d\n", k, static_cast<int>(objects[k].object_tag),
                objects[k].object_assoc_type, objects[k].object_assoc_modifier);
  }
  // Divides the leader length to give the margin offset further down; its sign is turned when the
  // first line runs towards smaller coordinates.
  double factor = env_divisor("VXL_ORD_OFFSET_FAC", 1.0);
  const int placement = std::getenv("VXL_TEXT_ORIGIN") ? 2 : 1;
  const int display = std::getenv("VXL_ORD_NODISP_ORIGIN") ? 2 : 1;
  // The quadrant from the first graphic; a positive value gives 5.
  int quadrant = 1;
  const Gco_dim_graphics* first = dim->ngraphics > 0 && dim->graphics ? dim->graphics[0] : nullptr;
  if (first && first->sub_type == line_form) {
    const Gco_line2d& l = first->dim_graphics.dim_line;
    // For sub_type 0 a first line running from y 20 to y 5 gives quadrant 4, for sub_type 1 one
    // running from x 20 to x 5 gives quadrant 2. Negating the factor puts the margin offset on the
    // opposite side.
    if (horizontal && l.start.y > l.end.y) {
      quadrant = 4;
      factor = -factor;
    } else if (!horizontal && l.start.x > l.end.x) {
      quadrant = 2;
      factor = -factor;
    }
  }
  // This replaces the quadrant found above but leaves the factor's sign, so the direction of the
  // first line still decides the side of the margin.
  if (dim->nvals > 0 && dim->value && dim->value[0] > 0) quadrant = 5;
  // 1 for sub_type 0 and 2 for sub_type 1; it is also part of the match, so the two directions do
  // not share a margin.
  const int margin_type = dim->sub_type + 1;
  // An origin of the run that matches.
  const Ordinate_origin* found = nullptr;
  // With the variable set no search is made and each dimension gets its own origin, which still
  // joins the list.
  if (!std::getenv("VXL_CREATE_NEW_ORD")) {
    if (debug) {
      trace_object(objects[0]);
      for (const Ordinate_origin& o : origins) {
        log_debug("<DIM_INFO> - origin_tag = %d\n", static_cast<int>(o.origin));
        log_debug("<DIM_INFO> - pos_quad_id = %d\n", o.quadrant);
        log_debug("<DIM_INFO> - object.object_tag = %d\n", static_cast<int>(o.object.object_tag));
        log_debug("<DIM_INFO> - object.object_view_tag = %d\n", static_cast<int>(o.object.object_view_tag));
        log_debug("<DIM_INFO> - object.object_assoc_type = %d\n", o.object.object_assoc_type);
        log_debug("<DIM_INFO> - ord_margin_tag = %d\n", static_cast<int>(o.margin));
      }
    }
    // The list is newest first, so the latest of several matching origins is taken.
    for (const Ordinate_origin& o : origins)
      if (same_object(o.object, objects[0]) && o.quadrant == quadrant && o.margin_type == margin_type) {
        found = &o;
        break;
      }
  }
  Ordinate_origin made;
  if (found) {
    log_debug("<DIM_INFO> - matching ordinate\n");
    if (debug) trace_origin(found->origin, found->quadrant);
  } else {
    if (debug) {
      trace_object(objects[0]);
      int type = 0, subtype = 0;
      UF_OBJ_ask_type_and_subtype(objects[0].object_tag, &type, &subtype);
      log_debug("<DIM_INFO> - object[0] - type = %d, subtype = %d, status = %d\n", type, subtype,
                UF_OBJ_ask_status(objects[0].object_tag));
    }
    char name[32];
    std::snprintf(name, sizeof name, "ORD_%d", ++origin_count);
    tag_t new_origin = NULL_TAG;
    if (report("UF_DRF_create_ordorigin", UF_DRF_create_ordorigin(&objects[0], quadrant, 1, display, name, &new_origin)) !=
            0 ||
        new_origin == NULL_TAG)
      return -1;
    if (debug) {
      log_debug("<DIM_INFO> - Ordinate origin '%s', Tag %d created OK\n", name, static_cast<int>(new_origin));
      trace_origin(new_origin, quadrant);
    }
    // The margin: through the first graphic's start, as far off as the
    // leaders reach across the measuring direction.
    double point[3] = {0, 0, 0};
    if (first && first->sub_type == line_form) {
      point[0] = first->dim_graphics.dim_line.start.x;
      point[1] = first->dim_graphics.dim_line.start.y;
    }
    double leaders = 0;
    for (int k = 0; k < dim->ngraphics; ++k) {
      const Gco_dim_graphics* g = dim->graphics[k];
      if (!g || g->type != leader_graphic || g->sub_type != line_form) continue;
      const Gco_line2d& l = g->dim_graphics.dim_line;
      // Only the part across the measuring direction counts: for sub_type 0, leaders from y 10 to
      // 15 and from y 15 to 18 add up to 8.
      leaders += horizontal ? std::fabs(l.end.y - l.start.y) : std::fabs(l.end.x - l.start.x);
    }
    // A leader length of 8 gives 8 with factor 1, -8 with factor -1 and 4 with factor 2.
    const double offset = leaders / factor;
    const double direction[3] = {horizontal ? 1.0 : 0.0, horizontal ? 0.0 : 1.0, 0};
    if (debug) {
      log_debug("<DIM_INFO> - margin_xy_point[] = %f %f %f\n", point[0], point[1], point[2]);
      log_debug("<DIM_INFO> - total_leader_length = %f\n", leaders);
      log_debug("<DIM_INFO> - marginoffset dist = %f\n", offset);
      log_debug("<DIM_INFO> - pos_quad = %d\n", quadrant);
    }
    // The margin is tied to no object: an initialised but otherwise empty structure is passed
    // beside the point and direction.
    UF_DRF_object_t none;
    UF_DRF_init_object_structure(&none);
    tag_t margin = NULL_TAG;
    const int status = report("UF_DRF_create_ordmargin",
                              UF_DRF_create_ordmargin(margin_type, new_origin, &none, point, direction, offset, &margin));
    // An origin is listed only with its margin: without one every later
    // ordinate dimension that matched it would fail.
    if (status != 0 || margin == NULL_TAG) return -1;
    made.origin = new_origin;
    made.quadrant = quadrant;
    UF_DRF_init_object_structure(&made.object);
    made.object.object_tag = objects[0].object_tag;
    made.object.object_view_tag = objects[0].object_view_tag;
    made.object.object_assoc_modifier = objects[0].object_assoc_modifier;
    made.object.object2_tag = objects[0].object2_tag;
    for (int q = 0; q < 3; ++q) made.object.assoc_dwg_pos[q] = objects[0].assoc_dwg_pos[q];
    made.margin = margin;
    made.margin_type = margin_type;
    // Inserting at the front can move the elements, so found is taken only afterwards; it holds
    // until the next insert or reset.
    origins.insert(origins.begin(), made);
    found = &origins.front();
  }
  if (debug) {
    log_debug("<DIM_INFO> - o->ord_margin_tag = %d\n", static_cast<int>(found->margin));
    log_debug("<DIM_INFO> - o->margin_type = %d\n", found->margin_type);
    log_debug("<DIM_INFO> - pos_quad = %d\n", quadrant);
    log_debug("<DIM_INFO> - off_fac = %f\n", factor);
    log_debug("<DIM_INFO> - object[1].object_tag = %d\n", static_cast<int>(objects[1].object_tag));
    log_debug("<DIM_INFO> - object[1].object_assoc_type = %d\n", objects[1].object_assoc_type);
    log_debug("<DIM_INFO> - object[1].object_view_tag = %d\n", static_cast<int>(objects[1].object_view_tag));
    log_debug("<DIM_INFO> - object[1].object_assoc_modifier = %d\n", objects[1].object_assoc_modifier);
  }
  tag_t made_dim = NULL_TAG;
  // Reused and new origins meet here. If this call fails, the origin and margin stay listed and
  // can serve later dimensions.
  if (report("UF_DRF_create_orddimension", UF_DRF_create_orddimension(found->margin, found->margin_type, &objects[1], 0.0,
                                                                      0.0, text, placement, origin, &made_dim)) != 0 ||
      made_dim == NULL_TAG)
    return -1;
  *tag = made_dim;
  return 0;
}
