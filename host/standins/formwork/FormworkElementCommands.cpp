// The formwork module's element commands.
#include "host/standins/formwork/FormworkElementCommands.h"

#include "core/DatabaseUtilities.h"
#include "core/DllArray.h"
#include "core/OmRcException.h"
#include "core/ProductSettings.h"
#include "formwork/FormworkNames.h"
#include "formwork/OmRcFormwork.h"
#include "host/standins/formwork/FormworkCutCommand.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/AcutPrintf.h"
#include "host/win/WinModule.h"

#include <cwchar>
#include <memory>

namespace {

// One command creates a formwork, stores it in model space, gives it the picked cuts and makes it
// current; the other adds a section cut to whichever formwork is current. The current formwork is
// the only link between them, so a section needs a formwork made current beforehand. Both ask for
// their input before they change the drawing, so a cancelled text or point prompt leaves it
// untouched.
constexpr const ACHAR* kGroup = L"OMRCFORMWORK";
constexpr size_t kNameSize = 256;

using SetActualFormworkFunction = void (*)(AcDbObjectId);

/// Makes the formwork current in the base modules of both host releases:
/// the host runs modules of both side by side, and each asks its own base
/// module for the current element. Both stay loaded (the module's cache
/// holds them), so neither forgets it.
void setActualFormwork(AcDbObjectId id) {
    for (const ACHAR* name : {L"OmVxBase18.dbx", L"OmVxBase17.dbx"}) {
        const HMODULE base = loadModule(name);
        const auto set = base != nullptr ? reinterpret_cast<SetActualFormworkFunction>(
                                               GetProcAddress(base, "SetActualFormwork"))
                                         : nullptr;
        // A base module that cannot be loaded or lacks the export is passed over, and the other
        // one is still told.
        if (set != nullptr)
            set(id);
    }
}

void formworkCommand() {
    ACHAR depthText[kNameSize] = {};
    ACHAR name[kNameSize] = {};
    // The 1 lets the name contain spaces, whereas a space ends the depth.
    if (acedGetString(0, L"\nDepth: ", depthText, kNameSize) != RTNORM ||
        acedGetString(1, L"\nFormwork name: ", name, kNameSize) != RTNORM)
        return;
    const double depth = std::wcstod(depthText, nullptr);
    const AcDbObjectIdArray cuts = selectEntities();
    std::unique_ptr<OmRcFormwork> made;
    try {
        // The constructor reports a taken name by throwing, so no object exists yet and the
        // handler has nothing to undo.
        made = std::make_unique<OmRcFormwork>(depth, name);
    } catch (const OmRcException& e) {
        acutPrintf(L"\nThe formwork name \"%s\" is taken (%d); no formwork is made.\n", name,
                   static_cast<int>(e.code));
        return;
    }
    AcDbObjectId id;
    if (appendToSpace(made.get(), &id, L"*Model_Space", false, false) != Acad::eOk) {
        // Frees the name again, as no formwork bearing it reached the drawing; the unique_ptr
        // deletes the object on return.
        unregisterFormworkName(name);
        return;
    }
    // The drawing owns the object from here on, so the unique_ptr must let go or it would delete a
    // database resident. It is still open, which the calls below rely on.
    OmRcFormwork* formwork = made.release();
    for (const AcDbObjectId cut : cuts)
        formwork->appendFormworkCutId(cut, false);
    // The first picked cut becomes the actual one; an empty selection leaves the formwork without
    // one.
    if (formwork->formworkCutCount() > 0)
        formwork->setActualCut(formwork->formworkCutAt(0), 2);
    acutPrintf(L"\nFormwork \"%s\": %d cuts\n", name, formwork->formworkCutCount());
    // Closed before its id is handed out, since an object open for write cannot be opened by
    // others.
    formwork->close();
    setActualFormwork(id);
}

void sectionCommand() {
    ads_point first = {}, second = {};
    if (acedGetPoint(nullptr, L"\nFirst point: ", first) != RTNORM ||
        acedGetPoint(first, L"\nSecond point: ", second) != RTNORM)
        return;
    // The pointer closes the formwork on every way out. A null id fails to open as well, so the
    // one status test also covers the case that nothing is current.
    AcDbObjectPointer<OmRcFormwork> formwork(getActualFormwork(), AcDb::kForWrite);
    if (formwork.openStatus() != Acad::eOk) {
        acutPrintf(L"\nNo formwork is current.\n");
        return;
    }
    AcGePoint3d from(first[0], first[1], first[2]);
    AcGePoint3d to(second[0], second[1], second[2]);
    AcDbObjectId cutId;
    const Acad::ErrorStatus es =
        formwork->addSectionCut(from, to, cutId, AcDbObjectId::kNull, true, true, false);
    acutPrintf(L"\nSection: status %d\n", static_cast<int>(es));
}

} // namespace

void registerFormworkElementCommands() {
    acedRegCmds->addCommand(kGroup, L"OMRCFORMWORK", L"OMRCFORMWORK", ACRX_CMD_MODAL,
                            formworkCommand);
    acedRegCmds->addCommand(kGroup, L"OMRCSECTION", L"OMRCSECTION", ACRX_CMD_MODAL, sectionCommand);
}
