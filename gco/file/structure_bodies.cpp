// The .gco bodies of the product structure records (DESIGN, DETAIL and
// GROUP, DITTO) in both directions.
#include "gco/file/structure_bodies.h"

#include <climits>
#include <cstddef>

#include "gco/file/gco_stream.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"

namespace {

constexpr int design_body_version = 1;
constexpr int detail_body_version = 3;
constexpr int ditto_body_version = 3;

}  // namespace

int put_design(gco_stream* stream, const DESIGN* design, int* status) {
  if (*status != 0 || !design) return *status;
  int r = put_int(stream, design_body_version);
  if (r == 0) r = put_chars(stream, design->name);
  if (r == 0) r = put_char(stream, design->design_code);
  if (r == 0) r = put_int(stream, design->creation_time);
  if (r == 0) r = put_int(stream, design->modification_time);
  if (r == 0) r = put_double(stream, design->units);
  *status = r;
  return r;
}

int put_detail(gco_stream* stream, const DETAIL* detail, int* status) {
  if (*status != 0) return *status;
  // A record whose members are missing is written as one without members.
  const int count = detail && (detail->member_ids || detail->num_ents <= 0) ? detail->num_ents : 0;
  int r = put_int(stream, detail_body_version);
  if (r == 0) r = put_int(stream, count);
  for (int k = 0; k < count && r == 0; ++k) r = put_int(stream, detail->member_ids[k]);
  *status = r;
  return r;
}

int put_ditto(gco_stream* stream, const DITTO* ditto, int* status) {
  if (*status != 0) return *status;
  int r = put_int(stream, ditto_body_version);
  if (r == 0) r = put_int(stream, ditto && ditto->detail_id >= 0 ? ditto->detail_id : -1);
  if (ditto && ditto->detail_id >= 0) {
    if (r == 0) r = put_double(stream, ditto->scale);
    for (int k = 0; k < 12 && r == 0; ++k) r = put_double(stream, ditto->transform[k]);
  }
  *status = r;
  return r;
}

int get_design(gco_stream* stream, DESIGN** design) {
  int version = 0;
  char* name = nullptr;
  char code = 0;
  int created = 0;
  int modified = 0;
  double units = 0.0;
  int r = get_int(stream, &version);
  if (r == 0) r = get_char_string(stream, &name);
  if (r == 0) r = get_char(stream, &code);
  if (r == 0) r = get_int(stream, &created);
  if (r == 0) r = get_int(stream, &modified);
  if (r == 0) r = get_double(stream, &units);
  *design = create_design(900, name, code, created, modified, units);
  gco_free(name);
  if (r == 0 && !*design) r = -1;
  return r;
}

int get_detail(gco_stream* stream, DETAIL** detail) {
  *detail = nullptr;
  int version = 0;
  int count = 0;
  int r = get_int(stream, &version);
  if (r == 0) r = get_int(stream, &count);
  if (r != 0) return r;
  if (count < 0) return 0;
  if (check_gco_count(stream, count, INT_MAX, 1, "member count") != 0) return -1;
  int* ids = static_cast<int*>(gco_calloc(count > 0 ? static_cast<std::size_t>(count) : 1,
                                          sizeof(int)));
  if (!ids) {
    log_error("Error in creation of detail object\n");
    return -1;
  }
  for (int k = 0; k < count && r == 0; ++k) r = get_int(stream, &ids[k]);
  *detail = create_detail(2700, count, ids);
  gco_free(ids);
  if (!*detail) {
    log_error("Error in creation of detail object\n");
    return -1;
  }
  return r;
}

int get_ditto(gco_stream* stream, DITTO** ditto) {
  *ditto = nullptr;
  int version = 0;
  int detail_id = 0;
  int r = get_int(stream, &version);
  if (r == 0) r = get_int(stream, &detail_id);
  if (r != 0) return r;
  if (detail_id < 0) return 0;
  double scale = 0.0;
  double transform[12] = {};
  r = get_double(stream, &scale);
  for (int k = 0; k < 12 && r == 0; ++k) r = get_double(stream, &transform[k]);
  *ditto = create_ditto(2710, detail_id, scale, transform);
  if (!*ditto) {
    log_error("Error in creation of ditto object\n");
    return -1;
  }
  return r;
}
