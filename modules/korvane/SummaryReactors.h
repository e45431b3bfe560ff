// The summary module's two reactors: the database reactor records, in the
// document's change record, what happens to the objects summaries depend on;
// the document reactor keeps the records and runs the end-of-command pass
// when a command's lock is released.
#pragma once

#include "modules/korvane/SummaryChangeRecord.h"

#include "host/ap/AcApDocManagerReactor.h"
#include "host/db/AcDbDatabaseReactor.h"
#include "host/win/WinTypes.h"

#include <map>

class AcApDocument;
class AcRxClass;

/// One instance for the whole module, attached to every loaded drawing.
class OmRcSummaryReact : public AcDbDatabaseReactor {
    ACRX_DECLARE_MEMBERS(OmRcSummaryReact);

    /// Takes the classes of placements, definitions and formworks as they
    /// are registered now; a class not registered stays null and matches
    /// nothing.
    OmRcSummaryReact();
    /// Registers the class below "AcDbDatabaseReactor" unless the kept class
    /// is still the one listed; another class under the name stops the host
    /// ("Class mismatch").
    static void rxInit();
    static AcRxObject* createObject();

    /// A summary, formwork or definition appended, unerased or put back by
    /// an undo marks the record's model space changed.
    void objectAppended(const AcDbDatabase* database, const AcDbObject* object) override;
    void objectModified(const AcDbDatabase* database, const AcDbObject* object) override;
    void objectErased(const AcDbDatabase* database, const AcDbObject* object,
                      Adesk::Boolean erasing) override;

private:
    AcRxClass* referenceClass;
    AcRxClass* definitionClass;
    AcRxClass* formworkClass;
};

/// Keeps one change record per document and runs the pass at the end of a
/// command. It adds itself to the document manager when made and removes
/// itself when deleted.
class OmRcSummaryDocReact : public AcApDocManagerReactor {
public:
    OmRcSummaryDocReact();
    ~OmRcSummaryDocReact() override;
    OmRcSummaryDocReact(const OmRcSummaryDocReact&) = delete;
    OmRcSummaryDocReact& operator=(const OmRcSummaryDocReact&) = delete;

    /// The host's own class, looked up by name.
    AcRxClass* isA() const override;

    void documentToBeDestroyed(AcApDocument* document) override;
    /// The end-of-command pass, when a write lock falls to not locked for
    /// "#" and a command's name other than "PARTIALREGEN" or an undo command,
    /// and only when the record needs it; an undo command marks the record's
    /// model space changed for the next pass.
    void documentLockModeWillChange(AcApDocument* document, AcAp::DocLockMode myCurrentMode,
                                    AcAp::DocLockMode myNewMode, AcAp::DocLockMode currentMode,
                                    const ACHAR* globalCommandName) override;
    /// At the same end of a command other than an undo command, runs the
    /// pass again when the reactors told after this one changed what the
    /// record hears, so that a command's undo step holds its summaries'
    /// changes.
    void documentLockModeChanged(AcApDocument* document, AcAp::DocLockMode myPreviousMode,
                                 AcAp::DocLockMode myCurrentMode, AcAp::DocLockMode currentMode,
                                 const ACHAR* globalCommandName) override;

    /// The document's record, made empty when missing.
    SummaryChangeRecord& changeRecordOf(AcApDocument* document);
    /// Whether the document has a record, without making one.
    bool hasChangeRecord(const AcApDocument* document) const;

private:
    std::map<const AcApDocument*, SummaryChangeRecord> changeRecords;
};

/// The end-of-command pass over `record` for the drawing `database`: keeps
/// the definitions' summary lists and main summaries consistent and flags
/// the summaries to rebuild; empties the change lists.
void runSummaryUpdatePass(AcDbDatabase* database, SummaryChangeRecord& record);

/// After `database` was read: each summary of model space drops from its
/// list the placements the file lacked, as it drops an erased one, says so
/// and rebuilds at its next drawing.
void dropLostPlacements(AcDbDatabase* database);

/// After `database` was read: each cut summary whose bar or bar cut the file
/// lacked is erased, with its bar cut where that is left, as the ERASE of
/// that bar or bar cut leaves the drawing; each is said. Runs before
/// `dropLostPlacements`, which then finds them gone.
void eraseCutSummariesOfLostBars(AcDbDatabase* database);

/// At a command's end that erased a bar cut: each cut summary of
/// model space whose bar cut is erased (with its bar, or with its view) is
/// erased with it, as the drawing saved and read again holds it; each is
/// said.
void eraseCutSummariesOfErasedCuts(AcDbDatabase* database);

/// The module's reactors while it is loaded (null otherwise).
OmRcSummaryReact* summaryReactor();
OmRcSummaryDocReact* summaryDocumentReactor();

/// Attaches the module's one database reactor to `database`, making it the
/// first time; nothing for null.
void addSummaryReactor(AcDbDatabase* database);
/// Detaches it from `database`; the reactor survives.
void removeSummaryReactor(AcDbDatabase* database);
/// Deletes the database reactor.
void deleteSummaryReactor();
/// Makes the document reactor (once), which adds itself to the document
/// manager.
void createSummaryDocumentReactor();
/// Deletes it with every change record.
void deleteSummaryDocumentReactor();

/// Records in the change record of the placement's document that the
/// summary entity replaced the exploded placement by `newPlacements`.
/// Nothing without the document reactor, for an invalid id, or for a
/// database without a document.
OM_EXPORT void notifySummaryRfrExploded(const AcDbObjectId* explodedPlacement,
                                        const AcDbObjectIdArray* newPlacements);
