#include "catia5/read/state/group_list.h"

void VXC_Catia5_groups::add(CATUnicodeString name, CATUnicodeString second_name, int gco_id) {
  group_names.Append(name);
  second_names.Append(second_name);
  gco_ids.Append(gco_id);
}

int VXC_Catia5_groups::find(CATUnicodeString name, CATUnicodeString second_name) const {
  for (int i = 1; i <= group_names.Size(); ++i)
    if (group_names[i] == name && second_names[i] == second_name) return gco_ids[i];
  return -1;
}
