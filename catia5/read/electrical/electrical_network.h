#pragma once
// The harness network of an electrical product read into the harness
// model: multi-branchables, branchables and bundle segments become wire
// components and topology segments; the electrical objects' names and
// show state; the harness definition file's path.  Shared by the entries
// of electrical_reader.h.

#include <cstdio>
#include <string>

#include "catia5/electrical/hmd_model.h"
#include "catia5/electrical/hmd_writer.h"
#include "catia5/helper_library/catia5_product.h"
#include "catia5/options/read_args.h"
#include "gco/model/gco_block.h"
#include "platform/caa/documents/caa_document.h"

// The names of an electrical object: its product's instance name as name
// and display name, and its alias (with `alias_else_display`, an object
// without alias takes its display name; otherwise it has an empty alias).
struct Elec_names {
  std::string name, display, alias;
};
Elec_names elec_names_of(const CATBaseUnknown_var& object, bool alias_else_display);
// 0 for a hidden object, else 1.
int elec_show_mode(const CATBaseUnknown_var& object);
// The instance name, or "" for none.
std::string elec_instance_name(const CATBaseUnknown_var& object);
// The document's first root product when its electrical environment starts,
// else null.
CATIProduct_var elec_environment(CATDocument* document);

// The harness file path: from `base` (read option 127); a base ending in
// the separator takes the document identifier's part after its last
// separator (when the identifier holds one after its first character);
// everything after the last '.' becomes "hmd" (a name without '.' becomes
// "hmd").
std::string elec_harness_path(const std::string& base, char separator, const std::string& document_id);

// Sorts the items (and, through products, their children at every level)
// into networks, single connectors and multi-branchables; hidden items and
// what is under them are left out.
void RD_elec_classify_products(std::FILE* log, catia5_read_args& args, CATListValCATBaseUnknown_var* list,
                               CATListValCATBaseUnknown_var& networks, CATListValCATBaseUnknown_var& connectors,
                               CATListValCATBaseUnknown_var& multi_branchables);
void RD_elec_multibranchable(std::FILE* log, catia5_read_args& args, GCO_block_struct* block, Catia5_product& tree,
                             const std::string& network, const CATBaseUnknown_var& multi_branchable,
                             Hmd_writer* writer, Hmd_component_list* components, Hmd_topology* topology);
void RD_elec_branchable(std::FILE* log, catia5_read_args& args, GCO_block_struct* block, Catia5_product& tree,
                        const std::string& network, const CATBaseUnknown_var& branchable, Hmd_writer* writer,
                        Hmd_component_list* components, Hmd_topology* topology);
void RD_elec_bundle_segment(std::FILE* log, catia5_read_args& args, GCO_block_struct* block, Catia5_product& tree,
                            const std::string& network, const CATBaseUnknown_var& segment, Hmd_writer* writer,
                            Hmd_component_list* components, Hmd_topology* topology);
// "Elec_Diameter" or "Elec_LengthOUT" of the segment into `value` (left as
// it was on every failure); 0.
int elec_get_segment_attribute(std::FILE* log, const CATBaseUnknown_var& segment, const char* name, double& value);
// Appends one segment named `name` with the component id and length.
void hmd_add_segment(Hmd_topology* topology, std::FILE* log, catia5_read_args& args, GCO_block_struct* block,
                     Catia5_product& tree, const std::string& name, const char* node_type, const char* component_id,
                     const CATBaseUnknown_var& segment, double length);
