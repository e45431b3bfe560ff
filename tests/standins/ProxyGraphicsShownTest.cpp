// What another program shows of the system's entities, with the real
// modules: the proxy graphics a save gives each custom entity, read back with
// ezdxf, draw what the host draws, where it draws it, with its linetypes and
// its filled bands.
#include "tests/support/BeamWithCutView.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/ExampleSession.h"
#include "tests/support/TempFolder.h"

#include "host/app/CommandScript.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbSymbolTableRecord.h"
#include "host/db/ProxyGraphics.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/gi/PlineBands.h"
#include "host/gi/RecordingDraw.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace omrc::test;

/// What an entity draws as another program shows it: the extents of its
/// lines, arcs, circles, points and filled areas and of its texts'
/// insertion points, the linetypes it names other than by layer or block,
/// and how many filled areas it draws.
struct Shown {
    std::string kind;
    AcDbExtents box;
    std::set<std::string> linetypes;
    int fills = 0;
};

std::string text(const AcDbExtents& box) {
    if (box.isEmpty())
        return "none";
    std::ostringstream out;
    const AcGePoint3d& low = box.minPoint();
    const AcGePoint3d& high = box.maxPoint();
    out << low.x << "," << low.y << "," << low.z << " to " << high.x << "," << high.y << ","
        << high.z;
    return out.str();
}

std::string text(const std::set<std::string>& names) {
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ",") + name;
    return joined;
}

/// Whether two boxes are the same within `tolerance` (the sagitta of the
/// chords an arc is drawn with on either side, and rounding).
bool isNear(const AcDbExtents& a, const AcDbExtents& b, double tolerance) {
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty();
    return a.minPoint().distanceTo(b.minPoint()) <= tolerance &&
           a.maxPoint().distanceTo(b.maxPoint()) <= tolerance;
}

/// What ezdxf shows of the proxy graphics of every custom entity of the
/// model space of the DXF file `path`, by handle.
std::map<std::string, Shown> shownByEzdxf(const std::filesystem::path& path) {
    const std::string output = runEzdxfScript("ezdxf_proxy_extents.py", {path.string()});
    std::map<std::string, Shown> shown;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string handle;
        Shown entity;
        std::string first;
        fields >> handle >> entity.kind >> first;
        if (first != "none") {
            double low[3] = {std::stod(first), 0, 0};
            double high[3] = {};
            fields >> low[1] >> low[2] >> high[0] >> high[1] >> high[2];
            entity.box.addPoint(AcGePoint3d(low[0], low[1], low[2]));
            entity.box.addPoint(AcGePoint3d(high[0], high[1], high[2]));
        }
        std::string linetypes;
        std::string fills;
        fields >> linetypes >> fills;
        EXPECT_EQ(linetypes.rfind("linetypes=", 0), 0U) << output;
        EXPECT_EQ(fills.rfind("fills=", 0), 0U) << output;
        if (linetypes.rfind("linetypes=", 0) != 0 || fills.rfind("fills=", 0) != 0)
            break;
        std::istringstream names(linetypes.substr(10));
        for (std::string name; std::getline(names, name, ',');)
            entity.linetypes.insert(name);
        entity.fills = std::stoi(fills.substr(6));
        shown[handle] = entity;
    }
    return shown;
}

/// The points of an arc, close enough that its chords lie within the
/// comparison's tolerance of it.
void addArc(AcDbExtents& box, const AcGeCircArc3d& arc, const AcGeMatrix3d& transform) {
    constexpr int kSamples = 4096;
    const double sweep = arc.endAng() - arc.startAng();
    for (int i = 0; i <= kSamples; ++i)
        box.addPoint(transform * arc.evalPoint(arc.startAng() + sweep * i / kSamples));
}

/// What the host draws of `entity` in a plan view, as Shown.
Shown drawnByHost(AcDbEntity* entity) {
    RecordingDraw draw;
    draw.settings.database = entity->database();
    draw.draw(entity);
    Shown drawn;
    for (const RecordedPrimitive& primitive : draw.primitives()) {
        const AcGeMatrix3d& transform = primitive.transform;
        if (const AcDbObjectId linetype = primitive.traits.lineType; !linetype.isNull()) {
            AcDbObjectPointer<AcDbSymbolTableRecord> record(linetype, AcDb::kForRead);
            const ACHAR* name = nullptr;
            if (record.openStatus() == Acad::eOk && record->getName(name) == Acad::eOk) {
                std::string lowered = toUtf8(name);
                for (char& c : lowered)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (lowered != "bylayer" && lowered != "byblock")
                    drawn.linetypes.insert(toUtf8(name));
            }
        }
        const bool fills = primitive.traits.fillType == kAcGiFillAlways;
        switch (primitive.kind) {
        case RecordedKind::circle:
            addArc(drawn.box,
                   AcGeCircArc3d(primitive.points[0], primitive.normal, primitive.radius),
                   transform);
            break;
        case RecordedKind::circleThreePoints: {
            const AcGeCircArc3d arc(primitive.points[0], primitive.points[1], primitive.points[2]);
            addArc(drawn.box, AcGeCircArc3d(arc.center(), arc.normal(), arc.radius()), transform);
            break;
        }
        case RecordedKind::circularArc: {
            const bool clockwise = primitive.sweepAngle < 0.0;
            addArc(drawn.box,
                   AcGeCircArc3d(primitive.points[0],
                                 clockwise ? -primitive.normal : primitive.normal,
                                 primitive.startVector, primitive.radius, 0.0,
                                 std::fabs(primitive.sweepAngle)),
                   transform);
            break;
        }
        case RecordedKind::circularArcThreePoints:
            addArc(drawn.box,
                   AcGeCircArc3d(primitive.points[0], primitive.points[1], primitive.points[2]),
                   transform);
            break;
        case RecordedKind::text:
        case RecordedKind::textWithStyle:
            drawn.box.addPoint(transform * primitive.points.front());
            break;
        case RecordedKind::xline:
        case RecordedKind::ray:
            break;
        case RecordedKind::pline:
            plinebands::walk(
                primitive,
                [&](std::size_t, const plinebands::SegmentSamples& samples) {
                    if (samples.points.size() == 2) {
                        for (const AcGePoint3d& point : samples.points)
                            drawn.box.addPoint(transform * point);
                        return;
                    }
                    addArc(drawn.box,
                           AcGeCircArc3d(samples.points.front(),
                                         samples.points[samples.points.size() / 2],
                                         samples.points.back()),
                           transform);
                },
                [&](const std::vector<AcGePoint3d>& outline) {
                    ++drawn.fills;
                    for (const AcGePoint3d& point : outline)
                        drawn.box.addPoint(transform * point);
                });
            break;
        case RecordedKind::polygon:
            drawn.fills += fills && primitive.points.size() > 2 ? 1 : 0;
            [[fallthrough]];
        default:
            for (const AcGePoint3d& point : primitive.worldPoints())
                drawn.box.addPoint(point);
        }
    }
    return drawn;
}

/// Saves the drawing open now as DXF and compares, for every custom entity
/// of its model space, what ezdxf shows of its proxy graphics with what the
/// host draws; answers how many entities of each kind were compared, and
/// the totals of their linetypes and filled areas in `linetypes` and
/// `fills`.
std::map<std::string, int> compareEveryCustomEntity(const std::filesystem::path& folder,
                                                    std::set<std::string>* linetypes, int* fills) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    const std::filesystem::path path = folder / "shown.dxf";
    saveDrawing(*db, DrawingForm::dxf, path);
    const std::map<std::string, Shown> shown = shownByEzdxf(path);
    std::map<std::string, int> kinds;
    for (const auto& [handle, byEzdxf] : shown) {
        SCOPED_TRACE(byEzdxf.kind + " " + handle);
        AcDbObjectId id;
        EXPECT_EQ(db->getAcDbObjectId(id, false, AcDbHandle(fromUtf8(handle).c_str())), Acad::eOk);
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        EXPECT_EQ(entity.openStatus(), Acad::eOk);
        if (entity.openStatus() != Acad::eOk)
            continue;
        EXPECT_TRUE(proxygraphics::isDrawnForOthers(entity.object()));
        const Shown byHost = drawnByHost(entity.object());
        const double size =
            byHost.box.isEmpty() ? 0.0 : byHost.box.minPoint().distanceTo(byHost.box.maxPoint());
        EXPECT_TRUE(isNear(byEzdxf.box, byHost.box, 0.002 + 1e-9 * size))
            << "proxy graphics " << text(byEzdxf.box) << ", drawn " << text(byHost.box);
        EXPECT_EQ(text(byEzdxf.linetypes), text(byHost.linetypes));
        EXPECT_EQ(byEzdxf.fills, byHost.fills);
        ++kinds[byEzdxf.kind];
        linetypes->insert(byHost.linetypes.begin(), byHost.linetypes.end());
        *fills += byHost.fills;
    }
    return kinds;
}

class ProxyGraphicsShownTest : public CutViewModulesSession {};

// The smallest element: its proxy graphics are the host's box, at the
// element's place, not a box of no size at the origin.
TEST_F(ProxyGraphicsShownTest, AnElementsProxyGraphicsLieWhereTheHostDrawsIt) {
    const Run made = runScript(L"PLINE 1000,1000 1400,1000 1400,1600 1000,1600 Close\n"
                               L"OMRCCUT Wall 1 [1000,1300]\n"
                               L"OMRCFORMWORK 250 Wall [1000,1300]\n");
    ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
    TempFolder folder;
    std::set<std::string> linetypes;
    int fills = 0;
    const std::map<std::string, int> kinds =
        compareEveryCustomEntity(folder.path(), &linetypes, &fills);
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"OMRCFORMWORK", 1}, {"OMRCFORMWORKCUT", 1}}));
    const std::map<std::string, Shown> shown = shownByEzdxf(folder.path() / "shown.dxf");
    for (const auto& [handle, entity] : shown)
        if (entity.kind == "OMRCFORMWORK") {
            EXPECT_EQ(entity.box.minPoint().x, 1000.0);
            EXPECT_EQ(entity.box.minPoint().y, 1000.0);
            EXPECT_EQ(entity.box.maxPoint().x, 1400.0);
            EXPECT_EQ(entity.box.maxPoint().y, 1600.0);
        }
}

class ExampleProxyGraphicsTest : public ExampleSession {};

// Every custom entity of the example, of every kind it makes: ezdxf shows
// its proxy graphics with the extents of what the host draws, the linetypes
// the host draws it with (the dashed mark and description lines among them)
// and as many filled areas (the bands of the schedules' figures, of the
// stirrups and bar cuts in the views).
TEST_F(ExampleProxyGraphicsTest, EveryCustomEntityShowsWhatTheHostDraws) {
    std::wstring diagnostic;
    std::optional<CommandScript> script =
        loadCommandScript(std::string(OMRC_SOURCE_DIR) + "/examples/beam.scr", &diagnostic);
    ASSERT_TRUE(script) << toUtf8(diagnostic);
    ASSERT_TRUE(script->run()) << toUtf8(script->diagnostic());
    std::set<std::string> linetypes;
    int fills = 0;
    const std::map<std::string, int> kinds =
        compareEveryCustomEntity(folder.path(), &linetypes, &fills);
    std::set<std::string> kindNames;
    for (const auto& [kind, count] : kinds)
        kindNames.insert(kind);
    EXPECT_EQ(text(kindNames),
              "KORVANE,KORVANERING,MIRADEX,MIRADEXMARK,MIRADEXSCALE,OMRCBARCUT,OMRCBARREFERENCE,"
              "OMRCBARROWCUT,OMRCBARROWREFERENCE,OMRCBARROWVARREFERENCE,OMRCFORMWORK,"
              "OMRCFORMWORKCUT,OMRCFORMWORKCUT2D,OMSHBARDESCRIPTION");
    // The schedules' figures, the stirrups and the bar cuts give dozens.
    EXPECT_TRUE(linetypes.contains("DASHED")) << text(linetypes);
    EXPECT_GT(fills, 30);
}

} // namespace
