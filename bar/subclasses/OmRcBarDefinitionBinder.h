// The binder bar definitions of the main and of the yard list.
#pragma once

#include "bar/definition/OmRcBarDefinition.h"

/// A binder: a plain definition whose class marks it as a binder. It adds no
/// data; other code asks for its class, and its listing names it a binder.
class OmRcBarDefinitionBinder : public OmRcBarDefinition {
    ACRX_DECLARE_MEMBERS(OmRcBarDefinitionBinder);

    /// The plain definition's constructors, made as a binder: the two full
    /// ones and the two copies (neither copy is filed).
    using OmRcBarDefinition::OmRcBarDefinition;
    OmRcBarDefinitionBinder() = default;
    ~OmRcBarDefinitionBinder() override = default;

    /// Registers the class below "OmRcBarDefinition" (23/6, "OMRCBARDEFINITIONBINDER") unless the
    /// kept class is still the one listed; another class under the name stops
    /// the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// The listing line of a binder: "Binder Bar", or with the saved
    /// variable-length flag "Item : <item>.X" and "Binder Bar - Variable Length".
    void printList() override;
};

/// Prints the binder listing line of `definition` with its own item, name,
/// diameter and length.
void printBinderLine(const OmRcBarDefinition& definition);
