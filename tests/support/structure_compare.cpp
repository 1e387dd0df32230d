// Field-by-field comparison of the product structure records.
#include "gco/records/structure.h"
#include "tests/support/record_compare.h"

// Passes the fields of two product structure records, pair by pair, to a Differences object under
// dotted names such as "design.name". The three functions have the same signature and cast their
// void pointers unchecked, so both arguments must be non-null records of the function's own type.
// They share no state beyond the Differences object.
void compare_design(const void* a, const void* b, Differences& d) {
  const DESIGN& x = *static_cast<const DESIGN*>(a);
  const DESIGN& y = *static_cast<const DESIGN*>(b);
  d.number("design.record_type", x.record_type, y.record_type);
  d.text("design.name", x.name, y.name);
  d.number("design.design_code", x.design_code, y.design_code);
  d.number("design.creation_time", x.creation_time, y.creation_time);
  d.number("design.modification_time", x.modification_time, y.modification_time);
  d.real("design.units", x.units, y.units);
}

void compare_detail(const void* a, const void* b, Differences& d) {
  const DETAIL& x = *static_cast<const DETAIL*>(a);
  const DETAIL& y = *static_cast<const DETAIL*>(b);
  d.number("detail.record_type", x.record_type, y.record_type);
  d.number("detail.num_ents", x.num_ents, y.num_ents);
  d.both("detail.member_ids", x.member_ids, y.member_ids);
  // One count bounds the reading of both arrays, so the ids are compared only when the counts
  // agree.
  if (x.num_ents == y.num_ents) d.ints("detail.member_ids", x.member_ids, y.member_ids, x.num_ents);
}

void compare_ditto(const void* a, const void* b, Differences& d) {
  const DITTO& x = *static_cast<const DITTO*>(a);
  const DITTO& y = *static_cast<const DITTO*>(b);
  d.number("ditto.record_type", x.record_type, y.record_type);
  d.number("ditto.detail_id", x.detail_id, y.detail_id);
  d.real("ditto.scale", x.scale, y.scale);
  d.reals("ditto.transform", x.transform, y.transform, 12);
}
