// What a proxy keeps of an object whose class was not there when the drawing
// was read (host-internal; AcDbProxyObject and AcDbProxyEntity hold one).
//
// The object's own data is kept exactly as read, in the form it was read in,
// after the part every object has (its handle and owner), which the proxy
// reads as its own. Written back in the same form it gives the same bytes. A
// proxy kept from one form can still be saved in the other: in a DXF file a
// proxy of binary data is an ACAD_PROXY_OBJECT or ACAD_PROXY_ENTITY record
// that carries the class and the bytes; in the binary container the items of
// a DXF proxy are stored as a run of items and marked so.
#pragma once

#include "host/db/OwnedDxfItem.h"
#include "host/db/SavedClass.h"

#include <string>
#include <vector>

class AcDbDatabase;
class AcDbDwgFiler;
class AcDbDxfFiler;
class AcDbObject;

class ProxyContent {
public:
    /// The content of `object` when it is a proxy, else null.
    static const ProxyContent* of(const AcDbObject* object);
    static ProxyContent* of(AcDbObject* object);

    /// The filing of both proxy classes: the common part of every object
    /// (AcDbObject's, even for an entity, whose properties are part of the
    /// kept data), then the kept data of the proxy's form. The readers take
    /// everything that is left of the object's data. In DXF a DXF proxy
    /// writes its items as they were, a binary proxy its class and its bytes
    /// in the record of the ACAD_PROXY_... class.
    Acad::ErrorStatus dwgOutFields(const AcDbObject& proxy, AcDbDwgFiler* filer) const;
    Acad::ErrorStatus dwgInFields(AcDbObject& proxy, AcDbDwgFiler* filer);
    Acad::ErrorStatus dxfOutFields(const AcDbObject& proxy, AcDbDxfFiler* filer) const;
    Acad::ErrorStatus dxfInFields(AcDbObject& proxy, AcDbDxfFiler* filer);

    SavedClass savedClass;
    bool dxfForm = false;
    std::vector<Adesk::UInt8> dwgData;
    std::vector<OwnedDxfItem> dxfData;
    /// A binary proxy entity's proxy graphics, as the file gave them: no
    /// save can draw them anew without the class, so both forms carry them
    /// on (in DXF after the data: 92 their length, then 310 chunks). A DXF
    /// proxy keeps them among its items.
    std::vector<Adesk::UInt8> graphics;
};
