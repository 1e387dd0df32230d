#pragma once
// Byte-string conversion between EBCDIC (IBM code page 037, as CATIA V4
// models from MVS hosts store their texts) and ASCII / ISO 8859-1.  The table
// is the one every reader and writer of the suite uses; it has no geometry in
// it and sits beside the CATIA V4 file layer so that any library can link it.

// Column of the code table.
constexpr int EBCDIC_TO_ASCII = 0;
constexpr int ASCII_TO_EBCDIC = 1;

// Replaces each of the first `length` bytes by its table entry in the given
// column (0 EBCDIC to ASCII, 1 ASCII to EBCDIC).  A length of 0 or less, a
// null buffer or another column changes nothing.  Codes without a mapping
// become the target's space (0x20 or 0x40).  Returns 0.
int ebcdic_ascii_convert(unsigned char* bytes, int length, int column);

// The table entry of one byte (the same table).
unsigned char ebcdic_ascii_code(unsigned char byte, int column);
