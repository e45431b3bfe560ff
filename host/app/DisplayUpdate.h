// The display the host keeps, as an interactive host keeps its screen: at
// the end of every command it draws what the command changed, and it draws
// a drawing whole when it opens it. An entity that brings itself up to date
// when drawn (a summary rebuilt from its bars, a bar cut that learns its
// geometry) is so up to date when the command ends, inside the command's
// undo group, whatever the script does next: a save writes what a draw would
// show, and a later draw finds nothing to change. An entity the display does
// not show (an invisible one, one outside model space) is drawn all the
// same, since a pick, a window or a stretch draws it: a command that only
// picks changes nothing.
#pragma once

#include "host/db/AcDbDatabaseReactor.h"
#include "host/db/AcDbObjectId.h"

#include <set>
#include <string>
#include <vector>

class AcApDocument;

/// Collects the entities appended to, modified in or unerased in a drawing
/// while it is attached, each once, in the order of their first change.
class ChangedEntities : public AcDbDatabaseReactor {
public:
    explicit ChangedEntities(AcDbDatabase* database);
    ~ChangedEntities() override;
    ChangedEntities(const ChangedEntities&) = delete;
    ChangedEntities& operator=(const ChangedEntities&) = delete;

    void objectAppended(const AcDbDatabase* database, const AcDbObject* object) override;
    void objectModified(const AcDbDatabase* database, const AcDbObject* object) override;
    void objectErased(const AcDbDatabase* database, const AcDbObject* object,
                      Adesk::Boolean erased) override;
    void goodbye(const AcDbDatabase* database) override;

    bool isEmpty() const { return ids.empty(); }
    /// The entities collected so far; the collection starts afresh.
    std::vector<AcDbObjectId> take();

private:
    void note(const AcDbObject* object);

    AcDbDatabase* database;
    std::vector<AcDbObjectId> ids;
    std::set<AcDbObjectId> noted;
};

/// Draws the entities of `changes` that are still there, then
/// what those draws changed, and so on: between two rounds the document's
/// lock is taken and given back for `globalCommandName`, so that the
/// modules' end-of-command passes take what the draws changed as they took
/// what the command did. Stops when a round changes nothing (a draw of an
/// entity up to date changes nothing), after a few rounds at most. Then
/// model space's index for picks, once a pick or a crossing polygon made
/// it, reads the boxes of the visible ones of model space, as the display
/// keeps what it shows.
void showChanges(AcApDocument* document, const std::wstring& globalCommandName,
                 ChangedEntities& changes);

/// Draws the whole model space of the document's drawing, as it shows a
/// drawing just opened, its invisible entities too; the document's lock is
/// then taken and given back for `globalCommandName`, so that the modules'
/// end-of-command passes see the drawing, and what the draws and passes
/// changed is drawn (showChanges).
void showWholeDrawing(AcApDocument* document, const std::wstring& globalCommandName);
