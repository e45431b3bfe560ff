// The filing tests' definitions and DXF group lists.
#include "tests/bar/definition/BarDefinitionRecords.h"

#include "tests/support/HostTestClasses.h"

#include "host/db/AcDbDatabase.h"

#include <gtest/gtest.h>

namespace omrc::test {

namespace {

// The constructor is given twice the bend radius, so 0.04 goes in as 0.08. The caller takes over
// the raw pointer; here it goes straight into the vertex array.
OmRcBarVertex* vertexAt(const AcGePoint3d& point, double offsetLength, int arcStart, int onBoundary,
                        double bendRadius, double angle) {
    auto* vertex = new OmRcBarVertex(point, AcGeVector3d(0.0, 0.0, 1.0), offsetLength, arcStart,
                                     onBoundary, 2.0 * bendRadius, angle);
    return vertex;
}

// The two lengths are alternatives: the callers pass -1.0 for the one that is not given. `y` sets
// the direction, along +Y or -Y.
OmRcBarEnd hook(double y, double length, double lengthInDiameters) {
    OmRcBarEnd end(AcGeVector3d(0.0, y, 0.0), /*type=*/1, /*hookFactor=*/4.0, /*angle=*/2.3, length,
                   lengthInDiameters);
    return end;
}

// Compares without a tolerance, so a coordinate that loses even its last digit in filing fails the
// test.
void expectSame(const AcGePoint3d& a, const AcGePoint3d& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

void expectSame(const AcGeVector3d& a, const AcGeVector3d& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

} // namespace

std::unique_ptr<OmRcBarDefinition> makeSavedFieldsDefinition(AcDbDatabase& db, bool withVariants) {
    auto definition = std::make_unique<OmRcBarDefinition>();
    OmRcBarDefinition& d = *definition;
    d.vertices->append(vertexAt(AcGePoint3d(0.0, 0.0, 0.0), /*offsetLength=*/0.0, /*arcStart=*/0,
                                /*onBoundary=*/0, /*bendRadius=*/0.0, /*angle=*/0.0));
    d.vertices->append(vertexAt(AcGePoint3d(1.0, 0.0, 0.0), /*offsetLength=*/0.25, /*arcStart=*/1,
                                /*onBoundary=*/1, /*bendRadius=*/0.04, /*angle=*/0.5));
    d.vertices->append(vertexAt(AcGePoint3d(1.2, 0.1, 0.0), /*offsetLength=*/0.0, /*arcStart=*/0,
                                /*onBoundary=*/0, /*bendRadius=*/0.0, /*angle=*/0.0));
    d.vertices->append(vertexAt(AcGePoint3d(1.3, 0.3, 0.0), /*offsetLength=*/0.0, /*arcStart=*/0,
                                /*onBoundary=*/1, /*bendRadius=*/0.05, /*angle=*/1.5));
    d.vertices->append(vertexAt(AcGePoint3d(1.3, 1.4, 0.0), /*offsetLength=*/0.0, /*arcStart=*/0,
                                /*onBoundary=*/0, /*bendRadius=*/0.0, /*angle=*/0.0));
    d.diameter = 0.012;
    d.text1 = L"Stirrup";
    d.text2 = L"B500, top";
    d.item = L"17";
    d.name = L"TT2;300,200";
    d.ends[0] = hook(-1.0, /*length=*/0.1, /*lengthInDiameters=*/-1.0);
    d.ends[1] = hook(1.0, /*length=*/-1.0, /*lengthInDiameters=*/12.0);
    // Set after the hooks are assigned, since assigning an end replaces the whole object. The pair
    // of end 0 does not agree on purpose of storage alone: 0.1 / 0.012 is about 8.33, not 8.5, so
    // a value recomputed from the other would be noticed. For end 1 the two agree: 12 * 0.012 =
    // 0.144.
    d.ends[0].requestedLength = 0.1;
    d.ends[0].requestedLengthInDiameters = 8.5;
    d.ends[1].requestedLength = 0.144;
    d.ends[1].requestedLengthInDiameters = 12.0;
    d.closure = -2;
    d.effectiveClosure = -2;
    d.measuredOnAxis = 0;
    d.totalStep = 0.05;
    d.segmentStep = 0.01;
    d.arcStep = 0.005;
    d.startVector = AcGeVector3d(0.0, -1.0, 0.0);
    d.endVector = AcGeVector3d(1.0, 0.0, 0.0);
    d.startValue = 0.2;
    d.endValue = 0.3;
    d.segmentRoundingMode = 1;
    d.endRoundingMode = 3;
    d.isolines = 12;
    d.ownerIds->append(addClosed(db));
    d.ownerIds->append(addClosed(db));
    d.summaryIds->append(addClosed(db));
    d.minBendFactorSmall = 4.0;
    d.minBendFactorLarge = 7.0;
    d.memberName = L"Beam B1";
    d.memberName2 = L"Column C2";
    d.reservedPoint = AcGePoint3d(5.0, 6.0, 7.0);
    d.reservedId = addClosed(db);
    d.shapeType = 23;
    // A quarter turn about Z with a shift: (1, 0, 0) goes to (10, 21, 30). The matrix is not
    // symmetric, so rows filed as columns would not compare equal.
    d.placement.setCoordSystem(AcGePoint3d(10.0, 20.0, 30.0), AcGeVector3d(0.0, 1.0, 0.0),
                               AcGeVector3d(-1.0, 0.0, 0.0), AcGeVector3d(0.0, 0.0, 1.0));
    d.planePoint = AcGePoint3d(0.5, 0.5, 0.0);
    d.shown = false;
    d.countedByFormwork = true;
    if (withVariants) {
        d.variable = 1;
        d.firstVariantNumber = 3;
        d.variantNumbering = 2;
        d.variants = std::make_unique<OmRcBarVariantList>();
        for (int i = 0; i < 3; ++i) {
            // Built from the finished vertex array, so the five vertices must be in place before
            // this; the offsets at 3 and 4 belong to the last two of them.
            auto variant = std::make_unique<OmRcBarVariant>(d.vertices.get());
            // The Y offsets of the last vertex are 0.1, 0.2 and 0.3 over the three variants, those
            // of the vertex before it 0, 0.05 and 0.1, so variants filed in the wrong order
            // differ.
            variant->offsets[4] = AcGeVector3d(0.0, 0.1 * (i + 1), 0.0);
            variant->offsets[3] = AcGeVector3d(0.0, 0.05 * i, 0.0);
            variant->quantity = i == 1 ? 2 : 1;
            d.variants->push_back(std::move(variant));
        }
    }
    return definition;
}

// Most checks let the comparison go on, so one run reports many differing fields. The counts are
// asserted instead, which ends this function but not the test that called it.
void expectSameSavedFields(const OmRcBarDefinition& actual, const OmRcBarDefinition& expected) {
    EXPECT_EQ(actual.dataVersion, expected.dataVersion);
    EXPECT_EQ(actual.item, expected.item);
    EXPECT_EQ(actual.text1, expected.text1);
    EXPECT_EQ(actual.text2, expected.text2);
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.diameter, expected.diameter);
    // The loop indexes both arrays by the expected count, so a shorter actual array must stop
    // here.
    ASSERT_EQ(actual.getVertexCount(), expected.getVertexCount());
    for (int i = 0; i < expected.getVertexCount(); ++i) {
        SCOPED_TRACE(testing::Message() << "vertex " << i);
        const OmRcBarVertex& a = *actual.vertices->at(i);
        const OmRcBarVertex& e = *expected.vertices->at(i);
        expectSame(a.point, e.point);
        EXPECT_EQ(a.offsetLength, e.offsetLength);
        expectSame(a.offsetDirection, e.offsetDirection);
        EXPECT_EQ(a.arcStart, e.arcStart);
        EXPECT_EQ(a.onBoundary, e.onBoundary);
        EXPECT_EQ(a.bendRadius, e.bendRadius);
        EXPECT_EQ(a.angle, e.angle);
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(testing::Message() << "end " << i);
        const OmRcBarEnd& a = actual.ends[i];
        const OmRcBarEnd& e = expected.ends[i];
        EXPECT_EQ(a.type, e.type);
        EXPECT_EQ(a.hookFactor, e.hookFactor);
        EXPECT_EQ(a.angle, e.angle);
        expectSame(a.direction, e.direction);
        EXPECT_EQ(a.requestedLength, e.requestedLength);
        EXPECT_EQ(a.requestedLengthInDiameters, e.requestedLengthInDiameters);
    }
    EXPECT_EQ(actual.closure, expected.closure);
    EXPECT_EQ(actual.effectiveClosure, expected.effectiveClosure);
    EXPECT_EQ(actual.totalStep, expected.totalStep);
    EXPECT_EQ(actual.segmentStep, expected.segmentStep);
    EXPECT_EQ(actual.arcStep, expected.arcStep);
    EXPECT_EQ(actual.isolines, expected.isolines);
    expectSame(actual.startVector, expected.startVector);
    expectSame(actual.endVector, expected.endVector);
    EXPECT_EQ(actual.measuredOnAxis, expected.measuredOnAxis);
    EXPECT_EQ(actual.endRoundingMode, expected.endRoundingMode);
    EXPECT_EQ(actual.startValue, expected.startValue);
    EXPECT_EQ(actual.endValue, expected.endValue);
    EXPECT_EQ(actual.segmentRoundingMode, expected.segmentRoundingMode);
    EXPECT_EQ(actual.minBendFactorSmall, expected.minBendFactorSmall);
    EXPECT_EQ(actual.minBendFactorLarge, expected.minBendFactorLarge);
    EXPECT_EQ(actual.memberName, expected.memberName);
    EXPECT_EQ(actual.memberName2, expected.memberName2);
    expectSame(actual.reservedPoint, expected.reservedPoint);
    EXPECT_EQ(actual.variable, expected.variable);
    // For a definition that is not variable, the numbering and the variants are left out of the
    // comparison, whatever the two objects hold there.
    if (expected.variable != 0) {
        EXPECT_EQ(actual.firstVariantNumber, expected.firstVariantNumber);
        EXPECT_EQ(actual.variantNumbering, expected.variantNumbering);
        // A null list counts as an empty one, so the two compare equal, and with a count of 0 the
        // loop below never dereferences either pointer.
        const size_t count = expected.variants != nullptr ? expected.variants->size() : 0;
        ASSERT_EQ(actual.variants != nullptr ? actual.variants->size() : 0, count);
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(testing::Message() << "variant " << i);
            const OmRcBarVariant& a = *(*actual.variants)[i];
            const OmRcBarVariant& e = *(*expected.variants)[i];
            ASSERT_EQ(a.offsets.length(), e.offsets.length());
            for (int k = 0; k < e.offsets.length(); ++k)
                expectSame(a.offsets[k], e.offsets[k]);
            EXPECT_EQ(a.quantity, e.quantity);
        }
    }
    EXPECT_EQ(actual.shapeType, expected.shapeType);
    EXPECT_EQ(actual.reservedId, expected.reservedId);
    // Dereferenced to compare the ids and their order rather than the addresses of the lists, so
    // neither list may be null.
    EXPECT_EQ(*actual.ownerIds, *expected.ownerIds);
    EXPECT_EQ(*actual.summaryIds, *expected.summaryIds);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(actual.placement(row, column), expected.placement(row, column));
    expectSame(actual.planePoint, expected.planePoint);
    EXPECT_EQ(actual.shown, expected.shown);
    EXPECT_EQ(actual.countedByFormwork, expected.countedByFormwork);
}

// Reading stops at the end or at the first item that fails, and the list then holds the groups
// read up to there. The filer's position on entry does not matter, and it is lost.
std::vector<DxfGroup> listGroups(DxfMemoryFiler& filer) {
    filer.rewind();
    std::vector<DxfGroup> groups;
    resbuf item{};
    while (!filer.atEOF() && filer.readItem(&item) == Acad::eOk) {
        // A fresh group each turn keeps the members that its code does not use at their defaults,
        // with nothing left from the group before.
        DxfGroup group;
        group.code = item.restype;
        // The value of a resbuf is a union, so the type of the code decides which member may be
        // read.
        switch (acdbGroupCodeToType(static_cast<AcDb::DxfCode>(item.restype))) {
        case AcDb::kDwgText:
            // A std::wstring cannot be made from a null pointer, so a missing string becomes an
            // empty text.
            group.text = item.resval.rstring != nullptr ? item.resval.rstring : L"";
            break;
        case AcDb::kDwgInt8:
        case AcDb::kDwgInt16:
        case AcDb::kDwgBool:
            group.integer = item.resval.rint;
            break;
        case AcDb::kDwgInt32:
            group.integer = item.resval.rlong;
            break;
        case AcDb::kDwgReal:
            group.real = item.resval.rreal;
            break;
        case AcDb::kDwg3Real:
            group.point =
                AcGePoint3d(item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]);
            break;
        case AcDb::kDwgSoftPointerId:
        case AcDb::kDwgHardPointerId:
        case AcDb::kDwgSoftOwnershipId:
        case AcDb::kDwgHardOwnershipId:
            acdbGetObjectId(group.id, item.resval.rlname);
            break;
        // A group of any other type stays in the list with its code alone, so the number and order
        // of groups still match the stream.
        default:
            break;
        }
        groups.push_back(group);
    }
    filer.rewind();
    return groups;
}

// Both the code and the text must match, because other classes write markers with code 100 too.
// The marker itself is the first group returned; without it the result is empty.
std::vector<DxfGroup> definitionGroups(DxfMemoryFiler& filer) {
    std::vector<DxfGroup> groups = listGroups(filer);
    auto marker = groups.begin();
    while (marker != groups.end() && !(marker->code == 100 && marker->text == L"OmRcBarDefinition"))
        ++marker;
    return {marker, groups.end()};
}

// The reverse of listGroups: a list read from one filer, perhaps with groups changed or removed,
// can be written to a new one and read back.
std::unique_ptr<DxfMemoryFiler> filerWith(const std::vector<DxfGroup>& groups, AcDbDatabase* db) {
    auto filer = std::make_unique<DxfMemoryFiler>(db);
    for (const DxfGroup& group : groups) {
        resbuf item{};
        item.restype = static_cast<short>(group.code);
        // A copy, because rstring needs a writable pointer and the group is const. It is declared
        // outside the switch so that it still exists when writeResBuf reads it.
        std::wstring text = group.text;
        switch (acdbGroupCodeToType(static_cast<AcDb::DxfCode>(group.code))) {
        case AcDb::kDwgText:
            item.resval.rstring = text.data();
            break;
        case AcDb::kDwgInt8:
        case AcDb::kDwgInt16:
        case AcDb::kDwgBool:
            // Cut to 16 bits, so the integer must lie in -32768..32767; 70000 would be written as
            // 4464.
            item.resval.rint = static_cast<short>(group.integer);
            break;
        case AcDb::kDwgInt32:
            item.resval.rlong = static_cast<Adesk::Int32>(group.integer);
            break;
        case AcDb::kDwgReal:
            item.resval.rreal = group.real;
            break;
        case AcDb::kDwg3Real:
            item.resval.rpoint[0] = group.point.x;
            item.resval.rpoint[1] = group.point.y;
            item.resval.rpoint[2] = group.point.z;
            break;
        // Unlike in listGroups, all the remaining types are written as ids here, so a code outside
        // the cases above gets the group's id, by default a null one.
        default:
            acdbGetAdsName(item.resval.rlname, group.id);
            break;
        }
        // An ASSERT needs a function that returns void, so a refused group is reported with its
        // code and the rest are still written.
        EXPECT_EQ(filer->writeResBuf(item), Acad::eOk) << "group " << group.code;
    }
    // Writing leaves the position after the last group; a reader has to start at the first.
    filer->rewind();
    return filer;
}

} // namespace omrc::test
