// Lookups of objects filed under a key in one of the drawing's named
// dictionaries, above all bar definitions under their item numbers in
// "OMRC_BAR_DICT".
//
// The item registers rely on the statuses: eDictionaryMissing (32) makes them
// create the dictionary, eKeyNotFound (22) the entry.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcadErrorStatus.h"

class AcDbDatabase;
class AcDbDictionary;
class AcDbObject;

/// The object filed under `key` in the dictionary `dictionaryName` (null:
/// "OMRC_BAR_DICT") of the working database's named-object dictionary.
/// eKeyNotFound (22) for a null or empty key (nothing is opened) and for a
/// key the dictionary lacks; eNamedObjectsDictUnavailable (44) when the
/// named-object dictionary cannot be opened; eDictionaryMissing (32) when it
/// has no dictionary of that name; the host's status of a failing open of
/// that dictionary.
Acad::ErrorStatus getDictionaryEntry(const ACHAR* key, AcDbObjectId* id,
                                     const ACHAR* dictionaryName);

/// getDictionaryEntry with the item number written as decimal text ("7",
/// "-3").
Acad::ErrorStatus getDefinitionIdByNumber(int number, AcDbObjectId* id,
                                          const ACHAR* dictionaryName);

/// getDictionaryEntry in `database`: eNoDatabase (124) for a null database,
/// before the key is looked at. The status of the final lookup is answered
/// as the host gives it.
Acad::ErrorStatus getDatabaseDictionaryEntry(const ACHAR* key, AcDbObjectId* id,
                                             AcDbDatabase* database, const ACHAR* dictionaryName);

/// Opens the object filed under `key` in `dictionary` (open for write) for
/// write. A missing key with `make` given is filed with the object `make`
/// answers, which is then the one opened; a failed filing deletes it. The
/// host's status otherwise, eKeyNotFound without `make`.
Acad::ErrorStatus openOrFileEntryForWrite(AcDbDictionary* dictionary, const ACHAR* key,
                                          AcDbObject*& object, AcDbObject* (*make)());
