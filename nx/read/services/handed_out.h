#pragma once
// What NX hands out to the readers, released with UF_free when it goes: a
// text, and a tag array with its count.

#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_types.h"

struct Nx_text {
  char* text = nullptr;
  Nx_text() = default;
  Nx_text(Nx_text&& o) noexcept : text(o.text) { o.text = nullptr; }
  Nx_text(const Nx_text&) = delete;
  Nx_text& operator=(const Nx_text&) = delete;
  ~Nx_text() { UF_free(text); }
  // Takes another handed-out text in place of this one.
  void take(char* other) {
    UF_free(text);
    text = other;
  }
};

struct Nx_tags {
  tag_t* tags = nullptr;
  int count = 0;
  Nx_tags() = default;
  Nx_tags(const Nx_tags&) = delete;
  Nx_tags& operator=(const Nx_tags&) = delete;
  ~Nx_tags() { UF_free(tags); }
};
