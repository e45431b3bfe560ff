// The bar description's DWG and DXF records: every member through both, the
// older versions, damaged bubble texts and counts, the older text form that
// carried only the mark and version, and whole drawings in both forms.
#include "description/OmShBarDescription.h"

#include "description/DescriptionClasses.h"
#include "tests/support/BothForms.h"
#include "tests/support/CutDrawing.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/DxfItemList.h"
#include "tests/support/RecordFiling.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/ed/Transcript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace omrc::test {
namespace {

/// Two bubble texts "A" at (1,2,0) and "B" at (3,4,0).
void addTwoBubbleTexts(OmShBarDescription& description) {
    // Each call adds a template line as well as the text entity, so two lines exist before any
    // ordinary text line is added. The strings and positions differ so that a swap of the two
    // texts shows.
    description.addBubbleText(L"&I");
    description.addBubbleText(L"&I2");
    description.bubbleTexts[0]->setTextString(L"A");
    description.bubbleTexts[0]->setPosition(AcGePoint3d(1, 2, 0));
    description.bubbleTexts[1]->setTextString(L"B");
    description.bubbleTexts[1]->setPosition(AcGePoint3d(3, 4, 0));
}

// Adds the description classes to the drawing with a placed and cut bar, whose ids serve as the
// references that descriptions store.
class BarDescriptionFiling : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerDescriptionClasses();
    }

    /// A description with every member of its own away from its construction
    /// value.
    void fillEveryMember(OmShBarDescription& source) {
        // The bubble texts go in first and the text line after them, which gives the three
        // template lines that the round trip checks.
        addTwoBubbleTexts(source);
        source.addTextLine(L"&N&P&S&D1");
        source.userSized = true;
        source.describedId = placementId;
        source.landingOnLeft = true;
        source.autoSide = true;
        source.bubbleFactor = 1.75;
        source.bubbleTextStyleId = drawing.db.textstyle();
        source.bubbleHeightVector = AcGeVector3d(0.4, 0, 0);
        // The four layer members take ids of four different objects. A record that swaps two of
        // them would pass unnoticed if the ids were equal; that they are not layers does not
        // matter here.
        source.descriptionLayerId = definitionId;
        source.lineLayerId = formworkId;
        source.bubbleTextLayerId = formworkCutId;
        source.textLayerId = viewId;
        source.setXrecordValues(/*first=*/3, /*second=*/9);
        source.bubbleRadius = 0.6;
        source.circleMode = false;
        // Three different ids, so that a lost, repeated or reordered entry makes the lists
        // unequal.
        source.describedIds.append(definitionId);
        source.describedIds.append(formworkCutId);
        source.describedIds.append(viewId);
        source.hideTexts = true;
        source.boxAutoWidth = true;
        source.boxHalfWidth = 0.9;
        source.storedFlag6 = true;
        source.countRepeated = true;
    }
};

// Both forms carry every member, so that a description read back from the
// text form draws its bubble as one read back from the binary form does.
TEST_F(BarDescriptionFiling, BothFormsKeepEveryMember) {
    OmShBarDescription source;
    fillEveryMember(source);
    // Only the second text gets its own size and angles, so the values must be stored for each
    // text and not once for all of them.
    source.bubbleTexts[1]->setHeight(0.35);
    source.bubbleTexts[1]->setWidthFactor(0.8);
    source.bubbleTexts[1]->setRotation(0.5);
    source.bubbleTexts[1]->setOblique(0.25);

    forBothForms([&](FilerForm form) {
        // The entities held before the load are deleted (the sanitizers see a
        // leak otherwise), also those beyond the count.
        OmShBarDescription read;
        // Three old texts against two in the record: two must be replaced and the third must go.
        for (int i = 0; i < 3; ++i)
            read.bubbleTexts.append(new AcDbText(AcGePoint3d(), L"old"));
        ASSERT_EQ(roundTripOn(form, source, read, AcDb::kFileFiler, &drawing.db), Acad::eOk);

        EXPECT_EQ(read.barLoadedMark, 23);
        // The two forms number their versions separately, so a change to one record moves only its
        // own number here.
        EXPECT_EQ(read.barLoadedVersion, form == FilerForm::dwg ? 7 : 5);
        EXPECT_TRUE(read.userSized);
        EXPECT_EQ(read.describedId, placementId);
        EXPECT_TRUE(read.landingOnLeft);
        EXPECT_TRUE(read.autoSide);
        ASSERT_EQ(read.bubbleTextCount, 2);
        ASSERT_EQ(read.bubbleTexts.length(), 2);
        EXPECT_STREQ(read.bubbleTexts[0]->textStringConst(), L"A");
        const AcDbText& text = *read.bubbleTexts[1];
        EXPECT_STREQ(text.textStringConst(), L"B");
        EXPECT_EQ(text.position(), AcGePoint3d(3, 4, 0));
        EXPECT_EQ(text.alignmentPoint(), source.bubbleTexts[1]->alignmentPoint());
        // The test never sets the centre and middle modes; addBubbleText does, and both forms have
        // to carry them.
        EXPECT_EQ(text.horizontalMode(), AcDb::kTextCenter);
        EXPECT_EQ(text.verticalMode(), AcDb::kTextVertMid);
        // These comparisons are exact, without a tolerance, so the doubles must come back
        // unchanged from the text form too.
        EXPECT_EQ(text.height(), 0.35);
        EXPECT_EQ(text.widthFactor(), 0.8);
        EXPECT_EQ(text.rotation(), 0.5);
        EXPECT_EQ(text.oblique(), 0.25);
        EXPECT_EQ(read.bubbleFactor, 1.75);
        EXPECT_EQ(read.bubbleTextStyleId, drawing.db.textstyle());
        EXPECT_EQ(read.bubbleHeightVector, AcGeVector3d(0.4, 0, 0));
        AcDbObjectId layers[4];
        // The order of the arguments is description, line, bubble text and text layer, as the
        // members were set above.
        read.getLayers(&layers[0], &layers[1], &layers[2], &layers[3]);
        EXPECT_EQ(layers[0], definitionId);
        EXPECT_EQ(layers[1], formworkId);
        EXPECT_EQ(layers[2], formworkCutId);
        EXPECT_EQ(layers[3], viewId);
        int first = 0;
        int second = 0;
        ASSERT_TRUE(read.getXrecordValues(&first, &second));
        EXPECT_EQ(first, 3);
        EXPECT_EQ(second, 9);
        EXPECT_EQ(read.bubbleRadius, 0.6);
        EXPECT_FALSE(read.circleMode);
        EXPECT_EQ(read.describedIds, source.describedIds);
        EXPECT_TRUE(read.hideTexts);
        EXPECT_TRUE(read.boxAutoWidth);
        EXPECT_EQ(read.boxHalfWidth, 0.9);
        EXPECT_TRUE(read.storedFlag6);
        EXPECT_TRUE(read.countRepeated);
        // Two lines from the bubble texts and one from the text line.
        EXPECT_EQ(read.templateLines.length(), 3);
    });
}

/// What a hand-made record holds after the description base's data.
struct RecordShape {
    // The defaults describe a sound record of version 7, so a case names only what it changes. The
    // counts stored in the record and the numbers of items really written are separate, which lets
    // a count promise more than follows.
    Adesk::Int32 version = 7;
    Adesk::Int32 textCount = 1;
    int textsWritten = 1;
    Adesk::Int32 idCount = 1;
    int idsWritten = 1;
    double textX = 5.0;
    bool endAfterTexts = false; // the stream ends after the written texts
    bool endAfterIds = false;   // or after the written ids
};

// Writes the record by hand, in the order in which dwgInFields reads it. A new member must be
// added here at the same place, behind a version check if older records lack it, or the later
// values are read out of step.
std::vector<Adesk::UInt8> barRecord(const RecordShape& shape, AcDbObjectId id) {
    OmShBarDescription source;
    DwgMemoryFiler filer(id.database());
    // The qualified call writes the base's part alone. The mark, the version and the members after
    // them are written here, so that they can be given wrong values.
    source.OmShDescription::dwgOutFields(&filer);
    filer.writeInt32(23);
    filer.writeInt32(shape.version);
    filer.writeBoolean(Adesk::kTrue);
    filer.writeSoftPointerId(id);
    filer.writeBoolean(Adesk::kTrue);
    filer.writeBoolean(Adesk::kTrue);
    filer.writeInt32(shape.textCount);
    for (int i = 0; i < shape.textsWritten; ++i) {
        // Text number i stands at Y = i and reads as i, so after a read the string tells which of
        // the written texts was kept.
        AcDbText text(AcGePoint3d(shape.textX, i, 0), std::to_wstring(i).c_str(), {},
                      /*height=*/0.5);
        text.dwgOutFields(&filer);
    }
    // Ends the stream right after the texts, so a reader that believes a larger count runs into
    // the end.
    if (shape.endAfterTexts)
        return filer.bytes();
    filer.writeDouble(1.5);
    filer.writeHardPointerId(AcDbHardPointerId());
    filer.writeVector3d(AcGeVector3d(0.3, 0, 0));
    for (int i = 0; i < 4; ++i)
        filer.writeHardPointerId(AcDbHardPointerId());
    source.indexRecord.dwgOutFields(&filer);
    filer.writeDouble(0.7);
    filer.writeBoolean(Adesk::kFalse);
    filer.writeInt32(shape.idCount);
    for (int i = 0; i < shape.idsWritten; ++i)
        filer.writeSoftPointerId(id);
    if (shape.endAfterIds)
        return filer.bytes();
    filer.writeBoolean(Adesk::kTrue);
    filer.writeBoolean(Adesk::kTrue);
    filer.writeDouble(0.25);
    // The stored flag exists from version 6 and is written as false; the repeat flag exists from
    // version 7 and is written as true. The test sets both to true before reading, so each version
    // leaves a pair of its own.
    if (shape.version >= 6)
        filer.writeBoolean(Adesk::kFalse);
    if (shape.version >= 7)
        filer.writeBoolean(Adesk::kTrue);
    return filer.bytes();
}

TEST_F(BarDescriptionFiling, OlderVersionsDamagedTextsAndCountsTheStreamCannotHold) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The largest count a record can state. A reader that reserved room for it before reading
    // would ask for far too much memory.
    const int huge = std::numeric_limits<Adesk::Int32>::max();
    // With both flags true before the read, version 7 gives false and true. Version 6 reads the
    // stored flag as false and sets the repeat flag to false, as the record has none. Versions 4
    // and 5 leave the stored flag true and still set the repeat flag to false.
    const struct {
        const char* name;
        RecordShape shape;
        Acad::ErrorStatus status;
        int texts;          // bubble texts held after the read
        bool storedFlag6;   // the reader's value was true before
        bool countRepeated; // and this one too
        int ids;
    } cases[] = {
        {"version 7", {}, Acad::eOk, 1, false, true, 1},
        {"version 6 reads the stored flag", {.version = 6}, Acad::eOk, 1, false, false, 1},
        {"version 5 keeps the stored flag", {.version = 5}, Acad::eOk, 1, true, false, 1},
        {"version 4", {.version = 4}, Acad::eOk, 1, true, false, 1},
        {"version 3 is refused", {.version = 3}, Acad::eNewerDataVersion, 0, true, true, 0},
        {"version 8 is refused", {.version = 8}, Acad::eNewerDataVersion, 0, true, true, 0},
        {"a NaN position loads at the origin", {.textX = nan}, Acad::eOk, 1, false, true, 1},
        {"three bubble texts keep the first two",
         {.textCount = 3, .textsWritten = 3},
         Acad::eOk,
         2,
         false,
         true,
         1},
        {"a text count beyond the stream",
         {.textCount = huge, .textsWritten = 1, .endAfterTexts = true},
         Acad::eEndOfFile,
         1,
         true,
         true,
         0},
        {"a negative text count leaves the held texts",
         {.textCount = -1, .textsWritten = 0},
         Acad::eUndrawableFileValue,
         1,
         true,
         true,
         0},
        {"an id count beyond the stream",
         {.idCount = huge, .idsWritten = 2, .endAfterIds = true},
         Acad::eEndOfFile,
         1,
         true,
         true,
         2},
        {"a negative id count",
         {.idCount = -3, .idsWritten = 0},
         Acad::eUndrawableFileValue,
         1,
         true,
         true,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler filer(&drawing.db);
        filer.setBytes(barRecord(c.shape, placementId));
        OmShBarDescription read;
        read.storedFlag6 = true;
        read.countRepeated = true;
        // One text held before the read shows whether a failed read replaced it or left it alone.
        read.bubbleTexts.append(new AcDbText(AcGePoint3d(), L"old"));
        const Acad::ErrorStatus status = read.dwgInFields(&filer);
        // For a stream that ends early any failure will do; the exact status is compared for the
        // other outcomes.
        if (c.status == Acad::eOk || c.status == Acad::eNewerDataVersion ||
            c.status == Acad::eUndrawableFileValue)
            EXPECT_EQ(status, c.status);
        else
            EXPECT_NE(status, Acad::eOk);
        // The mark and the version are kept even when the version is refused.
        EXPECT_EQ(read.barLoadedMark, 23);
        EXPECT_EQ(read.barLoadedVersion, c.shape.version);
        EXPECT_EQ(read.storedFlag6, c.storedFlag6);
        EXPECT_EQ(read.countRepeated, c.countRepeated);
        // A count beyond the stream keeps what was read before the end: two ids were written, so
        // two are held.
        EXPECT_EQ(read.describedIds.length(), c.ids);
        if (c.status == Acad::eNewerDataVersion) {
            EXPECT_FALSE(read.userSized) << "nothing after the version is read";
            EXPECT_EQ(read.bubbleTexts.length(), 1) << "the held texts stay";
            continue;
        }
        EXPECT_EQ(read.bubbleTexts.length(), c.texts);
        // With a negative count no text was written and the one held is the old one, so there is
        // no written position or string to compare.
        if (c.texts > 0 && c.shape.textsWritten > 0) {
            // A value differs from itself only when it is NaN. Such a text is expected at the
            // origin, while a sound one stands at (5, 0, 0).
            const AcGePoint3d expected = c.shape.textX == c.shape.textX
                                             ? AcGePoint3d(c.shape.textX, 0, 0)
                                             : AcGePoint3d::kOrigin;
            EXPECT_EQ(read.bubbleTexts[0]->position(), expected);
            // Looks at the last text held. With three written and two kept it is index 1 and must
            // read "1", so the third was dropped and not the first.
            EXPECT_STREQ(read.bubbleTexts[c.texts - 1]->textStringConst(),
                         std::to_wstring(c.texts - 1).c_str());
        }
        // These values lie behind the texts in the record. That they are right also after three
        // texts shows that the dropped one was still read through, which keeps the reader in step.
        if (c.status == Acad::eOk) {
            EXPECT_EQ(read.bubbleTextCount, c.texts);
            EXPECT_EQ(read.boxHalfWidth, 0.25);
            EXPECT_EQ(read.bubbleRadius, 0.7);
        }
    }
}

// A text form of version 4, as older files hold it, ends after its version:
// it reads, and the members keep the values they had.
TEST_F(BarDescriptionFiling, AnOlderTextFormWithoutTheMembersStillReads) {
    OmShBarDescription source;
    source.addTextLine(L"&N");
    source.setPosition(AcGePoint3d(2, 3, 0));
    DxfMemoryFiler older;
    // The base's part comes from the class itself; the marker, the mark 23 and the version 4
    // follow by hand, and then the record ends.
    ASSERT_EQ(source.OmShDescription::dxfOutFields(&older), Acad::eOk);
    older.writeSubclassData(L"OmShBarDescription");
    older.writeInt16(AcDb::kDxfInt16, /*value=*/23);
    older.writeInt16(static_cast<AcDb::DxfCode>(71), /*value=*/4);
    older.rewind();

    OmShBarDescription kept;
    // None of these values is in the record, so each must outlast the read, whereas the position
    // comes from the base's part.
    kept.describedId = formworkCutId;
    kept.bubbleRadius = 9.0;
    kept.addBubbleText(L"&I");
    ASSERT_EQ(kept.dxfInFields(&older), Acad::eOk);
    EXPECT_EQ(kept.position, AcGePoint3d(2, 3, 0));
    EXPECT_EQ(kept.barLoadedVersion, 4);
    EXPECT_EQ(kept.describedId, formworkCutId);
    EXPECT_EQ(kept.bubbleRadius, 9.0);
    EXPECT_EQ(kept.bubbleTextCount, 1);
}

// The members' groups come after the version in their order; a record that
// lacks one ends at it, and one that gives a negative count is refused as a
// value no description holds, which leaves the description out of an opened
// drawing rather than refusing the whole file.
TEST_F(BarDescriptionFiling, TheTextFormEndsAtAMissingOrDamagedMember) {
    OmShBarDescription source;
    fillEveryMember(source);
    DxfMemoryFiler filer;
    ASSERT_EQ(source.dxfOutFields(&filer), Acad::eOk);
    // The groups as written; their texts stay with the filer.
    filer.rewind();
    // The copies share their string pointers with the filer, so `filer` has to outlive this list
    // and the damaged copies made from it.
    std::vector<resbuf> groups;
    for (resbuf item{}; !filer.atEOF() && filer.readResBuf(&item) == Acad::eOk;)
        groups.push_back(item);
    // Group code 71 alone could also belong to the base's part, so the value 5 is required too.
    // The checks below confirm the match: the mark's group 70 stands before it and the subclass
    // marker before that.
    const auto isVersion = [](const resbuf& item) {
        return item.restype == 71 && item.resval.rint == 5;
    };
    const auto version = std::find_if(groups.begin(), groups.end(), isVersion);
    ASSERT_NE(version, groups.end());
    EXPECT_EQ((version - 1)->restype, 70);
    EXPECT_EQ((version - 2)->restype, AcDb::kDxfSubclass);
    // An index rather than the iterator, because each case searches its own copy of the list.
    const auto versionAt = static_cast<std::size_t>(version - groups.begin());

    // The first two cases turn a group into one of another code, which to the reader is the same
    // as a missing member. The last two keep the code and make the count negative, which gives
    // another status and no message to look for.
    const struct {
        const char* name;
        short replacedCode; // the first group of this code after the version
        short code;         // becomes a group of this code
        Adesk::Int32 value;
        Acad::ErrorStatus status;
        const wchar_t* message;
    } cases[] = {
        {"the user size missing", 290, 72, 1, Acad::eDxfSubclassMissing,
         L"\nError: expected group code 290"},
        {"a bubble text's vertical mode missing", 77, 78, 0, Acad::eDxfSubclassMissing,
         L"\nError: expected group code 77"},
        {"a negative bubble text count", 90, 90, -1, Acad::eUndrawableFileValue, nullptr},
        {"a negative count of further described objects", 91, 91, -2, Acad::eUndrawableFileValue,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<resbuf> damaged = groups;
        std::size_t at = versionAt;
        // The search starts at the version, so a group of the same code in the base's part stays
        // untouched.
        while (at < damaged.size() && damaged[at].restype != c.replacedCode)
            ++at;
        // Fails when the record no longer has the group, rather than testing an undamaged record.
        ASSERT_LT(at, damaged.size());
        damaged[at].restype = c.code;
        // Groups 90 to 99 hold 32-bit integers and are read from the long member of the union; the
        // other codes used here take the short one.
        if (c.code >= 90 && c.code <= 99)
            damaged[at].resval.rlong = c.value;
        else
            damaged[at].resval.rint = static_cast<short>(c.value);
        DxfMemoryFiler read;
        for (const resbuf& item : damaged)
            read.writeResBuf(item);
        read.rewind();
        // Cleared for each case, so that a message left by the case before cannot satisfy the
        // check.
        hostTranscript().clear();
        OmShBarDescription target;
        EXPECT_EQ(target.dxfInFields(&read), c.status);
        if (c.message != nullptr) {
            EXPECT_THAT(hostTranscript().text(), testing::HasSubstr(c.message));
        }
    }

    // A record without the version or the marker.
    for (bool withMarker : {true, false}) {
        SCOPED_TRACE(withMarker ? "no version" : "no marker");
        DxfMemoryFiler damaged;
        source.OmShDescription::dxfOutFields(&damaged);
        if (withMarker)
            damaged.writeSubclassData(L"OmShBarDescription");
        damaged.writeInt16(AcDb::kDxfInt16, /*value=*/23);
        damaged.writeInt16(static_cast<AcDb::DxfCode>(72), /*value=*/4);
        damaged.rewind();
        hostTranscript().clear();
        OmShBarDescription read;
        EXPECT_EQ(read.dxfInFields(&damaged), Acad::eDxfSubclassMissing);
        if (withMarker) {
            EXPECT_THAT(hostTranscript().text(),
                        testing::HasSubstr(L"\nError: expected group code 71"));
        }
    }
}

// Takes the set-up of the filing tests and adds the drawing form as the parameter, so the body
// below runs once for each form.
class BarDescriptionDrawingFiles : public BarDescriptionFiling,
                                   public testing::WithParamInterface<DrawingForm> {};

TEST_P(BarDescriptionDrawingFiles, SaveOpenAndSaveGiveEqualFiles) {
    auto* description = new OmShBarDescription();
    // Initialised without settings, it gets a bubble line first and then the given text, which is
    // why the text is looked up at index 1 after reopening.
    description->initialize(/*settings=*/nullptr, L"&N&P&S&D1", placementId);
    description->setPosition(AcGePoint3d(5, 5, 0));
    description->describedIds.append(placementId);
    const AcDbObjectId descriptionId = appendToModelSpace(description);

    TempFolder folder;
    const auto trip = settledRoundTrip(drawing.db, GetParam(), folder.path());
    ASSERT_NE(trip.reopened, nullptr);
    // Equal files mean that nothing is lost, added or reordered when a saved drawing is opened and
    // saved again.
    EXPECT_TRUE(trip.first == trip.second) << "the second save differs from the first";
    AcDbObjectId id;
    // Object ids hold only within one open database, while handles are stored in the file, so the
    // description is found again by its handle. The false argument keeps the lookup from creating
    // an entry.
    ASSERT_EQ(trip.reopened->getAcDbObjectId(id, false, descriptionId.handle()), Acad::eOk);
    AcDbObjectPointer<OmShBarDescription> read(id, AcDb::kForRead);
    ASSERT_EQ(read.openStatus(), Acad::eOk);
    EXPECT_EQ(read->position, AcGePoint3d(5, 5, 0));
    ASSERT_EQ(read->templateLines.length(), 2);
    EXPECT_STREQ(read->templateLines.at(1).getText(), L"&N&P&S&D1");
    EXPECT_EQ(read->bubbleTextCount, 1);
    // Holds the one id appended above; the placement given to initialize is not added to this
    // list.
    EXPECT_EQ(read->describedIds.length(), 1);
    // The audit reads DXF, so the other form ends here.
    if (GetParam() != DrawingForm::dxf)
        return;
    const std::string output = ezdxfAuditOf(folder.path() / "second.dxf");
    SCOPED_TRACE(output);
    // A newline is put before the output and around each expected text, so only whole lines match:
    // "errors 0" is not found in a longer line that merely contains it.
    for (const char* expected : {"errors 0", "fixes 0", "entity OMSHBARDESCRIPTION"})
        EXPECT_NE(("\n" + output).find(std::string("\n") + expected + "\n"), std::string::npos)
            << expected;
}

// Makes one test for each form in the list and names it after the form, so a failure shows which
// form it came from.
INSTANTIATE_TEST_SUITE_P(BothForms, BarDescriptionDrawingFiles,
                         testing::ValuesIn(omrc::test::kBothDrawingForms),
                         omrc::test::formTestName<testing::TestParamInfo<DrawingForm>>);

} // namespace
} // namespace omrc::test
