// Contour bodies of sweep primitives in the kernel.
#include "psbody/geometry/contour_bodies.h"

#include <array>
#include <cmath>

#include "gco/records/feature_info.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "math/vectors.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_scribing.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/bodies/kernel_made.h"
#include "psbody/geometry/pipe_solids.h"
#include "psbody/geometry/ps_curves.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Samples fall at i/24 for i from 0 to 23. The end of a curve is left out because the next curve,
// or the first extra point, supplies it.
constexpr int kSamplesPerCurve = 24;

// Gives null for an id outside the block and also for a slot lacking its header or entity. The
// curve converters below turn that null into -1, so callers pass the result straight on.
HEntity_definition* curve_slot(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents) return nullptr;
  HEntity_definition* s = &block->gco_data[id];
  return s->header && s->entity ? s : nullptr;
}

// Flattens the domains into one id list, in domain order. The counts appended to per_domain are
// what later splits the flat list into loops again, so the two must stay in the same order.
std::vector<int> contour_ids(const CONT_SOL* contour, std::vector<int>* per_domain) {
  std::vector<int> ids;
  for (int d = 0; d < contour->ndoms; ++d) {
    const CONT_DOM* dom = contour->doms[d];
    if (per_domain) per_domain->push_back(dom->ncurves);
    ids.insert(ids.end(), dom->curve_ids, dom->curve_ids + dom->ncurves);
  }
  return ids;
}

// The point of a curve at the fraction t of its range.
int curve_point(GCO_block_struct* block, int id, double t, double p[3]) {
  return eval_gco_curve(block, id, 1, &t, 1, p);
}

// Points along the curves in order, then the extra points, in the frame's
// (first axis, second axis) coordinates; the signed area of the polygon
// they make, positive anticlockwise about first axis x second axis.
double signed_area(GCO_block_struct* block, int count, const int* ids, const std::vector<std::array<double, 3>>& extra,
                   const double frame[9]) {
  std::vector<std::array<double, 2>> poly;
  auto add = [&](const double* p) {
    // The frame holds nine numbers: the origin at 0 to 2, the first axis at 3 to 5 and the second
    // axis at 6 to 8.
    const double q[3] = {p[0] - frame[0], p[1] - frame[1], p[2] - frame[2]};
    poly.push_back({vector_dot(q, frame + 3), vector_dot(q, frame + 6)});
  };
  for (int k = 0; k < count; ++k)
    for (int i = 0; i < kSamplesPerCurve; ++i) {
      double p[3];
      // A sample that cannot be evaluated is dropped and the polygon simply runs on to the next
      // one, so a bad point coarsens the area but raises no error.
      if (curve_point(block, ids[k], static_cast<double>(i) / kSamplesPerCurve, p) == 0) add(p);
    }
  for (const auto& p : extra) add(p.data());
  double area = 0;
  // Shoelace sum, with the modulo joining the last point to the first. The square (0,0), (1,0),
  // (1,1), (0,1) gives terms 0, 1, 1, 0, so 2 / 2 = 1; walked the other way it gives -1. No points
  // at all give 0.
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const auto& a = poly[i];
    const auto& b = poly[(i + 1) % poly.size()];
    area += a[0] * b[1] - b[0] * a[1];
  }
  return area / 2;
}

// The contour plane in the kernel: 0, or -1 after its message.
int contour_plane(const double frame[9], Kernel_made& made, int* plane) {
  double normal[3];
  // Parallel or zero axes span no plane, so they are refused before the kernel is called.
  if (cross_product_tol(frame + 3, frame + 6, normal, 1e-7) != 0)
    return log_error_fail("Error in evaluation of contour plane normal\n");
  const double k = run_settings.scale;
  // Kernel lengths are model lengths divided by the scale. The normal is a direction and is passed
  // as it is.
  const double origin[3] = {frame[0] / k, frame[1] / k, frame[2] / k};
  int ifail = 0;
  CRPLSU(origin, normal, plane, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in creation of contour plane\n", ifail);
  // Recorded with the caller's made so that a later discard there covers the plane too.
  made.geometry.push_back(*plane);
  return 0;
}

// A zero tag means no list was made and is passed over. The result of the deletion is dropped, so
// clearing up never masks the code of the work before it.
int delete_list(int list) {
  int ifail = 0;
  if (list != 0) DELENT(&list, &ifail);
  return 0;
}

// The first constituent of the class of an entity.
int first_constituent(int entity, int entity_class, int* found) {
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&entity, &entity_class, &list, &count, &ifail);
  // An empty list is turned into an error here, so that the read below never asks for item 1 of
  // nothing. The list is deleted on either path, and the caller must use found only when 0 comes
  // back.
  if (ifail == 0 && count < 1) ifail = KERNEL_UNKNOWN_TAG;
  const int first = 1, one = 1;
  if (ifail == 0) GTTGLI(&list, &first, &one, found, &ifail);
  delete_list(list);
  return ifail;
}

int check_faults(int body, int* first_token, int* ifail) { return kernel_check_faults(body, first_token, ifail); }

// The kernel line of the segment from a to b (model points).
int segment_line(const double a[3], const double b[3], int* tag) {
  // The string is only a carrier for the two points: it is freed whether or not the conversion
  // succeeds.
  STRING* s = create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END);
  if (!s) return -1;
  const int r = string_to_ps(s, 1, tag);
  free_string(&s);
  return r;
}

// The kernel line of two points given directly (CRLICU), along them for
// sense 1 and back for sense 0 or below.
int two_point_line(const double a[3], const double b[3], int sense, int* tag) {
  const double k = run_settings.scale;
  const double root[3] = {a[0] / k, a[1] / k, a[2] / k};
  double d[3];
  // The root stays at a for both senses and only the direction turns round. With scale 2, a =
  // (2,0,0) and b = (6,0,0), the root is (1,0,0) and the direction (2,0,0) for sense 1 or (-2,0,0)
  // for sense 0.
  for (int i = 0; i < 3; ++i) d[i] = (sense >= 1 ? b[i] - a[i] : a[i] - b[i]) / k;
  int ifail = 0;
  CRLICU(root, d, tag, &ifail);
  return ifail;
}

// Takes only a string of one section with exactly two points; anything else gives -1 without a
// message.
int string_line_to_ps(const STRING* string, int sense, int* tag) {
  if (!string || string->nsections != 1 || string->sections[0].npoints != 2) return -1;
  const GCO_XYZ& p = string->sections[0].points[0];
  const GCO_XYZ& q = string->sections[0].points[1];
  const double a[3] = {p.x, p.y, p.z}, b[3] = {q.x, q.y, q.z};
  return two_point_line(a, b, sense, tag);
}

// The caller has to know that the curve is straight: only the number of poles is tested here, not
// the degree.
int pcurve_line_to_ps(const PCURVE* pcurve, int sense, int* tag) {
  if (!pcurve || pcurve->npoints != 2) return -1;
  double a[3], b[3];
  for (int i = 0; i < 3; ++i) {
    // Poles are held relative to the origin of the curve, so it is added back to get model points.
    a[i] = pcurve->poles[0][i] + pcurve->origin[i];
    b[i] = pcurve->poles[1][i] + pcurve->origin[i];
  }
  return two_point_line(a, b, sense, tag);
}

// The feet of the profile's ends on the axis line, and whether a closing
// line to the axis is made at each end (farther than the tolerance).
struct Vase_ends {
  // s and e are the start and end of the profile, fs and fe their feet on the axis, all in model
  // units.
  double s[3], e[3], fs[3], fe[3];
  bool line_at_s = false, line_at_e = false;
};

// Needs at least one id, since it reads the start of the first curve and the end of the last. The
// curves are taken to run on from one another in list order.
int vase_ends(int count, const int* ids, const double axis_point[3], const double axis_direction[3],
              GCO_block_struct* block, double tolerance, Vase_ends* v) {
  if (curve_point(block, ids[0], 0, v->s) != 0)
    return log_error_fail("Error in evaluation of end point for curve id %d for contour face\n", ids[0]);
  if (curve_point(block, ids[count - 1], 1, v->e) != 0)
    return log_error_fail("Error in evaluation of end point for curve id %d for contour face\n", ids[count - 1]);
  double a[3] = {axis_direction[0], axis_direction[1], axis_direction[2]};
  // A unit direction makes t below a true length along the axis. For an axis through the origin
  // along (0,0,2), the point (3,0,5) gives t = 5, foot (0,0,5) and gap 3. A direction that cannot
  // be normalised fails here.
  if (normalise_vector(a) != 0) return -1;
  auto foot = [&](const double* p, double* f) {
    const double q[3] = {p[0] - axis_point[0], p[1] - axis_point[1], p[2] - axis_point[2]};
    const double t = vector_dot(q, a);
    for (int i = 0; i < 3; ++i) f[i] = axis_point[i] + t * a[i];
  };
  foot(v->s, v->fs);
  foot(v->e, v->fe);
  auto gap = [](const double* p, const double* q) {
    const double d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    return vector_length(d);
  };
  // An end within the tolerance counts as lying on the axis. Without this test a line of almost no
  // length would be made between the end and its foot.
  v->line_at_s = gap(v->s, v->fs) > tolerance;
  v->line_at_e = gap(v->e, v->fe) > tolerance;
  return 0;
}

}  // namespace

// Tries to recognise a circular arc in a parametric curve before the general conversion, within
// 0.01 / units. Once an arc is recognised its conversion result is final: a failure there does not
// fall back to the general route.
int contour_curve_to_ps(HEntity_definition* curve, int sense, const char** kind, int* tag) {
  if (!curve || !curve->header || !curve->entity) return -1;
  if (curve->header->entity_type == GCO_PCURVE) {
    CONIC* arc = nullptr;
    if (pcurve_to_arc(static_cast<PCURVE*>(curve->entity), 0.01 / run_settings.units, &arc) == 0 && arc) {
      const int r = conic_to_ps(arc, sense, tag);
      free_conic(&arc);
      *kind = "arc";
      return r;
    }
  }
  return gco_curve_to_ps(curve, sense, kind, tag);
}

// Looks for the simplest kernel curve first, with the tolerance 1e-4 / units, tighter than in
// contour_curve_to_ps. The order is two-pole line, straight curve, arc, then the general
// conversion.
int scribe_curve_to_ps(HEntity_definition* curve, int sense, const char** kind, int* tag) {
  if (!curve || !curve->header || !curve->entity) return -1;
  const double c = 1e-4 / run_settings.units;
  if (curve->header->entity_type == GCO_PCURVE) {
    PCURVE* p = static_cast<PCURVE*>(curve->entity);
    if (p->degree == 1 && p->npoints == 2) {
      *kind = "line";
      return pcurve_line_to_ps(p, sense, tag);
    }
    STRING* line = nullptr;
    // Straightness is tested before the arc, so a curve that is flat within the tolerance becomes
    // a line and not an arc of huge radius.
    if (pcurve_is_straight(p, c, &line) == 0 && line) {
      const int r = string_line_to_ps(line, sense, tag);
      free_string(&line);
      *kind = "line";
      return r;
    }
    CONIC* arc = nullptr;
    if (pcurve_to_arc(p, c, &arc) == 0 && arc) {
      const int r = circle_to_ps(arc, sense, tag);
      free_conic(&arc);
      *kind = "arc";
      return r;
    }
  }
  if (curve->header->entity_type == GCO_CONIC) {
    const CONIC* conic = static_cast<const CONIC*>(curve->entity);
    PCURVE* p = nullptr;
    // Dividing both sides by the scale shows the limit: a major size above 10000 kernel units.
    // Such a conic goes in as a line if it is flat enough, otherwise as a parametric curve. If it
    // cannot be turned into one, the general conversion below takes it.
    if (conic->hmajor > 10000 * run_settings.scale && conic_to_pcurve(conic, &p) == 0 && p) {
      STRING* line = nullptr;
      int r;
      if (pcurve_is_straight(p, c, &line) == 0 && line) {
        r = string_line_to_ps(line, sense, tag);
        free_string(&line);
        *kind = "line";
      } else {
        r = pcurve_to_ps(p, sense, tag);
      }
      free_pcurve(&p);
      return r;
    }
  }
  return gco_curve_to_ps(curve, sense, kind, tag);
}

// Appends to both vectors in step: points[k] is the start of curves[k], which is the pairing
// build_contour_face_body relies on. After a failure the vectors may still hold tags that were
// passed to discard, so they must not be used.
int create_contour_ps_curves(int count, const int* ids, GCO_block_struct* block, std::vector<int>& curves,
                             std::vector<int>& points) {
  Kernel_made made;
  for (int k = 0; k < count; ++k) {
    const char* kind = "";
    int curve = 0, point = 0;
    // A bad id reaches this call as a null slot and fails here with the message for that id.
    if (contour_curve_to_ps(curve_slot(block, ids[k]), 1, &kind, &curve) != 0) {
      made.discard();
      return log_error_fail("Error in creation of curve id %d for contour face\n", ids[k]);
    }
    made.geometry.push_back(curve);
    double p[3];
    if (curve_point(block, ids[k], 0, p) != 0) {
      made.discard();
      return log_error_fail("Error in evaluation of vertex for curve id %d for contour face\n", ids[k]);
    }
    if (create_ps_point(p, &point) != 0) {
      made.discard();
      return log_error_fail("Error in creation of vertex for curve id %d for contour face\n", ids[k]);
    }
    made.geometry.push_back(point);
    curves.push_back(curve);
    points.push_back(point);
  }
  return 0;
}

// Describes the whole topology to the kernel in one call, as a sheet with a front and a back face
// over the same edges, then removes the back face and attaches the geometry. The domain counts
// must add up to the number of curves, and there must be one point for each curve.
int build_contour_face_body(const std::vector<int>& domains, const std::vector<int>& curves,
                            const std::vector<int>& points, const double frame[9], int sense, int* body) {
  Kernel_made made;
  int plane = 0;
  if (contour_plane(frame, made, &plane) != 0) return -1;
  const int d = static_cast<int>(domains.size()), n = static_cast<int>(curves.size());
  // Labels count from 1: body 1, shell 2, faces 3 and 4, then front loops, back loops, edges and
  // vertices. One domain of three curves gives 12 entities: loops 5 and 6, edges 7 to 9, vertices
  // 10 to 12.
  const int total = 4 + 2 * d + 2 * n;
  const int first_edge = 5 + 2 * d, first_vertex = 5 + 2 * d + n;
  std::vector<int> classes, numbers, children;
  auto fail = [&](int code) {
    made.discard();
    return code;
  };
  auto child_list = [&](const std::vector<int>& ids) {
    int list = 0;
    if (create_ps_int_list(ids.data(), static_cast<int>(ids.size()), &list) != 0) return -1;
    made.geometry.push_back(list);
    // The position in children is the label of the parent less one. The child_list calls below
    // must therefore run in label order, or the entities get the wrong children.
    children.push_back(list);
    return 0;
  };
  for (int e = 1; e <= total; ++e) numbers.push_back(e);
  classes = {KERNEL_CLASS_BODY, KERNEL_CLASS_SHELL, KERNEL_CLASS_FACE, KERNEL_CLASS_FACE};
  for (int i = 0; i < 2 * d; ++i) classes.push_back(KERNEL_CLASS_LOOP);
  for (int i = 0; i < n; ++i) classes.push_back(KERNEL_CLASS_EDGE);
  for (int i = 0; i < n; ++i) classes.push_back(KERNEL_CLASS_VERTEX);
  // Body 1 holds shell 2, and shell 2 holds faces 3 and 4. Once code is non-zero no further list
  // is made.
  int code = child_list({2});
  if (code == 0) code = child_list({3, 4});
  std::vector<int> front, back;
  for (int i = 0; i < d; ++i) {
    front.push_back(5 + i);
    back.push_back(5 + d + i);
  }
  if (code == 0) code = child_list(front);
  if (code == 0) code = child_list(back);
  std::vector<std::vector<int>> loops(static_cast<std::size_t>(d));
  std::vector<std::vector<int>> edge_vertices(static_cast<std::size_t>(n));
  for (int i = 0, start = 0; i < d; start += domains[static_cast<std::size_t>(i)], ++i)
    for (int k = 0; k < domains[static_cast<std::size_t>(i)]; ++k) {
      const int j = start + k;
      loops[static_cast<std::size_t>(i)].push_back(first_edge + j);
      // The last edge of a domain returns to that domain's first vertex. Three curves give the
      // vertex pairs (10,11), (11,12) and (12,10). A domain of one closed curve gets the same
      // vertex at both ends.
      const int next = k + 1 < domains[static_cast<std::size_t>(i)] ? j + 1 : start;
      edge_vertices[static_cast<std::size_t>(j)] = {first_vertex + j, first_vertex + next};
    }
  for (int i = 0; i < d && code == 0; ++i) code = child_list(loops[static_cast<std::size_t>(i)]);
  // The back face sees the same edges the other way round: order reversed and labels negated, so a
  // front loop 7, 8, 9 becomes -9, -8, -7.
  for (int i = 0; i < d && code == 0; ++i) {
    std::vector<int> reversed;
    for (auto it = loops[static_cast<std::size_t>(i)].rbegin(); it != loops[static_cast<std::size_t>(i)].rend(); ++it)
      reversed.push_back(-*it);
    code = child_list(reversed);
  }
  for (int j = 0; j < n && code == 0; ++j) code = child_list(edge_vertices[static_cast<std::size_t>(j)]);
  // Vertices have no children, but they still need an entry so that all three arrays have the
  // length total.
  for (int j = 0; j < n; ++j) children.push_back(0);
  int class_list = 0, number_list = 0, child_tags = 0;
  if (code == 0) code = create_ps_int_list(classes.data(), total, &class_list);
  made.geometry.push_back(class_list);
  if (code == 0) code = create_ps_int_list(numbers.data(), total, &number_list);
  made.geometry.push_back(number_list);
  if (code == 0) code = create_ps_tag_list(children.data(), total, &child_tags);
  made.geometry.push_back(child_tags);
  if (code != 0) return fail(-1);
  const int option = KERNEL_CREATE_SHEET;
  int topology = 0, state = 0, failing = 0, ifail = 0;
  CRTOBY(&option, &class_list, &number_list, &child_tags, &topology, &state, &failing, &ifail);
  // The call reports in two ways, a failure code and a state for the topology, and both have to be
  // good.
  if (ifail != 0 || state != KERNEL_STATE_OK) {
    log_error("CRTOBY error %d ret code %d\n", ifail, state);
    return fail(ifail != 0 ? ifail : -1);
  }
  made.geometry.push_back(topology);
  std::vector<int> tags(static_cast<std::size_t>(total));
  const int first = 1;
  // The tags come back in label order, so label m is tags[m - 1] in everything that follows.
  GTTGLI(&topology, &first, &total, tags.data(), &ifail);
  if (ifail != 0) {
    // The body's tag is not known yet: nothing can be read from the list.
    log_error("Error %d in reading list of topology tags\n", ifail);
    return fail(ifail);
  }
  // From here a discard covers the body as well as the loose geometry.
  made.body = tags[0];
  // tags[3] is label 4, the back face. Taking it away leaves the front face alone on the sheet.
  PIERCE(&tags[3], &ifail);
  if (ifail != 0) {
    log_error("Error %d in removing rubber face\n", ifail);
    return fail(ifail);
  }
  // The plane normal is first axis x second axis; sense says whether the face agrees with it, and
  // has to match the direction of the outer loop.
  ATTGEO(&tags[2], &plane, &sense, &ifail);
  if (ifail != 0) {
    log_error("Error %d in attaching plane to contour face\n", ifail);
    return fail(ifail);
  }
  // Sense 1 fits because the curves were made with sense 1 and each edge runs from its curve's
  // start vertex to the next one.
  const int along = 1;
  for (int j = 0; j < n; ++j) {
    ATTGEO(&tags[static_cast<std::size_t>(first_edge - 1 + j)], &curves[static_cast<std::size_t>(j)], &along, &ifail);
    if (ifail != 0) {
      log_error("Error %d in attaching curve to edge\n", ifail);
      return fail(ifail);
    }
    ATTGEO(&tags[static_cast<std::size_t>(first_vertex - 1 + j)], &points[static_cast<std::size_t>(j)], &along,
           &ifail);
    if (ifail != 0) {
      log_error("Error %d in attaching point to vertex\n", ifail);
      return fail(ifail);
    }
  }
  // Only here is a finished body refused for faults, and only when checking is on. This is also
  // the one failure that sets body to 0; the others leave it as it was.
  if (!run_settings.parasolid.nocheck) {
    int token = 0;
    const int faults = check_faults(tags[0], &token, &ifail);
    if (ifail != 0 || faults > 0) {
      if (faults == 1) log_error("Contour face creation - CHCKEN gives error %d\n", token);
      if (faults > 1) log_error("Contour face creation - CHCKEN gives %d errors \n", faults);
      *body = 0;
      return fail(-1);
    }
  }
  *body = tags[0];
  made.keep_body();
  return 0;
}

namespace {

// The sense that puts the outer loop of the contour (its first domain,
// closed by the extra points) anticlockwise about the face normal.
int outer_sense(GCO_block_struct* block, const CONT_SOL* contour, const std::vector<std::array<double, 3>>& extra,
                const double frame[9]) {
  // Holes have no say: the sense comes from the first domain alone. An area of exactly 0, as when
  // no point could be evaluated, gives 1.
  const CONT_DOM* outer = contour->doms[0];
  return signed_area(block, outer->ncurves, outer->curve_ids, extra, frame) >= 0 ? 1 : 0;
}

// Method 1 over the contour's curves and the closing curves and points
// appended after them (in the outer loop, which is then the only one).
int face_body_of(const CONT_SOL* contour, GCO_block_struct* block, const double frame[9],
                 const std::vector<int>& closing_curves, const std::vector<int>& closing_points, int sense,
                 Kernel_made& closing, int* body) {
  std::vector<int> domains;
  const std::vector<int> ids = contour_ids(contour, &domains);
  std::vector<int> curves, points;
  if (create_contour_ps_curves(static_cast<int>(ids.size()), ids.data(), block, curves, points) != 0) return -1;
  Kernel_made made;
  // Taken before the closing tags are appended, so that those stay with closing alone and no tag
  // is handed to discard twice.
  made.geometry = curves;
  made.geometry.insert(made.geometry.end(), points.begin(), points.end());
  curves.insert(curves.end(), closing_curves.begin(), closing_curves.end());
  points.insert(points.end(), closing_points.begin(), closing_points.end());
  // The closing curves become further edges of the first loop: a profile of three curves with
  // three closing lines changes its count from 3 to 6.
  domains[0] += static_cast<int>(closing_curves.size());
  if (build_contour_face_body(domains, curves, points, frame, sense, body) != 0) {
    made.discard();
    closing.discard();
    return -1;
  }
  made.keep_body();
  closing.keep_body();
  return 0;
}

// The plane attached to the face the scribed chain closed, the body
// checked; method 2's common end.  A body the check finds faults in fails.
int attach_rubber_plane(int body, const double frame[9], int sense, const char* prism, Kernel_made& made) {
  int plane = 0;
  if (contour_plane(frame, made, &plane) != 0) return -1;
  int shell = 0, face = 0;
  // Goes down from body to shell to face and takes the first of each, which suits a body made from
  // a single chain.
  int ifail = first_constituent(body, KERNEL_CLASS_SHELL, &shell);
  if (ifail == 0) ifail = first_constituent(shell, KERNEL_CLASS_FACE, &face);
  if (ifail == 0) ATTGEO(&face, &plane, &sense, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in attaching plane to rubber face\n", ifail);
  int token = 0;
  // Unlike in build_contour_face_body, the nocheck setting is not consulted here.
  const int faults = check_faults(body, &token, &ifail);
  if (ifail != 0) return ifail;
  if (faults > 0) {
    if (prism) log_error("%d CHCKEN Error(s) on prism face , 1st is %d\n", faults, token);
    else log_error("vase face has %d errors\n", faults);
    return -1;
  }
  return 0;
}

// The scribed points of a piece of a curve: the model point scaled.
void kernel_point(const double p[3], double q[3]) {
  for (int i = 0; i < 3; ++i) q[i] = p[i] / run_settings.scale;
}

// Takes model points and scales them itself, while the curve is a kernel tag already. Only the two
// crossing codes get a message; any other code is returned for the caller to report.
int scribe_piece(int body, int curve, const double from[3], const double to[3]) {
  double a[3], b[3];
  kernel_point(from, a);
  kernel_point(to, b);
  int edge = 0, ifail = 0;
  SCRIBE(&body, &curve, a, b, &edge, &ifail);
  if (ifail == KERNEL_SCRIBE_CROSSES_BODY || ifail == KERNEL_SCRIBE_CROSSES_ITSELF)
    return log_error_fail("Error - contour self intersects\n");
  return ifail;
}

}  // namespace

// Handles any number of domains, the first being the outer loop. The contour is used as it stands,
// so nothing is added for closing and the closing holder stays empty.
int create_contour_face_body(const CONT_SOL* contour, GCO_block_struct* block, const double frame[9], int* body) {
  if (!contour || contour->ndoms < 1) return -1;
  Kernel_made none;
  return face_body_of(contour, block, frame, {}, {}, outer_sense(block, contour, {}, frame), none, body);
}

// An open profile is closed through the axis before the face is built. One with closed non-zero
// goes on unchanged, and the axis is then not used.
int create_vase_face_body(const CONT_SOL* contour, const double axis_point[3], const double axis_direction[3],
                          GCO_block_struct* block, const double frame[9], int* body) {
  if (!contour || contour->ndoms < 1) return -1;
  Kernel_made closing;
  std::vector<int> curves, points;
  std::vector<std::array<double, 3>> extra;
  if (contour->closed == 0) {
    const CONT_DOM* dom = contour->doms[0];
    Vase_ends v;
    if (vase_ends(dom->ncurves, dom->curve_ids, axis_point, axis_direction, block, 0.01 / run_settings.units, &v) != 0)
      return -1;
    int code = 0;
    // Adds one closing edge: its line, its start point, and the same point for the area polygon.
    // It goes on after a failure so that the lists stay in step; code counts the failures, and
    // whatever was made is in closing for the discard below.
    auto line = [&](const double* a, const double* b, const double* start) {
      int curve = 0, point = 0;
      code += segment_line(a, b, &curve) != 0 ? 1 : 0;
      if (curve != 0) closing.geometry.push_back(curve);
      code += create_ps_point(start, &point) != 0 ? 1 : 0;
      if (point != 0) closing.geometry.push_back(point);
      curves.push_back(curve);
      points.push_back(point);
      extra.push_back({start[0], start[1], start[2]});
    };
    // The lines carry on from the end of the profile back to its start. About the z axis, a
    // profile from (2,0,0) to (2,0,5) gets (2,0,5) to (0,0,5), down to (0,0,0), and out to
    // (2,0,0). An end already on the axis needs no line of its own.
    if (v.line_at_e) line(v.e, v.fe, v.e);
    line(v.fe, v.fs, v.fe);
    if (v.line_at_s) line(v.fs, v.s, v.fs);
    if (code != 0) {
      closing.discard();
      return -1;
    }
  }
  return face_body_of(contour, block, frame, curves, points, outer_sense(block, contour, extra, frame), closing, body);
}

// Draws the curves on the body one after another as a single chain. A failure part way leaves the
// earlier pieces on the body, so the caller has to delete the body.
int scribe_contour_curves(int body, int count, const int* ids, GCO_block_struct* block) {
  double start[3];
  if (count < 1) return -1;
  if (curve_point(block, ids[0], 0, start) != 0)
    return log_error_fail("Error in evaluation of vertex for curve id %d for contour face\n", ids[0]);
  int result = 0;
  for (int k = 0; k < count && result == 0; ++k) {
    double end[3];
    if (curve_point(block, ids[k], 1, end) != 0)
      return log_error_fail("Error in evaluation of vertex for curve id %d for contour face\n", ids[k]);
    const char* kind = "";
    int curve = 0;
    if (scribe_curve_to_ps(curve_slot(block, ids[k]), 1, &kind, &curve) != 0)
      return log_error_fail("Error in creation of curve id %d for contour face\n", ids[k]);
    result = scribe_piece(body, curve, start, end);
    int gone = 0;
    // A curve the body did not take is deleted; one in use stays with it.
    if (result != 0) DELENT(&curve, &gone);
    // The next piece starts at the very point where this one ended, not at its own evaluated
    // start, so small gaps between curves do not break the chain.
    for (int i = 0; i < 3; ++i) start[i] = end[i];
  }
  return result;
}

// Starts from a minimum body and scribes the contour on it. If scribing fails the body is deleted
// with whatever it already carries, and body is set only on success.
int create_contour_wire(int count, const int* ids, GCO_block_struct* block, int* body) {
  int tag = 0, copy = 0;
  if (create_minimum_body(&tag, &copy) != 0) return log_error_fail("Error in creation of contour body\n");
  if (scribe_contour_curves(tag, count, ids, block) != 0) {
    log_error("Error in creation of contour face\n");
    int gone = 0;
    DELENT(&tag, &gone);
    return log_error_fail("Error in creation of contour body\n");
  }
  *body = tag;
  return 0;
}

// Scribes the closing lines on a body that must already carry the profile of the same ids. Its
// tolerance is 1e-6, not the 0.01 / units of create_vase_face_body, so shorter closing lines are
// made here. A failure leaves the body partly closed for the caller to discard.
int close_vase_profile(int count, const int* ids, const double axis_point[3], const double axis_direction[3],
                       GCO_block_struct* block, int body, std::vector<std::array<double, 3>>* ends) {
  Vase_ends v;
  if (vase_ends(count, ids, axis_point, axis_direction, block, 1e-6, &v) != 0) return -1;
  // All three points are given even when an end line is skipped. An end and its foot then nearly
  // coincide and hardly change the area that outer_sense works out from them.
  if (ends) *ends = {{v.e[0], v.e[1], v.e[2]}, {v.fe[0], v.fe[1], v.fe[2]}, {v.fs[0], v.fs[1], v.fs[2]}};
  struct Piece {
    const double *a, *b;
    bool made;
  };
  // The axis line is made in every case, while the end lines depend on the gaps. The pieces point
  // into v, so v must outlive them.
  const Piece pieces[3] = {{v.e, v.fe, v.line_at_e}, {v.fe, v.fs, true}, {v.fs, v.s, v.line_at_s}};
  for (const Piece& p : pieces) {
    if (!p.made) continue;
    int curve = 0;
    if (two_point_line(p.a, p.b, 1, &curve) != 0) return -1;
    const int r = scribe_piece(body, curve, p.a, p.b);
    if (r != 0) {
      int gone = 0;
      DELENT(&curve, &gone);
      return r;
    }
  }
  return 0;
}

namespace {

// The scribed wire of a contour of one domain, held for clearing up: 0, or
// -1 for another contour or a failed scribing.
int one_domain_wire(const CONT_SOL* contour, GCO_block_struct* block, Kernel_made& made) {
  // One chain runs on from end to start and cannot jump to a second loop, so a contour with holes
  // is refused here.
  if (!contour || contour->ndoms != 1) return -1;
  const CONT_DOM* dom = contour->doms[0];
  if (create_contour_wire(dom->ncurves, dom->curve_ids, block, &made.body) != 0) return -1;
  return 0;
}

}  // namespace

// Builds the face by scribing rather than by describing the topology: wire first, then the plane
// on the face the chain encloses. It takes one domain only; create_contour_face_body takes
// several.
int create_contour_rubber_face(const CONT_SOL* contour, GCO_block_struct* block, const double frame[9], int* body) {
  Kernel_made made;
  if (one_domain_wire(contour, block, made) != 0) return -1;
  const int wire = made.body;
  if (attach_rubber_plane(wire, frame, outer_sense(block, contour, {}, frame), "prism", made) != 0) {
    made.discard();
    return -1;
  }
  made.keep_body();
  *body = wire;
  return 0;
}

// Can return either a wire or a face. A wire comes back for a full turn of an open profile or a
// closure flag other than 0 and 1; an open profile with a smaller span is closed through the axis
// and gets its plane, and a closed one gets its plane directly.
int create_vase_rubber_face(const CONT_SOL* contour, double span, const double axis_point[3],
                            const double axis_direction[3], GCO_block_struct* block, const double frame[9],
                            int* body) {
  Kernel_made made;
  if (one_domain_wire(contour, block, made) != 0) return -1;
  const int wire = made.body;
  const CONT_DOM* dom = contour->doms[0];
  // A whole turn of an open profile, and a closure flag of another value,
  // swing the wire itself.
  if ((contour->closed == 0 && span >= 6.28318) || (contour->closed != 0 && contour->closed != 1)) {
    made.keep_body();
    *body = wire;
    return 0;
  }
  // Stays empty for a closed profile, whose own curves already bound the area. For an open one it
  // carries the points on the axis, without which the sense would be judged from the wrong
  // polygon.
  std::vector<std::array<double, 3>> extra;
  if (contour->closed == 0) {
    if (close_vase_profile(dom->ncurves, dom->curve_ids, axis_point, axis_direction, block, wire, &extra) != 0) {
      log_error("Error in closing face for vase solid\n");
      made.discard();
      return -1;
    }
  }
  if (attach_rubber_plane(wire, frame, outer_sense(block, contour, extra, frame), nullptr, made) != 0) {
    made.discard();
    return -1;
  }
  made.keep_body();
  *body = wire;
  return 0;
}
