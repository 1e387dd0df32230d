#pragma once
// The GCO group entities made so far in one read of a CATIA V5 document,
// by the name and second name (alias) of the feature each stands for, so
// that a group met again reuses its entity.

#include "platform/caa/core/caa_string.h"

class VXC_Catia5_groups {
 public:
  VXC_Catia5_groups() = default;
  // Appends one entry; nothing checks for a pair already present.
  void add(CATUnicodeString name, CATUnicodeString second_name, int gco_id);
  // The gco id of the first entry with both names equal (exact), or -1.
  int find(CATUnicodeString name, CATUnicodeString second_name) const;

  // Three lists of one length, position i of each for one group.
  CATListValCATUnicodeString group_names;
  CATListValCATUnicodeString second_names;
  CATListVal<int> gco_ids;
};
