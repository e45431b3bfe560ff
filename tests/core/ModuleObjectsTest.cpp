// The shared constants, and the module-wide objects across an unload and a
// reload of a module that carries the core.
#include "core/ModuleObjects.h"

#include "core/SharedConstants.h"

#include "host/db/AcDbDatabase.h"
#include "host/ge/AcGeVector3d.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <numbers>

namespace {

// Checks that the shared constants have exact values, and that a module carrying its own copy of
// the core starts afresh after each load. The probe module is driven only through exported
// functions looked up by name: the test fills its selection and caches, unloads it, and loads it
// again. Whether the library cache let go is seen from outside, by asking the process for the
// library's handle.
TEST(SharedConstants, PiIsTheHostsAndTheTextLimitIsBuiltFromIt) {
    EXPECT_EQ(kPi, 3.141592653589793);
    EXPECT_EQ(kPi, std::numbers::pi);
    EXPECT_EQ(kPi, AcGeVector3d::kXAxis.angleTo(-AcGeVector3d::kXAxis));
    const double factor = 0.6694444444444444;
    // The bits are compared because the constant must be exactly this product. The factor is 120.5
    // / 180 cut to 16 digits, so the comparison with the quotient itself below needs a small
    // tolerance.
    EXPECT_EQ(std::bit_cast<uint64_t>(kAngle120_5Deg), std::bit_cast<uint64_t>(kPi * factor));
    EXPECT_NEAR(kAngle120_5Deg, 120.5 / 180.0 * std::numbers::pi, 1e-15);
    EXPECT_NEAR(kAngle120_5Deg, 2.103121748, 1e-9);
}

/// A probe module with its own copy of the core, loaded by name.
class ProbeModule {
public:
    ProbeModule() : handle(LoadLibraryW(kFileName)) {}
    ~ProbeModule() { unload(); }
    ProbeModule(const ProbeModule&) = delete;
    ProbeModule& operator=(const ProbeModule&) = delete;

    bool isLoaded() const { return handle != nullptr; }
    void unload() {
        if (handle != nullptr)
            FreeLibrary(handle);
        // Clearing the handle lets the destructor run after an explicit unload without freeing the
        // module twice.
        handle = nullptr;
    }

    // The returned pointer is good only while the module is loaded, so it is fetched anew after a
    // reload.
    template <class Function> Function exported(const char* name) const {
        const FARPROC found = GetProcAddress(handle, name);
        EXPECT_NE(found, nullptr) << name;
        return reinterpret_cast<Function>(found);
    }

    static constexpr const wchar_t* kFileName = L"ModuleObjectsProbe.arx";

private:
    HMODULE handle;
};

TEST(ModuleObjects, AReloadedModuleStartsWithFreshObjectsAndAnEmptyLibraryCache) {
    // A library nothing else in the test program loads.
    const wchar_t* library = L"OmShBarTable.arx";
    // If something else had loaded the library, the checks for a null handle further down could
    // not succeed.
    ASSERT_EQ(GetModuleHandleW(library), nullptr);
    // Declared outside the block so that the drawing outlives the probe that has it selected.
    AcDbDatabase drawing(false);
    {
        ProbeModule probe;
        ASSERT_TRUE(probe.isLoaded());
        EXPECT_EQ(probe.exported<double (*)()>("probePi")(), std::numbers::pi);
        ASSERT_NE(probe.exported<HMODULE (*)(const wchar_t*)>("probeLoadThroughCache")(library),
                  nullptr);
        probe.exported<void (*)(const AcDbDatabase*)>("probeSelect")(&drawing);
        probe.exported<void (*)()>("probeFillBarPositionCache")();
        // The selection and the cache are shown to be filled first; otherwise finding them empty
        // after the reload would prove nothing.
        EXPECT_EQ(probe.exported<size_t (*)()>("probeSelectionCount")(), 1u);
        EXPECT_FALSE(probe.exported<bool (*)()>("probeBarPositionCacheIsEmpty")());
        EXPECT_NE(GetModuleHandleW(library), nullptr);

        probe.unload();
        EXPECT_EQ(GetModuleHandleW(ProbeModule::kFileName), nullptr) << "really unloaded";
        // Only the cache's destructor frees what the cache loaded.
        EXPECT_EQ(GetModuleHandleW(library), nullptr);
    }

    ProbeModule reloaded;
    ASSERT_TRUE(reloaded.isLoaded());
    EXPECT_EQ(reloaded.exported<size_t (*)()>("probeSelectionCount")(), 0u);
    EXPECT_TRUE(reloaded.exported<bool (*)()>("probeBarPositionCacheIsEmpty")());
    EXPECT_EQ(GetModuleHandleW(library), nullptr) << "the new cache loaded nothing";
    const HMODULE again =
        reloaded.exported<HMODULE (*)(const wchar_t*)>("probeLoadThroughCache")(library);
    EXPECT_NE(again, nullptr);
    // Unloaded by hand so that the release of the library can be checked before the test ends.
    reloaded.unload();
    EXPECT_EQ(GetModuleHandleW(library), nullptr);
}

} // namespace
