// The register of the item numbers booked in a drawing's yard dictionary.
#pragma once

#include "bar/items/OmRcBarItemsDef.h"

/// The object "ITEMSYARD" of "OMRC_YARD_DICT": the plain register's list and
/// records under a class of its own, so that the yard numbers are never taken
/// for the bar numbers. Reached only through OmRcYardItemsRegister.
class OmRcBarYardItemsDef : public OmRcBarItemsDef {
    ACRX_DECLARE_MEMBERS(OmRcBarYardItemsDef);

    OmRcBarYardItemsDef() = default;
    ~OmRcBarYardItemsDef() override = default;

    /// Registers the class below "OmRcBarItemsDef" (23/1,
    /// "OMRCBARYARDITEMSDEF") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();
};
