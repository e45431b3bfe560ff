// The sample drawing and the helpers that build and describe it.
#include "tests/host/db/SampleDrawing.h"

#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbArc.h"
#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSolid.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbText.h"
#include "host/db/AcDbTextStyleTable.h"
#include "host/db/AcDbTextStyleTableRecord.h"
#include "host/db/LinetypeFile.h"
#include "host/db/ResultBuffers.h"
#include "host/win/Utf8Text.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace omrc::test {

// Builds one drawing in memory and turns parts of it into comparable text. The constructor
// registers the test classes and calls build(), which works in order of dependence: table records,
// the entities that use them, dictionary objects that refer to those entities, properties that
// need ids created later, header values, and last the handles kept as landmarks. The helpers that
// add an object close it again, so later steps reopen it by id. In the other direction, xdataOf()
// finds an object by handle and writes out its extended data.
const std::wstring kAwkwardText = L"\u017dlu\u0165ou\u010dk\u00fd \u6f22 \U0001F600 a\nb \\U+0041";

// Callers fill the new entity through their own pointer before this call. Afterwards the database
// owns it and it is closed, so further changes need a fresh open by the returned id, as build()
// does for the line, arc and circle.
AcDbObjectId appendToBlock(AcDbDatabase& db, const ACHAR* blockName, AcDbEntity* entity) {
    AcDbBlockTableRecord* block = nullptr;
    EXPECT_EQ(acdbOpenObject(block, recordId(db.blockTableId(), blockName), AcDb::kForWrite),
              Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(block->appendAcDbEntity(id, entity), Acad::eOk);
    entity->close();
    block->close();
    return id;
}

namespace {

// Closing both objects matters for nesting: a dictionary filed here can be passed back as
// `dictionaryId`, which opens it for write, and that open needs it to be closed.
AcDbObjectId fileInDictionary(AcDbObjectId dictionaryId, const ACHAR* key, AcDbObject* object) {
    AcDbDictionary* dictionary = nullptr;
    EXPECT_EQ(acdbOpenObject(dictionary, dictionaryId, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(dictionary->setAt(key, object, id), Acad::eOk);
    object->close();
    dictionary->close();
    return id;
}

// `tail` is the link to fill next, first `head` and then the last buffer's `rbnext`, so the first
// buffer needs no special case and an empty list gives null. Each argument must be a single
// buffer: the next one overwrites its `rbnext`, and a longer chain would lose its rest.
resbuf* chain(std::initializer_list<resbuf*> buffers) {
    resbuf* head = nullptr;
    resbuf** tail = &head;
    for (resbuf* buffer : buffers) {
        *tail = buffer;
        tail = &buffer->rbnext;
    }
    return head;
}

// The text is copied because acutRelRb frees a buffer's string with the buffer. The copy also
// outlives a temporary such as the handle text passed in by sampleXData().
resbuf* textBuffer(short code, const ACHAR* text) {
    resbuf* buffer = acutNewRb(code);
    buffer->resval.rstring = acutNewString(text);
    return buffer;
}

resbuf* realBuffer(short code, double value) {
    resbuf* buffer = acutNewRb(code);
    buffer->resval.rreal = value;
    return buffer;
}

// The extended data every round trip must keep: one value of each kind.
resbuf* sampleXData(AcDbHandle referenced) {
    resbuf* integer = acutNewRb(AcDb::kDxfXdInteger16);
    integer->resval.rint = -7;
    // This value needs the 32-bit member; 123456789 is beyond the 16 bits of `rint`.
    resbuf* longInteger = acutNewRb(AcDb::kDxfXdInteger32);
    longInteger->resval.rlong = 123456789;
    resbuf* point = acutNewRb(AcDb::kDxfXdXCoord);
    point->resval.rpoint[0] = 1.5;
    point->resval.rpoint[1] = -2.25;
    point->resval.rpoint[2] = 1e-300;
    resbuf* bytes = acutNewRb(AcDb::kDxfXdBinaryChunk);
    // The length travels beside the bytes because the first one is zero: anything that treated
    // them as a C string would find it empty.
    bytes->resval.rbinary.clen = 3;
    bytes->resval.rbinary.buf = static_cast<char*>(std::malloc(3));
    std::memcpy(bytes->resval.rbinary.buf, "\x00\xff\x10", 3);
    // An application name opens a section that runs up to the next name, so the order here decides
    // which application owns each value. The two names give two sections, and the braces inside
    // the first must balance.
    return chain(
        {textBuffer(AcDb::kDxfRegAppName, L"OMRC_CUTVIEW_ELEM"),
         textBuffer(AcDb::kDxfXdAsciiString, kAwkwardText.c_str()),
         textBuffer(AcDb::kDxfXdControlString, L"{"), integer, longInteger,
         textBuffer(AcDb::kDxfXdControlString, L"}"), realBuffer(AcDb::kDxfXdReal, /*value=*/0.1),
         point, textBuffer(AcDb::kDxfXdHandle, referenced.asText().c_str()), bytes,
         textBuffer(AcDb::kDxfRegAppName, L"SECOND_APP"), realBuffer(AcDb::kDxfXdDist, 2.0 / 3.0)});
}

// Extended data as comparable text, one group per line.
std::string describe(const resbuf* buffers) {
    // An empty chain gives an empty text.
    std::string text;
    for (const resbuf* b = buffers; b != nullptr; b = b->rbnext) {
        text += std::to_string(b->restype) + ":";
        // The group code decides which member of the union holds the value; reading another would
        // interpret the wrong bytes. The 16-bit sample comes out as "1070:-7".
        switch (acdbGroupCodeToType(static_cast<AcDb::DxfCode>(b->restype))) {
        case AcDb::kDwgText:
        case AcDb::kDwgHandle:
            // The awkward text contains a line break, so its group spans two lines. Compare the
            // result whole instead of splitting it into lines.
            text += toUtf8(b->resval.rstring);
            break;
        case AcDb::kDwgBChunk:
            // Built from pointer and length, so that zero bytes stay in the text.
            text += std::string(b->resval.rbinary.buf, b->resval.rbinary.clen);
            break;
        case AcDb::kDwg3Real:
            // std::to_string writes six decimals: the sample point reads
            // "1.500000,-2.250000,0.000000,".
            for (double value : b->resval.rpoint)
                text += std::to_string(value) + ",";
            break;
        case AcDb::kDwgReal:
            text += std::to_string(b->resval.rreal);
            break;
        case AcDb::kDwgInt16:
            text += std::to_string(b->resval.rint);
            break;
        default:
            text += std::to_string(b->resval.rlong);
            break;
        }
        text += "\n";
    }
    return text;
}

} // namespace

AcDbObjectId recordId(AcDbObjectId tableId, const ACHAR* name) {
    return AcDbSymbolTable::lookUpRecord(tableId, name);
}

std::string xdataOf(AcDbDatabase& db, AcDbHandle handle) {
    AcDbObject* object = openedByHandle<AcDbObject>(db, handle);
    // A missing object gets its own answer, since an object without extended data already gives
    // the empty text.
    if (object == nullptr)
        return "no object";
    // The chain is the caller's own copy, which is why the object can be closed before it is read
    // and why it must be released here.
    resbuf* xdata = object->xData();
    object->close();
    const std::string text = describe(xdata);
    acutRelRb(xdata);
    return text;
}

SampleDrawing::SampleDrawing() : SampleDrawing(std::make_unique<AcDbDatabase>()) {}

// Registration comes before build(), which creates objects of both test classes. `drawing` is
// empty once moved from, so everything after uses `db`.
SampleDrawing::SampleDrawing(std::unique_ptr<AcDbDatabase> drawing) : db(std::move(drawing)) {
    TestObject::rxInit();
    TestEntity::rxInit();
    build();
}

void SampleDrawing::build() {
    AcDbDatabase& d = *db;
    // Loaded first because the line is later given this linetype by name.
    EXPECT_EQ(acdbLoadLineTypeFile(L"DASHED", L"acad.lin", &d), Acad::eOk);

    AcDbLayerTable* layers = nullptr;
    acdbOpenObject(layers, d.layerTableId(), AcDb::kForWrite);
    auto* beams = new AcDbLayerTableRecord();
    beams->setName(L"Beams \u0159\u00e1dek");
    AcCmColor green;
    green.setColorIndex(3);
    beams->setColor(green);
    beams->setIsPlottable(false);
    AcDbObjectId beamsId;
    layers->add(beamsId, beams);
    beams->close();
    layers->close();

    AcDbTextStyleTable* styles = nullptr;
    acdbOpenObject(styles, d.textStyleTableId(), AcDb::kForWrite);
    auto* notes = new AcDbTextStyleTableRecord();
    notes->setName(L"Notes");
    notes->setFileName(L"romans.shx");
    notes->setXScale(0.8);
    AcDbObjectId notesId;
    styles->add(notesId, notes);
    notes->close();
    styles->close();

    // The block must be in the table and closed before appendToBlock() looks it up by name for the
    // detail line.
    AcDbBlockTable* blocks = nullptr;
    acdbOpenObject(blocks, d.blockTableId(), AcDb::kForWrite);
    auto* detail = new AcDbBlockTableRecord();
    detail->setName(L"Detail");
    blocks->add(detail);
    detail->close();
    blocks->close();

    auto* line = new AcDbLine({0, 0, 0}, {10, 5, 0});
    line->setColorIndex(1);
    line->setLinetypeScale(2.5);
    line->setLineWeight(AcDb::kLnWt035);
    const AcDbObjectId lineId = appendToBlock(d, L"*Model_Space", line);
    auto* arc = new AcDbArc({5, 5, 0}, /*radius=*/2.5, /*startAngle=*/0.3, /*endAngle=*/2.9);
    const AcDbObjectId arcId = appendToBlock(d, L"*Model_Space", arc);
    auto* circle = new AcDbCircle({1, 2, 3}, {0, 0, 1}, /*radius=*/0.75);
    const AcDbObjectId circleId = appendToBlock(d, L"*Model_Space", circle);
    auto* polyline = new AcDbPolyline(3);
    // A bulge is the tangent of a quarter of the arc's angle: 0.5 gives about 106 degrees,
    // counterclockwise. The last vertex's -0.25 bends the segment from (4,3) back to (0,0), which
    // exists only because the polyline is closed.
    polyline->addVertexAt(/*index=*/0, {0, 0}, /*bulge=*/0.5, /*startWidth=*/0.1, /*endWidth=*/0.2);
    polyline->addVertexAt(/*index=*/1, {4, 0}, /*bulge=*/0.0, /*startWidth=*/-1.0,
                          /*endWidth=*/-1.0);
    polyline->addVertexAt(/*index=*/2, {4, 3}, /*bulge=*/-0.25, /*startWidth=*/-1.0,
                          /*endWidth=*/-1.0);
    polyline->setClosed(true);
    const AcDbObjectId polylineId = appendToBlock(d, L"*Model_Space", polyline);
    AcGePoint3dArray points;
    points.append({0, 0, 0});
    points.append({1, 2, 3});
    points.append({-4, 5, 0.5});
    appendToBlock(d, L"*Model_Space",
                  new AcDb3dPolyline(AcDb::k3dSimplePoly, points, Adesk::kTrue));
    auto* text =
        new AcDbText({2, 3, 0}, kAwkwardText.c_str(), notesId, /*height=*/0.35, /*rotation=*/0.0);
    const AcDbObjectId textId = appendToBlock(d, L"*Model_Space", text);
    appendToBlock(d, L"*Model_Space", new AcDbSolid({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));
    auto* testEntity = new TestEntity();
    testEntity->position = {7, 8, 9};
    testEntity->target = lineId;
    const AcDbObjectId testEntityId = appendToBlock(d, L"*Model_Space", testEntity);
    const AcDbObjectId paperCircleId =
        appendToBlock(d, L"*Paper_Space", new AcDbCircle({0, 0, 0}, {0, 0, 1}, /*radius=*/4.0));
    const AcDbObjectId detailLineId =
        appendToBlock(d, L"Detail", new AcDbLine({1, 1, 0}, {2, 2, 0}));

    auto* testObject = new TestObject();
    testObject->number = 42;
    testObject->text = kAwkwardText;
    testObject->reference = arcId;
    const AcDbObjectId testObjectId =
        fileInDictionary(d.namedObjectsDictionaryId(), L"TEST_OBJECT", testObject);
    const AcDbObjectId nestedId =
        fileInDictionary(d.namedObjectsDictionaryId(), L"OMRC_BAR_DICT", new AcDbDictionary());
    auto* nested = new TestObject();
    nested->number = -1;
    nested->reference = testEntityId;
    fileInDictionary(nestedId, L"ITEMS", nested);

    AcDbEntity* entity = nullptr;
    // The line is reopened because its extended data names the arc's handle, and the arc was
    // appended after it.
    acdbOpenObject(entity, lineId, AcDb::kForWrite);
    entity->setLayer(beamsId, Adesk::kTrue, /*allowHiddenLayer=*/false);
    entity->setLinetype(L"DASHED");
    resbuf* xdata = sampleXData(arcId.handle());
    EXPECT_EQ(entity->setXData(xdata), Acad::eOk);
    acutRelRb(xdata);
    entity->close();
    acdbOpenObject(entity, arcId, AcDb::kForWrite);
    // Both reactors, one a dictionary object and one an entity, must already have ids, so this
    // follows their creation.
    entity->addPersistentReactor(testObjectId);
    entity->addPersistentReactor(testEntityId);
    entity->close();
    acdbOpenObject(entity, circleId, AcDb::kForWrite);
    EXPECT_EQ(entity->createExtensionDictionary(), Acad::eOk);
    // The id is taken while the circle is open; the dictionary is then filled through it after the
    // circle is closed.
    const AcDbObjectId extension = entity->extensionDictionary();
    entity->close();
    auto* inExtension = new TestObject();
    inExtension->number = 7;
    fileInDictionary(extension, L"CIRCLE_DATA", inExtension);

    EXPECT_EQ(d.setIsolines(2), Acad::eOk);
    EXPECT_EQ(d.setMeasurement(AcDb::kMetric), Acad::eOk);
    EXPECT_EQ(d.setTilemode(false), Acad::eOk);
    // The axes are perpendicular unit vectors, the world's X and Y turned by 90 degrees about Z.
    EXPECT_EQ(d.setUcs({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}), Acad::eOk);
    EXPECT_EQ(d.setClayer(beamsId), Acad::eOk);
    EXPECT_EQ(d.setTextstyle(notesId), Acad::eOk);

    // Filled by position, so the order must match the fields of Landmarks; all are handles, and a
    // swap would still compile. Handles are kept because an object id belongs to one open
    // database, while a handle is saved with the drawing.
    landmarks = {lineId.handle(),       arcId.handle(),    circleId.handle(),
                 polylineId.handle(),   textId.handle(),   testEntityId.handle(),
                 testObjectId.handle(), nestedId.handle(), paperCircleId.handle(),
                 detailLineId.handle()};
}

} // namespace omrc::test
