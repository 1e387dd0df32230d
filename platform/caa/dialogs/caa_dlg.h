#pragma once
// The widgets of the dialog engine.  Each is a command (it publishes its
// notifications) with a parent, an identifier, a style, a title, a grid
// cell, a sensitivity and a visibility; the engine's event script reaches
// the widgets of the top window by identifier (caa_dialog_engine.h).  A
// widget given to delayed destruction goes with its children.
//
// The style and value constants are ours but for those the callers pass
// (the values written in the comments "(callers')").

#include <string>
#include <vector>

#include "platform/caa/dialogs/caa_command.h"

using CATDlgStyle = unsigned long;
using CATULong = unsigned long;

// Sensitivity and visibility (ours).
enum CATDlgSensitivity { CATDlgDisable = 0, CATDlgEnable = 1 };
enum CATDlgVisibility { CATDlgHide = 0, CATDlgShow = 1 };
// Check button states (ours).
enum CATDlgCheckState { CATDlgUncheck = 0, CATDlgCheck = 1 };
// Grid justification (ours): the widget fills its cell by default.
constexpr CATULong CATGRID_4SIDES = 0xf;
// Combo and editor line modes (ours): add inserts before the position (at
// the end for -1), modify replaces the line there.
constexpr CATULong CATDlgDataAdd = 0x1;
constexpr CATULong CATDlgDataModify = 0x2;

// Styles.
constexpr CATDlgStyle CATDlgGridLayout = 0x1;             // ours; 0x2000001 with the next (callers')
constexpr CATDlgStyle CATDlgWndBtnOKCancel = 0x2000000;   // a dialog's OK and Cancel buttons (ours)
constexpr CATDlgStyle CATDlgFraNoTitle = 0x80000;         // ours; 0x80001 a frame with a grid (callers')
constexpr CATDlgStyle CATDlgEdtMultiline = 0x80000;       // ours; 0x4080000 with the next (callers')
constexpr CATDlgStyle CATDlgEdtReadOnly = 0x4000000;      // ours: `set` is refused
constexpr CATDlgStyle CATDlgCmbDropDown = 0x40000;        // the combo style (callers')
constexpr CATDlgStyle CATDlgFileOpen = 0x0;               // the open chooser (callers')
constexpr CATDlgStyle CATDlgFileSave = 0x800000;          // the save chooser (callers')
constexpr CATDlgStyle CATDlgNfyError = 0x10000000;        // an error box (callers')
constexpr CATDlgStyle CATDlgNfyInformation = 0x4000000;   // an information box (callers')
constexpr CATDlgStyle CATDlgNfyYesNo = 0x800000;          // a question with Yes and No (callers')
constexpr CATDlgStyle CATDlgNfyOK = 0x100000;             // an OK button (ours; 0x100200 with the next, callers')
constexpr CATDlgStyle CATDlgWndModal = 0x200;             // a modal window (ours)
// The answers of DisplayBlocked: OK 1 (ours), Yes 3 and No 4 (callers');
// 0 when the box had no answer (the engine's end of input answers No to a
// question, OK to the others).
constexpr int CATDlgNfyAnswerOK = 1;
constexpr int CATDlgNfyAnswerYes = 3;
constexpr int CATDlgNfyAnswerNo = 4;

class CATDialog : public CATCommand {
 public:
  CATDialog(CATDialog* parent, const CATString& identifier, CATDlgStyle style = 0);

  // The class name the state text shows ("CATDlgLabel" ...).
  virtual const char* ClassName() const { return "CATDialog"; }
  CATDialog* GetParent() const { return parent_; }
  CATDlgStyle GetStyle() const { return style_; }

  void SetTitle(const CATUnicodeString& title);
  // The title set, else "<identifier>.Title" of the enclosing resources,
  // else the identifier.
  CATUnicodeString GetTitle() const;
  void SetSensitivity(CATDlgSensitivity sensitivity) { sensitive_ = sensitivity == CATDlgEnable; }
  CATDlgSensitivity GetSensitivity() const { return sensitive_ ? CATDlgEnable : CATDlgDisable; }
  void SetVisibility(CATDlgVisibility visibility);
  CATDlgVisibility GetVisibility() const { return visible_ ? CATDlgShow : CATDlgHide; }

  // The grid cell in the parent (row, column, spans, justification).
  void SetGridConstraints(int row, int column, int rows, int columns, CATULong justification);
  int grid_row() const { return row_; }
  int grid_column() const { return column_; }
  // The rows and columns of this container's grid that take the extra
  // room when the window grows (kept in the order given).
  void SetGridRowResizable(int row) { resizable_rows_.push_back(row); }
  void SetGridColumnResizable(int column) { resizable_columns_.push_back(column); }
  const std::vector<int>& resizable_rows() const { return resizable_rows_; }
  const std::vector<int>& resizable_columns() const { return resizable_columns_; }

  // Whether a user can reach it: it and every parent visible and
  // sensitive.
  bool Reachable() const;
  // The widget of that identifier among the children, depth first (itself
  // first), not given to destruction; null when none.
  CATDialog* FindChild(const std::string& identifier);
  std::vector<CATDialog*> Children() const;

 protected:
  ~CATDialog() override;

 private:
  CATDialog* parent_;
  CATDlgStyle style_;
  CATUnicodeString title_;
  bool titled_ = false;
  bool sensitive_ = true;
  bool visible_ = true;
  int row_ = -1, column_ = -1;
  std::vector<int> resizable_rows_, resizable_columns_;
};

// The main window of the application frame.
class CATDlgDocument : public CATDialog {
 public:
  using CATDialog::CATDialog;
  const char* ClassName() const override { return "CATDlgDocument"; }
};

// A dialog window: hidden until shown.
class CATDlgDialog : public CATDialog {
 public:
  CATDlgDialog(CATDialog* parent, const CATString& identifier, CATDlgStyle style = 0);
  const char* ClassName() const override { return "CATDlgDialog"; }
  CATNotification* GetDiaOKNotification() { return &ok_; }
  CATNotification* GetDiaCANCELNotification() { return &cancel_; }
  CATNotification* GetWindCloseNotification() { return &close_; }

 private:
  CATNotification ok_{"CATDlgDiaOKNotification"};
  CATNotification cancel_{"CATDlgDiaCANCELNotification"};
  CATNotification close_{"CATDlgWindCloseNotification"};
};

class CATDlgTabContainer : public CATDialog {
 public:
  using CATDialog::CATDialog;
  const char* ClassName() const override { return "CATDlgTabContainer"; }
};

class CATDlgTabPage : public CATDialog {
 public:
  using CATDialog::CATDialog;
  const char* ClassName() const override { return "CATDlgTabPage"; }
};

class CATDlgFrame : public CATDialog {
 public:
  using CATDialog::CATDialog;
  const char* ClassName() const override { return "CATDlgFrame"; }
};

class CATDlgLabel : public CATDialog {
 public:
  using CATDialog::CATDialog;
  const char* ClassName() const override { return "CATDlgLabel"; }
};

// A text field, or with CATDlgEdtMultiline a view of lines.  `set` of the
// script replaces the text and publishes the modify notification.
class CATDlgEditor : public CATDialog {
 public:
  using CATDialog::CATDialog;
  const char* ClassName() const override { return "CATDlgEditor"; }
  void SetText(const CATUnicodeString& text);
  CATUnicodeString GetText() const;
  // The lines of a multi-line editor (a one-line editor has its text as
  // its one line): ClearLine empties it, SetLine adds the line at the end
  // (line -1) or before the line given, GetLine reads one (empty outside).
  void ClearLine() { lines_.clear(); }
  void SetLine(const CATUnicodeString& text, int line = -1, CATULong mode = CATDlgDataAdd);
  int GetLineCount() const { return static_cast<int>(lines_.size()); }
  CATUnicodeString GetLine(int line) const;
  CATNotification* GetEditModifyNotification() { return &modify_; }

 private:
  std::vector<std::string> lines_;
  CATNotification modify_{"CATDlgEditModifyNotification"};
};

class CATDlgPushButton : public CATDialog {
 public:
  using CATDialog::CATDialog;
  const char* ClassName() const override { return "CATDlgPushButton"; }
  CATNotification* GetPushBActivateNotification() { return &activate_; }

 private:
  CATNotification activate_{"CATDlgPushBActivateNotification"};
};

// A list of lines, one selected (-1: none).
class CATDlgCombo : public CATDialog {
 public:
  using CATDialog::CATDialog;
  const char* ClassName() const override { return "CATDlgCombo"; }
  // Adds the line before the position (-1: at the end) or, with
  // CATDlgDataModify, replaces the line there; the selection keeps its
  // line.
  void SetLine(const CATUnicodeString& text, int position = -1, CATULong mode = CATDlgDataAdd);
  int GetLineCount() const { return static_cast<int>(lines_.size()); }
  // The line of that index: true, or false (empty) outside.
  bool GetLine(CATUnicodeString& text, int index) const;
  void ClearLine();
  // -1 or a line's index; out of range is ignored.
  void SetSelect(int index);
  int GetSelect() const { return select_; }
  // The index of the line with that text, or -1.
  int Find(const std::string& text) const;
  CATNotification* GetComboSelectNotification() { return &select_notification_; }

 private:
  std::vector<std::string> lines_;
  int select_ = -1;
  CATNotification select_notification_{"CATDlgComboSelectNotification"};
};

class CATDlgCheckButton : public CATDialog {
 public:
  using CATDialog::CATDialog;
  const char* ClassName() const override { return "CATDlgCheckButton"; }
  void SetState(CATDlgCheckState state) { checked_ = state == CATDlgCheck; }
  CATDlgCheckState GetState() const { return checked_ ? CATDlgCheck : CATDlgUncheck; }
  CATNotification* GetChkBModifyNotification() { return &modify_; }

 private:
  bool checked_ = false;
  CATNotification modify_{"CATDlgChkBModifyNotification"};
};

// A file chooser (open, or save with CATDlgFileSave): hidden until shown;
// the script's `file <path>` sets the selection and publishes OK, `file
// cancel` publishes Cancel.
class CATDlgFile : public CATDialog {
 public:
  CATDlgFile(CATDialog* parent, const CATString& identifier, CATDlgStyle style = CATDlgFileOpen);
  const char* ClassName() const override { return "CATDlgFile"; }
  // The filters, count of them (labels and patterns in pairs).
  void SetFilterStrings(const CATUnicodeString labels[], const CATUnicodeString patterns[], int count);
  void SetFileName(const CATUnicodeString& name) { name_ = name; }
  void SetDirectory(const CATUnicodeString& folder) { folder_ = folder; }
  CATUnicodeString GetFileName() const { return name_; }
  CATUnicodeString GetDirectory() const { return folder_; }
  void GetSelection(CATUnicodeString& selection) const { selection = selection_; }
  void SetSelection(const CATUnicodeString& selection) { selection_ = selection; }
  struct Filter {
    std::string label, pattern;
  };
  const std::vector<Filter>& filters() const { return filters_; }
  CATNotification* GetDiaOKNotification() { return &ok_; }
  CATNotification* GetDiaCANCELNotification() { return &cancel_; }

 private:
  std::vector<Filter> filters_;
  CATUnicodeString name_, folder_, selection_;
  CATNotification ok_{"CATDlgDiaOKNotification"};
  CATNotification cancel_{"CATDlgDiaCANCELNotification"};
};

// A message box.  DisplayBlocked shows it with the text and title and
// waits for the user's answer (the script's `answer`): the answer's value,
// or 0.  The box is the top window while it waits; every display is one
// `message` line of the state text.
class CATDlgNotify : public CATDialog {
 public:
  CATDlgNotify(CATDialog* parent, const CATString& identifier, CATDlgStyle style = CATDlgNfyError);
  const char* ClassName() const override { return "CATDlgNotify"; }
  void SetText(const CATUnicodeString& text) { text_ = text; }
  CATUnicodeString GetText() const { return text_; }
  int DisplayBlocked(const CATUnicodeString& message, const CATUnicodeString& title);
  // The answers the style offers ("ok", or "yes" and "no").
  bool Offers(int answer) const;
  bool waiting() const { return waiting_; }

 private:
  CATUnicodeString text_;
  bool waiting_ = false;
};
