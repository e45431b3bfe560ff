// VPOINT and PLAN, which set the view, and UCS, which sets the current UCS.
#include "host/app/CommandFrame.h"
#include "host/app/HostCommandBodies.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/CoordinateConversions.h"
#include "host/db/PreviousUcs.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/ActiveViewport.h"
#include "host/ge/TypedGeometry.h"

#include <array>
#include <optional>
#include <string>

namespace {

/// The current UCS of `database`.
UcsFrame currentUcs(const AcDbDatabase& database) {
    return {database.ucsorg(), database.ucsxdir(), database.ucsydir()};
}

/// Makes `frame` the current UCS of `database`, keeping the old one for
/// "Previous"; a frame the drawing refuses fails the command.
void setUcs(AcDbDatabase& database, const UcsFrame& frame) {
    const UcsFrame old = currentUcs(database);
    if (database.setUcs(frame.origin, frame.xAxis, frame.yAxis) != Acad::eOk) {
        failCurrentCommand(L"the points make no coordinate system");
        return;
    }
    previousUcsList(&database).push_back(old);
}

/// A point typed in the current UCS, in world coordinates.
AcGePoint3d worldOf(const ads_point typed) {
    ads_point world;
    acdbUcs2Wcs(typed, world, false);
    return AcGePoint3d(world[0], world[1], world[2]);
}

/// A point asked for in the UCS, in world coordinates; Enter answers
/// `onEnter` (nothing when it is null too); nothing for a cancel.
std::optional<AcGePoint3d> askPoint(const ACHAR* prompt,
                                    std::optional<AcGePoint3d> onEnter = std::nullopt) {
    ads_point typed;
    const int status = acedGetPoint(/*basePoint=*/nullptr, prompt, typed);
    if (status == RTNONE)
        return onEnter;
    if (status != RTNORM)
        return std::nullopt;
    return worldOf(typed);
}

/// The UCS with its origin at `origin`, its X axis towards `onX` and its
/// XY plane through `onPlane`, each given when the user gave it; the
/// axes of `from` are kept where a point is not given.
std::optional<UcsFrame> frameThrough(const UcsFrame& from, const AcGePoint3d& origin,
                                     const std::optional<AcGePoint3d>& onX,
                                     const std::optional<AcGePoint3d>& onPlane) {
    UcsFrame frame{origin, from.xAxis, from.yAxis};
    if (onX) {
        // The X axis turns about the Z axis when no plane point follows.
        const AcGeVector3d zAxis = from.xAxis.crossProduct(from.yAxis);
        AcGeVector3d xAxis = *onX - origin;
        if (!onPlane)
            xAxis = xAxis.orthoProject(zAxis);
        if (xAxis.isZeroLength())
            return std::nullopt;
        frame.xAxis = xAxis.normal();
        frame.yAxis = zAxis.crossProduct(frame.xAxis).normal();
    }
    if (onPlane) {
        const AcGeVector3d toPlane = *onPlane - origin;
        const AcGeVector3d zAxis = frame.xAxis.crossProduct(toPlane);
        if (zAxis.isZeroLength())
            return std::nullopt;
        frame.yAxis = zAxis.crossProduct(frame.xAxis).normal();
    }
    return frame;
}

/// A UCS turned by `degrees` about its own axis `axis` (0, 1, 2: X, Y, Z).
UcsFrame turned(const UcsFrame& from, int axis, double degrees) {
    const std::array<AcGeVector3d, 3> axes = {from.xAxis, from.yAxis,
                                              from.xAxis.crossProduct(from.yAxis)};
    const AcGeMatrix3d turn =
        AcGeMatrix3d::rotation(ge::radiansOfDegrees(degrees), axes[static_cast<size_t>(axis)]);
    return {from.origin, turn * from.xAxis, turn * from.yAxis};
}

/// The three points of "3point", or of a point typed at the first prompt
/// (`origin` then given), each later point optional.
void ucsByPoints(AcDbDatabase& database, std::optional<AcGePoint3d> origin) {
    const UcsFrame from = currentUcs(database);
    if (!origin)
        origin = askPoint(L"\nSpecify new origin point <0,0,0>: ", from.origin);
    if (!origin)
        return;
    ads_point typed;
    std::optional<AcGePoint3d> onX;
    std::optional<AcGePoint3d> onPlane;
    int status = acedGetPoint(nullptr, L"\nSpecify point on X-axis or <Accept>: ", typed);
    if (status == RTNORM) {
        onX = worldOf(typed);
        status = acedGetPoint(nullptr, L"\nSpecify point on the XY plane or <Accept>: ", typed);
        if (status == RTNORM)
            onPlane = worldOf(typed);
    }
    if (status != RTNORM && status != RTNONE)
        return;
    if (const std::optional<UcsFrame> frame = frameThrough(from, *origin, onX, onPlane))
        setUcs(database, *frame);
    else
        failCurrentCommand(L"the points make no coordinate system");
}

} // namespace

void vpointCommand() {
    ads_point typed;
    if (acedGetPoint(/*basePoint=*/nullptr, L"\nSpecify a view point: ", typed) != RTNORM)
        return;
    const AcGeVector3d direction(typed[0], typed[1], typed[2]);
    if (direction.isZeroLength()) {
        failCurrentCommand(L"the view direction has no length");
        return;
    }
    ActiveViewport view = hostActiveViewport();
    view.viewDirection = direction.normal();
    view.viewTwist = 0.0;
    setEditorView(view);
}

void planCommand() {
    AcDbDatabase* const database = commandDrawing();
    if (database == nullptr)
        return;
    acedInitGet(/*flags=*/0, L"Current World");
    std::array<ACHAR, 16> answer{};
    const int status = acedGetKword(L"\nEnter an option [Current ucs/World] <Current>: ",
                                    answer.data(), answer.size());
    if (status != RTNORM && status != RTNONE)
        return;
    const bool world = status == RTNORM && std::wstring(answer.data()) == L"World";
    const AcGeVector3d xAxis = world ? AcGeVector3d::kXAxis : database->ucsxdir();
    const AcGeVector3d zAxis =
        world ? AcGeVector3d::kZAxis : xAxis.crossProduct(database->ucsydir()).normal();
    ActiveViewport view = hostActiveViewport();
    view.viewDirection = zAxis;
    view.viewTwist = twistShowingAxis(zAxis, xAxis);
    setEditorView(view);
}

void ucsCommand() {
    AcDbDatabase* const database = commandDrawing();
    if (database == nullptr)
        return;
    acedInitGet(/*flags=*/0, L"Origin 3point Previous World X Y Z");
    ads_point typed;
    const int status = acedGetPoint(
        nullptr, L"\nSpecify origin of UCS or [Origin/3point/Previous/World/X/Y/Z] <World>: ",
        typed);
    if (status == RTNORM) {
        ucsByPoints(*database, worldOf(typed));
        return;
    }
    std::array<ACHAR, 16> keyword{};
    if (status == RTKWORD && acedGetInput(keyword.data()) != RTNORM)
        return;
    const std::wstring option = status == RTNONE ? L"World" : keyword.data();
    if (status != RTNONE && status != RTKWORD)
        return;
    if (option == L"World") {
        setUcs(*database, {AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis});
    } else if (option == L"Previous") {
        std::vector<UcsFrame>& previous = previousUcsList(database);
        if (previous.empty()) {
            failCurrentCommand(L"no previous UCS");
            return;
        }
        const UcsFrame back = previous.back();
        previous.pop_back();
        database->setUcs(back.origin, back.xAxis, back.yAxis);
    } else if (option == L"Origin") {
        const UcsFrame from = currentUcs(*database);
        if (const auto origin = askPoint(L"\nSpecify new origin point <0,0,0>: ", from.origin))
            setUcs(*database, {*origin, from.xAxis, from.yAxis});
    } else if (option == L"3point") {
        ucsByPoints(*database, std::nullopt);
    } else {
        const int axis = option == L"X" ? 0 : option == L"Y" ? 1 : 2;
        const std::wstring prompt = L"\nSpecify rotation angle about " + option + L" axis <90>: ";
        if (const std::optional<double> degrees = askNumber(prompt.c_str(), 90.0))
            setUcs(*database, turned(currentUcs(*database), axis, *degrees));
    }
}
