// The summary settings record: the dictionary and the Xrecord of the current
// standard are found or made step by step, each step closing what it opened;
// any failure ends the step silently and leaves the next without an id.
#include "modules/korvane/SummarySettings.h"

#include "core/BoundedText.h"
#include "core/ProductSettings.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbXrecord.h"
#include "host/db/ResultBuffers.h"
#include "summary/SummaryParameters.h"

#include <string>

namespace {

// These codes are stored in drawings and used by both writeSettings and readSettings, so a changed
// value would leave the records already saved unreadable.
constexpr short kShowMainLabelCode = 90;
constexpr short kMainLabelTemplateCode = 1;
constexpr short kShowSecondaryLabelCode = 91;
constexpr short kSecondaryLabelTemplateCode = 2;

// On eOk the caller holds the dictionary open for read and must close it; on any other status
// there is nothing to close.
Acad::ErrorStatus openNamedObjects(AcDbDictionary*& nod) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return Acad::eNoDatabase;
    return db->getNamedObjectsDictionary(nod, AcDb::kForRead);
}

/// The id of the entry under `key` of the open dictionary; when the key is
/// not found, a new object of type Made filed there. Null when neither works.
template <class Made> AcDbObjectId findOrMake(AcDbDictionary* dictionary, const ACHAR* key) {
    AcDbObjectId id;
    const Acad::ErrorStatus found = dictionary->getAt(key, id);
    // An existing entry is returned whatever its class; the callers find out by a cast when they
    // open it.
    if (found == Acad::eOk)
        return id;
    // Only a missing key leads to a new object, and only then is the dictionary raised from read
    // to write, so looking up an existing entry leaves it unmodified.
    if (found != Acad::eKeyNotFound || dictionary->upgradeOpen() != Acad::eOk)
        return AcDbObjectId::kNull;
    auto* made = new Made();
    if (dictionary->setAt(key, made, id) != Acad::eOk) {
        // The dictionary did not take the object, so it still belongs to this function and is
        // deleted. Once setAt succeeds the database owns it, and it must be closed instead.
        delete made;
        return AcDbObjectId::kNull;
    }
    made->close();
    return id;
}

AcDbObjectId findOrMakeSettingsDictionary() {
    AcDbDictionary* nod = nullptr;
    if (openNamedObjects(nod) != Acad::eOk)
        return AcDbObjectId::kNull;
    const AcDbObjectId id = findOrMake<AcDbDictionary>(nod, kSummarySettingsDictionary);
    nod->close();
    return id;
}

AcDbObjectId findOrMakeSettingsRecord(AcDbObjectId dictionaryId, const ACHAR* key) {
    AcDbObject* object = nullptr;
    // A null id from the dictionary step stops here, before anything is opened.
    if (dictionaryId.isNull() || acdbOpenObject(object, dictionaryId, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    // With an object of another class under the key the cast gives null, the id stays null, and
    // the object is still closed below.
    if (auto* dictionary = AcDbDictionary::cast(object))
        id = findOrMake<AcDbXrecord>(dictionary, key);
    object->close();
    return id;
}

void writeSettings(AcDbObjectId recordId, const SummaryParameters& parameters) {
    AcDbObject* object = nullptr;
    if (recordId.isNull() || acdbOpenObject(object, recordId, AcDb::kForWrite) != Acad::eOk)
        return;
    if (auto* record = AcDbXrecord::cast(object)) {
        // Both strings are kept in named locals because the list call takes bare pointers into
        // them, which must stay valid until it returns.
        const std::wstring main = textOfField(parameters.mainLabelTemplate);
        const std::wstring secondary = textOfField(parameters.secondaryLabelTemplate);
        // The arguments alternate code and value, and the final 0 ends the list.
        if (resbuf* chain =
                acutBuildList(kShowMainLabelCode, parameters.showMainLabel, kMainLabelTemplateCode,
                              main.c_str(), kShowSecondaryLabelCode, parameters.showSecondaryLabel,
                              kSecondaryLabelTemplateCode, secondary.c_str(), 0)) {
            record->setFromRbChain(*chain);
            // The built chain belongs to this function, so it is released here once the record has
            // been filled from it.
            acutRelRb(chain);
        }
    }
    object->close();
}

/// Takes the four values from the record's items, in any order; true when
/// all four were there.
bool readSettings(const AcDbXrecord& record, SummaryParameters* parameters) {
    // Fields are filled as their items are met, so a false result can leave some of them
    // overwritten. If a code occurs twice, the later item wins. A chain with 90, 1 and 91 but no 2
    // sets three fields and returns false.
    resbuf* chain = nullptr;
    if (record.rbChain(&chain) != Acad::eOk)
        return false;
    bool seenMain = false, seenMainTemplate = false;
    bool seenSecondary = false, seenSecondaryTemplate = false;
    for (const resbuf* item = chain; item != nullptr; item = item->rbnext) {
        switch (item->restype) {
        case kMainLabelTemplateCode:
            // An item without a string leaves the field alone and does not count as seen.
            if (item->resval.rstring != nullptr) {
                copyBounded(item->resval.rstring, parameters->mainLabelTemplate);
                seenMainTemplate = true;
            }
            break;
        case kSecondaryLabelTemplateCode:
            if (item->resval.rstring != nullptr) {
                copyBounded(item->resval.rstring, parameters->secondaryLabelTemplate);
                seenSecondaryTemplate = true;
            }
            break;
        case kShowMainLabelCode:
            parameters->showMainLabel = item->resval.rlong;
            seenMain = true;
            break;
        case kShowSecondaryLabelCode:
            parameters->showSecondaryLabel = item->resval.rlong;
            seenSecondary = true;
            break;
        default:
            break;
        }
    }
    acutRelRb(chain);
    return seenMain && seenMainTemplate && seenSecondary && seenSecondaryTemplate;
}

} // namespace

// The keys are literals, so the caller frees nothing. They also name records in saved drawings: a
// changed key would no longer find the old record.
const ACHAR* summarySettingsKey(Adesk::Int32 standard) {
    switch (standard) {
    case 0:
        return L"Mask_CSN";
    case 1:
        return L"Mask_EURO";
    case 2:
        return L"Mask_DIN";
    default:
        return L"Mask_NEN";
    }
}

void saveSummarySettings(const SummaryParameters& parameters) {
    const AcDbObjectId dictionaryId = findOrMakeSettingsDictionary();
    // The standard is read at the time of the call, so a change of standard between load and save
    // sends the values to a different record.
    const ACHAR* key = summarySettingsKey(currentConcreteStandard());
    writeSettings(findOrMakeSettingsRecord(dictionaryId, key), parameters);
}

// The flag settingsFromDrawing is only ever set here, not cleared, so a caller reusing a
// parameters object must reset it first.
Acad::ErrorStatus loadSummarySettings(SummaryParameters* parameters) {
    const ACHAR* key = summarySettingsKey(currentConcreteStandard());
    AcDbDictionary* nod = nullptr;
    if (Acad::ErrorStatus es = openNamedObjects(nod); es != Acad::eOk)
        return es;
    AcDbObject* object = nullptr;
    // This getAt hands back the entry already open, so each level that succeeds needs its own
    // close, from the inside out.
    if (nod->getAt(kSummarySettingsDictionary, object, AcDb::kForRead) == Acad::eOk) {
        if (auto* dictionary = AcDbDictionary::cast(object)) {
            AcDbObject* entry = nullptr;
            if (dictionary->getAt(key, entry, AcDb::kForRead) == Acad::eOk) {
                if (auto* record = AcDbXrecord::cast(entry);
                    record != nullptr && readSettings(*record, parameters))
                    parameters->settingsFromDrawing = 1;
                // Closed whether or not the entry was an Xrecord or held all four values.
                entry->close();
            }
        }
        object->close();
    }
    // An eOk here does not mean that settings were found; settingsFromDrawing tells that.
    return nod->close();
}
