// The visualisation of features: the representations the layer makes for
// them, the trees hung on them, their visibility, the visualisation
// manager, viewpoints and printed images.
#include "platform/caa/visualisation/caa_visu.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_kernel_units.h"
#include "platform/caa/visualisation/caa_cgr.h"
#include "platform/caa/visualisation/caa_rep_store.h"
#include "platform/parasolid/api/kernel_facets.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"

namespace {

// Builds representation trees for features, tells whether features are shown, and handles
// viewpoints and the framing of prints. GiveRep goes through feature_rep, which answers a kept
// tree while the document's store stamp is unchanged and otherwise has make_rep build one: from
// the hung tree, else from the facets of the result body, else from the children. The kept trees
// and the objects attached to viewpoints sit in two process-wide tables, which caa_vis_reset
// empties. An outdated tree is marked invalid and stays allocated until then, because callers may
// still hold it.
constexpr double sag = 0.1;              // mm, the chord tolerance of the facets
constexpr double angle_tolerance = 0.5;  // radians
constexpr unsigned int rep_word0 = 0xFF040420u;
// Bounds the recursion of make_rep, which starts at 0: a feature at depth 10000 is still built,
// one at 10001 fails the whole tree.
constexpr int max_depth = 10000;

// The representations the layer made for features: each with the store
// stamp of its document when it was made.  Kept until the layer is reset,
// so that a caller's pointer stays valid (the stale ones marked invalid).
struct Kept {
  Caa_ref feature;
  long long stamp = 0;
  // Null records that the feature shows nothing, so that this answer is kept too and not worked
  // out again.
  CATRep* rep = nullptr;
  bool current = true;  // the one GiveRep answers for the feature
};

std::vector<Kept>& kept() {
  // Allocated once and not freed, so no destructor runs over the table at program exit, when other
  // statics may already be gone.
  static auto* reps = new std::vector<Kept>;
  return *reps;
}

// viewpoint -> the objects attached to it
std::map<const CAT3DViewpoint*, std::vector<Caa_ref>>& attached() {
  // Keyed by address alone. The viewpoint's destructor removes its entry; otherwise a new
  // viewpoint at the same address would inherit the old one's objects.
  static auto* objects = new std::map<const CAT3DViewpoint*, std::vector<Caa_ref>>;
  return *objects;
}

bool same_object(const Caa_ref& a, const Caa_ref& b) {
  // The session is part of the identity, so a reference from an earlier session does not match an
  // object that has the same document and tag in this one.
  return a.kind == b.kind && a.session == b.session && a.document == b.document && a.tag == b.tag;
}

// Null when the document is gone, the tag is not in its store, or the object there is not a
// feature.
const Store_object* feature_object(const Caa_ref& ref) {
  const Caa_doc* doc = caa_find_document(ref);
  const Store_object* o = doc ? store_find(doc->store, ref.tag) : nullptr;
  return o && o->type == caa_feature ? o : nullptr;
}

// An arrangement object of a product: shown by the representation hung on
// it, if any.
bool arrangement_object(const Caa_ref& ref) {
  Caa_parameter_node node;
  return ref.kind == caa_kind_product && caa_arrangement_node(ref, node);
}

template <class T>
CATVar<T> handle(const Caa_ref& ref) {
  // The cast relies on interface_name() naming T itself. Callers test the result before use, as a
  // feature need not answer the interface.
  return CATVar<T>::adopt(static_cast<T*>(caa_make_handle(ref, T::interface_name())));
}

// A feature's own show attribute hides it.
bool hidden_by_own(const Caa_ref& ref) {
  CATVar<CATIVisProperties> vis = handle<CATIVisProperties>(ref);
  CATVisPropertiesValues values;
  CATShowAttribut show = CATShowAttr;
  // A feature counts as hidden only when its attribute is read and is one of the two no-show
  // values; a missing interface or a failed read counts as shown.
  return vis && vis->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType) == S_OK &&
         values.GetShowAttr(show) == S_OK && (show == CATNoShowAttr || show == CATNoShowCurrent);
}

// The same, kept for each feature asked while its document's store keeps
// its stamp: the walk up the fathers of every feature of a geometrical set
// asks the set and the part again and again.  Nothing is kept while a
// test's faults or refusals are set, so that each of their calls is made.
bool hidden_by_own_kept(const Caa_doc& doc, const Caa_ref& ref) {
  const Caa_state& state = caa_state();
  if (!state.faults.table.empty() || !state.refused.empty()) return hidden_by_own(ref);
  struct Kept {
    const Store* store = nullptr;
    long long stamp = -1, session = -1;
    int document = -1, kind = -1;
    std::unordered_map<int, bool> hidden;
  };
  // Holds the answers for one document at a time: a question about another one clears them.
  static Kept kept;
  // The address of the store is not enough, since another document's store may come to lie there;
  // the stamp, session, document and kind must match too. One mismatch drops all the answers.
  if (kept.store != &doc.store || kept.stamp != doc.store.stamp || kept.session != ref.session ||
      kept.document != ref.document || kept.kind != ref.kind) {
    kept.hidden.clear();
    kept.store = &doc.store;
    kept.stamp = doc.store.stamp;
    kept.session = ref.session;
    kept.document = ref.document;
    kept.kind = ref.kind;
  }
  if (const auto it = kept.hidden.find(ref.tag); it != kept.hidden.end()) return it->second;
  const bool hidden = hidden_by_own(ref);
  // The question leaves the store as it was: what was asked is kept.
  if (kept.stamp == doc.store.stamp) kept.hidden.emplace(ref.tag, hidden);
  return hidden;
}

// The feature's colour and opacity, of its faces' kind when it carries it.
void feature_colour(const Caa_ref& ref, unsigned int rgba[4]) {
  // White with opacity 255 is the starting value, and each part of it stays when its own read
  // fails.
  rgba[0] = rgba[1] = rgba[2] = 255, rgba[3] = 255;
  CATVar<CATIVisProperties> vis = handle<CATIVisProperties>(ref);
  if (!vis) return;
  // Colour and opacity are both read from the one kind chosen here, so a feature with mesh
  // properties does not mix them with its global ones.
  const CATVisGeomType kind = vis->IsGeomTypeDefined(CATVPMesh) == 1 ? CATVPMesh : CATVPGlobalType;
  CATVisPropertiesValues values;
  if (SUCCEEDED(vis->GetPropertiesAtt(values, CATVPColor, kind))) values.GetColor(rgba[0], rgba[1], rgba[2]);
  // Clears the colour read above before the same object takes the opacity.
  values.Reset();
  if (SUCCEEDED(vis->GetPropertiesAtt(values, CATVPOpacity, kind))) values.GetOpacity(rgba[3]);
}

CATGraphicAttributeSet words_of(const unsigned int rgba[4], bool hidden) {
  CATGraphicAttributeSet a(rep_word0, 0);
  a.SetColorRGBA(rgba[0], rgba[1], rgba[2], rgba[3]);
  a.SetHidden(hidden ? 1 : 0);
  return a;
}

// The deleter of Rep_ptr: a tree is given up through Destroy, not delete. An early return in the
// functions below thus also gives up a half-built tree.
void destroy(CATRep* rep) {
  if (rep) rep->Destroy();
}
using Rep_ptr = std::unique_ptr<CATRep, void (*)(CATRep*)>;

// The surfacic representation of a result body (null for a wire or point
// body: it has no surface to show), or the failure.
HRESULT body_rep(CATBody& body, const unsigned int rgba[4], bool hidden, Rep_ptr& out) {
  static const char* const routine = "CATI3DGeoVisu::GiveRep";
  // A body of no faces (a wire or points built by the layer) shows nothing.
  std::vector<CATCell> cells;
  // Only an answered question with no faces ends here; when the question fails, the kernel body
  // decides.
  if (SUCCEEDED(body.GetAllCells(cells, 2)) && cells.empty()) {
    out.reset();
    return S_OK;
  }
  const int kernel = body.kernel_body();
  if (kernel == 0) return caa_fail(CAA_E_DEAD, routine, "the result body does not load");
  int type = 0;
  // When the type cannot be asked, the code goes on to the faceting, whose return code then
  // reports the trouble.
  if (PK_BODY_ask_type(kernel, &type) == 0 && (type == KERNEL_BODY_WIRE || type == KERNEL_BODY_MINIMUM)) {
    out.reset();
    return S_OK;
  }
  std::vector<Kernel_face_facets> faces;
  // The tolerance is converted from millimetres to the kernel's unit here, and the resulting
  // points are converted back in the loop below.
  if (const int rc = PK_BODY_make_face_facets(kernel, caa_to_kernel(sag), angle_tolerance, &faces); rc != 0)
    return caa_fail(E_FAIL, routine, "the kernel cannot facet the result body (" + std::to_string(rc) + ")");
  std::vector<int> red, green, blue, opacity;
  // When the colours cannot be read, each face gets -1 in all four lists, which the loop below
  // takes as having no colour of its own.
  if (cells.empty() || FAILED(CATMmrApplicativeAttributes::GetColorsAndOpacityOnFaces(cells, red, green, blue, opacity)))
    red.assign(cells.size(), -1), green = blue = opacity = red;
  auto* surfacic = new CATSurfacicRep;
  // Owned from here on, so a failure while adding a face destroys the representation on return.
  Rep_ptr rep(surfacic, destroy);
  surfacic->SetGraphicAttributeSet(words_of(rgba, hidden));
  surfacic->SetCGMId(static_cast<int>(body.GetPersistentTag()));
  surfacic->SetSag(static_cast<float>(sag));
  // Facets and colours are paired by position, so the cells and the kernel's faces have to come in
  // the same order.
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const Kernel_face_facets& f = faces[i];
    // The normals are only narrowed to float: they are directions and have no unit to convert,
    // unlike the points.
    std::vector<float> vertices, normals(f.normals.begin(), f.normals.end());
    for (double p : f.points) vertices.push_back(static_cast<float>(caa_from_kernel(p)));
    std::vector<int> triangles;
    triangles.reserve(f.triangles.size());
    // Vertex numbers become offsets into the flat coordinate array: vertex 4 becomes 12, where its
    // x stands.
    for (int t : f.triangles) triangles.push_back(3 * t);
    // The sizes of the vertex and normal arrays count floats, not points, while the triangle size
    // counts triangles: two triangles have six indices and pass 2.
    auto* gp = new CAT3DFaceGP(vertices.data(), static_cast<int>(vertices.size()), normals.data(),
                               static_cast<int>(normals.size()), triangles.data(),
                               static_cast<int>(triangles.size() / 3), nullptr, 0, nullptr, nullptr, 0, nullptr);
    unsigned int face_rgba[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    // The first test covers facets beyond the end of the colour list. A face without its own
    // colour keeps the feature's.
    if (i < red.size() && red[i] >= 0) {
      face_rgba[0] = static_cast<unsigned>(red[i]), face_rgba[1] = static_cast<unsigned>(green[i]);
      face_rgba[2] = static_cast<unsigned>(blue[i]), face_rgba[3] = static_cast<unsigned>(opacity[i]);
    }
    // Faces are given as not hidden, because the hidden state is carried by the representation
    // above them. A face that was refused still belongs to this function, hence the delete.
    if (const HRESULT rc = surfacic->AddGeomFace(gp, words_of(face_rgba, false)); FAILED(rc)) {
      delete gp;
      return rc;
    }
  }
  out = std::move(rep);
  return S_OK;
}

// The representation the layer makes for a feature (null when it shows
// nothing), or the failure.
HRESULT make_rep(const Caa_ref& ref, int depth, Rep_ptr& out) {
  const Caa_doc* doc = caa_find_document(ref);
  // An arrangement object has no feature behind it, so either test is enough for the reference to
  // count as alive.
  const bool arrangement = arrangement_object(ref);
  if (!doc || (!feature_object(ref) && !arrangement))
    return caa_fail(CAA_E_DEAD, "CATI3DGeoVisu::GiveRep", "the feature is gone");
  if (depth > max_depth) return caa_fail(E_FAIL, "CATI3DGeoVisu::GiveRep", "a feature tree too deep");
  // A hung tree comes before all else: the feature's own colour, show attribute, body and children
  // are then not consulted.
  if (const int top = caa_hung_rep_tree(doc->store, ref.tag); top != 0) {
    out = Rep_ptr(caa_build_rep_tree(doc->store, top), destroy);
    return out ? S_OK : caa_fail(E_FAIL, "CATI3DGeoVisu::GiveRep", "the hung tree does not build");
  }
  if (arrangement) {
    out.reset();
    return S_OK;
  }
  unsigned int rgba[4];
  feature_colour(ref, rgba);
  // A hidden feature is still built; the state goes into the graphic attributes and does not drop
  // the feature from the tree.
  const bool hidden = hidden_by_own(ref);
  if (CATVar<CATIGeometricalElement> element = handle<CATIGeometricalElement>(ref)) {
    // The body is this function's to delete. An element without a result body falls through to its
    // children.
    std::unique_ptr<CATBody> body(element->GetBodyResult());
    if (body) {
      Rep_ptr surfacic(nullptr, destroy);
      if (const HRESULT rc = body_rep(*body, rgba, hidden, surfacic); FAILED(rc)) return rc;
      // A body with no surface settles the answer as nothing to show: the children are not tried.
      if (!surfacic) {
        out.reset();
        return S_OK;
      }
      auto* bag = new CAT3DBagRep;
      Rep_ptr top(bag, destroy);
      bag->SetGraphicAttributeSet(words_of(rgba, hidden));
      // The local pointer gives up its hold at the end of this block, so from here the bag has to
      // hold the child by itself.
      bag->AddChild(*surfacic);
      out = std::move(top);
      return S_OK;
    }
  }
  CATVar<CATIDescendants> descendants = handle<CATIDescendants>(ref);
  CATListValCATBaseUnknown_var children;
  // A failed question about the children is treated like having none: S_OK with a null
  // representation.
  if (!descendants || FAILED(descendants->GetDirectChildren(nullptr, children)) || children.Size() == 0) {
    out.reset();
    return S_OK;
  }
  auto* bag = new CAT3DBagRep;
  Rep_ptr top(bag, destroy);
  bag->SetGraphicAttributeSet(words_of(rgba, hidden));
  // This list counts from 1, so the last index is Size() itself.
  for (int i = 1; i <= children.Size(); ++i) {
    Rep_ptr child(nullptr, destroy);
    // One child's failure fails the whole tree, and the bag goes with the children already added.
    if (const HRESULT rc = make_rep(children[i]->ref(), depth + 1, child); FAILED(rc)) return rc;
    // Children that show nothing are left out. A feature whose children all show nothing still
    // gives an empty bag, not null.
    if (child) bag->AddChild(*child);
  }
  out = std::move(top);
  return S_OK;
}

bool stale(const Kept& k) {
  const Caa_doc* doc = caa_find_document(k.feature);
  // The stamp belongs to the whole document, so a change of it outdates the kept trees of all the
  // document's features, not only of the one edited.
  return !doc || doc->store.stamp != k.stamp || (!feature_object(k.feature) && !arrangement_object(k.feature));
}

// The layer's representation of the feature, made when there is none
// current: S_OK with the representation (null when the feature shows
// nothing), or the failure.
HRESULT feature_rep(const Caa_ref& ref, CATRep*& rep) {
  rep = nullptr;
  for (Kept& k : kept())
    if (k.current && same_object(k.feature, ref)) {
      if (!stale(k)) {
        rep = k.rep;
        return S_OK;
      }
      // The entry is retired before the new tree is made, so a failure below cannot bring the old
      // one back. Since a new entry is added only after this, a feature has at most one current
      // entry.
      k.current = false;
      if (k.rep) k.rep->set_invalid();
    }
  Rep_ptr made(nullptr, destroy);
  if (const HRESULT rc = make_rep(ref, 0, made); FAILED(rc)) return rc;
  // The stamp is read after the tree is made: one read before would be outdated at once if the
  // building itself moved it.
  const Caa_doc* doc = caa_find_document(ref);
  if (made) made->set_layers(true);
  // Ownership passes to the table, which holds the tree until caa_vis_reset.
  kept().push_back({ref, doc->store.stamp, made.release(), true});
  rep = kept().back().rep;
  return S_OK;
}

float dot(const CATMathVectorf& a, const CATMathVectorf& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

bool size_fits(const CATRep* rep, int width, int height) {
  return rep && width >= 1 && width <= 16384 && height >= 1 && height <= 16384;
}

}  // namespace

// ---------------------------------------------------------------- layer hooks

bool caa_vis_answers(const Caa_ref& ref, const std::string& name) {
  // An arrangement object answers this one interface only; CATIMechanicalVisu needs a feature that
  // is present in its store.
  if (name == "CATI3DGeoVisu" && arrangement_object(ref)) return true;
  return ref.kind == caa_kind_feature && (name == "CATI3DGeoVisu" || name == "CATIMechanicalVisu") &&
         feature_object(ref) != nullptr;
}

// Does not look at whether the object answers the interface, which is the question of
// caa_vis_answers; any other name gives null.
CATBaseUnknown* caa_vis_make_handle(const Caa_ref& ref, const std::string& name) {
  if (name == "CATI3DGeoVisu") return new CATI3DGeoVisu(ref, "CATI3DGeoVisu");
  if (name == "CATIMechanicalVisu") return new CATIMechanicalVisu(ref, "CATIMechanicalVisu");
  return nullptr;
}

HRESULT caa_vis_part_rep(Caa_doc& part, CATRep*& rep) {
  rep = nullptr;
  const int tag = caa_part_feature(part.store);
  // A part document without a part feature is no failure: the answer is S_OK with a null
  // representation.
  if (tag == 0) return S_OK;
  Caa_ref ref;
  ref.kind = caa_kind_feature;
  // All four fields must equal those of a handle on the same feature, or same_object misses the
  // kept tree and a second one is made.
  ref.session = caa_state().session ? caa_state().session->generation : 0;
  ref.document = part.id;
  ref.tag = tag;
  return feature_rep(ref, rep);
}

HRESULT caa_vis_part_cgr_text(Caa_doc& part, std::string& text) {
  static const char* const routine = "CATDocumentServices::SaveAs";
  CATRep* rep = nullptr;
  if (const HRESULT rc = caa_vis_part_rep(part, rep); FAILED(rc)) return rc;
  if (rep && !caa_rep_is_3d(*rep)) return caa_fail(E_FAIL, routine, "the part shows no 3D representation");
  // The cast holds because of the 3D test just above.
  if (rep) return caa_cgr_text(static_cast<const CAT3DRep&>(*rep), text);
  // A part that shows nothing still gives a text, that of an empty bag, which is destroyed whether
  // or not the writing succeeds.
  CAT3DBagRep* empty = new CAT3DBagRep;
  const HRESULT rc = caa_cgr_text(*empty, text);
  empty->Destroy();
  return rc;
}

bool caa_vis_stale(const CATRep& rep) {
  for (const Kept& k : kept())
    if (k.rep == &rep) return !k.current || stale(k);
  return false;
}

// Destroys the stale trees as well as the current ones, so no pointer got from GiveRep may be used
// after this. The mark put on by feature_rep is taken off each tree first.
void caa_vis_reset() {
  for (Kept& k : kept())
    if (k.rep) {
      k.rep->set_layers(false);
      k.rep->Destroy();
    }
  kept().clear();
  attached().clear();
}

// ---------------------------------------------------------------- features

CATRep* CATI3DGeoVisu::GiveRep() {
  static const char* const routine = "CATI3DGeoVisu::GiveRep";
  Caa_doc* doc = nullptr;
  if (caa_open_call(this, routine, doc, "the feature is gone") != S_OK) return nullptr;
  CATRep* rep = nullptr;
  // The tree stays the layer's, and a later call may give another one once the document has
  // changed. Null stands both for a feature that shows nothing and for a failure.
  return SUCCEEDED(feature_rep(ref(), rep)) ? rep : nullptr;
}

HRESULT CATI3DGeoVisu::SetRep(const CATRep& tree) {
  static const char* const routine = "CATI3DGeoVisu::SetRep";
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the feature is gone");
  Caa_doc* doc = caa_find_document(ref());
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  if (!caa_rep_is_3d(tree)) return caa_fail(E_INVALIDARG, routine, "a tree whose top is not a 3D representation");
  // Looked up before the new tree goes in: afterwards two trees hang on the feature, and the
  // lookup could not tell which to erase.
  const int old = caa_hung_rep_tree(doc->store, ref().tag);
  // The copy goes in first, so that a tree too deep leaves the old one.
  const int top = caa_put_rep_tree(doc->store, tree, ref().tag);
  if (top == 0) return caa_fail(E_INVALIDARG, routine, "a tree too deep (or no tags left)");
  if (old != 0) caa_erase_rep_tree(doc->store, old);
  return S_OK;
}

HRESULT CATI3DGeoVisu::ResetRep() {
  static const char* const routine = "CATI3DGeoVisu::ResetRep";
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the feature is gone");
  Caa_doc* doc = caa_find_document(ref());
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  const int old = caa_hung_rep_tree(doc->store, ref().tag);
  // S_FALSE tells that nothing was hung and the store was not touched. A read-only document is
  // refused before this, even when it has no hung tree.
  if (old == 0) return S_FALSE;
  caa_erase_rep_tree(doc->store, old);
  return S_OK;
}

// S_OK when the feature and all the fathers reached from it are shown, S_FALSE as soon as one of
// them is hidden.
HRESULT CATIMechanicalVisu::IsShown() {
  static const char* const routine = "CATIMechanicalVisu::IsShown";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc, "the feature is gone"); rc != S_OK) return rc;
  Caa_ref at = ref();
  // A chain of distinct fathers cannot be longer than the number of objects in the store, so the
  // step count ends the walk even if the fathers form a loop.
  for (std::size_t steps = 0; at.tag != 0 && steps <= doc->store.objects.size(); ++steps) {
    const Store_object* o = feature_object(at);
    // A father that is not a feature ends the walk, and the feature counts as shown.
    if (!o) break;
    if (hidden_by_own_kept(*doc, at)) return S_FALSE;
    // Only the tag changes, so the walk stays within the document it began in.
    at.tag = o->properties[fe_father].ints[0];
  }
  return S_OK;
}

// ---------------------------------------------------------------- viewpoints

CAT3DViewpoint::CAT3DViewpoint(const CATMathPointf& origin, const CATMathDirectionf& sight,
                               const CATMathDirectionf& up, float near_distance, float far_distance, int projection,
                               float focus)
    : origin_(origin), near_(near_distance), far_(far_distance), projection_(projection), focus_(focus) {
  // Goes through the setters for their test: a zero direction is refused there and leaves the
  // member at its initial value.
  SetSightDirection(sight);
  SetUpDirection(up);
}

CAT3DViewpoint::~CAT3DViewpoint() { attached().erase(this); }

void CAT3DViewpoint::GetRightDirection(CATMathDirectionf& right) const {
  // The cross product of sight and up: sight (0, 0, -1) with up (0, 1, 0) gives (1, 0, 0). The
  // constructor makes it unit even when the two are not perpendicular; parallel ones give (0, 0,
  // 0).
  right = CATMathDirectionf(sight_.y * up_.z - sight_.z * up_.y, sight_.z * up_.x - sight_.x * up_.z,
                            sight_.x * up_.y - sight_.y * up_.x);
}

void CAT3DViewpoint::GetTarget(CATMathPointf& target) const {
  target = CATMathPointf(origin_.x + focus_ * sight_.x, origin_.y + focus_ * sight_.y, origin_.z + focus_ * sight_.z);
}

float CAT3DViewpoint::GetAngle() const {
  // The full opening angle in radians, for projection 0 only: zoom 1 gives 2 atan(0.5), about
  // 0.927, and zoom 2 gives 2 atan(0.25), about 0.490.
  return projection_ == 0 ? static_cast<float>(2 * std::atan(1.0 / (2.0 * zoom_))) : 0.0f;
}

HRESULT CAT3DViewpoint::SetSightDirection(const CATMathDirectionf& sight) {
  CATMathVectorf v(sight.x, sight.y, sight.z);
  // A CATMathDirectionf made from a zero vector is itself zero, so the test is still needed here.
  // A refusal keeps the old direction.
  if (!v.Normalize()) return caa_fail(E_INVALIDARG, "CAT3DViewpoint::SetSightDirection", "a zero direction");
  sight_ = CATMathDirectionf(v);
  return S_OK;
}

HRESULT CAT3DViewpoint::SetUpDirection(const CATMathDirectionf& up) {
  CATMathVectorf v(up.x, up.y, up.z);
  if (!v.Normalize()) return caa_fail(E_INVALIDARG, "CAT3DViewpoint::SetUpDirection", "a zero direction");
  up_ = CATMathDirectionf(v);
  return S_OK;
}

HRESULT CAT3DViewpoint::SetZoom(float zoom) {
  // GetAngle divides by the zoom, so zero must not get in; the first test keeps out NaN and
  // infinity.
  if (!std::isfinite(zoom) || !(zoom > 0)) return caa_fail(E_INVALIDARG, "CAT3DViewpoint::SetZoom", "a zoom not above 0");
  zoom_ = zoom;
  return S_OK;
}

HRESULT CAT3DViewpoint::SetFocus(float focus) {
  if (!std::isfinite(focus) || !(focus > 0))
    return caa_fail(E_INVALIDARG, "CAT3DViewpoint::SetFocus", "a focus distance not above 0");
  focus_ = focus;
  return S_OK;
}

// ---------------------------------------------------------------- the manager

CATVisManager* CATVisManager::GetVisManager() {
  static CATVisManager manager;
  return &manager;
}

HRESULT CATVisManager::AttachTo(CATPathElement* path, CAT3DViewpoint* viewpoint, const std::vector<IID>& interfaces,
                                CATCommand* command, int option1, int option2, int option3, int option4,
                                int option5) {
  static const char* const routine = "CATVisManager::AttachTo";
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) return caa_fail(rc, routine, "fault");
  if (!path || !viewpoint || path->GetSize() == 0 || !path->CurrentElement())
    return caa_fail(E_INVALIDARG, routine, "a null or empty path, or a null viewpoint");
  if (std::find(interfaces.begin(), interfaces.end(), IID_CATI3DGeoVisu) == interfaces.end())
    return caa_fail(E_INVALIDARG, routine, "an interface list without CATI3DGeoVisu");
  if (command || option1 || option2 || option3 || option4 || option5)
    return caa_fail(E_INVALIDARG, routine, "a command or an option the layer does not take");
  CATBaseUnknown* object = path->CurrentElement();
  void* visu = nullptr;
  // Asked only to learn whether the object answers the interface; the reference gained is released
  // at once.
  if (FAILED(object->QueryInterface(IID_CATI3DGeoVisu, &visu)))
    return caa_fail(E_NOINTERFACE, routine, "the object does not answer CATI3DGeoVisu");
  static_cast<CATBaseUnknown*>(visu)->Release();
  // The subscript creates the viewpoint's list on first use. It comes after all the tests, so a
  // refused call leaves no empty entry.
  std::vector<Caa_ref>& objects = attached()[viewpoint];
  // An object is held once for each viewpoint: attaching it again changes nothing and answers
  // S_FALSE.
  for (const Caa_ref& r : objects)
    if (same_object(r, object->ref())) return S_FALSE;
  objects.push_back(object->ref());
  return S_OK;
}

HRESULT CATVisManager::DetachFrom(CATPathElement* path, CAT3DViewpoint* viewpoint) {
  static const char* const routine = "CATVisManager::DetachFrom";
  // Uses find and not the subscript, which would add an entry for an unknown viewpoint.
  const auto it = attached().find(viewpoint);
  if (path && path->CurrentElement() && it != attached().end()) {
    auto& objects = it->second;
    for (auto o = objects.begin(); o != objects.end(); ++o)
      if (same_object(*o, path->CurrentElement()->ref())) {
        // The erase invalidates the iterator, so the loop must end here; AttachTo lets in no
        // second entry for the object.
        objects.erase(o);
        return S_OK;
      }
  }
  return caa_fail(E_INVALIDARG, routine, "the object is not attached to the viewpoint");
}

int CATVisManager::AttachedCount(const CAT3DViewpoint* viewpoint) const {
  const auto it = attached().find(viewpoint);
  return it == attached().end() ? 0 : static_cast<int>(it->second.size());
}

// ---------------------------------------------------------------- images

CATPrint3DRepImage::CATPrint3DRepImage(CATRep* rep, int width, int height) : rep_(rep), width_(width), height_(height) {}

HRESULT CATPrint3DRepImage::GetViewpoint(CAT3DViewpoint& viewpoint) const {
  static const char* const routine = "CATPrint3DRepImage::GetViewpoint";
  // The size is only checked: the framing below does not depend on it.
  if (!size_fits(rep_, width_, height_))
    return caa_fail(E_INVALIDARG, routine, "a null representation or a size outside 1 to 16384");
  std::vector<CATMathPoint> points;
  caa_rep_points(*rep_, true, points);
  if (points.empty()) return caa_fail(E_FAIL, routine, "the representation shows nothing");
  double lo[3] = {points[0].GetX(), points[0].GetY(), points[0].GetZ()}, hi[3] = {lo[0], lo[1], lo[2]};
  for (const CATMathPoint& p : points) {
    const double c[3] = {p.GetX(), p.GetY(), p.GetZ()};
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
  }
  const double middle[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  // Half the diagonal of the box, so the sphere about its middle holds every corner: a box of 2 by
  // 2 by 1 has diagonal 3 and radius 1.5. The floor of 1e-3 keeps the distance above 0 for a
  // single point.
  const double radius = std::max(
      1e-3, std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                      (hi[2] - lo[2]) * (hi[2] - lo[2])) / 2);
  // The sphere held in the half angle of zoom 1, atan(1/2).
  const double distance = radius / std::sin(std::atan(0.5));
  const CATMathDirectionf sight(-1, -1, -1);
  CATMathVectorf up(0, 0, 1);
  const float along = dot(up, sight);
  // Takes the part along the sight out of the z axis, leaving up perpendicular to it: about
  // (-0.333, -0.333, 0.667), then (-0.408, -0.408, 0.816) once unit.
  up = CATMathVectorf(up.x - along * sight.x, up.y - along * sight.y, up.z - along * sight.z);
  up.Normalize();
  viewpoint.SetSightDirection(sight);
  viewpoint.SetUpDirection(CATMathDirectionf(up));
  viewpoint.SetZoom(1);
  // With the focus equal to the distance, GetTarget gives the middle of the box.
  viewpoint.SetFocus(static_cast<float>(distance));
  // Steps back from the middle against the sight. Each sight coordinate is about -0.577, so the
  // eye lies on the positive side of all three axes.
  viewpoint.SetOrigin(CATMathPointf(static_cast<float>(middle[0] - distance * sight.x),
                                    static_cast<float>(middle[1] - distance * sight.y),
                                    static_cast<float>(middle[2] - distance * sight.z)));
  return S_OK;
}

HRESULT CATPrint3DRepImage::Rasterize(CATPixelImage*& image) const {
  static const char* const routine = "CATPrint3DRepImage::Rasterize";
  // No path makes an image, so the caller's pointer ends null each time; the return code tells bad
  // arguments from the lack of drawing.
  image = nullptr;
  if (!size_fits(rep_, width_, height_))
    return caa_fail(E_INVALIDARG, routine, "a null representation or a size outside 1 to 16384");
  return caa_fail(CAA_E_NO_PIXELS, routine, "the layer draws no images");
}
