// The write option object: slot types, construction, copies, accessors and
// defaults.
#include "catia5/options/write_args.h"

#include <array>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"

namespace {

struct Slot_range {
  int first, last;
  Write_slot_kind kind;
};

constexpr Slot_range slot_ranges[] = {
    {0, 1, Write_slot_kind::integer},     {2, 2, Write_slot_kind::real32},     {3, 11, Write_slot_kind::integer},
    {12, 14, Write_slot_kind::real32},    {15, 21, Write_slot_kind::integer},  {22, 22, Write_slot_kind::text},
    {23, 23, Write_slot_kind::integer},   {24, 32, Write_slot_kind::text},     {33, 45, Write_slot_kind::integer},
    {46, 47, Write_slot_kind::real64},    {48, 48, Write_slot_kind::integer},  {49, 49, Write_slot_kind::real64},
    {50, 50, Write_slot_kind::text},      {51, 51, Write_slot_kind::integer},  {52, 52, Write_slot_kind::text},
    {53, 53, Write_slot_kind::integer},   {54, 54, Write_slot_kind::text},     {55, 57, Write_slot_kind::integer},
    {58, 58, Write_slot_kind::real64},    {59, 60, Write_slot_kind::integer},  {61, 61, Write_slot_kind::real64},
    {62, 62, Write_slot_kind::integer},   {63, 63, Write_slot_kind::real64},   {64, 65, Write_slot_kind::integer},
    {66, 66, Write_slot_kind::real64},    {67, 78, Write_slot_kind::integer},  {79, 79, Write_slot_kind::real64},
    {80, 84, Write_slot_kind::integer},   {85, 85, Write_slot_kind::real64},   {86, 87, Write_slot_kind::integer},
    {88, 89, Write_slot_kind::real64},    {90, 101, Write_slot_kind::integer}, {102, 102, Write_slot_kind::real64},
    {103, 106, Write_slot_kind::integer}, {107, 107, Write_slot_kind::real64}, {108, 109, Write_slot_kind::integer},
    {110, 111, Write_slot_kind::text},    {112, 115, Write_slot_kind::integer}, {116, 116, Write_slot_kind::text},
    {117, 120, Write_slot_kind::integer}, {121, 122, Write_slot_kind::text},   {123, 126, Write_slot_kind::integer},
    {127, 128, Write_slot_kind::text},    {129, 130, Write_slot_kind::real64}, {131, 134, Write_slot_kind::integer},
};

constexpr std::array<Write_slot_kind, CATIA5_WRITE_ARG_SLOTS> make_kinds() {
  std::array<Write_slot_kind, CATIA5_WRITE_ARG_SLOTS> kinds{};
  for (const Slot_range& r : slot_ranges)
    for (int n = r.first; n <= r.last; ++n) kinds[static_cast<std::size_t>(n)] = r.kind;
  return kinds;
}
constexpr std::array<Write_slot_kind, CATIA5_WRITE_ARG_SLOTS> slot_kinds = make_kinds();

// Int slots whose default is not 0.
constexpr std::pair<int, int> int_defaults[] = {
    {6, 1},   {7, 1},   {8, 1},   {16, 1},  {17, 1},  {20, 1},   {21, -1},  {23, 1},   {34, 1},
    {36, 1},  {38, 1},  {39, 1},  {41, 1},  {42, 1},  {43, 1},   {57, 1},   {62, 1},   {67, -1},
    {68, -1}, {70, 1},  {71, 1},  {73, 1},  {74, 1},  {87, 1},   {98, 1},   {101, -1}, {103, -1},
    {104, 1}, {115, 1}, {119, 2}, {123, 1}, {131, 1}, {134, 1},
};
constexpr std::pair<int, float> float_defaults[] = {{2, 0.0001f}, {12, 1.0f}, {13, 0.5f}, {14, 1.0f}};
constexpr std::pair<int, double> double_defaults[] = {
    {46, 100000.0}, {47, 1e-08}, {49, 0.01},   {58, 0.001},   {61, 0.0},   {63, 0.001},  {66, 0.0},  {79, 0.0001},
    {85, 1e-08},    {88, -0.1},  {89, -0.1},   {102, 0.0001}, {107, 0.0},  {129, 1e-06}, {130, 0.001},
};

bool is(Catia5_write_arg_type type, Write_slot_kind kind) { return write_slot_kind(type) == kind; }

}  // namespace

Write_slot_kind write_slot_kind(Catia5_write_arg_type type) {
  if (type < 0 || type >= CATIA5_WRITE_ARG_SLOTS) return Write_slot_kind::none;
  return slot_kinds[static_cast<std::size_t>(type)];
}

catia5_write_args::catia5_write_args() {
  for (Slot& slot : slots_) std::memset(&slot, 0, sizeof slot);
  for (int n = 0; n < CATIA5_WRITE_ARG_SLOTS; ++n) {
    switch (write_slot_kind(n)) {
      case Write_slot_kind::real32: slots_[n].f = 0.0f; break;
      case Write_slot_kind::real64: slots_[n].d = 0.0; break;
      case Write_slot_kind::text: slots_[n].t = nullptr; break;
      default: slots_[n].i = 0; break;
    }
  }
  Progress_switches& s = progress_switches;
  s.header = s.footer = s.list = s.errors = s.options = s.warnings = s.info = s.read_ents = s.write_ents = 1;
  s.debug = 0;
}

catia5_write_args::~catia5_write_args() { release_texts(); }

void catia5_write_args::release_texts() {
  for (int n = 0; n < CATIA5_WRITE_ARG_SLOTS; ++n)
    if (is(n, Write_slot_kind::text)) gco_free_and_null(slots_[n].t);
}

catia5_write_args& catia5_write_args::operator=(const catia5_write_args& other) {
  if (this == &other) return *this;
  for (int n = 0; n < CATIA5_WRITE_ARG_SLOTS; ++n) {
    if (!is(n, Write_slot_kind::text)) {
      slots_[n] = other.slots_[n];
    } else if (!other.slots_[n].t) {
      gco_free_and_null(slots_[n].t);
    } else {
      set_write_arg(n, other.slots_[n].t);
    }
  }
  return *this;
}

int catia5_write_args::set_write_arg(Catia5_write_arg_type type, int value) {
  if (!is(type, Write_slot_kind::integer)) return 0;
  slots_[type].i = value;
  return 1;
}

int catia5_write_args::set_write_arg(Catia5_write_arg_type type, double value) {
  if (!is(type, Write_slot_kind::real64)) return 0;
  slots_[type].d = value;
  return 1;
}

int catia5_write_args::set_write_arg(Catia5_write_arg_type type, const char* value) {
  if (!value || !is(type, Write_slot_kind::text)) return 0;
  const std::size_t size = std::strlen(value) + 1;
  char* copy = static_cast<char*>(gco_malloc(size));
  if (!copy) return 0;
  std::memcpy(copy, value, size);
  gco_free_and_null(slots_[type].t);
  slots_[type].t = copy;
  return 1;
}

bool catia5_write_args::store_number(Catia5_write_arg_type type, double value) {
  switch (write_slot_kind(type)) {
    case Write_slot_kind::integer: slots_[type].i = static_cast<int>(value); return true;
    case Write_slot_kind::real32: slots_[type].f = static_cast<float>(value); return true;
    case Write_slot_kind::real64: slots_[type].d = value; return true;
    default: return false;
  }
}

int catia5_write_args::get_write_arg(Catia5_write_arg_type type, int* out) const {
  if (out) *out = 0;
  if (!is(type, Write_slot_kind::integer)) return 0;
  if (out) *out = slots_[type].i;
  return 1;
}

int catia5_write_args::get_write_arg(Catia5_write_arg_type type) const {
  return is(type, Write_slot_kind::integer) ? slots_[type].i : 0;
}

int catia5_write_args::get_write_arg(Catia5_write_arg_type type, float* out) const {
  if (out) *out = 0.0f;
  if (!is(type, Write_slot_kind::real32)) return 0;
  if (out) *out = slots_[type].f;
  return 1;
}

float catia5_write_args::get_write_arg_float(Catia5_write_arg_type type) const {
  return is(type, Write_slot_kind::real32) ? slots_[type].f : 0.0f;
}

int catia5_write_args::get_write_arg(Catia5_write_arg_type type, double* out) const {
  if (out) *out = 0.0;
  if (!is(type, Write_slot_kind::real64)) return 0;
  if (out) *out = slots_[type].d;
  return 1;
}

double catia5_write_args::get_write_arg_double(Catia5_write_arg_type type) const {
  return is(type, Write_slot_kind::real64) ? slots_[type].d : 0.0;
}

int catia5_write_args::get_write_arg(Catia5_write_arg_type type, char** out) const {
  if (out) *out = nullptr;
  if (!is(type, Write_slot_kind::text)) return 0;
  if (out) *out = slots_[type].t;
  return 1;
}

char* catia5_write_args::get_write_arg_char(Catia5_write_arg_type type) const {
  return is(type, Write_slot_kind::text) ? slots_[type].t : nullptr;
}

void catia5_write_args::set_default_write_args() {
  for (int n = 0; n < CATIA5_WRITE_ARG_TYPED; ++n) {
    switch (write_slot_kind(n)) {
      case Write_slot_kind::integer: slots_[n].i = 0; break;
      case Write_slot_kind::real32: slots_[n].f = 0.0f; break;
      case Write_slot_kind::real64: slots_[n].d = 0.0; break;
      case Write_slot_kind::text: gco_free_and_null(slots_[n].t); break;
      case Write_slot_kind::none: break;
    }
  }
  for (const auto& [n, v] : int_defaults) slots_[n].i = v;
  for (const auto& [n, v] : float_defaults) slots_[n].f = v;
  for (const auto& [n, v] : double_defaults) slots_[n].d = v;
}
