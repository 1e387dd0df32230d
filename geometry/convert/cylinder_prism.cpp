// Cylinder primitives as prisms of a circle.
#include "geometry/convert/cylinder_prism.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "geometry/convert/plane_recognition.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

int cylinder_to_prism(GCO_block_struct* block, int psol_id) {
  if (!block || !block->gco_data || psol_id < 0 || psol_id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[psol_id];
  if (!slot.header || slot.header->entity_type != GCO_PRIMSOL || !slot.entity) return -1;
  auto* psol = static_cast<PRIMSOL*>(slot.entity);
  if (psol->prim_type != PSOL_CYLINDER || !psol->primitive) return -1;
  auto* cylinder = static_cast<PROT*>(psol->primitive);

  double d[3];
  for (int k = 0; k < 3; ++k) d[k] = cylinder->axis[k] - cylinder->origin[k];
  if (vector_dot(d, d) < 1e-9) {
    log_error("ERROR : in cylinder definition - zero height\n");
    return -1;
  }
  const double h = vector_length(d);
  const double n[3] = {d[0] / h, d[1] / h, d[2] / h};
  const double r[3] = {std::fabs(n[0]) < 0.1 ? 1.0 : 0.0, 0, std::fabs(n[0]) < 0.1 ? 0.0 : 1.0};
  double e1[3], e2[3];
  if (cross_product_tol(n, r, e1, 1e-8) != 0 || cross_product_tol(n, e1, e2, 1e-8) != 0) {
    log_error("Error creating plane for extrusion profile\n");
    return -1;
  }
  const double* c = cylinder->origin;
  const double p1[3] = {c[0] + 5 * e1[0], c[1] + 5 * e1[1], c[2] + 5 * e1[2]};
  const double p2[3] = {c[0] + 5 * e2[0], c[1] + 5 * e2[1], c[2] + 5 * e2[2]};
  PLANE* plane = nullptr;
  if (plane_from_three_points(c, p1, p2, &plane) != 0 || !plane) {
    log_error("Error creating plane for extrusion profile\n");
    return -1;
  }
  const double normal[3] = {plane->a, plane->b, plane->c};
  // orient holds the plane's axes as columns; its transpose takes the
  // bottom centre into the circle's frame.
  double orient[9], rows[9];
  for (int k = 0; k < 3; ++k) {
    orient[3 * k] = plane->uvec[k];
    orient[3 * k + 1] = plane->vvec[k];
    orient[3 * k + 2] = normal[k];
    rows[k] = plane->uvec[k];
    rows[3 + k] = plane->vvec[k];
    rows[6 + k] = normal[k];
  }
  double vertex[3];
  mat3_mul_point(rows, c, vertex);
  double frame1[9], frame2[9];
  for (int k = 0; k < 3; ++k) {
    frame1[k] = plane->org[k];
    frame1[3 + k] = plane->uvec[k];
    frame1[6 + k] = plane->vvec[k];
  }
  for (int k = 0; k < 9; ++k) frame2[k] = frame1[k];
  for (int k = 0; k < 3; ++k) frame2[k] += h * n[k];
  free_plane(&plane);

  CONIC* circle = create_conic(CONIC_MODE_ARC, vertex, cylinder->value2, 0.0,
                               2 * std::numbers::pi, orient);
  ENTITY_HEADER* header =
      create_entity_header(600, GCO_CONIC, slot.header->layer_number, 'm', 'y', 'y', 'g');
  if (!circle || !header) {
    if (circle) free_conic(&circle);
    if (header) free_entity_header(&header);
    return -1;
  }
  const int circle_id = block->num_ents;
  if (block->n_alloc <= circle_id) grow_gco_block(block, circle_id + 1, 0, nullptr);
  if (block->n_alloc <= circle_id) {
    free_conic(&circle);
    free_entity_header(&header);
    return -1;
  }
  HEntity_definition& added = block->gco_data[circle_id];
  added.header = header;
  added.entity = circle;
  added.he_id = 0;
  block->num_ents = circle_id + 1;

  const double value = 0.0;
  const char* zero_text = "0.0";
  CONT_DOM* dom = create_cont_dom(GCO_PSOL_MODE, 1, &circle_id, &value, &zero_text);
  CONT_SOL* sol = dom ? create_cont_sol(GCO_PSOL_MODE, 1, &dom, 1) : nullptr;
  CONT_DEF* contour = sol ? create_cont_def(GCO_PSOL_MODE, 1, &sol, frame1) : nullptr;
  char depth[64];
  std::snprintf(depth, sizeof depth, "%g", h);
  HEntity_definition& psol_slot = block->gco_data[psol_id];  // the array may have moved
  psol = static_cast<PRIMSOL*>(psol_slot.entity);
  cylinder = static_cast<PROT*>(psol->primitive);
  PLSWP* prism = contour ? create_plswp(GCO_PSOL_MODE, cylinder->finfo, contour, n, 1, h, depth,
                                        0.0, zero_text, frame1, frame2, 0.0, zero_text, 0.0,
                                        zero_text, 0.0, zero_text, 0)
                         : nullptr;
  if (contour) free_cont_def(&contour);
  if (sol) free_cont_sol(&sol);
  if (dom) free_cont_dom(&dom);
  if (!prism) return -1;
  psol->prim_type = PSOL_PRISM;
  psol->primitive = prism;
  free_prot(&cylinder);
  return 0;
}
