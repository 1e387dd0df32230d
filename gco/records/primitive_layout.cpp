// The deep copy, the empty record and the release of primitive records,
// walking the field table of each record type.

#include "gco/records/primitive_layout.h"

#include <cstring>

#include "gco/model/gco_alloc.h"
#include "math/vectors.h"
#include "runtime/core/gco_error.h"

int inline_doubles(Pfield kind) {
  switch (kind) {
    case Pfield::vec3:
    case Pfield::unit_vec3:
      return 3;
    case Pfield::axes9:
      return 9;
    case Pfield::matrix12:
      return 12;
    default:
      return 0;
  }
}

void Given_vectors::take(double* into, const double* from, int n) {
  if (from)
    std::memcpy(into, from, sizeof(double) * static_cast<std::size_t>(n));
  else
    missing = true;
}

namespace {

// Failure of a deep copy: the error code already reported.
struct Copy_failed {};

// A copy of a text; a null text stays null.  A failed allocation reports
// error 6 with the create's name.
char* copy_text(const char* text, const char* create_name) {
  if (!text) return nullptr;
  char* copy = gco_strdup(text);
  if (!copy) {
    print_gco_error(GCO_NO_MEMORY, create_name);
    throw Copy_failed{};
  }
  return copy;
}

// A zero-filled array of n items (n >= 1); error 6 on failure.
template <class T>
T* new_array(int n, const char* create_name) {
  T* array = static_cast<T*>(gco_calloc(static_cast<std::size_t>(n), sizeof(T)));
  if (!array) {
    print_gco_error(GCO_NO_MEMORY, create_name);
    throw Copy_failed{};
  }
  return array;
}

[[noreturn]] void null_argument(const char* create_name) {
  print_gco_error(GCO_NULL_POINTER, create_name);
  throw Copy_failed{};
}

// The sub-record creates report their own errors; a null result fails the
// copy.
template <class T>
T* must(T* made) {
  if (!made) throw Copy_failed{};
  return made;
}

// Copies a counted list of owned sub-records (the count at f.at, the array
// at f.at2), each through `copy`.
template <class T, class Copy>
void copy_list(const Pfield_def& f, const void* given, void* made, const char* name,
               Copy copy) {
  const int n = field_at<int>(given, f.at);
  field_at<int>(made, f.at) = n;
  if (n < 1) return;
  T* const* src = field_at<T**>(given, f.at2);
  if (!src) null_argument(name);
  T** items = new_array<T*>(n, name);
  field_at<T**>(made, f.at2) = items;
  for (int i = 0; i < n; ++i) {
    if (!src[i]) null_argument(name);
    items[i] = must(copy(*src[i]));
  }
}

// Frees each item of a counted list of owned sub-records, then the array.
template <class T>
void release_list(const Pfield_def& f, void* record, void (*release)(T**)) {
  T**& items = field_at<T**>(record, f.at2);
  if (items)
    for (int i = 0; i < field_at<int>(record, f.at); ++i) release(&items[i]);
  gco_free_and_null(items);
}

// Copies one field of `given` into `made`; throws Copy_failed after the
// error is reported.  `made` is zero-filled, so every owned pointer not yet
// copied is null.
void copy_field(const Pfield_def& f, const void* given, void* made, const char* name) {
  switch (f.kind) {
    case Pfield::finfo: {
      const FEATURE_INFO* src = field_at<FEATURE_INFO*>(given, f.at);
      if (!src) null_argument(name);
      field_at<FEATURE_INFO*>(made, f.at) = must(create_feature_info(
          GCO_PSOL_MODE, src->flag, src->nedges, src->edge_ids, src->nfaces, src->face_ids,
          src->face_data, src->location, src->x_dir, src->y_dir, src->nextra1, src->extra1,
          src->nextra2, src->extra2));
      break;
    }
    case Pfield::integer:
      field_at<int>(made, f.at) = field_at<int>(given, f.at);
      break;
    case Pfield::real:
      field_at<double>(made, f.at) = field_at<double>(given, f.at);
      break;
    case Pfield::pair:
      field_at<double>(made, f.at) = field_at<double>(given, f.at);
      field_at<char*>(made, f.at2) = copy_text(field_at<char*>(given, f.at2), name);
      break;
    case Pfield::int_pair:
      field_at<int>(made, f.at) = field_at<int>(given, f.at);
      field_at<char*>(made, f.at2) = copy_text(field_at<char*>(given, f.at2), name);
      break;
    case Pfield::vec3:
    case Pfield::unit_vec3:
    case Pfield::axes9:
    case Pfield::matrix12: {
      const int n = inline_doubles(f.kind);
      std::memcpy(&field_at<double>(made, f.at), &field_at<double>(given, f.at),
                  sizeof(double) * static_cast<std::size_t>(n));
      // A vector too short to have a direction stays as it is.
      if (f.kind == Pfield::unit_vec3) normalise_vector(&field_at<double>(made, f.at));
      break;
    }
    case Pfield::texts3:
      for (int i = 0; i < 3; ++i) {
        const std::size_t at = f.at + sizeof(char*) * static_cast<std::size_t>(i);
        field_at<char*>(made, at) = copy_text(field_at<char*>(given, at), name);
      }
      break;
    case Pfield::int_list: {
      const int n = field_at<int>(given, f.at);
      field_at<int>(made, f.at) = n;
      if (n < 1) break;
      const int* src = field_at<int*>(given, f.at2);
      if (!src) null_argument(name);
      int* ids = new_array<int>(n, name);
      field_at<int*>(made, f.at2) = ids;
      std::memcpy(ids, src, sizeof(int) * static_cast<std::size_t>(n));
      break;
    }
    case Pfield::contour: {
      const CONT_DEF* src = field_at<CONT_DEF*>(given, f.at);
      if (!src) null_argument(name);
      field_at<CONT_DEF*>(made, f.at) =
          must(create_cont_def(GCO_PSOL_MODE, src->ncsols, src->csols, src->plane_axes));
      break;
    }
    case Pfield::thick_list:
      copy_list<PTHCK>(f, given, made, name, [](const PTHCK& t) {
        return create_pthck(GCO_PSOL_MODE, t.finfo, t.offsets, t.offset_exprs);
      });
      break;
    case Pfield::edge_list:
      copy_list<FILLET_EDGE>(f, given, made, name, [](const FILLET_EDGE& e) {
        return create_fillet_edge(GCO_PSOL_MODE, e.constraint_type, e.edge_id,
                                  e.cliff_edge_id, e.value1, e.value1_expr, e.value2,
                                  e.value2_expr, e.npoints, e.points);
      });
      break;
    case Pfield::face_values: {
      // The count is the nfaces of the record's block, the first field.
      const FEATURE_INFO* block = field_at<FEATURE_INFO*>(given, 0);
      const int n = block ? block->nfaces : 0;
      if (n < 1) break;
      const double* offsets = field_at<double*>(given, f.at);
      char* const* texts = field_at<char**>(given, f.at2);
      if (!offsets || !texts) null_argument(name);
      double* values = new_array<double>(n, name);
      field_at<double*>(made, f.at) = values;
      std::memcpy(values, offsets, sizeof(double) * static_cast<std::size_t>(n));
      char** copies = new_array<char*>(n, name);
      field_at<char**>(made, f.at2) = copies;
      for (int i = 0; i < n; ++i) copies[i] = copy_text(texts[i], name);
      break;
    }
  }
}

// Releases what one field owns and nulls it.
void release_field(const Pfield_def& f, void* record) {
  switch (f.kind) {
    case Pfield::finfo:
      free_feature_info(&field_at<FEATURE_INFO*>(record, f.at));
      break;
    case Pfield::pair:
    case Pfield::int_pair:
      gco_free_and_null(field_at<char*>(record, f.at2));
      break;
    case Pfield::texts3:
      for (int i = 0; i < 3; ++i)
        gco_free_and_null(
            field_at<char*>(record, f.at + sizeof(char*) * static_cast<std::size_t>(i)));
      break;
    case Pfield::int_list:
      gco_free_and_null(field_at<int*>(record, f.at2));
      break;
    case Pfield::contour:
      free_cont_def(&field_at<CONT_DEF*>(record, f.at));
      break;
    case Pfield::thick_list:
      release_list(f, record, free_pthck);
      break;
    case Pfield::edge_list:
      release_list(f, record, free_fillet_edge);
      break;
    case Pfield::face_values: {
      // Read the count from the block before the block goes.
      const FEATURE_INFO* block = field_at<FEATURE_INFO*>(record, 0);
      char**& texts = field_at<char**>(record, f.at2);
      if (texts && block)
        for (int i = 0; i < block->nfaces; ++i) gco_free_and_null(texts[i]);
      gco_free_and_null(texts);
      gco_free_and_null(field_at<double*>(record, f.at));
      break;
    }
    case Pfield::integer:
    case Pfield::real:
    case Pfield::vec3:
    case Pfield::unit_vec3:
    case Pfield::axes9:
    case Pfield::matrix12:
      break;
  }
}

void* new_record(const Primitive_desc& desc) {
  void* record = gco_calloc(1, desc.size);
  if (!record) print_gco_error(GCO_NO_MEMORY, desc.create_name);
  return record;
}

}  // namespace

void release_fields(std::span<const Pfield_def> fields, void* record) {
  if (!record) return;
  // Last field first: the thickness values need the block's count.
  for (std::size_t i = fields.size(); i-- > 0;) release_field(fields[i], record);
}

void release_primitive(const Primitive_desc& desc, void* record) {
  if (!record) return;
  release_fields(desc.fields, record);
  gco_free(record);
}

void* build_primitive(const Primitive_desc& desc, int mode, const void* given) {
  void* record = new_record(desc);
  if (!record) return nullptr;
  if (mode == GCO_PSOL_MODE) {
    try {
      for (const Pfield_def& f : desc.fields) copy_field(f, given, record, desc.create_name);
    } catch (const Copy_failed&) {
      release_primitive(desc, record);
      return nullptr;
    }
    return record;
  }
  if (mode != 0 && mode != -1) print_gco_error(GCO_BAD_CREATE_ARGUMENT, desc.create_name);
  if (desc.set_defaults) desc.set_defaults(record);
  return record;
}

void* build_checked(const Primitive_desc& desc, int mode, const void* given,
                    const Given_vectors& vectors) {
  if (mode == GCO_PSOL_MODE && vectors.missing) {
    print_gco_error(GCO_NULL_POINTER, desc.create_name);
    return nullptr;
  }
  return build_primitive(desc, mode, given);
}

void* copy_primitive(const Primitive_desc& desc, const void* source) {
  if (!source) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, desc.copy_name);
    return nullptr;
  }
  const bool has_lead = desc.lead == Plead::pointer
                            ? field_at<void*>(source, desc.lead_at) != nullptr
                            : field_at<int>(source, desc.lead_at) != 0;
  if (!has_lead) return build_primitive(desc, 0, nullptr);
  void* copy = build_primitive(desc, GCO_PSOL_MODE, source);
  if (!copy) print_gco_error(GCO_BAD_OBJECT_TYPE, desc.copy_name);
  return copy;
}
