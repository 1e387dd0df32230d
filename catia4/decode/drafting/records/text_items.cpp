/*
 * Steps through the variable-length text items of a record and hands out pointers into the
 * record's own copy, so the view must outlive the walker and any item taken from it.
 */
#include "catia4/decode/drafting/records/text_items.h"

Text_items::Text_items(Sub_record_view& record) : record_(record) {
  if (record_.holds(2, 2)) count_ = record_.hw(1);
}

bool Text_items::next(Text_item& item) {
  if (walked_ >= count_) return false;
  const long s = start_;
  // holds does not mark the view, so a short record shows in ended_early() alone.
  if (!record_.holds(s, 28)) {
    early_ = true;
    return false;
  }
  const int n = record_.hw_at(s + 8);
  if (n < 0 || !record_.holds(s + 28, n)) {
    early_ = true;
    return false;
  }
  item.start = s;
  item.factor = record_.real_at(s);
  item.chars = n;
  item.graphism = record_.hw_at(s + 10);
  item.role = record_.u8(s + 12);
  item.group = record_.u8(s + 15);
  item.text = record_.bytes() + s + 28;
  if (first_group_ < 0) first_group_ = item.group;
  // Characters are padded to four bytes: n = 5 takes 8, and the item ends at s + 36.
  long e = s + 28 + 4L * ((n + 3) / 4);
  if (record_.holds(e + 8, 2)) {
    const int c = record_.hw_at(e + 8);
    if (item.group != first_group_ || e + 8 + c > record_.length()) e += 8;
  }
  start_ = e;
  ++walked_;
  return true;
}

int text_role(int k) {
  static const int roles[11] = {9, 3, 4, 6, 2, 5, 14, 15, 17, 13, 16};
  return k >= 0 && k <= 10 ? roles[k] : -1;
}
