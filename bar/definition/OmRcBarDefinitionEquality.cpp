// The search for a filed definition that already describes the same bar, so
// that a filing or a change can reuse it instead of making another item.
//
// Both searches only read: every candidate is opened for read, and the
// definition that asks may itself be open for write (it is then skipped, as
// it cannot be opened a second time). A plain definition of fixed length
// compares only with the definitions the drawing's shape index files under
// its key, so filing N bars opens a few definitions each, not all before it.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/DefinitionShapeIndex.h"
#include "bar/definition/OmRcBarDefinitionHelpers.h"
#include "core/ErrorReports.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/win/WinCrt.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const ACHAR* kSourcePath = L"bar/definition/OmRcBarDefinitionEquality.cpp";

/// Opens the dictionary a definition of this class is filed in, for read:
/// the yard dictionary for yard definitions, else the bar dictionary. A
/// failure shows the error box under the class's name and answers
/// eErrorShown.
Acad::ErrorStatus openFilingDictionary(const OmRcBarDefinition& definition,
                                       AcDbDictionary** dictionary) {
    const ACHAR* caption = definition.isA()->name();
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    AcDbDictionary* named = nullptr;
    Acad::ErrorStatus es = database != nullptr
                               ? database->getNamedObjectsDictionary(named, AcDb::kForRead)
                               : Acad::eNoDatabase;
    if (es != Acad::eOk) {
        OMRC_ERROR_BOX(es, kSourcePath, caption);
        return Acad::eErrorShown;
    }
    AcDbObject* object = nullptr;
    es = named->getAt(filingDictionaryName(definition), object, AcDb::kForRead);
    named->close();
    if (es == Acad::eOk && (*dictionary = AcDbDictionary::cast(object)) == nullptr) {
        object->close();
        es = Acad::eWrongObjectType;
    }
    if (es != Acad::eOk) {
        OMRC_ERROR_BOX(es, kSourcePath, caption);
        return Acad::eErrorShown;
    }
    return Acad::eOk;
}

/// The dictionary's iterator, or null after the error box.
std::unique_ptr<AcDbDictionaryIterator> iterate(const AcDbDictionary& dictionary,
                                                const OmRcBarDefinition& definition) {
    std::unique_ptr<AcDbDictionaryIterator> iterator(dictionary.newIterator());
    if (iterator == nullptr)
        OMRC_ERROR_BOX(L"AcDbDictionaryIterator cannot be created", kSourcePath,
                       definition.isA()->name());
    return iterator;
}

/// The entries of the dictionary that may equal `self`, in the dictionary's
/// order: for a definition with a shape key, the few the drawing's index
/// files under it; for any other, every entry.
std::vector<AcDbObjectId> candidatesFor(const OmRcBarDefinition& self,
                                        const AcDbDictionary& dictionary) {
    std::vector<AcDbObjectId> ids;
    const std::optional<DefinitionShapeKey> key = definitionShapeKey(self);
    DefinitionShapeIndex* index =
        key.has_value() ? watchOf<DefinitionShapeIndex>(dictionary.database()) : nullptr;
    if (index == nullptr) {
        const std::unique_ptr<AcDbDictionaryIterator> iterator = iterate(dictionary, self);
        for (; iterator != nullptr && !iterator->done(); iterator->next())
            ids.push_back(iterator->objectId());
        return ids;
    }
    std::vector<std::pair<std::wstring, AcDbObjectId>> filed;
    for (const AcDbObjectId id : index->candidates(dictionary, *key))
        if (std::wstring name; dictionary.has(id) && dictionary.nameAt(id, name) == Acad::eOk)
            filed.emplace_back(std::move(name), id);
    std::ranges::sort(
        filed, [](const auto& a, const auto& b) { return compareNoCase(a.first, b.first) < 0; });
    for (const auto& [name, id] : filed)
        ids.push_back(id);
    return ids;
}

/// Opens `id` for read as a bar definition other than `self`; null (and
/// nothing left open) otherwise.
OmRcBarDefinition* openCandidate(AcDbObjectId id, const OmRcBarDefinition& self) {
    if (id == self.objectId())
        return nullptr;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    OmRcBarDefinition* candidate = OmRcBarDefinition::cast(object);
    if (candidate == nullptr)
        object->close();
    return candidate;
}

void copyItemText(const OmRcBarDefinition& candidate, std::wstring* itemBuffer) {
    if (itemBuffer != nullptr)
        *itemBuffer = candidate.getItem() != nullptr ? candidate.getItem() : L"";
}

/// A plain, rebuilt copy of `source` with only its variant `index` applied.
std::unique_ptr<OmRcBarDefinition> variantShape(const OmRcBarDefinition& source, int index) {
    auto copy = std::make_unique<OmRcBarDefinition>(source, nullptr);
    copy->clearVariants();
    copy->applyVariant(source.variantAt(index));
    copy->rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    return copy;
}

/// Whether the variants of `self` match those of `candidate` one by one,
/// forward and backward. Stops as soon as neither order can match.
void compareVariants(const OmRcBarDefinition& self, const OmRcBarDefinition& candidate, int count,
                     AcGeMatrix3d* transform, bool* forward, bool* backward) {
    *forward = true;
    *backward = true;
    for (int i = 0; i < count && (*forward || *backward); ++i) {
        const std::unique_ptr<OmRcBarDefinition> mine = variantShape(self, i);
        if (*forward)
            *forward = variantShape(candidate, i)->matchShape(*mine, transform);
        if (*backward)
            *backward = variantShape(candidate, count - 1 - i)->matchShape(*mine, transform);
    }
}

int variantCount(const OmRcBarDefinition& definition) {
    return definition.variants != nullptr ? static_cast<int>(definition.variants->size()) : -1;
}

} // namespace

Acad::ErrorStatus OmRcBarDefinition::findEqualDefinition(std::wstring* itemBuffer,
                                                         AcDbObjectId* equalId,
                                                         AcGeMatrix3d* transform) {
    AcDbDictionary* dictionary = nullptr;
    if (Acad::ErrorStatus es = openFilingDictionary(*this, &dictionary); es != Acad::eOk)
        return es;
    Acad::ErrorStatus result = Acad::eOk;
    for (const AcDbObjectId id : candidatesFor(*this, *dictionary)) {
        OmRcBarDefinition* candidate = openCandidate(id, *this);
        if (candidate == nullptr)
            continue;
        const bool equal = matchShape(*candidate, transform) && !isTemporaryItem(*candidate) &&
                           !candidate->isVariable();
        if (equal) {
            copyItemText(*candidate, itemBuffer);
            // A first text that was never set is saved, and so read back
            // and undone, as the empty text: the two are one text.
            if (candidate->text1.value_or(std::wstring()) == text1.value_or(std::wstring())) {
                if (equalId != nullptr)
                    *equalId = candidate->objectId();
                candidate->close();
                result = Acad::eEqualExists;
                break;
            }
            result = Acad::eEqualShapeOtherText;
        }
        candidate->close();
    }
    dictionary->close();
    return result;
}

Acad::ErrorStatus OmRcBarDefinition::findEqualVariableDefinition(std::wstring* itemBuffer,
                                                                 AcDbObjectId* equalId,
                                                                 AcGeMatrix3d* transform,
                                                                 bool* reversed) {
    if (reversed != nullptr)
        *reversed = false;
    if (!isVariable())
        return Acad::eInvalidInput;
    AcDbDictionary* dictionary = nullptr;
    if (Acad::ErrorStatus es = openFilingDictionary(*this, &dictionary); es != Acad::eOk)
        return es;
    const std::unique_ptr<AcDbDictionaryIterator> iterator = iterate(*dictionary, *this);
    Acad::ErrorStatus result = Acad::eOk;
    for (; iterator != nullptr && !iterator->done(); iterator->next()) {
        OmRcBarDefinition* candidate = openCandidate(iterator->objectId(), *this);
        if (candidate == nullptr)
            continue;
        if (!candidate->isVariable()) {
            candidate->close();
            continue;
        }
        copyItemText(*candidate, itemBuffer);
        const int count = variantCount(*this);
        bool forward = false;
        bool backward = false;
        if (isEqualShape(*candidate, /*compareEnds=*/true) && count >= 0 &&
            count == variantCount(*candidate))
            compareVariants(*this, *candidate, count, transform, &forward, &backward);
        if (forward || backward) {
            if (equalId != nullptr)
                *equalId = candidate->objectId();
            if (reversed != nullptr)
                *reversed = backward;
            candidate->close();
            result = Acad::eEqualExists;
            break;
        }
        candidate->close();
    }
    dictionary->close();
    return result;
}
