// Clearing up after a kernel construction.
#include "psbody/kernel_made.h"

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
