// GD&T symbol characters and hatch angles.
#include "pmi/prep/gdt_symbols.h"

#include <cmath>
#include <numbers>

int gdt_code_to_gco_char(int code) {
  struct Symbol {
    int code;
    int character;
  };
  static constexpr Symbol symbols[] = {
      {5001, 157}, {5002, 163}, {5003, 153}, {5004, 161}, {5005, 154}, {5006, 152},
      {5007, 159}, {5008, 158}, {5009, 160}, {5010, 155}, {5011, 156}, {5012, 151},
      {5013, 162}, {5014, 164}, {5020, 131}, {5021, 145}, {5022, 82},  {5023, 146},
      {5101, 167}, {5102, 168}, {5103, 169},
  };
  // Linear search with each code listed once: 5020 yields 131, while 5015 is in no row and falls
  // through to the blank.
  for (const Symbol& s : symbols)
    if (s.code == code) return s.character;
  return 32;
}

void add_half_turn(const double* transform, double* angle) {
  if (!transform || !angle) return;
  const double rotation = std::atan2(transform[1], transform[0]) * 180.0 / std::numbers::pi;
  // fmod keeps the sign of the sum: 170 + 30 gives 20, but a sum of -30 stays -30 and needs the
  // half turn added below.
  double a = std::fmod(*angle + rotation, 180.0);
  if (!std::isfinite(a)) return;
  if (a < 0) a += 180.0;
  // A tiny negative value plus 180 can round to exactly 180.
  if (a >= 180.0) a -= 180.0;
  if (a > 179.0) a = 0.0;
  *angle = a;
}
