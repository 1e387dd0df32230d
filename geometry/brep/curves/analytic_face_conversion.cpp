// Faces on analytic and ruled surfaces moved onto surfaces of revolution and
// psurfaces, their (u, v) curves kept on the new parameters.
#include "geometry/brep/curves/analytic_face_conversion.h"

#include <algorithm>
#include <cmath>

#include "gco/model/gco_dispatch.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/domain_periods.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/eval/curve_sampling.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_trim.h"
#include "runtime/core/progress.h"

namespace {

// Counts the uses of all domains together. edgeptr and edgecurve are flat arrays over these uses,
// so this is the bound for walking either of them.
int use_count(const FACE* face) { return sum_counts(face->nedges, face->ndom); }

// Puts the new record into the surface's slot in place of the old one.
void replace_surface_record(GCO_block_struct* block, int surface, int type, void* record) {
  // The slot keeps its id, so references to the surface stay valid while its record changes. The
  // old record has to be freed before the header's type is overwritten, because that type selects
  // how it is freed. Pointers to the old record that a caller still holds are dead afterwards.
  HEntity_definition& slot = block->gco_data[surface];
  void* old = slot.entity;
  free_record_by_type(slot.header->entity_type, &old);
  slot.entity = record;
  slot.header->entity_type = type;
}

void free_srev(SREVOLUTION** srev) {
  void* record = *srev;
  free_record_by_type(GCO_SREVOLUTION, &record);
  *srev = nullptr;
}

// Whether the face has a domain of one vertex-loop use (a cone's apex).
bool has_apex_loop(const FACE* face) {
  int start = 0;
  for (int d = 0; d < face->ndom; ++d) {
    // `start` is the flat index of the domain's first use, and a negative edgeptr there marks a
    // vertex and not an edge.
    if (face->nedges[d] == 1 && face->edgeptr[start] < 0) return true;
    start += face->nedges[d];
  }
  return false;
}

// The cone and cylinder worker; `cone` for the cone's variant.
int straight_face_to_srev(GCO_block_struct* block, int face_id, int surface, bool cone) {
  FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  const int type = cone ? GCO_CONE : GCO_CYLINDER;
  void* old = typed_record(block->gco_data, block->num_ents, surface, type);
  if (!face || !old) return -1;
  SREVOLUTION* srev = nullptr;
  const int made = cone ? cone_to_srev(static_cast<CONE*>(old), &srev)
                        : cylinder_to_srev(static_cast<const CYLINDER*>(old), &srev);
  if (made != 0 || !srev) return -1;
  double box[4] = {0, 0, 0, 0};
  // Without curves there is no range to fit and nothing to rescale, so the surface goes in with
  // its provisional generator and full turn.
  if (uv_box_of_face_curves(face, box) != 0) {
    replace_surface_record(block, surface, GCO_SREVOLUTION, srev);
    return 0;
  }
  const double umin = box[0], vmin = box[1], umax = box[2], vmax = box[3];
  const double range = umax - umin;
  const bool apex = cone && has_apex_loop(face);
  // The generator along the face's u range.
  auto* line = srev->generator && srev->generator->gen_type == GCO_STRING
                   ? static_cast<STRING*>(srev->generator->gen_entity)
                   : nullptr;
  // The curves are divided by `range` below, so a face with next to no extent in u is refused
  // before anything is changed.
  if (!line || line->nsections < 1 || line->sections[0].npoints != 2 || !(range > 1e-5)) {
    free_srev(&srev);
    return -1;
  }
  GCO_XYZ* ends = line->sections[0].points;
  const double d[3] = {ends[1].x - ends[0].x, ends[1].y - ends[0].y, ends[1].z - ends[0].z};
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (length < 1e-6) {
    free_srev(&srev);
    return -1;
  }
  // The start point is kept apart because ends[0] is overwritten before ends[1] is computed from
  // it. The old u is a distance along the line: from a start at height 0, a range of 2 to 7 puts
  // the ends at heights 2 and 7.
  const GCO_XYZ first = ends[0];
  ends[0] = GCO_XYZ{first.x + d[0] * umin / length, first.y + d[1] * umin / length, first.z + d[2] * umin / length};
  ends[1] = GCO_XYZ{first.x + d[0] * umax / length, first.y + d[1] * umax / length, first.z + d[2] * umax / length};
  // u of the curves from [umin, umax] onto [0, 1].
  for (int i = 0; i < use_count(face); ++i) {
    PCURVE* c = face->edgecurve[i];
    if (!c || c->npoints < 1 || !c->poles || (cone && face->edgeptr[i] < 0)) continue;
    // The new origin is the first pole's scaled u, so that pole becomes 0 and the others are
    // offsets from it. With umin 2, range 4, origin 1 and poles 3 and 5, t is 0.5 and the poles
    // become 0 and 0.5, which is u 0.5 and 1. t is taken before the loop changes the poles, and
    // the origin is replaced after it because the loop still reads the old one.
    const double t = (c->poles[0][0] + c->origin[0] - umin) / range;
    for (int k = 0; k < c->npoints; ++k) c->poles[k][0] = (c->origin[0] + c->poles[k][0] - umin) / range - t;
    c->origin[0] = t;
    free_pcurve_cache(&c->cache);
  }
  // Rounding in the u range can leave the generator's end slightly off the axis; the snap closes
  // the surface at the apex.
  if (apex) snap_srev_generator_to_axis(srev);
  // A v span of 6 or more is taken as a full turn of 2 pi, about 6.28, and keeps the range 0 to 2
  // pi.
  if (vmax - vmin < 6) {
    srev->start_angle = vmin;
    srev->end_angle = vmax;
  }
  free_srevolution_cache(&srev->cache);
  replace_surface_record(block, surface, GCO_SREVOLUTION, srev);
  // The curve list is remade only after the swap, since it is given just the block and the face
  // and must find the new surface there. Its result becomes the result of the conversion.
  if (apex) return make_face_curvelist(block, face_id);
  return 0;
}

// Twice the signed areas of the curves of the domain's uses (the real edges
// alone when `edges_only`), starting at flat index `start`.
double domain_curve_area(const FACE* face, int start, int count, bool edges_only) {
  double sum = 0;
  for (int k = start; k < start + count; ++k) {
    if (edges_only && face->edgeptr[k] <= 0) continue;
    double area = 0;
    if (face->edgecurve[k] && pcurve_signed_area(face->edgecurve[k], &area) == 0) sum += area;
  }
  return sum;
}

// The sphere and torus worker.
int round_face_to_srev(GCO_block_struct* block, int face_id, int surface, bool torus) {
  FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  const int type = torus ? GCO_TORUS : GCO_SPHERE;
  void* old = typed_record(block->gco_data, block->num_ents, surface, type);
  if (!face || !old) return -1;
  // The torus's own parameter box, closure and collapsed sides.
  int uclosed = 0, vclosed = 0, udegen = 0, vdegen = 0;
  double own[4] = {0, 0, 0, 0};
  if (torus) {
    check_torus_closed(static_cast<const TORUS*>(old), &uclosed, &vclosed, own);
    // The range query writes to the box it is given, so it gets a copy and `own` keeps the torus's
    // box for the alignment. Both queries have to run while the slot still holds the torus.
    double sides_box[4] = {own[0], own[1], own[2], own[3]};
    get_gco_surface_uv_range(block, surface, &udegen, &vdegen, sides_box);
  }
  SREVOLUTION* srev = nullptr;
  const int made = torus ? torus_to_srev(static_cast<const TORUS*>(old), &srev)
                         : sphere_to_srev(static_cast<const SPHERE*>(old), &srev);
  if (made != 0 || !srev) return -1;
  double box[4] = {0, 0, 0, 0};
  if (uv_box_of_face_curves(face, box) == 0 && face->ndom > 0) {
    double sum = domain_curve_area(face, 0, face->nedges[0], true);
    if (torus) {
      // The domains' curves made continuous across the periods.
      if (align_domain_pcurves_periodic(face, 0, uclosed, vclosed, udegen, vdegen, own) > 0) {
        int start = face->nedges[0];
        for (int d = 1; d < face->ndom; ++d) {
          const int n = face->nedges[d];
          if (n > 0 && align_domain_pcurves_periodic(face, d, uclosed, vclosed, udegen, vdegen, own) > 0)
            sum += n * domain_curve_area(face, start, 1, false);
          start += n;
        }
      }
      // Alignment can move curves by whole periods, so the box measured before it no longer holds.
      uv_box_of_face_curves(face, box);
    }
    const double umin = box[0], vmin = box[1], umax = box[2], vmax = box[3];
    // The surface is trimmed only for a negative area sum and a v span short of a full turn;
    // otherwise it stays complete.
    if (vmax - vmin < 6 && sum < 0) {
      srev->start_angle = vmin;
      srev->end_angle = vmax;
      // The limits lie just under the full profile, 2 pi for a torus and pi for a sphere, so a
      // nearly complete arc keeps its own end angles.
      if (umax - umin < (torus ? 6 : 3) && srev->generator && srev->generator->gen_type == GCO_CONIC) {
        auto* arc = static_cast<CONIC*>(srev->generator->gen_entity);
        arc->start_angle = umin;
        arc->end_angle = umax;
      }
    }
  }
  free_srevolution_cache(&srev->cache);
  replace_surface_record(block, surface, GCO_SREVOLUTION, srev);
  return 0;
}

}  // namespace

int cone_face_to_srev(GCO_block_struct* block, int face, int surface) {
  return straight_face_to_srev(block, face, surface, true);
}

int cylinder_face_to_srev(GCO_block_struct* block, int face, int surface) {
  return straight_face_to_srev(block, face, surface, false);
}

int sphere_face_to_srev(GCO_block_struct* block, int face, int surface) {
  return round_face_to_srev(block, face, surface, false);
}

int torus_face_to_srev(GCO_block_struct* block, int face, int surface) {
  return round_face_to_srev(block, face, surface, true);
}

int rsurface_face_to_psurface(GCO_block_struct* block, int face_id, int surface) {
  FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  const auto* ruled = static_cast<const RSURFACE*>(typed_record(block->gco_data, block->num_ents, surface, GCO_RSURFACE));
  if (!face || !ruled) return -1;
  int udegen = 0, vdegen = 0;
  double old_box[4] = {0, 0, 1, 1};
  // The old range has to be read before the swap, because the query goes by surface id and would
  // otherwise describe the psurface. `ruled` is likewise unusable once the slot has been replaced.
  get_gco_surface_uv_range(block, surface, &udegen, &vdegen, old_box);
  PSURFACE* psurface = nullptr;
  if (rsurf_to_psurface(ruled, &psurface) != 0 || !psurface) return -1;
  replace_surface_record(block, surface, GCO_PSURFACE, psurface);
  double box[4] = {0, 0, 0, 0};
  if (uv_box_of_face_curves(face, box) != 0) return 0;
  double new_box[4] = {0, 0, 1, 1};
  get_gco_surface_uv_range(block, surface, &udegen, &vdegen, new_box);
  const double ua = old_box[0], va = old_box[1], ub = old_box[2], vb = old_box[3];
  // A side with no extent in the old range keeps a scale of 1, which avoids a division by zero.
  const double a = ub - ua != 0 ? (new_box[2] - new_box[0]) / (ub - ua) : 1;
  const double b = vb - va != 0 ? (new_box[3] - new_box[1]) / (vb - va) : 1;
  for (int i = 0; i < use_count(face); ++i) {
    PCURVE* c = face->edgecurve[i];
    if (!c || !c->poles) continue;
    // Poles are offsets from the origin and are only scaled, while the origin is scaled and
    // shifted. Going from 0..2 to 0..1, origin 1 and pole 0.5 become 0.5 and 0.25, so u 1.5 maps
    // to 0.75.
    for (int k = 0; k < c->npoints; ++k) {
      c->poles[k][0] *= a;
      c->poles[k][1] *= b;
    }
    c->origin[0] = (c->origin[0] - ua) * a + new_box[0];
    c->origin[1] = (c->origin[1] - va) * b + new_box[1];
    free_pcurve_cache(&c->cache);
  }
  return 0;
}

int convert_face_analytic_surface(GCO_block_struct* block, int face_id) {
  const FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  if (!face) return -1;
  const int surface = face->surfid;
  // A face without a usable surface record has nothing to convert and counts as success.
  if (surface <= 0 || surface >= block->num_ents || !block->gco_data[surface].header ||
      !block->gco_data[surface].entity)
    return 0;
  switch (block->gco_data[surface].header->entity_type) {
    case GCO_RSURFACE:
      if (rsurface_face_to_psurface(block, face_id, surface) == 0) return 0;
      log_error(own_text, "Error in conversion of rsurface to psurf\n");
      return -1;
    case GCO_CYLINDER:
      if (cylinder_face_to_srev(block, face_id, surface) == 0) return 0;
      log_error(own_text, "Error in conversion of cylinder to srev\n");
      return -1;
    case GCO_CONE:
      if (cone_face_to_srev(block, face_id, surface) == 0) return 0;
      log_error(own_text, "Error in conversion of cone to srev\n");
      return -1;
    case GCO_SPHERE:
      if (sphere_face_to_srev(block, face_id, surface) == 0) return 0;
      log_error(own_text, "Error in conversion of sphere to srev\n");
      return -1;
    case GCO_TORUS:
      if (torus_face_to_srev(block, face_id, surface) == 0) return 0;
      log_error(own_text, "Error in conversion of torus to srev\n");
      return -1;
    default:
      // Other surface types stay as they are. That includes the surfaces of revolution and
      // psurfaces made above, so a second pass over the same face changes nothing.
      return 0;
  }
}

int convert_analytic_surfaces(GCO_block_struct* block, int solid_id) {
  const BREPSOL* solid = brep_solid_record(block, solid_id);
  if (!solid) return -1;
  int result = 0;
  const int faces = sum_counts(solid->nfaces, solid->nshells);
  // One face that fails does not stop the rest; -1 then means that at least one face was not
  // converted, while others may have been.
  for (int k = 0; k < faces; ++k)
    if (convert_face_analytic_surface(block, solid->faceid[k]) != 0) result = -1;
  return result;
}
