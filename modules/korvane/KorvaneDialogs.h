// The summary dialog library "Korvane.dll": the types of its ten functions,
// and how a command loads it for its span and finds a function by name.
// A missing library shows text 5640 and a missing function text 5930 of
// "OmRcConcrete.vxr", each followed by "Korvane.dll", with the error icon.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct OpeningParameters;
struct SummaryDialogLists;
struct SummaryParameters;
class VxDataItemingBar;

/// The file name of the summary dialog library.
inline constexpr const ACHAR* kSummaryDialogLibrary = L"Korvane.dll";

/// The numbered texts of a missing library and a missing function, each
/// followed by the library's file name.
inline constexpr UINT kMissingLibraryText = 5640;
inline constexpr UINT kMissingFunctionText = 5930;

/// Units of each text buffer of the item relaying dialog, terminator included.
inline constexpr std::size_t kRelayTextUnits = 200;

/// The records the summary dialogs edit in place; 1 when confirmed.
using ShowSummaryDlgFunction = Adesk::Int32 (*)(SummaryDialogLists* lists,
                                                SummaryParameters* parameters,
                                                VxDataItemingBar* iteming);
/// The modeless extension dialog with the offered items: 1 when it is shown
/// (and stays shown), -2 on an error.
using ShowDlgItemExtFunction = Adesk::Int32 (*)(SummaryDialogLists* lists,
                                                SummaryParameters* parameters,
                                                VxDataItemingBar* iteming,
                                                const AcDbObjectIdArray* offeredItems);
/// Closes the extension dialog.
using HideDlgItemExtFunction = Adesk::Int32 (*)();
using ShowDlgParamExtFunction = ShowSummaryDlgFunction;
/// Removes an item (its text) from the extension dialog.
using DeleteBarItemFunction = Adesk::Int32 (*)(const ACHAR* itemText);
using EnableDlgParametersFunction = Adesk::Int32 (*)();
/// The records and the change mask of the item settings; 1 applies them.
using ShowDlgForEditFunction = Adesk::Int32 (*)(SummaryDialogLists* lists,
                                                SummaryParameters* parameters,
                                                VxDataItemingBar* iteming, Adesk::Int32* itemMask);
/// The opening of a summary's figure; the record is read back whatever it
/// answers, unless the dialog could not be shown or never closed (below 0).
using ShowDlgOpeningFunction = Adesk::Int32 (*)(const AcDbObjectId* summaryId,
                                                OpeningParameters* opening);
/// The old and the new item text and the transform (identity on entry); 1
/// when confirmed.
using ShowDlgReplaceAllFunction = Adesk::Int32 (*)(HWND owner, const ACHAR* oldItem,
                                                   const ACHAR* newItem, AcGeMatrix3d* transform);

/// One target the relaying dialog may offer: its item text, two unused
/// pointers, and whether it is a spatial definition.
using RelayTargetOffer = void (*)(const char16_t* itemText, void*, void*, bool isSpatial);
/// Offers every usable target; false when the bar dictionary could not be read.
using ListRelayTargetsFunction = bool (*)(RelayTargetOffer offer);
/// Lets the user pick an item in the drawing; writes its definition's item
/// text into a buffer of kRelayTextUnits (empty when nothing usable was picked).
using PickRelayTargetFunction = void (*)(char16_t* itemText);
/// True rejects the item text as a target.
using CheckRelayTargetNameFunction = bool (*)(const char16_t* itemText);
/// The item relaying dialog: the source item text, the three callbacks, the
/// target and second buffers (kRelayTextUnits each, the target empty on
/// entry) and the transform (identity on entry); 1 when confirmed, with the
/// target's item text in its buffer.
using ShowDlgItemRelayingFunction = Adesk::Int32 (*)(HWND owner, const char16_t* sourceItem,
                                                     ListRelayTargetsFunction list,
                                                     PickRelayTargetFunction pick,
                                                     CheckRelayTargetNameFunction check,
                                                     char16_t* targetItem, char16_t* secondText,
                                                     AcGeMatrix3d* transform);

/// Numbered texts of "OmRcConcrete.vxr" loaded together, each cut to 299
/// characters.
class ConcreteTexts {
public:
    /// Loads the texts `ids`, the library loaded and freed for this; false,
    /// after "Can't load library OmRcConcrete.vxr" with the error icon, when
    /// the library is missing.
    bool load(std::initializer_list<UINT> ids);
    /// Text `id` followed by `suffix`; the suffix alone when it was not loaded.
    std::wstring text(UINT id, std::wstring_view suffix = {}) const;
    /// Shows text `id` and `suffix` through the product's message box with
    /// `flags`; its answer.
    int show(UINT id, UINT flags, std::wstring_view suffix = {}) const;

private:
    std::map<UINT, std::wstring> texts;
};

/// The summary dialog library, loaded for one command: loaded by the
/// constructor, freed by the destructor.
class SummaryDialogLibrary {
public:
    /// Loads "Korvane.dll"; when it is missing, shows `missingLibrary` with
    /// the error icon. `missingFunction` is shown for each function that
    /// cannot be found. An empty message is not shown.
    SummaryDialogLibrary(std::wstring missingLibrary, std::wstring missingFunction);
    /// The same, with the module's resource messages 5640 and 5930, each
    /// followed by "Korvane.dll".
    SummaryDialogLibrary();
    ~SummaryDialogLibrary();
    SummaryDialogLibrary(const SummaryDialogLibrary&) = delete;
    SummaryDialogLibrary& operator=(const SummaryDialogLibrary&) = delete;

    bool isLoaded() const { return library != nullptr; }
    /// The answer of the box shown because the library is missing; 0 when
    /// none was shown.
    int missingLibraryAnswer() const { return missingAnswer; }
    /// Frees the library now; what freeing answered (0 when it was not loaded).
    BOOL free();

    /// The function `name` of the library; null, after the missing-function
    /// message, when it is not there; null without a message when the
    /// library is not loaded.
    template <class Function> Function function(const char* name) const {
        return reinterpret_cast<Function>(find(name));
    }
    /// The same without a message when the function is not there.
    template <class Function> Function optionalFunction(const char* name) const {
        return reinterpret_cast<Function>(find(name, /*quietly=*/true));
    }

private:
    FARPROC find(const char* name, bool quietly = false) const;

    HMODULE library = nullptr;
    int missingAnswer = 0;
    /// Null: the module's resource message.
    std::optional<std::wstring> missingFunction;
};
