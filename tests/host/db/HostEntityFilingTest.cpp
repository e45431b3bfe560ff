// The host's own entities filed through the binary filer, the DXF filer and
// a deep-clone copy (write, rewind, read into a new object of the class):
// every field must come back, ids included, and DXF must hold what the
// drawing format documents for each entity.
#include "host/db/AcDbArc.h"
#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbEllipse.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSolid.h"
#include "host/db/AcDbText.h"
#include "host/db/AcDbTextStyleTable.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace {

// Everything an entity files, flattened so one comparison serves every class.
struct Fields {
    // Values in a fixed order, with flags, enums and counts cast to double. The comparison goes by
    // position, so a helper must append the same values in the same order for both objects.
    std::vector<double> numbers;
    std::wstring text;
    std::vector<AcDbObjectId> ids;
};

// Adds x, y and z as three separate numbers, so a point that differs in one coordinate is reported
// under that coordinate's own index.
void addPoint(Fields& fields, const AcGePoint3d& point) {
    fields.numbers.insert(fields.numbers.end(), {point.x, point.y, point.z});
}
void addVector(Fields& fields, const AcGeVector3d& v) {
    fields.numbers.insert(fields.numbers.end(), {v.x, v.y, v.z});
}

// The class helpers below start from this result. Numbers 0 to 2 are therefore colour, linetype
// scale and line weight, and a class's own data starts at number 3: for a line, number 3 is the x
// of its start point.
Fields entityFields(const AcDbEntity& entity) {
    Fields fields;
    fields.numbers = {double(entity.colorIndex()), entity.linetypeScale(),
                      double(entity.lineWeight())};
    fields.ids = {entity.layerId(), entity.linetypeId()};
    return fields;
}

// The cast result is dereferenced unchecked here and in the helpers below, so each helper may only
// be paired in kCases with a factory that makes its own class.
Fields lineFields(const AcDbEntity& entity) {
    const auto& line = *AcDbLine::cast(&entity);
    Fields fields = entityFields(entity);
    addPoint(fields, line.startPoint());
    addPoint(fields, line.endPoint());
    addVector(fields, line.normal());
    fields.numbers.push_back(line.thickness());
    return fields;
}

Fields arcFields(const AcDbEntity& entity) {
    const auto& arc = *AcDbArc::cast(&entity);
    Fields fields = entityFields(entity);
    addPoint(fields, arc.center());
    addVector(fields, arc.normal());
    fields.numbers.insert(fields.numbers.end(), {arc.radius(), arc.startAngle(), arc.endAngle()});
    return fields;
}

Fields circleFields(const AcDbEntity& entity) {
    const auto& circle = *AcDbCircle::cast(&entity);
    Fields fields = entityFields(entity);
    addPoint(fields, circle.center());
    addVector(fields, circle.normal());
    fields.numbers.push_back(circle.radius());
    return fields;
}

Fields solidFields(const AcDbEntity& entity) {
    const auto& solid = *AcDbSolid::cast(&entity);
    Fields fields = entityFields(entity);
    // Reads the corners by index, in stored order. Two corners that change places in filing
    // therefore show up as a difference, though the set of points is the same.
    for (Adesk::UInt16 i = 0; i < 4; ++i) {
        AcGePoint3d corner;
        solid.getPointAt(i, corner);
        addPoint(fields, corner);
    }
    addVector(fields, solid.normal());
    fields.numbers.push_back(solid.thickness());
    return fields;
}

// The string goes into its own member and is compared exactly, without the tolerance used for
// numbers. The style id comes third in the ids, after layer and linetype.
Fields textFields(const AcDbEntity& entity) {
    const auto& text = *AcDbText::cast(&entity);
    Fields fields = entityFields(entity);
    addPoint(fields, text.position());
    addPoint(fields, text.alignmentPoint());
    addVector(fields, text.normal());
    fields.numbers.insert(fields.numbers.end(),
                          {text.height(), text.rotation(), text.widthFactor(), text.oblique(),
                           double(text.horizontalMode()), double(text.verticalMode())});
    fields.text = text.textStringConst();
    fields.ids.push_back(text.textStyle());
    return fields;
}

Fields polylineFields(const AcDbEntity& entity) {
    const auto& polyline = *AcDbPolyline::cast(&entity);
    Fields fields = entityFields(entity);
    // Initialised because the status of getConstantWidth is not looked at: the value appended
    // below is then defined whatever the call answers.
    double constantWidth = 0.0;
    polyline.getConstantWidth(constantWidth);
    // The vertex count goes in ahead of the vertices. Each vertex adds five numbers, so a polyline
    // of three vertices gives 3 + 4 + 3 + 15 = 25, and a copy that lost a vertex fails on the size
    // of the list.
    fields.numbers.insert(fields.numbers.end(),
                          {double(polyline.numVerts()), double(polyline.isClosed()),
                           polyline.elevation(), constantWidth});
    addVector(fields, polyline.normal());
    for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
        AcGePoint2d point;
        double bulge = 0.0;
        double startWidth = 0.0;
        double endWidth = 0.0;
        polyline.getPointAt(i, point);
        polyline.getBulgeAt(i, bulge);
        polyline.getWidthsAt(i, startWidth, endWidth);
        fields.numbers.insert(fields.numbers.end(),
                              {point.x, point.y, bulge, startWidth, endWidth});
    }
    return fields;
}

// The ids of the records the entities refer to.
struct Records {
    AcDbObjectId layer;
    AcDbObjectId style;
};

// Takes the major axis as a full vector, so both its direction and its length, which is the major
// radius, are compared. The minor radius follows from the ratio.
Fields ellipseFields(const AcDbEntity& entity) {
    const auto& ellipse = *AcDbEllipse::cast(&entity);
    Fields fields = entityFields(entity);
    addPoint(fields, ellipse.center());
    addVector(fields, ellipse.normal());
    addVector(fields, ellipse.majorAxis());
    fields.numbers.insert(fields.numbers.end(),
                          {ellipse.radiusRatio(), ellipse.startAngle(), ellipse.endAngle()});
    return fields;
}

// Sets the common properties by hand, so a value the reader missed would leave whatever a new
// object starts with and not match. Returns the same pointer, which lets a factory end in one
// expression. The layer id must already be valid, so the records have to exist first.
AcDbEntity* withProperties(AcDbEntity* entity, const Records& records) {
    entity->setLayer(records.layer, Adesk::kTrue, /*allowHiddenLayer=*/false);
    entity->setColorIndex(3);
    entity->setLinetypeScale(2.5);
    entity->setLineWeight(AcDb::kLnWt035);
    return entity;
}

// Of unit length, since 0.36 + 0.64 = 1, and leaning away from the Z axis, so object coordinates
// under it differ from world coordinates.
const AcGeVector3d kTilted = AcGeVector3d(0.0, 0.6, 0.8);

// One row of the table that drives the parameterised tests. A new row runs through each TEST_P
// below without further code, provided its three parts describe the same class.
struct EntityCase {
    // Becomes the test's name with spaces and punctuation stripped, so two rows must still differ
    // after that.
    const char* name;
    // Returns a new entity that is in no database yet; SetUp appends it to model space.
    std::function<AcDbEntity*(const Records&)> make;
    std::function<Fields(const AcDbEntity&)> fields;
    /// The DXF group codes of the class's own data, after the entity's.
    std::vector<int> dxfCodes;
};

// The code lists are order sensitive and belong to the exact values set in the factories. Changing
// a width, thickness or normal here can change which groups are filed, and the list has to change
// with it.
const EntityCase kCases[] = {
    {"line",
     [](const Records& r) {
         auto* line = new AcDbLine(AcGePoint3d(1, 2, 3), AcGePoint3d(4, -5, 6));
         // The normal is set apart from the end points, which do not lie in a plane across it. The
         // list below expects it as group 210 and the thickness as group 39.
         line->setNormal(kTilted);
         line->setThickness(2.5);
         return withProperties(line, r);
     },
     lineFields,
     {100, 39, 10, 11, 210}},
    {"arc",
     [](const Records& r) {
         // Runs from 0.3 to 5.9 radians, a sweep of 5.6 or about 321 degrees, so swapped angles
         // would give a clearly different arc. The code list has two subclass markers: centre,
         // radius and normal come under the first, the two angles under the second.
         return withProperties(new AcDbArc(AcGePoint3d(1, 2, 3), AcGeVector3d(0.6, 0.0, 0.8),
                                           /*radius=*/2.5, /*startAngle=*/0.3, /*endAngle=*/5.9),
                               r);
     },
     arcFields,
     {100, 10, 40, 210, 100, 50, 51}},
    {"circle",
     [](const Records& r) {
         // With the normal along -Z the object X axis is world -X, so the centre (-1, 4, 2)
         // becomes (1, 4, -2) in object coordinates. The DXF reader has to turn it back.
         return withProperties(
             new AcDbCircle(AcGePoint3d(-1, 4, 2), -AcGeVector3d::kZAxis, /*radius=*/7.0), r);
     },
     circleFields,
     {100, 10, 40, 210}},
    {"ellipse",
     [](const Records& r) {
         // The major axis (3, 4, 0) is 5 long and lies across the normal. The ratio of 0.5 makes
         // the minor radius 2.5.
         return withProperties(new AcDbEllipse(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis,
                                               AcGeVector3d(3, 4, 0), /*radiusRatio=*/0.5,
                                               /*startAngle=*/0.25, /*endAngle=*/6.0),
                               r);
     },
     ellipseFields,
     {100, 10, 11, 210, 40, 41, 42}},
    {"solid",
     [](const Records& r) {
         // The four corners share z = 1, so they lie in one plane across the normal set below. In
         // object coordinates that plane has z = -1.
         auto* solid = new AcDbSolid(AcGePoint3d(0, 0, 1), AcGePoint3d(1, 0, 1),
                                     AcGePoint3d(0, 1, 1), AcGePoint3d(1, 2, 1));
         solid->setNormal(-AcGeVector3d::kZAxis);
         solid->setThickness(0.5);
         return withProperties(solid, r);
     },
     solidFields,
     {100, 10, 11, 12, 13, 39, 210}},
    {"text",
     [](const Records& r) {
         // The string holds a character outside ASCII and a literal %%c. Both must come back as
         // they were written, because the comparison is made on the raw string.
         auto* text = new AcDbText(AcGePoint3d(5, 6, 7), L"Bewehrung \u00D812 %%c", r.style,
                                   /*height=*/2.5, /*rotation=*/0.7);
         // The step from the position (5, 6, 7) to this point is (3, 0, 0), which is at right
         // angles to kTilted, so both points lie in the plane of the text.
         text->setAlignmentPoint(AcGePoint3d(8, 6, 7));
         text->setWidthFactor(0.8);
         text->setOblique(0.2);
         text->setNormal(kTilted);
         text->setHorizontalMode(AcDb::kTextCenter);
         // The vertical mode is the last group in the list: 73 follows a second subclass marker,
         // apart from the horizontal mode in 72.
         text->setVerticalMode(AcDb::kTextVertMid);
         return withProperties(text, r);
     },
     textFields,
     {100, 10, 40, 1, 50, 41, 51, 7, 71, 72, 11, 210, 100, 73}},
    {"polyline with widths of its own",
     [](const Records& r) {
         // The argument adds no vertices: three are added below, and the code list holds exactly
         // three vertex runs of 10, 40, 41 and 42.
         auto* polyline = new AcDbPolyline(3);
         polyline->addVertexAt(/*index=*/0, AcGePoint2d(0, 0), /*bulge=*/0.5, /*startWidth=*/0.1,
                               /*endWidth=*/0.2);
         polyline->addVertexAt(/*index=*/1, AcGePoint2d(10, 0), /*bulge=*/-0.25);
         polyline->addVertexAt(/*index=*/2, AcGePoint2d(10, 5));
         polyline->setConstantWidth(0.3);
         // Set after the constant width so that the first vertex ends up at 0.1 to 0.2 whatever
         // the call before did to it. The list then expects 40 and 41 for the vertices as well as
         // the common width in 43.
         polyline->setWidthsAt(/*index=*/0, /*startWidth=*/0.1, /*endWidth=*/0.2);
         polyline->setElevation(4.0);
         polyline->setNormal(-AcGeVector3d::kZAxis);
         polyline->setClosed(Adesk::kTrue);
         return withProperties(polyline, r);
     },
     polylineFields,
     {100, 90, 70, 43, 38, 10, 40, 41, 42, 10, 40, 41, 42, 10, 40, 41, 42, 210}},
    {"polyline of constant width",
     [](const Records& r) {
         auto* polyline = new AcDbPolyline();
         // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle. The
         // polyline is open, so the second vertex's bulge shapes no segment, yet it must be filed
         // too. With one width throughout, the vertices carry no 40 or 41.
         polyline->addVertexAt(/*index=*/0, AcGePoint2d(1, 1), /*bulge=*/1.0);
         polyline->addVertexAt(/*index=*/1, AcGePoint2d(-1, 1), /*bulge=*/1.0);
         polyline->setConstantWidth(2.0);
         polyline->setNormal(kTilted);
         return withProperties(polyline, r);
     },
     polylineFields,
     {100, 90, 70, 43, 38, 10, 42, 10, 42, 210}},
};

class HostEntityFilingTest : public ::testing::TestWithParam<EntityCase> {
protected:
    // The order matters: the records come first because the factory needs their ids, and the
    // append comes last. It gives the entity the owner that the comparisons check on each copy.
    void SetUp() override {
        records.layer =
            addRecord<AcDbLayerTable>(db.layerTableId(), new AcDbLayerTableRecord(), L"BARS");
        records.style = addRecord<AcDbTextStyleTable>(db.textStyleTableId(),
                                                      new AcDbTextStyleTableRecord(), L"ROMANS");
        source = GetParam().make(records);
        AcDbBlockTableRecord* modelSpace = nullptr;
        AcDbBlockTable* blocks = nullptr;
        acdbOpenObject(blocks, db.blockTableId(), AcDb::kForRead);
        ASSERT_EQ(blocks->getAt(L"*Model_Space", modelSpace, AcDb::kForWrite), Acad::eOk);
        // The block table is only needed to reach the model space record, which stays open for
        // writing after the table is closed.
        blocks->close();
        ASSERT_EQ(modelSpace->appendAcDbEntity(source), Acad::eOk);
        modelSpace->close();
    }
    // Runs before the fixture's members are destroyed, so the entity is closed while its database
    // still exists. It has been open since SetUp.
    void TearDown() override { source->close(); }

    // The name is set before the record is added, since a symbol table keeps its records by name.
    // The id is filled in by add, and record and table are both closed, so later code can open
    // them by id.
    template <class Table, class Record>
    AcDbObjectId addRecord(AcDbObjectId tableId, Record* record, const ACHAR* name) {
        Table* table = nullptr;
        acdbOpenObject(table, tableId, AcDb::kForWrite);
        record->setName(name);
        AcDbObjectId id;
        table->add(id, record);
        record->close();
        table->close();
        return id;
    }

    // Asks the run-time class for a default object, which lets one test body serve each class in
    // kCases. The caller gets an object outside the database and gives it up with close().
    AcDbEntity* newOfSameClass() const { return AcDbEntity::cast(source->isA()->create()); }

    /// The entity as a DXF file of its drawing gives it back.
    std::unique_ptr<AcDbEntity, void (*)(AcDbEntity*)> whatDxfGivesBack() const {
        // The deleter calls close() where the tests otherwise do it by hand, so the object is
        // given up at the end of the caller's expression or scope, also after a failed check.
        std::unique_ptr<AcDbEntity, void (*)(AcDbEntity*)> read(
            newOfSameClass(), [](AcDbEntity* entity) { entity->close(); });
        // An EXPECT and not an ASSERT, because googletest's fatal checks return without a value
        // and cannot be used in a function that returns one.
        EXPECT_EQ(omrc::test::dxfRoundTrip(*source, *read), Acad::eOk);
        return read;
    }

    void expectSameFields(const AcDbEntity& copy, double tolerance) const {
        expectFieldsOf(copy, *source, tolerance);
    }

    // Runs the same helper over both objects and compares the lists. The owner is taken from the
    // source and not from the entity compared with, which may itself be an object read back from
    // DXF.
    void expectFieldsOf(const AcDbEntity& copy, const AcDbEntity& of, double tolerance) const {
        const Fields expected = GetParam().fields(of);
        const Fields actual = GetParam().fields(copy);
        // Has to stop the function on a mismatch, because the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(actual.numbers.size(), expected.numbers.size());
        for (size_t i = 0; i < expected.numbers.size(); ++i)
            EXPECT_NEAR(actual.numbers[i], expected.numbers[i], tolerance) << "number " << i;
        EXPECT_EQ(actual.text, expected.text);
        EXPECT_EQ(actual.ids, expected.ids);
        EXPECT_EQ(copy.ownerId(), source->ownerId());
    }

    AcDbDatabase db;
    Records records;
    // Appended to model space and left open by SetUp, so the tests can file it directly until
    // TearDown closes it.
    AcDbEntity* source = nullptr;
};

// A file of the drawing gives back, bit for bit, what the file's DXF form
// gives back, so that a drawing saved in one form and opened from the other
// saves the same; a copy keeps the entity's own values (below).
TEST_P(HostEntityFilingTest, RoundTripsThroughTheBinaryFilerBitForBitAsThroughDxf) {
    AcDbEntity* copy = newOfSameClass();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(omrc::test::dwgRoundTrip(*source, *copy), Acad::eOk);
    // An arc's 0.3 radians goes through degrees in DXF and may return with different last bits;
    // the binary reader must arrive at that very value, hence the tolerance of 0. The temporary
    // lives until the end of this statement, so the reference to its entity stays valid during the
    // call.
    expectFieldsOf(*copy, *whatDxfGivesBack(), /*tolerance=*/0.0);
    copy->close();
}

TEST_P(HostEntityFilingTest, RoundTripsThroughTheDxfFiler) {
    AcDbEntity* copy = newOfSameClass();
    EXPECT_EQ(omrc::test::dxfRoundTrip(*source, *copy), Acad::eOk);
    // Angles pass through degrees and planar points through object coordinates on the way out and
    // in, so the values are compared with a small tolerance and not for equality with the source.
    expectSameFields(*copy, /*tolerance=*/1e-9);
    copy->close();
}

TEST_P(HostEntityFilingTest, ADeepCloneCopyReadsBackWhatWasWritten) {
    AcDbDeepCloneFiler filer;
    ASSERT_EQ(source->dwgOut(&filer), Acad::eOk);
    // Writing leaves the position behind the last byte, so the reader would find nothing without
    // going back to the start.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    AcDbEntity* copy = newOfSameClass();
    EXPECT_EQ(copy->dwgIn(&filer), Acad::eOk);
    // A reader that takes too few bytes can still return eOk, and the next object in the same
    // stream would then start in the wrong place. The position must be exactly the size.
    EXPECT_EQ(filer.tell(), static_cast<Adesk::Int64>(filer.bytes().size()))
        << "the reader takes what was written";
    // Unlike the file round trips, a clone is held to the source's own values, with no rounding by
    // way of degrees allowed.
    expectSameFields(*copy, /*tolerance=*/0.0);
    copy->close();
}

/// The memory filer under another type: objects file through the filer
/// interface instead of the memory filer's direct calls.
class InterfaceOnlyFiler : public DwgMemoryFiler {
public:
    using DwgMemoryFiler::DwgMemoryFiler;
};

// Writes the entity once through each route and compares the raw bytes, then reads each stream
// back by the route that wrote it. A change to one route that is not made in the other shows up
// here.
TEST_P(HostEntityFilingTest, DirectAndInterfaceFilingGiveTheSameBytes) {
    DwgMemoryFiler direct(&db);
    InterfaceOnlyFiler throughInterface(&db);
    ASSERT_EQ(source->dwgOut(&direct), Acad::eOk);
    ASSERT_EQ(source->dwgOut(&throughInterface), Acad::eOk);
    EXPECT_EQ(direct.bytes(), throughInterface.bytes());

    // The casts give both pointers the one type a braced list needs. The objects keep their own
    // classes, so the second is still read as an InterfaceOnlyFiler.
    for (DwgMemoryFiler* reader :
         {static_cast<DwgMemoryFiler*>(&direct), static_cast<DwgMemoryFiler*>(&throughInterface)}) {
        reader->seek(/*offset=*/0, AcDb::kSeekFromStart);
        AcDbEntity* copy = newOfSameClass();
        EXPECT_EQ(copy->dwgIn(reader), Acad::eOk);
        EXPECT_EQ(reader->tell(), static_cast<Adesk::Int64>(reader->bytes().size()));
        expectFieldsOf(*copy, *whatDxfGivesBack(), /*tolerance=*/0.0);
        copy->close();
    }
}

// The direct calls keep the position on a cursor of their own: where a
// value does not fit (lent bytes, a stream that ends, a stream written into
// from its middle) both paths must still leave the filer in the same state.
TEST_P(HostEntityFilingTest, DirectAndInterfaceFilingAgreeAtTheStreamsEdges) {
    DwgMemoryFiler written(&db);
    ASSERT_EQ(source->dwgOut(&written), Acad::eOk);
    // A copy of the complete stream, used as the reference for the overwrites and as the memory
    // behind the shortened streams below. It must outlive the filers that borrow from it.
    const std::vector<Adesk::UInt8> whole = written.bytes();

    // Written over lent bytes longer than the object, and from the middle
    // of a stream of the filer's own: the bytes after the object stay.
    std::vector<Adesk::UInt8> longer(whole.size() + 11, 0xA5);
    const auto overwrite = [&](DwgMemoryFiler& filer, bool lent) {
        if (lent)
            filer.lendBytes(longer);
        else
            filer.setBytes(longer);
        filer.seek(/*offset=*/3, AcDb::kSeekFromStart);
        EXPECT_EQ(source->dwgOut(&filer), Acad::eOk);
        // The position moves by the object's size from where the writing began, not to the end of
        // the stream, which is 8 bytes further on.
        EXPECT_EQ(filer.tell(), static_cast<Adesk::Int64>(3 + whole.size()));
        return filer.bytes();
    };
    for (bool lent : {true, false}) {
        SCOPED_TRACE(lent ? "over lent bytes" : "over the filer's own bytes");
        DwgMemoryFiler direct(&db);
        InterfaceOnlyFiler throughInterface(&db);
        const std::vector<Adesk::UInt8> expected = overwrite(throughInterface, lent);
        EXPECT_EQ(overwrite(direct, lent), expected);
        // Guards the iterator arithmetic below. It also shows that writing into the middle neither
        // shortened nor lengthened the stream.
        ASSERT_EQ(expected.size(), longer.size());
        // The range from 3 to 8 before the end is as long as the object. The same bytes must
        // appear there as when it was written at position 0, so the object's bytes do not depend
        // on where it starts.
        EXPECT_TRUE(std::equal(expected.begin() + 3, expected.end() - 8, whole.begin()));
    }

    // Read from every shortened stream: the same status and position.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE("the stream cut to " + std::to_string(length) + " bytes");
        const std::span<const Adesk::UInt8> cut(whole.data(), length);
        DwgMemoryFiler direct(&db);
        InterfaceOnlyFiler throughInterface(&db);
        direct.lendBytes(cut);
        throughInterface.lendBytes(cut);
        // Each route reads into a new object of its own, since a read that fails part way may
        // already have set some of the fields.
        AcDbEntity* first = newOfSameClass();
        AcDbEntity* second = newOfSameClass();
        first->dwgIn(&direct);
        second->dwgIn(&throughInterface);
        // Even a single missing byte must leave the filer in an error state. The two comparisons
        // after it then require the same error at the same position from both routes.
        EXPECT_NE(direct.filerStatus(), Acad::eOk);
        EXPECT_EQ(direct.filerStatus(), throughInterface.filerStatus());
        EXPECT_EQ(direct.tell(), throughInterface.tell());
        first->close();
        second->close();
    }
}

TEST_P(HostEntityFilingTest, AShortenedBinaryStreamFailsInsteadOfReadingPastItsEnd) {
    DwgMemoryFiler filer(&db);
    source->dwgOut(&filer);
    std::vector<Adesk::UInt8> bytes = filer.bytes();
    // Takes three bytes off the end, so the loss falls in the last data the object files. Here the
    // status returned by dwgIn itself is checked, where the test above looks at the filer's.
    bytes.resize(bytes.size() - 3);
    filer.setBytes(bytes);
    AcDbEntity* copy = newOfSameClass();
    EXPECT_NE(copy->dwgIn(&filer), Acad::eOk);
    copy->close();
}

TEST_P(HostEntityFilingTest, DxfHoldsTheDocumentedGroupsInOrder) {
    DxfMemoryFiler filer(&db);
    ASSERT_EQ(source->dxfOut(&filer), Acad::eOk);
    filer.rewind();
    std::vector<int> codes;
    resbuf item{};
    // Consumes the data common to all entities, up to and including the visibility group, so that
    // only the class's own groups are left. Without that group the loop would run to the end and
    // the empty list would fail the comparison.
    while (filer.readItem(&item) == Acad::eOk && item.restype != AcDb::kDxfVisibility) {
    }
    while (filer.readItem(&item) == Acad::eOk)
        codes.push_back(item.restype);
    EXPECT_EQ(codes, GetParam().dxfCodes);
}

INSTANTIATE_TEST_SUITE_P(Entities, HostEntityFilingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EntityCase>& info) {
                             std::string name;
                             // Test names may not contain spaces, so only letters and digits are
                             // kept: "polyline of constant width" becomes
                             // "polylineofconstantwidth". The cast is needed because isalnum is
                             // undefined for negative char values.
                             for (const char* c = info.param.name; *c != 0; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace

namespace {

// The first item of `code` after the subclass marker `subclass`.
resbuf itemAfter(DxfMemoryFiler& filer, const ACHAR* subclass, int code) {
    // Rewinds on each call, so callers can ask for items in any order from the same filer.
    filer.rewind();
    resbuf item{};
    bool inSubclass = false;
    while (filer.readItem(&item) == Acad::eOk) {
        // Each marker switches the flag on or off, so a code that is used again under another
        // class is not taken for this one. For an arc, the centre is found under AcDbCircle and
        // the angle under AcDbArc.
        if (item.restype == AcDb::kDxfSubclass)
            inSubclass = std::wstring(item.resval.rstring) == subclass;
        else if (inSubclass && item.restype == code)
            return item;
    }
    // Reports the missing group without ending the test; the caller then compares against an empty
    // item.
    ADD_FAILURE() << "no group " << code;
    return {};
}

// Checks the direct parent, not just any ancestor. AcDbArc sits under AcDbCurve here, although its
// DXF form also carries the AcDbCircle marker.
TEST(HostEntityClasses, AreRegisteredByNameUnderTheirParentsWithTheirDxfNames) {
    const struct {
        const ACHAR* name;
        const ACHAR* parent;
        const ACHAR* dxfName;
    } cases[] = {
        {L"AcDbCurve", L"AcDbEntity", L""},
        {L"AcDbLine", L"AcDbCurve", L"LINE"},
        {L"AcDbArc", L"AcDbCurve", L"ARC"},
        {L"AcDbCircle", L"AcDbCurve", L"CIRCLE"},
        {L"AcDbPolyline", L"AcDbCurve", L"LWPOLYLINE"},
        {L"AcDbSolid", L"AcDbEntity", L"SOLID"},
        {L"AcDbText", L"AcDbEntity", L"TEXT"},
        {L"AcDbLayerTableRecord", L"AcDbSymbolTableRecord", L"LAYER"},
        {L"AcDbBlockTable", L"AcDbSymbolTable", L"TABLE"},
    };
    for (const auto& c : cases) {
        const AcRxClass* found = AcRxClass::cast(acrxClassDictionary->at(c.name));
        // A class that is not registered is caught here, before the pointer is used for its parent
        // and names.
        ASSERT_NE(found, nullptr) << std::wstring(c.name);
        EXPECT_STREQ(found->myParent()->name(), c.parent);
        EXPECT_STREQ(found->dxfName(), c.dxfName);
    }
}

TEST(HostEntityDxf, PlanarEntitiesFileObjectCoordinatesAndDegrees) {
    // Under the normal -Z the object coordinate system's X axis is world -X.
    AcDbArc arc(AcGePoint3d(1, 2, 3), -AcGeVector3d::kZAxis, /*radius=*/2.0, /*startAngle=*/0.5,
                /*endAngle=*/2.0);
    DxfMemoryFiler filer;
    ASSERT_EQ(arc.dxfOut(&filer), Acad::eOk);
    const resbuf center = itemAfter(filer, L"AcDbCircle", AcDb::kDxfXCoord);
    // The world centre (1, 2, 3) turns into (-1, 2, -3): x changes sign with the X axis, z with
    // the normal, and y stays.
    EXPECT_NEAR(center.resval.rpoint[0], -1.0, 1e-12);
    EXPECT_NEAR(center.resval.rpoint[1], 2.0, 1e-12);
    EXPECT_NEAR(center.resval.rpoint[2], -3.0, 1e-12);
    // The start angle of 0.5 radians must be filed as about 28.648 degrees.
    EXPECT_NEAR(itemAfter(filer, L"AcDbArc", AcDb::kDxfAngle).resval.rreal,
                0.5 * 180.0 / std::numbers::pi, 1e-12);

    AcDbPolyline polyline;
    polyline.addVertexAt(/*index=*/0, AcGePoint2d(3, 4), /*bulge=*/0.25);
    // Turning the normal leaves the stored 2D vertices alone, since they are already relative to
    // it. That is why (3, 4) is expected unchanged and exactly, unlike the arc's centre.
    polyline.setNormal(-AcGeVector3d::kZAxis);
    DxfMemoryFiler polylineFiler;
    ASSERT_EQ(polyline.dxfOut(&polylineFiler), Acad::eOk);
    const resbuf vertex = itemAfter(polylineFiler, L"AcDbPolyline", AcDb::kDxfXCoord);
    EXPECT_EQ(vertex.resval.rpoint[0], 3.0) << "vertices are filed as they are held, in the ECS";
    EXPECT_EQ(vertex.resval.rpoint[1], 4.0);
    EXPECT_EQ(itemAfter(polylineFiler, L"AcDbPolyline", 42).resval.rreal, 0.25);
}

// Each case writes a complete, valid entity and then adds one bad group behind it. The reader has
// accepted the good data by then, so the refusal can only come from the added group.
TEST(HostEntityDxf, ReadersRefuseValuesTheSettersRefuse) {
    const struct {
        const char* what;
        std::function<void(DxfMemoryFiler&)> write;
        AcDbEntity* target;
    } cases[] = {
        {"a circle of radius 0",
         [](DxfMemoryFiler& f) {
             AcDbCircle circle;
             circle.dxfOut(&f);
             f.writeDouble(AcDb::kDxfReal, /*value=*/0.0);
         },
         new AcDbCircle()},
        {"a polyline announcing more vertices than it holds",
         [](DxfMemoryFiler& f) {
             AcDbPolyline polyline;
             polyline.addVertexAt(/*index=*/0, AcGePoint2d(0, 0));
             polyline.dxfOut(&f);
             // The entity has written its own count of 1 and its one vertex; this later count of 5
             // is the one that no longer agrees with the vertices read.
             f.writeInt32(AcDb::kDxfInt32, /*value=*/5);
         },
         new AcDbPolyline()},
        {"a bulge before the first vertex",
         [](DxfMemoryFiler& f) {
             // A new polyline has no vertices, so the bulge that follows has none to belong to.
             AcDbPolyline().dxfOut(&f);
             f.writeDouble(static_cast<AcDb::DxfCode>(42), /*value=*/1.0);
         },
         new AcDbPolyline()},
        {"a text of width factor 0",
         [](DxfMemoryFiler& f) {
             AcDbText().dxfOut(&f);
             f.writeDouble(AcDb::kDxfTxtStyleXScale, /*value=*/0.0);
         },
         new AcDbText()},
    };
    for (const auto& c : cases) {
        DxfMemoryFiler filer;
        c.write(filer);
        filer.rewind();
        EXPECT_EQ(c.target->dxfIn(&filer), Acad::eInvalidInput) << c.what;
        c.target->close();
    }
}

TEST(HostEntityDxf, ReadersTakeANormalOfNoDirectionAsTheZAxis) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The table holds plain AcDbEntity pointers, so this wraps the typed pointer in a function
    // that can still ask for the normal. It may only be called before the entity is closed.
    const auto normal = [](auto* entity) { return [entity] { return entity->normal(); }; };
    auto* text = new AcDbText();
    auto* line = new AcDbLine();
    auto* circle = new AcDbCircle();
    const struct {
        const char* what;
        AcDbEntity* target;
        std::function<AcGeVector3d()> readNormal;
        AcGeVector3d written;
        AcGeVector3d expected;
    } cases[] = {
        {"a text with a coordinate that is no number", text, normal(text), AcGeVector3d(nan, 0, 1),
         AcGeVector3d::kZAxis},
        {"a line with an infinite coordinate", line, normal(line), AcGeVector3d(0, inf, 1),
         AcGeVector3d::kZAxis},
        {"a circle with coordinates whose length overflows", circle, normal(circle),
         AcGeVector3d(1e300, 0, 1e300), AcGeVector3d(1, 0, 1).normal()},
    };
    // The squares of 1e300 overflow a double, yet the vector has a clear direction, so it must
    // come back as (0.707, 0, 0.707) and not as the Z axis. Only the vectors with a NaN or an
    // infinity fall back to Z.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DxfMemoryFiler filer;
        c.target->dxfOut(&filer);
        // Comes after the entity's own output, so this normal is the last one the reader meets.
        filer.writeVector3d(AcDb::kDxfNormalX, c.written);
        filer.rewind();
        EXPECT_EQ(c.target->dxfIn(&filer), Acad::eOk);
        EXPECT_TRUE(c.readNormal().isEqualTo(c.expected));
        c.target->close();
    }
}

} // namespace

namespace {

TEST(HostEntityBinary, AnArcWhoseAngleOverflowsInDegreesIsRefused) {
    // DXF writes the angle in degrees, where it would be infinite: the
    // setters refuse it as the readers do.
    AcDbArc arc(AcGePoint3d(0, 0, 0), /*radius=*/1.0, /*startAngle=*/1e308, /*endAngle=*/1.0);
    // 1e308 radians times 180 / pi is about 5.7e309, beyond the largest double of about 1.8e308.
    // The constructor takes such an angle without complaint, which is how the test gets an arc the
    // setters would not make.
    EXPECT_EQ(arc.setStartAngle(1e308), Acad::eInvalidInput);
    EXPECT_EQ(arc.setEndAngle(-1e308), Acad::eInvalidInput);
    EXPECT_EQ(arc.startAngle(), 1e308);
    AcDbDeepCloneFiler filer;
    ASSERT_EQ(arc.dwgOut(&filer), Acad::eOk);
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    auto* copy = new AcDbArc();
    // Writing succeeds and only reading refuses, so the limit is also kept for a clone stream,
    // where no conversion to degrees is seen.
    EXPECT_EQ(copy->dwgIn(&filer), Acad::eInvalidInput);
    copy->close();
}

} // namespace
