// The test description.
#include "fuzz/TestDescription.h"

#include "core/CoreClasses.h"
#include "core/RegisteredClass.h"
#include "description/DescriptionClasses.h"

#include <memory>

namespace omrc::test {

OMRC_DEFINE_MEMBERS(TestDescription)

void registerTestDescription() {
    registerCoreClasses();
    registerDescriptionClasses();
    // The lookup lets a repeated call through without creating the class twice. Its parent is
    // given by name, so the description classes are registered first.
    if (lookUpRegisteredClass(L"TestDescription") == nullptr)
        newAcRxClass(L"TestDescription", L"OmShDescription", 0, 0, 0,
                     []() -> AcRxObject* { return new TestDescription(); });
}

AcGePoint3d TestDescription::getAttachPoint(const AcGePoint3d& from) const {
    AcGeVector3d toward = from - position;
    // A zero vector has no direction to normalize, so a point on the position itself is answered
    // with the position, not with a point of the circle.
    if (toward.isZeroLength())
        return position;
    // With the position at the origin, radius 2 and from (3, 4, 0), the direction is (0.6, 0.8, 0)
    // and the answer (1.2, 1.6, 0).
    return position + toward.normalize() * attachRadius;
}

void TestDescription::addNode(std::initializer_list<std::pair<AcDbObjectId, AcGePoint3d>> lines) {
    auto node = std::make_unique<OmShRefLineNode>();
    for (const auto& [id, point] : lines) {
        auto line = std::make_unique<OmShRefLine>();
        line->setObjectId(id);
        line->appendPoint(point);
        node->appendLine(std::move(line));
    }
    referenceLines.appendNode(std::move(node));
}

Acad::ErrorStatus TestDescription::subErase(Adesk::Boolean erasing) {
    // When the base refuses, the reference lines stay as they are.
    if (Acad::ErrorStatus es = AcDbEntity::subErase(erasing); es != Acad::eOk)
        return es;
    referenceLines.unlinkReferenced(this, erasing != Adesk::kFalse);
    return Acad::eOk;
}

} // namespace omrc::test
