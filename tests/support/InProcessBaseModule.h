// The product's base module as an in-process test module: the unit settings,
// number formatting, message box, concrete settings and angle input exports,
// each of which a test can leave out.
#pragma once

#include "core/DllArray.h"
#include "core/UnitSettings.h"
#include "host/win/ModuleTestHook.h"
#include "tests/support/TempFolder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class VxDataConcrete;

/// A fresh library cache for the life of this object, so that nothing loaded
/// by an earlier test is reused; the previous cache comes back after.
class FreshLibraryCache {
public:
    FreshLibraryCache() : previous(DllArray::install(&cache)) {}
    ~FreshLibraryCache() { DllArray::install(previous); }
    FreshLibraryCache(const FreshLibraryCache&) = delete;
    FreshLibraryCache& operator=(const FreshLibraryCache&) = delete;

private:
    DllArray cache;
    DllArray* previous;
};

/// While it lives, bare module names resolve in an empty folder, so no module
/// on disk is found, and a fresh library cache is installed. With exports, an
/// in-process base module under the base module's file name answers them from
/// the static members below.
class InProcessBaseModule {
public:
    enum Exports : unsigned {
        kNone = 0,
        kSettingPtr = 1,   ///< GetSettingPtr and SetSettingPtr
        kFormatDouble = 2, ///< FormatujDouble
        kMsgBox = 4,
        kConcreteSettings = 8, ///< getConcreteSettings
        kGetAngle = 16,        ///< VXgetAngle: degrees typed, as the base module's stand-in
        kAll = 31,
    };

    struct Message {
        std::wstring text;
        unsigned flags;
    };

    explicit InProcessBaseModule(unsigned exports = kAll);
    ~InProcessBaseModule();
    InProcessBaseModule(const InProcessBaseModule&) = delete;
    InProcessBaseModule& operator=(const InProcessBaseModule&) = delete;

    /// The record GetSettingPtr answers until SetSettingPtr installs another;
    /// reset to its defaults (metres, size factor 1) by the constructor.
    static UnitSettings settings;
    /// What MsgBox was asked to show, and what it answers (1, OK, unless a
    /// test sets another button).
    static std::vector<Message> messages;
    static int messageAnswer;
    /// The text FormatujDouble writes, from the value and the decimals.
    static std::function<std::wstring(double, int)> formatDouble;
    /// What getConcreteSettings does to the caller's record.
    static std::function<void(VxDataConcrete*)> fillConcrete;

private:
    TempFolder emptyFolder;
    std::unique_ptr<ScopedInProcessModule> module;
    FreshLibraryCache cache;
};
