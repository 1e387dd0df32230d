#pragma once
// Smart PMI objects and their product definitions (nx_pd.cpp): a smart
// PMI object (type 158, subtype 0 to 2) is the instance of a product
// definition; the product definition holds an optional attribute block
// (type, group, name, symbol display string and titled texts), the
// geometry it refers to, and its product attributes, each with value
// items (integers, numbers, strings, lists, URL notes) and value data
// (titled lists of strings).
//
// A smart PMI object is displayable: it has a layer, colour, font, width
// and blank status of its own (made on the work layer), as an annotation.
//
// Every record the layer hands out here is one block of memory that holds
// all its lists and texts: it is freed by its free routine or by UF_free
// alone, and freeing it twice gives UF_ERR_NOT_HANDED_OUT.

#include "platform/nxopen/api/uf_types.h"

enum {
  UF_smart_pmi_type = 158,
  UF_product_definition_type = 159,  // chosen
  UF_product_attribute_type = 161    // chosen
};

// Product definition and attribute types (1 to 17 are those of the PMI
// kinds; 0 an unspecified one).
enum {
  UF_PD_NUMBER_OR_STRING = 1,
  UF_PD_STRING = 2,
  UF_PD_INTEGER = 3,
  UF_PD_NUMBER = 4,
  UF_PD_ENTERPRISE_IDENTIFICATION = 5,
  UF_PD_PART_IDENTIFICATION = 6,
  UF_PD_MATERIAL_SPECIFICATION = 7,
  UF_PD_PROCESS_SPECIFICATION = 8,
  UF_PD_SURFACE_FINISH = 9,
  UF_PD_GENERAL_NOTE = 10,
  UF_PD_SPECIFIC_NOTE = 11,
  UF_PD_BALLOON = 12,
  UF_PD_LOCATOR_DESIGNATOR = 13,
  UF_PD_COORDINATE_NOTE = 14,
  UF_PD_EXPORT_CONTROL = 15,
  UF_PD_GOVERNMENT_SECURITY = 16,
  UF_PD_COMPANY_PROPRIETARY = 17
};
constexpr int UF_PD_MAX_TYPE = 17;

// Value types of a value item.
enum { UF_PD_VALUE_INTEGER = 0, UF_PD_VALUE_NUMBER = 1, UF_PD_VALUE_STRING = 2, UF_PD_VALUE_LIST = 3, UF_PD_VALUE_URL = 4 };

// A titled text of an attribute block.
struct UF_PD_text_t {
  char* title;
  char* string;
};

// The attribute block of a product definition.
struct UF_PD_attribute_block_t {
  int type;
  char* group;
  char* name;
  char* symbol_disp;  // the symbol display string ("SymbolDisp")
  int num_texts;
  UF_PD_text_t* texts;
};

struct UF_PD_product_definition_data_t {
  UF_PD_attribute_block_t* attribute_block;  // null: the definition has none
  int num_geometry_references;
  tag_t* geometry_references;
};

// A value item: the member of its value type holds the value (a string
// value for strings, lists and URL notes).
struct UF_PD_value_item_t {
  int value_type;
  char* title;
  int int_value;
  double real_value;
  char* string_value;
};

// A value data: a title and its strings.
struct UF_PD_string_list_t {
  int num_strings;
  char** strings;
};
struct UF_PD_value_dat_t {
  char* title;
  UF_PD_string_list_t dat;
};

struct UF_PD_attribute_data_t {
  int type;
  char* type_name;
  char* title;
  int num_values;
  UF_PD_value_item_t* values;
  int num_value_dats;
  UF_PD_value_dat_t* value_dats;
};

// --- creators of the fixtures ------------------------------------------------
// A product definition of the work part: the block may be null; its texts
// and strings may be empty but not null, without control bytes but line
// feeds, at most 4000 bytes each; references are live faces, edges or
// points of the part, each once, at most 1000.
int UF_PD_create_product_definition(const UF_PD_attribute_block_t* block, int num_references, const tag_t* references,
                                    tag_t* product_definition);
// A product attribute added to a definition (after those it holds): type
// 0 to 17, at most 1000 value items and 1000 value data of at most 1000
// strings; numbers finite.
int UF_PD_add_product_attribute(tag_t product_definition, const UF_PD_attribute_data_t* data, tag_t* attribute);
// A smart PMI object of the subtype (0 to 2), the instance of the
// definition, made in the work part only (UF_ERR_BAD_VALUE for another).
// It is made at the WCS origin (UF_DRF_ask_origin), with a matrix object
// of its own holding the WCS orientation (UF_CSYS_ask_matrix_of_object;
// UF_CSYS_edit_matrix_of_object gives it another) and the part's drafting
// preferences of the moment as its own (UF_DRF_ask_object_preferences,
// UF_DRF_set_object_preferences).  A smart PMI object of a part saved
// before they had these answers UF_ERR_NOT_SUPPORTED for its origin and
// its matrix, and its part's preferences.
int UF_PD_create_smart_pmi(tag_t product_definition, int subtype, tag_t* instance);
// Moves a smart PMI object's origin (finite; null UF_ERR_NULL_ARGUMENT);
// the layer moves no other drafting object this way (UF_ERR_WRONG_CLASS).
int UF_DRF_set_origin(tag_t drafting_entity, const double origin[3]);

// The leaders of a smart PMI object (replacing those it had; 0 for none):
// each points at a face, edge or point of its part, its arrow at the
// point (3 numbers per leader, finite); at most 1000.  They are its
// associations (UF_DRF_ask_associativity_data: the object, kind 1, the
// arrow point as pick point, no view) and its leaders (UF_GDT_ask_num_leaders;
// of a product definition, those of its smart PMI objects).
int UF_PD_set_smart_pmi_leaders(tag_t instance, int count, const tag_t* objects, const double* points);

// --- enquiries -----------------------------------------------------------------
int UF_PD_ask_product_definition_from_instance(tag_t instance, tag_t* product_definition);
// Handed out as one block (UF_PD_free_product_definition_data or UF_free).
int UF_PD_ask_product_definition_data(tag_t product_definition, UF_PD_product_definition_data_t** data);
int UF_PD_free_product_definition_data(UF_PD_product_definition_data_t* data);
// The attributes of a definition in the order they were added (handed
// out; a definition without attributes answers none, *attributes null).
int UF_PD_ask_product_attribues(tag_t product_definition, int* count, tag_t** attributes);
int UF_PD_ask_product_attributes(tag_t product_definition, int* count, tag_t** attributes);
// Handed out as one block (UF_free).
int UF_PD_ask_product_attribue_data(tag_t attribute, UF_PD_attribute_data_t** data);
