#pragma once
// The walk wrappers of the 3D annotation reader: each takes the handles it
// is given, obtains the interface the next step needs (by query or by a
// host getter), calls that step of the reader back with it as a handle and
// releases what it obtained when the step returns.  A wrapper keeps
// nothing between calls and makes no entity itself; a failed query or
// getter returns 0 (entry, sets), -1 (type, per-kind and geometry
// wrappers) or nothing.

#include <cstdio>

#include "catia5/read/annotations/fdt_reader.h"

class CATUnicodeString;

// The entry for one document or root: its annotation-set root
// (CATITPSDocument), then the reader's entry.  0 for a null root or one
// without annotation sets.
int VXC_RD_CATIA5_FDT_wrapper(Fdt_walk& walk, void* root, int*& result);
// The 3D annotations of a part document read into the block, owned by the
// entity `part_id` (the part's DESIGN), at the part's display scale, then
// (with "read_captures") its captures as views linked with them: the ids
// the readers give back are entities already in the block, so they are
// only freed.  `part_flag` and `top_flag` as the captures step takes them
// (the part reader 1 and 1, the product walk 0 and 0).  Used by the part
// reader and by the product walk for each part it reads, with the groups
// the part's reading made (null: none yet), which the groups of what the
// annotations read join.
void read_part_annotations_CATIA5(std::FILE* progress, catia5_read_args& args, void* document,
                                  GCO_block_struct* block, double scale, int part_id, int part_flag, int top_flag,
                                  VXC_Catia5_groups* part_groups = nullptr);
// The root's list of sets and its count, then the reader's sets step in
// the pass given (0 for a null root, no list or no set).
int VXC_RD_CATIA5_FDT_sets_wrapper(Fdt_walk& walk, void* set_root, int* result, int pass);
// Set number `index` (from 0) of the list: skipped when switched off
// unless `switched_off_too`; its annotation list, then the set step.
void VXC_RD_CATIA5_FDT_set_wrapper(Fdt_walk& walk, int switched_off_too, unsigned int index, void* set_list,
                                   int& count, int* result, int pass);
// Annotation number `index` (from 0) of the list, then the component step.
void VXC_RD_CATIA5_FDT_component_wrapper(Fdt_walk& walk, annotation_placement_list& views, unsigned int index,
                                         void* annotation_list, int& count, int* result, int pass);
// The annotation's type description (CATITPS) with its semantic
// identifiers, then the type step: -1 for a null annotation or one without.
int VXC_RD_CATIA5_FDT_type_wrapper(Fdt_walk& walk, annotation_placement_list& views, void* annotation);

// The per-kind wrappers: the annotation's interface of the kind, then the
// kind's step; -1 when the annotation does not answer it.
int VXC_RD_CATIA5_FDT_coordinate_dimension_wrapper(std::FILE* progress, catia5_read_args& args,
                                                   GCO_block_struct* block, int n, void* annotation);
// Also -1 when the target's visual object is hidden and `show_hidden` is 0.
int VXC_RD_CATIA5_FDT_datum_target_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                           int n, int show_hidden, void* annotation);
int VXC_RD_CATIA5_FDT_flag_note_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int n,
                                        void* annotation);
// With `semantic` the annotation must also be of a form tolerance (test 1).
int VXC_RD_CATIA5_FDT_GDT_data_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int n,
                                       void* annotation, int semantic);
// By the note object's representation kind: 1 its text step, 2 its detail
// step, others -1.
int VXC_RD_CATIA5_FDT_non_semantic_NOA_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                               int n, void* annotation);
// A failed query still calls the step, with a null interface.
int VXC_RD_CATIA5_FDT_non_semantic_datum_target_wrapper(std::FILE* progress, catia5_read_args& args,
                                                        GCO_block_struct* block, int n, void* annotation);
int VXC_RD_CATIA5_FDT_non_semantic_simple_datum_wrapper(std::FILE* progress, catia5_read_args& args,
                                                        GCO_block_struct* block, int n, void* annotation);
int VXC_RD_CATIA5_FDT_non_semantic_Weld_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                                int n, void* annotation);
int VXC_RD_CATIA5_FDT_roughness_data_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                             int n, void* annotation);
int VXC_RD_CATIA5_FDT_simple_datum_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                           int n, void* annotation);
int VXC_RD_CATIA5_FDT_text_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int n,
                                   void* annotation);
// Also the dimension's value, handed to the step as the address of a
// handle.
int VXC_RD_CATIA5_FDT_dimension_data_wrapper(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                             int n, void* annotation);

// The construction geometry of a set (`read_geometry` 0, a null source or
// one without geometry: -1), then the geometry step.
int VXC_RD_CATIA5_FDT_geometry_wrapper(Fdt_walk& walk, int read_geometry, void* source, int& count, int* result);
// The element with leaders (CATIDrwEltWithLeader), then the leader step.
void VXC_RD_CATIA5_FDT_leader_line_data_wrapper(std::FILE* progress, catia5_read_args*& args, int n, void* annotation,
                                                void* record, int mode);
// The text properties (CATIDrwTextProperties), then the text-property step.
void VXC_RD_CATIA5_FDT_text_properties_wrapper(std::FILE* progress, catia5_read_args*& args, void* annotation,
                                               void* record, void* item);
// The placement's drawable z and plane, then VXC_RD_CATIA5_plane_coords.
void VXC_RD_CATIA5_FDT_annotation_plane_wrapper(std::FILE* progress, catia5_read_args*& args, void* annotation,
                                                Gco_char_block2* item);
// The dimension's line (a CATIDrwDimDimension's), then the line step with
// the address of its handle.
void VXC_RD_CATIA5_FDT_dimension_line_wrapper(std::FILE* progress, catia5_read_args& args, void* dimension, int a,
                                              int b, double x, double* u, double* v, void* w, int g);
// The note object's representation kind: 1 text, 2 ditto, 3 ditto on
// geometry; 0 for any other and without a representation.
int VXC_RD_CATIA5_FDT_non_semantic_NOA_REP_type_wrapper(void* annotation);
// The note object's type text into `type`; -1 in every case.  With bit 64
// of `flags` its texts and URLs are printed on standard output.
int VXC_RD_CATIA5_FDT_non_semantic_NOA_type_wrapper(int flags, void* annotation, CATUnicodeString& type);

// ---------------------------------------------------------------- the per-kind steps the wrappers call

int VXC_RD_CATIA5_FDT_coordinate_dimension(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                           int n, void* annotation, void* typed);
int VXC_RD_CATIA5_FDT_datum_target(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int n,
                                   void* annotation, void* typed);
int VXC_RD_CATIA5_FDT_flag_note(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int n,
                                void* annotation, void* typed);
int VXC_RD_CATIA5_FDT_GDT_data(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int n,
                               void* annotation, void* typed, int semantic);
int VXC_RD_CATIA5_FDT_non_semantic_NOA_text(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                            int n, void* annotation);
int VXC_RD_CATIA5_FDT_non_semantic_NOA_detail(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                              int n, void* annotation);
int VXC_RD_CATIA5_FDT_non_semantic_datum_target(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                                int n, void* annotation, void* typed);
int VXC_RD_CATIA5_FDT_non_semantic_simple_datum(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                                int n, void* annotation);
int VXC_RD_CATIA5_FDT_non_semantic_Weld(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int n,
                                        void* annotation);
int VXC_RD_CATIA5_FDT_roughness_data(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int n,
                                     void* annotation, void* typed);
int VXC_RD_CATIA5_FDT_simple_datum(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int n,
                                   void* annotation, void* typed);
int VXC_RD_CATIA5_FDT_text(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int n,
                           void* annotation, void* typed);
int VXC_RD_CATIA5_FDT_dimension_data(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int n,
                                     void* annotation, void* typed, void* value);
int VXC_RD_CATIA5_FDT_geometry(Fdt_walk& walk, int read_geometry, void* geometry, int& count, int* result);
void VXC_RD_CATIA5_FDT_leader_line_data(std::FILE* progress, catia5_read_args*& args, int n, void* element,
                                        void* record, int mode);
void VXC_RD_CATIA5_FDT_text_properties(std::FILE* progress, catia5_read_args*& args, void* annotation,
                                       void* properties, void* record, void* item);
void VXC_RD_CATIA5_FDT_dimension_line(std::FILE* progress, catia5_read_args& args, void* dimension, void* line,
                                      int a, int b, double x, double* u, double* v, void* w, int g);
// The associations of a read annotation (its geometry, orientation and
// position) with its entity's gco id.
void VXC_RD_CATIA5_FDT_associations_wrapper(Fdt_walk& walk, int gco_id, void* annotation);
