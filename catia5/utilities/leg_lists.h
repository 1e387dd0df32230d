#pragma once
// The small bookkeeping lists and records of the CATIA V5 readers and
// writers: a list of CAA objects, a map from tags to ids in four buckets,
// lists that find an entry again by path element, by name or by id, lists
// of surfaces and of annotation placements, the capture counts and the
// joint element of the weld reader.  Singly linked nodes with head and tail
// (and sometimes a cursor); none is shared between threads.

#include <cstdint>

#include "gco/records/psurface_plane.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/core/caa_string.h"

// ---------------------------------------------------------------- CAA objects

// A new empty list in list.
void init_unknown_var_list(CATListValCATBaseUnknown_var*& list);
// Empties and destroys the list; list becomes null.
void free_unknown_var_list(CATListValCATBaseUnknown_var*& list);
// Appends the object (the list holds a reference): the new size.
int append_unknown_var(CATListValCATBaseUnknown_var* list, CATBaseUnknown* object);
// The object at position n (from 1), or null for n <= 0 or beyond the size.
CATBaseUnknown* get_unknown_var_at(CATListValCATBaseUnknown_var* list, int n);

// ---------------------------------------------------------------- tags to ids

struct id_bucket_node {
  int value;
  std::uint32_t key;
  id_bucket_node* next;
};
// Four lists, each in descending key order (the head holds the largest).
struct id_bucket_lists {
  id_bucket_node* heads[4];
  id_bucket_node* tails[4];
  std::uint32_t smallest_key;
  std::uint32_t largest_key;
};

void init_id_bucket_lists(id_bucket_lists* lists);
void free_id_bucket_lists(id_bucket_lists* lists);
// Adds the key with its value to a bucket (0 to 3; others are ignored).  A
// key equal to the head's replaces its value; a key met again elsewhere
// gets a second node, placed so that lookups find the newer value.  0, or
// -1 when no memory was had.
int add_id_to_bucket_list(id_bucket_lists* lists, int bucket, std::uint32_t key, int value);
// The value of the key, or -1.
int find_id_in_bucket_list(const id_bucket_lists* lists, int bucket, std::uint32_t key);
// Removes the first node holding the value: the value.
int remove_id_from_bucket_list(id_bucket_lists* lists, int bucket, int value);

// ---------------------------------------------------------------- path elements

struct path_element_node {
  int value;
  CATUnicodeString name;
  CATUnicodeString alias;
  CATPathElement path;
  path_element_node* next;
};
struct path_element_list {
  path_element_node* head;
  path_element_node* tail;
  path_element_node* cursor;
};

void add_path_element_entry(path_element_list* list, const CATUnicodeString& name, const CATUnicodeString& alias,
                            const CATPathElement& path, int value);
// The value of the next entry after the cursor (from the head when there
// is none) with the same path element (a path given), the same alias (a
// non-empty one) or the same name (a non-empty one); the cursor stays on
// it.  -1 at the end, with the cursor null.
int find_path_element_entry(path_element_list* list, const CATUnicodeString& name, const CATUnicodeString& alias,
                            const CATPathElement& path);
void reset_path_element_cursor(path_element_list* list);
void free_path_element_list(path_element_list* list);

// ---------------------------------------------------------------- capture counts

struct capture_counts {
  int counts[7];
};
void init_capture_counts(capture_counts* counts);

// ---------------------------------------------------------------- id groups

struct id_group_node {
  int value;
  int id_count;
  int* ids;  // id_count ids
  id_group_node* next;
};
struct id_group_list {
  id_group_node* head;
  id_group_node* cursor;  // the last match
  int done;               // the last node has been examined
};

void reset_id_group_cursor(id_group_list* list);
// The value of the next group (after the last match) that holds the id, or
// -1; once the last node has been examined, -1 until the cursor is reset.
int find_next_id_group(id_group_list* list, int id);

// ---------------------------------------------------------------- names and tags

struct name_tag_node {
  int value;
  int tag_count;
  int* tags;  // tag_count tags, owned
  CATUnicodeString name;
  name_tag_node* next;
};
struct name_tag_list {
  name_tag_node* head;
  name_tag_node* tail;
  name_tag_node* cursor;
};

// Adds the tag to the entry of that name (a tag it has already is not
// added again), or appends an entry of the name with the value and the
// tag.  The cursor is cleared.  0, or -1 when no memory was had.
int add_name_tag(name_tag_list* list, const CATUnicodeString& name, int value, int tag);
// Starts the search by tag again from the first entry.
void reset_selection_set_cursor(name_tag_list* list);
// After the reset, call by call, the value of the next entry (in list
// order) whose tags hold the tag; -1 at the end (and on until the next
// reset) or for an empty list.
int next_selection_set_with_tag(name_tag_list* list, int tag);
void free_named_buffer_list(name_tag_list* list);

// ---------------------------------------------------------------- surfaces

struct surface_node {
  std::uint32_t key;
  int value;
  PSURFACE* surface;  // owned copy
  surface_node* next;
};
// In ascending key order.
struct surface_list {
  surface_node* head;
  surface_node* tail;
  int count;
};

void init_surface_list(surface_list* list);
void free_surface_list(surface_list* list);
// Stores a copy of the surface under the key (the caller keeps its own): a
// key equal to the last one is ignored, one equal to the first replaces
// its surface.  1 stored, 0 ignored, -1 when there is no surface or it
// could not be copied.
int add_surface_entry(surface_list* list, std::uint32_t key, int value, PSURFACE* surface);
// A new copy of the surface of the key, which the caller frees
// (free_psurface), with its value in *value; null when there is none.
PSURFACE* find_surface_entry(const surface_list* list, std::uint32_t key, int* value);

// ---------------------------------------------------------------- annotation placements

struct annotation_placement_node {
  int value;
  CATUnicodeString name;
  double point1[3], point2[3], point3[3];
  double direction[3];
  annotation_placement_node* next;
};
struct annotation_placement_list {
  annotation_placement_node* head;
  annotation_placement_node* tail;
  annotation_placement_node* cursor;
};

void init_three_field_record(annotation_placement_list* list);
void add_annotation_placement(annotation_placement_list* list, const CATUnicodeString& name, const double point1[3],
                              const double point2[3], const double point3[3], const double direction[3], int value);
// The value of the first placement of the same (non-empty) name whose
// twelve numbers each differ from the given ones by less than 1e-4, or -1.
int find_annotation_placement(const annotation_placement_list* list, const CATUnicodeString& name,
                              const double point1[3], const double point2[3], const double point3[3],
                              const double direction[3]);
void free_annotation_placement_list(annotation_placement_list* list);

// The view registry of one annotation set: the views of the set by name
// and plane (origin, first and second direction, normal) with the gco id of
// the VIEW_3D made for each, kept in the placement list.
inline void add_fdt_view(annotation_placement_list* list, const CATUnicodeString& name, const double origin[3],
                         const double first[3], const double second[3], const double normal[3], int gco_id) {
  add_annotation_placement(list, name, origin, first, second, normal, gco_id);
}
// The gco id of the first view of the same non-empty name whose twelve
// numbers each differ from the given ones by less than 1e-4, or -1.
inline int find_fdt_view(const annotation_placement_list* list, const CATUnicodeString& name, const double origin[3],
                         const double first[3], const double second[3], const double normal[3]) {
  return find_annotation_placement(list, name, origin, first, second, normal);
}
// Frees every view and empties the registry.
inline void clear_fdt_views(annotation_placement_list* list) { free_annotation_placement_list(list); }

// ---------------------------------------------------------------- joint element

constexpr int JOINT_ELEMENT_NAME_SIZE = 256;
constexpr int JOINT_ELEMENT_TEXT_SIZE = 1024;

// One joint element of the weld reader (one per "JEID" entry).
struct joint_element {
  int jeid;            // the entry's identifier
  int gco_id;          // the entity made for it
  int first_part_id;   // the parts it joins
  int second_part_id;
  char name[JOINT_ELEMENT_NAME_SIZE];
  char text[JOINT_ELEMENT_TEXT_SIZE];
  int part_count;
  int point_count;
  int* part_ids;   // part_count ids
  double* points;  // point_count points of three doubles
  int red, green, blue;
};
// Identifiers -1, names, texts and counts empty, lists null, colour grey
// (128, 128, 128).
void init_joint_element(joint_element* element);
