#pragma once
// The JT layer's common ground: result codes, entity type numbers, the
// reference-counted entity every toolkit object is, strings, the version,
// environment options and name sanitising, and the layer's life (reset,
// the text form of its state, the test-only fault table).
//
// An entity is a handle onto an object the layer keeps in its store (its
// tag).  A handle is never freed while the layer lives: when its count of
// references drops to 0 and nothing holds the object (no node, table or
// list links to it) the object is erased and the handle retired; a call on
// a retired handle answers JTK_E_RELEASED and changes nothing.  Objects of
// a session that fini ended, or of a state replaced by a load, answer
// JTK_E_FOREIGN.  jtk_reset ends everything and frees the handles.

#include <string>
#include <utility>

// Results: the toolkit's success is 1; each failure is a distinct value
// of 0 or below (values below 0 ours).
constexpr int Jtk_OK = 1;
constexpr int Jtk_ERROR = 0;             // a failure with no closer code
constexpr int JTK_E_NULL = -1;           // a null object, name or out argument
constexpr int JTK_E_RELEASED = -2;       // the handle's object was released
constexpr int JTK_E_FOREIGN = -3;        // an object of another session or state
constexpr int JTK_E_WRONG_TYPE = -4;     // an object of the wrong kind for the call
constexpr int JTK_E_BAD_VALUE = -5;      // a value out of its range
constexpr int JTK_E_DUPLICATE = -6;      // added twice, or a second parent
constexpr int JTK_E_CYCLE = -7;          // a node added below itself
constexpr int JTK_E_NOT_FOUND = -8;      // no file, entry or index of that name
constexpr int JTK_E_UNSUPPORTED = -9;    // an option or version the layer cannot perform
constexpr int JTK_E_WRITE = -10;         // a file could not be written
constexpr int JTK_E_BAD_FILE = -11;      // not a JT file the reader takes
constexpr int JTK_E_NOT_INITIALISED = -12;  // no session: JtkEntityFactory::init first
constexpr int JTK_E_BAD_NAME = -13;      // a file name that leaves the export directory
constexpr int JTK_E_CALLBACK = -14;      // a part callback answered neither 1 nor 2
constexpr int JTK_E_NOT_REFERENCED = -15;  // unref of an entity without references
constexpr int JTK_E_TESSELLATION = -16;    // a kernel body the export could not facet

// Entity types.  The callers fix 7, 9, 22, 23, 24, 29, 35, 36, 37 and 39;
// the others are ours, one line each.
enum {
  JtkBREP = 4,            // ours
  JtkREGION = 7,
  JtkSHELL = 8,           // ours
  JtkFACE = 9,
  JtkLOOP = 10,           // ours
  JtkCOEDGE = 11,         // ours
  JtkEDGE = 12,           // ours
  JtkXYZCURVE = 13,       // ours
  JtkUVCURVE = 14,        // ours
  JtkNURBSSURFACE = 15,   // ours
  JtkPOINTSET = 22,
  JtkLINESTRIPSET = 23,
  JtkPOLYGONSET = 24,
  JtkTRISTRIPSET = 25,    // ours
  JtkCYLINDERSET = 26,    // ours
  JtkMATERIAL = 29,
  JtkTRANSFORM = 30,      // ours
  JtkASSEMBLY = 35,
  JtkPART = 36,
  JtkINSTANCE = 37,
  JtkWIRE = 39,
  JtkPROPERTY = 40,       // ours
  JtkENTITYLIST = 41,     // ours
  JtkPARTTABLE = 42,      // ours
  JtkENTITYTABLE = 43,    // ours
  JtkCONFIG = 44,         // ours
  JtkCADEXPORTER = 45,    // ours
};

// Property visibility states (the callers' 0 to 3).
enum { JtkPUBLIC_SHARED = 0, JtkPUBLIC_INSTANCE = 1, JtkHIDDEN_SHARED = 2, JtkHIDDEN_INSTANCE = 3 };

// A text, kept as the bytes given (UTF-8 where the caller's text is).
class JtkString {
 public:
  JtkString() = default;
  JtkString(const char* text) : text_(text ? text : "") {}  // NOLINT: implicit as the callers use it
  explicit JtkString(std::string text) : text_(std::move(text)) {}
  const char* getString() const { return text_.c_str(); }
  // Whether the bytes are well-formed UTF-8 (plain ASCII is).
  bool isUTF8Encoded() const;
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// Whether the bytes are well-formed UTF-8: no stray continuation byte, no
// overlong form, no surrogate, nothing above U+10FFFF.
bool jtk_is_utf8(const std::string& bytes);

class JtkRefCounted {
 public:
  JtkRefCounted(const JtkRefCounted&) = delete;
  JtkRefCounted& operator=(const JtkRefCounted&) = delete;
  // The count after the call, or a failure code (JTK_E_RELEASED,
  // JTK_E_FOREIGN; JTK_E_NOT_REFERENCED for unref at 0).  Unref to 0
  // releases the object unless a node, table or list holds it.
  int ref();
  int unref();
  int refCount() const { return refs_; }

 protected:
  JtkRefCounted() = default;
  virtual ~JtkRefCounted() = default;
  int refs_ = 0;
  friend struct Jtk_handles;
};

class JtkEntity : public JtkRefCounted {
 public:
  int typeID() const { return type_; }
  // The entity's tag in the layer's store (the text form names it so).
  int tag() const { return tag_; }
  // Jtk_OK when the handle may be used, else JTK_E_RELEASED or
  // JTK_E_FOREIGN.
  int check() const;

 protected:
  JtkEntity(int tag, int type);
  ~JtkEntity() override = default;

 private:
  int tag_;
  int type_;
  long long generation_;
  friend struct Jtk_handles;
};

// The version of the toolkit this layer stands for (values ours).
struct JtkVersion {
  static const char* version();  // "8.1.0"
  static const char* build();    // "gcv 1"
  static char status();          // 'R' (a release)
};

struct JtkEnvironment {
  // Records an environment option: Jtk_OK, JTK_E_BAD_VALUE for an option
  // outside 0..999, JTK_E_NOT_INITIALISED before init.  The options change
  // nothing the layer writes; they are kept in its state.
  static int setOption(int option, int value);
  // The value recorded for the option, or 0.
  static int getOption(int option);
};

// The characters the toolkit does not take in file names: blank, line
// feed, carriage return, tab and ` ~ ! @ # $ % ^ & * ( ) - + = " \ ' : ; ,
// . / < > ? | [ ] { }, and the Windows Latin-1 plus-minus sign and acute
// accent (37 characters).
struct JtkSanitizeString {
  // The set, the two Latin-1 characters in UTF-8: Jtk_OK.
  static int GetCharactersToBeSanitized(JtkString& out);
  // The name with each character of the set made '_': Jtk_OK, or
  // JTK_E_NULL for an empty name.  A name in UTF-8 is changed character by
  // character; any other name byte by byte, as Latin-1.
  static int GetSanitizedFileName(const JtkString& name, JtkString& out);
};
// The same as a plain function.
std::string jtk_sanitize(const std::string& name);

// The layer's life.  jtk_reset ends the session and every object, frees
// the handles and clears the fault table (test fixtures and program ends).
void jtk_reset();
// The code of the last failed call (for the factory's null answers).
int jtk_last_error();

// The state as the layer's text form (jtk_objects.cpp describes it),
// and a load that replaces it whole: Jtk_OK, or JTK_E_BAD_FILE with the
// reason (the state unchanged).  A load starts a session when none is
// open; the objects of the state it replaces become foreign.
std::string jtk_save_text();
int jtk_load_text(const std::string& text, std::string* reason);
// The handle of an object of the state (after a load), or null.
JtkEntity* jtk_entity(int tag);

// Test-only fault table: the n-th call of a routine ("JtkCADExporter::
// exportJt", "JtkEntityFactory::createPart" ...) fails with the code
// (a pointer-returning routine answers null with that last error).
void jtk_fault_set(const char* routine, int call_number, int code);
void jtk_faults_off();
