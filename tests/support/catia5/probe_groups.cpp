#include "tests/support/catia5/probe_groups.h"

#include <cstdio>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/visualisation/group_reading.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/structure.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/documents/caa_document.h"
#include "runtime/core/progress.h"

namespace {

// The feature of that name among the part's descendants.
CATISpecObject_var named_feature(const CATISpecObject_var& part, const std::string& name) {
  CATListValCATBaseUnknown_var features;
  features.Append(CATBaseUnknown_var(part));
  if (CATVar<CATIDescendants> tree{part}) tree->GetAllChildren(nullptr, features);
  for (int i = 1; i <= features.Size(); ++i)
    if (CATISpecObject_var f{features[i]}; f && f->GetName().utf8() == name) return f;
  return CATISpecObject_var();
}

int print_groups(const char* path, int count, char** names) {
  CATDocument* document = nullptr;
  if (FAILED(CATDocumentServices::Open(CATUnicodeString::from_utf8(path), document, TRUE_CAA))) {
    std::fprintf(stderr, "catia5_probe: %s does not open\n", path);
    return 1;
  }
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
  const CATISpecObject_var part = container ? container->GetPart() : CATISpecObject_var();
  int result = part ? 0 : 1;
  GCO_block_struct block{};
  VXC_Update_Gco_block(100, &block);
  catia5_read_args args;
  args.set_default_read_args();
  VXC_Catia5_groups groups;
  for (int k = 0; part && k < count; ++k) {
    const CATISpecObject_var feature = named_feature(part, names[k]);
    if (!feature) {
      std::fprintf(stderr, "catia5_probe: no feature %s\n", names[k]);
      result = 1;
      continue;
    }
    const int point = block.num_ents;
    block.gco_data[point].header = create_entity_header(600, GCO_POINT, 0, 'm', 'y', 'y', 'n');
    VXC_add_gco_data_tag(0, block.gco_data, point, CATUnicodeString::from_utf8(names[k]));
    VXC_Increment_Gco_block_num_ents(&block);
    RD_group_CATIA5(stderr, args, feature.get(), point, &block, groups, CATUnicodeString(), nullptr);
  }
  for (int id = 0; id < block.num_ents; ++id) {
    const ENTITY_HEADER* h = block.gco_data[id].header;
    if (!h || h->entity_type != GCO_GROUP || !block.gco_data[id].entity) continue;
    const DETAIL* d = static_cast<const DETAIL*>(block.gco_data[id].entity);
    std::printf("group %d members", id);
    for (int m = 0; d->member_ids && m < d->num_ents; ++m) std::printf(" %d", d->member_ids[m]);
    CATUnicodeString tag;
    VXC_get_gco_data_tag(block.gco_data, id, tag);
    std::printf(" tag %s\n", tag.utf8().c_str());
  }
  free_gco_block(&block);
  document->Release();
  return result;
}

}  // namespace

int probe_groups(int argc, char** argv) {
  if (argc < 1) return 2;
  replace_progress_stream(stderr);
  CATSession* session = nullptr;
  int result = 1;
  if (SUCCEEDED(Create_Session("catia5_probe", session))) {
    result = print_groups(argv[0], argc - 1, argv + 1);
    Delete_Session("catia5_probe");
  }
  caa_reset();
  replace_progress_stream(nullptr);
  return result;
}
