// The sweeps of rectangular space reservations (reservation_builders.h).
#include "catia5/reservations/reservation_block.h"
#include "catia5/reservations/reservation_builders.h"

int create_reservation_sweeps(const Reservation_settings& s, unsigned int, unsigned int, double, double, double, double,
                              CATIArrSegmentsString*, GCO_block_struct*) {
  reservation_print(s, "Error: Rectangular reservation sweeps are not built\n");
  return 1;
}
