// Steps of the translation called where it needs them: the mass
// properties and the fix-up, which make nothing yet (the tree and its
// export stay what they are without them), and the solid id table.
#include "jt/translate/jt_solid_ids.h"
#include "jt/translate/jt_tree.h"
#include "runtime/core/he_id_table.h"

int add_mass_properties_jt(JtkHierarchy*, GCO_block_struct*, int) {
  // Mass properties are not written as JT properties yet.
  return 0;
}

int FixGcoDataLite(GCO_block_struct*, int& failures) {
  // The GCO data is not fixed up before writing yet.
  (void)failures;
  return 0;
}

void set_up_solid_id_table(GCO_block_struct* block) {
  last_unique_he_id = max_he_id(block);
  build_solid_id_table(block, block ? block->num_ents : 0);
}
