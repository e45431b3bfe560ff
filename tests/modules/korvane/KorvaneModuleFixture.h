// A drawing for the summary module's commands: the placement tests' drawing
// (a definition, a formwork and its cut), a recording base module for the
// messages, and a module folder holding only the modules a test asks for,
// linked from the real module folder.
#pragma once

#include "tests/support/InProcessBaseModule.h"
#include "tests/support/PlacementDrawing.h"
#include "tests/support/TempFolder.h"

#include "host/ap/AcApDocManager.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/win/ModuleTable.h"
#include "host/win/WinUser.h"
#include "summary/Korvane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace omrc::test {

/// A summary that records each change list it is told of: the change kind
/// and the transform.
class RecordingSummary : public Korvane {
public:
    void relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray* changes) override {
        if (changes != nullptr && changes->length() == 2)
            told.emplace_back(*static_cast<const Adesk::Int32*>(changes->at(0)),
                              *static_cast<const AcGeMatrix3d*>(changes->at(1)));
    }
    std::vector<std::pair<Adesk::Int32, AcGeMatrix3d>> told;
};

class KorvaneModuleTest : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        document = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
        acdbHostApplicationServices()->setWorkingDatabase(&drawing.db);
        hostScriptedAnswers().clear();
        hostTranscript().clear();
        useModules({L"OmRcConcrete.vxr"});
    }
    void TearDown() override {
        hostScriptedAnswers().clear();
        acDocManager->closeDocument(document);
    }

    /// Bare module names resolve to these modules of the real module folder only.
    void useModules(std::initializer_list<const wchar_t*> names) {
        for (const wchar_t* name : names) {
            std::error_code error;
            std::filesystem::create_symlink(std::filesystem::path(OMRC_MODULE_DIR) / name,
                                            modules.path() / name, error);
        }
        ModuleTable::instance().setModuleFolder(modules.path().wstring());
    }

    /// A definition filed under `item`, of class Definition, prepared as the
    /// case needs.
    template <class Definition = OmRcBarDefinition>
    AcDbObjectId fileBar(const wchar_t* item,
                         const std::function<void(OmRcBarDefinition&)>& prepare = {}) {
        auto definition = std::make_unique<Definition>();
        definition->vertices = makeChain({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}, {});
        definition->diameter = 0.01;
        definition->item = std::wstring(item);
        definition->ownerIds = std::make_unique<AcDbObjectIdArray>();
        definition->summaryIds = std::make_unique<AcDbObjectIdArray>();
        if (prepare)
            prepare(*definition);
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        return drawing.fileDefinition(std::move(definition));
    }

    /// A recording summary listed by the definition.
    AcDbObjectId addRecordingSummary(AcDbObjectId definition) {
        auto* summary = new RecordingSummary();
        summary->definitionId = definition;
        const AcDbObjectId id = appendToModelSpace(summary);
        AcDbObjectPointer<OmRcBarDefinition> open(definition, AcDb::kForWrite);
        EXPECT_EQ(open->addSummaryId(id), Acad::eOk);
        return id;
    }

    std::vector<std::pair<Adesk::Int32, AcGeMatrix3d>> toldOf(AcDbObjectId summaryId) const {
        AcDbObjectPointer<AcDbObject> summary(summaryId, AcDb::kForRead);
        const auto* recording = dynamic_cast<const RecordingSummary*>(summary.object());
        return recording != nullptr ? recording->told
                                    : std::vector<std::pair<Adesk::Int32, AcGeMatrix3d>>{};
    }

    static AcDbObjectId definitionOf(AcDbObjectId placementId) {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        return placement.openStatus() == Acad::eOk ? placement->getDefinitionId() : AcDbObjectId();
    }

    static AcGeMatrix3d barPlacementOf(AcDbObjectId placementId) {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        AcGeMatrix3d matrix;
        if (placement.openStatus() == Acad::eOk)
            placement->getBarPlacement(/*barIndex=*/0, &matrix);
        return matrix;
    }

    /// The texts of the messages shown, each with its flags.
    static std::vector<std::pair<std::wstring, unsigned>> messages() {
        std::vector<std::pair<std::wstring, unsigned>> shown;
        for (const InProcessBaseModule::Message& message : InProcessBaseModule::messages)
            shown.emplace_back(message.text, message.flags);
        return shown;
    }

    InProcessBaseModule base{InProcessBaseModule::kMsgBox | InProcessBaseModule::kConcreteSettings |
                             InProcessBaseModule::kGetAngle};
    TempFolder modules;
    AcApDocument* document = nullptr;
};

} // namespace omrc::test
