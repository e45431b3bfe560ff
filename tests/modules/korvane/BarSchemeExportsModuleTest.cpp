// The bar scheme exports as other modules reach them: by name, in the loaded
// summary module.
#include "host/db/DwgMemoryFiler.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

namespace {

// Loads the module at run time and looks up the exports with GetProcAddress, so a name that is
// missing or decorated in the built module fails here, whatever the headers declare. One export is
// then called through its pointer to show that the address answers.
TEST(BarSchemeExportsModule, EveryExportIsFoundByNameAndAnswers) {
    const HMODULE module = LoadLibraryW(L"Korvane.arx");
    ASSERT_NE(module, nullptr);
    for (const char* name : {"drawBarScheme", "drawBarScheme01", "drawBarScheme02",
                             "drawBarScheme03", "saveAsBarScheme", "saveAsBarScheme03",
                             "getSchemeGripPoints", "moveSchemeGripPointsAt"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(GetProcAddress(module, name), nullptr);
    }

    using MoveGrips =
        int (*)(AcDbDwgFiler*, AcGeVector3d*, AcGeVector3d*, AcDbIntArray*, AcGeVector3d*);
    // The cast is unchecked: this parameter list has to be kept equal to the export's by hand.
    const auto moveGrips =
        reinterpret_cast<MoveGrips>(GetProcAddress(module, "moveSchemeGripPointsAt"));
    // Stops the test here, as calling through a null pointer would crash the run.
    ASSERT_NE(moveGrips, nullptr);
    DwgMemoryFiler stream;
    AcGeVector3d x(1, 0, 0);
    AcGeVector3d y(0, 1, 0);
    AcDbIntArray indices;
    AcGeVector3d offset(1, 0, 0);
    EXPECT_EQ(moveGrips(&stream, &x, &y, &indices, &offset), Acad::eEndOfFile)
        << "an empty stream has no opening state to read";
    FreeLibrary(module);
}

} // namespace
