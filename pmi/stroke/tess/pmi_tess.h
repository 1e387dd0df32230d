#pragma once
// The PMI stroking classes: a PMI note's text turned into 2D polylines with
// the stroke fonts (the built-in fonts 1 and 9, or the loaded stroke-data
// fonts).  Other programs of the suite link these classes from
// libpmi_tess.so; their members and virtual slots are fixed.
//
// Output: the short buffer holds a leading 0 and the running point count
// after each polyline, the float buffer the x, y pairs, in units of the
// note: x scaled by the character width (height x width factor), y by the
// height.

#include "pmi/stroke/tess/polyline_buffers.h"
#include "pmi/stroke/tess/tess_api.h"

// A text entity of a PMI record.
struct PMIAttrText {
  char* string;
  int values[9];
  int values_per_vertex;
  int nsegments;
  int nends;
  short* ends;
  short* segments;
  int* vertices;
};

// One named attribute of a generic record.
struct PMIAttribute {
  char* name;
  char* value;
  int number;
};

// The fields that the generic record and the note share.
struct PMIAttrHead {
  char* label;
  int kind;
  int reserved[3];
  int has_frame;
  float frame_origin[3];
  float frame_x_point[3];
  float frame_y_point[3];
  int ntexts;
  PMIAttrText* texts;
  int values_per_vertex;
  int nends;
  int nsegments;
  short* segments;
  short* ends;
  float* vertices;
};

// The generic PMI record.
struct PMIAttrGeneric : PMIAttrHead {
  float height;
  float width_factor;
  char* type_name;
  char* class_name;
  short code1;
  short code2;
  int display_code;
  PMIAttribute* attributes;
  int nattributes;
  short state;
};

// A PMI note: height, width factor (width over height), line spacing
// factor (0.5 when not above 0), justification, a circular frame, and the
// NUL-terminated text, lines separated by line feeds.
struct PMIAttrNote : PMIAttrHead {
  float height;
  float width_factor;
  float line_spacing;
  int justification;
  int circle_frame;
  char* text;
};

class PMI_TESS_API PMITessFrame_GCO {
 public:
  PMITessFrame_GCO();
  explicit PMITessFrame_GCO(const PMIAttrGeneric* generic);
  PMITessFrame_GCO(const PMITessFrame_GCO& other);
  PMITessFrame_GCO& operator=(const PMITessFrame_GCO& other);
  virtual ~PMITessFrame_GCO();
  virtual int createPolylines(Generic_Short_Buffer& ends, Generic_Float_Buffer& points) = 0;

  const PMIAttrGeneric* generic_;
  int font_id_;
};

class PMI_TESS_API PMITessNoteFrame_GCO : public PMITessFrame_GCO {
 public:
  explicit PMITessNoteFrame_GCO(const PMIAttrNote& note);
  PMITessNoteFrame_GCO(const PMIAttrNote& note, const PMIAttrGeneric* generic);
  PMITessNoteFrame_GCO(const PMITessNoteFrame_GCO& other);
  PMITessNoteFrame_GCO& operator=(const PMITessNoteFrame_GCO& other);
  ~PMITessNoteFrame_GCO() override;

  // Strokes the note into the buffers (an empty short buffer first gets a
  // leading 0; a filled one is continued).  Every character is drawn, line
  // feeds starting new lines.  A note whose polylines would pass the
  // buffers' limits (65,535 values, ends above 32,767) is cut short with a
  // warning.  Returns 1.
  int createPolylines(Generic_Short_Buffer& ends, Generic_Float_Buffer& points) override;

 protected:
  // One glyph at pen x (advanced in place), line offset y, scale: 1 after
  // drawing, 0 after advancing over an undrawn blank, -1 on failure.
  int _getPolylineForGcoChar(int code, int font_id, float& x, float height, float width, Generic_Short_Buffer& ends,
                             Generic_Float_Buffer& points, float y, float scale);
  int _getPolylineForSymbol2(int code, int font_id, float& x, float height, float width, Generic_Short_Buffer& ends,
                             Generic_Float_Buffer& points, float y, float scale);
  // The first character of the UTF-8 text.
  int _getPolylineForUTF8(char* text, int font_id, float& x, float height, float width, Generic_Short_Buffer& ends,
                          Generic_Float_Buffer& points, float y, float scale);

 private:
  const PMIAttrNote* note_;
  bool cut_short_;
};

// The index of the loaded stroke font with the id; else that of the font
// the map's "DEFAULT" entry names (when loaded); else -1.
PMI_TESS_API int find_font_data(int font_id);

// The characters the stroking has not drawn as given since the process
// began, each with its error line: a code the loaded font lacks (drawn as
// the unfilled square, or not drawn), a symbol its font lacks, a text
// whose font no loaded data serves.  A writer that reports what its output
// leaves out compares the count before and after its stroke pass.
PMI_TESS_API long stroke_glyph_faults();
