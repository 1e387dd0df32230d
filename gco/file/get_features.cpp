// The .gco body readers of PRIMSOL entities: the primitive records (reading
// each into a temporary record along its field table, then building the
// record with its create in mode 2600), the sub-records, and the older hole
// and offset layouts of record versions below 8.

#include "gco/file/get_features.h"

#include <charconv>
#include <climits>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "gco/records/feature_stream.h"
#include "gco/records/primitive_layout.h"
#include "runtime/core/progress.h"

namespace {

// The least number of values that one item of each list takes in the file
// (a text takes at least its length), for the checks of list counts.
constexpr int values_per_contour_domain = 1;    // its curve count
// A solid without domains still takes its domain count of 0 and its closure flag, hence 2.
constexpr int values_per_contour_solid = 2;     // domain count, closure flag
// A domain of 4 curves, for instance, needs at least 12 values after its count.
constexpr int values_per_contour_curve = 3;     // id, value, text
// These are the radius, its text, the parameter, the tangency type and the tangency value, as
// get_fillet_point reads them. The number must change together with that reader.
constexpr int values_per_fillet_point = 5;
// This counts the three integers, two values with a text each, and the point count, which is 0 for
// an edge without points.
constexpr int values_per_fillet_edge = 8;
// An empty information block takes the flag, the edge and face counts, nine reals for the location
// and two directions, and two extra counts: 1 + 2 + 9 + 2 = 14.
constexpr int values_per_thickness = 14;        // an empty information block
// This holds for the face lists of the information block and also for the face_values field, where
// a face takes one value and one text.
constexpr int values_per_face = 2;              // face id and its data

// Hands the built record to the caller, or logs the message when nothing
// resulted; 0 or -1.
template <class T>
int hand_back(T* made, T** place, const char* message) {
  *place = made;
  // The caller's pointer is set to null on failure, so it never keeps an older record. A null
  // message gives -1 silently, which get_pthck relies on.
  if (made) return 0;
  if (message) log_error(own_text, message);
  return -1;
}

void read_fields(Body_reader& in, std::span<const Pfield_def> fields, void* record);

// f.at is the offset of the field in the temporary record, and f.at2 that of its companion: the
// text of a value, or the array that belongs to a count. Whatever is allocated goes straight into
// the record, so release_fields in read_primitive can find it after a failure.
void read_field(Body_reader& in, const Pfield_def& f, void* record) {
  switch (f.kind) {
    // The nested reader uses the same stream and gives its own result, which in.sub takes into
    // this reader's status so that the remaining fields are not read after a failure.
    case Pfield::finfo:
      in.sub([&] {
        return get_feature_info_record(in.stream, &field_at<FEATURE_INFO*>(record, f.at));
      });
      break;
    case Pfield::integer:
      in.integer(field_at<int>(record, f.at));
      break;
    case Pfield::real:
      in.real(field_at<double>(record, f.at));
      break;
    case Pfield::pair:
      in.real(field_at<double>(record, f.at));
      in.text(field_at<char*>(record, f.at2));
      break;
    case Pfield::int_pair:
      in.integer(field_at<int>(record, f.at));
      in.text(field_at<char*>(record, f.at2));
      break;
    // These kinds are all runs of doubles stored inside the record itself and differ only in
    // length, which inline_doubles gives for the kind.
    case Pfield::vec3:
    case Pfield::unit_vec3:
    case Pfield::axes9:
    case Pfield::matrix12:
      in.reals(&field_at<double>(record, f.at), inline_doubles(f.kind));
      break;
    // The three text pointers lie next to one another from f.at on, so with pointers of 8 bytes
    // the offsets are f.at, f.at + 8 and f.at + 16.
    case Pfield::texts3:
      for (int i = 0; i < 3; ++i)
        in.text(field_at<char*>(record, f.at + sizeof(char*) * static_cast<std::size_t>(i)));
      break;
    // n refers to the count inside the record, so count and array are both in place before the
    // first id is read. The two list kinds below work the same way with sub-records.
    case Pfield::int_list: {
      int& n = field_at<int>(record, f.at);
      in.count(n, 1, "primitive curve count");
      int* ids = in.array<int>(n);
      field_at<int*>(record, f.at2) = ids;
      in.integers(ids, n);
      break;
    }
    case Pfield::contour:
      in.sub([&] { return get_cont_def(in.stream, &field_at<CONT_DEF*>(record, f.at)); });
      break;
    // get_pthck reads through read_primitive again, so each thickness gets its own temporary
    // record and is built before the next one starts.
    case Pfield::thick_list: {
      int& n = field_at<int>(record, f.at);
      in.count(n, values_per_thickness, "shell thickness count");
      PTHCK** thick = in.array<PTHCK*>(n);
      field_at<PTHCK**>(record, f.at2) = thick;
      for (int i = 0; i < n; ++i) in.sub([&] { return get_pthck(in.stream, &thick[i]); });
      break;
    }
    case Pfield::edge_list: {
      int& n = field_at<int>(record, f.at);
      in.count(n, values_per_fillet_edge, "fillet edge count");
      FILLET_EDGE** edges = in.array<FILLET_EDGE*>(n);
      field_at<FILLET_EDGE**>(record, f.at2) = edges;
      for (int i = 0; i < n; ++i) in.sub([&] { return get_fillet_edge(in.stream, &edges[i]); });
      break;
    }
    // The block is looked up at offset 0. A record type that uses this kind must therefore have
    // its FEATURE_INFO pointer as first member and list it earlier in its field table.
    case Pfield::face_values: {
      // No count of its own: one value and text per face of the block just
      // read, which must still fit in the file.
      const FEATURE_INFO* block = field_at<FEATURE_INFO*>(record, 0);
      const int n = block ? block->nfaces : 0;
      // Without a block or without faces nothing is read and both pointers stay null from the
      // zeroed record.
      if (n < 1 || !in.ok()) break;
      // The check is called directly and not through in.count, because n does not come from the
      // stream at this point. Its failure must therefore be put into the status by hand. With 3
      // faces, 6 values must remain.
      if (check_gco_count(in.stream, n, INT_MAX, values_per_face, "thickness face count")) {
        in.status = -1;
        break;
      }
      double* offsets = in.array<double>(n);
      char** texts = in.array<char*>(n);
      field_at<double*>(record, f.at) = offsets;
      field_at<char**>(record, f.at2) = texts;
      // All values come first and the texts follow as a second run: for 2 faces that is value,
      // value, text, text.
      in.reals(offsets, n);
      in.texts(texts, n);
      break;
    }
  }
}

// The order of the table is the order in the file. Stopping at the first failure also protects
// fields that depend on earlier ones, as face_values does on the information block.
void read_fields(Body_reader& in, std::span<const Pfield_def> fields, void* record) {
  for (const Pfield_def& f : fields) {
    if (!in.ok()) return;
    read_field(in, f, record);
  }
}

// Changes made to a record read in an older layout before it is built.
using Older_layout_fix = bool (*)(void* record);

// Reads a primitive record in the given layout into a temporary record,
// builds the record from it with its create in mode 2600 and frees the
// temporary.  Logs the message (when there is one) and gives -1 when no
// record results.
int read_primitive(gco_stream* stream, const Primitive_desc& desc,
                   std::span<const Pfield_def> layout, void** place, const char* message,
                   Older_layout_fix fix = nullptr) {
  *place = nullptr;
  // The zeroed memory gives fields that are never reached null pointers and zero counts, which
  // matters because the release below also runs after a partial read.
  void* read = gco_calloc(1, desc.size);
  void* made = nullptr;
  if (read) {
    Body_reader in{stream};
    read_fields(in, layout, read);
    // The fix runs only on a completely read record and before the build, since the create expects
    // the fields of the current layout. A fix that gives false leaves made null, which ends in the
    // message and -1.
    if (in.ok() && (!fix || fix(read))) made = build_primitive(desc, GCO_PSOL_MODE, read);
    // The release follows desc.fields, not the layout that was read, so texts added by a fix are
    // freed as well although the older layout does not list them.
    release_fields(desc.fields, read);
    gco_free(read);
  }
  return hand_back(made, place, message);
}

// read_primitive works on untyped memory and only the cast here gives the result its type. The
// compiler does not check that desc describes T, so the two must be paired correctly at each call.
template <class T>
int read_typed(gco_stream* stream, const Primitive_desc& desc, T** place,
               const char* message) {
  void* made = nullptr;
  const int rc = read_primitive(stream, desc, desc.fields, &made, message);
  *place = static_cast<T*>(made);
  return rc;
}

// Offsets of version 7 and below carry no texts: each text is the value
// printed with "%.16g".
char* value_text(double value) {
  // The longest result has 23 characters: a sign, 16 digits with a point, and an exponent such as
  // e-308. The call is given one byte less than the buffer because to_chars writes no terminator,
  // and the next statement adds it.
  char buffer[32];
  // The output does not depend on the locale, so the decimal sign is a point everywhere. 12.0
  // gives "12" and 0.5 gives "0.5".
  const auto done =
      std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::general, 16);
  *done.ptr = '\0';
  return gco_strdup(buffer);
}

// Both texts are made before either is tested. If just one copy fails, the other is already in the
// record and goes with it when read_primitive releases the fields.
bool offset_texts_from_values(void* record) {
  POFST& r = *static_cast<POFST*>(record);
  r.offset1_expr = value_text(r.offset1);
  r.offset2_expr = value_text(r.offset2);
  return r.offset1_expr && r.offset2_expr;
}

// Holes of version 7 and below have no counterbore diameter: it takes the
// countersink diameter and a copy of its text.
bool counterbore_from_countersink(void* record) {
  // A hole without a countersink text is accepted and keeps a null counterbore text; only a failed
  // copy counts as an error. The text is duplicated because each of the two fields owns its own
  // string.
  PHOLE& r = *static_cast<PHOLE*>(record);
  r.cbore_diameter = r.csink_diameter;
  if (!r.csink_diameter_expr) return true;
  r.cbore_diameter_expr = gco_strdup(r.csink_diameter_expr);
  return r.cbore_diameter_expr != nullptr;
}

}  // namespace

// ---- sub-records -------------------------------------------------------------

int get_feature_info_record(gco_stream* stream, FEATURE_INFO** record) {
  *record = nullptr;
  // Counts and arrays alternate in the file, so each count has to be accepted before its array is
  // allocated and the next count can be found. The ids and the data of the faces share nfaces and
  // lie one whole run after the other.
  Body_reader in{stream};
  int flag = 0, nedges = 0, nfaces = 0, nextra1 = 0, nextra2 = 0;
  double location[3] = {}, x_dir[3] = {}, y_dir[3] = {};
  in.integer(flag);
  in.count(nedges, 1, "feature edge count");
  int* edge_ids = in.array<int>(nedges);
  in.integers(edge_ids, nedges);
  in.count(nfaces, values_per_face, "feature face count");
  int* face_ids = in.array<int>(nfaces);
  int* face_data = in.array<int>(nfaces);
  in.integers(face_ids, nfaces);
  in.integers(face_data, nfaces);
  in.reals(location, 3);
  in.reals(x_dir, 3);
  in.reals(y_dir, 3);
  in.count(nextra1, 1, "feature extra edge count");
  int* extra1 = in.array<int>(nextra1);
  in.integers(extra1, nextra1);
  in.count(nextra2, 1, "feature extra face count");
  int* extra2 = in.array<int>(nextra2);
  in.integers(extra2, nextra2);
  FEATURE_INFO* made = nullptr;
  if (in.ok())
    made = create_feature_info(GCO_PSOL_MODE, flag, nedges, edge_ids, nfaces, face_ids,
                               face_data, location, x_dir, y_dir, nextra1, extra1, nextra2,
                               extra2);
  // The five arrays are working storage of this function and are freed whether or not the create
  // ran, so the built record must not point into them.
  gco_free(edge_ids);
  gco_free(face_ids);
  gco_free(face_data);
  gco_free(extra1);
  gco_free(extra2);
  return hand_back(made, record, "Error in creation of feature info structure\n");
}

// The curves are stored as three parallel runs and not curve by curve: for n = 2 the file has two
// ids, then two values, then two texts. Index i in the three arrays belongs to the same curve.
int get_cont_dom(gco_stream* stream, CONT_DOM** record) {
  *record = nullptr;
  Body_reader in{stream};
  int n = 0;
  in.count(n, values_per_contour_curve, "contour curve count");
  int* ids = in.array<int>(n);
  double* values = in.array<double>(n);
  char** texts = in.array<char*>(n);
  in.integers(ids, n);
  in.reals(values, n);
  in.texts(texts, n);
  CONT_DOM* made = nullptr;
  if (in.ok()) made = create_cont_dom(GCO_PSOL_MODE, n, ids, values, texts);
  // The pointer is tested first because n can be above 0 while the array is null after a failure,
  // and the loop would then read through a null pointer.
  if (texts)
    for (int i = 0; i < n; ++i) gco_free(texts[i]);
  gco_free(texts);
  gco_free(values);
  gco_free(ids);
  return hand_back(made, record, "Error in creation of contour domain structure\n");
}

// This is the middle level of a contour: get_cont_def reads solids through it, and it reads
// domains through get_cont_dom. The closure flag comes after the last domain, so it can be found
// only once all of them have been read.
int get_cont_sol(gco_stream* stream, CONT_SOL** record) {
  *record = nullptr;
  Body_reader in{stream};
  int n = 0, closed = 0;
  in.count(n, values_per_contour_domain, "contour domain count");
  CONT_DOM** doms = in.array<CONT_DOM*>(n);
  for (int i = 0; i < n && doms; ++i) in.sub([&] { return get_cont_dom(stream, &doms[i]); });
  in.integer(closed);
  CONT_SOL* made = nullptr;
  if (in.ok()) made = create_cont_sol(GCO_PSOL_MODE, n, doms, closed);
  // The domains read here are freed after the create on success as well as on failure. The same
  // pattern is used for solids in get_cont_def and points in get_fillet_edge.
  if (doms)
    for (int i = 0; i < n; ++i) free_cont_dom(&doms[i]);
  gco_free(doms);
  return hand_back(made, record, "Error in creation of contour solid structure\n");
}

// The top level of a contour holds the solid count, the solids and then nine reals for the plane
// axes. A failure at any level below comes back through in.sub, so no definition is built from an
// incomplete contour, and the levels passed on the way log their own messages too.
int get_cont_def(gco_stream* stream, CONT_DEF** record) {
  *record = nullptr;
  Body_reader in{stream};
  int n = 0;
  double plane_axes[9] = {};
  in.count(n, values_per_contour_solid, "contour solid count");
  CONT_SOL** csols = in.array<CONT_SOL*>(n);
  for (int i = 0; i < n && csols; ++i) in.sub([&] { return get_cont_sol(stream, &csols[i]); });
  in.reals(plane_axes, 9);
  CONT_DEF* made = nullptr;
  if (in.ok()) made = create_cont_def(GCO_PSOL_MODE, n, csols, plane_axes);
  if (csols)
    for (int i = 0; i < n; ++i) free_cont_sol(&csols[i]);
  gco_free(csols);
  return hand_back(made, record, "Error in creation of contour definition structure\n");
}

// The values read here must stay in step with values_per_fillet_point, which get_fillet_edge uses
// to judge whether a point count can fit in the file.
int get_fillet_point(gco_stream* stream, FILLET_POINT** record) {
  *record = nullptr;
  Body_reader in{stream};
  double radius = 0.0, parameter = 0.0, tangency_value = 0.0;
  char* radius_expr = nullptr;
  int tangency_type = 0;
  in.real(radius);
  in.text(radius_expr);
  in.real(parameter);
  in.integer(tangency_type);
  in.real(tangency_value);
  FILLET_POINT* made = nullptr;
  if (in.ok())
    made = create_fillet_point(GCO_PSOL_MODE, radius, radius_expr, parameter, tangency_type,
                               tangency_value);
  gco_free(radius_expr);
  return hand_back(made, record, "Error in creation of fillet point structure\n");
}

// The points come last, after the fixed values of the edge. An edge with a count of 0 is valid and
// goes to the create without any point being read.
int get_fillet_edge(gco_stream* stream, FILLET_EDGE** record) {
  *record = nullptr;
  Body_reader in{stream};
  int constraint_type = 0, edge_id = 0, cliff_edge_id = 0, n = 0;
  double value1 = 0.0, value2 = 0.0;
  char* value1_expr = nullptr;
  char* value2_expr = nullptr;
  in.integer(constraint_type);
  in.integer(edge_id);
  in.integer(cliff_edge_id);
  in.real(value1);
  in.text(value1_expr);
  in.real(value2);
  in.text(value2_expr);
  in.count(n, values_per_fillet_point, "fillet point count");
  FILLET_POINT** points = in.array<FILLET_POINT*>(n);
  for (int i = 0; i < n && points; ++i)
    in.sub([&] { return get_fillet_point(stream, &points[i]); });
  FILLET_EDGE* made = nullptr;
  if (in.ok())
    made = create_fillet_edge(GCO_PSOL_MODE, constraint_type, edge_id, cliff_edge_id, value1,
                              value1_expr, value2, value2_expr, n, points);
  if (points)
    for (int i = 0; i < n; ++i) free_fillet_point(&points[i]);
  gco_free(points);
  gco_free(value1_expr);
  gco_free(value2_expr);
  return hand_back(made, record, "Error in creation of fillet edge structure\n");
}

// ---- primitive records -----------------------------------------------------------

int get_prot(gco_stream* stream, PROT** record) {
  // One record serves sphere, cylinder, cone and torus alike. Which of them it is stays in the
  // type of the PRIMSOL, as get_psol sends all four here.
  return read_typed(stream, prot_desc, record,
                    "Error in creation of primitive rotation object\n");
}
int get_ppipd(gco_stream* stream, PPIPD** record) {
  return read_typed(stream, ppipd_desc, record,
                    "Error in creation of primitive parallelepiped object\n");
}
int get_prswp(gco_stream* stream, PRSWP** record) {
  return read_typed(stream, prswp_desc, record,
                    "Error in creation of primitive rotational sweep object\n");
}
int get_ppipe(gco_stream* stream, PPIPE** record) {
  return read_typed(stream, ppipe_desc, record, "Error in creation of primitive pipe object\n");
}
int get_plswp(gco_stream* stream, PLSWP** record) {
  return read_typed(stream, plswp_desc, record,
                    "Error in creation of primitive linear sweep object\n");
}
int get_prmd(gco_stream* stream, PRMD** record) {
  return read_typed(stream, prmd_desc, record,
                    "Error in creation of primitive pyramid object\n");
}
// This one is read by hand because it does not go through a field table: create_plane takes its
// own mode and the 13 doubles directly, four coefficients followed by three vectors.
int get_plane_prim(gco_stream* stream, PLANE** record) {
  *record = nullptr;
  Body_reader in{stream};
  double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
  double org[3] = {}, uvec[3] = {}, vvec[3] = {};
  in.real(a);
  in.real(b);
  in.real(c);
  in.real(d);
  in.reals(org, 3);
  in.reals(uvec, 3);
  in.reals(vvec, 3);
  PLANE* made = nullptr;
  if (in.ok()) made = create_plane(PLANE_MODE_VALUES, a, b, c, d, static_cast<const double*>(org),
                              static_cast<const double*>(uvec),
                              static_cast<const double*>(vvec));
  return hand_back(made, record, "Error in creation of plane object\n");
}
int get_pclos(gco_stream* stream, PCLOS** record) {
  return read_typed(stream, pclos_desc, record,
                    "Error in creation of primitive close surface\n");
}
int get_pofst(gco_stream* stream, POFST** record, int version) {
  const char* message = "Error in creation of primitive offset object\n";
  // A version 7 record takes the older path below, which reads no texts and has
  // offset_texts_from_values make them before the build. The descriptor is the same on both paths,
  // so the result is a current record either way.
  if (version >= PSOL_RECORD_VERSION) return read_typed(stream, pofst_desc, record, message);
  void* made = nullptr;
  const int rc = read_primitive(stream, pofst_desc, pofst_fields_before_8, &made, message,
                                offset_texts_from_values);
  *record = static_cast<POFST*>(made);
  return rc;
}
int get_pproj(gco_stream* stream, PPROJ** record) {
  return read_typed(stream, pproj_desc, record,
                    "Error in creation of primitive project object\n");
}
int get_phole(gco_stream* stream, PHOLE** record, int version) {
  const char* message = "Error in creation of primitive hole feature object\n";
  // Only records below this version need counterbore_from_countersink; from it on, the counterbore
  // diameter and its text are read from the file.
  if (version >= PSOL_RECORD_VERSION) return read_typed(stream, phole_desc, record, message);
  void* made = nullptr;
  const int rc = read_primitive(stream, phole_desc, phole_fields_before_8, &made, message,
                                counterbore_from_countersink);
  *record = static_cast<PHOLE*>(made);
  return rc;
}
int get_pslot(gco_stream* stream, PSLOT** record) {
  return read_typed(stream, pslot_desc, record,
                    "Error in creation of primitive slot feature object\n");
}
int get_pgrve(gco_stream* stream, PGRVE** record) {
  return read_typed(stream, pgrve_desc, record,
                    "Error in creation of primitive groove feature object\n");
}
int get_ppock(gco_stream* stream, PPOCK** record) {
  return read_typed(stream, ppock_desc, record,
                    "Error in creation of primitive pocket feature object\n");
}
int get_pboss(gco_stream* stream, PBOSS** record) {
  return read_typed(stream, pboss_desc, record,
                    "Error in creation of primitive boss feature object\n");
}
int get_ppad(gco_stream* stream, PPAD** record) {
  return read_typed(stream, ppad_desc, record,
                    "Error in creation of primitive pad feature object\n");
}
int get_puser(gco_stream* stream, PUSER** record) {
  return read_typed(stream, puser_desc, record,
                    "Error in creation of primitive user defined feature object\n");
}
int get_pfill(gco_stream* stream, PFILL** record) {
  return read_typed(stream, pfill_desc, record,
                    "Error in creation of primitive fillet feature object\n");
}
int get_pdrft(gco_stream* stream, PDRFT** record) {
  return read_typed(stream, pdrft_desc, record,
                    "Error in creation of primitive draft feature object\n");
}
int get_pchmf(gco_stream* stream, PCHMF** record) {
  return read_typed(stream, pchmf_desc, record,
                    "Error in creation of primitive chamfer feature object\n");
}
int get_pshll(gco_stream* stream, PSHLL** record) {
  return read_typed(stream, pshll_desc, record,
                    "Error in creation of primitive shell feature object\n");
}
int get_pthck(gco_stream* stream, PTHCK** record) {
  // No message is given because this reader also runs once per item of a thickness list, where the
  // record that holds the list reports the failure.
  return read_typed(stream, pthck_desc, record, nullptr);
}
int get_pswgd(gco_stream* stream, PSWGD** record) {
  return read_typed(stream, pswgd_desc, record,
                    "Error in creation of primitive linear sweep object\n");
}
int get_pinst(gco_stream* stream, PINST** record) {
  return read_typed(stream, pinst_desc, record,
                    "Error in creation of primitive instance object\n");
}
int get_ptransf(gco_stream* stream, PTRANSF** record) {
  return read_typed(stream, ptransf_desc, record,
                    "Error in creation of primitive transform object\n");
}
int get_pvfll(gco_stream* stream, PVFLL** record) {
  return read_typed(stream, pvfll_desc, record,
                    "Error in creation of primitive fillet feature object\n");
}

// ---- PRIMSOL -----------------------------------------------------------------------

namespace {
// Reads the primitive of the type into the record's primitive slot.
template <class T>
int attach(PRIMSOL* record, int (*read)(gco_stream*, T**), gco_stream* stream) {
  // T follows from the reader passed in, so the primitive is read into a pointer of the right
  // type. The slot is set on failure too and is then null, as the readers clear their result.
  T* primitive = nullptr;
  const int rc = read(stream, &primitive);
  record->primitive = primitive;
  return rc;
}
// This overload takes the readers whose layout depends on the record version, which are those for
// offsets and holes. The signature of the reader selects it.
template <class T>
int attach(PRIMSOL* record, int (*read)(gco_stream*, T**, int), gco_stream* stream,
           int version) {
  T* primitive = nullptr;
  const int rc = read(stream, &primitive, version);
  record->primitive = primitive;
  return rc;
}
}  // namespace

int get_psol(gco_stream* stream, PRIMSOL** record) {
  *record = nullptr;
  int version = 0, type = 0;
  // A failure here or at the type returns the status of get_int unchanged, with *record still
  // null.
  if (const int rc = get_int(stream, &version)) return rc;
  if (const int rc = get_int(stream, &type)) return rc;
  // The record is created with its type and handed over before the primitive is read. When the
  // primitive fails, the caller gets the error status together with a PRIMSOL whose primitive slot
  // is null.
  PRIMSOL* made = create_psol(GCO_PSOL_MODE, type);
  if (!made) return -1;
  *record = made;
  switch (type) {
    case 0:
      return 0;  // an empty primitive solid
    case PSOL_SPHERE:
    case PSOL_CYLINDER:
    case PSOL_CONE:
    case PSOL_TORUS:
      return attach(made, get_prot, stream);
    case PSOL_PPIPED:
      return attach(made, get_ppipd, stream);
    case PSOL_VASE:
      return attach(made, get_prswp, stream);
    case PSOL_PIPE:
      return attach(made, get_ppipe, stream);
    case PSOL_PRISM:
      return attach(made, get_plswp, stream);
    case PSOL_PYRAMID:
      return attach(made, get_prmd, stream);
    case PSOL_PLANE:
      return attach(made, get_plane_prim, stream);
    case PSOL_CLOSE:
      return attach(made, get_pclos, stream);
    case PSOL_OFFSET:
      return attach(made, get_pofst, stream, version);
    case PSOL_PROJECT:
      return attach(made, get_pproj, stream);
    // These two types have no primitive record. A single id follows the type and is read straight
    // into the PRIMSOL.
    case PSOL_VOLUME:
    case PSOL_ISOL:
      return get_int(stream, &made->solid_id);
    case PSOL_HOLE:
      return attach(made, get_phole, stream, version);
    case PSOL_SLOT:
      return attach(made, get_pslot, stream);
    case PSOL_GROOVE:
      return attach(made, get_pgrve, stream);
    case PSOL_POCKET:
      return attach(made, get_ppock, stream);
    case PSOL_BOSS:
      return attach(made, get_pboss, stream);
    case PSOL_PAD:
      return attach(made, get_ppad, stream);
    case PSOL_USER:
      return attach(made, get_puser, stream);
    case PSOL_FILLET:
      return attach(made, get_pfill, stream);
    case PSOL_DRAFT:
      return attach(made, get_pdrft, stream);
    case PSOL_CHAMFER:
      return attach(made, get_pchmf, stream);
    case PSOL_SHELL:
      return attach(made, get_pshll, stream);
    case PSOL_SWEEP_GUIDE:
      return attach(made, get_pswgd, stream);
    case PSOL_INSTANCE:
      return attach(made, get_pinst, stream);
    case PSOL_TRANSFORM:
      return attach(made, get_ptransf, stream);
    case PSOL_VARIABLE_FILLET:
      return attach(made, get_pvfll, stream);
    case PSOL_THICKNESS:
      return attach(made, get_pthck, stream);
    // The type decides the layout of what follows, so an unknown one leaves nothing that could be
    // read. *record already holds the created PRIMSOL at this point, without a primitive.
    default:
      log_error("Error unrecognised primitive type %d\n", type);
      return -1;
  }
}
