#include "nx/writer/services/draft_text_record_ug.h"

#include <initializer_list>

#include "gco/model/gco_alloc.h"

void free_draft_aid_text_record(Draft_aid_text_record** record) {
  if (!record || !*record) return;
  Draft_aid_text_record* r = *record;
  for (void* array : {static_cast<void*>(r->points), static_cast<void*>(r->point_flags),
                      static_cast<void*>(r->segments), static_cast<void*>(r->table_a),
                      static_cast<void*>(r->table_b), static_cast<void*>(r->table_c)})
    if (array) gco_free(array);
  gco_free(r);
  *record = nullptr;
}
