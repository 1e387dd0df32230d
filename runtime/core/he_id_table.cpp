// The identity table of a run and its reset.
#include "runtime/core/he_id_table.h"

std::vector<He_id_row> he_id_table;
int last_unique_he_id = -1;
int identity_id_mode = 0;
int ps_identity_attribute_tag = 0;
int ps_jt_property_attribute_tag = 0;

void reset_he_id_table() {
  he_id_table.clear();
  last_unique_he_id = -1;
  identity_id_mode = 0;
  ps_identity_attribute_tag = 0;
  ps_jt_property_attribute_tag = 0;
}
