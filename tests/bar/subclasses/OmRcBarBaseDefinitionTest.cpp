// The base definition: its record, its links with the yard definitions, its
// totals over the formworks and its diameter carried to the whole family.
#include "bar/subclasses/OmRcBarBaseDefinition.h"

#include "bar/items/OmRcItemsRegister.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/subclasses/OmRcBarDefinitionBinder.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "bar/subclasses/OmRcBarYardDefinitionBinder.h"
#include "bar/subclasses/OmRcBarYardDefinitionRing.h"
#include "core/OmRcException.h"
#include "core/VxDataBar.h"
#include "tests/support/BarUsers.h"
#include "tests/support/BothForms.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/ProductModulesFixture.h"
#include "tests/support/RingFamilyFixtures.h"

#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/ed/HostVariables.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <numbers>
#include <optional>
#include <string>

namespace omrc::test {
namespace {

/// 5 m up to a diameter of 10 mm, 3 m above it.
double maximumLength(Adesk::Int32, double diameterMm) {
    // The limit of 10.5 leaves room for rounding when metres become millimetres: 0.01 m stays
    // below it and 0.012 m lies above. A bar of 4 m therefore passes at 10 mm and is too long at
    // 12 mm, while one of 2 m passes at both.
    return diameterMm > 10.5 ? 3.0 : 5.0;
}

/// The held definition as a T; null for another class.
template <class T> T* as(const OpenDefinition& opened) {
    // The pointer is borrowed from `opened` and must not be used after that object has gone.
    return T::cast(opened.definition);
}

// Fixture with a fresh drawing per test. The helpers file an object, close it and hand back its
// id, so a test opens what it needs by id and must let go of it before another helper opens the
// same object.
class BaseDefinitionTest : public ProductModulesTest {
protected:
    void SetUp() override {
        ProductModulesTest::SetUp();
        // The diameter tests depend on this limit: the product asks for it by module and function
        // name, and gets the answer of maximumLength.
        registerModule(L"OmRcConcrete.dll", {{"ReadMaxLength", asExport(&maximumLength)}});
    }

    /// `definition` rebuilt and filed under its item text with its number
    /// booked.
    AcDbObjectId file(std::unique_ptr<OmRcBarDefinition> definition) {
        // The geometry is rebuilt and the number booked while the definition is still held here;
        // the last line gives it away.
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        OmRcItemsRegister(&drawing->db).insertItem(definition->itemAsInt());
        return drawing->fileDefinition(std::move(definition));
    }

    /// A base definition of 10 mm (0.01 m) filed under `item`.
    AcDbObjectId fileBase(const ACHAR* item) {
        // The bar lends its diameter and texts; its item 900 gives way to `item`, and its 1 m
        // chain is not taken over by the base.
        const auto plain = makeBar({{0, 0, 0}, {1, 0, 0}}, L"900");
        return file(std::make_unique<OmRcBarBaseDefinition>(*plain, item));
    }

    /// A straight yard definition of 10 mm and `length` m, filed, unlinked.
    AcDbObjectId fileYard(const ACHAR* item, double length) {
        const auto plain = makeBar({{0, 0, 0}, {length, 0, 0}}, item);
        auto yard = std::make_unique<OmRcBarYardDefinition>(*plain, item);
        // A yard definition files itself under the yard dictionary instead of going through
        // file(), which books its number in the register of the ordinary bars.
        EXPECT_EQ(yard->addToDictionary(nullptr, nullptr, nullptr, nullptr, true), Acad::eOk);
        const AcDbObjectId id = yard->objectId();
        yard.release()->close();
        return id;
    }

    // Opens the base for write during the call, so a test calls this before it holds the base
    // itself.
    void link(AcDbObjectId baseId, AcDbObjectId yardId, int count) {
        OpenDefinition base(baseId);
        EXPECT_EQ(as<OmRcBarBaseDefinition>(base)->linkYardDefinitionId(yardId, count), Acad::eOk);
    }

    static bool isErased(AcDbObjectId id) {
        AcDbObject* object = nullptr;
        // Erased objects are opened as well, otherwise the flag could not be read. An id that
        // cannot be opened at all counts as erased.
        if (acdbOpenObject(object, id, AcDb::kForRead, /*openErased=*/true) != Acad::eOk)
            return true;
        const bool erased = object->isErased();
        object->close();
        return erased;
    }

    std::unique_ptr<BarUsersDrawing> drawing = std::make_unique<BarUsersDrawing>();

    // Keeps the order of the base's own list, so tests can compare the sequence of links and not
    // just their contents.
    static std::vector<std::pair<int, AcDbObjectId>> links(const OmRcBarBaseDefinition& base) {
        std::vector<std::pair<int, AcDbObjectId>> out;
        for (const YardLink& link : base.getLinks())
            out.emplace_back(link.count, link.id);
        return out;
    }
};

// Both long constructors take a full bar description, but the base must drop its shape, since its
// length comes from the linked yard definitions. Distinct values such as shape type 22 are passed
// so that one wrongly kept would show.
TEST_F(BaseDefinitionTest, TheFullConstructorsKeepOnlyDiameterTextsItemAndName) {
    struct Case {
        const wchar_t* combined;
        std::optional<std::wstring> text1;
        std::optional<std::wstring> text2;
    };
    // The text is split at the comma and an empty part becomes no text at all: "B500,left" gives
    // both, "B500" just the first, ",left" just the second.
    const Case cases[] = {{L"B500,left", L"B500", L"left"},
                          {L"B500", L"B500", std::nullopt},
                          {L",left", std::nullopt, L"left"}};
    OmRcBarVertexArray chain;
    chain.append(new OmRcBarVertex(AcGePoint3d(0, 0, 0)));
    chain.append(new OmRcBarVertex(AcGePoint3d(2, 0, 0)));
    const OmRcBarEnd end;
    VxDataBar settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::string(c.combined, c.combined + std::wcslen(c.combined)));
        const OmRcBarBaseDefinition withSteps(
            &chain, AcGeMatrix3d::kIdentity, AcGePoint3d(1, 1, 0), AcGeVector3d::kXAxis,
            AcGeVector3d::kYAxis, &end, &end, /*startValue=*/0.1, /*endValue=*/0.2,
            /*diameter=*/0.012, c.combined, /*totalStep=*/0.01, /*segmentStep=*/0.01,
            /*arcStep=*/0.01, L"8",
            /*shapeType=*/22, AcDbObjectId::kNull, /*closure=*/1, /*measuredOnAxis=*/1,
            /*segmentRoundingMode=*/-1, /*endRoundingMode=*/0, L"S;1", 4.0, 5.0);
        const OmRcBarBaseDefinition fromSettings(
            &chain, AcGeMatrix3d::kIdentity, AcGePoint3d(1, 1, 0), AcGeVector3d::kXAxis,
            AcGeVector3d::kYAxis, &end, &end, /*startValue=*/0.1, /*endValue=*/0.2,
            /*diameter=*/0.012, c.combined, L"8", /*shapeType=*/22, AcDbObjectId::kNull,
            /*closure=*/1, L"S;1", settings);
        for (const OmRcBarBaseDefinition* base : {&withSteps, &fromSettings}) {
            EXPECT_EQ(base->diameter, 0.012);
            EXPECT_EQ(base->text1, c.text1);
            EXPECT_EQ(base->text2, c.text2);
            EXPECT_STREQ(base->getItem(), L"8");
            EXPECT_STREQ(base->getName(), L"S;1");
            EXPECT_EQ(base->getVertexCount(), 0) << "no shape of its own";
            // Compared with a default definition, so the 22 handed to the constructors must have
            // been ignored.
            EXPECT_EQ(base->shapeType, OmRcBarDefinition().shapeType);
            EXPECT_EQ(base->getMultiplier(), 1.0);
        }
    }
}

// Covers the state before the first link, in which the totals have nothing to add up and the lists
// of ids and counts may not exist.
TEST_F(BaseDefinitionTest, ABaseNeverLinkedAnswersFromNothing) {
    const AcDbObjectId id = fileBase(L"4");
    OpenDefinition opened(id);
    auto* base = as<OmRcBarBaseDefinition>(opened);
    EXPECT_EQ(
        base->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0),
        0.0);
    std::wstring text;
    // Value 8 is the length as text with six decimals; the yard tests further down read it for
    // real lengths.
    EXPECT_EQ(base->getValueText(8, &text), Acad::eOk);
    EXPECT_EQ(text, L"0.000000");
    EXPECT_TRUE(base->getLinks().empty());
    // No link names this id, so nothing is removed and the base passed as the argument stays in
    // the drawing.
    EXPECT_FALSE(base->unlinkAndErase(id));
    // With no yard definition to supply a status the call answers eProductRefused, yet the base's
    // own diameter has changed. A caller must not take this status as proof that nothing happened.
    EXPECT_EQ(base->setDiameter(0.012, false, nullptr, nullptr, nullptr), Acad::eProductRefused);
    EXPECT_EQ(base->diameter, 0.012);

    DwgMemoryFiler filer(&drawing->db);
    ASSERT_EQ(base->dwgOutFields(&filer), Acad::eOk);
    const std::vector<Adesk::UInt8> bytes = filer.bytes();
    // Guards the iterator arithmetic below. The two counts are 32-bit values and close the record,
    // so eight zero bytes mean two empty lists.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::vector<Adesk::UInt8>(bytes.end() - 8, bytes.end()),
              std::vector<Adesk::UInt8>(8, 0))
        << "count 0 for the ids and for the counts";
}

// The lists are filled directly, not through linkYardDefinitionId, so the source needs no place in
// the drawing and can hold a count such as -1, which shows that the sign survives.
TEST_F(BaseDefinitionTest, TheRecordKeepsMultiplierLinksAndCountsInBothForms) {
    const AcDbObjectId first = fileYard(L"1", /*length=*/2.0);
    const AcDbObjectId second = fileYard(L"2", /*length=*/2.0);
    const auto plain = makeBar({{0, 0, 0}, {1, 0, 0}}, L"900");
    OmRcBarBaseDefinition source(*plain, L"9");
    source.multiplier = 2.5;
    source.linkedIds = std::make_unique<AcDbObjectIdArray>();
    source.linkedIds->append(first);
    source.linkedIds->append(second);
    source.linkCounts = std::make_unique<AcArray<Adesk::Int32>>();
    source.linkCounts->append(3);
    source.linkCounts->append(-1);

    forBothForms([&](FilerForm form) {
        OmRcBarBaseDefinition read;
        // The drawing's database goes along because the linked ids belong to it.
        ASSERT_EQ(roundTripOn(form, source, read, AcDb::kFileFiler, &drawing->db), Acad::eOk);
        EXPECT_EQ(read.multiplier, 2.5);
        // Comparing the paired lists checks that ids and counts still stand at the same positions
        // after reading.
        EXPECT_EQ(links(read), links(source));
        EXPECT_EQ(read.diameter, source.diameter);
        EXPECT_EQ(read.text1, source.text1);
    });
}

// A later class version leaves the record out of the drawing, named, in
// either form: its fields after the version are laid out in a way this
// code does not know.
TEST_F(BaseDefinitionTest, TheReadersLeaveOutALaterVersionAndDropAnEmptyCountList) {
    const auto plain = makeBar({{0, 0, 0}, {1, 0, 0}}, L"900");
    forBothForms([&](FilerForm form) {
        OmRcBarBaseDefinition later(*plain, L"9");
        // Raised by hand on an otherwise valid definition, so the version alone can cause the
        // refusal.
        later.version = 1;
        OmRcBarBaseDefinition refused;
        EXPECT_EQ(roundTripOn(form, later, refused, AcDb::kFileFiler, &drawing->db),
                  Acad::eUndrawableFileValue);

        OmRcBarBaseDefinition emptyCounts(*plain, L"9");
        emptyCounts.linkCounts = std::make_unique<AcArray<Adesk::Int32>>();
        OmRcBarBaseDefinition read;
        // The target starts with an old count of 4, so the test sees whether the reader clears
        // what was there before. An empty count list must come back as null, while the id list
        // comes back as an existing but empty array.
        read.linkCounts = std::make_unique<AcArray<Adesk::Int32>>();
        read.linkCounts->append(4);
        ASSERT_EQ(roundTripOn(form, emptyCounts, read, AcDb::kFileFiler, &drawing->db), Acad::eOk);
        EXPECT_EQ(read.linkCounts, nullptr);
        ASSERT_NE(read.linkedIds, nullptr);
        EXPECT_TRUE(read.linkedIds->isEmpty());
    });
}

// The count is damaged inside an otherwise good record, so the reader has to judge it before it
// reserves memory for that many values.
TEST_F(BaseDefinitionTest, AnOversizedCountListIsRefusedWithNothingAllocated) {
    const auto plain = makeBar({{0, 0, 0}, {1, 0, 0}}, L"900");
    OmRcBarBaseDefinition source(*plain, L"9");
    source.linkCounts = std::make_unique<AcArray<Adesk::Int32>>();
    source.linkCounts->append(7);
    DwgMemoryFiler filer(&drawing->db);
    ASSERT_EQ(source.dwgOutFields(&filer), Acad::eOk);
    std::vector<Adesk::UInt8> bytes = filer.bytes();
    // The count of the count list, just before its one value.
    const size_t countAt = bytes.size() - 8;
    // Writes ff ff ff 7f, lowest byte first, which reads as 2147483647, the largest positive
    // 32-bit count. The four bytes after it still hold the single value 7, so the record ends long
    // before the promised number of values.
    for (size_t i = 0; i < 4; ++i)
        bytes[countAt + i] = i == 3 ? 0x7f : 0xff;

    filer.setBytes(bytes);
    OmRcBarBaseDefinition read;
    EXPECT_NE(read.dwgInFields(&filer), Acad::eOk);
    // The failure must be left on the filer as well as returned, so that reading code which looks
    // at the filer's state stops too.
    EXPECT_NE(filer.filerStatus(), Acad::eOk);
    EXPECT_EQ(read.linkCounts, nullptr);
}

// A multiplier beside the factor by which the total really grows. They differ at 0.5, which counts
// as 1.0, while 0.9995 and 2.0 act as given.
struct MultiplierCase {
    double multiplier;
    double factor;
};

// Length, bars per row and elements per formwork are chosen so that each contributes differently
// to the total, and a mix-up of two of them changes the result.
TEST_F(BaseDefinitionTest, TheTotalCountsEveryPlacedBarTimesItsElementsAndTheMultiplier) {
    const AcDbObjectId baseId = fileBase(L"5");
    const AcDbObjectId yardA = fileYard(L"1", /*length=*/2.0);
    const AcDbObjectId yardB = fileYard(L"2", /*length=*/3.0);
    link(baseId, yardA, /*count=*/1);
    link(baseId, yardB, /*count=*/1);
    // The argument is the number of elements: bars placed in the first formwork count twice, those
    // in the second once.
    const AcDbObjectId formwork1 = drawing->addFormwork(2.0);
    const AcDbObjectId formwork2 = drawing->addFormwork(1.0);
    const AcDbObjectId cut1 = drawing->addCut(formwork1);
    const AcDbObjectId cut2 = drawing->addCut(formwork2);
    // The length of the list is the number of bars in the row: three of yard 1 in the first
    // formwork, then two of yard 1 and one of yard 2 in the second.
    const AcDbObjectId rowA1 = drawing->addRow(yardA, cut1, {0, 0, 0});
    drawing->addRow(yardA, cut2, {0, 0});
    drawing->addRow(yardB, cut2, {0});

    // A: 2 m x (3 bars x 2 elements + 2 bars); B: 3 m x 1 bar.
    constexpr double kAll = 2.0 * (3 * 2 + 2) + 3.0;
    // The second formwork alone holds two bars of 2 m and one of 3 m, 7 m in all, against 19 m for
    // both. With the multiplier 2.0 the expected lengths are 14 m and 38 m.
    constexpr double kSecondFormwork = 2.0 * 2 + 3.0;
    const MultiplierCase cases[] = {{1.0, 1.0}, {0.5, 1.0}, {0.9995, 0.9995}, {2.0, 2.0}};
    for (const MultiplierCase& c : cases) {
        SCOPED_TRACE(c.multiplier);
        OpenDefinition opened(baseId);
        auto* base = as<OmRcBarBaseDefinition>(opened);
        base->setMultiplier(c.multiplier);
        EXPECT_NEAR(
            base->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0),
            kAll * c.factor, 1e-9);
        AcDbObjectIdArray second;
        second.append(formwork2);
        // Two queries limited to the second formwork must agree. In the second one an empty list
        // of layers means no restriction by layer.
        EXPECT_NEAR(base->getLengthInForms(second, true, true), kSecondFormwork * c.factor, 1e-9);
        EXPECT_NEAR(base->lengthInForms(second, AcDbObjectIdArray()), kSecondFormwork * c.factor,
                    1e-9);
    }

    OpenDefinition opened(baseId);
    auto* base = as<OmRcBarBaseDefinition>(opened);
    base->setMultiplier(1.0);
    AcDbObjectIdArray both;
    both.append(formwork1);
    both.append(formwork2);
    AcDbObjectIdArray onTheirLayer;
    {
        // The layer is read from a placed row, so the filter matches whatever layer the drawing
        // helper uses.
        OmRcBarReference* row = nullptr;
        ASSERT_EQ(acdbOpenObject(row, rowA1, AcDb::kForRead), Acad::eOk);
        onTheirLayer.append(row->layerId());
        row->close();
    }
    AcDbObjectIdArray onAnother;
    // A formwork id used as a layer id: no row lies on it, so the filter leaves nothing and the
    // length is 0.
    onAnother.append(formwork1);
    EXPECT_NEAR(base->lengthInForms(both, onTheirLayer), kAll, 1e-9);
    EXPECT_EQ(base->lengthInForms(both, onAnother), 0.0);
    // Both links were made with count 1. The length queries above recounted the placed bars: 3 x 2
    // + 2 = 8 for yard 1, and 1 for yard 2. A length query can therefore change the stored counts.
    EXPECT_EQ(links(*base), (std::vector<std::pair<int, AcDbObjectId>>{{8, yardA}, {1, yardB}}))
        << "the counts follow the bars placed";

    // Zero and negative values are ignored and the multiplier set before them stays, so the total
    // cannot vanish or turn negative through it.
    for (double refused : {0.0, -3.0}) {
        base->setMultiplier(refused);
        EXPECT_EQ(base->getMultiplier(), 1.0);
    }
}

// Using a link subtracts from its count. What happens to the yard definition depends on whether
// the result is exactly zero.
TEST_F(BaseDefinitionTest, AUsedLinkIsLoweredOrDroppedWithItsYardDefinition) {
    struct Case {
        int stored;
        int used;
        bool dropped;
        int left;
    };
    // 1 - 1 = 0 drops the link and erases the yard definition; 3 - 1 = 2 keeps both; 3 - 5 = -2
    // keeps both as well, so a count may fall below zero without the link being lost.
    const Case cases[] = {{1, 1, true, 0}, {3, 1, false, 2}, {3, 5, false, -2}};
    int item = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored * 10 + c.used);
        // Base and yard take their items from the same counter, 101 and 1 in the first round, and
        // the counter moves on after the second, so no round meets an item filed earlier.
        const AcDbObjectId baseId = fileBase(std::to_wstring(100 + item).c_str());
        const AcDbObjectId yardId = fileYard(std::to_wstring(item++).c_str(), /*length=*/2.0);
        link(baseId, yardId, c.stored);
        OpenDefinition opened(baseId);
        auto* base = as<OmRcBarBaseDefinition>(opened);
        EXPECT_EQ(base->useLinked(yardId, c.used), Acad::eOk);
        EXPECT_EQ(isErased(yardId), c.dropped);
        if (c.dropped)
            EXPECT_TRUE(base->getLinks().empty());
        else
            EXPECT_EQ(links(*base), (std::vector<std::pair<int, AcDbObjectId>>{{c.left, yardId}}));
        // The base's own id stands for one that is not in the list: the call is refused in each
        // round, whether links remain or not.
        EXPECT_EQ(base->useLinked(baseId, 1), Acad::eProductRefused) << "not linked";
    }
}

// linkDefinition takes the id by pointer and may replace it: the caller reads afterwards which
// definition was really linked.
TEST_F(BaseDefinitionTest, LinkingADefinitionLinksABaseAsItIsAndCopiesAnyOther) {
    const AcDbObjectId baseId = fileBase(L"5");
    const AcDbObjectId otherBase = fileBase(L"6");
    const AcDbObjectId plainId = file(makeBar({{0, 0, 0}, {2, 0, 0}}, L"7"));
    auto thick = makeBar({{0, 0, 0}, {2, 0, 0}}, L"8");
    // Makes the diameter 0.0100000002 instead of 0.01, a difference still large enough for the
    // link to be refused below.
    thick->diameter += 2e-10;
    const AcDbObjectId thickId = file(std::move(thick));
    const AcDbObjectId formworkId = drawing->addFormwork(1.0);

    OpenDefinition opened(baseId);
    auto* base = as<OmRcBarBaseDefinition>(opened);
    AcDbObjectId id = otherBase;
    // Here eEqualExists reports success: the other base is linked directly with count 2, as the
    // final list shows, and the id stays as it was.
    EXPECT_EQ(base->linkDefinition(&id, 2, nullptr), Acad::eEqualExists);
    EXPECT_EQ(id, otherBase);

    // Both calls start from the same plain definition, and each makes its own yard copy. A second
    // link does not reuse the first copy or raise its count.
    AcDbObjectId firstCopy = plainId;
    AcDbObjectId secondCopy = plainId;
    EXPECT_EQ(base->linkDefinition(&firstCopy, 1, nullptr), Acad::eOk);
    EXPECT_EQ(base->linkDefinition(&secondCopy, 1, nullptr), Acad::eOk);
    EXPECT_NE(firstCopy, plainId);
    EXPECT_NE(secondCopy, firstCopy);
    for (const AcDbObjectId copy : {firstCopy, secondCopy}) {
        OpenDefinition yard(copy, AcDb::kForRead);
        ASSERT_NE(as<OmRcBarYardDefinition>(yard), nullptr);
        // The copies must also point back, since a yard definition reaches its base through this
        // id.
        EXPECT_EQ(as<OmRcBarYardDefinition>(yard)->getBaseDefinition(), baseId);
    }

    // A definition of another diameter is refused because the base stands for a family with one
    // common diameter. A formwork is refused with a different status, as it is no bar definition
    // at all.
    id = thickId;
    EXPECT_EQ(base->linkDefinition(&id, 1, nullptr), Acad::eInvalidInput);
    id = formworkId;
    EXPECT_EQ(base->linkDefinition(&id, 1, nullptr), Acad::eProductRefused);
    // The two refused calls have left no entry behind, and the accepted ones stand in the order of
    // the calls.
    EXPECT_EQ(links(*base), (std::vector<std::pair<int, AcDbObjectId>>{
                                {2, otherBase}, {1, firstCopy}, {1, secondCopy}}));
}

// A constructor cannot return a status, so an id that cannot be linked ends in an exception
// carrying the code. The explicit failure after the constructor catches the case where nothing is
// thrown.
TEST_F(BaseDefinitionTest, TheConstructorFromAnIdLinksABaseOrRefusesANonDefinition) {
    const AcDbObjectId otherBase = fileBase(L"6");
    AcDbObjectId id = drawing->addFormwork(1.0);
    try {
        OmRcBarBaseDefinition refused(L"9", &id, /*count=*/1, /*multiplierValue=*/1.0,
                                      /*transform=*/nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const OmRcException& e) {
        EXPECT_EQ(e.code, Acad::eLinkedDefinitionUnavailable);
    }
    id = otherBase;
    // The multiplier -1.0 is replaced by 1.0, the same rule that setMultiplier applies, while the
    // count 4 is taken as given.
    OmRcBarBaseDefinition base(L"9", &id, /*count=*/4, /*multiplierValue=*/-1.0,
                               /*transform=*/nullptr);
    EXPECT_EQ(id, otherBase);
    EXPECT_EQ(base.multiplier, 1.0);
    EXPECT_EQ(links(base), (std::vector<std::pair<int, AcDbObjectId>>{{4, otherBase}}));
}

// Ids and counts live in two lists matched by position. If their lengths differ no pairing can be
// relied on, so getLinks answers with none instead of a shortened list.
TEST_F(BaseDefinitionTest, LinksAreEmptyWhileTheListsDifferInLength) {
    OmRcBarBaseDefinition base;
    base.linkedIds = std::make_unique<AcDbObjectIdArray>();
    base.linkedIds->append(fileYard(L"1", /*length=*/1.0));
    base.linkCounts = std::make_unique<AcArray<Adesk::Int32>>();
    // One id stands against no count and then against two, so the count list is once too short and
    // once too long.
    for (int counts : {0, 2}) {
        base.linkCounts->setLogicalLength(0);
        for (int i = 0; i < counts; ++i)
            base.linkCounts->append(1);
        EXPECT_TRUE(base.getLinks().empty());
    }
}

// The short yard definition is linked first and would pass at 12 mm. It must keep its diameter all
// the same, because the long one behind it fails: the family changes as a whole or not at all.
TEST_F(BaseDefinitionTest, ARefusedDiameterLeavesTheWholeFamilyUnchanged) {
    const AcDbObjectId baseId = fileBase(L"5");
    const AcDbObjectId shortYard = fileYard(L"1", /*length=*/2.0);
    const AcDbObjectId longYard = fileYard(L"2", /*length=*/4.0);
    link(baseId, shortYard, /*count=*/1);
    link(baseId, longYard, /*count=*/1);
    const AcDbObjectId cut = drawing->addCut(drawing->addFormwork(1.0));
    drawing->addRow(shortYard, cut, {0});
    drawing->addRow(longYard, cut, {0});
    // Opens for read, so the base must have been released by then; that is why the changes below
    // stand in blocks of their own.
    const auto diameterOf = [](AcDbObjectId id) {
        OpenDefinition definition(id, AcDb::kForRead);
        return definition->diameter;
    };

    {
        // At 12 mm the limit is 3 m, so the yard definition of 4 m is too long and the change is
        // refused before anything is written.
        OpenDefinition base(baseId);
        EXPECT_EQ(base->setDiameter(0.012, /*force=*/false, nullptr, nullptr, nullptr),
                  Acad::eAboveMaxBarLength);
    }
    for (const AcDbObjectId id : {baseId, shortYard, longYard})
        EXPECT_EQ(diameterOf(id), 0.01);

    {
        // With force the whole family takes the new diameter although one bar is too long. The
        // status still reports the excess, so here an error does not mean that nothing was
        // changed.
        OpenDefinition base(baseId);
        EXPECT_EQ(base->setDiameter(0.012, /*force=*/true, nullptr, nullptr, nullptr),
                  Acad::eAboveMaxBarLength)
            << "the last yard definition's status";
    }
    for (const AcDbObjectId id : {baseId, shortYard, longYard})
        EXPECT_EQ(diameterOf(id), 0.012);
}

// The same family goes through setProperties, which asks the user about the excess length where
// setDiameter just returned a status. Answering no must have the effect of a refusal.
TEST_F(BaseDefinitionTest, ADiameterAnsweredNoInTheCombinedChangeLeavesTheFamilyUnchanged) {
    const AcDbObjectId baseId = fileBase(L"5");
    const AcDbObjectId shortYard = fileYard(L"1", /*length=*/2.0);
    const AcDbObjectId longYard = fileYard(L"2", /*length=*/4.0);
    link(baseId, shortYard, /*count=*/1);
    link(baseId, longYard, /*count=*/1);
    const AcDbObjectId cut = drawing->addCut(drawing->addFormwork(1.0));
    drawing->addRow(shortYard, cut, {0});
    drawing->addRow(longYard, cut, {0});
    // The answer is queued before the call, because the box is answered from the script as soon as
    // it opens.
    answerNextBox(IDNO);
    {
        OpenDefinition base(baseId);
        double diameter = 0.012;
        EXPECT_EQ(base->setProperties(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, &diameter, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr),
                  Acad::eAboveMaxBarLength);
    }
    // One question covers the whole family; a box per yard definition would leave a second one
    // without a prepared answer.
    EXPECT_EQ(hostScriptedAnswers().asked().size(), 1u);
    for (const AcDbObjectId id : {baseId, shortYard, longYard}) {
        OpenDefinition definition(id, AcDb::kForRead);
        EXPECT_EQ(definition->diameter, 0.01);
    }
}

// The search for an equal base definition.

int equalShapeAnswer = 0;
// Records what the dialog was shown. The exported function is a plain function without access to
// the test, so both the answer and the item pass through variables at namespace level.
std::wstring offeredItem;

int answerEqualShape(HWND, double*, const ACHAR*, const ACHAR* candidateItem) {
    offeredItem = candidateItem;
    return equalShapeAnswer;
}

// Four bases are filed and just one may be offered. The variable base 3 and the base with item 0
// come before 4 in the dictionary but are passed over, and 6 is not reached since the answer about
// 4 settles the search.
TEST_F(BaseDefinitionTest, AnEqualBaseIsOfferedOnceAndTheAnswerDecides) {
    struct Case {
        const char* name;
        int answer;
        Acad::ErrorStatus status;
    };
    // Answer 1 takes the existing base, 2 keeps the new one, and 5 ends the search with an error
    // status that the caller has to pass on.
    const Case cases[] = {{"UseIt", 1, Acad::eEqualExists},
                          {"KeepNew", 2, Acad::eOk},
                          {"Refused", 5, static_cast<Acad::ErrorStatus>(123)}};
    registerModule(L"OmRcBar.dll", {{"BmWarningDlg", asExport(&answerEqualShape)}});
    const auto plain = makeBar({{0, 0, 0}, {1, 0, 0}}, L"900");
    {
        auto variable = std::make_unique<OmRcBarBaseDefinition>(*plain, L"3");
        variable->variable = 1;
        file(std::move(variable));
    }
    fileBase(L"0");
    const AcDbObjectId candidateId = fileBase(L"4");
    fileBase(L"6");
    int item = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        equalShapeAnswer = c.answer;
        // Emptied in each round, so an item left from the round before cannot pass for a new
        // offer.
        offeredItem.clear();
        // The items 110, 120 and 130 keep the yard definitions of the rounds apart.
        const AcDbObjectId yardId =
            fileYard(std::to_wstring(100 + 10 * item++).c_str(), /*length=*/2.0);
        // The new base is not filed and gets its lists directly, with count 2 for a yard
        // definition that is placed nowhere.
        OmRcBarBaseDefinition fresh(*plain, L"9");
        fresh.linkedIds = std::make_unique<AcDbObjectIdArray>();
        fresh.linkedIds->append(yardId);
        fresh.linkCounts = std::make_unique<AcArray<Adesk::Int32>>();
        fresh.linkCounts->append(2);
        std::wstring equalItem;
        AcDbObjectId equalId;
        EXPECT_EQ(fresh.findEqualDefinition(&equalItem, &equalId, nullptr), c.status);
        EXPECT_EQ(offeredItem, L"4") << "the first candidate in dictionary order";
        if (c.answer == 1) {
            EXPECT_EQ(equalItem, L"4");
            EXPECT_EQ(equalId, candidateId);
            OpenDefinition candidate(candidateId, AcDb::kForRead);
            // Taking the existing base moves the links over to it, so the yard definition is not
            // left behind with a base that the caller will discard.
            const auto handed = as<OmRcBarBaseDefinition>(candidate)->getLinks();
            ASSERT_EQ(handed.size(), 1u);
            EXPECT_EQ(handed[0].count, 0) << "the comparison of lengths recounted: none placed";
            EXPECT_EQ(handed[0].id, (*fresh.linkedIds)[0]) << "the entry receives the linked id";
        } else {
            // Whenever the existing base is not taken, the id passed in stays null.
            EXPECT_TRUE(equalId.isNull());
        }
    }
}

// A missing dialog must not block the work: the search prints what it could not find and answers
// eOk, as if the user had kept the new base.
TEST_F(BaseDefinitionTest, WithoutTheDialogTheNewBaseStaysNew) {
    struct Case {
        const char* name;
        bool library;
        const wchar_t* printed;
    };
    const Case cases[] = {{"NoFunction", true, L"\nFunction 'BmWarningDlg' not found!"},
                          {"NoLibrary", false, L"\nLibrary 'OmRcBar.dll' not found!"}};
    // Without a candidate the search would end before it needs the dialog, and nothing would be
    // printed.
    fileBase(L"4");
    const auto plain = makeBar({{0, 0, 0}, {1, 0, 0}}, L"900");
    // Keeps the search for the library away from any real module on the machine, which would spoil
    // the case without a library.
    useEmptyModuleFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one round: the first case has the library without any export, and its removal
        // at the end of the round leaves the second case with no library at all.
        std::optional<ScopedInProcessModule> library;
        if (c.library)
            library.emplace(L"OmRcBar.dll", ModuleTable::Exports{});
        hostTranscript().clear();
        OmRcBarBaseDefinition fresh(*plain, L"9");
        EXPECT_EQ(fresh.findEqualDefinition(nullptr, nullptr, nullptr), Acad::eOk);
        EXPECT_EQ(hostTranscript().text(), c.printed);
    }
}

// The yard definition's side of the links.

/// The count the base definition keeps for the yard definition; none when
/// it is not linked.
std::optional<int> countOf(AcDbObjectId baseId, AcDbObjectId yardId) {
    // Opens the base for read, so callers must have closed a base they held for write. No link and
    // a count of 0 are different answers.
    OpenDefinition opened(baseId, AcDb::kForRead);
    for (const YardLink& link : as<OmRcBarBaseDefinition>(opened)->getLinks())
        if (link.id == yardId)
            return link.count;
    return std::nullopt;
}

class YardLinkTest : public BaseDefinitionTest {
protected:
    // The command name is a setting of the host, not of the drawing; left in place it would change
    // how later tests count their placements.
    void TearDown() override {
        hostVariables().set(L"CMDNAMES", std::wstring());
        BaseDefinitionTest::TearDown();
    }

    /// Base 5 with yard definition 12 (2 m) linked with `count`, placed once;
    /// a later `round` files both 100 higher per round.
    void linkPlaced(int count, int round = 0) {
        // Round 0 files base 5 and yard 12, round 1 base 105 and yard 112, so several rounds can
        // share one drawing.
        baseId = fileBase(std::to_wstring(5 + 100 * round).c_str());
        yardId = fileYard(std::to_wstring(12 + 100 * round).c_str(), /*length=*/2.0);
        link(baseId, yardId, count);
        // The row is added after the link, and the count stays as given: the tests below start
        // from exactly `count`.
        rowId = drawing->addRow(yardId, drawing->addCut(drawing->addFormwork(1.0)), {0});
    }

    AcDbObjectId baseId;
    AcDbObjectId yardId;
    AcDbObjectId rowId;
};

// Undo and redo restore the base's record themselves, so counting along during those commands
// would apply a change twice. Under other commands a modified row raises the count and an erased
// one lowers it.
TEST_F(YardLinkTest, PlacementChangesFollowTheCountOutsideUndoRedoAndExplode) {
    struct Case {
        const wchar_t* command;
        int afterChange;
        int afterErase;
    };
    // Under ERASE the count goes 3 to 4 on the change and back to 3 on the erase. UNDOX does the
    // same, which shows that the command name is compared whole and not by its beginning.
    const Case cases[] = {{L"ERASE", 4, 3}, {L"UNDO", 3, 3},    {L"U", 3, 3},
                          {L"REDO", 3, 3},  {L"EXPLODE", 3, 3}, {L"UNDOX", 4, 3}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command, c.command + std::wcslen(c.command)));
        linkPlaced(/*count=*/3, round++);
        ASSERT_TRUE(hostVariables().set(L"CMDNAMES", std::wstring(c.command)));
        {
            // The yard definition and the row are let go at the end of this block, before the row
            // is erased and the base is read.
            OpenDefinition yard(yardId);
            OmRcBarReference* row = nullptr;
            ASSERT_EQ(acdbOpenObject(row, rowId, AcDb::kForRead), Acad::eOk);
            yard->onReferenceModified(row);
            row->close();
        }
        EXPECT_EQ(countOf(baseId, yardId), c.afterChange);
        drawing->erase(rowId);
        EXPECT_EQ(countOf(baseId, yardId), c.afterErase);
    }
}

// The erase brings the count from 1 to 0, which drops the link and erases the yard definition too,
// as a direct call of useLinked does.
TEST_F(YardLinkTest, ErasingTheLastPlacementOfALinkOfOneDropsIt) {
    linkPlaced(1);
    ASSERT_TRUE(hostVariables().set(L"CMDNAMES", std::wstring(L"ERASE")));
    drawing->erase(rowId);
    EXPECT_EQ(countOf(baseId, yardId), std::nullopt);
    EXPECT_TRUE(isErased(yardId));
}

// The same calls are made on a linked and an unlinked yard definition: the first speaks for its
// base, the second has just its own data.
TEST_F(YardLinkTest, TheYardAnswersForItsBaseAndFromItsOwnDataWithoutOne) {
    linkPlaced(1);
    const AcDbObjectId unlinked = fileYard(L"13", /*length=*/3.0);
    OpenDefinition yard(yardId);
    auto* linked = as<OmRcBarYardDefinition>(yard);
    // The yard definition is filed as 12 but answers with the item of its base.
    EXPECT_EQ(linked->yardItemNumber(), 5);
    std::wstring text;
    EXPECT_EQ(linked->getValueText(8, &text), Acad::eOk);
    EXPECT_EQ(text, L"2.000000") << "the base's total: one bar of 2 m";

    hostTranscript().clear();
    // A linked yard definition lists its base's item, and an unlinked one prints nothing at all,
    // as the end of this test shows.
    linked->printList();
    EXPECT_EQ(hostTranscript().text(), L"\n               Item : 5     Type : Slant Bar     Name : "
                                       L"\n               Diameter : 0.0100     Length : 2.0000\n");

    OpenDefinition own(unlinked);
    EXPECT_EQ(as<OmRcBarYardDefinition>(own)->yardItemNumber(), 13);
    EXPECT_EQ(own->getValueText(8, &text), Acad::eOk);
    EXPECT_EQ(text, L"3.000000");
    hostTranscript().clear();
    own->printList();
    EXPECT_EQ(hostTranscript().text(), L"");
}

// The change travels from the yard definition to its base and from there back to every linked yard
// definition, among them the one the caller already holds open. The caller must be able to go on
// writing afterwards, so its write access has to be in place again.
TEST_F(YardLinkTest, ADiameterThroughTheBaseLeavesTheCallerHoldingTheYardForWrite) {
    linkPlaced(1);
    OpenDefinition yard(yardId);
    // 2 m is within the 3 m allowed at 12 mm, so the change needs no force.
    EXPECT_EQ(yard->setDiameter(0.012, false, nullptr, nullptr, nullptr), Acad::eOk);
    EXPECT_TRUE(yard->isWriteEnabled());
    EXPECT_EQ(yard->diameter, 0.012);
    OpenDefinition base(baseId, AcDb::kForRead);
    EXPECT_EQ(base->diameter, 0.012);
}

// A ring loses its link to the base on saving, while the base still lists the ring. The link can
// therefore be found again from the base's side, and both ways that lead there are tried.
TEST_F(YardLinkTest, AYardRingWhoseRecordLostTheLinkFindsItsBaseAgain) {
    baseId = fileBase(L"5");
    auto ring = makeRing<OmRcBarYardDefinitionRing>(/*ringDiameter=*/0.4, 2.0 * std::numbers::pi,
                                                    0.01, L"12");
    ring->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    ASSERT_EQ(ring->addToDictionary(nullptr, nullptr, nullptr, nullptr, true), Acad::eOk);
    yardId = ring->objectId();
    // Read now, as the ring is closed on the next line and the base's total is compared with this
    // length later.
    const double ringLength =
        ring->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0);
    ring.release()->close();
    link(baseId, yardId, /*count=*/1);
    rowId = drawing->addRow(yardId, drawing->addCut(drawing->addFormwork(1.0)), {0});
    // The record does not carry the link; a reopened drawing holds none.
    auto dropLink = [this] {
        // Sends the ring's record through a save and a read, and puts the resulting null link back
        // into the ring in the drawing, which leaves it as it would be after reopening.
        OpenDefinition held(yardId);
        OmRcBarYardDefinitionRing read;
        ASSERT_EQ(dwgRoundTripOn(*held, read, AcDb::kFileFiler, &drawing->db), Acad::eOk);
        EXPECT_TRUE(read.baseDefinition.isNull());
        as<OmRcBarYardDefinitionRing>(held)->baseDefinition = read.baseDefinition;
    };

    dropLink();
    {
        // The base's length query finds the link while the base is open for write.
        OpenDefinition base(baseId);
        // The base lists the ring with one placed bar, so its total is the length of one ring.
        EXPECT_DOUBLE_EQ(
            base->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0),
            ringLength);
    }
    {
        OpenDefinition held(yardId, AcDb::kForRead);
        // The link found during the query is stored in the ring, so later calls need no new
        // search.
        EXPECT_EQ(as<OmRcBarYardDefinitionRing>(held)->baseDefinition, baseId) << "kept";
    }

    // The link is removed once more, since the query restored it; now the yard side has to find
    // the base by itself.
    dropLink();
    {
        OpenDefinition held(yardId);
        OmRcBarReference* row = nullptr;
        ASSERT_EQ(acdbOpenObject(row, rowId, AcDb::kForRead), Acad::eOk);
        held->onReferenceModified(row);
        row->close();
    }
    // From the one placement counted by the query the change leads to 2. No command name is set
    // here, so the change is counted.
    EXPECT_EQ(countOf(baseId, yardId), 2) << "the change raised the base's count";
}

// An item of -1 asks for no piece on that side. Of the pieces made, one takes the next free number
// of the yard register instead of the number asked for.
TEST_F(YardLinkTest, AYardSplitNumbersOnePieceFromTheYardRegister) {
    struct Case {
        int item1;
        int item2;
        const wchar_t* item1Filed; // null: no piece
        const wchar_t* item2Filed;
    };
    // The yard register books 12, 112, ... and each piece given its number:
    // its first free number is 1, then 2.
    const Case cases[] = {{-1, 7, nullptr, L"1"}, {4, 7, L"2", L"7"}, {0, -1, L"0", nullptr}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item1 << ", " << c.item2);
        linkPlaced(/*count=*/3, round++);
        // Both ids start as null, so a piece that was not made can be told from one that was.
        AcDbObjectId ids[2];
        {
            OpenDefinition yard(yardId);
            // The middle of the 2 m bar, so both sides are long enough to become a piece.
            AcGePoint3d point(1, 0, 0);
            AcGeMatrix3d matrix1;
            AcGeMatrix3d matrix2;
            yard->splitAtPoint(point, c.item1, c.item2, matrix1, matrix2, &ids[0], &ids[1],
                               /*yardPieces=*/true, /*segment=*/-1);
        }
        const wchar_t* expected[2] = {c.item1Filed, c.item2Filed};
        for (int piece = 0; piece < 2; ++piece) {
            SCOPED_TRACE(piece + 1);
            if (expected[piece] == nullptr) {
                EXPECT_TRUE(ids[piece].isNull());
                continue;
            }
            OpenDefinition filed(ids[piece], AcDb::kForRead);
            EXPECT_STREQ(filed->getItem(), expected[piece]);
        }
    }
}

/// A yard definition whose two-point split answers set flags.
class FlaggedSplit : public OmRcBarYardDefinition {
public:
    // splitAtPointsInYard gets its flags from this call. Answering them directly tests the
    // counting of links without any geometry.
    int splitAtPoints(AcGePoint3d&, AcGePoint3d&, int, int, AcGeMatrix3d&, AcGeMatrix3d&,
                      AcDbObjectId*, AcDbObjectId*, bool, bool, int, int, AcGeVector3d*,
                      AcGeVector3d*) override {
        return flags;
    }
    int flags = 0;
};

// Splitting a yard bar uses up one placement of its link, but only if a piece came out of it;
// otherwise the base would lose a bar that still stands.
TEST_F(YardLinkTest, ATwoPointSplitUsesALinkForFlagsThatNameAPiece) {
    struct Case {
        int flags;
        int left;
    };
    // 2 and 8 alone are a retry without a piece; -1 split nothing.
    const Case cases[] = {{0, 5}, {1, 4}, {-1, 5}, {2, 5}, {3, 4}, {8, 5}, {0xC0, 4}};
    const AcDbObjectId baseId = fileBase(L"5");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        FlaggedSplit yard;
        yard.flags = c.flags;
        // Sets the yard's side of the link alone; the base's side is written by hand below.
        yard.setBaseDefinition(baseId);
        {
            // An unfiled yard definition is linked under the null id.
            OpenDefinition base(baseId);
            auto* linked = as<OmRcBarBaseDefinition>(base);
            // Both lists are replaced in each round, so every case starts from 5 whatever the one
            // before used up. The base is then closed, because the split has to open it to lower
            // the count.
            linked->linkedIds = std::make_unique<AcDbObjectIdArray>();
            linked->linkedIds->append(AcDbObjectId::kNull);
            linked->linkCounts = std::make_unique<AcArray<Adesk::Int32>>();
            linked->linkCounts->append(5);
        }
        AcGePoint3d point1, point2;
        AcGeMatrix3d matrix1, matrix2;
        EXPECT_EQ(yard.splitAtPointsInYard(point1, point2, 1, 2, matrix1, matrix2, nullptr, nullptr,
                                           true, false, 0, 0, nullptr),
                  c.flags);
        EXPECT_EQ(countOf(baseId, AcDbObjectId::kNull), c.left);
    }
}

// Binders.

TEST_F(YardLinkTest, BindersListThemselvesAndComeBackAsThemselves) {
    // Supplies the base that the yard binder refers to. The binders themselves stay outside the
    // drawing.
    linkPlaced(1);
    const auto plain = makeBar({{0, 0, 0}, {2, 0, 0}}, L"7");
    OmRcBarDefinitionBinder binder(*plain, L"7");
    binder.name = std::wstring(L"Stirrup");
    OmRcBarYardDefinitionBinder yardBinder(*plain, L"8");
    yardBinder.setBaseDefinition(baseId);
    // The listing prints the length, so the geometry must be built before it.
    binder.rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    yardBinder.rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    struct Case {
        const char* name;
        OmRcBarDefinition* definition;
        Adesk::Int32 variable;
        Adesk::Int32 transient;
        const wchar_t* line;
    };
    const Case cases[] = {
        {"Binder", &binder, 0, 0,
         L"\n               Item : 7     Type : Binder Bar     Name : Stirrup"
         L"\n               Diameter : 0.0100     Length : 2.0000\n"},
        // A variable definition without variants answers the length -1.
        {"Variable", &binder, 1, 0,
         L"\n               Item : 7.X     Type : Binder Bar - Variable Length     Name : Stirrup"
         L"\n               Diameter : 0.0100     Length : -1.0000\n"},
        {"TransientMarkOnly", &binder, 0, 1,
         L"\n               Item : 7     Type : Binder Bar     Name : Stirrup"
         L"\n               Diameter : 0.0100     Length : -1.0000\n"},
        {"YardBinderListsItsOwnData", &yardBinder, 0, 0,
         L"\n               Item : 8     Type : Binder Bar     Name : "
         L"\n               Diameter : 0.0100     Length : 2.0000\n"},
    };
    // Three of the cases share one binder, so both marks are set anew each time. The lasting mark
    // changes item, type and length in the listing, the transient one just the length, which
    // becomes -1. The yard binder prints its own item 8 although it has a base, unlike the plain
    // yard definition above.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.definition->variable = c.variable;
        c.definition->variableTransient = c.transient;
        hostTranscript().clear();
        c.definition->printList();
        EXPECT_EQ(hostTranscript().text(), c.line);
    }

    for (const OmRcBarDefinition* source :
         {static_cast<OmRcBarDefinition*>(&binder), static_cast<OmRcBarDefinition*>(&yardBinder)}) {
        forBothForms([&](FilerForm form) {
            // The target is made from the class description of the source, as a drawing reader
            // makes it, so a binder whose class could not create itself would fail here.
            std::unique_ptr<AcRxObject> made(source->isA()->create());
            auto* read = OmRcBarDefinition::cast(made.get());
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->isA(), source->isA());
            ASSERT_EQ(roundTripOn(form, *source, *read, AcDb::kFileFiler, &drawing->db), Acad::eOk);
            EXPECT_EQ(read->getVertexCount(), 2);
        });
    }
    auto* readYard = OmRcBarYardDefinitionBinder::cast(
        static_cast<AcRxObject*>(OmRcBarYardDefinitionBinder::desc()->create()));
    // A yard binder's record does carry the link to the base, whereas the ring above has to find
    // its base again after reading.
    ASSERT_EQ(dwgRoundTripOn(yardBinder, *readYard, AcDb::kFileFiler, &drawing->db), Acad::eOk);
    EXPECT_EQ(readYard->getBaseDefinition(), baseId);
    // The object was created by hand and not added to a drawing, so the test has to delete it.
    delete readYard;
}

} // namespace
} // namespace omrc::test
