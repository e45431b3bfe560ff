// The readers under fuzzing, and the decoding of raw bytes into DXF items.
//
// Every decision is taken from the input bytes alone, so an input replays the
// same way in the fuzzer and in the corpus test.
#include "fuzz/ReaderHarness.h"

#include "bar/definition/BarDefinitionClasses.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarSegmentLengths.h"
#include "bar/items/OmRcBarItemsDef.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "bar/rows/OmRcBarRowVarReference.h"
#include "bar/subclasses/BarFamilyClasses.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "bar/subclasses/OmRcBarYardDefinitionBinder.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpring.h"
#include "core/EmbeddedObjectFiling.h"
#include "core/MyAcDbDeepCloneFiler.h"
#include "core/OmRcOwnerDeepCloneFiler.h"
#include "core/OmVxEntity.h"
#include "core/StringFiling.h"
#include "core/VxDataBar.h"
#include "core/VxDataBarDraw.h"
#include "core/VxDataConcrete.h"
#include "core/VxDataConcreteDim.h"
#include "core/VxDataFormworkDraw.h"
#include "core/VxDataIteming.h"
#include "core/VxDataItemingBar.h"
#include "core/VxDataItemingNet.h"
#include "core/VxDataNet.h"
#include "core/VxDataNetDraw.h"
#include "core/VxMemFiler.h"
#include "core/VxStringArray.h"
#include "cuts/BarCutClasses.h"
#include "cuts/OmRcBarCutRing.h"
#include "cuts/OmRcBarRowCut.h"
#include "cutview/CutViewClasses.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexMark.h"
#include "cutview/MiradexScale.h"
#include "description/DescString.h"
#include "description/DescriptionClasses.h"
#include "description/OmShBarDescription.h"
#include "description/OmShRefLineNode.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcFormworkCut2d.h"
#include "formwork/OmRcOwner.h"
#include "formwork/OmShArc.h"
#include "formwork/OmShCircle.h"
#include "formwork/OmShEllipse.h"
#include "formwork/OmShLine.h"
#include "formwork/OmShPolyline.h"
#include "fuzz/BaseClassProbes.h"
#include "fuzz/TestDescription.h"
#include "modules/korvane/SchemeStream.h"
#include "summary/Korvane.h"
#include "summary/KorvaneCut.h"
#include "summary/KorvaneRing.h"
#include "summary/KorvaneSpatial.h"
#include "summary/KorvaneSpring.h"
#include "summary/SpringDimensionRecord.h"
#include "summary/SummaryArcRecord.h"
#include "summary/SummaryClasses.h"
#include "summary/SummaryLabelRecords.h"

#include "host/db/AcDbAlignedDimension.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using omrc::test::ProbeRcEntity;
using omrc::test::ProbeRcObject;
using omrc::test::ProbeShEntity;
using Bytes = std::span<const std::uint8_t>;

/// The input as a cursor: each take consumes bytes, and a take past the end
/// answers false (values stay zero).
class Input {
public:
    explicit Input(Bytes bytes) : rest(bytes) {}

    bool empty() const { return rest.empty(); }
    Bytes remaining() const { return rest; }

    std::uint8_t byte() {
        std::uint8_t value = 0;
        take(&value, /*count=*/1);
        return value;
    }

    bool take(void* out, std::size_t count) {
        if (count > rest.size())
            return false;
        if (count == 0)
            return true;
        std::memcpy(out, rest.data(), count);
        rest = rest.subspan(count);
        return true;
    }

private:
    Bytes rest;
};

/// A database with a few objects, so that ids read from the streams can be
/// live ones; made once per process.
struct World {
    World() {
        omrc::test::registerBaseClassProbes();
        registerBarDefinitionClasses();
        registerBarFamilyClasses();
        registerFormworkClasses();
        registerCutViewClasses();
        registerBarCutClasses();
        omrc::test::registerTestDescription();
        registerDescriptionClasses();
        registerSummaryClasses();
        for (AcDbObjectId& id : ids) {
            auto* object = new AcDbObject();
            db.addAcDbObject(id, object);
            object->close();
        }
    }

    AcDbDatabase db;
    AcDbObjectId ids[3];
};

World& world() {
    static World instance;
    return instance;
}

// The DXF decoding. Each item is one selector byte and the value's bytes.
// The selector picks a code from the table below (the codes the readers
// under test look for) or, past the table, takes the code from two bytes.
constexpr AcDb::DxfCode kCommonCodes[] = {
    AcDb::kDxfText,
    AcDb::kDxfHandle,
    AcDb::kDxfLinetypeName,
    AcDb::kDxfLayerName,
    AcDb::kDxfXCoord,
    AcDb::kDxfReal,
    AcDb::kDxfLinetypeScale,
    AcDb::kDxfVisibility,
    AcDb::kDxfColor,
    AcDb::kDxfInt16,
    AcDb::kDxfInt32,
    AcDb::kDxfSubclass,
    AcDb::kDxfInt8,
    AcDb::kDxfBool,
    AcDb::kDxfXTextString,
    AcDb::kDxfBinaryChunk,
    AcDb::kDxfSoftPointerId,
    AcDb::kDxfHardPointerId,
    AcDb::kDxfSoftOwnershipId,
    AcDb::kDxfHardOwnershipId,
    AcDb::kDxfLineWeight,
    AcDb::kDxfInt64,
    AcDb::kDxfEmbeddedObjectStart,
    AcDb::kDxfXdAsciiString,
};
constexpr std::size_t kCommonCodeCount = std::size(kCommonCodes);

// Texts a reader compares against; a text selector below their count picks one.
constexpr const wchar_t* kKnownTexts[] = {L"VxStringArray", L"AcDbEntity", L"Embedded Object",
                                          L"0"};
constexpr std::size_t kKnownTextCount = std::size(kKnownTexts);

bool decodeText(Input& in, std::wstring* text) {
    if (in.empty())
        return false;
    const std::uint8_t selector = in.byte();
    if (selector < kKnownTextCount) {
        *text = kKnownTexts[selector];
        return true;
    }
    const std::size_t length = (selector - kKnownTextCount) % 64;
    std::vector<std::uint8_t> bytes(length);
    if (!in.take(bytes.data(), length))
        return false;
    text->assign(bytes.begin(), bytes.end());
    return true;
}

bool decodeIdName(Input& in, ads_name name) {
    if (in.empty())
        return false;
    const std::uint8_t selector = in.byte();
    const std::size_t live = std::size(world().ids);
    if (selector == 0 || selector > live + 1) {
        name[0] = 0;
        name[1] = 0;
        if (selector > live + 1) // a name that is no id at all
            name[0] = static_cast<Adesk::IntPtr>(selector) << 4;
        return true;
    }
    if (selector == live + 1)
        return acdbGetAdsName(name, AcDbObjectId()) == Acad::eOk;
    return acdbGetAdsName(name, world().ids[selector - 1]) == Acad::eOk;
}

/// Decodes one item and writes it to `filer`; false when the input ends.
bool decodeItem(Input& in, DxfMemoryFiler& filer) {
    if (in.empty())
        return false;
    const std::uint8_t selector = in.byte();
    AcDb::DxfCode code = kCommonCodes[selector % kCommonCodeCount];
    if (selector >= 0xF0) {
        Adesk::Int16 raw = 0;
        if (!in.take(&raw, sizeof raw))
            return false;
        code = static_cast<AcDb::DxfCode>(raw);
    }
    resbuf item{};
    item.restype = static_cast<short>(code);
    std::wstring text;
    std::vector<char> chunk;
    switch (acdbGroupCodeToType(code)) {
    case AcDb::kDwgText:
    case AcDb::kDwgHandle:
        if (!decodeText(in, &text))
            return false;
        item.resval.rstring = text.data();
        break;
    case AcDb::kDwgInt8:
    case AcDb::kDwgInt16:
    case AcDb::kDwgBool:
        if (!in.take(&item.resval.rint, sizeof item.resval.rint))
            return false;
        break;
    case AcDb::kDwgInt32:
        if (!in.take(&item.resval.rlong, sizeof item.resval.rlong))
            return false;
        break;
    case AcDb::kDwgInt64:
        if (!in.take(&item.resval.mnInt64, sizeof item.resval.mnInt64))
            return false;
        break;
    case AcDb::kDwgReal:
        if (!in.take(&item.resval.rreal, sizeof item.resval.rreal))
            return false;
        break;
    case AcDb::kDwg3Real:
        if (!in.take(item.resval.rpoint, sizeof item.resval.rpoint))
            return false;
        break;
    case AcDb::kDwgBChunk: {
        const std::uint8_t length = in.byte();
        chunk.resize(length);
        if (!in.take(chunk.data(), length))
            return false;
        item.resval.rbinary.clen = length;
        item.resval.rbinary.buf = chunk.data();
        break;
    }
    case AcDb::kDwgHardOwnershipId:
    case AcDb::kDwgSoftOwnershipId:
    case AcDb::kDwgHardPointerId:
    case AcDb::kDwgSoftPointerId:
        if (!decodeIdName(in, item.resval.rlname))
            return false;
        break;
    default:
        return true; // no value type: the item is left out
    }
    filer.writeResBuf(item);
    return true;
}

void decodeItems(Input& in, DxfMemoryFiler& filer) {
    while (decodeItem(in, filer)) {
    }
    filer.rewind();
}

std::vector<Adesk::UInt8> copyOf(Bytes bytes) {
    return {bytes.begin(), bytes.end()};
}

// The readers. Each takes what it needs from the input and runs.

void readStringListDwg(Input& in) {
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(copyOf(in.remaining()));
    VxStringArray list;
    list.dwgIn(&filer);
}

void readStringListDxf(Input& in) {
    DxfMemoryFiler filer(&world().db);
    decodeItems(in, filer);
    VxStringArray list;
    list.dxfIn(&filer);
}

void readIdArraysDwg(Input& in) {
    const int kind = in.byte() % 4;
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(copyOf(in.remaining()));
    AcDbObjectIdArray* ids = nullptr;
    while (OmVxEntity::dwgInIdArray(&ids, &filer, kind) == Acad::eOk) {
    }
    delete ids;
}

void readIdArraysDxf(Input& in) {
    const int kind = in.byte() % 4;
    DxfMemoryFiler filer(&world().db);
    decodeItems(in, filer);
    AcDbObjectIdArray* ids = nullptr;
    while (!filer.atEOF() && OmVxEntity::dxfInIdArray(&ids, &filer, kind) == Acad::eOk) {
    }
    delete ids;
}

void readByteBlocks(Input& in) {
    DxfMemoryFiler filer;
    decodeItems(in, filer);
    Adesk::UInt8* bytes = nullptr;
    while (!filer.atEOF() && filer.filerStatus() == Acad::eOk) {
        const Adesk::UInt32 length = OmVxEntity::dxfInBinary(&filer, &bytes);
        if (length > 0 && bytes != nullptr) {
            volatile Adesk::UInt8 last = bytes[length - 1]; // the whole buffer must be readable
            (void)last;
        }
    }
    delete[] bytes;
}

void readTexts(Input& in) {
    const std::uint8_t which = in.byte();
    const int fixedLength = in.byte() % 80;
    DwgMemoryFiler filer;
    filer.setBytes(copyOf(in.remaining()));
    // Texts one after another until the stream fails, ends or stops moving.
    for (Adesk::Int64 before = -1; filer.filerStatus() == Acad::eOk && filer.tell() != before;) {
        before = filer.tell();
        ACHAR* text = nullptr;
        std::vector<ACHAR> buffer(static_cast<std::size_t>(fixedLength) + 1);
        switch (which % 6) {
        case 0:
            dwgInString(&filer, &text);
            break;
        case 1:
            dwgInEscapedString(&filer, &text);
            break;
        case 2:
            dwgInStringInt32(&filer, &text);
            break;
        case 3:
            dwgInShortString(&filer, &text);
            break;
        case 4:
            if (dwgInFixedString(&filer, buffer.data(), fixedLength) != Acad::eOk)
                return;
            break;
        default:
            if (dwgInFixedEscapedString(&filer, buffer.data(), fixedLength) != Acad::eOk)
                return;
            break;
        }
        std::free(text);
    }
}

template <class Record> void loadRecord(Bytes bytes) {
    VxMemFiler filer;
    if (!bytes.empty())
        filer.write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    filer.seek(/*mode=*/0, /*offset=*/0);
    Record record;
    record.load(filer);
}

void readSettingsRecord(Input& in) {
    const std::uint8_t which = in.byte();
    const Bytes bytes = in.remaining();
    switch (which % 10) {
    case 0:
        return loadRecord<VxDataBar>(bytes);
    case 1:
        return loadRecord<VxDataBarDraw>(bytes);
    case 2:
        return loadRecord<VxDataConcrete>(bytes);
    case 3:
        return loadRecord<VxDataConcreteDim>(bytes);
    case 4:
        return loadRecord<VxDataFormworkDraw>(bytes);
    case 5:
        return loadRecord<VxDataIteming>(bytes);
    case 6:
        return loadRecord<VxDataItemingBar>(bytes);
    case 7:
        return loadRecord<VxDataItemingNet>(bytes);
    case 8:
        return loadRecord<VxDataNet>(bytes);
    default:
        return loadRecord<VxDataNetDraw>(bytes);
    }
}

std::unique_ptr<AcDbObject> makeProbe(std::uint8_t which) {
    switch (which % 3) {
    case 0:
        return std::make_unique<ProbeRcEntity>();
    case 1:
        return std::make_unique<ProbeShEntity>();
    default:
        return std::make_unique<ProbeRcObject>();
    }
}

void readProbeDwg(Input& in) {
    const std::uint8_t which = in.byte();
    const bool deepClone = (in.byte() & 1) != 0;
    std::unique_ptr<DwgMemoryFiler> filer;
    if (deepClone)
        filer = std::make_unique<AcDbDeepCloneFiler>();
    else
        filer = std::make_unique<DwgMemoryFiler>(&world().db);
    filer->setBytes(copyOf(in.remaining()));
    makeProbe(which)->dwgIn(filer.get());
}

void readProbeDxf(Input& in) {
    const std::uint8_t which = in.byte();
    DxfMemoryFiler filer(&world().db);
    decodeItems(in, filer);
    makeProbe(which)->dxfIn(&filer);
}

void readThroughCopyFilers(Input& in) {
    const std::uint8_t which = in.byte();
    const std::uint8_t filerKind = in.byte();
    DwgMemoryFiler outer;
    std::unique_ptr<AcDbDeepCloneFiler> copy;
    if (filerKind & 1)
        copy = std::make_unique<OmRcOwnerDeepCloneFiler>(&outer);
    else
        copy = std::make_unique<MyAcDbDeepCloneFiler>(AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent);
    copy->setBytes(copyOf(in.remaining()));
    makeProbe(which)->dwgIn(copy.get());
}

void readEmbeddedObjects(Input& in) {
    const std::uint8_t which = in.byte();
    if (which & 0x80) {
        DxfMemoryFiler outer(&world().db);
        decodeItems(in, outer);
        while (!outer.atEOF() && outer.filerStatus() == Acad::eOk)
            dxfInEmbeddedObject(&outer, makeProbe(which).get());
        return;
    }
    DwgMemoryFiler outer(&world().db);
    outer.setBytes(copyOf(in.remaining()));
    while (outer.filerStatus() == Acad::eOk &&
           outer.tell() < static_cast<Adesk::Int64>(outer.bytes().size()))
        dwgInEmbeddedObject(&outer, makeProbe(which).get());
}

// The bar definition's record. The first byte chooses whether the record
// holds its chain; the DXF reader gets the subclass marker in front of the
// decoded items, so that the input reaches the record's fields.
void readBarDefinitionDwg(Input& in) {
    const bool withVertices = (in.byte() & 1) == 0;
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(copyOf(in.remaining()));
    OmRcBarDefinition definition;
    definition.dwgInBarFields(&filer, withVertices);
}

void readBarDefinitionDxf(Input& in) {
    const bool withVertices = (in.byte() & 1) == 0;
    DxfMemoryFiler filer(&world().db);
    filer.writeSubclassData(L"OmRcBarDefinition");
    decodeItems(in, filer);
    OmRcBarDefinition definition;
    definition.dxfInBarFields(&filer, withVertices);
}

// The item register's record. The object header it shares with every system
// object is written in front, so the input reaches the register's own fields.
void readItemsRegisterDwg(Input& in) {
    OmRcBarItemsDef blank;
    DwgMemoryFiler header(&world().db);
    blank.OmRcObject::dwgOutFields(&header);
    std::vector<Adesk::UInt8> bytes = header.bytes();
    const Bytes rest = in.remaining();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(std::move(bytes));
    OmRcBarItemsDef items;
    items.dwgInFields(&filer);
}

void readItemsRegisterDxf(Input& in) {
    OmRcBarItemsDef blank;
    DxfMemoryFiler filer(&world().db);
    blank.OmRcObject::dxfOutFields(&filer);
    filer.writeSubclassData(L"OmRcBarItemsDef");
    decodeItems(in, filer);
    OmRcBarItemsDef items;
    items.dxfInFields(&filer);
}

// The ring family's, the yard definition's and the base definition's records. The first byte
// chooses the class; a blank object's record up to the class's own fields
// goes in front, so that the input reaches them: the plain record (with the
// chain only for the yard definition), the ring's groups and, for the
// springs, the ring's whole record before the sections.
struct FamilyReader {
    std::unique_ptr<OmRcBarDefinition> (*make)();
    const ACHAR* marker; // null: the blank's whole record goes in front
    bool withVertices;
    bool dxfWithVertices; // the base definition writes its empty chain in DXF only
};

template <class T> std::unique_ptr<OmRcBarDefinition> makeBlank() {
    return std::make_unique<T>();
}

const FamilyReader& familyReader(std::uint8_t which) {
    static const FamilyReader readers[] = {
        {&makeBlank<OmRcBarDefinitionRing>, OmRcBarDefinitionRing::kRingMarker, false, false},
        {&makeBlank<OmRcBarDefinitionSpring>, nullptr, false, false},
        {&makeBlank<OmRcBarYardDefinition>, L"OmRcBarYardDefinition", true, true},
        {&makeBlank<OmRcBarYardDefinitionRing>, OmRcBarYardDefinitionRing::kRingMarker, false,
         false},
        {&makeBlank<OmRcBarYardDefinitionSpring>, nullptr, false, false},
        {&makeBlank<OmRcBarBaseDefinition>, L"OmRcBarBaseDefinition", false, true},
        {&makeBlank<OmRcBarYardDefinitionBinder>, L"OmRcBarYardDefinition", true, true},
    };
    return readers[which % std::size(readers)];
}

void readRingFamilyDwg(Input& in) {
    const FamilyReader& reader = familyReader(in.byte());
    const std::unique_ptr<OmRcBarDefinition> blank = reader.make();
    DwgMemoryFiler header(&world().db);
    if (reader.marker != nullptr)
        blank->dwgOutBarFields(&header, reader.withVertices);
    else
        blank->dwgOutFields(&header);
    std::vector<Adesk::UInt8> bytes = header.bytes();
    if (reader.marker == nullptr && bytes.size() >= sizeof(Adesk::Int16))
        bytes.erase(bytes.end() - sizeof(Adesk::Int16), bytes.end()); // the blank's section count
    const Bytes rest = in.remaining();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(std::move(bytes));
    reader.make()->dwgInFields(&filer);
}

void readRingFamilyDxf(Input& in) {
    const FamilyReader& reader = familyReader(in.byte());
    const std::unique_ptr<OmRcBarDefinition> blank = reader.make();
    DxfMemoryFiler filer(&world().db);
    if (reader.marker != nullptr) {
        blank->dxfOutBarFields(&filer, reader.dxfWithVertices);
        filer.writeSubclassData(reader.marker);
    } else {
        blank->dxfOutFields(&filer); // ends with the spring's marker
    }
    decodeItems(in, filer);
    reader.make()->dxfInFields(&filer);
}

// The value records of the summaries, one after another as their owners
// keep them in lists, and the legacy record the summary's reader skips.
template <class Record> bool readRecords(AcDbDwgFiler* filer) {
    Record record;
    return record.dwgInFields(filer) == Acad::eOk;
}

template <class Record> bool readRecords(AcDbDxfFiler* filer) {
    Record record;
    return record.dxfInFields(filer) == Acad::eOk;
}

template <class Filer> bool readSummaryRecord(std::uint8_t which, Filer* filer) {
    switch (which % 4) {
    case 0:
        return readRecords<ObliqueLabelDirection>(filer);
    case 1:
        return readRecords<ObliqueLabel>(filer);
    case 2:
        return readRecords<DimensionItem>(filer);
    default:
        return readRecords<SummaryArcRecord>(filer);
    }
}

void readSummaryRecordsDwg(Input& in) {
    const std::uint8_t which = in.byte();
    DwgMemoryFiler filer;
    filer.setBytes(copyOf(in.remaining()));
    if (which & 0x80) {
        while (skipLegacySummaryRecord(&filer) == Acad::eOk &&
               filer.tell() < static_cast<Adesk::Int64>(filer.bytes().size())) {
        }
        return;
    }
    while (readSummaryRecord(which, &filer) &&
           filer.tell() < static_cast<Adesk::Int64>(filer.bytes().size())) {
    }
}

void readSummaryRecordsDxf(Input& in) {
    const std::uint8_t which = in.byte();
    DxfMemoryFiler filer;
    decodeItems(in, filer);
    while (!filer.atEOF() && readSummaryRecord(which, &filer)) {
    }
}

// The bar placement's record, behind the entity header it shares with every
// system entity, so that the input reaches the placement's own fields.
void readPlacementDwg(Input& in) {
    OmRcBarReference blank;
    DwgMemoryFiler header(&world().db);
    blank.OmRcEntity::dwgOutFields(&header);
    std::vector<Adesk::UInt8> bytes = header.bytes();
    const Bytes rest = in.remaining();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(std::move(bytes));
    OmRcBarReference placement;
    placement.dwgInFields(&filer);
}

void readPlacementDxf(Input& in) {
    OmRcBarReference blank;
    DxfMemoryFiler filer(&world().db);
    blank.OmRcEntity::dxfOutFields(&filer);
    filer.writeSubclassData(L"OmRcBarReference");
    decodeItems(in, filer);
    OmRcBarReference placement;
    placement.dxfInFields(&filer);
}

// The segment dimensioning record, in both forms.
void readSegmentLengths(Input& in) {
    const bool dwg = (in.byte() & 1) == 0;
    OmRcBarSegmentLengths record;
    if (dwg) {
        DwgMemoryFiler filer(&world().db);
        const Bytes rest = in.remaining();
        filer.setBytes(std::vector<Adesk::UInt8>(rest.begin(), rest.end()));
        record.dwgInFields(&filer);
        return;
    }
    DxfMemoryFiler filer(&world().db);
    decodeItems(in, filer);
    record.dxfInFields(&filer);
}

// The shared drawing entities. The first byte picks the class; the host
// entity's part (and the line's base headers) is written in front, and the
// DXF reader gets the subclass marker, so the input reaches the own fields.
std::unique_ptr<OmShEntity> makeShape(std::uint8_t which) {
    switch (which % 4) {
    case 0:
        return std::make_unique<OmShLine>();
    case 1:
        return std::make_unique<OmShArc>();
    case 2:
        return std::make_unique<OmShCircle>();
    default:
        return std::make_unique<OmShEllipse>();
    }
}

const ACHAR* shapeClassName(std::uint8_t which) {
    constexpr const ACHAR* kNames[] = {L"OmShLine", L"OmShArc", L"OmShCircle", L"OmShEllipse"};
    return kNames[which % 4];
}

void readShapeDwg(Input& in) {
    const std::uint8_t which = in.byte();
    DwgMemoryFiler header(&world().db);
    if (which % 4 == 0)
        OmShLine().OmShEntity::dwgOutFields(&header);
    else
        OmShArc().AcDbEntity::dwgOutFields(&header);
    std::vector<Adesk::UInt8> bytes = header.bytes();
    const Bytes rest = in.remaining();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(std::move(bytes));
    makeShape(which)->dwgInFields(&filer);
}

void readShapeDxf(Input& in) {
    const std::uint8_t which = in.byte();
    DxfMemoryFiler filer(&world().db);
    OmShArc().AcDbEntity::dxfOutFields(&filer);
    filer.writeSubclassData(shapeClassName(which));
    decodeItems(in, filer);
    makeShape(which)->dxfInFields(&filer);
}

// The shared polyline: its grip count read from every stream but a file's,
// and the host polyline's DXF groups under its own class.
void readSharedPolylineDwg(Input& in) {
    const std::uint8_t which = in.byte();
    const AcDb::FilerType type = (which & 1) != 0 ? AcDb::kCopyFiler : AcDb::kFileFiler;
    DwgMemoryFiler filer(&world().db, type);
    filer.setBytes(copyOf(in.remaining()));
    OmShPolyline polyline((which & 2) != 0);
    polyline.dwgIn(&filer);
}

void readSharedPolylineDxf(Input& in) {
    DxfMemoryFiler filer(&world().db);
    decodeItems(in, filer);
    OmShPolyline polyline;
    polyline.dxfIn(&filer);
}

// The owner entity, the formwork cut and the 2D formwork image, behind the
// entity header they share with every system entity. The first byte picks
// the class (and, for DWG, a copy filer, through which the image files its
// pieces); the DXF reader gets the first subclass marker the class reads.
std::unique_ptr<OmRcEntity> makeOwnerKind(std::uint8_t which) {
    switch (which % 3) {
    case 0:
        return std::make_unique<OmRcOwner>();
    case 1:
        return std::make_unique<OmRcFormworkCut>();
    default:
        return std::make_unique<OmRcFormworkCut2d>(AcDbObjectId::kNull, 1.0);
    }
}

void readOwnersDwg(Input& in) {
    const std::uint8_t which = in.byte();
    const AcDb::FilerType type = (which & 4) != 0 ? AcDb::kCopyFiler : AcDb::kFileFiler;
    DwgMemoryFiler header(&world().db, type);
    OmRcFormworkCut2d(AcDbObjectId::kNull, /*scale=*/1.0).OmRcEntity::dwgOutFields(&header);
    std::vector<Adesk::UInt8> bytes = header.bytes();
    const Bytes rest = in.remaining();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    DwgMemoryFiler filer(&world().db, type);
    filer.setBytes(std::move(bytes));
    makeOwnerKind(which)->dwgInFields(&filer);
}

void readOwnersDxf(Input& in) {
    const std::uint8_t which = in.byte();
    DxfMemoryFiler filer(&world().db);
    OmRcFormworkCut2d(AcDbObjectId::kNull, /*scale=*/1.0).OmRcEntity::dxfOutFields(&filer);
    filer.writeSubclassData(which % 3 == 2 ? L"OmRcFormworkCut2d" : L"OmRcOwner");
    decodeItems(in, filer);
    makeOwnerKind(which)->dxfInFields(&filer);
}

// The bar row's record, behind the placement's fields of a blank row, so
// that the input reaches the row's own fields and its embedded path.
void readRowDwg(Input& in) {
    OmRcBarRowReference blank;
    DwgMemoryFiler header(&world().db);
    blank.OmRcBarReference::dwgOutFields(&header);
    std::vector<Adesk::UInt8> bytes = header.bytes();
    const Bytes rest = in.remaining();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(std::move(bytes));
    OmRcBarRowReference row;
    row.dwgInFields(&filer);
}

void readRowDxf(Input& in) {
    OmRcBarRowReference blank;
    DxfMemoryFiler filer(&world().db);
    blank.OmRcBarReference::dxfOutFields(&filer);
    filer.writeSubclassData(L"OmRcBarRowReference");
    decodeItems(in, filer);
    OmRcBarRowReference row;
    row.dxfInFields(&filer);
}

// The formwork, behind the entity header: its counts of per-element bar
// counts, visibilities, records, level sets and levels come from the input.
void readFormworkDwg(Input& in) {
    DwgMemoryFiler header(&world().db);
    OmRcFormwork().OmRcEntity::dwgOutFields(&header);
    std::vector<Adesk::UInt8> bytes = header.bytes();
    const Bytes rest = in.remaining();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(std::move(bytes));
    OmRcFormwork().dwgInFields(&filer);
}

void readFormworkDxf(Input& in) {
    DxfMemoryFiler filer(&world().db);
    OmRcFormwork().OmRcEntity::dxfOutFields(&filer);
    filer.writeSubclassData(L"OmRcFormwork");
    decodeItems(in, filer);
    OmRcFormwork().dxfInFields(&filer);
}

// The bar cut, the ring cut and the cut view, behind the entity header they
// share with every system entity. The first byte picks the class; the DXF
// reader gets the class's subclass marker.
std::unique_ptr<OmRcEntity> makeCutKind(std::uint8_t which) {
    switch (which % 3) {
    case 0:
        return std::make_unique<OmRcBarCut>();
    case 1:
        return std::make_unique<OmRcBarCutRing>();
    default:
        return std::make_unique<Miradex>();
    }
}

void readCutsDwg(Input& in) {
    const std::uint8_t which = in.byte();
    DwgMemoryFiler header(&world().db);
    OmRcBarCut().OmRcEntity::dwgOutFields(&header);
    std::vector<Adesk::UInt8> bytes = header.bytes();
    const Bytes rest = in.remaining();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(std::move(bytes));
    makeCutKind(which)->dwgInFields(&filer);
}

void readCutsDxf(Input& in) {
    const std::uint8_t which = in.byte();
    DxfMemoryFiler filer(&world().db);
    OmRcBarCut().OmRcEntity::dxfOutFields(&filer);
    filer.writeSubclassData(which % 3 == 2 ? L"Miradex" : L"OmRcBarCut");
    decodeItems(in, filer);
    makeCutKind(which)->dxfInFields(&filer);
}

// The variable row's record, behind the fields of a blank plain row, so
// that the input reaches the guide-curve mode, the counts and the curves.
void readVarRowDwg(Input& in) {
    OmRcBarRowReference blank;
    DwgMemoryFiler header(&world().db);
    blank.OmRcBarRowReference::dwgOutFields(&header);
    std::vector<Adesk::UInt8> bytes = header.bytes();
    const Bytes rest = in.remaining();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(std::move(bytes));
    OmRcBarRowVarReference row;
    row.dwgInFields(&filer);
}

void readVarRowDxf(Input& in) {
    OmRcBarRowReference blank;
    DxfMemoryFiler filer(&world().db);
    blank.OmRcBarRowReference::dxfOutFields(&filer);
    filer.writeSubclassData(L"OmRcBarRowVarReference");
    decodeItems(in, filer);
    OmRcBarRowVarReference row;
    row.dxfInFields(&filer);
}

// The scale text's own items behind a valid text.
void readScaleTextDwg(Input& in) {
    DwgMemoryFiler header(&world().db);
    AcDbText().dwgOutFields(&header);
    std::vector<Adesk::UInt8> bytes = header.bytes();
    const Bytes rest = in.remaining();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(std::move(bytes));
    MiradexScale().dwgInFields(&filer);
}

void readScaleTextDxf(Input& in) {
    DxfMemoryFiler filer(&world().db);
    AcDbText().dxfOutFields(&filer);
    filer.writeSubclassData(L"MiradexScale");
    decodeItems(in, filer);
    MiradexScale().dxfInFields(&filer);
}

// The row cut's own items behind a blank bar cut's record.
void readRowCutDwg(Input& in) {
    DwgMemoryFiler header(&world().db);
    OmRcBarCut().dwgOutFields(&header);
    std::vector<Adesk::UInt8> bytes = header.bytes();
    const Bytes rest = in.remaining();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(std::move(bytes));
    OmRcBarRowCut().dwgInFields(&filer);
}

void readRowCutDxf(Input& in) {
    DxfMemoryFiler filer(&world().db);
    OmRcBarCut().dxfOutFields(&filer);
    filer.writeSubclassData(L"OmRcBarRowCut");
    decodeItems(in, filer);
    OmRcBarRowCut().dxfInFields(&filer);
}

// The description's records: a form byte (even DWG, odd DXF), then the
// stream. The description base is read through the tests' description.
template <class Record> void readDescriptionRecord(Input& in) {
    const bool dxf = (in.byte() & 1) != 0;
    Record record;
    if (dxf) {
        DxfMemoryFiler filer(&world().db);
        decodeItems(in, filer);
        record.dxfInFields(&filer);
        return;
    }
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(copyOf(in.remaining()));
    record.dwgInFields(&filer);
}

void readTemplateLines(Input& in) {
    readDescriptionRecord<DescStringArray>(in);
}

void readReferenceLine(Input& in) {
    readDescriptionRecord<OmShRefLine>(in);
}

void readReferenceNodes(Input& in) {
    readDescriptionRecord<OmShRefLineNodeArray>(in);
}

// The description base's own items behind a blank entity's record.
void readDescriptionBase(Input& in) {
    const bool dxf = (in.byte() & 1) != 0;
    omrc::test::TestDescription description;
    if (dxf) {
        DxfMemoryFiler filer(&world().db);
        AcDbEntity().dxfOutFields(&filer);
        filer.writeSubclassData(L"OmShDescription");
        decodeItems(in, filer);
        description.dxfInFields(&filer);
        return;
    }
    DwgMemoryFiler header(&world().db);
    AcDbEntity().dwgOutFields(&header);
    std::vector<Adesk::UInt8> bytes = header.bytes();
    const Bytes rest = in.remaining();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(std::move(bytes));
    description.dwgInFields(&filer);
}

// The section mark's own items behind the entity header, in the format the
// next byte chooses: even DWG, odd DXF.
void readSectionMark(Input& in) {
    if (in.byte() % 2 == 0) {
        DwgMemoryFiler header(&world().db);
        MiradexMark().OmRcEntity::dwgOutFields(&header);
        std::vector<Adesk::UInt8> bytes = header.bytes();
        const Bytes rest = in.remaining();
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        DwgMemoryFiler filer(&world().db);
        filer.setBytes(std::move(bytes));
        MiradexMark().dwgInFields(&filer);
        return;
    }
    DxfMemoryFiler filer(&world().db);
    MiradexMark().OmRcEntity::dxfOutFields(&filer);
    filer.writeSubclassData(L"MiradexMark");
    decodeItems(in, filer);
    MiradexMark().dxfInFields(&filer);
}

// The bar description's own items behind a blank description's base data.
void readBarDescriptionDwg(Input& in) {
    DwgMemoryFiler header(&world().db);
    OmShBarDescription().OmShDescription::dwgOutFields(&header);
    std::vector<Adesk::UInt8> bytes = header.bytes();
    const Bytes rest = in.remaining();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(std::move(bytes));
    OmShBarDescription().dwgInFields(&filer);
}

void readBarDescriptionDxf(Input& in) {
    DxfMemoryFiler filer(&world().db);
    OmShBarDescription().OmShDescription::dxfOutFields(&filer);
    filer.writeSubclassData(L"OmShBarDescription");
    decodeItems(in, filer);
    OmShBarDescription().dxfInFields(&filer);
}

// The summary's own fields behind the entity header: its counts of
// vertices, texts, ids, dimension items, labels, arc records and layers, the
// old variable-length block and the embedded description come from the input.
void readSummaryDwg(Input& in) {
    DwgMemoryFiler header(&world().db);
    Korvane().OmRcEntity::dwgOutFields(&header);
    std::vector<Adesk::UInt8> bytes = header.bytes();
    const Bytes rest = in.remaining();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(std::move(bytes));
    Korvane().dwgInFields(&filer);
}

void readSummaryDxf(Input& in) {
    DxfMemoryFiler filer(&world().db);
    Korvane().OmRcEntity::dxfOutFields(&filer);
    filer.writeSubclassData(L"Korvane");
    decodeItems(in, filer);
    Korvane().dxfInFields(&filer);
}

// A summary subclass's own fields behind a complete summary of its parent
// class `Parent`: they come from the input.
template <class Summary, class Parent = Korvane> void readSubclassSummaryDwg(Input& in) {
    DwgMemoryFiler header(&world().db);
    Summary().Parent::dwgOutFields(&header);
    std::vector<Adesk::UInt8> bytes = header.bytes();
    const Bytes rest = in.remaining();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    DwgMemoryFiler filer(&world().db);
    filer.setBytes(std::move(bytes));
    Summary().dwgInFields(&filer);
}

template <class Summary, class Parent = Korvane>
void readSubclassSummaryDxf(Input& in, const ACHAR* marker) {
    DxfMemoryFiler filer(&world().db);
    Summary().Parent::dxfOutFields(&filer);
    filer.writeSubclassData(marker);
    decodeItems(in, filer);
    Summary().dxfInFields(&filer);
}

// The spatial summary's arc count, arc blocks and view.
void readSpatialSummaryDwg(Input& in) {
    readSubclassSummaryDwg<KorvaneSpatial>(in);
}

void readSpatialSummaryDxf(Input& in) {
    readSubclassSummaryDxf<KorvaneSpatial>(in, L"KorvaneSpatial");
}

// The cut summary's bar index, text switch, alignment line and owner.
void readCutSummaryDwg(Input& in) {
    readSubclassSummaryDwg<KorvaneCut>(in);
}

void readCutSummaryDxf(Input& in) {
    readSubclassSummaryDxf<KorvaneCut>(in, L"KorvaneCut");
}

// The ring summary's centre, diameter and axes.
void readRingSummaryDwg(Input& in) {
    readSubclassSummaryDwg<KorvaneRing>(in);
}

void readRingSummaryDxf(Input& in) {
    readSubclassSummaryDxf<KorvaneRing>(in, L"KorvaneRing");
}

/// A bar scheme's box, as a caller passes it with its scheme-data stream.
const SchemeBox kSchemeBox{AcGePoint3d(1, 2, 0), AcGeVector3d(3, 0, 0), AcGeVector3d(0, 2, 0)};

/// The scheme-data stream as the grip export lists it.
void readSchemeGripList(Input& in) {
    DwgMemoryFiler filer;
    filer.lendBytes(in.remaining());
    AcGePoint3dArray grips;
    readSchemeGrips(&filer, kSchemeBox, &grips);
}

/// The scheme-data stream as the grip export moves grips in it, then listed.
void moveSchemeGripList(Input& in) {
    const Bytes rest = in.remaining();
    DwgMemoryFiler filer;
    filer.setBytes(std::vector<Adesk::UInt8>(rest.begin(), rest.end()));
    AcDbIntArray indices;
    indices.append(0);
    indices.append(2);
    moveSchemeGrips(&filer, kSchemeBox.x, kSchemeBox.y, indices, AcGeVector3d(1, 1, 0));
    filer.resetFilerStatus();
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    AcGePoint3dArray grips;
    readSchemeGrips(&filer, kSchemeBox, &grips);
}

/// The scheme-data stream as a drawing call reads it: the opening state,
/// the grip count, then the grips applied to texts and spring dimensions.
void readSchemeStreamAsDrawn(Input& in) {
    DwgMemoryFiler filer;
    filer.lendBytes(in.remaining());
    if (isSchemeStreamEmpty(&filer))
        return;
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    SchemeOpeningState state;
    if (readSchemeState(&filer, &state) != Acad::eOk)
        return;
    Adesk::Int32 count = 0;
    if (!peekGripCount(&filer, &count))
        return;
    std::vector<AcGePoint2d> pairs;
    readGripPairs(&filer, &count, &pairs);
    std::vector<AcGePoint3d> positions(3);
    applyTextGrips(positions, pairs, kSchemeBox);
    SpringDimensionRecord first({0, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    SpringDimensionRecord second({0, 1, 0}, {0, 2, 0}, {-1, 1, 0});
    SpringDimensionRecord* records[] = {&first, &second};
    AcDbAlignedDimension label;
    applySpringGrips(records, &label, pairs, kSchemeBox);
}

// The spring summary's sections, record count and records.
void readSpringSummaryDwg(Input& in) {
    readSubclassSummaryDwg<KorvaneSpring, KorvaneRing>(in);
}

void readSpringSummaryDxf(Input& in) {
    readSubclassSummaryDxf<KorvaneSpring, KorvaneRing>(in, L"KorvaneSpring");
}

using Reader = void (*)(Input&);

constexpr Reader kReaders[] = {
    readStringListDwg,
    readStringListDxf,
    readIdArraysDwg,
    readIdArraysDxf,
    readByteBlocks,
    readTexts,
    readSettingsRecord,
    readProbeDwg,
    readProbeDxf,
    readThroughCopyFilers,
    readEmbeddedObjects,
    readBarDefinitionDwg,
    readBarDefinitionDxf,
    readItemsRegisterDwg,
    readItemsRegisterDxf,
    readRingFamilyDwg,
    readRingFamilyDxf,
    readSummaryRecordsDwg,
    readSummaryRecordsDxf,
    readPlacementDwg,
    readPlacementDxf,
    readSegmentLengths,
    readShapeDwg,
    readShapeDxf,
    readSharedPolylineDwg,
    readSharedPolylineDxf,
    readOwnersDwg,
    readOwnersDxf,
    readRowDwg,
    readRowDxf,
    readFormworkDwg,
    readFormworkDxf,
    readCutsDwg,
    readCutsDxf,
    readVarRowDwg,
    readVarRowDxf,
    readScaleTextDwg,
    readScaleTextDxf,
    readRowCutDwg,
    readRowCutDxf,
    readTemplateLines,
    readReferenceLine,
    readReferenceNodes,
    readDescriptionBase,
    readSectionMark,
    readBarDescriptionDwg,
    readBarDescriptionDxf,
    readSummaryDwg,
    readSummaryDxf,
    readSpatialSummaryDwg,
    readSpatialSummaryDxf,
    readSchemeGripList,
    moveSchemeGripList,
    readSchemeStreamAsDrawn,
    readSpringSummaryDwg,
    readSpringSummaryDxf,
    readCutSummaryDwg,
    readCutSummaryDxf,
    readRingSummaryDwg,
    readRingSummaryDxf,
};

} // namespace

int runReaders(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    world();
    Input in(Bytes(data, size));
    kReaders[in.byte() % std::size(kReaders)](in);
    return 0;
}
