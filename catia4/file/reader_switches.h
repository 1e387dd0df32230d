#pragma once
// The environment switches that the element readers test for every element
// they meet (the data pointer's low bits, polyhedral solids, the CATIA V5
// colours of the display state).  Outside a model read each test reads its
// variable afresh.  A model read holds them (Held_reader_switches): they
// are read once when it starts and keep those values to its end, so that a
// walk of many elements does not search the environment at each one.

enum class Catia4_switch {
  full_dra,       // VX_ZRM_FULL_DRA: data pointers in their low 24 bits
  allow_pol_ent,  // VX_ALLOW_CATIA_POL_ENT: polyhedral solids read
  catia5_faces,   // VX_CATIA4_CATIA5_FACES
  catia5_catia4,  // VX_CATIA5_CATIA4
};

// Whether the switch is set: its held value during a model read, else the
// environment's now.
bool catia4_switch_set(Catia4_switch which);

// Holds the switches for its lifetime (a model read); holds may nest, the
// outermost reads the environment.
class Held_reader_switches {
 public:
  Held_reader_switches();
  ~Held_reader_switches();
  Held_reader_switches(const Held_reader_switches&) = delete;
  Held_reader_switches& operator=(const Held_reader_switches&) = delete;
};
