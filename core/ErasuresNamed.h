// Naming what leaves a drawing along with an object the system erases on its
// own, as a placement whose bar definition is gone: the objects that hang on
// it go with it, and each is named in the transcript.
#pragma once

#include "host/db/AcDbDatabaseReactor.h"
#include "host/db/AcDbObjectId.h"

#include <string>

class AcDbDatabase;

/// While it lives, each object erased in `database` other than `causeId` is
/// named: "Object 47 (OmRcBarCut) erased with bar placement 2A.", `cause`
/// naming the object erased on its own, which says so itself.
class ErasuresNamed : public AcDbDatabaseReactor {
public:
    ErasuresNamed(AcDbDatabase* database, AcDbObjectId causeId, std::wstring cause);
    ~ErasuresNamed() override;
    ErasuresNamed(const ErasuresNamed&) = delete;
    ErasuresNamed& operator=(const ErasuresNamed&) = delete;

    void objectErased(const AcDbDatabase* database, const AcDbObject* object,
                      Adesk::Boolean erased) override;

private:
    AcDbDatabase* database;
    AcDbObjectId causeId;
    std::wstring cause;
};
