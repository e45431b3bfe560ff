// The bar family's registration, parents before their children.
#include "bar/subclasses/BarFamilyClasses.h"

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

void registerBarFamilyClasses(AppNameChangeFuncPtr appNameChange) {
    OmRcBarItemsDef::rxInit(appNameChange);
    OmRcBarYardItemsDef::rxInit(appNameChange);
    OmRcBarBaseDefinition::rxInit();
    OmRcBarDefinitionBinder::rxInit();
    OmRcBarDefinitionRing::rxInit();
    OmRcBarDefinitionSpring::rxInit();
    OmRcBarDefinitionSpatial::rxInit();
    OmRcBarYardDefinition::rxInit();
    OmRcBarYardDefinitionSpatial::rxInit();
    OmRcBarYardDefinitionRing::rxInit();
    OmRcBarYardDefinitionSpring::rxInit();
    OmRcBarYardDefinitionBinder::rxInit();
}
