#pragma once
// The topological body reader of the CATIA V5 read leg: the walk over a
// part's bodies (and geometrical sets) for each view context, which picks
// the bodies to read (alias patterns, show state, layer), gives them the
// part's or their own display attributes, gathers their face colours,
// reads each result feature through the body reader, registers the
// entities of each result with its path for the annotation reader, and,
// with "body_structure", wraps each result in a DETAIL and a DITTO.
#include <cstdio>
#include <memory>

#include "catia5/options/read_args.h"
#include "catia5/utilities/leg_lists.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_geometry.h"

class CATDocument;
class VXC_Catia5_groups;

// The include, exclude and show-anyway alias patterns of a read.
struct Catia5_alias_lists {
  const CATListValCATUnicodeString* include = nullptr;
  const CATListValCATUnicodeString* exclude = nullptr;
  const CATListValCATUnicodeString* show_anyway = nullptr;
};

// Reads the bodies of the part (its feature); with VXC_NAVIGATE through
// the navigation children of the part instead (the diagnostic walk).  With
// "parameters" the part's knowledge parameters follow as pairs on the
// groups of their features (parameter_tree.h).  The readers of smart
// bodies, whole parts as CGR and composites are not built: each is
// reported once.
void RD_topo_body_CATIA5(std::FILE* progress, catia5_read_args& args, path_element_list* paths, name_tag_list* selection_sets,
                         GCO_block_struct* block, CATDocument* document, CATGeoFactory* factory,
                         CATISpecObject* part, const Catia5_alias_lists& lists, VXC_Catia5_groups& groups,
                         int* error_count);

// The path the entities of a body's results are entered under for the
// annotation reader: each entity of usage 'n' from `first` on, with the
// path, names and alias of the result's father (of the result without
// one).  The path is kept for the next result of the same father while
// the read sets no alias (reader_state.aliases_set): one walk up the
// fathers serves every result of a geometrical set.
struct Catia5_result_path {
  bool held = false;
  Caa_ref named;
  unsigned long long aliases_set = 0;
  CATUnicodeString path_name, alias;
  std::unique_ptr<CATPathElement> path;
};
void register_result_paths_CATIA5(path_element_list* paths, CATISpecObject* result, GCO_block_struct* block, int first,
                                  Catia5_result_path& kept);
