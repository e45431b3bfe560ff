// Rings and springs as the ring-family tests make them: in a drawing with the
// product's stand-in modules, filed under booked items where a test needs
// the item registers.
#pragma once

#include "bar/items/OmRcItemsRegister.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "bar/subclasses/OmRcBarYardDefinitionRing.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpring.h"
#include "tests/support/BarUsers.h"
#include "tests/support/ProductModulesFixture.h"

#include <memory>
#include <numbers>
#include <vector>

namespace omrc::test {

/// The one rounding step the ring tests file with.
inline constexpr double kRingStep = 10.0;

/// A ring of bar diameter `d` on `ringDiameter`, swept by `sweep`, without
/// ends: rounding mode -1, measured off the axis, bend factor 4, not rebuilt.
template <class Ring = OmRcBarDefinitionRing>
std::unique_ptr<Ring> makeRing(double ringDiameter, double sweep, double d = 12.0,
                               const ACHAR* item = L"1", Adesk::Int32 adjustDiameter = 0) {
    return std::make_unique<Ring>(ringDiameter, AcGeMatrix3d::kIdentity, /*startAngle=*/0.0, sweep,
                                  /*auxFlag=*/0, adjustDiameter, /*startEnd=*/nullptr,
                                  /*endEnd=*/nullptr, /*auxValue2=*/0.0, /*auxValue1=*/0.0, d,
                                  /*combinedText=*/L"A,B", kRingStep, item, /*shapeType=*/0,
                                  AcDbObjectId::kNull, /*closure=*/1, /*measuredOnAxis=*/0,
                                  /*roundingMode1=*/-1, /*roundingMode2=*/0, /*name=*/nullptr,
                                  /*minBendFactorSmall=*/4.0, /*minBendFactorLarge=*/4.0);
}

/// A spring of bar diameter 12 on `ringDiameter` with the given sections,
/// not rebuilt.
template <class Spring = OmRcBarDefinitionSpring>
std::unique_ptr<Spring> makeSpring(double ringDiameter,
                                   const std::vector<std::pair<double, double>>& sections,
                                   const ACHAR* item = L"1", Adesk::Int32 adjustDiameter = 0) {
    AcGeDoubleArray pitches;
    AcGeDoubleArray heights;
    for (const auto& [pitch, height] : sections) {
        pitches.append(pitch);
        heights.append(height);
    }
    return std::make_unique<Spring>(
        &pitches, &heights, AcGeMatrix3d::kIdentity, ringDiameter, adjustDiameter,
        AcGeVector3d::kIdentity, AcGeVector3d::kIdentity, /*auxValue1=*/0.0, /*startValue=*/0.0,
        /*endValue=*/0.0, /*diameter=*/12.0, /*combinedText=*/L"A,B", kRingStep, item,
        /*shapeType=*/0, AcDbObjectId::kNull, /*closure=*/-2, /*measuredOnAxis=*/0,
        /*roundingMode1=*/-1, /*name=*/nullptr, /*minBendFactorSmall=*/4.0,
        /*minBendFactorLarge=*/4.0);
}

/// The vertex points of a definition's chain.
inline std::vector<AcGePoint3d> chainPoints(const OmRcBarDefinition& definition) {
    std::vector<AcGePoint3d> points;
    for (const OmRcBarVertex* vertex : *definition.vertices)
        points.push_back(vertex->point);
    return points;
}

/// A drawing with the stand-in modules, in which tests file rings.
class RingFamilyTest : public ProductModulesTest {
protected:
    void SetUp() override {
        ProductModulesTest::SetUp();
        registerModule(L"OmRcConcrete.dll", {{"ReadMaxLength", asExport(&noMaximumLength)}});
    }

    /// No maximum bar length, so that rings of any size file without a question.
    static double noMaximumLength(Adesk::Int32, double) { return 0.0; }

    /// The highest item booked in "ITEMS".
    int lastItem() {
        int last = -1;
        OmRcItemsRegister(&drawing->db).getLastItem(&last);
        return last;
    }

    /// `definition` rebuilt and filed under its item text with its number
    /// booked.
    AcDbObjectId file(std::unique_ptr<OmRcBarDefinition> definition) {
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        OmRcItemsRegister(&drawing->db).insertItem(definition->itemAsInt());
        return drawing->fileDefinition(std::move(definition));
    }

    /// Lists `owners` new cuts as owners of the definition.
    void addOwners(AcDbObjectId definitionId, int owners) {
        for (int i = 0; i < owners; ++i)
            drawing->addRow(definitionId, drawing->addCut(drawing->addFormwork(1.0)), {0});
    }

    std::unique_ptr<BarUsersDrawing> drawing = std::make_unique<BarUsersDrawing>();
};

} // namespace omrc::test
