#pragma once
// The object interface of 3D centrelines (uf_drafting_centerlines.h,
// subtype UF_draft_cylindrical_cline_subtype): the centreline object,
// its builder with its settings, the collection that makes builders, and
// the colours the settings give.  NXObjectManager::Get hands out a
// PmiCenterline3d for a 3D centreline.  An annotation manager's
// Centerlines() is to hand out a CenterlineCollection.

#include "platform/nxopen/classes/nxopen_read_classes.h"

namespace NXOpen {

// A colour of the part's palette (UF_DISP_ask_color): its red, green and
// blue from 0 to 1.
class NXColor {
 public:
  struct Rgb {
    double R, G, B;
  };
  explicit NXColor(int index) : index_(index) {}
  // A colour of its own red, green and blue, of no palette index (-1).
  explicit NXColor(const Rgb& rgb) : index_(-1), own_(true), rgb_(rgb) {}
  int Index() const { return index_; }
  // Throws UF_ERR_BAD_VALUE for an index the palette has not.
  Rgb GetRgb() const;

 private:
  int index_;
  bool own_ = false;
  Rgb rgb_{0, 0, 0};
};

namespace Annotations {

class PmiCenterline3d : public Annotation {
 public:
  using Annotation::Annotation;
};

// The settings of a centreline as its builder holds them: its colour the
// centreline's display colour when the builder was made.
class CenterlineSettingsBuilder {
 public:
  explicit CenterlineSettingsBuilder(int color) : color_(color) {}
  NXColor* Color() { return &color_; }

 private:
  NXColor color_;
};

// A builder of an existing 3D centreline: committing it changes nothing
// and gives the centreline back.
class PmiCenterline3dBuilder : public Builder {
 public:
  PmiCenterline3dBuilder(tag_t centerline, int color) : centerline_(centerline), settings_(color) {}
  bool Validate() override;
  NXObject* Commit() override;
  CenterlineSettingsBuilder* Settings() { return &settings_; }

 private:
  tag_t centerline_;
  CenterlineSettingsBuilder settings_;
};

class CenterlineCollection {
 public:
  // A builder of the centreline (a live 3D centreline; null makes none:
  // UF_ERR_NULL_ARGUMENT).  The caller destroys it (Builder::Destroy).
  PmiCenterline3dBuilder* CreatePmiCenterline3dBuilder(PmiCenterline3d* centerline);
};

}  // namespace Annotations

}  // namespace NXOpen
