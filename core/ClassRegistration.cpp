// The registration function of the system's classes.
#include "core/ClassRegistration.h"

#include "host/rx/AcRxFatalError.h"

void registerSystemClass(RegisteredClass& runTimeClass, const ClassRegistration& registration,
                         AppNameChangeFuncPtr appNameChange) {
    // Another class under the name, listed since the kept one was deleted
    // or in its place, stops the host.
    if (runTimeClass.wasKept()) {
        AcRxClass* listed = lookUpRegisteredClass(runTimeClass.name());
        if (listed != nullptr && listed == runTimeClass.kept())
            return;
        if (listed != nullptr)
            acrx_abort(L"Class mismatch");
    }
    runTimeClass.keep(newAcRxClass(runTimeClass.name(), registration.parentName,
                                   registration.dwgVersion, registration.maintenanceVersion,
                                   registration.proxyFlags, registration.pseudoConstructor,
                                   registration.dxfName, registration.appName, appNameChange));
}
