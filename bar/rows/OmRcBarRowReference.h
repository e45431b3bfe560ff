// The bar row: one definition placed many times along a path.
#pragma once

#include "bar/placement/OmRcBarReference.h"

#include "host/rx/AcArray.h"

/// A placement that places its definition as many bars along a path. So far
/// only what the bar definition asks of a row: its class, its bar count and
/// the variant each of its bars uses. Like the placement it is abstract
/// until its own drawing, filing and path are built.
class OmRcBarRowReference : public OmRcBarReference {
    ACRX_DECLARE_MEMBERS(OmRcBarRowReference);

    OmRcBarRowReference() = default;
    ~OmRcBarRowReference() override = default;

    /// Registers the class below "OmRcBarReference" (23/2, proxy flags 125,
    /// "OMRCBARROWREFERENCE") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);

    /// The number of bars of the row. Until the row's path is built its bars
    /// are known only through the per-bar variant list, one entry per bar;
    /// `countHidden` makes no difference before hiding exists.
    int getBarCount(bool countHidden) const override;
    /// A copy of the per-bar variant list; -1 for a bar that uses no variant.
    void getVariantIndices(AcArray<int>& indices) const;

protected:
    AcArray<int> variantIndices{0, 8};
};
