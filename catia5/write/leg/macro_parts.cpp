// The detail parts of the macro path (macro_parts.h).
#include "catia5/write/leg/macro_parts.h"

#include <memory>
#include <set>
#include <vector>

#include "catia5/helper_library/lookups.h"
#include "catia5/options/write_args.h"
#include "catia5/utilities/detail_names.h"
#include "gco/model/block_copy.h"
#include "platform/caa/documents/caa_document.h"
#include "runtime/core/progress.h"

namespace {

enum : int { arg_debug = 0, arg_part_mode = 23 };  // the existing-part mode: 0 uses the part written

struct Macro_parts {
  Catia5_part_step step;
  GCO_block_struct* block = nullptr;
  Catia5_reference* records = nullptr;
  std::set<const Catia5_reference*> written;
  Macro_parts() = default;
  Macro_parts(const Macro_parts&) = delete;
  Macro_parts& operator=(const Macro_parts&) = delete;
  ~Macro_parts() { free_reference_list(&records); }

  CATDocument* write(int ditto, int detail, int mirror, double scale) {
    catia5_write_args& options = *step.options;
    std::string path;
    Catia5_reference* record =
        set_detail_naming_attributes(options, -1, CATUnicodeString("CATPart"), step.output_name, block, detail, mirror,
                                     scale, options.get_write_arg(arg_debug), path, &records);
    if (!record || path.empty()) {
      log_error("Error: No part name for the detail %d of ditto %d\n", detail, ditto);
      return nullptr;
    }
    const std::string name = path.substr(static_cast<std::size_t>(VXC_find_directory_separator(path.c_str()) + 1));
    GCO_block_struct copy{};
    // The copy's entities are accounted on the members they copy (the
    // detail itself, slot 0, by the ditto that places it).
    std::vector<int> sources;
    if (copy_detail_block(block, detail, &copy, sources) != 0) {
      free_gco_block(&copy);
      return nullptr;
    }
    if (!sources.empty()) sources[0] = -1;
    copy.read_leg = block->read_leg;
    const bool again = written.count(record) != 0;
    const int mode = options.get_write_arg(arg_part_mode);
    if (again) options.set_write_arg(arg_part_mode, 0);
    Catia5_part_step s = step;
    GCO_block_struct* held = &copy;
    s.block = &held;
    s.part_name = name.c_str();
    s.output_name = path.c_str();
    s.power_copy = 0;
    s.destination = nullptr;
    s.document_type = "CATPart";
    s.account_ids = &sources;
    CATDocument* document = wr_3dxml_and_cgr_output(s);
    if (again) options.set_write_arg(arg_part_mode, mode);
    else if (document) written.insert(record);
    if (held) free_gco_block(&copy);
    return document;
  }
};

}  // namespace

Detail_part_writer macro_detail_parts(const Catia5_part_step& step, GCO_block_struct* block) {
  auto parts = std::make_shared<Macro_parts>();
  parts->step = step;
  parts->block = block;
  Detail_part_writer writer;
  writer.write = [parts](int ditto, int detail, int mirror, double scale) {
    return parts->write(ditto, detail, mirror, scale);
  };
  return writer;
}
