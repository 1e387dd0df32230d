#pragma once
// The 3D annotation reader of a CATIA V5 part or product document: its
// entry with the two passes over the annotation sets, one set with its
// views, one annotation (the component step) and its kind (the type step),
// and the small steps the walk wrappers call back (the annotation plane,
// the associative orientation and position, the display attributes of an
// associated feature).
//
// Every host object crosses as an untyped handle (void*, a CATBaseUnknown
// of the layer); the walk wrappers (fdt_wrappers.h) turn a handle into the
// interface the next step needs, call the step and release what they
// obtained, so that a step never releases what it was given.  Values are
// read through the accessors of libcv5wrappers.so.
//
// The first pass (pass 0) counts an upper bound of the ids the second pass
// (pass 1) stores: every view, every construction-geometry group and every
// annotation of every read set.  Only the second pass makes entities.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "catia5/utilities/leg_lists.h"
#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_string.h"

class catia5_read_args;
class CATMathPlane;
class VXC_Catia5_groups;

// The context every step of one document passes on unchanged: the PMI
// attribute map (names of annotations read semantic only), the annotation
// path list (may be null), the PMI option (the read options' PMI level:
// bit 1 part annotations, 2 assembly annotations, 4 assembly sets only; 0
// when annotations are read for another reason), the pass-down integer of
// the per-kind steps, the model scale, the reading level, the group list,
// the geometry factory (a handle) and the gco id of the owning entity.
struct Fdt_walk {
  std::FILE* progress = nullptr;
  catia5_read_args* args = nullptr;
  const CATListValCATUnicodeString* map_names = nullptr;
  path_element_list* path_list = nullptr;
  int pmi_option = 0;
  GCO_block_struct* block = nullptr;
  int pass_down = -1;
  double scale = 1.0;
  int level = 1;
  VXC_Catia5_groups* groups = nullptr;
  void* factory = nullptr;
  int owner = 0;
};

// ---------------------------------------------------------------- the walk

// The entry for one document, called by VXC_RD_CATIA5_FDT_wrapper with the
// document's annotation-set root: counts, then fills a new array of that
// many ids (the caller frees it with std::free).  The number of ids stored;
// 0 with a null array when the document has no sets.  Once per document,
// read_stroked 1 without utf8 is named as reading nothing.
int VXC_RD_CATIA5_FDT(Fdt_walk& walk, void* annotation_root, int*& result);
// The sets of the list (a CATListValCATBaseUnknown_var of CATITPSSet), in
// one pass: the running count of stored ids (counted ids in pass 0).
int VXC_RD_CATIA5_FDT_sets(Fdt_walk& walk, void* set_list, int count, int* result, int pass);
// One set (CATITPSSet) with its annotation list: views, construction
// geometry and annotations; `count` runs on.
void VXC_RD_CATIA5_FDT_set(Fdt_walk& walk, unsigned int index, void* set, int annotation_count,
                           void* annotation_list, int& count, int* result, int pass);
// One annotation: filtered by its show state, read by the type step, its id
// stored and post-processed; `count` runs on.
void VXC_RD_CATIA5_FDT_component(Fdt_walk& walk, annotation_placement_list& views, void* annotation, int& count,
                                 int* result, int pass);
// The kind of one annotation and its entities: the gco id of the entity
// that stands for it, or -1.  `identifiers` holds `identifier_count`
// pointers to the annotation's semantic identifiers.
int VXC_RD_CATIA5_FDT_type(Fdt_walk& walk, annotation_placement_list& views, void* annotation, void* type_interface,
                           int identifier_count, const IID* const* identifiers);

// A VIEW_3D at the next free slot (the block grown by 50 when full) with
// its camera type's "CAPTURE_VIEW_TYPE" (0 conic, 1 cylindric, 3 2D, other
// unknown), "VIEW_TYPE" when a text is given, "CAPTURE_ZOOM" and
// "CAPTURE_ANGLE": its gco id, or -1.
int add_fdt_camera_view(const CATUnicodeString& name, const char* view_type, int source_id, int camera_type,
                        const double origin[3], const double x_vector[3], const double y_vector[3], double zoom,
                        double angle, GCO_block_struct* block);

// The camera of an annotation view of plane (origin, d1, d2) at model
// scale s and camera distance d: origin s·O + d·s·(d1 × d2), x s·d1, y s·d2.
void fdt_view_camera(const double origin[3], const double d1[3], const double d2[3], double scale, double distance,
                     double camera[3], double x_vector[3], double y_vector[3]);

// ---------------------------------------------------------------- steps the wrappers call back

// Writes the frame of the plane (may be null) into the text item: its
// orientation (columns x, y, x × y) and the origin in that frame; a plane
// whose frame cannot be made leaves the item as it was.
void VXC_RD_CATIA5_plane_coords(std::FILE* progress, catia5_read_args*& args, const CATMathPlane* plane,
                                Gco_char_block2* item, double z_offset);
// The same from a view handle's plane: always 0.
int VXC_RD_CATIA5_FDT_view_coords(std::FILE* progress, catia5_read_args*& args, void* view, Gco_char_block2* item);
// The associative orientation and position of a drafting annotation
// (CATIDrwAnnotation) as text attributes of the entity: the mode's name and
// the reference feature's alias (else its display name).
void VXC_RD_CATIA5_FDT_Associative_Orientation_and_Position(std::FILE* progress, catia5_read_args*& args,
                                                            GCO_block_struct* block, void* drafting_annotation,
                                                            int gco_id);
// One associative reference of the entity: the mode's name as
// "ASSOCIATIVE_ORIENTATION_TYPE" (or _POSITION_, an empty name none) and
// the feature's alias, else its display name, as "..._REF"; nothing for a
// feature that is no spec object.
void fdt_record_association(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int gco_id,
                            bool position, void* feature, int mode);
// The display attributes of an associated feature (visibility, layer,
// colour as red × 65536 + green × 256 + blue, line style).
void VXC_RD_CATIA5_FDT_entity_attributes(std::FILE* progress, catia5_read_args*& args, void* feature, int solid,
                                         int& visible, unsigned int& layer, int& colour, unsigned int& line_style,
                                         int trailing);
// The name and description of a host association mode (0 .. 8); empty
// texts for any other mode.
const char* fdt_association_mode_name(int mode);
const char* fdt_association_mode_description(int mode);

// ---------------------------------------------------------------- fix-ups of the component step

// The target's associated-geometry list ("KIND,tag" pairs joined by
// commas) without every whole pair of the datum's list.
std::string trim_datum_pairs(const std::string& target, const std::string& datum);
// The parameters of a fastener label: after the first "_", each segment
// "name:value" up to the next "_", else the next ".", else the end.  A
// segment without ":" gives none.
std::vector<std::pair<std::string, std::string>> fastener_label_parameters(const std::string& tag);
// The datum target and fastener fix-ups of the read annotation whose
// entity is gco id `id`.
void fdt_datum_target_fixup(Fdt_walk& walk, int id);
void fdt_fastener_fixup(Fdt_walk& walk, int id);

// ---------------------------------------------------------------- the stroked entity

// The next free slot made a model DIMENSION2 holding the record, counted
// in the block at once (its attributes may follow): its gco id.
int fdt_add_dimension_entity(GCO_block_struct* block, DIMENSION2* record);
// Puts a stroked record at the next free slot with its colour, parents of
// its facetted solids, data tag, extents (none, with a warning, for a box of
// one point) and view links; the record is the slot's after the call.  The
// gco id.
int place_stroked_annotation(Fdt_walk& walk, void* annotation, DIMENSION2* record, int colour, const double extents[8],
                             int view_id);
// Whether the four corners of an extents box are one point (exactly).
bool fdt_extents_degenerate(const double extents[8]);

// ---------------------------------------------------------------- steps of later readers

// The representation reader of an annotation's graphics (stroked_rep.h):
// the record made the rendered form of the annotation (0), or -1 when the
// annotation shows no representation (the annotation is then marked as met
// by a missing step, so that it is named when nothing else stands for it).
int RD_annotation_rep_CATIA5(std::FILE* progress, catia5_read_args& args, void* annotation, double* extents,
                             GCO_block_struct* block, DIMENSION2* record, int next_id, int& colour, int first_child,
                             const char* type_text, int global_position);
// Marks that a step the reader does not have yet met the current
// annotation; the type step names the annotation once (fdt_take_missing
// gives and clears the mark).
void fdt_step_missing();
bool fdt_take_missing();
// Whether the mark is set, leaving it.
bool fdt_missing_pending();
// Stand-ins for those steps while they are missing, set by the test
// programs to make the walk's own work visible: a per-kind stand-in makes
// the semantic entity (its gco id, or -1), a representation stand-in fills
// the stroked record (0) or makes nothing (-1).  Null (the default) for
// none: the missing steps then make nothing.
using Fdt_kind_stand_in = int (*)(GCO_block_struct* block, void* annotation);
using Fdt_rep_stand_in = int (*)(void* annotation, DIMENSION2* record, double* extents, int& colour);
void fdt_set_stand_ins(Fdt_kind_stand_in kind, Fdt_rep_stand_in representation);
// The representation stand-in set, or null; while one is set it takes the
// place of the representation reader.
Fdt_rep_stand_in fdt_rep_stand_in();
// The per-kind stand-in set, or null.  While one is set it takes the place
// of the built per-kind steps too, so that a walk test sees every kind.
Fdt_kind_stand_in fdt_kind_stand_in();
// Names an annotation that no step could read yet: a warning, the data
// counted as left unread.
void fdt_name_not_read(void* annotation, const char* kind);
// Names an annotation the read options pass over (its kind is read only
// with `option`): a warning, the data counted as not written, so that the
// exit says the output lacks it.
void fdt_name_left_out(void* annotation, const char* kind, const char* option);
// A per-kind step that leaves its annotation out says why ("Invalid GDT
// Format"); the type step names the annotation with the last reason given
// when no form of it stands, and takes the reason back (empty: none).
void fdt_note_omission(const std::string& reason);
std::string fdt_take_omission();
// Names an annotation that its reading passed over for the reason `why`
// ("is not read: ..."): a warning and the account, no read error.
void fdt_name_unread(void* annotation, const char* kind, const char* why);

// The interface T of a handle (empty for a null handle or one that does not
// answer it); the handle itself stays the caller's.
template <class T>
CATVar<T> fdt_as(void* handle) {
  if (!handle) return CATVar<T>();
  return CATVar<T>(CATBaseUnknown_var(static_cast<CATBaseUnknown*>(handle)));
}
