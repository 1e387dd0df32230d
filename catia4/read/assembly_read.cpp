#include "catia4/read/assembly_read.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "catia4/decode/structure_slots.h"
#include "catia4/file/input_kind.h"
#include "catia4/read/assembly_file.h"
#include "catia4/read/model_member.h"
#include "gco/access/attribute_access.h"
#include "gco/access/report_data.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "model_ops/detail_explosion.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/search_paths.h"

namespace {

// In component mode the walk looks for the component, reads inside it, and
// stops once it has been handled.
enum class Component { none, searching, inside, done };

// A file or model read without a DETAIL of its own (its entities placed in
// place, or a level outside the component).
constexpr int NO_DETAIL = -5;

struct Walk {
  const Assembly_read_options& options;
  Product_paths paths;
  GCO_block_struct& block;
  bool keep;         // dittos kept during the read
  bool struct_read;  // models located, not read
  Component state;
  Detail_tags details;  // the DETAILs made so far, by product name
  bool component_is_model = false;  // the component named a model, not a sub-assembly
};

bool placing(const Walk& w) { return w.state == Component::none || w.state == Component::inside; }

std::string base_name(const std::string& location) { return location.substr(location.find_last_of('/') + 1); }

std::string stem(const std::string& location) {
  std::string base = base_name(location);
  const auto dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base;
}

// The placement of a part as a transform: the matrix rows times the scale,
// then the translation.
void part_transform(const Assembly_part& part, Gco_transform m) {
  double scale, matrix[9], translation[3];
  assembly_placement(part, scale, matrix, translation);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[r][c] = matrix[3 * r + c] * scale;
    m[3][r] = translation[r];
  }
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

// The directory of a file, "" for one named without a directory.
std::string directory_of(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

int read_assembly_file(Walk& w, const std::string& code, const std::string& path, const std::string& directory,
                       const std::string& parent, bool top);

// A sub-assembly or model named by a part of the file in `directory`: the
// DETAIL made for it, NO_DETAIL when it was read without one, or -1.
int read_reference(Walk& w, const Assembly_part& part, const std::string& directory, bool component) {
  const bool assembly = !part.code.empty();
  if (!assembly) {
    log_read(" Leaf node %s %s\n", part.product_name.c_str(), part.location.c_str());
    // "struct_read" keeps the structure alone: the model stays unread.
    if (w.struct_read && !w.options.add_refassyname) return -1;
  }
  const bool only = !assembly && w.options.only_search_path;
  const auto candidates = product_candidates(part.location, w.options.search_path, only, directory);
  int tries = 0;
  for (const std::string& candidate : candidates) {
    std::string real;
    const int found = w.paths.check(candidate, real);
    if (found == PRODUCT_PATH_ON_CHAIN || found == PRODUCT_PATH_TOO_DEEP) break;  // as not found
    if (found != PRODUCT_PATH_FOUND) continue;
    log_read("%d %s\n", tries++, candidate.c_str());
    w.paths.enter(real);
    int r;
    if (assembly) {
      r = read_assembly_file(w, part.code, real, directory_of(real), part.product_name, false);
    } else {
      std::vector<int> added;
      if (w.options.read_model && w.options.read_model(real, w.block, added) == 0) {
        r = w.keep && !component ? make_model_detail(w.block, added, part.product_name, real, stem(part.location)) : NO_DETAIL;
        log_screen("    CATIA MODEL   : %s\n", real.c_str());
      } else {
        r = -1;
      }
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
    if (r >= 0 || r == NO_DETAIL) {
      if (assembly) log_screen("    CATIA ASM     : %s\n", real.c_str());
      return r;
    }
  }
  log_error(assembly ? "Error: Failed to locate assembly file %s\n" : "Error: Failed to locate catia model %s\n",
            part.location.c_str());
  log_screen("    Error Locating: %s\n", part.location.c_str());
  set_read_error_flag();
  return -1;
}

// One part of the file in `directory`: its detail read (or found again) and
// placed.  The DITTO's slot goes to members.
void explode_part(Walk& w, const Assembly_part& part, const std::string& directory, bool top,
                  std::vector<int>& members) {
  const Assembly_read_options& o = w.options;
  bool component = false;
  if (w.state == Component::searching && part.product_name == o.component) {
    w.state = Component::inside;
    component = true;
  }
  const bool assembly = !part.code.empty();
  if (component && !assembly) w.component_is_model = true;
  // "component" keeps one part: once it is met, other sub-assemblies stay
  // unread.
  if (assembly && o.component_mode == 1 && w.state == Component::inside && !component) return;
  // Outside the component only sub-assemblies are looked into.
  if (!assembly && !placing(w)) return;

  const int first = w.block.num_ents;
  int detail = w.keep ? find_detail_by_tag(w.block, part.product_name, w.details) : -1;
  if (detail < 0) detail = read_reference(w, part, directory, component);
  if (!placing(w) && !component) return;  // a level outside the component

  if (detail < 0 && detail != NO_DETAIL && w.keep && !component) {
    DETAIL* empty = create_detail(0);
    detail = empty ? append_structure_slot(w.block, GCO_DETAIL, empty, 'g') : -1;
    if (detail < 0) return;
    add_tag_attribute(w.block.gco_data, detail, part.product_name.c_str());
    log_read("Add empty detail %s %d %s\n", part.product_name.c_str(), detail, stem(part.location).c_str());
  }
  if (detail == NO_DETAIL || (component && !w.keep)) {
    // The entities read for the part are moved where it is placed.
    log_read("Explode detail %d %d %s from file %s\n", w.block.num_ents, detail, part.instance_name.c_str(),
             part.location.c_str());
    Gco_transform m;
    part_transform(part, m);
    place_in_place(w.block, first, m);
    return;
  }
  if (detail < 0) {
    log_error("Error: Failed to create ditto %s\n", part.product_name.c_str());
    return;
  }
  double scale, matrix[9], translation[3];
  assembly_placement(part, scale, matrix, translation);
  double transform[12];
  std::memcpy(transform, matrix, sizeof matrix);
  std::memcpy(transform + 9, translation, sizeof translation);
  DITTO* ditto = create_ditto(2710, detail, scale, transform);
  const int id = ditto ? append_structure_slot(w.block, GCO_DITTO, ditto, top ? 'n' : 'g') : -1;
  if (id < 0) {
    log_error("Error: Failed to create ditto %s\n", part.product_name.c_str());
    return;
  }
  if (!part.instance_name.empty()) add_tag_attribute(w.block.gco_data, id, part.instance_name.c_str());
  log_read("Add ditto %d %d %s from file %s\n", id, detail, part.instance_name.c_str(), part.location.c_str());
  members.push_back(id);
}

// The parts of one assembly file (in `directory`) read and placed: the
// DETAIL made for the file's level, NO_DETAIL for a level without one.
int explode_assembly_parts(Walk& w, const std::string& path, const std::string& directory,
                           const std::vector<Assembly_part>& parts, const std::string& parent, bool top) {
  // The component's own level stands alone, to be placed where the
  // component is; the levels inside it make their DETAILs.
  const bool own = w.state == Component::inside && parent == w.options.component;
  const bool inside = placing(w) && !own;
  std::vector<int> members;
  for (const Assembly_part& part : parts) {
    if (w.state == Component::done) break;
    explode_part(w, part, directory, top || own, members);
    if (w.state == Component::inside && part.product_name == w.options.component) w.state = Component::done;
  }
  if (top || !w.keep || !inside) return NO_DETAIL;
  const int detail = make_detail(w.block, members, parent);
  if (detail >= 0)
    log_read("Add detail %s %d %s\n   containing %d entities\n", parent.c_str(), detail, stem(path).c_str(),
             static_cast<int>(members.size()));
  return detail;
}

int read_assembly_file(Walk& w, const std::string& code, const std::string& path, const std::string& directory,
                       const std::string& parent, bool top) {
  if (detect_catia_file_type(path.c_str(), 0) != CATIA_INPUT_ASSEMBLY) return -1;
  std::vector<unsigned char> bytes;
  if (!load(path, bytes)) return -1;
  Assembly_layout layout;
  if (read_assembly_layout(bytes, path.c_str(), layout) != 0) return -1;
  if (!code.empty() && layout.code != code.substr(0, layout.code.size())) return -3;
  // The read channel shows the file before its structure is parsed (and
  // gives the progress bar its read marker).
  log_read("Reading assembly file %s\n", path.c_str());
  int status = 0;
  const auto parts = parse_assembly_structure(layout, bytes, status);
  if (parts.empty() || status != 0) return status == -10 ? -2 : -1;
  return explode_assembly_parts(w, path, directory, parts, parent, top);
}

}  // namespace

int read_catasm_assembly(const std::string& path, GCO_block_struct& block, const Assembly_read_options& options) {
  // "component" and "components" place the entities where they are read;
  // "subassy" keeps the structure.  With "offditto" the structure is kept
  // for the read and exploded afterwards.
  const bool component = options.component_mode >= 1 && options.component_mode <= 3 && !options.component.empty();
  const bool keep = options.explode || !component || options.component_mode == 3;
  // "subassy" reads the structure alone, the other two the geometry.
  const bool struct_read = component ? options.component_mode == 3 : options.struct_read;
  Walk w{options, {}, block, keep, struct_read, component ? Component::searching : Component::none, {}};
  w.paths.start(path, options.search_path);
  // Locations in the top-level file are taken from the directory it was
  // named in, as the allowed directories are.
  const int r = read_assembly_file(w, "", w.paths.chain().front(), directory_of(path), "", true);
  if (r < 0 && r != NO_DETAIL) {
    log_error("Error failed to read assembly file %s\n", path.c_str());
    return -1;
  }
  if (w.state == Component::searching)
    log_error("Error: component %s not found in the assembly\n", options.component.c_str());
  // "subassy" reads the structure below a sub-assembly: a model has none.
  if (w.component_is_model && options.component_mode == 3) {
    log_screen("  SUBASSY %s is a model, not a sub-assembly: nothing is read below it (COMPONENT reads a model)\n",
               options.component.c_str());
    log_error("Error: SUBASSY %s is a model, not a sub-assembly: nothing is read below it\n",
              options.component.c_str());
  }
  if (options.explode && explode_details(&block) != 0) log_error("Error in Exploding structure\n");
  return 0;
}

Assembly_read_options assembly_options_of_run() {
  Assembly_read_options o;
  const Run_settings& s = run_settings;
  read_search_path("VX_CATIA_SEARCH_PATH", o.search_path);
  o.explode = s.ditto == 0;
  o.only_search_path = s.catia4_reader.only_use_search_path != 0;
  o.struct_read = s.struct_read != 0;
  o.add_refassyname = s.catia4_reader.add_refassyname != 0;
  o.component_mode = s.component_mode;
  o.component = s.component_name;
  o.read_model = read_model_member;
  return o;
}
