// Class objects and their registration in the class dictionary.
//
// Class objects are never freed: a deleted class is only unlisted, because
// objects made from it and classes registered below it keep pointing at it.
// The same class registered again under its name (the same parent object,
// versions, proxy flags, DXF and application names, and a constructor or
// none, as a module that loads again registers it) takes its retired object
// back, so a module loaded and unloaded any number of times keeps one class
// object per name, and what kept the class before the unload finds the same
// object. Any other class under the name is a new object.
#include "host/rx/AcRxClass.h"

#include "host/rx/AcRxClassObjects.h"
#include "host/rx/AcRxDictionary.h"
#include "host/rx/AcRxFatalError.h"

#include <algorithm>
#include <cwchar>
#include <vector>

ACRX_DEFINE_HOST_MEMBERS(AcRxClass, AcRxObject, nullptr, nullptr);

namespace {

std::wstring textOrEmpty(const ACHAR* text) {
    return text != nullptr ? std::wstring(text) : std::wstring();
}

// Unlisted classes, kept reachable until the process ends.
std::vector<AcRxClass*>& retiredClasses() {
    static auto* const retired = new std::vector<AcRxClass*>();
    return *retired;
}

/// The retired object of the class `registered` is, taken off the retired
/// list; null when there is none.
AcRxClass* takeRetired(const AcRxClass& registered) {
    std::vector<AcRxClass*>& retired = retiredClasses();
    const auto found = std::find_if(retired.begin(), retired.end(), [&registered](AcRxClass* each) {
        return isSameClass(*each, registered);
    });
    if (found == retired.end())
        return nullptr;
    AcRxClass* const aClass = *found;
    retired.erase(found);
    return aClass;
}

bool hasParentNamed(const AcRxClass* aClass, const ACHAR* parentName) {
    const AcRxClass* parent = aClass->myParent();
    if (parentName == nullptr || parent == nullptr)
        return parentName == nullptr && parent == nullptr;
    return std::wcscmp(parent->name(), parentName) == 0;
}

} // namespace

bool isSameClass(const AcRxClass& retired, const AcRxClass& registered) {
    return retired.className == registered.className && retired.parent == registered.parent &&
           retired.classDwgVersion == registered.classDwgVersion &&
           retired.classMaintenanceVersion == registered.classMaintenanceVersion &&
           retired.classProxyFlags == registered.classProxyFlags &&
           retired.classDxfName == registered.classDxfName &&
           retired.classAppName == registered.classAppName &&
           (retired.pseudoConstructor == nullptr) == (registered.pseudoConstructor == nullptr);
}

AcRxClass::AcRxClass(const ACHAR* name, AcRxClass* parent, int dwgVersion, int maintenanceVersion,
                     int proxyFlags, AcRxPseudoConstructor pseudoConstructor, const ACHAR* dxfName,
                     const ACHAR* appName, AppNameChangeFuncPtr appNameChange)
    : className(textOrEmpty(name)), parent(parent), classDwgVersion(dwgVersion),
      classMaintenanceVersion(maintenanceVersion), classProxyFlags(proxyFlags),
      pseudoConstructor(pseudoConstructor), classDxfName(textOrEmpty(dxfName)),
      classAppName(textOrEmpty(appName)), appNameChange(appNameChange) {}

int AcRxClass::dwgVersion(int& maintenanceVersion) const {
    maintenanceVersion = classMaintenanceVersion;
    return classDwgVersion;
}

bool AcRxClass::isDerivedFrom(const AcRxClass* other) const {
    for (const AcRxClass* level = this; level != nullptr; level = level->parent)
        if (level == other)
            return true;
    return false;
}

AcRxObject* AcRxClass::create() const {
    return pseudoConstructor != nullptr ? pseudoConstructor() : nullptr;
}

AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int dwgVersion,
                        int maintenanceVersion, int proxyFlags,
                        AcRxPseudoConstructor pseudoConstructor, const ACHAR* dxfName,
                        const ACHAR* appName, AppNameChangeFuncPtr appNameChange) {
    if (className == nullptr)
        return nullptr;
    AcRxDictionary* classes = acrxClassDictionary;
    if (AcRxObject* listed = classes->at(className); listed != nullptr) {
        AcRxClass* existing = AcRxClass::cast(listed);
        if (existing == nullptr || !hasParentNamed(existing, parentClassName))
            acrx_abort(L"Class mismatch");
        return existing;
    }
    AcRxClass* parent = nullptr;
    if (parentClassName != nullptr) {
        parent = AcRxClass::cast(classes->at(parentClassName));
        if (parent == nullptr)
            return nullptr;
    }
    AcRxClass registered(className, parent, dwgVersion, maintenanceVersion, proxyFlags,
                         pseudoConstructor, dxfName, appName, appNameChange);
    AcRxClass* created = takeRetired(registered);
    if (created != nullptr)
        *created = std::move(registered);
    else
        created = new AcRxClass(std::move(registered));
    classes->atPut(className, created);
    return created;
}

AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int proxyFlags,
                        AcRxPseudoConstructor pseudoConstructor, const ACHAR* dxfName,
                        const ACHAR* appName) {
    return newAcRxClass(className, parentClassName, /*dwgVersion=*/0, /*maintenanceVersion=*/0,
                        proxyFlags, pseudoConstructor, dxfName, appName);
}

void deleteAcRxClass(AcRxClass* aClass) {
    if (aClass == nullptr)
        return;
    AcRxDictionary* classes = acrxClassDictionary;
    if (classes->at(aClass->name()) == aClass)
        classes->remove(aClass->name());
    // A class deleted twice is retired once.
    std::vector<AcRxClass*>& retired = retiredClasses();
    if (std::find(retired.begin(), retired.end(), aClass) == retired.end())
        retired.push_back(aClass);
}

size_t acrxClassObjectCount() {
    return static_cast<size_t>(acrxClassDictionary->numEntries()) + retiredClasses().size();
}

void acrxBuildClassHierarchy() {}

AcRxClass* acrxRegisterHostClass(const ACHAR* className, AcRxClass* parent, const ACHAR* dxfName,
                                 AcRxPseudoConstructor pseudoConstructor) {
    // No kind test here: AcRxClass's own registration passes through this
    // function before AcRxClass::desc() can answer.
    AcRxDictionary* classes = acrxClassDictionary;
    if (AcRxObject* listed = classes->at(className); listed != nullptr)
        return static_cast<AcRxClass*>(listed);
    auto* created = new AcRxClass(className, parent, /*dwgVersion=*/0, /*maintenanceVersion=*/0,
                                  /*proxyFlags=*/0, pseudoConstructor, dxfName, L"cadhost",
                                  /*appNameChange=*/nullptr);
    classes->atPut(className, created);
    return created;
}
