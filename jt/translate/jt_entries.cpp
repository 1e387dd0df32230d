// The steps of the translation whose work this writer does not do yet:
// each is called where the translation needs it and makes nothing, so that
// the tree and its export stay what they are without that step.
#include "jt/translate/jt_tree.h"

int create_jt_material(HEntity_definition*, int, JtkMaterial*& material) {
  // Colours and materials of parts are not written yet.
  material = nullptr;
  return 0;
}

void find_overriding_material(JtkHierarchy*, JtkEntityList*) {}

void write_cadid_map(GCO_block_struct*, int, JtkHierarchy*) {
  // No CADID map is written yet.
}

void add_motion_and_cadid(GCO_block_struct*, int, JtkHierarchy*) {
  // No motion data is taken yet.
}

void set_up_solid_id_table(GCO_block_struct*) {
  // No solid id table or CAD ids yet: the table stays empty.
}

void export_motion_data(JtkHierarchy*, const std::string&) {
  // No motion table is kept yet, so there is no motion to export.
}
