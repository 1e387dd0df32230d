#pragma once
// Product structure records: DESIGN, DETAIL (also GROUP) and DITTO.

// DETAIL and GROUP record (type codes 35 and 45; one layout).
struct DETAIL {
  int record_type;  // 35 for a DETAIL, 45 for a GROUP
  int num_ents;     // number of members
  int* member_ids;  // owned: the members' gco ids, in order
};
