// The .gco writers of contour solids, contour domains and fillet points.

#include "gco/records/contour_output.h"

#include "gco/records/feature_stream.h"

int put_cont_dom(gco_stream* stream, const CONT_DOM* record) {
  if (!record) return -1;
  // The three arrays count as one: a single null among them makes the second argument false for
  // the whole domain.
  const int n = items_to_write(
      record->ncurves, record->curve_ids && record->values && record->value_exprs);
  Body_writer out{stream};
  out.integer(n);
  out.integers(record->curve_ids, n);
  out.reals(record->values, n);
  // Fields are written in columns, not curve by curve: with n = 2 the order is 2, id 0, id 1,
  // value 0, value 1, text 0, text 1.
  for (int i = 0; i < n; ++i) out.text(record->value_exprs[i]);
  return out.status;
}

int put_cont_sol(gco_stream* stream, const CONT_SOL* record) {
  if (!record) return -1;
  const int n = items_to_write(record->ndoms, record->doms != nullptr);
  Body_writer out{stream};
  out.integer(n);
  // Each domain goes through its own writer on the same stream; a null slot in doms makes that
  // writer return -1.
  for (int i = 0; i < n; ++i) out.sub([&] { return put_cont_dom(stream, record->doms[i]); });
  out.integer(record->closed);
  return out.status;
}

int put_fillet_point(gco_stream* stream, const FILLET_POINT* record) {
  if (!record) return -1;
  Body_writer out{stream};
  out.real(record->radius);
  out.text(record->radius_expr);
  out.real(record->parameter);
  out.integer(record->tangency_type);
  out.real(record->tangency_value);
  return out.status;
}
