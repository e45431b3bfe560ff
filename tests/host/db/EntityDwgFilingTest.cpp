// The host's entities filed on the memory filer's cursor, where the entity's
// fields and a polyline's vertices go as runs with one room check, against
// the same entities filed value by value through the filer interface (which
// a filer subclass takes): the same bytes, and read back from every length
// of a cut stream, the same entity, status and position.
#include "host/db/AcDbArc.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbText.h"
#include "host/db/DwgMemoryFiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<Adesk::UInt8>;

// Files through the interface: the memory filer's cursor serves only the
// memory filer itself.
struct InterfaceFiler : DwgMemoryFiler {
    using DwgMemoryFiler::DwgMemoryFiler;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

template <class T> void put(Bytes& stream, size_t at, T value) {
    ASSERT_LE(at + sizeof value, stream.size());
    std::memcpy(stream.data() + at, &value, sizeof value);
}

// Where the entity's run puts its colour word and, without a true colour,
// its linetype scale: after the owner and layer handles, and after the
// colour word and the linetype handle.
constexpr size_t kColorAt = 16;
constexpr size_t kScaleAt = 26;

struct Case {
    std::string name;
    std::function<AcDbEntity*()> make;
    // Changes the written stream before it is read.
    std::function<void(Bytes&)> damage = nullptr;
    Acad::ErrorStatus readStatus = Acad::eOk;
    // The damaged value is one the entity passes over, keeping what it
    // had: it then reads as the entity before the damage.
    bool passedOver = false;
};

std::vector<Case> cases(AcDbObjectId layer) {
    const auto onLayer = [layer](AcDbEntity* entity, bool trueColor) {
        entity->setLayer(layer, true, false);
        AcCmColor color;
        if (trueColor)
            color.setRGB(12, 200, 7);
        else
            color.setColorIndex(3);
        entity->setColor(color, true);
        entity->setLinetypeScale(2.5, true);
        return entity;
    };
    const auto twoVertices = [=] {
        auto* polyline = new AcDbPolyline(2);
        polyline->addVertexAt(0, {0, 0});
        polyline->addVertexAt(1, {1, 0}, 0.5);
        return onLayer(polyline, false);
    };
    const auto line = [=] { return onLayer(new AcDbLine({1, 2, 3}, {4, 5, 6}), false); };
    return {
        {"a line", line},
        // An entity's value no setter takes: a colour index above by layer
        // and a linetype scale not above 0.
        {"a line with a colour index past by layer", line,
         [](Bytes& stream) { put(stream, kColorAt, Adesk::Int16{300}); }, Acad::eOk, true},
        {"a line with a linetype scale below 0", line,
         [](Bytes& stream) { put(stream, kScaleAt, -2.5); }, Acad::eOk, true},
        {"a line with a linetype scale of 0", line,
         [](Bytes& stream) { put(stream, kScaleAt, 0.0); }, Acad::eOk, true},
        {"a line of a true colour",
         [=] {
             return onLayer(new AcDbLine({1, 2, 3}, {4, 5, 6}), true);
         }},
        {"an arc",
         [=] {
             return onLayer(new AcDbArc({1, 2, 0}, 2.5, 0.1, 3.0), true);
         }},
        {"a circle",
         [=] {
             return onLayer(new AcDbCircle({1, 2, 0}, {0, 0, 1}, 1.5), false);
         }},
        {"a text",
         [=] {
             return onLayer(new AcDbText({1, 2, 0}, L"Pos. 12"), false);
         }},
        {"a polyline without vertices", [=] { return onLayer(new AcDbPolyline(), false); }},
        {"a polyline with widths",
         [=] {
             auto* polyline = new AcDbPolyline(3);
             for (unsigned int v = 0; v < 3; ++v)
                 polyline->addVertexAt(v, {1.0 + v, 2.0 * v}, v == 1 ? 0.5 : 0.0, 0.25, 0.75);
             return onLayer(polyline, true);
         }},
        // A vertex whose point or bulge is not finite is refused, one whose
        // width is not finite is read, and either is noticed: the setters
        // take neither, so the stream is damaged after writing, in its last
        // vertex (x, y, bulge, start width, end width).
        {"a polyline with a bulge that is no number", twoVertices,
         [](Bytes& stream) { put(stream, stream.size() - 24, kNaN); }, Acad::eInvalidInput},
        {"a polyline with an infinite width", twoVertices,
         [](Bytes& stream) { put(stream, stream.size() - 16, kInfinity); }},
        // Each real of a vertex, the first vertex's too.
        {"a polyline with a first x that is infinite", twoVertices,
         [](Bytes& stream) { put(stream, stream.size() - 80, -kInfinity); }, Acad::eInvalidInput},
        {"a polyline with a y that is no number", twoVertices,
         [](Bytes& stream) { put(stream, stream.size() - 32, kNaN); }, Acad::eInvalidInput},
        {"a polyline with a first end width that is no number", twoVertices,
         [](Bytes& stream) { put(stream, stream.size() - 48, kNaN); }},
    };
}

Bytes written(const AcDbEntity& entity, DwgMemoryFiler& filer) {
    EXPECT_EQ(entity.dwgOut(&filer), Acad::eOk);
    return filer.bytes();
}

TEST(EntityDwgFiling, RunsOnTheCursorAreTheValuesOneByOne) {
    AcDbDatabase db;
    const AcDbObjectId layer = AcDbSymbolTable::lookUpRecord(db.layerTableId(), L"0");
    ASSERT_FALSE(layer.isNull());
    AcDbBlockTableRecord* modelSpace = nullptr;
    ASSERT_EQ(acdbOpenObject(modelSpace,
                             AcDbSymbolTable::lookUpRecord(db.blockTableId(), L"*Model_Space"),
                             AcDb::kForWrite),
              Acad::eOk);
    for (const Case& c : cases(layer)) {
        SCOPED_TRACE(c.name);
        AcDbEntity* entity = c.make();
        ASSERT_EQ(modelSpace->appendAcDbEntity(entity), Acad::eOk);

        InterfaceFiler oneByOne(&db, AcDb::kFileFiler);
        const Bytes expected = written(*entity, oneByOne);
        // Room for nothing, for part of the stream and for all of it.
        for (const size_t room : {size_t{0}, size_t{20}, size_t{4096}}) {
            DwgMemoryFiler direct(&db, AcDb::kFileFiler);
            direct.reserve(room);
            EXPECT_EQ(written(*entity, direct), expected) << "room for " << room;
        }

        Bytes stream = expected;
        if (c.damage)
            c.damage(stream);
        for (size_t length = 0; length <= stream.size(); ++length) {
            SCOPED_TRACE("the stream cut to " + std::to_string(length) + " bytes");
            const std::span<const Adesk::UInt8> cut(stream.data(), length);
            struct Read {
                Acad::ErrorStatus status = Acad::eOk;
                Adesk::Int64 end = 0;
                bool nonFinite = false;
                Bytes again;
            };
            const auto read = [&](DwgMemoryFiler& filer) {
                Read r;
                std::unique_ptr<AcDbEntity> target(c.make());
                filer.lendBytes(cut);
                r.status = target->dwgIn(&filer);
                r.end = filer.tell();
                r.nonFinite = filer.metNonFinite();
                InterfaceFiler rewritten(&db, AcDb::kFileFiler);
                r.again = written(*target, rewritten);
                return r;
            };
            DwgMemoryFiler directReader(&db, AcDb::kFileFiler);
            InterfaceFiler interfaceReader(&db, AcDb::kFileFiler);
            const Read got = read(directReader);
            const Read want = read(interfaceReader);
            EXPECT_EQ(got.status, want.status);
            EXPECT_EQ(got.end, want.end);
            EXPECT_EQ(got.nonFinite, want.nonFinite);
            EXPECT_EQ(got.again, want.again);
            if (length == stream.size()) {
                EXPECT_EQ(got.status, c.readStatus);
                EXPECT_EQ(got.nonFinite, c.damage != nullptr && !c.passedOver);
                EXPECT_EQ(got.again, c.passedOver ? expected : stream);
                if (c.passedOver) {
                    EXPECT_NE(stream, expected) << "the damage changes the stream";
                }
            }
        }
        entity->close();
    }
    modelSpace->close();
}

} // namespace
