// Vertex loops at the collapsed sides of the surfaces of faces.
#include "geometry/brep/topology/vertex_loops.h"

#include <cmath>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/degenerate_side_domains.h"
#include "geometry/brep/topology/double_edges.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"

namespace {

// Closes the collapsed sides of a face's surface with vertex loops, working on the loops as curves
// in the (u, v) plane. Both entry points go through process_sides, which differs only in which
// axis it takes as the one across the sides. It repairs the loops along the sides first, then
// collects the loops that wrap once round the other axis, and reads from their order and direction
// which sides the face covers. Without such loops, the signs of the loop areas decide. The chosen
// sides go to add_vertex_loops, which builds everything new before it touches the face, so a
// failure there leaves the face's lists as they were.
int total_uses(const FACE* f) { return f->nedges ? sum_counts(f->nedges, f->ndom) : 0; }

// A vertex loop to be made: its vertex's (u, v) and its curve's ends.
struct New_loop {
  double at[2];
  // Start u, start v, end u, end v, in the order create_uv_line_pcurve takes them.
  double line[4];
  int error;  // 1 the high side's evaluation, 2 the low side's
};

// Makes the vertices of the loops (slots from *next_free) and puts their
// domains in front of the face's.  0, or -1 after the loop's error line.
int add_vertex_loops(FACE* face, GCO_block_struct* block, int* next_free, const std::vector<New_loop>& loops) {
  // All points are evaluated before anything is allocated, so a failed evaluation can return with
  // nothing to free.
  std::vector<double> points(3 * loops.size());
  for (size_t j = 0; j < loops.size(); ++j) {
    if (eval_gco_surface(block, face->surfid, 1, loops[j].at, &points[3 * j]) != 0) {
      log_error(loops[j].error == 1 ? "Error 1 in evaluation of suface with gco id %d\n"
                                    : "Error 2 in evaluation of suface with gco id %d\n",
                face->surfid);
      return -1;
    }
  }
  const int count = static_cast<int>(loops.size());
  const int total = total_uses(face);
  auto* nedges = static_cast<int*>(gco_calloc(static_cast<size_t>(face->ndom + count), sizeof(int)));
  auto* edgeptr = static_cast<int*>(gco_calloc(static_cast<size_t>(total + count), sizeof(int)));
  auto* direction = static_cast<int*>(gco_calloc(static_cast<size_t>(total + count), sizeof(int)));
  auto* edgecurve = static_cast<PCURVE**>(gco_calloc(static_cast<size_t>(total + count), sizeof(PCURVE*)));
  std::vector<PCURVE*> lines(loops.size(), nullptr);
  bool made = nedges && edgeptr && direction && edgecurve;
  for (size_t j = 0; made && j < loops.size(); ++j) {
    const double* s = loops[j].line;
    made = create_uv_line_pcurve(s[0], s[1], s[2], s[3], &lines[j]) != nullptr;
  }
  const int first_id = *next_free;
  if (made) made = reserve_new_entity_slots(block, first_id, count);
  std::vector<VERTEX*> vertices;
  std::vector<ENTITY_HEADER*> headers;
  for (int j = 0; made && j < count; ++j) {
    vertices.push_back(create_vertex(CREATE_VERTEX_FULL, &points[3 * static_cast<size_t>(j)], face->solid, 0, nullptr));
    headers.push_back(create_entity_header(600, GCO_VERTEX, 1, 'm', 'y', 'y', 'g'));
    made = vertices.back() && headers.back();
  }
  // Last point of failure. The face's lists and *next_free are still unchanged, so only the new
  // memory is released; below here no step can fail and the old arrays can be given up.
  if (!made) {
    gco_free(nedges);
    gco_free(edgeptr);
    gco_free(direction);
    gco_free(edgecurve);
    for (PCURVE*& c : lines) free_pcurve(&c);
    for (VERTEX*& v : vertices) free_vertex(&v);
    for (ENTITY_HEADER*& h : headers) free_entity_header(&h);
    return -1;
  }
  for (int j = 0; j < count; ++j) {
    HEntity_definition& slot = block->gco_data[first_id + j];
    slot.header = headers[static_cast<size_t>(j)];
    slot.entity = vertices[static_cast<size_t>(j)];
    // Marks the slot as occupied; clear_slot in topology_deletion.cpp writes -1 for an emptied
    // one.
    slot.he_id = 0;
    nedges[j] = 1;
    // A negative id marks a vertex instead of an edge. With first_id 40 and two loops the uses are
    // -40 and -41, and a face with nedges {4} becomes {1, 1, 4}.
    edgeptr[j] = -(first_id + j);
    direction[j] = 1;
    edgecurve[j] = lines[static_cast<size_t>(j)];
  }
  for (int d = 0; d < face->ndom; ++d) nedges[count + d] = face->nedges[d];
  for (int k = 0; k < total; ++k) {
    edgeptr[count + k] = face->edgeptr[k];
    direction[count + k] = face->direction[k];
    edgecurve[count + k] = face->edgecurve[k];
  }
  // Only the arrays are freed. The old PCURVE pointers were carried over into the new edgecurve,
  // so freeing the curves here would leave the face with dangling ones.
  gco_free(face->nedges);
  gco_free(face->edgeptr);
  gco_free(face->direction);
  gco_free(face->edgecurve);
  face->nedges = nedges;
  face->edgeptr = edgeptr;
  face->direction = direction;
  face->edgecurve = edgecurve;
  face->ndom += count;
  *next_free = first_id + count;
  return 0;
}

// A domain that wraps once round the closed direction `along` (0 u, 1 v).
struct Wrap {
  // Index into the face's domains, good only until add_vertex_loops puts new domains in front.
  int domain;
  int sign;
  double start[2];
};

// The domains that wrap round `along` of period `period`.
std::vector<Wrap> wrapping_domains(const FACE* face, int along, double period) {
  std::vector<Wrap> out;
  if (period <= 0) return out;
  // The step adds the count of domain d before d advances, and it also runs on continue, so first
  // stays at the start of each domain even when one is skipped.
  for (int d = 0, first = 0; d < face->ndom; first += face->nedges[d], ++d) {
    const int n = face->nedges[d];
    if (n < 1) continue;
    double a[2] = {0, 0}, b[2] = {0, 0};
    if (!uv_curve_end(face->edgecurve[first], false, a) || !uv_curve_end(face->edgecurve[first + n - 1], true, b))
      continue;
    const double travel = b[along] - a[along];
    // With a period of 6.283, a travel of -6.28 is within 0.006 of it and gives sign -1; a loop
    // that ends where it began travels 0 and is left out.
    if (std::fabs(std::fabs(travel) - period) < 0.001 * period)
      out.push_back({d, travel > 0 ? 1 : -1, {a[0], a[1]}});
  }
  return out;
}

// The shared steps of the two sides: A the across axis (0 for the u sides,
// 1 for the v sides).
int process_sides(int side, FACE* face, GCO_block_struct* block, int* next_free, int A) {
  if (!face || !block || !next_free) return -1;
  // The axis along the sides, which the loops must wrap round. For the u sides it is v, so box[L]
  // is vmin and box[L + 2] is vmax.
  const int L = 1 - A;
  int closed[2] = {0, 0};
  double box[4] = {0, 0, 0, 0};
  if (check_surface_closed(block, face->surfid, &closed[0], &closed[1], box) != 0) return -1;
  const double umin = box[0], vmin = box[1], umax = box[2], vmax = box[3];
  int gaps = 0;
  const int repaired = A == 0 ? process_surface_domain_u(face, box, side, closed[1], &gaps)
                              : process_surface_domain_v(face, box, side, closed[0], &gaps);
  if (repaired != 0) {
    const double uv[2] = {umax, vmin};
    double p[3] = {0, 0, 0};
    eval_gco_surface(block, face->surfid, 1, uv, p);
    log_error("Error at %f %f %f\n", p[0], p[1], p[2]);
    return -1;
  }
  if (gaps > 0) {
    if (finish_face_curvelist(face, block) != 0) return -1;
    // Two gaps end the work here; with one, wrapping loops are still examined below, but their
    // absence then ends it without any vertex loop.
    if (gaps == 2) return 0;
  }
  if (!closed[0] && !closed[1]) return 0;
  if (process_vertex_loop_domains(block, face, box, A == 0 ? 1 : 2) != 0) return -1;

  bool low = false, high = false;
  const double period = box[L + 2] - box[L];
  const std::vector<Wrap> wraps = wrapping_domains(face, L, period);
  auto area_of = [&](int domain, double* area) {
    return A == 0 ? domain_signed_area_v(face, domain, area) : domain_signed_area(face, domain, area);
  };
  if (!wraps.empty()) {
    // A single wrapping loop stays both lowest and highest, so its sign alone picks one side.
    const Wrap* lo = &wraps[0];
    const Wrap* hi = &wraps[0];
    bool have_reference = false;
    double reference = 0;
    for (size_t j = 1; j < wraps.size(); ++j) {
      const Wrap& w = wraps[j];
      // Start positions are not reduced by the period: a loop going up from vmin and one coming
      // down from vmax are a full period apart and are compared by area, although they start on
      // the same seam.
      const double apart = std::fabs(w.start[L] - wraps[0].start[L]);
      const double tie = 0.001 * period;
      if (apart < tie) {
        if (w.start[A] < lo->start[A])
          lo = &w;
        else if (w.start[A] > hi->start[A])
          hi = &w;
        continue;
      }
      double area = 0;
      // A loop whose area cannot be had is passed over and becomes neither lowest nor highest.
      if (area_of(w.domain, &area) != 0) continue;
      if (!have_reference) {
        double first_area = 0;
        if (area_of(wraps[0].domain, &first_area) != 0) continue;
        reference = first_area * lo->sign;
        have_reference = true;
      }
      // The travel sign is multiplied in so that loops running opposite ways can be compared.
      if (area * w.sign < reference)
        lo = &w;
      else
        hi = &w;
    }
    // The face is taken to lie left of its loops, with u to the right and v up. For the v sides, a
    // loop at v = 0.2 with sign 1 and one at v = 0.8 with sign -1 enclose a band, so neither side
    // is covered; with both signs reversed, both are.
    if (A == 0) {
      high = hi->sign == -1;
      low = lo->sign == 1;
    } else {
      high = hi->sign == 1;
      low = lo->sign == -1;
    }
    // The face covers a side that the side code does not call collapsed, such as the low one with
    // code 2, so no vertex loop can close it.
    if ((low && side == 2) || (high && side == 1)) {
      log_error("Error 2 in processing degenerate surface edges for surface id %d\n", face->surfid);
      return -1;
    }
  } else {
    if (gaps > 0) return 0;
    bool done = false;
    if (A == 1) {
      double area = 0;
      done = domain_signed_area(face, 0, &area) == 0 && area < 0;
    } else if (closed[0] + closed[1] == 1) {
      double area = 0;
      done = domain_signed_area(face, 0, &area) == 0 && area < 0;
    } else {
      bool negative = false, positive = false;
      double most_negative = 0, greatest_positive = 0;
      for (int d = 0; d < face->ndom; ++d) {
        double area = 0;
        if (domain_signed_area(face, d, &area) != 0) continue;
        if (area < 0 && (!negative || area < most_negative)) most_negative = area, negative = true;
        if (area > 0 && (!positive || area > greatest_positive)) greatest_positive = area, positive = true;
      }
      // The largest loop of each sign decides: areas -6 and 2 mean nothing is to be added, -1 and
      // 5 mean that both sides are covered.
      done = negative && (!positive || greatest_positive < -most_negative);
    }
    if (done) return 0;
    // Without a wrapping loop the face takes in both sides or neither, so both must be collapsed
    // here.
    if (side != 3) {
      log_error("Error 1 in processing degenerate surface edges for surface id %d\n", face->surfid);
      return -1;
    }
    if (A == 1 && add_single_edge_domain_sides(face, box) == 0) return 0;
    low = high = true;
  }
  if (!low && !high) return 0;
  std::vector<New_loop> loops;
  // The lines run counterclockwise round the box, against the wrapping loop that faces them. The
  // high side is pushed first and so gets the lower slot and the earlier domain.
  if (A == 0) {
    if (high) loops.push_back({{umax, vmin}, {umax, vmin, umax, vmax}, 1});
    if (low) loops.push_back({{umin, vmin}, {umin, vmax, umin, vmin}, 2});
  } else {
    if (high) loops.push_back({{umax, vmax}, {umax, vmax, umin, vmax}, 1});
    if (low) loops.push_back({{umin, vmin}, {umin, vmin, umax, vmin}, 2});
  }
  return add_vertex_loops(face, block, next_free, loops);
}

}  // namespace

int process_degenerate_surface_edges(int side, FACE* face, GCO_block_struct* block, int* next_free) {
  return process_sides(side, face, block, next_free, 0);
}

// Here the loops wrap round u, and a face without any first tries add_single_edge_domain_sides;
// vertex loops are made only if that does not return 0.
int process_degenerate_surface_edges_alt(int side, FACE* face, GCO_block_struct* block, int* next_free) {
  return process_sides(side, face, block, next_free, 1);
}
