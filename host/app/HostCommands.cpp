// Registration of the host's commands.
#include "host/app/HostCommands.h"

#include "host/app/HostCommandBodies.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/AcEdCommandStack.h"

#include <span>

namespace {

// Two constant tables pair command names with functions, and registration walks both to put every
// row on the editor's command stack under one group name. Removal goes by that group name alone,
// so both directions must use the same constant.
constexpr const ACHAR* kGroup = L"CADHOST";

struct HostCommand {
    const ACHAR* name;
    AcRxFunctionPtr function;
};

// A row here is enough to add a command: registration and removal need no change.
constexpr HostCommand kCommands[] = {
    {L"PLINE", plineCommand},   {L"ERASE", eraseCommand},
    {L"UNDO", undoCommand},     {L"U", uCommand},
    {L"REDO", redoCommand},     {L"SAVEAS", saveAsCommand},
    {L"OPEN", openCommand},     {L"SVGOUT", svgOutCommand},
    {L"MOVE", moveCommand},     {L"ROTATE", rotateCommand},
    {L"SCALE", scaleCommand},   {L"MIRROR", mirrorCommand},
    {L"COPY", copyCommand},     {L"EXPLODE", explodeCommand},
    {L"REGEN", regenCommand},   {L"VPOINT", vpointCommand},
    {L"SETVAR", setvarCommand}, {L"SETQ", setqCommand},
    {L"LINE", lineCommand},     {L"ARC", arcCommand},
    {L"CIRCLE", circleCommand}, {L"ELLIPSE", ellipseCommand},
    {L"ARX", arxCommand},       {L"PLAN", planCommand},
    {L"UCS", ucsCommand},
};

/// The drags of stretch points and grips.
constexpr HostCommand kDragCommands[] = {
    {L"STRETCH", stretchCommand},
    {L"GRIP_STRETCH", gripStretchCommand},
};

} // namespace

void registerHostCommands() {
    // The arrays differ in length and so in type; viewing both as spans gives the braced list one
    // element type to loop over.
    for (const auto& table :
         {std::span<const HostCommand>(kCommands), std::span<const HostCommand>(kDragCommands)})
        for (const HostCommand& command : table)
            acedRegCmds->addCommand(kGroup, command.name, command.name, ACRX_CMD_MODAL,
                                    command.function);
}

void removeHostCommands() {
    acedRegCmds->removeGroup(kGroup);
}

// Looked up afresh on each call, since OPEN replaces the drawing between commands; a pointer kept
// from an earlier command may no longer be valid.
AcDbDatabase* commandDrawing() {
    return acdbHostApplicationServices()->workingDatabase();
}
