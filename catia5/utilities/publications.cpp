// Publications of a part as "PUBLISH" attributes of the block's entities.
#include "catia5/utilities/publications.h"

#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "platform/caa/features/caa_publication.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

namespace {

constexpr int arg_debug = 0;

std::string text(const CATUnicodeString& s) { return s.ConvertToChar(); }

std::string alias_of(CATISpecObject* feature) {
  CATVar<CATIAlias> alias{CATBaseUnknown_var(feature)};
  return alias ? text(alias->GetAlias()) : std::string();
}

// The debug bit 4 lines of one feature: its alias, then its names and types.
void trace_alias(int debug, const std::string& alias) {
  if (debug & 4) log_info("Info: Alias %-10s", alias.c_str());
}
void trace_names(int debug, CATISpecObject* feature) {
  if (debug & 4)
    log_info(" Display Name %-10s %s type %s super type %s\n", text(feature->GetName()).c_str(),
             text(feature->GetDisplayName()).c_str(), text(feature->GetType()).c_str(),
             text(feature->GetSuperType()).c_str());
}

}  // namespace

void add_publications_to_gco(std::FILE*, const catia5_read_args& args, CATIPrdObjectPublisher* publisher,
                             GCO_block_struct* block) {
  const int debug = args.get_read_arg(arg_debug);
  CATListValCATUnicodeString names;
  if (publisher && block && block->gco_data && SUCCEEDED(publisher->ListPublications(names))) {
    for (int i = 1; i <= names.Size(); ++i) {
      const std::string name = text(names[i]);
      if (debug & 1) log_info("Publish: %d %s\n", i, name.c_str());
      CATBaseUnknown_var object;
      if (FAILED(publisher->GetDirect(names[i], object)) || !object) continue;
      CATVar<CATIConnector> connector(object);
      CATVar<CATISpecObject> feature(object);
      if (connector && feature) {
        trace_alias(debug, alias_of(feature.get()));
        trace_names(debug, feature.get());
        CATVar<CATISpecObject> element(connector->GiveReferenceObject());
        if (!element) continue;
        const std::string alias = alias_of(element.get());
        trace_alias(debug, alias);
        for (int id = 0; id < block->num_ents; ++id) {
          CATUnicodeString tag;
          if (VXC_get_gco_data_tag(block->gco_data, id, tag) != 0 || text(tag) != alias) continue;
          VXC_add_text_attribute(nullptr, 0, block->gco_data, id, "PUBLISH", name.c_str());
          log_info("Info: Add Publish %s to gco_id %d %s\n", name.c_str(), id, text(tag).c_str());
          break;
        }
        trace_names(debug, element.get());
      } else if (feature) {
        log_warning("Warn: Publish %s dosn't publish a geometric element\n", name.c_str());
      }
    }
  }
  if (publisher) publisher->Release();
}
