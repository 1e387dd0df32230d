#pragma once
// Field layout of the primitive records of PRIMSOL.  One table per record
// type lists its fields in record order, which is also their order in the
// .gco body; the deep copy of the create operations, the release of the
// frees, the body writer and the body reader all walk these tables, so that
// every record is copied, freed, written and read field by field in one way.
//
// Used only by the primitive solid family (gco/records, gco/file).

#include <cstddef>
#include <span>

#include "gco/records/features.h"

// What one field of a primitive record holds.
enum class Pfield : unsigned char {
  finfo,        // FEATURE_INFO*, owned
  integer,      // int
  real,         // double
  pair,         // double, then its text (char*, owned)
  int_pair,     // int, then its text
  vec3,         // double[3]
  unit_vec3,    // double[3], made unit by the create
  axes9,        // double[9]
  matrix12,     // double[12]
  texts3,       // char*[3], owned texts
  int_list,     // int count, then int* of count ids (at2)
  contour,      // CONT_DEF*, owned
  thick_list,   // int count, then PTHCK** of count records (at2)
  edge_list,    // int count, then FILLET_EDGE** of count records (at2)
  face_values,  // double* (at) and char** (at2), one per face of finfo
};

struct Pfield_def {
  Pfield kind;
  std::size_t at;   // offset of the field (the value of a pair, the count of a list)
  std::size_t at2;  // offset of the text of a pair or the array of a list
};

// What a copy needs of its source besides the record itself.
enum class Plead : unsigned char {
  pointer,  // the pointer at `lead_at` is set
  count,    // the int at `lead_at` is not 0
};

// One primitive record type.
struct Primitive_desc {
  std::span<const Pfield_def> fields;
  std::size_t size;
  const char* create_name;
  const char* copy_name;
  Plead lead;
  std::size_t lead_at;
  void (*set_defaults)(void* record);  // the empty record's values; null: all zero
};

extern const Primitive_desc prot_desc, ppipd_desc, prswp_desc, ppipe_desc, plswp_desc,
    prmd_desc, pclos_desc, pofst_desc, pproj_desc, phole_desc, pslot_desc, pgrve_desc,
    ppock_desc, pboss_desc, ppad_desc, puser_desc, pfill_desc, pdrft_desc, pchmf_desc,
    pshll_desc, pthck_desc, pswgd_desc, pinst_desc, ptransf_desc, pvfll_desc;

// The hole body of files of record version 7 and below (no counterbore
// diameter pair) and the offset body of those files (offsets without texts).
extern const std::span<const Pfield_def> phole_fields_before_8;
extern const std::span<const Pfield_def> pofst_fields_before_8;

// The record type of a primitive type code: null for the plane (10), the
// solid references (14, 15) and codes outside 1 to 31.
const Primitive_desc* primitive_desc_of(int prim_type);

// A new record of the type in the mode: the empty record with its defaults
// (0, -1, or a bad mode after error 2), or a deep copy of `given` (2600).
// Null after error 6 or 7.
void* build_primitive(const Primitive_desc& desc, int mode, const void* given);
// The copy of a record: error 1 and null for a null source, the empty record
// for a source without its leading part, else the mode-2600 create.
void* copy_primitive(const Primitive_desc& desc, const void* source);
// Releases everything the record owns, then the record; nothing for null.
void release_primitive(const Primitive_desc& desc, void* record);
// Releases what the fields own and nulls them; the record itself stays.
void release_fields(std::span<const Pfield_def> fields, void* record);

// Field access by offset.
template <class T>
inline T& field_at(void* record, std::size_t at) {
  return *reinterpret_cast<T*>(static_cast<char*>(record) + at);
}
template <class T>
inline const T& field_at(const void* record, std::size_t at) {
  return *reinterpret_cast<const T*>(static_cast<const char*>(record) + at);
}

// The number of doubles held inline by a vector kind (0 for other kinds).
int inline_doubles(Pfield kind);

// Gathers the vectors and axis systems that a create is given: a null one
// marks the arguments incomplete, which a mode-2600 create reports as error 7.
struct Given_vectors {
  bool missing = false;
  void take(double* into, const double* from, int n);
};

// build_primitive, but a mode-2600 create with a missing vector reports
// error 7 and gives null.
void* build_checked(const Primitive_desc& desc, int mode, const void* given,
                    const Given_vectors& vectors);

// A create gathers the caller's pointers into a record of its type that is
// only read, never changed nor freed: the const is dropped to hold them.
template <class T>
inline T* unconst(const T* pointer) {
  return const_cast<T*>(pointer);
}

// Typed front ends of the generic operations.
template <class T>
inline T* build_typed(const Primitive_desc& desc, int mode, const T& given) {
  return static_cast<T*>(build_primitive(desc, mode, &given));
}
template <class T>
inline T* build_typed(const Primitive_desc& desc, int mode, const T& given,
                      const Given_vectors& vectors) {
  return static_cast<T*>(build_checked(desc, mode, &given, vectors));
}
template <class T>
inline T* copy_typed(const Primitive_desc& desc, T** source) {
  return static_cast<T*>(copy_primitive(desc, source ? *source : nullptr));
}
template <class T>
inline void free_typed(const Primitive_desc& desc, T** record) {
  if (!record) return;
  release_primitive(desc, *record);
  *record = nullptr;
}
