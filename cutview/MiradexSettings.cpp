// The cut view's settings record, its title, scale and element texts, its
// bar cut display options and the services they rest on.
#include "core/BoundedText.h"
#include "core/DatabaseUtilities.h"
#include "core/ProductMessageBox.h"
#include "core/ValueTexts.h"
#include "core/VxConcreteLayer.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/CutViewSettings.h"
#include "cutview/CutViewState.h"
#include "cutview/CutViewTexts.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexMark.h"
#include "cutview/MiradexRegeneration.h"
#include "cutview/MiradexScale.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbRegAppTable.h"
#include "host/db/AcDbText.h"
#include "host/db/AcDbTextStyleTable.h"
#include "host/db/ResultBuffers.h"
#include "host/ge/AcGeTol.h"
#include "host/win/QuotedFormat.h"
#include "host/win/WinUser.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <limits>
#include <span>

namespace {

// Carries a settings record into a cut view and back. applySettings rescales the cuts, then stacks
// title, scale and element text by handing one TextLook from step to step, each leaving the
// position of the next line in it; the section name and the bar cuts follow. getSettings fills a
// record from the view's fields and from the objects the view refers to by id. These objects are
// opened briefly and closed again, and one that does not open is passed over. The remaining
// functions look up layers, text styles and section names.
constexpr const ACHAR* kModelSpace = L"*Model_Space";
// The texts below one another: 1.5 text heights apart.
constexpr double kLineSpacing = 1.5;
// The message naming a text style the drawing lacks.
constexpr Adesk::UInt32 kMissingTextStyleText = 5475;
// Room the element count needs behind the prefix, terminator included.
constexpr int kElementCountRoom = 20;
// Section names ordered exactly: up to nine characters fit in 64 bits.
constexpr std::size_t kExactNameLength = 9;

// Building a view from a null pointer is undefined, so null becomes an empty text here and callers
// can pass a getter's result straight in.
std::wstring_view viewOf(const ACHAR* text) {
    return text == nullptr ? std::wstring_view() : std::wstring_view(text);
}

std::wstring joined(std::span<const char16_t> first, std::span<const char16_t> second) {
    return joinedTexts(textOfField(first).c_str(), textOfField(second).c_str());
}

/// The element count as a count: a whole number without decimals.
std::wstring formattedCount(double count) {
    // A count is no length: the units' length texts would scale it by the
    // drawing's units per metre.
    return formatDecimal(count, /*decimals=*/3);
}

/// The element count of `formworkId` (0 when it does not open) and the
/// open's status.
Acad::ErrorStatus elementCountOf(AcDbObjectId formworkId, double* count) {
    *count = 0.0;
    OmRcFormwork* formwork = nullptr;
    // The count is already 0 at this point, so a caller that ignores the status still has a
    // defined number.
    const Acad::ErrorStatus status = acdbOpenObject(formwork, formworkId, AcDb::kForRead);
    if (status != Acad::eOk)
        return status;
    *count = formwork->elementCount();
    formwork->close();
    return status;
}

/// The layer keyword of `layerId` in `group`, or false.
bool keywordOfLayer(VxConcreteLayer& layers, AcDbObjectId layerId, Adesk::Int16 group,
                    ACHAR (&keyword)[kLayerKeywordSize]) {
    std::array<ACHAR, kSymbolNameBufferSize> name{};
    // A layer whose name cannot be read counts as one without a keyword, and the callers then keep
    // the keyword they already had.
    if (getLayerName(layerId, name) != Acad::eOk)
        return false;
    return layers.GetKeyWordUser(name.data(), group, keyword);
}

/// What every text of the view takes, found once per applySettings.
struct TextLook {
    AcDbObjectId layerId;
    AcDbObjectId styleId;
    double height;
    double widthFactor;
    // Set only when an existing title lends its colour; without it new texts keep their default
    // colour.
    bool hasColor = false;
    Adesk::UInt16 colorIndex = 0;
    double rotation = 0.0;
    // Where the next new text goes. It moves down one line after each text that is placed.
    AcGePoint3d position;

    // Goes to new and existing texts alike, so a layer, style, height or width changed by hand on
    // an existing text is replaced.
    void give(AcDbText& text) const {
        text.setLayer(layerId, Adesk::kTrue, /*allowHiddenLayer=*/false);
        text.setTextStyle(styleId);
        text.setHeight(height);
        text.setWidthFactor(widthFactor);
    }
    // Goes to new texts alone: an existing text keeps its colour, its turn and the place it was
    // moved to.
    void giveNew(AcDbText& text) const {
        if (hasColor)
            text.setColorIndex(colorIndex, Adesk::kTrue);
        text.setRotation(rotation);
        text.setPosition(position);
    }
};

/// Opens `id` for write as a T; null when it does not open.
template <class T> T* openForWrite(AcDbObjectId id) {
    T* object = nullptr;
    // A null id is turned away before the open, so callers may pass the id of a text that was
    // never made. Whoever gets an object back has to close it.
    if (id.isNull() || acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk)
        return nullptr;
    return object;
}

/// Erases the entity `id` when it opens; the id becomes null.
void eraseText(AcDbObjectId* id) {
    // Opened as a plain entity, so one function serves the title, scale and element texts. The id
    // is cleared even when the open fails, and the view then no longer refers to the text.
    if (AcDbEntity* text = openForWrite<AcDbEntity>(*id)) {
        text->erase();
        text->close();
    }
    id->setNull();
}

/// Makes or updates one plain text of the view: `text` is the open text or
/// null for a new one. A new one is appended; the text is closed.
void placeText(AcDbDatabase* database, AcDbText* text, const std::wstring& string, TextLook& look,
               AcDbObjectId* id) {
    // Kept in a flag because `text` is no longer null once a new one is made, and the end of the
    // function must still choose between appending and closing.
    const bool made = text == nullptr;
    if (made) {
        text = new AcDbText();
        look.giveNew(*text);
    }
    text->setTextString(string.c_str());
    look.give(*text);
    // Read while the text is still open, since the branches below close it or give it away. An
    // existing text's own position counts here, so new texts line up beneath a title that was
    // moved.
    look.position = nextTextLine(*text);
    if (made)
        *id = appendTextToModelSpace(database, text);
    else
        text->close();
}

/// The view's 2D cuts scaled about its origin to `newScale`, which the view
/// then takes.
void rescaleCuts(Miradex& view, double newScale) {
    // The cuts already stand at view.scale, so only the ratio is applied: going from 1 to 2
    // doubles them about the origin. A difference within the tolerance leaves them untouched, but
    // the view takes the new number all the same.
    if (std::abs(view.scale - newScale) > AcGeContext::gTol.equalPoint()) {
        const AcGeMatrix3d scaling = AcGeMatrix3d::scaling(newScale / view.scale, view.origin);
        for (const AcDbObjectId id : view.cut2dIds)
            if (AcDbEntity* cut = openForWrite<AcDbEntity>(id)) {
                cut->transformBy(scaling);
                cut->close();
            }
    }
    view.scale = newScale;
}

/// The look of the view's first text: at the top left of its extents (its
/// origin without extents), on the current layer in the standard style, at
/// the title's height and width factor.
TextLook firstTextLook(const Miradex& view, AcDbDatabase* db, const CutViewSettings& r) {
    TextLook look;
    AcDbExtents extents;
    if (view.getGeomExtents(extents) == Acad::eOk)
        look.position = AcGePoint3d(extents.minPoint().x, extents.maxPoint().y, 0.0);
    else
        look.position = AcGePoint3d(view.origin.x, view.origin.y, 0.0);
    look.layerId = db != nullptr ? db->clayer() : AcDbObjectId::kNull;
    // This style and the layer above are fallbacks; applyTitle replaces each one when the settings
    // name one that it can find.
    findTextStyleId(/*name=*/nullptr, &look.styleId);
    look.height = r.titleTextHeight;
    look.widthFactor = r.titleWidthFactor;
    return look;
}

/// The title's prefix, body and layer key taken and its text placed, which
/// gives the texts below it its colour, turn, layer and style; erased when
/// the view is not `titled`.
void applyTitle(Miradex& view, AcDbDatabase* db, const CutViewSettings& r, bool titled,
                TextLook& look) {
    AcDbText* title = openForWrite<AcDbText>(view.titleTextId);
    if (!titled) {
        // Closed before eraseText, which opens the same object for write again; a second open
        // would fail while this one lasts and the title would stay.
        if (title != nullptr)
            title->close();
        eraseText(&view.titleTextId);
        return;
    }
    const std::wstring prefix = textOfField(r.titlePrefix);
    const std::wstring body = textOfField(r.titleBody);
    const std::wstring layerKey = textOfField(r.titleLayer);
    view.setTitlePrefix(prefix.c_str());
    view.setTitleBodyText(body.c_str());
    view.setTitleLayerKey(layerKey.c_str());
    // A title already in the drawing passes its colour and turn on to the texts made below it. A
    // new title leaves the look at no colour and rotation 0.
    if (title != nullptr) {
        look.hasColor = true;
        look.colorIndex = title->colorIndex();
        look.rotation = title->rotation();
    }
    const AcDbObjectId layerId = titleLayerOf(layerKey.c_str());
    // Without a valid layer for the key, the look stays on the current layer.
    if (layerId.isValid())
        look.layerId = layerId;
    const std::wstring styleName = textOfField(r.titleTextStyle);
    // The lookup writes to its own id, so a name that is not found leaves the fallback style in
    // place.
    if (AcDbObjectId styleId; getTextStyleId(&styleId, styleName.c_str(), db) == Acad::eOk)
        look.styleId = styleId;
    placeText(db, title, joinedTexts(prefix.c_str(), body.c_str()), look, &view.titleTextId);
}

/// The scale text made or updated below the title when `shown`, else erased.
void applyScaleText(Miradex& view, AcDbDatabase* db, const CutViewSettings& r, bool shown,
                    TextLook& look) {
    if (!shown) {
        eraseText(&view.scaleTextId);
        return;
    }
    MiradexScale* scaleText = openForWrite<MiradexScale>(view.scaleTextId);
    const bool made = scaleText == nullptr;
    if (made) {
        scaleText = new MiradexScale();
        look.giveNew(*scaleText);
    }
    // Only the prefix is stored; the label adds " 1:" and the number itself from the scale set
    // below.
    scaleText->setTextString(textOfField(r.scaleText).c_str());
    look.give(*scaleText);
    scaleText->setScale(r.scale);
    // Line spacing grows with the text height, so this has to follow look.give, and it has to come
    // before the text is closed or handed over.
    look.position = nextTextLine(*scaleText);
    if (made)
        view.scaleTextId = appendTextToModelSpace(db, scaleText);
    else
        scaleText->close();
}

/// The element text made or updated below the others when `shown`, else
/// erased; the view's element data names it with its prefix.
void applyElementText(Miradex& view, AcDbDatabase* db, const CutViewSettings& r, bool shown,
                      TextLook& look) {
    // Stays null when the view has no element data, and the null id then leads placeText to create
    // the text.
    AcDbObjectId elementTextId;
    view.getElementText(/*prefix=*/nullptr, /*length=*/0, &elementTextId);
    if (shown)
        placeText(db, openForWrite<AcDbText>(elementTextId),
                  joined(r.elementTextPrefix, r.elementValueText), look, &elementTextId);
    else
        eraseText(&elementTextId);

    // Extended data can only be attached under a registered application name, so this comes before
    // setElementText.
    acdbRegApp(kElementTextApp);
    // No id is left after an erase or a failed append; the view's element data is then emptied so
    // that it does not name a missing text.
    if (elementTextId.isNull())
        view.setElementText(/*prefix=*/nullptr, AcDbObjectId::kNull);
    else
        view.setElementText(textOfField(r.elementTextPrefix).c_str(), elementTextId);
}

/// The section's name, and the settings given to its section mark.
void applySectionName(Miradex& view, const CutViewSettings& r) {
    const std::wstring name = textOfField(r.sectionName);
    // One place more than the name's length, because the terminator is copied as well.
    auto copy = std::make_unique<ACHAR[]>(name.size() + 1);
    std::wmemcpy(copy.get(), name.c_str(), name.size() + 1);
    // The array is handed over to the view here and is no longer freed by this function.
    view.setSectionName(copy.release());
    if (MiradexMark* mark = openForWrite<MiradexMark>(view.sectionMarkId)) {
        mark->applySettings(&r);
        mark->close();
    }
}

/// The section mark's part of the settings: what it shows, its line, end
/// marks, labels and layer keyword.
void readMarkSettings(MiradexMark& mark, VxConcreteLayer& layers, CutViewSettings& r) {
    bool endMarks = false;
    bool labels = false;
    // The return value tells whether the mark is shown; the two outputs carry end marks and
    // labels.
    r.markShown = mark.getDisplayFlags(&endMarks, &labels) ? 1 : 0;
    r.endMarksShown = endMarks ? 1 : 0;
    r.labelsShown = labels ? 1 : 0;
    r.wholeSectionLine = mark.isWholeLine() ? 1 : 0;
    copyBounded(viewOf(mark.getLinetypeName()), std::span<char16_t>(r.sectionLineLinetype));
    r.sectionLineWidth = mark.getLineWidth();
    r.endPieceLength = mark.getEndPieceLength();
    r.endMarkStyle = mark.getEndMarkStyle();
    r.endMarkSize = mark.getEndMarkSize();
    r.labelDirection = mark.getTextDirectionMode();
    copyBounded(viewOf(mark.getTextStyleName()), std::span<char16_t>(r.labelTextStyle));
    r.labelTextHeight = mark.getTextHeight();
    r.labelWidthFactor = mark.getWidthFactor();
    ACHAR keyword[kLayerKeywordSize] = {};
    // If the mark's layer has no keyword in this group, the record keeps the layer text it came
    // with.
    if (keywordOfLayer(layers, mark.layerId(), kMarkLayerGroup, keyword))
        copyBounded(viewOf(keyword), std::span<char16_t>(r.markLayer));
}

} // namespace

// ---- Display options --------------------------------------------------------

void Miradex::setBarCutDisplay(int style1, int style2, int style3, int style4) {
    cutStyle1 = style1;
    cutStyle2 = style2;
    cutStyle3 = style3;
    cutStyle4 = style4;
    Adesk::Int32 display[5];
    bool hidden = false;
    // The four styles are taken in any case. If the defaults cannot be had, cutsWide and
    // obliqueCutsHidden keep their values.
    if (!barCutDisplayDefaults(display, &hidden))
        return;
    cutsWide = display[0];
    obliqueCutsHidden = hidden;
}

int Miradex::setBarCutsShown(int shown) {
    for (const AcDbObjectId id : barCutIds)
        if (OmRcBarCut* barCut = openForWrite<OmRcBarCut>(id)) {
            barCut->setShown(shown);
            barCut->close();
        }
    // Counts the listed bar cuts, including those that did not open and were not changed.
    return barCutIds.length();
}

Acad::ErrorStatus Miradex::refreshBarCuts() {
    assertWriteEnabled();
    // The first formwork cut gives the reference frame; a view without formwork cuts uses its
    // defining cut.
    const AcDbObjectId referenceId =
        formworkCutIds.isEmpty() ? definingCutId : formworkCutIds.first();
    AcGePoint3d cutOrigin;
    AcGeVector3d cutX;
    AcGeVector3d cutY;
    AcGeVector3d cutZ;
    {
        // The frame is copied out and the cut closed before the bar cuts are touched. If the cut
        // does not open, they stay as they are and the caller gets the open's status.
        OmRcFormworkCut* reference = nullptr;
        if (Acad::ErrorStatus es = acdbOpenObject(reference, referenceId, AcDb::kForRead);
            es != Acad::eOk)
            return es;
        reference->getCoordSystem(&cutOrigin, &cutX, &cutY, &cutZ);
        reference->close();
    }
    for (const AcDbObjectId id : barCutIds) {
        OmRcBarCut* barCut = openForWrite<OmRcBarCut>(id);
        if (barCut == nullptr)
            continue;
        barCut->initDisplayStyle(cutsWide, cutStyle1, cutStyle2, cutStyle3, cutStyle4);
        barCut->setViewBasePoint(origin);
        // Two frames go in: the view's, based at the origin moved by anchorOffset, and the
        // reference cut's as read above. The base point set before this is the origin without that
        // offset.
        barCut->placeInView(scale, origin + anchorOffset, xAxis, yAxis, AcGeVector3d::kZAxis,
                            cutOrigin, cutX, cutY, cutZ);
        if (barCut->annotationIds != nullptr) {
            // A copy of the ids, so the loop walks a fixed list even if a notified annotation
            // changes the bar cut's own.
            const AcDbObjectIdArray annotations = *barCut->annotationIds;
            for (const AcDbObjectId annotationId : annotations)
                if (AcDbObject* annotation = openForWrite<AcDbObject>(annotationId)) {
                    // The annotations are opened as general objects; those that are no OmVxEntity
                    // give null here and are just closed again.
                    if (OmVxEntity* entity = OmVxEntity::cast(annotation))
                        entity->relatedObjectModified(barCut, /*changes=*/nullptr);
                    annotation->close();
                }
        }
        barCut->close();
    }
    return Acad::eOk;
}

// ---- Title body and element text ---------------------------------------------

void Miradex::setTitleBody(const ACHAR* name) {
    const std::wstring section(viewOf(name));
    std::wstring body;
    // For a section "A", style 1 gives "A - A", style 2 "A-A" and style 3 "A", while style 0 gives
    // an empty body.
    switch (titleStyle) {
    case 0:
        break;
    case 1:
        body = section + L" - " + section;
        break;
    case 2:
        body = section + L"-" + section;
        break;
    case 3:
        body = section;
        break;
    default:
        // An unknown style leaves no body at all, which differs from an empty one: getSettings
        // then does not touch the record's title body.
        titleBody.reset();
        return;
    }
    setTitleBodyText(body.c_str());
}

Acad::ErrorStatus Miradex::getElementText(ACHAR* prefix, int length,
                                          AcDbObjectId* elementTextId) const {
    assertReadEnabled();
    resbuf* data = xData(kElementTextApp);
    // Returns before either output is touched, so a caller that goes on after this status must
    // have set its prefix and id beforehand.
    if (data == nullptr)
        return Acad::eNoElementXData;
    if (prefix != nullptr && length > 0)
        prefix[0] = L'\0';
    elementTextId->setNull();
    bool prefixTaken = false;
    bool handleTaken = false;
    AcDbDatabase* db =
        database() != nullptr ? database() : acdbHostApplicationServices()->workingDatabase();
    for (const resbuf* item = data; item != nullptr; item = item->rbnext) {
        // Only the first string and the first handle count; later items of the same kinds are
        // passed over.
        if (item->restype == AcDb::kDxfXdAsciiString && !prefixTaken) {
            prefixTaken = true;
            if (prefix != nullptr && length > 0)
                copyBounded(viewOf(item->resval.rstring),
                            std::span<ACHAR>(prefix, static_cast<std::size_t>(length)));
        } else if (item->restype == AcDb::kDxfXdHandle && !handleTaken) {
            handleTaken = true;
            // Nothing is created for an unknown handle, so the id stays null when the text is no
            // longer in the database.
            if (db != nullptr && item->resval.rstring != nullptr)
                db->getAcDbObjectId(*elementTextId, /*createIfNotFound=*/false,
                                    AcDbHandle(item->resval.rstring));
        }
    }
    // The chain returned by xData belongs to the caller and has to be released here.
    acutRelRb(data);
    return Acad::eOk;
}

Acad::ErrorStatus Miradex::setElementText(const ACHAR* prefix, AcDbObjectId elementTextId) {
    assertWriteEnabled();
    resbuf* data = acutNewRb(AcDb::kDxfRegAppName);
    // The strings are allocated copies because acutRelRb frees them along with their buffers.
    data->resval.rstring = acutNewString(kElementTextApp);
    // With a null prefix the chain holds nothing but the application name, which removes the data
    // stored under that name.
    if (prefix != nullptr) {
        resbuf* text = acutNewRb(AcDb::kDxfXdAsciiString);
        text->resval.rstring = acutNewString(prefix);
        resbuf* handle = acutNewRb(AcDb::kDxfXdHandle);
        // The handle is stored as text because it stays the same when the drawing is saved and
        // reopened, while an object id holds only for the session.
        handle->resval.rstring = acutNewString(elementTextId.handle().asText().c_str());
        data->rbnext = text;
        text->rbnext = handle;
    }
    setXData(data);
    acutRelRb(data);
    return Acad::eOk;
}

Acad::ErrorStatus Miradex::formatElementText(const ACHAR* prefix, ACHAR* buffer, int length) const {
    double count = 0.0;
    const Acad::ErrorStatus status = elementCountOf(formworkId, &count);
    // Without room the buffer is left untouched, terminator included, but the status of the count
    // is still answered.
    if (length <= 0)
        return status;
    const std::span<ACHAR> room(buffer, static_cast<std::size_t>(length));
    copyBounded(viewOf(prefix), room);
    const int used = static_cast<int>(std::wcslen(buffer));
    // The count is added only when its full reserve is free, so that it is not cut in the middle.
    // In a buffer of 64, a prefix of 43 characters still gets it and one of 44 does not.
    if (used + kElementCountRoom < length)
        copyBounded(L" " + formattedCount(count), room.subspan(static_cast<std::size_t>(used)));
    return status;
}

// ---- Applying and reading the settings ---------------------------------------

void Miradex::applySettings(const CutViewSettings* settings) {
    // Two records work together: the one being edited decides by its shown flags which texts
    // exist, and the argument supplies the values. If either is missing, nothing is applied.
    const CutViewSettings* edit = editedCutViewSettings;
    if (edit == nullptr || settings == nullptr)
        return;
    assertWriteEnabled();
    AcDbDatabase* db =
        database() != nullptr ? database() : acdbHostApplicationServices()->workingDatabase();
    const CutViewSettings& r = *settings;

    // Done first, so that firstTextLook asks for the view's extents after the cuts have taken
    // their new size.
    rescaleCuts(*this, r.scale);
    titleStyle = r.titleStyle;

    TextLook look = firstTextLook(*this, db, r);
    const bool titled = edit->titleShown != 0;
    applyTitle(*this, db, r, titled, look);
    // Scale and element text depend on the title: in an untitled view both are erased, whatever
    // their own flags say.
    applyScaleText(*this, db, r, titled && edit->scaleTextShown != 0, look);
    applyElementText(*this, db, r, titled && edit->elementTextShown != 0, look);
    applySectionName(*this, r);

    setBarCutDisplay(r.barCutDrawMode, r.barCutEndStyle, r.barCutOption, r.barCutDashed);
    // setBarCutDisplay may have loaded defaults into these two fields, so the record's values must
    // follow it. refreshBarCuts comes last because it hands the final cutsWide and styles to the
    // cuts.
    obliqueCutsHidden = r.showObliqueCuts == 0;
    cutsWide = r.barCutWideOff == 0 ? 1 : 0;
    refreshBarCuts();
}

void Miradex::getSettings(CutViewSettings* settings) const {
    if (settings == nullptr)
        return;
    assertReadEnabled();
    CutViewSettings& r = *settings;
    r.scale = scale;
    r.titleStyle = titleStyle;
    r.showObliqueCuts = obliqueCutsHidden ? 0 : 1;
    r.barCutWideOff = cutsWide == 0 ? 1 : 0;
    r.barCutDrawMode = cutStyle1;
    r.barCutEndStyle = cutStyle2;
    r.barCutOption = cutStyle3;
    r.barCutDashed = cutStyle4;

    // Shown means that the view holds an id; the text's string is taken only if that id also
    // opens.
    r.scaleTextShown = scaleTextId.isNull() ? 0 : 1;
    if (!scaleTextId.isNull()) {
        MiradexScale* scaleText = nullptr;
        if (acdbOpenObject(scaleText, scaleTextId, AcDb::kForRead) == Acad::eOk) {
            // This is the stored prefix and not the composed label, so applying the record again
            // does not add the scale twice.
            copyBounded(viewOf(scaleText->textStringConst()), std::span<char16_t>(r.scaleText));
            scaleText->close();
        }
    }
    copyBounded(viewOf(sectionName.get()), std::span<char16_t>(r.sectionName));
    r.titleShown = titleTextId.isNull() ? 0 : 1;
    // A null prefix, body or key leaves the record's text as it came in, whereas a null section
    // name is copied as an empty text.
    if (titlePrefix != nullptr)
        copyBounded(viewOf(titlePrefix.get()), std::span<char16_t>(r.titlePrefix));
    if (titleBody != nullptr)
        copyBounded(viewOf(titleBody.get()), std::span<char16_t>(r.titleBody));
    if (titleLayerKey != nullptr)
        copyBounded(viewOf(titleLayerKey.get()), std::span<char16_t>(r.titleLayer));

    VxConcreteLayer layers;
    AcDbText* title = nullptr;
    if (!titleTextId.isNull() && acdbOpenObject(title, titleTextId, AcDb::kForRead) == Acad::eOk) {
        ACHAR keyword[kLayerKeywordSize] = {};
        // The layer the title really lies on outranks the stored key. The groups are tried in the
        // order in which titleLayerOf makes the layers.
        if (keywordOfLayer(layers, title->layerId(), kTitleLayerGroup, keyword) ||
            keywordOfLayer(layers, title->layerId(), kTextLayerGroup, keyword))
            copyBounded(viewOf(keyword), std::span<char16_t>(r.titleLayer));
        r.titleTextHeight = title->height();
        r.titleWidthFactor = title->widthFactor();
        std::array<ACHAR, kSymbolNameBufferSize> styleName{};
        if (getTextStyleName(title->textStyle(), styleName) == Acad::eOk)
            copyBounded(viewOf(styleName.data()), std::span<char16_t>(r.titleTextStyle));
        title->close();
    }

    MiradexMark* mark = nullptr;
    if (!sectionMarkId.isNull() &&
        acdbOpenObject(mark, sectionMarkId, AcDb::kForRead) == Acad::eOk) {
        readMarkSettings(*mark, layers, r);
        mark->close();
    }

    r.elementTextShown = 0;
    // Emptied beforehand, because the prefix is copied only when the view has element data.
    std::fill(std::begin(r.elementTextPrefix), std::end(r.elementTextPrefix), u'\0');
    ACHAR prefix[CutViewSettings::kTextUnits] = {};
    AcDbObjectId elementTextId;
    // Shown follows from the element data being there, even if the text it names can no longer be
    // found.
    if (getElementText(prefix, CutViewSettings::kTextUnits, &elementTextId) == Acad::eOk) {
        r.elementTextShown = 1;
        copyBounded(viewOf(prefix), std::span<char16_t>(r.elementTextPrefix));
    }
    double count = 0.0;
    // The status is ignored on purpose of the 0 it leaves: a formwork that does not open is
    // reported with a count of 0.
    elementCountOf(formworkId, &count);
    copyBounded(formattedCount(count), std::span<char16_t>(r.elementValueText));
}

// ---- Section names and text styles -------------------------------------------

std::wstring joinedTexts(const ACHAR* first, const ACHAR* second) {
    // The blank is put in even beside an empty part: "A" and null give "A" with a blank behind it.
    return std::wstring(viewOf(first)) + L" " + std::wstring(viewOf(second));
}

AcDbObjectId titleLayerOf(const ACHAR* layerKey) {
    VxConcreteLayer layers;
    // The title group is tried first, and the text group only when that yields no layer; the
    // result may still be null.
    const AcDbObjectId layerId =
        layers.makeConcreteLayer(layerKey, kTitleLayerGroup, /*value=*/0, /*extra=*/nullptr);
    if (!layerId.isNull())
        return layerId;
    return layers.makeConcreteLayer(layerKey, kTextLayerGroup, /*value=*/0, /*extra=*/nullptr);
}

AcGePoint3d nextTextLine(const AcDbText& text) {
    // For a height of 2.5 the step is 3.75 downwards. It turns with the text, so at a quarter turn
    // about Z the next line lies 3.75 to the right.
    AcGeVector3d down(0.0, -kLineSpacing * text.height(), 0.0);
    down.rotateBy(text.rotation(), text.normal());
    return text.position() + down;
}

AcDbObjectId appendTextToModelSpace(AcDbDatabase* database, AcDbText* text) {
    AcDbObjectId id;
    // Ownership passes to the block helper, so callers read what they need from the text before
    // this call and leave the pointer alone afterwards.
    if (appendToBlock(database, kModelSpace, text, &id, /*takeOwnership=*/true) != Acad::eOk)
        return AcDbObjectId::kNull;
    return id;
}

bool findTitleTextStyle(const ACHAR* name, AcDbObjectId* styleId) {
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (getTextStyleId(styleId, name, database) == Acad::eOk)
        return true;
    const std::wstring format = loadConcreteString(kMissingTextStyleText);
    // If the name cannot be put into the message, the unfilled message is shown instead of none.
    const std::wstring text = formatQuoted(format, viewOf(name)).value_or(format);
    showMessage(text.c_str(), MB_ICONWARNING);
    return false;
}

Adesk::Int64 sectionNameValue(const ACHAR* name) {
    constexpr Adesk::Int64 kLargest = std::numeric_limits<Adesk::Int64>::max();
    constexpr Adesk::Int64 kSmallest = std::numeric_limits<Adesk::Int64>::min();
    const std::wstring_view text = viewOf(name);
    // All names longer than this share the largest value, so they rank above the shorter ones but
    // not among each other.
    if (text.size() > kExactNameLength)
        return kLargest;
    Adesk::Int64 value = 0;
    for (const ACHAR character : text) {
        // Characters act as digits to base 94, from "!" as 0 to "~" as 93. "AB" gives 32 * 94 + 33
        // = 3041 and so ranks above "Z" with 57; an empty name gives 0.
        const Adesk::Int64 term = static_cast<Adesk::Int64>(character) - 33;
        // value * 94 + term, saturating at both ends.
        Adesk::Int64 next = 0;
        // Nine characters up to "~" stay below 94^9, about 5.7e17, and fit easily; only characters
        // with much higher codes can overflow. The sign of the value so far chooses the end at
        // which it stops.
        if (__builtin_mul_overflow(value, Adesk::Int64{94}, &next) ||
            __builtin_add_overflow(next, term, &next))
            return value < 0 ? kSmallest : kLargest;
        value = next;
    }
    return value;
}

std::wstring highestSectionName() {
    // The starting name "0" has the value 15, so an empty section name with its 0 cannot replace
    // it. It is also the answer when model space does not open.
    std::wstring best = L"0";
    Adesk::Int64 bestValue = sectionNameValue(best.c_str());
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (openBlock(acdbHostApplicationServices()->workingDatabase(), kModelSpace, AcDb::kForRead,
                  &modelSpace) == Acad::eOk) {
        AcDbBlockTableRecordIterator* iterator = nullptr;
        modelSpace->newIterator(iterator);
        for (iterator->start(); !iterator->done(); iterator->step()) {
            AcDbEntity* entity = nullptr;
            if (iterator->getEntity(entity, AcDb::kForRead) != Acad::eOk)
                continue;
            if (const Miradex* view = Miradex::cast(entity)) {
                const ACHAR* name = view->getSectionName();
                // Only a strictly greater value wins, so among equal names the first one met is
                // kept.
                if (const Adesk::Int64 value = sectionNameValue(name); value > bestValue) {
                    // Copies the characters while the view is still open, because the name belongs
                    // to it.
                    best = viewOf(name);
                    bestValue = value;
                }
            }
            entity->close();
        }
        // newIterator leaves the iterator to its caller, who has to delete it.
        delete iterator;
        modelSpace->close();
    }
    return best;
}

std::wstring getNextSectionName() {
    std::wstring best = highestSectionName();
    // Steps the last character by one code: "A" becomes "B", and the "0" of a drawing without
    // named views becomes "1".
    if (!best.empty())
        ++best.back();
    return best;
}

Acad::ErrorStatus getTextStyleId(AcDbObjectId* styleId, const ACHAR* name, AcDbDatabase* database) {
    if (database == nullptr)
        return Acad::eNoList;
    AcDbTextStyleTable* table = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(table, database->textStyleTableId(), AcDb::kForRead);
        es != Acad::eOk)
        return es;
    AcDbTextStyleTableRecord* record = nullptr;
    Acad::ErrorStatus status = table->getAt(name, record, AcDb::kForRead);
    if (status == Acad::eOk) {
        // The table also holds records that stand for shape files and not for text styles. Such a
        // record counts as not found, and styleId stays unchanged as with the other failures.
        if (record->isShapeFile())
            status = Acad::eKeyNotFound;
        else
            *styleId = record->objectId();
        // Closed on both outcomes, since getAt has left the record open for read.
        record->close();
    }
    table->close();
    return status;
}
