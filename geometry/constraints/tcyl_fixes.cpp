// The tabulated-cylinder fixes of types 1, 2 and 3.
#include "geometry/constraints/tcyl_fixes.h"

#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/constraints/shared_edges.h"
#include "geometry/constraints/swept_generators.h"
#include "geometry/constraints/tcyl_curve_refits.h"
#include "geometry/constraints/tcyl_solver.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/primitives/geometric_utilities.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// The words and channels of one fix.
struct Tcyl_words {
  const char* name;  // "type1" ...
  const char* refix;
  const char* location;
  bool always_debug;  // the two lines on the debug channel whatever the switch, else the error channel
};

const Tcyl_words kType1{"type1", "Error in refix of tcyl type1 edge %d\n",
                        "Error in location of tcyl type1 constraint edge\n", false};
const Tcyl_words kType2{"type2", "Error in refix of tcyl type2 edge %d\n",
                        "Error in location of tcyl type2 constraint edge\n", true};
const Tcyl_words kType3{"type3", "Error in refix of tcyl type3 edge %d\n",
                        "Error in location of tcyl type3 constraint edge\n", false};

void edge_line(const Tcyl_words& words, const char* format, int id) {
  if (words.always_debug)
    log_debug(format, id);
  else
    log_error(format, id);
}

// The edge refit pass: each edge of the face whose other surface is the
// partner refitted; a failure reported and passed over.  -1 when no edge
// is shared.
int refit_pass(GCO_block_struct* block, const FACE_CHECK_REC& face, int surface, int partner, EDGE_CHECK_REC* edges,
               VERTEX_CHECK_REC* vertices, double check, const Tcyl_words& words) {
  const bool found = for_each_shared_edge(face, surface, partner, edges, [&](int at) {
    if (fix_tcyl_type1_2_curve(block, surface, at, edges, vertices, check) != 0)
      edge_line(words, words.refix, edges[at].edge_id);
    return true;
  });
  if (found) return 0;
  if (words.always_debug)
    log_debug(own_text, words.location);
  else
    log_error(own_text, words.location);
  return -1;
}

void direction_line(const char* name, const char* what, const double d[3], const TCYLINDER* t, bool bounds) {
  if (!fix_debug_flag) return;
  if (bounds)
    log_debug("tcyl %s %s vec %-.8f %-.8f %-.8f, %-.8f %-.8f\n", name, what, d[0], d[1], d[2], t->low_bound,
              t->high_bound);
  else
    log_debug("tcyl %s %s vec %-.8f %-.8f %-.8f\n", name, what, d[0], d[1], d[2]);
}

bool curve_kind(int kind) { return kind == GCO_CONIC || kind == GCO_STRING || kind == GCO_PCURVE; }

// This surface, its partner and their directions; false when either is
// missing.
struct Tcyl_pair {
  TCYLINDER* own = nullptr;
  const TCYLINDER* partner = nullptr;
  int partner_id = 0;
  double d[3] = {0, 0, 0}, w[3] = {0, 0, 0};
  double t0 = 0, t1 = 0;
};

bool tcyl_pair(GCO_block_struct* block, const SURF_CONSTRAINT_LIST* lists, int row, int surface, int index,
               Tcyl_pair* out) {
  const SURF_CONSTRAINT_LIST& r = lists[row];
  if (!r.constraints || index < 0 || index >= r.nconstraint) return false;
  out->partner_id = r.constraints[index].surf_gco_id;
  out->partner = brep_record<TCYLINDER>(block, out->partner_id, GCO_TCYLINDER);
  out->own = brep_record<TCYLINDER>(block, surface, GCO_TCYLINDER);
  double lo = 0, hi = 0;
  return out->own && out->partner && tcyl_direction(out->own, out->d, &out->t0, &out->t1) == 0 &&
         tcyl_direction(out->partner, out->w, &lo, &hi) == 0;
}

// Types 1 and 2: the partner's direction, then its generator whole.
int copy_partner(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                 const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices, double check,
                 const Tcyl_words& words) {
  Tcyl_pair pair;
  if (!block || !lists || !faces || !edges || !vertices || !tcyl_pair(block, lists, row, surface, index, &pair))
    return -1;
  direction_line(words.name, "original", pair.d, pair.own, true);
  if (set_tcyl_direction(pair.own, pair.w, pair.t0, pair.t1) != 0) return -1;
  direction_line(words.name, "reset", pair.w, pair.own, true);
  if (!curve_kind(swept::generator_type(pair.own->generator)) ||
      !curve_kind(swept::generator_type(pair.partner->generator)))
    return -1;
  GENERATOR* source = pair.partner->generator;
  GENERATOR* copy = copy_generator(&source);
  if (!copy) return -1;
  free_generator(&pair.own->generator);
  pair.own->generator = copy;
  free_tcylinder_cache(&pair.own->cache);
  return refit_pass(block, faces[row], surface, pair.partner_id, edges, vertices, check, words);
}

// Type 3's conic onto the partner's: its centre and normal (in this
// conic's sense), the x axis its own for an arc, else the partner's in
// the nearest sense; the partner's axes lengths.
int conic_onto(CONIC* own, const CONIC* partner) {
  const Conic_frame a = conic_frame(own), b = conic_frame(partner);
  double normal[3], x[3], y[3], xx[3], local[3], orient[3][3];
  vec_copy(b.normal, normal);
  if (vector_dot(a.normal, b.normal) <= 0) scale_vector(normal, -1);
  vec_copy(own->type == 'a' ? a.first : b.first, x);
  if (own->type != 'a' && vector_dot(a.first, b.first) <= 0) scale_vector(x, -1);
  if (cross_product_tol(normal, x, y, 1e-8) != 0 || cross_product_tol(y, normal, xx, 1e-8) != 0) return -1;
  if (make_axis_system(b.centre, xx, y, local, orient) != 0) return -1;
  own->vertex = {local[0], local[1], local[2]};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) own->orient[i][j] = orient[i][j];
  own->hmajor = partner->hmajor;
  own->hminor = partner->hminor;
  return 0;
}

// Type 3's generator onto the partner's, by this generator's kind.
int generator_onto(TCYLINDER* own, const TCYLINDER* partner) {
  GENERATOR* g = own->generator;
  const int kind = swept::generator_type(g);
  const int other = swept::generator_type(partner->generator);
  if (kind == GCO_CONIC && other == GCO_CONIC)
    return conic_onto(static_cast<CONIC*>(g->gen_entity), static_cast<const CONIC*>(partner->generator->gen_entity));
  if (kind == GCO_STRING && other == GCO_STRING) {
    auto* s = static_cast<STRING*>(g->gen_entity);
    const auto* line = static_cast<const STRING*>(partner->generator->gen_entity);
    if (s->nsections == 1 && s->sections[0].npoints == 2) {
      for (int k = 0; k < 2; ++k) {
        GCO_XYZ& q = s->sections[0].points[k];
        double p[3] = {q.x, q.y, q.z}, foot[3], t = 0, d = 0;
        if (project_point_to_string(line, p, foot, &t, &d) == 0) q = {foot[0], foot[1], foot[2]};
      }
      return 0;
    }
  }
  if (!curve_kind(kind) || kind != other) return -1;
  // A pcurve, or a string of more points: the partner's curve whole.
  GENERATOR* source = partner->generator;
  GENERATOR* copy = copy_generator(&source);
  if (!copy) return -1;
  free_generator(&own->generator);
  own->generator = copy;
  return 0;
}

}  // namespace

int fix_tcyl_type1(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                   const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                   double check_tolerance) {
  return copy_partner(block, row, lists, surface, index, faces, edges, vertices, check_tolerance, kType1);
}

int fix_tcyl_type2(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                   const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                   double check_tolerance) {
  return copy_partner(block, row, lists, surface, index, faces, edges, vertices, check_tolerance, kType2);
}

int fix_tcyl_type3(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                   const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                   double check_tolerance) {
  Tcyl_pair pair;
  if (!block || !lists || !faces || !edges || !vertices || !tcyl_pair(block, lists, row, surface, index, &pair))
    return -1;
  direction_line("type3", "original", pair.d, pair.own, false);
  double w[3];
  vec_copy(pair.w, w);
  if (vector_dot(pair.d, pair.w) <= 0) scale_vector(w, -1);
  if (set_tcyl_direction(pair.own, w, pair.t0, pair.t1) != 0) return -1;
  direction_line("type3", "reset", w, pair.own, false);
  if (generator_onto(pair.own, pair.partner) != 0) return -1;
  free_tcylinder_cache(&pair.own->cache);
  return refit_pass(block, faces[row], surface, pair.partner_id, edges, vertices, check_tolerance, kType3);
}
