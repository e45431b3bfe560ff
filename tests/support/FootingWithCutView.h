// A footing cut by a section, with a row of bars crossing the section (its
// 11 bars seen across, as dots) and a row lying across it (its 11 bars seen
// end-on, one behind the other, the middle one in the section's plane),
// and the section's view at 3000,500: the dots at 3062,70 + 40k, the bar in
// the plane a band from 3050,50 to 4550,50; both drawn 12 wide.
#pragma once

namespace omrc::test {

inline constexpr const wchar_t* kFootingWithCutView =
    L"SETVAR MEASUREMENT 1\n"
    L"OMRCUNITS 1000\n"
    L"PLINE 0,0 1600,0 1600,500 0,500 Close\n"
    L"OMRCCUT Elevation 1 [h:10]\n"
    L"OMRCFORMWORK 1600 Footing [h:11]\n"
    L"OMRCBAR 12 1 0,0 1500,0 \"\"\n"
    L"OMRCPLACE 1 50,70,-62 51,70,-62\n"
    L"PLINE 50,70,-62 50,470,-62 \"\"\n"
    L"OMRCROW h:17 h:18 0 0 1 0 0 10 40 \"\"\n"
    L"OMRCSECTION 50,-100 50,600\n"
    L"OMRCCURRENTFORMWORK [h:1A]\n"
    L"OMRCPLACE 1 50,50 51,50\n"
    L"UCS W\n"
    L"PLAN W\n"
    L"PLINE 50,50,-50 1550,50,-50 \"\"\n"
    L"OMRCROW h:1C h:1D 0 0 1 0 0 10 150 \"\"\n"
    L"OMRCCURRENTFORMWORK [h:11]\n"
    L"OMRCSECTION 800,-100 800,600\n"
    L"OMRCMAKECUTVIEW scale=1 sectionName=A titleShown=1 titlePrefix=Section "
    L"\"titleBody=A - A\" titleTextHeight=50 !GenCutView h:1F \"\" 3000,500 0 3000,-150 0 0\n";

} // namespace omrc::test
