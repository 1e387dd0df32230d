/*
 * Adds sets and layer filters to a model under construction by creating elements through the model
 * builder and then rewriting their links, next handles and sub-records.
 */
#include "tests/support/catia4/catia4_set_builder.h"

#include <algorithm>

namespace c4test {

namespace {
Sub_record name_record(const std::string& name) {
  std::string s = name;
  // An empty name becomes 8 blanks, a 9-character one grows to 16.
  s.resize(std::max<size_t>(8, (s.size() + 7) / 8 * 8), ' ');
  return Sub_record{1, Payload().text(s)};
}
}  // namespace

int add_sets(Model_builder& b, const std::vector<Set_definition>& sets) {
  const int first = b.add_element(Element{});
  const int count = static_cast<int>(sets.size());
  // All set elements exist before any is linked, so handle + 1 below is valid; this needs
  // consecutive handles.
  for (int i = 1; i < count; ++i) b.add_element(Element{});
  for (int i = 0; i < count; ++i) {
    const Set_definition& d = sets[static_cast<size_t>(i)];
    const int handle = first + i;
    Element& set = b.element(handle);
    set.type = 0;
    set.subtype = 128;
    set.chain = Chain::none;
    set.links = {Link{0x7A, -1, Model_builder::master},
                 i + 1 < count ? Link{0x7A, handle + 1} : Link{0x7A, -1, Model_builder::master}};
    set.subs = {name_record(d.name)};
    int previous = handle;
    for (int member : d.members) {
      b.element(previous).next = member;
      Element& m = b.element(member);
      m.chain = Chain::none;
      previous = member;
    }
    // A set without members points to itself, or straight to the tail.
    b.element(previous).next = d.tail >= 0 ? d.tail : handle;
  }
  if (count > 0) b.set_next_set(first);
  return first;
}

int add_layer_filter(Model_builder& b, const std::string& name, const std::vector<int>& shown) {
  std::vector<unsigned char> mask(32, 0xFF);
  mask[31] = 0xFE;
  // Layer 10 clears 0x20 in byte 1, leaving 0xDF; layers outside 0 to 254 are ignored.
  for (int layer : shown)
    if (layer >= 0 && layer < 255)
      mask[static_cast<size_t>(layer / 8)] &= static_cast<unsigned char>(~(0x80u >> (layer % 8)));
  Element e;
  e.type = 251;
  e.subtype = 0;
  e.record_kind = 32769;
  e.chain = Chain::misc_group;
  e.subs = {name_record(name), Sub_record{2, Payload().raw(mask)}};
  return b.add_element(e);
}

}  // namespace c4test
