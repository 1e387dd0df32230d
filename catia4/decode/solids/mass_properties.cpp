/*
 * Copies eleven consecutive reals of an element's kind-13 sub-record into native doubles, leaving
 * all eleven zero on every error.
 */
#include "catia4/decode/solids/mass_properties.h"

#include <cstdlib>

#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"

void read_mass_properties(int, int element, double values[11], int& error) {
  error = 0;
  for (int k = 0; k < 11; ++k) values[k] = 0;
  const int record = element > 0 ? record_of_element(element) : -1;
  if (record < 0) {
    error = 1997;
    return;
  }
  int bytes = 0, e = 0;
  unsigned char* p = read_element_words(record, 13, 1, bytes, e);
  if (p == nullptr || e != 0) {
    std::free(p);
    error = 1997;
    return;
  }
  // Reals 2 to 12 of the payload, counted from 1.
  if (bytes < 12 * 8) {
    std::free(p);
    error = 2065;
    return;
  }
  // k = 0 reads from byte 8 and k = 10 ends at byte 95, hence the 96 bytes required above.
  for (int k = 0; k < 11; ++k) values[k] = file_real_to_native(p + 8 * (k + 1));
  std::free(p);
}
