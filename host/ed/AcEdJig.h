// The editor's jig: an entity dragged under the cursor while the user picks
// a point or an angle.
//
// The stand-in takes the cursor from the scripted answers (ScriptedAnswers):
// every point a drag prompt takes is a cursor position at which the user
// clicks, so it is sampled, and when the sample is kNormal the jig updates and
// its entity is drawn once with isDragging true; then the drag ends. An empty
// answer is Enter and a cancel (or a prompt the script does not answer) is
// Esc. Callers can rely on: drag() answers the status of the last sampler()
// call, so a click on an unchanged sample gives kNoChange and no update.
#pragma once

#include "host/ge/AcGePoint3d.h"
#include "host/rx/AdsDefs.h"

#include <string>

class AcDbEntity;
class RecordingDraw;

class AcEdJig {
public:
    enum DragStatus {
        kNoChange = -6,
        kCancel = -4,
        kOther = -3,
        kNull = -1,
        kNormal = 0,
        kKW1 = 1,
        kKW2,
        kKW3,
        kKW4,
        kKW5,
        kKW6,
        kKW7,
        kKW8,
        kKW9,
    };

    /// Flags of setUserInputControls the stand-in honours; the others are
    /// kept and answered by userInputControls().
    enum UserInputControls {
        kGovernedByOrthoMode = 0x0001,
        kNullResponseAccepted = 0x0002,
        kAccept3dCoordinates = 0x0080,
    };

    enum CursorType {
        kNoSpecialCursor = -1,
        kCrosshair = 0,
        kRectCursor = 1,
        kRubberBand = 2,
    };

    AcEdJig() = default;
    AcEdJig(const AcEdJig&) = delete;
    AcEdJig& operator=(const AcEdJig&) = delete;
    virtual ~AcEdJig() = default;

    /// Runs the drag loop: the prompt goes to the transcript, sampler() is
    /// called for the cursor; on kNormal update() runs and entity() is drawn
    /// with isDragging true. The status of the last sampler() call.
    DragStatus drag();

    /// The jig's callbacks. The defaults: kCancel, false and no entity.
    virtual DragStatus sampler();
    virtual Adesk::Boolean update();
    virtual AcDbEntity* entity() const;

    /// Takes the next cursor position, in world coordinates: kNormal with the
    /// point; kNull for Enter when kNullResponseAccepted is set (otherwise
    /// Enter is no answer); kCancel for Esc; kKW1 + n for the keyword at
    /// position n of the keyword list (kOther past the ninth). The base point draws the rubber
    /// band; with kGovernedByOrthoMode set and the drawing's ortho mode on,
    /// the point is kept on the UCS X or Y axis through the base, whichever
    /// is nearer. `point` is unchanged unless kNormal.
    DragStatus acquirePoint(AcGePoint3d& point);
    DragStatus acquirePoint(AcGePoint3d& point, const AcGePoint3d& base);

    /// Takes the next angle, in radians in the current UCS plane, from 0 to
    /// 2 pi: a point gives the direction from `base` to it (0 on the base), a
    /// typed number is degrees; a text that is no number is refused and
    /// cancels. Statuses as acquirePoint; `angle` is unchanged unless
    /// kNormal.
    DragStatus acquireAngle(double& angle, const AcGePoint3d& base);

    /// The prompt shown by the next drag() and the acquire functions; the
    /// text is shown as given (never used as a format).
    void setDispPrompt(const ACHAR* prompt) { prompt_ = prompt != nullptr ? prompt : L""; }
    const ACHAR* dispPrompt() const { return prompt_.c_str(); }

    /// The keywords the acquire functions take besides their input, as
    /// acedInitGet lists them: local names separated by spaces, optionally
    /// followed by "_" and their global names. Empty: no keywords.
    void setKeywordList(const ACHAR* keywords) { keywords_ = keywords != nullptr ? keywords : L""; }
    const ACHAR* keywordList() const { return keywords_.c_str(); }

    void setUserInputControls(UserInputControls controls) { controls_ = controls; }
    UserInputControls userInputControls() const { return controls_; }

    void setSpecialCursorType(CursorType type) { cursor_ = type; }
    CursorType specialCursorType() const { return cursor_; }

private:
    /// Asks the prompt once for a point (in world coordinates) or, with
    /// `degrees` not null, also for a typed number of degrees.
    DragStatus acquire(AcGePoint3d& point, double* degrees);

    std::wstring prompt_;
    std::wstring keywords_;
    UserInputControls controls_ = UserInputControls(0);
    CursorType cursor_ = kNoSpecialCursor;
};

/// What the drags drew: every accepted sample's entity, in order, since the
/// last drag() began. Tests read it.
RecordingDraw& jigDragDrawing();
