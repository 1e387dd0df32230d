#pragma once
// The attributes of product-tree nodes as the document shows them: a
// node's key/value list after the attribute filter, the dump of every
// attribute into a text file, names for unnamed instances, part
// attributes merged onto their instances, and the notice text of the
// design as a small script the document runs when it opens.

#include <string>
#include <vector>

#include "pdf3d/prep/gco_model.h"

struct ATTRIBUTES;

// Appends every source item whose code and name no item of the
// destination held before has: 0, or -1 (GCO error 1) when a record is
// missing.
int merge_attributes(ATTRIBUTES** destination, ATTRIBUTES* source);

// The size of the text an attribute's value needs: a text the larger of
// its length and 256; else 30 per value above 8 values, or 256.
int expected_attribute_text_size(const struct ATTRIBUTE_ITEM& item);
// The value of an attribute as this writer shows it: every line break of
// a text a blank; the kind of the last value (1 text, 2 integer, 3 float,
// 4 double, 5 character; 0 none).
int attribute_value_text(const ATTRIBUTE_ITEM& item, std::string& text);

// The node's keys and values: its count of keys; an id outside the block
// records issue 600 and adds nothing.
int get_node_attribute_list(const GcoModel& model, int id, std::vector<std::string>& keys,
                            std::vector<std::string>& values);
// The attribute file named by dump_attr_file, filter switched off.
void dump_attributes_file(GcoModel& model);
// Unnamed instances take the name of their part (fix_inst_names).
void name_unnamed_instances(GcoModel& model);
// Part attributes merged into their instances (copy_part_attrs).
void copy_part_attributes_to_instances(GcoModel& model);
// The notice of the design as host.app.alert("...") in a file of the
// temporary folder, once per run (model.notice_path).
void write_notice_script(GcoModel& model);
// The design's FILESIZE, 0 without one.
int design_file_size(const GcoModel& model);
// The filter file of attr_filter (or attr_include, with include) read into
// the model (attribute_filter.h gives its form): 0, or -1 when the file
// cannot be read.
int create_gco_attribute_filter(GcoModel& model, const char* path, bool include);
