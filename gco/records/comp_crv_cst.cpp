// The COMP_CRV and CST records: creation, deep copies, release and dumps.
#include "gco/records/comp_crv_cst.h"

#include <climits>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/record_args.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {
// ---- COMP_CRV ------------------------------------------------------------
void release_comp_crv(COMP_CRV* curve) {
  // make_comp_crv also calls this after a failed copy, when some of the three arrays are still
  // null.
  gco_free(curve->curve_ids);
  gco_free(curve->directions);
  gco_free(curve->continuity);
  gco_free(curve);
}

// At least one entry is allocated even for count 0, so null always means a failed allocation. The
// source is not touched for such a count and may be null.
int* copy_ints(const int* source, int count) {
  auto* values = static_cast<int*>(gco_calloc(count > 0 ? count : 1, sizeof(int)));
  if (values && count > 0) std::memcpy(values, source, sizeof(int) * count);
  return values;
}

COMP_CRV* make_comp_crv(int mode, va_list& args) {
  constexpr const char* name = "create_comp_crv";
  auto* curve = static_cast<COMP_CRV*>(gco_calloc(1, sizeof(COMP_CRV)));
  if (!curve) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  curve->record_type = GCO_COMP_CRV;
  if (mode == -1 || mode == 0) {
    // Only the empty modes set this; a record returned for an unknown mode keeps tolerance 0.
    curve->tolerance = -1.0;
    return curve;
  }
  if (mode != COMP_CRV_MODE_VALUES) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return curve;
  }
  // The arguments carry no type information, so these reads must match the caller's order and
  // types exactly. The tolerance in particular has to be passed as a double, not as an integer
  // literal.
  const int count = va_arg(args, int);
  const int* ids = va_arg(args, const int*);
  const int* directions = va_arg(args, const int*);
  const int* continuity = va_arg(args, const int*);
  curve->closed = va_arg(args, int);
  curve->tolerance = va_arg(args, double);
  // A negative count becomes 0 before the pointer test, so the arrays may then be null.
  curve->ncurves = count > 0 ? count : 0;
  if (curve->ncurves > 0 && (!ids || !directions || !continuity)) {
    print_gco_error(GCO_NULL_POINTER, name);
    release_comp_crv(curve);
    return nullptr;
  }
  curve->curve_ids = copy_ints(ids, curve->ncurves);
  curve->directions = copy_ints(directions, curve->ncurves);
  curve->continuity = copy_ints(continuity, curve->ncurves);
  if (!curve->curve_ids || !curve->directions || !curve->continuity) {
    print_gco_error(GCO_NO_MEMORY, name);
    release_comp_crv(curve);
    return nullptr;
  }
  return curve;
}

// ---- CST -----------------------------------------------------------------
void release_cst(CST* cst) {
  // num_points is set only after the block array exists, and the blocks start zeroed. A
  // half-filled record can therefore be released: blocks not yet reached have null arrays.
  for (int i = 0; cst->cst_pt_blk && i < cst->num_points; ++i) {
    gco_free(cst->cst_pt_blk[i].cst_vec);
    gco_free(cst->cst_pt_blk[i].cst_crv);
  }
  gco_free(cst->cst_pt_blk);
  gco_free(cst);
}

// Gives a block the vector and scalar arrays its code asks for; false when
// an allocation fails.
bool allocate_constraints(CST_PT_BLK* block) {
  // The sizes come from the code alone, so constraints must be set in the block before this is
  // called. On failure the arrays already made stay in the block for release_cst to free.
  int vectors = 0, scalars = 0;
  cst_constraint_counts(block->constraints, &vectors, &scalars);
  if (vectors > 0) {
    block->cst_vec = static_cast<CST_VEC*>(gco_calloc(vectors, sizeof(CST_VEC)));
    if (!block->cst_vec) return false;
  }
  if (scalars > 0) {
    // The scalar count is 0 or 1, so a single double is enough.
    block->cst_crv = static_cast<double*>(gco_calloc(1, sizeof(double)));
    if (!block->cst_crv) return false;
  }
  return true;
}

CST* make_cst(int mode, va_list& args) {
  constexpr const char* name = "create_cst";
  // The mode is tested before allocating, so unlike create_comp_crv an unknown mode returns no
  // record.
  if (mode != -1 && mode != 0 && mode != CST_MODE_VALUES) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return nullptr;
  }
  auto* cst = static_cast<CST*>(gco_calloc(1, sizeof(CST)));
  if (!cst) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  cst->record_type = GCO_CST;
  if (mode != CST_MODE_VALUES) return cst;

  const int count = va_arg(args, int);
  const short inv_dir = va_arg_short(args);
  const auto* codes = va_arg(args, const CST_CODE_PAIR*);
  const double* values = va_arg(args, const double*);
  // num_points is a short, so a larger count could not be stored.
  if (count < 0 || count > SHRT_MAX) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    release_cst(cst);
    return nullptr;
  }
  if (count > 0 && (!codes || !values)) {
    print_gco_error(GCO_NULL_POINTER, name);
    release_cst(cst);
    return nullptr;
  }
  // All codes are checked before the first block is built, because the block keeps the code in a
  // short and a narrowed value would ask for different arrays and shift the reading of values.
  for (int p = 0; p < count; ++p) {
    if (codes[p].constraint_code < SHRT_MIN || codes[p].constraint_code > SHRT_MAX) {
      print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
      release_cst(cst);
      return nullptr;
    }
  }
  cst->inv_dir = inv_dir;
  cst->cst_pt_blk = static_cast<CST_PT_BLK*>(gco_calloc(count > 0 ? count : 1, sizeof(CST_PT_BLK)));
  if (!cst->cst_pt_blk) {
    release_cst(cst);
    return nullptr;
  }
  // Must come before the blocks are filled: release_cst walks num_points blocks, and with 0 there
  // the arrays of finished blocks would be lost on a later failure.
  cst->num_points = static_cast<short>(count);
  for (int p = 0; p < count; ++p) {
    CST_PT_BLK& block = cst->cst_pt_blk[p];
    block.pt_lock_con = codes[p].lock_code;
    block.constraints = static_cast<short>(codes[p].constraint_code);
    if (!allocate_constraints(&block)) {
      release_cst(cst);
      return nullptr;
    }
    // The pointer runs on from point to point, so the caller's array must hold exactly what the
    // codes call for. Code 111 takes 3 coordinates, 6 vector components and 1 scalar, 10 doubles
    // in all; code 100 takes 6.
    for (double& v : block.cst_pt) v = *values++;
    int vectors = 0, scalars = 0;
    cst_constraint_counts(block.constraints, &vectors, &scalars);
    for (int v = 0; v < vectors; ++v) {
      block.cst_vec[v].i = *values++;
      block.cst_vec[v].j = *values++;
      block.cst_vec[v].k = *values++;
    }
    if (scalars > 0) *block.cst_crv = *values++;
  }
  return cst;
}
}  // namespace

// Each step subtracts once and does not split the code into true digits. 111 gives two vectors and
// a scalar, 110 two vectors, and 5 a scalar only. 20 gives one vector and, from the 10 left over,
// a scalar. Zero and negative codes give nothing. Allocation, filling, copying and dumping all use
// this, so they agree on sizes.
void cst_constraint_counts(int code, int* vectors, int* scalars) {
  *vectors = 0;
  *scalars = 0;
  if (code >= 100) {
    ++*vectors;
    code -= 100;
  }
  if (code >= 10) {
    ++*vectors;
    code -= 10;
  }
  if (code > 0) *scalars = 1;
}

// ---- COMP_CRV ------------------------------------------------------------
COMP_CRV* create_comp_crv(int mode, ...) {
  // The list is started and ended here, so va_end runs whichever return make_comp_crv takes.
  va_list args;
  va_start(args, mode);
  COMP_CRV* curve = make_comp_crv(mode, args);
  va_end(args);
  return curve;
}

COMP_CRV* copy_comp_crv(COMP_CRV** source) {
  if (record_missing(source)) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_comp_crv");
    return nullptr;
  }
  const COMP_CRV* s = *source;
  // The arrays pass the same checks as a caller's, so a source with members but a null array gives
  // error 7 and null. Copying an empty record gives one-entry arrays where the source has none.
  return create_comp_crv(COMP_CRV_MODE_VALUES, s->ncurves, s->curve_ids, s->directions,
                         s->continuity, s->closed, s->tolerance);
}

void free_comp_crv(COMP_CRV** curve) {
  if (record_missing(curve)) return;
  release_comp_crv(*curve);
  *curve = nullptr;
}

void print_comp_crv(const COMP_CRV* curve) {
  if (!curve) return;
  log_info("--------- GCO COMP_CRV OBJECT STRUCTURE ---------\n");
  log_info("<int>    comp_crv->ncurves = %d\n", curve->ncurves);
  // One table lets the same loop print the three parallel arrays; a null array is skipped.
  const struct {
    const char* name;
    const int* values;
  } lists[] = {{"curve_ids", curve->curve_ids},
               {"directions", curve->directions},
               {"continuity", curve->continuity}};
  for (const auto& list : lists) {
    for (int i = 0; list.values && i < curve->ncurves; ++i) {
      log_info("<int>    comp_crv->%s[%d] = %d\n", list.name, i, list.values[i]);
    }
  }
  log_info("<int>    comp_crv->closed = %d\n", curve->closed);
  log_info("<double> comp_crv->tolerance = %f\n", curve->tolerance);
  log_info("-------------------------------------------------\n");
}

// ---- CST -----------------------------------------------------------------
CST* create_cst(int mode, ...) {
  va_list args;
  va_start(args, mode);
  CST* cst = make_cst(mode, args);
  va_end(args);
  return cst;
}

CST* copy_cst(CST** source) {
  if (record_missing(source)) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_cst");
    return nullptr;
  }
  const CST* s = *source;
  auto* cst = static_cast<CST*>(gco_calloc(1, sizeof(CST)));
  if (!cst) {
    print_gco_error(GCO_NO_MEMORY, "copy_cst");
    return nullptr;
  }
  cst->record_type = GCO_CST;
  cst->inv_dir = s->inv_dir;
  // A source without blocks is treated as having no points, whatever its num_points says, and the
  // copy then keeps a null block array.
  const int count = s->cst_pt_blk && s->num_points > 0 ? s->num_points : 0;
  if (count == 0) return cst;
  cst->cst_pt_blk = static_cast<CST_PT_BLK*>(gco_calloc(count, sizeof(CST_PT_BLK)));
  if (!cst->cst_pt_blk) {
    release_cst(cst);
    return nullptr;
  }
  // Set before the loop so that release_cst reaches the arrays of the blocks already copied.
  cst->num_points = static_cast<short>(count);
  for (int p = 0; p < count; ++p) {
    const CST_PT_BLK& from = s->cst_pt_blk[p];
    CST_PT_BLK& to = cst->cst_pt_blk[p];
    // The code has to be copied before allocate_constraints, which sizes the new arrays from it.
    to.constraints = from.constraints;
    to.pt_lock_con = from.pt_lock_con;
    std::memcpy(to.cst_pt, from.cst_pt, sizeof to.cst_pt);
    if (!allocate_constraints(&to)) {
      release_cst(cst);
      return nullptr;
    }
    int vectors = 0, scalars = 0;
    cst_constraint_counts(to.constraints, &vectors, &scalars);
    // If the code calls for an array the source lacks, the copy keeps its zeroed one.
    if (vectors > 0 && from.cst_vec) std::memcpy(to.cst_vec, from.cst_vec, sizeof(CST_VEC) * vectors);
    if (scalars > 0 && from.cst_crv) *to.cst_crv = *from.cst_crv;
  }
  return cst;
}

void free_cst(CST** cst) {
  if (record_missing(cst)) return;
  release_cst(*cst);
  *cst = nullptr;
}

void print_cst(const CST* cst) {
  if (!cst) return;
  log_info("------------ GCO CST OBJECT STRUCTURE ------------\n");
  log_info("<int>\tcst->num_points\t\t= %d\n", cst->num_points);
  log_info("<int>\tcst->inv_dir\t\t= %d\n", cst->inv_dir);
  for (int j = 0; cst->cst_pt_blk && j < cst->num_points; ++j) {
    const CST_PT_BLK& block = cst->cst_pt_blk[j];
    for (int c = 0; c < 3; ++c) {
      log_info("<dbl>\tcst->cst_pt_blk[%d].cst_pt[%d]\t\t= %f\n", j, c, block.cst_pt[c]);
    }
    log_info("<int>\tcst->cst_pt_blk[%d].pt_lock_con\t\t= %d\n", j, block.pt_lock_con);
    log_info("<int>\tcst->cst_pt_blk[%d].constraints\t\t= %d\n", j, block.constraints);
    int vectors = 0, scalars = 0;
    // The counts are not stored in the block, so they are worked out again from the code. The null
    // tests below cover a block whose arrays were not allocated.
    cst_constraint_counts(block.constraints, &vectors, &scalars);
    log_info("<int>\t            num_vec_constraints\t\t= %d\n", vectors);
    log_info("<int>\t            num_crv_constraints\t\t= %d\n", scalars);
    for (int v = 0; block.cst_vec && v < vectors; ++v) {
      log_info("<dbl>\tcst->cst_pt_blk[%d].cst_vec[%d].i\t\t= %f\n", j, v, block.cst_vec[v].i);
      log_info("<dbl>\tcst->cst_pt_blk[%d].cst_vec[%d].j\t\t= %f\n", j, v, block.cst_vec[v].j);
      log_info("<dbl>\tcst->cst_pt_blk[%d].cst_vec[%d].k\t\t= %f\n", j, v, block.cst_vec[v].k);
    }
    if (scalars > 0 && block.cst_crv) {
      log_info("<dbl>\tcst->cst_pt_blk[%d].cst_crv\t\t= %f\n", j, *block.cst_crv);
    }
  }
  log_info("---------------------------------------------------\n");
}
