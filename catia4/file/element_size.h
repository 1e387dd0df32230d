#pragma once
// Sizes of decoded element data (`cirsiz`) and the general data of version
// 3 texts (`cirdtg`) and dimensions (`cirdig`).

// Doublewords that the record decoder of the element produces: 0, or 14 not
// on the current background plane, 153 no size rule, 1997 a size of 0 or a
// curve whose geometry is neither a curve nor a conic.
void cirsiz(int model, int element, int& size, int& error);
// cirsiz of an element whose reader type (cirtps, without error) the
// caller has already.
void cirsiz_of_type(int model, int element, int type, int& size, int& error);

struct Catia4_text_data {
  int ityptx;    // the element's subtype
  int iboxed;    // 0
  int nstext;    // number of sub-texts
  int ipar;      // 0
  double pt[2];  // position
  double ang;    // degrees
  int istand;    // text standard
  double xlinsp; // line spacing
  int iustv;
  int iusth;
};
// 0; 14 another plane; 1994 no data or a read error.
void cirdtg(int model, int element, Catia4_text_data& text, int& error);

struct Catia4_dimension_data {
  int ityp;
  int nbval;
  int nbtxt;
  int nbpar;
  int nbwit;
  int iwitns;
  int itolm[2];
};
// 0; 14 another plane; -1 not a drafting element; 5064 a dimension type not
// read; 5063 unknown subtype; 1994 no data, read error or bad link; 1998 no
// memory.
void cirdig(int model, int element, Catia4_dimension_data& dim, int& error);
