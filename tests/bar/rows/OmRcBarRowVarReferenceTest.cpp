// The variable bar row: registration and questions, its record in both
// formats with the damaged streams a file may carry, the guide curves set,
// read, shown, moved and built from the bars.
#include "bar/rows/OmRcBarRowVarReference.h"
#include "core/DatabaseUtilities.h"
#include "core/PolylineUtilities.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/RowFixtures.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace omrc::test {
namespace {

/// A variable row whose members a test may read and set.
class VarProbe : public OmRcBarRowVarReference {
public:
    using OmRcBarRowVarReference::definitionId;
    using OmRcBarRowVarReference::firstCurves;
    using OmRcBarRowVarReference::firstStates;
    using OmRcBarRowVarReference::fixedAngle;
    using OmRcBarRowVarReference::guideMode;
    using OmRcBarRowVarReference::OmRcBarRowVarReference;
    using OmRcBarRowVarReference::secondCurves;
    using OmRcBarRowVarReference::secondStates;
    using OmRcBarRowVarReference::startOffset;
    using OmRcBarRowVarReference::startOffsetEntered;
    using OmRcBarRowVarReference::variantIndices;
    using OmRcBarRowVarReference::xAxis;
    using OmRcBarRowVarReference::yAxis;
    using OmRcBarRowVarReference::zAxis;

    // Y cross Z gives X, so the three axes form a right-handed frame. Its z axis follows the world
    // X path that straightRow lays, which leaves each bar in a plane square to the path.
    void standAcross() {
        xAxis = AcGeVector3d::kYAxis;
        yAxis = AcGeVector3d::kZAxis;
        zAxis = AcGeVector3d::kXAxis;
    }
};

AcGePoint3dArray pointsOf(std::initializer_list<AcGePoint3d> points) {
    AcGePoint3dArray array;
    for (const AcGePoint3d& point : points)
        array.append(point);
    return array;
}

// Planar vertices come through the 3D overload of getPointAt, so both curve kinds can be compared
// with AcGePoint3d values. A curve of neither kind gives an empty array, not a failure.
AcGePoint3dArray pointsOf(const AcDbCurve* curve) {
    AcGePoint3dArray points;
    if (const AcDb3dPolyline* spatial = AcDb3dPolyline::cast(curve); spatial != nullptr) {
        get3dPolylinePoints(spatial, &points);
    } else if (const AcDbPolyline* polyline = AcDbPolyline::cast(curve); polyline != nullptr) {
        for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
            AcGePoint3d point;
            polyline->getPointAt(i, point);
            points.append(point);
        }
    }
    return points;
}

AcArray<int> ints(std::initializer_list<int> values) {
    AcArray<int> array;
    for (int value : values)
        array.append(value);
    return array;
}

/// The colour indices of the entities in the database's model space.
std::vector<int> modelSpaceColours(AcDbDatabase* database) {
    // Colours are kept in the order of iteration. The tests rely on this: they take the last one
    // or two values as the entities that showGuideCurves has just added.
    std::vector<int> colours;
    AcDbBlockTableRecord* space = nullptr;
    // A model space that cannot be opened gives an empty list, so a caller sees the failure
    // through its comparison of sizes.
    if (openBlock(database, L"*Model_Space", AcDb::kForRead, &space) != Acad::eOk)
        return colours;
    AcDbBlockTableRecordIterator* iterator = nullptr;
    space->newIterator(iterator);
    for (; !iterator->done(); iterator->step()) {
        AcDbEntity* entity = nullptr;
        // An entity that opens must be closed again before the next step; one that fails to open
        // is left out of the list and needs no close.
        if (iterator->getEntity(entity, AcDb::kForRead) == Acad::eOk) {
            colours.push_back(entity->colorIndex());
            entity->close();
        }
    }
    // The iterator was allocated for the caller by newIterator, so it is deleted here, while the
    // block it walks is still open.
    delete iterator;
    space->close();
    return colours;
}

// Takes x and y and drops z. The polyline is handed over without an owner: a test either wraps it
// in a unique_ptr or appends it straight to a row's list and leaves it there.
AcDbPolyline* planar(std::initializer_list<AcGePoint3d> points) {
    auto* polyline = new AcDbPolyline();
    unsigned int i = 0;
    for (const AcGePoint3d& point : points)
        polyline->addVertexAt(i++, AcGePoint2d(point.x, point.y));
    return polyline;
}

// Fixture for rows whose expected positions can be worked out by hand. Its helpers cut a row's
// output at the point where the variable part begins, so that tests can check or damage that part
// without knowing how long the base row's part is.
class OmRcBarRowVarReferenceTest : public RowTest {
protected:
    /// A straight row along world X from 0 to `length` with `bars` bars
    /// 100 apart, standing across its path.
    std::unique_ptr<VarProbe> straightRow(int bars = 5) {
        // With the default 5 bars the path runs from 0 to 600. The first bar stands at the start
        // offset of 100, and the group adds four more at spacings of 100, so the last is at 500,
        // 100 short of the end.
        auto row = makeRow<VarProbe>({{0, 0, 0}, {100.0 * (bars + 1), 0, 0}}, /*start=*/100);
        row->standAcross();
        addGroup(*row, bars - 1, /*spacing=*/100);
        return row;
    }

    /// Where the row's own part ends and the variable row's begins.
    size_t varStart(const OmRcBarRowVarReference& row) {
        DwgMemoryFiler base(&drawing.db);
        // The qualified call bypasses the override and writes the base part alone. Its length is
        // therefore the offset of the first variable byte in the full output, and it has to be
        // measured for each row, since a different row may have a longer base part.
        row.OmRcBarRowReference::dwgOutFields(&base);
        return base.bytes().size();
    }

    /// The row's DXF groups, from its variable row marker on (not included).
    std::vector<resbuf> varItems(const OmRcBarRowVarReference& row, DxfMemoryFiler& filer) {
        EXPECT_EQ(row.dxfOutFields(&filer), Acad::eOk);
        filer.rewind();
        std::vector<resbuf> items;
        bool seen = false;
        resbuf item{};
        while (!filer.atEOF() && filer.readItem(&item) == Acad::eOk) {
            // The item is stored before the flag is updated, so the marker itself stays out of the
            // result and the first element is the mode group.
            if (seen)
                items.push_back(item);
            // Both the group code and the text are compared because the base classes write
            // subclass markers of their own earlier in the stream. The code is tested first, so
            // rstring is read just for items that hold a string.
            seen = seen || (item.restype == AcDb::kDxfSubclass &&
                            std::wstring(item.resval.rstring) == L"OmRcBarRowVarReference");
        }
        return items;
    }

    /// The row read back from its own DXF groups.
    Acad::ErrorStatus dxfRoundTrip(const OmRcBarRowVarReference& row, VarProbe& read) {
        // A failed write is reported here, while the status of the read goes back to the caller,
        // who decides whether it must be eOk.
        DxfMemoryFiler filer(&drawing.db);
        EXPECT_EQ(row.dxfOutFields(&filer), Acad::eOk);
        filer.rewind();
        return read.dxfInFields(&filer);
    }

    /// A DXF stream of a row's groups, then the given items after the marker.
    void writeVarGroups(DxfMemoryFiler& filer, const std::function<void()>& own) {
        // The base part comes from a sound row, so a failing read can be put down to the groups
        // that follow the marker. The callback gets no filer: it must write to this same one
        // through its capture, before the rewind sets the stream to its start.
        auto row = straightRow();
        row->OmRcBarRowReference::dxfOutFields(&filer);
        filer.writeSubclassData(L"OmRcBarRowVarReference");
        own();
        filer.rewind();
    }
};

// Checks the class registration first, then that the answer about the definition kind depends on
// guideMode: 0 gives kVariableDefinition and 1 gives kVariableOn3dGuides.
TEST_F(OmRcBarRowVarReferenceTest, RegistersBelowTheRowAndAnswersItsMode) {
    AcRxClass* varClass = OmRcBarRowVarReference::desc();
    ASSERT_NE(varClass, nullptr);
    EXPECT_STREQ(varClass->name(), L"OmRcBarRowVarReference");
    EXPECT_EQ(varClass->myParent(), OmRcBarRowReference::desc());
    EXPECT_STREQ(varClass->dxfName(), L"OMRCBARROWVARREFERENCE");
    EXPECT_EQ(varClass->proxyFlags(), 125);

    auto row = straightRow();
    EXPECT_EQ(row->getMode(), 0);
    EXPECT_EQ(getGuideCurveMode(row.get()), 0);
    EXPECT_EQ(row->classify(OmRcBarRowReference::kDefinitionKind),
              OmRcBarRowReference::kVariableDefinition);
    // A question the variable row has no answer of its own for must give the same result as the
    // base class.
    EXPECT_EQ(row->classify(OmRcBarRowReference::kModeQuestion),
              row->OmRcBarRowReference::classify(OmRcBarRowReference::kModeQuestion));
    row->guideMode = 1;
    EXPECT_EQ(row->classify(OmRcBarRowReference::kDefinitionKind),
              OmRcBarRowReference::kVariableOn3dGuides);
    EXPECT_EQ(getGuideCurveMode(row.get()), 1);
    // The free function accepts this row as well and answers 0, so a result of 0 does not by
    // itself show that a row is variable.
    RowProbe plain;
    EXPECT_EQ(getGuideCurveMode(&plain), 0);
}

TEST_F(OmRcBarRowVarReferenceTest, WithoutCurvesWritesTheModeAndTwoEmptyLists) {
    auto row = straightRow();
    const std::vector<uint8_t> bytes = dwgOf(*row);
    size_t at = varStart(*row);
    // The smallest variable part is 10 bytes: a 2-byte mode and two 4-byte list counts. The exact
    // size matters, since an extra byte would shift whatever is read after it.
    ASSERT_EQ(bytes.size(), at + 2 + 4 + 4);
    Adesk::Int16 mode = -1;
    Adesk::Int32 counts[2] = {-1, -1};
    // The values are copied out with memcpy because the offset depends on the base part and need
    // not be aligned for a 16-bit or 32-bit read.
    std::memcpy(&mode, bytes.data() + at, 2);
    std::memcpy(counts, bytes.data() + at + 2, 8);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[1], 0);

    DxfMemoryFiler filer(&drawing.db);
    const std::vector<resbuf> items = varItems(*row, filer);
    ASSERT_EQ(items.size(), 3u);
    // 70 is the mode, 71 the entry count of the first list and 73 that of the second. The codes 72
    // and 74, which carry the states, do not appear when the lists are empty.
    const int codes[] = {70, 71, 73};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[static_cast<size_t>(i)].restype, codes[i]);
        EXPECT_EQ(items[static_cast<size_t>(i)].resval.rint, 0);
    }

    VarProbe dwgRead;
    ASSERT_EQ(dwgInto(dwgRead, bytes), Acad::eOk);
    VarProbe dxfRead;
    ASSERT_EQ(dxfRoundTrip(*row, dxfRead), Acad::eOk);
    // Both readers must give the same row: empty lists, and the one bar group of the base part
    // still in place.
    for (VarProbe* read : {&dwgRead, &dxfRead}) {
        EXPECT_TRUE(read->firstCurves.isEmpty());
        EXPECT_TRUE(read->secondStates.isEmpty());
        EXPECT_EQ(read->getGroupCount(), 1);
    }
}

TEST_F(OmRcBarRowVarReferenceTest, CurvesComeBackInBothFormats) {
    // A closed 3D curve comes back open with its first point repeated.
    auto spatial = straightRow();
    // Three vertices and the closed flag describe a triangle. Filing it as an open curve takes a
    // fourth point equal to the first, which the checks below look for at index 3.
    AcDb3dPolyline closed(AcDb::k3dSimplePoly, pointsOf({{0, 0, 0}, {100, 0, 0}, {100, 50, 0}}),
                          Adesk::kTrue);
    AcArray<AcDbCurve*> curves;
    curves.append(&closed);
    AcArray<int> states;
    states.append(0);
    // The last argument says that the curves are 3D and puts the row into mode 1. The row keeps
    // copies, which is why the address of a polyline on the stack may be passed.
    ASSERT_EQ(spatial->setGuideCurves(curves, states, true), Acad::eOk);

    // A null planar entry is filed as the row's path.
    auto flat = straightRow();
    // States and curves are parallel arrays: entry i of one belongs to entry i of the other, so
    // each append to a curve list here is paired with one to its states. State 2 marks an entry
    // without a curve of its own.
    flat->firstStates.append(2);
    flat->firstCurves.append(nullptr);
    flat->secondStates.append(1);
    flat->secondCurves.append(planar({{0, 10, 0}, {600, 30, 0}}));

    VarProbe dwgSpatial;
    ASSERT_EQ(dwgInto(dwgSpatial, dwgOf(*spatial)), Acad::eOk);
    VarProbe dxfSpatial;
    ASSERT_EQ(dxfRoundTrip(*spatial, dxfSpatial), Acad::eOk);
    for (VarProbe* read : {&dwgSpatial, &dxfSpatial}) {
        EXPECT_EQ(read->guideMode, 1);
        ASSERT_EQ(read->firstCurves.length(), 1);
        const auto* curve = AcDb3dPolyline::cast(read->firstCurves[0]);
        ASSERT_NE(curve, nullptr);
        EXPECT_FALSE(curve->isClosed());
        const AcGePoint3dArray points = pointsOf(curve);
        ASSERT_EQ(points.length(), 4);
        EXPECT_EQ(points[3], AcGePoint3d(0, 0, 0));
    }

    VarProbe dwgFlat;
    ASSERT_EQ(dwgInto(dwgFlat, dwgOf(*flat)), Acad::eOk);
    VarProbe dxfFlat;
    ASSERT_EQ(dxfRoundTrip(*flat, dxfFlat), Acad::eOk);
    // The null entry returns as a real two-point polyline ending at (600, 0, 0), yet its state is
    // still 2. After a read it is therefore the state, not a null pointer, that tells an entry
    // without its own curve.
    for (VarProbe* read : {&dwgFlat, &dxfFlat}) {
        ASSERT_EQ(read->firstCurves.length(), 1);
        ASSERT_EQ(read->secondCurves.length(), 1);
        const AcGePoint3dArray copy = pointsOf(read->firstCurves[0]);
        ASSERT_EQ(copy.length(), 2) << "a copy of the path";
        EXPECT_EQ(copy[1], AcGePoint3d(600, 0, 0));
        EXPECT_EQ(read->firstStates[0], 2);
        EXPECT_EQ(pointsOf(read->secondCurves[0])[1], AcGePoint3d(600, 30, 0));
    }
}

TEST_F(OmRcBarRowVarReferenceTest, A3dCurveWithoutPointsKeepsItsPlaceInDxf) {
    // 75 0 (76 0) stands for a curve without points: an empty curve holds its
    // entry, so the next curve of that list stays in its own.
    DxfMemoryFiler filer(&drawing.db);
    writeVarGroups(filer, [&] {
        const auto int16 = [&](int code, int value) {
            filer.writeInt16(static_cast<AcDb::DxfCode>(code), static_cast<Adesk::Int16>(value));
        };
        int16(70, 1);
        // The second list uses the codes of the first shifted up: 73 for the count, 74 for states,
        // 76 for vertex counts and 11 for points, against 71, 72, 75 and 10. For list 1 this
        // writes 73 2, 74 1, 74 1, 76 0, 76 1 and one point.
        for (const int list : {0, 1}) {
            const int count = list == 0 ? 71 : 73;
            int16(count, 2);
            int16(count + 1, list);
            int16(count + 1, list);
            int16(75 + list, 0);
            int16(75 + list, 1);
            // z is 3 for the first list and 4 for the second, so a point that lands in the wrong
            // list is noticed.
            filer.writePoint3d(static_cast<AcDb::DxfCode>(10 + list), {1, 2, 3.0 + list});
        }
    });
    VarProbe read;
    ASSERT_EQ(read.dxfInFields(&filer), Acad::eOk);
    for (const AcArray<AcDbCurve*>* curves : {&read.firstCurves, &read.secondCurves}) {
        ASSERT_EQ(curves->length(), 2);
        // The entry without points must be an actual 3D polyline, not a null pointer, as null is
        // how these lists hold an entry that has no curve.
        ASSERT_NE(AcDb3dPolyline::cast((*curves)[0]), nullptr);
        EXPECT_TRUE(pointsOf((*curves)[0]).isEmpty());
        ASSERT_EQ(pointsOf((*curves)[1]).length(), 1);
    }
    EXPECT_EQ(pointsOf(read.firstCurves[1])[0], AcGePoint3d(1, 2, 3));
    EXPECT_EQ(pointsOf(read.secondCurves[1])[0], AcGePoint3d(1, 2, 4));
    EXPECT_EQ(read.secondStates, ints({1, 1}));
}

TEST_F(OmRcBarRowVarReferenceTest, ALongRowWithLongCurvesSurvivesDxf) {
    // 300 bars need a path 100 * 301 = 30100 long. The curves below have 302 points at x = 100 *
    // i, so they run from 0 to 30100 and cover the whole path.
    auto row = straightRow(300);
    ASSERT_EQ(row->getBarCount(true), 300);
    AcGePoint3dArray first;
    AcGePoint3dArray second;
    for (int i = 0; i < 302; ++i) {
        first.append({100.0 * i, 0, 0});
        second.append({100.0 * i, 1, 0.5 * i});
    }
    AcDb3dPolyline a(AcDb::k3dSimplePoly, first);
    AcDb3dPolyline b(AcDb::k3dSimplePoly, second);
    AcArray<AcDbCurve*> curves;
    curves.append(&a);
    // The first curve goes in with state 0 and the second with state 1, so each list gets one of
    // them as its own. Both lists still come out two entries long, as the row keeps them at equal
    // length.
    curves.append(&b);
    AcArray<int> states;
    states.append(0);
    states.append(1);
    ASSERT_EQ(row->setGuideCurves(curves, states, true), Acad::eOk);

    VarProbe read;
    ASSERT_EQ(dxfRoundTrip(*row, read), Acad::eOk);
    EXPECT_EQ(read.getBarCount(true), 300);
    ASSERT_EQ(read.firstCurves.length(), 2);
    ASSERT_EQ(read.secondCurves.length(), 2);
    EXPECT_EQ(pointsOf(read.firstCurves[0]), first);
    EXPECT_EQ(pointsOf(read.secondCurves[1]), second);
    // Each buffer is cut at its own row's varStart before the comparison, so the result speaks for
    // the mode, states and curves alone and does not depend on how the base part was read back.
    const std::vector<uint8_t> readBytes = dwgOf(read);
    const std::vector<uint8_t> rowBytes = dwgOf(*row);
    EXPECT_EQ(
        std::vector<uint8_t>(readBytes.begin() + static_cast<long>(varStart(read)),
                             readBytes.end()),
        std::vector<uint8_t>(rowBytes.begin() + static_cast<long>(varStart(*row)), rowBytes.end()))
        << "the curves are kept";
}

/// A planar polyline of `count` vertices.
AcDbPolyline* zigzag(int count) {
    // y alternates between 0 and 1, so no three neighbouring vertices lie on one line and none of
    // them is redundant. The caller takes over the polyline.
    auto* polyline = new AcDbPolyline();
    for (int i = 0; i < count; ++i)
        polyline->addVertexAt(static_cast<unsigned int>(i), AcGePoint2d(i, i % 2));
    return polyline;
}

// Planar curves travel as binary images: group 90 announces the size in bytes and group 310 items
// carry the data. The two vertex counts let the item count be checked for a small image and for a
// much larger one.
TEST_F(OmRcBarRowVarReferenceTest, PlanarImagesTravelInOneItemOrGoOnInFurtherOnes) {
    for (int vertices : {10, 4000}) {
        SCOPED_TRACE(vertices);
        auto row = straightRow();
        row->firstStates.append(0);
        row->firstCurves.append(zigzag(vertices));
        DxfMemoryFiler filer(&drawing.db);
        const std::vector<resbuf> items = varItems(*row, filer);
        size_t chunks = 0;
        Adesk::UInt32 announced = 0;
        size_t carried = 0;
        for (const resbuf& item : items) {
            if (item.restype == 90)
                announced = static_cast<Adesk::UInt32>(item.resval.rlong);
            if (item.restype == 310) {
                ++chunks;
                // The lengths of all items are added up, because a long image is spread over
                // several and the announced size covers the total.
                carried += item.resval.rbinary.clen;
            }
        }
        EXPECT_EQ(carried, announced);
        // One item holds at most 65535 bytes, and the division rounds up: 65535 bytes fit in one
        // item, while 65536 give (65536 + 65534) / 65535 = 2. Items that are not filled up before
        // the next one starts would fail this check.
        EXPECT_EQ(chunks, announced <= 65535 ? 1u : (announced + 65534) / 65535);
        VarProbe read;
        ASSERT_EQ(dxfRoundTrip(*row, read), Acad::eOk);
        ASSERT_EQ(read.firstCurves.length(), 1);
        EXPECT_EQ(pointsOf(read.firstCurves[0]).length(), vertices);
    }
}

TEST_F(OmRcBarRowVarReferenceTest, ALongImageSurvivesADxfFileThatAnIndependentReaderAudits) {
    auto row = straightRow();
    row->firstStates.append(0);
    row->firstCurves.append(zigzag(4000));
    row->secondStates.append(2);
    row->secondCurves.append(zigzag(1000));
    // The row leaves its unique_ptr because the database takes it over. From here on the test
    // refers to it through its id.
    const AcDbObjectId id = appendToModelSpace(row.release());
    TempFolder folder;
    const DrawingRoundTrip trip = roundTripDrawing(drawing.db, DrawingForm::dxf, folder.path());
    ASSERT_NE(trip.reopened, nullptr);
    AcDbObjectId readId;
    // An object id is bound to its own database, but the handle is stored in the file. Looking it
    // up in the reopened drawing finds the counterpart of the row saved above.
    ASSERT_EQ(trip.reopened->getAcDbObjectId(readId, false, id.handle()), Acad::eOk);
    AcDbObjectPointer<OmRcBarRowVarReference> read(readId, AcDb::kForRead);
    ASSERT_EQ(read.openStatus(), Acad::eOk);
    AcArray<int> states;
    const AcArray<AcDbCurve*> first = read->getGuideCurves(&states, /*first=*/true);
    ASSERT_EQ(first.length(), 1);
    EXPECT_EQ(pointsOf(first[0]).length(), 4000);

    const auto file = folder.path() / "long.dxf";
    // The drawing is saved a second time under a path the test knows, so that its text can be read
    // line by line and passed to the audit.
    saveDrawing(drawing.db, DrawingForm::dxf, file);
    // The short image is one line of the file.
    std::ifstream in(file);
    std::string line;
    std::string previous;
    bool oneLine = false;
    while (std::getline(in, line)) {
        // In DXF text the group code stands on the line before its value, hence the look at the
        // previous line. Binary data is written as two hex digits a byte, so 60000 bytes take
        // 120000 characters. The code is searched for, not compared, as it may be padded with
        // blanks.
        if (previous.find("310") != std::string::npos && line.size() > 2 * 60000)
            oneLine = true;
        previous = line;
    }
    EXPECT_TRUE(oneLine) << "an image item longer than 60000 bytes stays on one line";
    const std::string output = ezdxfAuditOf(file);
    SCOPED_TRACE(output);
    // A newline on both sides makes each expected text match a whole line, and the one put before
    // the output lets the first line match too. Without them the class line ending in 1 would also
    // be found in a line ending in 12.
    for (const char* expected :
         {"errors 0", "fixes 0", "class OMRCBARROWVARREFERENCE OmRcBarRowVarReference 1"})
        EXPECT_NE(("\n" + output).find(std::string("\n") + expected + "\n"), std::string::npos)
            << expected;
}

TEST_F(OmRcBarRowVarReferenceTest, DamagedStreamsAnswerTheirStatus) {
    // The first list stays empty and the second has one entry. The fixed offsets below hold for
    // this shape alone.
    auto row = straightRow();
    row->secondStates.append(1);
    row->secondCurves.append(planar({{0, 10, 0}, {600, 30, 0}}));
    const std::vector<uint8_t> good = dwgOf(*row);
    const size_t at = varStart(*row);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        Acad::ErrorStatus expected;
    };
    // The width written follows from the type of the value, which is why the cases spell it out:
    // Int16{2} replaces the 2 bytes of the mode, while a plain 2 would replace 4 and run into the
    // first count.
    const auto put = [](std::vector<uint8_t>& bytes, size_t where, auto value) {
        std::memcpy(bytes.data() + where, &value, sizeof value);
    };
    // The size of the curve's image lies 14 bytes past the start of the variable part: 2 for the
    // mode, 4 for each count and 4 for the single state. The cut stream ends 2 bytes further on,
    // in the middle of this number.
    const size_t imageSizeAt = at + 2 + 4 + 4 + 4; // mode, n, m, the one state
    const Case cases[] = {
        // A mode this code does not know leaves the row out, named; the
        // curves after it are not read.
        {"mode 2", [&](auto& b) { put(b, at, Adesk::Int16{2}); }, Acad::eUndrawableFileValue},
        {"mode -1", [&](auto& b) { put(b, at, Adesk::Int16{-1}); }, Acad::eUndrawableFileValue},
        {"a state count past the end", [&](auto& b) { put(b, at + 2, Adesk::Int32{1000000}); },
         Acad::eEndOfFile},
        {"an image size past the end",
         [&](auto& b) { put(b, imageSizeAt, Adesk::UInt32{0xFFFFFFF0u}); },
         Acad::eNewerDataVersion},
        {"an image size of 0", [&](auto& b) { put(b, imageSizeAt, Adesk::UInt32{0}); },
         Acad::eNewerDataVersion},
        {"a cut stream", [&](auto& b) { b.resize(imageSizeAt + 2); }, Acad::eNewerDataVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case damages a fresh copy, so the damage of one does not carry over to the next.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        VarProbe read;
        const Acad::ErrorStatus es = dwgInto(read, bytes);
        // In this table eEndOfFile stands for any failure: the case demands that the read does not
        // succeed, but leaves the exact status open. The other cases must match theirs.
        if (c.expected == Acad::eEndOfFile)
            EXPECT_NE(es, Acad::eOk);
        else
            EXPECT_EQ(es, c.expected);
    }
}

TEST_F(OmRcBarRowVarReferenceTest, DamagedDxfGroupsAnswerTheirStatus) {
    auto image = std::unique_ptr<AcDbPolyline>(planar({{0, 0, 0}, {5, 0, 0}}));
    struct Case {
        const char* name;
        std::function<void(DxfMemoryFiler&)> groups;
        Acad::ErrorStatus expected;
    };
    const auto count = [](DxfMemoryFiler& f, int code, int value) {
        f.writeInt16(static_cast<AcDb::DxfCode>(code), static_cast<Adesk::Int16>(value));
    };
    const Case cases[] = {
        {"mode 2", [&](auto& f) { count(f, 70, 2); }, Acad::eUndrawableFileValue},
        {"a curve beyond the entries announced",
         [&](auto& f) {
             // Mode 1 with a count of 0 leaves no entry that the vertex count 75 could belong to,
             // so the reader gives that group back as unexpected instead of adding a curve.
             count(f, 70, 1);
             count(f, 71, 0);
             count(f, 75, 1);
             f.writePoint3d(AcDb::kDxfXCoord, {1, 2, 3});
         },
         Acad::eUnexpectedDxfGroupPushedBack},
        {"a state list longer than its curves",
         [&](auto& f) {
             // One entry is announced, but two states follow. The surplus state must fail the
             // read, or the states would no longer run parallel to the curves.
             count(f, 70, 1);
             count(f, 71, 1);
             count(f, 72, 0);
             count(f, 72, 0);
         },
         Acad::eNewerDataVersion},
        {"an image size with more bytes than its items",
         [&](auto& f) {
             // No mode group is written, so the row stays in mode 0 and expects a planar image.
             // The two items bring 16 + 16 = 32 of the 5000 bytes announced before the stream
             // ends.
             count(f, 71, 1);
             count(f, 72, 0);
             f.writeUInt32(AcDb::kDxfInt32, /*value=*/5000);
             const char bytes[16] = {};
             f.writeBytes(AcDb::kDxfBinaryChunk, bytes, sizeof bytes);
             f.writeBytes(AcDb::kDxfBinaryChunk, bytes, sizeof bytes);
         },
         Acad::eDxfSubclassMissing},
        {"an image size without an item",
         [&](auto& f) {
             // The size of 16 is followed directly by the count of the second list, where the
             // reader needs a binary item.
             count(f, 71, 1);
             count(f, 72, 0);
             f.writeUInt32(AcDb::kDxfInt32, /*value=*/16);
             count(f, 73, 0);
         },
         Acad::eDxfSubclassMissing},
        {"a foreign group", [&](auto& f) { f.writeDouble(AcDb::kDxfReal, /*value=*/1.0); },
         Acad::eUnexpectedDxfGroupPushedBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfMemoryFiler filer(&drawing.db);
        // Each case writes into a filer of its own, behind the same sound base part, so the
        // expected status comes from the groups of that case.
        writeVarGroups(filer, [&] { c.groups(filer); });
        VarProbe read;
        EXPECT_EQ(read.dxfInFields(&filer), c.expected);
    }
    // A path the row part cannot take (a stray vertex beyond its count) fails
    // the read although the filer is sound.
    {
        DxfMemoryFiler damaged(&drawing.db);
        straightRow()->OmRcBarRowReference::dxfOutFields(&damaged);
        damaged.writePoint3d(AcDb::kDxfXCoord, {1, 1, 0});
        damaged.writeSubclassData(L"OmRcBarRowVarReference");
        // The variable part is sound and complete, so the status expected below can come from the
        // row part alone.
        damaged.writeInt16(AcDb::kDxfInt16, /*value=*/0);
        damaged.rewind();
        VarProbe read;
        EXPECT_EQ(read.dxfInFields(&damaged), Acad::eInvalidInput);
    }
    // Without the marker.
    DxfMemoryFiler filer(&drawing.db);
    // The stream ends after the base part. The missing marker is an error here, not a row with
    // empty lists.
    straightRow()->OmRcBarRowReference::dxfOutFields(&filer);
    filer.rewind();
    VarProbe read;
    EXPECT_EQ(read.dxfInFields(&filer), Acad::eDxfSubclassMissing);
}

TEST_F(OmRcBarRowVarReferenceTest, CopiesOfARowTakeItsMembersAndCurves) {
    auto plain = makeRow({{0, 0, 0}, {600, 0, 0}}, /*start=*/100);
    addGroup(*plain, /*count=*/4, /*spacing=*/100);
    // A row without guide curves can be turned into a variable one: it keeps its bar groups and
    // starts in mode 0 with empty lists.
    const VarProbe fromPlain(*plain);
    EXPECT_EQ(fromPlain.getGroupCount(), 1);
    EXPECT_EQ(fromPlain.getMode(), 0);
    EXPECT_TRUE(fromPlain.firstCurves.isEmpty());

    auto variable = straightRow();
    variable->secondStates.append(1);
    variable->secondCurves.append(planar({{0, 10, 0}, {600, 30, 0}}));
    // The cast selects the constructor that takes a base row instead of the copy constructor. It
    // must still find out that its argument is a variable row, or the curves would be lost.
    const VarProbe copy(static_cast<const OmRcBarRowReference&>(*variable));
    ASSERT_EQ(copy.secondCurves.length(), 1);
    EXPECT_EQ(pointsOf(copy.secondCurves[0])[1], AcGePoint3d(600, 30, 0));

    // The factor 2.0 applies to the spacings, so the 100 of the group becomes 200. The curves come
    // along in the conversion, while the copy starts without cut ids.
    VarProbe converted(*variable, 1, 2.0);
    EXPECT_EQ(converted.getMode(), 0);
    EXPECT_EQ(converted.secondCurves.length(), 1);
    EXPECT_EQ(converted.getCutIds()->length(), 0);
    EXPECT_EQ(converted.getListValueAt(1), 200.0) << "the spacings rescaled";
}

TEST_F(OmRcBarRowVarReferenceTest, SetsReadsAndShowsGuideCurves) {
    auto row = straightRow();
    const std::unique_ptr<AcDbPolyline> g0(planar({{0, 5, 0}, {600, 5, 0}}));
    AcArray<AcDbCurve*> curves;
    curves.append(g0.get());
    curves.append(nullptr);
    AcArray<int> states;
    // The state of an entry chooses the list that gets the curve as its own: 0 the first, 1 the
    // second.
    states.append(0);
    states.append(0);
    ASSERT_EQ(row->setGuideCurves(curves, states, false), Acad::eOk);
    EXPECT_EQ(row->getMode(), 0);
    ASSERT_EQ(row->firstCurves.length(), 2);
    ASSERT_EQ(row->secondCurves.length(), 2);
    // Entry 0 gives g0 to the first list, so it has state 0 there and 2 in the second. Entry 1 has
    // no curve and gets 2 in both.
    EXPECT_EQ(row->firstStates, ints({0, 2}));
    EXPECT_EQ(row->secondStates, ints({2, 2}));
    const AcGePoint3d g0End(600, 5, 0);
    const AcGePoint3d pathEnd(600, 0, 0);
    EXPECT_NE(row->firstCurves[0], g0.get()) << "a copy";
    EXPECT_EQ(pointsOf(row->firstCurves[0])[1], g0End);
    EXPECT_EQ(pointsOf(row->firstCurves[1])[1], pathEnd);
    // An entry with state 2 still holds a curve to work with: here the second list has a copy of
    // g0 from the other list, and entry 1 has a copy of the path in both.
    EXPECT_EQ(pointsOf(row->secondCurves[0])[1], g0End);
    EXPECT_EQ(pointsOf(row->secondCurves[1])[1], pathEnd);

    AcArray<int> read;
    const AcArray<AcDbCurve*> first = row->getGuideCurves(&read, /*first=*/true);
    ASSERT_EQ(first.length(), 2);
    EXPECT_EQ(first[0], row->firstCurves[0]);
    EXPECT_EQ(first[1], nullptr);
    EXPECT_EQ(read, ints({0, 0}));

    const std::vector<int> before = modelSpaceColours(&drawing.db);
    row->showGuideCurves();
    std::vector<int> after = modelSpaceColours(&drawing.db);
    // Of the four curves in the two lists just one is the row's own, and just that one is drawn.
    // The copies that fill entries with state 2 add no entity.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back(), 2);

    // A longer curve list grows both lists first.
    curves.append(g0.get());
    states.append(1);
    ASSERT_EQ(row->setGuideCurves(curves, states, false), Acad::eOk);
    EXPECT_EQ(row->firstCurves.length(), 3);
    EXPECT_EQ(row->secondStates, ints({2, 2, 1}));

    // A planar curve cannot stay in a row of 3D curves.
    AcDb3dPolyline spatial(AcDb::k3dSimplePoly, pointsOf({{0, 0, 0}, {1, 1, 1}}));
    AcArray<AcDbCurve*> mixed;
    mixed.append(g0.get());
    mixed.append(&spatial);
    AcArray<int> mixedStates;
    mixedStates.append(0);
    mixedStates.append(1);
    // The 3D curve in the second place makes the call fail as a whole. The check has to come
    // before the first change, as the valid g0 ahead of it must not have replaced anything either.
    EXPECT_EQ(row->setGuideCurves(mixed, mixedStates, false), Acad::eInvalidInput);
    EXPECT_EQ(row->getMode(), 0);
    EXPECT_EQ(row->secondStates, ints({2, 2, 1})) << "nothing changed";

    row->clearGuideCurves();
    EXPECT_TRUE(row->firstCurves.isEmpty());
    EXPECT_TRUE(row->secondStates.isEmpty());
}

TEST_F(OmRcBarRowVarReferenceTest, SplitsTheCurvesWhereTheBarPlaneCrossesThem) {
    auto row = straightRow();
    const std::unique_ptr<AcDbPolyline> g0(planar({{0, 5, 0}, {600, 5, 0}}));
    const std::unique_ptr<AcDbPolyline> g1(planar({{0, 20, 0}, {600, 80, 0}}));
    AcArray<AcDbCurve*> curves;
    curves.append(g0.get());
    curves.append(g1.get());
    ASSERT_EQ(row->setGuideCurves(curves, ints({0, 1}), false), Acad::eOk);

    // The row keeps the part of each curve before the crossing, and these arrays receive the parts
    // after it, for use in a second row.
    AcArray<AcDbCurve*> firstParts;
    AcArray<AcDbCurve*> secondParts;
    AcArray<int> firstStates;
    AcArray<int> secondStates;
    ASSERT_EQ(row->splitGuideCurves({300, 0, 0}, 0, &firstParts, &secondParts, &firstStates,
                                    &secondStates),
              Acad::eOk);
    // The tails belong to the caller. They get their owners ahead of the assertions, so a test
    // that stops early still frees them; a null entry is harmless to a unique_ptr.
    const std::unique_ptr<AcDbCurve> tails[] = {
        std::unique_ptr<AcDbCurve>(firstParts[0]), std::unique_ptr<AcDbCurve>(firstParts[1]),
        std::unique_ptr<AcDbCurve>(secondParts[0]), std::unique_ptr<AcDbCurve>(secondParts[1])};
    ASSERT_EQ(firstParts.length(), 2);
    ASSERT_EQ(secondParts.length(), 2);
    EXPECT_EQ(firstParts[1], nullptr) << "no curve in that entry";
    EXPECT_EQ(secondParts[0], nullptr);
    // An entry without a tail reports state 0, not the 2 that the row stores, the same as in
    // getGuideCurves.
    EXPECT_EQ(firstStates, ints({0, 0}));
    EXPECT_EQ(secondStates, ints({0, 1}));

    struct Case {
        const char* name;
        const AcDbCurve* kept;
        const AcDbCurve* tail;
        AcGePoint3d start;
        AcGePoint3d crossing;
        AcGePoint3d end;
    };
    // The bar plane stands at x = 300. The first guide is level, so it is cut at y = 5; the second
    // rises from 20 to 80 over 600, which gives 20 + 60 * 300 / 600 = 50.
    const Case cases[] = {
        {"first list", row->firstCurves[0], firstParts[0], {0, 5, 0}, {300, 5, 0}, {600, 5, 0}},
        {"second list",
         row->secondCurves[1],
         secondParts[1],
         {0, 20, 0},
         {300, 50, 0},
         {600, 80, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.tail, nullptr);
        const AcGePoint3dArray kept = pointsOf(c.kept);
        const AcGePoint3dArray tail = pointsOf(c.tail);
        ASSERT_EQ(kept.length(), 2);
        ASSERT_EQ(tail.length(), 2);
        EXPECT_TRUE(kept[0].isEqualTo(c.start));
        // The crossing is calculated, so it is compared within a tolerance. The kept part must end
        // where the tail begins, leaving no gap between the two rows.
        EXPECT_TRUE(kept[1].isEqualTo(c.crossing));
        EXPECT_TRUE(tail[0].isEqualTo(c.crossing));
        EXPECT_TRUE(tail[1].isEqualTo(c.end));
    }

    // Showing draws the first list's curve in colour 2, the second's in 3.
    const size_t before = modelSpaceColours(&drawing.db).size();
    row->showGuideCurves();
    const std::vector<int> after = modelSpaceColours(&drawing.db);
    // Two entities are added for four list entries: the kept part in entry 0 of the first list and
    // the one in entry 1 of the second.
    ASSERT_EQ(after.size(), before + 2);
    EXPECT_EQ(std::vector<int>(after.end() - 2, after.end()), (std::vector<int>{2, 3}));
}

TEST_F(OmRcBarRowVarReferenceTest, TranslateMovesThePathAndTheCurvesWhenAsked) {
    auto row = straightRow();
    row->firstStates.append(0);
    row->firstCurves.append(planar({{0, 5, 0}, {600, 5, 0}}));
    struct Case {
        AcGeVector3d move;
        int guideCurves;
        AcGePoint3d pathStart;
        AcGePoint3d curveStart;
    };
    // The cases run one after another on the same row, so the moves add up. The second shifts the
    // path alone to x = 10; the third shifts both by 20 in y, so the path starts at (10, 20) while
    // the curve, which missed the earlier move, starts at (0, 25).
    const Case cases[] = {
        {{0, 0, 0}, 1, {0, 0, 0}, {0, 5, 0}},
        {{10, 0, 0}, 0, {10, 0, 0}, {0, 5, 0}},
        {{0, 20, 0}, 1, {10, 20, 0}, {0, 25, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(row->translate(c.move, 0, c.guideCurves), Acad::eOk);
        AcGePoint3d start;
        row->getPath()->getPointAt(/*index=*/0, start);
        EXPECT_EQ(start, c.pathStart);
        EXPECT_EQ(pointsOf(row->firstCurves[0])[0], c.curveStart);
    }
}

TEST_F(OmRcBarRowVarReferenceTest, BuildsOneCurveThroughEachBarsPointLengthenedToTheEnds) {
    auto row = straightRow(5);
    ASSERT_EQ(row->getBarCount(false), 5);
    // The curves are made from bar positions, so the row must have its bars first. The result is a
    // 3D curve, which switches the row from mode 0 to mode 1.
    ASSERT_EQ(row->buildGuideCurvesFromBars(), Acad::eOk);
    EXPECT_EQ(row->getMode(), 1);
    ASSERT_EQ(row->firstCurves.length(), 1);
    EXPECT_EQ(row->firstStates[0], 0);
    const AcGePoint3dArray points = pointsOf(row->firstCurves[0]);
    ASSERT_EQ(points.length(), 7) << "five bars and the two ends";
    AcGeMatrix3d first;
    ASSERT_EQ(row->getBarPlacement(0, &first), Acad::eOk);
    // Index 0 is the added end at the start of the path, so bar 0 is found at index 1. The point
    // it contributes is the origin of its placement.
    EXPECT_TRUE(points[1].isEqualTo(first * AcGePoint3d::kOrigin));
    EXPECT_NEAR(points[0].x, 0.0, 1e-9);
    EXPECT_NEAR(points[6].x, 600.0, 1e-9);

    // The next build asks for point 1 of every bar too.
    ASSERT_EQ(row->buildGuideCurvesFromBars(), Acad::eOk);
    EXPECT_EQ(row->secondStates[1], 1);
    // A third build would need three points after its two entries.
    row->firstCurves.append(nullptr);
    row->firstStates.append(2);
    row->secondCurves.append(nullptr);
    row->secondStates.append(2);
    // The pointer is compared, not the points: a failed build must not even have replaced the
    // curve by an equal one.
    const AcDbCurve* kept = row->firstCurves[0];
    EXPECT_EQ(row->buildGuideCurvesFromBars(), Acad::eInvalidInput);
    EXPECT_EQ(row->firstCurves[0], kept) << "nothing changed";
}

TEST_F(OmRcBarRowVarReferenceTest, ARebuildWithoutOwnerCutsGivesEachBarItsVariant) {
    // Bars of an L from (0, 0) over (1, 0) up to (1, 1) along world X; the
    // upright leg's end follows a slanted guide above the bars. Thinning the
    // row out rebuilds the variants for the bars that stay.
    struct Case {
        const char* name;
        std::function<void(VarProbe&)> change;
        int bars;
    };
    // Dividing by 2 turns four spacings of 100 into two of 200. Three bars remain, and the first
    // and last stay where they were, 400 apart.
    const Case cases[] = {
        {"rebuilt", [](VarProbe& row) { row.rebuildVariants(nullptr); }, 5},
        {"counts divided", [](VarProbe& row) { row.divideBarCounts(2); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = makeRow<VarProbe>({{0, 0, 0}, {600, 0, 0}}, /*start=*/100);
        addGroup(*row, /*count=*/4, /*spacing=*/100);
        const std::unique_ptr<AcDbPolyline> guide(planar({{0, 2, 0}, {600, 8, 0}}));
        AcArray<AcDbCurve*> curves;
        // Entry 0 has no curve and follows the path; the guide is entry 1 of the second list, so
        // it steers the far end of the bar.
        curves.append(nullptr);
        curves.append(guide.get());
        ASSERT_EQ(row->setGuideCurves(curves, ints({2, 1}), false), Acad::eOk);
        c.change(*row);

        // Opening the id the fixture started with shows that the variants were written into the
        // existing definition and that no new one took its place.
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        ASSERT_EQ(definition.openStatus(), Acad::eOk) << "the same definition";
        EXPECT_TRUE(definition->isVariable());
        AcArray<int> indices;
        row->getVariantIndices(indices);
        // There is one variant index for each bar that stays, so after thinning out the list must
        // have shrunk to 3 as well.
        ASSERT_EQ(indices.length(), c.bars);
        std::vector<AcGePoint3d> tops;
        for (int i = 0; i < c.bars; ++i) {
            AcGePoint3dArray points;
            ASSERT_EQ(row->getVertexPoints(&points, 1, i), Acad::eOk);
            ASSERT_EQ(points.length(), 3);
            tops.push_back(points[2]);
            // The guide climbs from 2 to 8 over 600, so its height is 2 + x / 100: a leg that ends
            // at x = 300 must reach y = 5. The x of the end point itself is used, which keeps the
            // check independent of where the leg sits within the bar.
            EXPECT_NEAR(points[2].y, 2.0 + points[2].x / 100.0, 1e-6)
                << "bar " << i << " meets the guide";
        }
        EXPECT_NEAR(tops.back().x - tops.front().x, 400.0, 1e-6) << "the same span";
        // Bars that all shared one shape would end at the same height; a rising top shows that
        // each was given its own variant.
        EXPECT_LT(tops.front().y, tops.back().y);
    }
}

TEST_F(OmRcBarRowVarReferenceTest, TransformsCarryTheGuideCurvesAlong) {
    const AcGeMatrix3d move = AcGeMatrix3d::translation({0, 10, 0});
    struct Case {
        const char* name;
        std::function<void(VarProbe&)> transform;
        AcGePoint3d firstStart;
        AcGePoint3d secondStart;
    };
    const Case cases[] = {
        {"the whole row",
         [&](VarProbe& row) { EXPECT_EQ(row.transformBy(move), Acad::eOk); },
         {0, 15, 0},
         {0, 30, 0}},
        {"entry 1 only",
         [&](VarProbe& row) {
             // The row has entries 0 and 1, so -1 and 7 lie outside its lists and must be passed
             // over without an error. Entry 1 moves from y = 20 to 30 and entry 0 stays at 5.
             OmRcBarRowVarReference::transformGuideCurvesAt(&row, move, ints({-1, 1, 7}));
         },
         {0, 5, 0},
         {0, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = straightRow();
        // Null curves with state 2 fill the places where the other list has the curve, so both
        // transforms also have to cope with null entries.
        row->firstStates = ints({0, 2});
        row->firstCurves.append(planar({{0, 5, 0}, {600, 5, 0}}));
        row->firstCurves.append(nullptr);
        row->secondStates = ints({2, 1});
        row->secondCurves.append(nullptr);
        row->secondCurves.append(planar({{0, 20, 0}, {600, 20, 0}}));
        c.transform(*row);
        EXPECT_EQ(pointsOf(row->firstCurves[0])[0], c.firstStart);
        EXPECT_EQ(pointsOf(row->secondCurves[1])[0], c.secondStart);
    }
}

} // namespace
} // namespace omrc::test
