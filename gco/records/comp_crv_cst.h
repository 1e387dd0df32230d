#pragma once
// Two curve records built from other data: COMP_CRV (type 44), an ordered
// chain of other curve entities of the block named by their slot ids, and
// CST (type 39), a curve given by constraint points.

#include <cstdint>

struct COMP_CRV {
  int record_type;   // 44
  int ncurves;
  int* curve_ids;    // owned, ncurves slot ids in chain order
  int* directions;   // owned, -1 for a member run reversed
  int* continuity;   // owned, continuity code per member
  int closed;        // 1 when the chain is closed
  double tolerance;  // chaining tolerance; -1.0 when not given
};

struct CST_VEC {
  double i, j, k;
};

// One constraint point.  The constraint code is read as decimal digits: 100
// or more counts one vector constraint (100 is taken off), then 10 or more a
// second one (10 is taken off), and a remainder above 0 a scalar one held in
// cst_crv.
struct CST_PT_BLK {
  short constraints;  // the constraint code
  short pt_lock_con;  // the lock code
  double cst_pt[3];
  CST_VEC* cst_vec;   // owned, the vector constraints; null when none
  double* cst_crv;    // owned, one value; null when absent
};

struct CST {
  int record_type;  // 39
  short num_points;
  short inv_dir;
  CST_PT_BLK* cst_pt_blk;  // owned, num_points blocks
};

// The codes of one point as create_cst mode 2900 takes them: a 16-bit lock
// code, then a 32-bit constraint code, eight bytes per pair.
struct CST_CODE_PAIR {
  int16_t lock_code;
  int32_t constraint_code;
};
static_assert(sizeof(CST_CODE_PAIR) == 8, "eight bytes per code pair");

constexpr int COMP_CRV_MODE_VALUES = 3700;
constexpr int CST_MODE_VALUES = 2900;

// The numbers of vector (0 to 2) and scalar (0 or 1) constraints of a code.
void cst_constraint_counts(int code, int* vectors, int* scalars);

// A new COMP_CRV, or null.  Modes -1 and 0: no members, tolerance -1.0.
// Mode 3700: ncurves (int), the addresses of curve_ids, directions and
// continuity (int arrays), closed (int), tolerance (double); the arrays are
// copied, and a count below 1 is stored as 0 with room for one value in each
// array.  Error 2 for a bad mode (the record returned with only its type
// set), error 7 for a null array address and error 6 for a failed
// allocation (null in both).
COMP_CRV* create_comp_crv(int mode, ...);
// create_comp_crv mode 3700 with every field of the source.
COMP_CRV* copy_comp_crv(COMP_CRV** source);
// Releases the three arrays and the record and nulls the pointer; nothing
// for a missing record.
void free_comp_crv(COMP_CRV** curve);
void print_comp_crv(const COMP_CRV* curve);

// A new CST, or null.  Modes -1 and 0: no points.  Mode 2900: num_points
// and inv_dir (shorts), the address of num_points CST_CODE_PAIRs, the
// address of a flat array of doubles consumed point by point: three
// coordinates, three values per vector constraint, one value when the code
// has a scalar constraint.  Error 2 ("create_cst") and null for a bad mode,
// a negative count or a constraint code that does not fit in 16 bits; error
// 7 for a null address; error 6 when the record cannot be allocated; a
// failed allocation of its arrays gives null without a message.
CST* create_cst(int mode, ...);
// A deep copy built directly from the source record, or null.
CST* copy_cst(CST** source);
// Releases every block's arrays, the blocks and the record and nulls the
// pointer; nothing for a missing record.
void free_cst(CST** cst);
void print_cst(const CST* cst);
