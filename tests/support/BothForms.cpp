// Both forms of an object's filing and of a whole drawing, as one frame.
#include "tests/support/BothForms.h"

#include "tests/support/HostTestClasses.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDbDatabase.h"

#include <gtest/gtest.h>

namespace omrc::test {

const char* formName(FilerForm form) {
    switch (form) {
    case FilerForm::dwg:
        return "DWG";
    case FilerForm::dxf:
        return "DXF";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

void forBothForms(const std::function<void(FilerForm)>& body) {
    for (const FilerForm form : {FilerForm::dwg, FilerForm::dxf}) {
        // Ends with each pass, so a failure in the body carries only its own form's name.
        SCOPED_TRACE(formName(form));
        body(form);
    }
}

Acad::ErrorStatus roundTripOn(FilerForm form, const AcDbObject& source, AcDbObject& target,
                              AcDb::FilerType type, AcDbDatabase* database) {
    // Every form other than dwg takes the DXF path.
    return form == FilerForm::dwg ? dwgRoundTripOn(source, target, type, database)
                                  : dxfRoundTripOn(source, target, type, database);
}

void forBothDrawingForms(AcDbDatabase& db, DrawingTrip trip,
                         const std::function<void(const DrawingRoundTrip&, DrawingForm)>& check) {
    for (const DrawingForm form : kBothDrawingForms) {
        SCOPED_TRACE(formName(form));
        // A new folder for each form, kept until the check has run, so the two forms' files cannot
        // mix.
        TempFolder folder;
        // Only settledSameBytes takes the extra first pass; the other two trips save the drawing
        // as it stands.
        const DrawingRoundTrip round = trip == DrawingTrip::settledSameBytes
                                           ? settledRoundTrip(db, form, folder.path())
                                           : roundTripDrawing(db, form, folder.path());
        // Without a reopened drawing there is nothing to check. The failure is recorded and the
        // loop goes on, so the other form is still tried.
        if (round.reopened == nullptr) {
            ADD_FAILURE() << "the saved drawing does not open";
            continue;
        }
        if (trip != DrawingTrip::opens) {
            EXPECT_TRUE(round.first == round.second) << "the second save gives the same bytes";
        }
        // Runs even when the bytes differ, since that expectation does not stop the test.
        check(round, form);
    }
}

} // namespace omrc::test
