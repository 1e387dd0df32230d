// Pipe primitives as kernel bodies: the kernel's cylinder or swung circle
// for one line or arc, the GCO B-rep otherwise.
#include "psbody/geometry/pipe_solids.h"

#include <cmath>
#include <vector>

#include "gco/records/features.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/facets/pipe_brep.h"
#include "geometry/primitives/brep_validity.h"
#include "math/vectors.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_scribing.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/bodies/kernel_made.h"
#include "psbody/bodies/primitive_body.h"
#include "psbody/geometry/ps_curves.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The first entity of the class among the constituents of `entity`, and
// the whole list's count and tags.
int constituents(int entity, int entity_class, std::vector<int>* tags) {
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&entity, &entity_class, &list, &count, &ifail);
  if (ifail != 0) return ifail;
  tags->assign(count > 0 ? count : 0, 0);
  const int first = 1;
  if (count > 0) GTTGLI(&list, &first, &count, tags->data(), &ifail);
  int gone = 0;
  DELENT(&list, &gone);
  return ifail;
}

// 0 when CHCKEN finds nothing wrong with the body, 1 when it finds faults,
// or its failure code.
int check_faults(int body) {
  int token = 0, ifail = 0;
  const int count = kernel_check_faults(body, &token, &ifail);
  if (ifail != 0) return ifail;
  return count > 0 ? 1 : 0;
}

// The torus piece of the pipe of radius r along the arc.
int arc_pipe_body(const CONIC* arc, double r, Kernel_made& made, int* body) {
  const double k = run_settings.scale;
  double vertex[3] = {arc->vertex.x, arc->vertex.y, arc->vertex.z}, centre[3], c0[3], c1[3], axis[3];
  matrix_to_axes(vertex, &arc->orient[0][0], centre, c0, c1, axis);
  // The centre in the model is orient x vertex: rows of orient dotted
  // with the vertex.
  const double zero = 0;
  double sd[6];
  if (eval_conic_points(arc, 1, &zero, 1, sd) != 0) return -1;
  double tangent[3] = {sd[3], sd[4], sd[5]};
  if (normalise_vector(tangent) != 0) return -1;
  const double big_r = arc->hmajor;
  double s[3], c[3], q[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = centre[i] / k;
    s[i] = sd[i] / k;
    q[i] = c[i] + (s[i] - c[i]) * (r / big_r + 1);
  }
  const double radius = r / k;
  int ifail = 0, circle = 0;
  CRCICU(s, tangent, &radius, &circle, &ifail);
  if (ifail != 0) return ifail;
  made.geometry.push_back(circle);
  int copy = 0;
  if (create_minimum_body(body, &copy) != 0) return -1;
  made.body = *body;
  int edge = 0;
  SCRIBE(body, &circle, q, q, &edge, &ifail);
  if (ifail != 0) return ifail;
  std::vector<int> shells, faces;
  if ((ifail = constituents(*body, 5005, &shells)) != 0) return ifail;
  if (shells.empty()) return -1;
  if ((ifail = constituents(shells[0], 5004, &faces)) != 0) return ifail;
  if (faces.size() != 2) return -1;
  int plane = 0;
  CRPLSU(s, tangent, &plane, &ifail);
  if (ifail != 0) return ifail;
  made.geometry.push_back(plane);
  const int sense = 1;
  ATTGEO(&faces[0], &plane, &sense, &ifail);
  int faults = ifail == 0 ? check_faults(*body) : ifail;
  if (faults == 1) {
    DETGEO(&faces[0], &ifail);
    if (ifail == 0) ATTGEO(&faces[1], &plane, &sense, &ifail);
    faults = ifail == 0 ? check_faults(*body) : ifail;
  }
  if (faults != 0) {
    log_error("Error in toroidal pipe creation\n");
    return -1;
  }
  const double angle = arc->end_angle - arc->start_angle;
  int swept = 0;
  SWIENT(body, c, axis, &angle, &swept, &ifail);
  if (ifail != 0) return ifail;
  if (swept != 0) {
    int gone = 0;
    DELENT(&swept, &gone);
  }
  return 0;
}

// The cylinder of radius r along the two-point line.
int line_pipe_body(const STRING* line, double r, Kernel_made& made, int* body) {
  const double k = run_settings.scale;
  const GCO_XYZ& a = line->sections[0].points[0];
  const GCO_XYZ& b = line->sections[0].points[1];
  const double base[3] = {a.x / k, a.y / k, a.z / k};
  double d[3] = {(b.x - a.x) / k, (b.y - a.y) / k, (b.z - a.z) / k};
  if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < 1e-8) return -1;
  const double height = vector_length(d);
  if (normalise_vector(d) != 0) return -1;
  const double radius = r / k;
  int ifail = 0;
  CRCYSO(base, d, &radius, &height, body, &ifail);
  if (ifail != 0) return ifail;
  made.body = *body;
  return 0;
}

}  // namespace

int create_minimum_body(int* body, int* copy) {
  int ifail = 0, tag = 0;
  CRMINO(&tag, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in creation of minimum body\n", ifail);
  *body = tag;
  *copy = tag;
  return 0;
}

int create_toroidal_pipe_body(GCO_block_struct* block, int primitive, int* body) {
  const PRIMSOL* psol = static_cast<const PRIMSOL*>(block->gco_data[primitive].entity);
  const PPIPE* pipe = psol ? static_cast<const PPIPE*>(psol->primitive) : nullptr;
  if (!pipe || pipe->ncurves != 1) return -1;
  // A hollow pipe needs its inner tube, which only the B-rep has.
  double radii[2];
  if (pipe_tube_radii(pipe, radii) != 1) return -1;
  const int id = pipe->curve_ids[0];
  if (id < 0 || id >= block->num_ents || !block->gco_data[id].header || !block->gco_data[id].entity) return -1;
  const HEntity_definition& slot = block->gco_data[id];
  Kernel_made made;
  int tag = 0, result = -1;
  if (slot.header->entity_type == GCO_CONIC) {
    const CONIC* conic = static_cast<const CONIC*>(slot.entity);
    if (conic->type != 'a') return -1;
    result = arc_pipe_body(conic, pipe->outer_radius, made, &tag);
  } else if (slot.header->entity_type == GCO_STRING) {
    const STRING* string = static_cast<const STRING*>(slot.entity);
    if (string->nsections != 1 || string->sections[0].npoints != 2) return -1;
    result = line_pipe_body(string, pipe->outer_radius, made, &tag);
  } else {
    return -1;
  }
  if (result != 0) {
    made.discard();
    return result;
  }
  made.keep_body();
  *body = tag;
  return 0;
}

int create_pipe_solid(GCO_block_struct* block, int primitive, int* body) {
  const PRIMSOL* psol = static_cast<const PRIMSOL*>(block->gco_data[primitive].entity);
  const PPIPE* pipe = psol ? static_cast<const PPIPE*>(psol->primitive) : nullptr;
  if (pipe && pipe->ncurves == 1 && create_toroidal_pipe_body(block, primitive, body) == 0) return 0;
  GCO_block_struct out{};
  int count = 0;
  if (create_pipe_brep(block, primitive, &out, &count) != 0) {
    free_gco_block(&out);
    return -1;
  }
  check_brep_validity_default(&out, 0);
  const int result = primitive_brep_to_ps_body(&out, 0, body);
  free_gco_block(&out);
  return result;
}
