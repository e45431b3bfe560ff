// Registration of the drawable class; the class has no body of its own.
#include "host/gi/AcGiDrawable.h"

#include "host/rx/AcRxClass.h"

ACRX_DEFINE_HOST_MEMBERS(AcGiDrawable, AcRxObject, nullptr, nullptr);
