// The host variables: where each lives, which writes are refused, and texts
// handed out as copies.
#include "host/ed/HostVariables.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/ActiveViewport.h"
#include "tests/support/EditorFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using HostVariablesTest = omrc::test::EditorFixture;

// Sets and reads the editor's system variables through acedSetVar and acedGetVar, and compares the
// results with the working database, the active viewport and the editor's own store behind them.
// Writes are checked in both directions: a variable set by name shows in the database, and a
// database setter shows in the variable. A refused call is told apart by its code: RTREJ for a
// known variable that won't take the write, RTERROR when the name or the drawing behind it can't
// be found.
resbuf shortValue(short value) {
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = value;
    return rb;
}

// The return code and type are checked beside the value because the buffer starts zeroed and
// several callers expect 0, which a failed read could otherwise imitate.
short readShort(const ACHAR* name) {
    resbuf rb{};
    EXPECT_EQ(acedGetVar(name, &rb), RTNORM) << name;
    EXPECT_EQ(rb.restype, RTSHORT) << name;
    return rb.resval.rint;
}

TEST_F(HostVariablesTest, DrawingValuesAreTheWorkingDatabasesOwn) {
    resbuf off = shortValue(0);
    ASSERT_EQ(acedSetVar(L"tilemode", &off), RTNORM) << "names compare without regard to case";
    EXPECT_FALSE(db()->tilemode());
    resbuf metric = shortValue(1);
    ASSERT_EQ(acedSetVar(L"MEASUREMENT", &metric), RTNORM);
    EXPECT_EQ(db()->measurement(), AcDb::kMetric);
    resbuf ortho = shortValue(1);
    ASSERT_EQ(acedSetVar(L"ORTHOMODE", &ortho), RTNORM);
    EXPECT_TRUE(db()->orthomode());
    // INSUNITS has not been set yet, so its millimetres follow from MEASUREMENT having become 1;
    // with MEASUREMENT 0 it reads inches. The explicit 5 below then takes over and marks the unit
    // as set.
    EXPECT_EQ(readShort(L"INSUNITS"), AcDb::kUnitsMillimeters) << "a metric drawing's unit";
    resbuf centimetres = shortValue(5);
    ASSERT_EQ(acedSetVar(L"INSUNITS", &centimetres), RTNORM);
    EXPECT_EQ(db()->insunits(), AcDb::kUnitsCentimeters);
    EXPECT_EQ(db()->insunitsNaming(), AcDbDatabase::UnitsNaming::set);

    ASSERT_EQ(db()->setIsolines(12), Acad::eOk);
    EXPECT_EQ(readShort(L"ISOLINES"), 12);
    EXPECT_EQ(readShort(L"TILEMODE"), 0);
    ASSERT_EQ(db()->setOrthomode(false), Acad::eOk);
    EXPECT_EQ(readShort(L"ORTHOMODE"), 0);

    hostActiveViewport().height = 250.0;
    resbuf viewSize{};
    ASSERT_EQ(acedGetVar(L"VIEWSIZE", &viewSize), RTNORM);
    EXPECT_EQ(viewSize.restype, RTREAL);
    EXPECT_DOUBLE_EQ(viewSize.resval.rreal, 250.0);
}

TEST_F(HostVariablesTest, CommandNamesComeAsACopyTheCallerFrees) {
    // Goes through the host's own store because acedSetVar refuses CMDNAMES with RTREJ.
    ASSERT_TRUE(hostVariables().set(L"CMDNAMES", std::wstring(L"MOVE")));
    resbuf names{};
    ASSERT_EQ(acedGetVar(L"CMDNAMES", &names), RTNORM);
    ASSERT_EQ(names.restype, RTSTR);
    EXPECT_EQ(std::wstring(names.resval.rstring), L"MOVE");
    std::free(names.resval.rstring);
}

TEST_F(HostVariablesTest, RefusedReadsAndWritesLeaveEveryValueAsItWas) {
    struct Case {
        const char* name;
        const ACHAR* variable;
        resbuf value;
        int expected;
    };
    resbuf text{};
    text.restype = RTSTR;
    text.resval.rstring = const_cast<ACHAR*>(L"ERASE");
    // The numeric limits are probed one step outside the range: 2048 for ISOLINES, 21 and -1 for
    // INSUNITS, 2 and -1 for MEASUREMENT.
    const Case cases[] = {
        {"CommandNamesAreTheHosts", L"CMDNAMES", text, RTREJ},
        {"ViewSizeFollowsTheView", L"VIEWSIZE", shortValue(5), RTREJ},
        {"ATextForANumber", L"OSMODE", text, RTREJ},
        {"NoViewportZero", L"CVPORT", shortValue(0), RTREJ},
        {"MeasurementIsZeroOrOne", L"MEASUREMENT", shortValue(2), RTREJ},
        {"MeasurementIsNotNegative", L"MEASUREMENT", shortValue(-1), RTREJ},
        {"IsolinesUpTo2047", L"ISOLINES", shortValue(2048), RTREJ},
        {"UnitsUpToParsecs", L"INSUNITS", shortValue(21), RTREJ},
        {"UnitsAreNotNegative", L"INSUNITS", shortValue(-1), RTREJ},
        {"NegativeErrno", L"ERRNO", shortValue(-1), RTREJ},
        {"UnknownName", L"NOSUCHVAR", shortValue(1), RTERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(acedSetVar(c.variable, &c.value), c.expected);
    }
    // A refused write must not leave its value behind, so these are still the values the fixture
    // starts with.
    EXPECT_EQ(readShort(L"OSMODE"), 0);
    EXPECT_EQ(readShort(L"CVPORT"), 2);
    EXPECT_EQ(readShort(L"MEASUREMENT"), 0);
    EXPECT_EQ(readShort(L"ISOLINES"), 4);
    EXPECT_EQ(readShort(L"INSUNITS"), AcDb::kUnitsInches);
    resbuf unknown{};
    EXPECT_EQ(acedGetVar(L"NOSUCHVAR", &unknown), RTERROR);
    EXPECT_EQ(acedGetVar(nullptr, &unknown), RTERROR);
}

TEST_F(HostVariablesTest, DrawingValuesNeedAWorkingDatabase) {
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    resbuf value = shortValue(1);
    EXPECT_EQ(acedGetVar(L"TILEMODE", &value), RTERROR);
    EXPECT_EQ(acedSetVar(L"TILEMODE", &value), RTERROR);
    EXPECT_EQ(acedGetVar(L"VIEWSIZE", &value), RTERROR) << "no drawing, no view";
    EXPECT_EQ(readShort(L"OSMODE"), 0) << "the editor's own values still answer";
    // The working database is a setting shared through the host services, so it is put back before
    // the test ends.
    acdbHostApplicationServices()->setWorkingDatabase(db());
}

} // namespace
