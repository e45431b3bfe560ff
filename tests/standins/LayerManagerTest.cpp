// The layer manager's four called functions and the bar-table module, loaded
// by name as the deliverables load them.
#include "core/VxConcreteLayer.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLine.h"
#include "host/win/WinModule.h"
#include "tests/support/EditorFixture.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring>* collectedNames = nullptr;

void collectName(const ACHAR* name) {
    collectedNames->emplace_back(name);
}

class LayerManager : public omrc::test::EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        module = LoadLibraryW(L"OmRcLayerManager.arx");
        ASSERT_NE(module, nullptr);
        makeLayer = reinterpret_cast<VxConcreteLayer::MakeConcreteLayerFunction>(
            GetProcAddress(module, "MakeConcreteLayer"));
        keywordLayers = reinterpret_cast<VxConcreteLayer::GetKeyWordLayersFunction>(
            GetProcAddress(module, "GetKeyWordLayers"));
        keywordOfLayer = reinterpret_cast<VxConcreteLayer::GetKeyWordUserFunction>(
            GetProcAddress(module, "GetKeyWordUser"));
        checkLock = reinterpret_cast<VxConcreteLayer::CheckLockLayerFunction>(
            GetProcAddress(module, "CheckLockLayer"));
        ASSERT_TRUE(makeLayer && keywordLayers && keywordOfLayer && checkLock);
    }
    void TearDown() override {
        if (module != nullptr)
            FreeLibrary(module);
        EditorFixture::TearDown();
    }

    static void setLocked(AcDbObjectId layerId, bool locked) {
        AcDbLayerTableRecord* layer = nullptr;
        ASSERT_EQ(acdbOpenObject(layer, layerId, AcDb::kForWrite), Acad::eOk);
        layer->setIsLocked(locked);
        layer->close();
    }

    HMODULE module = nullptr;
    VxConcreteLayer::MakeConcreteLayerFunction makeLayer = nullptr;
    VxConcreteLayer::GetKeyWordLayersFunction keywordLayers = nullptr;
    VxConcreteLayer::GetKeyWordUserFunction keywordOfLayer = nullptr;
    VxConcreteLayer::CheckLockLayerFunction checkLock = nullptr;
};

TEST_F(LayerManager, AKeywordGivesARealLayerOnceAndTheLayerGivesTheKeywordBack) {
    const AcDbObjectId bars = makeLayer(L"BARS", 5, 0, nullptr);
    ASSERT_FALSE(bars.isNull());
    EXPECT_TRUE(AcDbSymbolTable::lookUpRecord(db()->layerTableId(), L"RC5_BARS") == bars);
    EXPECT_EQ(makeLayer(L"BARS", 5, 0, nullptr), bars) << "an existing layer is reused";
    EXPECT_NE(makeLayer(L"BARS", 7, 0, nullptr), bars) << "each group has its own";
    EXPECT_TRUE(makeLayer(L"", 5, 0, nullptr).isNull());
    EXPECT_EQ(makeLayer(L"RC5_BARS", 5, 0, nullptr), bars)
        << "a layer's own name, read back from an entity, stands for its keyword";
    EXPECT_TRUE(AcDbSymbolTable::lookUpRecord(db()->layerTableId(), L"RC5_RC5_BARS").isNull());

    ACHAR keyword[kLayerKeywordSize] = L"untouched";
    EXPECT_TRUE(keywordOfLayer(L"RC5_BARS", 5, keyword));
    EXPECT_EQ(std::wstring(keyword), L"BARS");
    std::wcscpy(keyword, L"untouched");
    for (const ACHAR* other : {L"RC7_BARS", L"0", L"RC5_"}) {
        EXPECT_FALSE(keywordOfLayer(other, 5, keyword)) << other;
        EXPECT_EQ(std::wstring(keyword), L"untouched");
    }
    const std::wstring tooLong = L"RC5_" + std::wstring(kLayerKeywordSize, L'K');
    EXPECT_FALSE(keywordOfLayer(tooLong.c_str(), 5, keyword)) << "never past the buffer";
}

TEST_F(LayerManager, TheCallbackReceivesTheKeywordsOfTheGroupInTableOrder) {
    makeLayer(L"TEXTS", 2, 0, nullptr);
    makeLayer(L"BARS", 5, 0, nullptr);
    makeLayer(L"MARKS", 2, 0, nullptr);
    std::vector<std::wstring> names;
    collectedNames = &names;
    EXPECT_TRUE(keywordLayers(&collectName, 2));
    collectedNames = nullptr;
    EXPECT_EQ(names, (std::vector<std::wstring>{L"TEXTS", L"MARKS"}));
    EXPECT_FALSE(keywordLayers(nullptr, 2));
}

TEST_F(LayerManager, CheckLockLayerLetsACallerWriteToAnEntityOnALockedLayer) {
    const AcDbObjectId layerId = makeLayer(L"BARS", 5, 0, nullptr);
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    line->setLayer(layerId, Adesk::kTrue, /*allowHiddenLayer=*/false);
    const AcDbObjectId lineId = appendToModelSpace(line);
    setLocked(layerId, /*locked=*/true);

    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(entity, lineId, AcDb::kForWrite), Acad::eOnLockedLayer);
    ASSERT_EQ(acdbOpenAcDbEntity(entity, lineId, AcDb::kForRead), Acad::eOk);
    Adesk::Int32 state = 0;
    checkLock(db(), entity->layerId(), 1, &state);
    EXPECT_NE(state, 0) << "the unlocking is noted";
    ASSERT_EQ(entity->upgradeOpen(), Acad::eOk);
    entity->setColorIndex(1);
    entity->close();
    checkLock(db(), layerId, 0, &state);
    EXPECT_EQ(state, 0);
    EXPECT_TRUE(AcDbLayerTableRecord::isLockedLayer(layerId)) << "locked again";

    Adesk::Int32 untouched = 0;
    const AcDbObjectId open = makeLayer(L"OPEN", 5, 0, nullptr);
    checkLock(db(), open, 1, &untouched);
    EXPECT_EQ(untouched, 0) << "nothing was unlocked";
    checkLock(db(), open, 0, &untouched);
    EXPECT_FALSE(AcDbLayerTableRecord::isLockedLayer(open))
        << "a layer it did not unlock is never locked";
}

TEST(BarTableModule, IsReachedOnlyOnceLoadedAndAcceptsARealSwap) {
    EXPECT_EQ(GetModuleHandleW(L"OmShBarTable.arx"), nullptr) << "nothing loads it by itself";
    const HMODULE module = LoadLibraryW(L"OmShBarTable.arx");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandleW(L"omshbartable.arx"), module);
    using ChangeFunction = bool (*)(AcDbObjectId*, AcDbObjectId*);
    const auto change =
        reinterpret_cast<ChangeFunction>(GetProcAddress(module, "changeIdFreeLenTbl"));
    ASSERT_NE(change, nullptr);
    AcDbDatabase db;
    AcDbObjectId previous = db.layerTableId();
    AcDbObjectId next = db.blockTableId();
    EXPECT_TRUE(change(&previous, &next));
    EXPECT_FALSE(change(&previous, &previous));
    EXPECT_FALSE(change(nullptr, &next));
    FreeLibrary(module);
}

} // namespace
