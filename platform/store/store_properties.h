#pragma once
// A property of each kind made in one step, for the layers that build their
// store objects by hand.

#include <string>
#include <utility>
#include <vector>

#include "platform/store/store.h"

inline Store_property store_text_property(std::string text) {
  Store_property p;
  p.kind = Store_kind::text;
  p.text = std::move(text);
  return p;
}

inline Store_property store_ints_property(std::vector<int> values, Store_kind kind = Store_kind::ints) {
  Store_property p;
  p.kind = kind;
  p.ints = std::move(values);
  return p;
}

inline Store_property store_reals_property(std::vector<double> values) {
  Store_property p;
  p.kind = Store_kind::reals;
  p.reals = std::move(values);
  return p;
}
