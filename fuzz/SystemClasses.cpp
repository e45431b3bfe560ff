// The system's classes for the drawing-file fuzz targets: the readers make
// the system's own objects of every kind instead of proxies.
#include "fuzz/SystemClasses.h"

#include "bar/BarModuleClasses.h"
#include "cuts/BarCutClasses.h"
#include "cutview/CutViewClasses.h"
#include "description/DescriptionClasses.h"
#include "formwork/FormworkClasses.h"
#include "summary/SummaryClasses.h"

#include "host/rx/AcRxClass.h"

void registerSystemClasses() {
    static const bool registered = [] {
        registerBarModuleClasses();
        registerFormworkClasses();
        registerBarCutClasses();
        registerCutViewClasses();
        registerDescriptionClasses();
        registerSummaryClasses();
        acrxBuildClassHierarchy();
        return true;
    }();
    static_cast<void>(registered);
}
