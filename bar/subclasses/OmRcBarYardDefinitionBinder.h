// The binder of the yard list.
#pragma once

#include "bar/subclasses/OmRcBarYardDefinition.h"

/// A yard definition whose class marks it as a binder. It adds no data; it
/// lists its own data as a binder rather than its base definition's.
class OmRcBarYardDefinitionBinder : public OmRcBarYardDefinition {
    ACRX_DECLARE_MEMBERS(OmRcBarYardDefinitionBinder);

    /// The yard definition's constructors, made as a yard binder.
    using OmRcBarYardDefinition::OmRcBarYardDefinition;
    OmRcBarYardDefinitionBinder() = default;
    ~OmRcBarYardDefinitionBinder() override = default;

    /// Registers the class below "OmRcBarYardDefinition" (23/0, "OMRCBARYARDDEFINITIONBINDER")
    /// unless the kept class is still the one listed; another class under the
    /// name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// The binder listing line with its own item, name, diameter and length.
    void printList() override;
};
