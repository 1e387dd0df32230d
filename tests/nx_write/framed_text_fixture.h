#pragma once
// The fixture of the framed-text tests: a part whose drafting-aid text
// preferences agree with the characters of the DIMENSION2 builder (size 3,
// spacing 1.2, line spacing 1.5, its font, density 1), so that a sub-text
// of the builder gets no control codes, and the progress channels open.

#include <string>

#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/scoped_env.h"

class Framed_text_test : public Nx_write_test {
 protected:
  void SetUp() override;
  Scoped_env env;
  tag_t part = NULL_TAG;
};

// Owns a record for a test.
struct Owned_dim {
  DIMENSION2* d = nullptr;
  explicit Owned_dim(DIMENSION2* dim = nullptr) : d(dim) {}
  ~Owned_dim() { free_dimension2(&d); }
  Owned_dim(const Owned_dim&) = delete;
  Owned_dim& operator=(const Owned_dim&) = delete;
};

// The markers of a record, text by text: "i" with " s<k>=<entries>" for
// each sub-text with a frame and " f=<entries>" for a text frame, the
// texts joined by "; ".
std::string frame_markers(const DIMENSION2* dim);
