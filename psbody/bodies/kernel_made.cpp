// Clearing up after a kernel construction.
#include "psbody/bodies/kernel_made.h"

#include <vector>

#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/bodies/ps_body_checks.h"

namespace {

void delete_free(const std::vector<int>& tags) {
  // In use (attached to a body kept) or gone already: left as it is.
  for (int tag : tags) {
    int ifail = 0;
    if (tag != 0) DELENT(&tag, &ifail);
  }
}

}  // namespace

void Kernel_made::discard() {
  delete_free({body});
  delete_free(geometry);
  body = 0;
  geometry.clear();
}

void Kernel_made::keep_body() {
  delete_free(geometry);
  body = 0;
  geometry.clear();
}

int kernel_check_faults(int body, int* first_token, int* ifail) {
  *first_token = 0;
  Ps_check_lists check;
  check.check(body);
  *ifail = check.fault;
  if (*ifail != 0) return 0;
  const int first = 1, one = 1;
  int read = 0;
  if (check.count > 0) GTINLI(&check.tokens, &first, &one, first_token, &read);
  return check.count;
}
