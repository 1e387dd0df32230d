#pragma once
// The captures of the annotation sets as model views: each capture becomes
// a VIEW_3D with its camera, clipping plane, states and current-capture
// marks, and a visibility mask (one bit per gco id, code 1) of the
// annotations, construction geometry, instances and bodies it shows,
// linked both ways with the PMI entities of its annotations.  A capture
// whose active view is an extraction view with a sketch becomes an
// "Offset Section View" with the sketch's line profile.  Beside them, the
// products the captures name (for the product walk) and, in model-based
// mode, each capture's bodies and construction geometry read into groups
// under their owners.
//
// Handles are untyped as in the rest of the annotation reader
// (fdt_reader.h); a capture list is a CATListValCATBaseUnknown_var of
// CATITPSCapture.

#include <cstdio>
#include <string>

#include "catia5/utilities/leg_lists.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_string.h"

class catia5_read_args;
class VXC_Catia5_groups;
class CATGeoFactory;
class CATIPrtPart;
struct name_tag_list;
struct surface_list;

// ---------------------------------------------------------------- the views of the captures

// The captures of one set (`captures` a capture list): a view each, in
// list order; `part` 1 when the captures belong to the part whose entities
// start at `first`, `top` 1 when the current capture is recorded on entity
// 0; `paths` maps annotations to their PMI entities (may be null).  The
// number of "Capture" views made; `ids` receives a new array (std::free)
// with their gco ids first.  0 with `ids` untouched for a null block.
int VXC_RD_CATIA5_FDT_captures(std::FILE* progress, catia5_read_args*& args, int part, int top,
                               path_element_list*& paths, int read_captures, int first, GCO_block_struct* block,
                               int reserved, int*& ids, double scale, void* captures);

// The sketches of an extraction view (`view`, answering CATINavigateObject)
// as an offset section.  With `view_id` -1 the first non-empty sketch makes
// the view: named `name`, "Offset Section View", he_id 1, cylindric,
// looking along the sketch's horizontal axis H from `distance` × `scale`
// before its origin O, x the vertical axis W and y H × W (both scaled),
// with "CAMERA_TARGET" (scaled O), "CLIP_PLANE_ORG" (O) and
// "CLIP_PLANE_NORM" (H).  Each sketch's line profile replaces the one
// before (a curve other than a line drops that sketch's profile); the last
// profile with a point goes on the view as "SECTION PROFILE" (u, v per
// point: the first start point, then every end point), "SECTION ORIGIN",
// "SECTION HAXIS" and "SECTION VAXIS" of the last sketch placed, unscaled.
// The gco id of the view (`view_id` when given), or -1 when none was made.
// `frame` (may be null) receives the first sketch's O, H and W.
struct Fdt_section_frame {
  double origin[3] = {0, 0, 0}, h_axis[3] = {1, 0, 0}, v_axis[3] = {0, 1, 0};
  bool placed = false;
};
int fdt_offset_section_view(std::FILE* progress, catia5_read_args& args, void* view, const CATUnicodeString& name,
                            double scale, double distance, GCO_block_struct* block, int view_id,
                            Fdt_section_frame* frame);
// An annotation view of a set that is an extraction view: its sketches as
// above, the view made when `view_id` is -1 (its plane was not read) and
// then registered in the set's view list.  The gco id of the view, or -1.
int fdt_set_extraction_view(std::FILE* progress, catia5_read_args& args, void* view, const CATUnicodeString& alias,
                            double scale, double distance, GCO_block_struct* block, int view_id,
                            annotation_placement_list& registry);

// The thumbnail file of a capture: the run's temporary folder, the capture
// name reduced to one file name (every separator, colon and control
// character an "_", a name of dots or empty "capture") and ".jpg".
std::string capture_thumbnail_path(const std::string& capture_name);

// The names a capture's masks and structure go by: an object's name,
// display name, alias, type and super type (`spec` when it is a spec
// object, `aliased` when it answers an alias); empty for a null handle.
struct Fdt_object_names {
  CATUnicodeString name, display, alias, type, super_type;
  bool spec = false, aliased = false;
};
Fdt_object_names fdt_object_names(void* object);

// ---------------------------------------------------------------- the visibility masks

// The gco id of the first DITTO whose detail holds `id`, or (when `id` is
// a GROUP) of the first GROUP holding it; -1 for none or a null block, -2
// when `id` is neither a DITTO nor a GROUP.
int capture_find_owner(int id, GCO_block_struct* block);
// Marks the block entities of construction-geometry item `item` (number
// `index` of the capture's list) in the mask and gives them "PART CAPTURE
// VIEW" = `view`; `edges` marks the curves of a construction solid's edges.
void capture_mask_constructed_geometry(std::FILE* progress, catia5_read_args& args, int part, int edges, int first,
                                       GCO_block_struct* block, int view, int index, void* item, unsigned char* mask);
// Marks the block entities of the children of a part instance or body
// (`object`), looking inside slot `group` when that is a GROUP; `found`
// tells whether the last child examined was found.
void capture_mask_body_children(int debug, int group_struct, int mbd, const char* ditto_naming, void* object,
                                GCO_block_struct* block, int group, int* found, unsigned char* mask);

// The steps of one capture view `view` (the capture a CATITPSCapture
// handle), in the order the captures step runs them.  Each is left out
// where the mask (of (n + 8) / 8 bytes for the n entities once the view
// exists) is null, except the links of the annotation list.
struct Fdt_capture_mask {
  std::FILE* progress = nullptr;
  catia5_read_args* args = nullptr;
  int part = 0;
  int first = 0;
  GCO_block_struct* block = nullptr;
  path_element_list* paths = nullptr;
  int view = -1;
  unsigned char* mask = nullptr;
};
// The capture's annotations: "view_visible_pmi" both ways with their PMI
// entities, the alias list as one "3DVIEW_PMI" item per annotation, and in
// model-based mode the groups a moved PMI entity went into.  A datum
// target is taken only when the capture shows its datum's simple datum.
void capture_mask_annotations(Fdt_capture_mask& m, void* capture);
void capture_mask_constructed_list(Fdt_capture_mask& m, void* capture);
// Every plain top ditto of no set kind and its shown content.
void capture_mask_hide_show(Fdt_capture_mask& m);
void capture_mask_instances_and_bodies(Fdt_capture_mask& m, void* capture);
// The mask as the view's "VIEW ENT VIS BITMASK" (the attribute takes it
// over; it is freed when the view has one already): m.mask is null after.
void capture_mask_attribute(Fdt_capture_mask& m);

// ---------------------------------------------------------------- the captures' structure and geometry

// The internal names of the products the captures of one set show, each
// appended to `names` once.  0.
int VXC_RD_CATIA5_FDT_captures_associated_structure(std::FILE* progress, catia5_read_args*& args,
                                                    CATListValCATUnicodeString& names, void* captures);
// In model-based mode, the construction geometry of each capture of one
// set and the bodies of the instances and bodies it shows, each body read
// into a group under its owner's group (entities the read puts into the
// owner's group move into the body's).  0.
int VXC_RD_CATIA5_FDT_captures_associated_geometry(std::FILE* progress, catia5_read_args*& args, int ignored,
                                                   int first, name_tag_list* selection_sets, surface_list* cache,
                                                   CATGeoFactory* factory, CATIPrtPart* product,
                                                   GCO_block_struct* block, void* captures,
                                                   VXC_Catia5_groups& groups);

// The reader of one TPS construction item the geometry step hands a
// capture's construction geometry to (arguments as the set's construction
// geometry reader takes them: document level, groups, factory, first id,
// name, show flag, layer, colour, opacity, the item): a test's stand-in;
// none (the default) is the set's own construction geometry reader.
using Fdt_tps_geometry_reader = int (*)(std::FILE* progress, catia5_read_args& args, int ignored,
                                        GCO_block_struct* block, int level, VXC_Catia5_groups& groups,
                                        CATGeoFactory* factory, int first, const CATUnicodeString& name, int show,
                                        unsigned int layer, unsigned int colour, unsigned int opacity, void* item);
void fdt_set_tps_geometry_reader(Fdt_tps_geometry_reader reader);

// ---------------------------------------------------------------- the wrappers

// The capture list of every set of the document `root` handed to the
// captures step (0 when `enable` is 0 or there is no set): the last set's
// result and ids (the arrays of the sets before are freed).
int VXC_RD_CATIA5_FDT_captures_wrapper(std::FILE* progress, catia5_read_args& args, int part, int top,
                                       path_element_list* paths, int enable, int first, GCO_block_struct* block,
                                       int reserved, int*& ids, double scale, void* root);
int VXC_RD_CATIA5_FDT_captures_associated_geometry_wrapper(std::FILE* progress, catia5_read_args& args, int ignored,
                                                           int enable, int first, name_tag_list* selection_sets,
                                                           surface_list* cache, CATGeoFactory* factory,
                                                           CATIPrtPart* product, GCO_block_struct* block, void* root,
                                                           VXC_Catia5_groups& groups);
int VXC_RD_CATIA5_FDT_captures_associated_structure_wrapper(std::FILE* progress, catia5_read_args& args,
                                                            CATListValCATUnicodeString& names, void* root);
