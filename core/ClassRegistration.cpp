// The registration function of the system's classes.
#include "core/ClassRegistration.h"

#include "host/rx/AcRxFatalError.h"

void registerSystemClass(RegisteredClass& runTimeClass, const ClassRegistration& registration,
                         AppNameChangeFuncPtr appNameChange) {
    if (AcRxClass* kept = runTimeClass.kept(); kept != nullptr) {
        AcRxClass* listed = lookUpRegisteredClass(runTimeClass.name());
        if (listed == kept)
            return;
        if (listed != nullptr)
            acrx_abort(L"Class mismatch");
    }
    runTimeClass.keep(newAcRxClass(runTimeClass.name(), registration.parentName,
                                   registration.dwgVersion, registration.maintenanceVersion,
                                   registration.proxyFlags, registration.pseudoConstructor,
                                   registration.dxfName, registration.appName, appNameChange));
}
