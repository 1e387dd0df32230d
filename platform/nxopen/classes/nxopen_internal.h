#pragma once
// What the NX Open classes share inside the layer: the status checks (a
// non-zero status of a layer routine is thrown as an NXException carrying
// the routine's fail message) and the objects handed out for tags.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/nxopen/classes/nxopen_classes.h"

namespace NXOpen::status {

[[noreturn]] void fail(int status);

inline void check(int status) {
  if (status != 0) fail(status);
}

}  // namespace NXOpen::status

namespace NXOpen::handed {

// Every object handed out, kept for the session's life, and those of each
// tag in the order they were made.
struct Objects {
  std::vector<std::unique_ptr<TaggedObject>> owned;
  std::unordered_map<tag_t, std::vector<TaggedObject*>> by_tag;
};
Objects& objects();

// The object of the tag that is a T (the first made), or a new T of it.
template <class T>
T* hand_out(tag_t tag) {
  Objects& all = objects();
  std::vector<TaggedObject*>& of_tag = all.by_tag[tag];
  for (TaggedObject* o : of_tag)
    if (T* same = dynamic_cast<T*>(o)) return same;
  all.owned.push_back(std::make_unique<T>(tag));
  of_tag.push_back(all.owned.back().get());
  return static_cast<T*>(of_tag.back());
}

}  // namespace NXOpen::handed
