// The associated objects of drafting objects as dim2 datums.
#include "nx/read/pmi/associativity.h"

#include <cstddef>

#include "gco/model/gco_alloc.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_brep.h"
#include "platform/nxopen/uf_gdt.h"
#include "platform/nxopen/uf_objects.h"
#include "platform/nxopen/uf_read_annotations.h"
#include "platform/nxopen/uf_session.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {

void free_datums(DIMENSION2* dim2) {
  if (dim2->datum) {
    for (int i = 0; i < dim2->ndatum; ++i) gco_free(dim2->datum[i]);
    gco_free(dim2->datum);
  }
  dim2->datum = nullptr;
  dim2->ndatum = 0;
}

// The object's persistent handle and kind on the debug channel.
void log_object(tag_t object, bool first) {
  char* handle = nullptr;
  if (UF_TAG_ask_handle_of_tag(object, &handle) != 0 || !handle) {
    if (first) log_debug("Assoc obj %d, persis tag fail\n", static_cast<int>(object));
    return;
  }
  log_debug("Assoc obj %d, persis '%s'", static_cast<int>(object), handle);
  UF_free(handle);
  int type = 0, subtype = 0;
  if (report_uf_error(first ? "UF_OBJ_ask_type_and_subtype for assoc_obj_1" : "UF_OBJ_ask_type_and_subtype for assoc_obj_2",
                      UF_OBJ_ask_type_and_subtype(object, &type, &subtype)) == 0)
    log_debug(" (type = %d, subtype = %d)", type, subtype);
  log_debug("\n");
}

}  // namespace

int dr_ug_dim2_associativity(tag_t tag, DIMENSION2* dim2) {
  if (!dim2) return -1;
  int count = 0;
  UF_DRF_assoc_data_t* data = nullptr;
  if (UF_DRF_ask_associativity_data(tag, &count, &data) == 0) {
    int objects = 0;
    for (int i = 0; i < count; ++i) objects += data[i].first_object != NULL_TAG || data[i].second_object != NULL_TAG;
    log_debug("INFO : number of associative items %d\n", count);
    log_debug("DEBUG: No of assoc objects read(%d), calc (%d)\n", count, objects);
    if (objects > 0) {
      free_datums(dim2);
      dim2->datum = static_cast<Gco_dim_datum**>(gco_calloc(static_cast<std::size_t>(objects), sizeof(Gco_dim_datum*)));
      if (!dim2->datum) {
        UF_free(data);
        print_gco_error(GCO_NO_MEMORY, "dr_ug_dim2_associativity");
        return -1;
      }
      for (int i = 0; i < count; ++i) {
        const UF_DRF_assoc_data_t& r = data[i];
        if (r.first_object == NULL_TAG && r.second_object == NULL_TAG) continue;
        auto* datum = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
        if (!datum) {
          UF_free(data);
          free_datums(dim2);
          print_gco_error(GCO_NO_MEMORY, "dr_ug_dim2_associativity");
          return -1;
        }
        const bool first = r.first_object != NULL_TAG;
        datum->he_id = static_cast<int>(first ? r.first_object : r.second_object);
        datum->dim_point = first && r.assoc_kind == 2 ? -1 : 0;
        log_object(first ? r.first_object : r.second_object, first);
        dim2->datum[dim2->ndatum++] = datum;
      }
      log_debug("DEBUG: ndatum populated = %d\n", dim2->ndatum);
    }
  }
  UF_free(data);
  // Each datum by its kind; points neither shown nor alive are dropped.
  int kept = 0;
  for (int i = 0; i < dim2->ndatum; ++i) {
    Gco_dim_datum* datum = dim2->datum[i];
    tag_t object = static_cast<tag_t>(datum->he_id);
    int type = 0, subtype = 0, layer = 0, shown = 0, colour = 0, font = 0, width = 0;
    check_entity_displayable(object, &type, &subtype, &layer, &shown, &colour, &font, &width);
    if (UF_ASSEM_is_occurrence(object)) {
      const tag_t prototype = UF_ASSEM_ask_prototype_of_occ(object);
      if (prototype != NULL_TAG) {
        object = prototype;
        datum->he_id = static_cast<int>(prototype);
        report_uf_error("UF_OBJ_ask_type_and_subtype", UF_OBJ_ask_type_and_subtype(prototype, &type, &subtype));
      }
    }
    bool keep = true;
    if (type == UF_point_type) {
      datum->type = 2;
      log_debug("datum point type %d\n", type);
      int nparents = 0;
      tag_t* parents = nullptr;
      if (UF_SO_ask_parents(object, UF_SO_ASK_ALL_PARENTS, &nparents, &parents) != 0) nparents = 0;
      if (nparents <= 0) {
        if (!shown && UF_OBJ_ask_status(object) != UF_OBJ_ALIVE) {
          log_debug("Removing non alive datum %d\n", datum->he_id);
          keep = false;
        }
      }
      // A point made on a face or an edge stands for that face or edge.
      for (int p = 0; p < nparents; ++p) {
        const tag_t parent = parents[p];
        int ptype = 0, psubtype = 0;
        UF_OBJ_ask_type_and_subtype(parent, &ptype, &psubtype);
        if (ptype == UF_solid_type && psubtype == UF_solid_face_subtype) {
          if (datum->type != 9) {
            log_debug("Reset datum from %d to face %d\n", datum->he_id, static_cast<int>(parent));
            datum->type = 9;
            datum->he_id = static_cast<int>(parent);
          } else {
            log_debug("Additional datum face %d\n", static_cast<int>(parent));
          }
        } else if (ptype == UF_solid_type && psubtype == UF_solid_edge_subtype) {
          if (datum->type != 8 && datum->type != 9) {
            log_debug("Reset datum from %d to edge %d\n", datum->he_id, static_cast<int>(parent));
            datum->type = 8;
            datum->he_id = static_cast<int>(parent);
          } else {
            log_debug("Additional datum %d type %d stype %d\n", static_cast<int>(parent), ptype, psubtype);
          }
        } else if (ptype == UF_solid_type || ptype != 215) {
          log_debug("Additional unused datum %d type %d stype %d\n", static_cast<int>(parent), ptype, psubtype);
        }
      }
      UF_free(parents);
    } else if (type == UF_solid_type && subtype == UF_solid_face_subtype) {
      datum->type = 9;
      log_debug("datum %d face\n", datum->he_id);
    } else if (type == UF_solid_type && subtype == UF_solid_edge_subtype) {
      datum->type = 8;
      log_debug("datum %d edge\n", datum->he_id);
    }
    if (keep) dim2->datum[kept++] = datum;
    else gco_free(datum);
  }
  dim2->ndatum = kept;
  if (dim2->ndatum == 0 && dim2->datum) {
    gco_free(dim2->datum);
    dim2->datum = nullptr;
  }
  if (dim2->ndatum > 0) dim2->associative = 'y';
  return 0;
}
