/*
 * Builds in memory the model, export and session files that the inspector's tests read, and writes
 * them to a folder. Helpers add elements to a Model_builder, which hands back a handle for each,
 * and later elements use these handles as link targets. Where an element must point to one that is
 * not added yet, its handle is worked out from element_count(). fixture_addresses builds the same
 * models a second time to turn handles into file addresses, so the builders must give the same
 * layout on each call and must not depend on the time or on earlier calls.
 */
#include "tests/catia4_inspect/inspect_fixtures.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/catia4/catia4_history_builder.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_session_builder.h"

namespace inspect_test {

namespace {

using namespace c4test;

// Names are filled with blanks to a multiple of 8 characters, and to at least 8: "TREE" takes 8,
// and "*SET2 EXTRA" with its 11 characters takes 16.
Sub_record id_sub(const std::string& id) {
  std::string s = id;
  s.resize(std::max<size_t>(8, (s.size() + 7) / 8 * 8), ' ');
  return Sub_record{1, Payload().text(s)};
}

int named(Model_builder& m, int type, int subtype, const std::string& id, int layer = 0) {
  Element e = element(type, subtype, {id_sub(id)});
  e.layer = layer;
  return m.add_element(e);
}

// inspect.model and its MVS twin.
struct Inspect_model {
  // The handles mean something only together with this model, which is why they travel with it.
  Model_builder model;
  int point = 0, net = 0, formats = 0;
};

// The form is the only difference between the twins. The order of the additions sets the handles
// and addresses, and the kept fuzz seeds hold the resulting bytes, so an element added or moved
// here changes those too.
Inspect_model inspect_model(Form form) {
  Inspect_model r{Model_builder(form, "INSPECT FIXTURE")};
  Model_builder& m = r.model;
  // A set of its own after *SET1 on the set chain of the master work space.
  Element set2 = element(0, 0, {id_sub("*SET2 EXTRA")});
  set2.chain = Chain::none;
  // Both links lead back to the master work space, so the set chain closes after this one extra
  // set.
  set2.links = {Link{0x7A, -1, Model_builder::master}, Link{0x7A, -1, Model_builder::master}};
  m.set_first_set_link(m.add_element(set2));
  r.point = m.add_point(1, 2, 3, "POINT A");
  named(m, 1, 0, "LAYER5", 5);
  named(m, 1, 0, "LAYER255", 255);
  named(m, 24, 103, "HARNESS A");
  named(m, 18, 0, "STRUCTURE");
  named(m, 131, 128, "PIPING LINE");
  named(m, 0, 33, "*DRAFT2");
  // Sub-records of types 1 and 11.
  m.add_element(element(2, 0, {id_sub("TREE"), Sub_record{11, Payload().u16(3).u16(1).u16(2)}}));
  // A name with a control character, an element without a name and one
  // without a data record.
  m.add_point(4, 5, 6, "TAB\tNAME");
  m.add_element(element(3, 0, {Sub_record{2, Payload().f64s({1, 2})}}));
  Element bare = element(20, 0);
  bare.record = false;
  m.add_element(bare);
  // 24 pointers: more than a page of extra pointers.
  Element net = element(25, 0, {id_sub("NET")});
  // The 24 links share one target, but their first field runs from 0x10 to 0x27, so each entry can
  // be told from its neighbours in a listing.
  for (int k = 0; k < 24; ++k) net.links.push_back(Link{0x10 + k, r.point});
  r.net = m.add_element(net);
  // The record formats' sub-records.
  Payload ints;
  ints.text("ABCDEFGH");
  // Each word shows its own position: the first is 1001, the last 18018. With the 8 letters before
  // them the content is 80 bytes, which suits the format c8%18i that the dump seed uses for
  // sub-record 5.
  for (uint32_t v = 1; v <= 18; ++v) ints.u32(v * 1000 + v);
  Payload six;
  // 0xFFFFFFFE shows whether a word is read with its sign, as it is then -2. 65536 has only its
  // upper half set, so it reads as 1 and 0 when taken as two 16-bit numbers.
  for (uint32_t v : {7u, 0xFFFFFFFEu, 65536u, 3u, 4u, 5u}) six.u32(v);
  // Sub-record 9 mixes widths: 8, 4, 2 and 2 bytes, 16 in all. Its 513 is 0x0201, which would come
  // out as 258 with the bytes swapped.
  r.formats = m.add_element(element(29, 0,
                                    {id_sub("FORMATS"), Sub_record{5, ints}, Sub_record{6, Payload().raw({0x81, 0x42, 0x24, 0x18})},
                                     Sub_record{7, six}, Sub_record{8, Payload().raw({0, 0, 1, 0x0A, 0, 0, 0, 0})},
                                     Sub_record{8321, Payload().text("WORDS OF 8321")},
                                     Sub_record{9, Payload().f64(2.5).f32(-1.25).u16(513).u16(7)}}));
  // More data records with a sub-record 117 than a page holds.
  for (int k = 1; k <= 22; ++k) {
    char id[16];
    // Two digits keep the names equally long, from Q01 to Q22.
    std::snprintf(id, sizeof id, "Q%02d", k);
    m.add_element(element(1, 0, {id_sub(id), Sub_record{117, Payload().text("ROW     ")}}));
  }
  return r;
}

// The suite's writer's user release: "catia   ", a date, a version and a
// release; `start_part` adds the sub-record 200 of a start part.
Model_builder writer_model(bool start_part) {
  Model_builder m(Form::aix, start_part ? "WRITER START" : "WRITER MODEL");
  std::string text = "catia     16.17410.05.03";
  text += "CATIA V4 WRITER 4.2.4   ";
  text += "RELEASE 19          ";
  // The pieces are 24, 24 and 20 characters long, 68 together; blanks fill the text up to 72. A
  // change to one piece shifts those after it.
  text.resize(72, ' ');
  std::vector<Sub_record> subs = {Sub_record{108, Payload().u32(2).u32(0)},
                                  Sub_record{46, Payload().raw({1, 1, 1, 2, 0, 1, 0, 0}).f32(1.0).f32(1.0)},
                                  Sub_record{47, Payload().raw({0, 2, 1, 1, 1, 0, 0, 0})},
                                  Sub_record{117, Payload().text(text)}};
  if (start_part) subs.push_back(Sub_record{200, Payload().u16(56).u16(4).zeros(4)});
  m.set_user_release(subs);
  m.add_point(0, 0, 0, "ORIGIN");
  return m;
}

// A primitive of the history (type 255, the secondary type its code) with
// its kind-14 record, and pointers (the first one leads to its support).
int primitive(Model_builder& m, int secondary, const std::string& id, const Laid_payload& record,
              std::vector<Link> links = {}) {
  // An empty id: the primitive has no name.
  Element e = element(255, secondary, {Sub_record{14, record.payload()}}, links);
  // The name goes in front of the kind-14 record, as in the other elements here, where it is the
  // first sub-record.
  if (!id.empty()) e.subs.insert(e.subs.begin(), id_sub(id));
  // The first pointer is the support's place, so a primitive without a support gets a filler there
  // instead of an empty list.
  if (e.links.empty()) e.links = {filler_link()};
  return m.add_element(e);
}

struct History_model {
  Model_builder model;
  int smart = 0, smart_history = 0, plain = 0;
};

// A solid (type 17): its history list, the operands of positions 1, 2, ...
// and its first pointer (a history element for a smart solid).
Element solid(const std::string& id, const std::vector<int>& halves, const std::vector<int>& operands, int first,
              std::vector<Sub_record> more = {}) {
  Element e = element(17, 0, {id_sub(id), Sub_record{11, history_list(halves)}});
  for (Sub_record& s : more) e.subs.push_back(s);
  // Operand n of the history list is found at link n + 1: link 0 is the first pointer, and link 1
  // just repeats the first operand. For PLAIN the links are cube, cube, cube, cylinder, so operand
  // 2 is link 3, the cylinder. The operands must not be empty, since operands[0] is read here.
  e.links = {Link{0, first}, Link{0, operands[0]}};
  for (int o : operands) e.links.push_back(Link{0, o});
  return e;
}

Element history_element(const std::vector<int>& halves, int solid_handle, int next) {
  Element e = element(254, 2, {Sub_record{11, history_list(halves)}});
  // The first link leads back to the solid, the second to the next element of the ring; the last
  // element has to name the first again.
  e.links = {Link{0, solid_handle}, Link{0, next}};
  return e;
}

// Primitives are added before the solids because a solid names its operands by handle.
History_model history_model() {
  History_model r{Model_builder(Form::aix, "HISTORY FIXTURE")};
  Model_builder& m = r.model;
  auto op = [](int code) { return op_half(code); };
  const int cube = primitive(m, 3, "CUBE", Laid_payload().size(32));
  const int cylinder = primitive(m, 7, "CYLINDER", Laid_payload().size(32));
  const int sphere = primitive(m, 5, "", Laid_payload().size(32));
  Laid_payload draft;
  // Each value is laid at the byte offset given before it, so the three doubles from 40 end at 64,
  // and the gap up to 80 is left unset.
  draft.u16(16, 1).u16(18, 2).f64s(40, {0, 0, 1}).f64(80, 3.5).f64s(96, {1, 0, 0}).f64(136, -2);
  const int draft_p = primitive(m, 28, "DRAFT", draft);
  const int fillet_p = primitive(m, 26, "FILLET", Laid_payload().size(16));
  Laid_payload shell;
  shell.f64(24, 0.5).f64(32, 1.5);
  const int shell_p = primitive(m, 32, "SHELL", shell);
  // The import's model and data set names.
  Element import = element(255, 46, {id_sub("IMPORT")});
  {
    // The names are filled to fixed widths of 80 and 44 characters. After the 192 zero bytes the
    // model's name starts at 192 and the data set's at 272, and the content ends at 316.
    std::string model_name = "PART_A.model REST";
    model_name.resize(80, ' ');
    std::string dsname = "USER.CATIA.MODELS";
    dsname.resize(44, ' ');
    import.subs.push_back(Sub_record{14384, Payload().zeros(192).text(model_name).text(dsname)});
    import.links = {filler_link()};
  }
  const int import_p = m.add_element(import);
  // Transformations: a mirror in a plane, a translation.
  Element plane = element(4, 1, {id_sub("MIRROR PLANE"), Sub_record{2, Payload().f64s({1, 2, 3, 4, 5, 6, 7, 8, 9})}});
  plane.chain = Chain::none;
  // One plane serves as the support of both the mirror and the offset below.
  const int plane_e = m.add_element(plane);
  const int mirror_p = primitive(m, 44, "MIRROR", Laid_payload().u16(36, 1).u16(38, 0).size(40), {Link{0, plane_e}});
  Laid_payload translation;
  // Twelve doubles start at 40: nine for an identity matrix, then the displacement 10, 20, 30 from
  // byte 112 on.
  translation.u16(36, 2).u16(38, 1).f64s(40, {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30});
  const int translation_p = primitive(m, 44, "", translation);
  // Chamfers of two kinds, a thickness and an offset on a plane.
  Laid_payload chamfer;
  lay_s32(chamfer, 24, 6);
  // The two chamfers lie 48 bytes apart: the fields at 24, 48, 56 and 64 come again at 72, 96, 104
  // and 112. The 2 at offset 22 equals their number.
  chamfer.u16(22, 2).u16(48, 30).f64(56, 2).f64(64, 45);
  lay_s32(chamfer, 72, 6);
  chamfer.u16(96, 1).f64(104, 3).f64(112, 4);
  const int chamfer_p = primitive(m, 30, "CHAMFER", chamfer);
  const int thickness_p = primitive(m, 40, "THICK", Laid_payload().f64(32, 0.75));
  const int offset_p = primitive(m, 12, "", Laid_payload().size(16), {Link{0, plane_e}});
  const int split_p = primitive(m, 99, "SPLIT", Laid_payload().u16(0, 1).size(16));
  const int macro_p = primitive(m, 20, "MACRO", Laid_payload().size(16), {Link{0, cube}});

  // The smart solid and its ring of history elements.
  const std::vector<int> tree = {op(11), op(12), op(1), 1, 2, 3, 4};
  // The count before an addition is the handle the next element gets, so the solid and its ring
  // can name each other in advance. The solid and the three history elements must be added
  // directly after one another in this order; anything put between them would shift the links.
  r.smart = m.element_count();
  const int h1 = r.smart + 1, h2 = r.smart + 2, h3 = r.smart + 3;
  // The list is in prefix order and reduces from the inside: operation 1 joins cube and cylinder,
  // 12 takes that result with the draft, and 11 takes the next result with the fillet.
  m.add_element(solid("SMART", tree, {cube, cylinder, draft_p, fillet_p}, h1));
  m.add_element(history_element(tree, r.smart, h2));
  m.add_element(history_element({op(1), 1, 2}, r.smart, h3));
  m.add_element(history_element({4}, r.smart, h1));
  r.smart_history = h1;
  // The first pointer is the cube and not a history element, which makes this solid a plain one.
  r.plain = m.add_element(solid("PLAIN", {op(1), 1, 2}, {cube, cylinder}, cube));
  m.add_element(solid("SHELLED", {op(14), op(1), 1, 2, 3}, {cube, cylinder, shell_p}, cube));
  m.add_element(solid("IMPORTED", {1}, {import_p}, import_p));
  // Not updated: a sub-record 202; its history ring holds itself alone.
  const int not_updated = m.element_count();
  m.add_element(solid("NOT UPDATED", {op(30), op(30), 1, 2, 3}, {cube, mirror_p, translation_p}, not_updated + 1,
                      {Sub_record{202, Payload().zeros(8)}}));
  m.add_element(history_element({op(30), 1, 2}, not_updated, not_updated + 1));
  // A marker and the word after it, an associative split, a split of
  // either side, an operation of no name.
  constexpr int marker = 0x8007;
  // The word 77 belongs to the marker and is no operand. What remains reduces as 108 on cube and
  // sphere, 4 on the split and that result, then 50 with the macro as its right side.
  m.add_element(solid("MIXED", {op(50), op(4), marker, 77, 1, op(108), 2, 3, 4}, {split_p, cube, sphere, macro_p},
                      split_p));
  // Operation 13 applies the chamfer to the cube, 28 the thickness to that, and 1 joins the offset
  // at the end.
  m.add_element(solid("FEATURES", {op(1), op(28), op(13), 1, 2, 3, 4}, {cube, chamfer_p, thickness_p, offset_p}, cube));
  return r;
}

Catia4_session_builder session_model() {
  Catia4_session_builder s(5);
  s.set_inspector_bytes(true);
  s.set_entry_type(0, 35);
  const int a = s.add_model("MODEL A", "part_a", "parts");
  s.add_instance(a, "INSTANCE A1", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  // Unlike the first model, this one has an empty third text and a fourth one, and its instance is
  // added without a placement, so both ways of filling an entry occur.
  const int b = s.add_model("MODEL B", "part_b", "", "NICK B");
  s.add_instance(b, "INSTANCE B1");
  s.set_entry_type(a, 30);
  s.set_entry_type(b, 30);
  return s;
}

std::vector<unsigned char> file_of(const Model_builder& m) { return File_builder().add(m).build(); }

}  // namespace

// Builds everything anew on each call. Tests and seeds find the files by these names.
std::vector<Fixture_file> fixture_files() {
  Model_builder first(Form::aix, "FIRST MODEL");
  first.add_point(1, 1, 1, "ONE");
  Model_builder second(Form::aix, "SECOND MODEL");
  // Two points against one in the first model, so a listing shows which model of the export file
  // is current.
  second.add_point(2, 2, 2, "TWO");
  second.add_point(3, 3, 3, "THREE");
  std::vector<Fixture_file> files = {
      {"inspect.model", file_of(inspect_model(Form::aix).model)},
      {"inspect_mvs.model", file_of(inspect_model(Form::mvs).model)},
      {"export.model", File_builder().add(first).add(second).build()},
      {"session.session", session_model().bytes()},
      {"history.model", file_of(history_model().model)},
      {"writer.model", file_of(writer_model(false))},
      {"writer_start.model", file_of(writer_model(true))},
  };
  const std::string text = "not a CATIA model\n";
  files.push_back({"notes.txt", std::vector<unsigned char>(text.begin(), text.end())});
  return files;
}

void write_fixtures(const std::string& dir) {
  for (const Fixture_file& f : fixture_files()) write_file(dir + "/" + f.name, f.bytes);
  // The samples come from the test data folder. Overwriting lets the same folder be filled twice,
  // and a missing sample ends in an exception, as no error code is passed.
  for (const char* sample : {"wireframe.model", "wireframe_mvs.model"})
    std::filesystem::copy_file(std::string(GCV_TEST_DATA_DIR) + "/catia4/" + sample, dir + "/" + sample,
                               std::filesystem::copy_options::overwrite_existing);
  // A folder with a model's name, for the start-up check that a name which exists need not be a
  // file.
  std::filesystem::create_directories(dir + "/folder.model");
}

// The addresses hold for inspect.model in its AIX form and for history.model, and come from fresh
// builds, not from files on disk.
Fixture_addresses fixture_addresses() {
  const Inspect_model i = inspect_model(Form::aix);
  const History_model h = history_model();
  Fixture_addresses a{};
  a.point = i.model.entry_pointer(i.point);
  a.net = i.model.entry_pointer(i.net);
  a.formats = i.model.entry_pointer(i.formats);
  a.formats_data = i.model.data_pointer(i.formats);
  a.smart_solid = h.model.entry_pointer(h.smart);
  a.smart_history = h.model.entry_pointer(h.smart_history);
  a.plain_solid = h.model.entry_pointer(h.plain);
  return a;
}

}  // namespace inspect_test
