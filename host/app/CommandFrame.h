// The frame the host runs every command in, its own and the modules' alike:
//
//   1. the transcript shows "Command: " and the name; CMDNAMES takes the
//      command's global name and CMDACTIVE 1;
//   2. the current document is locked for write for the command;
//   3. the changes to its drawing are recorded as one undo group, which is
//      kept when the command changed anything: a command that changes
//      nothing (a setting of the editor, a picture, a save) keeps nothing,
//      U after it undoes the command before, and what was undone stays for
//      REDO; UNDO, U and REDO are no group themselves;
//   4. the editor's reactors hear commandWillStart; the command's function
//      runs; whatever it throws is caught here and makes the command a
//      failure; the reactors then hear commandFailed, commandCancelled (an
//      Esc was taken while it ran) or commandEnded;
//   5. the lock is released, so the document-manager reactors see it fall
//      from write to not locked with "#" and the global name (the modules'
//      end-of-command passes run there, inside the undo group);
//   6. what the command changed is drawn, as an interactive host shows it,
//      inside the undo group: what brings itself up to date when drawn is
//      so when the command ends (DisplayUpdate.h); not after a replay of
//      UNDO, U or REDO, which puts back states drawn already. Then each
//      object the command changed or added is asked whether it holds a
//      value no drawing can (AcDbObject::heldValueFault): one that does
//      refuses the command at its last answer's line. A command that failed
//      or was refused so is taken back: every object it changed is put back
//      and no undo group is kept;
//   7. the undo group ends. A command that changed nothing, and whose last
//      answer was Enter, taken as the end of its input (not as an empty
//      text) at a prompt that shows no answer of its own for Enter in angle
//      brackets ("<No>", "<done>"), ended
//      before it had what it needs: it is refused at that Enter's line
//      ("ARC made nothing: Enter ended it at ..."), once the reactors heard
//      it end. Each entity the command made, and did not erase
//      again, is named in the transcript by its class and handle
//      ("AcDbPolyline filed as h:17"), so a script can pick it by handle;
//      CMDNAMES is emptied, CMDACTIVE is 0, the last keyword and the
//      current selection set are forgotten.
#pragma once

#include <string>
#include <string_view>

class AcEdCommand;

/// How a command ended: failed, with the reason, or not.
struct CommandOutcome {
    bool isFailed = false;
    std::wstring failure;
};

/// Runs `command` in the frame. Without a current document nothing runs
/// and the command fails.
CommandOutcome runCommand(const AcEdCommand& command);

/// Marks the running command as failed with `reason` (a file not written,
/// for one); the first reason given is the one reported. Outside a command
/// it does nothing.
void failCurrentCommand(std::wstring_view reason);
