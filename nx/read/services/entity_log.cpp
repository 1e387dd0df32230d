// The processed-entity line and object names.
#include "nx/read/services/entity_log.h"

#include "platform/nxopen/api/uf_objects.h"
#include "runtime/core/progress.h"

void ask_object_name(tag_t tag, int* length, char* name) {
  name[0] = 0;
  *length = 0;
  if (tag == NULL_TAG || UF_OBJ_ask_name(tag, name) != 0) {
    name[0] = 0;
    return;
  }
  int n = 0;
  while (n <= UF_OBJ_NAME_LEN && name[n]) ++n;
  *length = n;
}

void log_entity_processed(tag_t tag, int layer, const char* kind, int gco_id, int colour) {
  const char* k = kind ? kind : "";
  if (tag == NULL_TAG) {
    log_read("%s            layer %d colour %d processed - gco id %d\n", k, layer, colour, gco_id);
    return;
  }
  char name[UF_OBJ_NAME_LEN + 1];
  int length = 0;
  ask_object_name(tag, &length, name);
  if (length > 0)
    log_read("%s UG id %d ident %s layer %d colour %d processed - gco id %d\n", k, static_cast<int>(tag), name, layer,
             colour, gco_id);
  else
    log_read("%s UG id %d layer %d colour %d processed - gco id %d\n", k, static_cast<int>(tag), layer, colour,
             gco_id);
}
