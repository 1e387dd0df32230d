/*
 * Turns the results of the record decoders into the small structures the annotation readers work
 * with. A request converts the element id to a byte address, calls a decoder, copies the wanted
 * fields and folds any failure into 1994. The two text readers fill the same V4_text from
 * differently named fields, so a caller can treat dimension texts and annotation lines alike.
 */
#include "catia4/decode/drafting/annotation_requests.h"

#include "catia4/decode/drafting/records/annotation_records.h"
#include "catia4/decode/drafting/records/annotation_texts.h"
#include "catia4/decode/drafting/records/dim_params.h"
#include "catia4/decode/drafting/records/text_placement.h"

namespace {
constexpr int kSymbolLengthEntries = 13;
int answered(int status) { return status == 0 ? 0 : ANN_REQUEST_FAILED; }
}  // namespace

int get_text_anchor_info(int element, int type, Text_anchor_info& info) {
  (void)type;  // the decoder reads the kind itself
  Text_ann_params p;
  if (get_text_annotation_params(annotation_address(element), p) != 0) return ANN_REQUEST_FAILED;
  // Byte 1 is not passed on. On the failure return above, info is left untouched and the caller's
  // defaults survive.
  info.anchor = p.byte[0];
  info.direction_reference = p.byte[2];
  info.orientation_mode = p.byte[3];
  info.writing_rule = p.byte[4];
  return 0;
}

int get_dual_flag(int element, int& flag) {
  // Cleared before the call, so the caller has a defined value even if the decoder fails without
  // writing one.
  flag = 0;
  return answered(get_dual_value_flag(annotation_address(element), flag));
}

int get_chamfer_kind(int element, int& kind) {
  kind = 0;
  return answered(get_chamfer_measure_type(annotation_address(element), kind));
}

int get_symbol_size_info(int element, Symbol_size_info& info) {
  // The reset makes a count of 0 mark a failed read, which double_key relies on because it ignores
  // the status.
  info = Symbol_size_info{};
  Dim_terminators t;
  if (get_dim_terminators(annotation_address(element), t) != 0) return ANN_REQUEST_FAILED;
  info.count = kSymbolLengthEntries;
  // One stored length stands for all 13 entries; the caller repeats it.
  info.length = t.length;
  info.scale = t.scale;
  return 0;
}

int read_dim_text_v4(int element, int i, V4_text& text) {
  text = V4_text{};
  Dim_piece_text p;
  if (get_annotation_text(annotation_address(element), i, p) != 0) return ANN_REQUEST_FAILED;
  text.kind = p.code;
  text.chars = p.chars;
  // Only the side texts (placement codes 7 to 11, 15 and 16) come from the
  // model as they stand.
  text.model_chars = (p.code >= 7 && p.code <= 11) || p.code == 15 || p.code == 16;
  text.font = p.font;
  text.writing_mode = p.writing_mode;
  text.linear_point[0] = p.position[0], text.linear_point[1] = p.position[1];
  text.circular_point[0] = p.second[0], text.circular_point[1] = p.second[1];
  text.length = p.width;
  text.height = p.height;
  text.slant = p.slant;
  text.spacing = p.spacing;
  text.angle = p.angle;
  for (int k = 0; k < 4; ++k) text.properties[k] = p.flags[k];
  text.thickness = p.thickness;
  text.colour = p.colour;
  text.texture = p.texture;
  return 0;
}

int read_text_annotation_text_v4(int element, int i, V4_text& text) {
  // Nothing below assigns model_chars, so it keeps its default true and the characters count as
  // the model's own.
  text = V4_text{};
  Annotation_text t;
  if (read_annotation_text(annotation_address(element), i, t) != 0) return ANN_REQUEST_FAILED;
  text.kind = t.kind;
  text.chars = t.text;
  text.font = t.font;
  text.writing_mode = t.writing_mode;
  text.linear_point[0] = t.position[0], text.linear_point[1] = t.position[1];
  text.circular_point[0] = t.circular_point[0], text.circular_point[1] = t.circular_point[1];
  text.length = t.length;
  text.height = t.height;
  text.slant = t.slant;
  text.spacing = t.spacing;
  text.angle = t.angle_deg;
  for (int k = 0; k < 4; ++k) text.properties[k] = t.flags[k];
  text.thickness = t.real;
  text.colour = t.colour;
  // The texture is flag 5; flags 0 to 3 went into the properties and flag 4 is not carried over.
  text.texture = t.flags[5];
  return 0;
}

int get_frame_record(int element, int i, Frame_header& header) {
  (void)i;  // every frame of an annotation has the one header of its frame parameters
  header = Frame_header{};
  int error = 0;
  // The decoder reports through both its return value and error, and either one being nonzero is a
  // failure.
  if (get_frame_header(annotation_address(element), header, error) != 0 || error != 0) return ANN_REQUEST_FAILED;
  return 0;
}
