#pragma once
// System services, errors and the test-only fault table of the CATIA V5
// layer.

#include <string>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_string.h"

// The value of an environment variable, or null when it is not set.
const char* CATGetEnv(const char* name);
// The same as a new copy (*value, freed by the caller with free()):
// CATLibSuccess; CATLibError (*value null) for a variable not set, a null
// name or result, or no memory.
enum CATLibStatus { CATLibSuccess = 0, CATLibError = 1 };
CATLibStatus CATGetEnvValue(const char* name, char** value);
// The temporary directory: $TMPDIR when set, else "/tmp".
const char* CATGetTempDirectory();

// The path of a file with its links followed and its "." and ".." parts
// resolved: S_OK; CAA_E_NOT_FOUND (real emptied) when no file stands
// there; E_INVALIDARG for an empty path.
HRESULT CATGetRealPath(const CATUnicodeString& path, CATUnicodeString& real);
// The path as it is shown: absolute (from the current folder) with its "."
// and ".." parts resolved, links not followed, whether a file stands there
// or not: S_OK; E_INVALIDARG for an empty path.
HRESULT CATGetPrintablePath(const CATUnicodeString& path, CATUnicodeString& printable);

// The platform kind: 0 the Unix family, 1 Windows; *os_code (when given)
// the operating system: 7 Linux, 4 Windows NT under the test setting
// caa_test_answer_windows.  -1 (and *os_code -1) under a fault.
int CATGetOperatingSystem(int* os_code = nullptr);

struct CATSystemInfo {
  char HostName[256];
  char OSName[256];
  char OSVersion[256];
  int MajorVersion;
  int MinorVersion;
  int OSType;  // the CATGetOperatingSystem code
};
// 0, or -1 for a null argument or a system failure.
int CATGetSystemInfo(CATSystemInfo* info);

// The release levels the layer stands for (values ours): GA level "B20",
// service pack 0, hot fix 0.  Under a fault: null and -1.
const char* CATGetGALevel();
int CATGetSPKLevel();
int CATGetHFXLevel();

// Directory listing: the entries of a folder ("." and ".." left out) in
// byte order of their names (order ours).
struct CATDirectory {
  void* entries = nullptr;  // the listing, owned until CATCloseDirectory
  int next = 0;
};
struct CATDirectoryEntry {
  char name[1024];
};
// 0, or -1 (nothing open) for a null argument or a folder that cannot be read.
int CATOpenDirectory(const char* path, CATDirectory* dir);
// 0 with the next entry, 1 at the end, -1 for a directory not open.
int CATReadDirectory(CATDirectory* dir, CATDirectoryEntry* entry);
// 0, or -1 for a directory not open.
int CATCloseDirectory(CATDirectory* dir);

// An error of the layer.  Type: 1 critical, 2 fatal, 3 warning, 4
// information.
class CATError : public CATBaseUnknown {
 public:
  static const char* interface_name() { return "CATError"; }
  // The last error recorded with this result code (a new reference), or
  // null.
  static CATError* CATGetLastError(HRESULT code);

  HRESULT GetCode() const;
  const char* GetMsgCatalog() const;
  const char* GetMsgId() const;  // the message key
  int GetId() const;
  int GetType() const;
  const char* GetSourceName() const;  // the routine that failed
  const char* GetLocation() const;    // the source file of the layer
  int GetLine() const;
  CATUnicodeString GetNLSMessage() const;
  CATUnicodeString GetNLSRequest() const;
  CATUnicodeString GetNLSDiagnostic() const;
  CATUnicodeString GetNLSAdvice() const;

  struct Data {
    HRESULT code = 0;
    std::string catalog, key, source, location;
    int id = 0, type = 1, line = 0;
    std::string message, request, diagnostic, advice;
  };
  explicit CATError(const Data& data);
  const Data& data() const { return data_; }

 private:
  ~CATError() override = default;
  Data data_;
};

// An error frame: while one exists, caa_raise throws the error (a
// CATError*, which the catcher releases); without one it is only recorded.
class CATXHContext {
 public:
  CATXHContext();
  ~CATXHContext();
  CATXHContext(const CATXHContext&) = delete;
  CATXHContext& operator=(const CATXHContext&) = delete;
};
// Whether an error frame is open.
bool caa_in_frame();

// Records the error of a failed call (the last of its code) and returns the
// code: source the routine, message what went wrong.
HRESULT caa_fail(HRESULT code, const char* source, const std::string& message, int line = 0);
// The same for a message of fixed text (not made into a string first: the
// same failure comes again and again in a walk).
HRESULT caa_fail(HRESULT code, const char* source, const char* message, int line = 0);
// Records the error and, inside a frame, throws it.
void caa_raise(HRESULT code, const char* source, const std::string& message);
// The number of errors recorded since the last reset.
long long caa_error_count();

// The test-only fault table: the n-th call of a named routine (its name as
// the layer calls it, "CATDocumentServices::Open") fails with the code;
// and one interface refused on one object (any of its handles).  Off
// unless set.
void caa_fault_set(const char* routine, int call_number, HRESULT code);
void caa_fault_refuse_interface(const CATBaseUnknown* object, const char* interface_name);
void caa_faults_off();
// The code of the fault that fires on this call of the routine, or 0.
HRESULT caa_fault_check(const char* routine);
bool caa_fault_refused(const Caa_ref& ref, const char* interface_name);

// Test setting: CATGetOperatingSystem answers Windows (kind 1, code 4).
void caa_test_answer_windows(bool on);
