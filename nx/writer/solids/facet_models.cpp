#include "nx/writer/solids/facet_models.h"

#include <cstring>
#include <string>

#include "gco/access/attribute_access.h"
#include "geometry/facets/solid_facets.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_facets.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int CGR_FLAG_ATTRIBUTE = 46238;

bool is_cgr(HEntity_definition* slots, int gco_id) {
  char* text = get_text_attribute(slots, gco_id, CGR_FLAG_ATTRIBUTE);
  if (!text) return false;
  const bool cgr = std::strcmp(text, "CGR") == 0;
  gco_free(text);
  return cgr;
}

void report_add_failure(const char* what, int status) {
  log_error(own_text, what);
  log_error("Error code %d, %s\n", status, uf_fail_text(status).c_str());
  run_error_flag = 1;
}

void poly_diags(int id, int n, const double (*v)[3]) {
  if (!run_settings.nx_writer.poly_diags) return;
  log_debug("Facet added to model - facet id %d\n", id);
  for (int k = 0; k < n; ++k) log_debug("Vertex %d X=%.6f Y=%.6f Z=%.6f \n", k, v[k][0], v[k][1], v[k][2]);
}

// One triangle of three point indices (normals null: none).
int add_triangle(tag_t model, const Avector* points, const Avector* normals, const int index[3], const char* failure) {
  double v[3][3], n[3][3];
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j) {
      v[k][j] = points[index[k]][j];
      if (normals) n[k][j] = normals[index[k]][j];
    }
  const int adjacent[3] = {-1, -1, -1};
  int id = -1;
  const int status = UF_FACET_add_facet_to_model(model, 3, v, normals ? n : nullptr, adjacent, &id);
  if (status != 0)
    report_add_failure(failure, status);
  else
    poly_diags(id, 3, v);
  return status;
}

void list_indices(const int* list, int n) {
  for (int k = 0; k < n; ++k) log_continue("%d%c", list[k], (k % 10 == 9 || k == n - 1) ? '\n' : ' ');
}

void print_points(const int* list, int n, const Avector* points, const char* prefix) {
  if (!os_getenv("VXL_PRINT_FACET_PTS")) return;
  for (int k = 0; k < n; ++k) {
    tag_t point = NULL_TAG;
    if (report_uf_error("UF_CURVE_create_point", UF_CURVE_create_point(points[list[k]], &point)) != 0) continue;
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", prefix, k);
    UF_OBJ_set_name(point, name);
  }
}

// The triangles of a vertex list added one by one.
int add_triangles(tag_t model, const std::vector<std::array<int, 3>>& triangles, const int* list, int index,
                  const Avector* points, const Avector* normals, const char* failure) {
  int status = 0;
  for (const auto& t : triangles) {
    const int ids[3] = {list[t[0]], list[t[1]], list[t[2]]};
    if (nx_write.debug)
      log_debug("INFO : ifac (%d),iverts (%d %d %d) => vertex id = %d %d %d\n", index, t[0], t[1], t[2], ids[0],
                ids[1], ids[2]);
    status = add_triangle(model, points, normals, ids, failure);
  }
  return status;
}

// The CGR normals: the second half of the point array.
const Avector* cgr_normals(const FCETSOL* solid) {
  if (os_getenv("VXL_FACET_NO_NORMALS")) return nullptr;
  return solid->points + solid->npts / 2;
}

int new_model(tag_t& model) {
  model = NULL_TAG;
  const tag_t part = UF_PART_ask_display_part();
  if (part == NULL_TAG) {
    log_error("Error part tag not obtained for facetted solid\n");
    run_error_flag = 1;
    return -1;
  }
  const int status = UF_FACET_create_model(part, &model);
  if (status != 0) {
    log_error("Error creating facetted solid in Unigraphics\n");
    log_error("Error code %d, %s\n", status, uf_fail_text(status).c_str());
    run_error_flag = 1;
    model = NULL_TAG;
    return -1;
  }
  return 0;
}

void finish_model(tag_t model) {
  int status = UF_FACET_rebuild_adjacencies(model);
  if (status != 0) {
    log_error("Error rebuilding facet adjacencies in Unigraphics\n");
    log_error("Error code %d, %s\n", status, uf_fail_text(status).c_str());
    run_error_flag = 1;
  }
  status = UF_FACET_model_edits_done(model);
  if (status != 0) {
    log_error("Error completing facetted model in Unigraphics\n");
    log_error("Error code %d, %s\n", status, uf_fail_text(status).c_str());
    run_error_flag = 1;
  }
}

int domain_failure(int facet, tag_t& model) {
  log_error("Error number of domains incorrect -facet %d\n", facet);
  run_error_flag = 1;
  if (model != NULL_TAG) UF_OBJ_delete_object(model);
  model = NULL_TAG;
  return -1;
}

}  // namespace

std::vector<std::array<int, 3>> strip_triangles(int n) {
  std::vector<std::array<int, 3>> t;
  for (int k = 0; k + 2 < n; ++k) {
    if (k % 2 == 0)
      t.push_back({k, k + 1, k + 2});
    else
      t.push_back({k + 1, k, k + 2});
  }
  return t;
}

std::vector<std::array<int, 3>> fan_triangles(int n) {
  std::vector<std::array<int, 3>> t;
  for (int k = 1; k + 1 < n; ++k) t.push_back({0, k, k + 1});
  return t;
}

namespace {

// A CGR strip or fan of facet `index`, triangle by triangle.
int add_cgr_facets(const FCETSOL* solid, int index, tag_t model, bool fan) {
  const int* loops = solid->facets[index].loops;
  const int n = loops ? loops[0] : 0;
  if (nx_write.debug) {
    log_debug(fan ? "INFO : FAN facet %d has %d vertices\n" : "INFO : Tristrip facet %d has %d vertices\n", index, n);
    list_indices(loops + 1, n);
  }
  print_points(loops + 1, n, solid->points, fan ? "F" : "");
  return add_triangles(model, fan ? fan_triangles(n) : strip_triangles(n), loops + 1, index, solid->points,
                       cgr_normals(solid),
                       fan ? "Error adding FAN facet in Unigraphics\n" : "Error adding TRIstrip facet in Unigraphics\n");
}

}  // namespace

int add_cgr_tristrip_facets(const FCETSOL* solid, int index, tag_t model) {
  return add_cgr_facets(solid, index, model, false);
}

int add_cgr_fan_facets(const FCETSOL* solid, int index, tag_t model) { return add_cgr_facets(solid, index, model, true); }

int add_fsol2_tristrip_facets(const FCETSOL2* solid, int index, tag_t model) {
  const Facet2& f = solid->facets[index];
  const int n = f.loops ? f.loops[0] : 0;
  if (nx_write.debug) {
    log_debug("INFO : Tristrip facet %d (colour %d) has %d vertices\n", index, f.colour, n);
    list_indices(f.loops + 1, n);
  }
  print_points(f.loops + 1, n, solid->points, "");
  const Avector* normals = os_getenv("VXL_FACET_NO_NORMALS") ? nullptr : solid->normals;
  return add_triangles(model, strip_triangles(n), f.loops + 1, index, solid->points, normals,
                       "Error adding TRIstrip facet in Unigraphics\n");
}

int write_fsol_ug(HEntity_definition* slots, int count, int gco_id, tag_t& model) {
  (void)count;
  model = NULL_TAG;
  FCETSOL* solid = static_cast<FCETSOL*>(slots[gco_id].entity);
  if (!solid) return -1;
  const bool cgr = is_cgr(slots, gco_id);
  if (!cgr && triangulate_facets(solid) != 0) {
    log_error("Error converting facetted solid to triangular format\n");
    run_error_flag = 1;
    return -1;
  }
  if (new_model(model) != 0) return -1;
  for (int i = 0; i < solid->nfac; ++i) {
    const Facet& f = solid->facets[i];
    if (cgr) {
      if (f.ndom == -2)
        add_cgr_fan_facets(solid, i, model);
      else
        add_cgr_tristrip_facets(solid, i, model);
      continue;
    }
    if (f.ndom != 1 && f.ndom != -1) return domain_failure(i, model);
    if (!f.loops || f.loops[0] != 3) {
      log_error("Error number of vertices incorrect -facet %d\n", i);
      run_error_flag = 1;
      continue;
    }
    add_triangle(model, solid->points, nullptr, f.loops + 1, "Error adding facet in Unigraphics\n");
  }
  finish_model(model);
  return 0;
}

std::string fsol2_face_colour_name(int colour) {
  int rgb[3];
  split_rgb(colour, rgb);
  double scaled[3] = {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
  int id = 0;
  std::string name;
  if (find_closest_colour(scaled, id, name) != 0) name.clear();
  return name;
}

int write_fsol2_ug(HEntity_definition* slots, int count, int gco_id, tag_t& model) {
  (void)count;
  model = NULL_TAG;
  const FCETSOL2* solid = static_cast<const FCETSOL2*>(slots[gco_id].entity);
  if (!solid) return -1;
  if (solid->nfaces <= 0 || !solid->ffac) {
    log_error("ERROR : fsol2 with no face grouping not yet done\n");
    run_error_flag = 1;
    return -1;
  }
  if (new_model(model) != 0) return -1;
  for (int g = 0; g < solid->nfaces; ++g) {
    const Face_facets* group = solid->ffac[g];
    if (!group) continue;
    if (nx_write.debug)
      log_debug("INFO : Processing face id %d (%d of %d), no of facets = %d\n", group->face, g, solid->nfaces,
                group->nfacets);
    for (int j = 0; j < group->nfacets; ++j) {
      const int i = group->facet_ids[j];
      if (i < 0 || i >= solid->nfac) continue;
      const Facet2& f = solid->facets[i];
      if (f.ndom != 1) return domain_failure(i, model);
      if (j == 0 && nx_write.debug) {
        int rgb[3];
        split_rgb(f.colour, rgb);
        log_debug("     : Face colour = RGB (%d %d %d) UG colour ='%s'\n", rgb[0], rgb[1], rgb[2],
                  fsol2_face_colour_name(f.colour).c_str());
      }
      if (f.type != 3) {
        add_fsol2_tristrip_facets(solid, i, model);
        continue;
      }
      const int n = f.loops ? f.loops[0] : 0;
      if (nx_write.debug) log_debug("INFO : Fan facet %d has %d vertices\n", i, n);
      if (n > UF_FACET_MAX_VERTICES) {
        // A polygon larger than an NX facet goes whole as a fan of
        // triangles.
        add_triangles(model, fan_triangles(n), f.loops + 1, i, solid->points, solid->normals,
                      "Error adding facet in Unigraphics\n");
        continue;
      }
      if (n < 3) continue;
      std::vector<std::array<double, 3>> v(static_cast<std::size_t>(n)), nv(static_cast<std::size_t>(n));
      for (int k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c) {
          v[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)] = solid->points[f.loops[k + 1]][c];
          nv[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)] = solid->normals[f.loops[k + 1]][c];
        }
      std::vector<int> adjacent(static_cast<std::size_t>(n), -1);
      int id = -1;
      const int status = UF_FACET_add_facet_to_model(model, n, reinterpret_cast<const double(*)[3]>(v.data()),
                                                     reinterpret_cast<const double(*)[3]>(nv.data()),
                                                     adjacent.data(), &id);
      if (status != 0) {
        log_error("Error adding facet (nverts=%d) in Unigraphics\n", n);
        log_error("Error code %d, %s\n", status, uf_fail_text(status).c_str());
        run_error_flag = 1;
      } else {
        poly_diags(id, n, reinterpret_cast<const double(*)[3]>(v.data()));
      }
    }
  }
  finish_model(model);
  return 0;
}
