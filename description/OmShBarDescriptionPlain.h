// The plain bar description of another product module, whose text is built
// from all its described objects; the system only looks it up by name.
#pragma once

#include "description/OmShBarDescription.h"

/// The project's stand-in: a bar description that adds nothing. The system
/// finds it by name to treat its template expansion apart; only the stand-in
/// description module registers it.
class OmShBarDescriptionPlain : public OmShBarDescription {
    ACRX_DECLARE_MEMBERS(OmShBarDescriptionPlain);

    OmShBarDescriptionPlain() = default;
    ~OmShBarDescriptionPlain() override = default;

    /// Registers the class below "OmShBarDescription" ("OMSHBARDESCRIPTIONPLAIN").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();
};
