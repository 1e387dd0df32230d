#pragma once
// The SHA-256 digest of bytes (FIPS 180-4), for the receipts of the
// kernel's check that one session leaves for another (kernel_check.h).

#include <string>
#include <string_view>

// The digest of the bytes as 64 lower-case hexadecimal digits, by the
// processor's SHA instructions where it has them (x86-64).
std::string kernel_sha256_hex(std::string_view bytes);

// The same digest by the portable code alone, and whether the first takes
// the instructions on this processor (for the tests).
std::string kernel_sha256_hex_portable(std::string_view bytes);
bool kernel_sha256_by_instructions();
