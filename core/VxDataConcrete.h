// Concrete settings: the record that gathers every other settings record.
#pragma once

#include "core/VxData.h"
#include "core/VxDataBar.h"
#include "core/VxDataBarDraw.h"
#include "core/VxDataConcreteDim.h"
#include "core/VxDataFormworkDraw.h"
#include "core/VxDataItemingBar.h"
#include "core/VxDataItemingNet.h"
#include "core/VxDataNet.h"
#include "core/VxDataNetDraw.h"

#include <cstdint>

/// The concrete settings: the concrete class name, a few values of its own and
/// the other records embedded whole, in a fixed order that is also the order
/// of their streams after its own fields.
class VxDataConcrete : public VxData {
public:
    VxDataConcrete();
    ~VxDataConcrete() override;
    VxDataConcrete(const VxDataConcrete&) = delete;
    VxDataConcrete& operator=(const VxDataConcrete&) = delete;

    bool save(VxFiler& filer) const override;
    bool load(VxFiler& filer) override;
    const wchar_t* getClassName() const override;

    wchar_t* concreteClass = nullptr; // owned
    /// Picks one of the bar record's selectable values (0 to 3; other values pick none).
    std::int32_t barValueSelector = 0;
    double field3 = 1.5;
    std::uint8_t field4 = 1;
    double field5 = 1.0;
    VxDataBar bar;
    VxDataNet net;
    VxDataBarDraw barDraw;
    VxDataNetDraw netDraw;
    VxDataItemingBar itemingBar;
    VxDataItemingNet itemingNet;
    VxDataFormworkDraw formworkDraw;
    VxDataConcreteDim concreteDim;
};
