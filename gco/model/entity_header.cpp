// The entity header and the relations of a slot: create by mode, copy,
// free and dump.  Both are flat records: the relations own one item array.
#include "gco/model/entity_header.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {
// Records start out zero-filled from gco_calloc, so a create mode writes just the fields it sets
// and an empty record needs no further work. Copying goes back through the create functions, with
// the mode that takes every field or the whole item array, then adds what that mode leaves out.
// Copy and free take the address of the caller's pointer, which lets free null it. A relations
// record owns its item array, so the two are released together.
void set_header_defaults(ENTITY_HEADER* header) {
  header->layer_number = 0;
  header->realm = 'm';
  header->realm_id = 0;
  header->status = 'y';
  header->visible = 'y';
  header->usage = 'n';
}

// Reads the further arguments strictly in the order the mode lays down, and leaves va_end to the
// caller. The record is allocated before the arguments are checked, so each refusal after that
// point must free it.
RELATIONS* build_relations(int mode, va_list args) {
  const char* const name = "create_relations";
  if (mode != 0 && mode != -1 && mode != 1700 && mode != 1701 && mode != 1703) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return nullptr;
  }
  auto* relations = static_cast<RELATIONS*>(gco_calloc(1, sizeof(RELATIONS)));
  if (!relations) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  if (mode == 0 || mode == -1) return relations;

  int count = va_arg(args, int);
  // The count wraps before the range test below: 32768 becomes -32768 and yields an empty record,
  // while modes 1700 and 1701 refuse that same count.
  if (mode == 1703) count = static_cast<int16_t>(count);
  if (count > INT16_MAX) {
    gco_free(relations);
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return nullptr;
  }
  // Returning before the array argument is read lets an empty record be copied although its items
  // pointer is null.
  if (count < 1) return relations;

  int code = 0;
  char kind = 0;
  const void* source = nullptr;
  if (mode == 1701) {
    source = va_arg(args, const RELATION_ITEM*);
  } else if (mode == 1703) {
    code = va_arg(args, int);
    // A char passed through an ellipsis arrives as an int, so it must be read as one and narrowed.
    kind = static_cast<char>(va_arg(args, int));
    source = va_arg(args, const int*);
  }
  // Mode 1700 has no array to test, since its items stand in the argument list itself.
  if (mode != 1700 && !source) {
    gco_free(relations);
    print_gco_error(GCO_NULL_POINTER, name);
    return nullptr;
  }

  auto* items = static_cast<RELATION_ITEM*>(gco_calloc(count, sizeof(RELATION_ITEM)));
  if (!items) {
    print_gco_error(GCO_NO_MEMORY, name);
    // Count is still 0 and items null here, so the caller gets a valid empty record and can't take
    // non-null to mean that the items were stored.
    return relations;  // empty
  }
  for (int i = 0; i < count; ++i) {
    RELATION_ITEM& item = items[i];
    if (mode == 1700) {
      // Each item takes three arguments, so a count of 2 reads six; the caller must pass exactly
      // that many.
      item.code = va_arg(args, int);
      item.kind = static_cast<char>(va_arg(args, int));
      item.id = va_arg(args, int);
    } else if (mode == 1701) {
      item = static_cast<const RELATION_ITEM*>(source)[i];
    } else {
      item.code = code;
      item.kind = kind;
      // With code 3 and ids 7 and 9, the items become code 3 with id 7 and code 3 with id 9, both
      // of the same kind.
      item.id = static_cast<const int*>(source)[i];
    }
  }
  // Count and items are set together once the array is filled, so the record never announces items
  // it doesn't hold.
  relations->count = static_cast<int16_t>(count);
  relations->items = items;
  return relations;
}
}  // namespace

ENTITY_HEADER* create_entity_header(int mode, int entity_type, int layer_number, char realm,
                                    char status, char visible, char usage) {
  auto* header = static_cast<ENTITY_HEADER*>(gco_calloc(1, sizeof(ENTITY_HEADER)));
  if (!header) {
    print_gco_error(GCO_NO_MEMORY, "create_entity_header");
    return nullptr;
  }
  // Narrowing makes modes that differ by 65536 equal: 66136 is handled as 600.
  switch (static_cast<int16_t>(mode)) {
    case 600:
      header->entity_type = entity_type;
      header->layer_number = layer_number;
      header->realm = realm;
      header->realm_id = 0;
      header->status = status;
      header->visible = visible;
      header->usage = usage;
      break;
    case 601:
      header->entity_type = entity_type;
      set_header_defaults(header);
      break;
    case -1:
      header->entity_type = GCO_POINT;
      set_header_defaults(header);
      break;
    // The zero-filled allocation already is the result for this mode.
    case 0:
      break;
    // An unknown mode still returns an allocated header, so a caller has to free it and can't
    // detect the error by a null result.
    default:
      header->entity_type = GCO_ENTITY_HEADER;
      print_gco_error(GCO_BAD_CREATE_ARGUMENT, "create_entity_header");
      break;
  }
  return header;
}

ENTITY_HEADER* copy_entity_header(ENTITY_HEADER** header) {
  const char* const name = "copy_entity_header";
  if (check_gco_pointer(GCO_ENTITY_HEADER, header) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return nullptr;
  }
  const ENTITY_HEADER* source = *header;
  ENTITY_HEADER* copy =
      check_null_structure(GCO_ENTITY_HEADER, header) != 0
          ? create_entity_header(600, source->entity_type, source->layer_number, source->realm,
                                 source->status, source->visible, source->usage)
          : create_entity_header(0, 0, 0, 0, 0, 0, 0);
  // Mode 600 sets realm_id to 0, so it has to be carried over separately. The test covers a failed
  // allocation.
  if (copy) copy->realm_id = source->realm_id;
  // A failed check is just reported; copy is returned either way, so callers must test it for
  // null.
  if (check_gco_pointer(GCO_ENTITY_HEADER, &copy) != 0) print_gco_error(GCO_BAD_OBJECT_TYPE, name);
  return copy;
}

void free_entity_header(ENTITY_HEADER** header) {
  if (check_gco_pointer(GCO_ENTITY_HEADER, header) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_entity_header");
    return;
  }
  // Working on *header nulls the caller's own pointer, so it isn't left pointing at freed memory.
  // Other copies of that pointer are not updated.
  gco_free_and_null(*header);
}

int print_entity_header(const ENTITY_HEADER* header) {
  // The parameter is the record itself, not the address of a pointer to it, so a plain null test
  // does here.
  if (!header) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "print_entity_header");
    return -1;
  }
  log_info("----------- GCO HEADER OBJECT STRUCTURE -----------\n");
  log_info("<int>\t hd->entity_type = %d\n", header->entity_type);
  log_info("<long>\t hd->layer_number = %d\n", header->layer_number);
  log_info("<char>\t hd->realm = %c\n", header->realm);
  log_info("<int>\t hd->realm_id = '%d'\n", header->realm_id);
  log_info("<char>\t hd->status = '%c'\n", header->status);
  log_info("<char>\t hd->visible = '%c'\n", header->visible);
  log_info("<char>\t hd->usage = %c\n", header->usage);
  log_info("---------------------- END ---------------------------\n");
  return 0;
}

RELATIONS* create_relations(int mode, ...) {
  va_list args;
  va_start(args, mode);
  RELATIONS* relations = build_relations(mode, args);
  // build_relations returns from many places; ending the list here covers them all.
  va_end(args);
  return relations;
}

RELATIONS* copy_relations(RELATIONS** relations) {
  const char* const name = "copy_relations";
  if (check_gco_pointer(GCO_RELATIONS, relations) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return nullptr;
  }
  const RELATIONS* source = *relations;
  // Mode 1701 duplicates the array, so source and copy can be freed independently. If just the
  // items can't be allocated, the copy comes back empty rather than null.
  RELATIONS* copy = check_null_structure(GCO_RELATIONS, relations) != 0
                        ? create_relations(1701, static_cast<int>(source->count), source->items)
                        : create_relations(0);
  if (check_gco_pointer(GCO_RELATIONS, &copy) != 0) print_gco_error(GCO_BAD_OBJECT_TYPE, name);
  return copy;
}

void free_relations(RELATIONS** relations) {
  if (check_gco_pointer(GCO_RELATIONS, relations) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_relations");
    return;
  }
  // The items must go first, since they are reached through the record freed next.
  gco_free_and_null((*relations)->items);
  gco_free_and_null(*relations);
}
