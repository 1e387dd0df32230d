#pragma once
// What one construction of a kernel body made, so that a failed
// construction leaves nothing behind: the body and every free curve,
// surface, point, transform or list made on the way.  Deleting the body
// takes the geometry attached to it; the rest goes tag by tag.

#include <vector>

struct Kernel_made {
  int body = 0;
  std::vector<int> geometry;  // made on the way, in order
  std::vector<int> bodies;    // further bodies made on the way

  // Deletes the body, the further bodies and whatever of the geometry is
  // still free; the record is left empty.
  void discard();
  // The body stays; geometry still free (made but never attached) goes.
  void keep_body();
};
