#pragma once
// Inside the annotations floor: the sets, views and annotations as the
// document's store keeps them (caa_tps.cpp).

#include <string>
#include <vector>

#include "platform/caa/core/caa_math.h"
#include "platform/caa/core/caa_state.h"

namespace caa_tps {

// The properties of an annotation's kind row.
enum { an_feature = 0, an_super_type, an_type };

inline constexpr const char* set_type = "CATTPSSet";
// The type words of captures, cameras and construction items.
inline constexpr const char* capture_type = "TPSCapture";
inline constexpr const char* camera_type = "TPSCamera";
inline constexpr const char* geometry_type = "TPSGeometry";
// The type word of leaders (caa_tps_leaders.h).
inline constexpr const char* leader_type = "TPSLeader";

// Whether the type word is an annotation view's, or an annotation's (a
// word beginning "CATTPS" of no set or view).
bool view_type(const std::string& type);
bool annotation_type(const std::string& type);
bool zero(const IID& iid);

// The feature of the tag, or null.
const Store_object* feature_at(const Store& store, int tag);
// The kind row of a feature, or null.
const Store_object* row_of(const Store& store, int feature);
bool is_set(const Store& store, int tag);
// The direct children of a feature, in order.
std::vector<int> children_of(const Store& store, int tag);
Caa_ref ref_at(const Caa_ref& in, int kind, int tag);
// Appends a handle of the interface onto each feature of the tags.
void append_handles(const Caa_ref& in, const std::vector<int>& tags, const char* interface_name,
                    CATListValCATBaseUnknown_var& list);
// The document of a handle that may be changed: caa_open_call's failure,
// or CAA_E_LOCKED for a read-only document.
HRESULT changeable(const CATBaseUnknown* h, const char* routine);
// Whether the feature has an attribute of the name.
bool has_attribute(const Store& store, int feature, const std::string& name);
// A getter through the fault table and the handle's check: its value, or
// the handle's failure.
template <class Get>
HRESULT read_through(const CATBaseUnknown* h, const char* routine, Get get) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(h, routine, doc); FAILED(rc)) return rc;
  return get();
}
// A new feature of the type and name put last under the father: its tag,
// or 0 (the failure recorded).
int make_feature_under(const Caa_ref& father, const char* type, const CATUnicodeString& name);
// Whether the feature is a capture, a camera or a construction item
// (caa_tps_captures.cpp, caa_tps_ttrs.cpp).
bool is_capture(const Store& store, int tag);
bool is_camera(const Store& store, int tag);
bool is_construction(const Store& store, int tag);
bool is_leader(const Store& store, int tag);
// Makes the text's standing leader a leader of its own from its position
// before the text first moves (caa_tps_leaders.cpp).
HRESULT keep_standing_start(const CATBaseUnknown* annotation);
// The tags of the objects of a list attribute of the handle's feature
// (caa_tps_views.cpp, as the helpers below).
std::vector<int> object_tags(const CATBaseUnknown* h, const char* name);
// A flag of the feature through the fault table (off until set), and a
// change of it.
HRESULT get_flag(const CATBaseUnknown* h, const char* routine, const char* name, CATBoolean& on);
HRESULT set_flag(const CATBaseUnknown* h, const char* routine, const char* name, CATBoolean on);
// The father of a feature, or 0; whether a reference is to a feature of
// the other's document.
int father_of(const Store& store, int tag);
bool same_document(const Caa_ref& a, const Caa_ref& b);
// Whether a plane's directions are unit and square; a point finite.
bool orthonormal(const CATMathPlane& plane);
bool finite(const CATMathPoint& point);

}  // namespace caa_tps

// The kind code of an annotation's feature (caa_tps_kind_of), or 0.
int caa_tps_kind_at(const Store& store, int tag);
// Whether the feature holds no drafting data of a kind other than the kind.
bool caa_tps_data_fits(const Store& store, int feature, int kind);
// The interfaces of views, sets and placing (caa_tps_views.cpp) and of the
// drafting data (caa_tps_drafting.cpp): whether the feature of the tag
// answers the name, and a new handle of it (null for a name of none).
bool caa_tps_view_answers(const Store& store, int tag, const std::string& name);
CATBaseUnknown* caa_tps_view_make_handle(const Caa_ref& ref, const std::string& name);
bool caa_tps_drafting_interface(const std::string& name);
bool caa_tps_drafting_answers(const Store& store, const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_tps_drafting_make_handle(const Caa_ref& ref, const std::string& name);
// The dimensions' (caa_tps_dimension.cpp) and the tolerances', datums',
// notes' and roughness symbols' (caa_tps_gdt.cpp) share of the drafting
// interfaces.
bool caa_tps_dimension_answers(const Store& store, const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_tps_dimension_make_handle(const Caa_ref& ref, const std::string& name);
bool caa_tps_gdt_answers(const Store& store, const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_tps_gdt_make_handle(const Caa_ref& ref, const std::string& name);
bool caa_tps_strings_answers(const Store& store, const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_tps_strings_make_handle(const Caa_ref& ref, const std::string& name);
// The note objects' dittos (caa_tps_noa.cpp): whether the name is theirs,
// whether the feature answers it, whether it is a ditto's text, a handle.
bool caa_tps_noa_interface(const std::string& name);
bool caa_tps_noa_answers(const Store& store, int tag, const std::string& name);
bool caa_tps_noa_text(const Store& store, int tag);
CATBaseUnknown* caa_tps_noa_make_handle(const Caa_ref& ref, const std::string& name);
// The captures' and cameras' (caa_tps_captures.cpp) and the TTRS', RGE's,
// construction items' and threads' (caa_tps_ttrs.cpp) interfaces.
bool caa_tps_capture_answers(const Store& store, int tag, const std::string& name);
CATBaseUnknown* caa_tps_capture_make_handle(const Caa_ref& ref, const std::string& name);
bool caa_tps_ttrs_answers(const Store& store, int tag, const std::string& name);
CATBaseUnknown* caa_tps_ttrs_make_handle(const Caa_ref& ref, const std::string& name);
