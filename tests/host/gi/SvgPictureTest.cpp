// The SVG picture of a recording: which elements a recording becomes, with
// what paint, where the view box lies, and that a recording always gives
// the same bytes. One test leaves a picture in the build folder to look at.
#include "host/gi/SvgPicture.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbLinetypeTable.h"
#include "host/db/AcDbSolid.h"
#include "host/gi/AcGiFaceData.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "host/gi/RecordingDraw.h"
#include "host/gi/SvgDatabaseLookup.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

/// One element of the document, as far as the tests read it back.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string content; // of a text element
};

/// A minimal reader of the writer's own output: every start tag with its
/// attributes (name="value" pairs), in document order.
std::vector<Element> elementsOf(const std::string& document) {
    const auto isNameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '-';
    };
    std::vector<Element> elements;
    for (std::size_t at = document.find('<'); at != std::string::npos;
         at = document.find('<', at + 1)) {
        std::size_t p = at + 1;
        Element element;
        while (p < document.size() && isNameChar(document[p]))
            element.name += document[p++];
        if (element.name.empty())
            continue; // a closing tag or the declaration
        while (p < document.size() && document[p] != '>') {
            if (!isNameChar(document[p])) {
                ++p;
                continue;
            }
            std::string name;
            while (p < document.size() && isNameChar(document[p]))
                name += document[p++];
            if (document.compare(p, 2, "=\"") != 0)
                break;
            const std::size_t close = document.find('"', p + 2);
            element.attributes[name] = document.substr(p + 2, close - p - 2);
            p = close + 1;
        }
        if (element.name == "text")
            element.content = document.substr(p + 1, document.find("</text>", p) - p - 1);
        elements.push_back(std::move(element));
    }
    return elements;
}

std::vector<Element> named(const std::vector<Element>& elements, const std::string& name) {
    std::vector<Element> found;
    for (const Element& element : elements)
        if (element.name == name)
            found.push_back(element);
    return found;
}

std::string attributeOf(const Element& element, const std::string& name) {
    const auto it = element.attributes.find(name);
    return it == element.attributes.end() ? "(none)" : it->second;
}

/// The recording of a small drawing with one primitive of each main kind.
void drawSampleScene(RecordingDraw& recorder) {
    AcGiWorldDraw& draw = recorder.worldDraw();
    AcGiWorldGeometry& geometry = draw.geometry();
    AcGiSubEntityTraits& traits = draw.subEntityTraits();

    traits.setColor(1);
    const AcGePoint3d line[] = {{0, 0, 0}, {10, 0, 0}, {10, 6, 0}};
    geometry.polyline(/*nbPoints=*/3, line);

    traits.setColor(3);
    traits.setFillType(kAcGiFillAlways);
    const AcGePoint3d square[] = {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
    geometry.polygon(/*nbPoints=*/4, square);

    traits.setColor(5);
    geometry.circle(AcGePoint3d(7, 3, 0), /*radius=*/1.5, AcGeVector3d::kZAxis);

    traits.setColor(7);
    traits.setFillType(kAcGiFillNever);
    geometry.circularArc(AcGePoint3d(5, 0, 0), AcGePoint3d(6, 1, 0), AcGePoint3d(7, 0, 0),
                         kAcGiArcSimple);

    traits.setColor(2);
    geometry.text(AcGePoint3d(1, 5, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, /*height=*/0.5,
                  /*width=*/1.0, /*oblique=*/0.0, L"A&B<7>");

    // Two faces of a 2 x 3 mesh, the second one green.
    traits.setColor(6);
    const AcGePoint3d grid[] = {{0, -3, 0}, {1, -3, 0}, {2, -3, 0},
                                {0, -2, 0}, {1, -2, 0}, {2, -2, 0}};
    const short faceColors[] = {6, 3};
    AcGiFaceData faces;
    faces.setColors(faceColors);
    geometry.mesh(/*rows=*/2, /*columns=*/3, grid, /*edgeData=*/nullptr, &faces,
                  /*vertexData=*/nullptr, /*autoGenerateNormals=*/false);
}

TEST(SvgPicture, ASmallRecordingBecomesPathsAndTextsWithTheirPaint) {
    RecordingDraw recorder;
    drawSampleScene(recorder);
    const std::vector<Element> elements =
        elementsOf(svgPicture(recorder.primitives(), SvgLookup()));

    ASSERT_EQ(named(elements, "svg").size(), 1u);
    const std::vector<Element> paths = named(elements, "path");
    ASSERT_EQ(paths.size(), 6u);
    struct Painted {
        const char* name;
        std::size_t path;
        const char* stroke;
        const char* fill;
    };
    const Painted painted[] = {
        {"OpenPolyline", 0, "#ff0000", "(none)"},
        {"FilledPolygon", 1, "#00ff00", "#00ff00"},
        {"FilledCircle", 2, "#0000ff", "#0000ff"},
        {"ColourSevenIsBlack", 3, "#000000", "(none)"},
        {"MeshFace", 4, "#ff00ff", "#ff00ff"},
        {"MeshFaceInItsOwnColour", 5, "#00ff00", "#00ff00"},
    };
    for (const Painted& p : painted) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(attributeOf(paths[p.path], "stroke"), p.stroke);
        EXPECT_EQ(attributeOf(paths[p.path], "fill"), p.fill);
    }
    // The polyline's points, y turned to run down the picture.
    EXPECT_EQ(attributeOf(paths[0], "d"), "M0 0L10 0L10 -6");
    EXPECT_EQ(attributeOf(paths[1], "d"), "M1 -1L3 -1L3 -3L1 -3Z");

    const std::vector<Element> texts = named(elements, "text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].content, "A&amp;B&lt;7&gt;");
    EXPECT_EQ(attributeOf(texts[0], "fill"), "#ffff00");
    EXPECT_EQ(attributeOf(texts[0], "transform"), "translate(1 -5) rotate(0) scale(0.65625 1)");
}

TEST(SvgPicture, TextsShowTheCharactersTheirControlSequencesStandForUnlessRaw) {
    struct Case {
        const char* name;
        const ACHAR* string;
        bool styled;
        bool raw;
        const char* shown; // UTF-8
    };
    const Case cases[] = {
        {"diameter", L"1%%c12", true, false,
         "1\u2300"
         "12"},
        {"raw", L"1%%c12", true, true, "1%%c12"},
        {"plain form, degree and percent", L"90%%d %%%", false, false, "90\u00B0 %"},
        {"underline marks draw nothing", L"%%uA%%u", true, false, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDraw recorder;
        AcGiWorldGeometry& geometry = recorder.worldDraw().geometry();
        if (c.styled)
            geometry.text(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                          c.string, /*length=*/-1, c.raw, AcGiTextStyle());
        else
            geometry.text(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                          /*height=*/1.0,
                          /*width=*/1.0, /*oblique=*/0.0, c.string);
        const std::vector<Element> texts =
            named(elementsOf(svgPicture(recorder.primitives(), SvgLookup())), "text");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].content, c.shown);
    }
}

TEST(SvgPicture, ATextIsDrawnAsWideAsTheHostMeasuresIt) {
    // The host measures every character 0.6 of the text height wide, times
    // the width factor; a viewer's face is wider, so the picture narrows the
    // glyphs in its transform and fits them to that width (in the text's own
    // units, inside its width factor and narrowing), and a two-digit item
    // number stays inside the bubble its layout drew for it.
    struct Case {
        const char* name;
        const ACHAR* string;
        double height;
        double widthFactor;
        const char* transform;
        double length; // the host's width before the width factor
    };
    const Case cases[] = {
        {"two digits", L"10", 5.0, 1.0, "translate(0 0) rotate(0) scale(0.65625 1)", 6.0},
        {"narrowed", L"12", 5.0, 0.8, "translate(0 0) rotate(0) scale(0.8 1) scale(0.65625 1)",
         6.0},
        {"a control sequence is one character", L"1%%c12", 2.5, 1.0,
         "translate(0 0) rotate(0) scale(0.65625 1)", 6.0},
        {"spaces count", L" 1:20", 2.0, 1.0, "translate(0 0) rotate(0) scale(0.65625 1)", 6.0},
        // A picture this large has no decimals in its coordinates; the
        // width factor keeps its own.
        {"narrowed, large", L"12", 20000.0, 0.8,
         "translate(0 0) rotate(0) scale(0.8 1) scale(0.65625 1)", 24000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDraw recorder;
        recorder.worldDraw().geometry().text(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis,
                                             AcGeVector3d::kXAxis, c.height, c.widthFactor,
                                             /*oblique=*/0.0, c.string);
        const std::vector<Element> texts =
            named(elementsOf(svgPicture(recorder.primitives(), SvgLookup())), "text");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NEAR(std::stod(attributeOf(texts[0], "textLength")) * 0.65625, c.length,
                    c.length * 1e-4);
        EXPECT_EQ(attributeOf(texts[0], "lengthAdjust"), "spacingAndGlyphs");
        EXPECT_EQ(attributeOf(texts[0], "transform"), c.transform);
    }
    // A text with nothing to show has no width to keep.
    RecordingDraw recorder;
    recorder.worldDraw().geometry().text(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis,
                                         AcGeVector3d::kXAxis, /*height=*/1.0, /*width=*/1.0,
                                         /*oblique=*/0.0, L"");
    const std::vector<Element> texts =
        named(elementsOf(svgPicture(recorder.primitives(), SvgLookup())), "text");
    for (const Element& text : texts)
        EXPECT_EQ(attributeOf(text, "textLength"), "(none)");
}

TEST(SvgPicture, TheViewBoxHoldsTheExtentsWithAMarginOfAFifthOfATenth) {
    RecordingDraw recorder;
    const AcGePoint3d line[] = {{0, 0, 0}, {10, 5, 0}};
    recorder.worldDraw().geometry().polyline(/*nbPoints=*/2, line);
    const std::vector<Element> elements =
        elementsOf(svgPicture(recorder.primitives(), SvgLookup()));

    const Element svg = named(elements, "svg").at(0);
    // 5% of the larger side, 10, on every side; the top is -(5 + 0.5).
    EXPECT_EQ(attributeOf(svg, "viewBox"), "-0.5 -5.5 11 6");
    EXPECT_EQ(attributeOf(svg, "width"), "800");
    EXPECT_EQ(attributeOf(svg, "height"), "436");
    EXPECT_EQ(attributeOf(named(elements, "path").at(0), "d"), "M0 0L10 -5");

    // Nothing drawn, or a single point: still a box of one unit.
    EXPECT_EQ(attributeOf(named(elementsOf(svgPicture({}, SvgLookup())), "svg").at(0), "viewBox"),
              "0 -1 1 1");
}

TEST(SvgPicture, APictureIsMadeWideEnoughThatAPixelShowsNoMoreThanItsOptionsAllow) {
    // A line of the width given, a tenth of it high; the margin makes the
    // view box 1.1 times as wide. A line is a pixel wide on the page however
    // large the drawing, so its stroke in drawing units is what a pixel shows.
    struct Case {
        const char* name;
        double length;
        double height;
        double largestUnitsPerPixel;
        std::string width;
        std::string picturesHeight;
    };
    const Case cases[] = {
        {"NoLimitKeepsTheWidthAsked", 23600, 2360, 0.0, "800", "145"},
        {"ALargeDrawingIsWidened", 23600, 2360, 2.5, "10384", "1888"},
        {"ASmallOneKeepsTheWidthAsked", 1000, 100, 2.5, "800", "145"},
        {"ATallOneIsWidenedOnlyAsFarAsItsHeightAllows", 10000, 1000000, 2.5, "10000", "100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDraw recorder;
        const AcGePoint3d line[] = {{0, 0, 0}, {c.length, c.height, 0}};
        recorder.worldDraw().geometry().polyline(/*nbPoints=*/2, line);
        SvgPictureOptions options;
        options.largestUnitsPerPixel = c.largestUnitsPerPixel;
        const std::vector<Element> elements =
            elementsOf(svgPicture(recorder.primitives(), SvgLookup(), options));
        const Element svg = named(elements, "svg").at(0);
        EXPECT_EQ(attributeOf(svg, "width"), c.width);
        EXPECT_EQ(attributeOf(svg, "height"), c.picturesHeight);
        const double viewWidth = c.length + 0.1 * std::max(c.length, c.height);
        EXPECT_NEAR(std::stod(attributeOf(named(elements, "path").at(0), "stroke-width")),
                    viewWidth / std::stod(c.width), 0.5);
    }
}

TEST(SvgPicture, AViewTurnsTheDrawingBeforeItIsProjected) {
    // A square standing in the vertical plane x = 2, and a line along the
    // world X through its foot; looked at from the side (the view's X along
    // the world Y, its Y along the world Z), the square shows whole and the
    // line as a dot.
    RecordingDraw recorder;
    const AcGePoint3d square[] = {{2, 0, 0}, {2, 3, 0}, {2, 3, 3}, {2, 0, 3}};
    recorder.worldDraw().geometry().polygon(/*nbPoints=*/4, square);
    const AcGePoint3d line[] = {{0, 0, 0}, {5, 0, 0}};
    recorder.worldDraw().geometry().polyline(/*nbPoints=*/2, line);
    const AcGeMatrix3d side = AcGeMatrix3d::alignCoordSys(
        AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
        AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    SvgPictureOptions options;
    options.worldToView = side;
    const std::vector<Element> paths =
        named(elementsOf(svgPicture(recorder.primitives(), SvgLookup(), options)), "path");
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(attributeOf(paths[0], "d"), "M0 0L3 0L3 -3L0 -3Z");
    EXPECT_EQ(attributeOf(paths[1], "d"), "M0 0L0 0");

    // From above the square is an edge.
    const std::vector<Element> plan =
        named(elementsOf(svgPicture(recorder.primitives(), SvgLookup())), "path");
    EXPECT_EQ(attributeOf(plan.at(0), "d"), "M2 0L2 -3L2 -3L2 0Z");
}

/// A drawing behind the records: layer colour 1, lineweight 0.50 mm, and
/// the dash pattern the test gives for every linetype.
class TestLookup : public SvgLookup {
public:
    std::vector<double> pattern;

    int layerColorIndex(AcDbObjectId) const override { return 1; }
    AcDb::LineWeight layerLineWeight(AcDbObjectId) const override { return AcDb::kLnWt050; }
    std::vector<double> dashPattern(AcDbObjectId, AcDbObjectId) const override { return pattern; }
};

TEST(SvgPicture, LayersAndLinetypesComeFromTheLookup) {
    RecordingDraw recorder;
    recorder.worldDraw().subEntityTraits().setLineTypeScale(2.0);
    // 80 units over 800 pixels (after the margin of 4 on each side: 88).
    const AcGePoint3d line[] = {{0, 0, 0}, {80, 0, 0}};
    recorder.worldDraw().geometry().polyline(/*nbPoints=*/2, line);
    const double unitsPerPixel = 88.0 / 800.0;

    struct DashCase {
        const char* name;
        std::vector<double> pattern;
        std::string dashes;
    };
    const DashCase cases[] = {
        {"Continuous", {}, "(none)"},
        {"DashGapDotGap", {0.5, -0.25, 0, -0.25}, "1 0.5 0.11 0.5"},
        {"StartsWithAGap", {-1, 2}, "0 2 4 0"},
        {"DashesRunTogether", {1, 1, -1}, "4 2"},
        {"OnlyGaps", {-1, -1}, "0 4"},
    };
    for (const DashCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestLookup lookup;
        lookup.pattern = c.pattern;
        const Element path =
            named(elementsOf(svgPicture(recorder.primitives(), lookup)), "path").at(0);
        EXPECT_EQ(attributeOf(path, "stroke"), "#ff0000");
        EXPECT_EQ(attributeOf(path, "stroke-dasharray"), c.dashes);
        EXPECT_NEAR(std::stod(attributeOf(path, "stroke-width")), 0.5 * 96.0 / 25.4 * unitsPerPixel,
                    0.01);
    }
}

/// Adds a layer of `color` to the drawing.
AcDbObjectId addLayer(AcDbDatabase& db, const ACHAR* name, const AcCmColor& color) {
    AcDbLayerTable* table = nullptr;
    EXPECT_EQ(acdbOpenObject(table, db.layerTableId(), AcDb::kForWrite), Acad::eOk);
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(name);
    layer->setColor(color);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, layer), Acad::eOk);
    layer->close();
    table->close();
    return id;
}

/// Adds a red layer to the drawing.
AcDbObjectId addRedLayer(AcDbDatabase& db, const ACHAR* name) {
    AcCmColor red;
    red.setColorIndex(1);
    return addLayer(db, name, red);
}

/// Adds a linetype with the given dash pattern to the drawing.
AcDbObjectId addLinetype(AcDbDatabase& db, const ACHAR* name, const std::vector<double>& dashes) {
    AcDbLinetypeTable* table = nullptr;
    EXPECT_EQ(acdbOpenObject(table, db.linetypeTableId(), AcDb::kForWrite), Acad::eOk);
    auto* linetype = new AcDbLinetypeTableRecord();
    linetype->setName(name);
    linetype->setNumDashes(static_cast<int>(dashes.size()));
    for (std::size_t i = 0; i < dashes.size(); ++i)
        linetype->setDashLengthAt(static_cast<int>(i), dashes[i]);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, linetype), Acad::eOk);
    linetype->close();
    table->close();
    return id;
}

TEST(SvgPicture, TheDrawingsLayersAndLinetypesPaintWhatIsDrawnByLayerOrWithALinetype) {
    AcDbDatabase db;
    const AcDbObjectId layer = addRedLayer(db, L"Red");
    const AcDbObjectId dashed = addLinetype(db, L"Dashed", {4.0, -2.0});
    RecordingDraw recorder;
    AcGiSubEntityTraits& traits = recorder.worldDraw().subEntityTraits();
    traits.setLayer(layer);
    const AcGePoint3d line[] = {{0, 0, 0}, {80, 0, 0}};
    recorder.worldDraw().geometry().polyline(/*nbPoints=*/2, line);
    traits.setLineType(dashed);
    traits.setColor(3);
    recorder.worldDraw().geometry().polyline(/*nbPoints=*/2, line);

    const std::vector<Element> paths =
        named(elementsOf(svgPicture(recorder.primitives(), SvgDatabaseLookup())), "path");
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(attributeOf(paths[0], "stroke"), "#ff0000");
    EXPECT_EQ(attributeOf(paths[0], "stroke-dasharray"), "(none)");
    EXPECT_EQ(attributeOf(paths[1], "stroke"), "#00ff00");
    EXPECT_EQ(attributeOf(paths[1], "stroke-dasharray"), "4 2");
}

// A drawing in centimetres or metres, pictured in millimetres, is the
// picture of the same drawing in millimetres: its dashes are as long on the
// page (the pattern's 15 and 7.5 are millimetres), its texts as large, and
// every number as in millimetres, so no viewer draws a text of a few
// hundredths as a blob, nor a dash longer than the line as a solid line.
TEST(SvgPicture, ADrawingPicturedInMillimetresLooksTheSameInEveryUnit) {
    AcDbDatabase db;
    const AcDbObjectId dashed = addLinetype(db, L"Dashed", {15.0, -7.5});
    // The scene in millimetres: a dashed leg, a circle and a text 50 high.
    const auto picture = [&](double unitsPerMillimetre, double millimetresPerUnit) {
        RecordingDraw recorder;
        AcGiWorldGeometry& geometry = recorder.worldDraw().geometry();
        AcGiSubEntityTraits& traits = recorder.worldDraw().subEntityTraits();
        const auto at = [&](double x, double y) {
            return AcGePoint3d(x * unitsPerMillimetre, y * unitsPerMillimetre, 0.0);
        };
        traits.setLineType(dashed);
        const AcGePoint3d leg[] = {at(-6500, 4984), at(-6300, 4984), at(-6300, 4784)};
        geometry.polyline(/*nbPoints=*/3, leg);
        traits.setLineType(AcDbObjectId::kNull);
        geometry.circle(at(0, 0), /*radius=*/200 * unitsPerMillimetre, AcGeVector3d::kZAxis);
        geometry.text(at(-6516, 4895), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                      /*height=*/50 * unitsPerMillimetre, /*width=*/1.0, /*oblique=*/0.0, L"250");
        SvgPictureOptions options;
        options.largestUnitsPerPixel = 2.5;
        options.pictureUnitsPerDrawingUnit = millimetresPerUnit;
        return svgPicture(recorder.primitives(), SvgDatabaseLookup(), options);
    };
    const std::string millimetres = picture(1.0, 1.0);
    const std::vector<Element> elements = elementsOf(millimetres);
    EXPECT_EQ(attributeOf(named(elements, "path").at(0), "stroke-dasharray"), "15 7.5");
    EXPECT_EQ(attributeOf(named(elements, "text").at(0), "font-size"), "71.4");
    struct Unit {
        const char* name;
        double unitsPerMillimetre;
        double millimetresPerUnit;
    };
    for (const Unit& unit : {Unit{"centimetres", 0.1, 10.0}, Unit{"metres", 0.001, 1000.0}}) {
        SCOPED_TRACE(unit.name);
        EXPECT_EQ(picture(unit.unitsPerMillimetre, unit.millimetresPerUnit), millimetres);
    }
}

// An arc and a page that come out a hair over a whole count of segments or
// pixels, as a drawing worked out in metres leaves them (0.1 + 0.2 is not
// 0.3), are drawn as the whole count, as in millimetres: a half turn in 36
// segments, and a page of 1,320 pixels where 330 units at 0.25 a pixel fill
// it.
TEST(SvgPicture, RoundingAddsNoSegmentToAnArcNorAPixelToThePage) {
    const auto picture = [](double sweep, double lineEnd) {
        RecordingDraw recorder;
        AcGiWorldGeometry& geometry = recorder.worldDraw().geometry();
        geometry.circularArc(AcGePoint3d(150, 0, 0), 150.0, AcGeVector3d::kZAxis,
                             AcGeVector3d::kXAxis, sweep);
        const AcGePoint3d line[] = {AcGePoint3d(0, 0, 0), AcGePoint3d(lineEnd, 0, 0)};
        geometry.polyline(/*nbPoints=*/2, line);
        SvgPictureOptions options;
        options.largestUnitsPerPixel = 0.25;
        return svgPicture(recorder.primitives(), SvgLookup(), options);
    };
    const std::string exact = picture(kPi, 300.0);
    EXPECT_NE(exact.find("width=\"1320\""), std::string::npos) << exact;
    const std::string arc = attributeOf(named(elementsOf(exact), "path").at(0), "d");
    EXPECT_EQ(std::count(arc.begin(), arc.end(), 'L'), 36) << arc;
    EXPECT_EQ(picture(std::nextafter(kPi, 4.0), (0.1 + 0.2) * 1000.0), exact);
}

TEST(SvgPicture, EntitiesAreDrawnInTheirOwnColoursWeightsAndLinetypes) {
    AcDbDatabase db;
    const AcDbObjectId red = addRedLayer(db, L"Red");
    const AcDbObjectId dashed = addLinetype(db, L"DASHED", {0.5, -0.25});
    const AcDbObjectId byLayer = AcDbSymbolTable::lookUpRecord(db.linetypeTableId(), L"ByLayer");
    const AcDbObjectId layer0 = AcDbSymbolTable::lookUpRecord(db.layerTableId(), L"0");
    AcCmColor slate;
    slate.setRGB(/*red=*/0x12, /*green=*/0x34, /*blue=*/0x56);
    const AcDbObjectId trueColour = addLayer(db, L"Slate", slate);
    struct LineCase {
        const char* name;
        AcDbObjectId layer;
        AcCmColor color;
        AcDb::LineWeight weight;
        AcDbObjectId linetype;
        std::string stroke;
        double widthMm;
        std::string dashes;
    };
    const auto aci = [](Adesk::UInt16 index) {
        AcCmColor color;
        color.setColorIndex(index);
        return color;
    };
    const LineCase cases[] = {
        {"ByLayerOnARedLayer", red, aci(256), AcDb::kLnWtByLayer, byLayer, "#ff0000", 0.25,
         "(none)"},
        {"ColourThree", layer0, aci(3), AcDb::kLnWtByLayer, byLayer, "#00ff00", 0.25, "(none)"},
        {"RedAtHalfAMillimetre", layer0, aci(1), AcDb::kLnWt050, byLayer, "#ff0000", 0.5, "(none)"},
        {"Dashed", layer0, aci(256), AcDb::kLnWtByLayer, dashed, "#000000", 0.25, "0.5 0.25"},
        {"ColourSevenIsDark", red, aci(7), AcDb::kLnWtByLwDefault, byLayer, "#000000", 0.25,
         "(none)"},
        {"ByBlockIsDark", red, aci(0), AcDb::kLnWtByBlock, byLayer, "#000000", 0.25, "(none)"},
        {"ByLayerOnATrueColourLayer", trueColour, aci(256), AcDb::kLnWtByLayer, byLayer, "#123456",
         0.25, "(none)"},
        {"TrueColourOnARedLayer", red, slate, AcDb::kLnWtByLayer, byLayer, "#123456", 0.25,
         "(none)"},
    };
    RecordingDraw recorder;
    double y = 0.0;
    for (const LineCase& c : cases) {
        AcDbLine line(AcGePoint3d(0, y, 0), AcGePoint3d(80, y, 0));
        y += 10.0;
        line.setLayer(c.layer, Adesk::kTrue, /*allowHiddenLayer=*/false);
        line.setColor(c.color);
        line.setLineWeight(c.weight);
        line.setLinetype(c.linetype);
        recorder.draw(&line);
    }
    // 80 units wide with a margin of 4 on each side, over 800 pixels; a
    // line is never drawn thinner than a pixel.
    const double unitsPerPixel = 88.0 / 800.0;
    const std::vector<Element> paths =
        named(elementsOf(svgPicture(recorder.primitives(), SvgDatabaseLookup())), "path");
    ASSERT_EQ(paths.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(attributeOf(paths[i], "stroke"), cases[i].stroke);
        EXPECT_NEAR(std::stod(attributeOf(paths[i], "stroke-width")),
                    std::max(1.0, cases[i].widthMm * 96.0 / 25.4) * unitsPerPixel, 0.01);
        EXPECT_EQ(attributeOf(paths[i], "stroke-dasharray"), cases[i].dashes);
    }
}

TEST(SvgPicture, TheSameRecordingGivesTheSameBytes) {
    RecordingDraw first;
    RecordingDraw second;
    drawSampleScene(first);
    drawSampleScene(second);
    const std::string picture = svgPicture(first.primitives(), SvgLookup());
    EXPECT_EQ(svgPicture(first.primitives(), SvgLookup()), picture);
    EXPECT_EQ(svgPicture(second.primitives(), SvgLookup()), picture);
}

TEST(SvgPicture, APrimitiveThatIsNotFiniteIsLeftOut) {
    RecordingDraw recorder;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const AcGePoint3d broken[] = {{0, 0, 0}, {nan, 1, 0}};
    const AcGePoint3d line[] = {{0, 0, 0}, {2, 2, 0}};
    recorder.worldDraw().geometry().polyline(/*nbPoints=*/2, broken);
    recorder.worldDraw().geometry().circle(AcGePoint3d(1, 1, 0), nan, AcGeVector3d::kZAxis);
    recorder.worldDraw().geometry().polyline(/*nbPoints=*/2, line);
    const std::string picture = svgPicture(recorder.primitives(), SvgLookup());
    EXPECT_EQ(named(elementsOf(picture), "path").size(), 1u);
    EXPECT_EQ(picture.find("nan"), std::string::npos);
}

/// A picture of several primitives in the build folder, to be opened by
/// hand or in a browser: a red frame, a filled disc, a filled sector, a mesh
/// strip, a label, a dash-dotted diagonal and a solid.
TEST(SvgPicture, WritesAPictureOfAFewPrimitivesToTheBuildFolder) {
    RecordingDraw recorder;
    AcGiWorldDraw& draw = recorder.worldDraw();
    AcGiWorldGeometry& geometry = draw.geometry();
    AcGiSubEntityTraits& traits = draw.subEntityTraits();

    traits.setColor(1);
    traits.setLineWeight(AcDb::kLnWt050);
    const AcGePoint3d frame[] = {{0, 0, 0}, {20, 0, 0}, {20, 12, 0}, {0, 12, 0}, {0, 0, 0}};
    geometry.polyline(/*nbPoints=*/5, frame);

    traits.setColor(5);
    traits.setLineWeight(AcDb::kLnWt025);
    traits.setFillType(kAcGiFillAlways);
    geometry.circle(AcGePoint3d(5, 8, 0), /*radius=*/2.0, AcGeVector3d::kZAxis);

    traits.setColor(3);
    geometry.circularArc(AcGePoint3d(15, 8, 0), /*radius=*/2.5, AcGeVector3d::kZAxis,
                         AcGeVector3d::kXAxis, kPi * 0.75, kAcGiArcSector);

    traits.setColor(8);
    const AcGePoint3d strip[] = {{2, 1, 0}, {4, 1.5, 0}, {6, 1, 0}, {8, 1.5, 0},
                                 {2, 2, 0}, {4, 2.5, 0}, {6, 2, 0}, {8, 2.5, 0}};
    geometry.mesh(/*rows=*/2, /*columns=*/4, strip, /*edgeData=*/nullptr, /*faceData=*/nullptr,
                  /*vertexData=*/nullptr, /*autoGenerateNormals=*/false);

    traits.setFillType(kAcGiFillNever);
    traits.setColor(7);
    geometry.text(AcGePoint3d(1, 10.5, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                  /*height=*/0.8, /*width=*/1.0,
                  /*oblique=*/0.0, L"Recording");

    AcDbDatabase db;
    traits.setColor(1);
    traits.setLineType(addLinetype(db, L"DashDot", {0.6, -0.3, 0.0, -0.3}));
    const AcGePoint3d diagonal[] = {{1, 11, 0}, {19, 4, 0}};
    geometry.polyline(/*nbPoints=*/2, diagonal);
    traits.setLineType(AcDbObjectId::kNull);

    AcDbSolid solid(AcGePoint3d(11, 1, 0), AcGePoint3d(17, 1, 0), AcGePoint3d(11, 4, 0),
                    AcGePoint3d(17, 4, 0));
    traits.setColor(30);
    solid.worldDraw(&draw);

    const std::filesystem::path folder = std::filesystem::path(OMRC_MODULE_DIR) / ".." / "pictures";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "SvgPictureTest.svg").string();
    const SvgDatabaseLookup lookup;
    ASSERT_TRUE(writeSvgPicture(path, recorder.primitives(), lookup));

    std::ifstream file(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    EXPECT_EQ(written, svgPicture(recorder.primitives(), lookup));
    const std::vector<Element> paths = named(elementsOf(written), "path");
    ASSERT_EQ(paths.size(), 8u);
    EXPECT_EQ(attributeOf(paths[6], "stroke-dasharray"), "0.6 0.3 0.028 0.3");
    // The solid's corners were given in zig-zag order; its outline is not.
    EXPECT_EQ(attributeOf(paths.back(), "d"), "M11 -1L17 -1L17 -4L11 -4Z");
}

TEST(SvgPicture, APictureTakenFromADrawOneAtATimeIsTheRecordedOnes) {
    // As SVGOUT draws: each primitive goes to the writer as it is drawn and
    // none is kept; the shapes wait in a file or in memory.
    AcDbDatabase db;
    const AcDbObjectId dashed = addLinetype(db, L"Dashed", {0.5, -0.25});
    const auto drawScene = [&](RecordingDraw& recorder) {
        drawSampleScene(recorder);
        AcGiWorldDraw& draw = recorder.worldDraw();
        draw.subEntityTraits().setLineType(dashed);
        const AcGePoint3d diagonal[] = {{0, 0, 0}, {9, 5, 0}};
        draw.geometry().polyline(/*nbPoints=*/2, diagonal);
        draw.geometry().xline(AcGePoint3d(0, 1, 0), AcGePoint3d(1, 2, 0));
    };
    RecordingDraw recorded;
    drawScene(recorded);
    const SvgDatabaseLookup lookup;
    const TempFolder folder;
    const std::string path = (folder.path() / "SvgPictureTakenFromADraw.svg").string();
    for (const AcGeMatrix3d& view :
         {AcGeMatrix3d::kIdentity, AcGeMatrix3d::rotation(kPi / 6, AcGeVector3d::kXAxis)}) {
        SvgPictureOptions options;
        options.worldToView = view;
        const std::string expected = svgPicture(recorded.primitives(), lookup, options);
        for (const auto spool : {SvgPictureWriter::Spool::file, SvgPictureWriter::Spool::memory}) {
            SCOPED_TRACE(spool == SvgPictureWriter::Spool::file ? "file" : "memory");
            SvgPictureWriter picture(lookup, options, spool);
            RecordingDraw streamed;
            streamed.sendTo([&picture](const RecordedPrimitive& drawn) { picture.add(drawn); });
            drawScene(streamed);
            EXPECT_TRUE(streamed.primitives().empty());
            ASSERT_TRUE(picture.writeTo(path));
            std::ifstream file(path, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), expected);
        }
        EXPECT_EQ(named(elementsOf(expected), "path").size(), 8u);
        EXPECT_EQ(named(elementsOf(expected), "text").size(), 1u);
    }
    std::filesystem::remove(path);
}

TEST(SvgPicture, APictureOfSeveralMebibytesIsWrittenWholeAndInOrder) {
    // Each line a path of its own, so that the document runs to a few
    // mebibytes and goes to the file in several pieces.
    RecordingDraw recorder;
    constexpr int kLines = 40000;
    for (int i = 0; i < kLines; ++i) {
        const AcGePoint3d line[] = {{0, i * 1.0, 0}, {100, i + 1.0, 0}};
        recorder.worldDraw().geometry().polyline(/*nbPoints=*/2, line);
    }
    const TempFolder folder;
    const std::string path = (folder.path() / "SvgPictureInPieces.svg").string();
    ASSERT_TRUE(writeSvgPicture(path, recorder.primitives(), SvgLookup()));

    std::ifstream file(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    const std::string picture = svgPicture(recorder.primitives(), SvgLookup());
    EXPECT_GT(picture.size(), std::size_t{2} << 20);
    EXPECT_EQ(written, picture);
    const std::vector<Element> paths = named(elementsOf(picture), "path");
    ASSERT_EQ(paths.size(), static_cast<std::size_t>(kLines));
    EXPECT_EQ(attributeOf(paths.back(), "d"), "M0 -39999L100 -40000");
    EXPECT_TRUE(picture.ends_with("</g>\n</svg>\n"));
}

} // namespace
