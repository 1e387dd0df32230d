#include "catia5/read/features/part_parameters.h"

#include <cstdlib>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/utilities/reports.h"
#include "platform/caa/features/caa_knowledge.h"
#include "runtime/core/progress.h"

namespace {

// The property part of a parameter's path name, or the name itself.
std::string property_name(const std::string& name) {
  std::string markers[3] = {"\\Properties\\", "\\Eigenschaften\\", ""};
  if (const char* c = std::getenv("VXC_CATIA5_ATTR_CHAR")) markers[2] = std::string("\\") + c + "\\";
  for (const std::string& m : markers) {
    if (m.empty()) continue;
    const std::size_t at = name.find(m);
    if (at != std::string::npos && at > 0) return name.substr(at + m.size());
  }
  return name;
}

}  // namespace

void rd_part_parameters_CATIA5(std::FILE* progress, int debug, int utf8, const CATBaseUnknown_var& publisher,
                               GCO_block_struct* block, int gco_id, int add) {
  const bool dump = (debug & 4) != 0;
  if (dump) log_info("=Attributes ====================================================================\n");
  CATVar<CATIParmPublisher> set(publisher);
  if (!set) return;
  CATListValCATBaseUnknown_var parameters;
  set->GetDirectChildren("CATICkeParm", parameters);
  if (dump) log_info(" The number of CATICkeParm parameters is : %d\n", parameters.Size());
  for (int i = 1; i <= parameters.Size(); ++i) {
    CATICkeParm_var parameter(parameters[i]);
    if (!parameter) continue;
    if (dump) print_knowledge_parameter(progress, parameter.get(), 1);
    const CATUnicodeString value = parameter->Show();
    const std::string name = property_name(parameter->Name().utf8());
    if (dump) log_info("The %d parameter %s value is %s\n", i, name.c_str(), value.utf8().c_str());
    if (add && !name.empty() && block && block->gco_data) {
      CATUnicodeString attribute = CATUnicodeString::from_utf8(name);
      VXC_add_text_attribute(progress, debug, utf8, 1, block->gco_data, gco_id, attribute, value);
    }
  }
  CATListValCATBaseUnknown_var relations;
  set->GetDirectChildren("CATICkeRelation", relations);
  if (dump) log_info(" The number of CATICkeRelation parameters is : %d\n", relations.Size());
  for (int i = 1; dump && i <= relations.Size(); ++i)
    if (CATICkeParm_var parameter{relations[i]})
      log_info("The %d parameter %s value is %s\n", i, parameter->Name().utf8().c_str(),
               parameter->Show().utf8().c_str());
}
