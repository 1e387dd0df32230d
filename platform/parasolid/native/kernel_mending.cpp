// Mending and offsetting: the arguments are checked, nothing is changed.
#include "platform/parasolid/api/kernel_mending.h"

#include <cmath>

#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"

namespace {

// A solid or sheet body: 0, or the failure code.
int solid_or_sheet(const int* body) {
  // The pointer stays null unless the lookup gives 0, so the kind below is read only after code ==
  // 0 has been tested; keep that order.
  const Store_object* b = nullptr;
  int code = kernel_lookup_class(body, KERNEL_CLASS_BODY, &b);
  if (code == 0 && b->properties[KB_KIND].ints[0] != KERNEL_BODY_SOLID &&
      b->properties[KB_KIND].ints[0] != KERNEL_BODY_SHEET)
    code = KERNEL_WRONG_CLASS;
  return code;
}

bool is_flag(const int* flag) { return *flag == 0 || *flag == 1; }

}  // namespace

void MENDEN(const int* option, const int* body, int* return_code, int* n_mended, int* ifail) {
  if (kernel_enter("MENDEN", ifail)) return;
  if (!option || !return_code || !n_mended) return kernel_report("MENDEN", ifail, KERNEL_NULL_ARGUMENT);
  // Option 1 is the one value taken. Any other is answered before the body is even looked up.
  if (*option != 1) return kernel_report("MENDEN", ifail, KERNEL_NOT_OFFERED);
  const int code = solid_or_sheet(body);
  if (code != 0) return kernel_report("MENDEN", ifail, code);
  // The test-only fault table can make a mend report itself done.
  const bool done = store_fault_check(kernel_session().faults, "MENDEN done").code != 0;
  *return_code = done ? KERNEL_MEND_DONE : KERNEL_MEND_NOTHING;
  *n_mended = 0;
  kernel_report("MENDEN", ifail, 0);
}

void OFFABY(const int* body, const double* offset, const int* flag_1, const int* flag_2, const int* flag_3,
            const int* flag_4, const double* tolerance, const int* limit, int* state, int* ifail) {
  if (kernel_enter("OFFABY", ifail)) return;
  if (!offset || !flag_1 || !flag_2 || !flag_3 || !flag_4 || !tolerance || !limit || !state)
    return kernel_report("OFFABY", ifail, KERNEL_NULL_ARGUMENT);
  // From here code holds the first failure: each later check runs only while it is 0, so a wrong
  // body outranks a bad offset.
  int code = solid_or_sheet(body);
  // Either sign is accepted, but not a size below the resolution, 0 included. NaN would pass both
  // size comparisons, so isfinite has to come first.
  if (code == 0 && (!std::isfinite(*offset) || std::fabs(*offset) < KERNEL_RESOLUTION ||
                    std::fabs(*offset) > 2 * KERNEL_BOX_HALF_SIZE))
    code = KERNEL_BAD_VALUE;
  if (code == 0 && (!is_flag(flag_1) || !is_flag(flag_2) || !is_flag(flag_3) || !is_flag(flag_4)))
    code = KERNEL_BAD_VALUE;
  // The tolerance has a lower bound only; the limit must be 1 or more.
  if (code == 0 && (!std::isfinite(*tolerance) || *tolerance < KERNEL_RESOLUTION || *limit < 1))
    code = KERNEL_BAD_VALUE;
  // Arguments that pass every check still end in KERNEL_NO_OFFSET, so this call never reports 0.
  // The state is 0 whichever code is reported.
  if (code == 0) code = KERNEL_NO_OFFSET;
  *state = 0;
  kernel_report("OFFABY", ifail, code);
}
