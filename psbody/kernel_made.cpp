// Clearing up after a kernel construction.
#include "psbody/kernel_made.h"

#include <vector>

#include "platform/parasolid/kernel_check.h"
#include "platform/parasolid/kernel_lists.h"
#include "platform/parasolid/kernel_session.h"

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
  std::vector<int> all_bodies = bodies;
  if (body != 0) all_bodies.insert(all_bodies.begin(), body);
  delete_free(all_bodies);
  delete_free(geometry);
  body = 0;
  bodies.clear();
  geometry.clear();
}

void Kernel_made::keep_body() {
  delete_free(bodies);
  delete_free(geometry);
  body = 0;
  bodies.clear();
  geometry.clear();
}

int kernel_check_faults(int body, int* first_token, int* ifail) {
  const int none = 0;
  int tokens = 0, entities = 0, positions = 0, count = 0;
  *first_token = 0;
  CHCKEN(&body, &none, nullptr, &tokens, &entities, &positions, &count, ifail);
  if (*ifail != 0) return 0;
  const int first = 1, one = 1;
  int read = 0;
  if (count > 0) GTINLI(&tokens, &first, &one, first_token, &read);
  // The positions are a list of one real list per fault.
  std::vector<int> points(static_cast<std::size_t>(count > 0 ? count : 0));
  if (count > 0 && positions != 0) {
    GTTGLI(&positions, &first, &count, points.data(), &read);
    if (read == 0) delete_free(points);
  }
  delete_free({tokens, entities, positions});
  return count;
}
