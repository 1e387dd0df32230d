#include "catia5/read/visualisation/parameter_attributes.h"

#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/utilities/reports.h"
#include "runtime/core/progress.h"

namespace {

constexpr int debug_slot = 0, print_info_slot = 23, utf8_slot = 107;

// The name cut to the role when it ends in "\" and the role.
CATUnicodeString short_name(const CATUnicodeString& name, const CATUnicodeString& role) {
  const std::string n = name.utf8(), r = role.utf8();
  if (r.empty() || n.size() <= r.size()) return name;
  if (n.compare(n.size() - r.size(), r.size(), r) != 0 || n[n.size() - r.size() - 1] != '\\') return name;
  return role;
}

}  // namespace

void add_parameter_as_attribute_to_gco(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                       int gco_id, CATICkeParm_var& parameter, CATUnicodeString& previous_name,
                                       CATUnicodeString& previous_role, CATUnicodeString& previous_value) {
  if (!block || !block->gco_data || !parameter) return;
  const int debug = args.get_read_arg(debug_slot), print_info = args.get_read_arg(print_info_slot),
            utf8 = args.get_read_arg(utf8_slot);
  if (debug & 4) print_knowledge_parameter(progress, parameter.get(), 1);
  const CATUnicodeString role = parameter->Role();
  const CATUnicodeString name = short_name(parameter->Name(), role);
  if (previous_name == CATUnicodeString("Material Name") && previous_value == name) return;
  VXC_add_text_attribute(progress, debug, utf8, 0, block->gco_data, gco_id, "PARAMETER_NAME", name);
  CATUnicodeString value = parameter->Show();
  if (CATICkeRelation_var valuator = parameter->Valuator()) {
    const CATUnicodeString formula = valuator->Body();
    if (!formula.utf8().empty()) value = CATUnicodeString::from_utf8(value.utf8() + "=" + formula.utf8());
  }
  VXC_add_text_attribute(progress, debug, utf8, print_info, block->gco_data, gco_id, "PARAMETER_VALUE", value);
  previous_value = value;
  previous_name = name;
  previous_role = role;
  if (print_info) log_info("Info: Parameter %s %s\n", name.utf8().c_str(), value.utf8().c_str());
}
