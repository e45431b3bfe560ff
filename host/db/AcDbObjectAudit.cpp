// The object's audit. The host's own objects hold nothing an audit could
// find wrong, so the base finds nothing; classes with rules of their own
// override it and report through the audit info.
#include "host/db/AcDbObject.h"

#include "host/db/AcDbAuditInfo.h"

Acad::ErrorStatus AcDbObject::audit(AcDbAuditInfo* auditInfo) {
    return auditInfo != nullptr ? Acad::eOk : Acad::eInvalidInput;
}
