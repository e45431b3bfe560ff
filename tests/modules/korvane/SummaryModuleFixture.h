// A drawing in a document of its own, with the summary module's two reactors
// listening, and the objects summaries depend on built in code: filed
// definitions, placements, formworks and summaries.
#pragma once

#include "modules/korvane/SummaryReactors.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "summary/Korvane.h"

#include "host/db/AcDbObjectId.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class AcApDocument;
class AcDbDatabase;

namespace omrc::test {

class SummaryModuleTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    AcDbDatabase* db() const;
    SummaryChangeRecord& record() const;

    /// A definition filed in the bar dictionary under `item`, with an empty
    /// summary list.
    AcDbObjectId addDefinition(const ACHAR* item, bool countedByFormwork = false);
    /// A yard definition of `baseId`, filed as the others.
    AcDbObjectId addYardDefinition(AcDbObjectId baseId, const ACHAR* item);
    /// A kind 1 summary of the definition in model space, listed by
    /// `listedBy` when given.
    AcDbObjectId addSummary(AcDbObjectId definitionId, AcDbObjectId listedBy,
                            bool secondary = false);
    /// A placement of the definition in model space, derived from `source`.
    AcDbObjectId addPlacement(AcDbObjectId definitionId, AcDbObjectId source = {});
    /// A formwork in model space.
    AcDbObjectId addFormwork();

    /// Opens the object for write, marks it changed and closes it.
    static void touch(AcDbObjectId id);
    static void erase(AcDbObjectId id, bool erasing = true);
    /// Ends a command of that name: the write lock falls to not locked.
    void endCommand(const ACHAR* name) const;

    static std::vector<AcDbObjectId> summariesOf(AcDbObjectId definitionId);
    static Adesk::UInt32 updateFlagsOf(AcDbObjectId summaryId);
    static bool isSecondary(AcDbObjectId summaryId);
    /// Sets the summary's update flags back to 0.
    static void clearFlags(AcDbObjectId summaryId);

    AcApDocument* document = nullptr;

private:
    AcDbDatabase* previousWorking = nullptr;
};

/// The ids of an id array, for comparisons.
std::vector<AcDbObjectId> idsOf(const AcDbObjectIdArray& ids);

} // namespace omrc::test
