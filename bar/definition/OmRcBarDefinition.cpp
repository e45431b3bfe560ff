// The bar definition's registration, construction, copying, destruction and
// plain accessors.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/items/ItemNumbers.h"
#include "bar/items/OmRcItemsRegister.h"
#include "core/ClassRegistration.h"
#include "core/OmRcException.h"
#include "core/VxDataBar.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <string_view>

namespace {

/// The isoline count of the working drawing; the host's default of 4 when
/// there is no working drawing.
Adesk::Int32 workingDrawingIsolines() {
    const AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    return database != nullptr ? database->isolines() : 4;
}

/// The next free item of the working drawing's register as a decimal text:
/// one above the highest booked number, "0" when nothing is booked (or there
/// is no register to ask).
std::wstring nextFreeItem() {
    OmRcItemsRegister itemsRegister(nullptr);
    // Starts at -1 so that a call that leaves it untouched gives -1 + 1 = 0.
    int last = -1;
    itemsRegister.getLastItem(&last);
    return std::to_wstring(last + 1);
}

// Keeps null apart from empty: null becomes no value, while L"" becomes a present, empty text.
// getItem relies on this to answer null for an unset item.
std::optional<std::wstring> optionalText(const ACHAR* text) {
    if (text == nullptr)
        return std::nullopt;
    return std::wstring(text);
}

} // namespace

OMRC_DEFINE_MEMBERS(OmRcBarDefinition)
OMRC_DEFINE_REGISTRATION(OmRcBarDefinition, L"OmRcObject", 23, 6, 0, createObject,
                         L"OMRCBARDEFINITION", L"OmRcBarDefinition")

AcRxObject* OmRcBarDefinition::createObject() {
    return new OmRcBarDefinition();
}

AcGeTol OmRcBarDefinition::smallTolerance() {
    AcGeTol tol;
    tol.setEqualPoint(1e-5);
    tol.setEqualVector(1e-5);
    return tol;
}

// Construction.

OmRcBarDefinition::OmRcBarDefinition()
    : vertices(std::make_unique<OmRcBarVertexArray>()), isolines(workingDrawingIsolines()),
      ownerIds(std::make_unique<AcDbObjectIdArray>(0, 8)),
      summaryIds(std::make_unique<AcDbObjectIdArray>(0, 8)) {}

// Delegates to the default constructor first, so the arrays exist before the body fills them. The
// chain is copied, so the caller keeps its own; a null chain leaves no vertices, and a null end
// leaves that end at its defaults.
OmRcBarDefinition::OmRcBarDefinition(
    const OmRcBarVertexArray* chain, const AcGeMatrix3d& placement, const AcGePoint3d& planePoint,
    const AcGeVector3d& startVector, const AcGeVector3d& endVector, const OmRcBarEnd* startEnd,
    const OmRcBarEnd* endEnd, double startValue, double endValue, double diameter,
    const ACHAR* combinedText, double totalStep, double segmentStep, double arcStep,
    const ACHAR* item, Adesk::Int32 shapeType, AcDbObjectId reservedId, Adesk::Int32 closure,
    Adesk::Int32 measuredOnAxis, Adesk::Int32 segmentRoundingMode, Adesk::Int32 endRoundingMode,
    const ACHAR* name, double minBendFactorSmall, double minBendFactorLarge)
    : OmRcBarDefinition() {
    if (chain != nullptr)
        vertices->appendCopies(*chain);
    removeCoincidentVertices();
    this->placement = placement;
    this->planePoint = planePoint;
    this->startVector = startVector;
    this->endVector = endVector;
    if (startEnd != nullptr)
        ends[0] = *startEnd;
    if (endEnd != nullptr)
        ends[1] = *endEnd;
    this->startValue = startValue;
    this->endValue = endValue;
    this->diameter = diameter;
    splitCombinedText(combinedText);
    this->totalStep = totalStep;
    this->segmentStep = segmentStep;
    this->arcStep = arcStep;
    this->item = optionalText(item);
    this->shapeType = shapeType;
    this->reservedId = reservedId;
    this->closure = closure;
    this->measuredOnAxis = measuredOnAxis;
    this->segmentRoundingMode = segmentRoundingMode;
    this->endRoundingMode = endRoundingMode;
    this->name = optionalText(name);
    this->minBendFactorSmall = minBendFactorSmall;
    this->minBendFactorLarge = minBendFactorLarge;
    // The lengths as passed in are kept as the requested ones before the working lengths are
    // derived, so the original request is not lost. With a diameter of 12, an end of length -1 and
    // 10 diameters gets a length of 120, while its requestedLength stays -1.
    for (OmRcBarEnd& end : ends) {
        end.requestedLength = end.length;
        end.requestedLengthInDiameters = end.lengthInDiameters;
        lengthsFromRequested(&end, diameter);
    }
}

// Takes the steps, rounding modes and bend factors from the settings and passes them to the
// constructor above. measuredOnAxis is the inverse of measureOffAxis. The end rounding mode is 0
// when endRoundingFlag1 is set, whatever the second flag says, 2 when only endRoundingFlag2 is
// set, and 1 when neither is.
OmRcBarDefinition::OmRcBarDefinition(const OmRcBarVertexArray* chain, const AcGeMatrix3d& placement,
                                     const AcGePoint3d& planePoint, const AcGeVector3d& startVector,
                                     const AcGeVector3d& endVector, const OmRcBarEnd* startEnd,
                                     const OmRcBarEnd* endEnd, double startValue, double endValue,
                                     double diameter, const ACHAR* combinedText, const ACHAR* item,
                                     Adesk::Int32 shapeType, AcDbObjectId reservedId,
                                     Adesk::Int32 closure, const ACHAR* name,
                                     const VxDataBar& settings)
    : OmRcBarDefinition(chain, placement, planePoint, startVector, endVector, startEnd, endEnd,
                        startValue, endValue, diameter, combinedText, settings.totalStep,
                        settings.segmentStep, settings.arcStep, item, shapeType, reservedId,
                        closure, settings.measureOffAxis == 0 ? 1 : 0, settings.segmentRoundingMode,
                        settings.endRoundingFlag1 != 0   ? 0
                        : settings.endRoundingFlag2 != 0 ? 2
                                                         : 1,
                        name, settings.values[VxDataBar::kMinBendFactorSmall],
                        settings.values[VxDataBar::kMinBendFactorLarge]) {}

// Copies the source with optional replacements for its points, offset lengths and start and end
// values; a null argument keeps the source's. The geometry is not rebuilt here, so other values
// stored in the vertices stay as copied.
OmRcBarDefinition::OmRcBarDefinition(const OmRcBarDefinition& source, const ACHAR* item,
                                     const AcGePoint3dArray* points,
                                     const AcGeDoubleArray* offsetLengths, const double* startValue,
                                     const double* endValue)
    : OmRcBarDefinition() {
    copyCommonFields(source);
    if (source.vertices != nullptr)
        vertices->appendCopies(*source.vertices);
    // Entry i of either list belongs to vertex i, so the counts must match exactly. The delegated
    // constructor has already finished by now, so a throw here still runs the destructor and frees
    // the copied vertices.
    if ((points != nullptr && points->length() != vertices->length()) ||
        (offsetLengths != nullptr && offsetLengths->length() != vertices->length()))
        throwProductException(Acad::ePointListLength);
    for (int i = 0; i < vertices->length(); ++i) {
        OmRcBarVertex* vertex = vertices->at(i);
        // An empty slot is passed over but keeps its index, so the entries after it still line up
        // with their vertices.
        if (vertex == nullptr)
            continue;
        if (points != nullptr)
            vertex->point = (*points)[i];
        if (offsetLengths != nullptr)
            vertex->offsetLength = (*offsetLengths)[i];
    }
    // Only a null item asks for a new number; an empty text is kept as the item. The number comes
    // from the working drawing's register, which need not belong to the source's drawing.
    this->item = item != nullptr ? std::wstring(item) : nextFreeItem();
    this->startValue = startValue != nullptr ? *startValue : source.startValue;
    this->endValue = endValue != nullptr ? *endValue : source.endValue;
    variable = source.variable;
    copyVariantRecords(source);
    placement = source.placement;
}

// Takes everything but the shape from the source; the vertices are copies of the given chain's. A
// null item stays unset instead of becoming the next free number.
OmRcBarDefinition::OmRcBarDefinition(const OmRcBarDefinition& source, const ACHAR* item,
                                     const OmRcBarVertexArray& chain)
    : OmRcBarDefinition() {
    copyCommonFields(source);
    vertices->appendCopies(chain);
    this->item = optionalText(item);
    startValue = source.startValue;
    endValue = source.endValue;
    variable = source.variable;
    copyVariantRecords(source);
    placement = source.placement;
}

// Makes a definition of one variant of a variable source. Unlike the two copies above, it does not
// take over the variable mark, the variant records or the placement, and it always takes a new
// item number.
OmRcBarDefinition::OmRcBarDefinition(const OmRcBarDefinition& source, int variantIndex)
    : OmRcBarDefinition() {
    if (source.variable == 0)
        throwProductException(Acad::eNotVariable);
    if (source.vertices == nullptr || source.vertices->isEmpty())
        throwProductException(Acad::eNoChainOrVariant);
    const OmRcBarVariant* variant = source.variantAt(variantIndex);
    // The variant needs an offset for each vertex; extra ones are accepted. For 4 vertices, 3
    // offsets are refused, while 4 or 5 pass.
    if (variant == nullptr || variant->offsets.length() < source.vertices->length())
        throwProductException(Acad::eNoChainOrVariant);
    copyCommonFields(source);
    vertices->appendCopies(*source.vertices);
    item = nextFreeItem();
    startValue = source.startValue;
    endValue = source.endValue;
    extraTotalStep = source.extraTotalStep;
    // Applying the variant and rebuilding come last because they work on the fields and vertices
    // copied above.
    applyVariant(variant);
    rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
}

// The vertices, id lists and variant records are held by unique_ptr, so they are freed with the
// definition.
OmRcBarDefinition::~OmRcBarDefinition() = default;

// The fields that all three copying constructors take over unchanged. Vertices, item, start and
// end values, the variable mark, variant records and placement are left out because the
// constructors treat them differently. A new field that every copy must carry has to be added
// here.
void OmRcBarDefinition::copyCommonFields(const OmRcBarDefinition& source) {
    diameter = source.diameter;
    text1 = source.text1;
    text2 = source.text2;
    ends[0] = source.ends[0];
    ends[1] = source.ends[1];
    closure = source.closure;
    effectiveClosure = source.effectiveClosure;
    measuredOnAxis = source.measuredOnAxis;
    totalStep = source.totalStep;
    segmentStep = source.segmentStep;
    arcStep = source.arcStep;
    name = source.name;
    startVector = source.startVector;
    endVector = source.endVector;
    segmentRoundingMode = source.segmentRoundingMode;
    endRoundingMode = source.endRoundingMode;
    minBendFactorSmall = source.minBendFactorSmall;
    minBendFactorLarge = source.minBendFactorLarge;
    memberName = source.memberName;
    memberName2 = source.memberName2;
    reservedPoint = source.reservedPoint;
    drawnShift = source.drawnShift;
    firstVariantNumber = source.firstVariantNumber;
    variantNumbering = source.variantNumbering;
    shapeType = source.shapeType;
    reservedId = source.reservedId;
    planePoint = source.planePoint;
    shown = source.shown;
    dataVersion = source.dataVersion;
    // The ids are assigned into this object's own arrays, so the two definitions do not share a
    // list. A source without a list leaves the empty one from the default constructor.
    if (source.ownerIds != nullptr)
        *ownerIds = *source.ownerIds;
    if (source.summaryIds != nullptr)
        *summaryIds = *source.summaryIds;
}

// Copies each record, so a later change to one definition's variants does not reach the other's. A
// source without a list leaves this one without a list too.
void OmRcBarDefinition::copyVariantRecords(const OmRcBarDefinition& source) {
    if (source.variants == nullptr)
        return;
    variants = std::make_unique<OmRcBarVariantList>();
    // Null records are copied as null, so each variant keeps its index.
    for (const std::unique_ptr<OmRcBarVariant>& record : *source.variants)
        variants->push_back(record != nullptr ? std::make_unique<OmRcBarVariant>(*record)
                                              : nullptr);
}

// Null covers a missing list, an index outside 0 to size - 1 and an empty slot, so a caller needs
// only one test. The record stays owned by the list.
const OmRcBarVariant* OmRcBarDefinition::variantAt(int index) const {
    if (variants == nullptr || index < 0 || static_cast<size_t>(index) >= variants->size())
        return nullptr;
    return (*variants)[static_cast<size_t>(index)].get();
}

// Splits at the first comma only: "A,B,C" gives "A" and "B,C". Without a comma the whole text goes
// to text1, and with a leading comma only text2 is set. "A," sets text2 to a present but empty
// text. Null leaves both as they are.
void OmRcBarDefinition::splitCombinedText(const ACHAR* combinedText) {
    if (combinedText == nullptr)
        return;
    const std::wstring_view text(combinedText);
    const size_t comma = text.find(L',');
    if (comma == std::wstring_view::npos) {
        text1 = std::wstring(text);
    } else if (comma == 0) {
        text2 = std::wstring(text.substr(1));
    } else {
        text1 = std::wstring(text.substr(0, comma));
        text2 = std::wstring(text.substr(comma + 1));
    }
}

// Drops the earlier vertex of each coincident neighbouring pair, so the later one's data survives.
// The index does not advance after a removal, because the survivor must be compared with its new
// neighbour: P, P, P, Q shrinks twice at index 0 and ends as P, Q. Null entries are kept.
void OmRcBarDefinition::removeCoincidentVertices() {
    for (int i = 0; i + 1 < vertices->length();) {
        const OmRcBarVertex* earlier = vertices->at(i);
        const OmRcBarVertex* later = vertices->at(i + 1);
        if (earlier != nullptr && later != nullptr && earlier->point.isEqualTo(later->point))
            vertices->removeAt(i);
        else
            ++i;
    }
}

// A negative value means that the length is not given in that form, and it is derived from the
// other. With a diameter of 12, a length of 120 and -1 diameters give 10 diameters. If both are
// given they stay as they are, even when they disagree; if both are negative, both stay negative.
void OmRcBarDefinition::lengthsFromRequested(OmRcBarEnd* end, double diameter) {
    end->length = end->requestedLength;
    end->lengthInDiameters = end->requestedLengthInDiameters;
    // Without a diameter neither length can be derived from the other: the
    // division would put an infinite length into the saved record.
    if (diameter == 0.0 || !std::isfinite(diameter))
        return;
    if (end->lengthInDiameters < 0.0)
        end->lengthInDiameters = end->length / diameter;
    else if (end->length < 0.0)
        end->length = end->lengthInDiameters * diameter;
}

// Empties the other definition without deleting it, so its owner must still do that. The vertices
// and id lists are replaced by empty ones instead of null, while the texts and variants are reset
// to none. The result is -1 in every case, so it says nothing about success.
int OmRcBarDefinition::destroyCopy(OmRcBarDefinition* other) {
    if (other == nullptr)
        return -1;
    other->ownerIds = std::make_unique<AcDbObjectIdArray>(0, 8);
    other->summaryIds = std::make_unique<AcDbObjectIdArray>(0, 8);
    other->vertices = std::make_unique<OmRcBarVertexArray>();
    other->text1.reset();
    other->text2.reset();
    other->item.reset();
    other->name.reset();
    other->memberName.reset();
    other->memberName2.reset();
    other->namePartBuffer.reset();
    other->variants.reset();
    return -1;
}

// Accessors.

const ACHAR* OmRcBarDefinition::getItem() const {
    // The pointer leads into the stored text and is valid only until the item changes or the
    // definition is destroyed; copyItem gives a lasting copy.
    return item.has_value() ? item->c_str() : nullptr;
}

// The size counts characters including the terminator, and the result is true only when the whole
// item fitted. "1234" with a size of 4 gives "123" and false; with a size of 5 it fits. An unset
// item gives an empty text and true.
bool OmRcBarDefinition::copyItem(ACHAR* buffer, size_t size) const {
    if (buffer == nullptr || size == 0)
        return false;
    const std::wstring_view text = item.has_value() ? std::wstring_view(*item) : L"";
    const size_t count = text.size() < size ? text.size() : size - 1;
    text.copy(buffer, count);
    buffer[count] = L'\0';
    return count == text.size();
}

void OmRcBarDefinition::getItemNumber(int* number) const {
    *number = itemAsInt();
}

int OmRcBarDefinition::itemAsInt() const {
    return item.has_value() ? itemNumberOf(*item) : 0;
}

const ACHAR* OmRcBarDefinition::getText2() const {
    return text2.has_value() ? text2->c_str() : nullptr;
}

int OmRcBarDefinition::getVertexCount() const {
    return vertices != nullptr ? vertices->length() : 0;
}

// As in the setters below, the write assertion comes before the assignment, because that is where
// the host checks the open mode and saves the old state for undo. Only the field changes; the
// geometry is not rebuilt.
void OmRcBarDefinition::setShapeType(int value) {
    assertWriteEnabled();
    shapeType = value;
}

void OmRcBarDefinition::setClosureDirect(int value) {
    // A definition not yet in a drawing has a null id and is changed without the assertion.
    // effectiveClosure is left as it was.
    if (!objectId().isNull())
        assertWriteEnabled();
    closure = value;
}

void OmRcBarDefinition::setPlanePoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    planePoint = point;
}

void OmRcBarDefinition::setStartVector(const AcGeVector3d& vector) {
    assertWriteEnabled();
    startVector = vector;
}

void OmRcBarDefinition::setEndVector(const AcGeVector3d& vector) {
    assertWriteEnabled();
    endVector = vector;
}

void OmRcBarDefinition::setStartValue(double value) {
    assertWriteEnabled();
    startValue = value;
}

void OmRcBarDefinition::setEndValue(double value) {
    assertWriteEnabled();
    endValue = value;
}

// The end is stored as given: lengthsFromRequested is not run, so the caller must supply working
// and requested lengths that agree.
void OmRcBarDefinition::setStartEnd(const OmRcBarEnd& end) {
    assertWriteEnabled();
    ends[0] = end;
}

void OmRcBarDefinition::setEndEnd(const OmRcBarEnd& end) {
    assertWriteEnabled();
    ends[1] = end;
}

void OmRcBarDefinition::getEnds(OmRcBarEnd (&out)[2]) const {
    assertReadEnabled();
    out[0] = ends[0];
    out[1] = ends[1];
}

// Record i moves to position count - 1 - i, so an index held from before the call then names
// another variant: of four records, 0 becomes 3. The numbering fields are not changed.
void OmRcBarDefinition::reverseVariants() {
    assertWriteEnabled();
    if (variants != nullptr)
        std::reverse(variants->begin(), variants->end());
}

// The code is the part of the name before the first semicolon, or the whole name when there is
// none: "TT2;100,200" gives "TT2" and 3. A missing code, as in ";5", gives an empty text and 0,
// which callers test for.
int OmRcBarDefinition::copyNameCode(std::wstring* code) const {
    if (!name.has_value() || name->empty()) {
        code->clear();
        return 0;
    }
    *code = name->substr(0, name->find(L';'));
    return static_cast<int>(code->size());
}

// The parameters are what follows the first semicolon, so "TT2;100,200" gives "100,200". "TT2" and
// "TT2;" both answer false with the output cleared.
bool OmRcBarDefinition::copyNameParams(std::wstring* params) const {
    params->clear();
    if (!name.has_value())
        return false;
    const size_t semicolon = name->find(L';');
    if (semicolon == std::wstring::npos || semicolon + 1 >= name->size())
        return false;
    *params = name->substr(semicolon + 1);
    return true;
}

// Reads two positive numbers from the name's parameters; the outputs are written only on success.
// "100,200" gives 100 and 200, while "100" and "0,200" are refused. Text after the second number
// is not looked at.
bool OmRcBarDefinition::parseNameSize(int* first, int* second) const {
    std::wstring params;
    if (!copyNameParams(&params))
        return false;
    // "%d,%d", read with wcstol so that an overlong number is out of range
    // rather than undefined.
    const wchar_t* text = params.c_str();
    wchar_t* end = nullptr;
    const long a = std::wcstol(text, &end, 10);
    // wcstol leaves its end pointer at the start when it finds no number, and the comma must
    // follow the first number directly.
    if (end == text || *end != L',')
        return false;
    text = end + 1;
    const long b = std::wcstol(text, &end, 10);
    if (end == text || a <= 0 || b <= 0 || a > INT_MAX || b > INT_MAX)
        return false;
    *first = static_cast<int>(a);
    *second = static_cast<int>(b);
    return true;
}

// Sorts the name code, ignoring case: 0 for no code or a "TT2" without a valid size, 3 for "TT2"
// with one, 2 for "TT3" and "TT4", and 1 for any other code. So "tt2;100,200" gives 3 and
// "TT2;100" gives 0.
int OmRcBarDefinition::getShapeKind() const {
    std::wstring code;
    if (copyNameCode(&code) == 0)
        return 0;
    std::wstring upper;
    for (wchar_t c : code)
        upper.push_back(static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))));
    if (upper == L"TT2") {
        int first = 0;
        int second = 0;
        return parseNameSize(&first, &second) ? 3 : 0;
    }
    if (upper == L"TT3" || upper == L"TT4")
        return 2;
    return 1;
}

// The name code only decides whether there is an answer; the number itself is shapeType. Without a
// code the output is left untouched, so the status must be checked first.
Acad::ErrorStatus OmRcBarDefinition::getShapeNumber(int* number) const {
    std::wstring code;
    if (copyNameCode(&code) == 0)
        return Acad::eNullObjectId;
    *number = shapeType;
    return Acad::eOk;
}

// Small virtual operations of the data model.

void OmRcBarDefinition::markVariableTransient() {
    // Sets only the transient mark, with no write assertion, so it needs no write open; the
    // variable field stays as it is.
    variableTransient = 1;
}

// Sets the mark alone and creates no variant records, so variantAt can still answer null
// afterwards.
void OmRcBarDefinition::setVariable() {
    assertWriteEnabled();
    variable = 1;
}

void OmRcBarDefinition::getRoundingModes(int* segmentMode, int* endMode) const {
    *segmentMode = segmentRoundingMode;
    *endMode = endRoundingMode;
}

void OmRcBarDefinition::setShown(bool shown) {
    assertWriteEnabled();
    this->shown = shown;
}

bool OmRcBarDefinition::isCountedByFormwork() const {
    return countedByFormwork;
}

void OmRcBarDefinition::setCountedByFormwork(bool counted) {
    assertWriteEnabled();
    countedByFormwork = counted;
}

Adesk::Int32 OmRcBarDefinition::capabilityA(void*) {
    return 1;
}

Adesk::Int32 OmRcBarDefinition::capabilityB(void*) {
    return 1;
}
