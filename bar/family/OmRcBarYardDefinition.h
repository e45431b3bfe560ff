// The yard definition: a bar shape kept for the yard list.
#pragma once

#include "bar/definition/OmRcBarDefinition.h"

/// A bar shape kept for the yard list: filed in "OMRC_YARD_DICT" and booked in
/// the yard register instead of the bar dictionary and register, as is every
/// class derived from it.
///
/// So far the class is known by its kind: other product modules register it
/// and make its objects, and the bar definition code tests for it. Its own
/// data, filing and operations are not built yet, so it registers without a
/// pseudo-constructor: a drawing that holds one keeps it as a proxy, with its
/// data intact, rather than read by a reader that does not know that data.
class OmRcBarYardDefinition : public OmRcBarDefinition {
    ACRX_DECLARE_MEMBERS(OmRcBarYardDefinition);

    OmRcBarYardDefinition() = default;
    ~OmRcBarYardDefinition() override = default;
    /// The plain definition's two full forms and its copy with optional
    /// replacements, made as a yard definition that is not linked yet.
    using OmRcBarDefinition::OmRcBarDefinition;
    /// A definition of one variant is always a plain one.
    OmRcBarYardDefinition(const OmRcBarDefinition& source, int variantIndex) = delete;
    /// A yard definition copied from `source` under `item` with a copy of
    /// `chain` as its shape, not yet linked to a base definition.
    OmRcBarYardDefinition(const OmRcBarDefinition& source, const ACHAR* item,
                          const OmRcBarVertexArray& chain)
        : OmRcBarDefinition(source, item, chain) {}

    /// Registers the class below "OmRcBarDefinition" (23/0, "OMRCBARYARDDEFINITION") unless the
    /// kept class is still the one listed; another class under the name stops
    /// the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);

    /// The base definition the yard definition stands for; the null id when
    /// it is not linked.
    void getBaseDefinition(AcDbObjectId* id) const;
    /// Links the yard definition to `id` (write access asked).
    void setBaseDefinition(AcDbObjectId id);

private:
    AcDbObjectId baseDefinition;
};
