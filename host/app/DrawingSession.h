// The drawing cadhost works on: one at a time, each in a document of its
// own, made current so that its database is the working one. The running
// applications hear of it through their entry points: message 3 once a
// drawing has become the working one, message 4 while it still is, just
// before it closes.
#pragma once

#include "host/ed/OpenRepairs.h"

#include <memory>
#include <string>
#include <string_view>

class AcDbDatabase;

/// One per process (hostDrawingSession()).
class DrawingSession {
public:
    /// Takes `database` as the drawing in a new document, made current,
    /// writes "cadhost: " and `arrival` ("new drawing") to the transcript and
    /// sends message 3. False for a null database, a database with a
    /// document already, or an application that does not answer kRetOK
    /// (the drawing is open all the same).
    bool open(std::unique_ptr<AcDbDatabase> database, std::wstring_view arrival);

    /// Sends message 4, closes the document of the current drawing and says
    /// so in the transcript. False when there is none or an application does
    /// not answer kRetOK (the drawing is closed all the same).
    bool closeCurrent();

    /// Asks for the current drawing to be replaced by `database` once the
    /// running command has ended (OPEN): the document cannot go while the
    /// command holds its lock.
    void replaceAfterCommand(std::unique_ptr<AcDbDatabase> database, std::wstring_view arrival);

    /// Carries out the replacement asked for, if any: closeCurrent, then
    /// open. True when there was none or both succeeded.
    bool afterCommand();

    /// Writes "cadhost: lost " and each line of `losses` to the transcript:
    /// a drawing was opened without what they name. The session then ends
    /// with status 3 (openedWithLosses).
    void reportLosses(const std::wstring& losses);
    bool openedWithLosses() const { return hadLosses || hadOpenRepairs(); }

private:
    std::unique_ptr<AcDbDatabase> pending;
    std::wstring pendingArrival;
    bool hadLosses = false;
};

/// cadhost's one drawing session.
DrawingSession& hostDrawingSession();
