// Result buffers, entity names and the result codes of the host's C-level
// interface. Callers can rely on: an ads_name is two pointer-sized words
// (16 bytes), a resbuf's restype is either a result type (RT...) or a DXF
// group code, and the value lives in the union member that type names.
#pragma once

#include "host/rx/Adesk.h"

using ads_real = double;
using ads_point = ads_real[3];
using ads_name = Adesk::IntPtr[2];

/// A block of bytes in a result buffer. The length is 16 bits wide, so one
/// chunk holds up to 65535 bytes.
struct ads_binary {
    Adesk::UInt16 clen;
    char* buf;
};

union ads_u_val {
    ads_real rreal;
    ads_real rpoint[3];
    short rint;
    ACHAR* rstring;
    Adesk::IntPtr rlname[2];
    Adesk::Int32 rlong;
    Adesk::Int64 mnInt64;
    ads_binary rbinary;
};

/// One value of a result-buffer chain.
struct resbuf {
    resbuf* rbnext;
    short restype;
    ads_u_val resval;
};

// Result codes of the input functions.
constexpr int RTNONE = 5000;
constexpr int RTNORM = 5100;
constexpr int RTERROR = -5001;
constexpr int RTCAN = -5002;
constexpr int RTREJ = -5003;
constexpr int RTFAIL = -5004;
constexpr int RTKWORD = -5005;

// Value types of result buffers.
constexpr int RTREAL = 5001;
constexpr int RTPOINT = 5002;
constexpr int RTSHORT = 5003;
constexpr int RTANG = 5004;
constexpr int RTSTR = 5005;
constexpr int RTENAME = 5006;
constexpr int RTPICKS = 5007;
constexpr int RTORINT = 5008;
constexpr int RT3DPOINT = 5009;
constexpr int RTLONG = 5010;
constexpr int RTVOID = 5014;
constexpr int RTLB = 5016;
constexpr int RTLE = 5017;
constexpr int RTDOTE = 5018;
constexpr int RTNIL = 5019;
constexpr int RTDXF0 = 5020;
constexpr int RTT = 5021;
constexpr int RTRESBUF = 5023;
constexpr int RTMODELESS = 5027;
constexpr int RTINT64 = 5031;
