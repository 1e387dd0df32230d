// Create, copy and free of the feature primitive records of PRIMSOL types 26
// to 31, those that carry lists or sub-records: shell with its thickness
// records, sweep along a guide, instance pattern, transform, variable fillet
// with its fillet edges, and the thickness record itself.

#include "gco/records/primitive_layout.h"

// Collects arguments into a zeroed local record and passes it to the shared builder, here also for
// records that hold lists, nested records or a matrix. Counts travel beside their arrays, except
// in the thickness record, which takes its count from its feature block. In mode 2600 the nested
// records are copied with the outer one, so the caller still frees its own.
PSHLL* create_pshll(int mode, const FEATURE_INFO* finfo, double thickness1,
                    const char* thickness1_expr, double thickness2,
                    const char* thickness2_expr, int nthick, PTHCK* const* thick) {
  PSHLL given{};
  given.finfo = unconst(finfo);
  given.thickness1 = thickness1;
  given.thickness1_expr = unconst(thickness1_expr);
  given.thickness2 = thickness2;
  given.thickness2_expr = unconst(thickness2_expr);
  // The count must match the array: nthick 2 with a null thick gives error 7 and a null result in
  // mode 2600. Each thickness record has its own finfo, separate from the shell's.
  given.nthick = nthick;
  given.thick = unconst(thick);
  return build_typed(pshll_desc, mode, given);
}

// Has no count parameter: finfo->nfaces gives the length of both arrays. With nfaces 3, offsets
// and offset_exprs must each have three entries.
PTHCK* create_pthck(int mode, const FEATURE_INFO* finfo, const double* offsets,
                    const char* const* offset_exprs) {
  PTHCK given{};
  given.finfo = unconst(finfo);
  given.offsets = unconst(offsets);
  // Two levels of const go here, that of the array and that of the characters, where the other
  // fields lose one.
  given.offset_exprs = const_cast<char**>(offset_exprs);
  return build_typed(pthck_desc, mode, given);
}

// Needs a contour as well as finfo in mode 2600; a null one gives error 7.
PSWGD* create_pswgd(int mode, const FEATURE_INFO* finfo, const CONT_DEF* contour,
                    double offset1, const char* offset1_expr, double offset2,
                    const char* offset2_expr, double value3, const char* value3_expr,
                    int nguides, const int* guide_ids, int ref_plane_id, int axis_id) {
  PSWGD given{};
  given.finfo = unconst(finfo);
  given.contour = unconst(contour);
  given.offset1 = offset1;
  given.offset1_expr = unconst(offset1_expr);
  given.offset2 = offset2;
  given.offset2_expr = unconst(offset2_expr);
  given.value3 = value3;
  given.value3_expr = unconst(value3_expr);
  given.nguides = nguides;
  given.guide_ids = unconst(guide_ids);
  // For no plane or no axis the caller must pass -1 explicitly, since the declared default of both
  // ids is 0.
  given.ref_plane_id = ref_plane_id;
  given.axis_id = axis_id;
  return build_typed(pswgd_desc, mode, given);
}

// Here the three counts are integers paired with texts. They are stored independently: x_count 3
// and y_count 4 do not make count 12, so the caller sets it.
PINST* create_pinst(int mode, const FEATURE_INFO* finfo, int inst_type, int count,
                    const char* count_expr, int x_count, const char* x_count_expr,
                    int y_count, const char* y_count_expr, double radius,
                    const char* radius_expr, double angle, const char* angle_expr,
                    double x_offset, const char* x_offset_expr, double y_offset,
                    const char* y_offset_expr) {
  PINST given{};
  given.finfo = unconst(finfo);
  given.inst_type = inst_type;
  given.count = count;
  given.count_expr = unconst(count_expr);
  given.x_count = x_count;
  given.x_count_expr = unconst(x_count_expr);
  given.y_count = y_count;
  given.y_count_expr = unconst(y_count_expr);
  given.radius = radius;
  given.radius_expr = unconst(radius_expr);
  given.angle = angle;
  given.angle_expr = unconst(angle_expr);
  given.x_offset = x_offset;
  given.x_offset_expr = unconst(x_offset_expr);
  given.y_offset = y_offset;
  given.y_offset_expr = unconst(y_offset_expr);
  return build_typed(pinst_desc, mode, given);
}

PTRANSF* create_ptransf(int mode, const FEATURE_INFO* finfo, int transform_type,
                        int count, const char* count_expr, double scale,
                        const char* scale_expr, const double* matrix) {
  PTRANSF given{};
  Given_vectors vectors;
  given.finfo = unconst(finfo);
  given.transform_type = transform_type;
  given.count = count;
  given.count_expr = unconst(count_expr);
  given.scale = scale;
  given.scale_expr = unconst(scale_expr);
  // The matrix is an array inside the record, so a pointer cannot simply be assigned to it as with
  // finfo. The source must hold twelve doubles, and vectors goes to build_typed together with
  // given.
  vectors.take(given.matrix, matrix, 12);
  return build_typed(ptransf_desc, mode, given, vectors);
}

PVFLL* create_pvfll(int mode, const FEATURE_INFO* finfo, int option1, int option2,
                    int option3, int option4, int option5, double blend_tolerance,
                    int nedges, FILLET_EDGE* const* edges) {
  PVFLL given{};
  given.finfo = unconst(finfo);
  given.option1 = option1;
  given.option2 = option2;
  given.option3 = option3;
  given.option4 = option4;
  given.option5 = option5;
  given.blend_tolerance = blend_tolerance;
  // This counts the fillet edges in edges and is separate from the nedges inside finfo; nothing
  // here compares the two.
  given.nedges = nedges;
  given.edges = unconst(edges);
  return build_typed(pvfll_desc, mode, given);
}

// The copy reaches down through the thickness records to their blocks, offsets and texts.
PSHLL* copy_pshll(PSHLL** source) { return copy_typed(pshll_desc, source); }
PTHCK* copy_pthck(PTHCK** source) { return copy_typed(pthck_desc, source); }
PSWGD* copy_pswgd(PSWGD** source) { return copy_typed(pswgd_desc, source); }
PINST* copy_pinst(PINST** source) { return copy_typed(pinst_desc, source); }
PTRANSF* copy_ptransf(PTRANSF** source) { return copy_typed(ptransf_desc, source); }
PVFLL* copy_pvfll(PVFLL** source) { return copy_typed(pvfll_desc, source); }

void free_pshll(PSHLL** record) { free_typed(pshll_desc, record); }
// For a thickness record that stands alone or was passed to create_pshll; those inside a shell
// belong to it and go with free_pshll.
void free_pthck(PTHCK** record) { free_typed(pthck_desc, record); }
void free_pswgd(PSWGD** record) { free_typed(pswgd_desc, record); }
void free_pinst(PINST** record) { free_typed(pinst_desc, record); }
void free_ptransf(PTRANSF** record) { free_typed(ptransf_desc, record); }
// Also releases the record's fillet edges and their points, so pointers taken from edges end here
// too.
void free_pvfll(PVFLL** record) { free_typed(pvfll_desc, record); }
