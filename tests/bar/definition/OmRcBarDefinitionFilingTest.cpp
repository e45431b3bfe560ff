// The bar definition's record in both formats: the default record, round
// trips, older and newer data versions, damaged groups and variant records.
#include "bar/definition/OmRcBarDefinition.h"

#include "tests/bar/definition/BarDefinitionRecords.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/HostTestClasses.h"

#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

enum class Format { dwg, dxf };

/// Writes `source` in `format` and reads the stream into `target`.
Acad::ErrorStatus roundTrip(Format format, const OmRcBarDefinition& source,
                            OmRcBarDefinition& target, AcDbDatabase* db) {
    // `kFileFiler` makes both trips a save to and a load from a file, as opposed to a copy or an
    // undo record.
    return format == Format::dwg ? dwgRoundTripOn(source, target, AcDb::kFileFiler, db)
                                 : dxfRoundTripOn(source, target, AcDb::kFileFiler, db);
}

// Writes the bar's own fields without the base classes' part, so sizes and bytes can be compared
// for this record alone, and `dwgInBarFields` can read the result directly.
std::vector<Adesk::UInt8> dwgBytes(const OmRcBarDefinition& definition, AcDbDatabase* db,
                                   bool withVertices = true) {
    DwgMemoryFiler filer(db);
    EXPECT_EQ(definition.dwgOutBarFields(&filer, withVertices), Acad::eOk);
    return filer.bytes();
}

// Keeps the codes in stream order, repeats included, so that a whole record's layout can be
// compared in one step.
std::vector<int> codesOf(const std::vector<DxfGroup>& groups) {
    std::vector<int> codes;
    for (const DxfGroup& group : groups)
        codes.push_back(group.code);
    return codes;
}

class OmRcBarDefinitionFiling : public testing::Test {
protected:
    BarDrawing drawing;
};

// The default record.

TEST_F(OmRcBarDefinitionFiling, ADefaultDefinitionWritesTheDefaultDxfRecord) {
    OmRcBarDefinition definition;
    DxfMemoryFiler filer(&drawing.db);
    ASSERT_EQ(definition.dxfOutFields(&filer), Acad::eOk);
    const std::vector<DxfGroup> groups = definitionGroups(filer);

    // Each end writes its type, six reals and a direction. Groups 43 and 44 are the requested
    // pair, which a version 3 record does not have.
    const std::vector<int> endCodes = {70, 50, 40, 41, 42, 43, 44, 10};
    // From the subclass marker to the vertex count. The count is 0 here, so the ends follow it
    // directly with no vertex groups between.
    std::vector<int> expected = {100, 70, 70, 300, 300, 300, 1, 40, 70};
    for (int end = 0; end < 2; ++end)
        expected.insert(expected.end(), endCodes.begin(), endCodes.end());
    const std::vector<int> rest = {70,  71, 40, 40, 40, 90,  10,  11, 280, 70,
                                   40,  40, 70, 40, 40, 300, 300, 10, 280, 70,
                                   330, 90, 90, 10, 11, 12,  13,  10, 280, 280};
    expected.insert(expected.end(), rest.begin(), rest.end());
    // Stops the test on a mismatch, because the lookups below find a value by counting groups of
    // one code and would name the wrong field if one were extra or missing.
    ASSERT_EQ(codesOf(groups), expected);

    // The `occurrence`-th group (from 0) of `code`.
    auto group = [&groups](int code, int occurrence) -> const DxfGroup& {
        // The count goes down only on a group of the right code, since `&&` skips the decrement
        // otherwise. For `group(70, 2)` the class mark and the data version take it from 2 to 0,
        // and the third 70, the vertex count, is returned.
        for (const DxfGroup& candidate : groups)
            if (candidate.code == code && occurrence-- == 0)
                return candidate;
        // Static because the lambda returns a reference, which must outlive the call when no group
        // is found.
        static const DxfGroup kMissing;
        ADD_FAILURE() << "no group " << code;
        return kMissing;
    };
    EXPECT_EQ(group(100, 0).text, L"OmRcBarDefinition");
    EXPECT_EQ(group(70, 0).integer, 23) << "class mark";
    EXPECT_EQ(group(70, 1).integer, 6) << "data version";
    for (int text = 0; text < 3; ++text)
        EXPECT_EQ(group(300, text).text, L"") << "item and texts, group 300 #" << text;
    EXPECT_EQ(group(1, 0).text, L"") << "name";
    EXPECT_EQ(group(70, 2).integer, 0) << "no vertices";
    // Groups 70 #3 and #4 are the two end types.
    EXPECT_EQ(group(70, 5).integer, -1) << "closure";
    EXPECT_EQ(group(71, 0).integer, -1) << "effective closure";
    // The expected value is taken from the drawing, because a new definition's record follows the
    // drawing's setting here and not a constant.
    EXPECT_EQ(group(90, 0).integer, drawing.db.isolines());
    EXPECT_EQ(group(280, 0).integer, 1) << "measured on the axis";
    EXPECT_EQ(group(70, 7).integer, -1) << "segment rounding mode";
    EXPECT_EQ(group(300, 3).text, L"?");
    EXPECT_EQ(group(300, 4).text, L"?");
    EXPECT_EQ(group(280, 1).integer, 0) << "not variable";
    EXPECT_EQ(group(280, 2).integer, 1) << "shown";
    EXPECT_EQ(group(280, 3).integer, 0) << "not counted by formwork";
}

TEST_F(OmRcBarDefinitionFiling, ADefaultDefinitionWritesTheDefaultDwgRecord) {
    OmRcBarDefinition definition;
    DwgMemoryFiler filer(&drawing.db);
    ASSERT_EQ(definition.dwgOutFields(&filer), Acad::eOk);
    // Writing leaves the filer at the end of the stream, so it has to go back before anything is
    // read.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);

    // The base classes' part first, then the record field by field.
    OmRcBarDefinition reader;
    // The qualified call reads only the base part and leaves the filer at the class mark. The
    // reader's own override would go on through the whole record.
    ASSERT_EQ(reader.OmRcObject::dwgInFields(&filer), Acad::eOk);
    Adesk::Int16 mark = 0;
    Adesk::Int16 version = 0;
    filer.readInt16(&mark);
    filer.readInt16(&version);
    EXPECT_EQ(mark, 23);
    EXPECT_EQ(version, 6);
    // The item, the two texts and the name, which DXF writes as three groups 300 and a group 1.
    // The filer allocates each string and the caller has to free it.
    for (int i = 0; i < 4; ++i) {
        ACHAR* text = nullptr;
        filer.readString(&text);
        EXPECT_STREQ(text, L"") << "text " << i;
        delete[] text;
    }
    // The start values differ from the expected zeros, so a read that leaves its argument alone is
    // noticed.
    double diameter = -1.0;
    Adesk::UInt32 vertexCount = 99;
    filer.readDouble(&diameter);
    filer.readUInt32(&vertexCount);
    EXPECT_EQ(diameter, 0.0);
    EXPECT_EQ(vertexCount, 0u);
    // Two ends of type, three doubles, a direction, four doubles.
    for (int end = 0; end < 2; ++end) {
        Adesk::Int16 type = -1;
        filer.readInt16(&type);
        EXPECT_EQ(type, 0);
        double value = 0.0;
        AcGeVector3d direction;
        // These values are read only to move the filer on to the next field. The types and the
        // order must match the writer's, or each later check would look at the wrong bytes.
        filer.readDouble(&value);
        filer.readDouble(&value);
        filer.readVector3d(&direction);
        for (int i = 0; i < 4; ++i)
            filer.readDouble(&value);
    }
    Adesk::Int16 closure = 0;
    Adesk::Int16 effectiveClosure = 0;
    filer.readInt16(&closure);
    filer.readInt16(&effectiveClosure);
    EXPECT_EQ(closure, -1);
    EXPECT_EQ(effectiveClosure, -1);
    double step = 0.0;
    for (int i = 0; i < 3; ++i)
        filer.readDouble(&step);
    // DWG holds this count in 16 bits, where DXF uses the 32-bit group 90.
    Adesk::Int16 isolines = 0;
    filer.readInt16(&isolines);
    EXPECT_EQ(isolines, drawing.db.isolines());
    AcGeVector3d vector;
    filer.readVector3d(&vector);
    filer.readVector3d(&vector);
    Adesk::Boolean onAxis = 0;
    filer.readBoolean(&onAxis);
    EXPECT_EQ(onAxis, 1);
    Adesk::Int16 mode = 0;
    double value = 0.0;
    // This first mode and the reals around it are only stepped over. The variable is used again
    // below, where the second mode, the one for segments, is checked.
    filer.readInt16(&mode);
    filer.readDouble(&value);
    filer.readDouble(&value);
    filer.readInt16(&mode);
    EXPECT_EQ(mode, -1) << "segment rounding mode";
    filer.readDouble(&value);
    filer.readDouble(&value);
    EXPECT_EQ(value, -1.0) << "large bend factor";
    for (int i = 0; i < 2; ++i) {
        ACHAR* text = nullptr;
        filer.readString(&text);
        EXPECT_STREQ(text, L"?") << "member name " << i;
        delete[] text;
    }
    // The record goes on after the member names, so this does not check that the stream is used
    // up, only that the reads so far went well.
    EXPECT_EQ(filer.filerStatus(), Acad::eOk);
}

// Round trips.

struct RoundTripCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    Format format;
    bool withVariants;
};

class OmRcBarDefinitionRoundTrip : public testing::TestWithParam<RoundTripCase> {
protected:
    BarDrawing drawing;
};

TEST_P(OmRcBarDefinitionRoundTrip, GivesBackEverySavedFieldAndTheSameDrawnShape) {
    const RoundTripCase& c = GetParam();
    auto source = makeSavedFieldsDefinition(drawing.db, c.withVariants);
    // The source's drawn points and segment lengths are derived, not saved, so they must be
    // brought up to date before they can be compared. The loaded definition gets no such call
    // here: loading has to rebuild it.
    source->rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    OmRcBarDefinition loaded;

    ASSERT_EQ(roundTrip(c.format, *source, loaded, &drawing.db), Acad::eOk);

    expectSameSavedFields(loaded, *source);
    expectPoints(drawnPoints(loaded), drawnPoints(*source));
    EXPECT_EQ(lengthsOf(loaded.segmentLengths), lengthsOf(source->segmentLengths));
}

INSTANTIATE_TEST_SUITE_P(Formats, OmRcBarDefinitionRoundTrip,
                         testing::Values(RoundTripCase{"DwgPlain", Format::dwg, false},
                                         RoundTripCase{"DwgVariable", Format::dwg, true},
                                         RoundTripCase{"DxfPlain", Format::dxf, false},
                                         RoundTripCase{"DxfVariable", Format::dxf, true}),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                             return info.param.name;
                         });

TEST_F(OmRcBarDefinitionFiling, ReadingDxfReplacesTheChainByTheRecordsVertices) {
    auto source = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/false);
    // The target has seven vertices of its own. A reader that appended to them would end up with
    // seven too many.
    auto target = makeDefinition(
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}});

    ASSERT_EQ(roundTrip(Format::dxf, *source, *target, &drawing.db), Acad::eOk);

    EXPECT_EQ(target->getVertexCount(), source->getVertexCount());
}

TEST_F(OmRcBarDefinitionFiling, AVariableDefinitionWithoutAListLoadsWithoutVariants) {
    for (Format format : {Format::dwg, Format::dxf}) {
        SCOPED_TRACE(format == Format::dwg ? "dwg" : "dxf");
        auto source = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/false);
        // The flag says variable, but there is no list of variants. The writer still has to leave
        // something the reader can step over, or the fields after it would be read from the wrong
        // place.
        source->variable = 1;
        OmRcBarDefinition loaded;

        ASSERT_EQ(roundTrip(format, *source, loaded, &drawing.db), Acad::eOk);

        int first = 0;
        int numbering = 0;
        EXPECT_EQ(loaded.getVariantNumbering(&first, &numbering), 0);
        EXPECT_EQ(loaded.shapeType, source->shapeType) << "the record stays in step";
    }
}

// Data versions.

TEST_F(OmRcBarDefinitionFiling, AVersion3RecordLoadsOlderDefaultsAndSavesBackAsVersion3) {
    auto source = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/false);
    // The data version held by the definition decides which layout is written, so setting it is
    // enough to get an older record.
    source->dataVersion = 3;
    // Plain ends: the rebuild after loading derives a hooked end's lengths
    // from the requested pair, so its bytes would change on saving back.
    source->ends[0].type = 0;
    source->ends[1].type = 0;
    const std::vector<Adesk::UInt8> written = dwgBytes(*source, &drawing.db);
    // Two ends with two requested reals each and one byte: 4 * 8 + 1 = 33 bytes less than the same
    // definition in its current version. The end types differ between the two but do not change
    // the size.
    EXPECT_EQ(written.size(),
              dwgBytes(*makeSavedFieldsDefinition(drawing.db, false), &drawing.db).size() -
                  4 * sizeof(double) - 1)
        << "no requested pairs, no counted-by-formwork byte";

    OmRcBarDefinition loaded;
    // Set against the expected result. A version 3 record has no such byte, so the loader itself
    // has to put the flag back to false.
    loaded.countedByFormwork = true;
    DwgMemoryFiler filer(&drawing.db);
    filer.setBytes(written);
    ASSERT_EQ(loaded.dwgInBarFields(&filer, true), Acad::eOk);

    EXPECT_EQ(loaded.dataVersion, 3);
    for (const OmRcBarEnd& end : loaded.ends) {
        // The record holds no requested pair, so loading fills one in: a length of 0.05, and -1.0
        // for the half that is not in use.
        EXPECT_EQ(end.requestedLength, 0.05);
        EXPECT_EQ(end.requestedLengthInDiameters, -1.0);
    }
    EXPECT_FALSE(loaded.countedByFormwork);
    // A new definition is shown, so false can only have come from the record.
    EXPECT_FALSE(loaded.shown) << "shown is part of version 3";
    // Loading keeps the version at 3 and does not raise it, which is why saving again gives the
    // same bytes.
    EXPECT_EQ(dwgBytes(loaded, &drawing.db), written);

    // The same definition goes on to DXF, which has to leave out the same fields for version 3 as
    // DWG does.
    DxfMemoryFiler dxf(&drawing.db);
    ASSERT_EQ(loaded.dxfOutFields(&dxf), Acad::eOk);
    const std::vector<int> codes = codesOf(definitionGroups(dxf));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 43), 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 44), 0);
    EXPECT_EQ(codes.back(), 280) << "shown closes the record";
    OmRcBarDefinition fromDxf;
    ASSERT_EQ(fromDxf.dxfInFields(&dxf), Acad::eOk);
    expectSameSavedFields(fromDxf, loaded);
}

TEST_F(OmRcBarDefinitionFiling, AVersion4RecordDerivesTheLengthsFromTheRequestedPair) {
    auto source = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/false);
    source->dataVersion = 4;
    source->diameter = 0.02;
    source->ends[0].type = 0; // a plain end keeps what loading gives it
    // With -1.0 as the length, the request is given in diameters alone.
    source->ends[0].requestedLength = -1.0;
    source->ends[0].requestedLengthInDiameters = 12.0;
    source->ends[1].type = 0;
    for (Format format : {Format::dwg, Format::dxf}) {
        SCOPED_TRACE(format == Format::dwg ? "dwg" : "dxf");
        OmRcBarDefinition loaded;

        ASSERT_EQ(roundTrip(format, *source, loaded, &drawing.db), Acad::eOk);

        // 12 diameters of 0.02 give 0.24. The product may be off in its last bits, hence the
        // tolerant comparison, while the 12.0 below is carried over as it is and compared exactly.
        EXPECT_DOUBLE_EQ(loaded.ends[0].length, 0.24);
        EXPECT_EQ(loaded.ends[0].lengthInDiameters, 12.0);
    }
}

// A file's record of a later data version is left out of the drawing in
// either form, where the DXF reader refused the whole file.
TEST_F(OmRcBarDefinitionFiling, LeavesOutANewerDataVersionInBothFormats) {
    auto source = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/false);
    // One above the 6 that a new definition writes.
    source->dataVersion = 7;
    for (Format format : {Format::dwg, Format::dxf}) {
        SCOPED_TRACE(format == Format::dwg ? "dwg" : "dxf");
        OmRcBarDefinition loaded;

        EXPECT_EQ(roundTrip(format, *source, loaded, &drawing.db), Acad::eUndrawableFileValue);

        // The version is stored before the record is refused, so a caller can still see which one
        // it was.
        EXPECT_EQ(loaded.dataVersion, 7);
        // "17" is the item of the source. It follows the version in the record, so finding it here
        // would mean that reading went on. An item that is not set passes as well.
        EXPECT_FALSE(loaded.item.has_value() && *loaded.item == L"17")
            << "nothing after the version is read";
    }
}

TEST_F(OmRcBarDefinitionFiling, ANonFiniteRealIsRefusedInBothFormats) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        // A plain function pointer, so the lambdas may not capture anything. That is why the bad
        // value is handed in as an argument.
        void (*damage)(OmRcBarDefinition& definition, double value);
        double value;
    } cases[] = {
        {"a NaN diameter", [](OmRcBarDefinition& d, double v) { d.diameter = v; }, nan},
        {"an infinite point",
         [](OmRcBarDefinition& d, double v) { d.vertices->at(1)->point.y = v; }, inf},
        {"a NaN end length", [](OmRcBarDefinition& d, double v) { d.ends[1].requestedLength = v; },
         nan},
    };
    for (const auto& c : cases) {
        // A new source for each case keeps one damage from adding to the next.
        auto source = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/false);
        c.damage(*source, c.value);
        for (Format format : {Format::dwg, Format::dxf}) {
            SCOPED_TRACE(std::string(c.name) + (format == Format::dwg ? " in dwg" : " in dxf"));
            OmRcBarDefinition loaded;
            // The trip gives one status for writing and reading together, so the test does not say
            // which half has to refuse the value.
            EXPECT_EQ(roundTrip(format, *source, loaded, &drawing.db), Acad::eInvalidInput);
        }
    }
}

// Damaged DXF records.

TEST_F(OmRcBarDefinitionFiling, AGroupOfAnotherCodeCostsOnlyThatPositionsValue) {
    auto source = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/false);
    DxfMemoryFiler written(&drawing.db);
    ASSERT_EQ(source->dxfOutFields(&written), Acad::eOk);
    std::vector<DxfGroup> groups = listGroups(written);
    // The diameter's group 40 becomes a 41 carrying another value.
    auto diameter =
        std::find_if(groups.begin(), groups.end(), [](const DxfGroup& g) { return g.code == 40; });
    ASSERT_NE(diameter, groups.end());
    diameter->code = 41;
    diameter->real = 9.0;
    auto damaged = filerWith(groups, &drawing.db);
    OmRcBarDefinition loaded;
    // Differs from the 9.0 in the damaged group, so the check below can tell a field left alone
    // from one that took the wrong group's value.
    loaded.diameter = 0.5;

    ASSERT_EQ(loaded.dxfInFields(damaged.get()), Acad::eOk);

    EXPECT_EQ(loaded.diameter, 0.5) << "the field keeps its value";
    // The diameter is the one field expected to differ. Once it is set to the source's, the full
    // comparison shows that each later group still reached its own field.
    loaded.diameter = source->diameter;
    expectSameSavedFields(loaded, *source);
}

TEST_F(OmRcBarDefinitionFiling, ARecordWithoutItsSubclassMarkerIsRefused) {
    auto source = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/false);
    DxfMemoryFiler written(&drawing.db);
    ASSERT_EQ(source->dxfOutFields(&written), Acad::eOk);
    std::vector<DxfGroup> groups = listGroups(written);
    auto marker = std::find_if(groups.begin(), groups.end(), [](const DxfGroup& g) {
        return g.code == 100 && g.text == L"OmRcBarDefinition";
    });
    ASSERT_NE(marker, groups.end());
    // The new name begins with the right one, so a reader that compared only the beginning would
    // accept it.
    marker->text = L"OmRcBarDefinitionRing";
    auto damaged = filerWith(groups, &drawing.db);
    OmRcBarDefinition loaded;

    EXPECT_EQ(loaded.dxfInFields(damaged.get()), Acad::eDxfSubclassMissing);

    // Nothing may be read into the definition before the marker has been checked.
    EXPECT_FALSE(loaded.item.has_value());
}

// Variant records hold their own offset count.

TEST_F(OmRcBarDefinitionFiling, AMissingVariantRecordKeepsTheRestOfTheRecordInStep) {
    for (Format format : {Format::dwg, Format::dxf}) {
        SCOPED_TRACE(format == Format::dwg ? "dwg" : "dxf");
        auto source = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/true);
        (*source->variants)[1].reset();
        OmRcBarDefinition loaded;

        ASSERT_EQ(roundTrip(format, *source, loaded, &drawing.db), Acad::eOk);

        // The empty slot still counts, so the third variant keeps its index 2.
        ASSERT_EQ(loaded.variants->size(), 3u);
        // The slot comes back as a real variant and not as null: one zero offset for each vertex
        // and a quantity of 0.
        const OmRcBarVariant& missing = *(*loaded.variants)[1];
        EXPECT_EQ(missing.offsets.length(), loaded.getVertexCount()) << "fitted to the chain";
        EXPECT_EQ(missing.quantity, 0);
        for (const AcGeVector3d& offset : missing.offsets)
            EXPECT_TRUE(offset.isZeroLength());
        // This variant is read after the gap. Its first offset would be wrong if the reader took
        // more or less for the missing record than the writer put there.
        EXPECT_EQ(*(*loaded.variants)[2]->offsets.begin(),
                  *(*source->variants)[2]->offsets.begin());
        // These fields show in the same way that the record was still in step after the variants.
        EXPECT_EQ(loaded.shapeType, source->shapeType);
        EXPECT_EQ(*loaded.ownerIds, *source->ownerIds);
        EXPECT_EQ(loaded.planePoint, source->planePoint);
        EXPECT_EQ(loaded.countedByFormwork, source->countedByFormwork);
    }
}

TEST_F(OmRcBarDefinitionFiling, ARecordWrittenWithoutVerticesKeepsItsVariantsAsRead) {
    for (Format format : {Format::dwg, Format::dxf}) {
        SCOPED_TRACE(format == Format::dwg ? "dwg" : "dxf");
        // The writer's chain has 5 vertices; the reader's, which the record
        // leaves alone, has 2.
        auto source = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/true);
        auto loaded = makeDefinition({{0, 0, 0}, {1, 0, 0}});
        Acad::ErrorStatus es = Acad::eOk;
        // The two formats are called directly here because the file round trip has no way to leave
        // out the vertices. Writer and reader must both be told false, and the filer has to be
        // taken back to the start by hand between them.
        if (format == Format::dwg) {
            DwgMemoryFiler filer(&drawing.db);
            ASSERT_EQ(source->dwgOutBarFields(&filer, false), Acad::eOk);
            filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
            es = loaded->dwgInBarFields(&filer, /*withVertices=*/false);
        } else {
            DxfMemoryFiler filer(&drawing.db);
            ASSERT_EQ(source->dxfOutBarFields(&filer, false), Acad::eOk);
            filer.rewind();
            es = loaded->dxfInBarFields(&filer, /*withVertices=*/false);
        }
        ASSERT_EQ(es, Acad::eOk);

        EXPECT_EQ(loaded->getVertexCount(), 2) << "the chain is not part of this record";
        ASSERT_EQ(loaded->variants->size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const OmRcBarVariant& variant = *(*loaded->variants)[i];
            // The five offsets stay although the chain has two vertices. Fitting the offsets to
            // the chain, as a full record does, would cut them to 2 here and lose three of them.
            EXPECT_EQ(variant.offsets.length(), 5) << "variant " << i;
            EXPECT_EQ(variant.quantity, (*source->variants)[i]->quantity);
        }
        // The fields after the variants are compared too, since a reader that took the count from
        // its own chain of 2 instead of the variant's 5 would be out of step by now.
        EXPECT_EQ(loaded->shapeType, source->shapeType);
        EXPECT_EQ(*loaded->summaryIds, *source->summaryIds);
        EXPECT_EQ(loaded->shown, source->shown);
    }
}

} // namespace
