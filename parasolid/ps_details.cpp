// Details and dittos of the GCO to Parasolid writer.
#include "parasolid/ps_details.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "math/vectors.h"
#include "parasolid/ps_entity_bodies.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/core/kernel_attributes.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_frustrum.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/geometry/ps_curves.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/utilities.h"

namespace {

constexpr int MAX_DEPTH = 20;
constexpr int INSTANCE_TYPE = 5071;

void delete_tag(int tag) {
  int ignored = 0;
  if (tag > 0) DELENT(&tag, &ignored);
}

int entity_class(int tag) {
  int types[3] = {0, 0, 0}, n = 0, ifail = 0;
  const int max_types = 3;
  ENENTY(&tag, &max_types, &n, types, &ifail);
  return ifail == 0 && n > 1 ? types[1] : -ifail;
}

bool read_list(int list, std::vector<int>& items, const char* count_error, const char* count_ok,
               const char* read_error) {
  int count = 0, ifail = 0;
  COLIST(&list, &count, &ifail);
  if (ifail != 0) {
    log_error(count_error, list, ifail);
    return false;
  }
  log_write(count_ok, list, count);
  items.assign(static_cast<std::size_t>(count), 0);
  const int one = 1;
  if (count > 0) GTTGLI(&list, &one, &count, items.data(), &ifail);
  if (ifail != 0) {
    log_error(read_error, list, ifail);
    return false;
  }
  return true;
}

double sign_of(const double m[9]) {
  double det = 0;
  transform_determinant(m, &det);
  return det < 0 ? -1.0 : 1.0;
}

const DITTO* ditto_of(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& s = block->gco_data[id];
  return s.header && s.entity && s.header->entity_type == GCO_DITTO ? static_cast<const DITTO*>(s.entity) : nullptr;
}

const DETAIL* detail_of(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& s = block->gco_data[id];
  return s.header && s.entity && s.header->entity_type == GCO_DETAIL ? static_cast<const DETAIL*>(s.entity)
                                                                     : nullptr;
}

// The ditto's transform: its rotation times its sign, its translation
// times the accumulated scale and the parent's sign.
int ditto_transform(const DITTO& d, double scale, double parent_sign, double ditto_sign, int* transform) {
  double values[12];
  for (int i = 0; i < 9; ++i) values[i] = d.transform[i] * ditto_sign;
  for (int i = 9; i < 12; ++i) values[i] = d.transform[i] * scale * parent_sign;
  if (create_ps_transform(values, transform) != 0) {
    log_error("  Error creating ditto transformation\n");
    return -1;
  }
  return 0;
}

// Records the detail as failed and returns -1.
int fail_detail(Detail_state& state, int detail, double scale, int* list) {
  state.cache.push_back({detail, -1, scale, 0});
  *list = -1;
  return -1;
}

}  // namespace

long long ps_statistics_size() {
  int made = 0, deleted = 0, ifail = 0;
  const int a = KERNEL_STATISTIC_TRANSMIT_MADE, b = KERNEL_STATISTIC_TRANSMIT_DELETED;
  OUSTAT(&a, &made, &ifail);
  OUSTAT(&b, &deleted, &ifail);
  return static_cast<long long>(made) - deleted;
}

int create_ps_transform(const double values[12], int* transform) {
  *transform = 0;
  double axis[3][3];
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) axis[k][i] = values[3 * k + i];
  // Each pair on its own: a sum of the three products could cancel.
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b)
      if (std::fabs(axis[a][0] * axis[b][0] + axis[a][1] * axis[b][1] + axis[a][2] * axis[b][2]) > 1e-6) {
        log_error("Error in transformation - not-orthogonal\n");
        return -1;
      }
  // The axes made exactly orthonormal in turn, each signed like before.
  const int order[3][3] = {{2, 0, 1}, {0, 1, 2}, {1, 2, 0}};  // new, from, with
  for (const auto& o : order) {
    double made[3];
    if (cross_product_tol(axis[o[1]], axis[o[2]], made, 1e-6) != 0) {
      log_error("Error in transformation definitio\n");
      return -1;
    }
    const double along = made[0] * axis[o[0]][0] + made[1] * axis[o[0]][1] + made[2] * axis[o[0]][2];
    for (int i = 0; i < 3; ++i) axis[o[0]][i] = along < 0 ? -made[i] : made[i];
  }
  const double k = run_settings.scale;
  double m[16] = {0};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m[4 * i + j] = axis[j][i];  // the axes are the columns
    m[4 * i + 3] = values[9 + i] / k;
  }
  m[15] = 1;
  int ifail = 0;
  CRETFM(m, transform, &ifail);
  if (ifail != 0) {
    log_error("Error %d in creation of transformation\n", ifail);
    *transform = 0;
    return -1;
  }
  return 0;
}

int create_detail_bodies(GCO_block_struct* block, int ditto_id, double scale, const double parent[9], int* list,
                         int* transform, Detail_state& state, long long* size) {
  *list = 0;
  *transform = 0;
  *size = 0;
  const DITTO* ditto = ditto_of(block, ditto_id);
  if (!ditto) return -1;
  const int detail_id = ditto->detail_id;
  const DETAIL* detail = detail_of(block, detail_id);
  if (!detail || detail->num_ents < 1 || !detail->member_ids) return 0;
  const double parent_sign = sign_of(parent), ditto_sign = sign_of(ditto->transform);
  double combined[9];
  mat3_multiply(ditto->transform, parent, combined);
  const double factor = scale * ditto->scale;
  const double key = factor * parent_sign * ditto_sign;

  // A detail that places itself, at any depth, would never end.
  if (std::find(state.open.begin(), state.open.end(), detail_id) != state.open.end()) {
    log_error("Error in nested ditto processing\n");
    return fail_detail(state, detail_id, key, list);
  }
  for (const Detail_cache_row& row : state.cache) {
    if (row.detail != detail_id) continue;
    if (row.list < 0) {
      log_error("Error - detail already processed and failed\n");
      *list = -1;
      return -1;
    }
    if (std::fabs(row.scale - key) >= 1e-7) continue;
    int reused = row.list;
    if (!run_settings.parasolid.ps_assy) {
      int ifail = 0;
      COPYEN(&row.list, &reused, &ifail);
      if (ifail != 0) return -1;
    }
    *size = row.size;
    if (ditto_transform(*ditto, scale, parent_sign, ditto_sign, transform) != 0) return -1;
    log_write("Existing detail gco id %d ps list tag %d transformation %d\n", detail_id, reused, *transform);
    *list = reused;
    return 0;
  }

  int scaling = 0, mirror = 0, ifail = 0;
  if (std::fabs(factor - 1) > 1e-7) {
    const double origin[3] = {0, 0, 0};
    CREQSC(origin, &factor, &scaling, &ifail);
    if (ifail != 0) {
      log_error("Error %d in creation of detail scale transformation\n", ifail);
      return -1;
    }
  }
  if (parent_sign * ditto_sign < 0) {
    const double inversion[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    CRETFM(inversion, &mirror, &ifail);
    if (ifail != 0) {
      log_error("Error %d in creation of detail mirror transformation\n", ifail);
      delete_tag(scaling);
      return -1;
    }
  }
  const long long before = ps_statistics_size();
  long long nested_sizes = 0;
  log_write("Detail gco id %d - begin processing\n", detail_id);
  state.open.push_back(detail_id);
  std::vector<int> all;
  int result = 0;
  for (int m = 0; m < detail->num_ents && result == 0; ++m) {
    const int id = detail->member_ids[m];
    if (id < 0 || id >= block->num_ents) continue;
    HEntity_definition& slot = block->gco_data[id];
    if (slot.he_id < 0 || !slot.header || slot.header->realm != 'm') continue;
    const int type = slot.header->entity_type;
    std::vector<int> bodies;
    const char* label = gco_type_name(type);
    int r = 0;
    if (type == GCO_DITTO) {
      label = "detail ditto";
      int nested = 0, nested_transform = 0;
      long long nested_size = 0;
      const std::size_t cached = state.cache.size();
      r = create_detail_bodies(block, id, factor, combined, &nested, &nested_transform, state, &nested_size);
      if (r == 0 && nested > 0) {
        state.rows.push_back({nested, id, nested_transform, 1});
        log_write("gco id %d PS id %d  transform %d ", id, nested, nested_transform);
        log_continue(" ditto defined\n");
        if (state.cache.size() == cached) nested_sizes += nested_size;
        bodies.push_back(nested);
      }
    } else if (state.write_member) {
      r = state.write_member(id, bodies, &label);
    }
    if (r != 0) {
      log_error("Error in creation of gco id %d %s\n", id, label);
      if (type == GCO_CSGSOL && !run_settings.parasolid.filefail) {
        result = -1;
        break;
      }
      // A nested detail that places itself fails this one too.
      if (type == GCO_DITTO && !state.cache.empty() && state.cache.back().detail == detail_id &&
          state.cache.back().list < 0) {
        result = -1;
        break;
      }
    }
    if (bodies.empty()) continue;
    log_write("gco id %d  ", id);
    if (bodies.size() == 1) log_continue("PS id %d ", bodies[0]);
    else log_continue("multiple bodies ");
    log_continue("    ent type %s created\n", label);
    for (int body : bodies) {
      if (type != GCO_DITTO) {
        if (scaling != 0) {
          APPTRA(&body, &scaling, &ifail);
          if (ifail != 0) {
            log_error("Error %d in detail scaling\n", ifail);
            result = -1;
            break;
          }
        }
        if (mirror != 0) {
          APPTRA(&body, &mirror, &ifail);
          if (ifail != 0) {
            log_error("Error %d in detail mirroring\n", ifail);
            result = -1;
            break;
          }
        }
        if (entity_class(body) == KERNEL_CLASS_BODY) merge_ps_body(body, true);
      }
      all.push_back(body);
    }
  }
  state.open.pop_back();
  delete_tag(scaling);
  delete_tag(mirror);
  if (result != 0) {
    for (int body : all)
      if (entity_class(body) == KERNEL_CLASS_BODY) delete_tag(body);
    return fail_detail(state, detail_id, key, list);
  }
  if (all.empty()) {
    log_error("Error - Detail gco id %d processed with no bodies created\n", detail_id);
    run_error_flag = 1;
    return fail_detail(state, detail_id, key, list);
  }
  if (create_ps_tag_list(all.data(), static_cast<int>(all.size()), list) != 0) {
    log_error("Error in tag list generation\n");
    return fail_detail(state, detail_id, key, list);
  }
  if (all.size() == 1)
    log_write("Detail gco id %d processed with single body created ps list tag %d\n", detail_id, *list);
  else
    log_write("Detail gco id %d processed with %d bodies created, ps list tag %d\n", detail_id,
              static_cast<int>(all.size()), *list);
  long long grown = ps_statistics_size() - before + nested_sizes;
  if (grown < 0) {
    log_error("Negative size %lld %lld %lld %lld %lld\n", before, ps_statistics_size(), grown, nested_sizes, 0LL);
    grown = 1000000;
  }
  state.cache.push_back({detail_id, *list, key, grown});
  *size = grown;
  log_write("Detail %d created at scale %f\n", detail_id, key);
  if (ditto_transform(*ditto, scale, parent_sign, ditto_sign, transform) != 0) return -1;
  return 0;
}

int copy_ditto_list(Detail_state& state, std::size_t row, int depth, std::vector<int>& stack, int assembly) {
  const Ditto_row r = state.rows[row];
  log_write("Copy ditto entity list tag %d for gco ditto id %d\n", r.list, r.gco_id);
  log_time_stamp();
  std::vector<int> items;
  if (!read_list(r.list, items, "Ditto list %d processing error %d\n", "Ditto list %d contains %d items\n",
                 "Ditto list %d extraction error %d\n"))
    return -1;
  int status = 0;
  for (int item : items) {
    const int cls = entity_class(item);
    if (cls < 0) {
      log_error("Ditto list %d entity extraction error %d\n", r.list, -cls);
      return -1;
    }
    if (cls == KERNEL_CLASS_BODY) {
      int copy = 0, ifail = 0;
      COPYEN(&item, &copy, &ifail);
      if (ifail != 0) {
        log_error("Error %d in copy of entity tag %d for ditto\n", ifail, item);
        return -1;
      }
      for (auto t = stack.rbegin(); t != stack.rend(); ++t) {
        APPTRA(&copy, &*t, &ifail);
        if (ifail != 0) {
          log_error("Error %d in transformation of entity tag %d for ditto\n", ifail, copy);
          delete_tag(copy);
          return -1;
        }
      }
      const int none = 0, type = INSTANCE_TYPE;
      int instance = 0;
      CREINS(&assembly, &copy, &none, &type, &instance, &ifail);
      if (ifail != 0) {
        log_error(" Error %d adding ditto instance\n", ifail);
        run_error_flag = 1;
        return -1;
      }
      log_write("gco id %d PS id %d instance %d ent type ditto body added to assy %d\n", r.gco_id, copy, instance,
                assembly);
    } else if (cls == KERNEL_CLASS_LIST) {
      if (depth >= MAX_DEPTH) {
        log_error("Error in nested ditto processing\n");
        return -1;
      }
      for (std::size_t k = 0; k < state.rows.size() && status == 0; ++k) {
        if (state.rows[k].list != item) continue;
        stack.push_back(state.rows[k].transform);
        status = copy_ditto_list(state, k, depth + 1, stack, assembly);
        stack.pop_back();
      }
      if (status != 0) return status;
    }
  }
  log_write("gco id %d ditto processing complete\n", r.gco_id);
  log_time_stamp();
  return status;
}

namespace {

void delete_rows(Detail_state& state) {
  for (const Ditto_row& row : state.rows) {
    delete_tag(row.list);
    delete_tag(row.transform);
  }
  state.rows.clear();
}

}  // namespace

int copy_ditto_instances(Detail_state& state, int assembly, int* instances, GCO_block_struct* block) {
  (void)block;
  int status = 0;
  for (std::size_t k = 0; k < state.rows.size(); ++k) {
    if (state.rows[k].done != 0) continue;
    std::vector<int> stack = {state.rows[k].transform};
    const int r = copy_ditto_list(state, k, 1, stack, assembly);
    if (r == 0) ++*instances;
    else status = r;
    state.rows[k].done = 1;
  }
  delete_rows(state);
  return status;
}

void detail_instance_name(GCO_block_struct* block, int ditto_id, double factor, double scale,
                          std::string& detail_name, std::string& ditto_name) {
  detail_name.clear();
  ditto_name.clear();
  const DITTO* ditto = ditto_of(block, ditto_id);
  if (!ditto) return;
  auto tag_text = [&](int id, std::string& out) {
    if (id < 0 || id >= block->num_ents) return;
    if (char* text = get_tag_attribute(block->gco_data, id)) {
      out = text;
      gco_free(text);
    }
  };
  tag_text(ditto->detail_id, detail_name);
  tag_text(ditto_id, ditto_name);
  const double size = factor * scale;
  if (!detail_name.empty() && std::fabs(size - 1) > 1e-7) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "_%.6g", size);
    detail_name += suffix;
  }
}

namespace {

// The sub-assembly (or the single body) of the row's list, named after
// its detail; 0 or -1.
int add_detail_assembly(GCO_block_struct* block, Detail_state& state, std::size_t row, std::map<int, int>& made,
                        int* out) {
  *out = 0;
  const char name_key[] = "SDL/TYSA_NAME";
  const int name_length = sizeof name_key - 1;
  int name_definition = 0, ifail = 0;
  ENDFNM(&name_length, name_key, &name_definition, &ifail);
  if (ifail != 0 || name_definition == 0) log_error("Error %d attempting to get NAME attribute tag\n", ifail);
  const Ditto_row r = state.rows[row];
  log_write("Copy ditto entity list tag %d for gco ditto id %d\n", r.list, r.gco_id);
  log_time_stamp();
  std::vector<int> items;
  if (!read_list(r.list, items, "Detail list %d processing error %d\n", "Detail list %d contains %d items\n",
                 "Detail list %d extraction error %d\n"))
    return -1;
  if (items.empty()) return -1;
  const int assembly_class = KERNEL_ASSEMBLY_CLASS;
  int sub = 0;
  CREASS(&assembly_class, &sub, &ifail);
  if (ifail != 0) {
    log_error("Detail assembly %d creation error %d\n", r.list, ifail);
    return -1;
  }
  std::string name, ditto_name;
  detail_instance_name(block, r.gco_id, 1, 1.0, name, ditto_name);
  auto attach_name = [&](int entity, const char* error) {
    if (name.empty() || name_definition == 0) return;
    const int none = 0, n = static_cast<int>(name.size());
    int failed = 0;
    CREATT(&entity, &name_definition, &none, nullptr, &none, nullptr, &n, name.c_str(), &none, nullptr, &failed);
    if (failed != 0) log_error(error, failed);
  };
  attach_name(sub, "Error %d attaching assembly name attribute\n");
  const int none = 0, type = INSTANCE_TYPE;
  int result = 0;
  for (int item : items) {
    const int cls = entity_class(item);
    if (cls < 0) {
      log_error("Detail list %d entity extraction error %d\n", r.list, -cls);
      result = -1;
      break;
    }
    int placed = 0, with = 0;
    if (cls == KERNEL_CLASS_BODY) {
      COPYEN(&item, &placed, &ifail);
      if (ifail != 0) {
        log_error("Error %d in copy of entity tag %d for detail\n", ifail, item);
        result = -1;
        break;
      }
      if (items.size() == 1) {
        DELENT(&sub, &ifail);
        if (ifail != 0) {
          log_error(" Error %d deleting detail assembly\n", ifail);
          run_error_flag = 1;
          result = -1;
          break;
        }
        log_write("gco id %d PS id %d ent type detail body created\n", r.gco_id, placed);
        sub = placed;
        attach_name(placed, "Error %d attaching body name attribute\n");
        break;
      }
    } else if (cls == KERNEL_CLASS_LIST) {
      std::size_t nested = state.rows.size();
      for (std::size_t k = 0; k < state.rows.size(); ++k)
        if (state.rows[k].list == item) nested = k;
      if (nested == state.rows.size()) continue;
      auto found = made.find(item);
      if (found == made.end()) {
        int nested_assembly = 0;
        if (add_detail_assembly(block, state, nested, made, &nested_assembly) != 0) continue;
        found = made.emplace(item, nested_assembly).first;
      }
      placed = found->second;
      with = state.rows[nested].transform;
    } else {
      continue;
    }
    int instance = 0;
    CREINS(&sub, &placed, &with, &type, &instance, &ifail);
    if (ifail != 0) {
      log_error(" Error %d adding detail instance\n", ifail);
      result = -1;
      break;
    }
    log_write("gco id %d PS id %d instance %d ent type detail body added to assy %d\n", r.gco_id, placed, instance,
              sub);
  }
  log_write("gco id %d ditto processing complete\n", r.gco_id);
  log_time_stamp();
  (void)none;
  *out = sub;
  return result;
}

}  // namespace

int add_detail_instances(Detail_state& state, int assembly, int* instances, GCO_block_struct* block) {
  std::map<int, int> made;  // list tag -> its sub-assembly or body
  int status = 0;
  for (std::size_t k = 0; k < state.rows.size(); ++k) {
    Ditto_row& row = state.rows[k];
    if (row.done != 0) continue;
    row.done = 1;
    auto found = made.find(row.list);
    if (found == made.end()) {
      int sub = 0;
      if (add_detail_assembly(block, state, k, made, &sub) != 0) continue;
      ++*instances;
      found = made.emplace(row.list, sub).first;
    }
    const int type = INSTANCE_TYPE;
    int instance = 0, ifail = 0;
    CREINS(&assembly, &found->second, &row.transform, &type, &instance, &ifail);
    if (ifail != 0) {
      log_error(" Error %d adding detail instance\n", ifail);
      run_error_flag = 1;
      status = -1;
      break;
    }
    log_write("gco id %d PS id %d instance %d ent type detail body added to assy %d\n", row.gco_id, found->second,
              instance, assembly);
  }
  delete_rows(state);
  return status;
}
