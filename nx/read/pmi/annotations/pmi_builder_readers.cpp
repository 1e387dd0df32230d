// The PMI attribute-builder readers (pmi_builder_readers.h): one road for
// all twenty-one, read_pmi_builder, over a descriptor per builder kind
// that names the reader, makes its builder and adds its own steps.  It
// does not make the dim2, and it reads no leader itself (that is
// pmi_leader_data.h's).
#include "nx/read/pmi/annotations/pmi_builder_readers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "nx/read/pmi/graphics/pmi_leader_data.h"
#include "nx/read/pmi/graphics/pmi_symbol_graphics.h"
#include "nx/read/pmi/records/dim2_items.h"
#include "nx/read/pmi/records/pmi_exceptions.h"
#include "nx/read/pmi/records/slot_at_index.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/drafting/look/frame_geometry_ug.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_pmi_builders.h"
#include "platform/nxopen/classes/nxopen_pmi_classes.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

namespace nxa = NXOpen::Annotations;

// Gates the log_debug lines alone; the log_error and log_info lines and the exception reports go
// out whatever this returns.
bool debugging() { return nx_read_state.vxl_debug != 0; }

// How a reader takes the builder's leaders: every leader (the PMI
// attributes), only onto a dim2 without a leader line (the drafting
// aids), or as a datum target's (also under pmi_pcurves).
enum class Leader_road { attribute, drafting, datum_target };

// What one read carries from step to step.
struct Pmi_read {
  // Borrowed from the caller for the length of one read. Steps reach the slot as
  // block->gco_data[slot] each time and do not keep the array's address between steps.
  GCO_block_struct* block = nullptr;
  int slot = 0;  // the PMI object's slot, whose record is the dim2
  // Looked up once, before the builder is made, and used by the steps that run while the builder
  // lives; balloon_frame, which runs after the leaders, looks the record up again from the slot
  // instead.
  DIMENSION2* dim2 = nullptr;
  // A coordinate note's leader count and its formatted x, y, z and 0.
  int leaders = 0;
  // Digits after the decimal point, the precision handed to formatted. It has to be set before
  // format_point runs, and zero is written with the same number, so 4 places give "0.0000".
  int places = 0;
  std::string x, y, z, zero;
};

// One builder kind: the reader's names in its exception lines, how it
// takes leaders, its builder (null for an object of another class than
// the reader's, which is then left alone) and its own steps: right after
// the builder is made, after the colour and size (before the leaders),
// and after the builder is destroyed.  A step may be null.
struct Pmi_builder_kind {
  const char* routine;
  // Printed in front of the tag number with nothing between, so the text has to end in its own
  // blank.
  const char* unknown;
  Leader_road leaders;
  // May throw as well as return null: it is called inside the try of read_pmi_builder, so an NX
  // exception ends in the report while a null ends the read silently.
  nxa::PmiReadBuilder* (*create)(NXOpen::Part* part, NXOpen::TaggedObject* object);
  void (*made)(nxa::PmiReadBuilder* builder, Pmi_read& read);
  void (*before_leaders)(nxa::PmiReadBuilder* builder, Pmi_read& read);
  // Gets no builder, since that is destroyed by then; whatever such a step needs from NX has to be
  // put into the dim2 or into Pmi_read by an earlier step.
  void (*after)(Pmi_read& read);
};

// Destroys the builder when the read leaves, by whatever path.
class Builder_guard {
 public:
  // Takes over the builder, null included; from here on nobody else may call Destroy on it.
  explicit Builder_guard(nxa::PmiReadBuilder* builder) : builder_(builder) {}
  ~Builder_guard() { destroy(); }
  // Not copyable, because two guards holding one builder would destroy it twice.
  Builder_guard(const Builder_guard&) = delete;
  Builder_guard& operator=(const Builder_guard&) = delete;
  nxa::PmiReadBuilder* get() const { return builder_; }
  // Clearing the pointer makes a second call do nothing. read_pmi_builder relies on this: it
  // destroys the builder early, ahead of the after step, and the destructor then finds null.
  void destroy() {
    if (builder_) builder_->Destroy();
    builder_ = nullptr;
  }

 private:
  nxa::PmiReadBuilder* builder_;
};

// The dim2 that is the record of the slot, or null.
DIMENSION2* dim2_of(GCO_block_struct* block, int slot) {
  // A slot is valid from 0 to n_alloc - 1; with n_alloc 10, slot 10 is already refused.
  if (!block || !block->gco_data || slot < 0 || slot >= block->n_alloc) return nullptr;
  HEntity_definition& s = block->gco_data[slot];
  if (!s.entity) return nullptr;
  // The header is consulted only when there is one. A slot without a header is judged by the
  // record's own record_type below.
  if (s.header && gco_dispatch_type(s.header->entity_type) != GCO_DIMENSION2) return nullptr;
  auto* dim2 = static_cast<DIMENSION2*>(s.entity);
  // The entity is untyped, so the cast proves nothing by itself; the type stored in the record has
  // to agree before the pointer is handed out.
  return dim2->record_type == GCO_DIMENSION2 ? dim2 : nullptr;
}

// Every sub-text takes the colour, and the size as height and width where
// its height differs from it by more than 0.0001; a dim2 whose first text
// has no sub-text is left alone.
void restyle_texts(DIMENSION2* dim2, int colour, double size) {
  // Only the first sub-text of the first text decides whether the dim2 is touched at all; gaps
  // found later are skipped one by one in the loops.
  if (!dim2_stxt_at(dim2_text_at(dim2, 0), 0)) return;
  for (int t = 0; t < dim2->ntext; ++t) {
    Gco_char_block2* text = dim2_text_at(dim2, t);
    for (int j = 0; text && j < text->nstxt; ++j) {
      Gco_dim2_stxt* s = dim2_stxt_at(text, j);
      if (!s) continue;
      // With size 3.5, a height of 3.50005 stays as it is and one of 5.0 becomes 3.5. The width is
      // not compared: a sub-text of the right height keeps its own width, even a different one.
      if (std::fabs(s->params.height - size) > 0.0001) {
        // Logged for the very first sub-text only, so a dim2 with many sub-texts gives one line at
        // most.
        if (t == 0 && j == 0 && debugging())
          log_debug("INFO : adjusting text height from %f to %f\n", s->params.height, size);
        s->params.height = size;
        s->params.width = size;
      }
      // Outside the height test, so the colour is set also where the size already fits.
      s->params.colour = colour;
    }
  }
}

// The leaders of the builder onto the dim2 of the read's slot.
void add_leaders(const Pmi_builder_kind& kind, nxa::PmiReadBuilder* builder, Pmi_read& read, int* id) {
  bool draw_x = false;
  double id_symbol_size = 0;
  if (kind.leaders == Leader_road::datum_target) {
    // The cast rests on the kind table: datum_target is the one kind with this road, and its
    // create function makes a datum target builder. Another kind given this road would need a
    // builder of that class too.
    draw_x = static_cast<nxa::DatumTargetBuilder*>(builder)->DrawX();
    id_symbol_size = builder->Style()->SymbolStyle()->IdSymbolSize();
  }
  nxa::LeaderDataList* leaders = builder->Leader()->Leaders();
  // Taken once before the loop; a builder without leaders gives 0 and the dim2 is left as it is.
  const int count = leaders->Length();
  for (int i = 0; i < count; ++i) {
    nxa::LeaderData* leader = leaders->FindItem(i);
    // Made anew for each leader and gone at the end of each pass. It is given the slot kept in the
    // read, not the value that id points to, so each leader is tied to the same dim2.
    Slot_at_index at(read.block, read.slot, id);
    if (kind.leaders == Leader_road::datum_target)
      get_pmi_datum_target_leader_data(leader, read.block, id, draw_x, id_symbol_size);
    else
      get_pmi_leader_data(leader, read.block, id);
  }
}

// The shared road of every reader.
int read_pmi_builder(const Pmi_builder_kind& kind, tag_t tag, GCO_block_struct* block, int* id) {
  // The result is 0 on every path, whether the dim2 was filled, left alone or the read ended in an
  // exception; a caller cannot tell these apart by it.
  if (!id) return 0;
  DIMENSION2* dim2 = dim2_of(block, *id);
  if (!dim2) return 0;
  Pmi_read read;
  read.block = block;
  // Copied before anything else runs, because the pointer id itself is passed on to the leader
  // readers while the later steps go by read.slot.
  read.slot = *id;
  read.dim2 = dim2;
  int leader_lines = 0;
  // Counted before this read adds anything, so the number covers only leader lines that were there
  // already. For the attribute road it stays 0 and plays no part.
  if (kind.leaders != Leader_road::attribute) count_dim2_graphics_ug(dim2, &leader_lines, nullptr, nullptr, nullptr);
  try {
    NXOpen::Part* part = NXOpen::Session::GetSession()->Parts()->Display();
    if (!part) return 0;
    NXOpen::TaggedObject* object = NXOpen::NXObjectManager::Get(tag);
    // Lives inside the try, so when a later step throws, the builder is destroyed during
    // unwinding, before a handler reports the exception.
    Builder_guard guard(kind.create(part, object));
    nxa::PmiReadBuilder* builder = guard.get();
    if (!builder) return 0;
    // Runs ahead of all style reading. The coordinate note settles its number of decimals here,
    // which its second step then uses for the tracking point.
    if (kind.made) kind.made(builder, read);

    nxa::LetteringStyleBuilder* lettering = builder->Style()->LetteringStyle();
    const NXOpen::NXColor::Rgb rgb = lettering->GeneralTextColor()->GetRgb();
    const int colour = gco_colour_of(rgb);
    if (debugging())
      log_debug("INFO : RGB text colour (%f %f %f), gco_colour = %d)\n", rgb.R, rgb.G, rgb.B, colour);
    // Has to come before the before_leaders step: the coordinate note copies the first sub-text
    // for each of its rows, and the copies carry on the colour and size set here.
    restyle_texts(dim2, colour, lettering->GeneralTextSize());
    if (kind.before_leaders) kind.before_leaders(builder, read);

    // The leader readers get the block and the id, not the dim2 pointer, so the slot must hold
    // this dim2 as its record before they are called.
    block->gco_data[read.slot].entity = dim2;
    // A label with two leader lines already in its graphics is skipped, one with none is read. A
    // datum target with two lines is read all the same when pmi_pcurves is 1, and an attribute
    // whatever it holds.
    const bool take_leaders = kind.leaders == Leader_road::attribute || leader_lines == 0 ||
                              (kind.leaders == Leader_road::datum_target && run_settings.nx_reader.pmi_pcurves == 1);
    if (take_leaders)
      add_leaders(kind, builder, read, id);
    else if (debugging())
      log_debug("INFO : leader info already created\n");

    // Explicit, because the guard's destructor would run only at the end of the try block, after
    // the step below.
    guard.destroy();
    // Not reached when something above threw, so a balloon whose leaders failed gets no frame,
    // while the text changes made before the exception remain.
    if (kind.after) kind.after(read);
  } catch (const NXOpen::NXException& e) {
    report_pmi_exception(kind.routine, tag, e);
  } catch (...) {
    // Reached for exceptions other than NXException, which carry nothing report_pmi_exception
    // could use; only the tag is told.
    std::printf("%s%d", kind.unknown, static_cast<int>(tag));
  }
  return 0;
}

// Builders.

template <class B, B* (nxa::PmiAttributeCollection::*create)(NXOpen::NXObject*)>
nxa::PmiReadBuilder* attribute_builder(NXOpen::Part* part, NXOpen::TaggedObject* object) {
  // The builder checks that the object holds an attribute of its kind.
  return (part->PmiManager()->PmiAttributes()->*create)(dynamic_cast<NXOpen::NXObject*>(object));
}

// Labels are read through the note builder, with the object taken as a plain NXObject; the three
// functions below narrow it to their own annotation class first.
nxa::PmiReadBuilder* label_builder(NXOpen::Part* part, NXOpen::TaggedObject* object) {
  return part->Annotations()->CreatePmiNoteBuilder(dynamic_cast<NXOpen::NXObject*>(object));
}

nxa::PmiReadBuilder* fcf_builder(NXOpen::Part* part, NXOpen::TaggedObject* object) {
  // A null object and one of another class both come out of the cast as null, and the null builder
  // then makes read_pmi_builder leave the dim2 unchanged.
  auto* frame = dynamic_cast<nxa::Fcf*>(object);
  return frame ? part->Annotations()->CreatePmiFeatureControlFrameBuilder(frame) : nullptr;
}

nxa::PmiReadBuilder* datum_builder(NXOpen::Part* part, NXOpen::TaggedObject* object) {
  auto* datum = dynamic_cast<nxa::Datum*>(object);
  return datum ? part->Annotations()->Datums()->CreatePmiDatumFeatureSymbolBuilder(datum) : nullptr;
}

nxa::PmiReadBuilder* target_builder(NXOpen::Part* part, NXOpen::TaggedObject* object) {
  auto* target = dynamic_cast<nxa::DatumTarget*>(object);
  return target ? part->Annotations()->CreatePmiDatumTargetBuilder(target) : nullptr;
}

// The steps of their own.

void log_number_value(nxa::PmiReadBuilder* builder, Pmi_read&) {
  // The value goes to the log and nowhere else; the dim2 is not changed by this step. The cast
  // holds because only number_note carries it.
  const double value = static_cast<nxa::PmiNumberBuilder*>(builder)->NumberValue();
  if (debugging()) log_debug("INFO : Number value = %f\n", value);
}

// The first value format of the dim2, made blank when it has none (null
// without memory).
Gco_dim2_value* first_value_of(DIMENSION2* dim2) {
  if (dim2->appearance && dim2->appearance->first_value) return dim2->appearance->first_value;
  // A whole dim2 is made just to obtain a blank appearance with its defaults; the part needed is
  // moved out and the rest is freed again below.
  DIMENSION2* blank = create_dimension2(1);
  if (!blank || !blank->appearance) {
    free_dimension2(&blank);
    return nullptr;
  }
  if (!dim2->appearance) {
    dim2->appearance = blank->appearance;
    // The moved part has to be cut from the blank, or free_dimension2 would release what the dim2
    // now holds. The other branch does the same for the value format alone.
    blank->appearance = nullptr;
  } else {
    // An existing appearance is kept with all its other settings; only the missing first value
    // format is put in.
    dim2->appearance->first_value = blank->appearance->first_value;
    blank->appearance->first_value = nullptr;
  }
  free_dimension2(&blank);
  return dim2->appearance->first_value;
}

// One value with its tolerances (the dual tolerances, which a dual value
// format needs, 0 where the dim2 had none): false without memory, the dim2
// unchanged.
bool set_one_value(DIMENSION2* dim2, double value, double upper, double lower) {
  // Existing arrays are reused when all three are there, and only their first element is written.
  // If one is missing, all three are replaced together so that they match in length.
  if (dim2->nvals < 1 || !dim2->value || !dim2->lower_tol_value || !dim2->upper_tol_value) {
    const bool dual = dim2->appearance && dim2->appearance->dual_value;
    double* made[5] = {};
    const int n = dual ? 5 : 3;
    bool ok = true;
    // The allocation stands left of the &&, so it is tried for each k even after one has failed.
    // Nothing of the dim2 has been touched yet, which is what keeps it unchanged on failure.
    for (int k = 0; k < n; ++k) ok = (made[k] = static_cast<double*>(gco_calloc(1, sizeof(double)))) && ok;
    if (!ok) {
      for (double* m : made) gco_free_and_null(m);
      print_gco_error(GCO_NO_MEMORY, "get_pmi_surface_finish_data");
      return false;
    }
    double** arrays[5] = {&dim2->value, &dim2->lower_tol_value, &dim2->upper_tol_value, &dim2->dual_lower_tol_value,
                          &dim2->dual_upper_tol_value};
    // Only the first n arrays are exchanged: without a dual value format n is 3 and the dual
    // tolerance pointers stay as they were.
    for (int k = 0; k < n; ++k) {
      gco_free_and_null(*arrays[k]);
      *arrays[k] = made[k];
    }
  }
  // Also cuts a dim2 with several values down to one; the further elements are not read as values
  // any more.
  dim2->nvals = 1;
  dim2->value[0] = value;
  dim2->upper_tol_value[0] = upper;
  dim2->lower_tol_value[0] = lower;
  return true;
}

// The GCO tolerance type of an NX one (0 for none).
int gco_tolerance_type(int nx_type) {
  // No fixed offset links the two numberings: 1 to 4 go up by four (2 becomes 6), 5 and 6 go down
  // by two, and 7 and 8 become 2 and 1.
  switch (nx_type) {
    case 1: return 5;  // (+-TOL)
    case 2: return 6;  // (+TOL / -TOL)
    case 3: return 7;  // (+TOL / -.000)
    case 4: return 8;  // (+.000 / -TOL)
    case 5: return 3;  // (+LIM / -LIM)
    case 6: return 4;  // (-LIM / +LIM)
    case 7: return 2;  // (+LIM -LIM)
    case 8: return 1;  // (-LIM +LIM)
    default: return 0;
  }
}

void surface_finish_value(nxa::PmiReadBuilder* builder, Pmi_read& read) {
  auto* finish = static_cast<nxa::SurfaceFinishBuilder*>(builder);
  const double tolerance = finish->Tolerance();
  const double lower = finish->LowerTolerance();
  const int type = finish->Finish();
  // Only the finish types 3, 4 and 5 carry a toleranced value; for the others the dim2 is left
  // alone, as it is for an empty E text or tolerance type 0.
  if (type < 3 || type > 5) return;
  const std::string e = finish->E();
  if (e.empty()) return;
  const int nx_tolerance = finish->ToleranceType();
  if (nx_tolerance == 0) return;
  const int precision = builder->Style()->DimensionStyle()->ToleranceValuePrecision();
  // Fetched before the value is stored and still valid afterwards, since set_one_value replaces
  // value arrays but not the appearance.
  Gco_dim2_value* format = first_value_of(read.dim2);
  if (!format) {
    print_gco_error(GCO_NO_MEMORY, "get_pmi_surface_finish_data");
    return;
  }
  // strtod takes the number at the start of the text and ignores the rest: "3.2 max" gives 3.2,
  // and a text that starts with no number gives 0.
  if (!set_one_value(read.dim2, std::strtod(e.c_str(), nullptr), tolerance, lower)) return;
  format->toler_precision = precision;
  format->tolerance_site = 2;  // after
  if (const int gco_type = gco_tolerance_type(nx_tolerance)) {
    format->value_show = 1;  // decimal
    format->tolerance_show = 'y';
    format->tolerance_type = gco_type;
  } else {
    // For a tolerance type without a GCO counterpart the numbers stored above stay in the dim2;
    // only the format is switched off, with the precision and site already set.
    format->value_show = 0;
    format->tolerance_show = 'n';
    log_info("INFO : This Tolerance type for Material Modifier surface finish types currently not supported\n");
  }
}

void surface_finish_graphics(Pmi_read& read) {
  // With stroke_pmi set the symbol graphics are not made here. The step needs no builder, only the
  // slot's record.
  if (!run_settings.stroke_pmi) get_surface_finish_graphics(read.block->gco_data, read.slot);
}

// Unlike the surface finish step, this one does not depend on stroke_pmi.
void locator_designator_graphics(Pmi_read& read) { get_locator_designator_graphics(read.block->gco_data, read.slot); }

// A circle frame around the one text of a balloon that has none.
void balloon_frame(Pmi_read& read) {
  // Looked up again from the slot, as this step runs after the leaders were added; a record that
  // is no dim2 gives null and no frame.
  DIMENSION2* dim2 = dim2_of(read.block, read.slot);
  Gco_char_block2* text = dim2 && dim2->ntext == 1 ? dim2_text_at(dim2, 0) : nullptr;
  const Gco_dim2_stxt* first = dim2_stxt_at(text, 0);
  if (!first || text->frame) return;
  double extents[8];
  double h = 0;
  // The size is the distance between entries 0 and 2 of the plane values: 10 and 24 give 14.
  // Without them it is estimated from the text: 2 characters of height 3.5 at spacing 1.0 give 7.
  if (get_pmi_plane_values(read.block->gco_data[read.slot].attributes, extents) == 1)
    h = std::fabs(extents[0] - extents[2]);
  else
    h = (first->string ? first->string->nchars : 0) * first->params.height * first->params.inter_char_spacing;
  auto* frame = static_cast<Gco_dim2_frame*>(gco_calloc(1, sizeof(Gco_dim2_frame)));
  if (!frame) {
    print_gco_error(GCO_NO_MEMORY, "get_pmi_balloon_note_data");
    return;
  }
  frame->type = 7;  // circle
  // Length and height are equal because the frame is a circle.
  frame->length = h;
  frame->height = h;
  frame->end_size = -1.0;
  // The first sub-text has its NX colour from restyle_texts by now, so frame and text match.
  frame->colour = first->params.colour;
  frame->int_colour = first->params.colour;
  frame->line_font = 1;
  frame->line_density = 1;
  frame->line_width = 0.0;
  text->frame = frame;
}

std::string formatted(int places, double value) {
  // The first call only measures. For 2 places and 3.14159 it gives 4; the buffer takes 5 because
  // snprintf writes a terminating null, and the resize cuts that off again, leaving "3.14".
  const int n = std::snprintf(nullptr, 0, "%.*f", places, value);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  // Rounding keeps the sign: -0.00001 with 4 places is written "-0.0000".
  std::snprintf(out.data(), out.size(), "%.*f", places, value);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// Overwrites the three strings, so the last call wins: coordinate_format fills them from the
// arrow, and coordinate_texts fills them again from the tracking point unless there is exactly one
// leader.
void format_point(Pmi_read& read, const NXOpen::Point3d& p) {
  read.x = formatted(read.places, p.X);
  read.y = formatted(read.places, p.Y);
  read.z = formatted(read.places, p.Z);
}

// A coordinate note's leader point and number format, right after its
// builder is made.
void coordinate_format(nxa::PmiReadBuilder* builder, Pmi_read& read) {
  auto* note = static_cast<nxa::CoordinateNoteBuilder*>(builder);
  nxa::LeaderDataList* leaders = note->Leader()->Leaders();
  // Kept in the read because coordinate_texts decides by it between arrow and tracking point.
  read.leaders = leaders->Length();
  if (read.leaders == 0)
    log_error("WARN : Coordinate note has no leader - using the tracking point\n");
  else if (read.leaders > 1)
    log_error("WARN : Coordinate note has %d leaders - using the tracking point\n", read.leaders);
  // Stays at the origin when there is no leader; the strings made from it are replaced later, as
  // they are when there are several leaders.
  NXOpen::Point3d arrow{0, 0, 0};
  if (read.leaders >= 1) {
    NXOpen::TaggedObject* object = nullptr;
    NXOpen::View* view = nullptr;
    leaders->FindItem(0)->Leader()->GetValue(&object, &view, &arrow);
    if (debugging()) log_debug("INFO : Arrow location %f %f %f\n", arrow.X, arrow.Y, arrow.Z);
  }
  read.places = note->DecimalPlace();
  if (debugging()) log_debug("INFO : No of decimal places displayed = %d\n", read.places);
  // A note with 0 places is shown with four, so 1.5 becomes "1.5000" and not "2". The number is
  // set on the builder and read back, so places holds what the builder accepted.
  if (read.places == 0) {
    note->SetDecimalPlace(4);
    read.places = note->DecimalPlace();
    if (debugging()) log_debug("INFO : No of decimal places displayed = %d\n", read.places);
  }
  format_point(read, arrow);
  // Formatted after the places are final; the i, j and k rows all use this one string as their
  // value.
  read.zero = formatted(read.places, 0.0);
}

// The sub-texts of the first text replaced by one per kept text, each a
// copy of its first sub-text with the text's bytes as GCO codes (signed);
// nothing changes when a copy cannot be made.
void replace_coordinate_texts(DIMENSION2* dim2, const std::vector<std::string>& kept) {
  Gco_char_block2* text = dim2_text_at(dim2, 0);
  if (!text) {
    log_error("ERROR: NO main text block\n");
    return;
  }
  // A copy, not the sub-text itself, because its characters are emptied below while the original
  // must stay whole until every row has been built.
  Gco_dim2_stxt* pattern = copy_dim2_stxt(dim2_stxt_at(text, 0));
  if (!pattern) return;
  // Emptied so that the copies made from the pattern do not carry the old characters, which would
  // be lost when each copy gets its own codes.
  if (pattern->string) {
    gco_free_and_null(pattern->string->gco_chars);
    pattern->string->nchars = 0;
  }
  const int n = static_cast<int>(kept.size());
  // The caller passes at least one row and no empty one, so neither this array nor the code arrays
  // below are asked for with size 0. Zeroed entries mark rows not yet made.
  auto** made = static_cast<Gco_dim2_stxt**>(gco_calloc(kept.size(), sizeof(Gco_dim2_stxt*)));
  bool ok = made != nullptr;
  for (int k = 0; ok && k < n; ++k) {
    const std::string& row = kept[static_cast<std::size_t>(k)];
    Gco_dim2_stxt* s = copy_dim2_stxt(pattern);
    if (s && !s->string) s->string = static_cast<Gco_char_string*>(gco_calloc(1, sizeof(Gco_char_string)));
    // Null stands for each of three failures, no copy, no string or no codes, so one test below
    // covers them all.
    int* codes = s && s->string ? static_cast<int*>(gco_calloc(row.size(), sizeof(int))) : nullptr;
    if (!codes) {
      free_dimension2_stxt(&s);
      ok = false;
      break;
    }
    // Through signed char a byte above 127 becomes negative: 0xE9 is stored as -23, while 'A'
    // stays 65.
    for (std::size_t c = 0; c < row.size(); ++c) codes[c] = static_cast<signed char>(row[c]);
    s->string->gco_chars = codes;
    s->string->nchars = static_cast<int>(row.size());
    // Lines count from 1, and each row is a line of its own; nlines below therefore equals the
    // number of sub-texts.
    s->nline = k + 1;
    made[k] = s;
  }
  free_dimension2_stxt(&pattern);
  if (!ok) {
    // Releases the rows finished before the failure; the one being built was freed in the loop and
    // never entered here.
    for (int k = 0; made && k < n; ++k) free_dimension2_stxt(&made[k]);
    gco_free(made);
    print_gco_error(GCO_NO_MEMORY, "get_pmi_coordinate_note_data");
    return;
  }
  // The old sub-texts go only now, when all the new ones exist, so a failure above leaves the note
  // with its former text.
  for (int k = 0; k < text->nstxt; ++k) free_dimension2_stxt(&text->stxt[k]);
  gco_free(text->stxt);
  text->stxt = made;
  text->nstxt = n;
  text->nlines = n;
}

// A coordinate note's texts, after the colour and size.
void coordinate_texts(nxa::PmiReadBuilder* builder, Pmi_read& read) {
  auto* note = static_cast<nxa::CoordinateNoteBuilder*>(builder);
  // Asked for once and reused for the first row of the loop, which does not call ToggleX again.
  const bool toggle_x = note->ToggleX();
  const NXOpen::Point3d tracking = note->TrackingPoint()->Coordinates();
  // With exactly one leader the arrow's coordinates, formatted when the builder was made, are
  // kept; with none or several the tracking point takes their place.
  if (read.leaders != 1) format_point(read, tracking);
  using C = nxa::CoordinateNoteBuilder;
  // One row of the note as pointers to builder methods, so that a single loop serves all eight
  // components.
  struct Component {
    const char* word;
    bool (C::*toggle)() const;
    std::string (C::*prefix)() const;
    std::string (C::*suffix)() const;
    const std::string* value;  // null: no value
  };
  // The order here is the order of the lines in the note. The values point into the read, so its
  // strings must be final before the loop appends them.
  const Component components[] = {
      {"x-coord", &C::ToggleX, &C::StringPrefixX, &C::StringSuffixX, &read.x},
      {"y-coord", &C::ToggleY, &C::StringPrefixY, &C::StringSuffixY, &read.y},
      {"z-coord", &C::ToggleZ, &C::StringPrefixZ, &C::StringSuffixZ, &read.z},
      {"i-coord", &C::ToggleI, &C::StringPrefixI, &C::StringSuffixI, &read.zero},
      {"j-coord", &C::ToggleJ, &C::StringPrefixJ, &C::StringSuffixJ, &read.zero},
      {"k-coord", &C::ToggleK, &C::StringPrefixK, &C::StringSuffixK, &read.zero},
      {"label-coord", &C::ToggleLabel, &C::StringPrefixLabel, &C::StringSuffixLabel, nullptr},
      {"level-coord", &C::ToggleLevel, &C::StringPrefixLevel, &C::StringSuffixLevel, nullptr},
  };
  std::vector<std::string> kept;
  bool first = true;
  for (const Component& c : components) {
    const bool on = first ? toggle_x : (note->*c.toggle)();
    first = false;
    if (!on) continue;
    // Prefix "X=", value "12.5000" and suffix " mm" make the row "X=12.5000 mm". The label and
    // level rows have no value and drop out when prefix and suffix are both empty.
    std::string row = (note->*c.prefix)();
    if (c.value) row += *c.value;
    row += (note->*c.suffix)();
    if (row.empty()) continue;
    if (debugging()) log_debug("INFO : %s text[%d] = '%s'\n", c.word, static_cast<int>(kept.size()), row.c_str());
    kept.push_back(std::move(row));
  }
  // When nothing is switched on the texts already in the dim2 stay, instead of being replaced by
  // an empty block.
  if (!kept.empty()) replace_coordinate_texts(read.dim2, kept);
}

// The kinds.

using Collection = nxa::PmiAttributeCollection;

// For attributes that need only the shared road: colour, size and every leader, with all three
// steps null.
constexpr Pmi_builder_kind plain_attribute(const char* routine, const char* unknown,
                                           nxa::PmiReadBuilder* (*create)(NXOpen::Part*, NXOpen::TaggedObject*)) {
  return {routine, unknown, Leader_road::attribute, create, nullptr, nullptr, nullptr};
}

// Each pair of builder class and collection method yields its own function of one common
// signature, which is what lets the descriptor hold them all in one pointer type.
const Pmi_builder_kind string_note = plain_attribute(
    "get_pmi_string_note_data", "ERROR : Unknown Exception thown for String Note PMI Tag ",
    &attribute_builder<nxa::PmiStringBuilder, &Collection::CreatePmiStringBuilder>);
const Pmi_builder_kind integer_note = plain_attribute(
    "get_pmi_integer_note_data", "ERROR : Unknown Exception thown for Integer Note PMI Tag ",
    &attribute_builder<nxa::PmiIntegerBuilder, &Collection::CreatePmiIntegerBuilder>);
const Pmi_builder_kind number_note = {
    "get_pmi_number_note_data",
    "ERROR : Unknown Exception thown for Number Note PMI Tag ",
    Leader_road::attribute,
    &attribute_builder<nxa::PmiNumberBuilder, &Collection::CreatePmiNumberBuilder>,
    &log_number_value,
    nullptr,
    nullptr};
// The exception line of this reader has always opened its name with two
// quotes.
const Pmi_builder_kind url_note = plain_attribute(
    "'get_pmi_url_note_data", "ERROR : Unknown Exception thown for PMI URL Note Tag ",
    &attribute_builder<nxa::PmiUrlNoteBuilder, &Collection::CreatePmiUrlNoteBuilder>);
const Pmi_builder_kind enterprise_note = plain_attribute(
    "get_pmi_enterprise_note_data", "ERROR : Unknown Exception thown for Enterprise Note PMI Tag ",
    &attribute_builder<nxa::EnterpriseIdentificationBuilder, &Collection::CreateEnterpriseIdentificationBuilder>);
const Pmi_builder_kind part_identification_note = plain_attribute(
    "get_pmi_part_identification_note_data", "ERROR : Unknown Exception thown for Part Id Note PMI Tag ",
    &attribute_builder<nxa::PartIdentificationBuilder, &Collection::CreatePartIdentificationBuilder>);
const Pmi_builder_kind material_specification_note = plain_attribute(
    "get_pmi_material_specification_note_data", "ERROR : Unknown Exception thown for Material Specification PMI Tag ",
    &attribute_builder<nxa::MaterialSpecificationBuilder, &Collection::CreateMaterialSpecificationBuilder>);
const Pmi_builder_kind process_specification_note = plain_attribute(
    "get_pmi_process_specification_note_data", "ERROR : Unknown Exception thown for Proess Specification PMI Tag ",
    &attribute_builder<nxa::ProcessSpecificationBuilder, &Collection::CreateProcessSpecificationBuilder>);
// The value is read while the builder still lives, the graphics are made after it is gone; the two
// steps cannot change places.
const Pmi_builder_kind surface_finish = {
    "get_pmi_surface_finish_data",
    "ERROR : Unknown Exception thown for Surface Finish PMI Tag ",
    Leader_road::attribute,
    &attribute_builder<nxa::SurfaceFinishBuilder, &Collection::CreateSurfaceFinishBuilder>,
    nullptr,
    &surface_finish_value,
    &surface_finish_graphics};
const Pmi_builder_kind generic_note = plain_attribute(
    "get_pmi_generic_note_data", "ERROR : Unknown Exception thown for Generic Note PMI Tag ",
    &attribute_builder<nxa::GeneralNoteBuilder, &Collection::CreateGeneralNoteBuilder>);
const Pmi_builder_kind specific_note = plain_attribute(
    "get_pmi_specific_note_data", "ERROR : Unknown Exception thown for Specific Note PMI Tag ",
    &attribute_builder<nxa::SpecificNoteBuilder, &Collection::CreateSpecificNoteBuilder>);
// The frame waits for the last step because its colour comes from the restyled text.
const Pmi_builder_kind balloon_note = {
    "get_pmi_balloon_note_data",
    "ERROR : Unknown Exception thown for PMI Tag ",
    Leader_road::attribute,
    &attribute_builder<nxa::BalloonNoteBuilder, &Collection::CreateBalloonNoteBuilder>,
    nullptr,
    nullptr,
    &balloon_frame};
const Pmi_builder_kind locator_designator_note = {
    "get_pmi_locator_designator_note_data",
    "ERROR : Unknown Exception thown for Locator Designator PMI Tag ",
    Leader_road::attribute,
    &attribute_builder<nxa::LocatorDesignatorBuilder, &Collection::CreateLocatorDesignatorBuilder>,
    nullptr,
    nullptr,
    &locator_designator_graphics};
const Pmi_builder_kind export_control_note = plain_attribute(
    "get_pmi_export_control_note_data", "ERROR : Unknown Exception thown for Export Control PMI Tag ",
    &attribute_builder<nxa::ExportControlBuilder, &Collection::CreateExportControlBuilder>);
const Pmi_builder_kind government_security_note = plain_attribute(
    "get_pmi_government_security_note_data", "ERROR : Unknown Exception thown for Govmt Security PMI Tag ",
    &attribute_builder<nxa::GovernmentSecurityInformationBuilder,
                       &Collection::CreateGovernmentSecurityInformationBuilder>);
const Pmi_builder_kind company_proprietary_note = plain_attribute(
    "get_pmi_company_proprietary_note_data", "ERROR : Unknown Exception thown for PMI Tag ",
    &attribute_builder<nxa::CompanyProprietaryInformationBuilder,
                       &Collection::CreateCompanyProprietaryInformationBuilder>);
// The two steps belong together: the first fills the leader count, places and strings of the read,
// and the second builds the rows from them.
const Pmi_builder_kind coordinate_note = {
    "get_pmi_coordinate_note_data",
    "ERROR : Unknown Exception thown for Coordinate Note PMI Tag ",
    Leader_road::attribute,
    &attribute_builder<nxa::CoordinateNoteBuilder, &Collection::CreateCoordinateNoteBuilder>,
    &coordinate_format,
    &coordinate_texts,
    nullptr};
// The drafting road: leaders are read only when the dim2 has no leader line yet, so lines already
// taken from the drafting object are not doubled.
const Pmi_builder_kind label = {"get_pmi_label_data",
                                "ERROR : Unknown Exception thown for Label PMI Tag ",
                                Leader_road::drafting,
                                &label_builder,
                                nullptr,
                                nullptr,
                                nullptr};
const Pmi_builder_kind fcf = {"get_pmi_fcf_data",
                              "ERROR : Unknown Exception thown for FCF PMI Tag ",
                              Leader_road::drafting,
                              &fcf_builder,
                              nullptr,
                              nullptr,
                              nullptr};
const Pmi_builder_kind datum = {"get_pmi_datum_data",
                                "ERROR : Unknown Exception thown for PMI Tag ",
                                Leader_road::drafting,
                                &datum_builder,
                                nullptr,
                                nullptr,
                                nullptr};
// The only kind on the datum target road, which add_leaders relies on when it casts the builder.
const Pmi_builder_kind datum_target = {"get_pmi_symbol_data",
                                       "ERROR : Unknown Exception thown for Symbol Data PMI Tag ",
                                       Leader_road::datum_target,
                                       &target_builder,
                                       nullptr,
                                       nullptr,
                                       nullptr};

}  // namespace

// The functions from here on differ only in the descriptor they pass; id has to point to the slot
// of a dim2 that already exists, otherwise nothing is read.
int get_pmi_string_note_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(string_note, tag, block, id);
}
int get_pmi_integer_note_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(integer_note, tag, block, id);
}
int get_pmi_number_note_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(number_note, tag, block, id);
}
int get_pmi_url_note_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(url_note, tag, block, id);
}
int get_pmi_enterprise_note_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(enterprise_note, tag, block, id);
}
int get_pmi_part_identification_note_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(part_identification_note, tag, block, id);
}
int get_pmi_material_specification_note_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(material_specification_note, tag, block, id);
}
int get_pmi_process_specification_note_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(process_specification_note, tag, block, id);
}
int get_pmi_surface_finish_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(surface_finish, tag, block, id);
}
int get_pmi_generic_note_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(generic_note, tag, block, id);
}
int get_pmi_specific_note_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(specific_note, tag, block, id);
}
int get_pmi_balloon_note_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(balloon_note, tag, block, id);
}
int get_pmi_locator_designator_note_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(locator_designator_note, tag, block, id);
}
int get_pmi_export_control_note_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(export_control_note, tag, block, id);
}
int get_pmi_government_security_note_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(government_security_note, tag, block, id);
}
int get_pmi_company_proprietary_note_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(company_proprietary_note, tag, block, id);
}
int get_pmi_coordinate_note_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(coordinate_note, tag, block, id);
}
int get_pmi_label_data(tag_t tag, GCO_block_struct* block, int* id) { return read_pmi_builder(label, tag, block, id); }
int get_pmi_fcf_data(tag_t tag, GCO_block_struct* block, int* id) { return read_pmi_builder(fcf, tag, block, id); }
int get_pmi_datum_data(tag_t tag, GCO_block_struct* block, int* id) { return read_pmi_builder(datum, tag, block, id); }
// Reads datum targets only: for a symbol of another class target_builder gives null and the dim2
// stays as it is.
int get_pmi_symbol_data(tag_t tag, GCO_block_struct* block, int* id) {
  return read_pmi_builder(datum_target, tag, block, id);
}
