// Host objects carried inside an entity's own data: the object files itself
// into an id-free copy stream, whose bytes go into the outer stream as one
// counted block (DWG) or byte block (DXF).
#pragma once

#include "host/db/AcDbObject.h"

#include <cstddef>
#include <vector>

class AcDbDwgFiler;
class AcDbDxfFiler;

/// UInt32 size, then the bytes of `object` filed (dwgOut) into an
/// OmRcOwnerDeepCloneFiler made from `outer`. When the object cannot file
/// itself, nothing is written and its status is answered.
Acad::ErrorStatus dwgOutEmbeddedObject(AcDbDwgFiler* outer, const AcDbObject* object);

/// Reads such a block from `outer` and lets `object` read itself from it
/// (dwgIn); answers the outer filer's status when the stream does not hold
/// the block, otherwise the object's. No id is taken over.
Acad::ErrorStatus dwgInEmbeddedObject(AcDbDwgFiler* outer, AcDbObject* object);

/// The same when the caller has read the block's size already: the `size`
/// bytes that follow are copied over in pieces, so a size beyond the stream
/// ends the read with the outer filer's status and sizes no buffer.
Acad::ErrorStatus dwgInEmbeddedBlock(AcDbDwgFiler* outer, Adesk::UInt32 size, AcDbObject* object);

/// The same bytes as a DXF byte block (OmVxEntity::dxfOutBinary).
Acad::ErrorStatus dxfOutEmbeddedObject(AcDbDxfFiler* outer, const AcDbObject* object);
Acad::ErrorStatus dxfInEmbeddedObject(AcDbDxfFiler* outer, AcDbObject* object);

/// The bytes `object` files (dwgOut) into an OmRcOwnerDeepCloneFiler made
/// from `outer`, for a record that carries them in its own groups.
Acad::ErrorStatus embeddedImage(AcDbDxfFiler* outer, const AcDbObject* object,
                                std::vector<Adesk::UInt8>* bytes);
/// Lets `object` read itself (dwgIn) from such bytes.
Acad::ErrorStatus loadEmbeddedImage(AcDbDxfFiler* outer, const Adesk::UInt8* bytes,
                                    std::size_t size, AcDbObject* object);
