// The bar family's registration, parents before their children.
#include "bar/family/BarFamilyClasses.h"

#include "bar/family/OmRcBarBaseDefinition.h"
#include "bar/family/OmRcBarDefinitionBinder.h"
#include "bar/family/OmRcBarDefinitionRing.h"
#include "bar/family/OmRcBarDefinitionSpatial.h"
#include "bar/family/OmRcBarDefinitionSpring.h"
#include "bar/family/OmRcBarItemsDef.h"
#include "bar/family/OmRcBarYardDefinition.h"
#include "bar/family/OmRcBarYardDefinitionBinder.h"
#include "bar/family/OmRcBarYardDefinitionRing.h"
#include "bar/family/OmRcBarYardDefinitionSpatial.h"
#include "bar/family/OmRcBarYardDefinitionSpring.h"
#include "bar/family/OmRcBarYardItemsDef.h"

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
