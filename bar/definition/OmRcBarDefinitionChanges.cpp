// Changes to a definition that every placement of its item shares: each is
// tried on a copy first, applied only when its outcome is acceptable, and
// told to the bar cuts that show the definition.
//
// The trial copy is a plain definition in no drawing, with every check on.
// Its equal-definition search never finds the changed definition: that one
// is open for write while the copy searches, and the search passes over
// entries it cannot open.
//
// A store step writes its value and commits; it runs once on the copy and,
// when the copy's outcome is acceptable, once on the definition itself.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/BarKindTraits.h"
#include "bar/definition/BarShapeCodes.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/definition/OmRcBarDefinitionHelpers.h"

#include "bar/definition/ConflictQuestion.h"
#include "core/OmVxEntity.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

/// The bit of a setProperties call's answered mask that records a yes to
/// the conflict `es`; 0 for any other status.
int answeredBitOf(Acad::ErrorStatus es) {
    switch (es) {
    case Acad::eAboveMaxBarLength:
        return 1;
    case Acad::eBelowMinSegment:
        return 2;
    case Acad::eRingBendCheck:
        return 4;
    default:
        return 0;
    }
}

/// The three outputs every change hands through to the equal-definition
/// search of its commit.
struct CommitArguments {
    std::wstring* itemBuffer;
    AcDbObjectId* equalId;
    AcGeMatrix3d* transform;

    Acad::ErrorStatus commit(OmRcBarDefinition& definition) const {
        return definition.commitChange(itemBuffer, equalId, transform, /*flag=*/0);
    }
};

/// Which trial outcomes a setter accepts beyond the common ones.
enum class TrialRule {
    common,
    /// A text of a base definition: its shapeless copy answers 30, which
    /// says nothing about the text.
    text,
    /// The diameter of a definition without owners (20092) is stored all
    /// the same.
    diameter,
};

using StoreStep = std::function<Acad::ErrorStatus(OmRcBarDefinition&)>;

bool isAcceptableTrial(const OmRcBarDefinition& definition, Acad::ErrorStatus trial,
                       TrialRule rule) {
    if (trial == Acad::eOk || isLengthConflict(trial))
        return true;
    // A temporarily filed definition may become equal to a filed one.
    if (trial == Acad::eEqualExists)
        return isTemporaryItem(definition);
    return rule == TrialRule::diameter && trial == Acad::eProductRefused;
}

/// The trial protocol: the change is stored on a copy first; an outcome that
/// is not acceptable, or a length conflict without `force`, leaves the
/// definition unchanged and is answered. Otherwise the change is stored on
/// the definition and that step's status answered.
Acad::ErrorStatus changeThroughTrial(OmRcBarDefinition& definition, bool force, TrialRule rule,
                                     const StoreStep& store) {
    definition.assertWriteEnabled();
    Acad::ErrorStatus tried = Acad::eOk;
    {
        // Always a plain definition, whatever the class of the changed one,
        // under the next free item and with every check on.
        const auto trial = std::make_unique<OmRcBarDefinition>(definition, nullptr);
        tried = store(*trial);
    }
    if (rule == TrialRule::text && tried == Acad::eDegenerateGeometry &&
        kindTraits(definition).degenerateTextTrialKept)
        tried = Acad::eOk;
    if (!isAcceptableTrial(definition, tried, rule))
        return tried;
    if (!force && isLengthConflict(tried))
        return tried;
    return store(definition);
}

/// The trial of a new text 1 or text 2; a missing text is refused.
Acad::ErrorStatus changeText(OmRcBarDefinition& definition,
                             std::optional<std::wstring> OmRcBarDefinition::*member,
                             const ACHAR* text, bool force, const CommitArguments& commit) {
    if (text == nullptr)
        return Acad::eInvalidInput;
    const std::wstring given = text;
    return changeThroughTrial(definition, force, TrialRule::text, [&](OmRcBarDefinition& target) {
        target.*member = given;
        return commit.commit(target);
    });
}

} // namespace

// Names and plain values: no trial, no commit.

void OmRcBarDefinition::setMemberName(const ACHAR* text) {
    if (text != nullptr)
        memberName = std::wstring(text);
}

void OmRcBarDefinition::setMemberName2(const ACHAR* text) {
    if (text != nullptr)
        memberName2 = std::wstring(text);
}

void OmRcBarDefinition::getShapeVectors(AcGeVector3d* startVectorOut, AcGeVector3d* endVectorOut,
                                        double* startValueOut, double* endValueOut) const {
    if (startVectorOut != nullptr)
        *startVectorOut = startVector;
    if (endVectorOut != nullptr)
        *endVectorOut = endVector;
    if (startValueOut != nullptr)
        *startValueOut = startValue;
    if (endValueOut != nullptr)
        *endValueOut = endValue;
}

int OmRcBarDefinition::setCheckFlags(int flags) {
    const int previous = checkFlags;
    if (flags != previous && isWriteEnabled())
        assertWriteEnabled();
    checkFlags = flags;
    return previous;
}

// The setters of the trial protocol.

Acad::ErrorStatus OmRcBarDefinition::setBendRadii(AcGeDoubleArray radii, bool force,
                                                  std::wstring* itemBuffer, AcDbObjectId* equalId,
                                                  AcGeMatrix3d* transform) {
    const CommitArguments commit{itemBuffer, equalId, transform};
    return changeThroughTrial(*this, force, TrialRule::common, [&](OmRcBarDefinition& target) {
        if (radii.length() != target.getVertexCount())
            return Acad::eInvalidInput;
        for (int i = 0; i < radii.length(); ++i)
            target.vertices->at(i)->bendRadius = radii[i];
        return commit.commit(target);
    });
}

Acad::ErrorStatus OmRcBarDefinition::setEnds(const OmRcBarEnd* newEnds, bool force,
                                             std::wstring* itemBuffer, AcDbObjectId* equalId,
                                             AcGeMatrix3d* transform) {
    if (newEnds == nullptr)
        return Acad::eInvalidInput;
    const OmRcBarEnd given[2] = {newEnds[0], newEnds[1]};
    const CommitArguments commit{itemBuffer, equalId, transform};
    return changeThroughTrial(*this, force, TrialRule::common, [&](OmRcBarDefinition& target) {
        for (int i = 0; i < 2; ++i) {
            OmRcBarEnd& end = target.ends[i];
            end = given[i];
            end.requestedLength = end.length;
            end.requestedLengthInDiameters = end.lengthInDiameters;
        }
        return commit.commit(target);
    });
}

Acad::ErrorStatus
OmRcBarDefinition::setShapeVectors(const AcGeVector3d* newStartVector,
                                   const AcGeVector3d* newEndVector, const double* newStartValue,
                                   const double* newEndValue, bool force, std::wstring* itemBuffer,
                                   AcDbObjectId* equalId, AcGeMatrix3d* transform) {
    // Taken now: the caller may point at the definition's own members.
    const auto take = [](const auto* value) {
        return value != nullptr ? std::optional(*value) : std::nullopt;
    };
    const auto givenStartVector = take(newStartVector);
    const auto givenEndVector = take(newEndVector);
    const auto givenStartValue = take(newStartValue);
    const auto givenEndValue = take(newEndValue);
    const CommitArguments commit{itemBuffer, equalId, transform};
    return changeThroughTrial(*this, force, TrialRule::common, [&](OmRcBarDefinition& target) {
        target.startVector = givenStartVector.value_or(target.startVector);
        target.endVector = givenEndVector.value_or(target.endVector);
        target.startValue = givenStartValue.value_or(target.startValue);
        target.endValue = givenEndValue.value_or(target.endValue);
        return commit.commit(target);
    });
}

Acad::ErrorStatus OmRcBarDefinition::setText1(const ACHAR* text, bool force,
                                              std::wstring* itemBuffer, AcDbObjectId* equalId,
                                              AcGeMatrix3d* transform) {
    return changeText(*this, &OmRcBarDefinition::text1, text, force,
                      CommitArguments{itemBuffer, equalId, transform});
}

Acad::ErrorStatus OmRcBarDefinition::setText2(const ACHAR* text, bool force,
                                              std::wstring* itemBuffer, AcDbObjectId* equalId,
                                              AcGeMatrix3d* transform) {
    return changeText(*this, &OmRcBarDefinition::text2, text, force,
                      CommitArguments{itemBuffer, equalId, transform});
}

Acad::ErrorStatus OmRcBarDefinition::setDiameter(double newDiameter, bool force,
                                                 std::wstring* itemBuffer, AcDbObjectId* equalId,
                                                 AcGeMatrix3d* transform) {
    return changeThroughTrial(*this, force, TrialRule::diameter, [&](OmRcBarDefinition& target) {
        return setDefinitionDiameter(&target, newDiameter, itemBuffer, equalId, transform);
    });
}

Acad::ErrorStatus OmRcBarDefinition::setMeasuredOnAxis(bool onAxis, bool force,
                                                       std::wstring* itemBuffer,
                                                       AcDbObjectId* equalId,
                                                       AcGeMatrix3d* transform) {
    const CommitArguments commit{itemBuffer, equalId, transform};
    return changeThroughTrial(*this, force, TrialRule::common, [&](OmRcBarDefinition& target) {
        target.measuredOnAxis = onAxis ? 1 : 0;
        return commit.commit(target);
    });
}

Acad::ErrorStatus OmRcBarDefinition::setRoundingSteps(const double* total, const double* segment,
                                                      const double* arc, bool force,
                                                      std::wstring* itemBuffer,
                                                      AcDbObjectId* equalId,
                                                      AcGeMatrix3d* transform) {
    const auto take = [](const double* value) {
        return value != nullptr ? std::optional(*value) : std::nullopt;
    };
    const std::optional<double> givenTotal = take(total);
    const std::optional<double> givenSegment = take(segment);
    const std::optional<double> givenArc = take(arc);
    const CommitArguments commit{itemBuffer, equalId, transform};
    return changeThroughTrial(*this, force, TrialRule::common, [&](OmRcBarDefinition& target) {
        target.totalStep = givenTotal.value_or(target.totalStep);
        target.segmentStep = givenSegment.value_or(target.segmentStep);
        target.arcStep = givenArc.value_or(target.arcStep);
        return commit.commit(target);
    });
}

Acad::ErrorStatus OmRcBarDefinition::setClosure(int newClosure, bool force,
                                                std::wstring* itemBuffer, AcDbObjectId* equalId,
                                                AcGeMatrix3d* transform) {
    assertWriteEnabled();
    // Not in a drawing yet: nothing to compare with, nobody to tell.
    if (objectId().isNull()) {
        closure = newClosure;
        return Acad::eOk;
    }
    return changeThroughTrial(*this, force, TrialRule::common, [&](OmRcBarDefinition& target) {
        return target.storeClosure(newClosure, itemBuffer, equalId, transform);
    });
}

Acad::ErrorStatus OmRcBarDefinition::storeClosure(int newClosure, std::wstring* itemBuffer,
                                                  AcDbObjectId* equalId, AcGeMatrix3d* transform) {
    assertWriteEnabled();
    closure = newClosure;
    return commitChange(itemBuffer, equalId, transform, /*flag=*/0);
}

Acad::ErrorStatus setDefinitionDiameter(OmRcBarDefinition* definition, double diameter,
                                        std::wstring* itemBuffer, AcDbObjectId* equalId,
                                        AcGeMatrix3d* transform) {
    // Asserted before the value changes, so that undo records the old one.
    definition->assertWriteEnabled();
    definition->diameter = diameter;
    return definition->commitChange(itemBuffer, equalId, transform, /*flag=*/0);
}

// Changes stored directly.

// The write access is asserted before the modes change, so that undo records
// the modes as they were; the commit would assert it only afterwards.
Acad::ErrorStatus OmRcBarDefinition::setRoundingModes(int segmentMode, int endMode,
                                                      std::wstring* itemBuffer,
                                                      AcDbObjectId* equalId,
                                                      AcGeMatrix3d* transform) {
    assertWriteEnabled();
    segmentRoundingMode = segmentMode;
    endRoundingMode = endMode;
    return commitChange(itemBuffer, equalId, transform, /*flag=*/0);
}

Acad::ErrorStatus OmRcBarDefinition::setVertexAngle(int vertex, double angle,
                                                    std::wstring* itemBuffer, AcDbObjectId* equalId,
                                                    AcGeMatrix3d* transform) {
    assertWriteEnabled();
    if (vertices == nullptr || !vertices->isValid(vertex))
        return Acad::eInvalidInput;
    vertices->at(vertex)->angle = angle;
    return commitChange(itemBuffer, equalId, transform, /*flag=*/0);
}

// Committing and conflicts.

Acad::ErrorStatus OmRcBarDefinition::commitChange(std::wstring* itemBuffer, AcDbObjectId* equalId,
                                                  AcGeMatrix3d* transform, int) {
    assertWriteEnabled();
    const Acad::ErrorStatus status =
        validateForDictionary(itemBuffer, equalId, transform, /*checkKey=*/false);
    if (status != Acad::eOk && !isLengthConflict(status))
        return status;
    if (ownerIds == nullptr || ownerIds->isEmpty())
        return Acad::eProductRefused;
    tellBarCuts(*this);
    return status;
}

Acad::ErrorStatus OmRcBarDefinition::resolveConflict(int status, int* answered) {
    const auto es = static_cast<Acad::ErrorStatus>(status);
    const int bit = answeredBitOf(es);
    if (bit == 0)
        return es;
    if (answered != nullptr && (*answered & bit) != 0)
        return Acad::eOk;
    if (confirmDefinitionConflict(this, status, /*passObject=*/false) != 1)
        return es;
    if (answered != nullptr)
        *answered |= bit;
    return Acad::eOk;
}

// The second pass applies, with force, the values whose conflicts the user
// accepted in the first. Its trials may still refuse a value: one that the
// first pass tried before the accepted values were applied can now make the
// definition equal to a filed one. Such a refusal is answered, not passed
// over, since the value was not applied.
Acad::ErrorStatus OmRcBarDefinition::setProperties(
    int* newClosure, OmRcBarEnd** newEnds, AcGeVector3d* newStartVector, AcGeVector3d* newEndVector,
    double* newStartValue, double* newEndValue, ACHAR* newText1, ACHAR* newText2,
    double* newDiameter, bool* newMeasuredOnAxis, double* newTotalStep, double* newSegmentStep,
    double* newArcStep, AcGeDoubleArray* newBendRadii, std::wstring* itemBuffer,
    AcDbObjectId* equalId, AcGeMatrix3d* transform) {
    using Setter = std::function<Acad::ErrorStatus(bool force)>;
    std::vector<Setter> setters;
    if (newBendRadii != nullptr)
        setters.push_back([&](bool force) {
            return setBendRadii(*newBendRadii, force, itemBuffer, equalId, transform);
        });
    if (newClosure != nullptr)
        setters.push_back([&](bool force) {
            return setClosure(*newClosure, force, itemBuffer, equalId, transform);
        });
    if (newEnds != nullptr)
        setters.push_back(
            [&](bool force) { return setEnds(*newEnds, force, itemBuffer, equalId, transform); });
    if (newStartVector != nullptr || newEndVector != nullptr || newStartValue != nullptr ||
        newEndValue != nullptr)
        setters.push_back([&](bool force) {
            return setShapeVectors(newStartVector, newEndVector, newStartValue, newEndValue, force,
                                   itemBuffer, equalId, transform);
        });
    if (newText1 != nullptr)
        setters.push_back(
            [&](bool force) { return setText1(newText1, force, itemBuffer, equalId, transform); });
    if (newText2 != nullptr)
        setters.push_back(
            [&](bool force) { return setText2(newText2, force, itemBuffer, equalId, transform); });
    if (newDiameter != nullptr)
        setters.push_back([&](bool force) {
            return setDiameter(*newDiameter, force, itemBuffer, equalId, transform);
        });
    if (newMeasuredOnAxis != nullptr)
        setters.push_back([&](bool force) {
            return setMeasuredOnAxis(*newMeasuredOnAxis, force, itemBuffer, equalId, transform);
        });
    if (newTotalStep != nullptr || newSegmentStep != nullptr || newArcStep != nullptr)
        setters.push_back([&](bool force) {
            return setRoundingSteps(newTotalStep, newSegmentStep, newArcStep, force, itemBuffer,
                                    equalId, transform);
        });

    int answered = 0;
    for (const Setter& set : setters) {
        const Acad::ErrorStatus status = set(/*force=*/false);
        if (resolveConflict(status, &answered) != Acad::eOk)
            return status;
    }
    for (const Setter& set : setters) {
        const Acad::ErrorStatus status = set(/*force=*/true);
        if (status != Acad::eOk && !isLengthConflict(status))
            return status;
    }
    return Acad::eOk;
}

// A yes to 20093 clears the maximum length check rather than toggling it:
// a definition whose check is already off may still be asked (its trial
// copies start with every check on), and a toggle would switch the check
// back on against the user's answer.
int confirmDefinitionConflict(OmRcBarDefinition* definition, int status, bool passObject) {
    const int answer = askConflictQuestion(passObject ? definition : nullptr, status);
    if (answer == kConflictGoOn && status == Acad::eAboveMaxBarLength && definition != nullptr)
        definition->setCheckFlags(definition->checkFlags & ~kCheckMaxBarLength);
    return answer;
}

// A rebuild that fails for another reason than a length conflict is answered
// as it is: the owners would otherwise be told of a shape that could not be
// built, and the caller told that all went well.
Acad::ErrorStatus rebuildAndNotifyOwners(OmRcBarDefinition* definition) {
    const Acad::ErrorStatus rebuilt =
        definition->rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    if (isLengthConflict(rebuilt)) {
        if (confirmDefinitionConflict(definition, rebuilt, /*passObject=*/false) != 1)
            return Acad::eProductRefused;
    } else if (rebuilt != Acad::eOk) {
        return rebuilt;
    }
    if (definition->ownerIds == nullptr || definition->ownerIds->isEmpty())
        return Acad::eProductRefused;
    const AcDbObjectIdArray owners = *definition->ownerIds;
    for (const AcDbObjectId ownerId : owners) {
        OmVxEntity* owner = nullptr;
        if (Acad::ErrorStatus es = acdbOpenObject(owner, ownerId, AcDb::kForRead); es != Acad::eOk)
            return es;
        owner->relatedObjectModified(definition, /*changes=*/nullptr);
        owner->close();
    }
    return Acad::eOk;
}
