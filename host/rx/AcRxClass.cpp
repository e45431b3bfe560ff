// Class objects and their registration in the class dictionary.
//
// A deleted class is freed once no class derives from it: a child keeps
// pointing at its parent. Objects reach their class through a lookup by name
// that is made again after every deletion (acrxClassDeletions).
#include "host/rx/AcRxClass.h"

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

// Every class newAcRxClass made and not yet freed, listed or not.
std::vector<AcRxClass*>& madeClasses() {
    static auto* const made = new std::vector<AcRxClass*>();
    return *made;
}

// The host's own classes, which are never freed: their objects keep them.
std::vector<AcRxClass*>& hostClasses() {
    static auto* const host = new std::vector<AcRxClass*>();
    return *host;
}

bool contains(const std::vector<AcRxClass*>& classes, const AcRxClass* aClass) {
    return std::find(classes.begin(), classes.end(), aClass) != classes.end();
}

// Deleted classes that a class made still derives from.
std::vector<AcRxClass*>& retiredClasses() {
    static auto* const retired = new std::vector<AcRxClass*>();
    return *retired;
}

Adesk::UInt64 deletions = 0;

AcRxClass* made(AcRxClass* aClass) {
    madeClasses().push_back(aClass);
    return aClass;
}

bool isParentOfAnother(const AcRxClass* aClass) {
    const auto isChild = [aClass](const AcRxClass* each) { return each->myParent() == aClass; };
    return std::any_of(madeClasses().begin(), madeClasses().end(), isChild) ||
           std::any_of(hostClasses().begin(), hostClasses().end(), isChild);
}

/// Frees the retired classes no class derives from any more; freeing a
/// child may free its retired parent in turn.
void freeRetiredClasses() {
    std::vector<AcRxClass*>& retired = retiredClasses();
    for (bool freed = true; freed;) {
        freed = false;
        for (auto it = retired.begin(); it != retired.end(); ++it) {
            AcRxClass* const aClass = *it;
            if (isParentOfAnother(aClass))
                continue;
            retired.erase(it);
            std::erase(madeClasses(), aClass);
            delete aClass;
            freed = true;
            break;
        }
    }
}

bool hasParentNamed(const AcRxClass* aClass, const ACHAR* parentName) {
    const AcRxClass* parent = aClass->myParent();
    if (parentName == nullptr || parent == nullptr)
        return parentName == nullptr && parent == nullptr;
    return std::wcscmp(parent->name(), parentName) == 0;
}

} // namespace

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
    auto* created = new AcRxClass(className, parent, dwgVersion, maintenanceVersion, proxyFlags,
                                  pseudoConstructor, dxfName, appName, appNameChange);
    classes->atPut(className, made(created));
    return created;
}

AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int proxyFlags,
                        AcRxPseudoConstructor pseudoConstructor, const ACHAR* dxfName,
                        const ACHAR* appName) {
    return newAcRxClass(className, parentClassName, /*dwgVersion=*/0, /*maintenanceVersion=*/0,
                        proxyFlags, pseudoConstructor, dxfName, appName);
}

void deleteAcRxClass(AcRxClass* aClass) {
    // A class deleted already (freed, or retired) is nothing to do.
    const bool isMade = contains(madeClasses(), aClass) && !contains(retiredClasses(), aClass);
    if (aClass == nullptr || (!isMade && !contains(hostClasses(), aClass)))
        return;
    AcRxDictionary* classes = acrxClassDictionary;
    if (classes->at(aClass->name()) == aClass)
        classes->remove(aClass->name());
    ++deletions;
    if (!isMade)
        return;
    retiredClasses().push_back(aClass);
    freeRetiredClasses();
}

Adesk::UInt64 acrxClassDeletions() {
    return deletions;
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
    hostClasses().push_back(created);
    return created;
}
