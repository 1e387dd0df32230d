#pragma once
// The selection sets of a CATIA V5 document carried into the GCO block:
// the set names as text attributes "SELECTION_SET<n>" of the entity that
// stands for the document, and the integer attribute "SELECTION_SET" := n
// on every entity read from a member of set n.  The members' persistent
// tags are gathered before the geometry is read (for the geometry readers
// to mark what they make), or the members are found after the read by
// path name and alias (features) and by persistent tag (geometry).

#include <cstdio>

#include "catia5/utilities/leg_lists.h"
#include "gco/model/gco_block.h"
#include "platform/caa/features/caa_selection.h"
#include "platform/caa/features/caa_spec.h"

class catia5_read_args;
using CATISelectionSetsFactory_var = CATVar<CATISelectionSetsFactory>;

// The path name ("/"-joined names from the topmost father down to the
// object), the alias path (the aliases of those that have one, likewise)
// and a new path element of every object walked (the caller's, to
// delete).  S_OK; E_INVALIDARG (nothing made) for a null object.
HRESULT get_path_element_names(CATISpecObject* object, CATUnicodeString& path_name, CATUnicodeString& alias_path,
                               CATPathElement*& path);
// The element's own spec object, or the feature its B-rep access gives:
// S_OK; E_INVALIDARG for a null element; E_FAIL when it is neither;
// E_UNEXPECTED when the B-rep access gives no feature.
HRESULT get_element_spec_object(CATISpecObject_var& result, CATBaseUnknown* element);

// Names the sets on `gco_id` and adds the persistent tags of every member
// (the cells of a feature's result body, a cell, a geometric object) to
// `selection_members` under the set's alias and number.
void rd_selection_set_members_CATIA5(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                     int gco_id, CATISelectionSetsFactory_var& factory,
                                     name_tag_list* selection_members);
// Marks the entities read from members after the read: features found in
// `feature_list`, and (option value 1) geometry by persistent tag over the
// block's slots (`he_id`, or `tg_id` for a surface).
void rd_selection_set_post_CATIA5(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int ignored,
                                  CATISelectionSetsFactory_var& factory, path_element_list* feature_list);
