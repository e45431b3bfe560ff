// The host's database enumerations: open modes, filer types and seeks, the
// drawing-format version, DXF group codes and their value types, entity
// properties. Callers can rely on the numbers: open modes 0/1/2, filer types
// file 0, copy 1, id translation 4 (the other filer types are distinct values
// of their own), colour 256 by layer, lineweight -1 by layer.
#pragma once

namespace AcDb {

enum OpenMode { kForRead = 0, kForWrite = 1, kForNotify = 2 };

enum FilerType {
    kFileFiler = 0,
    kCopyFiler = 1,
    kUndoFiler = 2,
    kBagFiler = 3,
    kIdXlateFiler = 4,
    kPageFiler = 5,
    kDeepCloneFiler = 6,
    kIdFiler = 7,
    kPurgeFiler = 8,
    kWblockCloneFiler = 9,
};

enum FilerSeekType { kSeekFromStart = 0, kSeekFromCurrent = 1, kSeekFromEnd = 2 };

/// The drawing-format version the stand-in writes and reports.
enum AcDbDwgVersion : int { kDHL_CURRENT = 29 };
enum MaintenanceReleaseVersion : int { kMReleaseCurrent = 6 };

enum Visibility { kVisible = 0, kInvisible = 1 };

/// The drawing's MEASUREMENT: which units its linetype and hatch files use.
/// Of a fixed type, so that any number a file or a script gives is a value
/// setMeasurement can refuse, not one the type cannot hold.
enum MeasurementValue : int { kEnglish = 0, kMetric = 1 };

/// The drawing's INSUNITS: the unit of its lengths, by the codes of the DXF
/// header's $INSUNITS (0 unitless up to 20 parsecs).
enum UnitsValue : int {
    kUnitsUndefined = 0,
    kUnitsInches = 1,
    kUnitsFeet = 2,
    kUnitsMiles = 3,
    kUnitsMillimeters = 4,
    kUnitsCentimeters = 5,
    kUnitsMeters = 6,
    kUnitsKilometers = 7,
    kUnitsMicroinches = 8,
    kUnitsMils = 9,
    kUnitsYards = 10,
    kUnitsAngstroms = 11,
    kUnitsNanometers = 12,
    kUnitsMicrons = 13,
    kUnitsDecimeters = 14,
    kUnitsDekameters = 15,
    kUnitsHectometers = 16,
    kUnitsGigameters = 17,
    kUnitsAstronomical = 18,
    kUnitsLightYears = 19,
    kUnitsParsecs = 20,
    kUnitsMax = kUnitsParsecs,
};

/// The kinds of 3D polyline: simple (straight segments through the
/// vertices) and the smoothed kinds, which the stand-in only records. Of a
/// fixed type, so that a setter can refuse any other number.
enum Poly3dType : int { k3dSimplePoly = 0, k3dQuadSplinePoly = 1, k3dCubicSplinePoly = 2 };

/// The kinds of 2D polyline: simple (straight and bulged segments through
/// the vertices) and the fitted and smoothed kinds, which the stand-in only
/// records. Of a fixed type, so that a setter can refuse any other number.
enum Poly2dType : int {
    k2dSimplePoly = 0,
    k2dFitCurvePoly = 1,
    k2dQuadSplinePoly = 2,
    k2dCubicSplinePoly = 3
};

enum LineWeight : int {
    kLnWt000 = 0,
    kLnWt005 = 5,
    kLnWt009 = 9,
    kLnWt013 = 13,
    kLnWt015 = 15,
    kLnWt018 = 18,
    kLnWt020 = 20,
    kLnWt025 = 25,
    kLnWt030 = 30,
    kLnWt035 = 35,
    kLnWt040 = 40,
    kLnWt050 = 50,
    kLnWt053 = 53,
    kLnWt060 = 60,
    kLnWt070 = 70,
    kLnWt080 = 80,
    kLnWt090 = 90,
    kLnWt100 = 100,
    kLnWt106 = 106,
    kLnWt120 = 120,
    kLnWt140 = 140,
    kLnWt158 = 158,
    kLnWt200 = 200,
    kLnWt211 = 211,
    kLnWtByLayer = -1,
    kLnWtByBlock = -2,
    kLnWtByLwDefault = -3,
};

/// DXF group codes. A code's value type follows its range
/// (acdbGroupCodeToType); the names below are those the host gives the
/// commonest codes. A code without a name is passed as
/// static_cast<AcDb::DxfCode>(number).
enum DxfCode : int {
    kDxfInvalid = -9999,
    kDxfXDictionary = -6,
    kDxfPReactors = -5,
    kDxfOperator = -4,
    kDxfXDataStart = -3,
    kDxfHeaderId = -2,
    kDxfEnd = -1,
    kDxfStart = 0,
    kDxfText = 1,
    kDxfShapeName = 2,
    kDxfSymbolTableName = 2,
    kDxfAttributePrompt = 3,
    kDxfTextBigFontFile = 4,
    kDxfHandle = 5,
    kDxfLinetypeName = 6,
    kDxfTextStyleName = 7,
    kDxfLayerName = 8,
    kDxfCLShapeText = 9,
    kDxfXCoord = 10,
    kDxfYCoord = 20,
    kDxfZCoord = 30,
    kDxfElevation = 38,
    kDxfThickness = 39,
    kDxfReal = 40,
    kDxfTxtSize = 40,
    kDxfTxtStyleXScale = 41,
    kDxfLinetypeScale = 48,
    kDxfDashLength = 49,
    kDxfAngle = 50,
    kDxfVisibility = 60,
    kDxfColor = 62,
    kDxfHasSubentities = 66,
    kDxfInt16 = 70,
    kDxfInt32 = 90,
    kDxfVertexIdentifier = 91,
    kDxfSubclass = 100,
    kDxfEmbeddedObjectStart = 101,
    kDxfControlString = 102,
    kDxfDimVarHandle = 105,
    kDxfUCSOrg = 110,
    kDxfUCSOriX = 111,
    kDxfUCSOriY = 112,
    kDxfXReal = 140,
    kDxfInt64 = 160,
    kDxfXInt16 = 170,
    kDxfNormalX = 210,
    kDxfNormalY = 220,
    kDxfNormalZ = 230,
    kDxfXXInt16 = 270,
    kDxfInt8 = 280,
    kDxfBool = 290,
    kDxfXTextString = 300,
    kDxfBinaryChunk = 310,
    kDxfArbHandle = 320,
    kDxfSoftPointerId = 330,
    kDxfHardPointerId = 340,
    kDxfSoftOwnershipId = 350,
    kDxfHardOwnershipId = 360,
    kDxfLineWeight = 370,
    kDxfPlotStyleNameType = 380,
    kDxfPlotStyleNameId = 390,
    kDxfXXXInt16 = 400,
    kDxfLayoutName = 410,
    kDxfColorRGB = 420,
    kDxfColorName = 430,
    kDxfAlpha = 440,
    kDxfGradientObjType = 450,
    kDxfGradientAngle = 460,
    kDxfGradientName = 470,
    kDxfFaceStyleId = 480,
    kDxfEdgeStyleId = 481,
    kDxfComment = 999,
    kDxfXdAsciiString = 1000,
    kDxfRegAppName = 1001,
    kDxfXdControlString = 1002,
    kDxfXdLayerName = 1003,
    kDxfXdBinaryChunk = 1004,
    kDxfXdHandle = 1005,
    kDxfXdXCoord = 1010,
    kDxfXdWorldXCoord = 1011,
    kDxfXdWorldXDisp = 1012,
    kDxfXdWorldXDir = 1013,
    kDxfXdReal = 1040,
    kDxfXdDist = 1041,
    kDxfXdScale = 1042,
    kDxfXdInteger16 = 1070,
    kDxfXdInteger32 = 1071,
};

/// The value type a DXF group code carries.
enum DwgDataType {
    kDwgNull = 0,
    kDwgReal,
    kDwgInt32,
    kDwgInt16,
    kDwgInt8,
    kDwgText,
    kDwgBChunk,
    kDwgHandle,
    kDwgHardOwnershipId,
    kDwgSoftOwnershipId,
    kDwgHardPointerId,
    kDwgSoftPointerId,
    kDwg3Real,
    kDwgInt64,
    kDwgBool,
    kDwgNotRecognized,
};

} // namespace AcDb
