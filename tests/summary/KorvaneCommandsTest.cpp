// The summary under the host's commands run from a script: COPY clones it
// with its description and lists the clone with its definition, and UNDO
// takes the clone out of the drawing and the list again.
#include "summary/Korvane.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "core/VxDataItemingBar.h"
#include "description/DescriptionClasses.h"
#include "description/OmShBarDescription.h"
#include "summary/SummaryClasses.h"
#include "tests/support/BarUsers.h"
#include "tests/support/ScriptSession.h"

#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

class KorvaneCommandsTest : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        registerBarClasses();
        registerDescriptionClasses();
        registerSummaryClasses();
        // A base definition's summary counts one bar without placements, so
        // it stays when drawn.
        const auto plain = makeBar({{0, 0, 0}, {1000, 0, 0}}, L"5");
        auto definition = std::make_unique<OmRcBarBaseDefinition>(*plain, L"5");
        definition->summaryIds = std::make_unique<AcDbObjectIdArray>();
        definitionId = fileDefinitionIn(db(), std::move(definition));
    }

    /// A summary of the definition with a description, listed by it.
    AcDbObjectId addSummary() {
        auto* summary = new Korvane();
        summary->definitionId = definitionId;
        // Texts as the settings give them: a command leaves no summary
        // whose texts have no size.
        summary->textHeight = 2.5;
        summary->textWidthFactor = 1.0;
        summary->baseDirection = AcGeVector3d::kXAxis;
        auto description = std::make_unique<OmShBarDescription>();
        VxDataItemingBar settings;
        description->initialize(&settings, L"&N", AcDbObjectId::kNull);
        description->setTextLines(L"label", /*second=*/nullptr);
        summary->setDescription(description.release());
        const AcDbObjectId id = appendToModelSpace(summary);
        AcDbObjectPointer<Korvane> open(id, AcDb::kForWrite);
        EXPECT_EQ(open->attachToDefinition(true), Acad::eOk);
        return id;
    }

    std::vector<AcDbObjectId> listed() const {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        EXPECT_EQ(definition.openStatus(), Acad::eOk);
        const AcDbObjectIdArray* ids = definition->getSummaryIds();
        return ids != nullptr ? std::vector<AcDbObjectId>(ids->begin(), ids->end())
                              : std::vector<AcDbObjectId>();
    }

    void run(const std::wstring& script) {
        const Run done = runScript(script);
        EXPECT_TRUE(done.isOk) << std::string(done.diagnostic.begin(), done.diagnostic.end());
    }

    AcDbObjectId definitionId;
};

TEST_F(KorvaneCommandsTest, CopyClonesWithTheDescriptionIntoTheListAndUndoTakesTheCloneOut) {
    const AcDbObjectId source = addSummary();
    const std::vector<AcDbObjectId> before = modelSpaceEntities();
    run(L"COPY [" + handlePick(source) + L"] 0,0 0,500\n");
    std::vector<AcDbObjectId> added;
    for (const AcDbObjectId id : modelSpaceEntities())
        if (std::find(before.begin(), before.end(), id) == before.end())
            added.push_back(id);
    ASSERT_EQ(added.size(), 1u);
    const AcDbObjectId clone = added.front();
    {
        AcDbObjectPointer<Korvane> copy(clone, AcDb::kForRead);
        ASSERT_EQ(copy.openStatus(), Acad::eOk);
        EXPECT_EQ(copy->definitionId, definitionId);
        ASSERT_NE(copy->description, nullptr);
        EXPECT_EQ(copy->description->position.y, 500.0) << "the description moved with it";
    }
    EXPECT_EQ(listed(), (std::vector<AcDbObjectId>{source, clone}));

    run(L"U\n");
    EXPECT_TRUE(stateOf(clone).second) << "UNDO erases the clone";
    EXPECT_EQ(listed(), std::vector<AcDbObjectId>{source});
}

} // namespace
