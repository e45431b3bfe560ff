// The viewport table: "*Active" records that file themselves and that the
// editor writes its view into.
#include "host/db/AcDbViewportTable.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/ed/ActiveViewport.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Works on the viewport table of the fixture's drawing. The editor tests collect the active
// records before and after the editor writes its view, while the filing tests send a sample
// record, whose values differ from one another, through the filers and compare field by field.
class ViewportTable : public omrc::test::EditorFixture {
protected:
    /// The ids of the live records named "*Active", in table order.
    std::vector<AcDbObjectId> activeRecords() const {
        std::vector<AcDbObjectId> ids;
        AcDbViewportTable* table = nullptr;
        EXPECT_EQ(acdbOpenObject(table, db()->viewportTableId(), AcDb::kForRead), Acad::eOk);
        AcDbViewportTableIterator* iterator = nullptr;
        // The iterator starts at the first record and passes over erased ones by default, which is
        // why an erased active record is missing from the answer.
        table->newIterator(iterator);
        for (; !iterator->done(); iterator->step()) {
            AcDbViewportTableRecord* record = nullptr;
            iterator->getRecord(record, AcDb::kForRead);
            const ACHAR* name = nullptr;
            record->getName(name);
            // The comparison is exact, capitals included, so the editor has to give a record it
            // adds precisely this name.
            if (std::wstring(name) == L"*Active")
                ids.push_back(record->objectId());
            record->close();
        }
        delete iterator;
        table->close();
        return ids;
    }

    // Adds a further active record. The height serves as its mark, by which a test can tell
    // whether the record was written to later.
    AcDbObjectId addActive(double height) const {
        AcDbViewportTable* table = nullptr;
        EXPECT_EQ(acdbOpenObject(table, db()->viewportTableId(), AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbViewportTableRecord();
        record->setName(L"*Active");
        record->setHeight(height);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Acad::eOk) << "viewport records may share their name";
        record->close();
        table->close();
        return id;
    }

    // The record belongs to no database, and the caller closes it. The view is off centre, twisted
    // and in perspective, so a field that is dropped on the way is unlikely to be hidden by a
    // default.
    static AcDbViewportTableRecord* sampleRecord() {
        auto* record = new AcDbViewportTableRecord();
        record->setName(L"*Active");
        record->setLowerLeftCorner(AcGePoint2d(0.25, 0.0));
        record->setUpperRightCorner(AcGePoint2d(1.0, 0.5));
        record->setCenterPoint(AcGePoint2d(12.5, -3.0));
        record->setHeight(40.0);
        record->setWidth(60.0);
        record->setTarget(AcGePoint3d(1, 2, 3));
        record->setViewDirection(AcGeVector3d(1, -1, 1));
        record->setViewTwist(0.5);
        record->setLensLength(35.0);
        record->setPerspectiveEnabled(true);
        return record;
    }

    // A tolerance of zero demands equal numbers. The view direction is compared by isEqualTo and
    // does not use the tolerance.
    static void expectSameView(const AcDbViewportTableRecord& a, const AcDbViewportTableRecord& b,
                               double tol) {
        EXPECT_NEAR(a.lowerLeftCorner().x, b.lowerLeftCorner().x, tol);
        EXPECT_NEAR(a.upperRightCorner().y, b.upperRightCorner().y, tol);
        EXPECT_NEAR(a.centerPoint().x, b.centerPoint().x, tol);
        EXPECT_NEAR(a.centerPoint().y, b.centerPoint().y, tol);
        EXPECT_NEAR(a.height(), b.height(), tol);
        EXPECT_NEAR(a.width(), b.width(), tol);
        EXPECT_NEAR(a.target().z, b.target().z, tol);
        EXPECT_TRUE(a.viewDirection().isEqualTo(b.viewDirection()));
        EXPECT_NEAR(a.viewTwist(), b.viewTwist(), tol);
        EXPECT_NEAR(a.lensLength(), b.lensLength(), tol);
        EXPECT_EQ(a.perspectiveEnabled(), b.perspectiveEnabled());
    }
};

TEST_F(ViewportTable, ARecordFiledOutAndInShowsTheSameView) {
    AcDbViewportTableRecord* source = sampleRecord();
    struct Case {
        const char* name;
        // A call through a function pointer cannot use default arguments, so the filer type is
        // spelled out where the round trip is made.
        Acad::ErrorStatus (*roundTrip)(const AcDbObject&, AcDbObject&, AcDb::FilerType);
        double tolerance;
    };
    // The binary form stores the doubles themselves, so nothing may change. DXF keeps the width as
    // a ratio to the height, here 60 over 40, and the twist in degrees, so reading back involves
    // arithmetic that can round.
    const Case cases[] = {{"Binary", &omrc::test::dwgRoundTrip, 0.0},
                          {"Dxf", &omrc::test::dxfRoundTrip, 1e-9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* copy = new AcDbViewportTableRecord();
        EXPECT_EQ(c.roundTrip(*source, *copy, AcDb::kFileFiler), Acad::eOk);
        expectSameView(*copy, *source, c.tolerance);
        copy->close();
    }

    AcDbDeepCloneFiler filer;
    ASSERT_EQ(source->dwgOut(&filer), Acad::eOk);
    // Writing leaves the filer at the end of its data, so it goes back to the start before the
    // copy reads.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    auto* copy = new AcDbViewportTableRecord();
    EXPECT_EQ(copy->dwgIn(&filer), Acad::eOk);
    expectSameView(*copy, *source, /*tol=*/0.0);
    copy->close();
    source->close();
}

// The binary reader must refuse a stream that ends early and values that no view can have. The
// setters refuse most such values, so the test writes a valid record and alters its bytes.
TEST_F(ViewportTable, AViewThatCannotBeShownIsRefusedOnReading) {
    AcDbViewportTableRecord* source = sampleRecord();
    DwgMemoryFiler filer(db());
    ASSERT_EQ(source->dwgOut(&filer), Acad::eOk);
    std::vector<Adesk::UInt8> bytes = filer.bytes();
    // Four bytes are half a double, so the cut is smaller than one such value and tests that a
    // partial read is noticed.
    bytes.resize(bytes.size() - 4);
    filer.setBytes(bytes);
    auto* copy = new AcDbViewportTableRecord();
    EXPECT_NE(copy->dwgIn(&filer), Acad::eOk) << "a shortened stream";
    copy->close();
    // Values the setters refuse or cannot hold are patched into the stream
    // over a marked value: a height so small that the width over it, which
    // DXF keeps, overflows; a direction that is not a number; a twist too
    // large for the degrees DXF keeps it in.
    EXPECT_EQ(source->setHeight(1e-309), Acad::eInvalidInput);
    EXPECT_EQ(source->setViewDirection(AcGeVector3d(0, std::nan(""), 1)), Acad::eInvalidInput);
    constexpr double kMarked = 12345.5;
    // A width of 60 over a height of 1e-309 is about 6e310, and 1e308 radians are about 5.7e309
    // degrees. Both are beyond the largest double, about 1.8e308, although the patched values
    // themselves are finite.
    const struct {
        const char* what;
        // The functions return nothing, as an ASSERT inside them requires, and capture nothing, so
        // they convert to a plain pointer.
        void (*mark)(AcDbViewportTableRecord&);
        double patched;
    } cases[] = {
        {"a height too small for its width",
         [](AcDbViewportTableRecord& r) { ASSERT_EQ(r.setHeight(kMarked), Acad::eOk); }, 1e-309},
        {"a direction that is not a number",
         [](AcDbViewportTableRecord& r) {
             ASSERT_EQ(r.setViewDirection(AcGeVector3d(0, kMarked, 1)), Acad::eOk);
         },
         std::nan("")},
        {"a twist too large for degrees",
         [](AcDbViewportTableRecord& r) { r.setViewTwist(kMarked); }, 1e308},
    };
    for (const auto& c : cases) {
        // The mark is an ordinary number that the record accepts, so the writing succeeds and the
        // position of the field can be found afterwards.
        c.mark(*source);
        DwgMemoryFiler patched(db());
        ASSERT_EQ(source->dwgOut(&patched), Acad::eOk);
        std::vector<Adesk::UInt8> patchedBytes = patched.bytes();
        // The mark is searched for as the bytes it has in memory, which works as long as the filer
        // stores doubles in that same order. The assertion below catches the case where it is not
        // found.
        const auto* marked = reinterpret_cast<const Adesk::UInt8*>(&kMarked);
        const auto at =
            std::search(patchedBytes.begin(), patchedBytes.end(), marked, marked + sizeof kMarked);
        ASSERT_NE(at, patchedBytes.end()) << c.what;
        // One double replaces another, so the length and the rest of the stream stay the same and
        // the refusal can be put down to this value.
        std::memcpy(&*at, &c.patched, sizeof c.patched);
        patched.setBytes(patchedBytes);
        copy = new AcDbViewportTableRecord();
        EXPECT_EQ(copy->dwgIn(&patched), Acad::eInvalidInput) << c.what;
        copy->close();
        // Only one value carries the mark at a time.
        ASSERT_EQ(source->setHeight(10.0), Acad::eOk);
        ASSERT_EQ(source->setViewDirection(AcGeVector3d::kZAxis), Acad::eOk);
        source->setViewTwist(0.0);
    }
    // Zero is refused for the height, and so is a direction without length. The record is unharmed
    // by either call and is then closed.
    EXPECT_EQ(source->setHeight(0.0), Acad::eInvalidInput);
    EXPECT_EQ(source->setViewDirection(AcGeVector3d(0, 0, 0)), Acad::eInvalidInput);
    source->close();
}

TEST_F(ViewportTable, TheEditorWritesItsViewIntoTheFirstActiveRecord) {
    const std::vector<AcDbObjectId> initial = activeRecords();
    ASSERT_EQ(initial.size(), 1u) << "a default drawing has one";
    // The new record is added after the default one, which makes it the second in table order. Its
    // height of 7 differs from the 80 the editor is given below.
    const AcDbObjectId second = addActive(7.0);
    hostActiveViewport().viewDirection = AcGeVector3d(0, -1, 0);
    hostActiveViewport().height = 80.0;
    ASSERT_EQ(acedVports2VportTableRecords(), Acad::eOk);

    AcDbViewportTableRecord* first = nullptr;
    ASSERT_EQ(acdbOpenObject(first, initial.front(), AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(first->viewDirection().isEqualTo(AcGeVector3d(0, -1, 0)));
    EXPECT_DOUBLE_EQ(first->height(), 80.0);
    first->close();
    AcDbViewportTableRecord* other = nullptr;
    ASSERT_EQ(acdbOpenObject(other, second, AcDb::kForRead), Acad::eOk);
    EXPECT_DOUBLE_EQ(other->height(), 7.0) << "further records are left as they are";
    other->close();

    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(acdbOpenObject(layers, db()->layerTableId(), AcDb::kForWrite), Acad::eOk);
    auto* duplicate = new AcDbLayerTableRecord();
    // The same kind of addition that addActive makes is tried on the layer table, where "0"
    // already exists. Sharing a name is a privilege of the viewport table.
    duplicate->setName(L"0");
    EXPECT_EQ(layers->add(duplicate), Acad::eDuplicateKey)
        << "other tables still refuse a shared name";
    duplicate->close();
    layers->close();
}

TEST_F(ViewportTable, AnActiveRecordIsAddedWhenThereIsNone) {
    AcDbViewportTableRecord* record = nullptr;
    // The default drawing's one active record is erased, which leaves the editor nothing to write
    // into. The record is closed before the editor's call, so that call is not refused for an open
    // record.
    ASSERT_EQ(acdbOpenObject(record, activeRecords().front(), AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(record->erase(), Acad::eOk);
    record->close();
    ASSERT_TRUE(activeRecords().empty());
    ASSERT_EQ(acedVports2VportTableRecords(), Acad::eOk);
    // Exactly one record shows that the editor added what was missing and did so once.
    EXPECT_EQ(activeRecords().size(), 1u);

    AcDbViewportTableRecord* held = nullptr;
    ASSERT_EQ(acdbOpenObject(held, activeRecords().front(), AcDb::kForWrite), Acad::eOk);
    // The editor has to write into the record held open here, so its call fails and passes on the
    // status of the refused open.
    EXPECT_EQ(acedVports2VportTableRecords(), Acad::eWasOpenForWrite);
    held->close();
}

} // namespace
