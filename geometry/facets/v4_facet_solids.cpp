/*
 * Turns a facet set into a facetted solid held in a block slot, and prepares and judges the
 * facetting around that. Before facetting, the solid's faces and edge uses are validated, the edge
 * point counts of neighbouring patch faces are made equal, and the points and facets to expect are
 * estimated. Afterwards the set is checked facet by facet and as a closed solid, measured against
 * the surfaces, and swapped in for the old solid. The steps share the face rows, the edge rows
 * with their `npoints` and `adjusted` counts, and the set itself, whose normals the checks may
 * correct. A separate loop repeats a whole attempt at finer tolerances until the measured
 * deviation fits.
 */
#include "geometry/facets/v4_facet_solids.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_solids.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/facets/facet_steps.h"
#include "geometry/brep/facets/facet_topology.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void sub3(const double* a, const double* b, double* r) {
  for (int k = 0; k < 3; ++k) r[k] = a[k] - b[k];
}

void cross3(const double* a, const double* b, double* r) {
  r[0] = a[1] * b[2] - a[2] * b[1];
  r[1] = a[2] * b[0] - a[0] * b[2];
  r[2] = a[0] * b[1] - a[1] * b[0];
}

// Exact comparison without a tolerance: it tells whether the difference vector would be zero,
// which check_polygon_facet has to rule out before it divides by that vector's squared length.
bool same_point(const double* a, const double* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// Points of one loop with their in-plane coordinates, and the dump of a
// loop of a facet in error.
void dump_loop(const v4_facet_set* set, const int* loop, const double* d, const double* nd,
               const double* normal) {
  log_error(own_text, "Points ");
  for (int k = 0; k < loop[0]; ++k) {
    log_error(" %d ", loop[k + 1]);
    if ((k + 1) % 11 == 0) log_error(own_text, "\n");
  }
  log_error(own_text, "\npoints on this facet :-\n");
  for (int k = 0; k < loop[0]; ++k) {
    const double* p = set->points[loop[k + 1]];
    log_error("x %f y %f z %f\n", p[0], p[1], p[2]);
  }
  log_error(" uvector %f %f %f\n", d[0], d[1], d[2]);
  log_error(" vvector %f %f %f\n", nd[0], nd[1], nd[2]);
  log_error(" normal  %f %f %f\n", normal[0], normal[1], normal[2]);
}

// The checks of a facet of several loops or of more than three points:
// every problem reported.  0 or -1.
int check_polygon_facet(v4_facet_set* set, int index, double tol) {
  // The facet is laid out in a plane frame with its origin at the first point of the first loop.
  // All loops use this one frame, so their circulation can be compared with the same normal.
  v4_facet& f = set->facets[index];
  const int* first = f.loops;
  const double* base = set->points[first[1]];
  // The u axis points to the vertex about halfway round the first loop, which is normally far from
  // the base: with 4 points the index is (4 + 2) / 2 = 3, the third point, diagonally opposite the
  // first.
  const double* axis = first[0] >= 2 ? set->points[first[(first[0] + 2) / 2]] : base;
  if (same_point(axis, base)) {
    // The halfway vertex may coincide with the base where a loop touches itself, so any other
    // distinct vertex of the first loop serves instead. If there is none, axis stays null.
    axis = nullptr;
    for (int k = 2; k <= first[0]; ++k)
      if (!same_point(set->points[first[k]], base)) {
        axis = set->points[first[k]];
        break;
      }
  }
  double d[3] = {0, 0, 0}, nd[3] = {0, 0, 0};
  if (axis) {
    sub3(axis, base, d);
    const double dd = dot3(d, d);
    cross3(f.normal, d, nd);
    // Dividing by the squared length rather than the length scales the plane so that the axis
    // point lands on u = 1. With base (0,0,0) and axis (2,0,0), d becomes (0.5,0,0) and the axis
    // point gives u = 2 * 0.5 = 1. Both vectors shrink by the same factor, so shapes and
    // circulation are kept for a unit normal.
    for (int k = 0; k < 3; ++k) {
      d[k] /= dd;
      nd[k] /= dd;
    }
  }
  // A first loop whose points all coincide is an error by itself. The planarity test still runs
  // for it, but the intersection and circulation tests need the frame and are left out.
  bool bad = !axis;
  const int* loop = f.loops;
  std::vector<double> xy;
  for (int l = 0; l < f.nloops; ++l) {
    const int n = loop[0];
    xy.assign(static_cast<std::size_t>(2 * n), 0.0);
    for (int k = 0; k < n; ++k) {
      double r[3];
      sub3(set->points[loop[k + 1]], base, r);
      // Signed height above the plane through the base point along the stored normal, in model
      // units as long as that normal has length 1.
      const double off = dot3(f.normal, r);
      if (std::fabs(off) > tol) {
        log_error("Error on facet %d = non planar point (%f) point %d\n", index, off, loop[k + 1]);
        bad = true;
      }
      xy[2 * k] = dot3(d, r);
      xy[2 * k + 1] = dot3(nd, r);
    }
    if (axis && n >= 3) {
      int s1 = 0, s2 = 0, crossings = 0;
      double at[2] = {0.0, 0.0};
      find_polygon_self_intersections(reinterpret_cast<const double(*)[2]>(xy.data()), n, &s1, &s2,
                                      &crossings, at);
      if (crossings > 0) {
        log_error("Error on facet %d = boundary self intersection ", index);
        if (f.nloops == 1) log_error(own_text, "\n");
        else log_error("- loop %d\n", l);
        log_error(own_text, "\n");
        log_error("Segments beginning at point %d & %d\n", s1, s2);
        log_error(own_text, "uv data :-\n");
        for (int k = 0; k < n; ++k) log_error("u %f v %f\n", xy[2 * k], xy[2 * k + 1]);
        bad = true;
      }
      // Trapezoid sum over the closed loop, which yields minus twice the area for a
      // counter-clockwise loop. The square (0,0), (1,0), (1,1), (0,1) gets its only non-zero term
      // from the last side, (1 + 1) * (0 - 1) = -2.
      double area = 0.0;
      for (int k = 0; k < n; ++k) {
        const int j = (k + n - 1) % n;
        area += (xy[2 * k + 1] + xy[2 * j + 1]) * (xy[2 * k] - xy[2 * j]);
      }
      // The first loop is the outer boundary and must not come out positive; the others are holes,
      // run the opposite way, and must not come out negative. A sum of exactly 0 passes either
      // way.
      if (l == 0 ? area > 0.0 : area < 0.0) {
        log_error("Error on facet %d ", index);
        if (l == 0) log_error(own_text, " = clockwise circulation\n");
        else log_error("loop %d  = clockwise circulation\n", l);
        bad = true;
      }
    }
    // `bad` is not reset between loops, so once one loop has failed the loops after it are dumped
    // as well.
    if (bad) dump_loop(set, loop, d, nd, f.normal);
    loop += n + 1;
  }
  return bad ? -1 : 0;
}

// The directed facet edges as (lower, higher) point pairs sorted by both
// points: a counting sort by the second point, then a stable one by the
// first.
void sort_edge_pairs(std::vector<int>& pairs, int npoints) {
  // Each entry is used as an index into the start table, so every point number must lie in 0 to
  // npoints - 1; check_facet_topology rejects others before it calls this. The cost grows with
  // pairs plus points, without comparing pairs.
  const std::size_t n = pairs.size() / 2;
  std::vector<int> out(pairs.size());
  std::vector<int> start(static_cast<std::size_t>(npoints) + 1);
  // The less significant key goes first and the second pass keeps its order among equal first
  // points. The pairs (1,2), (0,3), (0,1) become (0,1), (1,2), (0,3) after key 1 and (0,1), (0,3),
  // (1,2) after key 0.
  for (int key = 1; key >= 0; --key) {
    std::fill(start.begin(), start.end(), 0);
    // Counts are stored one place higher, so the running sum below turns start[v] into the number
    // of pairs with a key smaller than v, the first output place for v.
    for (std::size_t k = 0; k < n; ++k) ++start[static_cast<std::size_t>(pairs[2 * k + key]) + 1];
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    for (std::size_t k = 0; k < n; ++k) {
      const int at = start[static_cast<std::size_t>(pairs[2 * k + key])]++;
      out[2 * static_cast<std::size_t>(at)] = pairs[2 * k];
      out[2 * static_cast<std::size_t>(at) + 1] = pairs[2 * k + 1];
    }
    pairs.swap(out);
  }
}

}  // namespace

double facet_point_distance(const v4_facet_set* set, int a, int b, double* distance) {
  double d[3];
  sub3(set->points[a], set->points[b], d);
  *distance = std::sqrt(dot3(d, d));
  return *distance;
}

// Checks every facet on its own and goes on after an error, so one run reports all bad facets.
// Triangles are repaired where that is possible, by changing the stored normal and never the loop;
// larger facets are only reported.
int check_facet_set(v4_facet_set* set) {
  const double tol = std::fabs(run_settings.units - 25.4) <= 0.1 ? 1e-5 : 5e-4;
  int result = 0;
  for (int i = 0; i < set->nfacets; ++i) {
    v4_facet& f = set->facets[i];
    // Facets without loops, and below those with a single loop of fewer than 3 points, are passed
    // over here; check_facet_topology is the one that rejects short loops.
    if (f.nloops < 1 || !f.loops) continue;
    if (f.nloops > 1 || f.loops[0] > 3) {
      if (check_polygon_facet(set, i, tol) != 0) result = -1;
      continue;
    }
    if (f.loops[0] < 3) continue;
    const int a = f.loops[1], b = f.loops[2], c = f.loops[3];
    v4_facet check{};
    // The normal is recomputed from the point order and written to a scratch facet, so the stored
    // one can be compared with it. Only the sign of the dot product counts, and a stored normal
    // pointing the wrong way is turned round without failing the set.
    catia_normal(set, a, b, c, 1, &check);
    if (dot3(check.normal, f.normal) < 0.0) {
      log_error("Error on facet %d = normal for 3 pt facet incorrect\n", i);
      log_error("Points %d %d %d\n", a, b, c);
      for (const int p : {a, b, c})
        log_error("x %f y %f z %f\n", set->points[p][0], set->points[p][1], set->points[p][2]);
      log_error(own_text, "Warning only - normal corrected\n");
      for (double& x : f.normal) x = -x;
    }
    const double len = std::sqrt(dot3(f.normal, f.normal));
    if (std::fabs(len - 1.0) > 1e-5) {
      log_error("Error on facet %d = normal magnitude %f\n", i, len);
      log_error("Points %d %d %d\n", a, b, c);
      // A normal of some length still gives a direction and is rescaled: (0, 0, 2) becomes (0, 0,
      // 1). At 1e-6 or below there is no usable direction and the set fails.
      if (len > 1e-6) {
        for (double& x : f.normal) x /= len;
        log_error(own_text, "Magnitude correction performed\n");
      } else {
        result = -1;
      }
    }
  }
  return result;
}

// Tests that the facets close up into a solid: each edge must be run once in each direction by the
// facets beside it. Size limits come first, then the checks of the single facets, then the pairing
// of edges over the whole set.
int check_facet_topology(v4_facet_set* set) {
  // Counts directed uses, one per loop side. In a closed solid an edge has two uses, which is why
  // the message reports half of this.
  long edges = 0;
  for (int i = 0; i < set->nfacets; ++i) {
    const v4_facet& f = set->facets[i];
    const int* loop = f.loops;
    for (int l = 0; loop && l < f.nloops; ++l) {
      edges += loop[0];
      loop += loop[0] + 1;
    }
  }
  if (edges > kV4MaxFacetEdges || set->nfacets > kV4MaxSolidFacets || set->npoints > kV4MaxSolidPoints) {
    const int half = static_cast<int>(edges / 2);
    log_error(own_text, "Solid is too big");
    log_error("  -  %d points, %d facets, %d edges\n", set->npoints, set->nfacets, half);
    // The caller sees an overflow in the point count and retries coarser.
    if (set->npoints < half) set->npoints = half + 1;
    // On this return npoints may be larger than the number of points really held, so it must not
    // be used as the bound of the points array afterwards.
    return -1;
  }
  if (check_facet_set(set) != 0) return -1;
  // `up` takes the sides run from the lower to the higher point number and `down` the others, both
  // stored as (lower, higher). Facet 0, 1, 2 puts (0,1) and (1,2) into `up` and (0,2) into `down`;
  // the neighbour over 0-2 must run it from 0 to 2 and so supply the matching `up` entry.
  std::vector<int> up, down;
  up.reserve(static_cast<std::size_t>(edges));
  down.reserve(static_cast<std::size_t>(edges));
  std::vector<char> used(static_cast<std::size_t>(set->npoints), 0);
  const bool diags = facet_diagnostics();
  int logged = 0;
  for (int i = 0; i < set->nfacets; ++i) {
    const v4_facet& f = set->facets[i];
    const int* loop = f.loops;
    for (int l = 0; loop && l < f.nloops; ++l) {
      const int n = loop[0];
      if (n < 3) {
        log_error("Facet %d error - npts %d, %d %d\n", i, n, n > 0 ? loop[1] : 0, n > 1 ? loop[2] : 0);
        return -1;
      }
      for (int k = 0; k < n; ++k) {
        // The modulo closes the loop: after the last point, q is the first point again.
        const int p = loop[k + 1], q = loop[(k + 1) % n + 1];
        if (p < 0 || p >= set->npoints || q < 0 || q >= set->npoints) {
          log_error("Facet %d error - npts %d, %d %d\n", i, n, p, q);
          return -1;
        }
        if (p == q) {
          log_error("Sorting error - facet %d uses point %d twice\n", i, p);
          return -1;
        }
        used[static_cast<std::size_t>(p)] = 1;
        std::vector<int>& list = p < q ? up : down;
        list.push_back(p < q ? p : q);
        list.push_back(p < q ? q : p);
        if (diags) {
          log_info("%d %d, ", p, q);
          if (++logged % 11 == 0) log_info(own_text, " +\n");
        }
      }
      if (diags) log_info(own_text, "\n");
      loop += n + 1;
    }
  }
  const int n1 = static_cast<int>(up.size() / 2), n2 = static_cast<int>(down.size() / 2);
  if (diags) log_info("Check solid %d  %d\n", n1, n2);
  bool failed = false;
  // Unequal counts already prove an open or inconsistently oriented set. The comparison still runs
  // over the shorter list so that the places can be logged.
  if (n1 != n2) {
    log_error("Error - topology edges mismatch %d,%d\n", n1, n2);
    failed = true;
  }
  sort_edge_pairs(up, set->npoints);
  sort_edge_pairs(down, set->npoints);
  if (diags) {
    log_info("List 1 sort %d passes\n", 2);
    log_info("List 2 sort %d passes\n", 2);
  }
  const int n = n1 < n2 ? n1 : n2;
  int run = 0;
  // Neighbouring pairs are for the log only; the position is clamped, so the first and the last
  // pair show themselves as their own neighbour.
  auto pair = [](const std::vector<int>& list, int k, int count, int* a, int* b) {
    const int at = k < 0 ? 0 : k >= count ? count - 1 : k;
    *a = list[2 * static_cast<std::size_t>(at)];
    *b = list[2 * static_cast<std::size_t>(at) + 1];
  };
  for (int k = 0; k < n; ++k) {
    const int a = up[2 * static_cast<std::size_t>(k)], b = up[2 * static_cast<std::size_t>(k) + 1];
    const int c = down[2 * static_cast<std::size_t>(k)], d = down[2 * static_cast<std::size_t>(k) + 1];
    // Once sorted, both lists must agree entry by entry. A pair missing from one of them shifts
    // everything after it, so a single gap can show up as a long run of mismatches.
    if (a != c || b != d) {
      int pa, pb, pc, pd, na, nb, nc, nd;
      pair(up, k - 1, n1, &pa, &pb);
      pair(down, k - 1, n2, &pc, &pd);
      pair(up, k + 1, n1, &na, &nb);
      pair(down, k + 1, n2, &nc, &nd);
      log_error(own_text, "Warning - Error in solid topology \n");
      log_error("%d %d - %d %d\n", a, b, c, d);
      log_error(own_text, "Previous and next pairs\n");
      log_error("%d %d - %d %d\n", pa, pb, pc, pd);
      log_error("%d %d - %d %d\n", na, nb, nc, nd);
      log_error("  Coords %f, %f, %f\n", set->points[a][0], set->points[a][1], set->points[a][2]);
      failed = true;
      // Five mismatches in a row end the comparison, which keeps a shifted list from flooding the
      // log; a matching pair sets the count back to 0.
      if (++run >= 5) break;
      continue;
    }
    run = 0;
    double distance = 0.0;
    // A very short edge is only a warning, since the topology is still sound. The same holds for
    // points that no facet uses, reported below.
    if (facet_point_distance(set, a, b, &distance) < 1e-5) {
      log_warning("Warning - facet edge length %f, points %d %d\n", distance, a, b);
      log_warning(own_text, "points - ");
      for (const int p : {a, b}) {
        for (int j = 0; j < 3; ++j) log_warning(" %f ", set->points[p][j]);
        if (p == a) log_warning(own_text, ",  ");
      }
      log_warning(own_text, "\n");
    }
  }
  for (int p = 0; p < set->npoints; ++p)
    if (!used[static_cast<std::size_t>(p)]) log_info("Point reference check - %d not used\n", p);
  return failed ? -1 : 0;
}

// Replaces the solid in `slot` by a facetted one made from the set. The new solid is built
// completely before the slot is touched, so any -1 leaves the old solid in place. The set is
// copied and still belongs to the caller.
int create_fsol_from_facets(GCO_block_struct* block, const v4_facet_set* set, int slot) {
  if (set->npoints > kV4MaxSolidPoints || set->nfacets > kV4MaxSolidFacets) {
    log_error(own_text, "Error in size of facetted solid\n");
    log_error("      Solid requires %d points,  %d facets\n", set->npoints, set->nfacets);
    return -1;
  }
  const int type = facet_slot_type(block, slot);
  if (type != GCO_BREPSOL && type != GCO_OPENSOL) return -1;
  FCETSOL* solid = create_fsol(CREATE_FSOL_FULL, set->npoints, set->nfacets);
  // Null arrays count as a failure only when there is something to put into them, so an empty set
  // is accepted.
  bool ok = solid && (set->npoints == 0 || solid->points) && (set->nfacets == 0 || solid->facets);
  if (ok) {
    // The points are copied as one block, which relies on Avector having the layout of three
    // consecutive doubles.
    if (set->npoints > 0)
      std::memcpy(solid->points, set->points, static_cast<std::size_t>(set->npoints) * sizeof(Avector));
    for (int i = 0; i < set->nfacets && ok; ++i) {
      const v4_facet& from = set->facets[i];
      Facet& to = solid->facets[i];
      std::memcpy(to.normal, from.normal, sizeof to.normal);
      to.ndom = from.nloops;
      to.colour = NEW_FACET_COLOUR;
      const int length = facet_loop_length(from.loops, from.nloops);
      // At least one int is requested, so a null result means that memory ran out and not that the
      // facet has no loops.
      to.loops = static_cast<int*>(gco_malloc(static_cast<std::size_t>(length > 0 ? length : 1) * sizeof(int)));
      if (!to.loops) ok = false;
      else if (length > 0) std::memcpy(to.loops, from.loops, static_cast<std::size_t>(length) * sizeof(int));
    }
  }
  if (!ok) {
    if (solid) free_fsol(&solid);
    log_error(own_text, "Unable to allocate sufficient memory for solid\n");
    return -1;
  }
  log_info("Solid creation   %d points,  %d facets\n", set->npoints, set->nfacets);
  HEntity_definition& s = block->gco_data[slot];
  BREPSOL* brep = static_cast<BREPSOL*>(s.entity);
  // The old solid is freed only now that nothing can fail any more. Entity pointer and type have
  // to change together, because the type tells readers how to interpret the pointer.
  free_brep(&brep);
  s.entity = solid;
  // Only the low byte holds the entity type here; the higher bits of the word are carried over.
  s.header->entity_type = (s.header->entity_type & ~0xff) | GCO_FCETSOL;
  return 0;
}

int build_face_facet_records(GCO_block_struct* block, const int* face_ids, int nfaces, int* map,
                             int map_size, int nedges, ogl_edge* edges, face_fsurf* faces) {
  // All faces are validated before any record is built, and each invalid one is logged, so a bad
  // solid is reported in full and check_face_parametric_edges never sees it.
  int result = 0;
  for (int k = 0; k < nfaces; ++k) {
    const int id = face_ids[k];
    const FACE* f = id >= 0 && id < map_size ? brep_record<FACE>(block, id, GCO_FACE) : nullptr;
    bool valid = f && block->gco_data[id].he_id >= 0 && is_brep_surface_type(facet_slot_type(block, f->surfid));
    if (valid) {
      int uses = 0;
      for (int d = 0; d < f->ndom; ++d) uses += f->nedges[d] > 0 ? f->nedges[d] : 0;
      for (int i = 0; i < uses && valid; ++i) {
        // Entries of 0 or less are accepted as they are. A positive one must be an edge record
        // whose map entry is a row inside the edge table, since that row is used as an index
        // later.
        const int use = f->edgeptr[i];
        valid = use <= 0 || (use < map_size && brep_record<EDGE>(block, use, GCO_EDGE) != nullptr &&
                             map[use] >= 0 && map[use] < nedges);
      }
    }
    if (!valid) {
      log_error("Error - this solid contains an invalid face - gco id %d\n", id);
      result = -1;
    }
  }
  if (result != 0) {
    log_error(own_text, "Invalid solid\n");
    return -1;
  }
  return check_face_parametric_edges(block, face_ids, nfaces, map, nedges, edges, faces);
}

namespace {

// The edge rows of the face's uses.
int* face_rows(face_fsurf& f) { return f.edges + f.nedges[0]; }

// The faces that opposite-edge chains may pass through: one loop of two to four edges on a surface
// that is not a plane.
bool patch_face(const face_fsurf& f) {
  return f.nbounds == 1 && f.nedges[0] >= 2 && f.nedges[0] <= 4 && f.surftype != GCO_PLANE;
}

// The count agreed along a chain takes precedence once it is set; until then the edge's own point
// count holds.
int edge_count(const ogl_edge& e) { return e.adjusted > 0 ? e.adjusted : e.npoints; }

// Turns a three-edge loop so that its first two edges have the closest
// point counts.
void order_three_edge_loop(face_fsurf& f, const ogl_edge* edges) {
  // `edges` holds the edge ids of the loop followed by their rows in the edge table. Both halves
  // must be turned alike, or an id would no longer belong to its row.
  int* ids = f.edges;
  int* rows = face_rows(f);
  const int a = edges[rows[0]].npoints, b = edges[rows[1]].npoints, c = edges[rows[2]].npoints;
  int shift = 0;
  // With counts 10, 4, 9 the differences are 1 for third and first, 5 for second and third, 6 for
  // first and second, so a shift of 2 gives 9, 10, 4. It is a rotation, so the loop keeps its
  // direction. The first two edges are later given one common count, and starting from close
  // counts adds few points.
  if (std::abs(c - a) < std::abs(b - c) && std::abs(c - a) < std::abs(a - b)) shift = 2;
  else if (std::abs(b - c) < std::abs(a - b)) shift = 1;
  if (shift == 0) return;
  int i2[3], r2[3];
  for (int k = 0; k < 3; ++k) {
    i2[k] = ids[(k + shift) % 3];
    r2[k] = rows[(k + shift) % 3];
  }
  std::copy(i2, i2 + 3, ids);
  std::copy(r2, r2 + 3, rows);
}

// Both edges of a two-edge loop get the larger count, 3 at least: the
// points added.
int match_two_edge_counts(face_fsurf& f, ogl_edge* edges) {
  ogl_edge& e1 = edges[face_rows(f)[0]];
  ogl_edge& e2 = edges[face_rows(f)[1]];
  const int a = e1.npoints, b = e2.npoints;
  const int n = std::max({a, b, 3});
  // This raises npoints itself and not `adjusted`, so the chain matching that follows starts from
  // the raised counts. Counts of 2 and 5 both become 5 and 3 is returned.
  e1.npoints = n;
  e2.npoints = n;
  return 2 * n - a - b;
}

// The neighbour of face `face` across edge row `e` and the edge opposite e
// there, when that face is a patch face; false else.
bool opposite_edge_across(const face_fsurf* faces, int face, const ogl_edge* edges, int e, int* next_face,
                          int* next_edge) {
  const ogl_edge& r = edges[e];
  // The edge row names the faces on its two sides. The one that is not `face` is the neighbour,
  // and a negative row means there is none.
  const int g = r.face_row[0] != face ? r.face_row[0] : r.face_row[1];
  if (g < 0 || !patch_face(faces[g])) return false;
  const face_fsurf& f = faces[g];
  const int count = f.nedges[0];
  const int* rows = f.edges + count;
  int c = 0;
  while (c < count && rows[c] != e) ++c;
  if (c == count) return false;
  int at;
  // In a four-edge loop the opposite edge lies two places on. In a three-edge loop the first two
  // edges face each other across their common corner, so the third has no opposite and ends the
  // chain. With two edges each is the other's opposite.
  if (count == 4) at = c >= 2 ? c - 2 : c + 2;
  else if (count == 3 && c == 2) return false;
  else at = 1 - c;
  *next_face = g;
  *next_edge = rows[at];
  return true;
}

// The chain of opposite edges through E (of face `face`, F opposite it
// there) all get the largest count among them: the points added.
int match_opposite_edge_chain(const face_fsurf* faces, int face, ogl_edge* edges, int nedges, int e, int f) {
  // A positive `adjusted` means that an earlier chain already covered this edge together with
  // everything linked to it.
  if (edges[e].adjusted > 0) return 0;
  std::vector<int> chain{e};
  int g = face, cur = e;
  bool ring = false;
  // Walks away from `face` through e, crossing one neighbour per step. Reaching f means the chain
  // has come back to the starting face from its other side and forms a ring, as round a tube. The
  // bound of nedges steps ends any other cycle.
  for (int step = 0; step < nedges; ++step) {
    int ng = -1, ne = -1;
    if (!opposite_edge_across(faces, g, edges, cur, &ng, &ne)) break;
    if (ne == f) {
      ring = true;
      break;
    }
    chain.push_back(ne);
    g = ng;
    cur = ne;
  }
  if (!ring) {
    // An open chain also has to be followed from f in the other direction. In a strip of three
    // quadrilaterals started from the middle one, the two walks together collect all four cross
    // edges.
    chain.push_back(f);
    g = face;
    cur = f;
    for (int step = 0; step < nedges; ++step) {
      int ng = -1, ne = -1;
      if (!opposite_edge_across(faces, g, edges, cur, &ng, &ne) || ne == e) break;
      chain.push_back(ne);
      g = ng;
      cur = ne;
    }
  } else {
    chain.push_back(f);
  }
  // An edge met more than once must be counted once, or the number of added points would be too
  // high.
  std::sort(chain.begin(), chain.end());
  chain.erase(std::unique(chain.begin(), chain.end()), chain.end());
  int largest = 0;
  for (const int k : chain) largest = std::max(largest, edges[k].npoints);
  int added = 0;
  // Counts 5, 8, 6, 5 all become 8 and 3 + 0 + 2 + 3 = 8 points are added. npoints stays as it
  // was, and `adjusted` carries the common count.
  for (const int k : chain) {
    added += largest - edges[k].npoints;
    edges[k].adjusted = largest;
  }
  return added;
}

}  // namespace

// Largest distance found between the facets first to last - 1 and the surface, by projecting
// sample points of every triangle. An empty range gives 0; a bad range, a point index outside the
// set or a failed projection gives -1.
double facet_surface_deviation(GCO_block_struct* block, int surface, const v4_facet_set* set, int first,
                               int last) {
  if (!block || !set || first < 0 || last > set->nfacets || first > last) return -1;
  // Barycentric weights (i, j, n - i - j) / n of the quarter grid (corners
  // and side midpoints among them), then the centroid.
  constexpr int kSteps = 4;
  std::vector<std::array<double, 3>> weights;
  for (int i = 0; i <= kSteps; ++i)
    for (int j = 0; i + j <= kSteps; ++j)
      weights.push_back({double(i) / kSteps, double(j) / kSteps, double(kSteps - i - j) / kSteps});
  // The grid holds 15 points and does not contain the centroid, because a third is no multiple of
  // a quarter; this makes 16 samples per triangle.
  weights.push_back({1.0 / 3, 1.0 / 3, 1.0 / 3});
  double worst = 0;
  for (int f = first; f < last; ++f) {
    const int* loop = set->facets[f].loops;
    for (int l = 0; l < set->facets[f].nloops; ++l, loop += loop[0] + 1) {
      for (int k = 0; k < loop[0]; ++k)
        if (loop[1 + k] < 0 || loop[1 + k] >= set->npoints) return -1;
      const double* a = set->points[loop[1]];
      // Each loop is split into a fan from its first point: p0 p1 p2 p3 is sampled as p0 p1 p2 and
      // p0 p2 p3.
      for (int k = 1; k + 1 < loop[0]; ++k) {
        const double* b = set->points[loop[1 + k]];
        const double* c = set->points[loop[2 + k]];
        // Every point starts from the first corner's (u, v).
        double start[2] = {0, 0}, eval[9];
        if (surface_point_to_uv(a, block, surface, 1e-9, 0, 1, eval, start) != 0) return -1;
        for (const auto& w : weights) {
          // uv is set back to the corner's parameters for every sample, so the result of one
          // projection does not influence the next.
          double p[3], uv[2] = {start[0], start[1]};
          for (int j = 0; j < 3; ++j) p[j] = w[0] * a[j] + w[1] * b[j] + w[2] * c[j];
          if (surface_point_to_uv(p, block, surface, 1e-9, 1, 1, eval, uv) != 0) return -1;
          worst = std::max(worst, std::sqrt((p[0] - eval[0]) * (p[0] - eval[0]) + (p[1] - eval[1]) * (p[1] - eval[1]) +
                                            (p[2] - eval[2]) * (p[2] - eval[2])));
        }
      }
    }
  }
  return worst;
}

// `points` is read as well as written: it must come in holding the points already counted, and the
// additions go on top. `facets` is only written. The edge order and counts that this leaves in the
// rows are part of its result.
void estimate_facet_counts(GCO_block_struct* block, int nedges, int nfaces, ogl_edge* edges,
                           face_fsurf* faces, double tol, int* points, int* facets) {
  // Must be cleared first, because a positive value makes the chain matching skip the edge.
  for (int e = 0; e < nedges; ++e) edges[e].adjusted = 0;
  // This pass has to finish for all faces before any chain is followed, since a chain looks into
  // neighbouring faces and relies on their final edge order and their matched two-edge counts.
  for (int k = 0; k < nfaces; ++k) {
    face_fsurf& f = faces[k];
    if (f.nbounds != 1) continue;
    if (f.nedges[0] == 3) order_three_edge_loop(f, edges);
    else if (f.nedges[0] == 2) *points += match_two_edge_counts(f, edges);
  }
  for (int k = 0; k < nfaces; ++k) {
    face_fsurf& f = faces[k];
    const int count = f.nbounds == 1 ? f.nedges[0] : 0;
    const int* rows = f.nbounds >= 1 ? f.edges + count : nullptr;
    if (count == 4) {
      *points += match_opposite_edge_chain(faces, k, edges, nedges, rows[0], rows[2]);
      *points += match_opposite_edge_chain(faces, k, edges, nedges, rows[1], rows[3]);
    } else if (count == 2 || count == 3) {
      *points += match_opposite_edge_chain(faces, k, edges, nedges, rows[0], rows[1]);
    } else if (f.surftype != GCO_PLANE && f.nuvals == 0) {
      // The estimate below reads nuvals and nvvals for these faces; the call is made only while
      // nuvals is still 0.
      surface_facet_segments(block, k, faces, tol);
    }
  }
  long t1 = 0, t2 = 0, t3 = 0, t4 = 0, planes = 0;
  long extra = 0;
  for (int k = 0; k < nfaces; ++k) {
    const face_fsurf& f = faces[k];
    const int count = f.nbounds == 1 ? f.nedges[0] : 0;
    const int* rows = f.nbounds >= 1 ? f.edges + count : nullptr;
    if (f.surftype == GCO_PLANE) {
      // A plane face becomes one facet and needs no points beyond those of its edges.
      ++planes;
    } else if (count == 2) {
      const long d = edge_count(edges[rows[0]]);
      extra += (d - 2) * (d - 2);
      t4 += (2 * d - 2) * (d - 1);
    } else if (count == 3) {
      const long d1 = edge_count(edges[rows[0]]), d3 = edge_count(edges[rows[2]]);
      extra += (d1 - 2) * (d3 - 2);
      t1 += (2 * d3 - 2) * (d1 - 1);
    } else if (count == 4) {
      // A patch of d1 by d2 points has (d1 - 2)(d2 - 2) new inner points and two triangles per
      // cell. With 5 and 4 points that is 3 * 2 = 6 points and 6 * 4 = 24 triangles for 4 * 3 = 12
      // cells. The two- and three-edge faces use the same formula.
      const long d1 = edge_count(edges[rows[0]]), d2 = edge_count(edges[rows[1]]);
      extra += (d1 - 2) * (d2 - 2);
      t2 += (2 * d2 - 2) * (d1 - 1);
    } else {
      int uses = 0;
      for (int b = 0; b < f.nbounds; ++b) uses += f.nedges[b];
      long c = 0;
      for (int u = 0; u < uses; ++u) {
        // With several loops the rows start after the edge ids of all loops, hence the offset by
        // the total number of uses.
        const int row = f.edges[uses + u];
        if (row >= 0 && row < nedges) c += edges[row].npoints - 1;
      }
      // Here c is the number of boundary segments. A 4 by 3 grid with 10 segments is estimated at
      // 4 + 3 + 20 - 4 = 23 points and 24 + 30 = 54 facets.
      extra += f.nuvals + f.nvvals + 2 * c - 4;
      t3 += 2L * f.nuvals * f.nvvals + 3 * c;
    }
  }
  const long total = planes + t1 + t2 + t3 + t4;
  long estimate = total;
  // The facet estimate is held at 50000 when only the grid faces carry it over: 60000 from them
  // and 10000 from the rest give 50000 instead of 70000. If the other faces reach 50000 by
  // themselves, the full total stands.
  if (total > 50000 && total - t3 < 50000) {
    estimate = 50000;
  } else if (total > 100000) {
    log_info("tn1 %ld tn2 %ld tn3 %ld tn4 %ld - %ld\n", t1, t2, t3, t4, total);
  }
  const long p = *points + extra;
  *points = static_cast<int>(std::min<long>(p, 1L << 30));
  *facets = static_cast<int>(std::min<long>(estimate, 1L << 30));
}

double largest_face_facet_deviation(GCO_block_struct* block, const int* surfaces, const int* first_facets,
                                    int nfaces, const v4_facet_set* set) {
  double worst = 0;
  if (!set || !surfaces || !first_facets) return worst;
  for (int f = 0; f < nfaces; ++f) {
    // A face's facets end where the next face's begin, so first_facets must be in face order; the
    // last face runs to the end of the set.
    const int last = f + 1 < nfaces ? first_facets[f + 1] : set->nfacets;
    worst = std::max(worst, facet_surface_deviation(block, surfaces[f], set, first_facets[f], last));
  }
  return worst;
}

// Calls `attempt` with ever finer tolerances, three more times at most, until the deviation it
// reports is within tol. It relies on each call replacing the result of the call before. A return
// of 0 does not promise that tol was reached: kept.worst may still be larger.
int refine_facets_within_tolerance(double tol, const std::function<int(double tol, double* worst)>& attempt,
                                   Facet_refinement* out) {
  Facet_refinement kept;
  kept.tolerance = tol;
  double worst = 0;
  int rc = attempt(tol, &worst);
  if (rc != 0) {
    if (out) *out = kept;
    return rc;
  }
  kept.worst = worst;
  for (int retry = 0; retry < 3 && worst > tol; ++retry) {
    // The tolerance shrinks by the ratio of wanted to measured deviation, with a tenth taken off
    // as margin. For tol 0.1 and a worst of 0.2 the next try uses 0.1 * 0.9 * 0.1 / 0.2 = 0.045;
    // if that still gives 0.12, the next is 0.03375.
    const double finer = kept.tolerance * 0.9 * tol / worst;
    if (attempt(finer, &worst) != 0) {
      // The failed finer try may have spoilt the earlier result, so the last tolerance that worked
      // is run again. The code returned is that of this repeat, not of the finer try.
      rc = attempt(kept.tolerance, &worst);
      if (rc == 0) kept.worst = worst;
      break;
    }
    kept.tolerance = finer;
    kept.worst = worst;
    ++kept.refinements;
  }
  if (out) *out = kept;
  return rc;
}
