// gcv_step: the product tree of a .gco file as a STEP AP242 assembly file
// whose leaves refer to their part files as external documents.
//   gcv_step <gco file> <step file> [default_header] [overwrite] [ap 242] ext_ref
//            [progress_file <file>]
// The tree: the DESIGN's top-level dittos, each a placed instance of its
// detail; a detail with dittos among its members an assembly of them, one
// without a leaf; a leaf's document is its part-name attribute (MPARTNAME,
// else REFASSYNAME); top-level geometry beside the dittos, and a detail's
// own geometry beside its dittos, is one more leaf placed as it stands.
// Exit: 0 written; 1 a command line it cannot take; 2 the .gco file could
// not be read; 3 the tree cannot be written (a leaf without part file) or
// the file could not be written.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "platform/os/os_process.h"
#include "platform/step/step_bom.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int MPARTNAME_CODE = 21001;
constexpr int REFASSYNAME_CODE = 21101;

int usage(const char* why) {
  std::fprintf(stderr, "gcv_step: %s\n", why);
  std::fprintf(stderr,
               "usage: gcv_step <gco file> <step file> [default_header] [overwrite] [ap 242] ext_ref "
               "[progress_file <file>]\n");
  return 1;
}

struct Tree_maker {
  GCO_block_struct* block;
  Step_bom bom;
  std::map<int, int> product_of_detail;  // detail slot -> product
  std::string failure;

  int type_at(int i) const {
    if (i < 0 || i >= block->num_ents) return 0;
    const HEntity_definition& s = block->gco_data[i];
    return s.he_id >= 0 && s.header ? gco_dispatch_type(s.header->entity_type) : 0;
  }
  char usage_at(int i) const { return type_at(i) ? block->gco_data[i].header->usage : 0; }
  std::string text(int slot, int code) const {
    char* t = code == 0 ? get_tag_attribute(block->gco_data, slot) : get_text_attribute(block->gco_data, slot, code);
    std::string s = t ? t : "";
    gco_free(t);
    return s;
  }
  // The part file a slot names, with '\' as '/'.
  std::string part_file(int slot) const {
    std::string file = text(slot, MPARTNAME_CODE);
    if (file.empty()) file = text(slot, REFASSYNAME_CODE);
    for (char& c : file)
      if (c == '\\') c = '/';
    return file;
  }
  int leaf(const std::string& name, int slot) {
    Step_bom_product p;
    p.name = name;
    p.document = part_file(slot);
    p.format = "JT";
    if (p.document.empty() && failure.empty()) failure = "\"" + name + "\" (gco id " + std::to_string(slot) + ") names no part file";
    const std::size_t dot = p.document.rfind('.');
    if (dot != std::string::npos && p.document.substr(dot) != ".jt") p.format = p.document.substr(dot + 1);
    bom.products.push_back(p);
    return static_cast<int>(bom.products.size()) - 1;
  }
  Step_bom_instance placed(int ditto, int product) const {
    const DITTO* d = static_cast<const DITTO*>(block->gco_data[ditto].entity);
    Step_bom_instance i;
    i.product = product;
    i.name = text(ditto, 0);
    if (i.name.empty()) i.name = bom.products[product].name;
    const double s = std::fabs(d->scale - 1.0) > 0.001 ? d->scale : 1.0;
    const double* t = d->transform;
    const double r[9] = {t[0], t[3], t[6], t[1], t[4], t[7], t[2], t[5], t[8]};
    for (int k = 0; k < 9; ++k) i.rotation[k] = r[k] * s;
    for (int k = 0; k < 3; ++k) i.translation[k] = t[9 + k] * run_settings.units;
    return i;
  }
  std::vector<int> ditto_members(int detail) const {
    std::vector<int> dittos;
    const DETAIL* d = static_cast<const DETAIL*>(block->gco_data[detail].entity);
    for (int m = 0; d && m < d->num_ents; ++m)
      if (type_at(d->member_ids[m]) == GCO_DITTO) dittos.push_back(d->member_ids[m]);
    return dittos;
  }
  // The product of a detail, made once.
  int detail_product(int detail, int depth) {
    const auto found = product_of_detail.find(detail);
    if (found != product_of_detail.end()) return found->second;
    std::string name = text(detail, 0);
    if (name.empty()) name = "DETAIL_" + std::to_string(detail);
    const std::vector<int> dittos = ditto_members(detail);
    if (dittos.empty()) return product_of_detail[detail] = leaf(name, detail);
    if (depth > 64) {
      if (failure.empty()) failure = "detail " + std::to_string(detail) + " nests too deep";
      return -1;
    }
    Step_bom_product assembly;
    assembly.name = name;
    bom.products.push_back(assembly);
    const int product = static_cast<int>(bom.products.size()) - 1;
    product_of_detail[detail] = product;
    const DETAIL* d = static_cast<const DETAIL*>(block->gco_data[detail].entity);
    if (static_cast<int>(dittos.size()) < d->num_ents) {
      Step_bom_instance geometry;
      geometry.product = leaf(name + "_geom", detail);
      geometry.name = name + "_geom";
      bom.products[product].instances.push_back(geometry);
    }
    for (const int ditto : dittos) {
      const int e = static_cast<const DITTO*>(block->gco_data[ditto].entity)->detail_id;
      if (type_at(e) != GCO_DETAIL) {
        if (failure.empty()) failure = "ditto " + std::to_string(ditto) + " places no detail";
        continue;
      }
      const int child = detail_product(e, depth + 1);
      if (child >= 0) bom.products[product].instances.push_back(placed(ditto, child));
    }
    return product;
  }
  // Leaves whose part file is not in the folder (the run that made the
  // block left their content out) are left out with their instances, each
  // named; an assembly left without instances goes too.  The number left
  // out.
  int leave_out_missing(const std::string& folder) {
    std::vector<bool> missing(bom.products.size(), false);
    int left_out = 0;
    for (std::size_t p = 0; p < bom.products.size(); ++p) {
      const Step_bom_product& product = bom.products[p];
      if (!product.instances.empty() || product.document.empty()) continue;
      std::error_code error;
      if (std::filesystem::is_regular_file(std::filesystem::path(folder) / product.document, error)) continue;
      missing[p] = true;
      ++left_out;
      log_warning("WARNING : part file %s of %s is not there: its instances are left out of the STEP file\n",
                  product.document.c_str(), product.name.c_str());
    }
    for (bool changed = left_out > 0; changed;) {
      changed = false;
      for (std::size_t p = 0; p < bom.products.size(); ++p) {
        auto& instances = bom.products[p].instances;
        if (missing[p] || instances.empty()) continue;
        const std::size_t before = instances.size();
        std::erase_if(instances, [&](const Step_bom_instance& i) { return missing[static_cast<std::size_t>(i.product)]; });
        if (instances.size() == before) continue;
        changed = true;
        if (instances.empty()) missing[p] = true;
      }
    }
    if (missing[static_cast<std::size_t>(bom.root)]) {
      if (failure.empty()) failure = "none of its part files is there";
      return left_out;
    }
    // The products left out go from the table, so that the counts of the
    // file written are its own.
    std::vector<int> index(bom.products.size(), -1);
    std::vector<Step_bom_product> kept;
    for (std::size_t p = 0; p < bom.products.size(); ++p) {
      if (missing[p]) continue;
      index[p] = static_cast<int>(kept.size());
      kept.push_back(std::move(bom.products[p]));
    }
    for (Step_bom_product& product : kept)
      for (Step_bom_instance& instance : product.instances) instance.product = index[static_cast<std::size_t>(instance.product)];
    bom.root = index[static_cast<std::size_t>(bom.root)];
    bom.products = std::move(kept);
    return left_out;
  }
  // The root is named after the output; top-level geometry beside the
  // dittos after the DESIGN's TAG (the part name's stem).
  void make(const std::string& root_name) {
    std::vector<int> top;
    bool root_geometry = false;
    for (int i = 0; i < block->num_ents; ++i) {
      const int type = type_at(i);
      if (!type || usage_at(i) != 'n') continue;
      if (type == GCO_DITTO)
        top.push_back(i);
      else if (type != GCO_DETAIL && type != GCO_DESIGN)
        root_geometry = true;
    }
    if (top.empty()) {
      bom.root = leaf(root_name, 0);
      return;
    }
    Step_bom_product root;
    root.name = root_name;
    bom.products.push_back(root);
    bom.root = static_cast<int>(bom.products.size()) - 1;
    if (root_geometry) {
      Step_bom_instance geometry;
      std::string name = type_at(0) == GCO_DESIGN ? text(0, 0) : "";
      if (name.empty() || name == root_name) name = root_name + "_geom";
      geometry.product = leaf(name, 0);
      geometry.name = bom.products[geometry.product].name;
      bom.products[bom.root].instances.push_back(geometry);
    }
    for (const int ditto : top) {
      const int e = static_cast<const DITTO*>(block->gco_data[ditto].entity)->detail_id;
      if (type_at(e) != GCO_DETAIL) {
        if (failure.empty()) failure = "ditto " + std::to_string(ditto) + " places no detail";
        continue;
      }
      const int child = detail_product(e, 0);
      if (child >= 0) bom.products[bom.root].instances.push_back(placed(ditto, child));
    }
  }
};

std::string stem_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  return base;
}

int run(int argc, char** argv) {
  if (argc < 3) return usage("a .gco file and a STEP file are needed");
  const std::string input = argv[1], output = argv[2];
  bool overwrite = false, external = false;
  std::string progress;
  for (int i = 3; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "default_header") continue;
    if (word == "overwrite") {
      overwrite = true;
    } else if (word == "ext_ref") {
      external = true;
    } else if (word == "ap" && i + 1 < argc) {
      if (std::strcmp(argv[++i], "242") != 0) return usage("only AP 242 is written");
    } else if (word == "progress_file" && i + 1 < argc) {
      progress = argv[++i];
    } else {
      return usage(("unknown keyword " + word).c_str());
    }
  }
  // The part geometry is never written here: the leaves are references.
  if (!external) return usage("only external references to the part files (ext_ref) are written");
  if (!progress.empty() && progress.size() < PROGRESS_PATH_SIZE) {
    std::snprintf(progress_file_path, PROGRESS_PATH_SIZE, "%s", progress.c_str());
    progress_path_fixed = 0;
    open_progress_file();
  }
  progress_switches.info = 1;
  progress_switches.warnings = 1;
  progress_switches.errors = 1;
  log_info("INFO : GCO to STEP AP242 assembly : %s -> %s\n", input.c_str(), output.c_str());
  GCO_block_struct block{};
  if (load_gco_file(input.c_str(), &block) < 0) {
    log_error("ERROR : cannot read the GCO file %s\n", input.c_str());
    close_progress_file();
    return 2;
  }
  Tree_maker maker{&block, {}, {}, {}};
  maker.make(stem_of(output));
  int left_out = 0;
  if (maker.failure.empty()) {
    const std::filesystem::path target(output);
    left_out = maker.leave_out_missing(target.has_parent_path() ? target.parent_path().string() : ".");
  }
  int status = 0;
  if (!maker.failure.empty()) {
    log_error("ERROR : STEP file %s not written: %s\n", output.c_str(), maker.failure.c_str());
    status = 3;
  } else {
    std::string reason;
    if (step_bom_write(maker.bom, output, overwrite, &reason) != STEP_BOM_OK) {
      log_error("ERROR : STEP file %s not written: %s\n", output.c_str(), reason.c_str());
      status = 3;
    } else {
      int instances = 0, documents = 0;
      for (const Step_bom_product& p : maker.bom.products) {
        instances += static_cast<int>(p.instances.size());
        documents += p.instances.empty() ? 1 : 0;
      }
      log_info("INFO : STEP file %s written : %d products, %d instances, %d external part files\n", output.c_str(),
               static_cast<int>(maker.bom.products.size()), instances, documents);
      // The file lacks the leaves named above: incomplete.
      if (left_out > 0) {
        log_error("ERROR : STEP file %s is incomplete: %d part files are not there\n", output.c_str(), left_out);
        status = 3;
      }
    }
  }
  free_gco_block(&block);
  close_progress_file();
  return status;
}

}  // namespace

int main(int argc, char** argv) { return os_exit_status(run(argc, argv)); }

// Open CASCADE's STEP translator keeps some of its tables (the static
// editors of its work session, the driver table of the application
// framework, a direction of the writer's) to the end of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libTKVCAF.so\nleak:libTKXDESTEP.so\nleak:libTKernel.so\n";
}
