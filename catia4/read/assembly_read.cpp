#include "catia4/read/assembly_read.h"

#include <cstdio>
#include <cstring>

#include "catia4/file/input_kind.h"
#include "catia4/read/assembly_file.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "gco/ops/detail_explosion.h"
#include "runtime/access/attribute_access.h"
#include "runtime/core/progress.h"

namespace {

struct Walk {
  const Assembly_read_options& options;
  Product_paths paths;
  GCO_block_struct& block;
};

std::string stem(const std::string& location) {
  std::string base = location.substr(location.find_last_of('/') + 1);
  const auto dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base;
}

// Appends a slot; its id, or -1 (the record freed) when the block cannot grow.
int append_slot(GCO_block_struct& b, int type, void* record, char usage) {
  if (b.num_ents >= b.n_alloc && increase_gco_block(&b, 1000) != 0) {
    log_error("Error in memory allocation for CATASM read - insufficient memory\n");
    if (type == GCO_DETAIL) {
      auto* d = static_cast<DETAIL*>(record);
      free_detail(&d);
    } else {
      auto* d = static_cast<DITTO*>(record);
      free_ditto(&d);
    }
    return -1;
  }
  const int id = b.num_ents++;
  HEntity_definition& slot = b.gco_data[id];
  slot.he_id = id + 1;
  slot.tg_id = -1;
  slot.header = create_entity_header(600, type, 0, 'm', 'y', 'y', usage);
  slot.entity = record;
  return id;
}

int make_detail(GCO_block_struct& b, const std::vector<int>& members, const std::string& tag) {
  for (int id : members) b.gco_data[id].header->usage = 'g';
  DETAIL* d = create_detail(2700, static_cast<int>(members.size()), members.data());
  if (!d) return -1;
  const int slot = append_slot(b, GCO_DETAIL, d, 'g');
  if (slot >= 0) add_tag_attribute(b.gco_data, slot, tag.c_str());
  return slot;
}

int find_detail(GCO_block_struct& b, const std::string& product) {
  for (int i = 0; i < b.num_ents; ++i) {
    const HEntity_definition& s = b.gco_data[i];
    if (!s.header || s.header->entity_type != GCO_DETAIL) continue;
    char* tag = get_tag_attribute(b.gco_data, i);
    const bool same = tag && product == tag;
    gco_free(tag);
    if (same) return i;
  }
  return -1;
}

bool load(const std::string& path, std::vector<unsigned char>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    log_error("Error failed to open file %s\n", path.c_str());
    return false;
  }
  bytes.clear();
  unsigned char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) log_error("Error unknown file error occured reading %s\n", path.c_str());
  return !bad;
}

int read_file(Walk& w, const std::string& code, const std::string& path, const std::string& parent, bool top);

// A sub-assembly or model named by a part: the DETAIL made for it, or -1.
int read_reference(Walk& w, const Assembly_part& part) {
  const bool assembly = !part.code.empty();
  const bool only = !assembly && w.options.only_search_path;
  const auto candidates = product_candidates(part.location, w.options.search_path, only);
  for (const std::string& candidate : candidates) {
    std::string real;
    const int found = w.paths.check(candidate, real);
    if (found == PRODUCT_PATH_ON_CHAIN || found == PRODUCT_PATH_TOO_DEEP) break;  // as not found
    if (found != PRODUCT_PATH_FOUND) continue;
    log_read("%s\n", candidate.c_str());
    w.paths.enter(real);
    int r;
    if (assembly) {
      r = read_file(w, part.code, real, part.product_name, false);
    } else {
      std::vector<int> added;
      r = w.options.read_model && w.options.read_model(real, w.block, added) == 0
              ? make_detail(w.block, added, part.product_name)
              : -1;
      if (r >= 0) log_screen("    CATIA MODEL   : %s\n", real.c_str());
    }
    w.paths.leave();
    if (r == -2) {
      log_error("Error: Failed to locate DS_ExternalLocation in assembly file %s\n", real.c_str());
      log_screen("    Error Reading : %s\n", real.c_str());
      return -1;
    }
    if (r == -3) {
      log_error("Error: Failed to match code in assembly file %s\n", real.c_str());
      log_screen("    Error Reading : %s\n", real.c_str());
      return -1;
    }
    if (r >= 0) {
      if (assembly) log_screen("    CATIA ASM     : %s\n", real.c_str());
      return r;
    }
  }
  log_error(assembly ? "Error: Failed to locate assembly file %s\n" : "Error: Failed to locate catia model %s\n",
            part.location.c_str());
  log_screen("    Error Locating: %s\n", part.location.c_str());
  return -1;
}

int read_file(Walk& w, const std::string& code, const std::string& path, const std::string& parent, bool top) {
  if (detect_catia_file_type(path.c_str(), 0) != CATIA_INPUT_ASSEMBLY) return -1;
  std::vector<unsigned char> bytes;
  if (!load(path, bytes)) return -1;
  Assembly_layout layout;
  if (read_assembly_layout(bytes, path.c_str(), layout) != 0) return -1;
  if (!code.empty() && layout.code != code.substr(0, layout.code.size())) return -3;
  int status = 0;
  const auto parts = parse_assembly_structure(layout, bytes, status);
  if (parts.empty() || status != 0) return status == -10 ? -2 : -1;

  std::vector<int> members;
  for (const Assembly_part& part : parts) {
    int detail = find_detail(w.block, part.product_name);
    if (detail < 0) detail = read_reference(w, part);
    if (detail < 0) {
      DETAIL* empty = create_detail(0);
      detail = empty ? append_slot(w.block, GCO_DETAIL, empty, 'g') : -1;
      if (detail < 0) continue;
      add_tag_attribute(w.block.gco_data, detail, part.product_name.c_str());
      log_read("Add empty detail %s %d %s\n", part.product_name.c_str(), detail, stem(part.location).c_str());
    }
    double scale, matrix[9], translation[3];
    assembly_placement(part, scale, matrix, translation);
    double transform[12];
    std::memcpy(transform, matrix, sizeof matrix);
    std::memcpy(transform + 9, translation, sizeof translation);
    DITTO* ditto = create_ditto(2710, detail, scale, transform);
    const int id = ditto ? append_slot(w.block, GCO_DITTO, ditto, top ? 'n' : 'g') : -1;
    if (id < 0) {
      log_error("Error: Failed to create ditto %s\n", part.product_name.c_str());
      continue;
    }
    if (!part.instance_name.empty()) add_tag_attribute(w.block.gco_data, id, part.instance_name.c_str());
    log_read("Add ditto %d %d %s from file %s\n", id, detail, part.instance_name.c_str(), part.location.c_str());
    members.push_back(id);
  }
  if (top) return 0;
  const int detail = make_detail(w.block, members, parent);
  if (detail >= 0)
    log_read("Add detail %s %d %s\n   containing %d entities\n", parent.c_str(), detail, stem(path).c_str(),
             static_cast<int>(members.size()));
  return detail;
}

}  // namespace

int read_catasm_assembly(const std::string& path, GCO_block_struct& block, const Assembly_read_options& options) {
  Walk w{options, {}, block};
  w.paths.start(path, options.search_path);
  const int r = read_file(w, "", w.paths.chain().front(), "", true);
  if (r < 0) {
    log_error("Error failed to read assembly file %s\n", path.c_str());
    return -1;
  }
  if (options.explode && explode_details(&block) != 0) log_error("Error in Exploding structure\n");
  return 0;
}
