// Small registered object and entity classes for host tests, filed in both
// formats, and round trips of any object through the memory filers. The
// classes register and look themselves up the way the system's classes do
// (by name in the class dictionary), so tests also exercise that path.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/db/AcDbObject.h"
#include "host/ge/AcGePoint3d.h"

#include <string>

namespace omrc::test {

/// A plain database object: a number, a text and a reference.
class TestObject : public AcDbObject {
public:
    static AcRxClass* desc();
    static TestObject* cast(const AcRxObject* object);
    AcRxClass* isA() const override;
    /// Registers "TestObject" below "AcDbObject"; safe to call again.
    static void rxInit();

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Adesk::Int32 number = 0;
    std::wstring text;
    AcDbObjectId reference;
};

/// An entity with a point and a hard pointer of its own.
class TestEntity : public AcDbEntity {
public:
    static AcRxClass* desc();
    static TestEntity* cast(const AcRxObject* object);
    AcRxClass* isA() const override;
    /// Registers "TestEntity" below "AcDbEntity"; safe to call again.
    static void rxInit();

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    AcGePoint3d position;
    AcDbObjectId target;
};

/// Adds `object` (a new plain AcDbObject when null) to `db`, closes it and
/// answers its id.
AcDbObjectId addClosed(AcDbDatabase& db, AcDbObject* object = nullptr);

/// Writes `source` (dwgOut) into a fresh DWG memory filer of `type` on the
/// source's database, rewinds and reads it into `target` (dwgIn).
Acad::ErrorStatus dwgRoundTrip(const AcDbObject& source, AcDbObject& target,
                               AcDb::FilerType type = AcDb::kFileFiler);

/// The same through a DXF memory filer (dxfOut, rewind, dxfIn).
Acad::ErrorStatus dxfRoundTrip(const AcDbObject& source, AcDbObject& target,
                               AcDb::FilerType type = AcDb::kFileFiler);

/// Both round trips with the filer on `database`, for a source that lies in
/// no database.
Acad::ErrorStatus dwgRoundTripOn(const AcDbObject& source, AcDbObject& target, AcDb::FilerType type,
                                 AcDbDatabase* database);
Acad::ErrorStatus dxfRoundTripOn(const AcDbObject& source, AcDbObject& target, AcDb::FilerType type,
                                 AcDbDatabase* database);

/// Writes `source` into a file filer on `database` and reads it into
/// `target`: both filers must notice a real that is not finite, which the
/// caller put into `source`.
void expectNonFiniteNoticedBothWays(const AcDbObject& source, AcDbObject& target,
                                    AcDbDatabase* database);

} // namespace omrc::test
