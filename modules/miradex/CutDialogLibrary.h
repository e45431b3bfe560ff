// The cut-view dialog library "Miradex.dll": the types of its six functions,
// the types of the module's exports its dialogs call back by name, and how a
// command loads it for its span and finds a function by name. A missing
// library prints "\nLibrary 'Miradex.dll' not found!", a missing function
// "\nFunction 'NAME' not found!".
#pragma once

#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

struct CutViewSettings;
struct VisibilityDialogBlock;

/// The file name of the cut-view dialog library.
inline constexpr const ACHAR* kCutDialogLibrary = L"Miradex.dll";
/// The file name of the cut-view module, whose exports the dialogs call.
inline constexpr const ACHAR* kCutViewModule = L"Miradex.arx";

/// The new view's settings, edited in place: 1 creates the view.
using CutDlgFunction = Adesk::Int32 (*)(CutViewSettings* settings);
/// The same for a cut drawn on the element: 14 creates the view.
using DrawCutDlgFunction = CutDlgFunction;
/// The settings merged over the edited views: 1 when confirmed.
using CutDlgEditFunction = CutDlgFunction;
/// The modeless visibility dialog over the block it shares with the command:
/// 1 when it was shown.
using VisibilityInCutDlgFunction = Adesk::Int32 (*)(VisibilityDialogBlock* block);
/// Makes the visibility dialog read the block again; `position` is the
/// 1-based position of the record that follows the current selection.
using UpdateVisDlgFunction = Adesk::Int32 (*)(Adesk::Int32 position);
/// Closes the open dialog.
using EndCutDlgFunction = Adesk::Int32 (*)();

/// What the cut dialogs call back while they are open.
/// Lets the user draw a cut line with a depth: 1 when a cut plane was set.
using GetCutPlaneFunction = int (*)();
/// The dialog's receiver of the names of picked formwork cuts.
using CutNameReceiver = void (*)(const ACHAR* name);
using Get3DCutsFunction = bool (*)(CutNameReceiver receiver);
/// Chooses the formwork cuts of the current element that carry `name`.
using SetFormworkCutsFunction = int (*)(const ACHAR* name);
/// Shows or hides the selected bar cuts, or the rest of their view.
using SetVisibilityFunction = void (*)(bool shown, bool wholeView);
/// SetVisibilityUse, SetVisibilityUndo and SetVisibilityExit.
using VisibilityActionFunction = void (*)();

/// The cut-view dialog library, loaded for one command: loaded by the
/// constructor (its message printed when it is missing), freed by the
/// destructor.
class CutDialogLibrary {
public:
    CutDialogLibrary();
    ~CutDialogLibrary();
    CutDialogLibrary(const CutDialogLibrary&) = delete;
    CutDialogLibrary& operator=(const CutDialogLibrary&) = delete;

    bool isLoaded() const { return library != nullptr; }

    /// The function `name`; null, after its message, when the library has
    /// none; null without a message when the library is not loaded.
    template <class Function> Function function(const char* name) const {
        return reinterpret_cast<Function>(find(name));
    }

private:
    FARPROC find(const char* name) const;

    HMODULE library = nullptr;
};
