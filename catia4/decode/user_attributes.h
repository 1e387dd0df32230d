#pragma once
// User attributes of CATIA V4 elements: the model's attribute table (the
// definitions of discrete, numeric, alphanumeric and binary attributes,
// from the project record of the model or from a project site file), the
// attribute numbers and values an element carries, and the user attributes
// (code 44444, class 'u') they become on GCO entities.
#include <string>

#include "gco/model/gco_block.h"

// The attribute kinds.
enum User_attribute_kind { ATTRIBUTE_DISCRETE = 1, ATTRIBUTE_NUMERIC = 2, ATTRIBUTE_ALPHANUMERIC = 3, ATTRIBUTE_BINARY = 4 };

// Not found.
inline constexpr int ATTRIBUTE_NOT_FOUND = 71;

// Loads the table of the open model on first use: from the model's project
// record, else from the site file of the "read_attr" option.  A failure is
// not retried; a model without a project record and without a site file is
// tried again with the next model.
void load_attribute_table();
// Forgets the table (a new run in the same process).
void reset_attribute_table();

// The attribute number after `previous` (0: the first) among the element's
// attributes of the kind; end set when there is none (number 0).  Element 0
// is the model itself.
int next_element_attribute(int element, int kind, int previous, bool& end, int& error);

int get_discrete_attribute(int number, int& lines, std::string& ident, std::string& value);
int get_discrete_value_line(int number, int line, std::string& text);
int get_numeric_attribute(int number, std::string& unit, std::string& ident, std::string& comment);
int get_element_numeric_value(int element, int number, bool& found, double& value);
int get_alphanumeric_attribute(int number, std::string& ident, std::string& value);
int get_binary_attribute(int number, std::string& ident, std::string& value);
int get_element_alphanumeric_value(int element, int number, bool& found, std::string& text);

// One user attribute on the slot (the name cut to 80 characters, then to
// what an attribute item holds); 0.
int add_text_user_attribute(HEntity_definition* slots, int index, const char* name, const char* value);
int add_integer_user_attribute(HEntity_definition* slots, int index, const char* name, int value);
int add_real_user_attribute(HEntity_definition* slots, int index, const char* name, double value);

// The attribute pass of the model read: with "read_attr" on, the user
// attributes of the element (0: the model) go onto the slot.  The first
// use loads the table and switches "read_attr" off when the model has none.
void add_model_attribute_values(int element, HEntity_definition* slots, int index);
