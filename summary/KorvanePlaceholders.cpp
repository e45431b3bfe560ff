// The summary's label placeholders and its bookkeeping of placements,
// definitions and cloned ids.
#include "summary/Korvane.h"

std::size_t Korvane::findCountToken(std::wstring_view, int*) {
    return std::wstring_view::npos;
}
std::size_t Korvane::findLengthToken(std::wstring_view, int*) {
    return std::wstring_view::npos;
}
std::wstring Korvane::expandCountPlaceholders(std::wstring_view text, double,
                                              const std::vector<double>&,
                                              const std::vector<int>&) const {
    return std::wstring(text);
}
std::wstring Korvane::expandBarCountPlaceholder(std::wstring_view text) const {
    return std::wstring(text);
}
std::wstring Korvane::expandLengthListPlaceholder(std::wstring_view text,
                                                  const std::vector<double>&,
                                                  const std::vector<int>&) const {
    return std::wstring(text);
}
std::wstring Korvane::expandLengthProductPlaceholder(std::wstring_view text,
                                                     const std::vector<double>&,
                                                     const std::vector<int>&) const {
    return std::wstring(text);
}
std::wstring Korvane::expandLengthPlaceholders(std::wstring_view text) const {
    return std::wstring(text);
}
bool Korvane::onReferenceExploded(const AcDbObjectId&, const AcDbObjectIdArray&) {
    return false;
}
Acad::ErrorStatus Korvane::transformKeepingDescription(const AcGeMatrix3d&) {
    return Acad::eInvalidInput;
}
bool Korvane::canSummarize(AcRxClass*) const {
    return false;
}
bool Korvane::relinkToSameNumberedDefinition(const OmRcBarDefinition*) {
    return false;
}
AcDbObjectId Korvane::remapIds(AcDbIdMapping&) {
    return AcDbObjectId::kNull;
}
