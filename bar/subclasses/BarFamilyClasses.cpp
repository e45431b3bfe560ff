// The bar family's registration, parents before their children, and the
// table of what the definition asks about each kind.
#include "bar/subclasses/BarFamilyClasses.h"

#include "bar/definition/BarKindTraits.h"

#include "bar/items/OmRcBarItemsDef.h"
#include "bar/items/OmRcBarYardItemsDef.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionBinder.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "bar/subclasses/OmRcBarYardDefinitionBinder.h"
#include "bar/subclasses/OmRcBarYardDefinitionRing.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpring.h"

namespace {

// Ties each definition kind to its runtime class name and to the answers the bar definition reads
// about it. The function templates turn a constructor into a plain function pointer, so that a
// table row can say how an object of its kind is copied or made empty. barKinds hands the table
// out as a view, and registerBarFamilyClasses makes the classes known to the host in an order
// where a parent precedes its children.
template <class Kind>
OmRcBarDefinition* copyWithPoints(const OmRcBarDefinition& source, const ACHAR* item,
                                  const AcGePoint3dArray* points) {
    return new Kind(source, item, points);
}

// Instantiated just for the kinds whose row names it, so a kind without a constructor taking a
// chain still compiles.
template <class Kind>
OmRcBarDefinition* copyWithChain(const OmRcBarDefinition& source, const ACHAR* item,
                                 const OmRcBarVertexArray& chain) {
    return new Kind(source, item, chain);
}

// Needs a default constructor in the kind. The object comes from plain new and belongs to whoever
// calls through the row.
template <class Kind> OmRcBarDefinition* makeEmpty() {
    return new Kind();
}

/// One row per kind the definition tells apart. The yard ring, spring and
/// binder are registered below the yard definition and answer as it does.
constexpr BarKind kBarKinds[] = {
    {L"OmRcBarBaseDefinition",
     {.slantedLengths = false, .variantTable = false, .degenerateTextTrialKept = true},
     &makeEmpty<OmRcBarBaseDefinition>},
    {L"OmRcBarDefinitionBinder",
     {.copyWithPoints = &copyWithPoints<OmRcBarDefinitionBinder>,
      .copyWithChain = &copyWithChain<OmRcBarDefinitionBinder>,
      .openPiecesKeepKind = false},
     &makeEmpty<OmRcBarDefinitionBinder>},
    {L"OmRcBarDefinitionRing",
     {.slantedLengths = false, .cutKeepsArcs = true},
     &makeEmpty<OmRcBarDefinitionRing>},
    {L"OmRcBarDefinitionSpring",
     {.slantedLengths = false, .cutKeepsArcs = true, .coil = true},
     &makeEmpty<OmRcBarDefinitionSpring>},
    {L"OmRcBarDefinitionSpatial",
     {.slantedLengths = false,
      .spatial = true,
      .leavesCutPlanes = true,
      .copyWithPoints = &copyWithPoints<OmRcBarDefinitionSpatial>,
      .copyWithChain = &copyWithChain<OmRcBarDefinitionSpatial>},
     &makeEmpty<OmRcBarDefinitionSpatial>},
    {L"OmRcBarYardDefinition", {.yard = true}, &makeEmpty<OmRcBarYardDefinition>},
    {L"OmRcBarYardDefinitionSpatial",
     {.yard = true, .spatial = true},
     &makeEmpty<OmRcBarYardDefinitionSpatial>},
};

} // namespace

// The view points at a constant array that lives as long as the module, so callers may keep it.
// Its length follows the rows.
std::span<const BarKind> barKinds() {
    return kBarKinds;
}

void registerBarFamilyClasses(AppNameChangeFuncPtr appNameChange) {
    OmRcBarItemsDef::rxInit(appNameChange);
    OmRcBarYardItemsDef::rxInit(appNameChange);
    OmRcBarBaseDefinition::rxInit();
    OmRcBarDefinitionBinder::rxInit();
    OmRcBarDefinitionRing::rxInit();
    OmRcBarDefinitionSpring::rxInit();
    OmRcBarDefinitionSpatial::rxInit();
    // The yard definition goes ahead of the yard ring, spring and binder, which are registered
    // under it and need their parent in place.
    OmRcBarYardDefinition::rxInit();
    OmRcBarYardDefinitionSpatial::rxInit();
    OmRcBarYardDefinitionRing::rxInit();
    OmRcBarYardDefinitionSpring::rxInit();
    OmRcBarYardDefinitionBinder::rxInit();
}
