// The variants of a variable-length bar: the list itself, its labels and
// clean-up, the table of varying segments, and how a definition becomes
// variable (in place, or as a new item when several placements share it).
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/BarKindTraits.h"
#include "bar/definition/OmRcBarDefinitionHelpers.h"
#include "bar/items/OmRcItemsRegister.h"
#include "core/BoundedText.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

// Keeps the variants of a bar, each a set of displacements for the vertices of one shared chain. A
// bar counts as variable by either of two flags, not by having a list, so the list may be absent
// or empty while the bar is variable. The flag is set here or on a newly filed copy, the list is
// filled from another definition's records, and the label, quantity and segment queries read it.
// Baking and removal rewrite the list in place; removal also keeps the per-bar list of variant
// numbers in step and ends by looking for an equal definition.
bool OmRcBarDefinition::isVariable() const {
    return variable != 0 || variableTransient != 0;
}

void OmRcBarDefinition::clearVariants() {
    assertWriteEnabled();
    // Both flags must fall together with the list, because isVariable answers true while either
    // one is set.
    variable = 0;
    variableTransient = 0;
    deleteVariants();
}

void OmRcBarDefinition::deleteVariants() {
    if (variants == nullptr)
        return;
    // Last to first, as the records were made.
    while (!variants->empty())
        variants->pop_back();
    variants.reset();
}

void OmRcBarDefinition::copyVariants(const OmRcBarVariantList* source) {
    // The old records go before the source is read, so the source must not be this definition's
    // own list.
    deleteVariants();
    if (source == nullptr)
        return;
    variants = std::make_unique<OmRcBarVariantList>();
    for (const std::unique_ptr<OmRcBarVariant>& record : *source) {
        // Records left out here close up the list, so a later variant can have a lower number here
        // than in the source.
        if (record == nullptr || record->offsets.isEmpty())
            continue;
        auto copy = std::make_unique<OmRcBarVariant>(vertices.get());
        copy->quantity = record->quantity;
        // The new record is sized by this definition's chain, not by the source's. With 4 vertices
        // here and 5 source offsets the fifth is dropped; with 3 source offsets the fourth vertex
        // keeps its zero offset.
        const int common = copy->offsets.length() < record->offsets.length()
                               ? copy->offsets.length()
                               : record->offsets.length();
        for (int i = 0; i < common; ++i)
            copy->offsets[i] = record->offsets[i];
        variants->push_back(std::move(copy));
    }
}

void OmRcBarDefinition::applyVariant(const OmRcBarVariant* variant) {
    // A variant with too few offsets is refused whole, so the chain is never left half displaced.
    // Only `point` moves, and the offsets are added to it, so a second call would displace the
    // chain again.
    if (vertices == nullptr || variant == nullptr || variant->offsets.length() < vertices->length())
        return;
    for (int i = 0; i < vertices->length(); ++i)
        if (OmRcBarVertex* vertex = vertices->at(i); vertex != nullptr)
            vertex->point += variant->offsets[i];
}

int OmRcBarDefinition::getVariantNumbering(int* firstNumber, int* numbering) const {
    if (!isVariable()) {
        *firstNumber = -1;
        *numbering = -1;
        return -1;
    }
    *firstNumber = firstVariantNumber;
    *numbering = variantNumbering;
    // A variable bar without a list gives 0, while -1 is kept for a bar that is not variable.
    return variants != nullptr ? static_cast<int>(variants->size()) : 0;
}

namespace {

/// Replaces every entry `from` of the per-bar list by `to`.
void moveBars(AcArray<int>& indices, int from, int to) {
    for (int& index : indices)
        if (index == from)
            index = to;
}

/// Lowers every entry above `removed`, after variant `removed` left the list.
void closeGap(AcArray<int>& indices, int removed) {
    // Removing 1 turns {0, 2, 3} into {0, 1, 2}. An entry equal to `removed` would stay and then
    // name the next variant, so no bar may still refer to it.
    for (int& index : indices)
        if (index > removed)
            --index;
}

/// The letter label of `index`: a bijective base-26 number, a to z, then aa.
std::wstring letterLabel(int index, wchar_t first) {
    std::wstring label;
    // The -1 makes the numbering bijective, as no letter stands for zero. Index 27 gives b (27 %
    // 26 = 1), then i = 27 / 26 - 1 = 0 gives a in front, and i = -1 ends the loop with "ab". A
    // negative index gives an empty label.
    for (int i = index; i >= 0; i = i / 26 - 1)
        label.insert(label.begin(), static_cast<wchar_t>(first + i % 26));
    return label;
}

} // namespace

Acad::ErrorStatus OmRcBarDefinition::makeVariable(int firstNumber, int numbering,
                                                  const ACHAR* newItem, AcDbObjectId* newId,
                                                  bool copyIsVariable) {
    assertWriteEnabled();
    // The numbering is stored before the first check, so a call on a bar that is already variable
    // still changes its numbering although it returns eAlreadyVariable.
    firstVariantNumber = firstNumber;
    variantNumbering = numbering;
    if (variable != 0 && newItem == nullptr)
        return Acad::eAlreadyVariable;
    AcDbObjectIdArray placements;
    collectPlacementIds(placements);
    // With at most one placement no other bar can be changed by the switch, so the definition
    // turns variable in place. A given item text always takes the path below.
    if (newItem == nullptr && placements.length() < 2) {
        variable = 1;
        return Acad::eOk;
    }

    std::wstring itemText;
    if (newItem != nullptr) {
        itemText = newItem;
    } else {
        int last = 0;
        if (Acad::ErrorStatus es = OmRcItemsRegister(nullptr).getLastItem(&last); es != Acad::eOk)
            return es;
        itemText = std::to_wstring(last + 1);
    }
    // For these kinds no copy is made: the definition itself turns variable and its own id is
    // handed out, yet the status is the same as for a new item.
    if (kindTraits(*this).yard) {
        variable = 1;
        if (newId != nullptr)
            *newId = objectId();
        return Acad::eNewItemMade;
    }

    // Of the source's kind where its traits make copies, else plain.
    std::unique_ptr<OmRcBarDefinition> copy = copyOfKind(*this, itemText.c_str());
    copy->variable = 1;
    // An object open for write cannot be opened for read a second time, so this definition steps
    // down to read while the copy is filed. Write access must be back before `variable` is set
    // further down.
    const bool wasWriting = isWriteEnabled();
    if (wasWriting)
        downgradeOpen();
    const Acad::ErrorStatus filed =
        copy->addToDictionary(/*itemBuffer=*/nullptr, /*equalId=*/nullptr, /*transform=*/nullptr,
                              /*shift=*/nullptr, /*checkKey=*/true);
    if (wasWriting)
        upgradeOpen();
    if (!isAcceptedFiling(filed)) {
        // A copy the dictionary took before the failure belongs to the
        // drawing now; it is erased there instead of deleted.
        if (copy->objectId().isNull()) {
            copy.reset();
        } else {
            copy->erase();
            copy.release()->close();
        }
        return filed;
    }
    if (newId != nullptr)
        *newId = copy->objectId();
    // The copy was filed as variable. When the caller wants the new item to be the plain one, the
    // roles are swapped here: the copy loses both flags and this definition becomes the variable
    // bar.
    if (!copyIsVariable) {
        copy->variable = 0;
        copy->variableTransient = 0;
        variable = 1;
    }
    copy.release()->close();
    return Acad::eNewItemMade;
}

void OmRcBarDefinition::setVariants(const OmRcBarVariantList* list) {
    deleteVariants();
    if (list == nullptr || list->empty())
        return;
    copyVariants(list);
}

void OmRcBarDefinition::clearVariantList() {
    if (variants == nullptr)
        return;
    assertWriteEnabled();
    // The list object and both flags stay, so a variable bar remains variable and
    // getVariantNumbering reports 0 variants.
    variants->clear();
}

int OmRcBarDefinition::getVariantQuantity(int index) const {
    if (index < 0 || !isVariable())
        return -1;
    const OmRcBarVariant* record = variantAt(index);
    return record != nullptr ? record->quantity : -1;
}

void OmRcBarDefinition::getVariantLabel(int index, ACHAR* buffer) const {
    if (buffer == nullptr)
        return;
    std::wstring label;
    // The index is widened before 1 is added, so the largest int cannot overflow. Numbering 0
    // labels index 0 as "1", 2 gives "A", and other values give "a".
    if (variantNumbering == 0)
        label = std::to_wstring(static_cast<long long>(index) + 1);
    else if (index >= 0)
        label = letterLabel(index, variantNumbering == 2 ? L'A' : L'a');
    // The buffer must have room for kItemBufferSize characters, whatever the length of the label.
    copyBounded(label, std::span<ACHAR>(buffer, kItemBufferSize));
}

bool OmRcBarDefinition::isSegmentVariable(int segment) const {
    if (variants == nullptr || vertices == nullptr)
        return false;
    for (const std::unique_ptr<OmRcBarVariant>& record : *variants) {
        if (record == nullptr)
            continue;
        const AcGeVector3dArray& offsets = record->offsets;
        // The walk follows the chain's arc marks; offsets beyond the chain
        // have no vertex to tell whether an arc starts there.
        const int count =
            offsets.length() < vertices->length() ? offsets.length() : vertices->length();
        // `j` walks vertex pairs while `number` counts straight segments only. With an arc
        // starting at vertex 1 of four, pair 0-1 is segment 0, pair 1-2 is skipped, and pair 2-3
        // is segment 1.
        for (int j = 1, number = 0; j < count; ++j) {
            if (vertices->at(j - 1)->isArcStart())
                continue;
            // One displaced end is enough. A segment whose two ends move alike also counts,
            // although its length stays the same; getVariantTable judges by length instead.
            const bool moves = !offsets[j - 1].isZeroLength() || !offsets[j].isZeroLength();
            if (moves && number == segment)
                return true;
            ++number;
        }
    }
    return false;
}

Acad::ErrorStatus OmRcBarDefinition::getVariantTable(AcArray<int>& table) {
    table.removeAll();
    if (!kindTraits(*this).variantTable)
        return Acad::eNotApplicable;
    const int segments = getSegmentCount();
    for (int i = 0; i < segments; ++i)
        table.append(0);
    if (!isVariable())
        return Acad::eOk;
    int firstNumber = 0;
    int numbering = 0;
    const int count = getVariantNumbering(&firstNumber, &numbering);
    double totalStep = 0.0;
    double step = 0.0;
    double arcStep = 0.0;
    getRoundingSteps(&totalStep, &step, &arcStep);

    // lengths[i][j]: segment i in variant j; the last column marks a segment
    // whose length varies (1) or not (-1).
    std::vector<std::vector<double>> lengths(static_cast<size_t>(segments),
                                             std::vector<double>(static_cast<size_t>(count) + 1));
    for (int j = 0; j < count; ++j) {
        const std::unique_ptr<OmRcBarDefinition> copy = makeVariantCopy(*this, j);
        if (copy == nullptr || copy->getSegmentCount() != segments)
            continue;
        for (int i = 0; i < segments; ++i)
            lengths[i][j] = copy->getSegmentLength(i, /*stored=*/true, /*variant=*/-1);
    }
    // The small margin lets a difference of one full step count despite floating-point noise. With
    // a step of 5, lengths 100 and 105 differ, while 100 and 103 count as the same.
    const double limit = step - 1e-6;
    for (std::vector<double>& row : lengths) {
        row[count] = -1.0;
        for (int j = 1; j < count; ++j)
            if (std::fabs(row[j] - row[0]) >= limit)
                row[count] = 1.0;
    }
    // Two segments agree when their lengths match in every variant, not just in their overall
    // range.
    const auto agree = [&](int a, int b) {
        for (int j = 0; j < count; ++j)
            if (!(std::fabs(lengths[a][j] - lengths[b][j]) < limit))
                return false;
        return true;
    };
    // Groups are numbered from 1 because 0 marks a segment of constant length. If segments 0 and 2
    // vary alike, 1 is constant and 3 varies in its own way, the table reads 1, 0, 1, 2.
    int group = 1;
    for (int i = 0; i < segments; ++i) {
        if (lengths[i][count] < 0.0 || table[i] != 0)
            continue;
        table[i] = group;
        for (int k = i + 1; k < segments; ++k)
            if (lengths[k][count] >= 0.0 && table[k] == 0 && agree(i, k))
                table[k] = group;
        ++group;
    }
    return Acad::eOk;
}

void OmRcBarDefinition::bakeFirstVariant(AcGeVector3d* shift) {
    if (vertices == nullptr || variants == nullptr || variants->empty() || vertices->isEmpty())
        return;
    const int count = vertices->length();
    // All records are checked before anything moves, so a mismatch leaves the chain, the offsets
    // and `shift` untouched.
    for (const std::unique_ptr<OmRcBarVariant>& record : *variants)
        if (record != nullptr && record->offsets.length() != count)
            return;
    OmRcBarVariant* first = variants->front().get();
    if (first == nullptr)
        return;

    assertWriteEnabled();
    // Each vertex takes its first-variant offset, and the whole chain then moves so that vertex 0
    // lies at the origin. With vertex 0 at x = 10 and an offset of 5, the old start is 15, the
    // vertex moves by 5 - 15 = -10 to 0, and `shift` becomes -15.
    const AcGePoint3d oldStart = vertices->at(0)->point + first->offsets[0];
    const AcGeVector3d toOrigin = oldStart.asVector();
    for (int j = 0; j < count; ++j)
        vertices->at(j)->transformBy(AcGeMatrix3d::translation(first->offsets[j] - toOrigin));
    // The other variants are now measured from the baked shape, so an offset of 8 beside a first
    // offset of 5 becomes 3. This must come before the first variant's offsets are zeroed.
    for (size_t i = 1; i < variants->size(); ++i)
        if (OmRcBarVariant* record = (*variants)[i].get(); record != nullptr)
            for (int j = 0; j < count; ++j)
                record->offsets[j] -= first->offsets[j];
    for (int j = 0; j < count; ++j)
        first->offsets[j] = AcGeVector3d::kIdentity;
    if (shift != nullptr)
        *shift = vertices->at(0)->point - oldStart;
}

Acad::ErrorStatus OmRcBarDefinition::removeVariants(AcArray<int>& indices, AcArray<int>& oldIndices,
                                                    std::wstring* itemBuffer, AcDbObjectId* equalId,
                                                    AcGeMatrix3d* transform,
                                                    AcGeVector3dArray* shifts) {
    if (!isVariable() || variants == nullptr)
        return Acad::eProductRefused;
    // The caller's numbers are kept because `oldIndices` serves as a working copy below and gets
    // them back only at the end.
    const AcArray<int> passed = indices;
    OmRcBarVariantList& list = *variants;

    // The per-bar list is read by value: a bar follows its variant wherever
    // it stands in the list, so a list in another order stays consistent.
    for (int i = 0; i < static_cast<int>(list.size());) {
        if (indices.contains(i)) {
            ++i;
            continue;
        }
        // No bar uses variant i, so it can go at once. The next record slides into position i,
        // which is why i does not advance. Bars {0, 2, 2} over three variants become {0, 1, 1}.
        list.erase(list.begin() + i);
        closeGap(indices, i);
    }
    oldIndices = indices;

    const int count = static_cast<int>(list.size());
    // Joined variants are only marked and stay in the list during this pass, so the numbers in
    // `indices` and the positions in `shifts` keep their meaning.
    std::vector<bool> merged(static_cast<size_t>(count), false);
    int previous = -1;
    double previousLength = 0.0;
    for (int i = 0; i < count; ++i) {
        if (merged[i] || list[i] == nullptr)
            continue;
        for (int j = i + 1; j < count; ++j) {
            if (merged[j] || list[j] == nullptr)
                continue;
            AcGeVector3d translation;
            // Without `shifts` only identical offsets join. With it, variants that differ by a
            // constant displacement join too, and that displacement is recorded at the number the
            // joined variant has after the unused ones are gone.
            const bool same = shifts == nullptr ? list[i]->isEqualOffsets(*list[j])
                                                : list[i]->isUniformOffset(*list[j], &translation);
            if (!same)
                continue;
            if (shifts != nullptr && j < shifts->length())
                (*shifts)[j] = translation;
            merged[j] = true;
            list[i]->quantity += list[j]->quantity;
            moveBars(indices, j, i);
        }
        // A variant as long as the one before it joins that one: the bars
        // and their count go to the variant that stays.
        const double length = getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/true, i);
        // Only the last kept variant is compared, so equal lengths join when they follow each
        // other: lengths 100, 100, 200, 100 leave three variants.
        if (previous >= 0 && std::fabs(previousLength - length) < 0.001) {
            list[previous]->quantity += list[i]->quantity;
            moveBars(indices, i, previous);
            continue;
        }
        previous = i;
        previousLength = length;
    }

    // Variants that lost their bars are found by comparing the numbers before and after joining,
    // which covers both kinds of join. Records are only emptied here, since erasing at once would
    // make the remaining old numbers point at the wrong variants.
    for (int k = 0; k < oldIndices.length() && k < indices.length(); ++k) {
        const int old = oldIndices[k];
        if (old >= 0 && old < count && !indices.contains(old))
            list[old].reset();
    }
    for (int i = 0; i < static_cast<int>(list.size());) {
        if (list[i] != nullptr) {
            ++i;
            continue;
        }
        list.erase(list.begin() + i);
        closeGap(indices, i);
    }
    oldIndices = passed;

    bool reversed = false;
    const Acad::ErrorStatus es =
        findEqualVariableDefinition(itemBuffer, equalId, transform, &reversed);
    // This reverses the order of the bars, not the variant number each one carries.
    if (reversed)
        std::reverse(indices.begin(), indices.end());
    return es;
}
