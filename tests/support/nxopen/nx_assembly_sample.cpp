// The assembly sample: top, sub-assembly and child parts.
#include "tests/support/nxopen/nx_assembly_sample.h"

#include <cstdio>
#include <vector>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_facets.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/nxopen/nx_body_samples.h"

namespace {

// Imports a sample through a transmit file in the folder: 0 with the body.
int import(const std::string& folder, const std::string& sample, tag_t* body) {
  const int kernel = nx_make_sample_body(sample);
  if (kernel == 0) return -1;
  const std::string path = folder + "/" + sample + ".xmt_txt";
  if (int s = nx_write_transmit_file(kernel, path)) return s;
  int doomed = kernel, ifail = 0;
  DELENT(&doomed, &ifail);
  uf_list_p_t list = nullptr;
  if (int s = UF_MODL_create_list(&list)) return s;
  int status = UF_PS_import_data(path.c_str(), list);
  if (status == 0) status = UF_MODL_ask_list_item(list, 0, body);
  UF_MODL_delete_list(&list);
  std::remove(path.c_str());
  return status;
}

const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const double axes[6] = {1, 0, 0, 0, 1, 0};
const double turned[6] = {0, 1, 0, -1, 0, 0};

}  // namespace

int nx_make_assembly_sample(const std::string& folder) {
  tag_t child, sub, top, body, set, instance;
  UF_PART_load_status_t status;
  const double origin[3] = {0, 0, 0};
  if (int s = UF_PART_new((folder + "/child.prt").c_str(), UF_PART_METRIC, &child)) return s;
  if (int s = import(folder, "cube", &body)) return s;
  if (int s = UF_OBJ_set_name(body, "CUBE")) return s;
  if (int s = UF_OBJ_set_color(body, 36)) return s;
  if (int s = UF_ASSEM_create_ref_set("MODEL", origin, identity, &body, 1, &set)) return s;
  if (int s = UF_PART_save()) return s;

  if (int s = UF_PART_new((folder + "/sub.prt").c_str(), UF_PART_METRIC, &sub)) return s;
  if (int s = import(folder, "cylinder", &body)) return s;
  if (int s = UF_OBJ_set_name(body, "CYLINDER")) return s;
  const double down[3] = {0, 0, -30};
  if (int s = UF_ASSEM_add_part_to_assembly(sub, "child.prt", "MODEL", "C3", down, axes, -1, &instance, &status))
    return s;
  if (int s = UF_PART_save()) return s;

  if (int s = UF_PART_new((folder + "/top.prt").c_str(), UF_PART_METRIC, &top)) return s;
  if (int s = import(folder, "torus", &body)) return s;
  if (int s = UF_OBJ_set_name(body, "TORUS")) return s;
  const kernel_bodies::Made sheet = kernel_bodies::patch_sheet(2, 2, 0.03);
  if (!sheet.ok()) return -1;
  if (int s = UF_PS_create_obj_from_ps_tag(sheet.body, &body)) return s;
  if (int s = UF_OBJ_set_name(body, "SHEET")) return s;
  // A sheet on a B-surface: a bilinear patch with one corner raised.
  const double knots[4] = {0, 0, 1, 1};
  const double poles[16] = {0, 0, 40, 1, 20, 0, 40, 1, 0, 20, 40, 1, 20, 20, 50, 1};
  int knot_fixup, pole_fixup;
  if (int s = UF_MODL_create_bsurf(2, 2, 2, 2, knots, knots, poles, &body, &knot_fixup, &pole_fixup)) return s;
  if (int s = UF_OBJ_set_name(body, "PATCH")) return s;
  tag_t model;
  if (int s = UF_FACET_create_model(top, &model)) return s;
  const double tri[2][3][3] = {{{0, 0, 50}, {10, 0, 50}, {10, 10, 50}}, {{0, 0, 50}, {10, 10, 50}, {0, 10, 50}}};
  const int none[3] = {-1, -1, -1};
  int id;
  for (const auto& facet : tri)
    if (int s = UF_FACET_add_facet_to_model(model, 3, facet, nullptr, none, &id)) return s;
  if (int s = UF_FACET_rebuild_adjacencies(model)) return s;
  if (int s = UF_FACET_model_edits_done(model)) return s;
  if (int s = UF_OBJ_set_name(model, "MESH")) return s;
  const double at1[3] = {100, 0, 0}, at2[3] = {0, 100, 0}, at3[3] = {-100, 0, 25};
  if (int s = UF_ASSEM_add_part_to_assembly(top, "child.prt", "MODEL", "C1", at1, axes, -1, &instance, &status))
    return s;
  if (int s = UF_ASSEM_add_part_to_assembly(top, "child.prt", "MODEL", "C2", at2, turned, 5, &instance, &status))
    return s;
  if (int s = UF_ASSEM_add_part_to_assembly(top, "sub.prt", "", "SUB", at3, axes, -1, &instance, &status)) return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close_all();
}
