#include "tests/support/catia5/probe_symbols.h"

#include <cstdio>
#include <cstring>

#include "catia5/helper_library/symbols.h"

int probe_utf8(int argc, char** argv) {
  if (argc != 1) return 2;
  CATUnicodeString text;
  if (text.BuildFromUTF8(argv[0]) != S_OK) text.BuildFromChar(argv[0]);
  CATUnicodeString result;
  int length = 0;
  const int rc = VXC_convert_CATIA5_string_to_utf8(text, result, &length);
  for (const char c : result.utf8()) std::printf("%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
  std::printf("\n");
  return rc == 0 ? 0 : 1;
}

int probe_gco(int argc, char** argv) {
  if (argc != 1) return 2;
  int code = 0;
  int count = 0;
  const int rc = VXC_convert_CATIA5_string_to_gco_char(argv[0], &code, &count);
  std::printf("count %d code %d\n", count, code);
  return rc == 0 ? 0 : 1;
}
