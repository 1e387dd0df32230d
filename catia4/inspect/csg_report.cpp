/*
 * Turns the stored tree of a solid into a text report of its primitives, the operations that join
 * them and how far each is supported. com_csg picks the solids and passes each to evaluate_solid,
 * which decodes sub-record 11 into nodes, looks for matching history elements and prints
 * primitives and operations under one running number. Operands above zero are element addresses
 * and negative ones refer to earlier nodes, a convention shared by decoding, matching and
 * printing. The report goes to the out stream of the shared inspector state, the command's
 * headings and the summary to its std_out. The summary rows are gathered in quiet mode only.
 */
#include "catia4/inspect/csg_report.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "catia4/file/ebcdic.h"
#include "catia4/file/numbers.h"
#include "catia4/inspect/inspect_state.h"

namespace {

// This value would pass is_operation, so decode_words drops it, together with the word after it,
// before it reduces the list.
constexpr int MARKER = -32761;

const char kBox69[] = "+---------------------------------------------------------------------+\n";
const char kBox75[] = "+---------------------------------------------------------------------------+\n";

// An operation word is its code minus 32768, so -32767 is code 1. References to built nodes (-1,
// -2, ...) stay above -16384, since a list has fewer than 32768 words and each reduction removes
// two, so they are never taken for operations.
bool is_operation(int word) { return word < -32000; }

// The element a pointer slot names: slot k + 1, the pointer at byte 44 + 4k;
// 0 when the record holds no such pointer.
long operand_address(const Inspect_record& solid, int k) {
  // Operand 1 is the pointer at byte 48. Zero means no address, and a negative pointer is turned
  // into zero because it would otherwise read as a node reference.
  if (k <= 0) return 0;
  const long address = record_pointer(solid, 44 + 4L * k);
  return address < 0 ? 0 : address;
}

// The first word counts all words including itself; a count of zero or less gives an empty list,
// which decode_words refuses.
std::vector<int> tree_words(const Inspect_record& content) {
  std::vector<int> words;
  int first = 0;
  if (!record_s16(content, 0, first)) return words;
  // The words the sub-record holds, however many the first one counts.
  const long held = static_cast<long>(content.size()) / 2;
  const long count = std::min<long>(first, held);
  for (long i = 0; i < count; ++i) {
    int w = 0;
    record_s16(content, 2 * i, w);
    words.push_back(w);
  }
  // The capped count replaces the stored one, so count_tree_nodes works with the words really
  // present.
  if (!words.empty()) words[0] = static_cast<int>(count);
  return words;
}

// The words are in prefix order, the operation before its two operands. With {6, -32767, -32765,
// 1, 2, 3} the first pass reduces -32765 1 2 to node 1 (code 3), leaving -32767 -1 3; the second
// makes node 2 (code 1) with left operand -1 and the address of operand 3 on the right.
bool decode_words(const std::vector<int>& words, const Inspect_record& solid, std::vector<Csg_node>& nodes) {
  nodes.clear();
  if (words.size() < 2) return false;
  // A count and one operand: the solid is a single primitive, kept as a node of code 0 with no
  // right side.
  if (words.size() == 2) {
    const long address = operand_address(solid, words[1]);
    if (address <= 0) return false;
    nodes.push_back(Csg_node{0, address, 0});
    return true;
  }
  // This is only an upper limit on the passes; the loop ends sooner when no operation with two
  // operands is left.
  const int count = count_tree_nodes(words);
  std::vector<long> list;
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i] == MARKER) {
      ++i;
      continue;
    }
    list.push_back(words[i]);
  }
  // Only positive words are looked up in the solid. References and zero pass through unchanged.
  auto resolve = [&](long operand) { return operand > 0 ? operand_address(solid, static_cast<int>(operand)) : operand; };
  for (int n = 1; n <= count; ++n) {
    size_t j = 0;
    // Finds the first operation followed directly by two operands. An operation whose operand is
    // itself an operation has to wait until that one is reduced, so operands are built before the
    // nodes that use them.
    while (j + 2 < list.size() && !(is_operation(static_cast<int>(list[j])) && !is_operation(static_cast<int>(list[j + 1])) &&
                                    !is_operation(static_cast<int>(list[j + 2]))))
      ++j;
    // Nothing left to reduce: the tree is what was built.
    if (j + 2 >= list.size()) break;
    Csg_node node{static_cast<int>(list[j]) + 32768, resolve(list[j + 1]), resolve(list[j + 2])};
    // Code 4 is replaced by the kind found through the left operand. With a negative kind the node
    // is emptied but still stored, so that later references keep their numbers. The tests are
    // chained so that a kind of 8 or 9 obtained here is not mapped again to 4 or 5.
    if (node.code == 4) {
      const int kind = sub_record_14_kind(node.left);
      node = kind < 0 ? Csg_node{0, 0, 0} : Csg_node{kind, node.left, node.right};
    } else if (node.code == 8) {
      node.code = 4;
    } else if (node.code == 9) {
      node.code = 5;
    }
    nodes.push_back(node);
    // The reduced triple shrinks to one reference: -n names nodes[n - 1].
    list[j] = -n;
    list.erase(list.begin() + static_cast<long>(j) + 1, list.begin() + static_cast<long>(j) + 3);
  }
  return !nodes.empty();
}

// Operands are resolved through the pointers of the solid, not those of ira, which makes the
// addresses comparable with the solid's own tree. A true result guarantees at least one node.
bool decode_element_tree(long ira, const Inspect_record& solid, std::vector<Csg_node>& nodes) {
  const Inspect_record index = read_index_record(ira);
  if (index.empty()) return false;
  const Inspect_record data = read_data_record(data_record_address(index));
  Inspect_record content;
  return find_sub_record(data, 11, content) && decode_csg_tree(content, solid, nodes);
}

bool types_are(const Inspect_record& r, int primary, int secondary) {
  int p = 0, s = 0;
  index_record_types(r, p, s);
  return !r.empty() && p == primary && s == secondary;
}

bool references(long operand) { return operand <= 0; }

// Each tree numbers its nodes from 1, so the numbers of two references cannot be compared between
// trees; any two operands of zero or less count as equal. Addresses must be identical.
bool nodes_match(const Csg_node& a, const Csg_node& b) {
  auto operand = [](long x, long y) { return x == y || (references(x) && references(y)); };
  return a.code == b.code && operand(a.left, b.left) && operand(a.right, b.right);
}

// The history table: per node slot (operation, left, right) the history
// element that corresponds to it; false, with the status doubled, when the
// solid is not smart.
bool match_history_iras(const Inspect_record& evaluated_data, const Inspect_record& solid,
                        const std::vector<Csg_node>& tree, std::vector<long>& table, int& status) {
  Inspect_record ignored;
  // Ends as -1 or 1, or as -2 or 2 when doubled below. The summary shows NU for a negative status
  // and NS for 2, so a solid with sub-record 202 shows NU even when it is not smart.
  status = find_sub_record(evaluated_data, 202, ignored) ? -1 : 1;
  const long first = record_pointer(solid, 40);
  const Inspect_record head = read_index_record(first);
  if (!types_are(head, 254, 2)) {
    status *= 2;
    return false;
  }
  // Node i owns slots 3i (operation), 3i + 1 (left) and 3i + 2 (right). Zero means that no history
  // element was found.
  table.assign(tree.size() * 3, 0);
  std::vector<long> ring;
  long at = record_pointer(head, 44);
  // Follows the pointers at byte 44 until they come back to the first element, which is then the
  // last entry of the ring. A head that points to itself leaves the ring empty, and the step bound
  // ends a chain that never closes.
  if (at != first) {
    for (long steps = index_record_bound(); steps > 0; --steps) {
      ring.push_back(at);
      if (at == first) break;
      const Inspect_record r = read_index_record(at);
      if (r.empty()) break;
      at = record_pointer(r, 44);
    }
  }
  for (long h : ring) {
    std::vector<Csg_node> own;
    if (!decode_element_tree(h, solid, own)) continue;
    // An element with operations is looked for as a run of consecutive nodes in the tree. A
    // mismatch after the run has begun gives the element up without a new start further on. The
    // operation slot of the last matched node gets the element: a run over nodes 1 and 2, counted
    // from 0, fills slot 6.
    if (own.size() > 1 || own[0].code != 0) {
      size_t matched = 0;
      long last = -1;
      bool cancelled = false;
      for (size_t i = 0; i < tree.size() && matched < own.size(); ++i) {
        if (nodes_match(tree[i], own[matched])) {
          ++matched;
          last = static_cast<long>(i);
        } else if (matched > 0) {
          cancelled = true;
          break;
        }
      }
      if (!cancelled && last >= 0) table[static_cast<size_t>(last) * 3] = h;
      continue;
    }
    // A lone primitive is entered at its first use only, in the left or the right slot of that
    // node.
    const long primitive = own[0].left;
    for (size_t i = 0; i < tree.size(); ++i) {
      if (tree[i].left == primitive) {
        table[i * 3 + 1] = h;
        break;
      }
      if (tree[i].right == primitive) {
        table[i * 3 + 2] = h;
        break;
      }
    }
  }
  return true;
}

// Primitives: label, tag format and support letter by code.
struct Primitive_row {
  int code;
  const char* label;
  const char* tag;
  char letter;
};

// Labels are 13 characters wide to keep the report's columns. The formats take the running
// primitive number. Code 35 has no format here because primitive_entry chooses one by the kind of
// transformation; code 36 has blanks and ignores the number.
const Primitive_row kPrimitives[] = {
    {0, "Isolate      ", "$ISOL%-5d", 'F'},  {1, "Split plane  ", "$PLN%-5d ", 'F'},
    {3, "Skin         ", "$SKIN%-5d", 'X'},  {9, "Cuboid       ", "$CUBE%-5d", 'F'},
    {16, "Sphere       ", "$SPHE%-5d", 'F'}, {17, "Cylinder     ", "$CYLN%-5d", 'F'},
    {18, "Cone         ", "$CONE%-5d", 'F'}, {19, "Torus        ", "$TORU%-5d", 'F'},
    {23, "Sweep        ", "$SWEP%-5d", 'A'}, {24, "Prism        ", "$PRSM%-5d", 'F'},
    {25, "Pyramid      ", "$PYRA%-5d", 'F'}, {26, "Fillet       ", "$FILL%-5d", 'S'},
    {27, "Draft        ", "$DRAF%-5d", 'A'}, {28, "Chamfer      ", "$CHAM%-5d", 'S'},
    {29, "Shell        ", "$SHEL%-5d", 'X'}, {31, "Sprt (until) ", "$SPRT%-5d", 'A'},
    {32, "Pipe         ", "$PIPE%-5d", 'F'}, {33, "Thickness    ", "$THIC%-5d", 'X'},
    {35, "Transform    ", nullptr, 'F'},     {36, "Import       ", "          ", 'X'},
    {40, "Vase         ", "$REVO%-5d", 'F'}, {44, "Limit trim   ", "$SPRT%-5d", 'X'},
    {48, "Volume       ", "$VOLM%-5d", 'F'}, {49, "Poly surface ", "$PSUR%-5d", 'S'},
    {50, "Planar face  ", "$FACE%-5d", 'F'}, {100, "Macro        ", "$DITT%-5d", 'F'},
};

// The support of offsets (51), projections (52) and closes (53) by the
// primary type of the element their first pointer leads to.
struct Support_row {
  const char* word;
  char letter;
};

// The code must be 51, 52 or 53, as it indexes the table directly. Any other primary type,
// including the -1 passed for an unreadable target, falls to the last column with letter X.
Support_row support_of(int code, int primary) {
  int row = 4;
  if (primary == 4) row = 0;
  else if (primary == 5) row = 1;
  else if (primary == 6) row = 2;
  else if (primary == 13 || primary == 253) row = 3;
  static const Support_row table[3][5] = {
      {{"plane", 'F'}, {"surf  ", 'F'}, {"face  ", 'F'}, {"skin  ", 'A'}, {"       ", 'X'}},
      {{"plane", 'F'}, {"surf ", 'F'}, {"face ", 'F'}, {"skin ", 'A'}, {"       ", 'X'}},
      {{"plane  ", 'F'}, {"surf   ", 'F'}, {"face   ", 'X'}, {"skin   ", 'X'}, {"       ", 'X'}},
  };
  return table[code - 51][row];
}

// The content of the feature's sub-record of the type.
bool feature_sub_record(const Inspect_record& feature, int type, Inspect_record& content) {
  return find_sub_record(read_data_record(data_record_address(feature)), type, content);
}

// On false v keeps its value, so callers set their own default first.
bool content_double(const Inspect_record& c, long offset, double& v) {
  if (offset < 0 || offset + 8 > static_cast<long>(c.size())) return false;
  v = file_real_to_native(c.data() + offset);
  return true;
}

// A missing sub-record or field gives kind 3, which primitive_entry tags as $UNKN.
int transformation_kind(const Inspect_record& feature) {
  Inspect_record c;
  int kind = 3;
  if (feature_sub_record(feature, 14, c) && !record_u16(c, 38, kind)) kind = 3;
  return kind;
}

struct Primitive_entry {
  std::string label;
  std::string tag;
  char letter;
};

Primitive_entry primitive_entry(int code, const Inspect_record& feature, int count) {
  char tag[32];
  // These codes are not in kPrimitives, since their word and letter depend on the element they
  // rest on. For example, code 51 on an element of primary type 4 as the third primitive gives
  // "Offset plane", tag "$OFFS3" padded with blanks, and letter F.
  if (code >= 51 && code <= 53) {
    int primary = -1, secondary = 0;
    const Inspect_record target = read_index_record(record_pointer(feature, 40));
    if (!target.empty()) index_record_types(target, primary, secondary);
    const Support_row s = support_of(code, primary);
    static const char* const labels[] = {"Offset ", "Project ", "Close "};
    static const char* const tags[] = {"$OFFS%-5d", "$PRJN%-5d", "$CLOS%-5d"};
    std::snprintf(tag, sizeof tag, tags[code - 51], count);
    return {std::string(labels[code - 51]) + s.word, tag, s.letter};
  }
  for (const Primitive_row& row : kPrimitives) {
    if (row.code != code) continue;
    const char* format = row.tag;
    // Each case sets a format, so the null tag of this row never reaches snprintf.
    if (code == 35) {
      switch (transformation_kind(feature)) {
        case 0: format = "$MIRR%-5d"; break;
        case 1: format = "$TRSL%-5d"; break;
        case 2: format = "$ROTA%-5d"; break;
        case 4: format = "$SCAL%-5d"; break;
        default: format = "$UNKN%-5d"; break;
      }
    }
    std::snprintf(tag, sizeof tag, format, count);
    return {row.label, tag, row.letter};
  }
  std::snprintf(tag, sizeof tag, "$UNSP%-5d", count);
  return {"Unsupported  ", tag, 'X'};
}

// Codes 100 to 106 share the names of 0 to 6. Code 0 has no name of its own and shows as Unknown.
const char* operation_name(int code) {
  if (code >= 100 && code <= 106) code -= 100;
  switch (code) {
    case 1: return "Union        ";
    case 2: return "Intersect    ";
    case 3: return "Subtract     ";
    case 4: return "Split+ve     ";
    case 5: return "Split-ve     ";
    case 6: return "Assembly     ";
    case 11: return "Fillet       ";
    case 12: return "Draft        ";
    case 13: return "Chamfer      ";
    case 14: return "Shell        ";
    case 18: return "Sew+ve       ";
    case 19: return "Sew-ve       ";
    case 20: return "Until        ";
    case 21: return "Union trim   ";
    case 22: return "Sub   trim   ";
    case 28: return "Thickness    ";
    case 30: return "Transform    ";
    case 32: return "Limit trim   ";
    default: return "Unknown      ";
  }
}

// Must stay in step with operation_name: a code named there but not listed here, such as 18 or 19,
// is reported as X.
char operation_letter(int code) {
  if (code >= 100 && code <= 106) code -= 100;
  if (code < 0 || code > 32) return 'X';
  if ((code >= 1 && code <= 6) || code == 30) return 'F';
  if (code == 12 || code == 21 || code == 22 || code == 32) return 'A';
  if (code == 11 || code == 13 || code == 14 || code == 20 || code == 28) return 'S';
  return 'X';
}

bool boolean_code(int code) {
  return (code >= 0 && code <= 6) || (code >= 100 && code <= 106) || code == 108 || code == 109;
}

// F is counted in neither column, so a solid whose features are all F ends with both at zero.
void count_letter(char letter, Solid_counts& c) {
  if (letter == 'X') ++c.none;
  else if (letter == 'S' || letter == 'A') ++c.some;
}

// The parameter lines, each in the box of the report.
void print_tag_param(const Inspect_record& feature) {
  const Inspect_record target = read_index_record(record_pointer(feature, 40));
  std::string name;
  if (!target.empty() && element_name(target, name))
    std::fprintf(inspector_state().out, "|          Tag %-60s |\n", name.c_str());
}

void print_draft_params(const Inspect_record& feature) {
  std::FILE* out = inspector_state().out;
  Inspect_record c;
  int flag = 0, faces = 0;
  if (!feature_sub_record(feature, 14, c) || !record_u16(c, 16, flag) || !record_u16(c, 18, faces)) return;
  std::fprintf(out, "|          %s %-6d %-6d faces                                       |\n", flag == 1 ? "Dual  " : "Single",
               flag, faces);
  for (int f = 0; f < faces; ++f) {
    double v[4] = {0, 0, 0, 0};
    // Indexes count 8-byte values, and each face takes seven of them. Face 0 has its vector at
    // bytes 40, 48 and 56 and its angle at 80; face 1 begins at byte 96. A record that ends early
    // stops the list after the last complete face.
    const int index[4] = {5 + 7 * f, 6 + 7 * f, 7 + 7 * f, 10 + 7 * f};
    bool ok = true;
    for (int k = 0; k < 4; ++k) ok = ok && content_double(c, 8L * index[k], v[k]);
    if (!ok) return;
    std::fprintf(out, "|          Vector %10.6g %10.6g %10.6g Angle %10.6g         |\n", v[0], v[1], v[2], v[3]);
  }
}

void print_chamfer_params(const Inspect_record& feature) {
  std::FILE* out = inspector_state().out;
  Inspect_record c;
  int count = 0;
  if (!feature_sub_record(feature, 14, c) || !record_u16(c, 22, count)) return;
  std::fprintf(out, "|          Nchamfers  %6d                                                |\n", count);
  // Entries vary in size and begin with their own length in 8-byte units: after a first entry of
  // length 6 the next one starts at 24 + 48 = 72. Kind 30 holds a length and an angle, other kinds
  // two lengths.
  long at = 24;
  for (int k = 0; k < count; ++k) {
    long length = 0;
    int kind = 0;
    double a = 0, b = 0;
    if (!record_s32(c, at, length) || !record_u16(c, at + 24, kind) || !content_double(c, at + 32, a) ||
        !content_double(c, at + 40, b))
      return;
    if (kind == 30) std::fprintf(out, "|          Length %10.6g  Angle  %10.6g                             |\n", a, b);
    else std::fprintf(out, "|          Length %10.6g  Length %10.6g                             |\n", a, b);
    // An entry of no length would be met again and again.
    if (length < 1) return;
    at += length * 8;
  }
}

void print_thickness_param(const Inspect_record& feature) {
  Inspect_record c;
  double t = 0;
  if (feature_sub_record(feature, 14, c) && content_double(c, 32, t))
    std::fprintf(inspector_state().out, "|          Thickness %6g                                                 |\n", t);
}

void print_shell_params(const Inspect_record& feature) {
  Inspect_record c;
  double a = 0, b = 0;
  if (feature_sub_record(feature, 14, c) && content_double(c, 24, a) && content_double(c, 32, b))
    std::fprintf(inspector_state().out, "|          Thick-ve %10.6g Thick+ve %10.6g                          |\n", a, b);
}

void print_three(const double* v) {
  std::fprintf(inspector_state().out, "|                  %10.6g %10.6g %10.6g                         |\n", v[0], v[1], v[2]);
}

// A plane's nine values of its sub-record 2 by columns, then a line of
// zeros.
void print_plane(const Inspect_record& plane) {
  Inspect_record c;
  // Nine values of 8 bytes make 72, so the reads below cannot run past the content.
  if (!feature_sub_record(plane, 2, c) || c.size() < 72) return;
  for (int column = 0; column < 3; ++column) {
    double v[3] = {0, 0, 0};
    // Column 0 takes values 0, 3 and 6, column 1 takes 1, 4 and 7.
    for (int k = 0; k < 3; ++k) content_double(c, 8L * (column + 3 * k), v[k]);
    print_three(v);
  }
  // Brings the plane to four lines of three, the same shape that print_transform_params gives the
  // other transformations.
  const double zeros[3] = {0, 0, 0};
  print_three(zeros);
}

// A plane of types 4, 1 is printed directly. An element of types 36, 0 instead names a primitive
// and a face index k; the primitive's slot in the history table leads to the history element,
// whose pointer k gives the face, then its curve and then the plane. Any link of another type ends
// the search with nothing printed, as does a missing table.
void print_mirror_plane(const Inspect_record& feature, const std::vector<Csg_node>& tree, const std::vector<long>* table) {
  const Inspect_record target = read_index_record(record_pointer(feature, 40));
  if (types_are(target, 4, 1)) {
    print_plane(target);
    return;
  }
  if (!types_are(target, 36, 0) || table == nullptr) return;
  Inspect_record relimit;
  long k = 0;
  if (!feature_sub_record(target, 190, relimit) || !record_s32(relimit, 36, k)) return;
  const long primitive = record_pointer(target, 44);
  long slot = -1;
  // The slot must be laid out as in match_history_iras, which fills the entry for the first node
  // that uses the primitive; this search stops at that same node.
  for (size_t i = 0; i < tree.size() && slot < 0; ++i) {
    if (tree[i].left == primitive) slot = static_cast<long>(i) * 3 + 1;
    else if (tree[i].right == primitive) slot = static_cast<long>(i) * 3 + 2;
  }
  if (slot < 0 || static_cast<size_t>(slot) >= table->size()) return;
  const Inspect_record history = read_index_record((*table)[static_cast<size_t>(slot)]);
  if (!types_are(history, 254, 0) && !types_are(history, 253, 0)) return;
  if (k < 0 || k > 0x3FFFFFFF) return;
  const Inspect_record face = read_index_record(record_pointer(history, 44 + 4 * k));
  if (!types_are(face, 6, 0)) return;
  const Inspect_record curve = read_index_record(record_pointer(face, 40));
  if (!types_are(curve, 249, 0)) return;
  const Inspect_record plane = read_index_record(record_pointer(curve, 48));
  if (types_are(plane, 4, 24)) print_plane(plane);
}

void print_transform_params(const Inspect_record& feature, const std::vector<Csg_node>& tree,
                            const std::vector<long>* table) {
  std::FILE* out = inspector_state().out;
  Inspect_record c;
  int number = 0, kind = 0;
  if (!feature_sub_record(feature, 14, c) || !record_u16(c, 36, number) || !record_u16(c, 38, kind)) return;
  static const char* const names[] = {"Mirror      ", "Translation ", "Rotation    ", "Unknown     ", "Scale       "};
  std::fprintf(out, "|          Number %6d %s                                       |\n", number,
               kind <= 4 ? names[kind] : "UNKNOWN");
  // A mirror is described by its plane, so the twelve values from byte 40 are read for the other
  // kinds only.
  if (kind == 0) {
    print_mirror_plane(feature, tree, table);
    return;
  }
  for (int line = 0; line < 4; ++line) {
    double v[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
      if (!content_double(c, 40 + 8L * (3 * line + k), v[k])) return;
    print_three(v);
  }
}

void print_import_params(const Inspect_record& feature) {
  std::FILE* out = inspector_state().out;
  Inspect_record c;
  // 316 is the end of the second field, 272 + 44; the check covers both copies below.
  if (!feature_sub_record(feature, 14384, c) || c.size() < 316) return;
  unsigned char model[80], dsname[44];
  std::memcpy(model, c.data() + 192, 80);
  std::memcpy(dsname, c.data() + 272, 44);
  // Only the local copies are converted, and before the search for a blank, which needs ASCII.
  if (model_form_is_mvs()) {
    ebcdic_ascii_convert(model, 80, EBCDIC_TO_ASCII);
    ebcdic_ascii_convert(dsname, 44, EBCDIC_TO_ASCII);
  }
  // The name ends at the first blank after its first character, so at least one character is shown
  // even when the field is blank.
  size_t end = 1;
  while (end < 80 && !std::isspace(model[end])) ++end;
  const std::string name = shown_text(model, end);
  // A name of 56 characters or more goes on a line of its own, outside the box.
  if (name.size() >= 56) std::fprintf(out, "|          Model                                                            |\n%s\n", name.c_str());
  else std::fprintf(out, "|          Model  %-56s |\n", name.c_str());
  std::fprintf(out, "|          Dsname %-44s              |\n", shown_text(dsname, 44).c_str());
}

void print_parameters(int code, const Inspect_record& feature, const std::vector<Csg_node>& tree,
                      const std::vector<long>* table) {
  switch (code) {
    case 3: case 48: case 100: print_tag_param(feature); break;
    case 27: print_draft_params(feature); break;
    case 28: print_chamfer_params(feature); break;
    case 29: print_shell_params(feature); break;
    case 33: print_thickness_param(feature); break;
    case 35: print_transform_params(feature, tree, table); break;
    case 36: print_import_params(feature); break;
    default: break;
  }
}

// Without a name the address stands in, padded to eight characters for the Body Id column.
std::string element_id(long ira, const Inspect_record& r) {
  std::string name;
  if (element_name(r, name)) return name;
  char text[16];
  std::snprintf(text, sizeof text, "%-8ld", ira);
  return text;
}

void print_summary(const std::vector<Solid_counts>& rows) {
  std::FILE* s = inspector_state().std_out;
  std::fprintf(s, "\n%s", kBox69);
  std::fputs("|         | No. of   |     Numbers of          Support       |Attempt |\n", s);
  std::fputs("| Body Id | features | Prims | Bools | Opers | Some   | Some | Action |\n", s);
  std::fputs("+---------+----------+-------+-------+-------+--------+------+--------+\n", s);
  for (const Solid_counts& c : rows) {
    if (!c.body.empty()) std::fprintf(s, "| %-8s", c.body.c_str());
    else std::fputs("|         ", s);
    // With 5 features of which 1 is unsupported this gives FX; with 2 of 2 unsupported, XX.
    // Without unsupported ones it is F when nothing is limited, else FA.
    const char* attempt = c.none > 0 ? (c.features > c.none ? "FX" : "XX") : (c.some == 0 ? "F " : "FA");
    const char* tree = c.status < 0 ? "NU" : c.status == 2 ? "NS" : "  ";
    std::fprintf(s, "| %-7d  | %-6d| %-6d| %-6d| %-4d   | %-4d | %s %s  |\n", c.features, c.primitives, c.booleans,
                 c.operations, c.some, c.none, attempt, tree);
  }
  std::fputs("+---------+----------+-------+-------+-------+-----+----+----+--------+\n", s);
  std::fprintf(s, "\n%s", kBox69);
  std::fputs("|    Action Attempt - KEY                                             |\n", s);
  std::fputs(kBox69, s);
  std::fputs("| F       - Supported Feature                                         |\n", s);
  std::fputs("| S       - Supported feature with known limitations        |\n", s);
  std::fputs("| A       - Limited support for feature                               |\n", s);
  std::fputs("| X       - Unsupported feature                                       |\n", s);
  std::fputs("| FA      - Process feature attempting partially supported features   |\n", s);
  std::fputs("| FX      - Process feature ignoring unsupported features             |\n", s);
  std::fputs("| NU     - CSG History tree not updated                               |\n", s);
  std::fputs("| NS     - CSG History tree not smart                                 |\n", s);
  std::fputs(kBox69, s);
  std::fputs("| Prims   - Primitives (e.g. Cone, block, ...)                        |\n", s);
  std::fputs("| Bools   - Booleans   (e.g. Unite, Subtract, ...)                    |\n", s);
  std::fputs("| Opers   - Tool Operations (e.g. Chamfer, Hole, ...)                 |\n", s);
  std::fputs("| Some    - Some support of features is available                     |\n", s);
  std::fputs("| None    - Not supported, not processed                              |\n", s);
  std::fputs(kBox69, s);
}

// Evaluates one solid and keeps its row.
void evaluate_into(long evaluated, const Inspect_record& er, long solid, const Inspect_record& sr,
                   std::vector<Solid_counts>& rows) {
  Inspector_state& st = inspector_state();
  if (!st.quiet) std::fputc('\n', st.std_out);
  Solid_counts c;
  evaluate_solid(evaluated, er, solid, sr, c);
  if (st.quiet) {
    // The body is set after the evaluation. A solid whose tree cannot be decoded still gets its
    // row, with the counts left as evaluate_solid reset them.
    c.body = element_id(evaluated, er);
    rows.push_back(c);
  }
}

}  // namespace

// The last two words are left out because an operation needs two operands behind it. For {6,
// -32767, -32765, 1, 2, 3} words 1 to 4 are looked at and the result is 2. The second limit
// protects against a first word larger than the list.
int count_tree_nodes(const std::vector<int>& words) {
  if (words.empty()) return 0;
  if (words[0] == 2) return 1;
  int n = 0;
  for (long i = 1; i <= static_cast<long>(words[0]) - 2 && i < static_cast<long>(words.size()); ++i)
    if (words[static_cast<size_t>(i)] < 0 && words[static_cast<size_t>(i)] != MARKER) ++n;
  return n;
}

bool decode_csg_tree(const Inspect_record& content, const Inspect_record& solid, std::vector<Csg_node>& nodes) {
  return decode_words(tree_words(content), solid, nodes);
}

// The counts start afresh except for the body. Without data, sub-record 11 or a tree that decodes,
// nothing is printed and they stay that way. The tree comes from the evaluated element, its
// operand pointers from the solid; com_csg passes the same element for both except when a history
// element is evaluated.
void evaluate_solid(long evaluated, const Inspect_record& evaluated_record, long solid,
                    const Inspect_record& solid_record, Solid_counts& counts) {
  Inspector_state& st = inspector_state();
  const std::string body = counts.body;
  counts = Solid_counts{};
  counts.body = body;
  const Inspect_record data = read_data_record(data_record_address(evaluated_record));
  Inspect_record content;
  if (data.empty() || !find_sub_record(data, 11, content)) return;
  std::vector<Csg_node> tree;
  if (!decode_csg_tree(content, solid_record, tree)) return;
  std::vector<long> table;
  bool with_table = false;
  // The table describes the solid's full tree, so it is built only when the solid itself is
  // evaluated. For a history element the status keeps its default.
  if (evaluated == solid) with_table = match_history_iras(data, solid_record, tree, table, counts.status);
  const bool show_history = with_table && !st.quiet;
  std::FILE* out = st.out;
  std::fputs(kBox75, out);
  std::string name;
  if (element_name(evaluated_record, name))
    std::fprintf(out, "| Evalutaion of solid : %-51s |\n", trim_blanks(name).c_str());
  // A tree of one node with code 0 has no operation to report, so only its primitive is printed.
  const bool lone = tree.size() == 1 && tree[0].code == 0;
  for (size_t i = 0; i < tree.size(); ++i) {
    const Csg_node& node = tree[i];
    for (int side = 1; side <= 2; ++side) {
      const long operand = side == 1 ? node.left : node.right;
      const size_t slot = i * 3 + static_cast<size_t>(side);
      if (operand <= 0) {
        const long m = -operand;
        // Reference -m takes the history element of node m from its operation slot: -2 reads slot
        // 3. The range test also keeps out operand 0, which refers to nothing.
        if (with_table && m >= 1 && static_cast<size_t>(m) <= tree.size()) table[slot] = table[static_cast<size_t>(m - 1) * 3];
        continue;
      }
      const Inspect_record feature = read_index_record(operand);
      // An unreadable operand takes no number, so the running numbers stay without gaps.
      if (feature.empty()) continue;
      ++counts.features;
      ++counts.primitives;
      const int code = primitive_code(operand);
      const Primitive_entry entry = primitive_entry(code, feature, counts.primitives);
      std::fprintf(out, "| %4d : %s %6ld primitive ", counts.features, entry.label.c_str(), operand);
      if (show_history) std::fprintf(out, " %6ld ", table[slot]);
      std::string id;
      id = element_name(feature, id) ? trim_blanks(id) : entry.tag;
      std::fprintf(out, "           ID= %s %c |\n", id.c_str(), entry.letter);
      print_parameters(code, feature, tree, with_table ? &table : nullptr);
      count_letter(entry.letter, counts);
    }
    if (lone) continue;
    ++counts.features;
    if (boolean_code(node.code)) ++counts.booleans;
    else ++counts.operations;
    const char* word = boolean_code(node.code) ? "boolean  " : "operation";
    // This is the number by which later nodes refer to this one, so the operand columns can be
    // followed back to the line printed here.
    const int number = -static_cast<int>(i + 1);
    char letter = 'X';
    if ((node.code >= 0 && node.code <= 32) || (node.code >= 100 && node.code <= 106)) {
      letter = operation_letter(node.code);
      std::fprintf(out, "| %4d : %s %6d %s (%5d) %6ld %6ld     ", counts.features, operation_name(node.code), node.code,
                   word, number, node.left, node.right);
      // Codes 100 to 106 show their letter but are not added to the support counts.
      if (node.code <= 32) count_letter(letter, counts);
    } else if (node.code == 108 || node.code == 109) {
      std::fprintf(out, "| %4d : Split%cve ASSOC%6d %s (%5d) %6ld %6ld     ", counts.features, node.code == 108 ? '+' : '-',
                   node.code, word, number, node.left, node.right);
      count_letter(letter, counts);
    } else {
      std::fprintf(out, "| %4d : %s %6d Operation (%5d) %6ld %6ld     ", counts.features, "Unknown      ", node.code,
                   number, node.left, node.right);
      count_letter(letter, counts);
    }
    const char letter_text[2] = {letter, 0};
    if (show_history) std::fprintf(out, "%6ld  %s |\n", table[i * 3], letter_text);
    else std::fprintf(out, "        %s |\n", letter_text);
  }
  std::fputs(kBox75, out);
}

// With an address, evaluates that one solid or history element; without one, every solid found in
// the WSPs. An address that is unreadable or of another type ends the command before the summary,
// even in quiet mode.
void com_csg(std::string_view args, int&) {
  Inspector_state& st = inspector_state();
  int address = 0;
  const bool single = read_integer(next_word(args), address);
  long target = address;
  // When a session table exists the given address is mapped through it first, and everything after
  // works with the mapped one.
  if (single && session_table_exists()) {
    target = mapped_session_address(address);
    std::fprintf(st.std_out, "\nAdjusted ira %d -> %ld\n", address, target);
  }
  if (st.quiet) {
    std::fprintf(st.std_out, "\n%s", kBox69);
    std::fputs("| CATIA CSG History Feature Pre Processing Summary (v1.1)             |\n", st.std_out);
    std::fprintf(st.std_out, "%s\n", kBox69);
  }
  std::vector<Solid_counts> rows;
  const long bound = index_record_bound();
  if (single) {
    const Inspect_record given = read_index_record(target);
    int primary = 0, secondary = 0;
    index_record_types(given, primary, secondary);
    if (given.empty() || !(primary == 17 || (primary == 254 && secondary == 2))) return;
    long solid = target;
    Inspect_record solid_record = given;
    // From a history element the pointers at byte 40 are followed until an element of primary type
    // 17 is reached, since only that record holds the operand pointers. A broken or endless chain
    // ends the command.
    for (long steps = bound; primary != 17; --steps) {
      solid = record_pointer(solid_record, 40);
      solid_record = read_index_record(solid);
      if (solid_record.empty() || steps <= 0) return;
      index_record_types(solid_record, primary, secondary);
    }
    evaluate_into(target, given, solid, solid_record, rows);
  } else {
    walk_elements([&](long ira, const Inspect_record& ws) {
      int primary = 0, secondary = 0;
      index_record_types(ws, primary, secondary);
      if (primary != 0 || (secondary != 35 && secondary != 37)) return true;
      std::string name;
      if (element_name(ws, name)) std::fprintf(st.std_out, "| Evaluation of WSP : %-53s |\n", trim_blanks(name).c_str());
      long member = record_pointer(ws, 44);
      // Members form a ring that returns to the WSP, and the elements of each member form one that
      // returns to the member. Both walks are bounded, so a damaged ring cannot hold the command.
      for (long steps = bound; member != ira && steps > 0; --steps) {
        const Inspect_record m = read_index_record(member);
        if (m.empty()) break;
        int mp = 0, ms = 0;
        index_record_types(m, mp, ms);
        if (mp == 0 && (ms == 0 || ms == 128)) {
          long e = next_element_address(m);
          for (long n = bound; e != member && n > 0; --n) {
            const Inspect_record r = read_index_record(e);
            if (r.empty()) break;
            int ep = 0, es = 0;
            index_record_types(r, ep, es);
            // The element is passed as both evaluated element and solid, which is what makes
            // evaluate_solid build the history table.
            if (ep == 17) evaluate_into(e, r, e, r, rows);
            e = next_element_address(r);
          }
        }
        member = record_pointer(m, 44);
      }
      // True is returned for skipped elements as well, so the walk goes on to the next one.
      return true;
    });
  }
  if (st.quiet) print_summary(rows);
}
