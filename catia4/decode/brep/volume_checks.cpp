/*
 * Corrects surface seams and face senses of a solid whose edges and vertices have already been
 * merged, and facets single faces for a surface check. Records are reached through slot numbers,
 * and a number that does not lead to a record of the wanted type is passed over or ends the check.
 * The seam check reads the two faces held by an edge and the geometric check compares the faces
 * meeting at one vertex, so both lean on the merged topology. Corrections are made in place, a
 * face being reversed by negating its dirn. The facet check shares one tolerance between its
 * calls.
 */
#include "catia4/decode/brep/volume_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "catia4/decode/brep/brep_state.h"
#include "catia4/decode/faces/face_points.h"
#include "gco/model/attributes.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/topology.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/facets/face_facet_drivers.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Slot 0 counts as no entity, so an unset id of 0 and an id past the end both come back as
// GCO_UNKNOWN.
int type_of(HEntity_definition* slots, int ngco, int id) {
  if (id <= 0 || id >= ngco || !slots[id].header) return GCO_UNKNOWN;
  return slots[id].header->entity_type;
}

// Checks the header's type and the record's own type before the cast is relied on. An open solid
// may hold a GCO_BREPSOL record, because the volume reader changes the header alone when it
// downgrades a solid.
template <typename T>
T* record(HEntity_definition* slots, int ngco, int id, int type) {
  if (type_of(slots, ngco, id) != type || !slots[id].entity) return nullptr;
  // Every record opens with its type code (an EDGE header may still hold
  // the face reader's (u, v) curve).
  T* r = static_cast<T*>(slots[id].entity);
  return r->record_type == type || (type == GCO_OPENSOL && r->record_type == GCO_BREPSOL) ? r : nullptr;
}

// The index counts 16-bit words, not bytes, and the result is signed: bytes 01 02 give 258, FF FF
// give -1.
int word(const unsigned char* data, int index) {
  return static_cast<int16_t>(static_cast<uint16_t>((data[2 * index] << 8) | data[2 * index + 1]));
}

// A setting of zero or less counts as 1, which keeps the tolerances divided by it finite and
// positive.
double units() { return run_settings.units > 0 ? run_settings.units : 1.0; }

// The direction of an edge use at the loop corner where the use starts
// (leaving) or ends (arriving), pointing away from the corner.
int use_direction(GCO_block_struct* block, int curve, int sense, bool leaving, double out[3]) {
  // The curve runs from 0 to 1, so a forward use leaves from 0 and arrives at 1, and a reversed
  // use does the opposite.
  const double t = leaving ? (sense > 0 ? 0.0 : 1.0) : (sense > 0 ? 1.0 : 0.0);
  double eval[6];
  if (eval_curve_points(block, curve, 1, &t, 1, eval) != 0) return -1;
  for (int i = 0; i < 3; ++i) out[i] = eval[3 + i];
  if (normalise_vector(out) != 0) return -1;
  // The derivative points towards growing parameter. A forward use arriving at 1 has it pointing
  // out through the corner, so it is negated to point back along the edge; a reversed use leaving
  // from 1 is negated for the same reason. The sense must be 1 or -1 for the result to stay a unit
  // vector.
  const double s = leaving ? sense : -sense;
  for (int i = 0; i < 3; ++i) out[i] *= s;
  return 0;
}

}  // namespace

int check_closed_faces(int nfaces, const int* faces, GCO_block_struct& block, int ngco) {
  HEntity_definition* slots = block.gco_data;
  // Closure is tried at the fine tolerance first; the coarse one, a hundred times wider, needs
  // further evidence from the edges.
  const double fine = 0.001 / units(), coarse = 0.1 / units();
  for (int i = 0; i < nfaces; ++i) {
    FACE* fi = record<FACE>(slots, ngco, faces[i], GCO_FACE);
    if (!fi) continue;
    for (int j = i + 1; j < nfaces; ++j) {
      FACE* fj = record<FACE>(slots, ngco, faces[j], GCO_FACE);
      if (!fj || fi->surfid <= 0 || fj->surfid <= 0 || fi->surfid >= ngco || fj->surfid >= ngco) continue;
      // Two faces are taken as pieces of one surface when their surface slots come from the same
      // source element.
      const int element = slots[fi->surfid].he_id;
      if (element <= 0 || slots[fj->surfid].he_id != element) continue;
      PSURFACE* first = record<PSURFACE>(slots, ngco, fi->surfid, GCO_PSURFACE);
      if (!first) continue;
      int u = 0, v = 0;
      double box[4];
      check_psurface_closed_tol(first, fine, &u, &v, box);
      if (u != 1 && v != 1) {
        check_psurface_closed_tol(first, coarse, &u, &v, box);
        if (u != 1 && v != 1) continue;
        // Closed at the coarse tolerance alone may just mean a narrow gap, so the two faces must
        // also share at least two edges in the first face's first domain. The halves of a split
        // cylinder meet along two lines, while ordinary neighbours may meet along one.
        int shared = 0;
        for (int k = 0; fi->ndom > 0 && k < fi->nedges[0]; ++k) {
          const EDGE* e = record<EDGE>(slots, ngco, fi->edgeptr[k], GCO_EDGE);
          if (!e) continue;
          // The face on the far side of the edge; an open edge has no second face and gives -1,
          // which matches no face.
          const int other = e->faceid[0] != faces[i] ? e->faceid[0] : (e->nface > 1 ? e->faceid[1] : -1);
          if (other == faces[j]) ++shared;
        }
        if (shared < 2) continue;
      }
      match_psurface_seam(first, u == 1 ? 1 : 0, v == 1 ? 1 : 0);
      // Both faces may use one surface record, which must not have its seam matched twice here. A
      // separate second surface is tested at the coarse tolerance directly, since the first has
      // already shown the closure.
      if (PSURFACE* second = record<PSURFACE>(slots, ngco, fj->surfid, GCO_PSURFACE); second && second != first) {
        int u2 = 0, v2 = 0;
        check_psurface_closed_tol(second, coarse, &u2, &v2, box);
        if (u2 == 1 || v2 == 1) match_psurface_seam(second, u2 == 1 ? 1 : 0, v2 == 1 ? 1 : 0);
      }
    }
  }
  return 0;
}

int check_face_orientations(GCO_block_struct& block, int ngco, int solid, const unsigned char* data, int length) {
  HEntity_definition* slots = block.gco_data;
  BREPSOL* s = static_cast<BREPSOL*>(
      type_of(slots, ngco, solid) == GCO_BREPSOL || type_of(slots, ngco, solid) == GCO_OPENSOL ? slots[solid].entity
                                                                                               : nullptr);
  const int words = data && length > 0 ? length / 2 : 0;
  if (!s || words < 1 || s->nshells != word(data, 0)) return -1;
  const int n = s->nshells;
  // The face counts follow the shell count, so their words must exist before they are read.
  if (n + 1 > words) return -2;
  for (int k = 0; k < n; ++k)
    if (s->nfaces[k] != word(data, 1 + k)) return -2;
  // The orientation bits, two faces a word, running on across the shells.
  const int first_word = (n / 4) * 4 + 4;
  const int total = sum_counts(s->nfaces, n);
  // An odd last face still takes a whole word, so five faces need three words.
  if (first_word + (total + 1) / 2 > words) return -2;
  auto bit = [&](int position) {
    const int w = word(data, first_word + position / 2);
    // An even position is read from the high byte and an odd one from the lowest bit: word 0x0100
    // gives 1 for its first face and -1 for its second.
    return position % 2 == 0 ? (w >= 256 ? 1 : -1) : ((w & 1) != 0 ? 1 : -1);
  };
  int position = 0;
  for (int k = 0; k < n; ++k) {
    const int start = position;
    int agreement = 0;
    for (int f = 0; f < s->nfaces[k]; ++f, ++position) {
      const FACE* face = record<FACE>(slots, ngco, s->faceid[position], GCO_FACE);
      if (!face) return s->faceid[position];
      // What counts is whether record and face agree, not either sense by itself; the first face
      // sets the value the rest of its shell must repeat.
      const int agrees = bit(position) * face->dirn > 0 ? 1 : -1;
      if (f == 0) agreement = agrees;
      else if (agrees != agreement) return s->faceid[position];
    }
    // Turning waits until the whole shell has agreed, so a shell that ends the check keeps its
    // senses, though earlier shells may already have been turned.
    if (agreement < 0)
      for (int p = start; p < position; ++p)
        if (FACE* face = record<FACE>(slots, ngco, s->faceid[p], GCO_FACE)) face->dirn = -face->dirn;
  }
  return 0;
}

// At the vertex of greatest x the solid lies towards smaller x, so an outward normal there should
// not have a negative x. One pass over the loops finds that vertex and, among the faces meeting at
// it, picks the one whose normal decides.
int check_volume_orientation(GCO_block_struct& block, int ngco, int solid) {
  HEntity_definition* slots = block.gco_data;
  const BREPSOL* s = static_cast<BREPSOL*>(
      type_of(slots, ngco, solid) == GCO_BREPSOL || type_of(slots, ngco, solid) == GCO_OPENSOL ? slots[solid].entity
                                                                                               : nullptr);
  if (!s || s->nshells < 1) return 0;
  const int nfaces = s->nfaces[0];
  bool have_extreme = false;
  int extreme = -1;
  double greatest = 0;
  double best_x = 0, second_x = 0;
  int best_edge = -1;
  bool have_decision = false;
  double decision = 0;
  for (int i = 0; i < nfaces; ++i) {
    const int f = s->faceid[i];
    const FACE* face = record<FACE>(slots, ngco, f, GCO_FACE);
    if (!face) continue;
    int base = 0;
    for (int d = 0; d < face->ndom; ++d) {
      const int n = face->nedges[d];
      for (int k = 0; k < n; ++k) {
        const int e = face->edgeptr[base + k];
        const EDGE* edge = record<EDGE>(slots, ngco, e, GCO_EDGE);
        if (!edge) continue;
        const int sense = face->direction[base + k];
        // The corner is where this use of the edge starts, so a reversed use takes the edge's
        // second vertex.
        const int corner = sense > 0 ? edge->vertid[0] : edge->vertid[1];
        const VERTEX* v = record<VERTEX>(slots, ngco, corner, GCO_VERTEX);
        if (!v) continue;
        // The comparison is strict, so another vertex with an equal x does not displace the one
        // found first.
        const bool first_sight = !have_extreme || v->org[0] > greatest;
        if (!first_sight && corner != extreme) continue;
        // The previous edge of the loop (cyclic), passing over an empty
        // position.
        int prev = -1, prev_sense = 1;
        for (int step = 1; step < n && prev < 0; ++step) {
          // Adding n keeps the remainder from going negative: in a loop of four, the edge before
          // position 0 is at position 3.
          const int p = base + (k - step + n) % n;
          if (record<EDGE>(slots, ngco, face->edgeptr[p], GCO_EDGE)) {
            prev = face->edgeptr[p];
            prev_sense = face->direction[p];
          }
        }
        double leave[3], arrive[3];
        if (use_direction(&block, edge->curvid, sense, true, leave) != 0 ||
            (prev > 0 && use_direction(&block, record<EDGE>(slots, ngco, prev, GCO_EDGE)->curvid, prev_sense, false,
                                       arrive) != 0)) {
          log_error("Error: in evaluating edge curve for volume check\n");
          log_error("gco id of curve is %d\n", edge->curvid);
          return -1;
        }
        // A loop with a single usable edge has no previous one, so that edge stands on both sides
        // of the corner.
        if (prev < 0) {
          prev = e;
          for (int c = 0; c < 3; ++c) arrive[c] = leave[c];
        }
        double eval[9], uv[2] = {0, 0};
        if (surface_point_to_uv(v->org, &block, face->surfid, 0.01, 0, 1, eval, uv) != 0) {
          log_error("Error: in evaluating face normal for volume check\n");
          log_error("gco id of surface is %d\n", face->surfid);
          return -1;
        }
        double normal[3];
        // The normal comes from the surface's two first derivatives; where they vanish or run
        // parallel, as at a pole, it is unusable.
        const bool flat = cross_product_tol(eval + 3, eval + 6, normal, 1e-6) != 0;
        const int leave_edge = e, arrive_edge = prev;
        if (first_sight) {
          have_extreme = true;
          extreme = corner;
          greatest = v->org[0];
          best_x = std::max(leave[0], arrive[0]);
          second_x = std::min(leave[0], arrive[0]);
          best_edge = leave[0] >= arrive[0] ? leave_edge : arrive_edge;
          if (!flat) {
            decision = face->dirn * normal[0];
            have_decision = true;
          }
          continue;
        }
        double candidate;
        if (!flat) {
          candidate = face->dirn * normal[0];
        } else {
          // Without a surface normal, the cross product of the two edge directions at the corner
          // stands in for it.
          double c[3];
          cross_product_tol(leave, arrive, c, 0);
          candidate = face->dirn * c[0];
        }
        // The face reaching furthest towards greater x decides. With best_x -0.2 and second_x
        // -0.5, a face on the same best edge whose other edge has -0.3 takes over; a face with a
        // direction above -0.2 replaces both values and the edge.
        if ((leave_edge == best_edge && arrive[0] > second_x) || (arrive_edge == best_edge && leave[0] > second_x)) {
          second_x = leave_edge == best_edge ? arrive[0] : leave[0];
          decision = candidate;
          have_decision = true;
        } else if (leave[0] > best_x || arrive[0] > best_x) {
          best_x = std::max(leave[0], arrive[0]);
          second_x = std::min(leave[0], arrive[0]);
          best_edge = leave[0] >= arrive[0] ? leave_edge : arrive_edge;
          decision = candidate;
          have_decision = true;
        }
      }
      base += n;
    }
  }
  if (have_decision && decision < 0)
    for (int i = 0; i < nfaces; ++i)
      if (FACE* face = record<FACE>(slots, ngco, s->faceid[i], GCO_FACE)) face->dirn = -face->dirn;
  return 0;
}

int check_face_facets(int model, GCO_block_struct& block, int ngco, int face) {
  HEntity_definition* slots = block.gco_data;
  // This refers to shared state, so a tolerance resolved here is kept for later faces; a negative
  // value means not resolved yet.
  double& tol = catia4_facet_tol();
  if (tol < 0) {
    double given = run_settings.facet.soltol;
    if (given > 0 && given < 1e-5) {
      log_info("<INFO> - facet tol %f too small, using default '0.01/units'\n", given);
      // Made negative so that it is handled like a missing setting: the environment variable is
      // tried next, then the default.
      given = -1;
    }
    if (given > 0) {
      tol = given;
    } else if (const char* env = std::getenv("VXL_SURF_FACET_TOL")) {
      // Text that holds no number converts to 0 and so ends at the default too.
      tol = std::atof(env);
      if (tol < 1e-5) {
        const double d = 0.01 / units();
        log_info("<INFO> - Error - facet tol supplied %f too small, using default '0.01/units' = %f\n", 0.01, d);
        tol = d;
      }
    } else {
      tol = 0.01 / units();
    }
    log_info("<SURF_CHCK> - Facetting tol set to '%f'\n", tol);
    log_info("<SURF_CHCK>      - can be set with command-line arg 'facet_tol'\n");
    log_info("<SURF_CHCK>      -   or, env variable 'VXL_SURF_FACET_TOL'\n");
  }
  const FACE* record_face = record<FACE>(slots, ngco, face, GCO_FACE);
  const int solid = record_face ? record_face->solid : 0;
  if (std::getenv("VXL_DEBUG"))
    log_info("<SURF_CHCK> - solid %d face gco_id %d miptr %d\n", solid, face, face > 0 && face < ngco ? slots[face].he_id : 0);
  const std::string& path = run_settings.catia4_reader.surf_check_file;
  if (!path.empty()) open_catia4_check_file(path.c_str());
  // The face's triangles at the check's tolerance, their centres then
  // pulled onto the surface.
  ogl_fsurf facets{};
  init_ogl_facets(&facets);
  int made;
  {
    // The scope object ends with this block, which ties the check's tolerance to the facetting
    // call.
    Facet_tolerance_scope check_tolerance(tol);
    made = record_face ? create_ogl_face_facets(&block, face, &facets) : -1;
  }
  if (made != 0 || facets.nfacets == 0) {
    free_ogl_facets(&facets);
    log_info("<SURF_CHCK> - Error in processing face %d of solid %d\n", face, solid);
    return 0;
  }
  Face_facet_set set;
  // Points and indices are copied because the facets are freed before the set is used.
  set.points.assign(facets.points, facets.points + 3 * static_cast<std::size_t>(facets.npoints));
  for (int k = 0; k < facets.nfacets; ++k) {
    const ogl_facet& f = facets.facets[k];
    // A loop array opens with its point count and the indices follow. Facets whose first loop is
    // not a triangle are left out, so the set holds exactly three indices per counted facet.
    if (f.nloops < 1 || !f.loops || f.loops[0] != 3) continue;
    set.indices.insert(set.indices.end(), f.loops + 1, f.loops + 4);
    ++set.nfacets;
  }
  free_ogl_facets(&facets);
  return compute_facet_surface_points(model, block, face, set);
}
