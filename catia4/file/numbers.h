#pragma once
// Big-endian integers, big-endian IEEE reals and IBM System/360 hexadecimal
// floating point, the number forms of CATIA V4 model files, and the run's
// model form switch (AIX: IEEE and ASCII; MVS: IBM and EBCDIC).
#include <cstdint>

uint16_t swap_bytes_16(uint16_t half);
uint32_t swap_bytes_32(uint32_t word);
// The 8 bytes at `address` reversed, as a native double (a big-endian IEEE
// double becomes the native value).
double swap_bytes_64(const void* address);

// The 4 bytes at the address as a big-endian IEEE single.
double read_be_float(const void* address);
// In the MVS form the 8 bytes as a native double unchanged (the caller has
// converted an IBM number with ibm_to_ieee_double_static first); in the AIX
// form byte-swapped.
double read_be_double(const void* address);

// 8 bytes of IBM long form (file order) as a native double.  Bits below the
// IEEE fraction are dropped (truncation); zero of either sign gives +0.0.
double ibm_to_ieee_double(const void* address);
// 4 bytes of IBM short form as a native double.
double ibm_single_to_ieee_double(const void* address);
// ibm_to_ieee_double into one static 8-byte location (overwritten by the
// next call); returns its address.
const double* ibm_to_ieee_double_static(const void* address);

// Status of a conversion to IBM form.
constexpr int IBM_EXACT = 0;       // the IBM number equals the double
constexpr int IBM_SATURATED = 1;   // magnitude above the IBM range, or an infinity:
                                   // the largest IBM value of the same sign
constexpr int IBM_FLUSHED = 2;     // magnitude below the smallest IBM value
                                   // (2^-312): zero of the same sign
constexpr int IBM_TRUNCATED = 3;   // below 16^-65: an unnormalised number of
                                   // exponent byte 0 that lost low bits
constexpr int IBM_REFUSED = -1;    // a NaN: the bytes become IBM +0

// Converts in place 8 bytes holding a big-endian IEEE double into the IBM
// long form (file order), over the whole IBM range (normalised numbers, and
// unnormalised ones of exponent byte 0 below 16^-65, so that every IBM
// value read comes back unchanged); returns one of the statuses above.  +0.0 and -0.0 give IBM +0.
int ieee_to_ibm_double(unsigned char* bytes);
// The same by value: the argument's memory bytes are taken in file order (a
// big-endian IEEE double, as swapped by the caller) and the
// result's bytes are the IBM long form in file order.  The status is stored
// when `status` is given.
double ieee_to_ibm_double_value(double value, int* status = nullptr);

// Reverses the order of the 4 bytes at the address in place (a big-endian
// word or single becomes native and back).
void swap_bytes_4(void* bytes);

// Replaces the big-endian IEEE single at `bytes` by the big-endian IBM short
// form of the same value: the first 4 bytes of its IBM long form
// (ieee_to_ibm_double of the widened value), so the 24 leading fraction bits
// cut toward zero, over the same full exponent range.  Returns the status of
// the long conversion.
int ieee_to_ibm_float(unsigned char* bytes);

// Replaces trailing blanks (32) by zero bytes, stopping at the first
// non-blank character or at the start of the string.
void trim_trailing_blanks(char* text);

// The run's model form: 1 MVS, 0 AIX.  Set by the "mvs" option at the start
// of a read and then by each model's identification card.
void set_model_form_mvs(int mvs);
int model_form_is_mvs();

// A model double (8 bytes in the model's form) and a model short real
// (4 bytes) as native values.
double file_real_to_native(const void* address);
double read_model_float(const void* address);
// A native double in the model's form (8 bytes, file order): big-endian
// IEEE in the AIX form, IBM long form in the MVS form.  Returns the IBM
// conversion status (IBM_EXACT in the AIX form).
int native_to_file_real(double value, unsigned char* out);
