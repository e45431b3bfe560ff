// The summary module's small exports. Each stands alone; the side database of
// sample bars is the one thing kept between calls.
#include "modules/korvane/KorvaneUtilityExports.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/BoundedText.h"
#include "core/ProductMessageBox.h"
#include "core/ValueTexts.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "modules/korvane/ModelSpaceFormworks.h"
#include "modules/korvane/SchemeCreation.h"
#include "summary/Korvane.h"
#include "summary/KorvaneRing.h"
#include "summary/KorvaneSpatial.h"
#include "summary/KorvaneSpring.h"

#include "host/ap/AcApDocManager.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbXline.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/AcEdJig.h"
#include "host/ed/AcedColour.h"
#include "host/ed/CurrentUcs.h"
#include "host/ed/EditorDialogs.h"
#include "host/ed/HostVariables.h"
#include "host/win/QuotedFormat.h"
#include "host/win/WinEnvironment.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"
#include "host/win/WinWindow.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>

namespace {

/// The size every text output of getItemParameters has at least.
constexpr std::size_t kItemTextSize = 300;
// Counts the terminating null: a box text keeps at most 299 characters, and the jig's prompt
// buffer has this size too.
constexpr int kMessageTextSize = 300;
constexpr UINT kErrorIcon = 16;

constexpr UINT kTextNoSampleFolder = 5934;
constexpr UINT kTextSampleNotRead = 5935;
constexpr UINT kTextLibraryMissing = 5640;
constexpr int kStatusNoSampleFolder = 76;
constexpr int kStatusNoMemory = 6;

// Serves twice: as the library to load and as the suffix of the box shown when that load fails.
constexpr const ACHAR* kViewerModule = L"OmVxViewEx18.arx";
/// The handles of the four sample bars of the sample drawing, by kind.
constexpr const ACHAR* kSampleHandles[] = {L"4D", L"4E", L"4F", L"50"};
/// The viewer's mode for showing one object.
constexpr int kViewerShowOne = 4;

constexpr Adesk::UInt16 kRed = 1;
// Length under which the part of a direction lying in the XY plane counts as nothing, so that it
// is not normalised.
constexpr double kShortestDirection = 1e-6;

/// The module's side database of sample bars; null when none is loaded.
AcDbDatabase* sideDatabase = nullptr;

/// Shows a text of the concrete resource library, with the error icon, in a
/// box owned by the main window; nothing when the text cannot be loaded.
void showConcreteText(UINT id, const std::wstring& suffix = {}) {
    std::wstring text;
    // Zero or less means that no text was read, so a suffix is never shown on its own.
    if (readConcreteString(id, &text) <= 0)
        return;
    text += suffix;
    // Cuts after the suffix is added, so a long text loses the end of the suffix first: 280
    // characters and a suffix of 30 make 310, of which 299 stay.
    text.resize(std::min<std::size_t>(text.size(), kMessageTextSize - 1));
    messageBox(adsw_acadMainWnd(), text.c_str(), kErrorIcon);
}

// The buffer's size is not passed in, so the copy relies on the caller having provided
// kItemTextSize characters. A null text is copied as an empty one.
void copyItemText(const ACHAR* text, wchar_t* buffer) {
    copyBounded(text != nullptr ? std::wstring_view(text) : std::wstring_view(),
                std::span<ACHAR>(buffer, kItemTextSize));
}

/// The name of the formwork that owns `definition` through a formwork cut;
/// empty when there is none.
std::wstring formworkNameOf(const OmRcBarDefinition* definition) {
    AcDbObjectIdArray owners;
    // Only the first owner is looked at below; a definition without owners has no formwork name.
    if (definition->getOwnerIds(owners) != Acad::eOk || owners.isEmpty())
        return {};
    AcDbObjectPointer<AcDbObject> owner(owners[0], AcDb::kForRead);
    OmRcFormworkCut* const cut = OmRcFormworkCut::cast(owner.object());
    AcDbObjectId formworkId;
    if (cut == nullptr || cut->getFormworkId(&formworkId) != Acad::eOk)
        return {};
    // The owning cut leads to the formwork by id, so two objects are open for read here. Both
    // pointers close them on return, after the name has been copied into the result.
    AcDbObjectPointer<AcDbObject> formwork(formworkId, AcDb::kForRead);
    const OmRcFormwork* const opened = OmRcFormwork::cast(formwork.object());
    return opened != nullptr ? opened->getName() : std::wstring();
}

/// Drags a construction line through the cursor along a fixed direction.
class VxXlineJig : public AcEdJig {
public:
    VxXlineJig(const AcGeVector3d& direction, const wchar_t* prompt) : direction(direction) {
        copyBounded(prompt != nullptr ? std::wstring_view(prompt) : std::wstring_view(),
                    std::span<ACHAR>(this->prompt));
    }
    // Has something to delete only when drag() was left by an exception, since run() deletes the
    // line itself and clears the pointer.
    ~VxXlineJig() override { delete line; }

    // During drag() the host calls sampler for the cursor point, then update to move the line
    // there, then entity to draw it. All three work on the members point and line, so line must
    // exist before drag() starts.
    DragStatus sampler() override { return acquirePoint(point); }
    Adesk::Boolean update() override {
        line->setBasePoint(point);
        return Adesk::kTrue;
    }
    AcDbEntity* entity() const override { return line; }

    /// One drag of a new red line: true when it ended normally.
    bool run() {
        // The line is never added to a database, so the jig keeps ownership and has to delete it.
        line = new (std::nothrow) AcDbXline();
        if (line == nullptr)
            return false;
        // Needs a unit vector, which dragDirection provides by normalising its result.
        line->setUnitDir(direction);
        line->setColorIndex(kRed);
        setDispPrompt(prompt);
        const DragStatus status = drag();
        delete line;
        // Cleared so that the destructor does not delete the line a second time.
        line = nullptr;
        return status == kNormal;
    }

    // Still readable after run(), because the point is kept in the jig and not in the deleted
    // line.
    const AcGePoint3d& acquiredPoint() const { return point; }

private:
    wchar_t prompt[kMessageTextSize] = {};
    AcDbXline* line = nullptr;
    AcGePoint3d point;
    AcGeVector3d direction;
};

/// (cos angle, sin angle, 0) turned by the working drawing's UCS and laid
/// into the XY plane; the untransformed direction when nothing of it is left
/// there.
AcGeVector3d dragDirection(double angle) {
    const AcGeVector3d plain(std::cos(angle), std::sin(angle), 0.0);
    AcGeMatrix3d ucs;
    acdbUcsMatrix(ucs, acdbHostApplicationServices()->workingDatabase());
    // A matrix applied to a vector turns it without translating it, so the origin of the UCS has
    // no influence.
    AcGeVector3d direction = ucs * plain;
    direction.z = 0.0;
    // With the UCS X axis along world Z, angle 0 gives (0, 0, 1), which flattens to length 0, and
    // the plain (1, 0, 0) is used instead. With that axis tilted 60 degrees out of the plane,
    // (0.5, 0, 0.866) flattens to (0.5, 0, 0) and is normalised to (1, 0, 0).
    if (direction.length() < kShortestDirection)
        direction = plain;
    return direction.normalize();
}

} // namespace

int acadColorDlg(int* colorIndex, int* rgb) {
    // The dialog reads its starting colour from *colorIndex and writes the choice back there; on
    // cancel *rgb is left as it was.
    if (!acedSetColorDialog(*colorIndex, /*allowMetaColor=*/true, /*currentLayerColor=*/0))
        return 0;
    *rgb = static_cast<int>(acedGetRGB(*colorIndex));
    return 1;
}

int acadTStyleDlg() {
    AcApDocument* const document = acDocManager->curDocument();
    // The result is remembered because only a lock that was obtained may be given back at the end.
    // A refused lock does not stop the command from being run.
    const bool isLocked =
        acDocManager->lockDocument(document, AcAp::kWrite, /*globalCommandName=*/nullptr,
                                   /*localCommandName=*/nullptr,
                                   /*prompt=*/true) == Acad::eOk;
    // Makes the next command show its dialog instead of prompting on the command line, so it has
    // to come directly before the STYLE call.
    acedInitDialog(1);
    int code = acedCommand(RTSTR, L"_'STYLE", RTNONE);
    if (code != RTNORM) {
        resbuf errorNumber{};
        code = acedGetVar(L"ERRNO", &errorNumber);
    }
    if (isLocked)
        acDocManager->unlockDocument(document);
    return code;
}

bool dragXline(double angle, const wchar_t* prompt, AcGePoint3d* point) {
    auto jig = std::make_unique<VxXlineJig>(dragDirection(angle), prompt);
    acutPrintf(L"\n");
    const bool isNormal = jig->run();
    // Copied out before the jig is destroyed. The drag's result is not checked first, so *point is
    // written even when run() answers false.
    const AcGePoint3d acquired = jig->acquiredPoint();
    *point = AcGePoint3d(acquired.x, acquired.y, 0.0);
    jig.reset();
    acutPrintf(L"\n");
    return isNormal;
}

bool getItemParameters(const AcDbObjectIdArray* definitions, int index, wchar_t* item,
                       wchar_t* diameter, wchar_t* length, wchar_t* text1, wchar_t* shapeName,
                       wchar_t* element) {
    // Also covers an empty array: its length is 0, so index 0 is already outside.
    if (definitions == nullptr || index < 0 || index >= definitions->length())
        return false;
    AcDbObjectPointer<AcDbObject> opened((*definitions)[index], AcDb::kForRead);
    const OmRcBarDefinition* const definition = OmRcBarDefinition::cast(opened.object());
    if (definition == nullptr)
        return true;
    copyItemText(definition->getItem(), item);
    // The definition's diameter is scaled by 1000 and rounded to a whole number, so 0.012 becomes
    // 12. A failed format leaves the text empty.
    copyItemText(formatQuoted(L"%.0f", definition->getDiameter() * 1000.0).value_or(L"").c_str(),
                 diameter);
    const double totalLength = definition->getLength(/*stored=*/true, /*withEnds=*/true,
                                                     /*byVariant=*/false, /*variant=*/0);
    // Written with three decimals and, unlike the diameter, without scaling.
    copyItemText(formatQuoted(L"%.3f", totalLength).value_or(L"").c_str(), length);
    copyItemText(definition->getText1(), text1);
    copyItemText(definition->getName(), shapeName);
    copyItemText(formworkNameOf(definition).c_str(), element);
    return true;
}

int setSumOpenParams(const AcDbObjectId* summary, const OpeningParameters* parameters) {
    AcDbObjectPointer<AcDbEntity> entity(*summary, AcDb::kForWrite);
    if (entity.openStatus() != Acad::eOk)
        return entity.openStatus();
    // An entity of another class gets no parameters but still passes through the redraw below,
    // with the same kind of result.
    if (Korvane* const opened = Korvane::cast(entity.object()))
        opened->setOpeningParameters(parameters);
    // Closed before the update call, so that the change is complete and the entity is no longer
    // open for write when the host redraws it.
    entity.close();
    ads_name name = {0, 0};
    acdbGetAdsName(name, *summary);
    acdbEntUpd(name);
    return InvalidateRect(adsw_acadDocWnd(), /*area=*/nullptr, TRUE);
}

int getSchemeAsPoly(const AcDbObjectId* definition, AcDbPolyline* polyline, int resetPlacement) {
    try {
        // Declared outside the inner block so that the summary outlives the opened definition,
        // which is closed before the outline is built. The summary belongs to no database, so this
        // pointer deletes it on every path, exceptions included.
        std::unique_ptr<Korvane> summary;
        {
            AcDbObjectPointer<AcDbObject> opened(*definition, AcDb::kForRead);
            if (opened.openStatus() != Acad::eOk)
                return opened.openStatus();
            summary.reset(temporarySummaryFor(opened.object()));
        }
        // An object that is no bar definition leaves the polyline untouched and gives the same 0
        // as a success, so the caller can tell them apart only by the vertices.
        if (summary == nullptr)
            return 0;
        // Has to precede the rebuild, because the vertices appended afterwards come from the
        // rebuilt outline.
        if (resetPlacement != 0)
            summary->resetPlacementToDefinition();
        summary->rebuildOutline();
        summary->appendOutlineVertices(polyline);
    } catch (...) {
        // Nothing of the summary code may unwind into the caller's module.
        return 0;
    }
    return 0;
}

Korvane* temporarySummaryFor(const AcDbObject* definition) {
    const AcDbObjectId id = definition->objectId();
    // The summaries are constructed from the object's id alone, so the caller may close the
    // definition once this returns.
    switch (summaryClassFor(definition, SummaryClassMatch::Kind)) {
    case SummaryClass::None:
        return nullptr;
    case SummaryClass::Spring:
        return new KorvaneSpring(id);
    case SummaryClass::Ring:
        return new KorvaneRing(id);
    case SummaryClass::Spatial:
        return new KorvaneSpatial(id);
    case SummaryClass::Plain:
        break;
    }
    return new Korvane(id);
}

int createDatabase() {
    // Dropped before anything can fail, so after a failed call no side database is left, not even
    // the previous one.
    deleteDatabase();
    const wchar_t* const folder = _wgetenv(L"VXRCBIN");
    if (folder == nullptr) {
        showConcreteText(kTextNoSampleFolder);
        return kStatusNoSampleFolder;
    }
    std::wstring path;
    try {
        path = std::wstring(folder) + L"\\SampleBars.dwg";
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory; // the path cannot be built
    }
    // Built without the default drawing because readDwgFile fills it from the file, and tied to no
    // document because it is only a side database.
    auto* const database =
        new (std::nothrow) AcDbDatabase(/*buildDefaultDrawing=*/false, /*noDocument=*/true);
    if (database == nullptr)
        return kStatusNoMemory;
    const Acad::ErrorStatus es =
        database->readDwgFile(path.c_str(), /*shareMode=*/0x20,
                              /*allowCPConversion=*/true, /*password=*/nullptr);
    if (es != Acad::eOk) {
        std::wstring format;
        // The text is a format that takes the path. If it cannot be read or filled in, no box
        // appears, but the status is still returned.
        if (readConcreteString(kTextSampleNotRead, &format) > 0) {
            if (const std::optional<std::wstring> text = formatQuoted(format, path))
                messageBox(adsw_acadMainWnd(), text->c_str(), kErrorIcon);
        }
        delete database;
        return es;
    }
    // Published only after a successful read, so a non-null sideDatabase is a completely read one.
    sideDatabase = database;
    return 0;
}

bool deleteDatabase() {
    if (sideDatabase == nullptr)
        return false;
    delete sideDatabase;
    // Clearing the pointer makes repeated calls harmless: the second finds null and answers false.
    sideDatabase = nullptr;
    return true;
}

bool LoadBarToSlide(int kind) {
    // The range check protects the index into kSampleHandles: four handles allow kinds 0 to 3.
    if (sideDatabase == nullptr || kind < 0 || kind >= static_cast<int>(std::size(kSampleHandles)))
        return false;
    AcDbObjectId id;
    // Looks the handle up without creating an entry, so a drawing that lacks this sample bar ends
    // in false.
    if (sideDatabase->getAcDbObjectId(id, /*createIfNotFound=*/false,
                                      AcDbHandle(kSampleHandles[kind])) != Acad::eOk ||
        id.isNull())
        return false;
    // Each successful load is matched by one FreeLibrary below, whether or not the function is
    // found.
    HMODULE const viewer = LoadLibraryW(kViewerModule);
    if (viewer == nullptr) {
        showConcreteText(kTextLibraryMissing, kViewerModule);
        return false;
    }
    using ReadObjectsFunction =
        int (*)(AcDbObjectIdArray*, AcArray<double>*, void*, void*, const AcGeVector3d*,
                const AcGeVector3d*, const AcGeVector3d*, int);
    // The lookup goes by name only, so nothing checks the signature: the ReadObjectsFunction type
    // must match the viewer's export exactly.
    const auto readObjects =
        reinterpret_cast<ReadObjectsFunction>(GetProcAddress(viewer, "ReadObjects"));
    if (readObjects != nullptr) {
        AcDbObjectIdArray ids;
        ids.append(id);
        AcArray<double> noValues;
        readObjects(&ids, &noValues, nullptr, nullptr, &AcGeVector3d::kXAxis, &AcGeVector3d::kYAxis,
                    &AcGeVector3d::kZAxis, kViewerShowOne);
    }
    FreeLibrary(viewer);
    // The pointer is only compared with null here; it must not be called any more once the library
    // has been released.
    return readObjects != nullptr;
}

void getAllForms(AcApDocument* document, AcDbObjectIdArray* formworks, bool* incomplete) {
    // Emptied first, so an array used again does not collect the formworks of earlier calls, and a
    // null document yields an empty list.
    formworks->setLogicalLength(0);
    *incomplete = true;
    if (document == nullptr)
        return;
    for (AcDbObjectId formwork : modelSpaceFormworks())
        formworks->append(formwork);
    *incomplete = !modelSpaceFormworksComplete();
}
