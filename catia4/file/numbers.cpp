/*
 * Converts reals between the file's big-endian IEEE or IBM hexadecimal form and native doubles.
 * One module-wide flag holds the form of the current part; the model-level readers and the writer
 * at the end choose their conversion by it, while the ibm and ieee routines convert regardless of
 * it. The flag must therefore be set before any real of a model is read.
 */
#include "catia4/file/numbers.h"

#include <cmath>
#include <cstring>

namespace {

int g_model_form_mvs = 0;

// Copying the bytes first allows an address of any alignment.
uint64_t load_be64(const void* address) {
  unsigned char b[8];
  std::memcpy(b, address, 8);
  uint64_t v = 0;
  for (unsigned char c : b) v = (v << 8) | c;
  return v;
}

void store_be64(uint64_t v, unsigned char* out) {
  for (int i = 7; i >= 0; --i) {
    out[i] = static_cast<unsigned char>(v & 0xFF);
    v >>= 8;
  }
}

double bits_to_double(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

uint64_t double_to_bits(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  return bits;
}

// The seven fraction bytes of an IBM double, below the sign and the 7-bit exponent.
constexpr uint64_t kFraction56 = (uint64_t{1} << 56) - 1;

}  // namespace

uint16_t swap_bytes_16(uint16_t half) { return static_cast<uint16_t>((half >> 8) | (half << 8)); }

uint32_t swap_bytes_32(uint32_t word) {
  return (word >> 24) | ((word >> 8) & 0xFF00u) | ((word << 8) & 0xFF0000u) | (word << 24);
}

double swap_bytes_64(const void* address) { return bits_to_double(load_be64(address)); }

double read_be_float(const void* address) {
  unsigned char b[4];
  std::memcpy(b, address, 4);
  const uint32_t bits = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// In the MVS form the bytes are copied in native order without decoding; file_real_to_native is
// the reader that decodes hexadecimal reals.
double read_be_double(const void* address) {
  if (g_model_form_mvs) {
    double d;
    std::memcpy(&d, address, 8);
    return d;
  }
  return swap_bytes_64(address);
}

// The value is 0.f times 16 to the power e7 - 64. For 100, stored as 42 64 followed by zeros, e7
// is 66 and the top fraction byte 100; two right shifts make it 25 and b -1, so the exponent field
// is 264 - 1 + 766 = 1029, which is 25/16 times 2^6.
double ibm_to_ieee_double(const void* address) {
  const uint64_t raw = load_be64(address);
  const bool negative = (raw >> 63) != 0;
  const int e7 = static_cast<int>((raw >> 56) & 0x7F);
  uint64_t f = raw & kFraction56;  // bytes 1 to 7
  int b = -3;
  for (int shifts = 0; (f >> 48) == 0 && shifts < 7; ++shifts) {
    f = (f << 8) & kFraction56;
    b -= 8;
  }
  // A zero fraction is zero whatever the exponent says, and a sign on it is dropped.
  if ((f >> 48) == 0) return 0.0;
  // Up to three low bits fall off here, since 56 fraction bits must fit into 53; the result is
  // truncated, not rounded.
  for (int n = 0; (f >> 48) >= 32 && n < 3; ++n) {
    f >>= 1;
    ++b;
  }
  for (int n = 0; (f >> 48) < 16 && n < 4; ++n) {
    f = (f << 1) & kFraction56;
    --b;
  }
  // The leading one stands at bit 52: it becomes the hidden bit.
  const uint64_t exponent = static_cast<uint64_t>(4 * e7 + b + 766);
  // The exponent field lies between 711 and 1274, so no input gives an infinity, a NaN or a
  // subnormal.
  uint64_t bits = (exponent << 52) | (f & ((uint64_t{1} << 52) - 1));
  if (negative) bits |= uint64_t{1} << 63;
  return bits_to_double(bits);
}

// Both IBM lengths share the same exponent byte, so four zero bytes extend a single without
// changing its value.
double ibm_single_to_ieee_double(const void* address) {
  unsigned char b[8] = {};
  std::memcpy(b, address, 4);
  return ibm_to_ieee_double(b);
}

// Every call overwrites the same static result, so copy the value before calling again.
const double* ibm_to_ieee_double_static(const void* address) {
  static double result;
  result = ibm_to_ieee_double(address);
  return &result;
}

// Works in place: big-endian IEEE bytes go in, IBM bytes come out. A NaN leaves zero bytes, and
// negative zero loses its sign.
int ieee_to_ibm_double(unsigned char* bytes) {
  const double value = bits_to_double(load_be64(bytes));
  const uint64_t sign = (load_be64(bytes) >> 63) << 63;
  if (std::isnan(value)) {
    store_be64(0, bytes);
    return IBM_REFUSED;
  }
  if (value == 0.0) {
    store_be64(0, bytes);
    return IBM_EXACT;
  }
  if (std::isinf(value)) {
    store_be64(sign | (uint64_t{0x7F} << 56) | kFraction56, bytes);
    return IBM_SATURATED;
  }
  int f = 0;
  const double m = std::frexp(std::fabs(value), &f);  // |value| = m * 2^f, 0.5 <= m < 1
  // Hexadecimal exponent c = ceil(f / 4) and left shift s = f + 3 - 4c (0..3).
  const int c = (f > 0) ? (f + 3) / 4 : -((-f) / 4);
  // For 100, f is 7, so c is 2 and s is 2: the exponent byte becomes 0x42 and the top fraction
  // byte 0x64.
  const int s = f + 3 - 4 * c;
  if (c > 63) {
    store_be64(sign | (uint64_t{0x7F} << 56) | kFraction56, bytes);
    return IBM_SATURATED;
  }
  if (c < -64) {
    // Below 16^-65 only the unnormalised numbers of exponent byte 0 remain:
    // fraction = |value| * 2^312.
    const double scaled = std::ldexp(m, f + 312);
    if (scaled < 1.0) {
      store_be64(sign, bytes);
      return IBM_FLUSHED;
    }
    const auto fraction = static_cast<uint64_t>(scaled);
    store_be64(sign | fraction, bytes);
    return static_cast<double>(fraction) == scaled ? IBM_EXACT : IBM_TRUNCATED;
  }
  // 53-bit significand with its leading one at bit 52, shifted left by s.
  const auto significand = static_cast<uint64_t>(std::ldexp(m, 53));
  // s is at most 3, so the 53 bits grow to 56 at most and none is lost.
  const uint64_t fraction = significand << s;
  store_be64(sign | (static_cast<uint64_t>(64 + c) << 56) | (fraction & kFraction56), bytes);
  return IBM_EXACT;
}

// The bytes of value are passed on as they lie in memory and read as big-endian, so value must
// hold them in file order; the result does too.
double ieee_to_ibm_double_value(double value, int* status) {
  unsigned char b[8];
  std::memcpy(b, &value, 8);
  const int st = ieee_to_ibm_double(b);
  if (status != nullptr) *status = st;
  double out;
  std::memcpy(&out, b, 8);
  return out;
}

void swap_bytes_4(void* bytes) {
  auto* b = static_cast<unsigned char*>(bytes);
  unsigned char t = b[0];
  b[0] = b[3];
  b[3] = t;
  t = b[1];
  b[1] = b[2];
  b[2] = t;
}

// The status is that of the eight-byte conversion; keeping four bytes then truncates the fraction
// to 24 bits.
int ieee_to_ibm_float(unsigned char* bytes) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits = (bits << 8) | bytes[i];
  float single;
  std::memcpy(&single, &bits, 4);
  const double wide = single;  // exact
  unsigned char ibm[8];
  store_be64(double_to_bits(wide), ibm);
  const int status = ieee_to_ibm_double(ibm);
  std::memcpy(bytes, ibm, 4);
  return status;
}

void trim_trailing_blanks(char* text) {
  if (text == nullptr) return;
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

void set_model_form_mvs(int mvs) { g_model_form_mvs = mvs ? 1 : 0; }
int model_form_is_mvs() { return g_model_form_mvs; }

double file_real_to_native(const void* address) {
  return g_model_form_mvs ? ibm_to_ieee_double(address) : swap_bytes_64(address);
}

double read_model_float(const void* address) {
  return g_model_form_mvs ? ibm_single_to_ieee_double(address) : read_be_float(address);
}

// The big-endian store comes first because ieee_to_ibm_double expects that order in out, which
// needs room for 8 bytes.
int native_to_file_real(double value, unsigned char* out) {
  store_be64(double_to_bits(value), out);
  if (!g_model_form_mvs) return IBM_EXACT;
  return ieee_to_ibm_double(out);
}
