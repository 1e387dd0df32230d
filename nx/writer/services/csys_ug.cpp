// Coordinate systems and the geometry services of the NX writer (see
// csys_ug.h).
#include "nx/writer/services/csys_ug.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "gco/records/dimension2.h"
#include "gco/records/entity_dumps.h"
#include "gco/records/topology.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/convert/plane_recognition.h"
#include "geometry/convert/swept_recognition.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_intersection.h"
#include "math/vectors.h"
#include "nx/writer/services/attributes.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The gate in front of the static_casts in this code: a returned slot has a valid id, a header, an
// entity and the wanted dispatch type. An id that is negative or past the end, as an unset
// reference may be, gives null instead of a bad read.
const HEntity_definition* typed_slot(const GCO_block_struct* block, int id, int type) {
  if (!block || id < 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || !slot.entity || gco_dispatch_type(slot.header->entity_type) != type) return nullptr;
  return &slot;
}

// Gives 0 for a bad id or a missing header. Unlike typed_slot it does not check the entity
// pointer, so a caller that goes on to the entity has to test that itself.
int slot_type(const GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents || !block->gco_data[id].header) return 0;
  return gco_dispatch_type(block->gco_data[id].header->entity_type);
}

double distance(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The mere presence of the variable turns this on; its value is not looked at.
bool debug_on() { return (os_getenv("VXL_DEBUG") != nullptr); }

}  // namespace

int create_ug_csys(const double origin[3], const double orientation[9], tag_t* tag) {
  *tag = NULL_TAG;
  tag_t matrix = NULL_TAG;
  // The CSYS is built on a matrix object, so the matrix has to be made first. The nine orientation
  // values are passed on as three consecutive rows of three.
  if (create_ug_matrix(reinterpret_cast<const double(*)[3]>(orientation), matrix) != 0) return -1;
  if (int status = UF_CSYS_create_csys(origin, matrix, tag)) {
      log_error("Error %d creating CSYS - %s \n", status,
              uf_fail_text(status, "Unable to obtain UF error message").c_str());
    // Raises the run-wide error flag as well as returning -1; a matrix failure above returns -1
    // without touching the flag here.
    run_error_flag = 1;
    *tag = NULL_TAG;
    return -1;
  }
  // Hiding the symbol needs both the environment variable and QZD mode. A failure in this block
  // does not change the result, because the CSYS itself already exists and *tag is valid.
  if ((os_getenv("VX_BLANK_WCS_SYMBOL") != nullptr) && run_settings.qzd) {
    const int status = report_uf_error("UF_OBJ_set_blank_status on WCS symbol",
                                                     UF_OBJ_set_blank_status(*tag, UF_OBJ_BLANKED));
    // The marker attribute is set only once the blanking has worked, so VX_BLANKED is not put on a
    // symbol that is still visible.
    if (status == 0) {
      if (debug_on()) log_info("<INFO> - WCS symbol '%d' blanked\n", static_cast<int>(*tag));
      set_blanked_attribute(*tag);
    }
  }
  return 0;
}

// Classifies a face from its GCO surface record alone, without asking NX, which lets
// get_ug_face_data fall back on it. Both outputs are -1 unless a plane, cylinder, sphere or torus
// is recognised within the tolerance.
int classify_face_surface_ug(GCO_block_struct* block, int face_id, int* kind, int* face_type) {
  *kind = -1;
  *face_type = -1;
  const HEntity_definition* face_slot = typed_slot(block, face_id, GCO_FACE);
  if (!face_slot) return -1;
  const FACE* face = static_cast<const FACE*>(face_slot->entity);
  constexpr double tolerance = 1e-4;
  // srev is the surface to examine and may belong to the block; made is set only when a surface of
  // revolution was converted here. Only made may be freed at the end.
  const SREVOLUTION* srev = nullptr;
  SREVOLUTION* made = nullptr;
  if (const HEntity_definition* s = typed_slot(block, face->surfid, GCO_PSURFACE)) {
    const PSURFACE* psurface = static_cast<const PSURFACE*>(s->entity);
    PLANE* plane = nullptr;
    // The plane test comes before the conversion to a surface of revolution and ends the search.
    // Only its success matters, so the plane it made is freed at once.
    if (psurface_to_plane(psurface, &plane, tolerance) == 0 && plane) {
      free_plane(&plane);
      *kind = 0;
      *face_type = 8;
      return 0;
    }
    if (psurface_to_srevolution(psurface, &made, tolerance) != 0 || !made) return -1;
    srev = made;
  } else if (const HEntity_definition* r = typed_slot(block, face->surfid, GCO_SREVOLUTION)) {
    srev = static_cast<const SREVOLUTION*>(r->entity);
  } else {
    return -1;
  }
  void* analytic = nullptr;
  int type = 0, sense = 1;
  if (srev_to_analytic(srev, tolerance, &analytic, &type, &sense) == 0 && analytic) {
    // The face direction and the sense of the analytic form combine by sign: dirn -1 with sense 1
    // gives -1 and counts as against, while -1 with -1 gives 1 and does not. This picks between
    // the two cylinder codes and the two sphere codes; a torus has one code either way.
    const bool against = face->dirn * sense < 0;
    switch (type) {
      case GCO_CYLINDER:
        *kind = 1;
        *face_type = against ? 4 : 3;
        break;
      case GCO_SPHERE:
        *kind = 2;
        *face_type = against ? 6 : 5;
        break;
      case GCO_TORUS:
        *kind = 1;
        *face_type = 18;
        break;
      default: break;
    }
    // The analytic form is held as a void pointer, so it has to go back through the free function
    // of its own type. A cone is released here too, although it was given no code above.
    switch (type) {
      case GCO_CYLINDER: free_cylinder(reinterpret_cast<CYLINDER**>(&analytic)); break;
      case GCO_SPHERE: free_sphere(reinterpret_cast<SPHERE**>(&analytic)); break;
      case GCO_CONE: free_cone(reinterpret_cast<CONE**>(&analytic)); break;
      case GCO_TORUS: free_torus(reinterpret_cast<TORUS**>(&analytic)); break;
      default: break;
    }
  }
  if (made) free_srevolution(&made);
  // A recognised cone leaves *face_type at -1 and so ends as a failure, like a surface that was
  // not recognised.
  return *face_type >= 0 ? 0 : -1;
}

// Asks NX about the face already written for this GCO face, so tg_id must hold its tag. If one of
// the queries fails, *kind and *code are left as they were; read them only after a return of 0.
int get_ug_face_data(GCO_block_struct* block, int face_id, int* kind, int* code) {
  if (face_id < 0 || !typed_slot(block, face_id, GCO_FACE)) return -1;
  const int tag = block->gco_data[face_id].tg_id;
  if (tag <= 0) {
    log_error("Error - Invalid ug tag %d, for gco face id %d\n", tag, face_id);
    return -1;
  }
  const tag_t face = static_cast<tag_t>(tag);
  int type = 0, norm_dir = 0;
  double axis_point[3], axis[3], box[6], radius = 0, rad_data = 0;
  if (report_uf_error("UF_MODL_ask_face_data", UF_MODL_ask_face_data(face, &type, axis_point, axis, box,
                                                                                   &radius, &rad_data, &norm_dir)))
    return -1;
  double uv[4];
  if (report_uf_error("UF_MODL_ask_face_uv_minmax", UF_MODL_ask_face_uv_minmax(face, uv))) return -1;
  // The bounds come as u min, u max, v min, v max. The middle of the parameter box is sampled, so
  // u from 0 to 4 and v from 2 to 6 give (2, 4).
  const double middle[2] = {(uv[0] + uv[1]) / 2, (uv[2] + uv[3]) / 2};
  double point[3], u1[3], v1[3], u2[3], v2[3], normal[3], radii[2];
  if (report_uf_error("UF_MODL_ask_face_props",
                                    UF_MODL_ask_face_props(face, middle, point, u1, v1, u2, v2, normal, radii)))
    return -1;
  double q[3];
  // Steps one radius from the surface along the normal to find which side the normal points to. On
  // a cylinder of radius 5, a normal towards the axis puts q on the axis, with d = 0 and code 3; a
  // normal away from it puts q at d = 10, more than the radius, with code 4.
  for (int k = 0; k < 3; ++k) q[k] = point[k] + normal[k] * radius;
  double foot[3], t = 0, d = 0;
  point_ray_deviation(axis_point, axis, q, 3, foot, &t, &d);
  switch (type) {
    case 16:
      *kind = 1;
      *code = d <= radius ? 3 : 4;
      return 0;
    case 18:
      *kind = 2;
      *code = d <= radius ? 5 : 6;
      return 0;
    case 19:
      *kind = 1;
      *code = 18;
      return 0;
    case 22:
      *kind = 0;
      *code = 8;
      return 0;
    default:
      // Face types without a case of their own are judged from the GCO surface instead; the error
      // is logged only if that fails as well.
      if (classify_face_surface_ug(block, face_id, kind, code) == 0) return 0;
      log_error("Unable to determine type of feature\n");
      return -1;
  }
}

// Returns -1 when the NX curve starts away from the GCO start point, else 1. The answer is also 1
// when the direction cannot be determined, for instance with a missing vertex, another entity type
// or a failed evaluation, so 1 does not prove agreement.
int check_edge_direction(GCO_block_struct* block, int gco_id, tag_t nx_object) {
  const int type = slot_type(block, gco_id);
  // Start point in the first three values, end point in the last three, whichever branch fills
  // them.
  double ends[6];
  if (type == GCO_EDGE) {
    const EDGE* edge = static_cast<const EDGE*>(block->gco_data[gco_id].entity);
    const HEntity_definition* v0 = edge ? typed_slot(block, edge->vertid[0], GCO_VERTEX) : nullptr;
    const HEntity_definition* v1 = edge ? typed_slot(block, edge->vertid[1], GCO_VERTEX) : nullptr;
    if (!v0 || !v1) return 1;
    std::copy_n(static_cast<const VERTEX*>(v0->entity)->org, 3, ends);
    std::copy_n(static_cast<const VERTEX*>(v1->entity)->org, 3, ends + 3);
  } else if (type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE) {
    if (eval_gco_curve_ends(block, gco_id, ends) != 0) return 1;
  } else {
    if (debug_on()) log_write("INFO : gco id (%d) is not an edge (type = %d)\n", gco_id, type);
    return 1;
  }
  const bool debug = debug_on();
  if (debug)
    log_info("INFO : gco edge/curve %d (type %d) end points are (%f %f %f) (%f %f %f)\n", gco_id, type, ends[0],
             ends[1], ends[2], ends[3], ends[4], ends[5]);
  UF_EVAL_p_t evaluator = nullptr;
  if (report_uf_error("Failure to ask edge evaluator", UF_EVAL_initialize(nx_object, &evaluator))) {
    if (debug) {
      int nx_type = 0, nx_subtype = 0;
      UF_OBJ_ask_type_and_subtype(nx_object, &nx_type, &nx_subtype);
      log_info("INFO : UG (tag %d) type %d, %d\n", static_cast<int>(nx_object), nx_type, nx_subtype);
      const int curve = type == GCO_EDGE ? static_cast<const EDGE*>(block->gco_data[gco_id].entity)->curvid : -1;
      if (curve > 0 && curve < block->num_ents) print_gco_curve(block->gco_data, curve);
    }
    return 1;
  }
  double limits[2], start[3], end[3];
  int result = 1;
  // The calls run in order and stop at the first failure, because both points need the limits.
  // result then keeps its 1, and the evaluator is still freed below.
  if (!report_uf_error("Failure to ask edge limits", UF_EVAL_ask_limits(evaluator, limits)) &&
      !report_uf_error("Failure to ask edge start point",
                                     UF_EVAL_evaluate(evaluator, 0, limits[0], start, nullptr)) &&
      !report_uf_error("Failure to ask edge end point",
                                     UF_EVAL_evaluate(evaluator, 0, limits[1], end, nullptr))) {
    const double to_start = distance(ends, start), to_end = distance(ends, end);
    if (debug) {
      log_info("INFO : UG edge start pt (%f %f %f)\n", start[0], start[1], start[2]);
      log_info("INFO : UG edge end pt (%f %f %f)\n", end[0], end[1], end[2]);
      log_info("INFO : Gco Start/Start dists = %f, Start/End dist =  %f\n", to_start, to_end);
    }
    // Only the start distance decides; to_end serves the log. With units at 1 the limit is 0.02,
    // so a start 0.01 away gives 1 and one 5 away gives -1. A closed curve that starts at the same
    // point gives 1.
    result = to_start > 0.02 / run_settings.units ? -1 : 1;
  }
  UF_EVAL_free(evaluator);
  return result;
}

// i and j are positions in chain, not GCO ids. A return of 0 does not mean the curves touch: the
// caller has to judge the gap from *smallest. chain_start is written only when i is the first
// position and chain_end only when j is the last.
int intersect_dim_curves(GCO_block_struct* block, const int* chain, int length, int i, int j, double distances[4],
                         double* smallest, int* pair, double chain_start[3], double chain_end[3]) {
  if (!chain || i < 0 || j < 0 || i >= length || j >= length) return -1;
  double a[6], b[6];
  if (eval_gco_curve_ends(block, chain[i], a) != 0 || eval_gco_curve_ends(block, chain[j], b) != 0) return -1;
  // The index encodes the ends compared: 0 and 1 use the start of curve i, 2 and 3 its end; 0 and
  // 2 use the start of curve j, 1 and 3 its end. The selections at the bottom depend on this
  // order.
  distances[0] = distance(a, b);
  distances[1] = distance(a, b + 3);
  distances[2] = distance(a + 3, b);
  distances[3] = distance(a + 3, b + 3);
  *pair = 0;
  // The strict comparison keeps the lower index on a tie.
  for (int k = 1; k < 4; ++k)
    if (distances[k] < distances[*pair]) *pair = k;
  *smallest = distances[*pair];
  // Ends further apart than this do not join, so the curves are tested for a crossing. A crossing
  // returns -1 with the distances and the pair already filled in; no crossing carries on with the
  // nearest ends.
  if (*smallest > 0.1 / run_settings.units) {
    int count = 0;
    double* params_i = nullptr;
    double* params_j = nullptr;
    const int found = intersect_curves(block->gco_data[chain[i]].entity, slot_type(block, chain[i]),
                                       block->gco_data[chain[j]].entity, slot_type(block, chain[j]),
                                       0.01 / run_settings.units, &count, &params_i, &params_j);
    if (found != 0) {
      if (progress_switches.debug) log_info("<INFO> - curves %d and %d are not connected/intersected\n", i, j);
    } else if (count > 0) {
      if (progress_switches.debug) {
        for (int k = 0; k < count; ++k) {
          double p[3], q[3];
          log_info("<INFO> - Curves intersect %d, params %f %f\n", k, params_i[k], params_j[k]);
          if (eval_gco_curve(block, chain[i], 1, &params_i[k], 0, p) == 0)
            log_info("<INFO> - intersection pt 1 = %f %f %f\n", p[0], p[1], p[2]);
          if (eval_gco_curve(block, chain[j], 1, &params_j[k], 0, q) == 0)
            log_info("<INFO> - intersection pt 2 = %f %f %f\n", q[0], q[1], q[2]);
        }
      }
      gco_free(params_i);
      gco_free(params_j);
      return -1;
    }
    gco_free(params_i);
    gco_free(params_j);
  }
  // Takes the end that is not at the joint. For a line from (0,0) to (10,0) followed by one from
  // (10,0) to (10,5), the distances are 10, 11.18, 0 and 5, so the pair is 2, the chain starts at
  // (0,0) and it ends at (10,5).
  if (i == 0) std::copy_n(*pair <= 1 ? a + 3 : a, 3, chain_start);
  if (j == length - 1) std::copy_n(*pair == 1 || *pair == 3 ? b : b + 3, 3, chain_end);
  return 0;
}

int make_datum_lines(tag_t view, const DIMENSION2* dimension, int extension_lines, int (*datum_table)[10],
                     int rows, int* next_row) {
  if (!dimension || !datum_table || !next_row) return -1;
  struct Segment {
    double from[2], to[2];
  };
  // Segments are collected before anything is made in NX, so missing arrows or a missing arc
  // return -1 without leaving objects behind.
  std::vector<Segment> lines;
  if (extension_lines != 2) {
    std::vector<const Gco_dim2_term_symbol*> arrows;
    for (int k = 0; k < dimension->nsymbols; ++k)
      if (dimension->term_symbols[k] && dimension->term_symbols[k]->type == 1) arrows.push_back(dimension->term_symbols[k]);
    if (arrows.size() != 2) {
      log_debug("<DIM_INFO> - Unable to find two dimension arrows for datum line creation\n");
      return -1;
    }
    const Gco_dim_graphics* arc = nullptr;
    // The loop ends at the first matching graphic, so later arcs are ignored.
    for (int k = 0; k < dimension->ngraphics && !arc; ++k) {
      const Gco_dim_graphics* g = dimension->graphics[k];
      if (g && g->type == 0 && g->sub_type == 1) arc = g;
    }
    if (!arc) {
      log_debug("<DIM_INFO> - Unable to find arc origin for datum line creation\n");
      return -1;
    }
    const Gco_xy o = arc->dim_graphics.dim_arc.origin;
    // Each line covers the first tenth of the way from the arc origin to an arrow: origin (0,0)
    // and arrow (50,20) give a line to (5,2).
    for (const Gco_dim2_term_symbol* arrow : arrows)
      lines.push_back({{o.x, o.y}, {0.9 * o.x + 0.1 * arrow->position.x, 0.9 * o.y + 0.1 * arrow->position.y}});
  } else {
    // Here each line graphic gives one short line over its own first tenth. With no such graphics
    // nothing is made and the result is 0.
    for (int k = 0; k < dimension->ngraphics; ++k) {
      const Gco_dim_graphics* g = dimension->graphics[k];
      if (!g || g->type != 1 || g->sub_type != 0) continue;
      const Gco_line2d& l = g->dim_graphics.dim_line;
      lines.push_back({{l.start.x, l.start.y}, {0.9 * l.start.x + 0.1 * l.end.x, 0.9 * l.start.y + 0.1 * l.end.y}});
    }
  }
  int result = 0;
  for (const Segment& s : lines) {
    tag_t line = NULL_TAG;
    const UF_CURVE_line_t data{{s.from[0], s.from[1], 0}, {s.to[0], s.to[1], 0}};
    const int status = report_uf_error("UF_CURVE_create_line", UF_CURVE_create_line(&data, &line));
    // The table bounds are checked after the line exists, so a line that has no row is deleted
    // again. Lines from earlier turns stay in NX and in the table, and *next_row already counts
    // them.
    if (status != 0 || line == NULL_TAG || *next_row < 0 || *next_row >= rows) {
      if (line != NULL_TAG && status == 0) UF_OBJ_delete_object(line);
      log_debug("<DIM_INFO> - Error - Unable to create datum line\n");
      return -1;
    }
    char name[24];
    std::snprintf(name, sizeof name, "ENT%d", static_cast<int>(line));
    UF_OBJ_set_name(line, name);
    UF_OBJ_set_blank_status(line, UF_OBJ_BLANKED);
    if (debug_on()) log_debug("<DIAGS> - Datum Line %d created (tag %d)\n", *next_row, static_cast<int>(line));
    result = set_blanked_attribute(line);
    int* row = datum_table[*next_row];
    // Only the first four of the ten columns are set; the others keep what the caller put there.
    row[0] = static_cast<int>(line);
    row[1] = static_cast<int>(view);
    row[2] = 1;
    row[3] = 1;
    ++*next_row;
  }
  return result;
}

// Moves or copies the text of second into first. Where whole arrays move, second is left empty
// with a null pointer, so that freeing both rows later does not free the same pieces twice.
int merge_text_rows(Ug_text_row* first, Ug_text_row* second) {
  if (!first || !second) return -1;
  if (first->count == 0 && second->count > 0) {
    gco_free(first->stxt);
    first->stxt = second->stxt;
    first->count = second->count;
    second->stxt = nullptr;
    second->count = 0;
    return 0;
  }
  if (first->count == 1 && second->count == 1 && first->stxt[0] && second->stxt[0]) {
    Gco_dim2_stxt* a = first->stxt[0];
    const Gco_dim2_stxt* b = second->stxt[0];
    const Gco_dim2_stxt_params& p = a->params;
    const Gco_dim2_stxt_params& q = b->params;
    // Sizes must differ by less than a tenth of the first text's: at height 3.0 a second height of
    // 3.2 passes and 3.4 does not. As the comparison is strict, a zero height or width never
    // counts as alike, and such texts stay separate pieces.
    const bool alike = std::fabs(p.height - q.height) < 0.1 * p.height && std::fabs(p.width - q.width) < 0.1 * p.width &&
                       std::strncmp(p.font_name, q.font_name, sizeof p.font_name) == 0 && p.colour == q.colour;
    if (alike && a->string && b->string) {
      const int n = a->string->nchars + b->string->nchars;
      // Characters are ints counted by nchars with no terminator, so 3 and 4 of them need exactly
      // 7. The max avoids a request for zero bytes when both texts are empty.
      int* chars = static_cast<int*>(gco_malloc(sizeof(int) * static_cast<std::size_t>(std::max(n, 1))));
      if (!chars) return 0;
      // The old characters have to be copied before they are freed. second keeps its own piece in
      // this case, since only its characters were copied.
      std::copy_n(a->string->gco_chars, a->string->nchars, chars);
      std::copy_n(b->string->gco_chars, b->string->nchars, chars + a->string->nchars);
      gco_free(a->string->gco_chars);
      a->string->gco_chars = chars;
      a->string->nchars = n;
      return 0;
    }
  }
  if (first->count > 0 && second->count > 0) {
    const int n = first->count + second->count;
    auto** joined = static_cast<Gco_dim2_stxt**>(gco_malloc(sizeof(Gco_dim2_stxt*) * static_cast<std::size_t>(n)));
    if (!joined) return -1;
    std::copy_n(first->stxt, first->count, joined);
    std::copy_n(second->stxt, second->count, joined + first->count);
    // Only the two pointer arrays are freed; the pieces they pointed to now belong to the joined
    // array.
    gco_free(first->stxt);
    gco_free(second->stxt);
    first->stxt = joined;
    first->count = n;
    second->stxt = nullptr;
    second->count = 0;
  }
  // Also reached when second is empty, which leaves first unchanged and still counts as success.
  return 0;
}
