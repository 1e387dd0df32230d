#pragma once
// The SHA-256 digest of bytes (FIPS 180-4), for the receipts of the
// kernel's check that one session leaves for another (kernel_check.h).

#include <string>
#include <string_view>

// The digest of the bytes as 64 lower-case hexadecimal digits.
std::string kernel_sha256_hex(std::string_view bytes);
