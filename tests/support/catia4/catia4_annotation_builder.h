#pragma once
// CATIA V4 annotation elements (types 98 and 133) for the tests of the
// annotation decoders: the sub-records 160 to 167 laid out from named
// fields, in either model form, and kind-122 links between chain members.
#include <map>
#include <string>
#include <vector>

#include "tests/support/catia4/catia4_model_builder.h"

namespace c4test {

// Fields at byte offsets of a sub-record body; the gaps are zeros.
class Fields {
 public:
  Fields& u8(long at, unsigned v);
  Fields& u16(long at, unsigned v);  // also negative half-words (two's complement)
  Fields& f32(long at, double v);    // model short real
  Fields& f64(long at, double v);    // model double
  Fields& raw(long at, const std::vector<unsigned char>& bytes);
  // At least n bytes.
  Fields& size(long n);
  Payload payload() const;

 private:
  struct Field {
    enum Kind { b8, b16, r32, r64, bytes } kind;
    double value = 0;
    unsigned u = 0;
    std::vector<unsigned char> raw;
  };
  std::map<long, Field> fields_;
  long size_ = 0;
};

// Sub-record 160.
struct Header160 {
  int standard = 1;  // 1 ISO, 2 ANSI, 3 DIN
  int kind = 1;
  int subkind = 0;
  int link = 0;  // byte 19: 2 linked
  double angle = 0;
  double x = 0, y = 0;
};

// Sub-record 161: the areas D (W0 + W1 doubles), S, W and B, each grown to
// the largest index set.
struct Areas161 {
  int w0 = 0, w1 = 0;  // doubles of the D area: w0 + w1 (W1 also read as a flag)
  std::vector<double> D, S;
  std::vector<int> W, B;
  Areas161& d(int k, double v);
  Areas161& s(int k, double v);
  Areas161& w(int k, int v);
  Areas161& b(int k, int v);
};

struct Value_block {
  double value = 0;
  double precision = 0.01;
  double height = 1;
  int format = 1;
  int text_code = 0;  // 48 in the first block: 40-byte blocks
  int precision_type = 1;
  int refinement = 0;
};
struct Tolerance_entry {
  int value_number = 1;
  int kind = 1;  // 1 or 7 upper, 2 or 8 lower
  double value = 0;
};
// Sub-record 164.
struct Values164 {
  int projection = 0;
  std::vector<Value_block> values;
  std::vector<Tolerance_entry> tolerances;
  int count_override = -1;      // byte 3 as stored
  int tolerance_override = -1;  // byte 5 as stored
};

struct Text_spec {
  std::string chars;
  int role = 9;
  int group = 0;
  double factor = 1;
  int graphism = 1;
};
// Sub-record 165.
struct Texts165 {
  double size = 2.5;  // h0
  std::vector<Text_spec> items;
  int count_override = -1;
};

// An item of the graphic description (sub-record 166): code, nibbles c and
// d, parameter f and its size in half-words (at least 2).
struct Graphic_item {
  int code = 1;
  int c = 0, d = 0, f = 0;
  int size = 8;
  std::map<int, int> halves;  // further half-words by their index in the item
};
Graphic_item graphic_item(int code, int c, int d, int f, int size);

struct Graphic166 {
  int mask_a = 0, mask_b = 0;
  std::vector<Graphic_item> items;
  int count_override = -1;
  Fields extra;  // anything else (text block lines), written over the items
};

struct Annotation {
  int type = 98;  // or 133
  Header160 header;
  Areas161 areas;
  Fields geometry;  // sub-record 163
  Values164 values;
  Texts165 texts;
  Graphic166 graphic;
  Fields head;  // sub-record 167 (on chain heads)
  // Sub-records written: 160 to 167 less those left out.
  std::vector<int> omit;
  bool with_head = false;  // 167 is written only when set
  std::vector<int> links;  // kind-122 links, element handles in order
};

Payload header_payload(const Header160& h);
Payload areas_payload(const Areas161& a);
Payload values_payload(const Values164& v);
Payload texts_payload(const Texts165& t);
Payload graphic_payload(const Graphic166& g);

// The element; its handle.
int add_annotation(Model_builder& b, const Annotation& a);

// A horizontal distance from (0, 0) to (40, 0) with the value 25, its text
// parallel to the line; frame code `frame` around the values (bs B[5] = 2).
Annotation framed_distance(int frame = 0);

}  // namespace c4test
