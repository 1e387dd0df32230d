#pragma once
// The walk over the text items of an annotation's text sub-record (165):
// item count in hw 1, global size at byte 8, items from byte 16.  An item
// of n characters starting at s ends at s + 28 + 4 * ceil(n / 4), 8 bytes
// later when its group differs from the first item's or when the next
// item's character count would carry it past the record.  The walk never
// leaves the copy: an item whose header or characters do not fit ends it
// early.
#include "catia4/decode/drafting/records/sub_record_view.h"

struct Text_item {
  long start = 0;     // byte offset of the item
  double factor = 0;  // size factor f
  int chars = 0;      // character count n
  int graphism = 0;
  int role = 0;
  int group = 0;
  const unsigned char* text = nullptr;  // the n characters inside the copy
};

class Text_items {
 public:
  explicit Text_items(Sub_record_view& record);
  int count() const { return count_; }
  // The next item; false after the item count or at the record's end.
  bool next(Text_item& item);
  // True when the walk ended before the item count.
  bool ended_early() const { return early_; }

 private:
  Sub_record_view& record_;
  int count_ = 0;
  int walked_ = 0;
  long start_ = 16;
  int first_group_ = -1;
  bool early_ = false;
};

// Role of text k (0 to 10): 9, 3, 4, 6, 2, 5, 14, 15, 17, 13, 16.
int text_role(int k);
