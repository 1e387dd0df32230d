// The associated objects of drafting objects as dim2 datums.
#include "nx/read/pmi/records/associativity.h"

#include <cstddef>
#include <cstdio>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "nx/read/pmi/records/pmi_exceptions.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_brep.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_pmi_classes.h"
#include "platform/nxopen/classes/nxopen_read_classes.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Rebuilds a dim2's datum list from the objects an NX drafting object is attached to.
// dr_ug_dim2_associativity works in passes over one list: it makes a datum for each association
// record that names an object, then swaps occurrences for prototypes, sets types and drops dead
// points, and last, under pmi_assoc, adds what read_tag_pmi_assoc_object finds. The order matters,
// because duplicates are found by comparing he_id, which must hold prototype tags by then. The
// list and its datums are gco allocations owned by the dim2, while arrays from the UF calls go
// back through UF_free.
void free_datums(DIMENSION2* dim2) {
  if (dim2->datum) {
    for (int i = 0; i < dim2->ndatum; ++i) gco_free(dim2->datum[i]);
    gco_free(dim2->datum);
  }
  // Reset so that the list can be filled again from index 0 and a second call frees nothing twice.
  dim2->datum = nullptr;
  dim2->ndatum = 0;
}

// The object's persistent handle and kind on the debug channel.
void log_object(tag_t object, bool first) {
  char* handle = nullptr;
  // The handle serves the log alone. A failure is noted for a first object and passed over
  // silently for a second; the datum itself is not affected.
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

// The tags as a caller's array (null for none).
void hand_over(const std::vector<tag_t>& found, int* count, tag_t** tags) {
  *count = 0;
  *tags = nullptr;
  // An empty result stays null, so callers can test the pointer before they free it.
  if (found.empty()) return;
  *tags = static_cast<tag_t*>(gco_calloc(found.size(), sizeof(tag_t)));
  if (!*tags) {
    print_gco_error(GCO_NO_MEMORY, "collect_assoc_object_tags");
    return;
  }
  // The count grows with the copy, so it is still 0 when the allocation above has failed.
  for (tag_t t : found) (*tags)[(*count)++] = t;
}

// The datum type of an object: 2 point, 9 face, 8 edge, else 0.
int datum_type_of(tag_t object) {
  int type = 0, subtype = 0;
  // An object whose type cannot be asked is still added as a datum, with type 0.
  if (UF_OBJ_ask_type_and_subtype(object, &type, &subtype) != 0) return 0;
  if (type == UF_point_type) return 2;
  if (type == UF_solid_type && subtype == UF_solid_face_subtype) return 9;
  if (type == UF_solid_type && subtype == UF_solid_edge_subtype) return 8;
  return 0;
}

// Appends the tags not yet among the dim2's datums: -1 when the list
// cannot grow.
int add_assoc_datums(DIMENSION2* dim2, const tag_t* tags, int count) {
  for (int k = 0; k < count; ++k) {
    const int id = static_cast<int>(tags[k]);
    // Looks at the list as it grows, so a tag that comes twice is added once: tags 5, 7, 5 on a
    // list that holds 7 add just 5.
    if (dim2_has_datum(dim2, id)) continue;
    if (!append_dim2_datum(dim2, {id, 0, datum_type_of(tags[k]), 0})) {
      print_gco_error(GCO_NO_MEMORY, "dr_ug_dim2_associativity");
      return -1;
    }
  }
  return 0;
}

}  // namespace

void collect_assoc_object_tags(const NXOpen::Annotations::AssociatedObject* record, int* count, tag_t** tags) {
  *count = 0;
  *tags = nullptr;
  // A null record counts as one without objects, so callers pass the result of GetAssociatedObject
  // straight in.
  if (!record) return;
  std::vector<tag_t> found;
  for (NXOpen::NXObject* object : record->GetObjects()) {
    if (!object) continue;
    tag_t t = object->Tag();
    if (t == NULL_TAG) continue;
    if (UF_ASSEM_is_occurrence(t)) {
      // An occurrence without a prototype keeps its own tag rather than being lost. Repeated tags
      // are kept here too; add_assoc_datums sorts them out.
      const tag_t prototype = UF_ASSEM_ask_prototype_of_occ(t);
      if (prototype != NULL_TAG) t = prototype;
    }
    found.push_back(t);
  }
  hand_over(found, count, tags);
}

int read_tag_pmi_assoc_object(tag_t tag, int* count, tag_t** tags) {
  *count = 0;
  *tags = nullptr;
  // Both results are set before anything can throw, and an exception leaves in them what was
  // collected so far, so the caller has an array to free even then.
  try {
    NXOpen::Part* part = NXOpen::Session::GetSession()->Parts()->Display();
    if (!part) return 0;
    for (NXOpen::Annotations::Pmi* pmi : *part->PmiManager()->Pmis()) {
      bool shows = false;
      // A PMI can be shown by several annotation instances. The tag is compared with those of the
      // instances, not with that of the PMI itself.
      for (NXOpen::Annotations::Annotation* instance : pmi->GetDisplayInstances())
        shows = shows || (instance && instance->Tag() == tag);
      if (!shows) continue;
      collect_assoc_object_tags(pmi->GetAssociatedObject(), count, tags);
      if (*count > 0) log_debug("Pmi Tag %d, Assocs %d \n", static_cast<int>(pmi->Tag()), *count);
      // The first PMI that shows the tag ends the search even when it has no associated objects;
      // the datums and frames below are reached for a tag that no PMI shows.
      return 0;
    }
    // Every datum and frame of the part is searched, however many.
    NXOpen::Annotations::AnnotationManager* manager = part->Annotations();
    for (NXOpen::Annotations::Datum* datum : *manager->Datums()) {
      if (!datum || datum->Tag() != tag) continue;
      collect_assoc_object_tags(datum->GetAssociatedObject(), count, tags);
      if (*count > 0)
        log_debug("Tag %d, Datum label %s Assocs %d \n", static_cast<int>(tag), datum->Label().c_str(), *count);
      return 0;
    }
    for (NXOpen::Annotations::Fcf* fcf : *manager->Fcfs()) {
      if (!fcf || fcf->Tag() != tag) continue;
      collect_assoc_object_tags(fcf->GetAssociatedObject(), count, tags);
      if (*count > 0) log_debug("Tag %d, FCF Assocs %d\n", static_cast<int>(tag), *count);
      if (fcf->HasAssociativeOrigin()) {
        NXOpen::Point3d at{0, 0, 0};
        const NXOpen::Annotations::AssociativeOriginData origin = fcf->GetAssociativeOrigin(&at);
        const tag_t object = origin.OffsetAnnotation ? origin.OffsetAnnotation->Tag() : NULL_TAG;
        if (object != NULL_TAG) {
          // One longer than the old array and filled before that is freed: two tags give room for
          // three, with the annotation at index 2. Without memory the tags already collected stay
          // with the caller. An empty list works too, as the copy loop then does nothing.
          auto* grown = static_cast<tag_t*>(gco_calloc(static_cast<std::size_t>(*count + 1), sizeof(tag_t)));
          if (!grown) {
            print_gco_error(GCO_NO_MEMORY, "read_tag_pmi_assoc_object");
            return 0;
          }
          for (int k = 0; k < *count; ++k) grown[k] = (*tags)[k];
          grown[*count] = object;
          if (*tags) gco_free(*tags);
          *tags = grown;
          ++*count;
        }
      }
      return 0;
    }
  } catch (const NXOpen::NXException& e) {
    report_pmi_exception("read_tag_pmi_assoc_object", tag, e);
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown for (assoc) PMI Tag %d\n", static_cast<int>(tag));
  }
  return 0;
}

int dr_ug_dim2_associativity(tag_t tag, DIMENSION2* dim2) {
  if (!dim2) return -1;
  int count = 0;
  UF_DRF_assoc_data_t* data = nullptr;
  if (UF_DRF_ask_associativity_data(tag, &count, &data) == 0) {
    int objects = 0;
    // Counts the records that name at least one object, which is the size the list needs: (A,
    // none), (none, B) and (none, none) give 2 of 3. The filling loop must skip by the same test,
    // or it would write past the array.
    for (int i = 0; i < count; ++i) objects += data[i].first_object != NULL_TAG || data[i].second_object != NULL_TAG;
    log_debug("INFO : number of associative items %d\n", count);
    log_debug("DEBUG: No of assoc objects read(%d), calc (%d)\n", count, objects);
    if (objects > 0) {
      // The old datums go only when there is something to replace them; otherwise they stay and
      // run through the second pass.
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
          // ndatum counts the datums stored so far, so this frees exactly those and the list, and
          // leaves the dim2 with none.
          free_datums(dim2);
          print_gco_error(GCO_NO_MEMORY, "dr_ug_dim2_associativity");
          return -1;
        }
        const bool first = r.first_object != NULL_TAG;
        datum->he_id = static_cast<int>(first ? r.first_object : r.second_object);
        // The -1 needs both a first object and kind 2; a record of kind 2 that has just a second
        // object gets 0.
        datum->dim_point = first && r.assoc_kind == 2 ? -1 : 0;
        // A drawing's member view the object is picked in, by the number its
        // VIEW is read with (its tag), so that the dimension can be
        // attached in it again; 0 for any other view.
        int view_type = -1, view_subtype = 0;
        // picture is 0 from the zeroed allocation, so a view query that fails leaves it at 0.
        if (r.object_view != NULL_TAG && UF_VIEW_ask_type(r.object_view, &view_type, &view_subtype) == 0 &&
            view_type == UF_VIEW_DRAWING_MEMBER_TYPE)
          datum->picture = static_cast<int>(r.object_view);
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
    // Asked with the tag as recorded, before an occurrence is swapped for its prototype, so shown
    // speaks of the occurrence. The type is then asked anew for the prototype.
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
      // A failed query counts as no parents, so the point then has to pass the test of being shown
      // or alive.
      if (UF_SO_ask_parents(object, UF_SO_ASK_ALL_PARENTS, &nparents, &parents) != 0) nparents = 0;
      if (nparents <= 0) {
        if (!shown && UF_OBJ_ask_status(object) != UF_OBJ_ALIVE) {
          log_debug("Removing non alive datum %d\n", datum->he_id);
          keep = false;
        }
      }
      // A point made on a face or an edge stands for that face or edge.
      for (int p = 0; p < nparents; ++p) {
        // Parents are taken in the order given, and a face outranks an edge. With parents edge 11,
        // face 12, face 13 and edge 14 the datum moves from the point to 11, then to 12, and stays
        // there; 13 and 14 are only logged.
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
    // Compacts the list in place: kept is at most i, so no unread entry is overwritten. If the
    // second of three datums is dropped, the third moves to index 1 and kept ends at 2.
    if (keep) dim2->datum[kept++] = datum;
    else gco_free(datum);
  }
  dim2->ndatum = kept;
  // Runs after the pass above so that he_id holds prototypes, as the tags from
  // collect_assoc_object_tags do. Done earlier, an occurrence and its prototype could both be
  // listed.
  if (run_settings.nx_reader.pmi_assoc == 1) {
    int count = 0;
    tag_t* tags = nullptr;
    read_tag_pmi_assoc_object(tag, &count, &tags);
    log_debug("INFO : %d new assocs\n", count);
    for (int k = 0; k < count; ++k) log_debug("       datum %d\n", static_cast<int>(tags[k]));
    const int grown = count > 0 ? add_assoc_datums(dim2, tags, count) : 0;
    // Freed before the result is tested, so that the failing path releases the array too.
    if (tags) gco_free(tags);
    if (grown != 0) return -1;
  }
  // The pass above may have dropped every datum; freeing the list then keeps a count of 0 together
  // with a null pointer.
  if (dim2->ndatum == 0 && dim2->datum) {
    gco_free(dim2->datum);
    dim2->datum = nullptr;
  }
  // Set here but not cleared: without datums the flag keeps the value it had.
  if (dim2->ndatum > 0) dim2->associative = 'y';
  return 0;
}

// Compares he_id alone; type, end-point code and picture play no part, so an object already listed
// for one view counts as present for any other.
bool dim2_has_datum(const DIMENSION2* dim2, int he_id) {
  for (int i = 0; i < dim2->ndatum; ++i)
    if (dim2->datum[i] && dim2->datum[i]->he_id == he_id) return true;
  return false;
}

// Both allocations are made before the dim2 is touched, which gives the all-or-nothing result. The
// list may move, so a copy of dim2->datum taken before the call must not be used after it.
bool append_dim2_datum(DIMENSION2* dim2, const Gco_dim_datum& datum) {
  auto* made = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
  auto** grown = made ? static_cast<Gco_dim_datum**>(gco_realloc(
                            dim2->datum, sizeof(Gco_dim_datum*) * static_cast<std::size_t>(dim2->ndatum + 1)))
                      : nullptr;
  // Null when either allocation has failed. A failed realloc leaves the old list valid, and the
  // dim2 still points to it.
  if (!grown) {
    gco_free(made);
    return false;
  }
  *made = datum;
  dim2->datum = grown;
  dim2->datum[dim2->ndatum++] = made;
  return true;
}
